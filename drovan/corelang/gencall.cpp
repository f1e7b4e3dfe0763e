// The code generator's second half: calls, object and array creation,
// returns and procedure ends, type queries, inspect and the console echo.
#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/gencvt.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/members.h"
#include "corelang/opcodes.h"
#include "corelang/symbol.h"

namespace {

bool isProcSym(const cQelSym *sym) {
  return sym && (sym->typeID() == kQelUserProcSymID || sym->typeID() == kQelCppProcSymID);
}

cQelProcSym *currentCallProc() { return static_cast<cQelProcSym *>(gQel_LangCallStack[gQel_CallTop - 1]); }

bool takesVarArgs(const cQelProcSym *proc) { return proc->psym_flags & kQelProcVarArgs; }

// Declared parameters less the variable-argument array.
int32_t fixedParams(const cQelProcSym *proc) {
  // A negative count is treated as no parameters, and the p > 0 test keeps the result from
  // dropping to -1. With three declared parameters, the last being the variable-argument array,
  // the result is 2.
  int32_t p = proc->psym_nparams < 0 ? 0 : proc->psym_nparams;
  return takesVarArgs(proc) && p > 0 ? p - 1 : p;
}

const char *procName(const cQelSym *sym) { return sym && sym->sym_name ? sym->sym_name : ""; }

void pushCallLevel(cQelProcSym *proc, int16_t count) {
  // The limit is tested before the increment, so the error is raised without gQel_CallTop moving
  // past the stacks. The first push makes the level 1 and fills index 0. A null proc marks a call
  // through a variable, whose parameters are unknown here.
  if (gQel_CallTop >= kQelMaxCompileCalls)
    Qel_CompileError("Too many nested calls to compile");
  ++gQel_CallTop;
  gQel_LangCallStack[gQel_CallTop - 1] = proc;
  gQel_LangActualCountStack[gQel_CallTop - 1] = count;
}

void genThisAddress() {
  QEL_ASSERT(gQel_CurrentThis, "gen", 20);
  int16_t offset = gQel_CurrentThis->lsym_offset;
  // A debugger-console statement at block depth 1 uses the locals of a frame that already exists,
  // so the address of `this` is fixed now as frame pointer plus offset. Everywhere else only the
  // offset is emitted.
  if (gQel_InDebugConsole && gQel_SemiGlobalProc && gQel_SemiGlobalFP && gQel_BlockDepth == 1)
    Qel_GenInstAddress(GlobalLvalue_P, Qel_CodeAddress(gQel_SemiGlobalFP + offset), "this");
  else
    Qel_GenInstOffset(Lvalue_P, offset, "this");
}

// Type ids from kQelTypeObject up to, but not including, gQel_NextObjID belong to C++ classes.
// Their objects need a constructor and get no field bytes from Alloc_P.
bool isNativeClass(uint16_t type) { return type >= kQelTypeObject && type < gQel_NextObjID; }

// The value of a symbol named in the source, in the given state.
yvalue nameValue(cQelSym *sym, int16_t state) {
  yvalue v{};
  v.kind = kQelYKindName;
  v.state = state;
  v.type = sym->sym_datatype;
  v.sym = sym;
  v.text = sym->sym_name;
  return v;
}

} // namespace

// ---- Calls --------------------------------------------------------------------------

int16_t *Qel_CallActualCount() {
  return gQel_CallTop > 0 ? &gQel_LangActualCountStack[gQel_CallTop - 1] : nullptr;
}

// Prepares the slot below the actuals and returns the static type of the call's result. A direct
// callee already has its slot on the stack. A callee held in a variable is loaded, converted to
// proc if it is an any, and duplicated; its return type is unknown at compile time, so the result
// is any.
uint16_t Qel_GenReturnValueSlot(yvalue callee) {
  // An unresolved name that is a field is reached through the current method's object. This must
  // precede the general lvalue step, which would otherwise take it as a plain variable.
  if (callee.state == kQelYStateNone && callee.sym && callee.sym->typeID() == kQelFieldSymID)
    callee = Qel_GenMethodFieldReference(callee);
  if (callee.state == kQelYStateNone)
    callee = Qel_GenLvalue(callee);
  if (isProcSym(callee.sym) && callee.state == kQelYStateValue)
    return callee.type; // the procedure symbol's slot is the return slot
  QEL_ASSERT(callee.type == kQelTypeProc || callee.type == kQelTypeAny, "gen", 21);
  if (callee.state != kQelYStateValue) {
    Qel_GenInst(callee.type == kQelTypeProc ? P_Rvalue_P : P_Rvalue_A, "rvalue of proc variable");
    if (callee.sym)
      callee.sym->sym_flags |= kQelSymFlagRead;
  }
  if (callee.type == kQelTypeAny)
    Qel_GenConvertTop(kQelTypeAny, kQelTypeProc, 0);
  Qel_GenInst(X_Dup_X_X, "duplicate top slot");
  return kQelTypeAny;
}

void Qel_PushCall(yvalue callee) {
  // Qel_GenCall makes the same test, so a level holds null exactly when the call will be emitted
  // as indirect. Keep the two in step, or actuals would be converted for the wrong kind of call.
  bool direct = isProcSym(callee.sym) && callee.state != kQelYStateLvalue;
  pushCallLevel(direct ? static_cast<cQelProcSym *>(callee.sym) : nullptr, 0);
}

void Qel_PopCall() {
  if (gQel_CallTop <= 0)
    Qel_CompileError("Popped off of compiling call stack");
  --gQel_CallTop;
}

// Converts the actual just emitted, the k-th counting from 1, to what the callee expects. It does
// not advance the level's count. If a callee has two fixed parameters and takes variable
// arguments, actuals 1 and 2 get their declared types and actual 3 onwards becomes any.
void Qel_GenActual(int16_t k, uint16_t type) {
  if (gQel_CallTop <= 0)
    Qel_Bug("Compiling actuals outside of a call");
  cQelProcSym *proc = currentCallProc();
  // An indirect call has no declared types to convert to, so each actual travels as any.
  if (!proc) {
    Qel_GenConvertTop(type, kQelTypeAny, 0);
    return;
  }
  int32_t p = fixedParams(proc);
  if (k <= p) {
    Qel_GenConvertTop(type, proc->psym_ptypes[k], 0); // [0] is the return value
    return;
  }
  if (!takesVarArgs(proc)) {
    // Both numbers leave out the implicit `this`, which is actual 1, so the message matches what
    // the source shows.
    if (gQel_ChainingInitializers)
      Qel_CompileError("Superclass (%s) initializer argument count (%d) mismatch; too many (%d) supplied",
                       procName(proc), p - 1, k - 1);
    Qel_CompileError("Too many actual arguments in call");
  }
  Qel_GenConvertTop(type, kQelTypeAny, 0);
}

void Qel_GenThis() {
  genThisAddress();
  Qel_GenInst(P_Rvalue_P, "get rvalue");
}

// Passes the object as actual 1 of a method call. Qel_PushCall must already have opened the level,
// since Qel_GenActual reads the callee from it.
void Qel_GenMethodFirstActual(yvalue object, yvalue method) {
  QEL_ASSERT(isProcSym(method.sym), "gen", 22);
  if (object.state == kQelYStateNone)
    object = Qel_GenLvalue(object);
  // Either branch leaves one slot beneath the object pointer: the original value after the
  // duplicate, or the address that Qel_GenPushRvalue read through. X_X_ProcUnder_X_P then
  // overwrites that lower slot with the procedure address, making it the return slot.
  if (object.state == kQelYStateValue)
    Qel_GenInst(X_Dup_X_X, "duplicate object pointer for THIS with rvalue");
  else
    Qel_GenPushRvalue(object);
  Qel_GenActual(1, object.type);
  Qel_GenInstAddress(X_X_ProcUnder_X_P, Qel_CodeAddress(method.sym), "proc addr in return slot");
}

// Accepts n from p - q up to p, with no upper limit for variable arguments. For a method, n and p
// include `this`: with p = 3 and q = 1 at least n = 2 is needed, and n = 1 is reported as 0 given,
// 1 required.
static void checkArgumentCount(cQelProcSym *proc, int32_t n) {
  int32_t p = fixedParams(proc);
  int32_t q = proc->psym_ndefaults;
  bool method = proc->psym_methodcode != 0;
  if (n > p && !takesVarArgs(proc)) {
    if (gQel_ChainingInitializers)
      Qel_CompileError("Superclass (%s) initializer argument count (%d) mismatch; too many (%d) supplied",
                       procName(proc), p - 1, n - 1);
    if (method)
      Qel_CompileError("Number of arguments in call (%d) greater than in definition (%d)", n - 1, p - 1);
    Qel_CompileError("Number of arguments in call (%d) greater than in definition (%d)", n, p);
  }
  if (n < p - q) {
    if (gQel_ChainingInitializers) {
      // Only `this` was passed, so the source gave no superclass initializer arguments and gets
      // the more specific message.
      if (n == 1)
        Qel_CompileError("Constructor requires a superclass (%s) initializer", procName(proc));
      Qel_CompileError("Wrong number of arguments (%d) to superclass (%s) initializer; %d required", n - 1,
                       procName(proc), p - q - 1);
    }
    if (method)
      Qel_CompileError("Number of arguments in call (%d) fewer than required (%d)", n - 1, p - q - 1);
    Qel_CompileError("Number of arguments in call (%d) fewer than required (%d)", n, p - q);
  }
}

// Emits the call once the return slot and actuals are on the stack, and returns the static type of
// the result. The compile-time level stays open; Qel_PopCall closes it separately.
uint16_t Qel_GenCall(yvalue callee, int32_t n, int16_t isVirtual, int16_t isConstructor) {
  uint16_t result;
  bool indirect = false;
  if (isProcSym(callee.sym) && callee.state != kQelYStateLvalue) {
    auto *proc = static_cast<cQelProcSym *>(callee.sym);
    checkArgumentCount(proc, n);
    // The virtual test comes first, so a virtual call uses X_VirtualCall_X even when the symbol
    // found is a C++ procedure.
    uint16_t op = isVirtual                            ? X_VirtualCall_X
                  : proc->typeID() == kQelCppProcSymID ? X_CppCall_X
                                                       : X_UserCall_X;
    Qel_GenInst(op, "call");
    result = proc->sym_datatype;
  } else {
    QEL_ASSERT(callee.type == kQelTypeProc || callee.type == kQelTypeAny, "gen", 23);
    if (callee.sym)
      callee.sym->sym_flags |= kQelSymFlagRead;
    Qel_GenInst(X_X_IndirectCall_X, "call via variable");
    result = kQelTypeAny;
    indirect = true;
  }
  // The count is an operand of the call instruction just emitted, so nothing may be generated
  // between the two.
  Qel_GenArgCountOperand(n);
  Qel_GenInst(isConstructor ? X_ConstEnd_X : X_CallEnd_X, "end of call");
  // The result was declared as any above, so the raw return value has to be wrapped to match.
  if (indirect)
    Qel_GenInst(X_X_RetvalToAny_A, "convert return val to any");
  return result;
}

// Starts the call to a superclass constructor and returns its symbol as the callee. It opens the
// call level itself, so no Qel_PushCall is needed for it.
yvalue Qel_GenChainedConstructor(uint16_t superclass) {
  QEL_ASSERT(gQel_StructForMethod, "gen", 24);
  cQelProcSym *init = nullptr;
  if (superclass == 0) {
    // With no superclass named, the nearest ancestor with a constructor is used. Ancestors without
    // one are skipped, except that a C++ class without one ends the search with an error.
    for (cQelStructSym *cls = gQel_StructForMethod->ssym_super; cls; cls = cls->ssym_super) {
      if (Qel_ClassConstructor(cls)) {
        init = Qel_ClassConstructor(cls);
        break;
      }
      if (isNativeClass(cls->dsym_type))
        Qel_CompileError("C++ superclass must have constructor defined");
    }
  } else if (cQelStructSym *cls = Qel_IDToStructSym(superclass)) {
    init = Qel_ClassConstructor(cls);
    if (!init && isNativeClass(superclass))
      Qel_CompileError("C++ superclass must have constructor defined");
  }
  QEL_ASSERT(isProcSym(init), "gen", 25);
  // Three slots result, from the bottom: the address of `this`, a second copy that becomes the
  // return slot, and the value of `this` as the first actual. The bottom address remains beneath
  // the call.
  genThisAddress();
  Qel_GenInst(X_Dup_X_X, "duplicate top slot");
  Qel_GenInst(X_Dup_X_X, "duplicate top slot");
  Qel_GenInst(P_Rvalue_P, "get rvalue");
  // The count starts at 1 because `this` has already been pushed.
  pushCallLevel(init, 1);
  Qel_GenInstAddress(X_X_ProcUnder_X_P, Qel_CodeAddress(init), "proc addr in return slot");
  return nameValue(init, kQelYStateValue);
}

void Qel_GenStructFieldProc(yvalue field) {
  uint16_t type = Qel_GenRvalue(field);
  // The conversion must come before the duplicate so that both copies are proc values.
  if (type == kQelTypeAny)
    Qel_GenConvertTop(kQelTypeAny, kQelTypeProc, 0);
  Qel_GenInst(X_Dup_X_X, "duplicate top slot");
}

// ---- Objects and arrays -----------------------------------------------------------------

uint16_t Qel_GenNew(uint16_t type) {
  // The top two bits of a type hold its number of dimensions. An array type given without sizes is
  // passed on with void sizes, which become zeros.
  if (type & 0xC000)
    return Qel_GenArray(type, kQelTypeVoid, kQelTypeVoid, kQelTypeVoid);
  cQelStructSym *cls =
      Qel_GenIsStruct(type) ? static_cast<cQelStructSym *>(gQel_ObjectSymbols[type]) : nullptr;
  if (!cls)
    Qel_CompileError("Attempt to create a new instance of an non-structure datatype");
  bool native = isNativeClass(type);
  if (native && !Qel_ClassConstructor(cls))
    Qel_CompileError("Objects of class \"%s\" cannot be made with the \"new\" operator", cls->sym_name);
  if (cls->dsym_forward)
    Qel_CompileError("Only a forward declaration exists for %s \"%s\" -- cannot use \"new\" operator",
                     cls->ssym_isclass ? "class" : "struct", cls->sym_name);
  // Alloc_P takes two operands in this order: the type, then the bytes of fields. A C++ class gets
  // 0 there instead of ssym_fieldbytes.
  Qel_GenInstType(Alloc_P, type, "new");
  Qel_GenOffsetOperand(native ? 0 : cls->ssym_fieldbytes);
  return type;
}

// Empty_P has no type operand, so the type survives only as the static type returned. The symbol
// table is indexed only after Qel_GenIsStruct has accepted the type.
uint16_t Qel_GenEmpty(uint16_t type) {
  const char *comment = "empty array";
  if (!(type & 0xC000)) {
    if (!Qel_GenIsStruct(type))
      Qel_CompileError("Attempt to create an empty instance of an non-structure datatype");
    comment = gQel_ObjectSymbols[type]->sym_name;
  }
  Qel_GenInst(Empty_P, comment);
  return type;
}

static void genSize(uint16_t sizeType, bool under) {
  if (sizeType == kQelTypeVoid)
    Qel_GenInst(Zero_L, "default size");
  else if (under)
    Qel_GenConvertUnder(sizeType, kQelTypeLong, 0);
  else
    Qel_GenConvertTop(sizeType, kQelTypeLong, 0);
}

uint16_t Qel_GenArray(uint16_t type, uint16_t s1, uint16_t s2, uint16_t s3) {
  uint16_t element = type & kQelIDMask;
  // The shift yields the dimension count: 0x4000 gives 1, 0x8000 gives 2 and 0xC000 gives 3.
  switch (type >> 14) {
  case 1:
    genSize(s1, false);
    Qel_GenInstType(R_Array_P, element, "new array");
    break;
  case 2:
    if (s1 == kQelTypeVoid && s2 == kQelTypeVoid) {
      Qel_GenInst(Zero_L, "default size");
      Qel_GenInst(Zero_L, "default size");
    } else {
      // The sizes were emitted left to right, so the last is on top and the first lies beneath;
      // each is converted in place at its own depth. When all sizes are void nothing was pushed,
      // and the zeros supply the slots.
      Qel_GenConvertTop(s2, kQelTypeLong, 0);
      Qel_GenConvertUnder(s1, kQelTypeLong, 0);
    }
    Qel_GenInstType(R_R_Array_P, element, "new array");
    break;
  case 3:
    if (s1 == kQelTypeVoid && s2 == kQelTypeVoid && s3 == kQelTypeVoid) {
      for (int i = 0; i < 3; ++i)
        Qel_GenInst(Zero_L, "default size");
    } else {
      Qel_GenConvertTop(s3, kQelTypeLong, 0);
      Qel_GenConvertUnder(s2, kQelTypeLong, 0);
      Qel_GenConvertThird(s1, kQelTypeLong);
    }
    Qel_GenInstType(R_R_R_Array_P, element, "new array");
    break;
  default: Qel_Assert("gen", 26);
  }
  return type;
}

// Opens one level of initializer. The size is settled first, so it lies below the elements that
// follow. Qel_GenArrayInitializer then handles each element, and Qel_GenInitializedArray closes
// the level.
void Qel_GenBeginInitializedArray(uint16_t elementType, uint16_t sizeType) {
  if (elementType == kQelTypeVoid)
    Qel_CompileError("Array initialization only allowed for 1-dimensional arrays");
  if (gQel_ArrayInitDepth >= kQelMaxArrayInitDepth)
    Qel_CompileError("Array initialization nested too deeply");
  ++gQel_ArrayInitDepth;
  genSize(sizeType, false);
  // Levels are reused by later arrays at the same depth, so the count has to be reset.
  gQel_ArrayElementCount[gQel_ArrayInitDepth] = 0;
  gQel_ArrayType[gQel_ArrayInitDepth] = elementType;
}

// The elements of the open initialisers wait on the language stack until
// their arrays are made; more than it holds could only fail at run time.
constexpr int kMaxInitializerElements = kQelLangStackBytes / kQelSlot - 100;

void Qel_GenArrayInitializer(uint16_t type) {
  QEL_ASSERT(gQel_ArrayInitDepth > 0, "gen", 27);
  Qel_GenConvertTop(type, gQel_ArrayType[gQel_ArrayInitDepth], 0);
  ++gQel_ArrayElementCount[gQel_ArrayInitDepth];
  // Elements of enclosing initializers are still on the stack, so the limit applies to the sum
  // over all open levels. With 2 elements in an outer array and 3 in an inner one, 5 are pending;
  // closing the inner level drops its 3.
  int pending = 0;
  for (int d = 1; d <= gQel_ArrayInitDepth; ++d)
    pending += gQel_ArrayElementCount[d];
  if (pending > kMaxInitializerElements)
    Qel_CompileError("Too many elements (more than %d) in array initialization", kMaxInitializerElements);
}

uint16_t Qel_GenInitializedArray(uint16_t elementType) {
  QEL_ASSERT(gQel_ArrayInitDepth > 0, "gen", 28);
  Qel_GenInstType(X_InitArray_P, elementType, "initialized array");
  // The element count is read before the level is closed, since the decrement makes the enclosing
  // array current again.
  Qel_GenOffsetOperand(gQel_ArrayElementCount[gQel_ArrayInitDepth]);
  --gQel_ArrayInitDepth;
  return static_cast<uint16_t>(0x4000 | (elementType & kQelIDMask));
}

// ---- Returns -----------------------------------------------------------------------------

yvalue Qel_GenReturnLvalue() {
  // The return value is an ordinary local found under a reserved name. Its address is emitted
  // before the returned expression, as Qel_GenStoreReturnValue needs it under the value.
  cQelLocalSym *slot = Qel_LocalSymLookup(gQel_ProcNowDefining, "-Return Value-");
  QEL_ASSERT(slot, "gen", 29);
  if (slot->sym_datatype == kQelTypeVoid)
    Qel_CompileError("Attempt to return a value from a void procedure");
  return Qel_GenLvalue(nameValue(slot, kQelYStateNone));
}

void Qel_GenStoreReturnValue(yvalue slot, uint16_t type) {
  Qel_GenStore(slot, type);
  Qel_GenInst(X_Pop, "pop return expression");
}

void Qel_GenReturn(const char *comment) {
  Qel_GenInst(X_UserReturn_X, comment);
  gQel_SawReturnStatement = 1;
}

// Ends a procedure whose code runs off its end. With a non-void return type this emits
// X_BadReturn_X instead of a normal return; with no procedure being defined it counts as void.
// gQel_SawReturnStatement is left alone.
void Qel_GenDefaultReturn(const char *comment) {
  bool isVoid = !gQel_ProcNowDefining || gQel_ProcNowDefining->sym_datatype == kQelTypeVoid;
  Qel_GenInst(isVoid ? X_UserReturn_X : X_BadReturn_X, comment);
}

// ---- Type queries and inspection ---------------------------------------------------------

uint16_t Qel_GenDynamictype(uint16_t type) {
  Qel_GenConvertTop(type, kQelTypeAny, 0);
  Qel_GenInstType(X_Dynamictype_L, type, "typeid");
  return Qel_GenTypeEnumType();
}

// A named variable is inspected with its symbol's address as an extra operand after the type. Any
// other value is loaded and handled as a plain expression.
void Qel_GenInspectFromPrimary(yvalue v) {
  if (v.kind == kQelYKindName) {
    if (v.type == kQelTypeUnknown)
      Qel_CompileError("Cannot inspect previously unused variable \"%s\"", v.text ? v.text : procName(v.sym));
    QEL_ASSERT(v.sym, "gen", 30);
    short id = v.sym->typeID();
    QEL_ASSERT(id == kQelGlobalSymID || id == kQelLocalSymID || isProcSym(v.sym), "gen", 31);
    if (v.state == kQelYStateNone)
      v = Qel_GenLvalue(v);
    // The type is kept from before the conversion to any, so the instruction still records the
    // variable's static type.
    uint16_t type = Qel_GenRvalue(v);
    Qel_GenConvertTop(type, kQelTypeAny, 0);
    Qel_GenInstType(X_Inspectvar, type, "inspect");
    Qel_GenAddressOperand(Qel_CodeAddress(v.sym));
    return;
  }
  Qel_GenInspectFromExpression(Qel_GenRvalue(v));
}

void Qel_GenInspectFromExpression(uint16_t type) {
  Qel_GenConvertTop(type, kQelTypeAny, 0);
  Qel_GenInstType(X_Inspectexpr, type, "inspect");
}

void Qel_GenPrintPoppedData(uint16_t type) {
  // A void expression leaves no value to print, so nothing is emitted.
  if (type != kQelTypeVoid)
    Qel_GenInstType(X_PrintPoppedData_X, type, "print value");
}
