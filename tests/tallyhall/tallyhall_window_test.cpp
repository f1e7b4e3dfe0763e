// tallyhall with windows: the character widths that MeasureCharacters keeps
// belong to a font family as well as a size and style, a collection tells
// the collection window when its dirty state changes, and the put-file
// prompt asks before it answers an existing file.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/dialogscript.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "win32/wincommdlg.h"
#include "win32/windlg.h"

namespace {

const char *const kClasses = R"(
class twViewer : cwScreenWindow {
  public: long notices;
  twViewer();
  void notifyDirtyStateChanged();
};
twViewer::twViewer() : cwScreenWindow("viewer", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels) {
  notices = 0;
}
void twViewer::notifyDirtyStateChanged() { notices = notices + 1; }
)";

class TallyhallWindows : public TallyhallWindowTest {
protected:
  void SetUp() override {
    TallyhallWindowTest::SetUp();
    ASSERT_EQ(runOnce(kClasses), "");
  }
  void TearDown() override {
    run("gDrovan_tallyhall.CollectionWindow = NIL;");
    TallyhallWindowTest::TearDown();
  }
};

// Courier New gives every character one width, Arial does not: widths
// kept for one family at a size and style are not used for another.
TEST_F(TallyhallWindows, CharacterWidthsAreKeptPerFontFamily) {
  ASSERT_EQ(run("twViewer gMW = new twViewer(); gDrovan_tallyhall.MeasurementStandards = NIL;\n"
                "gMW.fontSet(\"Courier New\", 10, cwStyleNormal);\n"
                "double[*] gMC = MeasureCharacters(gMW, 5, \"iW\", cwStyleNormal);\n"
                "gMW.fontSet(\"Arial\", 10, cwStyleNormal);\n"
                "double[*] gMA = MeasureCharacters(gMW, 5, \"iW\", cwStyleNormal);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gMC.top1()", "2"},
                              {"gMC[0]", "5"},
                              {"gMC[1] - gMC[0] == gMC[2] - gMC[1]", "1"},
                              {"gMA[1] - gMA[0] < gMA[2] - gMA[1]", "1"},
                              {"gMA[2] - gMA[0] == gMW.stringWidth(\"iW\", 0, 2)", "1"}}));
  // Measuring another style leaves the window's own style alone; an empty
  // text gives the start alone.
  ASSERT_EQ(run("gMW.fontSet(\"Arial\", 40, cwStyleNormal);\n"
                "double[*] gMN = MeasureCharacters(gMW, 0, \"i\", cwStyleNormal);\n"
                "double[*] gMB = MeasureCharacters(gMW, 0, \"i\", cwStyleBold);\n"
                "double[*] gME = MeasureCharacters(gMW, 7, \"\", cwStyleNormal);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gMW.fontStyle()", "cwStyleNormal"},
                              {"gMB[1] > gMN[1]", "1"},
                              {"gME.top1()", "0"},
                              {"gME[0]", "7"}}));
}

// The window hears of each change of the dirty state, and of nothing else;
// a destroyed window hears nothing.
TEST_F(TallyhallWindows, TheCollectionWindowHearsOfDirtyChanges) {
  // Each step with the count of notices after it.
  const struct {
    const char *step, *notices;
  } steps[] = {
      {"twViewer gDV = new twViewer(); gDrovan_tallyhall.CollectionWindow = gDV;\n"
       "VornCollection gDC = new VornCollection();",
       "1"},
      {"gDC.setDirty(TRUE);", "1"},
      {"gDC.setDirty(FALSE); gDC.setDirty(FALSE);", "2"},
      {"gDC.setDirty(TRUE);", "3"},
      {"gDV.destroy(); gDC.setDirty(FALSE);", "3"},
  };
  for (const auto &s : steps) {
    ASSERT_EQ(run(s.step), "") << s.step;
    EXPECT_TRUE(hasValues(run, {{"gDV.notices", s.notices}})) << s.step;
  }
  EXPECT_TRUE(hasValues(run, {{"gDC.isDirty()", "FALSE"}}));
}

// The chooser answers an existing file twice, the user says "No" each
// time, then cancels; later the user says "Yes".
TEST_F(TallyhallWindows, AnExistingFileIsChosenOnlyWhenTheUserAgrees) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tallyhall-put-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "exists.xml";
  std::ofstream(file) << "x";
  int runs = 0;
  int cancelAfter = 2;
  dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
    if (++runs > cancelAfter) {
      run.cancel();
      return;
    }
    run.setNameField(file.string());
    EXPECT_TRUE(run.confirm());
  });
  std::string question;
  int questions = 0;
  int answer = IDCANCEL;
  harness_.onIdle([&] {
    HWND dlg = wintest::topDialog();
    if (!dlg)
      return false;
    char text[128];
    GetDlgItemText(dlg, 801, text, sizeof text);
    question = text;
    ++questions;
    wintest::clickDialogItem(harness_, dlg, answer);
    return true;
  });
  ASSERT_EQ(run("cwSetFileDialogPath(\"" + dir.string() + "/\");"), "");
  EXPECT_EQ(run("0 <: (customPutFile(NIL) == NIL);"), "1");
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(question, "File exists.xml exists. Overwrite?");

  runs = questions = 0;
  answer = IDOK;
  EXPECT_EQ(run("0 <: customPutFile(NIL, \"Name\", \"Save\");"), file.string());
  EXPECT_EQ(questions, 1);
  // Without the question the chooser's answer comes back as it is.
  runs = questions = 0;
  EXPECT_EQ(run("0 <: customPutFile(NIL, \"Name\", \"Save\", \"\", \"\", 1, 1, cwCoordsInches, FALSE);"),
            file.string());
  EXPECT_EQ(questions, 0);
  harness_.onIdle({});
  dvwin::setFileDialogDriver(nullptr);
  fs::remove_all(dir);
}

std::vector<std::string> gFileTitles;
const char *chooseTitled(const char *title) {
  gFileTitles.push_back(title ? title : "");
  return chooseFile(title);
}

// A checking run that answers the alerts and the file chooser answers the
// put-file prompt and its overwrite question too: no dialog opens.
TEST_F(TallyhallWindows, ThePutFilePromptGoesThroughTheHooks) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("tallyhall-hooked-" + std::to_string(getpid()) + ".xml");
  std::ofstream(file) << "x";
  recordAlerts();
  gAnswers = {0, 1};
  gChosenFile = file.string();
  gFileTitles.clear();
  auto setPutFileHook = symbol<FileFn (*)(FileFn)>("Tally_SetPutFileHook");
  ASSERT_NE(setPutFileHook, nullptr);
  FileFn previous = setPutFileHook(chooseTitled);
  int dialogs = 0;
  dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
    ++dialogs;
    run.cancel();
  });
  EXPECT_EQ(run("0 <: customPutFile(NIL, \"Name\", \"Save\");"), file.string());
  dvwin::setFileDialogDriver(nullptr);
  setPutFileHook(previous);
  setAlertHook(nullptr);
  const std::string question = "q:File " + file.filename().string() + " exists. Overwrite?";
  EXPECT_EQ(gAlerts, (std::vector<std::string>{question, question}));
  EXPECT_EQ(gFileTitles, (std::vector<std::string>{"Save", "Save"}));
  EXPECT_EQ(dialogs, 0);
  fs::remove(file);
}

int failLaunch(const char *const *, int) { return -1; }

// Every window class of the application made on a destroyed window or
// dialog raises the destroyed-window error a program can catch; none ends
// the process.
TEST_F(TallyhallWindows, EveryWindowClassOnADestroyedParentRaisesTheDestroyedWindowError) {
  ASSERT_EQ(
      run("cwScreenWindow gGone = new cwScreenWindow(\"gone\", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, "
          "cwCoordsPixels); gGone.destroy();\n"
          "cwDialogWindow gGoneDlg = new cwDialogWindow(NIL, \"gone\", 0, 0, 3, 2); gGoneDlg.destroy();"),
      "");
  const char *const made[] = {
      "AboutDialog(@)",
      "AddSpecialLinkDatabaseEntry(@)",
      "AdjustThumbnailSizeDialog(@)",
      "AndroidFileType(@)",
      "CollectionBackupDlg(@)",
      "CollectionColsDialog(@)",
      "CollectionDuplicateImportDialog(@)",
      "CollectionImageTester(@)",
      "CollectionManagePicklists(@)",
      "CollectionManageProfiles(@)",
      "CollectionManageSubsets(@)",
      "CollectionPicklistDialog(@)",
      "CollectionPreferencesDialog(@)",
      "CollectionProfileDialog(@)",
      "CollectionSearchDialog(@)",
      "CollectionSelectDialog(@)",
      "CollectionSortDialog(@)",
      "CollectionSubsetDialog(@)",
      "CollectionSubsetDisplayDlg(@)",
      "CopySelectedFieldsDlg(@)",
      "CreateImageDirectoryDialog(@)",
      "DefineCollection(@)",
      "DetailOrderDialog(@)",
      "EditUserFieldDialog(@)",
      "ExportDataCodeHandlingDialog(@)",
      "FurtherChangeQueryDialog(@)",
      "HTMLDialog(@)",
      "HideWarningDialog(@)",
      "ImportCollectionConfigurationDialog(@)",
      "ImportWarningDialog(@)",
      "ModifyFieldsDialog(@)",
      "NewCollectionTypeDialog(@)",
      "OneFieldDataDialog(@)",
      "RenameFieldDialog(@)",
      "ReportDialog(@)",
      "ReportReadyDialog(@)",
      "SelectTemplateDialog(@)",
      "SpecialCharacterDialog(@)",
      "SpecialLinkPatternDialog(@)",
      "TempWarningWindow(@)",
      "WarnOnCopyOverwrite(@)",
      "WebGenerationReadyDialog(@)",
      "CollectionSummaryGrid(new CollectionGridControlData(), @, 0, 0, 100, 100)",
      "tabPages(@, 0, 0, 100, 100, NIL, NIL)",
  };
  for (const char *parent : {"gGone", "gGoneDlg"})
    for (std::string expression : made) {
      expression.replace(expression.find('@'), 1, parent);
      EXPECT_EQ(run("new " + expression + ";"), "error: Attempt to call method of destroyed window")
          << expression;
    }
}

using SetLauncher = int (*(*)(int (*)(const char *const *, int)))(const char *const *, int);

// A program that cannot be started is reported in a note naming the
// command (the browser's ends in a line break, which the alert shows as a
// blank); nothing is raised to the caller.
TEST_F(TallyhallWindows, AFailedStartIsANote) {
  auto set = reinterpret_cast<SetLauncher>(dlsym(RTLD_DEFAULT, "Tally_SetLauncher"));
  ASSERT_NE(set, nullptr);
  auto previous = set(failLaunch);
  std::vector<std::string> notes;
  harness_.onIdle([&] {
    HWND dlg = wintest::topDialog();
    if (!dlg)
      return false;
    char text[256];
    GetDlgItemText(dlg, 801, text, sizeof text);
    notes.emplace_back(text);
    wintest::clickDialogItem(harness_, dlg, IDOK);
    return true;
  });
  EXPECT_EQ(run("LaunchURL(\"http://host/a b\"); LaunchMedia(\"/m/x y.mp3\"); 0 <: \"done\";"), "done");
  EXPECT_EQ(notes, (std::vector<std::string>{"Can't launch Browser xdg-open http://host/a%20b ",
                                             "Can't launch media player xdg-open \"/m/x y.mp3\""}));
  harness_.onIdle({});
  set(previous);
}

// A program of the browser or media player preference that runs until the
// test writes its exit status into its pipe.
class HeldProgram {
public:
  explicit HeldProgram(const std::filesystem::path &dir) : fifo_((dir / "status").string()) {
    EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  }
  // The preference's command: the address or file comes after it as $1.
  std::string command() const { return "/bin/sh -c \"read r <" + fifo_ + "; exit $r\" held"; }
  // Ends the program with status and waits until it has ended, leaving
  // it to be reaped by whoever started it.
  void end(int status) {
    const int fd = open(fifo_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string line = std::to_string(status) + "\n";
    EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    close(fd);
    siginfo_t info{};
    EXPECT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
  }

private:
  std::string fifo_;
};

int gClicks = 0;
LRESULT CALLBACK countClicks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN)
    ++gClicks;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A program started in the background does not hold the window: the call
// returns at once and input is handled while the program may still fail.
// When it fails within its grace time its note comes then (on no window
// when its own was closed); a program that ends well, or fails only after
// the grace time, brings none. Every one is reaped.
TEST_F(TallyhallWindows, ABackgroundStartIsWatchedWhileTheWindowAnswers) {
  namespace fs = std::filesystem;
  const fs::path dir = scratchFolder("tallyhall-held-");
  HeldProgram held(dir);
  recordAlerts();
  ASSERT_EQ(run("cSetPref(\"ZOLM_browser_command\", " + languageLiteral(held.command()) +
                "); cSetPref(\"ZOLM_media_player_command\", " + languageLiteral(held.command()) + ");"),
            "");
  wintest::Harness::registerClass("tallyHeld", countClicks);
  HWND other = wintest::Harness::createTopLevel("tallyHeld", 100, 100);
  const std::string browser = "n:Can't launch Browser " + held.command() + " http://host/a\n";
  const std::string player = "n:Can't launch media player " + held.command() + " /m/a.mp3";
  const struct {
    const char *launch;
    int status;
    std::uint64_t before; // virtual ms between the start and the end
    std::vector<std::string> alerts;
  } cases[] = {
      {"LaunchURL(\"http://host/a\");", 3, 0, {browser}},
      {"LaunchMedia(\"/m/a.mp3\");", 1, 1000, {player}},
      {"twViewer gHV = new twViewer(); LaunchURL(\"http://host/a\", gHV); gHV.destroy();", 2, 0, {browser}},
      {"LaunchURL(\"http://host/a\");", 0, 0, {}},
      {"LaunchURL(\"http://host/a\");", 3, 6500, {}},
      // Failed at the end of the grace time, when the next poll is due
      // no sooner than the grace time's end.
      {"LaunchURL(\"http://host/a\");", 3, 5990, {browser}},
  };
  for (const auto &c : cases) {
    gAlerts.clear();
    gClicks = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run(std::string(c.launch) + " 0 <: \"back\";"), "back") << c.launch;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.launch;
    harness_.advance(c.before);
    harness_.click(other, 10, 10);
    harness_.runUntilIdle();
    EXPECT_EQ(gClicks, 1) << c.launch;
    EXPECT_TRUE(gAlerts.empty()) << c.launch;
    held.end(c.status);
    harness_.advance(1100);
    EXPECT_EQ(gAlerts, c.alerts) << c.launch;
  }
  siginfo_t info{};
  errno = 0;
  EXPECT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT), -1) << "a child was left unreaped";
  EXPECT_EQ(errno, ECHILD);
  run("cDeletePref(\"ZOLM_browser_command\"); cDeletePref(\"ZOLM_media_player_command\");");
  setAlertHook(nullptr);
  DestroyWindow(other);
  fs::remove_all(dir);
}

} // namespace
