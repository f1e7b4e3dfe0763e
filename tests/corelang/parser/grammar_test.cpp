// The grammar and its driver, seen through a compiler whose actions only
// record their names: which alternatives the parser takes, where a call
// ends, how many tokens it reads, and its errors.
#include "../compiler/tokdump.h"

#include "corelang/compiler.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/lex.h"
#include "corelang/parser.h"
#include "corelang/symbol.h"
#include "testtypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

// The compiler lives in the collected memory, which never runs destructors,
// so the names it records are kept in a list the test fixture owns.
class RecordingCompiler : public cQelCompiler {
public:
  explicit RecordingCompiler(std::vector<std::string> &store) : actions(store) {}
  std::vector<std::string> &actions;
  int tokensRead = 0;

  int32_t yylex() override {
    ++tokensRead;
    return cQelCompiler::yylex();
  }
#define QEL_RECORD(name)                                                                                     \
  void name(YYSTYPE &, YYSTYPE *) override { actions.push_back(#name); }
  QEL_COMPILER_ACTIONS(QEL_RECORD)
#undef QEL_RECORD

  bool called(const std::string &name) const {
    for (auto &a : actions)
      if (a == name)
        return true;
    return false;
  }
  // The recorded names joined by blanks, keeping only those with a prefix.
  std::string only(const std::string &prefix) const {
    std::string out;
    for (auto &a : actions)
      if (a.rfind(prefix, 0) == 0)
        out += (out.empty() ? "" : " ") + a;
    return out;
  }
};

class Grammar : public testing::Test {
protected:
  void SetUp() override {
    // Type names the corpus uses, known to the lexer as datatypes.
    EnsureBasicTypes();
    for (const char *name : {"P", "Q", "R", "T"})
      if (!Qel_KnownNameLookup(name)) {
        int16_t id = Qel_SymAllocateStructID();
        cQelStructSym *s = Qel_NewStructSym(name, id, nullptr);
        gQel_ObjectSymbols[id] = s;
        Qel_SymAppend(Qel_StructSymsHead(), s);
      }
    if (!Qel_KnownNameLookup("Color")) {
      int16_t id = Qel_SymAllocateEnumID();
      cQelEnumSym *e = Qel_NewEnumSym("Color", id);
      gQel_ObjectSymbols[id] = e;
      Qel_SymAppend(Qel_EnumSymsHead(), e);
    }
    ResetLexer();
    Qel_ParserDropCarriedToken();
  }
  void TearDown() override {
    Qel_ParserDropCarriedToken();
    gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
    ResetLexer();
  }
  RecordingCompiler *newCompiler() { return new RecordingCompiler(records_.emplace_back()); }
  // Starts the lexer on a string and makes a fresh recording compiler.
  RecordingCompiler &start(const std::string &text) {
    ResetLexer();
    source_ = text;
    Qel_LexInit(3, nullptr, source_.c_str());
    compiler_ = newCompiler();
    return *compiler_;
  }
  // Runs yyparse once; the compile error's text, or "" when it returned.
  std::string parseOnce() {
    std::string error;
    cQelException *e = Qel_Protect([&] { compiler_->yyparse(); });
    if (e)
      error = e->GetText() ? e->GetText() : "?";
    return error;
  }
  // Parses the whole text, one call per unit; counts the calls. Long texts
  // come as console input, which the lexer reads line by line.
  std::string parseAll(const std::string &text, int *units = nullptr, bool fromFile = false) {
    if (fromFile) {
      ResetLexer();
      console_.assign(text.begin(), text.end());
      console_.push_back('\0');
      gQel_ConsoleInput = gQel_CurrentConsolePos = console_.data();
      Qel_LexInit(1, stdin, nullptr);
      compiler_ = newCompiler();
    } else {
      start(text);
    }
    int n = 0;
    std::string error;
    while (!gQel_LexEOF || Qel_ParserHasCarriedToken()) {
      error = parseOnce();
      if (!error.empty())
        break;
      ++n;
      if (n > 1000)
        break;
    }
    if (units)
      *units = n;
    if (fromFile) {
      gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
      ResetLexer();
    }
    return error;
  }
  std::deque<std::vector<std::string>> records_; // stays put as it grows
  RecordingCompiler *compiler_ = nullptr;
  std::string source_;
  std::vector<char> console_;
};

TEST_F(Grammar, EmptyInputIsAcceptedAtOnce) {
  start("");
  EXPECT_EQ(parseOnce(), "");
  EXPECT_TRUE(compiler_->actions.empty());
  // A further call at the end of input returns 0 as well.
  EXPECT_EQ(parseOnce(), "");
}

TEST_F(Grammar, StatementEndsTheCallWithoutReadingAhead) {
  auto &c = start("x = 1; y");
  EXPECT_EQ(parseOnce(), "");
  // x = 1 ; and nothing more: the closing ';' reduces by default.
  EXPECT_EQ(c.tokensRead, 4);
  EXPECT_EQ(c.only("top_level"), "top_level_statement_01_1 top_level_statement_01_2");
  EXPECT_FALSE(Qel_ParserHasCarriedToken());
  // A compound statement ends at its '}'.
  auto &d = start("{ a = 1; b = 2; } c");
  EXPECT_EQ(parseOnce(), "");
  EXPECT_EQ(d.tokensRead, 10);
}

TEST_F(Grammar, TypeAtTopLevelBeginsAGlobalDefinition) {
  auto &c = start("long n = 5; m");
  EXPECT_EQ(parseOnce(), "");
  EXPECT_EQ(c.tokensRead, 5); // accepted at its ';'
  EXPECT_TRUE(c.called("global_definition_02_1"));
  EXPECT_TRUE(c.called("global_definition_02_2"));
  EXPECT_FALSE(c.called("top_level_statement_01_1"));
  EXPECT_FALSE(c.called("primary_expression_02_1"));
  auto &d = start("long a, b = 3;");
  EXPECT_EQ(parseOnce(), "");
  EXPECT_EQ(d.only("global"), "global_definition_03_1 global_ident_list_01 global_definition_03_2");
  EXPECT_TRUE(d.called("null_or_assignment_02"));
}

TEST_F(Grammar, IfWithoutElseKeepsTheTokenAfterIt) {
  int units = 0;
  std::string text = "if (a) b = 1; c = 2;";
  EXPECT_EQ(parseAll(text, &units), "");
  EXPECT_EQ(units, 3); // the last call finds the end of input
  // Both statements were compiled: the second one's assignment too.
  EXPECT_EQ(compiler_->only("top_level"),
            "top_level_statement_01_1 top_level_statement_01_2 top_level_statement_01_1 "
            "top_level_statement_01_2");
  int assignments = 0;
  for (auto &a : compiler_->actions)
    assignments += a == "assignment_expression_02";
  EXPECT_EQ(assignments, 2);
  // A token that cannot start a unit is an error, never skipped: the '-' of
  // "- x;" would otherwise be dropped and x; run.
  EXPECT_EQ(parseAll("if (a) b = 1; * x;"), "Syntax error");
}

TEST_F(Grammar, ANestedCompileDoesNotTakeTheCarriedToken) {
  auto &outer = start("if (a) b = 1; c = 2;");
  ASSERT_EQ(parseOnce(), "");
  ASSERT_TRUE(Qel_ParserHasCarriedToken());
  // The unit runs and compiles a string of its own, as cCompileString does.
  Context saved;
  Qel_ContextSave(&saved);
  std::string inner = "x = 1;";
  Qel_LexInit(3, nullptr, inner.c_str());
  EXPECT_FALSE(Qel_ParserHasCarriedToken());
  auto *nested = newCompiler();
  cQelException *e = Qel_Protect([&] { nested->yyparse(); });
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(nested->tokensRead, 4);
  Qel_ContextRestore(&saved);
  // Back on the outer input, its token starts the next unit.
  ASSERT_TRUE(Qel_ParserHasCarriedToken());
  outer.actions.clear();
  EXPECT_EQ(parseOnce(), "");
  EXPECT_TRUE(outer.called("assignment_expression_02"));
  EXPECT_EQ(outer.tokensRead, 9 + 3); // "= 2 ;" only: c came from the carry
}

TEST_F(Grammar, ElseBelongsToTheNearestIf) {
  auto &c = start("if (a) if (b) x = 1; else x = 2;");
  EXPECT_EQ(parseOnce(), "");
  EXPECT_EQ(c.only("statement_body_1"), "statement_body_14_1 statement_body_14_2 statement_body_13");
  // The whole if-else is one unit.
  EXPECT_EQ(c.only("top_level_statement_01_2"), "top_level_statement_01_2");
}

TEST_F(Grammar, ConflictsResolveByShifting) {
  struct Case {
    const char *text;
    const char *prefix;
    const char *expected;
  } cases[] = {
      {"a[1][2];", "postfix_expression_0",
       "postfix_expression_01 postfix_expression_01 postfix_expression_01 postfix_expression_06"},
      {"(a[1])[2];", "postfix_expression_0",
       "postfix_expression_01 postfix_expression_01 postfix_expression_03 postfix_expression_01 "
       "postfix_expression_01 postfix_expression_03"},
      {"a[1][2][3];", "postfix_expression_07", "postfix_expression_07"},
      {"f(x)(y);", "postfix_expression_1",
       "postfix_expression_10_1 postfix_expression_10_2 postfix_expression_13_1 postfix_expression_13_2"},
      {"::g(1);", "postfix_expression_11", "postfix_expression_11_1 postfix_expression_11_2"},
      {"o->m(1);", "postfix_expression_0",
       "postfix_expression_01 postfix_expression_08_1 postfix_expression_01 postfix_expression_08_2"},
      {"inspect(a);", "statement_body_0", "statement_body_06"},
      {"inspect(a + 1);", "statement_body_0", "statement_body_07"},
      {"lbl: x = 1;", "statement_body_12", "statement_body_12"},
  };
  for (auto &k : cases) {
    auto &c = start(k.text);
    EXPECT_EQ(parseOnce(), "") << k.text;
    EXPECT_EQ(c.only(k.prefix), k.expected) << k.text;
  }
}

TEST_F(Grammar, PrecedenceAndAssociativity) {
  struct Case {
    const char *text;
    const char *prefix;
    const char *expected;
  } cases[] = {
      // '*' binds tighter than '+'.
      {"a + b * c;", "", ""},
      // '**' is right-associative: the inner power is reduced first.
      {"a ** b ** c;", "power_expression_02", "power_expression_02 power_expression_02"},
      // Assignment is right-associative.
      {"a = b = c;", "assignment_expression_02", "assignment_expression_02 assignment_expression_02"},
  };
  for (auto &k : cases) {
    auto &c = start(k.text);
    EXPECT_EQ(parseOnce(), "") << k.text;
    if (*k.prefix) {
      EXPECT_EQ(c.only(k.prefix), k.expected) << k.text;
    }
  }
  // a + b * c: the multiplication reduces before the addition.
  auto &c = start("a + b * c;");
  ASSERT_EQ(parseOnce(), "");
  std::string order = c.only("multiplicative_expression_02") + "|" + c.only("additive_expression_02");
  EXPECT_EQ(order, "multiplicative_expression_02|additive_expression_02");
  std::vector<std::string> binary;
  for (auto &a : c.actions)
    if (a == "multiplicative_expression_02" || a == "additive_expression_02")
      binary.push_back(a);
  EXPECT_EQ(binary, (std::vector<std::string>{"multiplicative_expression_02", "additive_expression_02"}));
}

TEST_F(Grammar, AcceptsACorpusOfConstructs) {
  const char *corpus = R"(
struct P;
struct P { long x, y; double z; };
class Q : P { public: long a; private: string s; protected: any t;
  Q(long a); long get(); };
class R : Q { };
enum Color { Red, Green = 5, Blue };
enum Shade { Dark, Light };
enum E;
long Q::get() { return a; }
Q::Q(long v) : P() { a = v; }
procedure long f(long a, double b = 1.5, ...) { return a; }
inline long Q::cnt(long a = -1) { return a; }
long[*] g(any x = NIL, string s = "x", long n = -3) { return new long[3] = {1, 2, 3,}; }
void h(void) { for (i = 0; i < 10; i++) { if (i == 2) continue; else break; } }
void k() { do { x += 1; } while (x < 3); while (x) x--; }
void m() { switch (x) { case 1: y = 2; break; case long: y = 3; default: y = 4; } }
void t() { try { x = 1; } catch e { y = 2; } try { x = 1; } finally { y = 2; } throw; }
void u() { goto out; out: ; long[*,*] a = new long[2,3]; b = a[1,2]; s = "a" cat "b" ! "c"; }
void v() { o = new Q(4); p = new Q; x = typeid(o); y = typeid(long[*]); z = statictype(o); }
void w() { x = (double) 1 + ~2 - -3 * !4 % 5 / 6 << 1 >> 2 & 3 | 4 ^ 5; y = a ? b : c; l <: 4; }
void z() { x = a && b || c; x -= 1; x *= 2; x /= 3; x %= 4; x |= 5; x &= 6; x ^= 7; x <<= 1; x >>= 1; ++x; --x; }
long n = 5;
x = 1, y = 2;
)";
  int units = 0;
  EXPECT_EQ(parseAll(corpus, &units), "");
  EXPECT_EQ(units, 3); // two top-level units, then the end of input
}

TEST_F(Grammar, SyntaxErrorsGiveTheMessages) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"void f() { x = 1;", "Unexpected end of input; missing closing semicolon or curly brace?"},
      {"x = 1", "Unexpected end of input; missing closing semicolon or curly brace?"},
      {"x = = 1;", "Syntax error"},
      {"struct S { };", "Syntax error"},
      {"1 + ;", "Syntax error"},
  };
  for (auto &k : cases) {
    EXPECT_EQ(parseAll(k.text), k.message) << k.text;
    EXPECT_FALSE(Qel_ParserHasCarriedToken());
    EXPECT_EQ(gQel_YYValueStack, nullptr) << "stacks freed";
  }
}

TEST_F(Grammar, StructWithSuperclassMayBeEmpty) {
  EXPECT_EQ(parseAll("class S : cObject { };"), "");
  EXPECT_EQ(parseAll("class S : cObject { long a; };"), "");
}

TEST_F(Grammar, StacksGrowBy510AndKeepTheirSize) {
  int32_t before = gQel_YYStackSize;
  std::string deep;
  for (int i = 0; i < 600; ++i)
    deep += "{\n";
  for (int i = 0; i < 600; ++i)
    deep += "}\n";
  EXPECT_EQ(parseAll(deep, nullptr, true), "");
  EXPECT_GT(gQel_YYStackSize, before);
  EXPECT_EQ((gQel_YYStackSize - 1000) % 510, 0);
  EXPECT_EQ(gQel_YYValueStack, nullptr);
  // Nesting without end is refused, not grown without bound.
  std::string endless;
  for (int i = 0; i < 60000; ++i)
    endless += "{\n";
  EXPECT_EQ(parseAll(endless, nullptr, true), "Syntax error");
}

} // namespace
