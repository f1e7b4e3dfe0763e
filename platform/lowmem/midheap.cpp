#include "lowmem/midheap.h"

#include "lowmem/lowregion.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

namespace lowmem {
namespace {

struct MidHeap {
  // Free runs by address and by size, then address; a run never crosses
  // the start of a chunk, so that a chunk all free is one run.
  std::map<std::uintptr_t, std::size_t> byAddress;
  std::set<std::pair<std::size_t, std::uintptr_t>> bySize;
  std::set<std::uintptr_t> chunks;
  std::size_t freeBytes = 0;

  void insert(std::uintptr_t at, std::size_t size) {
    byAddress.emplace(at, size);
    bySize.emplace(size, at);
    freeBytes += size;
  }

  void erase(std::uintptr_t at, std::size_t size) {
    byAddress.erase(at);
    bySize.erase({size, at});
    freeBytes -= size;
  }

  bool startsChunk(std::uintptr_t at) const { return chunks.count(at) != 0; }
};

MidHeap &heap() {
  static MidHeap h;
  return h;
}

// The start of the smallest free run that holds `size` bytes, with the
// rest of the run left free; 0 when the region has no room for a chunk.
std::uintptr_t take(MidHeap &h, std::size_t size) {
  auto fit = h.bySize.lower_bound({size, 0});
  if (fit == h.bySize.end()) {
    void *pages = allocPages(kMidChunk, false);
    if (!pages)
      return 0;
    auto at = reinterpret_cast<std::uintptr_t>(pages);
    h.chunks.insert(at);
    h.insert(at, kMidChunk);
    fit = h.bySize.find({kMidChunk, at});
  }
  const auto [runSize, at] = *fit;
  h.erase(at, runSize);
  if (runSize > size)
    h.insert(at + size, runSize - size);
  return at;
}

} // namespace

void *midAlloc(std::size_t size, bool zero) {
  assert(size > 0 && size <= kMidLargest && "not a medium block");
  MidHeap &h = heap();
  const std::size_t need = midBlockSize(size);
  auto at = take(h, need);
  if (!at)
    return nullptr;
  void *block = reinterpret_cast<void *>(at);
  if (zero)
    std::memset(block, 0, need);
  return block;
}

void midFree(void *block, std::size_t size) {
  if (!block)
    return;
  MidHeap &h = heap();
  auto at = reinterpret_cast<std::uintptr_t>(block);
  std::size_t run = midBlockSize(size);
  // The free runs on either side: the last one starting at or below the
  // block, and the first one above it. A block freed twice lies in one of
  // them: at its start, or past it when the block joined the run before it,
  // or under the start of the run after it when a shorter block took its
  // place since.
  auto next = h.byAddress.upper_bound(at);
  auto prev = next == h.byAddress.begin() ? h.byAddress.end() : std::prev(next);
  assert((prev == h.byAddress.end() || prev->first + prev->second <= at) &&
         (next == h.byAddress.end() || next->first >= at + run) && "medium block freed twice");
  if (next != h.byAddress.end() && next->first == at + run && !h.startsChunk(next->first)) {
    const std::size_t nextSize = next->second;
    h.erase(next->first, nextSize);
    run += nextSize;
  }
  if (prev != h.byAddress.end() && prev->first + prev->second == at && !h.startsChunk(at)) {
    const auto [prevAt, prevSize] = *prev;
    h.erase(prevAt, prevSize);
    at = prevAt;
    run += prevSize;
  }
  if (run == kMidChunk && h.startsChunk(at)) {
    h.chunks.erase(at);
    freePages(reinterpret_cast<void *>(at), kMidChunk);
    return;
  }
  h.insert(at, run);
}

std::size_t midChunks() { return heap().chunks.size(); }

std::size_t midFreeBytes() { return heap().freeBytes; }

} // namespace lowmem
