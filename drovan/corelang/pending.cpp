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

// ---- Members of the classes whose owners are not built (objsyms.cpp's order) -------------

QEL_PENDING void Qel_FinishUserObjectSyms() {}
