#include "lowmem/lowheap.h"
#include "lowmem/lowregion.h"
#include "lowmem/midheap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

bool below4G(const void *p) { return reinterpret_cast<std::uintptr_t>(p) + 1 <= 0x100000000ull; }

TEST(LowRegion, PagesAreLowAlignedZeroedAndReused) {
  auto *a = static_cast<unsigned char *>(lowmem::allocPages(3 * lowmem::kPageSize));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(below4G(a + 3 * lowmem::kPageSize - 1));
  EXPECT_TRUE(lowmem::contains(a));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % lowmem::kPageSize, 0u);
  for (std::size_t i = 0; i < 3 * lowmem::kPageSize; ++i)
    ASSERT_EQ(a[i], 0);
  std::memset(a, 0xAB, 3 * lowmem::kPageSize);
  auto *guard = lowmem::allocPages(lowmem::kPageSize); // keeps a off the top
  lowmem::freePages(a, 3 * lowmem::kPageSize);
  auto *b = static_cast<unsigned char *>(lowmem::allocPages(2 * lowmem::kPageSize));
  EXPECT_EQ(b, a) << "a freed run is reused first";
  EXPECT_EQ(b[100], 0) << "reused pages read as zero";
  lowmem::freePages(b, 2 * lowmem::kPageSize);
  lowmem::freePages(guard, lowmem::kPageSize);
}

// Pages of a run that are resident.
std::size_t residentPages(void *run, std::size_t pages) {
  std::vector<unsigned char> vec(pages);
  if (mincore(run, pages * lowmem::kPageSize, vec.data()) != 0)
    return ~std::size_t{0};
  std::size_t count = 0;
  for (unsigned char v : vec)
    count += v & 1;
  return count;
}

// Freed runs keep their pages and join their kept neighbours, so that a
// request larger than either (the next, longer copy of a growing string)
// takes them as they are, without a system call; trimming hands back the
// highest pages first, and of a run only what is over.
TEST(LowRegion, KeptRunsJoinServeLargerRequestsAndTrimFromTheTop) {
  constexpr std::size_t kPage = lowmem::kPageSize;
  lowmem::trimKept(0);
  ASSERT_EQ(lowmem::keptBytes(), 0u);
  auto *older = static_cast<unsigned char *>(lowmem::allocPages(3 * kPage));
  auto *newer = static_cast<unsigned char *>(lowmem::allocPages(3 * kPage));
  auto *guard = lowmem::allocPages(kPage); // keeps them off the top
  ASSERT_EQ(newer, older + 3 * kPage);
  std::memset(older, 0xAA, 3 * kPage);
  std::memset(newer, 0xBB, 3 * kPage);
  const std::size_t releases = lowmem::releaseCount();
  lowmem::freePages(older, 3 * kPage);
  lowmem::freePages(newer, 3 * kPage);
  EXPECT_EQ(lowmem::keptBytes(), 6 * kPage);
  EXPECT_EQ(residentPages(older, 6), 6u);

  auto *larger = static_cast<unsigned char *>(lowmem::allocPages(5 * kPage, false));
  EXPECT_EQ(larger, older) << "the two kept runs serve a request larger than either";
  EXPECT_EQ(larger[0], 0xAA) << "a kept run comes back as it was";
  EXPECT_EQ(larger[5 * kPage - 1], 0xBB);
  EXPECT_EQ(lowmem::keptBytes(), kPage);
  EXPECT_EQ(lowmem::releaseCount(), releases);

  lowmem::freePages(larger, 5 * kPage);
  EXPECT_EQ(lowmem::keptBytes(), 6 * kPage);
  lowmem::trimKept(2 * kPage);
  EXPECT_EQ(lowmem::keptBytes(), 2 * kPage);
  EXPECT_EQ(lowmem::releaseCount(), releases + 1) << "one call for the pages over";
  EXPECT_EQ(residentPages(older, 2), 2u);
  EXPECT_EQ(residentPages(older + 2 * kPage, 4), 0u) << "the highest pages went back";
  lowmem::freePages(guard, kPage);
  lowmem::trimKept(0);
}

TEST(LowHeap, SizesAlignmentAndContents) {
  std::vector<void *> blocks;
  for (std::size_t size : {0u, 1u, 15u, 16u, 100u, 1000u, 16228u, 70000u, 1000000u}) {
    auto *p = static_cast<unsigned char *>(lowmem::alloc(size, true));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    EXPECT_TRUE(below4G(p + size));
    EXPECT_GE(lowmem::usableSize(p), size);
    for (std::size_t i = 0; i < size; ++i)
      ASSERT_EQ(p[i], 0) << "size " << size << " byte " << i;
    std::memset(p, 0x5A, size);
    blocks.push_back(p);
  }
  for (void *p : blocks)
    lowmem::free(p);
}

TEST(LowHeap, ReallocKeepsContents) {
  auto *p = static_cast<char *>(lowmem::alloc(10));
  std::memcpy(p, "abcdefghi", 10);
  p = static_cast<char *>(lowmem::realloc(p, 100000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abcdefghi");
  p = static_cast<char *>(lowmem::realloc(p, 20));
  EXPECT_STREQ(p, "abcdefghi");
  EXPECT_EQ(lowmem::realloc(p, 0), nullptr);
}

TEST(LowHeap, ReusedBlocksAreZeroedOnRequest) {
  auto *p = static_cast<unsigned char *>(lowmem::alloc(300, true));
  std::memset(p, 0xCD, 300);
  lowmem::free(p);
  auto *q = static_cast<unsigned char *>(lowmem::alloc(300, true));
  ASSERT_EQ(q, p) << "the freed block is the first reused";
  for (std::size_t i = 0; i < 300; ++i)
    ASSERT_EQ(q[i], 0) << "byte " << i;
  lowmem::free(q);
}

// One block each of many small classes: they share their pages instead of
// opening a run of pages per class, and each is whole, zeroed and apart from
// the others.
TEST(LowHeap, SmallBlocksOfManyClassesShareTheirPages) {
  const std::size_t sizes[] = {8, 40, 90, 200, 350, 500, 700, 1100, 1500, 2200, 3000, 4000};
  std::vector<unsigned char *> blocks;
  std::set<std::uintptr_t> pages;
  std::size_t total = 0;
  for (std::size_t size : sizes) {
    auto *p = static_cast<unsigned char *>(lowmem::alloc(size, true));
    ASSERT_NE(p, nullptr);
    for (std::size_t i = 0; i < size; ++i)
      ASSERT_EQ(p[i], 0) << "size " << size << " byte " << i;
    std::memset(p, static_cast<int>(size & 0xFF), size);
    for (auto a = reinterpret_cast<std::uintptr_t>(p); a < reinterpret_cast<std::uintptr_t>(p) + size;
         a += 16)
      pages.insert(a / lowmem::kPageSize);
    total += lowmem::usableSize(p) + 16;
    blocks.push_back(p);
  }
  // Cut one after the other, allowing for a new run begun on the way.
  EXPECT_LE(pages.size(), total / lowmem::kPageSize + 3) << total;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    for (std::size_t i = 0; i < sizes[k]; ++i)
      ASSERT_EQ(blocks[k][i], sizes[k] & 0xFF) << "size " << sizes[k] << " byte " << i;
    lowmem::free(blocks[k]);
  }
}

TEST(LowHeap, FreedBlocksAreReused) {
  std::size_t before = lowmem::heapInUse();
  for (int round = 0; round < 1000; ++round) {
    void *p = lowmem::alloc(200);
    lowmem::free(p);
  }
  EXPECT_EQ(lowmem::heapInUse(), before);
}

} // namespace

namespace {

// A run freed with its pages given back and lying at the top of what was
// handed out lowers the top: a later, larger request extends from there
// instead of leaving the run as a hole below fresh pages.
TEST(LowRegion, ARunFreedAtTheTopLowersIt) {
  constexpr std::size_t kRun = 3000 * lowmem::kPageSize; // past the kept bound: given back at once
  void *run = lowmem::allocPages(kRun);
  ASSERT_NE(run, nullptr);
  lowmem::freePages(run, kRun);
  void *larger = lowmem::allocPages(kRun + lowmem::kPageSize);
  EXPECT_EQ(larger, run);
  lowmem::freePages(larger, kRun + lowmem::kPageSize);
}

// Medium blocks held live lie back to back, each taking its size rounded
// to 16 bytes; freed neighbours join, and a request a little longer than
// either (the next copy of a growing string) takes their space; a chunk
// whose blocks are all freed goes back to the low region.
TEST(MidHeap, HeldBlocksPackFreedOnesJoinAndEmptyChunksGoBack) {
  const std::size_t chunksBefore = lowmem::midChunks();
  const std::size_t pagesBefore = lowmem::pagesInUse();
  std::vector<char *> held;
  for (int i = 0; i < 100; ++i) {
    auto *block = static_cast<char *>(lowmem::midAlloc(1100, true));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    EXPECT_TRUE(below4G(block + 1100));
    EXPECT_EQ(block[0] | block[1099], 0);
    std::memset(block, 'y', 1100);
    held.push_back(block);
  }
  for (int i = 1; i < 100; ++i)
    EXPECT_EQ(held[i] - held[i - 1], 1104) << "block " << i;
  EXPECT_EQ(lowmem::midChunks(), chunksBefore + 1) << "110 KB of blocks in one chunk";

  lowmem::midFree(held[10], 1100);
  lowmem::midFree(held[11], 1100);
  auto *longer = static_cast<char *>(lowmem::midAlloc(1900, false));
  EXPECT_EQ(longer, held[10]) << "two freed neighbours serve a longer request";
  EXPECT_EQ(held[12][0], 'y') << "the next block is untouched";
  held[10] = longer;
  held.erase(held.begin() + 11);

  for (char *block : held)
    lowmem::midFree(block, block == longer ? 1900 : 1100);
  EXPECT_EQ(lowmem::midChunks(), chunksBefore);
  EXPECT_EQ(lowmem::pagesInUse(), pagesBefore);
}

TEST(MidHeap, TheLargestBlocksFillAChunkExactly) {
  const std::size_t chunksBefore = lowmem::midChunks();
  std::vector<void *> blocks;
  for (std::size_t i = 0; i < lowmem::kMidChunk / lowmem::kMidLargest; ++i)
    blocks.push_back(lowmem::midAlloc(lowmem::kMidLargest, false));
  EXPECT_EQ(lowmem::midChunks(), chunksBefore + 1);
  EXPECT_EQ(lowmem::midFreeBytes(), 0u);
  for (void *block : blocks)
    lowmem::midFree(block, lowmem::kMidLargest);
  EXPECT_EQ(lowmem::midChunks(), chunksBefore);
}

// Random allocations and frees checked against what the blocks must be:
// apart from each other, 16-byte aligned, zeroed on request and left as
// their owner wrote them, with the free bytes the chunks held less the live
// blocks. The live total swings between empty and a few chunks' worth, so
// that freed space joins and splits at every place in a chunk, its ends
// among them, and each time all is freed every chunk must have gone back.
TEST(MidHeap, RandomAllocationsAndFreesKeepTheBlocksAndTheirAccount) {
  struct Live {
    std::size_t size;
    unsigned char fill;
  };
  std::map<std::uintptr_t, Live> live;
  std::size_t liveBytes = 0;
  const std::size_t chunksBefore = lowmem::midChunks();
  const std::size_t pagesBefore = lowmem::pagesInUse();
  std::mt19937 random(20261217);
  // Mostly short blocks, some up to the largest, and the sizes at 16-byte
  // steps that fill a chunk's end exactly.
  auto pickSize = [&random]() -> std::size_t {
    const unsigned kind = random() % 10;
    if (kind < 6)
      return 1 + random() % 2048;
    if (kind < 9)
      return 1 + random() % lowmem::kMidLargest;
    return 16u << (random() % 12);
  };
  auto intact = [](const unsigned char *p, std::size_t size, unsigned char fill) {
    return std::all_of(p, p + size, [fill](unsigned char c) { return c == fill; });
  };
  auto freeOne = [&](std::map<std::uintptr_t, Live>::iterator it) {
    auto *p = reinterpret_cast<unsigned char *>(it->first);
    ASSERT_TRUE(intact(p, it->second.size, it->second.fill)) << "a live block was overwritten";
    lowmem::midFree(p, it->second.size);
    liveBytes -= lowmem::midBlockSize(it->second.size);
    live.erase(it);
  };
  constexpr int kSteps = 100000;
  constexpr std::size_t kHigh = 6 * lowmem::kMidChunk;
  bool growing = true;
  int drained = 0;
  for (int step = 0; step < kSteps; ++step) {
    if (liveBytes > kHigh)
      growing = false;
    const bool allocate = live.empty() || random() % 100 < (growing ? 70u : 30u);
    if (allocate) {
      const std::size_t size = pickSize();
      const bool zero = random() % 2 != 0;
      auto *p = static_cast<unsigned char *>(lowmem::midAlloc(size, zero));
      ASSERT_NE(p, nullptr);
      const auto at = reinterpret_cast<std::uintptr_t>(p);
      ASSERT_EQ(at % 16, 0u);
      ASSERT_TRUE(lowmem::contains(p) && lowmem::contains(p + size - 1));
      auto after = live.lower_bound(at);
      ASSERT_TRUE(after == live.end() || after->first >= at + size) << "overlaps the block after it";
      if (after != live.begin()) {
        auto before = std::prev(after);
        ASSERT_LE(before->first + before->second.size, at) << "overlaps the block before it";
      }
      ASSERT_TRUE(!zero || intact(p, size, 0)) << "not zeroed";
      const auto fill = static_cast<unsigned char>(1 + step % 255);
      std::memset(p, fill, size);
      live.emplace(at, Live{size, fill});
      liveBytes += lowmem::midBlockSize(size);
    } else {
      // A block at a random place between the lowest and the highest.
      const std::uintptr_t low = live.begin()->first, span = live.rbegin()->first - low + 1;
      freeOne(live.lower_bound(low + static_cast<std::uintptr_t>(random()) % span));
      if (live.empty()) {
        ++drained;
        growing = true;
        ASSERT_EQ(lowmem::midChunks(), chunksBefore) << "a chunk all free was kept, step " << step;
      }
    }
    ASSERT_EQ(lowmem::midFreeBytes() + liveBytes, lowmem::midChunks() * lowmem::kMidChunk) << "step " << step;
  }
  while (!live.empty())
    freeOne(live.begin());
  EXPECT_GE(drained, 3);
  EXPECT_EQ(lowmem::midChunks(), chunksBefore);
  EXPECT_EQ(lowmem::midFreeBytes(), 0u);
  EXPECT_EQ(lowmem::pagesInUse(), pagesBefore);
}

// A block freed a second time is refused wherever its first free left it:
// at the start of a free run, joined to the run before it, at the start of
// its chunk (where it joins nothing before it), or with a shorter block
// taken since from its start, whose neighbour is the rest of its space.
TEST(MidHeap, ABlockFreedTwiceIsRefused) {
  struct Blocks {
    char *first, *a, *b, *c;
  };
  ASSERT_EQ(lowmem::midFreeBytes(), 0u) << "the first block must open a chunk";
  const std::size_t chunksBefore = lowmem::midChunks();
  Blocks k{};
  for (char **block : {&k.first, &k.a, &k.b, &k.c})
    *block = static_cast<char *>(lowmem::midAlloc(1000, false));
  ASSERT_EQ(lowmem::midChunks(), chunksBefore + 1);
  ASSERT_EQ(k.b, k.a + 1008);
  const struct {
    const char *what;
    void (*firstFree)(const Blocks &);
    char *Blocks::*twice;
  } cases[] = {
      {"the start of its run", [](const Blocks &k) { lowmem::midFree(k.b, 1000); }, &Blocks::b},
      {"joined to the run before it",
       [](const Blocks &k) {
         lowmem::midFree(k.a, 1000);
         lowmem::midFree(k.b, 1000);
       },
       &Blocks::b},
      {"the start of its chunk", [](const Blocks &k) { lowmem::midFree(k.first, 1000); }, &Blocks::first},
      {"a shorter block taken from its start",
       [](const Blocks &k) {
         lowmem::midFree(k.b, 1000);
         if (lowmem::midAlloc(500, false) != k.b)
           std::abort();
       },
       &Blocks::b},
  };
  for (const auto &c : cases) {
    EXPECT_DEATH(
        {
          c.firstFree(k);
          const std::size_t freeBytes = lowmem::midFreeBytes();
          lowmem::midFree(k.*c.twice, 1000);
          // Not refused: say how the heap took it.
          std::fprintf(stderr, "freed twice, free bytes %zu -> %zu\n", freeBytes, lowmem::midFreeBytes());
          std::exit(0);
        },
        "medium block freed twice")
        << c.what;
  }
  for (char *block : {k.first, k.a, k.b, k.c})
    lowmem::midFree(block, 1000);
  EXPECT_EQ(lowmem::midChunks(), chunksBefore);
}

} // namespace
