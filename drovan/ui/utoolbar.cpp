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
#include "drovan/registration.h"
#include "ui/uutils.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wtoolbar.h"

namespace {

// Strings of the language may be NIL. The tool bar classes get an empty string instead, so their
// constructors and setters are not handed a null pointer from here.
const char *textOrEmpty(const char *text) { return text ? text : ""; }

// A button is gone once destroyed itself or with its bar; its methods
// refuse it as a window's methods refuse a destroyed window.
void checkButtonAlive(cQelToolButton *b) {
  // The order of the tests matters: myToolBar has to be known to be non-null before its
  // myDestroyed is read. The guarded methods in the button's table use this function where the
  // bars use Qel_CheckWindowAlive.
  if (b->myDestroyed || !b->myToolBar || b->myToolBar->myDestroyed)
    Qel_RuntimeError("Attempt to call method of destroyed window");
}

// The toolkit's identifiers lie above kQelMenuIDBase, and the program gets the number without that
// base: a button stored as kQelMenuIDBase + 7 answers 7. buttonGetEntry does the reverse, so the
// two have to use the same base.
std::int16_t itemIdEntry(cQelToolButton *self) {
  checkButtonAlive(self);
  return static_cast<std::int16_t>(self->itemId() - kQelMenuIDBase);
}

char *tipEntry(cQelToolButton *self) {
  checkButtonAlive(self);
  gQel->VirtualDispatch = 1;
  const char *tip = self->tip();
  // The caller gets a copy, not the button's own text, so a later tipSet cannot change a string
  // that the program already holds. A missing or empty tip yields the shared gQel_NullString
  // without copying anything.
  return tip && *tip ? Qel_CopyString(tip) : gQel_NullString;
}

void tipSetEntry(cQelToolButton *self, const char *tip) {
  checkButtonAlive(self);
  gQel->VirtualDispatch = 1;
  self->tipSet(textOrEmpty(tip));
}

// The separator has no destroyed state of its own; its bar's stands for it.
cQelToolBar *separatorBarEntry(cQelToolSeparator *self) {
  // The null test has to come first, because the second one reads through the pointer. A separator
  // whose bar is gone is refused with the same message as a dead button.
  if (!self->myToolBar || self->myToolBar->myDestroyed)
    Qel_RuntimeError("Attempt to call method of destroyed window");
  return self->toToolBar();
}

// The program passes its own number and the base is added for the search, so 7 looks for
// kQelMenuIDBase + 7. Passing a value that already includes the base would search for the wrong
// button.
cQelToolButton *buttonGetEntry(cQelToolBar *self, std::int32_t id) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  return self->buttonGet(id + kQelMenuIDBase);
}

// A NIL text is passed on as an empty message. Going back to the default message is a separate
// method, defaultMessageSet.
void messageSetEntry(cQelStatusBar *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->messageSet(textOrEmpty(text));
}

// Returns a copy or the shared gQel_NullString, by the same rule as tipEntry.
char *messageEntry(cQelStatusBar *self) {
  Qel_CheckWindowAlive(self);
  const char *text = self->message();
  return text && *text ? Qel_CopyString(text) : gQel_NullString;
}

// ---- Init methods ----

cQelToolBar *toolBarInit(cQelObject *, cQelScreenWindow *parent, std::int32_t visible) {
  // The parent is checked before anything is created, so a refused call leaves no half-built bar
  // behind. This counts on Qel_RuntimeError not returning. The name in the message is cut at 40
  // characters by the format.
  if (!parent)
    Qel_RuntimeError("%.40s requires a parent", "ToolBar");
  return Qel_NewForLanguage<cQelToolBar>(parent, visible);
}

// The identifier is narrowed to 16 bits here and itemIdEntry returns 16 bits as well, so a number
// has to lie between -32768 and 32767 to come back unchanged. It is passed without kQelMenuIDBase.
// The tip and the bitmap source may both be NIL.
cQelToolButton *toolButtonInit(cQelObject *, cQelToolBar *parent, const char *tip, std::int32_t id,
                               const char *source, std::int32_t style, std::int32_t state) {
  return Qel_NewForLanguage<cQelToolButton>(parent, textOrEmpty(tip), static_cast<std::int16_t>(id),
                                            textOrEmpty(source), style, state);
}

cQelToolSeparator *toolSeparatorInit(cQelObject *, cQelToolBar *parent) {
  return Qel_NewForLanguage<cQelToolSeparator>(parent);
}

// Follows toolBarInit in refusing a missing parent before construction. The message given here is
// the default one, which the table lets a program leave out.
cQelStatusBar *statusBarInit(cQelObject *, cQelScreenWindow *parent, const char *message,
                             std::int32_t visible) {
  if (!parent)
    Qel_RuntimeError("%.40s requires a parent", "StatusBar");
  return Qel_NewForLanguage<cQelStatusBar>(parent, textOrEmpty(message), visible);
}

using TB = cQelToolBar;
using B = cQelToolButton;

} // namespace

// message and messageSet go through the entries above because their strings need copying or a NIL
// test. The remaining methods take no arguments and need nothing beyond the alive check.
void Qel_FinishStatusBarSyms() {
  using S = cQelStatusBar;
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwStatusBar"),
      constructor("cwStatusBar", entry(&statusBarInit), "Create and initialize status bar"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "defaultMessage", kEmptyString),
      parm(kBoolean, "visible", kBooleanTrue),
      method(kVoid, "defaultMessageSet", guarded<&S::defaultMessageSet, Qel_CheckWindowAlive>(),
             "Display default message in the status bar"),
      method(kString, "message", entry(&messageEntry), "Return current message"),
      method(kVoid, "messageSet", entry(&messageSetEntry), "Display message in the status bar"),
      parm(kString, "message"),
      method(kVoid, "show", guarded<&S::show, Qel_CheckWindowAlive>(), "Make status bar visible"),
      method(kVoid, "hide", guarded<&S::hide, Qel_CheckWindowAlive>(), "Make status bar invisible"),
      end(),
  };
  Qel_TypeReg(table);
}

// buttonGet is the one method here with an entry of its own, since its identifier must be shifted
// by kQelMenuIDBase. The others go to the toolkit's tool bar with their arguments unchanged.
void Qel_FinishToolBarSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwToolBar"),
      constructor("cwToolBar", entry(&toolBarInit), "Create and initialize toolbar"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kBoolean, "visible", kBooleanTrue),
      method(kBoolean, "armMessages", guarded<&TB::armMessages, Qel_CheckWindowAlive>(),
             "Return arm messages mode"),
      method(kVoid, "armMessagesSet", guarded<&TB::armMessagesSet, Qel_CheckWindowAlive>(),
             "Enable/disable arm messages mode"),
      parm(kBoolean, "onoff"),
      method(kVoid, "bmSizeSet", guarded<&TB::bmSizeSet, Qel_CheckWindowAlive>(),
             "Set bitmap size for toolbar button bitmap"),
      parm(kLong, "dx"),
      parm(kLong, "dy"),
      method(kQelIDToolButton, "buttonGet", entry(&buttonGetEntry), "Get toolbar button by command id"),
      parm(kLong, "id"),
      method(kVoid, "buttonSizeSet", guarded<&TB::buttonSizeSet, Qel_CheckWindowAlive>(),
             "Set toolbar button size"),
      parm(kLong, "dx"),
      parm(kLong, "dy"),
      method(kVoid, "destroy", guarded<&TB::destroy, Qel_CheckWindowAlive>(), "Destroy the toolbar"),
      method(kVoid, "hide", guarded<&TB::hide, Qel_CheckWindowAlive>(), "Hide the toolbar"),
      method(kVoid, "show", guarded<&TB::show, Qel_CheckWindowAlive>(), "Make toolbar visible"),
      end(),
  };
  Qel_TypeReg(table);
}

// Registers the button's enumerations and then its class. The constructor's type and state
// parameters refer to cwTBStyles and cwTBStates by name, so the names in the two tables have to
// agree.
void Qel_FinishToolButtonSyms() {
  using namespace dvreg;
  // The three states are separate bits, 1, 4 and 8, so enabled and checked together make 5. The
  // literal 4 appears again as the default in the class table and has to follow a change made
  // here.
  const cQelEnumTypeReg enums[] = {
      enumeration("cwTBStyles", "Toolbar button styles", kQelWindowDocGroup),
      enumerator("cwTBStyleButton", 0),
      enumerator("cwTBStyleCheck", kQelTBStyleCheck),
      enumerator("cwTBStyleToggleMenu", kQelTBStyleToggleMenu),
      enumeration("cwTBStates", "Toolbar button states", kQelWindowDocGroup),
      enumerator("cwTBStateEnabled", 4),
      enumerator("cwTBStateChecked", 1),
      enumerator("cwTBStateHidden", 8),
      enumeration("cwTBCommand", "Toolbar command flag", kQelWindowDocGroup),
      enumerator("cwToolBarCommand", kQelToolBarCommand),
      enumEnd(),
  };
  // Done before the class table is registered, because that table names these enumerations in its
  // parameters and defaults.
  Qel_EnumTypeReg(enums);
  // With the defaults a button has style 0, cwTBStyleButton, and state 4, cwTBStateEnabled. A
  // program that passes a state of its own replaces the 4, so it has to include that bit if the
  // button is to start enabled.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwToolButton"),
      constructor("cwToolButton", entry(&toolButtonInit), "Create and initialize toolbar button"),
      parm(kQelIDToolBar, "parent"),
      parm(kString, "tip"),
      parm(kLong, "id"),
      parm(kString, "bmSource"),
      parm("cwTBStyles", "type", enumDefault<0>("cwTBStyles")),
      parm("cwTBStates", "state", enumDefault<4>("cwTBStates")),
      method(kVoid, "check", guarded<&B::check, checkButtonAlive>(), "Check the toolbar button"),
      parm(kBoolean, "state"),
      method(kVoid, "destroy", guarded<&B::destroy, checkButtonAlive>(), "Destroy the toolbar button"),
      method(kVoid, "disable", guarded<&B::disable, checkButtonAlive>(), "Disable the toolbar button"),
      method(kVoid, "enable", guarded<&B::enable, checkButtonAlive>(), "Enable the toolbar button"),
      method(kVoid, "hide", guarded<&B::hide, checkButtonAlive>(), "Hide the toolbar button"),
      method(kBoolean, "isChecked", guardedBoolean<&B::isChecked, checkButtonAlive>(),
             "Is toolbar button checked?"),
      method(kBoolean, "isEnabled", guardedBoolean<&B::isEnabled, checkButtonAlive>(),
             "Is toolbar button enabled?"),
      method(kShort, "itemId", entry(&itemIdEntry), "Return button id code"),
      method(kVoid, "show", guarded<&B::show, checkButtonAlive>(), "Make toolbar button visible"),
      method(kString, "tip", entry(&tipEntry), "Get text for the tip control"),
      method(kVoid, "tipSet", entry(&tipSetEntry), "Set text for the tip control"),
      parm(kString, "tip"),
      method(kQelIDToolBar, "toToolBar", guarded<&B::toToolBar, checkButtonAlive>(),
             "Get the parent toolbar"),
      end(),
  };
  Qel_TypeReg(table);
}

// A separator offers the program nothing but its constructor and the way back to its bar. That
// method uses separatorBarEntry, because checkButtonAlive takes a button and cannot be applied
// here.
void Qel_FinishToolSeparatorSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwToolSeparator"),
      constructor("cwToolSeparator", entry(&toolSeparatorInit), "Create and initialize toolbar separator"),
      parm(kQelIDToolBar, "parent"),
      method(kQelIDToolBar, "toToolBar", entry(&separatorBarEntry), "Get the parent toolbar"),
      end(),
  };
  Qel_TypeReg(table);
}
