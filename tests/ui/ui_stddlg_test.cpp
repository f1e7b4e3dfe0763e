// The standard dialogs of the language: the answers of batch mode, the
// refusals, scripted answers of the alerts and choosers, the starting
// folder of the file choosers and the progress box's replace and restore.
#include "ui_fixture.h"

#include "corelang/env/envutils.h"
#include "corelang/runtime.h"
#include "ui/ubmedit.h"
#include "ui/udialog.h"
#include "ui/uevents.h"
#include "win32/wincommdlg.h"
#include "win32/windlg.h"
#include "winenv/wfiledlg.h"
#include "winenv/wprogress.h"
#include "winenv/wpushb.h"

#include <filesystem>
#include <fstream>

using namespace uitest;

namespace {

// A test runs a language expression that opens a standard dialog and prepares the user's part
// beforehand, either as a script step that acts on the open dialog or as a driver that answers the
// file or folder chooser. value() wraps the expression in a print statement, so answers are
// compared as text. step_ tells how many script steps ran, and 0 after an empty script means no
// dialog came up. Progress boxes do not wait for an answer, so their tests call the native
// functions directly and look at the box between calls.
class StdDialogTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // isNil turns a NIL answer into the printable TRUE or FALSE that value() can compare.
    static std::string defined = Qel_TestRunText("cBoolean isNil(any value) { return value == NIL; }\n");
    ASSERT_EQ(defined, "");
  }
  static POINT framePos(cQelScreenWindow *w) {
    RECT r;
    // The rectangle is that of the outer frame in screen coordinates, the same measure for any two
    // boxes.
    GetWindowRect(w->toShellWindowHandle(), &r);
    return {r.left, r.top};
  }
  // What the program prints for one expression.
  static std::string value(const std::string &expression) {
    // The expression is pasted in as it stands, so quotes inside it must already be escaped for
    // the language. The added newline is why expected answers end in one.
    return Qel_TestRunText("0 <: " + expression + " <: \"\\n\";\n");
  }
  static cQelProgressBox *progressBox() {
    // A box marked destroyed is passed over, so a replaced box is not mistaken for its successor.
    for (cQelScreenWindow *w : topWindows())
      if (auto *box = dynamic_cast<cQelProgressBox *>(w); box && !box->myDestroyed)
        return box;
    return nullptr;
  }
};

TEST_F(StdDialogTest, InBatchModeEveryDialogAnswersAtOnce) {
  Qel_SetBooleanPreference(".BatchMode", 1);
  // This folder is what cwSelectPath answers in the last case.
  Qel_wSetPath("/tmp/batch/");
  // Any dialog that opened would wait for the script, which has nothing.
  script({});
  // The answer is the default passed in, or the first button where none is given. A default of 3
  // gives 3, while 7, which is no button, gives 1 here instead of an error.
  struct Case {
    const char *expression, *answer;
  } cases[] = {
      {"cwStopAlert(NIL, \"m\", \"OK\", 1.0, 1.0, 9)", "TRUE"}, // units are not checked
      {"cwNoteAlert(NIL, \"m\")", "TRUE"},
      {"cwCautionAlert(NIL, \"m\")", "TRUE"},
      {"cwCautionAlert(NIL, \"m\", \"OK\", \"Cancel\", FALSE)", "FALSE"},
      {"cwYesOrNo(NIL, \"m\")", "TRUE"},
      {"cwYesOrNo(NIL, \"m\", \"Yes\", \"No\", FALSE)", "FALSE"},
      {"cwPromptDialog(NIL, \"p\", \"t\", \"OK\", \"Cancel\", \"given\")", "given"},
      {"cwThreeWayDialog(NIL, \"m\", \"a\", \"b\", \"c\", 3)", "3"},
      {"cwThreeWayDialog(NIL, \"m\", \"a\", \"\", \"c\", 7)", "1"},
      {"cwGetFile(NIL, \"p\", \"t\", \"in.txt\")", "in.txt"},
      {"cwPutFile(NIL, \"p\", \"t\", \"out.txt\")", "out.txt"},
      // Without a default nobody could answer the chooser: NIL.
      {"isNil(cwGetFile(NIL))", "TRUE"},
      {"isNil(cwPutFile(NIL))", "TRUE"},
      {"cwSelectPath(NIL)", "/tmp/batch/"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(value(c.expression), std::string(c.answer) + "\n") << c.expression;
  EXPECT_EQ(step_, 0u) << "a dialog was shown";
}

TEST_F(StdDialogTest, RefusalsComeBeforeAnyWindow) {
  script({});
  // Button 2 is refused because its label is empty, button 0 because numbering starts at 1.
  // cwCoordsInherited shows up in the message as its value, -1.
  struct Case {
    const char *statement, *error;
  } cases[] = {
      {"cwStopAlert(NIL, \"m\", \"OK\", 1.0, 1.0, 9);", "Illegal cwWindowCoords value (9)"},
      {"cwYesOrNo(NIL, \"m\", \"Y\", \"N\", TRUE, 1.0, 1.0, cwCoordsInherited);",
       "Illegal cwWindowCoords value (-1)"},
      {"cwThreeWayDialog(NIL, \"m\", \"Save\", \"\", \"Cancel\", 2);",
       "Default button number 2 does not exist"},
      {"cwThreeWayDialog(NIL, \"m\", \"Save\", \"No\", \"Cancel\", 0);",
       "Default button number 0 does not exist"},
      {"cwEditIcon(NIL, new long[5]);", "Bitmap must be an array of 8 or 32 longs"},
      {"cwSetFileDialogPath(\"\");", "Pathname must not be NIL"},
      {"cwProgressDialog(NIL, \"m\", TRUE, TRUE, \"Abort\", 1.0, 1.0, 5);",
       "Illegal cwWindowCoords value (5)"},
  };
  for (const Case &c : cases) {
    // The error text comes at the end of a longer report, so the comparison looks at the end
    // alone.
    std::string out = Qel_TestRunText(c.statement);
    EXPECT_TRUE(endsWith(out, std::string("error: ") + c.error)) << c.statement << "\n" << out;
  }
  EXPECT_EQ(step_, 0u) << "a dialog was shown";
}

TEST_F(StdDialogTest, AlertsAnswerByTheButtonPressed) {
  // click is the control that is pressed, and secondShows whether the IDCANCEL button is visible.
  // In the three-way dialog IDCANCEL is the middle button and answers 2, while 803 is the third
  // and answers 3; an empty middle label hides the middle one.
  struct Case {
    const char *expression;
    int click;
    const char *caption, *answer;
    bool secondShows;
  } cases[] = {
      {"cwYesOrNo(NIL, \"Go?\", \"Yes\", \"No\", TRUE, -1.0, -1.0)", IDCANCEL, "YesNo", "FALSE", true},
      {"cwCautionAlert(NIL, \"Careful\")", IDOK, "Warning", "TRUE", true},
      {"cwNoteAlert(NIL, \"Noted\")", IDOK, "Note", "TRUE", false},
      {"cwThreeWayDialog(NIL, \"Save?\", \"Save\", \"\", \"Cancel\", 3)", 803, "Message Dialog", "3", false},
      {"cwThreeWayDialog(NIL, \"Save?\", \"Save\", \"Discard\", \"Cancel\", 1)", IDCANCEL, "Message Dialog",
       "2", true},
  };
  for (const Case &c : cases) {
    std::string caption;
    // Starting from the opposite of the expected value makes the check fail if the step never ran.
    bool secondShows = !c.secondShows;
    script({[&] {
      HWND dlg = wintest::topDialog();
      ASSERT_NE(dlg, nullptr);
      char text[64];
      // The dialog is gone once the run returns, so its caption and button state are copied out
      // here and compared afterwards.
      GetWindowText(dlg, text, sizeof text);
      caption = text;
      secondShows = IsWindowVisible(GetDlgItem(dlg, IDCANCEL)) != 0;
      // The click comes last because it ends the dialog the lines above read from.
      wintest::clickDialogItem(harness, dlg, c.click);
    }});
    EXPECT_EQ(value(c.expression), std::string(c.answer) + "\n") << c.expression;
    EXPECT_EQ(caption, c.caption) << c.expression;
    EXPECT_EQ(secondShows, c.secondShows) << c.expression;
  }
}

TEST_F(StdDialogTest, AChosenFileMovesTheStartingFolderAndACancelLeavesIt) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "ui_stddlg_files";
  // Leftovers of an earlier run are cleared first, so the folder holds exactly what the test
  // creates.
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "a.txt") << "x";
  std::string start = dir.string() + "/";
  ASSERT_EQ(Qel_TestRunText("cwSetFileDialogPath(\"" + start + "\");\n"), "");
  std::string proposedFolder;
  // The driver runs while the chooser is open, so Qel_wGetPath() shows the folder the chooser
  // starts from. A null path becomes "", since a std::string cannot be assigned from null.
  dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
    proposedFolder = Qel_wGetPath() ? Qel_wGetPath() : "";
    run.setNameField((dir / "sub" / "a.txt").string());
    EXPECT_TRUE(run.confirm());
  });
  // The toolkit's folder is set to something other than start, so both changes can be seen: start
  // while the chooser is open, /tmp/ again afterwards.
  Qel_wSetPath("/tmp/");
  EXPECT_EQ(value("cwGetFile(NIL)"), (dir / "sub" / "a.txt").string() + "\n");
  EXPECT_EQ(proposedFolder, start);
  EXPECT_EQ(std::string(Qel_wGetPath()), "/tmp/") << "the toolkit's folder is left as it was";
  // Choosing sub/a.txt moves the dialog path from the start folder to sub/, with a closing slash.
  EXPECT_EQ(value("cwGetFileDialogPath()"), (dir / "sub").string() + "/\n");

  // A cancel answers NIL and must leave the path at sub/, where the previous choice put it.
  dvwin::setFileDialogDriver([](dvwin::FileDialogRun &run) { run.cancel(); });
  EXPECT_EQ(value("isNil(cwGetFile(NIL))"), "TRUE\n");
  EXPECT_EQ(value("cwGetFileDialogPath()"), (dir / "sub").string() + "/\n");
  dvwin::setFileDialogDriver(nullptr);

  // The folder chooser answers the folder and leaves the user's folder.
  std::string title;
  dvwin::setFolderDialogDriver([&](const BROWSEINFO &bi, const std::string &) {
    title = bi.lpszTitle ? bi.lpszTitle : "";
    return start;
  });
  EXPECT_EQ(value("cwSelectPath(NIL, \"Pick\")"), start + "\n");
  EXPECT_EQ(title, "Pick");
  EXPECT_EQ(value("cwGetFileDialogPath()"), (dir / "sub").string() + "/\n");
  // The driver holds references to title and start, so it has to be removed before these locals go
  // away.
  dvwin::setFolderDialogDriver(nullptr);
  fs::remove_all(dir);
}

TEST_F(StdDialogTest, AReplacedProgressBoxComesBackOneLevelDeep) {
  using UD = cQelUserDialogWindow;
  // As a native caller: no top-level run ends in between.
  UD::cwProgressDialog(nullptr, "first", 1, 1, "Abort", 40, 30, 0);
  // A value other than 0 lets the restore below prove that the percentage is remembered.
  UD::cwUpdateProgressPercent(40);
  cQelProgressBox *first = progressBox();
  ASSERT_NE(first, nullptr);
  POINT at = framePos(first);
  EXPECT_EQ(at.x, 40);
  EXPECT_EQ(at.y, 30);
  // Without a parent the second box takes the first one's place.
  UD::cwProgressDialog(nullptr, "second", 0, 0, "Abort", 1, 1, 1);
  cQelProgressBox *second = progressBox();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->myDestroyed);
  // The second call asked for 1, 1, but the box stands at the first one's 40, 30.
  EXPECT_EQ(framePos(second).x, 40);
  EXPECT_EQ(framePos(second).y, 30);
  EXPECT_EQ(second->myHasBar, 0);

  // The argument 1 asks for the replaced box back. progressBox() skips destroyed boxes, so what it
  // finds is a live box with the first one's bar, 40 percent, message and place.
  UD::cwEndProgressDialog(1);
  cQelProgressBox *back = progressBox();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(second->myDestroyed);
  EXPECT_EQ(back->myHasBar, 1);
  EXPECT_EQ(back->myPercent, 40);
  EXPECT_STREQ(back->myMessage, "first");
  EXPECT_EQ(framePos(back).x, 40);
  // The box brought back remembers none before it.
  UD::cwEndProgressDialog(1);
  // The second end had nothing left to bring back, so no box is active.
  EXPECT_EQ(UD::cwProgressDialogActive(), 0);
  EXPECT_EQ(progressBox(), nullptr);

  // The same as a program sees it, in one run.
  std::string out = Qel_TestRunText(R"(
void progressRun() {
  cwProgressDialog(NIL, "first");
  cwUpdateProgressPercent(40);
  cwProgressDialog(NIL, "second");
  cwEndProgressDialog(TRUE);
  0 <: cwProgressDialogActive() <: " ";
  cwEndProgressDialog(TRUE);
  0 <: cwProgressDialogActive() <: "\n";
}
progressRun();
)");
  // The first end brings "first" back, so a box is still active; the second leaves none. The calls
  // sit in one function because the end of a top-level run would end the box between them.
  EXPECT_EQ(out, "TRUE FALSE\n");
}

TEST_F(StdDialogTest, ADestroyedProgressBoxIsNotActive) {
  using UD = cQelUserDialogWindow;
  UD::cwProgressDialog(nullptr, "working", 1, 1, "Abort", 1, 1, 1);
  cQelProgressBox *box = progressBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(UD::cwProgressDialogActive(), 1);
  // Closing the box directly, without cwEndProgressDialog, also makes it inactive, and an update
  // then answers 0 instead of touching it.
  box->close();
  EXPECT_EQ(UD::cwProgressDialogActive(), 0);
  EXPECT_EQ(UD::cwUpdateProgressPercent(10), 0);
  // The end of a top-level run ends a box left open.
  UD::cwProgressDialog(nullptr, "left open", 1, 1, "Abort", 1, 1, 1);
  // The box is still active while the statement prints and is gone once the run has returned.
  ASSERT_EQ(Qel_TestRunText("0 <: cwProgressDialogActive() <: \"\\n\";\n"), "TRUE\n");
  EXPECT_EQ(progressBox(), nullptr);
  EXPECT_EQ(UD::cwProgressDialogActive(), 0);
}

TEST_F(StdDialogTest, AnEditedIconComesBackAsLongsAndAsSourceText) {
  // The user sets every cell and keeps the size.
  script({[] {
    auto *e = static_cast<cQelBitmapEditor *>(gQel_ModalDialog);
    ASSERT_NE(e, nullptr);
    // The buttons are notified directly rather than clicked on screen: first every cell is set,
    // then OK accepts the result.
    e->handleChildNotify(e->mySetAllButton, kQelClickEvent, 0, nullptr);
    e->handleChildNotify(e->myOKButton, kQelClickEvent, 0, nullptr);
    // The direct calls put nothing in the message queue. This empty message gives the modal loop
    // something to fetch, so it wakes up and sees that it should end.
    PostMessage(e->toWindowHandle(), WM_NULL, 0, 0);
  }});
  std::string out = Qel_TestRunText(R"(
cwApplication iconApp = new cwApplication("app", 0, 0, 4, 3);
long[*] icon = new long[8];
icon[0] = 255;
long[*] edited = cwEditIcon(NIL, icon, TRUE);
0 <: edited.nElements() <: " " <: edited[0] <: " " <: edited[7] <: "\n";
)");
  // Eight longs of 32 bits hold 256 cells. With every cell set each long is 0xFFFFFFFF, which
  // prints as -1 because the language's long is signed.
  EXPECT_EQ(out, "bitmap = new long[*] =\n"
                 "    {\n"
                 "    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,\n"
                 "    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF\n"
                 "    };\n"
                 "8 -1 -1\n");
}

TEST_F(StdDialogTest, TheErrorDisplayUsesAnAlertWhileTheProgramHasWindowsUp) {
  // These settings are global to the process, so the old values are kept and put back at the end
  // for later tests.
  std::int32_t windows = gQel->WindowsEnabled;
  // Windows have to be enabled and an application present for the error to appear as an alert.
  gQel->WindowsEnabled = 1;
  Qel_DefaultUserApplication();
  std::string caption, message;
  script({[&] {
    HWND dlg = wintest::topDialog();
    ASSERT_NE(dlg, nullptr);
    char text[128];
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    // Item 801 holds the message text, which is checked below with its %s already filled in.
    GetDlgItemText(dlg, 801, text, sizeof text);
    message = text;
    wintest::clickDialogItem(harness, dlg, IDOK);
  }});
  testing::internal::CaptureStdout();
  Qel_DisplayError(30, 40, "Could not open file %s", "x.txt");
  // Text still held in the console buffer would be missed by the capture, and the check for empty
  // output could pass wrongly.
  qelrt::consoleFlush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(caption, "Drovan");
  EXPECT_EQ(message, "Could not open file x.txt");

  std::int16_t debugger = gQel_UseDebugger, warnings = gQel_DisplayWarnings;
  gQel_UseDebugger = 1;
  gQel_DisplayWarnings = 1;
  script({[&] {
    HWND dlg = wintest::topDialog();
    ASSERT_NE(dlg, nullptr);
    wintest::clickDialogItem(harness, dlg, 803);
  }});
  testing::internal::CaptureStdout();
  // Item 803 is the third button, so the answer is 3. Unlike the error above, the warning is also
  // written to the console.
  EXPECT_EQ(Qel_ThreeWayRTWarning("Go on?", "Yes", "No", "Stop"), 3);
  qelrt::consoleFlush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime Warning: Go on?\n");

  // In batch mode nobody answers: the text goes to the error display.
  Qel_SetBooleanPreference(".BatchMode", 1);
  script({});
  Qel_DisplayError(30, 40, "quiet");
  // 0 stands for no button at all, since real answers start at 1.
  EXPECT_EQ(Qel_ThreeWayRTWarning("again", "Yes", "No", "Stop"), 0);
  // The empty script restarts the count, so the steps used by the two alerts above do not show
  // here.
  EXPECT_EQ(step_, 0u) << "an alert was shown";
  gQel_UseDebugger = debugger;
  gQel_DisplayWarnings = warnings;
  gQel->WindowsEnabled = windows;
}

} // namespace
