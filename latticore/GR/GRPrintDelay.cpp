// The wait after a print job.
#include "GRPrintDelay.h"

#include "drovan/platform.h"
#include "drovan/prefs.h"
#include "drovan/values.h"
#include "drovan/windows.h"

std::int32_t Grd_PrintDelayTicks() {
  Any pref = Qel_GetUserPreference("PRINT_DELAY");
  short type = pref.typeCode();
  double ticks;
  if (type == kQelTypeDouble)
    ticks = pref.getAny();
  else if (type == kQelTypeLong || type == kQelTypeShort || type == kQelTypeChar)
    ticks = pref.payloadLong();
  else
    return 180;
  return ticks >= 1 && ticks <= 600 ? static_cast<std::int32_t>(ticks) : 0;
}

void Grd_WaitWithEvents(std::int32_t ticks) {
  if (ticks <= 0)
    return;
  UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(ticks * 1000 / 60), nullptr);
  if (!id)
    return;
  MSG msg;
  bool quit = false;
  for (;;) {
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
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
