// The chain of error traps (declared with the raise functions the
// libraries use in drovan/errors.h) and the raise, warning and fatal paths
// of the core.
#ifndef DROVAN_CORELANG_ERROR_H
#define DROVAN_CORELANG_ERROR_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "corelang/qellimits.h"
#include "drovan/errors.h"

class cQelException;
class cQelObject;
class cQelArray;

// Language try handlers active in the interpreter.
extern int16_t gQel_ErrorTrapDepth;
// The exception the last raise threw.
extern cQelException *gQel_RaisedException;

// Counters of traps installed, traps that caught and raises.
int32_t Qel_TrapCountInstalled();
int32_t Qel_TrapCountCaught();
int32_t Qel_TrapCountRaised();

// The shared generic exception (2, 0, "Generic exception"), made on first need.
cQelException *Qel_GenericException();

// A message made from a printf-style FORMAT and ARGS into TEXT, cut to SIZE;
// a null FORMAT makes an empty one, as every reporter allows.
void Qel_VFormatMessage(char *text, std::size_t size, const char *format, va_list args);

// More raise functions (printf-style formats; the texts keep at most 1024
// characters).
[[noreturn]] void Qel_VRuntimeError(const char *format, va_list args);
[[noreturn]] void Qel_CompileError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// While set, a compile error raises without being reported: the console
// reads on through the rest of a broken unit, whose error is reported.
extern int16_t gQel_QuietCompileErrors;
// Reports a compile error raised quietly, as Qel_CompileError reports one
// (unless compile errors are quiet now): the lexer holds an error it raised
// while reading for the parser until the parser reaches its place.
void Qel_ReportCompileError(cQelException *exception);
// Returns without raising when it entered the debugger instead.
void Qel_Interrupt();
[[noreturn]] void Qel_NIY(const char *text);
[[noreturn]] void Qel_SubclassResponsibility(const char *methodName);
[[noreturn]] void Qel_AbstractMethod(cQelObject *object, const char *methodName);

// Fatal paths: they end the process with status 1.
[[noreturn]] void Qel_Fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Qel_Bug(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Qel_MemAssert(const char *source, int16_t line);
// Fatal in a stand-alone run; otherwise only reported, and it returns.
void Qel_PointerAssert(const char *source, int16_t line);

// Warnings: nothing is raised.
void Qel_RuntimeWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));
int32_t Qel_ThreeWayRTWarning(const char *text, const char *first, const char *second, const char *third);
void Qel_MaybeEnterDebugger();
void Qel_CompileWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Chain operations.
void Qel_PopExcBuf(int32_t count, int32_t check);
int32_t Qel_UserTryActive();
class cQelLabelSym;
void Qel_PrepareLabelErrorContext(cQelLabelSym *label);
// Sets the context text, line and column the next compile error reports
// instead of the lexer's (used once); null clears it.
void Qel_SetPendingErrorContext(const char *context, int16_t line, int16_t column);

char *Qel_ErrorBuffer();

// Where the system is, for the error paths: the running procedure (from
// the interpreter and the symbols).
struct QelProcInfo {
  bool running;          // a language procedure is running (gQel_Proc)
  bool hasSource;        // it has source information (for the debugger)
  const char *className; // "" unless it is a method
  const char *name;
};
QelProcInfo Qel_RunningProcInfo();
// "\nCompiling procedure %s\n" and its kin for what is being defined (the
// warning form without the leading line end); empty when nothing is.
void Qel_CompileDefiningContext(char *buffer, std::size_t size, int forWarning);

#endif
