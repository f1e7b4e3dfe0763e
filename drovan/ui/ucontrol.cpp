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
#include "drovan/registration.h"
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

// Connects the language's control classes to the toolkit's. An init function turns user units into
// pixels through this function, which checks the parent first, then creates the toolkit control
// and sets what its constructor does not take. Method entries check that the control is alive,
// then its kind or the values where needed, and only then call the member. The registration
// functions describe classes, parameters and defaults in tables that name these entries, so a
// table and its function must change together. The sizes of the native classes are answered at the
// end.
QelPixelRect Qel_ControlGeometry(cQelWindow *parent, const char *className, double x, double y, double width,
                                 double height) {
  Qel_CheckControlParent(parent, className);
  QelUnitFactors f = Qel_ReferenceFactors(parent);
  return {Qel_UnitsToPixels(x, f.x), Qel_UnitsToPixels(y, f.y), Qel_UnitsToPixels(width, f.x),
          Qel_UnitsToPixels(height, f.y)};
}

namespace {

// Type identifiers of the classes registered here.
constexpr short kIDCheckBox = 120, kIDRadioButton = 121, kIDSeparator = 124, kIDStaticText = 131,
                kIDGroupBox = 134, kIDRadioButtonBox = 135;

// ---- Kind tests ----

bool fontKind(std::int32_t kind) {
  // Separators, scroll bars and group boxes fall to the default and so have no font to set or get.
  // A new kind of control is refused until it is listed here.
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
  // The first test is a range, so it depends on the order of the kind constants: a kind numbered
  // between the push button and the separator gets colours without being named here. List and
  // combo boxes are added one by one.
  return (kind >= kQelPushButtonKind && kind <= kQelSeparatorKind) || kind == kQelListBoxKind ||
         kind == kQelComboBoxKind;
}

// Reads the kind straight from the control, so the control must have been checked to be alive
// before; checkAliveFont keeps that order.
void checkFont(cQelControl *c) {
  if (!fontKind(c->myKind))
    Qel_RuntimeError("You cannot set or get this control's font");
}

// The same rule as for checkFont: the caller checks first that the control is alive. The kinds
// differ from those with a font, so neither check can stand in for the other.
void checkColour(cQelControl *c) {
  if (!colourKind(c->myKind))
    Qel_RuntimeError("You cannot set or get this control's color");
}

// The font and colour members refuse a destroyed control, then a control
// of another kind.
void checkAliveFont(cQelControl *c) {
  Qel_CheckWindowAlive(c);
  checkFont(c);
}
// Serves as the check of the colour members in the cwControl table, while controlColorRGBSetEntry
// makes the same two checks itself because it also has levels to test.
void checkAliveColour(cQelControl *c) {
  Qel_CheckWindowAlive(c);
  checkColour(c);
}

// Red -1 asks for the default colours whatever green and blue are.
std::int32_t controlColorRGBSetEntry(cQelControl *self, double red, double green, double blue) {
  Qel_CheckWindowAlive(self);
  checkColour(self);
  // The comparison is exact. (-1, 7, 7) goes to the member unchecked, while a red of -0.5 is
  // handed to the level check like any other value.
  if (red != -1.0)
    Qel_CheckColorLevels(red, green, blue);
  // Set after the checks and directly before the member call, as in the other entries here, so
  // that a call refused by a check does not leave the flag set.
  gQel->VirtualDispatch = 1;
  return self->controlColorRGBSet(red, green, blue);
}

// The value is given whole: a value outside the controls' 16-bit range is
// refused instead of being cut to its low 16 bits.
void valueSetEntry(cQelControl *self, std::int32_t value) {
  Qel_CheckWindowAlive(self);
  // Takes a long from the language although the controls hold 16 bits. Cut to its low half, 40000
  // would become -25536 and 65536 would become 0; the test turns both into an error. The limits
  // themselves are accepted.
  if (value < -32768 || value > 32767)
    Qel_RuntimeError("Control value %d is outside -32768..32767", static_cast<int>(value));
  gQel->VirtualDispatch = 1;
  self->valueSet(value);
}

void toolTipSetEntry(cQelControl *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  // A null text is passed on as an empty one, so the member is not handed a null pointer.
  self->toolTipSet(text ? text : "");
}

void labelSetEntry(cQelControl *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  // Null becomes the empty label here too, the same rule the init functions follow for their label
  // argument.
  self->labelSet(text ? text : "");
}

// ---- Init methods ----

void checkOrientation(std::int32_t orientation, const char *what) {
  // Accepts 0, 1 and 2, the values the init functions below translate for the toolkit. Each class
  // translates them differently, so the value is checked here in its language form, before any
  // translation. `what` only completes the message.
  if (orientation < 0 || orientation > 2)
    Qel_RuntimeError("Invalid orientation value (%ld) for %s constructor", static_cast<long>(orientation),
                     what);
}

// The object passed first is not used; the control to work with is the one Qel_NewForLanguage
// answers. The parameters after it stand in the order of the cwPushButton table, which also
// supplies the defaults for visible and autoresize.
cQelPushButton *pushButtonInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                               double width, double height, std::int32_t visible, std::int32_t autoresize) {
  QelPixelRect r = Qel_ControlGeometry(parent, "PushButton", x, y, width, height);
  auto *b = Qel_NewForLanguage<cQelPushButton>(parent, r.x, r.y, r.width, r.height, visible);
  // Auto resize is set before the label, so the mode the caller asked for is already in force when
  // the text arrives. With the two lines exchanged, the label would be set under the control's
  // initial mode.
  b->autoResizeSet(autoresize);
  b->labelSet(label ? label : "");
  return b;
}

// Differs from the push button by the starting value, a 16-bit number that goes to the
// constructor. It does not pass through valueSetEntry, so the range test there does not apply; the
// parameter's type already limits it.
cQelCheckBox *checkBoxInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                           double width, double height, std::int16_t value, std::int32_t visible,
                           std::int32_t autoresize) {
  QelPixelRect r = Qel_ControlGeometry(parent, "CheckBox", x, y, width, height);
  auto *b = Qel_NewForLanguage<cQelCheckBox>(parent, r.x, r.y, r.width, r.height, value, visible);
  // Before the label for the same reason as in pushButtonInit.
  b->autoResizeSet(autoresize);
  b->labelSet(label ? label : "");
  return b;
}

cQelRadioButton *radioButtonInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                                 double width, double height, std::int16_t value, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "RadioButton", x, y, width, height);
  // The cast below does no check of its own, so the kind has to be tested before it. The test
  // reads the parent and therefore comes after Qel_ControlGeometry, which has run the general
  // check of the parent. A plain window or a simple group box is refused here.
  if (parent->myKind != kQelRadioBoxKind)
    Qel_RuntimeError("Illegal parent for %.40s", "RadioButton");
  auto *box = static_cast<cQelRadioButtonBox *>(parent);
  // The box, not a general window, is the parent handed on. There is no autoresize argument for a
  // radio button, so its auto resize mode is left as the constructor made it.
  auto *b = Qel_NewForLanguage<cQelRadioButton>(box, r.x, r.y, r.width, r.height, value, visible);
  b->labelSet(label ? label : "");
  return b;
}

cQelScrollBar *scrollBarInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                             double height, std::int16_t value, std::int16_t min, std::int16_t max,
                             std::int16_t page, std::int32_t visible, std::int32_t orientation) {
  // Tested before the parent and the geometry, so a call with a bad orientation and a bad parent
  // reports the orientation.
  checkOrientation(orientation, "scrollbar");
  QelPixelRect r = Qel_ControlGeometry(parent, "ScrollBar", x, y, width, height);
  // Only a vertical bar stands upright.
  auto *b = Qel_NewForLanguage<cQelScrollBar>(parent, r.x, r.y, r.width, r.height, value, min, max, visible,
                                              orientation == 0 ? 0 : 1);
  // The constructor has no parameter for the page increment, so it is set on the finished bar.
  // Value, min and max go in as given; their order is not compared here.
  b->pageIncrementSet(page);
  return b;
}

cQelSeparator *separatorInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                             double height, std::int32_t orientation, std::int32_t visible) {
  checkOrientation(orientation, "separator");
  QelPixelRect r = Qel_ControlGeometry(parent, "Separator", x, y, width, height);
  // Orientation 0 becomes 1 here, and 1 and 2 become 0. This is the reverse of the scroll bar,
  // where 0 stays 0 and the others become 1, so the two expressions cannot be shared.
  return Qel_NewForLanguage<cQelSeparator>(parent, r.x, r.y, r.width, r.height, orientation == 0 ? 1 : 0,
                                           visible);
}

// Word wrap goes to the constructor and auto resize is set afterwards, since whether it applies
// depends on the wrapping. The question is put to the finished control and not to the argument, so
// the control's own state decides.
cQelStaticText *staticTextInit(cQelObject *, const char *label, cQelWindow *parent, double x, double y,
                               double width, double height, std::int32_t visible, std::int32_t wordwrap,
                               std::int32_t autoresize) {
  QelPixelRect r = Qel_ControlGeometry(parent, "StaticText", x, y, width, height);
  auto *t = Qel_NewForLanguage<cQelStaticText>(parent, r.x, r.y, r.width, r.height, visible, wordwrap);
  // A wrapping text keeps the size it was given.
  if (!t->wordWrap())
    t->autoResizeSet(autoresize);
  // Set last, when wrapping and auto resize are both settled.
  t->labelSet(label ? label : "");
  return t;
}

// The kind is passed to the constructor explicitly. It is what later tells this box from a
// radio-button box: radioButtonInit accepts a parent only by its kind.
cQelGroupBox *groupBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                           std::int32_t hasBorder, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", x, y, width, height);
  return Qel_NewForLanguage<cQelGroupBox>(parent, r.x, r.y, r.width, r.height, hasBorder, visible,
                                          kQelGroupBoxKind);
}

cQelRadioButtonBox *radioBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                                 double height, std::int32_t orientation, std::int32_t hasBorder,
                                 std::int32_t visible) {
  checkOrientation(orientation, "radio button box");
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", x, y, width, height);
  // The toolkit stacks a box's buttons in a column for 1 and in a row for 0.
  std::int32_t stacking = orientation == 0 ? 1 : orientation == 1 ? 0 : 2;
  // The translated value goes in, not the language's orientation: 0 arrives as 1, 1 as 0, and 2
  // unchanged. Passing the argument directly would exchange columns and rows.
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
  // Made for every call: red -1 has no special meaning for a group box, unlike in
  // controlColorRGBSetEntry, where it skips this check.
  Qel_CheckColorLevels(red, green, blue);
  gQel->VirtualDispatch = 1;
  return self->backgroundColorRGBSet(red, green, blue);
}

cQelArray *groupBackgroundEntry(cQelGroupBox *self) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  // The member answers through three pointers, so the levels are collected here first. They start
  // at 0, which keeps the array defined even for a level the member does not write.
  double rgb[3] = {0, 0, 0};
  self->backgroundColorRGB(&rgb[0], &rgb[1], &rgb[2]);
  // A new array of three doubles is made for each call, with red at index 0, green at 1 and blue
  // at 2. Note that set takes the value before the index.
  cQelArray *a = Qel_Array(kQelTypeDouble, 3);
  for (std::int32_t i = 0; i < 3; ++i)
    a->set(rgb[i], i);
  return a;
}

using C = cQelControl;

} // namespace

// Registers the members common to the controls. Most are bound straight to a toolkit member
// together with the check to make; colour members use checkAliveColour and font members
// checkAliveFont. Setters that also test a value or replace a null text have an entry function of
// their own above.
void Qel_FinishControlSyms() {
  using namespace dvreg;
  // The order of the rows carries meaning: a parm row belongs to the method or constructor before
  // it, and its place among the parm rows is its place in the call. An externalName row gives the
  // C++ member's name where the language uses another, as uLabel for label.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwControl"),
      method(kBoolean, "autoResize", guarded<&C::autoResize, Qel_CheckWindowAlive>(),
             "Return auto resize mode"),
      method(kVoid, "autoResizeSet", guarded<&C::autoResizeSet, Qel_CheckWindowAlive>(),
             "Enable/disable resizing based on text label size"),
      parm(kBoolean, "onoff"),
      method(kDouble, "controlBlueLevel", guarded<&C::controlBlueLevel, checkAliveColour>(),
             "Return the control's blue RGB value"),
      method(kString, "controlColor", guarded<&C::uControlColor, checkAliveColour>(),
             "Return the name of the control's color"),
      externalName("uControlColor"),
      method(kReturnStatus, "controlColorRGBSet", entry(&controlColorRGBSetEntry),
             "Set the control's RGB values"),
      parm(kDouble, "red"),
      parm(kDouble, "green"),
      parm(kDouble, "blue"),
      method(kReturnStatus, "controlColorSet", guarded<&C::controlColorSet, checkAliveColour>(),
             "Set the control's color by name"),
      parm(kString, "color"),
      method(kString, "controlFontFamily", guarded<&C::uControlFontFamily, checkAliveFont>(),
             "Return the name of the control's font family"),
      externalName("uControlFontFamily"),
      method(kReturnStatus, "controlFontSet", guarded<&C::controlFontSet, checkAliveFont>(),
             "Set the font characteristics of a control"),
      parm(kString, "fontFamily"),
      parm(kDouble, "pointSize"),
      parm("cwTextStyle", "style"),
      method(kDouble, "controlFontSize", guarded<&C::controlFontSize, checkAliveFont>(),
             "Return the control's font size"),
      method("cwTextStyle", "controlFontStyle", guarded<&C::controlFontStyle, checkAliveFont>(),
             "Return the control's font style"),
      method(kDouble, "controlGreenLevel", guarded<&C::controlGreenLevel, checkAliveColour>(),
             "Return the control's green RGB value"),
      method(kDouble, "controlRedLevel", guarded<&C::controlRedLevel, checkAliveColour>(),
             "Return the control's red RGB value"),
      method(kVoid, "deferFocusSet", dispatched<&C::deferFocusSet>(),
             "Defer focus handling for this control (Unix only)"),
      parm(kBoolean, "defer"),
      addFlags(kDeprecated),
      method(kVoid, "enable", guarded<&C::enable, Qel_CheckWindowAlive>(), "Enable for input"),
      method(kVoid, "disable", guarded<&C::disable, Qel_CheckWindowAlive>(), "Disable for input"),
      method(kBoolean, "isEnabled", guardedBoolean<&C::isEnabled, Qel_CheckWindowAlive>(),
             "Return whether control is enabled"),
      method(kString, "label", guarded<&C::uLabel, Qel_CheckWindowAlive>(),
             "Return text label displayed in control"),
      externalName("uLabel"),
      method(kVoid, "labelSet", entry(&labelSetEntry), "Set text label displayed in control"),
      parm(kString, "label"),
      method(kVoid, "lower", guarded<&C::lower, Qel_CheckWindowAlive>(),
             "Lower control to bottom of stacking order"),
      method(kBoolean, "armMessages", guarded<&C::armMessages, Qel_CheckWindowAlive>(),
             "Return arm messages mode"),
      method(kVoid, "armMessagesSet", guarded<&C::armMessagesSet, Qel_CheckWindowAlive>(),
             "Enable/disable arm messages mode"),
      parm(kBoolean, "onoff"),
      method(kVoid, "raise", guarded<&C::raise, Qel_CheckWindowAlive>(),
             "Raise control to top of stacking order"),
      method(kVoid, "settingsRestore", guarded<&C::restoreValue, Qel_CheckWindowAlive>(),
             "Restore previous settings"),
      externalName("restoreValue"),
      method(kVoid, "settingsSave", guarded<&C::saveValue, Qel_CheckWindowAlive>(), "Save current settings"),
      externalName("saveValue"),
      method(kLong, "value", guarded<&C::value, Qel_CheckWindowAlive>(),
             "Return control's numeric (or boolean) value"),
      method(kVoid, "valueSet", entry(&valueSetEntry), "Set control's numeric (or boolean) value"),
      parm(kLong, "value"),
      method(kVoid, "toolTipSet", entry(&toolTipSetEntry), "Associate a Tooltip control"),
      parm(kString, "toolTipText", kEmptyString),
      end(),
  };
  // The table is a local array and ends with this function, so nothing may keep a pointer to its
  // rows after the call.
  Qel_TypeReg(table);
}

// Adds to the common members the constructor, activate and the bitmap pair. The bitmap members are
// cQelControl's own, registered class by class, so controls without a row for them do not offer
// bitmaps.
void Qel_FinishPushButtonSyms() {
  using namespace dvreg;
  // The parm rows after the constructor must match pushButtonInit without its first object
  // parameter: text, window, four doubles, two booleans. Only the last two have defaults, so a
  // call may stop after the height.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwPushButton"),
      constructor("cwPushButton", entry(&pushButtonInit), "Create and initialize push button"),
      parm(kString, "label"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "visible", kBooleanTrue),
      parm(kBoolean, "autoresize", kBooleanTrue),
      method(kVoid, "activate", guarded<&cQelPushButton::activate, Qel_CheckWindowAlive>(),
             "Push the button, causing button click message to be sent"),
      method(arrayOf(kLong), "bitmap", guarded<&C::uBitmap, Qel_CheckWindowAlive>(),
             "Return bitmap for a bitmap-pushbutton"),
      externalName("uBitmap"),
      method(kVoid, "bitmapSet", guarded<&C::uBitmapSet, Qel_CheckWindowAlive>(),
             "Set bitmap for a bitmap-pushbutton"),
      parm(arrayOf(kLong), "bits"),
      parm(kString, "bmSource", kEmptyString),
      externalName("uBitmapSet"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishCheckBoxSyms() {
  using namespace dvreg;
  // The value row stands before visible, as in checkBoxInit, and is a short to match the 16-bit
  // parameter. A box made without it starts at 0.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwCheckBox"),
      constructor("cwCheckBox", entry(&checkBoxInit), "Initialize check box control"),
      parm(kString, "label"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kShort, "value", kShortZero),
      parm(kBoolean, "visible", kBooleanTrue),
      parm(kBoolean, "autoresize", kBooleanTrue),
      method(arrayOf(kLong), "bitmap", guarded<&C::uBitmap, Qel_CheckWindowAlive>(),
             "Return bitmap for a bitmap-checkbox"),
      externalName("uBitmap"),
      method(kVoid, "bitmapSet", guarded<&C::uBitmapSet, Qel_CheckWindowAlive>(),
             "Set bitmap for a bitmap-checkbox"),
      parm(arrayOf(kLong), "bits"),
      parm(kString, "bmSource", kEmptyString),
      externalName("uBitmapSet"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishRadioButtonSyms() {
  using namespace dvreg;
  // The parent is declared as a radio-button box, not as any window as in the other tables.
  // radioButtonInit still tests the kind when it runs, because it casts the parent on the strength
  // of it.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwRadioButton"),
      constructor("cwRadioButton", entry(&radioButtonInit), "Create and initialize radio button"),
      parm(kString, "label"),
      parm(kIDRadioButtonBox, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kShort, "value", kShortZero),
      parm(kBoolean, "visible", kBooleanTrue),
      method(arrayOf(kLong), "bitmap", guarded<&C::uBitmap, Qel_CheckWindowAlive>(),
             "Return bitmap for a bitmap-radiobutton"),
      externalName("uBitmap"),
      method(kVoid, "bitmapSet", guarded<&C::uBitmapSet, Qel_CheckWindowAlive>(),
             "Set bitmap for a bitmap-radiobutton"),
      parm(arrayOf(kLong), "bits"),
      parm(kString, "bmSource", kEmptyString),
      externalName("uBitmapSet"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishScrollBarSyms() {
  using S = cQelScrollBar;
  using namespace dvreg;
  // The defaults give a bar from 0 to 99 that starts at 0, moves by 10 a page and has orientation
  // 0. The page increment follows max here and in scrollBarInit, though the toolkit constructor
  // does not take it. Positions and sizes are doubles in user units; value, limits and page are
  // shorts.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwScrollBar"),
      constructor("cwScrollBar", entry(&scrollBarInit), "Create and initialize scroll bar"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kShort, "value", kShortZero),
      parm(kShort, "min", kShortZero),
      parm(kShort, "max", {kQelTypeShort, "99"}),
      parm(kShort, "pageincrement", {kQelTypeShort, "10"}),
      parm(kBoolean, "visible", kBooleanTrue),
      parm("cwWindowOrientation", "orientation", enumDefault<0>("cwWindowOrientation")),
      method(kVoid, "configure", guarded<&S::uConfigure, Qel_CheckWindowAlive>(),
             "Change position and size of scrollbar"),
      parm(kDouble, "newX"),
      parm(kDouble, "newY"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      externalName("uConfigure"),
      method(kShort, "max", guarded<&S::scrollMax, Qel_CheckWindowAlive>(), "Return maximum value"),
      externalName("scrollMax"),
      method(kVoid, "maxSet", guarded<&S::scrollMaxSet, Qel_CheckWindowAlive>(), "Set maximum value"),
      parm(kShort, "max"),
      externalName("scrollMaxSet"),
      method(kShort, "min", guarded<&S::scrollMin, Qel_CheckWindowAlive>(), "Return minimum value"),
      externalName("scrollMin"),
      method(kVoid, "minSet", guarded<&S::scrollMinSet, Qel_CheckWindowAlive>(), "Set minimum value"),
      parm(kShort, "min"),
      externalName("scrollMinSet"),
      method(kShort, "pageIncrement", guarded<&S::uPageIncrement, Qel_CheckWindowAlive>(),
             "Return amount to increment on page clicks"),
      externalName("uPageIncrement"),
      method(kVoid, "pageIncrementSet", guarded<&S::uPageIncrementSet, Qel_CheckWindowAlive>(),
             "Set amount to increment on page clicks"),
      parm(kShort, "pageincrement"),
      externalName("uPageIncrementSet"),
      method(kVoid, "sizeSet", guarded<&S::uSizeSet, Qel_CheckWindowAlive>(), "Change size of scrollbar"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      externalName("uSizeSet"),
      method(kVoid, "calibrate", entry(&calibrateEntry), "Change min, max and page increment"),
      parm(kShort, "newMin"),
      parm(kShort, "newMax"),
      parm(kShort, "newPageIncrement"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishSeparatorSyms() {
  using S = cQelSeparator;
  using namespace dvreg;
  // Orientation has no default and comes before visible, while the scroll bar has them the other
  // way round. The rows follow separatorInit; exchanging them would hand one argument over as the
  // other, as both arrive as 32-bit integers.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwSeparator"),
      constructor("cwSeparator", entry(&separatorInit), "Create and initialize separator"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm("cwWindowOrientation", "orientation"),
      parm(kBoolean, "visible", kBooleanTrue),
      method(kVoid, "configure", guarded<&S::uConfigure, Qel_CheckWindowAlive>(),
             "Change position and size of separator"),
      parm(kDouble, "newX"),
      parm(kDouble, "newY"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      externalName("uConfigure"),
      method(kVoid, "sizeSet", guarded<&S::uSizeSet, Qel_CheckWindowAlive>(), "Change size of separator"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      externalName("uSizeSet"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishStaticTextSyms() {
  using S = cQelStaticText;
  using namespace dvreg;
  // By default a text does not wrap and fits itself to its label. When wordwrap is true the
  // autoresize argument has no effect, because staticTextInit then skips it. Alignment and
  // wrapping are members of cQelStaticText, the bitmap pair of cQelControl.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwStaticText"),
      constructor("cwStaticText", entry(&staticTextInit), "Create and initialize static text label"),
      parm(kString, "label"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "visible", kBooleanTrue),
      parm(kBoolean, "wordwrap", kBooleanFalse),
      parm(kBoolean, "autoresize", kBooleanTrue),
      method("cwWindowAlignment", "alignment", guarded<&S::uAlignment, Qel_CheckWindowAlive>(),
             "Return alignment for display"),
      externalName("uAlignment"),
      method(kVoid, "alignmentSet", guarded<&S::uAlignmentSet, Qel_CheckWindowAlive>(),
             "Set alignment for display"),
      parm("cwWindowAlignment", "alignCode"),
      externalName("uAlignmentSet"),
      method(arrayOf(kLong), "bitmap", guarded<&C::uBitmap, Qel_CheckWindowAlive>(),
             "Return bitmap for a bitmap-label"),
      externalName("uBitmap"),
      method(kVoid, "bitmapSet", guarded<&C::uBitmapSet, Qel_CheckWindowAlive>(),
             "Set bitmap for a bitmap-label"),
      parm(arrayOf(kLong), "bits"),
      parm(kString, "bmSource", kEmptyString),
      externalName("uBitmapSet"),
      method(kBoolean, "wordwrap", guarded<&S::wordWrap, Qel_CheckWindowAlive>(),
             "Return word wrapping mode"),
      externalName("wordWrap"),
      method(kVoid, "wordwrapSet", guarded<&S::wordWrapSet, Qel_CheckWindowAlive>(),
             "Enable/disable word wrapping based on window size"),
      parm(kBoolean, "onoff"),
      externalName("wordWrapSet"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishGroupBoxSyms() {
  using namespace dvreg;
  // Both colour methods use entry functions: reading has to build the language array from three
  // separate levels, and setting has to check the levels. The border is off unless asked for, and
  // hasBorder comes before visible, as in groupBoxInit.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwGroupBox"),
      constructor("cwGroupBox", entry(&groupBoxInit), "Create and initialize group box"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "hasBorder", kBooleanFalse),
      parm(kBoolean, "visible", kBooleanTrue),
      method(arrayOf(kDouble), "backgroundColorRGB", entry(&groupBackgroundEntry),
             "Return group box's background color as RGB values"),
      method(kReturnStatus, "backgroundColorRGBSet", entry(&groupBackgroundSetEntry),
             "Set group box's background color from RGB values"),
      parm(kDouble, "red"),
      parm(kDouble, "green"),
      parm(kDouble, "blue"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishRadioButtonBoxSyms() {
  using namespace dvreg;
  // Only a constructor is registered here. The default orientation 0 reaches the toolkit as
  // stacking 1, so a box made without the argument puts its buttons in a column.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwRadioButtonBox"),
      constructor("cwRadioButtonBox", entry(&radioBoxInit), "Create and initialize radio button box"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm("cwWindowOrientation", "orientation", enumDefault<0>("cwWindowOrientation")),
      parm(kBoolean, "hasBorder", kBooleanFalse),
      parm(kBoolean, "visible", kBooleanTrue),
      end(),
  };
  Qel_TypeReg(table);
}

// The native sizes of the classes of controls, menus and bars (0 for
// another class); a language subclass's fields follow them.
std::int32_t Qel_ControlClassSize(std::int16_t id) {
  // Each case takes sizeof of the C++ class, so the answer follows a change of its fields at the
  // next build. A class added without a case answers 0, as if it had no native part, and a
  // subclass's fields could then be laid over the native ones.
  switch (id) {
  case kQelIDControl: return static_cast<std::int32_t>(sizeof(cQelControl));
  case kQelIDPushButton: return static_cast<std::int32_t>(sizeof(cQelPushButton));
  case kIDCheckBox: return static_cast<std::int32_t>(sizeof(cQelCheckBox));
  case kIDRadioButton: return static_cast<std::int32_t>(sizeof(cQelRadioButton));
  case kQelIDScrollBar: return static_cast<std::int32_t>(sizeof(cQelScrollBar));
  // Text edits, editors, list and combo boxes, bars and menus are sized here as well, although the
  // tables above do not register them.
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
