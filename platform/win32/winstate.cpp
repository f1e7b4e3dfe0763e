// The window system's state, its handles, clock and backend selection.
#include "win32/gdisurface.h"
#include "winimpl.h"
#include "winscript.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace dvwin {
namespace {

// Builds the one window-system state on first use and hands it out through st(), which takes a
// backend, a clock and a desktop window in that order. A clock or backend given earlier waits in a
// global until then; given later, it replaces the one in use. Windows are found by number in the
// state's table, so a handle that is not there gives null. resetState() empties the state but
// keeps the object, its backend, its clock and the desktop.
State *gState = nullptr;
WinClock *gClockOverride = nullptr;
std::unique_ptr<Backend> gPendingBackend;

// Window handles are numbers of the window table below 2^31, so that a
// program's 32-bit slots hold them; apart from the ranges of cursors,
// menus and GDI objects.
constexpr uint64_t kHandleBase = 0x10000000u, kLastHandle = 0x3FFFFFF0u;

LRESULT CALLBACK desktopProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_ERASEBKGND ? 1 : 0; }

// A variable that is set but empty counts as not set.
bool isSet(const char *name) {
  const char *v = getenv(name);
  return v && *v;
}

// DROVAN_DISPLAY wins over detection: "sdl" is tried even with neither DISPLAY nor WAYLAND_DISPLAY
// set, and an unknown name ends headless with the reason passed along. Unset or empty, one of
// those two must be set before SDL is tried.
std::unique_ptr<Backend> chooseBackend() {
  const char *want = getenv("DROVAN_DISPLAY");
  bool asked = want && *want;
  if (asked && strcmp(want, "headless") == 0) {
    auto b = makeHeadlessBackend();
    const char *input = getenv("DROVAN_INPUT");
    if (input && *input && !startInputScript(input)) {
      // _Exit does not promise to flush stdio, so a message still in a buffer could be lost
      // without this.
      fflush(nullptr);
      _Exit(1);
    }
    return b;
  }
  if (asked && strcmp(want, "sdl") != 0)
    return makeHeadlessBackend(std::string("DROVAN_DISPLAY=") + want +
                               " names no display this program knows (headless or sdl)");
  if (!asked && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
    return makeHeadlessBackend("there is no display (DISPLAY is not set)");
  // Null also covers a display module that did not open, so a machine without it ends up headless.
  if (auto b = makeSdlBackend())
    return b;
  return makeHeadlessBackend("the display cannot be opened");
}

// Needs s.backend set, as the desktop takes its size. It holds the first handle, kHandleBase; the
// others start 16 above.
void makeDesktop(State &s) {
  auto w = std::make_unique<Window>();
  w->handle = reinterpret_cast<HWND>(kHandleBase);
  w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
  w->proc = desktopProc;
  int cx = s.backend->screenWidth(), cy = s.backend->screenHeight();
  w->rect = RECT{0, 0, cx, cy};
  w->client = w->rect;
  w->created = true;
  w->text = "";
  s.desktop = w.get();
  s.windows[kHandleBase] = std::move(w);
}

} // namespace

uint64_t RealClock::nowMs() {
  using namespace std::chrono;
  // Set by the first call, so the first reading is about 1000.
  static const auto start = steady_clock::now();
  // Start well above zero so that message times are never 0.
  return 1000 + duration_cast<milliseconds>(steady_clock::now() - start).count();
}

State &st() {
  if (gState)
    return *gState;
  // Set before the state is filled, so that a call to st() from the steps below finds this object
  // and does not start a second one.
  gState = new State;
  State &s = *gState;
  s.backend = gPendingBackend ? std::move(gPendingBackend) : chooseBackend();
  s.ownClock = std::make_unique<RealClock>();
  s.clock = gClockOverride ? gClockOverride : s.ownClock.get();
  s.nextHandle = kHandleBase + 16;
  // The thread that first needs the state becomes the UI thread.
  s.uiThread = GetCurrentThreadId();
  s.nextCursor = 0x0C000000u; // up to the window handles
  makeDesktop(s);
  gdiSetScreenSize(s.backend->screenWidth(), s.backend->screenHeight());
  installScreenTargets();
  s.cursorPos = POINT{s.backend->screenWidth() / 2, s.backend->screenHeight() / 2};
  return s;
}

bool stateExists() { return gState != nullptr; }

// Without a state there is nothing to do, and no display is opened for it. The front child is
// looked up anew each round because destroying changes the list; the cap of 1000 ends the loop
// even if procedures keep making windows.
void resetState() {
  if (!gState)
    return;
  State &s = *gState;
  // Destroy what is left, the usual way, so that procedures see it.
  for (int guard = 0; guard < 1000 && !s.desktop->children.empty(); ++guard)
    DestroyWindow(s.desktop->children.front()->handle);
  for (auto &[h, w] : s.windows)
    if (w->surface)
      releaseSurface(w.get());
  Window *desk = s.desktop;
  // s.desktop points into this table, so its entry must stay. nextHandle is not set back either:
  // old handles are not given out again until the range comes round.
  for (auto it = s.windows.begin(); it != s.windows.end();) {
    if (it->second.get() != desk)
      it = s.windows.erase(it);
    else
      ++it;
  }
  desk->children.clear();
  s.classes.clear();
  s.nextAtom = 0xC000;
  {
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.posted.clear();
    s.input.clear();
    s.quitPosted = false;
  }
  s.timers.clear();
  s.focus = s.active = s.capture = nullptr;
  memset(s.keys, 0, sizeof s.keys);
  memset(s.asyncKeys, 0, sizeof s.asyncKeys);
  s.lastMouseWindow = nullptr;
  s.lastClickMsg = 0;
  s.lastClickWindow = nullptr;
  s.doubleClickTime = 500;
  s.swapButtons = false;
  s.caret = Caret{};
  s.beeps = 0;
  s.colorsSet = false; // the default colours again
  s.currentCursor = nullptr;
  s.cursorShowCount = 0;
  s.clipboardOpen = false;
  s.clipboardHasText = false;
  s.clipboardText.clear();
  s.registeredMessages.clear();
  s.lastError = 0;
  s.cursorPos = POINT{s.backend->screenWidth() / 2, s.backend->screenHeight() / 2};
}

// Handles go up by 16: 0x10000010, 0x10000020 and so on to 0x3FFFFFF0, then from 0x10000010 again.
// A freed number is thus not reused at once.
HWND newWindowHandle() {
  State &s = st();
  // Round again past the handles in use when the range is spent.
  while (s.windows.count(s.nextHandle))
    s.nextHandle = s.nextHandle >= kLastHandle ? kHandleBase + 16 : s.nextHandle + 16;
  HWND h = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle = s.nextHandle >= kLastHandle ? kHandleBase + 16 : s.nextHandle + 16;
  return h;
}

Window *fromHandle(HWND h) {
  if (!h || !gState)
    return nullptr;
  auto it = gState->windows.find(reinterpret_cast<uint64_t>(h));
  return it == gState->windows.end() ? nullptr : it->second.get();
}

uint64_t nowMs() { return st().clock->nowMs(); }

// The clock is not owned and must outlive its use; null goes back to the state's own.
void winSetClock(WinClock *clock) {
  gClockOverride = clock;
  if (gState)
    gState->clock = clock ? clock : gState->ownClock.get();
}

WinClock *winClock() { return st().clock; }

Backend &winBackend() { return *st().backend; }

void winSetBackend(std::unique_ptr<Backend> backend) {
  if (!gState) {
    gPendingBackend = std::move(backend);
    return;
  }
  assert(gState->desktop->children.empty() && "backend replaced while windows exist");
  gState->backend = std::move(backend);
  int cx = gState->backend->screenWidth(), cy = gState->backend->screenHeight();
  gState->desktop->rect = gState->desktop->client = RECT{0, 0, cx, cy};
  // The surface was made for the old screen size, so it is dropped.
  if (gState->desktop->surface) {
    cairo_surface_destroy(gState->desktop->surface);
    gState->desktop->surface = nullptr;
  }
  gdiSetScreenSize(cx, cy);
}

} // namespace dvwin

using namespace dvwin;

// Reading the error does not build the state; setting it does.
DWORD GetLastError() { return stateExists() ? st().lastError : 0; }
void SetLastError(DWORD code) { st().lastError = code; }

// Small numbers counted from 1 in the order threads first ask, not the system's thread ids.
DWORD GetCurrentThreadId() {
  static thread_local DWORD id = [] {
    static std::atomic<DWORD> next{1};
    return next++;
  }();
  return id;
}

// A virtual clock jumps instead of waiting: at 5000, Sleep(200) moves it to 5200 and returns at
// once.
void Sleep(DWORD ms) {
  WinClock *c = st().clock;
  if (c->isVirtual()) {
    c->advanceTo(c->nowMs() + ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Cut to 32 bits, so it wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(nowMs()); }
