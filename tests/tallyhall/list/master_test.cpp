// The collection master: the displayed rows built from the subset in
// effect (its match alternatives and the relations of every field type),
// sorting from a column with its four-key cap, keeping the selected record
// selected, and digit grouping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "corelang/array.h"
#include "corelang/prefs.h"
#include "support/renameprobe.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"

namespace {

const char *const kClasses = R"(
class cmBadEntry : VornCollectionEntry {
  public: cmBadEntry();
  eCollectionEntryType type();
};
cmBadEntry::cmBadEntry() : VornCollectionEntry("Bad", kCollectionEntryTypeShortText, 5, 6, -1, 6, FALSE) {}
eCollectionEntryType cmBadEntry::type() {
  long zero = 0; long x = 1 / zero; return kCollectionEntryTypeShortText;
}
class cmSaved : VornCollection {
  public: long saves; cmSaved();
  cBoolean saveAsXML(string filename, cBoolean update_time = TRUE, cBoolean metadata_only = FALSE,
                     cBoolean[*] subsetElements = NIL);
};
cmSaved::cmSaved() : VornCollection() { saves = 0; }
cBoolean cmSaved::saveAsXML(string filename, cBoolean update_time = TRUE, cBoolean metadata_only = FALSE,
                            cBoolean[*] subsetElements = NIL) {
  saves = saves + 1; return TRUE;
}
CollectionSubsetData cmCond(VornCollectionEntry f, long and, string relation, string match) {
  CollectionSubsetData c = new CollectionSubsetData();
  c.myField = f; c.myPrecededByAND = and; c.myRelation = relation[0]; c.myMatchString = match;
  return c;
}
class cmAdding : CollectionMaster {
  public: cmAdding();
  void addNewRecords();
};
cmAdding::cmAdding() : CollectionMaster("C", 0, 0, 40, 30, FALSE, cwWinDefaultStyle, cwCoordsPixels) {}
void cmAdding::addNewRecords() { 0 <: "added"; }
string cmShown(CollectionMaster m) {
  string s = ""; long i;
  for (i = 0; i < m.myCount; i++)
    s = sprintf("%s%d %s %s|", s, m.myData[i].myOrigDataRow, m.myData[i].myDefaultSortKey, m.myData[i].mySortKey);
  return s;
}
string cmRows(CollectionMaster m) {
  string s = ""; long i;
  for (i = 0; i < m.myCount; i++) s = sprintf("%s%d ", s, m.myData[i].myOrigDataRow);
  return s;
}
)";

// Records: title, year (date), count (number), price (currency), size
// (dimension).
const char *const kRecords[][5] = {
    {"CAESAR", "1999", "5", "12.50", "3"},          {"C\xE6sar", "1999-12-31", "$5", "9", "-3 cm"},
    {"Tea", "2000-01-01", "n/a", "1,234.50", "10"}, {"COFFEE", "1998-12-31", "-3 kg", "", "2"},
    {"tea | coffee", "1999-06-15", "12", "7", ""},  {"Brutus", "2001", "10", "10", "4"},
};

class Master : public ViewsTest {
protected:
  void SetUp() override {
    std::string setup =
        "VornCollection cmC = new VornCollection();\n"
        "cmC.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, -1, 8, "
        "FALSE));\n"
        "cmC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 1, 20, "
        "FALSE));\n"
        "cmC.addField(new VornCollectionEntry(\"Year\", kCollectionEntryTypeDate, 2, 3, 2, 10, "
        "FALSE));\n"
        "cmC.addField(new VornCollectionEntry(\"Count\", kCollectionEntryTypeNumber, 3, 4, 3, 6, "
        "FALSE));\n"
        "cmC.addField(new VornCollectionEntry(\"Price\", kCollectionEntryTypeCurrency, 4, 5, 4, 6, "
        "FALSE));\n"
        "cmC.addField(new VornCollectionEntry(\"Size\", kCollectionEntryTypeDimension, 5, 6, 5, 6, "
        "FALSE));\n"
        "any[*] cmA = cmC.data();\n";
    int i = 0;
    for (const auto &r : kRecords) {
      setup += "cmA[" + std::to_string(i) + "] = new string[*] = {\"" + std::to_string(i + 1) + "\"";
      for (const char *v : r)
        setup += std::string(", \"") + v + "\"";
      setup += "};\n";
      ++i;
    }
    setup += "cmC.setNRecords(" + std::to_string(i) +
             ");\n"
             "CollectionMaster cmW = new CollectionMaster(\"Collection\", 0, 0, 400, 300, FALSE, "
             "cwWinDefaultStyle, "
             "cwCoordsPixels);\n"
             "cmW.userDataSet(cmC);";
    start(kClasses, setup);
  }
  // The displayed rows (records' positions) for one condition.
  std::string rowsFor(const std::string &field, const char *relation, const std::string &match) {
    std::string f = field.empty() ? "NIL" : "cmC.getField(\"" + field + "\")";
    return run("cmW.mySubsetData = new CollectionSubsetData[*] = {cmCond(" + f + ", TRUE, \"" + relation +
               "\", \"" + match + "\")}; cmW.createMyData(); 0 <: cmRows(cmW);");
  }
};

TEST_F(Master, Commacize) {
  EXPECT_EQ(
      run("0 <: cmW.commacize(999) <: \" \" <: cmW.commacize(-5000) <: \" \" <: cmW.commacize(1000) <: \" \" "
          "<: cmW.commacize(1234567);"),
      "999 -5000 1,000 1,234,567");
}

// The alternatives a condition is matched with (shown in UTF-8).
TEST_F(Master, MatchAlternatives) {
  struct Case {
    const char *relation, *match, *alternatives;
  } cases[] = {
      {"=", "aetae", "aetae|\u00e6tae|\u00e6t\u00e6|aet\u00e6"},
      {"=", "Aesop", "Aesop|\u00c6sop"},
      {"E", " tea | coffee ", "tea|coffee"},
      {"=", "tea | coffee", "tea | coffee"},
  };
  for (const Case &c : cases) {
    rowsFor("Title", c.relation, c.match);
    EXPECT_EQ(run("0 <: cArrayCatSep(\"|\", cmW.mySubsetData[0].myTmpMatchStrings);"), c.alternatives)
        << c.match;
  }
  rowsFor("Count", "=", "ae");
  EXPECT_EQ(run("0 <: (cmW.mySubsetData[0].myTmpMatchStrings == NIL);"), "1");
}

TEST_F(Master, WithoutSubsetAllRecordsInOrder) {
  EXPECT_EQ(run("cmW.mySubsetData = NIL; cmW.createMyData(); 0 <: cmW.myCount <: \": \" <: cmRows(cmW);"),
            "6: 0 1 2 3 4 5 ");
}

TEST_F(Master, TextConditions) {
  EXPECT_EQ(rowsFor("Title", "=", "Caesar"), "0 1 ");
  EXPECT_EQ(rowsFor("Title", "E", "tea | coffee"), "2 3 ");
  EXPECT_EQ(rowsFor("Title", "N", "tea | coffee"), "0 1 4 5 ");
  EXPECT_EQ(rowsFor("Title", "!", "a"), "3 5 ");
  EXPECT_EQ(rowsFor("Price", "-", ""), "3 ");
  EXPECT_EQ(rowsFor("Size", "+", ""), "0 1 2 3 5 ");
  // "Any field" looks into text and image fields only.
  EXPECT_EQ(rowsFor("", "=", "1999"), "");
  EXPECT_EQ(rowsFor("", "=", "tus"), "5 ");
}

// Contains matches a folded value (punctuation runs become one blank) at
// any place, restarting after a partial match; an empty match string finds
// every value that is not empty.
TEST_F(Master, ContainsScansTheCleanedText) {
  struct Case {
    const char *relation, *match, *rows;
  } cases[] = {
      {"=", "ffe", "3 4 "},
      {"=", "OFFEE", "3 4 "},
      {"=", "a c", "4 "},
      {"=", "a | c", ""},
      {"=", "", "0 1 2 3 4 5 "},
      {"!", "ee", "0 1 2 5 "},
      {"=", "sar", "0 1 "},
      {"=", "coffee coffee coffee coffee coffee coffee coffee coffee coffee coffee coffee", ""}, // over 64
  };
  for (const Case &c : cases)
    EXPECT_EQ(rowsFor("Title", c.relation, c.match), c.rows) << c.relation << c.match;
}

// A value's accents are folded before it is searched; so are the match
// string's, so that an accented word finds itself.
TEST_F(Master, AccentedMatchStrings) {
  ASSERT_EQ(run("string[*] cmR = cmA[5]; cmR[1] = \"Caf\xE9 cr\xE8me\";"), "");
  struct Case {
    const char *field, *relation, *match, *rows;
  } cases[] = {
      {"Title", "=", "caf\xE9", "5 "},
      {"Title", "=", "CAFE CR\xC8ME", "5 "},
      {"Title", "E", "caf\xE9 cr\xE8me", "5 "},
      {"Title", "!", "Caf\xE9", "0 1 2 3 4 "},
      {"", "=", "cr\xC8me", "5 "},
      {"Title", "=", "c\xE6s", "1 "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(rowsFor(c.field, c.relation, c.match), c.rows) << c.field << c.relation << c.match;
}

TEST_F(Master, NumberAndDateConditions) {
  struct Case {
    const char *field, *relation, *match, *rows;
  } cases[] = {
      {"Count", "<", "10", "0 1 3 "}, // 'n/a' takes nothing; '$5' is 5; '-3 kg' is -3
      {"Count", "=", "5", "0 1 "},     {"Count", ">", "x", ""},
      {"Price", "<", "10", "1 4 "},    {"Price", ">", "1000", "2 "}, // currency compares values
      {"Size", "<", "0", "1 "},        {"Size", "=", "10", "2 "},    // dimension too; the minus counts
      {"Year", "=", "1999", "0 1 4 "}, {"Year", ">", "1999", "2 5 "},
      {"Year", "<", "1999", "3 "},     {"Year", "=", "2000-01-01", "2 "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(rowsFor(c.field, c.relation, c.match), c.rows) << c.field << c.relation << c.match;
}

// P AND Q OR R: a record passing R alone passes; P alone does not.
TEST_F(Master, GroupsOfConditions) {
  EXPECT_EQ(run("cmW.mySubsetData = new CollectionSubsetData[*] = {\n"
                "  cmCond(cmC.getField(\"Title\"), TRUE, \"=\", \"Caesar\"),\n"
                "  cmCond(cmC.getField(\"Count\"), TRUE, \">\", \"7\"),\n"
                "  cmCond(cmC.getField(\"Title\"), FALSE, \"E\", \"Brutus\")};\n"
                "cmW.createMyData(); 0 <: cmRows(cmW);"),
            "5 ");
}

TEST_F(Master, SevenBitModeRestoredAfterAnError) {
  ASSERT_EQ(Qel_GetBooleanPreference(".7BitAscii"), 0);
  const std::string out =
      run("cmW.mySubsetData = new CollectionSubsetData[*] = {cmCond(new cmBadEntry(), TRUE, "
          "\"=\", \"x\")}; cmW.createMyData();");
  EXPECT_NE(out.find("error:"), std::string::npos) << out;
  EXPECT_EQ(Qel_GetBooleanPreference(".7BitAscii"), 0);
}

// A column click puts its field first or reverses it; at most four keys.
TEST_F(Master, DirectSortKeepsFourKeys) {
  const char *keys = "string s = \"\"; long i; for (i = 0; i < cmC.sortKey().nElements(); i++) "
                     "s = sprintf(\"%s%d%s \", s, cmC.sortKey()[i].myFieldEditIndex, "
                     "cmC.sortKey()[i].myAscending ? \"+\" : \"-\"); 0 <: s;";
  ASSERT_EQ(run("cmW.createMyData(); cmC.setDirty(FALSE); cmW.doDirectSort(2);"), "");
  EXPECT_EQ(run(keys), "2+ ");
  EXPECT_EQ(run("0 <: cmC.isDirty() <: \" \" <: cmRows(cmW);"), "TRUE 3 0 4 1 2 5 ");
  ASSERT_EQ(run("cmW.doDirectSort(2);"), "");
  EXPECT_EQ(run(keys), "2- ");
  ASSERT_EQ(run("cmW.doDirectSort(2);"), "");
  EXPECT_EQ(run(keys), "2+ ");
  ASSERT_EQ(run("cmW.doDirectSort(3); cmW.doDirectSort(4); cmW.doDirectSort(5); cmW.doDirectSort(1);"), "");
  EXPECT_EQ(run(keys), "1+ 5+ 4+ 3+ ");
  ASSERT_EQ(run("cmW.doDirectSort(4);"), "");
  EXPECT_EQ(run(keys), "4+ 1+ 5+ 3+ ");
}

// A list built or sorted again takes the rows and keys it made before only
// while they still hold: after each change below, the window's list is
// the one a new window makes over the same collection.
TEST_F(Master, ListsBuiltAgainShowEveryChange) {
  struct Step {
    const char *change, *again;
    bool shows; // the list differs from the one before (a program's change
                // to a row is undone by the rebuild)
  } steps[] = {
      {"", "cmW.createMyData();", false},
      {"string[*] cmR = cmA[5]; cmR[1] = \"Zebra\";", "cmW.createMyData();", true},
      {"string[*] cmR = cmA[0]; cmR[1] = \"Aardvark\";", "cmW.performSort();", true},
      {"cmA[2] = new string[*] = {\"3\", \"Apple\", \"\", \"1\", \"\", \"\"};", "cmW.createMyData();", true},
      {"cmA[6] = new string[*] = {\"7\", \"Abbey\", \"\", \"2\", \"\", \"\"}; cmC.setNRecords(7);",
       "cmW.createMyData();", true},
      {"long k; for (k = 1; k < 6; k++) cmA[k] = cmA[k + 1]; cmC.setNRecords(6);", "cmW.createMyData();",
       true},
      {"cmC.sortKey()[0].myAscending = FALSE;", "cmW.createMyData();", true},
      {"cmC.sortKey()[0].myAscending = TRUE;", "cmW.performSort();", true},
      {"cmW.doDirectSort(3);", "cmW.createMyData();", true},
      {"cmC.getField(\"Count\").setType(kCollectionEntryTypeShortText);", "cmW.createMyData();", true},
      {"cmW.myData[0].myDefaultSortKey = \"x\"; cmW.myData[1].mySortKey = \"\";", "cmW.createMyData();",
       false},
      {"cmW.mySubsetData = new CollectionSubsetData[*] = {cmCond(cmC.getField(\"Title\"), TRUE, \"=\", "
       "\"a\")}; cmW.createMyData(); string[*] cmR = cmA[3]; cmR[1] = \"Aaron\"; cmW.mySubsetData = NIL;",
       "cmW.createMyData();", true},
  };
  ASSERT_EQ(run("cmW.createMyData(); cmW.doDirectSort(1);"), "");
  std::string before = run("0 <: cmShown(cmW);");
  for (const Step &s : steps) {
    ASSERT_EQ(run(std::string(s.change) + s.again), "") << s.change;
    const std::string shown = run("0 <: cmShown(cmW);");
    EXPECT_EQ(shown, run("CollectionMaster cmF = new CollectionMaster(\"F\", 0, 0, 40, 30, FALSE, "
                         "cwWinDefaultStyle, cwCoordsPixels); cmF.userDataSet(cmC); cmF.createMyData(); "
                         "0 <: cmShown(cmF);"))
        << s.change << s.again;
    EXPECT_EQ(shown != before, s.shows) << s.change << s.again;
    before = shown;
  }
}

// Sorting keeps the selected record selected, at its new row.
TEST_F(Master, SortKeepsTheSelectedRecord) {
  ASSERT_EQ(run("cmW.createMyData();\n"
                "CollectionGridControlData cmD = new CollectionGridControlData(); cmD.myCollection = cmC;\n"
                "cmD.myColumns = new long[*] = {0, 1, 2}; cmD.myEntryData = cmW.myData;\n"
                "cmW.myGrid = new CollectionSummaryGrid(cmD, cmW, 0, 0, 380, 280); "
                "cmW.myGrid.finishInitialization();\n"
                "cmW.myGrid.unselectAll(); cmW.myGrid.selectRows(3, 3);\n"
                "cmW.doDirectSort(1);"),
            "");
  // Record 2 ("Tea") was at row 3; by title it is fifth.
  EXPECT_EQ(run("grdRect r = cmW.myGrid.selectedRegions()[0]; 0 <: r.row() <: \" \" <: "
                "cmW.myData[r.row() - 1].myOrigDataRow;"),
            "5 2");
}

// The first save of a run keeps a copy of the file as it was under ".bak";
// later saves overwrite the file and leave that backup alone. The file
// itself never leaves its name, whatever the save does.
// Adding records is an operation of the base: it does nothing there, and a
// subclass's own is reached through the base.
TEST_F(Master, AddNewRecordsIsAnOperationOfTheBase) {
  EXPECT_EQ(run("cmW.addNewRecords(); CollectionMaster cmD = new cmAdding(); cmD.addNewRecords();"), "added");
}

TEST_F(Master, SaveKeepsOneBackupPerRun) {
  const auto dir = std::filesystem::temp_directory_path() / ("tallyhall-save-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "c.xml").string(), backup = file + ".bak";
  auto slurp = [](const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::ofstream(file) << "v1";
  std::ofstream(backup) << "old";
  ASSERT_EQ(
      run("cmSaved cmS = new cmSaved(); CollectionMaster cmV = new CollectionMaster(\"C\", 0, 0, 40, 30, "
          "FALSE, cwWinDefaultStyle, cwCoordsPixels);\n"
          "cmV.userDataSet(cmS); gDrovan_tallyhall.CollectionFile = \"" +
          file +
          "\"; gDrovan_tallyhall.CollectionBackedUp = NIL;\n"
          "cmS.setDirty(TRUE); cmV.saveCollection();"),
      "");
  EXPECT_EQ(slurp(backup), "v1");
  EXPECT_EQ(slurp(file), "v1");
  std::ofstream(file) << "v2";
  ASSERT_EQ(run("cmS.setDirty(TRUE); cmV.saveCollection();"), "");
  EXPECT_EQ(slurp(backup), "v1");
  // Clean, or read-only: nothing is written.
  ASSERT_EQ(run("cmS.setDirty(FALSE); cmV.saveCollection(); cmS.setDirty(TRUE); cmS.setReadOnly(TRUE); "
                "cmV.saveCollection();"),
            "");
  EXPECT_EQ(run("0 <: cmS.saves; gDrovan_tallyhall.CollectionFile = \"\";"), "2");
  std::filesystem::remove_all(dir);
}

// The real save through a link: the link stays, the file it names takes
// the save, and ".bak" holds what that file held. A process killed in the
// middle of the run's second save (here by the file-size limit) leaves the
// first save's file in place, not an empty name.
TEST_F(Master, SavesFollowLinksAndAKillDuringTheSecondLeavesTheFirst) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("tallyhall-kill-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string target = (dir / "real.xml").string(), link = (dir / "c.xml").string();
  std::ofstream(target) << "v0";
  fs::create_symlink(target, link);
  auto slurp = [](const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const RenameProbe probe;
  ASSERT_EQ(run("CollectionMaster cmK = new CollectionMaster(\"C\", 0, 0, 40, 30, FALSE, cwWinDefaultStyle, "
                "cwCoordsPixels);\n"
                "cmK.userDataSet(cmC); gDrovan_tallyhall.CollectionFile = \"" +
                link +
                "\"; gDrovan_tallyhall.CollectionBackedUp = NIL;\n"
                "string[*] cmR = cmA[0]; cmR[1] = \"First save\"; cmC.setDirty(TRUE); cmK.saveCollection(); "
                "0 <: cmC.isDirty();"),
            "FALSE");
  // The save's temporary and the ".bak" copy's were held by their writer
  // until each had its name, so that no other program's clean-up took
  // them in between.
  EXPECT_EQ(probe.lockedWhenRenamedTo(target), std::optional<bool>(true));
  EXPECT_EQ(probe.lockedWhenRenamedTo(link + ".bak"), std::optional<bool>(true));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(link + ".bak"), "v0");
  const std::string first = slurp(target);
  ASSERT_NE(first.find("First save"), std::string::npos);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = first.size() + 512;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
    // Compiled straight, not through run(): the file that run() captures
    // the output in would outlive the killed child.
    std::string save =
        "cmR[1] = \"" + std::string(4000, 'x') + "\"; cmC.setDirty(TRUE); cmK.saveCollection();";
    Qel_CompileString(save.data());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(slurp(target), first);
  EXPECT_EQ(slurp(link + ".bak"), "v0");
  EXPECT_EQ(run("0 <: cmC.isDirty(); gDrovan_tallyhall.CollectionFile = \"\";"), "FALSE");
  fs::remove_all(dir);
}

// A collection on a portable drive started with "-TD<letter>=<mount
// point>" is named by the drive's letter and lies below the mount point:
// the save, the run's ".bak" and a deep revert all go there.
TEST_F(Master, APortableDrivesCollectionIsSavedAndRevertedBelowItsMountPoint) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("tallyhall-drive-" + std::to_string(getpid()));
  fs::create_directories(dir / "x");
  const std::string file = (dir / "x" / "c.xml").string();
  auto slurp = [](const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::ofstream(file) << "v0";
  std::string argument = "-TDQ=" + dir.string();
  char *argv[] = {argument.data(), nullptr};
  gQel->UserArguments = Qel_StringsToArray(argv);
  ASSERT_EQ(run("0 <: processThumbDrive();"), "1");
  gQel->UserArguments = nullptr;
  recordAlerts();
  ASSERT_EQ(run("CollectionMaster cmP = new CollectionMaster(\"C\", 0, 0, 40, 30, FALSE, cwWinDefaultStyle, "
                "cwCoordsPixels);\n"
                "cmP.userDataSet(cmC); gDrovan_tallyhall.CollectionFile = \"Q:\\\\x\\\\c.xml\"; "
                "gDrovan_tallyhall.CollectionBackedUp = NIL; cmC.setDirty(TRUE); cmP.saveCollection(); "
                "0 <: cmC.isDirty();"),
            "FALSE");
  EXPECT_EQ(slurp(file + ".bak"), "v0");
  const std::string saved = slurp(file);
  EXPECT_NE(saved.find("<COLLECTION>"), std::string::npos) << saved;
  // The deep revert puts the run's copy back in place and reads it there.
  std::ofstream(file + ".bak") << saved;
  std::ofstream(file) << "spoilt";
  ASSERT_EQ(run("cmC.performRevert(TRUE);"), "");
  setAlertHook(nullptr);
  EXPECT_EQ(slurp(file), saved);
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
  EXPECT_EQ(run("gDrovan_tallyhall.CollectionFile = \"\";"), "");
  fs::remove_all(dir);
}

} // namespace
