// Calls between word code and native code: the native call bridge with its
// dispatch flag, results and variable arguments, and the calls from native
// code into the language.
#include <functional>

#include "corelang/array.h"
#include "corelang/langcpp.h"
#include "corelang/symbol.h"
#include "execfix.h"

using namespace execfix;

namespace {

constexpr uint16_t kLong = kQelTypeLong, kDouble = kQelTypeDouble, kAny = kQelTypeAny;

// Mixes an integer, a floating and an Any parameter, so a swapped or misread argument changes the
// sum. The Any is read back as a long before it is added.
double nativeSum(int32_t a, double b, Any c) { return a + b + Qel_AnyToLong(c.getAny()); }
// The flag is weighted by 100 to keep it apart from x: flag 1 and x 5 give 105, flag 0 would give
// 5.
Any nativeFlagged(int32_t flag, int32_t x) { return Any::fromDouble(Qel_LongToAny(flag * 100 + x)); }
// Hands back the dispatch flag it received. The -1 for a null object can't be mistaken for either
// flag value.
int32_t probe(int32_t flag, cQelObject *self) { return self ? flag : -1; }
// Tells a missing array (-1) from an array without elements (0).
int32_t countRest(cQelArray *rest) { return rest ? rest->nElements() : -1; }
int32_t takesChar(int32_t c) { return c; }
char minusOne() { return static_cast<char>(-1); }
// A native constructor: allocates what the constructor stack asks for.
cQelObject *makeObject(cQelObject *self) {
  // The constructor is expected to get an empty placeholder. A non-null self yields nullptr, which
  // the test's check on the object then catches.
  if (self)
    return nullptr;
  auto *o = new cQelObject();
  // The class comes from the pending new, not from the class this constructor was registered for.
  // That is how one constructor can serve a subclass too.
  Qel_SetObjectID(o, Qel_InitTypeForNew());
  return o;
}
float halve(float x, short k) { return x / 2 + static_cast<float>(k); }

// A procedure that calls q with the given argument pushes and returns its
// result; the first parameter, when given, is pushed as the object.
cQelUserProcSym *caller(cQelProcSym *q, uint16_t op, uint16_t ret, std::vector<uint16_t> params,
                        const std::function<void(CodeAsm &)> &pushArgs, int32_t n) {
  // The parameters start at offset 8, because proc reserves offset 0 for the return value.
  // pushArgs uses those offsets when it loads the object.
  cQelUserProcSym *p = proc("nativeCaller", ret, params);
  CodeAsm a;
  // The address of the return slot goes first, so it lies beneath the call and is still there for
  // the store after X_CallEnd_X. The callee follows as a 32-bit constant, which works because addr
  // gives the symbol's low address.
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(q)));
  pushArgs(a);
  // n has to equal the number of values pushArgs left on the stack; a dispatch flag isn't counted,
  // since the bridge supplies it.
  a.op(op).i32(n).op(X_CallEnd_X);
  // A long is stored as four bytes. Every other result type goes through the eight-byte double
  // store, which also carries an Any unchanged because it fills the same whole slot.
  a.op(ret == kLong ? L_P_Store_L : D_P_Store_D).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return p;
}

// Each argument is pushed in the form of its declared type; the 7 becomes an Any through
// L_Convert_A. The expected result is 100 + 0.5 + 7 = 107.5.
TEST(NativeCall, ArgumentsInDeclarationOrderAndTheResult) {
  cQelCppProcSym *q = Qel_AddCppFunction("execNativeSum", kDouble, reinterpret_cast<void *>(&nativeSum));
  Qel_AddCppParm(q, kLong, "a");
  Qel_AddCppParm(q, kDouble, "b");
  Qel_AddCppParm(q, kAny, "c");
  cQelUserProcSym *p = caller(
      q, X_CppCall_X, kDouble, {},
      [](CodeAsm &a) {
        a.op(Constant_L).i32(100).op(Constant_D).f64(0.5).op(Constant_L).i32(7).op(L_Convert_A);
      },
      3);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_DOUBLE_EQ(o.d, 107.5);
  // The second call reuses the prepared interface.
  EXPECT_DOUBLE_EQ(call(p).d, 107.5);
}

// Only x is declared and only one argument is pushed, yet the function has two C++ parameters.
// kQelProcVirtual makes the bridge put the flag in front, here 1, so the result is 1 * 100 + 5 =
// 105.
TEST(NativeCall, FreeFunctionWithTheFlagReceivesOneAndReturnsAny) {
  cQelCppProcSym *q = Qel_AddCppFunction("execNativeFlagged", kAny, reinterpret_cast<void *>(&nativeFlagged));
  Qel_AddCppParm(q, kLong, "x");
  q->psym_flags |= kQelProcVirtual;
  cQelUserProcSym *p = caller(
      q, X_CppCall_X, kAny, {}, [](CodeAsm &a) { a.op(Constant_L).i32(5); }, 1);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(Qel_AnyToLong(Any::fromBits(o.any).getAny()), 105);
  EXPECT_EQ(gQel->VirtualDispatch, 1) << "at rest after the call";
}

// The same method is called through both instructions, and probe returns the flag it saw.
// X_CppCall_X must deliver 0 and X_VirtualCall_X 1, while the global flag is back at 1 after
// either call.
TEST(NativeCall, DispatchFlagIsZeroForStaticAndOneForDynamicCalls) {
  int16_t id = Qel_FindOrAddObjectType("cExecProbe", 1);
  cQelStructSym *cls =
      Qel_MakeID("cExecProbe", id, kQelTypeObject, static_cast<int32_t>(sizeof(cQelObject)), "", 0, "");
  ASSERT_NE(cls, nullptr);
  cQelCppProcSym *m = Qel_AddCppVirtualMethod(cls, "probeDispatch", kLong, reinterpret_cast<void *>(&probe));
  auto *object = new cQelObject();
  // Rooted because the test goes on allocating symbols and code while only a local variable and
  // raw argument slots refer to the object.
  keep(object);
  Qel_SetObjectID(object, id);
  for (uint16_t op : {X_CppCall_X, X_VirtualCall_X}) {
    // The object is the caller's own first parameter. Lvalue_P with offset 8 takes the address of
    // that slot and P_Rvalue_P loads the pointer from it.
    cQelUserProcSym *p = caller(
        m, op, kLong, {static_cast<uint16_t>(id)}, [](CodeAsm &a) { a.op(Lvalue_P).i16(8).op(P_Rvalue_P); },
        1);
    Outcome o = call(p, {P(object)});
    EXPECT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(o.l, op == X_CppCall_X ? 0 : 1) << gQel_InstructionNames[op];
    EXPECT_EQ(gQel->VirtualDispatch, 1);
  }
  // A NIL object is refused before the call.
  cQelUserProcSym *p = caller(
      m, X_CppCall_X, kLong, {static_cast<uint16_t>(id)},
      [](CodeAsm &a) { a.op(Lvalue_P).i16(8).op(P_Rvalue_P); }, 1);
  // Had the call gone through, probe would have returned -1 with an empty error text. The message
  // therefore shows that the bridge stopped before entering the function.
  EXPECT_EQ(call(p, {P(nullptr)}).error, "Attempt to access method \"probeDispatch\" of a NIL object");
}

// With no extras countRest must see a real array of length 0; a null one would give -1. With two
// extras the length is 2.
TEST(NativeCall, VariableArgumentsWithoutExtrasGiveAnEmptyArray) {
  cQelCppProcSym *q = Qel_AddCppFunction("execCountRest", kLong, reinterpret_cast<void *>(&countRest));
  Qel_AddCppVarargs(q);
  for (int32_t extra : {0, 2}) {
    cQelUserProcSym *p = caller(
        q, X_CppCall_X, kLong, {},
        [extra](CodeAsm &a) {
          // Extra arguments are converted to Any one by one, and the count given to the call is
          // the number of extras alone. The array is not pushed by the caller; the bridge builds
          // it.
          for (int32_t i = 0; i < extra; ++i)
            a.op(Constant_L).i32(i).op(L_Convert_A);
        },
        extra);
    Outcome o = call(p);
    EXPECT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(o.l, extra);
  }
}

// The pushed 65 would be a valid character, so the refusal concerns the parameter's type and not
// its value. Only the start of the assertion text is looked for, which leaves its location free to
// change.
TEST(NativeCall, CharParameterIsRefused) {
  cQelCppProcSym *q = Qel_AddCppFunction("execTakesChar", kLong, reinterpret_cast<void *>(&takesChar));
  Qel_AddCppParm(q, kQelTypeChar, "c");
  cQelUserProcSym *p = caller(
      q, X_CppCall_X, kLong, {}, [](CodeAsm &a) { a.op(Constant_L).i32(65); }, 1);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.error.find("Assert failed"), std::string::npos) << o.error;
}

// twice(n) = 2 * n
cQelUserProcSym *twice() {
  cQelUserProcSym *p = proc("execTwice", kLong, {kLong});
  CodeAsm a;
  // The address of the return slot is pushed before the operands, so after the multiplication it
  // lies directly below the product, where L_P_Store_L expects it. For n = 21 the stack holds the
  // address, 21 and 2, then the address and 42.
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(Constant_L).i32(2).op(L_L_Mul_L);
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return p;
}

// The 1 before 21 is the argument count. Asking for a double from a procedure that returns long
// must raise an exception instead of reinterpreting the slot, and the stack pointer must be back
// in place after success and after failure alike.
TEST(CallUp, RunsTheProcedureAndChecksTheResultType) {
  cQelUserProcSym *p = twice();
  char *sp = gQel_SP;
  EXPECT_EQ(Qel_LongCallUp(nullptr, p, nullptr, 1, 21), 42);
  EXPECT_EQ(gQel_SP, sp);
  cQelException *e = Qel_Protect([&] { Qel_DoubleCallUp(nullptr, p, nullptr, 1, 21); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()),
            "Attempt to get return value of type double from execTwice which returns type long");
  EXPECT_EQ(gQel_SP, sp);
}

TEST(CallUp, RefusalIsReportedToTheNativeCaller) {
  cQelUserProcSym *p = twice();
  char *sp = gQel_SP;
  gQel_Abort = 1;
  cQelException *e = Qel_Protect([&] { Qel_LongCallUp(nullptr, p, nullptr, 1, 21); });
  // Cleared before the first assertion, because ASSERT_NE leaves the test when it fails and a flag
  // still set would refuse the calls of later tests.
  gQel_Abort = 0;
  ASSERT_NE(e, nullptr) << "not answered with a default as if the override had run";
  EXPECT_NE(std::string(e->GetText()).find("execTwice"), std::string::npos);
  EXPECT_EQ(gQel_SP, sp);
}

// Argument 2 is offered while argument 1 is still outstanding. The mistake is reported as the
// argument is added, before anything is executed.
TEST(CallProtocol, ArgumentsOutOfOrder) {
  cQelUserProcSym *p = twice();
  char *sp = gQel_SP;
  cQelException *e = Qel_Protect([&] {
    Qel_StartCall(p);
    Qel_LongArg(p, 2, 1);
  });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), "Attempt to add arguments out of order for call to execTwice");
  // The call was started but never executed, so nothing has taken its slot off the stack. The test
  // puts the pointer back by hand.
  gQel_SP = sp;
}

TEST(CallProtocol, ErrorEndsTheCallWithStatusTwoAndRestoresTheStack) {
  cQelUserProcSym *p = proc("execFails", kLong, {kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(Zero_L).op(L_L_Div_L);
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  char *sp = gQel_SP;
  Qel_StartCall(p);
  Context c;
  // Saved after Qel_StartCall and before the argument. Restoring it after the error therefore
  // drops the argument but keeps the result slot, which Qel_LongResult still has to remove.
  Qel_ContextSave(&c);
  Qel_LongArg(p, 1, 5);
  // Starts at -1 so that the 0 checked below must have been written by Qel_ExecuteCall.
  int32_t active = -1;
  cQelException *e = nullptr;
  EXPECT_EQ(Qel_ExecuteCall(p, 1, &active, &e, 0), 2);
  EXPECT_EQ(active, 0) << "no word code ran below";
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), "Division by zero");
  EXPECT_EQ(std::string(e->GetContext()), "Running procedure execFails, pc=18");
  Qel_ContextRestore(&c);
  // The failed procedure stored nothing, so the slot reads 0. Taking the result also removes the
  // slot, which is why the stack pointer matches only after this line.
  EXPECT_EQ(Qel_LongResult(p), 0);
  EXPECT_EQ(gQel_SP, sp);
}

TEST(CreateRuntime, ArrayShapesAndRefusals) {
  Any longType(static_cast<int>(kQelTypeLong));
  // When all sizes are zero the result is still typed: it carries the code of a two-dimensional
  // array of long.
  Any empty = Qel_CreateRuntimeArray(longType, Qel_VarArgs(2, Any(0), Any(0)));
  EXPECT_EQ(empty.typeCode(), Qel_MakeArrayCode(kQelTypeLong, 2));
  // Sizes 2 and 3 give 2 * 3 = 6 elements.
  Any grid = Qel_CreateRuntimeArray(longType, Qel_VarArgs(2, Any(2), Any(3)));
  auto *array = static_cast<cQelArray *>(grid.payloadPointer());
  EXPECT_EQ(array->nElements(), 6);
  const struct {
    cQelArray *sizes;
    const char *error;
  } refused[] = {
      {Qel_VarArgs(2, Any(0), Any(5)), "Zero and non-zero array sizes cannot both be passed to cCreateArray"},
      {Qel_VarArgs(1, Any(-1)), "Negative array size passed to cCreateArray"},
      {Qel_VarArgs(4, Any(1), Any(1), Any(1), Any(1)),
       "Incorrect number of dimensions (4) passed to cCreateArray"},
  };
  // Each entry breaks one rule: zero mixed with non-zero, a negative size, and four dimensions.
  // Comparing the full text shows that the intended check fired and not a neighbouring one.
  for (const auto &r : refused) {
    cQelException *e = Qel_Protect([&] { Qel_CreateRuntimeArray(longType, r.sizes); });
    ASSERT_NE(e, nullptr) << r.error;
    EXPECT_EQ(std::string(e->GetText()), r.error);
  }
  cQelException *e = Qel_Protect(
      [&] { Qel_CreateRuntimeArray(Any(static_cast<int>(kQelTypeArray)), Qel_VarArgs(1, Any(1))); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), "Invalid type code (111) passed to cCreateArray");
}

TEST(CallByName, ProcedureAndItsRefusals) {
  cQelUserProcSym *p = twice();
  // The lookup by name goes through this list, so the procedure must be linked in for the call and
  // is taken out again at the end, leaving later tests without it.
  Qel_SymAppend(Qel_UserProcSymsHead(), p);
  char name[] = "execTwice";
  Any r = Qel_CallProcByName(name, Qel_VarArgs(1, Any(4)));
  EXPECT_EQ(Qel_AnyToLong(r.getAny()), 8);
  char unknown[] = "execNoSuchProc";
  cQelException *e = Qel_Protect([&] { Qel_CallProcByName(unknown, Qel_VarArgs(0)); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()),
            "Attempt to call cCallProcedure with an unknown procedure (execNoSuchProc)");
  Qel_SymDelete(Qel_UserProcSymsHead(), p);
}

TEST(NativeCall, NarrowResultsAndParameters) {
  // A char result is one byte in the slot; C_Convert_L sign-extends it.
  cQelCppProcSym *c = Qel_AddCppFunction("execMinusOne", kQelTypeChar, reinterpret_cast<void *>(&minusOne));
  // Written out by hand because the shared caller has no place for a conversion between
  // X_CallEnd_X and the store.
  cQelUserProcSym *p = proc("charCaller", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(c)));
  a.op(X_CppCall_X).i32(0).op(X_CallEnd_X).op(C_Convert_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  EXPECT_EQ(call(p).l, -1);
  // float and short parameters, float result widened by F_Convert_D.
  cQelCppProcSym *h = Qel_AddCppFunction("execHalve", kQelTypeFloat, reinterpret_cast<void *>(&halve));
  Qel_AddCppParm(h, kQelTypeFloat, "x");
  Qel_AddCppParm(h, kQelTypeShort, "k");
  cQelUserProcSym *q = proc("floatCaller", kDouble, {});
  CodeAsm b;
  b.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(h)));
  // The constants are narrowed to the declared parameter types before the call: 5.0 to float and
  // -3 to short. halve then computes 5 / 2 + (-3) = -0.5.
  b.op(Constant_D).f64(5.0).op(D_Convert_F).op(Constant_L).i32(-3).op(L_Convert_H);
  b.op(X_CppCall_X).i32(2).op(X_CallEnd_X).op(F_Convert_D).op(D_P_Store_D).op(X_Pop).op(X_UserReturn_X);
  setCode(q, b);
  Outcome o = call(q);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_DOUBLE_EQ(o.d, -0.5);
}

// The subclass registers no constructor of its own; the one recorded for the base class is called
// for both types. The object must nevertheless carry the type named in Alloc_P.
TEST(NativeCall, ConstructorBuildsTheRecordedClass) {
  int16_t base = Qel_FindOrAddObjectType("cExecMade", 1);
  cQelStructSym *baseCls =
      Qel_MakeID("cExecMade", base, kQelTypeObject, static_cast<int32_t>(sizeof(cQelObject)), "", 0, "");
  cQelCppProcSym *ctor = Qel_AddCppInitMethod(baseCls, reinterpret_cast<void *>(&makeObject));
  int16_t derived = Qel_FindOrAddObjectType("cExecMadeToo", 1);
  Qel_MakeID("cExecMadeToo", derived, base, static_cast<int32_t>(sizeof(cQelObject)), "", 0, "");
  const struct {
    int16_t type;
    // Whether the code runs X_ConstEnd_X after the constructor call. Only the subclass without it
    // is expected to keep the under-construction flag.
    bool ended;
  } cases[] = {{base, true}, {derived, false}, {derived, true}};
  for (const auto &c : cases) {
    // new: placeholder, the constructor in the return slot, the call.
    cQelUserProcSym *p = proc("maker", static_cast<uint16_t>(c.type), {});
    CodeAsm a;
    a.op(Lvalue_P).i16(0).op(Alloc_P).i16(c.type).i16(0).op(X_Dup_X_X);
    a.op(X_X_ProcUnder_X_P).i32(static_cast<int32_t>(addr(ctor)));
    a.op(X_CppCall_X).i32(1);
    if (c.ended)
      a.op(X_ConstEnd_X);
    a.op(P_P_Store_P).op(X_Pop).op(X_UserReturn_X);
    setCode(p, a);
    // Compared after the call in all the cases, so the record must go away whether or not
    // X_ConstEnd_X runs.
    int16_t depth = gQel_NewDataDepth;
    Outcome o = call(p);
    ASSERT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(gQel_NewDataDepth, depth) << "the record is popped";
    // The pointer result is a 32-bit low address, read from the first four bytes of the slot, and
    // has to be turned back into a full pointer before use.
    auto *object = lowmem::fromLow32<cQelObject>(static_cast<uint32_t>(o.l));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Qel_GetObjectID(object), c.type);
    EXPECT_EQ(object->objectFlags() & kQelUnderConstruction, c.type == derived && !c.ended ? 1 : 0)
        << "a subclass stays under construction until X_ConstEnd_X";
  }
}

} // namespace
