// The "BUTTON" class. State lives beside the window in a table keyed by the
// handle and goes with WM_NCDESTROY.
#include "winbutton.h"

#include "win32.h"

#include <algorithm>
#include <map>
#include <string>
#include <strings.h>

namespace dvwin {
namespace {

// What a button remembers between messages. tracking and pushed differ on purpose: dragging off
// the button while the mouse button is held clears pushed but leaves tracking set, so dragging
// back presses it again. The font and image handles are only borrowed; nothing here deletes them.
struct Button {
  UINT check = BST_UNCHECKED;
  bool pushed = false;   // drawn pressed
  bool tracking = false; // mouse button held since a press on us
  bool spaceDown = false;
  bool focus = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
  int imageType = IMAGE_BITMAP;
};

// Map nodes stay put when other entries are added, so a Button reference survives the creation of
// more buttons. It ends when its own entry is erased in WM_NCDESTROY.
std::map<HWND, Button> &buttons() {
  static std::map<HWND, Button> m;
  return m;
}

Button &state(HWND h) { return buttons()[h]; }

// Read from the style each time rather than stored, because BM_SETSTYLE can change the kind of a
// living button.
UINT kindOf(HWND h) { return UINT(GetWindowLongPtr(h, GWL_STYLE) & BS_TYPEMASK); }
bool isCheck(UINT k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool isRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool isPush(UINT k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON; }

std::string textOf(HWND h) {
  int n = GetWindowTextLength(h);
  // One extra character leaves room for the terminating zero, which the resize drops again: "OK"
  // needs a buffer of 3 and ends with size 2.
  std::string s(size_t(n) + 1, '\0');
  GetWindowText(h, s.data(), n + 1);
  s.resize(size_t(n));
  return s;
}

void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// An auto radio button clears the other auto radio buttons of its group:
// in creation order, from the WS_GROUP sibling at or before it up to the
// next WS_GROUP one. Newer siblings sit above older ones in this layer, so
// creation order runs from GW_HWNDNEXT to GW_HWNDPREV.
void clearGroup(HWND self) {
  // With siblings created in the order A (WS_GROUP), B, C, D (WS_GROUP) and C chosen, this walks
  // back from C to A. The second loop then clears A and B, skips C and stops at D.
  HWND first = self;
  while (!(GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP)) {
    HWND older = GetWindow(first, GW_HWNDNEXT);
    if (!older)
      break;
    first = older;
  }
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDPREV)) {
    // The first window normally carries WS_GROUP itself, so only a later one ends the group.
    if (h != first && (GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP))
      break;
    if (h == self || kindOf(h) != BS_AUTORADIOBUTTON)
      continue;
    // The same low style bits mean other things in other classes, so the class name must match
    // too. A longer name is cut to 15 characters and still cannot equal "button".
    char cls[16];
    GetClassName(h, cls, sizeof cls);
    if (strcasecmp(cls, "button") == 0)
      SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Shared by mouse, keyboard, focus and BM_CLICK. The auto kinds change their check first and
// notify last, so a parent that asks for the state in its BN_CLICKED handler gets the new one. The
// other kinds only notify, and leave any change of check to the parent.
void click(HWND h) {
  UINT k = kindOf(h);
  Button &b = state(h);
  if (k == BS_AUTOCHECKBOX)
    SendMessage(h, BM_SETCHECK, b.check ? BST_UNCHECKED : BST_CHECKED, 0);
  if (k == BS_AUTO3STATE)
    SendMessage(h, BM_SETCHECK, (b.check + 1) % 3, 0);
  if (k == BS_AUTORADIOBUTTON) {
    SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
    clearGroup(h);
  }
  notifyParent(h, BN_CLICKED);
}

void setPushed(HWND h, bool on) {
  Button &b = state(h);
  // Mouse moves and key repeat call this again and again; stopping here when nothing changes
  // avoids needless repaints and repeated BN_HILITE notices.
  if (b.pushed == on)
    return;
  b.pushed = on;
  redraw(h);
  if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY)
    notifyParent(h, on ? BN_HILITE : BN_UNHILITE);
}

bool inside(HWND h, LPARAM lp) {
  RECT rc;
  GetClientRect(h, &rc);
  // While the mouse is captured the position can lie left of or above the window, so the
  // coordinates must be read as signed values.
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  return PtInRect(&rc, p);
}

void drawText(HDC dc, HWND h, RECT rc, UINT format, bool enabled) {
  std::string t = textOf(h);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled)
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, t.c_str(), int(t.size()), &rc, format);
}

void frame(HDC dc, RECT rc, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  FrameRect(dc, &rc, br);
  DeleteObject(br);
}

void fill(HDC dc, RECT rc, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  FillRect(dc, &rc, br);
  DeleteObject(br);
}

void drawImage(HDC dc, const Button &b, const RECT &rc) {
  if (b.imageType != IMAGE_BITMAP || !b.image)
    return;
  BITMAP bm{};
  if (!GetObject(b.image, sizeof bm, &bm))
    return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, b.image);
  // Centres the bitmap: one 16 wide in a rectangle from 0 to 40 starts at x 12. A bitmap larger
  // than the rectangle gets a start before its edge and loses both sides to clipping.
  int x = (rc.left + rc.right - bm.bmWidth) / 2, y = (rc.top + rc.bottom - bm.bmHeight) / 2;
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap is taken out of the memory DC before that goes, which leaves it free to be selected
  // elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Works inwards from the edge: a one-pixel frame, a second one for the default button, then the
// raised or sunken edge. The label moves by one pixel in both directions while the button is
// pressed.
void paintPush(HWND h, HDC dc, const RECT &rc, bool enabled) {
  Button &b = state(h);
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
  bool def = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  RECT r = rc;
  fill(dc, r, GetSysColor(COLOR_BTNFACE));
  frame(dc, r, enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
  if (def) {
    InflateRect(&r, -1, -1);
    frame(dc, r, RGB(0, 0, 0));
  }
  InflateRect(&r, -1, -1);
  DrawEdge(dc, &r, b.pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  RECT t = rc;
  if (b.pushed)
    OffsetRect(&t, 1, 1);
  if (style & (BS_BITMAP | BS_ICON))
    drawImage(dc, b, t);
  else
    drawText(dc, h, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
  if (b.focus) {
    RECT f = rc;
    InflateRect(&f, -4, -4);
    DrawFocusRect(dc, &f);
  }
}

// Check boxes and radio buttons: a 13-pixel mark, then the label.
void paintMark(HWND h, HDC dc, const RECT &rc, bool enabled, bool radio) {
  Button &b = state(h);
  bool leftText = GetWindowLongPtr(h, GWL_STYLE) & BS_LEFTTEXT;
  // Centres the mark vertically: in a client area 20 high, top is 3 and the box spans 3 to 16.
  int top = (rc.top + rc.bottom - 13) / 2;
  int left = leftText ? rc.right - 13 : rc.left;
  RECT box{left, top, left + 13, top + 13};
  COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  COLORREF face = b.pushed || !enabled ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HBRUSH br = CreateSolidBrush(face);
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, br);
  if (radio)
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
  else
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
  // A brush must not be deleted while selected, so the DC's former brush goes back first. The pen
  // stays selected because the dot and the tick are still drawn with it.
  SelectObject(dc, ob);
  DeleteObject(br);
  if (radio && b.check) {
    HBRUSH dot = CreateSolidBrush(ink);
    SelectObject(dc, dot);
    Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    SelectObject(dc, ob);
    DeleteObject(dot);
  }
  if (!radio && b.check == BST_CHECKED) {
    POINT tick[3] = {{box.left + 3, box.top + 6}, {box.left + 5, box.top + 9}, {box.left + 10, box.top + 3}};
    Polyline(dc, tick, 3);
    // The same tick drawn again one pixel lower makes the stroke thicker.
    for (POINT &p : tick)
      p.y += 1;
    Polyline(dc, tick, 3);
  }
  if (!radio && b.check == BST_INDETERMINATE) {
    RECT in{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    fill(dc, in, GetSysColor(COLOR_BTNSHADOW));
  }
  SelectObject(dc, op);
  DeleteObject(pen);
  // The label gives up 17 pixels on the side of the mark: 13 for the box and 4 for the gap.
  RECT t = rc;
  if (leftText)
    t.right -= 17;
  else
    t.left += 17;
  if (GetWindowLongPtr(h, GWL_STYLE) & (BS_BITMAP | BS_ICON)) {
    drawImage(dc, b, t);
  } else {
    drawText(dc, h, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
  }
  if (b.focus) {
    std::string s = textOf(h);
    SIZE sz{};
    // Measured with the font that paint selected, so the focus rectangle fits the text; its right
    // edge is held within the client area.
    GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &sz);
    int y = (rc.top + rc.bottom - sz.cy) / 2;
    RECT f{t.left - 1, y - 1, std::min<LONG>(t.left + sz.cx + 1, rc.right), y + sz.cy + 1};
    DrawFocusRect(dc, &f);
  }
}

void paintGroup(HWND h, HDC dc, const RECT &rc, bool enabled) {
  std::string t = textOf(h);
  SIZE sz{};
  GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
  // The top line runs through the middle of the caption: text 16 high puts it 8 pixels down, and
  // without text it lies at the top edge.
  int mid = t.empty() ? 0 : sz.cy / 2;
  RECT line{rc.left, rc.top + mid, rc.right, rc.bottom};
  DrawEdge(dc, &line, EDGE_ETCHED, BF_RECT);
  if (t.empty())
    return;
  // The label is 4 pixels wider than its text; the later shift by 2 leaves a margin of 2 on each
  // side.
  RECT label{rc.left + 8, rc.top, rc.left + 8 + sz.cx + 4, rc.top + sz.cy};
  // The label sits on the parent's background, cutting the line.
  HBRUSH bg = reinterpret_cast<HBRUSH>(SendMessage(
      GetParent(h), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
  if (bg)
    FillRect(dc, &label, bg);
  label.left += 2;
  drawText(dc, h, label, DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
}

void ownerDraw(HWND h, HDC dc, const RECT &rc, UINT action) {
  Button &b = state(h);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = UINT(GetDlgCtrlID(h));
  dis.itemAction = action;
  if (b.pushed)
    dis.itemState |= ODS_SELECTED;
  if (b.focus)
    dis.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(h))
    dis.itemState |= ODS_DISABLED;
  dis.hwndItem = h;
  dis.hDC = dc;
  dis.rcItem = rc;
  // The parent draws during this call, so the structure can live on the stack and the DC is still
  // valid.
  SendMessage(GetParent(h), WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  UINT k = kindOf(h);
  if (k == BS_OWNERDRAW) {
    ownerDraw(h, dc, rc, ODA_DRAWENTIRE);
    EndPaint(h, &ps);
    return;
  }
  Button &b = state(h);
  // The font goes in before the background and the label, since the painters below measure text
  // with it. It is taken out again before EndPaint, when one was set.
  HGDIOBJ oldFont = b.font ? SelectObject(dc, b.font) : nullptr;
  bool enabled = IsWindowEnabled(h);
  bool push = isPush(k);
  // This fill replaces the erasing that WM_ERASEBKGND skips. The message also hands the parent the
  // DC, so colours it sets there apply to the label drawn next.
  if (k != BS_GROUPBOX)
    controlBackground(h, dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, rc);
  else
    controlBackground(h, dc, WM_CTLCOLORSTATIC, rc);
  if (push)
    paintPush(h, dc, rc, enabled);
  else if (k == BS_GROUPBOX)
    paintGroup(h, dc, rc, enabled);
  else
    paintMark(h, dc, rc, enabled, isRadio(k));
  if (oldFont)
    SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// Tells the dialog code how to treat the button: which one is the default, which can become it,
// and which are radio buttons for the arrow keys.
UINT dlgCode(HWND h) {
  UINT k = kindOf(h);
  if (k == BS_DEFPUSHBUTTON)
    return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (k == BS_PUSHBUTTON || k == BS_USERBUTTON || k == BS_OWNERDRAW)
    return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(k))
    return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (k == BS_GROUPBOX)
    return DLGC_STATIC;
  return DLGC_BUTTON;
}

void press(HWND h) {
  // The capture must be taken before the focus. WM_SETFOCUS clicks an unchecked radio button
  // unless it holds the capture, so the other order would click on the press and again on the
  // release.
  SetCapture(h);
  state(h).tracking = true;
  if (GetFocus() != h)
    SetFocus(h);
  setPushed(h, true);
}

} // namespace

// Asks the parent first and falls back to DefWindowProc when there is no parent or it answers
// null. The brush is returned but not handed over, so callers must not delete it.
HBRUSH controlBackground(HWND hwnd, HDC dc, UINT ctlMsg, const RECT &rc) {
  HWND parent = GetParent(hwnd);
  HBRUSH br = nullptr;
  if (parent)
    br = reinterpret_cast<HBRUSH>(
        SendMessage(parent, ctlMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!br)
    br = reinterpret_cast<HBRUSH>(
        DefWindowProc(hwnd, ctlMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (br)
    FillRect(dc, &rc, br);
  return br;
}

void notifyParent(HWND hwnd, int code) {
  HWND parent = GetParent(hwnd);
  if (!parent)
    return;
  // The low word carries the control id and the high word the code: id 3 with BN_DOUBLECLICKED (5)
  // gives 0x00050003. SendMessage returns only after the parent has handled it.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// Cases that return have dealt with the message; those that break also pass it to DefWindowProc. A
// mouse click runs from press through tracking to the release, a keyboard click from space down to
// space up, and both end in click.
LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_NCDESTROY: buttons().erase(h); break;
  case WM_CREATE: state(h); return 0;
  case WM_PAINT: paint(h); return 0;
  case WM_ERASEBKGND: return 1; // WM_PAINT fills everything
  case WM_GETDLGCODE: return dlgCode(h);
  case WM_SETFONT:
    state(h).font = reinterpret_cast<HFONT>(wp);
    if (LOWORD(lp))
      redraw(h);
    return 0;
  case WM_GETFONT: return reinterpret_cast<LRESULT>(state(h).font);
  case WM_SETTEXT:
  case WM_ENABLE: {
    // The default handling stores the new text or enabled state first, so the repaint shows it.
    LRESULT r = DefWindowProc(h, msg, wp, lp);
    redraw(h);
    return r;
  }
  case WM_SETFOCUS:
    state(h).focus = true;
    redraw(h);
    // A radio button reached by the keyboard is chosen as if clicked.
    if (isRadio(kindOf(h)) && GetCapture() != h && state(h).check == BST_UNCHECKED)
      click(h);
    if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY)
      notifyParent(h, BN_SETFOCUS);
    return 0;
  case WM_KILLFOCUS: {
    Button &b = state(h);
    b.focus = false;
    // Forgetting the space key here means that releasing it after the focus has left clicks
    // nothing.
    b.spaceDown = false;
    if (b.tracking) {
      // Cleared before the capture is released, so WM_CAPTURECHANGED finds no press left to
      // cancel.
      b.tracking = false;
      if (GetCapture() == h)
        ReleaseCapture();
    }
    setPushed(h, false);
    redraw(h);
    if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY)
      notifyParent(h, BN_KILLFOCUS);
    return 0;
  }
  case WM_LBUTTONDBLCLK:
    // A double click arrives in place of the second button press, so after the notice it falls
    // through and presses the button as usual. Owner-drawn buttons send the notice regardless of
    // BS_NOTIFY.
    if (isRadio(kindOf(h)) || kindOf(h) == BS_OWNERDRAW) {
      if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY || kindOf(h) == BS_OWNERDRAW)
        notifyParent(h, BN_DOUBLECLICKED);
    }
    [[fallthrough]];
  case WM_LBUTTONDOWN:
    if (kindOf(h) == BS_GROUPBOX)
      return 0;
    press(h);
    return 0;
  case WM_MOUSEMOVE:
    if (state(h).tracking)
      setPushed(h, inside(h, lp));
    return 0;
  case WM_LBUTTONUP: {
    Button &b = state(h);
    if (!b.tracking)
      return 0;
    b.tracking = false;
    // Only a release over the button counts as a click. The click comes last, so the parent's
    // handler runs with the button drawn up and the capture released.
    bool hit = inside(h, lp);
    setPushed(h, false);
    if (GetCapture() == h)
      ReleaseCapture();
    if (hit)
      click(h);
    return 0;
  }
  case WM_CAPTURECHANGED:
    // lParam names the window that gains the capture. Losing it to another window cancels the
    // press without a click.
    if (state(h).tracking && reinterpret_cast<HWND>(lp) != h) {
      state(h).tracking = false;
      setPushed(h, false);
    }
    return 0;
  case WM_KEYDOWN:
    if (wp == VK_SPACE && kindOf(h) != BS_GROUPBOX) {
      state(h).spaceDown = true;
      setPushed(h, true);
      return 0;
    }
    break;
  case WM_KEYUP:
    // A space released here but pressed while another window had the focus is ignored.
    if (wp == VK_SPACE && state(h).spaceDown) {
      state(h).spaceDown = false;
      setPushed(h, false);
      click(h);
      return 0;
    }
    break;
  case BM_GETCHECK: return state(h).check;
  case BM_SETCHECK: {
    UINT k = kindOf(h);
    UINT v = UINT(wp);
    // Only the three-state kinds can be indeterminate; a plain check box sent 2 stores 1. Kinds
    // without a mark ignore the message. Setting the check sends no notice and leaves the rest of
    // a radio group alone.
    if (!(k == BS_3STATE || k == BS_AUTO3STATE) && v == BST_INDETERMINATE)
      v = BST_CHECKED;
    if (!isCheck(k) && !isRadio(k))
      return 0;
    if (state(h).check != v) {
      state(h).check = v;
      redraw(h);
    }
    return 0;
  }
  case BM_GETSTATE: {
    Button &b = state(h);
    // The check value fills the low two bits, with pushed (4) and focus (8) above: checked,
    // pressed and focused gives 13.
    return b.check | (b.pushed ? BST_PUSHED : 0) | (b.focus ? BST_FOCUS : 0);
  }
  case BM_SETSTATE: setPushed(h, wp != 0); return 0;
  case BM_SETSTYLE: {
    LONG_PTR s = GetWindowLongPtr(h, GWL_STYLE);
    // Replaces only the low 16 bits, which hold the button styles; the window styles above them,
    // such as WS_CHILD and WS_VISIBLE, stay.
    SetWindowLongPtr(h, GWL_STYLE, (s & ~LONG_PTR(0xFFFF)) | LONG_PTR(wp & 0xFFFF));
    if (lp)
      redraw(h);
    return 0;
  }
  case BM_CLICK:
    // Goes straight to the click without drawing a press or taking focus or capture.
    if (IsWindowEnabled(h) && kindOf(h) != BS_GROUPBOX)
      click(h);
    return 0;
  case BM_GETIMAGE: return int(wp) == state(h).imageType ? reinterpret_cast<LRESULT>(state(h).image) : 0;
  case BM_SETIMAGE: {
    Button &b = state(h);
    HANDLE old = b.image;
    b.image = reinterpret_cast<HANDLE>(lp);
    b.imageType = int(wp);
    redraw(h);
    // The former image goes back to the sender, who can then free it.
    return reinterpret_cast<LRESULT>(old);
  }
  }
  return DefWindowProc(h, msg, wp, lp);
}

} // namespace dvwin

using namespace dvwin;

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND h = GetDlgItem(dlg, id);
  if (!h)
    return FALSE;
  SendMessage(h, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND h = GetDlgItem(dlg, id);
  return h ? UINT(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  // Both ends are included and missing ids are skipped. With ids 10 to 12 and check 11, the
  // buttons receive 0, 1 and 0; a check outside the range clears them all.
  for (int id = first; id <= last; ++id)
    if (HWND h = GetDlgItem(dlg, id))
      SendMessage(h, BM_SETCHECK, id == check, 0);
  return TRUE;
}
