// The grid object as a program uses it: a language subclass whose fetch
// hook reads a table, inside a screen window whose handleMessage logs the
// grid's callbacks. Construction, the row and column maps, limits and the
// soft maximum, dynamic column widths, selection and traversal, and grids
// scrolling in step under a manager.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "GRGrid.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "grid_lang_fixture.h"
#include "support/langvalues.h"
#include "support/userlibs.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wgroupb.h"
#include "winenv/wscreenw.h"

namespace {

// The owner logs "code:param1,param2" for each callback (param2 as a
// number, the first element of an array, or a point) into its log.
const char *const kClasses = R"(
class goOwner : cwScreenWindow {
  public: string log; long vmax; grdMultiGridMgr mgr;
  goOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
goOwner::goOwner() : cwScreenWindow("grid", 0, 0, 600, 400, TRUE, cwWinDefaultStyle, cwCoordsPixels) { log = ""; }
void goOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message; long[*] a; grdPoint p;
  if (code < 1000) return;
  if (mgr != NIL) mgr.handleMessage(source, code, param1, param2);
  if (code >= 1011 && code <= 1014) { a = param2; log = sprintf("%s%d:%d,[%d] ", log, code, param1, a[0]);
    if (code == 1014 && vmax > 0) a[0] = vmax; }
  else if (code == 1017 || code == 1018) { p = param2; log = sprintf("%s%d:%d,(%d,%d) ", log, code, param1, p.col(), p.row()); }
  else log = sprintf("%s%d:%d,%d ", log, code, param1, param2);
}
class goGrid : grdGrid {
  public: long hard; long sorts;
  goGrid(cwWindow parent, long cols, long rows);
  any subClassFetchData(long col, long row);
  void subClassSort(any[*] order);
  long subClassIsAtHardMax(long currRow);
};
goGrid::goGrid(cwWindow parent, long cols, long rows) : grdGrid(parent, 0, 0, 400, 240, cols, rows) { hard = -1; sorts = 0; }
any goGrid::subClassFetchData(long col, long row) { return sprintf("%c%d", 64 + col, row); }
void goGrid::subClassSort(any[*] order) { sorts = sorts + 1; }
long goGrid::subClassIsAtHardMax(long currRow) { return hard; }
string goRows(goGrid g) { string s = ""; long r;
  for (r = 1; r <= g.rowLimit(); r++) s = sprintf("%s%d ", s, g.rowMap(r));
  return s; }
)";

// Each test starts with owner window goW and grid goG of five columns and ten rows, which the
// tests address by these names in language source. Many tests assign a new grid to goG when they
// need another size or an untouched state.
class GridObject : public GridLangTest {
protected:
  void SetUp() override {
    // The log is emptied last, after the grid exists, so whatever creation reported cannot turn up
    // in a test's expected callbacks.
    start(kClasses, "goOwner goW = new goOwner(); goGrid goG = new goGrid(goW, 5, 10); goW.log = \"\";");
  }

  // Reading also empties the log, so each check sees just the callbacks since the previous one. A
  // test that calls this twice in a row gets an empty string the second time.
  static std::string log() { return run("0 <: goW.log; goW.log = \"\";"); }
};

// The expected strings join several printed values without separators, here and in the later
// tests. Comparisons print as 1 or 0, so "11" means that two conditions held.
TEST_F(GridObject, ConstructionDefaults) {
  // A count of -1 is accepted and gives an empty grid with both limits 0, while a count of 0
  // columns is refused further down.
  ASSERT_EQ(run("goGrid goE = new goGrid(goW, -1, -1);"), "");
  EXPECT_TRUE(hasValues(run, {{"goE.colLimit()", "0"},
                              {"goE.rowLimit()", "0"},
                              {"goE.tag()", ""},
                              {"goE.allowedEdits()", "0"},
                              {"goE.horzLineStyle()", "kShowLines"},
                              {"goE.vertLineStyle()", "kShowLines"},
                              {"goE.selectionAllowed(kGrdSelectAllowedAll)", "TRUE"},
                              {"goE.gridColor(kSelectBackColor) == goE.gridColor(kSelectForeColor)", "1"},
                              {"goE.gridColor(kGridBackColor) == goE.gridColor(kColHeadBackColor)", "1"},
                              {"goE.gridColor(kGridBackColor) == goE.defCellAttrGet().backColor()", "1"},
                              {"goE.defaultHeadFont().fontFamily()", "Helvetica"},
                              {"goE.defaultHeadFont().fontStyle()", "cwStyleBold"},
                              {"goE.myHighestRowNum", "-1"},
                              {"goE.allowAutoResize()", "FALSE"}}));
  // One grey object serves both selection slots until one is replaced.
  EXPECT_EQ(run("goG.gridColor(kSelectBackColor).grayLevelSet(0.5); 0 <: "
                "goG.gridColor(kSelectForeColor).grayLevelGet();\n"
                "goG.gridColorSet(kSelectForeColor, new cvmColor(\"red\")); "
                "goG.gridColor(kSelectBackColor).grayLevelSet(0.25);\n"
                "0 <: \" \" <: goG.gridColor(kSelectForeColor).colorNameGet();"),
            "0.5 red");
  // The edit controller starts out as the text edit, and the combo box exists from the beginning
  // as well, although it is not the one in use.
  EXPECT_EQ(run("0 <: (goG.myEditController == goG.myEditTextEdit) <: (goG.myEditComboBox != NIL);"), "11");
  EXPECT_EQ(run("new goGrid(goW, 0, 5);"), "error: Assert Failure: file GR/GRGrid line 19");
  EXPECT_EQ(run("goG.gridColor(14);"), "error: Assert Failure: file GR/GRGridAttrs line 124");
  // Column 6 is the first one past the limit of 5. This accessor names the column and the limit in
  // its error, where the attribute accessors in the settings test raise a plain assertion.
  EXPECT_EQ(run("goG.colAttrGet(6);"), "error: Trying to Access an Invalid Column (col = 6, colLimit = 5");
  // goGrid overrides the data fetch hook but not the one for column heads, so the call reaches the
  // base class, which raises an error instead of returning an empty value.
  EXPECT_EQ(run("goG.subClassFetchColHead(1);"),
            "error: Call to unimplemented method grdGrid::subClassFetchColHead");
}

// Without an enclosing screen window the grid has no owner: it is refused
// with an assertion instead of following a NIL owner.
TEST_F(GridObject, AGridOutsideEveryScreenWindowIsRefused) {
  // The window is built directly in C++ because it has to be something a program would not
  // normally produce: a parent with a working port that does not count as a screen window.
  auto *loose = new cQelScreenWindow(app_, app_, "loose", 0, 0, 300, 200, 1, 1, 15);
  loose->myPort = Qel_NewWindowPort(0, 0, 300, 200, Qel_CurrentScreen(), loose, cwCoordsPixels);
  // The type ID is overwritten with that of a plain window. The search for an owner then finds no
  // screen window, even though the C++ object is a cQelScreenWindow.
  loose->SetTypeID(kQelIDWindow);
  using Create = grdGrid *(*)(cQelWindow *, double, double, double, double, std::int32_t, std::int32_t,
                              std::int32_t, std::int32_t, char *);
  // The function is found by its mangled name, which encodes the parameter types: a window, four
  // doubles, four ints and a char pointer. The Create alias has to match them by hand, because the
  // cast is unchecked. If the parameters change, the lookup returns null and the next assertion
  // stops the test before a bad call.
  auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "_ZN7grdGrid6createEP10cQelWindowddddiiiiPc"));
  ASSERT_NE(create, nullptr);
  // Qel_Protect hands a raised language error back as an object, so the test can inspect its text
  // instead of being ended by it.
  cQelException *e = Qel_Protect([&] { create(loose, 0, 0, 100, 100, 3, 3, 0, 1, nullptr); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert Failure: file GR/GRGrid line 65");
}

// Every window class of the library made on a destroyed window or dialog
// raises the destroyed-window error a program can catch, instead of a
// failed creation with the platform's code, an assertion or the end of the
// process.
TEST_F(GridObject, EveryClassOnADestroyedParentRaisesTheDestroyedWindowError) {
  // Both variables go on referring to their windows after destroy(), which is the state under
  // test: a parent that is not NIL but no longer has a live window.
  ASSERT_EQ(
      run("cwScreenWindow goGone = new cwScreenWindow(\"gone\", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, "
          "cwCoordsPixels); goGone.destroy();\n"
          "cwDialogWindow goGoneDlg = new cwDialogWindow(NIL, \"gone\", 0, 0, 3, 2); goGoneDlg.destroy();"),
      "");
  // The @ marks where the parent's name goes, since its position differs: bitmapControl takes it
  // second, the others first. A new window class is covered by adding one line with a single @.
  const char *const made[] = {
      "grdGrid(@, 0, 0, 100, 100, 3, 3)",
      "arrayGrid(@, 0, 0, 100, 100)",
      "grdDrawingArea(@, 0, 0, 100, 100)",
      "bitmapControl(NIL, @)",
      "xScrollBar(@, 0, 0, 16, 100)",
      "cvmColorDialog(@)",
      "grdCellFmtDlg(@)",
      "GoToRowColDlg(@)",
      "grdSortDlg(@)",
      "grdColsVisibleDlg(@)",
      "grdPrinterWindow(@)",
  };
  // Two parents times eleven classes give 22 expressions. The loop variable is a std::string copy,
  // so replacing the @ for goGone leaves the entry intact for goGoneDlg.
  for (const char *parent : {"goGone", "goGoneDlg"})
    for (std::string expression : made) {
      expression.replace(expression.find('@'), 1, parent);
      EXPECT_EQ(run("new " + expression + ";"), "error: Attempt to call method of destroyed window")
          << expression;
    }
}

TEST_F(GridObject, DataComeThroughTheMapsFromTheFetchHook) {
  // The hook answers with a letter for the column and the row number: column 2, row 3 gives 64 + 2
  // = 'B' and so "B3", and column 4, row 10 gives "D10".
  EXPECT_EQ(run("goG.colDataTypeSet(4, kGrdText); 0 <: goG.dataGet(2, 3) <: goG.dataGetAsString(4, 10);"),
            "B3D10");
  // After the drag, the map reads 1 3 4 5 2, so screen row 5 shows data row 2. The hook is asked
  // for the mapped row, not the screen row, which is why dataGet(1, 5) returns "A2".
  EXPECT_EQ(run("goG.dragRow(2, 5); 0 <: goRows(goG) <: goG.dataGet(1, 5);"), "1 3 4 5 2 6 7 8 9 10 A2");
  EXPECT_EQ(log(), "1009:2,5 ");
  // Dragging 5 back to 2 restores the natural order. Targets 0 and 11 lie outside rows 1 to 10 and
  // are ignored without an error.
  EXPECT_EQ(run("goG.dragRow(5, 2); 0 <: goRows(goG); goG.dragRow(5, 0); goG.dragRow(5, 11);"),
            "1 2 3 4 5 6 7 8 9 10 ");
  // One entry for three drags: the two ignored ones send no callback either.
  EXPECT_EQ(log(), "1009:5,2 ");
}

// The operations to run, the row map expected afterwards, and the text with which the callback log
// has to begin.
struct MapCase {
  const char *ops, *rows, *callbacks;
};

TEST_F(GridObject, InsertingAndDeletingRowsLeavesTheDataInPlace) {
  // Insertion puts one entry in front and shifts the ten old ones without renumbering them.
  // Deletion counts screen rows: after dragRow(2, 5) the map is 1 3 4 5 2 6 and so on, so
  // rowDelete(1, 3) removes data rows 1, 3 and 4 and leaves 5 2 6 7 8 9 10. The 1009 entries show
  // how: each deleted row is first dragged to the end (3 to 10, then 3 to 9), and then the limit
  // shrinks.
  const MapCase cases[] = {
      {"goG.rowInsert(1, 5, 1);", "5 1 2 3 4 5 6 7 8 9 10 ", "1021:-1,-1 1014:"},
      {"goG.rowInsert(1, 1, 1);", "11 1 2 3 4 5 6 7 8 9 10 ", "1021:-1,-1 1014:"},
      {"goG.rowDelete(3, 2);", "1 2 5 6 7 8 9 10 ", "1021:-1,-1 1009:3,10 1009:3,9 1014:"},
      {"goG.dragRow(2, 5); goG.rowDelete(1, 3);", "5 2 6 7 8 9 10 ",
       "1009:2,5 1021:-1,-1 1009:1,10 1009:1,9 1009:1,8 1014:"},
  };
  for (const MapCase &c : cases) {
    // Each case needs a new grid, because the operations change the row map and the limit for
    // good.
    ASSERT_EQ(run("goG = new goGrid(goW, 5, 10); goW.log = \"\";"), "");
    EXPECT_EQ(run(std::string(c.ops) + " 0 <: goRows(goG);"), c.rows) << c.ops;
    std::string got = log();
    // Only the beginning is compared. The expected text stops right after "1014:", so the scroll
    // values that follow are left open.
    EXPECT_EQ(got.substr(0, std::string(c.callbacks).size()), c.callbacks) << c.ops;
    // The last report names the insertion or deletion.
    EXPECT_NE(got.find(std::string(c.ops).find("Insert") != std::string::npos ? "1005:1," : "1006:"),
              std::string::npos)
        << got;
  }
  // Entries past the end after a deletion do not come back with new rows:
  // the new rows show their own data.
  EXPECT_EQ(run("goG = new goGrid(goW, 5, 10); goG.rowDelete(3, 2); goG.rowLimitSet(10); 0 <: goRows(goG);"),
            "1 2 5 6 7 8 9 10 9 10 ");
  // The map before this held 9 and 10 twice and lacked 3 and 4. The reset discards that history
  // and gives each position its own number again.
  EXPECT_EQ(run("goG.rowMapReset(); 0 <: goRows(goG);"), "1 2 3 4 5 6 7 8 9 10 ");
}

TEST_F(GridObject, ColumnsMoveWithTheirAttributes) {
  // Moving column 1 to position 3 makes the map 2 3 1. Name, width and data all arrive at position
  // 3, so column attributes are looked up by screen position after the move.
  EXPECT_EQ(run("goG.colNameSet(1, \"a\"); goG.colWidthSet(1, 30); goW.log = \"\";\n"
                "goG.dragCol(1, 3); 0 <: goG.colMap(1) <: goG.colMap(2) <: goG.colMap(3) <: \" \" <: "
                "goG.colName(3)\n"
                "  <: \" \" <: goG.dataGet(3, 1) <: \" \" <: goG.colWidth(3);"),
            "231 a A1 30");
  // Nine characters are the drag callback with its space; the tenth is only the first digit of the
  // next entry, which proves that another callback follows.
  EXPECT_EQ(log().substr(0, 10), "1010:1,3 1");
  // Inserting at 2 gives six columns. Deleting two from position 2 then removes the new column and
  // data column 3, leaving 2 1 4 5: limit 4, maps 1 and 4. The last 4 is the highest index of the
  // attribute array, which has to shrink along with the limit.
  EXPECT_EQ(run("goG.colInsert(2); 0 <: goG.colLimit() <: \" \" <: goG.colMap(2) <: goG.colMap(3);\n"
                "goG.colDelete(2, 2); 0 <: \" \" <: goG.colLimit() <: goG.colMap(2) <: goG.colMap(3) <: "
                "goG.colAttrsGet().top1();"),
            "6 23 4144");
}

TEST_F(GridObject, SortOrderAndNames) {
  // A sort order is a pair of parallel arrays, column names and directions, matched by index.
  // Names n1 to n5 and labels L1 to L5 differ on purpose, so the checks below can tell which of
  // the two a call returned.
  ASSERT_EQ(run("long c; for (c = 1; c <= 5; c++) goG.colConfigure(c, 5, kGrdText, sprintf(\"n%d\", c), "
                "sprintf(\"L%d\", c));\n"
                "any[*] goO = new any[2]; string[*] goN = new string[3]; string[*] goD = new string[3];\n"
                "goN[0] = \"n2\"; goN[1] = \"n1\"; goN[2] = \"n3\"; goD[0] = \"up\"; goD[1] = \"down\"; "
                "goD[2] = \"up\";\n"
                "goO[0] = goN; goO[1] = goD;"),
            "");
  // The grid keeps its own copy: changing the caller's array later does
  // not change the grid's order.
  EXPECT_EQ(run("goG.sortOrderSet(goO); goN[0] = \"n5\"; any[*] goS = goG.sortOrderGet(1); string[*] goL = "
                "goS[0];\n"
                "0 <: goL[0] <: goL[1] <: goL[2] <: \" \" <: goG.sortedColPos(\"n2\") <: "
                "goG.sortedColPos(\"n5\");"),
            "L2L1L3 0-1");
  // Removing position 0 drops n2 together with its direction "up", so the arrays stay parallel: n1
  // down, n3 up. The trailing digits are highest indexes, not counts: 1 for two sorted columns and
  // 2 for the three unsorted ones, with n2 back among them.
  EXPECT_EQ(run("goG.sortedColRemove(0); any[*] goS = goG.sortOrderGet(); string[*] goSa = goS[0]; string[*] "
                "goSb = goS[1];\n"
                "0 <: goSa[0] <: goSa[1] <: goSb[0] <: goSb[1] <: goSa.top1() <: \" \";\n"
                "string[*] goU = goG.nonSortedGet(1); 0 <: goU[0] <: goU[1] <: goU[2] <: goU.top1();"),
            "n1n3downup1 L2L4L52");
  // The hook merely counts its calls, so the natural row order after the drag comes from sort()
  // itself: it discards manual row moves and calls the hook once.
  EXPECT_EQ(run("goG.dragRow(1, 2); goG.sort(); 0 <: goG.sorts <: \" \" <: goRows(goG);"),
            "1 1 2 3 4 5 6 7 8 9 10 ");
  // Only positions 0 and 1 are left in the order by now.
  EXPECT_EQ(run("goG.sortedColRemove(5);"), "error: Assert Failure: file GR/GRGrid line 1568");
  EXPECT_EQ(run("string[*] goX = new string[1]; goX[0] = \"zz\"; goG.namesToLabels(goX, 1);"),
            "error: Assert Failure: file GR/GRGrid line 471");
  // An unknown name gives -1 here, while namesToLabels raises an assertion for one. Callers of the
  // find methods have to test the result.
  EXPECT_EQ(run("0 <: goG.findColByLabel(\"L4\") <: goG.findColByName(\"n9\");"), "4-1");
}

// The letters count without a zero digit: 26 is Z and 27 is AA. 702 is 26 * 26 + 26, hence ZZ, and
// 703 is 676 + 26 + 1, hence AAA. The cases sit on both sides of each carry.
TEST_F(GridObject, NumberToAlphaString) {
  struct {
    std::int32_t n;
    const char *text;
  } cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"},  {28, "AB"},
               {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  using Alpha = char *(*)(std::int32_t);
  auto alpha = reinterpret_cast<Alpha>(dlsym(RTLD_DEFAULT, "_ZN7grdGrid19numberToAlphaStringEi"));
  ASSERT_NE(alpha, nullptr);
  for (const auto &c : cases)
    EXPECT_STREQ(alpha(c.n), c.text) << c.n;
  // Zero has no letter form and raises an error instead of giving an empty string.
  cQelException *e = Qel_Protect([&] { alpha(0); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert Failure: file GR/GRGrid line 1362");
}

} // namespace

namespace {

// The soft maximum: a scroll toward the end widens the row limit while the
// subclass's data go on, and caps it where they end.
TEST_F(GridObject, SoftMaximumFollowsTheData) {
  // The first field is what the subclass answers when asked for its last row: -1 means that the
  // data go on, 42 that they end there. The expected text gives the last row shown, the row limit,
  // whether the maximum is still soft, and how far the first row moved.
  struct {
    const char *hard, *expect;
  } cases[] = {
      {"-1", "50 | 50 TRUE 10"},
      {"42", "42 | 42 FALSE 3"},
  };
  for (const auto &c : cases) {
    // Scrolling by the difference to 40 makes row 40 the last one shown, whatever the row height.
    // From there, ten more rows lead past the soft maximum of 45.
    ASSERT_EQ(run("goG = new goGrid(goW, 5, 100); goG.scrollUpOrDown(40 - goG.lastRowDisplayed());\n"
                  "0 <: goG.lastRowDisplayed(); goG.vertScrollSoftMaxSet(1, 45); goW.log = \"\";"),
              "40");
    // Without an end, the limit grows to 50 and stays soft. With an end at 42 the scroll stops
    // short, the limit becomes 42 and the maximum is no longer soft, so later scrolls have a fixed
    // end.
    EXPECT_EQ(
        run(std::string("goG.hard = ") + c.hard +
            "; long goF = goG.firstRowDisplayed(); goG.scrollUpOrDown(10);\n"
            "0 <: goG.lastRowDisplayed() <: \" | \" <: goG.rowLimit() <: \" \" <: goG.vertScrollSoftMax()\n"
            "  <: \" \" <: goG.firstRowDisplayed() - goF;"),
        c.expect)
        << c.hard;
  }
}

} // namespace

namespace {

// Shares 30 and 70 of a free width of 400 pixels (the grid less the row
// heads, the fixed columns and one pixel).
TEST_F(GridObject, DynamicColumnsShareTheFreeWidth) {
  // Column 3 takes all but 401 pixels, and one more is reserved, so 400 remain: 30 and 70 parts
  // give 120 and 280. With shares 1 and 2 later, 400 / 3 rounds down to 133 and the last dynamic
  // column gets 267, so the sum stays 400. Any error in this setup shows only in the values
  // checked below.
  run("goG = new goGrid(goW, 3, 5); goG.resizeTo(new cwRectangle(0, 0, 580, 200));\n"
      "goG.colWidthSet(3, goG.gridWidth() - goG.rowHeadWidth() - 401);\n"
      "goG.colDynamicWidthSet(1, 30); goG.colDynamicWidthSet(2, 70);");
  EXPECT_TRUE(hasValues(run, {{"goG.colWidth(1)", "120"},
                              {"goG.colWidth(2)", "280"},
                              {"goG.hasDynamicCols()", "TRUE"},
                              {"goG.colHasDynamicWidth(3)", "FALSE"}}));
  // Shares that do not divide evenly: the last dynamic column takes the rest.
  EXPECT_EQ(run("goG.colDynamicWidthSet(1, 1); goG.colDynamicWidthSet(2, 2);\n"
                "0 <: goG.colWidth(1) <: \" \" <: goG.colWidth(2);"),
            "133 267");
}

TEST_F(GridObject, SelectingReportsTheCurrentCell) {
  run("goG.selectRows(3, 5);");
  // Cell arguments are column first, then row: (5, 4) is the last column of the middle selected
  // row.
  EXPECT_TRUE(hasValues(run, {{"goG.isRowSelected(4)", "TRUE"},
                              {"goG.isCellSelected(5, 4)", "TRUE"},
                              {"goG.isRowSelected(6)", "FALSE"}}));
  // Three selected rows produce a single report, with the first cell of the first row as the
  // current one.
  EXPECT_EQ(log(), "1021:1,3 ");
  // Highest index -1 means that no region is left. In the reports below, -1,-1 stands for no
  // current cell, and it comes twice: unselectAll reports again even when nothing is selected.
  EXPECT_EQ(run("goG.selectCols(2, 3); goG.unselectRows(3, 5); goG.unselectAll(); goG.unselectAll();"
                "0 <: goG.selectedRegions().top1();"),
            "-1");
  EXPECT_EQ(log(), "1021:2,1 1021:2,0 1021:-1,-1 1021:-1,-1 ");
  // A region drawn as unselected stays in the model.
  EXPECT_EQ(run("grdRect goR = new grdRect(2, 2, 2, 2); goG.selectRegion(goR); goG.unselectRegion(goR);\n"
                "0 <: goG.isCellSelected(3, 3) <: \" \" <: goG.curCell().col() <: goG.curCell().row();"),
            "TRUE 22");
  // The four range checks reject a reversed range, a column past the limit of 5 and a row below 1;
  // none of them is clipped or swapped.
  EXPECT_EQ(run("goG.selectRows(5, 3);"), "error: Assert Failure: file GR/GRGrid line 1147");
  EXPECT_EQ(run("goG.selectCols(1, 6);"), "error: Assert Failure: file GR/GRGrid line 1163");
  EXPECT_EQ(run("goG.unselectRows(0, 1);"), "error: Assert Failure: file GR/GRGrid line 1189");
  EXPECT_EQ(run("goG.unselectCols(2, 1);"), "error: Assert Failure: file GR/GRGrid line 1211");
}

// From the last column the walk goes on at column 1 of the next row, so (5,2) leads to (1,3).
// Column 4 is passed over when its cells refuse edits and only editable cells are wanted, and also
// when it is hidden. The callbacks come in a fixed order, ending with 1018, which carries the cell
// reached.
TEST_F(GridObject, TraversalStepsThroughEditableCells) {
  struct {
    const char *setup, *from, *expect;
  } cases[] = {
      {"", "3, 2", "(4,2) 1021:-1,-1 1021:3,2 1018:0,(4,2)"},
      {"", "5, 2", "(1,3) 1021:-1,-1 1021:5,2 1018:0,(1,3)"},
      {"goG.tabEditableCellsOnlySet(1); goG.colCellAttrGet(4).allowEditSet(0);", "3, 2",
       "(5,2) 1021:-1,-1 1021:3,2 1018:0,(5,2)"},
      {"goG.colVisibleSet(4, 0);", "3, 2", "(5,2) 1021:-1,-1 1021:3,2 1018:0,(5,2)"},
  };
  for (const auto &c : cases) {
    // The from text is pasted into the rectangle as column and row, with a size of one cell. The
    // log is cleared after the selection, so only the step itself is recorded.
    ASSERT_EQ(run(std::string("goG = new goGrid(goW, 5, 10); goG.defCellAttrGet().allowEditSet(1); ") +
                  c.setup + " goG.selectRegion(new grdRect(" + c.from + ", 1, 1)); goW.log = \"\";"),
              "");
    // Each log entry ends with a space, so one is added to the expected text.
    EXPECT_EQ(run("grdPoint goP = goG.nextEditableCell(); 0 <: sprintf(\"(%d,%d) \", goP.col(), goP.row()) "
                  "<: goW.log;"),
              std::string(c.expect) + " ")
        << c.setup << c.from;
  }
  EXPECT_EQ(run("goG = new goGrid(goW, 5, 10); goG.defCellAttrGet().allowEditSet(1); goG.curCellSet(2, 1);\n"
                "grdPoint goP = goG.prevEditableCell(); 0 <: goP.col() <: goP.row();"),
            "11");
  // No cell qualifies: the walk ends and answers NIL, with a region
  // selected (around which the model wraps) and without.
  EXPECT_EQ(run("goG = new goGrid(goW, 5, 10); goG.defCellAttrGet().allowEditSet(0); "
                "goG.tabEditableCellsOnlySet(1);\n"
                "goG.selectRegion(new grdRect(2, 2, 2, 2));\n"
                "0 <: (goG.nextEditableCell() == NIL) <: (goG.prevEditableCell() == NIL);\n"
                "goG.unselectAll(); 0 <: (goG.nextEditableCell() == NIL);"),
            "111");
}

} // namespace

namespace {

// The scroll callbacks carry the amount or maximum in an array that the
// owner may change.
TEST_F(GridObject, ScrollCallbacksLetTheOwnerDecide) {
  // Row 2 is already in view, so the amount is 0, yet the callback is still sent.
  EXPECT_EQ(run("goG = new goGrid(goW, 5, 100); goW.log = \"\"; goG.scrollToRow(2); 0 <: goW.log;"),
            "1012:1,[0] ");
  // The number before the array is the first row after the scroll: 1 + 3 = 4.
  EXPECT_EQ(run("goW.log = \"\"; goG.scrollUpOrDown(3); 0 <: goW.log <: goG.firstRowDisplayed();"),
            "1012:4,[3] 4");
  // With vmax set, the owner's handler writes 50 into the array of callback 1014, and the scroll
  // bar takes that value instead of the one the grid proposed. vmax goes back to 0 at once so that
  // later calls are not overridden.
  EXPECT_EQ(run("goW.vmax = 50; goG.rowLimitSet(200); goW.vmax = 0; 0 <: goG.myVScroll.xMax();"), "50");
  // The output "17" is two results: a maximum of 0 is raised to 1, and 7 is taken as given.
  EXPECT_EQ(run("goG.vertScrollMaxSet(0); 0 <: goG.myVScroll.xMax(); goG.vertScrollMaxSet(7); 0 <: "
                "goG.myVScroll.xMax();"),
            "17");
  EXPECT_EQ(run("goG.horzScrollTypeSet(3);"), "error: Assert Failure: file GR/GRGrid line 815");
  EXPECT_EQ(run("goG.frameRatioSet(new cwRectangle(0.5, 0, 0.6, 1));"),
            "error: Assert Failure: file GR/GRGrid line 255");
  // The ratio is relative to the owner, which is 600 pixels wide, so 0.5 gives 300.
  EXPECT_EQ(run("goG.frameRatioSet(new cwRectangle(0, 0, 0.5, 0.5)); 0 <: goG.width() <: \" \" <: "
                "goG.frameRatio().width();"),
            "300 0.5");
}

} // namespace

namespace {

// The owner passes the grids' scroll callbacks to a manager: the other
// grid follows every scroll, and both get the larger scroll maximum.
TEST_F(GridObject, TwoGridsUnderOneManagerScrollTogether) {
  // The grids report to goW, whose handler passes each callback to the manager before logging it.
  // The row counts differ, 100 and 300, so an equal scroll maximum cannot come about by chance.
  ASSERT_EQ(run("goGrid goA = new goGrid(goW, 5, 100); goGrid goB = new goGrid(goW, 5, 300);\n"
                "goW.mgr = new grdMultiGridMgr(); goW.mgr.addGrid(goA); goW.mgr.addGrid(goB);"),
            "");
  // Scrolling goA by 3 rows and 1 column takes goB to row 4, column 2. Scrolling goB back by 2
  // puts both at row 2, so it works in either direction. After the manager is removed, goA goes on
  // to 2 + 5 = 7 while goB stays at 2.
  EXPECT_EQ(run("goA.scrollUpOrDown(3); goA.scrollLeftOrRight(1);\n"
                "0 <: goB.firstRowDisplayed() <: goB.firstColDisplayed() <: \" \";\n"
                "goB.scrollUpOrDown(-2); 0 <: goA.firstRowDisplayed() <: goB.firstRowDisplayed() <: \" \";\n"
                "0 <: (goA.myVScroll.xMax() == goB.myVScroll.xMax()) <: (goW.mgr.maxHeight() == "
                "goB.myVScroll.xMax());"),
            "42 22 11");
  // Without the manager the grids scroll alone.
  EXPECT_EQ(
      run("goW.mgr = NIL; goA.scrollUpOrDown(5); 0 <: goA.firstRowDisplayed() <: goB.firstRowDisplayed();"),
      "72");
}

} // namespace

namespace {

TEST_F(GridObject, SettingsAndTheirChecks) {
  run("goG.allowedEditsSet(kCfgColInsert);");
  // A combined edit type is allowed only if all its parts are: insertion alone does not satisfy
  // insertion plus deletion.
  EXPECT_TRUE(hasValues(run, {{"goG.isEditTypeAllowed(kCfgColInsert + kCfgColDelete)", "FALSE"},
                              {"goG.isEditTypeAllowed(kCfgNoEdits)", "TRUE"}}));
  // Edit types are bits: 1048543 is 1048575 - 32, all twenty bits without the one for editing
  // data, and 1048576, the first value beyond them, is refused. A height set on one row applies to
  // the whole grid, hence "2020". Fitting to the combo box raises low rows but leaves 90 as it is.
  // A hidden column has width 0 and gets its old width back.
  struct {
    const char *text, *expect;
  } cases[] = {
      {"goG.allowedEditsSet(kCfgAllEdits); goG.allowedEditTypeSet(kCfgEditData, 0); 0 <: goG.allowedEdits();",
       "1048543"},
      {"goG.rowHeightSet(5, 20); 0 <: goG.rowHeight(1) <: goG.defaultRowHeight();", "2020"},
      {"goG.rowHeightSet(1, 5); goG.resizeRowHeightsToComboBoxHeight(); 0 <: (goG.rowHeight(1) == "
       "goG.myEditComboBox.height());\n"
       "goG.rowHeightSet(1, 90); goG.resizeRowHeightsToComboBoxHeight(); 0 <: goG.rowHeight(1);",
       "190"},
      {"long w = goG.colWidth(2); goG.colVisibleSet(2, 0); 0 <: goG.colWidth(2) <: \" \";\n"
       "goG.colVisibleSet(2, 1); 0 <: (goG.colWidth(2) == w);",
       "0 1"},
      {"goG.colConfigure(3, 4, kGrdText, \"qty\"); 0 <: goG.colLabel(3) <: goG.colName(3);", "qtyqty"},
      {"goG.recordingChangesSet(1); goG.horzLineStyleSet(kHideLines); goG.recordingChangesSet(0);\n"
       "0 <: goG.hasUserChangedAttr(kGrdAttrHorzLineStyle) <: goG.hasUserChangedAttr(kGrdAttrVertLineStyle);",
       "80"},
      {"grdCellAttr a = goG.cellAttrGet(2, 3, 0, 1); 0 <: (goG.cellAttrGet(2, 3) == a) <: "
       "(goG.cellAttrGet(2, 4) == a)\n"
       "  <: (goG.cellAttrGet(2, 4) == goG.colCellAttrGet(2)) <: (goG.cellAttrGet(2, 4, 0, 0) == NIL);",
       "1011"},
      {"cvmColor b = new cvmColor(\"blue\"); goG.cellColorSet(kCellBackColor, 3, 2, new cvmColor(\"red\"));\n"
       "goG.gridColorSet(kGridBackColor, b);\n"
       "0 <: goG.cellAttrGet(2, 3).backColor().colorNameGet() <: goG.cellAttrGet(2, "
       "4).backColor().colorNameGet();",
       "redblue"},
      {"goG.allowedEditsSet(1048576);", "error: Assert Failure: file GR/GRGridAttrs line 87"},
      {"goG.gridColorSet(kGridBackColor, NIL);", "error: Assert Failure: file GR/GRGridAttrs line 132"},
      {"goG.vertLineStyleSet(2);", "error: Assert Failure: file GR/GRGridAttrs line 185"},
      {"goG.colCellAttrGet(6);", "error: Assert Failure: file GR/GRGridAttrs line 569"},
      {"goG.cellAttrGet(2, 3, 1, 1);", "error: Assert Failure: file GR/GRGridAttrs line 629"},
      {"goG.cellAttrDelete(-1, 3);", "error: Assert Failure: file GR/GRGridAttrs line 642"},
  };
  // The attribute cases show the fallback: cell (2,3) has its own attributes, while (2,4) uses
  // those of its column unless the last argument is 0, which gives NIL. Mind the argument order:
  // cellColorSet takes row before column, so its 3, 2 is the cell that cellAttrGet calls 2, 3.
  for (const auto &c : cases) {
    // A new grid for each case keeps one setting from leaking into the next check.
    ASSERT_EQ(run("goG = new goGrid(goW, 5, 10);"), "");
    EXPECT_EQ(run(c.text), c.expect) << c.text;
  }
}

// Text parsed by the cell's formatter; text that a number column cannot
// read leaves an empty cell empty.
TEST_F(GridObject, StoringTextThroughTheFormatter) {
  // Column 1 fetches NIL and so counts as empty, the others hold 7. The edit hook records what it
  // is given, which shows both the parsed value and the row it is meant for.
  ASSERT_EQ(
      run("class goEd : goGrid { public: string got; goEd(cwWindow p); any subClassFetchData(long c, long "
          "r);\n"
          "  void subClassCellEdit(long c, long r, any d); };\n"
          "goEd::goEd(cwWindow p) : goGrid(p, 3, 3) { got = \"\"; }\n"
          "any goEd::subClassFetchData(long c, long r) { if (c == 1) return NIL; return 7; }\n"
          "void goEd::subClassCellEdit(long c, long r, any d) { got = sprintf(\"%s(%d,%d)%s \", got, c, r, "
          "d); }\n"
          "goEd goT = new goEd(goW); goT.colDataTypeSet(1, kGrdNumber); goT.colDataTypeSet(3, kGrdText);"),
      "");
  // After the drag the map is 2 3 1, so edits in screen rows 1 and 2 reach the hook as data rows 2
  // and 3. "abc" is no number and arrives as NIL, while the text column passes "xyz" through.
  EXPECT_EQ(
      run("goT.dragRow(1, 3); goT.dataSetFromString(1, 1, \"abc\"); goT.dataSetFromString(3, 1, \"xyz\");\n"
          "goT.dataSetFromString(1, 2, \"42\"); 0 <: goT.got;"),
      "(1,2)(NIL) (3,2)xyz (1,3)42 ");
}

} // namespace

namespace {

// The owner is the nearest screen window above the grid, past the group
// boxes between them.
TEST_F(GridObject, AGridInAGroupBoxReportsToTheScreenWindow) {
  // Assigning the window to a global of type any lets the C++ side find it by name and take the
  // object pointer out of the value.
  ASSERT_EQ(run("any goWa = goW;"), "");
  cQelGlobalSym *g = Qel_GlobalSymLookup("goWa");
  ASSERT_NE(g, nullptr);
  auto *owner = static_cast<cQelWindow *>(static_cast<Any *>(g->gsym_address)->payloadPointer());
  // The group box sits between window and grid, so the grid's direct parent is not the owner it
  // has to find.
  auto *box = new cQelGroupBox(owner, 10, 10, 300, 200, 1, 1);
  using Create = grdGrid *(*)(cQelWindow *, double, double, double, double, std::int32_t, std::int32_t,
                              std::int32_t, std::int32_t, char *);
  auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "_ZN7grdGrid6createEP10cQelWindowddddiiiiPc"));
  ASSERT_NE(create, nullptr);
  grdGrid *grid = create(box, 5, 5, 250, 150, 3, 20, 0, 1, nullptr);
  // Both members have to point past the box to the window: one is the target of the callbacks, the
  // other the enclosing screen window.
  EXPECT_EQ(grid->myCallBackWindow, owner);
  EXPECT_EQ(grid->myScreenWindowParent, owner);
  // The C++ method takes one argument before the two row numbers; the log below shows them
  // arriving at the language window as 1 and 2.
  grid->dragRow(1, 1, 2);
  EXPECT_EQ(log(), "1009:1,2 ");
}

// The row heads widen as the last row shown gains a digit, and narrow
// again when it loses it.
TEST_F(GridObject, RowHeadsFollowTheDigitsOfTheLastRow) {
  // The width of 3 is set while 99 is the last row. Row 100 adds one character to make 4, and
  // going back to 99 removes it. The width thus changes by the difference in digits and keeps the
  // margin that the program chose.
  EXPECT_EQ(run("goG = new goGrid(goW, 5, 200); goG.scrollUpOrDown(99 - goG.lastRowDisplayed()); "
                "goG.rowHeadWidthCharsSet(3);\n"
                "0 <: goG.lastRowDisplayed() <: \" \"; goG.scrollUpOrDown(1); 0 <: goG.rowHeadWidthChars() "
                "<: \" \";\n"
                "goG.scrollUpOrDown(-1); 0 <: goG.rowHeadWidthChars();"),
            "99 4 3");
}

} // namespace
