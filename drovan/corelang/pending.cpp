// Weak stand-ins for entry points of subsystems not linked in yet, and only
// those: when a subsystem's own definition joins the library, its stand-in
// here goes (Build.WeakTwins fails while both are linked).
#include "corelang/pending.h"

#include "corelang/anydeps.h"
#include "corelang/cmdline.h"

#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

#include <cstdio>

#define QEL_PENDING __attribute__((weak))

QEL_PENDING int16_t gQel_runOleServer = 0;

QEL_PENDING QelProcInfo Qel_RunningProcInfo() {
  QelProcInfo info{gQel_Proc != nullptr, false, "", "?"};
  if (!gQel_Proc)
    return info;
  if (gQel_Proc->sym_name)
    info.name = gQel_Proc->sym_name;
  if (gQel_Proc->typeID() == kQelUserProcSymID)
    info.hasSource = static_cast<cQelUserProcSym *>(gQel_Proc)->upsym_srcproc != nullptr;
  return info;
}


QEL_PENDING int32_t Qel_OleStopServer() { return 0; }
QEL_PENDING void Qel_wFreeDefaultControlFont() {}

// ---- Automation ---------------------------------------------------------------------------

QEL_PENDING QelHRESULT Qel_OleInvokeMethod(cQelObject *, const char *, QelDispParams *, QelVariant *,
                                           QelExcepInfo *, unsigned int *) {
  return kQelE_NOTIMPL;
}

// No automation server is built into this core yet: starting it fails
// with E_NOTIMPL, and the command line says so.
QEL_PENDING int32_t Qel_OleStartServer() { return static_cast<int32_t>(0x80004001u); }

// ---- Preferences of the database layer ----------------------------------------------------

QEL_PENDING int32_t Qel_Oracle16Bit() { return 0; }

// ---- Members of the classes whose owners are not built (objsyms.cpp's order) -------------

QEL_PENDING void Qel_FinishTokenSyms() {}
QEL_PENDING void Qel_FinishCharsTokenSyms() {}
QEL_PENDING void Qel_FinishSoLTokenSyms() {}
QEL_PENDING void Qel_FinishTabTokenSyms() {}
QEL_PENDING void Qel_FinishStyleTokenSyms() {}
QEL_PENDING void Qel_FinishInteractorTokenSyms() {}
QEL_PENDING void Qel_FinishParaTextSyms() {}
QEL_PENDING void Qel_FinishControlSyms() {}
QEL_PENDING void Qel_FinishPushButtonSyms() {}
QEL_PENDING void Qel_FinishCheckBoxSyms() {}
QEL_PENDING void Qel_FinishRadioButtonSyms() {}
QEL_PENDING void Qel_FinishScrollBarSyms() {}
QEL_PENDING void Qel_FinishSeparatorSyms() {}
QEL_PENDING void Qel_FinishStaticTextSyms() {}
QEL_PENDING void Qel_FinishTextEditSyms() {}
QEL_PENDING void Qel_FinishGroupBoxSyms() {}
QEL_PENDING void Qel_FinishRadioButtonBoxSyms() {}
QEL_PENDING void Qel_FinishListBoxSyms() {}
QEL_PENDING void Qel_FinishComboBoxSyms() {}
QEL_PENDING void Qel_FinishEditorSyms() {}
QEL_PENDING void Qel_FinishStatusBarSyms() {}
QEL_PENDING void Qel_FinishToolBarSyms() {}
QEL_PENDING void Qel_FinishToolButtonSyms() {}
QEL_PENDING void Qel_FinishToolSeparatorSyms() {}
QEL_PENDING void Qel_FinishDrawingAreaSyms() {}
QEL_PENDING void Qel_FinishMenuItemSyms() {}
QEL_PENDING void Qel_FinishMenuToggleSyms() {}
QEL_PENDING void Qel_FinishMenuSeparatorSyms() {}
QEL_PENDING void Qel_FinishMenuSyms() {}
QEL_PENDING void Qel_FinishMenuBarSyms() {}
QEL_PENDING void Qel_FinishMenuPopupSyms() {}
QEL_PENDING void Qel_FinishDeviceSyms() {}
QEL_PENDING void Qel_FinishScreenSyms() {}
QEL_PENDING void Qel_FinishPrinterSyms() {}
QEL_PENDING void Qel_FinishPrinterWindowSyms() {}
QEL_PENDING void Qel_FinishUserObjectSyms() {}
