// Calls from native code into procedures and methods written in the
// language: the explicit call protocol, the call-ups of compiled methods,
// top-level statements, and the by-name calls and creations.
#ifndef DROVAN_CORELANG_LANGUSER_H
#define DROVAN_CORELANG_LANGUSER_H

#include <cstdint>

#include "corelang/any.h"
#include "corelang/object.h"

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
void Qel_LongArg(cQelProcSym *proc, int16_t i, int32_t value);
void Qel_DoubleArg(cQelProcSym *proc, int16_t i, double value);
void Qel_AnyArg(cQelProcSym *proc, int16_t i, Any value);
void Qel_StringArg(cQelProcSym *proc, int16_t i, char *value);
void Qel_PointerArg(cQelProcSym *proc, int16_t i, int16_t type, void *value);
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

// Call-ups of compiled methods (nargs counts the object of a method).
void Qel_VoidCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
int32_t Qel_LongCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
double Qel_DoubleCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
char *Qel_StringCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
Any Qel_AnyCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
cQelObject *Qel_ObjectCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...);
int32_t Qel_MLookup(cQelObject *object, char *, char *name, int16_t, mVCLookup *cache);
cQelArray *Qel_VarArgs(int16_t count, ...);

int16_t Qel_CallTopLevelStatement(cQelUserProcSym *proc, cQelException **exception);
cQelObject *Qel_CreateRuntimeObject(Any type, cQelArray *args);
Any Qel_CreateRuntimeArray(Any type, cQelArray *sizes);
Any Qel_CallProcByName(char *name, cQelArray *args);
Any Qel_CallMethodByName(cQelObject *object, char *name, cQelArray *args);
void Qel_PerformRuntimeMethodCall(cQelProcSym *proc, int16_t classType, cQelArray *args, int16_t count);
int16_t Qel_InitTypeForNew();
unsigned long Qel_InitSizeForNew();

#endif
