// The "SCROLLBAR" class and the bars of a window's frame. A bar keeps its
// range, page and position; it moves only when its owner sets the
// position, as in Win32.
#include "winscroll.h"

#include "win32.h"
#include "winbutton.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <strings.h>

namespace dvwin {
namespace {

// One state serves both kinds of bar, control and frame. The range includes `max`, and the setters
// keep `pos` where clampPos allows. Dragging changes only `trackPos`; `pos` waits for the owner.
struct Bar {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  int hit = 0;        // what the press landed on (Part below), 0 when idle
  int grabOffset = 0; // pointer to thumb start while dragging
  int pointer = 0;    // where the pointer is along the bar while pressed
};

enum Part { kNone, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

// Indexing creates a bar with the default range 0 to 100 on first use. References into a std::map
// survive changes to other entries, but not the erasure of their own when the window is destroyed.
std::map<HWND, Bar> &bars() {
  static std::map<HWND, Bar> m;
  return m;
}

// A class name too long for the buffer is cut to 15 characters and still cannot equal the 9 of
// "scrollbar".
bool isScrollBar(HWND h) {
  char cls[16];
  return GetClassName(h, cls, sizeof cls) && strcasecmp(cls, "scrollbar") == 0;
}

bool vertical(HWND h) { return GetWindowLongPtr(h, GWL_STYLE) & SBS_VERT; }

// The last position is the one where the page ends at `max`: range 0 to 100 with page 10 stops at
// 91, with page 0 or 1 at 100. `min` wins if the page leaves no room.
int clampPos(const Bar &b, int pos) {
  int top = b.max - std::max(0, int(b.page) - 1);
  return std::max(b.min, std::min(pos, std::max(b.min, top)));
}

// Geometry along the bar: arrows as long as the bar is thick, the thumb
// in the track between them.
struct Layout {
  // Pixels along the bar; both starts count from the bar's beginning, not from the track's.
  int length, arrow, trackStart, trackLength, thumbStart, thumbLength;
};

Layout layoutIn(int length, int thick, const Bar &b) {
  Layout l{};
  l.length = length;
  // On a bar too short for two full arrows they share its length, and the track shrinks to
  // nothing.
  l.arrow = std::min(thick, l.length / 2);
  l.trackStart = l.arrow;
  l.trackLength = std::max(0, l.length - 2 * l.arrow);
  int span = b.max - b.min + 1;
  // The thumb takes the page's share of the track, at least 8 pixels. A bar 200 long and 16 thick
  // has a track of 168; page 10 of 101 gives 168 * 10 / 101 = 16. The product is 64-bit because
  // large ranges would overflow an int. Without a page the thumb is about as long as the bar is
  // thick.
  l.thumbLength = b.page ? std::max(8, int(l.trackLength * int64_t(b.page) / std::max(1, span)))
                         : std::min(l.trackLength, std::max(8, thick));
  l.thumbLength = std::min(l.thumbLength, l.trackLength);
  int range = b.max - b.min - std::max(0, int(b.page) - 1);
  int room = l.trackLength - l.thumbLength;
  // The last position puts the thumb against the far arrow. In the same bar room is 152 and range
  // 91, so position 91 starts at 16 + 152 = 168 and ends at 184, where the arrow begins.
  l.thumbStart = l.trackStart + (range > 0 ? int(int64_t(room) * (b.pos - b.min) / range) : 0);
  return l;
}

Layout layout(HWND h, const Bar &b) {
  RECT rc;
  GetClientRect(h, &rc);
  bool v = vertical(h);
  return layoutIn(v ? rc.bottom : rc.right, v ? rc.right : rc.bottom, b);
}

int posFromThumb(const Bar &b, const Layout &l, int thumbStart) {
  int range = b.max - b.min - std::max(0, int(b.page) - 1);
  int room = l.trackLength - l.thumbLength;
  if (room <= 0 || range <= 0)
    return b.min;
  int off = std::max(0, std::min(room, thumbStart - l.trackStart));
  // The inverse of the thumb placement in layoutIn, rounded to the nearest position. There
  // position 45 puts the thumb 75 pixels into the track; 75 * 91 / 152 is 44.9, which cut off
  // would slip back to 44 and here returns to 45.
  return b.min + int((int64_t(off) * range + room / 2) / room);
}

// Only the distance along the bar counts, so a captured pointer beyond either end still belongs to
// that end's arrow.
Part partOf(const Layout &l, int along) {
  if (along < l.arrow)
    return kLineUp;
  if (along >= l.length - l.arrow)
    return kLineDown;
  if (along < l.thumbStart)
    return kPageUp;
  if (along >= l.thumbStart + l.thumbLength)
    return kPageDown;
  return kThumb;
}

Part partAt(HWND h, const Bar &b, int along) { return partOf(layout(h, b), along); }

// An arrow or the trough held down repeats, as the keyboard does: once at
// the press, again after a first delay, then at a steady rate, while the
// pointer stays on what was pressed (a page stops where the thumb reaches
// the pointer).
constexpr UINT_PTR kRepeatTimer = 0x5CB1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

// -1 stands for the parts that do not repeat, since 0 is a real code, SB_LINEUP. Horizontal bars
// use the same codes: Win32 gives left and right the values of up and down.
int codeOf(int part) {
  switch (part) {
  case kLineUp: return SB_LINEUP;
  case kLineDown: return SB_LINEDOWN;
  case kPageUp: return SB_PAGEUP;
  case kPageDown: return SB_PAGEDOWN;
  default: return -1;
  }
}

// The position travels in the high word and keeps only 16 bits; an owner with a larger range reads
// it in full through GetScrollInfo. The bar's handle in lParam tells the parent which bar spoke,
// where a frame bar sends null.
void tell(HWND h, int code, int pos = 0) {
  HWND parent = GetParent(h);
  if (!parent)
    return;
  SendMessage(parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
              reinterpret_cast<LPARAM>(h));
}

void fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  FillRect(dc, &r, br);
  DeleteObject(br);
}

// `up` means towards the start of the bar, so on a horizontal bar it is the left arrow.
void arrow(HDC dc, RECT r, bool v, bool up, bool enabled) {
  fill(dc, r, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, s = 3;
  POINT p[3];
  if (v) {
    int d = up ? -1 : 1;
    // For an up arrow d is -1: the base lies at cy + 1, from cx - 3 to cx + 3, and the tip at cy -
    // 2.
    p[0] = {cx - s, cy - d * s / 2};
    p[1] = {cx + s, cy - d * s / 2};
    p[2] = {cx, cy + d * (s + 1) / 2};
  } else {
    int d = up ? -1 : 1;
    p[0] = {cx - d * s / 2, cy - s};
    p[1] = {cx - d * s / 2, cy + s};
    p[2] = {cx + d * (s + 1) / 2, cy};
  }
  COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  HBRUSH br = CreateSolidBrush(ink);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  // The old brush and pen go back in first, because an object must not be deleted while it is
  // selected into a device context.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(br);
  DeleteObject(pen);
}

// Arrows and thumb of a bar over `r` (its background already painted).
void drawBar(HDC dc, const RECT &r, bool v, const Bar &b, bool enabled) {
  int width = r.right - r.left, height = r.bottom - r.top;
  Layout l = layoutIn(v ? height : width, v ? width : height, b);
  // Turns a stretch along the bar into a rectangle over its full thickness, so the drawing below
  // need not know the direction.
  auto span = [&](int a, int len) {
    return v ? RECT{r.left, r.top + a, r.right, r.top + a + len}
             : RECT{r.left + a, r.top, r.left + a + len, r.bottom};
  };
  arrow(dc, span(0, l.arrow), v, true, enabled);
  arrow(dc, span(l.length - l.arrow, l.arrow), v, false, enabled);
  // A disabled bar, or one whose range is a single value, shows its arrows without a thumb.
  if (enabled && l.trackLength > 0 && b.max > b.min) {
    RECT t = span(l.thumbStart, l.thumbLength);
    fill(dc, t, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  controlBackground(h, dc, WM_CTLCOLORSCROLLBAR, rc);
  drawBar(dc, rc, vertical(h), bars()[h], IsWindowEnabled(h));
  EndPaint(h, &ps);
}

int along(HWND h, LPARAM lp) { return vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp); }

void press(HWND h, LPARAM lp) {
  Bar &b = bars()[h];
  Part p = partAt(h, b, along(h, lp));
  b.hit = p;
  b.pointer = along(h, lp);
  // With the capture the bar gets the moves and the release even when the pointer leaves it.
  SetCapture(h);
  if (p == kThumb) {
    // Remembering where on the thumb the press landed keeps it from jumping: pressed at 100 with
    // the thumb at 91, the offset 9 is taken off again in drag.
    b.grabOffset = along(h, lp) - layout(h, b).thumbStart;
    b.trackPos = b.pos;
    return;
  }
  if (codeOf(p) < 0)
    return;
  tell(h, codeOf(p));
  // The parent's handler may have destroyed the bar or ended the press, so the state is looked up
  // afresh before the repeat starts.
  if (IsWindow(h) && bars()[h].hit == p)
    SetTimer(h, kRepeatTimer, kFirstRepeatMs, nullptr);
}

void repeat(HWND h) {
  Bar &b = bars()[h];
  int code = codeOf(b.hit);
  if (code < 0) {
    KillTimer(h, kRepeatTimer);
    return;
  }
  // Setting the timer again under the same id replaces the first delay with the steady rate. It
  // comes before the message because the parent may destroy the bar while handling it.
  SetTimer(h, kRepeatTimer, kRepeatMs, nullptr);
  // The timer runs on while the pointer is elsewhere, so scrolling resumes when it comes back.
  // Paging pauses once the thumb lies under the pointer, as the part there is then kThumb.
  if (partAt(h, b, b.pointer) == b.hit)
    tell(h, code);
}

void drag(HWND h, LPARAM lp) {
  Bar &b = bars()[h];
  // Kept for arrows and trough too, since repeat compares this point with the pressed part.
  b.pointer = along(h, lp);
  if (b.hit != kThumb)
    return;
  int pos = posFromThumb(b, layout(h, b), along(h, lp) - b.grabOffset);
  // Compared with the last position reported, not with `pos`, which stays put if the owner does
  // not follow the drag. Moves within one position send nothing.
  if (pos == b.trackPos)
    return;
  b.trackPos = pos;
  tell(h, SB_THUMBTRACK, pos);
}

void release(HWND h) {
  Bar &b = bars()[h];
  int hit = b.hit;
  // Cleared before the capture is given up: ReleaseCapture brings WM_CAPTURECHANGED, which would
  // otherwise call release a second time.
  b.hit = kNone;
  KillTimer(h, kRepeatTimer);
  if (GetCapture() == h)
    ReleaseCapture();
  if (hit == kThumb)
    tell(h, SB_THUMBPOSITION, b.trackPos);
  if (hit != kNone)
    tell(h, SB_ENDSCROLL);
}

// The wheel moves a bar three lines a notch, up when turned away from the
// user.
constexpr int kWheelLines = 3;

int wheelLines(WPARAM wp) {
  int delta = GET_WHEEL_DELTA_WPARAM(wp);
  // A full notch of 120 gives 3 lines and 240 gives 6. A small turn of 30 comes to 0 and is raised
  // to 1 below, so fine wheels still scroll.
  int lines = kWheelLines * std::abs(delta) / WHEEL_DELTA;
  return delta == 0 ? 0 : std::max(1, lines) * (delta > 0 ? -1 : 1);
}

void wheel(HWND h, WPARAM wp) {
  int lines = wheelLines(wp);
  // Each line is a message of its own, and the parent may destroy the bar during one of them,
  // hence the test on each round.
  for (int i = 0; i < std::abs(lines) && IsWindow(h); ++i)
    tell(h, lines < 0 ? SB_LINEUP : SB_LINEDOWN);
  if (lines && IsWindow(h))
    tell(h, SB_ENDSCROLL);
}

} // namespace

bool wheelScrolls(HWND h, WPARAM wp) {
  int lines = wheelLines(wp);
  if (!lines)
    return false;
  // The window's own vertical bar comes first; otherwise the first usable vertical SCROLLBAR child
  // takes the wheel. The result says whether a bar was told, not whether anything moved.
  if (GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL) {
    for (int i = 0; i < std::abs(lines) && IsWindow(h); ++i)
      SendMessage(h, WM_VSCROLL, MAKEWPARAM(lines < 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
    if (IsWindow(h))
      SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return true;
  }
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (isScrollBar(c) && vertical(c) && IsWindowVisible(c) && IsWindowEnabled(c)) {
      wheel(c, wp);
      return true;
    }
  return false;
}

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  // The last message a window gets, so no later one can create the entry again; the default
  // procedure still runs.
  case WM_NCDESTROY: bars().erase(h); break;
  case WM_CREATE: bars()[h]; return 0;
  case WM_PAINT: paint(h); return 0;
  // Reported as done, because paint fills the background itself.
  case WM_ERASEBKGND: return 1;
  case WM_LBUTTONDOWN:
  // The second of two quick presses can arrive as a double click and must scroll like the first.
  case WM_LBUTTONDBLCLK: press(h, lp); return 0;
  case WM_MOUSEMOVE: drag(h, lp); return 0;
  case WM_LBUTTONUP: release(h); return 0;
  case WM_TIMER:
    if (wp == kRepeatTimer)
      repeat(h);
    return 0;
  case WM_MOUSEWHEEL: wheel(h, wp); return 0;
  case WM_CAPTURECHANGED:
    // lParam names the window that gains the capture. Losing it to another window ends the press
    // as a release would.
    if (bars()[h].hit != kNone && reinterpret_cast<HWND>(lp) != h)
      release(h);
    return 0;
  case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
  case SBM_SETPOS: return SetScrollPos(h, SB_CTL, int(wp), BOOL(lp));
  case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
  case SBM_SETRANGE:
  case SBM_SETRANGEREDRAW:
    SetScrollRange(h, SB_CTL, int(wp), int(lp), msg == SBM_SETRANGEREDRAW);
    return bars()[h].pos;
  case SBM_GETRANGE:
    return GetScrollRange(h, SB_CTL, reinterpret_cast<int *>(wp), reinterpret_cast<int *>(lp));
  case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lp), BOOL(wp));
  case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lp));
  }
  return DefWindowProc(h, msg, wp, lp);
}

// ---- The bars of a window's frame (WS_VSCROLL, WS_HSCROLL) ----
// They live in the non-client area to the right of and below the client
// area; a press runs its own tracking loop, as Win32's default procedure
// does, and reports to the window itself with a null lParam.
namespace {

// Keyed by window and SB_VERT or SB_HORZ, so one window can have both bars. Entries appear on
// first use and last until forgetFrameBars.
std::map<std::pair<HWND, int>, Bar> &frameBars() {
  static std::map<std::pair<HWND, int>, Bar> m;
  return m;
}

bool hasFrameBar(HWND h, int bar) {
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
  return (bar == SB_VERT && (style & WS_VSCROLL)) || (bar == SB_HORZ && (style & WS_HSCROLL));
}

// The bar's rectangle in window coordinates.
bool frameBarRect(HWND h, int bar, RECT *r) {
  if (!hasFrameBar(h, bar))
    return false;
  POINT o{0, 0};
  ClientToScreen(h, &o);
  RECT wr, c;
  GetWindowRect(h, &wr);
  GetClientRect(h, &c);
  // The client area's offset in the window. If the window starts at x 100 and the client area at
  // 104, ox is 4, and with a client width of 300 the vertical bar starts at 304.
  int ox = o.x - wr.left, oy = o.y - wr.top;
  if (bar == SB_VERT)
    *r = RECT{ox + c.right, oy, ox + c.right + GetSystemMetrics(SM_CXVSCROLL), oy + c.bottom};
  else
    *r = RECT{ox, oy + c.bottom, ox + c.right, oy + c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return true;
}

Layout frameLayout(const RECT &r, bool v, const Bar &b) {
  int width = r.right - r.left, height = r.bottom - r.top;
  return layoutIn(v ? height : width, v ? width : height, b);
}

POINT screenPoint(const MSG &m) {
  POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  // Non-client mouse messages already carry screen coordinates; the others are relative to the
  // window they were sent to.
  if (m.message < WM_NCMOUSEMOVE || m.message > WM_NCMBUTTONDBLCLK)
    ClientToScreen(m.hwnd, &p);
  return p;
}

void redrawFrame(HWND h) {
  // A wParam of 1 asks for the whole frame to be painted.
  if (IsWindowVisible(h))
    SendMessage(h, WM_NCPAINT, 1, 0);
}

} // namespace

// The device context must have its origin at the window's corner, since frameBarRect works in
// window coordinates.
void paintFrameBars(HWND h, HDC dc) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT r;
    if (!frameBarRect(h, bar, &r))
      continue;
    fill(dc, r, GetSysColor(COLOR_SCROLLBAR));
    drawBar(dc, r, bar == SB_VERT, frameBars()[{h, bar}], IsWindowEnabled(h));
  }
}

void trackFrameBar(HWND h, int bar, POINT at) {
  RECT r, wr;
  if (!frameBarRect(h, bar, &r))
    return;
  GetWindowRect(h, &wr);
  bool v = bar == SB_VERT;
  auto alongOf = [&](POINT p) { return v ? p.y - wr.top - r.top : p.x - wr.left - r.left; };
  UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
  auto tellSelf = [&](int code, int pos) { SendMessage(h, msg, MAKEWPARAM(code, pos), 0); };
  // Part and grab offset are settled before the first message goes out, because its handler may
  // move the thumb.
  Layout l = frameLayout(r, v, frameBars()[{h, bar}]);
  Part part = partOf(l, alongOf(at));
  int grab = alongOf(at) - l.thumbStart;
  switch (part) {
  case kLineUp: tellSelf(SB_LINEUP, 0); break;
  case kLineDown: tellSelf(SB_LINEDOWN, 0); break;
  case kPageUp: tellSelf(SB_PAGEUP, 0); break;
  case kPageDown: tellSelf(SB_PAGEDOWN, 0); break;
  default: break;
  }
  {
    Bar &b = frameBars()[{h, bar}];
    b.hit = part;
    // Read after the first step, so it starts from the position the handler has set.
    b.trackPos = b.pos;
  }
  SetCapture(h);
  int pointer = alongOf(at);
  if (codeOf(part) >= 0)
    SetTimer(h, kRepeatTimer, kFirstRepeatMs, nullptr);
  MSG m;
  // The loop also ends when something else takes the capture, for instance a window opened by a
  // scroll handler.
  while (GetCapture() == h) {
    BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      // The quit message was taken out of the queue here, so it is posted again for the outer
      // message loop.
      if (got == 0)
        PostQuitMessage(int(m.wParam));
      break;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP)
      break;
    // Handled here and not dispatched, so the window's own procedure does not see a timer it did
    // not set.
    if (m.message == WM_TIMER && m.hwnd == h && m.wParam == kRepeatTimer) {
      SetTimer(h, kRepeatTimer, kRepeatMs, nullptr);
      if (partOf(frameLayout(r, v, frameBars()[{h, bar}]), pointer) == part)
        tellSelf(codeOf(part), 0);
      continue;
    }
    // Everything else is dispatched as usual, so painting and other timers go on during the press.
    if (m.message != WM_MOUSEMOVE && m.message != WM_NCMOUSEMOVE) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    // Followed for every part, as the repeat above needs it; only a thumb drag goes on to report a
    // position.
    pointer = alongOf(screenPoint(m));
    if (part != kThumb || !IsWindow(h))
      continue;
    Bar &b = frameBars()[{h, bar}];
    int pos = posFromThumb(b, frameLayout(r, v, b), alongOf(screenPoint(m)) - grab);
    if (pos != b.trackPos) {
      b.trackPos = pos;
      tellSelf(SB_THUMBTRACK, pos);
    }
  }
  // For a destroyed window the lookup below would create a new entry that nothing removes.
  if (!IsWindow(h))
    return;
  KillTimer(h, kRepeatTimer);
  if (GetCapture() == h)
    ReleaseCapture();
  Bar &b = frameBars()[{h, bar}];
  // Copied out first, so that no reference into the map is needed once the handlers run.
  int track = b.trackPos;
  b.hit = kNone;
  if (part == kThumb)
    tellSelf(SB_THUMBPOSITION, track);
  tellSelf(SB_ENDSCROLL, 0);
}

// Without this, a later window given the same handle value would inherit the old range and
// position.
void forgetFrameBars(HWND h) {
  frameBars().erase({h, SB_VERT});
  frameBars().erase({h, SB_HORZ});
}

} // namespace dvwin

using namespace dvwin;

namespace {

// The state of a bar: a "SCROLLBAR" window's own (SB_CTL) or one of a
// window's frame bars; null when the window has no such bar.
Bar *barOf(HWND hwnd, int bar) {
  if (bar == SB_CTL)
    return isScrollBar(hwnd) ? &bars()[hwnd] : nullptr;
  if ((bar == SB_VERT || bar == SB_HORZ) && IsWindow(hwnd) && hasFrameBar(hwnd, bar))
    return &frameBars()[{hwnd, bar}];
  return nullptr;
}

void redraw(HWND hwnd, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(hwnd, nullptr, TRUE);
  else
    redrawFrame(hwnd);
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  // Range, page and position are applied in this order because each is limited by the ones before
  // it.
  Bar *p = info ? barOf(hwnd, bar) : nullptr;
  if (!p)
    return 0;
  Bar &b = *p;
  if (info->fMask & SIF_RANGE) {
    b.min = info->nMin;
    b.max = std::max(info->nMin, info->nMax);
  }
  // A page cannot exceed the range: for 0 to 100, a page of 500 becomes 101 and leaves 0 as the
  // only position.
  if (info->fMask & SIF_PAGE)
    b.page = std::min<UINT>(info->nPage, UINT(b.max - b.min + 1));
  if (info->fMask & SIF_POS)
    b.pos = info->nPos;
  // Done even when no position was given, since a new range or page can push the old one out: at
  // 91 in 0 to 100, a page of 50 pulls it back to 51.
  b.pos = clampPos(b, b.pos);
  // The parameter hides the function of the same name, hence the leading "::".
  if (redraw)
    ::redraw(hwnd, bar);
  return b.pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  Bar *p = info ? barOf(hwnd, bar) : nullptr;
  if (!p)
    return FALSE;
  Bar &b = *p;
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE)
    info->nPage = b.page;
  if (info->fMask & SIF_POS)
    info->nPos = b.pos;
  // While the thumb is held this is the dragged position in full, beyond the 16 bits of the
  // message; otherwise it equals the set position.
  if (info->fMask & SIF_TRACKPOS)
    info->nTrackPos = b.hit == kThumb ? b.trackPos : b.pos;
  return TRUE;
}

// Returns the position before the call, whereas SetScrollInfo returns the new one.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Bar *b = barOf(hwnd, bar);
  if (!b)
    return 0;
  int old = b->pos;
  b->pos = clampPos(*b, pos);
  if (redraw)
    ::redraw(hwnd, bar);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Bar *b = barOf(hwnd, bar);
  return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  // Tested separately because a 0 from SetScrollInfo may be a position as well as a failure.
  if (!barOf(hwnd, bar))
    return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

// Either pointer may be null, and on failure neither value is written.
BOOL GetScrollRange(HWND hwnd, int bar, int *min, int *max) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si))
    return FALSE;
  if (min)
    *min = si.nMin;
  if (max)
    *max = si.nMax;
  return TRUE;
}
