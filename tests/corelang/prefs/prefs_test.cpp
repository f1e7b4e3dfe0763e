// The preferences store: the table, setting and typed reading, the file's
// two statement forms, the round trip through a save, the files a save
// must not replace or must first keep, the handlers.
#include "corelang/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corelang/any.h"
#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/dictary.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "posix/temporaries.h"
#include "support/fsyncprobe.h"
#include "support/seconduser.h"
#include "support/testenum.h"

namespace {

std::string errorOf(void (*call)(Any), Any value) {
  cQelException *e = Qel_Protect([&] { call(value); });
  return e ? std::string(e->GetText()) : std::string();
}

Any stored(const char *name) { return Any::fromDouble(Qel_GetPreference(name)); }

// An enumeration entered for the tests (the core's own when it has none yet).
cQelEnumSym *ensureEnum(const char *name, TestEnumValues values) {
  if (cQelSym *sym = Qel_EnumSymLookup(name))
    return static_cast<cQelEnumSym *>(sym);
  return MakeTestEnum(name, values);
}

// Each test has an empty store and its own preferences directory.
class Prefs : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/drovan-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    savedHome_ = gQel_VTRHome;
    gQel_VTRHome = Qel_EnvStrDup(dir_.c_str());
    // A reading of no file: what an earlier test read is forgotten.
    Qel_InitUserPreferences();
    gQel->Preferences = nullptr;
  }
  void TearDown() override {
    Qel_EnvFreePtr(gQel_VTRHome);
    gQel_VTRHome = savedHome_;
    std::system(("rm -rf '" + dir_ + "'").c_str());
    gQel->Preferences = nullptr;
  }

  std::string file() const { return dir_ + "/prefs.dvl"; }
  void writeFile(const std::string &text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string readFile() const { return readFileAt(file()); }
  static std::string readFileAt(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Answers how many statements the reading skipped.
  int readText(const std::string &text) {
    writeFile(text);
    std::FILE *f = std::fopen(file().c_str(), "r");
    EXPECT_NE(f, nullptr);
    if (!f)
      return -1;
    const int skipped = Qel_ReadPreferencesFrom(f);
    std::fclose(f);
    return skipped;
  }
  // The names in a folder, sorted, but those starting with ".".
  static std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    DIR *d = opendir(folder.c_str());
    while (dirent *e = d ? readdir(d) : nullptr)
      if (e->d_name[0] != '.')
        names.push_back(e->d_name);
    if (d)
      closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  }
  int filesInDir() const { return static_cast<int>(namesIn(dir_).size()); }

  std::string dir_;
  char *savedHome_ = nullptr;
};

TEST_F(Prefs, TableHasTheCoreNamesInOrder) {
  int n = 0;
  while (gQel_PrefTable[n].name)
    ++n;
  EXPECT_EQ(n, 56);
  EXPECT_STREQ(gQel_PrefTable[0].name, "EditingStyle");
  EXPECT_STREQ(gQel_PrefTable[55].name, "UseOracle8OCI");
  EXPECT_EQ(Qel_FindPrefEntry("OracleLongDefaultLength")->defaultValue, 32767);
  EXPECT_EQ(Qel_FindPrefEntry("indentwidth"), nullptr); // names compare exactly
}

TEST_F(Prefs, StartUpFontSizesAndStartingValues) {
  // Start-up read no file: the sizes took their fall-backs.
  EXPECT_EQ(gQel_SrcWinPointSize, 12);
  EXPECT_EQ(gQel_ControlFontSize, 10);
  // Start-up sets both display switches whatever the file says.
  EXPECT_EQ(gQel_DisplayErrors, 1);
  EXPECT_EQ(gQel_DisplayWarnings, 1);
  // ExtrudeOK holds true while it reports its default, false.
  EXPECT_EQ(gQel_ExtrudeOK, 1);
  EXPECT_EQ(Qel_AnyToBoolean(Qel_GetUserPreference("ExtrudeOK").getAny()), 0);
}

TEST_F(Prefs, PlainStatementsStoreNumbers) {
  readText("IndentWidth : 3\nA : 1.5e3\nB : 010\nC:0x1F\n  D   :   -2.5  \n");
  EXPECT_EQ(stored("IndentWidth").typeCode(), kQelTypeDouble);
  EXPECT_EQ(stored("IndentWidth").getDouble(), 3.0);
  EXPECT_EQ(gQel_IndentWidth, 3);
  EXPECT_EQ(stored("A").getDouble(), 1500.0);
  EXPECT_EQ(stored("B").getDouble(), 8.0);
  EXPECT_EQ(stored("C").getDouble(), 31.0);
  EXPECT_EQ(stored("D").getDouble(), -2.5);
  Any reported = Qel_GetUserPreference("IndentWidth");
  if (Qel_StructSymLookup("short")) {
    EXPECT_EQ(reported.typeCode(), kQelTypeShort);
    EXPECT_EQ(reported.payloadLong(), 3);
  }
  Qel_DeletePreference("IndentWidth");
  EXPECT_EQ(gQel_IndentWidth, 4);
}

TEST_F(Prefs, NumbersOutOfRangeAreHeldAtTheEnds) {
  struct Case {
    const char *text;
    int32_t value;
  } cases[] = {{"99999999999999999999", 32767}, {"-1e30", -32768}, {"70000", 32767}, {"-7", -7}};
  for (const Case &c : cases) {
    readText(std::string("IndentWidth : ") + c.text + "\n");
    EXPECT_EQ(gQel_IndentWidth, c.value) << c.text;
    Any reported = Qel_GetUserPreference("IndentWidth");
    if (Qel_StructSymLookup("short")) {
      EXPECT_EQ(reported.payloadLong(), c.value) << c.text;
    }
  }
  Qel_DeletePreference("IndentWidth");
}

TEST_F(Prefs, MalformedStatementsAreSkipped) {
  const int skipped = readText("NoColon\n"
                               "Empty :   \n"
                               "Open : \"unterminated\n"
                               "Word : NotAnEnumeratorAnywhere\n"
                               "   \n"
                               "Good : 7\n"
                               "cSetPref(\"Unclosed\", 5;\n"
                               "cSetPref(\"NoValue\", );\n");
  cQelDictionary *dict = static_cast<cQelDictionary *>(gQel->Preferences);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(stored("Good").getDouble(), 7.0);
  for (const char *name : {"NoColon", "Empty", "Open", "Word", "Unclosed", "NoValue"})
    EXPECT_FALSE(dict->EntryExists(name)) << name;
  EXPECT_EQ(skipped, 6) << "the blank line is no statement";
  // A NUL has no place in the text: its line is skipped, and the reading
  // goes on after it.
  const char nuls[] = "Before : 1\nNul\0 : 2\n\0\0\0\nAfter : 3\n";
  EXPECT_EQ(readText(std::string(nuls, sizeof nuls - 1)), 2);
  EXPECT_EQ(stored("Before").getDouble(), 1.0);
  EXPECT_EQ(stored("After").getDouble(), 3.0);
}

// Files that the reading takes whole, as a save wrote them or a person:
// line ends of either kind, blank lines, the call form, a last line
// without its line end, the numbers a save writes. A save replaces them
// and keeps no copy.
TEST_F(Prefs, WholeFilesSkipNothingAndLeaveNoCopy) {
  Qel_SetStringPreference("Text", "one\ntwo \\ three");
  const double numbers[] = {1234567.0, 0.1, -2.5e-300, HUGE_VAL, -HUGE_VAL};
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    Qel_SetNumericPreference(("N" + std::to_string(i)).c_str(), numbers[i]);
  Qel_SetNumericPreference("Undefined", std::nan(""));
  Qel_SavePreferences();
  std::string saved = readFile();
  std::string crlf;
  for (char c : saved)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string files[] = {
      saved,
      crlf,
      "\n\r\n   \n\t\nA : 1\n\nB : \"x\"\n\n",
      "cSetPref(\"A\", 1);\ncSetPref(\"B\",\n   \"two\nlines\");\r\nC : 1.23457e+06",
      // A call's lines that look like statements are its value when it
      // ends with its ")" and ";"; a last call may go without its ";".
      "cSetPref(\"Note\", \"first\nKey : \"value\"\");\nA : 1\ncSetPref(\"Last\", \"x\")\n\n",
      "",
  };
  for (const std::string &text : files) {
    gQel->Preferences = nullptr;
    EXPECT_EQ(readText(text), 0) << text;
    Qel_InitUserPreferences();
    Qel_SavePreferences();
    EXPECT_EQ(Qel_LastPreferencesSave().failure, "") << text;
    EXPECT_EQ(Qel_LastPreferencesSave().keptAs, "") << text;
    EXPECT_EQ(filesInDir(), 1) << text;
  }
}

// A call without its ";" went on over the user's statements after it, and
// a name given twice lost its earlier value, while the reading told of
// nothing: each is a statement not read as written. The call is read from
// its own line when that holds all of it, and the lines after it are the
// statements they are.
TEST_F(Prefs, CallsLeftOpenAndNamesGivenTwiceAreCounted) {
  struct Case {
    const char *text;
    int notAsWritten;
    std::vector<std::pair<const char *, const char *>> values; // name, text; null: unset
  } cases[] = {
      {"cSetPref(\"A_CALL\", \"x\")\nCM_COLLECTION : \"Coins|/c.xml\"\nFont : \"Times\"\n",
       1,
       {{"A_CALL", "x"}, {"CM_COLLECTION", "Coins|/c.xml"}, {"Font", "Times"}}},
      {"cSetPref(\"A\", \"x\")\ncSetPref(\"B\", \"y\");\n", 1, {{"A", "x"}, {"B", "y"}}},
      {"cSetPref(\"A\", \"x\")  \r\n\nB : \"y\"\nC : \"z\";\nD : \"w\"\n",
       2,
       {{"A", "x"}, {"B", "y"}, {"C", nullptr}, {"D", "w"}}},
      // Its first line no call of its own: the statement is read as before.
      {"cSetPref(\"B\",\n  \"two\nlines\")\n", 1, {{"B", "two\nlines"}}},
      {"A : \"1\"\nB : \"2\"\ncSetPref(\"A\", \"3\");\n", 1, {{"A", "3"}, {"B", "2"}}},
  };
  for (const Case &c : cases) {
    gQel->Preferences = nullptr;
    EXPECT_EQ(readText(c.text), c.notAsWritten) << c.text;
    for (const auto &[name, text] : c.values)
      if (text)
        EXPECT_STREQ(Qel_GetStringPreference(name), text) << c.text << name;
      else
        EXPECT_TRUE(stored(name).isNil()) << c.text << name;
  }
}

TEST_F(Prefs, ContinuedStatements) {
  readText("Text : \"first \\\nsecond\\\nthird\"\n"
           "cSetPref(\"Joined\",\n"
           "   42);\n"
           "cSetPref(\"Quoted\", \"a (b)\");\n");
  EXPECT_STREQ(Qel_GetStringPreference("Text"), "first \nsecond\nthird");
  EXPECT_EQ(stored("Joined").getDouble(), 42.0);
  EXPECT_STREQ(Qel_GetStringPreference("Quoted"), "a (b)");
}

TEST_F(Prefs, CrLfLinesRead) {
  readText("Num : 5\r\nText : \"one\\\r\ntwo\"\r\n");
  EXPECT_EQ(stored("Num").getDouble(), 5.0);
  EXPECT_STREQ(Qel_GetStringPreference("Text"), "one\ntwo");
}

TEST_F(Prefs, EnumeratorsReadAndWriteByName) {
  cQelEnumSym *shade = ensureEnum("TestShade", {{"Teal", 3}, {"Umber", 4}});
  int16_t savedLast = gQel_LastBuiltInEnumID;
  readText("Colour : Umber\n");
  Any v = stored("Colour");
  EXPECT_EQ(v.typeCode(), static_cast<short>(shade->dsym_type));
  EXPECT_EQ(v.payloadLong(), 4);

  // A user enumeration is written as its number, a built-in one by name.
  gQel_LastBuiltInEnumID = static_cast<int16_t>(shade->dsym_type - 1);
  Qel_SavePreferences();
  EXPECT_NE(readFile().find("Colour : 4\n"), std::string::npos) << readFile();
  gQel_LastBuiltInEnumID = static_cast<int16_t>(shade->dsym_type);
  Qel_SavePreferences();
  EXPECT_NE(readFile().find("Colour : Umber\n"), std::string::npos) << readFile();
  gQel_LastBuiltInEnumID = savedLast;
}

TEST_F(Prefs, BooleanFalseByEnumerator) {
  cQelEnumSym *boolean = ensureEnum("cBoolean", {{"FALSE", 0}, {"TRUE", 1}});
  int16_t savedId = gQel_BooleanID;
  gQel_BooleanID = static_cast<int16_t>(boolean->dsym_type);
  readText("DisplayErrors : FALSE\n");
  EXPECT_EQ(gQel_DisplayErrors, 0);
  Qel_SetBooleanPreference("DisplayErrors", 1);
  EXPECT_EQ(gQel_DisplayErrors, 1);
  EXPECT_EQ(Qel_GetBooleanPreference("DisplayErrors"), 1);
  gQel_BooleanID = savedId;
}

TEST_F(Prefs, RoundTripKeepsValues) {
  const char *multi = "line one\nline two \\ with a backslash\n\n  indented \"quoted\"\ntrailing\\";
  const double numbers[] = {1234567.0, 0.1, 1e300, 5e9, -123456789.123456789, 12345678901234567890.0,
                            4.9e-324};
  Qel_SetStringPreference("Multi", multi);
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    Qel_SetNumericPreference(("N" + std::to_string(i)).c_str(), numbers[i]);
  Qel_SetStringPreference("CheckInCmd", "ci -u %s");
  Qel_SetStringPreference(".Hidden", "never written");
  Qel_SetPreference(Qel_CopyString("NilValue"), Any());
  Qel_SetPreference(Qel_CopyString("ObjectValue"), Any(kQelIDDictionary, Qel_Dictionary(1)));
  Qel_SetPreference(Qel_CopyString("ArrayValue"), Any(kQelLongArray1, Qel_Array(kQelTypeLong, 3)));
  Qel_SavePreferences();

  std::string text = readFile();
  EXPECT_EQ(text.find(".Hidden"), std::string::npos);
  EXPECT_EQ(text.find("NilValue"), std::string::npos);
  EXPECT_EQ(text.find("ObjectValue"), std::string::npos);
  EXPECT_EQ(text.find("ArrayValue"), std::string::npos);
  EXPECT_EQ(filesInDir(), 1) << "the temporary file is renamed into place";

  gQel->Preferences = nullptr;
  gQel_CheckInCmd = nullptr;
  readText(text);
  EXPECT_STREQ(Qel_GetStringPreference("Multi"), multi);
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    EXPECT_EQ(Qel_GetNumericPreference(("N" + std::to_string(i)).c_str()), numbers[i]) << i;
  EXPECT_STREQ(gQel_CheckInCmd, "ci -u %s");
}

TEST_F(Prefs, ValuesOfAnyLengthRoundTripAndPlantNothing) {
  // The first value's line was once cut after 1022 characters, right before
  // text that then read as a preference of its own.
  const std::string planting = std::string(1014, 'a') + "Planted : \"x";
  const std::string longer = std::string(5000, 'b') + "\n" + std::string(3000, 'c');
  Qel_SetStringPreference("Long", planting.c_str());
  Qel_SetStringPreference("Longer", longer.c_str());
  Qel_SetNumericPreference("After", 3);
  Qel_SavePreferences();
  gQel->Preferences = nullptr;
  readText(readFile());
  EXPECT_EQ(std::string(Qel_GetStringPreference("Long")), planting);
  EXPECT_EQ(std::string(Qel_GetStringPreference("Longer")), longer);
  EXPECT_EQ(Qel_GetNumericPreference("After"), 3);
  EXPECT_TRUE(stored("Planted").isNil());
}

TEST_F(Prefs, NamesThatCannotBeReadBackAreRefused) {
  for (const char *name : {"a:b", "line\nbreak", "cr\rname", ":"}) {
    cQelException *e = Qel_Protect([&] { Qel_SetNumericPreference(name, 1); });
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(std::string(e->GetText()), "Invalid preference name \"" + std::string(name) +
                                             "\": it must not hold \":\" or a line break");
    EXPECT_TRUE(stored(name).isNil()) << name;
  }
  Qel_SetNumericPreference("Plain.Name-1", 1);
  EXPECT_EQ(Qel_GetNumericPreference("Plain.Name-1"), 1);
}

TEST_F(Prefs, SaveFailureKeepsNothingHalfWritten) {
  Qel_EnvFreePtr(gQel_VTRHome);
  gQel_VTRHome = Qel_EnvStrDup((dir_ + "/missing/folder").c_str());
  Qel_SetNumericPreference("X", 1);
  testing::internal::CaptureStderr();
  Qel_SavePreferences(); // no language procedure runs: reported, not raised
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Could not open preferences file"), std::string::npos) << err;
  EXPECT_NE(err.find("missing/folder/prefs.dvl"), std::string::npos) << err;
}

// The saved file survives a crash: its bytes are on disk before it
// replaces the old one, and the folder's new entry after.
TEST_F(Prefs, ASaveSyncsTheFileThenItsFolder) {
  writeFile("X : 0\n");
  Qel_SetNumericPreference("X", 3);
  const FsyncProbe probe;
  Qel_SavePreferences();
  const int saved = probe.lastSyncOf(file()), folder = probe.lastSyncOf(dir_);
  EXPECT_GE(saved, 0);
  EXPECT_GT(folder, saved);
}

// A save killed part-way leaves its marked temporary beside the file: the
// next save removes it, and leaves a file of the user's that only looks
// like a temporary of the old kind.
TEST_F(Prefs, TheNextSaveRemovesWhatAKilledOneLeft) {
  writeFile("X : 0\n");
  std::string leftover;
  const int fd = posixfile::makeTemporary(file(), leftover);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(close(fd), 0);
  const struct timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, leftover.c_str(), hourAgo, 0), 0);
  std::ofstream(file() + ".Ab12Cd") << "the user's\n";
  Qel_SetNumericPreference("X", 5);
  Qel_SavePreferences();
  EXPECT_NE(access(leftover.c_str(), F_OK), 0) << leftover;
  EXPECT_EQ(access((file() + ".Ab12Cd").c_str(), F_OK), 0);
  EXPECT_NE(readFile().find("X : 5"), std::string::npos) << readFile();
  EXPECT_EQ(filesInDir(), 2);
}

TEST_F(Prefs, SavingThroughALinkWritesItsTarget) {
  // A relative link to a file in a subfolder: the file is rewritten with its
  // own mode and the link stays a link.
  ASSERT_EQ(mkdir((dir_ + "/real").c_str(), 0755), 0);
  std::ofstream(dir_ + "/real/prefs.dvl") << "X : 0\n";
  ASSERT_EQ(chmod((dir_ + "/real/prefs.dvl").c_str(), 0600), 0);
  ASSERT_EQ(symlink("real/prefs.dvl", file().c_str()), 0);
  Qel_SetNumericPreference("X", 7);
  Qel_SavePreferences();
  struct stat st;
  ASSERT_EQ(lstat(file().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat((dir_ + "/real/prefs.dvl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_NE(readFile().find("X : 7"), std::string::npos) << readFile();

  // A link to a device is not replaced, and nothing is written to it.
  ASSERT_EQ(unlink(file().c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", file().c_str()), 0);
  testing::internal::CaptureStderr();
  Qel_SavePreferences();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Could not open preferences file"), std::string::npos) << err;
  ASSERT_EQ(lstat(file().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A new file: 0644 less the umask.
  ASSERT_EQ(unlink(file().c_str()), 0);
  mode_t mask = umask(027);
  Qel_SavePreferences();
  umask(mask);
  ASSERT_EQ(stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A file the reading skipped statements of is kept beside it by the first
// save, under a name no file has, before the save replaces it; the later
// saves keep nothing more.
TEST_F(Prefs, AFileReadInPartIsKeptBesideOnceUnderAFreeName) {
  const std::string old = "Good : 1\nnot a statement\n";
  writeFile(old);
  std::ofstream(file() + ".unread") << "the user's\n";
  Qel_InitUserPreferences();
  Qel_SavePreferences();
  EXPECT_EQ(Qel_LastPreferencesSave().failure, "");
  EXPECT_EQ(Qel_LastPreferencesSave().keptAs, file() + ".unread-2");
  EXPECT_EQ(readFileAt(file() + ".unread-2"), old);
  EXPECT_EQ(readFileAt(file() + ".unread"), "the user's\n");
  EXPECT_NE(readFile().find("Good : 1\n"), std::string::npos) << readFile();
  EXPECT_EQ(readFile().find("not a statement"), std::string::npos) << readFile();
  Qel_SavePreferences();
  EXPECT_EQ(Qel_LastPreferencesSave().keptAs, "");
  EXPECT_EQ(filesInDir(), 3);
}

// What a user who is not the superuser meets, in a folder that user may
// write: a file that could not be read at start-up, or that the user may
// not write, or whose owner the save could not keep, is never replaced,
// and the save says why, as it does for a link to a device and a full
// disk; a damaged file is kept beside under a new name by the first save.
TEST_F(Prefs, FilesTheSaveMustNotLoseAsASecondUser) {
  struct Found {
    const char *name;
    std::string bytes;
    mode_t mode;
    bool rootOwned;
    std::string failure; // the save's reason; empty: it goes through
    bool readableAtSave; // made readable after the reading
    bool noByteMore;     // saved under a file size limit of 0
    bool linkToDevice;   // the file a link to /dev/full
  };
  const std::string text = "CM_COLLECTION : \"Coins|/home/someone/Coins.xml\"\nFont : \"Times\"\n";
  std::string random(4096, '\0');
  std::mt19937 bytes(7);
  for (char &c : random)
    c = static_cast<char>(bytes());
  std::string junk;
  for (int line = 0; junk.size() < (10u << 20); ++line)
    junk += "junk " + std::to_string(line) + ": <" + std::string(100, 'x') + ">\n";
  const std::string denied = std::strerror(EACCES);
  const Found cases[] = {
      {"Unreadable", text, 0000, false, denied, false, false, false},
      {"UnreadableAtStart", text, 0000, false, denied, true, false, false},
      {"ReadOnly", text, 0444, false, denied, false, false, false},
      {"RootsReadOnly", text, 0444, true, denied, false, false, false},
      {"RootsOwnWritable", text, 0666, true, std::strerror(EPERM), false, false, false},
      {"RandomBytes", random, 0644, false, "", false, false, false},
      {"TenMegabytesOfJunk", junk, 0644, false, "", false, false, false},
      {"LinkToDevFull", "", 0, false, "Not a plain file", false, false, true},
      {"FullDisk", text, 0644, false, std::strerror(EFBIG), false, true, false},
  };
  const SecondUser user = secondUser();
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  for (const Found &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir_ + "/" + c.name, prefs = folder + "/prefs.dvl";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    if (c.linkToDevice) {
      ASSERT_EQ(symlink("/dev/full", prefs.c_str()), 0);
    } else {
      std::ofstream(prefs, std::ios::binary) << c.bytes;
      ASSERT_EQ(chown(prefs.c_str(), c.rootOwned ? 0 : user.uid, c.rootOwned ? 0 : user.gid), 0);
      ASSERT_EQ(chmod(prefs.c_str(), c.mode), 0);
    }
    Qel_EnvFreePtr(gQel_VTRHome);
    gQel_VTRHome = Qel_EnvStrDup(folder.c_str());
    const std::optional<bool> ran = asSecondUser([&] {
      Qel_InitUserPreferences();
      Qel_SetNumericPreference("Saved", 1);
      if (c.readableAtSave)
        chmod(prefs.c_str(), 0644);
      if (c.noByteMore) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
      }
      Qel_SavePreferences();
      const QelPreferencesSave first = Qel_LastPreferencesSave();
      Qel_SavePreferences();
      const bool damaged = c.failure.empty();
      EXPECT_EQ(first.failure, c.failure);
      EXPECT_EQ(first.keptAs, damaged ? prefs + ".unread" : "");
      EXPECT_EQ(Qel_LastPreferencesSave().failure, c.failure);
      EXPECT_EQ(Qel_LastPreferencesSave().keptAs, "");
      return !HasFailure();
    });
    if (!ran)
      GTEST_SKIP() << "this test cannot act as another user";
    EXPECT_TRUE(*ran);
    const std::vector<std::string> beside = namesIn(folder);
    struct stat st;
    ASSERT_EQ(lstat(prefs.c_str(), &st), 0);
    if (c.linkToDevice) {
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_EQ(beside, std::vector<std::string>{"prefs.dvl"});
    } else if (c.failure.empty()) {
      EXPECT_EQ(beside, (std::vector<std::string>{"prefs.dvl", "prefs.dvl.unread"}));
      EXPECT_TRUE(readFileAt(prefs + ".unread") == c.bytes);
      EXPECT_NE(readFileAt(prefs).find("Saved : 1\n"), std::string::npos);
      EXPECT_EQ(st.st_uid, user.uid);
    } else {
      EXPECT_EQ(beside, std::vector<std::string>{"prefs.dvl"});
      EXPECT_TRUE(readFileAt(prefs) == c.bytes);
      EXPECT_EQ(st.st_uid, c.rootOwned ? 0 : user.uid);
    }
  }
}

// A damaged file (each shape the reading counts) on a full disk, as a
// second user: the saves of every start fail and keep no copy; the first
// save that goes through keeps the file once, before it replaces it, and
// names that copy.
TEST_F(Prefs, OnlyASaveThatGoesThroughKeepsADamagedFile) {
  const std::string shapes[] = {
      "cSetPref(\"A_CALL\", \"x\")\nCM_COLLECTION : \"Coins|/c.xml\"\nFont : \"Times\"\n",
      "CM_COLLECTION : \"Gone|/gone.xml\"\nCM_COLLECTION : \"Coins|/c.xml\"\n",
      "CM_COLLECTION : \"Coins|/c.xml\"\nnot a statement\n",
  };
  const SecondUser user = secondUser();
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  int n = 0;
  for (const std::string &bytes : shapes) {
    SCOPED_TRACE(bytes);
    const std::string folder = dir_ + "/" + std::to_string(++n), prefs = folder + "/prefs.dvl";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    std::ofstream(prefs, std::ios::binary) << bytes;
    ASSERT_EQ(chown(prefs.c_str(), user.uid, user.gid), 0);
    Qel_EnvFreePtr(gQel_VTRHome);
    gQel_VTRHome = Qel_EnvStrDup(folder.c_str());
    const auto start = [] {
      gQel->Preferences = nullptr;
      Qel_InitUserPreferences();
      Qel_SavePreferences();
    };
    const std::optional<bool> ran = asSecondUser([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit room;
      getrlimit(RLIMIT_FSIZE, &room);
      const rlimit full = {0, room.rlim_max};
      setrlimit(RLIMIT_FSIZE, &full);
      for (int i = 0; i < 3; ++i) {
        start();
        EXPECT_EQ(Qel_LastPreferencesSave().failure, std::strerror(EFBIG));
        EXPECT_EQ(Qel_LastPreferencesSave().keptAs, "");
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"prefs.dvl"}) << "start " << i;
      }
      setrlimit(RLIMIT_FSIZE, &room);
      start();
      const QelPreferencesSave first = Qel_LastPreferencesSave();
      Qel_SavePreferences();
      EXPECT_EQ(first.failure, "");
      EXPECT_EQ(first.keptAs, prefs + ".unread");
      EXPECT_EQ(Qel_LastPreferencesSave().keptAs, "");
      return !HasFailure();
    });
    if (!ran)
      GTEST_SKIP() << "this test cannot act as another user";
    EXPECT_TRUE(*ran);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"prefs.dvl", "prefs.dvl.unread"}));
    EXPECT_TRUE(readFileAt(prefs + ".unread") == bytes);
    EXPECT_NE(readFileAt(prefs).find("CM_COLLECTION : \"Coins|/c.xml\"\n"), std::string::npos)
        << readFileAt(prefs);
    struct stat st;
    ASSERT_EQ(stat(prefs.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid);
  }
}

TEST_F(Prefs, TextVariablesSurviveCollections) {
  Qel_SetStringPreference("CheckInCmd", "ci -u %s");
  Qel_SetStringPreference("CheckOutCmd", "co -l %s");
  gQel->Preferences = nullptr; // only the variables hold their copies now
  gQel->MemParanoia = 1;
  for (int i = 0; i < 3; ++i)
    Qel_OutermostCollect();
  gQel->MemParanoia = 0;
  EXPECT_TRUE(Qel_IsMemoryBlock(gQel_CheckInCmd));
  EXPECT_STREQ(gQel_CheckInCmd, "ci -u %s");
  EXPECT_STREQ(gQel_CheckOutCmd, "co -l %s");
}

TEST_F(Prefs, DeleteRestoresDefaults) {
  Qel_SetStringPreference("SrcWinSpecialColor", "red");
  EXPECT_STREQ(gQel_SrcWinSpecialColor, "red");
  Qel_DeletePreference("SrcWinSpecialColor");
  EXPECT_STREQ(gQel_SrcWinSpecialColor, "");
  EXPECT_TRUE(stored("SrcWinSpecialColor").isNil());

  Qel_SetNumericPreference("UseOracle8OCI", 0);
  EXPECT_EQ(gQel->UseOracle8OCI, 0);
  Qel_DeletePreference("UseOracle8OCI");
  EXPECT_EQ(gQel->UseOracle8OCI, 1);

  Qel_SetNumericPreference("NoDeprecatedSymbols", 1);
  EXPECT_EQ(gQel_NoDeprecatedSymbols, 1);
  Qel_DeletePreference("NoDeprecatedSymbols");
  EXPECT_EQ(gQel_NoDeprecatedSymbols, 0);
}

TEST_F(Prefs, MemoryLimit) {
  uint32_t hard = Qel_MemCsHardLimit();
  EXPECT_EQ(errorOf(Qel_PrefSetMemoryLimit, Any(1.0)),
            "MemoryLimit must be between 2097152 (2MB) and 2147483647 (2048Mb) but is 1\n");
  EXPECT_EQ(errorOf(Qel_PrefSetMemoryLimit, Any(4096.0)),
            "MemoryLimit must be between 2097152 (2MB) and 2147483647 (2048Mb) but is 4096\n");
  EXPECT_EQ(Qel_MemCsHardLimit(), hard);

  Qel_SetNumericPreference("MemoryLimit", 64);
  EXPECT_EQ(Qel_MemCsHardLimit(), 67108864u - 150000u);
  // A limit below what is in use is refused and the dictionary keeps 64.
  std::string err = errorOf(Qel_PrefSetMemoryLimit, Any(2.0));
  EXPECT_EQ(err.rfind("Requested memory limit 2097152 is less than memory currently in use", 0), 0u) << err;
  EXPECT_EQ(Qel_GetNumericPreference("MemoryLimit"), 64.0);
  Qel_DeletePreference("MemoryLimit"); // changes nothing but the dictionary
  EXPECT_EQ(Qel_MemCsHardLimit(), 67108864u - 150000u);
  Qel_MemCsSetHardLimit(hard);
}

TEST_F(Prefs, BadLocaleOrMemoryLimitInTheFileIsReportedNotFatal) {
  char *locale = gQel_Locale;
  uint32_t hard = Qel_MemCsHardLimit();
  // Reported on standard error: no procedure runs while the file is read.
  testing::internal::CaptureStderr();
  readText("Locale : \"xx_NO.SUCH-LOCALE\"\nMemoryLimit : 4096\nAfter : 1\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not set locale to xx_NO.SUCH-LOCALE"), std::string::npos) << err;
  EXPECT_NE(err.find("MemoryLimit must be between"), std::string::npos) << err;
  EXPECT_EQ(gQel_Locale, locale);
  EXPECT_EQ(Qel_MemCsHardLimit(), hard);
  EXPECT_TRUE(stored("Locale").isNil());
  EXPECT_TRUE(stored("MemoryLimit").isNil());
  EXPECT_EQ(stored("After").getDouble(), 1.0);
}

TEST_F(Prefs, LocaleIsSetAndKept) {
  Qel_SetStringPreference("Locale", "C");
  ASSERT_NE(gQel_Locale, nullptr);
  EXPECT_STREQ(gQel_Locale, "C");
  Qel_SetNumericPreference("Locale", 5); // not text: nothing changes
  EXPECT_STREQ(gQel_Locale, "C");
  Qel_DeletePreference("Locale"); // only the dictionary changes
  EXPECT_STREQ(gQel_Locale, "C");
}

TEST_F(Prefs, HandlersIgnoreOtherValueTypes) {
  int32_t size = gQel_OracleLongBufferDefaultSize;
  Qel_SetStringPreference("OracleLongDefaultLength", "100");
  EXPECT_EQ(gQel_OracleLongBufferDefaultSize, size);
  EXPECT_EQ(errorOf(Qel_PrefSetOracleLongLength, Any(0.0)),
            "Error in preferences file - maximum length for Oracle long columns must be > 0");
  Qel_SetNumericPreference("OracleLongDefaultLength", 65536);
  EXPECT_EQ(gQel_OracleLongBufferDefaultSize, 65536);
  Qel_SetNumericPreference("UnderlineInput", 2);
  EXPECT_EQ(gQel_HighlightConsoleInput, 1);
  Qel_PrefSetUnderlineInput(Any());
  EXPECT_EQ(gQel_HighlightConsoleInput, 0);
}

} // namespace
