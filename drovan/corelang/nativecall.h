// Calls from word code into registered native functions.
//
// A registered function is an ordinary C++ function. It receives, in order:
// the dispatch flag (int32_t) when it is registered with flag 0x20, then the
// parameters in declaration order (a method's object first), then the
// variable-argument Any array when it has one. short arrives as int16_t,
// long and enumerations as int32_t, float as float,
// double as double, Any by value, every other type as a pointer. A function
// of return type Any returns it by value; the C++ calling convention carries
// the hidden result pointer the design passes by hand. char parameters are
// not supported.
#ifndef DROVAN_CORELANG_NATIVECALL_H
#define DROVAN_CORELANG_NATIVECALL_H

#include <cstdint>

class cQelCppProcSym;
class cQelProcSym;

// Performs the call whose return slot lies nargs slots below the top;
// afterwards the return slot is the top and holds the result.
void Qel_ExecCppCall(int16_t nargs, cQelCppProcSym *proc, int dynamic);
// new C, as Alloc_P, X_Dup_X_X, X_X_ProcUnder_X_P init, X_CppCall_X 1 and
// X_ConstEnd_X do it in a quiet run. Fits: whether the word code has
// nothing to report or stop for in it. Init: the native call, with the
// registers in their globals, the procedure in slot and nil above it;
// afterwards slot is the top and holds the object.
bool Qel_ExecNewObjectFits(cQelProcSym *init);
void Qel_ExecNewObjectInit(cQelProcSym *init, char *slot);
// The machine call: base is the return slot, the arguments lie above it.
void Qel_CCall(cQelCppProcSym *proc, char *base, int16_t nargs);

#endif
