// Where a unit of console text ends: the grammar's outline over the
// lexer's tokens, and how the text may stop before a unit does.
#include "tokdump.h"

#include "corelang/lexunit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  const char *text; // "|" marks where the unit ends
  QelUnitState state;
  bool lineStrings = false;
};
void PrintTo(const Case &c, std::ostream *os) { *os << Printable(c.text); }

class LexUnit : public testing::TestWithParam<Case> {};

TEST_P(LexUnit, EndsAsTheGrammarDelimitsIt) {
  std::string text = GetParam().text;
  std::size_t mark = text.find('|');
  text.erase(mark, 1);
  QelUnitScan scan = Qel_LexUnitScan(text, 0, GetParam().lineStrings);
  EXPECT_EQ(scan.state, GetParam().state);
  EXPECT_EQ(scan.end, mark);
}

using S = QelUnitState;
INSTANTIATE_TEST_SUITE_P(
    Table, LexUnit,
    testing::Values(
        // Statements with what belongs to them.
        Case{"x = 1;| y = 2;", S::kComplete},
        Case{"if (a) x; else if (b) y;\n// c\nelse z;| w;", S::kComplete},
        Case{"if (a) if (b) x; else y; else z;| w;", S::kComplete},
        Case{"do { x; } while (a);| y;", S::kComplete}, Case{"for (;;) x;| y;", S::kComplete},
        Case{"l: x;| y;", S::kComplete}, Case{"long[*] a = new long[2] = {1, 2};| x;", S::kComplete},
        Case{"class A { void f() { } };| x;", S::kComplete}, Case{"A::A() : B(1) { x; }| y;", S::kComplete},
        Case{"}| x;", S::kComplete},
        // A head broken at ";" keeps the body after it; a broken do ends where
        // its while should be.
        Case{"void f(long x;\n{ y; }| z;", S::kComplete}, Case{"f(1;| z;", S::kComplete},
        Case{"do { x; }| y;", S::kComplete},
        // Directive lines are units of their own; an #ifdef group is one.
        Case{"#define X 1\n|x;", S::kComplete}, Case{"#ifdef X\nx;\n#else\ny;\n#endif\n| z;", S::kComplete},
        // Directives are known as the preprocessor knows them.
        Case{"#\vifdefX\nx;\n#\fendif\n| z;", S::kComplete},
        // The text stops where a token could still continue the unit.
        Case{"if (a) x;|", S::kOpen}, Case{"class A { }|", S::kOpen}, Case{"void f(long x;|", S::kOpen},
        // The text stops inside the unit.
        Case{"do x;|", S::kUnfinished}, Case{"void f() {|", S::kUnfinished},
        Case{"#ifdef X\nx;\n|", S::kUnfinished}, Case{"/* x|", S::kUnfinished},
        Case{"x = \"a;\nb|", S::kUnfinished}, Case{"  // c\n|", S::kNone},
        // A string runs over line ends as the lexer reads it, unless it is
        // to end with its line.
        Case{"x = \"a\nb;\";| y;", S::kComplete}, Case{"x = \"a\nb;| y\";", S::kComplete, true},
        Case{"x = '}';| y;", S::kComplete}, Case{"x = 'ab;\n}| y;", S::kComplete},
        // Comments, strings and directive lines over line ends, as lines
        // typed at a terminal bring them.
        Case{"/* {\n} */ x;| y;", S::kComplete}, Case{"x = \"a\\\r\n{\";| y;", S::kComplete},
        Case{"#ifdef X\r\nx;\r\n#endif\r\n| y;", S::kComplete}));

// Text that grows a character at a time, as typed, is read on from where
// each scan stopped, and each scan tells what the one of the whole text so
// far tells.
TEST_P(LexUnit, ReadsOnAsTheTextGrows) {
  std::string text = GetParam().text;
  text.erase(text.find('|'), 1);
  QelUnitScanner scanner(0, GetParam().lineStrings);
  for (std::size_t size = 1; size <= text.size(); ++size) {
    std::string_view typed(text.data(), size);
    QelUnitScan whole = Qel_LexUnitScan(typed, 0, GetParam().lineStrings);
    QelUnitScan grown = scanner.scan(typed, false);
    EXPECT_EQ(grown.state, whole.state) << size;
    EXPECT_EQ(grown.end, whole.end) << size;
  }
}

// Heads wait on a stack of their own, so that deep nesting cannot exhaust
// the machine stack.
TEST(LexUnitNesting, DeepHeadsEnd) {
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += "if (a) ";
  text += "x;";
  QelUnitScan scan = Qel_LexUnitScan(text, 0, false);
  EXPECT_EQ(scan.state, QelUnitState::kOpen);
  EXPECT_EQ(scan.end, text.size());
}

} // namespace
