// Calls from native code into the language. Every call nests a procedure
// level of the interpreter above the native caller's slots; the caller's
// saved context restores the registers when the call fails.
#include "corelang/languser.h"
#include "corelang/anyvarg.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/members.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"

#include <cstdarg>
#include <cstring>

#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/decl.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/nativecall.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/upper.h"
#include "corelang/wsnotify.h"
#include "lowmem/lowregion.h"

namespace {

// State of the call being put together: -1 when there is none, 0 after Qel_StartCall, then the
// number of the last argument accepted. Qel_StartCall pushes the return slot, each argument
// function checks and pushes one slot, Qel_ExecuteCall closes the sequence and runs the procedure,
// and a result function pops the return slot. The call-ups further down drive this same sequence.
int16_t gArgCounter = -1;

// The whole slot is cleared because 32-bit values fill only its first four bytes; the rest would
// otherwise keep what an earlier push left there.
inline char *pushSlot() {
  char *s = Qel_ExecPush();
  std::memset(s, 0, kQelSlot);
  return s;
}
inline void putLong(char *s, int32_t v) { std::memcpy(s, &v, 4); }
// Slots hold pointers as 32-bit low addresses, so p must lie in the low region.
inline void putPointer(char *s, const void *p) {
  uint32_t v = lowmem::toLow32(p);
  std::memcpy(s, &v, 4);
}
inline int32_t slotLong(const char *s) {
  int32_t v;
  std::memcpy(&v, s, 4);
  return v;
}

// The variable-argument parameter is included in psym_nparams but is not a fixed one: 3 declared
// parameters with the flag set give 2.
int16_t fixedOf(cQelProcSym *p) {
  return static_cast<int16_t>(p->psym_nparams - ((p->psym_flags & kQelProcVarArgs) ? 1 : 0));
}

bool isClass(int id) { return id >= kQelTypeObject && !Qel_TypeHasArrayBits(static_cast<short>(id)); }

bool isEnumType(uint16_t type) {
  return !Qel_TypeHasArrayBits(static_cast<short>(type)) &&
         Qel_IsEnumType(Qel_TypeIdentifier(static_cast<short>(type)));
}

// Whether a value of type `given` may stand where `wanted` is declared.
bool typeFits(uint16_t given, uint16_t wanted) {
  // Three cases fit: the same type, a long where an enum is declared, and an object whose class is
  // the declared class or derived from it. The class test has a direction; a base class object
  // does not fit a derived parameter.
  if (given == wanted)
    return true;
  if (given == static_cast<uint16_t>(kQelTypeLong) && isEnumType(wanted))
    return true;
  return isClass(given) && isClass(wanted) && Qel_IDIsKindOfID(given, wanted);
}

} // namespace

// ---- Lookup ------------------------------------------------------------------------------

cQelUserProcSym *Qel_LookupProc(char *name) {
  // Qel_RuntimeError does not come back, so a caller that gets a result has a non-null symbol.
  if (!name)
    Qel_RuntimeError("Attempt to lookup user language procedure with NIL name");
  cQelUserProcSym *p = Qel_UserProcSymLookup(name);
  if (!p)
    Qel_RuntimeError("Cannot find a procedure named %.40s", name);
  return p;
}

int16_t Qel_LookupStructType(char *name) {
  if (!name)
    Qel_RuntimeError("Attempt to get type of a struct with a NIL name");
  cQelSym *s = Qel_StructSymLookup(name);
  if (!s)
    Qel_RuntimeError("Cannot find a struct named %.40s", name);
  return static_cast<int16_t>(static_cast<cQelDataSym *>(s)->dsym_type);
}

// Level 0 is the running procedure, and each further level follows the registers its frame saved.
// The outputs are written only when the level exists; on a null result pc and fp keep their old
// values.
cQelUserProcSym *Qel_ProcAtLevel(int16_t level, int16_t *pc, char **fp) {
  cQelProcSym *proc = gQel_Proc;
  char *frame = gQel_FP;
  int16_t at = gQel_PC;
  for (int16_t i = 0; proc && i < level; ++i) {
    // The saved registers lie psym_ralbytes past the frame start. The address needs the current
    // proc and frame, so it is taken before either is replaced by the caller's.
    char *saved = frame + proc->psym_ralbytes;
    at = static_cast<int16_t>(slotLong(saved + kQelSavedPC * kQelSlot));
    proc = lowmem::fromLow32<cQelProcSym>(static_cast<uint32_t>(slotLong(saved + kQelSavedProc * kQelSlot)));
    frame = lowmem::fromLow32<char>(static_cast<uint32_t>(slotLong(saved + kQelSavedFP * kQelSlot)));
  }
  if (!proc)
    return nullptr;
  *pc = at;
  *fp = frame;
  return static_cast<cQelUserProcSym *>(proc);
}

// ---- The explicit protocol ----------------------------------------------------------------

void Qel_StartCall(cQelProcSym *proc) {
  if (!proc)
    Qel_RuntimeError("Attempt to put together call to a NIL proc");
  gArgCounter = 0;
  // The return slot lies below the arguments, so it has to be pushed before the first of them.
  pushSlot();
}

void Qel_CheckArg(cQelProcSym *proc, int16_t i, int16_t type) {
  if (!proc)
    Qel_RuntimeError("NIL procedure name used in attempt to provide an argument");
  // A number of zero or less with the void type is the closing call made by Qel_ExecuteCall. It
  // sets the counter negative, so a further argument is refused until Qel_StartCall runs again.
  if (i <= 0) {
    if (type != kQelTypeVoid)
      Qel_RuntimeError("Illegal argument number (%d) in call to %.40s", static_cast<int>(i), proc->sym_name);
    gArgCounter = i;
    return;
  }
  if (gArgCounter < 0)
    Qel_RuntimeError("Adding arguments for call to %.40s without Qel_StartCall initialization",
                     proc->sym_name);
  // Arguments must come one by one from 1: after argument 2 only argument 3 is accepted. Each one
  // is pushed as it comes, so their order on the stack is their order in the call.
  if (i != gArgCounter + 1)
    Qel_RuntimeError("Attempt to add arguments out of order for call to %.40s", proc->sym_name);
  gArgCounter = i;
  bool varargs = (proc->psym_flags & kQelProcVarArgs) != 0;
  if (i > proc->psym_nparams && !varargs)
    Qel_RuntimeError("Attempt to provide too many arguments to %.40s", proc->sym_name);
  // From the variable-argument position on there is no declared type to compare. With 3
  // parameters, the last variable, arguments 1 and 2 are checked and 3, 4 and later ones are not.
  if (varargs && i >= proc->psym_nparams)
    return;
  if (!typeFits(static_cast<uint16_t>(type), proc->psym_ptypes[i]))
    Qel_RuntimeError("Attempt to provide argument %d to %.40s with wrong type", static_cast<int>(i),
                     proc->sym_name);
}

namespace {
bool isVariableArg(cQelProcSym *proc, int16_t i) {
  return (proc->psym_flags & kQelProcVarArgs) && i >= proc->psym_nparams;
}
} // namespace

void Qel_LongArg(cQelProcSym *proc, int16_t i, int32_t value) {
  // The check comes before the push, so a refused argument adds no slot of its own.
  Qel_CheckArg(proc, i, kQelTypeLong);
  char *s = pushSlot();
  // A variable argument has no declared type to tell the callee what it is, so it is stored as an
  // Any with its type; a fixed one is stored as the bare 32-bit value.
  if (isVariableArg(proc, i)) {
    double a = Qel_LongToAny(value);
    std::memcpy(s, &a, 8);
  } else {
    putLong(s, value);
  }
}

void Qel_DoubleArg(cQelProcSym *proc, int16_t i, double value) {
  Qel_CheckArg(proc, i, kQelTypeDouble);
  // No variable-argument case is needed: an untagged Any is a double, so both forms have the same
  // eight bytes.
  std::memcpy(pushSlot(), &value, 8);
}

void Qel_AnyArg(cQelProcSym *proc, int16_t i, Any value) {
  Qel_CheckArg(proc, i, kQelTypeAny);
  double a = value.getAny();
  std::memcpy(pushSlot(), &a, 8);
}

void Qel_StringArg(cQelProcSym *proc, int16_t i, char *value) {
  Qel_CheckArg(proc, i, kQelTypeString);
  // The callee is given the shared null string instead of a null pointer.
  if (!value)
    value = gQel_NullString;
  char *s = pushSlot();
  if (isVariableArg(proc, i)) {
    double a = Qel_PointerToAny(value, kQelTypeString);
    std::memcpy(s, &a, 8);
  } else {
    putPointer(s, value);
  }
}

void Qel_PointerArg(cQelProcSym *proc, int16_t i, int16_t type, void *value) {
  Qel_CheckArg(proc, i, type);
  char *s = pushSlot();
  if (isVariableArg(proc, i)) {
    double a = Qel_PointerToAny(static_cast<char *>(value), type);
    std::memcpy(s, &a, 8);
  } else {
    putPointer(s, value);
  }
}

// Returns 0 with the result in the return slot, 2 with a null exception when the call was refused,
// or else the status of the error. After a failure the stack and registers are not put back here;
// the caller must have saved its context and restore it.
int16_t Qel_ExecuteCall(cQelProcSym *proc, int16_t nargs, int32_t *active, cQelException **exception,
                        int16_t packedArgs) {
  *active = 0;
  *exception = nullptr;
  // Refused before the call is closed or a frame is built, so the pushed arguments are still on
  // the stack and the caller has to drop them.
  if (gQel_InDebugger || gQel_InErrorDialog || gQel_Abort)
    return 2;
  Qel_CheckArg(proc, -1, kQelTypeVoid);
  if (!proc)
    Qel_RuntimeError("Attempt to execute a call to a NIL procedure");
  int16_t fixed = fixedOf(proc);
  bool varargs = (proc->psym_flags & kQelProcVarArgs) != 0;
  // With 4 parameters, the last variable, and 1 default, fixed is 3 and 2 arguments are the least
  // accepted. More than fixed is refused only when the procedure takes no variable arguments and
  // they were not passed packed.
  if (nargs < fixed - proc->psym_ndefaults || (nargs > fixed && !varargs && !packedArgs))
    Qel_RuntimeError("Attempt to execute a call to %.40s with wrong number of arguments", proc->sym_name);
  cQelProcSym *caller = gQel_Proc;
  int16_t status;
  if (proc->typeID() == kQelCppProcSymID) {
    // A native procedure reached through the protocol runs directly.
    cQelException *e = Qel_Protect([&] { Qel_ExecCppCall(nargs, static_cast<cQelCppProcSym *>(proc), 1); });
    *exception = e;
    status = e ? static_cast<int16_t>(e->GetMajor()) : 0;
  } else {
    Qel_ExecCompleteFrame(static_cast<cQelUserProcSym *>(proc), nargs, 0, packedArgs);
    status = Qel_ExecCodeTrappingErrors(exception);
  }
  if (status == 0) {
    QEL_ASSERT(!*exception, "languser", __LINE__);
    // The frame below ran as a new level; the native caller's procedure becomes current again.
    gQel_Proc = caller;
    return 0;
  }
  // Tells the caller to raise the error again. That makes sense only when a language procedure is
  // running above which it can travel; the debugger's own level and the procedure that compiles
  // strings are left out.
  if (caller && caller != gQel_DebugLevelProc && proc != gQel_CompileStringProc)
    *active = 1;
  return status;
}

void Qel_CheckResult(cQelProcSym *proc, int16_t type) {
  if (!proc)
    Qel_RuntimeError("NIL procedure name used in attempt to get a result");
  uint16_t ret = proc->sym_datatype;
  if (static_cast<uint16_t>(type) == ret)
    return;
  // The direction is the reverse of typeFits: the caller may ask for a class derived from the
  // declared return class, since the object returned may be one.
  if (isClass(type) && isClass(ret) && Qel_IDIsKindOfID(static_cast<uint16_t>(type), ret))
    return;
  if (type == kQelTypeLong && isEnumType(ret))
    return;
  Qel_RuntimeError("Attempt to get return value of type %s from %.40s which returns type %s",
                   Qel_SymNameString(static_cast<uint16_t>(type)), proc->sym_name, Qel_SymNameString(ret));
}

// The result functions pop the return slot before checking its type, so a
// refused result leaves the language stack as it was before the call.
namespace {
// Pops the return slot, handing back its 8 bytes.
void popResult(char *out) {
  // gQel_SP points at the top slot itself, so the bytes are copied before it moves down.
  std::memcpy(out, gQel_SP, kQelSlot);
  gQel_SP -= kQelSlot;
}
} // namespace

void Qel_PopResult(cQelProcSym *proc) {
  char slot[kQelSlot];
  popResult(slot);
  // Asks for void, so this serves only procedures declared to return nothing; any other return
  // type is reported as a mismatch.
  Qel_CheckResult(proc, kQelTypeVoid);
}

int32_t Qel_LongResult(cQelProcSym *proc) {
  char slot[kQelSlot];
  popResult(slot);
  Qel_CheckResult(proc, kQelTypeLong);
  return slotLong(slot);
}

double Qel_DoubleResult(cQelProcSym *proc) {
  char slot[kQelSlot];
  popResult(slot);
  Qel_CheckResult(proc, kQelTypeDouble);
  double d;
  std::memcpy(&d, slot, 8);
  return d;
}

Any Qel_AnyResult(cQelProcSym *proc) {
  char slot[kQelSlot];
  popResult(slot);
  Qel_CheckResult(proc, kQelTypeAny);
  // Moved as a 64-bit integer so that the bit pattern of a tagged value reaches the Any exactly as
  // it was stored.
  uint64_t bits;
  std::memcpy(&bits, slot, 8);
  return Any::fromBits(bits);
}

char *Qel_StringResult(cQelProcSym *proc) {
  char slot[kQelSlot];
  popResult(slot);
  Qel_CheckResult(proc, kQelTypeString);
  return lowmem::fromLow32<char>(static_cast<uint32_t>(slotLong(slot)));
}

void *Qel_PointerResult(cQelProcSym *proc, int16_t type) {
  char slot[kQelSlot];
  popResult(slot);
  Qel_CheckResult(proc, type);
  return lowmem::fromLow32<void>(static_cast<uint32_t>(slotLong(slot)));
}

// ---- Call-ups ----------------------------------------------------------------------------

namespace {

// The type with which an object or array argument is offered.
int16_t pointerArgType(uint16_t declared, void *p) {
  // A null pointer has no type of its own and is offered as the declared one, which fits by being
  // equal.
  if (!p)
    return static_cast<int16_t>(declared);
  auto *object = static_cast<cQelObject *>(p);
  int16_t id = Qel_GetObjectID(object);
  if (Qel_TypeHasArrayBits(static_cast<short>(declared)) && id == kQelTypeArray) {
    auto *array = static_cast<cQelArray *>(object);
    // An array is described by its element type plus 0x4000 for each dimension: two dimensions of
    // type 12 give 0x800C. As a short this is negative, which is why types are compared as
    // unsigned.
    return static_cast<int16_t>(array->mElementType + array->dimensionality() * 0x4000);
  }
  return id;
}

// Prepares, runs and checks one call-up; the result stays in the return
// slot for `take`. Returns false when the call failed (the slot popped).
template <typename Take>
void callUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, va_list ap,
            int16_t resultType, Take take) {
  // A given proc is used as it is. Otherwise name is looked up as a method of the object's class,
  // or as a procedure when there is no object.
  cQelProcSym *p = proc;
  if (!p) {
    if (object) {
      auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[Qel_GetObjectID(object)]);
      p = cls ? Qel_MethodLookup(cls, name) : nullptr;
      // A native method of that name does not count: only a method written in the language may be
      // reached by a call-up.
      if (!p || p->typeID() != kQelUserProcSymID)
        Qel_RuntimeError("Call to undefined user-language method %s::%s", cls ? cls->sym_name : "",
                         name ? name : "");
    } else {
      p = Qel_UserProcSymLookup(name);
      if (!p)
        Qel_RuntimeError("Call to undefined user-language procedure %s", name ? name : "");
    }
  }
  // Must precede Qel_ContextSave. The saved stack then includes the return slot, which the failure
  // path pops after restoring; saved the other way round, that pop would take a slot of the
  // caller.
  Qel_StartCall(p);
  Context saved;
  Qel_ContextSave(&saved);
  int16_t i = 1;
  if (object) {
    // The object is argument 1 and is included in nargs, so nargs 3 with an object reads two
    // values from ap.
    Qel_PointerArg(p, 1, pointerArgType(p->psym_ptypes[1], object), object);
    i = 2;
  }
  for (; i <= nargs; ++i) {
    // Past the parameters of a procedure without variable arguments, the value is still read from
    // ap and then refused by Qel_CheckArg as one too many.
    uint16_t type = i <= p->psym_nparams ? p->psym_ptypes[i] : static_cast<uint16_t>(0x400F);
    if ((p->psym_flags & kQelProcVarArgs) && i >= p->psym_nparams)
      type = static_cast<uint16_t>(Qel_MakeArrayCode(kQelTypeAny, 1));
    // Enumerators are passed as integers; typeFits accepts a long for an enum parameter.
    if (isEnumType(type))
      type = static_cast<uint16_t>(kQelTypeLong);
    switch (static_cast<short>(type)) {
    case kQelTypeChar:
    case kQelTypeShort:
    // Values passed through "..." are promoted, so chars and shorts arrive as int and floats as
    // double. Reading them by their declared type would be undefined.
    case kQelTypeLong: Qel_LongArg(p, i, va_arg(ap, int)); break;
    case kQelTypeFloat:
    case kQelTypeDouble: Qel_DoubleArg(p, i, va_arg(ap, double)); break;
    case kQelTypeAny: Qel_AnyArg(p, i, QEL_VA_ARG_ANY(ap)); break;
    case kQelTypeString: Qel_StringArg(p, i, va_arg(ap, char *)); break;
    default: {
      void *v = va_arg(ap, void *);
      // The variable-argument array is passed ready-made: checked as one.
      if ((p->psym_flags & kQelProcVarArgs) && i >= p->psym_nparams) {
        Qel_CheckArg(p, i, static_cast<int16_t>(type));
        // Qel_PointerArg would wrap the value as an Any because of its position, while the callee
        // expects the bare array pointer here.
        putPointer(pushSlot(), v);
      } else {
        Qel_PointerArg(p, i, pointerArgType(type, v), v);
      }
    }
    }
  }
  int32_t active = 0;
  cQelException *exception = nullptr;
  // The last argument says that variable arguments are already gathered in one array. It also
  // turns off the upper count check, which Qel_CheckArg has made for each argument.
  int16_t status = Qel_ExecuteCall(p, nargs, &active, &exception, 1);
  if (status == 0) {
    take(p);
    return;
  }
  // Drops the arguments and whatever the failed call left, down to the return slot, which is
  // popped next.
  Qel_ContextRestore(&saved);
  char discard[kQelSlot];
  popResult(discard);
  // The result type is checked even though the call failed, so a native caller asking for the
  // wrong type hears of it on this path too. The object call-up passes 0 and is compared with the
  // declared type itself.
  Qel_CheckResult(p, resultType ? resultType : static_cast<int16_t>(p->sym_datatype));
  if (!exception) {
    // Refused before anything ran: the native caller must not take the
    // default for the override's answer.
    Qel_RuntimeError("Cannot call user-language %s %s while the debugger or an abort is active",
                     object ? "method" : "procedure", p->sym_name);
  }
  // Without an active language caller the error stops here and callUp returns normally without
  // calling take; the native caller then gets the default set by its call-up function.
  if (active)
    Qel_Throw(exception, 0);
}

} // namespace

// The counts before the "..." are shorts, as the callers were built against.
// va_start only counts the named parameters, whatever their type, so the
// count's promotion is harmless; clang warns of it all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs"

void Qel_VoidCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...) {
  va_list ap;
  va_start(ap, nargs);
  callUp(object, proc, name, nargs, ap, kQelTypeVoid, [](cQelProcSym *p) { Qel_PopResult(p); });
  va_end(ap);
}

int32_t Qel_LongCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...) {
  int32_t r = 0;
  va_list ap;
  va_start(ap, nargs);
  callUp(object, proc, name, nargs, ap, kQelTypeLong, [&](cQelProcSym *p) { r = Qel_LongResult(p); });
  va_end(ap);
  return r;
}

double Qel_DoubleCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...) {
  double r = 0.0;
  va_list ap;
  va_start(ap, nargs);
  callUp(object, proc, name, nargs, ap, kQelTypeDouble, [&](cQelProcSym *p) { r = Qel_DoubleResult(p); });
  va_end(ap);
  return r;
}

char *Qel_StringCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...) {
  // What the caller receives when the call fails without a raise, so the result is not null in
  // that case.
  char *r = gQel_NullString;
  va_list ap;
  va_start(ap, nargs);
  callUp(object, proc, name, nargs, ap, kQelTypeString, [&](cQelProcSym *p) { r = Qel_StringResult(p); });
  va_end(ap);
  return r;
}

Any Qel_AnyCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...) {
  Any r;
  va_list ap;
  va_start(ap, nargs);
  callUp(object, proc, name, nargs, ap, kQelTypeAny, [&](cQelProcSym *p) { r = Qel_AnyResult(p); });
  va_end(ap);
  return r;
}

cQelObject *Qel_ObjectCallUp(cQelObject *object, cQelUserProcSym *proc, char *name, int16_t nargs, ...) {
  cQelObject *r = nullptr;
  va_list ap;
  va_start(ap, nargs);
  callUp(object, proc, name, nargs, ap, 0, [&](cQelProcSym *p) {
    // The declared type is asked for by its own name, so the check accepts whatever the procedure
    // returns; the native caller has to know the class.
    r = static_cast<cQelObject *>(Qel_PointerResult(p, static_cast<int16_t>(p->sym_datatype)));
  });
  va_end(ap);
  return r;
}

// Only the method name and the cache take part in the lookup; the second and fourth parameters are
// ignored.
int32_t Qel_MLookup(cQelObject *object, char *, char *name, int16_t, mVCLookup *cache) {
  return object->MLookup(name, cache);
}

cQelArray *Qel_VarArgs(int16_t count, ...) {
  // A negative count gives an empty array. Otherwise count must equal the number of values that
  // follow, and each must be passed as an Any, since nothing here can check it.
  if (count < 0)
    count = 0;
  cQelArray *array = Qel_Array(kQelTypeAny, 1, count, 0, 0);
  array->flagSet(8);
  va_list ap;
  va_start(ap, count);
  for (int16_t i = 0; i < count; ++i)
    array->getAny(i) = QEL_VA_ARG_ANY(ap);
  va_end(ap);
  return array;
}

#pragma GCC diagnostic pop

// ---- By-name calls -----------------------------------------------------------------------

void Qel_PerformRuntimeMethodCall(cQelProcSym *proc, int16_t classType, cQelArray *args, int16_t count) {
  // The caller has already pushed the return slot and, for a method, the object. Only the
  // arguments are added here, and args may be null only when count is 0. On success the result is
  // left in the return slot.
  Qel_ExecCheckRoom(count);
  for (int16_t i = 0; i < count; ++i) {
    double a = args->getAny(i).getAny();
    std::memcpy(pushSlot(), &a, 8);
  }
  // The object counts as an argument: a method called with 2 values has n equal to 3.
  int16_t n = static_cast<int16_t>(count + (classType ? 1 : 0));
  // All arguments were pushed as Anys; this turns them into the declared parameter types before
  // the callee reads them.
  Qel_ExecCoerceToType(proc, n, 1);
  int16_t flags = gQel_DebuggerFlags;
  bool stepOver = flags & 0x01;
  // Flag 0x01 is exchanged for 0x10 while the procedure runs and changed back afterwards; the
  // other flags are kept. For example 0x03 becomes 0x12 and then 0x03 again. The second step
  // starts from the current flags, so changes made during the call survive.
  if (stepOver)
    gQel_DebuggerFlags = static_cast<int16_t>((flags & ~0x01) | 0x10);
  if (proc->typeID() == kQelCppProcSymID) {
    Qel_ExecCppCall(n, static_cast<cQelCppProcSym *>(proc), 1);
  } else {
    // A declared but undefined procedure has no code to run, so it must be stopped before a frame
    // is built for it.
    if (!(proc->psym_flags & kQelProcDefined))
      Qel_RuntimeError("Function prototype only - not real definition - given for \"%.40s\"", proc->sym_name);
    cQelProcSym *caller = gQel_Proc;
    Qel_ExecCompleteFrame(static_cast<cQelUserProcSym *>(proc), n, 0, 0);
    cQelException *e = nullptr;
    // The trapped exception is not passed on: the caller gets a new error that names the procedure
    // or method.
    if (Qel_ExecCodeTrappingErrors(&e)) {
      if (classType)
        Qel_RuntimeError("Error encountered making runtime call to %s::%.40s",
                         Qel_SymNameString(static_cast<uint16_t>(classType)), proc->sym_name);
      Qel_RuntimeError("Error encountered making runtime call to %s", proc->sym_name);
    }
    gQel_Proc = caller;
  }
  if (stepOver)
    gQel_DebuggerFlags = static_cast<int16_t>((gQel_DebuggerFlags & ~0x10) | 0x01);
}

namespace {
Any takeRetval(cQelProcSym *proc) {
  // The slot is converted while it is still on the stack and dropped afterwards, which leaves the
  // stack as it was before the call.
  Any r = Any::fromDouble(Qel_ExecRetvalToAny(proc));
  gQel_SP -= kQelSlot;
  return r;
}
} // namespace

Any Qel_CallProcByName(char *name, cQelArray *args) {
  if (!name || !*name)
    Qel_RuntimeError("Attempt to call cCallProcedure with empty-string procedure name");
  cQelProcSym *proc = Qel_UserProcSymLookup(name);
  if (!proc)
    Qel_RuntimeError("Attempt to call cCallProcedure with an unknown procedure (%s)", name);
  // The return slot goes below the arguments that Qel_PerformRuntimeMethodCall pushes.
  pushSlot();
  Qel_PerformRuntimeMethodCall(proc, 0, args, static_cast<int16_t>(args ? args->nElements() : 0));
  return takeRetval(proc);
}

namespace {
// A cache of one entry: the last name looked up and its method code, where 0 means empty. Names
// are cut to 79 characters, so a longer one never compares equal and is looked up each time.
char gMethodCacheName[80];
int16_t gMethodCacheCode = 0;
} // namespace

Any Qel_CallMethodByName(cQelObject *object, char *name, cQelArray *args) {
  if (!object)
    Qel_RuntimeError("Attempt to call callMethod with a NIL object");
  if (!name || !*name)
    Qel_RuntimeError("Attempt to call callMethod with empty-string methodname");
  int16_t cls = Qel_GetObjectID(object);
  if (cls < kQelTypeObject)
    Qel_RuntimeError("Attempt to call callMethod with non-object datatype");
  cQelProcSym *proc = nullptr;
  if (gMethodCacheCode && std::strcmp(gMethodCacheName, name) == 0) {
    proc = Qel_FindMethod(gMethodCacheCode, object, 1);
    // The code is shared between classes and may lead to a different method in this object's
    // class, so the name found is compared too. On a mismatch the full lookup below decides.
    if (proc && (!proc->sym_name || std::strcmp(proc->sym_name, name) != 0))
      proc = nullptr;
  }
  if (!proc) {
    auto *sym = static_cast<cQelStructSym *>(gQel_ObjectSymbols[cls]);
    proc = sym ? Qel_MethodLookup(sym, name) : nullptr;
    if (!proc)
      Qel_RuntimeError("Method named %.40s not found for object of type %s", name,
                       Qel_SymNameString(static_cast<uint16_t>(cls)));
    std::strncpy(gMethodCacheName, name, sizeof gMethodCacheName - 1);
    gMethodCacheName[sizeof gMethodCacheName - 1] = 0;
    gMethodCacheCode = proc->psym_methodcode;
  }
  // Tested after both ways of finding the method, so a cached one gets no exemption.
  if (proc->psym_flags & kQelProcPrivate)
    Qel_RuntimeError("Calling private method via callMethod is not allowed");
  if (proc->psym_flags & kQelProcInit)
    Qel_RuntimeError("Calling constructor via callMethod is not allowed");
  pushSlot();
  // The object is pushed as an Any tagged with its class, like the arguments, because the coercion
  // step covers it as well.
  double self = Qel_PointerToAny(reinterpret_cast<char *>(object), cls);
  std::memcpy(pushSlot(), &self, 8);
  Qel_PerformRuntimeMethodCall(proc, cls, args, static_cast<int16_t>(args ? args->nElements() : 0));
  return takeRetval(proc);
}

int16_t Qel_InitTypeForNew() {
  // A depth below 0 means no creation is under way. The top entry belongs to the innermost one and
  // is filled in by Qel_CreateRuntimeObject.
  QEL_ASSERT(gQel_NewDataDepth >= 0, "languser", __LINE__);
  return gQel_NewDataStack[gQel_NewDataDepth].typeID;
}

unsigned long Qel_InitSizeForNew() {
  QEL_ASSERT(gQel_NewDataDepth >= 0, "languser", __LINE__);
  return static_cast<unsigned long>(gQel_NewDataStack[gQel_NewDataDepth].size);
}

// ---- Top-level statements ------------------------------------------------------------------

int16_t Qel_CallTopLevelStatement(cQelUserProcSym *proc, cQelException **exception) {
  // As in the call-ups, the return slot is pushed before the context is saved, so it is still
  // there to pop after a failure.
  Qel_StartCall(proc);
  Context saved;
  Qel_ContextSave(&saved);
  int32_t active = 0;
  int16_t status = Qel_ExecuteCall(proc, 0, &active, exception, 0);
  if (status)
    Qel_ContextRestore(&saved);
  // Runs on both paths: on success it removes the empty result, on failure the slot that the
  // restored stack still holds. The statement's procedure must be declared void.
  Qel_PopResult(proc);
  // No procedure is current, so the outermost statement has ended. The abort flag is cleared here;
  // left set, it would make Qel_ExecuteCall refuse each later call.
  if (!gQel_Proc) {
    Qel_NotifyWorkspaceList(3);
    gQel_Abort = 0;
    if (!gQel_StandaloneApp)
      qelrt::debugTopLevelEnd(); // the end of the run
    Qel_ClearStopFlag();
    // A run that left another working directory: the directory and the
    // file dialogs' starting folder, which followed it, go back.
    const char *cwd = Qel_EnvGetCwd();
    // The dialogs' folder is changed only after the directory was really set back, so the two stay
    // in step.
    if (gQel_InitialWorkingDir && cwd && std::strcmp(cwd, gQel_InitialWorkingDir) != 0 &&
        Qel_EnvSetCwd(gQel_InitialWorkingDir))
      Qel_Upper().setUserFileDialogPath(gQel_InitialWorkingDir);
  }
  cQelException *e = *exception;
  // Shown only when the stack is back to at most one slot, where no outer call is left to handle
  // the error. Bit 2 of the reported flags marks it as shown and keeps it from appearing a second
  // time.
  if (status == 2 && e && gQel_SP <= gQel_LangStack + kQelSlot && !(e->WasReported() & 2)) {
    e->SetReported(static_cast<int16_t>(e->WasReported() | 2));
    if (!gQel_Abort) {
      char *text = e->GetText();
      qelrt::showError(text && *text && gQel_DisplayErrors ? text
                                                           : "Aborting to top level due to uncaught error");
    }
  }
  return status;
}

// ---- Calls of procedure symbols from native code ------------------------------------------

namespace {

// Pushes the return slot and count Any arguments converted to proc's types.
void pushCoerced(cQelProcSym *proc, int32_t count, Any *args) {
  // One more than count, for the return slot.
  Qel_ExecCheckRoom(count + 1);
  pushSlot();
  for (int32_t i = 0; i < count; ++i) {
    double a = args[i].getAny();
    std::memcpy(pushSlot(), &a, 8);
  }
  Qel_ExecCoerceToType(proc, static_cast<int16_t>(count), 1);
}

Any runCpp(cQelCppProcSym *proc, int32_t count, Any *args) {
  Context saved;
  Qel_ContextSave(&saved);
  Any result;
  // Errors are held back so that the context is restored first and only then raised again. The
  // result is converted inside, because the restore drops the return slot.
  cQelException *e = Qel_Protect([&] {
    pushCoerced(proc, count, args);
    Qel_ExecCppCall(static_cast<int16_t>(count), proc, 1);
    result = Any::fromDouble(Qel_ExecRetvalToAny(proc));
  });
  Qel_ContextRestore(&saved);
  if (e)
    Qel_Throw(e, 0);
  return result;
}

// Unlike runCpp this does not raise: a failure comes back through failed and exception, and the
// result is then a default Any.
Any runUser(cQelUserProcSym *proc, int32_t count, Any *args, int16_t *failed, cQelException **exception) {
  Context saved;
  Qel_ContextSave(&saved);
  Any result;
  *failed = 0;
  *exception = nullptr;
  cQelException *e = Qel_Protect([&] {
    if (!(proc->psym_flags & kQelProcDefined))
      Qel_RuntimeError("Function prototype only - not real definition - given for \"%.40s\"", proc->sym_name);
    pushCoerced(proc, count, args);
    Qel_ExecCompleteFrame(proc, static_cast<int16_t>(count), 0, 0);
    // An error inside the procedure has already been stored in exception by the trap; those raised
    // while preparing the call come out of Qel_Protect as e and are stored below.
    if (Qel_ExecCodeTrappingErrors(exception)) {
      *failed = 1;
      return;
    }
    result = Any::fromDouble(Qel_ExecRetvalToAny(proc));
  });
  if (e) {
    *failed = 1;
    *exception = e;
  }
  // Restores the stack on success as well, which removes the return slot already read into result.
  Qel_ContextRestore(&saved);
  return result;
}

} // namespace

void Qel_InstallCallEntries() { gQel_CallEntries = {&runUser, &runCpp}; }

namespace {
// Procedure symbols call through the interpreter from the moment the core
// is loaded.
const bool gCallEntriesInstalled = (Qel_InstallCallEntries(), true);
} // namespace

// ---- Creation from a type given at run time --------------------------------------------------

namespace {

bool isIntegerAny(Any v) {
  // An untagged value is a double, so 12.0 is not taken as a type code although it is a whole
  // number.
  short t = v.isTagged() ? v.typeCode() : kQelTypeDouble;
  return t == kQelTypeLong || t == kQelTypeShort || t == kQelTypeChar ||
         (!Qel_TypeHasArrayBits(t) && Qel_IsEnumType(Qel_TypeIdentifier(t)));
}

bool isStringAny(Any v) { return v.isTagged() && v.typeCode() == kQelTypeString; }

// Gives null for bad ids, empty entries and symbols that are not classes, so callers need only one
// test.
cQelStructSym *structOf(int16_t id) {
  if (id <= 0 || id >= kQelTypeTableSize || !gQel_ObjectSymbols)
    return nullptr;
  cQelSym *s = gQel_ObjectSymbols[id];
  return s && s->typeID() == kQelStructSymID ? static_cast<cQelStructSym *>(s) : nullptr;
}

} // namespace

cQelObject *Qel_CreateRuntimeObject(Any type, cQelArray *args) {
  int16_t id = 0;
  if (isStringAny(type)) {
    char *name = Qel_AnyToPointer(type.getAny(), kQelTypeString);
    cQelSym *s = name ? Qel_StructSymLookup(name) : nullptr;
    if (!s || s->typeID() != kQelStructSymID)
      Qel_RuntimeError("Invalid typename (%.40s) passed to cCreateObject", name ? name : "");
    id = static_cast<int16_t>(static_cast<cQelStructSym *>(s)->dsym_type);
  } else if (isIntegerAny(type)) {
    int32_t code = Qel_AnyToLong(type.getAny());
    // Ids are valid from 10 up to gQel_NextObjID and from above gQel_NextStructID to the end of
    // the table. With 200 and 900 as the two limits, 199 and 901 pass but 200 and 900 fall in the
    // gap between them.
    if (!((code >= 10 && code < gQel_NextObjID) || (code > gQel_NextStructID && code < kQelTypeTableSize)))
      Qel_RuntimeError("Invalid type code (%ld) passed to cCreateObject", static_cast<long>(code));
    id = static_cast<int16_t>(code);
  } else {
    Qel_RuntimeError("Non-object type (%.40s) passed to cCreateObject", Qel_AnyToString(type, 0));
  }
  cQelStructSym *cls = structOf(id);
  if (!cls || !Qel_IsClassSym(id))
    Qel_RuntimeError("Non-object type (%.40s) passed to cCreateObject",
                     Qel_SymNameString(static_cast<uint16_t>(id)));
  bool builtIn = !Qel_IsSourceClass(id);
  // A built-in class must have a constructor of its own, while a source class may use an inherited
  // one found by the loop below.
  if (builtIn && !Qel_ClassConstructor(cls))
    Qel_RuntimeError("Objects of class '%s' cannot be made with cCreateObject", cls->sym_name);
  if (cls->dsym_forward)
    Qel_RuntimeError("Only a forward declaration for class '%s' exists", cls->sym_name);
  cQelProcSym *constructor = nullptr;
  // The nearest class with a constructor wins, starting from the class itself.
  for (cQelStructSym *c = cls; c && !constructor; c = c->ssym_super)
    constructor = Qel_ClassConstructor(c);
  if (!constructor)
    Qel_RuntimeError("No constructor found for class '%s'", cls->sym_name);
  // Tested before the increment, so the highest index ever used is kQelNewDataStackSize - 1.
  if (gQel_NewDataDepth >= kQelNewDataStackSize - 1)
    Qel_RuntimeError("Constructor stack depth overflow");
  ++gQel_NewDataDepth;
  // The entry names the class asked for, not the one whose constructor was found, so an inherited
  // constructor still sees the right type. This is what Qel_InitTypeForNew and Qel_InitSizeForNew
  // return.
  gQel_NewDataStack[gQel_NewDataDepth] = {id, builtIn ? 0 : cls->ssym_fieldbytes};
  gQel_InstCounter += 1000;
  pushSlot();
  // There is no object yet, so a nil of the right class fills the object's slot; the new object
  // comes back in the return slot.
  double nil = Qel_PointerToAny(nullptr, id);
  std::memcpy(pushSlot(), &nil, 8);
  Qel_PerformRuntimeMethodCall(constructor, id, args, static_cast<int16_t>(args ? args->nElements() : 0));
  auto *object = lowmem::fromLow32<cQelObject>(static_cast<uint32_t>(slotLong(gQel_SP)));
  gQel_SP -= kQelSlot;
  // The constructor has finished, so the mark comes off. A null result is passed to the caller
  // without an error.
  if (object)
    object->objectFlagsSet(kQelUnderConstruction, 0);
  return object;
}

Any Qel_CreateRuntimeArray(Any type, cQelArray *sizes) {
  int16_t id = 0;
  auto usable = [](int32_t t) {
    bool inRange = (t >= 10 && t < gQel_NextObjID) || (t > gQel_NextStructID && t < kQelTypeTableSize);
    // Tells whether t may be an element type: it must lie in one of the two valid id ranges and be
    // neither 17, 18 nor an array type itself.
    return inRange && t != 17 && t != 18 && t != kQelTypeArrayBody && t != kQelTypeArray;
  };
  if (isStringAny(type)) {
    char *name = Qel_AnyToPointer(type.getAny(), kQelTypeString);
    cQelSym *s = name ? Qel_StructSymLookup(name) : nullptr;
    // The basic types ("long", "string", ...) are named as classes are.
    bool dataType = s && (s->typeID() == kQelStructSymID || s->typeID() == kQelDataSymID);
    // Any other symbol gives 0, which lies below the first valid id and is refused by the next
    // test.
    int32_t t = dataType ? static_cast<cQelDataSym *>(s)->dsym_type : 0;
    if (!usable(t))
      Qel_RuntimeError("Invalid typename (%.40s) passed to cCreateArray", name ? name : "");
    id = static_cast<int16_t>(t);
  } else if (isIntegerAny(type)) {
    int32_t t = Qel_AnyToLong(type.getAny());
    // Codes from 30 up must have an entry in the symbol table; lower ones are accepted without.
    bool hasSymbol = t < 30 || (gQel_ObjectSymbols && t < kQelTypeTableSize && gQel_ObjectSymbols[t]);
    // The limit keeps the dimension part of the type code free: it is counted in steps of 0x4000,
    // so a larger code would be read as an array type.
    if (t > 0x3FFF || !usable(t) || !hasSymbol)
      Qel_RuntimeError("Invalid type code (%ld) passed to cCreateArray", static_cast<long>(t));
    id = static_cast<int16_t>(t);
  } else {
    // A type of another kind names no element type.
    Qel_RuntimeError("Invalid typename (%.40s) passed to cCreateArray", Qel_AnyToString(type, 0));
  }
  // A missing sizes array counts as no dimensions and is refused.
  int32_t dims = sizes ? sizes->nElements() : 0;
  if (dims < 1 || dims > 3)
    Qel_RuntimeError("Incorrect number of dimensions (%ld) passed to cCreateArray", static_cast<long>(dims));
  int32_t n[3] = {0, 0, 0};
  bool zero = false, nonZero = false;
  for (int32_t d = 0; d < dims; ++d) {
    n[d] = Qel_AnyToLong(sizes->getAny(d).getAny());
    if (n[d] < 0)
      Qel_RuntimeError("Negative array size passed to cCreateArray");
    (n[d] ? nonZero : zero) = true;
  }
  // Sizes are all zero or all positive: 0,0 and 3,4 are accepted, 3,0 is not.
  if (zero && nonZero)
    Qel_RuntimeError("Zero and non-zero array sizes cannot both be passed to cCreateArray");
  cQelArray *array = Qel_Array(id, static_cast<short>(dims), n[0], n[1], n[2]);
  // The tag carries element type and number of dimensions, so the receiver can tell a
  // two-dimensional array from a one-dimensional one.
  return Any::fromDouble(Qel_PointerToAny(reinterpret_cast<char *>(array), Qel_MakeArrayCode(id, dims)));
}
