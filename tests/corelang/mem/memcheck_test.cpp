// Heap checks, statistics reports and the shutdown check.
#include "memtest.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/object.h"

#include <cstring>
#include <string>

using namespace memtest;
using qelmem::gHeap;

namespace {

// Exercises the heap's self checks, its statistics and its shutdown on the global gHeap that the
// fixture provides. A typical test allocates a few blocks, runs a collection or damages the heap,
// then looks at a death message, captured stdout or the counters. What must live through a
// collection is stored in gRoot after registerRoots; blocks left out of it may be freed. Settings
// a test changes are global, so it puts them back itself, and the test that releases the heap
// builds another.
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
  // The statement runs in a child process, so the overwritten word is gone afterwards and this
  // process keeps an intact heap.
  EXPECT_DEATH(
      {
        reinterpret_cast<uint32_t *>(area->firstFree)[3] = 7;
        Qel_MemCsSelfCheck();
      },
      "Memory assert failed in memcheck line");
}

// A new Area's free space stays as the raw memory came (zero, no resident
// pages); its first sweep gives every free payload the free pattern, also
// where a freed block joins the untouched rest.
TEST_F(MemTest, FreshAreaReadsZeroUntilItsFirstSweep) {
  registerRoots();
  auto *area = gHeap.rings[0].table[0].area;
  ASSERT_TRUE(area->fresh);
  EXPECT_EQ(reinterpret_cast<uint32_t *>(area->firstFree)[10], 0u);
  EXPECT_EQ(qelmem::headerOf(area->regionEnd)->flags, 0);
  // A request of 24 bytes takes a 32-byte block, so the twenty take 640 bytes and stay inside the
  // first Area. Nothing keeps them, so the collection frees them all and the Area becomes one free
  // block again, starting at regionStart.
  for (int i = 0; i < 20; ++i)
    hiddenAlloc(24, 0);
  ASSERT_EQ(gHeap.rings[0].table[0].area, area);
  Qel_MemCsSelfCheck();
  cleanCollect(); // the post-check runs the heap check too
  EXPECT_FALSE(area->fresh);
  EXPECT_EQ(area->firstFree, area->regionStart);
  const auto *words = reinterpret_cast<const uint32_t *>(area->regionStart);
  // The last four bytes of the region are left out of the pattern check. ASSERT stops at the first
  // wrong word instead of reporting thousands.
  for (unsigned i = 0; i < (qelmem::kRegionSize - 4) / 4; ++i)
    ASSERT_EQ(words[i], qelmem::kFreeFill) << "word " << i;
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, CollectionMessagesAndReportGoToTheConsole) {
  gQel->MemCollectMessages = 1;
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(30));
  // Capture starts after the allocation, so the text holds what the collection prints.
  testing::internal::CaptureStdout();
  Qel_OutermostCollect();
  std::string out = testing::internal::GetCapturedStdout();
  gQel->MemCollectMessages = 0;
  for (const char *line : {"\nGarbage collect from user call...\n", "Marking...\n", "Sweeping...\n",
                           "Adding 0 areas to ring 0\n", "Memory System Statistics ---",
                           "1 total GC's (1 user, 0 Area, 0 Solo, 0 Fail).\n",
                           "Paranoia = 1, PreCheck = 1, PostCheck = 1, CollectMsgs = 1, SoloAllocMsgs = 0\n",
                           "\nRing  Size    Areas   Allocs (Atomic)    Frees      Net  GCs   Used\n",
                           "\nMemory System Census:\n"}) {
    // Each text is searched for in the whole output, so their order is not checked.
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
}

TEST_F(MemTest, StatisticsCountAndZero) {
  for (int i = 0; i < 10; ++i)
    Qel_MemStringAlloc(20);
  Qel_MemObjectAlloc(5000, 0, 0);
  cleanCollect();
  // Folding comes first because recent allocations may not have reached the totals yet.
  qelmem::foldStats();
  const qelmem::Stats &s = *gHeap.stats;
  EXPECT_GE(s.totals[qelmem::kAreaAllocs], 10);
  EXPECT_GE(s.totals[qelmem::kAreaAtomicAllocs], 10);
  EXPECT_EQ(s.totals[qelmem::kSoloAllocs], 1);
  EXPECT_EQ(Qel_MemCsNumCollect(), 1);
  Qel_MemCsZeroStats();
  EXPECT_EQ(Qel_MemCsNumCollect(), 0);
  EXPECT_EQ(gHeap.stats->totals[qelmem::kAreaAllocs], 0);
  // Zeroing clears event counts, but the Areas still exist, so the rings must still add up to
  // areaCount.
  EXPECT_EQ(gHeap.stats->ring[0].areas + gHeap.stats->ring[1].areas, gHeap.areaCount);
  // The limits keep measuring live bytes after zeroing.
  EXPECT_GE(gHeap.liveBytes, 0);
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, ShutdownCheckFreesEverythingAndLeavesNoRawMemory) {
  registerRoots();
  // One block of each kind: 40000 bytes makes a Solo, 100 bytes goes to an Area of Ring 1.
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(40000, 0, 0));
  gRoot[1] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(100, 1, 0));
  Qel_MemCsShutdown(); // the check where the exit sequence runs it
  EXPECT_TRUE(Qel_MemCsIsInitialized());
  EXPECT_TRUE(Qel_IsMemoryBlock(reinterpret_cast<void *>(gRoot[0])));
  Qel_MemCsRelease(); // last
  EXPECT_FALSE(Qel_MemCsIsInitialized());
  EXPECT_EQ(gHeap.rawCount, 0);
  EXPECT_EQ(gHeap.rawBytes, 0u);
  // The release ended the heap; whatever runs next needs one again.
  freshHeap(kSmallHeap);
}

TEST_F(MemTest, WithoutParanoiaShutdownKeepsTheHeap) {
  // With the setting off, both calls leave the heap initialized, so no fresh heap is needed here.
  gQel->MemParanoia = 0;
  Qel_MemCsShutdown();
  Qel_MemCsRelease();
  EXPECT_TRUE(Qel_MemCsIsInitialized());
  gQel->MemParanoia = 1;
}

TEST_F(MemTest, MemoryLogRejectsOverlongMessages) {
  std::string longText(3000, 'x');
  // The format is two characters long; only the expanded text is too long.
  EXPECT_DEATH(Qel_MemLog("%s", longText.c_str()), "Memory assert failed in memlog");
}

TEST_F(MemTest, SummaryForScripts) {
  for (int i = 0; i < 5; ++i)
    Qel_MemStringAlloc(20);
  Qel_MemObjectAlloc(5000, 0, 0);
  cQelArray *values = Qel_MemAllocated(nullptr);
  ASSERT_EQ(values->extent(1), 12);
  EXPECT_GE(values->getDouble(4), 5); // Area allocations, not yet folded
  EXPECT_EQ(values->getDouble(6), 1); // Solo allocations
  // Exactly the Solo's request: the five short strings live in Areas and do not count here.
  EXPECT_EQ(values->getDouble(2), 5000);
  EXPECT_EQ(values->getDouble(8) + values->getDouble(9), gHeap.areaCount);

  cQelArray *longs = Qel_Array(kQelTypeLong, 3);
  cQelException *e = Qel_Protect([&] { Qel_MemAllocated(longs); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Argument to cMemAllocated must be a 1 dimension double array");
  // A double array of the wrong length is accepted: the same array comes back, resized from 3 to
  // 12.
  cQelArray *few = Qel_Array(kQelTypeDouble, 3);
  EXPECT_EQ(Qel_MemAllocated(few), few);
  EXPECT_EQ(few->extent(1), 12);
}

TEST_F(MemTest, TypeCensusNeedsMemoryDebug) {
  testing::internal::CaptureStdout();
  Qel_MemTypeInfo(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "You must set the preference MemoryDebug to TRUE and\nrun the garbage collector "
            "before you can get type info\n");

  // The flag must be set and a collection run before the census answers, and both blocks are
  // rooted to survive that collection.
  gQel_MemDebug = 1;
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(new cQelObject());
  gRoot[1] = reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(100));
  cleanCollect();
  cQelArray *counts = Qel_Array(kQelTypeLong, 1);
  cQelArray *bytes = Qel_Array(kQelTypeLong, 1);
  Qel_MemTypeInfo(counts, bytes);
  ASSERT_EQ(counts->extent(1), 1303);
  EXPECT_GE(counts->getLong(18), 1); // the object, by its type
  EXPECT_GE(counts->getLong(0), 1);  // the string has no object mark
  EXPECT_GE(bytes->getLong(0), 100);
  // Two arrays or two nulls are accepted; one array with a null is an error.
  cQelException *e = Qel_Protect([&] { Qel_MemTypeInfo(counts, nullptr); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Arguments to cMemTypeInfo() must be 1 dimensional arrays of longs");

  testing::internal::CaptureStdout();
  Qel_MemTypeInfo(nullptr, nullptr);
  std::string report = testing::internal::GetCapturedStdout();
  gQel_MemDebug = 0;
  EXPECT_NE(report.find("   Type ID     Count     Bytes  Name\n"), std::string::npos);
  EXPECT_NE(report.find("Internal"), std::string::npos);
  EXPECT_NE(report.find("Total objects"), std::string::npos);
}

} // namespace
