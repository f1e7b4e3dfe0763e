// The collection window's search and navigation, the picklist dialog and
// manager, and the preferences dialog with the commands that run it, on a
// fixture collection. Alerts are answered by the test; modal dialogs by a
// script of steps run while their loop waits.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corelang/prefs.h"
#include "dialogs/CollectionManagePicklists.h"
#include "dialogs/CollectionPicklistDialog.h"
#include "dialogs/CollectionPreferencesDialog.h"
#include "dialogs/CollectionSearchDialog.h"
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"
#include "window/CollectionViewer.h"
#include "winenv/wmenu.h"
#include "winenv/wprompt.h"
#include "winenv/wtexted.h"

namespace {

using C = CollectionCommand;

// The script line that sends the window the menu command ID with VALUE.
std::string menuCommand(C id, int value) {
  return "svW.handleMessage(svW, cwWinMenuCommand, " + std::to_string(idOf(id)) + ", " +
         std::to_string(value) + ");";
}

const char *const kClasses = R"(
class svBadEntry : VornCollectionEntry {
  public: svBadEntry();
  eCollectionEntryType type();
};
svBadEntry::svBadEntry() : VornCollectionEntry("Bad", kCollectionEntryTypeShortText, 4, 5, -1, 6, FALSE) {}
eCollectionEntryType svBadEntry::type() {
  long zero = 0; long x = 1 / zero; return kCollectionEntryTypeShortText;
}
CollectionPicklist svList(long number, string name, long strict, string[*] values) {
  CollectionPicklist p = new CollectionPicklist();
  p.myNumber = number; p.myName = name; p.myStrict = strict; p.myValues = values;
  return p;
}
string svRefs(VornCollection c) {
  string s = ""; long i; VornCollectionEntry[*] f = c.fields();
  for (i = 0; i < c.nFields(); i++) s = sprintf("%s%s=%s ", s, f[i].name(), f[i].picklist());
  return s;
}
string svItems(cwListBox l) {
  string s = ""; long i;
  for (i = 0; i < l.nItems(); i++) s = sprintf("%s%s|", s, l.item(i));
  return s;
}
)";

// Fields: the identifier, a title, notes that the list does not show and
// a hidden field; `bad` adds a field whose type raises an error.
std::string collectionSetup(bool bad) {
  std::string s =
      "VornCollection svC = new VornCollection();\n"
      "svC.addField(new VornCollectionEntry(\"Catalogue No\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, "
      "FALSE));\n"
      "svC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypePhraseText, 1, 2, 2, 20, "
      "FALSE));\n"
      "svC.addField(new VornCollectionEntry(\"Notes\", kCollectionEntryTypeLongText, 2, 3, -1, 20, FALSE));\n"
      "VornCollectionEntry svS = new VornCollectionEntry(\"Secret\", kCollectionEntryTypeShortText, 3, 4, 3, "
      "10, FALSE);\n"
      "svS.setHidden(TRUE); svC.addField(svS);\n";
  if (bad)
    s += "svC.addField(new svBadEntry());\n";
  s += "any[*] svA = svC.data();\n"
       "svA[0] = new string[*] = {\"A-101\", \"Amphora\", \"found near Caesarea\", \"\"};\n"
       "svA[1] = new string[*] = {\"A-102\", \"Bronze mirror\", \"\", \"hidden-word\"};\n"
       "svA[2] = new string[*] = {\"A-103\", \"Coin of Hadrian\", \"C\xE6sar\", \"\"};\n"
       "svA[3] = new string[*] = {\"A-104\", \"Lamp\", \"\", \"\"};\n"
       "svC.setNRecords(4);\n"
       "CollectionViewer svW = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4);\n"
       "svW.userDataSet(svC); svW.show();\n";
  return s;
}

// Positions selected in a list or combo box.
std::vector<std::int32_t> selection(cQelListBox *list) {
  std::int32_t *positions = nullptr;
  std::int32_t count = 0;
  if (!list->selectedPositions(&positions, &count))
    return {};
  std::vector<std::int32_t> out(positions, positions + count);
  list->freeSelectedPositionsList(positions, count);
  return out;
}

class Search : public ViewsTest {
protected:
  void open(bool bad = false) {
    start(kClasses, collectionSetup(bad));
    settle();
    setAlertHook(&recordAlert);
    // The preferences file is written into a home of this process.
    home_dir_ = scratchFolder("tallyhall_search_");
    saved_home_ = gQel_QELHome;
    gQel_QELHome = Qel_EnvStrDup((home_dir_.string() + "/").c_str());
    gAlerts.clear();
    gAnswer = 1;
  }
  void TearDown() override {
    harness_.onIdle({});
    if (saved_home_) {
      Qel_EnvFreePtr(gQel_QELHome);
      gQel_QELHome = saved_home_;
      saved_home_ = nullptr;
      std::error_code ec;
      std::filesystem::remove_all(home_dir_, ec);
    }
    setAlertHook(nullptr);
    ViewsTest::TearDown();
  }
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }
  // Selects a display row (-1: none).
  static void select(int row) {
    run("svW.myGrid.unselectAll();" + (row >= 0 ? " svW.myGrid.selectRows(" + std::to_string(row + 1) + ", " +
                                                      std::to_string(row + 1) + ");"
                                                : std::string()));
  }
  ModalScript script{harness_};
  std::filesystem::path home_dir_;
  char *saved_home_ = nullptr;
};

// ---- Search ----

TEST_F(Search, ListSearchStartsAfterTheSelectionAndTestsItLast) {
  open();
  struct Case {
    const char *what;
    int field, row;
    const char *result;
  } cases[] = {
      {"A-10", -1, 1, "1 2"},   {"A-10", -1, 3, "1 0"}, // wraps past the last row
      {"Bronze", -1, 1, "1 1"},                         // the selected row itself, tested last
      {"A-10", -1, -1, "1 0"},                          // no selection: from the first row
      {"caesar", -1, 0, "1 2"},                         // "ae" also finds the ligature
      {"bronze", -1, 3, "1 1"},                         // case ignored
  };
  for (const Case &c : cases) {
    select(c.row);
    EXPECT_EQ(run(std::string("svW.mySearchCaseSensitive = FALSE; svW.mySearchString = \"") + c.what +
                  "\"; svW.mySearchFieldIndex = " + std::to_string(c.field) +
                  "; 0 <: svW.searchHelper() <: \" \" <: svW.currentlySelectedRow();"),
              c.result)
        << c.what << " from " << c.row;
  }
  EXPECT_TRUE(gAlerts.empty());
  select(3);
  ASSERT_EQ(run("svW.mySearchCaseSensitive = TRUE; svW.mySearchString = \"bronze\";"), "");
  EXPECT_TRUE(hasValues(run, {{"svW.searchHelper()", "0"}, {"svW.currentlySelectedRow()", "3"}}));
}

// A list long enough that the search tests most rows in the order the
// records lie in memory, shown in the reverse of that order: the row found
// is the first of the walk all the same, and an edit between two searches
// shows in the second.
TEST_F(Search, ALongListFindsTheFirstRowOfTheWalkAndItsEdits) {
  open();
  ASSERT_EQ(run("long i; for (i = 4; i < 6004; i++) svA[i] = new string[*] = {sprintf(\"B-%05d\", i), "
                "\"plain\", \"\", \"\"};\n"
                "svA[200] = new string[*] = {\"B-00200\", \"the needle\", \"\", \"\"};\n"
                "svA[1503] = new string[*] = {\"B-01503\", \"a needle\", \"\", \"\"};\n"
                "svC.setNRecords(6004); svW.createMyData();\n"
                "svW.myGrid.controlData().myEntryData = svW.myData; svW.myGrid.changeNRows(svW.myCount);\n"
                "svW.doDirectSort(0); svW.doDirectSort(0);"),
            "");
  // Record r from 4 on is at row 6003 - r.
  ASSERT_EQ(text("svW.myData[4500].myOrigDataRow"), "1503");
  struct Step {
    const char *change;
    const char *found; // the row and its record
  } steps[] = {
      {"", "1 4500 1503"}, // not row 5803, whose record lies first in memory
      {"string[*] svE = svA[1503]; svE[1] = \"plain\";", "1 5803 200"},
      {"string[*] svE = svA[4000]; svE[2] = \"needle\";", "1 2003 4000"},
      {"string[*] svE = svA[4000]; svE[2] = \"\"; svE = svA[200]; svE[1] = \"plain\";", "0 0 -1"},
  };
  for (const Step &st : steps) {
    select(0);
    ASSERT_EQ(run(st.change), "") << st.change;
    EXPECT_EQ(
        run("svW.mySearchCaseSensitive = FALSE; svW.mySearchFieldIndex = -1; svW.mySearchString = "
            "\"needle\"; long f = svW.searchHelper(); long r = svW.currentlySelectedRow(); 0 <: f <: \" \" "
            "<: r <: \" \" <: (f ? svW.myData[r].myOrigDataRow : -1);"),
        st.found)
        << st.change;
  }
}

// Accents and case as the search has always taken them: accented letters
// find their plain ones and the other way round, in either case unless
// case counts, quoted or not; a long value is searched past its 64th byte,
// by search texts of up to 64 bytes and of more.
TEST_F(Search, AccentsCaseAndLongValues) {
  open();
  const std::string filler = "abcdefghij0123456789ABCDEFGHIJabcdefghij0123456789ABCDEFGHIJabcdefghij";
  const std::string notes = "Lamp oil. " + filler + " end";
  const std::string of64 = notes.substr(10, 64), of65 = notes.substr(10, 65);
  std::string upper64 = of64;
  for (char &ch : upper64)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ASSERT_EQ(
      run("string[*] svR = svA[1]; svR[2] = \"Caf\xE9 au lait\"; svR = svA[3]; svR[2] = \"" + notes + "\";"),
      "");
  struct Case {
    std::string what;
    bool caseSensitive;
    const char *result; // found, then the row selected
  } cases[] = {
      {"cafe au", false, "1 1"},
      {"caf\xE9 au", false, "1 1"},
      {"Caf\xE9", true, "1 1"},
      {"CAF\xC9", false, "1 1"},
      {"\"caf\xE9 au\"", false, "1 1"}, // quoted: the value as it stands
      {"\"cafe au\"", false, "1 1"},    // the comparison ignores accents too
      {of64, true, "1 3"},
      {of65, false, "1 3"},
      {upper64, true, "0 0"},
      {upper64, false, "1 3"},
      {of64.substr(0, 63) + "#", false, "0 0"},
  };
  for (const Case &c : cases) {
    select(0);
    EXPECT_EQ(run(std::string("svW.mySearchCaseSensitive = ") + (c.caseSensitive ? "TRUE" : "FALSE") +
                  "; svW.mySearchFieldIndex = -1; svW.mySearchString = " + languageLiteral(c.what) +
                  "; 0 <: svW.searchHelper() <: \" \" <: svW.currentlySelectedRow();"),
              c.result)
        << c.what << (c.caseSensitive ? " (case sensitive)" : "");
  }
}

// -2 searches only fields shown as list columns, never hidden ones; a
// field chosen by its index is searched even when hidden.
TEST_F(Search, FieldChoiceSkipsHiddenAndUnlistedFields) {
  open();
  struct Case {
    const char *what;
    int field;
    const char *found;
  } cases[] = {
      {"hidden-word", -1, "0"}, {"hidden-word", -2, "0"}, {"hidden-word", 3, "1"},
      {"Caesarea", -2, "0"},    {"Caesarea", -1, "1"},    {"Bronze", 2, "0"},
  };
  for (const Case &c : cases) {
    select(3);
    gAlerts.clear();
    EXPECT_EQ(run(std::string("svW.myLastWasSearch = TRUE; svW.mySearchString = \"") + c.what +
                  "\"; svW.mySearchFieldIndex = " + std::to_string(c.field) + "; 0 <: svW.searchHelper();"),
              c.found)
        << c.what << " in " << c.field;
    if (std::string(c.found) == "0") {
      EXPECT_EQ(gAlerts, std::vector<std::string>{"n:Search string not found."});
      EXPECT_EQ(text("svW.myLastWasSearch"), "FALSE");
    }
  }
}

// In the item details the search looks in the record shown and marks the
// match; without one it only beeps, with no alert.
TEST_F(Search, ItemDetailsSearchTheRecordShown) {
  open();
  select(1);
  run(menuCommand(C::mViewItemDetails, 1));
  ASSERT_EQ(text("svW.inItemDetailMode()"), "TRUE");
  ASSERT_EQ(run("svW.mySearchString = \"mirror\";"), "");
  EXPECT_TRUE(hasValues(run, {{"svW.searchHelper()", "1"}, {"svW.myDoc.hasSelectedText()", "1"}}));
  ASSERT_EQ(run("svW.mySearchString = \"Amphora\";"), "");
  EXPECT_TRUE(hasValues(run, {{"svW.searchHelper()", "0"}, {"svW.currentlySelectedRow()", "1"}}));
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
}

// The core's 7-bit comparison is as it was after a search: found, not
// found, and ended by an error.
TEST_F(Search, SevenBitAsciiIsRestoredAfterEverySearch) {
  open(true);
  for (int before : {1, 0}) {
    for (const char *what : {"Lamp", "nowhere"}) {
      Qel_SetBooleanPreference(".7BitAscii", before);
      run(std::string("svW.mySearchFieldIndex = -1; svW.mySearchString = \"") + what + "\";");
      // The raising field makes every search end with an error.
      EXPECT_NE(run("svW.searchHelper();"), "") << what;
      EXPECT_EQ(Qel_GetBooleanPreference(".7BitAscii"), before) << what;
    }
  }
  Qel_SetBooleanPreference(".7BitAscii", 0);
}

// Find through the dialog: the criteria are trimmed and stored, Find Again
// is enabled; the dialog reopens on them; closing it by its frame runs no
// search.
TEST_F(Search, FindThroughTheDialogAndCloseByTheFrame) {
  open();
  select(3);
  script({[] {
    auto *d = modal<CollectionSearchDialog>();
    EXPECT_STREQ(d->txt_search->text(), "");
    EXPECT_EQ(selection(d->combo_field), std::vector<std::int32_t>{0});
    d->txt_search->textSet("  Bronze ");
    d->combo_field->selectItem(4, 1, 0, 1); // "Title"
    d->pb_ok_Click(1);
  }});
  ASSERT_EQ(run(menuCommand(C::mSearchFind, 0)), "");
  EXPECT_EQ(
      text("svW.mySearchString <: \"|\" <: svW.mySearchFieldIndex <: \" \" <: svW.currentlySelectedRow()"),
      "Bronze|1 1");
  cQelMenuItem *again =
      static_cast<cQelScreenWindow *>(lastScreenWindow())->menuBar()->findItem(idOf(C::mSearchFindAgain));
  EXPECT_TRUE(again->isEnabled());
  select(3);
  script({[] {
    auto *d = modal<CollectionSearchDialog>();
    EXPECT_STREQ(d->txt_search->text(), "Bronze");
    EXPECT_EQ(selection(d->combo_field), std::vector<std::int32_t>{4});
    d->txt_search->textSet("Lamp");
    d->CollectionSearchDialog_Close(1);
  }});
  ASSERT_EQ(run(menuCommand(C::mSearchFind, 0)), "");
  EXPECT_EQ(text("svW.mySearchString <: \" \" <: svW.currentlySelectedRow()"), "Bronze 3");
}

// Go To ID pushes the record left behind; the eleventh push is dropped,
// so Back returns to the tenth.
TEST_F(Search, GoToIDAndTheBackStackHoldsTen) {
  open();
  select(0);
  const std::int16_t windows = gQel->WindowsEnabled;
  gQel->WindowsEnabled = 1;
  auto goTo = [&](const std::string &id) {
    script({[&, id] {
      harness_.typeText(id);
      harness_.keyPress(VK_RETURN);
    }});
    run(menuCommand(C::mSearchGoToID, 0));
  };
  const char *ids[] = {"A-102", "A-103", "A-101"};
  for (int k = 0; k < 11; ++k)
    goTo(ids[k % 3]);
  EXPECT_EQ(text("svW.myBackupStackIndex <: \" \" <: svW.currentlySelectedRow()"), "9 2");
  // The record already selected: nothing pushed.
  goTo("A-103");
  EXPECT_EQ(text("svW.myBackupStackIndex"), "9");
  run(menuCommand(C::mViewBacktoPreviousRecord, 0));
  EXPECT_EQ(text("svW.myBackupStackIndex <: \" \" <: svW.currentlySelectedRow()"), "8 0");
  gAlerts.clear();
  goTo("B-1");
  run("svW.myCurrentSubset = \"Mine\";");
  goTo("B-2");
  EXPECT_EQ(gAlerts, (std::vector<std::string>{
                         "n:No record with Catalogue No value of B-1.",
                         "n:Record with Catalogue No value of 'B-2' not found.\n\nPerhaps it is not included "
                         "in the current subset."}));
  gQel->WindowsEnabled = windows;
}

// ---- Picklists ----

TEST_F(Search, PicklistValuesAreUniqueAndMoveByRuns) {
  open();
  ASSERT_EQ(run("CollectionPicklistDialog svP = new CollectionPicklistDialog(svW);\n"
                "svP.setInitialData(NIL, NIL); svP.userDataSet(svC);\n"
                "svP.handleMessage(svP, cwWinDialogInit, 0, NIL);"),
            "");
  EXPECT_TRUE(
      hasValues(run, {{"svP.txt_name.text()", "[New picklist]"}, {"svP.pb_add.isEnabled()", "FALSE"}}));
  run("svP.txt_value.textSet(\" x\"); svP.pb_add_Click(); svP.txt_value.textSet(\"x\"); svP.pb_add_Click();"
      "svP.txt_value.textSet(\"x\"); svP.pb_add_Click();");
  EXPECT_EQ(text("svItems(svP.list)"), " x|x|");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:The value 'x' is already in the picklist."});
  run("svP.list.deleteItems(0, svP.list.nItems());"
      "svP.list.appendItem(\"0\"); svP.list.appendItem(\"1\"); svP.list.appendItem(\"2\");"
      "svP.list.appendItem(\"3\"); svP.list.appendItem(\"4\");");
  auto move = [](const char *button, std::vector<int> rows) {
    run("svP.list.deselectAllItems();");
    for (int r : rows)
      run("svP.list.selectItem(" + std::to_string(r) + ", TRUE, TRUE);");
    run(std::string("svP.") + button + "();");
    std::string order = text("svItems(svP.list)");
    run("svP.list.deleteItems(0, svP.list.nItems());"
        "svP.list.appendItem(\"0\"); svP.list.appendItem(\"1\"); svP.list.appendItem(\"2\");"
        "svP.list.appendItem(\"3\"); svP.list.appendItem(\"4\");");
    return order;
  };
  EXPECT_EQ(move("pb_up_Click", {1, 3}), "1|0|3|2|4|");
  EXPECT_EQ(move("pb_down_Click", {1, 3}), "0|2|1|4|3|");
  EXPECT_EQ(move("pb_up_Click", {0, 1}), "0|1|2|3|4|");
  EXPECT_EQ(move("pb_down_Click", {0, 1, 2, 3, 4}), "0|1|2|3|4|");
  EXPECT_EQ(move("pb_up_Click", {1, 2, 4}), "1|2|0|4|3|");
}

// The manager changes nothing until OK: a reference of a field that is
// not short text, or to no picklist, goes only then.
TEST_F(Search, ManagerChangesNothingUntilOK) {
  open();
  ASSERT_EQ(run("cDictionary svD = new cDictionary(TRUE);\n"
                "svD.insert(\"3\", svList(3, \"Colours\", FALSE, new string[*] = {\"red\", \"blue\"}));\n"
                "svC.setPicklists(svD);\n"
                "VornCollectionEntry[*] svF = svC.fields();\n"
                "svF[0].setPicklist(\"9\"); svF[1].setPicklist(\"3\"); svF[2].setPicklist(\"3\");\n"
                "svC.setDirty(FALSE);\n"
                "CollectionManagePicklists svM = new CollectionManagePicklists(svW); svM.userDataSet(svC);\n"
                "svM.handleMessage(svM, cwWinDialogInit, 0, NIL);"),
            "");
  const TallyValues before = {{"svRefs(svC)", "Catalogue No=9 Title=3 Notes=3 Secret= "},
                              {"svC.isDirty()", "FALSE"}};
  EXPECT_TRUE(hasValues(run, before));
  EXPECT_EQ(text("svItems(svM.lb_associatedFields) <: \"/\" <: svItems(svM.cb_availableFields)"),
            "Title|/Catalogue No|");
  run("svM.pb_Cancel_Click();");
  EXPECT_TRUE(hasValues(run, before));
  run("svM = new CollectionManagePicklists(svW); svM.userDataSet(svC);"
      "svM.handleMessage(svM, cwWinDialogInit, 0, NIL); svM.pb_OK_Click();");
  EXPECT_TRUE(
      hasValues(run, {{"svRefs(svC)", "Catalogue No= Title=3 Notes= Secret= "}, {"svC.isDirty()", "TRUE"}}));
}

// Copy proposes "Copy of" the name; a paste under a name in use is
// refused; an edit keeps the strict flag, and associations follow a
// rename.
TEST_F(Search, CopyPasteRenameAndStrictness) {
  open();
  ASSERT_EQ(
      run("cDictionary svD = new cDictionary(TRUE);\n"
          "svD.insert(\"3\", svList(3, \"Colours\", FALSE, new string[*] = {\"red\", \"blue\"}));\n"
          "svC.setPicklists(svD); VornCollectionEntry[*] svF = svC.fields(); svF[1].setPicklist(\"3\");\n"
          "gDrovan_tallyhall.ClipboardPicklist = NIL;\n"
          "CollectionManagePicklists svM = new CollectionManagePicklists(svW); svM.userDataSet(svC);\n"
          "svM.handleMessage(svM, cwWinDialogInit, 0, NIL);"),
      "");
  EXPECT_EQ(text("svM.pb_paste.isEnabled()"), "FALSE");
  run("svM.cb_strict.valueSet(TRUE); svM.cb_strict_ValueChanged(TRUE); svM.pb_copy_Click();");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.ClipboardPicklist.myName", "Copy of Colours"},
                              {"gDrovan_tallyhall.ClipboardPicklist.myStrict", "FALSE"}}));
  // Pasted twice: the second time the proposed name is taken.
  script({[] { modal<CollectionPicklistDialog>()->pb_ok_Click(1); }});
  run("svM.pb_paste_Click();");
  script({[] { modal<CollectionPicklistDialog>()->pb_ok_Click(1); },
          [] {
            auto *p = modal<CollectionPicklistDialog>();
            p->txt_name->textSet("Shades");
            p->pb_ok_Click(1);
          }});
  run("svM.pb_paste_Click();");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:'Copy of Colours' is already in use as the name for another "
                                              "picklist.\n\nPlease specify a different name."});
  EXPECT_TRUE(hasValues(run, {{"svItems(svM.cb_picklists)", "Colours|Copy of Colours|Shades|"},
                              {"svM.m_MaxPicklistNumber", "5"}}));
  // Rename the strict picklist: its field and its strictness stay.
  run("svM.cb_picklists.selectItem(0, TRUE, FALSE); svM.cb_picklists_ValueChanged(0);");
  script({[] {
    auto *p = modal<CollectionPicklistDialog>();
    p->txt_name->textSet("Hues");
    p->pb_ok_Click(1);
  }});
  run("svM.pb_editPicklist_Click();");
  EXPECT_TRUE(hasValues(run, {{"svItems(svM.cb_picklists)", "Copy of Colours|Hues|Shades|"},
                              {"svM.cb_strict.value()", "1"},
                              {"svItems(svM.lb_associatedFields)", "Title|"}}));
  run("svM.pb_OK_Click();");
  EXPECT_TRUE(hasValues(run, {{"svC.picklist(\"3\").myName", "Hues"},
                              {"svC.picklist(\"3\").myStrict", "TRUE"},
                              {"svRefs(svC)", "Catalogue No= Title=3 Notes= Secret= "}}));
}

// ---- Preferences ----

std::string pref(const char *key) {
  Any v = Qel_GetUserPreference(key);
  if (v.isNil())
    return "-";
  const char *s = Qel_AnyToString(v, 0);
  return s ? s : "";
}

const char *const kPrefKeys[] = {
    "ZOLM_NO_IMAGE_THUMBNAILS",     "ZOLM_THUMBNAIL_SIZE_HEIGHT",    "ZOLM_THUMBNAIL_SIZE_WIDTH",
    "ZOLM_BEST_PRINTED_THUMBNAILS", "ZOLM_IMAGE_VIEWER_WIDTH",       "ZOLM_IMAGE_VIEWER_HEIGHT",
    "ZOLM_CHECK_DATA_ENTRY_VALS",   "ZOLM_EUROPEAN_DATES",           "ZOLM_LONG_TEXT_EDIT_LINES",
    "ZOLM_DETAILS_DISPLAY_FONT",    "ZOLM_COMPRESSED_LAYOUT",        "ZOLM_CENTER_THUMBNAILS",
    "ZOLM_COMPRESSED_PRINTOUT",     "ZOLM_SLIDESHOW_TIMER_INTERVAL", "ZOLM_AUTOSAVE_INTERVAL"};

void clearPrefs() {
  for (const char *k : kPrefKeys)
    Qel_DeletePreference(k);
}

void openPreferences() {
  ASSERT_EQ(
      Qel_TestRunText(
          "CollectionPreferencesDialog svQ = new CollectionPreferencesDialog(svW); svQ.userDataSet(svC);\n"
          "svQ.handleMessage(svQ, cwWinDialogInit, 0, NIL);"),
      "");
}

// What OK writes: switches as TRUE or deleted, numbers at their default
// deleted (but the globals set), the interval always stored.
TEST_F(Search, PreferencesWrittenAndDeletedByTheTable) {
  open();
  clearPrefs();
  Qel_SetNumericPreference("ZOLM_LONG_TEXT_EDIT_LINES", 25);
  Qel_SetStringPreference("ZOLM_AUTOSAVE_INTERVAL", "7");
  Qel_SetBooleanPreference("ZOLM_EUROPEAN_DATES", 1);
  run("gDrovan_tallyhall.ThumbnailSizeHeight = 1001; gDrovan_tallyhall.ThumbnailSizeWidth = 10;"
      "gDrovan_tallyhall.ImageViewerInitialWidth = 0;");
  openPreferences();
  EXPECT_TRUE(hasValues(run, {{"svQ.txt_pixels_height.text()", "150"},
                              {"svQ.txt_pixels_width.text()", "10"},
                              {"svQ.cb_lineHeight.text()", "5"},
                              {"svQ.txt_win_width.text()", "600"},
                              {"svQ.txt_slideInterval.text()", "10"},
                              {"svQ.txt_saveInterval.text()", "7"},
                              {"svQ.rb_EuropeanDates.value()", "1"},
                              {"svQ.grp_autosave2.isVisible()", "TRUE"}}));
  run("svQ.cb_displayFont.textSet(\" times NEW roman \"); svQ.rb_noAutoSave.valueSet(TRUE);"
      "svQ.rb_autosave.valueSet(FALSE); svQ.txt_saveInterval.textSet(\"soon\");"
      "svQ.rb_compressedLayout.valueSet(TRUE); svQ.rb_normalLayout.valueSet(FALSE); svQ.pb_OK_Click();");
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
  const std::vector<std::string> expected = {"-", "150", "10",   "-", "-", "-",  "-", "TRUE",
                                             "-", "-",   "TRUE", "-", "-", "10", "-"};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(pref(kPrefKeys[i]), expected[i]) << kPrefKeys[i];
  EXPECT_EQ(
      text("gDrovan_tallyhall.ImageViewerInitialWidth <: \" \" <: gDrovan_tallyhall.ThumbnailSizeHeight "
           "<: \" \" <: svQ.didCancel()"),
      "600 150 0");
  clearPrefs();
}

// Size and interval boxes read decimal numbers; a refused box brings its
// page forward and nothing is stored.
TEST_F(Search, BoxesReadDecimalNumbers) {
  open();
  clearPrefs();
  openPreferences();
  run("svQ.txt_pixels_height.textSet(\"012\"); svQ.txt_pixels_width.textSet(\"0x20\");"
      "svQ.txt_slideInterval.textSet(\"08\"); svQ.myTabs.activeTabSet(3); svQ.pb_OK_Click();");
  EXPECT_EQ(gAlerts,
            std::vector<std::string>{"s:Thumbnail size width must be an integer between 10 and 1000"});
  EXPECT_EQ(text("svQ.myTabs.activeTab()"), "0");
  EXPECT_EQ(pref("ZOLM_THUMBNAIL_SIZE_HEIGHT"), "-");
  run("svQ.txt_pixels_width.textSet(\" 0200 \"); svQ.CollectionPreferencesDialog_Close();");
  EXPECT_EQ(pref("ZOLM_THUMBNAIL_SIZE_HEIGHT") + " " + pref("ZOLM_THUMBNAIL_SIZE_WIDTH") + " " +
                pref("ZOLM_SLIDESHOW_TIMER_INTERVAL"),
            "12 200 8");
  clearPrefs();
}

// The dialog shows the stored display font, in the letter case of the
// item it names, whatever the record display was drawn in; nothing stored
// shows the default.
TEST_F(Search, PreferencesShowTheStoredFont) {
  open();
  clearPrefs();
  auto *w = static_cast<CollectionViewer *>(lastScreenWindow());
  w->da_new->fontSet("courier", 12, 0);
  openPreferences();
  EXPECT_EQ(text("svQ.cb_displayFont.text()"), "Times New Roman");
  struct Case {
    const char *stored, *shown;
  } cases[] = {{"courier", "Courier"}, {" ARIAL\t", "Arial"}, {"My Font", "My Font"}};
  for (const Case &c : cases) {
    run(std::string("cSetPref(\"ZOLM_DETAILS_DISPLAY_FONT\", \"") + c.stored + "\");");
    openPreferences();
    EXPECT_EQ(text("svQ.cb_displayFont.text()"), c.shown) << c.stored;
  }
}

// The preferences command: Cancel changes nothing; OK marks the
// collection changed and re-arms the auto-save timer to the new minutes.
TEST_F(Search, PreferencesCommandAppliesTheResult) {
  open();
  clearPrefs();
  run("svC.setDirty(FALSE);");
  script({[] { modal<CollectionPreferencesDialog>()->pb_Cancel_Click(1); }});
  ASSERT_EQ(run(menuCommand(C::mViewPreferences, 0)), "");
  EXPECT_EQ(text("svW.myTimerInterval"), "0");
  EXPECT_EQ(pref("ZOLM_AUTOSAVE_INTERVAL"), "-");
  script({[] {
    auto *d = modal<CollectionPreferencesDialog>();
    d->rb_noAutoSave->valueSet(0);
    d->rb_autosave->valueSet(1);
    d->txt_saveInterval->textSet("03");
    d->pb_OK_Click(1);
  }});
  ASSERT_EQ(run(menuCommand(C::mViewPreferences, 0)), "");
  EXPECT_TRUE(
      hasValues(run, {{"svC.isDirty()", "TRUE"}, {"svW.myTimerInterval", "3"}, {"svW.myTimerID != 0", "1"}}));
  EXPECT_EQ(pref("ZOLM_AUTOSAVE_INTERVAL"), "3");
  clearPrefs();
}

// Picking the active view's item leaves it checked; the limited details
// follow their toggle.
TEST_F(Search, ViewTogglesAndLimitedDetails) {
  open();
  auto *w = static_cast<cQelScreenWindow *>(lastScreenWindow());
  auto checked = [&](C id) {
    return static_cast<cQelMenuToggle *>(w->menuBar()->findItem(idOf(id)))->value();
  };
  run(menuCommand(C::mViewMatchList, 0));
  EXPECT_EQ(checked(C::mViewMatchList), 1);
  EXPECT_EQ(text("svW.inItemDetailMode()"), "FALSE");
  run(menuCommand(C::mViewItemDetails, 1));
  EXPECT_EQ(text("svW.inItemDetailMode()"), "TRUE");
  run(menuCommand(C::mViewItemDetails, 0));
  EXPECT_EQ(checked(C::mViewItemDetails), 1);
  EXPECT_EQ(text("svW.inItemDetailMode()"), "TRUE");
  run(menuCommand(C::mLimitedItemDetails, 1));
  EXPECT_EQ(text("gDrovan_tallyhall.LimitedItemDetailsMode"), "TRUE");
  run(menuCommand(C::mLimitedItemDetails, 0));
  EXPECT_EQ(text("gDrovan_tallyhall.LimitedItemDetailsMode"), "FALSE");
}

// The slide show's interval: a decimal's whole part from 1 to 300, else
// ten seconds.
TEST_F(Search, SlideShowInterval) {
  open();
  struct Case {
    const char *stored;
    const char *seconds;
  } cases[] = {{"2.9", "2"}, {"0", "10"}, {"301", "10"}, {"300", "300"}, {"soon", "10"}};
  for (const Case &c : cases) {
    Qel_SetStringPreference("ZOLM_SLIDESHOW_TIMER_INTERVAL", c.stored);
    run(menuCommand(C::mOptionsStartSlideShow, 0));
    EXPECT_TRUE(
        hasValues(run, {{"svW.mySlideshowTimerInterval", c.seconds}, {"svW.mySlideshowTimerID != 0", "1"}}))
        << c.stored;
  }
  Qel_DeletePreference("ZOLM_SLIDESHOW_TIMER_INTERVAL");
  run("svW.stopSlideshow(TRUE);");
}

} // namespace
