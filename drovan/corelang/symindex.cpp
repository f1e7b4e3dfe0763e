// Indexes by name beside long symbol lists: per list, an open-addressed
// table of the first symbol of each name (symbols lie below 4 GiB, so a slot
// is two 32-bit words: the symbol and its name's hash), and the later
// symbols of a name, rare, beside it. The tables live in ordinary memory,
// which the collector does not scan: the lists keep their symbols alive.
#include "corelang/symindex.h"

#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/namehash.h"
#include "drovan/values.h"
#include "lowmem/lowregion.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A list walked this far by a lookup gets an index.
constexpr int32_t kIndexAfter = 32;

bool named(const cQelSym *sym, const char *name) {
  return sym->sym_name && std::strcmp(sym->sym_name, name) == 0;
}

uint32_t low32(const cQelSym *sym) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sym)); }

cQelSym *symAt(uint32_t slot) { return reinterpret_cast<cQelSym *>(static_cast<uintptr_t>(slot)); }

class ListIndex {
public:
  cQelSym *first = nullptr;
  cQelSym *last = nullptr;

  // Whether the list is still the one indexed, as far as its ends tell.
  bool holds(cQelSym **list) const { return *list == first && (!last || !last->sym_next); }

  void build(cQelSym **list) {
    slots_.clear();
    more_.clear();
    count_ = 0;
    first = *list;
    last = nullptr;
    for (cQelSym *s = first; s; s = s->sym_next) {
      add(s);
      last = s;
    }
  }

  // The first symbol of the name, then the later ones in list order.
  template <typename F>
  cQelSym *find(const char *name, F &&match) const {
    if (slots_.empty())
      return nullptr;
    const Slot &slot = slots_[probe(name, Qel_NameHash(name))];
    if (!slot.sym)
      return nullptr;
    cQelSym *sym = symAt(slot.sym);
    if (match(sym))
      return sym;
    auto later = more_.find(slot.sym);
    if (later == more_.end())
      return nullptr;
    for (cQelSym *s : later->second)
      if (match(s))
        return s;
    return nullptr;
  }

  void append(cQelSym *sym) {
    add(sym);
    if (!first)
      first = sym;
    last = sym;
  }

  void remove(cQelSym *prev, cQelSym *sym) {
    if (sym == first)
      first = sym->sym_next;
    if (sym == last)
      last = prev;
    if (!sym->sym_name || slots_.empty())
      return;
    std::size_t at = probe(sym->sym_name, Qel_NameHash(sym->sym_name));
    if (!slots_[at].sym)
      return;
    auto later = more_.find(slots_[at].sym);
    if (slots_[at].sym != low32(sym)) {
      // One of the later symbols of the name.
      if (later == more_.end())
        return;
      std::vector<cQelSym *> &v = later->second;
      for (auto it = v.begin(); it != v.end(); ++it)
        if (*it == sym) {
          v.erase(it);
          break;
        }
      if (v.empty())
        more_.erase(later);
      return;
    }
    if (later == more_.end()) {
      eraseAt(at);
      return;
    }
    // The next symbol of the name takes the slot and the rest.
    std::vector<cQelSym *> rest = std::move(later->second);
    more_.erase(later);
    slots_[at].sym = low32(rest.front());
    rest.erase(rest.begin());
    if (!rest.empty())
      more_.emplace(slots_[at].sym, std::move(rest));
  }

  // Whether the index answers for every name as a walk does.
  bool agreesWith(cQelSym **list) const {
    std::size_t symbols = 0;
    for (cQelSym *s = *list; s; s = s->sym_next) {
      if (!s->sym_name)
        continue;
      ++symbols;
      const char *name = s->sym_name;
      cQelSym *walked = *list;
      while (!named(walked, name))
        walked = walked->sym_next;
      if (find(name, [](const cQelSym *) { return true; }) != walked)
        return false;
    }
    std::size_t indexed = count_;
    for (const auto &entry : more_)
      indexed += entry.second.size();
    return indexed == symbols;
  }

private:
  struct Slot {
    uint32_t sym; // 0: empty
    uint32_t hash;
  };
  std::vector<Slot> slots_; // a power of two long, at most half full
  std::size_t count_ = 0;
  // The later symbols of a name, by the first one's slot value.
  std::unordered_map<uint32_t, std::vector<cQelSym *>> more_;

  // The slot of the name, or the empty one where it would go.
  std::size_t probe(const char *name, uint32_t hash) const {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot &s = slots_[i];
      if (!s.sym || (s.hash == hash && named(symAt(s.sym), name)))
        return i;
    }
  }

  void add(cQelSym *sym) {
    if (!sym->sym_name)
      return;
    QEL_ASSERT(reinterpret_cast<uintptr_t>(sym) <= 0xFFFFFFFFu, "symindex", 1);
    if (2 * (count_ + 1) > slots_.size())
      grow();
    uint32_t hash = Qel_NameHash(sym->sym_name);
    std::size_t at = probe(sym->sym_name, hash);
    if (slots_[at].sym) {
      more_[slots_[at].sym].push_back(sym);
      return;
    }
    slots_[at] = {low32(sym), hash};
    ++count_;
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size(), Slot{0, 0});
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const Slot &s : old) {
      if (!s.sym)
        continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].sym)
        i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  // Empties slot i and moves back the entries after it that its emptying
  // would hide from their home slots (deletion in place, linear probing).
  void eraseAt(std::size_t i) {
    std::size_t mask = slots_.size() - 1;
    slots_[i] = {0, 0};
    --count_;
    for (std::size_t j = (i + 1) & mask; slots_[j].sym; j = (j + 1) & mask) {
      std::size_t home = slots_[j].hash & mask;
      bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (reachable)
        continue;
      slots_[i] = slots_[j];
      slots_[j] = {0, 0};
      i = j;
    }
  }
};

std::unordered_map<cQelSym **, ListIndex> gIndexes;
bool gWatching = false;

// A collection frees the symbols of a list only after its head let go of
// them; an index whose ends did not survive is of a list that is gone or
// was cut by hand.
void dropDead(int (*survives)(const void *block)) {
  for (auto it = gIndexes.begin(); it != gIndexes.end();) {
    const ListIndex &index = it->second;
    bool dead = (index.first && !survives(index.first)) || (index.last && !survives(index.last));
    it = dead ? gIndexes.erase(it) : std::next(it);
  }
}

// Lists held in the global record or in collected objects: a head on the
// machine stack (a copy of a list's head) is not the list, and an index
// of it would miss the changes made through the list's own head.
bool indexable(cQelSym **list) {
  auto *record = reinterpret_cast<char *>(gQel);
  auto *at = reinterpret_cast<char *>(list);
  return lowmem::contains(list) || (record && at >= record && at < record + sizeof *gQel);
}

// The list's index when it has one that still holds; one that does not is
// dropped.
ListIndex *indexOf(cQelSym **list) {
  if (gIndexes.empty())
    return nullptr;
  auto it = gIndexes.find(list);
  if (it == gIndexes.end())
    return nullptr;
  if (it->second.holds(list))
    return &it->second;
  gIndexes.erase(it);
  return nullptr;
}

template <typename F>
cQelSym *findWhere(cQelSym **list, const char *name, F &&match) {
  if (!name)
    return nullptr;
  if (ListIndex *index = indexOf(list))
    return index->find(name, match);
  int32_t walked = 0;
  cQelSym *found = nullptr;
  for (cQelSym *s = *list; s && !found; s = s->sym_next, ++walked)
    if (named(s, name) && match(s))
      found = s;
  if (walked <= kIndexAfter || !indexable(list))
    return found;
  if (!gWatching) {
    Qel_MemAddWeakHook(dropDead);
    gWatching = true;
  }
  gIndexes[list].build(list);
  return found;
}

} // namespace

cQelSym *Qel_SymIndexFind(cQelSym **list, const char *name) {
  return findWhere(list, name, [](const cQelSym *) { return true; });
}

cQelSym *Qel_SymIndexFindIf(cQelSym **list, const char *name, bool (*match)(const cQelSym *, const void *),
                            const void *data) {
  return findWhere(list, name, [&](const cQelSym *s) { return match(s, data); });
}

cQelSym **Qel_SymIndexTail(cQelSym **list) {
  ListIndex *index = indexOf(list);
  if (!index)
    return nullptr;
  return index->last ? &index->last->sym_next : list;
}

void Qel_SymIndexAppended(cQelSym **list, cQelSym *sym) {
  if (gIndexes.empty())
    return;
  auto it = gIndexes.find(list);
  if (it != gIndexes.end())
    it->second.append(sym);
}

void Qel_SymIndexRemoving(cQelSym **list, cQelSym *prev, cQelSym *sym) {
  if (ListIndex *index = indexOf(list))
    index->remove(prev, sym);
}

void Qel_SymIndexClear() { gIndexes.clear(); }

bool Qel_SymIndexHas(cQelSym **list) { return indexOf(list) != nullptr; }

bool Qel_SymIndexChecks(cQelSym **list) {
  ListIndex *index = indexOf(list);
  return index && index->agreesWith(list);
}
