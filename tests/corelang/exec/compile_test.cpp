// The compile and execute entries, end to end through the parser, the
// generator and the interpreter.
#include <gtest/gtest.h>

#include <string>

#include "corelang/compstate.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langexec.h"
#include "corelang/mem/memcs.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"

namespace {

// Runs text through cCompileString and returns what it printed.
std::string run(const std::string &text, cQelException **error = nullptr) {
  std::string copy = text;
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(copy.data());
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  if (error)
    *error = e;
  return out;
}

// Starts the redefinition of a defined procedure as the compiler does when it
// reads its head, and returns the procedure.
cQelUserProcSym *beginRedefining(const char *procName) {
  cQelUserProcSym *proc = Qel_UserProcSymLookup(procName);
  if (!proc)
    return nullptr;
  Qel_BeginCompile();
  yvalue name = {};
  name.kind = kQelYKindName;
  name.text = proc->sym_name;
  Qel_SymMakeFunc(kQelTypeLong, &name, 0);
  return proc;
}

// Ends a compile started by beginRedefining as a failed one does.
void abandonCompile() {
  Qel_AbandonCompile();
  gQel_Code = nullptr;
  gQel_PC = 0;
}

TEST(CompileString, PrintsTheProduct) {
  char *sp = gQel_SP;
  cQelException *e = nullptr;
  EXPECT_EQ(run("0 <: 6*7 <: \"\\n\";", &e), "42\n");
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(gQel_SP, sp);
  EXPECT_EQ(Qel_UserProcSymLookup("Compiled String"), nullptr) << "no procedure left behind";
}

// The instruction budget of the fuzz targets stops an endless loop, also
// one run by cells; with the budget off the same code runs long.
TEST(CompileString, InstructionBudgetStopsARun) {
  run("long spinForever() { long i = 0; while (1) i++; return i; }\n"
      "long spinLong(long n) { long i = 0; while (i < n) i++; return i; }");
  for (const char *call : {"spinForever();", "0 <: spinLong(100000000);"}) {
    gQel_InstBudget = 1'000'000;
    cQelException *e = nullptr;
    run(call, &e);
    gQel_InstBudget = -1;
    ASSERT_NE(e, nullptr) << call;
    EXPECT_STREQ(e->GetText(), "Instruction limit reached") << call;
  }
  cQelException *e = nullptr;
  EXPECT_EQ(run("0 <: spinLong(3000000);", &e), "3000000");
  EXPECT_EQ(e, nullptr);
}

// Joins in a row read ahead count the instructions they skip, as the
// joins one by one count them, so that the budget and the polls see the
// same run; an instruction trace, or a step by instruction, shows each join.
TEST(CompileString, JoinsReadAheadCountWhatTheySkipAndGiveWayToTraces) {
  run("string joinRow() { string s = \"a\"; long i = 7; s = s cat \"b\" cat i cat s cat \"c\"; return s; }");
  const std::string call = "0 <: joinRow();";
  gQel_InstCounter = 0;
  ASSERT_EQ(run(call), "ab7ac");
  const int32_t counted = gQel_InstCounter;
  struct Mode {
    const char *name;
    int16_t *flag;
    int16_t on;
  };
  for (const Mode &m :
       {Mode{"instruction trace", &gQel_DoInstTrace, 1}, Mode{"step", &gQel_DebuggerFlags, 0x02}}) {
    gQel_InstCounter = 0;
    *m.flag = m.on;
    std::string out = run(call);
    *m.flag = 0;
    EXPECT_EQ(gQel_InstCounter, counted) << m.name;
    EXPECT_NE(out.find("ab7ac"), std::string::npos) << m.name << ": " << out;
    int joins = 0;
    for (std::size_t at = out.find("S_S_Cat_S"); at != std::string::npos; at = out.find("S_S_Cat_S", at + 1))
      ++joins;
    EXPECT_EQ(joins, 4) << m.name << ": " << out;
  }
}

TEST(CompileString, EmptyTextIsNothing) {
  cQelException *e = reinterpret_cast<cQelException *>(1);
  EXPECT_EQ(run("", &e), "");
  EXPECT_EQ(e, nullptr);
}

TEST(CompileString, RunTimeErrorIsReturned) {
  // The first statement's effects remain; the second one's error returns.
  cQelException *e = nullptr;
  std::string out = run("0 <: 1 <: \"\\n\";\nlong gExecZero; gExecZero = 0; 0 <: 5/gExecZero;", &e);
  EXPECT_EQ(out.substr(0, 2), "1\n");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), "Division by zero");
}

TEST(CompileString, CompileErrorIsReturned) {
  cQelException *e = nullptr;
  run("0 <: ;", &e);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetMajor(), cMajExCompile);
}

TEST(CompileString, FailedRedefinitionKeepsTheOldProcedure) {
  EXPECT_EQ(run("long execRedef() { return 1; }"), "");
  cQelException *e = nullptr;
  run("long execRedef() { return 2 +; }", &e);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(run("0 <: execRedef() <: \"\\n\";"), "1\n");
}

// The old definition comes back from a copy that nothing but the compiler's
// state holds while the new body compiles, and any allocation of that
// compile may set off a collection.
// A running procedure's redefinition is skipped and listed; the list grows
// from itself at the next skip, after any collection between them.
TEST(CompileString, TheListOfSkippedRedefinitionsOutlivesACollection) {
  run("void execSelfRedef() { cCompileString(\"void execSelfRedef() { 0; }\"); }");
  run("execSelfRedef(); cCollect(); execSelfRedef();");
  ASSERT_NE(gQel_SkipList, nullptr);
  const std::string head = "Warning: Compilation skipped for these active procedure(s):";
  EXPECT_EQ(std::string(gQel_SkipList).substr(0, head.size()), head);
  EXPECT_EQ(std::string(gQel_SkipList).substr(head.size()), "\n execSelfRedef\n execSelfRedef");
}

TEST(CompileString, FailedRedefinitionKeepsTheOldProcedureAcrossACollection) {
  EXPECT_EQ(run("long execRedefCollected(long a = 5) { long b = a * 2; return b; }"), "");
  cQelUserProcSym *proc = beginRedefining("execRedefCollected");
  ASSERT_NE(proc, nullptr);
  ASSERT_EQ(proc->upsym_code, nullptr) << "emptied for its new body";
  Qel_OutermostCollect();
  abandonCompile();
  EXPECT_EQ(run("0 <: execRedefCollected() <: \" \" <: execRedefCollected(4) <: \"\\n\";"), "10 8\n");
}

// A redefinition's parameters are checked against the declaration layer's
// own copy of the old procedure, a block of its own beside the copy that a
// failure puts back; a collection during the head's compile keeps it too.
TEST(CompileString, RedefinitionChecksItsParametersAgainstTheOldAcrossACollection) {
  EXPECT_EQ(run("long execRedefParams(long a, string s) { return a; }"), "");
  ASSERT_NE(beginRedefining("execRedefParams"), nullptr);
  ASSERT_NE(gQel_ProcNowRedefining, nullptr) << "a defined procedure is redefined";
  Qel_OutermostCollect();
  cQelException *e = Qel_Protect([] {
    for (const char *param : {"a", "s"}) {
      yvalue y = {};
      y.kind = kQelYKindName;
      y.text = Qel_CopyString(param);
      Qel_SymMakeParm(param[0] == 'a' ? kQelTypeLong : kQelTypeString, &y, nullptr, 0);
    }
  });
  abandonCompile();
  EXPECT_EQ(e, nullptr) << (e ? e->GetText() : "");
  EXPECT_EQ(run("0 <: execRedefParams(6, \"x\") <: \"\\n\";"), "6\n");
}

TEST(CompileString, NewProcedureThatFailsIsForgotten) {
  cQelException *e = nullptr;
  run("long execBroken() { return 2 +; }", &e);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Qel_UserProcSymLookup("execBroken"), nullptr);
}

TEST(CompileProc, NamedAndAnonymousProcedures) {
  char named[] = "long execCompiled(long a) { return a * 3; }";
  cQelUserProcSym *p = Qel_CompileProc(named);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->sym_name, "execCompiled");
  char anon1[] = "long (long a) { return a; }";
  char anon2[] = "long(long a) { return a; }";
  cQelUserProcSym *a1 = Qel_CompileProc(anon1);
  cQelUserProcSym *a2 = Qel_CompileProc(anon2);
  ASSERT_NE(a1, nullptr);
  ASSERT_NE(a2, nullptr);
  std::string n1 = a1->sym_name, n2 = a2->sym_name;
  EXPECT_EQ(n1.rfind("anonproc_", 0), 0u);
  EXPECT_EQ(std::stoi(n2.substr(9)), std::stoi(n1.substr(9)) + 1);
  for (const char *bad :
       {"nosuchtype f(long a) { return a; }", "long two words(long a) { return a; }", "long f"}) {
    std::string copy = bad;
    cQelException *e = Qel_Protect([&] { Qel_CompileProc(copy.data()); });
    ASSERT_NE(e, nullptr) << bad;
    EXPECT_EQ(std::string(e->GetText()), "Invalid procedure syntax in call to cCompileProc") << bad;
  }
}

} // namespace
