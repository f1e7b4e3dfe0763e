// Printing from the collection window on a fixture collection: the ready
// dialogs and the timed note, the printed-report wizard, the printed report
// (title, record and index pages, the test run, an abort and the window put
// back), the details of a page range, and the wait before a job is
// released. Printed pages go to PDF files read back with poppler-utils;
// dialogs are answered as a user would, alerts by the test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "corelang/env/envutils.h"
#include "corelang/prefs.h"
#include "drovan/registration.h"
#include "print/PrintReportReadyDlg.h"
#include "print/ReportWizard.h"
#include "print/TempWarningWindow.h"
#include "support/command.h"
#include "support/dialogscript.h"
#include "tallyhall/tally_hooks.h"
#include "ui/udevice.h"
#include "views_fixture.h"
#include "win32/windlg.h"
#include "win32/winprint.h"
#include "window/CollectionViewer.h"
#include "winenv/wcombobx.h"
#include "winenv/wdlg.h"
#include "winenv/wlistbx.h"
#include "winenv/wradio.h"
#include "winenv/wtexted.h"

namespace fs = std::filesystem;

namespace {

using C = CollectionCommand;

// Helpers in the language that the tests call by name. This text calls prPressAbort, so that
// function has to be registered before the text is compiled. prWizard joins the thirteen values of
// a wizard record with bars, printing NIL for a missing field list and a comma after each name
// otherwise, so that one string comparison covers the whole record. prState does the same for what
// a report changes in the window and has to put back.
const char *const kClasses = R"(
// A record display that presses the progress box's Abort once the record
// with the entry number abortAt - 1 is printed.
class prDoc : txDoc {
  public:
  long abortAt;
  prDoc(cwWindow da);
  void draw();
};
prDoc::prDoc(cwWindow da) : txDoc(da) { abortAt = -1; }
void prDoc::draw() {
  txDoc::draw();
  if (gDrovan_tallyhall.gReportEntryNumber == abortAt) prPressAbort();
}
string prWizard(ReportWizardData d) {
  string fields = "NIL";
  long i;
  if (d.selectedFields != NIL) {
    fields = "";
    for (i = 0; i < d.selectedFields.nElements(); i++) fields = sprintf("%s%s,", fields, d.selectedFields[i]);
  }
  return sprintf("%s|%d|%s|%s|%d|%d|%d|%s|%d|%s|%d|%s|%d", d.reportSubset, d.fontSize, fields,
                 d.selectedFieldProfile, d.omitImageFieldLabels, d.maxImageWidth, d.maxImageHeight,
                 d.sortField, d.sortAscending, d.indexField1, d.indexIncludesID1, d.indexField2,
                 d.indexIncludesID2);
}
ReportDialog prOpenWizard(VornCollection c, string subset) {
  ReportDialog w = new ReportDialog();
  w.userDataSet(c);
  w.setCurrentSubset(subset);
  w.handleMessage(w, cwWinDialogInit, 0, NIL);
  return w;
}
// What a menu command raised: text, major and minor code.
string prRaised(CollectionViewer w, long id) {
  cException e;
  try {
    w.handleMessage(w, cwWinMenuCommand, id, 0);
  } catch e {
    return sprintf("%s %d/%d", e.text(), e.majorCode(), e.minorCode());
  }
  return "nothing";
}
string prState(CollectionViewer w, VornCollection c) {
  long i; string s = ""; VornCollectionEntry[*] f = c.fields(); CollectionSortKey[*] k = c.sortKey();
  for (i = 0; i < c.nFields(); i++) s = sprintf("%s%d,", s, f[i].listIndex());
  s = sprintf("%s sort:", s);
  if (k != NIL) for (i = 0; i < k.nElements(); i++) s = sprintf("%s%d%d,", s, k[i].myFieldEditIndex, k[i].myAscending);
  return sprintf("%s thumb:%dx%d row:%d dirty:%d subset:'%s'", s, gDrovan_tallyhall.ThumbnailSizeWidth,
                 gDrovan_tallyhall.ThumbnailSizeHeight, w.currentlySelectedRow(), c.isDirty(), w.myCurrentSubset);
}
)";

// Fields: the identifier (edit index 0), title and year; `records` records
// whose titles come from `titles` in turn.
std::string collectionSetup(int records, const std::vector<std::string> &titles, const std::string &extra) {
  // Builds text that makes the collection cvC and the window cvW, the two names by which the tests
  // reach them afterwards.
  std::string s =
      "VornCollection cvC = new VornCollection();\n"
      "cvC.setName(\"Antiquities\");\n"
      "cvC.addField(new VornCollectionEntry(\"Catalogue No\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, "
      "FALSE));\n"
      "cvC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 2, 20, FALSE));\n"
      "cvC.addField(new VornCollectionEntry(\"Year\", kCollectionEntryTypeDate, 2, 3, 3, 10, FALSE));\n"
      "any[*] cvA = cvC.data();\n";
  // Record i gets the identifier A-(101 + i), the year 1990 + i and the title at i modulo the
  // number of titles. With 12 records and three titles, the third title falls on A-103, A-106,
  // A-109 and A-112. An empty list of titles is not allowed, as the remainder would divide by
  // zero.
  for (int i = 0; i < records; ++i)
    s += "cvA[" + std::to_string(i) + "] = new string[*] = {\"A-" + std::to_string(101 + i) + "\", \"" +
         titles[static_cast<std::size_t>(i) % titles.size()] + "\", \"" + std::to_string(1990 + i) + "\"};\n";
  // The text in extra runs once the records are in place and before the window is made, so that
  // subsets defined there are known when the window builds its menu. The thumbnail size is set
  // last, to 75 by 60, which the wizard and state tests expect to see again.
  s += "cvC.setNRecords(" + std::to_string(records) + ");\n" + extra +
       "CollectionViewer cvW = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4);\n"
       "cvW.userDataSet(cvC); cvW.show();\n"
       "gDrovan_tallyhall.ThumbnailSizeWidth = 75; gDrovan_tallyhall.ThumbnailSizeHeight = 60;\n";
  return s;
}

// pressAbort is called from the language as a plain function without a fixture, so it reaches the
// display of the running test through this pointer. SetUp sets it anew for each test.
wintest::Harness *gHarness = nullptr;

// The button of a shown window's child labelled `text`, or null.
HWND childLabelled(const char *text) {
  // Carries the label in and the window out, as the Windows callbacks get no more than one LPARAM
  // and cannot capture.
  struct Search {
    const char *text;
    HWND found;
  } search{text, nullptr};
  EnumWindows(
      [](HWND top, LPARAM data) -> BOOL {
        // Hidden windows are passed over, so a button of a dialog that is not on the screen is
        // never returned.
        if (!IsWindowVisible(top))
          return TRUE;
        EnumChildWindows(
            top,
            [](HWND child, LPARAM inner) -> BOOL {
              auto *s = reinterpret_cast<Search *>(inner);
              char label[64] = "";
              // A label is cut at 63 characters, so a longer text would not be found.
              GetWindowText(child, label, sizeof label);
              if (std::string(label) != s->text)
                return TRUE;
              s->found = child;
              return FALSE;
            },
            data);
        // Returning FALSE ends an enumeration. The inner one stops at the first match, and this
        // stops the outer one as well, so that a later window cannot replace what was found.
        return reinterpret_cast<Search *>(data)->found ? FALSE : TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the user does in the progress box: presses Abort.
void pressAbort() {
  // Runs in the middle of printing, called from prDoc::draw, when the progress box is on the
  // screen. Without the box the assertion reports it and returns before the click.
  HWND abort = childLabelled("Abort");
  ASSERT_NE(abort, nullptr) << "the progress box with its Abort button";
  gHarness->click(abort, 5, 5);
}

void registerPressAbort() {
  using namespace dvreg;
  // The table is static so that its entries stay valid after this function has returned. The entry
  // end() closes it.
  static const cQelTypeReg table[] = {function(kVoid, "prPressAbort", entry(&pressAbort)), end()};
  Qel_TypeReg(table);
}

// Runs a collection window against a simulated display and a virtual clock, with the printer
// writing to a PDF file. A test opens a collection, sets the choices for the dialogs in the
// members below and calls command. The idle hook of the display then answers the dialogs while the
// menu command is still running, and the test reads the counters, the recorded alerts and the
// finished PDF afterwards.
class Printing : public ViewsTest {
protected:
  void SetUp() override {
    gHarness = &harness_;
    // With the printers of the system off, the print dialog leads to a file and the result does
    // not depend on the machine.
    dvwin::setSystemPrintersEnabled(false);
    // Preferences outlive a test, so the ones that affect printing or auto-save are cleared here
    // and each test starts from their defaults.
    for (const char *name : {"PRINT_DELAY", ".PrintFileName", "PrintRange", "ZOLM_COMPRESSED_PRINTOUT",
                             "ZOLM_AUTOSAVE_INTERVAL"})
      Qel_DeletePreference(name);
    // The process number keeps test programs that run side by side out of each other's folders.
    // The folder is emptied first, so a PDF found in it was printed by the current test.
    dir_ = fs::temp_directory_path() / ("tallyhall-print-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pdf_ = (dir_ / "out.pdf").string();
    Qel_SetStringPreference(".PrintFileName", pdf_.c_str());
    Qel_SetBooleanPreference(".BatchMode", 1);
    // From here time moves when the harness advances it, so waits of seconds can be measured to
    // the millisecond.
    Qel_EnvUseVirtualClock(1);
    setAlertHook(&recordAlert);
    // The alert hook adds to gAlerts and answers with gAnswer. Both are global and would otherwise
    // carry over from the test before.
    gAlerts.clear();
    gAnswer = 1;
  }
  void TearDown() override {
    // The hook goes first, because the functions installed by the tests refer to their own local
    // variables, which no longer exist here.
    harness_.onIdle({});
    setAlertHook(nullptr);
    Qel_EnvUseVirtualClock(0);
    // The wizard data is a global of the language and would be offered again as the previous
    // settings in the next test.
    run("gDrovan_tallyhall.gReportWizardData = NIL;");
    fs::remove_all(dir_);
    ViewsTest::TearDown();
  }
  void open(int records, const std::vector<std::string> &titles = {"Amphora", "Bronze mirror"},
            const std::string &beforeWindow = "") {
    // The function is registered once for the whole program, although open runs in each test. It
    // has to come before start, which compiles the text that calls it.
    static bool registered = false;
    if (!registered) {
      registered = true;
      registerPressAbort();
    }
    start(kClasses, collectionSetup(records, titles, beforeWindow));
    settle();
    gQel->Printer = Qel_UserPrinter();
  }
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }

  // Answers the modal dialogs as they come: the wizard and the ready
  // dialog as the test says, the print dialog with OK (and the page range
  // when one is given), the note on the delay with Close.
  void answerDialogs() {
    harness_.onIdle([this] {
      // The dialogs of the library are found through gQel_ModalDialog and told apart by their
      // titles. The print dialog is a Windows dialog and is looked for further down, when no
      // library dialog is open.
      if (auto *modal = static_cast<cQelScreenWindow *>(gQel_ModalDialog)) {
        const std::string title = modal->wTitle() ? modal->wTitle() : "";
        if (title == "Collection Report Wizard") {
          ++wizards_;
          auto *wizard = static_cast<ReportDialog *>(modal);
          // The test makes its choices on the open wizard first. Finish then takes them from all
          // pages, whichever page is showing.
          if (wizardChoices_)
            wizardChoices_(wizard);
          wizard->pb_finish_Click(1);
        } else if (title == "Printed Report Ready to Generate") {
          ++readies_;
          auto *ready = static_cast<ReportReadyDialog *>(modal);
          // Called while the dialog is still open, so a test can look at the window in the middle
          // of a report.
          if (onReady_)
            onReady_();
          ready->cb_doTestRun->valueSet(testRun_ ? 1 : 0);
          ready->pb_run_Click(1);
        } else if (title == "Note: Possible Delay") {
          ++notes_;
          static_cast<TempWarningWindow *>(modal)->pb_close_Click(1);
        } else {
          // An unexpected dialog is closed as well as reported; left open, it would keep the
          // command waiting.
          ADD_FAILURE() << "unexpected dialog " << title;
          static_cast<cQelDialogWindow *>(modal)->endModal();
        }
        // A message without effect makes the modal loop turn once more and notice that its dialog
        // has ended.
        PostMessage(nullptr, WM_NULL, 0, 0);
        return true;
      }
      HWND dlg = wintest::topDialog();
      if (!dlg)
        return false;
      ++printDialogs_;
      SetDlgItemText(dlg, IDC_PRINTFILE, pdf_.c_str());
      // An empty rangeFrom_ leaves the dialog on its own choice of pages. Otherwise the range
      // button is pressed before the two numbers are filled in.
      if (!rangeFrom_.empty()) {
        wintest::clickDialogItem(harness_, dlg, IDC_PAGERANGE);
        SetDlgItemText(dlg, IDC_FROMPAGE, rangeFrom_.c_str());
        SetDlgItemText(dlg, IDC_TOPAGE, rangeTo_.c_str());
      }
      wintest::clickDialogItem(harness_, dlg, IDOK);
      return true;
    });
  }
  // The menu command run with the dialogs answered; what it raised, if
  // anything.
  std::string command(C id) {
    // The hook is installed for this command alone and taken away again, so later texts run
    // without dialogs being answered. The return value is what run gives, which is empty when
    // nothing was raised or printed.
    answerDialogs();
    std::string out = run("cvW.handleMessage(cvW, cwWinMenuCommand, " + std::to_string(idOf(id)) + ", 0);");
    harness_.onIdle({});
    return out;
  }
  // The index field chosen on the wizard's last page.
  static void indexBy(ReportDialog *wizard, int position) {
    // The selection is made and the handler is then called by hand, as the page would get it from
    // a user. The index lists have one item ahead of the fields, so position 2 is Title, while in
    // the sort list Title is position 1.
    wizard->combo_index1->selectItem(position, 1, 0, 1);
    wizard->combo_index1_ValueChanged(1, position);
  }

  int pages() {
    // Error output is read too, and a file that is missing or damaged gives no "Pages:" line. The
    // result is then -1, which no expected count matches.
    std::istringstream info(commandOutput("pdfinfo '" + pdf_ + "' 2>&1"));
    for (std::string line; std::getline(info, line);)
      if (line.rfind("Pages:", 0) == 0)
        return std::stoi(line.substr(6));
    return -1;
  }
  std::string page(int n) {
    // Takes a single page by its place in the file, counted from 1. The printed page number
    // differs in a report with a title page. The layout option keeps the columns of the index side
    // by side.
    return commandOutput("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" +
                         pdf_ + "' -");
  }
  static bool has(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
  }

  fs::path dir_;
  std::string pdf_;
  // Unset callbacks are skipped, so a test gives the ones it needs. They run inside the idle hook,
  // during the command.
  std::function<void(ReportDialog *)> wizardChoices_;
  std::function<void()> onReady_;
  bool testRun_ = false;
  std::string rangeFrom_, rangeTo_;
  // Counted over the whole test, not for each command; a test that runs two commands sets them
  // back itself.
  int wizards_ = 0, readies_ = 0, notes_ = 0, printDialogs_ = 0;
};

// ---- The ready dialogs and the timed note ----

TEST_F(Printing, ReadyDialogsReportTheRunAndItsKind) {
  open(1);
  // The third case shows that Cancel wins over the box: with the test run checked, doTestRun()
  // still gives 0.
  struct Case {
    const char *dialog;
    bool checked;
    const char *button;
    const char *testRun, *cancelled;
  } cases[] = {
      {"ReportReadyDialog", true, "pb_run", "1", "0"},
      {"ReportReadyDialog", false, "pb_run", "0", "0"},
      {"ReportReadyDialog", true, "pb_cancel", "0", "1"},
      {"WebGenerationReadyDialog", true, "pb_run", "1", "0"},
      {"WebGenerationReadyDialog", true, "pb_cancel", "0", "1"},
  };
  for (const Case &c : cases) {
    // The variable is named after the dialog class, so several cases use the same one. Each dialog
    // is destroyed at the end of its round before the next takes the name.
    const std::string d = c.dialog, v = "pr" + d;
    EXPECT_EQ(run(d + " " + v + " = new " + d + "(); " + v + ".handleMessage(" + v +
                  ", cwWinDialogInit, 0, NIL);\n" + v + ".cb_doTestRun.valueSet(" +
                  (c.checked ? "TRUE" : "FALSE") + "); " + v + "." + c.button + "_Click();"),
              "")
        << c.dialog << " " << c.button;
    EXPECT_TRUE(hasValues(run, {{v + ".doTestRun()", c.testRun}, {v + ".didCancel()", c.cancelled}}))
        << c.dialog << " " << c.button;
    run(v + ".destroy();");
  }
  EXPECT_EQ(text("(new ReportReadyDialog()).cb_doTestRun.label()"),
            "Test run: Generate just the first page of the report");
  EXPECT_EQ(text("(new WebGenerationReadyDialog()).pb_run.label()"), "Generate Web Site");
}

TEST_F(Printing, TheTimedNoteClosesItselfAfterThirtySeconds) {
  open(1);
  // Counts how often the hook found the note open. The first time it moves the clock to 29
  // seconds, looks, and adds the last second.
  int step = 0;
  bool stillOpen = false;
  harness_.onIdle([&] {
    if (!gQel_ModalDialog)
      return false;
    if (step++ == 0) {
      harness_.advance(29000);
      stillOpen = gQel_ModalDialog != nullptr;
      harness_.advance(1000);
    }
    PostMessage(nullptr, WM_NULL, 0, 0);
    // After five rounds the hook stops claiming to have done something, so a note that does not
    // close cannot keep it busy for ever.
    return step < 5;
  });
  EXPECT_EQ(run("TempWarningWindow prT = new TempWarningWindow(); prT.doModal(); prT.destroy();"), "");
  EXPECT_TRUE(stillOpen) << "open after 29 seconds";
  // A count of 1 means that the hook did not see the note again after the clock reached 30
  // seconds. A higher one would mean that it was still open then.
  EXPECT_EQ(step, 1) << "closed by the timer at 30 seconds";
  // Close ends it at once.
  harness_.onIdle([&] {
    if (!gQel_ModalDialog)
      return false;
    // The clock is not moved here, so the note can end through its button alone.
    static_cast<TempWarningWindow *>(gQel_ModalDialog)->pb_close_Click(1);
    PostMessage(nullptr, WM_NULL, 0, 0);
    return true;
  });
  EXPECT_EQ(run("TempWarningWindow prT = new TempWarningWindow(); prT.doModal(); prT.destroy();"), "");
}

// ---- The wizard ----

// Leaving the fields page checks the width box before the height box; the
// boxes take whole numbers from 10 to 500 by the core's integer rules.
TEST_F(Printing, WizardSizeBoxesTakeWholeNumbersFromTenToFiveHundred) {
  open(2);
  ASSERT_EQ(run("ReportDialog prW = prOpenWizard(cvC, \"\");"), "");
  // An empty alert marks a pair that passes. 0x20 is read as 32 and 012 as octal 10, which is just
  // inside the range, while 08 is no octal number. The pair 9 and 9 gives the message on the width
  // alone, since the check stops at the first box that fails.
  struct Case {
    const char *width, *height, *alert;
  } cases[] = {
      {"10", "500", ""},
      {" 500\t", "10", ""},
      {"0x20", "012", ""},
      {"9", "9", "n:Illegal image width (must be an integer between 10 and 500)."},
      {"501", "40", "n:Illegal image width (must be an integer between 10 and 500)."},
      {"12.5", "40", "n:Illegal image width (must be an integer between 10 and 500)."},
      {"", "40", "n:Illegal image width (must be an integer between 10 and 500)."},
      {"40", "many", "n:Illegal image height (must be an integer between 10 and 500)."},
      {"40", "08", "n:Illegal image height (must be an integer between 10 and 500)."},
  };
  for (const Case &c : cases) {
    gAlerts.clear();
    // Starting the dialog again brings it back to its first page, and two steps lead to the page
    // with the boxes. The third Next is the one that checks them.
    ASSERT_EQ(run(std::string("prW.handleMessage(prW, cwWinDialogInit, 0, NIL); prW.pb_next1_Click(); "
                              "prW.pb_next2_Click();\nprW.txt_imageWidth.textSet(\"") +
                  c.width + "\"); prW.txt_imageHeight.textSet(\"" + c.height + "\"); prW.pb_next3_Click();"),
              "");
    const bool passes = *c.alert == 0;
    EXPECT_EQ(gAlerts, passes ? std::vector<std::string>{} : std::vector<std::string>{c.alert}) << c.width;
    // Panel 4 is the page that follows, so its showing tells whether the step was allowed.
    EXPECT_EQ(text("prW.panel4.isVisible()"), passes ? "TRUE" : "FALSE") << c.width << " / " << c.height;
  }
  // The boxes still hold 40 and 08 from the last case. Finish does not refuse them as Next did and
  // stores the height as 0.
  EXPECT_EQ(run("prW.pb_finish_Click(); 0 <: prW.wizardData().maxImageWidth <: \" \" <: "
                "prW.wizardData().maxImageHeight;"),
            "40 0")
      << "the last boxes as they read; 08 is no number";
}

// Finish writes every field of the record from the pages' choices.
TEST_F(Printing, WizardFinishWritesEveryField) {
  open(2);
  // The numbers of a profile count the fields from 1. Of 3, 1, 9, x and 0, the first two name Year
  // and Catalogue No, and the others name nothing in a collection of three fields and are left
  // out. The subset is passed in lower case to show that it is found regardless of case.
  ASSERT_EQ(
      run("cDictionary prS = new cDictionary(FALSE); prS.insert(\"Early\", NIL); prS.insert(\"Late\", NIL);\n"
          "cvC.setSubsets(prS); cvC.setOneFieldProfile(\"Short\", \"3/ 1 /9/x/0\");\n"
          "ReportDialog prW = prOpenWizard(cvC, \"late\");"),
      "");
  // The subset in effect is proposed; the profile lists its valid fields.
  EXPECT_TRUE(hasValues(run, {{"prW.rb_subsetOnly.value()", "1"},
                              {"prW.combo_subset.text()", "Late"},
                              {"prW.grp_subset.isVisible()", "TRUE"}}));
  ASSERT_EQ(run("prW.rb_useProfile.valueSet(TRUE); prW.rb_useProfile_ValueChanged(TRUE);"), "");
  EXPECT_TRUE(hasValues(run, {{"prW.list_fields.nItems()", "2"},
                              {"prW.list_fields.item(0)", "Year"},
                              {"prW.list_fields.item(1)", "Catalogue No"}}));
  // Read from the left, the result says not cancelled, subset Late, 12 point, no field list
  // because the profile Short is used instead, labels kept, 120 by 90, sorted by Title descending,
  // and indexed by Title with the identifier and by Catalogue No without it. The blanks around 120
  // do no harm.
  EXPECT_EQ(run("prW.rb_mediumFont.valueSet(TRUE); prW.cb_omitImageLabel.valueSet(FALSE);\n"
                "prW.txt_imageWidth.textSet(\" 120 \"); prW.txt_imageHeight.textSet(\"90\");\n"
                "prW.rb_sortByField.valueSet(TRUE); prW.rb_sortByField_ValueChanged(TRUE);\n"
                "prW.combo_sort.selectItem(1, TRUE, FALSE); prW.rb_descending.valueSet(TRUE);\n"
                "prW.combo_index1.selectItem(2, TRUE, FALSE); prW.combo_index1_ValueChanged(2);\n"
                "prW.combo_index2.selectItem(1, TRUE, FALSE); prW.combo_index2_ValueChanged(1);\n"
                "prW.pb_finish_Click(); 0 <: prW.didCancel() <: \" \" <: prWizard(prW.wizardData());"),
            "0 Late|12|NIL|Short|0|120|90|Title|0|Title|1|Catalogue No|0");
  // Index 2 on the identifier: its box is disabled and gives 0 though checked.
  EXPECT_TRUE(hasValues(run, {{"prW.cb_index2.isEnabled()", "FALSE"}, {"prW.cb_index2.value()", "1"}}));
  // Cancel after Finish counts, so the answer follows the last button pressed.
  EXPECT_EQ(run("prW.pb_Cancel5_Click(); 0 <: prW.didCancel();"), "1");
}

// Without subsets and profiles both choices are off and both notes show;
// the record's strings are then empty.
TEST_F(Printing, WizardWithoutSubsetsOrProfiles) {
  open(2);
  ASSERT_EQ(run("ReportDialog prW = prOpenWizard(cvC, \"\");"), "");
  EXPECT_TRUE(hasValues(run, {{"prW.rb_subsetOnly.isEnabled()", "FALSE"},
                              {"prW.lbl_noSubsetsDefined.isVisible()", "TRUE"},
                              {"prW.rb_useProfile.isEnabled()", "FALSE"},
                              {"prW.lbl_noProfilesDefined.isVisible()", "TRUE"},
                              {"prW.cb_index1.label()",
                               "Include 'Catalogue No' (as well as index value and report entry number)"}}));
  // The custom list starts with all three fields in collection order. The rest are the defaults:
  // 10 point, image labels omitted, 75 by 60, ascending, no sort field and no index.
  EXPECT_EQ(run("prW.rb_customFields.valueSet(TRUE); prW.rb_customFields_ValueChanged(TRUE);\n"
                "prW.pb_finish_Click(); 0 <: prWizard(prW.wizardData());"),
            "|10|Catalogue No,Title,Year,||1|75|60||1||0||0");
}

// A second pass opens on the first step with every choice of the first.
TEST_F(Printing, WizardReopensWithThePreviousSettings) {
  open(2);
  // The earlier settings are put into the global before the dialog is made, because the dialog
  // takes them over when it is initialised.
  ASSERT_EQ(
      run("cDictionary prS = new cDictionary(FALSE); prS.insert(\"Early\", NIL); cvC.setSubsets(prS);\n"
          "ReportWizardData prP = new ReportWizardData(); prP.reportSubset = \"early\"; prP.fontSize = 14;\n"
          "prP.selectedFields = new string[*] = {\"Year\", \"Title\"}; prP.omitImageFieldLabels = FALSE;\n"
          "prP.maxImageWidth = 200; prP.maxImageHeight = 150; prP.sortField = \"Year\"; "
          "prP.sortAscending = FALSE;\n"
          "prP.indexField1 = \"Year\"; prP.indexIncludesID1 = FALSE; prP.indexField2 = \"nothing\";\n"
          "gDrovan_tallyhall.gReportWizardData = prP; ReportDialog prW = prOpenWizard(cvC, \"\");"),
      "");
  EXPECT_TRUE(hasValues(run, {{"prW.panel2.isVisible()", "TRUE"},
                              {"prW.panel1.isVisible()", "FALSE"},
                              {"prW.list_fields.item(0)", "Year"}}));
  // The subset comes back as Early, spelled as the collection has it. The second index named a
  // field that does not exist and comes back empty. The field order Year, Title is kept though the
  // collection has them the other way round.
  EXPECT_EQ(run("prW.pb_finish_Click(); 0 <: prWizard(prW.wizardData());"),
            "Early|14|Year,Title,||0|200|150|Year|0|Year|0||0");
}

// ---- The printed report ----

TEST_F(Printing, OneRecordGivesTitleRecordAndIndexPages) {
  // A single record makes the page count certain: one title page, one record page and one index
  // page.
  open(1, {"Amphora"});
  wizardChoices_ = [](ReportDialog *w) { indexBy(w, 2); };
  ASSERT_EQ(command(C::mFileGeneratePrintedReportwithwizard), "");
  EXPECT_EQ(wizards_, 1);
  EXPECT_EQ(readies_, 1);
  EXPECT_EQ(printDialogs_, 1);
  EXPECT_EQ(notes_, 0);
  ASSERT_EQ(pages(), 3);
  const std::string title = page(1), record = page(2), index = page(3);
  EXPECT_TRUE(has(title, "Antiquities")) << title;
  // The title page carries no number. Numbering starts with the records, so the second page of the
  // file says Page 1 and the third says Page 2.
  EXPECT_FALSE(has(title, "Page")) << title;
  EXPECT_TRUE(has(record, "[1]")) << record;
  EXPECT_TRUE(has(record, "Amphora")) << record;
  EXPECT_TRUE(has(record, "Page 1")) << record;
  EXPECT_TRUE(has(index, "Index by 'Title'")) << index;
  EXPECT_TRUE(has(index, "Entry #")) << index;
  EXPECT_TRUE(has(index, "Catalogue No")) << index;
  EXPECT_TRUE(has(index, "A-101")) << index;
  EXPECT_TRUE(has(index, "Page 2")) << index;
  EXPECT_TRUE(has(index, "Antiquities")) << index;
  // The entry number and the wizard data are globals that guide a running report, and both must be
  // back at rest when it has ended.
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.gReportEntryNumber", "0"},
                              {"gDrovan_tallyhall.gReportWizardData == NIL", "1"}}));
}

// Equal values list their entries as numbers (3 before 12) and show the
// text, not its markup codes.
TEST_F(Printing, IndexLinesOrderEntriesAsNumbersAndDropMarkup) {
  // Three titles over twelve records give Coin the entries 3, 6, 9 and 12. Sorted as text, 12
  // would come before 3.
  open(12, {"Lamp", "++Bold++ vase", "Coin"});
  wizardChoices_ = [](ReportDialog *w) { indexBy(w, 2); };
  ASSERT_EQ(command(C::mFileGeneratePrintedReportwithwizard), "");
  const int n = pages();
  // How many records fit on a page is left open, so the test asks for at least three pages and
  // takes the last one as the index.
  ASSERT_GE(n, 3);
  std::string index = page(n);
  EXPECT_FALSE(has(index, "++")) << index;
  EXPECT_TRUE(has(index, "Bold vase")) << index;
  // Coin: entries 3, 6, 9, 12 in that order.
  const std::size_t e3 = index.find("A-103"), e12 = index.find("A-112");
  // Both places must be found before they are compared, as the value for not found is larger than
  // any position and could make the comparison pass.
  ASSERT_NE(e3, std::string::npos) << index;
  ASSERT_NE(e12, std::string::npos) << index;
  EXPECT_LT(e3, e12) << index;
}

TEST_F(Printing, TestRunPrintsOnePageAndAsks) {
  open(3);
  testRun_ = true;
  // With answer 3 the command ends after the test page. Answer 1, used below, goes on to the full
  // run.
  gAnswer = 3;
  wizardChoices_ = [](ReportDialog *w) { indexBy(w, 2); };
  ASSERT_EQ(command(C::mFileGeneratePrintedReportwithwizard), "");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"3:Examine test page. Proceed with full run?"});
  ASSERT_EQ(pages(), 1) << "no title, no index";
  EXPECT_TRUE(has(page(1), "[1]"));
  EXPECT_EQ(text("gDrovan_tallyhall.gPrintFirstReportPageOnly"), "FALSE");
  // "Do full run": the report follows without the ready dialog.
  gAlerts.clear();
  gAnswer = 1;
  // The second command shows the ready dialog, prints the test page and then the report. Counting
  // from 0 again shows that the dialog came once for both.
  readies_ = 0;
  ASSERT_EQ(command(C::mFileGeneratePrintedReportwithwizard), "");
  EXPECT_EQ(readies_, 1) << "only before the test page";
  // The report replaces the test page in the same file, so these are its own three pages.
  EXPECT_EQ(pages(), 3) << "title, the records, the index";
}

// Abort while printing raises "printing aborted" and puts the window back:
// fields shown, sort order, thumbnail size and selection; the collection
// is not marked changed.
TEST_F(Printing, AbortRaisesAndPutsTheWindowBack) {
  open(4);
  // The mark for changes is cleared first, so a later one can come from the report alone. Row 3 is
  // selected by a number counted from 1, and prState shows it as 2, counted from 0. With abortAt
  // at 2, printing stops in the middle of the four records.
  ASSERT_EQ(run("cvC.setDirty(FALSE); cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(3, 3);\nprDoc prA = "
                "new prDoc(cvW.da_new); prA.doesAlignedTextSet(TRUE); cvW.myDoc = prA; prA.abortAt = 2;"),
            "");
  const std::string before = text("prState(cvW, cvC)");
  EXPECT_EQ(before, "1,2,3, sort: thumb:75x60 row:2 dirty:0 subset:''");
  // These choices change everything that prState prints and the report may touch: one field fewer,
  // a different image width and sorting by Year. If they matched the state of the window, a
  // missing restore would go unseen.
  wizardChoices_ = [](ReportDialog *w) {
    w->rb_customFields->valueSet(1);
    w->rb_customFields_ValueChanged(1, 1);
    w->list_fields->deleteItems(0, 1); // without the identifier
    w->txt_imageWidth->textSet("150");
    w->rb_sortByField->valueSet(1);
    w->rb_sortByField_ValueChanged(1, 1);
    w->combo_sort->selectItem(2, 1, 0, 1);
  };
  answerDialogs();
  // The command goes through prRaised and not through command, because the test needs the codes of
  // the exception as well as its text. The idle hook is therefore installed and removed by hand.
  EXPECT_EQ(text("prRaised(cvW, " + std::to_string(idOf(C::mFileGeneratePrintedReportwithwizard)) + ")"),
            "printing aborted 2/2000000");
  harness_.onIdle({});
  // The comparison covers fields, sort order, thumbnail size, selected row, the changed mark and
  // the subset in one string.
  EXPECT_EQ(text("prState(cvW, cvC)"), before);
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.gReportWizardData == NIL", "1"},
                              {"gDrovan_tallyhall.gReportEntryNumber", "0"}}));
}

// With a subset in effect the report on the whole collection puts the
// subset back afterwards, an abort included.
TEST_F(Printing, AbortPutsTheSubsetBack) {
  // The subset is passed as beforeWindow, so the window has a menu item for it. With the two
  // titles in turn it matches the second and fourth records.
  open(
      4, {"Amphora", "Bronze mirror"},
      "CollectionStaticSubsetData[*] prM = new CollectionStaticSubsetData[1];\n"
      "prM[0] = new CollectionStaticSubsetData(); prM[0].myFieldName = \"Title\";\n"
      "prM[0].myRelation = '='; prM[0].myMatchString = \"Bronze mirror\";\n"
      "cDictionary prSub = new cDictionary(FALSE); prSub.insert(\"Mirrors\", prM); cvC.setSubsets(prSub);\n");
  // Chooses the first subset as its menu item would; the next check confirms that it is in effect.
  ASSERT_EQ(run("cvW.handleMessage(cvW, cwWinMenuCommand, 5000, 0);"), "");
  ASSERT_EQ(text("cvW.myCurrentSubset"), "Mirrors");
  ASSERT_EQ(run("prDoc prB = new prDoc(cvW.da_new); prB.doesAlignedTextSet(TRUE); cvW.myDoc = prB; "
                "prB.abortAt = 3;"),
            "");
  // The wizard proposes the subset in effect, so the whole collection has to be chosen here. That
  // makes the report leave the subset and gives it something to put back.
  wizardChoices_ = [](ReportDialog *w) {
    w->rb_fullCollection->valueSet(1);
    w->rb_fullCollection_ValueChanged(1, 1);
  };
  answerDialogs();
  EXPECT_EQ(text("prRaised(cvW, " + std::to_string(idOf(C::mFileGeneratePrintedReportwithwizard)) + ")"),
            "printing aborted 2/2000000");
  harness_.onIdle({});
  EXPECT_EQ(text("cvW.myCurrentSubset"), "Mirrors");
}

// A subset the window has no menu item for is reported; nothing prints.
TEST_F(Printing, AnUnknownReportSubsetIsReported) {
  open(2);
  // The subset is defined after open has made the window, which is how the collection can offer it
  // in the wizard while the window has no menu item for it.
  ASSERT_EQ(run("cDictionary prG = new cDictionary(FALSE); prG.insert(\"Ghost\", NIL); cvC.setSubsets(prG);"),
            "");
  wizardChoices_ = [](ReportDialog *w) {
    w->rb_subsetOnly->valueSet(1);
    w->rb_subsetOnly_ValueChanged(1, 1);
  };
  ASSERT_EQ(command(C::mFileGeneratePrintedReportwithwizard), "");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:The subset 'Ghost' was not found; nothing is printed."});
  EXPECT_EQ(readies_, 0);
  // SetUp empties the folder, so a file at this path could come from this command alone.
  EXPECT_FALSE(fs::exists(pdf_));
  EXPECT_TRUE(
      hasValues(run, {{"gDrovan_tallyhall.gReportWizardData == NIL", "1"}, {"cvW.myCurrentSubset", ""}}));
}

// The auto-save timer is stopped while the report runs (a save would store
// the report's fields and sort order) and armed again afterwards.
TEST_F(Printing, AutosaveWaitsWhileTheReportRuns) {
  // The preference has to be set before open, because the window arms its timer when it is made.
  // It is deleted straight afterwards, and the next check shows that the timer stays in effect
  // without it.
  Qel_SetStringPreference("ZOLM_AUTOSAVE_INTERVAL", "5");
  open(2);
  Qel_DeletePreference("ZOLM_AUTOSAVE_INTERVAL");
  ASSERT_EQ(text("cvW.autosaveInEffect()"), "TRUE");
  auto *viewer = static_cast<CollectionViewer *>(lastScreenWindow());
  // Starts at -1, so the test also fails when the ready dialog never came and nothing was read.
  int during = -1;
  onReady_ = [&] { during = viewer->myTimerID; };
  // Sorting changes the order of the collection during the report, which is the kind of change
  // that must not be saved or leave the collection marked as changed.
  wizardChoices_ = [&](ReportDialog *w) {
    w->rb_sortByField->valueSet(1);
    w->rb_sortByField_ValueChanged(1, 1);
  };
  ASSERT_EQ(run("cvC.setDirty(FALSE);"), "");
  ASSERT_EQ(command(C::mFileGeneratePrintedReportwithwizard), "");
  EXPECT_EQ(during, 0) << "no timer while the report runs";
  EXPECT_EQ(text("cvW.autosaveInEffect() <: \" \" <: cvC.isDirty()"), "TRUE FALSE");
}

// Print on the item-details tab prints the record shown, on page 1, and
// gives the record display back to the screen.
TEST_F(Printing, PrintOnTheDetailsTabPrintsTheRecordShown) {
  open(2);
  // Row 2 is selected before the details are shown, so the record displayed is the second one,
  // Bronze mirror, and Amphora on the page would mean that the wrong record was printed.
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2);\n"
                "cvW.handleMessage(cvW, cwWinMenuCommand, " +
                std::to_string(idOf(C::mViewItemDetails)) + ", 0);"),
            "");
  ASSERT_EQ(command(C::mFilePrint), "");
  ASSERT_EQ(pages(), 1);
  EXPECT_TRUE(has(page(1), "Bronze mirror")) << page(1);
  EXPECT_FALSE(has(page(1), "Amphora")) << page(1);
  // While printing, the display draws on the printer. Afterwards it must draw in the window area
  // da_new again and no longer in its compact form.
  EXPECT_TRUE(
      hasValues(run, {{"cvW.myDoc.da() == cvW.da_new", "1"}, {"cvW.myDoc.forCompactPrinting()", "0"}}));
}

// ---- Details ----

TEST_F(Printing, DetailsOfARangePrintOneRecordAPage) {
  // Ten different titles make a page recognisable by its text. Pages 3 to 5 are the records Coin,
  // Dish and Ewer.
  open(10, {"Amphora", "Bronze mirror", "Coin", "Dish", "Ewer", "Fibula", "Goblet", "Helmet", "Idol", "Jug"});
  rangeFrom_ = "3";
  rangeTo_ = "5";
  ASSERT_EQ(command(C::mFilePrintDetailsforAllEntries), "");
  // The range leaves three pages in the file, so the first page of the file is the third record.
  ASSERT_EQ(pages(), 3);
  EXPECT_TRUE(has(page(1), "Coin"));
  EXPECT_TRUE(has(page(2), "Dish"));
  EXPECT_TRUE(has(page(3), "Ewer"));
  EXPECT_FALSE(has(page(3), "Fibula"));
}

// A compressed printout is titled with the collection of the collection
// window and the subset in effect; the record display asks the window
// for it.
TEST_F(Printing, ACompressedPrintoutNamesTheCollectionAndTheSubset) {
  open(2);
  Qel_SetBooleanPreference("ZOLM_COMPRESSED_PRINTOUT", 1);
  // The record display finds the window through this global. The subset name is written in
  // directly, as the title needs no more than the name, and no subset called Bronzes is defined.
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = cvW; cvW.myCurrentSubset = \"Bronzes\";"), "");
  const std::string raised = command(C::mFilePrintDetailsforAllEntries);
  // The preference and the global are put back before the result is checked, because a failed
  // assertion leaves the test at once and would let them reach the next one.
  Qel_DeletePreference("ZOLM_COMPRESSED_PRINTOUT");
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = NIL;"), "");
  ASSERT_EQ(raised, "");
  // Both records share a page in the compressed form, where the details of a range above take one
  // page for each record.
  ASSERT_EQ(pages(), 1);
  EXPECT_TRUE(has(page(1), "Antiquities (Subset: Bronzes)")) << page(1);
}

// The wait before the job is released: 1 to 600 sixtieths of a second,
// other numbers none, unset 180; waited on the display's clock with the
// event loop running, as the grid's printing waits.
TEST_F(Printing, PrintDelayFollowsThePreference) {
  open(1);
  // The times follow from sixtieths of a second: 180 are 3000 ms, 60 are 1000 and 600, the largest
  // number allowed, are 10000. 601 is past the range and gives no wait at all, not the longest
  // one.
  struct Case {
    int value; // -1: unset
    int ms;
  } cases[] = {{-1, 3000}, {0, 0}, {601, 0}, {60, 1000}, {600, 10000}};
  for (const Case &c : cases) {
    if (c.value < 0)
      Qel_DeletePreference("PRINT_DELAY");
    else
      Qel_SetNumericPreference("PRINT_DELAY", c.value);
    // Read from the virtual clock, so ten seconds of waiting take no real time. The difference
    // must match to the millisecond, which also shows that nothing else in the command moves the
    // clock.
    const std::uint64_t before = harness_.now();
    ASSERT_EQ(command(C::mFilePrintDetailsforAllEntries), "");
    EXPECT_EQ(harness_.now() - before, static_cast<std::uint64_t>(c.ms)) << c.value;
  }
  // The last case leaves 600 in the preference, which would delay the printing of whatever runs
  // next.
  Qel_DeletePreference("PRINT_DELAY");
}

} // namespace
