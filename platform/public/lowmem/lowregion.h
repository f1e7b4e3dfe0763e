// The low region: one reservation of address space below 4 GiB.
//
// Everything that a 32-bit slot of the system may point at (an Any payload, a
// word-code operand, a language stack slot, a global address) is allocated
// from here, so that its address fits in 32 bits. The region is reserved once
// and committed upward as it is used. The system runs on one thread; so does
// this allocator.
#ifndef LOWMEM_LOWREGION_H
#define LOWMEM_LOWREGION_H

#include <cstddef>
#include <cstdint>

namespace lowmem {

constexpr std::size_t kPageSize = 4096;

// Page-aligned run of at least `bytes` bytes, zero-filled unless `zero` is
// false (its contents are then undefined); null when the region is
// exhausted. Reserves the region on first use.
void *allocPages(std::size_t bytes, bool zero = true);

// Returns a run from allocPages. Its pages are kept, joined to the kept runs
// beside it, for the next requests, up to a bound; past it, and for a very
// large run, they are handed back to the system.
void freePages(void *pages, std::size_t bytes);

// Hands kept pages back to the system, the highest first, until the kept
// ones hold at most `bytes`: they are resident memory that nobody uses until
// a request comes for them.
void trimKept(std::size_t bytes);

// Bytes of the runs that freePages kept with their pages.
std::size_t keptBytes();

// How many times pages were handed back to the system (a system call each).
std::size_t releaseCount();

// Makes a run of allocPages resident in one call, where each first write
// to a page would otherwise fault on its own; a hint, ignored when the
// system cannot do it.
void populatePages(void *pages, std::size_t bytes);

// True when the address lies in the reserved region.
bool contains(const void *address);

// Bounds of the reserved region, and how far it has been committed.
std::uintptr_t regionBase();
std::uintptr_t regionEnd();
std::uintptr_t committedEnd();

// Bytes of page runs handed out and not yet returned.
std::size_t pagesInUse();

// Converts a low pointer to its 32-bit form; asserts that it fits.
inline std::uint32_t toLow32(const void *address) {
  auto value = reinterpret_cast<std::uintptr_t>(address);
  if (value > 0xFFFFFFFFu)
    __builtin_trap(); // a payload that does not fit would alias other memory
  return static_cast<std::uint32_t>(value);
}

template <typename T>
inline T *fromLow32(std::uint32_t value) {
  return reinterpret_cast<T *>(static_cast<std::uintptr_t>(value));
}

} // namespace lowmem

#endif
