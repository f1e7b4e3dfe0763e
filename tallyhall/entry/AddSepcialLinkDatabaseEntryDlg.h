// AddSpecialLinkDatabaseEntry: adds, edits or deletes one entry of a link
// table: an extended-information key with its formatted text
// (ExtendedInformationTable, link type 'X') or a pattern key with its URL
// pattern of up to three placeholders $1, $2, $3 (WebPatterns, 'P'). It
// writes the table itself; the opener reads didCancel and getNewKey.
#ifndef TALLYHALL_ADDSEPCIALLINKDATABASEENTRYDLG_H
#define TALLYHALL_ADDSEPCIALLINKDATABASEENTRYDLG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class cQelEditor;
class cQelGroupBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;

class AddSpecialLinkDatabaseEntry : public TallyDialog {
public:
  AddSpecialLinkDatabaseEntry(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                              double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static AddSpecialLinkDatabaseEntry *create(cQelScreenWindow *parent, const char *title);

  virtual void setLinkType(std::int32_t dispatch, std::int16_t ltype);
  virtual void setEditExisting(std::int32_t dispatch, char *key);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual char *getNewKey(std::int32_t dispatch);
  virtual char *getNewValue(std::int32_t dispatch);
  virtual void insertFormattedText(std::int32_t dispatch, cQelEditor *edctl, char *txt);
  virtual char *foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input);
  virtual char *unfoldedText(std::int32_t dispatch, char *input);
  virtual void AddSpecialLinkDatabaseEntry_Initialize(std::int32_t dispatch);
  virtual void AddSpecialLinkDatabaseEntry_Timer(std::int32_t dispatch, Any value);
  virtual std::int32_t AddSpecialLinkDatabaseEntry_Default(std::int32_t dispatch, cQelObject *source,
                                                           std::int32_t message, std::int32_t param1,
                                                           Any param2);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_delete_Click(std::int32_t dispatch);

  cQelStaticText *lbl_key = nullptr;
  cQelTextEdit *txt_key = nullptr;
  cQelGroupBox *grp_P = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelTextEdit *txt_URL = nullptr;
  cQelStaticText *lbl_example = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelGroupBox *grp_X = nullptr;
  cQelStaticText *lbl_extendedInfo = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelEditor *txt_extendedInfo = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelPushButton *pb_delete = nullptr;
  cQelTextEdit *hidden_text = nullptr;
  char myLinkType = 'X';
  std::int32_t myDidCancel = 0;
  char *myNewKey;
  char *myNewValue;
  std::int32_t myEditExisting = 0;
  std::int32_t m_focus_editor_nlines = 0;
  std::int32_t m_focus_editor_lastlinelen = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  bool storePattern(const std::string &key);
  bool storeExtendedInfo(const std::string &key);
  std::string editorValue();
};

extern std::int16_t gTally_AddSpecialLinkDatabaseEntryID;

// The message refusing a URL pattern, in the order the checks run; ""
// when the pattern is accepted.
std::string Tally_PatternProblem(const std::string &pattern);

#endif
