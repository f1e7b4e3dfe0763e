// The alerts and the file chooser, through their hooks when installed.
#include "base/TallyAlert.h"

#include <cassert>

#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// Puts alerts, questions and file dialogs on the screen through cQelUserDialogWindow unless a hook
// is installed. The hook pointers below are process-wide state, and each call tests its hook
// first: when one is set, no dialog opens and the hook's answer becomes the result. Alerts share
// one hook that tells them apart by a kind letter, while the get-file and put-file dialogs have
// one each.
constexpr std::int32_t kCoordsInches = 1;

TallyAlertFn gAlertHook = nullptr;
TallyFileFn gFileHook = nullptr;
TallyFileFn gPutFileHook = nullptr;

// The cast is unchecked, so a parent that isn't null must really be a cQelScreenWindow. Null stays
// null.
cQelScreenWindow *screenOf(cQelWindow *w) { return static_cast<cQelScreenWindow *>(w); }

} // namespace

// A test seam: a checking run answers the alerts in place of a person.
extern "C" TallyAlertFn Tally_SetAlertHook(TallyAlertFn hook) {
  TallyAlertFn previous = gAlertHook;
  // The previous hook goes back to the caller, which can install it again when done and so nest
  // hooks.
  gAlertHook = hook;
  return previous;
}

void Tally_StopAlert(cQelWindow *parent, const char *message) {
  // Goes through the overload that takes units, which is where the hook is tested, so the hook is
  // called once.
  Tally_StopAlertAt(parent, message, 1, 1, kCoordsInches);
}

void Tally_NoteAlert(cQelWindow *parent, const char *message, const char *button) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('n', message));
  cQelUserDialogWindow::cwNoteAlert(screenOf(parent), message, button, 1, 1, kCoordsInches);
}

void Tally_NoteAlertAt(cQelWindow *parent, const char *message, double x, double y, std::int32_t units) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('n', message));
  cQelUserDialogWindow::cwNoteAlert(screenOf(parent), message, "OK", x, y, units);
}

void Tally_StopAlertAt(cQelWindow *parent, const char *message, double x, double y) {
  assert(parent && "an alert in the parent's units needs the parent");
  // The units are read from the parent even when a hook will answer, hence the assert; the other
  // alerts here pass a null parent on.
  Tally_StopAlertAt(parent, message, x, y, parent->coordUnits());
}

void Tally_StopAlertAt(cQelWindow *parent, const char *message, double x, double y, std::int32_t units) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('s', message));
  cQelUserDialogWindow::cwStopAlert(screenOf(parent), message, "OK", x, y, units);
}

void Tally_NoteAlertBeside(cQelWindow *window, const char *message, double inches) {
  assert(window && "a note beside a window needs the window");
  // The corner is in the window's own units, and dividing by the units per inch turns it into
  // inches. With a corner at 300, 100 units to the inch and an offset of 0.5, the note goes to 3.5
  // inches.
  Tally_NoteAlertAt(window, message, window->uXPos() / window->xCoordUnit(kCoordsInches) + inches,
                    window->uYPos() / window->yCoordUnit(kCoordsInches) + inches, kCoordsInches);
}

bool Tally_YesOrNo(cQelWindow *parent, const char *message, const char *yes, const char *no,
                   bool noIsDefault) {
  // With a hook, the button texts and the default are ignored; any nonzero answer counts as yes.
  if (gAlertHook)
    return gAlertHook('q', message) != 0;
  // The default is passed as 1 for the yes button and 0 for the no button.
  return cQelUserDialogWindow::cwYesOrNo(screenOf(parent), message, yes, no, noIsDefault ? 0 : 1, 1, 1,
                                         kCoordsInches) != 0;
}

bool Tally_YesOrNoAt(cQelWindow *parent, const char *message, const char *yes, const char *no, double x,
                     double y, std::int32_t units) {
  if (gAlertHook)
    return gAlertHook('q', message) != 0;
  return cQelUserDialogWindow::cwYesOrNo(screenOf(parent), message, yes, no, 1, x, y, units) != 0;
}

std::int32_t Tally_ThreeWay(cQelWindow *parent, const char *message, const char *first, const char *second,
                            const char *third, std::int32_t alertType) {
  if (gAlertHook)
    return gAlertHook('3', message);
  return cQelUserDialogWindow::cwThreeWayDialog(screenOf(parent), message, first, second, third, 1, alertType,
                                                1, 1, kCoordsInches);
}

// A test seam: a checking run chooses the files in place of a person.
extern "C" TallyFileFn Tally_SetFileHook(TallyFileFn hook) {
  TallyFileFn previous = gFileHook;
  gFileHook = hook;
  return previous;
}

std::string Tally_GetFile(cQelWindow *parent, const char *prompt, const char *title, const char *defaultName,
                          const char *filter) {
  if (gFileHook) {
    const char *chosen = gFileHook(title);
    // A std::string may not be built from a null pointer, so a null answer becomes an empty string
    // here.
    return chosen ? chosen : "";
  }
  Any chosen = cQelUserDialogWindow::cwGetFile(screenOf(parent), prompt, title, defaultName, filter, 1, 1,
                                               kCoordsInches);
  // A nil result is caught before conversion, and the text is copied into the returned string, so
  // the caller holds nothing of the dialog's.
  const char *text = chosen.isNil() ? nullptr : Qel_AnyToString(chosen, 0);
  return text ? text : "";
}

// A test seam: a checking run names the files to write in place of a
// person.
extern "C" TallyFileFn Tally_SetPutFileHook(TallyFileFn hook) {
  TallyFileFn previous = gPutFileHook;
  gPutFileHook = hook;
  return previous;
}

std::string Tally_PutFile(cQelWindow *parent, const char *prompt, const char *title, const char *defaultName,
                          const char *filter, double x, double y, std::int32_t units,
                          const char *defaultExtension, bool overwritePrompt) {
  // The hook sees the title alone, so neither the default name and extension nor the overwrite
  // question has any effect on its path.
  if (gPutFileHook) {
    const char *chosen = gPutFileHook(title);
    return chosen ? chosen : "";
  }
  Any chosen = cQelUserDialogWindow::cwPutFile(screenOf(parent), prompt, title, defaultName, filter, x, y,
                                               units, overwritePrompt ? 1 : 0, defaultExtension);
  const char *text = chosen.isNil() ? nullptr : Qel_AnyToString(chosen, 0);
  return text ? text : "";
}
