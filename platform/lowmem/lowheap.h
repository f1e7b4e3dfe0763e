// A general-purpose heap inside the low region, for the non-collected
// bookkeeping of the core and the raw blocks of the collected memory.
#ifndef LOWMEM_LOWHEAP_H
#define LOWMEM_LOWHEAP_H

#include <cstddef>

namespace lowmem {

// 16-byte aligned block of at least `size` bytes (size 0 counts as 1);
// zero-filled when `zero` is set; null when the region is exhausted.
void *alloc(std::size_t size, bool zero = false);

// As alloc without zeroing, for a block its caller fills at once: a large one
// may come with the bytes of a run freed before, which saves clearing it.
void *allocUndefined(std::size_t size);

// Resizes a block from alloc, keeping its contents; a null block allocates
// and size 0 frees (returning null). Null when the region is exhausted; the
// old block is then left unchanged.
void *realloc(void *block, std::size_t size);

// Frees a block from alloc; null is ignored.
void free(void *block);

// Usable size of a block from alloc.
std::size_t usableSize(const void *block);

// Bytes held in live blocks (requested sizes rounded to their classes).
std::size_t heapInUse();

} // namespace lowmem

#endif
