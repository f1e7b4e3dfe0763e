// The menu bar of a screen window: it follows the Win32 menu traffic of
// its window (entry, selection, pop-up, command) and the Ctrl accelerators,
// and turns a pick into the window's handleMenuPopup and handleMenuCommand.
#include "winenv/wmenu.h"

#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/runtime.h"
#include "win32/win32.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <cstring>

namespace {

// setUp, handleWIN32MBarActivate and translateWIN32Accelerator each call this before they store to
// the two globals; the flag makes repeated calls free.
void registerRoots() {
  static bool done = false;
  if (done)
    return;
  done = true;
  Qel_MemRegisterCoreRoot(&gQel_CurrentMenuBar, sizeof gQel_CurrentMenuBar);
  Qel_MemRegisterCoreRoot(&gQel_CurrentMenu, sizeof gQel_CurrentMenu);
}

bool isMenuEntry(const cQelMenuItem *item) {
  return item->myType == kQelEntryMenu || item->myType == kQelEntrySubmenu;
}

// A maximised MDI child puts its system menu at position 0 of the frame's bar and moves the other
// entries up by one. The callers ask here before they trust a position. A window outside MDI or
// without an application answers false.
bool childMaximized(cQelScreenWindow *window) {
  cQelApplication *app = window->myApplication;
  if (!window->myIsMDI || !app)
    return false;
  cQelScreenWindow *child = app->activeMDIChild();
  return child && child->isMaximized();
}

} // namespace

// The constructor passes full as true, Qel_MenuBar as false. Only a full set-up offers the bar to
// the MDI frame, tears down the window's earlier bar and renumbers the About item; both forms
// create the Win32 menu and make this the window's bar.
void cQelMenuBar::setUp(cQelScreenWindow *window, bool full) {
  registerRoots();
  if (!window)
    Qel_RuntimeError("NIL screen window passed to cwMenuBar constructor");
  Qel_CheckWindowAlive(window);
  initEntry(0, kQelEntryMenuBar, nullptr);
  HMENU handle = CreateMenu();
  if (!handle)
    Qel_RuntimeError("Can't create menu bar");
  menuHandleSet(handle);
  myOwner = window;
  myWord = 0;
  HWND shell = window->toShellWindowHandle();
  cQelApplication *app = window->myApplication;
  // The application object is itself a screen window, so comparing pointers tells whether the bar
  // is for the frame.
  bool frame = static_cast<cQelScreenWindow *>(app) == window;
  // Win32 child windows can't carry a menu bar, so an MDI child's bar is never set on its own
  // shell; it reaches the screen through WM_MDISETMENU below.
  bool shownByFrame = window->myIsMDI && !frame;
  if (!shownByFrame) {
    if (!GetMenu(shell)) {
      // The frame grows by the bar so that the client area keeps its size.
      RECT without{0, 0, 100, 100}, with{0, 0, 100, 100};
      // The same 100 by 100 client area is measured without and with a menu, and the difference in
      // height is one menu row. If the results are 131 and 151 high, the window grows by 20.
      DWORD style = static_cast<DWORD>(GetWindowLongPtr(shell, GWL_STYLE));
      DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(shell, GWL_EXSTYLE));
      AdjustWindowRectEx(&without, style, FALSE, exStyle);
      AdjustWindowRectEx(&with, style, TRUE, exStyle);
      RECT r;
      GetWindowRect(shell, &r);
      SetMenu(shell, handle);
      SetWindowPos(shell, nullptr, 0, 0, r.right - r.left,
                   r.bottom - r.top + (with.bottom - with.top) - (without.bottom - without.top),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      // A window that already had a menu was sized for it, so the bar is swapped without resizing.
      SetMenu(shell, handle);
    }
  }
  bool becomesFrameBar = false;
  if (full && window->myIsMDI && app) {
    cQelScreenWindow *active = app->activeMDIChild();
    // The frame's bar goes up only while no child is active, a child's bar only while that child
    // is the active one.
    if ((frame && !active) || (active == window)) {
      HWND frameShell = app->toShellWindowHandle();
      LRESULT answer =
          SendMessage(app->mdiClientHandle(), WM_MDISETMENU, reinterpret_cast<WPARAM>(handle), 0);
      // The answer is the frame's previous menu, null when it had none.
      if (!answer && GetMenu(frameShell) != handle)
        Qel_RuntimeError("Couldn't set MDI menu");
      DrawMenuBar(frameShell);
      becomesFrameBar = true;
    }
  }
  if (full) {
    // The frame's earlier bar is looked up in myOwnMenuBar because app->myMenuBar may hold a
    // child's bar, stored there when that bar went onto the frame. This has to run before the
    // pointers are overwritten below.
    cQelMenuBar *earlier = frame ? app->myOwnMenuBar : window->myMenuBar;
    if (earlier && earlier != this && !earlier->myDestroyed)
      earlier->handleWIN32Destroy();
  }
  window->myWindowMenuHandleSet(nullptr);
  window->myMenuBar = this;
  if (frame)
    app->myOwnMenuBar = this;
  if (becomesFrameBar)
    app->myMenuBar = this;
  if (full)
    if (cQelMenuItem *about = AboutItem()) {
      about->myID = kQelMenuIDBase;
      about->SetTypeID(kQelIDMenuItem);
    }
}

cQelMenuBar::cQelMenuBar(cQelScreenWindow *window) {
  SetTypeID(kQelIDMenuBar);
  setUp(window, true);
}

cQelMenuBar *cQelMenuBar::create(cQelScreenWindow *window) { return new cQelMenuBar(window); }

cQelMenuBar *Qel_MenuBar(cQelScreenWindow *window) {
  auto *bar = new cQelMenuBar();
  bar->setUp(window, false);
  return bar;
}

// Windows doesn't repaint a bar when its menu changes, so adding and removing entries both end
// with DrawMenuBar.
void cQelMenuBar::addItem(cQelMenuItem *item) {
  cQelMenu::addItem(item);
  if (myOwner)
    DrawMenuBar(myOwner->toShellWindowHandle());
}

void cQelMenuBar::removeItem(cQelMenuItem *item) {
  cQelMenu::removeItem(item);
  if (myOwner)
    DrawMenuBar(myOwner->toShellWindowHandle());
}

void cQelMenuBar::insertItem(cQelMenuItem *) { Qel_NIY("cQelMenuBar::insertItem()"); }

// The current bar is cleared before the window's handler runs, so code called from
// handleMenuCommand no longer sees this pick as under way.
void cQelMenuBar::handleItemActivate(cQelMenuItem *item, std::int32_t value) {
  gQel_CurrentMenuBar = nullptr;
  myOwner->handleMenuCommand(myOwner, item->myParent, item, item->myID, value);
}

void cQelMenuBar::HandleSubmenuPopup(cQelMenu *menu) { myOwner->handleMenuPopup(myOwner, menu, menu->myID); }

namespace {

// Searches depth first in menu order and compares creation labels exactly, case included; the
// first match wins. Only items and toggles count, and a submenu's own label isn't compared. The
// result is the offset from kQelMenuIDBase, so an item numbered base + 3 gives 3, and -1 means no
// match.
std::int32_t findByLabel(cQelMenu *menu, const char *name) {
  for (cQelMenuItem *item = menu->myFirst; item; item = item->myNext) {
    if (isMenuEntry(item)) {
      std::int32_t found = findByLabel(static_cast<cQelMenu *>(item), name);
      if (found >= 0)
        return found;
      continue;
    }
    if (item->myType != kQelEntryItem && item->myType != kQelEntryToggle)
      continue;
    if (!item->myCreationLabel || std::strcmp(item->myCreationLabel, name) != 0)
      continue;
    // A number above the base makes the offset at least 1, which can't be confused with the -1 for
    // no match.
    if (static_cast<std::int16_t>(item->myID) <= kQelMenuIDBase)
      Qel_Assert("wmenu", 1249);
    return static_cast<std::int16_t>(item->myID) - kQelMenuIDBase;
  }
  return -1;
}

} // namespace

std::int32_t cQelMenuBar::nameToId(const char *name, std::int32_t defaultId) {
  if (!name || !*name)
    return defaultId;
  std::int32_t found = findByLabel(this, name);
  return found >= 0 ? found : defaultId;
}

// A nonzero flag starts a pick and zero ends it. Either way the last selection is forgotten, so a
// menu left from an earlier pick can't answer the next command.
void cQelMenuBar::handleWIN32MBarActivate(std::int32_t flag) {
  registerRoots();
  gQel_CurrentMenuBar = flag ? this : nullptr;
  gQel_CurrentMenu = nullptr;
}

void cQelMenuBar::handleWIN32ItemSelect(std::int32_t position, std::int32_t flags, LPARAM menu) {
  HMENU handle = reinterpret_cast<HMENU>(menu);
  // Windows reports a closed menu with flags 0xFFFF and no handle, and does so before it sends the
  // command. The last selection must survive this, since findWIN32ItemFromID searches it.
  if ((flags & 0xFFFF) == 0xFFFF && !handle)
    return;
  if (flags & MF_SYSMENU)
    return;
  // For a plain item the handle already names the menu that holds it, and -1 lets menuFromPos
  // match any position. For an entry that opens a submenu, the submenu's handle and its position
  // are both used.
  std::int32_t at = -1;
  if (flags & MF_POPUP) {
    HMENU sub = GetSubMenu(handle, position);
    at = position;
    // With a maximised MDI child the bar starts with the child's system menu.
    if (handle == menuHandleGet() && childMaximized(myOwner)) {
      if (position == 0)
        return;
      // Win32 counts the child's system menu, our list doesn't: the first menu of the bar is
      // reported at 1 and becomes 0. GetSubMenu above needed the unshifted position.
      at = position - 1;
    }
    handle = sub;
  }
  gQel_CurrentMenu = menuFromPos(this, handle, at);
}

// Looks through one whole level before going deeper. The index counts all entries, separators
// included, to agree with Win32 positions: in a list of menu, separator, menu the second menu has
// index 2. The position also tells apart entries that share one handle.
cQelMenu *cQelMenuBar::menuFromPos(cQelMenu *menu, HMENU handle, std::int32_t position) {
  cQelMenu *in = menu->mySharedMenu ? menu->mySharedMenu : menu;
  std::int32_t index = 0;
  for (cQelMenuItem *item = in->myFirst; item; item = item->myNext, ++index) {
    if (!isMenuEntry(item) || item->myParent != in)
      continue;
    auto *sub = static_cast<cQelMenu *>(item);
    if (sub->entriesHandle() == handle && (position == -1 || index == position))
      return sub;
  }
  for (cQelMenuItem *item = in->myFirst; item; item = item->myNext)
    if (isMenuEntry(item))
      if (cQelMenu *found = menuFromPos(static_cast<cQelMenu *>(item), handle, position))
        return found;
  return nullptr;
}

// Relies on handleWIN32ItemSelect having already made the opening menu the current one; a missing
// or different selection asserts. System menus go to the window instead.
void cQelMenuBar::handleWIN32MenuPopup(HMENU menu, std::int32_t index, std::int32_t system) {
  if (system || (index == 0 && childMaximized(myOwner))) {
    myOwner->handleWIN32SystemMenuPopup(menu);
    return;
  }
  if (!gQel_CurrentMenu || gQel_CurrentMenu->entriesHandle() != menu)
    Qel_Assert("wmenu", 1344);
  gQel_CurrentMenu->HandlePopup();
}

cQelMenuItem *cQelMenuBar::findWIN32ItemFromID(std::int32_t id) {
  if (!gQel_CurrentMenu)
    return nullptr;
  // The entries of a shared menu hang on the shared object, so the search moves there, as
  // menuFromPos does.
  cQelMenu *in = gQel_CurrentMenu->mySharedMenu ? gQel_CurrentMenu->mySharedMenu : gQel_CurrentMenu;
  return in->ItemFromID(id);
}

// A command with no menu selected is dropped. Otherwise the pick is ended even when the number
// matches no item.
void cQelMenuBar::handleWIN32ItemActivate(std::int32_t id) {
  if (!gQel_CurrentMenu)
    return;
  if (cQelMenuItem *item = findWIN32ItemFromID(id))
    item->handleActivate(item->handleWIN32Pick());
  handleWIN32MBarActivate(0);
}

// Returns 1 when the key belongs to an item, even a disabled one, so that it counts as handled,
// and 0 when no item has it. A language window uses its own accelerator table, other windows the
// application's.
std::int32_t cQelMenuBar::translateWIN32Accelerator(WPARAM key, std::int32_t modifiers) {
  cQelApplication *app = myOwner->myApplication;
  if (!app)
    Qel_Assert("wmenu", 1487);
  bool language = myOwner->myKind == kQelLanguageWindowKind;
  cQelScreenWindow *table = language ? myOwner : app;
  cQelMenuItem *item = table->getWIN32AcceleratorItem(static_cast<char>(key), modifiers);
  if (!item)
    return 0;
  // The pop-up handler runs before the enabled test, so a program that enables or disables items
  // there has the same effect on a key as on an opened menu.
  if (item->myParent)
    myOwner->handleMenuPopup(myOwner, item->myParent, item->myParent->myID);
  bool enabled = true;
  // An enabled item inside a disabled menu is refused too. The walk stops at the entry without a
  // parent, which isn't tested.
  for (cQelMenuItem *entry = item; entry && entry->myParent && enabled; entry = entry->myParent)
    enabled = entry->isEnabled() != 0;
  if (!enabled) {
    if (!language)
      Qel_Beep(1);
    return 1;
  }
  registerRoots();
  // No menu traffic precedes an accelerator, so the state that a selection would have left is set
  // by hand and cleared after the pick.
  gQel_CurrentMenuBar = this;
  gQel_CurrentMenu = item->myParent;
  item->handleActivate(item->handleWIN32Pick());
  handleWIN32MBarActivate(0);
  return 1;
}

// The menus are destroyed with the bar for a language window and for the environment's main
// window; for other owners they are only detached.
void cQelMenuBar::handleWIN32Destroy() {
  bool dropAll =
      myOwner && (myOwner->myKind == kQelLanguageWindowKind || myOwner == Qel_wEnvironmentMainWindow());
  HMENU bar = menuHandleGet();
  if (dropAll) {
    for (cQelMenuItem *item = myFirst; item; item = item->myNext) {
      if (item->myType != kQelEntryMenu)
        Qel_Assert("wmenu", 1367);
      auto *menu = static_cast<cQelMenu *>(item);
      // The handle is fetched first because DestroyMenu needs it after deleteWIN32Menu has run.
      HMENU handle = menu->menuHandleGet();
      menu->deleteWIN32Menu();
      DestroyMenu(handle);
    }
    myFirst = myLast = nullptr;
    myItemCount = 0;
    DestroyMenu(bar);
  } else {
    // The menus survive for reuse; only the bar lets go of them.
    for (cQelMenuItem *item = myFirst; item; item = item->myNext) {
      if (item->myType != kQelEntryMenu)
        Qel_Assert("wmenu", 1402);
      // Each removal moves the next menu to position 0, so the list and the Win32 bar must be in
      // the same order. RemoveMenu detaches a submenu without destroying it.
      if (GetSubMenu(bar, 0) != static_cast<cQelMenu *>(item)->menuHandleGet())
        Qel_Assert("wmenu", 1405);
      RemoveMenu(bar, 0, MF_BYPOSITION);
    }
  }
  // setUp tests this flag so that it doesn't tear down the same bar twice.
  myDestroyed = 1;
}
