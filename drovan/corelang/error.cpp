/*
 * Builds and raises the exceptions of the core and prints its warnings and fatal messages. The
 * raise functions format into a local buffer, copy the result to one shared buffer, fill a fresh
 * cQelException and hand it to Qel_Throw, which throws a QelRaise aimed at the innermost trap. The
 * traps form a linked chain that Qel_Throw and Qel_PopExcBuf shorten and Qel_UserTryActive walks.
 * Context for the next compile error can be set ahead and is used up by Qel_CompileError. Fatal
 * paths format in the same way but end in Qel_DisplayFatalError, while warnings return to their
 * caller.
 */
#include "corelang/error.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/errout.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "corelang/env/envutils.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/lex.h"
#include "corelang/qelsprintf.h"
#include "corelang/runtime.h"
#include "corelang/sym.h"
#include "corelang/upper.h"

class cQelArray;

// Head of the chain of traps, innermost first. A raise is aimed at this block; when the pointer is
// null the raise has nowhere to go, and Qel_Throw ends the process through Qel_Bug.
_jmpbuf_block *gQel_JmpbufBlockPtr = nullptr;
// The interpreter raises this before it enters a nested try level and lowers it afterwards; when
// an error leaves that level instead, Qel_ExecCode lowers it. A missed step would make
// Qel_UserTryActive answer wrongly from then on.
int16_t gQel_ErrorTrapDepth = 0;
// While this is set, raises skip language try blocks, and run-time exceptions start out marked as
// already reported.
int16_t gQel_Abort = 0;

// The exception on its way to a trap, and the shared generic one: both are
// collector roots (the C++ runtime keeps the raise where nothing scans it).
cQelException *gQel_RaisedException = nullptr;
cQelException *gQel_GenericExceptionObject = nullptr;

namespace {

// Running totals, counted up by qel_try, qel_except and Qel_Throw and not taken back down, so they
// do not tell how many traps are active now.
int32_t gTrapsInstalled = 0;
int32_t gTrapsCaught = 0;
int32_t gRaises = 0;

// Holds the last formatted message. The next report overwrites it, so a pointer from
// Qel_ErrorBuffer is good only until then. After a compile error it holds the context, not the
// message.
char gErrorBuffer[kQelErrorBufferSize];

// Context text, line and column a goto recorded, for the next compile error.
char *gPendingContext = nullptr;

// Formats into the shared buffer, cut safely at its end. The arguments may
// point into the shared buffer itself, so the text is made aside first.
const char *formatShared(const char *format, va_list args) {
  char local[kQelErrorBufferSize];
  Qel_VFormatMessage(local, sizeof local, format, args);
  std::memcpy(gErrorBuffer, local, sizeof local);
  return gErrorBuffer;
}

const char *formatSharedV(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const char *text = formatShared(format, args);
  va_end(args);
  return text;
}

// Writes a text to the console, ending it with a line end when it has none.
void consoleLine(const char *text) {
  qelrt::consoleOutput(text);
  std::size_t n = std::strlen(text);
  // The length is tested first, so an empty text still gets its line end and text[n - 1] is not
  // read before the start.
  if (n == 0 || text[n - 1] != '\n')
    qelrt::consoleOutput("\n");
}

// The same for a line of an error report, which goes apart from the output.
void errorLine(const char *text) {
  qelrt::errorOutput(text);
  std::size_t n = std::strlen(text);
  if (n == 0 || text[n - 1] != '\n')
    qelrt::errorOutput("\n");
}

bool executingCondition() { return gQel_ExecutingCondition; }
bool compilingCondition() { return gQel_CompilingCondition; }
bool inIncludeFile() { return gQel_LexIncludeDepth > 0; }
// Gives an empty text, not null, outside an include file or when the slot has no name, so callers
// can pass the result straight to a %s.
const char *currentIncludeFile() {
  if (!inIncludeFile())
    return "";
  const char *name = gQel_IncludeFileName[gQel_LexIncludeDepth];
  return name ? name : "";
}

void lexerContext(char *dest, std::size_t size) {
  // Ended beforehand, so that callers can test dest[0] even when the lexer writes nothing.
  dest[0] = '\0';
  Qel_LexContextN(dest, size);
}

// A raise of the run-time kind with the given text. Raised where no
// procedure runs (a native caller such as the automation server), it is
// reported here, as no interpreter level will: on standard error, apart
// from what the program prints.
[[noreturn]] void raiseRuntime(const char *text, bool noProcedure) {
  gQel->VirtualDispatch = 1;
  cQelException *exception = Qel_Exception();
  exception->SetCodes(cMajExRuntime, cMinExRuntime);
  exception->SetTruncatedText(text);
  // The value 3 sets both bits that the interpreter's reportCaught tests, so an error raised
  // during an abort is neither printed nor shown by the levels it passes.
  exception->SetReported(gQel_Abort ? 3 : 0);
  if (noProcedure)
    errorLine(text);
  Qel_Throw(exception, 0);
}

// Unlike raiseRuntime this prints nothing and ignores gQel_Abort. A caller that wants the text
// written at once does that first, as Qel_Assert does.
[[noreturn]] void raiseCoded(int32_t major, int32_t minor, const char *text) {
  cQelException *exception = Qel_Exception();
  exception->SetCodes(major, minor);
  exception->SetTruncatedText(text);
  exception->SetReported(0);
  Qel_Throw(exception, 0);
}

} // namespace

void qel_try() { ++gTrapsInstalled; }
void qel_except() { ++gTrapsCaught; }
int32_t Qel_TrapCountInstalled() { return gTrapsInstalled; }
int32_t Qel_TrapCountCaught() { return gTrapsCaught; }
int32_t Qel_TrapCountRaised() { return gRaises; }

char *Qel_ErrorBuffer() { return gErrorBuffer; }

// The same object is handed out each time, so whatever is stored in it, such as a context or the
// reported flag, is still there at the next raise that uses it.
cQelException *Qel_GenericException() {
  if (!gQel_GenericExceptionObject)
    gQel_GenericExceptionObject = cQelException::create(cMajExRuntime, 0, "Generic exception");
  return gQel_GenericExceptionObject;
}

// The QelRaise carries the exception and the block that heads the chain now, so a catch site can
// tell a raise meant for it from one that must pass on. Control does not come back: the function
// ends in the throw or in the fatal Qel_Bug.
void Qel_Throw(cQelException *exception, int32_t flag) {
  ++gRaises;
  if (gQel_Abort) {
    // Qel_Assert raises through this same function, but with flag 0, so the second pass skips this
    // test and goes on to throw.
    if (flag)
      Qel_Assert("error", 825);
    // An abort passes every language try block.
    while (gQel_JmpbufBlockPtr && gQel_JmpbufBlockPtr->tryFlag)
      gQel_JmpbufBlockPtr = gQel_JmpbufBlockPtr->next;
  }
  if (!gQel_JmpbufBlockPtr)
    Qel_Bug("Unhandled exception");
  if (!exception)
    exception = Qel_GenericException();
  gQel_RaisedException = exception;
  throw QelRaise{exception, gQel_JmpbufBlockPtr};
}

void Qel_VFormatMessage(char *text, std::size_t size, const char *format, va_list args) {
  assert(size > 0 && "a message needs room for its end");
  if (!format) {
    text[0] = '\0';
    return;
  }
  std::vsnprintf(text, size, format, args);
}

void Qel_VRuntimeError(const char *format, va_list args) {
  char text[kQelErrorBufferSize];
  Qel_VFormatMessage(text, sizeof text, format, args);
  std::memcpy(gErrorBuffer, text, sizeof text);
  raiseRuntime(text, gQel_Proc == nullptr);
}

void Qel_RuntimeError(const char *format, ...) {
  va_list args;
  va_start(args, format);
  Qel_VRuntimeError(format, args);
}

int16_t gQel_QuietCompileErrors = 0;

// Raises in two parts: the message becomes the exception's text, and the input source, the item
// being defined and the nearby lines become its context. Both are also printed, unless errors are
// quiet; before the initial load is complete the error is fatal instead.
void Qel_CompileError(const char *format, ...) {
  cQelException *exception = Qel_Exception();
  exception->SetCodes(cMajExCompile, cMinExCompile);
  char text[kQelErrorBufferSize];
  va_list args;
  va_start(args, format);
  Qel_VFormatMessage(text, sizeof text, format, args);
  va_end(args);
  const bool report = gQel_InitialLoadComplete && !gQel_QuietCompileErrors;
  if (report) {
    qelrt::errorOutput(compilingCondition() ? "Invalid Condition Expression: " : "Compile Error: ");
    qelrt::errorOutput(text);
    qelrt::errorOutput("\n");
  }
  exception->SetTruncatedText(text);

  // The context: where the input comes from, what is being defined, and the
  // lines around the error.
  char context[kQelErrorBufferSize];
  int n = 0;
  // Moves n by the length snprintf wanted, not by what fitted. With 10 bytes left, a 25-character
  // piece stores 9 and its end, n moves on by 25, and later pieces are dropped by the test, which
  // also keeps the remaining size from going below zero.
  auto put = [&](const char *fmt, auto... values) {
    if (n < static_cast<int>(sizeof context))
      n += std::snprintf(context + n, sizeof context - n, fmt, values...);
  };
  switch (gQel_LexSource) {
  case 1:
    if (inIncludeFile())
      put("Reading input from #include'd file: %s", currentIncludeFile());
    else
      put("%s", "Reading input from console");
    break;
  case 2:
    if (inIncludeFile())
      put("Reading input from file: %s", currentIncludeFile());
    else
      put("%s", "Reading input from file");
    break;
  default: put("%s", "Reading input from string"); break;
  }
  char defining[512];
  Qel_CompileDefiningContext(defining, sizeof defining, 0);
  // Either way a line end follows the source line written above, as the defining text begins with
  // its own.
  put("%s", defining[0] ? defining : "\n");
  if (n < static_cast<int>(sizeof context)) {
    if (gPendingContext) {
      put("%s", gPendingContext);
      Qel_EnvFreePtr(gPendingContext);
      // Cleared once used, so that the next compile error goes back to the lexer's own context.
      gPendingContext = nullptr;
    } else {
      lexerContext(context + n, sizeof context - n);
    }
  }
  std::memcpy(gErrorBuffer, context, sizeof context);
  if (report) {
    qelrt::errorOutput(context);
    qelrt::errorOutput("\n");
  }
  exception->SetTruncatedContext(context);
  exception->SetReported(0);
  if (!gQel_InitialLoadComplete) {
    // Nothing was printed above in this case, as report is false before the load is complete, so
    // the fatal text must carry both the message and the context.
    std::string fatal = std::string("Compile Error: ") + text + "\n" + context + "\n";
    if (fatal.size() >= static_cast<std::size_t>(kQelErrorBufferSize))
      fatal.resize(kQelErrorBufferSize - 1);
    Qel_DisplayFatalError(fatal.c_str());
  }
  Qel_Throw(exception, 0);
}

// The prefix follows the state at the time of this call, not at the time of the raise. The text
// and context are read back from the exception, so they must have been stored already.
void Qel_ReportCompileError(cQelException *exception) {
  if (!gQel_InitialLoadComplete || gQel_QuietCompileErrors)
    return;
  qelrt::errorOutput(compilingCondition() ? "Invalid Condition Expression: " : "Compile Error: ");
  qelrt::errorOutput(exception->GetText());
  qelrt::errorOutput("\n");
  qelrt::errorOutput(exception->GetContext());
  qelrt::errorOutput("\n");
}

void Qel_Interrupt() {
  cQelException *exception = Qel_Exception();
  exception->SetCodes(cMajExInterrupt, cMinExInterrupt);
  exception->SetTruncatedText("<User Interrupt>\n");
  exception->SetReported(0);
  QelProcInfo info = Qel_RunningProcInfo();
  // The debugger can stop only in a running procedure that has source. In that case the exception
  // made above is dropped and the caller goes on; otherwise it is raised.
  if (gQel_UseDebugger && info.running && info.hasSource) {
    qelrt::enterDebugger();
    return;
  }
  Qel_Throw(exception, 0);
}

// Prints the text at once and then raises it as well. Qel_UserAssert only raises, and leaves the
// report to the trap that catches it.
void Qel_Assert(const char *source, int16_t line) {
  char text[kQelErrorBufferSize];
  std::snprintf(text, sizeof text, "Assert failed in %s line %hd", source ? source : "", line);
  std::memcpy(gErrorBuffer, text, sizeof text);
  errorLine(text);
  raiseCoded(cMajExRuntime, cMinExRuntime, text);
}

void Qel_UserAssert(const char *path, int16_t line) {
  char text[kQelErrorBufferSize];
  std::snprintf(text, sizeof text, "Assert Failure: file %.256s line %hd", path ? path : "", line);
  std::memcpy(gErrorBuffer, text, sizeof text);
  raiseCoded(cMajExRuntime, cMinExRuntime, text);
}

void Qel_UserError(const char *format, cQelArray *args) {
  if (!format)
    format = "";
  const char *formatted = Qel_sprintf(format, args);
  char text[kQelErrorBufferSize];
  // The formatted text is passed as an argument, not as the format, so percent signs in it stay as
  // they are. At most 500 characters are kept.
  std::snprintf(text, sizeof text, "%.500s", formatted ? formatted : "");
  std::memcpy(gErrorBuffer, text, sizeof text);
  raiseRuntime(text, gQel_Proc == nullptr);
}

void Qel_NIY(const char *text) { Qel_RuntimeError("Not implemented yet: %s", text ? text : ""); }

void Qel_SubclassResponsibility(const char *methodName) {
  Qel_RuntimeError("Abstract method %s called", methodName ? methodName : "");
}

void Qel_AbstractMethod(cQelObject *, const char *methodName) { Qel_SubclassResponsibility(methodName); }

void Qel_Fatal(const char *format, ...) {
  va_list args;
  va_start(args, format);
  formatShared(format, args);
  va_end(args);
  char text[kQelErrorBufferSize];
  // Copied out of the shared buffer, so that a message formatted while the display runs cannot
  // change this one.
  std::memcpy(text, gErrorBuffer, sizeof text);
  // The fatal display writes "Fatal error: " and the text to standard error.
  Qel_DisplayFatalError(text);
}

void Qel_Bug(const char *format, ...) {
  va_list args;
  va_start(args, format);
  formatShared(format, args);
  va_end(args);
  char text[kQelErrorBufferSize];
  std::memcpy(text, gErrorBuffer, sizeof text);
  // The lexer is asked for its place only once initialization is complete; before that the message
  // goes out alone.
  if (gQel_InitializationComplete) {
    char context[kQelErrorBufferSize];
    lexerContext(context, sizeof context);
    if (context[0])
      errorLine(context);
  }
  Qel_DisplayFatalError(text);
}

void Qel_MemAssert(const char *source, int16_t line) {
  Qel_Fatal("Memory assert failed in %s line %hd", source ? source : "", line);
}

// Outside a stand-alone run this returns, so a caller that cannot go on must raise by itself, as
// checkObject in the interpreter does with a Qel_Assert right after it.
void Qel_PointerAssert(const char *source, int16_t line) {
  const char *text = formatSharedV("PointerAssert failed in %s line %hd", source ? source : "", line);
  if (gQel_Standalone)
    Qel_DisplayFatalError(text);
  if (gQel_InitializationComplete)
    errorLine(text);
}

void Qel_RuntimeWarning(const char *format, ...) {
  if (executingCondition() || !gQel_UseDebugger)
    return;
  char text[kQelErrorBufferSize];
  va_list args;
  va_start(args, format);
  Qel_VFormatMessage(text, sizeof text, format, args);
  va_end(args);
  std::memcpy(gErrorBuffer, text, sizeof text);
  qelrt::consoleOutput("Runtime Warning: ");
  consoleLine(text);
  if (gQel_DisplayWarnings)
    qelrt::showWarning(text);
  Qel_MaybeEnterDebugger();
}

// Gives 0 whenever no alert was shown, so the caller needs a sensible course for 0.
int32_t Qel_ThreeWayRTWarning(const char *text, const char *first, const char *second, const char *third) {
  if (executingCondition() || !gQel_UseDebugger)
    return 0;
  qelrt::consoleOutput("Runtime Warning: ");
  consoleLine(text ? text : "");
  if (!gQel_DisplayWarnings)
    return 0;
  return Qel_Upper().showWarningAlert(text ? text : "", first, second, third);
}

void Qel_MaybeEnterDebugger() {
  if (executingCondition() || !gQel_UseDebugger)
    return;
  QelProcInfo info = Qel_RunningProcInfo();
  if (info.running && info.hasSource && gQel_TrapSystemErrors) {
    qelrt::enterDebugger();
    return;
  }
  if (info.running)
    qelrt::consolePrintf("Running procedure %s%s%s, pc=%d\n", info.className, info.className[0] ? "::" : "",
                         info.name, gQel_PC);
  else
    qelrt::consoleOutput("Executing at top level\n");
}

void Qel_CompileWarning(const char *format, ...) {
  char text[kQelErrorBufferSize];
  va_list args;
  va_start(args, format);
  Qel_VFormatMessage(text, sizeof text, format, args);
  va_end(args);
  // A report of the compiler, as its errors are: it goes apart from the
  // output, which holds only what the program printed.
  qelrt::errorOutput("Compile Warning: ");
  qelrt::errorOutput(text);
  qelrt::errorOutput("\n");
  char defining[512];
  Qel_CompileDefiningContext(defining, sizeof defining, 1);
  qelrt::errorOutput(defining);
  char context[kQelErrorBufferSize];
  lexerContext(context, sizeof context);
  if (context[0])
    errorLine(context);
}

// Unlinks count blocks, innermost first; with check set, each must be a language try block. Asking
// for 2 when the chain holds 1 removes that one and then asserts, and as no trap is left for the
// assertion's raise, the process ends through Qel_Bug.
void Qel_PopExcBuf(int32_t count, int32_t check) {
  if (count < 0)
    Qel_Assert("error", 862);
  for (int32_t i = 0; i < count; ++i) {
    if (!gQel_JmpbufBlockPtr)
      Qel_Assert("error", 865);
    if (check && gQel_JmpbufBlockPtr->tryFlag == 0)
      Qel_Assert("error", 867);
    gQel_JmpbufBlockPtr = gQel_JmpbufBlockPtr->next;
  }
}

int32_t Qel_UserTryActive() {
  if (gQel_ErrorTrapDepth > 0)
    return 1;
  for (_jmpbuf_block *b = gQel_JmpbufBlockPtr; b; b = b->next)
    if (b->tryFlag == 1)
      return 1;
  return 0;
}

// Keeps its own copy of the text, cut to the size of an error buffer. That copy is freed by the
// next call or by the compile error that uses it.
void Qel_SetPendingErrorContext(const char *context, int16_t line, int16_t column) {
  if (gPendingContext)
    Qel_EnvFreePtr(gPendingContext);
  gPendingContext = nullptr;
  if (!context)
    return;
  char text[kQelErrorBufferSize];
  std::snprintf(text, sizeof text, "%s", context);
  gPendingContext = Qel_EnvStrDup(text);
  (void)line;
  (void)column;
}

void Qel_PrepareLabelErrorContext(cQelLabelSym *label) {
  if (!label)
    return;
  // A label without context passes an empty text rather than null: null would clear the pending
  // context and bring back the lexer's lines, which belong to another place.
  Qel_SetPendingErrorContext(label->lbl_context ? label->lbl_context : "",
                             static_cast<int16_t>(label->lbl_line), static_cast<int16_t>(label->lbl_char));
}
