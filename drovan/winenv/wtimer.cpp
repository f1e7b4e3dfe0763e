// One-shot timers of screen windows and the process-wide timer table.
#include "winenv/wtimer.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/mem/memcs.h"
#include "win32/win32.h"

namespace {

// A root of the collector: the table keeps primed timers alive.
cQelTimer *gTimers[kQelMaxTimers];
// Set by the first Prime and left alone by Qel_wResetTimers, so the table is registered with the
// collector only once.
bool gRooted = false;
// Counts the timers whose myExpired is set: handleWIN32Expire raises it, Expire and Cancel lower
// it.
std::int16_t gHeld = 0;
std::int32_t gLastEventNumber = 0;

void ensureRoot() {
  if (gRooted)
    return;
  Qel_MemRegisterCoreRoot(gTimers, sizeof gTimers);
  gRooted = true;
}

// While this is true, expired timers keep their table entry and wait.
bool deliveryHeld() { return gQel_InDebugger || gQel_InErrorDialog; }

} // namespace

cQelTimer *Qel_wTimerSlot(int slot) { return slot >= 0 && slot < kQelMaxTimers ? gTimers[slot] : nullptr; }

void Qel_wTimerSlotClear(int slot) {
  if (slot >= 0 && slot < kQelMaxTimers)
    gTimers[slot] = nullptr;
}

std::int16_t Qel_wHeldTimerCount() { return gHeld; }

void Qel_wResetTimers() {
  for (cQelTimer *&t : gTimers)
    t = nullptr;
  gHeld = 0;
  gLastEventNumber = 0;
}

cQelTimer::cQelTimer(cQelScreenWindow *owner) : cQelDoubleList(0), myOwner(owner) {
  myValue = Qel_NilToAnyVar();
}

std::int32_t cQelTimer::Prime(std::int32_t elapse, Any value) {
  if (myWin32ID)
    Qel_RuntimeError("Attempt to prime already-primed timer");
  if (elapse <= 0)
    Qel_RuntimeError("Timer must be primed with time greater than zero");
  ensureRoot();
  int slot = 0;
  // Takes the lowest free entry; with all 16 in use, slot ends at 16 and the request is refused.
  while (slot < kQelMaxTimers && gTimers[slot])
    ++slot;
  if (slot == kQelMaxTimers)
    Qel_RuntimeError("Maximum number of myActive timers (%d) already set", kQelMaxTimers);
  myExpired = 0;
  gTimers[slot] = this;
  mySlot = static_cast<std::int16_t>(slot);
  QEL_ASSERT(myOwner, "wtimer", 58);
  // The numbers run in a ring: after 32000 comes 32001, which is over the limit and becomes 1.
  // Zero is left out because it marks an unprimed timer.
  std::int32_t number = gLastEventNumber + 1;
  if (number > kQelMaxTimerEventNumber || number <= 0)
    number = 1;
  gLastEventNumber = number;
  // The timer hangs on the owner's shell window under this number, and KillTimer needs the same
  // pair to stop it.
  UINT_PTR id = SetTimer(myOwner->toShellWindowHandle(), static_cast<UINT_PTR>(number),
                         static_cast<UINT>(elapse), nullptr);
  // A failure leaves the entry occupied by an unprimed timer; the event
  // step's scan drops it.
  if (!id)
    Qel_RuntimeError("Couldn't create timer");
  myWin32ID = static_cast<std::int32_t>(id);
  myEventNumber = number;
  myValue = value;
  return myWin32ID;
}

void cQelTimer::Cancel() {
  // An unprimed timer has nothing to undo, so Cancel may be called repeatedly.
  if (!myWin32ID)
    return;
  QEL_ASSERT(myOwner, "wtimer", 84);
  QEL_ASSERT(mySlot >= 0 && mySlot < kQelMaxTimers, "wtimer", 85);
  QEL_ASSERT(gTimers[mySlot] == this, "wtimer", 86);
  // An expired timer has already had its Win32 timer killed and only waits for delivery, so just
  // the count of held timers goes down.
  if (myExpired) {
    --gHeld;
    QEL_ASSERT(gHeld >= 0, "wtimer", 96);
  } else {
    KillTimer(myOwner->toShellWindowHandle(), static_cast<UINT_PTR>(myEventNumber));
  }
  gTimers[mySlot] = nullptr;
  mySlot = -1;
  myWin32ID = 0;
  myEventNumber = 0;
  myValue = Qel_NilToAnyVar();
  myExpired = 0;
}

void cQelTimer::handleWIN32Expire() {
  QEL_ASSERT(myWin32ID, "wtimer", 176);
  QEL_ASSERT(!myExpired, "wtimer", 177);
  QEL_ASSERT(myOwner, "wtimer", 178);
  // Win32 timers repeat until killed; this makes the timer fire once.
  KillTimer(myOwner->toShellWindowHandle(), static_cast<UINT_PTR>(myEventNumber));
  myExpired = 1;
  ++gHeld;
  // If delivery is held, myWin32ID stays set: the timer still counts as primed, so addTimer won't
  // reuse it and deleteTimer can still cancel it.
  if (!deliveryHeld())
    Expire();
}

void cQelTimer::Expire() {
  QEL_ASSERT(mySlot >= 0 && mySlot < kQelMaxTimers, "wtimer", 146);
  QEL_ASSERT(gTimers[mySlot] == this, "wtimer", 147);
  // The timer is fully reset and its value moved to a local before the owner is called, so that
  // the handler may start a new timer and addTimer can reuse this very object.
  myWin32ID = 0;
  myEventNumber = 0;
  myExpired = 0;
  --gHeld;
  QEL_ASSERT(gHeld >= 0, "wtimer", 153);
  gTimers[mySlot] = nullptr;
  mySlot = -1;
  Any value = myValue;
  myValue = Qel_NilToAnyVar();
  // A timer whose owner went away is dropped silently.
  if (myOwner && !myOwner->myDestroyed)
    myOwner->handleTimer(value);
}

// ---- The screen window's timers ----

std::int32_t cQelScreenWindow::addTimer(std::int32_t milliseconds, Any value) {
  if (!myTimers)
    myTimers = Qel_DoubleListHeader();
  // Timers stay in the list after they expire or are cancelled, and the first idle one is used
  // again before a new one is made.
  for (cQelDoubleList *e = myTimers->dl_next; e != myTimers; e = e->dl_next) {
    auto *t = static_cast<cQelTimer *>(e);
    if (!t->IsPrimed())
      return t->Prime(milliseconds, value);
  }
  auto *t = new cQelTimer(this);
  // Primed before it joins the list: a refused timer is not kept.
  std::int32_t id = t->Prime(milliseconds, value);
  myTimers->InsertBefore(t);
  return id;
}

std::int32_t cQelScreenWindow::addTimer(std::int32_t milliseconds) {
  return addTimer(milliseconds, Qel_NilToAnyVar());
}

void cQelScreenWindow::deleteTimer(std::int32_t id) {
  if (!myTimers)
    return;
  for (cQelDoubleList *e = myTimers->dl_next; e != myTimers; e = e->dl_next) {
    auto *t = static_cast<cQelTimer *>(e);
    // An id of 0 cancels every timer of the window. Cancel leaves the timer in the list, so the
    // walk can go on.
    if (id == 0 || t->GetWin32ID() == id)
      t->Cancel();
  }
}

cQelTimer *cQelScreenWindow::timerFromWIN32ID(std::int32_t number) {
  if (!myTimers)
    return nullptr;
  for (cQelDoubleList *e = myTimers->dl_next; e != myTimers; e = e->dl_next) {
    auto *t = static_cast<cQelTimer *>(e);
    // Despite the method's name, the match is on the event number given to SetTimer. Pass a number
    // of 1 or more, since idle timers carry 0.
    if (t->GetQelID() == number)
      return t;
  }
  return nullptr;
}
