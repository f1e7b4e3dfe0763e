// Overridable native methods: a native method registered with flag 0x20
// receives the dispatch flag first; when native code calls it (flag 1) on
// an object of a language class, it hands the call to the nearest language
// override of the method instead of running its own body. These two
// services are that hand-over, for every library that registers such a
// method:
//
//   static int32_t key = -1;
//   if (cQelProcSym *p = Qel_FindLanguageOverride(this, flag, kMyClassID, "name", &key)) {
//     Qel_CallLanguageOverride(p, 3, [&](cQelProcSym *q) {
//       Qel_PointerArg(q, 1, typeID(), this);
//       Qel_LongArg(q, 2, a);
//       Qel_AnyArg(q, 3, b);
//     });
//     return;
//   }
//   ...native body...
//
// A statically bound call (the inherited call an override makes) arrives
// with flag 0 and so never loops back into the override.
#ifndef DROVAN_CORELANG_OVERRIDE_H
#define DROVAN_CORELANG_OVERRIDE_H

#include <cstdint>
#include <functional>

class cQelObject;
class cQelProcSym;
class cQelUserProcSym;
struct mVCLookup;

// The simpler lookup, for methods whose override the caller then calls up
// itself: the language method `name` of the object's class when the flag
// is set and the object is of a language class; null otherwise. An
// inherited call from the override arrives with flag 0 and so runs the
// native body. `cache` keeps the method found.
cQelUserProcSym *Qel_LanguageMethodOf(std::int32_t flag, cQelObject *self, const char *name,
                                      mVCLookup *cache);

// The override to call, or null: none when the flag is 0 or the object is
// of a native class (30 up to the next free native identifier). With flag 1
// on an object whose language constructor still runs, the search starts at
// the class whose constructor runs; otherwise at the object's class. It
// walks up through the language-defined classes only. *key caches the
// method-name number of `name`, looked up in the class nativeClassID the
// first time (-1: not yet).
cQelProcSym *Qel_FindLanguageOverride(cQelObject *object, std::int32_t flag, std::int16_t nativeClassID,
                                      const char *name, std::int32_t *key);

// Calls proc with nargs arguments (the object counts as the first) that
// addArgs adds with the Qel_*Arg calls, and pops its result. The
// interpreter context is saved before and restored after a call that did
// not end normally; an error raised in the override is raised again here,
// so it reaches whatever called the native method. A call refused because
// the debugger, an error dialog or an abort is active runs nothing and
// returns 0; otherwise 1.
int Qel_CallLanguageOverride(cQelProcSym *proc, std::int16_t nargs,
                             const std::function<void(cQelProcSym *)> &addArgs);

#endif
