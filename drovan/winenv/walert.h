// cQelAlert: the toolkit's modal message box on the host's dialog template
// 800 (message in static 801, buttons IDOK, IDCANCEL and 803): an icon by
// alert type, the message wrapped to at most 60% of the screen width and
// one to three buttons; the yes-or-no question and the three-way alert sit
// on it. cQelStatusBox: a small modeless topmost box with one changing
// message, or the start-up splash bitmap.
#ifndef DROVAN_WINENV_WALERT_H
#define DROVAN_WINENV_WALERT_H

#include "winenv/wdlg.h"

class cQelStaticText;

// cwAlertType.
constexpr std::int32_t kQelAlertError = 0;
constexpr std::int32_t kQelAlertWarning = 1;
constexpr std::int32_t kQelAlertQuestion = 2;
constexpr std::int32_t kQelAlertInformation = 3;

// No answer of an alert (an alert that cannot be made ends the program
// with "Couldn't create alert").
constexpr std::int32_t kQelAlertFailed = -1;

class cQelAlert : public cQelDialogWindow {
public:
  cQelAlert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y, std::int32_t type,
            const char *message, const char *firstText, const char *secondText, std::int32_t shown);

  void destroy() override;
  std::int32_t close() override;
  // Runs the box; myResult becomes 1 (first button), 0 (second) or 2
  // (third). A box that cannot be made is fatal: "Couldn't create alert".
  void doModal() override;
  // 1 the first button, 0 the second, 2 the third.
  virtual void defaultSet(std::int32_t button);

  void alertIconSet(HICON icon);
  HICON alertIconGet();
  // Sets a third button; none or empty: no third button.
  void thirdTextSet(const char *text);

  std::int32_t myX = 0, myY = 0;
  std::int32_t myAlertType = 0;
  std::int32_t myResult = 0;
  std::int32_t myDefaultButton = 1;
  // Set by the three-way alert: a button without a text is left out.
  std::int32_t myThreeWay = 0;
  char *myMessage = nullptr;
  char *myFirstText = nullptr;
  char *mySecondText = nullptr;
  char *myThirdText = nullptr;
  char *myTitle = nullptr;
  cQelContainer *myIcon = nullptr;

private:
  void releaseTexts();
};

cQelAlert *Qel_Alert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                     std::int32_t type, const char *message, const char *firstText, const char *secondText,
                     std::int32_t shown);
// 1 for the first button, 0 for the second.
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
