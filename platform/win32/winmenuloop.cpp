// The menu bar drawn in a top-level window's frame, the open menus as
// windows of their own, and the modal loop that tracks them by mouse and
// keyboard, for the menu bar and for TrackPopupMenu.
#include "win32/gdi.h"
#include "winimpl.h"
#include "wininput.h"
#include "winmenu.h"

#include <cctype>
#include <string>
#include <vector>

namespace dvwin {
namespace {

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kBarPad = 7;      // on each side of a bar entry's text
constexpr int kPopupLeft = 22;  // room for the check mark
constexpr int kPopupRight = 22; // room for the submenu arrow
constexpr int kAccelGap = 24;   // between a label and its accelerator text
constexpr const char *kPopupClass = "#32768";

struct Item {
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  std::string label; // before the tab, with its "&"
  std::string accel; // after the tab
};

Item itemAt(HMENU m, int i) {
  Item it;
  it.state = GetMenuState(m, UINT(i), MF_BYPOSITION);
  it.sub = GetSubMenu(m, i);
  it.id = it.sub ? 0 : GetMenuItemID(m, i);
  int n = GetMenuString(m, UINT(i), nullptr, 0, MF_BYPOSITION);
  std::string text(size_t(n) + 1, '\0');
  GetMenuString(m, UINT(i), text.data(), n + 1, MF_BYPOSITION);
  text.resize(size_t(n));
  size_t tab = text.find('\t');
  it.label = text.substr(0, tab);
  if (tab != std::string::npos)
    it.accel = text.substr(tab + 1);
  return it;
}

bool isSeparator(const Item &it) { return (it.state & MF_SEPARATOR) && !it.sub; }
bool isGrayed(const Item &it) { return (it.state & (MF_GRAYED | MF_DISABLED)) != 0; }

// The character after the first single "&", lower case; 0 without one.
char mnemonicOf(const std::string &label) {
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&')
      continue;
    if (label[i + 1] != '&')
      return char(std::tolower(static_cast<unsigned char>(label[i + 1])));
    ++i;
  }
  return 0;
}

std::string withoutPrefix(const std::string &label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size())
      ++i;
    out += label[i];
  }
  return out;
}

// A memory DC with the menu font, for measuring.
class MeasureDC {
public:
  MeasureDC() : dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  }
  ~MeasureDC() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  int width(const std::string &text) {
    SIZE sz{0, 0};
    GetTextExtentPoint32(dc_, text.c_str(), int(text.size()), &sz);
    return sz.cx;
  }

private:
  HDC dc_;
  HGDIOBJ old_;
};

// ---- Menu bar geometry (in the window's coordinates) ----

RECT bandRect(Window *w) {
  int band = menuBand(w);
  return RECT{w->client.left, w->client.top - band, w->client.right, w->client.top};
}

std::vector<RECT> barLayout(Window *w) {
  std::vector<RECT> out;
  HMENU bar = reinterpret_cast<HMENU>(w->id);
  RECT band = bandRect(w);
  MeasureDC m;
  int x = band.left + 2;
  int n = GetMenuItemCount(bar);
  for (int i = 0; i < n; ++i) {
    Item it = itemAt(bar, i);
    // An entry without text (a child's system menu) is a small box.
    int width = it.label.empty() ? band.bottom - band.top : m.width(withoutPrefix(it.label)) + 2 * kBarPad;
    out.push_back(RECT{x, band.top, x + width, band.bottom});
    x += width;
  }
  return out;
}

// ---- Open menus ----

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int sel = -1;
  std::vector<RECT> rects; // of the items, in the window's client coordinates
  int width = 0, height = 0;
};

struct Loop {
  HWND owner = nullptr;
  HMENU bar = nullptr; // tracking the owner's menu bar
  int barHot = -1;
  bool notify = true;
  bool buttonSeen = false; // a press inside the loop: a release may choose
  POINT start{};
  POINT pointer{}; // where the last move left the pointer
  std::vector<Level> levels;
  bool done = false;
  bool picked = false; // an item was chosen (its command may be 0)
  UINT chosen = 0;
  UINT passOn = 0; // a press that ended the loop and belongs to the window under it
  POINT passOnAt{};
};

Loop *gLoop = nullptr;

void layOut(Level &l) {
  MeasureDC m;
  int n = GetMenuItemCount(l.menu);
  int labels = 0, accels = 0;
  std::vector<Item> items;
  for (int i = 0; i < n; ++i) {
    items.push_back(itemAt(l.menu, i));
    labels = std::max(labels, m.width(withoutPrefix(items.back().label)));
    if (!items.back().accel.empty())
      accels = std::max(accels, m.width(items.back().accel));
  }
  // The items lie 2 pixels inside the frame on either side.
  l.width = std::max(80, kPopupLeft + labels + (accels ? kAccelGap + accels : 0) + kPopupRight + 4);
  l.rects.clear();
  int y = 2;
  for (const Item &it : items) {
    int h = isSeparator(it) ? kSeparatorHeight : kItemHeight;
    l.rects.push_back(RECT{2, y, l.width - 2, y + h});
    y += h;
  }
  l.height = y + 2;
}

void fill(HDC dc, RECT r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

void drawCheck(HDC dc, const RECT &r, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 2, color);
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = r.left + kPopupLeft / 2, cy = (r.top + r.bottom) / 2;
  MoveToEx(dc, cx - 4, cy, nullptr);
  LineTo(dc, cx - 1, cy + 3);
  LineTo(dc, cx + 4, cy - 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawArrow(HDC dc, const RECT &r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  int x = r.right - kPopupRight / 2 - 2, cy = (r.top + r.bottom) / 2;
  POINT pts[3] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void paintLevel(const Level &l, HDC dc) {
  RECT all{0, 0, l.width, l.height};
  fill(dc, all, COLOR_MENU);
  FrameRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < l.rects.size(); ++i) {
    Item it = itemAt(l.menu, int(i));
    RECT r = l.rects[i];
    if (isSeparator(it)) {
      int y = (r.top + r.bottom) / 2;
      RECT line{r.left + 2, y, r.right - 2, y + 1};
      fill(dc, line, COLOR_BTNSHADOW);
      continue;
    }
    bool hot = int(i) == l.sel;
    if (hot)
      fill(dc, r, COLOR_HIGHLIGHT);
    COLORREF text = GetSysColor(isGrayed(it) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, text);
    RECT tr{r.left + kPopupLeft, r.top, r.right - kPopupRight, r.bottom};
    DrawText(dc, it.label.c_str(), int(it.label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!it.accel.empty())
      DrawText(dc, it.accel.c_str(), int(it.accel.size()), &tr,
               DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (it.state & MF_CHECKED)
      drawCheck(dc, r, text);
    if (it.sub)
      drawArrow(dc, r, text);
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (gLoop)
      for (const Level &l : gLoop->levels)
        if (l.wnd == hwnd)
          paintLevel(l, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void registerPopupClass() {
  if (findClass(kPopupClass))
    return;
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = popupProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
}

void redrawBar(Loop &lp) {
  if (lp.bar)
    paintMenuBar(lp.owner);
}

void redrawLevel(const Level &l) {
  InvalidateRect(l.wnd, nullptr, FALSE);
  UpdateWindow(l.wnd);
}

void sendSelect(Loop &lp, HMENU menu, int index) {
  if (!lp.notify)
    return;
  Item it = itemAt(menu, index);
  UINT flags = (it.state & 0xFF) | MF_HILITE | (it.sub ? MF_POPUP : 0) | (isSeparator(it) ? MF_SEPARATOR : 0);
  UINT which = it.sub ? UINT(index) : it.id;
  SendMessage(lp.owner, WM_MENUSELECT, MAKEWPARAM(which, flags), reinterpret_cast<LPARAM>(menu));
}

void closeFrom(Loop &lp, size_t level) {
  while (lp.levels.size() > level) {
    HWND wnd = lp.levels.back().wnd;
    lp.levels.pop_back();
    DestroyWindow(wnd);
  }
}

void selectIn(Loop &lp, size_t level, int index) {
  Level &l = lp.levels[level];
  if (l.sel == index)
    return;
  l.sel = index;
  redrawLevel(l);
  if (index >= 0)
    sendSelect(lp, l.menu, index);
}

// Shows a menu with its top-left corner at the screen point (kept on the
// screen), as the next level.
void openMenu(Loop &lp, HMENU menu, POINT at, int index, bool systemMenu) {
  if (lp.notify)
    SendMessage(lp.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, systemMenu));
  Level l;
  l.menu = menu;
  layOut(l);
  State &s = st();
  int sw = s.backend->screenWidth(), sh = s.backend->screenHeight();
  at.x = std::max<LONG>(0, std::min<LONG>(at.x, sw - l.width));
  at.y = std::max<LONG>(0, std::min<LONG>(at.y, sh - l.height));
  registerPopupClass();
  l.wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, at.x, at.y, l.width,
                         l.height, lp.owner, nullptr, nullptr, nullptr);
  lp.levels.push_back(l);
  ShowWindow(l.wnd, SW_SHOWNOACTIVATE);
  UpdateWindow(l.wnd);
}

int firstSelectable(HMENU menu, int from, int step) {
  int n = GetMenuItemCount(menu);
  for (int k = 0; k < n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (!isSeparator(itemAt(menu, i)))
      return i;
  }
  return -1;
}

// Opens the submenu of the selected item of a level, to its right.
void openSubmenu(Loop &lp, size_t level, bool selectFirst) {
  Level &l = lp.levels[level];
  Item it = itemAt(l.menu, l.sel);
  if (!it.sub || isGrayed(it))
    return;
  closeFrom(lp, level + 1);
  RECT r = lp.levels[level].rects[size_t(l.sel)];
  POINT at{r.right, r.top - 2};
  ClientToScreen(lp.levels[level].wnd, &at);
  HMENU sub = it.sub;
  openMenu(lp, sub, at, l.sel, false);
  if (selectFirst)
    selectIn(lp, lp.levels.size() - 1, firstSelectable(sub, 0, 1));
}

POINT barItemScreen(Loop &lp, int index, bool bottomLeft) {
  Window *w = fromHandle(lp.owner);
  std::vector<RECT> rects = barLayout(w);
  RECT r = rects[size_t(index)];
  POINT o = clientOriginOnScreen(w);
  return POINT{o.x - w->client.left + r.left, o.y - w->client.top + (bottomLeft ? r.bottom : r.top)};
}

void openBarItem(Loop &lp, int index, bool selectFirst) {
  closeFrom(lp, 0);
  lp.barHot = index;
  redrawBar(lp);
  if (index < 0)
    return;
  sendSelect(lp, lp.bar, index);
  Item it = itemAt(lp.bar, index);
  if (!it.sub || isGrayed(it))
    return;
  HMENU sub = it.sub;
  openMenu(lp, sub, barItemScreen(lp, index, true), index, false);
  if (selectFirst)
    selectIn(lp, 0, firstSelectable(sub, 0, 1));
}

void choose(Loop &lp, size_t level, int index, bool keyboard) {
  Level &l = lp.levels[level];
  Item it = itemAt(l.menu, index);
  if (isSeparator(it) || isGrayed(it))
    return;
  if (it.sub) {
    selectIn(lp, level, index);
    openSubmenu(lp, level, keyboard);
    return;
  }
  lp.chosen = it.id;
  lp.picked = lp.done = true;
}

// ---- Mouse ----

int itemAtPoint(const Level &l, POINT screen) {
  POINT p = screen;
  ScreenToClient(l.wnd, &p);
  for (size_t i = 0; i < l.rects.size(); ++i)
    if (ptIn(l.rects[i], p.x, p.y))
      return int(i);
  return -1;
}

bool inLevel(const Level &l, POINT screen) {
  RECT r;
  GetWindowRect(l.wnd, &r);
  return ptIn(r, screen.x, screen.y);
}

int barItemAtPoint(Loop &lp, POINT screen) {
  if (!lp.bar)
    return -1;
  Window *w = fromHandle(lp.owner);
  POINT o = clientOriginOnScreen(w);
  int x = screen.x - o.x + w->client.left, y = screen.y - o.y + w->client.top;
  std::vector<RECT> rects = barLayout(w);
  for (size_t i = 0; i < rects.size(); ++i)
    if (ptIn(rects[i], x, y))
      return int(i);
  return -1;
}

bool isPress(UINT msg) {
  switch (msg) {
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN:
  // A press soon after the last one at the same place comes as a double
  // click (a title clicked again after Escape): it is a press all the same.
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_NCLBUTTONDBLCLK:
  case WM_NCRBUTTONDBLCLK: return true;
  }
  return false;
}

void onMouse(Loop &lp, UINT msg, POINT pt) {
  // A menu dropping under a resting pointer brings a move that is none: the
  // item under it is lit only once the user moves, so that a menu opened
  // from the keyboard keeps its first item lit.
  if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) {
    if (pt.x == lp.pointer.x && pt.y == lp.pointer.y)
      return;
    lp.pointer = pt;
  }
  bool down = isPress(msg);
  bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_NCLBUTTONUP || msg == WM_NCRBUTTONUP;
  if (down)
    lp.buttonSeen = true;
  for (size_t k = lp.levels.size(); k-- > 0;) {
    if (!inLevel(lp.levels[k], pt))
      continue;
    int i = itemAtPoint(lp.levels[k], pt);
    if (i < 0)
      return;
    if (lp.levels.size() > k + 1 && lp.levels[k].sel != i)
      closeFrom(lp, k + 1);
    selectIn(lp, k, i);
    if (up && (lp.buttonSeen || pt.x != lp.start.x || pt.y != lp.start.y))
      choose(lp, k, i, false);
    else if (lp.levels.size() == k + 1)
      openSubmenu(lp, k, false);
    return;
  }
  int b = barItemAtPoint(lp, pt);
  if (b >= 0) {
    if (down && b == lp.barHot && !lp.levels.empty())
      lp.done = true;
    else if (down || (b != lp.barHot && !lp.levels.empty()))
      openBarItem(lp, b, false); // Escape left the title lit, its menu closed
    return;
  }
  if (!down)
    return;
  lp.done = true;
  // Escape closed the open menu but left the bar in menu mode, which the
  // user cannot see: the next click is meant for the window it lands on.
  if (lp.levels.empty()) {
    lp.passOn = msg;
    lp.passOnAt = pt;
  }
}

// ---- Keyboard ----

void onKey(Loop &lp, UINT vk) {
  size_t depth = lp.levels.size();
  switch (vk) {
  case VK_ESCAPE:
    if (depth > 1 || (depth == 1 && lp.bar)) {
      closeFrom(lp, depth - 1);
      return;
    }
    lp.done = true;
    return;
  case VK_MENU:
  case VK_F10: lp.done = true; return;
  case VK_LEFT:
  case VK_RIGHT: {
    bool right = vk == VK_RIGHT;
    if (depth && right) {
      Level &l = lp.levels.back();
      if (l.sel >= 0 && itemAt(l.menu, l.sel).sub) {
        openSubmenu(lp, depth - 1, true);
        return;
      }
    }
    if (depth > 1 && !right) {
      closeFrom(lp, depth - 1);
      return;
    }
    int n = lp.bar ? GetMenuItemCount(lp.bar) : 0;
    if (n <= 0)
      return;
    int next = ((lp.barHot + (right ? 1 : -1)) % n + n) % n;
    if (depth) {
      openBarItem(lp, next, true);
      return;
    }
    lp.barHot = next;
    redrawBar(lp);
    sendSelect(lp, lp.bar, next);
    return;
  }
  case VK_UP:
  case VK_DOWN: {
    if (!depth) {
      if (lp.bar && lp.barHot >= 0)
        openBarItem(lp, lp.barHot, true);
      return;
    }
    Level &l = lp.levels.back();
    int step = vk == VK_DOWN ? 1 : -1;
    int from = l.sel < 0 ? (step > 0 ? 0 : -1) : l.sel + step;
    selectIn(lp, depth - 1, firstSelectable(l.menu, from, step));
    return;
  }
  case VK_RETURN:
    if (!depth) {
      if (lp.bar && lp.barHot >= 0)
        openBarItem(lp, lp.barHot, true);
    } else if (lp.levels.back().sel >= 0) {
      choose(lp, depth - 1, lp.levels.back().sel, true);
    }
    return;
  }
  if (!std::isalnum(int(vk)))
    return;
  char ch = char(std::tolower(int(vk)));
  HMENU menu = depth ? lp.levels.back().menu : lp.bar;
  if (!menu)
    return;
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (mnemonicOf(itemAt(menu, i).label) != ch)
      continue;
    if (!depth)
      openBarItem(lp, i, true);
    else
      choose(lp, depth - 1, i, true);
    return;
  }
}

bool isMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// A key typed on a display comes as its key-down and, apart, the text it
// makes. The menu takes the key that chooses or dismisses it whole: its
// text, queued behind it, must not reach the window that gets the focus
// next (the field of the dialog the command opens, or the document).
void dropCharsOfKey() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) &&
         (msg.message == WM_CHAR || msg.message == WM_SYSCHAR))
    PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
}

// Runs the loop until a choice or a dismissal; answers the chosen command.
UINT run(Loop &lp) {
  GetCursorPos(&lp.start);
  lp.pointer = lp.start;
  HWND oldCapture = GetCapture();
  SetCapture(lp.owner);
  while (!lp.done) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (isMouse(msg.message)) {
      onMouse(lp, msg.message, msg.pt);
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      onKey(lp, UINT(msg.wParam));
      if (lp.done)
        dropCharsOfKey();
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
               msg.message == WM_SYSCHAR) {
      // Keys belong to the menu while it is open.
    } else {
      DispatchMessage(&msg);
    }
    if (!IsWindow(lp.owner))
      break;
  }
  closeFrom(lp, 0);
  lp.barHot = -1;
  if (IsWindow(lp.owner)) {
    redrawBar(lp);
    if (GetCapture() == lp.owner)
      ReleaseCapture();
    if (oldCapture && IsWindow(oldCapture))
      SetCapture(oldCapture);
  }
  if (lp.passOn) {
    // Pressed again where it landed, and its release, queued already for
    // the window that held the mouse, follows it there.
    bool left = lp.passOn == WM_LBUTTONDOWN || lp.passOn == WM_NCLBUTTONDOWN ||
                lp.passOn == WM_LBUTTONDBLCLK || lp.passOn == WM_NCLBUTTONDBLCLK;
    auto button = left ? dvwin::MouseButton::Left : dvwin::MouseButton::Right;
    UINT up = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    MSG release;
    bool released = PeekMessage(&release, nullptr, up, up, PM_REMOVE);
    dvwin::injectMouseButton(button, true, lp.passOnAt.x, lp.passOnAt.y);
    if (released)
      dvwin::injectMouseButton(button, false, release.pt.x, release.pt.y);
  }
  return lp.chosen;
}

// The loop in force while it lives: the bar and the open menus paint from it.
class Current {
public:
  explicit Current(Loop &lp) : outer_(gLoop) { gLoop = &lp; }
  ~Current() { gLoop = outer_; }
  Current(const Current &) = delete;
  Current &operator=(const Current &) = delete;

private:
  Loop *outer_;
};

void enter(Loop &lp, HMENU menu, bool popup) {
  // The menu takes the mouse: a window that held it (the one whose button
  // press opened a pop-up) loses it now, as the release goes to the menu.
  if (GetCapture())
    ReleaseCapture();
  SendMessage(lp.owner, WM_ENTERMENULOOP, popup, 0);
  if (lp.notify)
    SendMessage(lp.owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
}

void leave(Loop &lp, bool popup) {
  if (!IsWindow(lp.owner))
    return;
  if (lp.notify)
    SendMessage(lp.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessage(lp.owner, WM_EXITMENULOOP, popup, 0);
}

void deliver(const Loop &lp) {
  HWND owner = lp.owner;
  UINT id = lp.chosen;
  if (!lp.picked || !IsWindow(owner))
    return;
  // A maximized MDI child's system menu in the bar is an entry of the bar:
  // its commands come as WM_COMMAND too, which the frame passes on.
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

} // namespace

void paintMenuBar(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (!w || !menuBand(w) || !IsMenu(reinterpret_cast<HMENU>(w->id)))
    return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc)
    return;
  HMENU bar = reinterpret_cast<HMENU>(w->id);
  fill(dc, bandRect(w), COLOR_MENUBAR);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  int hot = gLoop && gLoop->bar && gLoop->owner == hwnd ? gLoop->barHot : -1;
  std::vector<RECT> rects = barLayout(w);
  for (size_t i = 0; i < rects.size(); ++i) {
    Item it = itemAt(bar, int(i));
    RECT r = rects[i];
    if (int(i) == hot)
      fill(dc, r, COLOR_HIGHLIGHT);
    if (it.label.empty()) {
      RECT box{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
      FrameRect(dc, &box, GetSysColorBrush(COLOR_MENUTEXT));
      continue;
    }
    SetTextColor(dc, GetSysColor(isGrayed(it)    ? COLOR_GRAYTEXT
                                 : int(i) == hot ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_MENUTEXT));
    DrawText(dc, it.label.c_str(), int(it.label.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
}

bool menuBarItemAt(HWND hwnd, POINT screen, int *index) {
  Window *w = fromHandle(hwnd);
  if (!w || !menuBand(w))
    return false;
  Loop probe;
  probe.owner = hwnd;
  probe.bar = reinterpret_cast<HMENU>(w->id);
  *index = barItemAtPoint(probe, screen);
  return *index >= 0;
}

void trackMenuBar(HWND hwnd, int index, UINT key) {
  Window *w = fromHandle(hwnd);
  if (!w || gLoop || !menuBand(w) || !IsMenu(reinterpret_cast<HMENU>(w->id)))
    return;
  Loop lp;
  lp.owner = hwnd;
  lp.bar = reinterpret_cast<HMENU>(w->id);
  Current current(lp);
  enter(lp, lp.bar, false);
  if (key) {
    // From the keyboard: Alt alone lights the first entry, Alt with a
    // letter opens the entry it marks.
    if (key == UINT(-1)) {
      lp.barHot = 0;
      redrawBar(lp);
    } else {
      onKey(lp, UINT(std::toupper(int(key))));
      if (lp.barHot < 0)
        lp.done = true;
    }
    lp.buttonSeen = true;
  } else {
    openBarItem(lp, index, false);
  }
  if (!lp.done)
    run(lp);
  leave(lp, false);
  deliver(lp);
}

} // namespace dvwin

using namespace dvwin;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
  if (!IsMenu(menu) || !IsWindow(owner) || gLoop)
    return FALSE;
  Loop lp;
  lp.owner = owner;
  lp.notify = !(flags & TPM_NONOTIFY);
  Current current(lp);
  enter(lp, menu, true);
  Level probe;
  probe.menu = menu;
  layOut(probe);
  POINT at{x, y};
  if (flags & TPM_CENTERALIGN)
    at.x -= probe.width / 2;
  else if (flags & TPM_RIGHTALIGN)
    at.x -= probe.width;
  if (flags & TPM_VCENTERALIGN)
    at.y -= probe.height / 2;
  else if (flags & TPM_BOTTOMALIGN)
    at.y -= probe.height;
  openMenu(lp, menu, at, 0, false);
  UINT id = run(lp);
  leave(lp, true);
  if (flags & TPM_RETURNCMD)
    return BOOL(id);
  deliver(lp);
  return TRUE;
}

namespace dvwin {

bool menuOpen() { return gLoop && !gLoop->levels.empty(); }

bool menuLoopRunning() { return gLoop != nullptr; }

bool openMenuItemRect(const std::string &label, RECT *screen, std::string *labels) {
  if (!gLoop || gLoop->levels.empty())
    return false;
  for (auto l = gLoop->levels.rbegin(); l != gLoop->levels.rend(); ++l)
    for (std::size_t i = 0; i < l->rects.size(); ++i) {
      Item it = itemAt(l->menu, int(i));
      if (isSeparator(it) || withoutPrefix(it.label) != label)
        continue;
      POINT o{0, 0};
      ClientToScreen(l->wnd, &o);
      *screen = rectOffset(l->rects[i], o.x, o.y);
      return true;
    }
  const Level &inner = gLoop->levels.back();
  for (std::size_t i = 0; i < inner.rects.size(); ++i) {
    Item it = itemAt(inner.menu, int(i));
    if (!isSeparator(it))
      *labels += (labels->empty() ? "\"" : ", \"") + withoutPrefix(it.label) + "\"";
  }
  return false;
}

std::string cutMenuItem() {
  if (!gLoop)
    return std::string();
  MeasureDC m;
  for (const Level &l : gLoop->levels) {
    for (size_t i = 0; i < l.rects.size(); ++i) {
      Item it = itemAt(l.menu, int(i));
      if (isSeparator(it))
        continue;
      const RECT &r = l.rects[i];
      int room = int(r.right - r.left) - kPopupLeft - kPopupRight;
      int needed = m.width(withoutPrefix(it.label)) + (it.accel.empty() ? 0 : kAccelGap + m.width(it.accel));
      if (needed > room)
        return "menu item \"" + withoutPrefix(it.label) + "\" is " + std::to_string(room) +
               " pixels wide, its caption " + std::to_string(needed);
    }
  }
  return std::string();
}

} // namespace dvwin

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
  if (!rect)
    return FALSE;
  Window *w = fromHandle(hwnd);
  if (w && reinterpret_cast<HMENU>(w->id) == menu && menuBand(w)) {
    std::vector<RECT> rects = barLayout(w);
    if (item >= rects.size())
      return FALSE;
    POINT o = clientOriginOnScreen(w);
    *rect = rectOffset(rects[item], o.x - w->client.left, o.y - w->client.top);
    return TRUE;
  }
  if (!gLoop)
    return FALSE;
  for (const Level &l : gLoop->levels) {
    if (l.menu != menu || item >= l.rects.size())
      continue;
    POINT o{0, 0};
    ClientToScreen(l.wnd, &o);
    *rect = rectOffset(l.rects[item], o.x, o.y);
    return TRUE;
  }
  return FALSE;
}
