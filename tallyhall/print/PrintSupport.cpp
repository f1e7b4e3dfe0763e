// What the printing commands share.
#include "print/PrintSupport.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "drovan/errors.h"
#include "drovan/platform.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/system.h"
#include "drovan/windows.h"
#include "forms/TallyDialog.h"

namespace {
constexpr std::int32_t kCoordsInches = 1;
constexpr std::int32_t kDefaultDelay = 180, kLongestDelay = 600;
bool gProgressOpen = false;
} // namespace

std::int32_t Tally_PrintDelayTicks() {
  Any pref = Qel_GetUserPreference("PRINT_DELAY");
  double ticks = 0;
  if (!pref.isTagged())
    ticks = pref.asDouble();
  else if (pref.typeCode() == kQelTypeLong || pref.typeCode() == kQelTypeShort ||
           pref.typeCode() == kQelTypeChar)
    ticks = pref.payloadLong();
  else
    return kDefaultDelay;
  return ticks >= 1 && ticks <= kLongestDelay ? static_cast<std::int32_t>(ticks) : 0;
}

// The wait runs the event loop, as the grid's printing does: timers fire
// and the windows repaint meanwhile, where a sleep would freeze them all.
void Tally_PrintDelay() {
  const std::int32_t ticks = Tally_PrintDelayTicks();
  if (ticks <= 0)
    return;
  const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(ticks * 1000 / 60), nullptr);
  if (!id)
    return;
  MSG msg;
  bool quit = false;
  for (;;) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == id)
      break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    // The language's windows draw from events that paint only posts.
    Qel_wUpdateDisplay();
  }
  KillTimer(nullptr, id);
  // The quit belongs to the loop outside.
  if (quit)
    PostQuitMessage(static_cast<int>(msg.wParam));
}

std::string Tally_PrintStamp() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%d-%b-%Y %H:%M", std::localtime(&now));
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

void Tally_EndPrinterWindow(cQelPrinterWindow *printer) {
  if (printer && !printer->isDestroyed())
    printer->destroy();
}
