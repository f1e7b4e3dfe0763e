// grdSelections: the grid's selection model. It keeps the selected regions
// in the order they were added, the current region and cell, and the
// header-selection flags; it knows nothing of drawing or data.
#ifndef LATTICORE_GR_GRGRIDSELECT_H
#define LATTICORE_GR_GRGRIDSELECT_H

#include <cstdint>

#include "GRBase.h"
#include "GRPoint.h"
#include "GRRect.h"

// Models a grid selection as a list of rectangles plus a current position, behind one virtual
// interface for the grid classes. Cells, whole rows, whole columns and the entire grid can be
// selected, and the select calls return a grdPoint while the unselect calls return nothing. first,
// last, next and prev walk the cells, and the region steps beneath them move between rectangles.
// Most operations take a dispatch flag as their first argument; the native-only ones take none.
// Row and column limits are part of the shared state.
class cQelArray;

// eGrdTraverseOrder.
enum : std::int32_t { kWithinRow = 0, kWithinCol = 1 };

// eGrdSelectionType.
enum : std::int32_t {
  // The enum is unnamed with a fixed 32-bit type, so selectionType can hand these values back as a
  // plain std::int32_t. The numbers are written out, so inserting a kind must not renumber the
  // others.
  kGrdGridSelected = 0,
  kGrdCellsSelected = 1,
  kGrdColsSelected = 2,
  kGrdRowsSelected = 3,
  kGrdRowHeadersSelected = 4,
  kGrdColHeadersSelected = 5,
};

class grdSelections : public cQelObject {
public:
  // Both limits have the same type, so the compiler cannot catch a swapped pair: columns come
  // first. The fields are declared the other way round, and members are initialised in declaration
  // order, myRowLimit before myColLimit.
  grdSelections(std::int32_t colLimit, std::int32_t rowLimit);

  virtual std::int32_t colLimit(std::int32_t dispatch);
  virtual void colLimitSet(std::int32_t dispatch, std::int32_t colLimit);
  virtual std::int32_t rowLimit(std::int32_t dispatch);
  virtual void rowLimitSet(std::int32_t dispatch, std::int32_t rowLimit);
  virtual cQelArray *selectedRegions(std::int32_t dispatch);
  virtual grdPoint *reset(std::int32_t dispatch);
  virtual grdPoint *selectRegion(std::int32_t dispatch, grdRect *region);
  virtual grdPoint *selectRows(std::int32_t dispatch, std::int32_t firstRow, std::int32_t lastRow);
  virtual grdPoint *selectCols(std::int32_t dispatch, std::int32_t firstCol, std::int32_t lastCol);
  virtual void unselectRegion(std::int32_t dispatch, grdRect *region);
  virtual void unselectRows(std::int32_t dispatch, std::int32_t firstRow, std::int32_t lastRow);
  virtual void unselectCols(std::int32_t dispatch, std::int32_t firstCol, std::int32_t lastCol);
  virtual grdPoint *selectGrid(std::int32_t dispatch);
  virtual grdPoint *first(std::int32_t dispatch);
  virtual grdPoint *last(std::int32_t dispatch);
  // order takes kWithinRow or kWithinCol, but its type admits other integers too.
  virtual grdPoint *next(std::int32_t dispatch, std::int32_t order);
  virtual grdPoint *prev(std::int32_t dispatch, std::int32_t order);
  virtual grdPoint *curCell(std::int32_t dispatch);
  // Column comes before row here, as in resizeRegion, isCellSelected and moveCell.
  virtual void curCellSet(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual grdRect *curRegion(std::int32_t dispatch);
  virtual grdRect *resizeRegion(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t isCellSelected(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t isGridSelected(std::int32_t dispatch);
  virtual std::int32_t isRowHeadersSelected(std::int32_t dispatch);
  virtual void selectRowHeaders(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t isColHeadersSelected(std::int32_t dispatch);
  virtual void selectColHeaders(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t isColSelected(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t isRowSelected(std::int32_t dispatch, std::int32_t row);
  virtual std::int32_t selectionType(std::int32_t dispatch);
  virtual cQelArray *selectedRows(std::int32_t dispatch);
  virtual cQelArray *selectedCols(std::int32_t dispatch);
  // Native only.
  virtual std::int32_t isFirst();
  // Without a dispatch flag there is nothing to tell a virtual call from a direct one, as the
  // language-visible operations can.
  virtual std::int32_t isLast();
  virtual void goNextRegion();
  virtual void goPrevRegion();
  virtual void goFirstRegion() {}

  cQelArray *myRegions;
  grdRect *myCurRegion;
  grdPoint *myCurCell;
  std::int32_t myGridIsSelected;
  std::int32_t myRowLimit;
  std::int32_t myColLimit;
  std::int32_t myColHeadersSelected;
  std::int32_t myRowHeadersSelected;

private:
  std::int32_t regionCount() const;
  grdRect *regionAt(std::int32_t i) const;
  void append(grdRect *region);
  grdPoint *moveCell(std::int32_t col, std::int32_t row);
  // U and L of the traversal: the current region's corners, or the grid's.
  void bounds(std::int32_t *uc, std::int32_t *ur, std::int32_t *lc, std::int32_t *lr);
  // line is 16 bits wide, so it carries -32768 to 32767, while the public row and column arguments
  // are 32 bits.
  std::int32_t regionIndex(std::int16_t line) const;
  // The lines of the rows (byRow) or columns of whole-line regions, sorted.
  cQelArray *selectedLines(bool byRow);
  // The whole-line trimming of unselectRows and unselectCols.
  void unselectBand(grdRect *band, bool rows);
};

#endif
