// Menu items, toggles, separators, menus and submenus, and context menus.
// The menu bar and its accelerators are in wmenubar.cpp.
#include "winenv/wmenu.h"

#include "corelang/anydeps.h"
#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "corelang/wrapper.h"
#include "graphics/port.h"
#include "win32/win32.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"
#include "winenv/wtoolbar.h"

#include <cstring>
#include <string>

namespace {

// Longest entry text in bytes, counting the marks, the tab and the accelerator; entryText cuts the
// finished text to it.
constexpr std::size_t kMaxLabelText = 511;

// The Win32 text of an entry: the label with "&" before the first byte
// equal to the mnemonic, then the accelerator text after a tab.
std::string entryText(const char *label, std::int16_t mnemonic, const char *accel, bool numbered) {
  std::string out;
  // A zero mnemonic counts as already placed, so no "&" goes in. Otherwise the match is by exact
  // case and only the first one is marked: 'a' makes "Save As" into "S&ave As".
  bool marked = mnemonic == 0;
  for (const char *p = label ? label : ""; *p && out.size() < kMaxLabelText; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (gQel_KanjiMode && Qel_KanjiValidLeadByte(c)) {
      // A lead byte and its trail byte go together and never match.
      if (!p[1]) {
        Qel_ShortString(0);
        break;
      }
      out += *p++;
      out += *p;
      continue;
    }
    if (!marked && c == static_cast<unsigned char>(mnemonic)) {
      out += '&';
      marked = true;
    }
    out += *p;
  }
  if (accel && *accel) {
    // For a numbered entry accel is just the key, so "S" shows as Ctrl+S after the tab; for others
    // it is shown as given.
    out += numbered ? "\tCtrl+" : "\t";
    out += accel;
  }
  if (out.size() > kMaxLabelText)
    out.resize(kMaxLabelText);
  return out;
}

char *collectedCopy(const char *text) { return text ? Qel_NewString(text, std::strlen(text)) : nullptr; }

void requireParent(const void *parent, const char *kind) {
  if (!parent)
    Qel_RuntimeError("%s requires a parent", kind);
}

// The window whose bar or context menu a menu belongs to, else null.
cQelWindow *menuWindow(cQelMenu *menu) {
  cQelMenuItem *top = menu;
  while (top->myParent)
    top = top->myParent;
  if (top->myType == kQelEntryMenuBar)
    return static_cast<cQelMenuBar *>(top)->myOwner;
  if (top->myType == kQelEntryContextMenu)
    return static_cast<cQelMenuPopup *>(top)->myWindow;
  return nullptr;
}

void requireMenu(cQelMenu *parent, const char *kind) {
  // The menus of a destroyed window go with it: an entry made in one is
  // refused as a child window of it is.
  if (parent)
    if (cQelWindow *window = menuWindow(parent))
      Qel_CheckWindowAlive(window);
  // This asks for the menu's own handle, so a menu that shows a shared menu's entries is refused
  // as a parent: it has no handle of its own.
  if (!parent || !parent->menuHandleGet())
    Qel_RuntimeError("%s parent is NIL ", kind);
}

// Win32 does not repaint a changed bar by itself, so DrawMenuBar is needed; entries of drop-down
// menus are drawn when these open and need nothing.
void redrawBarOf(cQelMenu *menu) {
  if (menu && menu->myType == kQelEntryMenuBar) {
    auto *bar = static_cast<cQelMenuBar *>(menu);
    if (bar->myOwner)
      DrawMenuBar(bar->myOwner->toShellWindowHandle());
  }
}

// Win32 commands carry 16 bits, so the sum is cut to that width. trackPopupMenu takes the base off
// again to give the caller the number.
std::int32_t numberedID(std::int16_t number) { return static_cast<std::int16_t>(kQelMenuIDBase + number); }

} // namespace

// A plain menu sends its picked items to this bar, whatever bar it hangs on, so it must be set
// before a pick arrives; cQelMenu::handleItemActivate asserts on null.
cQelMenuBar *gQel_CurrentMenuBar = nullptr;
cQelMenu *gQel_CurrentMenu = nullptr;

// ---- Adding entries ----

void cQelMenuItem::initEntry(std::int32_t id, std::int16_t type, cQelMenu *parent) {
  myDestroyed = 0;
  myRefData = nullptr;
  myID = id;
  myType = type;
  myParent = parent;
  myUserData = nullptr;
}

// Puts the entry into the Win32 menu and, only if that worked, into the parent's item list. Both
// must gain it at the same place, because later calls address entries by myPosition. A Window menu
// of an MDI window needs care, as the client adds its own entries after the program's.
void cQelMenuItem::appendToParent(UINT flags, UINT_PTR idOrPopup, const char *text) {
  cQelMenu *parent = myParent;
  HMENU into = parent->entriesHandle();
  cQelMenuBar *bar = parent->toMenuBar();
  cQelScreenWindow *window = bar ? bar->myOwner : nullptr;
  cQelApplication *app = window ? window->myApplication : nullptr;
  bool ok;
  if (window && window->myIsMDI && app && parent->isWindowMenu() && app->myMenuBar == bar) {
    // The MDI client keeps its list of children at the end of the Window
    // menu: the list moves away while the entry goes in.
    HWND client = app->mdiClientHandle();
    if (!SendMessage(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(app->myWindowMenuHandleGet())))
      Qel_RuntimeError("Couldn't set MDI Window menu item");
    // myItemCount is the place after the last known entry: with three entries the new one goes in
    // at 3, the position addItem then gives it.
    ok = InsertMenu(into, static_cast<UINT>(parent->myItemCount), flags | MF_BYPOSITION, idOrPopup, text);
    if (!SendMessage(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(into)))
      Qel_RuntimeError("Couldn't set MDI Window menu item");
    DrawMenuBar(app->toShellWindowHandle());
  } else if (parent->isWindowMenu() && window && window->myIsMDI) {
    // Entries go before the children's list, wherever it is now, so that
    // positions stay in step with the item list.
    ok = InsertMenu(into, static_cast<UINT>(parent->myItemCount), flags | MF_BYPOSITION, idOrPopup, text);
  } else {
    ok = AppendMenu(into, flags, idOrPopup, text);
  }
  if (!ok)
    Qel_RuntimeError("Couldn't create menu item");
  parent->addItem(this);
}

// Two separate routes: a numbered entry registers the first byte of accel with the window of its
// bar, another entry the first byte of keyText with the application. Entries of context menus have
// no bar and get no key.
void cQelMenuItem::enterAccelerator(const char *keyText, const char *accel) {
  bool hasAccel = accel && *accel, hasKey = keyText && *keyText;
  if (!hasAccel && !hasKey)
    return;
  cQelMenuBar *bar = toMenuBar();
  if (!bar || !bar->myOwner)
    return;
  cQelScreenWindow *window = bar->myOwner;
  if (!window->myApplication)
    Qel_Assert("wmenu", 1617);
  if (isNumbered()) {
    if (hasAccel)
      window->addWIN32Accelerator(accel[0], this);
  } else if (hasKey) {
    window->myApplication->addWIN32Accelerator(keyText[0], this);
  }
}

// ---- Items ----

cQelMenuItem *Qel_MenuItem(cQelMenu *parent, const char *label, std::int32_t id, const char *keyText,
                           const char *accel, std::int16_t mnemonic, std::int32_t enabled) {
  requireMenu(parent, "MenuItem");
  auto *item = new cQelMenuItem();
  item->initEntry(id, kQelEntryItem, parent);
  item->myPosition = -1;
  // The bare label is kept apart from the Win32 text, which also holds the "&" and the
  // accelerator, so GetOrigLabel returns it as given.
  item->myCreationLabel = label ? collectedCopy(label) : nullptr;
  std::string text = entryText(label, mnemonic, accel, item->isNumbered());
  item->appendToParent(MF_STRING | (enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(id & 0xFFFF),
                       text.c_str());
  item->enterAccelerator(keyText, accel);
  return item;
}

// The number is relative to kQelMenuIDBase, whereas Qel_MenuItem takes the full id. requireParent
// comes first only to give a null parent its own message.
cQelMenuItem::cQelMenuItem(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                           std::int16_t mnemonic, std::int32_t enabled) {
  SetTypeID(kQelIDMenuItem);
  requireParent(parent, "MenuItem");
  requireMenu(parent, "MenuItem");
  initEntry(numberedID(number), kQelEntryItem, parent);
  myPosition = -1;
  myCreationLabel = label ? collectedCopy(label) : nullptr;
  std::string text = entryText(label, mnemonic, accel, isNumbered());
  appendToParent(MF_STRING | (enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(myID & 0xFFFF), text.c_str());
  enterAccelerator("", accel);
}

cQelMenuItem *cQelMenuItem::create(const char *label, std::int16_t number, cQelMenu *parent,
                                   const char *accel, std::int16_t mnemonic, std::int32_t enabled) {
  return new cQelMenuItem(label, number, parent, accel, mnemonic, enabled);
}

cQelMenuBar *cQelMenuItem::toMenuBar() {
  cQelMenuItem *top = this;
  while (top->myParent)
    top = top->myParent;
  return top->myType == kQelEntryMenuBar ? static_cast<cQelMenuBar *>(top) : nullptr;
}

// ModifyMenu replaces the flags as well as the text, so a grayed entry has to be passed as grayed
// again. The text goes in as given: a mnemonic mark or accelerator must already be in it.
void cQelMenuItem::labelSet(const char *text) {
  if (myParent && myParent->entriesHandle()) {
    HMENU menu = myParent->entriesHandle();
    UINT state = GetMenuState(menu, static_cast<UINT>(myPosition), MF_BYPOSITION);
    UINT flags = MF_BYPOSITION | MF_STRING;
    if (state != UINT(-1) && (state & MF_GRAYED))
      flags |= MF_GRAYED;
    UINT_PTR idOrPopup = static_cast<UINT_PTR>(myID & 0xFFFF);
    // A menu must be passed again as a popup with its handle, or ModifyMenu would turn it into a
    // plain command and drop its entries.
    if (myType == kQelEntryMenu || myType == kQelEntrySubmenu) {
      flags |= MF_POPUP;
      idOrPopup = reinterpret_cast<UINT_PTR>(static_cast<cQelMenu *>(this)->menuHandleGet());
    }
    ModifyMenu(menu, static_cast<UINT>(myPosition), flags, idOrPopup, text);
    redrawBarOf(myParent);
  }
  if (!myCreationLabel || !*myCreationLabel)
    myCreationLabel = collectedCopy(text);
}

// Reads the text back from Win32, so it comes with the "&" and the part after the tab. At most 255
// bytes fit in the buffer beside the null.
char *cQelMenuItem::label() {
  char buffer[256] = "";
  if (myParent && myParent->entriesHandle())
    GetMenuString(myParent->entriesHandle(), static_cast<UINT>(myPosition), buffer, sizeof buffer,
                  MF_BYPOSITION);
  return collectedCopy(buffer);
}

char *cQelMenuItem::uLabel() { return label(); }

char *cQelMenuItem::GetOrigLabel() { return myCreationLabel ? collectedCopy(myCreationLabel) : nullptr; }

void cQelMenuItem::SetEnabled(std::int32_t flag) {
  if (!myParent || !myParent->entriesHandle())
    return;
  EnableMenuItem(myParent->entriesHandle(), static_cast<UINT>(myPosition),
                 MF_BYPOSITION | (flag ? MF_ENABLED : MF_GRAYED));
  if (myParent->myType == kQelEntryMenuBar)
    redrawBarOf(myParent);
}

void cQelMenuItem::enable() { SetEnabled(1); }
void cQelMenuItem::disable() { SetEnabled(0); }

std::int32_t cQelMenuItem::isEnabled() {
  if (!myParent)
    return 1;
  UINT state = GetMenuState(myParent->entriesHandle(), static_cast<UINT>(myPosition), MF_BYPOSITION);
  if (state == UINT(-1))
    Qel_Assert("wmenu", 204);
  return (state & MF_GRAYED) ? 0 : 1;
}

void cQelMenuItem::handleActivate(std::int32_t value) {
  if (myParent)
    myParent->handleItemActivate(this, value);
}

// A bar is taken off its window; any other entry goes out of Win32 and its parent's list.
// myDestroyed makes a second call do nothing.
void cQelMenuItem::destroy() {
  if (myDestroyed)
    return;
  if (myType == kQelEntryMenuBar) {
    auto *bar = static_cast<cQelMenuBar *>(this);
    cQelScreenWindow *window = bar->myOwner;
    cQelApplication *app = window ? window->myApplication : nullptr;
    // The MDI client works with the bar in use, so the bar of the application itself, or the one
    // it holds in myMenuBar, is refused before anything has changed.
    if (window && window->myIsMDI &&
        (static_cast<cQelScreenWindow *>(app) == window || (app && app->myMenuBar == bar)))
      Qel_RuntimeError("MDI application menubar can't be destroyed");
    if (window && window->myMenuBar == bar) {
      window->myMenuBar = nullptr;
      window->myWindowMenuHandleSet(nullptr);
    }
    bar->handleWIN32Destroy();
    if (window) {
      SetMenu(window->toShellWindowHandle(), nullptr);
      DrawMenuBar(window->toShellWindowHandle());
    }
    myDestroyed = 1;
    return;
  }
  cQelMenuBar *bar = toMenuBar();
  cQelScreenWindow *window = bar ? bar->myOwner : nullptr;
  bool submenu = myType == kQelEntryMenu || myType == kQelEntrySubmenu;
  // This submenu holds the client's list of children. While its bar is the application's,
  // destroying it would leave the client with a dead handle, so it is an error; otherwise the
  // window just forgets the handle.
  if (submenu && window && window->myIsMDI &&
      static_cast<cQelMenu *>(this)->menuHandleGet() == window->myWindowMenuHandleGet()) {
    cQelApplication *app = window->myApplication;
    if (app && app->myMenuBar == bar)
      Qel_RuntimeError("MDI Window submenu of active window can't be destroyed");
    window->myWindowMenuHandleSet(nullptr);
  }
  if (submenu)
    static_cast<cQelMenu *>(this)->deleteWIN32Menu();
  if (window && isNumbered())
    window->removeWIN32Accelerator(this);
  if (myParent) {
    // DeleteMenu comes before removeItem so that Win32 and the list lose the same position;
    // removeItem then moves the later entries down by one.
    DeleteMenu(myParent->entriesHandle(), static_cast<UINT>(myPosition), MF_BYPOSITION);
    myParent->removeItem(this);
  }
  myDestroyed = 1;
}

// ---- Toggles and marked items ----

cQelMenuToggle *Qel_MenuToggle(cQelMenu *parent, const char *label, std::int32_t id, const char *keyText,
                               const char *accel, std::int16_t mnemonic, std::int32_t enabled,
                               std::int32_t checked) {
  requireMenu(parent, "MenuToggle");
  auto *toggle = new cQelMenuToggle();
  toggle->initEntry(id, kQelEntryToggle, parent);
  std::string text = entryText(label, mnemonic, accel, toggle->isNumbered());
  toggle->appendToParent(MF_STRING | (enabled ? 0 : MF_GRAYED) | (checked ? MF_CHECKED : 0),
                         static_cast<UINT_PTR>(id & 0xFFFF), text.c_str());
  toggle->enterAccelerator(keyText, accel);
  return toggle;
}

// Here checked comes before enabled, the other way round from Qel_MenuToggle. Both are
// std::int32_t, so swapped arguments compile and give a grayed or checked entry by mistake.
cQelMenuToggle::cQelMenuToggle(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                               std::int16_t mnemonic, std::int32_t checked, std::int32_t enabled) {
  SetTypeID(kQelIDMenuToggle);
  requireParent(parent, "MenuToggle");
  requireMenu(parent, "MenuToggle");
  initEntry(numberedID(number), kQelEntryToggle, parent);
  std::string text = entryText(label, mnemonic, accel, isNumbered());
  appendToParent(MF_STRING | (enabled ? 0 : MF_GRAYED) | (checked ? MF_CHECKED : 0),
                 static_cast<UINT_PTR>(myID & 0xFFFF), text.c_str());
  enterAccelerator("", accel);
}

cQelMenuToggle *cQelMenuToggle::create(const char *label, std::int16_t number, cQelMenu *parent,
                                       const char *accel, std::int16_t mnemonic, std::int32_t checked,
                                       std::int32_t enabled) {
  return new cQelMenuToggle(label, number, parent, accel, mnemonic, checked, enabled);
}

void cQelMenuToggle::labelSet(const char *text) {
  if (myParent && myParent->entriesHandle()) {
    HMENU menu = myParent->entriesHandle();
    UINT id = static_cast<UINT>(myID & 0xFFFF);
    // Unlike a plain item the toggle is found by its id, and the check mark is carried over with
    // the graying, as ModifyMenu would otherwise clear it.
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    UINT keep = state == UINT(-1) ? 0 : state & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | keep, id, text);
    redrawBarOf(myParent);
  }
  if (!myCreationLabel || !*myCreationLabel)
    myCreationLabel = collectedCopy(text);
}

// The check mark in the Win32 menu is read as the state, not a field of the toggle. An entry
// without a parent or unknown to the menu fails the assertion.
std::int32_t cQelMenuToggle::value() {
  UINT state = GetMenuState(myParent ? myParent->entriesHandle() : nullptr, static_cast<UINT>(myID & 0xFFFF),
                            MF_BYCOMMAND);
  if (state == UINT(-1))
    Qel_Assert("wmenu", 453);
  return (state & MF_CHECKED) ? 1 : 0;
}

void cQelMenuToggle::valueSet(std::int32_t flag) {
  if (myParent)
    CheckMenuItem(myParent->entriesHandle(), static_cast<UINT>(myID & 0xFFFF),
                  MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED));
}

// Win32 leaves check marks to the program, so the pick flips it here and brings a linked tool
// button along: from 1, both go to 0 and 0 is returned.
std::int32_t cQelMenuToggle::handleWIN32Pick() {
  std::int32_t state = value() ? 0 : 1;
  valueSet(state);
  if (myToolButton)
    myToolButton->check(state);
  return state;
}

cQelMenuMarkedItem *Qel_MenuMarkedItem(cQelMenu *parent, const char *label, std::int32_t id,
                                       const char *keyText, const char *accel, std::int16_t mnemonic,
                                       std::int32_t enabled, std::int32_t) {
  requireMenu(parent, "MenuMarkedItem");
  auto *item = new cQelMenuMarkedItem();
  item->SetTypeID(kQelIDMenuItem);
  item->initEntry(id, kQelEntryMarked, parent);
  std::string text = entryText(label, mnemonic, accel, item->isNumbered());
  item->appendToParent(MF_STRING | (enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(id & 0xFFFF),
                       text.c_str());
  item->enterAccelerator(keyText, accel);
  return item;
}

cQelMenuMarkedItem::cQelMenuMarkedItem(const char *label, std::int16_t number, cQelMenu *parent,
                                       const char *accel, std::int16_t mnemonic, std::int32_t,
                                       std::int32_t enabled) {
  requireParent(parent, "MenuMarkedItem");
  requireMenu(parent, "MenuMarkedItem");
  initEntry(numberedID(number), kQelEntryMarked, parent);
  std::string text = entryText(label, mnemonic, accel, isNumbered());
  appendToParent(MF_STRING | (enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(myID & 0xFFFF), text.c_str());
  enterAccelerator("", accel);
}

cQelMenuMarkedItem *cQelMenuMarkedItem::create(const char *, std::int16_t, cQelMenu *, const char *,
                                               std::int16_t, std::int32_t, std::int32_t) {
  Qel_Assert("wmenu", 581);
}

// ---- Separators ----

cQelMenuSeparator *Qel_MenuSeparator(cQelMenu *parent, std::int32_t id) {
  requireMenu(parent, "MenuSeparator");
  auto *sep = new cQelMenuSeparator();
  sep->initEntry(id, kQelEntrySeparator, parent);
  // Win32 gets no id or text, but the separator still takes a position in the item list, or every
  // entry after it would be addressed one place off.
  sep->appendToParent(MF_SEPARATOR, 0, nullptr);
  return sep;
}

cQelMenuSeparator::cQelMenuSeparator(std::int16_t number, cQelMenu *parent) {
  SetTypeID(kQelIDMenuSeparator);
  requireParent(parent, "MenuSeparator");
  requireMenu(parent, "MenuSeparator");
  initEntry(numberedID(number), kQelEntrySeparator, parent);
  appendToParent(MF_SEPARATOR, 0, nullptr);
}

cQelMenuSeparator *cQelMenuSeparator::create(std::int16_t number, cQelMenu *parent) {
  return new cQelMenuSeparator(number, parent);
}

// ---- Menus ----

namespace {

// Makes a submenu's Win32 menu (or takes the shared one's), appends it to
// the parent and, for a Window menu, hands it to the MDI client.
void setUpSubmenu(cQelMenu *menu, const char *label, std::int16_t mnemonic, std::int32_t enabled,
                  cQelMenu *shared) {
  cQelMenu *parent = menu->myParent;
  menu->mySharedMenu = shared;
  // A sharing menu appends the shared menu's handle and keeps none of its own; entriesHandle then
  // leads to the shared entries.
  HMENU handle = shared ? shared->menuHandleGet() : CreateMenu();
  if (!handle)
    Qel_Assert("wmenu", 992);
  if (!shared)
    menu->menuHandleSet(handle);
  // The level decides the type: in bar > File > Recent, File's parent has no parent, so File is a
  // kQelEntryMenu and Recent a kQelEntrySubmenu. deleteWIN32Menu and the context menu's
  // handleWIN32Destroy pick what to destroy by this type.
  menu->myType = parent->myParent ? kQelEntrySubmenu : kQelEntryMenu;
  std::string text = entryText(label, menu->isNumbered() ? mnemonic : 0, nullptr, false);
  menu->appendToParent(MF_POPUP | MF_STRING | (enabled ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(handle),
                       text.c_str());
  cQelMenuBar *bar = menu->toMenuBar();
  cQelScreenWindow *window = bar ? bar->myOwner : nullptr;
  if (!window || !window->myIsMDI)
    return;
  cQelApplication *app = window->myApplication;
  if (menu->isWindowMenu()) {
    // The window remembers the handle even when its bar is not the application's; the client is
    // told only when it is, since the frame shows one bar at a time.
    window->myWindowMenuHandleSet(handle);
    if (app && app->myMenuBar == bar &&
        !SendMessage(app->mdiClientHandle(), WM_MDISETMENU, reinterpret_cast<WPARAM>(bar->menuHandleGet()),
                     reinterpret_cast<LPARAM>(handle)))
      Qel_RuntimeError("Couldn't set MDI Window menu item");
  }
  if (app)
    DrawMenuBar(app->toShellWindowHandle());
}

} // namespace

cQelMenu *Qel_Menu(cQelMenu *parent, const char *label, std::int32_t id, std::int16_t mnemonic,
                   std::int32_t enabled, cQelMenu *shared) {
  requireMenu(parent, "Menu");
  auto *menu = new cQelMenu();
  menu->initEntry(id, kQelEntryMenu, parent);
  setUpSubmenu(menu, label, mnemonic, enabled, shared);
  return menu;
}

cQelMenu::cQelMenu(const char *label, std::int16_t number, cQelMenu *parent, std::int16_t mnemonic,
                   std::int32_t enabled) {
  SetTypeID(kQelIDMenu);
  requireMenu(parent, "Menu");
  initEntry(numberedID(number), kQelEntryMenu, parent);
  setUpSubmenu(this, label, mnemonic, enabled, nullptr);
}

cQelMenu *cQelMenu::create(const char *label, std::int16_t number, cQelMenu *parent, std::int16_t mnemonic,
                           std::int32_t enabled) {
  return new cQelMenu(label, number, parent, mnemonic, enabled);
}

HMENU cQelMenu::menuHandleGet() {
  return myMenuHandle ? static_cast<HMENU>(myMenuHandle->getVoid()) : nullptr;
}

void cQelMenu::menuHandleSet(HMENU menu) {
  myMenuHandle = menu ? Qel_Container(static_cast<void *>(menu)) : nullptr;
}

// Calls that read or change entries go through this handle, so they reach the shared menu's
// entries where there is one; menuHandleGet gives null for a menu that shares.
HMENU cQelMenu::entriesHandle() { return mySharedMenu ? mySharedMenu->menuHandleGet() : menuHandleGet(); }

void cQelMenu::handleItemActivate(cQelMenuItem *item, std::int32_t value) {
  if (!gQel_CurrentMenuBar)
    Qel_Assert("wmenu", 808);
  gQel_CurrentMenuBar->handleItemActivate(item, value);
}

void cQelMenu::HandlePopup() {
  if (myParent)
    myParent->HandleSubmenuPopup(this);
}

void cQelMenu::HandleSubmenuPopup(cQelMenu *menu) {
  if (myParent)
    myParent->HandleSubmenuPopup(menu);
}

// Searches depth first, a submenu's entries right after the submenu itself, and returns the first
// match, so a duplicate id hides later ones. Only the low 16 bits count, as Win32 returns no more:
// 70000 also matches 4464.
cQelMenuItem *cQelMenu::ItemFromID(std::int32_t id) {
  for (cQelMenuItem *item = myFirst; item; item = item->myNext) {
    if (static_cast<std::int16_t>(item->myID) == static_cast<std::int16_t>(id))
      return item;
    if (item->myType == kQelEntryMenu || item->myType == kQelEntrySubmenu)
      if (cQelMenuItem *found = static_cast<cQelMenu *>(item)->ItemFromID(id))
        return found;
  }
  return nullptr;
}

cQelMenuItem *cQelMenu::findItem(std::int32_t number) { return ItemFromID(number + kQelMenuIDBase); }

void cQelMenu::addItem(cQelMenuItem *item) {
  item->myPosition = myItemCount++;
  item->myNext = nullptr;
  item->myPrev = myLast;
  if (myLast)
    myLast->myNext = item;
  else
    myFirst = item;
  myLast = item;
}

void cQelMenu::insertItem(cQelMenuItem *) { Qel_NIY("cQelMenu::insertItem()"); }

void cQelMenu::removeItem(cQelMenuItem *item) {
  bool found = false;
  for (cQelMenuItem *i = myFirst; i && !found; i = i->myNext)
    found = i == item;
  if (!found)
    return;
  --myItemCount;
  if (item->myPrev) {
    if (item->myPrev->myNext != item)
      Qel_Assert("wmenu", 898);
    item->myPrev->myNext = item->myNext;
  } else {
    myFirst = item->myNext;
  }
  if (item->myNext) {
    if (item->myNext->myPrev != item)
      Qel_Assert("wmenu", 899);
    item->myNext->myPrev = item->myPrev;
  } else {
    myLast = item->myPrev;
  }
  // Matches the shift Win32 made when the entry was deleted: of positions 0 to 4, removing 2 turns
  // 3 and 4 into 2 and 3. The loop needs item->myNext, so the links are cleared after it.
  for (cQelMenuItem *later = item->myNext; later; later = later->myNext)
    --later->myPosition;
  item->myNext = item->myPrev = nullptr;
}

// Takes down everything below this menu, deepest first, but not its own handle: destroy and
// cQelMenuPopup::handleWIN32Destroy do that afterwards.
void cQelMenu::deleteWIN32Menu() {
  cQelMenuBar *bar = toMenuBar();
  cQelScreenWindow *window = bar ? bar->myOwner : nullptr;
  std::int32_t position = 0;
  for (cQelMenuItem *item = myFirst; item; item = item->myNext, ++position) {
    if (item->myType == kQelEntrySubmenu) {
      auto *sub = static_cast<cQelMenu *>(item);
      HMENU handle = sub->menuHandleGet();
      if (GetSubMenu(entriesHandle(), position) != handle)
        Qel_Assert("wmenu", 928);
      sub->deleteWIN32Menu();
      DestroyMenu(handle);
    } else if (window && item->isNumbered()) {
      window->removeWIN32Accelerator(item);
    }
  }
  myFirst = myLast = nullptr;
  myItemCount = 0;
  myDestroyed = 1;
}

// ---- Context menus ----

cQelMenuPopup::cQelMenuPopup(cQelWindow *window) {
  SetTypeID(kQelIDMenuPopup);
  if (!window)
    Qel_RuntimeError("NIL window passed to cwMenuPopup constructor");
  Qel_CheckWindowAlive(window);
  // Without a parent it is the root of its tree, and its type is how menuWindow finds myWindow
  // from an entry below.
  initEntry(0, kQelEntryContextMenu, nullptr);
  HMENU handle = CreatePopupMenu();
  if (!handle)
    Qel_RuntimeError("Can't create popup menu");
  menuHandleSet(handle);
  myWindow = window;
  window->addPopupMenu(this);
}

cQelMenuPopup *cQelMenuPopup::create(cQelWindow *window) { return new cQelMenuPopup(window); }

void cQelMenuPopup::handleWIN32Destroy() {
  for (cQelMenuItem *item = myFirst; item; item = item->myNext) {
    // Submenus right under a context menu have the type kQelEntryMenu; deeper ones are handled
    // inside deleteWIN32Menu.
    if (item->myType != kQelEntryMenu)
      continue;
    auto *sub = static_cast<cQelMenu *>(item);
    HMENU handle = sub->menuHandleGet();
    sub->deleteWIN32Menu();
    DestroyMenu(handle);
  }
  myFirst = myLast = nullptr;
  myItemCount = 0;
  if (DestroyMenu(menuHandleGet()))
    menuHandleSet(nullptr);
  myDestroyed = 1;
}

namespace {

constexpr UINT kTrackingDone = 0x500;
// Carries the choice from trackingProc to trackPopupMenu; 0 stands for no choice. Being one
// global, it serves one tracked menu at a time.
std::int32_t gTrackedID = 0;

// Stands in for the window's procedure while its context menu is shown:
// it keeps the chosen command and lets everything else pass by.
LRESULT CALLBACK trackingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A zero lParam marks a command from a menu; one from a control carries its window handle and
  // passes on.
  if (msg == WM_COMMAND && lParam == 0) {
    gTrackedID = LOWORD(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

std::int32_t cQelMenuPopup::trackPopupMenu(double x, double y) {
  // Without a port the position is taken as pixels.
  POINT at{static_cast<LONG>(x), static_cast<LONG>(y)};
  if (myWindow->myPort) {
    at.x = static_cast<LONG>(myWindow->myPort->UserXToPortX(x));
    at.y = static_cast<LONG>(myWindow->myPort->UserYToPortY(y));
  }
  HWND hwnd = myWindow->toWindowHandle();
  ClientToScreen(hwnd, &at);
  std::int32_t id;
  if (gQel_NT4 || gQel_Win95) {
    // TPM_RETURNCMD gives the chosen id as the result, so no WM_COMMAND is involved and the
    // window's procedure can stay.
    id = static_cast<std::int32_t>(TrackPopupMenu(
        menuHandleGet(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr));
  } else {
    // The choice arrives as a posted command; the window's own procedure
    // must not see it, nor the menu's notifications.
    auto old = SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(trackingProc));
    if (!old)
      return -1;
    // Reset, or a dismissed menu would report the choice of the one before.
    gTrackedID = 0;
    TrackPopupMenu(menuHandleGet(), TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    // TrackPopupMenu has returned and any command is already queued, so the marker lands behind
    // it; the loop hands messages to trackingProc until the marker shows up. The old procedure
    // goes back only then.
    PostMessage(hwnd, kTrackingDone, 0, 0);
    MSG msg;
    while (GetMessage(&msg, hwnd, 0, 0) && msg.message != kTrackingDone)
      DispatchMessage(&msg);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, old);
    id = gTrackedID;
  }
  // The menu takes the mouse while it is open, so the window may have missed the button's release;
  // the buttons count as up from here.
  if (cQelScreenWindow *screen = myWindow->toScreenWindow())
    screen->myButtonsDown = 0;
  // Undoes numberedID: the item with number 5 has the id base + 5 and gives 5. A dismissed menu
  // leaves id at 0 and so gives the negated base.
  return id - kQelMenuIDBase;
}
