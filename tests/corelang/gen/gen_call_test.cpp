// Calls, creation, returns, type queries and inspection.
#include "gentest.h"

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/opcodes.h"

namespace {

// Fixture for code generation of calls, creation, returns and inspection. The tests drive the
// Qel_Gen functions in the order a parsed statement would need them, then compare the disassembled
// listing; errors are caught as text through raised(). Offsets in the listings come from the
// operands: a local at offset 8 shows as "Lvalue_P 8". An error raised halfway leaves the
// compile-time stacks as they were, so tests that go on afterwards reset gQel_CallTop or
// gQel_ArrayInitDepth themselves.
class CallTest : public GenTest {
protected:
  // Call instructions carry the symbol's address as a number, so an expected listing has to be
  // built at run time from the same conversion.
  static std::string address(const void *p) { return std::to_string(Qel_CodeAddress(p)); }

  // A procedure of a long and a string parameter, the second with a default,
  // returning double.
  cQelUserProcSym *twoParams() {
    cQelUserProcSym *g = Qel_NewUserProcSym("g", kQelTypeDouble);
    g->psym_nparams = 2;
    g->psym_ptypes[1] = kQelTypeLong; // [0] is the return value
    g->psym_ptypes[2] = kQelTypeString;
    // One default out of two parameters leaves 2 - 1 = 1 required argument, the number quoted by
    // the "fewer than required" error.
    g->psym_ndefaults = 1;
    return g;
  }

  // name(args) with actuals of the given types, each a One_L-like constant.
  uint16_t call(yvalue callee, std::initializer_list<uint16_t> actuals) {
    // The return value slot has to be generated before the actuals because it lies beneath them on
    // the stack. For a procedure named directly this is the GlobalLvalue_P that opens the listing.
    Qel_GenReturnValueSlot(callee);
    Qel_PushCall(callee);
    int16_t k = 0;
    for (uint16_t type : actuals) {
      Qel_GenConstant(constant(type, type == kQelTypeDouble ? "2.5" : "1"));
      // The pushed call keeps its own count of actuals, raised before Qel_GenActual is given the
      // matching 1-based position. Both must agree with the k handed to Qel_GenCall at the end.
      ++*Qel_CallActualCount();
      Qel_GenActual(++k, type);
    }
    // The third argument is 0 because no object was passed as a hidden first actual; the fourth is
    // 0 because this is not a constructor call made by new.
    uint16_t result = Qel_GenCall(callee, k, 0, 0);
    Qel_PopCall();
    return result;
  }
};

// A method call passes its object as actual 1, so the single written argument becomes actual 2 and
// the call instruction carries the count 2. The call goes through X_VirtualCall_X, not
// X_UserCall_X.
TEST_F(CallTest, MethodThroughAnObject) {
  // o->f(1);
  gQel_StatementPending = 1;
  // The object stays an lvalue here: Qel_GenMethodFirstActual does the load itself, with
  // P_PushRvalue_P_P, and then places the method's address with X_X_ProcUnder_X_P.
  yvalue obj = Qel_GenLvalue(name(o_));
  yvalue method = name(method_);
  Qel_PushCall(method);
  *Qel_CallActualCount() = 0;
  // Counts the object, which takes the first position before the written arguments.
  ++*Qel_CallActualCount();
  Qel_GenMethodFirstActual(obj, method);
  Qel_GenConstant(constant(kQelTypeLong, "1"));
  ++*Qel_CallActualCount();
  Qel_GenActual(2, kQelTypeLong);
  // The count 2 includes the object, and the third argument 1 tells Qel_GenCall so.
  EXPECT_EQ(Qel_GenCall(method, 2, 1, 0), kQelTypeLong);
  Qel_PopCall();
  Qel_GenInst(X_Pop, "clear stack");
  EXPECT_EQ(listing(), (Lines{"X_Statement_X 12", "Lvalue_P 64", "P_PushRvalue_P_P",
                              "X_X_ProcUnder_X_P " + address(method_), "One_L", "X_VirtualCall_X 2",
                              "X_CallEnd_X", "X_Pop"}));
  EXPECT_EQ(gQel_CallTop, 0);
}

// Actuals are converted to the declared parameter type right after they are generated: a double
// given for a long adds D_Convert_L, a long given for a string adds L_Convert_S. A defaulted
// parameter may be left out, and the instruction then carries the number actually passed, 1
// instead of 2.
TEST_F(CallTest, DirectCallsConvertActualsAndCheckCounts) {
  cQelUserProcSym *g = twoParams();
  EXPECT_EQ(call(name(g), {kQelTypeDouble}), kQelTypeDouble);
  EXPECT_EQ(listing(), (Lines{"GlobalLvalue_P " + address(g), "Constant_D 2.5", "D_Convert_L",
                              "X_UserCall_X 1", "X_CallEnd_X"}));
  restart();
  call(name(g), {kQelTypeDouble, kQelTypeLong});
  EXPECT_EQ(listing(), (Lines{"GlobalLvalue_P " + address(g), "Constant_D 2.5", "D_Convert_L", "One_L",
                              "L_Convert_S", "X_UserCall_X 2", "X_CallEnd_X"}));
  EXPECT_EQ(raised([&] { call(name(g), {}); }), "Number of arguments in call (0) fewer than required (1)");
  // The error left helper call() before its Qel_PopCall, so the abandoned entry is dropped by
  // hand.
  gQel_CallTop = 0;
  EXPECT_EQ(raised([&] {
              // The third actual is already refused while the actuals are being generated, so this
              // message differs from the one Qel_GenCall gives below when it is handed a count of
              // 3 directly.
              call(name(g), {kQelTypeLong, kQelTypeLong, kQelTypeLong});
            }),
            "Too many actual arguments in call");
  gQel_CallTop = 0;
  EXPECT_EQ(raised([&] { Qel_GenCall(name(g), 3, 0, 0); }),
            "Number of arguments in call (3) greater than in definition (2)");
  // For a method the hidden object is taken off before counts are reported: 3 actuals show up as 2
  // written arguments against 1 in the definition.
  EXPECT_EQ(raised([&] { Qel_GenCall(name(method_), 3, 1, 0); }),
            "Number of arguments in call (2) greater than in definition (1)");
}

// Covers two callees whose signature does not fix the types of the actuals: a native procedure
// with a variable tail, and a variable of type any that holds a procedure.
TEST_F(CallTest, VarArgsAndCallsThroughVariables) {
  cQelCppProcSym *v = Qel_NewCppProcSym("v", kQelTypeLong, nullptr);
  v->psym_nparams = 2;
  v->psym_ptypes[1] = kQelTypeString;
  // The 0x4000 bit marks an array, so the last parameter is an array of any. With kQelProcVarArgs
  // set, an actual in that position is converted to the element type any (L_Convert_A), not to an
  // array.
  v->psym_ptypes[2] = 0x4000 | kQelTypeAny;
  v->psym_flags = kQelProcVarArgs;
  call(name(v), {kQelTypeLong, kQelTypeLong});
  EXPECT_EQ(listing(), (Lines{"GlobalLvalue_P " + address(v), "One_L", "L_Convert_S", "One_L", "L_Convert_A",
                              "X_CppCall_X 2", "X_CallEnd_X"}));
  restart();
  // The procedure is known only at run time, so the actual is passed as any, the call is
  // X_X_IndirectCall_X, and X_X_RetvalToAny_A follows to turn the result into an any.
  EXPECT_EQ(call(name(a_), {kQelTypeLong}), kQelTypeAny);
  EXPECT_EQ(listing(), (Lines{"Lvalue_P 56", "P_Rvalue_A", "A_Convert_P 23", "X_Dup_X_X", "One_L",
                              "L_Convert_A", "X_X_IndirectCall_X 1", "X_CallEnd_X", "X_X_RetvalToAny_A"}));
}

// Fills the stack of calls being compiled to exactly its limit, so that one more push is the first
// to fail. After the reset a pop on the empty stack must fail as well.
TEST_F(CallTest, CallNestingIsBounded) {
  for (int i = 0; i < kQelMaxCompileCalls; ++i)
    Qel_PushCall(Qel_GenExpressionYValue(kQelTypeAny));
  EXPECT_EQ(raised([&] { Qel_PushCall(Qel_GenExpressionYValue(kQelTypeAny)); }),
            "Too many nested calls to compile");
  gQel_CallTop = 0;
  EXPECT_EQ(raised([] { Qel_PopCall(); }), "Popped off of compiling call stack");
}

// Checks creation of objects and of arrays with one and two dimensions, and the refusal of types
// that have no instances.
TEST_F(CallTest, NewObjectsAndArrays) {
  EXPECT_EQ(Qel_GenNew(kClass), kClass);
  Qel_GenConstant(constant(kQelTypeDouble, "3.0"));
  // The element count was generated as a double and is converted to long. The second dimension's
  // type is 0, so a one-dimensional R_Array_P results; its operand 21 is the string type without
  // the array bit.
  Qel_GenArray(0x4000 | kQelTypeString, kQelTypeDouble, 0, 0);
  // The type with 0x8000 set is a two-dimensional array. Without given dimensions, new pushes two
  // zero counts before R_R_Array_P.
  Qel_GenNew(0x8000 | kQelTypeLong);
  Qel_GenEmpty(kClass);
  EXPECT_EQ(listing(), (Lines{"Alloc_P 902 48", "Constant_D 3", "D_Convert_L", "R_Array_P 21", "Zero_L",
                              "Zero_L", "R_R_Array_P 12", "Empty_P"}));
  EXPECT_EQ(raised([] { Qel_GenNew(kQelTypeLong); }),
            "Attempt to create a new instance of an non-structure datatype");
  // A class that is only declared forward has no complete layout to allocate, so new must refuse
  // it even though the type number is a class.
  class_->dsym_forward = 1;
  EXPECT_EQ(raised([] { Qel_GenNew(kClass); }),
            "Only a forward declaration exists for class \"cGenThing\" -- cannot use \"new\" operator");
  class_->dsym_forward = 0;
  EXPECT_EQ(raised([] { Qel_GenEmpty(kQelTypeDouble); }),
            "Attempt to create an empty instance of an non-structure datatype");
}

// Elements stay on the stack until X_InitArray_P gathers them. Each one is converted to the
// declared element type, so the long 1 gains L_Convert_D, and the final instruction carries the
// element type 14 and the count 2.
TEST_F(CallTest, ArrayInitializers) {
  Qel_GenBeginInitializedArray(kQelTypeDouble, kQelTypeVoid);
  Qel_GenConstant(constant(kQelTypeLong, "1"));
  Qel_GenArrayInitializer(kQelTypeLong);
  Qel_GenConstant(constant(kQelTypeDouble, "2.5"));
  Qel_GenArrayInitializer(kQelTypeDouble);
  EXPECT_EQ(Qel_GenInitializedArray(kQelTypeDouble), 0x4000 | kQelTypeDouble);
  EXPECT_EQ(gQel_ArrayInitDepth, 0);
  EXPECT_EQ(listing(), (Lines{"Zero_L", "One_L", "L_Convert_D", "Constant_D 2.5", "X_InitArray_P 14 2"}));
  EXPECT_EQ(raised([] { Qel_GenBeginInitializedArray(kQelTypeVoid, kQelTypeVoid); }),
            "Array initialization only allowed for 1-dimensional arrays");
  EXPECT_EQ(raised([] {
              for (int i = 0; i < 10; ++i)
                Qel_GenBeginInitializedArray(kQelTypeLong, kQelTypeVoid);
            }),
            "Array initialization nested too deeply");
  gQel_ArrayInitDepth = 0;
  // The elements wait on the language stack: what it cannot hold is
  // refused here, not when the code runs. Nested levels count together.
  EXPECT_EQ(raised([] {
              // 1500 elements in the outer array and 1000 in the nested one each fit under 2400 on
              // their own; only the sum of 2500 goes over, which shows that the outer elements are
              // still counted while the inner array is open.
              Qel_GenBeginInitializedArray(kQelTypeLong, kQelTypeVoid);
              for (int i = 0; i < 1500; ++i)
                Qel_GenArrayInitializer(kQelTypeLong);
              Qel_GenBeginInitializedArray(kQelTypeLong, kQelTypeVoid);
              for (int i = 0; i < 1000; ++i)
                Qel_GenArrayInitializer(kQelTypeLong);
            }),
            "Too many elements (more than 2400) in array initialization");
  gQel_ArrayInitDepth = 0;
}

// Follows a procedure's return handling through three states: no return slot, a slot of type void,
// and a slot of type double that accepts a converted value.
TEST_F(CallTest, ReturnsAndProcedureEnds) {
  Qel_GenDefaultReturn("end of function");
  // The slot is an entry named "-Return Value-" among the procedure's arguments and locals. None
  // has been appended yet, so the lookup trips the assertion.
  EXPECT_EQ(raised([] { Qel_GenReturnLvalue(); }), "Assert failed in gen line 29");
  cQelLocalSym *slot = Qel_NewLocalSym("-Return Value-", kQelTypeVoid, -8);
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&proc_->psym_argsandlocals), slot);
  EXPECT_EQ(raised([] { Qel_GenReturnLvalue(); }), "Attempt to return a value from a void procedure");
  // Slot and procedure types are changed together: the first drives the conversion and store of
  // the value, the second belongs to the procedure whose end is generated below.
  slot->sym_datatype = kQelTypeDouble;
  proc_->sym_datatype = kQelTypeDouble;
  restart();
  // The slot's address must be generated before the value, since D_P_Store_D expects the address
  // beneath it. The store leaves the value behind, which the X_Pop removes.
  yvalue lv = Qel_GenReturnLvalue();
  Qel_GenConstant(constant(kQelTypeLong, "7"));
  Qel_GenStoreReturnValue(lv, kQelTypeLong);
  gQel_SawReturnStatement = 0;
  Qel_GenReturn("return expression");
  EXPECT_EQ(gQel_SawReturnStatement, 1);
  // In a procedure that returns a value, running off the end is an error at run time, hence
  // X_BadReturn_X after the ordinary X_UserReturn_X.
  Qel_GenDefaultReturn("end of function");
  EXPECT_EQ(listing(), (Lines{"Lvalue_P -8", "Constant_L 7", "L_Convert_D", "D_P_Store_D", "X_Pop",
                              "X_UserReturn_X", "X_BadReturn_X"}));
}

// These queries append to one listing in sequence, so moving a call changes the expected order of
// instructions.
TEST_F(CallTest, TypeQueriesInspectAndEcho) {
  Qel_GenRvalue(Qel_GenLvalue(name(x_)));
  Qel_GenDynamictype(kQelTypeLong);
  // The second argument decides whether a value already on the stack is discarded first: 1 gives
  // an X_Pop before the type constant, 0 gives none.
  Qel_GenTypeConstant(kQelTypeString, 1);
  Qel_GenTypeConstant(1, 0);
  Qel_GenInspectFromPrimary(name(d_));
  Qel_GenInspectFromExpression(kQelTypeChar);
  Qel_GenPrintPoppedData(kQelTypeLong);
  // A void expression has nothing to print, so this call adds no instruction.
  Qel_GenPrintPoppedData(kQelTypeVoid);
  EXPECT_EQ(listing(),
            (Lines{"Lvalue_P 8", "P_Rvalue_L", "L_Convert_A", "X_Dynamictype_L 12", "X_Pop", "Constant_T 21",
                   "One_L", "Lvalue_P 16", "P_Rvalue_D", "X_Inspectvar 14 " + address(d_), "C_Convert_A",
                   "X_Inspectexpr 10", "X_PrintPoppedData_X 12"}));
  // A local whose type is still unknown has never been given a value's type, so there is nothing
  // to inspect.
  cQelLocalSym *unused = Qel_NewLocalSym("u", kQelTypeUnknown, 80);
  EXPECT_EQ(raised([&] { Qel_GenInspectFromPrimary(name(unused)); }),
            "Cannot inspect previously unused variable \"u\"");
}

// Inside a method, a bare field name means a field of this. gQel_StructForMethod supplies the
// class to search and gQel_CurrentThis the local that holds the object; both must be set before
// either call.
TEST_F(CallTest, ThisAndMethodFields) {
  cQelLocalSym *self = Qel_NewLocalSym("this", kClass, 8);
  cQelFieldSym *field = Qel_NewFieldSym("n", kQelTypeShort, 44);
  field->fsym_owner = kClass;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&class_->ssym_fields), field);
  gQel_StructForMethod = class_;
  gQel_CurrentThis = self;
  Qel_GenThis();
  // The result is an lvalue: this is loaded and the offset 44 added by L_P_Field_P, but the short
  // itself is not read yet.
  yvalue fv = Qel_GenMethodFieldReference(constant(kQelTypeUnknown, "n"));
  EXPECT_EQ(fv.type, kQelTypeShort);
  EXPECT_EQ(listing(),
            (Lines{"Lvalue_P 8", "P_Rvalue_P", "Lvalue_P 8", "P_Rvalue_P", "Constant_L 44", "L_P_Field_P"}));
}

} // namespace

namespace {

using ConstructorTest = CallTest;

// A constructor passes this on to the superclass constructor as actual 1, followed by the written
// arguments. The call is direct, X_UserCall_X, not the virtual one used for ordinary methods.
TEST_F(ConstructorTest, SuperclassInitializerChain) {
  cQelUserProcSym *init = Qel_NewUserProcSym("cGenBase", kQelTypeVoid);
  init->psym_nparams = 2;
  init->psym_ptypes[1] = kBase;
  init->psym_ptypes[2] = kQelTypeLong;
  init->psym_methodcode = 2;
  base_->ssym_constructor = init;
  gQel_StructForMethod = class_;
  gQel_CurrentThis = Qel_NewLocalSym("this", kClass, 8);
  // This already pushes the call and counts the object, so the caller must not push again but
  // still has to pop.
  yvalue chained = Qel_GenChainedConstructor(0);
  EXPECT_EQ(gQel_CallTop, 1);
  EXPECT_EQ(*Qel_CallActualCount(), 1);
  gQel_ChainingInitializers = 1;
  // A count of 1 is the object alone, which means no initializer was written. A count of 3 means
  // two written arguments where the constructor takes one. Neither failed attempt leaves code in
  // the listing.
  EXPECT_EQ(raised([&] { Qel_GenCall(chained, 1, 0, 0); }),
            "Constructor requires a superclass (cGenBase) initializer");
  EXPECT_EQ(raised([&] { Qel_GenCall(chained, 3, 0, 0); }),
            "Superclass (cGenBase) initializer argument count (1) mismatch; too many (2) supplied");
  Qel_GenConstant(constant(kQelTypeLong, "5"));
  ++*Qel_CallActualCount();
  Qel_GenActual(2, kQelTypeLong);
  Qel_GenCall(chained, 2, 0, 0);
  Qel_PopCall();
  EXPECT_EQ(listing(),
            (Lines{"Lvalue_P 8", "X_Dup_X_X", "X_Dup_X_X", "P_Rvalue_P", "X_X_ProcUnder_X_P " + address(init),
                   "Constant_L 5", "X_UserCall_X 2", "X_CallEnd_X"}));
}

// A native class without a constructor symbol can neither be chained to as a superclass nor
// created with new.
TEST_F(ConstructorTest, NativeSuperclassesNeedAnInitializer) {
  int16_t id = 0;
  // Takes the first unused type number; 0 stands for none found, which the assertion below rules
  // out before the symbol table is written.
  for (int16_t t = kQelTypeObject + 1; t < gQel_NextObjID && !id; ++t)
    if (!gQel_ObjectSymbols[t])
      id = t;
  ASSERT_NE(id, 0);
  cQelStructSym *native = Qel_NewStructSym("cGenNative", id, nullptr);
  native->ssym_isclass = 1;
  gQel_ObjectSymbols[id] = native;
  base_->ssym_super = native;
  gQel_StructForMethod = class_;
  gQel_CurrentThis = Qel_NewLocalSym("this", kClass, 8);
  std::string chained = raised([] { Qel_GenChainedConstructor(0); });
  std::string made = raised([&] { Qel_GenNew(id); });
  // The table is global and the symbol belongs to this test, so the entry is cleared as soon as
  // both messages are captured.
  gQel_ObjectSymbols[id] = nullptr;
  EXPECT_EQ(chained, "C++ superclass must have constructor defined");
  EXPECT_EQ(made, "Objects of class \"cGenNative\" cannot be made with the \"new\" operator");
}

TEST_F(ConstructorTest, NewWithInitializerCall) {
  // new cGenThing(1): Alloc_P, X_Dup_X_X, actual 1, X_X_ProcUnder_X_P, the
  // actuals, then the call ending with X_ConstEnd_X.
  cQelUserProcSym *init = Qel_NewUserProcSym("cGenThing", kClass);
  init->psym_nparams = 2;
  init->psym_ptypes[1] = kClass;
  init->psym_ptypes[2] = kQelTypeDouble;
  init->psym_methodcode = 3;
  yvalue callee = name(init);
  callee.state = kQelYStateValue;
  Qel_GenNew(kClass);
  Qel_PushCall(callee);
  // The constructor call needs two stack entries: one whose place takes the procedure address, and
  // the object pointer above it as actual 1.
  Qel_GenInst(X_Dup_X_X, "duplicate object pointer for THIS with rvalue");
  *Qel_CallActualCount() = 1;
  Qel_GenActual(1, kClass);
  Qel_GenInstAddress(X_X_ProcUnder_X_P, Qel_CodeAddress(init), "proc addr in return slot");
  Qel_GenConstant(constant(kQelTypeLong, "1"));
  ++*Qel_CallActualCount();
  Qel_GenActual(2, kQelTypeLong);
  // The last argument 1 marks a constructor call made by new: the sequence ends with X_ConstEnd_X
  // instead of X_CallEnd_X and the resulting type is the class.
  EXPECT_EQ(Qel_GenCall(callee, 2, 0, 1), kClass);
  Qel_PopCall();
  EXPECT_EQ(listing(), (Lines{"Alloc_P 902 48", "X_Dup_X_X", "X_X_ProcUnder_X_P " + address(init), "One_L",
                              "L_Convert_D", "X_UserCall_X 2", "X_ConstEnd_X"}));
}

} // namespace

namespace {

using SlotTest = CallTest;

// Three ways to reach a procedure value end in the same X_Dup_X_X that makes room for the return
// value. A variable of procedure type is loaded as it is, while a field of type any first needs
// A_Convert_P.
TEST_F(SlotTest, ProceduresHeldInFieldsAndVariables) {
  cQelLocalSym *pv = Qel_NewLocalSym("pv", kQelTypeProc, 80);
  EXPECT_EQ(Qel_GenReturnValueSlot(name(pv)), kQelTypeAny);
  cQelFieldSym *handler = Qel_NewFieldSym("handler", kQelTypeAny, 52);
  handler->fsym_owner = kClass;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&class_->ssym_fields), handler);
  gQel_StructForMethod = class_;
  gQel_CurrentThis = Qel_NewLocalSym("this", kClass, 8);
  // The bare name resolves to a field of this, so code for loading this and adding offset 52 comes
  // first.
  EXPECT_EQ(Qel_GenReturnValueSlot(name(handler)), kQelTypeAny);
  yvalue field = Qel_GenFieldReference(Qel_GenLvalue(name(o_)), constant(kQelTypeUnknown, "handler"));
  Qel_GenStructFieldProc(field);
  EXPECT_EQ(listing(),
            (Lines{"Lvalue_P 80", "P_Rvalue_P", "X_Dup_X_X", "Lvalue_P 8", "P_Rvalue_P", "Constant_L 52",
                   "L_P_Field_P", "P_Rvalue_A", "A_Convert_P 23", "X_Dup_X_X", "Lvalue_P 64", "P_Rvalue_P",
                   "Constant_L 52", "L_P_Field_P", "P_Rvalue_A", "A_Convert_P 23", "X_Dup_X_X"}));
  EXPECT_TRUE(pv->sym_flags & kQelSymFlagRead);
}

// While the debugger console is active, a local of the stopped procedure cannot be addressed
// relative to the current frame. x_ at offset 8 is therefore generated as the absolute address
// frame + 8.
TEST_F(SlotTest, DebuggerConsoleAddressesTheStoppedFrame) {
  char *frame = gQel_LangStack + 1000;
  gQel_InDebugConsole = 1;
  gQel_SemiGlobalProc = proc_;
  gQel_SemiGlobalFP = frame;
  gQel_BlockDepth = 1;
  Qel_GenLvalue(name(x_));
  gQel_InDebugConsole = 0;
  gQel_SemiGlobalProc = nullptr;
  gQel_SemiGlobalFP = nullptr;
  EXPECT_EQ(listing(), (Lines{"GlobalLvalue_P " + address(frame + 8)}));
}

TEST_F(SlotTest, WarningsOfConditionsAndCNargs) {
  cQelGlobalSym *total = Qel_NewGlobalSym("total", kQelTypeLong, gQel_LangGlobals + 16);
  // cNargs lives in the native globals record, which the core keeps below
  // 4 GiB: word code names it directly, after the deprecation warning.
  cQelGlobalSym *nargs = Qel_NewGlobalSym("cNargs", kQelTypeLong, &gQel->Nargs);
  // Both streams are captured and joined, so the test does not depend on which one a warning is
  // written to.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string refused = raised([&] { Qel_GenLvalue(name(nargs)); });
  // Drops the code generated for cNargs, so that the global's address is the first instruction in
  // the listing checked at the end.
  restart();
  yvalue g = Qel_GenLvalue(name(total));
  gQel_CompilingCondition = 1;
  Qel_GenStore(g, kQelTypeLong); // a global: no warning
  Qel_GenStore(Qel_GenLvalue(name(x_)), kQelTypeLong);
  Qel_GenPostInc(Qel_GenLvalue(name(x_)));
  gQel_CompilingCondition = 0;
  std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Use of cNargs is deprecated - use varargs.top1() instead"), std::string::npos) << out;
  EXPECT_EQ(refused, "");
  size_t first = out.find("Assignment to non-global in breakpoint condition");
  EXPECT_NE(first, std::string::npos) << out;
  // A second search, starting just past the first hit, proves that only the store to the local
  // warned and the store to the global did not.
  EXPECT_EQ(out.find("Assignment to non-global in breakpoint condition", first + 1), std::string::npos)
      << out;
  EXPECT_NE(out.find("Post-increment operator in breakpoint condition"), std::string::npos) << out;
  EXPECT_EQ(listing().front(), "GlobalLvalue_P " + address(gQel_LangGlobals + 16));
}

// The field is found through the subclass's field list but is owned by kBase. Being private, it is
// refused because the method being compiled belongs to class_ and not to the owner.
TEST_F(SlotTest, PrivateFieldsOfTheSuperclassInAMethod) {
  cQelFieldSym *secret = Qel_NewFieldSym("secret", kQelTypeLong, 40);
  secret->fsym_owner = kBase;
  secret->fsym_access = 1;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&class_->ssym_fields), secret);
  gQel_StructForMethod = class_;
  gQel_CurrentThis = Qel_NewLocalSym("this", kClass, 8);
  EXPECT_EQ(raised([] { Qel_GenMethodFieldReference(constant(kQelTypeUnknown, "secret")); }),
            "Reference to private field \"secret\" in sub-class method not allowed");
}

} // namespace
