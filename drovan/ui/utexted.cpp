// The language class cwTextEdit: an editable text field, single- or
// multi-line.
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "ui/ucontrol.h"
#include "ui/uutils.h"
#include "winenv/wtexted.h"

#include <cmath>

namespace {

using T = cQelTextEdit;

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
  if (!(n >= 0))
    Qel_RuntimeError("setMaxLength requires a length of 0 or more");
  if (n > kMaxLength)
    n = kMaxLength;
  gQel->VirtualDispatch = 1;
  self->setMaxLength(static_cast<std::int32_t>(n));
}

// Strings of the language may be NIL; the field takes the empty string.
template <void (T::*M)(const char *)>
void textEntry(T *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  (self->*M)(text ? text : "");
}

void selectionSetEntry(T *self, std::int16_t start, std::int16_t end) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->selectionPosSet(start, end);
}

void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }

} // namespace

void Qel_FinishTextEditSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDTextEdit);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  const auto shrt = static_cast<std::uint16_t>(kQelTypeShort);
  Qel_ControlInit(cls, entryOf(&textEditInit), "Create and initialize text edit control",
                  {{str, "value"}, {kQelIDWindow, "parent"}},
                  {{boolean, "singleline"},
                   {boolean, "visible", true, Any(static_cast<short>(boolean), 1)},
                   {boolean, "readonly", true, Any(static_cast<short>(boolean), 0)}});
  Qel_WindowMethod(cls, "clear", none, Qel_Guarded<&T::clearText>(), "Deleted current selection", {},
                   "clearText");
  Qel_WindowMethod(cls, "copy", none, Qel_Guarded<&T::copyText>(), "Copy selected text to clipboard", {},
                   "copyText");
  Qel_WindowMethod(cls, "cut", none, Qel_Guarded<&T::cutText>(), "Cut selected text to clipboard", {},
                   "cutText");
  Qel_WindowMethod(cls, "enableScrollBar", none, Qel_Guarded<&T::enableScrollBar>(),
                   "Show or hide vertical scroll bar in multi-line text edit", {{boolean, "showit"}});
  Qel_WindowMethod(cls, "insertText", none, entryOf(&textEntry<&T::insertText>),
                   "Insert text before current selection", {{str, "text"}});
  Qel_WindowMethod(cls, "navigateOnReturn", boolean, Qel_Guarded<&T::navigateOnReturn>(),
                   "Return whether <CR> navigates to next control");
  Qel_WindowMethod(cls, "navigateOnReturnSet", none, Qel_Guarded<&T::navigateOnReturnSet>(),
                   "Set whether <CR> navigates to next control", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "passwordMode", boolean, Qel_GuardedBoolean<&T::passwordMode>(),
                   "Return current password-entry mode");
  Qel_WindowMethod(cls, "passwordModeSet", none, Qel_Guarded<&T::passwordModeSet>(),
                   "Set password-entry mode", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "paste", none, Qel_Guarded<&T::pasteText>(),
                   "Paste clipboard text into current selection", {}, "pasteText");
  Qel_WindowMethod(cls, "readOnly", boolean, Qel_GuardedBoolean<&T::readOnly>(),
                   "Return current read-only mode");
  Qel_WindowMethod(cls, "readOnlySet", none, Qel_Guarded<&T::readOnlySet>(),
                   "Set read-only mode (no editing)", {{boolean, "readonly"}});
  Qel_WindowMethod(cls, "replaceText", none, entryOf(&textEntry<&T::replaceText>),
                   "Replace current selection with text", {{str, "text"}});
  Qel_WindowMethod(cls, "reportValueChanged", boolean, Qel_Guarded<&T::reportValueChanged>(),
                   "Return value of value-changed reporting mode");
  Qel_WindowMethod(cls, "reportValueChangedSet", none, Qel_Guarded<&T::reportValueChangedSet>(),
                   "Enable/disable sending value-changed messages when text changes", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "selectAll", none, Qel_Guarded<&T::selectAll>(), "Select entire text");
  Qel_WindowMethod(cls, "selectEnd", shrt, Qel_Guarded<&T::uSelectEnd>(), "Return end position of selection",
                   {}, "uSelectEnd");
  Qel_WindowMethod(cls, "selectStart", shrt, Qel_Guarded<&T::uSelectStart>(),
                   "Return beginning position of selection", {}, "uSelectStart");
  Qel_WindowMethod(cls, "selectedText", str, Qel_Guarded<&T::uSelectedText>(),
                   "Return currently selected text", {}, "uSelectedText");
  Qel_WindowMethod(cls, "selectionSet", none, entryOf(&selectionSetEntry),
                   "Set range of current selection (0-based)", {{shrt, "selstartpos"}, {shrt, "selendpos"}},
                   "selectionPosSet");
  Qel_WindowMethod(cls, "setMaxLength", none, entryOf(&setMaxLengthEntry), "Set the maximum text length",
                   {{dbl, "maxlen"}});
  Qel_WindowMethod(cls, "text", str, Qel_Guarded<&T::uText>(), "Return current text value", {}, "uText");
  Qel_WindowMethod(cls, "textSet", none, entryOf(&textEntry<&T::textSet>), "Set text value",
                   {{str, "value"}});
}
