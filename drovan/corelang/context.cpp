// The walk over the interpreter's saved frames behind cGetContext.
#include "corelang/context.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corelang/array.h"
#include "corelang/exec.h"
#include "corelang/gen.h"
#include "corelang/langmain.h"
#include "corelang/procsym.h"
#include "corelang/slotio.h"
#include "corelang/srcfile.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

using namespace qelslot;

namespace {

bool onLanguageStack(const char *p) { return p >= gQel_LangStack && p < gQel_LangStack + kQelLangStackBytes; }

std::string frameText(cQelUserProcSym *proc, int32_t pc, bool verbose) {
  std::string text;
  if (proc->psym_methodcode && proc->psym_nparams >= 1) {
    const char *cls = Qel_SymNameString(proc->psym_ptypes[1]);
    text = std::string(cls ? cls : "") + "::";
  }
  text += proc->sym_name ? proc->sym_name : "";
  cQelSrcProc *src = proc->upsym_srcproc;
  if (!verbose || !src)
    return text;
  char line[16];
  std::snprintf(line, sizeof line, "%7d", static_cast<int>(src->pctoline(static_cast<int16_t>(pc))));
  text += line;
  if (src->sp_file && src->sp_file->sym_name)
    text += std::string("  ") + src->sp_file->sym_name;
  return text;
}

} // namespace

cQelArray *Qel_GetRuntimeContext(int16_t verbose) {
  cQelProcSym *proc = gQel_Proc;
  char *fp = gQel_FP;
  int32_t pc = gQel_PC;
  if (gQel_ExecutingCondition && gQel_SemiGlobalProc) {
    proc = gQel_SemiGlobalProc;
    fp = gQel_SemiGlobalFP;
  }
  std::vector<std::string> frames;
  const char *outermost = nullptr;
  // Each frame's saved slots name the one that called it; a frame entered
  // from native code still names the word code below it.
  while (proc && proc->typeID() == kQelUserProcSymID && onLanguageStack(fp)) {
    auto *user = static_cast<cQelUserProcSym *>(proc);
    frames.push_back(frameText(user, pc, verbose != 0));
    outermost = proc->sym_name;
    char *saved = fp + proc->psym_ralbytes;
    if (!onLanguageStack(saved + (kQelSavedSlots - 1) * kQelSlot) || frames.size() > 10000)
      break;
    pc = rdL(saved + kQelSavedPC * kQelSlot);
    proc = rdP<cQelProcSym>(saved + kQelSavedProc * kQelSlot);
    char *outer = rdP(saved + kQelSavedFP * kQelSlot);
    if (outer >= fp)
      break; // frames only grow upwards: anything else is no frame
    fp = outer;
  }
  if (!outermost || std::strcmp(outermost, "Top Level") != 0)
    frames.push_back("Top Level");
  // Copied into the collected memory by the array itself.
  std::vector<char *> texts;
  for (std::string &f : frames)
    texts.push_back(f.data());
  texts.push_back(nullptr);
  return Qel_StringsToArray(texts.data());
}
