// The special-link dialog, the link-table entry dialog, the one-field
// editor, the image tester and Browse/Test of image fields, on the headless
// window system. Alerts, the file chooser and the launcher are replaced by
// recording ones; dialogs opened inside a handler are driven one idle turn
// at a time.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "corelang/prefs.h"
#include "editor/ewctl.h"
#include "entry/AddSepcialLinkDatabaseEntryDlg.h"
#include "entry/OneFieldDataDialog.h"
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "winenv/wdlg.h"
#include "winenv/wscreenw.h"
#include "winenv/wtexted.h"
#include "winenv/wwindow.h"

namespace fs = std::filesystem;

namespace {

using BrowseTestFn = void (*)(cQelScreenWindow *, cQelTextEdit *, void *, const char *);

// Command lines that recordLaunch has received, oldest first, one string per launch. SetUp empties
// it, so a test sees its own launches alone.
std::vector<std::string> gLaunched;

int recordLaunch(const char *const *argv, int) {
  std::string line;
  for (const char *const *a = argv; *a; ++a)
    line += (line.empty() ? "" : " ") + std::string(*a);
  gLaunched.push_back(line);
  return 0;
}

// Paints a plain rectangle and saves it. The drawing context goes before the surface is written,
// and the surface last. The result of the write is not looked at, so a file that could not be made
// shows up later as an image the tester cannot read. The width and height matter to the callers,
// which look for them in titles and sizes; the colour does not.
void writePng(const fs::path &path, int width, int height) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.5, 0.8);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Tables of the language: X key "coin" and pattern "plan" with $1 and $2.
const char *const kTables =
    "gDrovan_tallyhall.ExtendedInformationTable = new cDictionary();\n"
    "gDrovan_tallyhall.ExtendedInformationTable.insert(\"coin\", \"A ++coin++ text\");\n"
    "gDrovan_tallyhall.WebPatterns = new cDictionary();\n"
    "gDrovan_tallyhall.WebPatterns.insert(\"plan\", \"http://maps.example/$1/sheet$2.html\");\n";

// Fixture shared by the tests below. They drive dialogs by running language source through run()
// and reading back what it prints, and reach for native objects where the language is not enough.
// Variables made in one run() are still there in the next, so a test can open gL in one call and
// press its buttons in another.
class Links : public TallyhallWindowTest {
protected:
  // The base comes first, because the last step already runs language code. The recorded alerts
  // and launches, the answer and the chosen file are globals, so they are reset here for each
  // test. An answer of 1 is the accepting one; a test that wants a refusal sets gAnswer to 0. The
  // tables are made anew, so a test may delete or add keys freely.
  void SetUp() override {
    TallyhallWindowTest::SetUp();
    Qel_SetBooleanPreference(".BatchMode", 1);
    setAlertHook(recordAlert);
    setFileHook(chooseFile);
    previousLauncher_ = setLauncher(recordLaunch);
    gAlerts.clear();
    gAnswer = 1;
    gChosenFile.clear();
    gLaunched.clear();
    dir_ = scratchFolder("tallyhall-links-");
    ASSERT_EQ(run(kTables), "");
  }
  // The idle handler is emptied first, so that no step of a modal script is left to run while the
  // hooks are taken away. The launcher goes back to the one SetUp saved rather than to null. The
  // scratch folder is removed before the base is torn down.
  void TearDown() override {
    harness_.onIdle({});
    setAlertHook(nullptr);
    setFileHook(nullptr);
    setLauncher(previousLauncher_);
    fs::remove_all(dir_);
    TallyhallWindowTest::TearDown();
  }

  // Prints the value of an expression and returns it as text, so numbers and booleans come back as
  // strings such as "5" or "TRUE" and have to be compared or converted as such.
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }

  // The native window of a language expression.
  template <typename T>
  static T *native(const std::string &expression) {
    // The handle travels as printed decimal text and is turned back into an HWND for the lookup.
    // std::stoul throws if the expression did not yield a number. The cast is unchecked, so T must
    // be the real class of the window or a base of it.
    const std::string handle = text("cwWindowToHandle(" + expression + ")");
    return static_cast<T *>(Qel_wWindowObject((HWND)(std::uintptr_t)std::stoul(handle)));
  }

  // Must be called while a modal dialog is up, since gQel_ModalDialog is dereferenced without a
  // check. A null title is returned as an empty string.
  static std::string titleOfModal() {
    const char *title = gQel_ModalDialog->uTitle();
    return title ? title : "";
  }

  // A dialog holding a text field, with a collection whose image directory
  // is dir as its user data: the window and field of an Image field.
  void make(const std::string &dir, const std::string &value) {
    // Both arguments are pasted into quoted language strings, which is why callers write
    // directories with forward slashes. Calling it again makes a new gC and gF and points window_
    // and field_ at the new dialog. A failed ASSERT here leaves this helper but not the test that
    // called it.
    ASSERT_EQ(run("VornCollection gC = new VornCollection(); gC.setURLBasePath(\"" + dir +
                  "\");\n"
                  "SpecialLinkPatternDialog gF = new SpecialLinkPatternDialog(NIL); gF.userDataSet(gC);\n"
                  "gF.txt_visible.textSet(\"" +
                  value + "\");"),
              "");
    window_ = native<cQelScreenWindow>("gF");
    field_ = native<cQelTextEdit>("gF.txt_visible");
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(field_, nullptr);
  }
  void press(const char *label) {
    // Hands the button's code the same window, field and collection that make() set up; the
    // collection is taken from the window's user data. make() must have run before, or window_ is
    // null. The label, "Browse" or "Test", selects the action.
    auto button = symbol<BrowseTestFn>("Tally_BrowseTestButton");
    button(window_, field_, window_->uUserData().payloadPointer(), label);
  }
  std::string value() { return text("gF.txt_visible.text()"); }

  cQelScreenWindow *window_ = nullptr;
  cQelTextEdit *field_ = nullptr;
  LauncherFn previousLauncher_ = nullptr;
  fs::path dir_;
  ModalScript script{harness_};
};

// ---- The special-link dialog ----

// Opens gL on the text of an expression, as the editors do (dialog init,
// then activation).
std::string openLinkOf(const std::string &expression) {
  // The expression is pasted in as it stands, so it may be a quoted literal or the name of a
  // language variable. The text is set before message 117 (init) and message 107 (activation), so
  // both find it in place. The source ends with a newline and callers append further statements
  // that use gL.
  return "SpecialLinkPatternDialog gL = new SpecialLinkPatternDialog(NIL);\n"
         "gL.setInitialText(" +
         expression + "); gL.handleMessage(gL, 117, 0, NIL); gL.handleMessage(gL, 107, 0, NIL);\n";
}

// Adds the quotes around a literal. Text holding quotes or backslashes would be read as language
// syntax, and a link with escape bytes is better passed by variable through openLinkOf.
std::string openLink(const std::string &initial) { return openLinkOf("\"" + initial + "\""); }

// A link text as the console shows it: the escape bytes, which no
// character of the system's code page stands for, as U+FFFD.
std::string shown(const std::string &link) {
  // Goes byte by byte: "a\x81" followed by "b" becomes "a", the three bytes of U+FFFD, then "b".
  // The conversion to unsigned char is needed because a plain char may be signed, and 0x81 would
  // then be negative and match none of the four values.
  std::string out;
  for (char c : link) {
    const auto b = static_cast<unsigned char>(c);
    out += b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ? std::string("\xEF\xBF\xBD") : std::string(1, c);
  }
  return out;
}

// Message 103 sent to a button stands for its click. The dialog is not run modally, so gL can
// still be read and pressed again after OK. With the visible text equal to the ID, OK writes the
// short form "%R%123%%"; once the text is "see 123" it is written out after a ";".
TEST_F(Links, TheDialogReadsALinkAndOkWritesItBack) {
  // A record jump whose visible text is its ID, then with a visible text.
  EXPECT_EQ(
      run(openLink("%R%123%%") +
          "0 <: gL.rb_R.value() <: \" \" <: gL.combo_ID.text() <: \"/\" <: gL.txt_visible.text() <: \" \";\n"
          "gL.handleMessage(gL.pb_ok, 103, 0, NIL); 0 <: gL.getResult() <: \" \";\n"
          "gL.txt_visible.textSet(\"see 123\"); gL.handleMessage(gL.pb_ok, 103, 0, NIL);\n"
          "0 <: gL.getResult();"),
      "1 123/123 %R%123%% %R%123;see 123%%");
  // A patterned link: its pattern, its two parameters, the third field
  // hidden; the empty piece between two bars is dropped.
  for (const char *initial : {"%P%plan:12|B;Sheet%%", "%P%plan:12||B;Sheet%%"}) {
    // The pattern "plan" in kTables uses $1 and $2, which is why two parameter fields are expected
    // to be visible and the third hidden.
    ASSERT_EQ(run(openLink(initial)), "") << initial;
    EXPECT_TRUE(hasValues(run, {{"gL.rb_P.value()", "1"},
                                {"gL.combo_P.text()", "plan"},
                                {"gL.txt_param1.text()", "12"},
                                {"gL.txt_param2.text()", "B"},
                                {"gL.txt_param2.isVisible()", "TRUE"},
                                {"gL.txt_param3.isVisible()", "FALSE"}}))
        << initial;
    // Both spellings are written back with a single bar, so a link read with "12||B" comes out
    // changed even when nothing was edited.
    EXPECT_EQ(run("gL.handleMessage(gL.pb_ok, 103, 0, NIL); 0 <: gL.getResult();"), "%P%plan:12|B;Sheet%%")
        << initial;
  }
  EXPECT_TRUE(gAlerts.empty());
}

// Two round trips, one for a key and one for parameters. The made link is kept in a language
// variable and what is printed is compared through shown(), since the printed form no longer tells
// the escape bytes apart.
TEST_F(Links, AKeyHoldingTheSeparatorsTravelsEscapedAndComesBack) {
  ASSERT_EQ(run("gDrovan_tallyhall.ExtendedInformationTable.insert(\"a;b|c\", \"odd key\");"), "");
  // "Note" names no key in the tables and becomes the visible text. In an extended-info key the
  // ";" would end the key and is replaced by the byte 0x81, while "|" separates nothing there and
  // stays as it is.
  EXPECT_EQ(run(openLink("Note") +
                "gL.combo_X.selectItem(gL.combo_X.search(\"a;b|c\", 0), TRUE);\n"
                "gL.handleMessage(gL.pb_ok, 103, 0, NIL); string lkMade = gL.getResult(); 0 <: lkMade;"),
            shown("%X%a\x81"
                  "b|c;Note%%"));
  // The link is passed on as the variable lkMade, not as the printed text, because the dialog
  // needs the real escape bytes to restore "a;b|c".
  EXPECT_EQ(run(openLinkOf("lkMade") + "0 <: gL.combo_X.text() <: \"/\" <: gL.txt_visible.text();"),
            "a;b|c/Note");
  // Parameters holding ";", ":" and "|", and a visible text ending in "%".
  EXPECT_EQ(
      run(openLink("x") +
          "gL.rb_P.valueSet(TRUE); gL.handleMessage(gL.rb_P, 100, 1, NIL);\n"
          "gL.combo_P.selectItem(1, TRUE); gL.handleMessage(gL.combo_P, 100, 1, NIL);\n"
          "gL.txt_param1.textSet(\"x|y\"); gL.txt_param2.textSet(\"u;v:w\"); "
          "gL.txt_visible.textSet(\"50%\");\n"
          "gL.handleMessage(gL.pb_ok, 103, 0, NIL); string lkPattern = gL.getResult(); 0 <: lkPattern;"),
      shown("%P%plan:x\x8Dy|u\x81v\x8Fw;50\x90%%"));
  // The parameters come back as typed: 0x8D had stood for "|", 0x81 for ";" and 0x8F for ":". In
  // "50\x90%%" the byte 0x90 replaces the percent sign of "50%", and the two signs after it close
  // the link.
  EXPECT_EQ(
      run(openLinkOf("lkPattern") +
          "0 <: gL.txt_param1.text() <: \"/\" <: gL.txt_param2.text() <: \"/\" <: gL.txt_visible.text();"),
      "x|y/u;v:w/50%");
}

TEST_F(Links, AMalformedLinkWarnsOnceAndEndsWithNothing) {
  for (const char *initial : {"%X%key%%", "%Q%a;b%%", "%X%key;text%"}) {
    // Cleared for each link, so that the count below is for this one alone.
    gAlerts.clear();
    // openLink has already sent one activation, and this sends a second. An alert count of one
    // shows that the warning is not repeated when the dialog is activated again.
    EXPECT_EQ(
        run(openLink(initial) + "gL.handleMessage(gL, 107, 0, NIL); 0 <: \"[\" <: gL.getResult() <: \"]\";"),
        "[]")
        << initial;
    ASSERT_EQ(gAlerts.size(), 1u) << initial;
    // An alert is recorded as a letter, a colon and its text. Those starting with "q:" are the
    // questions that gAnswer replies to.
    EXPECT_EQ(gAlerts[0],
              "s:Warning: The selected text is a partial, but not legitimate pattern!\n\nMake sure the "
              "whole pattern, from the beginning % to the trailing %% is selected.");
  }
}

// Run as its openers run it, the dialog on a malformed link ends by itself
// once it is shown.
TEST_F(Links, AMalformedLinkEndsTheModalRunByItself) {
  // An empty script means that no step presses a button or ends the dialog, so doModal() has to
  // come back by the dialog's own doing.
  script({});
  EXPECT_EQ(run("SpecialLinkPatternDialog gM = new SpecialLinkPatternDialog(NIL); "
                "gM.setInitialText(\"%X%key%%\");\n"
                "gM.doModal(); 0 <: \"[\" <: gM.getResult() <: \"]\"; gM.destroy();"),
            "[]");
  EXPECT_EQ(gAlerts.size(), 1u);
}

// One dialog is led through six presses of OK, each after one more thing was filled in, so that
// each press gets as far as the next check. The empty result at the end shows that none of them
// went through.
TEST_F(Links, OkRefusesWhatIsMissingAndAsksAboutUnknownMedia) {
  // With 0 the question about an unknown file type is answered by going back to the dialog, so OK
  // is refused there too.
  gAnswer = 0; // "Re-specify"
  EXPECT_EQ(
      run(openLink("") +
          "gL.handleMessage(gL.pb_ok, 103, 0, NIL);\n"
          "gL.txt_visible.textSet(\"v\"); gL.handleMessage(gL.pb_ok, 103, 0, NIL);\n"
          "gL.rb_P.valueSet(TRUE); gL.handleMessage(gL.rb_P, 100, 1, NIL); gL.handleMessage(gL.pb_ok, 103, "
          "0, NIL);\n"
          "gL.combo_P.selectItem(1, TRUE); gL.handleMessage(gL.combo_P, 100, 1, NIL);\n"
          "gL.txt_param1.textSet(\"1\"); gL.handleMessage(gL.pb_ok, 103, 0, NIL);\n"
          "gL.rb_M.valueSet(TRUE); gL.handleMessage(gL.rb_M, 100, 1, NIL);\n"
          "gL.txt_Media.textSet(\"clip.xyz\"); gL.handleMessage(gL.pb_ok, 103, 0, NIL);\n"
          "gL.txt_Media.textSet(\"clip\"); gL.handleMessage(gL.pb_ok, 103, 0, NIL);\n"
          "0 <: \"[\" <: gL.getResult() <: \"]\";"),
      "[]");
  // One alert per press, in the order of the presses. The fourth comes from "plan" having $1
  // filled in and $2 still empty; the last two from "clip.xyz" and from "clip", whose missing
  // extension is named in brackets.
  EXPECT_EQ(gAlerts, (std::vector<std::string>{
                         "s:No visible text specified!",
                         "s:No extended key specified.",
                         "s:No pattern specified.",
                         "s:The plan pattern requires 2 parameters; some are not specified.",
                         "q:File type (.xyz) is not a supported audio/video type. Accept anyway?",
                         "q:File type ([no extension]) is not a supported audio/video type. Accept anyway?",
                     }));
  gAnswer = 1; // "Accept"
  // Still the same gL: its media name is "clip" and its visible text is the "v" typed earlier.
  // With the other answer, the press that was just refused now makes the link.
  EXPECT_EQ(run("gL.handleMessage(gL.pb_ok, 103, 0, NIL); 0 <: gL.getResult();"), "%M%clip;v%%");
}

// "COIN" finds the key "coin", so case does not count. The second text holds both "coin" and
// "plan", and there the pattern is the one chosen.
TEST_F(Links, PlainTextPreselectsTheKeyItNames) {
  ASSERT_EQ(run(openLink("COIN")), "");
  EXPECT_TRUE(hasValues(run, {{"gL.rb_X.value()", "1"}, {"gL.combo_X.text()", "coin"}}));
  ASSERT_EQ(run(openLink("the plan of the coin")), "");
  EXPECT_TRUE(hasValues(run, {{"gL.rb_P.value()", "1"}, {"gL.combo_P.text()", "plan"}}));
}

// Cancel, and closing the dialog by its frame, put the tables back as they
// were when the dialog opened; a key added through the entry dialog goes
// again.
TEST_F(Links, CancelAndTheFrameRestoreTheLinkTables) {
  // The table's size and whether it holds "coin".
  auto keys = [](const char *size, const char *coin) {
    // Size and presence are checked together, because a table of size 1 might hold another key
    // than "coin".
    return hasValues(run, {{"gDrovan_tallyhall.ExtendedInformationTable.size()", size},
                           {"gDrovan_tallyhall.ExtendedInformationTable.entryExists(\"coin\")", coin}});
  };
  // The key leaves the shared table at once, before OK or Cancel, after the question has been
  // answered with 1. That is why Cancel has something to put back.
  ASSERT_EQ(run(openLink("coin") + "gL.handleMessage(gL.pb_deleteExtendedKey, 103, 0, NIL);"), "");
  EXPECT_TRUE(keys("0", "FALSE"));
  ASSERT_EQ(run("gL.handleMessage(gL.pb_cancel, 103, 0, NIL);"), "");
  EXPECT_TRUE(keys("1", "TRUE"));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"q:Permanently delete the coin extended-info key+value?"}));
  // The script must be in place before the button is pressed, because the entry dialog runs inside
  // that button's handler and run() does not return until it has ended. The step fills in the
  // native fields and presses OK, which ends the inner dialog.
  script({[] {
    auto *entry = static_cast<AddSpecialLinkDatabaseEntry *>(gQel_ModalDialog);
    ASSERT_NE(entry, nullptr);
    entry->txt_key->textSet("mint");
    entry->txt_extendedInfo->insertText("Struck at the mint");
    entry->pb_ok_Click(1);
  }});
  ASSERT_EQ(run(openLink("coin") + "gL.handleMessage(gL.pb_addExtendedKey, 103, 0, NIL);"), "");
  // While gL is still open, the new key is already in the table and selected in the list, so the
  // check after closing proves a removal and not an entry that was never made.
  EXPECT_TRUE(hasValues(
      run, {{"gL.combo_X.text()", "mint"},
            {"gDrovan_tallyhall.ExtendedInformationTable.lookup(\"mint\")", "Struck at the mint"}}));
  // Message 112 is the closing by the frame. It has to undo the addition just as Cancel undid the
  // deletion.
  ASSERT_EQ(run("gL.handleMessage(gL, 112, 0, NIL);"), "");
  EXPECT_TRUE(keys("1", "TRUE"));
  EXPECT_TRUE(
      hasValues(run, {{"gDrovan_tallyhall.ExtendedInformationTable.entryExists(\"mint\")", "FALSE"}}));
}

TEST_F(Links, TheIDListIsNumericAndHoldsQuestionMarksWithoutRecords) {
  // A collection with one field, the ID. gA is the array the collection gives out as its data, so
  // records are written through gA and then counted with setNRecords.
  const std::string collection =
      "VornCollection gC = new VornCollection();\n"
      "gC.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, FALSE));\n"
      "any[*] gA = gC.data();\n";
  // Joins the items of a combo box into one string, with a space after each, the last one
  // included.
  ASSERT_EQ(run("string lkItems(cwComboBox c) {\n"
                "  string s = \"\"; long i;\n"
                "  for (i = 0; i < c.nItems(); i++) s = sprintf(\"%s%s \", s, c.item(i));\n"
                "  return s;\n"
                "}\n"),
            "");
  // Choosing the record-jump radio button makes the dialog list the IDs. The collection must be
  // its user data by then, so userDataSet comes before this in both runs.
  const std::string list =
      "gL.rb_R.valueSet(TRUE); gL.handleMessage(gL.rb_R, 100, 1, NIL); 0 <: lkItems(gL.combo_ID);";
  // Sorted as text the three would be "300 40 5"; the numeric flag makes them "5 40 300".
  EXPECT_EQ(run(collection +
                "gA[0] = new string[*] = {\"300\"}; gA[1] = new string[*] = {\"5\"}; gA[2] = new string[*] = "
                "{\"40\"};\n"
                "gC.setNRecords(3); gC.setIDsAreNumeric(TRUE);\n" +
                openLink("") + "gL.userDataSet(gC);\n" + list),
            "5 40 300 ");
  EXPECT_EQ(run(collection + "gC.setNRecords(0);\n" + openLink("") + "gL.userDataSet(gC);\n" + list), "??? ");
}

// Text IDs are listed in the order the collection's list sorts them:
// "\xC9lectronique" with the E's, not after "Soul & Funk", case ignored.
TEST_F(Links, TextIDsAreListedAsTheListSortsThem) {
  // The items are joined with "|" here, because an ID such as "Soul & Funk" holds spaces of its
  // own.
  ASSERT_EQ(run("string lkItems(cwComboBox c) {\n"
                "  string s = \"\"; long i;\n"
                "  for (i = 0; i < c.nItems(); i++) s = sprintf(\"%s%s|\", s, c.item(i));\n"
                "  return s;\n"
                "}\n"),
            "");
  // Given in an order that is not the sorted one. Sorted by plain byte values they would be
  // "Folk", "Soul & Funk", "eagle" and then the one starting with 0xC9.
  const std::string ids[] = {"Soul & Funk", "\xC9lectronique", "eagle", "Folk"};
  std::string script =
      "VornCollection gC = new VornCollection();\n"
      "gC.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, "
      "FALSE));\n"
      "any[*] gA = gC.data();\n";
  for (int i = 0; i < 4; ++i)
    script += "gA[" + std::to_string(i) + "] = new string[*] = {\"" + ids[i] + "\"};\n";
  script += "gC.setNRecords(4); gC.setIDsAreNumeric(FALSE);\n" + openLink("") +
            "gL.userDataSet(gC);\n"
            "gL.rb_R.valueSet(TRUE); gL.handleMessage(gL.rb_R, 100, 1, NIL); 0 <: lkItems(gL.combo_ID);";
  const std::string listed = run(script);
  // The accented letter may be printed as the single byte 0xC9 or as its UTF-8 form 0xC3 0x89.
  // Either is accepted, since the order is what counts here.
  EXPECT_TRUE(listed == "eagle|\xC9lectronique|Folk|Soul & Funk|" ||
              listed == "eagle|\xC3\x89lectronique|Folk|Soul & Funk|")
      << listed;
}

// ---- The link-table entry dialog ----

TEST_F(Links, PatternsAreCheckedInOrderAndTheTableIsWrittenOnOk) {
  // The link type is set before message 117, so the dialog is set up for patterns from the start.
  // The same gE then takes all the presses of OK, as a refused press leaves it open to correction.
  const std::string open = "AddSpecialLinkDatabaseEntry gE = new AddSpecialLinkDatabaseEntry(NIL);\n"
                           "gE.setLinkType('P'); gE.handleMessage(gE, 117, 0, NIL);\n";
  // One pattern for each way to fail: empty, a placeholder beyond $3, $3 without $2, $2 and $3
  // without $1, and $2 alone.
  const char *patterns[] = {"", "http://h/$1/$4", "http://h/$1/$3", "http://h/$2/$3", "http://h/$2"};
  // The key is checked before the pattern, so the first two presses complain about the key
  // although the pattern is empty as well. "new" then gets past the key check for the rest.
  std::string steps = open + "gE.handleMessage(gE.pb_ok, 103, 0, NIL);\n"
                             "gE.txt_key.textSet(\"plan\"); gE.handleMessage(gE.pb_ok, 103, 0, NIL);\n"
                             "gE.txt_key.textSet(\"new\");\n";
  for (const char *p : patterns)
    steps += std::string("gE.txt_URL.textSet(\"") + p + "\"); gE.handleMessage(gE.pb_ok, 103, 0, NIL);\n";
  ASSERT_EQ(run(steps), "");
  EXPECT_TRUE(hasValues(run, {{"gE.pb_delete.isVisible()", "FALSE"}, {"gE.didCancel()", "0"}}));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{
                         "s:No key specified!",
                         "s:The key (plan) is already in use.",
                         "s:No pattern string specified!",
                         "s:Maximum of 3 parameter placeholders ($1, $2 & $3) allowed.",
                         "s:Third parameter ('$3') present, but second ('$2') missing.",
                         "s:Second parameter ('$2') present, but first ('$1') missing.",
                         "s:Second parameter ('$2') present, but first ('$1') missing.",
                     }));
  // A pattern without placeholders is accepted and stored.
  EXPECT_EQ(run("gE.txt_URL.textSet(\"http://h/index.html\"); gE.handleMessage(gE.pb_ok, 103, 0, NIL);\n"
                "0 <: gE.getNewKey() <: \" \" <: gDrovan_tallyhall.WebPatterns.lookup(\"new\");"),
            "new http://h/index.html");
}

TEST_F(Links, EditingAnExistingKeyReplacesItAndDeleteCountsAsOk) {
  // setEditExisting comes before message 117, which then finds the key to load. The key field is
  // locked, so an edit changes the value of "coin" and cannot rename it.
  ASSERT_EQ(run("AddSpecialLinkDatabaseEntry gE = new AddSpecialLinkDatabaseEntry(NIL);\n"
                "gE.setLinkType('X'); gE.setEditExisting(\"coin\"); gE.handleMessage(gE, 117, 0, NIL);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gE.title()", "Edit Information for an Existing Link"},
                              {"gE.txt_key.isEnabled()", "FALSE"},
                              {"gE.pb_delete.isVisible()", "TRUE"}}));
  // The inserted text lands after the text already loaded, and OK stores the two together under
  // the old key.
  ASSERT_EQ(run("gE.txt_extendedInfo.insertText(\" More\"); gE.handleMessage(gE.pb_ok, 103, 0, NIL);"), "");
  EXPECT_TRUE(hasValues(
      run, {{"gDrovan_tallyhall.ExtendedInformationTable.lookup(\"coin\")", "A ++coin++ text More"}}));
  // Pressed on the same dialog after OK. The question is answered with 1, the entry goes, and
  // didCancel() stays 0, so an opener treats the deletion as an accepted change.
  ASSERT_EQ(run("gE.handleMessage(gE.pb_delete, 103, 0, NIL);"), "");
  EXPECT_TRUE(
      hasValues(run, {{"gE.didCancel()", "0"},
                      {"gDrovan_tallyhall.ExtendedInformationTable.entryExists(\"coin\")", "FALSE"}}));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"q:Delete extended-info key coin?"}));
}

// ---- The one-field editor ----

TEST_F(Links, TheOneFieldEditorGivesBackItsTextAndItsCancelRestoresTheTables) {
  // The text comes back with its line break and its "^" marks as they were set. didCancel() prints
  // FALSE here, where the entry dialog's prints 0, so the expected strings differ between the two.
  EXPECT_EQ(run("OneFieldDataDialog gO = new OneFieldDataDialog(NIL);\n"
                "gO.textSet(\"First line\\nSecond ^line^\"); gO.titleStringSet(\"Edit 'Notes'\");\n"
                "gO.handleMessage(gO, 117, 0, NIL);\n"
                "0 <: gO.title() <: \"|\" <: gO.textGet() <: \"|\";\n"
                "gO.handleMessage(gO.pb_ok, 103, 0, NIL); 0 <: gO.didCancel();"),
            "Edit 'Notes'|First line\nSecond ^line^|FALSE");
  // An entry added while the editor is open goes again on Cancel and on
  // closing by the frame.
  for (const char *how :
       {"gO.handleMessage(gO.pb_cancel, 103, 0, NIL);", "gO.handleMessage(gO, 112, 0, NIL);"}) {
    // The key is inserted straight into the table after message 117, so it is newer than the state
    // the editor goes back to. A new editor is made for each way of closing.
    ASSERT_EQ(
        run(std::string("OneFieldDataDialog gO = new OneFieldDataDialog(NIL); gO.handleMessage(gO, 117, "
                        "0, NIL);\n"
                        "gDrovan_tallyhall.ExtendedInformationTable.insert(\"mint\", \"x\");\n") +
            how),
        "")
        << how;
    EXPECT_TRUE(
        hasValues(run, {{"gO.didCancel()", "TRUE"},
                        {"gDrovan_tallyhall.ExtendedInformationTable.entryExists(\"mint\")", "FALSE"}}))
        << how;
  }
}

// A wider dialog folds the same text into fewer, longer lines; the text
// itself stays as it was.
TEST_F(Links, TheOneFieldEditorFoldsAgainWhenResized) {
  std::string words;
  for (int i = 0; i < 40; ++i)
    words += "word" + std::to_string(i) + " ";
  // The line count is saved in lkNarrow before the resize, because the fold changes with it.
  // Message 111 tells the dialog of its new size; the size is set first.
  ASSERT_EQ(run("OneFieldDataDialog gO = new OneFieldDataDialog(NIL); gO.textSet(\"" + words +
                "\");\n"
                "gO.handleMessage(gO, 117, 0, NIL); long lkNarrow = gO.ed_txt.nLines();\n"
                "gO.sizeSet(90, 22.69); gO.handleMessage(gO, 111, 0, NIL);"),
            "");
  EXPECT_LT(std::stoi(text("gO.ed_txt.nLines()")), std::stoi(text("lkNarrow")));
  // Makes sure that the text was folded to begin with.
  EXPECT_GT(std::stoi(text("lkNarrow")), 1);
  // The words end in a space that textGet() does not give back, so it is added again for the
  // comparison.
  EXPECT_EQ(text("gO.textGet()") + " ", words);
}

// A paste is told by the editor's own record of it: a pasted paragraph
// is folded to the editor's width, while a typed long line is never
// replaced by what the clipboard happens to hold.
TEST_F(Links, TheOneFieldEditorFoldsAPastedParagraphButNeverTypedText) {
  // "pasted words " has 13 characters, so the loop stops after 24 rounds with 312, enough for
  // several lines.
  std::string paragraph;
  while (paragraph.size() < 300)
    paragraph += "pasted words ";
  ASSERT_EQ(run("OneFieldDataDialog gO = new OneFieldDataDialog(NIL); gO.show(); gO.handleMessage(gO, 117, "
                "0, NIL);"),
            "");
  auto *d = native<OneFieldDataDialog>("gO");
  ASSERT_NE(d, nullptr);
  // Fills the clipboard by way of the dialog's own hidden text control, which is emptied again so
  // that nothing is left in it.
  auto toClipboard = [d](const std::string &s) {
    d->hidden_text->textSet(s.c_str());
    d->hidden_text->selectAll();
    d->hidden_text->copyText();
    d->hidden_text->textSet("");
  };
  // The clipboard is loaded with 630 characters that have nothing to do with what is typed next.
  // If the dialog took a long line for a paste, this text would show up in the editor.
  toClipboard("stale " + paragraph + paragraph);
  // Typed characters go to the control with the focus, so the focus is set on the editor before
  // the typing starts.
  d->ed_txt->focusSet();
  const std::string typed(256, 't');
  harness_.typeText(typed);
  harness_.runUntilIdle();
  // The timer handler is called directly, so the check for a paste runs now and the test need not
  // wait for a real tick.
  d->OneFieldDataDialog_Timer(1, Any());
  EXPECT_EQ(text("gO.textGet()"), typed);

  d->ed_txt->deleteAll();
  // Lets the handler see the emptied editor first, so that the paste below is compared with an
  // empty text and not with the 256 typed letters.
  d->OneFieldDataDialog_Timer(1, Any());
  toClipboard(paragraph);
  d->ed_txt->doPaste();
  // The editor reports undo state 5 after a paste. If it did not, the folding checks below would
  // be testing something else, so the test stops here.
  ASSERT_EQ(d->ed_txt->undoState(), 5);
  d->OneFieldDataDialog_Timer(1, Any());
  EXPECT_GT(d->ed_txt->nLines(), 3);
  // Lines are counted from 1. None may be longer than the columns in view.
  for (std::int32_t l = 1; l <= d->ed_txt->nLines(); ++l)
    EXPECT_LE(d->ed_txt->lineLength(l), d->ed_txt->visibleCols()) << l;
  // The folds are not part of the text: the paragraph comes back in one piece, less its final
  // space.
  EXPECT_EQ(text("gO.textGet()"), paragraph.substr(0, paragraph.size() - 1));
}

// ---- The image tester ----

TEST_F(Links, TheTesterShowsSmallImagesWholeAndFitsLargeOnes) {
  writePng(dir_ / "small.png", 300, 200);
  writePng(dir_ / "large.png", 800, 400);
  const std::string open =
      "CollectionImageTester gT = new CollectionImageTester(NIL, \"Image Viewer\", 30, 60, 598, "
      "450, FALSE, 10, 0);\n";
  // A 300 by 200 image fits in the window, so it is shown full and the small size equals the real
  // one.
  EXPECT_EQ(run(open + "gT.setFilename(\"" + (dir_ / "small.png").string() +
                "\"); gT.handleMessage(gT, 117, 0, NIL);\n"
                "0 <: gT.mShowingFull <: \" \" <: gT.mSmallWidth <: \"x\" <: gT.mSmallHeight;"),
            "1 300x200");
  EXPECT_NE(text("gT.title()").find("small.png  -  (300 x 200)"), std::string::npos);
  // The longer side is the smaller factor of the area over the full size
  // times the longer full side.
  ASSERT_EQ(run(open + "gT.setFilename(\"" + (dir_ / "large.png").string() +
                "\"); gT.handleMessage(gT, 117, 0, NIL);"),
            "");
  // The size of the picture area is read from the dialog and not assumed. If it were 560 by 400,
  // the factors would be 0.7 and 1.0, and the longer side 0.7 * 800 = 560.
  const double a = std::stod(text("gT.grp_da.width()")), b = std::stod(text("gT.grp_da.height()"));
  EXPECT_EQ(text("gT.mShowingFull"), "0");
  EXPECT_EQ(std::stoi(text("gT.mSmallMaxSide")), static_cast<int>(std::min(a / 800, b / 400) * 800));
  // The image is wider than it is high, so its longer side is its width.
  EXPECT_EQ(text("gT.mSmallWidth"), text("gT.mSmallMaxSide"));
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the tester opens it.
  std::ofstream(dir_ / "broken.png") << "not an image";
  // Two testers in one run: the first is given the broken file and ends up without an image, the
  // second is given no file name. The printed "1" belongs to the first; the second leaves just its
  // alert.
  EXPECT_EQ(run(open + "gT.setFilename(\"" + (dir_ / "broken.png").string() +
                "\"); gT.handleMessage(gT, 117, 0, NIL); 0 <: (gT.mFullImage == NIL);\n" + open +
                "gT.handleMessage(gT, 117, 0, NIL);"),
            "1");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{"s:Can't read image file (" + (dir_ / "broken.png").string() + ")!",
                                      "s:No filename specified for image."}));
}

// ---- Browse and Test of an Image field ----

TEST_F(Links, BrowseStoresTheFileRelativeToTheImageDirectory) {
  // Slashes and backslashes count as equal when the directory is matched, and the part that is
  // left keeps the chosen file's own. A directory may lack its final slash. "/home/u/Pictures" is
  // not inside "/home/u/Pics", so that path stays whole. A new name goes after the old ones with
  // "; ", and a ";" already at the end is not doubled.
  struct Case {
    const char *dir, *current, *chosen, *result;
  } cases[] = {
      {"D:/Pics/", "", "D:\\Pics\\coins\\a.jpg", "coins\\a.jpg"},
      {"D:/Pics/", "x.jpg", "D:\\Pics\\coins\\a.jpg", "x.jpg; coins\\a.jpg"},
      {"D:/Pics/", "x.jpg;", "D:/Pics/b.jpg", "x.jpg; b.jpg"},
      {"D:/Pics", "", "D:\\Other\\a.jpg", "D:\\Other\\a.jpg"},
      {"/home/u/Pics/", "", "/home/u/Pics/coins/a.jpg", "coins/a.jpg"},
      {"/home/u/Pics", "x.jpg", "/home/u/Pics/coins/a.jpg", "x.jpg; coins/a.jpg"},
      {"/home/u/Pics/", "", "/home/u/Pictures/a.jpg", "/home/u/Pictures/a.jpg"},
      {"", "", "/home/u/Pics/a.jpg", "/home/u/Pics/a.jpg"},
  };
  for (const Case &c : cases) {
    make(c.dir, c.current);
    gChosenFile = c.chosen;
    press("Browse");
    EXPECT_EQ(value(), c.result) << c.dir << " + " << c.chosen;
  }
  // A cancelled chooser leaves the field as it was.
  make("D:/Pics/", "x.jpg");
  // An empty chosen file is how the replaced chooser reports that it was cancelled.
  gChosenFile.clear();
  press("Browse");
  EXPECT_EQ(value(), "x.jpg");
}

TEST_F(Links, TestOpensTheTesterTheBrowserAndThePlayer) {
  writePng(dir_ / "a.png", 300, 200);
  // Joining with "" gives the directory a final slash. The field holds four parts, one image, one
  // web page and two media files, and a single press of Test goes through them in this order.
  make((dir_ / "").string(), "a.png; http://host/page.htm; song.mp3; tune.mp3");
  std::vector<std::string> testers;
  // One step is enough, as the image is the one part that opens a modal dialog. The title is read
  // before the dialog is ended, and ending it lets the button's code go on to the next part.
  script({[&] {
    testers.push_back(titleOfModal());
    static_cast<cQelDialogWindow *>(gQel_ModalDialog)->endModal();
  }});
  press("Test");
  ASSERT_EQ(testers.size(), 1u);
  EXPECT_NE(testers[0].find("a.png  -  (300 x 200)"), std::string::npos) << testers[0];
  // The web address is passed on as it stands, while the media names are first joined to the image
  // directory.
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"xdg-open http://host/page.htm",
                                                 "xdg-open " + (dir_ / "song.mp3").string(),
                                                 "xdg-open " + (dir_ / "tune.mp3").string()}));
  // Only before the second media file.
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"n:Click to test next media component."}));
}

TEST_F(Links, TestReportsWhatItCannotOpen) {
  // Two partial names and no directory give one alert, not one for each name.
  make("", "a.jpg; b.jpg");
  press("Test");
  // A full path does not need an image directory, so this gets as far as looking for the file.
  make("", "D:/Nowhere/x.jpg");
  press("Test");
  make((dir_ / "").string(), "missing.jpg");
  press("Test");
  // Spaces alone count as a blank field.
  make("", "  ");
  press("Test");
  EXPECT_EQ(
      gAlerts,
      (std::vector<std::string>{
          "n:Only partial image path specified, but no image directory defined.",
          "s:File 'D:/Nowhere/x.jpg' not found. Please verify that you have specified\n\nthe full filename "
          "correctly, including the drive letter (e.g. 'C:\\') at the beginning\n\nand the extension (e.g. "
          "'.jpg') at the end, if the filename has one.",
          "s:File 'missing.jpg' not found in the image directory (" + (dir_ / "").string() +
              ").\n\nPlease verify that you have specified the filename correctly. Be sure to include the "
              "extension\n\n(e.g. '.jpg') at the end, if the filename has one.  Also, be sure that "
              "the\n\nimage "
              "directory has been correctly specified.",
          "n:The field is blank; it cannot be tested.",
      }));
  // None of the four presses may reach the launcher.
  EXPECT_TRUE(gLaunched.empty());
}

} // namespace
