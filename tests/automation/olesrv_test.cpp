// The automation server's calls and conversions, as a client's calls reach
// them from the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corelang/array.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/mem/memcs.h"
#include "corelang/olesrv.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

namespace {

using dvauto::Value;

// number serves the Short, Long, Bool and Byte kinds alike, so one helper covers them. Doubles,
// text and objects travel in fields of their own, which the caller fills in afterwards.
Value val(Value::Kind kind, int32_t number = 0) {
  Value v;
  v.kind = kind;
  v.number = number;
  return v;
}
Value text(const std::string &s) {
  Value v = val(Value::Text);
  v.text = s;
  return v;
}
Value objectValue(uint32_t handle) {
  Value v = val(Value::Object);
  v.object = handle;
  return v;
}

// Runs one client call with its console output swallowed. The flush has to come before the capture
// ends, or buffered output would spill into the test log after it. The reply carries the outcome,
// errors included, so the tests read hresult from it.
dvauto::Reply call(const std::string &method, std::vector<Value> args = {}) {
  testing::internal::CaptureStdout();
  dvauto::Reply r = Qel_OleInvoke(method, args);
  qelrt::consoleFlush();
  testing::internal::GetCapturedStdout();
  return r;
}

class Automation : public ::testing::Test {
protected:
  // Compiles the cTally class once for the whole suite, so the tests below can create objects of
  // it by name. Its boom() divides by zero on purpose, to give them a method that fails at run
  // time rather than when compiled.
  static void SetUpTestSuite() {
    std::string source =
        "class cTally { long n; cTally(long start); long add(long k); string name(); long boom(); };\n"
        "cTally::cTally(long start) { n = start; }\n"
        "long cTally::add(long k) { n += k; return n; }\n"
        "string cTally::name() { return \"tally\"; }\n"
        "long cTally::boom() { long z = 0; return n / z; }\n";
    testing::internal::CaptureStdout();
    cQelException *e = Qel_CompileString(source.data());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(e, nullptr);
  }
};

// The conversion starts at position 1, so eight client values give an array of seven and the
// leading text is passed over. An Empty value becomes nil, a Bool widens to a long and a Byte
// becomes a char. The two UTF-8 bytes C3 A9 shrink to the single byte E9.
TEST_F(Automation, ArgumentsBecomeAnysByTheirType) {
  Value real = val(Value::Double);
  real.real = 2.5;
  std::vector<Value> args = {text("skipped"),
                             val(Value::Empty),
                             val(Value::Short, -3),
                             val(Value::Long, 70000),
                             val(Value::Bool, 1),
                             val(Value::Byte, 65),
                             real,
                             text("caf\xC3\xA9")};
  QelDispParams params{&args};
  // 99 is a marker no argument position here can equal; finding it unchanged afterwards shows that
  // a successful conversion leaves argErr alone.
  unsigned int argErr = 99;
  cQelArray *a = argsSet(&params, 1, &argErr);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->nElements(), 7);
  EXPECT_TRUE(a->getAny(0).isNil());
  EXPECT_EQ(a->getAny(1).typeCode(), kQelTypeShort);
  EXPECT_EQ(a->getAny(1).toLong(), -3);
  EXPECT_EQ(a->getAny(2).typeCode(), kQelTypeLong);
  EXPECT_EQ(a->getAny(2).toLong(), 70000);
  EXPECT_EQ(a->getAny(3).typeCode(), kQelTypeLong);
  EXPECT_EQ(a->getAny(4).typeCode(), kQelTypeChar);
  EXPECT_EQ(a->getAny(5).toDouble(), 2.5);
  EXPECT_STREQ(a->getAny(6).getString(), "caf\xE9") << "text arrives in Windows-1252";
  EXPECT_EQ(argErr, 99u);

  // params points at args, so the appended value is seen without rebuilding it. It sits at
  // position 8 of the client's list, although it would have been element 7 of the converted array;
  // the error must use the client's count.
  args.push_back(val(Value::Unsupported));
  EXPECT_EQ(argsSet(&params, 1, &argErr), nullptr);
  EXPECT_EQ(argErr, 8u) << "the client's position of the argument that failed";
  args.back() = objectValue(0x1000); // never handed out
  EXPECT_EQ(argsSet(&params, 0, &argErr), nullptr);
}

// A char goes out as a Short and a float as a Double, while text goes from Windows-1252 back to
// UTF-8. A procedure value has no counterpart on the client's side and is refused with a bad-type
// code.
TEST_F(Automation, ReturnValuesByType) {
  struct Case {
    Any value;
    Value::Kind kind;
  };
  const Case cases[] = {{Any(), Value::Empty},          {Any('x'), Value::Short},
                        {Any(short(-2)), Value::Short}, {Any(int32_t(123456)), Value::Long},
                        {Any(1.5f), Value::Double},     {Any(0.25), Value::Double},
                        {Any("caf\xE9"), Value::Text}};
  for (const Case &c : cases) {
    QelVariant v;
    EXPECT_EQ(ConvertReturnValue(c.value, &v), kQelS_OK);
    EXPECT_EQ(v.kind, c.kind);
  }
  QelVariant v;
  ConvertReturnValue(Any("caf\xE9"), &v);
  EXPECT_EQ(v.text, "caf\xC3\xA9");
  EXPECT_EQ(ConvertReturnValue(Any(short(kQelTypeProc), 0), &v), kQelDISP_E_BADVARTYPE);
}

TEST_F(Automation, TwoDimensionalArraysGoOutAndComeBack) {
  cQelArray *grid = Qel_Array(kQelTypeLong, 2, 3);
  // Each cell holds i * 10 + j, so its value tells where it came from. In the flat list cell (1,
  // 2) is item 1 * 3 + 2 = 5 and must read 12; with the first index innermost, the order would
  // differ.
  for (int32_t i = 0; i < 2; ++i)
    for (int32_t j = 0; j < 3; ++j)
      grid->set(static_cast<int32_t>(i * 10 + j), i, j);
  QelVariant out;
  ASSERT_EQ(ConvertReturnValue(Any(Qel_MakeArrayCode(kQelTypeLong, 2), grid), &out), kQelS_OK);
  ASSERT_EQ(out.kind, Value::Array);
  EXPECT_EQ(out.dims, (std::vector<int32_t>{2, 3}));
  ASSERT_EQ(out.items.size(), 6u);
  EXPECT_EQ(out.items[5].kind, Value::Long);
  EXPECT_EQ(out.items[5].number, 12) << "first index outermost";

  cQelArray *back = convertSafeArrayToQelArray(out);
  ASSERT_NE(back, nullptr);
  // The elements come back as Any whatever the original type was, and each one keeps its own type
  // code, here long.
  EXPECT_EQ(back->mElementType, kQelTypeAny);
  EXPECT_EQ(back->mDimensionality, 2);
  EXPECT_EQ(back->getAny(1, 2).typeCode(), kQelTypeLong);
  EXPECT_EQ(back->getAny(1, 2).toLong(), 12);

  out.dims = {1, 1, 1, 1};
  EXPECT_EQ(convertSafeArrayToQelArray(out), nullptr) << "at most three dimensions";
}

TEST_F(Automation, ObjectsLiveWhileListedAndOnlyTheyAreAccepted) {
  dvauto::Reply made = call("CREATEOBJ", {text("cTally"), val(Value::Long, 40)});
  ASSERT_EQ(made.hresult, kQelS_OK) << made.description;
  ASSERT_EQ(made.value.kind, Value::Object);
  uint32_t handle = made.value.object;

  // The test holds the object only as a number, which is no reference for the collector. Without
  // the server's list, this collection could free it and the next call would use a dead handle.
  Qel_OutermostCollect(); // the list keeps it
  // 40 from the constructor plus 2 gives 42. GETRETURN then hands out that last result again
  // without running the method a second time.
  dvauto::Reply r = call("objmethod", {objectValue(handle), text("add"), val(Value::Long, 2)});
  ASSERT_EQ(r.hresult, kQelS_OK) << r.description;
  EXPECT_EQ(r.value.kind, Value::Long);
  EXPECT_EQ(r.value.number, 42);
  EXPECT_EQ(call("GETRETURN").value.number, 42);
  EXPECT_EQ(call("OBJMETHOD", {objectValue(handle), text("name")}).value.text, "tally");

  dvauto::Reply boom = call("OBJMETHOD", {objectValue(handle), text("boom")});
  EXPECT_EQ(boom.hresult, kQelDISP_E_EXCEPTION);
  EXPECT_TRUE(boom.exception);
  EXPECT_NE(boom.code, 0);
  // The failed boom() left n at 42, so adding 1 gives 43.
  EXPECT_EQ(call("OBJMETHOD", {objectValue(handle), text("add"), val(Value::Long, 1)}).value.number, 43)
      << "the server goes on after an error";

  // A handle is accepted only when it is on the list: a number close to a live one, a text in its
  // place and a handle already removed are all turned away with the same type mismatch. Removing
  // twice is refused as well.
  EXPECT_EQ(call("OBJMETHOD", {objectValue(handle + 8), text("add")}).hresult, kQelDISP_E_TYPEMISMATCH);
  EXPECT_EQ(call("OBJMETHOD", {text("cTally"), text("add")}).hresult, kQelDISP_E_TYPEMISMATCH);
  EXPECT_EQ(call("REMOVEOBJ", {objectValue(handle)}).hresult, kQelS_OK);
  EXPECT_EQ(call("OBJMETHOD", {objectValue(handle), text("add"), val(Value::Long, 1)}).hresult,
            kQelDISP_E_TYPEMISMATCH);
  EXPECT_EQ(call("REMOVEOBJ", {objectValue(handle)}).hresult, kQelDISP_E_TYPEMISMATCH);
}

TEST_F(Automation, AnObjectsOwnDispatchCallsItsMethods) {
  dvauto::Reply made = call("CREATEOBJ", {text("cTally"), val(Value::Long, 5)});
  ASSERT_EQ(made.hresult, kQelS_OK);
  // The handle is the object's address in 32 bits, widened here to a pointer. That holds only
  // while the object stays listed, so REMOVEOBJ comes last.
  auto *object = reinterpret_cast<cQelObject *>(static_cast<uintptr_t>(made.value.object));
  // The upper-case name must find the method declared as add, since lookup ignores case. With n
  // starting at 5, adding 3 gives the 8 expected below.
  char16_t addName[] = u"ADD";
  QelOleChar *names[] = {addName};
  QelDISPID id = -1;
  ASSERT_EQ(object->GetIDsOfNames(kQelIID_NULL, names, 1, 0, &id), kQelS_OK);
  std::vector<Value> args = {val(Value::Long, 3)};
  QelDispParams params{&args};
  QelVariant result;
  QelExcepInfo info{};
  unsigned int argErr = 0;
  EXPECT_EQ(object->Invoke(id, kQelIID_NULL, 0, 1, &params, &result, &info, &argErr), kQelS_OK);
  EXPECT_EQ(result.kind, Value::Long);
  EXPECT_EQ(result.number, 8);
  char16_t boomName[] = u"boom";
  names[0] = boomName;
  ASSERT_EQ(object->GetIDsOfNames(kQelIID_NULL, names, 1, 0, &id), kQelS_OK);
  // boom() takes no arguments; params still points at this vector, so clearing it is enough to
  // empty the call.
  args.clear();
  EXPECT_EQ(object->Invoke(id, kQelIID_NULL, 0, 1, &params, &result, &info, &argErr), kQelDISP_E_EXCEPTION);
  EXPECT_FALSE(info.description.empty());
  call("REMOVEOBJ", {made.value});
}

// Compiles text quietly; true when it compiled.
bool compile(std::string text) {
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(text.data());
  qelrt::consoleFlush();
  testing::internal::GetCapturedStdout();
  return e == nullptr;
}

// Symbols outlive a single test, so a main() compiled in one would still be found by the next.
// Does nothing when there is none.
void deleteMain() {
  if (cQelUserProcSym *main = Qel_UserProcSymLookup("main"))
    Qel_SymDelete(Qel_UserProcSymsHead(), main);
}

// RUN answers OK as soon as the request is recorded, before main() has run. While it waits,
// ISREADY still answers, with 0, but calls that touch objects or results are denied.
// Qel_OleRunPendingRequest takes the request, and after it the same CREATEOBJ succeeds.
TEST_F(Automation, ARecordedRunShutsOtherCallsOutUntilTheEventStepTakesIt) {
  ASSERT_TRUE(compile("void main() { }"));
  ASSERT_EQ(call("RUN").hresult, kQelS_OK);
  EXPECT_EQ(Qel_OleRequestPending(), 1);
  EXPECT_EQ(call("ISREADY").value.number, 0);
  EXPECT_EQ(call("CREATEOBJ", {text("cTally"), val(Value::Long, 1)}).hresult, kQelE_ACCESSDENIED);
  EXPECT_EQ(call("GETRETURN").hresult, kQelE_ACCESSDENIED);
  testing::internal::CaptureStdout();
  Qel_OleRunPendingRequest();
  qelrt::consoleFlush();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Qel_OleRequestPending(), 0);
  EXPECT_EQ(call("ISREADY").value.number, 1);
  EXPECT_EQ(call("CREATEOBJ", {text("cTally"), val(Value::Long, 1)}).hresult, kQelS_OK);
  deleteMain();
}

TEST_F(Automation, RunWithoutMainIsRefusedAtOnce) {
  // Clears away a main() another test may have left, so the result does not depend on the order of
  // the tests.
  deleteMain();
  dvauto::Reply r = call("RUN");
  EXPECT_EQ(r.hresult, kQelCO_E_ERRORINAPP);
  EXPECT_EQ(r.description, "Can't run: no main() routine defined");
  EXPECT_EQ(Qel_OleRequestPending(), 0) << "nothing is recorded";
  EXPECT_EQ(call("ISREADY").value.number, 1);
}

TEST_F(Automation, ArgumentsAMethodDoesNotTakeAreRefused) {
  struct Case {
    const char *method;
    std::vector<Value> args;
  };
  // Each entry passes one argument more than its method takes; even an Empty value counts. The
  // number of arguments is judged before their contents: the unknown handle and the missing
  // workspace would otherwise bring a type mismatch or an application error.
  const Case cases[] = {
      {"RUN", {val(Value::Long, 1)}},
      {"ISREADY", {val(Value::Long, 1)}},
      {"GETRETURN", {val(Value::Empty)}},
      {"DROVANHOME", {text("x")}},
      {"QUIT", {val(Value::Long, 0)}},
      {"ISLOADED", {text("/x.dvw"), text("/y.dvw")}},
      {"REMOVEOBJ", {objectValue(0x1000), val(Value::Long, 1)}},
      {"LOADWORKSPACE", {text("/nonexistent/x.dvw"), val(Value::Bool, 0), val(Value::Long, 1)}},
  };
  for (const Case &c : cases) {
    dvauto::Reply r = call(c.method, c.args);
    EXPECT_EQ(r.hresult, kQelDISP_E_BADPARAMCOUNT) << c.method;
  }
  EXPECT_EQ(Qel_OleRequestPending(), 0) << "neither QUIT nor RUN was taken";
}

TEST_F(Automation, NumbersOutOfRangeForIntegerParametersAreRefused) {
  dvauto::Reply made = call("CREATEOBJ", {text("cTally"), val(Value::Long, 40)});
  ASSERT_EQ(made.hresult, kQelS_OK) << made.description;
  Value object = made.value;
  Value real = val(Value::Double);
  // The two values in the middle lie just outside a 32-bit integer, one past its largest and one
  // below its smallest. NaN fails too. Both a method call and a constructor are tried, since each
  // takes a long.
  for (double d : {1e300, -1e300, 2147483648.0, -2147483649.0, std::nan("")}) {
    real.real = d;
    dvauto::Reply r = call("OBJMETHOD", {object, text("add"), real});
    EXPECT_EQ(r.hresult, kQelDISP_E_OVERFLOW) << d;
    EXPECT_EQ(call("CREATEOBJ", {text("cTally"), real}).hresult, kQelDISP_E_OVERFLOW) << d;
  }
  // 2.75 is cut to 2, so 40 becomes 42. That total also shows that none of the refused calls
  // changed n.
  real.real = 2.75; // a number in range is taken as the call takes it
  EXPECT_EQ(call("OBJMETHOD", {object, text("add"), real}).value.number, 42);
  // The smallest 32-bit integer is still in range. n is 42 by now, so the sum stays within a long.
  real.real = -2147483648.0;
  EXPECT_EQ(call("OBJMETHOD", {object, text("add"), real}).hresult, kQelS_OK);
  call("REMOVEOBJ", {object});
}

TEST_F(Automation, MethodNamesIgnoreCaseAndUnknownOnesAreRefused) {
  EXPECT_EQ(call("IsReady").value.kind, Value::Bool);
  EXPECT_EQ(call("LoadWorkspace").hresult, kQelDISP_E_PARAMNOTFOUND);
  EXPECT_EQ(call("LOADWORKSPACE", {text("/nonexistent/x.txt")}).hresult, kQelCO_E_ERRORINAPP);
  EXPECT_EQ(call("LOADWORKSPACE", {text("/nonexistent/x.dvw")}).hresult, kQelCO_E_ERRORINAPP)
      << "refused to the client; the process goes on";
  EXPECT_EQ(call("NOSUCHMETHOD").hresult, kQelDISP_E_UNKNOWNNAME);
}

// countServe is a plain function without state of its own, so its count lives outside the test.
int gServed = 0;
bool countServe() {
  ++gServed;
  return true;
}

TEST(AutomationWithWindows, TheMessageLoopServesTheBusEveryFiftyMilliseconds) {
  wintest::Harness h;
  // gQel is shared by the whole process, so the flag is put back at the end for the tests that
  // follow.
  int16_t windows = gQel->WindowsEnabled;
  gQel->WindowsEnabled = 1;
  Qel_wPollAutomation(countServe);
  // 120 milliseconds hold two full periods, at 50 and at 100, hence two calls. Passing nullptr
  // ends the polling, and a further 200 milliseconds must add none.
  h.advance(120);
  EXPECT_EQ(gServed, 2);
  Qel_wPollAutomation(nullptr);
  h.advance(200);
  EXPECT_EQ(gServed, 2);
  gQel->WindowsEnabled = windows;
}

TEST(AutomationStop, StoppingAServerThatNeverStartedDoesNothing) {
  EXPECT_EQ(Qel_OleStopServer(), 0);
  EXPECT_EQ(Qel_OleRevokeServer(), kQelS_OK);
}

} // namespace
