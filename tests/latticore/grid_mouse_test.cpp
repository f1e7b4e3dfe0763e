// The grid in a running window: the events of its drawing area reach the
// owner window's handleMessage, which offers them to the grid first. An
// expose repaints the grid through the update event; scripted presses,
// motion and releases select cells, columns and rows, sweep with
// auto-scroll, and start the editing timer on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../winenv/winenv_fixture.h"
#include "grid_lang_fixture.h"
#include "ui/udrarea.h"
#include "ui/uevents.h"
#include "winenv/wdlg.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

namespace {

const char *const kClasses = R"(
class gmGrid : grdGrid {
  public: long cellPresses;
  gmGrid(cwWindow parent, long height);
  any subClassFetchData(long col, long row);
  void mouseDownCellSelect(long col, long row, cwKeyboardModifiers keyMods);
};
gmGrid::gmGrid(cwWindow parent, long height) : grdGrid(parent, 0, 0, 380, height, 5, 10, FALSE, TRUE) {
  cellPresses = 0;
}
void gmGrid::mouseDownCellSelect(long col, long row, cwKeyboardModifiers keyMods) {
  cellPresses = cellPresses + 1;
  grdGrid::mouseDownCellSelect(col, row, keyMods);
}
any gmGrid::subClassFetchData(long col, long row) { return sprintf("%c%d", 64 + col, row); }
string gmLogged(string text, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (code == 1019 || code == 1020) return sprintf("%s%d:%d,%d ", text, code, param1, param2);
  if (code == 1007) return sprintf("%s%d ", text, code);
  return text;
}
class gmOwner : cwDialogWindow {
  public: string log; gmGrid grid;
  gmOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
gmOwner::gmOwner() : cwDialogWindow(NIL, "grid", 0, 0, 400, 140, FALSE, cwWinDefaultDialogStyle, cwCoordsPixels) {
  log = "";
}
void gmOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message; long answer;
  if (grid != NIL && code < 1000) {
    answer = grid.handleMessage(source, message, param1, param2);
    if (code == 118) log = sprintf("%stimer:%d ", log, answer);
    return;
  }
  log = gmLogged(log, message, param1, param2);
}
class gmScreen : cwScreenWindow {
  public: gmGrid grid; long updates;
  gmScreen();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
gmScreen::gmScreen() : cwScreenWindow("grid", 0, 0, 400, 220, TRUE, cwWinDefaultStyle, cwCoordsPixels) { updates = 0; }
void gmScreen::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (code == 106) updates = updates + 1;
  if (grid != NIL && code < 1000) grid.handleMessage(source, message, param1, param2);
}
)";

// The drawing area of the grid in `w`: the one user drawing area of the
// language's own class among its descendants (the picture editor has a
// class of its own).
cQelWindow *gridArea(cQelWindow *w) {
  for (cQelWindow *c = w ? w->myFirstChild : nullptr; c; c = c->myNextSibling) {
    if (c->typeID() == kQelIDDrawingArea)
      return c;
    if (cQelWindow *found = gridArea(c))
      return found;
  }
  return nullptr;
}

cQelWindow *topWindow(bool dialog) {
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
    if (c->myContainerCode == kQelContainerScreen &&
        (dynamic_cast<cQelDialogWindow *>(c) != nullptr) == dialog)
      return c;
  return nullptr;
}

class GridMouse : public GridLangTest {
protected:
  void SetUp() override {
    start(kClasses, "gmOwner gmW = new gmOwner(); gmGrid gmG = new gmGrid(gmW, 120); gmW.grid = gmG;\n"
                    "gmW.show();");
    settle();
    area_ = gridArea(topWindow(true));
    ASSERT_NE(area_, nullptr);
    rowHead_ = number("gmG.rowHeadWidth()");
    colHead_ = number("gmG.colHeadHeight()");
    colWidth_ = number("gmG.colWidth(1)");
    rowHeight_ = number("gmG.defaultRowHeight()");
    log();
  }
  void settle() {
    harness_.runUntilIdle();
    Qel_wUpdateDisplay();
  }
  static int number(const std::string &expr) { return std::stoi(run("0 <: " + expr + ";")); }
  static std::string log() { return run("0 <: gmW.log; gmW.log = \"\";"); }
  // The middle of a cell in pixels of the drawing area; 0 is a head.
  int x(int col) const { return col == 0 ? rowHead_ / 2 : rowHead_ + (col - 1) * colWidth_ + colWidth_ / 2; }
  int y(int row) const {
    return row == 0 ? colHead_ / 2 : colHead_ + (row - 1) * rowHeight_ + rowHeight_ / 2;
  }
  HWND hwnd() const { return area_->toWindowHandle(); }
  // Apart from the last press by more than the double-click time.
  void click(int col, int row, UINT key = 0) {
    harness_.advance(1000);
    if (key)
      harness_.keyDown(key);
    harness_.click(hwnd(), x(col), y(row));
    if (key)
      harness_.keyUp(key);
    settle();
  }
  // Which of the given cells are selected, as a string of 0 and 1.
  static std::string selected(const std::string &cells) {
    std::string out;
    int col = 0, row = 0;
    for (const char *p = cells.c_str(); std::sscanf(p, "%d,%d", &col, &row) == 2;) {
      out +=
          run("0 <: gmG.isCellSelected(" + std::to_string(col) + ", " + std::to_string(row) + ");") == "TRUE"
              ? '1'
              : '0';
      p = std::strchr(p, ' ');
      if (!p)
        break;
      ++p;
    }
    return out;
  }

  cQelWindow *area_ = nullptr;
  int rowHead_ = 0, colHead_ = 0, colWidth_ = 0, rowHeight_ = 0;
};

// A scripted click reaches the grid through its window: the press and the
// release are reported to the owner with the cell under the pointer.
TEST_F(GridMouse, AClickSelectsTheCellAndIsReported) {
  click(2, 3);
  EXPECT_EQ(log(), "1019:2,3 1020:2,3 ");
  EXPECT_EQ(selected("2,3 2,2 3,3"), "100");
  EXPECT_EQ(number("gmG.cellPresses"), 1) << "a language override takes part";
  // The corner unselects everything and reports nothing.
  click(0, 0);
  EXPECT_EQ(log(), "1020:0,0 ");
  EXPECT_EQ(selected("2,3"), "0");
}

TEST_F(GridMouse, ShiftAndCtrlClicks) {
  // Shift extends the current region from its anchor.
  click(2, 2);
  click(4, 4, VK_SHIFT);
  EXPECT_EQ(selected("2,2 3,3 4,4 5,4 4,5"), "11100");
  // Ctrl toggles whole columns, one at a time.
  click(2, 0);
  click(4, 0, VK_CONTROL);
  EXPECT_EQ(selected("2,1 3,1 4,7"), "101");
  click(2, 0, VK_CONTROL);
  EXPECT_EQ(selected("2,1 4,7"), "01");
  // Shift on whole rows grows the rows to the clicked row.
  click(0, 2);
  click(3, 4, VK_SHIFT);
  EXPECT_EQ(selected("1,2 5,3 1,4 1,5"), "1110");
  log();
  // Shift and Ctrl together count as a plain click.
  harness_.keyDown(VK_SHIFT);
  click(2, 5, VK_CONTROL);
  harness_.keyUp(VK_SHIFT);
  EXPECT_EQ(selected("2,5 1,2"), "10");
  EXPECT_EQ(log(), "1019:2,5 1020:2,5 ");
}

TEST_F(GridMouse, ModifiersAreComparedExactly) {
  // The same through handleMessage, with the modifier words themselves.
  struct Case {
    int mods;
    const char *cells; // 2,2 3,3 4,4 after a press on 4,4 with an anchor at 2,2
  } cases[] = {{0, "001"}, {1, "111"}, {2, "001"}, {3, "001"}};
  for (const Case &c : cases) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "gmG.unselectAll(); gmG.selectRegion(new grdRect(2, 2, 1, 1));\n"
                  "gmG.handleMessage(gmG.myDrawArea.da(), cwWinMouseDown, %d, new cwPoint(%d, %d));\n"
                  "gmG.handleMessage(gmG.myDrawArea.da(), cwWinMouseUp, %d, new cwPoint(%d, %d));",
                  c.mods, x(4), y(4), c.mods, x(4), y(4));
    ASSERT_EQ(run(text), "");
    EXPECT_EQ(selected("2,2 3,3 4,4"), c.cells) << "modifiers " << c.mods;
  }
}

// A cell region does not grow into whole rows or columns; events whose
// param2 is not a point are taken without effect.
TEST_F(GridMouse, RefusedResizesAndEventsWithoutAPoint) {
  ASSERT_EQ(run("gmG.selectRegion(new grdRect(2, 2, 1, 1)); gmG.doResizeSelection(0, 5);\n"
                "gmG.doResizeSelection(3, 0);"),
            "");
  EXPECT_EQ(
      run("grdRect r = gmG.selectionsGet().curRegion(); 0 <: r.col() <: r.row() <: r.width() <: r.height();"),
      "2211");
  EXPECT_EQ(
      run("any[*] odd = new any[3] = {5, \"text\", NIL}; long i;\n"
          "for (i = 0; i < 3; i++) 0 <: gmG.handleMessage(gmG.myDrawArea.da(), cwWinMouseDown, 0, odd[i])\n"
          "  <: gmG.handleMessage(gmG.myDrawArea.da(), cwWinMouseMotion, 0, odd[i]);"),
      "111111");
  EXPECT_EQ(selected("2,2"), "1");
}

// Sweeping cells down into the bottom zone scrolls one row per motion and
// grows the selection; motion over a head neither scrolls nor selects.
TEST_F(GridMouse, ASweepScrollsAtTheBottom) {
  int shown = number("gmG.lastRowFullyDisplayed()");
  ASSERT_LT(shown, 10) << "the grid must be too short for its rows";
  harness_.mouseDown(hwnd(), x(2), y(2));
  settle();
  int bottom = y(shown);
  for (int i = 0; i < 3; ++i) {
    harness_.mouseMove(hwnd(), x(3), bottom + (i % 2));
    settle();
  }
  EXPECT_EQ(number("gmG.firstRowDisplayed()"), 4);
  // A head: no scroll, no change.
  harness_.mouseMove(hwnd(), x(0), bottom);
  settle();
  EXPECT_EQ(number("gmG.firstRowDisplayed()"), 4);
  harness_.mouseUp(hwnd(), x(3), bottom);
  settle();
  // The rows grew to the row under the pointer before each scroll.
  std::string end = std::to_string(shown + 2), past = std::to_string(shown + 3);
  EXPECT_EQ(selected("2,2 3,2 3," + end + " 3," + past + " 4,3 1,3"), "111000");
  EXPECT_EQ(run("0 <: gmG.myCurrentMode;"), "kGrdNone");
  // Whole columns: a motion in the right zone anywhere scrolls sideways.
  ASSERT_EQ(run("gmG.scrollToRow(1);"), "");
  harness_.mouseDown(hwnd(), x(1), y(0));
  settle();
  EXPECT_EQ(run("0 <: gmG.myCurrentMode;"), "kGrdSelectCols");
  harness_.mouseMove(hwnd(), area_->wWidth() - 5, y(0));
  settle();
  harness_.mouseUp(hwnd(), area_->wWidth() - 5, y(0));
  settle();
  EXPECT_EQ(number("gmG.firstColDisplayed()"), 2);
}

// A click on a selected cell of an editable grid primes the 75 ms timer;
// its expiry reaches the grid's handleMessage, which starts the edit and
// ends the timer. A double click deletes it first.
TEST_F(GridMouse, AClickStartsTheEditTimerAndADoubleClickDeletesIt) {
  click(2, 2);
  EXPECT_EQ(number("gmG.myTimerID"), -1) << "no edits allowed";
  ASSERT_EQ(run("gmG.allowedEditsSet(kCfgEditData);"), "");
  log();
  click(2, 2);
  EXPECT_GT(number("gmG.myTimerID"), 0);
  EXPECT_EQ(run("0 <: gmG.curCell().col() <: gmG.curCell().row();"), "22");
  harness_.advance(74);
  settle();
  // A press inside the selection keeps it and is not reported.
  EXPECT_EQ(log(), "1020:2,2 ") << "still pending";
  harness_.advance(1);
  settle();
  EXPECT_EQ(log(), "timer:1 ");
  EXPECT_EQ(number("gmG.myTimerID"), -1);
  // Double click: press, release, press, release within the double-click time.
  harness_.click(hwnd(), x(3), y(3));
  harness_.click(hwnd(), x(3), y(3));
  settle();
  EXPECT_EQ(number("gmG.myTimerID"), -1);
  harness_.advance(200);
  settle();
  EXPECT_EQ(log(), "1019:3,3 1020:3,3 1007 1020:3,3 ");
}

// An expose of the drawing area repaints the grid through the update event
// and the owner's handleMessage alone.
TEST_F(GridMouse, AnExposeRepaintsThroughTheUpdateEvent) {
  ASSERT_EQ(run("gmScreen gmS = new gmScreen(); gmGrid gmH = new gmGrid(gmS, 200); gmS.grid = gmH;\n"
                "long c; for (c = 1; c <= 5; c++) gmH.colDataTypeSet(c, kGrdText);\n"
                "gmH.selectRegion(new grdRect(2, 2, 2, 3)); gmH.cellAttrGet(4, 5, FALSE, "
                "TRUE).cellModifiedSet(TRUE);\n"
                "gmH.myDrawArea.da().erase();"),
            "");
  cQelWindow *screen = topWindow(false);
  ASSERT_NE(screen, nullptr);
  cQelWindow *area = gridArea(screen);
  ASSERT_NE(area, nullptr);
  harness_.runUntilIdle();
  ASSERT_EQ(run("gmS.updates = 0;"), "");
  InvalidateRect(area->toWindowHandle(), nullptr, TRUE);
  settle();
  EXPECT_GE(number("gmS.updates"), 1);
  std::string png = ::testing::TempDir() + "latticore_grid_expose.png";
  ASSERT_TRUE(wintest::Harness::writePng(screen->toWindowHandle(), png));
  winenvtest::expectMatchesGolden(png, "grid_lines_selection");
}

} // namespace
