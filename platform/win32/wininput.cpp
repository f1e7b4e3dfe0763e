// Keyboard and mouse input: injection into the queue, double clicks, mouse
// activation, cursor setting, and the key state.
#include "wininput.h"
#include "winmdi.h"

#include "winimpl.h"

#include <cstdlib>

namespace dvwin {
namespace {

void pressAsync(UINT vk, bool down) { pressKey(st().asyncKeys, vk, down); }

WPARAM mouseKeys() {
  const BYTE *k = st().asyncKeys;
  WPARAM wp = 0;
  if (k[VK_LBUTTON] & 0x80)
    wp |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80)
    wp |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80)
    wp |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80)
    wp |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80)
    wp |= MK_CONTROL;
  return wp;
}

// The window the mouse talks to and where on it: the capture takes all of
// it as client input.
HWND mouseTarget(int sx, int sy, int *hit) {
  State &s = st();
  if (s.capture && fromHandle(s.capture)) {
    *hit = HTCLIENT;
    return s.capture;
  }
  HWND h = WindowFromPoint(POINT{sx, sy});
  if (!h)
    return nullptr;
  *hit = int(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(sx, sy)));
  if (!fromHandle(h))
    return nullptr;
  return h;
}

LPARAM clientPoint(HWND h, int sx, int sy) {
  POINT p{sx, sy};
  ScreenToClient(h, &p);
  return MAKELPARAM(p.x, p.y);
}

UINT buttonMessage(MouseButton b, bool down, bool dbl, bool client) {
  static const UINT kClient[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                     {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                     {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  int i = b == MouseButton::Left ? 0 : b == MouseButton::Right ? 1 : 2;
  int j = !down ? 1 : dbl ? 2 : 0;
  UINT m = kClient[i][j];
  // The non-client forms lie 0x160 below the client ones.
  return client ? m : m - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
}

// Whether the window's topmost disabled ancestor keeps the input away.
bool blocked(HWND h) {
  for (Window *w = fromHandle(h); w && !w->isDesktop(); w = w->parent)
    if (w->style & WS_DISABLED)
      return true;
  return false;
}

HWND keyboardTarget(bool *forceSys) {
  State &s = st();
  *forceSys = false;
  if (s.focus && fromHandle(s.focus))
    return s.focus;
  if (s.active && fromHandle(s.active)) {
    *forceSys = true; // no focus: the active window gets system keys
    return s.active;
  }
  return nullptr;
}

} // namespace

namespace {

bool routeMove(const PointerInput &p, MSG *out) {
  State &s = st();
  const int sx = p.at.x, sy = p.at.y;
  int hit = HTNOWHERE;
  HWND h = mouseTarget(sx, sy, &hit);
  if (!h)
    return false;
  s.lastMouseWindow = h;
  if (blocked(h) && !s.capture) {
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTERROR, WM_MOUSEMOVE));
    return false;
  }
  if (!s.capture) {
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(hit, WM_MOUSEMOVE));
    if (!fromHandle(h))
      return false;
  }
  if (hit == HTCLIENT)
    *out = makeMsg(h, WM_MOUSEMOVE, p.keys, clientPoint(h, sx, sy));
  else
    *out = makeMsg(h, WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(sx, sy));
  return true;
}

bool routeButton(const PointerInput &p, MSG *out) {
  State &s = st();
  const int sx = p.at.x, sy = p.at.y;
  const MouseButton button = p.button;
  const bool down = p.down;
  int hit = HTNOWHERE;
  HWND h = mouseTarget(sx, sy, &hit);
  if (!h)
    return false;
  UINT plain = buttonMessage(button, down, false, true);
  if (!s.capture && blocked(h)) {
    // Clicks on a disabled window only reach its cursor handling (a beep).
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTERROR, plain));
    return false;
  }
  if (down && !s.capture) {
    Window *top = topLevelOf(fromHandle(h));
    if (top && top->handle != s.active) {
      LRESULT r =
          SendMessage(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle), MAKELPARAM(hit, plain));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) {
        if ((top = topLevelOf(fromHandle(h))) && !(top->style & WS_DISABLED))
          activateWindow(top, WA_CLICKACTIVE);
      }
      if (!fromHandle(h))
        return false;
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
        return false;
    }
    mdiActivateOnClick(h);
    if (!fromHandle(h))
      return false;
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(hit, plain));
    if (!fromHandle(h))
      return false;
  }
  bool client = hit == HTCLIENT;
  bool dbl = false;
  if (down) {
    Window *w = fromHandle(h);
    bool allowed = !client || (w && w->cls && (w->cls->style & CS_DBLCLKS));
    int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (allowed && s.lastClickMsg == plain && s.lastClickWindow == h &&
        p.time - s.lastClickTime <= s.doubleClickTime && abs(sx - s.lastClickPos.x) <= cx &&
        abs(sy - s.lastClickPos.y) <= cy) {
      dbl = true;
      s.lastClickMsg = 0; // a third click starts over
    } else {
      s.lastClickMsg = plain;
      s.lastClickWindow = h;
      s.lastClickTime = p.time;
      s.lastClickPos = POINT{sx, sy};
    }
  }
  UINT msg = buttonMessage(button, down, dbl, client);
  if (client)
    *out = makeMsg(h, msg, p.keys, clientPoint(h, sx, sy));
  else
    *out = makeMsg(h, msg, WPARAM(hit), MAKELPARAM(sx, sy));
  return true;
}

// A move or click goes to the capture or the window under it as they are
// when the input before it has been handled: a drag's release read with
// its press (a program busy, or the pointer let go outside every window)
// goes to the capture the press sets, and a click read with the drag of a
// scroll bar before it to what the scrolling put under it.
void queuePointerInput(const PointerInput &p) {
  if (postPointerInput(p))
    return;
  MSG m;
  if (routePointerInput(p, &m))
    postInput(m);
}

} // namespace

bool routePointerInput(const PointerInput &p, MSG *out) {
  if (!(p.move ? routeMove(p, out) : routeButton(p, out)))
    return false;
  out->time = DWORD(p.time);
  out->pt = p.at;
  return true;
}

void injectMouseMove(int sx, int sy) {
  State &s = st();
  s.cursorPos = POINT{sx, sy};
  PointerInput p;
  p.move = true;
  p.at = POINT{sx, sy};
  p.keys = mouseKeys();
  p.time = nowMs();
  queuePointerInput(p);
}

void injectMouseButton(MouseButton button, bool down, int sx, int sy) {
  State &s = st();
  s.cursorPos = POINT{sx, sy};
  if (s.swapButtons && button != MouseButton::Middle)
    button = button == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
  UINT vk = button == MouseButton::Left ? VK_LBUTTON : button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
  PointerInput p;
  p.button = button;
  p.down = down;
  p.at = POINT{sx, sy};
  pressAsync(vk, down);
  p.keys = mouseKeys(); // a press counts its own button, a release does not
  p.time = nowMs();
  queuePointerInput(p);
}

void injectMouseWheel(int delta, int sx, int sy) {
  State &s = st();
  s.cursorPos = POINT{sx, sy};
  // The wheel scrolls what is under the pointer, else what has the focus.
  HWND h = s.capture ? nullptr : WindowFromPoint(POINT{sx, sy});
  if (!h || blocked(h)) {
    bool sys;
    h = keyboardTarget(&sys);
  }
  if (!h || blocked(h))
    return;
  postInput(makeMsg(h, WM_MOUSEWHEEL, MAKEWPARAM(mouseKeys(), delta), MAKELPARAM(sx, sy)));
}

void injectKey(UINT vk, bool down, bool extended, bool noChars) {
  State &s = st();
  vk &= 0xFF;
  bool wasDown = s.asyncKeys[vk] & 0x80;
  pressAsync(vk, down);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT)
    pressAsync(VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL)
    pressAsync(VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU)
    pressAsync(VK_MENU, down);
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    UINT left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    pressAsync(left, down);
  }
  bool alt = s.asyncKeys[VK_MENU] & 0x80;
  bool ctrl = s.asyncKeys[VK_CONTROL] & 0x80;
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  DWORD lp = 1;
  if (extended)
    lp |= 1u << 24;
  if (alt && !ctrl)
    lp |= 1u << 29;
  if (wasDown)
    lp |= 1u << 30;
  if (!down)
    lp |= 1u << 31;
  postKeyboardInput(makeMsg(nullptr, msg, vk, LPARAM(lp)), noChars);
}

void injectChar(unsigned char ch) { postKeyboardInput(makeMsg(nullptr, WM_CHAR, ch, 1)); }

KeyRoute routeKeyboardInput(MSG *m) {
  // Long enough for a dialog to come up on a busy machine; short enough
  // that a stray key does not answer a question asked much later.
  constexpr DWORD kWaitForModalMs = 1000;
  bool forceSys;
  HWND h = keyboardTarget(&forceSys);
  if (!h || blocked(h)) {
    // The active window disabled: the toolkit does so just before it
    // shows a modal window over it, which is to take the key.
    HWND active = st().active;
    bool modalOnItsWay = active && fromHandle(active) && blocked(active);
    return modalOnItsWay && DWORD(nowMs()) - m->time <= kWaitForModalMs ? KeyRoute::Waits : KeyRoute::Gone;
  }
  m->hwnd = h;
  if (forceSys)
    m->message = m->message == WM_KEYDOWN ? WM_SYSKEYDOWN
                 : m->message == WM_KEYUP ? WM_SYSKEYUP
                 : m->message == WM_CHAR  ? WM_SYSCHAR
                                          : m->message;
  return KeyRoute::Taken;
}

} // namespace dvwin

using namespace dvwin;

SHORT GetKeyState(int vk) {
  BYTE k = st().keys[vk & 0xFF];
  return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  BYTE k = st().asyncKeys[vk & 0xFF];
  return SHORT((k & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE *state) {
  if (!state)
    return FALSE;
  for (int i = 0; i < 256; ++i)
    state[i] = st().keys[i];
  return TRUE;
}

UINT GetDoubleClickTime() { return st().doubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  st().doubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt)
    return FALSE;
  *pt = st().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  injectMouseMove(x, y);
  return TRUE;
}

BOOL SwapMouseButton(BOOL swap) {
  State &s = st();
  BOOL old = s.swapButtons;
  s.swapButtons = swap != 0;
  return old;
}
