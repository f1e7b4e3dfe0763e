// The compiler's check hooks.
#include "corelang/langchk.h"

#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langmain.h"
#include "corelang/listing.h"
#include "corelang/opcodes.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

#include <cstring>

// Checks the compiler and interpreter at fixed points, and reports a failure by assertion, compile
// error or runtime warning. Qel_VoidCheck and Qel_CodeSpaceCheck look at gQel_ProcNowDefining, so
// they belong to the time a body is being compiled. Qel_NowIn instead walks the live stack from
// gQel_Proc and gQel_FP. The trace hooks count themselves and list a pair of lines when tracing is
// on.
int32_t gQel_CheckCount = 0;
int16_t gQel_DoTraceChecks = 0;

namespace {

uint32_t slot32(const char *slot) {
  uint32_t value;
  std::memcpy(&value, slot, sizeof value);
  return value;
}

bool tracingChecks() { return gQel_DoTraceChecks || (gQel && gQel->TraceAll); }

void traceHook(const char *what) {
  ++gQel_CheckCount;
  if (!tracingChecks())
    return;
  Qel_ListLine("[Starting %s Check...", what);
  Qel_ListLine("...Done with %s Check]", what);
}

} // namespace

void Qel_InitialChecks() {
  int count = 0;
  // The bound lets the scan look one entry past the 256 names: a proper table stops at its null
  // with count 256, while a 257th name takes count to 257 and fails the assertion.
  while (count <= kQelOpcodeCount && gQel_InstructionNames[count])
    ++count;
  QEL_ASSERT(count == kQelOpcodeCount, "langchk", 1);
}

void Qel_TopLevelCheck() { traceHook("Top Level"); }

void Qel_BetweenStatementCheck() { traceHook("Between Statement"); }

void Qel_VoidCheck() {
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  QEL_ASSERT(proc, "langchk", 2);
  cQelLocalSym *result = Qel_LocalSymLookup(proc, "-Return Value-");
  QEL_ASSERT(result, "langchk", 3);
  if (result->sym_datatype != kQelTypeVoid)
    Qel_CompileError("Return value required for procedure declared as returning %s",
                     Qel_TypeNameFromID(result->sym_datatype, 0));
}

void Qel_CodeSpaceCheck(int16_t n) {
  int32_t base = 0;
  // gQel_PC is relative to gQel_Code, so that pointer's distance into the buffer is added. At
  // 30000 bytes in, with gQel_PC 2700 and n 68, the sum is 32768, which already counts as too
  // long.
  if (gQel_LangCode && gQel_Code)
    base = static_cast<int32_t>(reinterpret_cast<char *>(gQel_Code) - gQel_LangCode);
  if (base + gQel_PC + n < kQelLangCodeBytes)
    return;
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  const char *name = proc && proc->sym_name ? proc->sym_name : "";
  if (gQel_StructForMethod)
    Qel_CompileError("Method %s::%s too long; maximum code space exceeded",
                     gQel_StructForMethod->sym_name ? gQel_StructForMethod->sym_name : "", name);
  Qel_CompileError("Procedure %s too long; maximum code space exceeded", name);
}

int16_t Qel_NowIn(cQelProcSym *proc) {
  if (!proc)
    return 0;
  // Each frame's saved slots hold the caller's frame and procedure; the
  // chain ends at a null procedure. A chain longer than the stack has slots
  // is corrupt, and is cut there.
  cQelProcSym *running = gQel_Proc;
  char *fp = gQel_FP;
  for (int level = 0; running && fp && level < kQelLangStackBytes / kQelSlot; ++level) {
    if (running == proc)
      return 1;
    // The saved slots lie psym_ralbytes above the frame of the procedure now in running, so their
    // address must be worked out before running moves on to the caller.
    char *saved = fp + running->psym_ralbytes;
    running = lowmem::fromLow32<cQelProcSym>(slot32(saved + kQelSlot));
    fp = lowmem::fromLow32<char>(slot32(saved));
  }
  return 0;
}

void Qel_CheckIt(const char *routineName, int32_t testNumber, int32_t testValue) {
  if (testValue != 0)
    return;
  Qel_RuntimeWarning("User language check failed: routine=%.80s test=%ld", routineName ? routineName : "",
                     static_cast<long>(testNumber));
}

void Qel_DoPost(int) {}
