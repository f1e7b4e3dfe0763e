// Scope-exit notifiers (see scopenotify.h).
#include "corelang/scopenotify.h"

#include <vector>

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/gen.h"
#include "corelang/mem/memcs.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"

uintptr_t gQel_ScopeWatch = 0;

namespace {

struct ScopeNotifier {
  char *frame; // null: the entry is free
  QelScopeExitProc proc;
};

// The notifiers, and at the same index in a collected array (a root) their
// objects, which so stay alive while their notifiers wait.
std::vector<ScopeNotifier> gNotifiers;
cQelArray *gObjects = nullptr;

void recomputeWatch() {
  uintptr_t top = 0;
  for (const ScopeNotifier &n : gNotifiers)
    if (n.frame && reinterpret_cast<uintptr_t>(n.frame) > top)
      top = reinterpret_cast<uintptr_t>(n.frame);
  gQel_ScopeWatch = top;
}

bool atTopLevel() {
  return !gQel_Proc || gQel_Proc == gQel_TopLevelProc || gQel_Proc == gQel_DebugLevelProc || !gQel_FP;
}

// Room for n objects in gObjects.
void reserveObjects(std::size_t n) {
  std::size_t have = gObjects ? static_cast<std::size_t>(gObjects->extent(1)) : 0;
  if (n <= have)
    return;
  if (!gObjects)
    Qel_MemRegisterCoreRoot(&gObjects, sizeof gObjects);
  std::size_t size = have ? 2 * have : 16;
  while (size < n)
    size *= 2;
  cQelArray *grown = Qel_Array(kQelTypeObject, static_cast<int32_t>(size));
  for (std::size_t i = 0; i < have; ++i)
    grown->set(gObjects->getPointer(static_cast<int32_t>(i)), static_cast<int32_t>(i));
  gObjects = grown;
}

} // namespace

int16_t Qel_AddScopeNotifier(QelScopeExitProc proc, cQelObject *object) {
  QEL_ASSERT(proc, "scopenotify", __LINE__);
  if (atTopLevel())
    return 0;
  std::size_t at = 0;
  while (at < gNotifiers.size() && gNotifiers[at].frame)
    ++at;
  reserveObjects(at + 1);
  if (at == gNotifiers.size())
    gNotifiers.push_back(ScopeNotifier{});
  gNotifiers[at] = ScopeNotifier{gQel_FP, proc};
  gObjects->set(object, static_cast<int32_t>(at));
  if (reinterpret_cast<uintptr_t>(gQel_FP) > gQel_ScopeWatch)
    gQel_ScopeWatch = reinterpret_cast<uintptr_t>(gQel_FP);
  return 1;
}

void Qel_RemoveScopeNotifier(QelScopeExitProc proc, cQelObject *object) {
  bool removed = false;
  for (std::size_t i = 0; i < gNotifiers.size(); ++i) {
    auto k = static_cast<int32_t>(i);
    if (gNotifiers[i].frame && gNotifiers[i].proc == proc && gObjects->getPointer(k) == object) {
      gNotifiers[i] = ScopeNotifier{};
      gObjects->set(static_cast<cQelObject *>(nullptr), k);
      removed = true;
    }
  }
  if (removed)
    recomputeWatch();
}

void Qel_RunScopeNotifiers() {
  // Taken out of the table before any runs: a notifier may add or remove
  // others, or end up here again. The objects wait in a collected array
  // that the machine stack holds.
  std::vector<QelScopeExitProc> procs;
  std::vector<std::size_t> slots;
  for (std::size_t i = 0; i < gNotifiers.size(); ++i)
    if (gNotifiers[i].frame && gNotifiers[i].frame > gQel_FP)
      slots.push_back(i);
  if (slots.empty()) {
    recomputeWatch();
    return;
  }
  cQelArray *objects = Qel_Array(kQelTypeObject, static_cast<int32_t>(slots.size()));
  for (std::size_t d = 0; d < slots.size(); ++d) {
    auto k = static_cast<int32_t>(slots[d]);
    procs.push_back(gNotifiers[slots[d]].proc);
    objects->set(gObjects->getPointer(k), static_cast<int32_t>(d));
    gNotifiers[slots[d]] = ScopeNotifier{};
    gObjects->set(static_cast<cQelObject *>(nullptr), k);
  }
  recomputeWatch();
  for (std::size_t d = 0; d < procs.size(); ++d) {
    cQelObject *object = objects->getPointer(static_cast<int32_t>(d));
    if (cQelException *e = Qel_Protect([&] { procs[d](object); }))
      qelrt::showError(e->GetText());
  }
}
