// The lexer: tokens, literals, escapes, keywords, folding of integer
// constant expressions, and the errors of bad input.
#include "tokdump.h"

#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/lex.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  const char *source;
  const char *tokens;
};
void PrintTo(const Case &c, std::ostream *os) { *os << Printable(c.source); }

class LexTokens : public testing::TestWithParam<Case> {};

TEST_P(LexTokens, GivesTheTokenStream) {
  EXPECT_EQ(DumpTokens(GetParam().source), GetParam().tokens) << GetParam().source;
}

// A dot gives the same token as an arrow. Folding waits for an operand that stands alone: in x + 1
// + 2 the 1 belongs to x, so nothing is added, and the first argument of a call is left as written
// while the second is folded. Shift counts wrap at 32, so 1 << 33 is 1 << 1 = 2, and 2147483647 +
// 1 wraps to the smallest value. ~0 + !0 is -1 + 1 = 0. The operators && and ** are never folded
// here, nor are constants with a decimal point.
INSTANTIATE_TEST_SUITE_P(
    Table, LexTokens,
    testing::Values(
        // Punctuation and operators.
        Case{"a.b a->b", "IDENTIFIER(a) ARROW (->) IDENTIFIER(b) IDENTIFIER(a) ARROW (->) IDENTIFIER(b)"},
        Case{"... ..", "TRIPLE_DOT (...) ARROW (->) ARROW (->)"},
        Case{"1..2", "D_CONSTANT(1.) D_CONSTANT(.2)"},
        Case{"<<= >>= <: :: ** != ^= |= ||", "LEFT_LEFT_EQUAL (<<=) RIGHT_RIGHT_EQUAL (>>=) LEFT_COLON (<:) "
                                             "COLON_COLON (::) STAR_STAR (**) NOT_EQUAL (!=) EXOR_EQUAL (^=) "
                                             "OR_EQUAL (|=) OR_OR (||)"},
        Case{"a /* c */ b // d\n c", "IDENTIFIER(a) IDENTIFIER(b) IDENTIFIER(c)"},
        // Numbers.
        Case{"0x1f", "L_CONSTANT(0x1F)"}, Case{"10L 1.5L", "L_CONSTANT(10) D_CONSTANT(1.5) IDENTIFIER(L)"},
        Case{"1e5 2.5e-3 7.", "D_CONSTANT(1e5) D_CONSTANT(2.5e-3) D_CONSTANT(7.)"},
        Case{"2147483648", "L_CONSTANT(2147483648)"},
        // Character and string constants.
        Case{"'\\x41' 'z' '\\n'", "C_CONSTANT(A) C_CONSTANT(z) C_CONSTANT(\\x0A)"},
        Case{"'\\xA'", "C_CONSTANT(\\x0A)"}, Case{"'\\377'", "L_CONSTANT(0xFF)"},
        Case{"\"a\\tb\\101\\x42\"", "S_CONSTANT(a\tbAB)"}, Case{"\"ab\\\ncd\"", "S_CONSTANT(abcd)"},
        // Names and keywords.
        Case{"int while NIL NULL foo_$1", "DATATYPE(12) while NIL_CONSTANT NIL_CONSTANT IDENTIFIER(foo_$1)"},
        // Folding of integer constant expressions.
        Case{"a[2*3+1]", "IDENTIFIER(a) [ L_CONSTANT(7) ]"},
        Case{"x = -5;", "IDENTIFIER(x) = L_CONSTANT(-5) ;"},
        Case{"x + 1 + 2", "IDENTIFIER(x) + L_CONSTANT(1) + L_CONSTANT(2)"},
        Case{"f(1+2)", "IDENTIFIER(f) ( L_CONSTANT(1) + L_CONSTANT(2) )"},
        Case{"f(a, 1+2)", "IDENTIFIER(f) ( IDENTIFIER(a) , L_CONSTANT(3) )"},
        Case{"x = 017 + 0;", "IDENTIFIER(x) = L_CONSTANT(15) ;"},
        Case{"x = 1 ? 2 : 3;", "IDENTIFIER(x) = L_CONSTANT(2) ;"},
        Case{"x = 0 ? 2 : 3 + 4;", "IDENTIFIER(x) = L_CONSTANT(7) ;"},
        Case{"x = 1 << 33;", "IDENTIFIER(x) = L_CONSTANT(2) ;"},
        Case{"x = 2 + 3 * 4 - 1;", "IDENTIFIER(x) = L_CONSTANT(13) ;"},
        Case{"x = 7 == 7 && 1;", "IDENTIFIER(x) = L_CONSTANT(1) AND_AND (&&) L_CONSTANT(1) ;"},
        Case{"x = ~0 + !0;", "IDENTIFIER(x) = L_CONSTANT(0) ;"},
        Case{"x = 'a' + 1;", "IDENTIFIER(x) = L_CONSTANT(98) ;"},
        Case{"x = 2147483647 + 1;", "IDENTIFIER(x) = L_CONSTANT(-2147483648) ;"},
        Case{"x = 2 ** 3;", "IDENTIFIER(x) = L_CONSTANT(2) STAR_STAR (**) L_CONSTANT(3) ;"},
        Case{"x = (int)-1;", "IDENTIFIER(x) = ( DATATYPE(12) ) - L_CONSTANT(1) ;"},
        Case{"x = 1.5 + 2;", "IDENTIFIER(x) = D_CONSTANT(1.5) + L_CONSTANT(2) ;"}));

struct ErrorCase {
  const char *source;
  const char *message;
};
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << Printable(c.source); }

class LexErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LexErrors, AreCompileErrors) {
  EXPECT_EQ(LexError(GetParam().source, LexInput::String), GetParam().message) << GetParam().source;
}

// 4294967296 is 2^32, the first value that does not fit in 32 bits; 2147483648 is still accepted
// in the table above. Escapes are stricter in strings: two hex digits or three octal digits are
// required there, while the character constant '\xA' is valid with one.
INSTANTIATE_TEST_SUITE_P(
    Table, LexErrors,
    testing::Values(
        ErrorCase{"x = 7/0;", "Divide by zero in integer constant expression"},
        ErrorCase{"x = 7%0;", "Modulo zero in integer constant expression"},
        ErrorCase{"019", "Invalid octal constant \"019\""},
        ErrorCase{"4294967296", "Integer constant overflow: 4294967296"},
        ErrorCase{"0x100000000", "Integer constant overflow: 0x100000000"},
        ErrorCase{"unsigned x;", "Attempt to use reserved (but unimplemented) keyword \"unsigned\""},
        ErrorCase{"''", "Character constant must contain a character"},
        ErrorCase{"'ab'", "Character constant must contain only one character"},
        ErrorCase{"'\\\n'", "Character constant not terminated"},
        ErrorCase{"\"abc", "Unexpected EOF in string constant; probably missing end-quote"},
        ErrorCase{"a /* b", "Unexpected EOF in comment; probably missing \"*/\""},
        ErrorCase{"\"\\x4g\"",
                  "Invalid hex character 0x67 ('g') in string constant (must have exactly 2 digits)"},
        ErrorCase{"'\\x4g'", "Invalid hex character 0x67 ('g') in character constant"},
        ErrorCase{"\"\\12\"",
                  "Invalid octal character 0x22 ('\"') in string constant (must have exactly 3 digits)"},
        ErrorCase{"'\\18'", "Invalid octal character 0x38 ('8') in character constant"},
        ErrorCase{"'\\q'", "Invalid character 0x71 ('q') after backslash in constant"},
        ErrorCase{"a \\ b", "Unexpected backslash character"},
        ErrorCase{"x = '", "Character constant not terminated"}));

// A constant whose text raises ends where it ends as written: the text
// after it is read as its writer meant, not as a constant its closing quote
// would open.
class LexReadingOn : public testing::TestWithParam<Case> {};

TEST_P(LexReadingOn, AfterAnErrorInAConstant) {
  // A single "error" followed by the semicolon shows that the rest of the constant was dropped
  // without raising a second error.
  EXPECT_EQ(DumpTokensReadingOn(GetParam().source), GetParam().tokens) << GetParam().source;
}

// After the bad \q, an escaped quote still does not end the string, so the semicolon behind it is
// dropped too. Without a closing quote only what was read is lost: in the last case the semicolon,
// y and the next line all remain.
INSTANTIATE_TEST_SUITE_P(Table, LexReadingOn,
                         testing::Values(Case{"x \"a\\q\"; y\n", "IDENTIFIER(x) error ; IDENTIFIER(y)"},
                                         Case{"\"\\xZZ\"; y\n", "error ; IDENTIFIER(y)"},
                                         // The quote that the escape took is the closing one.
                                         Case{"\"\\x\"; y\n", "error ; IDENTIFIER(y)"},
                                         Case{"\"\\q \\\" ;\"; y\n", "error ; IDENTIFIER(y)"},
                                         // A string goes on over a line end to its quote.
                                         Case{"\"a\\q\nb\"; y\n", "error ; IDENTIFIER(y)"},
                                         Case{"'\\q'; y\n", "error ; IDENTIFIER(y)"},
                                         Case{"'xy'; y\n", "error ; IDENTIFIER(y)"},
                                         // No quote on the line: no more than what was read.
                                         Case{"'\\q; y\nz\n", "error ; IDENTIFIER(y) IDENTIFIER(z)"}));

// Text written in '...' as a string ends at its quote, however long: past
// what the lexer can read again, the rest of the line was lost.
TEST(LexReadingOn, ALongCharacterConstantEndsAtItsQuote) {
  // The lengths range from the shortest constant that is too long to one that exceeds both a
  // 510-character line and the 8191 characters of a string.
  for (int length : {2, 64, 65, 300, 9000}) {
    const std::string source = "'" + std::string(length, 's') + "'; y\n";
    EXPECT_EQ(DumpTokensReadingOn(source), "error ; IDENTIFIER(y)") << length;
  }
}

TEST(LexStrings, HoldAtMost8191Characters) {
  // Backslash-newline joins lines without storing anything, so the string
  // can be longer than a line.
  auto source = [](int length) {
    std::string s = "\"";
    for (int i = 0; i < length; ++i) {
      // A join goes in after every 2000 characters but not before the first. For 8191 characters
      // that makes four, at 2000, 4000, 6000 and 8000, none of which count towards the length.
      if (i > 0 && i % 2000 == 0)
        s += "\\\n";
      s += 'a';
    }
    return s + "\"";
  };
  std::string ok = DumpTokens(source(8191));
  // The prefix is checked first and only 80 characters are printed on failure, which keeps a very
  // long string out of the log.
  ASSERT_EQ(ok.rfind("S_CONSTANT(", 0), 0u) << ok.substr(0, 80);
  EXPECT_EQ(ok.size(), std::string("S_CONSTANT()").size() + 8191);
  // The limit counts stored characters, so one more than 8191 fails although no single line is
  // long.
  EXPECT_EQ(LexError(source(8192), LexInput::String), "String too long - perhaps missing end-quote");
  EXPECT_EQ(DumpTokensReadingOn(source(8192) + "; y\n"), "error ; IDENTIFIER(y)");
}

TEST(LexKanji, DoubleByteCharactersGoTogether) {
  // The mode is global, so it is switched off again at the end; otherwise later tests would read
  // bytes from 0x80 upwards in pairs.
  gQel_KanjiMode = 1;
  // A trail byte of 0x5C is no backslash inside a double-byte character.
  EXPECT_EQ(DumpTokens("\"\x82\x5C\" '\x82\xA0'"), "S_CONSTANT(\x82\x5C) L_CONSTANT(0x82A0)");
  EXPECT_EQ(LexError("x \x82\xA0", LexInput::String),
            "Unexpected Kanji character outside string or character literal");
  gQel_KanjiMode = 0;
}

TEST(LexKeywords, SearchAndNames) {
  EXPECT_TRUE(Qel_IsKeyword("while"));
  EXPECT_FALSE(Qel_IsKeyword("unsigned")); // reserved only
  EXPECT_FALSE(Qel_IsKeyword("whilst"));
  EXPECT_STREQ(Qel_LexTokenToKeyword(353), "NIL");
  EXPECT_STREQ(Qel_LexTokenname(353), "NIL");
  // A single-character token is named by the character itself, while other tokens have a name of
  // their own.
  EXPECT_STREQ(Qel_LexTokenname(';'), ";");
  EXPECT_STREQ(Qel_LexTokenname(IDENTIFIER), "IDENTIFIER");
  const kw_table *table = nullptr;
  int32_t count = 0;
  Qel_LexGetKeywordTable(&table, &count);
  ASSERT_EQ(count, 61);
  // Each name is compared with the one before it, hence the start at 1. The strict comparison
  // refuses duplicates as well as a wrong order, so a new keyword must be put in its sorted place
  // and the count above raised.
  for (int32_t i = 1; i < count; ++i)
    EXPECT_LT(std::string(table[i - 1].name), std::string(table[i].name)) << "table must stay sorted";
}

TEST(LexConsole, LongLinesReadOnIntoTheNextChunk) {
  // 510 characters and the newline make 511, so this line just fills one chunk.
  std::string line(510, 'a');
  EXPECT_EQ(DumpTokens(line + "\n", LexInput::Console), "IDENTIFIER(" + line + ")");
  // Read 511 characters at a time, a longer line goes on in the next chunk:
  // one name, not two.
  std::string longer(600, 'b');
  EXPECT_EQ(DumpTokens(longer + "\nc", LexInput::Console), "IDENTIFIER(" + longer + ") IDENTIFIER(c)");
  // A directive is one chunk at most.
  EXPECT_EQ(LexError("#define X " + std::string(600, 'd') + "\nc", LexInput::Console),
            "Input line too long or macro size exceeded");
}

TEST(LexConsole, CarriageReturnsEndLines) {
  // A lone carriage return separates b from c just as the pair \r\n separates a from b.
  EXPECT_EQ(DumpTokens("a\r\nb\rc", LexInput::Console), "IDENTIFIER(a) IDENTIFIER(b) IDENTIFIER(c)");
}

TEST(LexContext, QuotesTheLinesAroundTheError) {
  ResetLexer();
  char context[1024] = "";
  cQelException *error = Qel_Protect([&] {
    Qel_LexInit(3, nullptr, "first line\nsecond 019 rest\n");
    // The lexer returns 0 at the end of the input. Here the loop is left earlier, by the exception
    // that 019 raises as an invalid octal constant.
    while (Qel_yylex() != 0) {
    }
  });
  ASSERT_NE(error, nullptr);
  // The context comes from the lexer's current state, so it must be fetched after the error and
  // before ResetLexer.
  Qel_LexContextN(context, sizeof context);
  ResetLexer();
  std::string text = context;
  EXPECT_EQ(text.rfind("Error Context:\n", 0), 0u) << text;
  EXPECT_NE(text.find("[line 1] first line"), std::string::npos) << text;
  EXPECT_NE(text.find("[line 2] second 019"), std::string::npos) << text;
  // The marker stands where reading had stopped when the error was raised.
  EXPECT_NE(text.find("<>"), std::string::npos) << text;
}

TEST(LexContext, ErrorAtTheEndOfALine) {
  ResetLexer();
  ASSERT_NE(Qel_Protect([] {
              Qel_LexInit(3, nullptr, "a\n019\nb\n");
              while (Qel_yylex() != 0) {
              }
            }),
            nullptr);
  char context[1024];
  Qel_LexContextN(context, sizeof context);
  ResetLexer();
  EXPECT_STREQ(context, "Error Context:\n[line 1] a\n[line 2] 019<>");
}

TEST(LexContext, NoInputYet) {
  ResetLexer();
  // No token is requested after this, so the context has no line to quote and gives its fixed text
  // instead of an empty one.
  Qel_LexInit(3, nullptr, "");
  char context[200];
  Qel_LexContextN(context, sizeof context);
  EXPECT_STREQ(context, "Error Context:\n[No input processed]");
}

} // namespace
