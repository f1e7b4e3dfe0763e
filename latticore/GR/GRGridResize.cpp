// grdGrid: resizing and moving columns and rows by mouse. A resize runs
// wholly inside a drag loop of the drawing area (a bar that follows the
// mouse until release); a move runs from the press through the motion
// events to the release, showing a frame around the column (row) and a
// drop line between two columns (rows). Both are drawn in exclusive-or or
// invert mode, so drawing them again removes them.
#include "GRGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GRColAttr.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRScrollpane.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/windows.h"

namespace {

// The move's assertions belong to the message module.
constexpr const char *kSource = "GR/GRGridMessage";

// cwPenMode.
constexpr std::int32_t kPenCopy = 0, kPenXor = 1, kPenInvert = 8;
// cwCursorShape of the resize bars.
constexpr std::int32_t kCursorArrowsNS = 5, kCursorArrowsEW = 6;
// The bar is this thick; the drop line is drawn this wide.
constexpr std::int32_t kBarThickness = 2, kDropLineWidth = 4;
constexpr std::int32_t kMinColWidth = 5, kMinRowHeight = 4, kMinDynamicWidth = 10;

std::int32_t whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

// After a resize: an open editor follows its cell when the cell is in the
// resized column (row); otherwise the edit ends.
void settleEditor(grdGrid *g, bool cellInResized) {
  if (!g->myEditController || !g->myEditController->myVisible)
    return;
  grdPoint *cur = g->curCell(kGrdVirtual);
  if (cur && cellInResized) {
    g->finishCellEdit(0);
    g->editSelectedCell(cur->col(kGrdVirtual), cur->row(kGrdVirtual));
    return;
  }
  g->finishCellEdit(1);
  Qel_wUpdateDisplay();
}

bool currentCellIn(grdGrid *g, std::int32_t col, std::int32_t row) {
  grdPoint *cur = g->curCell(kGrdVirtual);
  if (!cur)
    return false;
  return col >= 0 ? cur->col(kGrdVirtual) == col : cur->row(kGrdVirtual) == row;
}

// The bottom of the last displayed row (the head strip's without rows).
std::int32_t bottomOfRows(grdScrollPane *pane) {
  std::int32_t lr = pane->lastRowDisplayed(kGrdVirtual);
  if (lr < 0)
    lr = 0;
  return pane->rowLoc(kGrdVirtual, lr, 1) + pane->rowHeight(kGrdVirtual, lr);
}

// The right edge of the last displayed column (the row heads' without).
std::int32_t rightOfCols(grdScrollPane *pane) {
  std::int32_t lc = pane->lastColDisplayed(kGrdVirtual);
  if (lc < 0)
    lc = 0;
  return pane->colLoc(kGrdVirtual, lc, 1) + pane->colWidth(kGrdVirtual, lc, 0);
}

// The frame of a move, drawn in the window's current (exclusive-or) mode;
// none is shown while its size is not positive.
void drawFrame(grdGrid *g, cQelWindow *w) {
  if (!w || g->mySelectBoxWidth <= 0 || g->mySelectBoxHeight <= 0)
    return;
  w->drawRectangle(g->mySelectBoxXCoord, g->mySelectBoxYCoord, g->mySelectBoxWidth, g->mySelectBoxHeight);
}

void resetMove(grdGrid *g) {
  g->mySelectBoxXCoord = g->mySelectBoxYCoord = g->mySelectBoxWidth = g->mySelectBoxHeight = -1;
  g->myCurrPoint = nullptr;
  g->selectedLineSet(-1, -1);
}

// Dropping after position k moves one from further on to k + 1 and one
// from before to k.
std::int32_t dropTarget(std::int32_t from, double lineAfter) {
  auto after = static_cast<std::int32_t>(lineAfter);
  return from > after ? after + 1 : after;
}

} // namespace

// ---- Resizing ----

std::int32_t grdGrid::handleColumnResize(std::int32_t dispatch, cQelPoint *point, std::int32_t currCol,
                                         std::int32_t leeway, std::int32_t keyMods) {
  GRD_CALLUP_LONG("handleColumnResize", 5, point, currCol, leeway, keyMods);
  if (!point)
    return 0;
  std::int32_t x = whole(point->X());
  if (currCol == -1)
    currCol = myScrollPane->colAtPoint(kGrdVirtual, x);
  std::int32_t e = myScrollPane->colAtPoint(kGrdVirtual, x + 2);
  std::int32_t g = myScrollPane->colAtPoint(kGrdVirtual, x - 2);
  if (g == -1 || (currCol == e && e == g))
    return 0;
  columnResizeDrag(g);
  return 1;
}

std::int32_t grdGrid::handleRowResize(std::int32_t dispatch, cQelPoint *point, std::int32_t currRow,
                                      std::int32_t leeway, std::int32_t keyMods) {
  GRD_CALLUP_LONG("handleRowResize", 5, point, currRow, leeway, keyMods);
  if (!point)
    return 0;
  std::int32_t y = whole(point->Y());
  if (currRow == -1)
    currRow = myScrollPane->rowAtPoint(kGrdVirtual, y);
  std::int32_t r1 = myScrollPane->rowAtPoint(kGrdVirtual, y + 1);
  std::int32_t r0 = myScrollPane->rowAtPoint(kGrdVirtual, y - 1);
  if (r1 == -1 || r0 == -1 || (currRow == r1 && r1 == r0))
    return 0;
  rowResizeDrag(r0);
  return 1;
}

void grdGrid::columnResizeDrag(std::int32_t col) {
  cQelWindow *w = drawWindow();
  cQelRectangle *rect =
      myScrollPane->cellRect(kGrdVirtual, col, myScrollPane->lastRowDisplayed(kGrdVirtual), 1);
  if (!w || !rect)
    return;
  cQelPoint *pt = cQelPoint::create(rect->X() + rect->Width(), 0);
  w->moveTo(pt->X(), pt->Y());
  w->doDrag(pt, Any(kCursorArrowsEW), kBarThickness, w->wHeight(), nullptr, 1, 1, 0);
  std::int32_t width = std::max(whole(pt->X() - rect->X()), kMinColWidth);
  recordingChangesSet(kGrdVirtual, 1);
  std::int32_t last = colLimit(kGrdVirtual), next = -1;
  if (!hasDynamicCols(kGrdVirtual)) {
    if (col == 0)
      rowHeadWidthSet(kGrdVirtual, width);
    else
      colWidthSet(kGrdVirtual, col, width, 1);
  } else {
    for (std::int32_t c = col + 1; c <= last && next == -1; ++c)
      if (colVisible(kGrdVirtual, c))
        next = c;
    // The last column's right boundary is the window's edge: it stays.
    if (col == last || next == -1) {
      recordingChangesSet(kGrdVirtual, 0);
      return;
    }
    std::int32_t w1 = colWidth(kGrdVirtual, col), w2 = colWidth(kGrdVirtual, next);
    std::int32_t delta = width - w1;
    if (w1 + delta < kMinDynamicWidth)
      delta = kMinDynamicWidth - w1;
    if (w2 - delta < kMinDynamicWidth)
      delta = w2 - kMinDynamicWidth;
    if (colHasDynamicWidth(kGrdVirtual, col) && w1 > 0)
      colDynamicWidthSet(kGrdVirtual, col, colDynamicWidth(kGrdVirtual, col) * (w1 + delta) / w1, 0);
    if (colHasDynamicWidth(kGrdVirtual, next) && w2 > 0)
      colDynamicWidthSet(kGrdVirtual, next, colDynamicWidth(kGrdVirtual, next) * (w2 - delta) / w2, 0);
    colWidthSet(kGrdVirtual, col, w1 + delta, 0);
    colWidthSet(kGrdVirtual, next, w2 - delta, 0);
  }
  recordingChangesSet(kGrdVirtual, 0);
  handleCallBack(kGrdVirtual, kGrdCBResizeCol, col, Any());
  settleEditor(this, currentCellIn(this, col, -1));
  if (col == 0)
    draw(kGrdVirtual, nullptr);
  else if (next == -1)
    drawCols(kGrdVirtual, col, last - col + 1);
  else
    drawCols(kGrdVirtual, col, next - col + 1);
}

void grdGrid::rowResizeDrag(std::int32_t row) {
  cQelWindow *w = drawWindow();
  cQelRectangle *rect =
      myScrollPane->cellRect(kGrdVirtual, myScrollPane->lastColDisplayed(kGrdVirtual), row, 1);
  if (!w || !rect)
    return;
  cQelPoint *pt = cQelPoint::create(0, rect->Y() + rect->Height());
  w->moveTo(pt->X(), pt->Y());
  w->doDrag(pt, Any(kCursorArrowsNS), w->wWidth(), kBarThickness, nullptr, 1, 1, 0);
  std::int32_t height = std::max(whole(pt->Y() - rect->Y()), kMinRowHeight);
  // A row as tall as the drawing area would leave no room to scroll.
  if (height + kMinRowHeight >= w->wHeight())
    return;
  recordingChangesSet(kGrdVirtual, 1);
  if (row == 0)
    colHeadHeightSet(kGrdVirtual, height);
  else
    defaultRowHeightSet(kGrdVirtual, height);
  recordingChangesSet(kGrdVirtual, 0);
  settleEditor(this, currentCellIn(this, -1, row));
  draw(kGrdVirtual, nullptr);
}

// ---- Moving ----

void grdGrid::dragColumnBegin(cQelPoint *point, std::int32_t col) {
  myCurrPoint = cQelPoint::create(point->X(), point->Y());
  grdScrollPane *pane = myScrollPane;
  std::int32_t lr = pane->lastRowDisplayed(kGrdVirtual);
  cQelWindow *w = drawWindow();
  cQelRectangle *rect = lr == -1 ? nullptr : pane->cellRect(kGrdVirtual, col, lr, 1);
  if (!rect || !w)
    return;
  myCurrentMode = kGrdDragColumn;
  mySelectBoxXCoord = rect->X();
  mySelectBoxWidth = rect->Width();
  mySelectBoxYCoord = pane->rowLoc(kGrdVirtual, 0, 1);
  mySelectBoxHeight = rect->Y() + rect->Height() - mySelectBoxYCoord;
  w->drawingModeSet(kPenXor);
  drawFrame(this, w);
  columnLineSet(col);
}

void grdGrid::dragColumnShow(cQelPoint *point) {
  if (myCurrPoint && point->X() == myCurrPoint->X() && point->Y() == myCurrPoint->Y())
    return;
  if (myCurrentMode != kGrdDragColumn)
    Qel_UserAssert(kSource, 1247);
  cQelWindow *w = drawWindow();
  drawFrame(this, w);
  scrollIfNecessary(kGrdDragColumn, point);
  if (myCurrPoint)
    mySelectBoxXCoord += point->X() - myCurrPoint->X();
  else
    myCurrPoint = cQelPoint::create(0, 0);
  myCurrPoint->MoveTo(point->X(), point->Y());
  // The line moves at most one column per motion.
  if (point->X() > myColumnLineRightBoundary)
    columnLineSet(static_cast<std::int32_t>(mySelectedLineColumn) + 1);
  else if (point->X() < myColumnLineLeftBoundary)
    columnLineSet(static_cast<std::int32_t>(mySelectedLineColumn) - 1);
  drawFrame(this, w);
}

void grdGrid::dragColumnEnd(cQelPoint *) {
  cQelWindow *w = drawWindow();
  drawFrame(this, w);
  if (w)
    w->drawingModeSet(kPenCopy);
  std::int32_t from = myCurrGrdPoint ? myCurrGrdPoint->col(kGrdVirtual) : -1;
  std::int32_t target = dropTarget(from, mySelectedLineColumn);
  if (from > 0 && target != from) {
    std::int32_t lo = std::min(from, target), hi = std::max(from, target);
    recordingChangesSet(kGrdVirtual, 1);
    dragCol(kGrdVirtual, from, target);
    // Setting each stored index again records the new order as the user's.
    for (std::int32_t c = lo; c <= hi; ++c) {
      grdColAttr *attr = colAttrGet(kGrdVirtual, c);
      attr->storedColumnIndexSet(kGrdVirtual, attr->storedColumnIndex(kGrdVirtual));
    }
    recordingChangesSet(kGrdVirtual, 0);
    unselectAll(kGrdVirtual);
    selectCols(kGrdVirtual, target, target);
    resizeHScroll(kGrdVirtual);
    drawCellRegion(kGrdVirtual, lo, 0, hi - lo + 1, 0, nullptr, 1, 0, 0);
    if (firstColDisplayed(kGrdVirtual) > from)
      drawCols(kGrdVirtual, target, lastColDisplayed(kGrdVirtual));
  }
  resetMove(this);
}

void grdGrid::dragRowBegin(cQelPoint *point, std::int32_t row) {
  myCurrentMode = kGrdDragRow;
  myCurrPoint = cQelPoint::create(point->X(), point->Y());
  grdScrollPane *pane = myScrollPane;
  cQelWindow *w = drawWindow();
  cQelRectangle *rect = pane->cellRect(kGrdVirtual, pane->lastColDisplayed(kGrdVirtual), row, 1);
  if (!rect || !w)
    return;
  mySelectBoxXCoord = pane->colLoc(kGrdVirtual, 0, 1);
  mySelectBoxYCoord = rect->Y();
  mySelectBoxHeight = rect->Height();
  mySelectBoxWidth = rect->X() + rect->Width() - mySelectBoxXCoord;
  w->drawingModeSet(kPenXor);
  drawFrame(this, w);
  rowLineSet(row);
}

void grdGrid::dragRowShow(cQelPoint *point) {
  if (myCurrPoint && point->X() == myCurrPoint->X() && point->Y() == myCurrPoint->Y())
    return;
  if (myCurrentMode != kGrdDragRow)
    Qel_UserAssert(kSource, 1121);
  cQelWindow *w = drawWindow();
  drawFrame(this, w);
  scrollIfNecessary(kGrdDragRow, point);
  if (myCurrPoint)
    mySelectBoxYCoord += point->Y() - myCurrPoint->Y();
  else
    myCurrPoint = cQelPoint::create(0, 0);
  myCurrPoint->MoveTo(point->X(), point->Y());
  // Far below the window counts as above it (a position above the top
  // that came through as a large unsigned value).
  double far = 10.0 * (w ? w->wHeight() : 0);
  if (point->Y() < myRowLineTopBoundary || point->Y() > far)
    rowLineSet(static_cast<std::int32_t>(mySelectedLineRow) - 1);
  else if (point->Y() > myRowLineBottomBoundary)
    rowLineSet(static_cast<std::int32_t>(mySelectedLineRow) + 1);
  drawFrame(this, w);
}

void grdGrid::dragRowEnd(cQelPoint *) {
  cQelWindow *w = drawWindow();
  drawFrame(this, w);
  if (w)
    w->drawingModeSet(kPenCopy);
  std::int32_t from = myCurrGrdPoint ? myCurrGrdPoint->row(kGrdVirtual) : -1;
  std::int32_t target = dropTarget(from, mySelectedLineRow);
  if (from > 0 && target != from) {
    std::int32_t lo = std::min(from, target), hi = std::max(from, target);
    recordingChangesSet(kGrdVirtual, 1);
    dragRow(kGrdVirtual, from, target);
    recordingChangesSet(kGrdVirtual, 0);
    unselectAll(kGrdVirtual);
    selectRows(kGrdVirtual, target, target);
    drawCellRegion(kGrdVirtual, 0, lo, 0, hi - lo + 1, nullptr, 1, 0, 0);
    resizeVScroll(kGrdVirtual);
  }
  resetMove(this);
}

// ---- The drop line ----

void grdGrid::columnLineSet(std::int32_t col) {
  if (col < 0 || col > colLimit(kGrdVirtual))
    return;
  grdScrollPane *pane = myScrollPane;
  selectedLineSet(col, -1);
  // The line stays while the pointer is between the middles of this
  // column and the next.
  myColumnLineRightBoundary =
      pane->colLoc(kGrdVirtual, col + 1, 1) + pane->colWidth(kGrdVirtual, col + 1, 0) / 2.0;
  myColumnLineLeftBoundary =
      col == 0 ? -1 : pane->colLoc(kGrdVirtual, col, 1) + pane->colWidth(kGrdVirtual, col, 0) / 2.0;
  mySelectedLineColumn = col;
}

void grdGrid::rowLineSet(std::int32_t row) {
  if (row < 0 || row > rowLimit(kGrdVirtual))
    return;
  grdScrollPane *pane = myScrollPane;
  selectedLineSet(-1, row);
  myRowLineBottomBoundary =
      pane->rowLoc(kGrdVirtual, row + 1, 1) + pane->rowHeight(kGrdVirtual, row + 1) / 2.0;
  myRowLineTopBoundary =
      row == 0 ? -1 : pane->rowLoc(kGrdVirtual, row, 1) + pane->rowHeight(kGrdVirtual, row) / 2.0;
  mySelectedLineRow = row;
}

grdRect *grdGrid::selectedLine() { return mySelectedLine; }

void grdGrid::selectedLineSet(std::int32_t col, std::int32_t row) {
  cQelWindow *w = drawWindow();
  std::int32_t oldMode = w ? w->drawingMode() : kPenCopy;
  if (mySelectedLine) {
    if (w) {
      w->drawingModeSet(kPenInvert);
      drawSelectedLine(mySelectedLine->col(kGrdVirtual), mySelectedLine->row(kGrdVirtual), kDropLineWidth);
      w->drawingModeSet(oldMode);
      drawSelectedLine(mySelectedLine->col(kGrdVirtual), mySelectedLine->row(kGrdVirtual), -1);
    }
  } else {
    mySelectedLine = grdRect::create(col, row, 0, 0);
  }
  if (col == -1 && row == -1) {
    mySelectedLine = nullptr;
    return;
  }
  if (col == -1)
    mySelectedLine->configure(kGrdVirtual, -1, row, 0, 2);
  else
    mySelectedLine->configure(kGrdVirtual, col, -1, 2, 0);
  if (!w)
    return;
  w->drawingModeSet(kPenInvert);
  drawSelectedLine(col, row, -1);
  w->drawingModeSet(kPenXor);
  drawSelectedLine(col, row, kDropLineWidth);
  w->drawingModeSet(oldMode);
}

void grdGrid::drawSelectedLine(std::int32_t col, std::int32_t row, std::int32_t width) {
  if (col == -1 && row == -1)
    Qel_UserAssert(kSource, 1537);
  if (col != -1 && row != -1)
    Qel_UserAssert(kSource, 1538);
  cQelWindow *w = drawWindow();
  if (!w)
    return;
  grdScrollPane *pane = myScrollPane;
  double saved = w->lineWidth();
  if (width >= 0)
    w->lineWidthSet(width);
  if (col != -1) {
    double x = pane->colLoc(kGrdVirtual, col, 1) + pane->colWidth(kGrdVirtual, col, 0);
    w->drawLine(x, pane->rowLoc(kGrdVirtual, 0, 1), x, bottomOfRows(pane));
  } else {
    double y = pane->rowLoc(kGrdVirtual, row, 1) + pane->rowHeight(kGrdVirtual, row);
    w->drawLine(pane->colLoc(kGrdVirtual, 0, 1), y, rightOfCols(pane), y);
  }
  w->lineWidthSet(saved);
}
