// What the toolkit reaches in the language's window layer above it: the
// deferred event queue through which window events reach a program's
// handleMessage, and the program's application window. The toolkit does not
// name that layer; the top of the library installs its entries here.
#ifndef DROVAN_WINENV_WLANGHOOKS_H
#define DROVAN_WINENV_WLANGHOOKS_H

#include <cstdint>

class cQelScreenWindow;
class cQelWindow;

struct QelLanguageEvents {
  // Queues a window event for the receiver (source, event code, first
  // parameter, event data).
  void (*postWindowEvent)(cQelWindow *receiver, cQelWindow *source, std::int32_t code, std::int32_t param1,
                          void *data);
  // Hands the queued events to the program.
  void (*dispatchDeferredEvents)();
  // The program's application window, made when there is none yet.
  cQelScreenWindow *(*defaultApplication)();
};
void Qel_InstallLanguageEvents(const QelLanguageEvents &events);

// The toolkit's calls. Until the entries are installed, events are dropped
// and there is no application window.
void Qel_wPostWindowEvent(cQelWindow *receiver, cQelWindow *source, std::int32_t code, std::int32_t param1,
                          void *data);
void Qel_wDispatchDeferredEvents();
cQelScreenWindow *Qel_wDefaultApplication();

#endif
