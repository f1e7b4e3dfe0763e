// A grid of 100,000 rows and 20 columns whose language subclass answers
// cells from its own key array and sorts that array: the time of building
// it, of scrolling a page (the scroll and a fetch of every cell then on
// show), of a sort through the subclass, and of deleting 1,000 selected
// rows from a grid whose row map is empty and from one whose map is full.
// Prints milliseconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/userlibs.h"
#include "winenv/wappl.h"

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

double timed(const char *label, const std::string &text) {
  auto start = std::chrono::steady_clock::now();
  std::string out = Qel_TestRunText(text);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-44s %9.1f ms  %s\n", label, ms, out.c_str());
  return ms;
}

TEST(GridBench, HundredThousandRows) {
  // The core loads latticore from its home's libs folder at start-up.
  // The windows must outlive the statements that make and use them.
  gQel->DestroyUserWindows = 0;
  auto *app = new cQelApplication("bench", 10, 10, 1000, 800, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  ASSERT_EQ(Qel_TestRunText(kClasses), "");
  timed("build 100,000 x 20 (keys made by the subclass)", "bnW = new bnOwner(); bnG = new bnGrid(bnW, 100000);");
  timed("fetch one page", "0 <: bnPage(bnG);");
  timed("scroll a page down and fetch it", "bnG.scrollUpOrDown(bnG.maxNumViewableRows()); 0 <: bnPage(bnG);");
  timed("scroll to row 90,000 and fetch the page", "bnG.scrollToRow(90000); 0 <: bnPage(bnG);");
  timed("sort through the subclass",
        "any[*] o = new any[2]; string[*] n = new string[1]; string[*] d = new string[1];\n"
        "bnG.colNameSet(1, \"key\"); n[0] = \"key\"; d[0] = \"up\"; o[0] = n; o[1] = d;\n"
        "bnG.sortOrderSet(o); bnG.sort(); 0 <: bnG.dataGet(1, 1) <= bnG.dataGet(1, 2);");
  timed("delete 1,000 selected rows (empty row map)",
        "bnG.selectRows(5001, 6000); bnG.rowDelete(5001, 1000); 0 <: bnG.rowLimit() <: \" \" <: bnG.rowMap(5001);");
  timed("delete 1,000 selected rows (full row map)",
        "bnG.selectRows(1, 1000); bnG.rowDelete(1, 1000); 0 <: bnG.rowLimit() <: \" \" <: bnG.rowMap(1);");
  timed("drag row 2 to row 98,000", "bnG.dragRow(2, 98000); 0 <: bnG.rowMap(98000);");
  gQel->UserApplication = nullptr;
}

} // namespace
