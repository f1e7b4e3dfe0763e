// The language's tool bar with its buttons and separators, and the status
// bar. A button's click reaches the owner window as a menu command with
// the button's identifier; a button of the toggle-menu style follows the
// menu toggle of the same identifier both ways.
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/typewords.h"
#include "ui/uutils.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wtoolbar.h"

namespace {

using namespace qeltype;

const char *textOrEmpty(const char *text) { return text ? text : ""; }
void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }
Any boolDefault(bool on) { return Any(static_cast<short>(Qel_BooleanType()), on ? 1 : 0); }

// A button is gone once destroyed itself or with its bar; its methods
// refuse it as a window's methods refuse a destroyed window.
void checkButtonAlive(cQelToolButton *b) {
  if (b->myDestroyed || !b->myToolBar || b->myToolBar->myDestroyed)
    Qel_RuntimeError("Attempt to call method of destroyed window");
}

template <auto M, typename = decltype(M)>
struct ButtonEntry;
template <auto M, typename R, typename... A>
struct ButtonEntry<M, R (cQelToolButton::*)(A...)> {
  static R entry(cQelToolButton *self, A... args) {
    checkButtonAlive(self);
    gQel->VirtualDispatch = 1;
    return (self->*M)(args...);
  }
};
template <auto M>
void *buttonEntry() {
  return entryOf(&ButtonEntry<M>::entry);
}

// The button's state bits answered as TRUE or FALSE.
template <std::int32_t (cQelToolButton::*M)()>
std::int32_t stateEntry(cQelToolButton *self) {
  checkButtonAlive(self);
  gQel->VirtualDispatch = 1;
  return (self->*M)() ? 1 : 0;
}

std::int16_t itemIdEntry(cQelToolButton *self) {
  checkButtonAlive(self);
  return static_cast<std::int16_t>(self->itemId() - kQelMenuIDBase);
}

char *tipEntry(cQelToolButton *self) {
  checkButtonAlive(self);
  gQel->VirtualDispatch = 1;
  const char *tip = self->tip();
  return tip && *tip ? Qel_CopyString(tip) : gQel_NullString;
}

void tipSetEntry(cQelToolButton *self, const char *tip) {
  checkButtonAlive(self);
  gQel->VirtualDispatch = 1;
  self->tipSet(textOrEmpty(tip));
}

// The separator has no destroyed state of its own; its bar's stands for it.
cQelToolBar *separatorBarEntry(cQelToolSeparator *self) {
  if (!self->myToolBar || self->myToolBar->myDestroyed)
    Qel_RuntimeError("Attempt to call method of destroyed window");
  return self->toToolBar();
}

cQelToolButton *buttonGetEntry(cQelToolBar *self, std::int32_t id) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  return self->buttonGet(id + kQelMenuIDBase);
}

void messageSetEntry(cQelStatusBar *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->messageSet(textOrEmpty(text));
}

char *messageEntry(cQelStatusBar *self) {
  Qel_CheckWindowAlive(self);
  const char *text = self->message();
  return text && *text ? Qel_CopyString(text) : gQel_NullString;
}

// ---- Init methods ----

cQelToolBar *toolBarInit(cQelObject *, cQelScreenWindow *parent, std::int32_t visible) {
  if (!parent)
    Qel_RuntimeError("%.40s requires a parent", "ToolBar");
  return Qel_NewForLanguage<cQelToolBar>(parent, visible);
}

cQelToolButton *toolButtonInit(cQelObject *, cQelToolBar *parent, const char *tip, std::int32_t id,
                               const char *source, std::int32_t style, std::int32_t state) {
  return Qel_NewForLanguage<cQelToolButton>(parent, textOrEmpty(tip), static_cast<std::int16_t>(id),
                                            textOrEmpty(source), style, state);
}

cQelToolSeparator *toolSeparatorInit(cQelObject *, cQelToolBar *parent) {
  return Qel_NewForLanguage<cQelToolSeparator>(parent);
}

cQelStatusBar *statusBarInit(cQelObject *, cQelScreenWindow *parent, const char *message,
                             std::int32_t visible) {
  if (!parent)
    Qel_RuntimeError("%.40s requires a parent", "StatusBar");
  return Qel_NewForLanguage<cQelStatusBar>(parent, textOrEmpty(message), visible);
}

void defineEnum(const char *name, const char *description,
                std::initializer_list<std::pair<const char *, int>> values) {
  cQelEnumSym *sym = Qel_AddCppEnum(name, Qel_SymAllocateEnumID());
  sym->sym_doccomment = Qel_CopyString(description);
  sym->sym_docgroup = kQelWindowDocGroup;
  for (const auto &[enumerator, value] : values)
    Qel_AddCppEnumerator(sym, enumerator, value);
}

using TB = cQelToolBar;
using B = cQelToolButton;

} // namespace

void Qel_FinishStatusBarSyms() {
  using S = cQelStatusBar;
  cQelStructSym *cls = Qel_WindowClass(kQelIDStatusBar);
  Qel_WindowInit(cls, entryOf(&statusBarInit), "Create and initialize status bar",
                 {{kQelIDScreenWindow, "parent"},
                  {kString, "defaultMessage", true, Qel_StringDefault("")},
                  {Qel_BooleanType(), "visible", true, boolDefault(true)}});
  Qel_WindowMethod(cls, "defaultMessageSet", kVoid, Qel_Guarded<&S::defaultMessageSet>(),
                   "Display default message in the status bar");
  Qel_WindowMethod(cls, "message", kString, entryOf(&messageEntry), "Return current message");
  Qel_WindowMethod(cls, "messageSet", kVoid, entryOf(&messageSetEntry), "Display message in the status bar",
                   {{kString, "message"}});
  Qel_WindowMethod(cls, "show", kVoid, Qel_Guarded<&S::show>(), "Make status bar visible");
  Qel_WindowMethod(cls, "hide", kVoid, Qel_Guarded<&S::hide>(), "Make status bar invisible");
}

void Qel_FinishToolBarSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDToolBar);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_WindowInit(cls, entryOf(&toolBarInit), "Create and initialize toolbar",
                 {{kQelIDScreenWindow, "parent"}, {boolean, "visible", true, boolDefault(true)}});
  Qel_WindowMethod(cls, "armMessages", boolean, Qel_Guarded<&TB::armMessages>(), "Return arm messages mode");
  Qel_WindowMethod(cls, "armMessagesSet", kVoid, Qel_Guarded<&TB::armMessagesSet>(),
                   "Enable/disable arm messages mode", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "bmSizeSet", kVoid, Qel_Guarded<&TB::bmSizeSet>(),
                   "Set bitmap size for toolbar button bitmap", {{kLong, "dx"}, {kLong, "dy"}});
  Qel_WindowMethod(cls, "buttonGet", kQelIDToolButton, entryOf(&buttonGetEntry),
                   "Get toolbar button by command id", {{kLong, "id"}});
  Qel_WindowMethod(cls, "buttonSizeSet", kVoid, Qel_Guarded<&TB::buttonSizeSet>(), "Set toolbar button size",
                   {{kLong, "dx"}, {kLong, "dy"}});
  Qel_WindowMethod(cls, "destroy", kVoid, Qel_Guarded<&TB::destroy>(), "Destroy the toolbar");
  Qel_WindowMethod(cls, "hide", kVoid, Qel_Guarded<&TB::hide>(), "Hide the toolbar");
  Qel_WindowMethod(cls, "show", kVoid, Qel_Guarded<&TB::show>(), "Make toolbar visible");
}

void Qel_FinishToolButtonSyms() {
  defineEnum("cwTBStyles", "Toolbar button styles",
             {{"cwTBStyleButton", 0},
              {"cwTBStyleCheck", kQelTBStyleCheck},
              {"cwTBStyleToggleMenu", kQelTBStyleToggleMenu}});
  defineEnum("cwTBStates", "Toolbar button states",
             {{"cwTBStateEnabled", 4}, {"cwTBStateChecked", 1}, {"cwTBStateHidden", 8}});
  defineEnum("cwTBCommand", "Toolbar command flag", {{"cwToolBarCommand", kQelToolBarCommand}});
  cQelStructSym *cls = Qel_WindowClass(kQelIDToolButton);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto styles = Qel_WindowEnumType("cwTBStyles");
  const auto states = Qel_WindowEnumType("cwTBStates");
  Qel_WindowInit(cls, entryOf(&toolButtonInit), "Create and initialize toolbar button",
                 {{kQelIDToolBar, "parent"},
                  {kString, "tip"},
                  {kLong, "id"},
                  {kString, "bmSource"},
                  {styles, "type", true, Any(static_cast<short>(styles), 0)},
                  {states, "state", true, Any(static_cast<short>(states), 4)}});
  Qel_WindowMethod(cls, "check", kVoid, buttonEntry<&B::check>(), "Check the toolbar button",
                   {{boolean, "state"}});
  Qel_WindowMethod(cls, "destroy", kVoid, buttonEntry<&B::destroy>(), "Destroy the toolbar button");
  Qel_WindowMethod(cls, "disable", kVoid, buttonEntry<&B::disable>(), "Disable the toolbar button");
  Qel_WindowMethod(cls, "enable", kVoid, buttonEntry<&B::enable>(), "Enable the toolbar button");
  Qel_WindowMethod(cls, "hide", kVoid, buttonEntry<&B::hide>(), "Hide the toolbar button");
  Qel_WindowMethod(cls, "isChecked", boolean, entryOf(&stateEntry<&B::isChecked>),
                   "Is toolbar button checked?");
  Qel_WindowMethod(cls, "isEnabled", boolean, entryOf(&stateEntry<&B::isEnabled>),
                   "Is toolbar button enabled?");
  Qel_WindowMethod(cls, "itemId", kShort, entryOf(&itemIdEntry), "Return button id code");
  Qel_WindowMethod(cls, "show", kVoid, buttonEntry<&B::show>(), "Make toolbar button visible");
  Qel_WindowMethod(cls, "tip", kString, entryOf(&tipEntry), "Get text for the tip control");
  Qel_WindowMethod(cls, "tipSet", kVoid, entryOf(&tipSetEntry), "Set text for the tip control",
                   {{kString, "tip"}});
  Qel_WindowMethod(cls, "toToolBar", kQelIDToolBar, buttonEntry<&B::toToolBar>(), "Get the parent toolbar");
}

void Qel_FinishToolSeparatorSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDToolSeparator);
  Qel_WindowInit(cls, entryOf(&toolSeparatorInit), "Create and initialize toolbar separator",
                 {{kQelIDToolBar, "parent"}});
  Qel_WindowMethod(cls, "toToolBar", kQelIDToolBar, entryOf(&separatorBarEntry), "Get the parent toolbar");
}
