// Menus of the toolkit. drovan/toolkit.h declares the items, toggles,
// separators, menus, menu bars and context menus; here are the marked item,
// kept for older programs, the entry types and what only the core uses.
#ifndef DROVAN_WINENV_WMENU_H
#define DROVAN_WINENV_WMENU_H

#include "drovan/toolkit.h"
#include "winenv/wwindow.h"

// Entry types (myType).
constexpr std::int16_t kQelEntryMenuBar = 1;
constexpr std::int16_t kQelEntryMenu = 2;
constexpr std::int16_t kQelEntrySubmenu = 4;
constexpr std::int16_t kQelEntryItem = 8;
constexpr std::int16_t kQelEntryMarked = 16;
constexpr std::int16_t kQelEntryToggle = 32;
constexpr std::int16_t kQelEntrySeparator = 64;
constexpr std::int16_t kQelEntryContextMenu = 128;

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

// The native factories take the identifier itself (drovan/toolkit.h has
// the item, separator and bar).
cQelMenuToggle *Qel_MenuToggle(cQelMenu *parent, const char *label, std::int32_t id, const char *keyText,
                               const char *accel, std::int16_t mnemonic, std::int32_t enabled,
                               std::int32_t checked);
cQelMenuMarkedItem *Qel_MenuMarkedItem(cQelMenu *parent, const char *label, std::int32_t id,
                                       const char *keyText, const char *accel, std::int16_t mnemonic,
                                       std::int32_t enabled, std::int32_t marked);
cQelMenu *Qel_Menu(cQelMenu *parent, const char *label, std::int32_t id, std::int16_t mnemonic,
                   std::int32_t enabled, cQelMenu *shared);

// The bar whose pick is under way and the menu of the last selection.
extern cQelMenuBar *gQel_CurrentMenuBar;
extern cQelMenu *gQel_CurrentMenu;

#endif
