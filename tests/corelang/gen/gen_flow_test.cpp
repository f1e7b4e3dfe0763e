// Labels, loops, goto, try statements and switch tables.
#include "gentest.h"

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/opcodes.h"
#include "corelang/sym.h"

namespace {

// Fixture for jumps and the structures built from them. A target that is not yet known is held as
// a label value that chains the operands waiting for it, and Qel_GenLabel fills them in once the
// place is reached. Break and continue targets sit on two separate stacks, and open switches and
// try blocks are tracked as well, so each helper closes what it opens. Code starts at offset 4,
// and a jump takes four bytes: opcode, then operand.
class FlowTest : public GenTest {
protected:
  uint16_t loadX() { return Qel_GenRvalue(Qel_GenLvalue(name(x_))); }

  // while (x) { break; break; break; }
  void whileWithBreaks(int breaks) {
    int16_t top = Qel_GenLabel(Qel_LabelNew());
    Qel_LabelPushContinue(top);
    // The loop's exit test and its breaks share one pending label, so a single
    // Qel_LabelGenPopBreak after the backward jump resolves them together.
    Qel_LabelPushBreak(Qel_GenJumpZero(loadX(), Qel_LabelNew(), "WHILE"));
    for (int i = 0; i < breaks; ++i)
      Qel_GenBreak();
    Qel_GenJumpAlways(top, "repeat WHILE");
    Qel_LabelGenPopBreak();
    Qel_LabelGenPopContinue();
  }

  // switch (x) { case v: ...; } with a no-op statement after each label;
  // returns the offset of the table's opcode.
  int32_t genSwitch(std::initializer_list<const char *> cases, bool withDefault) {
    // The cases are only known once the body has been read, so the code jumps ahead to a table
    // placed after the body. The break target is pushed separately from the switch, and the caller
    // pops it separately too.
    Qel_GenPushSwitch(loadX());
    Qel_LabelPushBreak(Qel_LabelNew());
    int16_t table = Qel_GenJumpAlways(Qel_LabelNew(), "branch to switch table executor");
    for (const char *c : cases) {
      // Requests a line marker, which is emitted with the next instruction and therefore lands at
      // the start of the case.
      gQel_StatementPending = 1;
      Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeLong, c)));
      Qel_GenInst(X_Nop_X, "statement");
    }
    if (withDefault) {
      Qel_GenDefaultStatement();
      Qel_GenInst(X_Nop_X, "statement");
    }
    // Qel_GenPopSwitch puts a four-byte instruction in front of the table, so the opcode lies at
    // the current position plus 4. The offset must be taken before the call, which moves gQel_PC
    // past the table.
    int32_t at = gQel_PC + 4;
    Qel_GenPopSwitch(table);
    Qel_LabelGenPopBreak();
    return at;
  }
};

// With three breaks, the load takes offsets 4 to 9, the exit test 10 to 13, the breaks 14 to 25
// and the backward jump 26 to 29. The end is 30, and the four forward jumps must all carry it.
TEST_F(FlowTest, WhileLoopPatchesEveryBreakToItsEnd) {
  whileWithBreaks(3);
  Lines code = listing();
  std::string end = std::to_string(gQel_PC);
  EXPECT_EQ(code, (Lines{"Lvalue_P 8", "P_Rvalue_L", "L_JumpZero " + end, "X_Jump_X " + end,
                         "X_Jump_X " + end, "X_Jump_X " + end, "X_Jump_X 4"}));
  EXPECT_EQ(gQel_BreakTop, 0);
  EXPECT_EQ(gQel_ContinueTop, 0);
}

// The increment is generated before the body, as it is read first, so jumps restore the running
// order. The test is at 4, the increment at 14, the body at 18 and the exit at 26. The body ends
// by jumping to 14, which goes on to 4.
TEST_F(FlowTest, ForLoopRunsTestBodyIncrement) {
  // for (;;) { continue; }
  int16_t test = Qel_GenLabel(Qel_LabelNew());
  Qel_GenInst(One_L, "default for test");
  int16_t exitLabel = Qel_GenJumpZero(kQelTypeLong, Qel_LabelNew(), "maybe to for_exit");
  int16_t body = Qel_GenJumpAlways(Qel_LabelNew(), "to for statement");
  int16_t inc = Qel_GenLabel(Qel_LabelNew());
  Qel_GenJumpAlways(test, "to for_test");
  Qel_GenLabel(body);
  Qel_LabelPushBreak(exitLabel);
  // The increment's place is already fixed, so continue jumps straight to 14 and leaves nothing to
  // patch, unlike the break target.
  Qel_LabelPushContinue(inc);
  Qel_GenContinue();
  Qel_GenJumpAlways(inc, "to for_increment");
  Qel_LabelGenPopBreak();
  Qel_LabelGenPopContinue();
  EXPECT_EQ(listing(),
            (Lines{"One_L", "L_JumpZero 26", "X_Jump_X 18", "X_Jump_X 4", "X_Jump_X 14", "X_Jump_X 14"}));
  EXPECT_EQ(gQel_PC, 26);
}

TEST_F(FlowTest, ShortCircuitAndConditionalJumpsByType) {
  // Types without a jump of their own are widened first, char to long and float to double;
  // strings, objects and any have their own opcodes. The jumps stay unresolved here, so only the
  // text before the operand is compared.
  Qel_GenAndJump(kQelTypeChar, 0, "false branch");
  Qel_GenOrJump(kQelTypeFloat, 0, "true branch");
  Qel_GenJumpNonZero(kQelTypeString, 0, "x");
  Qel_GenJumpZero(kClass, 0, "x");
  Qel_GenJumpZero(kQelTypeAny, 0, "x");
  Lines code = listing();
  ASSERT_EQ(code.size(), 7u);
  EXPECT_EQ(code[0], "C_Convert_L");
  EXPECT_EQ(code[1].substr(0, 13), "L_AndJump_0Q ");
  EXPECT_EQ(code[2], "F_Convert_D");
  EXPECT_EQ(code[3].substr(0, 12), "D_OrJump_1Q ");
  EXPECT_EQ(code[4].substr(0, 14), "S_JumpNonZero ");
  EXPECT_EQ(code[5].substr(0, 11), "P_JumpZero ");
  EXPECT_EQ(code[6].substr(0, 11), "A_JumpZero ");
  EXPECT_EQ(raised([&] { Qel_GenJumpZero(kQelTypeVoid, 0, "x"); }), "Bad expression type");
}

// Traces a chain of two waiting jumps. The operand at 6 holds 0 as the end of the chain, and the
// operand at 10 holds -6 and points back to it. Qel_GenLabel(-10) walks 10, then 6, and writes 12
// into both.
TEST_F(FlowTest, LabelChainsShareFixedTails) {
  int16_t label = Qel_GenJumpAlways(Qel_LabelNew(), "a");
  label = Qel_GenJumpAlways(label, "b");
  EXPECT_EQ(label, -10); // minus the newest operand's offset
  EXPECT_EQ(word(10), -6);
  EXPECT_EQ(word(6), 0);
  EXPECT_EQ(Qel_GenLabel(label), 12);
  EXPECT_EQ(word(6), 12);
  EXPECT_EQ(word(10), 12);
  // A positive label is already resolved: it goes into the operand as it is and comes back
  // unchanged.
  EXPECT_EQ(Qel_GenJumpAlways(12, "back"), 12);
}

// Checks both ends of the compile-time stacks: one entry beyond the limit, and use or removal when
// nothing is open.
TEST_F(FlowTest, NestingLimits) {
  for (int i = 0; i < 10; ++i)
    Qel_LabelPushBreak(0);
  EXPECT_EQ(raised([] { Qel_LabelPushBreak(0); }), "Too many nested break environments");
  Qel_GenResetJumpState();
  EXPECT_EQ(raised([&] {
              // Each pass leaves one continue target open, while whileWithBreaks needs another on
              // top for itself. At the latest, the eleventh loop finds ten open targets and is
              // refused.
              for (int i = 0; i < 11; ++i)
                whileWithBreaks(0), Qel_LabelPushContinue(Qel_GenLabel(0)); // never closed
            }),
            "Too many nested continue environments");
  // Empties the break and continue stacks, which is why the next three calls fail for lack of an
  // open loop.
  Qel_GenResetJumpState();
  EXPECT_EQ(raised([] { Qel_GenBreak(); }), "Break outside of a valid context");
  EXPECT_EQ(raised([] { Qel_GenContinue(); }), "Continue outside of a valid context");
  EXPECT_EQ(raised([] { Qel_LabelGenPopBreak(); }), "Popped off of break environment stack");
  for (int i = 0; i < 20; ++i)
    Qel_PushNestingDepth();
  EXPECT_EQ(raised([] { Qel_PushNestingDepth(); }), "Compound statements nested too deeply");
  // The depth is a global that the twenty pushes left raised.
  gQel_LangNestingDepth = 0;
}

TEST_F(FlowTest, TheEleventhNestedLoopIsRefused) {
  // Nested while loops push their continue target first, nested for loops
  // their break target first.
  std::string message = raised([&] {
    for (int i = 0; i < 11; ++i) {
      // Ten complete pairs fit. In the eleventh pass the break target comes first, so it is the
      // break stack that reports the error.
      Qel_LabelPushBreak(Qel_LabelNew());
      Qel_LabelPushContinue(Qel_LabelNew());
    }
  });
  EXPECT_EQ(message, "Too many nested break environments");
}

// Depth alone cannot tell two sibling blocks apart, since both have the same depth. The nesting
// counters do: opening another block gives its level a new count, so a label recorded under an
// earlier count lies in a different block.
TEST_F(FlowTest, GotoMayLeaveBlocksButNotEnterThem) {
  // { L: ; { goto L; } }  -- legal, backwards out of a nested block
  Qel_PushNestingDepth();
  // The label is defined in the outer block at a known offset. The goto below sits one level
  // deeper, so the label's block is still open around it and the jump is allowed.
  cQelLabelSym *l = Qel_NewLabelSym("L", gQel_PC);
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&gQel_LabelSyms), l);
  Qel_PushNestingDepth();
  yvalue target{};
  target.kind = kQelYKindName;
  target.text = const_cast<char *>("L");
  EXPECT_EQ(raised([&] { Qel_GenGoto(target); }), "");
  Qel_PopNestingDepth();
  Qel_PopNestingDepth();
  // { goto M; } { M: ; }  -- forward into a sibling block
  Qel_PushNestingDepth();
  target.text = const_cast<char *>("M");
  // No label M exists yet, so the goto creates it. Its negative lbl_pc is a chain of waiting
  // operands, and lbl_gotos keeps a record of where the goto stood, to be validated when the label
  // turns up.
  Qel_GenGoto(target);
  cQelLabelSym *m = Qel_LabelSymLookup("M");
  ASSERT_NE(m, nullptr);
  EXPECT_LT(m->lbl_pc, 0);
  ASSERT_NE(m->lbl_gotos, nullptr);
  Qel_PopNestingDepth();
  Qel_PushNestingDepth();
  // Records the label's block by hand, as if M: had been met here. Depth and counters must be
  // copied together, because the check compares both.
  m->lbl_depth = gQel_LangNestingDepth;
  for (int i = 0; i < QEL_MAX_NESTING; ++i)
    m->lbl_nesting[i] = gQel_LangNestingCounters[i];
  EXPECT_EQ(raised([&] { Qel_GenValidateGoto(m->lbl_gotos, m); }),
            "Attempt to use goto to jump into a code block");
  // Backwards into the same sibling from a third block.
  Qel_PopNestingDepth();
  Qel_PushNestingDepth();
  // Without a recorded goto, the current position counts as the place of the jump, which is the
  // case of a backward goto.
  EXPECT_EQ(raised([&] { Qel_GenValidateGoto(nullptr, m); }),
            "Attempt to use goto to jump into a code block");
  Qel_PopNestingDepth();
}

// X_Try_X at 4 has three operands: the handler at 6, the end of the handler at 8 and the block
// kind at 10. The body's Nop is at 12, the skip jump at 14, the handler at 18 and its end at 26.
// Normal completion skips to 28, past X_MaybeThrowCurrent_X.
TEST_F(FlowTest, TryCatchShape) {
  // try { ... } catch e { ... }
  Qel_PushNestingDepth();
  int16_t w1, w2;
  // w1 and w2 are pending labels for the first two operands, and the returned w3 identifies the
  // third, which Qel_GenIdentifyCatchBlock fills in once the kind of block is known.
  int16_t w3 = Qel_GenTry(&w1, &w2);
  EXPECT_EQ(word(4), X_Try_X);
  Qel_GenInst(X_Nop_X, "body");
  Qel_PopNestingDepth();
  int16_t skip = Qel_GenJumpAlways(Qel_LabelNew(), "skip over catch");
  int16_t handler = Qel_GenLabel(w1);
  Qel_PushNestingDepth();
  // Kind 1 is a catch block. It needs no separate entry point, so 0 comes back and the handler
  // stays where Qel_GenLabel(w1) put it.
  int16_t start = Qel_GenCatchBlock(1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(gQel_CompilingCatchBlock, 1);
  Qel_GenInstOffset(Lvalue_P, 8, "catch variable");
  yvalue e{};
  e.state = kQelYStateLvalue;
  Qel_GenGetExcept(e);
  // A throw without an expression throws the current exception again, which is allowed only
  // because a catch block is being compiled.
  EXPECT_EQ(raised([] { Qel_GenThrow(0); }), "");
  Qel_PopNestingDepth();
  int16_t endOffset = Qel_GenLabel(w2);
  Qel_GenEndCatchBlock();
  Qel_GenIdentifyCatchBlock(w1, w3, skip, start);
  EXPECT_EQ(gQel_TryTop, 0);
  EXPECT_EQ(gQel_CompilingCatchBlock, 0);
  EXPECT_EQ(word(6), handler);
  EXPECT_EQ(word(8), endOffset);
  EXPECT_EQ(word(10), 1);
  EXPECT_EQ(listing(), (Lines{"X_Try_X " + std::to_string(handler) + " " + std::to_string(endOffset) + " 1",
                              "X_Nop_X", "X_Jump_X " + std::to_string(gQel_PC), "Lvalue_P 8",
                              "X_P_StoreError_X", "X_ThrowCurrent_X", "X_MaybeThrowCurrent_X"}));
}

// A finally block runs after normal completion as well as after an exception, so the two paths
// enter it at different places. The skip jump's operand at 14 gets 16, where X_ClearTry_X stands,
// while the exception enters behind it at 18.
TEST_F(FlowTest, TryFinallyShape) {
  int16_t w1, w2;
  int16_t w3 = Qel_GenTry(&w1, &w2);
  int16_t skip = Qel_GenJumpAlways(Qel_LabelNew(), "skip over catch");
  // The label holds a single jump, so its negated value is the offset of that jump's operand.
  int16_t skipOperand = static_cast<int16_t>(-skip);
  Qel_GenLabel(w1);
  // Kind 2 is a finally block. X_ClearTry_X is emitted first and the offset behind it is returned,
  // so that Qel_GenIdentifyCatchBlock can replace the handler operand set by Qel_GenLabel(w1).
  int16_t start = Qel_GenCatchBlock(2);
  EXPECT_EQ(start, gQel_PC);
  EXPECT_EQ(raised([] { Qel_GenThrow(0); }),
            "THROW statement without an expression only allowed within a catch-block");
  Qel_GenLabel(w2);
  Qel_GenEndCatchBlock();
  Qel_GenIdentifyCatchBlock(w1, w3, skip, start);
  EXPECT_EQ(word(6), start); // an exception enters after X_ClearTry_X
  EXPECT_EQ(word(10), 2);
  EXPECT_EQ(word(skipOperand), skipOperand + 2); // normal completion falls into the block
  EXPECT_EQ(word(skipOperand + 2), X_ClearTry_X);
}

TEST_F(FlowTest, TryRules) {
  // A block depth of 1 is a top-level statement, where try is refused; at depth 2 the same call
  // succeeds, up to ten nested blocks.
  gQel_BlockDepth = 1;
  int16_t w1, w2;
  EXPECT_EQ(raised([&] { Qel_GenTry(&w1, &w2); }), "TRY block not allowed in a top-level statement");
  gQel_BlockDepth = 2;
  for (int i = 0; i < 10; ++i)
    Qel_GenTry(&w1, &w2);
  EXPECT_EQ(raised([&] { Qel_GenTry(&w1, &w2); }), "Too many nested try blocks");
  restart();
  cQelSym *saved = gQel_ObjectSymbols[kQelTypeException];
  // Makes sure the exception type has a class symbol. The old entry is put back before the results
  // are checked, because the table is shared beyond this test.
  if (!Qel_IsClassSym(kQelTypeException))
    gQel_ObjectSymbols[kQelTypeException] = Qel_NewStructSym("cException", kQelTypeException, nullptr);
  std::string message = raised([] {
    Qel_GenThrow(kQelTypeException);
    // A value of type any may hold anything, so a conversion to the exception type comes before
    // the throw. An object already of that type is thrown directly.
    Qel_GenThrow(kQelTypeAny);
  });
  gQel_ObjectSymbols[kQelTypeException] = saved;
  EXPECT_EQ(message, "");
  EXPECT_EQ(listing(), (Lines{"X_Throw_X", "A_Convert_P 55", "X_Throw_X"}));
}

TEST_F(FlowTest, DenseSwitchGetsAJumpTable) {
  // The table holds the opcode, a count, the base value as a long, the default target and one
  // target per value. For three cases that is 2 + 2 + 4 + 2 + 3 * 2 = 16 bytes.
  int32_t at = genSwitch({"1", "2", "3"}, true);
  EXPECT_EQ(word(at), L_JumpSwitch);
  EXPECT_EQ(word(at + 2), 3);   // count
  EXPECT_EQ(long32(at + 4), 1); // base
  int16_t defaultTarget = word(at + 8);
  EXPECT_EQ(word(defaultTarget), X_Nop_X);
  for (int k = 0; k < 3; ++k) {
    int16_t target = word(at + 10 + 2 * k);
    EXPECT_EQ(word(target), X_Statement_X) << k; // a case passes its line marker too
    // The marker takes four bytes and the statement follows at once, so the constant generated for
    // the case label leaves no code behind.
    EXPECT_EQ(word(target + 4), X_Nop_X) << k;
  }
  EXPECT_EQ(gQel_PC, at + 16);
  EXPECT_EQ(gQel_Switch, nullptr);
}

TEST_F(FlowTest, SparseSwitchAndGaps) {
  // The values 1 and 100 lie too far apart for a table by index. A sparse switch instead stores
  // pairs of a long value and a two-byte target, six bytes each, so the second value is at 4 + 6 =
  // 10 and the end at 4 + 2 * 6 = 16.
  int32_t at = genSwitch({"1", "100"}, false);
  EXPECT_EQ(word(at), L_SparseSwitch);
  EXPECT_EQ(word(at + 2), 2);
  EXPECT_EQ(long32(at + 4), 1);
  EXPECT_EQ(long32(at + 10), 100);
  EXPECT_EQ(gQel_PC, at + 16);
  restart();
  // Values 1, 2 and 4 cover a range of four, so the count is 4 and the gap gets a slot too. Value
  // 3 has index 2, and its target at 10 + 2 * 2 = 14 leads past the table like the missing
  // default.
  at = genSwitch({"1", "2", "4"}, false);
  EXPECT_EQ(word(at), L_JumpSwitch);
  EXPECT_EQ(word(at + 2), 4);
  EXPECT_EQ(word(at + 8), gQel_PC);  // no default: past the table
  EXPECT_EQ(word(at + 14), gQel_PC); // value 3
  restart();
  at = genSwitch({"5"}, false);
  EXPECT_EQ(word(at), L_SparseSwitch);
  restart();
  // The distance between these two values does not fit in 32 bits, so a range computed in a long
  // would overflow and could look dense.
  at = genSwitch({"-2147483647", "2147483647"}, true);
  EXPECT_EQ(word(at), L_SparseSwitch);
  // Past the two pairs, a sparse switch with a default has a jump, which is taken when no value
  // matched.
  EXPECT_EQ(word(at + 16), X_Jump_X); // to the default
}

TEST_F(FlowTest, SwitchErrorsAndNesting) {
  EXPECT_EQ(raised([&] { genSwitch({"1", "1"}, false); }), "Duplicate case label (1) in switch statement");
  // The duplicate label stopped genSwitch before its clean-up, so the open switch and its break
  // target have to be removed here.
  gQel_Switch = gQel_SwitchNowIn = nullptr;
  Qel_GenResetJumpState();
  EXPECT_EQ(raised([&] { genSwitch({}, true); }), "Switch statement contains no case label statements");
  gQel_Switch = gQel_SwitchNowIn = nullptr;
  EXPECT_EQ(raised([&] { Qel_GenDefaultStatement(); }), "default: label outside of switch statement block");
  EXPECT_EQ(raised([&] { Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeLong, "3"))); }),
            "Case label outside of switch statement block");
  Qel_GenPushSwitch(kQelTypeLong);
  cQelSwitch *outer = gQel_SwitchNowIn;
  EXPECT_EQ(raised([&] { Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeDouble, "3.5"))); }),
            "Case statement does not use character or integer constant");
  Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeChar, "A")));
  // The character constant is stored by its code, so "A" is found as 65. The label equals gQel_PC
  // because the constant's own code is gone again.
  EXPECT_EQ(outer->GetLabelPC(65), gQel_PC);
  Qel_GenDefaultStatement();
  EXPECT_EQ(raised([] { Qel_GenDefaultStatement(); }), "Duplicate default: label in switch statement");
  Qel_GenPushSwitch(kQelTypeChar);
  // gQel_Switch stays on the outermost switch while gQel_SwitchNowIn follows the innermost one.
  // Popping unlinks the inner switch from the outer one's inner pointer and makes the outer
  // current again.
  EXPECT_NE(gQel_SwitchNowIn, outer);
  EXPECT_EQ(gQel_Switch, outer);
  Qel_GenCaseFromDatatype(kQelTypeString);
  EXPECT_EQ(raised([] { Qel_GenCaseFromDatatype(kClass); }),
            "Case statement not allowed with user-defined types");
  Qel_GenPopSwitch(Qel_LabelNew());
  EXPECT_EQ(gQel_SwitchNowIn, outer);
  EXPECT_EQ(outer->inner, nullptr);
  Qel_GenPopSwitch(Qel_LabelNew());
  EXPECT_EQ(gQel_Switch, nullptr);
}

// The switch pushes a break target but no continue target, so the loop's own stays on top of the
// continue stack. The first three instructions are the load and the jump to the table; the fourth
// is the continue, aimed at the loop's start at 4.
TEST_F(FlowTest, ContinueInsideASwitchReachesTheLoop) {
  int16_t top = Qel_GenLabel(Qel_LabelNew());
  Qel_LabelPushContinue(top);
  Qel_LabelPushBreak(Qel_LabelNew());
  Qel_GenPushSwitch(loadX());
  Qel_LabelPushBreak(Qel_LabelNew());
  int16_t table = Qel_GenJumpAlways(Qel_LabelNew(), "branch to switch table executor");
  Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeLong, "7")));
  Qel_GenContinue();
  Qel_GenPopSwitch(table);
  Qel_LabelGenPopBreak();
  Qel_LabelGenPopBreak();
  Qel_LabelGenPopContinue();
  Lines code = listing();
  ASSERT_GE(code.size(), 4u);
  EXPECT_EQ(code[3], "X_Jump_X 4");
}

} // namespace

namespace {

using MarkerTest = GenTest;

// In the console the line number does not change between statements, so a repeated number must not
// suppress the marker.
TEST_F(MarkerTest, ConsoleStatementsEachGetAMarker) {
  gQel_StatementPending = 1;
  Qel_GenInst(X_Nop_X, "a");
  gQel_StatementPending = 1;
  Qel_GenInst(X_Nop_X, "b");
  // The request only sets a flag that the next instruction honours, so with no instruction
  // following the listing stays as it was.
  gQel_StatementPending = 1; // a statement that emits nothing gets no marker
  EXPECT_EQ(listing(), (Lines{"X_Statement_X 12", "X_Nop_X", "X_Statement_X 12", "X_Nop_X"}));
}

TEST_F(MarkerTest, FileStatementsAreMarkedOncePerLineAndRecorded) {
  // Markers for a file are made only when the current include depth equals the depth the
  // procedure's source was recorded at.
  gQel_LexIncludeDepth = 1;
  gQel_SrcValidDepth = 1;
  for (int16_t line : {20, 20, 21}) {
    gQel_LexLineNumber = line;
    gQel_StatementPending = 1;
    Qel_GenInst(X_Nop_X, "s");
  }
  EXPECT_EQ(listing(), (Lines{"X_Statement_X 20", "X_Nop_X", "X_Nop_X", "X_Statement_X 21", "X_Nop_X"}));
  ASSERT_EQ(gQel_SrcMapEntries, 2);
  auto *map = reinterpret_cast<const uint8_t *>(gQel_SrcLineMap);
  EXPECT_EQ(Qel_CodeReadI16(map), 20);
  EXPECT_EQ(Qel_CodeReadI16(map + 2), 4);
  EXPECT_EQ(Qel_CodeReadI16(map + 12), 21);
  EXPECT_EQ(Qel_CodeReadI16(map + 14), 12);
  // A file included deeper than the procedure's own is not marked.
  gQel_LexIncludeDepth = 2;
  gQel_LexLineNumber = 5;
  Qel_GenStatement();
  EXPECT_EQ(gQel_SrcMapEntries, 2);
  gQel_LexIncludeDepth = 0;
  gQel_SrcValidDepth = 0;
}

// Once the map is full, the marker instruction is left out along with the entry. Code therefore
// ends at 4 plus four bytes per recorded line, although 1600 lines were offered.
TEST_F(MarkerTest, TheLineTableStopsAt1500) {
  gQel_LexIncludeDepth = 1;
  gQel_SrcValidDepth = 1;
  for (int line = 1; line <= 1600; ++line) {
    gQel_LexLineNumber = static_cast<int16_t>(line);
    Qel_GenStatement();
  }
  EXPECT_EQ(gQel_SrcMapEntries, kQelSrcLineMapEntries);
  EXPECT_EQ(gQel_PC, 4 + 4 * kQelSrcLineMapEntries);
  gQel_LexIncludeDepth = 0;
  gQel_SrcValidDepth = 0;
}

TEST_F(MarkerTest, TraceLines) {
  int16_t saved = gQel_DoGenTrace;
  int32_t savedNone = gQel->TraceNone;
  // Tracing needs both switches: gQel_DoGenTrace on and TraceNone off. Both are global, so the old
  // values are put back before the checks.
  gQel_DoGenTrace = 1;
  gQel->TraceNone = 0;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Qel_GenInstOffset(Lvalue_P, 8, "x");
  // The jump is at 8 and its operand at 10. It is traced first as an open reference and then, when
  // the label is placed at 12, as a fixup.
  Qel_GenLabel(Qel_GenJumpAlways(0, "forward"));
  std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  gQel_DoGenTrace = saved;
  gQel->TraceNone = savedNone;
  EXPECT_NE(out.find("Gen:4\tLvalue_P (14) x"), std::string::npos) << out;
  EXPECT_NE(out.find("Gen:6\toffset 8"), std::string::npos) << out;
  EXPECT_NE(out.find("Gen:10\tlabelref 0"), std::string::npos) << out;
  EXPECT_NE(out.find("Gen: fixup at pc=10, value=12"), std::string::npos) << out;
}

} // namespace

namespace {

using CheckedTest = FlowTest;

// Every jump, table and handler target of a procedure mixing the shapes
// names the start of one of its instructions.
TEST_F(CheckedTest, TargetsOfAWholeProcedureAreSound) {
  // The loop stays open around everything that follows, so the switches and the try block are
  // checked with outer targets still pending.
  int16_t top = Qel_GenLabel(Qel_LabelNew());
  Qel_LabelPushContinue(top);
  gQel_StatementPending = 1;
  Qel_LabelPushBreak(Qel_GenJumpZero(loadX(), Qel_LabelNew(), "WHILE"));
  genSwitch({"1", "2", "3"}, true);
  Qel_GenPushSwitch(loadX());
  Qel_LabelPushBreak(Qel_LabelNew());
  int16_t table = Qel_GenJumpAlways(Qel_LabelNew(), "branch to switch table executor");
  gQel_StatementPending = 1;
  // The labels 1000 and -4 are far apart and not in ascending order, while the earlier switch
  // covers the dense case.
  Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeLong, "1000")));
  Qel_GenBreak();
  Qel_GenCaseStatement(Qel_GenConstant(constant(kQelTypeLong, "-4")));
  Qel_GenContinue();
  Qel_GenPopSwitch(table);
  Qel_LabelGenPopBreak();
  int16_t w1, w2;
  int16_t w3 = Qel_GenTry(&w1, &w2);
  // The switch's break target has been popped by now, so this break leaves the while loop from
  // inside the try body.
  Qel_GenBreak();
  int16_t skip = Qel_GenJumpAlways(Qel_LabelNew(), "skip over catch");
  Qel_GenLabel(w1);
  int16_t start = Qel_GenCatchBlock(2);
  Qel_GenInst(X_Nop_X, "handler");
  Qel_GenLabel(w2);
  Qel_GenEndCatchBlock();
  Qel_GenIdentifyCatchBlock(w1, w3, skip, start);
  Qel_GenJumpAlways(top, "repeat WHILE");
  Qel_LabelGenPopBreak();
  Qel_LabelGenPopContinue();
  Qel_GenDefaultReturn("end of function");
  QelCodeProblem problem;
  // On failure, problem names the offending instruction's offset and the target that matched no
  // instruction start.
  EXPECT_TRUE(Qel_CheckCode(reinterpret_cast<const uint8_t *>(gQel_Code), gQel_PC, &problem))
      << "at " << problem.offset << " target " << problem.badTarget;
}

} // namespace
