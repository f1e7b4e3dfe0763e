// The names of the globals and procedures, as a set of 32-bit hashes in an
// open-addressed table. Deletions are not followed: a stale name only sends
// the asker to the lists, which answer for it.
#include "corelang/namefilter.h"

#include "corelang/namehash.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// 0 marks an empty slot.
std::vector<uint32_t> gSlots;
int32_t gCount = 0;

constexpr std::size_t kFirstSize = 512;

// Never 0.
uint32_t hashOf(const char *name) {
  uint32_t h = Qel_NameHash(name);
  return h ? h : 1;
}

// The slot holding h, or the empty one where it would go.
uint32_t &slotOf(std::vector<uint32_t> &slots, uint32_t h) {
  assert(!slots.empty() && (slots.size() & (slots.size() - 1)) == 0 && "size a power of two");
  std::size_t mask = slots.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask)
    if (slots[i] == h || slots[i] == 0)
      return slots[i];
}

void grow() {
  std::vector<uint32_t> bigger(gSlots.empty() ? kFirstSize : gSlots.size() * 2, 0);
  for (uint32_t h : gSlots)
    if (h)
      slotOf(bigger, h) = h;
  gSlots.swap(bigger);
}

} // namespace

void Qel_NameFilterAdd(const char *name) {
  if (!name)
    return;
  // At most three quarters full, so that a probe ends soon.
  if (4 * (static_cast<std::size_t>(gCount) + 1) > 3 * gSlots.size())
    grow();
  uint32_t h = hashOf(name);
  uint32_t &slot = slotOf(gSlots, h);
  if (slot == h)
    return;
  slot = h;
  ++gCount;
}

bool Qel_NameFilterMayHave(const char *name) {
  if (!name || gSlots.empty())
    return false;
  uint32_t h = hashOf(name);
  return slotOf(gSlots, h) == h;
}

void Qel_NameFilterClear() {
  std::vector<uint32_t>().swap(gSlots);
  gCount = 0;
}
