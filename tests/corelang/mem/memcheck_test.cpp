// Heap checks, statistics reports and the shutdown check.
#include "memtest.h"

#include "corelang/expglob.h"

#include <cstring>
#include <string>

using namespace memtest;
using qelmem::gHeap;

namespace {

uintptr_t gRoot[2];

// Static roots start empty in every test: the heap of a test reuses the
// addresses of the one before.
void registerRoots() {
  std::memset(gRoot, 0, sizeof gRoot);
  Qel_MemRegisterRoot(gRoot, sizeof gRoot);
}

TEST_F(MemTest, HeapCheckFindsAClobberedFreeBlock) {
  auto *area = gHeap.rings[0].table[0].area;
  Qel_MemCsSelfCheck();
  EXPECT_DEATH(
      {
        reinterpret_cast<uint32_t *>(area->firstFree)[3] = 7;
        Qel_MemCsSelfCheck();
      },
      "Memory assert failed in memcheck line");
}

TEST_F(MemTest, CollectionMessagesAndReportGoToTheConsole) {
  gQel->MemCollectMessages = 1;
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(30));
  testing::internal::CaptureStdout();
  Qel_OutermostCollect();
  std::string out = testing::internal::GetCapturedStdout();
  gQel->MemCollectMessages = 0;
  for (const char *line :
       {"\nGarbage collect from user call...\n", "Marking...\n", "Sweeping...\n",
        "Adding 1 areas to ring 0\n", "Memory System Statistics ---",
        "1 total GC's (1 user, 0 Area, 0 Solo, 0 Fail).\n",
        "Paranoia = 1, PreCheck = 1, PostCheck = 1, CollectMsgs = 1, SoloAllocMsgs = 0\n",
        "\nRing  Size    Areas   Allocs (Atomic)    Frees      Net  GCs   Used\n",
        "\nMemory System Census:\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
}

TEST_F(MemTest, StatisticsCountAndZero) {
  for (int i = 0; i < 10; ++i)
    Qel_MemStringAlloc(20);
  Qel_MemObjectAlloc(5000, 0, 0);
  cleanCollect();
  qelmem::foldStats();
  const qelmem::Stats &s = *gHeap.stats;
  EXPECT_GE(s.totals[qelmem::kAreaAllocs], 10);
  EXPECT_GE(s.totals[qelmem::kAreaAtomicAllocs], 10);
  EXPECT_EQ(s.totals[qelmem::kSoloAllocs], 1);
  EXPECT_EQ(Qel_MemCsNumCollect(), 1);
  Qel_MemCsZeroStats();
  EXPECT_EQ(Qel_MemCsNumCollect(), 0);
  EXPECT_EQ(gHeap.stats->totals[qelmem::kAreaAllocs], 0);
  EXPECT_EQ(gHeap.stats->ring[0].areas + gHeap.stats->ring[1].areas, gHeap.areaCount);
  // The limits keep measuring live bytes after zeroing.
  EXPECT_GE(gHeap.liveBytes, 0);
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, ShutdownCheckFreesEverythingAndLeavesNoRawMemory) {
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(40000, 0, 0));
  gRoot[1] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(100, 1, 0));
  Qel_MemCsShutdown(); // the check where the exit sequence runs it
  EXPECT_TRUE(Qel_MemCsIsInitialized());
  EXPECT_TRUE(Qel_IsMemoryBlock(reinterpret_cast<void *>(gRoot[0])));
  Qel_MemCsRelease(); // last
  EXPECT_FALSE(Qel_MemCsIsInitialized());
  EXPECT_EQ(gHeap.rawCount, 0);
  EXPECT_EQ(gHeap.rawBytes, 0u);
  freshHeap(kSmallHeap);
}

TEST_F(MemTest, WithoutParanoiaShutdownKeepsTheHeap) {
  gQel->MemParanoia = 0;
  Qel_MemCsShutdown();
  Qel_MemCsRelease();
  EXPECT_TRUE(Qel_MemCsIsInitialized());
  gQel->MemParanoia = 1;
}

TEST_F(MemTest, MemoryLogRejectsOverlongMessages) {
  std::string longText(3000, 'x');
  EXPECT_DEATH(Qel_MemLog("%s", longText.c_str()), "Memory assert failed in memlog");
}

} // namespace
