/*
 * Keeps one table of function pointers through which the core reaches the layers above it. The
 * table starts with a fallback in each slot, Qel_InstallUpper replaces slots one by one, and
 * Qel_Upper hands it out for reading. Since neither step can leave a null slot, callers may call
 * through an entry without testing it.
 */
#include "corelang/upper.h"

namespace {

// Serves both userScreen and currentApplication, where null means there is no such object.
cQelObject *noObject() { return nullptr; }
void nothing() {}
void noPath(const char *) {}
void noDialogPath(char *) {}
char *noPrompt(cQelObject *, short, short, char *, char *, char *, char *, char *) { return nullptr; }
// 0 cannot be mistaken for a button, since a warning's buttons count from 1.
std::int32_t noErrorAlert(std::int16_t, std::int16_t, const char *) { return 0; }
std::int32_t noFatalAlert(const char *) { return 0; }
std::int32_t noWarningAlert(const char *, const char *, const char *, const char *) { return 0; }
int noInterrupt(int) { return 0; }
bool noEventStep() { return false; }
void noPolling(bool (*)()) {}
void *noCursor() { return nullptr; }
void keepCursor(void *) {}
double noDateTime(cQelObject *) { return 0; }
std::int32_t no16Bit() { return 0; }
void ignoreValue(Any) {}
// -1 and not 0, which would claim that no program of that name runs.
std::int32_t cannotTell(const char *, std::int32_t, std::int32_t) { return -1; }

// A member left out here would be null until installed, so a new member of QelUpper needs a
// fallback in this list. The initialisers are constants, so the table is ready before dynamic
// initialisers run.
QelUpper gUpper = {
    .userScreen = noObject,
    .setPath = noPath,
    .initUserWindowing = nothing,
    .destroyUserWindows = nothing,
    .cleanupDevices = nothing,
    .freeDefaultControlFont = nothing,
    .promptForText = noPrompt,
    .showErrorAlert = noErrorAlert,
    .showFatalAlert = noFatalAlert,
    .showWarningAlert = noWarningAlert,
    .setUserFileDialogPath = noDialogPath,
    .checkInterrupt = noInterrupt,
    .clearInterrupt = nothing,
    .currentApplication = noObject,
    .raiseApplicationWindows = nothing,
    .applicationEventStep = noEventStep,
    .pollAutomation = noPolling,
    .getCursor = noCursor,
    .setCursor = keepCursor,
    .dateTimeValue = noDateTime,
    .oracle16Bit = no16Bit,
    .setKeyBindings = ignoreValue,
    .findCmd = cannotTell,
};

// A null entry keeps what the slot holds, which may be an earlier install and not the fallback.
template <typename F>
void take(F &slot, F entry) {
  if (entry)
    slot = entry;
}

} // namespace

// Installs merge: a second table replaces the slots it fills and leaves the others. A new member
// needs its line here too, or its entry is ignored.
void Qel_InstallUpper(const QelUpper &u) {
  take(gUpper.userScreen, u.userScreen);
  take(gUpper.setPath, u.setPath);
  take(gUpper.initUserWindowing, u.initUserWindowing);
  take(gUpper.destroyUserWindows, u.destroyUserWindows);
  take(gUpper.cleanupDevices, u.cleanupDevices);
  take(gUpper.freeDefaultControlFont, u.freeDefaultControlFont);
  take(gUpper.promptForText, u.promptForText);
  take(gUpper.showErrorAlert, u.showErrorAlert);
  take(gUpper.showFatalAlert, u.showFatalAlert);
  take(gUpper.showWarningAlert, u.showWarningAlert);
  take(gUpper.setUserFileDialogPath, u.setUserFileDialogPath);
  take(gUpper.checkInterrupt, u.checkInterrupt);
  take(gUpper.clearInterrupt, u.clearInterrupt);
  take(gUpper.currentApplication, u.currentApplication);
  take(gUpper.raiseApplicationWindows, u.raiseApplicationWindows);
  take(gUpper.applicationEventStep, u.applicationEventStep);
  take(gUpper.pollAutomation, u.pollAutomation);
  take(gUpper.getCursor, u.getCursor);
  take(gUpper.setCursor, u.setCursor);
  take(gUpper.dateTimeValue, u.dateTimeValue);
  take(gUpper.oracle16Bit, u.oracle16Bit);
  take(gUpper.setKeyBindings, u.setKeyBindings);
  take(gUpper.findCmd, u.findCmd);
}

// Refers to the live table, so a kept reference sees later installs.
const QelUpper &Qel_Upper() { return gUpper; }
