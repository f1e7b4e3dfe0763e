// Menus of the toolkit: items, toggles, marked items, separators, menus
// and submenus, the menu bar of a screen window with its accelerators, and
// context menus shown at a point of a window.
//
// Each object mirrors one entry of a Win32 menu and keeps what the Win32
// menu lacks: the item list, the positions and the command identifiers.
// Items made from the language are numbered: their command identifier is
// 0x3000 plus the number, held as a signed 16-bit value.
#ifndef DROVAN_WINENV_WMENU_H
#define DROVAN_WINENV_WMENU_H

#include "winenv/wwindow.h"

class cQelMenu;
class cQelMenuBar;
class cQelToolButton;

// Entry types (myType).
constexpr std::int16_t kQelEntryMenuBar = 1;
constexpr std::int16_t kQelEntryMenu = 2;
constexpr std::int16_t kQelEntrySubmenu = 4;
constexpr std::int16_t kQelEntryItem = 8;
constexpr std::int16_t kQelEntryMarked = 16;
constexpr std::int16_t kQelEntryToggle = 32;
constexpr std::int16_t kQelEntrySeparator = 64;
constexpr std::int16_t kQelEntryContextMenu = 128;

// The identifier of item number 0 (the menu bar's About item).
constexpr std::int32_t kQelMenuIDBase = 0x3000;
// The identifier of a bar's MDI Window menu (number cwMDIWindowMenu).
constexpr std::int32_t kQelWindowMenuID = 0x7000;

// Type identifiers of the menu classes.
constexpr short kQelIDMenuToggle = 127;
constexpr short kQelIDMenuSeparator = 128;
constexpr short kQelIDMenu = 129;

class cQelMenuItem : public cQelObject {
public:
  cQelMenuItem() { SetTypeID(kQelIDMenuItem); }
  // The language form: the identifier is 0x3000 plus the number.
  cQelMenuItem(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
               std::int16_t mnemonic, std::int32_t enabled);
  static cQelMenuItem *create(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                              std::int16_t mnemonic, std::int32_t enabled);

  virtual void labelSet(const char *text);
  // A new string of the Win32 entry's text (at most 255 characters).
  virtual char *label();
  virtual char *uLabel();
  // A new copy of the creation label, or null.
  virtual char *GetOrigLabel();
  virtual void enable();
  virtual void disable();
  virtual void destroy();
  virtual void SetEnabled(std::int32_t flag);
  virtual std::int32_t isEnabled();
  virtual void refDataSet(void *data) { myRefData = data; }
  virtual void *refData() { return myRefData; }
  virtual void handleActivate(std::int32_t value);
  // The value handleActivate is given after a pick: 0 for plain items.
  virtual std::int32_t handleWIN32Pick() { return 0; }
  virtual cQelMenuBar *toMenuBar();

  cQelMenuItem *prevItem() { return myPrev; }
  cQelMenuItem *nextItem() { return myNext; }
  cQelMenu *parentMenu() { return myParent; }
  // The program's identifier: the command identifier less 0x3000.
  std::int16_t itemId() { return static_cast<std::int16_t>(myID - kQelMenuIDBase); }
  bool isNumbered() const { return static_cast<std::int16_t>(myID) >= kQelMenuIDBase; }

  // Shared steps of adding an entry: the fields, the Win32 entry, the
  // parent's list and (for items) the accelerator key.
  void initEntry(std::int32_t id, std::int16_t type, cQelMenu *parent);
  void appendToParent(UINT flags, UINT_PTR idOrPopup, const char *text);
  void enterAccelerator(const char *keyText, const char *accel);

  std::int16_t myDestroyed = 0;
  void *myRefData = nullptr;
  std::int32_t myID = 0;
  std::int16_t myType = 0;
  cQelMenu *myParent = nullptr;
  void *myUserData = nullptr;
  char *myCreationLabel = nullptr;
  cQelMenuItem *myNext = nullptr;
  cQelMenuItem *myPrev = nullptr;
  std::int32_t myPosition = 0;
};

class cQelMenuToggle : public cQelMenuItem {
public:
  cQelMenuToggle() { SetTypeID(kQelIDMenuToggle); }
  cQelMenuToggle(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                 std::int16_t mnemonic, std::int32_t checked, std::int32_t enabled);
  static cQelMenuToggle *create(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                                std::int16_t mnemonic, std::int32_t checked, std::int32_t enabled);
  void labelSet(const char *text) override;
  std::int32_t handleWIN32Pick() override;
  virtual void valueSet(std::int32_t flag);
  virtual std::int32_t value();

  cQelToolButton *myToolButton = nullptr;
};

// Kept for older programs: a toggle whose mark is never shown.
class cQelMenuMarkedItem : public cQelMenuItem {
public:
  cQelMenuMarkedItem() = default;
  cQelMenuMarkedItem(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                     std::int16_t mnemonic, std::int32_t marked, std::int32_t enabled);
  static cQelMenuMarkedItem *create(const char *, std::int16_t, cQelMenu *, const char *, std::int16_t,
                                    std::int32_t, std::int32_t);
  virtual void SetMarked(std::int32_t) {}
  virtual std::int32_t GetMarked() { return 0; }
};

class cQelMenuSeparator : public cQelMenuItem {
public:
  cQelMenuSeparator() { SetTypeID(kQelIDMenuSeparator); }
  cQelMenuSeparator(std::int16_t number, cQelMenu *parent);
  static cQelMenuSeparator *create(std::int16_t number, cQelMenu *parent);
};

class cQelMenu : public cQelMenuItem {
public:
  cQelMenu() { SetTypeID(kQelIDMenu); }
  // The language form of a submenu (no shared menu).
  cQelMenu(const char *label, std::int16_t number, cQelMenu *parent, std::int16_t mnemonic,
           std::int32_t enabled);
  static cQelMenu *create(const char *label, std::int16_t number, cQelMenu *parent, std::int16_t mnemonic,
                          std::int32_t enabled);

  virtual void handleItemActivate(cQelMenuItem *item, std::int32_t value);
  virtual void HandlePopup();
  virtual void HandleSubmenuPopup(cQelMenu *menu);
  virtual cQelMenuItem *ItemFromID(std::int32_t id);
  virtual cQelMenuItem *findItem(std::int32_t number);
  virtual void addItem(cQelMenuItem *item);
  virtual void insertItem(cQelMenuItem *item);
  virtual void removeItem(cQelMenuItem *item);
  virtual void deleteWIN32Menu();

  HMENU menuHandleGet();
  void menuHandleSet(HMENU menu);
  HMENU menuHandle() { return menuHandleGet(); }
  cQelMenuItem *firstItem() { return myFirst; }
  std::int32_t nItems() { return myItemCount; }
  // The Win32 menu that holds this menu's entries (the shared one's).
  HMENU entriesHandle();
  // Whether this submenu is its bar's MDI Window menu.
  bool isWindowMenu() const { return static_cast<std::int16_t>(myID) == kQelWindowMenuID; }

  cQelContainer *myMenuHandle = nullptr;
  std::int32_t myItemCount = 0;
  cQelMenuItem *myFirst = nullptr;
  cQelMenuItem *myLast = nullptr;
  cQelMenu *mySharedMenu = nullptr;
};

class cQelMenuBar : public cQelMenu {
public:
  cQelMenuBar() { SetTypeID(kQelIDMenuBar); }
  // The full bar: it replaces the window's earlier bar and, in an MDI
  // application, is shown by the frame while its window is active.
  explicit cQelMenuBar(cQelScreenWindow *window);
  static cQelMenuBar *create(cQelScreenWindow *window);

  void handleItemActivate(cQelMenuItem *item, std::int32_t value) override;
  void HandleSubmenuPopup(cQelMenu *menu) override;
  void addItem(cQelMenuItem *item) override;
  void insertItem(cQelMenuItem *item) override;
  void removeItem(cQelMenuItem *item) override;

  virtual cQelMenuItem *AboutItem() { return nullptr; }
  // The number of the plain item or toggle whose creation label is the
  // name, or the default.
  virtual std::int32_t nameToId(const char *name, std::int32_t defaultId);
  virtual void handleWIN32MBarActivate(std::int32_t flag);
  virtual void handleWIN32ItemSelect(std::int32_t position, std::int32_t flags, LPARAM menu);
  virtual void handleWIN32ItemActivate(std::int32_t id);
  virtual void handleWIN32MenuPopup(HMENU menu, std::int32_t index, std::int32_t system);
  virtual void handleWIN32Destroy();
  // Gives a key its chance as an accelerator of the bar; non-zero when an
  // item has it (the event step then does not dispatch the key).
  virtual std::int32_t translateWIN32Accelerator(WPARAM key, std::int32_t modifiers);

  cQelMenu *menuFromPos(cQelMenu *menu, HMENU handle, std::int32_t position);
  cQelMenuItem *findWIN32ItemFromID(std::int32_t id);

  // The shared set-up; plain bars skip the MDI and replacement steps.
  void setUp(cQelScreenWindow *window, bool full);

  std::int16_t myWord = 0;
  // The window whose menu bar it is.
  cQelScreenWindow *myOwner = nullptr;
};

// A context menu of a window, shown at a point with trackPopupMenu.
class cQelMenuPopup : public cQelMenu {
public:
  cQelMenuPopup() { SetTypeID(kQelIDMenuPopup); }
  explicit cQelMenuPopup(cQelWindow *window);
  static cQelMenuPopup *create(cQelWindow *window);
  // Called when the window it belongs to goes away.
  virtual void handleWIN32Destroy();
  // Shows the menu at (x, y) in the window's user units; the chosen
  // number, -12288 (identifier 0) when nothing was chosen.
  virtual std::int32_t trackPopupMenu(double x, double y);

  cQelWindow *myWindow = nullptr;
  cQelMenuPopup *myNextPopup = nullptr;
  cQelMenuPopup *myPrevPopup = nullptr;
};

// The native factories take the identifier itself.
cQelMenuItem *Qel_MenuItem(cQelMenu *parent, const char *label, std::int32_t id, const char *keyText,
                           const char *accel, std::int16_t mnemonic, std::int32_t enabled);
cQelMenuToggle *Qel_MenuToggle(cQelMenu *parent, const char *label, std::int32_t id, const char *keyText,
                               const char *accel, std::int16_t mnemonic, std::int32_t enabled,
                               std::int32_t checked);
cQelMenuMarkedItem *Qel_MenuMarkedItem(cQelMenu *parent, const char *label, std::int32_t id,
                                       const char *keyText, const char *accel, std::int16_t mnemonic,
                                       std::int32_t enabled, std::int32_t marked);
cQelMenuSeparator *Qel_MenuSeparator(cQelMenu *parent, std::int32_t id);
cQelMenu *Qel_Menu(cQelMenu *parent, const char *label, std::int32_t id, std::int16_t mnemonic,
                   std::int32_t enabled, cQelMenu *shared);
// A plain bar: no MDI switching, no replacement, no About item.
cQelMenuBar *Qel_MenuBar(cQelScreenWindow *window);

// The bar whose pick is under way and the menu of the last selection.
extern cQelMenuBar *gQel_CurrentMenuBar;
extern cQelMenu *gQel_CurrentMenu;

#endif
