// The language's dialog window and the language class cwDialogWindow.
#include "ui/udialog.h"
#include "ui/uinspect.h"

#include "corelang/array.h"
#include "corelang/builtins.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/langexec.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"
#include "drovan/registration.h"
#include "graphics/port.h"
#include "ui/ubmedit.h"
#include "ui/uevents.h"
#include "ui/urtdrovan.h"
#include "ui/uutils.h"
#include "win32/windlg.h"
#include "winenv/walert.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wfiledlg.h"
#include "winenv/wprogress.h"
#include "winenv/wprompt.h"
#include "winenv/wutils.h"
#include "winenv/wwindow.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <strings.h>

namespace {

// Runs the language's modal dialogs and its standard boxes: alerts, prompts, file choosers, the
// icon editor and the progress box. The alert, prompt and chooser functions answer at once in
// batch mode; otherwise they check the units, turn the position into pixels, settle on a living
// parent and run a native box. A modal dialog loops over events until its done flag is set, and a
// global level counts the loops that are running. The progress functions share one current box and
// the parameters of the box it replaced. Notifiers check or clear this state when the program is
// back at top level.
constexpr std::int32_t kArrowCursor = 8;

// Does nothing when there is no application window. It is called when a dialog is made and again
// by each doModal, before the test for a loop already running.
void makeApplicationSensitive() {
  if (auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication))
    app->sensitiveSet();
}

constexpr short kTopLevel = 3;

// Back at top level no modal loop runs.
cQelNotifier *modalEnded(short code, std::int32_t) {
  if (code != kTopLevel)
    return nullptr;
  // doModal lowers the level on its normal path and in its catch block, so a level above zero here
  // means that the counting lost its balance.
  QEL_ASSERT(gQel_MessageLoopLevel == 0, "udialog", 1);
  gQel_WatchCursorActive = 0;
  Qel_RtEndHook(code);
  return nullptr;
}

} // namespace

cQelUserDialogWindow::cQelUserDialogWindow(cQelScreenWindow *parent, const char *title, double x, double y,
                                           double width, double height, std::int32_t visible,
                                           std::int32_t style, std::int32_t units)
    : cQelLanguageWindow(parent, title ? title : "", x, y, width, height, visible, style, units) {
  // A done flag of 1 means that no loop runs. doModal relies on it: with 0 the first call would
  // only bring the window forward and never start a loop.
  myModalDone = 1;
  // The port takes the same size and units as the window, so both measure alike.
  makePort(width, height, units);
  Qel_RtWindowHook();
  makeApplicationSensitive();
}

cQelUserDialogWindow *cQelUserDialogWindow::create(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units) {
  auto *d = new cQelUserDialogWindow(parent, title, x, y, width, height, visible, style, units);
  // This path sets the type ID itself, while the language's constructor entry goes through
  // Qel_NewForLanguage instead.
  d->SetTypeID(kQelIDDialogWindow);
  return d;
}

cQelWindow *cQelUserDialogWindow::parent() {
  // The check comes before the owner is read, so a destroyed window is caught before its field is
  // used.
  Qel_CheckWindowAlive(this);
  return myOwnerWindow;
}

// Returns only when myModalDone has become nonzero, which has to happen while an event is handled.
// The cursor shape, the loop level and the done flag are put back on both ways out, and
// doPostModal and hide run on both as well. Dialogs may nest: each call adds one level and keeps
// its own saved cursor on the stack.
void cQelUserDialogWindow::doModal() {
  // One notifier serves all dialogs of the process, so the flag is static and not a member; it is
  // added with the first modal run.
  static bool notifierAdded = false;
  if (!notifierAdded) {
    Qel_SrAddNotifier(&modalEnded, 0);
    notifierAdded = true;
  }
  // The hook belongs to the outermost loop only: a dialog opened from another one finds the level
  // at 1 and skips it.
  if (gQel_MessageLoopLevel == 0)
    Qel_RtLoopHook();
  Qel_RtWindowHook();
  makeApplicationSensitive();
  if (!myModalDone) {
    // Already in its loop: brought forward, no second loop.
    show();
    select();
    return;
  }
  doPreModal();
  // An interrupt still pending from earlier would otherwise be found by the loop's first check and
  // disturb the new dialog.
  Qel_wClearInterrupt();
  // The dialog's own shape is kept here because the arrow replaces it as long as the loop runs.
  std::int32_t cursor = myCursorShape;
  myCursorShape = kArrowCursor;
  // Cleared before the init event is sent. A handler that sets the flag again ends the dialog
  // before the first turn of the loop, and a handler that calls doModal again takes the branch for
  // a running loop above.
  myModalDone = 0;
  // Raised just before the try block with nothing between that can throw, so that the decrement in
  // the catch block always has its match.
  ++gQel_MessageLoopLevel;
  myLastControl = nullptr;
  try {
    // The init event goes out before this show, so a handler can fill the controls before the
    // dialog is brought up.
    send(this, kQelDialogInitEvent, 0, Any());
    show();
    select();
    while (!myModalDone) {
      // Reset on each turn, so that counts from separate events do not add up over a long dialog.
      gQel_OutOfMemCounter = 0;
      doOneEvent();
      // The original cursor is put back before the interrupt is handled, so code that runs there
      // finds the dialog's own shape. If it throws, the catch block sets the same shape again,
      // which does no harm.
      if (Qel_wCheckInterrupt(0)) {
        myCursorShape = cursor;
        Qel_Interrupt();
      }
      if (gQel_Abort)
        Qel_RaiseWindowAbort();
    }
  } catch (...) {
    // Undoes what was set before the try block. The done flag must be set here because the loop
    // was left while it was still 0; without that, the next doModal would only bring the window
    // forward. The exception then goes on to the caller.
    --gQel_MessageLoopLevel;
    myCursorShape = cursor;
    myModalDone = 1;
    doPostModal();
    hide();
    throw;
  }
  // The flag needs no change on this path, since the loop ends only when it is nonzero.
  --gQel_MessageLoopLevel;
  myCursorShape = cursor;
  doPostModal();
  hide();
}

// ---- The standard dialogs -----------------------------------------------------------------

namespace {

// The preference is read anew on each call, so a change takes effect with the next dialog.
bool batchMode() { return Qel_GetBooleanPreference(".BatchMode") != 0; }

// A NIL text argument counts as the empty string.
const char *text(const char *s) { return s ? s : ""; }
// NIL and the empty string count as the same here, while stringOrNil keeps them apart.
bool isEmpty(const char *s) { return !s || !*s; }

// The global switch replaces the caption of each box that asks here, whatever kind of box it is.
const char *caption(const char *own) { return gQel_Pellorwyn ? "Pellorwyn" : own; }

// Accepts 0 to 4. The value -1 that cwNoteAlert knows for inherited units is refused here unless
// it was replaced before.
void checkUnits(std::int32_t units) {
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%d)", static_cast<int>(units));
}

// A position in units becomes pixels; -1.0 stays the toolkit's default.
std::int16_t toPixels(double value, double factor) {
  // Only exactly -1.0 stands for the default place. The test comes before the scaling: at 8 pixels
  // per unit the marker would otherwise turn into a real position.
  if (value == -1.0)
    return -1;
  // For values from zero up, adding a half and cutting the fraction rounds to the nearest pixel:
  // 10.4 units at 1.5 pixels give 15.6, then 16.1, then 16.
  return static_cast<std::int16_t>(std::trunc(value * factor + 0.5));
}

// Pixels in the 16-bit form that the alert functions take; -1 in either field asks for the default
// place.
struct Position {
  std::int16_t x, y;
};

Position pixelPosition(double x, double y, std::int32_t units) {
  // Factors of 1 mean pixels, so a factor that the call below leaves alone takes the value as it
  // is.
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  // The two axes are treated apart: x of -1.0 with y of 2 at 20 pixels per unit gives -1 and 40.
  return {toPixels(x, fx), toPixels(y, fy)};
}

// The standard dialogs refuse units they do not know before they place a box.
Position checkedPosition(double x, double y, std::int32_t units) {
  checkUnits(units);
  return pixelPosition(x, y, units);
}

Any stringOrNil(const char *s) {
  // Null becomes NIL, but an empty string stays a string, so a program can tell a cancelled prompt
  // from an empty answer.
  if (!s)
    return Any();
  return Any(static_cast<const char *>(Qel_CopyString(s)));
}

// Runs an alert made for the purpose and answers its result; a question
// without a cancel choice leaves Escape unanswered.
std::int32_t runAlert(cQelAlert *alert, bool question = false) {
  // The caller decides whether the box counts as a question; among the alerts here only
  // Qel_YesOrNoAlert can ask for that.
  if (question)
    Qel_wRunQuestion(alert);
  else
    alert->doModal();
  // The result must be read before the alert is destroyed. The alert belongs to this function from
  // here on, so a caller must not use it after the call.
  std::int32_t result = alert->myResult;
  alert->destroy();
  return result;
}

// A box that could not be shown never answers yes.
std::int32_t firstButtonOnly(std::int32_t result) { return result == 1 ? 1 : 0; }

// A second button that backs out ("Cancel", "&Cancel"); without a text it
// is the template's "No".
bool cancels(const char *second) {
  // Without a text of its own the second button does not count as a way to back out.
  if (!second)
    return false;
  // Ampersands mark the shortcut letter in a button text, so they are dropped before the
  // comparison: "C&ancel" is compared as "Cancel".
  std::string label;
  for (const char *c = second; *c; ++c)
    if (*c != '&')
      label += *c;
  // Compares six letters and ignores case, so "CANCEL" and "Cancel all" both count, while "No"
  // does not.
  return strncasecmp(label.c_str(), "Cancel", 6) == 0;
}

} // namespace

// Answers the given parent while it is alive, else the application window. The application window
// is checked first in both cases, so a destroyed one is replaced even when the caller's parent is
// used.
cQelScreenWindow *Qel_DialogParent(cQelScreenWindow *parent) {
  auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication);
  if (!app || app->myDestroyed) {
    // The slot is emptied first, so that the destroyed window can no longer be reached through it
    // while the default one is made.
    gQel->UserApplication = nullptr;
    app = Qel_DefaultUserApplication();
  }
  if (parent && !parent->myDestroyed)
    return parent;
  return app;
}

// The two unnamed parameters are ignored. The result is the raw one of the alert; the language
// entry compares it with 1.
std::int32_t Qel_StopAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                           const char *okstr, const char *, std::int16_t) {
  parent = Qel_DialogParent(parent);
  return runAlert(
      Qel_Alert(parent, caption("Error"), x, y, kQelAlertError, text(message), okstr, nullptr, 0));
}

std::int32_t Qel_NoteAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                           const char *okstr, const char *, std::int16_t) {
  parent = Qel_DialogParent(parent);
  cQelAlert *alert =
      Qel_Alert(parent, caption("Note"), x, y, kQelAlertInformation, text(message), okstr, nullptr, 0);
  // Its events pass through the deferred queue like a language window's.
  alert->myKind = kQelLanguageWindowKind;
  return runAlert(alert);
}

std::int32_t Qel_CautionAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                              const char *okstr, const char *cancelstr, std::int32_t okIsDefault) {
  parent = Qel_DialogParent(parent);
  cQelAlert *alert =
      Qel_Alert(parent, caption("Warning"), x, y, kQelAlertWarning, text(message), okstr, cancelstr, 0);
  // Any nonzero flag is passed on as exactly 1.
  alert->defaultSet(okIsDefault ? 1 : 0);
  // The second button and a box that did not come up give the same answer, 0.
  return firstButtonOnly(runAlert(alert));
}

// The second button's text chooses how the box runs: with "No" or no text it runs as a question
// and Escape stays unanswered, with "&Cancel" it runs as an ordinary alert. Only the first button
// answers 1.
std::int32_t Qel_YesOrNoAlert(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                              const char *yesstr, const char *nostr, std::int32_t okIsDefault) {
  parent = Qel_DialogParent(parent);
  cQelAlert *alert =
      Qel_Alert(parent, caption("YesNo"), x, y, kQelAlertQuestion, text(message), yesstr, nostr, 0);
  alert->defaultSet(okIsDefault ? 1 : 0);
  // Escape backs out: it presses a second button that cancels, but never
  // answers a No that may throw the user's work away.
  return firstButtonOnly(runAlert(alert, !cancels(nostr)));
}

// Passes the result on unfolded, unlike the two-button alerts, because the caller needs to know
// which button it was. The default button is not checked here; cwThreeWayDialog does that before
// it calls.
std::int32_t Qel_ThreeWayDialog(cQelScreenWindow *parent, std::int16_t x, std::int16_t y, const char *message,
                                std::int32_t alertKind, const char *yesstr, const char *nostr,
                                const char *cancelstr, std::int32_t defaultButton) {
  parent = Qel_DialogParent(parent);
  return Qel_wThreeWayAlert(parent, caption("Message Dialog"), x, y, text(message), alertKind, yesstr, nostr,
                            cancelstr, defaultButton);
}

// ---- The error display's alerts ----

namespace {

// Only a program with its windows up has someone to answer an alert.
bool alertsShown() {
  // The pointer is tested before its destroyed flag is read. The slot is read directly and not
  // through Qel_DialogParent, since that would create an application window just to report an
  // error.
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  return gQel->WindowsEnabled && app && !app->myDestroyed && !batchMode();
}

const char *productCaption() { return gQel_Pellorwyn ? "Pellorwyn" : "Drovan"; }

} // namespace

// The answer tells whether the alert was put up, not what was pressed: 0 means that the message
// was not shown here.
std::int32_t Qel_ShowErrorAlert(std::int16_t x, std::int16_t y, const char *message) {
  if (!alertsShown())
    return 0;
  cQelScreenWindow *parent = Qel_wGetValidDialogParent();
  runAlert(Qel_Alert(parent, productCaption(), x, y, kQelAlertError, text(message), "OK", nullptr, 0));
  return 1;
}

std::int32_t Qel_ShowFatalAlert(const char *message) {
  if (!alertsShown())
    return 0;
  // A null owner keeps this box independent of the language's windows. MessageBox returns 0 when
  // it fails, which is reported like a box that was not shown.
  return MessageBox(nullptr, text(message), productCaption(), MB_ICONERROR | MB_OK) != 0 ? 1 : 0;
}

std::int32_t Qel_ShowWarningAlert(const char *message, const char *first, const char *second,
                                  const char *third) {
  if (!alertsShown())
    return 0;
  // The box stands at pixel position 10, 10 with the first button as the default, and its caption
  // does not depend on the product switch.
  std::int32_t chosen = Qel_wThreeWayAlert(Qel_wGetValidDialogParent(), "Runtime Warning", 10, 10,
                                           text(message), kQelAlertWarning, first, second, third, 1);
  // A negative result is folded into 0, the same answer as when no alert can be shown; any other
  // result passes through.
  return chosen < 0 ? 0 : chosen;
}

// Gives out a copy, so a later change of the stored path leaves the caller's text alone. Without a
// stored path the copy is empty, not null.
char *Qel_GetUserFileDialogPath() { return Qel_CopyString(text(gQel_UserFileDialogPath)); }

std::int32_t cQelUserDialogWindow::cwStopAlert(cQelScreenWindow *parent, const char *message,
                                               const char *okstr, double x, double y, std::int32_t units) {
  // Batch mode answers as if OK had been pressed. It returns before the units are checked, so an
  // illegal unit is reported only when a box would be shown.
  if (batchMode())
    return 1;
  Position p = checkedPosition(x, y, units);
  return Qel_StopAlert(parent, p.x, p.y, message, okstr, nullptr, 0) == 1 ? 1 : 0;
}

std::int32_t cQelUserDialogWindow::cwNoteAlert(cQelScreenWindow *parent, const char *message,
                                               const char *okstr, double x, double y, std::int32_t units) {
  if (batchMode())
    return 1;
  // Inherited units: those of the parent's top-level window.
  if (units == -1 && parent && !parent->myDestroyed) {
    // The value -1 is replaced only when the parent has a top-level window with a port. In that
    // case a port with units 2 makes x and y count in units 2; otherwise -1 stays and the check
    // below refuses it.
    cQelScreenWindow *top = parent->toScreenWindow();
    if (top && top->myPort)
      units = top->myPort->myUnits;
  }
  Position p = checkedPosition(x, y, units);
  return Qel_NoteAlert(parent, p.x, p.y, message, okstr, nullptr, 0) == 1 ? 1 : 0;
}

std::int32_t cQelUserDialogWindow::cwCautionAlert(cQelScreenWindow *parent, const char *message,
                                                  const char *okstr, const char *cancelstr,
                                                  std::int32_t okIsDefault, double x, double y,
                                                  std::int32_t units) {
  // With nobody to ask, the default button decides: 1 when OK is the default, else 0.
  if (batchMode())
    return okIsDefault ? 1 : 0;
  Position p = checkedPosition(x, y, units);
  return Qel_CautionAlert(parent, p.x, p.y, message, okstr, cancelstr, okIsDefault);
}

std::int32_t cQelUserDialogWindow::cwYesOrNo(cQelScreenWindow *parent, const char *message,
                                             const char *yesstr, const char *nostr, std::int32_t okIsDefault,
                                             double x, double y, std::int32_t units) {
  // Batch mode takes the default button here as well, so a script gets No when No is the default.
  if (batchMode())
    return okIsDefault ? 1 : 0;
  Position p = checkedPosition(x, y, units);
  return Qel_YesOrNoAlert(parent, p.x, p.y, message, yesstr, nostr, okIsDefault);
}

Any cQelUserDialogWindow::cwPromptDialog(cQelScreenWindow *parent, const char *prompt, const char *title,
                                         const char *okstr, const char *cancelstr, const char *defaultText,
                                         double x, double y, std::int32_t units) {
  // An absent default text gives the empty string here and not NIL, unlike the file choosers in
  // batch mode.
  if (batchMode())
    return stringOrNil(text(defaultText));
  Position p = checkedPosition(x, y, units);
  char *answer =
      Qel_PromptForText(Qel_DialogParent(parent), p.x, p.y, const_cast<char *>(text(title)),
                        const_cast<char *>(text(prompt)), const_cast<char *>(text(okstr)),
                        const_cast<char *>(text(cancelstr)), const_cast<char *>(text(defaultText)));
  // A null answer reaches the program as NIL, while a text that was left empty arrives as an empty
  // string.
  return stringOrNil(answer);
}

std::int32_t cQelUserDialogWindow::cwThreeWayDialog(cQelScreenWindow *parent, const char *message,
                                                    const char *yesstr, const char *nostr,
                                                    const char *cancelstr, std::int32_t defButton,
                                                    std::int32_t alertType, double x, double y,
                                                    std::int32_t units) {
  // Batch mode answers the default button when it is 1 to 3, else 1. It does not look at whether
  // that button has a text.
  if (batchMode())
    return defButton >= 1 && defButton <= 3 ? defButton : 1;
  // The array lets the button number select its text: number 3 looks at cancelstr. The range is
  // tested first, so 0 or 4 raises the error without reading outside the array. An empty cancelstr
  // with default 3 is refused too.
  const char *texts[] = {yesstr, nostr, cancelstr};
  if (defButton < 1 || defButton > 3 || isEmpty(texts[defButton - 1]))
    Qel_RuntimeError("Default button number %ld does not exist", static_cast<long>(defButton));
  Position p = checkedPosition(x, y, units);
  return Qel_ThreeWayDialog(parent, p.x, p.y, message, alertType, yesstr, nostr, cancelstr, defButton);
}

namespace {

// Runs a file chooser from the user's folder; a chosen file's folder
// becomes the user's folder, and the toolkit's folder is left as it was.
Any runFileChooser(const std::function<char *()> &choose) {
  // The toolkit has one current folder, which the chooser moves. It is kept here and put back on
  // both ways out, so file access elsewhere in the program does not shift.
  char *kept = Qel_wGetPath();
  QEL_ASSERT(gQel_UserFileDialogPath, "udialog", 2);
  Qel_wSetPath(gQel_UserFileDialogPath);
  char *chosen = nullptr;
  try {
    chosen = choose();
  } catch (...) {
    // The user's folder stays as it was when the chooser throws; only the toolkit's folder is put
    // back.
    Qel_wSetPath(kept);
    throw;
  }
  // Has to come before the toolkit's folder is put back, because the chosen file's folder is read
  // from there. When the chooser answers null nothing is stored, so the next one starts in the
  // same place.
  if (chosen)
    if (char *folder = Qel_wGetPath())
      Qel_SetUserFileDialogPath(folder);
  Qel_wSetPath(kept);
  return stringOrNil(chosen);
}

// In batch mode a chooser answers its default name at once, and NIL when
// there is none: nobody is there to answer a dialog.
Any batchAnswer(const char *defaultName) { return isEmpty(defaultName) ? Any() : stringOrNil(defaultName); }

} // namespace

Any cQelUserDialogWindow::cwGetFile(cQelScreenWindow *parent, const char *prompt, const char *title,
                                    const char *defaultName, const char *filterString, double x, double y,
                                    std::int32_t units) {
  // With a default name of "out.txt" batch mode answers "out.txt"; with an empty or NIL one it
  // answers NIL.
  if (batchMode())
    return batchAnswer(defaultName);
  Position p = checkedPosition(x, y, units);
  parent = Qel_DialogParent(parent);
  // The lambda may capture by reference because runFileChooser calls it before it returns and does
  // not keep it.
  return runFileChooser([&] {
    // A fresh info is made for each call with the filter for all files, so no choice is carried
    // over from an earlier dialog.
    wFileInfo info{kQelAllFilesFilter};
    return Qel_wGetFile(parent, p.x, p.y, text(title), text(prompt), text(defaultName), text(filterString),
                        &info);
  });
}

Any cQelUserDialogWindow::cwPutFile(cQelScreenWindow *parent, const char *prompt, const char *title,
                                    const char *defaultName, const char *filterString, double x, double y,
                                    std::int32_t units, std::int32_t overwritePrompt,
                                    const char *defaultExtension) {
  if (batchMode())
    return batchAnswer(defaultName);
  Position p = checkedPosition(x, y, units);
  parent = Qel_DialogParent(parent);
  return runFileChooser([&] {
    wFileInfo info{kQelAllFilesFilter};
    // A default extension needs the other native function, whose parameters come in another order:
    // the filter string goes last there. NIL and empty extensions both take the plain way below.
    if (!isEmpty(defaultExtension))
      return Qel_wPutFileWithExtension(parent, p.x, p.y, text(title), text(prompt), text(defaultName), &info,
                                       defaultExtension, "", "", overwritePrompt, text(filterString));
    return Qel_wPutFile(parent, p.x, p.y, text(title), text(prompt), text(defaultName), text(filterString),
                        &info, overwritePrompt);
  });
}

Any cQelUserDialogWindow::cwSelectPath(cQelScreenWindow *parent, const char *title, double x, double y,
                                       std::int32_t units) {
  // Batch mode answers the toolkit's current folder, not the folder kept for the file choosers.
  if (batchMode())
    return stringOrNil(Qel_wGetPath());
  Position p = checkedPosition(x, y, units);
  // The window layer always has the folder browser that only the newer
  // systems had; the older systems' way through the open-file dialog is
  // not needed.
  parent = Qel_DialogParent(parent);
  // Unlike the file choosers this neither starts from the user's folder nor stores the chosen one.
  return stringOrNil(Qel_wSelectPath(parent, p.x, p.y, text(title)));
}

void cQelUserDialogWindow::cwSetFileDialogPath(const char *pathname) {
  // Both NIL and the empty string are refused, since the choosers need a folder to start from.
  if (isEmpty(pathname))
    Qel_RuntimeError("Pathname must not be NIL");
  // An equal path is not stored again, which also covers an argument that is the stored string
  // itself.
  if (!gQel_UserFileDialogPath || std::strcmp(gQel_UserFileDialogPath, pathname) != 0)
    Qel_SetUserFileDialogPath(const_cast<char *>(pathname));
}

char *cQelUserDialogWindow::cwGetFileDialogPath() { return Qel_GetUserFileDialogPath(); }

// ---- The icon editor entry ----

namespace {

// The bits as the language's source text, four values a line.
void printIconSource(const std::int32_t *bits, std::int32_t count) {
  std::string out = "bitmap = new long[*] =\n    {";
  char value[32];
  for (std::int32_t i = 0; i < count; ++i) {
    // The separator goes in front of each value, so that none follows the last. Value 0 opens the
    // first line, values 4, 8 and so on open a new one after a comma, and the others follow on the
    // same line. Eight values thus give two lines.
    const char *format = i == 0 ? "\n    0x%08X" : i % 4 == 0 ? ",\n    0x%08X" : ", 0x%08X";
    // The cast to unsigned fits the X format: -1 prints as 0xFFFFFFFF. The longest piece has 16
    // characters, well within the buffer.
    std::snprintf(value, sizeof value, format, static_cast<unsigned>(bits[i]));
    out += value;
  }
  out += "\n    };\n";
  // The text goes through "%s" so that it is printed as it stands and never read as a format.
  Qel_RtPrintf("%s", out.c_str());
}

} // namespace

cQelArray *cQelUserDialogWindow::cwEditIcon(cQelScreenWindow *parent, cQelArray *bits,
                                            std::int32_t consolePrint) {
  // The caller's array is copied in here and stays unchanged; the edited bits come back in a new
  // array. Sixteen rows of 16 bits fill 8 longs, and 32 rows of 32 bits fill all 32.
  std::int32_t words[32] = {};
  std::int32_t size = 0;
  if (bits) {
    std::int32_t n = bits->nElements();
    if (n != 8 && n != 32)
      Qel_RuntimeError("Bitmap must be an array of 8 or 32 longs");
    for (std::int32_t i = 0; i < n; ++i)
      words[i] = bits->getLong(i);
    // The length decides the side of the icon: 8 longs hold 256 bits, which is 16 by 16, and 32
    // longs hold 1024 bits, which is 32 by 32.
    size = n == 8 ? 16 : 32;
  }
  // The size goes in and may come back changed. Without bits it goes in as 0 with a null pointer,
  // so there is no icon to start from.
  std::int32_t *edited = Qel_EditBitmap(parent, bits ? words : nullptr, &size);
  // No result from the editor means NIL for the program, and nothing is printed.
  if (!edited)
    return nullptr;
  // Counted from the size after the call and not from the length of the input, which may be
  // absent.
  std::int32_t count = size == 16 ? 8 : 32;
  if (consolePrint)
    printIconSource(edited, count);
  cQelArray *result = Qel_Array(kQelTypeLong, count);
  for (std::int32_t i = 0; i < count; ++i)
    result->set(static_cast<int>(edited[i]), i);
  return result;
}

// ---- The progress box ----

namespace {

// What a box was made with, to make it again.
struct ProgressParams {
  // The position is in pixels, with -1 for the default place. A percentage of -1 means that there
  // is none to bring back; it is filled in only when another box replaces this one.
  std::int32_t x = 0, y = 0;
  std::string message, abortText;
  std::int32_t percent = -1;
  std::int32_t hasBar = 0, hasButton = 0;
};

// The collected objects the progress bookkeeping holds: a collector root.
struct ProgressRoots {
  // The box may have been destroyed from elsewhere while the pointer is still set, so it is tested
  // with liveBox before use.
  cQelProgressBox *box;
  cQelScreenWindow *owner;         // the current box's
  cQelScreenWindow *previousOwner; // the replaced box's; null when none
};
ProgressRoots gProgress{};

// The current box's parameters (its texts stay alive here while it shows
// them) and the replaced box's.
ProgressParams gCurrent, gPrevious;
// The cursor from before the first box, given back when the last one ends. Boxes that replace one
// another do not save it again.
HCURSOR gSavedCursor = nullptr;
// A flag of its own is needed because GetCursor can return null, so the handle alone cannot tell
// whether one was saved.
bool gCursorSaved = false;

// The collector is given the whole structure by address, once for the process. A new pointer to a
// collected object belongs in this structure, or the collector does not see it here.
void registerProgressRoots() {
  static bool registered = false;
  if (registered)
    return;
  Qel_MemRegisterCoreRoot(&gProgress, sizeof gProgress);
  registered = true;
}

bool liveBox() { return gProgress.box && !gProgress.box->myDestroyed; }

void makeBox(cQelScreenWindow *owner, const ProgressParams &params) {
  // The copy comes first because the box is given pointers into gCurrent. Pointers into params
  // would dangle once the caller's local parameters are gone.
  gCurrent = params;
  gProgress.owner = owner;
  gProgress.box = Qel_NewProgressBox(owner, params.x, params.y, gCurrent.message.c_str(), params.hasBar,
                                     params.hasButton, gCurrent.abortText.c_str(), 1);
  gProgress.box->cursorShapeSet(kArrowCursor);
}

// Clears the box and its owner even when the box is already destroyed, so no stale pointer stays
// behind. The previous owner is left alone, because cwProgressDialog sets it just before it calls
// this.
void dropBox() {
  if (liveBox())
    gProgress.box->destroy();
  gProgress.box = nullptr;
  gProgress.owner = nullptr;
}

// No box outlives a top-level run.
cQelNotifier *endProgressAtTopLevel(short code, std::int32_t) {
  // The same event code that ends the modal state above. Without a previous owner, a box from an
  // earlier run cannot be brought back in the next one.
  if (code == 3) {
    dropBox();
    gProgress.previousOwner = nullptr;
  }
  return nullptr;
}

} // namespace

void cQelUserDialogWindow::cwProgressDialog(cQelScreenWindow *parent, const char *message,
                                            std::int32_t hasBar, std::int32_t hasButton,
                                            const char *abortText, double x, double y, std::int32_t units) {
  // The structure has to be known to the collector before the first box or owner is stored in it.
  registerProgressRoots();
  // Checked before any state changes, so an illegal unit leaves the box on the screen as it is.
  checkUnits(units);
  cQelScreenWindow *owner = Qel_DialogParent(parent);
  Position p = pixelPosition(x, y, units);
  ProgressParams made;
  made.x = p.x;
  made.y = p.y;
  made.message = text(message);
  made.abortText = text(abortText);
  made.hasBar = hasBar ? 1 : 0;
  made.hasButton = hasButton ? 1 : 0;
  // No living box means that a new series starts: the cursor is saved, and there is nothing to go
  // back to.
  if (!liveBox()) {
    gSavedCursor = GetCursor();
    gCursorSaved = true;
    gProgress.previousOwner = nullptr;
  } else {
    cQelProgressBox *old = gProgress.box;
    // Has to happen before makeBox writes the new parameters over the current ones. Only one box
    // is remembered: when box C replaces B, which had replaced A, B is kept and A is forgotten.
    gPrevious = gCurrent;
    RECT frame;
    // The real frame is read from the window, since the box may have been moved or placed by
    // default. The stored position would then be out of date or -1.
    GetWindowRect(old->toShellWindowHandle(), &frame);
    gPrevious.x = frame.left;
    gPrevious.y = frame.top;
    // Taken from the box itself, because cwUpdateProgressPercent does not record the value in the
    // parameters.
    gPrevious.percent = old->myPercent;
    gProgress.previousOwner = gProgress.owner;
    // Without a parent of its own the new box takes the old one's place.
    if (!parent && gProgress.owner) {
      // Read before dropBox, which clears the current owner. This overrides the application window
      // that Qel_DialogParent chose for a missing parent, and the requested x and y as well.
      owner = gProgress.owner;
      made.x = gPrevious.x;
      made.y = gPrevious.y;
    }
    dropBox();
  }
  makeBox(owner, made);
}

std::int32_t cQelUserDialogWindow::cwUpdateProgressPercent(std::int32_t percentage) {
  // Without a living box an update does nothing and answers 0, so a program may go on reporting
  // after the box is gone.
  return liveBox() ? gProgress.box->percentSet(percentage) : 0;
}

std::int32_t cQelUserDialogWindow::cwUpdateProgressMessage(const char *message) {
  if (!liveBox())
    return 0;
  // Stored first and then passed from there, so that the text outlives this call. It also becomes
  // the message to bring back if another box replaces this one.
  gCurrent.message = text(message);
  return gProgress.box->messageSet(gCurrent.message.c_str());
}

std::int32_t cQelUserDialogWindow::cwProgressAborted() { return liveBox() ? gProgress.box->wasAborted() : 0; }

void cQelUserDialogWindow::cwEndProgressDialog(std::int32_t restorePrevious) {
  bool restore = false;
  cQelScreenWindow *owner = nullptr;
  ProgressParams params;
  if (liveBox()) {
    // The previous box returns only when the program asks for it and its owner still lives. If
    // not, the call ends the whole series.
    if (restorePrevious && gProgress.previousOwner && !gProgress.previousOwner->myDestroyed) {
      restore = true;
      owner = gProgress.previousOwner;
      // Owner and parameters are kept in locals because the previous owner is cleared further
      // down, before the box is made again.
      params = gPrevious;
    }
    dropBox();
  }
  gProgress.previousOwner = nullptr;
  if (restore) {
    // The box brought back remembers no box before it.
    makeBox(owner, params);
    // A box replaced at 40 percent comes back at its old frame and is set to 40 again. The test
    // lets 0 through and stops the -1 that means no value.
    if (params.hasBar && params.percent >= 0)
      gProgress.box->percentSet(params.percent);
    return;
  }
  // Reached only when no box is brought back, so the saved cursor returns at the end of the
  // series. It also returns when the box was destroyed in another way. Clearing the flag makes a
  // second call harmless.
  if (gCursorSaved) {
    SetCursor(gSavedCursor);
    gCursorSaved = false;
    gSavedCursor = nullptr;
  }
}

std::int32_t cQelUserDialogWindow::cwProgressDialogActive() { return liveBox() ? 1 : 0; }

// ---- The language class cwDialogWindow -----------------------------------------------------

namespace {

using DW = cQelDialogWindow;

// The object argument is ignored; Qel_NewForLanguage makes the window, and the parameters keep the
// order of the constructor.
cQelUserDialogWindow *dialogWindowInit(cQelObject *, cQelScreenWindow *parent, const char *title, double x,
                                       double y, double width, double height, std::int32_t visible,
                                       std::int32_t style, std::int32_t units) {
  return Qel_NewForLanguage<cQelUserDialogWindow>(parent, title, x, y, width, height, visible, style, units);
}

// The flag stands in front of the object here and is handed on unchanged. The window is checked by
// hand, which the guarded entries in the table get from their template argument.
void handleMessageEntry(std::int32_t flag, cQelDialogWindow *self, cQelObject *source, std::int32_t message,
                        std::int32_t param1, Any param2) {
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

} // namespace

namespace {

using UD = cQelUserDialogWindow;

// The eighteen functions, also static methods of cwDialogWindow.
void registerStandardDialogs() {
  using namespace dvreg;
  // The parameters of each method must stay in the order of the C++ function, and defaults are
  // written as text. Position defaults are 1 and not -1, so a program has to pass -1.0 itself to
  // get the toolkit's place. Defaults and checks belong together: cwThreeWayDialog gets button 1
  // with the text "Yes", which passes its own test.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwDialogWindow"),
      staticMethod(kBoolean, "cwStopAlert", entry(&UD::cwStopAlert), "Display alert box with an error icon"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "message"),
      parm(kString, "okstr", {kQelTypeString, "OK"}),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kBoolean, "cwNoteAlert", entry(&UD::cwNoteAlert), "Display alert box with a comment icon"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "message"),
      parm(kString, "okstr", {kQelTypeString, "OK"}),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kBoolean, "cwCautionAlert", entry(&UD::cwCautionAlert),
                   "Display alert box with a warning icon"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "message"),
      parm(kString, "okstr", {kQelTypeString, "OK"}),
      parm(kString, "cancelstr", {kQelTypeString, "Cancel"}),
      parm(kBoolean, "okisdefault", kBooleanTrue),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kBoolean, "cwYesOrNo", entry(&UD::cwYesOrNo), "Display Yes or No query box"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "message"),
      parm(kString, "yesstr", {kQelTypeString, "Yes"}),
      parm(kString, "nostr", {kQelTypeString, "No"}),
      parm(kBoolean, "okisdefault", kBooleanTrue),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kAny, "cwPromptDialog", entry(&UD::cwPromptDialog), "Prompt for a text string"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "prompt"),
      parm(kString, "title", {kQelTypeString, "Prompt Dialog"}),
      parm(kString, "okstr", {kQelTypeString, "OK"}),
      parm(kString, "cancelstr", {kQelTypeString, "Cancel"}),
      parm(kString, "defaultText", kEmptyString),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kLong, "cwThreeWayDialog", entry(&UD::cwThreeWayDialog),
                   "Dialog with up to three choices"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "message"),
      parm(kString, "yesstr", {kQelTypeString, "Yes"}),
      parm(kString, "nostr", {kQelTypeString, "No"}),
      parm(kString, "cancelstr", {kQelTypeString, "Cancel"}),
      parm(kLong, "def_button", {kQelTypeLong, "1"}),
      parm("cwAlertType", "alert_type", enumDefault<kQelAlertWarning>("cwAlertType")),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kAny, "cwGetFile", entry(&UD::cwGetFile), "Prompt for input file name"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "prompt", {kQelTypeString, "File Name"}),
      parm(kString, "title", {kQelTypeString, "Get File"}),
      parm(kString, "defaultName", kEmptyString),
      parm(kString, "filterString", kEmptyString),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kAny, "cwPutFile", entry(&UD::cwPutFile), "Prompt for output file name"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "prompt", {kQelTypeString, "File Name"}),
      parm(kString, "title", {kQelTypeString, "Put File"}),
      parm(kString, "defaultName", kEmptyString),
      parm(kString, "filterString", kEmptyString),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      parm(kBoolean, "overwritePrompt", kBooleanTrue),
      parm(kString, "defaultExtension", kEmptyString),
      staticMethod(kAny, "cwSelectPath", entry(&UD::cwSelectPath), "Prompt for path name"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "title", {kQelTypeString, "Get Path"}),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(arrayOf(kLong), "cwEditIcon", entry(&UD::cwEditIcon), "Edit a bitmap icon"),
      parm(kQelIDScreenWindow, "parent"),
      parm(arrayOf(kLong), "bits", {static_cast<std::int16_t>(arrayOf(kLong).word), "0"}),
      parm(kBoolean, "console_print", kBooleanFalse),
      staticMethod(kVoid, "cwProgressDialog", entry(&UD::cwProgressDialog), "Create a progress box"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "message", {kQelTypeString, "Processing..."}),
      parm(kBoolean, "has_bar", kBooleanTrue),
      parm(kBoolean, "has_button", kBooleanTrue),
      parm(kString, "abort_text", {kQelTypeString, "Abort"}),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kBoolean, "cwUpdateProgressPercent", entry(&UD::cwUpdateProgressPercent),
                   "Update the progress percentage"),
      parm(kLong, "percentage"),
      staticMethod(kBoolean, "cwUpdateProgressMessage", entry(&UD::cwUpdateProgressMessage),
                   "Update the progress message"),
      parm(kString, "message"),
      staticMethod(kBoolean, "cwProgressAborted", entry(&UD::cwProgressAborted),
                   "Return whether progress dialog was aborted"),
      staticMethod(kVoid, "cwEndProgressDialog", entry(&UD::cwEndProgressDialog),
                   "Terminate the progress box"),
      parm(kBoolean, "restore_previous", kBooleanFalse),
      staticMethod(kBoolean, "cwProgressDialogActive", entry(&UD::cwProgressDialogActive),
                   "Is the progress dialog visible?"),
      staticMethod(kVoid, "cwSetFileDialogPath", entry(&UD::cwSetFileDialogPath),
                   "Set starting path for file open dialogs"),
      parm(kString, "pathname"),
      staticMethod(kString, "cwGetFileDialogPath", entry(&UD::cwGetFileDialogPath),
                   "Get starting path for file open dialogs"),
      end(),
  };
  Qel_TypeReg(table);
}

} // namespace

void Qel_FinishDialogWindowSyms() {
  // Fetched here for the viewer that is attached at the end.
  cQelStructSym *cls = Qel_WindowClass(kQelIDDialogWindow);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  // The language reads this field in place, by its byte offset in the object. The class is not of
  // standard layout, which is why GCC would warn and the warning is silenced for this one line.
  const auto lastControl = static_cast<std::int16_t>(offsetof(cQelUserDialogWindow, myLastControl));
#pragma GCC diagnostic pop
  using namespace dvreg;
  // A dialog is made hidden by default, and doModal shows it after the init event. The last
  // control is registered as a protected field and is also open to read through a method.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwDialogWindow"),
      externalName("cQelUserDialogWindow"),
      constructor("cwDialogWindow", entry(&dialogWindowInit), "Create and initialize dialog window"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "title"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "visible", kBooleanFalse),
      parm("cwWindowStyle", "styleFlags", enumDefault<10>("cwWindowStyle")),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      protectedField(kQelIDControl, "myLastControl", lastControl),
      method(kVoid, "close", guarded<&DW::close, Qel_CheckWindowAlive>(),
             "Close the dialog and end modal dialog message loop"),
      method(kVoid, "doModal", guarded<&DW::doModal, Qel_CheckWindowAlive>(),
             "Enter modal dialog message loop"),
      method(kVoid, "endModal", guarded<&DW::endModal, Qel_CheckWindowAlive>(),
             "End modal dialog message loop"),
      virtualMethod(kVoid, "handleMessage", entry(&handleMessageEntry), "Handle messages in dialog window"),
      parm(kQelIDWindow, "source"),
      parm("cwWindowMessage", "message"),
      parm(kLong, "param1"),
      parm(kAny, "param2"),
      method(kQelIDControl, "lastControl", dispatched<&DW::lastControl>(),
             "Return object that ended the modal dialog loop"),
      method(kVoid, "select", guarded<&DW::select, Qel_CheckWindowAlive>(), "Make window active"),
      end(),
  };
  Qel_TypeReg(table);
  // Runs after the class's own table and opens the same class again to add the static functions.
  registerStandardDialogs();
  // Added at registration and not with the first progress box, unlike the notifier of the modal
  // loop.
  Qel_SrAddNotifier(&endProgressAtTopLevel, 0);
  Qel_AttachDialogWindowViewer(cls);
}
