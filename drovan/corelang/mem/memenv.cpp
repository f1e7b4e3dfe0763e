// Raw memory of the collected heap, from the low region.
#include "corelang/mem/memprivate.h"

#include "lowmem/lowheap.h"
#include "lowmem/lowregion.h"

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

// A Solo of a page or more takes a run of whole pages, which goes back to
// the system when the Solo is freed. From the low heap's size classes it
// would stay in its class's free list, fit for that class alone: a string
// grown by appending passes through every class and would leave each as full
// as the garbage one collection lets pile up.
static bool soloTakesPages(unsigned size) { return size >= lowmem::kPageSize; }

// A run of whole pages from the low region, counted as the heap's.
static void *takePages(unsigned size, bool zero) {
  void *memory = lowmem::allocPages(size, zero);
  if (!memory) {
    ++gHeap.rawFailures;
    return nullptr;
  }
  gHeap.rawBytes += size;
  ++gHeap.rawCount;
  return memory;
}

static void givePages(void *memory, unsigned size) {
  lowmem::freePages(memory, size);
  gHeap.rawBytes -= size;
  --gHeap.rawCount;
}

void *soloRawAlloc(unsigned size, bool zero) {
  if (!soloTakesPages(size))
    return rawAlloc(size, zero, true);
  return takePages(size, zero);
}

// The runs that the low region keeps from freed Solos for the next ones are
// resident while nothing uses them: they may fill only what the collect limit
// still leaves free, so that the pages of a heap stay within the limit that
// its collections keep. The runs the next Solos take come off first.
void trimKeptPages() {
  int64_t room = static_cast<int64_t>(gHeap.collectLimit) - bytesInUse();
  lowmem::trimKept(room > 0 ? static_cast<std::size_t>(room) : 0);
}

void soloRawFree(void *memory, unsigned size) {
  if (!soloTakesPages(size)) {
    Qel_MemEnvFree(memory, size);
    return;
  }
  givePages(memory, size);
}

// Whole pages, so that no allocator header is written into them: an Area
// nobody uses stays without resident pages.
void *areaRawAlloc(unsigned size) { return takePages(size, true); }

void areaRawFree(void *memory, unsigned size) {
  if (memory)
    givePages(memory, size);
}

} // namespace qelmem
