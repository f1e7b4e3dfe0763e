// cQelApplication: the application window as far as the screen windows
// rely on it.
#include "winenv/wappl.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "drovan/events.h"
#include "winenv/wutils.h"

#include "win32/win32.h"
#include "winenv/wmenu.h"
#include "winenv/wtoolbar.h"
#include <cmath>

namespace {
// The place and size of the application window where a coordinate is 0
// or -1.
constexpr std::int32_t kDefaultX = 100;
constexpr std::int32_t kDefaultY = 100;
constexpr std::int32_t kDefaultWidth = 600;
constexpr std::int32_t kDefaultHeight = 200;

// Both 0 and -1 ask for the default, so a window cannot be placed at exactly 0 this way.
std::int32_t orDefault(std::int32_t value, std::int32_t fallback) {
  return value == 0 || value == -1 ? fallback : value;
}
} // namespace

// Unlike the constructor below, this one neither enters itself in gQel->UserApplication nor calls
// sensitiveSet.
cQelApplication::cQelApplication(const char *title, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible, std::int32_t style,
                                 std::int32_t mdi, HINSTANCE instance) {
  SetTypeID(kQelIDApplication);
  myInstance = instance;
  myMDI = mdi;
  myApplication = this;
  doMainSetup(this, nullptr, title, orDefault(x, kDefaultX), orDefault(y, kDefaultY),
              orDefault(width, kDefaultWidth), orDefault(height, kDefaultHeight), visible, 0, style);
  // Made sensitive as a whole by sensitiveSet.
  mySensitive = 0;
}

cQelApplication::cQelApplication(const char *title, double x, double y, double width, double height,
                                 std::int32_t visible, std::int32_t style, std::int32_t units) {
  SetTypeID(kQelIDApplication);
  // There is one user application at a time: the former is destroyed before the new one takes its
  // place.
  if (auto *current = static_cast<cQelWindow *>(gQel->UserApplication)) {
    current->destroy();
    gQel->UserApplication = nullptr;
  }
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%ld)", static_cast<long>(units));
  // Zero passes and becomes the default size further down; -1, allowed for a position, is refused
  // for a size.
  if (width < 0 || height < 0)
    Qel_RuntimeError("Window width and height must be greater than zero");
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  // -1 goes through unscaled, because orDefault must still recognise it. Other values are rounded:
  // 10.4 units at 1.5 pixels give 15.6, plus 0.5 is 16.1, cut to 16.
  auto px = [](double v, double f) {
    return v == -1.0 ? -1 : static_cast<std::int32_t>(std::trunc(v * f + 0.5));
  };
  std::int32_t w = px(width, fx), h = px(height, fy);
  myInstance = static_cast<HINSTANCE>(gQel_InstanceHandle);
  myMDI = (style & kQelWinIsMDIMember) ? 1 : 0;
  myApplication = this;
  myMenuBar = nullptr;
  gQel->UserApplication = this;
  doMainSetup(this, nullptr, title, orDefault(px(x, fx), kDefaultX), orDefault(px(y, fy), kDefaultY),
              orDefault(w, kDefaultWidth), orDefault(h, kDefaultHeight), visible, 1, style);
  mySensitive = 0;
  // An MDI application starts with a menu bar holding the Window menu,
  // which lists its children.
  if (myMDI)
    new cQelMenu("Window", kQelWindowMenuID - kQelMenuIDBase, new cQelMenuBar(this), 0, 1);
  Qel_wWindowCreated(this);
  // Comes last, when the window and its menu exist: it enables the frame and sets myAllSensitive.
  sensitiveSet();
}

// Null when there is no MDI client, no active child, or an active window that is no screen window;
// the container code is checked before the cast.
cQelScreenWindow *cQelApplication::activeMDIChild() {
  HWND client = mdiClientHandle();
  if (!client)
    return nullptr;
  HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
  cQelWindow *w = Qel_wWindowObject(active);
  return w && w->myContainerCode == kQelContainerScreen ? static_cast<cQelScreenWindow *>(w) : nullptr;
}

// Topmost windows float above other programs only while the application is
// active.
void cQelApplication::handleWIN32ActivateApp(WPARAM active) {
  for (cQelScreenWindow *w = myFirstTopmost; w; w = w->myZOrderNext)
    w->doMakeTopmost(active ? 1 : 0);
}

void cQelApplication::handleWIN32ActivateWindow(cQelScreenWindow *window) {
  if (!myMDI || !window || window == this || !window->isMDIChild())
    return;
  // The frame shows the menu bar of the active child, or its own.
  cQelMenuBar *bar = window->myMenuBar ? window->myMenuBar : myOwnMenuBar;
  if (bar != myMenuBar) {
    myMenuBar = bar;
    HMENU menu = bar ? bar->menuHandle() : nullptr;
    HMENU windowMenu =
        window->myWindowMenuHandleGet() ? window->myWindowMenuHandleGet() : myWindowMenuHandleGet();
    // The frame's menu and the Window menu change in one message, so the client lists its children
    // in the menu that shows. The message does not repaint the bar; DrawMenuBar does.
    SendMessage(mdiClientHandle(), WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                reinterpret_cast<LPARAM>(windowMenu));
    DrawMenuBar(toShellWindowHandle());
  }
  // And its status and tool bars, copied afresh: a copy made earlier
  // would show a child no longer active, or one since closed.
  Qel_wShowChildBarsInFrame(this, window);
}

// The list runs through the windows' own myZOrderNext. Entering a window twice would link it into
// a ring and walks over the list would not end, hence the search first.
void cQelApplication::addTopmost(cQelScreenWindow *window) {
  for (cQelScreenWindow *w = myFirstTopmost; w; w = w->myZOrderNext)
    if (w == window)
      return;
  window->myZOrderNext = myFirstTopmost;
  myFirstTopmost = window;
}

void cQelApplication::removeTopmost(cQelScreenWindow *window) {
  // p points at the link that leads to the window, so the head and a later entry are unlinked
  // alike. A window not in the list changes nothing.
  for (cQelScreenWindow **p = &myFirstTopmost; *p; p = &(*p)->myZOrderNext)
    if (*p == window) {
      *p = window->myZOrderNext;
      window->myZOrderNext = nullptr;
      return;
    }
}

void cQelApplication::destroyChildWindows() {
  // The next sibling is taken first: destroying unlinks the child.
  cQelWindow *next = nullptr;
  for (cQelWindow *child = myFirstChild; child; child = next) {
    next = child->myNextSibling;
    if (child != this && child->myContainerCode == kQelContainerScreen)
      child->destroy();
  }
}

// Children go first, while the frame still exists. The global pointer is cleared only if it still
// names this application.
void cQelApplication::destroy() {
  destroyChildWindows();
  cQelScreenWindow::destroy();
  if (gQel->UserApplication == this)
    gQel->UserApplication = nullptr;
}

namespace {

// Each screen window of the application but itself and `except`.
template <typename F>
void forEachScreenChild(cQelApplication *app, cQelWindow *except, F &&f) {
  cQelWindow *next = nullptr;
  for (cQelWindow *child = app->myFirstChild; child; child = next) {
    next = child->myNextSibling;
    if (child != app && child != except && child->myContainerCode == kQelContainerScreen)
      f(static_cast<cQelScreenWindow *>(child));
  }
}

} // namespace

// The state is a switch, not a count: once myAllSensitive is set, further calls do nothing, and
// one call undoes any number of SetInsensitiveExcept calls. The frame is enabled directly, as its
// own sensitiveSet would come back here.
void cQelApplication::SetSensitiveExcept(cQelScreenWindow *window) {
  if (myAllSensitive)
    return;
  if (window != this)
    EnableWindow(toShellWindowHandle(), TRUE);
  forEachScreenChild(this, window, [](cQelScreenWindow *w) { w->sensitiveSet(); });
  mySensitive = 1;
  myAllSensitive = 1;
  // A window made active while it was still disabled (the owner of a
  // modal dialog that just closed) could not take the keyboard then: it
  // takes it now, so that what is typed next reaches its control.
  HWND active = GetActiveWindow();
  if (active && !GetFocus() && IsWindowEnabled(active))
    SetFocus(active);
}

// Also drops an order kept by saveWIN32ZOrder, so a later restore finds nothing to do.
void cQelApplication::sensitiveSet() {
  if (myAllSensitive)
    return;
  SetSensitiveExcept(nullptr);
  mySavedZOrder = nullptr;
}

// The excepted window keeps its state: doModal passes the alert's parent, which the dialog then
// disables on its own.
void cQelApplication::SetInsensitiveExcept(cQelScreenWindow *window) {
  if (!myAllSensitive)
    return;
  forEachScreenChild(this, window, [](cQelScreenWindow *w) { w->insensitiveSet(); });
  if (window != this)
    EnableWindow(toShellWindowHandle(), FALSE);
  mySensitive = 0;
  myAllSensitive = 0;
}

void cQelApplication::insensitiveSet() { SetInsensitiveExcept(nullptr); }

void cQelApplication::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                    std::int32_t param1, Any param2) {
  gQel->VirtualDispatch = 1;
  // Closing a sensitive application window sets the loop level to 0 and does not reach the base
  // class. If the window is not sensitive, the event goes on like the others.
  if (message == kQelCloseEvent && source == this && isSensitive()) {
    gQel_MessageLoopLevel = 0;
    return;
  }
  cQelScreenWindow::handleMessage(flag, source, message, param1, param2);
}

std::int32_t cQelApplication::isChildMaximized() {
  HWND client = mdiClientHandle();
  // GW_CHILD gives the child on top of the stack, and that one alone is asked. The length below
  // must be filled in or GetWindowPlacement fails.
  HWND first = client ? GetWindow(client, GW_CHILD) : nullptr;
  if (!first)
    return 0;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  return GetWindowPlacement(first, &placement) && placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0;
}

// Not available for the application window: any call asserts.
void cQelApplication::DeferSelectWindow(cQelScreenWindow *) { Qel_Assert("wappl", 416); }

namespace {

bool isOwnScreenWindow(cQelApplication *app, cQelWindow *w) {
  return w && w->myContainerCode == kQelContainerScreen && w->myParent == app;
}

} // namespace

void cQelApplication::saveWIN32ZOrder(cQelScreenWindow *window) {
  if (window)
    Qel_Assert("wappl", 545);
  mySavedZOrder = nullptr;
  cQelScreenWindow *start = nullptr;
  // Any visible, enabled child will do as a start: GW_HWNDFIRST goes from it to the top of the
  // same sibling level.
  for (cQelWindow *c = myFirstChild; c && !start; c = c->myNextSibling)
    if (isOwnScreenWindow(this, c) && c->myVisible &&
        IsWindowEnabled(static_cast<cQelScreenWindow *>(c)->toShellWindowHandle()))
      start = static_cast<cQelScreenWindow *>(c);
  if (!start)
    return;
  // Top-most first in the walk; pushing makes the head the bottom-most.
  for (HWND h = GetWindow(start->toShellWindowHandle(), GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) {
    cQelWindow *w = Qel_wWindowObject(h);
    if (!isOwnScreenWindow(this, w) || !w->myVisible)
      continue;
    auto *screen = static_cast<cQelScreenWindow *>(w);
    screen->myZOrderNext = mySavedZOrder;
    mySavedZOrder = screen;
  }
}

void cQelApplication::restoreWIN32ZOrder(cQelScreenWindow *window) {
  if (window)
    Qel_Assert("wappl", 607);
  cQelScreenWindow *last = nullptr;
  // The list begins with the lowest window, and each is put above the one before. With A over B
  // over C saved, C, B and A are raised in turn, so A ends on top and is selected. Windows hidden,
  // destroyed or disabled since are passed over but still unlinked.
  for (cQelScreenWindow *w = mySavedZOrder; w;) {
    cQelScreenWindow *next = w->myZOrderNext;
    w->myZOrderNext = nullptr;
    HWND shell = w->toShellWindowHandle();
    if (w->myVisible && !w->myDestroyed && shell && IsWindowEnabled(shell)) {
      SetWindowPos(shell, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
      last = w;
    }
    w = next;
  }
  mySavedZOrder = nullptr;
  if (last)
    last->select();
}

// The choice is recorded even when there is no status bar to show or hide.
void cQelApplication::showStatusBar(std::int32_t on) {
  myShowStatusBar = on;
  if (!myStatusBar)
    return;
  if (on)
    myStatusBar->show();
  else
    myStatusBar->hide();
}

// As with the status bar, the flag is kept even without a tool bar.
void cQelApplication::showToolBar(std::int32_t on) {
  myShowToolBar = on;
  if (!myToolBar)
    return;
  if (on)
    myToolBar->show();
  else
    myToolBar->hide();
}
