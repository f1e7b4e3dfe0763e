// Control flow. Forward references cost nothing outside the code: the
// unresolved jumps to a label form a chain through their own operand words,
// each holding the previous head, and defining the label walks it once.
#include "corelang/genjump.h"

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/gencvt.h"
#include "corelang/langmain.h"
#include "corelang/listing.h"
#include "corelang/opcodes.h"
#include "corelang/symbol.h"

// Emits jumps into gQel_Code and resolves them, with stacks that track the break, continue and try
// environments being compiled. A jump is an opcode followed by Qel_GenFinishJump, which writes the
// operand word and returns the label value the caller must keep; Qel_GenLabel later patches that
// chain with the current gQel_PC. Break and continue keep their labels in the stacks, goto keeps
// its own in the label symbol. Qel_GenTry must precede Qel_GenCatchBlock, and that
// Qel_GenEndCatchBlock, since they share the top try slot.
int16_t gQel_BreakTop = 0;
int16_t gQel_ContinueTop = 0;
int16_t gQel_TryTop = 0;
int16_t gQel_CompilingCatchBlock = 0;

namespace {

uint8_t *codeAt(int32_t offset) { return reinterpret_cast<uint8_t *>(gQel_Code) + offset; }

// TraceAll outranks TraceNone; with neither set, or with no gQel, gQel_DoGenTrace decides.
bool tracing() {
  if (!gQel)
    return gQel_DoGenTrace != 0;
  return gQel->TraceAll || (!gQel->TraceNone && gQel_DoGenTrace);
}

// The values index the columns of the table in conditionOpcode, so both must keep the same order.
enum Form { kZero, kNonZero, kAnd, kOr };

// Converts the condition to its jump class and picks the opcode.
uint16_t conditionOpcode(uint16_t type, Form form) {
  static const uint16_t table[5][4] = {
      {L_JumpZero, L_JumpNonZero, L_AndJump_0Q, L_OrJump_1Q},
      {D_JumpZero, D_JumpNonZero, D_AndJump_0Q, D_OrJump_1Q},
      {A_JumpZero, A_JumpNonZero, A_AndJump_0Q, A_OrJump_1Q},
      {S_JumpZero, S_JumpNonZero, S_AndJump_0Q, S_OrJump_1Q},
      {P_JumpZero, P_JumpNonZero, P_AndJump_0Q, P_OrJump_1Q},
  };
  // The rows are long, double, Any, string and pointer. Char and short are widened to long and
  // float to double, so they need no rows of their own; the unknown type is tested as a pointer.
  int row;
  if (type == kQelTypeChar || type == kQelTypeShort) {
    Qel_GenConvertTop(type, kQelTypeLong, 0);
    row = 0;
  } else if (type == kQelTypeLong || Qel_GenIsEnum(type)) {
    row = 0;
  } else if (type == kQelTypeFloat) {
    Qel_GenConvertTop(type, kQelTypeDouble, 0);
    row = 1;
  } else if (type == kQelTypeDouble) {
    row = 1;
  } else if (type == kQelTypeAny) {
    row = 2;
  } else if (type == kQelTypeString) {
    row = 3;
  } else if (type == kQelTypeUnknown || Qel_GenIsPointer(type)) {
    row = 4;
  } else {
    Qel_CompileError("Bad expression type");
  }
  return table[row][form];
}

int16_t conditionalJump(uint16_t type, int16_t label, Form form, const char *comment) {
  // This call may emit a conversion, which has to land in the code ahead of the jump opcode, so it
  // comes first.
  uint16_t op = conditionOpcode(type, form);
  Qel_GenInst(op, comment);
  return Qel_GenFinishJump(label);
}

// Usable only while gQel_BreakTop is above 0, which callers check or bring about by pushing. The
// reference lets a jump store the new chain head back in place.
int16_t &breakTopLabel() { return gQel_LangBreakStack[gQel_BreakTop - 1]; }
int16_t &continueTopLabel() { return gQel_LangContinueStack[gQel_ContinueTop - 1]; }

} // namespace

// ---- Labels and jumps -------------------------------------------------------------------

int16_t Qel_LabelNew() { return 0; }

// Writes the incoming label as the operand: the target if it is defined, else the previous chain
// head. With a new label and the operand at 40 it writes 0 and returns -40; a second jump with its
// operand at 52 writes -40 and returns -52. A caller that drops the result loses the new jump from
// the chain.
int16_t Qel_GenFinishJump(int16_t label) {
  if (tracing())
    Qel_ListLine("Gen:%d\tlabelref %d", gQel_PC, label);
  Qel_CodeSpaceCheck(2);
  int16_t at = gQel_PC;
  Qel_CodeWriteI16(codeAt(at), label);
  gQel_PC = static_cast<int16_t>(gQel_PC + 2);
  return label > 0 ? label : static_cast<int16_t>(-at);
}

int16_t Qel_GenJumpAlways(int16_t label, const char *comment) {
  Qel_GenInst(X_Jump_X, comment);
  return Qel_GenFinishJump(label);
}

int16_t Qel_GenJumpZero(uint16_t type, int16_t label, const char *comment) {
  return conditionalJump(type, label, kZero, comment);
}

int16_t Qel_GenJumpNonZero(uint16_t type, int16_t label, const char *comment) {
  return conditionalJump(type, label, kNonZero, comment);
}

int16_t Qel_GenAndJump(uint16_t type, int16_t label, const char *comment) {
  return conditionalJump(type, label, kAnd, comment);
}

int16_t Qel_GenOrJump(uint16_t type, int16_t label, const char *comment) {
  return conditionalJump(type, label, kOr, comment);
}

// Called with -52 at gQel_PC 80, where word 52 holds -40 and word 40 holds 0, it leaves 80 in both
// words. A label of 0 or above patches nothing. The result is the current gQel_PC even if the
// label was defined elsewhere.
int16_t Qel_GenLabel(int16_t label) {
  while (label < 0) {
    int16_t at = static_cast<int16_t>(-label);
    // The link has to be read before the target overwrites it.
    int16_t next = Qel_CodeReadI16(codeAt(at));
    if (next > 0)
      break; // the tail of this chain was fixed with an older one
    Qel_CodeWriteI16(codeAt(at), gQel_PC);
    if (tracing())
      Qel_ListLine("Gen: fixup at pc=%d, value=%d", at, gQel_PC);
    label = next;
  }
  return gQel_PC;
}

// ---- Blocks and goto ------------------------------------------------------------------
//
// The counter of nesting level L (1 to 20) is at index L-1; level 0 has none.

void Qel_PushNestingDepth() {
  if (gQel_LangNestingDepth >= QEL_MAX_NESTING)
    Qel_CompileError("Compound statements nested too deeply");
  // The counter of a level goes up when a block opens there and is not lowered when it closes, so
  // sibling blocks get different numbers. Qel_GenValidateGoto relies on this.
  ++gQel_LangNestingDepth;
  ++gQel_LangNestingCounters[gQel_LangNestingDepth - 1];
}

void Qel_PopNestingDepth() {
  --gQel_LangNestingDepth;
  QEL_ASSERT(gQel_LangNestingDepth >= 0, "genjump", 1);
}

// A goto is legal when it sits inside the blocks that enclose the label. For a label at depth 2
// with counters 5, 1, a goto at depth 3 with 5, 1, 2 passes, while one at depth 2 with 5, 2 is in
// a sibling block and fails. Without a gotoRecord, the current nesting stands for the goto.
void Qel_GenValidateGoto(cQelLabelSym *gotoRecord, cQelLabelSym *label) {
  QEL_ASSERT(label, "genjump", 2);
  int depth = gotoRecord ? gotoRecord->lbl_depth : gQel_LangNestingDepth;
  bool legal = depth >= label->lbl_depth;
  for (int level = 1; legal && level <= label->lbl_depth; ++level) {
    uint16_t at = gotoRecord ? gotoRecord->lbl_nesting[level - 1]
                             : static_cast<uint16_t>(gQel_LangNestingCounters[level - 1]);
    legal = at == label->lbl_nesting[level - 1];
  }
  if (legal)
    return;
  if (gotoRecord)
    Qel_PrepareLabelErrorContext(gotoRecord);
  Qel_CompileError("Attempt to use goto to jump into a code block");
}

void Qel_GenGoto(yvalue name) {
  const char *text = name.text ? name.text : (name.sym ? name.sym->sym_name : "");
  cQelLabelSym *label = Qel_LabelSymLookup(text);
  if (!label) {
    int16_t chain = Qel_GenJumpAlways(Qel_LabelNew(), "goto");
    label = Qel_NewLabelSym(text, chain);
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&gQel_LabelSyms), label);
    Qel_AppendGotoLabel(label);
    return;
  }
  // A defined label can be checked against the current nesting at once; for one still open, the
  // goto is recorded with Qel_AppendGotoLabel instead.
  if (label->lbl_pc > 0)
    Qel_GenValidateGoto(nullptr, label);
  else
    Qel_AppendGotoLabel(label);
  // For a defined label this stores the same offset back; for an open one it stores the new chain
  // head.
  label->lbl_pc = Qel_GenJumpAlways(label->lbl_pc, "goto");
}

// ---- Break and continue ---------------------------------------------------------------

void Qel_LabelPushBreak(int16_t label) {
  if (gQel_BreakTop >= kQelMaxLabelLevels)
    Qel_CompileError("Too many nested break environments");
  ++gQel_BreakTop;
  breakTopLabel() = label;
}

void Qel_LabelPushContinue(int16_t label) {
  // The label may also be an offset already defined: continues then jump straight back to it, and
  // popping patches nothing.
  if (gQel_ContinueTop >= kQelMaxLabelLevels)
    Qel_CompileError("Too many nested continue environments");
  ++gQel_ContinueTop;
  continueTopLabel() = label;
}

void Qel_GenBreak() {
  if (gQel_BreakTop <= 0)
    Qel_CompileError("Break outside of a valid context");
  breakTopLabel() = Qel_GenJumpAlways(breakTopLabel(), "BREAK");
}

void Qel_GenContinue() {
  if (gQel_ContinueTop <= 0)
    Qel_CompileError("Continue outside of a valid context");
  continueTopLabel() = Qel_GenJumpAlways(continueTopLabel(), "CONTINUE");
}

// To be called where gQel_PC is the place breaks should land, since the chain is resolved to it.
void Qel_LabelGenPopBreak() {
  if (gQel_BreakTop <= 0)
    Qel_CompileError("Popped off of break environment stack");
  Qel_GenLabel(breakTopLabel());
  --gQel_BreakTop;
}

void Qel_LabelGenPopContinue() {
  if (gQel_ContinueTop <= 0)
    Qel_CompileError("Popped off of continue environment stack");
  Qel_GenLabel(continueTopLabel());
  --gQel_ContinueTop;
}

// ---- try, catch, finally and throw --------------------------------------------------------

int16_t Qel_GenTry(int16_t *w1, int16_t *w2) {
  if (gQel_BlockDepth == 1)
    Qel_CompileError("TRY block not allowed in a top-level statement");
  if (gQel_TryTop >= kQelMaxLabelLevels)
    Qel_CompileError("Too many nested try blocks");
  gQel_LangTryStack[gQel_TryTop++] = 0;
  // Three operand words follow X_Try_X. They come back as minus their offsets, which lets
  // Qel_GenIdentifyCatchBlock patch two of them directly.
  Qel_GenInst(X_Try_X, "begin try block");
  *w1 = Qel_GenFinishJump(Qel_LabelNew());
  *w2 = Qel_GenFinishJump(Qel_LabelNew());
  return Qel_GenFinishJump(Qel_LabelNew());
}

int16_t Qel_GenCatchBlock(int16_t kind) {
  if (gQel_BlockDepth == 1)
    Qel_CompileError("CATCH block not allowed in a top-level statement");
  QEL_ASSERT(gQel_TryTop > 0, "genjump", 3);
  gQel_CompilingCatchBlock = kind;
  gQel_LangTryStack[gQel_TryTop - 1] = kind;
  // Only a finally block gets X_ClearTry_X. The offset behind it is returned, and passing that
  // nonzero value as start is what marks the block as a finally in Qel_GenIdentifyCatchBlock.
  if (kind != 2)
    return 0;
  Qel_GenInst(X_ClearTry_X, "end try block");
  return gQel_PC;
}

void Qel_GenGetExcept([[maybe_unused]] yvalue variable) {
  // The variable's address is on the stack already.
  Qel_GenInst(X_P_StoreError_X, "get exception code");
}

void Qel_GenEndCatchBlock() {
  Qel_GenInst(X_MaybeThrowCurrent_X, "conditional throw");
  QEL_ASSERT(gQel_TryTop > 0, "genjump", 5);
  --gQel_TryTop;
  // Brings back the kind of the enclosing handler, so a bare throw after a try nested in a catch
  // block is still accepted.
  gQel_CompilingCatchBlock = gQel_TryTop > 0 ? gQel_LangTryStack[gQel_TryTop - 1] : 0;
}

// For a catch, skip is resolved to the current gQel_PC, so the call belongs where normal
// completion should continue.
void Qel_GenIdentifyCatchBlock(int16_t w1, int16_t w3, int16_t skip, int16_t start) {
  bool finally = start != 0;
  QEL_ASSERT(w3 < 0, "genjump", 6);
  if (finally) {
    // An exception enters the finally block after its X_ClearTry_X.
    QEL_ASSERT(w1 < 0, "genjump", 7);
    Qel_CodeWriteI16(codeAt(-w1), start);
  }
  Qel_CodeWriteI16(codeAt(-w3), finally ? 2 : 1);
  if (!finally) {
    Qel_GenLabel(skip);
    return;
  }
  // Normal completion falls into the finally block through its X_ClearTry_X.
  QEL_ASSERT(skip < 0, "genjump", 8);
  // The jump is aimed at the instruction right behind its own operand: for skip -120, word 120
  // receives 122. Only this one word is patched, so skip must stand for a single jump.
  Qel_CodeWriteI16(codeAt(-skip), static_cast<int16_t>(-skip + 2));
}

void Qel_GenThrow(uint16_t type) {
  if (type != 0) {
    Qel_GenConvertTop(type, kQelTypeException, 0);
    Qel_GenInst(X_Throw_X, "throw");
    return;
  }
  // Type 0 means no expression was given. The kind must be 1, so a bare throw is refused in a
  // finally block as well as outside handlers.
  if (gQel_CompilingCatchBlock != 1)
    Qel_CompileError("THROW statement without an expression only allowed within a catch-block");
  Qel_GenInst(X_ThrowCurrent_X, "throw current");
}

// Zeroing the tops is enough, because a slot is written when it is pushed. The block nesting depth
// and its counters are not touched here.
void Qel_GenResetJumpState() {
  gQel_BreakTop = 0;
  gQel_ContinueTop = 0;
  gQel_TryTop = 0;
  gQel_CompilingCatchBlock = 0;
}
