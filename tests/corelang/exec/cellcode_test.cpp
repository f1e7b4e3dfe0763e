// The cells: what a translation stands for, when it is made again, and that
// running from cells still polls.
#include "corelang/cellcode.h"
#include "execfix.h"

using namespace execfix;

namespace {

constexpr uint16_t kLong = kQelTypeLong;

// sum(n): s = 0; for (i = 1; i <= n; i++) s = s + i * 2 % 7; return s.
// *testAt is the offset of the loop's test.
cQelUserProcSym *summing(int32_t *testAt = nullptr) {
  cQelUserProcSym *p = proc("cellSum", kLong, {kLong}, {kLong, kLong});
  CodeAsm a;
  a.op(X_Statement_X).i16(1).op(Lvalue_P).i16(16).op(Zero_L).op(L_P_Store_L).op(X_Pop);
  a.op(Lvalue_P).i16(24).op(One_L).op(L_P_Store_L).op(X_Pop);
  int32_t test = a.here();
  if (testAt)
    *testAt = test;
  a.op(Lvalue_P).i16(24).op(P_Rvalue_L).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(L_L_LE_L);
  a.op(L_JumpZero);
  int32_t toEnd = a.here();
  a.i16(0);
  a.op(X_Statement_X).i16(2).op(Lvalue_P).i16(16).op(Lvalue_P).i16(16).op(P_Rvalue_L);
  a.op(Lvalue_P).i16(24).op(P_Rvalue_L).op(Constant_L).i32(2).op(L_L_Mul_L);
  a.op(Constant_L).i32(7).op(L_L_Mod_L).op(L_L_Add_L).op(L_P_Store_L).op(X_Pop);
  a.op(Lvalue_P).i16(24).op(P_PostInc_L).op(X_Pop).op(X_Jump_X).i16(static_cast<int16_t>(test));
  patch(a, toEnd, a.here());
  a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(16).op(P_Rvalue_L).op(L_P_Store_L).op(X_Pop);
  a.op(X_UserReturn_X);
  setCode(p, a);
  return p;
}

int32_t expectedSum(int32_t n) {
  int32_t s = 0;
  for (int32_t i = 1; i <= n; ++i)
    s += i * 2 % 7;
  return s;
}

// A procedure that returns what callee returns for arg.
cQelUserProcSym *caller(cQelUserProcSym *callee, int32_t arg) {
  cQelUserProcSym *p = proc("cellCaller", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(callee)));
  a.op(Constant_L).i32(arg).op(X_UserCall_X).i32(1).op(X_CallEnd_X);
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return p;
}

TEST(ExecCells, TranslationFusesAndEveryTargetStartsACell) {
  int32_t testAt = 0;
  cQelUserProcSym *p = summing(&testAt);
  std::unique_ptr<QelCellCode> cc = Qel_CellCodeTranslate(p);
  ASSERT_TRUE(cc->ok);
  EXPECT_LT(cc->cells.size(), 16u) << "38 instructions in far fewer cells";
  for (const QelCell &c : cc->cells) {
    if (c.pc < p->upsym_codelen) {
      EXPECT_EQ(cc->at(c.pc), &c);
    }
    if (c.target) {
      EXPECT_EQ(cc->at(c.target->pc), c.target);
      EXPECT_NE(c.target->kind, kCell_JUMP) << "a jump to a jump goes on at once";
    }
  }
  // The step (i++ then the jump back) goes straight to the test.
  const QelCell *test = cc->at(testAt);
  ASSERT_NE(test, nullptr);
  bool stepFound = false;
  for (const QelCell &c : cc->cells)
    if (c.kind == kCell_INCJUMP) {
      stepFound = true;
      EXPECT_EQ(c.target, test);
      EXPECT_EQ(c.n, 4);
    }
  EXPECT_TRUE(stepFound);
  EXPECT_EQ(cc->at(5), nullptr) << "odd offsets name no cell";
}

TEST(ExecCells, UncheckableCodeIsNotTranslated) {
  cQelUserProcSym *p = proc("cellBadJump", kLong, {});
  CodeAsm a;
  a.op(X_Jump_X).i16(5); // into the middle of an instruction
  setCode(p, a);
  EXPECT_FALSE(Qel_CellCodeTranslate(p)->ok);
}

TEST(ExecCells, LoopsAndCallsRunFromCellsGiveTheWordCodesResults) {
  cQelUserProcSym *p = summing();
  for (int32_t n : {0, 1, 7, 1000}) {
    Outcome o = call(caller(p, n));
    EXPECT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(o.l, expectedSum(n)) << n;
  }
}

TEST(ExecCells, CodeReplacedAfterARunIsTheCodeThatRuns) {
  cQelUserProcSym *callee = proc("cellReplaced", kLong, {kLong});
  auto body = [&](int32_t k) {
    CodeAsm a;
    a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(Constant_L).i32(k);
    a.op(L_L_Add_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    setCode(callee, a);
  };
  body(1);
  cQelUserProcSym *top = caller(callee, 10);
  EXPECT_EQ(call(top).l, 11);
  body(2);
  EXPECT_EQ(call(top).l, 12);
  body(3);
  EXPECT_EQ(call(top).l, 13);
}

TEST(ExecCells, ALongLoopFromCellsStillPolls) {
  gQel_InstCounter = 0;
  Outcome o = call(caller(summing(), 200000));
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.l, expectedSum(200000));
  EXPECT_LE(gQel_InstCounter, gQel_InstLimit) << "the counter was reset by polls";
}

TEST(ExecCells, ErrorInCellsIsRaisedAtItsInstruction) {
  // r = 10 % n with n a local: a zero leaves the cells before the remainder.
  cQelUserProcSym *p = proc("cellMod", kLong, {kLong});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(10).op(Lvalue_P).i16(8).op(P_Rvalue_L);
  a.op(L_L_Mod_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  EXPECT_EQ(call(caller(p, 3)).l, 1);
  cQelUserProcSym *top = caller(p, 0);
  Outcome o = call(top);
  EXPECT_EQ(o.error, "Attempt to take modulus of zero");
  EXPECT_EQ(call(caller(p, -4)).l, 2) << "the cells go on after the error";
}

TEST(ExecCells, LocalsOfACallFromCellsStartAsTheWordCodeSetsThem) {
  // inner(d): a long (offset 16), an Any (24) and a string (32); at depth 0
  // it returns 1 when all three are as a call sets them, else 0.
  cQelUserProcSym *inner =
      proc("cellLocals", kLong, {kLong},
           {kLong, static_cast<uint16_t>(kQelTypeAny), static_cast<uint16_t>(kQelTypeString)});
  double nil = Any::tagged(kQelTypeUnknown, 0).getAny();
  int32_t nilHigh;
  std::memcpy(&nilHigh, reinterpret_cast<char *>(&nil) + 4, 4);
  CodeAsm a;
  // if (d > 0) return inner(d - 1), run from cells;
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(Zero_L).op(L_L_GT_L).op(L_JumpZero);
  int32_t toCheck = a.here();
  a.i16(0);
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(inner)));
  a.op(Lvalue_P).i16(8).op(P_Rvalue_L).op(One_L).op(L_L_Sub_L);
  a.op(X_UserCall_X).i32(1).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  // then the checks: long 0, the Any's high word NIL's, the string "".
  patch(a, toCheck, a.here());
  a.op(Lvalue_P).i16(0).op(Zero_L).op(L_P_Store_L).op(X_Pop);
  a.op(Lvalue_P).i16(16).op(P_Rvalue_L).op(L_JumpNonZero);
  int32_t fail1 = a.here();
  a.i16(0);
  a.op(Lvalue_P).i16(28).op(P_Rvalue_L).op(Constant_L).i32(nilHigh).op(L_L_NE_L).op(L_JumpNonZero);
  int32_t fail2 = a.here();
  a.i16(0);
  a.op(Lvalue_P).i16(32).op(P_Rvalue_L).op(Constant_L).i32(static_cast<int32_t>(addr(gQel_NullString)));
  a.op(L_L_NE_L).op(L_JumpNonZero);
  int32_t fail3 = a.here();
  a.i16(0);
  a.op(Lvalue_P).i16(0).op(One_L).op(L_P_Store_L).op(X_Pop);
  patch(a, fail1, a.here());
  patch(a, fail2, a.here());
  patch(a, fail3, a.here());
  a.op(X_UserReturn_X);
  setCode(inner, a);
  // Leftovers of earlier work above the top must not show through.
  std::memset(gQel_SP + kQelSlot, 0x5A, 60 * kQelSlot);
  Outcome o = call(caller(inner, 3));
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.l, 1);
}

TEST(ExecCells, ABreakpointSetAfterARunIsTheWordCodes) {
  int32_t testAt = 0;
  cQelUserProcSym *p = summing(&testAt);
  EXPECT_EQ(call(caller(p, 5)).l, expectedSum(5));
  // As the debugger sets one: the statement mark becomes a breakpoint.
  auto *words = static_cast<uint8_t *>(p->upsym_code);
  ASSERT_EQ(Qel_CodeReadI16(words + 4), X_Statement_X);
  Qel_CodeWriteI16(words + 4, X_Breakpoint_X);
  Qel_CellCodeChanged();
  QelCellCode *cc = Qel_CellCodeFor(p);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->cells[0].kind, kCell_EXIT) << "the breakpoint stops in the word code";
  EXPECT_EQ(call(caller(p, 5)).l, expectedSum(5));
}

int gDebuggerStops = 0;
void countDebuggerStop() { ++gDebuggerStops; }

// A procedure the debugger marked to stop on entry stops there whichever
// form calls it: here the call is made from the cells of its caller, which
// itself was called from the word code.
TEST(ExecCells, AProcedureMarkedToStopOnEntryStopsWhenCalledFromCells) {
  cQelUserProcSym *marked = proc("cellMarked", kLong, {kLong});
  {
    CodeAsm a;
    a.op(Lvalue_P).i16(0).op(Lvalue_P).i16(8).op(P_Rvalue_L).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    setCode(marked, a);
  }
  marked->psym_flags |= kQelProcStopOnEntry;
  cQelUserProcSym *middle = caller(marked, 4);
  cQelUserProcSym *top = proc("cellTop", kLong, {});
  {
    CodeAsm a;
    a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(middle)));
    a.op(X_UserCall_X).i32(0).op(X_CallEnd_X).op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
    setCode(top, a);
  }
  QelCellCode *cc = Qel_CellCodeFor(middle);
  ASSERT_NE(cc, nullptr);
  ASSERT_NE(cc->cells[0].kind, kCell_EXIT) << "the caller runs from its cells";

  QelRunTime saved = gQel_RunTime;
  int16_t savedUse = gQel_UseDebugger, savedEnabled = gQel_BreakPointsEnabled;
  gQel_RunTime.debugStep = countDebuggerStop;
  gQel_UseDebugger = 1;
  gQel_BreakPointsEnabled = 1;
  gDebuggerStops = 0;
  Outcome first = call(top);
  Outcome second = call(top);
  int stops = gDebuggerStops;
  gQel_BreakPointsEnabled = 0;
  Outcome disabled = call(top);
  int stopsDisabled = gDebuggerStops - stops;
  gQel_RunTime = saved;
  gQel_UseDebugger = savedUse;
  gQel_BreakPointsEnabled = savedEnabled;

  EXPECT_EQ(first.l, 4);
  EXPECT_EQ(second.l, 4);
  EXPECT_EQ(disabled.l, 4);
  EXPECT_EQ(stops, 2) << "each call stopped on entry";
  EXPECT_EQ(stopsDisabled, 0) << "breakpoints off: no stop";
}

} // namespace
