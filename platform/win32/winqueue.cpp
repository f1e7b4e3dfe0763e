// The message queue: sending, posting, retrieval with filters, translation
// of keys into characters, and dispatch.
#include "winimpl.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace dvwin {
namespace {

struct DepthGuard {
  explicit DepthGuard(State &s) : s_(s) { ++s_.sendDepth; }
  ~DepthGuard() { --s_.sendDepth; }
  State &s_;
};

bool rangeMatches(UINT msg, UINT min, UINT max) {
  if (min == 0 && max == 0)
    return true;
  return msg >= min && msg <= max;
}

bool windowMatches(HWND msgWindow, HWND filter) {
  if (!filter)
    return true;
  if (filter == reinterpret_cast<HWND>(-1))
    return msgWindow == nullptr;
  return msgWindow == filter || IsChild(filter, msgWindow);
}

// The client message of a click, as the key state counts it.
UINT buttonMessageOf(const PointerInput &p) {
  switch (p.button) {
  case MouseButton::Left: return p.down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  case MouseButton::Right: return p.down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  case MouseButton::Middle: return p.down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_LBUTTONDOWN;
}

bool isMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool takeFrom(std::deque<QueuedMsg> &q, HWND filter, UINT min, UINT max, bool remove, QueuedMsg *out) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!windowMatches(it->msg.hwnd, filter) || !rangeMatches(it->msg.message, min, max))
      continue;
    *out = *it;
    if (remove)
      q.erase(it);
    return true;
  }
  return false;
}

// Input in its order. A key or character goes to the window that has the
// keyboard now, not when it was read from the display: keys read in one
// go (a program busy while the user typed on) follow the focus that the
// earlier ones move, so the letters after a Tab reach the field Tab went
// to. While a modal window is on its way keys wait for it, briefly, and
// the clicks and wheel turns after them too (the keys may close it, and
// a click is for what they leave); the mouse's moves go on until a click
// waits, and then wait behind it, so that a drag ends where the button
// was let go. A key no window will take is dropped, its press or release
// still counted in the key state.
//
// A move or click read while earlier input waited has no window yet: when
// its turn comes it is handed out (`*route`) to be given one outside the
// queue's lock, as that may send messages (a click activates a window).
bool takeInput(std::deque<QueuedMsg> &q, HWND filter, UINT min, UINT max, bool remove, QueuedMsg *out,
               QueuedMsg *route, bool *toRoute) {
  bool keysWait = false;
  bool mouseWaits = false;
  for (auto it = q.begin(); it != q.end();) {
    QueuedMsg m = *it;
    if (!m.toFocus && keysWait) {
      const bool move = m.msg.message == WM_MOUSEMOVE || m.msg.message == WM_NCMOUSEMOVE;
      if (!move || mouseWaits) {
        mouseWaits = true;
        ++it;
        continue;
      }
    }
    if (m.byPointer) {
      if (!m.routing) {
        it->routing = true;
        *route = m;
        *toRoute = true;
        return false;
      }
      ++it;
      continue;
    }
    if (m.toFocus) {
      KeyRoute route = routeKeyboardInput(&m.msg);
      if (route == KeyRoute::Waits) {
        keysWait = true;
        ++it;
        continue;
      }
      if (route == KeyRoute::Gone) {
        applyKeyState(st().keys, it->msg);
        it = q.erase(it);
        continue;
      }
    }
    if (!windowMatches(m.msg.hwnd, filter) || !rangeMatches(m.msg.message, min, max)) {
      ++it;
      continue;
    }
    *out = m;
    if (remove)
      q.erase(it);
    return true;
  }
  return false;
}

// One attempt at a message, in Win32's order: posted, input, quit, paint,
// timers.
// Gives the move or click `q` its window, now that the input before it has
// been handled; one no window takes is dropped, a button's release still
// counted in the key state.
void routeWaitingPointer(const QueuedMsg &q) {
  State &s = st();
  MSG routed;
  const bool taken = routePointerInput(q.pointer, &routed);
  std::lock_guard<std::mutex> lock(s.queueLock);
  for (auto it = s.input.begin(); it != s.input.end(); ++it) {
    if (!it->byPointer || it->serial != q.serial)
      continue;
    if (taken) {
      it->msg = routed;
      it->byPointer = false;
      it->routing = false;
    } else {
      applyKeyState(s.keys, it->msg);
      s.input.erase(it);
    }
    return;
  }
}

bool retrieve(MSG *msg, HWND filter, UINT min, UINT max, UINT flags) {
  State &s = st();
  flushGraveyard();
  s.backend->pump(0);
  bool remove = (flags & PM_REMOVE) != 0;
  QueuedMsg q;
  bool found;
  for (;;) {
    QueuedMsg pointer;
    bool toRoute = false;
    {
      std::lock_guard<std::mutex> lock(s.queueLock);
      found = takeFrom(s.posted, filter, min, max, remove, &q);
      if (!found && takeInput(s.input, filter, min, max, remove, &q, &pointer, &toRoute)) {
        found = true;
        if (remove)
          applyKeyState(s.keys, q.msg);
      }
      if (!found && !toRoute && s.quitPosted) {
        q = QueuedMsg{};
        q.msg.message = WM_QUIT;
        q.msg.wParam = WPARAM(s.quitCode);
        q.msg.time = DWORD(nowMs());
        q.msg.pt = s.cursorPos;
        if (remove)
          s.quitPosted = false;
        found = true;
      }
    }
    if (!toRoute)
      break;
    routeWaitingPointer(pointer);
  }
  if (!found && rangeMatches(WM_PAINT, min, max)) {
    if (Window *w = findPaintWindow(filter)) {
      q = QueuedMsg{};
      q.msg.hwnd = w->handle;
      q.msg.message = WM_PAINT;
      q.msg.time = DWORD(nowMs());
      q.msg.pt = s.cursorPos;
      found = true;
    }
  }
  if (!found && rangeMatches(WM_TIMER, min, max)) {
    q = QueuedMsg{};
    found = takeDueTimer(filter, remove, &q.msg);
  }
  if (!found)
    return false;
  *msg = q.msg;
  s.last = q.msg;
  s.lastNoChars = q.noChars;
  return true;
}

IdleHook gIdleHook = nullptr;
void *gIdleData = nullptr;

// Waits for something new: a native event, a post from another thread or
// the next timer. A virtual clock jumps to the timer instead of waiting.
void waitForMessage() {
  State &s = st();
  presentDirty();
  if (gIdleHook && gIdleHook(gIdleData))
    return;
  uint64_t due;
  bool haveTimer = nextTimerDue(&due);
  if (s.clock->isVirtual()) {
    if (haveTimer) {
      s.clock->advanceTo(due);
      s.backend->pump(0);
      return;
    }
    // Under a virtual clock only another thread could still post; a loop
    // that nothing can wake is a test that would hang, so say so.
    if (!s.backend->pump(5000)) {
      fprintf(stderr, "dvwin32: GetMessage waits for input that never comes (virtual clock, "
                      "no timers, no idle hook)\n");
      abort();
    }
    return;
  }
  int timeout = -1;
  if (haveTimer) {
    uint64_t now = nowMs();
    timeout = due > now ? int(std::min<uint64_t>(due - now, 1u << 30)) : 0;
  }
  s.backend->pump(timeout);
}

void postTo(std::deque<QueuedMsg> &q, const MSG &m, bool front = false) {
  State &s = st();
  {
    std::lock_guard<std::mutex> lock(s.queueLock);
    QueuedMsg qm;
    qm.msg = m;
    if (front)
      q.push_front(qm);
    else
      q.push_back(qm);
  }
  if (GetCurrentThreadId() != s.uiThread)
    s.backend->wake();
}

// The character of a key on a US keyboard, or 0.
int keyChar(UINT vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl)
      return int(vk - 'A' + 1);
    bool upper = shift != caps;
    return upper ? int(vk) : tolower(int(vk));
  }
  if (ctrl) {
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\n';
    case VK_BACK: return 0x7F;
    case VK_ESCAPE: return 0x1B;
    case VK_OEM_4: return 0x1B;
    case VK_OEM_5: return 0x1C;
    case VK_OEM_6: return 0x1D;
    case VK_TAB: return 0;
    default: return 0;
    }
  }
  if (vk >= '0' && vk <= '9')
    return shift ? ")!@#$%^&*("[vk - '0'] : int(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return int('0' + vk - VK_NUMPAD0);
  switch (vk) {
  case VK_SPACE: return ' ';
  case VK_RETURN: return '\r';
  case VK_BACK: return 8;
  case VK_TAB: return 9;
  case VK_ESCAPE: return 0x1B;
  case VK_MULTIPLY: return '*';
  case VK_ADD: return '+';
  case VK_SUBTRACT: return '-';
  case VK_DECIMAL: return '.';
  case VK_DIVIDE: return '/';
  case VK_OEM_1: return shift ? ':' : ';';
  case VK_OEM_PLUS: return shift ? '+' : '=';
  case VK_OEM_COMMA: return shift ? '<' : ',';
  case VK_OEM_MINUS: return shift ? '_' : '-';
  case VK_OEM_PERIOD: return shift ? '>' : '.';
  case VK_OEM_2: return shift ? '?' : '/';
  case VK_OEM_3: return shift ? '~' : '`';
  case VK_OEM_4: return shift ? '{' : '[';
  case VK_OEM_5: return shift ? '|' : '\\';
  case VK_OEM_6: return shift ? '}' : ']';
  case VK_OEM_7: return shift ? '"' : '\'';
  }
  return 0;
}

} // namespace

MSG makeMsg(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = DWORD(nowMs());
  m.pt = st().cursorPos;
  return m;
}

void winSetIdleHook(IdleHook hook, void *data) {
  gIdleHook = hook;
  gIdleData = data;
}

LRESULT callProc(Window *w, UINT msg, WPARAM wp, LPARAM lp) {
  State &s = st();
  WNDPROC proc = w->proc;
  HWND h = w->handle;
  if (!proc)
    return 0;
  DepthGuard guard(s);
  return proc(h, msg, wp, lp);
}

void removeWindowMessages(HWND hwnd) {
  State &s = st();
  std::lock_guard<std::mutex> lock(s.queueLock);
  for (auto *q : {&s.posted, &s.input})
    for (auto it = q->begin(); it != q->end();) {
      if (it->msg.hwnd != hwnd) {
        ++it;
        continue;
      }
      // A key released over a window that is gone is still released: the
      // keyboard state must not go on reporting it held.
      if (q == &s.input)
        applyKeyState(s.keys, it->msg);
      it = q->erase(it);
    }
}

void postInput(const MSG &m, bool noChars) {
  State &s = st();
  std::lock_guard<std::mutex> lock(s.queueLock);
  // Moves coalesce, as Win32 keeps only the latest position.
  if (m.message == WM_MOUSEMOVE && !s.input.empty()) {
    MSG &back = s.input.back().msg;
    if (back.message == WM_MOUSEMOVE && back.hwnd == m.hwnd && back.wParam == m.wParam) {
      back = m;
      return;
    }
  }
  QueuedMsg q;
  q.msg = m;
  q.noChars = noChars;
  s.input.push_back(q);
}

void postKeyboardInput(const MSG &m, bool noChars) {
  State &s = st();
  std::lock_guard<std::mutex> lock(s.queueLock);
  QueuedMsg q;
  q.msg = m;
  q.noChars = noChars;
  q.toFocus = true;
  s.input.push_back(q);
}

bool postPointerInput(const PointerInput &p) {
  State &s = st();
  std::lock_guard<std::mutex> lock(s.queueLock);
  if (s.input.empty())
    return false;
  static uint64_t serial = 0;
  QueuedMsg q;
  q.msg = makeMsg(nullptr, p.move ? WM_MOUSEMOVE : buttonMessageOf(p), p.keys, 0);
  q.msg.time = DWORD(p.time);
  q.msg.pt = p.at;
  q.byPointer = true;
  q.pointer = p;
  q.serial = ++serial;
  s.input.push_back(q);
  return true;
}

void wakeQueue() { st().backend->wake(); }

void pressKey(BYTE *keys, UINT vk, bool down) {
  vk &= 0xFF;
  if (down) {
    if (!(keys[vk] & 0x80))
      keys[vk] ^= 0x01;
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= ~0x80;
  }
}

void applyKeyState(BYTE *keys, const MSG &m) {
  auto press = [&](UINT vk, bool down) { pressKey(keys, vk, down); };
  switch (m.message) {
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
  case WM_KEYUP:
  case WM_SYSKEYUP: {
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    UINT vk = UINT(m.wParam);
    press(vk, down);
    // Another key after the menu key: it no longer opens the menu bar.
    if (down && vk != VK_MENU && vk != VK_LMENU && vk != VK_RMENU && keys == st().keys)
      st().altAlone = false;
    // The generic modifier follows its sides.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
      UINT left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
      press(left, down);
    }
    break;
  }
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: press(VK_LBUTTON, true); break;
  case WM_LBUTTONUP: press(VK_LBUTTON, false); break;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK: press(VK_RBUTTON, true); break;
  case WM_RBUTTONUP: press(VK_RBUTTON, false); break;
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK: press(VK_MBUTTON, true); break;
  case WM_MBUTTONUP: press(VK_MBUTTON, false); break;
  }
}

} // namespace dvwin

using namespace dvwin;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    for (Window *t : st().desktop->children)
      tops.push_back(t->handle);
    for (HWND h : tops)
      if (Window *w = fromHandle(h))
        callProc(w, msg, wParam, lParam);
    return TRUE;
  }
  Window *w = fromHandle(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return callProc(w, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  State &s = st();
  bool uiThread = GetCurrentThreadId() == s.uiThread;
  if (hwnd == HWND_BROADCAST) {
    if (!uiThread)
      return FALSE;
    for (Window *t : s.desktop->children)
      postTo(s.posted, makeMsg(t->handle, msg, wParam, lParam));
    return TRUE;
  }
  // Handles are checked on the window system's own thread only.
  if (hwnd && uiThread && !fromHandle(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  postTo(s.posted, makeMsg(hwnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  postTo(st().posted, makeMsg(nullptr, msg, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  State &s = st();
  std::lock_guard<std::mutex> lock(s.queueLock);
  s.quitPosted = true;
  s.quitCode = exitCode;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg)
    return FALSE;
  if (retrieve(msg, hwnd, filterMin, filterMax, remove))
    return TRUE;
  presentDirty();
  return FALSE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg)
    return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !fromHandle(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  while (!retrieve(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !fromHandle(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    waitForMessage();
  }
  return msg->message != WM_QUIT;
}

BOOL WaitMessage() {
  MSG m;
  if (retrieve(&m, nullptr, 0, 0, PM_NOREMOVE))
    return TRUE;
  waitForMessage();
  return TRUE;
}

BOOL TranslateMessage(const MSG *msg) {
  if (!msg)
    return FALSE;
  State &s = st();
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN)
    return FALSE;
  bool sameAsLast = msg->hwnd == s.last.hwnd && msg->message == s.last.message &&
                    msg->wParam == s.last.wParam && msg->lParam == s.last.lParam && msg->time == s.last.time;
  bool shift = s.keys[VK_SHIFT] & 0x80;
  bool ctrl = s.keys[VK_CONTROL] & 0x80;
  bool alt = s.keys[VK_MENU] & 0x80;
  bool caps = s.keys[VK_CAPITAL] & 0x01;
  // Text input delivers printable characters itself; control characters
  // still come from the keys.
  if (sameAsLast && s.lastNoChars && !ctrl)
    return FALSE;
  // Ctrl with Alt makes no character on this layout (text input brings
  // what an AltGr layout makes).
  if (ctrl && alt)
    return FALSE;
  int ch = keyChar(UINT(msg->wParam), shift, ctrl, caps);
  if (ch == 0)
    return FALSE;
  UINT charMsg = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  MSG c = *msg;
  c.message = charMsg;
  c.wParam = WPARAM(ch & 0xFF);
  postTo(s.posted, c, true);
  return TRUE;
}

LRESULT DispatchMessage(const MSG *msg) {
  if (!msg)
    return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (msg->hwnd && !fromHandle(msg->hwnd))
      return 0;
    DepthGuard guard(st());
    proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), GetTickCount());
    return 0;
  }
  Window *w = fromHandle(msg->hwnd);
  if (!w)
    return 0;
  return callProc(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetQueueStatus(UINT flags) {
  State &s = st();
  UINT bits = 0;
  {
    std::lock_guard<std::mutex> lock(s.queueLock);
    if (!s.posted.empty())
      bits |= QS_POSTMESSAGE;
    for (auto &q : s.input) {
      UINT m = q.msg.message;
      if (m >= WM_KEYFIRST && m <= WM_KEYLAST)
        bits |= QS_KEY;
      else if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE)
        bits |= QS_MOUSEMOVE;
      else if (isMouseMessage(m))
        bits |= QS_MOUSEBUTTON;
    }
  }
  if (findPaintWindow(nullptr))
    bits |= QS_PAINT;
  uint64_t due;
  if (nextTimerDue(&due) && due <= nowMs())
    bits |= QS_TIMER;
  bits &= flags;
  return (bits << 16) | bits;
}

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0; }

LONG GetMessageTime() { return LONG(st().last.time); }

DWORD GetMessagePos() {
  POINT p = st().last.pt;
  return DWORD(MAKELONG(p.x, p.y));
}

BOOL InSendMessage() { return FALSE; }

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name)
    return 0;
  auto &v = st().registeredMessages;
  for (size_t i = 0; i < v.size(); ++i)
    if (strcasecmp(v[i].c_str(), name) == 0)
      return UINT(0xC000 + i);
  if (v.size() >= 0x3FFF)
    return 0;
  v.push_back(name);
  return UINT(0xC000 + v.size() - 1);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc)
    return 0;
  DepthGuard guard(st());
  return proc(hwnd, msg, wParam, lParam);
}
