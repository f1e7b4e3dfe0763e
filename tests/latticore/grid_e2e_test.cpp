// The grid end to end: a 5 by 10 grid in a language dialog whose
// handleMessage offers every event to the grid, driven by scripted mouse
// and keys on the virtual clock alone. A click on a selected cell opens the
// editor after the 75 ms timer, typed text and Return store through the
// subclass, a head boundary dragged sets a width, and a column dragged by
// its head moves.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "GRDrawArea.h"
#include "GRGrid.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "grid_lang_fixture.h"
#include "support/langvalues.h"
#include "ui/uevents.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

namespace {

const char *const kClasses = R"(
class eeGrid : grdGrid {
  public: any[*] cells; string log;
  eeGrid(cwWindow parent);
  any subClassFetchData(long col, long row);
  void subClassCellEdit(long col, long row, any data);
};
eeGrid::eeGrid(cwWindow parent) : grdGrid(parent, 0, 0, 460, 200, 5, 10, FALSE, TRUE) {
  cells = new any[66]; log = "";
}
any eeGrid::subClassFetchData(long col, long row) {
  if (cells[row * 6 + col] == NIL) return sprintf("%c%d", 64 + col, row);
  return cells[row * 6 + col];
}
void eeGrid::subClassCellEdit(long col, long row, any data) {
  cells[row * 6 + col] = data; log = sprintf("%sstore %d,%d=%s ", log, col, row, data);
}
class eeDlg : cwDialogWindow {
  public: string log; eeGrid grid;
  eeDlg();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
eeDlg::eeDlg() : cwDialogWindow(NIL, "grid", 0, 0, 480, 260, FALSE, cwWinDefaultDialogStyle, cwCoordsPixels) {
  log = "";
}
void eeDlg::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (grid != NIL && code < 1000) { grid.handleMessage(source, message, param1, param2); return; }
  if (code == 1002 || code == 1010) log = sprintf("%s%d:%d,%d ", log, code, param1, param2);
  else if (code == 1008) log = sprintf("%s%d:%d ", log, code, param1);
}
string eeCols(eeGrid g) { string s = ""; long c;
  for (c = 1; c <= g.colLimit(); c++) s = sprintf("%s%d ", s, g.colMap(c));
  return s; }
)";

class GridEndToEnd : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses, "eeDlg eeW = new eeDlg(); eeGrid eeG = new eeGrid(eeW); eeW.grid = eeG;\n"
                    "long c; for (c = 1; c <= 5; c++) eeG.colDataTypeSet(c, kGrdText);\n"
                    "eeW.show(); any eeGa = eeG;");
    settle();
    rowHead_ = number("eeG.rowHeadWidth()");
    colHead_ = number("eeG.colHeadHeight()");
    colWidth_ = number("eeG.colWidth(1)");
    rowHeight_ = number("eeG.defaultRowHeight()");
    cQelGlobalSym *g = Qel_GlobalSymLookup("eeGa");
    ASSERT_NE(g, nullptr);
    auto *grid = static_cast<grdGrid *>(static_cast<Any *>(g->gsym_address)->payloadPointer());
    area_ = grid->myDrawArea->da(kGrdVirtual)->toWindowHandle();
    log();
  }
  void settle() {
    harness_.runUntilIdle();
    Qel_wUpdateDisplay();
  }
  static int number(const std::string &expr) { return std::stoi(run("0 <: " + expr + ";")); }
  // The owner's reports and the subclass's stores since the last call.
  static std::string log() {
    return run("0 <: eeW.log <: \"| \" <: eeG.log; eeW.log = \"\"; eeG.log = \"\";");
  }
  // The middle of a cell, and the right edge of a column, in pixels of the
  // drawing area; 0 is a head.
  int x(int col) const { return col == 0 ? rowHead_ / 2 : rowHead_ + (col - 1) * colWidth_ + colWidth_ / 2; }
  int y(int row) const {
    return row == 0 ? colHead_ / 2 : colHead_ + (row - 1) * rowHeight_ + rowHeight_ / 2;
  }
  int edge(int col) const { return rowHead_ + col * colWidth_; }
  // Apart from the last press by more than the double-click time.
  void click(int col, int row, UINT key = 0) {
    harness_.advance(1000);
    if (key)
      harness_.keyDown(key);
    harness_.click(area_, x(col), y(row));
    if (key)
      harness_.keyUp(key);
    settle();
  }
  // Opens the editor over a cell as a user does: the release of a click
  // finds the cell selected by its press and primes the timer, whose expiry
  // opens the editor.
  void openByClick(int col, int row) {
    click(col, row);
    harness_.advance(75);
    settle();
  }
  void type(const std::string &text) {
    harness_.typeText(text);
    settle();
  }
  // A press at (x0, y0), the moves through the given points and the
  // release at the last one, each step taken when the loop idles (a drag
  // loop waits in its own message loop).
  void drag(int x0, int y0, std::vector<std::pair<int, int>> to) {
    harness_.advance(1000);
    std::deque<std::function<void()>> steps;
    // Points, not structured bindings, are captured: clang 14 (the fuzz
    // and sanitizer builds) cannot capture a binding.
    for (const std::pair<int, int> &point : to)
      steps.push_back([=, this] { harness_.mouseMove(area_, point.first, point.second); });
    const std::pair<int, int> last = to.back();
    steps.push_back([=, this] { harness_.mouseUp(area_, last.first, last.second); });
    harness_.onIdle([&steps] {
      if (steps.empty())
        return false;
      auto step = steps.front();
      steps.pop_front();
      step();
      return true;
    });
    harness_.mouseDown(area_, x0, y0);
    settle();
    harness_.onIdle({});
    settle();
  }
  // What the drawing area shows.
  std::vector<COLORREF> picture() {
    settle();
    RECT r{};
    GetClientRect(area_, &r);
    std::vector<COLORREF> px;
    for (int py = 0; py < r.bottom; ++py)
      for (int px_ = 0; px_ < r.right; ++px_)
        px.push_back(wintest::Harness::pixel(area_, px_, py));
    return px;
  }
  // A press, moves and a release by hand, each reaching the grid before
  // the next: a column move runs no loop of its own.
  void sweep(int x0, int y0, std::vector<std::pair<int, int>> to) {
    harness_.advance(1000);
    harness_.mouseDown(area_, x0, y0);
    settle();
    for (auto [px, py] : to) {
      harness_.mouseMove(area_, px, py);
      settle();
    }
    harness_.mouseUp(area_, to.back().first, to.back().second);
    settle();
  }
  bool editorShown() { return run("0 <: eeG.myEditTextEdit.isVisible();") == "TRUE"; }

  HWND area_ = nullptr;
  int rowHead_ = 0, colHead_ = 0, colWidth_ = 0, rowHeight_ = 0;
};

TEST_F(GridEndToEnd, AClickOnASelectedCellOpensTheEditorAfterTheTimerAndReturnStores) {
  // Return reaches the grid when its tab traversal is on and the window's
  // own traversal does not take the key.
  ASSERT_EQ(run("eeG.allowedEditsSet(kCfgEditData); eeG.tabTraverseSet(TRUE); eeW.traversalSet(FALSE);"), "");
  click(2, 3);
  EXPECT_GT(number("eeG.myTimerID"), 0);
  harness_.advance(74);
  settle();
  EXPECT_FALSE(editorShown()) << "the timer has not run out";
  harness_.advance(1);
  settle();
  ASSERT_TRUE(editorShown());
  // Over the cell, with its text and the focus.
  EXPECT_EQ(run("cwRectangle r = eeG.myScrollPane.cellRect(2, 3, TRUE); cwTextEdit t = eeG.myEditTextEdit;\n"
                "0 <: t.xPos() - r.x() <: \",\" <: t.yPos() - r.y() <: \" \" <: t.text() <: \" \" <: "
                "(eeW.focus() == t);"),
            "3,3 B3 1");
  type("42");
  harness_.keyPress(VK_RETURN);
  settle();
  EXPECT_FALSE(editorShown());
  EXPECT_EQ(log(), "1002:2,3 | store 2,3=42 ");
  EXPECT_EQ(run("0 <: eeG.dataGetAsString(2, 3);"), "42");
}

TEST_F(GridEndToEnd, AShiftClickWhileEditingStoresTheTypedTextFirst) {
  ASSERT_EQ(run("eeG.allowedEditsSet(kCfgEditData);"), "");
  openByClick(1, 2);
  ASSERT_TRUE(editorShown());
  type("kept");
  click(3, 4, VK_SHIFT);
  EXPECT_FALSE(editorShown());
  EXPECT_EQ(log(), "1002:1,2 | store 1,2=kept ");
  EXPECT_TRUE(hasValues(run, {{"eeG.dataGetAsString(1, 2)", "kept"},
                              {"eeG.isCellSelected(2, 3)", "TRUE"},
                              {"eeG.isCellSelected(3, 4)", "TRUE"}}));
}

// A head boundary dragged sets the column's width, never below 5 pixels.
TEST_F(GridEndToEnd, DraggingAHeadBoundarySetsAWidth) {
  ASSERT_EQ(run("eeG.allowedEditsSet(kCfgColResize);"), "");
  drag(edge(1), y(0), {{edge(1) + 20, y(0)}, {edge(1) + 30, y(0)}});
  EXPECT_EQ(number("eeG.colWidth(1)"), colWidth_ + 30);
  EXPECT_EQ(log(), "1008:1 | ");
  drag(edge(1) + 30, y(0), {{rowHead_ + 2, y(0)}});
  EXPECT_EQ(number("eeG.colWidth(1)"), 5);
  EXPECT_EQ(log(), "1008:1 | ");
}

// Column 2 dragged by its head past the middle of column 5 lands after it;
// the last column shown is in the right-hand scroll zone, so the grid
// scrolls on the way. Neither the frame nor the drop line stays behind.
TEST_F(GridEndToEnd, DraggingAColumnHeadMovesTheColumnWhenMovesAreAllowed) {
  RECT r{};
  GetClientRect(area_, &r);
  // The last point is in the right-hand scroll zone: the grid scrolls one
  // column and the line goes on to after column 5.
  std::vector<std::pair<int, int>> path = {{x(3) + 1, y(0)}, {x(4) + 1, y(0)}, {int(r.right) - 5, y(0)}};
  sweep(x(2), y(0), path);
  EXPECT_EQ(run("0 <: eeCols(eeG) <: \"| \" <: eeG.myCurrentMode;"), "1 2 3 4 5 | kGrdNone")
      << "moves are not allowed";
  EXPECT_EQ(log(), "| ");
  ASSERT_EQ(run("eeG.allowedEditsSet(kCfgColMove); eeG.unselectAll(); eeG.scrollTo(1, 1); eeG.draw();"), "");
  settle();
  sweep(x(2), y(0), path);
  EXPECT_EQ(run("0 <: eeCols(eeG) <: \"| \" <: eeG.dataGet(5, 1) <: \" \" <: eeG.isColSelected(5);"),
            "1 3 4 5 2 | B1 TRUE");
  EXPECT_EQ(log(), "1010:2,5 | ");
  EXPECT_EQ(run("0 <: eeG.myCurrentMode <: \" \" <: eeG.firstColDisplayed();"), "kGrdNone 2");
  std::vector<COLORREF> after = picture();
  ASSERT_EQ(run("eeG.draw();"), "");
  EXPECT_EQ(picture(), after);
}

} // namespace
