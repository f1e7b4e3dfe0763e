// cQelTimer: a one-shot timer owned by a screen window. At most 16 are
// primed at a time, process-wide; an expiry that comes while the debugger or
// an error dialog shows is held and delivered by the next event step.
#ifndef DROVAN_WINENV_WTIMER_H
#define DROVAN_WINENV_WTIMER_H

#include "corelang/dbllist.h"
#include "winenv/wscreenw.h"

#include <cstdint>

constexpr int kQelMaxTimers = 16;
// Event numbers given to SetTimer run from 1 to this, then start again.
constexpr std::int32_t kQelMaxTimerEventNumber = 32000;

class cQelTimer : public cQelDoubleList {
public:
  explicit cQelTimer(cQelScreenWindow *owner);

  virtual std::int32_t Prime(std::int32_t elapse, Any value);
  virtual void Cancel();
  virtual std::int32_t IsPrimed() { return myWin32ID != 0; }
  virtual std::int16_t HasExpired() { return myExpired; }
  virtual std::int32_t GetWin32ID() { return myWin32ID; }
  virtual std::int32_t GetQelID() { return myEventNumber; }
  virtual void Expire();
  virtual void handleWIN32Expire();

  cQelScreenWindow *myOwner;
  Any myValue;
  std::int32_t myWin32ID = 0;
  std::int32_t myEventNumber = 0;
  std::int16_t myExpired = 0;
  std::int16_t mySlot = -1;
};

// The timer table's entry (null when empty), for the event step.
cQelTimer *Qel_wTimerSlot(int slot);
// Empties a table entry left by a timer that never got primed.
void Qel_wTimerSlotClear(int slot);
// Timers that fired and wait for delivery.
std::int16_t Qel_wHeldTimerCount();
// Forgets every timer and the event numbers (tests; a new window system).
void Qel_wResetTimers();

#endif
