// cQelPromptDialogWindow: the modal dialog that shows a message, takes one
// line of text and ends with OK or Cancel. It grows when the message needs
// more room than 380 x 40 pixels.
#ifndef DROVAN_WINENV_WPROMPT_H
#define DROVAN_WINENV_WPROMPT_H

#include "winenv/wdlg.h"

class cQelPushButton;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;

class cQelPromptDialogWindow : public cQelDialogWindow {
public:
  // Placed 40 pixels right of and below the parent (a null parent is the
  // dialogs' default one); hidden until doModal. Missing or empty labels
  // are "OK" and "Cancel".
  cQelPromptDialogWindow(cQelScreenWindow *parent, const char *title, const char *message,
                         const char *okLabel, const char *cancelLabel, const char *defaultText);

  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  void endModal() override { cQelDialogWindow::endModal(); }
  // The entry's text as a new string when OK ended the dialog, else null.
  virtual char *answer();

  std::int32_t myAnsweredOk = 0;
  cQelStaticText *myMessageText = nullptr;
  cQelTextEdit *myEntry = nullptr;
  cQelSeparator *mySeparator = nullptr;
  cQelPushButton *myOkButton = nullptr;
  cQelPushButton *myCancelButton = nullptr;

private:
  // Makes room for a message larger than its 380 x 40 box.
  void growForMessage();
};

// x and y are not used: the dialog is placed relative to its parent.
cQelPromptDialogWindow *Qel_PromptDialogWindow(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                               std::int32_t y, const char *message, const char *okLabel,
                                               const char *cancelLabel, const char *defaultText);

// The prompt dialog: the text entered, or null when cancelled (always null
// without windows).
char *Qel_PromptForText(cQelObject *parent, short x, short y, char *title, char *message, char *okLabel,
                        char *cancelLabel, char *defaultText);

#endif
