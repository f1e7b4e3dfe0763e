// cQelUserEditorDialog and cwEditorDialog: a modal dialog with a prompt, an
// editor and OK and Cancel that answers the edited text, or NIL.
#ifndef DROVAN_UI_UEDITDLG_H
#define DROVAN_UI_UEDITDLG_H

#include "ui/udialog.h"

#include <cstdint>
#include <string>

class cQelEditor;
class cQelPushButton;
class cQelStaticText;

class cQelUserEditorDialog : public cQelUserDialogWindow {
public:
  // Pixels; made hidden, resizable, closable and titled.
  cQelUserEditorDialog(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height);

  // OK keeps the editor's text and Cancel or a close keeps none; either
  // ends the modal loop.
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  cQelStaticText *prompt = nullptr;
  cQelEditor *editor = nullptr;
  cQelPushButton *okButton = nullptr;
  cQelPushButton *cancelButton = nullptr;
  // The answer, held outside collected memory until the dialog is gone.
  bool accepted = false;
  std::string answer;
};

// The text after OK, NIL after Cancel or a close. Rows and columns size the
// editor; x and y are in the units (0 to 4).
Any Qel_EditorDialog(cQelScreenWindow *parent, const char *prompt, const char *initialText, std::int32_t rows,
                     std::int32_t columns, const char *title, const char *okstr, const char *cancelstr,
                     double x, double y, std::int32_t units);

#endif
