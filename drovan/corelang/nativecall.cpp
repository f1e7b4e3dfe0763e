// The bridge from language stack slots to a machine call, through libffi.
// The call interface of each procedure is prepared once and kept in a side
// table, so a call without defaults or variable arguments allocates nothing.
// On x86-64 the common shapes (every argument and the result in integer
// registers: the initialisers of classes and most builtins) skip libffi: the
// arguments are widened to 64-bit words and the function is called through a
// pointer of n words, which the calling convention makes equivalent.
#include "corelang/nativecall.h"

#include <ffi.h>

#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/listing.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "lowmem/lowregion.h"

namespace {

// Machine form of one argument or the result.
enum class Kind : uint8_t { Void, Int32, Int16, Int8, Float, Double, Any, Pointer };

// Any travels as the 8-byte class it is.
ffi_type *anyElements[] = {&ffi_type_uint64, nullptr};
ffi_type anyType = {8, 8, FFI_TYPE_STRUCT, anyElements};

constexpr int kMaxMachineArgs = QEL_MAX_PARAMS + 2;

struct CallShape {
  // What the interface was prepared for; a procedure symbol whose
  // signature changed (or a new one at a reused address) prepares again.
  int16_t nparams = -1;
  uint16_t flags = 0;
  uint16_t returnType = 0;
  uint16_t ptypes[QEL_MAX_PARAMS + 1] = {};
  void *function = nullptr;

  ffi_cif cif;
  ffi_type *argTypes[kMaxMachineArgs];
  Kind argKinds[kMaxMachineArgs];
  int nMachineArgs = 0;
  Kind result = Kind::Void;
  // Called without libffi: see directShape.
  bool direct = false;
};

std::unordered_map<const cQelCppProcSym *, CallShape> gShapes;

// Most recent shapes by symbol address, in front of the table. Entries point
// into the table's nodes, which never move; a stale entry fails `matches`.
constexpr unsigned kRecentSize = 64;
CallShape *gRecent[kRecentSize];
const cQelCppProcSym *gRecentKey[kRecentSize];

inline unsigned recentIndex(const cQelCppProcSym *p) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) >> 4) & (kRecentSize - 1);
}

#if defined(__x86_64__) && !defined(_WIN32)
constexpr int kDirectMaxArgs = 6; // the integer argument registers
constexpr bool kDirectCalls = true;
#else
constexpr int kDirectMaxArgs = 0;
constexpr bool kDirectCalls = false;
#endif

// Any passes and returns in one integer register only as a trivially
// copyable 8-byte class, as the libffi description above assumes too.
static_assert(sizeof(Any) == 8 && std::is_trivially_copyable_v<Any>, "Any must travel as one word");

bool integerKind(Kind k) {
  return k == Kind::Int32 || k == Kind::Int16 || k == Kind::Int8 || k == Kind::Pointer || k == Kind::Any;
}

// A shape whose arguments and result all travel in integer registers.
bool directShape(const CallShape &s) {
  if (!kDirectCalls || s.nMachineArgs > kDirectMaxArgs)
    return false;
  for (int i = 0; i < s.nMachineArgs; ++i)
    if (!integerKind(s.argKinds[i]))
      return false;
  return s.result == Kind::Void || integerKind(s.result);
}

Kind kindOfResult(uint16_t type) {
  switch (static_cast<short>(type)) {
  case kQelTypeVoid: return Kind::Void;
  case kQelTypeChar: return Kind::Int8;
  case kQelTypeShort: return Kind::Int16;
  case kQelTypeLong: return Kind::Int32;
  case kQelTypeFloat: return Kind::Float;
  case kQelTypeDouble: return Kind::Double;
  case kQelTypeAny: return Kind::Any;
  default: break;
  }
  if (!Qel_TypeHasArrayBits(static_cast<short>(type)) &&
      Qel_IsEnumType(Qel_TypeIdentifier(static_cast<short>(type))))
    return Kind::Int32;
  return Kind::Pointer;
}

// A parameter passes as a result of its type returns, but for void and char.
// Only the low half of a short slot is defined; passed as a short, the call
// extends it as the callee's compiler expects.
Kind kindOfParam(uint16_t type) {
  switch (static_cast<short>(type)) {
  case kQelTypeVoid: Qel_RuntimeError("Void argument in call to C++ function");
  case kQelTypeChar: Qel_Assert("nativecall", __LINE__);
  default: return kindOfResult(type);
  }
}

ffi_type *ffiTypeOf(Kind k) {
  switch (k) {
  case Kind::Void: return &ffi_type_void;
  case Kind::Int32: return &ffi_type_sint32;
  case Kind::Int16: return &ffi_type_sint16;
  case Kind::Int8: return &ffi_type_sint8;
  case Kind::Float: return &ffi_type_float;
  case Kind::Double: return &ffi_type_double;
  case Kind::Any: return &anyType;
  case Kind::Pointer: return &ffi_type_pointer;
  }
  return &ffi_type_void;
}

// Checked on every call, so only the declared parameters are compared: the
// shape depends on no others.
inline bool matches(const CallShape &s, cQelCppProcSym *p) {
  if (s.nparams != p->psym_nparams || s.flags != p->psym_flags || s.returnType != p->sym_datatype ||
      s.function != p->cpsym_function)
    return false;
  for (int i = 1; i <= s.nparams && i <= QEL_MAX_PARAMS; ++i)
    if (s.ptypes[i] != p->psym_ptypes[i])
      return false;
  return true;
}

const CallShape &prepareShape(cQelCppProcSym *p);

inline const CallShape &shapeOf(cQelCppProcSym *p) {
  unsigned i = recentIndex(p);
  if (gRecentKey[i] == p && matches(*gRecent[i], p))
    return *gRecent[i];
  return prepareShape(p);
}

const CallShape &prepareShape(cQelCppProcSym *p) {
  unsigned recent = recentIndex(p);
  auto it = gShapes.find(p);
  if (it != gShapes.end() && matches(it->second, p)) {
    gRecentKey[recent] = p;
    gRecent[recent] = &it->second;
    return it->second;
  }
  CallShape s;
  s.nparams = p->psym_nparams;
  s.flags = p->psym_flags;
  s.returnType = p->sym_datatype;
  s.function = p->cpsym_function;
  std::memcpy(s.ptypes, p->psym_ptypes, sizeof s.ptypes);
  int n = 0;
  if (p->psym_flags & kQelProcVirtual)
    s.argKinds[n++] = Kind::Int32;
  int fixed = p->psym_nparams - ((p->psym_flags & kQelProcVarArgs) ? 1 : 0);
  if (fixed < 0 || fixed > QEL_MAX_PARAMS)
    Qel_Assert("nativecall", __LINE__);
  for (int i = 1; i <= fixed; ++i)
    s.argKinds[n++] = kindOfParam(p->psym_ptypes[i]);
  if (p->psym_flags & kQelProcVarArgs)
    s.argKinds[n++] = Kind::Pointer;
  s.nMachineArgs = n;
  for (int i = 0; i < n; ++i)
    s.argTypes[i] = ffiTypeOf(s.argKinds[i]);
  s.result = kindOfResult(p->sym_datatype);
  s.direct = directShape(s);
  auto &slot = gShapes[p];
  slot = s;
  if (ffi_prep_cif(&slot.cif, FFI_DEFAULT_ABI, static_cast<unsigned>(n), ffiTypeOf(slot.result),
                   slot.argTypes) != FFI_OK)
    Qel_Assert("nativecall", __LINE__);
  gRecentKey[recent] = p;
  gRecent[recent] = &slot;
  return slot;
}

inline int32_t slotLong(const char *s) {
  int32_t v;
  std::memcpy(&v, s, 4);
  return v;
}

using Word = uint64_t;

// The call of a direct shape: each argument one word, the result in the
// first result register, read whole and narrowed by the caller. The
// function's own type is not known here; the shape holds only arguments and
// results that the machine's convention passes alike, in whole registers,
// so clang's check of the called type is off for this call alone.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
Word callDirect(void *fn, const Word *a, int n) {
  switch (n) {
  case 0: return reinterpret_cast<Word (*)()>(fn)();
  case 1: return reinterpret_cast<Word (*)(Word)>(fn)(a[0]);
  case 2: return reinterpret_cast<Word (*)(Word, Word)>(fn)(a[0], a[1]);
  case 3: return reinterpret_cast<Word (*)(Word, Word, Word)>(fn)(a[0], a[1], a[2]);
  case 4: return reinterpret_cast<Word (*)(Word, Word, Word, Word)>(fn)(a[0], a[1], a[2], a[3]);
  case 5: return reinterpret_cast<Word (*)(Word, Word, Word, Word, Word)>(fn)(a[0], a[1], a[2], a[3], a[4]);
  case 6:
    return reinterpret_cast<Word (*)(Word, Word, Word, Word, Word, Word)>(fn)(a[0], a[1], a[2], a[3], a[4],
                                                                              a[5]);
  default: break;
  }
  Qel_Assert("nativecall", __LINE__);
  return 0;
}

void storePointerResult(char *base, void *p) {
  // A result outside the low region (a literal, malloc'd memory) cannot
  // live in a slot: a fault of the native function, caught here.
  if (reinterpret_cast<std::uintptr_t>(p) > 0xFFFFFFFFu)
    Qel_Assert("nativecall", __LINE__);
  uint32_t low = lowmem::toLow32(p);
  std::memcpy(base, &low, 4);
}

void directCall(cQelCppProcSym *proc, const CallShape &shape, char *base) {
  Word words[kMaxMachineArgs];
  int m = 0;
  if (proc->psym_flags & kQelProcVirtual)
    words[m++] = static_cast<Word>(static_cast<int64_t>(gQel->VirtualDispatch));
  const char *slot = base + kQelSlot;
  for (; m < shape.nMachineArgs; ++m, slot += kQelSlot) {
    switch (shape.argKinds[m]) {
    case Kind::Int32: words[m] = static_cast<Word>(static_cast<int64_t>(slotLong(slot))); break;
    case Kind::Int16: {
      // Widened as compilers expect a short argument to arrive.
      int16_t h;
      std::memcpy(&h, slot, 2);
      words[m] = static_cast<Word>(static_cast<int64_t>(h));
      break;
    }
    case Kind::Any: std::memcpy(&words[m], slot, 8); break;
    case Kind::Pointer:
      words[m] = reinterpret_cast<Word>(lowmem::fromLow32<void>(static_cast<uint32_t>(slotLong(slot))));
      break;
    default: Qel_Assert("nativecall", __LINE__);
    }
  }
  Word r = callDirect(proc->cpsym_function, words, shape.nMachineArgs);
  switch (shape.result) {
  case Kind::Void: break;
  case Kind::Int8: base[0] = static_cast<char>(r); break;
  case Kind::Int16: {
    auto h = static_cast<int16_t>(r);
    std::memcpy(base, &h, 2);
    break;
  }
  case Kind::Int32: {
    auto l = static_cast<int32_t>(r);
    std::memcpy(base, &l, 4);
    break;
  }
  case Kind::Any: std::memcpy(base, &r, 8); break;
  case Kind::Pointer: storePointerResult(base, reinterpret_cast<void *>(r)); break;
  default: Qel_Assert("nativecall", __LINE__);
  }
}

void ffiCall(cQelCppProcSym *proc, const CallShape &shape, char *base);

// Kept in line in both callers: the direct path costs no extra call.
inline void callNative(cQelCppProcSym *proc, char *base) {
  const CallShape &shape = shapeOf(proc);
  if (shape.direct)
    directCall(proc, shape, base);
  else
    ffiCall(proc, shape, base);
}

void ffiCall(cQelCppProcSym *proc, const CallShape &shape, char *base) {
  // Storage for each machine argument; ffi reads through the pointers.
  union Value {
    int16_t h;
    int32_t l;
    float f;
    double d;
    uint64_t any;
    void *p;
  };
  Value values[kMaxMachineArgs];
  void *pointers[kMaxMachineArgs];
  int m = 0;
  if (proc->psym_flags & kQelProcVirtual) {
    values[m].l = gQel->VirtualDispatch;
    pointers[m] = &values[m];
    ++m;
  }
  const char *slot = base + kQelSlot;
  for (; m < shape.nMachineArgs; ++m, slot += kQelSlot) {
    switch (shape.argKinds[m]) {
    case Kind::Int32: values[m].l = slotLong(slot); break;
    case Kind::Int16: std::memcpy(&values[m].h, slot, 2); break;
    case Kind::Float: std::memcpy(&values[m].f, slot, 4); break;
    case Kind::Double: std::memcpy(&values[m].d, slot, 8); break;
    case Kind::Any: std::memcpy(&values[m].any, slot, 8); break;
    case Kind::Pointer: values[m].p = lowmem::fromLow32<void>(static_cast<uint32_t>(slotLong(slot))); break;
    default: Qel_Assert("nativecall", __LINE__);
    }
    pointers[m] = &values[m];
  }
  union {
    ffi_arg word;
    float f;
    double d;
    uint64_t any;
    void *p;
  } result;
  result.any = 0;
  ffi_call(const_cast<ffi_cif *>(&shape.cif), reinterpret_cast<void (*)()>(proc->cpsym_function), &result,
           pointers);
  switch (shape.result) {
  case Kind::Void: break;
  case Kind::Int8: base[0] = static_cast<char>(result.word); break;
  case Kind::Int16: {
    auto h = static_cast<int16_t>(result.word);
    std::memcpy(base, &h, 2);
    break;
  }
  case Kind::Int32: {
    auto l = static_cast<int32_t>(result.word);
    std::memcpy(base, &l, 4);
    break;
  }
  case Kind::Float: std::memcpy(base, &result.f, 4); break;
  case Kind::Double: std::memcpy(base, &result.d, 8); break;
  case Kind::Any: std::memcpy(base, &result.any, 8); break;
  case Kind::Pointer: storePointerResult(base, result.p); break;
  }
}

} // namespace

void Qel_CCall(cQelCppProcSym *proc, char *base, int16_t nargs) {
  (void)nargs;
  callNative(proc, base);
}

void Qel_ExecCppCall(int16_t nargs, cQelCppProcSym *proc, int dynamic) {
  if (!proc->cpsym_function)
    Qel_Assert("nativecall", __LINE__);
  char *returnSlot = gQel_SP - static_cast<std::ptrdiff_t>(nargs) * kQelSlot;
  bool constructor = (proc->psym_flags & kQelProcInit) != 0;
  gQel->VirtualDispatch = static_cast<int16_t>(dynamic);
  if (!dynamic) {
    if (proc->psym_methodcode == 0 || constructor) {
      gQel->VirtualDispatch = 1;
    } else {
      uint32_t raw = static_cast<uint32_t>(slotLong(returnSlot + kQelSlot));
      if (raw == 0xA3A3A3A3u) {
        Qel_PointerAssert("nativecall", __LINE__);
        Qel_Assert("nativecall", __LINE__);
      }
      if ((raw & 1) || proc->psym_methodcode >= gQel_MethodNameCount)
        Qel_Assert("nativecall", __LINE__);
      if (!raw)
        Qel_RuntimeError("Attempt to access method \"%.40s\" of a NIL object",
                         gQel_MethodNames ? gQel_MethodNames[proc->psym_methodcode] : proc->sym_name);
    }
  }
  std::memset(returnSlot, 0, kQelSlot);
  int16_t fixed = static_cast<int16_t>(proc->psym_nparams - ((proc->psym_flags & kQelProcVarArgs) ? 1 : 0));
  int16_t count = nargs;
  if (count < fixed) {
    Qel_ExecAddDefaultParams(proc, count);
    count = fixed;
  }
  if (proc->psym_flags & kQelProcVarArgs)
    Qel_ExecAddVarargs(proc, count);
  int16_t recorded = 0;
  if (constructor) {
    if (slotLong(returnSlot + kQelSlot) != 0 || gQel_NewDataDepth < 0)
      Qel_Assert("nativecall", __LINE__);
    recorded = gQel_NewDataStack[gQel_NewDataDepth].typeID;
  }
  bool trace = (gQel_DebuggerFlags & 0x02) || gQel->TraceAll || (!gQel->TraceNone && gQel_DoFrameTrace);
  if (trace) {
    Qel_ListLine("Calling C++ %.60s from %.60s", proc->sym_name, gQel_Proc ? gQel_Proc->sym_name : "");
    if (!(gQel_DebuggerFlags & 0x02))
      Qel_PrintAllFrames();
  }
  // The initialiser of cObject, which "new" reaches for every language class
  // without a native ancestor, takes no arguments: no machine call is
  // prepared for it.
  if (proc->cpsym_function == reinterpret_cast<void *>(&Qel_cObjectInit))
    storePointerResult(returnSlot, Qel_cObjectInit());
  else
    callNative(proc, returnSlot);
  gQel_SP = returnSlot;
  gQel->VirtualDispatch = 1;
  if (constructor) {
    auto *object = lowmem::fromLow32<cQelObject>(static_cast<uint32_t>(slotLong(returnSlot)));
    if (!object || Qel_GetObjectID(object) != recorded)
      Qel_Assert("nativecall", __LINE__);
    --gQel_NewDataDepth;
    if (recorded != static_cast<int16_t>(proc->sym_datatype)) {
      Qel_InitStructFields(object, recorded);
      object->objectFlagsSet(1, 1);
    }
  }
  if (trace) {
    Qel_ListLine("Returning from C++ %.60s to %.60s", proc->sym_name, gQel_Proc ? gQel_Proc->sym_name : "");
    if (!(gQel_DebuggerFlags & 0x02))
      Qel_PrintAllFrames();
  }
}

bool Qel_ExecNewObjectFits(cQelProcSym *init) {
  // What the word code reports (a deep constructor stack, a symbol that is
  // no native procedure) or stops for is left to it.
  if (gQel_NewDataDepth >= kQelNewDataDepth - 1)
    return false;
  if (!init || (reinterpret_cast<uintptr_t>(init) & 1) || init->typeID() != kQelCppProcSymID)
    return false;
  return !(gQel_UseDebugger && gQel_BreakPointsEnabled && (init->psym_flags & kQelProcStopOnEntry)) &&
         !gQel->TraceCalls;
}

void Qel_ExecNewObjectInit(cQelProcSym *init, char *slot) {
  gQel_SP = slot + kQelSlot;
  auto *proc = static_cast<cQelCppProcSym *>(init);
  bool trace = (gQel_DebuggerFlags & 0x02) || gQel->TraceAll || (!gQel->TraceNone && gQel_DoFrameTrace);
  if (proc->cpsym_function != reinterpret_cast<void *>(&Qel_cObjectInit) || trace ||
      (proc->psym_flags & (kQelProcInit | kQelProcVarArgs)) != kQelProcInit || proc->psym_nparams > 1) {
    Qel_ExecCppCall(1, proc, 0);
    return;
  }
  // Qel_ExecCppCall's steps for cObject's initialiser, which takes nothing
  // but the object it makes.
  int16_t recorded = gQel_NewDataStack[gQel_NewDataDepth].typeID;
  gQel->VirtualDispatch = 1;
  std::memset(slot, 0, kQelSlot);
  cQelObject *object = Qel_cObjectInit();
  storePointerResult(slot, object);
  gQel_SP = slot;
  if (!object || Qel_GetObjectID(object) != recorded)
    Qel_Assert("nativecall", __LINE__);
  --gQel_NewDataDepth;
  if (recorded != static_cast<int16_t>(proc->sym_datatype)) {
    Qel_InitStructFields(object, recorded);
    object->objectFlagsSet(1, 1);
  }
}
