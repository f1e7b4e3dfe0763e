// The file and folder dialogs' rules: filters, the remembered folder, the
// working directory, the default extension with the overwrite question of
// the toolkit's hook, and names crossing to the file system. The user's
// part is a scripted driver of the layer's dialog runs.
#include "dialog_fixture.h"

#include "corelang/env/envutils.h"
#include "winenv/wfiledlg.h"

#include <fstream>
#include <vector>

using namespace winenvtest;

namespace {

// Splits a dialog filter into its strings: each ends with a null, and an empty string ends the
// whole list. "A\0*.a\0" with the literal's own closing null gives {"A", "*.a"}; a null pointer or
// an empty filter gives an empty vector.
std::vector<std::string> pairsOf(const char *filter) {
  std::vector<std::string> out;
  // The step goes one past the string's own null, onto the next string or onto the empty one that
  // ends the walk.
  for (const char *p = filter; p && *p; p += std::strlen(p) + 1)
    out.emplace_back(p);
  return out;
}

// The drivers stand in for the user, so no window of the file dialog opens here; only message
// boxes and the overwrite question are real dialogs, answered through the harness while the call
// under test is still running.
class FileDialogTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The folder carries the test's name, so tests do not see each other's files, and it is
    // emptied first in case an earlier run ended before its TearDown.
    folder = std::filesystem::path(::testing::TempDir()) /
             ("filedlg_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    folderText = folder.string() + "/";
    // Names typed without a path are resolved against this folder, which is why the expected
    // results are built with pathOf().
    Qel_wSetPath(folderText.c_str());
  }
  void TearDown() override {
    // Drivers are set through free functions and outlive the fixture, while several of them
    // capture locals of a test body by reference. They are dropped here so that none is called
    // after those locals are gone.
    dvwin::setFileDialogDriver(nullptr);
    dvwin::setFolderDialogDriver(nullptr);
    std::filesystem::remove_all(folder);
    DialogTest::TearDown();
  }
  void touch(const std::string &name) { std::ofstream(folder / name) << "x"; }
  // The user types each name in turn and confirms it; the run is cancelled
  // when the names are used up.
  void typeNames(std::vector<std::string> names, std::vector<std::string> *proposed = nullptr) {
    // The names are captured by value because the driver runs after typeNames() has returned;
    // `proposed` is only a pointer, so its vector must live until the dialog has run. The driver
    // stays installed and starts again at the first name for each dialog.
    dvwin::setFileDialogDriver([names, proposed](dvwin::FileDialogRun &run) {
      if (proposed)
        proposed->push_back(run.nameField());
      for (const std::string &name : names) {
        run.setNameField(name);
        // confirm() answers false when the dialog refuses the name and stays open; the loop then
        // goes on to the next name, as a user would after a message.
        if (run.confirm())
          return;
      }
      run.cancel();
    });
  }
  std::string pathOf(const std::string &name) { return folderText + name; }

  std::filesystem::path folder;
  std::string folderText;
  wFileInfo info{kQelAllFilesFilter};
};

TEST_F(FileDialogTest, FiltersAreComposedFromTheType) {
  struct Case {
    const char *type;
    std::vector<std::string> pairs;
  };
  const std::string all = "All Files (*.*)", any = "*.*";
  const Case cases[] = {
      {"Text files (*.txt)|*.txt", {"Text files (*.txt)", "*.txt", all, any}},
      {"A|*.a|B|*.b", {"A", "*.a", "B", "*.b", all, any}},
      {"D:/data/*.csv", {"(*.csv)", "*.csv", all, any}},
      {"D:\\data\\*.csv", {"(*.csv)", "*.csv", all, any}},
      {"*.*", {all, any}},
      {"*.TXT", {"(*.TXT)", "*.TXT", all, any}},
      {"", {all, any}},
      {nullptr, {all, any}},
      {"D:/data/", {}},
  };
  for (const Case &c : cases) {
    // The text of a composed filter may lie in this buffer, so it has to outlive the use of the
    // returned pointer.
    std::string buffer;
    EXPECT_EQ(pairsOf(Qel_wFilterForType(c.type, kQelAllFilesFilter, buffer)), c.pairs)
        << (c.type ? c.type : "null");
  }
  std::string buffer;
  const char own[] = "Texts\0*.txt\0";
  // This compares addresses, not text: the caller's own filter must come back untouched. "*.TXT"
  // is found in "*.txt", so the search ignores case.
  EXPECT_EQ(Qel_wFilterForType("*.TXT", own, buffer), own) << "a pattern the filter has keeps it";
  // Comparing with a std::string compares the text, so here only the emptiness of the result
  // counts.
  EXPECT_EQ(Qel_wFilterForType("*.csv", "", buffer), std::string()) << "an empty filter stays";
  // A filter far longer than the dialog's 512 bytes is kept whole.
  std::string longType = "Many|" + std::string(900, 'p');
  std::vector<std::string> pairs = pairsOf(Qel_wFilterForType(longType.c_str(), kQelAllFilesFilter, buffer));
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[1].size(), 900u);
}

// The chosen name "sub/a.txt" moves the remembered path from the test's folder to its "sub/",
// while the process's working directory stays the same.
TEST_F(FileDialogTest, OpeningRemembersTheFolderAndKeepsTheWorkingDirectory) {
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "a.txt") << "x";
  std::string cwd = Qel_EnvGetCwd();
  typeNames({"sub/a.txt"});
  char *chosen = Qel_wGetFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, &info);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("sub/a.txt").c_str());
  EXPECT_STREQ(Qel_wGetPath(), pathOf("sub/").c_str());
  EXPECT_EQ(cwd, Qel_EnvGetCwd());
  // The next dialog opens in that folder, proposing its own name or none:
  // never the file chosen for another purpose.
  std::vector<std::string> proposed;
  // With no names the driver notes the proposed name and cancels at once. Both runs add to the
  // same vector, so entry 0 belongs to the open dialog and entry 1 to the save dialog.
  typeNames({}, &proposed);
  EXPECT_EQ(Qel_wGetFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, &info), nullptr);
  typeNames({}, &proposed);
  EXPECT_EQ(Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, "b.txt", nullptr, &info, 0), nullptr);
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[0], "");
  EXPECT_EQ(proposed[1], "b.txt");
  EXPECT_STREQ(Qel_wGetPath(), pathOf("sub/").c_str()) << "a cancel changes nothing";
}

TEST_F(FileDialogTest, OpeningAMissingFileSaysSoAndStaysOpen) {
  touch("there.txt");
  std::string said;
  // The box appears inside confirm(), so its answer has to be in place before the dialog is
  // called. 0xFFFF is the id a message box gives its text; Return closes the box, and the driver
  // then types "there.txt".
  answer([&](HWND box) {
    char text[200] = "";
    GetDlgItemText(box, 0xFFFF, text, sizeof text);
    said = text;
    harness.keyPress(VK_RETURN);
  });
  typeNames({"missing.txt", "there.txt"});
  char *chosen = Qel_wGetFile(nullptr, 0, 0, nullptr, nullptr, "x", nullptr, &info);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("there.txt").c_str());
  // rfind() with position 0 finds the text only at the very start, so whatever follows the
  // expected beginning is not compared.
  EXPECT_EQ(said.rfind("missing.txt\nFile not found.", 0), 0u) << said;
}

// The last argument of Qel_wPutFile chooses the mode: 1 gives mode 1, which asks before an
// existing file is replaced, and 0 gives mode 2, which does not.
TEST_F(FileDialogTest, SaveModesAndTheLayersOverwriteQuestion) {
  touch("old.txt");
  typeNames({"old.txt"});
  int asked = 0;
  // Unlike answer(), this handler stays and counts each question, so a box in the second save
  // would raise `asked` to 2. It answers false while no box is up.
  harness.onIdle([&] {
    HWND box = dialog();
    if (!box)
      return false;
    asked++;
    clickItem(box, IDNO);
    return true;
  });
  // No makes confirm() fail, and as "old.txt" is the only name the driver then cancels, hence the
  // null.
  EXPECT_EQ(Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(gQel_FileDialog->GetMode(), 1);
  typeNames({"old.txt"});
  char *chosen = Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("old.txt").c_str());
  EXPECT_EQ(asked, 1) << "mode 2 asks nothing";
  EXPECT_EQ(gQel_FileDialog->GetMode(), 2);
}

// "report" is completed to "report.csv", which exists, so each confirm() raises the question. The
// first is declined and leaves the dialog open with the completed name in its field; the second is
// accepted.
TEST_F(FileDialogTest, TheHookAddsTheExtensionAndAsksBeforeOverwriting) {
  touch("report.csv");
  std::vector<std::string> fieldAfterNo;
  int questions = 0;
  harness.onIdle([&] {
    HWND box = dialog();
    if (!box)
      return false;
    char text[300];
    GetDlgItemText(box, 801, text, sizeof text);
    EXPECT_EQ(std::string(text), "File " + pathOf("report.csv") + " already exists. Overwrite it?");
    GetWindowText(box, text, sizeof text);
    EXPECT_STREQ(text, "File exists");
    // The increment comes after the comparison: question 0 gets Cancel, every later one OK.
    clickItem(box, questions++ == 0 ? IDCANCEL : IDOK);
    return true;
  });
  dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
    run.setNameField("report");
    EXPECT_FALSE(run.confirm()) << "No keeps the dialog open";
    fieldAfterNo.push_back(run.nameField());
    run.setNameField("report");
    EXPECT_TRUE(run.confirm());
  });
  char *chosen = Qel_wPutFileWithExtension(nullptr, 0, 0, "Export", nullptr, nullptr, nullptr, ".csv", "",
                                           "Use %s", 1, nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("report.csv").c_str());
  EXPECT_EQ(questions, 2);
  ASSERT_EQ(fieldAfterNo.size(), 1u);
  EXPECT_EQ(fieldAfterNo[0], "report.csv");
  // A plain save afterwards runs without the hook.
  typeNames({"plain"});
  chosen = Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("plain").c_str());
}

// "data.xls" has neither extension and is refused; "data.TXT" passes as ".txt", so case does not
// matter. The format comes from the caller, so only the first two %s are filled in and %n, %x, %d
// and a third %s must appear as plain text.
TEST_F(FileDialogTest, AWrongExtensionIsReportedWithTheMessageAsText) {
  std::string said, caption;
  answer([&](HWND box) {
    char text[200] = "";
    GetDlgItemText(box, 0xFFFF, text, sizeof text);
    said = text;
    GetWindowText(box, text, sizeof text);
    caption = text;
    harness.keyPress(VK_RETURN);
  });
  typeNames({"data.xls", "data.TXT"});
  char *chosen = Qel_wPutFileWithExtension(nullptr, 0, 0, "Export", nullptr, nullptr, &info, ".csv", ".txt",
                                           "Use %s or %s, not %n%x%d %s", 1, nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("data.TXT").c_str());
  EXPECT_EQ(said, "Use .csv or .txt, not %n%x%d %s");
  EXPECT_EQ(caption, "Export");
}

// The first %s takes the extension, the second the alternative, and %% becomes one %. Everything
// else is copied: "100%% %s %s %s" gives "100% .a .b %s", and a % at the end stays.
TEST_F(FileDialogTest, WrongExtensionMessages) {
  struct Case {
    const char *format, *alternative, *out;
  };
  for (Case c : {Case{"Use %s", nullptr, "Use .a"}, Case{"%s or %s", ".b", ".a or .b"},
                 Case{"100%% %s %s %s", ".b", "100% .a .b %s"}, Case{"%", nullptr, "%"},
                 Case{"%d%p", nullptr, "%d%p"}})
    EXPECT_EQ(Qel_wWrongExtensionMessage(c.format, ".a", c.alternative), c.out) << c.format;
}

TEST_F(FileDialogTest, NamesCrossAsWindows1252InAndUtf8Out) {
  std::ofstream(folder / "caf\xC3\xA9.txt") << "x"; // UTF-8 on disk
  // E9 is the Windows-1252 byte for the letter stored on disk as C3 A9. Opening requires an
  // existing file, so a name passed on unconverted would be refused and the result null.
  typeNames({"caf\xE9.txt"});
  char *chosen = Qel_wGetFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, &info);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, pathOf("caf\xE9.txt").c_str());
}

// The length passes the buffer by 10. As a proposal the name is left out and the field stays
// empty; typed by the user, it ends the dialog with an error code instead of a shortened name that
// could mean another file.
TEST_F(FileDialogTest, NamesTooLongAreRefusedNotCut) {
  std::string longName(kQelFileNameBuffer + 10, 'n');
  std::vector<std::string> proposed;
  typeNames({}, &proposed);
  EXPECT_EQ(Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, longName.c_str(), nullptr, nullptr, 0), nullptr);
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0], "") << "not proposed cut";
  typeNames({longName});
  EXPECT_EQ(Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FileDialogTest, TheDialogsOfferTheFilterOfTheirCall) {
  struct Case {
    const char *type;
    bool record;
    std::vector<std::string> pairs;
  };
  const std::string all = "All Files (*.*)", any = "*.*";
  const Case cases[] = {
      {nullptr, false, {all, any}},
      {"*.csv", false, {"(*.csv)", "*.csv", all, any}},
      {"*.csv", true, {"(*.csv)", "*.csv", all, any}},
      {"Data|*.dat", true, {"Data", "*.dat", all, any}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> offered;
    dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
      // The filter is split into strings of its own while the call is still running, because its
      // text need not outlast the call.
      offered = pairsOf(run.record()->lpstrFilter);
      run.cancel();
    });
    // A new record for each case keeps one call's changes from reaching the next.
    wFileInfo record{kQelAllFilesFilter};
    Qel_wPutFile(nullptr, 0, 0, nullptr, nullptr, nullptr, c.type, c.record ? &record : nullptr, 0);
    EXPECT_EQ(offered, c.pairs) << (c.type ? c.type : "null") << c.record;
  }
  std::vector<std::string> offered;
  dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
    offered = pairsOf(run.record()->lpstrFilter);
    run.cancel();
  });
  Qel_wGetFile(nullptr, 0, 0, nullptr, nullptr, nullptr, "*.log", nullptr);
  EXPECT_EQ(offered, (std::vector<std::string>{"(*.log)", "*.log", all, any})) << "no record";
}

// The caller gets the same null as for a cancel; only CommDlgExtendedError() tells the two apart.
TEST_F(FileDialogTest, WithoutAFrontEndTheDialogCountsAsCancelled) {
  dvwin::setFileDialogDriver(nullptr);
  EXPECT_EQ(Qel_wGetFile(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, &info), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_DIALOGFAILURE));
}

TEST_F(FileDialogTest, TheFolderDialogStartsInTheUserPathAndAnswersTheFolder) {
  std::string initial;
  dvwin::setFolderDialogDriver([&](const BROWSEINFO &bi, const std::string &start) {
    initial = start;
    EXPECT_STREQ(bi.lpszTitle, "Pick");
    return folderText;
  });
  char start[] = "/srv/data/";
  Qel_SetUserFileDialogPath(start);
  char *chosen = Qel_wSelectPath(nullptr, 0, 0, "Pick");
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, folderText.c_str());
  EXPECT_EQ(initial, "/srv/data/");
  // An empty answer from the driver means that the user cancelled.
  dvwin::setFolderDialogDriver([](const BROWSEINFO &, const std::string &) { return std::string(); });
  EXPECT_EQ(Qel_wSelectPath(nullptr, 0, 0, "Pick"), nullptr);
  // The user path is not part of the fixture, so it is taken back for the tests that follow.
  Qel_SetUserFileDialogPath(nullptr);
}

} // namespace
