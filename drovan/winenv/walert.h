// cQelAlert, the toolkit's modal message box, is declared in
// drovan/toolkit.h; here are the yes-or-no question and the three-way alert
// that sit on it, and cQelStatusBox: a small modeless topmost box with one
// changing message, or the start-up splash bitmap.
#ifndef DROVAN_WINENV_WALERT_H
#define DROVAN_WINENV_WALERT_H

#include "drovan/toolkit.h"
#include "winenv/wdlg.h"

class cQelStaticText;

// No answer of an alert (an alert that cannot be made ends the program
// with "Couldn't create alert").
constexpr std::int32_t kQelAlertFailed = -1;

// Runs an alert (doModal) whose second button is no cancel choice: Escape
// leaves it unanswered, as it would answer for the user.
void Qel_wRunQuestion(cQelAlert *alert);

// 1 for the first button, 0 for the second; Escape answers nothing.
std::int32_t Qel_wYesOrNo(cQelScreenWindow *parent, const char *title, std::int32_t dx, std::int32_t dy,
                          const char *message);
// 1, 2 or 3 for the first, second or third button (default in the same
// numbering).
std::int32_t Qel_wThreeWayAlert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                                const char *message, std::int32_t type, const char *firstText,
                                const char *secondText, const char *thirdText, std::int32_t defaultButton);

// The message of an alert: each newline that does not follow another
// becomes a blank, so single line breaks join lines and runs keep one break
// fewer. A non-collected copy (null for null).
char *Qel_wAlertMessageCopy(const char *message);

class cQelStatusBox : public cQelDialogWindow {
public:
  cQelStatusBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, const char *message, std::int32_t shown);
  // Ignored by a box that shows the splash bitmap.
  void messageSet(const char *text);

  cQelStaticText *myText = nullptr;
  std::int32_t myShowsBitmap = 0;
};

cQelStatusBox *Qel_StatusBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const char *message, std::int32_t shown);

#endif
