// Symbols, symbol tables and data-type services.
#include "tokdump.h"

#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "corelang/symindex.h"
#include "corelang/symsupp.h"
#include "support/symtables.h"
#include "support/testenum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds small sets of classes, enums, procedures and globals and checks that the language's
// tables find, number, reuse and print them. The SymTables tests start from isolated tables with
// cObject as their root class; makeClass adds classes beside it, and other symbols go in through
// MakeTestEnum or Qel_SymAppend. Counters and list heads are process globals, so some tests set
// one by hand to reach a limit. A call expected to fail runs inside Qel_Protect, which returns the
// exception or null, and raised turns that into its text, or "" when there is none.
std::string raised(cQelException *e) { return e && e->GetText() ? e->GetText() : ""; }

// Each test starts from empty tables and leaves the process's tables as it
// found them.
class SymTables : public testing::Test {
protected:
  // The tables are entered before the root is made, or cObject would be added to the process's
  // own. Giving it the size of cQelObject makes the fields of its subclasses start after the
  // object header.
  void SetUp() override {
    ASSERT_NE(gQel_ObjectSymbols, nullptr);
    tables_.Enter();
    gQel_NextObjID = 300; // 200 and up are library classes here
    root_ = makeClass("cObject", kQelTypeObject, nullptr);
    root_->ssym_fieldbytes = sizeof(cQelObject);
  }
  void TearDown() override {
    tables_.Leave();
    ResetLexer();
  }
  // A class is entered twice: gQel_ObjectSymbols finds it by identifier, the list finds it by
  // name. The caller picks an identifier that is not in use, since the slot is simply overwritten.
  cQelStructSym *makeClass(const char *name, int16_t id, cQelStructSym *super) {
    cQelStructSym *s = Qel_NewStructSym(name, id, super);
    s->ssym_isclass = 1;
    gQel_ObjectSymbols[id] = s;
    Qel_SymAppend(Qel_StructSymsHead(), s);
    return s;
  }
  cQelStructSym *root_ = nullptr;

private:
  IsolatedSymbolTables tables_;
};

TEST(SymHash, FollowsTheNameHash) {
  // The values fit a 16-bit hash that takes in a byte by exclusive or, shifts left by one, and
  // ends with the remainder by 500. For "abc" the steps are 194, 320 and 582, which leaves 82.
  EXPECT_EQ(Qel_SymHash("abc"), 82);
  EXPECT_EQ(Qel_SymHash("long"), 230);
  // Bytes of 0x80 and above count sign-extended.
  EXPECT_EQ(Qel_SymHash("\xE9"), static_cast<int16_t>(((0xFFE9u << 1) & 0xFFFF) % 500));
  // A byte followed by fifteen others is shifted left sixteen times and drops out of the 16-bit
  // hash. Both "A" and "Bq" vanish that way, so the two names hash alike although they differ in
  // length.
  std::string tail = "_fifteen_bytes_";
  ASSERT_EQ(tail.size(), 15u);
  EXPECT_EQ(Qel_SymHash(("A" + tail).c_str()), Qel_SymHash(("Bq" + tail).c_str()));
}

TEST_F(SymTables, SameBucketNamesAreToldApart) {
  // The heads cA, cB and cC are shifted out of the hash, so the three names share a bucket and
  // must be told apart by their text. The lookup of cC meets two entries there and matches
  // neither.
  std::string tail = "_fifteen_bytes_";
  cQelStructSym *a = makeClass(("cA" + tail).c_str(), 200, root_);
  cQelStructSym *b = makeClass(("cB" + tail).c_str(), 201, root_);
  EXPECT_EQ(Qel_StructSymLookup(("cA" + tail).c_str()), a);
  EXPECT_EQ(Qel_StructSymLookup(("cB" + tail).c_str()), b);
  EXPECT_EQ(Qel_StructSymLookup(("cC" + tail).c_str()), nullptr);
}

TEST_F(SymTables, LookupsByKind) {
  cQelEnumSym *colour = MakeTestEnum("Colour", {{"Red", 3}, {"Green", 4}});
  cQelStructSym *shape = makeClass("cShape", 200, root_);
  // The class lookup answers for enums too, as both are data types, but the enumerator lookup
  // turns a class away.
  EXPECT_EQ(Qel_StructSymLookup("Colour"), colour);
  EXPECT_EQ(Qel_EnumeratorSymLookup("cShape"), nullptr);
  ASSERT_NE(Qel_EnumeratorSymLookup("Green"), nullptr);
  EXPECT_EQ(static_cast<cQelEnumeratorSym *>(Qel_EnumeratorSymLookup("Green"))->ensym_value, 4);
  EXPECT_EQ(Qel_SymLookup(Qel_StructSymsHead(), "Colour"), colour) << "the hash answers any kind";
  EXPECT_EQ(Qel_NameToID("cShape"), 200);
  // An enumerator gives its value where a class or enum gives its type identifier. For an unknown
  // name Qel_NameToID raises an error, while Qel_EnumSymToID answers 0.
  EXPECT_EQ(Qel_NameToID("Red"), 3);
  EXPECT_EQ(Qel_EnumSymToID("Colour", 0), colour->dsym_type);
  EXPECT_EQ(Qel_EnumSymToID("Nothing", 0), 0);
  EXPECT_EQ(raised(Qel_Protect([] { Qel_NameToID("Nothing"); })), "Reference to unknown type: Nothing");
  EXPECT_EQ(colour->GetEnumerator(4), std::string("Green"));
  EXPECT_EQ(colour->GetEnumerator(5), nullptr);
  // The two are cObject from SetUp and cShape. Colour is not in this list, although a lookup by
  // name through the same head found it above.
  EXPECT_EQ(Qel_SymCount(*Qel_StructSymsHead()), 2);
  (void)shape;
}

TEST_F(SymTables, FirstAppendedOfOneNameWins) {
  cQelEnumSym *e = MakeTestEnum("Twin", {});
  // The enumerator Twin comes second under a name the enum already has. A lookup by kind does not
  // search past the first symbol of a name, so it answers null rather than this one.
  MakeTestEnum("Other", {{"Twin", 1}});
  EXPECT_EQ(Qel_KnownNameLookup("Twin"), e);
  EXPECT_EQ(Qel_EnumeratorSymLookup("Twin"), nullptr);
}

TEST_F(SymTables, ClassTypeEnumerators) {
  // The enum has to be in place before the classes are made, because a new class adds its own
  // enumerator to it. The name is built from the class's: long becomes cLongType, and cFoo, which
  // has its c already, becomes cFooType.
  gQel_TypeEnum = MakeTestEnum("cClassType", {});
  cQelStructSym *longSym = makeClass("long", kQelTypeLong, nullptr);
  makeClass("cFoo", 200, root_);
  cQelSym *e = Qel_EnumeratorSymLookup("cLongType");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(static_cast<cQelEnumeratorSym *>(e)->ensym_value, kQelTypeLong);
  ASSERT_NE(Qel_EnumeratorSymLookup("cFooType"), nullptr);
  // Deleting a class takes its enumerator with it.
  Qel_SymDelete(Qel_StructSymsHead(), Qel_StructSymLookup("cFoo"));
  EXPECT_EQ(Qel_EnumeratorSymLookup("cFooType"), nullptr);
  (void)longSym;
}

TEST_F(SymTables, LongClassNamesKeepTheirWholeEnumeratorName) {
  gQel_TypeEnum = MakeTestEnum("cClassType", {});
  // Either side of the enumerator names made without the heap (63 bytes),
  // and far past it.
  int16_t id = 200;
  // The enumerator name has 1 + length + 4 characters: 58 gives 63, 59 gives 64 and 60 gives 65,
  // so the sizes step across the limit one by one.
  for (std::size_t length : {58u, 59u, 60u, 300u}) {
    std::string name = "c" + std::string(length, 'L');
    makeClass(name.c_str(), id++, root_);
    EXPECT_NE(Qel_EnumeratorSymLookup((name + "Type").c_str()), nullptr) << length;
    Qel_SymDelete(Qel_StructSymsHead(), Qel_StructSymLookup(name.c_str()));
    EXPECT_EQ(Qel_EnumeratorSymLookup((name + "Type").c_str()), nullptr) << length;
  }
  // Deleting the last enumerator must also clear the head of the enum's list, not leave it
  // pointing at a deleted symbol.
  EXPECT_EQ(gQel_TypeEnum->esym_values, nullptr);
}

// Type names are looked up again and again while tables register; an answer
// must follow every change of the tables and the text of the name asked.
TEST_F(SymTables, TypeIDsFollowTheTables) {
  // A writable array lets the text change while the address stays the same. An answer remembered
  // by address alone would still give 201 once the buffer holds "Colour".
  char name[16] = "cShape";
  EXPECT_EQ(Qel_EnumSymToID(name, 0), 0);
  cQelStructSym *shape = makeClass("cShape", 200, root_);
  EXPECT_EQ(Qel_EnumSymToID(name, 0), 200) << "a class added after a miss";
  Qel_SymDelete(Qel_StructSymsHead(), shape);
  EXPECT_EQ(Qel_EnumSymToID(name, 0), 0) << "a class deleted";
  makeClass("cShape", 201, root_);
  EXPECT_EQ(Qel_EnumSymToID(name, 0), 201) << "the name given to another class";
  cQelEnumSym *colour = MakeTestEnum("Colour", {{"Red", 3}});
  std::strcpy(name, "Colour");
  EXPECT_EQ(Qel_EnumSymToID(name, 0), colour->dsym_type) << "the same buffer, another name";
  std::strcpy(name, "Red");
  EXPECT_EQ(Qel_EnumSymToID(name, 0), 3);
  EXPECT_EQ(Qel_EnumSymToID("cShape", 0), 201) << "the same name at another address";
}

TEST_F(SymTables, GlobalsPrintTheirValues) {
  float f = 2.5f;
  cQelGlobalSym *g = Qel_NewGlobalSym("ratio", kQelTypeFloat, &f);
  // The object symbol may point at a float because its value is not read: a type that is not
  // simple prints its address instead.
  cQelGlobalSym *o = Qel_NewGlobalSym("obj", kQelTypeObject, &f);
  testing::internal::CaptureStdout();
  g->PrintOut();
  o->PrintOut();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ratio("), std::string::npos) << out;
  EXPECT_NE(out.find("datatype: float(13)"), std::string::npos) << out;
  EXPECT_NE(out.find("\tvalue=2.5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\t(not simple type, address=0x"), std::string::npos) << out;
}

TEST_F(SymTables, GlobalsAreaHolds200SlotsThenRefuses) {
  ASSERT_NE(gQel_LangGlobals, nullptr);
  // Starting at the first byte makes the count exact: 200 slots of 8 bytes fill 1600, and the last
  // one begins at 199 * 8 = 1592.
  gQel_GlobalAddress = gQel_LangGlobals;
  void *last = nullptr;
  for (int i = 0; i < 200; ++i)
    last = Qel_SymAllocateGlobal(8, 0);
  EXPECT_EQ(last, gQel_LangGlobals + 199 * 8);
  // The 201st used to end the process; now it is a compile error.
  cQelException *error = Qel_Protect([] { Qel_SymAllocateGlobal(8, 0); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetMajor(), 1);
  EXPECT_NE(raised(error).find("Ran out of globals space"), std::string::npos);
  EXPECT_EQ(gQel_GlobalAddress, gQel_LangGlobals + 1600) << "the counter stays put";
}

TEST_F(SymTables, DeletedGlobalsAreReused) {
  gQel_GlobalAddress = gQel_LangGlobals;
  void *slot = Qel_SymAllocateGlobal(8, 0);
  cQelGlobalSym *g = Qel_NewGlobalSym("g", kQelTypeLong, slot);
  Qel_SymAppend(Qel_GlobalSymsHead(), g);
  *static_cast<int32_t *>(slot) = 42;
  EXPECT_EQ(Qel_GlobalSymLookup("g"), g);
  EXPECT_EQ(Qel_FindGlobalSymFromAddress(slot), g);
  // Deleting clears the storage and keeps both halves for reuse: the slot goes to the next
  // allocation, and the symbol waits in gQel_FreeGlobalSyms until a new global is made at the same
  // address.
  Qel_SymDelete(Qel_GlobalSymsHead(), g);
  EXPECT_EQ(Qel_GlobalSymLookup("g"), nullptr);
  EXPECT_EQ(*static_cast<int32_t *>(slot), 0) << "the slot is cleared";
  EXPECT_EQ(Qel_SymAllocateGlobal(8, 0), slot);
  int32_t native = 0;
  cQelGlobalSym *other = Qel_NewGlobalSym("n", kQelTypeLong, &native);
  EXPECT_NE(other, g) << "a different address makes a new symbol";
  // Reuse goes by address alone, so the waiting symbol comes back with a new name and type. That
  // takes it off the free list, which is empty afterwards.
  cQelGlobalSym *again = Qel_NewGlobalSym("h", kQelTypeDouble, slot);
  EXPECT_EQ(again, g);
  EXPECT_STREQ(again->sym_name, "h");
  EXPECT_EQ(again->sym_datatype, kQelTypeDouble);
  EXPECT_EQ(gQel_FreeGlobalSyms, nullptr);
}

TEST_F(SymTables, FieldOffsetsFollowTheObjectHeader) {
  const int16_t header = sizeof(cQelObject);
  int16_t id = Qel_SymAllocateStructID();
  cQelStructSym *s = makeClass("S", id, root_);
  EXPECT_EQ(s->ssym_fieldbytes, header);
  // Fields are aligned to their own size. The char takes byte 0 after the header, the double moves
  // up to 8, and the short at 16 ends the fields at 18.
  EXPECT_EQ(Qel_SymAllocateField(s, kQelTypeChar), header);
  EXPECT_EQ(Qel_SymAllocateField(s, kQelTypeDouble), header + 8);
  EXPECT_EQ(Qel_SymAllocateField(s, kQelTypeShort), header + 16);
  EXPECT_EQ(s->ssym_fieldbytes, header + 18);
  cQelStructSym *sub = makeClass("Sub", Qel_SymAllocateStructID(), s);
  // The subclass goes on from its superclass's 18 bytes, and the four-byte long is moved up to 20.
  EXPECT_EQ(Qel_SymAllocateField(sub, kQelTypeLong), header + 20);
  // Allocating a field reserves space but enters no symbol, so the lookup needs one made and
  // appended by hand.
  cQelFieldSym *f = Qel_NewFieldSym("f", kQelTypeChar, 16);
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&s->ssym_fields), f);
  EXPECT_EQ(Qel_FieldSymLookup(sub, "f"), f) << "fields are found through superclasses";
}

TEST_F(SymTables, ADeletedClassGivesItsIdentifierBack) {
  int16_t id = Qel_SymAllocateStructID();
  cQelStructSym *s = makeClass("Old", id, root_);
  Qel_SymDelete(Qel_StructSymsHead(), s);
  EXPECT_EQ(Qel_StructSymLookup("Old"), nullptr);
  EXPECT_EQ(Qel_SymAllocateStructID(), id);
  // The deleted symbol is kept with its identifier, so asking for a class with that identifier
  // returns the same object under the new name. A pointer still held to the old class would then
  // see the new one.
  cQelStructSym *again = Qel_NewStructSym("New", id, nullptr);
  EXPECT_EQ(again, s);
  EXPECT_EQ(again->dsym_type, id);
  EXPECT_EQ(again->StringProc(), nullptr);
}

TEST_F(SymTables, IdentifierCountersRefuseTooMany) {
  // With the two counters equal one struct identifier is left: the first call takes it and the
  // second is refused, which keeps source classes from running into the library's range.
  gQel_NextStructID = static_cast<int16_t>(gQel_NextObjID);
  EXPECT_EQ(Qel_Protect([] { Qel_SymAllocateStructID(); }), nullptr);
  EXPECT_EQ(raised(Qel_Protect([] { Qel_SymAllocateStructID(); })),
            "Attempt to allocate too many struct ids");
  // 1299 is the last enum identifier. 1300 lies past the end of the types, and the name and symbol
  // lookups below treat it so.
  gQel_NextEnumID = 1299;
  EXPECT_EQ(Qel_SymAllocateEnumID(), 1299);
  EXPECT_EQ(raised(Qel_Protect([] { Qel_SymAllocateEnumID(); })), "Attempt to allocate too many enum ids");
}

TEST_F(SymTables, TypeNames) {
  EXPECT_STREQ(Qel_SymNameString(kQelTypeDouble), "double");
  // The two top bits hold the number of array dimensions over the element type: 0x800E is type 14
  // with two, 0xC00E the same type with three.
  EXPECT_STREQ(Qel_SymNameString(0x800E), "double[*,*]");
  // A class registered for a built-in type takes over its name, so type 14 prints as real from
  // here on.
  cQelStructSym *d = makeClass("real", kQelTypeDouble, nullptr);
  EXPECT_STREQ(Qel_SymNameString(0xC00E), "real[*,*,*]");
  EXPECT_EQ(Qel_SymNameString(1300), nullptr);
  (void)d;
}

TEST_F(SymTables, IDToSym) {
  EXPECT_EQ(cIDToSym(kQelTypeObject), root_);
  // These identifiers fall outside the ranges in use and raise an error. 1100 below is in range
  // but has no symbol, so it gives null, and callers have to expect both outcomes.
  for (int bad : {5, 1300, 500})
    EXPECT_EQ(raised(Qel_Protect([&] { cIDToSym(bad); })),
              "Invalid type (" + std::to_string(bad) + ") passed to IDToSym");
  EXPECT_EQ(raised(Qel_Protect([] { cIDToSym(0x400E); })), "array type passed to IDToSym");
  EXPECT_EQ(cIDToSym(1100), nullptr);
}

TEST_F(SymTables, StringProcAndViewerInherit) {
  cQelStructSym *mid = makeClass("cMid", 200, root_);
  cQelStructSym *leaf = makeClass("cLeaf", 201, mid);
  EXPECT_EQ(leaf->StringProc(), nullptr) << "no ancestor has one";
  EXPECT_EQ(leaf->Viewer(), nullptr);
  int marker = 0;
  // The search climbs from the class to its superclasses and stops at the first that has a
  // setting. The leaf sees what cMid was given, while cObject, above it, does not.
  mid->SetAsStringProc(&marker);
  EXPECT_EQ(leaf->StringProc(), &marker);
  EXPECT_EQ(root_->StringProc(), nullptr);
  // Setting null is a setting too: it ends the climb at this class, unlike never having set one.
  leaf->SetAsStringProc(nullptr);
  EXPECT_EQ(leaf->StringProc(), nullptr) << "a class's own setting wins";
}

TEST_F(SymTables, CopyingASymbolCopiesItsSuccessors) {
  cQelLocalSym *a = Qel_NewLocalSym("a", kQelTypeLong, 0);
  cQelLocalSym *b = Qel_NewLocalSym("b", kQelTypeLong, 8);
  a->sym_next = b;
  // The copy follows sym_next, so b is duplicated as well, and the names are new strings rather
  // than shared ones. Copying the head of a long list therefore copies the whole list.
  auto *copy = static_cast<cQelLocalSym *>(Qel_CopyObject(a));
  ASSERT_NE(copy, a);
  ASSERT_NE(copy->sym_next, nullptr);
  EXPECT_NE(copy->sym_next, b);
  EXPECT_STREQ(copy->sym_next->sym_name, "b");
  EXPECT_NE(copy->sym_name, a->sym_name);
  EXPECT_STREQ(copy->sym_name, "a");
}

TEST_F(SymTables, ACopyOfASymbolAloneLeavesItsListBehind) {
  cQelUserProcSym *a = Qel_NewUserProcSym("a", kQelTypeLong);
  cQelUserProcSym *b = Qel_NewUserProcSym("b", kQelTypeLong);
  Qel_SymAppend(Qel_UserProcSymsHead(), a);
  Qel_SymAppend(Qel_UserProcSymsHead(), b);
  auto *copy = static_cast<cQelUserProcSym *>(Qel_CopySymAlone(a));
  ASSERT_NE(copy, a);
  EXPECT_EQ(copy->sym_next, nullptr);
  EXPECT_STREQ(copy->sym_name, "a");
  EXPECT_EQ(a->sym_next, b) << "the original stays in its list";
}

// A long list answers from its index by name exactly as its walk would,
// through appends, deletions anywhere, names given twice, and a list
// emptied or restarted by hand.
TEST_F(SymTables, IndexedListsAnswerAsTheirWalk) {
  cQelSym **procs = Qel_UserProcSymsHead();
  std::vector<cQelUserProcSym *> made;
  // Keeps made[i] equal to the symbol named p followed by i for the first 300; the two extra p5
  // symbols land at 300 and 301.
  auto define = [&](const std::string &name) {
    cQelUserProcSym *p = Qel_NewUserProcSym(name.c_str(), kQelTypeLong);
    Qel_SymAppend(procs, p);
    made.push_back(p);
    return p;
  };
  for (int i = 0; i < 300; ++i)
    define("p" + std::to_string(i));
  cQelUserProcSym *twice = define("p5");
  cQelUserProcSym *thrice = define("p5");
  // A name that is absent makes the walk pass all 302 symbols, and that long walk is what builds
  // the index tested next.
  EXPECT_EQ(Qel_UserProcSymLookup("absent"), nullptr);
  ASSERT_TRUE(Qel_SymIndexHas(procs)) << "a long walk gives the list its index";
  EXPECT_EQ(Qel_UserProcSymLookup("p299"), made[299]);
  EXPECT_EQ(Qel_UserProcSymLookup("p5"), made[5]) << "the first of a name";
  EXPECT_TRUE(Qel_SymIndexChecks(procs));

  // Removing the first p5 must bring the second one forward in the index, not make the name
  // disappear.
  Qel_SymDelete(procs, made[5]);
  EXPECT_EQ(Qel_UserProcSymLookup("p5"), twice);
  // This one is the tail, so the list's end moves back, and the later append of p150 must link
  // after the new last symbol.
  Qel_SymDelete(procs, thrice);
  Qel_SymDelete(procs, made[0]);   // the first
  Qel_SymDelete(procs, made[150]); // one in the middle
  Qel_SymDelete(procs, made[299]); // one before the last ones
  EXPECT_EQ(Qel_UserProcSymLookup("p5"), twice);
  EXPECT_EQ(Qel_UserProcSymLookup("p0"), nullptr);
  EXPECT_EQ(Qel_UserProcSymLookup("p150"), nullptr);
  EXPECT_EQ(Qel_UserProcSymLookup("p1"), made[1]);
  cQelUserProcSym *again = define("p150");
  EXPECT_EQ(Qel_UserProcSymLookup("p150"), again);
  EXPECT_EQ(*procs, made[1]);
  EXPECT_TRUE(Qel_SymIndexChecks(procs));
  // 302 symbols, less the five deleted, plus the new p150 make 298.
  EXPECT_EQ(Qel_SymCount(*procs), 298);

  // A collection keeps the index of a list that is still there.
  Qel_MemCsCollect();
  EXPECT_TRUE(Qel_SymIndexHas(procs));
  EXPECT_EQ(Qel_UserProcSymLookup("p150"), again);

  *procs = nullptr; // emptied by hand
  EXPECT_EQ(Qel_UserProcSymLookup("p1"), nullptr);
  // The new list reuses a name from the old one. The index must answer with this symbol, and must
  // no longer know p2.
  cQelUserProcSym *fresh = define("p1");
  EXPECT_EQ(Qel_UserProcSymLookup("p1"), fresh);
  EXPECT_EQ(Qel_UserProcSymLookup("p2"), nullptr);
}

TEST_F(SymTables, MembersOfLongClassesAreFoundByName) {
  cQelStructSym *cls = makeClass("Many", Qel_SymAllocateStructID(), root_);
  cQelSym **methods = reinterpret_cast<cQelSym **>(&cls->ssym_methods);
  cQelSym **fields = reinterpret_cast<cQelSym **>(&cls->ssym_fields);
  std::vector<cQelUserProcSym *> made;
  for (int i = 0; i < 100; ++i) {
    std::string name = "m" + std::to_string(i);
    made.push_back(Qel_NewUserProcSym(name.c_str(), kQelTypeLong));
    Qel_SymAppend(methods, made.back());
    Qel_SymAppend(fields, Qel_NewFieldSym(("f" + std::to_string(i)).c_str(), kQelTypeLong, 0));
  }
  cQelStructSym *sub = makeClass("Sub", Qel_SymAllocateStructID(), cls);
  // Looking for a name that is nowhere walks the subclass and then the long list of its
  // superclass, so the later lookups can go through an index.
  EXPECT_EQ(Qel_MethodLookup(sub, "none"), nullptr);
  EXPECT_EQ(Qel_MethodLookup(sub, "m99"), made[99]);
  // The own-method lookup does not climb to superclasses, unlike Qel_MethodLookup above.
  EXPECT_EQ(Qel_OwnMethodLookup(sub, "m99"), nullptr);
  ASSERT_NE(Qel_FieldSymLookup(sub, "f77"), nullptr);
  EXPECT_STREQ(Qel_FieldSymLookup(sub, "f77")->sym_name, "f77");
  EXPECT_TRUE(Qel_SymIndexChecks(methods));
  EXPECT_TRUE(Qel_SymIndexChecks(fields));

  // Among several of a name, the first that passes the test.
  cQelUserProcSym *later = Qel_NewUserProcSym("m7", kQelTypeLong);
  // The flag is what sets this m7 apart from the earlier one, which the predicate below turns
  // down.
  later->psym_flags = kQelProcInit;
  Qel_SymAppend(methods, later);
  auto init = [](const cQelSym *s, const void *) {
    return (static_cast<const cQelProcSym *>(s)->psym_flags & kQelProcInit) != 0;
  };
  // An index that kept just the first symbol of a name could not answer this: the search must go
  // on through later ones of the same name until one passes.
  EXPECT_EQ(Qel_SymLookupIf(methods, "m7", init, nullptr), later);
  EXPECT_EQ(Qel_OwnMethodLookup(cls, "m7"), made[7]);

  // A list restarted by hand with other symbols.
  cQelUserProcSym *only = Qel_NewUserProcSym("m7", kQelTypeLong);
  // Writing the head directly goes round the append and delete calls, so the lookup itself has to
  // notice that the index no longer fits the list.
  cls->ssym_methods = only;
  EXPECT_EQ(Qel_OwnMethodLookup(cls, "m7"), only);
  EXPECT_EQ(Qel_OwnMethodLookup(cls, "m8"), nullptr);
}

TEST_F(SymTables, ExternalNames) {
  cQelStructSym *w = makeClass("cwScreenWindow", 80, root_);
  EXPECT_STREQ(Qel_ExternalName(w, 0), "cQelScreenWindow");
  w->sym_flags |= 1;
  EXPECT_STREQ(Qel_ExternalName(w, 1), "cQelProxyScreenWindow");
  // A procedure called main would clash with the entry point of a C++ program, so its external
  // name differs.
  cQelUserProcSym *m = Qel_NewUserProcSym("main", kQelTypeVoid);
  EXPECT_STREQ(Qel_ExternalName(m, 0), "appmain");
}

TEST_F(SymTables, KindOfAndSizes) {
  cQelStructSym *mid = makeClass("cMid", 200, root_);
  // The variable is not needed, but registering identifier 201 is: the kind test climbs from 201
  // through 200 to cObject, which is 30.
  cQelStructSym *leaf = makeClass("cLeaf", 201, mid);
  (void)leaf;
  EXPECT_EQ(Qel_IDIsKindOfID(201, 30), 1);
  EXPECT_EQ(Qel_IDIsKindOfID(30, 201), 0);
  EXPECT_EQ(Qel_IDIsKindOfID(kQelTypeLong, kQelTypeDouble), 0);
  // For arrays the dimensions must agree and the element types are then compared by kind, so one
  // dimension of 201 is a kind of one dimension of 200 but not of two.
  EXPECT_EQ(Qel_IDIsKindOfID(0x4000 | 201, 0x4000 | 200), 1);
  EXPECT_EQ(Qel_IDIsKindOfID(0x4000 | 201, 0x8000 | 200), 0);
  EXPECT_EQ(Qel_IDIsKindOfID(kQelTypeAny, kQelTypeAny), 1);
  EXPECT_EQ(Qel_IDIsKindOfID(kQelTypeAny, kQelTypeObject), 0);
  cQelEnumSym *e = MakeTestEnum("E", {});
  EXPECT_EQ(Qel_SizeOfDatatype(kQelTypeFloat), 4);
  EXPECT_EQ(Qel_SizeOfDatatype(e->dsym_type), 4);
  EXPECT_EQ(Qel_SizeOfDatatype(kQelTypeChar), 1);
  EXPECT_EQ(Qel_SizeOfDatatype(kQelTypeAny), 8);
  // The size of an array type is that of its element: 0x400A is an array of long and gives 4.
  EXPECT_EQ(Qel_SizeOfDatatype(0x400A), 4);
  EXPECT_EQ(Qel_DynamicType(Any::tagged(201, 0), 201), 201);
  // The type comes from the value and not from the declared type beside it, so an empty Any gives
  // type 1, the unknown type, even where 201 is declared.
  EXPECT_EQ(Qel_DynamicType(Any(), 201), 1);
  EXPECT_EQ(Qel_DynamicType(Any(2.5), kQelTypeAny), kQelTypeDouble);
}

TEST_F(SymTables, LexerKnowsTypesAndEnumerators) {
  MakeTestEnum("Colour", {{"Red", 3}});
  makeClass("cShape", 200, root_);
  EXPECT_EQ(DumpTokens("cShape Colour Red"),
            "DATATYPE(200) DATATYPE(" + std::to_string(Qel_NameToID("Colour")) + ") E_CONSTANT(Red)");
  // The lexer folds constants before the parser sees them: Red is 3, so Red * 2 arrives as the
  // single constant 6. On its own, as above, the enumerator keeps its name.
  EXPECT_EQ(DumpTokens("x = Red * 2;"), "IDENTIFIER(x) = L_CONSTANT(6) ;");
}

TEST_F(SymTables, ParametersAndDefaults) {
  cQelUserProcSym *p = Qel_NewUserProcSym("p", kQelTypeLong);
  // The return value goes in first and takes index 0 without counting as a parameter. A default
  // tagged with the void type means that there is none.
  p->AddParameter(Qel_NewLocalSym("-Return Value-", kQelTypeLong, 0), kQelTypeLong,
                  Any::tagged(kQelTypeVoid, 0));
  for (int i = 1; i <= 15; ++i)
    p->AddParameter(
        Qel_NewLocalSym(("a" + std::to_string(i)).c_str(), kQelTypeDouble, static_cast<int16_t>(8 * i)),
        kQelTypeDouble, i == 15 ? Any(1.5) : Any::tagged(kQelTypeVoid, 0));
  EXPECT_EQ(p->psym_nparams, 15);
  EXPECT_EQ(p->psym_ndefaults, 1);
  // Sixteen slots of 8 bytes: the return value and 15 parameters, which is also the most a
  // procedure may have.
  EXPECT_EQ(p->psym_ralbytes, 16 * 8);
  EXPECT_EQ(raised(Qel_Protect([&] {
              p->AddParameter(Qel_NewLocalSym("x", kQelTypeLong, 200), kQelTypeLong,
                              Any::tagged(kQelTypeVoid, 0));
            })),
            "Attempt to add too many parameters to p");
  EXPECT_EQ(p->defParmType(15), kQelTypeDouble);
  EXPECT_EQ(p->defParmValue(15).getAny(), 1.5);
  EXPECT_EQ(raised(Qel_Protect([&] { p->defParmType(3); })), "parameter 3 not a default parameter");
  EXPECT_EQ(raised(Qel_Protect([&] { p->defParmType(0); })), "parameter 0 not a default parameter");
  // Index 16 is past the last slot and gives another error than parameter 3, which exists but has
  // no default.
  EXPECT_EQ(raised(Qel_Protect([&] { p->defParmValue(16); })),
            "invalid index passed to ProcSym::DefParmValue");
  p->psym_flags |= kQelProcVarArgs;
  p->Reinit();
  // The count restarts at -1 so that adding the return value again brings it to 0. The varargs
  // flag moves to its "had" form, which keeps the old declaration known while the new one is read.
  EXPECT_EQ(p->psym_nparams, -1);
  EXPECT_EQ(p->psym_flags & (kQelProcVarArgs | kQelProcHadVarArgs), kQelProcHadVarArgs);
  EXPECT_EQ(p->psym_ptypes[3], kQelTypeDouble) << "types stay for the comparison";
}

TEST_F(SymTables, Prototypes) {
  cQelUserProcSym *p = Qel_NewUserProcSym("area", kQelTypeDouble);
  p->AddParameter(Qel_NewLocalSym("-Return Value-", kQelTypeDouble, 0), kQelTypeDouble,
                  Any::tagged(kQelTypeVoid, 0));
  p->AddParameter(Qel_NewLocalSym("w", kQelTypeLong, 8), kQelTypeLong, Any::tagged(kQelTypeVoid, 0));
  p->AddParameter(Qel_NewLocalSym("h", kQelTypeDouble, 16), kQelTypeDouble, Any(2.5));
  Qel_SymAppend(Qel_UserProcSymsHead(), p);
  EXPECT_STREQ(cFnProto("area", ""), "double area(long w, double h = 2.5)");
  // The varargs slot is a parameter like the others, an array of any, but it prints as "..." once
  // the flag is set.
  p->AddParameter(Qel_NewLocalSym("varargs", 0x400F, 24), 0x400F, Any::tagged(kQelTypeVoid, 0));
  p->psym_flags |= kQelProcVarArgs;
  EXPECT_STREQ(cFnProto("area", nullptr), "double area(long w, double h = 2.5, ...)");
  EXPECT_STREQ(cFnProto("nothing", ""), "");
  EXPECT_STREQ(cFnProto("area", "cNoClass"), "");
  cQelStructSym *shape = makeClass("cShape", 200, root_);
  cQelUserProcSym *init = Qel_NewUserProcSym("init", kQelTypeVoid);
  init->psym_methodcode = Qel_MethodNumber("init");
  init->psym_flags |= kQelProcInit;
  init->AddParameter(Qel_NewLocalSym("-Return Value-", kQelTypeVoid, 0), kQelTypeVoid,
                     Any::tagged(kQelTypeVoid, 0));
  init->AddParameter(Qel_NewLocalSym("this", 200, 8), 200, Any::tagged(kQelTypeVoid, 0));
  init->AddParameter(Qel_NewLocalSym("n", kQelTypeLong, 16), kQelTypeLong, Any(static_cast<int>(7)));
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&shape->ssym_methods), init);
  cQelStructSym *square = makeClass("cSquare", 201, shape);
  // The class asked for is the one printed, although init is inherited from cShape. The return
  // type and the this parameter are left out.
  EXPECT_STREQ(cFnProto("init", "cSquare"), "cSquare::init(long n = 7)");
  EXPECT_EQ(Qel_ProcSymFromID(200), init);
  // Finding init by class identifier does not climb, so cSquare has none of its own.
  EXPECT_EQ(Qel_ProcSymFromID(201), nullptr);
  EXPECT_EQ(Qel_MethodNameToNumber("init"), init->psym_methodcode);
  (void)square;
}

TEST_F(SymTables, PlainNamesResolveInScopeOrder) {
  cQelUserProcSym *proc = Qel_NewUserProcSym("f", kQelTypeVoid);
  cQelLocalSym *local = Qel_NewLocalSym("n", kQelTypeLong, 8);
  proc->AddLocal(local);
  EXPECT_EQ(local->sym_flags & 8, 8);
  int32_t storage = 0;
  cQelGlobalSym *global = Qel_NewGlobalSym("n", kQelTypeLong, &storage);
  Qel_SymAppend(Qel_GlobalSymsHead(), global);
  cQelUserProcSym *named = Qel_NewUserProcSym("cShape", kQelTypeVoid);
  Qel_SymAppend(Qel_UserProcSymsHead(), named);
  cQelStructSym *cls = makeClass("cShape", 200, root_);
  int16_t savedDepth = gQel_BlockDepth;
  cQelUserProcSym *savedProc = gQel_ProcNowDefining;
  // These two globals are not part of the isolated tables and are put back by hand at the end. The
  // checks in between use EXPECT, since a failing ASSERT would return early and leave them
  // changed.
  gQel_ProcNowDefining = proc;
  gQel_BlockDepth = 2;
  EXPECT_EQ(Qel_SymSearch("n"), local) << "a local hides a global";
  // At depth 1 the search is outside a procedure body, so the local is passed over although
  // gQel_ProcNowDefining is still set.
  gQel_BlockDepth = 1;
  EXPECT_EQ(Qel_SymSearch("n"), global);
  EXPECT_EQ(Qel_SymSearch("cShape"), named) << "a procedure hides a class";
  EXPECT_EQ(Qel_SymSearch("cObject"), root_);
  EXPECT_EQ(Qel_LocalSymLookup(proc, "n"), local);
  EXPECT_EQ(Qel_FindLocalSymFromOffset(proc, 8), local);
  EXPECT_EQ(Qel_LocalSymLookup(nullptr, "n"), nullptr);
  gQel_BlockDepth = savedDepth;
  gQel_ProcNowDefining = savedProc;
  (void)cls;
}

TEST_F(SymTables, OverridesAreFoundByMethodNumber) {
  cQelStructSym *lib = makeClass("cLib", 200, root_);
  int16_t code = Qel_MethodNumber("draw");
  cQelCppProcSym *native = Qel_NewCppProcSym("draw", kQelTypeVoid, nullptr);
  native->psym_methodcode = code;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&lib->ssym_methods), native);
  cQelStructSym *mine = makeClass("Mine", Qel_SymAllocateStructID(), lib);
  // With 0 as the last argument the search stays within classes written in source, and the native
  // draw in cLib does not count. With 1 it goes on into library classes.
  EXPECT_EQ(Qel_FindMethodFromType(code, mine->dsym_type, 0), nullptr) << "no override in source classes";
  EXPECT_EQ(Qel_FindMethodFromType(code, mine->dsym_type, 1), native);
  cQelUserProcSym *over = Qel_NewUserProcSym("draw", kQelTypeVoid);
  // Asking for the number of a name already known gives the same code, and that is what ties this
  // method to the native one it overrides.
  over->psym_methodcode = Qel_MethodNumber("draw");
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&mine->ssym_methods), over);
  EXPECT_EQ(Qel_FindMethodFromType(code, mine->dsym_type, 0), over);
  EXPECT_EQ(Qel_MethodLookup(mine, "draw"), over);
  EXPECT_EQ(Qel_FindStructSymFromStructType(200), lib);
  EXPECT_EQ(Qel_FindStructSymFromStructType(kQelTypeLong), nullptr);
}

// The index of method names grows past its first size many times over
// at start-up, and is started again when the table shrinks.
TEST_F(SymTables, MethodNumbersSurviveTheIndexGrowingAndTheTableShrinking) {
  const int32_t base = gQel_MethodNameCount;
  ASSERT_GT(base, 0) << "the core's methods are named";
  const char *early = gQel_MethodNames[0];
  std::vector<int16_t> numbers;
  for (int i = 0; i < 3000; ++i)
    numbers.push_back(Qel_MethodNumber(("indexProbe" + std::to_string(i)).c_str()));
  for (int i = 0; i < 3000; ++i) {
    std::string name = "indexProbe" + std::to_string(i);
    // New names are numbered in order from the core's count, so probe i gets base + i. The lookups
    // run after all 3000 additions, when the index has already grown.
    ASSERT_EQ(numbers[i], base + i);
    ASSERT_EQ(Qel_MethodNameToNumber(name.c_str()), numbers[i]) << name;
  }
  EXPECT_EQ(Qel_MethodNumber("indexProbe17"), numbers[17]) << "a name is numbered once";
  EXPECT_EQ(Qel_MethodNameToNumber("indexProbe3000"), -1);
  EXPECT_EQ(Qel_MethodNameToNumber("indexProbe"), -1);
  EXPECT_EQ(Qel_MethodNameToNumber(early), 0);

  // Lowering the count is all it takes to drop names, so a lookup must not trust index entries
  // numbered at or above it.
  gQel_MethodNameCount = base; // the table started again up to its core
  EXPECT_EQ(Qel_MethodNameToNumber("indexProbe5"), -1) << "a dropped name is not found";
  EXPECT_EQ(Qel_MethodNameToNumber(early), 0);
  // This name was base + 2999 before; being the first added after the drop, it now gets base.
  EXPECT_EQ(Qel_MethodNumber("indexProbe2999"), base) << "renumbered from the end of the table";
  gQel_MethodNameCount = base;
}

TEST_F(SymTables, CallsNeedTheInterpreter) {
  cQelUserProcSym *p = Qel_NewUserProcSym("later", kQelTypeLong);
  QelCallEntries saved = gQel_CallEntries;
  gQel_CallEntries = {};
  EXPECT_NE(raised(Qel_Protect([&] { p->executeCall(0, nullptr); })).find("interpreter"), std::string::npos);
  // The stub reports failure through its flag and sets no exception. The empty Any it returns is
  // not passed on: execute answers with a zero tagged as the procedure's own type.
  gQel_CallEntries.runUser = [](cQelUserProcSym *, int32_t, Any *, int16_t *failed, cQelException **) {
    *failed = 1;
    return Any();
  };
  Any result = p->execute(0);
  EXPECT_TRUE(result.isTagged());
  EXPECT_EQ(result.typeCode(), kQelTypeLong) << "a failed call gives a zero of the return type";
  EXPECT_EQ(result.payload(), 0u);
  // The entries are process-wide, so without this later tests would call the stub.
  gQel_CallEntries = saved;
}

TEST_F(SymTables, EchoQuotesStringsOnly) {
  char *text = Qel_CopyString("hi");
  Any stringValue(text);
  double number = 4.5;
  testing::internal::CaptureStdout();
  // The pointer is read according to the type given with it: as an Any here, as a bare double in
  // the next call.
  Qel_PrintPoppedStackElement(&stringValue, kQelTypeAny);
  Qel_PrintPoppedStackElement(&number, kQelTypeDouble);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\"hi\"\n4.5\n");
}

TEST_F(SymTables, InspectNamesTheSymbolAndTypes) {
  int32_t native = 3;
  cQelGlobalSym *g = Qel_NewGlobalSym("count", kQelTypeLong, &native);
  testing::internal::CaptureStdout();
  Qel_Inspect(Any(static_cast<int>(3)), kQelTypeLong, g);
  Qel_Inspect(Any(), kQelTypeAny, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  // After the name come the declared type, the type of the actual value, and the value. Without a
  // symbol the line begins with [expression].
  EXPECT_EQ(out, "(global) count long:long 3\n[expression] any:unknown unknown\n");
}

// A native subclass that overrides a method of the language's symbol class.
class cRenamedSym : public cQelEnumeratorSym {
public:
  cRenamedSym() : cQelEnumeratorSym("plain", 1) {}
  // The cast only fits the return type; the text is a literal and must not be written to.
  char *name() override { return const_cast<char *>("renamed"); }
};

TEST_F(SymTables, MethodEntriesFollowTheDispatchWord) {
  auto *sym = new cRenamedSym();
  gQel->VirtualDispatch = 1;
  EXPECT_STREQ(ciSym_name(sym), "renamed");
  gQel->VirtualDispatch = 0;
  // With the word at 0 the entry calls the base class's own method and sets the word back to 1.
  // The setting thus lasts for one call and has to be made right before it.
  EXPECT_STREQ(ciSym_name(sym), "plain");
  EXPECT_EQ(gQel->VirtualDispatch, 1);
  EXPECT_STREQ(Qel_SymAsString(sym), "plain");
  EXPECT_EQ(ciEnumeratorSym_value(sym), 1);
  EXPECT_EQ(ciStructSym_cFirstObjectID(), 30);
  EXPECT_EQ(ciStructSym_cNameToStructSym("cObject"), root_);
}

} // namespace
