// Focus, capture, activation and enabling.
#include "winimpl.h"

namespace dvwin {
namespace {

// Focus, capture and the active window are single handles in the shared State, and the functions
// here move them while telling the windows concerned. Those messages run window procedures that
// may destroy windows or move the focus again. So handles are kept across a call and looked up
// anew after it, and a step is dropped when its window is gone or a nested change has won.
// SetFocus activates the top-level window first, and activation in turn may clear the focus.
bool inSubtree(Window *root, HWND h) {
  if (!h)
    return false;
  if (root->handle == h)
    return true;
  return IsChild(root->handle, h);
}

void raiseTopLevel(Window *w) {
  auto &v = st().desktop->children;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (*it == w) {
      v.erase(it);
      break;
    }
  // Windows that are not topmost go below those that are. With topmost T1 and T2 above A and B,
  // raising B takes it out and puts it back at 2: T1, T2, B, A.
  size_t pos = 0;
  if (!(w->exStyle & WS_EX_TOPMOST))
    while (pos < v.size() && (v[pos]->exStyle & WS_EX_TOPMOST))
      ++pos;
  v.insert(v.begin() + pos, w);
}

void sendToTopLevels(UINT msg, WPARAM wp, LPARAM lp) {
  // Handles are copied first because a procedure may create, destroy or reorder top-level windows
  // during the walk.
  std::vector<HWND> tops;
  for (Window *t : st().desktop->children)
    tops.push_back(t->handle);
  for (HWND h : tops)
    if (Window *t = fromHandle(h))
      callProc(t, msg, wp, lp);
}

} // namespace

void activateWindow(Window *w, int how) {
  State &s = st();
  HWND next = w ? w->handle : nullptr;
  HWND old = s.active;
  if (old == next)
    return;
  if (Window *o = fromHandle(old)) {
    callProc(o, WM_NCACTIVATE, FALSE, 0);
    // The old window is told while it is still the active one. The high word of wParam says
    // whether the window is minimized.
    if ((o = fromHandle(old)))
      callProc(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (o->style & WS_MINIMIZE) ? 1 : 0),
               reinterpret_cast<LPARAM>(next));
  }
  // The handlers of the old window may have destroyed the new one; activation then ends with no
  // active window.
  if (next && !fromHandle(next))
    next = nullptr;
  s.active = next;
  if (!next) {
    // WM_ACTIVATEAPP goes out only when the program as a whole loses or gains activation, not on a
    // switch between two of its windows.
    if (old)
      sendToTopLevels(WM_ACTIVATEAPP, FALSE, 0);
    if (s.focus)
      SetFocus(nullptr);
    return;
  }
  if (!old)
    sendToTopLevels(WM_ACTIVATEAPP, TRUE, 0);
  // `w` may dangle after the messages above, so it is fetched again. If a handler activated
  // another window meanwhile, that one stands.
  if (!(w = fromHandle(next)) || s.active != next)
    return;
  raiseTopLevel(w);
  s.backend->activate(next);
  callProc(w, WM_NCACTIVATE, TRUE, 0);
  if (!(w = fromHandle(next)) || s.active != next)
    return;
  callProc(w, WM_ACTIVATE, MAKEWPARAM(how, (w->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  // Focus left in another top-level window does not survive activation.
  if ((w = fromHandle(next)) && s.active == next && s.focus && !inSubtree(w, s.focus))
    SetFocus(nullptr);
}

void activateOther(Window *except) {
  State &s = st();
  Window *pick = nullptr;
  // The owner comes first, so closing a dialog returns to the window it belongs to, even a
  // minimized one. Otherwise the highest visible, enabled and not minimized window is taken, and
  // with none the program ends up with no active window.
  if (except && except->owner) {
    Window *o = fromHandle(except->owner);
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying)
      pick = o;
  }
  if (!pick)
    for (Window *t : s.desktop->children)
      if (t != except && (t->style & WS_VISIBLE) && !(t->style & (WS_DISABLED | WS_MINIMIZE)) &&
          !t->destroying) {
        pick = t;
        break;
      }
  activateWindow(pick, WA_ACTIVE);
}

void windowGoingAway(Window *w) {
  State &s = st();
  HWND h = w->handle;
  // Capture, focus and activation are given up in turn, with the window looked up again after each
  // because the messages sent may already have destroyed it.
  if (inSubtree(w, s.capture))
    ReleaseCapture();
  if (!(w = fromHandle(h)))
    return;
  if (inSubtree(w, s.focus)) {
    // A child hands the focus to its parent; a top-level window, or a child whose parent is going
    // too, just drops it.
    Window *p = w->isChild() ? w->parent : nullptr;
    if (p && !p->destroying)
      SetFocus(p->handle);
    else
      SetFocus(nullptr);
  }
  if (!(w = fromHandle(h)))
    return;
  if (inSubtree(w, s.active))
    activateOther(w);
}

} // namespace dvwin

using namespace dvwin;

HWND SetFocus(HWND hwnd) {
  State &s = st();
  HWND old = s.focus;
  if (!hwnd) {
    if (!old)
      return nullptr;
    // Cleared before the message, so a handler asking for the focus already sees none.
    s.focus = nullptr;
    if (Window *o = fromHandle(old))
      callProc(o, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window *w = fromHandle(hwnd);
  if (!w || w->isDesktop()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // One disabled window anywhere up the chain refuses the focus, and nothing has changed yet at
  // this point.
  for (Window *p = w; p && !p->isDesktop(); p = p->parent)
    if (p->style & WS_DISABLED)
      return nullptr;
  Window *top = topLevelOf(w);
  if (top && s.active != top->handle) {
    activateWindow(top, WA_ACTIVE);
    if (!fromHandle(hwnd))
      return nullptr;
    // Activation runs handlers that may have moved the focus, even to this very window, so the
    // previous holder is read again.
    old = s.focus;
  }
  if (old == hwnd)
    return old;
  s.focus = hwnd;
  if (Window *o = fromHandle(old))
    callProc(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // If the WM_KILLFOCUS handler put the focus elsewhere, the window is not told that it gained it.
  if (s.focus == hwnd)
    if (Window *n = fromHandle(hwnd))
      callProc(n, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return st().focus; }

HWND SetActiveWindow(HWND hwnd) {
  State &s = st();
  HWND old = s.active;
  Window *w = fromHandle(hwnd);
  // Null is allowed and deactivates the program; a child window is refused.
  if (hwnd && (!w || !w->isTopLevel()))
    return nullptr;
  activateWindow(w, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return st().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  // Unlike SetActiveWindow, this accepts a child and activates the top-level window around it.
  Window *w = topLevelOf(fromHandle(hwnd));
  if (!w)
    return FALSE;
  activateWindow(w, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return st().active; }

HWND SetCapture(HWND hwnd) {
  State &s = st();
  HWND old = s.capture;
  if (hwnd && !fromHandle(hwnd))
    return nullptr;
  // Set before the loser is told, so its handler sees the new owner. Setting the same window again
  // sends nothing.
  s.capture = hwnd;
  if (old && old != hwnd)
    if (Window *o = fromHandle(old))
      callProc(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

HWND GetCapture() { return st().capture; }

BOOL ReleaseCapture() {
  State &s = st();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old)
    if (Window *o = fromHandle(old))
      callProc(o, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  State &s = st();
  Window *w = fromHandle(hwnd);
  if (!w)
    return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    callProc(w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // WM_CANCELMODE goes out while the window is still enabled, so that it can end a drag or menu
    // before input stops.
    callProc(w, WM_CANCELMODE, 0, 0);
    if (!(w = fromHandle(hwnd)))
      return FALSE;
    w->style |= WS_DISABLED;
    // With the focus gone, keys fall to the active window. If that is the one disabled here,
    // routeKeyboardInput holds them for up to 1000 ms for a modal window to appear.
    if (inSubtree(w, s.focus))
      SetFocus(nullptr);
    if (!(w = fromHandle(hwnd)))
      return FALSE;
    if (inSubtree(w, s.capture))
      ReleaseCapture();
    if (!(w = fromHandle(hwnd)))
      return FALSE;
    callProc(w, WM_ENABLE, FALSE, 0);
  }
  // Reports the state before the call, not success.
  return wasDisabled;
}
