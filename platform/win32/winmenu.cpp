// Menus as data: items with flags, identifiers, texts and submenus, and the
// per-window system menus.
#include "winmenu.h"

#include "winimpl.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dvwin {
namespace {

// Keeps menus in one process-wide table from handle to a vector of items, with a second table of
// the system menus made per window. Calls resolve the handle with menuOf, and those that address
// an item go through findItem, which may land in a submenu when searching by command. Items refer
// to submenus by handle, not by pointer, so a destroyed submenu is noticed at the next lookup.
// GetSystemMenu fills the second table on demand, sysCommandEnabled reads it without creating
// anything, and dropSystemMenu empties a window's entry.
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  HMENU sub = nullptr;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Handles are counter values, not addresses, and are not given out twice, so a stale handle finds
// nothing instead of another menu.
struct MenuTable {
  std::map<uint64_t, Menu> menus;
  std::map<HWND, HMENU> systemMenus;
  uint64_t next = 0x4D000000; // apart from the other handle ranges
};

MenuTable &table() {
  static MenuTable t;
  return t;
}

// The pointer holds until that menu is destroyed; adding other menus does not move it, as map
// nodes stay in place.
Menu *menuOf(HMENU h) {
  auto &m = table().menus;
  auto it = m.find(reinterpret_cast<uint64_t>(h));
  return it == m.end() ? nullptr : &it->second;
}

HMENU newMenu(bool popup) {
  MenuTable &t = table();
  uint64_t h = ++t.next;
  t.menus[h].popup = popup;
  return reinterpret_cast<HMENU>(h);
}

// Finds an item by position or by command (searching submenus, as Win32
// does); answers its menu and index.
bool findItem(HMENU h, UINT item, UINT flags, Menu **menu, size_t *index) {
  Menu *m = menuOf(h);
  if (!m)
    return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size())
      return false;
    *menu = m;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem &it = m->items[i];
    if (it.sub) {
      if (findItem(it.sub, item, flags, menu, index))
        return true;
    } else if (it.id == item && !(it.flags & MF_SEPARATOR)) {
      *menu = m;
      *index = i;
      return true;
    }
  }
  return false;
}

MenuItem makeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem it;
  it.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP)
    it.sub = reinterpret_cast<HMENU>(idOrPopup);
  else
    it.id = idOrPopup;
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
    it.text = text;
  return it;
}

void destroyTree(HMENU h) {
  Menu *m = menuOf(h);
  if (!m)
    return;
  // The submenu handles are copied out first because erasing the menu frees its items. Erasing
  // before descending also means that a submenu reached twice is simply not found the second time.
  std::vector<HMENU> subs;
  for (auto &it : m->items)
    if (it.sub)
      subs.push_back(it.sub);
  table().menus.erase(reinterpret_cast<uint64_t>(h));
  for (HMENU s : subs)
    destroyTree(s);
}

} // namespace

bool sysCommandEnabled(HWND hwnd, UINT command) {
  auto &sys = table().systemMenus;
  auto it = sys.find(hwnd);
  if (it == sys.end())
    return true;
  UINT state = GetMenuState(it->second, command, MF_BYCOMMAND);
  // UINT(-1) means the menu has no such command, for instance after the application deleted it;
  // that counts as enabled, and must be tested before the flag bits, which are all set in it.
  return state == UINT(-1) || !(state & (MF_GRAYED | MF_DISABLED));
}

void dropSystemMenu(HWND hwnd) {
  auto &sys = table().systemMenus;
  auto it = sys.find(hwnd);
  if (it == sys.end())
    return;
  // The tree goes before the table entry, whose iterator still supplies the handle. The next
  // GetSystemMenu call then builds a fresh standard menu.
  destroyTree(it->second);
  sys.erase(it);
}

} // namespace dvwin

using namespace dvwin;

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!menuOf(menu))
    return FALSE;
  destroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menuOf(menu) != nullptr; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu *m = menuOf(menu);
  if (!m)
    return FALSE;
  m->items.push_back(makeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu *m = menuOf(menu);
  if (!m)
    return FALSE;
  Menu *at = m;
  size_t index = m->items.size();
  // Position -1 appends. A position past the end appends as well: 7 in a menu of three items
  // becomes index 3. An unknown command fails, while a known one may lie in a submenu, and the new
  // item then goes in there, before it.
  if (position != UINT(-1) && !findItem(menu, position, flags, &at, &index)) {
    if (!(flags & MF_BYPOSITION))
      return FALSE;
    at = m;
    index = m->items.size();
  }
  at->items.insert(at->items.begin() + long(index), makeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu *m;
  size_t index;
  if (!findItem(menu, position, flags, &m, &index))
    return FALSE;
  // The whole item is replaced, so a check mark or gray state lasts only if the new flags repeat
  // it.
  m->items[index] = makeItem(flags, idOrPopup, text);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Menu *m;
  size_t index;
  if (!findItem(menu, position, flags, &m, &index))
    return FALSE;
  // Only the entry goes; its submenu stays valid under its handle, which the MDI code needs when
  // it takes a child's system menu out of the bar.
  m->items.erase(m->items.begin() + long(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Menu *m;
  size_t index;
  if (!findItem(menu, position, flags, &m, &index))
    return FALSE;
  // The handle is read before the erase, which destroys the item holding it.
  HMENU sub = m->items[index].sub;
  m->items.erase(m->items.begin() + long(index));
  if (sub)
    destroyTree(sub);
  return TRUE;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu *m;
  size_t index;
  if (!findItem(menu, item, flags, &m, &index))
    return -1;
  UINT &f = m->items[index].flags;
  int before = int(f & (MF_GRAYED | MF_DISABLED));
  // The same flags argument selects the lookup and carries the new state; MF_ENABLED is zero, so
  // passing it clears both bits.
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return before;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu *m;
  size_t index;
  if (!findItem(menu, item, flags, &m, &index))
    return DWORD(-1);
  UINT &f = m->items[index].flags;
  DWORD before = f & MF_CHECKED;
  f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
  return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menu *m;
  size_t index;
  if (!findItem(menu, item, flags, &m, &index))
    return UINT(-1);
  const MenuItem &it = m->items[index];
  UINT state = it.flags & ~MF_POPUP;
  if (it.sub) {
    Menu *sub = menuOf(it.sub);
    // A grayed submenu entry with five items gives 0x01 | 0x10 | 0x500 = 0x511. A submenu that has
    // been destroyed counts as empty.
    state = (state & 0xFF) | MF_POPUP | (UINT(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

int GetMenuItemCount(HMENU menu) {
  Menu *m = menuOf(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu *m = menuOf(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size())
    return UINT(-1);
  const MenuItem &it = m->items[size_t(position)];
  // An entry that opens a submenu has no command, so it answers the same value as a bad position.
  return it.sub ? UINT(-1) : UINT(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu *m = menuOf(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size())
    return nullptr;
  return m->items[size_t(position)].sub;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags) {
  Menu *m;
  size_t index;
  if (!findItem(menu, item, flags, &m, &index))
    return 0;
  const std::string &t = m->items[index].text;
  // Without a buffer the answer is the full length, so a caller can measure first.
  if (!buf || size <= 0)
    return int(t.size());
  // One byte is kept for the terminator: "&Restore" into a buffer of 5 gives "&Res" and the answer
  // 4.
  size_t n = std::min(t.size(), size_t(size - 1));
  memcpy(buf, t.data(), n);
  buf[n] = 0;
  return int(n);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!fromHandle(hwnd))
    return nullptr;
  auto &sys = table().systemMenus;
  if (revert) {
    dropSystemMenu(hwnd);
    return nullptr;
  }
  auto it = sys.find(hwnd);
  // The same handle comes back on each call until the menu is dropped, so changes the application
  // makes to its items last.
  if (it != sys.end())
    return it->second;
  HMENU m = newMenu(true);
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  sys[hwnd] = m;
  return m;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (!w)
    return FALSE;
  // Paints nothing itself: with moving, sizing and restacking switched off, SWP_FRAMECHANGED just
  // asks for the frame, which includes the menu bar, to be worked out again.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}
