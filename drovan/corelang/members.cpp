// Waiting members of native classes: per class identifier, the runs of
// entries each table left for it, made in the order they were registered.
#include "corelang/members.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "corelang/expglob.h"
#include "corelang/libload.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"

unsigned char gQel_MembersPending[kQelTypeTableSize];
int32_t gQel_ClassesPending = 0;

namespace {

// A waiting entry as kept: its pointers as 32-bit distances from the run's
// base (a table's names, texts and entries lie in one library), 20 bytes
// instead of 32.
struct Packed {
  int32_t name;
  int32_t entry;
  int32_t text;
  uint16_t type;
  int16_t low;
  int16_t group;
  int16_t kind;
};

constexpr int32_t kNull = INT32_MIN;

struct Run {
  std::unique_ptr<Packed[]> entries;
  std::size_t count;
  intptr_t base;
  int16_t codeSpace;
};

// What waits for a class, kept with the class symbol it was registered on:
// another symbol given the same identifier later (tables emptied and made
// again) has none of it.
struct Waiting {
  cQelStructSym *owner;
  std::vector<Run> runs;
};

Waiting *gRuns[kQelTypeTableSize];

int idOf(const cQelStructSym *cls) { return cls->dsym_type & 0x3FFF; }

bool fits(const void *p, intptr_t base) {
  if (!p)
    return true;
  intptr_t d = reinterpret_cast<intptr_t>(p) - base;
  return d > kNull && d <= INT32_MAX;
}

int32_t pack(const void *p, intptr_t base) {
  return p ? static_cast<int32_t>(reinterpret_cast<intptr_t>(p) - base) : kNull;
}

template <typename T>
T *unpack(int32_t d, intptr_t base) {
  return d == kNull ? nullptr : reinterpret_cast<T *>(base + d);
}

void forget(int id) {
  delete gRuns[id];
  gRuns[id] = nullptr;
  if (gQel_MembersPending[id])
    --gQel_ClassesPending;
  gQel_MembersPending[id] = 0;
}

// Sets the code space and signature state of registration for a run and
// puts them back after it, also when making a member raised.
class RunScope {
public:
  explicit RunScope(int16_t codeSpace) : codeSpace_(gQel_CodeSpace), creating_(gQel_CreatingSignature) {
    gQel_CodeSpace = codeSpace;
    gQel_CreatingSignature = 0;
  }
  ~RunScope() {
    gQel_CodeSpace = codeSpace_;
    gQel_CreatingSignature = creating_;
  }
  RunScope(const RunScope &) = delete;
  RunScope &operator=(const RunScope &) = delete;

private:
  int16_t codeSpace_;
  int16_t creating_;
};

void make(cQelStructSym *cls, const Run &run) {
  std::vector<QelPendingMember> entries(run.count);
  for (std::size_t i = 0; i < run.count; ++i) {
    const Packed &p = run.entries[i];
    entries[i] = QelPendingMember{unpack<const char>(p.name, run.base),
                                  unpack<const void>(p.entry, run.base),
                                  unpack<const char>(p.text, run.base),
                                  p.type,
                                  p.low,
                                  p.group,
                                  p.kind};
  }
  RunScope scope(run.codeSpace);
  Qel_TypeRegMembers(cls, entries.data(), entries.size());
}

} // namespace

void Qel_DeferMembers(cQelStructSym *cls, const QelPendingMember *entries, std::size_t count,
                      int16_t codeSpace) {
  if (!count)
    return;
  auto base = reinterpret_cast<intptr_t>(entries[0].name);
  // Packed in the one pass that checks the distances: every member of every
  // class passes here at start.
  auto packed = std::make_unique_for_overwrite<Packed[]>(count);
  bool packs = true;
  for (std::size_t i = 0; i < count && packs; ++i) {
    const QelPendingMember &e = entries[i];
    packs = fits(e.name, base) && fits(e.entry, base) && fits(e.text, base);
    packed[i] =
        Packed{pack(e.name, base), pack(e.entry, base), pack(e.text, base), e.type, e.low, e.group, e.kind};
  }
  int id = idOf(cls);
  // Entries spread too far apart (never seen) are made now, after what
  // waits already.
  if (!packs) {
    Qel_MakeOwnMembers(cls);
    RunScope scope(codeSpace);
    Qel_TypeRegMembers(cls, entries, count);
    return;
  }
  Run run{std::move(packed), count, base, codeSpace};
  if (gRuns[id] && gRuns[id]->owner != cls)
    forget(id);
  if (!gRuns[id])
    gRuns[id] = new Waiting{cls, {}};
  gRuns[id]->runs.push_back(std::move(run));
  if (!gQel_MembersPending[id])
    ++gQel_ClassesPending;
  gQel_MembersPending[id] = 1;
}

void Qel_MakeOwnMembers(cQelStructSym *cls) {
  int id = idOf(cls);
  if (!gQel_MembersPending[id] || gRuns[id]->owner != cls)
    return;
  // Taken first: a member's making may read this class's lists again.
  std::unique_ptr<Waiting> waiting(gRuns[id]);
  gRuns[id] = nullptr;
  forget(id);
  for (const Run &run : waiting->runs)
    make(cls, run);
}

void Qel_MakeAllMembers() {
  if (!gQel_ClassesPending)
    return;
  for (int id = 0; id < kQelTypeTableSize && gQel_ClassesPending; ++id)
    if (gQel_MembersPending[id] && gQel_ObjectSymbols[id] == gRuns[id]->owner)
      Qel_MakeOwnMembers(gRuns[id]->owner);
}

bool Qel_IsConstructorEntry(int16_t kind) {
  return kind == kQelRegConstructor || kind == kQelRegConstructor + kQelRegVarargsOffset;
}

bool Qel_ConstructorWaits(cQelStructSym *cls) {
  Waiting *w = gRuns[idOf(cls)];
  if (!w || w->owner != cls)
    return false;
  for (const Run &run : w->runs)
    for (std::size_t i = 0; i < run.count; ++i)
      if (Qel_IsConstructorEntry(run.entries[i].kind))
        return true;
  return false;
}

void Qel_DropPendingMembers(cQelStructSym *cls) {
  int id = idOf(cls);
  if (gRuns[id] && gRuns[id]->owner == cls)
    forget(id);
}

void Qel_DropPendingMembersOf(int16_t codeSpace) {
  for (int id = 0; id < kQelTypeTableSize; ++id) {
    if (!gRuns[id])
      continue;
    std::erase_if(gRuns[id]->runs, [&](const Run &r) { return r.codeSpace == codeSpace; });
    if (gRuns[id]->runs.empty())
      forget(id);
  }
}
