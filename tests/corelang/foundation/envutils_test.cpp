// The environment layer: memory setting, paths, folders, files.
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/runtime.h"

namespace {

// The canonical form of an existing path, "" when it cannot be resolved.
std::string canonicalPath(const std::string &path) {
  // The result is copied into the returned string, so the local buffer doesn't outlive its use.
  // The tests need this form because a temporary folder may be reached through symbolic links,
  // which the functions under test resolve.
  char buffer[PATH_MAX];
  const char *resolved = realpath(path.c_str(), buffer);
  return resolved ? resolved : "";
}

// Small numbers are read as megabytes and large ones as bytes: "3" gives 3 * 1048576 = 3145728,
// while "2097152" is taken as it stands. "2049" fails under both readings, being too many
// megabytes and too few bytes.
TEST(MemSetting, AcceptsMegabytesAndBytesAndRefusesTheRest) {
  struct Case {
    const char *text;
    int ok;
    uint32_t maximum;
  };
  // Unset and empty settings fall back to this machine's default, so the expected value is
  // computed here and not written as a constant.
  const uint32_t machine = Qel_EnvDefaultMemLimit(Qel_EnvPhysicalMemory());
  const Case cases[] = {
      {nullptr, 1, machine},
      {"3", 1, 3145728u},
      {"2", 1, 2097152u},
      {"2048", 1, 2147483648u},
      {"2097152", 1, 2097152u},
      {"2147483648", 1, 2147483648u},
      {"2049", 0, 0},
      {"1", 0, 0},
      {"abc", 0, 0},
      {"-5", 0, 0},
      {"2147483649", 0, 0},
      {"99999999999999999999", 0, 0},
      // Read strictly: no sign, fraction or trailing text; empty is unset.
      {"-2147483648", 0, 0},
      {"12abc", 0, 0},
      {"64.5", 0, 0},
      {"", 1, machine},
      {" 64 ", 1, 67108864u},
  };
  // The maximum is compared only for accepted input. For refused input a search anchored at
  // position 0 checks the beginning of the message, as its end repeats the text that was given.
  for (const Case &c : cases) {
    uint32_t maximum = 0;
    char message[256] = "";
    EXPECT_EQ(Qel_EnvParseMemSetting(c.text, &maximum, message, sizeof message), c.ok)
        << (c.text ? c.text : "(unset)");
    if (c.ok)
      EXPECT_EQ(maximum, c.maximum) << c.text;
    else
      EXPECT_EQ(std::string(message).rfind("$DROVAN_MEM must be between 2097152 (2MB) and "
                                           "2147483648 (2048Mb) but is ",
                                           0),
                0u)
          << message;
  }
  char message[256];
  uint32_t maximum;
  // Here the whole message is compared, including the closing newline and the rejected text, which
  // is repeated unchanged even when it isn't a number.
  Qel_EnvParseMemSetting("2049", &maximum, message, sizeof message);
  EXPECT_STREQ(message, "$DROVAN_MEM must be between 2097152 (2MB) and 2147483648 (2048Mb) but is 2049\n");
  Qel_EnvParseMemSetting("12abc", &maximum, message, sizeof message);
  EXPECT_STREQ(message, "$DROVAN_MEM must be between 2097152 (2MB) and 2147483648 (2048Mb) but is 12abc\n");
}

// The default is half the physical memory in whole megabytes, kept between 512 MB and 2048 MB. For
// 768 MB the half, 384, is raised to 512; for 3000 MB and 12345 bytes the odd bytes are dropped,
// leaving 1500 MB.
TEST(MemSetting, DefaultFollowsTheMachine) {
  constexpr uint64_t kMB = 1048576;
  const struct {
    uint64_t physical;
    uint32_t limit;
  } cases[] = {
      {0, 512 * kMB},                   // unknown: the old default
      {768 * kMB, 512 * kMB},           // a small machine keeps 512 MB
      {2048 * kMB, 1024 * kMB},         // half
      {3000 * kMB + 12345, 1500 * kMB}, // whole megabytes
      {4096 * kMB, 2048 * kMB},
      {64 * 1024 * kMB, 2048 * kMB}, // no more than 32-bit payloads allow
  };
  for (const auto &c : cases)
    EXPECT_EQ(Qel_EnvDefaultMemLimit(c.physical), c.limit) << c.physical;
  EXPECT_GT(Qel_EnvPhysicalMemory(), 0u);
}

// Backslashes and colons become slashes, and a leading double colon becomes a step to the parent
// folder. The server and share of a network path keep their backslashes. A path with a drive
// letter is put in upper case, whereas the last part of /usr/lib/libx.dll shows that the extension
// alone doesn't cause this.
TEST(Paths, Normalisation) {
  struct Case {
    const char *in;
    const char *out;
  } cases[] = {
      {"c:\\dir\\lib.dll", "C:/DIR/LIB.DLL"},
      {"\\\\srv\\share\\x", "\\\\srv\\share/x"},
      {"::up/file", "../up/file"},
      {"a\\b:c", "a/b/c"},
      {"/usr/lib/libx.dll", "/usr/lib/libx.dll"},
      {"plain", "plain"},
      {"\\\\srv", "\\\\srv"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(Qel_EnvNormalizedPathname(c.in), c.out) << c.in;
}

TEST(Paths, SeparatorsAndNames) {
  // Both kinds of separator count: the last one is the backslash at index 3, not the slash at
  // index 1.
  const char *p = "a/b\\c";
  EXPECT_EQ(Qel_EnvGetLastPathSeparator(p), p + 3);
  EXPECT_EQ(Qel_EnvGetLastPathSeparator("none"), nullptr);
  EXPECT_STREQ(Qel_FileNameFromPath("/x/y/name.txt"), "name.txt");
  EXPECT_STREQ(Qel_FileNameFromPath("bare"), "bare");
  EXPECT_EQ(Qel_FileNameFromPath(nullptr), nullptr);
  // A path ending in a separator has no name to return, which is treated as a failed assertion and
  // not as an empty name. A null path, by contrast, is passed through as null.
  cQelException *e = Qel_Protect([] { Qel_FileNameFromPath("/x/"); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert failed in envutils line 637");

  EXPECT_EQ(Qel_EnvIsAbsolutePath("/a"), 1);
  EXPECT_EQ(Qel_EnvIsAbsolutePath("\\a"), 1);
  EXPECT_EQ(Qel_EnvIsAbsolutePath("c:/a"), 1);
  // A drive letter without a separator is relative to that drive's current folder, so it doesn't
  // count as absolute.
  EXPECT_EQ(Qel_EnvIsAbsolutePath("c:a"), 0);
  EXPECT_EQ(Qel_EnvIsAbsolutePath("a/b"), 0);
  EXPECT_EQ(Qel_EnvIsAbsolutePath(nullptr), 0);

  // A simple name is a single path component: a blank, a separator or an empty string makes it
  // invalid.
  EXPECT_EQ(Qel_EnvValidSimpleFilename("good_name.1", 0), 1);
  EXPECT_EQ(Qel_EnvValidSimpleFilename("bad name", 0), 0);
  EXPECT_EQ(Qel_EnvValidSimpleFilename("a/b", 0), 0);
  EXPECT_EQ(Qel_EnvValidSimpleFilename("", 0), 0);
}

TEST(Paths, FullPathsResolveTheDirectoryPart) {
  TempDir dir("env");
  // The folder has to exist because the directory part is resolved on disk. The final name does
  // not: "name" is never created and is simply appended.
  ASSERT_EQ(mkdir((dir.path() + "/sub").c_str(), 0755), 0);
  std::string resolved = canonicalPath(dir.path());
  ASSERT_FALSE(resolved.empty());
  EXPECT_EQ(std::string(Qel_EnvFullPathName((dir.path() + "/sub/../name").c_str())), resolved + "/name");
  // A directory that cannot be entered leaves the normalised input.
  EXPECT_STREQ(Qel_EnvFullPathName("/no/such/dir/f"), "/no/such/dir/f");
  // A bare name joins the current directory.
  EXPECT_EQ(std::string(Qel_EnvFullPathName("bare")), std::string(Qel_EnvGetCwd()) + "bare");

  char buffer[kQelMaxPath];
  EXPECT_EQ(std::string(Qel_EnvCatPathAndName(buffer, sizeof buffer, dir.path().c_str(), "f")),
            resolved + "/f");
  // An absolute name wins and the folder is ignored. A null buffer of size 0 is allowed here, and
  // the result comes back through the return value.
  EXPECT_STREQ(Qel_EnvCatPathAndName(nullptr, 0, "/ignored", "/abs/f"), "/abs/f");
  // An empty name is refused by an assertion and doesn't yield the bare folder.
  cQelException *e = Qel_Protect([] { Qel_EnvCatPathAndName(nullptr, 0, "/d", ""); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert failed in envutils line 1679");
}

TEST(Paths, OverlongInputNeverOverruns) {
  // Far longer than the usual path limit. The directory part can't be entered, so the path must
  // come back whole, neither cut nor written past a buffer.
  std::string longPath = "/" + std::string(6000, 'a') + "/f";
  EXPECT_EQ(std::string(Qel_EnvFullPathName(longPath.c_str())), longPath);
  char small[16];
  // The joined path "/a/long/folder/name" has 19 characters and needs 20 bytes with its
  // terminator, more than the 16 available.
  cQelException *e =
      Qel_Protect([&] { Qel_EnvCatPathAndName(small, sizeof small, "/a/long/folder", "name"); });
  ASSERT_NE(e, nullptr) << "a result that does not fit is an error, not an overrun";
  EXPECT_EQ(Qel_EnvSetCwd(longPath.c_str()), 0);
  char out[8];
  // Expansion cuts where joining raises an error: eight bytes hold seven characters and the
  // terminator.
  Qel_EnvExpandEnvVars("0123456789", out, sizeof out);
  EXPECT_STREQ(out, "0123456");
  Qel_EnvFullPath("name", out, sizeof out, nullptr);
  EXPECT_STREQ(out, "/vantre");
}

TEST(Paths, CurrentDirectoryEndsInASlashAndCanBeChanged) {
  TempDir dir("env");
  // The current directory belongs to the whole process, so it is remembered here and set back at
  // the end for the tests that follow.
  std::string before = Qel_EnvGetCwd();
  ASSERT_EQ(Qel_EnvSetCwd(dir.path().c_str()), 1);
  std::string resolved = canonicalPath(dir.path());
  EXPECT_FALSE(resolved.empty());
  // The closing slash is part of the result, which lets callers append a name directly.
  EXPECT_EQ(std::string(Qel_EnvGetCwd()), resolved + "/");
  EXPECT_EQ(Qel_EnvSetCwd("/no/such/folder"), 0);
  EXPECT_EQ(Qel_EnvSetCwd(nullptr), 0);
  ASSERT_EQ(Qel_EnvSetCwd(before.c_str()), 1);
}

TEST(Paths, ExpandEnvironmentVariables) {
  setenv("DROVAN_ENV_TEST_VAR", "value", 1);
  unsetenv("DROVAN_ENV_TEST_UNSET");
  char out[128];
  Qel_EnvExpandEnvVars("a/$DROVAN_ENV_TEST_VAR/b", out, sizeof out);
  EXPECT_STREQ(out, "a/value/b");
  // The variable name ends at the dot, and an unset variable expands to nothing, so the dot and
  // what follows it remain.
  Qel_EnvExpandEnvVars("x$DROVAN_ENV_TEST_UNSET.y", out, sizeof out);
  EXPECT_STREQ(out, "x.y");
  // A dollar sign without a name after it is dropped. The blanks on either side stay, which gives
  // two in a row.
  Qel_EnvExpandEnvVars("cost $ 5", out, sizeof out);
  EXPECT_STREQ(out, "cost  5");
}

TEST(Files, AttributesInfoAndFolders) {
  TempDir dir("env");
  std::string file = dir.path() + "/ro.txt";
  std::ofstream(file) << "x";
  // Makes the file read-only, which adds 4 to its attributes. The results in these tests fit
  // separate bits: 1 for an existing entry, 2 more for a folder, 4 more for read-only, and 0 for
  // nothing found.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(Qel_FileGetAttributes(file.c_str()), 5);
  EXPECT_EQ(Qel_FileGetAttributes(dir.path().c_str()), 3);
  EXPECT_EQ(Qel_FileGetAttributes((dir.path() + "/missing").c_str()), 0);
  EXPECT_EQ(Qel_FileGetAttributes(""), 0);

  int32_t time = 0;
  // The convention is the reverse of the folder functions below: 0 means success here and 1 a
  // missing file.
  EXPECT_EQ(Qel_EnvFileInfo(file.c_str(), 0, nullptr, &time, 0), 0);
  EXPECT_GT(time, 0);
  EXPECT_EQ(Qel_EnvFileInfo((dir.path() + "/missing").c_str(), 0, nullptr, &time, 0), 1);

  std::string sub = dir.path() + "/made";
  // Creating and deleting are each tried twice. The repeat returns 0, because the folder already
  // exists in one case and is already gone in the other.
  EXPECT_NE(Qel_DirectoryCreate(sub.c_str()), 0);
  EXPECT_EQ(Qel_DirectoryCreate(sub.c_str()), 0);
  EXPECT_NE(Qel_DirectoryDelete(sub.c_str()), 0);
  EXPECT_EQ(Qel_DirectoryDelete(sub.c_str()), 0);
}

TEST(Files, FileNamesAreWindows1252InsideAndUtf8Outside) {
  TempDir dir("env");
  std::string inside = dir.path() + "/caf\xe9.txt"; // e-acute in Windows-1252
  FILE *f = Qel_Core_fopen(inside.c_str(), "w");
  ASSERT_NE(f, nullptr);
  Qel_Core_fclose(f);
  // Asks the system directly for the two-byte UTF-8 name, so the check doesn't pass through the
  // conversion it is testing.
  EXPECT_EQ(access((dir.path() + "/caf\xc3\xa9.txt").c_str(), F_OK), 0);
  EXPECT_EQ(Qel_FileGetAttributes(inside.c_str()), 1);
}

TEST(Files, FileNamesOfTheCurrentDirectorySorted) {
  TempDir dir("env");
  // Created in reverse order to make the sorting visible, and with a hidden file that must not be
  // listed.
  for (const char *name : {"b.txt", "a.txt", ".hidden"})
    std::ofstream(dir.path() + "/" + name) << "x";
  ASSERT_EQ(mkdir((dir.path() + "/folder").c_str(), 0755), 0);
  std::string before = Qel_EnvGetCwd();
  ASSERT_EQ(Qel_EnvSetCwd(dir.path().c_str()), 1);
  // Joins the entries into one string for comparison. A null array gives an empty string, so a
  // missing result fails the comparison instead of crashing the test.
  auto names = [](cQelArray *array) {
    std::string all;
    for (int32_t i = 0; array && i < array->nElements(); ++i)
      all += std::string(array->getString(i)) + ";";
    return all;
  };
  // The first argument asks for files and the second for folders. Asking for neither gives a null
  // array.
  EXPECT_EQ(names(Qel_EnvGetFilenames(1, 0)), "a.txt;b.txt;");
  EXPECT_EQ(names(Qel_EnvGetFilenames(0, 1)), "folder;");
  EXPECT_EQ(names(Qel_EnvGetFilenames(1, 1)), "a.txt;b.txt;folder;");
  EXPECT_EQ(Qel_EnvGetFilenames(0, 0), nullptr);
  ASSERT_EQ(Qel_EnvSetCwd(before.c_str()), 1);
}

TEST(Files, TemplateNamesListOnlyProjects) {
  TempDir dir("env");
  char *savedHome = gQel_QELHome;
  // The closing slash is needed because the template folder's name is appended to the home path.
  // The string must live until the old pointer is restored, as the global points into it.
  std::string home = dir.path() + "/";
  gQel_QELHome = const_cast<char *>(home.c_str());
  // Starts at -1 to show that a missing template folder still sets the count to 0.
  int16_t count = -1;
  EXPECT_EQ(Qel_EnvGetTemplateNames(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(mkdir((dir.path() + "/template").c_str(), 0755), 0);
  // Only the first two qualify: the text file has another extension, the third project name is
  // hidden, and the folder made below is not a file despite its name.
  for (const char *name : {"a.dvp", "b.dxp", "c.txt", ".hidden.dvp"})
    std::ofstream(dir.path() + "/template/" + name) << "x";
  ASSERT_EQ(mkdir((dir.path() + "/template/folder.dvp").c_str(), 0755), 0);
  char **names = Qel_EnvGetTemplateNames(nullptr, &count);
  ASSERT_EQ(count, 2);
  // Copied into strings and then ordered, since the test does not rely on the order of the list
  // and the array is freed before the end.
  std::string first = names[0], second = names[1];
  if (first > second)
    std::swap(first, second);
  EXPECT_EQ(first, dir.path() + "/template/a.dvp");
  EXPECT_EQ(second, dir.path() + "/template/b.dxp");
  Qel_EnvFreeTemplateNames(names, count);
  gQel_QELHome = savedHome;
}

TEST(Time, DelayOfNothingReturnsAtOnceAndTicksAdvance) {
  int32_t before = Qel_EnvGetTickCount();
  Qel_EnvDelay(0);
  Qel_EnvDelay(-5);
  Qel_EnvDelay(1); // one sixtieth of a second
  // A lower bound only, as a delay may last longer than asked. It fits ticks of a tenth of a
  // millisecond, of which a sixtieth of a second holds about 166.
  EXPECT_GE(Qel_EnvGetTickCount() - before, 160);
}

TEST(Memory, NonCollectedBlocksLieInTheLowRegion) {
  // The second argument asks for cleared memory, which the check of the last byte confirms. The
  // address must stay below 4 GB to fit the 32-bit pointers of word code.
  auto *block = static_cast<char *>(Qel_EnvAllocPtr(100, 1));
  ASSERT_NE(block, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(block), 0x100000000ull);
  EXPECT_EQ(block[99], 0);
  // Growing a block may move it, so the old pointer is replaced by the returned one and only that
  // one is freed.
  block = static_cast<char *>(Qel_EnvReallocPtr(block, 5000));
  ASSERT_NE(block, nullptr);
  Qel_EnvFreePtr(block);
}

TEST(Memory, TheCoreGlobalsHave32BitAddresses) {
  // Word code names globals such as gQel's fields by 32-bit addresses.
  EXPECT_LT(reinterpret_cast<uintptr_t>(gQel), 0x100000000ull);
  EXPECT_LT(reinterpret_cast<uintptr_t>(&gQel_ArgCount), 0x100000000ull);
}

// However the process ends, console output it wrote before reaches its
// file or pipe; standard output here is a file, so it is fully buffered.
TEST(FatalEnd, ConsoleOutputWrittenBeforeReachesTheFile) {
  TempDir dir("fatalend");
  std::string out = dir.path() + "/out";
  struct Case {
    const char *name;
    void (*end)();
    bool aborts; // else it exits with status 1
  } cases[] = {
      {"access violation", [] { std::raise(SIGSEGV); }, false},
      {"abort", [] { std::abort(); }, true},
      {"escaped exception", [] { std::terminate(); }, true},
  };
  for (const Case &c : cases) {
    // EXPECT_EXIT runs this in a child process, so redirecting standard output and installing the
    // handlers leave the test program itself untouched.
    auto body = [&] {
      if (!std::freopen(out.c_str(), "w", stdout))
        std::_Exit(3);
      // Installed before the text is written and the process ends, so that the handlers are in
      // place when the signal arrives.
      Qel_EnvInstallSignals();
      qelrt::consoleOutput("written before\n");
      c.end();
    };
    // The access violation is turned into an ordinary exit with status 1 and a message on standard
    // error. The other two must still die by SIGABRT after the output has been written, as
    // std::terminate ends in abort by default.
    if (c.aborts)
      EXPECT_EXIT(body(), testing::KilledBySignal(SIGABRT), "") << c.name;
    else
      EXPECT_EXIT(body(), testing::ExitedWithCode(1), "Address exception") << c.name;
    // Read by the parent once the child has ended. Opening with "w" empties the file for each
    // case, so text left by an earlier one can't satisfy the comparison.
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "written before\n") << c.name;
  }
}

} // namespace
