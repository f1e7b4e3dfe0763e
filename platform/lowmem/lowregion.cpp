#include "lowmem/lowregion.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#if defined(DROVAN_ASAN) || defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace lowmem {
namespace {

// The region starts at 256 MiB, leaving the space below it to the null page
// and to the core and compiled libraries, which are linked to load there so
// that their globals have 32-bit addresses. It ends below 4 GiB; under
// AddressSanitizer it stays below 2 GiB, where the sanitizer's shadow begins.
constexpr std::uintptr_t kFirstBase = 0x10000000u;
#if defined(DROVAN_ASAN) || defined(__SANITIZE_ADDRESS__)
constexpr std::uintptr_t kRegionLimit = 0x7FFF0000u;
#else
constexpr std::uintptr_t kRegionLimit = 0xFFFF0000u;
#endif
constexpr std::size_t kCommitStep = 4u << 20;
// Runs freed last keep their pages, so that a program that makes and drops
// large blocks in turn (a string grown by appending) does not fault them in
// again each time; they serve requests that fill their run (see allocPages).
// A bounded number and size: the rest goes back at once.
constexpr std::size_t kKeptRuns = 64;
constexpr std::size_t kKeptBytes = 32u << 20;

struct Run {
  std::uintptr_t at;
  std::size_t size;
};

struct Region {
  std::uintptr_t base = 0;
  std::uintptr_t end = 0;       // end of the reservation
  std::uintptr_t committed = 0; // pages below this are readable and writable
  std::uintptr_t top = 0;       // pages below this have been handed out
  std::size_t inUse = 0;
  std::map<std::uintptr_t, std::size_t> freeByAddress;
  std::multimap<std::size_t, std::uintptr_t> freeBySize;
  Run kept[kKeptRuns] = {}; // oldest first; pages still resident
  std::size_t keptCount = 0;
  std::size_t keptBytes = 0;
};

Region &region() {
  static Region r;
  return r;
}

[[noreturn]] void fatal(const char *what) {
  std::fprintf(stderr, "Fatal error: %s\n", what);
  std::fflush(stderr);
  std::_Exit(1);
}

// Reserves the largest run we can get below the limit, trying bases upward
// in 64 MiB steps and halving the size when nothing fits.
void reserve(Region &r) {
  for (std::size_t size = kRegionLimit - kFirstBase; size >= (64u << 20); size /= 2) {
    for (std::uintptr_t base = kFirstBase; base + size <= kRegionLimit; base += (64u << 20)) {
      void *want = reinterpret_cast<void *>(base);
      void *got = mmap(want, size, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
      if (got == MAP_FAILED)
        continue;
      if (got != want) { // an old kernel that ignores MAP_FIXED_NOREPLACE
        munmap(got, size);
        continue;
      }
      r.base = r.committed = r.top = base;
      r.end = base + size;
#if defined(DROVAN_ASAN) || defined(__SANITIZE_ADDRESS__)
      // Blocks of the region (collected objects among them) own malloc'd
      // memory; the leak checker must see what they point at.
      __lsan_register_root_region(want, size);
#endif
      return;
    }
  }
  fatal("Unable to reserve memory below 4 GiB");
}

Region &ready() {
  Region &r = region();
  if (r.base == 0)
    reserve(r);
  return r;
}

std::size_t roundPages(std::size_t bytes) { return (bytes + kPageSize - 1) & ~(kPageSize - 1); }

bool commitTo(Region &r, std::uintptr_t want) {
  if (want <= r.committed)
    return true;
  std::uintptr_t to = (want + kCommitStep - 1) & ~(kCommitStep - 1);
  if (to > r.end)
    to = r.end;
  if (mprotect(reinterpret_cast<void *>(r.committed), to - r.committed, PROT_READ | PROT_WRITE) != 0)
    return false;
  // Past its first 64 MiB a heap is big: huge pages there save a fault per
  // 4 KiB touched and most TLB misses of a walk over it, while a small
  // program keeps its small resident size.
  constexpr std::uintptr_t kBigHeap = 64u << 20;
  if (to - r.base > kBigHeap) {
    const std::uintptr_t from = std::max(r.committed, r.base + kBigHeap);
    madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
  }
  r.committed = to;
  return true;
}

void insertFree(Region &r, std::uintptr_t at, std::size_t size) {
  r.freeByAddress[at] = size;
  r.freeBySize.emplace(size, at);
}

void eraseFree(Region &r, std::uintptr_t at, std::size_t size) {
  r.freeByAddress.erase(at);
  auto range = r.freeBySize.equal_range(size);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == at) {
      r.freeBySize.erase(it);
      return;
    }
  }
}

// Gives a run's pages back to the system, which makes them read as zero,
// and joins the run to its free neighbours.
void release(Region &r, std::uintptr_t at, std::size_t size) {
  madvise(reinterpret_cast<void *>(at), size, MADV_DONTNEED);
  auto next = r.freeByAddress.find(at + size);
  if (next != r.freeByAddress.end()) {
    std::size_t nextSize = next->second;
    eraseFree(r, next->first, nextSize);
    size += nextSize;
  }
  auto prev = r.freeByAddress.lower_bound(at);
  if (prev != r.freeByAddress.begin()) {
    --prev;
    if (prev->first + prev->second == at) {
      std::uintptr_t prevAt = prev->first;
      std::size_t prevSize = prev->second;
      eraseFree(r, prevAt, prevSize);
      at = prevAt;
      size += prevSize;
    }
  }
  if (at + size == r.top) { // the run ends at the top: lower the top instead
    r.top = at;
    return;
  }
  insertFree(r, at, size);
}

Run removeKept(Region &r, std::size_t index) {
  Run run = r.kept[index];
  for (std::size_t i = index + 1; i < r.keptCount; ++i)
    r.kept[i - 1] = r.kept[i];
  --r.keptCount;
  r.keptBytes -= run.size;
  return run;
}

// The smallest kept run of at least `size` bytes, cut to that size (the rest
// is released); 0 when none fits. A run more than twice the size is left for
// a larger request.
std::uintptr_t takeKept(Region &r, std::size_t size) {
  std::size_t best = kKeptRuns;
  for (std::size_t i = 0; i < r.keptCount; ++i)
    if (r.kept[i].size >= size && r.kept[i].size / 2 <= size &&
        (best == kKeptRuns || r.kept[i].size < r.kept[best].size))
      best = i;
  if (best == kKeptRuns)
    return 0;
  Run run = removeKept(r, best);
  if (run.size > size)
    release(r, run.at + size, run.size - size);
  return run.at;
}

} // namespace

void *allocPages(std::size_t bytes, bool zero) {
  Region &r = ready();
  std::size_t size = roundPages(bytes ? bytes : 1);
  if (std::uintptr_t at = takeKept(r, size)) {
    r.inUse += size;
    // Dropped rather than cleared: a caller that wants zeros may not touch
    // every page soon (an Area), and should not find them all resident.
    if (zero)
      madvise(reinterpret_cast<void *>(at), size, MADV_DONTNEED);
    return reinterpret_cast<void *>(at);
  }
  // Best fit among returned runs first, so that the region stays compact.
  auto fit = r.freeBySize.lower_bound(size);
  if (fit != r.freeBySize.end()) {
    std::size_t runSize = fit->first;
    std::uintptr_t at = fit->second;
    eraseFree(r, at, runSize);
    if (runSize > size)
      insertFree(r, at + size, runSize - size);
    r.inUse += size;
    return reinterpret_cast<void *>(at);
  }
  if (size > r.end - r.top || !commitTo(r, r.top + size))
    return nullptr;
  std::uintptr_t at = r.top;
  r.top += size;
  r.inUse += size;
  return reinterpret_cast<void *>(at);
}

void freePages(void *pages, std::size_t bytes) {
  if (!pages)
    return;
  Region &r = ready();
  auto at = reinterpret_cast<std::uintptr_t>(pages);
  std::size_t size = roundPages(bytes ? bytes : 1);
  if (at < r.base || at + size > r.top || (at & (kPageSize - 1)))
    fatal("Invalid release of low-region pages");
  r.inUse -= size;
  if (size > kKeptBytes / 4) {
    release(r, at, size);
    return;
  }
  while (r.keptCount == kKeptRuns || r.keptBytes + size > kKeptBytes) {
    Run oldest = removeKept(r, 0);
    release(r, oldest.at, oldest.size);
  }
  r.kept[r.keptCount++] = {at, size};
  r.keptBytes += size;
}

void trimKept(std::size_t bytes) {
  Region &r = region();
  while (r.keptBytes > bytes) {
    Run oldest = removeKept(r, 0);
    release(r, oldest.at, oldest.size);
  }
}

std::size_t keptBytes() { return region().keptBytes; }

void populatePages(void *pages, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  madvise(pages, roundPages(bytes), MADV_POPULATE_WRITE);
#endif
}

bool contains(const void *address) {
  const Region &r = region();
  auto value = reinterpret_cast<std::uintptr_t>(address);
  return value >= r.base && value < r.end;
}

std::uintptr_t regionBase() { return ready().base; }
std::uintptr_t regionEnd() { return ready().end; }
std::uintptr_t committedEnd() { return ready().committed; }
std::size_t pagesInUse() { return region().inUse; }

} // namespace lowmem
