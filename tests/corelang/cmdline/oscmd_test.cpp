// Operating-system commands, IBM numbers, dump lines and the pointer checks.
#include "corelang/oscmd.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "corelang/dictary.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/mem/memcs.h"
#include "corelang/misc.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"

namespace {

// Runs the call under Qel_Protect and turns the exception it hands back into its text. When
// nothing was raised the pointer is null and the result is an empty string, so comparing with an
// expected message also fails if the call succeeded.
template <typename F>
std::string errorOf(F &&call) {
  cQelException *e = Qel_Protect([&] { call(); });
  return e ? std::string(e->GetText()) : std::string();
}

// Reads exactly 8 bytes, so shorter buffers must not be passed. The 16 digits and the closing NUL
// fit well within the 32 characters.
std::string hex(const unsigned char *b) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5],
                b[6], b[7]);
  return text;
}

// The buffer that Qel_DoubleToIBM returns belongs to the caller. Its bytes are copied into the
// string before Qel_EnvFreePtr releases it.
std::string ibm(double v) {
  unsigned char *b = Qel_DoubleToIBM(v);
  std::string s = hex(b);
  Qel_EnvFreePtr(b);
  return s;
}

class OsCommandFiles : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/drovan-oscmd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  bool exists(const std::string &name) const { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
  std::string dir_;
};

TEST(IBMNumbers, KnownForms) {
  // The first byte holds the sign and a power of 16 biased by 64, the rest a fraction. Here 0x40
  // means 16^0 and the fraction digit 8 means 8/16, which gives 0.5.
  EXPECT_EQ(ibm(0.5), "4080000000000000");
  // 0xC1 is the sign bit 0x80 plus 0x41, that is 16^1, and the fraction digit 1 is 1/16: 16 * 1/16
  // = 1, negative.
  EXPECT_EQ(ibm(-1.0), "C110000000000000");
  EXPECT_EQ(ibm(0.0), "0000000000000000");
  // As 1/16 * 16^64 this would need the biased exponent 128, one more than the 7 bits hold, so the
  // largest pattern is given instead.
  EXPECT_EQ(ibm(std::ldexp(1.0, 252)), "7FFFFFFFFFFFFFFF"); // 16^63
  EXPECT_EQ(ibm(-std::ldexp(1.0, 252)), "7FFFFFFFFFFFFFFF");
  // Written as 1/16 * 16^-64, the biased exponent is 0 and the first fraction digit 1.
  EXPECT_EQ(ibm(std::ldexp(1.0, -260)), "0010000000000000");   // 16^-65: the smallest
  EXPECT_EQ(ibm(std::ldexp(0.999, -260)), "0000000000000000"); // below it
  const unsigned char half[] = {0x40, 0x80, 0, 0, 0, 0, 0, 0};
  const unsigned char minusOne[] = {0xC1, 0x10, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Qel_IBMToDouble(half, 8), 0.5);
  EXPECT_EQ(Qel_IBMToDouble(minusOne, 8), -1.0);
  EXPECT_EQ(Qel_IBMToDouble(minusOne, 2), -1.0); // missing low bytes are zero
  // A length of 1 leaves no fraction byte and 9 is more than the format has; both give 0 and raise
  // nothing.
  EXPECT_EQ(Qel_IBMToDouble(minusOne, 1), 0.0);
  EXPECT_EQ(Qel_IBMToDouble(minusOne, 9), 0.0);
  // A zero fraction makes the whole number zero, whatever the exponent says.
  const unsigned char bareExponent[] = {0x41, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Qel_IBMToDouble(bareExponent, 8), 0.0);
}

TEST(IBMNumbers, RoundTripIsExactAndLongFractionsTruncate) {
  // The exponent counts in steps of 4 bits, so up to 3 leading bits of the 56-bit fraction may be
  // zero. At least 53 remain, as many as a double has, which is why equality can be exact here.
  const double values[] = {1.0, -2.75, 3.141592653589793, 1e-70, 6.02214076e23, -7e75, 0.1, 123456789.0};
  for (double v : values) {
    unsigned char *b = Qel_DoubleToIBM(v);
    EXPECT_EQ(Qel_IBMToDouble(b, 8), v) << v;
    Qel_EnvFreePtr(b);
  }
  // 56 fraction bits all set: the three that do not fit are dropped.
  const unsigned char full[] = {0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The full value is 16 - 2^-52. Cut to 53 bits it becomes 16 - 2^-49, while rounding to nearest
  // would have given 16.0.
  EXPECT_EQ(Qel_IBMToDouble(full, 8), 16.0 - std::ldexp(1.0, -49));
}

TEST(ByteOrder, Swaps) {
  EXPECT_EQ(Qel_EnvSwapShort(0x1234), 0x3412);
  // The argument is negative as an int16_t. Shifting it right with its sign would fill the upper
  // byte with ones, and the result would not be 0x00FF.
  EXPECT_EQ(Qel_EnvSwapShort(static_cast<int16_t>(0xFF00)), 0x00FF);
  EXPECT_EQ(Qel_EnvSwapLong(0x12345678), 0x78563412);
}

TEST(OsCommands, SplittingKeepsQuotedPieces) {
  // Double quotes group and are removed, a backslash keeps a quote inside such a piece, and single
  // quotes are ordinary characters. Blanks and tabs at either end produce no empty arguments.
  auto args = Qel_SplitCommandLine("  cp \"a b.txt\"\t'c' \"say \\\"hi\\\"\"  ");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "cp");
  EXPECT_EQ(args[1], "a b.txt");
  EXPECT_EQ(args[2], "'c'");
  EXPECT_EQ(args[3], "say \"hi\"");
}

TEST_F(OsCommandFiles, RunReportsTheRealExitStatus) {
  EXPECT_EQ(Qel_RunSystem("true"), 0);
  EXPECT_EQ(Qel_RunSystem("false"), 1);
  EXPECT_EQ(Qel_RunSystem("  sh -c \"exit 3\"  "), 3);
  // $$ is the process number of the inner shell, which kills itself. Death by a signal is reported
  // as 128 plus the signal number, here 137.
  EXPECT_EQ(Qel_RunSystem("sh -c \"kill -9 $$\""), 128 + 9);
  // A program that cannot be started gives -1, which cannot be mistaken for an exit status of 0 to
  // 255.
  EXPECT_EQ(Qel_RunSystem("no-such-program-anywhere-here"), -1);
  // A background command is started without waiting.
  EXPECT_EQ(Qel_RunSystem(("touch " + dir_ + "/bg &").c_str()), 0);
  // The command may still be running when the call returns, so the file is polled for up to 500 *
  // 2 ms, about a second, and the loop ends as soon as it appears.
  for (int i = 0; i < 500 && !exists("bg"); ++i)
    usleep(2000);
  EXPECT_TRUE(exists("bg"));
}

TEST_F(OsCommandFiles, NoShellInterpretsTheCommand) {
  std::string marker = dir_ + "/injected";
  testing::internal::CaptureStdout();
  // With no shell between, the semicolon is just part of an argument: echo prints the whole rest
  // of the line and exits with 0. Its output is captured only to keep it out of the test log.
  EXPECT_EQ(Qel_RunSystem(("echo a; touch " + marker).c_str()), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(exists("injected"));
}

TEST(OsCommands, EmptyCommandsRaise) {
  const std::string message = "Empty command-string passed to cExecOSCommand";
  EXPECT_EQ(errorOf([] { Qel_RunSystem(" \t "); }), message);
  // The & is taken off as the background mark first, and what remains is blank, so this counts as
  // empty too.
  EXPECT_EQ(errorOf([] { Qel_RunSystem("  & "); }), message);
  EXPECT_EQ(errorOf([] { Qel_RunSystem(nullptr); }), message);
}

TEST_F(OsCommandFiles, CheckOutRunsCompanionThenSourceInTheFilesFolder) {
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // The file name replaces %s and reaches the inner sh as $0, so each run leaves a file named
  // after its argument. The relative name "where" records the folder in which the command ran.
  gQel_CheckOutCmd = Qel_CopyString("sh -c \"touch \\\"$0.out\\\"; pwd > where\" %s");
  std::string source = dir_ + "/my prog.dva";
  EXPECT_EQ(Qel_CheckInOut(nullptr, source.c_str(), 0), 0);
  // One call has run the command for the .dvd beside the source as well as for the .dva itself.
  // The blank in the name did not split the argument. Only the existence of both files is checked,
  // not their order.
  EXPECT_TRUE(exists("my prog.dvd.out"));
  EXPECT_TRUE(exists("my prog.dva.out"));
  std::ifstream where(dir_ + "/where");
  std::string folder;
  std::getline(where, folder);
  char real[PATH_MAX];
  // The folder is compared after realpath because pwd may print the resolved path when the
  // temporary directory is reached through a symbolic link.
  EXPECT_EQ(folder, realpath(dir_.c_str(), real));
  char after[PATH_MAX];
  // The change of folder must not outlast the call, or relative paths used later in this process
  // would point elsewhere.
  EXPECT_STREQ(getcwd(after, sizeof after), before);

  gQel_CheckOutCmd = Qel_CopyString("false");
  // The error display is standard error without windows.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Qel_CheckInOut(nullptr, source.c_str(), 0), 1);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Check out of " + source + " failed"), std::string::npos) << out;
}

TEST_F(OsCommandFiles, CheckInLimitsAndCancel) {
  gQel_CheckInCmd = Qel_CopyString("touch ran");
  // The filler makes up the total: a folder name of 24 characters, the slash and 235 times x give
  // 260. A path of this length is already refused, before any command runs.
  std::string longPath = dir_ + "/" + std::string(260 - dir_.size() - 1, 'x');
  ASSERT_EQ(longPath.size(), 260u);
  EXPECT_EQ(Qel_CheckInOut(nullptr, longPath.c_str(), 1), kQelCheckCancelled);
  // A comment is asked for; without a prompt dialog that is a cancel.
  gQel_CheckInCmd = Qel_CopyString("touch ran %m");
  EXPECT_EQ(Qel_CheckInOut(nullptr, (dir_ + "/a.dv").c_str(), 1), kQelCheckCancelled);
  // The command would have created this file in the folder of the checked file, so its absence
  // shows that neither of the two calls got as far as running it.
  EXPECT_FALSE(exists("ran"));
}

TEST(OsCommands, NativeBuildCommandsForOurToolchain) {
  char *compile = nullptr, *link = nullptr, *extension = nullptr, *rules = nullptr;
  Qel_EnvGetCCCmds(&compile, &link, &extension, &rules);
  ASSERT_TRUE(compile && link && extension && rules);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::string(compile).rfind("g++ ", 0), 0u) << compile;
  EXPECT_NE(std::string(compile).find("-fPIC"), std::string::npos);
  EXPECT_NE(std::string(link).find("-shared"), std::string::npos) << link;
  // The command ends in "-o " with the blank, so that the name of the output can be appended
  // directly.
  EXPECT_EQ(std::string(link).substr(std::strlen(link) - 3), "-o ") << link;
  EXPECT_STREQ(extension, "so");
  for (const char *rule : {".ccp.obp:", ".ccl.obl:", ".cca.oba:"})
    EXPECT_NE(std::string(rules).find(rule), std::string::npos) << rule;
}

TEST(EnvDiagnostics, DumpLinesAndPointers) {
  gQel_DumpIndent = 2;
  testing::internal::CaptureStdout();
  Qel_DumpLine("value %d", 7);
  Qel_DumpSingleLine("single");
  gQel_DumpFile = 1;
  Qel_DumpLine("suppressed");
  // Both globals are put back before the check, so that a failing comparison does not leave later
  // tests with an indent or with dumping diverted.
  gQel_DumpFile = 0;
  gQel_DumpIndent = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " - -value 7\n - - -single\n");

  int word = 0;
  auto *p = reinterpret_cast<char *>(&word);
  EXPECT_EQ(Qel_PointerOK(p), 1);
  // An address that is off by one byte from an int is refused, while null passes this check;
  // callers that cannot take null need Qel_PointerNotNIL as well.
  EXPECT_EQ(Qel_PointerOK(p + 1), 0);
  EXPECT_EQ(Qel_PointerOK(nullptr), 1);
  EXPECT_EQ(Qel_PointerNotNIL(nullptr), 0);
  EXPECT_EQ(Qel_PointerNotNIL(p), 1);
}

// cMemProtected and cLongToObject read only live blocks of the collected memory.
TEST(EnvDiagnostics, ObjectChecksAcceptOnlyLiveBlocks) {
  cQelDictionary *dict = Qel_Dictionary(1);
  // Objects travel as 32-bit integers here, so only the low 32 bits of the address are kept.
  auto address = static_cast<int32_t>(reinterpret_cast<uintptr_t>(dict));
  EXPECT_GE(Qel_cMemProtected(address), 1); // this frame refers to it
  // An address inside a live block does not count, only the start of one.
  EXPECT_EQ(Qel_cMemProtected(address + 8), 0);
  EXPECT_EQ(Qel_cMemProtected(12345), 0);
  EXPECT_EQ(Qel_cMemProtected(0), 0);
  EXPECT_EQ(Qel_cMemProtected(static_cast<int32_t>(0x7FFFFFF0)), 0);

  EXPECT_EQ(Qel_LongToObject(0), nullptr);
  EXPECT_EQ(Qel_LongToObject(address + 8), nullptr);
  EXPECT_EQ(Qel_LongToObject(12345), nullptr);
  // The text is a valid allocation but carries no object, so being handed out by the library is
  // not enough to pass for one.
  char *text = Qel_CopyString("not an object at all, only text");
  EXPECT_EQ(Qel_LongToObject(static_cast<int32_t>(reinterpret_cast<uintptr_t>(text))), nullptr);
  // The positive check depends on the dictionary being known as a library class in this build;
  // otherwise only the refusals above are tested.
  if (Qel_IsLibraryClass(kQelIDDictionary)) {
    EXPECT_EQ(Qel_LongToObject(address), dict);
  }
}

} // namespace
