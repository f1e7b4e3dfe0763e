// Shared names: an open-addressed table of 32-bit addresses (every collected
// block lies below 4 GiB), in ordinary memory so that the collector does not
// scan it. Deleted entries are never left behind: a collection that frees a
// name rebuilds the table from what survives.
#include "corelang/symname.h"

#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> gSlots; // 0: empty; a power of two in size
int32_t gCount = 0;

uint32_t hashOf(const char *name) {
  uint32_t h = 2166136261u;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
    h = (h ^ *p) * 16777619u;
  return h;
}

char *nameAt(uint32_t slot) { return reinterpret_cast<char *>(static_cast<uintptr_t>(slot)); }

// The slot holding the name, or the empty slot where it belongs.
size_t probe(const char *name, uint32_t hash) {
  size_t mask = gSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask)
    if (!gSlots[i] || std::strcmp(nameAt(gSlots[i]), name) == 0)
      return i;
}

void place(uint32_t slot) { gSlots[probe(nameAt(slot), hashOf(nameAt(slot)))] = slot; }

void rebuild(size_t size, const std::vector<uint32_t> &names) {
  gSlots.assign(size, 0);
  for (uint32_t slot : names)
    place(slot);
  gCount = static_cast<int32_t>(names.size());
}

void dropDead(int (*survives)(const void *block)) {
  std::vector<uint32_t> kept;
  kept.reserve(static_cast<size_t>(gCount));
  for (uint32_t slot : gSlots)
    if (slot && survives(nameAt(slot)))
      kept.push_back(slot);
  if (static_cast<int32_t>(kept.size()) != gCount)
    rebuild(gSlots.size(), kept);
}

void growIfFull() {
  if (gSlots.empty()) {
    Qel_MemAddWeakHook(dropDead);
    gSlots.assign(1024, 0);
    return;
  }
  if (static_cast<size_t>(gCount + 1) * 10 <= gSlots.size() * 7)
    return;
  std::vector<uint32_t> names;
  names.reserve(static_cast<size_t>(gCount));
  for (uint32_t slot : gSlots)
    if (slot)
      names.push_back(slot);
  rebuild(gSlots.size() * 2, names);
}

} // namespace

char *Qel_SharedName(const char *name) {
  QEL_ASSERT(name, "symname", 1);
  if (!*name)
    return Qel_CopyString(name); // the shared empty string already
  growIfFull();
  size_t at = probe(name, hashOf(name));
  if (gSlots[at])
    return nameAt(gSlots[at]);
  // The copy may collect, which may rebuild the table: probe again after it.
  char *copy = Qel_CopyString(name);
  auto address = reinterpret_cast<uintptr_t>(copy);
  QEL_ASSERT(address <= 0xFFFFFFFFu, "symname", 2);
  growIfFull();
  at = probe(copy, hashOf(copy));
  gSlots[at] = static_cast<uint32_t>(address);
  ++gCount;
  return copy;
}

int32_t Qel_SharedNameCount() { return gCount; }
