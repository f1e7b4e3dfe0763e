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

QEL_PENDING void Qel_wSetPath(const char *) {}
// Without the run-time support library's file prompts every prompt is cancelled.
QEL_PENDING char *Qel_RtAskFileName(int16_t, const char *, const char *, const char *) { return nullptr; }
QEL_PENDING void Qel_InitUserWindowing() {}

QEL_PENDING void Qel_DestroyUserWindows() {}
QEL_PENDING int32_t Qel_OleStopServer() { return 0; }
QEL_PENDING void Qel_wFreeDefaultControlFont() {}

// ---- What the window toolkit asks of the controls -----------------------------------

#include "winenv/wscreenw.h"

QEL_PENDING cQelScrollBar *Qel_ScrollBar(cQelWindow *, int32_t) { return nullptr; }
