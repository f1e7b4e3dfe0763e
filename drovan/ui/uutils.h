// What the language classes of the windows share: their documentation
// groups, the lookups their registration tables need, and the hand-over of
// a window event to a language override of handleMessage.
#ifndef DROVAN_UI_UUTILS_H
#define DROVAN_UI_UUTILS_H

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "drovan/windows.h"
#include "winenv/wunits.h"

#include <cstdint>

class cQelObject;
class cQelStructSym;
class cQelWindow;

// Documentation groups of the window classes and of their graphics members.
constexpr std::int16_t kQelWindowDocGroup = 11;
constexpr std::int16_t kQelGraphicsDocGroup10 = 10;

// Qel_CheckWindowAlive is the toolkit's (drovan/toolkit.h).

// ---- Registration ----
// The type identifier of a windowing enumeration, by name.
std::uint16_t Qel_WindowEnumType(const char *name);
// The class record of a type identifier (asserted to exist).
cQelStructSym *Qel_WindowClass(std::int16_t id);

// Colour levels run from 0.0 to 1.0; any other is refused with the
// toolkit's message.
void Qel_CheckColorLevels(double red, double green, double blue);

// The pending abort as the message loops raise it: "Abort", run time, minor
// 0, marked as reported so that it unwinds without a second report.
[[noreturn]] void Qel_RaiseWindowAbort();

// ---- Event delivery ----
// Qel_OfferEventToLanguage is in drovan/windows.h.

// The event trace of cTracingEvents: one record of an event that reaches a
// language override; advances the counter (skipping 0).
void Qel_TraceWindowEvent(cQelWindow *receiver, cQelObject *source, std::int32_t message, std::int32_t param1,
                          Any param2);

// Start-up and shutdown of the language's windows.
void Qel_InitUserWindowing();
void Qel_DestroyUserWindows();

#endif
