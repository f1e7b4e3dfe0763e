// The language class cwTextEdit: an editable text field, single- or
// multi-line.
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "drovan/registration.h"
#include "ui/ucontrol.h"
#include "ui/uutils.h"
#include "winenv/wtexted.h"

#include <cmath>

namespace {

using T = cQelTextEdit;

// The language gives position and size as doubles in the parent's terms; Qel_ControlGeometry turns
// them into the pixel rectangle that the control is built with. The name passed along is the
// control's, not the language class name. A NIL value starts the field empty.
cQelTextEdit *textEditInit(cQelObject *, const char *value, cQelWindow *parent, double x, double y,
                           double width, double height, std::int32_t singleline, std::int32_t visible,
                           std::int32_t readonly) {
  QelPixelRect r = Qel_ControlGeometry(parent, "TextEdit", x, y, width, height);
  return Qel_NewForLanguage<cQelTextEdit>(parent, r.x, r.y, r.width, r.height, value ? value : "", singleline,
                                          visible, readonly);
}

// The longest text the field is given to hold.
constexpr double kMaxLength = 32767;

// Cut toward zero; a length below 0 (or no number) is refused and one above
// the largest is taken as the largest, instead of keeping the low 16 bits.
void setMaxLengthEntry(T *self, double maxlen) {
  Qel_CheckWindowAlive(self);
  double n = std::trunc(maxlen);
  // Written as a negation so that a NaN, which fails every comparison, is refused along with the
  // negative lengths. Truncation comes first, so -0.5 becomes zero and is accepted, while -1 is
  // refused.
  if (!(n >= 0))
    Qel_RuntimeError("setMaxLength requires a length of 0 or more");
  // The limit has to be applied while n is still a double, since converting a value that does not
  // fit the integer type is undefined. 100.9 arrives as 100 and 40000 as 32767.
  if (n > kMaxLength)
    n = kMaxLength;
  gQel->VirtualDispatch = 1;
  self->setMaxLength(static_cast<std::int32_t>(n));
}

// Strings of the language may be NIL; the field takes the empty string.
template <void (T::*M)(const char *)>
void textEntry(T *self, const char *text) {
  // One body serves insertText, replaceText and textSet; the member is a template argument, so
  // each use in the table below gets a plain function of its own. The call through the member
  // pointer still reaches an override if the member is virtual.
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  (self->*M)(text ? text : "");
}

// The 16-bit arguments match the kShort parameters in the table, so both have to change together.
// Start and end are passed on as given; their order and range are not checked at this point.
void selectionSetEntry(T *self, std::int16_t start, std::int16_t end) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->selectionPosSet(start, end);
}

} // namespace

// Describes cwTextEdit to the language. The methods that take strings, the length or the selection
// go through the entries above, because their arguments need converting; the others are bound
// straight to the member behind the alive check.
void Qel_FinishTextEditSyms() {
  using namespace dvreg;
  // The constructor's parameters must keep the order of textEditInit's arguments after the first.
  // singleline has no default, so a program has to state it, while visible and readonly may be
  // left out and then give a visible, editable field. Several methods have a shorter name in the
  // language, such as clear for clearText, and externalName records the C++ one.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwTextEdit"),
      constructor("cwTextEdit", entry(&textEditInit), "Create and initialize text edit control"),
      parm(kString, "value"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "singleline"),
      parm(kBoolean, "visible", kBooleanTrue),
      parm(kBoolean, "readonly", kBooleanFalse),
      method(kVoid, "clear", guarded<&T::clearText, Qel_CheckWindowAlive>(), "Deleted current selection"),
      externalName("clearText"),
      method(kVoid, "copy", guarded<&T::copyText, Qel_CheckWindowAlive>(), "Copy selected text to clipboard"),
      externalName("copyText"),
      method(kVoid, "cut", guarded<&T::cutText, Qel_CheckWindowAlive>(), "Cut selected text to clipboard"),
      externalName("cutText"),
      method(kVoid, "enableScrollBar", guarded<&T::enableScrollBar, Qel_CheckWindowAlive>(),
             "Show or hide vertical scroll bar in multi-line text edit"),
      parm(kBoolean, "showit"),
      method(kVoid, "insertText", entry(&textEntry<&T::insertText>), "Insert text before current selection"),
      parm(kString, "text"),
      method(kBoolean, "navigateOnReturn", guarded<&T::navigateOnReturn, Qel_CheckWindowAlive>(),
             "Return whether <CR> navigates to next control"),
      method(kVoid, "navigateOnReturnSet", guarded<&T::navigateOnReturnSet, Qel_CheckWindowAlive>(),
             "Set whether <CR> navigates to next control"),
      parm(kBoolean, "onoff"),
      method(kBoolean, "passwordMode", guardedBoolean<&T::passwordMode, Qel_CheckWindowAlive>(),
             "Return current password-entry mode"),
      method(kVoid, "passwordModeSet", guarded<&T::passwordModeSet, Qel_CheckWindowAlive>(),
             "Set password-entry mode"),
      parm(kBoolean, "onoff"),
      method(kVoid, "paste", guarded<&T::pasteText, Qel_CheckWindowAlive>(),
             "Paste clipboard text into current selection"),
      externalName("pasteText"),
      method(kBoolean, "readOnly", guardedBoolean<&T::readOnly, Qel_CheckWindowAlive>(),
             "Return current read-only mode"),
      method(kVoid, "readOnlySet", guarded<&T::readOnlySet, Qel_CheckWindowAlive>(),
             "Set read-only mode (no editing)"),
      parm(kBoolean, "readonly"),
      method(kVoid, "replaceText", entry(&textEntry<&T::replaceText>), "Replace current selection with text"),
      parm(kString, "text"),
      method(kBoolean, "reportValueChanged", guarded<&T::reportValueChanged, Qel_CheckWindowAlive>(),
             "Return value of value-changed reporting mode"),
      method(kVoid, "reportValueChangedSet", guarded<&T::reportValueChangedSet, Qel_CheckWindowAlive>(),
             "Enable/disable sending value-changed messages when text changes"),
      parm(kBoolean, "onoff"),
      method(kVoid, "selectAll", guarded<&T::selectAll, Qel_CheckWindowAlive>(), "Select entire text"),
      method(kShort, "selectEnd", guarded<&T::uSelectEnd, Qel_CheckWindowAlive>(),
             "Return end position of selection"),
      externalName("uSelectEnd"),
      method(kShort, "selectStart", guarded<&T::uSelectStart, Qel_CheckWindowAlive>(),
             "Return beginning position of selection"),
      externalName("uSelectStart"),
      method(kString, "selectedText", guarded<&T::uSelectedText, Qel_CheckWindowAlive>(),
             "Return currently selected text"),
      externalName("uSelectedText"),
      method(kVoid, "selectionSet", entry(&selectionSetEntry), "Set range of current selection (0-based)"),
      parm(kShort, "selstartpos"),
      parm(kShort, "selendpos"),
      externalName("selectionPosSet"),
      method(kVoid, "setMaxLength", entry(&setMaxLengthEntry), "Set the maximum text length"),
      parm(kDouble, "maxlen"),
      method(kString, "text", guarded<&T::uText, Qel_CheckWindowAlive>(), "Return current text value"),
      externalName("uText"),
      method(kVoid, "textSet", entry(&textEntry<&T::textSet>), "Set text value"),
      parm(kString, "value"),
      end(),
  };
  // The table is a local array, so registration has to take what it needs from it before this
  // function returns.
  Qel_TypeReg(table);
}
