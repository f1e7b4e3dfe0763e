// The first statement of a compiled method of the XML classes that a
// language subclass may override: it forwards the call to the override and
// answers its result. `nargs` counts the object, as the call-up family
// does; `dispatch` is the method's flag parameter.
#ifndef TALLYHALL_XMLCALLUP_H
#define TALLYHALL_XMLCALLUP_H

#include "drovan/callup.h"

#define TALLY_CALLUP_(call, name, nargs, ...)                                                                \
  static mVCLookup tallyCache_;                                                                              \
  if (cQelUserProcSym *tallyOver_ = Qel_LanguageMethodOf(dispatch, this, name, &tallyCache_))                \
  return call(this, tallyOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_LONG(name, nargs, ...)                                                                  \
  TALLY_CALLUP_(Qel_LongCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_STRING(name, nargs, ...)                                                                \
  TALLY_CALLUP_(Qel_StringCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_VOID(name, nargs, ...)                                                                  \
  static mVCLookup tallyCache_;                                                                              \
  if (cQelUserProcSym *tallyOver_ = Qel_LanguageMethodOf(dispatch, this, name, &tallyCache_)) {              \
    Qel_VoidCallUp(this, tallyOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__);                             \
    return;                                                                                                  \
  }

// The calls the classes make through their own virtual slots, with the flag
// set so that overrides take part.
inline constexpr std::int32_t kTallyVirtual = 1;

#endif
