// Fixture of the generator tests: a procedure being compiled into the code
// buffer, a few variables and a class, and the emitted code as listed by the
// disassembler in a compact form ("Name operand operand").
#ifndef DROVAN_TESTS_GEN_GENTEST_H
#define DROVAN_TESTS_GEN_GENTEST_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corelang/exception.h"
#include "corelang/gen.h"
#include "corelang/gencvt.h"
#include "corelang/genjump.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "corelang/tokens.h"

using Lines = std::vector<std::string>;

class GenTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The code from the first instruction to the current offset.
  Lines listing() const;
  // Starts the listing afresh, as if the procedure had just been opened.
  void restart();

  // The message of the compile error or assertion that body raises, or "".
  static std::string raised(const std::function<void()> &body);

  // Descriptors as the lexer and the actions hand them over.
  static yvalue name(cQelSym *sym);
  static yvalue constant(uint16_t type, const char *text);

  // A word of the code buffer.
  static int16_t word(int32_t offset);
  static int32_t long32(int32_t offset);

  cQelUserProcSym *proc_ = nullptr;
  cQelLocalSym *x_ = nullptr;         // long, offset 8
  cQelLocalSym *d_ = nullptr;         // double, offset 16
  cQelLocalSym *s_ = nullptr;         // string, offset 24
  cQelLocalSym *c_ = nullptr;         // char, offset 32
  cQelLocalSym *h_ = nullptr;         // short, offset 40
  cQelLocalSym *f_ = nullptr;         // float, offset 48
  cQelLocalSym *a_ = nullptr;         // any, offset 56
  cQelLocalSym *o_ = nullptr;         // object of kClass, offset 64
  cQelLocalSym *la_ = nullptr;        // long[*], offset 72
  cQelStructSym *base_ = nullptr;     // kBase
  cQelStructSym *class_ = nullptr;    // kClass, derived from kBase
  cQelUserProcSym *method_ = nullptr; // kClass::f(long)

  static constexpr uint16_t kBase = 901;
  static constexpr uint16_t kClass = 902;

private:
  cQelSym *savedSyms_[2] = {};
};

#endif
