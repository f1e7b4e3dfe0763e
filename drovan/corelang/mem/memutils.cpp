// Roots: native memory that holds collected pointers.
#include "corelang/mem/memprivate.h"

using namespace qelmem;

namespace {

// Registering the same start and length again changes nothing, so the entry keeps the code space
// it was first given.
void registerRoot(void *start, unsigned length, int16_t codeSpace) {
  MEM_ASSERT("memutils", gHeap.initialized); // the table exists from set-up on
  MEM_ASSERT("memutils", start != nullptr && length != 0);
  auto address = reinterpret_cast<uintptr_t>(start);
  // The first kFixedRoots slots are never matched here.
  for (uint32_t i = kFixedRoots; i < gHeap.rootCount; ++i) {
    if (gHeap.rootStart[i] != address)
      continue;
    if (gHeap.rootLength[i] != length)
      memFatal("Attempt to re-register a root with a new size");
    return;
  }
  // The highest slot this can fill is 198: a count of 198 passes (199 < 200), 199 fails.
  MEM_ASSERT("memutils", gHeap.rootCount + 1 < kRootTableSize);
  gHeap.rootStart[gHeap.rootCount] = address;
  gHeap.rootLength[gHeap.rootCount] = length;
  gHeap.rootCodeSpace[gHeap.rootCount] = codeSpace;
  ++gHeap.rootCount;
  ++gHeap.stats->rootBlocks;
}

} // namespace

void Qel_MemRegisterRoot(void *start, unsigned length) { registerRoot(start, length, currentCodeSpace()); }

// Code space 0 is outside the 1 to 64 that Qel_MemUnRegisterRoot accepts, so these roots cannot be
// removed through it.
void Qel_MemRegisterCoreRoot(void *start, unsigned length) { registerRoot(start, length, 0); }

void Qel_MemCsRegisterRoot(void *start, unsigned length) {
  MEM_ASSERT("memutils", gHeap.initialized);
  // The signed cast also rejects lengths above INT32_MAX.
  MEM_ASSERT("memutils", static_cast<int32_t>(length) > 0);
  Qel_MemRegisterRoot(start, length);
}

void Qel_MemUnRegisterRoot(int codeSpace) {
  MEM_QEL_ASSERT("memutils", codeSpace >= 1 && codeSpace <= 64);
  MEM_ASSERT("memutils", gHeap.initialized);
  // Walking down means the entries shifted into slot i were already examined, so none is skipped;
  // the last slot visited is kFixedRoots.
  for (uint32_t i = gHeap.rootCount; i-- > kFixedRoots;) {
    if (gHeap.rootCodeSpace[i] != codeSpace)
      continue;
    // The three arrays must shift together, since one index describes one root.
    for (uint32_t j = i + 1; j < gHeap.rootCount; ++j) {
      gHeap.rootStart[j - 1] = gHeap.rootStart[j];
      gHeap.rootLength[j - 1] = gHeap.rootLength[j];
      gHeap.rootCodeSpace[j - 1] = gHeap.rootCodeSpace[j];
    }
    --gHeap.rootCount;
    gHeap.rootStart[gHeap.rootCount] = 0;
    gHeap.rootLength[gHeap.rootCount] = 0;
    gHeap.rootCodeSpace[gHeap.rootCount] = 0;
    --gHeap.stats->rootBlocks;
  }
}

void Qel_MemCsUnRegisterRoot(int codeSpace) {
  MEM_ASSERT("memutils", gHeap.initialized);
  Qel_MemUnRegisterRoot(codeSpace);
}
