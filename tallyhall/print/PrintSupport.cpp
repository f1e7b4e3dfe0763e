// What the printing commands share.
#include "print/PrintSupport.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "GRPrintDelay.h"
#include "base/TallyAlert.h"
#include "drovan/errors.h"
#include "drovan/platform.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/system.h"
#include "drovan/windows.h"
#include "forms/TallyDialog.h"

namespace {
// Gives the printing commands their shared steps: checking for a printer, opening its window,
// showing progress and sorting out errors. Tally_PrintRun runs the work under Qel_Protect and
// hands a caught error to Tally_PrintFailed, which tells the user of a document that could not
// start and throws other errors on. Tally_PrintProgressStep raises an abort as an exception, so it
// is among those thrown on. gProgressOpen lets Tally_PrintProgressClose be called whether or not a
// box is open.
constexpr std::int32_t kCoordsInches = 1;
bool gProgressOpen = false;
// How the core's printer window says that its document cannot be started.
constexpr char kCantPrint[] = "Can't print: ";
} // namespace

// The grid's own wait: the windows stay painted meanwhile.
void Tally_PrintDelay() { Grd_WaitWithEvents(Grd_PrintDelayTicks()); }

std::string Tally_PrintStamp() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%d-%b-%Y %H:%M", std::localtime(&now));
  // The month comes as "Mar" and leaves as "MAR". The cast to unsigned char is needed because
  // toupper is undefined for negative values.
  for (char *c = stamp; *c; ++c)
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return stamp;
}

bool Tally_PrinterAvailable(cQelWindow *window) {
  if (Qel_CurrentPrinter())
    return true;
  Tally_StopAlert(window, "No printer available");
  return false;
}

bool Tally_PrintJobDialog() {
  cQelPrinter *printer = Qel_CurrentPrinter();
  return printer && printer->JobDialog(0);
}

void Tally_PrintProgressOpen(cQelScreenWindow *window, std::int32_t count) {
  char message[64];
  std::snprintf(message, sizeof message, "Printing record 1 of %d ...", static_cast<int>(count));
  cQelUserDialogWindow::cwProgressDialog(window, message, 1, 1, "Abort", 1.0, 1.0, kCoordsInches);
  gProgressOpen = true;
}

void Tally_PrintProgressStep(std::int32_t done, std::int32_t count) {
  char message[64];
  std::snprintf(message, sizeof message, "Printing record %d of %d ...", static_cast<int>(done),
                static_cast<int>(count));
  cQelUserDialogWindow::cwUpdateProgressMessage(message);
  // A whole-number percentage: record 3 of 8 gives 300 / 8 = 37. count must not be 0.
  cQelUserDialogWindow::cwUpdateProgressPercent(done * 100 / count);
  if (!cQelUserDialogWindow::cwProgressAborted())
    return;
  Qel_Throw(cQelException::create(cMajExRuntime, cMinExRuntime, "printing aborted"), 0);
}

void Tally_PrintProgressClose() {
  if (!gProgressOpen)
    return;
  gProgressOpen = false;
  cQelUserDialogWindow::cwEndProgressDialog(0);
}

void Tally_PrintFailed(cQelWindow *window, cQelException *error) {
  const char *message = error->GetText();
  // sizeof counts the ending null, so 1 is taken off to compare the prefix alone.
  if (!message || std::strncmp(message, kCantPrint, sizeof kCantPrint - 1) != 0)
    Qel_Throw(error, 0);
  Tally_StopAlert(window, message);
}

bool Tally_PrintRun(cQelWindow *window, const std::function<void()> &run) {
  cQelException *error = Qel_Protect(run);
  if (error)
    Tally_PrintFailed(window, error);
  return !error;
}

cQelPrinterWindow *Tally_OpenPrinterWindow(cQelWindow *window) {
  cQelPrinterWindow *printer = nullptr;
  if (!Tally_PrintRun(window, [&] { printer = cQelPrinterWindow::create(kCoordsInches, 1); }))
    return nullptr;
  return printer;
}

void Tally_EndPrinterWindow(cQelPrinterWindow *printer) {
  if (printer && !printer->isDestroyed())
    printer->destroy();
}
