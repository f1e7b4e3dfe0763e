// Line tables of procedures compiled from files, breakpoints patched into
// their statement marks, the breakpoint list, conditions and moving the
// execution point.
#include "srcfixture.h"

#include "corelang/compiler.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/opcodes.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

// Statement marks: line 2 (two statements, one mark), 4, 5, 6, 7 (the
// closing brace); line 3 is a comment.
const char *kProg = "void p() {\n"
                    "  long a = 1; long b = 2;\n"
                    "  // a comment\n"
                    "  a = a + b;\n"
                    "  if (a > 2)\n"
                    "    b = 0;\n"
                    "}\n\n";

// Marks on lines 2, 3 (the try), 4, 5 (the body), 7 (the handler), 9, 10.
const char *kTry = "void t() {\n"
                   "  long a = 0; cException e;\n"
                   "  try {\n"
                   "    a = 1;\n"
                   "    a = 2;\n"
                   "  } catch e {\n"
                   "    a = 3;\n"
                   "  }\n"
                   "  a = 4;\n"
                   "}\n";

// Lists the line of each entry in table order. The zero entry that ends the table lies at index
// sp_nentries and is left out.
std::vector<int16_t> tableLines(cQelSrcProc *r) {
  std::vector<int16_t> lines;
  for (int16_t i = 0; i < r->sp_nentries; ++i)
    lines.push_back(r->map()[i].line);
  return lines;
}

// Finds the entry for exactly this line, or -1. Qel_SrcpOffset removes the breakpoint state that
// is folded into the code field, so the answer is the same with or without a breakpoint on the
// line.
int16_t offsetOf(cQelSrcProc *r, int16_t line) {
  for (int16_t i = 0; i < r->sp_nentries; ++i)
    if (r->map()[i].line == line)
      return Qel_SrcpOffset(r->map()[i].code);
  return -1;
}

// Text of the exception the body raises, empty if there is none or it carries no text.
std::string assertText(const std::function<void()> &body) {
  cQelException *e = Qel_Protect([&] { body(); });
  return e && e->GetText() ? e->GetText() : "";
}

class SrcProg : public SrcTest {
protected:
  // r_ is the record of this first compile. Compiling the file again replaces that record, so
  // tests that do so must fetch the new one with record("p").
  void SetUp() override {
    SrcTest::SetUp();
    ASSERT_EQ(compileFile("prog.dv", kProg, {"p"}), "");
    p_ = proc("p");
    r_ = record("p");
    ASSERT_NE(r_, nullptr);
  }
  cQelUserProcSym *p_ = nullptr;
  cQelSrcProc *r_ = nullptr;
};

TEST_F(SrcProg, RecordOfACompiledProcedure) {
  EXPECT_EQ(tableLines(r_), (std::vector<int16_t>{2, 4, 5, 6, 7}));
  EXPECT_EQ(r_->firstline(), 2);
  EXPECT_EQ(r_->nlines(), 6);
  EXPECT_EQ(r_->sp_proc, p_);
  EXPECT_EQ(r_->sp_class, nullptr);
  // Each entry names a statement mark of the code; the table ends in zeros.
  for (int16_t i = 0; i < r_->sp_nentries; ++i) {
    int16_t o = Qel_SrcpOffset(r_->map()[i].code);
    // Code consists of 16-bit words, so a mark's offset is even. That leaves the lowest bit of the
    // entry free to tell breakpoint states apart.
    EXPECT_EQ(o % 2, 0);
    EXPECT_EQ(word(p_, o), X_Statement_X) << i;
    EXPECT_STREQ(r_->map()[i].condtext, "");
  }
  EXPECT_EQ(r_->map()[r_->sp_nentries].line, 0);
  EXPECT_EQ(r_->map()[r_->sp_nentries].code, 0);
  // The file is listed once and holds the record.
  ASSERT_NE(gQel_SrcFiles, nullptr);
  auto *file = static_cast<cQelSrcFile *>(gQel_SrcFiles);
  EXPECT_EQ(file->sym_next, nullptr);
  EXPECT_EQ(std::string(file->sym_name), path("prog.dv"));
  EXPECT_EQ(r_->sp_file, file);
  EXPECT_EQ(file->findproc_byname("p", nullptr), r_);
  EXPECT_EQ(file->findproc_byname("q", nullptr), nullptr);
  EXPECT_NE(file->sf_modtime, 0);
  // The procedure carries the file's time from the compile; isvalid later compares the two to find
  // stale records.
  EXPECT_EQ(p_->upsym_timestamp, file->sf_modtime);
}

TEST_F(SrcProg, LinesAndOffsets) {
  const int16_t o2 = offsetOf(r_, 2), o4 = offsetOf(r_, 4), o7 = offsetOf(r_, 7);
  // linetopc: a comment line answers the statement line before it.
  const std::pair<int16_t, int16_t> toPc[] = {{1, -1}, {2, o2}, {3, o2}, {4, o4}, {7, o7}, {8, -1}};
  // Lines before the first entry or after the last one have no offset and give -1.
  for (auto [line, pc] : toPc)
    EXPECT_EQ(r_->linetopc(line), pc) << "line " << line;
  const std::pair<int16_t, int16_t> toLine[] = {
      {0, -1}, {o2, 2}, {int16_t(o2 + 6), 2}, {o4, 4}, {int16_t(o7 + 8), 7}};
  for (auto [pc, line] : toLine)
    EXPECT_EQ(r_->pctoline(pc), line) << "pc " << pc;
  // nxtline answers the first line at or after the given one that has an entry and reports its
  // state through kind. The odd start value shows that a plain mark really writes 0.
  int16_t kind = -5;
  EXPECT_EQ(r_->nxtline(3, &kind), 4);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(r_->nxtline(1, &kind), 2);
  EXPECT_EQ(r_->nxtline(8, &kind), -1);
  EXPECT_EQ(r_->tstbreak(3), -1);
  EXPECT_EQ(r_->tstbreak(4), 0);
}

TEST_F(SrcProg, SetAndClearPatchTheStatementMark) {
  const int16_t o4 = offsetOf(r_, 4);
  EXPECT_EQ(r_->setbreak(3, kQelBreakEnable, nullptr), 0); // a comment line has no entry
  EXPECT_EQ(r_->setbreak(9, kQelBreakEnable, nullptr), 0);
  ASSERT_EQ(r_->setbreak(4, kQelBreakEnable, nullptr), 1);
  // The entry holds offset and state in one number. With a mark at offset 20 it would be 20 when
  // plain, -20 when enabled, -21 when disabled and 21 for a stop mark.
  EXPECT_EQ(r_->map()[1].code, -o4);
  // In the code itself the mark's opcode is replaced, and the word after it, -1 in a plain mark,
  // receives the index of the table entry.
  EXPECT_EQ(word(p_, o4), X_Breakpoint_X);
  EXPECT_EQ(word(p_, o4 + 2), 1); // the table index
  EXPECT_EQ(r_->tstbreak(4), 1);
  int16_t kind = 0;
  EXPECT_EQ(r_->nxtline(3, &kind), 4);
  EXPECT_EQ(kind, 1);
  // Each item reads procedure, table index and state, where state uses the numbers of tstbreak: 1
  // enabled, 2 stop mark, 3 disabled.
  EXPECT_EQ(bpList(), "p:1:1");
  auto *bp = static_cast<cQelBreakPt *>(gQel_BPList->GetNext());
  EXPECT_EQ(bp->bp_line, 4);
  EXPECT_EQ(std::string(bp->bp_filename), path("prog.dv"));
  EXPECT_EQ(bp->bp_stamp, p_->CompInfo());
  // A stop mark is refused on an enabled breakpoint and changes nothing.
  EXPECT_EQ(r_->setbreak(4, kQelBreakStopMark, nullptr), 0);
  EXPECT_EQ(r_->tstbreak(4), 1);
  EXPECT_EQ(word(p_, o4 + 2), 1);
  // Disable, then clear.
  ASSERT_EQ(r_->setbreak(4, kQelBreakDisable, nullptr), 1);
  EXPECT_EQ(r_->tstbreak(4), 3);
  EXPECT_EQ(r_->map()[1].code, -o4 - 1);
  // The state folded into the entry must not leak into the offsets handed out.
  EXPECT_EQ(r_->linetopc(4), o4);
  EXPECT_EQ(bpList(), "p:1:3");
  ASSERT_EQ(r_->setbreak(4, kQelBreakClear, nullptr), 1);
  EXPECT_EQ(r_->map()[1].code, o4);
  EXPECT_EQ(word(p_, o4), X_Statement_X);
  // Clearing undoes both words of the mark and drops the breakpoint from the list as well.
  EXPECT_EQ(word(p_, o4 + 2), -1);
  EXPECT_EQ(bpList(), "");
}

TEST_F(SrcProg, StopMarkTurnedIntoABreakpointKeepsItsOffset) {
  const int16_t o5 = offsetOf(r_, 5);
  ASSERT_EQ(r_->setbreak(5, kQelBreakStopMark, nullptr), 1);
  // A stop mark is the plain offset plus one. It uses the same opcode as a breakpoint; only the -1
  // left in the following word tells them apart in the code.
  EXPECT_EQ(r_->map()[2].code, o5 + 1);
  EXPECT_EQ(word(p_, o5), X_Breakpoint_X);
  EXPECT_EQ(word(p_, o5 + 2), -1); // the debugger stops at once
  EXPECT_EQ(r_->tstbreak(5), 2);
  int16_t kind = -1;
  EXPECT_EQ(r_->nxtline(5, &kind), 5);
  // nxtline reports a stop mark as a plain line, while tstbreak answers 2 for it.
  EXPECT_EQ(kind, 0);
  // Setting a breakpoint on the stop mark enables it at the same mark.
  ASSERT_EQ(r_->setbreak(5, kQelBreakDisable, nullptr), 1);
  // Even the disable action turns a stop mark into an enabled breakpoint, state 1 and not 3. The
  // extra one must be taken off the entry before it is negated, or the offset would be wrong by
  // one.
  EXPECT_EQ(r_->tstbreak(5), 1);
  EXPECT_EQ(r_->linetopc(5), o5);
  EXPECT_EQ(word(p_, o5), X_Breakpoint_X);
  EXPECT_EQ(word(p_, o5 + 2), 2);
  // And the switch disables and enables it there too.
  ASSERT_EQ(r_->setbreakatoffset(2, kQelBreakSwitch, nullptr, nullptr), 1);
  // The switch action flips between enabled and disabled, 1 to 3 and back to 1, and is addressed
  // by table index instead of line.
  EXPECT_EQ(r_->tstbreak(5), 3);
  ASSERT_EQ(r_->setbreakatoffset(2, kQelBreakSwitch, nullptr, nullptr), 1);
  EXPECT_EQ(r_->tstbreak(5), 1);
  EXPECT_EQ(r_->linetopc(5), o5);
  // The five entries have indexes 0 to 4, so 5 is the terminating entry and is refused with 0. An
  // unknown action, by contrast, raises an error naming srcfile.
  EXPECT_EQ(r_->setbreakatoffset(5, kQelBreakEnable, nullptr, nullptr), 0); // beyond the table
  EXPECT_NE(assertText([&] { r_->setbreakatoffset(1, 7, nullptr, nullptr); }).find("srcfile"),
            std::string::npos);
}

TEST_F(SrcProg, RemoveBreakpointsRestoresPlainMarks) {
  ASSERT_EQ(r_->setbreak(2, kQelBreakEnable, nullptr), 1);
  ASSERT_EQ(r_->setbreak(4, kQelBreakDisable, nullptr), 1);
  ASSERT_EQ(r_->setbreak(6, kQelBreakStopMark, nullptr), 1);
  r_->sp_file->remove_bkpts();
  for (int16_t line : {2, 4, 5, 6, 7}) {
    EXPECT_EQ(r_->tstbreak(line), 0) << line;
    EXPECT_EQ(word(p_, offsetOf(r_, line)), X_Statement_X) << line;
  }
  EXPECT_EQ(word(p_, offsetOf(r_, 2) + 2), -1);
}

TEST_F(SrcProg, DisablingAndEnablingAll) {
  ASSERT_EQ(r_->setbreak(2, kQelBreakEnable, nullptr), 1);
  ASSERT_EQ(r_->setbreak(4, kQelBreakEnable, nullptr), 1);
  ASSERT_EQ(r_->setbreak(6, kQelBreakStopMark, nullptr), 1);
  cQelBreakPt::toggleBPs(0);
  EXPECT_EQ(bpList(), "p:0:3 p:1:3 p:3:2");
  EXPECT_EQ(r_->tstbreak(2), 3);
  EXPECT_EQ(r_->tstbreak(4), 3);
  EXPECT_EQ(r_->tstbreak(6), 2);
  cQelBreakPt::toggleBPs(1);
  EXPECT_EQ(bpList(), "p:0:1 p:1:1 p:3:2");
  EXPECT_EQ(r_->tstbreak(2), 1);
  EXPECT_EQ(r_->tstbreak(4), 1);
  EXPECT_EQ(r_->tstbreak(6), 2);
  // Once enabled again, the mark carries its table index as before.
  EXPECT_EQ(word(p_, offsetOf(r_, 4) + 2), 1);
}

TEST_F(SrcProg, BreakpointsComeBackAfterRecompiling) {
  ASSERT_EQ(r_->setbreak(4, kQelBreakEnable, nullptr), 1);
  ASSERT_EQ(r_->setbreak(5, kQelBreakDisable, nullptr), 1);
  ASSERT_EQ(r_->setbreak(7, kQelBreakStopMark, nullptr), 1);
  // The same procedure again, one line lower: a new record with plain marks.
  ASSERT_EQ(compileFile("prog.dv", std::string("\n") + kProg, {"p"}), "");
  cQelSrcProc *fresh = record("p");
  ASSERT_NE(fresh, r_);
  EXPECT_EQ(tableLines(fresh), (std::vector<int16_t>{3, 5, 6, 7, 8}));
  EXPECT_EQ(static_cast<cQelSrcFile *>(gQel_SrcFiles)->sf_procs, fresh); // the old record is gone
  // Recompiling produces plain marks; the breakpoints exist only in the list until restoreBPs
  // patches them into the new code.
  EXPECT_EQ(fresh->tstbreak(5), 0);
  cQelBreakPt::restoreBPs();
  EXPECT_EQ(bpList(), "p:1:1 p:2:3 p:4:2");
  EXPECT_EQ(fresh->tstbreak(5), 1);
  EXPECT_EQ(fresh->tstbreak(6), 3);
  EXPECT_EQ(fresh->tstbreak(8), 2);
  EXPECT_EQ(word(p_, offsetOf(fresh, 5)), X_Breakpoint_X);
  // A breakpoint whose procedure is gone is dropped.
  Qel_SymDelete(Qel_UserProcSymsHead(), p_);
  cQelBreakPt::restoreBPs();
  EXPECT_EQ(bpList(), "");
}

// Conditions see the locals of the procedure they stop in.
using SrcCondition = SrcProg;

TEST_F(SrcCondition, ConditionsCompileAndTravelWithTheBreakpoint) {
  cQelUserProcSym *cond = Qel_NewUserProcSym("_Qel_Condition", kQelTypeVoid);
  ASSERT_EQ(r_->compile_condition(cond, "a > 1"), 1);
  // Compiling gives the condition procedure its code and keeps the source text in its doc comment,
  // from which the table entry and the breakpoint list show it.
  EXPECT_NE(cond->upsym_code, nullptr);
  EXPECT_STREQ(cond->sym_doccomment, "a > 1");
  EXPECT_EQ(gQel_CompilingCondition, 0);
  ASSERT_EQ(r_->setbreak(4, kQelBreakEnable, cond), 1);
  // The procedure and its text are kept both in the table entry and in the list. The list is what
  // survives when a recompile replaces the record.
  EXPECT_EQ(r_->map()[1].condproc, cond);
  EXPECT_STREQ(r_->map()[1].condtext, "a > 1");
  int16_t kind = 0;
  EXPECT_EQ(r_->nxtline(4, &kind), 4);
  // An enabled breakpoint with a condition is kind 2, where one without is kind 1.
  EXPECT_EQ(kind, 2);
  auto *bp = static_cast<cQelBreakPt *>(gQel_BPList->GetNext());
  EXPECT_STREQ(bp->bp_condtext, "a > 1");
  EXPECT_EQ(bp->bp_condproc, cond);
  // Disabled with its condition, the entry answers kind 4.
  ASSERT_EQ(r_->setbreakatoffset(1, kQelBreakSwitch, nullptr, nullptr), 1);
  EXPECT_EQ(r_->nxtline(4, &kind), 4);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(r_->map()[1].condproc, cond);
}

TEST_F(SrcCondition, ABadConditionIsRefused) {
  cQelUserProcSym *cond = Qel_NewUserProcSym("_Qel_Condition", kQelTypeVoid);
  // An unknown name and a syntax error both answer 0 instead of raising. The globals used while
  // compiling must be reset on this path too, or the next compile would start in the wrong state.
  EXPECT_EQ(r_->compile_condition(cond, "cNoSuchThing > 1"), 0);
  EXPECT_EQ(r_->compile_condition(cond, "a +"), 0);
  EXPECT_EQ(gQel_CompilingCondition, 0);
  EXPECT_EQ(gQel_CompileStringProc, nullptr);
  // A good condition still compiles afterwards.
  EXPECT_EQ(r_->compile_condition(cond, "b == 0"), 1);
}

TEST_F(SrcCondition, RestoreRecompilesConditionsAndDropsThoseThatFail) {
  cQelUserProcSym *cond = Qel_NewUserProcSym("_Qel_Condition", kQelTypeVoid);
  ASSERT_EQ(r_->compile_condition(cond, "a > 1"), 1);
  ASSERT_EQ(r_->setbreak(4, kQelBreakEnable, cond), 1);
  // Kept to show below that restoreBPs compiles the condition anew: a recompiled p may lay out its
  // locals differently.
  void *firstCode = cond->upsym_code;
  ASSERT_EQ(compileFile("prog.dv", kProg, {"p"}), "");
  cQelBreakPt::restoreBPs();
  cQelSrcProc *fresh = record("p");
  EXPECT_EQ(fresh->tstbreak(4), 1);
  EXPECT_EQ(fresh->map()[1].condproc, cond);
  EXPECT_NE(cond->upsym_code, firstCode); // compiled again
  // Now the local it names is gone: the breakpoint stays, without it.
  std::string renamed = kProg;
  for (size_t at = renamed.find('a', 9); at != std::string::npos; at = renamed.find('a', at + 1))
    if (renamed[at - 1] == ' ' || renamed[at - 1] == '(')
      renamed[at] = 'z';
  ASSERT_EQ(compileFile("prog.dv", renamed, {"p"}), "");
  // Makes sure the renaming took effect; otherwise the condition would still compile and the rest
  // would prove nothing.
  ASSERT_NE(Qel_LocalSymLookup(p_, "z"), nullptr);
  ASSERT_EQ(Qel_LocalSymLookup(p_, "a"), nullptr);
  cQelBreakPt::restoreBPs();
  fresh = record("p");
  EXPECT_EQ(fresh->tstbreak(4), 1);
  // The condition "a > 1" no longer compiles, so procedure and text are both cleared and the
  // breakpoint becomes unconditional.
  EXPECT_EQ(fresh->map()[1].condproc, nullptr);
  EXPECT_EQ(bpList(), "p:1:1");
  EXPECT_STREQ(static_cast<cQelBreakPt *>(gQel_BPList->GetNext())->bp_condtext, "");
}

TEST_F(SrcProg, SupplyConditionAsksTheEditor) {
  // Static, so that the lambda can use them without a capture and still convert to a plain
  // function pointer.
  static cQelUserProcSym *offered;
  static std::string text;
  static cQelSrcProc *from;
  gQel_ConditionEditor = [](cQelUserProcSym *c, const char *t, cQelSrcProc *r) -> cQelUserProcSym * {
    offered = c;
    text = t;
    from = r;
    return c;
  };
  EXPECT_EQ(r_->supply_condition(3), nullptr); // no entry
  // The editor receives a condition procedure, the entry's present text, empty here, and the
  // record. What it returns is the answer.
  cQelUserProcSym *chosen = r_->supply_condition(4);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen, offered);
  EXPECT_STREQ(chosen->sym_name, "_Qel_Condition");
  EXPECT_EQ(text, "");
  EXPECT_EQ(from, r_);
  // The hook is global and has to be cleared for later tests; without an editor the answer is
  // null.
  gQel_ConditionEditor = nullptr;
  EXPECT_EQ(r_->supply_condition(4), nullptr);
}

TEST_F(SrcTest, MovingTheExecutionPointNeverCrossesATryBlock) {
  ASSERT_EQ(compileFile("try.dv", kTry, {"t"}), "");
  cQelUserProcSym *t = proc("t");
  cQelSrcProc *r = record("t");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(tableLines(r), (std::vector<int16_t>{2, 3, 4, 5, 7, 9, 10}));
  EXPECT_EQ(r->setPC(4), 0); // not running
  gQel_Proc = t;
  struct Case {
    int16_t from, to;
    int32_t ok;
  } cases[] = {
      {2, 4, 0},            // into the body
      {4, 5, 1},            // within the body
      {5, 4, 1}, {5, 9, 0}, // out of the body
      {5, 7, 0},            // from the body into the handler
      {7, 9, 0},            // out of the handler
      {2, 9, 1},            // over the whole statement
      {9, 2, 1}, {2, 3, 1}, // onto the try itself
      {2, 6, 0},            // line 6 has no entry
      {4, 4, 1},
  };
  for (const Case &c : cases) {
    // Execution stands behind the mark, whose opcode and following word take 2 bytes each, hence
    // the 4. A refused move must leave gQel_PC where it was.
    int16_t start = static_cast<int16_t>(offsetOf(r, c.from) + 4);
    gQel_PC = start;
    int16_t expected = c.ok ? static_cast<int16_t>(offsetOf(r, c.to) + 4) : start;
    EXPECT_EQ(r->setPC(c.to), c.ok) << c.from << " -> " << c.to;
    EXPECT_EQ(gQel_PC, expected) << c.from << " -> " << c.to;
  }
}

TEST_F(SrcTest, FileLinesByProcedureAndTableIndex) {
  ASSERT_EQ(compileFile("two.dv",
                        "class A { long n; long get(); };\n"
                        "long A::get() {\n"
                        "  return n;\n"
                        "}\n"
                        "long sep1;\n" // ends the parse unit, so each table is recorded
                        "void q() {\n"
                        "  long x = 0;\n"
                        "  x = 1;\n"
                        "}\n",
                        {"A::get", "q"}),
            "");
  char *file = nullptr;
  EXPECT_EQ(cQelSrcProc::fileLineFromStmtLine("q", "", 1, &file), 8);
  EXPECT_STREQ(file, "two.dv");
  EXPECT_EQ(cQelSrcProc::fileLineFromStmtLine("get", "A", 0, &file), 3);
  EXPECT_STREQ(file, "two.dv");
  EXPECT_EQ(record("A::get")->sp_class, Qel_StructSymLookup("A"));
  // An index outside the table, negative or too large, gives 0, as does an unknown procedure; the
  // file name is then set to an empty string. The pointer for it may also be null.
  EXPECT_EQ(cQelSrcProc::fileLineFromStmtLine("q", "", 9, &file), 0);
  EXPECT_EQ(cQelSrcProc::fileLineFromStmtLine("q", "", -1, &file), 0);
  EXPECT_EQ(cQelSrcProc::fileLineFromStmtLine("nope", "", 0, &file), 0);
  EXPECT_STREQ(file, "");
  EXPECT_EQ(cQelSrcProc::fileLineFromStmtLine("get", "", 0, nullptr), 0); // not a plain procedure

  // Breakpoints of a method are remembered with their class.
  ASSERT_EQ(record("A::get")->setbreak(3, kQelBreakEnable, nullptr), 1);
  EXPECT_EQ(bpList(), "A::get:0:1");
  EXPECT_EQ(static_cast<cQelBreakPt *>(gQel_BPList->GetNext())->bp_line, 3);

  // Both records belong to one file, found by line.
  cQelSrcFile *f = record("q")->sp_file;
  EXPECT_EQ(f, record("A::get")->sp_file);
  EXPECT_EQ(f->findproc_byname("get", static_cast<cQelStructSym *>(Qel_StructSymLookup("A"))),
            record("A::get"));
  EXPECT_EQ(f->findproc_byname("get", nullptr), nullptr);
  EXPECT_EQ(f->findproc_byline(7, 0), record("q"));
  EXPECT_EQ(f->findproc_byline(1, 0), nullptr);
  EXPECT_EQ(f->findproc_byline(1, 1), record("A::get"));
  EXPECT_EQ(f->findproc_byline(4, 1), record("A::get"));
  EXPECT_EQ(f->findproc_byline(5, 1), record("q"));
  EXPECT_EQ(f->findproc_byline(20, 1), nullptr);
}

TEST_F(SrcProg, FileTimesTellStaleRecords) {
  cQelSrcFile *f = r_->sp_file;
  EXPECT_EQ(f->isvalid(), 1);
  EXPECT_EQ(r_->isvalid(p_->upsym_timestamp), 1);
  EXPECT_EQ(r_->isvalid(p_->upsym_timestamp + 1), 0);
  // A file time later than the compile makes the record stale. updateModDate reads the real time
  // again, which matches the procedure's.
  f->sf_modtime = p_->upsym_timestamp + 60; // the file changed after the compile
  EXPECT_EQ(f->isvalid(), 0);
  f->updateModDate();
  EXPECT_EQ(f->isvalid(), 1);
  // An unknown time is never stale.
  f->sf_modtime = 0;
  EXPECT_EQ(f->isvalid(), 1);

  FILE *in = f->openf();
  ASSERT_NE(in, nullptr);
  // The stream is kept in sf_stream, so a second openf returns the same one. closef sets it to
  // null and may be called again.
  EXPECT_EQ(f->openf(), in);
  char first[16] = {};
  ASSERT_NE(std::fgets(first, sizeof first, in), nullptr);
  EXPECT_STREQ(first, "void p() {\n");
  f->closef();
  EXPECT_EQ(f->sf_stream, nullptr);
  f->closef();

  // A file that does not exist still gets a symbol. Its time is 0, which counts as unknown, and
  // openf answers null.
  cQelSrcFile *missing = Qel_NewSrcFile(path("missing.dv").c_str(), 3);
  EXPECT_EQ(missing->sf_modtime, 0);
  EXPECT_EQ(missing->sf_volume, 3);
  EXPECT_EQ(missing->openf(), nullptr);
  EXPECT_EQ(missing->typeID(), kQelTypeInternal);
}

TEST_F(SrcProg, CopyingAFileCopiesItsRecords) {
  cQelSrcFile *f = r_->sp_file;
  auto *copy = static_cast<cQelSrcFile *>(Qel_CopyObject(f));
  // The copy is deep: it has records of its own, with their tables, and each must point back to
  // the new file instead of the original.
  ASSERT_NE(copy->sf_procs, nullptr);
  EXPECT_NE(copy->sf_procs, f->sf_procs);
  EXPECT_EQ(copy->sf_procs->sp_file, copy);
  EXPECT_EQ(copy->sf_procs->sp_nentries, r_->sp_nentries);
  EXPECT_EQ(copy->sf_procs->map()[4].line, 7);
  EXPECT_EQ(f->sf_procs, r_);
}

TEST_F(SrcTest, EmptyRecordsAnswerNothing) {
  // With no entries, lookups answer -1 and changes answer 0.
  cQelSrcProc *r = Qel_NewSrcProc("empty", 0);
  EXPECT_EQ(r->typeID(), kQelTypeInternal);
  int16_t kind = 0;
  EXPECT_EQ(r->nxtline(1, &kind), -1);
  EXPECT_EQ(r->linetopc(1), -1);
  EXPECT_EQ(r->pctoline(4), -1);
  EXPECT_EQ(r->tstbreak(1), -1);
  EXPECT_EQ(r->setbreak(1, kQelBreakEnable, nullptr), 0);
  EXPECT_EQ(r->setPC(1), 0);
  cQelSrcProc *three = Qel_NewSrcProc("three", 3);
  EXPECT_EQ(three->sp_nentries, 3);
  // A table of three entries has four slots; the loop includes the terminating one. Their
  // condition text is the shared gQel_NullString itself, compared here as a pointer, so it can be
  // read without a null test.
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(three->map()[i].code, 0);
    EXPECT_EQ(three->map()[i].condtext, gQel_NullString);
  }
}

} // namespace
