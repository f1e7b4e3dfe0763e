// Overridable native methods: a native method registered with flag 0x20
// receives the dispatch flag first; when native code calls it (flag 1) on
// an object of a language class, it hands the call to the nearest language
// override of the method instead of running its own body. These two
// services (Qel_CallLanguageOverride is in drovan/callup.h) are that
// hand-over:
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

#include "drovan/callup.h"

class cQelObject;
class cQelProcSym;
class cQelUserProcSym;
struct mVCLookup;

// The override to call, or null: none when the flag is 0 or the object is
// of a native class (30 up to the next free native identifier). With flag 1
// on an object whose language constructor still runs, the search starts at
// the class whose constructor runs; otherwise at the object's class. It
// walks up through the language-defined classes only. *key caches the
// method-name number of `name`, looked up in the class nativeClassID the
// first time (-1: not yet).
cQelProcSym *Qel_FindLanguageOverride(cQelObject *object, std::int32_t flag, std::int16_t nativeClassID,
                                      const char *name, std::int32_t *key);

#endif
