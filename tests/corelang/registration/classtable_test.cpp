// The built-in class table after start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/symbol.h"

namespace {

// Compares the symbols present after start-up with the built-in class table and with chosen
// identifiers, names and members. classAt leads from an identifier to its class symbol and gives
// null for an empty slot or another kind of symbol. The first test walks the whole table, and the
// later ones sample name lookups, basic types and members. Identifiers 30 to 159 are the built-in
// classes' range, and numbering goes on at 160.
cQelStructSym *classAt(int id) {
  cQelSym *s = gQel_ObjectSymbols[id];
  return s && s->typeID() == kQelStructSymID ? static_cast<cQelStructSym *>(s) : nullptr;
}

TEST(ClassTable, EveryRowHoldsItsIdentifierAndNoneTheFreeOnes) {
  ASSERT_EQ(gQel_BuiltinClassCount, 112);
  std::set<int> used;
  for (int i = 0; i < gQel_BuiltinClassCount; ++i) {
    const QelBuiltinClass &row = gQel_BuiltinClasses[i];
    // Puts the row's name into every failure message of this pass through the loop.
    SCOPED_TRACE(row.name);
    used.insert(row.id);
    cQelStructSym *cls = classAt(row.id);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(std::string(cls->sym_name), std::string(row.prefix) + row.name);
    EXPECT_EQ(cls->dsym_type, row.id);
    EXPECT_EQ(cls->ssym_isclass, 1);
    EXPECT_EQ(cls->sym_codespace, 0);
    if (row.superID) {
      ASSERT_NE(cls->ssym_super, nullptr);
      EXPECT_EQ(cls->ssym_super->dsym_type, row.superID);
      // A subclass holds its superclass's fields as well, so it can never be the smaller of the
      // two.
      EXPECT_GE(cls->ssym_fieldbytes, cls->ssym_super->ssym_fieldbytes);
    } else {
      EXPECT_EQ(cls->ssym_super, nullptr);
    }
    EXPECT_EQ(cls->sym_docgroup, row.group);
    EXPECT_STREQ(cls->sym_doccomment, row.description);
  }
  for (int id = 30; id <= 159; ++id) {
    // A slot in the range that no row claims must be empty, not hold a leftover or misnumbered
    // symbol.
    if (!used.count(id)) {
      EXPECT_EQ(gQel_ObjectSymbols[id], nullptr) << id;
    }
  }
  // The set drops repeats, so a size equal to the row count shows that no two rows share an
  // identifier.
  EXPECT_EQ(used.size(), 112u);
  EXPECT_EQ(gQel_NextObjID, 160);
}

TEST(ClassTable, NamesSizesAndLookups) {
  EXPECT_STREQ(classAt(133)->sym_name, "cwEditor");
  EXPECT_STREQ(classAt(30)->sym_doccomment, "Abstract root of object tree");
  EXPECT_EQ(classAt(30)->ssym_fieldbytes, static_cast<int16_t>(sizeof(cQelObject)));
  EXPECT_EQ(Qel_FindOrAddObjectType("cwWindow", 0), 114);
  // An unknown name gives 1, not 0 or a negative number, and Qel_StructSymToID below answers the
  // same. Slot 1 is itself a basic type, so callers have to compare with 1.
  EXPECT_EQ(Qel_FindOrAddObjectType("cNoSuchClass", 0), 1);
  EXPECT_EQ(Qel_StructSymToID("cwWindow", 0), 114);
  EXPECT_EQ(Qel_StructSymToID("cNoSuchClass", 0), 1);
  EXPECT_EQ(Qel_NameToID("ciCppProcSym"), 51);
}

TEST(ClassTable, BasicTypesAreDataTypesNotClasses) {
  cQelSym *any = gQel_ObjectSymbols[15];
  ASSERT_NE(any, nullptr);
  EXPECT_STREQ(any->sym_name, "any");
  EXPECT_STREQ(any->sym_extname, "Any");
  EXPECT_STREQ(gQel_ObjectSymbols[21]->sym_extname, "char *");
  EXPECT_EQ(gQel_ObjectSymbols[22]->sym_docgroup, 2);
  for (int id : {1, 2, 10, 11, 12, 13, 14, 15, 21, 22, 23}) {
    ASSERT_NE(gQel_ObjectSymbols[id], nullptr) << id;
    // These slots are filled, so a non-null entry alone does not prove that an identifier names a
    // class.
    EXPECT_FALSE(Qel_IsClassType(id)) << id;
  }
  EXPECT_EQ(Qel_NameToID("string"), 21);
  EXPECT_EQ(Qel_NameToID("double"), 14);
}

TEST(ClassTable, SymbolClassesCarryTheirMembers) {
  cQelStructSym *sym = classAt(40);
  // The lookup is asserted first because the next line reads through its result.
  ASSERT_NE(Qel_FieldSymLookup(sym, "myName"), nullptr);
  EXPECT_EQ(Qel_FieldSymLookup(sym, "myName")->fsym_access, 1);
  EXPECT_EQ(Qel_FieldSymLookup(sym, "myDocComment")->fsym_access, 0);
  cQelProcSym *name = Qel_MethodLookup(sym, "name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->sym_datatype, kQelTypeString);
  EXPECT_EQ(name->psym_nparams, 1); // the result and "this"
  // Inherited through the superclass chain.
  EXPECT_NE(Qel_MethodLookup(classAt(45), "next"), nullptr);
  EXPECT_NE(Qel_MethodLookup(classAt(45), "superClass"), nullptr);
  cQelProcSym *proto = Qel_CppProcSymLookup("cFnProto");
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->psym_ndefaults, 1);
  // A static method is found as a plain procedure, and this pointer is what ties it back to its
  // class.
  EXPECT_EQ(static_cast<cQelCppProcSym *>(proto)->cpsym_staticclass, classAt(49));
  cQelGlobalSym *structs = Qel_GlobalSymLookup("ciStructSyms");
  ASSERT_NE(structs, nullptr);
  EXPECT_EQ(structs->gsym_readonly, 1);
  // The list's head past the basic types, which are no classes: cObject.
  EXPECT_EQ(*static_cast<cQelObject **>(structs->gsym_address), static_cast<cQelObject *>(classAt(30)));
  cQelGlobalSym *cs = Qel_GlobalSymLookup("cfDefaultCS");
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->sym_datatype, 77);
  EXPECT_EQ(cs->gsym_procvisible, 1);
  // The external name is the C++ expression for the variable, which differs from the name that
  // programs look up.
  EXPECT_STREQ(cs->sym_extname, "gQel->DefaultCharStyle");
}

} // namespace
