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
#include "drovan/registration.h"
#include "ui/uutils.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"

namespace {

// Gives the language its menu classes by wrapping native menu objects in entry functions and
// registering them class by class. A call from the language reaches an entry, which first refuses
// a destroyed object and then runs the native member. Most plain methods share one template;
// members for which a statically bound call matters go through boundCall, which reads and resets
// the dispatch word shared through gQel. The init functions replace null texts with empty ones and
// create the objects. The destroyed flag is read from the object itself, so its memory must still
// be there after it is destroyed.
void checkMenuAlive(cQelMenuItem *item, const char *method) {
  if (item->myDestroyed)
    Qel_RuntimeError("Attempt to reference destroyed menu item: method %.40s", method);
}

// The menu-guarded form: the destroyed test names the method as given.
template <auto M, const char *Name, typename = decltype(M)>
struct MenuEntry;
// Takes the member pointer's type apart into class, result and parameters, so that entry gets
// exactly the member's signature with the object in front. The primary template has no body, so a
// member of another shape, a const one for instance, fails to compile instead of getting a wrong
// entry.
template <auto M, const char *Name, typename C, typename R, typename... A>
struct MenuEntry<M, Name, R (C::*)(A...)> {
  static R entry(C *self, A... args) {
    // The test comes before the dispatch word is touched and before the member runs, so a
    // destroyed item is reported under the method's name and not used any further.
    checkMenuAlive(self, Name);
    gQel->VirtualDispatch = 1;
    // A call through a member pointer still honours virtual functions, so an override in a
    // subclass is the one that runs. Members that must also support a statically bound call need a
    // boundCall entry instead.
    return (self->*M)(args...);
  }
};
// The name is a template argument, which a string literal cannot be. That is why the names are
// kept as constant arrays at namespace scope; a new method needs its own array there.
template <auto M, const char *Name>
void *menuEntry() {
  // The cast drops the function's type, so the compiler no longer checks it against the table. The
  // row's result and parm kinds have to agree with the member by hand.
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
  // A nonzero word means an ordinary virtual call, and the caller then uses the unqualified
  // member.
  if (gQel->VirtualDispatch)
    return false;
  // The 0 holds for this one call only. It is set back to 1 before the member runs, or calls made
  // inside the member would be bound statically as well. For the same reason an entry must call
  // boundCall exactly once: a second call would find 1 and answer false.
  gQel->VirtualDispatch = 1;
  return true;
}

// The class-qualified call switches virtual dispatch off. An override of value that asks for the
// class's own version needs this, since a virtual call would land in the override again.
std::int32_t toggleValueEntry(cQelMenuToggle *self) {
  return boundCall(self, "value") ? self->cQelMenuToggle::value() : self->value();
}

void toggleValueSetEntry(cQelMenuToggle *self, std::int32_t on) {
  if (boundCall(self, "valueSet"))
    self->cQelMenuToggle::valueSet(on);
  else
    self->valueSet(on);
}

// The identifier is passed on as the program gave it; no offset is added at this level.
cQelMenuItem *findItemEntry(cQelMenu *self, std::int16_t id) {
  return boundCall(self, "findItem") ? self->cQelMenu::findItem(id) : self->findItem(id);
}

// The language name aboutItem and the native AboutItem differ in their first letter, which is why
// the table gives an externalName for this row.
cQelMenuItem *aboutItemEntry(cQelMenuBar *self) {
  return boundCall(self, "aboutItem") ? self->cQelMenuBar::AboutItem() : self->AboutItem();
}

// A popup's destroy runs handleWIN32Destroy, where the plain item's entry runs destroy. Once the
// object's flag is set, a further call is an error and not a silent no-op.
void popupDestroyEntry(cQelMenuPopup *self) {
  if (boundCall(self, "destroy"))
    self->cQelMenuPopup::handleWIN32Destroy();
  else
    self->handleWIN32Destroy();
}

// The native result has 32 bits while the row declares a short, so it is narrowed here. Values
// from -32768 to 32767 pass unchanged.
std::int16_t trackPopupMenuEntry(cQelMenuPopup *self, double x, double y) {
  std::int32_t id = boundCall(self, "trackPopupMenu") ? self->cQelMenuPopup::trackPopupMenu(x, y)
                                                      : self->trackPopupMenu(x, y);
  return static_cast<std::int16_t>(id);
}

// The 16-bit result type matches the kShort that the table declares for itemId.
std::int16_t itemIdEntry(cQelMenuItem *self) {
  checkMenuAlive(self, kItemId);
  return self->itemId();
}

// Needs its own entry because a null label becomes the empty string before labelSet sees it; the
// template form would pass the null through.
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

// Label and accelerator may each be null and then count as empty. The parent is passed on as
// given.
cQelMenuItem *menuItemInit(cQelObject *, const char *label, std::int16_t id, cQelMenu *parent,
                           const char *accel, std::int16_t mnemonic, std::int32_t enabled) {
  return Qel_NewForLanguage<cQelMenuItem>(textOrEmpty(label), id, parent, textOrEmpty(accel), mnemonic,
                                          enabled);
}

// The value comes before enabled, as in the table. Both are 32-bit integers, so only the order
// keeps the check mark and the enabled state apart.
cQelMenuToggle *menuToggleInit(cQelObject *, const char *label, std::int16_t id, cQelMenu *parent,
                               const char *accel, std::int16_t mnemonic, std::int32_t value,
                               std::int32_t enabled) {
  return Qel_NewForLanguage<cQelMenuToggle>(textOrEmpty(label), id, parent, textOrEmpty(accel), mnemonic,
                                            value, enabled);
}

// A separator has neither label nor accelerator, so the identifier comes first.
cQelMenuSeparator *menuSeparatorInit(cQelObject *, std::int16_t id, cQelMenu *parent) {
  return Qel_NewForLanguage<cQelMenuSeparator>(id, parent);
}

cQelMenu *menuInit(cQelObject *, const char *label, std::int16_t id, cQelMenu *parent, std::int16_t mnemonic,
                   std::int32_t enabled) {
  return Qel_NewForLanguage<cQelMenu>(textOrEmpty(label), id, parent, mnemonic, enabled);
}

// A menu bar takes a screen window as its owner, whereas the popup below accepts the general
// window type.
cQelMenuBar *menuBarInit(cQelObject *, cQelScreenWindow *window) {
  return Qel_NewForLanguage<cQelMenuBar>(window);
}

cQelMenuPopup *menuPopupInit(cQelObject *, cQelWindow *window) {
  return Qel_NewForLanguage<cQelMenuPopup>(window);
}

using I = cQelMenuItem;
using M = cQelMenu;

} // namespace

// Registers cwMenuItem and then sets its text form. The parm rows follow menuItemInit parameter by
// parameter, and an item is enabled unless the program says otherwise.
void Qel_FinishMenuItemSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwMenuItem"),
      constructor("cwMenuItem", entry(&menuItemInit), "Initialize menu item"),
      parm(kString, "label"),
      parm(kShort, "itemID"),
      parm(kQelIDMenu, "parent"),
      parm(kString, "command_equivalent"),
      parm(kShort, "mnemonic"),
      parm(kBoolean, "enabled", kBooleanTrue),
      method(kVoid, "destroy", menuEntry<&I::destroy, kDestroy>(), "Destroy the item"),
      method(kVoid, "disable", menuEntry<&I::disable, kDisable>(),
             "Make item insensitive to input; gray out display"),
      method(kVoid, "enable", menuEntry<&I::enable, kEnable>(), "Make item sensitive to input"),
      method(kBoolean, "isEnabled", menuEntry<&I::isEnabled, kIsEnabled>(), "Return whether item is enabled"),
      method(kShort, "itemId", entry(&itemIdEntry), "Return item id code"),
      method(kString, "label", menuEntry<&I::uLabel, kLabel>(), "Return displayed text of item"),
      externalName("uLabel"),
      method(kVoid, "labelSet", entry(&labelSetEntry), "Set displayed text of item"),
      parm(kString, "label"),
      method(kQelIDMenuItem, "nextItem", menuEntry<&I::nextItem, kNextItem>(), "Return next item in menu"),
      method(kQelIDMenuItem, "prevItem", menuEntry<&I::prevItem, kPrevItem>(),
             "Return previous item in menu"),
      method(kQelIDMenuItem, "parentMenu", menuEntry<&I::parentMenu, kParentItem>(), "Return parent menu"),
      end(),
  };
  Qel_TypeReg(table);
  // The procedure is handed over as an untyped pointer, so its form, an object in and a text or
  // null out, must be kept by hand. Menu bars and popups, which are created without a label,
  // install noText instead.
  Qel_WindowClass(kQelIDMenuItem)->SetAsStringProc(reinterpret_cast<void *>(&itemAsString));
}

// Only the constructor and the two value methods are listed. Both methods use bound entries, so a
// subclass can override them and still reach the originals.
void Qel_FinishMenuToggleSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwMenuToggle"),
      constructor("cwMenuToggle", entry(&menuToggleInit), "Initialize boolean menu item"),
      parm(kString, "label"),
      parm(kShort, "itemID"),
      parm(kQelIDMenu, "parent"),
      parm(kString, "command_equivalent"),
      parm(kShort, "mnemonic"),
      parm(kBoolean, "value"),
      parm(kBoolean, "enabled", kBooleanTrue),
      method(kBoolean, "value", entry(&toggleValueEntry), "Return boolean value of item"),
      method(kVoid, "valueSet", entry(&toggleValueSetEntry),
             "Turn item on or off; update checked state in menu display"),
      parm(kBoolean, "value"),
      end(),
  };
  Qel_TypeReg(table);
}

// A separator adds a constructor and no methods of its own.
void Qel_FinishMenuSeparatorSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwMenuSeparator"),
      constructor("cwMenuSeparator", entry(&menuSeparatorInit), "Initialize menu separator"),
      parm(kShort, "itemID"),
      parm(kQelIDMenu, "parent"),
      end(),
  };
  Qel_TypeReg(table);
}

// Here findItem has a bound entry while firstItem and nItems use the common template. The item
// count is declared as a long, unlike the short of the list box, and has to match what the native
// member returns.
void Qel_FinishMenuSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwMenu"),
      constructor("cwMenu", entry(&menuInit), "Initialize menu"),
      parm(kString, "label"),
      parm(kShort, "itemID"),
      parm(kQelIDMenu, "parent"),
      parm(kShort, "mnemonic"),
      parm(kBoolean, "enabled", kBooleanTrue),
      method(kQelIDMenuItem, "findItem", entry(&findItemEntry), "Return item in menu having itemID"),
      parm(kShort, "itemID"),
      method(kQelIDMenuItem, "firstItem", menuEntry<&M::firstItem, kFirstItem>(),
             "Return first child of menu"),
      method(kLong, "nItems", menuEntry<&M::nItems, kNItems>(), "Return number of children"),
      end(),
  };
  Qel_TypeReg(table);
}

// The owner must be a screen window, and the only method registered is aboutItem.
void Qel_FinishMenuBarSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwMenuBar"),
      constructor("cwMenuBar", entry(&menuBarInit), "Initialize menu bar"),
      parm(kQelIDScreenWindow, "owner_window"),
      method(kQelIDMenuItem, "aboutItem", entry(&aboutItemEntry),
             "Return about item from built-in help menu"),
      externalName("AboutItem"),
      end(),
  };
  Qel_TypeReg(table);
  Qel_WindowClass(kQelIDMenuBar)->SetAsStringProc(reinterpret_cast<void *>(&noText));
}

// The two doubles of trackPopupMenu reach the native member unchanged. The destroy row points at
// popupDestroyEntry, so it does not share the entry that cwMenuItem registers under that name.
void Qel_FinishMenuPopupSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwMenuPopup"),
      constructor("cwMenuPopup", entry(&menuPopupInit), "Initialize popup menu"),
      parm(kQelIDWindow, "owner_window"),
      method(kVoid, "destroy", entry(&popupDestroyEntry), "Destroy the popup menu"),
      externalName("handleWIN32Destroy"),
      method(kShort, "trackPopupMenu", entry(&trackPopupMenuEntry), "Activate popup menu"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      end(),
  };
  Qel_TypeReg(table);
  Qel_WindowClass(kQelIDMenuPopup)->SetAsStringProc(reinterpret_cast<void *>(&noText));
}
