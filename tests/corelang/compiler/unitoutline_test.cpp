// Where a unit of console input ends: the grammar's outline over the tokens
// the compiler reads, after the preprocessor.
#include "tokdump.h"

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/lex.h"
#include "corelang/unitoutline.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The tokens of console text, as the parser receives them.
std::vector<int16_t> tokensOf(const std::string &text) {
  std::vector<int16_t> tokens;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  ResetLexer();
  cQelException *error = Qel_Protect([&] {
    gQel_ConsoleInput = gQel_CurrentConsolePos = buffer.data();
    Qel_LexInit(1, stdin, nullptr);
    for (int t = Qel_yylex(); t != 0; t = Qel_yylex())
      tokens.push_back(static_cast<int16_t>(t));
  });
  EXPECT_EQ(error, nullptr) << text;
  Qel_LexEndConsoleText();
  ResetLexer();
  return tokens;
}

enum class Expect {
  kEnds,       // the first unit ends at the mark
  kOpen,       // the text holds a whole unit that the next token may go on with
  kUnfinished, // the text stops inside a unit
  kNone,       // no token of a unit
};

struct Case {
  const char *text; // "|" marks where the first unit ends
  Expect expect = Expect::kEnds;
};
void PrintTo(const Case &c, std::ostream *os) { *os << Printable(c.text); }

class UnitOutline : public testing::TestWithParam<Case> {};

TEST_P(UnitOutline, EndsAsTheGrammarDelimitsIt) {
  std::string text = GetParam().text;
  const std::size_t mark = text.find('|');
  if (mark != std::string::npos)
    text.erase(mark, 1);
  const std::vector<int16_t> tokens = tokensOf(text);
  QelUnitOutline outline;
  for (int16_t t : tokens)
    outline.feed(t, 1);
  switch (GetParam().expect) {
  case Expect::kEnds:
    ASSERT_FALSE(outline.ended().empty());
    EXPECT_EQ(outline.ended().front().first, 0u);
    EXPECT_EQ(outline.ended().front().end, tokensOf(text.substr(0, mark)).size());
    return;
  case Expect::kOpen:
    EXPECT_TRUE(outline.ended().empty());
    EXPECT_TRUE(outline.open());
    return;
  case Expect::kUnfinished:
    EXPECT_TRUE(outline.ended().empty());
    EXPECT_FALSE(outline.open());
    EXPECT_FALSE(outline.between());
    // The end of the input ends it.
    outline.feed(0, 1);
    ASSERT_EQ(outline.ended().size(), 1u);
    EXPECT_EQ(outline.ended().front().end, tokens.size());
    return;
  case Expect::kNone: EXPECT_TRUE(outline.between()); return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitOutline,
    testing::Values(
        // Statements with what belongs to them.
        Case{"x = 1;| y = 2;"}, Case{"if (a) x; else if (b) y;\n// c\nelse z;| w;"},
        Case{"if (a) if (b) x; else y; else z;| w;"}, Case{"do { x; } while (a);| y;"},
        Case{"for (;;) x;| y;"}, Case{"l: x;| y;"}, Case{"long[*] a = new long[2] = {1, 2};| x;"},
        Case{"class A { void f() { } };| x;"}, Case{"A::A() : B(1) { x; }| y;"}, Case{"}| x;"},
        Case{"switch (a) { case 1: x; default: y; }| z;"}, Case{"try { x; } catch e { y; }| z;"},
        // A head broken at ";" keeps the body after it; a broken do ends where
        // its while should be, or takes the "}" and the while of a block whose
        // "{" is missing.
        Case{"void f(long x;\n{ y; }| z;"}, Case{"f(1;| z;"}, Case{"do { x; }| y;"},
        Case{"do\n  x;\n} while (a);| y;"},
        // A do in a statement that lacks its ";" takes its while (...); with
        // it.
        Case{"long n = 0\ndo n++; while (n < 3);| x;"}, Case{"x\ndo { y; } while (a);| z;"},
        // So does any word that begins a statement: the statement it begins
        // is read whole with the broken one, never a piece of a for's head
        // on its own; an else or a do's while goes with its head.
        Case{"long n = 0\nfor (i = 5; i < 3 && f(); i++) { }| x;"},
        Case{"x\nwhile (a) if (b) y; else z;| w;"}, Case{"f(1\nif (a) y; else z;| w;"},
        Case{"x = a[1\nswitch (a) { case 1: y; }| z;"}, Case{"x\ntry { y; } catch e { z; }| w;"},
        Case{"if (a) x = 1 else y;| z;"}, Case{"do x = 1 while (a);| y;"},
        Case{"do if (a) x = 1 while (a);| y;"}, Case{"if (a\nfor (i = 0; i < 3 && f(); i++) x;| y;"},
        Case{"do x; while (a\nfor (;;) y;| z;"},
        // A ";" in the parentheses of a head ends the statement: a missing ")"
        // does not take the next line as the body.
        Case{"while (w < 3 + (1) w++;|\nx;"}, Case{"if (a;| b;"}, Case{"for (i = 0; i < 2; i++;| x;"},
        // A for's head keeps its two ";"s at any depth: a head broken before
        // its parentheses (an error at a macro's use) is read whole.
        Case{"for g(1) (i = 0; i < 3 && f(); i++) x;| y;"},
        // The preprocessor has done its work: macros stand for what they
        // hold, and only the branch taken of an #ifdef is read.
        Case{"#define OUTLINE_OPEN {\n#define OUTLINE_CLOSE }\nvoid f() OUTLINE_OPEN x; OUTLINE_CLOSE| y;"},
        Case{"#define OUTLINE_ELSE else\nif (a) x;\nOUTLINE_ELSE y;| z;"},
        Case{"#define OUTLINE_END ;\nx OUTLINE_END| y;"},
        Case{"void f() {\n#ifdef OUTLINE_NOPE\n  if (a) {\n#else\n  if (b) {\n#endif\n  }\n}| x;"},
        // Strings and character constants as the lexer reads them.
        Case{"x = \"a\nb;\";| y;"}, Case{"x = '}';| y;"}, Case{"/* {\n} */ x;| y;"},
        // The input stops where a token could still continue the unit.
        Case{"if (a) x;", Expect::kOpen}, Case{"class A { }", Expect::kOpen},
        Case{"void f(long x;", Expect::kOpen},
        // The input stops inside the unit.
        Case{"do x;", Expect::kUnfinished}, Case{"void f() {", Expect::kUnfinished},
        Case{"try { x; }", Expect::kUnfinished}, Case{"  // c\n", Expect::kNone}));

// A unit ends only once the token after it is known, and the next starts
// with that token; the units before are numbered as fed.
TEST(UnitOutlineFeed, UnitsFollowOneAnother) {
  QelUnitOutline outline;
  const int16_t tokens[] = {IF, '(', IDENTIFIER, ')', IDENTIFIER, ';', IDENTIFIER, ';', 0};
  for (std::size_t i = 0; i < std::size(tokens); ++i)
    outline.feed(tokens[i], static_cast<int32_t>(i + 1));
  ASSERT_EQ(outline.ended().size(), 2u);
  EXPECT_EQ(outline.ended()[0].first, 0u);
  EXPECT_EQ(outline.ended()[0].end, 6u);
  EXPECT_EQ(outline.ended()[0].firstLine, 1);
  EXPECT_EQ(outline.ended()[0].lastLine, 6);
  EXPECT_EQ(outline.ended()[1].first, 6u);
  EXPECT_EQ(outline.ended()[1].end, 8u);
  EXPECT_TRUE(outline.between());
}

// Heads wait on a stack of their own, so that deep nesting cannot exhaust
// the machine stack.
TEST(UnitOutlineFeed, DeepHeadsEnd) {
  QelUnitOutline outline;
  for (int i = 0; i < 200000; ++i) {
    outline.feed(IF, 1);
    outline.feed('(', 1);
    outline.feed(IDENTIFIER, 1);
    outline.feed(')', 1);
  }
  outline.feed(IDENTIFIER, 1);
  outline.feed(';', 1);
  EXPECT_TRUE(outline.open());
  outline.feed(IDENTIFIER, 1);
  ASSERT_EQ(outline.ended().size(), 1u);
  EXPECT_EQ(outline.ended().front().end, 800002u);
}

} // namespace
