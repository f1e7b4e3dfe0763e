// Registration through the table entries and the single calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/members.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"

namespace {

// Registers classes, procedures, globals and enumerations in the running core and checks the
// symbols that result. A typical test builds a table, passes it to Qel_TypeReg or Qel_EnumTypeReg,
// and looks the new symbols up by name. Expected refusals go through raised, which runs a body
// under Qel_Protect and returns the exception's text, or an empty string if nothing was raised.
// Symbols land in tables shared by the whole process and mostly stay there, so a new test needs
// names that no other test or built-in uses.
std::string raised(const std::function<void()> &body) {
  cQelException *e = Qel_Protect(body);
  return e ? std::string(e->GetText()) : std::string();
}

// Only its address matters: it stands in as the native code of registered procedures, and no test
// here calls it.
int32_t dummy(int32_t x) { return x; }
const void *fn() { return reinterpret_cast<const void *>(&dummy); }

// A class of its own for each test, registered the way a library does.
cQelStructSym *freshClass(const char *name, int32_t size = 64) {
  int16_t id = Qel_FindOrAddObjectType(name, 1);
  // The leading letter is skipped because the prefix "c" is passed separately: "cTrSmall" goes in
  // as "TrSmall" and "c". A name passed to this helper must therefore begin with c.
  return Qel_MakeID(name + 1, id, 30, size, "for tests", 4, "c");
}

TEST(TypeReg, ArrayFieldOfANamedClass) {
  cQelStructSym *cls = freshClass("cTrArrayHolder");
  // The field's type column holds only the array bit 0x4000; the element type comes from the type
  // name beside it.
  const cQelTypeReg table[] = {
      {kQelRegBeginClass, 0, 0, 0, "cTrArrayHolder", nullptr, nullptr, nullptr},
      {kQelRegField, 0, 16, 0x4000, "myItems", "cwWindow", nullptr, nullptr},
      {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
  };
  Qel_TypeReg(table);
  cQelFieldSym *f = Qel_FieldSymLookup(cls, "myItems");
  ASSERT_NE(f, nullptr);
  // The array bit is combined with 114, the type id of cwWindow, giving 16498.
  EXPECT_EQ(f->sym_datatype, 0x4000 | 114);
  EXPECT_EQ(f->fsym_offset, 16);
  EXPECT_EQ(f->fsym_owner, cls->dsym_type);
}

TEST(TypeReg, DefaultsFollowTheirTypeCode) {
  // For a parameter the third column is the type code of its default and the seventh holds the
  // default as text. A zero code with no text, as for "plain", means that there is no default.
  const cQelTypeReg table[] = {
      {kQelRegFunction, 0, 0, kQelTypeVoid, "trDefaults", nullptr, fn(), "Defaults of every kind"},
      {kQelRegParameter, 0, 0, kQelTypeLong, "plain", nullptr, nullptr, nullptr},
      {kQelRegParameter, 0, kQelTypeLong, kQelTypeLong, "minusOne", nullptr, "-1", nullptr},
      {kQelRegParameter, 0, kQelTypeUnknown, kQelTypeAny, "nothing", nullptr, "x", nullptr},
      {kQelRegParameter, 0, kQelTypeDouble, kQelTypeDouble, "half", nullptr, "0.5", nullptr},
      {kQelRegParameter, 0, kQelTypeString, kQelTypeString, "text", nullptr, "abc", nullptr},
      {kQelRegParameter, 0, kQelTypeChar, kQelTypeChar, "letter", nullptr, "q", nullptr},
      {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
  };
  Qel_TypeReg(table);
  cQelCppProcSym *p = Qel_CppProcSymLookup("trDefaults");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->sym_doccomment, "Defaults of every kind");
  ASSERT_EQ(p->psym_nparams, 6);
  // One less than the parameter count, because "plain" has no default.
  EXPECT_EQ(p->psym_ndefaults, 5);
  // Defaults are indexed by parameter number, counting from 1, so the second parameter's default
  // is at index 2.
  Any minusOne = p->psym_defaults[2];
  EXPECT_EQ(minusOne.typeCode(), kQelTypeLong);
  EXPECT_EQ(static_cast<int32_t>(minusOne.payload()), -1);
  EXPECT_EQ(p->psym_defaults[3].typeCode(), kQelTypeUnknown);
  EXPECT_EQ(p->psym_defaults[4].getAny(), 0.5);
  EXPECT_STREQ(static_cast<const char *>(p->psym_defaults[5].payloadPointer()), "abc");
  // A character default is held as its character code, not as a pointer to the text "q".
  EXPECT_EQ(static_cast<int32_t>(p->psym_defaults[6].payload()), 'q');
}

TEST(TypeReg, VarargsAreAddedBeforeTheNextEntry) {
  cQelStructSym *cls = freshClass("cTrVarargs");
  // The varargs mark sits on the procedure's own entry, yet the extra parameter has to follow a
  // and b. It can only be added once the next procedure, or the end of the table, shows that the
  // list is complete.
  const cQelTypeReg table[] = {
      {kQelRegBeginClass, 0, 0, 0, "cTrVarargs", nullptr, nullptr, nullptr},
      {kQelRegMethod + kQelRegVarargsOffset, 0, 0, kQelTypeLong, "first", nullptr, fn(), nullptr},
      {kQelRegParameter, 0, 0, kQelTypeLong, "a", nullptr, nullptr, nullptr},
      {kQelRegParameter, 0, 0, kQelTypeLong, "b", nullptr, nullptr, nullptr},
      {kQelRegMethod, 0, 0, kQelTypeLong, "second", nullptr, fn(), nullptr},
      {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
  };
  Qel_TypeReg(table);
  cQelProcSym *first = Qel_MethodLookup(cls, "first");
  ASSERT_NE(first, nullptr);
  // Result, this, a, b, varargs.
  ASSERT_EQ(first->psym_nparams, 4);
  EXPECT_TRUE(first->psym_flags & kQelProcVarArgs);
  // Index 0 of the types is the result, so the last of four parameters is at index 4. Variable
  // arguments arrive as an array of any.
  EXPECT_EQ(first->psym_ptypes[4], 0x4000 | kQelTypeAny);
  cQelProcSym *second = Qel_MethodLookup(cls, "second");
  ASSERT_NE(second, nullptr);
  // Only the receiver is counted, which shows that the first method's pending varargs did not
  // spill over to this one.
  EXPECT_EQ(second->psym_nparams, 1);
  EXPECT_FALSE(second->psym_flags & kQelProcVarArgs);
  EXPECT_GE(second->psym_methodcode, 0);
  // The method code is an index into the table of method names, so it must not be negative.
  EXPECT_STREQ(gQel_MethodNames[second->psym_methodcode], "second");
}

// A native name, flags or a group between a procedure and its parameters
// leaves the list open: the variable arguments still come last.
TEST(TypeReg, AnnotationsKeepTheParameterListOpen) {
  using namespace dvreg;
  // The annotations are placed between the two parameters on purpose: if one of them closed the
  // list, varargs would come before "count" and the types checked below would be out of order.
  const cQelTypeReg table[] = {
      varargs(function(kLong, "trVarargsNamed", fn(), "Annotated varargs")),
      externalName("TrVarargsNamed"),
      parm(kString, "format"),
      addFlags(kDeprecated),
      docGroup(5),
      parm(kLong, "count"),
      function(kLong, "trAfterVarargs", fn(), "Next"),
      end(),
  };
  ASSERT_EQ(raised([&] { Qel_TypeReg(table); }), "");
  cQelCppProcSym *p = Qel_CppProcSymLookup("trVarargsNamed");
  ASSERT_NE(p, nullptr);
  // Result, format, count, varargs.
  ASSERT_EQ(p->psym_nparams, 3);
  EXPECT_EQ(p->psym_ptypes[1], kQelTypeString);
  EXPECT_EQ(p->psym_ptypes[2], kQelTypeLong);
  EXPECT_EQ(p->psym_ptypes[3], 0x4000 | kQelTypeAny);
  EXPECT_TRUE(p->psym_flags & kQelProcVarArgs);
  EXPECT_STREQ(p->sym_extname, "TrVarargsNamed");
  EXPECT_EQ(p->sym_flags & kDeprecated, kDeprecated);
  cQelCppProcSym *next = Qel_CppProcSymLookup("trAfterVarargs");
  ASSERT_NE(next, nullptr);
  // The group was set in the middle of the previous procedure's list and applies to the next
  // procedure registered.
  EXPECT_EQ(next->sym_docgroup, 5);
  EXPECT_FALSE(next->psym_flags & kQelProcVarArgs);
}

// NIL typed as the parameter, whatever its type resolves to when the table
// is registered.
TEST(TypeReg, NilOfTheParametersOwnType) {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      function(kVoid, "trTypedNils", fn(), "Typed NIL defaults"),
      parm(arrayOf(kBoolean), "flags", kNilOfType),
      parm(arrayOf(kLong), "counts", kNilOfType),
      parm(kQelTypeException, "caught", kNilOfType),
      end(),
  };
  ASSERT_EQ(raised([&] { Qel_TypeReg(table); }), "");
  cQelCppProcSym *p = Qel_CppProcSymLookup("trTypedNils");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->psym_ndefaults, 3);
  // The boolean type's id is a variable of the core, so the array type is computed here, while the
  // long array has a constant of its own.
  const short booleans = static_cast<short>(0x4000 | gQel_BooleanID);
  EXPECT_EQ(p->psym_ptypes[1], booleans);
  const short expected[] = {booleans, kQelLongArray1, kQelTypeException};
  for (int i = 0; i < 3; ++i) {
    // The loop counts from 0 but parameters count from 1, hence the shift by one.
    EXPECT_EQ(p->psym_defaults[i + 1].typeCode(), expected[i]) << i;
    // A null payload with a real type code is what makes the NIL typed.
    EXPECT_EQ(p->psym_defaults[i + 1].payloadPointer(), nullptr) << i;
  }
}

TEST(TypeReg, ErrorsOfTheTable) {
  // Each table in this test has a single faulty entry, so the message can only come from that
  // entry.
  const cQelTypeReg noName[] = {{kQelRegFunction, 0, 0, kQelTypeLong, nullptr, nullptr, fn(), nullptr}, {}};
  EXPECT_EQ(raised([&] { Qel_TypeReg(noName); }), "No name specified when registering types");
  const cQelTypeReg noType[] = {{kQelRegFunction, 0, 0, 0, "trNoType", nullptr, fn(), nullptr}, {}};
  EXPECT_EQ(raised([&] { Qel_TypeReg(noType); }), "No type or typename specified when registering trNoType");
  const cQelTypeReg badType[] = {{kQelRegFunction, 0, 0, 0, "trBadType", "cNoSuch", fn(), nullptr}, {}};
  EXPECT_EQ(raised([&] { Qel_TypeReg(badType); }),
            "Typename lookup failed for type cNoSuch, symbol trBadType");
  const cQelTypeReg badKind[] = {{99, 0, 0, kQelTypeLong, "trBadKind", nullptr, nullptr, nullptr}, {}};
  // Only part of the message is compared, so its remaining wording may change without breaking the
  // test.
  EXPECT_NE(raised([&] { Qel_TypeReg(badKind); }).find("langcpp"), std::string::npos);
}

// A name held by a native function, a global, a language procedure or a
// class is refused to a new function and to a new global, whichever list
// holds it; once its holder is deleted the name is free again.
TEST(TypeReg, NamesInUseAreRefused) {
  // Sets up one holder in each list: a native function, a global and a language procedure. The
  // class case uses cwWindow, which already exists.
  Qel_AddCppFunction("trTaken", kQelTypeLong, const_cast<void *>(fn()));
  Qel_SymAppend(Qel_GlobalSymsHead(), Qel_NewGlobalSym("trTakenGlobal", kQelTypeLong, nullptr));
  cQelUserProcSym *proc = Qel_NewUserProcSym("trTakenProc", kQelTypeLong);
  Qel_SymAppend(Qel_UserProcSymsHead(), proc);
  const struct {
    const char *name;
    const char *holder;
  } taken[] = {
      {"trTaken", "ciCppProcSym"},
      {"trTakenGlobal", "ciGlobalSym"},
      {"trTakenProc", "ciUserProcSym"},
      {"cwWindow", "ciStructSym"},
  };
  for (const auto &t : taken) {
    // The holder's class name is part of the message, as in "trTaken already in use as a name
    // (ciCppProcSym)".
    const std::string refusal = std::string(t.name) + " already in use as a name (" + t.holder + ")";
    EXPECT_EQ(raised([&] { Qel_AddCppGlobal(t.name, kQelTypeLong, nullptr, 0); }), refusal);
    EXPECT_EQ(raised([&] { Qel_AddCppFunction(t.name, kQelTypeLong, nullptr); }), refusal);
  }
  // From here on proc must not be used, since its symbol has been deleted.
  Qel_SymDelete(Qel_UserProcSymsHead(), proc);
  EXPECT_EQ(raised([] { Qel_AddCppFunction("trTakenProc", kQelTypeLong, const_cast<void *>(fn())); }), "");
  EXPECT_NE(Qel_CppProcSymLookup("trTakenProc"), nullptr);
}

TEST(TypeReg, GlobalsAbove4GiBAreRefused) {
  static thread_local int32_t high = 0; // thread-local storage lies far above 4 GiB
  // A precondition of the test: if the variable lay below the limit, the refusal expected next
  // would not be due.
  ASSERT_GT(reinterpret_cast<uintptr_t>(&high), 0xFFFFFFFFu);
  EXPECT_EQ(
      raised([] { Qel_AddCppGlobal("trHigh", kQelTypeLong, &high, 0); }),
      "Global trHigh lies above 4 GiB, out of reach of compiled code: link its library to load below 4 GiB");
  // The refusal must come before the symbol is entered, so the name stays unknown.
  EXPECT_EQ(Qel_GlobalSymLookup("trHigh"), nullptr);
}

TEST(TypeReg, ParameterOrderRules) {
  cQelCppProcSym *p = Qel_AddCppFunction("trOrder", kQelTypeLong, const_cast<void *>(fn()));
  // From this point the list accepts only parameters with defaults, or varargs.
  Qel_AddCppParmWithDefault(p, kQelTypeLong, Any(3), "withDefault");
  EXPECT_EQ(raised([&] { Qel_AddCppParm(p, kQelTypeLong, "plain"); }),
            "Attempt to add parameters without defaults after parameters with defaults");
  // Varargs close the list for good, so that even a parameter with a default is refused
  // afterwards.
  Qel_AddCppVarargs(p);
  EXPECT_EQ(raised([&] { Qel_AddCppParmWithDefault(p, kQelTypeLong, Any(1), "late"); }),
            "Attempt to add parameters after varargs position");
}

// What the one notation adds to a table: native names and flags of the
// last symbol, a documentation group for the procedures that follow, a
// function that is a static method, the options of a global, and defaults
// that are enumerators.
struct TrGuarded : cQelObject {
  // Cleared by the test to make the guard refuse this receiver.
  bool usable = true;
  int32_t twice(int32_t x) { return 2 * x; }
};
// Counts runs of the guard; the test sets it to zero before its first call.
int gChecked = 0;
void trRefuseUnusable(TrGuarded *self) {
  // Counted before the check, so a refused call is counted as well.
  ++gChecked;
  if (!self->usable)
    Qel_RuntimeError("Unusable receiver");
}
TEST(TypeReg, DvregNamesFlagsGroupsAndDefaults) {
  using namespace dvreg;
  // The class has to exist before the table is built, because nilOf takes its type id.
  cQelStructSym *cls = freshClass("cTrDvreg");
  const cQelEnumTypeReg colours[] = {enumeration("trShade"), enumerator("trLight", 1),
                                     enumerator("trDark", 7), enumEnd()};
  // Registered ahead of the main table, whose parameters look up trShade by name.
  Qel_EnumTypeReg(colours);
  // An annotation applies to the symbol registered last: the first external name goes to the
  // class, the second to inOwnGroup. The leading docGroup covers the procedures after it, while
  // inGroup overrides it for one entry only. The default of -2 matches no enumerator of trShade
  // and is still accepted.
  const cQelTypeReg table[] = {
      docGroup(9),
      beginClass("cTrDvreg"),
      externalName("TrDvreg"),
      addFlags(1),
      method(kLong, "inDefaultGroup", fn(), "In the table's group"),
      inGroup(method(kLong, "inOwnGroup", fn(), "In its own group"), 3),
      externalName("ownGroup"),
      addFlags(kDeprecated),
      staticMethod(kLong, "trStatic", fn(), "A static method"),
      parm(kBoolean, "on", kBooleanTrue),
      parm("trShade", "shade", enumDefault<7>("trShade")),
      parm(kAny, "anyShade", enumDefault<-2>("trShade")),
      parm(kString, "empty", kEmptyString),
      parm(kLong, "large", longDefault<-70000>()),
      parm("cTrDvreg", "none", nilOf(static_cast<std::int16_t>(cls->dsym_type))),
      global(kLong, "trGlobal", &gQel->TraceNone, "gQel->TraceNone",
             kQelRegGlobalReadOnly | kQelRegGlobalProcVisible),
      end(),
  };
  ASSERT_EQ(raised([&] { Qel_TypeReg(table); }), "");
  EXPECT_STREQ(cls->sym_extname, "TrDvreg");
  EXPECT_EQ(cls->sym_flags & 1, 1);
  // The list keeps the order of registration, so its head is inDefaultGroup and the next symbol is
  // inOwnGroup.
  auto *inDefault = Qel_ClassMethods(cls);
  ASSERT_NE(inDefault, nullptr);
  EXPECT_EQ(inDefault->sym_docgroup, 9);
  // Shows that the external name given after the second method did not also reach the first.
  EXPECT_EQ(inDefault->sym_extname, nullptr);
  auto *inOwn = static_cast<cQelProcSym *>(inDefault->sym_next);
  ASSERT_NE(inOwn, nullptr);
  EXPECT_EQ(inOwn->sym_docgroup, 3);
  EXPECT_STREQ(inOwn->sym_extname, "ownGroup");
  EXPECT_EQ(inOwn->sym_flags & kDeprecated, kDeprecated);

  cQelCppProcSym *p = Qel_CppProcSymLookup("trStatic");
  ASSERT_NE(p, nullptr);
  // A static method is found among the plain functions and refers to its class through this field.
  EXPECT_EQ(p->cpsym_staticclass, cls);
  // The six declared parameters and nothing more, as a static method has no receiver to count.
  ASSERT_EQ(p->psym_nparams, 6);
  const int16_t shade = Qel_EnumSymToID("trShade", 0);
  EXPECT_EQ(p->psym_ptypes[2], shade);
  EXPECT_EQ(p->psym_defaults[1].typeCode(), gQel_BooleanID);
  EXPECT_EQ(p->psym_defaults[1].payloadLong(), 1);
  EXPECT_EQ(p->psym_defaults[2].typeCode(), shade);
  EXPECT_EQ(p->psym_defaults[2].payloadLong(), 7);
  // The parameter itself is of type any, yet its default keeps the enumeration's type.
  EXPECT_EQ(p->psym_defaults[3].typeCode(), shade);
  EXPECT_EQ(p->psym_defaults[3].payloadLong(), -2);
  // Compares the pointer, not the text: the default has to be the core's shared empty string.
  EXPECT_EQ(p->psym_defaults[4].payloadPointer(), gQel_NullString);
  EXPECT_EQ(p->psym_defaults[5].typeCode(), kQelTypeLong);
  // This value does not fit in 16 bits, so it would come back changed if the default were narrowed
  // on the way.
  EXPECT_EQ(p->psym_defaults[5].payloadLong(), -70000);
  // A NIL of the class, not an untyped NIL.
  EXPECT_EQ(p->psym_defaults[6].typeCode(), static_cast<short>(cls->dsym_type));
  EXPECT_EQ(p->psym_defaults[6].payloadPointer(), nullptr);

  auto *g = static_cast<cQelGlobalSym *>(Qel_GlobalSymLookup("trGlobal"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->gsym_readonly, 1);
  EXPECT_EQ(g->gsym_procvisible, 1);
  // For a global the external name is the C++ expression that reaches it, not a plain identifier.
  EXPECT_STREQ(g->sym_extname, "gQel->TraceNone");

  // With no symbol registered earlier in the same table, the annotation has nothing to attach to.
  const cQelTypeReg noSymbol[] = {externalName("nothing"), end()};
  EXPECT_EQ(raised([&] { Qel_TypeReg(noSymbol); }), "No symbol for external name");
  // The same entry was accepted above only because a class was open at that point.
  const cQelTypeReg noClass[] = {staticMethod(kLong, "trNoClass", fn()), end()};
  EXPECT_EQ(raised([&] { Qel_TypeReg(noClass); }), "No class for static method trNoClass");
}

TEST(TypeReg, GuardedEntriesCheckTheReceiverAndDispatchVirtually) {
  using Entry = int32_t (*)(TrGuarded *, int32_t);
  // The templates yield an untyped address, so it is cast to a function taking the receiver first
  // and then the argument.
  auto guardedTwice =
      reinterpret_cast<Entry>(const_cast<void *>(dvreg::guarded<&TrGuarded::twice, trRefuseUnusable>()));
  auto plainTwice = reinterpret_cast<Entry>(const_cast<void *>(dvreg::dispatched<&TrGuarded::twice>()));
  TrGuarded object;
  gChecked = 0;
  // Cleared first, so the value of 1 seen after the call must have been set by the guarded entry.
  gQel->VirtualDispatch = 0;
  EXPECT_EQ(guardedTwice(&object, 4), 8);
  EXPECT_EQ(gQel->VirtualDispatch, 1);
  EXPECT_EQ(gChecked, 1);
  EXPECT_EQ(plainTwice(&object, 5), 10);
  // Still 1 after the second call: the entry made without a guard does not run the check.
  EXPECT_EQ(gChecked, 1);
  object.usable = false;
  EXPECT_EQ(raised([&] { guardedTwice(&object, 1); }), "Unusable receiver");
}

TEST(MakeID, ReferencesPlaceholdersAndRepeats) {
  cQelStructSym *window = static_cast<cQelStructSym *>(gQel_ObjectSymbols[114]);
  int16_t size = window->ssym_fieldbytes;
  // A size of 0 makes this a reference to a class that exists: it returns the same symbol and
  // ignores the new description.
  EXPECT_EQ(Qel_MakeID("Window", 114, 30, 0, "changed", 11, "cw"), window);
  EXPECT_EQ(window->ssym_fieldbytes, size);
  EXPECT_STRNE(window->sym_doccomment, "changed");

  // With a nonzero size the same call counts as a second definition and is refused.
  EXPECT_EQ(raised([] { Qel_MakeID("Window", 114, 30, 100, "", 11, "cw"); }),
            "Attempt to register class cwWindow a second time");
  int16_t id = Qel_FindOrAddObjectType("cMkLater", 1);
  // A new name takes the next free id and moves the counter on by one; asking again for the same
  // name returns the same id.
  EXPECT_EQ(id, gQel_NextObjID - 1);
  EXPECT_EQ(Qel_FindOrAddObjectType("cMkLater", 1), id);
  // The refusal leaves the placeholder usable, as the next call registers the class under the same
  // id.
  EXPECT_EQ(raised([&] { Qel_MakeID("MkLater", id, 1250, 40, "", 4, "c"); }),
            "Attempt to register class with unknown or invalid superclasss");
  cQelStructSym *cls = Qel_MakeID("MkLater", id, 114, 400, "Declared later", 4, "c");
  EXPECT_EQ(gQel_ObjectSymbols[id], cls);
  // Superclass id 114 has been resolved to the window's symbol.
  EXPECT_EQ(cls->ssym_super, window);
  EXPECT_EQ(Qel_StructSymLookup("cMkLater"), cls);
  // The placeholder's cClassType enumerator went with it: one is left.
  int named = 0;
  for (cQelSym *e = gQel_TypeEnum->esym_values; e; e = e->sym_next)
    named += std::strcmp(e->sym_name, "cMkLaterType") == 0;
  EXPECT_EQ(named, 1);
  EXPECT_EQ(raised([&] { Qel_MakeID("MkLater", id, 30, 40, "", 4, "c"); }),
            "Attempt to register class cMkLater a second time");
}

TEST(MakeID, NamesAreCutTo255Bytes) {
  struct Case {
    const char *prefix;
    std::string name;
    std::string made;
  };
  // The limit covers prefix and name together. In the first case 1 + 300 bytes are cut to 255,
  // which leaves 254 of the name. A null prefix adds nothing, and a name of exactly 255 bytes is
  // kept whole.
  const Case cases[] = {
      {"c", std::string(300, 'L'), "c" + std::string(254, 'L')},
      {nullptr, "cMkPlain", "cMkPlain"},
      {"", std::string(255, 'M'), std::string(255, 'M')},
  };
  for (const Case &c : cases) {
    // The case's index, found by subtracting pointers, makes each placeholder name distinct:
    // cMkCut0, cMkCut1 and cMkCut2. This works only while c is a reference into the array.
    int16_t id = Qel_FindOrAddObjectType(("cMkCut" + std::to_string(&c - cases)).c_str(), 1);
    EXPECT_EQ(Qel_MakeID(c.name.c_str(), id, 30, 40, "", 4, c.prefix)->sym_name, c.made);
  }
}

TEST(MakeID, FieldsMustEndInsideTheInstance) {
  cQelStructSym *cls = freshClass("cTrSmall", 24);
  // A long takes 4 bytes, so at offset 20 it ends exactly at the instance size of 24, which is
  // allowed.
  Qel_AddCppField(cls, "myLast", kQelTypeLong, 20, 0);
  // One byte further and the field would end at 25.
  EXPECT_NE(raised([&] { Qel_AddCppField(cls, "myOver", kQelTypeLong, 21, 0); }).find("langcpp"),
            std::string::npos);
  // The protected variant applies the same bound: a double of 8 bytes at offset 20 would end at
  // 28.
  EXPECT_NE(raised([&] { Qel_AddCppProtectedField(cls, "myOver2", kQelTypeDouble, 20); }).find("langcpp"),
            std::string::npos);
}

TEST(EnumTypeReg, EnumerationsAndEnumerators) {
  const cQelEnumTypeReg table[] = {
      {1, 6, "trColour", "Colours", 0},
      {2, 0, "trRed", nullptr, 1},
      {2, 0, "trBlue", nullptr, -4},
      {0, 0, nullptr, nullptr, 0},
  };
  // Read before registering, since this is the id that the new enumeration will be given.
  int16_t next = gQel_NextEnumID;
  Qel_EnumTypeReg(table);
  // Has to hold before the symbol under this id is cast to an enumeration below.
  ASSERT_TRUE(Qel_IsEnumType(next));
  auto *e = static_cast<cQelEnumSym *>(gQel_ObjectSymbols[next]);
  EXPECT_STREQ(e->sym_name, "trColour");
  EXPECT_EQ(e->sym_docgroup, 6);
  ASSERT_NE(e->esym_values, nullptr);
  EXPECT_STREQ(e->esym_values->sym_name, "trRed");
  // The second enumerator follows the first in the list, and its negative value keeps its sign.
  EXPECT_EQ(static_cast<cQelEnumeratorSym *>(e->esym_values->sym_next)->ensym_value, -4);
  EXPECT_NE(Qel_EnumeratorSymLookup("trBlue"), nullptr);
  // Kind 5 is not one the table reader accepts, so it raises instead of skipping the row.
  const cQelEnumTypeReg bad[] = {{5, 0, "x", nullptr, 0}, {0, 0, nullptr, nullptr, 0}};
  EXPECT_NE(raised([&] { Qel_EnumTypeReg(bad); }).find("langcpp"), std::string::npos);
}

TEST(EnumTypeReg, MoreEnumeratorsOfARegisteredEnumeration) {
  using namespace dvreg;
  const cQelEnumTypeReg first[] = {enumeration("trSize"), enumerator("trSmall", 1), enumEnd()};
  Qel_EnumTypeReg(first);
  const int16_t id = Qel_EnumSymToID("trSize", 0);
  // Saved after trSize is registered, so any later change would mean that moreOf had made an
  // enumeration of its own.
  const int16_t next = gQel_NextEnumID;
  const cQelEnumTypeReg more[] = {moreOf("trSize"), enumerator("trLarge", 9), enumEnd()};
  ASSERT_EQ(raised([&] { Qel_EnumTypeReg(more); }), "");
  EXPECT_EQ(gQel_NextEnumID, next) << "no new enumeration";
  auto *large = static_cast<cQelEnumeratorSym *>(Qel_EnumeratorSymLookup("trLarge"));
  ASSERT_NE(large, nullptr);
  // The new enumerator belongs to the enumeration registered earlier, found through its id.
  EXPECT_EQ(large->ensym_owner, gQel_ObjectSymbols[id]);
  EXPECT_EQ(large->ensym_value, 9);
  const cQelEnumTypeReg unknown[] = {moreOf("trNoSuchEnum"), enumerator("trLost", 1), enumEnd()};
  EXPECT_EQ(raised([&] { Qel_EnumTypeReg(unknown); }), "Typename lookup failed for enumeration trNoSuchEnum");
  // The failed lookup ends the whole table, so the enumerator after it is not registered either.
  EXPECT_EQ(Qel_EnumeratorSymLookup("trLost"), nullptr);
  // A class is not an enumeration.
  const cQelEnumTypeReg notEnum[] = {moreOf("cObject"), enumerator("trStray", 1), enumEnd()};
  EXPECT_EQ(raised([&] { Qel_EnumTypeReg(notEnum); }), "Typename lookup failed for enumeration cObject");
}

// The fold of names into the signature, and what registration adds while
// the built-ins register.
TEST(Signature, FoldsNamesInGroupsOfFour) {
  // The running signature belongs to the whole process, so it is put back at the end of the test.
  int32_t saved = gQel_Signature;
  // The first character goes to the lowest byte, so "abcd" gives 0x64636261. A fifth character
  // returns to the lowest byte and is XORed in, so "abcde" gives 0x64636204. Two equal groups
  // cancel to 0. The byte 0xE9 must be taken as unsigned, or its sign would fill the upper bytes.
  struct Case {
    const char *name;
    uint32_t folded;
  } cases[] = {{"", 0},         {"a", 0x61},   {"abcd", 0x64636261}, {"abcde", 0x64636261 ^ 0x65},
               {"abcdabcd", 0}, {"\xE9", 0xE9}};
  for (const Case &c : cases) {
    gQel_Signature = 0;
    Qel_AddStringToSignature(c.name);
    EXPECT_EQ(static_cast<uint32_t>(gQel_Signature), c.folded) << c.name;
  }
  // Every length, against the fold byte by byte: byte k of the name goes to
  // byte k % 4 of its group.
  const std::string text = "cGridCellFormat\xE9\x80xyz_0123456789abcdefghijklmnop";
  // Includes length 0 and the full text, so names ending at each position within a group of four
  // are covered.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    std::string name = text.substr(0, length);
    // Slow reference result: byte 5 of a name, for example, is shifted left by 8 bits because 5 %
    // 4 is 1. The cast to unsigned char keeps bytes above 0x7F from being sign-extended.
    uint32_t expected = 0;
    for (std::size_t k = 0; k < length; ++k)
      expected ^= static_cast<uint32_t>(static_cast<unsigned char>(name[k])) << (8 * (k % 4));
    gQel_Signature = 0;
    Qel_AddStringToSignature(name.c_str());
    EXPECT_EQ(static_cast<uint32_t>(gQel_Signature), expected) << length;
  }
  // Registration folds only while the built-ins register.
  gQel_Signature = 0;
  Qel_AddCppFunction("trQuiet", kQelTypeLong, nullptr);
  EXPECT_EQ(gQel_Signature, 0);
  // Switched on around a single registration and off again at once, so that nothing else is folded
  // in.
  gQel_CreatingSignature = 1;
  Qel_AddCppGlobal("abcd", kQelTypeShort, nullptr, 0);
  gQel_CreatingSignature = 0;
  // The global contributes both its name and its type code, joined by XOR.
  EXPECT_EQ(static_cast<uint32_t>(gQel_Signature), 0x64636261u ^ kQelTypeShort);
  gQel_Signature = saved;
  EXPECT_NE(gQel_BaseSignature, 0);
}

// Compiled libraries are built against the value the built-in registration
// folds to: any change to a built-in name, type, size, offset or
// enumerator shows here first.
TEST(Signature, TheBuiltInRegistrationFoldsToItsPinnedValue) {
  // A deliberate change to the built-ins has to update this constant too, and libraries built with
  // the former signature then no longer match.
  EXPECT_EQ(static_cast<uint32_t>(gQel_BaseSignature), 0xEBBB42A3u);
}

// The workspace builtins take cBoolean switches (loading initialises by
// default) and the loader and saver answer cBoolean.
TEST(Signature, WorkspaceBuiltinsTakeBooleans) {
  const uint16_t boolean = static_cast<uint16_t>(gQel_BooleanID);
  struct Case {
    const char *name;
    uint16_t result;
    int16_t nparams;
    int32_t defaults[3]; // of the switches after the first parameter, -1 none
  } cases[] = {{"cLoadWorkspace", boolean, 3, {0, 1, -1}},
               {"cSaveWorkspace", boolean, 2, {0, -1, -1}},
               {"cInitWorkspace", kQelTypeVoid, 1, {-1, -1, -1}}};
  // Parameter 1 of the first two is not a switch, so the inner loop starts at 2 and reads
  // defaults[i - 2]. For cLoadWorkspace, parameter 2 defaults to 0 and parameter 3 to 1.
  for (const Case &c : cases) {
    cQelCppProcSym *p = Qel_CppProcSymLookup(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->psym_ptypes[0], c.result) << c.name;
    ASSERT_EQ(p->psym_nparams, c.nparams) << c.name;
    for (int16_t i = 2; i <= c.nparams; ++i) {
      EXPECT_EQ(p->psym_ptypes[i], boolean) << c.name << " " << i;
      EXPECT_EQ(static_cast<int32_t>(p->psym_defaults[i].payload()), c.defaults[i - 2]) << c.name << " " << i;
    }
  }
  // With a single parameter this builtin never enters the loop above, so its switch is checked
  // separately.
  cQelCppProcSym *init = Qel_CppProcSymLookup("cInitWorkspace");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->psym_ptypes[1], boolean);
  EXPECT_EQ(static_cast<int32_t>(init->psym_defaults[1].payload()), 0);
}

// cFindCmd is one of the core's builtins, registered in their order (just
// before cdOdbcInterfacePresent), whatever answers it; without a window
// system that can tell, it answers -1.
TEST(Signature, FindCmdIsRegisteredAmongTheSystemBuiltins) {
  cQelCppProcSym *find = Qel_CppProcSymLookup("cFindCmd");
  ASSERT_NE(find, nullptr);
  ASSERT_NE(find->sym_next, nullptr);
  // Pins the place in the list, not just the presence: a builtin registered between the two would
  // fail here.
  EXPECT_STREQ(find->sym_next->sym_name, "cdOdbcInterfacePresent");
  EXPECT_EQ(find->psym_ptypes[0], static_cast<uint16_t>(kQelTypeLong));
  ASSERT_EQ(find->psym_nparams, 3);
  EXPECT_EQ(find->psym_ptypes[1], static_cast<uint16_t>(kQelTypeString));
  // Both switches are booleans that are on by default.
  for (int16_t i = 2; i <= 3; ++i) {
    EXPECT_EQ(find->psym_ptypes[i], static_cast<uint16_t>(gQel_BooleanID)) << i;
    EXPECT_EQ(static_cast<int32_t>(find->psym_defaults[i].payload()), 1) << i;
  }
}

// The graphics classes use the windowing layer's enumerations: each is
// registered once.
TEST(Signature, EachWindowEnumerationIsRegisteredOnce) {
  for (const char *name : {"cwGCAttrs", "cwTextStyle", "cwPenMode", "cwNamedSymbol", "cwWindowCoords"}) {
    int count = 0;
    // Walks the whole list because a lookup by name would return one match and hide a duplicate.
    for (cQelSym *s = *Qel_EnumSymsHead(); s; s = s->sym_next)
      count += std::strcmp(s->sym_name, name) == 0 ? 1 : 0;
    EXPECT_EQ(count, 1) << name;
  }
}

} // namespace
