// The preprocessor: definitions, expansion, conditionals, pragmas, includes.
#include "tokdump.h"

#include "corelang/cppdef.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/lex.h"
#include "corelang/spath.h"
#include "support/searchpath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string console(const std::string &source) { return DumpTokens(source, LexInput::Console); }

struct Case {
  const char *source;
  const char *tokens;
};
// Found by gtest through the argument's namespace. It shows the source text of a failing case,
// where gtest would otherwise dump the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << Printable(c.source); }

class CppExpansion : public testing::TestWithParam<Case> {};

TEST_P(CppExpansion, GivesTheTokenStream) {
  EXPECT_EQ(console(GetParam().source), GetParam().tokens) << GetParam().source;
}

// Bodies are pasted as text: F(1,2)*3 becomes 1+2*3, which folds to 7 and not 9. Commas inside
// parentheses or quotes do not separate arguments, a parameter's name inside a string stays as it
// is, and a macro with parameters used without parentheses remains a name. Inside a skipped block
// the inner #ifdef, #else and #endif are still paired, so only the outer #else switches reading
// back on.
INSTANTIATE_TEST_SUITE_P(
    Table, CppExpansion,
    testing::Values(
        Case{"#define N 5\nx = N;\n", "IDENTIFIER(x) = L_CONSTANT(5) ;"},
        Case{"#define F(a,b) a+b\nx = F(1,2)*3;\n", "IDENTIFIER(x) = L_CONSTANT(7) ;"},
        Case{"#define F( a , b ) b a\nF( (1,2) , \"),\" )\n",
             "S_CONSTANT(),) ( L_CONSTANT(1) , L_CONSTANT(2) )"},
        Case{"#define F(a) a\nF;\n", "IDENTIFIER(F) ;"}, Case{"#define Z() 9\nZ()\n", "L_CONSTANT(9)"},
        Case{"#define S(a) \"a\" a\nS(1)\n", "S_CONSTANT(a) L_CONSTANT(1)"},
        Case{"#define A B\n#define B 3\nA\n", "L_CONSTANT(3)"},
        Case{"#define N 1\n#define N 2\nN\n", "L_CONSTANT(2)"},
        Case{"#define N 1\n#undef N\n#undef NOTHING\nN\n", "IDENTIFIER(N)"},
        Case{"#define X */\n/* X */ y\n", "IDENTIFIER(y)"},
        Case{"#define X */\n/* a\nX */ y\n", "IDENTIFIER(y)"},
        Case{"#define M zz\n\"a\\\nM\" M\n", "S_CONSTANT(aM) IDENTIFIER(zz)"},
        Case{"#define M zz\n// M\nM\n", "IDENTIFIER(zz)"}, Case{"/* a\n#define Q 1\n*/ Q\n", "IDENTIFIER(Q)"},
        Case{"#define P(a,b,c,d,e,f,g,h,i,j) j i\nP(1,2,3,4,5,6,7,8,9,10)\n", "L_CONSTANT(10) L_CONSTANT(9)"},
        Case{"#ifdef FOR_QEL\na\n#else\nb\n#endif\n", "IDENTIFIER(a)"},
        Case{"#ifndef FOR_QEL\na\n#else\nb\n#endif\n", "IDENTIFIER(b)"},
        Case{"#ifdef NOPE\n#ifdef FOR_QEL\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\n", "IDENTIFIER(d)"},
        Case{"#ifdef NOPE\n#define Q 1\n#endif\nQ\n", "IDENTIFIER(Q)"},
        Case{"#ifdefFOR_WIN32\na\n#endif\n", "IDENTIFIER(a)"}, Case{"  #  define T 4\nT\n", "L_CONSTANT(4)"},
        Case{"FOR_QEL FOR_WIN32 QEL_MAJOR_VER_2 DROVAN_MAJOR_VER_2 QEL_VER_201 DROVAN_VER_201\n",
             "L_CONSTANT(1) L_CONSTANT(1) L_CONSTANT(1) L_CONSTANT(1) L_CONSTANT(1) L_CONSTANT(1)"},
        Case{"\n\n__LINE__ __FILE__\n", "L_CONSTANT(3) S_CONSTANT(Console)"}));

struct ErrorCase {
  const char *source;
  const char *message;
};
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << Printable(c.source); }

class CppErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CppErrors, AreCompileErrors) {
  EXPECT_EQ(LexError(GetParam().source), GetParam().message) << GetParam().source;
  // This matters for the sources that try to define BAD; the others pass it because they never
  // name it.
  EXPECT_EQ(Qel_CppLookupMacro("BAD"), nullptr) << "a failed definition is removed";
}

// Ten parameters are accepted in the table above, so eleven is the first refused count. A use must
// also have all its arguments on one line. In the #ifndef case the inner #endif closes the inner
// #ifdef, which leaves the outer one open, and the message gives the line where that one began, 2.
INSTANTIATE_TEST_SUITE_P(
    Table, CppErrors,
    testing::Values(
        ErrorCase{"#define BAD(a,b,c,d,e,f,g,h,i,j,k) k\n", "#define syntax error"},
        ErrorCase{"#define BAD(1) x\n", "#define syntax error"},
        ErrorCase{"#define BAD(a b) x\n", "#define syntax error"},
        ErrorCase{"#define REC REC+1\nREC\n", "Macro expansion too complex (maybe recursive?)"},
        ErrorCase{"#define F(a) a\nF(1,2)\n", "bad #macro expansion"},
        ErrorCase{"#define F(a,b) a\nF(1,\n2)\n", "bad #macro expansion"},
        ErrorCase{"#else\n", "#else without corresponding #ifdef or #ifndef"},
        ErrorCase{"#endif\n", "#endif without corresponding #ifdef or #ifndef"},
        ErrorCase{"x\n#ifndef NOPE\n#ifdef NOPE\n#endif\n", "#ifndef on line 2 without corresponding #endif"},
        ErrorCase{"#pragma foo\n", "Unrecognized #pragma: foo"},
        ErrorCase{"#pragma translator sideways\n", "Unrecognized translator pragma: sideways"},
        ErrorCase{"#bogus\n", "Invalid or unrecognized preprocessor control line"},
        ErrorCase{"#\n", "Invalid or unrecognized preprocessor control line"},
        ErrorCase{"#include \"no/such/file.h\"\n", "Cannot open #include file 'no/such/file.h'"}));

// A use of a macro that cannot be expanded stays as written, its error is
// raised where it stands, and the rest of its line is expanded as ever.
struct LineCase {
  const char *name;
  std::string source;
  std::string tokens;
};
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class CppBadUses : public testing::TestWithParam<LineCase> {};

TEST_P(CppBadUses, AreRaisedAtTheirName) {
  // Reading goes on after each error, and the word "error" in the stream marks the place where it
  // was raised. This checks the position of an error as well as the tokens after it.
  EXPECT_EQ(DumpTokensReadingOn(GetParam().source), GetParam().tokens) << GetParam().source;
}

// Each use brings its own leading blank, so the result can follow other text directly.
std::string ones(int uses) {
  std::string line;
  for (int i = 0; i < uses; ++i)
    line += " ONE";
  return line;
}

// Each token is followed by a blank, so a caller that expects n constants at the end of the stream
// asks for n - 1 and writes the last one without it.
std::string constants(int count) {
  std::string tokens;
  for (int i = 0; i < count; ++i)
    tokens += "L_CONSTANT(1) ";
  return tokens;
}

// RA and RB expand into each other, and F(2) becomes G(2), then F(2) again, so neither ever ends.
// PM takes one argument, so PM(1, 2) fails for its count and not for recursion.
const std::string kMacros = "#define ONE 1\n#define RA (RB + 1)\n#define RB (RA + 1)\n#define F G\n"
                            "#define G(a) F(a)\n#define PM(a) (a)\n";

// In the last case the first 20 uses become constants, the 21st raises the error and stays a name,
// and the 22nd is replaced again because the count starts anew for the rest of the line.
INSTANTIATE_TEST_SUITE_P(
    Table, CppBadUses,
    testing::Values(
        LineCase{"recursive", kMacros + "x RA; ONE\n", "IDENTIFIER(x) error IDENTIFIER(RA) ; L_CONSTANT(1)"},
        // The arguments a use takes from the line are part of it.
        LineCase{"with arguments from the line", kMacros + "F(2) ONE\n",
                 "error IDENTIFIER(F) ( L_CONSTANT(2) ) L_CONSTANT(1)"},
        // Each at its own name.
        LineCase{"two on a line", kMacros + "PM(1, 2) RA ONE\n",
                 "error IDENTIFIER(PM) ( L_CONSTANT(1) , L_CONSTANT(2) ) error IDENTIFIER(RA) L_CONSTANT(1)"},
        LineCase{"a macro naming itself", "#define S S\nS = 1; S\n",
                 "error IDENTIFIER(S) = L_CONSTANT(1) ; error IDENTIFIER(S)"},
        // A line takes 20 replacements, the rest of it 20 more.
        LineCase{"20 replacements", kMacros + ones(20) + "\n", constants(19) + "L_CONSTANT(1)"},
        LineCase{"22 replacements", kMacros + ones(22) + "\n",
                 constants(20) + "error IDENTIFIER(ONE) L_CONSTANT(1)"}));

TEST(CppNames, OverlongNamesAreRefused) {
  // One character more than the 63 allowed. The #define message differs from that of #ifdef and
  // #undef, so the checks below are not interchangeable.
  std::string name(64, 'n');
  EXPECT_EQ(LexError("#define " + name + " 1\n"), "#define constant too long (max=63 characters)");
  EXPECT_EQ(LexError("#ifdef " + name + "\n#endif\n"), "#define name too long (max=63 characters)");
  EXPECT_EQ(LexError("#undef " + name + "\n"), "#define name too long (max=63 characters)");
  EXPECT_EQ(LexError("#pragma " + name + "\n"), "#pragma name too long (max=63 characters)");
  // Exactly 63 characters are accepted; the empty string means that no error was raised.
  EXPECT_EQ(LexError("#define OK 1\n#define " + std::string(63, 'm') + " 2\n"), "");
}

TEST(CppDefine, BodyIsBounded) {
  // Qel_CppDefine takes the line without its # but with the newline at the end. The limit lies
  // somewhere between the 4000 characters that fit and the 5000 that do not.
  std::string text = "define BIG " + std::string(5000, 'x') + "\n";
  cQelException *error = Qel_Protect([&] { Qel_CppDefine(text.c_str()); });
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->GetText(), "#define too long");
  // The name had already been read when the body proved too long, so this makes sure that no
  // partly built macro stays in the table.
  EXPECT_EQ(Qel_CppLookupMacro("BIG"), nullptr);
  std::string fits = "define FITS " + std::string(4000, 'x') + "\n";
  EXPECT_EQ(Qel_Protect([&] { Qel_CppDefine(fits.c_str()); }), nullptr);
  EXPECT_NE(Qel_CppLookupMacro("FITS"), nullptr);
}

TEST(CppExpand, ResultLongerThanTheLineIsRefused) {
  // Each use expands to 100 characters: four of them do not fit a line.
  std::string body(100, 'y');
  std::string source = "#define L " + body + "\nL L L L L L\n";
  EXPECT_EQ(LexError(source), "Input line too long or macro size exceeded");
  // Two uses give 2 * 100 characters and a blank, 201 in all, which still fits.
  EXPECT_EQ(console("#define L " + body + "\nL L\n"), "IDENTIFIER(" + body + ") IDENTIFIER(" + body + ")");
}

TEST(CppExpand, ByteOf255InABodyStaysText) {
  // A parameter is stored as 255 and its number: written text must not
  // pass for one.
  EXPECT_EQ(LexError("#define X \xFF\x01\nX\n"), "");
  // The macro has one real parameter here, so the expansion does look for stored markers in the
  // body. Only the absence of an error is checked, not the resulting tokens.
  EXPECT_EQ(LexError("#define Y(a) \xFF\x02 a\nY(1)\n"), "");
}

TEST(CppPragma, TranslatorTakesEffectEvenWhileSkipping) {
  // The setting is a global that outlives a single source, so the test gives it a known value
  // first and returns it to 0 at the end.
  gQel_TranslatorVirtual = 0;
  EXPECT_EQ(console("#ifdef NOPE\n#pragma translator virtual\n#endif\nx\n"), "IDENTIFIER(x)");
  EXPECT_EQ(gQel_TranslatorVirtual, 1);
  console("#pragma translator nonvirtual\n");
  EXPECT_EQ(gQel_TranslatorVirtual, 0);
}

TEST(CppPredefined, DateHasTheTimeOfDay) {
  std::string date = console("__DATE__\n");
  // S_CONSTANT(Www Mmm dd hh:mm:ss yyyy)
  ASSERT_EQ(date.size(), std::string("S_CONSTANT()").size() + 24) << date;
  // "S_CONSTANT(" is 11 characters long, and in "Www Mmm dd hh:mm:ss yyyy" the first colon has
  // index 13.
  EXPECT_EQ(date[11 + 13], ':');
}

TEST(CppStandard, MacrosOfTheLanguage) {
  Qel_CppStandardDefines();
  // The argument is not a constant, so nothing is folded and the parentheses of the body remain
  // visible in the stream.
  EXPECT_EQ(console("cBaseType(t)\n"), "( ( IDENTIFIER(t) ) & L_CONSTANT(0x3FFF) )");
  QelMacro *m = Qel_CppLookupMacro("assert");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 1);
  EXPECT_EQ(m->codespace, 0);
}

// A callback for Qel_RegisterPreDefines: it takes no arguments and defines its macros through
// Qel_CppDefine, in the same form without the #.
void defineWindowDefault() {
  char line[64];
  std::snprintf(line, sizeof line, "define CW_USE_DEFAULT %d\n", -1);
  Qel_CppDefine(line);
}

TEST(CppPredefined, CallbacksRunAfterThePredefinedMacros) {
  Qel_RegisterPreDefines(defineWindowDefault);
  // Registering alone defines nothing; this call runs the callbacks, so it has to come after the
  // registration.
  Qel_CppPreDefines();
  // The body is -1 in both uses. At the start of the input the minus stays a token of its own,
  // while after the = it is folded into the constant.
  EXPECT_EQ(console("CW_USE_DEFAULT\n"), "- L_CONSTANT(1)");
  EXPECT_EQ(console("x = CW_USE_DEFAULT;\n"), "IDENTIFIER(x) = L_CONSTANT(-1) ;");
}

TEST(CppTable, CodeSpaceMacrosAreDeleted) {
  int16_t saved = gQel_CodeSpace;
  // A macro belongs to the code space that is current when it is defined, so the value must be set
  // before the definition and can be restored right after it.
  gQel_CodeSpace = 7;
  Qel_CppDefine("define SEVEN 7\n");
  gQel_CodeSpace = saved;
  // The array is indexed by code space: a nonzero entry asks for the macros of that space to be
  // deleted. Only entry 7 is set, so FOR_QEL has to survive.
  int16_t flags[66] = {};
  flags[7] = 1;
  Qel_CppDeleteCodeSpaceMacros(flags);
  EXPECT_EQ(Qel_CppLookupMacro("SEVEN"), nullptr);
  EXPECT_NE(Qel_CppLookupMacro("FOR_QEL"), nullptr);
}

// #include files live in a directory of their own.
class CppInclude : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/drovan-cpp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The lexer is reset before its files are removed, since a test that ended in an error may
    // have stopped in the middle of one.
    ResetLexer();
    fs::remove_all(dir_);
  }
  // Missing folders are created, so names such as "one/x.h" work. Binary mode keeps carriage
  // returns and NUL bytes as given, and the temporary stream is closed at the end of its
  // statement, so the file is complete before the path is returned.
  std::string write(const std::string &name, const std::string &text) {
    std::string path = dir_ + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string include(const std::string &path) { return "#include \"" + path + "\"\n"; }
  std::string dir_;
  // gtest builds a new fixture object for every test, so this member lives for one test only.
  ScopedSearchPath searchPath_;
};

TEST_F(CppInclude, ReadsTheFileAndComesBack) {
  std::string a = write("a.h", "#define FROM_A 11\nin_a __FILE__ __LINE__\r\n");
  EXPECT_EQ(console(include(a) + "FROM_A __LINE__\n"),
            "IDENTIFIER(in_a) S_CONSTANT(" + a + ") L_CONSTANT(2) L_CONSTANT(11) L_CONSTANT(2)");
}

TEST_F(CppInclude, DirectivesContinueOverLines) {
  std::string a = write("a.h", "#define TWO \\\n 2\nTWO\n");
  EXPECT_EQ(console(include(a)), "L_CONSTANT(2)");
  // The backslash promises another line, but the file ends there. The directive is not completed
  // from the text of the including source.
  std::string b = write("b.h", "#define TWO \\\n");
  EXPECT_EQ(LexError(include(b)), "Unterminated preprocessor statement in file \"" + b + "\"");
}

TEST_F(CppInclude, LinesOfAFileHoldAtMost510Characters) {
  std::string ok = write("ok.h", std::string(510, 'a') + "\n");
  EXPECT_EQ(console(include(ok)), "IDENTIFIER(" + std::string(510, 'a') + ")");
  // One character more than fits. The line must raise an error and not be split into two names.
  std::string bad = write("bad.h", std::string(511, 'a') + "\nb\n");
  EXPECT_EQ(LexError(include(bad)), "Input line too long or macro size exceeded");
}

TEST_F(CppInclude, ANulByteEndsItsLine) {
  // The length is given because the constructor would otherwise stop at the first NUL. The 19
  // bytes are the 18 characters of the literal and its closing NUL.
  std::string a = write("nul.h", std::string("first\n\0stale\nlast\n", 19));
  EXPECT_EQ(console(include(a)), "IDENTIFIER(first) IDENTIFIER(last)");
}

TEST_F(CppInclude, EleventhLevelIsRefused) {
  std::string self = dir_ + "/self.h";
  // The file includes itself, so only the limit on levels ends the descent: ten levels are open
  // when the eleventh is refused.
  write("self.h", include(self));
  EXPECT_EQ(LexError(include(self)), "Too many levels (11) of #include files");
  EXPECT_EQ(gQel_LexIncludeDepth, 0) << "files are closed after the error";
}

TEST_F(CppInclude, NestedIncludesUseTheSearchPath) {
  write("one/x.h", "in_one\n");
  write("two/x.h", "in_two\n");
  write("two/y.h", "y_in_two\n");
  std::string outer = write("outer.h", "#include \"x.h\"\n#include \"y.h\"\n");
  // Folders are searched in the order in which they were added, so x.h comes from "one" although
  // "two" has one as well, and y.h is found by going on to the second. A slash at the end of a
  // folder name makes no difference.
  Qel_SearchPathAdd((dir_ + "/one").c_str(), QEL_PATH_SLASH);
  Qel_SearchPathAdd((dir_ + "/two/").c_str(), QEL_PATH_SLASH);
  EXPECT_EQ(console(include(outer)), "IDENTIFIER(in_one) IDENTIFIER(y_in_two)");
}

TEST_F(CppInclude, ConditionalLeftOpenStaysOpen) {
  std::string a = write("open.h", "#ifdef NOPE\n");
  // The end of the file does not close its #ifdef. The console text is therefore skipped until its
  // own #else, and its #endif closes the conditional that was opened in the file.
  EXPECT_EQ(console(include(a) + "hidden\n#else\nshown\n#endif\n"), "IDENTIFIER(shown)");
}

} // namespace
