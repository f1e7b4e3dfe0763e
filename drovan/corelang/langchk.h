// The compiler's small checks: the start-up check of the instruction-name
// table, the trace hooks between top-level units and statements, the
// missing-return-value check, the 32 KB code-size check, the test whether a
// procedure is active, and the language function cCheck.
#ifndef DROVAN_CORELANG_LANGCHK_H
#define DROVAN_CORELANG_LANGCHK_H

#include <cstdint>

class cQelProcSym;

// Counts the trace hooks that ran.
extern int32_t gQel_CheckCount;
// Lists the trace hooks as they run (so does the state record's TraceAll).
extern int16_t gQel_DoTraceChecks;

// Run before the memory is set up: the instruction-name table holds exactly
// 256 names before its terminating null.
void Qel_InitialChecks();
void Qel_TopLevelCheck();
void Qel_BetweenStatementCheck();
// A return statement without a value: the procedure being defined must
// return void.
void Qel_VoidCheck();
// Raises the too-long compile error when n more bytes would reach 32 KB from
// the start of the code buffer.
void Qel_CodeSpaceCheck(int16_t n);
// 1 when the procedure is on the interpreter's call chain.
int16_t Qel_NowIn(cQelProcSym *proc);
// The language function cCheck: warns when the test value is 0.
void Qel_CheckIt(const char *routineName, int32_t testNumber, int32_t testValue);
// Start-up's late hook; phase 3 is the only one called.
void Qel_DoPost(int phase);

#endif
