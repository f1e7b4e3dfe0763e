// The "LISTBOX" class, and "ComboLBox", the drop-down list of a combo box,
// which tells its owner instead of a parent. Items live beside the window
// in a table keyed by the handle; adding an item touches nothing else, so
// long lists fill in linear time.
#include "winlist.h"

#include "win32.h"
#include "win32/wincombo.h"
#include "winbutton.h"
#include "winedit.h"
#include "winscroll.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace dvwin {
namespace {

// Window messages enter at listBoxProc, which finds the window's List through state and passes the
// work to the helpers above it. Mouse input changes the selection through pick; the keyboard
// mostly goes through keyTo, which moves the caret alone or calls pick in turn. Notifications
// leave through tell, to the parent or, for a drop-down list, to its combo box. Whatever alters
// the item count, item height, font or client size ends in updateBars, which works out the bars
// again and brings top back into range. WM_CREATE must come first, since it settles which kind of
// list this is and which bars it may have; WM_NCDESTROY drops the state.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  // Counts in multiple and extended selection lists; a single-selection list goes by List::cursel
  // and leaves this false.
  bool selected = false;
};

struct List {
  std::vector<Item> items;
  int cursel = -1; // single selection
  // The caret is the item the keyboard acts on and the focus rectangle surrounds; the anchor is
  // the fixed end of an extended range. Both are 0 in an empty list, so check them with valid
  // before indexing.
  int caret = 0, anchor = 0;
  int top = 0;
  // Used as a divisor in pageItems and itemAt, so it must stay at least 1; measure and
  // LB_SETITEMHEIGHT both see to that.
  int itemHeight = 16;
  // In pixels. The extent comes from LB_SETHORIZONTALEXTENT and is not measured from the texts.
  int extent = 0, xOffset = 0;
  // The bars asked for at creation. The window's style bits can't serve for this later, because
  // updateBars reads them as whether a bar is shown at the moment.
  bool wantV = false, wantH = false;
  bool focus = false, tracking = false;
  bool changedByMouse = false; // told when the button is released
  bool dropList = false;       // a combo box's drop-down list
  HWND combo = nullptr;        // its combo box (the creation parameter)
  HWND dropBar = nullptr;      // the drop-down list's bar (below)
  LPARAM lastMove = -1;        // where the pointer last moved over it
  HFONT font = nullptr;
  std::string prefix;
  // Message time of the last typed letter; 0 means none has been typed yet.
  DWORD prefixTime = 0;
};

std::map<HWND, List> &lists() {
  static std::map<HWND, List> m;
  return m;
}

// Creates a default entry if the window has none. References into the map stay good while other
// lists are added or removed, until WM_NCDESTROY erases this one.
List &state(HWND h) { return lists()[h]; }
LONG_PTR styleOf(HWND h) { return GetWindowLongPtr(h, GWL_STYLE); }
bool multi(HWND h) { return styleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool extended(HWND h) { return styleOf(h) & LBS_EXTENDEDSEL; }
int count(const List &l) { return int(l.items.size()); }
bool valid(const List &l, int i) { return i >= 0 && i < count(l); }

// A drop-down list reports every code to its combo box whatever its style. Other lists need
// LBS_NOTIFY, except for the two focus codes.
void tell(HWND h, int code) {
  List &l = state(h);
  if (l.dropList) {
    if (l.combo)
      SendMessage(l.combo, kComboListNotify, WPARAM(code), 0);
    return;
  }
  bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
  if (always || (styleOf(h) & LBS_NOTIFY))
    notifyParent(h, code);
}

// Takes the item height from the font, so a later WM_SETFONT replaces a height set with
// LB_SETITEMHEIGHT. Callers follow it with updateBars, since the page size depends on the height.
void measure(HWND h, List &l) {
  HDC dc = GetDC(h);
  HGDIOBJ old = l.font ? SelectObject(dc, l.font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  l.itemHeight = std::max<int>(1, tm.tmHeight);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(h, dc);
}

// The bar's own style: IsWindowVisible also asks the popup, which is hidden
// between drops, and would leave a bar shown for a longer list standing.
bool dropBarShown(const List &l) {
  return l.dropBar && (GetWindowLongPtr(l.dropBar, GWL_STYLE) & WS_VISIBLE);
}

// Where the items go: the client area, less the drop-down list's bar.
RECT client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  const List &l = state(h);
  if (dropBarShown(l))
    rc.right = std::max<LONG>(0, rc.right - GetSystemMetrics(SM_CXVSCROLL));
  return rc;
}

// Items wholly in view.
int pageItems(HWND h, const List &l) { return std::max(1, int(client(h).bottom) / l.itemHeight); }

// The largest top that still fills the page: 30 items with 10 in view give 20, and a list that
// fits gives 0.
int maxTop(HWND h, const List &l) { return std::max(0, count(l) - pageItems(h, l)); }

void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

void redrawItem(HWND h, const List &l, int i) {
  int page = pageItems(h, l);
  // The item at top + page is let through because it may show in part below the last whole one.
  if (i < l.top || i > l.top + page)
    return;
  RECT r = client(h);
  r.top = (i - l.top) * l.itemHeight;
  r.bottom = r.top + l.itemHeight;
  InvalidateRect(h, &r, TRUE);
}

// A drop-down list is a popup, whose frame the display owns, so its
// vertical bar is a bar control inside it along the right edge.
void showDropBar(HWND h, List &l, bool show) {
  if (!l.dropBar)
    return;
  RECT rc;
  GetClientRect(h, &rc);
  int thick = GetSystemMetrics(SM_CXVSCROLL);
  // Placed even when it is about to be hidden, so the bar follows the list's size and is in
  // position when next shown.
  MoveWindow(l.dropBar, std::max<int>(0, rc.right - thick), 0, thick, rc.bottom, FALSE);
  if (dropBarShown(l) != show)
    ShowWindow(l.dropBar, show ? SW_SHOWNA : SW_HIDE);
}

void showVertical(HWND h, List &l, bool show) {
  if (l.dropList) {
    showDropBar(h, l, show);
    return;
  }
  if (bool(styleOf(h) & WS_VSCROLL) != show)
    showFrameBar(h, SB_VERT, show);
}

// The bars say what part of the items is in view: the vertical one counts
// items and a page of those wholly shown, the horizontal one pixels.
void syncBars(HWND h, const List &l, bool redraw) {
  // The range ends at count - 1 because a scroll bar's last position is its maximum less the page
  // plus 1. With 30 items and a page of 10 that is 29 - 10 + 1 = 20, the same as maxTop.
  SCROLLINFO v{
      sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count(l) - 1), UINT(pageItems(h, l)), l.top,
      0};
  if (l.dropBar)
    SetScrollInfo(l.dropBar, SB_CTL, &v, redraw);
  else
    SetScrollInfo(h, SB_VERT, &v, redraw);
  SCROLLINFO hz{sizeof hz,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, l.extent - 1),
                UINT(std::max<LONG>(1, client(h).right)),
                l.xOffset,
                0};
  SetScrollInfo(h, SB_HORZ, &hz, redraw);
}

// The bars appear when the items do not fit; each changes the room of the
// other, so twice.
void updateBars(HWND h, List &l) {
  // For example, 10 items just fit, but the extent is too wide: the first pass shows the
  // horizontal bar, which leaves room for 9, and the second then finds the vertical bar needed.
  for (int pass = 0; pass < 2; ++pass) {
    bool v = l.wantV && count(l) > pageItems(h, l);
    bool hz = l.wantH && l.extent > client(h).right;
    showVertical(h, l, v);
    if (bool(styleOf(h) & WS_HSCROLL) != hz)
      showFrameBar(h, SB_HORZ, hz);
  }
  // Must follow the loop, since the page size is final only once the bars have settled. Fewer
  // items or a taller window can leave the old top past the end.
  l.top = std::clamp(l.top, 0, maxTop(h, l));
  if (!l.wantH || l.extent <= client(h).right)
    l.xOffset = 0;
  syncBars(h, l, TRUE);
}

// Clamps any request, so callers may pass positions before the start or past the end. An unchanged
// top returns early without a repaint.
void setTop(HWND h, int top) {
  List &l = state(h);
  top = std::clamp(top, 0, maxTop(h, l));
  if (top == l.top)
    return;
  l.top = top;
  syncBars(h, l, TRUE);
  redraw(h);
}

void setHorizontal(HWND h, int x) {
  List &l = state(h);
  x = std::clamp(x, 0, std::max(0, l.extent - int(client(h).right)));
  if (x == l.xOffset)
    return;
  l.xOffset = x;
  syncBars(h, l, TRUE);
  redraw(h);
}

// Scrolls no further than needed: an item above the view becomes the first row, one below it the
// last whole row. With top 0 and a page of 10, item 14 gives top 14 - 10 + 1 = 5.
void showItem(HWND h, int i) {
  List &l = state(h);
  if (!valid(l, i))
    return;
  int page = pageItems(h, l);
  if (i < l.top)
    setTop(h, i);
  else if (i >= l.top + page)
    setTop(h, i - page + 1);
}

int insert(HWND h, int at, const char *text) {
  List &l = state(h);
  if (at < -1 || at > count(l))
    return LB_ERR;
  // The count is read before the insertion, so -1 appends.
  if (at == -1)
    at = count(l);
  l.items.insert(l.items.begin() + at, Item{text ? text : "", 0, false});
  // The current item, caret and anchor stay with their items when one is put in before them. The
  // first item of an empty list must leave caret and anchor at 0, hence the count tests below.
  if (at <= l.cursel)
    ++l.cursel;
  if (at <= l.caret && count(l) > 1)
    ++l.caret;
  if (at <= l.anchor && count(l) > 1)
    ++l.anchor;
  updateBars(h, l);
  // Later items have moved down a row, so the rows from the new one to the bottom of the view are
  // repainted. An item added below the view repaints nothing.
  for (int i = at; i <= std::min(count(l) - 1, l.top + pageItems(h, l)); ++i)
    redrawItem(h, l, i);
  return at;
}

int remove(HWND h, int at) {
  List &l = state(h);
  if (!valid(l, at))
    return LB_ERR;
  l.items.erase(l.items.begin() + at);
  if (l.cursel == at)
    l.cursel = -1;
  else if (l.cursel > at)
    --l.cursel;
  // Runs after the erase, so count is already the new one. With 3 items and the caret on 2,
  // deleting item 2 leaves 2 items and moves the caret to 1; deleting the last item of all leaves
  // it at 0.
  auto shift = [&](int &i) {
    if (i > at || i >= count(l))
      i = std::max(0, i - 1);
  };
  shift(l.caret);
  shift(l.anchor);
  updateBars(h, l);
  redraw(h);
  return count(l);
}

void clearAll(HWND h) {
  List &l = state(h);
  l.items.clear();
  l.cursel = -1;
  l.caret = l.anchor = l.top = 0;
  updateBars(h, l);
  redraw(h);
}

bool selected(const List &l, HWND h, int i) { return multi(h) ? l.items[i].selected : i == l.cursel; }

// Single selection: the item becomes the current one; answers whether
// anything changed.
bool setCurrent(HWND h, int i) {
  List &l = state(h);
  if (!valid(l, i))
    i = -1;
  bool changed = l.cursel != i;
  int old = l.cursel;
  l.cursel = i;
  if (i >= 0)
    l.caret = i;
  if (changed) {
    if (old >= 0)
      redrawItem(h, l, old);
    if (i >= 0)
      redrawItem(h, l, i);
  }
  showItem(h, i);
  return changed;
}

// Reports whether the flag really changed, which lets callers notify only for real changes and
// repaint just the rows concerned.
bool setSelected(HWND h, int i, bool on) {
  List &l = state(h);
  if (!valid(l, i) || l.items[i].selected == on)
    return false;
  l.items[i].selected = on;
  redrawItem(h, l, i);
  return true;
}

// Extended selection: anchor to `to` selected, the rest cleared unless
// `keep`.
bool selectRange(HWND h, int to, bool keep) {
  List &l = state(h);
  int a = std::min(l.anchor, to), b = std::max(l.anchor, to);
  bool changed = false;
  for (int i = 0; i < count(l); ++i) {
    bool in = i >= a && i <= b;
    // With `keep`, items outside the range are left as they are. Without it they are cleared, so a
    // drag that turns back gives up the items it no longer covers.
    if (in || !keep)
      changed |= setSelected(h, i, in || (keep && l.items[i].selected));
  }
  return changed;
}

int itemAt(HWND h, const List &l, int y) {
  // A y above the list is treated apart because division rounds toward zero: with height 16, -3 /
  // 16 would give the top item itself. Going one above top lets pick scroll the list as the
  // pointer is dragged out.
  int i = l.top + (y < 0 ? -1 : y / l.itemHeight);
  return std::clamp(i, 0, std::max(0, count(l) - 1));
}

// What a press or a move with the button held does to the selection.
void pick(HWND h, int i, bool press, WPARAM keys) {
  List &l = state(h);
  if (!valid(l, i))
    return;
  bool changed = false;
  int oldCaret = l.caret;
  if (!multi(h)) {
    changed = setCurrent(h, i);
  } else if (!extended(h)) {
    if (press)
      changed = setSelected(h, i, !l.items[i].selected);
    l.caret = i;
  } else if (press && (keys & MK_CONTROL) && !(keys & MK_SHIFT)) {
    l.anchor = i;
    l.caret = i;
    changed = setSelected(h, i, !l.items[i].selected);
  } else {
    // A plain press starts a new range. Shift, or a move with the button held, keeps the anchor
    // and stretches the range from it.
    if (press && !(keys & MK_SHIFT))
      l.anchor = i;
    l.caret = i;
    changed = selectRange(h, i, keys & MK_CONTROL);
  }
  redrawItem(h, l, oldCaret);
  redrawItem(h, l, l.caret);
  showItem(h, i);
  // While the button is held the change is only noted, so a drag over many items gives one
  // LBN_SELCHANGE at its end. A move over a drop-down list without the button tells at once.
  if (changed && l.tracking)
    l.changedByMouse = true;
  else if (changed)
    tell(h, LBN_SELCHANGE);
}

// Moves the caret by the keyboard to `i`.
void keyTo(HWND h, int i) {
  List &l = state(h);
  if (count(l) == 0)
    return;
  i = std::clamp(i, 0, count(l) - 1);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (!extended(h) && multi(h)) {
    int old = l.caret;
    l.caret = i;
    redrawItem(h, l, old);
    redrawItem(h, l, i);
    showItem(h, i);
    return;
  }
  // Ctrl alone moves the caret and leaves the selection, so that Ctrl+Space can then toggle items
  // far apart.
  if (extended(h) && ctrl && !shift) {
    int old = l.caret;
    l.caret = i;
    redrawItem(h, l, old);
    redrawItem(h, l, i);
    showItem(h, i);
    return;
  }
  pick(h, i, true, shift ? MK_SHIFT : 0);
}

bool startsWith(const std::string &s, const std::string &prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The first item after `start` (wrapping) that begins with, or equals,
// `text` without regard to case.
int find(const List &l, int start, const char *text, bool exact) {
  int n = count(l);
  if (n == 0 || !text)
    return LB_ERR;
  std::string t = text;
  if (start < -1 || start >= n)
    start = -1;
  // Ends on `start` itself: with 5 items and start 2 the order is 3, 4, 0, 1, 2. A start of -1
  // begins at item 0.
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string &s = l.items[i].text;
    if (exact ? strcasecmp(s.c_str(), t.c_str()) == 0 : startsWith(s, t))
      return i;
  }
  return LB_ERR;
}

// Letters typed within a second of each other make a prefix to find.
void typeAhead(HWND h, unsigned char ch) {
  List &l = state(h);
  DWORD now = DWORD(GetMessageTime());
  // The unsigned difference stays right when the message clock wraps. A time of 0 is stored as 1
  // below, since 0 stands for no letter yet.
  if (l.prefixTime && now - l.prefixTime <= 1000)
    l.prefix += char(ch);
  else
    l.prefix.assign(1, char(ch));
  l.prefixTime = now ? now : 1;
  // A longer prefix may still match the current item; with nothing
  // selected the search starts at the top.
  bool none = multi(h)
                  ? std::none_of(l.items.begin(), l.items.end(), [](const Item &i) { return i.selected; })
                  : l.cursel < 0;
  // find begins after the index it is given, so caret - 1 tries the caret's own item first. A
  // single letter starts from the caret instead, and typing it again after a pause goes on to the
  // next match.
  int from = l.prefix.size() > 1 || none ? l.caret - 1 : l.caret;
  int i = find(l, from, l.prefix.c_str(), false);
  if (i != LB_ERR)
    keyTo(h, i);
}

void keyDown(HWND h, WPARAM vk) {
  List &l = state(h);
  int page = pageItems(h, l);
  // A single-selection list moves from its current item, and from the caret when nothing is
  // selected.
  int at = multi(h) ? l.caret : (l.cursel >= 0 ? l.cursel : l.caret);
  switch (vk) {
  case VK_UP: keyTo(h, at - 1); break;
  // With nothing selected, Down picks the first item instead of stepping past it.
  case VK_DOWN: keyTo(h, l.cursel < 0 && !multi(h) ? 0 : at + 1); break;
  // Paging keeps one item in common: with a page of 10, Page Down from item 0 goes to item 9.
  // keyTo clamps results beyond either end.
  case VK_PRIOR: keyTo(h, at - page + 1); break;
  case VK_NEXT: keyTo(h, at + page - 1); break;
  case VK_HOME: keyTo(h, 0); break;
  case VK_END: keyTo(h, count(l) - 1); break;
  case VK_LEFT: setHorizontal(h, l.xOffset - 8); break;
  case VK_RIGHT: setHorizontal(h, l.xOffset + 8); break;
  case VK_SPACE:
    if (multi(h) && valid(l, l.caret)) {
      // In an extended list, Space selects the caret's item alone, and with Ctrl toggles it. In a
      // multiple-selection list it toggles with or without Ctrl.
      if (extended(h) && !(GetKeyState(VK_CONTROL) < 0))
        pick(h, l.caret, true, 0);
      else if (setSelected(h, l.caret, !l.items[l.caret].selected))
        tell(h, LBN_SELCHANGE);
    }
    break;
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  List &l = state(h);
  RECT rc = client(h);
  bool enabled = IsWindowEnabled(h);
  controlBackground(h, dc, WM_CTLCOLORLISTBOX, rc);
  // Read before the loop sets its own colours, so that a text colour set in answer to
  // WM_CTLCOLORLISTBOX reaches the unselected items.
  COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  HGDIOBJ oldFont = l.font ? SelectObject(dc, l.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  // One more than the page, to draw the item cut off at the bottom edge.
  int last = std::min(count(l), l.top + pageItems(h, l) + 1);
  for (int i = l.top; i < last; ++i) {
    RECT r{0, (i - l.top) * l.itemHeight, rc.right, (i - l.top + 1) * l.itemHeight};
    bool sel = selected(l, h, i);
    if (sel) {
      HBRUSH br = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &r, br);
      DeleteObject(br);
    }
    SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    const std::string &t = l.items[i].text;
    TextOut(dc, 2 - l.xOffset, r.top, t.c_str(), int(t.size()));
    if (l.focus && i == l.caret && !l.dropList)
      DrawFocusRect(dc, &r);
  }
  if (oldFont)
    SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// Serves both directions, as the horizontal codes have the same values as the vertical ones
// (SB_LINELEFT is SB_LINEUP). Positions are items vertically and pixels horizontally; setTop and
// setHorizontal clamp them, so SB_BOTTOM may overshoot.
LRESULT scroll(HWND h, UINT msg, WPARAM wp) {
  List &l = state(h);
  bool v = msg == WM_VSCROLL;
  int page = v ? pageItems(h, l) : std::max<int>(8, client(h).right);
  int step = v ? 1 : 8;
  int pos = v ? l.top : l.xOffset;
  switch (LOWORD(wp)) {
  case SB_LINEUP: pos -= step; break;
  case SB_LINEDOWN: pos += step; break;
  case SB_PAGEUP: pos -= page; break;
  case SB_PAGEDOWN: pos += page; break;
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION: pos = int(HIWORD(wp)); break;
  case SB_TOP: pos = 0; break;
  case SB_BOTTOM: pos = v ? count(l) : l.extent; break;
  default: return 0;
  }
  if (v)
    setTop(h, pos);
  else
    setHorizontal(h, pos);
  return 0;
}

// Fills in at most `max` indexes in ascending order and returns how many. A null buffer just
// counts, up to the same limit.
LRESULT getSelItems(HWND h, WPARAM max, LPARAM lp) {
  List &l = state(h);
  if (!multi(h))
    return LB_ERR;
  int *out = reinterpret_cast<int *>(lp);
  int n = 0;
  for (int i = 0; i < count(l) && n < int(max); ++i)
    if (l.items[i].selected) {
      if (out)
        out[n] = i;
      ++n;
    }
  return n;
}

LRESULT setSel(HWND h, WPARAM on, LPARAM index) {
  List &l = state(h);
  if (!multi(h))
    return LB_ERR;
  int i = int(index);
  // Index -1 means the whole list, and leaves caret and anchor alone.
  if (i == -1) {
    for (int k = 0; k < count(l); ++k)
      setSelected(h, k, on != 0);
    return LB_OKAY;
  }
  if (!valid(l, i))
    return LB_ERR;
  setSelected(h, i, on != 0);
  l.caret = l.anchor = i;
  return LB_OKAY;
}

void create(HWND h, const CREATESTRUCT *cs) {
  List &l = state(h);
  char cls[16];
  GetClassName(h, cls, sizeof cls);
  l.dropList = strcasecmp(cls, "ComboLBox") == 0;
  if (l.dropList && cs)
    l.combo = static_cast<HWND>(cs->lpCreateParams);
  // The styles must be read before showFrameBar below takes the frame's vertical bar away, or
  // wantV would be lost.
  LONG_PTR s = styleOf(h);
  l.wantV = s & WS_VSCROLL;
  l.wantH = s & WS_HSCROLL;
  if (l.dropList && l.wantV) {
    showFrameBar(h, SB_VERT, false);
    // Created without WS_VISIBLE; updateBars shows it once the items do not fit.
    l.dropBar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 1, 1, h, nullptr,
                               cs ? cs->hInstance : nullptr, nullptr);
  }
  measure(h, l);
  updateBars(h, l);
}

} // namespace

LRESULT CALLBACK listBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_NCDESTROY: lists().erase(h); break;
  case WM_CREATE: create(h, reinterpret_cast<const CREATESTRUCT *>(lp)); return 0;
  case WM_PAINT: paint(h); return 0;
  // Claims the erasing as done, because paint deals with the background itself.
  case WM_ERASEBKGND: return 1;
  case WM_SIZE:
    updateBars(h, state(h));
    redraw(h);
    return 0;
  case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  case WM_MOUSEACTIVATE:
    // A dropped-down list leaves the focus with its combo box.
    if (state(h).dropList)
      return MA_NOACTIVATE;
    break;
  case WM_SETFONT: {
    List &l = state(h);
    l.font = reinterpret_cast<HFONT>(wp);
    measure(h, l);
    updateBars(h, l);
    if (LOWORD(lp))
      redraw(h);
    return 0;
  }
  case WM_GETFONT: return reinterpret_cast<LRESULT>(state(h).font);
  case WM_ENABLE: redraw(h); return 0;
  case WM_SETFOCUS:
    state(h).focus = true;
    redrawItem(h, state(h), state(h).caret);
    tell(h, LBN_SETFOCUS);
    return 0;
  case WM_KILLFOCUS: {
    List &l = state(h);
    l.focus = false;
    // Releasing the capture brings WM_CAPTURECHANGED, which reports a selection change still
    // pending, so the owner hears of it before LBN_KILLFOCUS.
    if (l.tracking && GetCapture() == h)
      ReleaseCapture();
    l.tracking = false;
    redrawItem(h, l, l.caret);
    tell(h, LBN_KILLFOCUS);
    return 0;
  }
  case WM_LBUTTONDOWN: {
    List &l = state(h);
    if (!l.dropList && GetFocus() != h)
      SetFocus(h);
    if (count(l) == 0)
      return 0;
    // Set before pick, which otherwise would send LBN_SELCHANGE at the press.
    l.tracking = true;
    SetCapture(h);
    pick(h, itemAt(h, l, GET_Y_LPARAM(lp)), true, wp);
    return 0;
  }
  case WM_LBUTTONDBLCLK: {
    List &l = state(h);
    // A double click in the empty space below the last item is not reported.
    if (count(l) && GET_Y_LPARAM(lp) < (count(l) - l.top) * l.itemHeight)
      tell(h, LBN_DBLCLK);
    return 0;
  }
  case WM_MOUSEMOVE: {
    List &l = state(h);
    // A move to where the pointer already was (as the display reports
    // after the wheel) chooses nothing: only the list moved under it.
    bool hover = l.dropList && !l.tracking && !multi(h) && lp != l.lastMove;
    l.lastMove = lp;
    if ((l.tracking || hover) && count(l))
      pick(h, itemAt(h, l, GET_Y_LPARAM(lp)), false, wp);
    return 0;
  }
  case WM_LBUTTONUP: {
    List &l = state(h);
    // Kept because tracking is cleared before the combo box is told. If the capture was lost
    // earlier, this is false and the release chooses nothing.
    bool was = l.tracking;
    l.tracking = false;
    if (GetCapture() == h)
      ReleaseCapture();
    // Releasing the capture may already have reported the change through WM_CAPTURECHANGED; the
    // flag, cleared before telling, keeps it from going out twice. The combo box hears of the
    // change before it hears that the item was chosen.
    if (l.changedByMouse) {
      l.changedByMouse = false;
      tell(h, LBN_SELCHANGE);
    }
    if (l.dropList && was && l.combo)
      SendMessage(l.combo, kComboListChosen, 0, 0);
    return 0;
  }
  case WM_CAPTURECHANGED: {
    List &l = state(h);
    // Taking the capture again while already holding it must not end the drag.
    if (reinterpret_cast<HWND>(lp) == h)
      return 0;
    l.tracking = false;
    if (l.changedByMouse) {
      l.changedByMouse = false;
      tell(h, LBN_SELCHANGE);
    }
    return 0;
  }
  case WM_KEYDOWN: keyDown(h, wp); return 0;
  case WM_CHAR:
    // Space is left out because keyDown uses it for selecting.
    if (wp > ' ' && wp != 0x7F)
      typeAhead(h, (unsigned char)wp);
    return 0;
  case WM_VSCROLL:
  case WM_HSCROLL: return scroll(h, msg, wp);
  // One notch away from the user, 120, moves the view up by 3 items.
  case WM_MOUSEWHEEL: setTop(h, state(h).top - 3 * GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA); return 0;
  case LB_ADDSTRING: return insert(h, -1, reinterpret_cast<const char *>(lp));
  case LB_INSERTSTRING: return insert(h, int(wp), reinterpret_cast<const char *>(lp));
  case LB_DELETESTRING: return remove(h, int(wp));
  case LB_RESETCONTENT: clearAll(h); return 0;
  case LB_GETCOUNT: return count(state(h));
  case LB_GETTEXTLEN: {
    List &l = state(h);
    return valid(l, int(wp)) ? LRESULT(l.items[wp].text.size()) : LB_ERR;
  }
  // The buffer must hold the length from LB_GETTEXTLEN plus 1, as the closing null is copied too
  // but not counted.
  case LB_GETTEXT: {
    List &l = state(h);
    char *buf = reinterpret_cast<char *>(lp);
    if (!valid(l, int(wp)) || !buf)
      return LB_ERR;
    const std::string &t = l.items[wp].text;
    memcpy(buf, t.c_str(), t.size() + 1);
    return LRESULT(t.size());
  }
  case LB_GETITEMDATA: {
    List &l = state(h);
    return valid(l, int(wp)) ? LRESULT(l.items[wp].data) : LB_ERR;
  }
  case LB_SETITEMDATA: {
    List &l = state(h);
    if (!valid(l, int(wp)))
      return LB_ERR;
    l.items[wp].data = ULONG_PTR(lp);
    return LB_OKAY;
  }
  case LB_SETCURSEL:
    if (multi(h))
      return LB_ERR;
    setCurrent(h, int(wp));
    // Clearing the selection with -1 also answers LB_ERR, as Win32 does, though it has worked.
    return valid(state(h), int(wp)) ? LRESULT(int(wp)) : LB_ERR;
  case LB_GETCURSEL: {
    List &l = state(h);
    if (multi(h))
      return count(l) ? l.caret : LB_ERR;
    return l.cursel;
  }
  case LB_SETSEL: return setSel(h, wp, lp);
  case LB_GETSEL: {
    List &l = state(h);
    return valid(l, int(wp)) ? LRESULT(selected(l, h, int(wp))) : LB_ERR;
  }
  case LB_GETSELCOUNT: {
    List &l = state(h);
    if (!multi(h))
      return LB_ERR;
    return std::count_if(l.items.begin(), l.items.end(), [](const Item &i) { return i.selected; });
  }
  case LB_GETSELITEMS: return getSelItems(h, wp, lp);
  case LB_SETTOPINDEX:
    if (!valid(state(h), int(wp)) && int(wp) != 0)
      return LB_ERR;
    setTop(h, int(wp));
    return LB_OKAY;
  case LB_GETTOPINDEX: return state(h).top;
  case LB_SETCARETINDEX: {
    List &l = state(h);
    if (!valid(l, int(wp)))
      return LB_ERR;
    l.caret = int(wp);
    showItem(h, l.caret);
    redraw(h);
    return LB_OKAY;
  }
  case LB_GETCARETINDEX: return state(h).caret;
  case LB_SETANCHORINDEX: state(h).anchor = int(wp); return LB_OKAY;
  case LB_GETANCHORINDEX: return state(h).anchor;
  case LB_FINDSTRING: return find(state(h), int(wp), reinterpret_cast<const char *>(lp), false);
  case LB_FINDSTRINGEXACT: return find(state(h), int(wp), reinterpret_cast<const char *>(lp), true);
  case LB_SELECTSTRING: {
    int i = find(state(h), int(wp), reinterpret_cast<const char *>(lp), false);
    if (i != LB_ERR && !multi(h))
      setCurrent(h, i);
    return i;
  }
  case LB_GETHORIZONTALEXTENT: return state(h).extent;
  case LB_SETHORIZONTALEXTENT: {
    List &l = state(h);
    l.extent = std::max(0, int(wp));
    updateBars(h, l);
    return 0;
  }
  case LB_GETITEMHEIGHT: return state(h).itemHeight;
  case LB_SETITEMHEIGHT: {
    List &l = state(h);
    if (LOWORD(lp) == 0 || LOWORD(lp) > 255)
      return LB_ERR;
    l.itemHeight = LOWORD(lp);
    updateBars(h, l);
    redraw(h);
    return LB_OKAY;
  }
  // Relative to the client area, so an item scrolled out of view gets a rectangle outside it: item
  // 3 with top 5 and height 16 spans -32 to -16.
  case LB_GETITEMRECT: {
    List &l = state(h);
    RECT *r = reinterpret_cast<RECT *>(lp);
    if (!r || !valid(l, int(wp)))
      return LB_ERR;
    *r = RECT{0, (int(wp) - l.top) * l.itemHeight, client(h).right, (int(wp) - l.top + 1) * l.itemHeight};
    return LB_OKAY;
  }
  case LB_ITEMFROMPOINT: {
    List &l = state(h);
    int y = GET_Y_LPARAM(lp);
    int i = l.top + (y < 0 ? -1 : y / l.itemHeight);
    bool outside = !valid(l, i) || y < 0 || y >= client(h).bottom;
    // The nearest item is returned even for a point outside, with 1 in the high word. With 3 items
    // of height 16 and top 0, y = 60 gives row 3, which becomes item 2 marked outside.
    i = std::clamp(i, 0, std::max(0, count(l) - 1));
    return MAKELONG(i, outside ? 1 : 0);
  }
  }
  return DefWindowProc(h, msg, wp, lp);
}

} // namespace dvwin
