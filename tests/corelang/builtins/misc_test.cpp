// Core builtins on values, arrays, strings and the environment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "builtintest.h"
#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/misc.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

namespace {

// Integer texts follow C's prefixes: "0x1F" is hexadecimal and a leading 0 means octal, so "017"
// passes and "08" fails on its 8. A double needs a point or an exponent, so no text in the table
// satisfies both checks. Leading blanks are accepted, trailing ones are not.
TEST(MiscBuiltins, NumberTexts) {
  struct {
    const char *text;
    int isInteger, isDouble;
  } cases[] = {
      {"0x1F", 1, 0}, {" 12", 1, 0}, {"12", 1, 0},  {"-7", 1, 0},      {"12 ", 0, 0},   {"08", 0, 0},
      {"017", 1, 0},  {"1.0", 0, 1}, {"1e5", 0, 1}, {"-2.5E-3", 0, 1}, {"", 0, 0},      {"abc", 0, 0},
      {"1.5x", 0, 0}, {".", 0, 0},   {"e", 0, 0},   {" 3.25", 0, 1},   {"3.25 ", 0, 0},
  };
  for (auto c : cases) {
    EXPECT_EQ(Qel_IsInteger(c.text), c.isInteger) << '"' << c.text << '"';
    EXPECT_EQ(Qel_IsDouble(c.text), c.isDouble) << '"' << c.text << '"';
  }
  EXPECT_EQ(Qel_IsInteger(nullptr), 0);
  EXPECT_EQ(Qel_IsDouble(nullptr), 0);
}

TEST(MiscBuiltins, TimeAndProcess) {
  std::int32_t before = static_cast<std::int32_t>(std::time(nullptr));
  std::int32_t t = Qel_GetTime();
  EXPECT_GE(t, before);
  // The clock can move on between the two readings; five seconds leaves room for a slow machine.
  EXPECT_LE(t, before + 5);
  EXPECT_EQ(Qel_GetPid(), static_cast<std::int32_t>(getpid()));
}

TEST(MiscBuiltins, Environment) {
  ::setenv("DROVAN_MISC_TEST_VAR", "caf\xC3\xA9", 1); // UTF-8 outside
  // The two UTF-8 bytes C3 A9 come back as the single internal byte E9.
  EXPECT_STREQ(Qel_Getenv("DROVAN_MISC_TEST_VAR"), "caf\xE9");
  ::unsetenv("DROVAN_MISC_TEST_VAR");
  // EXPECT_EQ compares the pointers here, not the texts: an unset, empty or null name must give
  // the shared gQel_NullString itself.
  EXPECT_EQ(Qel_Getenv("DROVAN_MISC_TEST_VAR"), gQel_NullString);
  EXPECT_EQ(Qel_Getenv(""), gQel_NullString);
  EXPECT_EQ(Qel_Getenv(nullptr), gQel_NullString);

  // DROVANHOME is the home directory, whatever the environment says.
  ::unsetenv("DROVANHOME");
  // EXPECT_STREQ takes two null pointers as equal, so without this check the comparisons below
  // could pass with no home directory set.
  ASSERT_NE(gQel_QELHome, nullptr);
  EXPECT_STREQ(Qel_Getenv("DROVANHOME"), gQel_QELHome);
  ::setenv("DROVANHOME", "/elsewhere/", 1);
  EXPECT_STREQ(Qel_Getenv("DROVANHOME"), gQel_QELHome);
  ::unsetenv("DROVANHOME");
}

TEST(MiscBuiltins, PreferencesDirectory) {
  // The globals are pointed at arrays on this test's stack, so they must be put back before it
  // returns. The checks are EXPECT, not ASSERT, so that a failure still reaches the restoring
  // lines.
  char *savedVtr = gQel_VTRHome;
  char *savedHome = gQel_QELHome;
  char vtr[] = "/prefs/here/";
  char home[] = "/home/dir/";
  char empty[] = "";
  gQel_VTRHome = vtr;
  gQel_QELHome = home;
  EXPECT_STREQ(Qel_PrefsDir(), "/prefs/here/");
  // An empty gQel_VTRHome counts as unset, and the lookup falls through to gQel_QELHome.
  gQel_VTRHome = empty;
  EXPECT_STREQ(Qel_PrefsDir(), "/home/dir/");
  // With the first global still empty and this one null, the VTRHOME environment variable is what
  // remains.
  gQel_QELHome = nullptr;
  ::setenv("VTRHOME", "/from/env/", 1);
  EXPECT_STREQ(Qel_PrefsDir(), "/from/env/");
  ::unsetenv("VTRHOME");
  gQel_VTRHome = savedVtr;
  gQel_QELHome = savedHome;
}

// A unique temporary directory, removed at the end; the current directory
// is put back.
class WorkingDirectory : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    // mkdtemp writes the name it chose over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/drovan_misc_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    savedInitial_ = gQel_InitialWorkingDir;
  }
  void TearDown() override {
    // Leave the temporary directory before deleting it, or the process would be left in a
    // directory that no longer exists and the next SetUp could not read its current path.
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    gQel_Proc = nullptr;
    gQel_InitialWorkingDir = savedInitial_;
  }
  std::filesystem::path saved_;
  std::string dir_;
  char *savedInitial_ = nullptr;
};

TEST_F(WorkingDirectory, SetAndGet) {
  std::filesystem::create_directory(dir_ + "/sub");
  // b.txt is made before a.txt, so the a, b order expected below cannot come from the order of
  // creation.
  std::FILE *f = std::fopen((dir_ + "/b.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  f = std::fopen((dir_ + "/a.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  Qel_SetWorkingDirectory(dir_.c_str());
  // The result ends in a slash although the path given had none.
  EXPECT_EQ(std::string(Qel_GetWorkingDirectory()), dir_ + "/");
  cQelArray *files = Qel_GetFilenames(1, 0);
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->nElements(), 2);
  EXPECT_STREQ(files->getString(0), "a.txt");
  EXPECT_STREQ(files->getString(1), "b.txt");
  // Only the presence of "sub" is checked, by its first three characters, so other entries or a
  // suffix after the name do not fail the test.
  cQelArray *dirs = Qel_GetFilenames(0, 1);
  ASSERT_NE(dirs, nullptr);
  bool hasSub = false;
  for (std::int32_t i = 0; i < dirs->nElements(); ++i)
    hasSub |= std::strncmp(dirs->getString(i), "sub", 3) == 0;
  EXPECT_TRUE(hasSub);

  // Relative to the current directory.
  Qel_SetWorkingDirectory("sub");
  EXPECT_EQ(std::string(Qel_GetWorkingDirectory()), dir_ + "/sub/");

  EXPECT_EQ(errorOf([] { Qel_SetWorkingDirectory(nullptr); }), "Pathname must not be NIL");
  EXPECT_EQ(errorOf([] { Qel_SetWorkingDirectory(gQel_NullString); }), "Pathname must not be NIL");
  std::string missing = dir_ + "/missing";
  EXPECT_EQ(errorOf([&] { Qel_SetWorkingDirectory(missing.c_str()); }), "Invalid path (" + missing + ")");
  // The three failed calls above must leave the current directory where it was.
  EXPECT_EQ(std::string(Qel_GetWorkingDirectory()), dir_ + "/sub/");
}

// The two procedure symbols differ only in their names, so it is the name "Top Level" that makes
// the call move gQel_InitialWorkingDir too.
TEST_F(WorkingDirectory, TopLevelMovesTheInitialDirectory) {
  std::string before = gQel_InitialWorkingDir ? gQel_InitialWorkingDir : "";
  // Inside a procedure the initial directory stays.
  gQel_Proc = new cQelUserProcSym("work", kQelTypeVoid);
  Qel_SetWorkingDirectory(dir_.c_str());
  EXPECT_EQ(std::string(gQel_InitialWorkingDir ? gQel_InitialWorkingDir : ""), before);
  // At top level it follows.
  gQel_Proc = new cQelUserProcSym("Top Level", kQelTypeVoid);
  // The current directory is already dir_ by now; the initial directory must follow all the same.
  Qel_SetWorkingDirectory(dir_.c_str());
  ASSERT_NE(gQel_InitialWorkingDir, nullptr);
  EXPECT_EQ(std::string(gQel_InitialWorkingDir), dir_ + "/");
}

TEST(MiscBuiltins, TypeQueries) {
  ScopedClass object("cObject", kQelTypeObject);
  // The object symbol is passed as the parent, which is what makes an array a kind of object
  // below, and not the reverse.
  ScopedClass array("cArray", kQelTypeArray, object.symbol());
  EXPECT_EQ(Qel_IsKindOf(kQelTypeArray, kQelTypeObject), 1);
  EXPECT_EQ(Qel_IsKindOf(kQelTypeObject, kQelTypeArray), 0);
  EXPECT_EQ(Qel_IsKindOf(kQelTypeObject, kQelTypeObject), 1);
  EXPECT_STREQ(Qel_TypeName(kQelTypeObject), Qel_SymNameString(kQelTypeObject));
  // The bad code is the first argument here and the second in the next check, since both are
  // validated.
  EXPECT_EQ(errorOf([] { Qel_IsKindOf(1300, kQelTypeObject); }),
            "Invalid type code (1300) in call to cIsKindOf");
  EXPECT_EQ(errorOf([] { Qel_IsKindOf(kQelTypeObject, 0); }), "Invalid type code (0) in call to cIsKindOf");
  EXPECT_EQ(errorOf([] { Qel_TypeName(5000); }), "Invalid type code (5000) in call to cTypeName");

  // The symbol of the value's type, array bits removed.
  EXPECT_EQ(Qel_GetMetaData(Any(kQelTypeObject, cQelObject::create())), object.symbol());
  EXPECT_EQ(Qel_GetMetaData(Any(Qel_MakeArrayCode(kQelTypeObject, 1), Qel_Array(kQelTypeObject, 1))),
            object.symbol());
  EXPECT_EQ(Qel_GetMetaData(Any()), gQel_ObjectSymbols[kQelTypeUnknown]);
  // A type without a symbol is an internal fault.
  std::int16_t outside = 1250;
  // If some class had claimed this code, the check below would no longer test a missing symbol.
  ASSERT_EQ(gQel_ObjectSymbols[outside], nullptr);
  EXPECT_NE(errorOf([&] { Qel_GetMetaData(Any::tagged(outside, 1)); }).find("Assert failed in misc"),
            std::string::npos);
}

// The format has a sign bit, a power of 16 stored plus 64, and a 56-bit fraction. For example,
// 118.625 is hexadecimal 76.A, or 0.76A times 16 squared: the exponent byte is 0x42, or 0xC2 with
// the sign, followed by 76 A0.
TEST(MiscBuiltins, IbmDouble) {
  struct {
    double value;
    unsigned char bytes[8];
  } cases[] = {
      {1.0, {0x41, 0x10, 0, 0, 0, 0, 0, 0}},
      {-1.0, {0xC1, 0x10, 0, 0, 0, 0, 0, 0}},
      {0.5, {0x40, 0x80, 0, 0, 0, 0, 0, 0}},
      {100.0, {0x42, 0x64, 0, 0, 0, 0, 0, 0}},
      {-118.625, {0xC2, 0x76, 0xA0, 0, 0, 0, 0, 0}},
      {0.1, {0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {std::nan(""), {0, 0, 0, 0, 0, 0, 0, 0}},
      {1e-300, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1e300, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {HUGE_VAL, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  // Values outside the format's range, roughly 5e-79 to 7e75, do not raise: 1e-300 becomes zero,
  // while 1e300 and infinity become the largest magnitude. NaN becomes zero.
  for (auto &c : cases) {
    cQelArray *a = Qel_ToIBMdouble(c.value);
    ASSERT_EQ(a->nElements(), 8);
    EXPECT_EQ(a->GetArrayType(), kQelTypeChar);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(static_cast<unsigned char>(a->getChar(i)), c.bytes[i]) << c.value << " byte " << i;
  }
}

TEST(MiscBuiltins, LongToObject) {
  ScopedClass objectClass("cObject", kQelTypeObject);
  ScopedClass arrayClass("cArray", kQelTypeArray, objectClass.symbol());
  cQelObject *object = cQelObject::create();
  // Only the low 32 bits of the address survive, so on a 64-bit platform Qel_LongToObject has to
  // find the whole pointer again from them.
  auto asLong = [](const void *p) { return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(p)); };
  EXPECT_EQ(Qel_LongToObject(asLong(object)), object);
  cQelArray *array = Qel_Array(kQelTypeLong, 3);
  EXPECT_EQ(Qel_LongToObject(asLong(array)), array);
  EXPECT_EQ(Qel_LongToObject(0), nullptr);
  // Not objects: a string, the inside of an object, numbers anywhere.
  EXPECT_EQ(Qel_LongToObject(asLong(Qel_CopyString("not an object at all"))), nullptr);
  // Only the start of an object counts, not an address 8 bytes into it.
  EXPECT_EQ(Qel_LongToObject(asLong(object) + 8), nullptr);
  // These numbers need not be mapped addresses, so the call must reject them without faulting.
  for (std::int32_t n : {1, 4096, 0x12345678, -1, -4096, 0x7FFFFFF0})
    EXPECT_EQ(Qel_LongToObject(n), nullptr) << n;
  // An internal object has no class.
  cQelObject *internal = new cQelObject();
  EXPECT_EQ(Qel_LongToObject(asLong(internal)), nullptr);

  // A class defined in source counts once its identifier is allocated.
  const short sourceID = 990;
  ScopedClass sourceClass("cSourceThing", sourceID, objectClass.symbol());
  cQelObject *thing = cQelObject::create();
  thing->SetTypeID(sourceID);
  // Identifiers are handed out downwards. With the next one at 999, 990 is not yet allocated and
  // the object is refused; at 989 it has been, and the same object is accepted.
  std::int16_t savedNext = gQel_NextStructID;
  gQel_NextStructID = 999;
  EXPECT_EQ(Qel_LongToObject(asLong(thing)), nullptr);
  gQel_NextStructID = sourceID - 1;
  EXPECT_EQ(Qel_LongToObject(asLong(thing)), thing);
  gQel_NextStructID = savedNext;
}

TEST(MiscBuiltins, OptionalInterfaces) {
  EXPECT_EQ(Qel_OdbcInterfacePresent(), 0);
  EXPECT_EQ(Qel_IpcInterfacePresent(), 0);
  // The answer follows this process-wide flag, so it is cleared again for later tests.
  gQel_IpcPresent = 1;
  EXPECT_EQ(Qel_IpcInterfacePresent(), 1);
  gQel_IpcPresent = 0;
}

TEST(MiscBuiltins, TracingSwitches) {
  gQel->TraceCalls = 0;
  gQel->TraceEvents = 0;
  testing::internal::CaptureStdout();
  // Each switch returns its previous state. Setting it to the state it already has prints nothing,
  // which is why the expected output holds one line per real change.
  EXPECT_EQ(Qel_TraceCalls(1), 0);
  EXPECT_EQ(Qel_TraceCalls(1), 1);
  EXPECT_EQ(Qel_TraceCalls(0), 1);
  EXPECT_EQ(Qel_LogEvents(1), 0);
  EXPECT_EQ(Qel_LogEvents(0), 1);
  EXPECT_EQ(Qel_LogEvents(0), 0);
  // Flush before the capture ends, or text still held by the console layer would be missing from
  // it.
  qelrt::consoleFlush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Begin Tracing Calls\nStop Tracing Calls\nBegin Tracing Events\nStop Tracing Events\n");
  EXPECT_EQ(gQel->TraceCalls, 0);
  EXPECT_EQ(gQel->TraceEvents, 0);
}

} // namespace
