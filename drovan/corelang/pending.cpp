// Weak stand-ins for entry points of subsystems not linked in yet.
#include "corelang/pending.h"

#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"

#include <cstdio>

#define QEL_PENDING __attribute__((weak))

QEL_PENDING int16_t gQel_runOleServer = 0;

// Type identifier of a word-code procedure symbol.
constexpr short kUserProcSymID = 50;

QEL_PENDING QelProcInfo Qel_RunningProcInfo() {
  QelProcInfo info{gQel_Proc != nullptr, false, "", "?"};
  if (!gQel_Proc)
    return info;
  if (gQel_Proc->sym_name)
    info.name = gQel_Proc->sym_name;
  if (gQel_Proc->typeID() == kUserProcSymID)
    info.hasSource = static_cast<cQelUserProcSym *>(gQel_Proc)->upsym_srcproc != nullptr;
  return info;
}

// Only the procedure is known until the compiler's struct state exists.
QEL_PENDING void Qel_CompileDefiningContext(char *buffer, std::size_t size, int forWarning) {
  if (!size)
    return;
  buffer[0] = '\0';
  if (gQel_ProcNowDefining && gQel_ProcNowDefining->sym_name)
    std::snprintf(buffer, size, "%sCompiling procedure %s\n", forWarning ? "" : "\n",
                  gQel_ProcNowDefining->sym_name);
}

QEL_PENDING cQelObject *Qel_UserScreen() { return nullptr; }
QEL_PENDING void Qel_wSetPath(const char *) {}
QEL_PENDING void Qel_InitUserWindowing() {}
QEL_PENDING void Qel_NotifyWorkspaceList(int16_t) {}

QEL_PENDING void Qel_DestroyUserWindows() {}
QEL_PENDING int32_t Qel_OleStopServer() { return 0; }
QEL_PENDING void Qel_wCleanupDevices() {}
QEL_PENDING void Qel_wFreeDefaultControlFont() {}

// ---- What the window toolkit asks of the graphics layer and the controls -----------

#include "winenv/wscreenw.h"

QEL_PENDING void Qel_wPortDestroy(cQelPort *) {}
QEL_PENDING HDC Qel_wPortDC(cQelPort *) { return nullptr; }
QEL_PENDING void Qel_wPortResized(cQelPort *, double, double) {}
QEL_PENDING void Qel_wPortSysColorChange(cQelPort *) {}
QEL_PENDING HBRUSH Qel_wPortBackgroundBrush(cQelPort *) { return nullptr; }
QEL_PENDING void Qel_wPortBackgroundBrushSet(cQelPort *, HBRUSH) {}
QEL_PENDING HPALETTE Qel_wSharedPalette() { return nullptr; }
QEL_PENDING int32_t Qel_wPortPixelsPerUnit(cQelPort *, double *, double *) { return 0; }
// The screen's factors until the screen device exists: pixels, inches at the
// display's resolution, centimetres, printer's points, and characters as
// 16 pixels.
QEL_PENDING void Qel_wScreenPixelsPerUnit(int32_t units, double *x, double *y) {
  HDC screen = GetDC(nullptr);
  double dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  double dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen)
    ReleaseDC(nullptr, screen);
  static const double perInch[5] = {0, 1, 1 / 2.54, 0.01384, 0};
  if (units == 1 || units == 2 || units == 3) {
    *x = dpiX * perInch[units];
    *y = dpiY * perInch[units];
  } else if (units == 4) {
    *x = *y = 16;
  } else {
    *x = *y = 1;
  }
}
QEL_PENDING cQelScrollBar *Qel_ScrollBar(cQelWindow *, int32_t) { return nullptr; }
