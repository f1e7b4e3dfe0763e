// Fixture of the source-record tests: procedures compiled from a real
// #include file, so that the generator records their line tables, and the
// source record made from each table as the declarations make it.
#ifndef DROVAN_TESTS_SRCFILE_SRCFIXTURE_H
#define DROVAN_TESTS_SRCFILE_SRCFIXTURE_H

#include "corelang/procsym.h"
#include "corelang/srcfile.h"
#include "support/symtables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SrcTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the text as a file of the test's directory, compiles it as an
  // #include file unit by unit and records each named procedure (a method
  // when written "Class::name"). The first compile error's text, or "".
  std::string compileFile(const std::string &fileName, const std::string &text,
                          const std::vector<std::string> &procs);
  cQelUserProcSym *proc(const std::string &name);
  cQelSrcProc *record(const std::string &name);
  std::string path(const std::string &fileName) const { return dir_ + "/" + fileName; }

  // The word of a procedure's code at an offset.
  static int16_t word(cQelUserProcSym *p, int32_t offset);
  // The breakpoint list as "proc:index:state" items.
  static std::string bpList();

private:
  std::string dir_;
  IsolatedSymbolTables tables_;
  int16_t codeSpace_ = 0, virtualDefault_ = 0;
};

#endif
