// grdGrid drawing: the corner, the head strips, the cells with their
// lines, and the erased rest of the drawing area. All geometry comes from
// the scroll pane in pixels of the drawing area; colours and fonts go
// through the grid's drawing area so that runs of equal ones are not set
// on the window again.
#include "GRGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GRCellAttr.h"
#include "GRColAttr.h"
#include "GRColor.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// Paints the grid into its window, starting either from a region in pixels or from column and row
// numbers. draw cuts a pixel region into corner, column heads, row heads and cells, and the
// methods it calls turn their rectangles back into column and row numbers. drawCellRegion works
// from numbers, and the row, column, block, rectangle and selection calls end in it. Both ways
// meet in drawOneCell, which picks the colours, passes the data to the column's attribute and
// draws the lines. Colours are state on the drawing area, so each has to be set before the port
// call that uses it.
constexpr const char *kSource = "GR/GRGridDraw";

// Applies color through the drawing area; a head colour the area refuses
// is an assertion at line.
void colorOrAssert(grdDrawingArea *da, cvmColor *color, std::int16_t line) {
  // The && stops at a null colour, so the area is never asked to set one; null and refusal end in
  // the same assertion.
  Grd_Check(color && da->grdDAColorSet(kGrdVirtual, color) != 0, kSource, line);
}

// May answer null; callers test for that before they draw.
cQelPort *portOf(grdDrawingArea *da) { return Grd_WindowPort(da->da(kGrdVirtual)); }

// A strip is one pixel shorter across lines that are hidden.
std::int32_t lineAdjust(std::int32_t style) { return style == kShowLines ? 0 : -1; }

// Cuts toward zero, so 12.9 becomes 12; the pane's pixel lookups are given whole pixels.
std::int32_t whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

} // namespace

// A null region asks for a full repaint: the window is erased and the region becomes the whole
// window. With a region given, nothing is erased up front, and each part is drawn only where
// rectTruncate leaves a rectangle.
void grdGrid::draw(std::int32_t dispatch, cQelRectangle *region) {
  GRD_CALLUP_VOID("draw", 2, region);
  cQelWindow *w = drawWindow();
  if (!w)
    return;
  std::int32_t W = w->wWidth(), H = w->wHeight();
  grdScrollPane *pane = myScrollPane;
  // The heads are held to the window size, so in a window 15 pixels high a head of 20 counts as 15
  // and the parts below it get no room.
  std::int32_t ch = std::min(pane->colHeadHeight(kGrdVirtual), H);
  std::int32_t rw = std::min(pane->rowHeadWidth(kGrdVirtual), W);
  if (!region) {
    if (cQelPort *port = Grd_WindowPort(w))
      port->Erase();
    region = cQelRectangle::create(0, 0, W, H);
  }
  std::int32_t lc = pane->lastColDisplayed(kGrdVirtual), lr = pane->lastRowDisplayed(kGrdVirtual);
  // xr is the right edge of the last displayed column: location 140 and width 60 give 200. With no
  // column displayed (-1) it is the row head width, so the erasing further down starts right
  // beside the row heads. yb does the same for rows.
  std::int32_t xr = lc == -1 ? rw : pane->colLoc(kGrdVirtual, lc, 1) + pane->colWidth(kGrdVirtual, lc, 0);
  std::int32_t yb = lr == -1 ? ch : pane->rowLoc(kGrdVirtual, lr, 1) + pane->rowHeight(kGrdVirtual, lr);
  // Sizes of the cell area without the heads, cut at the window edge. With xr 200, a window 180
  // wide and row heads of 40, cw is 180 - 40 = 140.
  std::int32_t cw = std::min(xr, W) - rw, chh = std::min(yb, H) - ch;
  auto part = [&](double x, double y, double width, double height) {
    return rectTruncate(region, cQelRectangle::create(x, y, width, height));
  };
  if (ch > 0 && rw > 0)
    if (cQelRectangle *r = part(0, 0, rw, ch))
      drawRowColHead(kGrdVirtual, r, nullptr);
  // The two -1 stand for no column range; drawColHeads works the columns out from the rectangle.
  if (ch > 0 && lc != -1)
    if (cQelRectangle *r = part(rw, 0, cw, ch))
      drawColHeads(kGrdVirtual, r, -1, -1, nullptr, 0, 0, 1);
  if (rw > 0 && lr != -1)
    if (cQelRectangle *r = part(0, ch, rw, chh))
      drawRowHeads(kGrdVirtual, r, -1, -1, nullptr, 0, 0, 1);
  if (lc != -1 && lr != -1)
    if (cQelRectangle *r = part(rw, ch, cw, chh))
      drawCells(kGrdVirtual, r);
  // These two get only the edges and not the region, so they clear everything beyond the last
  // column and row up to the window's border, even when the region is small.
  drawLeftOverWidth(kGrdVirtual, xr);
  drawLeftOverHeight(kGrdVirtual, yb);
}

void grdGrid::drawLeftOverWidth(std::int32_t dispatch, double lastX) {
  GRD_CALLUP_VOID("drawLeftOverWidth", 2, lastX);
  cQelWindow *w = drawWindow();
  cQelPort *port = Grd_WindowPort(w);
  if (!port)
    return;
  // -1 means the caller has no edge at hand; it is then worked out from the last displayed column,
  // as draw does it.
  if (lastX == -1) {
    std::int32_t lc = myScrollPane->lastColDisplayed(kGrdVirtual);
    lastX = myScrollPane->colWidth(kGrdVirtual, lc, 0) + myScrollPane->colLoc(kGrdVirtual, lc, 1);
  }
  double W = w->wWidth(), H = w->wHeight();
  // Starts one pixel after lastX because the last cell's right line stands on lastX itself: a cell
  // at 140 with width 60 has that line at 200, and erasing starts at 201. If the columns reach the
  // window's edge there is nothing to erase.
  if (lastX < W)
    port->EraseRectangle(lastX + 1, 0, W - lastX, H);
}

void grdGrid::drawLeftOverHeight(std::int32_t dispatch, double lastY) {
  GRD_CALLUP_VOID("drawLeftOverHeight", 2, lastY);
  cQelWindow *w = drawWindow();
  cQelPort *port = Grd_WindowPort(w);
  if (!port)
    return;
  if (lastY == -1) {
    std::int32_t lr = myScrollPane->lastRowDisplayed(kGrdVirtual);
    // With no row displayed the erasing starts under the column heads, so the heads stay.
    lastY = lr == -1 ? myScrollPane->colHeadHeight(kGrdVirtual)
                     : myScrollPane->rowLoc(kGrdVirtual, lr, 1) + myScrollPane->rowHeight(kGrdVirtual, lr);
  }
  double W = w->wWidth(), H = w->wHeight();
  if (lastY < H)
    port->EraseRectangle(0, lastY + 1, W, H - lastY);
}

void grdGrid::drawRowColHead(std::int32_t dispatch, cQelRectangle *drawRect, grdDrawingArea *drawArea) {
  GRD_CALLUP_VOID("drawRowColHead", 3, drawRect, drawArea);
  grdDrawingArea *da = drawArea ? drawArea : myDrawArea;
  cQelPort *port = portOf(da);
  if (!port)
    return;
  // Hidden vertical lines shorten the width and hidden horizontal lines the height: a head 40 wide
  // is painted 39 wide without vertical lines.
  double w = myScrollPane->rowHeadWidth(kGrdVirtual) + lineAdjust(myVertLineStyle);
  double h = myScrollPane->colHeadHeight(kGrdVirtual) + lineAdjust(myHorzLineStyle);
  // The fill has to come before the frame, since both cover the same rectangle and the fill would
  // paint over the frame.
  colorOrAssert(da, gridColor(kGrdVirtual, kColHeadBackColor), 201);
  port->DrawRectFilled(0, 0, w, h);
  colorOrAssert(da, gridColor(kGrdVirtual, kColHeadForeColor), 206);
  port->DrawRect(0, 0, w, h);
}

// Works from a rectangle or from a column range. A rectangle wins: the range passed in is then
// overwritten. Without one, both ends of the range must be given, or nothing is drawn.
void grdGrid::drawColHeads(std::int32_t dispatch, cQelRectangle *drawRect, std::int32_t firstDrawCol,
                           std::int32_t lastDrawCol, grdDrawingArea *drawArea, double widthOffset,
                           double heightOffset, std::int32_t mustBeVisible) {
  GRD_CALLUP_VOID("drawColHeads", 8, drawRect, firstDrawCol, lastDrawCol, drawArea, widthOffset, heightOffset,
                  mustBeVisible);
  grdScrollPane *pane = myScrollPane;
  if (colLimit(kGrdVirtual) < 1 || colHeadType(kGrdVirtual) == kHeadNone)
    return;
  if (!drawRect && (firstDrawCol == -1 || lastDrawCol == -1))
    return;
  grdDrawingArea *da = drawArea ? drawArea : myDrawArea;
  cQelPort *port = portOf(da);
  if (!port)
    return;
  std::int32_t headHeight = pane->colHeadHeight(kGrdVirtual);
  double x0, y, w, h;
  if (drawRect) {
    x0 = whole(drawRect->x());
    y = drawRect->y();
    w = drawRect->width();
    h = whole(drawRect->height());
    firstDrawCol = pane->colAtPoint(kGrdVirtual, whole(x0));
    // The last pixel inside the strip is looked up, not the first one after it: x0 40 and w 100
    // cover 40 to 139, and asking for 140 could bring in the next column.
    lastDrawCol = pane->colAtPoint(kGrdVirtual, whole(x0 + w - 1));
  } else {
    x0 = pane->colLoc(kGrdVirtual, firstDrawCol, mustBeVisible);
    y = 0;
    w = pane->colLoc(kGrdVirtual, lastDrawCol, mustBeVisible) + colWidth(kGrdVirtual, lastDrawCol) - x0;
    h = headHeight;
  }
  std::int32_t adjust = lineAdjust(myHorzLineStyle);
  colorOrAssert(da, myColHeadCellAttr->backColor(kGrdVirtual), 255);
  // The background goes down once for the whole strip, before the loop puts text and lines on it.
  port->DrawRectFilled(x0 + widthOffset, y + heightOffset, w, h + adjust);
  std::int32_t type = pane->colHeadType(kGrdVirtual);
  // Heads start at column 1, as 0 stands for the row head; a last column below 1 draws none.
  for (std::int32_t col = std::max(firstDrawCol, 1); col <= lastDrawCol && col >= 1; ++col) {
    if (!colVisible(kGrdVirtual, col))
      continue;
    cvmColor *fore = isColSelected(kGrdVirtual, col) ? gridColor(kGrdVirtual, kSelectForeColor)
                                                     : myColHeadCellAttr->foreColor(kGrdVirtual);
    std::int32_t xl = pane->colLoc(kGrdVirtual, col, mustBeVisible);
    std::int32_t cwid = pane->colWidth(kGrdVirtual, col, 0);
    // Letters, numbers and fetched text are made from the mapped number d, while the label is
    // looked up with col itself.
    std::int32_t d = colMap(kGrdVirtual, col);
    char *text = nullptr;
    switch (type) {
    case kHeadAlpha: text = numberToAlphaString(d); break;
    case kHeadNumeric: text = Qel_LongToString(d); break;
    case kHeadFetch: text = subClassFetchColHead(kGrdVirtual, d); break;
    case kHeadLabel: text = colAttrGet(kGrdVirtual, col)->fieldLabel(kGrdVirtual); break;
    default: Grd_Check(false, kSource, 295);
    }
    // Each head is drawn at its full height from the top, even if drawRect covers only part of the
    // strip.
    myColHeadCellAttr->drawCell(kGrdVirtual, da,
                                cQelRectangle::create(xl + widthOffset, heightOffset, cwid, headHeight),
                                Any(text), fore, nullptr, nullptr);
    if (fore)
      da->grdDAColorSet(kGrdVirtual, fore);
    if (cwid == -1)
      continue;
    double xa = xl + widthOffset, xb = xa + cwid, yb = heightOffset + headHeight + adjust;
    // The top and bottom lines are drawn whatever the line style; the style only moves the bottom
    // one, up a pixel when horizontal lines are hidden. The side lines depend on the vertical
    // style.
    da->grdDAColorSet(kGrdVirtual, gridColor(kGrdVirtual, kHorzLineColor));
    port->DrawLine(xa, heightOffset, xb, heightOffset);
    port->DrawLine(xa, yb, xb, yb);
    if (myVertLineStyle == kShowLines) {
      da->grdDAColorSet(kGrdVirtual, gridColor(kGrdVirtual, kVertLineColor));
      port->DrawLine(xa, heightOffset, xa, yb);
      port->DrawLine(xb, heightOffset, xb, yb);
    }
  }
}

// The counterpart of drawColHeads with the axes exchanged: a rectangle overrides the row range,
// and the vertical line style shortens the strip's width.
void grdGrid::drawRowHeads(std::int32_t dispatch, cQelRectangle *drawRect, std::int32_t firstDrawRow,
                           std::int32_t lastDrawRow, grdDrawingArea *drawArea, double widthOffset,
                           double heightOffset, std::int32_t mustBeVisible) {
  GRD_CALLUP_VOID("drawRowHeads", 8, drawRect, firstDrawRow, lastDrawRow, drawArea, widthOffset, heightOffset,
                  mustBeVisible);
  grdScrollPane *pane = myScrollPane;
  if (rowLimit(kGrdVirtual) < 1 || rowHeadType(kGrdVirtual) == kHeadNone)
    return;
  if (!drawRect && (firstDrawRow == -1 || lastDrawRow == -1))
    return;
  grdDrawingArea *da = drawArea ? drawArea : myDrawArea;
  cQelPort *port = portOf(da);
  if (!port)
    return;
  std::int32_t headWidth = pane->rowHeadWidth(kGrdVirtual);
  double x, y0, w, h;
  if (drawRect) {
    x = drawRect->x();
    y0 = whole(drawRect->y());
    w = whole(drawRect->width());
    h = drawRect->height();
    firstDrawRow = pane->rowAtPoint(kGrdVirtual, whole(y0));
    lastDrawRow = pane->rowAtPoint(kGrdVirtual, whole(y0 + h - 1));
  } else {
    y0 = pane->rowLoc(kGrdVirtual, firstDrawRow, mustBeVisible);
    x = 0;
    h = pane->rowLoc(kGrdVirtual, lastDrawRow, mustBeVisible) + rowHeight(kGrdVirtual, lastDrawRow) - y0;
    w = headWidth;
  }
  std::int32_t adjust = lineAdjust(myVertLineStyle);
  colorOrAssert(da, myRowHeadCellAttr->backColor(kGrdVirtual), 380);
  port->DrawRectFilled(x + widthOffset, y0 + heightOffset, w + adjust, h);
  std::int32_t type = pane->rowHeadType(kGrdVirtual);
  for (std::int32_t r = std::max(firstDrawRow, 1); r <= lastDrawRow && r >= 1; ++r) {
    cvmColor *fore = isRowSelected(kGrdVirtual, r) ? gridColor(kGrdVirtual, kSelectForeColor)
                                                   : myRowHeadCellAttr->foreColor(kGrdVirtual);
    char *text = nullptr;
    // Rows are numbered by r without a mapping, and there is no label case: a type not listed here
    // is an assertion.
    switch (type) {
    case kHeadAlpha: text = numberToAlphaString(r); break;
    case kHeadNumeric: text = Qel_LongToString(r); break;
    case kHeadFetch: text = subClassFetchRowHead(kGrdVirtual, r); break;
    default: Grd_Check(false, kSource, 411);
    }
    std::int32_t yr = pane->rowLoc(kGrdVirtual, r, mustBeVisible), rh = pane->rowHeight(kGrdVirtual, r);
    myRowHeadCellAttr->drawCell(kGrdVirtual, da,
                                cQelRectangle::create(widthOffset, yr + heightOffset, headWidth, rh),
                                Any(text), fore, nullptr, nullptr);
    // The frame takes the same colour as the head's text, so a selected row also gets its frame in
    // the selection's foreground. A null colour is an assertion here.
    colorOrAssert(da, fore, 421);
    if (rh != -1)
      port->DrawRect(widthOffset, yr + heightOffset, headWidth + adjust, rh);
  }
}

// Needs a rectangle. Cells it touches only in part are drawn whole, since each is drawn with the
// rectangle the pane gives for it; a cell without one is skipped and its data is not fetched.
void grdGrid::drawCells(std::int32_t dispatch, cQelRectangle *drawRect) {
  GRD_CALLUP_VOID("drawCells", 2, drawRect);
  grdScrollPane *pane = myScrollPane;
  double x = drawRect->x(), y = drawRect->y();
  std::int32_t c0 = pane->colAtPoint(kGrdVirtual, whole(x)), r0 = pane->rowAtPoint(kGrdVirtual, whole(y));
  std::int32_t c1 = pane->colAtPoint(kGrdVirtual, whole(x + drawRect->width() - 1));
  std::int32_t r1 = pane->rowAtPoint(kGrdVirtual, whole(y + drawRect->height() - 1));
  for (std::int32_t r = r0; r <= r1; ++r)
    for (std::int32_t k = c0; k <= c1; ++k)
      if (cQelRectangle *rect = pane->cellRect(kGrdVirtual, k, r, 1))
        drawOneCell(kGrdVirtual, myDrawArea, rect, dataGet(kGrdVirtual, k, r), k, r);
}

void grdGrid::drawOneCell(std::int32_t dispatch, grdDrawingArea *drawArea, cQelRectangle *cellRect,
                          Any cellData, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("drawOneCell", 6, drawArea, cellRect, cellData, col, row);
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
  // Null means that no special colour is chosen here; both go to the column attribute's drawCell
  // as they are.
  cvmColor *back = nullptr, *fore = nullptr;
  if (isCellSelected(kGrdVirtual, col, row)) {
    // The current editable cell keeps its own background in a selection.
    grdPoint *cur = curCell(kGrdVirtual);
    bool current = cur && cur->col(kGrdVirtual) == col && cur->row(kGrdVirtual) == row;
    bool editable = isEditTypeAllowed(kGrdVirtual, kCfgEditData) && attr && attr->allowEdit(kGrdVirtual);
    if (!current || !editable)
      back = gridColor(kGrdVirtual, kSelectBackColor);
  }
  // Comes after the selection test so that it wins: a modified cell gets the modified foreground
  // and loses the selection background.
  if (attr && attr->cellModified(kGrdVirtual)) {
    fore = gridColor(kGrdVirtual, kModifiedForeColor);
    back = nullptr;
  }
  // Columns past the end of the attribute array use the default attribute: with a top index of 5,
  // column 6 does. Without an array, last is -1 and every column from 0 up does.
  std::int32_t last = myColAttrs ? myColAttrs->top1() : -1;
  grdColAttr *colAttr = col > last ? myDefColAttr : static_cast<grdColAttr *>(myColAttrs->getPointer(col));
  if (colAttr)
    colAttr->drawCell(kGrdVirtual, row, cellData, drawArea, cellRect, fore, back, nullptr);
  cQelPort *port = portOf(drawArea);
  if (!port)
    return;
  double x = cellRect->x(), y = cellRect->y(), w = cellRect->width(), h = cellRect->height();
  // Every line reaches one pixel past the far corner; neighbours draw
  // their shared line twice.
  if (myHorzLineStyle == kShowLines) {
    drawArea->grdDAColorSet(kGrdVirtual, gridColor(kGrdVirtual, kHorzLineColor));
    port->DrawLine(x, y, x + w + 1, y);
    port->DrawLine(x, y + h, x + w + 1, y + h);
  }
  // The lines follow the contents so that these can't cover them, and the vertical ones come last,
  // so their colour shows where lines cross.
  if (myVertLineStyle == kShowLines) {
    drawArea->grdDAColorSet(kGrdVirtual, gridColor(kGrdVirtual, kVertLineColor));
    port->DrawLine(x, y, x, y + h + 1);
    port->DrawLine(x + w, y, x + w, y + h + 1);
  }
}

// Column or row 0 stands for the heads, and a count of 0 for as many as are displayed. The heads
// are drawn first, then col and row move on to the first displayed cell and the cells follow.
void grdGrid::drawCellRegion(std::int32_t dispatch, std::int32_t col, std::int32_t row, std::int32_t numCols,
                             std::int32_t numRows, grdDrawingArea *drawArea, std::int32_t mustBeVisible,
                             double widthOffset, double heightOffset) {
  GRD_CALLUP_VOID("drawCellRegion", 9, col, row, numCols, numRows, drawArea, mustBeVisible, widthOffset,
                  heightOffset);
  grdScrollPane *pane = myScrollPane;
  std::int32_t cols = colLimit(kGrdVirtual), rows = rowLimit(kGrdVirtual);
  if (cols < 1 || rows < 1 || col > cols || row > rows)
    return;
  // Cuts the block at the grid's limit: with 10 columns, col 8 and numCols 5, 13 is more than 11,
  // so 3 columns remain (8 to 10).
  if (col + numCols > cols + 1)
    numCols = cols - col + 1;
  if (row + numRows > rows + 1)
    numRows = rows - row + 1;
  grdDrawingArea *da = drawArea ? drawArea : myDrawArea;
  if (!col && !row && !numCols && !numRows)
    return;
  // Has to run while col is still 0 for the heads: with columns 3 to 10 displayed it gives 8, and
  // once col has become 3 the loop over the cells covers exactly 3 to 10.
  if (!numCols)
    numCols = pane->lastColDisplayed(kGrdVirtual) - pane->firstColDisplayed(kGrdVirtual) + 1 - col;
  if (!numRows)
    numRows = pane->lastRowDisplayed(kGrdVirtual) - pane->firstRowDisplayed(kGrdVirtual) + 1 - row;
  // Must be tested before row and col are replaced below, as only their zeros tell that the corner
  // is wanted.
  if (!col && !row)
    drawRowColHead(kGrdVirtual, pane->cellRect(kGrdVirtual, 0, 0, mustBeVisible), da);
  if (!row) {
    for (std::int32_t k = col; k < col + numCols; ++k)
      if (cQelRectangle *r = pane->cellRect(kGrdVirtual, k, 0, mustBeVisible))
        drawColHeads(kGrdVirtual, r, -1, -1, da, 0, 0, mustBeVisible);
    row = pane->firstRowDisplayed(kGrdVirtual);
  }
  if (!col) {
    for (std::int32_t r = row; r < row + numRows; ++r)
      if (cQelRectangle *rect = pane->cellRect(kGrdVirtual, 0, r, mustBeVisible))
        drawRowHeads(kGrdVirtual, rect, -1, -1, da, 0, 0, mustBeVisible);
    col = pane->firstColDisplayed(kGrdVirtual);
  }
  for (std::int32_t k = col; k < col + numCols; ++k)
    for (std::int32_t r = row; r < row + numRows; ++r)
      if (cQelRectangle *rect = pane->cellRect(kGrdVirtual, k, r, mustBeVisible)) {
        rect = cQelRectangle::create(rect->x() + widthOffset, rect->y() + heightOffset, rect->width(),
                                     rect->height());
        drawOneCell(kGrdVirtual, da, rect, dataGet(kGrdVirtual, k, r), k, r);
      }
  std::int32_t lc = pane->lastColDisplayed(kGrdVirtual), lr = pane->lastRowDisplayed(kGrdVirtual);
  // The space beside the columns is erased only if the block reaches the last displayed column; a
  // block that ends earlier leaves it alone.
  if (lc <= col + numCols - 1)
    drawLeftOverWidth(kGrdVirtual, pane->colLoc(kGrdVirtual, lc, 1) + pane->colWidth(kGrdVirtual, lc, 0));
  if (lr <= row + numRows - 1)
    drawLeftOverHeight(kGrdVirtual, pane->rowLoc(kGrdVirtual, lr, 1) + pane->rowHeight(kGrdVirtual, lr));
}

void grdGrid::drawRows(std::int32_t dispatch, std::int32_t startRow, std::int32_t numRows) {
  GRD_CALLUP_VOID("drawRows", 3, startRow, numRows);
  // Row 0 or a count of 0 would have a special meaning in drawCellRegion, so both are refused
  // here.
  Grd_Check(startRow >= 1 && numRows >= 1, kSource, 637);
  // Column 0 with count 0 brings in the row heads and the displayed columns: for startRow 4 and
  // numRows 2, heads 4 and 5 are drawn, then their cells.
  drawCellRegion(kGrdVirtual, 0, startRow, 0, numRows);
}

void grdGrid::drawCols(std::int32_t dispatch, std::int32_t startCol, std::int32_t numCols) {
  GRD_CALLUP_VOID("drawCols", 3, startCol, numCols);
  Grd_Check(startCol >= 1 && numCols >= 1, kSource, 643);
  drawCellRegion(kGrdVirtual, startCol, 0, numCols, 0);
}

void grdGrid::drawCellBlock(std::int32_t dispatch, std::int32_t col, std::int32_t row, std::int32_t width,
                            std::int32_t height) {
  GRD_CALLUP_VOID("drawCellBlock", 5, col, row, width, height);
  // With all four at least 1, no heads are drawn and no count is filled in from the display.
  Grd_Check(col >= 1 && row >= 1 && width >= 1 && height >= 1, kSource, 649);
  drawCellRegion(kGrdVirtual, col, row, width, height);
}

// Passes the rectangle on unchecked, so its zeros keep their meaning: column 0 with width 0 draws
// whole displayed rows with their heads.
void grdGrid::drawGrdRect(std::int32_t dispatch, grdRect *rect) {
  GRD_CALLUP_VOID("drawGrdRect", 2, rect);
  drawCellRegion(kGrdVirtual, rect->col(kGrdVirtual), rect->row(kGrdVirtual), rect->width(kGrdVirtual),
                 rect->height(kGrdVirtual));
}

void grdGrid::drawSelected(std::int32_t dispatch) {
  GRD_CALLUP_VOID("drawSelected", 1);
  cQelArray *regions = selectedRegions(kGrdVirtual);
  // top1 is the last index, hence the + 1; no array counts as no regions. Cells in overlapping
  // regions are drawn once for each region.
  std::int32_t n = regions ? regions->top1() + 1 : 0;
  for (std::int32_t i = 0; i < n; ++i)
    drawGrdRect(kGrdVirtual, static_cast<grdRect *>(regions->getPointer(i)));
}

void grdGrid::drawMarkedCells(std::int32_t dispatch) { GRD_CALLUP_VOID("drawMarkedCells", 1); }
