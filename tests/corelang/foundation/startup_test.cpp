// Start-up: the memory-sizing rule, the version suffix, the global record.
#include <gtest/gtest.h>

#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"

namespace {

TEST(MemSizing, FollowsTheRule) {
  struct Case {
    uint32_t maximum, initial;
    uint32_t limit, expInitial, threshold;
  } cases[] = {
      {536870912u, 4194304u, 536720912u, 4194304u, 2516582u},
      {3145728u, 3145728u, 3145728u - 150000u, 3145728u - 150000u,
       static_cast<uint32_t>((3145728u - 150000u) * 0.6)},
      {2147483648u, 4194304u, 2147333648u, 4194304u, 2516582u},
      {4000000u, 0, 3850000u, 3850000u, 2310000u},
  };
  for (const Case &c : cases) {
    QelMemSizes s = Qel_ComputeMemSizes(c.maximum, c.initial, 0);
    EXPECT_EQ(s.limit, c.limit) << c.maximum;
    EXPECT_EQ(s.initial, c.expInitial) << c.maximum;
    EXPECT_EQ(s.threshold, c.threshold) << c.maximum;
  }
}

TEST(MemSizing, TooSmallLimitsAreAssertions) {
  cQelException *e = Qel_Protect([] { Qel_ComputeMemSizes(200000u, 200000u, 0); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert failed in langmain line 81");
  e = Qel_Protect([] { Qel_ComputeMemSizes(400000u, 400000u, 0.1); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert failed in langmain line 82");
}

TEST(Banner, ReleaseSuffix) {
  struct Case {
    const char *release, *suffix;
  } cases[] = {{"1r1", ".1"}, {"1r0x", "x"}, {"1r.0b", "b"}, {"1rbeta", "beta"},
               {"1r", ""},    {"1r12", ".12"}, {"1r05", ".05"}};
  for (const Case &c : cases) {
    char suffix[16];
    Qel_ReleaseSuffix(c.release, suffix, sizeof suffix);
    EXPECT_STREQ(suffix, c.suffix) << c.release;
  }
  char tiny[3];
  Qel_ReleaseSuffix("1rlonger", tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "lo");
}

TEST(GlobalRecord, StartsWithItsInitialValues) {
  ASSERT_EQ(qelGlobals::getBase(), gQel);
  EXPECT_EQ(gQel->ProductVersionNumber, 201);
  EXPECT_EQ(gQel->VirtualDispatch, 1);
  EXPECT_EQ(gQel->DestroyUserWindows, 1);
  EXPECT_EQ(gQel->UseOracle8OCI, 1);
  EXPECT_EQ(gQel->WindowsEnabled, 0) << "tests run without windows";
  // Start-up set the memory switches from memoryChecks 0.
  EXPECT_EQ(gQel->MemParanoia, 0);
  EXPECT_EQ(gQel->MemCollectPreCheck, 0);
  EXPECT_NE(gQel->UserArguments, nullptr) << "an empty string array, never NIL";
  EXPECT_EQ(reinterpret_cast<char *>(&gQel->RootLast) - reinterpret_cast<char *>(&gQel->RootFirst),
            static_cast<long>(13 * sizeof(void *)));
  EXPECT_EQ(gQel_NextObjID >= 160, true);
  EXPECT_EQ(gQel_NewDataDepth, -1);
}

TEST(StartUp, FixedStructuresAndHomeDirectory) {
  ASSERT_NE(gQel_LangStack, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(gQel_LangStack), 0x100000000ull);
  EXPECT_EQ(gQel_FP, gQel_LangStack + 8);
  ASSERT_NE(gQel_NullString, nullptr);
  EXPECT_STREQ(gQel_NullString, "");
  ASSERT_NE(gQel_QELHome, nullptr);
  std::string home = gQel_QELHome;
  EXPECT_EQ(home.substr(home.size() - 6), "/HOME/");
  EXPECT_EQ(home[0], '/');
  ASSERT_NE(gQel_InitialWorkingDir, nullptr);
  EXPECT_EQ(gQel_InitializationComplete, 1);
}

} // namespace
