// arrayGrid: the grid whose cells live in the grid object itself, as an
// array of columns, each column an array of strings. Display rows and
// columns pass through the grid's maps to data rows and columns; deleting
// removes a row or column from the display and releases its strings, the
// data array keeps its size. In input mode an empty row stays at the
// bottom, in which the user types a new row.
#ifndef LATTICORE_GR_GRARRAYGRID_H
#define LATTICORE_GR_GRARRAYGRID_H

#include <cstdint>

#include "GRGrid.h"

extern int16_t gGrd_ArrayGridID;

class arrayGrid : public grdGrid {
public:
  arrayGrid(cQelWindow *parent, double x, double y, double width, double height);
  // The steps after the object took its class identity.
  void construct(std::int32_t visible, char *tag);
  static arrayGrid *create(cQelWindow *parent, double x, double y, double width, double height,
                           std::int32_t visible, char *tag);

  Any subClassFetchData(std::int32_t dispatch, std::int32_t col, std::int32_t row) override;
  void subClassCellEdit(std::int32_t dispatch, std::int32_t col, std::int32_t row, Any data) override;
  void doMouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) override;
  using grdGrid::finishCellEdit;
  // A value stored in the input row adds a new input row.
  void finishCellEdit(std::int32_t dispatch, std::int32_t hideControl, Any param1) override;

  virtual void colHeadSet(std::int32_t dispatch, std::int32_t col, char *value);
  virtual void colHeadsSet(std::int32_t dispatch, cQelArray *values);
  virtual cQelArray *columnGet(std::int32_t dispatch, std::int32_t col, std::int32_t includeNullRows);
  virtual cQelArray *rowGet(std::int32_t dispatch, std::int32_t row);
  virtual void addRow(std::int32_t dispatch, std::int32_t rowPos, cQelArray *row, std::int32_t redraw);
  virtual void appendRow(std::int32_t dispatch, cQelArray *row, std::int32_t redraw);
  virtual void addCol(std::int32_t dispatch, std::int32_t colPos, cQelArray *col, char *colHeader,
                      std::int32_t redraw);
  virtual void appendCol(std::int32_t dispatch, cQelArray *col, char *colHeader, std::int32_t redraw);
  virtual void deleteRow(std::int32_t dispatch, std::int32_t row, std::int32_t redraw);
  virtual void deleteCol(std::int32_t dispatch, std::int32_t col, std::int32_t redraw);
  virtual void deleteSelectedRows(std::int32_t dispatch);
  virtual void deleteSelectedCols(std::int32_t dispatch);
  virtual void dataArraySet(std::int32_t dispatch, cQelArray *array);
  virtual cQelArray *dataArrayGet(std::int32_t dispatch, std::int32_t omitNullRowsAtEnd);
  virtual std::int32_t isRowNull(std::int32_t dispatch, std::int32_t row);
  virtual std::int32_t selectRowIfPossible(std::int32_t dispatch);
  virtual void selectRowIfPossibleSet(std::int32_t dispatch, std::int32_t select);
  virtual std::int32_t autoExpandColWidths(std::int32_t dispatch);
  virtual void autoExpandColWidthsSet(std::int32_t dispatch, std::int32_t expand);
  virtual std::int32_t inInputMode(std::int32_t dispatch);
  virtual void inInputModeSet(std::int32_t dispatch, std::int32_t inInputMode);
  // One column's values in display-row order; native only.
  virtual void colArraySet(std::int32_t col, cQelArray *values, char *header);

  cQelArray *myDataArray = nullptr;
  std::int32_t myNumCols = 0;
  std::int32_t myNumRows = 0;
  std::int32_t mySelectRowIfPossible = 0;
  std::int32_t myAutoExpandColWidths = 0;
  std::int32_t myIsInInputMode = 0;

private:
  // Data column d (from 1), null when it is absent or released.
  cQelArray *dataColumn(std::int32_t d);
  cQelArray *emptyRow();
};

// Registration, called from the grid's phases (1 to 3).
void Grd_ArrayGridRegister(int phase);

#endif
