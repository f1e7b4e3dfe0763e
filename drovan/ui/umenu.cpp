// The language's menu classes: items, toggles, separators, menus, the menu
// bar of a screen window and popup menus. Programs give 16-bit
// identifiers; the toolkit registers them plus 0x3000, and the language
// sees its own values again. Menu objects are not windows: their entries
// test the objects' own destroyed flag.
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "corelang/sym.h"
#include "corelang/typewords.h"
#include "ui/uutils.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"

namespace {

void checkMenuAlive(cQelMenuItem *item, const char *method) {
  if (item->myDestroyed)
    Qel_RuntimeError("Attempt to reference destroyed menu item: method %.40s", method);
}

// The menu-guarded form: the destroyed test names the method as given.
template <auto M, const char *Name, typename = decltype(M)>
struct MenuEntry;
template <auto M, const char *Name, typename C, typename R, typename... A>
struct MenuEntry<M, Name, R (C::*)(A...)> {
  static R entry(C *self, A... args) {
    checkMenuAlive(self, Name);
    gQel->VirtualDispatch = 1;
    return (self->*M)(args...);
  }
};
template <auto M, const char *Name>
void *menuEntry() {
  return reinterpret_cast<void *>(&MenuEntry<M, Name>::entry);
}

// The names the destroyed error gives.
constexpr char kDestroy[] = "destroy", kDisable[] = "disable", kEnable[] = "enable",
               kIsEnabled[] = "isenabled", kItemId[] = "itemId", kLabel[] = "label", kLabelSet[] = "labelSet",
               kNextItem[] = "nextItem", kPrevItem[] = "prevItem", kParentItem[] = "parentItem",
               kFirstItem[] = "firstItem", kNItems[] = "nItems";

// The bound form: a statically bound call (dispatch word 0) runs the
// class's own member, never an override.
bool boundCall(cQelMenuItem *self, const char *method) {
  checkMenuAlive(self, method);
  if (gQel->VirtualDispatch)
    return false;
  gQel->VirtualDispatch = 1;
  return true;
}

std::int32_t toggleValueEntry(cQelMenuToggle *self) {
  return boundCall(self, "value") ? self->cQelMenuToggle::value() : self->value();
}

void toggleValueSetEntry(cQelMenuToggle *self, std::int32_t on) {
  if (boundCall(self, "valueSet"))
    self->cQelMenuToggle::valueSet(on);
  else
    self->valueSet(on);
}

cQelMenuItem *findItemEntry(cQelMenu *self, std::int16_t id) {
  return boundCall(self, "findItem") ? self->cQelMenu::findItem(id) : self->findItem(id);
}

cQelMenuItem *aboutItemEntry(cQelMenuBar *self) {
  return boundCall(self, "aboutItem") ? self->cQelMenuBar::AboutItem() : self->AboutItem();
}

void popupDestroyEntry(cQelMenuPopup *self) {
  if (boundCall(self, "destroy"))
    self->cQelMenuPopup::handleWIN32Destroy();
  else
    self->handleWIN32Destroy();
}

std::int16_t trackPopupMenuEntry(cQelMenuPopup *self, double x, double y) {
  std::int32_t id = boundCall(self, "trackPopupMenu") ? self->cQelMenuPopup::trackPopupMenu(x, y)
                                                      : self->trackPopupMenu(x, y);
  return static_cast<std::int16_t>(id);
}

std::int16_t itemIdEntry(cQelMenuItem *self) {
  checkMenuAlive(self, kItemId);
  return self->itemId();
}

void labelSetEntry(cQelMenuItem *self, const char *label) {
  checkMenuAlive(self, kLabelSet);
  gQel->VirtualDispatch = 1;
  self->labelSet(label ? label : "");
}

// The text form of an item is its label; none once it is destroyed.
char *itemAsString(cQelMenuItem *self) { return self->myDestroyed ? nullptr : self->uLabel(); }
char *noText(cQelObject *) { return nullptr; }

// ---- Init methods ----

const char *textOrEmpty(const char *text) { return text ? text : ""; }

cQelMenuItem *menuItemInit(cQelObject *, const char *label, std::int16_t id, cQelMenu *parent,
                           const char *accel, std::int16_t mnemonic, std::int32_t enabled) {
  return Qel_NewForLanguage<cQelMenuItem>(textOrEmpty(label), id, parent, textOrEmpty(accel), mnemonic,
                                          enabled);
}

cQelMenuToggle *menuToggleInit(cQelObject *, const char *label, std::int16_t id, cQelMenu *parent,
                               const char *accel, std::int16_t mnemonic, std::int32_t value,
                               std::int32_t enabled) {
  return Qel_NewForLanguage<cQelMenuToggle>(textOrEmpty(label), id, parent, textOrEmpty(accel), mnemonic,
                                            value, enabled);
}

cQelMenuSeparator *menuSeparatorInit(cQelObject *, std::int16_t id, cQelMenu *parent) {
  return Qel_NewForLanguage<cQelMenuSeparator>(id, parent);
}

cQelMenu *menuInit(cQelObject *, const char *label, std::int16_t id, cQelMenu *parent, std::int16_t mnemonic,
                   std::int32_t enabled) {
  return Qel_NewForLanguage<cQelMenu>(textOrEmpty(label), id, parent, mnemonic, enabled);
}

cQelMenuBar *menuBarInit(cQelObject *, cQelScreenWindow *window) {
  return Qel_NewForLanguage<cQelMenuBar>(window);
}

cQelMenuPopup *menuPopupInit(cQelObject *, cQelWindow *window) {
  return Qel_NewForLanguage<cQelMenuPopup>(window);
}

void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }

using namespace qeltype;
Any yes() { return Any(static_cast<short>(Qel_BooleanType()), 1); }

using I = cQelMenuItem;
using M = cQelMenu;

} // namespace

void Qel_FinishMenuItemSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDMenuItem);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_WindowInit(cls, entryOf(&menuItemInit), "Initialize menu item",
                 {{kString, "label"},
                  {kShort, "itemID"},
                  {kQelIDMenu, "parent"},
                  {kString, "command_equivalent"},
                  {kShort, "mnemonic"},
                  {boolean, "enabled", true, yes()}});
  Qel_WindowMethod(cls, "destroy", kVoid, menuEntry<&I::destroy, kDestroy>(), "Destroy the item");
  Qel_WindowMethod(cls, "disable", kVoid, menuEntry<&I::disable, kDisable>(),
                   "Make item insensitive to input; gray out display");
  Qel_WindowMethod(cls, "enable", kVoid, menuEntry<&I::enable, kEnable>(), "Make item sensitive to input");
  Qel_WindowMethod(cls, "isEnabled", boolean, menuEntry<&I::isEnabled, kIsEnabled>(),
                   "Return whether item is enabled");
  Qel_WindowMethod(cls, "itemId", kShort, entryOf(&itemIdEntry), "Return item id code");
  Qel_WindowMethod(cls, "label", kString, menuEntry<&I::uLabel, kLabel>(), "Return displayed text of item",
                   {}, "uLabel");
  Qel_WindowMethod(cls, "labelSet", kVoid, entryOf(&labelSetEntry), "Set displayed text of item",
                   {{kString, "label"}});
  Qel_WindowMethod(cls, "nextItem", kQelIDMenuItem, menuEntry<&I::nextItem, kNextItem>(),
                   "Return next item in menu");
  Qel_WindowMethod(cls, "prevItem", kQelIDMenuItem, menuEntry<&I::prevItem, kPrevItem>(),
                   "Return previous item in menu");
  Qel_WindowMethod(cls, "parentMenu", kQelIDMenuItem, menuEntry<&I::parentMenu, kParentItem>(),
                   "Return parent menu");
  cls->SetAsStringProc(entryOf(&itemAsString));
}

void Qel_FinishMenuToggleSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDMenuToggle);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_WindowInit(cls, entryOf(&menuToggleInit), "Initialize boolean menu item",
                 {{kString, "label"},
                  {kShort, "itemID"},
                  {kQelIDMenu, "parent"},
                  {kString, "command_equivalent"},
                  {kShort, "mnemonic"},
                  {boolean, "value"},
                  {boolean, "enabled", true, yes()}});
  Qel_WindowMethod(cls, "value", boolean, entryOf(&toggleValueEntry), "Return boolean value of item");
  Qel_WindowMethod(cls, "valueSet", kVoid, entryOf(&toggleValueSetEntry),
                   "Turn item on or off; update checked state in menu display", {{boolean, "value"}});
}

void Qel_FinishMenuSeparatorSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDMenuSeparator);
  Qel_WindowInit(cls, entryOf(&menuSeparatorInit), "Initialize menu separator",
                 {{kShort, "itemID"}, {kQelIDMenu, "parent"}});
}

void Qel_FinishMenuSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDMenu);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_WindowInit(cls, entryOf(&menuInit), "Initialize menu",
                 {{kString, "label"},
                  {kShort, "itemID"},
                  {kQelIDMenu, "parent"},
                  {kShort, "mnemonic"},
                  {boolean, "enabled", true, yes()}});
  Qel_WindowMethod(cls, "findItem", kQelIDMenuItem, entryOf(&findItemEntry),
                   "Return item in menu having itemID", {{kShort, "itemID"}});
  Qel_WindowMethod(cls, "firstItem", kQelIDMenuItem, menuEntry<&M::firstItem, kFirstItem>(),
                   "Return first child of menu");
  Qel_WindowMethod(cls, "nItems", static_cast<std::uint16_t>(kQelTypeLong), menuEntry<&M::nItems, kNItems>(),
                   "Return number of children");
}

void Qel_FinishMenuBarSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDMenuBar);
  Qel_WindowInit(cls, entryOf(&menuBarInit), "Initialize menu bar", {{kQelIDScreenWindow, "owner_window"}});
  Qel_WindowMethod(cls, "aboutItem", kQelIDMenuItem, entryOf(&aboutItemEntry),
                   "Return about item from built-in help menu", {}, "AboutItem");
  cls->SetAsStringProc(entryOf(&noText));
}

void Qel_FinishMenuPopupSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDMenuPopup);
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  Qel_WindowInit(cls, entryOf(&menuPopupInit), "Initialize popup menu", {{kQelIDWindow, "owner_window"}});
  Qel_WindowMethod(cls, "destroy", kVoid, entryOf(&popupDestroyEntry), "Destroy the popup menu", {},
                   "handleWIN32Destroy");
  Qel_WindowMethod(cls, "trackPopupMenu", kShort, entryOf(&trackPopupMenuEntry), "Activate popup menu",
                   {{dbl, "x"}, {dbl, "y"}});
  cls->SetAsStringProc(entryOf(&noText));
}
