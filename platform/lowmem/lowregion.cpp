#include "lowmem/lowregion.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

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
// Freed runs keep their pages, so that a program that makes and drops large
// blocks in turn (a string grown by appending) does not fault them in again
// each time: they serve the next requests as they are. Neighbouring kept
// runs are joined, so that a request a little larger than any block freed
// before (the next, longer string) still finds its pages among them. A
// bounded amount: past it the highest pages go back at once.
constexpr std::size_t kKeptBytes = 32u << 20;

// Free runs of one kind in address order and by size, neighbours joined.
class RunSet {
public:
  std::size_t bytes() const { return total; }

  // Adds a run and joins it to the runs it touches; returns the joined run.
  std::pair<std::uintptr_t, std::size_t> add(std::uintptr_t at, std::size_t size) {
    auto next = byAddress.find(at + size);
    if (next != byAddress.end()) {
      std::size_t nextSize = next->second;
      erase(next->first, nextSize);
      size += nextSize;
    }
    auto prev = byAddress.lower_bound(at);
    if (prev != byAddress.begin()) {
      --prev;
      if (prev->first + prev->second == at) {
        std::uintptr_t prevAt = prev->first;
        std::size_t prevSize = prev->second;
        erase(prevAt, prevSize);
        at = prevAt;
        size += prevSize;
      }
    }
    insert(at, size);
    return {at, size};
  }

  // The start of the smallest run of at least `size` bytes, cut to that
  // size (the rest stays in the set); 0 when none is large enough.
  std::uintptr_t take(std::size_t size) {
    auto fit = bySize.lower_bound({size, 0});
    if (fit == bySize.end())
      return 0;
    const auto [runSize, at] = *fit;
    erase(at, runSize);
    if (runSize > size)
      insert(at + size, runSize - size);
    return at;
  }

  // The run at the highest address.
  std::pair<std::uintptr_t, std::size_t> highest() const { return *byAddress.rbegin(); }

  void erase(std::uintptr_t at, std::size_t size) {
    byAddress.erase(at);
    bySize.erase({size, at});
    total -= size;
  }

  // Adds a run that touches none in the set.
  void insert(std::uintptr_t at, std::size_t size) {
    byAddress[at] = size;
    bySize.emplace(size, at);
    total += size;
  }

private:
  std::map<std::uintptr_t, std::size_t> byAddress;
  // Many runs share a size (Areas, Solos' rounded runs): ordered by size,
  // then address, so that one is found and removed without a search.
  std::set<std::pair<std::size_t, std::uintptr_t>> bySize;
  std::size_t total = 0;
};

struct Region {
  std::uintptr_t base = 0;
  std::uintptr_t end = 0;       // end of the reservation
  std::uintptr_t committed = 0; // pages below this are readable and writable
  std::uintptr_t top = 0;       // pages below this have been handed out
  std::size_t inUse = 0;
  RunSet released; // pages given back to the system: they read zero
  RunSet kept;     // pages still resident, as their last user left them
  std::size_t releases = 0;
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

// Gives a run's pages back to the system, which makes them read as zero,
// and joins the run to its released neighbours.
void release(Region &r, std::uintptr_t at, std::size_t size) {
  madvise(reinterpret_cast<void *>(at), size, MADV_DONTNEED);
  ++r.releases;
  auto [joinedAt, joinedSize] = r.released.add(at, size);
  if (joinedAt + joinedSize == r.top) { // the run ends at the top: lower the top instead
    r.released.erase(joinedAt, joinedSize);
    r.top = joinedAt;
  }
}

// Releases kept pages, the highest first, until at most `bytes` are kept;
// of the last run only what is over goes back, in one call.
void trimTo(Region &r, std::size_t bytes) {
  while (r.kept.bytes() > bytes) {
    auto [at, size] = r.kept.highest();
    std::size_t cut = std::min(size, roundPages(r.kept.bytes() - bytes));
    r.kept.erase(at, size);
    if (cut < size)
      r.kept.insert(at, size - cut);
    release(r, at + size - cut, cut);
  }
}

} // namespace

void *allocPages(std::size_t bytes, bool zero) {
  Region &r = ready();
  std::size_t size = roundPages(bytes ? bytes : 1);
  if (std::uintptr_t at = r.kept.take(size)) {
    r.inUse += size;
    // Dropped rather than cleared: a caller that wants zeros may not touch
    // every page soon (an Area), and should not find them all resident.
    if (zero)
      madvise(reinterpret_cast<void *>(at), size, MADV_DONTNEED);
    return reinterpret_cast<void *>(at);
  }
  // Best fit among released runs next, so that the region stays compact.
  if (std::uintptr_t at = r.released.take(size)) {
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
  r.kept.add(at, size);
  trimTo(r, kKeptBytes);
}

void trimKept(std::size_t bytes) { trimTo(region(), bytes); }

std::size_t keptBytes() { return region().kept.bytes(); }

std::size_t releaseCount() { return region().releases; }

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
