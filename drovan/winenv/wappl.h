// cQelApplication: the application window. What the screen windows need of
// it: the instance, the MDI frame with its MDI client, the switching of the
// frame's bars to the active child, and the topmost list. The event step
// completes it.
#ifndef DROVAN_WINENV_WAPPL_H
#define DROVAN_WINENV_WAPPL_H

#include "winenv/wscreenw.h"

class cQelApplication : public cQelScreenWindow {
public:
  // mdi non-zero makes an MDI frame whose working area is an MDI client.
  cQelApplication(const char *title, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t visible, std::int32_t style, std::int32_t mdi, HINSTANCE instance);

  // The language form: the current application is destroyed first; units
  // are cwWindowCoords 0 to 4; a size of 0 takes the default; style 256
  // makes an MDI frame. Ends sensitive.
  cQelApplication(const char *title, double x, double y, double width, double height, std::int32_t visible,
                  std::int32_t style, std::int32_t units);

  HINSTANCE hInstanceGet() { return myInstance; }
  // Null clears the held instance.
  void hInstanceSet(HINSTANCE instance) { myInstance = instance; }
  std::int32_t isMDIApplication() { return myMDI; }
  HWND mdiClientHandle() { return myMDI ? toWindowHandle() : nullptr; }
  // The MDI child that is active now, or null.
  cQelScreenWindow *activeMDIChild();

  virtual void handleWIN32ActivateApp(WPARAM active);
  // A window became active: the frame shows its bars (MDI).
  virtual void handleWIN32ActivateWindow(cQelScreenWindow *window);
  void addTopmost(cQelScreenWindow *window);
  void removeTopmost(cQelScreenWindow *window);

  std::int32_t testMenuCommand(std::int32_t) override { return 0; }
  void handleMenuCommand(cQelScreenWindow *, cQelObject *, cQelMenuItem *, std::int32_t,
                         std::int32_t) override {}
  void handleMenuPopup(cQelScreenWindow *, cQelObject *, std::int32_t) override {}
  HINSTANCE getWIN32Instance() override { return myInstance; }
  // A close of the application itself while it is sensitive ends every
  // message loop (the level drops to 0); the rest is the screen window's.
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  void destroy() override;
  // The whole application at once; the Except forms leave one window as
  // it is (for SetInsensitiveExcept of the application also the shell).
  void sensitiveSet() override;
  void insensitiveSet() override;
  std::int32_t isSensitive() override { return myAllSensitive; }
  virtual void SetSensitiveExcept(cQelScreenWindow *window);
  virtual void SetInsensitiveExcept(cQelScreenWindow *window);
  // Destroys every screen window of the application but itself.
  virtual void destroyChildWindows();
  // 1 when the topmost MDI child is shown maximized.
  virtual std::int32_t isChildMaximized();
  // Not supported on this system (an internal assertion).
  virtual void DeferSelectWindow(cQelScreenWindow *window);
  // Remembers the z-order of the application's visible screen windows
  // (bottom-most first), and raises them again in that order; the last
  // one raised is selected. The window must be null.
  virtual void saveWIN32ZOrder(cQelScreenWindow *window);
  virtual void restoreWIN32ZOrder(cQelScreenWindow *window);
  // The show flags of the bars; the current bar is shown or hidden.
  virtual void showStatusBar(std::int32_t on);
  virtual void showToolBar(std::int32_t on);

  // One turn of the message loop (wevent.cpp): held timers first, then one
  // message with the MDI and menu accelerators and the interrupt key, then
  // the deferred window events.
  virtual void doOneEvent();
  // Delivers the first held timer expiry in slot order; 0 when there is none
  // or delivery is held (debugger, error dialog).
  virtual std::int16_t doOneTimerEvent();
  virtual std::int32_t isWaitingTimerEvent();

  HINSTANCE myInstance = nullptr;
  std::int32_t myMDI = 0;
  // 1 when the application and its windows were last made sensitive.
  std::int32_t myAllSensitive = 0;
  cQelStatusBar *myOwnStatusBar = nullptr;
  cQelToolBar *myOwnToolBar = nullptr;
  std::int32_t myShowStatusBar = 1;
  std::int32_t myShowToolBar = 1;
  cQelMenuBar *myOwnMenuBar = nullptr;
  cQelScreenWindow *myFirstTopmost = nullptr;
  // Head of the saved z-order list, null when none.
  cQelScreenWindow *mySavedZOrder = nullptr;
};

// The interrupt flag of the user-interface thread.
void Qel_wSetInterrupt();
void Qel_wClearInterrupt();
// Consumes the interrupt flag (1 when it was set); with poll non-zero also
// looks through the queued Alt keys for the interrupt character.
int Qel_wCheckInterrupt(int poll);

// The automation server's uses of the application window.
// Brings the application window's windows to the front.
void Qel_wRaiseApplicationWindows();
// One event step of the application window; false when there is none.
bool Qel_wApplicationEventStep();
// With windows on, has serve called every 50 ms from the message loop (a
// thread timer), so that calls arrive as window messages would; null stops.
void Qel_wPollAutomation(bool (*serve)());
// The interrupt character of a key (low byte, lower-cased below 128).
std::int32_t Qel_wInterruptKeyChar(WPARAM key);
// The interrupt character in force: gQel_InterruptChar, "c" when it is 0.
std::int32_t Qel_wAltInterruptChar();

#endif
