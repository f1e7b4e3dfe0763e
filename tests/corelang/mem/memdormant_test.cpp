// Areas that no request has reached yet: their pages stay untouched, while
// counts, reports and checks see them as ordinary empty Areas.
#include "memtest.h"

#include "corelang/array.h"
#include "corelang/expglob.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace memtest;
using qelmem::gHeap;

namespace {

uintptr_t gRoot[2];

// Without paranoia, which makes every new Area go through the Area check at
// once (and so wakes it).
class DormantAreaTest : public MemTest {
protected:
  void SetUp() override {
    MemTest::SetUp();
    Qel_MemCsRelease();
    gQel->MemParanoia = 0;
    gQel->MemCollectPreCheck = 0;
    gQel->MemCollectPostCheck = 0;
    Qel_MemCsInit(kSmallHeap.hard, kSmallHeap.threshold, kSmallHeap.initial);
    Qel_MemCsSetStackBase(gStackBase);
    std::memset(gRoot, 0, sizeof gRoot);
    Qel_MemRegisterRoot(gRoot, sizeof gRoot);
  }
  void TearDown() override {
    gQel->MemCollectPreCheck = 1;
    gQel->MemCollectPostCheck = 1;
    MemTest::TearDown();
  }
};

int dormantCount(int ring) {
  int n = 0;
  for (int32_t i = 0; i < gHeap.rings[ring].count; ++i)
    n += gHeap.rings[ring].table[i].dormant;
  return n;
}

// With transparent huge pages always on, the kernel may back untouched pages
// together with touched ones: residency then says nothing.
bool hugePagesAlways() {
  std::FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (!f)
    return false;
  char line[128] = {};
  bool always = std::fgets(line, sizeof line, f) && std::strstr(line, "[always]");
  std::fclose(f);
  return always;
}

// Resident pages of an Area's raw memory; -1 where that cannot be told.
int residentPages(const qelmem::Area *area) {
  if (hugePagesAlways())
    return -1;
  constexpr size_t kBytes = 16384;
  unsigned char vec[kBytes / 4096];
  EXPECT_EQ(mincore(const_cast<qelmem::Area *>(area), kBytes, vec), 0);
  int n = 0;
  for (unsigned char v : vec)
    n += v & 1;
  return n;
}

TEST_F(DormantAreaTest, PlannedAreasStayUntouchedUntilARequestComes) {
  ASSERT_EQ(gHeap.ringCount, 2);
  EXPECT_EQ(gHeap.areaCount, 12); // 200000 / 16000, half to each Ring
  EXPECT_EQ(dormantCount(0), 6);
  EXPECT_EQ(dormantCount(1), 6);
  EXPECT_EQ(gHeap.stats->ring[0].areas, 6);
  for (int r = 0; r < 2; ++r)
    for (int32_t i = 0; i < gHeap.rings[r].count; ++i)
      EXPECT_LE(residentPages(gHeap.rings[r].table[i].area), 0) << r << "/" << i;

  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(24));
  EXPECT_EQ(dormantCount(0), 5);
  EXPECT_EQ(dormantCount(1), 6);
  const qelmem::AreaEntry &used = gHeap.rings[0].table[0];
  EXPECT_FALSE(used.dormant);
  EXPECT_EQ(qelmem::areaOfBlock(gRoot[0]), used.area);
  if (!hugePagesAlways()) {
    // The woken Area's pages are taken in one call; the next stays untouched.
    EXPECT_EQ(residentPages(used.area), 4);
    EXPECT_EQ(residentPages(gHeap.rings[0].table[1].area), 0);
  }

  // A dormant Area is an empty one to every query.
  EXPECT_FALSE(
      Qel_IsMemoryBlock(reinterpret_cast<void *>(qelmem::regionStartOf(gHeap.rings[1].table[2].area))));
  cQelArray *values = Qel_MemAllocated(nullptr); // its body wakes an Area of Ring 1
  EXPECT_EQ(dormantCount(1), 5);
  EXPECT_EQ(values->getDouble(8), 2);  // Areas holding a block
  EXPECT_EQ(values->getDouble(9), 10); // empty ones

  testing::internal::CaptureStdout();
  Qel_MemCsPrintStats();
  std::string report = testing::internal::GetCapturedStdout();
  EXPECT_NE(report.find(", 12 Areas ("), std::string::npos) << report;
  EXPECT_NE(report.find("   0    60        6 "), std::string::npos) << report;

  Qel_MemCsSelfCheck(); // walks every Area through its header
  EXPECT_EQ(dormantCount(0) + dormantCount(1), 0);
}

// Blocks spread over Areas that were dormant when the heap was made, and
// over those that collections add, are kept, counted and freed like any.
TEST_F(DormantAreaTest, AreasFirstUsedLateAreSweptAndCountedRight) {
  constexpr unsigned kBlocks = 700; // 250 blocks of 64 bytes fill an Area
  auto *table = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(kBlocks * 8, 0, 0));
  gRoot[0] = reinterpret_cast<uintptr_t>(table);
  for (unsigned i = 0; i < kBlocks; ++i) {
    auto *block = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(60, 0, 1));
    block[0] = i;
    table[i] = reinterpret_cast<uintptr_t>(block);
  }
  EXPECT_EQ(dormantCount(0), 3);
  cleanCollect();
  cleanCollect();
  EXPECT_EQ(gHeap.rings[0].count, 6); // its empty Areas are room enough: none added
  EXPECT_EQ(dormantCount(0), 3);
  uint32_t used = 0;
  for (int32_t i = 0; i < gHeap.rings[0].count; ++i)
    used += gHeap.rings[0].table[i].used;
  EXPECT_EQ(used, kBlocks * 64);
  for (unsigned i = 0; i < kBlocks; ++i)
    ASSERT_EQ(*reinterpret_cast<uint32_t *>(table[i]), i);
  Qel_MemCsSelfCheck();

  // Every other block dropped: the partly used Areas keep the rest.
  for (unsigned i = 0; i < kBlocks; i += 2)
    table[i] = 0;
  cleanCollect();
  used = 0;
  for (int32_t i = 0; i < gHeap.rings[0].count; ++i)
    used += gHeap.rings[0].table[i].used;
  EXPECT_EQ(used, kBlocks / 2 * 64);
  for (unsigned i = 1; i < kBlocks; i += 2)
    ASSERT_EQ(*reinterpret_cast<uint32_t *>(table[i]), i);
  Qel_MemCsSelfCheck();
}

// A list that lives through many collections while garbage comes and goes
// in Areas woken along the way.
TEST_F(DormantAreaTest, ListSurvivesManyCollections) {
  constexpr unsigned kNodes = 2000;
  uintptr_t head = 0;
  for (unsigned i = 0; i < kNodes; ++i) {
    auto *node = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(24, 0, 0));
    node[0] = static_cast<uint32_t>(head);
    node[1] = i;
    head = reinterpret_cast<uintptr_t>(node);
  }
  gRoot[0] = head;
  head = 0;
  for (int round = 0; round < 40; ++round) {
    for (int j = 0; j < 300; ++j)
      hiddenAlloc(static_cast<unsigned>(8 + (j * 37) % 900), j & 1);
    cleanCollect();
  }
  EXPECT_GE(Qel_MemCsNumCollect(), 40);
  unsigned expected = kNodes;
  for (auto *node = reinterpret_cast<uint32_t *>(gRoot[0]); node;
       node = reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(node[0])))
    ASSERT_EQ(node[1], --expected);
  EXPECT_EQ(expected, 0u);
  Qel_MemCsSelfCheck();
}

// A collection waits while the Areas already in use have room, up to twice
// the bytes in use: a program that keeps the same live part and drops the
// same garbage round after round settles on one set of Areas, and the bytes
// in use never pass twice the live part (plus the request that found the
// limit).
TEST_F(LargeHeapTest, SteadyGarbageSettlesOnItsAreas) {
  gQel->MemParanoia = 0; // its Area check would wake every new Area at once
  gQel->MemCollectPreCheck = 0;
  gQel->MemCollectPostCheck = 0;
  std::memset(gRoot, 0, sizeof gRoot);
  Qel_MemRegisterRoot(gRoot, sizeof gRoot);
  constexpr unsigned kNodes = 200000; // 6.4 MB of 32-byte blocks, above the soft limit
  uintptr_t head = 0;
  for (unsigned i = 0; i < kNodes; ++i) {
    auto *node = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(16, 0, 0));
    node[0] = static_cast<uint32_t>(head);
    head = reinterpret_cast<uintptr_t>(node);
  }
  gRoot[0] = head;
  head = 0;
  cleanCollect();
  const int64_t live = gHeap.liveBytes;
  int32_t awakeAfterWarmUp = 0, collectionsAfterWarmUp = 0;
  int64_t most = 0;
  for (int round = 0; round < 60; ++round) {
    for (int j = 0; j < 20000; ++j) {
      hiddenAlloc(static_cast<unsigned>(8 + (j * 37) % 200), j & 1);
      most = gHeap.liveBytes > most ? gHeap.liveBytes : most;
    }
    if (round == 9) {
      awakeAfterWarmUp = gHeap.awakeAreas;
      collectionsAfterWarmUp = Qel_MemCsNumCollect();
    }
  }
  EXPECT_GT(Qel_MemCsNumCollect(), collectionsAfterWarmUp + 10);
  EXPECT_LE(gHeap.awakeAreas, awakeAfterWarmUp + 2);
  EXPECT_LE(most, 2 * live + 1024);
  unsigned count = 0;
  for (auto *node = reinterpret_cast<uint32_t *>(gRoot[0]); node;
       node = reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(node[0])))
    ++count;
  EXPECT_EQ(count, kNodes);
  gRoot[0] = 0;
  gQel->MemCollectPreCheck = 1;
  gQel->MemCollectPostCheck = 1;
}

// A big live heap waits for more garbage between collections than a
// quarter of itself: 128 MB live, then 256 MB of garbage, takes four
// collections (eight with a pause of 1.25 times the bytes in use), and the
// bytes in use stay within twice the live part.
TEST_F(MemTest, BigLiveHeapCollectsInProportionToItsSize) {
  freshHeap({1024u << 20, 2516582, 4194304});
  gQel->MemParanoia = 0;
  gQel->MemCollectPreCheck = 0;
  gQel->MemCollectPostCheck = 0;
  std::memset(gRoot, 0, sizeof gRoot);
  Qel_MemRegisterRoot(gRoot, sizeof gRoot);
  constexpr unsigned kBlock = 1000, kLive = (128u << 20) / kBlock, kGarbage = 2 * kLive;
  auto *table = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(kLive * sizeof(uint32_t), 0, 0));
  gRoot[0] = reinterpret_cast<uintptr_t>(table);
  for (unsigned i = 0; i < kLive; ++i) {
    auto *block = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(kBlock, 0, 1));
    block[0] = i;
    table[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
  }
  cleanCollect();
  const int64_t live = gHeap.liveBytes;
  const int32_t before = Qel_MemCsNumCollect();
  int64_t most = 0;
  for (unsigned j = 0; j < kGarbage; ++j) {
    hiddenAlloc(kBlock, 1);
    most = std::max<int64_t>(most, gHeap.liveBytes);
  }
  EXPECT_LE(Qel_MemCsNumCollect() - before, 5);
  EXPECT_LE(most, 2 * live + (1 << 20));
  for (unsigned i = 0; i < kLive; i += 997)
    ASSERT_EQ(*reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(table[i])), i);
  gRoot[0] = 0;
  gQel->MemCollectPreCheck = 1;
  gQel->MemCollectPostCheck = 1;
}

} // namespace
