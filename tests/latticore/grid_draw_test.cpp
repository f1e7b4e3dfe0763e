// The grid drawing itself and handling the events of its children: a
// language subclass in a screen window whose handleMessage offers every
// event to the grid first and logs the grid's callbacks. Pictures are
// compared with golden images on the headless display.
#include <gtest/gtest.h>

#include <string>

#include "../winenv/winenv_fixture.h"
#include "corelang/expglob.h"
#include "grid_lang_fixture.h"
#include "support/userlibs.h"

namespace {

const char *const kClasses = R"(
class gdGrid : grdGrid {
  public: long draws; long counting;
  gdGrid(cwWindow parent, long cols, long rows);
  any subClassFetchData(long col, long row);
  void draw(cwRectangle region = NIL);
};
class gdOwner : cwScreenWindow {
  public: string log; gdGrid grid; long answer;
  gdOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
gdOwner::gdOwner() : cwScreenWindow("grid", 0, 0, 400, 220, TRUE, cwWinDefaultStyle, cwCoordsPixels) { log = ""; }
void gdOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message; grdPoint p;
  if (grid != NIL && code < 1000) { answer = grid.handleMessage(source, message, param1, param2); return; }
  if (code == 1007) { p = param2; log = sprintf("%s%d:%d,(%d,%d) ", log, code, param1, p.col(), p.row()); }
  else if (code >= 1000) log = sprintf("%s%d:%d ", log, code, param1);
}
gdGrid::gdGrid(cwWindow parent, long cols, long rows) : grdGrid(parent, 0, 0, 380, 200, cols, rows, FALSE, TRUE) { draws = 0; counting = 0; }
any gdGrid::subClassFetchData(long col, long row) { return sprintf("%c%d", 64 + col, row); }
void gdGrid::draw(cwRectangle region = NIL) { draws = draws + 1; if (counting == 0) grdGrid::draw(region); }
class gdCells : gdGrid {
  public: string cells;
  gdCells(cwWindow parent);
  void drawOneCell(grdDrawingArea drawArea, cwRectangle cellRect, any cellData, long col, long row);
};
gdCells::gdCells(cwWindow parent) : gdGrid(parent, 5, 10) { cells = ""; }
void gdCells::drawOneCell(grdDrawingArea drawArea, cwRectangle cellRect, any cellData, long col, long row) {
  cells = sprintf("%s%d,%d ", cells, col, row);
}
)";

class GridDraw : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses, "gdOwner gdW = new gdOwner(); gdGrid gdG = new gdGrid(gdW, 5, 10); gdW.grid = gdG;\n"
                    "long c; for (c = 1; c <= 5; c++) gdG.colDataTypeSet(c, kGrdText);");
    harness_.runUntilIdle();
  }

  static std::string log() { return run("0 <: gdW.log; gdW.log = \"\";"); }
  static cQelWindow *owner() {
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        return c;
    return nullptr;
  }
  void expectPicture(const std::string &name) {
    harness_.runUntilIdle();
    std::string png = ::testing::TempDir() + "latticore_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(owner()->toWindowHandle(), png));
    winenvtest::expectMatchesGolden(png, name);
  }
};

TEST_F(GridDraw, HeadsLinesSelectionAndAModifiedCell) {
  ASSERT_EQ(run("gdG.selectRegion(new grdRect(2, 2, 2, 3)); gdG.cellAttrGet(4, 5, FALSE, "
                "TRUE).cellModifiedSet(TRUE);\n"
                "gdG.draw();"),
            "");
  expectPicture("grid_lines_selection");
  // Hidden lines make the head strips one pixel shorter and narrower.
  ASSERT_EQ(run("gdG.horzLineStyleSet(kHideLines); gdG.vertLineStyleSet(kHideLines); gdG.draw();"), "");
  expectPicture("grid_no_lines");
}

} // namespace

namespace {

// Blocks of cells are drawn column by column, cut to the grid; an override
// of drawOneCell takes part in every caller.
TEST_F(GridDraw, BlocksOfCells) {
  struct Case {
    const char *call, *cells;
  } cases[] = {
      {"gdC.drawCellRegion(2, 3, 4, 1);", "2,3 3,3 4,3 "},
      {"gdC.drawCellRegion(4, 3, 9, 1);", "4,3 "},
      {"gdC.drawCellBlock(2, 3, 2, 2);", "2,3 2,4 3,3 3,4 "},
      {"gdC.drawGrdRect(new grdRect(3, 9, 1, 5));", "3,9 3,10 "},
      {"gdC.selectRegion(new grdRect(1, 1, 1, 1)); gdC.cells = \"\"; gdC.drawSelected();", "1,1 "},
  };
  ASSERT_EQ(run("gdCells gdC = new gdCells(gdW);"), "");
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("gdC.cells = \"\"; ") + c.call + " 0 <: gdC.cells;"), c.cells) << c.call;
}

TEST_F(GridDraw, DrawingChecksItsArguments) {
  struct Case {
    const char *call, *error;
  } cases[] = {
      {"gdG.drawRows(0);", "error: Assert Failure: file GR/GRGridDraw line 637"},
      {"gdG.drawCols(1, 0);", "error: Assert Failure: file GR/GRGridDraw line 643"},
      {"gdG.drawCellBlock(1, 1, 1, 0);", "error: Assert Failure: file GR/GRGridDraw line 649"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(run(c.call), c.error) << c.call;
}

// Update events of the drawing area are drawn only while the grid updates
// itself; either way the grid consumes them.
TEST_F(GridDraw, UpdatesOfTheDrawingArea) {
  EXPECT_EQ(run("gdG.counting = 1; gdG.draws = 0; cwRectangle r = new cwRectangle(0, 0, 50, 50);\n"
                "0 <: gdG.handleMessage(gdG.myDrawArea.da(), cwWinUpdate, 0, r) <: gdG.draws;\n"
                "gdG.autoUpdateSet(FALSE);\n"
                "0 <: \" \" <: gdG.handleMessage(gdG.myDrawArea.da(), cwWinUpdate, 0, r) <: gdG.draws;\n"
                "0 <: \" \" <: gdG.handleMessage(gdG.myDrawArea.da(), cwWinKeyUp, 0, NIL);"),
            "11 11 0");
}

TEST_F(GridDraw, ADoubleClickReportsTheCellUnderThePointer) {
  // The row head of row 3 and the cell (2, 1): heads count as 0.
  EXPECT_EQ(
      run("long rh = gdG.defaultRowHeight(); long ch = gdG.colHeadHeight(); long rw = gdG.rowHeadWidth();\n"
          "0 <: gdG.handleMessage(gdG.myDrawArea.da(), cwWinMouseDoubleClick, 2, new cwPoint(2, ch + 2 * rh "
          "+ 3));\n"
          "gdG.handleMessage(gdG.myDrawArea.da(), cwWinMouseDoubleClick, 0,\n"
          "  new cwPoint(rw + gdG.colWidth(1) + 3, ch + 3));"),
      "1");
  EXPECT_EQ(log(), "1007:2,(0,3) 1007:0,(2,1) ");
}

TEST_F(GridDraw, KeysAreTheGridsOnlyWithTraversalAndFocus) {
  // Tab and Return are left to the window while traversal is off, or
  // while the focus is outside the grid; other keys always are.
  EXPECT_EQ(
      run("0 <: gdG.handleMessage(gdW, cwWinKeyDown, 9, 0);\n"
          "gdG.tabTraverseSet(TRUE);\n"
          "0 <: gdG.handleMessage(gdW, cwWinKeyDown, 13, 0);\n"
          "gdW.focusSet(gdG.myEditTextEdit);\n"
          "0 <: gdG.handleMessage(gdW, cwWinKeyDown, 13, 0) <: gdG.handleMessage(gdW, cwWinKeyDown, 9, 1)\n"
          "  <: gdG.handleMessage(gdW, cwWinKeyDown, 27, 0) <: gdG.handleMessage(gdW, cwWinKeyDown, 65, 0);"),
      "001100");
}

TEST_F(GridDraw, ScrollBarsTimersAndEditors) {
  EXPECT_EQ(run("0 <: gdG.handleMessage(gdG.myVScroll, cwWinScroll, 0, NIL)\n"
                "  <: gdG.handleMessage(gdG.myHScroll, cwWinScrollDrag, 0, NIL);"),
            "11");
  EXPECT_EQ(run("gdG.handleScrollMessage(gdW, cwWinScroll, 0, NIL);"),
            "error: Assert Failure: file GR/GRGridMessage line 106");
  // A timer is the grid's only with a cell and a pending timer.
  EXPECT_EQ(run("0 <: gdG.handleMessage(gdW, cwWinTimer, 0, new grdPoint(1, 1))\n"
                "  <: gdG.handleMessage(gdW, cwWinTimer, 0, 5);\n"
                "gdG.myTimerID = 7;\n"
                "0 <: gdG.handleMessage(gdW, cwWinTimer, 0, 5) <: gdG.handleMessage(gdW, cwWinTimer, 0, new "
                "grdPoint(1, 1))\n"
                "  <: gdG.myTimerID;"),
            "0001-1");
  // The editor losing the focus finishes the edit; a list pick finishes
  // it only from the editor in use.
  EXPECT_EQ(run("0 <: gdG.handleMessage(gdG.myEditTextEdit, cwWinFocus, 0, NIL)\n"
                "  <: gdG.handleMessage(gdG.myEditTextEdit, cwWinFocus, 1, NIL);\n"
                "gdG.handleEditControllerMessage(gdG.myEditComboBox, cwWinValueChanged, 0, NIL);"),
            "10error: Assert Failure: file GR/GRGridMessage line 119");
}

} // namespace
