// SpecialCharacterDialog ("Insert Special Characters"): buttons for the
// accented letters and symbols a keyboard lacks. The chosen characters
// collect in a read-only line; Insert copies them to the clipboard and
// ends the dialog for the opener to paste, Copy only copies. didCancel
// answers 1 after Cancel and after closing the dialog by its frame.
#ifndef TALLYHALL_SPECIALCHARACTERDIALOG_H
#define TALLYHALL_SPECIALCHARACTERDIALOG_H

#include <array>
#include <cstdint>

#include "forms/TallyDialog.h"

class cQelSeparator;

extern std::int16_t gTally_SpecialCharacterDialogID;

class SpecialCharacterDialog : public TallyDialog {
public:
  static constexpr int kButtons = 89;
  static constexpr int kRows = 14;

  SpecialCharacterDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                         double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static SpecialCharacterDialog *create(cQelScreenWindow *parent,
                                        const char *title = "Insert Special Characters", double x = 7.25,
                                        double y = 4.12, double width = 43.94, double height = 34.5,
                                        std::int32_t visible = 0, std::int32_t style = 10,
                                        std::int32_t units = 4);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void SpecialCharacterDialog_Initialize(std::int32_t dispatch);
  virtual std::int32_t SpecialCharacterDialog_Default(std::int32_t dispatch, cQelObject *source,
                                                      std::int32_t message, std::int32_t param1, Any param2);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_insert_Click(std::int32_t dispatch);
  virtual void pb_clear_Click(std::int32_t dispatch);
  virtual void pb_copy_Click(std::int32_t dispatch);

  // b_<code> in the order of the rows.
  std::array<cQelPushButton *, kButtons> buttons{};
  // label1 (the heading) and the row labels lbl_A ... lbl_Misc.
  std::array<cQelStaticText *, kRows + 1> labels{};
  cQelSeparator *sep1 = nullptr;
  cQelSeparator *sep2 = nullptr;
  cQelTextEdit *txt = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelPushButton *pb_insert = nullptr;
  cQelPushButton *pb_clear = nullptr;
  cQelPushButton *pb_copy = nullptr;
  std::int32_t did_cancel = 0;

  // The code of button i, in row order.
  static unsigned char codeOf(int i);

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void copyToClipboard();
};

#endif
