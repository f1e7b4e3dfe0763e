// The data-entry window on fixture collections: the layout of its fields,
// the next ID and its assign button, checking and storing a record, the
// blank check, adding several records, Cancel with the link tables; the
// record commands of the collection window (delete, refusals while the
// data-entry window is open); the special-character and model-record
// dialogs. Alerts are answered by the test, modal dialogs by a script.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "corelang/symbol.h"
#include "drovan/editor.h"
#include "entry/CopySelectedFieldsDlg.h"
#include "entry/DataEntryWindow.h"
#include "entry/SpecialCharacterDialog.h"
#include "entry/WarnOnCopyOverwriteDlg.h"
#include "list/CollectionSummaryGrid.h"
#include "support/userlibs.h"
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "ui/uappl.h"
#include "win32/testharness.h"
#include "window/CollectionViewer.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

namespace {

// Fields in detail order: ID # and Year (Number) share the first row,
// Weight (Number) stands alone before Title (ShortText), then Notes
// (LongText). Records: IDs as given, Year 1990 + i.
const char *const kClasses = R"(
VornCollection deMake(string[*] ids) {
  VornCollection c = new VornCollection(); long j; any[*] d; string[*] r;
  c.addField(new VornCollectionEntry("ID #", kCollectionEntryTypeNumber, 0, 1, 1, 8, FALSE));
  c.addField(new VornCollectionEntry("Year", kCollectionEntryTypeNumber, 1, 2, 2, 8, TRUE));
  c.addField(new VornCollectionEntry("Weight", kCollectionEntryTypeNumber, 2, 3, 3, 8, TRUE));
  c.addField(new VornCollectionEntry("Title", kCollectionEntryTypeShortText, 3, 4, 4, 20, TRUE));
  c.addField(new VornCollectionEntry("Notes", kCollectionEntryTypeLongText, 4, 5, 5, 20, TRUE));
  d = c.data();
  for (j = 0; j < ids.nElements(); j++) {
    r = new string[5];
    r[0] = ids[j]; r[1] = sprintf("%d", 1990 + j); r[2] = ""; r[3] = sprintf("T%d", j); r[4] = "";
    d[j] = r;
  }
  c.setNRecords(ids.nElements());
  c.setIDsAreNumeric(TRUE);
  return c;
}
)";

// A language list of strings.
std::string ids(const std::vector<std::string> &v) {
  if (v.empty())
    return "new string[0]";
  std::string s = "new string[*] = {";
  for (std::size_t i = 0; i < v.size(); ++i)
    s += (i ? ", \"" : "\"") + v[i] + "\"";
  return s + "}";
}

class Entry : public testing::Test {
protected:
  static void SetUpTestSuite() { loadTallyhallOnce(); }
  void SetUp() override {
    app_ = openTestApplication();
    ASSERT_EQ(runOnce(kRecordCells), "");
    ASSERT_EQ(runOnce(kClasses), "");
    Qel_SetBooleanPreference(".BatchMode", 1);
    Qel_DeletePreference("ZOLM_CHECK_DATA_ENTRY_VALS");
    setAlertHook(recordAlert);
    gAlerts.clear();
    gAnswer = 1;
    run("gDrovan_tallyhall.CollectionWindow = NIL; gDrovan_tallyhall.DataEntryDialogConfig = NIL;");
  }
  void TearDown() override {
    // Each window keeps a timer; the toolkit has only a few.
    std::vector<cQelWindow *> open;
    for (cQelWindow *c = app_->myFirstChild; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen && !c->isDestroyed())
        open.push_back(c);
    for (cQelWindow *w : open)
      w->destroy();
    harness_.onIdle({});
    setAlertHook(nullptr);
    closeTestApplication();
  }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }

  // The object a language global declared as any holds.
  template <typename T>
  static T *global(const char *name) {
    cQelGlobalSym *g = Qel_GlobalSymLookup(name);
    EXPECT_NE(g, nullptr) << name;
    return g ? static_cast<T *>(static_cast<Any *>(g->gsym_address)->payloadPointer()) : nullptr;
  }

  // A data-entry window on a collection with those IDs, editing `row` or
  // (row < 0) adding after the last record.
  DataEntryWindow *open(const std::vector<std::string> &recordIDs, int row) {
    const std::string n = std::to_string(recordIDs.size());
    std::string setup = "VornCollection deC = deMake(" + ids(recordIDs) +
                        ");\n"
                        "DataEntryWindow deW = new DataEntryWindow();\n";
    setup += row < 0 ? "deW.setEditRow(" + n + "); deW.setForAddingNewRecords();\n"
                     : "deW.setEditRow(" + std::to_string(row) + ");\n";
    setup += "deW.userDataSet(deC); deW.show(); any deA = deW;";
    EXPECT_EQ(run(setup), "");
    return global<DataEntryWindow>("deA");
  }
  static cQelControl *control(DataEntryWindow *w, int i) {
    return static_cast<cQelControl *>(w->m_edit_controls->getPointer(i));
  }
  // Field controls: 0 ID #, 1 Year, 2 Weight (text edits), 3 Title, 4 Notes (editors).
  static void type(DataEntryWindow *w, int i, const char *text) {
    cQelControl *c = control(w, i);
    if (auto *ed = dynamic_cast<cQelEditor *>(c)) {
      ed->deleteAll();
      ed->insertText(text);
    } else {
      static_cast<cQelTextEdit *>(c)->textSet(text);
    }
  }
  static std::string shown(DataEntryWindow *w, int i) {
    cQelControl *c = control(w, i);
    char *t = nullptr;
    if (auto *ed = dynamic_cast<cQelEditor *>(c))
      t = ed->text();
    else
      t = static_cast<cQelTextEdit *>(c)->text();
    std::string s = t ? t : "";
    // An editor's text ends with its last line's newline.
    if (!s.empty() && s.back() == '\n')
      s.pop_back();
    return s;
  }

  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
  ModalScript script{harness_};
};

// ---- Layout and the next ID ----

TEST_F(Entry, HalfRowFieldsShareARowAndShortTextStartsLower) {
  DataEntryWindow *w = open({"1", "2"}, 0);
  ASSERT_EQ(w->m_n_edit_controls, 5);
  // The window's controls are fields of the language class with their own
  // classes (the separator was once registered as a menu).
  EXPECT_EQ(
      run("cwSeparator deS = deW.sep1; cwGroupBox deG = deW.grp_main; cwCheckBox deB = deW.cb_StayInSync;"
          " 0 <: (deS != NIL);"),
      "1");
  struct Place {
    int control;
    double x, y;
  } places[] = {{0, 9.31, 0}, {1, 32.19, 0}, {2, 9.31, 2}, {3, 9.31, 4}, {4, 9.31, 6}};
  for (const Place &p : places) {
    EXPECT_NEAR(control(w, p.control)->uXPos(), p.x, 0.2) << p.control;
    EXPECT_NEAR(control(w, p.control)->uYPos(), p.y, 0.2) << p.control;
  }
  // The record is loaded; editing shows no assign button.
  EXPECT_EQ(shown(w, 0), "1");
  EXPECT_EQ(shown(w, 1), "1990");
  EXPECT_EQ(shown(w, 3), "T0");
  EXPECT_EQ(w->m_nextIDNumber, -1);
  EXPECT_EQ(w->pb_assign->myVisible, 0);
  EXPECT_STREQ(w->wTitle(), "Edit Data: (1)");
  // The fields fit: the window shrinks and the scroll bar is off.
  EXPECT_EQ(w->sb_vert->isEnabled(), 0)
      << w->height() << " " << w->grp_buttons->uYPos() << " " << w->m_total_control_height;
}

TEST_F(Entry, NextIDAndTheAssignButton) {
  DataEntryWindow *w = open({"3", "", "7"}, -1);
  EXPECT_EQ(w->m_nextIDNumber, 8);
  EXPECT_NE(w->pb_assign->myVisible, 0);
  EXPECT_STREQ(w->pb_assign->label(), "Assign next 'ID #' value");
  // The ID field gets the row to itself: Year moves to the next row.
  EXPECT_NEAR(control(w, 1)->uYPos(), 2, 0.2);
  w->pb_assign_Click(1);
  EXPECT_EQ(shown(w, 0), "8");
  EXPECT_STREQ(w->wTitle(), "Add Data");

  for (const char *bad : {"A12", "-4"}) {
    DataEntryWindow *v = open({"3", bad}, -1);
    EXPECT_EQ(v->m_nextIDNumber, -1) << bad;
    EXPECT_EQ(v->pb_assign->myVisible, 0) << bad;
  }
  EXPECT_EQ(open({}, -1)->m_nextIDNumber, 1);
}

// The largest ID is taken: no next ID, and the user is told why.
TEST_F(Entry, NextIDRefusesAtTheLargestNumber) {
  DataEntryWindow *w = open({"2147483647"}, -1);
  EXPECT_EQ(w->m_nextIDNumber, -1);
  EXPECT_EQ(w->pb_assign->myVisible, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_NE(gAlerts[0].find("2147483647"), std::string::npos);
}

// ---- Checking and storing ----

TEST_F(Entry, StoresAtTheNextRowAndRefusesBadNumbersWhenChecking) {
  DataEntryWindow *w = open({"1", "2"}, -1);
  type(w, 0, "9");
  type(w, 1, "abc");
  Qel_SetBooleanPreference("ZOLM_CHECK_DATA_ENTRY_VALS", 1);
  EXPECT_EQ(w->updateOneRecord(1), 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:Illegal numeric value for 'Year'"});
  EXPECT_EQ(text("deC.nRecords()"), "2");
  EXPECT_EQ(w->focus(), control(w, 1));

  type(w, 1, "1999");
  EXPECT_EQ(w->updateOneRecord(1), 1);
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|2,1991,,T1,|9,1999,,,|");

  // Without the check, text in a Number field is stored as it is.
  Qel_DeletePreference("ZOLM_CHECK_DATA_ENTRY_VALS");
  type(w, 1, "abc");
  EXPECT_EQ(w->updateOneRecord(1), 1);
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|2,1991,,T1,|9,abc,,,|");
}

TEST_F(Entry, ARowOutsideTheRecordsStoresNothingAndFails) {
  DataEntryWindow *w = open({"1", "2"}, -1);
  type(w, 0, "5");
  for (int row : {-1, 3, 40}) {
    w->m_edit_row = row;
    EXPECT_EQ(w->updateOneRecord(1), 0) << row;
  }
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|2,1991,,T1,|");
}

// The first character decides, as when the file is read.
TEST_F(Entry, TheFirstCharacterOfAStoredIDDecidesWhetherIDsStayNumeric) {
  struct Case {
    const char *id;
    const char *numeric;
  } cases[] = {{"17", "TRUE"}, {"17A", "TRUE"}, {"A17", "FALSE"}, {"-4", "FALSE"}};
  for (const Case &c : cases) {
    DataEntryWindow *w = open({"1"}, -1);
    type(w, 0, c.id);
    EXPECT_EQ(w->updateOneRecord(1), 1);
    EXPECT_EQ(text("deC.idsAreNumeric()"), c.numeric) << c.id;
  }
}

TEST_F(Entry, LongTextKeepsItsLineBreaks) {
  run("string[*] deR; deC = deMake(" + ids({"1"}) + "); deR = deC.data()[0]; deR[4] = \"one\\ntwo\";");
  EXPECT_EQ(run("DataEntryWindow deW = new DataEntryWindow(); deW.setEditRow(0); deW.userDataSet(deC);"
                "deW.show(); any deA = deW;"),
            "");
  auto *w = global<DataEntryWindow>("deA");
  EXPECT_EQ(shown(w, 4), "one\n\ntwo");
  EXPECT_EQ(w->updateOneRecord(1), 1);
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,one\ntwo|");
}

// A paste is told by the editor's own record of it: a pasted paragraph is
// folded to the editor's width, while typed text is never replaced by
// what the clipboard happens to hold.
TEST_F(Entry, PastedParagraphIsFoldedAndTypedTextKept) {
  std::string paragraph;
  while (paragraph.size() < 300)
    paragraph += "pasted words ";
  DataEntryWindow *w = open({"1"}, 0);
  auto *notes = static_cast<cQelEditor *>(control(w, 4));
  notes->focusSet();
  ASSERT_EQ(w->focus(), notes);
  w->DataEntryWindow_Timer(1, Any());
  ASSERT_EQ(w->m_last_focus_control, notes);

  // A full line, as long as the editor lets a typed line grow.
  std::string typed(256, 't');
  w->copyToCB(("stale " + paragraph + paragraph).c_str());
  harness_.typeText(typed);
  harness_.runUntilIdle();
  w->DataEntryWindow_Timer(1, Any(notes->typeID(), notes));
  EXPECT_EQ(shown(w, 4), typed);

  notes->deleteAll();
  w->DataEntryWindow_Timer(1, Any(notes->typeID(), notes));
  w->copyToCB(paragraph.c_str());
  notes->doPaste();
  ASSERT_EQ(notes->undoState(), 5);
  w->DataEntryWindow_Timer(1, Any(notes->typeID(), notes));
  const std::string folded = shown(w, 4);
  EXPECT_GT(notes->nLines(), 3);
  for (std::int32_t l = 1; l <= notes->nLines(); ++l)
    EXPECT_LE(notes->lineLength(l), notes->visibleCols()) << l;
  EXPECT_EQ(w->updateOneRecord(1), 1);
  std::string trimmed = paragraph.substr(0, paragraph.size() - 1);
  EXPECT_EQ(run("string[*] deR = deC.data()[0]; 0 <: deR[4];"), trimmed);
}

// ---- Commands ----

TEST_F(Entry, BlankCheck) {
  struct Case {
    int control;
    const char *text;
    bool blank;
  } cases[] = {
      {0, "", true}, {1, "   ", true}, {3, "", true}, {3, "  ", false}, {4, "x", false}, {2, "0", false},
  };
  for (const Case &c : cases) {
    DataEntryWindow *w = open({"1"}, -1);
    gAlerts.clear();
    type(w, c.control, c.text);
    w->pb_OK_Click(1);
    const bool refused = !gAlerts.empty();
    EXPECT_EQ(refused, c.blank) << c.control << " '" << c.text << "'";
    if (c.blank) {
      EXPECT_EQ(gAlerts[0], "s:All fields blank. Enter some data, or click Cancel.");
    }
    EXPECT_EQ(w->isDestroyed(), !c.blank);
    EXPECT_EQ(text("deC.nRecords()"), c.blank ? "1" : "2");
  }
}

TEST_F(Entry, AddAnotherAdvancesTheNextID) {
  DataEntryWindow *w = open({"1", "2", "3", "4", "5"}, -1);
  EXPECT_EQ(w->m_nextIDNumber, 6);
  type(w, 0, "9");
  w->pb_addAnother_Click(1);
  EXPECT_EQ(w->m_nextIDNumber, 10);
  EXPECT_EQ(w->m_edit_row, 6);
  EXPECT_EQ(shown(w, 0), "");
  EXPECT_EQ(text("deC.nRecords()"), "6");
  type(w, 0, "A1");
  w->pb_addAnother_Click(1);
  EXPECT_EQ(w->m_nextIDNumber, -1);
  EXPECT_EQ(w->pb_assign->myVisible, 0);
  EXPECT_EQ(text("deC.nRecords()"), "7");
  EXPECT_EQ(text("deC.idsAreNumeric()"), "FALSE");
}

TEST_F(Entry, CancelPutsBothLinkTablesBack) {
  run("gDrovan_tallyhall.ExtendedInformationTable = new cDictionary();"
      "gDrovan_tallyhall.WebPatterns = new cDictionary();"
      "gDrovan_tallyhall.ExtendedInformationTable.insert(\"x1\", \"info\");");
  DataEntryWindow *w = open({"1"}, 0);
  run("gDrovan_tallyhall.ExtendedInformationTable.insert(\"x2\", \"new\");"
      "gDrovan_tallyhall.WebPatterns.insert(\"p1\", \"http://%s\");");
  type(w, 1, "2001");
  w->pb_Cancel_Click(1);
  EXPECT_TRUE(w->isDestroyed());
  EXPECT_EQ(text("gDrovan_tallyhall.ExtendedInformationTable.size() <: \" \" <: "
                 "gDrovan_tallyhall.ExtendedInformationTable.entryExists(\"x1\") <: \" \" <: "
                 "gDrovan_tallyhall.WebPatterns.size()"),
            "1 TRUE 0");
  // Nothing was stored; the window's geometry was kept for the next one.
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|");
  EXPECT_EQ(text("gDrovan_tallyhall.DataEntryDialogConfig.nElements()"), "4");
}

// ---- The model record ----

TEST_F(Entry, CopyFieldsNeedsAFieldBesidesTheID) {
  DataEntryWindow *w = open({"1"}, -1);
  type(w, 0, "2");
  w->pb_saveModel_Click(1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:All fields are blank. No model data can be saved."});
  EXPECT_EQ(text("(deC.modelValues() == NIL)"), "1");
}

TEST_F(Entry, ModelRecordCopiedAndPastedWithTheOverwriteWarning) {
  DataEntryWindow *w = open({"1"}, 0);
  EXPECT_EQ(w->pb_copyModel->isEnabled(), 0);
  // Every offered field is ticked: Year and Title (the ID is never offered).
  script({[] { modal<CopySelectedFieldsDlg>()->pb_ok_Click(1); }});
  w->pb_saveModel_Click(1);
  EXPECT_TRUE(hasValues(run, {{"deC.modelValues().size()", "2"},
                              {"deC.modelValues().lookup(\"Title\")", "T0"},
                              {"deC.warnOnCopyOverwrite()", "TRUE"}}));
  EXPECT_EQ(w->pb_copyModel->isEnabled(), 1);

  type(w, 3, "Mine");
  script({[] { modal<WarnOnCopyOverwrite>()->pb_cancel_Click(1); }});
  w->pb_copyModel_Click(1);
  EXPECT_EQ(shown(w, 3), "Mine");
  script({[] {
    auto *d = modal<WarnOnCopyOverwrite>();
    d->cb_noMoreWarnings->valueSet(1);
    d->pb_proceed_Click(1);
  }});
  w->pb_copyModel_Click(1);
  EXPECT_EQ(shown(w, 3), "T0");
  EXPECT_EQ(shown(w, 1), "1990");
  EXPECT_EQ(text("deC.warnOnCopyOverwrite()"), "FALSE");
}

// ---- The collection window's record commands ----

class Records : public Entry {
protected:
  // A collection window on records with IDs 1 ... n, shown in the list.
  CollectionViewer *viewer(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i)
      v.push_back(std::to_string(i));
    EXPECT_EQ(run("VornCollection deC = deMake(" + ids(v) +
                  ");\n"
                  "CollectionViewer deV = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4);\n"
                  "deV.userDataSet(deC); deV.show(); gDrovan_tallyhall.CollectionWindow = deV;\n"
                  "any deVA = deV;"),
              "");
    return global<CollectionViewer>("deVA");
  }
  static void select(CollectionViewer *cv, int row) {
    cv->myGrid->unselectAll(1);
    cv->myGrid->selectRows(1, row + 1, row + 1);
  }
  static std::string cellsAndLength() { return text("tallyCells(deC) <: \" \" <: deC.data().nElements()"); }
};

TEST_F(Records, DeletingNonAdjacentRecordsKeepsTheOthersInOrder) {
  CollectionViewer *cv = viewer(5);
  // The selected row (ID 5) is marked when multi-delete mode begins.
  select(cv, 4);
  cv->mEditEnableMultiRecordDelete_MenuCommand(1, 1);
  ASSERT_EQ(cv->myGrid->multiDeleteMode(1), 1);
  cv->myGrid->toggleRows(1, 2, 2);
  cv->mEditDeleteSelectedRecord_MenuCommand(1, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"q:Delete the 2 selected rows?"});
  // No empty slots stay behind: the array is as long as the records.
  EXPECT_EQ(cellsAndLength(), "1,1990,,T0,|3,1992,,T2,|4,1993,,T3,| 3");
  EXPECT_EQ(cv->myCount, 3);
  // The selected row lay past the new end: the last row is selected.
  EXPECT_EQ(cv->currentlySelectedRow(1), 2);
  EXPECT_EQ(cv->myGrid->multiDeleteMode(1), 0);
  EXPECT_EQ(text("deC.isDirty()"), "TRUE");

  // Records are added after the shortened array as before.
  cv->mEditAddNewRecords_MenuCommand(1, 0);
  auto *w = static_cast<DataEntryWindow *>(cv->myAddingEditingWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_nextIDNumber, 5);
  w->pb_assign_Click(1);
  w->pb_OK_Click(1);
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|3,1992,,T2,|4,1993,,T3,|5,,,,|");
}

TEST_F(Records, DeletingEveryRecordDisablesTheRecordCommands) {
  CollectionViewer *cv = viewer(1);
  select(cv, 0);
  cv->mEditDeleteSelectedRecord_MenuCommand(1, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"q:Really delete the selected record?"});
  EXPECT_EQ(cellsAndLength(), " 0");
  EXPECT_EQ(cv->currentlySelectedRow(1), -1);
  using C = CollectionCommand;
  for (C id : {C::mEditEditRecord, C::mEditEnableMultiRecordDelete, C::mSearchFind})
    EXPECT_EQ(cv->menuItem(id)->isEnabled(), 0) << idOf(id);
  EXPECT_EQ(cv->pb_edititem->isEnabled(), 0);
  gAlerts.clear();
  cv->mEditDeleteSelectedRecord_MenuCommand(1, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:No records; nothing to delete."});
}

TEST_F(Records, NoDeletesWhenTheUserSaysNo) {
  CollectionViewer *cv = viewer(3);
  select(cv, 1);
  gAnswer = 0;
  cv->mEditDeleteSelectedRecord_MenuCommand(1, 0);
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|2,1991,,T1,|3,1992,,T2,|");
}

TEST_F(Records, RefusalsWhileTheDataEntryWindowIsOpen) {
  CollectionViewer *cv = viewer(3);
  select(cv, 1);
  cv->pb_edititem_Click(1);
  auto *w = static_cast<DataEntryWindow *>(cv->myAddingEditingWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_edit_row, 1);
  EXPECT_STREQ(w->wTitle(), "Edit Data: (2)");
  // The same record again only brings the window forward.
  cv->pb_edititem_Click(1);
  EXPECT_TRUE(gAlerts.empty());
  select(cv, 2);
  cv->pb_edititem_Click(1);
  cv->mEditAddNewRecords_MenuCommand(1, 0);
  cv->mEditDeleteSelectedRecord_MenuCommand(1, 0);
  cv->mEditModifyFieldsorImageDirectory_MenuCommand(1, 0);
  ASSERT_EQ(gAlerts.size(), 4u);
  EXPECT_EQ(gAlerts[0],
            "n:The Edit Data window is already open on a different record. Please close\n\nthe open "
            "Edit Data window and re-try the edit record request.");
  EXPECT_EQ(gAlerts[1], "n:Cannot add data while the Edit Data window is open. Please close\n\nthe Edit Data "
                        "window and re-try the add data request.");
  EXPECT_EQ(gAlerts[2], "n:Cannot delete record while the Edit Data window is open.\n\nClose the Edit Data "
                        "window and re-try the delete record request.");
  EXPECT_NE(gAlerts[3].find("Cannot modify fields while the Edit Data window"), std::string::npos);
  EXPECT_EQ(text("deC.nRecords()"), "3");

  // Stepping stores and shows the neighbours of the list, then stops at its end.
  type(w, 3, "Changed");
  w->pb_okNext_Click(1);
  EXPECT_EQ(w->m_edit_row, 2);
  EXPECT_EQ(shown(w, 3), "T2");
  gAlerts.clear();
  w->pb_okNext_Click(1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:No next record (this record is the last)."});
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|2,1991,,Changed,|3,1992,,T2,|");

  w->pb_OK_Click(1);
  EXPECT_TRUE(w->isDestroyed());
  EXPECT_EQ(cv->myInEditDialog, 0);
  EXPECT_EQ(cv->myAddingEditingWindow, nullptr);

  // An Add Data window refuses edits.
  cv->mEditAddNewRecords_MenuCommand(1, 0);
  gAlerts.clear();
  cv->pb_edititem_Click(1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{
                         "n:Cannot edit data while the Add Data window is open. Please close\n\nthe Add Data "
                         "window and re-try the edit record request."});
}

TEST_F(Records, AddingThroughTheWindowShowsTheNewRecord) {
  CollectionViewer *cv = viewer(2);
  select(cv, 0);
  cv->mEditAddNewRecords_MenuCommand(1, 0);
  auto *w = static_cast<DataEntryWindow *>(cv->myAddingEditingWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(cv->myPreviousRecordCount, 2);
  w->pb_assign_Click(1);
  type(w, 3, "New");
  w->pb_addAnother_Click(1);
  EXPECT_EQ(cv->myCount, 3);
  EXPECT_EQ(cv->currentlySelectedRow(1), 2);
  type(w, 3, "Newer");
  w->pb_assign_Click(1);
  w->pb_OK_Click(1);
  EXPECT_EQ(text("tallyCells(deC)"), "1,1990,,T0,|2,1991,,T1,|3,,,New,|4,,,Newer,|");
  EXPECT_EQ(cv->myCount, 4);
  EXPECT_EQ(cv->currentlySelectedRow(1), 3);
  EXPECT_EQ(cv->myInEditDialog, 0);
  EXPECT_EQ(text("deC.isDirty()"), "TRUE");
}

// A failure while the control window modifies the fields still leaves the
// collection with a window.
TEST_F(Records, ModifyFieldsReopensTheWindowEvenAfterAFailure) {
  ASSERT_EQ(run("VornCollectionManager deM = new VornCollectionManager(); any deMA = deM;"), "");
  // The modification fails inside its dialog.
  script({[] { throw std::runtime_error("modification failed"); }});
  cQelUserApplication *saved = gQel_CurrentAppl;
  gQel_CurrentAppl = global<cQelUserApplication>("deMA");
  CollectionViewer *cv = viewer(2);
  // The error goes on to whoever called the command.
  EXPECT_THROW(cv->mEditModifyFieldsorImageDirectory_MenuCommand(1, 0), std::runtime_error);
  gQel_CurrentAppl = saved;
  EXPECT_EQ(gAlerts,
            std::vector<std::string>{"q:Collection must be saved and collection window closed before "
                                     "modifying collection attributes."});
  EXPECT_TRUE(cv->isDestroyed());
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.CollectionWindow != NIL", "1"},
                              {"gDrovan_tallyhall.CollectionWindowOpen", "TRUE"},
                              {"gDrovan_tallyhall.CollectionWindow.userData() == deC", "1"}}));
  run("gDrovan_tallyhall.CollectionWindow.destroy(); deM.destroy();");
}

// ---- Dialogs ----

TEST_F(Entry, SpecialCharactersReachTheClipboard) {
  auto make = [] {
    EXPECT_EQ(run("SpecialCharacterDialog deS = new SpecialCharacterDialog(); any deSA = deS;"), "");
    return global<SpecialCharacterDialog>("deSA");
  };
  SpecialCharacterDialog *d = make();
  auto click = [&d](unsigned char code) {
    for (cQelPushButton *b : d->buttons)
      if (b->label() && static_cast<unsigned char>(b->label()[0]) == code)
        return d->handleMessage(1, b, 103, 0, Any());
    ADD_FAILURE() << "no button " << int(code);
  };
  EXPECT_EQ(d->pb_insert->isEnabled(), 0);
  script({[&] { click(201); }, [&] { click(241); }, [&] { click(128); }, [&] { d->pb_insert_Click(1); }});
  d->doModal();
  EXPECT_EQ(d->didCancel(1), 0);
  char *clip = d->getFromCB();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(std::string(clip), "\xC9\xF1\x80");
  d->destroy();

  // Closing by the frame is a Cancel: the caller does not paste.
  SpecialCharacterDialog *e = make();
  d = e;
  script({[&] { click(201); }, [&] { e->handleMessage(1, e, 112, 0, Any()); }});
  e->doModal();
  EXPECT_EQ(e->didCancel(1), 1);
  e->destroy();
  EXPECT_EQ(SpecialCharacterDialog::kButtons, 89);
}

TEST_F(Entry, OverwriteWarningClosedByItsFrameIsACancel) {
  auto make = [] {
    EXPECT_EQ(run("WarnOnCopyOverwrite deO = new WarnOnCopyOverwrite(); any deOA = deO;"), "");
    return global<WarnOnCopyOverwrite>("deOA");
  };
  WarnOnCopyOverwrite *d = make();
  script({[&] { d->handleMessage(1, d, 112, 0, Any()); }});
  d->doModal();
  EXPECT_EQ(d->didCancel(1), 1);
  d->destroy();
  WarnOnCopyOverwrite *p = make();
  script({[&] { p->cb_noMoreWarnings->valueSet(1); }, [&] { p->pb_proceed_Click(1); }});
  p->doModal();
  EXPECT_EQ(p->didCancel(1), 0);
  EXPECT_EQ(p->noFurtherWarnings(1), 1);
  p->destroy();
}

TEST_F(Entry, FieldChooserScrollsOnlyWhenTheBoxesDoNotFit) {
  for (int n : {11, 12}) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
      names.push_back("F" + std::to_string(i));
    ASSERT_EQ(run("CopySelectedFieldsDlg deD = new CopySelectedFieldsDlg(); deD.userDataSet(" + ids(names) +
                  "); deD.handleMessage(deD, cwWinDialogInit, 0, NIL); any deDA = deD;"),
              "");
    auto *d = global<CopySelectedFieldsDlg>("deDA");
    EXPECT_EQ(d->scroll1->isEnabled(), n == 12 ? 1 : 0) << n;
    if (n == 12) {
      EXPECT_EQ(d->scroll1->scrollMax(), 1);
    }
    EXPECT_EQ(d->myCheckBoxes->nElements(), n);
    // Cancel answers NIL; Clear all and OK keeps the dialog with a note.
    d->pb_clearAll_Click(1);
    d->pb_ok_Click(1);
    EXPECT_EQ(gAlerts.back(), "n:No fields are selected!");
    d->pb_cancel_Click(1);
    EXPECT_EQ(d->getSelectedFields(1), nullptr);
    d->destroy();
  }
}

} // namespace
