// Internal state of the window system, shared by its source files only.
#ifndef WIN32_WINIMPL_H
#define WIN32_WINIMPL_H

#include "win32/winuser.h"
#include "winbackend.h"
#include "wininput.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace dvwin {

struct WndClass {
  std::string name; // as registered
  std::string key;  // lower case, for lookup
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE inst = nullptr;
  HICON icon = nullptr;
  HICON iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  std::vector<uint8_t> extra;
  int windows = 0; // live windows of the class
};

struct Window {
  HWND handle = nullptr;
  WndClass *cls = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  HINSTANCE inst = nullptr;
  LONG_PTR id = 0; // child id, or the menu of a top-level window
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  std::map<std::string, HANDLE> props;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;

  Window *parent = nullptr; // the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<Window *> children; // z-order, topmost first

  RECT rect{};       // window rectangle in the parent's client coordinates
  RECT client{};     // client rectangle relative to the window's top-left
  RECT normalRect{}; // restored rectangle while minimized or maximized

  // Update region in client coordinates, as a list of rectangles.
  std::vector<RECT> update;
  bool eraseNeeded = false;
  bool frameNeeded = false;
  bool internalPaint = false;
  bool inPaint = false;
  bool noRedraw = false; // WM_SETREDRAW FALSE
  bool ncActive = false; // caption drawn active

  bool destroying = false;
  bool created = false; // WM_CREATE answered

  // Top-level windows own the backing surface their tree draws into.
  cairo_surface_t *surface = nullptr;
  bool dirty = false; // painted since the backend last presented it
  void *backendData = nullptr;

  std::vector<HDC> dcs; // DCs handed out and not yet released
  HDC ownDC = nullptr;  // CS_OWNDC: the client DC, one for the window's life

  bool isDesktop() const { return parent == nullptr; }
  bool isTopLevel() const { return parent != nullptr && parent->parent == nullptr; }
  bool isChild() const { return (style & WS_CHILD) != 0 && !isTopLevel(); }
};

// A move or click as the display gave it: where (screen pixels), and the
// buttons and modifiers held as it was made.
struct PointerInput {
  bool move = false;
  MouseButton button = MouseButton::Left;
  bool down = false;
  POINT at{};
  WPARAM keys = 0; // MK_ flags
  uint64_t time = 0;
};

struct QueuedMsg {
  MSG msg{};
  bool noChars = false; // keys whose characters arrive separately (text input)
  // Keyboard input: its window is chosen when the program takes it.
  bool toFocus = false;
  // Mouse input read while earlier input still waited: its window is
  // chosen when the program takes it (routePointerInput), once what came
  // before it has been handled.
  bool byPointer = false;
  bool routing = false; // being given its window (a loop nested meanwhile passes it by)
  PointerInput pointer{};
  uint64_t serial = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
  uint64_t serial = 0; // creation order, breaks ties
  pid_t child = 0;     // of a child timer (SetChildTimer), else 0
};

struct CursorObj {
  int shape = 0; // standard resource number (32512...) or 0 for custom
  int hotX = 0, hotY = 0, width = 0, height = 0;
  std::vector<uint8_t> andMask, xorMask;
  bool shared = true; // loaded, never destroyed
};

struct Caret {
  HWND hwnd = nullptr;
  int width = 0, height = 0;
  POINT pos{};
  int hideCount = 1; // shown when 0
  bool drawn = false;
  RECT drawnRect{}; // client rectangle inverted on the surface
};

struct State {
  std::unique_ptr<Backend> backend;
  std::unique_ptr<WinClock> ownClock;
  WinClock *clock = nullptr;

  std::vector<std::unique_ptr<WndClass>> classes;
  ATOM nextAtom = 0xC000;

  std::unordered_map<uint64_t, std::unique_ptr<Window>> windows;
  uint64_t nextHandle = 0;
  Window *desktop = nullptr;

  // Posted and input messages. Posts may come from other threads.
  std::mutex queueLock;
  std::deque<QueuedMsg> posted;
  std::deque<QueuedMsg> input;
  bool quitPosted = false;
  int quitCode = 0;
  MSG last{}; // last message retrieved, for GetMessageTime/Pos
  bool lastNoChars = false;
  int sendDepth = 0;
  DWORD uiThread = 0;

  std::vector<Timer> timers;
  uint64_t timerSerial = 0;
  UINT_PTR nextThreadTimerId = 0x7FFF0000;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};      // as of the messages retrieved: bit 7 down, bit 0 toggled
  BYTE asyncKeys[256] = {}; // as of the input injected
  POINT cursorPos{};
  HWND lastMouseWindow = nullptr;
  UINT doubleClickTime = 500;
  // The last button press, for double clicks.
  UINT lastClickMsg = 0;
  HWND lastClickWindow = nullptr;
  uint64_t lastClickTime = 0;
  POINT lastClickPos{};
  bool swapButtons = false;

  std::map<uint64_t, std::unique_ptr<CursorObj>> cursors;
  uint64_t nextCursor = 0;
  HCURSOR currentCursor = nullptr;
  int cursorShowCount = 0;

  Caret caret;
  UINT caretBlink = 530;

  bool colorsSet = false;
  COLORREF sysColors[31] = {};
  HBRUSH sysBrushes[31] = {};
  int beeps = 0;
  bool altAlone = false; // the menu key went down with no other key since

  std::vector<std::string> registeredMessages;
  DWORD lastError = 0;

  // Clipboard.
  bool clipboardOpen = false;
  HWND clipboardOwner = nullptr;
  std::string clipboardText;
  bool clipboardHasText = false;
  void *clipboardGiven = nullptr; // the block SetClipboardData took over
  HANDLE clipboardRead = nullptr; // the block GetClipboardData handed out
  HANDLE clipboardPict = nullptr; // a METAFILEPICT block, with its metafile, the clipboard's own
};

// The state, made on first use together with the backend it selects.
State &st();
// Drops every window, class, timer and message; keeps the backend and clock.
void resetState();
bool stateExists();

Window *fromHandle(HWND h);
HWND newWindowHandle();
void flushGraveyard();
WndClass *findClass(LPCSTR name);
Window *topLevelOf(Window *w);
// Offset of the window's client (or window) origin from its top-level
// window's client origin: where it draws in the backing surface.
POINT surfaceOrigin(Window *w, bool clientArea);
// Height of the menu bar a top-level window shows above its client area in
// its backing surface; 0 without a menu.
int menuBand(Window *w);
// The part of the window's client (or whole) area that its ancestors do not
// clip, in backing-surface coordinates. Empty when hidden.
RECT visibleSurfaceRect(Window *w, bool clientArea);
bool reallyVisible(Window *w);
POINT clientOriginOnScreen(Window *w);
LRESULT callProc(Window *w, UINT msg, WPARAM wp, LPARAM lp);
uint64_t nowMs();
// A message stamped with the time and the cursor position, as queues post it.
MSG makeMsg(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Painting helpers.
void invalidateWindow(Window *w, const RECT *rc, bool erase, bool children, bool frame);
void ensureSurface(Window *top);
void releaseSurface(Window *top);
void refreshDCs(Window *w);
void removeWindowPaint(Window *w);
Window *findPaintWindow(HWND filter);
// Takes the caret off the screen before `w` is painted, erased, scrolled or
// moved over it, and puts it back, at its window's place then, after.
void hideCaretForPaint(Window *w);
void restoreCaretAfterPaint();
void caretWindowDestroyed(Window *w);
void presentDirty();
// Lets drawing on the screen DC reach the top-level windows.
void installScreenTargets();

// Focus and activation helpers used while destroying or hiding windows.
void windowGoingAway(Window *w);
void activateWindow(Window *w, int how);
// Activates the next candidate top-level window (the owner first), or none.
void activateOther(Window *except);
// A key table's entry of a key going down or up: the high bit is held down,
// the low bit toggles on each press.
void pressKey(BYTE *keys, UINT vk, bool down);
void applyKeyState(BYTE *keys, const MSG &m);

// Timers.
void killWindowTimers(HWND hwnd);
bool nextTimerDue(uint64_t *due);
// The earliest due of a child timer whose child still runs.
bool heldTimerDue(uint64_t *due);
bool takeDueTimer(HWND filter, bool remove, MSG *out);

// Messages.
void removeWindowMessages(HWND hwnd);
void postInput(const MSG &m, bool noChars = false);
// Queues a key or character (hwnd null) for the window that has the
// keyboard when the program takes it (routeKeyboardInput).
void postKeyboardInput(const MSG &m, bool noChars = false);
// What becomes of keyboard input as the program takes it.
enum class KeyRoute {
  Taken, // it has its window: the focus, else the active window as a system key
  Waits, // a modal window is on its way (its owner already disabled)
  Gone,  // no window is on its way to take it, or it waited long enough
};
// Gives keyboard input its window as the program takes it.
KeyRoute routeKeyboardInput(MSG *m);
// Queues a move or click (hwnd null) to be given its window when the
// program takes it, when earlier input still waits; false when none does
// and it is to be routed now.
bool postPointerInput(const PointerInput &p);
// Gives a move or click its window and message, as the mouse's capture and
// the windows under it are now (it may activate a window, as a click
// does); false when no window takes it.
bool routePointerInput(const PointerInput &p, MSG *out);
void wakeQueue();

// Non-client geometry from styles.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool menu, bool topLevel);

inline RECT rectAt(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
inline bool rectEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT rectIntersect(const RECT &a, const RECT &b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (rectEmpty(r))
    r = RECT{0, 0, 0, 0};
  return r;
}
inline RECT rectOffset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}
inline RECT rectUnion(const RECT &a, const RECT &b) {
  if (rectEmpty(a))
    return b;
  if (rectEmpty(b))
    return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
inline bool ptIn(const RECT &r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace dvwin

#endif
