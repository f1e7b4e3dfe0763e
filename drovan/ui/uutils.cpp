// The windowing layer's entries that the core calls at start-up and at
// shutdown, and the watch cursor.
#include "corelang/cppdef.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/pending.h"
#include "ui/urtdrovan.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <cstdio>

// The default printer (the devices); absent until they are linked in.
cQelObject *Qel_UserPrinter() __attribute__((weak));
void Qel_DoWatchCursor(std::int16_t onoff);

namespace {

// The value a program passes for "let the system choose".
constexpr int kUseDefault = -1;

void defineUseDefault() {
  char text[64];
  std::snprintf(text, sizeof text, "define CW_USE_DEFAULT %d\n", kUseDefault);
  Qel_CppDefine(text);
}

} // namespace

void Qel_InitUserWindowing() {
  gQel->Printer = nullptr;
  if (Qel_UserPrinter) {
    cQelObject *printer = nullptr;
    cQelException *error = Qel_Protect([&] { printer = Qel_UserPrinter(); });
    if (error)
      Qel_RtPrintf("Warning: Printer not accessible; cwCurrentPrinter not set.\n");
    gQel->Printer = error ? nullptr : printer;
  }
  defineUseDefault();
  // Defined again whenever the standard macros are re-established.
  Qel_RegisterPreDefines(defineUseDefault);
}

void Qel_DestroyUserWindows() {
  if (auto *app = static_cast<cQelWindow *>(gQel->UserApplication))
    app->destroy();
}

void Qel_DoWatchCursor(std::int16_t onoff) { Qel_wDoWatchCursor(onoff); }
