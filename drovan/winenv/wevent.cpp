// The application's event step, its delivery of held timer expiries, and the
// interrupt key.
#include "corelang/env/envutils.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "winenv/wappl.h"
#include "winenv/wlanghooks.h"
#include "winenv/wmenu.h"
#include "winenv/wtimer.h"
#include "winenv/wutils.h"

#include "corelang/error.h"
#include "win32/win32.h"

#include <cctype>

namespace {

// Advances the application one message at a time: doOneEvent delivers held timer expiries and
// deferred events, waits for a message, then consumes it as an accelerator or interrupt key or
// dispatches it. An interrupt key only sets gInterrupt, which Qel_wCheckInterrupt later reads and
// clears.
std::int32_t gInterrupt = 0;

// Bit 29 of lParam: the Alt key was down.
bool altContext(LPARAM lParam) { return (lParam & (1L << 29)) != 0; }

std::int32_t lowered(std::int32_t ch) { return ch < 128 ? std::tolower(static_cast<unsigned char>(ch)) : ch; }

// The editor control's language type: its keys are its own.
constexpr short kEditorControlID = 133;

bool isAltInterrupt(const MSG &msg) {
  // The key code of a letter equals its capital in ASCII, so Alt+C arrives as 0x43 and is lowered
  // to match 'c'.
  return msg.message == WM_SYSKEYDOWN && altContext(msg.lParam) &&
         Qel_wInterruptKeyChar(msg.wParam) == Qel_wAltInterruptChar();
}

void runAutomation() {
  if (Qel_OleRequestPending())
    Qel_OleRunPendingRequest();
  else
    Qel_OleCompleteRunningRequest();
}

bool (*gServeAutomation)() = nullptr;
UINT_PTR gAutomationTimer = 0;

void CALLBACK automationTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (gServeAutomation)
    gServeAutomation();
}

} // namespace

void Qel_wPollAutomation(bool (*serve)()) {
  // The old timer goes first, so at most one runs; a null serve just stops polling. Having no
  // window, the timer fires from whichever message loop the thread is running.
  if (gAutomationTimer)
    KillTimer(nullptr, gAutomationTimer);
  gAutomationTimer = 0;
  gServeAutomation = serve;
  if (serve && gQel->WindowsEnabled)
    gAutomationTimer = SetTimer(nullptr, 0, 50, automationTimer);
}

bool Qel_wApplicationEventStep() {
  auto *app = static_cast<cQelApplication *>(gQel->UserApplication);
  if (!app)
    return false;
  app->doOneEvent();
  return true;
}

void Qel_wRaiseApplicationWindows() {
  auto *app = static_cast<cQelApplication *>(gQel->UserApplication);
  if (!app)
    return;
  app->saveWIN32ZOrder(nullptr);
  app->restoreWIN32ZOrder(nullptr);
}

void Qel_wSetInterrupt() { gInterrupt = 1; }
void Qel_wClearInterrupt() { gInterrupt = 0; }

std::int32_t Qel_wInterruptKeyChar(WPARAM key) { return lowered(static_cast<std::int32_t>(key & 0xFF)); }

std::int32_t Qel_wAltInterruptChar() { return gQel_InterruptChar ? lowered(gQel_InterruptChar & 0xFF) : 'c'; }

int Qel_wCheckInterrupt(int poll) {
  // An interrupt raised while none is allowed is discarded, not kept for later.
  if (!gQel_Interruptible && gQel->UserApplication) {
    gInterrupt = 0;
    return 0;
  }
  if (gInterrupt) {
    gInterrupt = 0;
    return 1;
  }
  if (!poll)
    return 0;
  MSG msg;
  // Takes only Alt key presses from the queue; other input stays there in order.
  while (PeekMessage(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE)) {
    if (isAltInterrupt(msg))
      return 1;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

std::int32_t cQelApplication::isWaitingTimerEvent() {
  for (int slot = 0; slot < kQelMaxTimers; ++slot)
    if (Qel_wTimerSlot(slot))
      return 1;
  return 0;
}

std::int16_t cQelApplication::doOneTimerEvent() {
  // Expiries stay held while the debugger or an error dialog is open.
  if (gQel_InDebugger || gQel_InErrorDialog || !Qel_wHeldTimerCount())
    return 0;
  for (int slot = 0; slot < kQelMaxTimers; ++slot) {
    cQelTimer *timer = Qel_wTimerSlot(slot);
    if (!timer)
      continue;
    if (!timer->IsPrimed()) {
      Qel_wTimerSlotClear(slot); // left by a failed SetTimer
      continue;
    }
    if (timer->HasExpired()) {
      // One expiry per call: its handler may change the slots, so the next call scans again from
      // the start.
      timer->Expire();
      return 1;
    }
  }
  return 0;
}

void cQelApplication::doOneEvent() {
  while (doOneTimerEvent())
    ;
  // Events deferred outside a step (or by the last one's handlers) are
  // drawn before the step waits, so that the screen shows them.
  Qel_wDispatchDeferredEvents();
  MSG msg;
  // GetMessage returns 0 for WM_QUIT, which is treated as an internal error here.
  if (!GetMessage(&msg, nullptr, 0, 0))
    Qel_Assert("wappl", 253);
  bool consumed = false;
  if (myMDI && TranslateMDISysAccel(mdiClientHandle(), &msg))
    consumed = true;
  // A system key without the Alt bit comes when no window has the focus, and counts as an ordinary
  // key.
  bool key = msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && !altContext(msg.lParam));
  if (!consumed && msg.hwnd && key) {
    cQelWindow *object = Qel_wWindowObject(msg.hwnd);
    if (object && isQelWindow(msg.hwnd)) {
      std::int32_t modifiers = Qel_wGetWIN32KeyModifierState();
      cQelScreenWindow *screen = object->toScreenWindow();
      cQelMenuBar *bar = screen ? screen->menuBar() : nullptr;
      // Menu accelerators come before the interrupt key, so a menu that uses the same key wins.
      if (bar && bar->translateWIN32Accelerator(msg.wParam, modifiers)) {
        consumed = true;
      } else if (gQel_InterruptChar && modifiers == 8 &&
                 Qel_wInterruptKeyChar(msg.wParam) == lowered(gQel_InterruptChar & 0xFF) &&
                 !(object->myParent && object->myParent->typeID() == kEditorControlID)) {
        Qel_wSetInterrupt();
        consumed = true;
      }
    }
  } else if (!consumed && (gQel_Interruptible || !gQel->UserApplication) && isAltInterrupt(msg)) {
    Qel_wSetInterrupt();
    consumed = true;
  }
  if (!consumed) {
    // Consumed messages skip this, so their key produces no character message either.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    runAutomation();
  }
  Qel_wDispatchDeferredEvents();
}
