// The meaning of the instructions that the interpreter runs in more than
// one form: its general forms, its fast forms on registers held in locals
// (exec.cpp) and the cells (cellcode.cpp). Each meaning is written here
// once, over plain values; the forms differ only in where they find their
// operands and in what they do with a case they leave to another form.
// opcodes.h says what every instruction does.
#ifndef DROVAN_CORELANG_EXECOPS_H
#define DROVAN_CORELANG_EXECOPS_H

#include <cstdint>

#include "corelang/decl.h"
#include "corelang/exec.h"
#include "corelang/gen.h"
#include "corelang/object.h"
#include "corelang/opcodes.h"
#include "corelang/procsym.h"
#include "corelang/slotio.h"

namespace qelops {

// ---- L_L_Add_L to L_L_NE_L: operations on two longs ----
// X(opcode, name, value of a (under) and b (top), the error of a zero b:
// "" for none). A comparison's value is 1 or 0. The cells name their kinds
// after the name (VLL_ADD, BTK_LT, ...), in this order; the general forms
// raise the error, the fast forms and the cells leave a zero divisor to
// them.
// clang-format off
#define QEL_LONG_OPS(X)                                                                 \
  X(L_L_Add_L, ADD, qelslot::wrapAdd(a, b),       "")                                   \
  X(L_L_Sub_L, SUB, qelslot::wrapSub(a, b),       "")                                   \
  X(L_L_Mul_L, MUL, qelslot::wrapMul(a, b),       "")                                   \
  X(L_L_Div_L, DIV, qelslot::longQuotient(a, b),  "Division by zero")                   \
  X(L_L_Mod_L, MOD, qelslot::longRemainder(a, b), "Attempt to take modulus of zero")    \
  X(L_L_LT_L,  LT,  a < b,                        "")                                   \
  X(L_L_GT_L,  GT,  a > b,                        "")                                   \
  X(L_L_LE_L,  LE,  a <= b,                       "")                                   \
  X(L_L_GE_L,  GE,  a >= b,                       "")                                   \
  X(L_L_EQ_L,  EQ,  a == b,                       "")                                   \
  X(L_L_NE_L,  NE,  a != b,                       "")
// clang-format on

#define QEL_LONG_OP_DEFINE(opcode, name, value, zeroError)                                                   \
  [[gnu::always_inline]] inline int32_t long_##name(int32_t a, int32_t b) { return (value); }                \
  constexpr bool kLongFailsOnZero_##name = zeroError[0] != '\0';
QEL_LONG_OPS(QEL_LONG_OP_DEFINE)
#undef QEL_LONG_OP_DEFINE

// A remainder by a constant divisor (not zero) of magnitude ub: long_MOD,
// done with the divisor's reciprocal (slotio.h) in place of a division.
[[gnu::always_inline]] inline int32_t longModConstant(int32_t a, uint32_t ub, uint64_t reciprocal) {
  return qelslot::remainderBy(a, ub, reciprocal);
}

// ---- L_JumpZero, L_JumpNonZero, L_Boolean_L, L_Not_L: the truth of a long ----
[[gnu::always_inline]] inline bool longTrue(int32_t v) { return v != 0; }

// ---- P_PreInc_L, P_PreDec_L, P_PostInc_L, P_PostDec_L ----
// The change of the long at the address, and whether the value left on
// the stack is the new one (else the old one).
constexpr int32_t longStep(uint16_t op) { return op == P_PreInc_L || op == P_PostInc_L ? 1 : -1; }
constexpr bool leavesNew(uint16_t op) { return op == P_PreInc_L || op == P_PreDec_L; }
[[gnu::always_inline]] inline int32_t stepLong(int32_t v, int32_t step) { return qelslot::wrapAdd(v, step); }

// ---- Addresses on the stack: P_Rvalue_L, P_Rvalue_P, L_P_Store_L, P_P_Store_P, the increments ----
// A slot that holds an address may hold an element reference's marker
// instead, or NIL. The general forms resolve the one and report the
// other; the fast forms and the cells take a direct address only.
[[gnu::always_inline]] inline bool directAddress(uint32_t a) { return !qelslot::isMarkerWord(a) && a != 0; }

// ---- L_P_Field_P: the address of the field at offset off of the object at base ----
// A NIL base is the general form's error.
[[gnu::always_inline]] inline uint32_t fieldAddress(uint32_t base, int32_t off) {
  return base + static_cast<uint32_t>(off);
}

// ---- Lvalue_P: the frame whose slots the locals are ----
// While a breakpoint's condition runs in the procedure it belongs to, that
// procedure's locals are the condition's semi-global frame.
[[gnu::always_inline]] inline char *localsFrame(const cQelProcSym *proc, char *fp) {
  return gQel_ExecutingCondition && proc == gQel_ConditionProc ? gQel_SemiGlobalFP : fp;
}
// The same for the current procedure, whose registers are the globals. The
// general forms ask after every instruction, so outside a condition only
// the flag and the frame are read.
[[gnu::always_inline]] inline char *currentLocalsFrame() {
  char *fp = gQel_FP;
  if (gQel_ExecutingCondition)
    fp = localsFrame(gQel_Proc, fp);
  return fp;
}

// ---- X_UserCall_X: a callee whose frame a call from word code may build itself ----
// Defined, without variable arguments, not marked by the debugger to stop
// on entry (the general form stops there when the debugger is in use), no
// method whose object needs its check, and code of the current version.
// Each form adds what it must check beyond that (the arguments for
// defaults, the locals' count).
inline bool plainProcedure(const cQelUserProcSym *q) {
  if ((q->psym_flags & (kQelProcDefined | kQelProcVarArgs | kQelProcStopOnEntry)) != kQelProcDefined)
    return false;
  if (q->psym_methodcode >= 1 && !(q->psym_flags & kQelProcInit))
    return false;
  const auto *body = static_cast<const uint8_t *>(q->upsym_code);
  return body && Qel_CodeReadI32(body) == gQel_CodeVersionNumber;
}

// ---- Alloc_P, X_ConstEnd_X: an object under construction ----
// Alloc_P records the class and size of the object that the initialiser
// called next makes (the general form reports a constructor stack that
// is full; the cells leave that to it); X_ConstEnd_X marks the object made.
inline void beginConstruction(int16_t type, uint16_t size) {
  ++gQel_NewDataDepth;
  gQel_NewDataStack[gQel_NewDataDepth] = {type, size};
}
inline void endConstruction(cQelObject *o) {
  if (o)
    o->objectFlagsSet(1, 0);
}

} // namespace qelops

#endif // DROVAN_CORELANG_EXECOPS_H
