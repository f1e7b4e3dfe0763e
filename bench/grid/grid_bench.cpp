// A grid of 100,000 rows and 20 columns whose language subclass answers
// cells from its own key array and sorts that array: the time of building
// it, of scrolling a page (the scroll and a fetch of every cell then on
// show), of a sort through the subclass, and of deleting 1,000 selected
// rows from a grid whose row map is empty and from one whose map is full.
// Then the repaint of a full 1280 by 1024 window of cells through the real
// update path: an expose of the grid's drawing area, the update event to the
// window's handleMessage, the grid drawing and fetching every cell shown.
// Prints milliseconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "benchsize.h"
#include "benchtimer.h"
#include "support/userlibs.h"
#include "ui/udrarea.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wutils.h"

namespace {

const char *const kClasses = R"(
class bnOwner : cwScreenWindow { public: bnOwner(); };
bnOwner::bnOwner() : cwScreenWindow("bench", 0, 0, 900, 700, TRUE, cwWinDefaultStyle, cwCoordsPixels) { }
class bnGrid : grdGrid {
  public: long[*] keys;
  bnGrid(cwWindow parent, long rows);
  any subClassFetchData(long col, long row);
  void subClassSort(any[*] order);
};
bnGrid::bnGrid(cwWindow parent, long rows) : grdGrid(parent, 0, 0, 880, 660, 20, rows) {
  long i; long seed = 12345;
  keys = new long[rows];
  for (i = 0; i < rows; i++) { seed = (seed * 16807) % 2147483647; keys[i] = seed % 1000000; }
}
any bnGrid::subClassFetchData(long col, long row) { return keys[row - 1] + col; }
void bnGrid::subClassSort(any[*] order) { keys.sort(1, "", 0); }
long bnPage(bnGrid g) { long r; long c; long sum = 0; any v;
  for (r = g.firstRowDisplayed(); r <= g.lastRowDisplayed(); r++)
    for (c = g.firstColDisplayed(); c <= g.lastColDisplayed(); c++) { v = g.dataGet(c, r); sum = sum + 1; }
  return sum; }
bnOwner bnW; bnGrid bnG;
)";

TEST(GridBench, HundredThousandRows) {
  // The core loads latticore from its home's libs folder at start-up.
  // The windows must outlive the statements that make and use them.
  gQel->DestroyUserWindows = 0;
  auto *app = new cQelApplication("bench", 10, 10, 1000, 800, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  ASSERT_EQ(Qel_TestRunText(kClasses), "");
  // Rows, and a hundredth of them: the block deleted, and the unit of the
  // places scrolled to and dragged to.
  const long rows = benchSize(100000, 2000), k = rows / 100;
  auto at = [k](long hundredths) { return std::to_string(hundredths * k); };
  timed("build 100,000 x 20 (keys made by the subclass)",
        "bnW = new bnOwner(); bnG = new bnGrid(bnW, " + std::to_string(rows) + ");");
  timed("fetch one page", "0 <: bnPage(bnG);");
  timed("scroll a page down and fetch it", "bnG.scrollUpOrDown(bnG.maxNumViewableRows()); 0 <: bnPage(bnG);");
  timed("scroll to row 90,000 and fetch the page", "bnG.scrollToRow(" + at(90) + "); 0 <: bnPage(bnG);");
  timed("sort through the subclass",
        "any[*] o = new any[2]; string[*] n = new string[1]; string[*] d = new string[1];\n"
        "bnG.colNameSet(1, \"key\"); n[0] = \"key\"; d[0] = \"up\"; o[0] = n; o[1] = d;\n"
        "bnG.sortOrderSet(o); bnG.sort(); 0 <: bnG.dataGet(1, 1) <= bnG.dataGet(1, 2);");
  timed("delete 1,000 selected rows (empty row map)",
        "bnG.selectRows(" + at(5) + " + 1, " + at(6) + "); bnG.rowDelete(" + at(5) + " + 1, " + at(1) +
            "); 0 <: bnG.rowLimit() <: \" \" <: bnG.rowMap(" + at(5) + " + 1);");
  timed("delete 1,000 selected rows (full row map)", "bnG.selectRows(1, " + at(1) + "); bnG.rowDelete(1, " +
                                                         at(1) +
                                                         "); 0 <: bnG.rowLimit() <: \" \" <: bnG.rowMap(1);");
  timed("drag row 2 to row 98,000", "bnG.dragRow(2, " + at(98) + "); 0 <: bnG.rowMap(" + at(98) + ");");
  gQel->UserApplication = nullptr;
}

const char *const kPaintClasses = R"(
class bnPaintGrid : grdGrid {
  public: long fetches;
  bnPaintGrid(cwWindow parent, long width, long height);
  any subClassFetchData(long col, long row);
};
bnPaintGrid::bnPaintGrid(cwWindow parent, long width, long height)
    : grdGrid(parent, 0, 0, width, height, 12, 10000, FALSE, TRUE) { fetches = 0; }
any bnPaintGrid::subClassFetchData(long col, long row) {
  fetches = fetches + 1;
  if (col % 2 == 0) return row * 100 + col;
  return sprintf("row %d col %d", row, col);
}
class bnPaintOwner : cwScreenWindow {
  public: bnPaintGrid grid; long updates;
  bnPaintOwner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
bnPaintOwner::bnPaintOwner() : cwScreenWindow("paint", 0, 0, 1280, 1024, TRUE, cwWinDefaultStyle, cwCoordsPixels) {
  updates = 0;
}
void bnPaintOwner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  long code = message;
  if (code == 106) updates = updates + 1;
  if (grid != NIL && code < 1000) grid.handleMessage(source, message, param1, param2);
}
bnPaintOwner bnP; bnPaintGrid bnPG;
)";

cQelWindow *userArea(cQelWindow *w) {
  for (cQelWindow *c = w ? w->myFirstChild : nullptr; c; c = c->myNextSibling) {
    if (c->typeID() == kQelIDDrawingArea)
      return c;
    if (cQelWindow *found = userArea(c))
      return found;
  }
  return nullptr;
}

TEST(GridBench, RepaintAFullWindowOfCells) {
  gQel->DestroyUserWindows = 0;
  wintest::Harness harness;
  auto *app = new cQelApplication("bench", 10, 10, 1000, 800, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  ASSERT_EQ(Qel_TestRunText(kPaintClasses), "");
  // About 40 rows of 12 columns fill the window.
  ASSERT_EQ(
      Qel_TestRunText("bnP = new bnPaintOwner(); bnPG = new bnPaintGrid(bnP, 1280, 1024); bnP.grid = bnPG;\n"
                      "bnPG.defaultRowHeightSet(25);\n"
                      "bnPG.defaultColWidthSet((1280 - bnPG.rowHeadWidth() - 20) / 12, TRUE);"),
      "");
  harness.runUntilIdle();
  Qel_wUpdateDisplay();
  cQelWindow *area = userArea(static_cast<cQelWindow *>(app));
  ASSERT_NE(area, nullptr);
  std::vector<double> ms;
  for (int i = 0; i < 31; ++i) {
    auto start = std::chrono::steady_clock::now();
    InvalidateRect(area->toWindowHandle(), nullptr, FALSE);
    harness.runUntilIdle();
    Qel_wUpdateDisplay();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s %9.1f ms  (best %.1f; %s rows x %s columns, %s updates, %s fetches)\n",
              "repaint 1280 x 1024 of cells (median of 31)", ms[ms.size() / 2], ms.front(),
              Qel_TestRunText("0 <: bnPG.lastRowDisplayed() - bnPG.firstRowDisplayed() + 1;").c_str(),
              Qel_TestRunText("0 <: bnPG.lastColDisplayed() - bnPG.firstColDisplayed() + 1;").c_str(),
              Qel_TestRunText("0 <: bnP.updates;").c_str(), Qel_TestRunText("0 <: bnPG.fetches;").c_str());
  gQel->UserApplication = nullptr;
}

} // namespace
