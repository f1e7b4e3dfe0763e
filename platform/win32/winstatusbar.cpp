// The status window ("msctls_statusbar32"): one line of text along the
// bottom of its parent, in parts or (SB_SIMPLE) in one simple part.
#include "wintoolbar.h"

#include "win32/gdi.h"
#include "winimpl.h"

#include <cstring>
#include <map>
#include <string>

namespace dvwin {
namespace {

// Shows one line of text at the bottom of a parent window, taken from one of two stored strings,
// the ordinary or the simple one. A bar's entry is made at WM_NCCREATE and erased at WM_NCDESTROY;
// messages outside that span get the default handling. Later changes of text or mode are stored
// and followed by a repaint, where paint() picks the string.
struct StatusBar {
  bool simple = false;
  std::string parts[2]; // part 0 and the simple part
};

std::map<HWND, StatusBar> &statusBars() {
  static std::map<HWND, StatusBar> s;
  return s;
}

// The low byte is the part number; the bits above it are drawing flags. Only SB_SIMPLEID reaches
// the simple text: parts 0 and 3, say, share one string.
std::string &partText(StatusBar &s, WPARAM part) {
  return (part & 0xFF) == SB_SIMPLEID ? s.parts[1] : s.parts[0];
}

void paint(HWND hwnd, StatusBar &s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT top{r.left, r.top, r.right, r.top + 1};
  FillRect(dc, &top, GetSysColorBrush(COLOR_BTNSHADOW));
  const std::string &text = s.simple ? s.parts[1] : s.parts[0];
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // Starts below the shadow line and keeps 4 pixels free at each side.
  RECT tr{r.left + 4, r.top + 1, r.right - 4, r.bottom};
  DrawText(dc, text.c_str(), int(text.size()), &tr,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Along the bottom of the parent, the width of its client area.
void place(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent)
    return;
  RECT pc;
  GetClientRect(parent, &pc);
  // 20 + 2 = 22 pixels: in a client area 300 high the bar starts at 278.
  int height = GetSystemMetrics(SM_CYMENU) + 2;
  SetWindowPos(hwnd, nullptr, 0, pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

LRESULT CALLBACK statusBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    statusBars()[hwnd];
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  auto found = statusBars().find(hwnd);
  if (found == statusBars().end())
    return DefWindowProc(hwnd, msg, wp, lp);
  StatusBar &s = found->second;
  switch (msg) {
  case WM_CREATE: {
    auto *cs = reinterpret_cast<const CREATESTRUCT *>(lp);
    // A name that is a resource number is no pointer to text and must not be read as one.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
      s.parts[0] = cs->lpszName;
    place(hwnd);
    return 0;
  }
  // `s` and `found` are dead after the erase, so nothing below may use them.
  case WM_NCDESTROY: statusBars().erase(found); return DefWindowProc(hwnd, msg, wp, lp);
  case WM_PAINT: paint(hwnd, s); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_SETTEXT:
    partText(s, 0) = lp ? reinterpret_cast<const char *>(lp) : "";
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
  case SB_SETTEXT:
    partText(s, wp) = lp ? reinterpret_cast<const char *>(lp) : "";
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
  case SB_GETTEXTLENGTH: return LRESULT(partText(s, wp).size());
  case SB_GETTEXT: {
    const std::string &text = partText(s, wp);
    // No buffer size comes with the message: the caller needs room for SB_GETTEXTLENGTH plus one
    // byte for the null.
    if (lp)
      memcpy(reinterpret_cast<char *>(lp), text.c_str(), text.size() + 1);
    return LRESULT(text.size());
  }
  case WM_GETTEXTLENGTH: return LRESULT(s.parts[0].size());
  case SB_SIMPLE:
    s.simple = wp != 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

} // namespace dvwin

// The size is left at zero because WM_CREATE places the bar. For a child window the menu argument
// carries its id.
HWND CreateStatusWindow(LONG style, LPCSTR text, HWND parent, UINT id) {
  return CreateWindowEx(0, STATUSCLASSNAME, text, DWORD(style), 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}
