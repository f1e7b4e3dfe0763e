// Allocation: size classes, first fit, the 64 KB rule, limits and growth.
#include "memtest.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "lowmem/lowregion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace memtest;
using qelmem::gHeap;
using qelmem::headerOf;

namespace {

uintptr_t gRoot[4];

// Static roots start empty in every test: the heap of a test reuses the
// addresses of the one before.
void registerRoots() {
  std::memset(gRoot, 0, sizeof gRoot);
  Qel_MemRegisterRoot(gRoot, sizeof gRoot);
}

int ringOf(void *block) {
  auto *area = qelmem::areaOfBlock(reinterpret_cast<uintptr_t>(block));
  return area ? area->ring : -1;
}

TEST_F(MemTest, RequestSizesMapToRingsAndBlocks) {
  struct Case {
    unsigned request;
    int ring;           // -1: a Solo
    unsigned blockSize; // size field, or the Solo payload
  };
  const Case cases[] = {{60, 0, 64}, {61, 1, 80}, {1020, 1, 1024}, {1021, -1, 1024},
                        {12, 0, 16}, {13, 0, 32}, {1, 0, 16},      {40000, -1, 40000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.request);
    void *block = Qel_MemObjectAlloc(c.request, 0, 0);
    EXPECT_EQ(ringOf(block), c.ring);
    EXPECT_EQ(Qel_MemCsBlockSize(block), c.blockSize);
    EXPECT_TRUE(Qel_IsMemoryBlock(block));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) & 15, 0u);
    EXPECT_EQ(Qel_MemCsIsAtomic(block), 0);
  }
  EXPECT_FALSE(Qel_IsMemoryBlock(nullptr));
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, BlocksAreZeroFilledAndKeepTheirAtomicity) {
  char *text = Qel_MemStringAlloc(100);
  void *code = Qel_MemQELCodeAlloc(50);
  void *numbers = Qel_MemArrayAlloc(64, 14);
  void *anys = Qel_MemArrayAlloc(64, 15);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(text[i], 0);
  EXPECT_EQ(Qel_MemCsIsAtomic(text), 1);
  EXPECT_EQ(Qel_MemCsIsAtomic(code), 1);
  EXPECT_EQ(Qel_MemCsIsAtomic(numbers), 1);
  EXPECT_EQ(Qel_MemCsIsAtomic(anys), 0);
}

// Bytes of [from, to) of the block that are not zero.
__attribute__((noinline)) std::size_t nonZeroBytes(uintptr_t hidden, std::size_t from, std::size_t to) {
  const auto *bytes = static_cast<const unsigned char *>(reveal(hidden));
  std::size_t count = 0;
  for (std::size_t i = from; i < to; ++i)
    count += bytes[i] != 0;
  return count;
}

__attribute__((noinline)) uintptr_t hiddenFilledString(unsigned length, char fill) {
  char *text = Qel_MemStringAllocForFill(length);
  std::memset(text, fill, length);
  return reinterpret_cast<uintptr_t>(text) ^ 0x5A5A5A5Au;
}

// A dead long string's pages serve the next large block: one handed out
// zeroed reads zero although the pages held text, and one made for its
// caller to fill is zero past the bytes the caller wrote.
TEST_F(LargeHeapTest, LargeBlockOnReusedPagesIsZeroWhereNotWritten) {
  constexpr unsigned kLong = 300000, kFilled = 200001;
  uintptr_t first = hiddenAlloc(kLong, 1);
  std::memset(reveal(first), 'x', kLong);
  cleanCollect();
  ASSERT_FALSE(isBlock(first));

  uintptr_t second = hiddenAlloc(kLong, 1);
  EXPECT_EQ(second, first) << "the pages of the dead block are reused";
  EXPECT_EQ(nonZeroBytes(second, 0, kLong), 0u);
  std::memset(reveal(second), 'y', kLong);
  cleanCollect();
  ASSERT_FALSE(isBlock(second));

  uintptr_t third = hiddenFilledString(kFilled, 'z');
  EXPECT_EQ(third, first);
  EXPECT_EQ(nonZeroBytes(third, 0, kFilled), kFilled);
  EXPECT_EQ(nonZeroBytes(third, kFilled, Qel_MemCsBlockSize(reveal(third))), 0u);
  Qel_MemCsSelfCheck();
}

// Pages of the low region not given back to the system: runs handed out
// (Areas, the low heap's slabs, Solos) and runs kept for the next requests.
std::size_t heldPages() { return lowmem::pagesInUse() + lowmem::keptBytes(); }

// A string grown by appending, copied at each step: only the newest copy and
// its predecessor live, and the dead ones are collected as the collect limit
// falls due. Their pages must go back to the system, not stay in the size
// class each copy passed through or in runs kept beyond the collect limit.
TEST_F(LargeHeapTest, AppendLoopHoldsNoMorePagesThanTheCollectLimit) {
  registerRoots();
  cleanCollect();
  const std::size_t before = heldPages();
  std::size_t peak = before;
  static const char kPiece[] = "0123456789abcdef";
  unsigned length = 0;
  for (int i = 0; i < 8192; ++i) { // up to 128 KB
    char *longer = Qel_MemStringAllocForFill(length + sizeof kPiece);
    if (length)
      std::memcpy(longer, reinterpret_cast<const char *>(gRoot[0]), length);
    std::memcpy(longer + length, kPiece, sizeof kPiece);
    length += sizeof kPiece - 1;
    gRoot[0] = reinterpret_cast<uintptr_t>(longer);
    peak = std::max(peak, heldPages());
  }
  EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(gRoot[0])), length);
  EXPECT_LE(peak - before, std::size_t{gHeap.softLimit} * 3 / 2)
      << "pages held past the start: " << (peak - before) / 1024 << " KB";
}

// A text built line by line on a small heap, each line a new copy of the
// text so far (up to 40 KB). The dead copies are collected in small batches
// and their pages taken again by the next copies: the heap holds little more
// than a batch, and hardly a copy's pages go back to the system or come from
// it (a system call each, and a fault for each page of a fresh run).
TEST_F(LargeHeapTest, LinesAppendedReuseTheirPagesAndHoldLittle) {
  registerRoots();
  cleanCollect();
  lowmem::trimKept(0); // what the heaps of earlier tests left
  const std::size_t before = heldPages();
  const std::size_t releasesBefore = lowmem::releaseCount();
  const int64_t collectionsBefore = gHeap.stats->gcSolo + gHeap.stats->gcArea;
  std::size_t peak = before;
  unsigned length = 0;
  constexpr int kLines = 4000;
  for (int i = 0; i < kLines; ++i) {
    char line[32];
    const auto n = static_cast<unsigned>(std::snprintf(line, sizeof line, "line %d\n", i));
    char *longer = Qel_MemStringAllocForFill(length + n + 1);
    if (length)
      std::memcpy(longer, reinterpret_cast<const char *>(gRoot[0]), length);
    std::memcpy(longer + length, line, n + 1);
    length += n;
    gRoot[0] = reinterpret_cast<uintptr_t>(longer);
    peak = std::max(peak, heldPages());
  }
  EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(gRoot[0])), length);
  const std::size_t releases = lowmem::releaseCount() - releasesBefore;
  EXPECT_LE(releases, std::size_t{kLines / 20}) << releases << " page runs given back to the system";
  EXPECT_LE(peak - before, std::size_t{1} << 20)
      << "pages held past the start: " << (peak - before) / 1024 << " KB";
  const int64_t collections = gHeap.stats->gcSolo + gHeap.stats->gcArea - collectionsBefore;
  EXPECT_LE(collections, kLines / 10) << collections << " collections: each should free a batch of copies";
}

// Strings of 1 to 8 KB held live (the notes of a collection's records):
// each takes little more than its bytes, not a whole class or whole pages.
TEST_F(LargeHeapTest, MediumStringsHeldLiveTakeLittleMoreThanTheirBytes) {
  registerRoots();
  constexpr unsigned kCount = 1000;
  for (unsigned size : {1100u, 2100u, 3000u, 4096u, 6144u}) {
    auto *held = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(kCount * sizeof(uintptr_t), 0, 0));
    gRoot[0] = reinterpret_cast<uintptr_t>(held);
    const std::size_t before = heldPages();
    for (unsigned i = 0; i < kCount; ++i) {
      char *text = Qel_MemStringAlloc(size + 1);
      std::memset(text, 'y', size);
      held[i] = reinterpret_cast<uintptr_t>(text);
    }
    const std::size_t taken = heldPages() - before;
    EXPECT_LE(taken, std::size_t{kCount} * size * 5 / 4) << size << " bytes: " << taken / kCount << " each";
    cleanCollect();
    for (unsigned i = 0; i < kCount; ++i)
      ASSERT_EQ(std::strlen(reinterpret_cast<const char *>(held[i])), size);
    gRoot[0] = 0;
    cleanCollect();
  }
}

TEST_F(LargeHeapTest, NoBlockStartsAtAnAddressWithZeroLow16Bits) {
  // 600 KB of small and large requests cross several 64 KB boundaries.
  gRoot[0] = 0;
  registerRoots();
  const unsigned sizes[] = {4, 12, 28, 60, 100, 500, 1020, 2000};
  uintptr_t *chain = &gRoot[0];
  for (int i = 0; i < 6000; ++i) {
    unsigned size = sizes[i % 8] < 8 ? 8 : sizes[i % 8];
    auto *block = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(size, 0, 0));
    ASSERT_NE(reinterpret_cast<uintptr_t>(block) & 0xFFFF, 0u);
    *chain = reinterpret_cast<uintptr_t>(block);
    chain = block;
  }
}

__attribute__((noinline)) intptr_t distance(uintptr_t hiddenFrom, uintptr_t hiddenTo) {
  return static_cast<char *>(reveal(hiddenTo)) - static_cast<char *>(reveal(hiddenFrom));
}

// Whether the address `offset` bytes past a block is one no block may take
// (low 16 bits zero).
__attribute__((noinline)) bool noBlockAt(uintptr_t hidden, uintptr_t offset) {
  return ((reinterpret_cast<uintptr_t>(reveal(hidden)) + offset) & 0xFFFF) == 0;
}

__attribute__((noinline)) unsigned flagsAt(uintptr_t hidden, uintptr_t offset) {
  return headerOf(reinterpret_cast<uintptr_t>(reveal(hidden)) + offset)->flags;
}

__attribute__((noinline)) unsigned sizeOf(uintptr_t hidden) { return Qel_MemCsBlockSize(reveal(hidden)); }

TEST_F(MemTest, FreeBlockIsSplitOnlyWhenTheRemainderIsWorthIt) {
  // Fresh heap: the first Area of Ring 0 serves in address order.
  uintptr_t a = hiddenAlloc(40, 0); // need 48
  uintptr_t b = hiddenAlloc(20, 0); // need 32
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(4, 0, 0));
  ASSERT_EQ(distance(a, b), 48);
  cleanCollect();
  ASSERT_FALSE(isBlock(a));
  ASSERT_EQ(flagsAt(a, 0), 80u); // coalesced

  uintptr_t split = hiddenAlloc(40, 0);
  ASSERT_EQ(distance(a, split), 0);
  EXPECT_EQ(sizeOf(split), 48u);
  EXPECT_EQ(flagsAt(a, 48), 32u); // the remainder

  cleanCollect();
  ASSERT_FALSE(isBlock(split));
  uintptr_t whole = hiddenAlloc(50, 0); // need 64: the remainder of 16 stays inside
  ASSERT_EQ(distance(a, whole), 0);
  EXPECT_EQ(sizeOf(whole), 80u);
}

// A request whose need the first free block cannot meet walks on to the
// first one that can, in the same Area; a smaller request still takes the
// first.
TEST_F(MemTest, FirstFitPassesFreeBlocksTooSmall) {
  registerRoots();
  uintptr_t small = hiddenAlloc(20, 0); // need 32
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(20, 0, 0));
  uintptr_t larger = hiddenAlloc(40, 0); // need 48
  gRoot[1] = reinterpret_cast<uintptr_t>(Qel_MemObjectAlloc(20, 0, 0));
  ASSERT_EQ(distance(small, larger), 64);
  cleanCollect();
  ASSERT_FALSE(isBlock(small));
  ASSERT_FALSE(isBlock(larger));

  uintptr_t wants48 = hiddenAlloc(40, 0);
  EXPECT_EQ(distance(larger, wants48), 0);
  uintptr_t wants32 = hiddenAlloc(20, 0);
  EXPECT_EQ(distance(small, wants32), 0);
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, FailHintSkipsAnAreaUntilTheNextSweep) {
  registerRoots();
  qelmem::Area *first = gHeap.rings[0].table[0].area;
  // Fill the first Area of Ring 0 with 48-byte blocks; the request that
  // finds it full records the hint there.
  uintptr_t *chain = &gRoot[0];
  for (;;) {
    auto *block = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(40, 0, 0));
    *chain = reinterpret_cast<uintptr_t>(block);
    chain = block;
    if (qelmem::areaOfBlock(reinterpret_cast<uintptr_t>(block)) != first)
      break;
  }
  EXPECT_LE(first->failHint, 48);
  EXPECT_EQ(gHeap.rings[0].table[0].failHint, first->failHint);
  gRoot[0] = 0;
  cleanCollect();
  EXPECT_EQ(first->failHint, qelmem::kNoFailHint);
}

// Splinters at the head of an Area's free list, too small for the requests
// that follow, are passed once, not once per request; the blocks taken are
// still the first that fit, the splinters included.
TEST_F(MemTest, SplintersAtTheHeadOfTheListArePassedOnce) {
  registerRoots();
  constexpr int kSplinters = 200, kLarger = 150;
  uintptr_t firstSplinter = 0;
  uintptr_t *chain = &gRoot[0];
  for (int i = 0; i < kSplinters; ++i) {
    uintptr_t dead = hiddenAlloc(8, 0); // need 16, freed by the collection
    if (i == 0)
      firstSplinter = dead;
    auto *live = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(8, 0, 0));
    *chain = reinterpret_cast<uintptr_t>(live);
    chain = live;
  }
  cleanCollect();
  ASSERT_FALSE(isBlock(firstSplinter));

  const int64_t passedBefore = gHeap.stats->counts[qelmem::kFreeBlocksPassed];
  uintptr_t previous = 0;
  for (int i = 0; i < kLarger; ++i) {
    uintptr_t block = hiddenAlloc(40, 0); // need 48: no splinter fits
    storeRevealed(&gRoot[1 + i % 2], block);
    if (previous)
      ASSERT_EQ(distance(previous, block), noBlockAt(previous, 48) ? 96 : 48) << i;
    else
      ASSERT_EQ(distance(firstSplinter, block), 32 * kSplinters);
    previous = block;
  }
  EXPECT_LT(gHeap.stats->counts[qelmem::kFreeBlocksPassed] - passedBefore, 2 * kSplinters + kLarger);
  // A small request still takes the first splinter, and a larger one goes on
  // where the others stopped.
  EXPECT_EQ(distance(firstSplinter, hiddenAlloc(8, 0)), 0);
  EXPECT_EQ(distance(previous, hiddenAlloc(40, 0)), noBlockAt(previous, 48) ? 96 : 48);
  Qel_MemCsSelfCheck();
}

// A gigabyte heap has more than 32767 Areas in a Ring: each must still
// find its own entry of the Ring's table.
TEST_F(MemTest, AreasPastThirtyTwoThousandKeepTheirTableEntries) {
  freshHeap({1200u << 20, 2516582, 4194304});
  gQel->MemParanoia = 0; // dormant Areas cost no pages until woken
  qelmem::Ring &ring = gHeap.rings[1];
  while (ring.count < 33000)
    ASSERT_NE(qelmem::makeArea(1), nullptr);
  qelmem::AreaEntry &last = ring.table[ring.count - 1];
  qelmem::wakeIfDormant(1, last);
  EXPECT_EQ(last.area->index, ring.count - 1);
  qelmem::areaCheck(last.area);
}

TEST_F(MemTest, ArrayBodyGrowsInPlaceOnlyWithinItsWords) {
  cQelArray *array = Qel_Array(kQelTypeChar, 5);
  std::memset(array->mBody, 'x', 5);
  char *body = array->mBody;
  body[5] = body[6] = body[7] = 'y'; // slack of the last word
  EXPECT_EQ(Qel_MemArrayRealloc(array, 8, kQelTypeChar), body);
  EXPECT_EQ(array->extent(1), 8);
  EXPECT_EQ(body[4], 'x');
  EXPECT_EQ(body[5], 0);
  EXPECT_EQ(body[7], 0);
  EXPECT_NE(Qel_MemArrayRealloc(array, 9, kQelTypeChar), body);
}

TEST_F(MemTest, ZeroSizeRequestsAreAssertions) {
  cQelException *e = Qel_Protect([] { Qel_MemObjectAlloc(0, 0, 0); });
  ASSERT_NE(e, nullptr);
  EXPECT_NE(std::string(e->GetText()).find("Assert failed in memglue"), std::string::npos);
  EXPECT_NE(Qel_Protect([] { Qel_MemStringAlloc(0); }), nullptr);
}

TEST_F(MemTest, BadPointersAreFatalInQueries) {
  char *block = Qel_MemStringAlloc(100);
  EXPECT_DEATH(Qel_MemCsBlockSize(block + 16), "Attempt to get size of a");
  EXPECT_DEATH(Qel_MemCsIsAtomic(block + 1), "Attempt to get atomicity of a bad pointer");
  EXPECT_DEATH(Qel_MemCsBlockCopy(nullptr), "Attempt to do a block copy of a bad pointer");
}

// Keeps every block it allocates reachable, until the heap gives up.
std::string fillUntilFailure() {
  std::string text;
  cQelException *e = Qel_Protect([] {
    for (;;) {
      auto *block = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(1000, 0, 0));
      *block = gRoot[1];
      gRoot[1] = reinterpret_cast<uintptr_t>(block);
    }
  });
  if (e)
    text = e->GetText();
  return text;
}

TEST_F(MemTest, HeapGrowsToTheLimitThenFailsWithMessage) {
  gRoot[1] = 0;
  registerRoots();
  int32_t areasBefore = gHeap.areaCount;
  EXPECT_EQ(fillUntilFailure(), "Failed to allocate additional memory");
  EXPECT_GT(gHeap.areaCount, areasBefore);
  EXPECT_LE(gHeap.rawBytes, gHeap.hardLimit);
  EXPECT_TRUE(gHeap.growthBlocked);
  EXPECT_EQ(gQel_OutOfMemCounter, 1);
  Qel_MemCsSelfCheck();
  // Everything still reachable is intact.
  int count = 0;
  for (uintptr_t p = gRoot[1]; p; p = *reinterpret_cast<uintptr_t *>(p)) {
    ASSERT_TRUE(Qel_IsMemoryBlock(reinterpret_cast<void *>(p)));
    ++count;
  }
  EXPECT_GT(count, 100);
}

TEST_F(MemTest, FourthFailureInARowIsFatal) {
  gRoot[1] = 0;
  registerRoots();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(fillUntilFailure(), "Failed to allocate additional memory");
    EXPECT_EQ(gQel_OutOfMemCounter, i);
  }
  EXPECT_DEATH(fillUntilFailure(), "Repeated memory allocation failures");
}

// What a Solo takes from the low region, by the raw size it asks for: up
// to 32 KB its size rounded to 16 (carved from shared chunks); past it whole
// pages, and past eight pages a whole eighth of the power of two of pages
// below, so that the next, slightly longer copy of a string fits a run that
// one freed before.
TEST_F(LargeHeapTest, SolosTakeTheirSizeOrRoundedRunsOfPages) {
  constexpr std::size_t kPage = lowmem::kPageSize;
  const struct {
    unsigned raw;
    std::size_t taken;
  } cases[] = {
      {1180, 1184},                    // a 1,100-byte string
      {32768, 32768},                  // the largest carved
      {32769, 9 * kPage},              // eight pages and a byte: nine
      {15 * kPage + 1, 16 * kPage},    // sixteen pages, still steps of one
      {16 * kPage + 1, 18 * kPage},    // steps of two from sixteen
      {100 * kPage - 7, 104 * kPage},  // steps of eight from 64
      {(256 + 1) * kPage, 288 * kPage} // steps of 32 from 256
  };
  for (const auto &c : cases)
    EXPECT_EQ(qelmem::soloRawTaken(c.raw), c.taken) << c.raw << " bytes";

  // The raw bytes counted are what the Solo takes.
  const uint64_t rawBefore = gHeap.rawBytes;
  uintptr_t hidden = hiddenAlloc(16 * kPage, 1);
  ASSERT_TRUE(isBlock(hidden));
  EXPECT_EQ(gHeap.rawBytes - rawBefore, qelmem::soloRawTaken(16 * kPage + 80));
  EXPECT_EQ(gHeap.rawBytes - rawBefore, 18 * kPage);
}

TEST_F(MemTest, SoloRequestBeyondTheLimitFails) {
  cQelException *e = Qel_Protect([] { Qel_MemObjectAlloc(1u << 20, 0, 1); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Failed to allocate additional memory");
}

std::vector<std::string> gAnswers;
std::vector<std::string> gAsked;

bool scriptedPrompt(const char *message, const char *defaultAnswer, char *answer, unsigned size) {
  gAsked.push_back(message);
  if (gAnswers.empty())
    return false;
  std::snprintf(answer, size, "%s", gAnswers.front().c_str());
  gAnswers.erase(gAnswers.begin());
  EXPECT_EQ(std::to_string((gHeap.hardLimit + 150000) >> 20), defaultAnswer);
  return true;
}

TEST_F(MemTest, RaisePromptAsksAgainUntilTheAnswerIsUsable) {
  gQel->WindowsEnabled = 1;
  Qel_MemSetLimitPrompt(scriptedPrompt);
  gAsked.clear();
  gAnswers = {"2049", "0", "3"};
  gRoot[1] = 0;
  registerRoots();
  cQelException *e = Qel_Protect([] {
    while (gHeap.hardLimit < 2900000) {
      auto *block = reinterpret_cast<uintptr_t *>(Qel_MemObjectAlloc(1000, 0, 0));
      *block = gRoot[1];
      gRoot[1] = reinterpret_cast<uintptr_t>(block);
    }
  });
  Qel_MemSetLimitPrompt(nullptr);
  gQel->WindowsEnabled = 0;
  EXPECT_EQ(e, nullptr);
  ASSERT_EQ(gAsked.size(), 3u);
  EXPECT_EQ(gAsked[0], "Increase Memory Limit?  (Currently 0 Mb, Maximum 2048 Mb)");
  EXPECT_EQ(gHeap.hardLimit, (3u << 20) - 150000);
  EXPECT_EQ(gQel_OutOfMemCounter, 0);
}

TEST_F(MemTest, CancelledRaiseLeavesGrowthBlocked) {
  gQel->WindowsEnabled = 1;
  Qel_MemSetLimitPrompt(scriptedPrompt);
  gAsked.clear();
  gAnswers.clear();
  gRoot[1] = 0;
  registerRoots();
  std::string text = fillUntilFailure();
  Qel_MemSetLimitPrompt(nullptr);
  gQel->WindowsEnabled = 0;
  EXPECT_EQ(text, "Failed to allocate additional memory");
  EXPECT_EQ(gAsked.size(), 1u);
  EXPECT_TRUE(gHeap.growthBlocked);
}

} // namespace
