// Resizing and moving the grid's columns and rows by mouse: a 5 by 10 grid
// of a language subclass in a language dialog that logs the grid's
// callbacks. The resize drags run the drawing area's drag loop on scripted
// input; the moves are driven through their begin, show and end steps as
// the press, motion and release of the mouse drive them.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "GRDrawArea.h"
#include "GRGrid.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRScrollpane.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "graphics/point.h"
#include "grid_lang_fixture.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wdrarea.h"
#include "winenv/wscreenw.h"

namespace {

const char *const kClasses = R"(
class rzGrid : grdGrid {
  public:
  rzGrid(cwWindow parent);
  any subClassFetchData(long col, long row);
};
rzGrid::rzGrid(cwWindow parent) : grdGrid(parent, 0, 0, 460, 200, 5, 10, FALSE, TRUE) {}
any rzGrid::subClassFetchData(long col, long row) { return sprintf("%c%d", 64 + col, row); }
class rzOwner : cwDialogWindow {
  public: string log; rzGrid grid;
  rzOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
rzOwner::rzOwner() : cwDialogWindow(NIL, "grid", 0, 0, 480, 220, TRUE, cwWinDefaultDialogStyle, cwCoordsPixels) { log = ""; }
void rzOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (grid != NIL && code < 1000) grid.handleMessage(source, message, param1, param2);
  else if (code == 1008) log = sprintf("%s%d:%d ", log, code, param1);
  else if (code == 1009 || code == 1010) log = sprintf("%s%d:%d,%d ", log, code, param1, param2);
}
class rzOver : rzGrid {
  public: long seen;
  rzOver(cwWindow parent);
  long handleColumnResize(cwPoint point, long currCol = -1, long leeway = -1, cwKeyboardModifiers keyMods = 0);
};
rzOver::rzOver(cwWindow parent) : rzGrid(parent) { seen = 0; }
long rzOver::handleColumnResize(cwPoint point, long currCol = -1, long leeway = -1, cwKeyboardModifiers keyMods = 0) {
  seen = currCol; return 7; }
string rzCols(rzGrid g) { string s = ""; long c;
  for (c = 1; c <= g.colLimit(); c++) s = sprintf("%s%d ", s, g.colMap(c));
  return s; }
string rzRows(rzGrid g) { string s = ""; long r;
  for (r = 1; r <= g.rowLimit(); r++) s = sprintf("%s%d ", s, g.rowMap(r));
  return s; }
)";

template <typename T>
T *global(const char *name) {
  cQelGlobalSym *g = Qel_GlobalSymLookup(name);
  return g ? static_cast<T *>(static_cast<Any *>(g->gsym_address)->payloadPointer()) : nullptr;
}

std::string errorOf(const std::function<void()> &body) {
  cQelException *e = Qel_Protect(body);
  return e ? e->GetText() : "";
}

class GridResize : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses,
          "rzOwner rzW = new rzOwner(); rzGrid rzG = new rzGrid(rzW); rzW.grid = rzG; rzW.log = \"\";\n"
          "long c; for (c = 1; c <= 5; c++) rzG.colDataTypeSet(c, kGrdText);\n"
          "any rzWa = rzW; any rzGa = rzG;");
    grid = global<grdGrid>("rzGa");
    owner = global<cQelScreenWindow>("rzWa");
    ASSERT_TRUE(grid && owner);
    pane = grid->myScrollPane;
    surface = grid->myDrawArea->myDrawArea;
    ASSERT_EQ(surface->myKind, kQelDrawingAreaKind) << "the drag loops run on drawing areas only";
    harness_.runUntilIdle();
    ASSERT_EQ(run("rzG.draw();"), "");
    harness_.runUntilIdle();
  }

  static std::string log() { return run("0 <: rzW.log; rzW.log = \"\";"); }

  // The right edge of column col (0: the row heads) and the bottom of row.
  std::int32_t colEdge(std::int32_t col) { return pane->colLoc(1, col, 1) + pane->colWidth(1, col, 1); }
  std::int32_t rowEdge(std::int32_t row) { return pane->rowLoc(1, row, 1) + pane->rowHeight(1, row); }

  // The button is held (pressed on the dialog outside the grid) and the
  // drag loop then sees a move to (x, y) of the surface and the release.
  void holdAndReleaseAt(int x, int y) {
    harness_.mouseDown(owner->toWindowHandle(), 395, 215);
    harness_.runUntilIdle();
    HWND h = surface->toWindowHandle();
    steps_ = {[=, this] { harness_.mouseMove(h, x, y); }, [=, this] { harness_.mouseUp(h, x, y); }};
    harness_.onIdle([this] {
      if (steps_.empty())
        return false;
      auto step = steps_.front();
      steps_.pop_front();
      step();
      return true;
    });
  }
  std::string resizeAt(const char *method, double x, double y) {
    char text[128];
    std::snprintf(text, sizeof text, "0 <: rzG.%s(new cwPoint(%g, %g));", method, x, y);
    std::string out = run(text);
    harness_.onIdle({});
    harness_.runUntilIdle();
    return out;
  }

  // What the drawing area shows once the events queued for the program
  // (its updates among them) reached the grid.
  std::vector<COLORREF> picture() {
    harness_.runUntilIdle();
    run("");
    harness_.runUntilIdle();
    std::vector<COLORREF> px;
    HWND h = surface->toWindowHandle();
    for (int y = 0; y < surface->wHeight(); ++y)
      for (int x = 0; x < surface->wWidth(); ++x)
        px.push_back(wintest::Harness::pixel(h, x, y));
    return px;
  }

  cQelPoint *at(double x, double y) { return cQelPoint::create(x, y); }
  static std::string listed(cQelArray *a) {
    std::string s;
    for (std::int32_t i = 0; a && i <= a->top1(); ++i)
      s += std::to_string(a->getLong(i)) + " ";
    return s;
  }
  std::string selectedCols() { return listed(grid->selectedCols(1)); }
  std::string selectedRows() { return listed(grid->selectedRows(1)); }

  grdGrid *grid = nullptr;
  cQelScreenWindow *owner = nullptr;
  cQelWindow *surface = nullptr;
  grdScrollPane *pane = nullptr;
  std::deque<std::function<void()>> steps_;
};

// With no button held the drag ends at once where it began: the width
// stays, and the report names the column the press would resize.
TEST_F(GridResize, TheBoundaryHitTestResizesTheColumnLeftOfABoundary) {
  // Narrower columns leave room right of the last one.
  ASSERT_EQ(run("for (c = 1; c <= 5; c++) rzG.colWidthSet(c, 50, TRUE); rzG.draw();"), "");
  std::int32_t head = pane->colHeadHeight(1) / 2;
  std::int32_t b1 = colEdge(1), b0 = colEdge(0), b5 = colEdge(5);
  struct Case {
    std::int32_t x, y;
    const char *answer, *log;
  } cases[] = {
      {b1, head, "1", "1008:1 "},
      {b1 - 2, head, "1", "1008:1 "},
      {b1 + 1, head, "1", "1008:1 "},
      {b1 - 3, head, "0", ""},
      {b1 + 2, head, "0", ""},
      {b1 + 20, head, "0", ""},
      {b0, head, "1", "1008:0 "},
      {b0 - 2, head, "1", "1008:0 "},
      {b0 + 2, head, "0", ""},
      {1, head, "0", ""},
      {b5 - 2, head, "1", "1008:5 "},
      {b5 + 1, head, "1", "1008:5 "},
      {b5 - 3, head, "0", ""},
      {b5 + 2, head, "0", ""},
      // The zone is the same in the cells below the heads.
      {b1, rowEdge(3) - 5, "1", "1008:1 "},
  };
  std::int32_t w1 = grid->colWidth(1, 1);
  for (const Case &c : cases) {
    EXPECT_EQ(resizeAt("handleColumnResize", c.x, c.y), c.answer) << c.x;
    EXPECT_EQ(log(), c.log) << c.x;
  }
  EXPECT_EQ(grid->colWidth(1, 1), w1);
  // Rows: one pixel either side of a row's bottom edge, none past the last.
  std::int32_t left = pane->rowHeadWidth(1) / 2, r2 = rowEdge(2);
  struct RowCase {
    std::int32_t y;
    const char *answer;
  } rows[] = {{r2, "1"}, {r2 - 1, "1"}, {r2 + 1, "0"}, {r2 - 2, "0"}, {rowEdge(0), "1"}, {1, "0"}};
  for (const RowCase &c : rows)
    EXPECT_EQ(resizeAt("handleRowResize", left, c.y), c.answer) << c.y;
  EXPECT_EQ(run("0 <: rzG.handleColumnResize(NIL) <: rzG.handleRowResize(NIL);"), "00");
}

// The press handler's call reaches a program's own hit test.
TEST_F(GridResize, AProgramMayOverrideTheHitTest) {
  ASSERT_EQ(run("rzOver rzO = new rzOver(rzW); any rzOa = rzO;"), "");
  auto *over = global<grdGrid>("rzOa");
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->handleColumnResize(kGrdVirtual, at(3, 3), 4, -1, 0), 7);
  EXPECT_EQ(run("0 <: rzO.seen;"), "4");
}

TEST_F(GridResize, DraggingAColumnBoundarySetsTheWidthOfAtLeastFive) {
  std::int32_t x1 = pane->colLoc(1, 1, 1), b1 = colEdge(1), b2 = colEdge(2);
  holdAndReleaseAt(b1 + 30, 60);
  EXPECT_EQ(resizeAt("handleColumnResize", b1, 10), "1");
  EXPECT_EQ(grid->colWidth(1, 1), b1 + 30 - x1);
  EXPECT_EQ(log(), "1008:1 ");
  EXPECT_EQ(grid->recordingChanges(1), 0);
  // Only the resized columns are redrawn: the picture is a full repaint's.
  std::vector<COLORREF> shown = picture();
  ASSERT_EQ(run("rzG.draw();"), "");
  EXPECT_EQ(picture(), shown);
  // Past the column's left edge it keeps five pixels.
  b2 = colEdge(2);
  std::int32_t x2 = pane->colLoc(1, 2, 1);
  holdAndReleaseAt(x2 - 40, 60);
  EXPECT_EQ(resizeAt("handleColumnResize", b2, 10), "1");
  EXPECT_EQ(grid->colWidth(1, 2), 5);
  EXPECT_EQ(log(), "1008:2 ");
  // The row heads' right edge sets their width and reports column 0.
  std::int32_t b0 = colEdge(0);
  holdAndReleaseAt(b0 + 15, 60);
  EXPECT_EQ(resizeAt("handleColumnResize", b0, 10), "1");
  EXPECT_EQ(grid->rowHeadWidth(1), b0 + 15);
  EXPECT_EQ(log(), "1008:0 ");
}

TEST_F(GridResize, DraggingARowBoundarySetsTheHeightOfEveryRow) {
  std::int32_t rh = grid->defaultRowHeight(1), r2 = rowEdge(2), left = pane->rowHeadWidth(1) / 2;
  holdAndReleaseAt(left, r2 + 7);
  EXPECT_EQ(resizeAt("handleRowResize", left, r2), "1");
  EXPECT_EQ(grid->defaultRowHeight(1), rh + 7);
  EXPECT_NE(grid->hasUserChangedAttr(1, kGrdAttrDefRowHeight), 0);
  // The head strip sets the column heads' height; no report for rows.
  std::int32_t r0 = rowEdge(0);
  holdAndReleaseAt(left, r0 + 6);
  EXPECT_EQ(resizeAt("handleRowResize", left, r0), "1");
  EXPECT_EQ(grid->colHeadHeight(1), r0 + 6);
  // Upward past the row's top leaves four pixels.
  std::int32_t r1 = rowEdge(1), top1 = pane->rowLoc(1, 1, 1);
  holdAndReleaseAt(left, top1 - 30);
  EXPECT_EQ(resizeAt("handleRowResize", left, r1), "1");
  EXPECT_EQ(grid->defaultRowHeight(1), 4);
  // A head strip nearly as tall as the drawing area is refused.
  r0 = rowEdge(0);
  holdAndReleaseAt(left, surface->wHeight() - 4);
  EXPECT_EQ(resizeAt("handleRowResize", left, r0), "1");
  EXPECT_EQ(grid->colHeadHeight(1), r0);
  EXPECT_EQ(log(), "");
}

TEST_F(GridResize, WithDynamicColumnsTheBoundaryMovesBetweenTwoColumns) {
  ASSERT_EQ(run("for (c = 1; c <= 5; c++) rzG.colDynamicWidthSet(c, 20, TRUE);"), "");
  std::int32_t w1 = grid->colWidth(1, 1), w2 = grid->colWidth(1, 2), b1 = colEdge(1);
  // Shrinking column 1 below ten pixels stops at ten; the sum stays.
  holdAndReleaseAt(pane->colLoc(1, 1, 1) + 3, 60);
  EXPECT_EQ(resizeAt("handleColumnResize", b1, 10), "1");
  EXPECT_EQ(grid->colWidth(1, 1), 10);
  EXPECT_EQ(grid->colWidth(1, 2), w1 + w2 - 10);
  EXPECT_EQ(log(), "1008:1 ");
  EXPECT_NEAR(grid->colDynamicWidth(1, 1), 20.0 * 10 / w1, 1e-9);
  // The last column's right boundary stays: no change, no report, and the
  // recording of user changes is off again.
  std::int32_t w5 = grid->colWidth(1, 5), b5 = colEdge(5);
  holdAndReleaseAt(b5 - 40, 60);
  EXPECT_EQ(resizeAt("handleColumnResize", b5 - 1, 10), "1");
  EXPECT_EQ(grid->colWidth(1, 5), w5);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(grid->recordingChanges(1), 0);
}

TEST_F(GridResize, MovingAColumnDropsItAfterTheLineAndSelectsIt) {
  std::vector<COLORREF> before = picture();
  std::int32_t y = pane->colHeadHeight(1) / 2;
  auto mid = [&](std::int32_t c) { return pane->colLoc(1, c, 1) + pane->colWidth(1, c, 0) / 2; };
  std::int32_t m2 = mid(2), m3 = mid(3), m4 = mid(4), m5 = mid(5), left2 = pane->colLoc(1, 2, 1);
  ASSERT_EQ(run("rzG.myCurrGrdPoint = new grdPoint(2, 0);"), "");
  grid->boundaryPixelsSet(); // as a press does
  grid->dragColumnBegin(at(m2, y), 2);
  EXPECT_EQ(grid->myCurrentMode, kGrdDragColumn);
  ASSERT_NE(grid->selectedLine(), nullptr);
  EXPECT_EQ(grid->selectedLine()->col(1), 2);
  EXPECT_NE(picture(), before);
  // One column per motion, however far the pointer went; the places are
  // taken before the drag, as a scroll moves the columns under them.
  grid->dragColumnShow(at(m4 + 1, y));
  EXPECT_EQ(grid->mySelectedLineColumn, 3);
  grid->dragColumnShow(at(m3 + 1, y));
  grid->dragColumnShow(at(m4 + 1, y));
  EXPECT_EQ(grid->mySelectedLineColumn, 4);
  EXPECT_EQ(grid->firstColDisplayed(1), 1);
  // Past the left edge of the last column shown the grid scrolls one column
  // and the line goes on to after the fifth.
  grid->dragColumnShow(at(m5 + 1, y));
  picture(); // the updates waiting reach the grid, as between motions
  EXPECT_EQ(grid->firstColDisplayed(1), 2);
  EXPECT_EQ(grid->mySelectedLineColumn, 5);
  // The frame follows the pointer, not the columns.
  EXPECT_DOUBLE_EQ(grid->mySelectBoxXCoord, left2 + m5 + 1 - m2);
  // The release, as the mouse's: the line goes first, then the drop.
  grid->doMouseUp(kGrdVirtual, at(m5 + 1, y), 0);
  EXPECT_EQ(run("0 <: rzCols(rzG) <: \"| \" <: rzG.dataGet(5, 1);"), "1 3 4 5 2 | B1");
  EXPECT_EQ(selectedCols(), "5 ");
  EXPECT_EQ(log(), "1010:2,5 ");
  EXPECT_EQ(grid->selectedLine(), nullptr);
  EXPECT_EQ(grid->myCurrPoint, nullptr);
  EXPECT_EQ(surface->drawingMode(), 0);
  // Neither the frame nor the line is left behind, in the part scrolled in
  // as elsewhere.
  std::vector<COLORREF> after = picture();
  ASSERT_EQ(run("rzG.unselectAll(); rzG.draw();"), "");
  ASSERT_EQ(run("rzG.selectCols(5, 5); rzG.draw();"), "");
  EXPECT_EQ(picture(), after);
}

TEST_F(GridResize, WhereTheDropLineLiesDecidesTheNewPlace) {
  struct Case {
    std::int32_t from, line;
    const char *cols, *selected;
  } cases[] = {
      {2, 5, "1 3 4 5 2 ", "5 "},
      {4, 0, "4 1 2 3 5 ", "1 "},
      {5, 3, "1 2 3 5 4 ", "4 "},
      // Dropped where it was: no change, and the selection is kept.
      {2, 1, "1 2 3 4 5 ", "2 "},
      {2, 2, "1 2 3 4 5 ", "2 "},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(run("rzG.colMapReset(); rzG.unselectAll(); rzG.selectCols(2, 2);"), "");
    ASSERT_EQ(run("rzG.myCurrGrdPoint = new grdPoint(" + std::to_string(c.from) + ", 0);"), "");
    std::vector<COLORREF> before = picture();
    grid->boundaryPixelsSet(); // as a press does
    grid->dragColumnBegin(at(pane->colLoc(1, c.from, 1) + 3, 5), c.from);
    grid->columnLineSet(c.line);
    grid->dragColumnEnd(at(0, 0));
    EXPECT_EQ(run("0 <: rzCols(rzG);"), c.cols) << c.from << " after " << c.line;
    EXPECT_EQ(selectedCols(), c.selected) << c.from << " after " << c.line;
    if (c.from == 2 && c.line <= 2) {
      EXPECT_EQ(picture(), before) << c.line;
    }
  }
  // An out-of-range line is not taken.
  grid->columnLineSet(6);
  grid->columnLineSet(-1);
  EXPECT_EQ(grid->selectedLine(), nullptr);
}

TEST_F(GridResize, MovingARowDropsItAfterTheLine) {
  std::int32_t x = pane->rowHeadWidth(1) / 2;
  auto mid = [&](std::int32_t r) { return pane->rowLoc(1, r, 1) + pane->rowHeight(1, r) / 2; };
  ASSERT_EQ(run("rzG.myCurrGrdPoint = new grdPoint(0, 3);"), "");
  std::vector<COLORREF> before = picture();
  grid->boundaryPixelsSet(); // as a press does
  grid->dragRowBegin(at(x, mid(3)), 3);
  EXPECT_EQ(grid->myCurrentMode, kGrdDragRow);
  for (std::int32_t r = 4; r <= 6; ++r)
    grid->dragRowShow(at(x, mid(r) + 1));
  EXPECT_EQ(grid->mySelectedLineRow, 6);
  grid->dragRowShow(at(x, mid(5) - 1));
  EXPECT_EQ(grid->mySelectedLineRow, 5);
  grid->dragRowEnd(at(x, mid(5) - 1));
  EXPECT_EQ(run("0 <: rzRows(rzG);"), "1 2 4 5 3 6 7 8 9 10 ");
  EXPECT_EQ(selectedRows(), "5 ");
  EXPECT_EQ(log(), "1009:3,5 ");
  // Back where it was: the order and the picture are as before.
  ASSERT_EQ(run("rzG.rowMapReset(); rzG.unselectAll(); rzG.myCurrGrdPoint = new grdPoint(0, 3); rzG.draw();"),
            "");
  before = picture();
  grid->boundaryPixelsSet(); // as a press does
  grid->dragRowBegin(at(x, mid(3)), 3);
  grid->dragRowShow(at(x, mid(2) - 1));
  EXPECT_EQ(grid->mySelectedLineRow, 2);
  grid->dragRowEnd(at(x, mid(2) - 1));
  EXPECT_EQ(run("0 <: rzRows(rzG);"), "1 2 3 4 5 6 7 8 9 10 ");
  EXPECT_EQ(picture(), before);
}

TEST_F(GridResize, ShowingAMoveOfTheOtherKindAndAnUnplacedLineAreAssertions) {
  EXPECT_EQ(errorOf([&] { grid->dragColumnShow(at(50, 5)); }),
            "Assert Failure: file GR/GRGridMessage line 1247");
  EXPECT_EQ(errorOf([&] { grid->dragRowShow(at(5, 50)); }),
            "Assert Failure: file GR/GRGridMessage line 1121");
  EXPECT_EQ(errorOf([&] { grid->drawSelectedLine(-1, -1, -1); }),
            "Assert Failure: file GR/GRGridMessage line 1537");
  EXPECT_EQ(errorOf([&] { grid->drawSelectedLine(1, 1, -1); }),
            "Assert Failure: file GR/GRGridMessage line 1538");
}

} // namespace
