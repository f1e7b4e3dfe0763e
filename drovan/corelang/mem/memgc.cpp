// Collection: conservative marking from the roots, then the sweep.
#include "corelang/mem/memprivate.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <ctime>

using namespace qelmem;

namespace qelmem {
uint32_t gMarkStackLimit = 0;
uint32_t gDeferredLimit = kDeferredRanges;
} // namespace qelmem

namespace {

// Callee-saved registers at the moment of the collection, stored plainly.
jmp_buf gRegisterBlock;

// ---- Mark stack -----------------------------------------------------------
//
// Pending range: (first, last). Suspended range: (next, last, 0).

uint32_t gTop = 0;

// Makes room for `words` more entries; false when the stack may not grow.
bool grow(uint32_t words);
inline bool reserve(uint32_t words) { return gTop + words <= gHeap.markCapacity || grow(words); }

__attribute__((noinline)) bool grow(uint32_t words) {
  uint32_t capacity = gHeap.markCapacity * 2;
  if (gMarkStackLimit && capacity > gMarkStackLimit)
    capacity = gMarkStackLimit;
  if (capacity < gTop + words)
    return false;
  auto *grown =
      static_cast<uintptr_t *>(Qel_MemEnvAlloc(static_cast<unsigned>(capacity * sizeof(uintptr_t)), 1, 1));
  if (!grown)
    return false;
  std::memcpy(grown, gHeap.markStack, gTop * sizeof(uintptr_t));
  Qel_MemEnvFree(gHeap.markStack, static_cast<unsigned>(gHeap.markCapacity * sizeof(uintptr_t)));
  gHeap.markStack = grown;
  gHeap.markCapacity = capacity;
  return true;
}

inline bool pushPending(uintptr_t first, uintptr_t last) {
  if (!reserve(2))
    return false;
  gHeap.markStack[gTop++] = first;
  gHeap.markStack[gTop++] = last;
  return true;
}

inline bool pushSuspended(uintptr_t next, uintptr_t last) {
  if (!reserve(3))
    return false;
  gHeap.markStack[gTop++] = next;
  gHeap.markStack[gTop++] = last;
  gHeap.markStack[gTop++] = 0;
  return true;
}

// Children that found the stack full and could not grow it wait here, in
// static memory, until the stack has drained; only when this list is full
// too does the marker fall back to rescanning the heap.
uintptr_t gDeferred[2 * kDeferredRanges];
uint32_t gDeferredCount = 0;

void deferRange(uintptr_t first, uintptr_t last) {
  ++gHeap.overflowPushes;
  uint32_t room = gDeferredLimit < kDeferredRanges ? gDeferredLimit : kDeferredRanges;
  if (gDeferredCount >= room) {
    gHeap.markOverflow = true; // marked, not scanned: the rescan finds it
    return;
  }
  gDeferred[2 * gDeferredCount] = first;
  gDeferred[2 * gDeferredCount + 1] = last;
  ++gDeferredCount;
}

// The words a range holds, each read once however its scan is suspended: the
// fast probes are counted as a range is entered rather than word by word.
inline int64_t wordsIn(uintptr_t first, uintptr_t last) {
  return first <= last ? static_cast<int64_t>((last - first) >> 2) + 1 : 0;
}

inline bool bitSet(const Area *area, uintptr_t block) {
  uint32_t unit = static_cast<uint32_t>((block - area->regionStart) >> 4);
  return area->bitmap[unit >> 5] & (1u << (unit & 31));
}

void censusAdd(uintptr_t block, uint16_t flags, uint32_t payload) {
  if (!gHeap.censusCount || gHeap.censusFrozen)
    return;
  int32_t slot = 0;
  if (flags & kObjectMark) {
    int32_t type = objectTypeId(block);
    slot = type < 0 ? kCensusNegative : type >= kQelTypeTableSize ? kCensusTooBig : type;
  }
  ++gHeap.censusCount[slot];
  gHeap.censusBytes[slot] += static_cast<int32_t>(payload);
}

void censusReset() {
  if (gHeap.censusFrozen)
    return;
  if (!gHeap.censusCount) {
    gHeap.censusCount = static_cast<int32_t *>(Qel_MemEnvAlloc(kCensusSlots * 4, 1, 1));
    gHeap.censusBytes = static_cast<int32_t *>(Qel_MemEnvAlloc(kCensusSlots * 4, 1, 1));
    if (!gHeap.censusCount || !gHeap.censusBytes) {
      Qel_MemEnvFree(gHeap.censusCount, kCensusSlots * 4);
      Qel_MemEnvFree(gHeap.censusBytes, kCensusSlots * 4);
      gHeap.censusCount = gHeap.censusBytes = nullptr;
      return;
    }
  }
  std::memset(gHeap.censusCount, 0, kCensusSlots * 4);
  std::memset(gHeap.censusBytes, 0, kCensusSlots * 4);
}

// Scans the ranges on the stack until it is empty. The machine stack is read
// word by word, redzones and all. A child whose range finds
// no room is left marked but unscanned and the overflow noted; the caller
// then rescans the marked blocks.
// Its loops are aligned: unaligned, the time of a mark swung by a sixth with
// wherever the link happened to place them.
#if defined(__clang__)
#define MARK_LOOPS_ALIGNED
#else
#define MARK_LOOPS_ALIGNED __attribute__((optimize("-falign-loops=64")))
#endif
static_assert(std::endian::native == std::endian::little, "the marker reads words out of pairs");
// kChecks: a reachability query or the census may be running; without
// them the marker leaves out their tests.
template <bool kChecks>
MARK_LOOPS_ALIGNED __attribute__((no_sanitize("address"))) void drainWith() {
  Heap &heap = gHeap;
  Stats &stats = *heap.stats;
  const uint32_t lo = static_cast<uint32_t>(heap.lowest);
  const uint32_t hi = static_cast<uint32_t>(heap.highest > 0xFFFFFFFFu ? 0xFFFFFFFFu : heap.highest);
  const uintptr_t probe = kChecks ? heap.probe : 0;
  const bool census = kChecks && gQel_MemDebug != 0;
  // Two words at once: where both lie below the highest power of two not
  // above `lo`, neither can be a candidate. Most words of the symbols are
  // zero (a pointer's upper half, empty fields) or point into the core's
  // image, so most pairs go in one test.
  const uint32_t floorLo = lo ? uint32_t(1) << (31 - __builtin_clz(lo)) : 0;
  const uint32_t halfMask = floorLo ? ~(floorLo - 1) : ~uint32_t(0);
  const uint64_t pairMask = uint64_t(halfMask) * 0x100000001u;
  int64_t fastProbes = 0, areaProbes = 0, soloProbes = 0, areaMisses = 0, soloMisses = 0;

  // Candidates that pass the cheap tests wait in a short queue while their
  // headers are fetched; the marked set is the same, only sooner in cache.
  constexpr unsigned kQueue = 16;
  uint32_t queue[kQueue];
  unsigned head = 0, count = 0;

  const Area *knownArea = nullptr;
  uintptr_t next = 1, last = 0; // the current range, empty at first
  bool descend = false;
  for (;;) {
    uint32_t w;
    if (next <= last) {
      uint64_t pair = 0;
      while (next + 4 <= last) {
        std::memcpy(&pair, reinterpret_cast<const void *>(next), 8);
        if (pair & pairMask)
          break;
        next += 8;
      }
      if (next > last)
        continue;
      if (next == last) { // one word left
        std::memcpy(&w, reinterpret_cast<const void *>(next), 4);
        next += 4;
      } else {
        // The pair holds the word (little-endian); the upper half of a
        // pointer is zero as a rule and is passed with it, rather than by
        // one more round of the pair loop.
        w = static_cast<uint32_t>(pair);
        next += static_cast<uint32_t>(pair >> 32) & halfMask ? 4 : 8;
      }
      if (w < lo || w > hi || (w & 15) || !(w & 0xFFFF))
        continue;
      // The header, and the line where the payload of a small block ends.
      __builtin_prefetch(reinterpret_cast<const void *>(static_cast<uintptr_t>(w) - 4));
      __builtin_prefetch(reinterpret_cast<const void *>(static_cast<uintptr_t>(w) + 24));
      queue[(head + count) % kQueue] = w;
      if (++count < kQueue)
        continue;
    } else if (count == 0) {
      if (gTop == 0) {
        if (gDeferredCount == 0)
          break;
        --gDeferredCount;
        pushPending(gDeferred[2 * gDeferredCount], gDeferred[2 * gDeferredCount + 1]);
      }
      uintptr_t *stack = heap.markStack;
      if (stack[gTop - 1] == 0) {
        last = stack[gTop - 2];
        next = stack[gTop - 3];
        gTop -= 3;
        descend = true;
      } else {
        last = stack[gTop - 1];
        next = stack[gTop - 2];
        gTop -= 2;
        descend = false;
        fastProbes += wordsIn(next, last);
      }
      continue;
    }
    w = queue[head];
    head = (head + 1) % kQueue;
    --count;

    BlockHeader *header = headerOf(w);
    uint16_t flags = header->flags;
    if ((flags & 7) != kAllocated && !(kChecks && w == probe && (flags & 7) == (kAllocated | kMarked)))
      continue;
    uint32_t length;
    if (flags & kSizeMask) {
      ++areaProbes;
      auto *area = reinterpret_cast<Area *>(static_cast<intptr_t>(w) + header->link);
      // Neighbouring candidates mostly share their Area: remember the last
      // one the hash table vouched for.
      if (area != knownArea) {
        if (!areaInHash(area)) {
          ++areaMisses;
          continue;
        }
        knownArea = area;
      }
      if (w < area->regionStart || w >= area->regionEnd || !bitSet(area, w)) {
        ++areaMisses;
        continue;
      }
      length = (flags & kSizeMask) - 4;
      if (!(flags & kMarked)) // not the probe's second hit
        area->marked += flags & kSizeMask;
    } else {
      ++soloProbes;
      auto *solo = reinterpret_cast<Solo *>(static_cast<intptr_t>(w) + header->link);
      if (!soloInHash(solo) || solo->block != w) {
        ++soloMisses;
        continue;
      }
      length = solo->payload;
    }
    if (census)
      censusAdd(w, flags, length);
    if (kChecks && w == probe)
      ++heap.probeHits;
    header->flags = flags | kMarked;
    if (flags & kAtomic)
      continue;
    if (kChecks && w == probe && heap.probeHits != 1)
      continue;
    uintptr_t first = w, end = w + length - 4;
    if (!descend) {
      if (pushPending(first, end))
        descend = true;
      else
        deferRange(first, end);
    } else if (next <= last) {
      if (pushSuspended(next, last)) {
        next = first;
        last = end;
        descend = false;
        fastProbes += wordsIn(next, last);
      } else {
        deferRange(first, end);
      }
    } else {
      // Nothing left of the current range: go into the child at once.
      next = first;
      last = end;
      descend = false;
      fastProbes += wordsIn(next, last);
    }
  }
  stats.counts[kFastProbes] += fastProbes;
  stats.counts[kAreaProbes] += areaProbes;
  stats.counts[kSoloProbes] += soloProbes;
  stats.counts[kAreaMisses] += areaMisses;
  stats.counts[kSoloMisses] += soloMisses;
}

void drain() {
  if (gHeap.probe || gQel_MemDebug)
    drainWith<true>();
  else
    drainWith<false>();
}

// After an overflow: scan every marked, scanned block again; children not yet
// marked are marked now. Repeats until a pass completes without overflow.
void recoverOverflow() {
  while (gHeap.markOverflow) {
    gHeap.markOverflow = false;
    ++gHeap.overflowPasses;
    for (int r = 0; r < gHeap.ringCount; ++r) {
      Ring &ring = gHeap.rings[r];
      for (int32_t i = 0; i < ring.count; ++i) {
        if (ring.table[i].used == 0)
          continue;
        Area *area = ring.table[i].area;
        for (uintptr_t block = area->regionStart;;) {
          uint16_t flags = headerOf(block)->flags;
          if (flags == 0)
            break;
          if ((flags & (kMarked | kAtomic)) == kMarked && (flags & kAllocated)) {
            if (!pushPending(block, block + (flags & kSizeMask) - 8))
              MEM_ASSERT("memgc", false); // the stack is empty here
            drain();
          }
          block += flags & kSizeMask;
        }
      }
    }
    for (unsigned b = 0; b < kSoloHashSize; ++b)
      for (Solo *solo = gHeap.soloHash[b]; solo; solo = solo->nextInHash) {
        uint16_t flags = solo->header->flags;
        if ((flags & (kMarked | kAtomic)) != kMarked)
          continue;
        if (!pushPending(solo->block, solo->block + solo->payload - 4))
          MEM_ASSERT("memgc", false);
        drain();
      }
  }
}

void mark() {
  if (gQel_MemDebug)
    censusReset();
  gTop = 0;
  gDeferredCount = 0;
  gHeap.markOverflow = false;
  for (uint32_t i = 0; i < gHeap.rootCount; ++i) {
    if (gTop > kMarkStackWords - 3)
      memFatal("GC stack overflow on root block push");
    uint32_t length = gHeap.rootLength[i];
    if (length < 4)
      continue;
    uintptr_t start = gHeap.rootStart[i];
    if (!pushPending(start, start + length - 4))
      memFatal("GC stack overflow on root block push");
  }
  drain();
  recoverOverflow();
}

void closeFree(uintptr_t block, uint32_t size, uintptr_t next) {
  BlockHeader *header = headerOf(block);
  header->flags = static_cast<uint16_t>(size);
  header->link = static_cast<int16_t>(next - block);
  if (gQel_MemNoClobber)
    std::memset(reinterpret_cast<void *>(block), 0xA3, 4);
}

// Bytes that must read 0xA3 once the sweep is through, gathered while they
// follow each other so that a run of dead blocks is filled in one stroke.
struct FillRun {
  uintptr_t from = 0, to = 0;

  void add(uintptr_t start, uintptr_t end) {
    if (start == to) {
      to = end;
      return;
    }
    flush();
    from = start;
    to = end;
  }
  void flush() const {
    if (to > from && !gQel_MemNoClobber)
      std::memset(reinterpret_cast<void *>(from), 0xA3, to - from);
  }
};

void countAreaFrees(Area *area, int64_t frees, int64_t atomicFrees, int64_t freedBytes) {
  Stats &stats = *gHeap.stats;
  stats.counts[kAreaFrees] += frees;
  stats.counts[kAreaAtomicFrees] += atomicFrees;
  stats.counts[kAreaBytesFreed] += freedBytes;
  stats.ring[area->ring].frees += frees;
  gHeap.liveBytes -= freedBytes;
}

void finishSweep(Area *area, uint32_t used) {
  area->used = used;
  area->marked = 0;
  area->failHint = kNoFailHint;
  area->skipPrev = 0; // the free list was rebuilt
  area->skipMax = 0;
  AreaEntry &entry = gHeap.rings[area->ring].table[area->index];
  entry.failHint = area->failHint;
  entry.used = area->used;
}

// Nothing in the Area was marked: its region becomes one free block, as the
// walk below would leave it.
void sweepWholeArea(Area *area) {
  int64_t frees = 0;
  for (uint32_t word : area->bitmap)
    frees += __builtin_popcount(word);
  countAreaFrees(area, frees, area->atomicBlocks, area->used);
  std::memset(area->bitmap, 0, sizeof area->bitmap);
  area->atomicBlocks = 0;
  area->fresh = false;
  FillRun run;
  run.add(area->regionStart, area->regionEnd - 4);
  run.flush();
  closeFree(area->regionStart, kRegionSize, area->regionEnd);
  area->firstFree = area->regionStart;
  finishSweep(area, 0);
}

// Every allocated block was marked: the free list, the bitmap and the fills
// stay as they are (allocation never leaves two free blocks side by side);
// only the marks go. The bitmap names the blocks, so their headers are
// reached without a chain of loads through the sizes.
void sweepLiveArea(Area *area) {
  const uintptr_t regionStart = area->regionStart;
  for (uint32_t i = 0; i < 32; ++i) {
    for (uint32_t bits = area->bitmap[i]; bits; bits &= bits - 1) {
      uintptr_t block = regionStart + ((i * 32 + static_cast<uint32_t>(__builtin_ctz(bits))) << 4);
      BlockHeader *header = headerOf(block);
      uint16_t flags = header->flags;
      MEM_ASSERT("memgc", (flags & (kMarked | kAllocated | kBit0)) == (kMarked | kAllocated));
      MEM_ASSERT("memgc", reinterpret_cast<Area *>(static_cast<intptr_t>(block) + header->link) == area);
      header->flags = flags & ~kMarked;
    }
  }
  finishSweep(area, area->used);
}

// A fresh Area's free payloads still read zero: they take the free pattern
// as a walk of the whole Area would give them. The free list names them.
void fillFreshFree(Area *area) {
  for (uintptr_t block = area->firstFree; block < area->regionEnd;) {
    const BlockHeader *header = headerOf(block);
    MEM_ASSERT("memgc", !(header->flags & kAllocated) && header->link > 0);
    const uint32_t payload = gQel_MemNoClobber ? 4 : (header->flags & kSizeMask) - 4u;
    std::memset(reinterpret_cast<void *>(block), 0xA3, payload);
    block += static_cast<uintptr_t>(header->link);
  }
  area->fresh = false;
}

// Rebuilds the free list in address order, adjacent free blocks coalesced.
// Payloads of free blocks read 0xA3; a block free before the sweep already
// does, so only what becomes free and the headers that vanish are filled.
// A fresh Area's free payloads still read zero: its first sweep fills them.
void sweepArea(Area *area, bool freeAll) {
  if (!freeAll && area->marked == 0) {
    sweepWholeArea(area);
    return;
  }
  if (!freeAll && area->marked == area->used) {
    if (area->fresh)
      fillFreshFree(area);
    sweepLiveArea(area);
    return;
  }
  const bool fresh = area->fresh;
  area->fresh = false;
  std::memset(area->bitmap, 0, sizeof area->bitmap);
  uint32_t used = 0, atomicBlocks = 0;
  int64_t frees = 0, atomicFrees = 0, freedBytes = 0;
  uintptr_t open = 0, first = 0;
  uint32_t openSize = 0;
  FillRun run;
  uintptr_t block = area->regionStart;
  const uintptr_t regionStart = area->regionStart;
  for (;;) {
    // The walk is bound by memory: ask for the lines ahead early.
    __builtin_prefetch(reinterpret_cast<const void *>(block + 512), 1);
    BlockHeader *header = headerOf(block);
    uint16_t flags = header->flags;
    if (flags == 0)
      break;
    MEM_ASSERT("memgc", !(flags & kBit0));
    uint32_t size = flags & kSizeMask;
    if ((flags & kMarked) && !freeAll) {
      MEM_ASSERT("memgc", reinterpret_cast<Area *>(static_cast<intptr_t>(block) + header->link) == area);
      header->flags = flags & ~kMarked;
      uint32_t unit = static_cast<uint32_t>((block - regionStart) >> 4);
      area->bitmap[unit >> 5] |= 1u << (unit & 31);
      used += size;
      atomicBlocks += (flags & kAtomic) != 0;
      block += size;
      continue;
    }
    // The payload must read 0xA3 unless it already does (a free block of an
    // Area swept before).
    const bool dirty = (flags & kAllocated) || fresh;
    if (flags & kAllocated) {
      ++frees;
      atomicFrees += (flags & kAtomic) != 0;
      freedBytes += size;
    }
    header->flags = static_cast<uint16_t>(size);
    if (open && open + openSize == block) {
      // Absorbed: its header becomes payload of the open block.
      run.add(block - 4, dirty ? block + size - 4 : block);
      openSize += size;
    } else {
      if (dirty)
        run.add(block, block + size - 4);
      if (open)
        closeFree(open, openSize, block);
      else
        first = block;
      open = block;
      openSize = size;
    }
    block += size;
  }
  run.flush();
  if (open) {
    closeFree(open, openSize, area->regionEnd);
    area->firstFree = first;
  } else {
    area->firstFree = area->regionEnd;
  }
  area->atomicBlocks = atomicBlocks;
  countAreaFrees(area, frees, atomicFrees, freedBytes);
  finishSweep(area, used);
}

void sweepAreas(bool freeAll) {
  uintptr_t lowest = ~uintptr_t(0), highest = 0;
  for (int r = 0; r < gHeap.ringCount; ++r) {
    Ring &ring = gHeap.rings[r];
    for (int32_t i = 0; i < ring.count; ++i) {
      // From the address alone: a dormant Area's header is not read.
      Area *area = ring.table[i].area;
      uintptr_t start = regionStartOf(area);
      if (start < lowest)
        lowest = start;
      if (start + kRegionSize > highest)
        highest = start + kRegionSize;
      if (ring.table[i].used != 0)
        sweepArea(area, freeAll);
    }
    ring.start = 0;
  }
  gHeap.lowest = lowest;
  gHeap.highest = highest;
}

void sweepSolos(bool freeAll) {
  Stats &stats = *gHeap.stats;
  for (unsigned b = 0; b < kSoloHashSize; ++b) {
    Solo **link = &gHeap.soloHash[b];
    while (Solo *solo = *link) {
      uint16_t flags = solo->header->flags;
      if ((flags & kMarked) && !freeAll) {
        solo->header->flags = flags & ~kMarked;
        if (solo->block < gHeap.lowest)
          gHeap.lowest = solo->block;
        if (solo->block > gHeap.highest)
          gHeap.highest = solo->block;
        link = &solo->nextInHash;
        continue;
      }
      if (flags & kAtomic)
        ++stats.counts[kSoloAtomicFrees];
      std::memset(reinterpret_cast<void *>(solo->block), 0xA3, gQel_MemNoClobber ? 4 : solo->payload);
      *link = solo->nextInHash;
      soloIndexRemove(solo);
      --gHeap.soloCount;
      ++stats.counts[kSoloFrees];
      stats.counts[kSoloBytesFreed] += solo->payload;
      gHeap.liveBytes -= solo->payload;
      soloRawFree(solo->raw, solo->rawSize);
    }
  }
}

void clearMarks() {
  for (int r = 0; r < gHeap.ringCount; ++r) {
    Ring &ring = gHeap.rings[r];
    for (int32_t i = 0; i < ring.count; ++i) {
      if (ring.table[i].used == 0)
        continue;
      Area *area = ring.table[i].area;
      area->marked = 0;
      for (uintptr_t block = area->regionStart;;) {
        BlockHeader *header = headerOf(block);
        if (header->flags == 0)
          break;
        header->flags &= ~kMarked;
        block += header->flags & kSizeMask;
      }
    }
  }
  for (unsigned b = 0; b < kSoloHashSize; ++b)
    for (Solo *solo = gHeap.soloHash[b]; solo; solo = solo->nextInHash)
      solo->header->flags &= ~kMarked;
}

void timing(clock_t &cpu, time_t &wall, const char *what) {
  clock_t cpuNow = std::clock();
  time_t wallNow = std::time(nullptr);
  double seconds = static_cast<double>(cpuNow - cpu) / CLOCKS_PER_SEC;
  int elapsed = static_cast<int>(wallNow - wall);
  gHeap.gcCpuSeconds += seconds;
  gHeap.gcElapsedSeconds += elapsed;
  if (collectMessages())
    Qel_MemLog("%7.2f cpu seconds and %d elapsed seconds to %s\n", seconds, elapsed, what);
  cpu = cpuNow;
  wall = wallNow;
}

void fixRoot(unsigned index, uintptr_t start, uint32_t length) {
  gHeap.rootStart[index] = start;
  gHeap.rootLength[index] = length;
  gHeap.rootCodeSpace[index] = 0;
}

constexpr int kMaxWeakHooks = 4;
QelMemWeakHook gWeakHooks[kMaxWeakHooks];

int survivesMarked(const void *block) {
  return (headerOf(reinterpret_cast<uintptr_t>(block))->flags & kMarked) != 0;
}

int survivesNothing(const void *) { return 0; }

void runWeakHooks(int (*survives)(const void *)) {
  for (QelMemWeakHook hook : gWeakHooks)
    if (hook)
      hook(survives);
}

__attribute__((noinline)) void driver() {
  volatile uintptr_t here = 0;
  MEM_ASSERT("memgc", gHeap.stackBase != nullptr);
  auto dummy = reinterpret_cast<uintptr_t>(&gRegisterBlock);
  fixRoot(0, dummy, sizeof gRegisterBlock);
  auto local = reinterpret_cast<uintptr_t>(&here);
  auto base = reinterpret_cast<uintptr_t>(gHeap.stackBase);
  uintptr_t low = local < base ? local : base;
  uintptr_t high = local < base ? base : local;
  fixRoot(1, low & ~uintptr_t(3), static_cast<uint32_t>(high - (low & ~uintptr_t(3))));
  for (unsigned which = 2; which <= 4; ++which) {
    uintptr_t start = 0;
    uint32_t length = 0;
    interpreterRoot(static_cast<int>(which), start, length);
    if (!start || !length)
      fixRoot(which, dummy, 4);
    else
      fixRoot(which, start, length);
  }

  if (collectMessages())
    Qel_MemLog("Marking...\n");
  clock_t cpu = std::clock();
  time_t wall = std::time(nullptr);
  mark();
  if (gHeap.probe)
    return;
  timing(cpu, wall, "mark");
  runWeakHooks(survivesMarked);
  if (collectMessages())
    Qel_MemLog("Sweeping...\n");
  gHeap.lowest = ~uintptr_t(0);
  gHeap.highest = 0;
  sweepAreas(false);
  sweepSolos(false);
  timing(cpu, wall, "sweep");
}

// Past this many bytes in use the pause grows towards Lua's default of
// twice the bytes in use (see nextCollectLimit).
constexpr int64_t kBigHeap = int64_t{64} << 20;

// 1.25 times the bytes in use, or, when more, nine tenths of the room of the
// Areas already in use (the rest absorbs their splinters, so that a steady
// program does not keep adding Areas), up to twice the bytes in use. Collecting while those Areas still
// have room cannot lower the peak of memory (their pages stay with the
// process), it only marks the live blocks once more; the cap keeps a heap
// whose live part shrank from waiting for all of its old size.
// A big heap waits for all it holds beyond kBigHeap as well: each
// collection marks the whole live part, which a quarter more allocated
// would have paid four times over (a collection of a million records holds
// 600 MB and more); small heaps keep their tighter peak.
int64_t nextCollectLimit() {
  const int64_t inUse = bytesInUse();
  int64_t limit = inUse + std::max(inUse / 4, inUse - kBigHeap);
  int64_t room = static_cast<int64_t>(kRegionSize) * gHeap.awakeAreas * 9 / 10;
  if (room > 2 * inUse)
    room = 2 * inUse;
  return room > limit ? room : limit;
}

} // namespace

namespace qelmem {

void sweepAllUnmarked() {
  runWeakHooks(survivesNothing);
  sweepAreas(true);
  sweepSolos(true);
}

} // namespace qelmem

void Qel_MemCollect(char *probe) {
  // Spill the callee-saved registers into this frame, which the stack scan
  // covers, and keep a plain copy in the register block as well.
  __builtin_unwind_init();
  MEM_ASSERT("memgc", gHeap.initialized);
  Stats &stats = *gHeap.stats;
  gHeap.probe = reinterpret_cast<uintptr_t>(probe) & ~uintptr_t(1);
  static const char *const kSources[] = {
      "\nGarbage collect from user call...\n", "\nGarbage collect from Area allocation...\n",
      "\nGarbage collect from Solo allocation...\n", "\nGarbage collect from failed allocation...\n"};
  switch (gQel_MemGCSource) {
  case 0: ++stats.gcUser; break;
  case 1: ++stats.gcArea; break;
  case 2: ++stats.gcSolo; break;
  case 3: ++stats.gcFail; break;
  default: MEM_ASSERT("memgc", false);
  }
  if (collectMessages())
    Qel_MemLog("%s", kSources[gQel_MemGCSource]);
  if (collectPreCheck())
    heapCheck();
  MEM_ASSERT("memgc", !gHeap.collecting);
  gHeap.collecting = true;
  if (setjmp(gRegisterBlock) == 0)
    driver();
  gHeap.collecting = false;
  // A reachability query leaves its marks for the caller to clear, so the
  // heap check must wait for that.
  bool probing = gHeap.probe != 0;
  gHeap.probe = 0;
  growAfterCollect();
  if (collectPostCheck() && !probing)
    heapCheck();
  foldStats();
  int64_t limit = nextCollectLimit();
  if (limit < gHeap.softLimit)
    limit = gHeap.softLimit;
  if (limit > gHeap.hardLimit)
    limit = gHeap.hardLimit;
  gHeap.collectLimit = static_cast<uint32_t>(limit);
  gHeap.soloCycleBytes = gHeap.soloCyclePageBytes = 0;
  gHeap.soloLastLargest = gHeap.soloCycleLargest;
  gHeap.soloCycleLargest = 0;
  gHeap.liveAfterCollect = bytesInUse();
  trimKeptPages();
  gHeap.starved =
      gQel_MemGCSource != 0 && bytesInUse() + static_cast<int64_t>(gHeap.hardLimit / 32) > gHeap.hardLimit;
  if (collectMessages())
    printStats();
  gQel_MemGCSource = 0;
}

void Qel_MemAddWeakHook(QelMemWeakHook hook) {
  MEM_ASSERT("memgc", hook != nullptr);
  for (QelMemWeakHook &slot : gWeakHooks) {
    if (slot == hook)
      return;
    if (!slot) {
      slot = hook;
      return;
    }
  }
  MEM_ASSERT("memgc", false);
}

void Qel_MemCsCollect() {
  MEM_ASSERT("memgc", gHeap.initialized);
  Qel_MemCollect(nullptr);
}

namespace qelmem {

__attribute__((noinline)) void clearStackBelow() {
  char pad[kClearedStack];
  std::memset(pad, 0, sizeof pad);
  asm volatile("" : : "r"(pad) : "memory"); // the stores must stay
}

} // namespace qelmem

void Qel_OutermostCollect() {
  if (gQel_MemNoCollect)
    return;
  clearStackBelow();
  profileCollectStart();
  Qel_MemCsCollect();
  notifyCollected();
  profileCollectEnd();
}

int32_t Qel_MemProtected(int32_t address) {
  MEM_ASSERT("memgc", gHeap.initialized);
  gHeap.probeHits = 0;
  gQel_MemGCSource = 0;
  // Passed on with its low bit set, so that the copy in this frame is no
  // reference of its own.
  auto value = static_cast<uintptr_t>(static_cast<uint32_t>(address)) | 1;
  if (value != 1) {
    Qel_MemCollect(reinterpret_cast<char *>(value));
    clearMarks();
  } else {
    Qel_MemCollect(nullptr);
  }
  return gHeap.probeHits;
}
