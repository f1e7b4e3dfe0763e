// cvmColorDialog: the modal chooser of one colour (cvmColor)
// by name, gray level or designer levels (red, green and blue, or hue,
// saturation and value), with a sample that repaints on every change. The
// caller stores the colour to edit (a copy) as the dialog's user
// data; OK marks it changed, Cancel unchanged.
#ifndef LATTICORE_GR_GRCOLORDLG_H
#define LATTICORE_GR_GRCOLORDLG_H

#include <cstdint>

#include "GRBase.h"
#include "GRDlgCtl.h"

// Puts a colour chooser together from one dialog object that keeps a pointer to each of its
// controls. Events reach it through grdCompiledDialog::handleMessage, which offers them to the
// language first and calls dispatchEvent only for those left over. The virtual handlers, one per
// control and event, share private helpers such as levelScrolled, which is told which label and
// which cvmColor setter to use. The control pointers and the myShown fields are the state that the
// handlers and helpers have in common.
class cQelComboBox;
class cQelGroupBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelRectangle;
class cQelScrollBar;
class cQelSeparator;
class cQelStaticText;
class cQelUserDrawingArea;
class cvmColor;

// Grd_DialogsPhase1 assigns the numbers of three other dialogs but not this one, so running that
// phase does not make this number usable.
extern int16_t gGrd_ColorDialogID;

class cvmColorDialog : public grdCompiledDialog {
public:
  cvmColorDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
                 std::int32_t visible, std::int32_t windowstyles, std::int32_t coordinates);
  // With the defaults of the language's constructor.
  static cvmColorDialog *create(cQelScreenWindow *parent);

  virtual void updateEnabled(std::int32_t dispatch);
  virtual void loadSpec(std::int32_t dispatch);
  virtual void cvmColorDialog_Initialize(std::int32_t dispatch);
  virtual void cvmColorDialog_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_help_Click(std::int32_t dispatch);
  virtual void cb_colorName_ValueChanged(std::int32_t dispatch, std::int32_t value);
  // Each scroll bar has a Scroll and a ScrollDrag handler with the same parameters. They are
  // separate entry points, so a change to how a bar's value is treated has to reach both.
  virtual void sb_grayLevel_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_grayLevel_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void da_test_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void sb_redLevel_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_redLevel_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void sb_greenLevel_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_greenLevel_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void sb_blueLevel_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_blueLevel_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void rb_colorName_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_gray_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_designerColor_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void sb_hsvHue_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_hsvHue_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void sb_hsvSaturation_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_hsvSaturation_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void sb_hsvVal_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_hsvVal_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void rb_rgb_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_hsv_ValueChanged(std::int32_t dispatch, std::int32_t value);

  // ---- The controls, in creation order ----
  cQelPushButton *pb_ok = nullptr;
  // The control pointers start as null, so code that runs before a control is made finds null and
  // not garbage. Grd_Value reads a null control as 0, while Grd_LabelSet and Grd_ShowIf call
  // straight through the pointer and need a real one.
  cQelPushButton *pb_cancel = nullptr;
  cQelPushButton *pb_help = nullptr;
  cQelGroupBox *gb_colorName = nullptr;
  cQelComboBox *cb_colorName = nullptr;
  cQelGroupBox *gb_gray = nullptr;
  cQelStaticText *ll_grayLevel = nullptr;
  cQelStaticText *ll_grayDensity = nullptr;
  cQelStaticText *ll_grayAngle = nullptr;
  cQelScrollBar *sb_grayLevel = nullptr;
  cQelStaticText *ll_availableLevels = nullptr;
  cQelComboBox *cb_gray = nullptr;
  cQelStaticText *ll_grayLevelVal = nullptr;
  cQelUserDrawingArea *da_test = nullptr;
  cQelGroupBox *gb_rgbDesignerColor = nullptr;
  cQelScrollBar *sb_redLevel = nullptr;
  cQelStaticText *ll_redLevel = nullptr;
  cQelScrollBar *sb_greenLevel = nullptr;
  cQelStaticText *ll_greenLevel = nullptr;
  cQelScrollBar *sb_blueLevel = nullptr;
  cQelStaticText *ll_blueLevel = nullptr;
  cQelStaticText *ll_redLevelVal = nullptr;
  cQelStaticText *ll_greenLevelVal = nullptr;
  cQelStaticText *ll_blueLevelVal = nullptr;
  // A radio button is created with its box as parent, so the box has to come before the buttons
  // declared after it.
  cQelRadioButtonBox *rbx_mode = nullptr;
  cQelRadioButton *rb_colorName = nullptr;
  cQelRadioButton *rb_gray = nullptr;
  cQelRadioButton *rb_designerColor = nullptr;
  cQelGroupBox *gb_hsvDesignerColor = nullptr;
  cQelScrollBar *sb_hsvHue = nullptr;
  cQelStaticText *ll_hsvHue = nullptr;
  cQelScrollBar *sb_hsvSaturation = nullptr;
  cQelStaticText *ll_hsvSaturation = nullptr;
  cQelScrollBar *sb_hsvVal = nullptr;
  cQelStaticText *ll_hsvVal = nullptr;
  cQelStaticText *ll_hsvHueVal = nullptr;
  cQelStaticText *ll_hsvSaturationVal = nullptr;
  cQelStaticText *ll_hsvValVal = nullptr;
  cQelRadioButtonBox *rbx_doHSV = nullptr;
  cQelRadioButton *rb_rgb = nullptr;
  cQelRadioButton *rb_hsv = nullptr;
  cQelSeparator *sep1 = nullptr;

  // What the dialog showed when it opened, so that loadSpec stores only
  // what the user changed: an untouched dialog keeps its colour.
  char *myShownName = nullptr;
  std::int32_t myShownGray = -1;
  cQelRadioButton *myShownMode = nullptr;

protected:
  // Returning true ends the handling of the event. Returning false makes handleMessage pass the
  // same event to cQelUserDialogWindow, so an event not dealt with here must give false.
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  bool hasColor();
  cvmColor *edited();
  void showDesigner(bool rgb);
  void build();
  void showGroup(cQelGroupBox *group);
  void showRGB();
  void showHSV();
  // The setter is a pointer to a cvmColor member taking an integer and a double, so one routine
  // can serve several bars that differ only in label and setter.
  void levelScrolled(cQelStaticText *label, std::int32_t value, void (cvmColor::*set)(std::int32_t, double));
  // Takes no value, unlike levelScrolled, so whatever it needs has to come from the dialog's own
  // members.
  void hsvScrolled();
};

#endif
