// The "STATIC" class. Its state lives in a table keyed by the handle.
#include "winstatic.h"

#include "win32.h"
#include "winbutton.h"

#include <map>
#include <string>

namespace dvwin {
namespace {

// Runs label-like controls whose type bits in the style choose between text, icon, bitmap,
// rectangle, frame, etched line and drawing by the parent. staticProc keeps a font and an image
// per window in a table, and paint() reads them and the style afresh each time. A new image goes
// through setImage(), which stores it, may resize the control and asks for a repaint. The entry is
// dropped at WM_NCDESTROY; the font and image themselves are not deleted here.
struct Static {
  HFONT font = nullptr;
  HANDLE image = nullptr; // HICON for SS_ICON, HBITMAP for SS_BITMAP
};

std::map<HWND, Static> &statics() {
  static std::map<HWND, Static> m;
  return m;
}

// Makes an empty entry for a handle not yet in the table. References into a std::map survive later
// insertions, so paint() can hold one while it sends messages.
Static &state(HWND h) { return statics()[h]; }
LONG_PTR styleOf(HWND h) { return GetWindowLongPtr(h, GWL_STYLE); }
UINT kindOf(HWND h) { return UINT(styleOf(h) & SS_TYPEMASK); }

// System and resource icons are 32 by 32; icons read from files know
// their own size.
bool iconSize(HICON icon, int *w, int *h) {
  if (!icon)
    return false;
  if (!iconKind(icon, w, h))
    *w = *h = 32;
  return true;
}

void fillSys(HDC dc, const RECT &rc, int index, bool frameOnly) {
  // The colour is read and the brush made on each call, so a change by SetSysColors() shows at the
  // next paint.
  HBRUSH br = CreateSolidBrush(GetSysColor(index));
  if (frameOnly)
    FrameRect(dc, &rc, br);
  else
    FillRect(dc, &rc, br);
  DeleteObject(br);
}

void paintText(HWND h, HDC dc, const RECT &rc) {
  int n = GetWindowTextLength(h);
  // One more than the text, for the null that GetWindowText writes; the resize below takes it off
  // again.
  std::string t(size_t(n) + 1, '\0');
  GetWindowText(h, t.data(), n + 1);
  t.resize(size_t(n));
  UINT k = kindOf(h);
  UINT format = DT_EXPANDTABS;
  if (k == SS_CENTER)
    format |= DT_CENTER | DT_WORDBREAK;
  else if (k == SS_RIGHT)
    format |= DT_RIGHT | DT_WORDBREAK;
  else if (k == SS_LEFT)
    format |= DT_LEFT | DT_WORDBREAK;
  else if (k == SS_LEFTNOWORDWRAP)
    format |= DT_LEFT; // lines break where the text breaks them, never by width
  else
    format |= DT_LEFT | DT_SINGLELINE; // SS_SIMPLE
  if (styleOf(h) & SS_NOPREFIX)
    format |= DT_NOPREFIX;
  // DrawText centres vertically only on a single line, so word wrap has to go: SS_CENTER ends up
  // with DT_CENTER, DT_SINGLELINE and DT_VCENTER.
  if (styleOf(h) & SS_CENTERIMAGE)
    format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  // Shortening works on one line too. Any ellipsis style but SS_PATHELLIPSIS, SS_WORDELLIPSIS
  // included, shortens at the end.
  LONG_PTR ellipsis = styleOf(h) & SS_ELLIPSISMASK;
  if (ellipsis)
    format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE |
             (ellipsis == SS_PATHELLIPSIS ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS);
  SetBkMode(dc, TRANSPARENT);
  // Comes after controlBackground() in paint(), so the grey of a disabled control replaces a text
  // colour set on the DC before.
  if (!IsWindowEnabled(h))
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT r = rc;
  DrawText(dc, t.c_str(), int(t.size()), &r, format);
}

// Icons are drawn as the layer's plain icon face: a framed square of the
// icon's size, centred when SS_CENTERIMAGE asks.
void paintIcon(HWND h, HDC dc, const RECT &rc) {
  HICON icon = reinterpret_cast<HICON>(state(h).image);
  int w = 0, hgt = 0;
  if (!iconSize(icon, &w, &hgt))
    return;
  int x = rc.left, y = rc.top;
  if (styleOf(h) & SS_CENTERIMAGE) {
    // In a control 100 wide, an icon of 32 starts at (0 + 100 - 32) / 2 = 34. A larger icon starts
    // at a negative place and is cut on both sides.
    x = (rc.left + rc.right - w) / 2;
    y = (rc.top + rc.bottom - hgt) / 2;
  }
  DrawIcon(dc, x, y, icon);
}

void paintBitmap(HWND h, HDC dc, const RECT &rc) {
  HBITMAP bmp = reinterpret_cast<HBITMAP>(state(h).image);
  BITMAP bm{};
  // GetObject returns 0 for a handle that is no bitmap, and only the background is then seen.
  if (!bmp || !GetObject(bmp, sizeof bm, &bm))
    return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(dc, rc.left, rc.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before that is deleted, and can be in only one DC at a
  // time.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  Static &s = state(h);
  // Null when the control has no font of its own; the DC's font then stays, and nothing is put
  // back at the end.
  HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
  UINT k = kindOf(h);
  switch (k) {
  case SS_BLACKRECT: fillSys(dc, rc, COLOR_WINDOWFRAME, false); break;
  case SS_GRAYRECT: fillSys(dc, rc, COLOR_BTNSHADOW, false); break;
  case SS_WHITERECT: fillSys(dc, rc, COLOR_WINDOW, false); break;
  case SS_BLACKFRAME: fillSys(dc, rc, COLOR_WINDOWFRAME, true); break;
  case SS_GRAYFRAME: fillSys(dc, rc, COLOR_BTNSHADOW, true); break;
  case SS_WHITEFRAME: fillSys(dc, rc, COLOR_WINDOW, true); break;
  case SS_ETCHEDHORZ: {
    // An etched edge is two pixels thick, so in a strip two high its top and bottom lines meet as
    // one groove.
    RECT r{rc.left, rc.top, rc.right, rc.top + 2};
    DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
    break;
  }
  case SS_ETCHEDVERT: {
    RECT r{rc.left, rc.top, rc.left + 2, rc.bottom};
    DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
    break;
  }
  case SS_ETCHEDFRAME: {
    RECT r = rc;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    break;
  }
  case SS_OWNERDRAW: {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = UINT(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    if (!IsWindowEnabled(h))
      dis.itemState |= ODS_DISABLED;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    // SendMessage returns only when the parent has drawn, so the structure on the stack and the DC
    // are still valid for it.
    SendMessage(GetParent(h), WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    break;
  }
  default:
    controlBackground(h, dc, WM_CTLCOLORSTATIC, rc);
    if (k == SS_ICON)
      paintIcon(h, dc, rc);
    else if (k == SS_BITMAP)
      paintBitmap(h, dc, rc);
    else
      paintText(h, dc, rc);
  }
  // Drawn last, or the content would cover the edge.
  if (styleOf(h) & SS_SUNKEN) {
    RECT r = rc;
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  }
  if (oldFont)
    SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// An icon control takes the size of its icon.
void fitImage(HWND h) {
  // With SS_CENTERIMAGE the control keeps its size and the image is placed within it.
  if (styleOf(h) & SS_CENTERIMAGE)
    return;
  int w = 0, hgt = 0;
  HANDLE img = state(h).image;
  if (kindOf(h) == SS_ICON) {
    if (!iconSize(reinterpret_cast<HICON>(img), &w, &hgt))
      return;
  } else if (kindOf(h) == SS_BITMAP) {
    BITMAP bm{};
    if (!img || !GetObject(img, sizeof bm, &bm))
      return;
    w = bm.bmWidth;
    hgt = bm.bmHeight;
  } else {
    return;
  }
  SetWindowPos(h, nullptr, 0, 0, w, hgt, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The image is stored before fitImage(), which reads it from the table. The old one goes back to
// the caller, who may delete it.
HANDLE setImage(HWND h, HANDLE img) {
  HANDLE old = state(h).image;
  state(h).image = img;
  fitImage(h);
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

} // namespace

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_NCDESTROY: statics().erase(h); break;
  case WM_CREATE: {
    // Makes the entry, even for a control without an image.
    state(h);
    auto *cs = reinterpret_cast<CREATESTRUCT *>(lp);
    // An icon control's title names the icon to load.
    if (kindOf(h) == SS_ICON && cs && cs->lpszName && *cs->lpszName)
      setImage(h, LoadIcon(cs->hInstance, cs->lpszName));
    return 0;
  }
  case WM_PAINT: paint(h); return 0;
  // paint() lays the background itself; erasing first would only flicker.
  case WM_ERASEBKGND: return 1;
  // Without SS_NOTIFY the mouse falls through to the window beneath, so a label does not block
  // clicks.
  case WM_NCHITTEST:
    if (!(styleOf(h) & SS_NOTIFY))
      return HTTRANSPARENT;
    break;
  case WM_LBUTTONDOWN:
    if (styleOf(h) & SS_NOTIFY)
      notifyParent(h, STN_CLICKED);
    return 0;
  case WM_LBUTTONDBLCLK:
    if (styleOf(h) & SS_NOTIFY)
      notifyParent(h, STN_DBLCLK);
    return 0;
  case WM_GETDLGCODE: return DLGC_STATIC;
  case WM_SETFONT:
    state(h).font = reinterpret_cast<HFONT>(wp);
    if (LOWORD(lp))
      InvalidateRect(h, nullptr, TRUE);
    return 0;
  case WM_GETFONT: return reinterpret_cast<LRESULT>(state(h).font);
  case WM_SETTEXT:
  case WM_ENABLE: {
    // The default handling comes first, so that the repaint sees the new text or enabled state.
    LRESULT r = DefWindowProc(h, msg, wp, lp);
    InvalidateRect(h, nullptr, TRUE);
    return r;
  }
  // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The image type in the
  // latter's wParam is not looked at: the control's style decides how the image is drawn.
  case STM_SETICON: return reinterpret_cast<LRESULT>(setImage(h, reinterpret_cast<HANDLE>(wp)));
  case STM_GETICON: return reinterpret_cast<LRESULT>(state(h).image);
  case STM_SETIMAGE: return reinterpret_cast<LRESULT>(setImage(h, reinterpret_cast<HANDLE>(lp)));
  case STM_GETIMAGE: return reinterpret_cast<LRESULT>(state(h).image);
  }
  return DefWindowProc(h, msg, wp, lp);
}

} // namespace dvwin
