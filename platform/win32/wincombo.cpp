// The "COMBOBOX" class. Items live in the drop-down list, a "ComboLBox"
// popup owned by the combo box that is shown below it while dropped down;
// the current item is the list's selection. An editable combo has an
// "Edit" child whose notifications it passes on as its own.
#include "win32/wincombo.h"

#include "win32.h"
#include "winbutton.h"
#include "winedit.h"
#include "winlist.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <string>

namespace dvwin {
namespace {

// Messages enter through comboBoxProc, which keeps a Combo record for the window and forwards the
// item work to the list as LB_ messages, so items and selection are stored in the list alone. Keys
// and typed letters go through userSelect, which moves the selection, refreshes the display and
// tells the parent; CB_SETCURSEL and CB_SELECTSTRING refresh without telling it. drop and closeUp
// open and close the list and use the dropped flag to ignore repeated calls. In an editable combo
// comboEditProc sees the field's keys first and sends the list keys the same way.
constexpr int kEditId = 1001;

struct Combo {
  HWND edit = nullptr, list = nullptr;
  WNDPROC editProc = nullptr; // the field's own procedure, under ours
  // dropHeight spans the closed field and the list together, so listHeight subtracts closedHeight
  // from it.
  int dropHeight = 100, closedHeight = 24;
  bool dropped = false, focus = false;
  // -1 means that nothing was selected, the same value LB_GETCURSEL gives, so it can be sent back
  // through LB_SETCURSEL unchanged.
  int selBeforeDrop = -1;
  HFONT font = nullptr;
};

// Map nodes stay in place when others are added, so a Combo reference held across a message
// survives the creation of another combo box.
std::map<HWND, Combo> &combos() {
  static std::map<HWND, Combo> m;
  return m;
}

// A lookup creates a missing entry with the defaults, so messages that arrive before WM_CREATE
// have a state to work on.
Combo &state(HWND h) { return combos()[h]; }
// The type is a number in the low two bits, not a set of flags: CBS_DROPDOWNLIST is 3 and contains
// the bits of the other two, so the whole field is compared.
bool listOnly(HWND h) { return (GetWindowLongPtr(h, GWL_STYLE) & 3) == CBS_DROPDOWNLIST; }
int buttonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

LRESULT toList(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return SendMessage(state(h).list, msg, wp, lp); }

std::string itemText(HWND h, int i) {
  LRESULT n = toList(h, LB_GETTEXTLEN, WPARAM(i), 0);
  // An index with no item gives a negative length, which becomes an empty string here.
  if (n < 0)
    return {};
  // One byte more than the text, for the NUL that LB_GETTEXT writes; the resize below takes it off
  // again. "abc" needs 4 bytes and ends with size 3.
  std::string s(size_t(n) + 1, '\0');
  toList(h, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(size_t(n));
  return s;
}

int current(HWND h) { return int(toList(h, LB_GETCURSEL, 0, 0)); }

void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// The edit field or the shown item follows the current item.
void showCurrent(HWND h) {
  Combo &c = state(h);
  if (c.edit) {
    int i = current(h);
    SetWindowText(c.edit, i >= 0 ? itemText(h, i).c_str() : "");
    // All of the text is selected, so that typing replaces it.
    SendMessage(c.edit, EM_SETSEL, 0, -1);
  }
  redraw(h);
}

void layoutChildren(HWND h) {
  Combo &c = state(h);
  RECT rc;
  GetClientRect(h, &rc);
  // The field gets what the button leaves: 83 pixels of a 100 pixel combo with a 17 pixel button.
  // The lower bound of 0 covers a combo narrower than its button.
  if (c.edit)
    MoveWindow(c.edit, 0, 0, std::max<int>(0, rc.right - buttonWidth()), rc.bottom, TRUE);
}

// Without a font the context's default font is measured. The old font goes back in before the
// context is released.
int fontHeight(HWND h, HFONT font) {
  HDC dc = GetDC(h);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight;
}

// The window keeps one line's height; what was asked is the dropped height.
void fitHeight(HWND h) {
  Combo &c = state(h);
  // Set before SetWindowPos, because WM_WINDOWPOSCHANGING compares the new height with
  // closedHeight and would otherwise record the one-line height as dropHeight. A 16 pixel font
  // gives 24.
  c.closedHeight = fontHeight(h, c.font) + 8;
  RECT wr;
  GetWindowRect(h, &wr);
  SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, c.closedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layoutChildren(h);
}

// At least 1, also when the list answers with an error, because pageItems divides by it.
int itemHeight(HWND h) { return std::max(1, int(toList(h, LB_GETITEMHEIGHT, 0, 0))); }

// The height of the dropped list: what was asked, but no taller than its
// items.
int listHeight(HWND h) {
  const Combo &c = state(h);
  int item = itemHeight(h);
  // An empty list is still given room for one item. With 16 pixel items, dropHeight 150 and
  // closedHeight 24, there are 126 pixels to use: 3 items take 3 * 16 + 2 = 50, while 20 items
  // would need 322 and are held to 126.
  int n = std::max(1, int(toList(h, LB_GETCOUNT, 0, 0)));
  return std::min(std::max(item + 2, c.dropHeight - c.closedHeight), n * item + 2);
}

// Items wholly in view in the dropped list, which PageUp and PageDown move
// by, dropped or not.
int pageItems(HWND h) { return std::max(1, (listHeight(h) - 2) / itemHeight(h)); }

void drop(HWND h) {
  Combo &c = state(h);
  if (c.dropped || !IsWindowEnabled(h))
    return;
  // Sent before anything is measured, so that a parent that fills the list in its handler gets a
  // list sized for the new items.
  notifyParent(h, CBN_DROPDOWN);
  RECT wr;
  GetWindowRect(h, &wr);
  int height = listHeight(h);
  SetWindowPos(c.list, HWND_TOP, wr.left, wr.bottom, wr.right - wr.left, height, SWP_NOACTIVATE);
  // Read after the notification, so a cancel restores the selection as the parent's handler left
  // it.
  c.selBeforeDrop = current(h);
  toList(h, LB_SETTOPINDEX, WPARAM(std::max(0, c.selBeforeDrop)), 0);
  // Shown without activation: focus must stay with the combo or its field, since losing it closes
  // the list.
  ShowWindow(c.list, SW_SHOWNA);
  c.dropped = true;
  redraw(h);
}

// Closes the list; `chosen` keeps its current item, otherwise the item
// from before the drop comes back.
void closeUp(HWND h, bool chosen) {
  Combo &c = state(h);
  if (!c.dropped)
    return;
  // Cleared before the window is hidden and the parent is told, so a closeUp called from within
  // those steps returns at once and nothing is sent twice.
  c.dropped = false;
  ShowWindow(c.list, SW_HIDE);
  if (!chosen && current(h) != c.selBeforeDrop) {
    toList(h, LB_SETCURSEL, WPARAM(c.selBeforeDrop), 0);
    showCurrent(h);
  }
  // The parent learns whether the choice stands before it learns that the list has closed.
  notifyParent(h, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  notifyParent(h, CBN_CLOSEUP);
  redraw(h);
}

// The user made `i` current (keys or the list).
void userSelect(HWND h, int i) {
  int n = int(toList(h, LB_GETCOUNT, 0, 0));
  if (n == 0)
    return;
  // A step past either end stops at the end: with 5 items, index 7 becomes 4. If that item is
  // already current, the function returns below without notifying.
  i = std::clamp(i, 0, n - 1);
  if (i == current(h))
    return;
  toList(h, LB_SETCURSEL, WPARAM(i), 0);
  showCurrent(h);
  // Sent after showCurrent, so a handler that reads the combo's text gets the new item.
  notifyParent(h, CBN_SELCHANGE);
  // With the list closed the choice is made at once.
  if (!state(h).dropped)
    notifyParent(h, CBN_SELENDOK);
}

void keyDown(HWND h, WPARAM vk, LPARAM lp) {
  Combo &c = state(h);
  // Bit 29 of a key message's lParam is set while Alt is held down.
  bool alt = lp & (1 << 29);
  switch (vk) {
  // Closing by key keeps the current item, unlike a click on the combo, which restores the earlier
  // one.
  case VK_F4: c.dropped ? closeUp(h, true) : drop(h); return;
  case VK_DOWN:
    if (alt || (GetKeyState(VK_MENU) < 0)) {
      c.dropped ? closeUp(h, true) : drop(h);
      return;
    }
    // With nothing selected, current is -1 and Down goes to item 0.
    userSelect(h, current(h) + 1);
    return;
  case VK_UP: userSelect(h, std::max(0, current(h) - 1)); return;
  // A page moves one item less than is in view, so one item of the old page remains: with 7 in
  // view, item 10 goes to 4 here and to 16 with PageDown.
  case VK_PRIOR: userSelect(h, std::max(0, current(h) - pageItems(h) + 1)); return;
  case VK_NEXT: userSelect(h, current(h) + pageItems(h) - 1); return;
  case VK_HOME: userSelect(h, 0); return;
  case VK_END: userSelect(h, int(toList(h, LB_GETCOUNT, 0, 0)) - 1); return;
  case VK_RETURN: closeUp(h, true); return;
  case VK_ESCAPE: closeUp(h, false); return;
  }
}

// Keys of an editable combo's field that move through the list, as in a
// drop-down list; Return and Escape close a dropped list. Home, End and the
// rest stay with the field.
bool listKey(HWND h, WPARAM vk) {
  switch (vk) {
  case VK_UP:
  case VK_DOWN:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_F4: return true;
  // Claimed while the list is open; otherwise they reach the field's own procedure.
  case VK_RETURN:
  case VK_ESCAPE: return state(h).dropped;
  }
  return false;
}

LRESULT CALLBACK comboEditProc(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = GetParent(e);
  // Looked up with find, not state, so that a parent without an entry does not get one.
  auto it = combos().find(h);
  if (it == combos().end())
    return editProc(e, msg, wp, lp);
  WNDPROC own = it->second.editProc;
  assert(own && "the field of a combo box keeps its own procedure");
  if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && listKey(h, wp)) {
    keyDown(h, wp, lp);
    // A plain key ends here. A system key also goes on to the field's procedure, so its default
    // handling still takes place.
    return msg == WM_KEYDOWN ? 0 : CallWindowProc(own, e, msg, wp, lp);
  }
  if (msg == WM_MOUSEWHEEL && state(h).dropped)
    return SendMessage(h, msg, wp, lp);
  return CallWindowProc(own, e, msg, wp, lp);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Combo &c = state(h);
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  controlBackground(h, dc, WM_CTLCOLOREDIT, rc);
  RECT button{rc.right - buttonWidth(), rc.top, rc.right, rc.bottom};
  if (!c.edit) {
    RECT item{rc.left + 1, rc.top + 1, button.left - 1, rc.bottom - 1};
    // While the list is open it shows the selection itself, so the closed part loses its
    // highlight.
    bool hot = c.focus && !c.dropped;
    if (hot) {
      HBRUSH br = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &item, br);
      DeleteObject(br);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    HGDIOBJ old = c.font ? SelectObject(dc, c.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    int i = current(h);
    if (i >= 0) {
      std::string t = itemText(h, i);
      RECT tr = item;
      tr.left += 2;
      DrawText(dc, t.c_str(), int(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (old)
      SelectObject(dc, old);
    if (hot)
      DrawFocusRect(dc, &item);
  }
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &button, c.dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  POINT arrow[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  HBRUSH br = CreateSolidBrush(ink);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  // Both objects are selected out again before they are deleted, since GDI does not delete a pen
  // or brush that is in use by a context.
  HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
  Polygon(dc, arrow, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(br);
  DeleteObject(pen);
  EndPaint(h, &ps);
}

// Notifications of the edit field become the combo's own.
void editCommand(HWND h, int code) {
  Combo &c = state(h);
  switch (code) {
  case EN_CHANGE: notifyParent(h, CBN_EDITCHANGE); break;
  case EN_UPDATE: notifyParent(h, CBN_EDITUPDATE); break;
  // The field holds the focus of an editable combo, so the focus notifications come from here;
  // WM_KILLFOCUS skips its own when there is a field.
  case EN_SETFOCUS:
    c.focus = true;
    notifyParent(h, CBN_SETFOCUS);
    break;
  case EN_KILLFOCUS:
    c.focus = false;
    closeUp(h, false);
    notifyParent(h, CBN_KILLFOCUS);
    break;
  }
}

void create(HWND h, const CREATESTRUCT *cs) {
  Combo &c = state(h);
  // The bars of the style are the list's; the combo shows none.
  showFrameBar(h, SB_BOTH, false);
  // The height given at creation is the dropped height and must be saved before fitHeight shrinks
  // the window.
  c.dropHeight = cs ? cs->cy : 100;
  HINSTANCE inst = cs ? cs->hInstance : nullptr;
  if (!listOnly(h)) {
    DWORD es =
        WS_CHILD | WS_VISIBLE | (GetWindowLongPtr(h, GWL_STYLE) & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0);
    c.edit = CreateWindowEx(0, "Edit", "", es, 0, 0, 10, 10, h, reinterpret_cast<HMENU>(intptr_t(kEditId)),
                            inst, nullptr);
    // The field's previous procedure is kept, because comboEditProc hands on to it whatever it
    // does not use.
    c.editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(comboEditProc)));
  }
  // A popup is not clipped to the combo's area, so it can extend below it. The combo is its owner
  // and is also passed as the creation parameter.
  c.list = CreateWindowEx(0, "ComboLBox", "", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 10, 10, h, nullptr,
                          inst, h);
  fitHeight(h);
}

} // namespace

LRESULT CALLBACK comboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_CREATE: create(h, reinterpret_cast<const CREATESTRUCT *>(lp)); return 0;
  case WM_DESTROY:
    if (HWND l = state(h).list)
      DestroyWindow(l);
    // The entry itself stays until WM_NCDESTROY, because the field is destroyed in between and its
    // procedure still looks the combo up.
    state(h).list = nullptr;
    break;
  case WM_NCDESTROY: combos().erase(h); break;
  case WM_PAINT: paint(h); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  case WM_WINDOWPOSCHANGING: {
    auto *pos = reinterpret_cast<WINDOWPOS *>(lp);
    Combo &c = state(h);
    // A new height is stored as the dropped height and the window keeps its own: a resize to 150
    // with closedHeight 24 sets dropHeight to 150 and leaves 24. With SWP_NOSIZE cy has no meaning
    // and is ignored.
    if (pos && !(pos->flags & SWP_NOSIZE) && pos->cy != c.closedHeight) {
      c.dropHeight = pos->cy;
      pos->cy = c.closedHeight;
    }
    return 0;
  }
  case WM_SIZE: layoutChildren(h); return 0;
  case WM_SETFONT: {
    Combo &c = state(h);
    c.font = reinterpret_cast<HFONT>(wp);
    if (c.edit)
      SendMessage(c.edit, WM_SETFONT, wp, lp);
    SendMessage(c.list, WM_SETFONT, wp, lp);
    fitHeight(h);
    if (LOWORD(lp))
      redraw(h);
    return 0;
  }
  case WM_GETFONT: return reinterpret_cast<LRESULT>(state(h).font);
  case WM_SETTEXT:
    if (HWND e = state(h).edit)
      return SendMessage(e, WM_SETTEXT, wp, lp);
    return CB_ERR;
  case WM_GETTEXT:
  case WM_GETTEXTLENGTH: {
    if (HWND e = state(h).edit)
      return SendMessage(e, msg, wp, lp);
    int i = current(h);
    std::string t = i >= 0 ? itemText(h, i) : "";
    if (msg == WM_GETTEXTLENGTH)
      return LRESULT(t.size());
    char *buf = reinterpret_cast<char *>(lp);
    if (!buf || wp == 0)
      return 0;
    // wp counts the NUL, so a buffer of 4 receives "hel" from "hello" and the result is 3.
    size_t n = std::min<size_t>(wp - 1, t.size());
    t.copy(buf, n);
    buf[n] = 0;
    return LRESULT(n);
  }
  case WM_ENABLE:
    if (HWND e = state(h).edit)
      EnableWindow(e, BOOL(wp));
    redraw(h);
    return 0;
  case WM_SETFOCUS: {
    Combo &c = state(h);
    if (c.edit) {
      SetFocus(c.edit);
      return 0;
    }
    c.focus = true;
    redraw(h);
    notifyParent(h, CBN_SETFOCUS);
    return 0;
  }
  case WM_KILLFOCUS: {
    Combo &c = state(h);
    // Focus passing to the combo's own field is no loss, so the list stays as it is.
    if (c.edit && reinterpret_cast<HWND>(wp) == c.edit)
      return 0;
    c.focus = false;
    closeUp(h, false);
    redraw(h);
    if (!c.edit)
      notifyParent(h, CBN_KILLFOCUS);
    return 0;
  }
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    Combo &c = state(h);
    bool onButton = GET_X_LPARAM(lp) >= [&] {
      RECT rc;
      GetClientRect(h, &rc);
      return int(rc.right) - buttonWidth();
    }();
    if (c.edit ? GetFocus() != c.edit : GetFocus() != h)
      SetFocus(h);
    // A drop-down list opens from a click anywhere on it, an editable combo from its button.
    if (!c.edit || onButton)
      c.dropped ? closeUp(h, false) : drop(h);
    return 0;
  }
  case WM_MOUSEWHEEL:
    // Over a dropped combo the wheel scrolls its list and chooses nothing.
    if (state(h).dropped)
      return toList(h, msg, wp, lp);
    break;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: keyDown(h, wp, lp); return msg == WM_KEYDOWN ? 0 : DefWindowProc(h, msg, wp, lp);
  case WM_CHAR:
    // A letter makes the next item that begins with it current.
    if (listOnly(h) && wp > ' ') {
      char text[2] = {char(wp), 0};
      // The search starts after the current item, so pressing the same letter again steps through
      // the items that begin with it.
      int i = int(toList(h, LB_FINDSTRING, WPARAM(current(h)), reinterpret_cast<LPARAM>(text)));
      if (i >= 0)
        userSelect(h, i);
    }
    return 0;
  case WM_COMMAND:
    if (LOWORD(wp) == kEditId)
      editCommand(h, HIWORD(wp));
    return 0;
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORLISTBOX: {
    // The parent colours the combo's parts as it colours the combo.
    HWND parent = GetParent(h);
    return parent ? SendMessage(parent, msg, wp, reinterpret_cast<LPARAM>(h)) : DefWindowProc(h, msg, wp, lp);
  }
  case kComboListNotify:
    // The list has already moved its selection, so userSelect is not needed; the display and the
    // parent just follow.
    if (int(wp) == LBN_SELCHANGE) {
      showCurrent(h);
      notifyParent(h, CBN_SELCHANGE);
    }
    return 0;
  case kComboListChosen: closeUp(h, true); return 0;
  case CB_ADDSTRING: return toList(h, LB_ADDSTRING, 0, lp);
  case CB_INSERTSTRING: return toList(h, LB_INSERTSTRING, wp, lp);
  case CB_DELETESTRING: {
    // Asked before the deletion, after which the index would stand for another item.
    bool wasCurrent = int(wp) == current(h);
    LRESULT r = toList(h, LB_DELETESTRING, wp, lp);
    if (wasCurrent)
      redraw(h);
    return r;
  }
  case CB_RESETCONTENT:
    toList(h, LB_RESETCONTENT, 0, 0);
    if (HWND e = state(h).edit)
      SetWindowText(e, "");
    redraw(h);
    return CB_OKAY;
  case CB_GETCOUNT: return toList(h, LB_GETCOUNT, 0, 0);
  case CB_GETCURSEL: return current(h);
  case CB_SETCURSEL: {
    LRESULT r = toList(h, LB_SETCURSEL, wp, 0);
    showCurrent(h);
    return r;
  }
  case CB_GETLBTEXT: return toList(h, LB_GETTEXT, wp, lp);
  case CB_GETLBTEXTLEN: return toList(h, LB_GETTEXTLEN, wp, 0);
  case CB_GETITEMDATA: return toList(h, LB_GETITEMDATA, wp, 0);
  case CB_SETITEMDATA: return toList(h, LB_SETITEMDATA, wp, lp);
  case CB_FINDSTRING: return toList(h, LB_FINDSTRING, wp, lp);
  case CB_FINDSTRINGEXACT: return toList(h, LB_FINDSTRINGEXACT, wp, lp);
  case CB_SELECTSTRING: {
    LRESULT i = toList(h, LB_FINDSTRING, wp, lp);
    if (i >= 0) {
      toList(h, LB_SETCURSEL, WPARAM(i), 0);
      showCurrent(h);
    }
    return i;
  }
  case CB_GETITEMHEIGHT: return toList(h, LB_GETITEMHEIGHT, 0, 0);
  case CB_SHOWDROPDOWN: wp ? drop(h) : closeUp(h, false); return TRUE;
  case CB_GETDROPPEDSTATE: return state(h).dropped;
  case CB_GETDROPPEDCONTROLRECT: {
    RECT *r = reinterpret_cast<RECT *>(lp);
    if (!r)
      return CB_ERR;
    GetWindowRect(h, r);
    // This is the full dropped height from the top of the combo, not shortened for a list with few
    // items as listHeight does.
    r->bottom = r->top + state(h).dropHeight;
    return CB_OKAY;
  }
  case CB_LIMITTEXT:
    if (HWND e = state(h).edit)
      SendMessage(e, EM_LIMITTEXT, wp, 0);
    return TRUE;
  case CB_GETEDITSEL:
    if (HWND e = state(h).edit)
      return SendMessage(e, EM_GETSEL, wp, lp);
    return CB_ERR;
  case CB_SETEDITSEL:
    // The words are widened as signed numbers, so that 0xFFFF arrives as -1, which EM_SETSEL takes
    // as the end of the text.
    if (HWND e = state(h).edit)
      return SendMessage(e, EM_SETSEL, WPARAM(short(LOWORD(lp))), LPARAM(short(HIWORD(lp))));
    return CB_ERR;
  }
  return DefWindowProc(h, msg, wp, lp);
}

} // namespace dvwin
