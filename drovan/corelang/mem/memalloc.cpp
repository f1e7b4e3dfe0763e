// Allocation: first fit in the Areas of a Ring, Solos, growth and limits.
#include "corelang/mem/memprivate.h"

#include "corelang/qelstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

using namespace qelmem;

namespace {

inline unsigned needFor(unsigned size) { return (size + 19) & ~15u; }

// Zeroes the payload of a block of `size` bytes (header included); the
// common small sizes are stores in line rather than a call.
inline void zeroPayload(uintptr_t block, unsigned size) {
  auto *p = reinterpret_cast<void *>(block);
  switch (size) {
  case 16: std::memset(p, 0, 12); break;
  case 32: std::memset(p, 0, 28); break;
  case 48: std::memset(p, 0, 44); break;
  case 64: std::memset(p, 0, 60); break;
  case 80: std::memset(p, 0, 76); break;
  default: std::memset(p, 0, size - 4); break;
  }
}

// Hands out `block` (size bytes, header included, already off the free
// list): bitmap, used bytes, statistics, header words and zeroed payload.
// The zeroing comes last: after a byte store the compiler would read every
// field again.
__attribute__((always_inline)) inline void commitBlock(Area *area, AreaEntry &entry, uintptr_t block,
                                                       unsigned size, unsigned need, bool atomic) {
  uint32_t unit = static_cast<uint32_t>((block - area->regionStart) >> 4);
  uint32_t &word = area->bitmap[unit >> 5];
  uint32_t bit = 1u << (unit & 31);
  MEM_ASSERT("memalloc", !(word & bit));
  word |= bit;
  uint32_t used = area->used + size;
  area->used = used;
  entry.used = used;
  entry.failHint = area->failHint;

  Heap &heap = gHeap;
  Stats &stats = *heap.stats;
  RingStats &ringStats = stats.ring[area->ring];
  ++stats.counts[kAreaAllocs];
  ++ringStats.allocs;
  if (atomic) {
    ++stats.counts[kAreaAtomicAllocs];
    ++ringStats.atomicAllocs;
    ++area->atomicBlocks;
  }
  stats.counts[kAreaBytesAlloc] += size;
  stats.counts[kAreaBytesWasted] += size - need;
  heap.liveBytes += size;

  BlockHeader *header = headerOf(block);
  header->link = static_cast<int16_t>(reinterpret_cast<intptr_t>(area) - static_cast<intptr_t>(block));
  header->flags = static_cast<uint16_t>(size | kAllocated | (atomic ? kAtomic : 0));
  zeroPayload(block, size);
}

// After a walk that passed the free blocks up to `previous`, none of them
// above `passedMax` bytes: they become the part that larger needs skip,
// when that reaches further than the part known before.
inline void extendSkip(Area *area, uintptr_t previous, unsigned passedMax, bool reachedOld) {
  if (previous && (reachedOld || !area->skipPrev)) {
    area->skipPrev = previous;
    area->skipMax = passedMax;
  }
}

// First fit in one Area, in address order; 0 when nothing fits.
uintptr_t firstFit(Area *area, AreaEntry &entry, unsigned need, bool atomic) {
  for (;;) {
    if (static_cast<int32_t>(need) >= area->failHint)
      return 0;
    uintptr_t previous = 0;
    uintptr_t block = area->firstFree;
    unsigned passedMax = 0;
    // Whether the walk has passed all the free blocks larger needs skip.
    bool reachedOld = area->skipPrev == 0;
    if (area->skipPrev && need > area->skipMax) {
      previous = area->skipPrev;
      block = previous + headerOf(previous)->link;
      passedMax = area->skipMax;
      reachedOld = true;
    }
    BlockHeader *header = headerOf(block);
    while (header->flags < need) {
      if (header->flags == 0) { // the end marker
        area->failHint = static_cast<int32_t>(need);
        entry.failHint = area->failHint;
        extendSkip(area, previous, passedMax, reachedOld);
        return 0;
      }
      MEM_ASSERT("memalloc", (header->flags & 15) == 0 && header->link > 0);
      ++gHeap.stats->counts[kFreeBlocksPassed];
      if (header->flags > passedMax)
        passedMax = header->flags;
      reachedOld = reachedOld || block == area->skipPrev;
      previous = block;
      block += header->link;
      header = headerOf(block);
    }
    unsigned size = header->flags;
    int16_t link = header->link;
    MEM_ASSERT("memalloc", (size & 15) == 0 && link >= 0);
    uintptr_t next; // what the list leads to in place of this block
    bool split = size - need >= kSplitMin;
    if (split) {
      BlockHeader *rest = headerOf(block + need);
      rest->flags = static_cast<uint16_t>(size - need);
      rest->link = static_cast<int16_t>(link - static_cast<int>(need));
      next = block + need;
      size = need;
    } else {
      next = block + link;
    }
    if (previous)
      headerOf(previous)->link = static_cast<int16_t>(next - previous);
    else
      area->firstFree = next;
    if (block == area->skipPrev) // it closed the skipped part: its remainder or predecessor does now
      area->skipPrev = split ? next : previous;
    extendSkip(area, previous, passedMax, reachedOld);
    if (!area->skipPrev)
      area->skipMax = 0;
    commitBlock(area, entry, block, size, need, atomic);
    // "No block" in pointer terms: leave it allocated for the next sweep.
    if ((block & 0xFFFF) == 0)
      continue;
    return block;
  }
}

// The common case of a request: the Area where the Ring's search starts
// has a first free block that fits. Takes exactly the block the full search
// would take; 0 (nothing changed) otherwise.
inline uintptr_t takeFirstFree(AreaEntry &entry, unsigned need, bool atomic) {
  if (entry.failHint <= static_cast<int32_t>(need) || entry.dormant)
    return 0;
  Area *area = entry.area;
  uintptr_t block = area->firstFree;
  BlockHeader *header = headerOf(block);
  unsigned size = header->flags;
  int16_t link = header->link;
  // Too small, the end marker, or an address that is "no block".
  if (size < need || (block & 0xFFFF) == 0)
    return 0;
  MEM_ASSERT("memalloc", (size & 15) == 0 && link >= 0);
  const bool split = size - need >= kSplitMin;
  if (split) {
    BlockHeader *rest = headerOf(block + need);
    rest->flags = static_cast<uint16_t>(size - need);
    rest->link = static_cast<int16_t>(link - static_cast<int>(need));
    area->firstFree = block + need;
    size = need;
    // The next requests carve the same free block: ask for its lines early.
    __builtin_prefetch(reinterpret_cast<const void *>(block + need + 256), 1);
  } else {
    area->firstFree = block + link;
  }
  if (__builtin_expect(block == area->skipPrev, 0)) {
    // It was the only block skipped; its remainder, when split, is now.
    area->skipPrev = split ? block + need : 0;
    if (!split)
      area->skipMax = 0;
  }
  commitBlock(area, entry, block, size, need, atomic);
  return block;
}

uintptr_t tryRing(int r, unsigned need, bool atomic) {
  Ring &ring = gHeap.rings[r];
  int32_t count = ring.count;
  int32_t i = ring.start < count ? ring.start : 0;
  for (int32_t tried = 0; tried < count; ++tried, i = (i + 1 == count ? 0 : i + 1)) {
    AreaEntry &entry = ring.table[i];
    if (entry.failHint <= static_cast<int32_t>(need))
      continue;
    // An Area with fewer free bytes than the need cannot serve it: it gets
    // the fail hint first fit would give it, without the walk through its
    // free list that every sweep makes due again for each Area kept full.
    if (kRegionSize - entry.used < need) {
      entry.area->failHint = entry.failHint = static_cast<int32_t>(need);
      continue;
    }
    wakeIfDormant(r, entry);
    uintptr_t block = firstFit(entry.area, entry, need, atomic);
    if (block) {
      ring.start = i;
      return block;
    }
  }
  return 0;
}

// Adds one Area to a Ring; when none can be made, growth is blocked.
bool addArea(int r) {
  if (!makeArea(r)) {
    gHeap.growthBlocked = true;
    return false;
  }
  return true;
}

// Adds Areas to a Ring; false when one could not be made (growth blocked).
bool growRing(int r) {
  int32_t n = gHeap.rings[r].count;
  int add = static_cast<int>((n - 1) / 0.8 - (n - 1));
  if (add < 1)
    add = 1;
  if (collectMessages())
    Qel_MemLog("Adding %d areas to ring %d\n", add, r);
  for (int i = 0; i < add; ++i)
    if (!addArea(r))
      return false;
  gHeap.growthBlocked = false;
  return true;
}

enum class Outcome { Grew, Collected };

// True once after a starving collection (see Heap::starved).
bool takeStarved() {
  bool starved = gHeap.starved;
  gHeap.starved = false;
  return starved;
}

Outcome growOrCollect(int r, unsigned size) {
  if (bytesInUse() + size > gHeap.collectLimit || gHeap.growthBlocked) {
    if (takeStarved())
      return Outcome::Collected; // as if collected: what is free is all there is
    ++gHeap.stats->ring[r].collections;
    gQel_MemGCSource = 1;
    Qel_OutermostCollect();
    return Outcome::Collected;
  }
  growRing(r);
  return Outcome::Grew;
}

// Run when an allocation has failed after collecting; true when raised.
bool raiseLimit() {
  gHeap.hardLimit = gHeap.hardLimit > 0xFFFFFFFFu - 37500 ? 0xFFFFFFFFu : gHeap.hardLimit + 37500;
  gHeap.collectLimit = gHeap.hardLimit;
  beep();
  if (!windowsEnabled() || batchMode()) {
    gHeap.growthBlocked = true;
    return false;
  }
  for (int r = 0; r < gHeap.ringCount; ++r)
    if (!addArea(r))
      return false;
  gHeap.growthBlocked = false;

  unsigned megabytes = (gHeap.hardLimit + 150000u) >> 20;
  char message[128], answer[64], defaultAnswer[16];
  std::snprintf(message, sizeof message, "Increase Memory Limit?  (Currently %d Mb, Maximum %d Mb)",
                static_cast<int>(megabytes), 2048);
  std::snprintf(defaultAnswer, sizeof defaultAnswer, "%d", static_cast<int>(megabytes));
  for (;;) {
    std::memset(answer, 0, sizeof answer);
    if (!promptLimit(message, defaultAnswer, answer, sizeof answer)) {
      gHeap.growthBlocked = true;
      return false;
    }
    int32_t n = Qel_StringToLong(answer);
    if (n > 2048 || n < 0)
      continue;
    uint64_t m = (static_cast<uint64_t>(n) << 20);
    if (m <= 150000 || m - 150000 <= gHeap.hardLimit)
      continue;
    gHeap.hardLimit = static_cast<uint32_t>(m - 150000);
    gQel_OutOfMemCounter = 0;
    return true;
  }
}

[[noreturn]] void failRequest() {
  // A warning, as the error that follows it: not part of the program's output.
  warningWrite("Memory is running low!\n");
  ++gQel_OutOfMemCounter;
  if (gQel_OutOfMemCounter > 3)
    memFatal("Repeated memory allocation failures");
  memRuntimeError("Failed to allocate additional memory");
}

void *takeSoloRaw(uint32_t raw, bool forFill) { return soloRawAlloc(raw, !forFill); }

// With `forFill` the raw memory may come unzeroed (a large run reused as it
// is): all but the first `size` bytes of the payload, which the caller
// fills, are then cleared here.
uintptr_t soloAllocate(unsigned size, bool atomic, bool forFill) {
  for (;;) {
    if (soloAllocMessages()) {
      Qel_MemLog("%ld used, %ld bytes, %ld sum, %ld collect, %ld soft, %ld hard\n",
                 static_cast<long>(gHeap.rawBytes), static_cast<long>(size),
                 static_cast<long>(gHeap.rawBytes + size), static_cast<long>(gHeap.collectLimit),
                 static_cast<long>(gHeap.softLimit), static_cast<long>(gHeap.hardLimit));
    }
    if (static_cast<int32_t>(size) < 0)
      memRuntimeError("Memory allocation error: attempt to allocate %d bytes", static_cast<int>(size));
    uint32_t payload = (size + 3) & ~3u;
    // The record, the block 64 bytes past it and 16 more when that address
    // has its low 16 bits zero; the raw memory comes 16-byte aligned.
    static_assert(sizeof(Solo) + 4 <= 64, "the block's header comes after the record");
    uint32_t raw = payload + 80;
    // The raw memory counts what the Solo takes (whole pages, a class).
    const std::size_t taken = soloRawTaken(raw);
    void *memory = nullptr;
    const bool withinLimits =
        bytesInUse() + raw <= gHeap.collectLimit && gHeap.rawBytes + taken <= gHeap.hardLimit;
    // Only the Solos' budget refuses: the heap has room, so a starving heap
    // collects for it as well.
    const bool paced = withinLimits && !soloBudgetAllows(raw, taken);
    if (withinLimits && !paced)
      memory = takeSoloRaw(raw, forFill);
    if (!memory && (paced || !takeStarved())) {
      gQel_MemGCSource = 2;
      if (soloAllocMessages())
        Qel_MemLog("[Solo allocation failure garbage collect]\n");
      Qel_OutermostCollect();
      if (bytesInUse() + raw <= gHeap.hardLimit && gHeap.rawBytes + taken <= gHeap.hardLimit)
        memory = takeSoloRaw(raw, forFill);
    }
    if (!memory) {
      if (raiseLimit())
        continue;
      failRequest();
    }

    auto recordAt = reinterpret_cast<uintptr_t>(memory);
    MEM_ASSERT("memalloc", (recordAt & 15) == 0);
    auto *solo = reinterpret_cast<Solo *>(recordAt);
    uintptr_t block = recordAt + 64;
    if ((block & 0xFFFF) == 0)
      block += 16;
    if (forFill) {
      auto *start = static_cast<char *>(memory);
      auto *filledEnd = reinterpret_cast<char *>(block) + size;
      std::memset(start, 0, reinterpret_cast<char *>(block) - start);
      std::memset(filledEnd, 0, start + raw - filledEnd);
    }
    gHeap.soloCycleBytes += static_cast<int64_t>(taken);
    if (raw > gHeap.soloCycleLargest)
      gHeap.soloCycleLargest = raw;
    solo->raw = memory;
    solo->rawSize = raw;
    solo->payload = payload;
    solo->payloadPlus4 = payload + 4;
    solo->header = headerOf(block);
    solo->block = block;
    solo->header->flags = static_cast<uint16_t>(kAllocated | (atomic ? kAtomic : 0));
    solo->header->link = static_cast<int16_t>(static_cast<intptr_t>(recordAt) - static_cast<intptr_t>(block));
    if (block < gHeap.lowest)
      gHeap.lowest = block;
    if (block > gHeap.highest)
      gHeap.highest = block;
    unsigned bucket = soloHashIndex(solo);
    solo->nextInHash = gHeap.soloHash[bucket];
    gHeap.soloHash[bucket] = solo;
    soloIndexAdd(solo);
    ++gHeap.soloCount;
    Stats &stats = *gHeap.stats;
    ++stats.counts[kSoloAllocs];
    if (atomic)
      ++stats.counts[kSoloAtomicAllocs];
    stats.counts[kSoloBytesAlloc] += payload;
    gHeap.liveBytes += payload;
    trimKeptPages();
    if (paranoia())
      soloCheck(solo);
    return block;
  }
}

} // namespace

namespace qelmem {

namespace {
std::unordered_set<const Solo *> gSoloIndex;
}

void soloIndexAdd(const Solo *solo) { gSoloIndex.insert(solo); }
void soloIndexRemove(const Solo *solo) { gSoloIndex.erase(solo); }
void soloIndexClear() { gSoloIndex.clear(); }
bool soloInHash(const Solo *solo) { return gSoloIndex.count(solo) != 0; }

// Everything but the common case: the full search, growth, collection,
// Solos and the limits. Apart, so that the common case keeps a small frame.
static __attribute__((noinline)) void *allocateSlow(unsigned size, bool atomic, bool forFill = false) {
  if (size > gHeap.soloThreshold) {
    uintptr_t block = soloAllocate(size, atomic, forFill);
    MEM_ASSERT("memalloc", block != 0);
    return reinterpret_cast<void *>(block);
  }
  for (;;) { // once more after the limit was raised
    const int firstRing = gHeap.sizeToRing[size];
    const unsigned need = needFor(size);
    bool grown = false, collected = false;
    if (bytesInUse() + size > gHeap.collectLimit) {
      if (growOrCollect(firstRing, size) == Outcome::Grew)
        grown = true;
      else
        collected = true;
    }
    int r = firstRing;
    for (;;) {
      if (uintptr_t block = tryRing(r, need, atomic))
        return reinterpret_cast<void *>(block);
      if (!grown && !collected && !gHeap.growthBlocked) {
        if (growOrCollect(r, size) == Outcome::Grew)
          grown = true;
        else
          collected = true;
        continue;
      }
      if (r + 1 < gHeap.ringCount) {
        ++r;
        continue;
      }
      if (!collected) {
        MEM_QEL_ASSERT("memalloc", gHeap.growthBlocked);
        r = firstRing;
        MEM_QEL_ASSERT("memalloc", growOrCollect(r, size) == Outcome::Collected);
        collected = true;
        continue;
      }
      break;
    }
    if (!raiseLimit())
      failRequest();
  }
}

// Apart from the common case, which then makes no call and needs no
// saved registers of its own.
static __attribute__((noinline)) void *allocateMissed(unsigned size, bool atomic) {
  if (bytesInUse() + size > gHeap.collectLimit)
    clearStackBelow(); // this request collects
  return allocateSlow(size, atomic);
}

void *allocate(unsigned size, bool atomic) {
  if (__builtin_expect(size <= gHeap.soloThreshold, 1) && bytesInUse() + size <= gHeap.collectLimit) {
    Ring &ring = gHeap.rings[gHeap.sizeToRing[size]];
    if (ring.start < ring.count)
      if (uintptr_t block = takeFirstFree(ring.table[ring.start], needFor(size), atomic))
        return reinterpret_cast<void *>(block);
  }
  return allocateMissed(size, atomic);
}

// An Area block is zeroed in any case (it is small); a Solo's raw memory
// need not be.
void *allocateForFill(unsigned size, bool atomic) {
  if (size > gHeap.soloThreshold) {
    if (bytesInUse() + size > gHeap.collectLimit)
      clearStackBelow(); // this request collects
    return allocateSlow(size, atomic, true);
  }
  return allocate(size, atomic);
}

static bool hasEmptyArea(const Ring &ring) {
  for (int32_t i = 0; i < ring.count; ++i)
    if (ring.table[i].used == 0)
      return true;
  return false;
}

void growAfterCollect() {
  int want[kMaxRings] = {};
  for (int r = 0; r < gHeap.ringCount; ++r) {
    Ring &ring = gHeap.rings[r];
    double used = 0;
    for (int32_t i = 0; i < ring.count; ++i)
      used += ring.table[i].used;
    double total = static_cast<double>(kRegionSize) * ring.count;
    // One spare Area is room enough for the next request; adding one at
    // every collection would let a program that collects often for its
    // large blocks fill the limit with empty Areas.
    want[r] = hasEmptyArea(ring) ? 0 : 1;
    if (total > 0 && used / total > 0.8)
      want[r] = static_cast<int>((used / 0.8 - total) / kRegionSize + 1);
    if (collectMessages())
      Qel_MemLog("Adding %d areas to ring %d\n", want[r], r);
  }
  bool added = false;
  for (bool more = true; more;) {
    more = false;
    for (int r = 0; r < gHeap.ringCount; ++r) {
      if (want[r] <= 0)
        continue;
      if (!addArea(r))
        return;
      added = true;
      more = --want[r] > 0 || more;
    }
  }
  if (added)
    gHeap.growthBlocked = false;
}

} // namespace qelmem
