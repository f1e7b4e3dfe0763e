// The compiler's state between units, reset in one place.
#include "corelang/compstate.h"

#include <cstring>

#include "corelang/anydeps.h"
#include "corelang/decl.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/members.h"
#include "corelang/symbol.h"

void Qel_ResetCompileState() {
  // What is being defined.
  gQel_ProcNowDefining = nullptr;
  gQel_ProcNowRedefining = nullptr;
  gQel_RedefiningProc = 0;
  gQel_SkippingCurrentProc = 0;
  gQel_MethodNowOverriding = nullptr;
  gQel_SawCompoundStmt = 0;
  gQel_StructNowDefining = gQel_StructNowRedefining = nullptr;
  gQel_StructRedefOffset = 0;
  gQel_EnumNowDefining = gQel_EnumNowRedefining = nullptr;
  gQel_StructForMethod = nullptr;
  gQel_CurrentThis = nullptr;
  // What is open in the code being generated; a unit that fails inside a
  // switch or an array initializer leaves them open.
  gQel_BlockDepth = 0;
  gQel_ChainingInitializers = 0;
  gQel_CallTop = 0;
  gQel_ArrayInitDepth = 0;
  gQel_Switch = gQel_SwitchNowIn = nullptr;
  Qel_GenResetJumpState();
}

void Qel_AbandonCompile() {
  if (cQelUserProcSym *proc = gQel_ProcNowDefining) {
    bool pseudo = proc == gQel_TopLevelProc || proc == gQel_DebugLevelProc || proc == gQel_CompileStringProc;
    if (gQel_RedefiningProc && gQel_ProcNowRedefining) {
      // The previous definition comes back, so calls to it keep working.
      cQelUserProcSym *old = gQel_ProcNowRedefining;
      proc->sym_datatype = old->sym_datatype;
      proc->sym_flags = old->sym_flags;
      proc->psym_flags = old->psym_flags;
      proc->psym_nparams = old->psym_nparams;
      std::memcpy(proc->psym_ptypes, old->psym_ptypes, sizeof proc->psym_ptypes);
      Qel_ProcCopyDefaults(proc, old);
      proc->psym_ndefaults = old->psym_ndefaults;
      proc->psym_argsandlocals = old->psym_argsandlocals;
      proc->psym_ralbytes = old->psym_ralbytes;
      proc->upsym_nlocals = old->upsym_nlocals;
      proc->upsym_code = old->upsym_code;
      proc->upsym_codelen = old->upsym_codelen;
      proc->upsym_srcproc = old->upsym_srcproc;
    } else if (!gQel_RedefiningProc && !pseudo && !gQel_CompilingCondition && !gQel_CompilingAnonProc) {
      // A new procedure goes again; a redefinition keeps its old body,
      // which the declaration layer left in place.
      if (gQel_StructForMethod) {
        Qel_MakeMembers(gQel_StructForMethod);
        Qel_SymDelete(reinterpret_cast<cQelSym **>(&gQel_StructForMethod->ssym_methods), proc);
        ++gQel_SymtabVersion;
      } else
        Qel_SymDelete(Qel_UserProcSymsHead(), proc);
    } else if (pseudo) {
      proc->upsym_code = nullptr;
      proc->upsym_codelen = 0;
    }
  }
  if (gQel_StructNowDefining)
    Qel_SymDelete(Qel_StructSymsHead(), gQel_StructNowDefining);
  if (gQel_EnumNowDefining)
    Qel_SymDelete(Qel_EnumSymsHead(), gQel_EnumNowDefining);
  // The line table of the include file being read goes with the file.
  gQel_SrcValidDepth = 0;
  Qel_ResetCompileState();
}
