// What the language classes of the windows share: the entry forms through
// which a language method reaches its native operation, the registration
// of methods with their parameters and descriptions, and the hand-over of
// a window event to a language override of handleMessage.
#ifndef DROVAN_UI_UUTILS_H
#define DROVAN_UI_UUTILS_H

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "winenv/wunits.h"

#include <cstdint>
#include <initializer_list>

class cQelCppProcSym;
class cQelObject;
class cQelStructSym;
class cQelWindow;

// Documentation groups of the window classes and of their graphics members.
constexpr std::int16_t kQelWindowDocGroup = 11;
constexpr std::int16_t kQelGraphicsDocGroup10 = 10;

// Qel_CheckWindowAlive is the toolkit's (winenv/wunits.h).

// ---- Entry forms ----
// An entry receives the receiver first, then the language's arguments.
//   guarded:    refuses a destroyed window, sets the dispatch word to 1 and
//               calls the operation through the virtual table;
//   unguarded:  the same without the destroyed test.
// (The overridable form of handleMessage and the functions are written out
// where they are registered.)
template <auto M, typename = decltype(M)>
struct QelWindowEntry;

template <auto M, typename C, typename R, typename... A>
struct QelWindowEntry<M, R (C::*)(A...)> {
  static R guarded(C *self, A... args) {
    Qel_CheckWindowAlive(self);
    gQel->VirtualDispatch = 1;
    return (self->*M)(args...);
  }
  static R unguarded(C *self, A... args) {
    gQel->VirtualDispatch = 1;
    return (self->*M)(args...);
  }
};

template <auto M>
void *Qel_Guarded() {
  return reinterpret_cast<void *>(&QelWindowEntry<M>::guarded);
}
template <auto M>
void *Qel_Unguarded() {
  return reinterpret_cast<void *>(&QelWindowEntry<M>::unguarded);
}

// ---- Registration ----
// A parameter: type code, name and, when hasDefault, its default value.
struct QelWindowParm {
  std::uint16_t type;
  const char *name;
  bool hasDefault = false;
  Any value = Any();
};

// Type codes of the windowing enumerations and of the core's boolean and
// status enumerations, by name (looked up in the symbol table).
std::uint16_t Qel_WindowEnumType(const char *name);
std::uint16_t Qel_BooleanType();
// An enumerator value carried with its enumeration's type.
Any Qel_EnumValue(const char *enumeration, std::int32_t value);
// A default string: a collected copy of the literal, the shared empty
// string for "".
Any Qel_StringDefault(const char *text);

// Registers a method in the order the language lists it: entry and result,
// then its description, then its parameters, then the external name.
// virtualEntry makes it overridable (flag 0x20).
cQelCppProcSym *Qel_WindowMethod(cQelStructSym *cls, const char *name, std::uint16_t type, void *entry,
                                 const char *description, std::initializer_list<QelWindowParm> parms = {},
                                 const char *externalName = nullptr, std::int16_t group = kQelWindowDocGroup,
                                 bool virtualEntry = false);
// Adds parameters to a method, in order, with their defaults.
void Qel_AddWindowParms(cQelCppProcSym *proc, std::initializer_list<QelWindowParm> parms);
// The init method (allocator) with its description and parameters.
cQelCppProcSym *Qel_WindowInit(cQelStructSym *cls, void *entry, const char *description,
                               std::initializer_list<QelWindowParm> parms);
// A plain function, attached to cls as a static method when cls is given.
cQelCppProcSym *Qel_WindowFunction(const char *name, std::uint16_t type, void *entry, const char *description,
                                   std::initializer_list<QelWindowParm> parms = {},
                                   cQelStructSym *cls = nullptr);
// The class record of a type identifier (asserted to exist).
cQelStructSym *Qel_WindowClass(std::int16_t id);

// The pending abort as the message loops raise it: "Abort", run time, minor
// 0, marked as reported so that it unwinds without a second report.
[[noreturn]] void Qel_RaiseWindowAbort();

// ---- Event delivery ----
// The language part of handleMessage: offers the event to the nearest
// language override of handleMessage in the receiver's class (the search
// rule of Qel_FindLanguageOverride, keyed on the method's number in the
// class classID, cached in *key). Answers true when the event is done with:
// the receiver is destroyed, the source is an internal object, or the
// override ran. An error of the override propagates with the interpreter
// context restored.
bool Qel_OfferEventToLanguage(cQelWindow *receiver, std::int32_t flag, std::int16_t classID,
                              std::int32_t *key, cQelObject *source, std::int32_t message,
                              std::int32_t param1, Any param2);

// The event trace of cTracingEvents: one record of an event that reaches a
// language override; advances the counter (skipping 0).
void Qel_TraceWindowEvent(cQelWindow *receiver, cQelObject *source, std::int32_t message, std::int32_t param1,
                          Any param2);

// Start-up and shutdown of the language's windows.
void Qel_InitUserWindowing();
void Qel_DestroyUserWindows();

#endif
