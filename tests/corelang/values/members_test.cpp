// The language members of cObject and cArray, as start-up registers them.
#include <gtest/gtest.h>

#include <cstring>

#include "corelang/array.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "valuetest.h"

namespace {

// A failed EXPECT in a helper is recorded but does not stop the caller, so the tests assert on the
// result again before they use the pointer.
cQelStructSym *classSym(short id) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  EXPECT_NE(cls, nullptr);
  return cls;
}

TEST(Members, ObjectFieldsAndMethodsAreRegistered) {
  cQelStructSym *cls = classSym(kQelTypeObject);
  ASSERT_NE(cls, nullptr);
  cQelObject probe;
  cQelFieldSym *typeField = Qel_FieldSymLookup(cls, "myTypeID");
  ASSERT_NE(typeField, nullptr);
  // The registered offset is compared with one measured on a live object, so a change in the C++
  // layout that misses the registration shows up here.
  EXPECT_EQ(typeField->fsym_offset,
            reinterpret_cast<char *>(&probe.mTypeID) - reinterpret_cast<char *>(&probe));
  EXPECT_EQ(typeField->sym_datatype, kQelTypeShort);
  ASSERT_NE(Qel_FieldSymLookup(cls, "myObjectFlags"), nullptr);
  for (const char *name : {"asString", "callMethod", "objectFlags"})
    EXPECT_NE(Qel_MethodLookup(cls, name), nullptr) << name;
  cQelProcSym *call = Qel_MethodLookup(cls, "callMethod");
  EXPECT_EQ(call->sym_datatype, kQelTypeAny);
  EXPECT_TRUE(call->psym_flags & kQelProcVarArgs);
}

TEST(Members, ArrayMembersCarryTheirDefaults) {
  cQelStructSym *cls = classSym(kQelTypeArray);
  ASSERT_NE(cls, nullptr);
  cQelArray *probe = Qel_Array(kQelTypeLong, 1);
  cQelFieldSym *next2 = Qel_FieldSymLookup(cls, "myNext2");
  ASSERT_NE(next2, nullptr);
  // The language counts these fields from 1 and C++ from 0, so myNext2 is mNext[1].
  EXPECT_EQ(next2->fsym_offset, reinterpret_cast<char *>(&probe->mNext[1]) - reinterpret_cast<char *>(probe));
  const char *names[] = {"adjustSize", "contract",      "dimensionality", "dimensions",
                         "copy",       "copyFromArray", "copyFromString", "copyToString",
                         "expand",     "expandFlags",   "expandFlagsSet", "isEmpty",
                         "nElements",  "overExpand",    "overExpandSet",  "sort",
                         "top",        "top1",          "top2",           "top3"};
  for (const char *name : names)
    EXPECT_NE(Qel_MethodLookup(cls, name), nullptr) << name;
  cQelProcSym *contract = Qel_MethodLookup(cls, "contract");
  ASSERT_NE(contract, nullptr);
  EXPECT_EQ(contract->psym_ndefaults, 2);
  // Defaults are indexed by parameter position, so the last parameter's default sits at
  // psym_nparams - 1, not at psym_ndefaults - 1.
  EXPECT_EQ(contract->psym_defaults[contract->psym_nparams - 1].bits(), Any(-1).bits());
  cQelProcSym *sort = Qel_MethodLookup(cls, "sort");
  EXPECT_EQ(sort->psym_ndefaults, 3);
}

TEST(Members, MethodsRunThroughTheNativeCall) {
  cQelStructSym *cls = classSym(kQelTypeArray);
  ASSERT_NE(cls, nullptr);
  cQelArray *text = Qel_Array(kQelTypeChar, 3);
  std::memcpy(text->mBody, "abc", 3);
  // The receiver travels as the first argument, which makes the count 3 for a method called with
  // two. Start 1 and length -1 take the text from the second character to its end, "bc".
  Any args[] = {Any(kQelCharArray1, text), Any(1), Any(-1)};
  Any result;
  std::string failure = raised([&] { result = Qel_MethodLookup(cls, "copyToString")->executeCall(3, args); });
  // Where native calls cannot be made the test is skipped; any other error text fails on the
  // assertion below.
  if (failure.find("native calls are not available") != std::string::npos)
    GTEST_SKIP() << failure;
  ASSERT_EQ(failure, "<none>");
  ASSERT_EQ(result.typeCode(), kQelTypeString);
  EXPECT_STREQ(static_cast<char *>(result.payloadPointer()), "bc");
  Any top[] = {Any(kQelCharArray1, text), Any(static_cast<short>(1))};
  // top gives the highest index, not the count: three elements give 2.
  EXPECT_EQ(Qel_AnyToLong(Qel_MethodLookup(cls, "top")->executeCall(2, top).getAny()), 2);
}

} // namespace
