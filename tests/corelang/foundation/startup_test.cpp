// Start-up: the memory-sizing rule, the version suffix, the global record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/runtime.h"

namespace {

// Checks what start-up computes and leaves behind. Some tests call single helpers, such as the
// memory sizing, the release suffix and the icon probe, with chosen input; others read the globals
// that start-up has already filled. The console and run-time tests go through qelrt and the
// gQel_RunTime table. These globals are shared by the whole process, so a test that changes one
// has to allow for the tests after it, and exits are tried in a child process.
TEST(MemSizing, FollowsTheRule) {
  struct Case {
    uint32_t maximum, initial;
    // The limit is the maximum less 150000, the initial size is capped at that limit, and the
    // threshold is 60 percent of the initial size, rounded down. For 3145728 both sizes become
    // 2995728 and the threshold 1797436. An initial size of 0 takes the whole limit.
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
  // 200000 leaves only 50000 after the deduction of 150000 and fails the first check. 400000
  // leaves 250000, gets past it and fails the second one with 0.1 as the last argument.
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
  } cases[] = {{"1r1", ".1"}, {"1r0x", "x"},   {"1r.0b", "b"}, {"1rbeta", "beta"},
               {"1r", ""},    {"1r12", ".12"}, {"1r05", ".05"}};
  // A number after the "r" gets a dot in front, so "1r12" gives ".12". A lone zero before letters
  // is dropped together with its dot, so "1r0x" gives "x", while "1r05" keeps its zero.
  for (const Case &c : cases) {
    char suffix[16];
    Qel_ReleaseSuffix(c.release, suffix, sizeof suffix);
    EXPECT_STREQ(suffix, c.suffix) << c.release;
  }
  // Three bytes hold two characters and the terminator, so "longer" is cut to "lo".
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
  // The distance is fixed at 13 pointers, so a field added or removed between RootFirst and
  // RootLast changes it.
  EXPECT_EQ(reinterpret_cast<char *>(&gQel->RootLast) - reinterpret_cast<char *>(&gQel->RootFirst),
            static_cast<long>(13 * sizeof(void *)));
  EXPECT_EQ(gQel_NextObjID >= 160, true);
  EXPECT_EQ(gQel_NewDataDepth, -1);
}

TEST(StartUp, FixedStructuresAndHomeDirectory) {
  ASSERT_NE(gQel_LangStack, nullptr);
  // The stack has to lie below 4 GB, so that its address fits in 32 bits.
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

TEST(StartUp, ExtraArgumentGoesSecond) {
  char prog[] = "prog", a[] = "a";
  char *argv[] = {prog, a, nullptr};
  // Starts at 0 to show that the count comes from the call: two arguments go in and three come
  // out, followed by the closing null.
  int32_t argc = 0;
  char **v = Qel_InsertExtraArgument(2, argv, "x", &argc);
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(v[0], "prog");
  EXPECT_STREQ(v[1], "x");
  EXPECT_STREQ(v[2], "a");
  EXPECT_EQ(v[3], nullptr);
}

TEST(StartUp, IconAndSplashBesideALibraryOrWorkspace) {
  char pattern[] = "/tmp/drovan-probe-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::ofstream(dir + "/app.ico") << "i";
  std::ofstream(dir + "/app.bmp") << "b";
  std::ofstream(dir + "/other.ico") << "i";
  // Cleared first, so that the null check below proves that the two unsuitable names set nothing.
  gQel_IconFile = gQel_SplashFile = nullptr;

  Qel_ProbeIconAndSplash((dir + "/app.txt").c_str()); // neither library nor workspace
  Qel_ProbeIconAndSplash("noextension");
  EXPECT_EQ(gQel_IconFile, nullptr);

  Qel_ProbeIconAndSplash((dir + "/app.dll").c_str());
  ASSERT_NE(gQel_IconFile, nullptr);
  EXPECT_EQ(std::string(gQel_IconFile), dir + "/app.ico");
  ASSERT_NE(gQel_SplashFile, nullptr);
  EXPECT_EQ(std::string(gQel_SplashFile), dir + "/app.bmp");

  // A later qualifying argument overrides what it finds.
  Qel_ProbeIconAndSplash((dir + "/other.dvw").c_str());
  EXPECT_EQ(std::string(gQel_IconFile), dir + "/other.ico");
  // There is no other.bmp, so the splash file found earlier stays in force while the icon changes.
  EXPECT_EQ(std::string(gQel_SplashFile), dir + "/app.bmp");
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(StartUpDeathTest, ExitEndsWithTheCodeThroughShutdown) {
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program.
  EXPECT_EXIT(Qel_Exit(3), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(Qel_UserExit(0), testing::ExitedWithCode(0), "");
  // With MemParanoia on, shutdown checks and releases the whole heap.
  EXPECT_EXIT(
      {
        gQel->MemParanoia = 1;
        Qel_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Console, Windows1252BecomesUtf8AndBack) {
  // Euro sign, e-acute, a byte the code page leaves undefined.
  const char inside[] = "\x80 caf\xe9 \x81";
  // Byte 0x81 has no character in the code page and becomes U+FFFD, the three bytes ef bf bd.
  EXPECT_EQ(qelrt::cp1252ToUtf8(inside), "\xe2\x82\xac caf\xc3\xa9 \xef\xbf\xbd");
  EXPECT_EQ(qelrt::utf8ToCp1252("\xe2\x82\xac caf\xc3\xa9"), "\x80 caf\xe9");
  // Three bytes that form one Chinese character give a single question mark, and the invalid byte
  // 0xff gives another.
  EXPECT_EQ(qelrt::utf8ToCp1252("\xe4\xb8\xad \xff"), "? ?");
}

TEST(Console, InterruptIsReportedOnce) {
  qelrt::requestInterrupt();
  // The pending request shows in the return value even when the text is empty, and reporting it
  // clears it, so the next call returns 0.
  EXPECT_NE(qelrt::consolePrintf("%s", ""), 0);
  EXPECT_EQ(qelrt::consolePrintf("%s", ""), 0);
}

// A table installed in the core replaces only the entries it fills; the
// others keep what was in force, and the core's formatting reaches the
// library as finished text.
std::string gSeen;
int recordOutput(const char *text) {
  gSeen += text;
  return 0;
}

TEST(RunTime, InstalledEntriesReplaceOnlyThoseGiven) {
  QelRunTime saved = gQel_RunTime;
  // The braces set the unfilled entries to null, which is how the installation knows to leave
  // those alone.
  QelRunTime table{};
  table.consoleOutput = recordOutput;
  table.dumpOutput = recordOutput;
  Qel_InstallRunTime(table);
  qelrt::consolePrintf("%d-%s|", 7, "x");
  qelrt::dumpPrintf("%s", "dump");
  EXPECT_EQ(gSeen, "7-x|dump");
  EXPECT_EQ(gQel_RunTime.exitPermission, saved.exitPermission);
  EXPECT_EQ(gQel_RunTime.showError, saved.showError);
  // Without this, later console output in the same process would still go to recordOutput.
  gQel_RunTime = saved;
}

} // namespace
