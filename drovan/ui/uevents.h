// The deferred window-event queue of the language's windows: events that
// arrive while a language procedure runs wait here and are delivered in
// order at the safe points of the event and modal loops.
#ifndef DROVAN_UI_UEVENTS_H
#define DROVAN_UI_UEVENTS_H

#include <cstdint>

class cQelWindow;
class cQelScreenWindow;
class cQelMenuItem;
class cQelObject;

// Delivers the event at once (debugger active, or no language procedure
// running and the receiver's screen window is not a language window), or
// queues it: a queued resize (111) for the same receiver and source is
// replaced, a queued update (106) merged into one rectangle.
void Qel_PostWindowEvent(cQelWindow *receiver, cQelWindow *source, std::int32_t code,
                         std::int32_t param1, void *param2);
// Queues a menu command for the window's handleMenuCommand.
void Qel_PostMenuEvent(cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item);
// Drains the queue in order, at most 10 calls deep.
void Qel_DispatchDeferredEvents();
// Events waiting (for tests and the event step).
std::int32_t Qel_DeferredEventCount();

// Refuses a control without a parent ("%.40s requires a parent") or with a
// parent that is neither a screen window nor a container ("Illegal parent
// for %.40s"); kind names the control.
void Qel_CheckControlParent(cQelWindow *parent, const char *kind);

// The language's default application, made when a window needs one.
cQelScreenWindow *Qel_DefaultUserApplication();

#endif
