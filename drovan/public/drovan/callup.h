// Call-ups: a compiled method whose dispatch flag is set and whose object
// belongs to a language subclass that overrides it forwards the call to the
// language (Qel_LanguageMethodOf with a per-call-site mVCLookup, then
// Qel_VoidCallUp, Qel_LongCallUp, Qel_DoubleCallUp, Qel_StringCallUp,
// Qel_AnyCallUp or Qel_ObjectCallUp), and the calls by name into the
// language.
#ifndef DROVAN_PUBLIC_CALLUP_H
#define DROVAN_PUBLIC_CALLUP_H

#include <cstdint>
#include <functional>

#include "drovan/values.h"

class cQelUserProcSym;

// The simpler lookup, for methods whose override the caller then calls up
// itself: the language method `name` of the object's class when the flag
// is set and the object is of a language class; null otherwise. An
// inherited call from the override arrives with flag 0 and so runs the
// native body. `cache` keeps the method found.
cQelUserProcSym *Qel_LanguageMethodOf(std::int32_t flag, cQelObject *self, const char *name,
                                      mVCLookup *cache);

// Call-ups of compiled methods (nargs counts the object of a method).
void Qel_VoidCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
int32_t Qel_LongCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
double Qel_DoubleCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
char *Qel_StringCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
Any Qel_AnyCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
cQelObject *Qel_ObjectCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
int32_t Qel_MLookup(cQelObject *object, char *, char *name, int16_t, mVCLookup *cache);

// Arguments of a call to a language procedure, numbered from 1 (the object
// of a method is the first).
void Qel_LongArg(cQelProcSym *proc, int16_t i, int32_t value);
void Qel_PointerArg(cQelProcSym *proc, int16_t i, int16_t type, void *value);

// Calls proc with nargs arguments (the object counts as the first) that
// addArgs adds with the Qel_*Arg calls, and pops its result. The
// interpreter context is saved before and restored after a call that did
// not end normally; an error raised in the override is raised again here,
// so it reaches whatever called the native method. A call refused because
// the debugger, an error dialog or an abort is active runs nothing and
// returns 0; otherwise 1.
int Qel_CallLanguageOverride(cQelProcSym *proc, std::int16_t nargs,
                             const std::function<void(cQelProcSym *)> &addArgs);

// The variable tail of a call, as a one-dimensional array of Any.
cQelArray *Qel_VarArgs(int16_t count, ...);

// A new object of the class a type value names, made as the language's
// "new" does with the arguments; and a method called by its name.
cQelObject *Qel_CreateRuntimeObject(Any type, cQelArray *args);
Any Qel_CallMethodByName(cQelObject *object, char *name, cQelArray *args);

#endif
