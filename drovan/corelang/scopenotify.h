// Scope-exit notifiers (drovan/errors.h): how the interpreter runs them.
//
// Frames grow upwards on the language stack, so a frame has ended once the
// current frame pointer lies below it. Every general return and every
// restore of the interpreter's registers checks that; plain returns take
// the general way while any notifier waits.
#ifndef DROVAN_CORELANG_SCOPENOTIFY_H
#define DROVAN_CORELANG_SCOPENOTIFY_H

#include <cstdint>

#include "corelang/expglob.h"
#include "drovan/errors.h"

// The highest frame that has a notifier; 0 when none waits.
extern uintptr_t gQel_ScopeWatch;

// Runs, and drops, every notifier whose frame lies above the current one.
void Qel_RunScopeNotifiers();

inline void Qel_CheckScopeNotifiers() {
  if (gQel_ScopeWatch > reinterpret_cast<uintptr_t>(gQel_FP))
    Qel_RunScopeNotifiers();
}

#endif
