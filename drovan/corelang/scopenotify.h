// Scope-exit notifiers: a native operation called from a language procedure
// may tie a resource to that procedure's frame (a library it loaded, an
// expression it compiled); the notifier lets the resource go when the frame
// ends, by a return or by an error that unwinds it.
//
// Frames grow upwards on the language stack, so a frame has ended once the
// current frame pointer lies below it. Every general return and every
// restore of the interpreter's registers checks that; plain returns take
// the general way while any notifier waits.
#ifndef DROVAN_CORELANG_SCOPENOTIFY_H
#define DROVAN_CORELANG_SCOPENOTIFY_H

#include <cstdint>

#include "corelang/expglob.h"

class cQelObject;

using QelScopeExitProc = void (*)(cQelObject *object);

// The highest frame that has a notifier; 0 when none waits.
extern uintptr_t gQel_ScopeWatch;

// Ties proc(object) to the frame of the language procedure running now.
// Returns 0 and registers nothing at top level (no procedure, or the top
// level's and the debugger's own pseudo-procedures). The object is kept
// alive until the notifier has run or been removed. There is no limit to
// how many wait.
int16_t Qel_AddScopeNotifier(QelScopeExitProc proc, cQelObject *object);
// Drops the notifiers of proc for object, whichever frame holds them.
void Qel_RemoveScopeNotifier(QelScopeExitProc proc, cQelObject *object);
// Runs, and drops, every notifier whose frame lies above the current one.
void Qel_RunScopeNotifiers();

inline void Qel_CheckScopeNotifiers() {
  if (gQel_ScopeWatch > reinterpret_cast<uintptr_t>(gQel_FP))
    Qel_RunScopeNotifiers();
}

#endif
