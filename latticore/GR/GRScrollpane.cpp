// grdScrollPane: sizes, positions, hit tests, layout and scrolling.
#include "GRScrollpane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GRFont.h"
#include "GRScrollbar.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/windows.h"

namespace {

constexpr const char *kSource = "GR/GRScrollpane";
// Stands for no such column, row or position. Real positions start at 0, so -1 can't be mistaken
// for one, but it must be tested for before it is used in a sum.
constexpr std::int32_t kInvalid = -1;
// cwWindowMessage: a scroll bar's scroll and scroll drag.
// The margin around drawing area and bars in the grid window.
constexpr std::int32_t kMargin = 3;

// Compares a requested place with the one last applied, so that configScrollBar and configDrawArea
// can leave a window alone that is already there.
bool sameRect(cQelRectangle *r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return r->x() == x && r->y() == y && r->width() == w && r->height() == h;
}

} // namespace

// Column and row numbers, the first shown column and row, and the scroll values all count from 1;
// number 0 stands for the heads. The three position rectangles start empty, so the first layout
// differs from them and is applied.
grdScrollPane::grdScrollPane(cQelWindow *drawArea, xScrollBar *hScroll, xScrollBar *vScroll)
    : myDrawArea(drawArea), myHScroll(hScroll), myVScroll(vScroll), myColHeadType(kHeadAlpha),
      myRowHeadType(kHeadNumeric), myColHeadVisible(0), myRowHeadVisible(0), myCharWidthPixels(0),
      myCharHeightPixels(0), myDefColWidth(8.0), myDefRowHeight(1.1), myColHeadHeight(1.1),
      myRowHeadWidth(2.1), myColWidths(Qel_Array(kQelTypeDouble, 0)), myColLimit(256), myRowLimit(16384),
      myTopRow(1), myLeftCol(1), myHScrollType(kGridScrollWhenNeeded), myVScrollType(kGridScrollWhenNeeded),
      myHScrollDrag(0), myVScrollDrag(0), myHScrollValue(1), myVScrollValue(1),
      myHScrollPos(cQelRectangle::create(0, 0, 0, 0)), myVScrollPos(cQelRectangle::create(0, 0, 0, 0)),
      myDrawAreaPos(cQelRectangle::create(0, 0, 0, 0)), myShowHScroll(0), myShowVScroll(0), myPixelWidth(1.0),
      myPixelHeight(1.0) {
  Grd_Check(drawArea && hScroll && vScroll, kSource, 18);
  // Without a port the cell stays at 0 by 0 pixels. Sizes in pixels then come out as 0, and
  // setters that take pixels leave the sizes alone until fontSet has measured a cell.
  if (cQelPort *port = Grd_WindowPort(drawArea)) {
    myCharWidthPixels = static_cast<std::int32_t>(port->CharWidth() / port->PixelWidth());
    myCharHeightPixels =
        static_cast<std::int32_t>((port->FontAscent() + port->FontDescent()) / port->PixelHeight());
  }
  // The same figures as the initial myColLimit and myRowLimit. The limit setters return early on
  // an unchanged limit, so the bars have to be given these maxima here.
  myHScroll->xMaxSet(kGrdVirtual, 256);
  myVScroll->xMaxSet(kGrdVirtual, 16384);
  // The bars are placed in the user units of their parent, not in pixels. This port supplies the
  // pixel size that configScrollBar multiplies by, which is why it is required while the drawing
  // area's port above is optional.
  cQelPort *units = Grd_WindowPort(hScroll->myParent);
  Grd_Check(units != nullptr, kSource, 78);
  myPixelWidth = units->PixelWidth();
  myPixelHeight = units->PixelHeight();
  // Replaces the 2.1 of the initializer list, so a new pane starts with a row head two characters
  // wide.
  rowHeadWidthCharsSet(kGrdVirtual, 2.0);
}

grdScrollPane *grdScrollPane::create(cQelWindow *drawArea, xScrollBar *hScroll, xScrollBar *vScroll) {
  auto *p = Qel_CreateInstance<grdScrollPane>(gGrd_ScrollPaneID, drawArea, hScroll, vScroll);
  return p;
}

std::int32_t grdScrollPane::daWidth() { return myDrawArea->wWidth(); }
std::int32_t grdScrollPane::daHeight() { return myDrawArea->wHeight(); }
// Truncated, but a width that went to characters and back (30 pixels in
// cells of 7) keeps its whole pixels despite the rounding of the division.
std::int32_t grdScrollPane::pixels(double chars, std::int32_t cell) const {
  // Fractions of a pixel are dropped: 1.1 characters in a cell of 16 are 17.6, which gives 17. The
  // added 1e-9 is far too small to lift a true fraction to the next pixel.
  return static_cast<std::int32_t>(chars * cell + 1e-9);
}

// ---- Character cell and sizes ----

// The pixel setters keep sizes in characters; before a font has measured
// the cell there is nothing to convert by, and the size stays as it was.
void grdScrollPane::charsSetFromPixels(std::int32_t value, std::int32_t cell, std::int32_t checkLine,
                                       void (grdScrollPane::*setChars)(std::int32_t, double)) {
  // The value is checked even while no cell is known, and checkLine lets a failed check report the
  // number of the setter that was called. With a cell of 7, 30 pixels are kept as 30 / 7, about
  // 4.29 characters.
  Grd_Check(value >= 0, kSource, checkLine);
  if (cell > 0)
    (this->*setChars)(kGrdVirtual, static_cast<double>(value) / cell);
}

// Measures the cell that all sizes in characters are converted with. Since pixels are worked out
// at each request, columns, rows and heads follow the new font at once, but bars and drawing area
// are not laid out again here.
void grdScrollPane::fontSet(std::int32_t dispatch, grdFont *fontInfo) {
  GRD_CALLUP_VOID("fontSet", 2, fontInfo);
  cQelPort *port = Grd_WindowPort(myDrawArea);
  if (!port || !fontInfo)
    return;
  // Measure in the new font, then give the area its own back.
  grdFont *kept = grdFont::create(port->FontFamily(), port->FontSize(), port->FontStyle());
  // The port reports measures of the font it currently has, so the old font must be recorded
  // before this call and put back only after both measures are taken.
  fontInfo->fontSet(kGrdVirtual, myDrawArea);
  myCharWidthPixels = static_cast<std::int32_t>(port->StringWidth("m", 0, 1) / port->PixelWidth());
  myCharHeightPixels =
      static_cast<std::int32_t>((port->FontAscent() + port->FontDescent()) / port->PixelHeight());
  kept->fontSet(kGrdVirtual, myDrawArea);
}

std::int32_t grdScrollPane::defaultColWidth(std::int32_t dispatch) {
  GRD_CALLUP_LONG("defaultColWidth", 1);
  return pixels(defaultColWidthChars(kGrdVirtual), myCharWidthPixels);
}

double grdScrollPane::defaultColWidthChars(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("defaultColWidthChars", 1);
  return myDefColWidth;
}

void grdScrollPane::defaultColWidthCharsSet(std::int32_t dispatch, double width) {
  GRD_CALLUP_VOID("defaultColWidthCharsSet", 2, width);
  Grd_Check(width >= 0, kSource, 131);
  myDefColWidth = width;
}

void grdScrollPane::defaultColWidthSet(std::int32_t dispatch, std::int32_t width) {
  GRD_CALLUP_VOID("defaultColWidthSet", 2, width);
  // Pixels to characters, as the other pixel setters do.
  charsSetFromPixels(width, myCharWidthPixels, 131, &grdScrollPane::defaultColWidthCharsSet);
}

std::int32_t grdScrollPane::defaultRowHeight(std::int32_t dispatch) {
  GRD_CALLUP_LONG("defaultRowHeight", 1);
  return pixels(defaultRowHeightChars(kGrdVirtual), myCharHeightPixels);
}

double grdScrollPane::defaultRowHeightChars(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("defaultRowHeightChars", 1);
  return myDefRowHeight;
}

void grdScrollPane::defaultRowHeightCharsSet(std::int32_t dispatch, double height) {
  GRD_CALLUP_VOID("defaultRowHeightCharsSet", 2, height);
  Grd_Check(height >= 0, kSource, 162);
  myDefRowHeight = height;
}

void grdScrollPane::defaultRowHeightSet(std::int32_t dispatch, std::int32_t height) {
  GRD_CALLUP_VOID("defaultRowHeightSet", 2, height);
  charsSetFromPixels(height, myCharHeightPixels, 162, &grdScrollPane::defaultRowHeightCharsSet);
}

std::int32_t grdScrollPane::colHeadHeight(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colHeadHeight", 1);
  return pixels(colHeadHeightChars(kGrdVirtual), myCharHeightPixels);
}

double grdScrollPane::colHeadHeightChars(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("colHeadHeightChars", 1);
  // A head that is switched off takes no room, but its height stays stored and returns when a head
  // type is set again. Positions, hit tests and scroll areas get their room for the head through
  // this method.
  return myColHeadType != kHeadNone ? myColHeadHeight : 0;
}

void grdScrollPane::colHeadHeightCharsSet(std::int32_t dispatch, double height) {
  GRD_CALLUP_VOID("colHeadHeightCharsSet", 2, height);
  Grd_Check(height >= 0, kSource, 190);
  myColHeadHeight = height;
}

void grdScrollPane::colHeadHeightSet(std::int32_t dispatch, std::int32_t height) {
  GRD_CALLUP_VOID("colHeadHeightSet", 2, height);
  charsSetFromPixels(height, myCharHeightPixels, 210, &grdScrollPane::colHeadHeightCharsSet);
}

std::int32_t grdScrollPane::rowHeadWidth(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowHeadWidth", 1);
  return pixels(rowHeadWidthChars(kGrdVirtual), myCharWidthPixels);
}

double grdScrollPane::rowHeadWidthChars(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("rowHeadWidthChars", 1);
  // As with the column head, type kHeadNone gives 0 without losing the stored width.
  return myRowHeadType != kHeadNone ? myRowHeadWidth : 0;
}

void grdScrollPane::rowHeadWidthCharsSet(std::int32_t dispatch, double width) {
  GRD_CALLUP_VOID("rowHeadWidthCharsSet", 2, width);
  Grd_Check(width >= 0, kSource, 234);
  myRowHeadWidth = width;
}

void grdScrollPane::rowHeadWidthSet(std::int32_t dispatch, std::int32_t width) {
  GRD_CALLUP_VOID("rowHeadWidthSet", 2, width);
  charsSetFromPixels(width, myCharWidthPixels, 257, &grdScrollPane::rowHeadWidthCharsSet);
}

// Gives a column's explicit width, or a negative number if it has none: it lies past the end of
// the array or holds the -1 that colWidthCharsSet fills in. Column 0 is answered from the row head
// instead of the array.
double grdScrollPane::colWidthChars(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_DOUBLE("colWidthChars", 2, col);
  if (col == 0)
    return rowHeadWidthChars(kGrdVirtual);
  if (col < 0 || col > myColWidths->top1())
    return -1;
  return myColWidths->getDouble(col);
}

// An explicit width comes first, then the default. With mustBeVisible, a last column without an
// explicit width is stretched over the free room; callers that add up columns to find a position
// pass 0.
std::int32_t grdScrollPane::colWidth(std::int32_t dispatch, std::int32_t col, std::int32_t mustBeVisible) {
  GRD_CALLUP_LONG("colWidth", 3, col, mustBeVisible);
  if (col > myColLimit)
    return kInvalid;
  double chars = colWidthChars(kGrdVirtual, col);
  if (chars >= 0)
    return pixels(chars, myCharWidthPixels);
  std::int32_t width = defaultColWidth(kGrdVirtual);
  if (col == myColLimit && mustBeVisible) {
    // The last column fills what the others leave of the drawing area.
    std::int32_t fill = daWidth() - rowHeadWidth(kGrdVirtual) - 1;
    // Counts from column 1 and not from the first one shown, so scrolling doesn't change the
    // result. In an area of 400 with a head of 14, two columns of 56 leave 400 - 14 - 1 - 112 =
    // 273 for the third. The pixel held back keeps the total at 399, below the area's width, which
    // horzScrollResizeMaxAmt requires to count the columns as fitting.
    for (std::int32_t c = 1; c < col; ++c)
      fill -= colWidth(kGrdVirtual, c, 0);
    width = std::max(width, fill);
  }
  return width;
}

void grdScrollPane::colWidthCharsSet(std::int32_t dispatch, std::int32_t col, double width) {
  // The array grows up to the column being set. If it ends at 2 and column 5 is set, 3 and 4
  // receive -1, which colWidth reads as the default width.
  GRD_CALLUP_VOID("colWidthCharsSet", 3, col, width);
  if (col < 0)
    return;
  if (col == 0)
    rowHeadWidthCharsSet(kGrdVirtual, width);
  // Columns passed over keep no explicit width.
  for (std::int32_t c = myColWidths->top1() + 1; c < col; ++c)
    myColWidths->set(-1.0, c);
  if (col <= myColWidths->top1() && myColWidths->getDouble(col) == width)
    return;
  // A negative width is stored as it is and puts the column back to the default width, since
  // colWidth takes only widths from 0 up as explicit. A width of 0 hides the column.
  myColWidths->set(width, col);
}

void grdScrollPane::colWidthSet(std::int32_t dispatch, std::int32_t col, std::int32_t width) {
  GRD_CALLUP_VOID("colWidthSet", 3, col, width);
  // Guards the division while no font has been measured; the request is then dropped.
  if (myCharWidthPixels > 0)
    colWidthCharsSet(kGrdVirtual, col, static_cast<double>(width) / myCharWidthPixels);
}

// Row 0 is the column head and the others share one height. rowLoc and rowAtPoint multiply and
// divide by that height instead of adding up rows, so rows of differing heights would need those
// changed as well.
std::int32_t grdScrollPane::rowHeight(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("rowHeight", 2, row);
  if (row < 0)
    return kInvalid;
  if (row == 0)
    return colHeadHeight(kGrdVirtual);
  return defaultRowHeight(kGrdVirtual);
}

double grdScrollPane::rowHeightChars(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_DOUBLE("rowHeightChars", 2, row);
  Grd_Check(row > 0, kSource, 358);
  return myDefRowHeight;
}

void grdScrollPane::rowHeightCharsSet(std::int32_t dispatch, std::int32_t row, double height) {
  // All rows have the default height; a subclass may keep its own.
  GRD_CALLUP_VOID("rowHeightCharsSet", 3, row, height);
}

std::int32_t grdScrollPane::maxNumViewableRows(std::int32_t dispatch) {
  GRD_CALLUP_LONG("maxNumViewableRows", 1);
  std::int32_t rowH = defaultRowHeight(kGrdVirtual);
  if (rowH <= 0)
    return 0;
  // The division drops a row that is cut off: an area of 200 with a head of 17 and rows of 17
  // gives 183 / 17, so 10 rows.
  return (daHeight() - colHeadHeight(kGrdVirtual)) / rowH;
}

// ---- Head types, limits, scroll types ----

std::int32_t grdScrollPane::colHeadType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colHeadType", 1);
  return myColHeadType;
}

void grdScrollPane::colHeadTypeSet(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("colHeadTypeSet", 2, type);
  // The check relies on the order of the head type constants. Columns accept types up to
  // kHeadLabel, while rows go up to kHeadFetch.
  Grd_Check(type >= kHeadNone && type <= kHeadLabel, kSource, 417);
  myColHeadType = type;
}

std::int32_t grdScrollPane::rowHeadType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowHeadType", 1);
  return myRowHeadType;
}

void grdScrollPane::rowHeadTypeSet(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("rowHeadTypeSet", 2, type);
  Grd_Check(type >= kHeadNone && type <= kHeadFetch, kSource, 444);
  myRowHeadType = type;
}

std::int32_t grdScrollPane::colLimit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colLimit", 1);
  return myColLimit;
}

void grdScrollPane::colLimitSet(std::int32_t dispatch, std::int32_t limit) {
  GRD_CALLUP_VOID("colLimitSet", 2, limit);
  if (limit == myColLimit)
    return;
  myColLimit = limit;
  // A limit of 0 still gives the bar a maximum of 1, because scroll values start there.
  myHScroll->xMaxSet(kGrdVirtual, std::max(limit, 1));
}

std::int32_t grdScrollPane::rowLimit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowLimit", 1);
  return myRowLimit;
}

void grdScrollPane::rowLimitSet(std::int32_t dispatch, std::int32_t limit) {
  GRD_CALLUP_VOID("rowLimitSet", 2, limit);
  if (limit == myRowLimit)
    return;
  myRowLimit = limit;
  // Takes the rows that fit in the area at this moment: a limit of 100 with 10 viewable rows sets
  // 90. Anything below 2 becomes 1, so a short list never gives the bar a maximum of 0 or less.
  std::int32_t max = limit - maxNumViewableRows(kGrdVirtual);
  myVScroll->xMaxSet(kGrdVirtual, max < 2 ? 1 : max);
}

std::int32_t grdScrollPane::horzScrollType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("horzScrollType", 1);
  return myHScrollType;
}

void grdScrollPane::horzScrollTypeSet(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("horzScrollTypeSet", 2, type);
  Grd_Check(type >= kGridScrollShow && type <= kGridScrollWhenNeeded, kSource, 520);
  // Only recorded here. The bar appears or goes at the next checkScrollConfig.
  myHScrollType = type;
}

std::int32_t grdScrollPane::vertScrollType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("vertScrollType", 1);
  return myVScrollType;
}

void grdScrollPane::vertScrollTypeSet(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("vertScrollTypeSet", 2, type);
  Grd_Check(type >= kGridScrollShow && type <= kGridScrollWhenNeeded, kSource, 545);
  myVScrollType = type;
}

// ---- Positions and hit tests ----

std::int32_t grdScrollPane::colLoc(std::int32_t dispatch, std::int32_t col, std::int32_t mustBeVisible) {
  // Without mustBeVisible this is the place in an unscrolled grid, which may lie far outside the
  // area; with it, the place in the present view. For a head of 14, columns of 56 and first shown
  // column 3, column 5 is at 14 + 4 * 56 = 238 unscrolled and at 14 + 2 * 56 = 126 in view.
  GRD_CALLUP_LONG("colLoc", 3, col, mustBeVisible);
  if (col < 0 || col > myColLimit)
    return kInvalid;
  if (col == 0)
    return 0;
  std::int32_t x = rowHeadWidth(kGrdVirtual);
  if (!mustBeVisible) {
    for (std::int32_t c = 1; c < col; ++c)
      x += colWidth(kGrdVirtual, c, 0);
    return x;
  }
  if (col < myLeftCol)
    return kInvalid;
  std::int32_t width = daWidth();
  if (x >= width)
    return kInvalid;
  // Gives up as soon as a column would start beyond the right edge, which also keeps the loop
  // short in wide grids. A start exactly on the edge still passes, and cellRect sorts it out by
  // its width of 0.
  for (std::int32_t c = myLeftCol; c < col; ++c) {
    x += colWidth(kGrdVirtual, c, 0);
    if (x > width)
      return kInvalid;
  }
  return x;
}

std::int32_t grdScrollPane::rowLoc(std::int32_t dispatch, std::int32_t row, std::int32_t mustBeVisible) {
  GRD_CALLUP_LONG("rowLoc", 3, row, mustBeVisible);
  // Up to two rows past the limit still have a position, so isRowVisible can be true for them,
  // whereas rowAtPoint never returns a row past the limit.
  if (row < 0 || row > myRowLimit + 2)
    return kInvalid;
  if (row == 0)
    return 0;
  std::int32_t first = mustBeVisible ? myTopRow : 1;
  if (row < first)
    return kInvalid;
  // With head and rows of 17 and top row 5, row 8 starts at 17 + 3 * 17 = 68. rowAtPoint is the
  // reverse of this sum.
  std::int32_t y = colHeadHeight(kGrdVirtual) + (row - first) * defaultRowHeight(kGrdVirtual);
  if (mustBeVisible && y > daHeight())
    return kInvalid;
  return y;
}

// Returns null if the cell has no place or no extent, so callers must test the result. With
// mustBeVisible the rectangle is cut at the right and bottom edges of the drawing area.
cQelRectangle *grdScrollPane::cellRect(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                                       std::int32_t mustBeVisible) {
  GRD_CALLUP_OBJECT(cQelRectangle, "cellRect", 4, col, row, mustBeVisible);
  std::int32_t x = colLoc(kGrdVirtual, col, mustBeVisible);
  std::int32_t y = rowLoc(kGrdVirtual, row, mustBeVisible);
  std::int32_t w = colWidth(kGrdVirtual, col, 0);
  std::int32_t h = rowHeight(kGrdVirtual, row);
  if (mustBeVisible) {
    // If x or y is kInvalid these results mean nothing, but the test below rejects the cell before
    // they are used.
    w = std::min(w, daWidth() - x);
    h = std::min(h, daHeight() - y);
  }
  if (x == kInvalid || y == kInvalid || w <= 0 || h <= 0)
    return nullptr;
  return cQelRectangle::create(x, y, w, h);
}

std::int32_t grdScrollPane::colAtPoint(std::int32_t dispatch, std::int32_t x) {
  GRD_CALLUP_LONG("colAtPoint", 2, x);
  if (x < 0 || x > daWidth())
    return kInvalid;
  std::int32_t start = rowHeadWidth(kGrdVirtual);
  if (x < start)
    return 0;
  // Starts at the first shown column, directly beside the head. Widths are taken with
  // mustBeVisible set, so a click in the free room belongs to a stretched last column. A column of
  // width 0 can't be hit, since no x lies within it.
  for (std::int32_t c = myLeftCol; c <= myColLimit; ++c) {
    std::int32_t w = colWidth(kGrdVirtual, c, 1);
    if (x >= start && x < start + w)
      return c;
    start += w;
    if (start > x)
      break;
  }
  return kInvalid;
}

std::int32_t grdScrollPane::rowAtPoint(std::int32_t dispatch, std::int32_t y) {
  GRD_CALLUP_LONG("rowAtPoint", 2, y);
  if (y < 0 || y >= daHeight())
    return kInvalid;
  std::int32_t head = colHeadHeight(kGrdVirtual);
  if (y < head)
    return 0;
  std::int32_t rowH = defaultRowHeight(kGrdVirtual);
  if (rowH <= 0)
    return kInvalid;
  // With head and rows of 17 and top row 5, y = 70 gives (70 - 17) / 17 = 3, so row 8. The height
  // was tested above because it is 0 before a font is measured.
  std::int32_t row = (y - head) / rowH + myTopRow;
  return row > myRowLimit ? kInvalid : row;
}

std::int32_t grdScrollPane::firstColDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("firstColDisplayed", 1);
  return myLeftCol;
}

std::int32_t grdScrollPane::firstRowDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("firstRowDisplayed", 1);
  return myTopRow;
}

std::int32_t grdScrollPane::lastColDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastColDisplayed", 1);
  std::int32_t c = colAtPoint(kGrdVirtual, daWidth() - 1);
  if (c != kInvalid)
    return c;
  // Reached when the columns end short of the right edge, as they do when a stretched last column
  // leaves one pixel free. The last column that has any width is then the answer.
  for (c = myColLimit; c >= myLeftCol; --c)
    if (colWidth(kGrdVirtual, c, 1) > 0)
      return c;
  return kInvalid;
}

// The first shown column counts as full even if the area cuts it off. pageRightCols depends on
// this: otherwise a column wider than the area could not be paged past.
std::int32_t grdScrollPane::lastColFullyDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastColFullyDisplayed", 1);
  std::int32_t c = lastColDisplayed(kGrdVirtual);
  if (c == kInvalid || c == myLeftCol || isColFullyVisible(kGrdVirtual, c))
    return c;
  // Only the last shown column can be cut off, so the next one to its left that has a width is
  // whole.
  for (--c; c >= myLeftCol; --c)
    if (colWidth(kGrdVirtual, c, 1) > 0)
      return c;
  return kInvalid;
}

std::int32_t grdScrollPane::lastRowDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastRowDisplayed", 1);
  std::int32_t r = rowAtPoint(kGrdVirtual, daHeight() - 1);
  if (r != kInvalid)
    return r;
  // The point lies below the last row, so the last row is the limit itself, unless the view starts
  // beyond it.
  return myRowLimit < myTopRow ? kInvalid : myRowLimit;
}

std::int32_t grdScrollPane::lastRowFullyDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastRowFullyDisplayed", 1);
  std::int32_t r = lastRowDisplayed(kGrdVirtual);
  if (r == kInvalid || r == myTopRow || isRowFullyVisible(kGrdVirtual, r))
    return r;
  return r > myTopRow ? r - 1 : kInvalid;
}

std::int32_t grdScrollPane::isColVisible(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("isColVisible", 2, col);
  // A column of width 0 has a position but nothing to see, hence the width test.
  return colWidth(kGrdVirtual, col, 0) >= 1 && colLoc(kGrdVirtual, col, 1) != kInvalid;
}

std::int32_t grdScrollPane::isRowVisible(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowVisible", 2, row);
  return rowLoc(kGrdVirtual, row, 1) != kInvalid;
}

std::int32_t grdScrollPane::isCellVisible(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_LONG("isCellVisible", 3, col, row);
  return isColVisible(kGrdVirtual, col) && isRowVisible(kGrdVirtual, row);
}

std::int32_t grdScrollPane::isColFullyVisible(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("isColFullyVisible", 2, col);
  std::int32_t x = colLoc(kGrdVirtual, col, 1);
  std::int32_t w = colWidth(kGrdVirtual, col, 0);
  // The test for kInvalid can't be left out: -1 plus the width would often still be within the
  // area.
  return x != kInvalid && w >= 1 && x + w <= daWidth();
}

std::int32_t grdScrollPane::isRowFullyVisible(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowFullyVisible", 2, row);
  std::int32_t y = rowLoc(kGrdVirtual, row, 1);
  std::int32_t h = defaultRowHeight(kGrdVirtual);
  return y != kInvalid && h >= 1 && y + h <= daHeight();
}

std::int32_t grdScrollPane::isCellFullyVisible(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_LONG("isCellFullyVisible", 3, col, row);
  return isColFullyVisible(kGrdVirtual, col) && isRowFullyVisible(kGrdVirtual, row);
}

// The part that moves sideways: everything right of the row head over the full height, so the
// column heads travel with their columns while the row head stays.
cQelRectangle *grdScrollPane::horzScrollRect() {
  std::int32_t head = rowHeadWidth(kGrdVirtual);
  return cQelRectangle::create(head, 0, daWidth() - head, daHeight());
}

// The counterpart for vertical scrolling: row heads move along, the column head stays.
cQelRectangle *grdScrollPane::vertScrollRect() {
  std::int32_t head = colHeadHeight(kGrdVirtual);
  return cQelRectangle::create(0, head, daWidth(), daHeight() - head);
}

// ---- Layout ----

std::int32_t grdScrollPane::horzScrollResizeMaxAmt(std::int32_t dispatch, std::int32_t width) {
  GRD_CALLUP_LONG("horzScrollResizeMaxAmt", 2, width);
  if (width < 0)
    width = daWidth();
  // Walk left from the last column while the columns fit: the leftmost
  // column that still shows the last one whole. Column 0 is the row head,
  // counted once already: columns that fit beside it need no bar.
  std::int32_t sum = rowHeadWidth(kGrdVirtual);
  std::int32_t n = myColLimit;
  // The comparison is strict, so columns that exactly fill the width don't count as fitting. If
  // all fit, n runs down to -1 and the result is 1 for a grid with columns, which
  // checkScrollConfig reads as no bar needed.
  while (n >= 0) {
    std::int32_t w = n > 0 ? colWidth(kGrdVirtual, n, 1) : 0;
    if (sum + w >= width)
      break;
    sum += w;
    --n;
  }
  return std::min(n + 2, myColLimit);
}

std::int32_t grdScrollPane::vertScrollResizeMaxAmt(std::int32_t dispatch, std::int32_t height) {
  GRD_CALLUP_LONG("vertScrollResizeMaxAmt", 2, height);
  if (height < 0)
    height = daHeight();
  std::int32_t rowH = defaultRowHeight(kGrdVirtual);
  std::int32_t rows = rowH > 0 ? (height - colHeadHeight(kGrdVirtual)) / rowH : 0;
  // The top row at which the last row is just whole. With 100 rows and room for 10 this is 91,
  // since rows 91 to 100 then fill the view. If all rows fit, the result is 1 and no bar is
  // needed.
  return std::max(myRowLimit - rows + 1, 1);
}

// Takes pixels and converts them to the parent's user units. A w or h of 0 means that the bar
// keeps its present size in that direction. posRect records the pixels as asked for, zeros
// included, so the same request compares equal next time.
void grdScrollPane::configScrollBar(xScrollBar *bar, cQelRectangle *posRect, std::int32_t x, std::int32_t y,
                                    std::int32_t w, std::int32_t h) {
  if (sameRect(posRect, x, y, w, h))
    return;
  // A bar keeps its own thickness: only position and length are given.
  double uw = w > 0 ? w * myPixelWidth : bar->width();
  double uh = h > 0 ? h * myPixelHeight : bar->height();
  bar->uConfigure(x * myPixelWidth, y * myPixelHeight, uw, uh);
  posRect->MoveTo(x, y);
  posRect->SetSize(w, h);
}

void grdScrollPane::configDrawArea(cQelRectangle *posRect, std::int32_t x, std::int32_t y, std::int32_t w,
                                   std::int32_t h) {
  if (sameRect(posRect, x, y, w, h))
    return;
  // The drawing area is placed in pixels, unlike the bars, so nothing is converted.
  myDrawArea->configure(x, y, w, h);
  posRect->MoveTo(x, y);
  posRect->SetSize(w, h);
}

// Decides which bars are needed, places bars and drawing area, and returns whether a bar appeared
// or went. A change of size alone returns 0.
std::int32_t grdScrollPane::checkScrollConfig(std::int32_t dispatch) {
  GRD_CALLUP_LONG("checkScrollConfig", 1);
  cQelWindow *parent = myDrawArea->myParent;
  std::int32_t availW = parent->wWidth() - 2 * kMargin;
  std::int32_t availH = parent->wHeight() - 2 * kMargin;
  std::int32_t hThick = static_cast<std::int32_t>(myHScroll->wHeight());
  std::int32_t vThick = static_cast<std::int32_t>(myVScroll->wWidth());
  bool showH = false, showV = false;
  std::int32_t hMax = 1, vMax = 1;
  // Each bar takes room from the other direction and may make the second one necessary. Ten rows
  // of 17 under a head of 17 fit in a height of 200, but a horizontal bar 16 thick leaves 182,
  // where only nine fit. A bar once chosen is not taken back, so the loop ends after three passes
  // at most.
  for (bool changed = true; changed;) {
    changed = false;
    if (!showH) {
      hMax = horzScrollResizeMaxAmt(kGrdVirtual, availW);
      if (myHScrollType == kGridScrollShow || (myHScrollType == kGridScrollWhenNeeded && hMax > 1)) {
        showH = changed = true;
        availH -= hThick + 2;
      }
    }
    if (!showV) {
      vMax = vertScrollResizeMaxAmt(kGrdVirtual, availH);
      if (myVScrollType == kGridScrollShow || (myVScrollType == kGridScrollWhenNeeded && vMax > 1)) {
        showV = changed = true;
        availW -= vThick + 2;
      }
    }
  }
  // In a very small window the rest can be 0 or negative. configScrollBar would take that as a
  // wish to keep the bar's own size, so at least one pixel is passed.
  availW = std::max(availW, 1);
  availH = std::max(availH, 1);
  if (showH)
    configScrollBar(myHScroll, myHScrollPos, kMargin, availH + 5, availW, 0);
  if (showV)
    configScrollBar(myVScroll, myVScrollPos, availW + 5, kMargin, 0, availH);
  bool barsChanged = false;
  // Compared with the state of the last layout, so showBar runs only on a change. It comes before
  // the drawing area is resized, so a bar that goes scrolls the view back in the old area.
  if (showH != (myShowHScroll != 0)) {
    barsChanged = true;
    showBar(false, showH, hMax);
    configDrawArea(myDrawAreaPos, kMargin, kMargin, availW, availH);
  }
  if (showV != (myShowVScroll != 0)) {
    barsChanged = true;
    showBar(true, showV, vMax);
    configDrawArea(myDrawAreaPos, kMargin, kMargin, availW, availH);
  }
  // Needed when the parent was resized but the bars stayed as they were. After a change above, the
  // rectangle is already the same and the call does nothing.
  configDrawArea(myDrawAreaPos, kMargin, kMargin, availW, availH);
  return barsChanged;
}

// A bar shown takes its maximum; one hidden first brings the view back to
// its start, since nothing is left to scroll it with.
void grdScrollPane::showBar(bool vertical, bool show, std::int32_t max) {
  xScrollBar *bar = vertical ? myVScroll : myHScroll;
  (vertical ? myShowVScroll : myShowHScroll) = show;
  if (show) {
    vertical ? vertScrollMaxSet(max) : horzScrollMaxSet(max);
    bar->show();
    return;
  }
  bar->hide();
  vertical ? vertScrollMaxSet(1) : horzScrollMaxSet(1);
  // The new maximum has already pulled the bar's own value down to 1, but the pane's value still
  // holds the old position. From 7 the view scrolls by 1 - 7 = -6, back to the first row or
  // column.
  const std::int32_t value = vertical ? myVScrollValue : myHScrollValue;
  if (value <= 1)
    return;
  if (vertical)
    scrollUpOrDown(kGrdVirtual, 1 - value);
  else
    scrollLeftOrRight(kGrdVirtual, 1 - value);
}

// ---- Scrolling ----

void grdScrollPane::scrollTo(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  // Only a subclass scrolls to a cell.
  GRD_CALLUP_VOID("scrollTo", 3, col, row);
}

// The pixels between the first shown column and col, in either direction: from 3 to 5 and from 5
// to 3 both add up columns 3 and 4. The result is never negative; scroll gets the direction
// separately.
std::int32_t grdScrollPane::scrollAmount(std::int32_t col) {
  Grd_Check(col > 0, kSource, 1985);
  std::int32_t sum = 0;
  for (std::int32_t c = std::min(col, myLeftCol); c < std::max(col, myLeftCol); ++c)
    sum += colWidth(kGrdVirtual, c, 0);
  return sum;
}

void grdScrollPane::scrollLeftOrRight(std::int32_t dispatch, std::int32_t n) {
  GRD_CALLUP_VOID("scrollLeftOrRight", 2, n);
  Grd_Check(myLeftCol + n >= 1, kSource, 1505);
  // The distance has to be taken before myLeftCol moves, since scrollAmount measures from it.
  // Afterwards it would be 0.
  std::int32_t d = scrollAmount(myLeftCol + n);
  myLeftCol += n;
  horzScrollSet(myHScrollValue + n);
  scroll(n < 0 ? 3 : 2, d, horzScrollRect());
}

void grdScrollPane::scrollUpOrDown(std::int32_t dispatch, std::int32_t n) {
  GRD_CALLUP_VOID("scrollUpOrDown", 2, n);
  // First shown row and scroll value move by the same n, so they stay in step. Rows have one
  // height, so the distance is a plain product and can be taken after the move.
  myTopRow += n;
  vertScrollSet(myVScrollValue + n);
  scroll(n < 0 ? 0 : 1, std::abs(n) * defaultRowHeight(kGrdVirtual), vertScrollRect());
}

// Moves the picture within rect and marks the uncovered strip for painting. The direction is that
// of the contents: 0 down, 1 up, 2 left, 3 right.
void grdScrollPane::scroll(std::int32_t direction, std::int32_t amount, cQelRectangle *rect) {
  cQelPort *port = Grd_WindowPort(myDrawArea);
  if (!port)
    return;
  double x = rect->x(), y = rect->y(), w = rect->width(), h = rect->height();
  double extent = direction <= 1 ? h : w;
  // Port units are the drawing area's: pixels times the pixel size.
  double px = port->PixelWidth(), py = port->PixelHeight();
  // Nothing of the old picture would remain, so there is nothing to copy. This also keeps the
  // copied width or height in the cases below above 0.
  if (amount >= extent) {
    port->InvalidateRect(x * px, y * py, w * px, h * py);
  } else {
    double a = amount;
    switch (direction) {
    case 0:
      port->CopyRect(x * px, y * py, w * px, (h - a) * py, x * px, (y + a) * py);
      port->InvalidateRect(x * px, y * py, w * px, a * py);
      break;
    case 1:
      // For a rect at y 17 with height 183 and an amount of 34, the 149 pixels from 51 down are
      // copied to 17, and the strip of 34 from 166 down is marked for painting.
      port->CopyRect(x * px, (y + a) * py, w * px, (h - a) * py, x * px, y * py);
      port->InvalidateRect(x * px, (y + h - a) * py, w * px, a * py);
      break;
    case 2:
      port->CopyRect((x + a) * px, y * py, (w - a) * px, h * py, x * px, y * py);
      port->InvalidateRect((x + w - a) * px, y * py, a * px, h * py);
      break;
    default:
      port->CopyRect(x * px, y * py, (w - a) * px, h * py, (x + a) * px, y * py);
      port->InvalidateRect(x * px, y * py, a * px, h * py);
      break;
    }
  }
  Qel_wUpdateDisplay();
}

void grdScrollPane::horzScrollSet(std::int32_t value) {
  // The bar caps the value at its maximum, while the pane keeps what was asked for, in step with
  // its first shown column.
  myHScroll->xValueSet(kGrdVirtual, value);
  myHScrollValue = value;
}

void grdScrollPane::vertScrollSet(std::int32_t value) {
  // With a soft maximum this call may also raise the bar's maximum: at value 100 of 100 it becomes
  // 100 / 0.75, so 133.
  myVScroll->xValueSet(kGrdVirtual, value);
  myVScrollValue = value;
}

void grdScrollPane::horzScrollMaxSet(std::int32_t value) {
  myHScroll->xMaxSet(kGrdVirtual, std::max(value, 1));
}
void grdScrollPane::vertScrollMaxSet(std::int32_t value) {
  myVScroll->xMaxSet(kGrdVirtual, std::max(value, 1));
}
std::int32_t grdScrollPane::horzScrollMax() { return myHScroll->xMax(kGrdVirtual); }
std::int32_t grdScrollPane::vertScrollMax() { return myVScroll->xMax(kGrdVirtual); }

std::int32_t grdScrollPane::isAtHorzScrollMin(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isAtHorzScrollMin", 1);
  // These four tests ask the bar and not the pane's own value, so they go by the range the bar has
  // now.
  return myHScroll->xValue(kGrdVirtual) == myHScroll->xMin(kGrdVirtual);
}

std::int32_t grdScrollPane::isAtHorzScrollMax(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isAtHorzScrollMax", 1);
  return myHScroll->xValue(kGrdVirtual) == myHScroll->xMax(kGrdVirtual);
}

std::int32_t grdScrollPane::isAtVertScrollMin(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isAtVertScrollMin", 1);
  return myVScroll->xValue(kGrdVirtual) == myVScroll->xMin(kGrdVirtual);
}

std::int32_t grdScrollPane::isAtVertScrollMax(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isAtVertScrollMax", 1);
  return myVScroll->xValue(kGrdVirtual) == myVScroll->xMax(kGrdVirtual);
}

std::int32_t grdScrollPane::HScrollValue(std::int32_t dispatch) {
  GRD_CALLUP_LONG("HScrollValue", 1);
  return myHScrollValue;
}

std::int32_t grdScrollPane::VScrollValue(std::int32_t dispatch) {
  GRD_CALLUP_LONG("VScrollValue", 1);
  return myVScrollValue;
}

std::int32_t grdScrollPane::isHorzPageScroll() {
  // The bar reports a page whenever its thumb moved by exactly one page increment, which a drag
  // can do too. The drag flag tells them apart, and it is set only while scrollMsgAmt runs, so the
  // answer holds only there.
  return myHScroll->isPageIncr(kGrdVirtual) && !myHScrollDrag;
}
std::int32_t grdScrollPane::isVertPageScroll() {
  return myVScroll->isPageIncr(kGrdVirtual) && !myVScrollDrag;
}

// Counts how many columns left of the view fit into its width. With room for 186 and columns of
// 56, three take 168 and a fourth would need 224, so the result is -3.
std::int32_t grdScrollPane::pageLeftCols() {
  std::int32_t room = static_cast<std::int32_t>(horzScrollRect()->width());
  std::int32_t count = 0, used = 0;
  for (std::int32_t c = myLeftCol - 1; c >= 1; --c) {
    used += colWidth(kGrdVirtual, c, 0);
    if (used > room)
      break;
    ++count;
  }
  // At least one column, even if it is wider than the view. At column 1 this gives -1 as well, and
  // scrollMsgAmt then holds it at the bar's minimum.
  return count ? -count : -1;
}

// The first column that was not whole becomes the first of the next page: with 3 to 5 shown whole
// the result is 3, and the view then starts at 6.
std::int32_t grdScrollPane::pageRightCols() { return lastColFullyDisplayed(kGrdVirtual) - myLeftCol + 1; }

std::int32_t grdScrollPane::pageDownRows() {
  std::int32_t rowH = defaultRowHeight(kGrdVirtual);
  // Whole rows below the head, so a row that was cut off at the bottom comes first on the next
  // page.
  return rowH > 0 ? static_cast<std::int32_t>(vertScrollRect()->height()) / rowH : 0;
}

std::int32_t grdScrollPane::pageUpRows() { return -pageDownRows(); }

// A bar's message as the steps to scroll by: a page's for a click in the
// trough, the thumb's own move otherwise, kept within the bar's range.
std::int32_t grdScrollPane::scrollMsgAmt(std::int32_t message, bool vertical) {
  // Other messages scroll nothing. This method only works out the amount; moving the view is left
  // to scrollLeftOrRight and scrollUpOrDown.
  if (message != kQelScrollEvent && message != kQelScrollDragEvent)
    return 0;
  xScrollBar *bar = vertical ? myVScroll : myHScroll;
  std::int32_t &drag = vertical ? myVScrollDrag : myHScrollDrag;
  const std::int32_t now = vertical ? myVScrollValue : myHScrollValue;
  Qel_wUpdateDisplay();
  // A thumb dragged by as many steps as a page is still a drag.
  if (message == kQelScrollDragEvent)
    drag = 1;
  // The bar must take over its native position before its value and page flag are read. The pane's
  // own value still holds the position before the message, and the difference is the move.
  bar->xValueChanged(kGrdVirtual);
  std::int32_t v = bar->xValue(kGrdVirtual);
  bool page = vertical ? isVertPageScroll() : isHorzPageScroll();
  drag = 0;
  if (v == now)
    return 0;
  std::int32_t amount = v - now;
  // A click in the trough gives only the direction; how far to go depends on the columns or rows
  // that are really in view, not on the bar's page increment.
  if (page && vertical)
    amount = v < now ? pageUpRows() : pageDownRows();
  else if (page)
    amount = v < now ? pageLeftCols() : pageRightCols();
  // With the view at 5 and a minimum of 1, a page of -12 becomes -4, so the view stops at the
  // start.
  amount = std::max(amount, bar->xMin(kGrdVirtual) - now);
  // An open-ended list may scroll past the bar's present maximum.
  if (vertical && bar->softMax(kGrdVirtual))
    return amount;
  // In the same way, from 5 with a maximum of 14 a page of 12 becomes 9.
  return std::min(amount, bar->xMax(kGrdVirtual) - now);
}

std::int32_t grdScrollPane::horzScrollMsgAmt(std::int32_t dispatch, std::int32_t message, std::int32_t param1,
                                             Any param2) {
  GRD_CALLUP_LONG("horzScrollMsgAmt", 4, message, param1, param2);
  return scrollMsgAmt(message, false);
}

std::int32_t grdScrollPane::vertScrollMsgAmt(std::int32_t dispatch, std::int32_t message, std::int32_t param1,
                                             Any param2) {
  GRD_CALLUP_LONG("vertScrollMsgAmt", 4, message, param1, param2);
  return scrollMsgAmt(message, true);
}
