// CollectionPreferencesDialog ("Collection Preferences"): the application's
// ZOLM_ preferences of images and thumbnails, data entry, the record
// display and its printout, the slide show and auto-save, on four tabbed
// pages. OK checks the boxes, writes the preferences (a switch that is off
// and a number at its default are deleted), saves the preferences file and
// sets the globals of the thumbnail size, the image-viewer size and the
// text-instead-of-thumbnails switch. Cancel changes nothing.
#ifndef TALLYHALL_COLLECTIONPREFERENCESDIALOG_H
#define TALLYHALL_COLLECTIONPREFERENCESDIALOG_H

#include <cstdint>
#include <optional>
#include <string>

#include "forms/TallyDialog.h"

class tabPages;

class CollectionPreferencesDialog : public TallyDialog {
public:
  CollectionPreferencesDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                              double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void CollectionPreferencesDialog_Initialize(std::int32_t dispatch);
  virtual void CollectionPreferencesDialog_Close(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);
  virtual void rb_noAutoSave_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_autosave_ValueChanged(std::int32_t dispatch, std::int32_t value);

  tabPages *myTabs = nullptr;
  cQelGroupBox *grp_thumbnails = nullptr;
  cQelStaticText *lbl_showImageLinks = nullptr;
  cQelRadioButtonBox *rbox_thumbnails = nullptr;
  cQelRadioButton *rb_thumbnail = nullptr;
  cQelRadioButton *rb_text = nullptr;
  cQelGroupBox *grp_thumbnail_note = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *lbl_thumbnail_size = nullptr;
  cQelTextEdit *txt_pixels_height = nullptr;
  cQelStaticText *label18 = nullptr;
  cQelTextEdit *txt_pixels_width = nullptr;
  cQelStaticText *label19 = nullptr;
  cQelStaticText *label20 = nullptr;
  cQelCheckBox *cb_bestResizing = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelStaticText *lbl_initial_win_size = nullptr;
  cQelStaticText *lbl_win_width = nullptr;
  cQelTextEdit *txt_win_width = nullptr;
  cQelStaticText *lbl_win_height = nullptr;
  cQelTextEdit *txt_win_height = nullptr;
  cQelGroupBox *grp_editwindow = nullptr;
  cQelCheckBox *cb_warnDataEntry = nullptr;
  cQelStaticText *lbl_dateStyle = nullptr;
  cQelRadioButtonBox *rbox3 = nullptr;
  cQelRadioButton *rb_AmericanDates = nullptr;
  cQelRadioButton *rb_EuropeanDates = nullptr;
  cQelStaticText *lbl_nLines = nullptr;
  cQelComboBox *cb_lineHeight = nullptr;
  cQelGroupBox *grp_itemdetails = nullptr;
  cQelStaticText *lbl_font = nullptr;
  cQelComboBox *cb_displayFont = nullptr;
  cQelStaticText *lbl_layout = nullptr;
  cQelRadioButtonBox *rbox5 = nullptr;
  cQelRadioButton *rb_normalLayout = nullptr;
  cQelRadioButton *rb_compressedLayout = nullptr;
  cQelCheckBox *cb_centerThumbnails = nullptr;
  cQelStaticText *lbl_printout = nullptr;
  cQelRadioButtonBox *rbox4 = nullptr;
  cQelRadioButton *rb_normalPrintout = nullptr;
  cQelRadioButton *rb_compressedPrintout = nullptr;
  cQelStaticText *lbl_slideInterval = nullptr;
  cQelTextEdit *txt_slideInterval = nullptr;
  cQelStaticText *label17 = nullptr;
  cQelGroupBox *grp_autosave = nullptr;
  cQelStaticText *lbl_autosave = nullptr;
  cQelRadioButtonBox *rbox_autosave = nullptr;
  cQelRadioButton *rb_noAutoSave = nullptr;
  cQelRadioButton *rb_autosave = nullptr;
  cQelGroupBox *grp_autosave2 = nullptr;
  cQelStaticText *lbl_saveInterval1 = nullptr;
  cQelTextEdit *txt_saveInterval = nullptr;
  cQelStaticText *lbl_saveInterval2 = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  std::int32_t m_didCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void buildImagesPage();
  void buildDataEntryPage();
  void buildItemDetailsPage();
  void buildAutosavePage();
  void buildTabs();
  void fillControls();
  // The family the record display uses, in the letter case of the list.
  std::string shownDisplayFont();
  // The whole number of a box from low to high, else the alert, the page
  // brought forward and the box selected.
  std::optional<std::int32_t> checkedBox(cQelTextEdit *box, std::int32_t low, std::int32_t high,
                                         const std::string &message, const char *tag);
  void store();
};

// A whole number as the size and interval boxes take it: decimal digits
// (leading zeros allowed: "012" is 12, "08" is 8), an optional sign,
// blanks and tabs around; nothing else ("0x20", "1e3", "2.5" are refused).
std::optional<std::int32_t> Tally_DecimalWhole(const std::string &text);

extern std::int16_t gTally_CollectionPreferencesDialogID;

#endif
