// Shared names: an open-addressed table of 32-bit addresses (every collected
// block lies below 4 GiB), in ordinary memory so that the collector does not
// scan it. A collection that frees a name takes it out at once (no
// tombstones).
#include "corelang/symname.h"

#include "corelang/coreimage.h"
#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/namehash.h"
#include "corelang/qelstring.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kFirstSlots = 4096;
std::vector<uint32_t> gSlots; // 0: empty; a power of two in size
int32_t gCount = 0;

uint32_t hashOf(const char *name) { return Qel_NameHash(name); }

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

// Empties slot i and moves back the entries after it that would no longer be
// found from their home slots (deletion in place, for linear probing).
void eraseAt(size_t i) {
  size_t mask = gSlots.size() - 1;
  gSlots[i] = 0;
  for (size_t j = (i + 1) & mask; gSlots[j]; j = (j + 1) & mask) {
    size_t home = hashOf(nameAt(gSlots[j])) & mask;
    bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (reachable)
      continue;
    gSlots[i] = gSlots[j];
    gSlots[j] = 0;
    i = j;
  }
}

// A name in the core's image is no collected block, and never dies. Collected
// blocks start on 16 bytes, which most of the image's names do not: those
// are passed without asking where they lie.
bool dies(uint32_t slot, int (*survives)(const void *block)) {
  return slot && !(slot & 15) && !Qel_InCoreImage(nameAt(slot)) && !survives(nameAt(slot));
}

// In place, so that a collection allocates nothing here. An entry moved back
// into the slot just emptied is tested in its turn.
void dropDead(int (*survives)(const void *block)) {
  const uint32_t *slots = gSlots.data(); // the table keeps its size here
  for (size_t i = 0, size = gSlots.size(); i < size;) {
    if (dies(slots[i], survives)) {
      eraseAt(i);
      --gCount;
    } else {
      ++i;
    }
  }
}

void growIfFull() {
  if (gSlots.empty()) {
    Qel_MemAddWeakHook(dropDead);
    // Room for the names registered at start (about 2,300; members wait
    // until first read) at once: each doubling on the way would leave its
    // old table behind in the heap.
    gSlots.assign(kFirstSlots, 0);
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
  return Qel_SharedNameHashed(name, hashOf(name));
}

char *Qel_SharedNameHashed(const char *name, uint32_t hash) {
  QEL_ASSERT(name, "symname", 1);
  if (!*name)
    return Qel_CopyString(name); // the shared empty string already
  growIfFull();
  size_t at = probe(name, hash);
  if (gSlots[at])
    return nameAt(gSlots[at]);
  // The registration tables' names stay where they are: they outlive every
  // symbol, and a copy of each would be most of the names' memory.
  if (Qel_InCoreImage(name) && reinterpret_cast<uintptr_t>(name) <= 0xFFFFFFFFu) {
    gSlots[at] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
    ++gCount;
    return const_cast<char *>(name);
  }
  // The copy may collect, which may take names out and move others into
  // the slot found: then it is looked for again.
  int32_t before = gCount;
  char *copy = Qel_CopyString(name);
  auto address = reinterpret_cast<uintptr_t>(copy);
  QEL_ASSERT(address <= 0xFFFFFFFFu, "symname", 2);
  if (gCount != before || gSlots[at])
    at = probe(copy, hash);
  gSlots[at] = static_cast<uint32_t>(address);
  ++gCount;
  return copy;
}

int32_t Qel_SharedNameCount() { return gCount; }
