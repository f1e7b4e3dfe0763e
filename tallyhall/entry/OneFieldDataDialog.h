// OneFieldDataDialog ("Edit Text"): edits the text of one field in a
// larger editor than the data-entry window has, with the editor menu of a
// long-text field (styles, special characters, special links, re-wrap).
// The text is folded to the dialog's width and folded again when it is
// resized. Cancel, or closing by the frame, puts back the link tables as
// they were when it opened.
//
// The opener calls textSet, sets a title and the collection (user data),
// runs it modally and reads didCancel and textGet.
#ifndef TALLYHALL_ONEFIELDDATADIALOG_H
#define TALLYHALL_ONEFIELDDATADIALOG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class cQelEditor;
class cQelPushButton;
class cQelTextEdit;

class OneFieldDataDialog : public TallyDialog {
public:
  OneFieldDataDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                     double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static OneFieldDataDialog *create(cQelScreenWindow *parent, const char *title = "Edit Text");

  virtual void textSet(std::int32_t dispatch, char *txt);
  virtual char *textGet(std::int32_t dispatch);
  virtual void titleStringSet(std::int32_t dispatch, char *title);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void insertFormattedText(std::int32_t dispatch, cQelEditor *edctl, char *txt);
  virtual char *foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input);
  virtual char *unfoldedText(std::int32_t dispatch, char *input);
  virtual void OneFieldDataDialog_Resize(std::int32_t dispatch, Any rect);
  virtual void OneFieldDataDialog_Initialize(std::int32_t dispatch);
  virtual std::int32_t OneFieldDataDialog_Default(std::int32_t dispatch, cQelObject *source,
                                                  std::int32_t message, std::int32_t param1, Any param2);
  virtual void OneFieldDataDialog_Timer(std::int32_t dispatch, Any value);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelEditor *ed_txt = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelTextEdit *hidden_text = nullptr;
  char *myText;
  char *myTitle;
  std::int32_t myDidCancel = 0;
  std::int32_t m_focus_editor_nlines = 0;
  std::int32_t m_focus_editor_lastlinelen = 0;
  cQelDictionary *myBackupXDictionary = nullptr;
  cQelDictionary *myBackupPDictionary = nullptr;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  // Empties the editor and inserts text folded, caret at the start.
  void showFolded(const std::string &text);
  std::string unfoldedEditorText();
  void recordLines();
  void editSpecialLink();
};

extern std::int16_t gTally_OneFieldDataDialogID;

#endif
