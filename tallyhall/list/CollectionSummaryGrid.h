// CollectionSummaryGrid: the list view of a collection window, a grid whose
// rows are the window's displayed records. Column 1 marks the records that
// have images; every further column shows one field chosen for the list.
// Selection is kept to one whole row; the layout of the field columns is
// written back into the field definitions; in multi-delete mode rows are
// marked one by one or in ranges with Shift and Ctrl.
#ifndef TALLYHALL_COLLECTIONSUMMARYGRID_H
#define TALLYHALL_COLLECTIONSUMMARYGRID_H

#include <cstdint>

#include "GRGrid.h"

class CollectionGridControlData;
class VornCollection;
class VornCollectionEntry;
class cQelArray;
class cQelPoint;

extern std::int16_t gTally_SummaryGridID;

// The list's columns (CollectionGridControlData::myColumns): element 0 for
// the marker column, then the edit index of each shown field with a list
// index, in the order of those indexes. The indexes need not run without
// gaps (1 to 4, then 6): each listed field gets the next column.
cQelArray *Tally_ListColumns(cQelArray *fields, std::int32_t nFields);

class CollectionSummaryGrid : public grdGrid {
public:
  CollectionSummaryGrid(CollectionGridControlData *ud, cQelWindow *parent, double x, double y, double width,
                        double height);

  // ---- Overrides of the grid ----
  void selectRows(std::int32_t dispatch, std::int32_t beginRow, std::int32_t endRow) override;
  std::int32_t isCellSelected(std::int32_t dispatch, std::int32_t col, std::int32_t row) override;
  void mouseDownRowSelect(std::int32_t dispatch, std::int32_t row, cQelPoint *point,
                          std::int32_t keyMods) override;
  void mouseDownColSelect(std::int32_t dispatch, std::int32_t col, cQelPoint *point,
                          std::int32_t keyMods) override;
  void mouseDownCellSelect(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                           std::int32_t keyMods) override;
  void doMouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) override;
  std::int32_t handleDrawAreaMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                     std::int32_t param1, Any param2) override;
  Any subClassFetchData(std::int32_t dispatch, std::int32_t col, std::int32_t row) override;
  char *subClassFetchColHead(std::int32_t dispatch, std::int32_t col) override;

  // ---- Its own ----
  // The scroll bars at the system's thickness (the grid makes them
  // without one), the rows and columns laid out around them.
  void giveBarsTheirThickness();
  virtual void finishInitialization(std::int32_t dispatch, std::int32_t visible);
  virtual Any subClassFetchRawData(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual char *subClassFetchColHeadRaw(std::int32_t dispatch, std::int32_t col);
  virtual void saveColumnInfo(std::int32_t dispatch);
  virtual void changeNCols(std::int32_t dispatch, std::int32_t ncols);
  virtual void changeNRows(std::int32_t dispatch, std::int32_t nrows);
  virtual CollectionGridControlData *controlData(std::int32_t dispatch);
  virtual char *cleanUp(std::int32_t dispatch, char *src);
  virtual std::int32_t getRowFromPoint(std::int32_t dispatch, cQelPoint *point);
  virtual std::int32_t getColFromPoint(std::int32_t dispatch, cQelPoint *point);
  virtual std::int32_t handleMultiSelect(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                         std::int32_t param1, Any param2);
  virtual void setMultiDeleteMode(std::int32_t dispatch, std::int32_t flag);
  virtual std::int32_t isSelectedRow(std::int32_t dispatch, std::int32_t row);
  virtual void toggleRows(std::int32_t dispatch, std::int32_t row1, std::int32_t row2);
  virtual std::int32_t multiDeleteMode(std::int32_t dispatch);
  virtual std::int32_t nSelectedRows(std::int32_t dispatch);
  virtual cQelArray *multiSelectedRows(std::int32_t dispatch);
  virtual std::int32_t anchorRow(std::int32_t dispatch);

  CollectionGridControlData *myGridControlData = nullptr;
  std::int32_t myNRows = 0;
  std::int32_t myNCols = 0;
  std::int32_t myRememberedRow = 0;
  std::int32_t myMultiDeleteMode = 0;
  std::int32_t myAnchorRow = 0;
  cQelArray *mySelectedRows = nullptr;
  std::int32_t myNSelectedRows = 0;

private:
  VornCollection *collection();
  VornCollectionEntry *columnField(std::int32_t col);
  cQelArray *record(std::int32_t row);
  // The one whole row selected, else the row of the one region one row
  // high, else 0.
  std::int32_t currentRow();
  bool marked(std::int32_t row);
  void mark(std::int32_t row, bool on);
  void redrawRows(std::int32_t from, std::int32_t to);
  void keepOneRow();
  // The point (a cQelPoint in an Any) lies on the row of column heads.
  bool onColumnHeads(Any point);
};

#endif
