#include "corelang/autoclose.h"

#include "corelang/decl.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/procsym.h"

bool Qel_AtTopLevel() {
  // Statements typed at the console and texts run by cCompileString run in
  // pseudo-procedures of their own.
  const cQelProcSym *p = gQel_Proc;
  return !p || p == gQel_TopLevelProc || p == gQel_DebugLevelProc || p == gQel_CompileStringProc;
}
