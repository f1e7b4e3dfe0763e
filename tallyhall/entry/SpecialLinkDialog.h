// SpecialLinkPatternDialog ("Special Link Dialog"): turns a text selected
// in an editor into a special link of one of the five kinds, changes a
// link, or turns it back into its visible text; and keeps the link tables
// ExtendedInformationTable and WebPatterns, whose changes it undoes when
// it is cancelled (by its button or by its frame).
//
// The opener sets the collection as user data and the selected text with
// setInitialText, runs it modally and reads getResult: the link after OK,
// the visible text after "Remove link", empty otherwise.
#ifndef TALLYHALL_SPECIALLINKDIALOG_H
#define TALLYHALL_SPECIALLINKDIALOG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class cQelComboBox;
class cQelGroupBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
struct SpecialLink;

class SpecialLinkPatternDialog : public TallyDialog {
public:
  SpecialLinkPatternDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                           double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static SpecialLinkPatternDialog *create(cQelScreenWindow *parent);

  virtual void setInitialText(std::int32_t dispatch, char *txt);
  virtual char *getResult(std::int32_t dispatch);
  virtual void populateExtendedKeyList(std::int32_t dispatch);
  virtual void populatePatternKeyList(std::int32_t dispatch);
  virtual void populateComboID(std::int32_t dispatch);
  virtual void SpecialLinkPatternDialog_Initialize(std::int32_t dispatch);
  virtual void SpecialLinkPatternDialog_Activate(std::int32_t dispatch);
  virtual void rb_X_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_P_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_W_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_R_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_M_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void combo_X_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void combo_P_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void pb_addExtendedKey_Click(std::int32_t dispatch);
  virtual void pb_editExtendedKey_Click(std::int32_t dispatch);
  virtual void pb_deleteExtendedKey_Click(std::int32_t dispatch);
  virtual void pb_addPattern_Click(std::int32_t dispatch);
  virtual void pb_editPattern_Click(std::int32_t dispatch);
  virtual void pb_deletePattern_Click(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_removeLink_Click(std::int32_t dispatch);
  virtual void pb_browseMedia_Click(std::int32_t dispatch);

  cQelRadioButtonBox *rbox1 = nullptr;
  cQelRadioButton *rb_X = nullptr;
  cQelRadioButton *rb_P = nullptr;
  cQelRadioButton *rb_W = nullptr;
  cQelRadioButton *rb_R = nullptr;
  cQelRadioButton *rb_M = nullptr;
  cQelStaticText *lbl_visible = nullptr;
  cQelTextEdit *txt_visible = nullptr;
  cQelGroupBox *grp_X = nullptr;
  cQelStaticText *lbl_extended = nullptr;
  cQelComboBox *combo_X = nullptr;
  cQelPushButton *pb_addExtendedKey = nullptr;
  cQelPushButton *pb_editExtendedKey = nullptr;
  cQelPushButton *pb_deleteExtendedKey = nullptr;
  cQelGroupBox *grp_P = nullptr;
  cQelStaticText *lbl_pattern = nullptr;
  cQelComboBox *combo_P = nullptr;
  cQelStaticText *lbl_param1 = nullptr;
  cQelTextEdit *txt_param1 = nullptr;
  cQelStaticText *lbl_param2 = nullptr;
  cQelTextEdit *txt_param2 = nullptr;
  cQelStaticText *lbl_param3 = nullptr;
  cQelTextEdit *txt_param3 = nullptr;
  cQelPushButton *pb_addPattern = nullptr;
  cQelPushButton *pb_editPattern = nullptr;
  cQelPushButton *pb_deletePattern = nullptr;
  cQelGroupBox *grp_W = nullptr;
  cQelStaticText *lbl_URL = nullptr;
  cQelTextEdit *txt_URL = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *lbl_linkType = nullptr;
  cQelPushButton *pb_removeLink = nullptr;
  cQelGroupBox *grp_R = nullptr;
  cQelStaticText *lbl_ID = nullptr;
  cQelComboBox *combo_ID = nullptr;
  cQelGroupBox *grp_M = nullptr;
  cQelStaticText *lbl_Media = nullptr;
  cQelTextEdit *txt_Media = nullptr;
  cQelPushButton *pb_browseMedia = nullptr;
  char myCurrentLinkType = 'X';
  char *myInitialText;
  char *myResultText;
  std::int32_t myLegalStartPattern = 1;
  std::int32_t myXKeysChanged = 0;
  std::int32_t myPKeysChanged = 0;
  cQelDictionary *myBackupXDictionary = nullptr;
  cQelDictionary *myBackupPDictionary = nullptr;
  std::int32_t idComboPopulated = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void showKind(char kind);
  void selectKey(cQelComboBox *combo, const std::string &key, bool pattern);
  void openLink(const SpecialLink &link);
  void guessLink(const std::string &text);
  void openKey(const SpecialLink &link, bool pattern);
  bool composeResult();
  void addEntry(char kind);
  void editEntry(char kind);
  void deleteEntry(char kind);
  void endWith(const std::string &result);
  bool myWarned = false;
};

extern std::int16_t gTally_SpecialLinkPatternDialogID;

// A copy of a dictionary, entry by entry (case rule kept); an empty one
// for null.
cQelDictionary *Tally_CopyDictionary(cQelDictionary *table);

#endif
