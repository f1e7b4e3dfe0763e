// grdGrid mouse selection: presses, motion, release and double clicks of
// the drawing area become selections of cells, columns and rows, sweeps
// with automatic scrolling at the edges, the start of column and row
// moves and resizes, and the delayed start of in-place editing.
#include "GRGrid.h"

#include <cmath>

#include "GRCellAttr.h"
#include "GRDrawArea.h"
#include "GRGridSelect.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/windows.h"

namespace {

// The one-shot timer that opens the editor of a clicked selected cell,
// late enough for a double click to cancel it.
constexpr std::int32_t kStartEditDelay = 75;
// Depth of the auto-scroll zones, in pixels.
constexpr double kScrollZone = 30;

// The handlers compare the modifiers with ==, so a press that carries both bits (3), or another
// bit besides, matches neither and acts as a plain click.
constexpr std::int32_t kShift = 1, kCtrl = 2;

// Cuts toward zero, so -0.5 becomes 0 and would pass for a pixel inside the area; presses and
// motion therefore refuse negative coordinates before they call this.
std::int32_t whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

// Pairs the object with its run-time type id; null gives an empty Any, since there is no object to
// ask for its type.
Any anyOf(cQelObject *o) { return o ? Any(o->typeID(), o) : Any(); }

} // namespace

void grdGrid::doMouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) {
  GRD_CALLUP_VOID("doMouseDown", 3, point, keyMods);
  if (!point || point->x() < 0 || point->y() < 0)
    return;
  std::int32_t col = myScrollPane->colAtPoint(kGrdVirtual, whole(point->x()));
  std::int32_t row = myScrollPane->rowAtPoint(kGrdVirtual, whole(point->y()));
  if (col == -1 || row == -1)
    return;
  // Index 0 stands for the heads: column 0 is the row heads, row 0 the column heads, and the
  // corner where they meet only clears the selection.
  if (col == 0 && row == 0) {
    unselectAll(kGrdVirtual);
    return;
  }
  grdRect *region = mySelected->curRegion(kGrdVirtual);
  // Shift extends an existing region. Without one the press falls through to the handlers below,
  // which test for Ctrl alone and so take it as a plain click.
  if (keyMods == kShift && region) {
    std::int32_t w = region->width(kGrdVirtual), h = region->height(kGrdVirtual);
    // A selected grid stays as it is; whole rows or columns grow as such.
    if (w != 0 || h != 0) {
      // Width 0 marks a region of whole rows, height 0 one of whole columns, and both 0 the whole
      // grid. With rows 3 to 5 selected, a Shift-click anywhere in row 8 passes (0, 8), so the
      // clicked column plays no part.
      if (w == 0 && selectionAllowed(kGrdVirtual, kGrdSelectAllowedMultRows))
        doResizeSelection(kGrdVirtual, 0, row);
      else if (h == 0 && selectionAllowed(kGrdVirtual, kGrdSelectAllowedMultCols))
        doResizeSelection(kGrdVirtual, col, 0);
      else if (row != 0 && col != 0 && selectionAllowed(kGrdVirtual, kGrdSelectAllowedMultCells))
        doResizeSelection(kGrdVirtual, col, row);
    }
    // Reached even when no resize was permitted, so a Shift-click still closes the editor and is
    // still reported to the callback.
    mouseDownAnySelect(col, row);
    return;
  }
  if (col == 0)
    mouseDownRowSelect(kGrdVirtual, row, point, keyMods);
  else if (row != 0)
    mouseDownCellSelect(kGrdVirtual, col, row, keyMods);
  else
    mouseDownColSelect(kGrdVirtual, col, point, keyMods);
}

// The common end of the presses that are reported: it closes the editor and then calls back with
// column and row, 0 standing for a head. Ctrl toggles and clicks on an already selected cell
// return before it and send no mouse-down callback.
void grdGrid::mouseDownAnySelect(std::int32_t col, std::int32_t row) {
  myCurrGrdPoint = grdPoint::create(col, row);
  myFinishedCellEdit = 1;
  // What was typed is stored before the editor goes: a Shift-click reaches
  // here with the edit still open.
  if (myEditController && myEditController->myVisible)
    finishCellEdit(1);
  if (myEditController)
    myEditController->hide();
  Qel_wUpdateDisplay();
  handleCallBack(kGrdVirtual, kGrdCBMouseDown, col, Any(row));
  // The scroll limits depend on the scroll position and the window size, so they are taken afresh
  // here, before a sweep or move can start testing the pointer against them.
  boundaryPixelsSet();
}

// Handles a press on a column head. The order decides what the press means: resize first, then
// permission to select, then the Ctrl toggle, then plain selection, and last the start of a move.
void grdGrid::mouseDownColSelect(std::int32_t dispatch, std::int32_t col, cQelPoint *point,
                                 std::int32_t keyMods) {
  GRD_CALLUP_VOID("mouseDownColSelect", 4, col, point, keyMods);
  if (colLimit(kGrdVirtual) < 1) {
    unselectAll(kGrdVirtual);
    return;
  }
  // Tried before the selection permission, so columns can be resized in a grid that does not let
  // them be selected. A nonzero result means the press was used up, and the selection stays as it
  // was.
  if (isEditTypeAllowed(kGrdVirtual, kCfgColResize) && handleColumnResize(kGrdVirtual, point, col, -1, 0))
    return;
  if (!selectionAllowed(kGrdVirtual, kGrdSelectAllowedCol)) {
    unselectAll(kGrdVirtual);
    return;
  }
  // The Ctrl branch below returns without passing through mouseDownAnySelect, so the edit has to
  // be finished here, before the selection changes.
  finishCellEdit(1);
  bool selected = isColSelected(kGrdVirtual, col) != 0;
  bool many = selectionAllowed(kGrdVirtual, kGrdSelectAllowedMultCols) != 0;
  // A toggle leaves myCurrentMode alone, so moving the mouse afterwards sweeps nothing. Where
  // multiple columns are not permitted, Ctrl is ignored and the press goes on as a plain click.
  if (keyMods == kCtrl && many) {
    if (selected)
      unselectCols(kGrdVirtual, col, col);
    else
      selectCols(kGrdVirtual, col, col);
    return;
  }
  // A press on a column that is already selected keeps the whole selection, so a move of several
  // columns can begin from any one of them.
  if (!selected) {
    if (many)
      myCurrentMode = kGrdSelectCols;
    unselectAll(kGrdVirtual);
    selectCols(kGrdVirtual, col, col);
  }
  mouseDownAnySelect(col, 0);
  // A movable column is dragged, not swept.
  if (isEditTypeAllowed(kGrdVirtual, kCfgColMove) && rowLimit(kGrdVirtual) > 0) {
    // Replaces the kGrdSelectCols that may have been set above; doMouseMotion then shows the drag
    // and doMouseUp ends it.
    myCurrentMode = kGrdDragColumn;
    dragColumnBegin(point, col);
  }
}

// The row counterpart of mouseDownColSelect, with the same order of steps. A column move asks for
// at least one row, while a row move starts without looking at the number of columns.
void grdGrid::mouseDownRowSelect(std::int32_t dispatch, std::int32_t row, cQelPoint *point,
                                 std::int32_t keyMods) {
  GRD_CALLUP_VOID("mouseDownRowSelect", 4, row, point, keyMods);
  if (rowLimit(kGrdVirtual) < 1) {
    unselectAll(kGrdVirtual);
    return;
  }
  if (isEditTypeAllowed(kGrdVirtual, kCfgRowResize) && handleRowResize(kGrdVirtual, point, row, -1, 0))
    return;
  if (!selectionAllowed(kGrdVirtual, kGrdSelectAllowedRow)) {
    unselectAll(kGrdVirtual);
    return;
  }
  finishCellEdit(1);
  bool selected = isRowSelected(kGrdVirtual, row) != 0;
  bool many = selectionAllowed(kGrdVirtual, kGrdSelectAllowedMultRows) != 0;
  if (keyMods == kCtrl && many) {
    if (selected)
      unselectRows(kGrdVirtual, row, row);
    else
      selectRows(kGrdVirtual, row, row);
    return;
  }
  if (!selected) {
    unselectAll(kGrdVirtual);
    if (many)
      myCurrentMode = kGrdSelectRows;
    selectRows(kGrdVirtual, row, row);
  }
  mouseDownAnySelect(0, row);
  if (isEditTypeAllowed(kGrdVirtual, kCfgRowMove)) {
    // Overrides the row sweep set above, as for columns: where rows can be moved, dragging a row
    // head moves rows and does not extend the selection.
    myCurrentMode = kGrdDragRow;
    dragRowBegin(point, row);
  }
}

void grdGrid::mouseDownCellSelect(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                                  std::int32_t keyMods) {
  GRD_CALLUP_VOID("mouseDownCellSelect", 4, col, row, keyMods);
  // With no rows, no columns or no permission to select cells, the press does nothing but clear
  // the selection.
  if (rowLimit(kGrdVirtual) < 1 || colLimit(kGrdVirtual) < 1 ||
      !selectionAllowed(kGrdVirtual, kGrdSelectAllowedCell)) {
    unselectAll(kGrdVirtual);
    return;
  }
  // Stands before the test for an existing selection, so a click on a selected cell also ends an
  // edit that is still open.
  finishCellEdit(1);
  // A click inside the selection keeps it; the release may start editing.
  if (isColSelected(kGrdVirtual, col) || isRowSelected(kGrdVirtual, row) ||
      isCellSelected(kGrdVirtual, col, row))
    return;
  unselectAll(kGrdVirtual);
  // The sweep starts from this one-cell region: later motion passes the cell under the pointer to
  // doResizeSelection, which works on the current region.
  selectRegion(kGrdVirtual, grdRect::create(col, row, 1, 1));
  if (selectionAllowed(kGrdVirtual, kGrdSelectAllowedMultCells))
    myCurrentMode = kGrdSelectCells;
  mouseDownAnySelect(col, row);
  // An editable cell is redrawn by the release instead.
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
  if (!isEditTypeAllowed(kGrdVirtual, kCfgEditData) || !attr || !attr->allowEdit(kGrdVirtual))
    drawSelected(kGrdVirtual);
}

// The mode left by the press decides what motion does; with kGrdNone it does nothing. Points
// outside the drawing area are dropped, so scrolling needs the pointer inside the window: in an
// area 400 wide, x = 390 can scroll and x = 401 is ignored.
void grdGrid::doMouseMotion(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) {
  GRD_CALLUP_VOID("doMouseMotion", 3, point, keyMods);
  cQelWindow *area = drawWindow();
  if (!point || !area)
    return;
  double x = point->x(), y = point->y();
  if (x < 0 || y < 0 || x > area->wWidth() || y > area->wHeight())
    return;
  std::int32_t col = myScrollPane->colAtPoint(kGrdVirtual, whole(x));
  std::int32_t row = myScrollPane->rowAtPoint(kGrdVirtual, whole(y));
  // The sweeps scroll in both directions whatever they select.
  switch (myCurrentMode) {
  case kGrdDragRow: dragRowShow(point); break;
  case kGrdDragColumn: dragColumnShow(point); break;
  case kGrdSelectCells:
    if (col > 0 && row > 0) {
      scrollIfNecessary(kGrdSelectCells, point);
      doResizeSelection(kGrdVirtual, col, row);
    }
    break;
  case kGrdSelectCols:
    scrollIfNecessary(kGrdSelectCells, point);
    // The scroll may have brought another column under the same pixel, so the column is looked up
    // again before the selection is extended to it.
    col = myScrollPane->colAtPoint(kGrdVirtual, whole(x));
    if (col > 0)
      doResizeSelection(kGrdVirtual, col, 0);
    break;
  case kGrdSelectRows:
    scrollIfNecessary(kGrdSelectCells, point);
    // Looked up again after the scroll, for the same reason as the column above.
    row = myScrollPane->rowAtPoint(kGrdVirtual, whole(y));
    if (row > 0)
      doResizeSelection(kGrdVirtual, 0, row);
    break;
  default: break;
  }
}

// Moves the free end of the current region to the given cell and redraws only what changed. A 0
// for the column stands for whole rows, a 0 for the row for whole columns.
void grdGrid::doResizeSelection(std::int32_t dispatch, std::int32_t newCol, std::int32_t newRow) {
  GRD_CALLUP_VOID("doResizeSelection", 3, newCol, newRow);
  grdRect *old = mySelected->curRegion(kGrdVirtual);
  if (!old)
    return;
  // A cell region does not turn into whole rows or columns.
  if ((newCol == 0 && old->width(kGrdVirtual) != 0) || (newRow == 0 && old->height(kGrdVirtual) != 0))
    return;
  mySelected->resizeRegion(kGrdVirtual, newCol, newRow);
  grdRect *now = mySelected->curRegion(kGrdVirtual);
  // The test needs the rectangle fetched before the resize to keep its former bounds. Motion
  // within one cell ends here and draws nothing.
  if (!now || now->isEqual(kGrdVirtual, old))
    return;
  // Only the parts that the old and new regions do not share are drawn again. A null list starts
  // the loop at -1, which skips it.
  cQelArray *changed = old->nonOverlappingRegions(kGrdVirtual, now);
  for (std::int32_t i = changed ? changed->top1() : -1; i >= 0; --i)
    drawGrdRect(kGrdVirtual, static_cast<grdRect *>(changed->getPointer(i)));
}

// Ends what the press began: a move is completed, anything else is reported to the callback, and
// then in-place editing may be primed. Without a point, column and row stay -1, which the callback
// receives and which rules out an edit.
void grdGrid::doMouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) {
  GRD_CALLUP_VOID("doMouseUp", 3, point, keyMods);
  std::int32_t col = -1, row = -1;
  if (point) {
    col = myScrollPane->colAtPoint(kGrdVirtual, whole(point->x()));
    row = myScrollPane->rowAtPoint(kGrdVirtual, whole(point->y()));
  }
  // The drop line of a move is taken off the screen before the move is carried out.
  if (selectedLine())
    selectedLineSet(-1, -1);
  if (myCurrentMode == kGrdDragColumn)
    dragColumnEnd(point);
  else if (myCurrentMode == kGrdDragRow)
    dragRowEnd(point);
  else
    handleCallBack(kGrdVirtual, kGrdCBMouseUp, col, Any(row));
  if (isEditTypeAllowed(kGrdVirtual, kCfgEditData) && col > 0 && row > 0) {
    // Copied because curCellSet below may change the point that curCell returned, and the former
    // cell is still needed for the redraw.
    grdPoint *old = curCell(kGrdVirtual);
    if (old)
      old = old->copy(kGrdVirtual);
    auto *owner = static_cast<cQelScreenWindow *>(myScreenWindowParent);
    // The release of a double click's second press primes no edit.
    if (isCellSelected(kGrdVirtual, col, row) && owner && !myDoubleClickRelease) {
      curCellSet(kGrdVirtual, col, row);
      // At most one start of editing is pending.
      if (myTimerID > 0)
        owner->deleteTimer(myTimerID);
      // The timer carries its cell with it, so the edit that follows does not depend on where the
      // mouse is by then.
      myTimerID = owner->addTimer(kStartEditDelay, anyOf(grdPoint::create(col, row)));
    }
    if (old)
      drawCellRegion(kGrdVirtual, old->col(kGrdVirtual), old->row(kGrdVirtual), 1, 1, nullptr, 1, 0, 0);
  }
  // The press handlers rely on this reset: one that sets no mode, such as a Ctrl toggle, must find
  // kGrdNone, or motion would carry on the previous sweep.
  myCurrentMode = kGrdNone;
  myDoubleClickRelease = 0;
}

// The first click's release may have started the edit timer, which is deleted here. The second
// release then finds myDoubleClickRelease set, starts no new timer and clears the flag for the
// next click.
void grdGrid::doDoubleClick(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) {
  GRD_CALLUP_VOID("doDoubleClick", 3, point, keyMods);
  // A double click never starts an edit; the pending timer goes before the
  // format dialog's modal loop could let it fire.
  if (myTimerID > 0 && myScreenWindowParent)
    static_cast<cQelScreenWindow *>(myScreenWindowParent)->deleteTimer(myTimerID);
  myTimerID = -1;
  // Set before the permission test, so the coming release primes no edit even where cell
  // formatting is not permitted.
  myDoubleClickRelease = 1;
  if (!isEditTypeAllowed(kGrdVirtual, kCfgCellFmt))
    return;
  finishCellEdit(1);
  formatSelectedCells(kGrdVirtual);
}

// Computes the pixels beyond which the pointer scrolls the grid. The values hold only for the
// present scroll position and window size, so every press that reaches mouseDownAnySelect and
// every scroll step renews them.
void grdGrid::boundaryPixelsSet() {
  cQelWindow *area = drawWindow();
  if (!area)
    return;
  double W = area->wWidth(), H = area->wHeight();
  std::int32_t firstCol = firstColDisplayed(kGrdVirtual), lastCol = lastColDisplayed(kGrdVirtual);
  std::int32_t firstRow = firstRowDisplayed(kGrdVirtual), lastRow = lastRowDisplayed(kGrdVirtual);
  double lastColLeft = myScrollPane->colLoc(kGrdVirtual, lastCol, 1);
  double firstColRight = myScrollPane->colLoc(kGrdVirtual, firstCol, 1) + colWidth(kGrdVirtual, firstCol);
  double lastRowTop = myScrollPane->rowLoc(kGrdVirtual, lastRow, 1);
  double firstRowBottom = myScrollPane->rowLoc(kGrdVirtual, firstRow, 1) + rowHeight(kGrdVirtual, firstRow);
  double headW = rowHeadWidth(kGrdVirtual), headH = colHeadHeight(kGrdVirtual);
  // The right and bottom zones are at least 30 pixels deep and cover a wider last column or row
  // entirely. With a width of 400, a last column starting at 350 gives 350, and one starting at
  // 380 gives 370.
  myRightMostPixel = lastColLeft < W - kScrollZone ? lastColLeft : W - kScrollZone;
  // The left and top zones reach at most 30 pixels past the heads. With heads 40 wide, a first
  // column ending at 60 gives 60, and one ending at 120 gives 70. The heads themselves lie inside
  // the zone.
  myLeftMostPixel = firstColRight < headW + kScrollZone ? firstColRight : headW + kScrollZone;
  myBottomMostPixel = lastRowTop < H - kScrollZone ? lastRowTop : H - kScrollZone;
  myTopMostPixel = firstRowBottom < headH + kScrollZone ? firstRowBottom : headH + kScrollZone;
}

// Scrolls at most one step in each direction per call, so a sweep keeps scrolling only while
// motion keeps arriving. The result is 1 if anything scrolled.
std::int32_t grdGrid::scrollIfNecessary(std::int32_t mode, cQelPoint *point) {
  if (!point)
    return 0;
  cQelWindow *area = drawWindow();
  double x = point->x(), y = point->y();
  bool scrolled = false;
  // One step: the drop line of a move is taken off before the scroll and
  // put back after it, drawn in exclusive-or.
  auto step = [&](bool vertical, std::int32_t n) {
    if (mode == kGrdDragRow || mode == kGrdDragColumn)
      selectedLineSet(-1, -1);
    // The scroll must draw in the normal mode 0; mode 1, the exclusive-or of the drop line, would
    // mix the cells with what is already on the screen.
    if (area)
      area->drawingModeSet(0);
    if (vertical)
      scrollUpOrDown(kGrdVirtual, n);
    else
      scrollLeftOrRight(kGrdVirtual, n);
    // Scrolling changes the first and last cells displayed. The horizontal test that follows a
    // vertical step in the same call already uses the new limits.
    boundaryPixelsSet();
    scrolled = true;
  };
  // A column move scrolls only sideways and a row move only up and down; the sweeps pass through
  // both blocks.
  if (mode != kGrdDragColumn) {
    if (y < myTopMostPixel && !myScrollPane->isAtVertScrollMin(kGrdVirtual)) {
      step(true, -1);
      if (mode == kGrdDragRow) {
        if (area)
          area->drawingModeSet(1);
        rowLineSet(firstRowDisplayed(kGrdVirtual));
      }
    } else if (y > myBottomMostPixel && !myScrollPane->isAtVertScrollMax(kGrdVirtual) &&
               myScrollPane->VScrollValue(kGrdVirtual) <= rowLimit(kGrdVirtual)) {
      // Scrolling down has a second bound besides the end of the scroll range: it stops once the
      // scroll value has passed rowLimit. The step to the right is bound by colLimit in the same
      // way.
      step(true, 1);
      if (mode == kGrdDragRow) {
        if (area)
          area->drawingModeSet(1);
        rowLineSet(static_cast<std::int32_t>(mySelectedLineRow));
      }
    }
  }
  if (mode != kGrdDragRow) {
    if (x < myLeftMostPixel && !myScrollPane->isAtHorzScrollMin(kGrdVirtual)) {
      step(false, -1);
      if (mode == kGrdDragColumn) {
        if (area)
          area->drawingModeSet(1);
        columnLineSet(firstColDisplayed(kGrdVirtual));
      }
    } else if (x > myRightMostPixel && !myScrollPane->isAtHorzScrollMax(kGrdVirtual) &&
               myScrollPane->HScrollValue(kGrdVirtual) <= colLimit(kGrdVirtual)) {
      step(false, 1);
      if (mode == kGrdDragColumn) {
        if (area)
          area->drawingModeSet(1);
        columnLineSet(static_cast<std::int32_t>(mySelectedLineColumn));
      }
    }
  }
  return scrolled ? 1 : 0;
}
