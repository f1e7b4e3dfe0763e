// Set-up of the collected memory and the making of Areas.
#include "corelang/mem/memprivate.h"

#include "lowmem/lowregion.h"

#include <cstring>

using namespace qelmem;

namespace qelmem {

// The one heap state that the code below shares. Its `initialized` flag is set as the last step of
// Qel_MemCsInit, and the allocation entry points assert it.
Heap gHeap;
// Untouched pages of this table cost nothing: only those covering the
// region's Areas are ever written.
uint64_t gAreaPages[kAreaPageWords];

namespace {

// One row plans one ring. The share is taken of threshold / kRegionSize, so with 20 planned Areas
// a share of 0.5 gives the ring 10.
struct RingPlan {
  uint32_t blockSize;
  double share; // of the planned Areas
};

// Ended by a zero size. Sizes rise strictly; shares lie in (0, 1].
constexpr RingPlan kRingTable[] = {{64, 0.5}, {1024, 0.5}, {0, 0}};

// Room for the header, the region, the end marker and 16 bytes of slack.
constexpr uint32_t kAreaRawSize = kRegionOffset + kRegionSize + 4 + 16;

// Grows by a quarter plus one; the extra one is what lets a capacity of 1 grow, to 2, while 10
// becomes 13. On failure the old table stays in use. On success the entries move, so a reference
// to an AreaEntry must not be held across this call.
bool growRingTable(Ring &ring) {
  int32_t capacity = static_cast<int32_t>(ring.capacity * 1.25) + 1;
  auto *table =
      static_cast<AreaEntry *>(Qel_MemEnvAlloc(static_cast<unsigned>(capacity * sizeof(AreaEntry)), 1, 1));
  if (!table)
    return false;
  if (ring.table) {
    std::memcpy(table, ring.table, ring.count * sizeof(AreaEntry));
    Qel_MemEnvFree(ring.table, static_cast<unsigned>(ring.capacity * sizeof(AreaEntry)));
  }
  ring.table = table;
  ring.capacity = capacity;
  return true;
}

} // namespace

// Adds a dormant Area to the ring and returns null when the hard limit, the raw memory or the
// table's growth stands in the way. Until wakeArea has run, the Area's header fields hold nothing
// usable, so only its address may be relied on.
Area *makeArea(int ringIndex) {
  Ring &ring = gHeap.rings[ringIndex];
  if (gHeap.rawBytes + kAreaRawSize > gHeap.hardLimit)
    return nullptr;
  void *raw = areaRawAlloc(kAreaRawSize);
  if (!raw)
    return nullptr;
  // The table gets its room before any count or bound changes, so a failure here only has to give
  // the raw memory back.
  if (ring.count == ring.capacity && !growRingTable(ring)) {
    areaRawFree(raw, kAreaRawSize);
    return nullptr;
  }

  // Page-aligned already; nothing is written here, the header waits for the
  // first request (wakeArea).
  auto *area = static_cast<Area *>(raw);
  uintptr_t regionStart = regionStartOf(area);
  // Ends up as the largest payload that a ring block can hold: 60 after the 64-byte ring, then
  // 1020 after the 1024-byte one.
  if (ring.blockSize - 4 > gHeap.soloThreshold)
    gHeap.soloThreshold = ring.blockSize - 4;
  if (regionStart < gHeap.lowest)
    gHeap.lowest = regionStart;
  if (regionStart + kRegionSize > gHeap.highest)
    gHeap.highest = regionStart + kRegionSize;
  ++gHeap.areaCount;
  ++gHeap.stats->ring[ringIndex].areas;
  AreaEntry &entry = ring.table[ring.count++];
  entry = {area, kNoFailHint, 0, true};

  // areaCheck needs a written header, so the Area is woken at once in this mode.
  if (paranoia()) {
    wakeArea(ringIndex, entry);
    areaCheck(area);
  }
  return area;
}

namespace {

// Keeps the ring circular and its head unchanged: with A -> B -> A, adding C gives A -> C -> B ->
// A. A first Area points to itself.
void linkAfterHead(int ring, Area *area) {
  Area *&head = gHeap.ringHeads[ring];
  if (!head) {
    head = area;
    area->nextInRing = area;
    return;
  }
  area->nextInRing = head->nextInRing;
  head->nextInRing = area;
}

} // namespace

// Writes the header and makes the Area reachable through the hash, the page map and the ring's
// list. It must run once per Area, since a second run would link it twice.
void wakeArea(int ringIndex, AreaEntry &entry) {
  Area *area = entry.area;
  Ring &ring = gHeap.rings[ringIndex];
  // An Area in use soon touches most of its pages; taking them in one call
  // is cheaper than a fault for each.
  lowmem::populatePages(area, kAreaRawSize);
  area->raw = area;
  area->rawSize = kAreaRawSize;
  area->ring = static_cast<int16_t>(ringIndex);
  // Works only if the entry is an element of the ring's current table, not a copy.
  area->index = static_cast<int32_t>(&entry - ring.table);
  area->blockSize = ring.blockSize;
  area->maxPayload = ring.blockSize - 4;
  area->splitMin = kSplitMin;
  area->failHint = kNoFailHint;
  area->regionSize = kRegionSize;
  area->used = 0;
  area->marked = 0;
  area->atomicBlocks = 0;
  area->bitmapEnd = &area->bitmap[31];
  area->regionStart = regionStartOf(area);
  area->regionEnd = area->regionStart + kRegionSize;
  area->firstFree = area->regionStart;
  area->skipPrev = 0;
  area->skipMax = 0;
  area->fresh = true;

  // One free block covering the region, leading to the end marker.
  BlockHeader *first = headerOf(area->regionStart);
  // Both words are 16 bits wide and the link is signed, so kRegionSize must stay below 32768 for
  // the link to lead forward.
  first->flags = static_cast<uint16_t>(kRegionSize);
  first->link = static_cast<int16_t>(kRegionSize);
  // The end marker (both words 0) and the free payload read zero already:
  // raw memory comes zeroed, and leaving it untouched keeps the Area down to
  // the pages that are used.

  unsigned bucket = areaHashIndex(area);
  area->nextInHash = gHeap.areaHash[bucket];
  gHeap.areaHash[bucket] = area;
  MEM_ASSERT("meminit", (reinterpret_cast<uintptr_t>(area) & 4095) == 0 && !areaInHash(area));
  markAreaPage(area, true);
  linkAfterHead(ringIndex, area);
  entry.dormant = false;
  ++gHeap.awakeAreas;
}

void wakeAllAreas() {
  for (int r = 0; r < gHeap.ringCount; ++r)
    for (int32_t i = 0; i < gHeap.rings[r].count; ++i)
      wakeIfDormant(r, gHeap.rings[r].table[i]);
}

// Takes only an Area that is awake and hashed: the walk has no null test, and the header supplies
// the link and raw size. The ring's list, table and counts are left untouched, so they are the
// caller's to update.
void releaseArea(Area *area) {
  Area **link = &gHeap.areaHash[areaHashIndex(area)];
  while (*link != area)
    link = &(*link)->nextInHash;
  *link = area->nextInHash;
  markAreaPage(area, false);
  --gHeap.areaCount;
  --gHeap.awakeAreas;
  // Comes last because the header being read lies inside the memory given back.
  areaRawFree(area->raw, area->rawSize);
}

} // namespace qelmem

int16_t gQel_OutOfMemCounter = 0;
int32_t gQel_MemAllocType = 0;
int16_t gQel_MemGCSource = 0;
int16_t gQel_MemDebug = 0;
int16_t gQel_MemNoCollect = 0;
int16_t gQel_MemNoClobber = 0;

int Qel_MemCsIsInitialized() { return gHeap.initialized ? 1 : 0; }

// The limits, stats and address bounds must be set before the rings are built, because makeArea
// reads and updates them.
void Qel_MemCsInit(unsigned hard, unsigned threshold, unsigned initial) {
  MEM_ASSERT("meminit", !gHeap.initialized);
  MEM_ASSERT("meminit", hard > threshold && initial <= hard);

  gHeap.hardLimit = hard;
  gHeap.softLimit = gHeap.collectLimit = initial;
  gHeap.rawBytes = 0;
  gHeap.rawCount = gHeap.rawFailures = 0;
  gHeap.liveBytes = 0;
  gHeap.soloCycleBytes = gHeap.soloCyclePageBytes = 0;
  gHeap.soloCycleLargest = gHeap.soloLastLargest = 0;
  gHeap.liveAfterCollect = 0;
  gQel_OutOfMemCounter = 0;

  gHeap.ringHeads = static_cast<Area **>(Qel_MemEnvAlloc(kMaxRings * sizeof(Area *), 1, 0));
  gHeap.areaHash = static_cast<Area **>(Qel_MemEnvAlloc(kAreaHashSize * sizeof(Area *), 1, 0));
  gHeap.soloHash = static_cast<Solo **>(Qel_MemEnvAlloc(kSoloHashSize * sizeof(Solo *), 1, 0));
  gHeap.markCapacity = kMarkStackWords;
  gHeap.markStack = static_cast<uintptr_t *>(Qel_MemEnvAlloc(kMarkStackWords * sizeof(uintptr_t), 1, 0));
  gHeap.stats = static_cast<Stats *>(Qel_MemEnvAlloc(sizeof(Stats), 1, 0));
  gHeap.rootStart = static_cast<uintptr_t *>(Qel_MemEnvAlloc(kRootTableSize * sizeof(uintptr_t), 1, 0));
  gHeap.rootLength = static_cast<uint32_t *>(Qel_MemEnvAlloc(kRootTableSize * sizeof(uint32_t), 1, 0));
  gHeap.rootCodeSpace = static_cast<int16_t *>(Qel_MemEnvAlloc(kRootTableSize * sizeof(int16_t), 1, 0));
  gHeap.rootCount = kFixedRoots;
  gHeap.stats->rootBlocks = kFixedRoots;

  unsigned planned = threshold / kRegionSize;
  MEM_ASSERT("meminit", planned >= 10);

  // Reversed bounds, so that the first Area made sets both.
  gHeap.lowest = ~uintptr_t(0);
  gHeap.highest = 0;
  gHeap.areaCount = gHeap.soloCount = 0;
  soloIndexClear();
  gQel_MemGCSource = 0;
  gHeap.soloThreshold = 0;
  gHeap.growthBlocked = false;

  gHeap.ringCount = 0;
  for (int r = 0; kRingTable[r].blockSize; ++r) {
    MEM_ASSERT("meminit", r < kMaxRings);
    MEM_ASSERT("meminit", r == 0 || kRingTable[r].blockSize > kRingTable[r - 1].blockSize);
    MEM_ASSERT("meminit", kRingTable[r].share > 0 && kRingTable[r].share <= 1);
    Ring &ring = gHeap.rings[r];
    ring = Ring{};
    ring.index = static_cast<int16_t>(r);
    ring.blockSize = kRingTable[r].blockSize;
    ring.share = kRingTable[r].share;
    // The fraction is dropped: 11 planned Areas at a share of 0.5 give 5. The minimum of one keeps
    // a ring from starting empty.
    int areas = static_cast<int>(ring.share * planned);
    if (areas < 1)
      areas = 1;
    ring.capacity = areas;
    ring.table = static_cast<AreaEntry *>(Qel_MemEnvAlloc(areas * sizeof(AreaEntry), 1, 0));
    ++gHeap.ringCount;
    for (int i = 0; i < areas; ++i) {
      // An Area takes kAreaRawSize, which is more than the kRegionSize used for planning, so the
      // hard limit must leave room for that difference too.
      if (!makeArea(r))
        memFatal(i == 0 ? "Could not allocate memory for initial Area in a Ring"
                        : "Could not allocate planned Areas in a Ring");
    }
  }

  gHeap.sizeToRingBytes = gHeap.soloThreshold + 1;
  gHeap.sizeToRing = static_cast<uint8_t *>(Qel_MemEnvAlloc(gHeap.sizeToRingBytes, 1, 0));
  int r = 0;
  // Maps a payload size to the smallest ring that fits: 0 to 60 go to ring 0, 61 to 1020 to ring
  // 1. The ring index only moves forward, which relies on block sizes rising, and it cannot run
  // past the last ring because soloThreshold is that ring's largest payload.
  for (uint32_t size = 0; size <= gHeap.soloThreshold; ++size) {
    while (gHeap.rings[r].blockSize - 4 < size)
      ++r;
    gHeap.sizeToRing[size] = static_cast<uint8_t>(r);
  }
  gHeap.initialized = true;
}

void Qel_MemCsSetStackBase(void *base) {
  MEM_ASSERT("meminit", gHeap.initialized);
  MEM_ASSERT("meminit", base != nullptr);
  gHeap.stackBase = base;
}

// ---- The MemoryLimit preference -----------------------------------------------

uint32_t Qel_MemCsCommitted() {
  if (!gHeap.initialized)
    return 0;
  uint64_t raw = gHeap.rawBytes;
  // Reports the larger of the two: 3 MB raw under a collect limit of 8 MB counts as 8 MB.
  uint64_t used = raw > gHeap.collectLimit ? raw : gHeap.collectLimit;
  return used > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(used);
}

// Frees nothing. With a limit below the bytes already held, existing Areas stay and makeArea
// returns null.
void Qel_MemCsSetHardLimit(unsigned hard) {
  MEM_ASSERT("meminit", gHeap.initialized);
  gHeap.hardLimit = hard;
  // A block on growth was set under the old limit, so it is lifted for the new one.
  gHeap.growthBlocked = false;
}

uint32_t Qel_MemCsHardLimit() { return gHeap.initialized ? gHeap.hardLimit : 0; }
