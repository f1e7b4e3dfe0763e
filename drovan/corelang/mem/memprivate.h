// The collected memory: layout shared by its components (not for other code).
//
// A block is addressed by its payload; its 4-byte header (flags, link) sits
// just before it. Blocks are 16-byte aligned; an Area block's size (header
// included) is a multiple of 16 held in bits 4-14 of the flags. Free blocks
// of an Area form a list in address order through their link (the distance to
// the next free block); an allocated block's link leads back to its Area
// header or Solo record (negative distance).
#ifndef DROVAN_CORELANG_MEM_MEMPRIVATE_H
#define DROVAN_CORELANG_MEM_MEMPRIVATE_H

#include "corelang/mem/memcs.h"
#include "corelang/qellimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>

namespace qelmem {

// ---- Constants ------------------------------------------------------------

constexpr unsigned kRegionSize = 16000;     // usable bytes of an Area
constexpr unsigned kSplitMin = 32;          // smallest remainder worth splitting off
constexpr int32_t kNoFailHint = 0x7FFFFFFF; // "nothing known not to fit"
constexpr unsigned kAreaHashSize = 1024;    // buckets, bits 4-13 of the Area address
constexpr unsigned kSoloHashSize = 256;     // buckets, bits 4-11 of the record address
constexpr int kMaxRings = 3;
constexpr unsigned kRootTableSize = 200;
constexpr unsigned kFixedRoots = 5;
constexpr unsigned kMarkStackWords = 9000;
// The census of objects by type identifier, with two slots past the table
// for identifiers out of range, and one more (kept by the array layout).
constexpr int kCensusNegative = kQelTypeTableSize;
constexpr int kCensusTooBig = kQelTypeTableSize + 1;
constexpr unsigned kCensusSlots = kQelTypeTableSize + 3;
constexpr unsigned kFreeFill = 0xA3A3A3A3u;

// Flags word.
constexpr uint16_t kBit0 = 1;   // never set
constexpr uint16_t kMarked = 2; // set only while a collection runs
constexpr uint16_t kAllocated = 4;
constexpr uint16_t kAtomic = 8; // pointer-free: never scanned
constexpr uint16_t kSizeMask = 0x7FF0;
constexpr uint16_t kObjectMark = 0x8000;

struct BlockHeader {
  uint16_t flags;
  int16_t link;
};

inline BlockHeader *headerOf(uintptr_t block) { return reinterpret_cast<BlockHeader *>(block - 4); }

// ---- Areas, Rings, Solos ------------------------------------------------

struct Area {
  Area *nextInRing; // circular list of the Ring's Areas
  Area *nextInHash;
  void *raw; // raw allocation, kept for release
  uint32_t rawSize;
  int16_t ring;
  // Entry in the Ring's Area table: a gigabyte's Areas pass 32767.
  int32_t index;
  uint32_t maxPayload;
  uint32_t blockSize;
  uint32_t splitMin;
  int32_t failHint; // smallest need known not to fit
  uint32_t regionSize;
  uint32_t used; // bytes in allocated blocks
  // Bytes in the blocks the running collection has marked: the sweep frees
  // an Area that kept none in one stroke and leaves the free list of one that
  // kept all as it is.
  uint32_t marked;
  uint32_t atomicBlocks; // allocated pointer-free blocks, for the sweep's counts
  uint32_t *bitmapEnd;
  uintptr_t firstFree;
  // The free blocks from the first through skipPrev are all at most skipMax
  // bytes: a larger need resumes the first-fit walk after skipPrev instead of
  // passing them again, so that the splinters a churned Area collects at the
  // head of its list cost one walk rather than one per request (0: none).
  uintptr_t skipPrev;
  uint32_t skipMax;
  uintptr_t regionStart;
  uintptr_t regionEnd; // the end marker
  // Not yet swept: free payloads still read zero as the raw memory came, so
  // that an Area nobody uses costs no resident pages. The first sweep fills
  // them with the free pattern.
  bool fresh;
  uint32_t bitmap[32]; // one bit per 16-byte unit, set where an allocated block starts
};

// Offset of the block region from the Area header: room for the header and
// the first block's header word.
constexpr uint32_t kRegionOffset = static_cast<uint32_t>((sizeof(Area) + 4 + 15) & ~size_t(15));

struct AreaEntry {
  Area *area;
  int32_t failHint; // copies, so that full Areas are skipped without touching them
  uint32_t used;
  // Raw memory taken and counted, but its header not yet written: an Area
  // costs no resident page until a request first comes to it.
  bool dormant;
};

struct Ring {
  int16_t index = 0;
  uint32_t blockSize = 0;
  double share = 0;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t start = 0; // round-robin start: the Area that served the last request
  AreaEntry *table = nullptr;
};

struct Solo {
  Solo *nextInHash;
  void *raw;
  uint32_t rawSize;
  uint32_t payload; // request rounded up to 4
  uint32_t payloadPlus4;
  BlockHeader *header;
  uintptr_t block;
};

// ---- Statistics -----------------------------------------------------------

enum Count {
  kAreaAllocs,
  kAreaAtomicAllocs,
  kAreaFrees,
  kAreaAtomicFrees,
  kSoloAllocs,
  kSoloAtomicAllocs,
  kSoloFrees,
  kSoloAtomicFrees,
  kAreaBytesAlloc,
  kAreaBytesWasted,
  kAreaBytesFreed,
  kSoloBytesAlloc,
  kSoloBytesFreed,
  kFastProbes,
  kAreaProbes,
  kSoloProbes,
  kAreaMisses,
  kSoloMisses,
  kFreeBlocksPassed, // by first-fit walks: the cost of a fragmented list
  kNumCounts
};

struct RingStats {
  int64_t areas, allocs, atomicAllocs, frees, collections;
};

// Counts are 64-bit so that a long run without collections cannot wrap them.
struct Stats {
  int64_t rootBlocks;
  int64_t gcUser, gcArea, gcSolo, gcFail;
  int64_t counts[kNumCounts];
  double totals[kNumCounts];
  RingStats ring[kMaxRings];
};

// ---- The heap record ------------------------------------------------------

struct Heap {
  uint32_t hardLimit = 0, softLimit = 0, collectLimit = 0;
  uint64_t rawBytes = 0;
  int64_t rawCount = 0, rawFailures = 0;
  int64_t liveBytes = 0; // Area block sizes + Solo payloads held in live blocks
  // Solos taken since the last collection: their raw bytes, the largest one
  // (or the last cycle's, when larger), and the bytes in use that the
  // collection left (see soloBudget).
  int64_t soloCycleBytes = 0;
  // Of those, the runs of whole pages: the kept runs serve only these.
  int64_t soloCyclePageBytes = 0;
  uint32_t soloCycleLargest = 0, soloLastLargest = 0;
  int64_t liveAfterCollect = 0;

  Area **ringHeads = nullptr; // kMaxRings
  Ring rings[kMaxRings];
  int ringCount = 0;
  uint32_t soloThreshold = 0;
  uint8_t *sizeToRing = nullptr;
  uint32_t sizeToRingBytes = 0;

  int32_t areaCount = 0;
  int32_t awakeAreas = 0; // Areas whose header is written: their pages are in use
  Area **areaHash = nullptr;
  int32_t soloCount = 0;
  Solo **soloHash = nullptr;

  uintptr_t lowest = ~uintptr_t(0), highest = 0;

  bool initialized = false, collecting = false, growthBlocked = false;
  // Set by a collection for an allocation that left less than a
  // thirty-second of the hard limit free: the next request over the limit
  // then fails at once instead of collecting again for a few blocks.
  bool starved = false;
  void *stackBase = nullptr;

  Stats *stats = nullptr;

  // Roots: three parallel arrays.
  uintptr_t *rootStart = nullptr;
  uint32_t *rootLength = nullptr;
  int16_t *rootCodeSpace = nullptr;
  uint32_t rootCount = 0;

  // Mark stack (grows past its first size rather than giving up).
  uintptr_t *markStack = nullptr;
  uint32_t markCapacity = 0;
  bool markOverflow = false;
  int64_t overflowPushes = 0; // children that found the stack full
  int64_t overflowPasses = 0; // rescans of the heap after the deferred list filled too

  uintptr_t probe = 0;
  int32_t probeHits = 0;
  double gcCpuSeconds = 0;
  int32_t gcElapsedSeconds = 0;

  int32_t *censusCount = nullptr, *censusBytes = nullptr;
  bool censusFrozen = false;
};

extern Heap gHeap;

// Largest mark stack, in words, for tests of the overflow recovery; 0 lets
// the stack grow as long as raw memory lasts.
extern uint32_t gMarkStackLimit;
// Room of the deferred list (at most kDeferredRanges), for tests of the rescan.
constexpr unsigned kDeferredRanges = 512;
extern uint32_t gDeferredLimit;

// ---- Failures -----------------------------------------------------------

// "Memory assert failed in %s line %hd": fatal.
[[noreturn]] void memAssertFailed(const char *tag, int line);
// Qel_Assert: raised like a run-time error.
[[noreturn]] void qelAssertFailed(const char *tag, int line);
[[noreturn]] void memFatal(const char *message);
[[noreturn]] void memRuntimeError(const char *format, ...) __attribute__((format(printf, 1, 2)));

#define MEM_ASSERT(tag, cond)                                                                                \
  do {                                                                                                       \
    if (!(cond))                                                                                             \
      ::qelmem::memAssertFailed(tag, __LINE__);                                                              \
  } while (0)

#define MEM_QEL_ASSERT(tag, cond)                                                                            \
  do {                                                                                                       \
    if (!(cond))                                                                                             \
      ::qelmem::qelAssertFailed(tag, __LINE__);                                                              \
  } while (0)

// ---- Switches and neighbours ---------------------------------------------

#pragma GCC visibility push(hidden)

bool paranoia();
bool collectPreCheck();
bool collectPostCheck();
bool collectMessages();
bool soloAllocMessages();
bool windowsEnabled();
bool batchMode();
int16_t currentCodeSpace();
// Type identifier of the object in a block with the object mark.
int32_t objectTypeId(uintptr_t block);
// Language-stack, parser and token-stack roots; (0, 0) when there is none.
void interpreterRoot(int which, uintptr_t &start, uint32_t &length);
// Console output of the memory log and of the type report.
void consoleWrite(const char *text);
// A warning of the collected memory, written with the error reports.
void warningWrite(const char *text);
// The run-time support library learns of every collection; the interpreter's
// next poll for a user stop comes a full budget later.
// The profiler's charge of a collection (gQel_GcTimesInvoked, gQel_GcTotalTicks).
void profileCollectStart();
void profileCollectEnd();
void notifyCollected();
void beep();
// Asks the user for a new limit in megabytes; false on Cancel.
bool promptLimit(const char *message, const char *defaultAnswer, char *answer, unsigned size);
#pragma GCC visibility pop

// ---- Components -----------------------------------------------------------

inline bool initialized() { return gHeap.initialized; }
inline int64_t bytesInUse() {
  return gQel_MemAllocType == 1 ? static_cast<int64_t>(gHeap.rawBytes) : gHeap.liveBytes;
}

// The bytes that soloRawAlloc takes for a request of `size` (whole pages for
// a large one).
std::size_t soloRawTaken(unsigned size);

// Blocks of a few pages that die young (a text built line by line, each
// step a new copy) are collected once a small heap has taken this many bytes
// of Solos since its last collection: the collect limit alone would let
// them pile up to its whole size, which for a small heap is many times what
// is live. A collection costs about what is live, so the budget is never
// below it; nor below four times the largest Solo of this cycle or the last,
// so that the pages the last cycle's garbage left are kept for this one.
// Past kSoloPacedMost a copy costs more than a collection of a small heap,
// and its garbage is few blocks: such cycles are left to the collect limit.
constexpr int64_t kSoloBudgetMin = int64_t{256} << 10;
constexpr uint32_t kSoloPacedMost = 256u << 10;
constexpr int64_t kSoloUnpaced = INT64_MAX / 2;
inline int64_t soloBudget(uint32_t request) {
  uint32_t largest = std::max({request, gHeap.soloCycleLargest, gHeap.soloLastLargest});
  if (largest > kSoloPacedMost)
    return kSoloUnpaced;
  int64_t budget = std::max(4 * int64_t{largest}, kSoloBudgetMin);
  return std::max(gHeap.liveAfterCollect, budget);
}
// Whether a Solo of `raw` bytes, which takes `taken`, fits in the cycle's
// budget.
inline bool soloBudgetAllows(uint32_t raw, std::size_t taken) {
  return gHeap.soloCycleBytes + static_cast<int64_t>(taken) <= soloBudget(raw);
}

// meminit
inline uintptr_t regionStartOf(const Area *area) { return reinterpret_cast<uintptr_t>(area) + kRegionOffset; }
// Takes the raw memory of an Area for a Ring and enters it, dormant, in the
// Ring's table; null when none can be made.
Area *makeArea(int ring);
// Writes the header of a dormant Area and links it into its Ring and the
// hash table.
void wakeArea(int ring, AreaEntry &entry);
inline void wakeIfDormant(int ring, AreaEntry &entry) {
  if (__builtin_expect(entry.dormant, 0))
    wakeArea(ring, entry);
}
// Before anything walks the Areas through their headers (checks, reports,
// release).
void wakeAllAreas();
// Areas and Solo records come from the low heap at spacings that are often
// powers of two, so the address bits are mixed before a bucket is chosen.
inline unsigned hashMix(const void *p) {
  auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) >> 4);
  return (value * 0x9E3779B1u) >> 16;
}
inline unsigned areaHashIndex(const void *area) { return hashMix(area) & (kAreaHashSize - 1); }
inline unsigned soloHashIndex(const void *solo) { return hashMix(solo) & (kSoloHashSize - 1); }
// Whether an address starts an awake Area. The marker asks for every
// candidate word: a bit per page below 4 GiB answers at once, where the
// hash chains would grow with the heap.
constexpr unsigned kAreaPageShift = 12; // Areas start on pages of the low region
constexpr size_t kAreaPageWords = (size_t(1) << (32 - kAreaPageShift)) / 64;
extern uint64_t gAreaPages[kAreaPageWords];
inline bool areaInHash(const Area *area) {
  auto address = reinterpret_cast<uintptr_t>(area);
  if ((address & ((uintptr_t(1) << kAreaPageShift) - 1)) || (address >> 32))
    return false;
  size_t page = address >> kAreaPageShift;
  return (gAreaPages[page >> 6] >> (page & 63)) & 1;
}
inline void markAreaPage(const Area *area, bool awake) {
  size_t page = reinterpret_cast<uintptr_t>(area) >> kAreaPageShift;
  uint64_t bit = uint64_t(1) << (page & 63);
  gAreaPages[page >> 6] = awake ? gAreaPages[page >> 6] | bit : gAreaPages[page >> 6] & ~bit;
}
// The Solos of the hash table, as a set: the collector asks for every
// candidate word, and the 256 chains grow long with many Solos.
void soloIndexAdd(const Solo *solo);
void soloIndexRemove(const Solo *solo);
void soloIndexClear();
bool soloInHash(const Solo *solo);
void releaseArea(Area *area);

// memenv: page runs of the Areas, counted as raw memory; the pages stay
// untouched until written.
void *areaRawAlloc(unsigned size);
void areaRawFree(void *memory, unsigned size);
// Raw memory of a Solo (may fail), zero-filled when `zero` is set, else
// with undefined contents for a Solo whose payload its caller fills; freed
// with soloRawFree and the same size.
void *soloRawAlloc(unsigned size, bool zero);
void soloRawFree(void *memory, unsigned size);
// Gives back the pages of freed Solos kept past the room the collect limit
// leaves.
void trimKeptPages();

// memalloc
// Hidden, so that calls from the entry points bind inside the library.
__attribute__((visibility("hidden"))) void *allocate(unsigned size, bool atomic);
// As allocate, but the first `size` bytes of the payload are left undefined
// for the caller, who fills them before anything else allocates; the rest of
// the block is zero as usual.
__attribute__((visibility("hidden"))) void *allocateForFill(unsigned size, bool atomic);
// Adds Areas after a collection: for Rings filled past four fifths, and one to
// each Ring left without an empty Area, while the limit allows.
void growAfterCollect();

// memgc
void sweepAllUnmarked(); // frees everything: the shutdown release
// The stack below the caller holds what deeper calls left there: pointers
// to blocks long dead (a walk over a tree just built leaves its nodes). The
// frames of an allocation and of the collection it runs take that space
// without writing every slot, and the stack scan would read those left
// there as roots, keeping a whole dead structure for one more cycle. Cleared
// before a collection is likely, the slots read zero.
constexpr std::size_t kClearedStack = 32u << 10;
__attribute__((visibility("hidden"))) void clearStackBelow();

// memcheck
void heapCheck();
void areaCheck(const Area *area);
void soloCheck(const Solo *solo);
void foldStats();
void printStats();

// Lookups: the Area or Solo that vouches for a block, or null.
Area *areaOfBlock(uintptr_t block);
Solo *soloOfBlock(uintptr_t block);
// Shape test: within bounds, 16-aligned, low 16 bits not all zero,
// allocated and unmarked.
bool blockShapeOk(uintptr_t block);

} // namespace qelmem

#endif
