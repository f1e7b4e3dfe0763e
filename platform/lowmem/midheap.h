// Medium blocks (up to 32 KB), carved at 16-byte steps from chunks of pages
// of the low region.
//
// Free space is kept as runs, each joined to the free runs beside it, and a
// request takes the smallest run that holds it: blocks held live lie back to
// back, wasting only their rounding to 16 bytes, and the dead copies of a
// string grown by appending join into runs that the next, slightly longer
// copies take again. A chunk whose space is all free goes back to the low
// region, whose kept runs serve any later request.
#ifndef LOWMEM_MIDHEAP_H
#define LOWMEM_MIDHEAP_H

#include <cstddef>

namespace lowmem {

// The largest medium block, and the chunks they are carved from.
constexpr std::size_t kMidLargest = 32u << 10;
constexpr std::size_t kMidChunk = 256u << 10;

// Bytes a medium request of `size` takes (rounded up to 16).
constexpr std::size_t midBlockSize(std::size_t size) { return (size + 15) & ~std::size_t(15); }

// A 16-byte aligned block of `size` bytes (1 to kMidLargest), zero-filled
// when `zero` is set, else with undefined contents; null when the region is
// exhausted.
void *midAlloc(std::size_t size, bool zero);

// Returns a block from midAlloc, with the size it was asked for.
void midFree(void *block, std::size_t size);

// Chunks held, and the free bytes in them (for tests and reports).
std::size_t midChunks();
std::size_t midFreeBytes();

} // namespace lowmem

#endif
