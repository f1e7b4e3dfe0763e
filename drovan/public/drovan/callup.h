// Call-ups: a compiled method whose dispatch flag is set and whose object
// belongs to a language subclass that overrides it forwards the call to the
// language (Qel_LanguageMethodOf with a per-call-site mVCLookup, then
// Qel_VoidCallUp, Qel_LongCallUp, Qel_DoubleCallUp, Qel_StringCallUp,
// Qel_AnyCallUp or Qel_ObjectCallUp).
#ifndef DROVAN_PUBLIC_CALLUP_H
#define DROVAN_PUBLIC_CALLUP_H

#include "corelang/languser.h"
#include "corelang/override.h"

#endif
