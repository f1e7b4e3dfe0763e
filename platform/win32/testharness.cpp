/*
 * Drives the window layer from a test. Input goes in through the inject functions after its client
 * coordinates are turned into screen ones, and the test then calls runUntilIdle or advance to
 * dispatch what is waiting. Timers run on the harness's own virtual clock, installed for the
 * harness's lifetime along with any idle hook. Pixels are read from the backing surface of the
 * top-level window, which its children share.
 */
#include "testharness.h"

#include "winimpl.h"
#include "winscript.h"

namespace wintest {

using namespace dvwin;

Harness::Harness() {
  // A backend can be replaced only while no window exists, so a later harness in the same process
  // keeps the one already installed.
  if (!stateExists())
    winSetBackend(makeHeadlessBackend());
  winSetClock(&clock_);
  resetState();
}

Harness::~Harness() {
  // The hook data points at this object and the clock is a member, so both must be uninstalled
  // before the members go.
  winSetIdleHook(nullptr, nullptr);
  resetState();
  winSetClock(nullptr);
}

void Harness::onIdle(std::function<bool()> idle) {
  idle_ = std::move(idle);
  if (!idle_) {
    winSetIdleHook(nullptr, nullptr);
    return;
  }
  // A lambda without captures converts to the plain function pointer the hook needs; the harness
  // travels as its data argument.
  winSetIdleHook([](void *self) { return static_cast<Harness *>(self)->idle_(); }, this);
}

uint64_t Harness::now() const { return const_cast<VirtualClock &>(clock_).nowMs(); }

ATOM Harness::registerClass(const char *name, WNDPROC proc, UINT style, int wndExtra) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = wndExtra;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

HWND Harness::createTopLevel(const char *className, int cw, int ch, const char *title, DWORD style) {
  RECT r{0, 0, cw, ch};
  AdjustWindowRect(&r, style, FALSE);
  // AdjustWindowRect moves left and top below zero, so the outer size is the difference of the
  // edges, not right and bottom alone.
  return CreateWindow(className, title, style | WS_VISIBLE, 100, 100, r.right - r.left, r.bottom - r.top,
                      nullptr, nullptr, nullptr, nullptr);
}

HWND Harness::createChild(const char *className, HWND parent, int x, int y, int width, int height, int id,
                          DWORD style) {
  return CreateWindow(className, "", style, x, y, width, height, parent,
                      reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
}

int Harness::runUntilIdle(int limit) {
  int n = 0;
  MSG m;
  // The limit ends the loop even when handlers keep posting; a result equal to it means messages
  // may remain.
  while (n < limit && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

void Harness::advance(uint64_t ms) {
  // With the clock at 1000 and timers due at 1020 and 1040, advance(50) stops at 1020 and 1040,
  // running until idle at each, and ends at 1050.
  uint64_t target = clock_.nowMs() + ms;
  runUntilIdle();
  for (;;) {
    uint64_t due;
    if (!nextTimerDue(&due) || due > target)
      break;
    clock_.advanceTo(due);
    runUntilIdle();
  }
  clock_.advanceTo(target);
  runUntilIdle();
}

static POINT toScreen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void Harness::mouseMove(HWND hwnd, int x, int y) {
  POINT p = toScreen(hwnd, x, y);
  injectMouseMove(p.x, p.y);
}

void Harness::mouseDown(HWND hwnd, int x, int y, MouseButton b) {
  POINT p = toScreen(hwnd, x, y);
  injectMouseButton(b, true, p.x, p.y);
}

void Harness::mouseUp(HWND hwnd, int x, int y, MouseButton b) {
  POINT p = toScreen(hwnd, x, y);
  injectMouseButton(b, false, p.x, p.y);
}

void Harness::click(HWND hwnd, int x, int y, MouseButton b) {
  mouseDown(hwnd, x, y, b);
  mouseUp(hwnd, x, y, b);
}

void Harness::keyDown(UINT vk) { injectKey(vk, true); }
void Harness::keyUp(UINT vk) { injectKey(vk, false); }
void Harness::keyPress(UINT vk) {
  injectKey(vk, true);
  injectKey(vk, false);
}

void Harness::typeText(const std::string &text) { injectText(text); }

int Harness::beepCount() { return st().beeps; }

bool Harness::hasUpdateRegion(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != 0; }

COLORREF Harness::pixel(HWND hwnd, int x, int y) {
  Window *w = fromHandle(hwnd);
  Window *top = w ? topLevelOf(w) : nullptr;
  if (!top || !top->surface)
    return CLR_INVALID;
  POINT o = surfaceOrigin(w, true);
  int sx = o.x + x, sy = o.y + y;
  cairo_surface_t *s = top->surface;
  // Cairo may hold back drawing, so it is flushed before the pixel memory is read directly.
  cairo_surface_flush(s);
  if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(s) || sy >= cairo_image_surface_get_height(s))
    return CLR_INVALID;
  const unsigned char *data = cairo_image_surface_get_data(s);
  uint32_t v = *reinterpret_cast<const uint32_t *>(data + size_t(sy) * cairo_image_surface_get_stride(s) +
                                                   size_t(sx) * 4);
  // The pixel word holds red in bits 16 to 23 and blue lowest, the reverse of COLORREF: 0xFF8000
  // becomes RGB(255, 128, 0).
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool Harness::writePng(HWND hwnd, const std::string &path) {
  Window *top = topLevelOf(fromHandle(hwnd));
  if (!top || !top->surface)
    return false;
  cairo_surface_flush(top->surface);
  return cairo_surface_write_to_png(top->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Harness::writeScreenPng(const RECT &area, const std::string &path) {
  return dvwin::writeScreenPng(area, path);
}

} // namespace wintest
