// The profiler's charge of collections.
#include <gtest/gtest.h>

#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"

namespace {

TEST(ProfileCharge, CollectionsAreCountedOnlyWhileTheProfilerIsOn) {
  // The counters are global and may already hold collections from other tests, so the checks
  // compare with a starting value and not with zero.
  int32_t times = gQel_GcTimesInvoked;
  gQel->ProfilerOn = 0;
  Qel_OutermostCollect();
  EXPECT_EQ(gQel_GcTimesInvoked, times);
  gQel->ProfilerOn = 1;
  // Cleared first, so the 1 at the end can only come from the two collections below.
  gQel_HasStats = 0;
  int32_t ticks = gQel_GcTotalTicks;
  Qel_OutermostCollect();
  Qel_OutermostCollect();
  gQel->ProfilerOn = 0;
  EXPECT_EQ(gQel_GcTimesInvoked, times + 2);
  // Not strictly greater, since two short collections may take less than one tick.
  EXPECT_GE(gQel_GcTotalTicks, ticks);
  EXPECT_EQ(gQel_HasStats, 1);
}

} // namespace

// ---- Watch points ----

#include "corelang/error.h"
#include "corelang/profile.h"

namespace {

class WatchPoints : public ::testing::Test {
protected:
  void SetUp() override { gQel_BreakPointsEnabled = 1; }
  void TearDown() override {
    // Keys of 0 match all watch points of the given frame. Each pass removes at least the head of
    // the list, so the loop ends with the list empty.
    while (gQel_WatchpointList)
      Qel_DeleteWatchPoint(gQel_WatchpointList->scope, 0, 0, 0);
    gQel_BreakPointsEnabled = savedEnabled;
  }
  // Initialised when the fixture is constructed, which happens before SetUp, so it holds the value
  // from before the test switched breakpoints on.
  int16_t savedEnabled = gQel_BreakPointsEnabled;
  char frames[3] = {0, 0, 0}; // scopes are frame addresses, newer ones higher
};

TEST_F(WatchPoints, AChangeIsSeenOnceAndItsFlagStaysUntilCleared) {
  double value = 1.0;
  Qel_AddWatchPoint(&frames[0], 5, 0, &value, 8);
  EXPECT_EQ(Qel_CheckWatchPoints(), 0);
  value = 2.0;
  EXPECT_EQ(Qel_CheckWatchPoints(), 1);
  EXPECT_EQ(Qel_CheckWatchPoints(), 0); // the new bytes are the saved ones now
  // The change flag is separate from the saved bytes: the second check found nothing new, yet the
  // flag still answers 1.
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 5, 0), 1);
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 0, 0), 1);
  Qel_ClearWatchPointChanges();
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 5, 0), 0);
  // With keys of 0 the question is whether the frame has a changed watch point, and -1 means none.
  // With exact keys, 0 means present but unchanged and -1 means no such watch point.
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 0, 0), -1);
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 6, 0), -1);
}

// A check made while breakpoints are off must not take over the new bytes. If it did, the step
// from 7 to 8 would be lost and the later check would return 0.
TEST_F(WatchPoints, DisabledBreakpointsHoldAChangeBackUntilEnabled) {
  int32_t value = 7;
  Qel_AddWatchPoint(&frames[0], 1, 0, &value, 4);
  value = 8;
  gQel_BreakPointsEnabled = 0;
  EXPECT_EQ(Qel_CheckWatchPoints(), 0);
  gQel_BreakPointsEnabled = 1;
  EXPECT_EQ(Qel_CheckWatchPoints(), 1);
}

TEST_F(WatchPoints, DeletingByKeysAndDeeperFrames) {
  int32_t a = 0, b = 0, c = 0, d = 0;
  Qel_AddWatchPoint(&frames[0], 1, 1, &a, 4);
  Qel_AddWatchPoint(&frames[0], 1, 2, &b, 4);
  Qel_AddWatchPoint(&frames[1], 2, 0, &c, 4);
  Qel_AddWatchPoint(&frames[2], 3, 0, &d, 4);
  Qel_DeleteWatchPoint(&frames[0], 1, 2, 0); // one of the frame's two
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 1, 2), -1);
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 1, 1), 0);
  // The last argument extends the deletion to frames at higher addresses: frames[2] goes along
  // with frames[1], while frames[0] keeps its remaining watch point.
  Qel_DeleteWatchPoint(&frames[1], 0, 0, 1); // that frame and the newer one
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[1], 2, 0), -1);
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[2], 3, 0), -1);
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 1, 1), 0);
}

// 0 and 9 lie just outside the range. The empty list afterwards shows that the refusal comes
// before anything is linked in.
TEST_F(WatchPoints, ALengthOutsideOneToEightIsRefused) {
  char bytes[16] = {};
  for (int16_t length : {0, 9})
    EXPECT_NE(Qel_Protect([&] { Qel_AddWatchPoint(&frames[0], 1, 0, bytes, length); }), nullptr);
  EXPECT_EQ(gQel_WatchpointList, nullptr);
}

} // namespace

#include "corelang/exception.h"
#include "corelang/langexec.h"
#include "corelang/runtime.h"

namespace {

int gStops = 0;
void countStop() { ++gStops; }

// Runs text through cCompileString with the debugger on or off, counting
// the debugger's stops.
int stopsWhileRunning(const char *source, int16_t debugger) {
  // Qel_CompileString takes a writable buffer, so the literal is copied first.
  std::string text = source;
  auto savedStep = gQel_RunTime.debugStep;
  int16_t savedUse = gQel_UseDebugger;
  gQel_RunTime.debugStep = countStop;
  gQel_UseDebugger = debugger;
  gStops = 0;
  cQelException *e = Qel_CompileString(text.data());
  // Both settings are put back before the expectation and whatever the outcome, since the compile
  // error is returned and not thrown past this point.
  gQel_UseDebugger = savedUse;
  gQel_RunTime.debugStep = savedStep;
  EXPECT_EQ(e, nullptr) << (e && e->GetText() ? e->GetText() : "");
  return gStops;
}

// The watched field is one that language code can change, through cProfile. The first run only
// defines wpToggle; the next two call it with the debugger off and then on.
TEST_F(WatchPoints, TheInterpreterStopsAfterAWatchedChange) {
  Qel_AddWatchPoint(&frames[0], 1, 0, &gQel->ProfilerOn, sizeof gQel->ProfilerOn);
  stopsWhileRunning("void wpToggle() { cProfile(TRUE); cProfile(FALSE); }\n", 0);
  const char *source = "wpToggle();\n";
  EXPECT_EQ(stopsWhileRunning(source, 0), 0) << "only with the debugger on";
  // Without the debugger the interpreter makes no watch check at all, so the change leaves no flag
  // either.
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 1, 0), 0);
  // A lower bound, because the procedure changes the field twice and the number of stops depends
  // on how the interpreter steps.
  EXPECT_GE(stopsWhileRunning(source, 1), 1);
  EXPECT_EQ(Qel_CheckOneWatchPoint(&frames[0], 1, 0), 1);
}

} // namespace
