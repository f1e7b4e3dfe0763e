// Collection: roots, conservative marking, the sweep and deep structures.
#include "memtest.h"

#include "corelang/expglob.h"

#include <cstring>
#include <vector>

using namespace memtest;
using qelmem::gHeap;

namespace {

uintptr_t gRoot[4];

// Static roots start empty in every test: the heap of a test reuses the
// addresses of the one before.
void registerRoots() {
  std::memset(gRoot, 0, sizeof gRoot);
  Qel_MemRegisterRoot(gRoot, sizeof gRoot);
}
uintptr_t gOtherRoot[2];

TEST_F(MemTest, BlockReachableOnlyFromARegisteredRootSurvives) {
  registerRoots();
  uintptr_t hidden = hiddenAlloc(24, 0);
  uintptr_t gone = hiddenAlloc(24, 0);
  storeRevealed(&gRoot[2], hidden);
  cleanCollect();
  EXPECT_TRUE(isBlock(hidden));
  EXPECT_FALSE(isBlock(gone));
  gRoot[2] = 0;
  cleanCollect();
  EXPECT_FALSE(isBlock(hidden));
}

__attribute__((noinline)) void collectWithLocal(int *survived) {
  volatile uintptr_t local = reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(40));
  std::strcpy(reinterpret_cast<char *>(local), "local");
  cleanCollect();
  *survived = Qel_IsMemoryBlock(reinterpret_cast<void *>(local)) &&
              std::strcmp(reinterpret_cast<char *>(local), "local") == 0;
}

TEST_F(MemTest, BlockReachableOnlyFromANativeLocalSurvives) {
  int survived = 0;
  collectWithLocal(&survived);
  EXPECT_TRUE(survived);
}

#if defined(__x86_64__)
// The real address lives only in a callee-saved register (or where a callee
// saves that register) while an allocation runs a collection.
__attribute__((noinline)) bool survivesInRegister() {
  uintptr_t hidden = hiddenAlloc(24, 0);
  register uintptr_t held asm("r15") = hidden;
  asm volatile("xorq $0x5A5A5A5A, %0" : "+r"(held));
  gQel_MemGCSource = 1;
  cleanCollect();
  asm volatile("" : "+r"(held));
  bool alive = Qel_IsMemoryBlock(reinterpret_cast<void *>(held)) != 0;
  return alive && isBlock(hidden);
}

TEST_F(MemTest, BlockHeldOnlyInARegisterSurvives) { EXPECT_TRUE(survivesInRegister()); }
#endif

// Leaves the block's address all over the stack some way below the caller
// (past where an allocation's entry point has its frame), as a walk over a
// structure just built does, and returns.
__attribute__((noinline)) void leaveOnTheStack(uintptr_t hidden) {
  volatile uintptr_t residue[2048];
  for (volatile uintptr_t &slot : residue)
    slot = reinterpret_cast<uintptr_t>(reveal(hidden));
}

__attribute__((noinline)) void leaveBelowAGap(uintptr_t hidden) {
  volatile uintptr_t gap[8] = {};
  leaveOnTheStack(hidden);
  gap[0] = gap[1];
}

// What a deeper call left below the stack pointer is no root: the frames of
// a collection take that space without writing every slot, and must not
// read the dead block's address there.
TEST_F(MemTest, AddressLeftBelowTheStackDoesNotKeepABlock) {
  uintptr_t hidden = hiddenAlloc(100, 0);
  leaveBelowAGap(hidden);
  gHeap.collectLimit = 0; // the next request collects
  Qel_MemObjectAlloc(16, 0, 0);
  EXPECT_FALSE(isBlock(hidden));
}

TEST_F(MemTest, InteriorPointerDoesNotKeepABlock) {
  registerRoots();
  uintptr_t hidden = hiddenAlloc(100, 0);
  storeRevealed(&gRoot[0], hidden, 1);
  cleanCollect();
  EXPECT_FALSE(isBlock(hidden));
}

TEST_F(MemTest, IntegerEqualToABlockAddressKeepsIt) {
  // A 32-bit word, as in an Any payload, is enough.
  static uint32_t payload[2];
  Qel_MemRegisterRoot(payload, sizeof payload);
  uintptr_t hidden = hiddenAlloc(100, 0);
  uintptr_t address = 0;
  storeRevealed(&address, hidden);
  payload[1] = static_cast<uint32_t>(address);
  address = 0;
  cleanCollect();
  EXPECT_TRUE(isBlock(hidden));
  payload[1] = 0;
}

// Stores the block's address as a 32-bit word at `word`, through the disguise.
__attribute__((noinline)) void storeWord(uint32_t *words, unsigned word, uintptr_t hidden) {
  words[word] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reveal(hidden)));
}

// The marker passes two words at a time where neither can be an address, so
// an address must be found at every word of a range, whatever its neighbour
// in the pair: the first, the middle, the odd last word of a block (a
// payload is an odd number of words), a range starting off eight bytes; and
// a neighbour that is an address too.
TEST_F(MemTest, AnAddressAtAnyWordOfARangeIsFound) {
  registerRoots();
  static uint32_t rootWords[7];
  Qel_MemRegisterRoot(&rootWords[1], 6 * 4); // starts 4 bytes past an 8-byte boundary
  struct Neighbour {
    const char *name;
    uint32_t value;
  };
  constexpr uint32_t kAnotherBlock = 1; // stands for a second block's address
  const Neighbour neighbours[] = {
      {"zero", 0}, {"small", 7}, {"past the heap", 0xFFFFFFF0u}, {"another block", kAnotherBlock}};
  for (unsigned holderSize : {108u, 2000u}) { // an Area block, a Solo
    const unsigned words = holderSize / 4;
    for (unsigned word : {0u, 1u, 2u, words / 2, words - 2, words - 1}) {
      for (const Neighbour &neighbour : neighbours) {
        SCOPED_TRACE(testing::Message() << holderSize << " bytes, word " << word << ", " << neighbour.name);
        auto *holder = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(holderSize, 0, 0));
        gRoot[0] = reinterpret_cast<uintptr_t>(holder);
        uintptr_t hidden = hiddenAlloc(24, 0);
        uintptr_t other = hiddenAlloc(24, 0);
        const unsigned beside = (word ^ 1) < words ? word ^ 1 : word - 1;
        if (neighbour.value == kAnotherBlock)
          storeWord(holder, beside, other);
        else
          holder[beside] = neighbour.value;
        storeWord(holder, word, hidden);
        holder = nullptr;
        cleanCollect();
        EXPECT_TRUE(isBlock(hidden));
        if (neighbour.value == kAnotherBlock) {
          EXPECT_TRUE(isBlock(other));
        }
        gRoot[0] = 0;
      }
    }
  }
  for (unsigned word = 1; word < 7; ++word) {
    SCOPED_TRACE(testing::Message() << "root word " << word);
    uintptr_t hidden = hiddenAlloc(24, 0);
    std::memset(rootWords, 0, sizeof rootWords);
    storeWord(rootWords, word, hidden);
    cleanCollect();
    EXPECT_TRUE(isBlock(hidden));
  }
  std::memset(rootWords, 0, sizeof rootWords);
}

TEST_F(MemTest, PointerFreeBlocksAreNotScanned) {
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(16));
  uintptr_t hidden = hiddenAlloc(16, 0);
  storeRevealed(reinterpret_cast<uintptr_t *>(gRoot[0]), hidden);
  cleanCollect();
  EXPECT_TRUE(Qel_IsMemoryBlock(reinterpret_cast<void *>(gRoot[0])));
  EXPECT_FALSE(isBlock(hidden));
}

TEST_F(MemTest, FakeHeadersInsideLiveBlocksAreRejected) {
  registerRoots();
  for (unsigned size : {100u, 40000u}) {
    SCOPED_TRACE(size);
    auto *block = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(size, 0, 0));
    auto base = reinterpret_cast<uintptr_t>(block);
    // word 0 points 16 bytes in, where a plausible header was written
    block[0] = static_cast<uint32_t>(base + 16);
    auto *fake = reinterpret_cast<qelmem::BlockHeader *>(base + 12);
    fake->flags = size < 1000 ? 20 : 4;
    fake->link = static_cast<int16_t>(qelmem::headerOf(base)->link - 16);
    gRoot[0] = base;
    block = nullptr;
    cleanCollect();
    EXPECT_TRUE(Qel_IsMemoryBlock(reinterpret_cast<void *>(gRoot[0])));
    EXPECT_FALSE(Qel_IsMemoryBlock(reinterpret_cast<void *>(base + 16)));
    EXPECT_EQ(reinterpret_cast<uint32_t *>(gRoot[0])[0], static_cast<uint32_t>(base + 16));
    EXPECT_EQ(fake->flags, size < 1000 ? 20 : 4);
  }
}

TEST_F(LargeHeapTest, GrowingSizesKeepTheirContents) {
  registerRoots();
  uintptr_t *chain = &gRoot[0];
  unsigned size = 4;
  unsigned last = 0;
  while (true) {
    unsigned request = size < 16 ? 16 : size; // word 0 holds the size, word 2 the link
    auto *block = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(request + 8, 0, 0));
    block[0] = size;
    *chain = reinterpret_cast<uintptr_t>(block);
    chain = reinterpret_cast<uintptr_t *>(block + 2);
    last = size;
    if (size > 40000)
      break;
    size = static_cast<unsigned>((size + 1) * 1.5);
  }
  cleanCollect();
  uint32_t *block = nullptr;
  for (uintptr_t p = gRoot[0]; p; p = *reinterpret_cast<uintptr_t *>(p + 8))
    block = reinterpret_cast<uint32_t *>(p);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], last);
}

TEST_F(MemTest, SmallTreeThroughASoloSurvives) {
  registerRoots();
  auto *top = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(16, 0, 0));
  top[0] = 65;
  auto *solo = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(40012, 0, 0));
  for (unsigned i = 0; i < 40012 / 4; ++i)
    solo[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(top)) + i;
  auto *a = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(12, 0, 0));
  auto *b = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(12, 0, 0));
  auto *c = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(12, 0, 0));
  a[0] = 68;
  b[0] = 69;
  c[0] = 67;
  solo[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a));
  solo[1] = 66;
  solo[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b));
  c[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(top));
  top[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(solo));
  top[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c));
  gRoot[0] = reinterpret_cast<uintptr_t>(top);
  top = solo = a = b = c = nullptr;
  cleanCollect();
  auto *t = reinterpret_cast<uint32_t *>(gRoot[0]);
  auto *s = reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(t[1]));
  EXPECT_EQ(t[0], 65u);
  EXPECT_EQ(s[1], 66u);
  EXPECT_EQ(reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(t[2]))[0], 67u);
  EXPECT_EQ(reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(s[0]))[0], 68u);
  EXPECT_EQ(reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(s[2]))[0], 69u);
  EXPECT_EQ(s[3], static_cast<uint32_t>(gRoot[0]) + 3);
}

TEST_F(MemTest, BlockCopyMatchesItsSource) {
  registerRoots();
  auto *block = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(28, 0, 0));
  block[0] = 1;
  block[1] = 2;
  for (int i = 2; i < 5; ++i)
    block[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Qel_MemStringAlloc(10)));
  block[5] = 6;
  block[6] = 7;
  gRoot[0] = reinterpret_cast<uintptr_t>(block);
  gRoot[1] = reinterpret_cast<uintptr_t>(Qel_MemCsBlockCopy(block));
  block = nullptr;
  cleanCollect();
  EXPECT_EQ(std::memcmp(reinterpret_cast<void *>(gRoot[0]), reinterpret_cast<void *>(gRoot[1]), 28), 0);
  EXPECT_TRUE(Qel_IsMemoryBlock(
      reinterpret_cast<void *>(static_cast<uintptr_t>(reinterpret_cast<uint32_t *>(gRoot[1])[3]))));
}

TEST_F(LargeHeapTest, RandomGarbageRoundsLeaveTheHeapConsistent) {
  uint32_t seed = 1;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 200; ++i) {
      unsigned size = 8 + next() % 10000;
      auto *block = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(size, 0, next() & 1));
      for (unsigned w = 0; w < size / 4; w += 7)
        block[w] = next();
    }
    cleanCollect();
  }
  Qel_MemCsSelfCheck();
}

// ---- Deep structures --------------------------------------------------------

struct Node {
  uint32_t *value; // first, so that the marker meets it before the next node
  Node *next;
};

constexpr int kListLength = 1000000;

// Each step runs in a frame of its own, below the test's, so that no node
// address lingers where the stack scan would find it.
__attribute__((noinline)) void buildList(int length) {
  gQel->MemCollectPreCheck = gQel->MemCollectPostCheck = 0;
  Node *head = nullptr;
  for (int i = length - 1; i >= 0; --i) {
    auto *node = reinterpret_cast<Node *>(Qel_MemObjectAlloc(sizeof(Node), 0, 0));
    node->next = head;
    gRoot[0] = reinterpret_cast<uintptr_t>(node);
    // A scanned value block: each node then leaves a pending and a suspended
    // range on the mark stack, so the list runs deeper than its first size.
    node->value = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(4, 0, 0));
    *node->value = static_cast<uint32_t>(i);
    head = node;
  }
  gQel->MemCollectPreCheck = gQel->MemCollectPostCheck = 1;
}

__attribute__((noinline)) int intactLength() {
  int i = 0;
  for (auto *node = reinterpret_cast<Node *>(gRoot[0]); node; node = node->next, ++i) {
    if (!Qel_IsMemoryBlock(node) || !Qel_IsMemoryBlock(node->value) ||
        *node->value != static_cast<uint32_t>(i))
      return -i;
  }
  return i;
}

__attribute__((noinline)) uintptr_t dropList() {
  uintptr_t hiddenHead = gRoot[0] ^ 0x5A5A5A5Au;
  gRoot[0] = 0;
  return hiddenHead;
}

// Survives intact, then goes: the head is freed and the list's bytes come
// back. The machine stack is scanned a 32-bit word at a time, so the low half
// of any live 64-bit word (a library address, which moves from run to run)
// may happen to equal a node's address and conservatively pin the tail from
// that node on; with a million nodes spread over tens of megabytes that
// happens in a few runs in a hundred. So a long list only has to give back
// the part before the first pinned node, which is most of it on average and
// never nothing; a short list (a far smaller target) gives back nearly all.
void listSurvivesAndIsReclaimed(int length = kListLength) {
  registerRoots();
  buildList(length);
  cleanCollect();
  EXPECT_EQ(intactLength(), length);
  int64_t live = gHeap.liveBytes;
  EXPECT_GE(live, int64_t{length} * 48);
  uintptr_t hiddenHead = dropList();
  cleanCollect();
  EXPECT_FALSE(isBlock(hiddenHead));
  if (length < kListLength)
    EXPECT_LT(gHeap.liveBytes, live / 10);
  else
    EXPECT_LT(gHeap.liveBytes, live);
}

TEST_F(LargeHeapTest, MillionNodeListSurvivesAndIsReclaimed) {
  listSurvivesAndIsReclaimed();
  EXPECT_GT(gHeap.markCapacity, qelmem::kMarkStackWords); // grew instead of failing
}

TEST_F(LargeHeapTest, MarkStackOverflowIsRecovered) {
  // The stack keeps its first size: children that find it full wait in the
  // deferred list.
  qelmem::gMarkStackLimit = qelmem::kMarkStackWords;
  listSurvivesAndIsReclaimed();
  EXPECT_EQ(gHeap.markCapacity, qelmem::kMarkStackWords);
  EXPECT_GT(gHeap.overflowPushes, 0);
}

TEST_F(LargeHeapTest, FullDeferredListFallsBackToRescanning) {
  qelmem::gMarkStackLimit = qelmem::kMarkStackWords;
  qelmem::gDeferredLimit = 0;
  listSurvivesAndIsReclaimed(20000);
  qelmem::gDeferredLimit = qelmem::kDeferredRanges;
  EXPECT_GT(gHeap.overflowPasses, 0);
}

// ---- Whole Areas -------------------------------------------------------------
//
// The sweep frees an Area that kept nothing in one stroke and leaves one that
// kept everything as it was; the heap checks around every collection verify
// the free lists and fills, these verify identity, contents and counts.

struct Tree {
  Tree *left, *right;
  uint32_t *leaf; // a pointer-free block at the leaves
};

__attribute__((noinline)) Tree *buildTree(int depth) {
  auto *node = reinterpret_cast<Tree *>(Qel_MemObjectAlloc(sizeof(Tree), 0, 0));
  if (depth > 0) {
    node->left = buildTree(depth - 1);
    node->right = buildTree(depth - 1);
  } else {
    node->leaf = reinterpret_cast<uint32_t *>(Qel_MemObjectAlloc(4, 0, 1));
    *node->leaf = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node));
  }
  return node;
}

// Nodes in depth-first order, each a block still holding what was built.
__attribute__((noinline)) bool treeIntact(const Tree *node, std::vector<const Tree *> &order) {
  order.push_back(node);
  if (!Qel_IsMemoryBlock(const_cast<Tree *>(node)))
    return false;
  if (!node->left)
    return Qel_IsMemoryBlock(node->leaf) &&
           *node->leaf == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node));
  return treeIntact(node->left, order) && treeIntact(node->right, order);
}

__attribute__((noinline)) int64_t garbageRounds(int rounds, int depth) {
  int64_t nodes = 0;
  for (int i = 0; i < rounds; ++i) {
    gRoot[1] = reinterpret_cast<uintptr_t>(buildTree(depth));
    nodes += (int64_t{2} << depth) - 1 + (int64_t{1} << depth);
    gRoot[1] = 0;
  }
  return nodes;
}

// Allocated Area blocks, all or only the pointer-free ones.
int64_t areaBlocks(bool pointerFreeOnly) {
  int64_t blocks = 0;
  for (int r = 0; r < gHeap.ringCount; ++r)
    for (int32_t i = 0; i < gHeap.rings[r].count; ++i) {
      const qelmem::AreaEntry &entry = gHeap.rings[r].table[i];
      if (entry.dormant || entry.used == 0)
        continue;
      for (uintptr_t block = entry.area->regionStart;;) {
        uint16_t flags = qelmem::headerOf(block)->flags;
        if (flags == 0)
          break;
        if ((flags & qelmem::kAllocated) && (!pointerFreeOnly || (flags & qelmem::kAtomic)))
          ++blocks;
        block += flags & qelmem::kSizeMask;
      }
    }
  return blocks;
}

TEST_F(LargeHeapTest, LongLivedTreeKeepsItsIdentityWhileTreesComeAndGo) {
  registerRoots();
  gRoot[0] = reinterpret_cast<uintptr_t>(buildTree(10));
  std::vector<const Tree *> before, after;
  ASSERT_TRUE(treeIntact(reinterpret_cast<Tree *>(gRoot[0]), before));
  Qel_MemCsZeroStats();
  const int64_t blocks = areaBlocks(false), pointerFree = areaBlocks(true);
  // Dropped trees fill whole Areas; the long-lived one keeps others full.
  int64_t garbage = garbageRounds(40, 12);
  cleanCollect();
  EXPECT_GT(Qel_MemCsNumCollect(), 3);
  ASSERT_TRUE(treeIntact(reinterpret_cast<Tree *>(gRoot[0]), after));
  EXPECT_EQ(before, after);

  // Every block freed was counted (the collection folded the counts),
  // pointer-free ones as such; a dropped node that some stale word still
  // names stays and is not counted.
  const double *totals = gHeap.stats->totals;
  EXPECT_GE(totals[qelmem::kAreaAllocs], static_cast<double>(garbage)); // and blocks at "no block" addresses
  EXPECT_EQ(totals[qelmem::kAreaAllocs] - totals[qelmem::kAreaFrees],
            static_cast<double>(areaBlocks(false) - blocks));
  EXPECT_EQ(totals[qelmem::kAreaAtomicAllocs] - totals[qelmem::kAreaAtomicFrees],
            static_cast<double>(areaBlocks(true) - pointerFree));
  EXPECT_GT(totals[qelmem::kAreaFrees], 0.9 * static_cast<double>(garbage));
  Qel_MemCsSelfCheck();
}

// ---- Reachability query, roots, switches --------------------------------------

__attribute__((noinline)) int32_t protectedCount(uintptr_t hidden) {
  return Qel_MemProtected(static_cast<int32_t>(reinterpret_cast<uintptr_t>(reveal(hidden))));
}

TEST_F(MemTest, ProtectedCountsReferences) {
  registerRoots();
  uintptr_t hidden = hiddenAlloc(32, 0);
  EXPECT_EQ(protectedCount(hidden), 0);
  EXPECT_TRUE(isBlock(hidden));
  storeRevealed(&gRoot[0], hidden);
  storeRevealed(&gRoot[3], hidden);
  EXPECT_EQ(protectedCount(hidden), 2);
  EXPECT_TRUE(isBlock(hidden));
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, RootsRegisterOnceAndUnregisterByCodeSpace) {
  uint32_t before = gHeap.rootCount;
  registerRoots();
  Qel_MemRegisterRoot(gRoot, sizeof gRoot);
  EXPECT_EQ(gHeap.rootCount, before + 1);
  EXPECT_DEATH(Qel_MemRegisterRoot(gRoot, 8), "Attempt to re-register a root with a new size");

  static uintptr_t a[1], b[1], c[1];
  int16_t saved = gQel_CodeSpace;
  gQel_CodeSpace = 3;
  Qel_MemRegisterRoot(a, sizeof a);
  gQel_CodeSpace = 4;
  Qel_MemRegisterRoot(b, sizeof b);
  gQel_CodeSpace = 3;
  Qel_MemRegisterRoot(c, sizeof c);
  Qel_MemRegisterRoot(gOtherRoot, sizeof gOtherRoot);
  gQel_CodeSpace = saved;
  Qel_MemUnRegisterRoot(3);
  ASSERT_EQ(gHeap.rootCount, before + 2);
  EXPECT_EQ(gHeap.rootStart[before], reinterpret_cast<uintptr_t>(gRoot));
  EXPECT_EQ(gHeap.rootStart[before + 1], reinterpret_cast<uintptr_t>(b));
  EXPECT_EQ(gHeap.rootStart[before + 2], 0u);
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, CoreRootsOutliveTheCodeSpaceThatRegisteredThem) {
  uint32_t before = gHeap.rootCount;
  static uintptr_t core[1], lib[1];
  int16_t saved = gQel_CodeSpace;
  gQel_CodeSpace = 5;
  Qel_MemRegisterCoreRoot(core, sizeof core);
  Qel_MemRegisterRoot(lib, sizeof lib);
  EXPECT_EQ(gQel_CodeSpace, 5);
  gQel_CodeSpace = saved;
  Qel_MemUnRegisterRoot(5);
  ASSERT_EQ(gHeap.rootCount, before + 1);
  EXPECT_EQ(gHeap.rootStart[before], reinterpret_cast<uintptr_t>(core));
  EXPECT_EQ(gHeap.rootCodeSpace[before], 0);
  Qel_MemCsSelfCheck();
}

TEST_F(MemTest, NoCollectSuppressesCollections) {
  gQel_MemNoCollect = 1;
  int32_t before = Qel_MemCsNumCollect();
  Qel_OutermostCollect();
  for (int i = 0; i < 100; ++i) // more than the first Areas hold
    Qel_MemObjectAlloc(1000, 0, 0);
  EXPECT_EQ(Qel_MemCsNumCollect(), before);
  gQel_MemNoCollect = 0;
}

TEST_F(MemTest, AReachabilityQueryLeavesNoMarksForTheNextSweep) {
  // Two blocks alone in a swept Area; the query marks the kept one, and were
  // its marks counted again, the Area would pass for all kept.
  registerRoots();
  uintptr_t kept = hiddenAlloc(24, 0);
  uintptr_t dropped = hiddenAlloc(24, 0);
  storeRevealed(&gRoot[0], kept);
  storeRevealed(&gRoot[1], dropped);
  cleanCollect();
  gRoot[1] = 0;
  EXPECT_EQ(protectedCount(kept), 1);
  cleanCollect();
  EXPECT_TRUE(isBlock(kept));
  EXPECT_FALSE(isBlock(dropped));
}

} // namespace
