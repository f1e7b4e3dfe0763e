// The interpreter on hand-assembled code: arithmetic of each type, jumps,
// frames and recursion, defaults and variable arguments, try levels, and
// the stack limit.
#include <cmath>
#include <limits>

#include "corelang/runtime.h"
#include "execfix.h"

using namespace execfix;

namespace {

// These codes serve both as declared types of results, parameters and locals in proc() and as the
// selector for which constant instruction pushValue emits.
constexpr uint16_t kLong = kQelTypeLong, kDouble = kQelTypeDouble, kAny = kQelTypeAny;

// Operands arrive as double for both types. A double holds each 32-bit integer exactly, so the
// cast loses nothing for the long cases, even at 2147483647. A type other than kLong is pushed as
// a double constant.
void pushValue(CodeAsm &a, uint16_t type, double v) {
  if (type == kLong)
    a.op(Constant_L).i32(static_cast<int32_t>(v));
  else
    a.op(Constant_D).f64(v);
}

// A procedure returning `left op right`.
Outcome binary(uint16_t operands, uint16_t result, double left, double right, uint16_t op) {
  // The procedure has no parameters; both operands are constants in its code. The address of the
  // result slot, offset 0, is pushed first and waits beneath the operands until the store takes it
  // together with the value.
  cQelUserProcSym *p = proc("binary", result, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0);
  pushValue(a, operands, left);
  pushValue(a, operands, right);
  a.op(op);
  // The store follows the result type, not the operand type, because a comparison of two doubles
  // leaves a long. The store leaves a value on the stack, hence the X_Pop before the return.
  a.op(result == kLong ? L_P_Store_L : D_P_Store_D).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return call(p);
}

// A row with a null error must run to status 0 and give expected. With an error text the run must
// end with status 2 and that text, and expected is not looked at.
struct LongCase {
  const char *name;
  uint16_t op;
  double left, right;
  int32_t expected;
  const char *error;
};

TEST(ExecArithmetic, LongOperations) {
  const double kMax = std::numeric_limits<int32_t>::max();
  // The wrapping rows keep the low 32 bits: 65536 * 65536 is 2^32, which leaves 0. A shift count
  // counts modulo 32, so 33 shifts by 1 and gives 2. Division rounds toward zero, so 7 / -2 is -3,
  // and the remainder takes the sign of the left operand.
  const LongCase cases[] = {
      {"add wraps", L_L_Add_L, kMax, 1, std::numeric_limits<int32_t>::min(), nullptr},
      {"sub", L_L_Sub_L, 3, 10, -7, nullptr},
      {"mul wraps", L_L_Mul_L, 65536, 65536, 0, nullptr},
      {"div truncates", L_L_Div_L, 7, -2, -3, nullptr},
      {"mod sign of left", L_L_Mod_L, -7, 3, -1, nullptr},
      {"shift count masked", L_L_LShift_L, 1, 33, 2, nullptr},
      {"arithmetic right shift", L_L_RShift_L, -8, 1, -4, nullptr},
      {"xor", L_L_LOGXOR_L, 6, 3, 5, nullptr},
      {"div by zero", L_L_Div_L, 1, 0, 0, "Division by zero"},
      {"mod by zero", L_L_Mod_L, 1, 0, 0, "Attempt to take modulus of zero"},
      {"lt", L_L_LT_L, -1, 0, 1, nullptr},
      {"ge", L_L_GE_L, -1, 0, 0, nullptr},
  };
  for (const auto &c : cases) {
    Outcome o = binary(kLong, kLong, c.left, c.right, c.op);
    if (c.error) {
      EXPECT_EQ(o.status, 2) << c.name;
      EXPECT_EQ(o.error, c.error) << c.name;
    } else {
      EXPECT_EQ(o.status, 0) << c.name << ": " << o.error;
      EXPECT_EQ(o.l, c.expected) << c.name;
    }
  }
}

// The right operand of an arithmetic or a comparison as a constant, as
// the one constant, and as a local read; a comparison also tested at once
// by either jump. The left operand is a local read, so its push also
// takes the next instruction at once. Every form gives what the separate
// instructions give.
enum class Right { Constant, One, Local };

// The frame holds the result at offset 0, left at 8 and right at 16. With jump 0 the procedure
// returns the plain result of op. With a jump it returns 1 when control falls through and 2 when
// the jump is taken, so the caller can see which way the test went.
Outcome fused(uint16_t op, int32_t left, int32_t right, Right form, uint16_t jump) {
  cQelUserProcSym *p = proc("fused", kLong, {kLong, kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L);
  if (form == Right::Constant)
    a.op(Constant_L).i32(right);
  else if (form == Right::One)
    a.op(One_L);
  else
    a.op(Lvalue_P).i16(16).op(P_Rvalue_L);
  a.op(op);
  // Both branches push exactly one long, so the stack is the same where they meet, and the single
  // store below serves all forms. The result address pushed at the start stays beneath throughout.
  if (jump) {
    a.op(jump);
    // here() is noted before the 16-bit operand is emitted, so it marks the operand itself. The
    // zero is a placeholder that patch() fills once the target position is known.
    int32_t toElse = a.here();
    a.i16(0).op(Constant_L).i32(1).op(X_Jump_X);
    int32_t toEnd = a.here();
    a.i16(0);
    patch(a, toElse, a.here());
    a.op(Constant_L).i32(2);
    patch(a, toEnd, a.here());
  }
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return call(p, {L(left), L(right)});
}

TEST(ExecArithmetic, RightOperandInPlaceAndTestedComparisons) {
  const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    uint16_t op;
    int32_t left, right, expected;
  };
  // The edges of the 32-bit range matter most for the remainder. The smallest long % -1 overflows
  // in plain C++ and can trap in hardware, yet must give 0 here. The smallest % the largest is -1,
  // since -2147483648 = -1 * 2147483647 - 1.
  const Case cases[] = {
      {L_L_Add_L, kMax, 1, kMin},
      {L_L_Sub_L, kMin, 1, kMax},
      {L_L_Sub_L, 5, 1, 4},
      {L_L_Mul_L, 65536, 65536, 0},
      {L_L_Mul_L, -3, 7, -21},
      {L_L_Mod_L, 1234567, 1000003, 234564},
      {L_L_Mod_L, -1234567, 1000003, -234564},
      {L_L_Mod_L, 1234567, -1000003, 234564},
      {L_L_Mod_L, -7, 7, 0},
      {L_L_Mod_L, kMin, -1, 0},
      {L_L_Mod_L, kMin, kMin, 0},
      {L_L_Mod_L, kMax, kMin, kMax},
      {L_L_Mod_L, kMin, kMax, -1},
      {L_L_Mod_L, kMax, 1, 0},
      {L_L_Mod_L, 13, 7, 6},
      {L_L_LT_L, -1, 0, 1},
      {L_L_LT_L, 1, 1, 0},
      {L_L_LE_L, 1, 1, 1},
      {L_L_LE_L, kMin, kMax, 1},
      {L_L_GT_L, 2, 1, 1},
      {L_L_GE_L, 0, 1, 0},
      {L_L_EQ_L, 3, 3, 1},
      {L_L_NE_L, 3, 3, 0},
  };
  for (const Case &c : cases) {
    for (Right form : {Right::Constant, Right::One, Right::Local}) {
      // One_L can stand for no value but 1, so this form is left out for rows with another right
      // operand.
      if (form == Right::One && c.right != 1)
        continue;
      std::string name = std::string(gQel_InstructionNames[c.op]) + " " + std::to_string(c.left) + ", " +
                         std::to_string(c.right) + " form " + std::to_string(static_cast<int>(form));
      Outcome o = fused(c.op, c.left, c.right, form, 0);
      EXPECT_EQ(o.status, 0) << name << ": " << o.error;
      EXPECT_EQ(o.l, c.expected) << name;
      // Only comparisons are run again with a jump behind them; the arithmetic rows end with the
      // plain result.
      bool comparison = c.op == L_L_LT_L || c.op == L_L_LE_L || c.op == L_L_GT_L || c.op == L_L_GE_L ||
                        c.op == L_L_EQ_L || c.op == L_L_NE_L;
      if (!comparison)
        continue;
      // For -1 < 0 the comparison gives 1: JumpZero is not taken and the procedure returns 1,
      // while JumpNonZero is taken and it returns 2. A false comparison swaps the two.
      Outcome z = fused(c.op, c.left, c.right, form, L_JumpZero);
      EXPECT_EQ(z.l, c.expected ? 1 : 2) << name << " then JumpZero";
      Outcome nz = fused(c.op, c.left, c.right, form, L_JumpNonZero);
      EXPECT_EQ(nz.l, c.expected ? 2 : 1) << name << " then JumpNonZero";
    }
  }
  // A zero divisor stands outside the table because the loop expects status 0 from each row.
  Outcome zero = fused(L_L_Mod_L, 1, 0, Right::Constant, 0);
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.error, "Attempt to take modulus of zero");
}

// n++ as a statement, twice, then n; the count wraps.
TEST(ExecArithmetic, DroppedPostIncrementChangesTheLocal) {
  cQelUserProcSym *p = proc("inc", kLong, {kLong});
  CodeAsm a;
  // P_PostInc_L leaves the old value on the stack and X_Pop drops it, so the increment shows
  // solely through the variable at offset 8.
  a.op(Lvalue_P).i16(8).op(P_PostInc_L).op(X_Pop);
  a.op(Lvalue_P).i16(8).op(P_PostInc_L).op(X_Pop);
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(L_P_Store_L).op(X_Pop);
  a.op(X_UserReturn_X);
  setCode(p, a);
  EXPECT_EQ(call(p, {L(40)}).l, 42);
  // The first increment wraps 2147483647 to -2147483648 and the second adds one more, giving
  // -2147483647.
  EXPECT_EQ(call(p, {L(std::numeric_limits<int32_t>::max())}).l, std::numeric_limits<int32_t>::min() + 1);
}

struct DoubleCase {
  const char *name;
  uint16_t op;
  double left, right, expected;
  const char *error;
};

TEST(ExecArithmetic, DoubleOperations) {
  const double nan = std::nan("");
  // Both operands of the remainder are cut to integers first: 7.9 and 2.5 become 7 and 2,
  // remainder 1, and a divisor of 0.4 becomes 0 and raises. The integers must be wider than 32
  // bits: 1e10 and 2^32 do not fit, and their remainders 1 and 4 would come out wrong if cut
  // short.
  const DoubleCase cases[] = {
      {"mod truncates", D_D_Mod_D, 7.9, 2.5, 1.0, nullptr},
      {"mod of a truncated zero", D_D_Mod_D, 1.0, 0.4, 0, "Attempt to take modulus of zero"},
      {"mod beyond 32 bits", D_D_Mod_D, 1e10, 3, 1.0, nullptr},
      {"mod of 2^32 by 7", D_D_Mod_D, 4294967296.0, 7, 4.0, nullptr},
      {"pow negative integral", D_D_POW_D, -2, 3, -8, nullptr},
      {"pow negative fraction", D_D_POW_D, -8, 1.0 / 3, 0,
       "Can't raise negative number to non-integral power"},
      {"pow zero zero", D_D_POW_D, 0, 0, 0, "Can't calculate 0**0"},
      {"div by zero", D_D_Div_D, 1, 0.0, 0, "Division by zero"},
      {"div", D_D_Div_D, 1, 4, 0.25, nullptr},
  };
  for (const auto &c : cases) {
    Outcome o = binary(kDouble, kDouble, c.left, c.right, c.op);
    if (c.error) {
      EXPECT_EQ(o.status, 2) << c.name;
      EXPECT_EQ(o.error, c.error) << c.name;
    } else {
      EXPECT_EQ(o.status, 0) << c.name << ": " << o.error;
      EXPECT_DOUBLE_EQ(o.d, c.expected) << c.name;
    }
  }
  // A NaN divisor is no division by zero: the quotient is NaN.
  Outcome o = binary(kDouble, kDouble, 1, nan, D_D_Div_D);
  EXPECT_EQ(o.status, 0) << o.error;
  // The table cannot hold this case, because a NaN is unequal to everything, itself included, and
  // EXPECT_DOUBLE_EQ would fail.
  EXPECT_TRUE(std::isnan(o.d));
}

TEST(ExecArithmetic, NaNComparisonsFollowIEEE) {
  const double nan = std::nan("");
  const struct {
    uint16_t op;
    int32_t expected;
  } cases[] = {{D_D_EQ_L, 0}, {D_D_LT_L, 0}, {D_D_LE_L, 0}, {D_D_GT_L, 0}, {D_D_GE_L, 0}, {D_D_NE_L, 1}};
  // NaN is tried on either side, since an implementation that derives one comparison by negating
  // another, such as a <= b from !(a > b), would wrongly give 1.
  for (const auto &c : cases) {
    EXPECT_EQ(binary(kDouble, kLong, nan, 1.0, c.op).l, c.expected) << gQel_InstructionNames[c.op];
    EXPECT_EQ(binary(kDouble, kLong, 1.0, nan, c.op).l, c.expected) << gQel_InstructionNames[c.op];
  }
  // Ordinary equal numbers must still give 1, which shows that the zero for D_D_EQ_L above comes
  // from the NaN.
  EXPECT_EQ(binary(kDouble, kLong, 2.0, 2.0, D_D_EQ_L).l, 1);
}

// sum = 0; while (n > 0) { sum += n; n--; } return sum;
TEST(ExecFlow, LoopWithJumps) {
  // The parameter n is at offset 8 and the local sum at 16, after the result slot at 0.
  cQelUserProcSym *p = proc("sum", kLong, {kLong}, {kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(16).op(Zero_L).op(L_P_Store_L).op(X_Pop);
  int32_t top = a.here();
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(Zero_L).op(L_L_GT_L).op(L_JumpZero);
  int32_t toEnd = a.here();
  a.i16(0);
  // P_PushRvalue_L_P pushes the value of sum but keeps its address beneath, so the later store
  // needs no second Lvalue_P.
  a.op(Lvalue_P).i16(16).op(P_PushRvalue_L_P).op(Lvalue_P).i16(8).op(P_Rvalue_L);
  a.op(L_L_Add_L).op(L_P_Store_L).op(X_Pop);
  a.op(Lvalue_P).i16(8).op(P_PostDec_L).op(X_Pop);
  // The backward target is already known, so it is emitted directly; a jump operand is a position
  // as here() gives it, not a distance from the jump.
  a.op(X_Jump_X).i16(static_cast<int16_t>(top));
  patch(a, toEnd, a.here());
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(16).op(P_Rvalue_L).op(L_P_Store_L).op(X_Pop);
  a.op(X_UserReturn_X);
  setCode(p, a);
  Outcome o = call(p, {L(100)});
  EXPECT_EQ(o.status, 0) << o.error;
  // 100 + 99 + ... + 1 is 100 * 101 / 2 = 5050. One pass too few or too many at the zero end would
  // not change the sum, but a wrong start or step would.
  EXPECT_EQ(o.l, 5050);
}

TEST(ExecFlow, SwitchTables) {
  // A jump table over 10..12 and a sparse table {-5, 1000}; each case
  // returns its own number, the default 99.
  for (bool sparse : {false, true}) {
    cQelUserProcSym *p = proc("sw", kLong, {kLong});
    CodeAsm a;
    a.op(Lvalue_P).i16(8).op(P_Rvalue_L);
    std::vector<int32_t> values = sparse ? std::vector<int32_t>{-5, 1000} : std::vector<int32_t>{10, 11, 12};
    std::vector<int32_t> slots;
    int32_t defaultAt = 0;
    if (sparse) {
      // The sparse table is a count followed by pairs of a 32-bit value and a 16-bit target. It
      // has no default target: without a match, execution goes on behind the last pair.
      a.op(L_SparseSwitch).i16(static_cast<int16_t>(values.size()));
      for (int32_t v : values) {
        a.i32(v);
        slots.push_back(a.here());
        a.i16(0);
      }
    } else {
      // The dense table is a count, the lowest value, a default target and then one target for
      // each value, so 11 selects the second target, 11 - 10 = 1 counted from zero.
      a.op(L_JumpSwitch).i16(3).i32(10);
      defaultAt = a.here();
      a.i16(0);
      for (size_t i = 0; i < values.size(); ++i) {
        slots.push_back(a.here());
        a.i16(0);
      }
    }
    // Falling out of a sparse table, or the default target, returns 99.
    if (!sparse)
      patch(a, defaultAt, a.here());
    // This block must come directly after the table, because the sparse form reaches it by falling
    // through. The dense form reaches it by the patched default target.
    a.op(Lvalue_P).i16(0).op(Constant_L).i32(99).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    for (size_t i = 0; i < values.size(); ++i) {
      patch(a, slots[i], a.here());
      a.op(Lvalue_P).i16(0).op(Constant_L).i32(values[i]).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    }
    setCode(p, a);
    for (int32_t v : values)
      EXPECT_EQ(call(p, {L(v)}).l, v);
    // 7 lies between the two sparse values, and 13 is one past the dense range. The 9 in the next
    // check is one below it, so both ends of the range are tried.
    EXPECT_EQ(call(p, {L(sparse ? 7 : 13)}).l, 99) << "no match";
    EXPECT_EQ(call(p, {L(9)}).l, 99);
  }
}

// fact(n) = n <= 1 ? 1 : n * fact(n - 1)
cQelUserProcSym *factorial() {
  // The symbol exists before its code does, so its address can be built into the code as the
  // target of the recursive call.
  cQelUserProcSym *p = proc("fact", kLong, {kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(One_L).op(L_L_LE_L).op(L_JumpZero);
  int32_t toElse = a.here();
  a.i16(0);
  a.op(Lvalue_P).i16(0).op(One_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  patch(a, toElse, a.here());
  // The result address and n are pushed before the call and stay on the stack while the callee
  // runs. The value of the call then lands above n, ready for the multiplication.
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L);
  // A call from word code pushes the procedure's address as a 32-bit constant, then the arguments.
  // X_UserCall_X carries the argument count, and X_CallEnd_X follows it.
  a.op(Constant_L).i32(static_cast<int32_t>(addr(p)));
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(One_L).op(L_L_Sub_L);
  a.op(X_UserCall_X).i32(1).op(X_CallEnd_X);
  a.op(L_L_Mul_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return p;
}

TEST(ExecCalls, RecursionBuildsAndRemovesFrames) {
  cQelUserProcSym *p = factorial();
  Outcome o = call(p, {L(10)});
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.l, 3628800);
  // 200! has far more than 32 factors of two, so the wrapped product is 0 and says little; the
  // status alone is checked.
  EXPECT_EQ(call(p, {L(200)}).status, 0) << "200 frames fit the stack";
}

TEST(ExecCalls, DeepRecursionRunsOutOfStackAndGoesOn) {
  // down(n) = down(n + 1): never ends of itself.
  cQelUserProcSym *p = proc("down", kLong, {kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(p)));
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(One_L).op(L_L_Add_L);
  a.op(X_UserCall_X).i32(1).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  // The top is noted before the call because the error leaves many unfinished frames behind, and
  // all of them must be gone afterwards.
  char *sp = gQel_SP;
  Outcome o = call(p, {L(0)});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.error, "Ran out of stack space");
  EXPECT_EQ(gQel_SP, sp);
  EXPECT_EQ(gQel_Proc, nullptr);
  EXPECT_EQ(call(factorial(), {L(5)}).l, 120) << "the interpreter still runs";
}

TEST(ExecCalls, FrameWithTooManyLocalsNeverWritesPastTheStack) {
  // At eight bytes for each local, the locals alone would fill the entire stack, leaving nothing
  // for the rest of the frame.
  std::vector<uint16_t> locals(kQelLangStackBytes / 8, kLong);
  cQelUserProcSym *p = proc("huge", kLong, {}, locals);
  CodeAsm a;
  a.op(X_UserReturn_X);
  setCode(p, a);
  // The frame is built before the run: the explicit call raises.
  Context c;
  // The exception leaves call() halfway through building the frame, so the interpreter's state is
  // saved here and put back by hand.
  Qel_ContextSave(&c);
  cQelException *e = Qel_Protect([&] { call(p); });
  Qel_ContextRestore(&c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), "Ran out of stack space");
  // Called from word code, the same frame is an ordinary run-time error.
  cQelUserProcSym *outer = proc("callsHuge", kLong, {});
  CodeAsm b;
  b.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(p)));
  b.op(X_UserCall_X).i32(0).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(outer, b);
  EXPECT_EQ(call(outer).error, "Ran out of stack space");
}

TEST(ExecCalls, LocalsOfACallFromWordCodeStartAsZeroAndNil) {
  // inner's locals: a long (offset 8) and an Any (offset 16); it returns
  // the Any and leaves the long in outer's second local for a look.
  cQelUserProcSym *inner = proc("inner", kAny, {}, {kLong, kAny});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(16).op(P_Rvalue_A).op(D_P_Store_D).op(X_Pop);
  a.op(X_UserReturn_X);
  setCode(inner, a);
  cQelUserProcSym *outer = proc("outer", kAny, {});
  CodeAsm b;
  b.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(inner)));
  b.op(X_UserCall_X).i32(0).op(X_CallEnd_X).op(D_P_Store_D).op(X_Pop).op(X_UserReturn_X);
  setCode(outer, b);
  // Leftovers of earlier work above the top must not show through.
  std::memset(gQel_SP + kQelSlot, 0x5A, 40 * kQelSlot);
  Outcome o = call(outer);
  ASSERT_EQ(o.status, 0) << o.error;
  double nil = Any::tagged(kQelTypeUnknown, 0).getAny();
  // The bytes are compared, not the doubles: a double comparison would call a NaN pattern unequal
  // to itself and would take 0.0 and -0.0 for the same.
  EXPECT_EQ(std::memcmp(&o.any, &nil, 8), 0) << "an Any local starts as NIL";
}

TEST(ExecCalls, StepIntoRequestReachesTheCalledProcedure) {
  // With a step into pending, a call from word code asks for a stop at the
  // callee's first statement: the plain call path must give way.
  cQelUserProcSym *p = factorial();
  gQel_UseDebugger = 1;
  gQel_DebuggerFlags = 0x04;
  Outcome o = call(p, {L(3)});
  // The flags are copied and the globals reset before the checks, so the debugger state does not
  // leak into later tests. Bit 0x01 was not set beforehand, so finding it shows that the run set
  // it.
  int16_t flags = gQel_DebuggerFlags;
  gQel_DebuggerFlags = 0;
  gQel_UseDebugger = 0;
  EXPECT_EQ(o.l, 6) << o.error;
  EXPECT_TRUE(flags & 0x01);
}

TEST(ExecCalls, DefaultsAndTheirShortfall) {
  // add(a, b = 5) = a + b, called from word code with 1 and with 0 arguments.
  Any five = Any::fromDouble(Qel_LongToAny(5));
  // The list of defaults has one entry for each parameter, and the Void tag marks a parameter
  // without one. The 5 is kept as an Any although b is a long.
  cQelUserProcSym *add =
      proc("addDefault", kLong, {kLong, kLong}, {}, 0, {Any::tagged(kQelTypeVoid, 0), five});
  CodeAsm b;
  b.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(Lvalue_P).i16(16).op(P_Rvalue_L);
  b.op(L_L_Add_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(add, b);
  for (int n : {1, 0}) {
    cQelUserProcSym *caller = proc("caller", kLong, {});
    CodeAsm a;
    a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(add)));
    if (n)
      a.op(Constant_L).i32(3);
    a.op(X_UserCall_X).i32(n).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    setCode(caller, a);
    Outcome o = call(caller);
    // With one argument b takes its default, 3 + 5 = 8. With none, a has nothing to fall back on,
    // so the message gives 1 as the number required, not 2.
    if (n) {
      EXPECT_EQ(o.status, 0) << o.error;
      EXPECT_EQ(o.l, 8);
    } else {
      EXPECT_EQ(o.error, "Number of arguments in call (0) fewer than required by \"addDefault\" (1)");
    }
  }
}

TEST(ExecCalls, VariableArgumentsArriveAsAnArray) {
  // pick(a, rest...) = rest[2]
  uint16_t anyArray = static_cast<uint16_t>(Qel_MakeArrayCode(kQelTypeAny, 1));
  cQelUserProcSym *p = proc("pick", kAny, {kLong, anyArray}, {}, kQelProcVarArgs);
  CodeAsm a;
  // Offset 16 holds the array of the extra arguments. Its value is loaded first, then the index 2,
  // and R_P_ELement_P turns the two into the address of the element.
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(16).op(P_Rvalue_P).op(Constant_L).i32(2);
  a.op(R_P_ELement_P).op(P_Rvalue_A).op(D_P_Store_D).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  // The first argument goes to a and the other three become rest[0] to rest[2], so rest[2] is 30.
  // The extra ones are passed already in Any form, as the element type asks.
  Outcome o = call(p, {L(1), D(Qel_LongToAny(10)), D(Qel_LongToAny(20)), D(Qel_LongToAny(30))});
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(Qel_AnyToLong(Any::fromBits(o.any).getAny()), 30);
}

TEST(ExecCalls, PrototypeOnlyIsRefused) {
  cQelUserProcSym *proto = proc("declaredOnly", kLong, {});
  // Clearing the flag turns a complete symbol into a mere declaration. The refusal comes when the
  // caller runs, so it is reported as that call's error.
  proto->psym_flags = static_cast<uint16_t>(proto->psym_flags & ~kQelProcDefined);
  cQelUserProcSym *caller = proc("caller", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(proto)));
  a.op(X_UserCall_X).i32(0).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(caller, a);
  EXPECT_EQ(call(caller).error, "Function prototype only - not real definition - given for \"declaredOnly\"");
}

// ---- Try levels ----

struct TryCode {
  // Emits one try level. The calls must come in the order begin, region, handler, handler body,
  // end, as each later step patches an operand that begin left open. One object holds a single
  // pair of positions, so a nested level would overwrite them.
  CodeAsm a;
  int32_t handlerAt = 0, endAt = 0;
  void begin(int16_t kind) {
    a.op(X_Try_X);
    handlerAt = a.here();
    a.i16(0);
    endAt = a.here();
    // X_Try_X has three 16-bit operands: the handler position, the end position and the kind. The
    // tests use 1 for a catch and 2 for a finally block.
    a.i16(0).i16(kind);
  }
  void handler() { patch(a, handlerAt, a.here()); }
  void end() {
    // The end position is that of X_MaybeThrowCurrent_X itself, so whoever goes to the end still
    // passes the instruction that throws a held error again.
    patch(a, endAt, a.here());
    a.op(X_MaybeThrowCurrent_X);
  }
  void setResult(int32_t v) { a.op(Lvalue_P).i16(0).op(Constant_L).i32(v).op(L_P_Store_L).op(X_Pop); }
  // 1 / 0 raises "Division by zero". The X_Pop after it is not reached, but it keeps the code
  // balanced on paper.
  void raise() { a.op(One_L).op(Zero_L).op(L_L_Div_L).op(X_Pop); }
};

TEST(ExecTry, CatchTakesTheErrorAndGoesOn) {
  cQelUserProcSym *p = proc("caught", kLong, {}, {55});
  TryCode t;
  t.setResult(5);
  t.begin(1);
  t.raise();
  t.setResult(6);
  // A region that ends normally must jump over the handler, as the handler's code lies directly
  // behind it.
  t.a.op(X_Jump_X);
  int32_t skip = t.a.here();
  t.a.i16(0);
  t.handler();
  t.a.op(Lvalue_P).i16(8).op(X_P_StoreError_X);
  t.a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_P).op(P_Boolean_L).op(Constant_L).i32(6);
  t.a.op(L_L_Add_L).op(L_P_Store_L).op(X_Pop); // 7 when an exception was stored
  patch(t.a, skip, t.a.here());
  t.end();
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  int16_t depth = gQel_ErrorTrapDepth;
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  // Each wrong path leaves another number: 5 if the handler stored nothing into the result, 6 if
  // the region went on after the error or the exception variable stayed NIL. A stored exception
  // gives 1 + 6 = 7.
  EXPECT_EQ(o.l, 7);
  EXPECT_EQ(gQel_ErrorTrapDepth, depth);
}

TEST(ExecTry, ErrorInsideTheHandlerPropagates) {
  cQelUserProcSym *p = proc("rethrown", kLong, {});
  TryCode t;
  t.begin(1);
  t.raise();
  t.handler();
  t.a.op(X_ClearTry_X);
  // The second error is a modulus by zero, so its text differs from the first and shows which of
  // the two came out of the handler.
  t.a.op(One_L).op(Zero_L).op(L_L_Mod_L).op(X_Pop);
  t.end();
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  int16_t depth = gQel_ErrorTrapDepth;
  Outcome o = call(p);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.error, "Attempt to take modulus of zero");
  EXPECT_EQ(gQel_ErrorTrapDepth, depth);
}

TEST(ExecTry, ReturnInTheRegionRunsTheFinallyBlockFirst) {
  // The cell lies outside the frame, so the finally block can leave a mark there without touching
  // the result slot.
  char *cell = Qel_MemStringAlloc(8);
  keep(cell);
  std::memset(cell, 0, 8);
  cQelUserProcSym *p = proc("finallyReturn", kLong, {});
  TryCode t;
  t.setResult(1);
  t.begin(2);
  t.setResult(2);
  t.a.op(X_UserReturn_X);
  t.handler();
  t.a.op(GlobalLvalue_P).i32(static_cast<int32_t>(addr(cell))).op(Constant_L).i32(99);
  t.a.op(L_P_Store_L).op(X_Pop);
  t.end();
  t.setResult(3);
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  // The return is held back while the finally block runs and then completed with the 2 already
  // stored. A 3 would mean that execution went on behind the try level instead.
  EXPECT_EQ(o.l, 2);
  int32_t v;
  std::memcpy(&v, cell, 4);
  EXPECT_EQ(v, 99) << "the finally block ran";
}

TEST(ExecTry, ReturnInsideTheFinallyBlockEndsTheProcedure) {
  cQelUserProcSym *p = proc("returnInFinally", kLong, {});
  TryCode t;
  t.begin(2);
  t.raise();
  t.handler();
  t.setResult(42);
  // This return leaves before X_MaybeThrowCurrent_X is reached, so the held division error is
  // dropped and the call ends with status 0.
  t.a.op(X_UserReturn_X);
  t.end();
  t.setResult(3);
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.l, 42);
}

TEST(ExecTry, FinallyRethrowsAHeldError) {
  cQelUserProcSym *p = proc("finallyRethrow", kLong, {});
  TryCode t;
  t.begin(2);
  t.raise();
  t.handler();
  // The finally block is empty, so handler and end are the same position: the error goes straight
  // to X_MaybeThrowCurrent_X, which throws it again.
  t.end();
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.error, "Division by zero");
}

TEST(ExecTry, JumpOutOfTheRegionRunsTheFinallyBlockThenTheTarget) {
  char *cell = Qel_MemStringAlloc(8);
  keep(cell);
  std::memset(cell, 0, 8);
  cQelUserProcSym *p = proc("jumpOut", kLong, {});
  TryCode t;
  t.begin(2);
  t.a.op(X_Jump_X);
  int32_t out = t.a.here();
  t.a.i16(0);
  t.handler();
  t.a.op(GlobalLvalue_P).i32(static_cast<int32_t>(addr(cell))).op(Constant_L).i32(1);
  t.a.op(L_P_Store_L).op(X_Pop);
  t.end();
  t.setResult(3);
  t.a.op(X_UserReturn_X);
  // The target lies behind the end of the try level and behind a return of its own. A result of 3
  // would mean that the finally block ran but the jump was then forgotten.
  patch(t.a, out, t.a.here());
  t.setResult(4);
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.l, 4);
  int32_t v;
  std::memcpy(&v, cell, 4);
  EXPECT_EQ(v, 1);
}

TEST(ExecTry, AbortPassesLanguageCatchBlocks) {
  cQelUserProcSym *p = proc("aborting", kLong, {});
  TryCode t;
  t.setResult(1);
  t.begin(1);
  t.raise();
  t.handler();
  t.setResult(2);
  t.end();
  t.a.op(X_UserReturn_X);
  setCode(p, t.a);
  // ExecuteCall refuses during an abort, so the frame is run by hand.
  Context c;
  Qel_ContextSave(&c);
  int16_t depth = gQel_ErrorTrapDepth;
  Qel_StartCall(p);
  Qel_ExecCompleteFrame(p, 0, 0, 0);
  // The frame address is taken before the run, so the result slot at its offset 0 can be read
  // afterwards, although the run ends in an error.
  char *frame = gQel_FP;
  // The abort is set once the frame is complete and cleared right after the run, so it covers just
  // the execution of the code.
  gQel_Abort = 1;
  cQelException *e = nullptr;
  int16_t status = Qel_ExecCodeTrappingErrors(&e);
  gQel_Abort = 0;
  EXPECT_EQ(status, 2);
  EXPECT_EQ(e ? std::string(e->GetText()) : "", "Division by zero");
  int32_t result;
  std::memcpy(&result, frame, 4);
  EXPECT_EQ(result, 1) << "the catch block did not run";
  EXPECT_EQ(gQel_ErrorTrapDepth, depth);
  Qel_ContextRestore(&c);
}

TEST(ExecTry, ThrowNilOutsideAHandler) {
  cQelUserProcSym *p = proc("throwNil", kLong, {});
  CodeAsm a;
  // Empty_P pushes a NIL pointer as the exception to throw. No return follows, because the throw
  // itself ends the procedure.
  a.op(Empty_P).op(X_Throw_X);
  setCode(p, a);
  EXPECT_EQ(call(p).error, "Attempt to THROW NIL exception");
}

TEST(ExecPolling, PendingStopEndsALoopWithoutStatements) {
  // top: jump top -- only the poll can end it.
  cQelUserProcSym *p = proc("spin", kLong, {});
  CodeAsm a;
  int32_t top = a.here();
  a.op(X_Jump_X).i16(static_cast<int16_t>(top));
  setCode(p, a);
  gQel_StopPending = 1;
  // The counter starts from 0, so the loop must run until the next poll is due. The poll then
  // turns the pending stop into an interrupt and clears it, before the counter passes
  // gQel_InstLimit.
  gQel_InstCounter = 0;
  Outcome o = call(p);
  EXPECT_EQ(o.status, cMajExInterrupt);
  EXPECT_EQ(gQel_StopPending, 0);
  EXPECT_LE(gQel_InstCounter, gQel_InstLimit);
}

TEST(ExecPolling, PendingStopIsRaisedAtTheNextStatement) {
  cQelUserProcSym *p = proc("statements", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(One_L).op(L_P_Store_L).op(X_Pop);
  a.op(X_Statement_X).i16(1);
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(2).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  gQel_StopPending = 1;
  gQel_InstCounter = 0; // far from the next poll
  Outcome o = call(p);
  EXPECT_EQ(o.status, cMajExInterrupt);
  // The store of 1 comes before X_Statement_X and takes effect; the store of 2 comes after it and
  // does not. With the poll far off, the statement boundary itself must notice the stop.
  EXPECT_EQ(o.l, 1) << "the statement after the boundary never ran";
}

TEST(ExecTrace, CallTraceNamesCallerAndCallee) {
  cQelUserProcSym *fact = factorial();
  cQelUserProcSym *top = proc("traceTop", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(fact))).op(Constant_L).i32(2);
  a.op(X_UserCall_X).i32(1).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(top, a);
  gQel->TraceCalls = 1;
  testing::internal::CaptureStdout();
  Outcome o = call(top);
  // Console output is flushed before the capture ends, or text still held in the buffer would be
  // missing from it.
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  gQel->TraceCalls = 0;
  EXPECT_EQ(o.l, 2);
  // The number in parentheses runs on over calls and returns alike: the two calls take 1 and 2,
  // and the two returns 3 and 4, innermost first.
  EXPECT_NE(out.find("CALL   (    1) traceTop calling fact"), std::string::npos) << out;
  EXPECT_NE(out.find("CALL   (    2) fact calling fact"), std::string::npos) << out;
  EXPECT_NE(out.find("RETURN (    3) fact returning to fact"), std::string::npos) << out;
  EXPECT_NE(out.find("RETURN (    4) fact returning to traceTop"), std::string::npos) << out;
}

TEST(ExecProfile, CallsAreCountedWhileTheProfilerIsOn) {
  cQelUserProcSym *p = factorial();
  gQel->ProfilerOn = 1;
  EXPECT_EQ(call(p, {L(5)}).l, 120);
  gQel->ProfilerOn = 0;
  // fact(5) calls down to fact(1), so five calls are counted, the outermost one included. The
  // ticks may be 0 because so short a run need not last a whole tick.
  EXPECT_EQ(p->upsym_calls, 5);
  EXPECT_GE(p->upsym_ticks, 0);
  call(p, {L(5)});
  EXPECT_EQ(p->upsym_calls, 5) << "not counted with the profiler off";
}

TEST(ExecArithmetic, NarrowTypesAndAnyThroughTheirVariables) {
  // char c = 127; c++ wraps to -128 (sign-extended); short h = -2; --h;
  // float f = 1.5; f++ (post: old value, widened); Any a = 41; ++a.
  cQelUserProcSym *p = proc("narrow", kDouble, {}, {kQelTypeChar, kQelTypeShort, kQelTypeFloat, kAny});
  CodeAsm a;
  // A long constant must be converted to the narrow type before the narrow store. Each variable
  // has its own eight-byte slot, at 8, 16, 24 and 32, whatever its size.
  a.op(Lvalue_P).i16(8).op(Constant_L).i32(127).op(L_Convert_C).op(C_P_Store_C).op(X_Pop);
  a.op(Lvalue_P).i16(16).op(Constant_L).i32(-2).op(L_Convert_H).op(H_P_Store_H).op(X_Pop);
  a.op(Lvalue_P).i16(24).op(Constant_D).f64(1.5).op(D_Convert_F).op(F_P_Store_F).op(X_Pop);
  a.op(Lvalue_P).i16(32).op(Constant_L).i32(41).op(L_Convert_A).op(D_P_Store_D).op(X_Pop);
  // result = (c after ++) + (--h) + (f++) + (++a as long) + f now
  a.op(Lvalue_P).i16(0);
  a.op(Lvalue_P).i16(8).op(P_PreInc_C);                // -128
  a.op(Lvalue_P).i16(16).op(P_PreDec_H).op(L_L_Add_L); // -131
  a.op(L_Convert_D);
  // The postfix form adds the old 1.5, though the variable already holds 2.5; that new value is
  // added at the end, -87.5 + 2.5 = -85.
  a.op(Lvalue_P).i16(24).op(P_PostInc_F).op(D_D_Add_D);                // -129.5
  a.op(Lvalue_P).i16(32).op(P_PreInc_A).op(A_Convert_D).op(D_D_Add_D); // -87.5
  a.op(Lvalue_P).i16(24).op(P_Rvalue_F).op(F_Convert_D).op(D_D_Add_D); // -85
  a.op(D_P_Store_D).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_DOUBLE_EQ(o.d, -85.0);
}

TEST(ExecArithmetic, ShortCircuitLeavesALong) {
  // An or-jump on a true double leaves long 1, not the double.
  cQelUserProcSym *p = proc("orJump", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_D).f64(2.5).op(D_OrJump_1Q);
  int32_t to = a.here();
  a.i16(0);
  a.op(Constant_L).i32(7);
  patch(a, to, a.here());
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  // The bits of the double 2.5 are 0x4004000000000000, all in the upper half, so a check of the
  // low 32 bits alone could miss leftovers of it.
  EXPECT_EQ(o.any, 1u) << "all eight bytes: long 1";
}

TEST(ExecStrings, ConcatenationOfNilsIsEmptyThenNil) {
  cQelUserProcSym *p = proc("cat", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Empty_P).op(Empty_P).op(S_S_Cat_S);
  // The two halves are weighted so that each failure shows: a NIL from the first concatenation
  // would lose the 10, and a string still non-NIL after S_NilString_S would make the sum 11.
  a.op(P_Boolean_L).op(Constant_L).i32(10).op(L_L_Mul_L);                                  // non-NIL: 10
  a.op(Empty_P).op(Empty_P).op(S_S_Cat_S).op(S_NilString_S).op(P_Boolean_L).op(L_L_Add_L); // NIL: +0
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.l, 10);
}

TEST(ExecArrays, InitialiserElementReferencesAndExpansion) {
  uint16_t longArray = static_cast<uint16_t>(Qel_MakeArrayCode(kLong, 1));
  cQelUserProcSym *p = proc("arrays", kLong, {kLong}, {longArray});
  CodeAsm a;
  // v = {7, 8, 9, 10, 11} with a declared size of 2: five elements.
  a.op(Lvalue_P).i16(16).op(Constant_L).i32(2);
  for (int32_t v : {7, 8, 9, 10, 11})
    a.op(Constant_L).i32(v);
  // The operands give the element type and the number of values. Beneath the values lie the
  // declared size and, below that, the address of v, which the store of the new array uses.
  a.op(X_InitArray_P).i16(kLong).i16(5).op(P_P_Store_P).op(X_Pop);
  // v[6] = 100 expands the array.
  a.op(Lvalue_P).i16(16).op(P_Rvalue_P).op(Constant_L).i32(6).op(R_P_ELement_P);
  a.op(Constant_L).i32(100).op(L_P_Store_L).op(X_Pop);
  // return v[4] + v[n]
  a.op(Lvalue_P).i16(0);
  a.op(Lvalue_P).i16(16).op(P_Rvalue_P).op(Constant_L).i32(4).op(R_P_ELement_P).op(P_Rvalue_L);
  a.op(Lvalue_P).i16(16).op(P_Rvalue_P).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(R_P_ELement_P).op(P_Rvalue_L);
  a.op(L_L_Add_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  Outcome o = call(p, {L(6)});
  EXPECT_EQ(o.status, 0) << o.error;
  // v[4] is the last initial value, 11, which shows that the declared size of 2 did not cut the
  // list, and v[6] is 100.
  EXPECT_EQ(o.l, 111);
  // Reading beyond the elements never expands: an error.
  EXPECT_EQ(call(p, {L(50)}).status, 2);
}

TEST(ExecCalls, ThroughAProcedureVariable) {
  // q(x) with the argument as an Any, converted to q's long parameter.
  cQelUserProcSym *fact = factorial();
  for (bool nil : {false, true}) {
    cQelUserProcSym *p = proc("indirect", kLong, {});
    CodeAsm a;
    a.op(Lvalue_P).i16(0);
    if (nil)
      a.op(Empty_P);
    else
      a.op(Constant_L).i32(static_cast<int32_t>(addr(fact)));
    // The code that calls through a variable passes its argument as an Any; the 4 must reach fact
    // as a long for 4! = 24 to come out.
    a.op(Constant_L).i32(4).op(L_Convert_A).op(X_X_IndirectCall_X).i32(1).op(X_CallEnd_X);
    a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    setCode(p, a);
    Outcome o = call(p);
    if (nil) {
      EXPECT_EQ(o.error, "Attempt to call a procedure through a proc variable with a NIL value");
    } else {
      EXPECT_EQ(o.status, 0) << o.error;
      EXPECT_EQ(o.l, 24);
    }
  }
}

TEST(ExecTrace, InstructionTraceListsEachInstruction) {
  Outcome o;
  testing::internal::CaptureStdout();
  // Tracing is switched on just for this one run and off again before the output is read, so no
  // other code adds lines to the text searched below.
  gQel_DoInstTrace = 1;
  o = binary(kLong, kLong, 2, 3, L_L_Add_L);
  gQel_DoInstTrace = 0;
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(o.l, 5);
  EXPECT_NE(out.find("  4             Lvalue_P ["), std::string::npos) << out;
  EXPECT_NE(out.find("           L_L_Add_L ["), std::string::npos) << out;
  EXPECT_NE(out.find("X_UserReturn_X"), std::string::npos) << out;
}

TEST(ExecCalls, StackLimitLooksAtTheCallersFrame) {
  // depth(n): if (n) depth(n - 1); -- 64-byte frames, back to back.
  cQelUserProcSym *p = proc("depth", kQelTypeVoid, {kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(L_JumpZero);
  int32_t toEnd = a.here();
  a.i16(0);
  a.op(Constant_L).i32(static_cast<int32_t>(addr(p))).op(Lvalue_P).i16(8).op(P_Rvalue_L);
  // The call leaves a slot on the stack even for a procedure without a result, so it is popped
  // like any other value.
  a.op(One_L).op(L_L_Sub_L).op(X_UserCall_X).i32(1).op(X_CallEnd_X).op(X_Pop);
  patch(a, toEnd, a.here());
  a.op(X_UserReturn_X);
  setCode(p, a);
  // Anything left on the stack by an earlier test would shift the frames and change the depth at
  // which the limit strikes, so the exact counts below would not hold.
  ASSERT_EQ(gQel_SP, gQel_LangStack) << "the frames start at the stack base";
  // 298 frames: the 298th is made by a call from the 297th.
  EXPECT_EQ(call(p, {L(297)}).status, 0);
  // 299 frames: the 298th frame's call is refused.
  Outcome o = call(p, {L(298)});
  // depth(n) makes n + 1 frames, as n runs down to 0. At 64 bytes each, the 297th frame starts 296
  // * 64 = 18944 bytes above the base and may still call; the 298th starts at 19008 and may not.
  EXPECT_EQ(o.error, "Ran out of stack space");
}

} // namespace
