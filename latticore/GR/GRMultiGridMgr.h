// grdMultiGridMgr: keeps several grids scrolling together (a frozen head
// grid beside a body grid, say). The owner window passes the grids'
// scroll callbacks to handleMessage; the manager scrolls the other grids
// by the same amount and gives every grid the largest scroll maximum a
// visible grid needs, writing it back into the callback's value array.
// The grids are reached through their methods by name.
#ifndef LATTICORE_GR_GRMULTIGRIDMGR_H
#define LATTICORE_GR_GRMULTIGRIDMGR_H

#include <cstdint>

#include "GRBase.h"
#include "GRGrid.h"
#include "drovan/values.h"

class cQelArray;
class cQelWindow;

class grdMultiGridMgr : public cQelObject {
public:
  grdMultiGridMgr(std::int32_t syncVertScroll, std::int32_t syncHorzScroll);
  static grdMultiGridMgr *create(cQelArray *grids, std::int32_t isVisibleDefault, std::int32_t syncVertScroll,
                                 std::int32_t syncHorzScroll);
  // The grids of `grids`, each with the flag.
  void addGrids(cQelArray *grids, std::int32_t isVisibleDefault);

  virtual void addGrid(std::int32_t dispatch, cQelObject *grid, std::int32_t gridVisible);
  virtual void deleteGrid(std::int32_t dispatch, cQelObject *grid);
  virtual void maxWidthSet(std::int32_t dispatch, std::int32_t value, std::int32_t updateGrids);
  virtual void maxHeightSet(std::int32_t dispatch, std::int32_t value, std::int32_t updateGrids);
  virtual void gridVisibleSet(std::int32_t dispatch, cQelObject *grid, std::int32_t isVisible);
  virtual std::int32_t handleMessage(std::int32_t dispatch, cQelObject *w, std::int32_t message,
                                     std::int32_t param1, Any param2);
  virtual void syncVertScrollSet(std::int32_t dispatch, std::int32_t value);
  virtual void syncHorzScrollSet(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t syncVertScroll(std::int32_t dispatch);
  virtual std::int32_t syncHorzScroll(std::int32_t dispatch);
  virtual std::int32_t maxWidth(std::int32_t dispatch);
  virtual std::int32_t maxHeight(std::int32_t dispatch);
  virtual void scrollVert(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                          cQelArray *scrollAmt);
  virtual void scrollHorz(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                          cQelArray *scrollAmt);
  virtual void resizeVScroll(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                             cQelArray *valuePtr);
  virtual void resizeHScroll(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                             cQelArray *valuePtr);
  virtual std::int32_t gridIndex(cQelObject *grid);

  cQelArray *myGrids;
  cQelArray *myIsGridVisible;
  cQelArray *myGridVertValue;
  cQelArray *myGridHorzValue;
  std::int32_t mySyncVertValue;
  std::int32_t mySyncHorzValue;
  std::int32_t mySyncVertScroll;
  std::int32_t mySyncHorzScroll;
  cQelObject *myMaxHorzGrid;
  std::int32_t myMaxWidth;
  cQelObject *myMaxVertGrid;
  std::int32_t myMaxHeight;
  std::int32_t myScrollVertLock;
  std::int32_t myScrollHorzLock;

private:
  bool isVisible(std::int32_t index);
  // One direction's resize: the arrays and fields of that direction.
  void resize(bool vertical, cQelObject *grid, std::int32_t newValue, cQelArray *valuePtr);
  void scrollOthers(bool vertical, cQelObject *grid, std::int32_t newValue, cQelArray *scrollAmt);
  void maxSync(bool vertical, std::int32_t value);
};

#endif
