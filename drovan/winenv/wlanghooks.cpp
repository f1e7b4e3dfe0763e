/*
 * Forwards the toolkit's calls through one table of function pointers, gEvents, which starts out
 * all null; each call tests its pointer first, so an entry left out drops the event or yields
 * null.
 */
#include "winenv/wlanghooks.h"

namespace {
QelLanguageEvents gEvents{};
} // namespace

void Qel_InstallLanguageEvents(const QelLanguageEvents &events) { gEvents = events; }

void Qel_wPostWindowEvent(cQelWindow *receiver, cQelWindow *source, std::int32_t code, std::int32_t param1,
                          void *data) {
  if (gEvents.postWindowEvent)
    gEvents.postWindowEvent(receiver, source, code, param1, data);
}

void Qel_wDispatchDeferredEvents() {
  if (gEvents.dispatchDeferredEvents)
    gEvents.dispatchDeferredEvents();
}

cQelScreenWindow *Qel_wDefaultApplication() {
  return gEvents.defaultApplication ? gEvents.defaultApplication() : nullptr;
}
