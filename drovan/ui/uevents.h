// The deferred window-event queue of the language's windows: events that
// arrive while a language procedure runs wait here and are delivered in
// order at the safe points of the event and modal loops.
#ifndef DROVAN_UI_UEVENTS_H
#define DROVAN_UI_UEVENTS_H

#include "drovan/events.h"
#include "winenv/wunits.h"

#include <cstdint>

class cQelWindow;
class cQelScreenWindow;
class cQelMenuItem;
class cQelObject;

// A rectangle in user units, the data of update and resize events. Made in
// the collected memory; a merge makes a new one.
struct QelUnitRect {
  double x, y, width, height;
};
QelUnitRect *Qel_NewUnitRect(double x, double y, double width, double height);

// Delivers the event at once (debugger active, or no language procedure
// running, and the receiver's screen window is not a language window), or
// queues it: a queued resize for the same receiver and source takes the new
// rectangle, a queued update the union of both; either keeps its place.
void Qel_PostWindowEvent(cQelWindow *receiver, cQelWindow *source, std::int32_t code, std::int32_t param1,
                         void *data);
// A menu command for the window's handleMenuCommand, at once or queued.
void Qel_PostMenuEvent(cQelObject *parent, cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item,
                       std::int32_t identifier, std::int32_t state);
// Drains the queue in order; a drain nested 10 deep returns at once. An
// error of a handler ends the drain and propagates; the events behind the
// one being handled stay queued.
void Qel_DispatchDeferredEvents();
// Events waiting, and the drain nesting depth (tests and the event step).
std::int32_t Qel_DeferredEventCount();
std::int32_t Qel_DeferredEventDepth();

// Qel_CheckControlParent is the toolkit's (winenv/wunits.h).

// The language's default application, made when a window needs one.
cQelScreenWindow *Qel_DefaultUserApplication();

// The name of a cwWindowMessage code ("unknown" outside 100 to 121), and of
// a modifier word ("[None]" when no bit is set; one static buffer).
const char *Qel_EventName(std::int32_t code);
const char *Qel_ModifierNames(std::int32_t modifiers);

#endif
