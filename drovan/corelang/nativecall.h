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

// Performs the call whose return slot lies nargs slots below the top;
// afterwards the return slot is the top and holds the result.
void Qel_ExecCppCall(int16_t nargs, cQelCppProcSym *proc, int dynamic);
// The machine call: base is the return slot, the arguments lie above it.
void Qel_CCall(cQelCppProcSym *proc, char *base, int16_t nargs);

#endif
