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
#include "corelang/error.h"
#include "wdev/wport.h"
#include "win32/win32.h"

#include <cstdio>

#define QEL_PENDING __attribute__((weak))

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

QEL_PENDING void Qel_wFreeDefaultControlFont() {}

// ---- Preferences of the database layer ----------------------------------------------------

QEL_PENDING int32_t Qel_Oracle16Bit() { return 0; }

// ---- Members of the classes whose owners are not built (objsyms.cpp's order) -------------

QEL_PENDING void Qel_FinishEditorSyms() {}
QEL_PENDING void Qel_FinishDeviceSyms() {}
QEL_PENDING void Qel_FinishScreenSyms() {}
QEL_PENDING void Qel_FinishPrinterSyms() {}
QEL_PENDING void Qel_FinishPrinterWindowSyms() {}
QEL_PENDING void Qel_FinishUserObjectSyms() {}

// ---- Metafile copy port (wdev/wmfport) ----------------------------------------------------

// A GDI port of the source's pixel size, device and units drawing straight
// into a memory metafile (which the metafile DC keeps the state of).
QEL_PENDING cQelWenvPort *Qel_NewMetafileCopyPort(cQelWenvPort *source) {
  auto *port = new cQelWenvPort(0, 0, source->myPixelWidth, source->myPixelHeight, source->myDevice,
                                source->myUnits);
  port->myPixelWidth = source->myPixelWidth;
  port->myPixelHeight = source->myPixelHeight;
  HDC dc = CreateMetaFile(nullptr);
  QEL_ASSERT(dc, "wmfport", 48);
  port->myDCSet(dc);
  port->InitContext();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, static_cast<int>(source->myPixelWidth), static_cast<int>(source->myPixelHeight), nullptr);
  return port;
}
