// Heap checks, statistics and census reports, and the shutdown check.
#include "corelang/mem/memprivate.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"

#include <cstring>

using namespace qelmem;

namespace {

// Compares the heap's records with one another, reports what the heap holds, and takes the heap
// down at the end. One full check runs from the roots and Rings down to each block header and
// finishes with the statistics, so a fault in one structure shows as a disagreement with another.
// It wakes dormant Areas first, because the block walks read their headers and payloads. Counters
// live in two parts, recent counts and running totals, and a reader either folds the first into
// the second or adds both. The script entry points at the end work from the census slots and these
// same counters.
#define CHECK(cond) MEM_ASSERT("memcheck", cond)

// The bitmap has one bit for each 16 bytes of the region, and a block is known by the bit of its
// first unit. A block 592 bytes past regionStart is unit 37, which is bit 5 of word 1.
bool bitOf(const Area *area, uintptr_t block) {
  uint32_t unit = static_cast<uint32_t>((block - area->regionStart) >> 4);
  return area->bitmap[unit >> 5] & (1u << (unit & 31));
}

// The first kFixedRoots entries are exempt from the test for non-zero start and length; every
// entry registered after them must have both. The strict upper bound means a completely full table
// fails too.
void checkRoots() {
  CHECK(gHeap.rootCount >= kFixedRoots && gHeap.rootCount < kRootTableSize);
  for (uint32_t i = kFixedRoots; i < gHeap.rootCount; ++i)
    CHECK(gHeap.rootStart[i] != 0 && gHeap.rootLength[i] != 0);
  CHECK(static_cast<int64_t>(gHeap.rootCount) == gHeap.stats->rootBlocks);
}

// Counts the Areas in three independent ways, by the circular lists, by the Ring tables' counts
// and by the hash chains, and wants the same answer from each. An Area added to or removed from
// just one of these structures shows up here.
void checkRings() {
  int32_t total = 0;
  for (int r = 0; r < gHeap.ringCount; ++r) {
    Area *head = gHeap.ringHeads[r];
    CHECK(head != nullptr);
    int32_t count = 0;
    Area *area = head;
    do {
      ++count;
      // A damaged circular list may never lead back to its head, so the walk is bounded by the
      // number of Areas known to the heap.
      CHECK(count <= gHeap.areaCount);
      area = area->nextInRing;
    } while (area != head);
    CHECK(count == gHeap.rings[r].count);
    total += count;
  }
  CHECK(gHeap.ringCount <= kMaxRings);
  CHECK(total == gHeap.areaCount);
  int32_t hashed = 0;
  for (unsigned b = 0; b < kAreaHashSize; ++b)
    for (Area *a = gHeap.areaHash[b]; a; a = a->nextInHash)
      ++hashed;
  CHECK(hashed == gHeap.areaCount);
  int32_t solos = 0;
  for (unsigned b = 0; b < kSoloHashSize; ++b)
    for (Solo *s = gHeap.soloHash[b]; s; s = s->nextInHash)
      ++solos;
  CHECK(solos == gHeap.soloCount);
}

// Folding comes first, since the comparisons below look at the totals alone and would miss
// whatever is still in the recent counts. Each comparison sets a part against its whole, such as
// atomic allocations against allocations of either kind.
void checkStats() {
  foldStats();
  const Stats &s = *gHeap.stats;
  CHECK(s.rootBlocks >= 0 && s.gcUser >= 0 && s.gcArea >= 0 && s.gcSolo >= 0 && s.gcFail >= 0);
  for (double t : s.totals)
    CHECK(t >= 0);
  const double *t = s.totals;
  CHECK(t[kAreaAllocs] >= t[kAreaAtomicAllocs] && t[kAreaFrees] >= t[kAreaAtomicFrees]);
  CHECK(t[kSoloAllocs] >= t[kSoloAtomicAllocs] && t[kSoloFrees] >= t[kSoloAtomicFrees]);
  CHECK(t[kAreaBytesAlloc] >= t[kAreaBytesWasted]);
  CHECK(t[kFastProbes] >= t[kAreaProbes] && t[kFastProbes] >= t[kSoloProbes]);
  CHECK(t[kAreaProbes] >= t[kAreaMisses] && t[kSoloProbes] >= t[kSoloMisses]);
  int64_t areas = 0;
  // Runs over the full kMaxRings rather than ringCount, so an Area booked under a Ring not in use
  // also enters the sum compared with areaCount.
  for (int r = 0; r < kMaxRings; ++r) {
    const RingStats &ring = s.ring[r];
    CHECK(ring.areas >= 0 && ring.allocs >= 0 && ring.atomicAllocs >= 0 && ring.frees >= 0 &&
          ring.collections >= 0);
    CHECK(ring.allocs >= ring.atomicAllocs);
    areas += ring.areas;
  }
  CHECK(areas == gHeap.areaCount);
}

// Goes through the Ring tables, not the circular lists. The callback must not add or release
// Areas, as count and table are read again at each step.
template <typename F>
void forEachArea(F &&f) {
  for (int r = 0; r < gHeap.ringCount; ++r)
    for (int32_t i = 0; i < gHeap.rings[r].count; ++i)
      f(gHeap.rings[r].table[i].area);
}

// The chain pointer is read after the callback returns, so the callback must leave the Solo and
// its nextInHash in place.
template <typename F>
void forEachSolo(F &&f) {
  for (unsigned b = 0; b < kSoloHashSize; ++b)
    for (Solo *s = gHeap.soloHash[b]; s; s = s->nextInHash)
      f(s);
}

// An empty Ring or heap has a whole of 0 and reports 0 percent instead of dividing by zero.
double percent(double part, double whole) { return whole == 0 ? 0.0 : part * 100.0 / whole; }
// Rounds to the nearest kilobyte, halves upwards: 1536 bytes give 2 and 511 bytes give 0. Rows are
// rounded one by one, so a printed total can differ from the sum of its rows.
long kb(int64_t bytes) { return static_cast<long>((bytes + 512) / 1024); }

// Sorts every Area block, used or free, into size classes per Ring by walking the headers, then
// prints a row per class and sums per Ring and overall. Sizes include the 4-byte header, and
// percentages are of bytes, not of blocks. Solos are not counted.
void printCensus() {
  static const int64_t kBreaks[] = {64, 128, 256, 512, 1024, 2048, 8192, 32768};
  int buckets = 0;
  // Keeps the classes up to the first bound above the Solo threshold, as larger requests do not go
  // to Areas. A threshold of 2048 gives seven classes, the last ending at 8192.
  while (buckets < 8) {
    ++buckets;
    if (kBreaks[buckets - 1] > gHeap.soloThreshold)
      break;
  }
  int64_t usedBlocks[kMaxRings][8] = {}, usedBytes[kMaxRings][8] = {};
  int64_t freeBlocks[kMaxRings][8] = {}, freeBytes[kMaxRings][8] = {};
  int64_t ringBytes[kMaxRings] = {}, allBytes = 0;
  forEachArea([&](const Area *area) {
    // Blocks lie end to end, so adding a size leads to the next header. The walk stops at the end
    // marker, whose flags are 0.
    for (uintptr_t block = area->regionStart;;) {
      uint16_t flags = headerOf(block)->flags;
      if (flags == 0)
        break;
      int64_t size = flags & kSizeMask;
      int k = 0;
      // Bounds are inclusive: a block of 64 bytes falls in the first class and one of 80 in the
      // second. The last class takes whatever is larger than the bounds before it.
      while (k < buckets - 1 && kBreaks[k] < size)
        ++k;
      if (flags & kAllocated) {
        ++usedBlocks[area->ring][k];
        usedBytes[area->ring][k] += size;
      } else {
        ++freeBlocks[area->ring][k];
        freeBytes[area->ring][k] += size;
      }
      ringBytes[area->ring] += size;
      allBytes += size;
      block += size;
    }
  });
  Qel_MemLog("\nMemory System Census:\n");
  Qel_MemLog("\nRing From  To    Blocks KB    KB %%   KB %%   Blocks KB    KB %%   KB %%");
  Qel_MemLog("\n     Size  Size  Used   Used  Ring   Total  Free   Free  Ring   Total");
  Qel_MemLog("\n-------------------------------------------------------------------------\n");
  int64_t allUsedBlocks = 0, allUsedBytes = 0, allFreeBlocks = 0, allFreeBytes = 0;
  for (int r = 0; r < gHeap.ringCount; ++r) {
    int64_t ub = 0, uB = 0, fb = 0, fB = 0;
    for (int k = 0; k < buckets; ++k) {
      Qel_MemLog("%4d %5ld %5ld %5ld  %5ld %5.1f%% %5.1f%% %5ld  %5ld %5.1f%% %5.1f%%\n", r,
                 static_cast<long>(k == 0 ? 0 : kBreaks[k - 1] + 1), static_cast<long>(kBreaks[k]),
                 static_cast<long>(usedBlocks[r][k]), kb(usedBytes[r][k]),
                 percent(usedBytes[r][k], ringBytes[r]), percent(usedBytes[r][k], allBytes),
                 static_cast<long>(freeBlocks[r][k]), kb(freeBytes[r][k]),
                 percent(freeBytes[r][k], ringBytes[r]), percent(freeBytes[r][k], allBytes));
      ub += usedBlocks[r][k];
      uB += usedBytes[r][k];
      fb += freeBlocks[r][k];
      fB += freeBytes[r][k];
    }
    Qel_MemLog("%4d -all sizes- %5ld  %5ld %5.1f%% %5.1f%% %5ld  %5ld %5.1f%% %5.1f%%\n", r,
               static_cast<long>(ub), kb(uB), percent(uB, ringBytes[r]), percent(uB, allBytes),
               static_cast<long>(fb), kb(fB), percent(fB, ringBytes[r]), percent(fB, allBytes));
    allUsedBlocks += ub;
    allUsedBytes += uB;
    allFreeBlocks += fb;
    allFreeBytes += fB;
  }
  Qel_MemLog(" all -all sizes- %5ld  %5ld        %5.1f%% %5ld  %5ld        %5.1f%%\n",
             static_cast<long>(allUsedBlocks), kb(allUsedBytes), percent(allUsedBytes, allBytes),
             static_cast<long>(allFreeBlocks), kb(allFreeBytes), percent(allFreeBytes, allBytes));
}

} // namespace

namespace qelmem {

// Checks one Area in four passes: its fixed fields, the blocks in address order, the free list and
// the bitmap. The block walk yields the counts that the later passes must reproduce. The Area has
// to be awake, and no collection may be between marking and sweeping, because a mark bit fails the
// check.
void areaCheck(const Area *area) {
  CHECK(area->nextInRing && area->raw && area->rawSize && area->maxPayload && area->firstFree &&
        area->bitmapEnd && area->regionStart && area->regionEnd);
  CHECK(area->ring >= 0 && area->ring < gHeap.ringCount);
  const Ring &ring = gHeap.rings[area->ring];
  // The Area's index and the Ring table must point at each other; moving a table entry without
  // updating the index breaks this.
  CHECK(area->index >= 0 && area->index < ring.count && ring.table[area->index].area == area);
  CHECK(area->blockSize == area->maxPayload + 4);
  CHECK(area->blockSize >= kSplitMin);
  CHECK(area->regionSize == kRegionSize);
  CHECK(area->used <= kRegionSize);
  CHECK(reinterpret_cast<uintptr_t>(area->bitmapEnd) < area->regionStart);
  CHECK(area->regionStart < area->regionEnd);
  CHECK((area->regionStart & 15) == 0 && (area->regionEnd & 15) == 0);
  // The end marker is a header with no block behind it. Both the block walk and the free list end
  // there, so a non-zero word would send them past the region.
  const BlockHeader *end = headerOf(area->regionEnd);
  CHECK(end->flags == 0 && end->link == 0);

  uint32_t allocatedBlocks = 0, allocatedBytes = 0, freeBlocks = 0, freeBytes = 0;
  for (uintptr_t block = area->regionStart; block < area->regionEnd;) {
    const BlockHeader *header = headerOf(block);
    uint16_t flags = header->flags;
    uint32_t size = flags & kSizeMask;
    // A size of 0 would keep the walk on the same block for good.
    CHECK(size != 0);
    CHECK(!(flags & (kMarked | kBit0)));
    CHECK(block >= gHeap.lowest && block <= gHeap.highest);
    CHECK(block + size <= area->regionEnd);
    if (flags & kAllocated) {
      // In an allocated block the link is the distance back to the Area record, which lies below
      // its blocks, hence negative. In a free block it is the distance forward to the next free
      // block or the end marker, hence positive.
      CHECK(header->link < 0);
      CHECK(reinterpret_cast<const Area *>(static_cast<intptr_t>(block) + header->link) == area);
      CHECK(bitOf(area, block));
      ++allocatedBlocks;
      allocatedBytes += size;
    } else {
      CHECK(header->link > 0);
      // First fit compares the flags word of a free block directly with the size needed, so a
      // leftover flag bit would make the block look larger than it is.
      CHECK(!(flags & kAtomic));
      CHECK(!bitOf(area, block));
      if (!gQel_MemNoClobber) {
        // Free payload must still hold its fill: zeros in a fresh Area, kFreeFill otherwise. A
        // write to a block after it was freed shows as a different word here.
        const uint32_t expected = area->fresh ? 0 : kFreeFill;
        // Stops 4 bytes short of the block's size, because those last bytes are the header of the
        // following block. A free block of 48 bytes has 44 bytes of fill, which is 11 words.
        for (uintptr_t word = block; word < block + size - 4; word += 4) {
          uint32_t value;
          std::memcpy(&value, reinterpret_cast<const void *>(word), 4);
          CHECK(value == expected);
        }
      }
      ++freeBlocks;
      freeBytes += size;
    }
    block += size;
  }
  CHECK(area->used == allocatedBytes);
  // Used and free blocks together must fill the region exactly, with no gap and no overlap.
  CHECK(area->regionSize == allocatedBytes + freeBytes);

  // Follows the links from firstFree. Since each link is positive the list runs in address order,
  // and it must reach the end marker after exactly as many blocks as the walk above found free.
  uint32_t listed = 0;
  uintptr_t block = area->firstFree;
  // The skipped part of the list ends at a listed block, none of whose
  // blocks exceeds the bound.
  bool skipping = area->skipPrev != 0;
  CHECK(skipping || area->skipMax == 0);
  for (;;) {
    CHECK(block >= area->regionStart && block <= area->regionEnd);
    const BlockHeader *header = headerOf(block);
    if (header->flags == 0)
      break;
    CHECK(header->link > 0);
    CHECK(!(header->flags & (0xF | 0x8000)));
    CHECK(!bitOf(area, block));
    // Larger requests start their search behind skipPrev, relying on this bound. With skipMax 48
    // and skipPrev the third free block, those three may have at most 48 bytes, while the fourth
    // may be larger and is where a need of 64 begins.
    CHECK(!skipping || header->flags <= area->skipMax);
    if (block == area->skipPrev)
      skipping = false;
    ++listed;
    CHECK(listed <= freeBlocks);
    block += header->link;
  }
  CHECK(block == area->regionEnd);
  CHECK(listed == freeBlocks);
  // Still skipping at the end means skipPrev is not on the free list, so a search starting from it
  // would follow a stale link.
  CHECK(!skipping);

  // Every allocated block was seen to have its bit set. An equal number of bits therefore leaves
  // none over for the inside of a block or for a free one.
  uint32_t bits = 0;
  for (uint32_t word : area->bitmap)
    bits += static_cast<uint32_t>(__builtin_popcount(word));
  CHECK(bits == allocatedBlocks);
}

// Solo blocks keep their size in the record, so the size bits of the header must be 0. The link
// leads back from the block to the record: -64 as a rule, -80 when the block was moved on by 16
// bytes to avoid an address whose low 16 bits are zero.
void soloCheck(const Solo *solo) {
  CHECK(solo->raw && solo->rawSize && solo->payload);
  CHECK(solo->payloadPlus4 == solo->payload + 4);
  CHECK(solo->header && reinterpret_cast<uintptr_t>(solo->header) < solo->block);
  CHECK((solo->block & 15) == 0);
  CHECK(solo->block >= gHeap.lowest && solo->block <= gHeap.highest);
  uint16_t flags = solo->header->flags;
  CHECK((flags & kAllocated) && !(flags & (kBit0 | kMarked)) && !(flags & kSizeMask));
  CHECK(reinterpret_cast<const Solo *>(static_cast<intptr_t>(solo->block) + solo->header->link) == solo);
}

// Not a pure read: it wakes every Area and folds the counters. The Rings are checked before the
// Areas, as the Area walk depends on the tables and counts they hold.
void heapCheck() {
  wakeAllAreas();
  checkRoots();
  checkRings();
  forEachArea([](const Area *area) { areaCheck(area); });
  forEachSolo([](const Solo *solo) { soloCheck(solo); });
  checkStats();
}

// Moves the integer counts into the double totals and clears them, so calling it again at once
// changes nothing. The per-Ring figures are kept apart and are not touched.
void foldStats() {
  Stats &s = *gHeap.stats;
  for (int i = 0; i < kNumCounts; ++i) {
    s.totals[i] += static_cast<double>(s.counts[i]);
    s.counts[i] = 0;
  }
}

void printStats() {
  wakeAllAreas(); // the report reads every Area's blocks
  foldStats();
  const Stats &s = *gHeap.stats;
  const double *t = s.totals;
  // Counts the chains with at least one entry. Compared with the number of Areas or Solos, this
  // shows how well the hash spreads them.
  auto usedBuckets = [](auto *table, unsigned size) {
    long n = 0;
    for (unsigned b = 0; b < size; ++b)
      n += table[b] != nullptr;
    return n;
  };
  Qel_MemLog("Memory System Statistics ------------------------------------------------\n");
  Qel_MemLog("%ld root blocks, %ld Areas (%ld hash slots), %ld Solos (%ld hash slots)\n",
             static_cast<long>(s.rootBlocks), static_cast<long>(gHeap.areaCount),
             usedBuckets(gHeap.areaHash, kAreaHashSize), static_cast<long>(gHeap.soloCount),
             usedBuckets(gHeap.soloHash, kSoloHashSize));
  Qel_MemLog("%ld total GC's (%ld user, %ld Area, %ld Solo, %ld Fail).\n",
             static_cast<long>(s.gcUser + s.gcArea + s.gcSolo + s.gcFail), static_cast<long>(s.gcUser),
             static_cast<long>(s.gcArea), static_cast<long>(s.gcSolo), static_cast<long>(s.gcFail));
  Qel_MemLog("Paranoia = %d, PreCheck = %d, PostCheck = %d, CollectMsgs = %d, SoloAllocMsgs = %d\n",
             gQel->MemParanoia, gQel->MemCollectPreCheck, gQel->MemCollectPostCheck, gQel->MemCollectMessages,
             gQel->MemSoloAllocMessages);
  Qel_MemLog("Raw memory hard limit = %ld, soft limit = %ld, collect limit = %ld\nMemory used = "
             "%ld, alloc count = %ld, alloc fails = %ld\n",
             static_cast<long>(gHeap.hardLimit), static_cast<long>(gHeap.softLimit),
             static_cast<long>(gHeap.collectLimit), static_cast<long>(gHeap.rawBytes),
             static_cast<long>(gHeap.rawCount), static_cast<long>(gHeap.rawFailures));
  Qel_MemLog("\nRing  Size    Areas   Allocs (Atomic)    Frees      Net  GCs   Used\n");
  for (int r = 0; r < gHeap.ringCount; ++r) {
    const RingStats &ring = s.ring[r];
    double used = 0;
    for (int32_t i = 0; i < gHeap.rings[r].count; ++i)
      used += gHeap.rings[r].table[i].used;
    // The size column is the largest payload of the Ring, the block size less its 4-byte header.
    Qel_MemLog("%4d %5ld   %6ld %8ld %8ld %8ld %8ld %4ld %5.1f%%\n", r,
               static_cast<long>(gHeap.rings[r].blockSize - 4), static_cast<long>(ring.areas),
               static_cast<long>(ring.allocs), static_cast<long>(ring.atomicAllocs),
               static_cast<long>(ring.frees), static_cast<long>(ring.allocs - ring.frees),
               static_cast<long>(ring.collections),
               percent(used, static_cast<double>(kRegionSize) * gHeap.rings[r].count));
  }
  Qel_MemLog(
      "\nAreas Totals %6ld %8.0f %8.0f %8.0f %8.0f %4ld %5.1f%%\n", static_cast<long>(gHeap.areaCount),
      t[kAreaAllocs], t[kAreaAtomicAllocs], t[kAreaFrees], t[kAreaAllocs] - t[kAreaFrees],
      static_cast<long>(s.gcArea),
      percent(t[kAreaBytesAlloc] - t[kAreaBytesFreed], static_cast<double>(kRegionSize) * gHeap.areaCount));
  Qel_MemLog("Solos Totals %6ld %8.0f %8.0f %8.0f %8.0f %4ld (+%4ld)\n", static_cast<long>(gHeap.soloCount),
             t[kSoloAllocs], t[kSoloAtomicAllocs], t[kSoloFrees], t[kSoloAllocs] - t[kSoloFrees],
             static_cast<long>(s.gcSolo), static_cast<long>(s.gcFail));
  Qel_MemLog("Grand Totals        %8.0f %8.0f %8.0f %8.0f %4ld\n", t[kAreaAllocs] + t[kSoloAllocs],
             t[kAreaAtomicAllocs] + t[kSoloAtomicAllocs], t[kAreaFrees] + t[kSoloFrees],
             t[kAreaAllocs] + t[kSoloAllocs] - t[kAreaFrees] - t[kSoloFrees],
             static_cast<long>(s.gcArea + s.gcSolo + s.gcFail));
  Qel_MemLog("\nAreaBlock atomic allocations = %g, frees = %g, net = %g\n", t[kAreaAtomicAllocs],
             t[kAreaAtomicFrees], t[kAreaAtomicAllocs] - t[kAreaAtomicFrees]);
  Qel_MemLog("AreaBlock MB allocated = %g, freed = %g, net = %g\n", t[kAreaBytesAlloc] / 1e6,
             t[kAreaBytesFreed] / 1e6, (t[kAreaBytesAlloc] - t[kAreaBytesFreed]) / 1e6);
  // Wasted bytes are those by which a block exceeded its rounded need because the rest was too
  // small to split off. The rounding itself is not included: a request of 20 bytes has a need of
  // 32 and wastes nothing in a block of 32. Without allocations the division below would be by
  // zero.
  if (t[kAreaBytesAlloc] > 0)
    Qel_MemLog("AreaBlock MB allocated = %g, wasted = %g, percent used = %5.1f%%\n", t[kAreaBytesAlloc] / 1e6,
               t[kAreaBytesWasted] / 1e6,
               (t[kAreaBytesAlloc] - t[kAreaBytesWasted]) * 100 / t[kAreaBytesAlloc]);
  Qel_MemLog("SoloBlock atomic allocations = %g, frees = %g, net = %g\n", t[kSoloAtomicAllocs],
             t[kSoloAtomicFrees], t[kSoloAtomicAllocs] - t[kSoloAtomicFrees]);
  Qel_MemLog("SoloBlock MB allocated = %g, freed = %g, net = %g\n", t[kSoloBytesAlloc] / 1e6,
             t[kSoloBytesFreed] / 1e6, (t[kSoloBytesAlloc] - t[kSoloBytesFreed]) / 1e6);
  // Passes are the fast probes that went on to an Area or Solo probe, and fails are the remainder.
  double passes = t[kAreaProbes] + t[kSoloProbes];
  Qel_MemLog("Fast probes = %g, passes = %g, fails = %g\n", t[kFastProbes], passes, t[kFastProbes] - passes);
  Qel_MemLog("Area probes = %g, hits = %g, misses = %g\n", t[kAreaProbes], t[kAreaProbes] - t[kAreaMisses],
             t[kAreaMisses]);
  Qel_MemLog("Solo probes = %g, hits = %g, misses = %g\n", t[kSoloProbes], t[kSoloProbes] - t[kSoloMisses],
             t[kSoloMisses]);
  printCensus();
  Qel_MemLog("-------------------------------------------------------------------------\n");
}

} // namespace qelmem

// Does nothing unless paranoia is on, whereas the variant it calls checks the heap regardless of
// that setting.
void Qel_MemSelfCheck() {
  if (paranoia())
    Qel_MemCsSelfCheck();
}

void Qel_MemCsSelfCheck() {
  MEM_ASSERT("memcheck", gHeap.initialized);
  heapCheck();
}

void Qel_MemCsPrintStats() {
  MEM_ASSERT("memcheck", gHeap.initialized);
  printStats();
}

// Leaves rootBlocks and each Ring's Area count alone, because they describe the present heap and
// the checks compare them with it. Net figures can turn negative afterwards, when blocks allocated
// before the reset are freed.
void Qel_MemCsZeroStats() {
  MEM_ASSERT("memcheck", gHeap.initialized);
  Stats &s = *gHeap.stats;
  s.gcUser = s.gcArea = s.gcSolo = s.gcFail = 0;
  std::memset(s.counts, 0, sizeof s.counts);
  std::memset(s.totals, 0, sizeof s.totals);
  for (RingStats &ring : s.ring)
    ring.allocs = ring.atomicAllocs = ring.frees = ring.collections = 0;
}

// Adds the collections of all four causes. The number starts again from 0 after the statistics are
// zeroed, so it is no lifetime count.
int32_t Qel_MemCsNumCollect() {
  MEM_ASSERT("memcheck", gHeap.initialized);
  const Stats &s = *gHeap.stats;
  return static_cast<int32_t>(s.gcUser + s.gcArea + s.gcSolo + s.gcFail);
}

// Checks the heap one last time and leaves it in place; the release is a separate call.
void Qel_MemCsShutdown() {
  if (!gHeap.initialized || !paranoia())
    return;
  heapCheck();
}

// Gives the whole heap back, but only under paranoia; otherwise it returns with the heap
// untouched. Blocks go first, then the Areas, then the tables that led to them, and the final
// check wants no raw memory left over.
void Qel_MemCsRelease() {
  if (!gHeap.initialized || !paranoia())
    return;
  heapCheck();
  wakeAllAreas();
  // No block carries a mark at this point, as the check before has confirmed, so this sweep frees
  // every block. The second check then tests the emptied heap while its tables still exist.
  sweepAllUnmarked();
  heapCheck();
  foldStats();
  for (unsigned b = 0; b < kSoloHashSize; ++b)
    CHECK(gHeap.soloHash[b] == nullptr);

  Qel_MemEnvFree(gHeap.sizeToRing, gHeap.sizeToRingBytes);
  gHeap.sizeToRing = nullptr;
  for (int r = 0; r < gHeap.ringCount; ++r) {
    Ring &ring = gHeap.rings[r];
    for (int32_t i = 0; i < ring.count; ++i)
      releaseArea(ring.table[i].area);
    // The table goes after its Areas, because the loop above finds them through it. Its size is
    // worked out from the capacity, not from the entries in use.
    Qel_MemEnvFree(ring.table, static_cast<unsigned>(ring.capacity * sizeof(AreaEntry)));
    ring = Ring{};
  }
  CHECK(gHeap.areaCount == 0);
  Qel_MemEnvFree(gHeap.ringHeads, kMaxRings * sizeof(Area *));
  Qel_MemEnvFree(gHeap.areaHash, kAreaHashSize * sizeof(Area *));
  Qel_MemEnvFree(gHeap.soloHash, kSoloHashSize * sizeof(Solo *));
  Qel_MemEnvFree(gHeap.rootStart, kRootTableSize * sizeof(uintptr_t));
  Qel_MemEnvFree(gHeap.rootLength, kRootTableSize * sizeof(uint32_t));
  Qel_MemEnvFree(gHeap.rootCodeSpace, kRootTableSize * sizeof(int16_t));
  Qel_MemEnvFree(gHeap.stats, sizeof(Stats));
  Qel_MemEnvFree(gHeap.markStack, static_cast<unsigned>(gHeap.markCapacity * sizeof(uintptr_t)));
  Qel_MemEnvFree(gHeap.censusCount, kCensusSlots * 4);
  Qel_MemEnvFree(gHeap.censusBytes, kCensusSlots * 4);
  // Cleared pointers keep later calls off released memory; Qel_MemTypeInfo, for one, tests
  // censusCount rather than the initialized flag.
  gHeap.ringHeads = gHeap.areaHash = nullptr;
  gHeap.soloHash = nullptr;
  soloIndexClear();
  gHeap.rootStart = nullptr;
  gHeap.rootLength = nullptr;
  gHeap.rootCodeSpace = nullptr;
  gHeap.stats = nullptr;
  gHeap.markStack = nullptr;
  gHeap.censusCount = gHeap.censusBytes = nullptr;
  gHeap.ringCount = 0;
  gHeap.initialized = false;
  // Both counters are fields of gHeap itself and so outlive the released statistics. A heap table
  // added later needs its own release above, with the size it was taken with, for these to come
  // out at 0.
  CHECK(gHeap.rawCount == 0 && gHeap.rawBytes == 0);
}

// ---- Type census and summary for scripts -------------------------------------

namespace {

// A null array gives false, so a caller that passes just one of the two census arrays gets the
// run-time error.
bool isLongVector(const cQelArray *array) {
  return array && array->mDimensionality == 1 && array->mElementType == kQelTypeLong;
}

// adjustSize takes the change in length, not the new length, so an array longer than kCensusSlots
// gets a negative change. Elements are then addressed from 0 while the dimension is numbered from
// 1.
void copyCensus(cQelArray *array, const int32_t *slots) {
  array->adjustSize(static_cast<int32_t>(kCensusSlots) - array->extent(1), 0, 0);
  for (unsigned i = 0; i < kCensusSlots; ++i)
    array->getLong(static_cast<int32_t>(i)) = slots[i];
}

void printTypeInfo() {
  const int32_t *count = gHeap.censusCount, *bytes = gHeap.censusBytes;
  qelrt::consolePrintf("%10s%10s%10s  %s\n", "Type ID", "Count", "Bytes", "Name");
  if (count[kCensusNegative])
    qelrt::consolePrintf("%10s%10d%10d  Negative\n", "Negative - probably an error", count[kCensusNegative],
                         bytes[kCensusNegative]);
  if (count[kCensusTooBig])
    qelrt::consolePrintf("%10s%10d%10d  Too Big\n", "Too Big - probably an error", count[kCensusTooBig],
                         bytes[kCensusTooBig]);
  int32_t totalCount = 0, totalBytes = 0;
  for (int id = 0; id < kQelTypeTableSize; ++id) {
    // A type with a zero in either column is left out of the rows and of the total.
    if (!count[id] || !bytes[id])
      continue;
    // Ids 0 and 18 are named here instead of being looked up, and an id without a name prints an
    // empty one.
    const char *name = id == 0    ? "Non-objects"
                       : id == 18 ? "Internal"
                                  : Qel_TypeNameFromID(static_cast<uint16_t>(id), 0);
    qelrt::consolePrintf("%10d%10d%10d  %s\n", id, count[id], bytes[id], name ? name : "");
    totalCount += count[id];
    totalBytes += bytes[id];
  }
  qelrt::consolePrintf("%10s%10d%10d  Total objects\n", "Total", totalCount, totalBytes);
}

} // namespace

void Qel_MemTypeInfo(cQelArray *counts, cQelArray *bytes) {
  if (!gHeap.censusCount || !gQel_MemDebug) {
    qelrt::consolePrintf("You must set the preference MemoryDebug to TRUE and\nrun the garbage "
                         "collector before you can get type info\n");
    return;
  }
  // Frozen while reported: a collection set off meanwhile leaves it alone.
  gHeap.censusFrozen = true;
  // The destructor lifts the freeze on both returns below and also when an exception leaves the
  // function, so the census cannot stay frozen by those ways out.
  struct Unfreeze {
    ~Unfreeze() { gHeap.censusFrozen = false; }
  } unfreeze;
  // Passing either array selects the copying form, and then both must be vectors of longs. The
  // printed table appears only when both are null.
  if (counts || bytes) {
    if (!isLongVector(counts) || !isLongVector(bytes))
      Qel_RuntimeError("Arguments to cMemTypeInfo() must be 1 dimensional arrays of longs");
    copyCensus(counts, gHeap.censusCount);
    copyCensus(bytes, gHeap.censusBytes);
    return;
  }
  printTypeInfo();
}

// Fills the caller's vector, or a new one when given null, with twelve figures and returns it. A
// vector of 5 grows by 7; one of 20 keeps its length, and its elements from index 12 on stay as
// they were.
cQelArray *Qel_MemAllocated(cQelArray *values) {
  MEM_ASSERT("memcheck", gHeap.initialized);
  if (values && !(values->mDimensionality == 1 && values->mElementType == kQelTypeDouble))
    Qel_RuntimeError("Argument to cMemAllocated must be a 1 dimension double array");
  if (!values)
    values = Qel_Array(kQelTypeDouble, 12);
  else if (values->extent(1) < 12)
    values->adjustSize(12 - values->extent(1), 0, 0);

  const Stats &s = *gHeap.stats;
  // Adds the two parts of a counter without folding, so asking for the figures leaves the
  // statistics unchanged. The array is made or grown beforehand, so an allocation for it is
  // already included.
  auto sum = [&](Count c) { return s.totals[c] + static_cast<double>(s.counts[c]); };
  double nonEmpty = 0, empty = 0;
  for (int r = 0; r < gHeap.ringCount; ++r)
    for (int32_t i = 0; i < gHeap.rings[r].count; ++i)
      (gHeap.rings[r].table[i].used ? nonEmpty : empty) += 1;
  // The position is what gives a figure its meaning to the caller: bytes at 0 to 3, block counts
  // at 4 to 7, Areas with and without used blocks at 8 and 9, collection times at 10 and 11.
  // Reordering them changes what scripts read.
  const double figures[12] = {sum(kAreaBytesAlloc),
                              sum(kAreaBytesFreed),
                              sum(kSoloBytesAlloc),
                              sum(kSoloBytesFreed),
                              sum(kAreaAllocs),
                              sum(kAreaFrees),
                              sum(kSoloAllocs),
                              sum(kSoloFrees),
                              nonEmpty,
                              empty,
                              gHeap.gcCpuSeconds,
                              static_cast<double>(gHeap.gcElapsedSeconds)};
  for (int i = 0; i < 12; ++i)
    values->getDouble(i) = figures[i];
  return values;
}
