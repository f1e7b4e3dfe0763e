// grdSelections: regions, the current cell and its traversal, and the
// trimming of whole-row and whole-column regions by an unselected band.
#include "GRGridSelect.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "drovan/arrays.h"
#include "drovan/registration.h"

namespace {

// Keeps a grid's selection as an ordered list of rectangles, plus one current region and one
// current cell. A zero size carries meaning: width 0 stands for whole rows, height 0 for whole
// columns, and both zero for the entire grid. Selecting appends a rectangle, makes it current and
// moves the cell into it; next and prev then step the cell through that region and on to its
// neighbours in the list. Unselecting rows or columns rebuilds the list from copies. Changing a
// limit empties it, so stored regions don't outlive the limits they were checked against.
constexpr const char *kSource = "GR/GRGridSelect";

// The values go in at consecutive indexes in the order given, so the caller sorts first; an empty
// vector gives an empty array.
cQelArray *longArray(const std::vector<std::int32_t> &values) {
  cQelArray *a = Qel_Array(kQelTypeLong, 0);
  for (std::size_t i = 0; i < values.size(); ++i)
    a->set(static_cast<int>(values[i]), static_cast<std::int32_t>(i));
  return a;
}

} // namespace

grdSelections::grdSelections(std::int32_t colLimit, std::int32_t rowLimit)
    : myRegions(nullptr), myCurRegion(nullptr), myCurCell(nullptr), myGridIsSelected(0), myRowLimit(rowLimit),
      myColLimit(colLimit), myColHeadersSelected(0), myRowHeadersSelected(0) {
  Grd_Check(colLimit >= 0 && rowLimit >= 0, kSource, 24);
  myRegions = Qel_Array(gGrd_RectID, 0);
  myCurCell = grdPoint::create(1, 1);
}

// top1() is the highest used index, so an empty list has to report -1 for this to give 0.
std::int32_t grdSelections::regionCount() const { return myRegions->top1() + 1; }

grdRect *grdSelections::regionAt(std::int32_t i) const {
  return static_cast<grdRect *>(myRegions->getPointer(i));
}

// Stores the region itself, not a copy, so the list and myCurRegion share one object. regionIndex
// finds the current region by that identity, and resizeRegion changes the listed region through
// it. Callers therefore hand over a rectangle that nobody else will alter.
void grdSelections::append(grdRect *region) {
  myRegions->set(static_cast<cQelObject *>(region), regionCount());
  myCurRegion = region;
}

// The cell object is moved in place and a copy is returned, so a caller that changes the result
// does not move the current cell. No limits are checked here.
grdPoint *grdSelections::moveCell(std::int32_t col, std::int32_t row) {
  myCurCell->moveTo(kGrdVirtual, col, row);
  return myCurCell->copy(kGrdVirtual);
}

std::int32_t grdSelections::colLimit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colLimit", 1);
  return myColLimit;
}

void grdSelections::colLimitSet(std::int32_t dispatch, std::int32_t colLimit) {
  GRD_CALLUP_VOID("colLimitSet", 2, colLimit);
  myColLimit = colLimit;
  // Regions and the current cell may lie beyond the new limit, so the selection is dropped rather
  // than trimmed.
  reset(kGrdVirtual);
}

std::int32_t grdSelections::rowLimit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowLimit", 1);
  return myRowLimit;
}

void grdSelections::rowLimitSet(std::int32_t dispatch, std::int32_t rowLimit) {
  GRD_CALLUP_VOID("rowLimitSet", 2, rowLimit);
  myRowLimit = rowLimit;
  reset(kGrdVirtual);
}

cQelArray *grdSelections::selectedRegions(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "selectedRegions", 1);
  // Each rectangle is copied as well as the array, so callers can resize the results without
  // touching the live selection. unselectBand depends on this.
  cQelArray *copies = Qel_Array(gGrd_RectID, 0);
  for (std::int32_t i = 0; i < regionCount(); ++i)
    copies->set(static_cast<cQelObject *>(regionAt(i)->copy(kGrdVirtual)), i);
  return copies;
}

grdPoint *grdSelections::reset(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "reset", 1);
  // A fresh array replaces the old one instead of being cleared. The row and column header flags
  // are separate state and survive a reset.
  myRegions = Qel_Array(gGrd_RectID, 0);
  myCurRegion = nullptr;
  myGridIsSelected = 0;
  return moveCell(1, 1);
}

grdPoint *grdSelections::selectRegion(std::int32_t dispatch, grdRect *region) {
  GRD_CALLUP_OBJECT(grdPoint, "selectRegion", 2, region);
  Grd_Check(region != nullptr, kSource, 93);
  grdPoint *ul = region->upperLeft(kGrdVirtual);
  Grd_Check(ul->row(kGrdVirtual) >= 0 && ul->col(kGrdVirtual) >= 0, kSource, 93);
  grdPoint *lr = region->lowerRight(kGrdVirtual);
  // Both corners must lie within 0 and the limits, so a region may include the heads. A failed
  // check comes before the list is changed.
  Grd_Check(lr->row(kGrdVirtual) <= myRowLimit && lr->col(kGrdVirtual) <= myColLimit, kSource, 94);
  // The caller keeps its own rectangle; later resizing affects only this copy.
  grdRect *copy = region->copy(kGrdVirtual);
  append(copy);
  return moveCell(copy->col(kGrdVirtual), copy->row(kGrdVirtual));
}

grdPoint *grdSelections::selectRows(std::int32_t dispatch, std::int32_t firstRow, std::int32_t lastRow) {
  GRD_CALLUP_OBJECT(grdPoint, "selectRows", 3, firstRow, lastRow);
  Grd_Check(firstRow >= 0 && firstRow <= myRowLimit, kSource, 107);
  Grd_Check(lastRow >= 0 && lastRow <= myRowLimit, kSource, 108);
  // Both ends are included: rows 3 to 5 become row 3 with height 3, and width 0 marks them as
  // whole rows. The checks above test each row against the limits but not their order, so firstRow
  // must not exceed lastRow.
  append(grdRect::create(0, firstRow, 0, lastRow - firstRow + 1));
  // The cell goes to the first column after the row heads, or to -1 when the grid has no such
  // column.
  return moveCell(myColLimit > 0 ? 1 : -1, firstRow);
}

grdPoint *grdSelections::selectCols(std::int32_t dispatch, std::int32_t firstCol, std::int32_t lastCol) {
  GRD_CALLUP_OBJECT(grdPoint, "selectCols", 3, firstCol, lastCol);
  Grd_Check(firstCol >= 0 && firstCol <= myColLimit, kSource, 130);
  Grd_Check(lastCol >= 0 && lastCol <= myColLimit, kSource, 131);
  // The mirror of selectRows: columns 2 to 4 become column 2 with width 3, and height 0 marks
  // whole columns.
  append(grdRect::create(firstCol, 0, lastCol - firstCol + 1, 0));
  return moveCell(firstCol, myRowLimit >= 1 ? 1 : -1);
}

void grdSelections::unselectRegion(std::int32_t dispatch, grdRect *region) {
  GRD_CALLUP_VOID("unselectRegion", 2, region);
  Grd_Unimplemented("grdSelections", "unselectRegion");
}

// Rebuilds the selection without the band. Only regions of whole lines in the band's direction are
// cut; those of another shape go back unchanged. With rows 2 to 6 selected and row 4 as the band,
// rows 2 to 3 and 5 to 6 remain. Because pieces return through selectRegion, the last one added
// becomes the current region; if nothing remains, the cell stays at (1, 1).
void grdSelections::unselectBand(grdRect *band, bool rows) {
  // The copies must be taken before the reset, which empties the live list.
  cQelArray *regions = selectedRegions(kGrdVirtual);
  reset(kGrdVirtual);
  for (std::int32_t i = 0; i <= regions->top1(); ++i) {
    auto *r = static_cast<grdRect *>(regions->getPointer(i));
    std::int32_t w = r->width(kGrdVirtual), h = r->height(kGrdVirtual);
    // Exactly one size is zero for whole lines. With both zero the region is the entire grid,
    // which takes the unchanged path.
    bool wholeLines = rows ? (h != 0 && w == 0) : (h == 0 && w != 0);
    if (!wholeLines) {
      selectRegion(kGrdVirtual, r);
      continue;
    }
    // Give the region the band's full extent across, cut the band out,
    // and keep the pieces of the region as whole lines again.
    if (rows)
      r->sizeSet(kGrdVirtual, myColLimit, h);
    else
      r->sizeSet(kGrdVirtual, w, myRowLimit);
    // Region and band now have the same extent across, so the cut leaves no strips at the side,
    // only lines before and after the band.
    cQelArray *pieces = r->nonOverlappingRegions(kGrdVirtual, band);
    for (std::int32_t k = 0; k <= pieces->top1(); ++k) {
      auto *p = static_cast<grdRect *>(pieces->getPointer(k));
      // Pieces that lie outside the region come from the band alone and must not become selected.
      if (!p->overlaps(kGrdVirtual, r))
        continue;
      // Back to size 0 across; otherwise the piece would count as a block of cells and a later
      // unselect would not cut it.
      if (rows)
        p->sizeSet(kGrdVirtual, 0, p->height(kGrdVirtual));
      else
        p->sizeSet(kGrdVirtual, p->width(kGrdVirtual), 0);
      selectRegion(kGrdVirtual, p);
    }
  }
}

void grdSelections::unselectRows(std::int32_t dispatch, std::int32_t firstRow, std::int32_t lastRow) {
  GRD_CALLUP_VOID("unselectRows", 3, firstRow, lastRow);
  Grd_Check(firstRow >= 0 && firstRow <= myRowLimit, kSource, 197);
  Grd_Check(lastRow >= 0 && lastRow <= myRowLimit, kSource, 198);
  // The width must equal the one unselectBand gives to whole-row regions, or the cut would leave
  // partial rows.
  unselectBand(grdRect::create(0, firstRow, myColLimit, lastRow - firstRow + 1), true);
}

void grdSelections::unselectCols(std::int32_t dispatch, std::int32_t firstCol, std::int32_t lastCol) {
  GRD_CALLUP_VOID("unselectCols", 3, firstCol, lastCol);
  Grd_Check(firstCol >= 0 && firstCol <= myColLimit, kSource, 154);
  Grd_Check(lastCol >= 0 && lastCol <= myColLimit, kSource, 155);
  unselectBand(grdRect::create(firstCol, 0, lastCol - firstCol + 1, myRowLimit), false);
}

grdPoint *grdSelections::selectGrid(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "selectGrid", 1);
  append(grdRect::create(0, 0, 0, 0));
  return moveCell(1, 1);
}

// Uses the region's raw corner, so for whole rows the cell lands in column 0; next and prev
// replace such zeros when they enter a region. Without a region the cell stays where it is.
grdPoint *grdSelections::first(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "first", 1);
  if (myCurRegion) {
    grdPoint *ul = myCurRegion->upperLeft(kGrdVirtual);
    return moveCell(ul->col(kGrdVirtual), ul->row(kGrdVirtual));
  }
  return myCurCell->copy(kGrdVirtual);
}

grdPoint *grdSelections::last(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "last", 1);
  if (myCurRegion) {
    grdPoint *lr = myCurRegion->lowerRight(kGrdVirtual);
    return moveCell(lr->col(kGrdVirtual), lr->row(kGrdVirtual));
  }
  return myCurCell->copy(kGrdVirtual);
}

// False without a current region, so a true result guarantees to prev that myCurRegion is set;
// isLast gives next the same guarantee.
std::int32_t grdSelections::isFirst() {
  return myCurRegion && myCurCell->isEqual(kGrdVirtual, myCurRegion->upperLeft(kGrdVirtual));
}

std::int32_t grdSelections::isLast() {
  return myCurRegion && myCurCell->isEqual(kGrdVirtual, myCurRegion->lowerRight(kGrdVirtual));
}

// Compares pointers, not coordinates, so two regions of equal extent are still told apart. The
// line argument identifies the calling place in the assertion raised when the current region is
// not in the list.
std::int32_t grdSelections::regionIndex(std::int16_t line) const {
  for (std::int32_t i = 0; i < regionCount(); ++i)
    if (regionAt(i) == myCurRegion)
      return i;
  Qel_UserAssert(kSource, line);
}

void grdSelections::goNextRegion() {
  if (!myCurRegion)
    return;
  std::int32_t i = regionIndex(583) + 1;
  // Wraps at the end: with three regions, index 2 leads to 3 and so back to 0. A single region
  // leads to itself.
  myCurRegion = regionAt(i < regionCount() ? i : 0);
}

void grdSelections::goPrevRegion() {
  if (!myCurRegion)
    return;
  std::int32_t i = regionIndex(616) - 1;
  // Wraps the other way: from index 0 to -1, and so to the last region.
  myCurRegion = regionAt(i >= 0 ? i : regionCount() - 1);
}

// Gives the inclusive range that next and prev step through. Without a region this is the grid
// without its heads, from (1, 1) to the limits. For whole rows 3 to 5 with a column limit of 10,
// the lower right corner becomes (10, 5).
void grdSelections::bounds(std::int32_t *uc, std::int32_t *ur, std::int32_t *lc, std::int32_t *lr) {
  if (!myCurRegion) {
    *uc = *ur = 1;
    *lc = myColLimit;
    *lr = myRowLimit;
    return;
  }
  grdPoint *u = myCurRegion->upperLeft(kGrdVirtual);
  grdPoint *l = myCurRegion->lowerRight(kGrdVirtual);
  *uc = u->col(kGrdVirtual);
  *ur = u->row(kGrdVirtual);
  *lc = l->col(kGrdVirtual);
  *lr = l->row(kGrdVirtual);
  // A whole-line region reaches to the grid's limit.
  if (*lc == 0)
    *lc = myColLimit;
  if (*lr == 0)
    *lr = myRowLimit;
}

// Steps forward by row or by column. In a region of columns 2 to 4 and rows 3 to 5, within-row
// order goes from (3, 3) to (4, 3) and then to (2, 4). From the last cell (4, 5) it enters the
// following region, or starts again at (2, 3) if there is only one.
grdPoint *grdSelections::next(std::int32_t dispatch, std::int32_t order) {
  GRD_CALLUP_OBJECT(grdPoint, "next", 2, order);
  if (isLast()) {
    goNextRegion();
    grdPoint *u = myCurRegion->upperLeft(kGrdVirtual);
    // A whole-line or grid region starts at 0; the cell enters it at 1, past the head.
    return moveCell(std::max(u->col(kGrdVirtual), 1), std::max(u->row(kGrdVirtual), 1));
  }
  std::int32_t uc, ur, lc, lr;
  bounds(&uc, &ur, &lc, &lr);
  std::int32_t c = myCurCell->col(kGrdVirtual), r = myCurCell->row(kGrdVirtual);
  if (order == kWithinRow) {
    if (c == lc)
      c = uc, ++r;
    else
      ++c;
  } else {
    Grd_Check(order == kWithinCol, kSource, 332);
    if (r == lr)
      ++c, r = ur;
    else
      ++r;
  }
  // Reached at the end of the grid when there is no region to wrap to. The caller gets null and
  // the current cell has not moved.
  if (c > lc || r > lr)
    return nullptr;
  return moveCell(c, r);
}

// The reverse of next: in the same example region, (2, 4) goes back to (4, 3), and the first cell
// (2, 3) leads to the last cell of the preceding region.
grdPoint *grdSelections::prev(std::int32_t dispatch, std::int32_t order) {
  GRD_CALLUP_OBJECT(grdPoint, "prev", 2, order);
  if (isFirst()) {
    goPrevRegion();
    grdPoint *l = myCurRegion->lowerRight(kGrdVirtual);
    std::int32_t c = l->col(kGrdVirtual), r = l->row(kGrdVirtual);
    // A zero in the lower right corner means the region runs to the limit, so the cell enters at
    // the limit.
    return moveCell(c == 0 ? myColLimit : c, r == 0 ? myRowLimit : r);
  }
  std::int32_t uc, ur, lc, lr;
  bounds(&uc, &ur, &lc, &lr);
  std::int32_t c = myCurCell->col(kGrdVirtual), r = myCurCell->row(kGrdVirtual);
  if (order == kWithinRow) {
    if (c == uc)
      c = lc, --r;
    else
      --c;
  } else {
    Grd_Check(order == kWithinCol, kSource, 406);
    if (r == ur)
      --c, r = lr;
    else
      --r;
  }
  if (c < uc || r < ur)
    return nullptr;
  return moveCell(c, r);
}

grdPoint *grdSelections::curCell(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "curCell", 1);
  return myCurCell->copy(kGrdVirtual);
}

// Moves the cell alone: the current region stays, and neither the limits nor the region's extent
// are checked.
void grdSelections::curCellSet(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("curCellSet", 3, col, row);
  myCurCell->moveTo(kGrdVirtual, col, row);
}

grdRect *grdSelections::curRegion(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdRect, "curRegion", 1);
  return myCurRegion ? myCurRegion->copy(kGrdVirtual) : nullptr;
}

// Stretches the current region between the current cell, which stays as the anchor, and the given
// cell, on either side of it. With the anchor at (2, 3), the target (4, 6) gives width 3 and
// height 4. A target column of 0 turns the region into whole rows: (0, 5) gives rows 3 to 5 with
// width 0. Only negative targets are rejected here; the upper limits are not checked.
grdRect *grdSelections::resizeRegion(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_OBJECT(grdRect, "resizeRegion", 3, col, row);
  Grd_Check(col >= 0 && row >= 0, kSource, 443);
  if (!myCurRegion)
    return nullptr;
  std::int32_t cc = myCurCell->col(kGrdVirtual), cr = myCurCell->row(kGrdVirtual);
  myCurRegion->configure(kGrdVirtual, std::min(cc, col), std::min(cr, row),
                         col == 0 ? 0 : std::abs(col - cc) + 1, row == 0 ? 0 : std::abs(row - cr) + 1);
  return myCurRegion->copy(kGrdVirtual);
}

std::int32_t grdSelections::isCellSelected(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_LONG("isCellSelected", 3, col, row);
  grdPoint *cell = nullptr;
  for (std::int32_t i = 0; i < regionCount(); ++i) {
    grdRect *r = regionAt(i);
    std::int32_t rc = r->col(kGrdVirtual), rr = r->row(kGrdVirtual), w = r->width(kGrdVirtual),
                 h = r->height(kGrdVirtual);
    // Zero sizes are special markers, so these three tests come before the ordinary point test.
    // Ranges exclude their end: column 2 with width 3 covers columns 2, 3 and 4.
    if (w == 0 && h == 0)
      return 1;
    if (h == 0 && rc <= col && col < rc + w)
      return 1;
    if (w == 0 && rr <= row && row < rr + h)
      return 1;
    // Built at most once, and only when a region is not settled by the tests above.
    if (!cell)
      cell = grdPoint::create(col, row);
    if (r->pointIn(kGrdVirtual, cell))
      return 1;
  }
  return 0;
}

std::int32_t grdSelections::isGridSelected(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isGridSelected", 1);
  // The corner cell (0, 0) stands for the grid. A whole-column region that includes column 0, or a
  // whole-row region that includes row 0, also covers it and gives the same answer.
  return isCellSelected(kGrdVirtual, 0, 0);
}

std::int32_t grdSelections::isRowHeadersSelected(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isRowHeadersSelected", 1);
  return myRowHeadersSelected;
}

void grdSelections::selectRowHeaders(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("selectRowHeaders", 2, value);
  myRowHeadersSelected = value;
}

std::int32_t grdSelections::isColHeadersSelected(std::int32_t dispatch) {
  GRD_CALLUP_LONG("isColHeadersSelected", 1);
  return myColHeadersSelected;
}

void grdSelections::selectColHeaders(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("selectColHeaders", 2, value);
  myColHeadersSelected = value;
}

std::int32_t grdSelections::isColSelected(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("isColSelected", 2, col);
  // Asks about the column's head cell, which whole columns and the entire grid cover, while a
  // block of cells starting below row 0 does not.
  return isCellSelected(kGrdVirtual, col, 0);
}

std::int32_t grdSelections::isRowSelected(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowSelected", 2, row);
  return isCellSelected(kGrdVirtual, 0, row);
}

// The tests run from the most specific state to the most general: header flags win over regions,
// and the entire grid over single lines. Whole rows together with whole columns count as cells, as
// does any mix with a block of cells. With no regions at all the result is kGrdRowsSelected, so
// callers can't use it to detect an empty selection.
std::int32_t grdSelections::selectionType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("selectionType", 1);
  if (isColHeadersSelected(kGrdVirtual))
    return kGrdColHeadersSelected;
  if (isRowHeadersSelected(kGrdVirtual))
    return kGrdRowHeadersSelected;
  if (isGridSelected(kGrdVirtual))
    return kGrdGridSelected;
  bool rows = false, cols = false, cells = false;
  for (std::int32_t i = 0; i < regionCount(); ++i) {
    grdRect *r = regionAt(i);
    if (r->col(kGrdVirtual) == 0)
      rows = true;
    else if (r->row(kGrdVirtual) == 0)
      cols = true;
    else
      cells = true;
  }
  if (cells || (rows && cols))
    return kGrdCellsSelected;
  return cols ? kGrdColsSelected : kGrdRowsSelected;
}

// Expands regions that start at the head into single line numbers. Rows 5 to 6 selected before row
// 2 give 2, 5, 6. A line covered by two regions appears twice, and the entire grid adds nothing
// because its size is 0.
cQelArray *grdSelections::selectedLines(bool byRow) {
  std::vector<std::int32_t> lines;
  for (std::int32_t i = 0; i < regionCount(); ++i) {
    grdRect *r = regionAt(i);
    if ((byRow ? r->col(kGrdVirtual) : r->row(kGrdVirtual)) != 0)
      continue;
    std::int32_t from = byRow ? r->row(kGrdVirtual) : r->col(kGrdVirtual);
    std::int32_t count = byRow ? r->height(kGrdVirtual) : r->width(kGrdVirtual);
    for (std::int32_t k = 0; k < count; ++k)
      lines.push_back(from + k);
  }
  std::sort(lines.begin(), lines.end());
  return longArray(lines);
}

cQelArray *grdSelections::selectedRows(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "selectedRows", 1);
  return selectedLines(true);
}

cQelArray *grdSelections::selectedCols(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "selectedCols", 1);
  return selectedLines(false);
}
