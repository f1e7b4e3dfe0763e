// The colour dialog. Every handler works on the colour held as the
// dialog's user data and stores into it as the user moves the controls;
// the sample repaints from it on every change.
#include "GRColorDlg.h"

#include <cstring>

#include "GRColor.h"
#include "GRDlgCtl.h"
#include "GRRegTable.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

// Runs the dialog in which a user picks a colour by name, by gray level, or by RGB or HSV levels.
// dispatchEvent routes each event to a handler, and most handlers update a label or swap the
// visible group and then end in da_test_Update, which calls loadSpec and paints the sample. The
// cvmColor being edited must be in the user data before the dialog is initialized, since edited()
// raises an error without it. HSV is only a view: the colour stores red, green and blue, and hue,
// saturation and value are worked out from them.
int16_t gGrd_ColorDialogID = 0;

namespace {

// cwWindowMessage codes the dialog handles.

cQelRectangle *rectangleOf(Any a) {
  // Anything other than a tagged rectangle gives null. The update handlers accept that, as they
  // repaint in full and do not read the rectangle.
  return a.isTagged() && a.typeCode() == kQelTypeRectangle ? static_cast<cQelRectangle *>(a.payloadPointer())
                                                           : nullptr;
}

// Null matches nothing here, not even another null. loadSpec depends on this: once it has set
// myShownName to null, the name counts as changed from then on.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Bar positions of a level, truncated as the bars' scales are coarse.
std::int32_t position(double level, double scale) { return static_cast<std::int32_t>(level * scale); }

} // namespace

cvmColorDialog::cvmColorDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                               double height, std::int32_t visible, std::int32_t windowstyles,
                               std::int32_t coordinates)
    : grdCompiledDialog(parent, title, x, y, width, height, 0, windowstyles, coordinates) {
  // The base class is given 0 for visible, so the window stays hidden while the controls are made.
  // It is shown afterwards, and only if the caller asked for that.
  build();
  Grd_ShowIf(this, visible != 0);
}

cvmColorDialog *cvmColorDialog::create(cQelScreenWindow *parent) {
  // Created hidden, which leaves the caller time to set the cvmColor as user data before the
  // dialog is shown.
  auto *d = Qel_CreateInstance<cvmColorDialog>(gGrd_ColorDialogID, parent, "Specify Color", 11.5, 17.81, 30.5,
                                               22.94, 0, 10, 4);
  return d;
}

void cvmColorDialog::build() {
  pb_ok = Grd_PushButton(this, "OK", {1.5, 20.19, 5, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {12.81, 20.12, 5, 1.62});
  pb_help = Grd_PushButton(this, "Help", {23.94, 20.19, 5, 1.62});
  // The four group boxes are given the same rectangle and lie on top of each other, so showGroup
  // must leave just one of them visible. A control belongs to the group passed as its parent, and
  // each parent has to be created before its children.
  gb_colorName = Grd_GroupBox(this, {0.56, 0.56, 19.31, 11.81}, 1);
  cb_colorName = Grd_ComboBox(gb_colorName, {0.44, 0.19, 18.06, 1.5}, 0, 1);
  gb_gray = Grd_GroupBox(this, {0.56, 0.56, 19.31, 11.81}, 1);
  ll_grayLevel = Grd_StaticText(gb_gray, "Gray level:", {0.94, 0.56, 9.44, 1.19}, 1, 2);
  ll_grayDensity = Grd_StaticText(gb_gray, "Density", {0.81, 5, 3.81, 1.19}, 0, 0);
  ll_grayAngle = Grd_StaticText(gb_gray, "Angle", {5.5, 5, 4.06, 1.19}, 0, 1);
  sb_grayLevel = Grd_ScrollBar(gb_gray, {0.69, 2, 18.19, 1.06}, 0, 0, 100, 1);
  ll_availableLevels = Grd_StaticText(gb_gray, "(Level count)", {10, 5.06, 5.44, 1}, 0, 2, 1);
  cb_gray = Grd_ComboBox(gb_gray, {0.44, 6.38, 18.44, 1.5}, 0, 0);
  ll_grayLevelVal = Grd_StaticText(gb_gray, "0.00", {10.94, 0.62, 7.69, 1.19}, 1, 0);
  da_test = Grd_DrawingArea(this, {0.56, 13.06, 29.31, 5.12});
  gb_rgbDesignerColor = Grd_GroupBox(this, {0.56, 0.56, 19.31, 11.81}, 1);
  // The ranges given here to the red, green, blue and gray bars are replaced when the dialog is
  // initialized. The three HSV bars keep theirs, 360 for the hue and 100 for the other two, and
  // hsvScrolled counts on those numbers.
  sb_redLevel = Grd_ScrollBar(gb_rgbDesignerColor, {0.44, 1.81, 18.19, 1.06}, 0, 0, 100, 50);
  ll_redLevel = Grd_StaticText(gb_rgbDesignerColor, "Red level:", {0.44, 0.56, 9.38, 1.19}, 1, 2);
  sb_greenLevel = Grd_ScrollBar(gb_rgbDesignerColor, {0.5, 5.56, 17.94, 1.06}, 0, 0, 100, 50);
  ll_greenLevel = Grd_StaticText(gb_rgbDesignerColor, "Green level:", {1.44, 4.06, 8.19, 1.19}, 1, 2);
  sb_blueLevel = Grd_ScrollBar(gb_rgbDesignerColor, {0.56, 9.81, 17.62, 1.06}, 0, 0, 2, 1);
  ll_blueLevel = Grd_StaticText(gb_rgbDesignerColor, "Blue level:", {0.94, 8.38, 9, 1.19}, 1, 2);
  ll_redLevelVal = Grd_StaticText(gb_rgbDesignerColor, "0.00", {10.44, 0.56, 8, 1.19}, 1, 0);
  ll_greenLevelVal = Grd_StaticText(gb_rgbDesignerColor, "0.00", {10.44, 4.06, 7.81, 1.19}, 1, 0);
  ll_blueLevelVal = Grd_StaticText(gb_rgbDesignerColor, "0.00", {10.44, 8.44, 7.56, 1.19}, 1, 0);
  rbx_mode = Grd_RadioBox(this, {20.81, 0.56, 7.69, 4.5}, 1, 1);
  rb_colorName = Grd_RadioButton(rbx_mode, "Color by name", {0.12, 0.12, 7.44, 1.25}, 1);
  rb_gray = Grd_RadioButton(rbx_mode, "Gray", {0.12, 1.62, 3.38, 1.25}, 0);
  rb_designerColor = Grd_RadioButton(rbx_mode, "Designer color", {0.12, 3.12, 7.44, 1.25}, 0);
  gb_hsvDesignerColor = Grd_GroupBox(this, {0.56, 0.56, 19.31, 11.81}, 1);
  sb_hsvHue = Grd_ScrollBar(gb_hsvDesignerColor, {0.44, 1.81, 18.19, 1.06}, 0, 0, 360, 1);
  ll_hsvHue = Grd_StaticText(gb_hsvDesignerColor, "Hue:", {0.44, 0.56, 9.38, 1.19}, 1, 2);
  sb_hsvSaturation = Grd_ScrollBar(gb_hsvDesignerColor, {0.5, 5.56, 17.94, 1.06}, 0, 0, 100, 1);
  ll_hsvSaturation = Grd_StaticText(gb_hsvDesignerColor, "Saturation:", {1.44, 4.06, 8.19, 1.19}, 1, 2);
  sb_hsvVal = Grd_ScrollBar(gb_hsvDesignerColor, {0.56, 9.81, 17.62, 1.06}, 0, 0, 100, 1);
  ll_hsvVal = Grd_StaticText(gb_hsvDesignerColor, "Value:", {0.94, 8.38, 9, 1.19}, 1, 2);
  ll_hsvHueVal = Grd_StaticText(gb_hsvDesignerColor, "0.00", {10.44, 0.56, 8, 1.19}, 1, 0);
  ll_hsvSaturationVal = Grd_StaticText(gb_hsvDesignerColor, "0.00", {10.44, 4.06, 7.81, 1.19}, 1, 0);
  ll_hsvValVal = Grd_StaticText(gb_hsvDesignerColor, "0.00", {10.44, 8.44, 7.56, 1.19}, 1, 0);
  rbx_doHSV = Grd_RadioBox(this, {20.5, 8.88, 9.88, 1.5}, 0, 0);
  rb_rgb = Grd_RadioButton(rbx_doHSV, "RGB", {0.12, 0.12, 3.31, 1.25}, 1);
  rb_hsv = Grd_RadioButton(rbx_doHSV, "HSV", {3.69, 0.12, 3.25, 1.25}, 0);
  sep1 = Grd_Separator(this, {0, 19, 30.5, 0.12});
  // Matches the starting state, in which "Color by name" is chosen. updateEnabled turns the box on
  // once the designer way is picked.
  rbx_doHSV->disable();
  defaultButtonSet(pb_ok);
}

bool cvmColorDialog::hasColor() {
  Any data = uUserData();
  // The payload is tested as well as the type, so a null colour counts as none. Objects of classes
  // derived from cvmColor are accepted.
  return data.isTagged() && data.payload() && Qel_IsKindOf(data.typeCode(), gGrd_ColorID);
}

cvmColor *cvmColorDialog::edited() {
  if (!hasColor())
    Qel_RuntimeError("The color dialog needs a cvmColor as its user data");
  return static_cast<cvmColor *>(uUserData().payloadPointer());
}

// ---- Events ----

bool cvmColorDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                   Any param2) {
  // Handlers are called with kGrdVirtual so that an override gets the event. The comma in the
  // return statements runs the handler and then reports the event as handled.
  constexpr std::int32_t v = kGrdVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return cvmColorDialog_Initialize(v), true;
  if (source == this && message == kQelUpdateEvent)
    return cvmColorDialog_Update(v, rectangleOf(param2)), true;
  if (message == kQelClickEvent) {
    if (source == pb_ok)
      return pb_ok_Click(v), true;
    if (source == pb_cancel)
      return pb_cancel_Click(v), true;
    if (source == pb_help)
      return pb_help_Click(v), true;
  }
  if (message == kQelUpdateEvent && source == da_test)
    return da_test_Update(v, rectangleOf(param2)), true;
  if (message == kQelValueChangedEvent) {
    if (source == cb_colorName)
      return cb_colorName_ValueChanged(v, param1), true;
    if (source == rb_colorName)
      return rb_colorName_ValueChanged(v, param1), true;
    if (source == rb_gray)
      return rb_gray_ValueChanged(v, param1), true;
    if (source == rb_designerColor)
      return rb_designerColor_ValueChanged(v, param1), true;
    if (source == rb_rgb)
      return rb_rgb_ValueChanged(v, param1), true;
    if (source == rb_hsv)
      return rb_hsv_ValueChanged(v, param1), true;
  }
  if (message == kQelScrollEvent || message == kQelScrollDragEvent) {
    bool drag = message == kQelScrollDragEvent;
    using Handler = void (cvmColorDialog::*)(std::int32_t, std::int32_t);
    // The table is built from this dialog's own bar pointers on each scroll event, pairing each
    // bar with its scroll and drag handlers. A new bar needs a row here, or its events fall
    // through to the final false.
    struct Bar {
      cQelScrollBar *bar;
      Handler scroll, scrollDrag;
    } bars[] = {
        {sb_grayLevel, &cvmColorDialog::sb_grayLevel_Scroll, &cvmColorDialog::sb_grayLevel_ScrollDrag},
        {sb_redLevel, &cvmColorDialog::sb_redLevel_Scroll, &cvmColorDialog::sb_redLevel_ScrollDrag},
        {sb_greenLevel, &cvmColorDialog::sb_greenLevel_Scroll, &cvmColorDialog::sb_greenLevel_ScrollDrag},
        {sb_blueLevel, &cvmColorDialog::sb_blueLevel_Scroll, &cvmColorDialog::sb_blueLevel_ScrollDrag},
        {sb_hsvHue, &cvmColorDialog::sb_hsvHue_Scroll, &cvmColorDialog::sb_hsvHue_ScrollDrag},
        {sb_hsvSaturation, &cvmColorDialog::sb_hsvSaturation_Scroll,
         &cvmColorDialog::sb_hsvSaturation_ScrollDrag},
        {sb_hsvVal, &cvmColorDialog::sb_hsvVal_Scroll, &cvmColorDialog::sb_hsvVal_ScrollDrag},
    };
    for (const Bar &b : bars)
      if (source == b.bar)
        return (this->*(drag ? b.scrollDrag : b.scroll))(v, param1), true;
  }
  // Tells the caller that no handler here took the event.
  return false;
}

// ---- Own methods ----

void cvmColorDialog::updateEnabled(std::int32_t dispatch) {
  GRD_CALLUP_VOID("updateEnabled", 1);
  // RGB or HSV is a choice within the designer way, so the box is live only while that button is
  // on. Handlers that change the mode must call this.
  if (Grd_Value(rb_designerColor))
    rbx_doHSV->enable();
  else
    rbx_doHSV->disable();
}

void cvmColorDialog::loadSpec(std::int32_t dispatch) {
  GRD_CALLUP_VOID("loadSpec", 1);
  cvmColor *c = edited();
  // A setting is stored from the first time it differs from what the
  // dialog showed at its start: the bars are coarser than the levels and
  // the name list may not hold the name, so storing what an untouched
  // dialog shows would change the colour.
  cQelRadioButton *mode = Grd_Value(rb_colorName)       ? rb_colorName
                          : Grd_Value(rb_gray)          ? rb_gray
                          : Grd_Value(rb_designerColor) ? rb_designerColor
                                                        : nullptr;
  // Comparing with the button shown at the start keeps an untouched mode from being stored. After
  // the first difference myShownMode is null, so any chosen button is stored on each later call,
  // even when the user goes back to the first one.
  if (mode != myShownMode) {
    myShownMode = nullptr;
    if (mode)
      c->modeSet(kGrdVirtual, const_cast<char *>(mode == rb_colorName ? "name"
                                                 : mode == rb_gray    ? "gray"
                                                                      : "designer"));
  }
  // While the text is what the dialog first showed, the colour keeps its name, including one that
  // is not in the list.
  char *name = cb_colorName->uText();
  if (!same(name, myShownName)) {
    myShownName = nullptr;
    c->colorNameSet(kGrdVirtual, name);
  }
  std::int32_t gray = Grd_Value(sb_grayLevel);
  // A level of 0.85 puts the bar at 2, which would read back as 0.667, so an untouched bar must
  // not be stored. Once it has moved, myShownGray is -1, a position the bar from 0 to 3 cannot
  // have, and each later call stores the level.
  if (gray != myShownGray) {
    myShownGray = -1;
    c->grayLevelSet(kGrdVirtual, gray / 3.0);
  }
}

void cvmColorDialog::cvmColorDialog_Initialize(std::int32_t dispatch) {
  GRD_CALLUP_VOID("cvmColorDialog_Initialize", 1);
  cvmColor *c = edited();
  cb_colorName->uItemsSet(c->colorNameListGet(kGrdVirtual));
  da_test->singleColorCellSet(1);
  struct Way {
    cQelRadioButton *button;
    std::int32_t enabled;
    const char *mode;
  } ways[] = {{rb_colorName, c->enableColorNameGet(kGrdVirtual), "name"},
              {rb_gray, c->enableGrayGet(kGrdVirtual), "gray"},
              {rb_designerColor, c->enableDesignerColorGet(kGrdVirtual), "designer"}};
  char *mode = c->modeGet(kGrdVirtual);
  // A way the colour has switched off gets a disabled button, but the button for the current mode
  // is still selected even then.
  for (const Way &w : ways) {
    if (w.enabled)
      w.button->enable();
    else
      w.button->disable();
    if (same(mode, w.mode))
      w.button->valueSet(1);
  }
  // A name outside the list is not shown (the list box refuses it) and
  // stays the colour's until the user picks one.
  char *name = Qel_ToLower(c->colorNameGet(kGrdVirtual));
  if (cb_colorName->search(name, 0) >= 0)
    cb_colorName->uTextSet(name);
  double gray = c->grayLevelGet(kGrdVirtual);
  sb_grayLevel->valueSet(position(gray, 3));
  Grd_LabelSet(ll_grayLevelVal, Grd_LevelText(gray));
  // Sets the bars to the steps the handlers expect: positions 0 to 2 stand for levels 0, 0.5 and
  // 1, and the gray positions 0 to 3 for thirds. This has to come before showRGB, which sets
  // positions on the new scale.
  sb_redLevel->calibrate(0, 2, 1, 0);
  sb_blueLevel->calibrate(0, 2, 1, 0);
  sb_greenLevel->calibrate(0, 2, 1, 0);
  sb_grayLevel->calibrate(0, 3, 1, 0);
  // The gray position again: calibrating may clamp it.
  sb_grayLevel->valueSet(position(gray, 3));
  showRGB();
  showHSV();
  updateEnabled(kGrdVirtual);
  // Taken last, when the controls show their final starting state. Recorded any earlier, the
  // differences made by the set-up itself would look like edits to loadSpec and be written into
  // the colour.
  myShownName = cb_colorName->uText();
  myShownGray = Grd_Value(sb_grayLevel);
  myShownMode = Grd_Value(rb_colorName)       ? rb_colorName
                : Grd_Value(rb_gray)          ? rb_gray
                : Grd_Value(rb_designerColor) ? rb_designerColor
                                              : nullptr;
}

// The red, green and blue bars and labels from the colour's levels.
void cvmColorDialog::showRGB() {
  cvmColor *c = edited();
  double levels[] = {c->redLevelGet(kGrdVirtual), c->greenLevelGet(kGrdVirtual),
                     c->blueLevelGet(kGrdVirtual)};
  cQelScrollBar *bars[] = {sb_redLevel, sb_greenLevel, sb_blueLevel};
  cQelStaticText *labels[] = {ll_redLevelVal, ll_greenLevelVal, ll_blueLevelVal};
  for (int i = 0; i < 3; ++i) {
    // The bar rounds down while the label shows the level itself. A level of 0.8 puts the bar at
    // 1, the position for 0.5, and the label still gives the exact figure.
    bars[i]->valueSet(position(levels[i], 2));
    Grd_LabelSet(labels[i], Grd_LevelText(levels[i]));
  }
}

// The hue, saturation and value bars and labels from the same levels.
void cvmColorDialog::showHSV() {
  cvmColor *c = edited();
  // Levels 0.5, 1 and 0 convert to hue 90, saturation 1 and value 1, so the bars go to 90, 100 and
  // 100. For a gray or black colour the hue comes back as 0, whatever the hue bar showed before.
  dvHSV *hsv =
      RGBtoHSV(c->redLevelGet(kGrdVirtual), c->greenLevelGet(kGrdVirtual), c->blueLevelGet(kGrdVirtual));
  sb_hsvHue->valueSet(static_cast<std::int32_t>(hsv->hue));
  sb_hsvSaturation->valueSet(position(hsv->saturation, 100));
  sb_hsvVal->valueSet(position(hsv->value, 100));
  Grd_LabelSet(ll_hsvHueVal, Grd_LevelText(hsv->hue));
  Grd_LabelSet(ll_hsvSaturationVal, Grd_LevelText(hsv->saturation));
  Grd_LabelSet(ll_hsvValVal, Grd_LevelText(hsv->value));
}

// Shows the one group of the chosen way.
void cvmColorDialog::showGroup(cQelGroupBox *group) {
  // The others are hidden before the chosen group is shown, as they all occupy the same place. A
  // new group has to be added to this list.
  for (cQelGroupBox *g : {gb_gray, gb_rgbDesignerColor, gb_hsvDesignerColor, gb_colorName})
    if (g != group)
      g->hide();
  group->show();
}

void cvmColorDialog::cvmColorDialog_Update(std::int32_t dispatch, cQelRectangle *rect) {
  GRD_CALLUP_VOID("cvmColorDialog_Update", 2, rect);
  // Picks the group from the radio buttons, so a repaint agrees with the current choice. If none
  // of the combinations is set, the groups are left as they are.
  if (Grd_Value(rb_colorName))
    showGroup(gb_colorName);
  else if (Grd_Value(rb_gray))
    showGroup(gb_gray);
  else if (Grd_Value(rb_designerColor) && Grd_Value(rb_rgb))
    showGroup(gb_rgbDesignerColor);
  else if (Grd_Value(rb_designerColor) && Grd_Value(rb_hsv))
    showGroup(gb_hsvDesignerColor);
  // The sample is painted after the groups have been switched. Passing null is fine because the
  // whole area is redrawn.
  da_test_Update(kGrdVirtual, nullptr);
}

void cvmColorDialog::da_test_Update(std::int32_t dispatch, cQelRectangle *rect) {
  GRD_CALLUP_VOID("da_test_Update", 2, rect);
  // A dialog shown before it has its colour paints no sample.
  if (!hasColor())
    return;
  // Brings the mode, name and gray level from the controls into the colour first, so the sample
  // shows the present choice. The designer levels are already there, stored by their own scroll
  // handlers.
  loadSpec(kGrdVirtual);
  // Restore is 0 because the colour has to stay set on the sample's port for the line drawn below.
  edited()->applyToWindow(kGrdVirtual, da_test, 0);
  double h = da_test->height(), w = da_test->width();
  // Fills the area with a single line as thick as the area is high. At height 5 the line runs
  // along 2.5 and covers 0 to 5.
  da_test->lineWidthSet(h);
  da_test->drawLine(0, h / 2, w, h / 2);
}

// ---- Buttons ----

void cvmColorDialog::pb_ok_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("pb_ok_Click", 1);
  // Picks up the present state of the controls before the dialog closes, then marks the colour as
  // changed. Both have to be done before endModal hands control back.
  loadSpec(kGrdVirtual);
  edited()->changedSet(kGrdVirtual, 1);
  endModal();
}

void cvmColorDialog::pb_cancel_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("pb_cancel_Click", 1);
  // The mark is how a caller reading changedGet tells Cancel from OK, which sets it to 1.
  edited()->changedSet(kGrdVirtual, 0);
  endModal();
}

void cvmColorDialog::pb_help_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("pb_help_Click", 1);
  cwNoteAlert(this, "Help is Currently Not Installed. Please try again later. ", "OK", 1.0, 1.0, 1);
}

void cvmColorDialog::cb_colorName_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("cb_colorName_ValueChanged", 2, value);
  da_test_Update(kGrdVirtual, nullptr);
}

// ---- Scroll bars ----

void cvmColorDialog::sb_grayLevel_Scroll(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("sb_grayLevel_Scroll", 2, value);
  // Only the label is set from the value passed in. The level itself is stored by loadSpec, which
  // the repaint calls and which reads the bar again: position 2 becomes 2 / 3.0, about 0.667.
  Grd_LabelSet(ll_grayLevelVal, Grd_LevelText(value / 3.0));
  da_test_Update(kGrdVirtual, nullptr);
}

void cvmColorDialog::sb_grayLevel_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("sb_grayLevel_ScrollDrag", 2, value);
  // Goes through the scroll handler, so an override of sb_grayLevel_Scroll sees drags as well.
  sb_grayLevel_Scroll(kGrdVirtual, value);
}

void cvmColorDialog::levelScrolled(cQelStaticText *label, std::int32_t value,
                                   void (cvmColor::*set)(std::int32_t, double)) {
  // The bars have positions 0, 1 and 2, so this gives 0, 0.5 or 1. Unlike the gray level, the
  // result is stored here directly, because loadSpec does not read these bars; it must be stored
  // before the repaint to show in the sample.
  double level = value / 2.0;
  Grd_LabelSet(label, Grd_LevelText(level));
  (edited()->*set)(kGrdVirtual, level);
  da_test_Update(kGrdVirtual, nullptr);
}

// Makes the scroll and the drag handler of one bar. Both call levelScrolled, and neither calls the
// other, so a subclass that wants to catch drags has to override the drag handler too.
#define GRD_LEVEL_HANDLERS(bar, label, setter)                                                               \
  void cvmColorDialog::bar##_Scroll(std::int32_t dispatch, std::int32_t value) {                             \
    GRD_CALLUP_VOID(#bar "_Scroll", 2, value);                                                               \
    levelScrolled(label, value, &cvmColor::setter);                                                          \
  }                                                                                                          \
  void cvmColorDialog::bar##_ScrollDrag(std::int32_t dispatch, std::int32_t value) {                         \
    GRD_CALLUP_VOID(#bar "_ScrollDrag", 2, value);                                                           \
    levelScrolled(label, value, &cvmColor::setter);                                                          \
  }
GRD_LEVEL_HANDLERS(sb_redLevel, ll_redLevelVal, redLevelSet)
GRD_LEVEL_HANDLERS(sb_greenLevel, ll_greenLevelVal, greenLevelSet)
GRD_LEVEL_HANDLERS(sb_blueLevel, ll_blueLevelVal, blueLevelSet)
#undef GRD_LEVEL_HANDLERS

// The red, green and blue levels from the three HSV bars.
void cvmColorDialog::hsvScrolled() {
  // All three bars are read again, not just the one that moved, since each level depends on all of
  // them. Positions 210, 50 and 80 give red 0.4, green 0.6 and blue 0.8, finer steps than the RGB
  // bars can show.
  dvRGB *rgb =
      HSVtoRGB(Grd_Value(sb_hsvHue), Grd_Value(sb_hsvSaturation) / 100.0, Grd_Value(sb_hsvVal) / 100.0);
  cvmColor *c = edited();
  c->redLevelSet(kGrdVirtual, rgb->red);
  c->greenLevelSet(kGrdVirtual, rgb->green);
  c->blueLevelSet(kGrdVirtual, rgb->blue);
  da_test_Update(kGrdVirtual, nullptr);
}

// The show argument is an expression pasted into both handlers, where it can use their parameter
// named value. It updates the label of the bar that moved before the levels are worked out again.
#define GRD_HSV_HANDLERS(bar, show)                                                                          \
  void cvmColorDialog::bar##_Scroll(std::int32_t dispatch, std::int32_t value) {                             \
    GRD_CALLUP_VOID(#bar "_Scroll", 2, value);                                                               \
    show;                                                                                                    \
    hsvScrolled();                                                                                           \
  }                                                                                                          \
  void cvmColorDialog::bar##_ScrollDrag(std::int32_t dispatch, std::int32_t value) {                         \
    GRD_CALLUP_VOID(#bar "_ScrollDrag", 2, value);                                                           \
    show;                                                                                                    \
    hsvScrolled();                                                                                           \
  }
// The hue bar counts whole degrees and is shown as it stands, while the other two count hundredths
// and are divided by 100 first.
GRD_HSV_HANDLERS(sb_hsvHue, Grd_LabelSet(ll_hsvHueVal, Qel_LongToString(value)))
GRD_HSV_HANDLERS(sb_hsvSaturation, Grd_LabelSet(ll_hsvSaturationVal, Grd_LevelText(value / 100.0)))
GRD_HSV_HANDLERS(sb_hsvVal, Grd_LabelSet(ll_hsvValVal, Grd_LevelText(value / 100.0)))
#undef GRD_HSV_HANDLERS

// ---- Radio buttons ----

void cvmColorDialog::rb_colorName_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("rb_colorName_ValueChanged", 2, value);
  // Leaves the button that goes off without effect, so only the newly chosen one switches the
  // group and repaints. The other radio handlers follow the same rule.
  if (!value)
    return;
  showGroup(gb_colorName);
  updateEnabled(kGrdVirtual);
  da_test_Update(kGrdVirtual, nullptr);
}

void cvmColorDialog::rb_gray_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("rb_gray_ValueChanged", 2, value);
  if (!value)
    return;
  showGroup(gb_gray);
  updateEnabled(kGrdVirtual);
  da_test_Update(kGrdVirtual, nullptr);
}

void cvmColorDialog::rb_designerColor_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("rb_designerColor_ValueChanged", 2, value);
  // Returns to whichever of RGB and HSV is selected in the second radio box, so that choice
  // survives a visit to another mode.
  if (value)
    showDesigner(Grd_Value(rb_rgb) != 0);
}

void cvmColorDialog::rb_rgb_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("rb_rgb_ValueChanged", 2, value);
  if (value)
    showDesigner(true);
}

void cvmColorDialog::rb_hsv_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("rb_hsv_ValueChanged", 2, value);
  if (value)
    showDesigner(false);
}

// The designer levels as red, green and blue or as hue, saturation and
// value, with the sample.
void cvmColorDialog::showDesigner(bool rgb) {
  if (rgb) {
    // The bars are reloaded from the colour each time, because the other view may have changed the
    // levels since. Levels 0.4, 0.6 and 0.8 set with the HSV bars put the RGB bars at 0, 1 and 1,
    // and the colour keeps the exact levels until one of those bars is moved.
    showRGB();
    showGroup(gb_rgbDesignerColor);
  } else {
    showHSV();
    showGroup(gb_hsvDesignerColor);
  }
  // Needed when this is reached from the designer button, which has to turn on the RGB and HSV
  // choice. For a switch within that box it changes nothing.
  updateEnabled(kGrdVirtual);
  da_test_Update(kGrdVirtual, nullptr);
}

// ---- Registration ----

namespace {

// The function the table names as the class's constructor. Its parameters have to stay in the
// order of the constructor's own, since they are passed straight on, and the object in the first
// place is not used.
cvmColorDialog *ColorDialog_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                                 double width, double height, std::int32_t visible, std::int32_t windowstyles,
                                 std::int32_t coordinates) {
  return Qel_NewForLanguage<cvmColorDialog>(parent, title, x, y, width, height, visible, windowstyles,
                                            coordinates);
}

using namespace dvreg;

using CD = cvmColorDialog;
// These macros take both the registered name and the offset from the one member name, so the two
// cannot drift apart. Renaming a member also changes the name it is registered under.
#define CD_BUTTON(f) field("cwPushButton", #f, offsetOf(&CD::f))
#define CD_GROUP(f) field("cwGroupBox", #f, offsetOf(&CD::f))
#define CD_TEXT(f) field("cwStaticText", #f, offsetOf(&CD::f))
#define CD_BAR(f) field("cwScrollBar", #f, offsetOf(&CD::f))
#define CD_RADIO(f) field("cwRadioButton", #f, offsetOf(&CD::f))
// Expands to two entries, the method and then its parameter, and the parameter has to follow its
// method directly. The thunk is built from the member's address, so a wrong handler name fails to
// compile.
#define CD_VALUE_HANDLER(name) virtualMethod(kVoid, #name, thunk<&CD::name>(), nullptr), parm(kLong, "value")
#define CD_RECT_HANDLER(name)                                                                                \
  virtualMethod(kVoid, #name, thunk<&CD::name>(), nullptr), parm("cwRectangle", "rect")
// Describes the class to the type system, bracketed by beginClass and endClass, with end() closing
// the table. A handler added to the class needs an entry here as well as its place in
// dispatchEvent.
const cQelTypeReg kColorDialogTable[] = {
    beginClass("cvmColorDialog"),
    constructor("cvmColorDialog", entry(&ColorDialog_init), "Create a colour dialog."),
    parm("cwScreenWindow", "parent"),
    GRD_DIALOG_PARMS("Specify Color", "11.5", "17.81", "30.5", "22.94", "4"),
    CD_BUTTON(pb_ok),
    CD_BUTTON(pb_cancel),
    CD_BUTTON(pb_help),
    CD_GROUP(gb_colorName),
    field("cwComboBox", "cb_colorName", offsetOf(&CD::cb_colorName)),
    CD_GROUP(gb_gray),
    CD_TEXT(ll_grayLevel),
    CD_TEXT(ll_grayDensity),
    CD_TEXT(ll_grayAngle),
    CD_BAR(sb_grayLevel),
    CD_TEXT(ll_availableLevels),
    field("cwComboBox", "cb_gray", offsetOf(&CD::cb_gray)),
    CD_TEXT(ll_grayLevelVal),
    field("cwDrawingArea", "da_test", offsetOf(&CD::da_test)),
    CD_GROUP(gb_rgbDesignerColor),
    CD_BAR(sb_redLevel),
    CD_TEXT(ll_redLevel),
    CD_BAR(sb_greenLevel),
    CD_TEXT(ll_greenLevel),
    CD_BAR(sb_blueLevel),
    CD_TEXT(ll_blueLevel),
    CD_TEXT(ll_redLevelVal),
    CD_TEXT(ll_greenLevelVal),
    CD_TEXT(ll_blueLevelVal),
    field("cwRadioButtonBox", "rbx_mode", offsetOf(&CD::rbx_mode)),
    CD_RADIO(rb_colorName),
    CD_RADIO(rb_gray),
    CD_RADIO(rb_designerColor),
    CD_GROUP(gb_hsvDesignerColor),
    CD_BAR(sb_hsvHue),
    CD_TEXT(ll_hsvHue),
    CD_BAR(sb_hsvSaturation),
    CD_TEXT(ll_hsvSaturation),
    CD_BAR(sb_hsvVal),
    CD_TEXT(ll_hsvVal),
    CD_TEXT(ll_hsvHueVal),
    CD_TEXT(ll_hsvSaturationVal),
    CD_TEXT(ll_hsvValVal),
    field("cwRadioButtonBox", "rbx_doHSV", offsetOf(&CD::rbx_doHSV)),
    CD_RADIO(rb_rgb),
    CD_RADIO(rb_hsv),
    field("cwSeparator", "sep1", offsetOf(&CD::sep1)),
    protectedField(kQelTypeString, "myShownName", offsetOf(&CD::myShownName)),
    virtualMethod(kVoid, "updateEnabled", thunk<&CD::updateEnabled>(), nullptr),
    virtualMethod(kVoid, "loadSpec", thunk<&CD::loadSpec>(), nullptr),
    virtualMethod(kVoid, "cvmColorDialog_Initialize", thunk<&CD::cvmColorDialog_Initialize>(), nullptr),
    CD_RECT_HANDLER(cvmColorDialog_Update),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&CD::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&CD::pb_cancel_Click>(), nullptr),
    virtualMethod(kVoid, "pb_help_Click", thunk<&CD::pb_help_Click>(), nullptr),
    CD_VALUE_HANDLER(cb_colorName_ValueChanged),
    CD_VALUE_HANDLER(sb_grayLevel_Scroll),
    CD_VALUE_HANDLER(sb_grayLevel_ScrollDrag),
    CD_RECT_HANDLER(da_test_Update),
    CD_VALUE_HANDLER(sb_redLevel_Scroll),
    CD_VALUE_HANDLER(sb_redLevel_ScrollDrag),
    CD_VALUE_HANDLER(sb_greenLevel_Scroll),
    CD_VALUE_HANDLER(sb_greenLevel_ScrollDrag),
    CD_VALUE_HANDLER(sb_blueLevel_Scroll),
    CD_VALUE_HANDLER(sb_blueLevel_ScrollDrag),
    CD_VALUE_HANDLER(rb_colorName_ValueChanged),
    CD_VALUE_HANDLER(rb_gray_ValueChanged),
    CD_VALUE_HANDLER(rb_designerColor_ValueChanged),
    CD_VALUE_HANDLER(sb_hsvHue_Scroll),
    CD_VALUE_HANDLER(sb_hsvHue_ScrollDrag),
    CD_VALUE_HANDLER(sb_hsvSaturation_Scroll),
    CD_VALUE_HANDLER(sb_hsvSaturation_ScrollDrag),
    CD_VALUE_HANDLER(sb_hsvVal_Scroll),
    CD_VALUE_HANDLER(sb_hsvVal_ScrollDrag),
    CD_VALUE_HANDLER(rb_rgb_ValueChanged),
    CD_VALUE_HANDLER(rb_hsv_ValueChanged),
    endClass("GRColorDlg.h"),
    end(),
};

// The three phases build on each other: this one obtains the type number, the second uses it to
// describe the type and its instance size, and the third registers the members.
void phase1() { gGrd_ColorDialogID = Qel_FindOrAddObjectType("cvmColorDialog", 1); }

void phase2() {
  // The size is taken from the C++ class itself, so adding members to the dialog needs no change
  // here.
  Qel_MakeID("cvmColorDialog", gGrd_ColorDialogID, kQelIDDialogWindow, sizeof(cvmColorDialog),
             "Dialog that specifies a color", 0, "");
}

void phase3() { Qel_TypeReg(kColorDialogTable); }

// Initializing this constant is what hands over the phases, during static initialization of the
// program or library. Nothing reads the value, but without the line the dialog type would not be
// registered.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
