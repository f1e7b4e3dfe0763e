// The MDI client window class, the default frame and child procedures, and
// icons from ".ico" files.
#include "winmdi.h"

#include "win32/wincombo.h"
#include "winbutton.h"
#include "winedit.h"
#include "winlist.h"
#include "winscroll.h"
#include "winstatic.h"
#include "wintip.h"

#include "winimpl.h"
#include "winmenu.h"
#include "wintoolbar.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dvwin {
// Keeps one record per MDI client window and answers the default messages of the client, its frame
// and its children from it. DefFrameProc and DefMDIChildProc turn commands, focus, closing and new
// titles into messages to the client or calls on its record, and mdiClientProc passes requests to
// helpers that change it. The list of children, their identifiers and the Window menu items must
// stay in step, because a command finds its child by its offset from the first identifier. Sent
// messages can run application code, so helpers look the record up again afterwards. Separate
// parts register the built-in control classes by name and make icons from files.
int cursorShape(HCURSOR cursor);

namespace {

// State of one client window, made in WM_CREATE and erased in WM_NCDESTROY. References go stale at
// the erase, so code that has sent a message in between must ask clientOf again before using the
// record.
struct MdiClient {
  HMENU windowMenu = nullptr;
  UINT firstId = 0;
  std::vector<HWND> children; // in order of creation
  HWND active = nullptr;
  int listed = 0; // items this client added to the Window menu
  bool separator = false;
  int cascade = 0; // next default place
  HWND self = nullptr;
  // The frame menu that shows a maximized child's system menu first.
  HMENU sysShownIn = nullptr;
  // The system menu now placed as entry 0 of sysShownIn. It still belongs to the child window, so
  // it may be taken out of the bar but not destroyed with it.
  HMENU sysShown = nullptr;
};

std::map<HWND, MdiClient> &clients() {
  static std::map<HWND, MdiClient> m;
  return m;
}

// Null for a window that is no MDI client, and also before its WM_CREATE and after its
// WM_NCDESTROY; callers use this to learn whether the client survived a message.
MdiClient *clientOf(HWND h) {
  auto it = clients().find(h);
  return it == clients().end() ? nullptr : &it->second;
}

// One caption plus one frame edge: a child shifted by this much leaves the title bar of the one
// behind it in view.
int captionStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

// A client rectangle starts at 0,0, so callers read right and bottom as width and height.
RECT clientArea(HWND client) {
  RECT r{};
  GetClientRect(client, &r);
  return r;
}

// The children that tiling and cascading place: visible, not minimized.
std::vector<HWND> placeable(const MdiClient &c, bool skipDisabled) {
  std::vector<HWND> v;
  for (HWND h : c.children)
    if (IsWindowVisible(h) && !IsIconic(h) && !(skipDisabled && !IsWindowEnabled(h)))
      v.push_back(h);
  return v;
}

// A maximized active child shows its system menu as the first entry of
// the frame's menu bar; it leaves when the child is restored or another
// becomes active.
void syncChildSystemMenu(MdiClient &c) {
  HWND frame = c.self ? GetParent(c.self) : nullptr;
  HMENU bar = frame ? GetMenu(frame) : nullptr;
  // The menu that should be showing now: null unless the active child still exists, is maximized
  // and the frame has a menu bar.
  HMENU want =
      c.active && IsWindow(c.active) && IsZoomed(c.active) && bar ? GetSystemMenu(c.active, FALSE) : nullptr;
  // Already in place: leaving here avoids a needless redraw of the frame, as this runs on each
  // refresh and each WM_SIZE of the active child.
  if (want && c.sysShownIn == bar && c.sysShown == want)
    return;
  bool changed = false;
  // The application may have destroyed or rearranged the bar meanwhile, so entry 0 is taken out
  // only while it is still the menu put there.
  if (c.sysShownIn && IsMenu(c.sysShownIn) && GetSubMenu(c.sysShownIn, 0) == c.sysShown) {
    // RemoveMenu rather than DeleteMenu, which would destroy the child's system menu along with
    // the entry.
    RemoveMenu(c.sysShownIn, 0, MF_BYPOSITION);
    changed = true;
  }
  c.sysShownIn = c.sysShown = nullptr;
  if (want && InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(want), "")) {
    c.sysShownIn = bar;
    c.sysShown = want;
    changed = true;
  }
  if (changed && frame)
    DrawMenuBar(frame);
}

// Rebuilds the list from nothing: takes out the items added last time, then adds a separator and
// one item per child. Called after a change of children, titles or activation, so that texts,
// numbers and the check mark follow.
void refreshWindowMenu(MdiClient &c) {
  syncChildSystemMenu(c);
  HMENU m = c.windowMenu;
  // Without a live menu there is nothing to take out, and the counts must not outlive the items
  // they describe.
  if (!m || !IsMenu(m)) {
    c.listed = 0;
    c.separator = false;
    return;
  }
  for (int i = 0; i < c.listed; ++i)
    DeleteMenu(m, c.firstId + UINT(i), MF_BYCOMMAND);
  // Relies on the separator being the last item once the listed ones are gone, so nothing else may
  // be appended below the list.
  if (c.separator)
    DeleteMenu(m, UINT(GetMenuItemCount(m) - 1), MF_BYPOSITION);
  c.listed = 0;
  c.separator = false;
  if (c.children.empty())
    return;
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  c.separator = true;
  // Nine at most, so that each item's mnemonic is a single digit. Further children get no item but
  // stay in the list and keep their identifiers.
  for (size_t i = 0; i < c.children.size() && i < 9; ++i) {
    char text[300];
    char title[256] = "";
    GetWindowText(c.children[i], title, sizeof title);
    std::snprintf(text, sizeof text, "&%d %s", int(i + 1), title);
    UINT flags = MF_STRING | (c.children[i] == c.active ? MF_CHECKED : 0);
    AppendMenu(m, flags, c.firstId + UINT(i), text);
    c.listed++;
  }
}

// Makes the child active, telling the old one first and the new one second; a null child just
// deactivates. Both get WM_MDIACTIVATE with the old handle in wParam and the new one in lParam, so
// a window learns which side it is on by comparing its own handle.
void activateChild(HWND client, MdiClient &c, HWND child) {
  HWND old = c.active;
  if (old == child)
    return;
  // Set before any message goes out: the focus change below sends WM_SETFOCUS to the child, and
  // DefMDIChildProc then finds it active already and does not start over.
  c.active = child;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // The old child's handlers may have destroyed the client or activated another child; that later
  // choice wins.
  MdiClient *again = clientOf(client);
  if (!again || again->active != child)
    return;
  if (child && IsWindow(child)) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    Window *top = topLevelOf(fromHandle(client));
    // Focus moves only inside the active top-level window, so activating a child does not pull
    // focus from another window. A control in the child that already has the focus keeps it.
    if (top && top->handle == GetActiveWindow() && IsWindow(child) && !IsChild(child, GetFocus()))
      SetFocus(child);
  }
  if ((again = clientOf(client)))
    refreshWindowMenu(*again);
}

// The child after (or before) `from` in creation order that can be
// activated, wrapping around.
HWND neighbour(const MdiClient &c, HWND from, bool previous) {
  size_t n = c.children.size();
  if (n == 0)
    return nullptr;
  size_t at = 0;
  for (size_t i = 0; i < n; ++i)
    if (c.children[i] == from)
      at = i;
  // Adding n before subtracting k keeps the unsigned index from wrapping below zero: with n = 3
  // and at = 0, the previous one is (0 + 3 - 1) % 3 = 2. Hidden and disabled children are passed
  // over, and null means no other child qualifies.
  for (size_t k = 1; k <= n; ++k) {
    size_t i = previous ? (at + n - k) % n : (at + k) % n;
    HWND h = c.children[i];
    if (h != from && IsWindowVisible(h) && IsWindowEnabled(h))
      return h;
  }
  return nullptr;
}

// Fills in default places and sizes, creates the window hidden, enters it in the list and the
// Window menu, and only then shows and activates it.
HWND createChild(HWND client, MdiClient &c, const MDICREATESTRUCT *mcs) {
  if (!mcs)
    return nullptr;
  RECT area = clientArea(client);
  int w = area.right, h = area.bottom;
  int step = captionStep();
  // Default places repeat after eight children, so they do not run off the client. The counter
  // also advances for children that bring their own position.
  int slot = c.cascade++ % 8;
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  if (x == CW_USEDEFAULT)
    x = slot * step;
  if (y == CW_USEDEFAULT)
    y = slot * step;
  // Three quarters of the client but with a lower limit: a client 800 wide gives 600, one 120 wide
  // gives 100 instead of 90.
  if (cx == CW_USEDEFAULT)
    cx = std::max(w * 3 / 4, 100);
  if (cy == CW_USEDEFAULT)
    cy = std::max(h * 3 / 4, 60);
  bool visible = (mcs->style & WS_VISIBLE) != 0;
  // WS_VISIBLE is held back until the child is in the list, so that showing and activating it work
  // on a complete record.
  DWORD style = (mcs->style & ~WS_VISIBLE & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  // The next free identifier, equal to firstId plus the index the child will get in the list.
  UINT id = c.firstId + UINT(c.children.size());
  // For a child window the menu argument carries the identifier. The MDICREATESTRUCT itself
  // travels as the creation parameter, so the child can reach its lParam during WM_CREATE.
  HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                              reinterpret_cast<HMENU>(uintptr_t(id)), static_cast<HINSTANCE>(mcs->hOwner),
                              const_cast<MDICREATESTRUCT *>(mcs));
  // Creation runs the child's own handlers, which may have taken the client down, so `c` is not
  // used past this point.
  MdiClient *again = clientOf(client);
  if (!child || !again)
    return child;
  again->children.push_back(child);
  refreshWindowMenu(*again);
  if (visible) {
    ShowWindow(child, SW_SHOW);
    if ((again = clientOf(client)))
      activateChild(client, *again, child);
  }
  return child;
}

// Hands activation on, takes the child out of the list and the menu, and destroys the window last,
// when nothing in the record refers to it any more.
void destroyChild(HWND client, MdiClient &c, HWND child) {
  bool known = false;
  for (HWND h : c.children)
    known |= h == child;
  // Handles that are not children of this client are ignored, so the message cannot destroy some
  // other window.
  if (!known)
    return;
  // The successor is chosen while the child is still listed, since its place decides who comes
  // next. With no other candidate this activates null.
  if (c.active == child) {
    HWND next = neighbour(c, child, false);
    activateChild(client, c, next);
  }
  MdiClient *again = clientOf(client);
  if (again) {
    auto &v = again->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
    if (again->active == child)
      again->active = nullptr;
    // The items are numbered again from the first identifier.
    for (size_t i = 0; i < v.size(); ++i)
      SetWindowLongPtr(v[i], GWLP_ID, LONG_PTR(again->firstId + i));
    refreshWindowMenu(*again);
  }
  DestroyWindow(child);
}

void tile(HWND client, MdiClient &c, WPARAM how) {
  std::vector<HWND> v = placeable(c, how & MDITILE_SKIPDISABLED);
  if (v.empty())
    return;
  RECT area = clientArea(client);
  int n = int(v.size());
  // The active child first, at the top or left.
  for (int i = 0; i < n; ++i)
    if (v[size_t(i)] == c.active)
      std::swap(v[0], v[size_t(i)]);
  for (int i = 0; i < n; ++i) {
    HWND h = v[size_t(i)];
    if (IsZoomed(h))
      ShowWindow(h, SW_RESTORE);
    if (how & MDITILE_HORIZONTAL) {
      // Both edges come from the same formula, so neighbours meet without gaps and rounding is
      // spread out: a height of 100 for three children gives edges 0, 33, 66 and 100.
      int top = area.bottom * i / n, bottom = area.bottom * (i + 1) / n;
      MoveWindow(h, 0, top, area.right, bottom - top, TRUE);
    } else {
      int left = area.right * i / n, right = area.right * (i + 1) / n;
      MoveWindow(h, left, 0, right - left, area.bottom, TRUE);
    }
  }
}

void cascade(HWND client, MdiClient &c) {
  std::vector<HWND> v = placeable(c, false);
  if (v.empty())
    return;
  // The active child last, so that it ends on top.
  for (size_t i = 0; i + 1 < v.size(); ++i)
    if (v[i] == c.active)
      std::swap(v[i], v.back());
  RECT area = clientArea(client);
  int n = int(v.size()), step = captionStep();
  // Each child is smaller by the total shift, so the last one still fits, but not below half the
  // client. At 800 wide with a step of 30, four children get 710 each; twenty would get 230 and so
  // get 400.
  int w = std::max(area.right - step * (n - 1), area.right / 2);
  int h = std::max(area.bottom - step * (n - 1), area.bottom / 2);
  for (int i = 0; i < n; ++i) {
    HWND child = v[size_t(i)];
    if (IsZoomed(child))
      ShowWindow(child, SW_RESTORE);
    // Each child goes on top of the one before, so the order of the list becomes the stacking
    // order.
    SetWindowPos(child, HWND_TOP, i * step, i * step, w, h, SWP_NOACTIVATE);
  }
}

// Lays minimized children out in rows from the bottom left, going up a row when the next one would
// cross the right edge. With a width of 500 and icons 160 wide, three fit: after the third, 480 +
// 160 exceeds 500.
void arrangeIcons(HWND client, MdiClient &c) {
  RECT area = clientArea(client);
  int cw = GetSystemMetrics(SM_CXMINIMIZED), ch = GetSystemMetrics(SM_CYMINIMIZED);
  int x = 0, y = area.bottom - ch;
  for (HWND h : c.children) {
    if (!IsIconic(h))
      continue;
    SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x += cw;
    if (x + cw > area.right && x > 0) {
      x = 0;
      y -= ch;
    }
  }
}

LRESULT CALLBACK mdiClientProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MdiClient *c = clientOf(hwnd);
  switch (msg) {
  case WM_CREATE: {
    auto *cs = reinterpret_cast<CREATESTRUCT *>(lp);
    // Creates the record; until this runs, messages to the window find none and go to
    // DefWindowProc below.
    MdiClient &n = clients()[hwnd];
    n.self = hwnd;
    if (cs && cs->lpCreateParams) {
      auto *ccs = static_cast<CLIENTCREATESTRUCT *>(cs->lpCreateParams);
      n.windowMenu = ccs->hWindowMenu;
      n.firstId = ccs->idFirstChild;
    }
    return 0;
  }
  case WM_NCDESTROY: clients().erase(hwnd); return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (!c)
    return DefWindowProc(hwnd, msg, wp, lp);
  HWND child = reinterpret_cast<HWND>(wp);
  switch (msg) {
  case WM_MDICREATE:
    return reinterpret_cast<LRESULT>(createChild(hwnd, *c, reinterpret_cast<const MDICREATESTRUCT *>(lp)));
  case WM_MDIDESTROY: destroyChild(hwnd, *c, child); return 0;
  case WM_MDIACTIVATE:
    // A minimized child is restored before it is activated. ShowWindow can run handlers, hence the
    // second lookup.
    if (IsIconic(child))
      ShowWindow(child, SW_RESTORE);
    if ((c = clientOf(hwnd)))
      activateChild(hwnd, *c, child);
    return 0;
  case WM_MDIGETACTIVE:
    // The optional BOOL in lParam receives whether the active child is maximized.
    if (lp)
      *reinterpret_cast<BOOL *>(lp) = c->active && IsZoomed(c->active);
    return reinterpret_cast<LRESULT>(c->active);
  case WM_MDINEXT: {
    // A null wParam starts from the active child; a nonzero lParam goes backwards.
    HWND next = neighbour(*c, child ? child : c->active, lp != 0);
    if (next)
      activateChild(hwnd, *c, next);
    return 0;
  }
  case WM_MDIMAXIMIZE: ShowWindow(child, SW_MAXIMIZE); return 0;
  case WM_MDIRESTORE: ShowWindow(child, SW_RESTORE); return 0;
  case WM_MDITILE: tile(hwnd, *c, wp); return TRUE;
  case WM_MDICASCADE: cascade(hwnd, *c); return TRUE;
  case WM_MDIICONARRANGE: arrangeIcons(hwnd, *c); return 0;
  case WM_MDISETMENU: {
    HWND frame = GetParent(hwnd);
    HMENU old = GetMenu(frame);
    HMENU frameMenu = reinterpret_cast<HMENU>(wp), windowMenu = reinterpret_cast<HMENU>(lp);
    if (windowMenu && windowMenu != c->windowMenu) {
      // Moves the list of children to the new Window menu.
      HMENU keep = c->windowMenu;
      c->windowMenu = nullptr;
      std::swap(c->windowMenu, keep);
      int listed = c->listed;
      bool sep = c->separator;
      if (keep && IsMenu(keep)) {
        for (int i = 0; i < listed; ++i)
          DeleteMenu(keep, c->firstId + UINT(i), MF_BYCOMMAND);
        if (sep)
          DeleteMenu(keep, UINT(GetMenuItemCount(keep) - 1), MF_BYPOSITION);
      }
      c->listed = 0;
      c->separator = false;
      c->windowMenu = windowMenu;
      refreshWindowMenu(*c);
    }
    if (frameMenu) {
      // The new bar must be set first, because syncChildSystemMenu reads the frame's current menu
      // to move the system menu over.
      SetMenu(frame, frameMenu);
      syncChildSystemMenu(*c);
    }
    return reinterpret_cast<LRESULT>(old);
  }
  case WM_MDIREFRESHMENU: refreshWindowMenu(*c); return reinterpret_cast<LRESULT>(GetMenu(GetParent(hwnd)));
  case WM_SIZE:
    if (c->active && IsZoomed(c->active)) {
      // A maximized child keeps covering the client.
      ShowWindow(c->active, SW_RESTORE);
      ShowWindow(c->active, SW_MAXIMIZE);
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

struct IconInfo {
  int width = 0, height = 0;
};

std::map<HICON, IconInfo> &fileIcons() {
  static std::map<HICON, IconInfo> m;
  return m;
}

// Reads a little-endian value whatever the host's byte order: bytes 0x01, 0x02 give 0x0201. Two
// bytes must be readable.
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

} // namespace

bool registerSystemClass(LPCSTR name) {
  struct System {
    const char *name;
    WNDPROC proc;
    UINT style;
    int background; // a COLOR_ index, or -1 for none
  };
  // The controls paint their whole client area themselves.
  static const System classes[] = {
      {"MDIClient", mdiClientProc, 0, COLOR_APPWORKSPACE},
      {"Button", buttonProc, CS_DBLCLKS, -1},
      {"Static", staticProc, CS_DBLCLKS, -1},
      {"ScrollBar", scrollBarProc, CS_DBLCLKS, -1},
      {"Edit", editProc, CS_DBLCLKS, -1},
      {"ListBox", listBoxProc, CS_DBLCLKS, -1},
      {"ComboLBox", listBoxProc, CS_DBLCLKS, -1},
      {"ComboBox", comboBoxProc, CS_DBLCLKS, -1},
      {"tooltips_class32", toolTipProc, 0, -1},
      {"ToolbarWindow32", toolBarProc, CS_DBLCLKS, -1},
      {"msctls_statusbar32", statusBarProc, CS_DBLCLKS, -1},
  };
  // A class may be given as an atom in place of a string pointer; such a value must not reach
  // strcasecmp.
  if (!name || IS_INTRESOURCE(name))
    return false;
  for (const System &c : classes) {
    if (strcasecmp(name, c.name) != 0)
      continue;
    WNDCLASS wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a COLOR_ index plus one in place of a brush, which keeps index 0
    // distinct from a null brush.
    if (c.background >= 0)
      wc.hbrBackground = reinterpret_cast<HBRUSH>(c.background + 1);
    wc.lpszClassName = c.name;
    return RegisterClass(&wc) != 0;
  }
  return false;
}

// Climbs from the pressed window to the nearest MDI child and stops there, so with nested clients
// only the innermost child is activated.
void mdiActivateOnClick(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    Window *w = fromHandle(h);
    if (!w)
      return;
    if (!(w->exStyle & WS_EX_MDICHILD))
      continue;
    HWND client = GetParent(h);
    MdiClient *c = clientOf(client);
    // Sent to the child, not done directly, so that its own procedure sees the activation;
    // DefMDIChildProc then carries it out.
    if (c && c->active != h)
      SendMessage(h, WM_CHILDACTIVATE, 0, 0);
    return;
  }
}

// Looks among the icons made by ExtractIcon first, then for the built-in one. The size pointers
// may be null and stay untouched when the answer is 0.
int iconKind(HICON icon, int *width, int *height) {
  auto it = fileIcons().find(icon);
  if (it != fileIcons().end()) {
    if (width)
      *width = it->second.width;
    if (height)
      *height = it->second.height;
    return 1;
  }
  // Icons are kept under their negated resource number.
  if (icon && cursorShape(icon) == -100150) {
    if (width)
      *width = 32;
    if (height)
      *height = 32;
    return 2;
  }
  return 0;
}

} // namespace dvwin

using namespace dvwin;

LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT msg, WPARAM wp, LPARAM lp) {
  MdiClient *c = mdiClient ? clientOf(mdiClient) : nullptr;
  if (c) {
    switch (msg) {
    case WM_COMMAND: {
      UINT id = LOWORD(wp);
      // With a first identifier of 100 and three children, 100 to 102 are taken here and 101 means
      // children[1]. Other commands fall through to the frame's default handling.
      if (id >= c->firstId && id < c->firstId + c->children.size()) {
        SendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c->children[id - c->firstId]), 0);
        return 0;
      }
      // The maximized child's system menu shows in the frame's menu bar.
      if (id >= 0xF000 && c->active && IsZoomed(c->active))
        return SendMessage(c->active, WM_SYSCOMMAND, id, lp);
      break;
    }
    case WM_SETFOCUS: SetFocus(mdiClient); return 0;
    case WM_SIZE: MoveWindow(mdiClient, 0, 0, LOWORD(lp), HIWORD(lp), TRUE); return 0;
    // The active child's caption follows the frame's, and the frame still gets its own default
    // handling.
    case WM_NCACTIVATE:
      if (c->active)
        SendMessage(c->active, WM_NCACTIVATE, wp, 0);
      break;
    }
  }
  return DefWindowProc(frame, msg, wp, lp);
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
  HWND client = GetParent(child);
  MdiClient *c = clientOf(client);
  if (!c)
    return DefWindowProc(child, msg, wp, lp);
  switch (msg) {
  case WM_CHILDACTIVATE:
  case WM_SETFOCUS:
    if (c->active != child)
      activateChild(client, *c, child);
    return 0;
  // Closing goes through the client, so the record and menu are updated before the window is
  // destroyed.
  case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0); return 0;
  case WM_SYSCOMMAND:
    // Checked before any command is carried out, so a grayed entry also blocks the same command
    // from the keyboard. The low four bits are masked off because Windows reserves them in
    // WM_SYSCOMMAND.
    if (!sysCommandEnabled(child, UINT(wp & 0xFFF0)))
      return 0;
    switch (wp & 0xFFF0) {
    case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, wp, 0); return 0;
    case SC_PREVWINDOW: SendMessage(client, WM_MDINEXT, wp, 1); return 0;
    case SC_CLOSE: SendMessage(child, WM_CLOSE, 0, 0); return 0;
    case SC_MAXIMIZE: ShowWindow(child, SW_MAXIMIZE); return 0;
    case SC_MINIMIZE: ShowWindow(child, SW_MINIMIZE); return 0;
    case SC_RESTORE: ShowWindow(child, SW_RESTORE); return 0;
    }
    break;
  case WM_SETTEXT: {
    // The default handling stores the new title first; the refresh then reads it back for the
    // Window menu.
    LRESULT r = DefWindowProc(child, msg, wp, lp);
    if ((c = clientOf(client)))
      refreshWindowMenu(*c);
    return r;
  }
  case WM_SIZE:
    // Maximized or restored: the frame's bar follows.
    if (c->active == child)
      syncChildSystemMenu(*c);
    break;
  }
  return DefWindowProc(child, msg, wp, lp);
}

// Turns the key into a system command for the active child, so its handlers and its system menu
// state apply as for a menu choice.
BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg) {
  MdiClient *c = clientOf(mdiClient);
  if (!c || !msg || !c->active)
    return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
    return FALSE;
  // The high bit of GetKeyState means the key is down.
  if (!(GetKeyState(VK_CONTROL) & 0x8000))
    return FALSE;
  WPARAM cmd;
  if (msg->wParam == VK_F4)
    cmd = SC_CLOSE;
  else if (msg->wParam == VK_F6 || msg->wParam == VK_TAB)
    cmd = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
  else
    return FALSE;
  SendMessage(c->active, WM_SYSCOMMAND, cmd, 0);
  return TRUE;
}

HICON ExtractIcon(HINSTANCE inst, LPCSTR path, UINT index) {
  if (!path)
    return nullptr;
  FILE *f = fopen(path, "rb");
  if (!f)
    return nullptr;
  uint8_t head[6], entry[16];
  // An icon file opens with a zero word, type 1 and the number of entries; 16-byte entries follow,
  // so entry 2 starts at 6 + 32 = 38.
  bool ok = fread(head, 1, 6, f) == 6 && le16(head) == 0 && le16(head + 2) == 1;
  UINT count = ok ? le16(head + 4) : 0;
  if (ok && index >= count) {
    fclose(f);
    return reinterpret_cast<HICON>(1);
  }
  ok = ok && fseek(f, long(6 + 16 * index), SEEK_SET) == 0 && fread(entry, 1, 16, f) == 16;
  fclose(f);
  if (!ok)
    return nullptr;
  // A width or height byte of 0 means 256.
  int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
  // Mask rows are padded to whole 16-bit words: a width of 20 takes 4 bytes per row.
  std::vector<uint8_t> masks(size_t((w + 15) / 16 * 2) * size_t(h), 0);
  HICON icon = CreateCursor(inst, w / 2, h / 2, w, h, masks.data(), masks.data());
  // Recorded so that iconKind can recognize the handle and answer its size.
  if (icon)
    fileIcons()[icon] = IconInfo{w, h};
  return icon;
}
