// Grid printing: the grid is printed at its size on screen, shrunk to fit
// a number of pages across or down or so that no column or row is cut,
// cut into pages of whole columns and rows, and drawn page by page with
// the grid's own drawing routines into a printer drawing area. Two
// layouts: one page per block of rows and block of columns (row blocks
// outer), or all column blocks of a row block stacked on one page.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GRCellAttr.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGrid.h"
#include "GRPrintAttrs.h"
#include "GRPrintDelay.h"
#include "GRScrollpane.h"
#include "drovan/errors.h"
#include "drovan/platform.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

const char *const kSource = "GR/GRGridPrint";
using UD = cQelUserDialogWindow;

// A length cut to a whole number, held within 32 bits: a printout shrunk
// very far must not wrap to a negative page.
std::int32_t clampToLong(double v) {
  // Written as a negated comparison so that NaN is caught here too and becomes INT32_MIN.
  // Otherwise 12.9 gives 12 and 3e9 gives 2147483647.
  if (!(v > INT32_MIN))
    return INT32_MIN;
  if (v >= INT32_MAX)
    return INT32_MAX;
  return static_cast<std::int32_t>(v);
}

// A page table holds the last column or row of each page, so its size is the page count: {4, 9,
// 12} stands for three pages, 1 to 4, 5 to 9 and 10 to 12.
std::int32_t pagesOf(const std::vector<std::int32_t> &table) {
  return static_cast<std::int32_t>(table.size());
}

// Accepts null, and leaves alone a printer window that has already been destroyed.
void destroyPrinter(cQelPrinterWindow *printer) {
  if (printer && !printer->myDestroyed)
    printer->destroy();
}

// Puts the page number in place of the %PAGE mark, so "Sheet %PAGE" becomes "Sheet 3" on page 3.
// Sixteen characters are enough for any 32-bit number with its sign.
char *pageText(const char *text, std::int32_t page) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(page));
  return Qel_ReplaceString(text, "%PAGE", number, 1);
}

// Reports the page to the progress box; true when the user cancelled.
bool progressCancelled(cQelWindow *parent, grdPrintAttr *attr, std::int32_t page) {
  if (!parent)
    return false;
  // Counts within the requested range and needs myPageEnd filled in; both layouts replace its 0
  // before their first page.
  std::int32_t done = page - attr->myPageBegin + 1, total = attr->myPageEnd - attr->myPageBegin + 1;
  char message[64];
  std::snprintf(message, sizeof message, "Printing Page %d of %d", static_cast<int>(done),
                static_cast<int>(total));
  if (UD::cwUpdateProgressMessage(message))
    return true;
  // For page 6 of the range 5 to 8, done is 2 of 4 and the box shows 49. The 1 taken off keeps the
  // last page at 99, as it is still to be drawn; endProgress sends the 100.
  return UD::cwUpdateProgressPercent(clampToLong(100.0 * done / total - 1)) != 0;
}

void endProgress(cQelWindow *parent, bool finished) {
  if (!parent)
    return;
  if (finished)
    UD::cwUpdateProgressPercent(100);
  UD::cwEndProgressDialog(0);
}

} // namespace

// ---- Printing ----
void grdGrid::printGrid(std::int32_t dispatch, cQelWindow *parent, grdPrintAttr *attr) {
  GRD_CALLUP_VOID("printGrid", 3, parent, attr);
  if (!attr)
    Qel_UserAssert(kSource, 60);
  // The progress box exists only with a parent, so each later use of it is guarded by the same
  // test, and printing without a parent cannot be cancelled from here.
  if (parent)
    UD::cwProgressDialog(parent->toScreenWindow(), "Caclulating Pages...", 1, 1, "Cancel", 2.0, 2.0,
                         cwCoordsInches);
  if (vertScrollSoftMax(kGrdVirtual)) {
    // The data say how many rows they have once asked for a row past
    // their end; the probe doubles, but stops short of 32 bits.
    std::int32_t lim = std::max(rowLimit(kGrdVirtual), 1), n = 0;
    // With a row limit of 1000 the probe asks for rows 2000, 4000, 8000 and so on until a positive
    // answer gives the real number of rows. Cancelling is checked before and after each probe, and
    // at this point there is no printer to close yet.
    for (;;) {
      if (parent && UD::cwProgressAborted()) {
        endProgress(parent, false);
        return;
      }
      // Doubling anything above INT32_MAX / 2 would overflow, so the last probe is INT32_MAX
      // itself.
      lim = lim > INT32_MAX / 2 ? INT32_MAX : lim * 2;
      n = subClassIsAtHardMax(kGrdVirtual, lim);
      if (parent && UD::cwProgressAborted()) {
        endProgress(parent, false);
        return;
      }
      if (n > 0)
        break;
      // Even the largest row number brought no answer, so the limit known so far is used and the
      // loop ends.
      if (lim == INT32_MAX) {
        n = rowLimit(kGrdVirtual);
        break;
      }
    }
    // Must come before printingSetup, which holds the row range within rowLimit.
    vertScrollSoftMaxSet(kGrdVirtual, 0, n);
  }
  // The pages are drawn by the grid's own routines, so a selection left in place could show up on
  // paper. It is not put back after printing.
  unselectAll(kGrdVirtual);
  // A document that cannot be started (its file's folder missing) ends the
  // run before a page: the progress box goes with it, then the error.
  cQelPrinterWindow *printer = nullptr;
  if (cQelException *e = Qel_Protect([&] { printer = cQelPrinterWindow::create(cwCoordsPixels, 1); })) {
    endProgress(parent, false);
    Qel_Throw(e, 0);
  }
  // Every page is opened where it is drawn: a page opened here as well
  // would be opened twice (and a metafile printer would skip a number).
  grdDrawingArea *area = grdDrawingArea::create(printer);
  // The order from here on matters: setup works in printer units, the first rescale turns the page
  // into grid units, and only then can the page size be compared with column widths and row
  // heights.
  printingSetup(printer, attr);
  cQelWindow *screen = myDrawArea->da(kGrdVirtual);
  // Printer units per screen unit: 600 per inch against 100 gives 6, so a column keeps the size on
  // paper that it has on screen. The area keeps 1/6, from which the layouts later work out how far
  // the print was shrunk.
  double ratio = printer->xCoordUnit(cwCoordsInches) / screen->xCoordUnit(cwCoordsInches);
  printerRescale(ratio, printer, attr);
  area->ratioValueSet(kGrdVirtual, 1 / ratio);
  // Both fits only ever shrink. The later fit down the page makes the page wider in grid units, so
  // it cannot undo the fit across.
  if (attr->myFitIntoX > 0)
    fitIntoXPages(attr, printer);
  if (attr->myFitIntoY > 0)
    fitIntoYPages(attr, printer);
  // A column wider than the page shrinks the whole print. With a page 740 wide, heads of 60 and a
  // column of 1480, the factor is 0.5 and the page becomes (740 + 60) / 0.5 - 60 = 1540, so the
  // column fits. Later columns are measured against the new width.
  for (std::int32_t col = attr->myColBegin; col <= attr->myColEnd; ++col) {
    if (!colVisible(kGrdVirtual, col))
      continue;
    std::int32_t w = colWidth(kGrdVirtual, col);
    if (w > attr->myPageWidth && attr->myPageWidth > 0)
      printerRescale(attr->myPageWidth / w, printer, attr);
  }
  // Row pages are planned with the default row height, so one test stands for all rows.
  std::int32_t rh = defaultRowHeight(kGrdVirtual);
  if (rh > attr->myPageHeight && attr->myPageHeight > 0)
    printerRescale(attr->myPageHeight / rh, printer, attr);
  std::vector<std::int32_t> cols, rows;
  // The page ends depend on the page size, so the tables are built only after the last rescale
  // above.
  setUpPrintEndCols(attr, cols);
  setUpPrintEndRows(attr, rows);
  bool finished = attr->myMultColRows ? printMultColRows(attr, area, cols, rows, parent)
                                      : print(attr, area, cols, rows, parent);
  // A cancelled print ends its document at once with the pages closed so
  // far; a finished one after the delay.
  if (finished)
    Grd_WaitWithEvents(Grd_PrintDelayTicks());
  destroyPrinter(printer);
}

// Brings the ranges into bounds and computes the page's inner size. It changes attr in place: the
// margins come in as inches and leave as printer units, so the same attr must not go through here
// twice.
void grdGrid::printingSetup(cQelWindow *printer, grdPrintAttr *attr) {
  std::int32_t limit = rowLimit(kGrdVirtual);
  // An end below 1 means up to the last row. Both ends are then held within 1 and the row limit;
  // in a grid without rows both become 1.
  if (attr->myRowEnd < 1)
    attr->myRowEnd = limit;
  attr->myRowBegin = std::max(std::min(attr->myRowBegin, limit), 1);
  attr->myRowEnd = std::max(std::min(attr->myRowEnd, limit), 1);
  // A page end of 0 stands for the last page and stays 0 until the layout knows its page count. A
  // reversed range collapses to its end: 8 to 5 becomes 5 to 5.
  if (attr->myPageEnd != 0)
    attr->myPageBegin = std::min(attr->myPageBegin, attr->myPageEnd);
  attr->myPageBegin = std::max(attr->myPageBegin, 1);
  if (attr->myPageEnd != 0 && attr->myPageEnd < attr->myPageBegin)
    attr->myPageEnd = attr->myPageBegin;
  attr->myColEnd = colLimit(kGrdVirtual);
  attr->myColBegin = 1;
  double xInch = printer->xCoordUnit(cwCoordsInches), yInch = printer->yCoordUnit(cwCoordsInches);
  attr->myLeftMargin *= xInch;
  attr->myRightMargin *= xInch;
  attr->myTopMargin *= yInch;
  attr->myBottomMargin *= yInch;
  // The font has to be set before ascent and descent are read, as the height of the header and
  // footer bands comes from them.
  if (grdFont *f = attr->myHeaderCellAttr ? attr->myHeaderCellAttr->font(kGrdVirtual) : nullptr)
    printer->fontSet(f->fontFamily(kGrdVirtual), f->fontSize(kGrdVirtual), f->fontStyle(kGrdVirtual));
  attr->myHeaderSize = (printer->fontAscent() + printer->fontDescent()) * 1.5;
  attr->myFooterSize = attr->myHeaderSize;
  // The band is added to the margin only when there is text to print. The header is later drawn
  // inside this enlarged margin, just above the grid.
  if (attr->myHeader && *attr->myHeader)
    attr->myTopMargin += attr->myHeaderSize;
  if (attr->myFooter && *attr->myFooter)
    attr->myBottomMargin += attr->myFooterSize;
  attr->myRowHeaderSize = rowHeadWidth(kGrdVirtual);
  attr->myColHeaderSize = colHeadHeight(kGrdVirtual);
  // The heads are in grid units while the rest is in printer units. This comes out right because
  // printerRescale adds the head size back before it divides.
  attr->myPageWidth = printer->width() - attr->myLeftMargin - attr->myRightMargin - attr->myRowHeaderSize;
  attr->myPageHeight = printer->height() - attr->myTopMargin - attr->myBottomMargin - attr->myColHeaderSize;
}

// A factor below 1 makes the print smaller and the page larger in grid units. A factor that is
// zero, negative, infinite or NaN changes nothing, so a page size without room cannot spoil the
// scale.
void grdGrid::printerRescale(double r, cQelWindow *printer, grdPrintAttr *attr) {
  if (!(r > 0) || !std::isfinite(r))
    return;
  printer->xScaleSet(printer->xScale() * r);
  printer->yScaleSet(printer->yScale() * r);
  // The heads are drawn at the grid's scale and keep their size in grid units, so they are taken
  // out of the division: a width of 4740 with heads of 60 at factor 6 gives 4800 / 6 - 60 = 740.
  attr->myPageWidth = (attr->myPageWidth + attr->myRowHeaderSize) / r - attr->myRowHeaderSize;
  attr->myPageHeight = (attr->myPageHeight + attr->myColHeaderSize) / r - attr->myColHeaderSize;
  // The margins are divided so that they stay the same on paper: 300 units at factor 6 become 50,
  // which the scale turns back into 300.
  attr->myLeftMargin /= r;
  attr->myRightMargin /= r;
  attr->myTopMargin /= r;
  attr->myBottomMargin /= r;
  attr->myHeaderSize /= r;
  attr->myFooterSize /= r;
}

// Fills the table with the last column of each page and returns the smallest overflow met, which
// tells the fit how much width to gain. Three columns of 100 on a page of 250 give {2, 3} and an
// overflow of 50. A page without width gives an empty table and -1, and without any overflow the
// result is the page width.
double grdGrid::setUpPrintEndCols(grdPrintAttr *attr, std::vector<std::int32_t> &table) {
  table.clear();
  if (attr->myPageWidth <= 0)
    return -1;
  double over = attr->myPageWidth;
  std::int64_t acc = 0;
  for (std::int32_t i = attr->myColBegin; i <= attr->myColEnd; ++i) {
    if (!colVisible(kGrdVirtual, i))
      continue;
    std::int32_t w = colWidth(kGrdVirtual, i);
    acc += w;
    if (acc > attr->myPageWidth) {
      over = std::min(over, acc - attr->myPageWidth);
      // A page never ends before its own first column.
      if (table.empty() ? i > attr->myColBegin : i - 1 > table.back())
        table.push_back(i - 1);
      // The column that did not fit opens the next page, so the sum restarts at its width and not
      // at 0.
      acc = w;
    }
  }
  // The last page is closed at myColEnd even when the columns at the end are hidden.
  table.push_back(attr->myColEnd);
  return over;
}

// Puts as many default-height rows on a page as fit whole, and returns the height missing for one
// more. With a height of 500 and rows of 18, 27 rows fit and 14 remains, so 4 is returned; 60 rows
// give {27, 54, 60}.
double grdGrid::setUpPrintEndRows(grdPrintAttr *attr, std::vector<std::int32_t> &table) {
  table.clear();
  std::int32_t rh = std::max(defaultRowHeight(kGrdVirtual), 1);
  std::int32_t height = clampToLong(attr->myPageHeight);
  std::int32_t per = height / rh;
  // Not even one row fits: the table stays empty, which callers must treat as "does not fit", not
  // as no pages.
  if (per < 1)
    return rh;
  // The counter has 64 bits so that adding a page of rows near the end of the 32-bit range cannot
  // wrap and loop for ever.
  for (std::int64_t r = attr->myRowBegin; r <= attr->myRowEnd; r += per)
    table.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(attr->myRowEnd, r + per - 1)));
  return rh - height % rh;
}

void grdGrid::fitIntoXPages(grdPrintAttr *attr, cQelWindow *printer) {
  std::int32_t n = attr->myFitIntoX;
  if (n < 1)
    return;
  double total = myScrollPane->colLoc(kGrdVirtual, attr->myColEnd, 0) +
                 colWidth(kGrdVirtual, attr->myColEnd) -
                 myScrollPane->colLoc(kGrdVirtual, attr->myColBegin, 0);
  if (total > 0) {
    // A first estimate as if columns could be cut anywhere: width 740, 2 pages and a total of 2960
    // give 0.5. A factor of 1 or more is not applied, so the print is never enlarged. Whole
    // columns may still need more pages, which the loop below settles.
    double e = attr->myPageWidth * n / total;
    if (e < 1)
      printerRescale(e, printer, attr);
  }
  std::vector<std::int32_t> table;
  double over = setUpPrintEndCols(attr, table);
  // Each pass fits at least one more column on the least overflowing page.
  while (pagesOf(table) > n && over > 0) {
    // With a width of 740 and an overflow of 40 the factor is 740 / 780. Since the heads do not
    // grow with the page, the new width is at least 780 and the overflowing column fits.
    printerRescale(attr->myPageWidth / (over + attr->myPageWidth), printer, attr);
    over = setUpPrintEndCols(attr, table);
  }
}

void grdGrid::fitIntoYPages(grdPrintAttr *attr, cQelWindow *printer) {
  std::int32_t n = attr->myFitIntoY;
  if (n < 1)
    return;
  double total = myScrollPane->rowLoc(kGrdVirtual, attr->myRowEnd, 0) +
                 rowHeight(kGrdVirtual, attr->myRowEnd) -
                 myScrollPane->rowLoc(kGrdVirtual, attr->myRowBegin, 0);
  if (!(total > 0))
    return;
  // The same estimate as for the width, here with the height of all rows to be printed against n
  // page heights.
  double e = attr->myPageHeight * n / total;
  if (e >= 1)
    return;
  printerRescale(e, printer, attr);
  std::vector<std::int32_t> table;
  double over = setUpPrintEndRows(attr, table);
  // Each pass makes room for one more row per page; it ends at the latest
  // when every row fits one page, long before the page height leaves 32
  // bits.
  std::int32_t rows = attr->myRowEnd - attr->myRowBegin + 1;
  while ((table.empty() || pagesOf(table) > n) && over > 0) {
    // An empty table counts as the largest possible number of pages, so the first pass that fits
    // any row at all is seen as progress.
    std::int32_t before = table.empty() ? INT32_MAX : pagesOf(table);
    printerRescale(attr->myPageHeight / (over + attr->myPageHeight), printer, attr);
    over = setUpPrintEndRows(attr, table);
    if (!table.empty() && pagesOf(table) >= before &&
        attr->myPageHeight >= double(rows) * defaultRowHeight(kGrdVirtual))
      break;
  }
}

// Prints one page per pair of row block and column block. Cells keep their grid coordinates, and
// each page moves the printer's view origin to its own first column and row. The result is false
// only when the user cancelled.
bool grdGrid::print(grdPrintAttr *attr, grdDrawingArea *area, std::vector<std::int32_t> &cols,
                    std::vector<std::int32_t> &rows, cQelWindow *parent) {
  cQelWindow *printer = area->da(kGrdVirtual);
  if (!printer->isPrinter())
    Qel_UserAssert(kSource, 344);
  // The area holds the inverse of the screen-to-printer ratio. With a scale that started at 1, 1/6
  // times 6 gives 1 for an unshrunk print, and a further shrink by half gives 0.5.
  double ratio = area->ratioValue(kGrdVirtual) * printer->xScale();
  area->ratioValueSet(kGrdVirtual, ratio);
  grdFont *headerFont = attr->myHeaderCellAttr ? attr->myHeaderCellAttr->font(kGrdVirtual) : nullptr;
  // The header font is enlarged by as much as the print was shrunk, so the text keeps its size on
  // paper: size 10 at ratio 0.5 is set to 20.
  if (headerFont)
    headerFont->fontSizeSet(kGrdVirtual, headerFont->fontSize(kGrdVirtual) / ratio);
  std::int32_t colPages = pagesOf(cols), rowPages = pagesOf(rows);
  if (attr->myPageEnd == 0)
    attr->myPageEnd = colPages * rowPages;
  std::int32_t rowStart = attr->myRowBegin;
  std::int32_t headHeight = colHeadHeight(kGrdVirtual), headWidth = rowHeadWidth(kGrdVirtual);
  for (std::int32_t rp = 1; rp <= rowPages; ++rp) {
    std::int32_t colStart = attr->myColBegin;
    // Leaves room for the top margin and the column heads: with the first row at 1000, a margin of
    // 50 and heads of 20, the origin is 930 and the row appears 70 below the top edge.
    double yOrigin = myScrollPane->rowLoc(kGrdVirtual, rowStart, 0) - attr->myTopMargin - headHeight;
    std::int32_t rowEnd = rows[rp - 1];
    for (std::int32_t cp = 1; cp <= colPages; ++cp) {
      double xOrigin = myScrollPane->colLoc(kGrdVirtual, colStart, 0) - attr->myLeftMargin - headWidth;
      printer->viewOriginSet(xOrigin, yOrigin);
      std::int32_t colEnd = cols[cp - 1];
      // Pages are numbered across first: with 3 column pages, the first page of the second row
      // block is 4. Skipped pages keep their numbers, so %PAGE shows the place in the whole print.
      std::int32_t page = (rp - 1) * colPages + cp;
      if (page < attr->myPageBegin || page > attr->myPageEnd) {
        // A page outside the range must still move the start column on, or the next page would
        // begin at the wrong column.
        colStart = colEnd + 1;
        continue;
      }
      // Asked before the page is opened, so a cancelled print leaves no half-drawn page behind.
      if (progressCancelled(parent, attr, page)) {
        endProgress(parent, false);
        return false;
      }
      auto *paged = static_cast<cQelPrinterWindow *>(printer);
      paged->openPage();
      // The view origin has been moved, so the header rectangle adds it back to land at a fixed
      // place on the paper.
      if (attr->myHeader && *attr->myHeader)
        attr->myHeaderCellAttr->drawCell(
            kGrdVirtual, area,
            cQelRectangle::create(xOrigin + attr->myLeftMargin,
                                  yOrigin + attr->myTopMargin - attr->myHeaderSize, attr->myPageWidth,
                                  attr->myHeaderSize),
            Any(pageText(attr->myHeader, page)), nullptr, nullptr, nullptr);
      if (attr->myFooter && *attr->myFooter)
        attr->myFooterCellAttr->drawCell(
            kGrdVirtual, area,
            cQelRectangle::create(xOrigin + attr->myLeftMargin,
                                  yOrigin + attr->myTopMargin + attr->myPageHeight + attr->myFooterSize / 3,
                                  attr->myPageWidth, attr->myFooterSize),
            Any(pageText(attr->myFooter, page)), nullptr, nullptr, nullptr);
      // The heads mix two kinds of position: across, the column heads follow the grid's
      // coordinates, while their top is fixed at the page's margin. The row heads do it the other
      // way round.
      drawColHeads(kGrdVirtual, nullptr, colStart, colEnd, area, 0, yOrigin + attr->myTopMargin, 0);
      drawRowHeads(kGrdVirtual, nullptr, rowStart, rowEnd, area, xOrigin + attr->myLeftMargin, 0, 0);
      drawCellRegion(kGrdVirtual, colStart, rowStart, colEnd - colStart + 1, rowEnd - rowStart + 1, area, 0,
                     0, 0);
      paged->closePage();
      colStart = colEnd + 1;
    }
    rowStart = rowEnd + 1;
  }
  endProgress(parent, true);
  return true;
}

// Stacks all column blocks of a row block on one page. If the blocks leave too little height, the
// print is shrunk until the columns need fewer blocks. It rebuilds both tables, and returns false
// on cancelling or when no row fits.
bool grdGrid::printMultColRows(grdPrintAttr *attr, grdDrawingArea *area, std::vector<std::int32_t> &cols,
                               std::vector<std::int32_t> &rows, cQelWindow *parent) {
  cQelWindow *printer = area->da(kGrdVirtual);
  if (!printer->isPrinter())
    Qel_UserAssert(kSource, 441);
  auto *paged = static_cast<cQelPrinterWindow *>(printer);
  std::int32_t rh = defaultRowHeight(kGrdVirtual), headHeight = colHeadHeight(kGrdVirtual);
  std::int32_t blocks = std::max(pagesOf(cols), 1);
  // Each block gets an equal share of the height and needs its own heads plus one row height left
  // blank below it. A height of 500 with heads of 20 and two blocks gives 260 each; less heads of
  // 20 and a row of 18, 222 remains for rows.
  attr->myPageHeight = (attr->myPageHeight + attr->myColHeaderSize) / blocks;
  attr->myColHeaderSize = headHeight + rh;
  attr->myPageHeight -= attr->myColHeaderSize;
  setUpPrintEndCols(attr, cols);
  setUpPrintEndRows(attr, rows);
  // One column block fewer per pass; with one block left there is none
  // to take away.
  while ((rh > attr->myPageHeight || (attr->myFitIntoY > 0 && pagesOf(rows) > attr->myFitIntoY)) &&
         pagesOf(cols) > 1) {
    std::int32_t before = pagesOf(cols);
    // The fit across is reused with one block fewer as its target. It rescales the page height as
    // well, so that height has to be shared out again below.
    attr->myFitIntoX = before - 1;
    fitIntoXPages(attr, printer);
    setUpPrintEndCols(attr, cols);
    std::int32_t n = pagesOf(cols);
    // If shrinking no longer lowers the number of blocks, the loop stops here and the test below
    // it decides whether anything can be printed.
    if (n >= before || n < 1)
      break;
    // The room of `before` blocks shared by n: for one block fewer this is
    // height × before ÷ (before − 1) + head ÷ (before − 1), and it stays
    // defined when one block is left.
    attr->myPageHeight = (attr->myPageHeight + attr->myColHeaderSize) * before / n - attr->myColHeaderSize;
    setUpPrintEndRows(attr, rows);
  }
  if (rh > attr->myPageHeight || rows.empty() || cols.empty()) {
    // Not even one row fits a block: nothing can be printed.
    endProgress(parent, false);
    return false;
  }
  double ratio = area->ratioValue(kGrdVirtual) * printer->xScale();
  area->ratioValueSet(kGrdVirtual, ratio);
  grdFont *headerFont = attr->myHeaderCellAttr ? attr->myHeaderCellAttr->font(kGrdVirtual) : nullptr;
  if (headerFont)
    headerFont->fontSizeSet(kGrdVirtual, headerFont->fontSize(kGrdVirtual) / ratio);
  // From here on myPageHeight is the height of a whole block: heads, rows and the blank gap. The
  // offset of each block and the place of the footer are computed from it.
  attr->myPageHeight = headHeight + rh + attr->myPageHeight;
  double block = attr->myPageHeight;
  blocks = pagesOf(cols);
  std::int32_t rowStart = attr->myRowBegin;
  // A page holds every column block here, so the page count is the number of row blocks alone.
  if (attr->myPageEnd == 0)
    attr->myPageEnd = pagesOf(rows);
  for (std::int32_t p = 1; p <= pagesOf(rows); ++p) {
    std::int32_t rowEnd = rows[p - 1];
    if (p < attr->myPageBegin || p > attr->myPageEnd) {
      rowStart = rowEnd + 1;
      continue;
    }
    if (progressCancelled(parent, attr, p)) {
      endProgress(parent, false);
      return false;
    }
    paged->openPage();
    if (attr->myHeader && *attr->myHeader)
      attr->myHeaderCellAttr->drawCell(kGrdVirtual, area,
                                       cQelRectangle::create(attr->myLeftMargin,
                                                             attr->myTopMargin - attr->myHeaderSize,
                                                             attr->myPageWidth, attr->myHeaderSize),
                                       Any(pageText(attr->myHeader, p)), nullptr, nullptr, nullptr);
    if (attr->myFooter && *attr->myFooter)
      attr->myFooterCellAttr->drawCell(
          kGrdVirtual, area,
          cQelRectangle::create(attr->myLeftMargin,
                                blocks * block + attr->myTopMargin + attr->myFooterSize / 3,
                                attr->myPageWidth, attr->myFooterSize),
          Any(pageText(attr->myFooter, p)), nullptr, nullptr, nullptr);
    // The view origin is not moved in this layout. The distance from row 1 to the page's first row
    // is subtracted from the drawing positions instead, since every block on the page needs its
    // own offset.
    double dy = myScrollPane->rowLoc(kGrdVirtual, rowStart, 0) - myScrollPane->rowLoc(kGrdVirtual, 1, 0);
    // Column 1 is where the range starts, as printingSetup sets myColBegin to 1.
    std::int32_t colStart = 1;
    for (std::int32_t k = 1; k <= blocks; ++k) {
      std::int32_t colEnd = cols[k - 1];
      // Blocks follow one another at full block height: with 260 per block, the third starts at
      // 520.
      double off = (k - 1) * block;
      double dx = myScrollPane->colLoc(kGrdVirtual, colStart, 0) - myScrollPane->colLoc(kGrdVirtual, 1, 0);
      drawColHeads(kGrdVirtual, nullptr, colStart, colEnd, area, -dx + attr->myLeftMargin,
                   off + attr->myTopMargin, 0);
      drawRowHeads(kGrdVirtual, nullptr, rowStart, rowEnd, area, attr->myLeftMargin,
                   off - dy + attr->myTopMargin, 0);
      // Shifts the cells by the same amounts as the heads, so that they line up: left by dx, up by
      // dy, then down to the block's place, plus the margins.
      drawCellRegion(kGrdVirtual, colStart, rowStart, colEnd - colStart + 1, rowEnd - rowStart + 1, area, 0,
                     -dx + attr->myLeftMargin, -dy + off + attr->myTopMargin);
      colStart = colEnd + 1;
    }
    paged->closePage();
    // Moves on only after all column blocks are drawn, as each of them shows the same rows.
    rowStart = rowEnd + 1;
  }
  endProgress(parent, true);
  return true;
}
