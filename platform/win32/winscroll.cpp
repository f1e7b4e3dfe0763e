// The "SCROLLBAR" class. The bar keeps its range, page and position; it
// moves only when its owner sets the position, as in Win32.
#include "winscroll.h"

#include "win32.h"
#include "winbutton.h"

#include <algorithm>
#include <map>
#include <strings.h>

namespace dvwin {
namespace {

struct Bar {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  int hit = 0;        // what the press landed on (Part below), 0 when idle
  int grabOffset = 0; // pointer to thumb start while dragging
};

enum Part { kNone, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

std::map<HWND, Bar> &bars() {
  static std::map<HWND, Bar> m;
  return m;
}

bool isScrollBar(HWND h) {
  char cls[16];
  return GetClassName(h, cls, sizeof cls) && strcasecmp(cls, "scrollbar") == 0;
}

bool vertical(HWND h) { return GetWindowLongPtr(h, GWL_STYLE) & SBS_VERT; }

int clampPos(const Bar &b, int pos) {
  int top = b.max - std::max(0, int(b.page) - 1);
  return std::max(b.min, std::min(pos, std::max(b.min, top)));
}

// Geometry along the bar: arrows as long as the bar is thick, the thumb
// in the track between them.
struct Layout {
  int length, arrow, trackStart, trackLength, thumbStart, thumbLength;
};

Layout layout(HWND h, const Bar &b) {
  RECT rc;
  GetClientRect(h, &rc);
  bool v = vertical(h);
  Layout l{};
  l.length = v ? rc.bottom : rc.right;
  int thick = v ? rc.right : rc.bottom;
  l.arrow = std::min(thick, l.length / 2);
  l.trackStart = l.arrow;
  l.trackLength = std::max(0, l.length - 2 * l.arrow);
  int span = b.max - b.min + 1;
  l.thumbLength = b.page ? std::max(8, int(l.trackLength * int64_t(b.page) / std::max(1, span)))
                         : std::min(l.trackLength, std::max(8, thick));
  l.thumbLength = std::min(l.thumbLength, l.trackLength);
  int range = b.max - b.min - std::max(0, int(b.page) - 1);
  int room = l.trackLength - l.thumbLength;
  l.thumbStart = l.trackStart + (range > 0 ? int(int64_t(room) * (b.pos - b.min) / range) : 0);
  return l;
}

int posFromThumb(const Bar &b, const Layout &l, int thumbStart) {
  int range = b.max - b.min - std::max(0, int(b.page) - 1);
  int room = l.trackLength - l.thumbLength;
  if (room <= 0 || range <= 0)
    return b.min;
  int off = std::max(0, std::min(room, thumbStart - l.trackStart));
  return b.min + int((int64_t(off) * range + room / 2) / room);
}

Part partAt(HWND h, const Bar &b, int along) {
  Layout l = layout(h, b);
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

void arrow(HDC dc, RECT r, bool v, bool up, bool enabled) {
  fill(dc, r, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, s = 3;
  POINT p[3];
  if (v) {
    int d = up ? -1 : 1;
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
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(br);
  DeleteObject(pen);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Bar &b = bars()[h];
  RECT rc;
  GetClientRect(h, &rc);
  bool v = vertical(h);
  bool enabled = IsWindowEnabled(h);
  controlBackground(h, dc, WM_CTLCOLORSCROLLBAR, rc);
  Layout l = layout(h, b);
  auto span = [&](int a, int len) {
    return v ? RECT{0, a, rc.right, a + len} : RECT{a, 0, a + len, rc.bottom};
  };
  arrow(dc, span(0, l.arrow), v, true, enabled);
  arrow(dc, span(l.length - l.arrow, l.arrow), v, false, enabled);
  if (enabled && l.trackLength > 0 && b.max > b.min) {
    RECT t = span(l.thumbStart, l.thumbLength);
    fill(dc, t, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
  EndPaint(h, &ps);
}

int along(HWND h, LPARAM lp) { return vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp); }

void press(HWND h, LPARAM lp) {
  Bar &b = bars()[h];
  Part p = partAt(h, b, along(h, lp));
  b.hit = p;
  SetCapture(h);
  switch (p) {
  case kLineUp: tell(h, SB_LINEUP); break;
  case kLineDown: tell(h, SB_LINEDOWN); break;
  case kPageUp: tell(h, SB_PAGEUP); break;
  case kPageDown: tell(h, SB_PAGEDOWN); break;
  case kThumb:
    b.grabOffset = along(h, lp) - layout(h, b).thumbStart;
    b.trackPos = b.pos;
    break;
  default: break;
  }
}

void drag(HWND h, LPARAM lp) {
  Bar &b = bars()[h];
  if (b.hit != kThumb)
    return;
  int pos = posFromThumb(b, layout(h, b), along(h, lp) - b.grabOffset);
  if (pos == b.trackPos)
    return;
  b.trackPos = pos;
  tell(h, SB_THUMBTRACK, pos);
}

void release(HWND h) {
  Bar &b = bars()[h];
  int hit = b.hit;
  b.hit = kNone;
  if (GetCapture() == h)
    ReleaseCapture();
  if (hit == kThumb)
    tell(h, SB_THUMBPOSITION, b.trackPos);
  if (hit != kNone)
    tell(h, SB_ENDSCROLL);
}

} // namespace

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_NCDESTROY: bars().erase(h); break;
  case WM_CREATE: bars()[h]; return 0;
  case WM_PAINT: paint(h); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: press(h, lp); return 0;
  case WM_MOUSEMOVE: drag(h, lp); return 0;
  case WM_LBUTTONUP: release(h); return 0;
  case WM_CAPTURECHANGED:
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

} // namespace dvwin

using namespace dvwin;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (bar != SB_CTL || !info || !isScrollBar(hwnd))
    return 0;
  Bar &b = bars()[hwnd];
  if (info->fMask & SIF_RANGE) {
    b.min = info->nMin;
    b.max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE)
    b.page = std::min<UINT>(info->nPage, UINT(b.max - b.min + 1));
  if (info->fMask & SIF_POS)
    b.pos = info->nPos;
  b.pos = clampPos(b, b.pos);
  if (redraw)
    InvalidateRect(hwnd, nullptr, TRUE);
  return b.pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (bar != SB_CTL || !info || !isScrollBar(hwnd))
    return FALSE;
  Bar &b = bars()[hwnd];
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE)
    info->nPage = b.page;
  if (info->fMask & SIF_POS)
    info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS)
    info->nTrackPos = b.hit == kThumb ? b.trackPos : b.pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar != SB_CTL || !isScrollBar(hwnd))
    return 0;
  Bar &b = bars()[hwnd];
  int old = b.pos;
  b.pos = clampPos(b, pos);
  if (redraw)
    InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar != SB_CTL || !isScrollBar(hwnd))
    return 0;
  return bars()[hwnd].pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  if (bar != SB_CTL || !isScrollBar(hwnd))
    return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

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
