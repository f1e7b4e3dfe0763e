// Errors: raising (Qel_RuntimeError, Qel_UserError, Qel_Throw, Qel_Assert)
// and trapping them, the exception a raise carries (cQelException), and
// scope-exit notifiers.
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
#ifndef DROVAN_PUBLIC_ERRORS_H
#define DROVAN_PUBLIC_ERRORS_H

#include <cstdint>
#include <utility>

#include "drovan/values.h"

class cQelException;

// ---- Traps --------------------------------------------------------------------------------

// One trap of the chain. The design's saved register context is the C++
// catch of whoever installed the block; what stays is the linkage.
struct _jmpbuf_block {
  _jmpbuf_block *next = nullptr; // the enclosing block, or null
  int32_t tryFlag = 0;           // 1 for a language try block, 0 for a native trap
};

// Innermost block of the chain (null: no trap).
extern _jmpbuf_block *gQel_JmpbufBlockPtr;
// Set while a user abort unwinds.
extern int16_t gQel_Abort;

// What a raise throws: the exception and the block it is delivered to.
struct QelRaise {
  cQelException *exception;
  _jmpbuf_block *target;
};

// Bookkeeping of the protocol; only counted.
void qel_try();
void qel_except();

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

// ---- Raising ------------------------------------------------------------------------------

// The raise itself: delivers the exception (the shared generic exception
// when null) to the head block after the abort rule; with no trap left it is
// the fatal "Unhandled exception".
[[noreturn]] void Qel_Throw(cQelException *exception, int32_t flag);
// The raise functions (printf-style formats; the texts keep at most 1024
// characters). Qel_Assert is declared with the values.
[[noreturn]] void Qel_RuntimeError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A failed assertion of a program: "Assert Failure: file <path> line <n>".
[[noreturn]] void Qel_UserAssert(const char *path, int16_t line);
// An error with the text of format and its arguments (as Qel_sprintf).
[[noreturn]] void Qel_UserError(const char *format, cQelArray *args);

// Assertion with a message, for states that correct code never reaches.
#define QEL_ASSERT(cond, source, line)                                                                       \
  do {                                                                                                       \
    if (!(cond))                                                                                             \
      Qel_Assert(source, line);                                                                              \
  } while (0)

// ---- Exceptions ---------------------------------------------------------------------------

// cQelException: the object every raise carries; the language's "cException".

// Major codes for exceptions.
enum cMajExceptCode : int32_t {
  cMajExNone = 0,
  cMajExCompile = 1,
  cMajExRuntime = 2,
  cMajExInterrupt = 3,
  cMajExUser = 5,
};

// Minor codes for exceptions.
enum cMinExceptCode : int32_t {
  cMinExUndefined = 0,
  cMinExCompile = 1000000,
  cMinExRuntime = 2000000,
  cMinExInterrupt = 3000000,
  cMinExUser = 5000000,
};

class cQelException : public cQelObject {
public:
  cQelException(int32_t major, int32_t minor, const char *text);

  // Allocates in the collected memory, constructs and stamps type 55.
  static cQelException *create(int32_t major, int32_t minor, const char *text);

  void CopyParts() override;

  // The native interface.
  virtual void SetCodes(int32_t major, int32_t minor);
  virtual void AllocateText(int32_t length);
  virtual void SetText(const char *text);
  virtual void SetTruncatedText(const char *text);
  virtual void AllocateContext(int32_t length);
  virtual void SetContext(const char *text);
  virtual void SetTruncatedContext(const char *text);
  virtual void SetReported(int16_t reported);
  virtual int32_t GetMajor();
  virtual int32_t GetMinor();
  virtual char *GetText();
  virtual int32_t GetTextLen();
  virtual char *GetContext();
  virtual int32_t GetContextLen();
  virtual int16_t WasReported();
  // The language's methods.
  virtual char *context();
  virtual void contextSet(const char *text);
  virtual int32_t majorCode();
  virtual void majorCodeSet(int32_t major);
  virtual int32_t minorCode();
  virtual void minorCodeSet(int32_t minor);
  virtual char *text();
  virtual void textSet(const char *text);
  virtual void userDataSet(Any value);
  virtual Any userData();

  int32_t myMajorCode;
  int32_t myMinorCode;
  int16_t myReported;
  int32_t myTextLen;
  char *myText;
  int32_t myContextLen;
  char *myContext;
  Any myUserData;

private:
  // Stores text into a buffer of the given capacity, growing it up to limit
  // (no limit when negative) and cutting the copy at the capacity.
  static void store(char *&buffer, int32_t &capacity, const char *text, int32_t limit);
};

// ---- Scope-exit notifiers -------------------------------------------------------------------

// Scope-exit notifiers: a native operation called from a language procedure
// may tie a resource to that procedure's frame (a library it loaded, an
// expression it compiled); the notifier lets the resource go when the frame
// ends, by a return or by an error that unwinds it.
using QelScopeExitProc = void (*)(cQelObject *object);

// Ties proc(object) to the frame of the language procedure running now.
// Returns 0 and registers nothing at top level (no procedure, or the top
// level's and the debugger's own pseudo-procedures). The object is kept
// alive until the notifier has run or been removed. There is no limit to
// how many wait.
int16_t Qel_AddScopeNotifier(QelScopeExitProc proc, cQelObject *object);
// Drops the notifiers of proc for object, whichever frame holds them.
void Qel_RemoveScopeNotifier(QelScopeExitProc proc, cQelObject *object);

#endif
