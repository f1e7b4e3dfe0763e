// cQelApplication: the application window as far as the screen windows
// rely on it.
#include "winenv/wappl.h"

#include "corelang/expglob.h"
#include "winenv/wmenu.h"
#include "winenv/wtoolbar.h"

namespace {
// The default frame when no place or size is given.
constexpr std::int32_t kDefaultWidth = 640;
constexpr std::int32_t kDefaultHeight = 480;
} // namespace

cQelApplication::cQelApplication(const char *title, std::int32_t x, std::int32_t y,
                                 std::int32_t width, std::int32_t height, std::int32_t visible,
                                 std::int32_t style, std::int32_t mdi, HINSTANCE instance) {
  SetTypeID(kQelIDApplication);
  myInstance = instance;
  myMDI = mdi;
  myApplication = this;
  if (width <= 0)
    width = kDefaultWidth;
  if (height <= 0)
    height = kDefaultHeight;
  doMainSetup(this, nullptr, title, x, y, width, height, visible, 0, style);
}

cQelScreenWindow *cQelApplication::activeMDIChild() {
  HWND client = mdiClientHandle();
  if (!client)
    return nullptr;
  HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
  cQelWindow *w = Qel_wWindowObject(active);
  return w && w->myContainerCode == kQelContainerScreen ? static_cast<cQelScreenWindow *>(w)
                                                        : nullptr;
}

void cQelApplication::handleWIN32ActivateApp(WPARAM) {}

void cQelApplication::handleWIN32ActivateWindow(cQelScreenWindow *window) {
  if (!myMDI || !window || window == this || !window->isMDIChild())
    return;
  // The frame shows the menu bar of the active child, or its own.
  cQelMenuBar *bar = window->myMenuBar ? window->myMenuBar : myOwnMenuBar;
  if (bar == myMenuBar)
    return;
  myMenuBar = bar;
  HMENU menu = bar ? bar->menuHandle() : nullptr;
  HMENU windowMenu =
      window->myWindowMenuHandleGet() ? window->myWindowMenuHandleGet() : myWindowMenuHandleGet();
  SendMessage(mdiClientHandle(), WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
              reinterpret_cast<LPARAM>(windowMenu));
  DrawMenuBar(toShellWindowHandle());
}

void cQelApplication::addTopmost(cQelScreenWindow *window) {
  for (cQelScreenWindow *w = myFirstTopmost; w; w = w->myZOrderNext)
    if (w == window)
      return;
  window->myZOrderNext = myFirstTopmost;
  myFirstTopmost = window;
}

void cQelApplication::removeTopmost(cQelScreenWindow *window) {
  for (cQelScreenWindow **p = &myFirstTopmost; *p; p = &(*p)->myZOrderNext)
    if (*p == window) {
      *p = window->myZOrderNext;
      window->myZOrderNext = nullptr;
      return;
    }
}

void cQelApplication::destroy() {
  cQelScreenWindow::destroy();
  if (gQel->UserApplication == this)
    gQel->UserApplication = nullptr;
}
