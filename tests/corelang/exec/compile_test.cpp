// The compile and execute entries, end to end through the parser, the
// generator and the interpreter.
#include <gtest/gtest.h>

#include <string>

#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "rtdrovan/rtdrovan.h"

namespace {

// Runs text through cCompileString and returns what it printed.
std::string run(const std::string &text, cQelException **error = nullptr) {
  std::string copy = text;
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(copy.data());
  rtdrovan::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  if (error)
    *error = e;
  return out;
}

TEST(CompileString, PrintsTheProduct) {
  char *sp = gQel_SP;
  cQelException *e = nullptr;
  EXPECT_EQ(run("0 <: 6*7 <: \"\\n\";", &e), "42\n");
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(gQel_SP, sp);
  EXPECT_EQ(Qel_UserProcSymLookup("Compiled String"), nullptr) << "no procedure left behind";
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

} // namespace
