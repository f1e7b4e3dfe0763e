// The default window procedure.
#include "win32/gdi.h"
#include "winimpl.h"
#include "winmenu.h"
#include "winscroll.h"
#include "wintext.h"

#include <cstring>

namespace dvwin {
namespace {

// Space between the window's edge and its client area on each side. A non-child window with a
// non-zero id counts as having a menu bar, the same test hitTest makes for HTMENU. WM_NCCALCSIZE
// passes true so that scroll bars are cut off the client area; hitTest passes false because it
// only wants the frame.
RECT ncInsets(Window *w, bool scrollBars) {
  RECT in = nonClientInsets(w->style, w->exStyle, !w->isChild() && w->id != 0, w->isTopLevel());
  if (scrollBars) {
    if (w->style & WS_VSCROLL)
      in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (w->style & WS_HSCROLL)
      in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return in;
}

// Takes the insets off each side. When they exceed the rectangle the result collapses to zero size
// instead of turning inside out: a width of 10 with 8 off each side gives left 8 and right 2, and
// right is then raised to 8.
RECT shrink(const RECT &r, const RECT &in) {
  RECT c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
  if (c.right < c.left)
    c.right = c.left;
  if (c.bottom < c.top)
    c.bottom = c.top;
  return c;
}

// Answers WM_NCHITTEST for a screen point. The tests run from the most to the least specific area
// and the first match wins: client, sizing frame, caption, menu bar, scroll bars, and whatever is
// left is border.
LRESULT hitTest(Window *w, int sx, int sy) {
  RECT wr;
  GetWindowRect(w->handle, &wr);
  if (!ptIn(wr, sx, sy))
    return HTNOWHERE;
  int x = sx - wr.left, y = sy - wr.top;
  if (ptIn(w->client, x, y))
    return HTCLIENT;
  int width = wr.right - wr.left, height = wr.bottom - wr.top;
  RECT in = ncInsets(w, false);
  // The left inset serves as the frame's thickness on all four sides; the caption and menu heights
  // are added separately further down.
  RECT inner = shrink(RECT{0, 0, width, height}, RECT{in.left, in.left, in.left, in.left});
  if (!ptIn(inner, x, y)) {
    if (!(w->style & WS_THICKFRAME))
      return HTBORDER;
    // Corners reach further along the edges than the frame is thick, which makes them easier to
    // grab. With a frame of 4 and a corner of 18, the point (10, 2) lies on the top edge within 18
    // of the left, so it is HTTOPLEFT and not HTTOP.
    int corner = GetSystemMetrics(SM_CXSIZE);
    bool left = x < in.left, right = x >= width - in.left;
    bool top = y < in.left, bottom = y >= height - in.left;
    if ((top && x < corner) || (left && y < corner))
      return HTTOPLEFT;
    if ((top && x >= width - corner) || (right && y < corner))
      return HTTOPRIGHT;
    if ((bottom && x < corner) || (left && y >= height - corner))
      return HTBOTTOMLEFT;
    if ((bottom && x >= width - corner) || (right && y >= height - corner))
      return HTBOTTOMRIGHT;
    if (left)
      return HTLEFT;
    if (right)
      return HTRIGHT;
    if (top)
      return HTTOP;
    return HTBOTTOM;
  }
  int captionBottom = in.left;
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the comparison must ask for
  // both; a plain non-zero test would find a caption on any bordered window.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    captionBottom += GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (y < captionBottom) {
      int button = GetSystemMetrics(SM_CXSIZE);
      if ((w->style & WS_SYSMENU) && x >= width - in.left - button)
        return HTCLOSE;
      if ((w->style & WS_SYSMENU) && x < in.left + button)
        return HTSYSMENU;
      return HTCAPTION;
    }
  }
  // The menu bar lies right below the caption, or below the frame when there is no caption, since
  // captionBottom then still equals the frame's thickness.
  if (!w->isChild() && w->id && y < captionBottom + GetSystemMetrics(SM_CYMENU))
    return HTMENU;
  // Each bar ends where the client area ends, so the square where both bars meet belongs to
  // neither and comes out as HTBORDER.
  if ((w->style & WS_VSCROLL) && x >= w->client.right && y < w->client.bottom)
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && y >= w->client.bottom && x < w->client.right)
    return HTHSCROLL;
  return HTBORDER;
}

// The caption of a child window (an MDI child): title and close box.
void paintCaption(Window *w, HDC dc, const RECT &whole) {
  RECT in = nonClientInsets(w->style, w->exStyle, false, false);
  int frame = in.left;
  int height = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  RECT bar{whole.left + frame, whole.top + frame, whole.right - frame, whole.top + frame + height};
  FillRect(dc, &bar, GetSysColorBrush(w->ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(w->ncActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = bar;
  text.left += 6;
  // Room for the close box is kept free so that a long title is cut with an ellipsis before
  // reaching it.
  text.right -= GetSystemMetrics(SM_CXSIZE);
  DrawText(dc, w->text.c_str(), int(w->text.size()), &text,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  if (w->style & WS_SYSMENU) {
    // A cross in the close box.
    int cx = bar.right - GetSystemMetrics(SM_CXSIZE) / 2, cy = (bar.top + bar.bottom) / 2;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // LineTo leaves out its end point, so a stroke from -4 to +5 covers the nine pixels -4 to +4;
    // the second stroke mirrors it.
    MoveToEx(dc, cx - 4, cy - 4, nullptr);
    LineTo(dc, cx + 5, cy + 5);
    MoveToEx(dc, cx + 4, cy - 4, nullptr);
    LineTo(dc, cx - 5, cy + 5);
    SelectObject(dc, oldPen);
  }
}

// Borders and edges of windows inside a backing surface; the frames of
// top-level windows are the display's business.
void paintFrame(Window *w) {
  if (w->isTopLevel()) {
    paintMenuBar(w->handle);
    return;
  }
  bool border = w->style & WS_BORDER, clientEdge = w->exStyle & WS_EX_CLIENTEDGE,
       staticEdge = w->exStyle & WS_EX_STATICEDGE;
  bool bars = w->style & (WS_VSCROLL | WS_HSCROLL);
  if (!border && !clientEdge && !staticEdge && !bars && !(w->style & (WS_DLGFRAME | WS_THICKFRAME)))
    return;
  HDC dc = GetWindowDC(w->handle);
  if (!dc)
    return;
  // A window DC has its origin at the window's corner, not the client's. Each border or edge drawn
  // below shrinks r, so the next one lands inside it; the order therefore decides the nesting.
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if ((w->style & WS_CAPTION) == WS_CAPTION)
    paintCaption(w, dc, r);
  if (border) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  } else if (w->style & (WS_DLGFRAME | WS_THICKFRAME)) {
    RECT in = nonClientInsets(w->style & (WS_DLGFRAME | WS_THICKFRAME), 0, false, false);
    // One ring per pixel of frame thickness: the outermost in the window frame colour, the others
    // in the border colour.
    for (int i = 0; i < in.left; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(i == 0 ? COLOR_WINDOWFRAME : COLOR_ACTIVEBORDER));
      InflateRect(&r, -1, -1);
    }
  }
  // BF_ADJUST makes DrawEdge shrink r by the edge it drew, which puts a static edge inside a
  // client edge when both are set.
  if (clientEdge)
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (staticEdge)
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (bars)
    paintFrameBars(w->handle, dc);
  ReleaseDC(w->handle, dc);
}

// Resolves the class background for WM_ERASEBKGND. The dialog class, for one, registers
// COLOR_BTNFACE + 1: v is 16 and the brush is that of colour 15. The offset of one keeps colour 0
// distinct from a null background, which is returned as null and leaves the window unerased.
HBRUSH classBrush(Window *w) {
  HBRUSH b = w->cls ? w->cls->background : nullptr;
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
  // A system colour index plus one stands for that colour's brush.
  if (v > 0 && v <= COLOR_MENUBAR + 1)
    return GetSysColorBrush(int(v - 1));
  return b;
}

// The parent is asked first, and a non-zero answer from it ends the matter, so a parent can impose
// its cursor on its children.
LRESULT setCursorDefault(Window *w, WPARAM wp, LPARAM lp) {
  // Hit codes can be negative: HTERROR is -2 and arrives as 0xFFFE in the low word, which only the
  // cast to short turns back into -2.
  int hit = short(LOWORD(lp));
  UINT mouseMsg = HIWORD(lp);
  if (w->isChild()) {
    Window *p = w->parent;
    if (p && callProc(p, WM_SETCURSOR, wp, lp))
      return TRUE;
  }
  if (hit == HTERROR) {
    // Only a button press beeps; merely moving the mouse there stays silent.
    if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
      MessageBeep(0);
    return FALSE;
  }
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
  case HTCLIENT:
    if (w->cls && w->cls->cursor) {
      SetCursor(w->cls->cursor);
      return TRUE;
    }
    // Without a class cursor the current one stays, and FALSE reports that nothing was set.
    return FALSE;
  case HTLEFT:
  case HTRIGHT: shape = IDC_SIZEWE; break;
  case HTTOP:
  case HTBOTTOM: shape = IDC_SIZENS; break;
  case HTTOPLEFT:
  case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
  case HTTOPRIGHT:
  case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
  }
  SetCursor(LoadCursor(nullptr, shape));
  return TRUE;
}

// Sets the DC's text and background colours and returns the matching brush for the control's
// background, so that text cells and the area around them agree. Edits and list boxes get window
// colours, scroll bars their own, the rest the button face. A null DC still gets its brush.
LRESULT ctlColor(UINT msg, WPARAM wp) {
  HDC dc = reinterpret_cast<HDC>(wp);
  bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  int bg = window ? COLOR_WINDOW : msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_BTNFACE;
  if (dc) {
    SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(bg));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(bg));
}

} // namespace
} // namespace dvwin

using namespace dvwin;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = fromHandle(hwnd);
  if (!w)
    return 0;
  State &s = st();
  switch (msg) {
  case WM_NCCREATE: {
    auto *cs = reinterpret_cast<CREATESTRUCT *>(lp);
    // The name may be a small integer resource id in place of a pointer; reading that as a string
    // would crash.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
      w->text = cs->lpszName;
    // FALSE here would make the creation fail.
    return TRUE;
  }
  case WM_NCCALCSIZE: {
    RECT *r = reinterpret_cast<RECT *>(lp); // also rgrc[0] of NCCALCSIZE_PARAMS
    // Works in place: the window rectangle comes in and the client rectangle goes out, in the same
    // coordinates.
    if (r)
      *r = shrink(*r, ncInsets(w, true));
    return 0;
  }
  // The macros keep the sign, as screen coordinates can be negative.
  case WM_NCHITTEST: return hitTest(w, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  case WM_NCPAINT: paintFrame(w); return 0;
  case WM_NCACTIVATE:
    w->ncActive = wp != 0;
    // Only a captioned child shows its active state through paintCaption; a top-level window's
    // frame is not drawn here.
    if (w->isChild() && (w->style & WS_CAPTION) == WS_CAPTION)
      paintFrame(w);
    return TRUE;
  // `wp` is the hit code that WM_NCHITTEST gave. Closing goes through WM_SYSCOMMAND and then
  // WM_CLOSE, so a window procedure can step in at either stage.
  case WM_NCLBUTTONDOWN: {
    int entry = -1;
    if (wp == HTVSCROLL || wp == HTHSCROLL)
      trackFrameBar(hwnd, wp == HTVSCROLL ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    if (wp == HTCLOSE && sysCommandEnabled(hwnd, SC_CLOSE))
      SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
    else if (wp == HTMENU && menuBarItemAt(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &entry))
      trackMenuBar(hwnd, entry, 0);
    return 0;
  }
  case WM_NCLBUTTONDBLCLK:
    if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
      SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
    return 0;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // The empty paint validates the update region; without it WM_PAINT would keep coming back.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  case WM_ERASEBKGND: {
    HBRUSH b = classBrush(w);
    HDC dc = reinterpret_cast<HDC>(wp);
    if (!b || !dc)
      return 0;
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, b);
    return 1;
  }
  case WM_SETTEXT: {
    const char *t = reinterpret_cast<const char *>(lp);
    w->text = t ? t : "";
    // The text is kept as Windows-1252, while the backend takes its title as UTF-8.
    if (w->isTopLevel())
      s.backend->setTitle(hwnd, cp1252ToUtf8(w->text));
    return TRUE;
  }
  case WM_GETTEXT: {
    char *buf = reinterpret_cast<char *>(lp);
    if (!buf || wp == 0)
      return 0;
    // `wp` counts the ending NUL: "Report" into a buffer of 4 copies 3 characters, "Rep", and
    // returns 3. A size of 0 is turned away above, since wp - 1 would wrap around.
    size_t n = std::min<size_t>(wp - 1, w->text.size());
    memcpy(buf, w->text.data(), n);
    buf[n] = 0;
    return LRESULT(n);
  }
  case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
  // Dialogs do not come this far with WM_CLOSE: DefDlgProc turns it into a press of Cancel.
  case WM_CLOSE: DestroyWindow(hwnd); return 0;
  case WM_SYSCOMMAND:
    // The low four bits of a system command are reserved for the system and must be masked off
    // before comparing.
    switch (wp & 0xFFF0) {
    case SC_CLOSE:
      // A close that the system menu greys out is refused.
      if (sysCommandEnabled(hwnd, SC_CLOSE))
        SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_KEYMENU:
      // The menu key reaches the menu bar of the top-level window.
      if (w->isTopLevel())
        trackMenuBar(hwnd, -1, lp ? UINT(lp) : UINT(-1));
      else
        SendMessage(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
      return 0;
    }
    return 0;
  case WM_SYSCHAR:
    // A character typed with Alt means the coming release of Alt must not open the menu as well.
    // Bit 29 of `lp` says that Alt is down; Alt+Space is left out.
    s.altAlone = false;
    if (wp != ' ' && (lp & (1 << 29)))
      SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wp));
    return 0;
  case WM_SYSKEYUP:
    if ((wp == VK_MENU || wp == VK_F10) && s.altAlone) {
      s.altAlone = false;
      SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
  case WM_SYSKEYDOWN:
    // Starts or breaks the sequence that WM_SYSKEYUP completes. Bit 30 is set when the key was
    // already down. Alt pressed and released opens the menu bar; Alt followed by F4 clears the
    // flag, so the release does nothing.
    s.altAlone = (wp == VK_MENU || wp == VK_F10) && !(lp & (1 << 30));
    if (wp == VK_F4 && (lp & (1 << 29)) && !(lp & (1 << 30))) {
      HWND top = GetAncestor(hwnd, GA_ROOT);
      // Posted, not sent, so the key message is finished before the window may go. The bit 30 test
      // stops a held key from posting one close after another.
      PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
  case WM_ACTIVATE:
    if (LOWORD(wp) != WA_INACTIVE && !(w->style & WS_MINIMIZE))
      SetFocus(hwnd);
    return 0;
  case WM_MOUSEACTIVATE:
    if (w->isChild()) {
      // A parent's non-zero answer takes precedence, which lets it refuse the activation for its
      // children.
      LRESULT r = SendMessage(w->parent->handle, WM_MOUSEACTIVATE, wp, lp);
      if (r)
        return r;
    }
    return MA_ACTIVATE;
  case WM_SETCURSOR: return setCursorDefault(w, wp, lp);
  case WM_WINDOWPOSCHANGED: {
    auto *pos = reinterpret_cast<WINDOWPOS *>(lp);
    if (!pos)
      return 0;
    // The client rectangle is stored relative to the window's corner; adding the window's position
    // gives the coordinates WM_MOVE reports.
    RECT c = rectOffset(w->client, w->rect.left, w->rect.top);
    if (!(pos->flags & 0x1000))
      SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
    // The WM_MOVE handler may have destroyed the window, and `w` must not be read after that, so
    // the handle is looked up again.
    if (!fromHandle(hwnd))
      return 0;
    if (!(pos->flags & 0x0800)) {
      // Minimized is tested first, so a window carrying both style bits reports SIZE_MINIMIZED.
      WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                    : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
      SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    }
    return 0;
  }
  case WM_GETMINMAXINFO: return 0;
  case WM_NCDESTROY: forgetFrameBars(hwnd); return 0;
  case WM_CTLCOLORMSGBOX:
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSCROLLBAR:
  case WM_CTLCOLORSTATIC: return ctlColor(msg, wp);
  // The flag is the inverse of the message: a zero `wp` turns drawing off.
  case WM_SETREDRAW: w->noRedraw = !wp; return 0;
  case WM_CANCELMODE:
    // Another window's capture is left alone.
    if (s.capture == hwnd)
      ReleaseCapture();
    return 0;
  case WM_QUERYENDSESSION:
  // TRUE is consent; 0 would refuse the end of the session or the opening of the icon.
  case WM_QUERYOPEN: return TRUE;
  case WM_SETICON: {
    // The previous icon goes back to the sender and is not destroyed here. Any kind other than
    // ICON_BIG counts as the small one.
    HICON old = wp == ICON_BIG ? w->iconBig : w->iconSmall;
    (wp == ICON_BIG ? w->iconBig : w->iconSmall) = reinterpret_cast<HICON>(lp);
    return reinterpret_cast<LRESULT>(old);
  }
  case WM_GETICON: return reinterpret_cast<LRESULT>(wp == ICON_BIG ? w->iconBig : w->iconSmall);
  case WM_MOUSEWHEEL:
    // The window's own scrolling comes first; only a wheel turn it does not use moves on to the
    // parent.
    if (wheelScrolls(hwnd, wp))
      return 0;
    [[fallthrough]];
  case WM_CONTEXTMENU:
    // Unhandled, they travel up to the parent.
    if (w->isChild())
      return SendMessage(w->parent->handle, msg, wp, lp);
    return 0;
  case WM_SHOWWINDOW:
  case WM_GETDLGCODE:
  case WM_GETFONT:
  case WM_PARENTNOTIFY:
  case WM_CHILDACTIVATE:
  default: return 0;
  }
}
