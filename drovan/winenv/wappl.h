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
  cQelApplication(const char *title, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::int32_t visible, std::int32_t style, std::int32_t mdi,
                  HINSTANCE instance);

  HINSTANCE hInstanceGet() { return myInstance; }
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
  void destroy() override;

  HINSTANCE myInstance = nullptr;
  std::int32_t myMDI = 0;
  std::int32_t mySensitiveApp = 0;
  cQelStatusBar *myOwnStatusBar = nullptr;
  cQelToolBar *myOwnToolBar = nullptr;
  std::int32_t myShowStatusBar = 1;
  std::int32_t myShowToolBar = 1;
  cQelMenuBar *myOwnMenuBar = nullptr;
  cQelScreenWindow *myFirstTopmost = nullptr;
};

#endif
