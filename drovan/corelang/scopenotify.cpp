// Scope-exit notifiers (see scopenotify.h).
#include "corelang/scopenotify.h"

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/gen.h"
#include "corelang/mem/memcs.h"
#include "corelang/procsym.h"
#include "rtdrovan/rtdrovan.h"

uintptr_t gQel_ScopeWatch = 0;

namespace {

struct ScopeNotifier {
  char *frame; // null: the entry is free
  QelScopeExitProc proc;
  cQelObject *object;
};

// A fixed block, so that it can be one root of the collector: the objects
// stay alive while their notifiers wait.
constexpr int kScopeNotifierCount = 256;
ScopeNotifier gNotifiers[kScopeNotifierCount];
bool gRooted = false;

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

} // namespace

int16_t Qel_AddScopeNotifier(QelScopeExitProc proc, cQelObject *object) {
  QEL_ASSERT(proc, "scopenotify", __LINE__);
  if (atTopLevel())
    return 0;
  if (!gRooted) {
    Qel_MemRegisterCoreRoot(gNotifiers, sizeof gNotifiers);
    gRooted = true;
  }
  for (ScopeNotifier &n : gNotifiers) {
    if (n.frame)
      continue;
    n = ScopeNotifier{gQel_FP, proc, object};
    if (reinterpret_cast<uintptr_t>(gQel_FP) > gQel_ScopeWatch)
      gQel_ScopeWatch = reinterpret_cast<uintptr_t>(gQel_FP);
    return 1;
  }
  Qel_RuntimeError("Too many objects tied to procedure scopes (%d)", kScopeNotifierCount);
}

void Qel_RemoveScopeNotifier(QelScopeExitProc proc, cQelObject *object) {
  bool removed = false;
  for (ScopeNotifier &n : gNotifiers) {
    if (n.frame && n.proc == proc && n.object == object) {
      n = ScopeNotifier{};
      removed = true;
    }
  }
  if (removed)
    recomputeWatch();
}

void Qel_RunScopeNotifiers() {
  // Taken out of the table before any runs: a notifier may add or remove
  // others, or end up here again.
  ScopeNotifier due[kScopeNotifierCount];
  int count = 0;
  for (ScopeNotifier &n : gNotifiers) {
    if (n.frame && n.frame > gQel_FP) {
      due[count++] = n;
      n = ScopeNotifier{};
    }
  }
  recomputeWatch();
  for (int i = count - 1; i >= 0; --i) {
    const ScopeNotifier &n = due[i];
    if (cQelException *e = Qel_Protect([&] { n.proc(n.object); }))
      rtdrovan::showError(e->GetText());
  }
}
