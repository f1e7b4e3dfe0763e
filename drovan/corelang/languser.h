// Calls from native code into procedures and methods written in the
// language: the explicit call protocol, top-level statements, and the
// by-name calls and creations (what the libraries use of them, and the
// call-ups, is in drovan/callup.h).
#ifndef DROVAN_CORELANG_LANGUSER_H
#define DROVAN_CORELANG_LANGUSER_H

#include <cstdint>

#include "corelang/any.h"
#include "corelang/object.h"
#include "drovan/callup.h"

class cQelProcSym;
class cQelUserProcSym;
class cQelException;
class cQelArray;

cQelUserProcSym *Qel_LookupProc(char *name);
int16_t Qel_LookupStructType(char *name);
cQelUserProcSym *Qel_ProcAtLevel(int16_t level, int16_t *pc, char **fp);

// The explicit protocol: start, add arguments 1, 2, ..., execute, result.
void Qel_StartCall(cQelProcSym *proc);
void Qel_CheckArg(cQelProcSym *proc, int16_t i, int16_t type);
void Qel_DoubleArg(cQelProcSym *proc, int16_t i, double value);
void Qel_AnyArg(cQelProcSym *proc, int16_t i, Any value);
void Qel_StringArg(cQelProcSym *proc, int16_t i, char *value);
// 0 on success; 2 when refused (nothing ran: *exception stays null) or
// for a run-time error; else the major code of the error that ended it.
int16_t Qel_ExecuteCall(cQelProcSym *proc, int16_t nargs, int32_t *active, cQelException **exception,
                        int16_t packedArgs);
void Qel_CheckResult(cQelProcSym *proc, int16_t type);
void Qel_PopResult(cQelProcSym *proc);
int32_t Qel_LongResult(cQelProcSym *proc);
double Qel_DoubleResult(cQelProcSym *proc);
Any Qel_AnyResult(cQelProcSym *proc);
char *Qel_StringResult(cQelProcSym *proc);
void *Qel_PointerResult(cQelProcSym *proc, int16_t type);

int16_t Qel_CallTopLevelStatement(cQelUserProcSym *proc, cQelException **exception);
Any Qel_CreateRuntimeArray(Any type, cQelArray *sizes);
Any Qel_CallProcByName(char *name, cQelArray *args);
void Qel_PerformRuntimeMethodCall(cQelProcSym *proc, int16_t classType, cQelArray *args, int16_t count);
int16_t Qel_InitTypeForNew();
unsigned long Qel_InitSizeForNew();

#endif
