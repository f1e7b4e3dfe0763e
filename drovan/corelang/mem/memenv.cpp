// Raw memory of the collected heap, from the low region.
#include "corelang/mem/memprivate.h"

#include "lowmem/lowheap.h"
#include "lowmem/lowregion.h"
#include "lowmem/midheap.h"

using namespace qelmem;

namespace {

void *rawAlloc(unsigned size, bool zero, bool mayFail) {
  MEM_ASSERT("memenv", size <= 0xFFFFFFFCu); // rounding up to 4 must not wrap
  unsigned rounded = (size + 3) & ~3u;
  for (;;) {
    void *memory =
        zero ? lowmem::alloc(rounded ? rounded : 4, true) : lowmem::allocUndefined(rounded ? rounded : 4);
    if (!memory) {
      ++gHeap.rawFailures;
      if (mayFail)
        return nullptr;
      memFatal("Ran out of raw memory");
    }
    // An address below 64 KB would pass for "no block"; keep it out of use.
    if (reinterpret_cast<uintptr_t>(memory) < 65536)
      continue;
    gHeap.rawBytes += size;
    ++gHeap.rawCount;
    return memory;
  }
}

} // namespace

void *Qel_MemEnvAlloc(unsigned size, int16_t zeroFill, int16_t mayFail) {
  MEM_ASSERT("memenv", zeroFill == 1);
  return rawAlloc(size, true, mayFail != 0);
}

void Qel_MemEnvFree(void *memory, unsigned size) {
  if (!memory)
    return;
  lowmem::free(memory);
  gHeap.rawBytes -= size;
  --gHeap.rawCount;
}

namespace qelmem {

// A Solo up to 32 KB is carved at 16-byte steps from chunks shared by the
// medium Solos, so that one held live wastes little; the dead copies of a
// string grown by appending join there into runs that the next, slightly
// longer copies take again. A larger Solo takes a run of whole pages of its
// own.
static bool soloTakesPages(unsigned size) { return size > lowmem::kMidLargest; }

// The pages a Solo of `size` bytes takes: past eight pages, a whole eighth
// of the power of two below, so that a Solo a little larger than one freed
// before (the next step of a string grown by appending) takes the same run
// again, at the cost of an eighth at most.
static std::size_t soloRunSize(unsigned size) {
  std::size_t pages = (std::size_t{size} + lowmem::kPageSize - 1) / lowmem::kPageSize;
  if (pages <= 8)
    return pages * lowmem::kPageSize;
  std::size_t step = (std::size_t{1} << (63 - __builtin_clzll(pages))) / 8;
  return (pages + step - 1) / step * step * lowmem::kPageSize;
}

// A run of whole pages from the low region, counted as the heap's.
static void *takePages(std::size_t size, bool zero) {
  void *memory = lowmem::allocPages(size, zero);
  if (!memory) {
    ++gHeap.rawFailures;
    return nullptr;
  }
  gHeap.rawBytes += size;
  ++gHeap.rawCount;
  return memory;
}

static void givePages(void *memory, std::size_t size) {
  lowmem::freePages(memory, size);
  gHeap.rawBytes -= size;
  --gHeap.rawCount;
}

std::size_t soloRawTaken(unsigned size) {
  return soloTakesPages(size) ? soloRunSize(size) : lowmem::midBlockSize(size);
}

void *soloRawAlloc(unsigned size, bool zero) {
  if (soloTakesPages(size)) {
    void *pages = takePages(soloRunSize(size), zero);
    if (pages)
      gHeap.soloCyclePageBytes += static_cast<int64_t>(soloRunSize(size));
    return pages;
  }
  void *memory = lowmem::midAlloc(size, zero);
  if (!memory) {
    ++gHeap.rawFailures;
    return nullptr;
  }
  gHeap.rawBytes += lowmem::midBlockSize(size);
  ++gHeap.rawCount;
  return memory;
}

// The runs that the low region keeps from freed Solos for the next ones are
// resident while nothing uses them: they may fill only what the collect limit
// and the Solos' budget still leave free, so that the pages of a heap stay
// within what its collections keep. The runs the next Solos take come off
// first: after a collection they are the cycle's garbage, which the next
// cycle takes again. Only the Solos of whole pages take kept runs: the
// medium ones, carved from their chunks, leave the room as it is (else each
// would cut a page off a run that the next large Solo wants).
void trimKeptPages() {
  // The limit counts payloads; the runs are rounded up by an eighth at most.
  int64_t room = (static_cast<int64_t>(gHeap.collectLimit) - bytesInUse()) * 9 / 8;
  int64_t soloRoom = soloBudget(0) - gHeap.soloCyclePageBytes;
  if (soloRoom < room)
    room = soloRoom;
  lowmem::trimKept(room > 0 ? static_cast<std::size_t>(room) : 0);
}

void soloRawFree(void *memory, unsigned size) {
  if (soloTakesPages(size)) {
    givePages(memory, soloRunSize(size));
    return;
  }
  lowmem::midFree(memory, size);
  gHeap.rawBytes -= lowmem::midBlockSize(size);
  --gHeap.rawCount;
}

// Whole pages, so that no allocator header is written into them: an Area
// nobody uses stays without resident pages.
void *areaRawAlloc(unsigned size) { return takePages(size, true); }

void areaRawFree(void *memory, unsigned size) {
  if (memory)
    givePages(memory, size);
}

} // namespace qelmem
