// grdSortDlg: the modal dialog composing a sort order of several keys: a
// list of the columns not sorted on and the sort order itself, both grids
// of the library (arrayGrid). The result has the shape of a grid's sort
// order: two columns, the key names and their directions ("0" up, "1"
// down, pictures of kBitmapsUpDownArrows).
#ifndef LATTICORE_GR_GRSORTDLG_H
#define LATTICORE_GR_GRSORTDLG_H

#include <cstdint>

#include "drovan/windows.h"

class cQelArray;
class cQelPushButton;
class cQelStaticText;
class cQelUserDrawingArea;
class grdGrid;
class grdPoint;

class grdSortDlg : public cQelUserDialogWindow {
public:
  // The two lists do not exist until init.
  grdSortDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
             std::int32_t visible, std::int32_t style, std::int32_t units);
  static grdSortDlg *create(cQelScreenWindow *parent, const char *title = "Sort Order", double x = 9.75,
                            double y = 19.19, double width = 34.62, double height = 13.75,
                            std::int32_t visible = 0, std::int32_t style = 10, std::int32_t units = 4);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual cQelArray *sortOrder(std::int32_t dispatch);
  virtual void init(std::int32_t dispatch, cQelArray *sortOrder, cQelArray *nonSorted);
  virtual void doubleClick(std::int32_t dispatch, grdGrid *grid, grdPoint *cell, std::int32_t keyMods);
  virtual std::int32_t handleGrdMessage(std::int32_t dispatch, grdGrid *grid, std::int32_t message,
                                        std::int32_t param1, Any param2);
  virtual std::int32_t grdSortDlg_Default(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                          std::int32_t param1, Any param2);
  virtual void okButton_Click(std::int32_t dispatch);
  virtual void addOneSortOrder_Click(std::int32_t dispatch);
  virtual void addOneColumns_Click(std::int32_t dispatch);
  virtual void addAllColumns_Click(std::int32_t dispatch);

  // ---- Fields, in the order of the class ----
  cQelUserDrawingArea *colGridBase = nullptr;
  cQelUserDrawingArea *sortGridBase = nullptr;
  cQelPushButton *okButton = nullptr;
  cQelPushButton *cancelButton = nullptr;
  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelPushButton *addOneSortOrder = nullptr;
  cQelPushButton *addOneColumns = nullptr;
  cQelPushButton *addAllColumns = nullptr;
  grdGrid *myNonSortedGrid = nullptr;
  grdGrid *mySortOrderGrid = nullptr;
  cQelArray *mySortOrderArray = nullptr;

private:
  // A new arrayGrid over the place of a placeholder.
  grdGrid *gridOver(cQelUserDrawingArea *base, cQelArray *data);
  // The selected rows of one grid, by name, to the end of the other;
  // withDirection adds the up arrow.
  void moveSelectedRows(grdGrid *from, grdGrid *to, bool withDirection);
};

void Grd_RegisterSortDlg();

#endif
