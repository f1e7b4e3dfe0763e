// Grid printing as a program starts it: a grid three column pages wide
// printed to a PDF (page count with pdfinfo, a page against its golden
// image with pdftoppm) and to metafiles (read back with libwmf's
// wmf2svg), fitting, page ranges, the header's page number, cancelling in
// the middle and the delay before the printer window goes, on the
// virtual clock.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../winenv/winenv_fixture.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/prefs.h"
#include "grid_lang_fixture.h"
#include "support/command.h"
#include "win32/winprint.h"
#include "winenv/wprogress.h"
#include "winenv/wpushb.h"

namespace {

const char *const kClasses = R"(
class gpGrid : grdGrid {
  public: long stopAt; long hardMax;
  gpGrid(cwWindow parent, long cols, long rows);
  any subClassFetchData(long col, long row);
  long subClassIsAtHardMax(long currRow);
};
class gpOwner : cwScreenWindow { public: gpOwner(); };
gpOwner::gpOwner() : cwScreenWindow("print", 0, 0, 400, 220, TRUE, cwWinDefaultStyle, cwCoordsPixels) { }
gpGrid::gpGrid(cwWindow parent, long cols, long rows) : grdGrid(parent, 0, 0, 380, 200, cols, rows, FALSE, TRUE) { stopAt = 0; hardMax = -1; }
long gpGrid::subClassIsAtHardMax(long currRow) { return hardMax; }
any gpGrid::subClassFetchData(long col, long row) {
  if (row == stopAt) { stopAt = 0; gpPressCancel(); }
  return sprintf("%c%d", 64 + col, row);
}
string gpAttrs(grdPrintAttr a) {
  return sprintf("rows %d-%d cols %d-%d pages %d-%d", a.myRowBegin, a.myRowEnd, a.myColBegin, a.myColEnd,
                 a.myPageBegin, a.myPageEnd);
}
)";

// What the user does in the progress box: press its Cancel button.
void pressCancel() {
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
    if (auto *box = dynamic_cast<cQelProgressBox *>(c); box && !box->myDestroyed)
      box->handleChildNotify(box->myAbortButton, kQelClickEvent, 0, nullptr);
}

const cQelTypeReg kTestFunctions[] = {
    {kQelRegFunction, 0, 0, kQelTypeVoid, "gpPressCancel", nullptr,
     reinterpret_cast<const void *>(&pressCancel), "Press Cancel in the progress box"},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

class GridPrint : public GridLangTest {
protected:
  // Both suites of this program share one load of the library.
  static void SetUpTestSuite() {
    static bool loaded = false;
    if (!loaded) {
      loaded = true;
      GridLangTest::SetUpTestSuite();
    }
  }
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    gQel->Printer = nullptr;
    for (const char *name : {"PRINT_DELAY", ".PrintFileName", "PrintRange"})
      Qel_DeletePreference(name);
    static bool registered = false;
    if (!registered) {
      registered = true;
      Qel_TypeReg(kTestFunctions);
    }
    dir = ::testing::TempDir() + "gridprint_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Six columns of 300 pixels: two to a page across, three pages wide;
    // fifteen rows of 100 pixels: two row pages.
    start(kClasses, "gpOwner gpW = new gpOwner(); gpGrid gpG = new gpGrid(gpW, 6, 15); long c;\n"
                    "for (c = 1; c <= 6; c++) { gpG.colDataTypeSet(c, kGrdText); gpG.colWidthSet(c, 300); }\n"
                    "gpG.defaultRowHeightSet(100);\n"
                    "grdPrintAttr gpA = new grdPrintAttr();");
    harness_.runUntilIdle();
  }
  void TearDown() override {
    Qel_DeletePreference("PRINT_DELAY");
    gQel->Printer = nullptr;
    GridLangTest::TearDown();
  }
  // Prints to a PDF and ends the document (the default delay is 3 s).
  std::string printPdf(const std::string &name, const std::string &setup = "") {
    std::string pdf = dir + name + ".pdf";
    Qel_SetStringPreference(".PrintFileName", pdf.c_str());
    std::string out = run(setup + "gpG.printGrid(gpW, gpA);");
    harness_.advance(3000);
    return out.empty() ? pdf : "run: " + out;
  }
  static int pages(const std::string &pdf) {
    std::string info = commandOutput("pdfinfo '" + pdf + "' 2>&1");
    std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  std::string dir;
};

// Three column pages of the first three rows.
TEST_F(GridPrint, ThreePagesAcrossToPdf) {
  std::string pdf = printPdf("grid", "gpA.myRowEnd = 3; ");
  EXPECT_EQ(pages(pdf), 3);
  EXPECT_EQ(run("0 <: gpAttrs(gpA);"), "rows 1-3 cols 1-6 pages 1-3");
  std::string png = dir + "page2";
  ASSERT_EQ(std::system(("pdftoppm -r 30 -f 2 -l 2 -singlefile -png '" + pdf + "' '" + png + "'").c_str()),
            0);
  winenvtest::expectMatchesGolden(png + ".png", "grid_print_page2");
}

// Metafile pages read back as SVG: the cells of each page, and the header
// and footer with the page number.
class GridPrintMetafile : public GridPrint {
protected:
  void SetUp() override {
    GridPrint::SetUp();
    base = dir + "page";
    ASSERT_EQ(run("cwPrinter gpM = new cwPrinter(\"Metafile;" + base + "\"); gpM.setAsCurrent();"), "");
    // The same layout on this printer's page: two columns of six across
    // and ten rows of fifteen down.
    ASSERT_EQ(run("double gpPx = gpW.xCoordUnit(cwCoordsInches);\n"
                  "long gpCw = (gpM.width(cwCoordsInches) * gpPx - gpG.rowHeadWidth()) / 2.5;\n"
                  "long gpRh = (gpM.height(cwCoordsInches) * gpPx - gpG.colHeadHeight()) / 10.5;\n"
                  "for (c = 1; c <= 6; c++) gpG.colWidthSet(c, gpCw); gpG.defaultRowHeightSet(gpRh);"),
              "");
  }
  // The texts of written page n (1-based), or "missing".
  std::string page(int n) {
    std::string wmf = base + std::to_string(n) + ".wmf", svg = dir + std::to_string(n) + ".svg";
    if (!std::filesystem::exists(wmf))
      return "missing";
    if (std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()) != 0)
      return "unreadable";
    return "|" + commandOutput("grep -o '>[^<]*</text>' '" + svg +
                               "' | sed 's/^>//; s/<\\/text>$//' | tr '\\n' '|'");
  }
  static bool has(const std::string &texts, const std::string &word) {
    return texts.find("|" + word + "|") != std::string::npos;
  }
  std::string base;
};

TEST_F(GridPrintMetafile, PagesRunAcrossFirstWithTheirCellsHeaderAndFooter) {
  ASSERT_EQ(run("gpA.myHeader = \"Page %PAGE\"; gpA.myFooter = \"end of %page\"; gpG.printGrid(gpW, gpA);"),
            "");
  EXPECT_EQ(run("0 <: gpAttrs(gpA);"), "rows 1-15 cols 1-6 pages 1-6");
  struct Expect {
    int page;
    const char *in[4];
    const char *out[2];
  } expects[] = {
      {1, {"A1", "B1", "Page 1", "end of 1"}, {"C1", "A11"}},
      {2, {"C1", "D1", "Page 2", "end of 2"}, {"B1", "E1"}},
      {3, {"E1", "F1", "Page 3", "end of 3"}, {"D1", "E11"}},
      {4, {"A11", "B15", "Page 4", "end of 4"}, {"A1", "C11"}},
      {6, {"E11", "F15", "Page 6", "end of 6"}, {"F1", "D11"}},
  };
  for (const Expect &e : expects) {
    std::string texts = page(e.page);
    for (const char *w : e.in)
      EXPECT_NE(texts.find(w), std::string::npos) << "page " << e.page << " lacks " << w << ": " << texts;
    for (const char *w : e.out)
      EXPECT_FALSE(has(texts, w)) << "page " << e.page << " has " << w << ": " << texts;
  }
  EXPECT_EQ(page(7), "missing");
}

TEST_F(GridPrintMetafile, PageRangeFromThreeToTheEnd) {
  ASSERT_EQ(run("gpA.myPageBegin = 3; gpG.printGrid(gpW, gpA);"), "");
  EXPECT_EQ(run("0 <: gpAttrs(gpA);"), "rows 1-15 cols 1-6 pages 3-6");
  EXPECT_TRUE(has(page(1), "E1")) << page(1);
  EXPECT_TRUE(has(page(2), "A11")) << page(2);
  EXPECT_TRUE(has(page(4), "F15")) << page(4);
  EXPECT_EQ(page(5), "missing");
}

TEST_F(GridPrintMetafile, FitIntoOnePageAcross) {
  ASSERT_EQ(run("gpA.myFitIntoX = 1; gpG.printGrid(gpW, gpA);"), "");
  std::string first = page(1);
  for (const char *w : {"A1", "C1", "F1"})
    EXPECT_TRUE(has(first, w)) << w << ": " << first;
  // Shrunk to a third across, the rows shrink alike: all fit one page.
  EXPECT_TRUE(has(first, "F15")) << first;
  EXPECT_EQ(page(2), "missing");
}

// Fitting down shrinks until the rows fit one page; the columns shrink
// with them.
TEST_F(GridPrintMetafile, FitIntoOnePageDown) {
  ASSERT_EQ(run("gpA.myFitIntoY = 1; gpG.printGrid(gpW, gpA);"), "");
  EXPECT_TRUE(has(page(1), "A1") && has(page(1), "A15")) << page(1);
  EXPECT_EQ(run("0 <: gpA.myPageEnd;"), "2") << "two column pages of one row page";
  EXPECT_EQ(page(3), "missing");
}

TEST_F(GridPrintMetafile, StackedColumnBlocksShareTheirRows) {
  ASSERT_EQ(run("gpA.myMultColRows = TRUE; gpG.printGrid(gpW, gpA);"), "");
  std::string first = page(1);
  for (const char *w : {"A1", "B1", "C1", "E1", "F1"})
    EXPECT_TRUE(has(first, w)) << w << ": " << first;
  // One page per row block, every block of columns on it.
  int written = 0;
  while (page(written + 1) != "missing")
    ++written;
  EXPECT_GT(written, 1);
  EXPECT_EQ(run("0 <: gpA.myPageEnd;"), std::to_string(written));
  std::string last = page(written);
  EXPECT_TRUE(has(last, "A15") && has(last, "C15") && has(last, "E15")) << last;
}

// Cancel pressed while page 4 is drawn (row 12 is first fetched there):
// pages 1 to 4 stay printed, 5 and 6 are not.
TEST_F(GridPrintMetafile, CancelInTheMiddle) {
  ASSERT_EQ(run("gpG.stopAt = 12; gpG.printGrid(gpW, gpA);"), "");
  EXPECT_TRUE(has(page(4), "A12")) << page(4);
  EXPECT_EQ(page(5), "missing");
  EXPECT_EQ(run("0 <: cwProgressDialogActive();"), "FALSE");
}

// A block that cannot hold one row even alone prints nothing, and the
// print ends.
TEST_F(GridPrintMetafile, StackedBlocksThatCannotHoldARowPrintNothing) {
  ASSERT_EQ(run("gpG.defaultRowHeightSet(5000); gpA.myMultColRows = TRUE; gpG.printGrid(gpW, gpA);"), "");
  EXPECT_EQ(page(1), "missing");
  EXPECT_EQ(run("0 <: cwProgressDialogActive();"), "FALSE");
}

// The data tell their size once asked past their end; data that never
// do leave the row limit as it was, and no probe wraps past 32 bits.
TEST_F(GridPrintMetafile, SoftRowMaximumBecomesTheRealRowCount) {
  ASSERT_EQ(
      run("gpG.vertScrollSoftMaxSet(1, 15); gpG.hardMax = 40; gpA.myPageEnd = 1; gpG.printGrid(gpW, gpA);"),
      "");
  EXPECT_EQ(run("0 <: gpG.rowLimit() <: \" \" <: gpG.vertScrollSoftMax();"), "40 FALSE");
  ASSERT_EQ(run("gpG.hardMax = -1; gpG.vertScrollSoftMaxSet(1, 15); long gpRows = gpG.rowLimit();\n"
                "grdPrintAttr gpB = new grdPrintAttr(); gpB.myPageEnd = 1; gpG.printGrid(gpW, gpB);"),
            "");
  EXPECT_EQ(run("0 <: (gpG.rowLimit() == gpRows) <: \" \" <: gpG.vertScrollSoftMax();"), "1 FALSE");
}

// Cancel pressed while page 1 is drawn: that page stays printed, the rest
// are not, and the document is ended at once, without the delay.
TEST_F(GridPrint, CancelEndsTheDocument) {
  std::string pdf = dir + "cancel.pdf";
  Qel_SetStringPreference(".PrintFileName", pdf.c_str());
  ASSERT_EQ(run("gpA.myRowEnd = 1; gpG.stopAt = 1; gpG.printGrid(gpW, gpA);"), "");
  EXPECT_EQ(pages(pdf), 1) << "no wait after a cancel";
  EXPECT_EQ(run("0 <: cwProgressDialogActive();"), "FALSE");
}

int gTicks = 0;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { ++gTicks; }

// PRINT_DELAY in sixtieths of a second, waited on the virtual clock; the
// document ends after it. While it waits, timers fire and windows repaint.
TEST_F(GridPrint, ThePrinterWindowGoesAfterTheDelay) {
  struct Case {
    const char *pref;
    uint64_t ms;
  } cases[] = {{nullptr, 3000}, {"60", 1000}, {"1000", 0}, {"abc", 3000}, {"0", 0}, {"600", 10000}};
  int n = 0;
  for (const Case &c : cases) {
    std::string name = c.pref ? c.pref : "unset";
    if (!c.pref)
      Qel_DeletePreference("PRINT_DELAY");
    else if (std::isdigit(static_cast<unsigned char>(c.pref[0])))
      Qel_SetPreference("PRINT_DELAY", Any(static_cast<int>(std::atoi(c.pref))));
    else
      Qel_SetPreference("PRINT_DELAY", Any(c.pref));
    // A PDF shows the document ended; the other cases print to metafiles,
    // which are quicker to write.
    std::string pdf = dir + "delay" + std::to_string(++n) + ".pdf";
    Qel_SetStringPreference(".PrintFileName", pdf.c_str());
    if (n == 2) {
      ASSERT_EQ(run("cwPrinter gpM = new cwPrinter(\"Metafile;" + dir + "m\"); gpM.setAsCurrent();"), "");
    }
    gTicks = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 400, &tick);
    HWND owner = nullptr;
    for (cQelWindow *w = static_cast<cQelWindow *>(gQel->UserApplication)->myFirstChild; w;
         w = w->myNextSibling)
      if (w->myContainerCode == kQelContainerScreen)
        owner = w->toWindowHandle();
    ASSERT_NE(owner, nullptr);
    InvalidateRect(owner, nullptr, TRUE);
    uint64_t before = harness_.now();
    ASSERT_EQ(run("grdPrintAttr gpD = new grdPrintAttr(); gpD.myRowEnd = 1; gpD.myPageEnd = 1;"
                  " gpG.printGrid(gpW, gpD);"),
              "");
    KillTimer(nullptr, timer);
    EXPECT_EQ(harness_.now() - before, c.ms) << name;
    if (n == 1) {
      EXPECT_EQ(pages(pdf), 1) << name;
    }
    if (c.ms > 0) {
      EXPECT_EQ(gTicks, static_cast<int>(c.ms / 400)) << name;
      EXPECT_FALSE(wintest::Harness::hasUpdateRegion(owner)) << name;
    }
  }
}

} // namespace
