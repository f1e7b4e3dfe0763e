// The tool bar class "ToolbarWindow32": buttons with images from added
// bitmaps, laid out in rows along the top of the parent, pressed with the
// mouse (a click sends WM_COMMAND with the button's command and the tool
// bar as lParam to the notified window), tips asked of that window with
// TTN_NEEDTEXT and the button's command.
#include "wintoolbar.h"

#include "win32/gdi.h"
#include "winimpl.h"
#include "wintip.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dvwin {
namespace {

// State of one tool bar window. The rects vector runs parallel to buttons, index for index, and
// both painting and hit testing rely on that, so whatever adds, removes or hides a button must
// call layOut before either runs again.
struct ToolBar {
  std::vector<TBBUTTON> buttons;
  // Handles come from TB_ADDBITMAP and are never deleted here; null entries are allowed and paint
  // draws no image for them.
  std::vector<HBITMAP> images; // one per image index
  SIZE bitmap{16, 15};
  SIZE button{24, 22};
  HWND notify = nullptr;
  HWND tip = nullptr;
  int pressed = -1; // index held by the mouse
  int hot = -1;     // index under the pointer, for tips
  std::vector<RECT> rects;
  // Client height the last layOut needed, without the window's frame; autoSize adds that.
  int height = 0;
};

// Map nodes stay put when other bars come or go, so a ToolBar reference remains good across nested
// messages until its own WM_NCDESTROY erases the entry.
std::map<HWND, ToolBar> &bars() {
  static std::map<HWND, ToolBar> b;
  return b;
}

constexpr int kSeparatorWidth = 8;
constexpr int kMargin = 2;

// Places the buttons left to right and starts a new row when wrapping is on and the next one would
// cross the right margin. With width 100 and buttons of 24 by 22, four fit at x = 2, 26, 50 and 74
// (the last ends at 98); the fifth goes to x = 2, y = 24, and height becomes 24 + 22 + 2 = 48.
void layOut(HWND hwnd, ToolBar &t) {
  RECT client;
  GetClientRect(hwnd, &client);
  int width = client.right > 0 ? client.right : 100;
  bool wrap = GetWindowLongPtr(hwnd, GWL_STYLE) & TBSTYLE_WRAPABLE;
  // Hidden buttons keep this empty rectangle, so later indexes still match the buttons.
  t.rects.assign(t.buttons.size(), RECT{});
  int x = kMargin, y = kMargin;
  for (size_t i = 0; i < t.buttons.size(); ++i) {
    const TBBUTTON &b = t.buttons[i];
    if (b.fsState & TBSTATE_HIDDEN)
      continue;
    int w = (b.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : t.button.cx;
    // The x > kMargin test keeps a button wider than the bar on the row it starts, instead of
    // leaving an empty row above it.
    if (wrap && x > kMargin && x + w > width - kMargin) {
      x = kMargin;
      y += t.button.cy;
    }
    t.rects[i] = RECT{x, y, x + w, y + t.button.cy};
    x += w;
  }
  t.height = y + t.button.cy + kMargin;
}

// The first button with the command wins. Separators are passed over, so one whose idCommand
// happens to match is not taken for a button.
int indexOfCommand(const ToolBar &t, int command) {
  for (size_t i = 0; i < t.buttons.size(); ++i)
    if (t.buttons[i].idCommand == command && !(t.buttons[i].fsStyle & TBSTYLE_SEP))
      return int(i);
  return -1;
}

// Separators do count as hits here; mouse rejects them itself, and TB_HITTEST reports their index.
int hitTest(const ToolBar &t, int x, int y) {
  for (size_t i = 0; i < t.rects.size(); ++i)
    if (!(t.buttons[i].fsState & TBSTATE_HIDDEN) && ptIn(t.rects[i], x, y))
      return int(i);
  return -1;
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void paint(HWND hwnd, ToolBar &t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HDC mem = CreateCompatibleDC(dc);
  for (size_t i = 0; i < t.buttons.size(); ++i) {
    const TBBUTTON &b = t.buttons[i];
    RECT r = t.rects[i];
    if ((b.fsState & TBSTATE_HIDDEN) || rectEmpty(r))
      continue;
    if (b.fsStyle & TBSTYLE_SEP) {
      int x = (r.left + r.right) / 2;
      RECT line{x - 1, r.top + 2, x + 1, r.bottom - 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      continue;
    }
    bool down = b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED);
    RECT face = r;
    if (b.fsState & TBSTATE_CHECKED)
      FillRect(dc, &face, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    DrawEdge(dc, &face, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    if (b.iBitmap < 0 || size_t(b.iBitmap) >= t.images.size() || !t.images[size_t(b.iBitmap)])
      continue;
    HBITMAP image = t.images[size_t(b.iBitmap)];
    BITMAP info{};
    GetObject(image, sizeof info, &info);
    // The image is cut to the bitmap size and centred in the button, one pixel further right and
    // down while pressed or checked. A 16 by 15 image in a button at (2, 2) to (26, 24) lands at
    // (6, 5), or at (7, 6) when down.
    int w = std::min<int>(info.bmWidth, t.bitmap.cx), h = std::min<int>(info.bmHeight, t.bitmap.cy);
    int x = (r.left + r.right - w) / 2 + (down ? 1 : 0), y = (r.top + r.bottom - h) / 2 + (down ? 1 : 0);
    HGDIOBJ old = SelectObject(mem, image);
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    // The image must leave the memory DC before the next one is handled, since GDI lets a bitmap
    // be selected into only one DC at a time.
    SelectObject(mem, old);
    if (!(b.fsState & TBSTATE_ENABLED)) {
      // Greyed: every other pixel of the image takes the face colour.
      COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
      for (int py = 0; py < h; ++py)
        for (int px = (py & 1); px < w; px += 2)
          SetPixel(dc, x + px, y + py, faceColour);
    }
  }
  DeleteDC(mem);
  EndPaint(hwnd, &ps);
}

// Looked up at each use, so a bar whose notify window was set to null falls back to its current
// parent.
HWND notifyTarget(HWND hwnd, const ToolBar &t) { return t.notify ? t.notify : GetParent(hwnd); }

// Sets or clears the bits and repaints only on a real change, so repeated mouse moves over a held
// button cost no redraw. Layout is redone only for the hidden bit, the one that moves other
// buttons. A negative index is ignored.
void setState(HWND hwnd, ToolBar &t, int index, BYTE bits, bool on) {
  if (index < 0)
    return;
  BYTE &s = t.buttons[size_t(index)].fsState;
  BYTE before = s;
  s = on ? BYTE(s | bits) : BYTE(s & ~bits);
  if (s == before)
    return;
  if (bits & TBSTATE_HIDDEN)
    layOut(hwnd, t);
  redraw(hwnd);
}

// The whole bar is a single tool to the tip, which ignores further moves over a tool that is
// already current. TTM_POP clears that, so the delay starts afresh for each button. Messages other
// than a move count as being over no button.
void relayToTip(HWND hwnd, ToolBar &t, UINT msg, LPARAM lp) {
  if (!t.tip)
    return;
  int at = msg == WM_MOUSEMOVE ? hitTest(t, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) : -1;
  if (at != t.hot) {
    // Another button: the tip starts over for it.
    SendMessage(t.tip, TTM_POP, 0, 0);
    t.hot = at;
    if (at < 0)
      return;
  }
  // The tip reads only the window and the message from this; it asks for the pointer position
  // itself.
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.lParam = lp;
  SendMessage(t.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// Registers the bar as both owner and tool window, with callback text, so the tip's TTN_NEEDTEXT
// comes back to toolBarProc and on to tipText. If creation fails, tip stays null and relayToTip
// does nothing.
void makeTip(HWND hwnd, ToolBar &t) {
  t.tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd,
                         nullptr, nullptr, nullptr);
  if (!t.tip)
    return;
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
  ti.lpszText = LPSTR_TEXTCALLBACK;
  SendMessage(t.tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

// The tip asks the tool bar; the tool bar asks its notified window with the
// command of the button under the pointer.
LRESULT tipText(HWND hwnd, ToolBar &t, NMTTDISPINFO *info) {
  // Between buttons the request stays as the tip zeroed it, which it reads as empty text and shows
  // nothing.
  if (t.hot < 0 || size_t(t.hot) >= t.buttons.size())
    return 0;
  NMTTDISPINFO ask{};
  ask.hdr.hwndFrom = hwnd;
  ask.hdr.idFrom = UINT_PTR(t.buttons[size_t(t.hot)].idCommand);
  ask.hdr.code = TTN_NEEDTEXT;
  SendMessage(notifyTarget(hwnd, t), WM_NOTIFY, ask.hdr.idFrom, reinterpret_cast<LPARAM>(&ask));
  info->lpszText = ask.lpszText && ask.lpszText != LPSTR_TEXTCALLBACK ? ask.lpszText : nullptr;
  if (!info->lpszText)
    memcpy(info->szText, ask.szText, sizeof info->szText);
  return 0;
}

// A click is a press and a release on the same button. The press takes the capture so that the
// release arrives even outside the bar; in between, the button looks pressed only while the
// pointer is on it. A double click's second press counts like any other, so quick clicking sends
// one command per click.
void mouse(HWND hwnd, ToolBar &t, UINT msg, LPARAM lp) {
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  int at = hitTest(t, x, y);
  switch (msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    if (at < 0 || (t.buttons[size_t(at)].fsStyle & TBSTYLE_SEP) ||
        !(t.buttons[size_t(at)].fsState & TBSTATE_ENABLED))
      return;
    t.pressed = at;
    SetCapture(hwnd);
    setState(hwnd, t, at, TBSTATE_PRESSED, true);
    return;
  case WM_MOUSEMOVE:
    if (t.pressed >= 0)
      setState(hwnd, t, t.pressed, TBSTATE_PRESSED, at == t.pressed);
    return;
  case WM_LBUTTONUP: {
    int was = t.pressed;
    t.pressed = -1;
    // Done before the test of was, so the capture is let go even if TB_DELETEBUTTON reset the held
    // index during the press.
    if (GetCapture() == hwnd)
      ReleaseCapture();
    if (was < 0)
      return;
    setState(hwnd, t, was, TBSTATE_PRESSED, false);
    if (at != was)
      return;
    TBBUTTON &b = t.buttons[size_t(was)];
    // The check flips before WM_COMMAND goes out, so a handler that asks TB_ISBUTTONCHECKED gets
    // the new state.
    if (b.fsStyle & TBSTYLE_CHECK)
      setState(hwnd, t, was, TBSTATE_CHECKED, !(b.fsState & TBSTATE_CHECKED));
    // Must stay the last use of t: the handler may change the buttons or destroy the bar.
    SendMessage(notifyTarget(hwnd, t), WM_COMMAND, MAKEWPARAM(b.idCommand, 0),
                reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  }
}

void autoSize(HWND hwnd, ToolBar &t) {
  HWND parent = GetParent(hwnd);
  RECT pc{0, 0, 100, 0};
  if (parent)
    GetClientRect(parent, &pc);
  // Lay out at the parent's width first, then take the height it needs.
  SetWindowPos(hwnd, nullptr, 0, 0, pc.right, std::max<LONG>(t.height, 1), SWP_NOZORDER | SWP_NOACTIVATE);
  layOut(hwnd, t);
  // Adjusting an empty rectangle leaves just the frame's thickness. One row needs 2 + 22 + 2 = 26,
  // so a frame taking 2 in all makes the window 28 high.
  RECT in{0, 0, 0, 0};
  AdjustWindowRectEx(&in, DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)), FALSE, 0);
  SetWindowPos(hwnd, nullptr, 0, 0, pc.right, t.height + (in.bottom - in.top), SWP_NOZORDER | SWP_NOACTIVATE);
  layOut(hwnd, t);
  redraw(hwnd);
}

} // namespace

LRESULT CALLBACK toolBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The entry is made here and nowhere else; messages before it or after WM_NCDESTROY find none
  // and get default handling.
  if (msg == WM_NCCREATE) {
    bars()[hwnd];
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  auto found = bars().find(hwnd);
  if (found == bars().end())
    return DefWindowProc(hwnd, msg, wp, lp);
  ToolBar &t = found->second;
  switch (msg) {
  case WM_CREATE:
    t.notify = GetParent(hwnd);
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & TBSTYLE_TOOLTIPS)
      makeTip(hwnd, t);
    layOut(hwnd, t);
    return 0;
  case WM_NCDESTROY: bars().erase(found); return DefWindowProc(hwnd, msg, wp, lp);
  case WM_DESTROY:
    if (t.tip)
      DestroyWindow(t.tip);
    t.tip = nullptr;
    return 0;
  case WM_PAINT: paint(hwnd, t); return 0;
  // paint fills the whole client area, so erasing first would only add flicker.
  case WM_ERASEBKGND: return 1;
  case WM_SIZE: layOut(hwnd, t); return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_LBUTTONUP:
  case WM_MOUSEMOVE:
    // The tip goes first because mouse may send WM_COMMAND, after which t may no longer exist.
    relayToTip(hwnd, t, msg, lp);
    mouse(hwnd, t, msg, lp);
    return 0;
  case WM_NOTIFY: {
    auto *info = reinterpret_cast<NMTTDISPINFO *>(lp);
    // The code is checked before the rest is used: TTN_SHOW also arrives here, and the tip sends
    // it with a bare NMHDR.
    if (info && info->hdr.code == TTN_NEEDTEXT && info->hdr.hwndFrom == t.tip)
      return tipText(hwnd, t, info);
    return 0;
  }
  case TB_BUTTONSTRUCTSIZE: return 0;
  // Changes only who is notified; the window's real parent, which autoSize measures, stays the
  // same.
  case TB_SETPARENT: {
    HWND old = t.notify;
    t.notify = reinterpret_cast<HWND>(wp);
    return reinterpret_cast<LRESULT>(old);
  }
  case TB_SETBITMAPSIZE:
    t.bitmap = SIZE{LOWORD(lp), HIWORD(lp)};
    // Buttons only grow here: a 16 by 15 bitmap asks for 23 by 22 and leaves the default 24 by 22,
    // while 24 by 24 gives 31 by 31.
    t.button =
        SIZE{std::max<LONG>(t.button.cx, t.bitmap.cx + 7), std::max<LONG>(t.button.cy, t.bitmap.cy + 7)};
    layOut(hwnd, t);
    return TRUE;
  case TB_SETBUTTONSIZE:
    t.button = SIZE{LOWORD(lp), HIWORD(lp)};
    layOut(hwnd, t);
    return TRUE;
  case TB_AUTOSIZE: autoSize(hwnd, t); return 0;
  case TB_ADDBITMAP: {
    auto *add = reinterpret_cast<const TBADDBITMAP *>(lp);
    if (!add || add->hInst)
      return -1;
    int first = int(t.images.size());
    t.images.push_back(reinterpret_cast<HBITMAP>(add->nID));
    // The first index gets the handle and the others null, so adding 3 to an empty bar returns 0
    // and the next add returns 3.
    for (WPARAM i = 1; i < wp; ++i)
      t.images.push_back(nullptr);
    return first;
  }
  case TB_CHANGEBITMAP: {
    int i = indexOfCommand(t, int(wp));
    if (i < 0)
      return FALSE;
    t.buttons[size_t(i)].iBitmap = int(lp);
    redraw(hwnd);
    return TRUE;
  }
  case TB_ADDBUTTONS:
  case TB_INSERTBUTTON: {
    auto *add = reinterpret_cast<const TBBUTTON *>(lp);
    if (!add)
      return FALSE;
    if (msg == TB_ADDBUTTONS) {
      t.buttons.insert(t.buttons.end(), add, add + wp);
    } else {
      // An index past the end appends: 9 in a bar of three buttons inserts at 3.
      size_t at = std::min(size_t(wp), t.buttons.size());
      t.buttons.insert(t.buttons.begin() + long(at), *add);
    }
    layOut(hwnd, t);
    redraw(hwnd);
    return TRUE;
  }
  case TB_DELETEBUTTON:
    if (wp >= t.buttons.size())
      return FALSE;
    t.buttons.erase(t.buttons.begin() + long(wp));
    // Both indexes may now name a different button or none.
    t.pressed = t.hot = -1;
    layOut(hwnd, t);
    redraw(hwnd);
    return TRUE;
  case TB_GETBUTTON:
    if (wp >= t.buttons.size() || !lp)
      return FALSE;
    *reinterpret_cast<TBBUTTON *>(lp) = t.buttons[wp];
    return TRUE;
  case TB_BUTTONCOUNT: return LRESULT(t.buttons.size());
  case TB_COMMANDTOINDEX: return indexOfCommand(t, int(wp));
  case TB_GETITEMRECT:
    if (wp >= t.rects.size() || !lp)
      return FALSE;
    *reinterpret_cast<RECT *>(lp) = t.rects[wp];
    return TRUE;
  case TB_HITTEST: {
    auto *p = reinterpret_cast<const POINT *>(lp);
    return p ? hitTest(t, p->x, p->y) : -1;
  }
  case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(t.tip);
  case TB_GETSTATE: {
    int i = indexOfCommand(t, int(wp));
    return i < 0 ? -1 : t.buttons[size_t(i)].fsState;
  }
  case TB_SETSTATE: {
    int i = indexOfCommand(t, int(wp));
    if (i < 0)
      return FALSE;
    // Replaces the whole state, so flags left out are cleared, TBSTATE_ENABLED included. The
    // hidden flag may have changed either way, hence the layout.
    t.buttons[size_t(i)].fsState = BYTE(LOWORD(lp));
    layOut(hwnd, t);
    redraw(hwnd);
    return TRUE;
  }
  case TB_ENABLEBUTTON:
  case TB_CHECKBUTTON:
  case TB_PRESSBUTTON:
  case TB_HIDEBUTTON: {
    int i = indexOfCommand(t, int(wp));
    if (i < 0)
      return FALSE;
    BYTE bit = msg == TB_ENABLEBUTTON  ? TBSTATE_ENABLED
               : msg == TB_CHECKBUTTON ? TBSTATE_CHECKED
               : msg == TB_PRESSBUTTON ? TBSTATE_PRESSED
                                       : TBSTATE_HIDDEN;
    // TB_PRESSBUTTON changes just the look; no WM_COMMAND follows.
    setState(hwnd, t, i, bit, LOWORD(lp) != 0);
    return TRUE;
  }
  case TB_ISBUTTONENABLED:
  case TB_ISBUTTONCHECKED:
  case TB_ISBUTTONPRESSED: {
    int i = indexOfCommand(t, int(wp));
    if (i < 0)
      return 0;
    BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
               : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                                           : TBSTATE_PRESSED;
    // The result is the masked bit itself, to be tested against zero.
    return t.buttons[size_t(i)].fsState & bit;
  }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

} // namespace dvwin
