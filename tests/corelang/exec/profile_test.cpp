// The profiler's charge of collections.
#include <gtest/gtest.h>

#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"

namespace {

TEST(ProfileCharge, CollectionsAreCountedOnlyWhileTheProfilerIsOn) {
  int32_t times = gQel_GcTimesInvoked;
  gQel->ProfilerOn = 0;
  Qel_OutermostCollect();
  EXPECT_EQ(gQel_GcTimesInvoked, times);
  gQel->ProfilerOn = 1;
  gQel_HasStats = 0;
  int32_t ticks = gQel_GcTotalTicks;
  Qel_OutermostCollect();
  Qel_OutermostCollect();
  gQel->ProfilerOn = 0;
  EXPECT_EQ(gQel_GcTimesInvoked, times + 2);
  EXPECT_GE(gQel_GcTotalTicks, ticks);
  EXPECT_EQ(gQel_HasStats, 1);
}

} // namespace
