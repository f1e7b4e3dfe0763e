// The chain of error traps and the raise functions.
//
// Errors are raised, never returned. A raise makes a cQelException and
// unwinds to the innermost trap of the chain headed by gQel_JmpbufBlockPtr.
// The chain keeps the shape every deliverable relies on (a block with its
// `next` and try flag, living in the installer's frame), but the jump itself
// is a C++ exception (QelRaise), so destructors of native frames between the
// raise and the trap run. Native code between a raise and its trap must
// therefore be exception-safe, and must never swallow a QelRaise with
// catch (...) without rethrowing it.
//
// Installing a trap from native code:
//
//   cQelException *e = Qel_Protect([&] { mayRaise(); });
//   if (e) { ...inspect, clean up, or Qel_Throw(e, 0) to pass it on... }
//
// or, when the handler needs the frame, the same by hand:
//
//   {
//     QelTrap trap;              // pushes a block (try flag 0)
//     try {
//       mayRaise();
//     } catch (QelRaise &r) {
//       if (!trap.Owns(r)) throw; // aimed at an outer trap
//       trap.Caught();             // restores the chain head first
//       handle(r.exception);
//     }
//   }                            // the destructor restores the head in every case
//
// The language's try statements push blocks with try flag 1 (QelTrap(1) or
// Qel_Protect(body, 1)); the interpreter may push several blocks from one
// native frame and catch them all with one handler, since QelRaise names
// its target block. The abort rule: while gQel_Abort is set, Qel_Throw drops
// every try-flag-1 block at the head of the chain before choosing its
// target, so an abort passes language try blocks and lands in the innermost
// native trap.
#ifndef DROVAN_CORELANG_ERROR_H
#define DROVAN_CORELANG_ERROR_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "corelang/qellimits.h"

class cQelException;
class cQelObject;
class cQelArray;

// One trap of the chain. The design's saved register context is the C++
// catch of whoever installed the block; what stays is the linkage.
struct _jmpbuf_block {
  _jmpbuf_block *next = nullptr; // the enclosing block, or null
  int32_t tryFlag = 0;           // 1 for a language try block, 0 for a native trap
};

// Innermost block of the chain (null: no trap).
extern _jmpbuf_block *gQel_JmpbufBlockPtr;
// Language try handlers active in the interpreter.
extern int16_t gQel_ErrorTrapDepth;
// Set while a user abort unwinds.
extern int16_t gQel_Abort;
// The exception the last raise threw.
extern cQelException *gQel_RaisedException;

// What a raise throws: the exception and the block it is delivered to.
struct QelRaise {
  cQelException *exception;
  _jmpbuf_block *target;
};

// Bookkeeping of the protocol; only counted.
void qel_try();
void qel_except();
// Counters of traps installed, traps that caught and raises.
int32_t Qel_TrapCountInstalled();
int32_t Qel_TrapCountCaught();
int32_t Qel_TrapCountRaised();

// A trap as a scope object: the constructor pushes its block, the
// destructor (or Caught) restores the head to the block that enclosed it.
class QelTrap {
public:
  explicit QelTrap(int32_t tryFlag = 0) : saved_(gQel_JmpbufBlockPtr) {
    qel_try();
    block_.next = saved_;
    block_.tryFlag = tryFlag;
    gQel_JmpbufBlockPtr = &block_;
  }
  ~QelTrap() { Restore(); }
  QelTrap(const QelTrap &) = delete;
  QelTrap &operator=(const QelTrap &) = delete;

  bool Owns(const QelRaise &raise) const { return raise.target == &block_; }
  // Called first in the handler of a raise aimed at this block.
  void Caught() {
    qel_except();
    Restore();
  }
  _jmpbuf_block *Block() { return &block_; }

private:
  void Restore() {
    if (!restored_) {
      gQel_JmpbufBlockPtr = saved_;
      restored_ = true;
    }
  }
  _jmpbuf_block block_;
  _jmpbuf_block *saved_;
  bool restored_ = false;
};

// Runs body under a new trap. Null when the body finished; the exception
// when a raise reached this trap (the chain head is then already restored).
// Raises aimed at outer traps pass through.
template <typename F>
cQelException *Qel_Protect(F &&body, int32_t tryFlag = 0) {
  QelTrap trap(tryFlag);
  try {
    std::forward<F>(body)();
  } catch (QelRaise &raise) {
    if (!trap.Owns(raise))
      throw;
    trap.Caught();
    return raise.exception;
  }
  return nullptr;
}

// The raise itself: delivers the exception (the shared generic exception
// when null) to the head block after the abort rule; with no trap left it is
// the fatal "Unhandled exception".
[[noreturn]] void Qel_Throw(cQelException *exception, int32_t flag);
// The shared generic exception (2, 0, "Generic exception"), made on first need.
cQelException *Qel_GenericException();

// Raise functions (printf-style formats; the texts keep at most 1024 characters).
[[noreturn]] void Qel_RuntimeError(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Qel_VRuntimeError(const char *format, va_list args);
[[noreturn]] void Qel_CompileError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Returns without raising when it entered the debugger instead.
void Qel_Interrupt();
[[noreturn]] void Qel_Assert(const char *source, int16_t line);
[[noreturn]] void Qel_UserAssert(const char *path, int16_t line);
[[noreturn]] void Qel_UserError(const char *format, cQelArray *args);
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

// Assertion with a message, for states that correct code never reaches.
#define QEL_ASSERT(cond, source, line)                                                                       \
  do {                                                                                                       \
    if (!(cond))                                                                                             \
      Qel_Assert(source, line);                                                                              \
  } while (0)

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
