// In-place editing of a grid from the language: a 5 by 10 grid in a
// language dialog whose handleMessage offers every event to the grid first
// and logs the callbacks; the subclass keeps the cells and logs each store
// that reaches subClassCellEdit. Text is typed through the headless
// display into the editor that has the focus.
#include <gtest/gtest.h>

#include <string>

#include "../winenv/winenv_fixture.h"
#include "corelang/expglob.h"
#include "grid_lang_fixture.h"
#include "support/langvalues.h"
#include "support/userlibs.h"
#include "win32/testharness.h"
#include "winenv/wscreenw.h"

namespace {

const char *const kClasses = R"(
class geGrid : grdGrid {
  public: any[*] cells; string log;
  geGrid(cwWindow parent);
  any subClassFetchData(long col, long row);
  void subClassCellEdit(long col, long row, any data);
};
geGrid::geGrid(cwWindow parent) : grdGrid(parent, 0, 0, 460, 200, 5, 10, FALSE, TRUE) {
  cells = new any[66]; log = "";
}
any geGrid::subClassFetchData(long col, long row) {
  if (cells[row * 6 + col] == NIL) return sprintf("%c%d", 64 + col, row);
  return cells[row * 6 + col];
}
void geGrid::subClassCellEdit(long col, long row, any data) {
  cells[row * 6 + col] = data; log = sprintf("%sstore %d,%d=%s ", log, col, row, data);
}
class geLogGrid : geGrid {
  public: string calls;
  geLogGrid(cwWindow parent);
  void editSelectedCell(long col, long row);
  void finishCellEdit(cBoolean hideControl, cwKeyboardModifiers param1 = 0);
};
geLogGrid::geLogGrid(cwWindow parent) : geGrid(parent) { calls = ""; }
void geLogGrid::editSelectedCell(long col, long row) {
  calls = sprintf("%sedit %d,%d ", calls, col, row); grdGrid::editSelectedCell(col, row);
}
void geLogGrid::finishCellEdit(cBoolean hideControl, cwKeyboardModifiers param1 = 0) {
  calls = sprintf("%sfinish %d ", calls, hideControl); grdGrid::finishCellEdit(hideControl, param1);
}
class geDlg : cwDialogWindow {
  public: string log; geGrid grid; cwPushButton other; long dropFocus;
  geDlg();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
geDlg::geDlg() : cwDialogWindow(NIL, "edit", 0, 0, 480, 260, TRUE, cwWinDefaultDialogStyle, cwCoordsPixels) {
  log = ""; dropFocus = 0;
}
void geDlg::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (dropFocus && code == 114) return;
  if (grid != NIL && code < 1000) { grid.handleMessage(source, message, param1, param2); return; }
  if (code == 1001 || code == 1002) log = sprintf("%s%d:%d,%d ", log, code, param1, param2);
  else if (code == 1021) log = sprintf("%s%d ", log, code);
}
)";

class GridEdit : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses, "geDlg geW = new geDlg(); geGrid geG = new geGrid(geW); geW.grid = geG;\n"
                    "geW.other = new cwPushButton(\"Other\", geW, 300, 220, 60, 24);\n"
                    "long c; for (c = 1; c <= 5; c++) geG.colDataTypeSet(c, kGrdText);");
    harness_.runUntilIdle();
  }

  // The callbacks and the stores since the last call.
  static std::string log() {
    return run("0 <: geW.log <: \"| \" <: geG.log; geW.log = \"\"; geG.log = \"\";");
  }
  void type(const std::string &text) {
    harness_.typeText(text);
    harness_.runUntilIdle();
  }
};

TEST_F(GridEdit, StartShowsTheTextEditorOverTheCell) {
  ASSERT_EQ(run("geG.startEditCell(2, 3);"), "");
  harness_.runUntilIdle();
  // The editor sits over the cell's rectangle (3 pixels in, 1 wider and
  // higher), shows the cell's text and has the focus.
  EXPECT_EQ(
      run("cwRectangle r = geG.myScrollPane.cellRect(2, 3, TRUE); cwTextEdit t = geG.myEditTextEdit;\n"
          "0 <: t.isVisible() <: \" \" <: t.xPos() - r.x() <: \",\" <: t.yPos() - r.y() <: \" \"\n"
          "  <: t.width() - r.width() <: \",\" <: t.height() - r.height() <: \" \" <: t.text() <: \" \"\n"
          "  <: (geW.focus() == t) <: \" \" <: geG.myCurrentMode <: \" \" <: geG.curCell().col() <: "
          "geG.curCell().row();"),
      "TRUE 3,3 1,1 B3 1 kGrdEditCell 23");
  EXPECT_EQ(log(), "1021 1001:2,3 | ");
}

TEST_F(GridEdit, TypingAndReturnStoreOnceThroughTheSubclass) {
  ASSERT_EQ(run("geG.tabTraverseSet(TRUE); geG.startEditCell(2, 3);"), "");
  harness_.runUntilIdle();
  type("42");
  EXPECT_TRUE(hasValues(run, {{"geG.handleMessage(geW, cwWinKeyDown, 13, 0)", "1"},
                              {"geG.myEditTextEdit.isVisible()", "FALSE"}}));
  harness_.runUntilIdle();
  EXPECT_EQ(log(), "1021 1001:2,3 1002:2,3 | store 2,3=42 ");
  // Nothing is pending any more: finishing again stores nothing.
  EXPECT_EQ(run("geG.finishCellEdit(TRUE); geG.finishCellEdit(FALSE);"), "");
  EXPECT_EQ(log(), "| ");
  EXPECT_EQ(run("0 <: geG.dataGetAsString(2, 3);"), "42");
}

TEST_F(GridEdit, AnUnchangedValueStoresNothing) {
  ASSERT_EQ(run("geG.startEditCell(4, 1);"), "");
  harness_.runUntilIdle();
  type("D1");
  ASSERT_EQ(run("geG.finishCellEdit(TRUE);"), "");
  EXPECT_EQ(log(), "1021 1001:4,1 | ");
}

// Each edit starts afresh: the same text typed into two cells is stored in
// both.
TEST_F(GridEdit, TheSameTextStoresInTwoCells) {
  ASSERT_EQ(run("geG.startEditCell(1, 1);"), "");
  harness_.runUntilIdle();
  type("x");
  ASSERT_EQ(run("geG.startEditCell(1, 2);"), "");
  harness_.runUntilIdle();
  type("x");
  ASSERT_EQ(run("geG.finishCellEdit(TRUE);"), "");
  EXPECT_EQ(log(), "1021 1001:1,1 1002:1,1 1021 1001:1,2 1002:1,2 | store 1,1=x store 1,2=x ");
}

TEST_F(GridEdit, TabMovesForwardAndShiftTabBack) {
  ASSERT_EQ(run("geG.tabTraverseSet(TRUE); geG.startEditCell(2, 1); cwTextEdit t = geG.myEditTextEdit;"), "");
  harness_.runUntilIdle();
  type("t");
  ASSERT_EQ(run("0 <: geG.handleMessage(geW, cwWinKeyDown, 9, cwModifiersNone);"), "1");
  harness_.runUntilIdle();
  EXPECT_EQ(
      run("0 <: geG.curCell().col() <: geG.curCell().row() <: \" \" <: geG.myEditTextEdit.isVisible();"),
      "31 TRUE");
  type("u");
  ASSERT_EQ(run("0 <: geG.handleMessage(geW, cwWinKeyDown, 9, cwModifiersShift);"), "1");
  harness_.runUntilIdle();
  EXPECT_EQ(run("0 <: geG.curCell().col() <: geG.curCell().row() <: \" \" <: t.text();"), "21 t");
  EXPECT_EQ(log(), "1021 1001:2,1 1002:2,1 1021 1001:3,1 1002:3,1 1021 1001:2,1 | store 2,1=t store 3,1=u ");
}

// Tab into a column cut off at the right edge scrolls it into view, and
// the editor opens at its new place.
TEST_F(GridEdit, TabScrollsTheNextCellIntoView) {
  ASSERT_EQ(run("geG.startEditCell(4, 1);"), "");
  EXPECT_EQ(run("0 <: geG.firstColDisplayed() <: geG.lastColFullyDisplayed();"), "14");
  ASSERT_EQ(run("geG.handleEditCellChangeMessage(9, 0);"), "");
  EXPECT_EQ(run("cwRectangle r = geG.myScrollPane.cellRect(5, 1, TRUE); cwTextEdit t = geG.myEditTextEdit;\n"
                "0 <: geG.firstColDisplayed() <: \" \" <: t.isVisible() <: \" \" <: t.xPos() - r.x();"),
            "2 TRUE 3");
}

// With tabEditableCellsOnly, Tab passes over cells that refuse editing;
// from the last editable cell it reports 1021 and leaves no editor open.
TEST_F(GridEdit, TabSkipsRefusingCellsAndStopsAtTheEnd) {
  ASSERT_EQ(run("geG.tabTraverseSet(TRUE); geG.tabEditableCellsOnlySet(TRUE);\n"
                "geG.cellAttrGet(3, 1, FALSE, TRUE).allowEditSet(FALSE);\n"
                "geG.startEditCell(2, 1);"),
            "");
  harness_.runUntilIdle();
  ASSERT_EQ(run("geG.handleEditCellChangeMessage(9, 0);"), "");
  EXPECT_EQ(run("0 <: geG.curCell().col() <: geG.curCell().row();"), "41");
  ASSERT_EQ(run("geG.handleEditCellChangeMessage(9, 1);"), "");
  EXPECT_EQ(run("0 <: geG.curCell().col() <: geG.curCell().row();"), "21");
  EXPECT_EQ(log(), "1021 1001:2,1 1021 1001:4,1 1021 1001:2,1 | ");
  ASSERT_EQ(run("geG.startEditCell(5, 10); geW.log = \"\";"), "");
  harness_.runUntilIdle();
  type("z");
  EXPECT_TRUE(hasValues(
      run, {{"geG.handleEditCellChangeMessage(9, 0)", "1"}, {"geG.myEditTextEdit.isVisible()", "FALSE"}}));
  EXPECT_EQ(log(), "1002:5,10 1021 | store 5,10=z ");
}

// A read-only list stores a pick at once and stays open and bound for the
// next pick; it opens on the item equal to the cell's text.
TEST_F(GridEdit, AReadOnlyComboStoresEachPick) {
  ASSERT_EQ(run("grdCellAttr a = geG.cellAttrGet(2, 2, FALSE, TRUE); a.editTypeSet(kGrdComboBoxType);\n"
                "string[*] items = new string[3]; items[0] = \"A1\"; items[1] = \"B2\"; items[2] = \"C3\";\n"
                "a.editControlDataSet(items); geG.startEditCell(2, 2);"),
            "");
  harness_.runUntilIdle();
  EXPECT_EQ(run("cwComboBox b = geG.myEditComboBox; 0 <: (geG.myEditController == b) <: \" \" <: b.text();"),
            "1 B2");
  ASSERT_EQ(run("b.selectItem(2, TRUE); geG.handleMessage(b, cwWinValueChanged, 0, NIL);"), "");
  EXPECT_EQ(run("0 <: b.isVisible();"), "TRUE");
  ASSERT_EQ(run("b.selectItem(0, TRUE); geG.handleMessage(b, cwWinValueChanged, 0, NIL);"), "");
  EXPECT_EQ(log(), "1021 1001:2,2 1002:2,2 1002:2,2 | store 2,2=C3 store 2,2=A1 ");
}

// A read-only list whose items do not hold the cell's value opens with
// nothing picked; leaving it without a pick keeps the cell (its empty text
// is not stored), also after the list served another cell.
TEST_F(GridEdit, AListWithoutAPickKeepsTheCell) {
  ASSERT_EQ(run("grdCellAttr a = geG.cellAttrGet(2, 2, FALSE, TRUE); a.editTypeSet(kGrdComboBoxType);\n"
                "grdCellAttr a2 = geG.cellAttrGet(2, 3, FALSE, TRUE); a2.editTypeSet(kGrdComboBoxType);\n"
                "string[*] items = new string[2]; items[0] = \"B2\"; items[1] = \"x\";\n"
                "a.editControlDataSet(items); a2.editControlDataSet(items); geG.tabTraverseSet(TRUE);\n"
                "geG.startEditCell(2, 2); cwComboBox b = geG.myEditComboBox;"),
            "");
  harness_.runUntilIdle();
  EXPECT_EQ(run("0 <: b.text();"), "B2");
  ASSERT_EQ(run("geG.handleEditCellChangeMessage(9, cwModifiersNone); geG.startEditCell(2, 3);"), "");
  EXPECT_EQ(run("0 <: b.text() <: \"|\";"), "|");
  ASSERT_EQ(run("geG.finishCellEdit(TRUE);"), "");
  EXPECT_EQ(log(), "1021 1001:2,2 1021 1001:3,2 1021 1001:2,3 | ");
  EXPECT_EQ(run("0 <: geG.dataGetAsString(2, 3);"), "B3");
}

// An editable combo without list data offers the lines of the cell's text
// and shows the text in its field.
TEST_F(GridEdit, AnEditableComboWithoutDataListsTheCellsText) {
  ASSERT_EQ(run("geG.cellAttrGet(1, 4, FALSE, TRUE).editTypeSet(kGrdEditableComboBoxType); "
                "geG.startEditCell(1, 4);"),
            "");
  harness_.runUntilIdle();
  ASSERT_EQ(run("cwComboBox b = geG.myEditComboBox;"), "");
  EXPECT_TRUE(hasValues(run, {{"b.readOnly()", "FALSE"}, {"b.nItems()", "1"}, {"b.text()", "A4"}}));
}

// Opening a picture cell's editor changes nothing; each click steps the
// picture and stores it (a click with a modifier steps back).
TEST_F(GridEdit, APictureCellChangesOnlyOnClicks) {
  ASSERT_EQ(
      run("grdCellAttr a = geG.cellAttrGet(3, 2, FALSE, TRUE); a.editTypeSet(kGrdBitmapControlType);\n"
          "a.editControlDataSet(new bitmapLibrary(kBitmapsSmileyFrown)); geG.cells[2 * 6 + 3] = \"0\";\n"
          "geG.startEditCell(3, 2);"),
      "");
  harness_.runUntilIdle();
  ASSERT_EQ(run("bitmapControl k = geG.myEditBitmapControl;"), "");
  EXPECT_TRUE(hasValues(run, {{"k.isVisible()", "TRUE"}, {"k.index()", "0"}}));
  EXPECT_EQ(log(), "1021 1001:3,2 | ");
  ASSERT_EQ(run("geG.handleMessage(k, cwWinMouseDown, 0, NIL);"), "");
  ASSERT_EQ(run("geG.handleMessage(k, cwWinMouseDown, 0, NIL);"), "");
  ASSERT_EQ(run("geG.handleMessage(k, cwWinMouseDown, cwModifiersShift, NIL);"), "");
  EXPECT_EQ(log(), "1002:3,2 1002:3,2 1002:3,2 | store 3,2=1 store 3,2=0 store 3,2=1 ");
  // A cell whose text is not a number opens on the blank picture.
  ASSERT_EQ(
      run("geG.cellAttrGet(3, 4, FALSE, TRUE).editTypeSet(kGrdBitmapControlType); geG.startEditCell(3, 4);"),
      "");
  EXPECT_EQ(run("0 <: k.index();"), "-1");
  EXPECT_EQ(log(), "1021 1001:3,4 | ");
}

// Losing the focus to another control stores the typed text and hides the
// editor.
TEST_F(GridEdit, LosingTheFocusStoresAndHides) {
  ASSERT_EQ(run("geG.startEditCell(5, 5);"), "");
  harness_.runUntilIdle();
  type("lost");
  ASSERT_EQ(run("geW.focusSet(geW.other);"), "");
  harness_.runUntilIdle();
  EXPECT_EQ(run("0 <: geG.myEditTextEdit.isVisible();"), "FALSE");
  EXPECT_EQ(log(), "1021 1001:5,5 1002:5,5 | store 5,5=lost ");
}

// Scrolling with the editor open stores the edit, reopens the editor at
// the cell's new place, and what is typed there is stored too.
TEST_F(GridEdit, ScrollingKeepsTheEdit) {
  ASSERT_EQ(run("geG.startEditCell(1, 5);"), "");
  harness_.runUntilIdle();
  type("s1");
  ASSERT_TRUE(hasValues(run, {{"geG.handleMessage(geG.myVScroll, cwWinScroll, 0, NIL)", "1"},
                              {"geG.myEditTextEdit.isVisible()", "TRUE"}}));
  harness_.runUntilIdle();
  type("s2");
  ASSERT_EQ(run("geG.finishCellEdit(TRUE);"), "");
  EXPECT_EQ(log(), "1021 1001:1,5 1002:1,5 1001:1,5 1002:1,5 | store 1,5=s1 store 1,5=s2 ");
}

// A program scrolling while the editor is open stores what was typed and
// leaves the editor open and bound: what is typed next is stored too.
TEST_F(GridEdit, AProgramScrollStoresAndKeepsTheEdit) {
  ASSERT_EQ(run("geG.startEditCell(2, 2);"), "");
  harness_.runUntilIdle();
  type("p");
  ASSERT_EQ(run("geG.scrollUpOrDown(1);"), "");
  harness_.runUntilIdle();
  type("q");
  ASSERT_EQ(run("geG.finishCellEdit(TRUE);"), "");
  EXPECT_EQ(log(), "1021 1001:2,2 1002:2,2 1002:2,2 | store 2,2=p store 2,2=pq ");
}

// A hidden editor whose text was not stored (a path that only hid it) is
// stored before the editor is used again: no typed text is lost.
TEST_F(GridEdit, AHiddenEditIsStoredBeforeTheNext) {
  ASSERT_EQ(run("geG.startEditCell(2, 5);"), "");
  harness_.runUntilIdle();
  type("kept");
  ASSERT_EQ(run("geG.myEditTextEdit.hide(); geG.startEditCell(3, 5);"), "");
  EXPECT_EQ(log(), "1021 1001:2,5 1002:2,5 1021 1001:3,5 | store 2,5=kept ");
}

// A mouse press in the grid hides the editor while its focus-lost event
// is ignored (myFinishedCellEdit); the typed text is still stored when the
// next edit starts, not dropped.
TEST_F(GridEdit, TextLeftByAPressIsStoredBeforeTheNextEdit) {
  ASSERT_EQ(run("geG.startEditCell(4, 6);"), "");
  harness_.runUntilIdle();
  type("pressed");
  ASSERT_EQ(run("geW.dropFocus = 1; geG.myEditTextEdit.hide(); geW.focusSet(geW.other);"), "");
  harness_.runUntilIdle();
  ASSERT_EQ(run("geW.dropFocus = 0;"), "");
  EXPECT_EQ(log(), "1021 1001:4,6 | ");
  ASSERT_EQ(run("geG.startEditCell(1, 1);"), "");
  EXPECT_EQ(log(), "1002:4,6 1021 1001:1,1 | store 4,6=pressed ");
}

// The text editor open over a cell, with typed text, on the grid.
TEST_F(GridEdit, PictureOfAnOpenEditor) {
  ASSERT_EQ(run("geG.draw(); geG.startEditCell(3, 4);"), "");
  harness_.runUntilIdle();
  type("typed");
  std::string png = ::testing::TempDir() + "latticore_grid_edit_open.png";
  ASSERT_TRUE(wintest::Harness::writePng(firstScreenWindow()->toWindowHandle(), png));
  winenvtest::expectMatchesGolden(png, "grid_edit_open");
}

// The grid's own paths go through language overrides of the editing
// methods; Return typed into the editor reaches the grid through its
// window (whose own traversal is off, so that the key is reported).
TEST_F(GridEdit, OverridesTakePartAndReturnIsTyped) {
  ASSERT_EQ(
      run("geW.grid = NIL; geG.hide(); geG = new geLogGrid(geW); geW.grid = geG; geG.tabTraverseSet(TRUE);\n"
          "geW.traversalSet(FALSE);\n"
          "geG.startEditCell(2, 2);"),
      "");
  harness_.runUntilIdle();
  type("r");
  harness_.keyPress(VK_RETURN);
  harness_.runUntilIdle();
  // The second finish is the editor losing the focus as it hides: it
  // finds nothing pending and stores nothing.
  EXPECT_EQ(run("geLogGrid g = geG; 0 <: g.calls <: g.myEditTextEdit.isVisible();"),
            "edit 2,2 finish 1 finish 1 FALSE");
  EXPECT_EQ(log(), "1021 1001:2,2 1002:2,2 | store 2,2=r ");
}

// Tab typed into the editor moves the edit on: the editor's focus lost as
// it leaves one cell does not close it over the next.
TEST_F(GridEdit, TabIsTyped) {
  ASSERT_EQ(run("geW.traversalSet(FALSE); geG.tabTraverseSet(TRUE); geG.startEditCell(2, 2);"), "");
  harness_.runUntilIdle();
  type("a");
  harness_.keyPress(VK_TAB);
  harness_.runUntilIdle();
  type("b");
  EXPECT_EQ(
      run("cwTextEdit t = geG.myEditTextEdit;\n"
          "0 <: geG.curCell().col() <: geG.curCell().row() <: \" \" <: t.isVisible() <: \" \" <: t.text();"),
      "32 TRUE b");
  harness_.keyPress(VK_RETURN);
  harness_.runUntilIdle();
  EXPECT_EQ(log(), "1021 1001:2,2 1002:2,2 1021 1001:3,2 1002:3,2 | store 2,2=a store 3,2=b ");
}

// Text a number cell cannot read leaves its value, shows the stop alert,
// and still ends the edit.
TEST_F(GridEdit, UnreadableTextIsReportedAndTheEditEnds) {
  ASSERT_EQ(run("geG.cellAttrGet(1, 7, FALSE, TRUE).gridFormatterSet(new grdCellFormatter(kGrdNumber));\n"
                "geG.cells[7 * 6 + 1] = 5; geG.startEditCell(1, 7);"),
            "");
  harness_.runUntilIdle();
  type("abc");
  int waits = 0;
  harness_.onIdle([&] {
    if (waits++ > 0)
      return false;
    harness_.keyPress(VK_RETURN);
    return true;
  });
  ASSERT_EQ(run("geG.finishCellEdit(TRUE);"), "");
  harness_.onIdle({});
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(log(), "1021 1001:1,7 1002:1,7 | ");
  EXPECT_EQ(run("0 <: geG.dataGetAsString(1, 7) <: \" \" <: geG.myLastEditString;"), "5 abc");
}

// Cells beyond the limits, and cells that refuse editing, open nothing.
TEST_F(GridEdit, OnlyEditableCellsInsideTheGridOpen) {
  ASSERT_EQ(run("geG.cellAttrGet(1, 1, FALSE, TRUE).allowEditSet(FALSE);\n"
                "geG.editSelectedCell(0, 1); geG.editSelectedCell(6, 1); geG.editSelectedCell(1, 11);\n"
                "geG.editSelectedCell(1, 1); geG.startEditCell(-1, -1);"),
            "");
  EXPECT_TRUE(
      hasValues(run, {{"geG.myEditTextEdit.isVisible()", "FALSE"}, {"geG.myOldCurrPoint == NIL", "1"}}));
  EXPECT_EQ(log(), "| ");
}

} // namespace
