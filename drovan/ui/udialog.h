// cQelUserDialogWindow, the native class behind cwDialogWindow, is
// declared in drovan/windows.h; here are the standard dialogs in pixels and
// the error display's alerts.
#ifndef DROVAN_UI_UDIALOG_H
#define DROVAN_UI_UDIALOG_H

#include "drovan/windows.h"
#include "ui/uscreenw.h"
#include "winenv/wdlg.h"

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
