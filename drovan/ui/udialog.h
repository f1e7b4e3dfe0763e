// cQelUserDialogWindow: the native class behind cwDialogWindow, a dialog
// window with a port in user units whose handler calls become
// handleMessage events, and whose modal loop keeps the message-loop level.
#ifndef DROVAN_UI_UDIALOG_H
#define DROVAN_UI_UDIALOG_H

#include "ui/uscreenw.h"
#include "winenv/wdlg.h"

class cQelArray;

class cQelUserDialogWindow : public cQelLanguageWindow<cQelDialogWindow, kQelIDDialogWindow> {
public:
  // A null parent takes the application (made when there is none) as owner.
  cQelUserDialogWindow(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static cQelUserDialogWindow *create(cQelScreenWindow *parent, const char *title, double x, double y,
                                      double width, double height, std::int32_t visible, std::int32_t style,
                                      std::int32_t units);

  // A dialog reports its cwWinDialogInit from doModal, not from show.
  void show() override { cQelDialogWindow::show(); }
  // The owner window, not the window-tree parent.
  cQelWindow *parent() override;
  // The modal loop; an error of a handler ends it with the dialog hidden,
  // the level as before and the error passed on.
  void doModal() override;

  // ---- The standard dialogs of the language (positions in user units) ----
  // With the preference ".BatchMode" the alerts, the prompt and the
  // choosers answer at once with their default, showing nothing.
  static std::int32_t cwStopAlert(cQelScreenWindow *parent, const char *message, const char *okstr, double x,
                                  double y, std::int32_t units);
  static std::int32_t cwNoteAlert(cQelScreenWindow *parent, const char *message, const char *okstr, double x,
                                  double y, std::int32_t units);
  static std::int32_t cwCautionAlert(cQelScreenWindow *parent, const char *message, const char *okstr,
                                     const char *cancelstr, std::int32_t okIsDefault, double x, double y,
                                     std::int32_t units);
  static std::int32_t cwYesOrNo(cQelScreenWindow *parent, const char *message, const char *yesstr,
                                const char *nostr, std::int32_t okIsDefault, double x, double y,
                                std::int32_t units);
  // The text, or NIL when cancelled.
  static Any cwPromptDialog(cQelScreenWindow *parent, const char *prompt, const char *title,
                            const char *okstr, const char *cancelstr, const char *defaultText, double x,
                            double y, std::int32_t units);
  // 1, 2 or 3 for the yes, no and cancel texts; an empty text leaves its
  // button out.
  static std::int32_t cwThreeWayDialog(cQelScreenWindow *parent, const char *message, const char *yesstr,
                                       const char *nostr, const char *cancelstr, std::int32_t defButton,
                                       std::int32_t alertType, double x, double y, std::int32_t units);
  // The chosen path, or NIL.
  static Any cwGetFile(cQelScreenWindow *parent, const char *prompt, const char *title,
                       const char *defaultName, const char *filterString, double x, double y,
                       std::int32_t units);
  static Any cwPutFile(cQelScreenWindow *parent, const char *prompt, const char *title,
                       const char *defaultName, const char *filterString, double x, double y,
                       std::int32_t units, std::int32_t overwritePrompt, const char *defaultExtension);
  static Any cwSelectPath(cQelScreenWindow *parent, const char *title, double x, double y,
                          std::int32_t units);
  // The edited bits (8 or 32 longs), or null when cancelled.
  static cQelArray *cwEditIcon(cQelScreenWindow *parent, cQelArray *bits, std::int32_t consolePrint);
  // One progress box for the process; a new one replaces the current one
  // and remembers it, one level deep, for cwEndProgressDialog.
  static void cwProgressDialog(cQelScreenWindow *parent, const char *message, std::int32_t hasBar,
                               std::int32_t hasButton, const char *abortText, double x, double y,
                               std::int32_t units);
  static std::int32_t cwUpdateProgressPercent(std::int32_t percentage);
  static std::int32_t cwUpdateProgressMessage(const char *message);
  static std::int32_t cwProgressAborted();
  static void cwEndProgressDialog(std::int32_t restorePrevious);
  static std::int32_t cwProgressDialogActive();
  static void cwSetFileDialogPath(const char *pathname);
  static char *cwGetFileDialogPath();
};

// The window a standard dialog is owned by: the given parent while it
// lives, else the application window (made when there is none).
cQelScreenWindow *Qel_DialogParent(cQelScreenWindow *parent);

// The alerts with positions in pixels (-1: the toolkit's choice). Each
// answers 1 for the first button, 0 for the second.
std::int32_t Qel_StopAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                           const char *okstr, const char *thirdText, std::int16_t unused);
std::int32_t Qel_NoteAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                           const char *okstr, const char *thirdText, std::int16_t unused);
std::int32_t Qel_CautionAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                              const char *okstr, const char *cancelstr, std::int32_t okIsDefault);
std::int32_t Qel_YesOrNoAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                              const char *yesstr, const char *nostr, std::int32_t okIsDefault);
// 1, 2 or 3 by the button chosen.
std::int32_t Qel_ThreeWayDialog(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                                std::int32_t alertKind, const char *yesstr, const char *nostr,
                                const char *cancelstr, std::int32_t defaultButton);
// A collected copy of the folder the file choosers start in.
char *Qel_GetUserFileDialogPath();

// The error display's alerts, shown while the program has windows up and
// the run is not in batch mode: each answers 0 when it showed nothing (and
// the text goes to the console instead). The warning answers the button
// chosen, 1 to 3.
std::int32_t Qel_ShowErrorAlert(std::int16_t x, std::int16_t y, const char *text);
std::int32_t Qel_ShowFatalAlert(const char *text);
std::int32_t Qel_ShowWarningAlert(const char *text, const char *first, const char *second, const char *third);

#endif
