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

void *soloRawAllocUnfilled(unsigned size) { return rawAlloc(size, false, true); }

// Whole pages, so that no allocator header is written into them: an Area
// nobody uses stays without resident pages.
void *areaRawAlloc(unsigned size) {
  void *memory = lowmem::allocPages(size);
  if (!memory) {
    ++gHeap.rawFailures;
    return nullptr;
  }
  gHeap.rawBytes += size;
  ++gHeap.rawCount;
  return memory;
}

void areaRawFree(void *memory, unsigned size) {
  if (!memory)
    return;
  lowmem::freePages(memory, size);
  gHeap.rawBytes -= size;
  --gHeap.rawCount;
}

} // namespace qelmem
