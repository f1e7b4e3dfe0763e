// The language's control classes: cwControl and the push button, check
// box, radio button, scroll bar, separator, static text, group box and
// radio-button box. Their init methods take positions and sizes in the
// units of the parent's window with a port; their methods reach the
// toolkit's operations and the user-unit members of winenv/wcmethod.cpp.
#include "ui/ucontrol.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/typewords.h"
#include "editor/ewctl.h"
#include "ui/uevents.h"
#include "ui/uutils.h"
#include "winenv/wcheckb.h"
#include "winenv/wcombobx.h"
#include "winenv/wmenu.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"
#include "winenv/wtoolbar.h"

#include <cmath>
#include <string>

QelPixelRect Qel_ControlGeometry(cQelWindow *parent, const char *className, double x, double y, double width,
                                 double height) {
  Qel_CheckControlParent(parent, className);
  QelUnitFactors f = Qel_ReferenceFactors(parent);
  return {Qel_UnitsToPixels(x, f.x), Qel_UnitsToPixels(y, f.y), Qel_UnitsToPixels(width, f.x),
          Qel_UnitsToPixels(height, f.y)};
}

cQelCppProcSym *Qel_ControlInit(cQelStructSym *cls, void *entry, const char *description,
                                std::initializer_list<QelWindowParm> before,
                                std::initializer_list<QelWindowParm> after) {
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  cQelCppProcSym *proc = Qel_WindowInit(cls, entry, description, before);
  Qel_AddWindowParms(proc, {{dbl, "x"}, {dbl, "y"}, {dbl, "width"}, {dbl, "height"}});
  Qel_AddWindowParms(proc, after);
  return proc;
}

namespace {

// Type identifiers of the classes registered here.
constexpr short kIDCheckBox = 120, kIDRadioButton = 121, kIDSeparator = 124, kIDStaticText = 131,
                kIDGroupBox = 134, kIDRadioButtonBox = 135;

using namespace qeltype;

std::uint16_t longArray() { return static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeLong, 1)); }
Any boolDefault(bool on) { return Any(static_cast<short>(Qel_BooleanType()), on ? 1 : 0); }
Any shortDefault(short v) { return Any(kQelTypeShort, static_cast<int>(v)); }

void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }

// ---- Kind tests ----

bool fontKind(std::int32_t kind) {
  switch (kind) {
  case kQelPushButtonKind:
  case kQelCheckBoxKind:
  case kQelRadioButtonKind:
  case kQelTextEditKind:
  case kQelStaticTextKind:
  case kQelListBoxKind:
  case kQelComboBoxKind: return true;
  default: return false;
  }
}

bool colourKind(std::int32_t kind) {
  return (kind >= kQelPushButtonKind && kind <= kQelSeparatorKind) || kind == kQelListBoxKind ||
         kind == kQelComboBoxKind;
}

void checkFont(cQelControl *c) {
  if (!fontKind(c->myKind))
    Qel_RuntimeError("You cannot set or get this control's font");
}

void checkColour(cQelControl *c) {
  if (!colourKind(c->myKind))
    Qel_RuntimeError("You cannot set or get this control's color");
}

// The guarded form with a test of the control's kind after the destroyed
// test and before the dispatch word is set.
template <auto M, void (*Test)(cQelControl *), typename = decltype(M)>
struct KindEntry;
template <auto M, void (*Test)(cQelControl *), typename C, typename R, typename... A>
struct KindEntry<M, Test, R (C::*)(A...)> {
  static R entry(C *self, A... args) {
    Qel_CheckWindowAlive(self);
    Test(self);
    gQel->VirtualDispatch = 1;
    return (self->*M)(args...);
  }
};
template <auto M>
void *fontEntry() {
  return entryOf(&KindEntry<M, &checkFont>::entry);
}
template <auto M>
void *colourEntry() {
  return entryOf(&KindEntry<M, &checkColour>::entry);
}

bool isLevel(double v) { return v >= 0.0 && v <= 1.0; }

// Red -1 asks for the default colours whatever green and blue are.
std::int32_t controlColorRGBSetEntry(cQelControl *self, double red, double green, double blue) {
  Qel_CheckWindowAlive(self);
  checkColour(self);
  if (!(isLevel(red) && isLevel(green) && isLevel(blue)) && red != -1.0)
    Qel_RuntimeError("Color values must be between 0.0 and 1.0");
  gQel->VirtualDispatch = 1;
  return self->controlColorRGBSet(red, green, blue);
}

// The value is given whole: a value outside the controls' 16-bit range is
// refused instead of being cut to its low 16 bits.
void valueSetEntry(cQelControl *self, std::int32_t value) {
  Qel_CheckWindowAlive(self);
  if (value < -32768 || value > 32767)
    Qel_RuntimeError("Control value %d is outside -32768..32767", static_cast<int>(value));
  gQel->VirtualDispatch = 1;
  self->valueSet(value);
}

void toolTipSetEntry(cQelControl *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->toolTipSet(text ? text : "");
}

void labelSetEntry(cQelControl *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->labelSet(text ? text : "");
}

// ---- Init methods ----

cQelPushButton *pushButtonInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                               double width, double height, std::int32_t visible, std::int32_t autoresize) {
  QelPixelRect r = Qel_ControlGeometry(parent, "PushButton", x, y, width, height);
  auto *b = Qel_NewForLanguage<cQelPushButton>(parent, r.x, r.y, r.width, r.height, visible);
  b->autoResizeSet(autoresize);
  b->labelSet(label ? label : "");
  return b;
}

cQelCheckBox *checkBoxInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                           double width, double height, std::int16_t value, std::int32_t visible,
                           std::int32_t autoresize) {
  QelPixelRect r = Qel_ControlGeometry(parent, "CheckBox", x, y, width, height);
  auto *b = Qel_NewForLanguage<cQelCheckBox>(parent, r.x, r.y, r.width, r.height, value, visible);
  b->autoResizeSet(autoresize);
  b->labelSet(label ? label : "");
  return b;
}

cQelRadioButton *radioButtonInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                                 double width, double height, std::int16_t value, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "RadioButton", x, y, width, height);
  if (parent->myKind != kQelRadioBoxKind)
    Qel_RuntimeError("Illegal parent for %.40s", "RadioButton");
  auto *box = static_cast<cQelRadioButtonBox *>(parent);
  auto *b = Qel_NewForLanguage<cQelRadioButton>(box, r.x, r.y, r.width, r.height, value, visible);
  b->labelSet(label ? label : "");
  return b;
}

cQelScrollBar *scrollBarInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                             double height, std::int16_t value, std::int16_t min, std::int16_t max,
                             std::int16_t page, std::int32_t visible, std::int32_t orientation) {
  if (orientation < 0 || orientation > 2)
    Qel_RuntimeError("Invalid orientation value (%ld) for scrollbar constructor",
                     static_cast<long>(orientation));
  QelPixelRect r = Qel_ControlGeometry(parent, "ScrollBar", x, y, width, height);
  // Only a vertical bar stands upright.
  auto *b = Qel_NewForLanguage<cQelScrollBar>(parent, r.x, r.y, r.width, r.height, value, min, max, visible,
                                              orientation == 0 ? 0 : 1);
  b->pageIncrementSet(page);
  return b;
}

cQelSeparator *separatorInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                             double height, std::int32_t orientation, std::int32_t visible) {
  if (orientation < 0 || orientation > 2)
    Qel_RuntimeError("Invalid orientation value (%ld) for separator constructor",
                     static_cast<long>(orientation));
  QelPixelRect r = Qel_ControlGeometry(parent, "Separator", x, y, width, height);
  return Qel_NewForLanguage<cQelSeparator>(parent, r.x, r.y, r.width, r.height, orientation == 0 ? 1 : 0,
                                           visible);
}

cQelStaticText *staticTextInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                               double width, double height, std::int32_t visible, std::int32_t wordwrap,
                               std::int32_t autoresize) {
  QelPixelRect r = Qel_ControlGeometry(parent, "StaticText", x, y, width, height);
  auto *t = Qel_NewForLanguage<cQelStaticText>(parent, r.x, r.y, r.width, r.height, visible, wordwrap);
  // A wrapping text keeps the size it was given.
  if (!t->wordWrap())
    t->autoResizeSet(autoresize);
  t->labelSet(label ? label : "");
  return t;
}

cQelGroupBox *groupBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                           std::int32_t hasBorder, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", x, y, width, height);
  return Qel_NewForLanguage<cQelGroupBox>(parent, r.x, r.y, r.width, r.height, hasBorder, visible,
                                          kQelGroupBoxKind);
}

cQelRadioButtonBox *radioBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                                 double height, std::int32_t orientation, std::int32_t hasBorder,
                                 std::int32_t visible) {
  if (orientation < 0 || orientation > 2)
    Qel_RuntimeError("Invalid orientation value (%ld) for radio button box constructor",
                     static_cast<long>(orientation));
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", x, y, width, height);
  // The toolkit stacks a box's buttons in a column for 1 and in a row for 0.
  std::int32_t stacking = orientation == 0 ? 1 : orientation == 1 ? 0 : 2;
  return Qel_NewForLanguage<cQelRadioButtonBox>(parent, r.x, r.y, r.width, r.height, stacking, hasBorder,
                                                visible);
}

// ---- Methods ----

void calibrateEntry(cQelScrollBar *self, std::int16_t min, std::int16_t max, std::int16_t page) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->calibrate(min, max, page, 0);
}

std::int32_t groupBackgroundSetEntry(cQelGroupBox *self, double red, double green, double blue) {
  Qel_CheckWindowAlive(self);
  if (!isLevel(red) || !isLevel(green) || !isLevel(blue))
    Qel_RuntimeError("Color values must be between 0.0 and 1.0");
  gQel->VirtualDispatch = 1;
  return self->backgroundColorRGBSet(red, green, blue);
}

cQelArray *groupBackgroundEntry(cQelGroupBox *self) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  double rgb[3] = {0, 0, 0};
  self->backgroundColorRGB(&rgb[0], &rgb[1], &rgb[2]);
  cQelArray *a = Qel_Array(kQelTypeDouble, 3);
  for (std::int32_t i = 0; i < 3; ++i)
    a->set(rgb[i], i);
  return a;
}

using C = cQelControl;

// The bitmap methods: one entry each, shared by the four classes with faces.
void addBitmapMethods(cQelStructSym *cls, const char *what) {
  std::string get = std::string("Return bitmap for a ") + what, set = std::string("Set bitmap for a ") + what;
  Qel_WindowMethod(cls, "bitmap", longArray(), Qel_Guarded<&C::uBitmap>(), get.c_str(), {}, "uBitmap");
  Qel_WindowMethod(cls, "bitmapSet", kVoid, Qel_Guarded<&C::uBitmapSet>(), set.c_str(),
                   {{longArray(), "bits"}, {kString, "bmSource", true, Qel_StringDefault("")}}, "uBitmapSet");
}

} // namespace

void Qel_FinishControlSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDControl);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto status = static_cast<std::uint16_t>(gQel_ReturnStatusID);
  const auto style = Qel_WindowEnumType("cwTextStyle");
  Qel_WindowMethod(cls, "autoResize", boolean, Qel_Guarded<&C::autoResize>(), "Return auto resize mode");
  Qel_WindowMethod(cls, "autoResizeSet", kVoid, Qel_Guarded<&C::autoResizeSet>(),
                   "Enable/disable resizing based on text label size", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "controlBlueLevel", kDouble, colourEntry<&C::controlBlueLevel>(),
                   "Return the control's blue RGB value");
  Qel_WindowMethod(cls, "controlColor", kString, colourEntry<&C::uControlColor>(),
                   "Return the name of the control's color", {}, "uControlColor");
  Qel_WindowMethod(cls, "controlColorRGBSet", status, entryOf(&controlColorRGBSetEntry),
                   "Set the control's RGB values", {{kDouble, "red"}, {kDouble, "green"}, {kDouble, "blue"}});
  Qel_WindowMethod(cls, "controlColorSet", status, colourEntry<&C::controlColorSet>(),
                   "Set the control's color by name", {{kString, "color"}});
  Qel_WindowMethod(cls, "controlFontFamily", kString, fontEntry<&C::uControlFontFamily>(),
                   "Return the name of the control's font family", {}, "uControlFontFamily");
  Qel_WindowMethod(cls, "controlFontSet", status, fontEntry<&C::controlFontSet>(),
                   "Set the font characteristics of a control",
                   {{kString, "fontFamily"}, {kDouble, "pointSize"}, {style, "style"}});
  Qel_WindowMethod(cls, "controlFontSize", kDouble, fontEntry<&C::controlFontSize>(),
                   "Return the control's font size");
  Qel_WindowMethod(cls, "controlFontStyle", style, fontEntry<&C::controlFontStyle>(),
                   "Return the control's font style");
  Qel_WindowMethod(cls, "controlGreenLevel", kDouble, colourEntry<&C::controlGreenLevel>(),
                   "Return the control's green RGB value");
  Qel_WindowMethod(cls, "controlRedLevel", kDouble, colourEntry<&C::controlRedLevel>(),
                   "Return the control's red RGB value");
  cQelCppProcSym *defer =
      Qel_WindowMethod(cls, "deferFocusSet", kVoid, Qel_Unguarded<&C::deferFocusSet>(),
                       "Defer focus handling for this control (Unix only)", {{boolean, "defer"}});
  Qel_AddCppAddFlag(defer, 4); // deprecated
  Qel_WindowMethod(cls, "enable", kVoid, Qel_Guarded<&C::enable>(), "Enable for input");
  Qel_WindowMethod(cls, "disable", kVoid, Qel_Guarded<&C::disable>(), "Disable for input");
  Qel_WindowMethod(cls, "isEnabled", boolean, Qel_GuardedBoolean<&C::isEnabled>(),
                   "Return whether control is enabled");
  Qel_WindowMethod(cls, "label", kString, Qel_Guarded<&C::uLabel>(), "Return text label displayed in control",
                   {}, "uLabel");
  Qel_WindowMethod(cls, "labelSet", kVoid, entryOf(&labelSetEntry), "Set text label displayed in control",
                   {{kString, "label"}});
  Qel_WindowMethod(cls, "lower", kVoid, Qel_Guarded<&C::lower>(),
                   "Lower control to bottom of stacking order");
  Qel_WindowMethod(cls, "armMessages", boolean, Qel_Guarded<&C::armMessages>(), "Return arm messages mode");
  Qel_WindowMethod(cls, "armMessagesSet", kVoid, Qel_Guarded<&C::armMessagesSet>(),
                   "Enable/disable arm messages mode", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "raise", kVoid, Qel_Guarded<&C::raise>(), "Raise control to top of stacking order");
  Qel_WindowMethod(cls, "settingsRestore", kVoid, Qel_Guarded<&C::restoreValue>(),
                   "Restore previous settings", {}, "restoreValue");
  Qel_WindowMethod(cls, "settingsSave", kVoid, Qel_Guarded<&C::saveValue>(), "Save current settings", {},
                   "saveValue");
  Qel_WindowMethod(cls, "value", kLong, Qel_Guarded<&C::value>(),
                   "Return control's numeric (or boolean) value");
  Qel_WindowMethod(cls, "valueSet", kVoid, entryOf(&valueSetEntry),
                   "Set control's numeric (or boolean) value", {{kLong, "value"}});
  Qel_WindowMethod(cls, "toolTipSet", kVoid, entryOf(&toolTipSetEntry), "Associate a Tooltip control",
                   {{kString, "toolTipText", true, Qel_StringDefault("")}});
}

void Qel_FinishPushButtonSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDPushButton);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_ControlInit(
      cls, entryOf(&pushButtonInit), "Create and initialize push button",
      {{kString, "label"}, {kQelIDWindow, "parent"}},
      {{boolean, "visible", true, boolDefault(true)}, {boolean, "autoresize", true, boolDefault(true)}});
  Qel_WindowMethod(cls, "activate", kVoid, Qel_Guarded<&cQelPushButton::activate>(),
                   "Push the button, causing button click message to be sent");
  addBitmapMethods(cls, "bitmap-pushbutton");
}

void Qel_FinishCheckBoxSyms() {
  cQelStructSym *cls = Qel_WindowClass(kIDCheckBox);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_ControlInit(cls, entryOf(&checkBoxInit), "Initialize check box control",
                  {{kString, "label"}, {kQelIDWindow, "parent"}},
                  {{kShort, "value", true, shortDefault(0)},
                   {boolean, "visible", true, boolDefault(true)},
                   {boolean, "autoresize", true, boolDefault(true)}});
  addBitmapMethods(cls, "bitmap-checkbox");
}

void Qel_FinishRadioButtonSyms() {
  cQelStructSym *cls = Qel_WindowClass(kIDRadioButton);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_ControlInit(cls, entryOf(&radioButtonInit), "Create and initialize radio button",
                  {{kString, "label"}, {kIDRadioButtonBox, "parent"}},
                  {{kShort, "value", true, shortDefault(0)}, {boolean, "visible", true, boolDefault(true)}});
  addBitmapMethods(cls, "bitmap-radiobutton");
}

void Qel_FinishScrollBarSyms() {
  using S = cQelScrollBar;
  cQelStructSym *cls = Qel_WindowClass(kQelIDScrollBar);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto orientation = Qel_WindowEnumType("cwWindowOrientation");
  Qel_ControlInit(cls, entryOf(&scrollBarInit), "Create and initialize scroll bar",
                  {{kQelIDWindow, "parent"}},
                  {{kShort, "value", true, shortDefault(0)},
                   {kShort, "min", true, shortDefault(0)},
                   {kShort, "max", true, shortDefault(99)},
                   {kShort, "pageincrement", true, shortDefault(10)},
                   {boolean, "visible", true, boolDefault(true)},
                   {orientation, "orientation", true, Any(static_cast<short>(orientation), 0)}});
  Qel_WindowMethod(
      cls, "configure", kVoid, Qel_Guarded<&S::uConfigure>(), "Change position and size of scrollbar",
      {{kDouble, "newX"}, {kDouble, "newY"}, {kDouble, "newWidth"}, {kDouble, "newHeight"}}, "uConfigure");
  Qel_WindowMethod(cls, "max", kShort, Qel_Guarded<&S::scrollMax>(), "Return maximum value", {}, "scrollMax");
  Qel_WindowMethod(cls, "maxSet", kVoid, Qel_Guarded<&S::scrollMaxSet>(), "Set maximum value",
                   {{kShort, "max"}}, "scrollMaxSet");
  Qel_WindowMethod(cls, "min", kShort, Qel_Guarded<&S::scrollMin>(), "Return minimum value", {}, "scrollMin");
  Qel_WindowMethod(cls, "minSet", kVoid, Qel_Guarded<&S::scrollMinSet>(), "Set minimum value",
                   {{kShort, "min"}}, "scrollMinSet");
  Qel_WindowMethod(cls, "pageIncrement", kShort, Qel_Guarded<&S::uPageIncrement>(),
                   "Return amount to increment on page clicks", {}, "uPageIncrement");
  Qel_WindowMethod(cls, "pageIncrementSet", kVoid, Qel_Guarded<&S::uPageIncrementSet>(),
                   "Set amount to increment on page clicks", {{kShort, "pageincrement"}},
                   "uPageIncrementSet");
  Qel_WindowMethod(cls, "sizeSet", kVoid, Qel_Guarded<&S::uSizeSet>(), "Change size of scrollbar",
                   {{kDouble, "newWidth"}, {kDouble, "newHeight"}}, "uSizeSet");
  Qel_WindowMethod(cls, "calibrate", kVoid, entryOf(&calibrateEntry), "Change min, max and page increment",
                   {{kShort, "newMin"}, {kShort, "newMax"}, {kShort, "newPageIncrement"}});
}

void Qel_FinishSeparatorSyms() {
  using S = cQelSeparator;
  cQelStructSym *cls = Qel_WindowClass(kIDSeparator);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_ControlInit(cls, entryOf(&separatorInit), "Create and initialize separator", {{kQelIDWindow, "parent"}},
                  {{Qel_WindowEnumType("cwWindowOrientation"), "orientation"},
                   {boolean, "visible", true, boolDefault(true)}});
  Qel_WindowMethod(
      cls, "configure", kVoid, Qel_Guarded<&S::uConfigure>(), "Change position and size of separator",
      {{kDouble, "newX"}, {kDouble, "newY"}, {kDouble, "newWidth"}, {kDouble, "newHeight"}}, "uConfigure");
  Qel_WindowMethod(cls, "sizeSet", kVoid, Qel_Guarded<&S::uSizeSet>(), "Change size of separator",
                   {{kDouble, "newWidth"}, {kDouble, "newHeight"}}, "uSizeSet");
}

void Qel_FinishStaticTextSyms() {
  using S = cQelStaticText;
  cQelStructSym *cls = Qel_WindowClass(kIDStaticText);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto alignment = Qel_WindowEnumType("cwWindowAlignment");
  Qel_ControlInit(cls, entryOf(&staticTextInit), "Create and initialize static text label",
                  {{kString, "label"}, {kQelIDWindow, "parent"}},
                  {{boolean, "visible", true, boolDefault(true)},
                   {boolean, "wordwrap", true, boolDefault(false)},
                   {boolean, "autoresize", true, boolDefault(true)}});
  Qel_WindowMethod(cls, "alignment", alignment, Qel_Guarded<&S::uAlignment>(), "Return alignment for display",
                   {}, "uAlignment");
  Qel_WindowMethod(cls, "alignmentSet", kVoid, Qel_Guarded<&S::uAlignmentSet>(), "Set alignment for display",
                   {{alignment, "alignCode"}}, "uAlignmentSet");
  addBitmapMethods(cls, "bitmap-label");
  Qel_WindowMethod(cls, "wordwrap", boolean, Qel_Guarded<&S::wordWrap>(), "Return word wrapping mode", {},
                   "wordWrap");
  Qel_WindowMethod(cls, "wordwrapSet", kVoid, Qel_Guarded<&S::wordWrapSet>(),
                   "Enable/disable word wrapping based on window size", {{boolean, "onoff"}}, "wordWrapSet");
}

void Qel_FinishGroupBoxSyms() {
  cQelStructSym *cls = Qel_WindowClass(kIDGroupBox);
  const std::uint16_t boolean = Qel_BooleanType();
  Qel_ControlInit(
      cls, entryOf(&groupBoxInit), "Create and initialize group box", {{kQelIDWindow, "parent"}},
      {{boolean, "hasBorder", true, boolDefault(false)}, {boolean, "visible", true, boolDefault(true)}});
  Qel_WindowMethod(cls, "backgroundColorRGB",
                   static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeDouble, 1)),
                   entryOf(&groupBackgroundEntry), "Return group box's background color as RGB values");
  Qel_WindowMethod(cls, "backgroundColorRGBSet", static_cast<std::uint16_t>(gQel_ReturnStatusID),
                   entryOf(&groupBackgroundSetEntry), "Set group box's background color from RGB values",
                   {{kDouble, "red"}, {kDouble, "green"}, {kDouble, "blue"}});
}

void Qel_FinishRadioButtonBoxSyms() {
  cQelStructSym *cls = Qel_WindowClass(kIDRadioButtonBox);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto orientation = Qel_WindowEnumType("cwWindowOrientation");
  Qel_ControlInit(cls, entryOf(&radioBoxInit), "Create and initialize radio button box",
                  {{kQelIDWindow, "parent"}},
                  {{orientation, "orientation", true, Any(static_cast<short>(orientation), 0)},
                   {boolean, "hasBorder", true, boolDefault(false)},
                   {boolean, "visible", true, boolDefault(true)}});
}

// The native sizes of the classes of controls, menus and bars (0 for
// another class); a language subclass's fields follow them.
std::int32_t Qel_ControlClassSize(std::int16_t id) {
  switch (id) {
  case kQelIDControl: return static_cast<std::int32_t>(sizeof(cQelControl));
  case kQelIDPushButton: return static_cast<std::int32_t>(sizeof(cQelPushButton));
  case kIDCheckBox: return static_cast<std::int32_t>(sizeof(cQelCheckBox));
  case kIDRadioButton: return static_cast<std::int32_t>(sizeof(cQelRadioButton));
  case kQelIDScrollBar: return static_cast<std::int32_t>(sizeof(cQelScrollBar));
  case kQelIDTextEdit: return static_cast<std::int32_t>(sizeof(cQelTextEdit));
  case kQelIDEditor: return static_cast<std::int32_t>(sizeof(cQelEditor));
  case kIDSeparator: return static_cast<std::int32_t>(sizeof(cQelSeparator));
  case kIDStaticText: return static_cast<std::int32_t>(sizeof(cQelStaticText));
  case kIDGroupBox: return static_cast<std::int32_t>(sizeof(cQelGroupBox));
  case kIDRadioButtonBox: return static_cast<std::int32_t>(sizeof(cQelRadioButtonBox));
  case kQelIDListBox: return static_cast<std::int32_t>(sizeof(cQelListBox));
  case kQelIDComboBox: return static_cast<std::int32_t>(sizeof(cQelComboBox));
  case kQelIDStatusBar: return static_cast<std::int32_t>(sizeof(cQelStatusBar));
  case kQelIDToolBar: return static_cast<std::int32_t>(sizeof(cQelToolBar));
  case kQelIDToolButton: return static_cast<std::int32_t>(sizeof(cQelToolButton));
  case kQelIDToolSeparator: return static_cast<std::int32_t>(sizeof(cQelToolSeparator));
  case kQelIDMenuItem: return static_cast<std::int32_t>(sizeof(cQelMenuItem));
  case kQelIDMenuToggle: return static_cast<std::int32_t>(sizeof(cQelMenuToggle));
  case kQelIDMenuSeparator: return static_cast<std::int32_t>(sizeof(cQelMenuSeparator));
  case kQelIDMenu: return static_cast<std::int32_t>(sizeof(cQelMenu));
  case kQelIDMenuBar: return static_cast<std::int32_t>(sizeof(cQelMenuBar));
  case kQelIDMenuPopup: return static_cast<std::int32_t>(sizeof(cQelMenuPopup));
  default: return 0;
  }
}
