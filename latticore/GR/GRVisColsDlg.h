// grdColsVisibleDlg: the modal dialog in which the user chooses which
// columns of a grid are shown. Two lists of labels, shown and hidden, and
// four buttons moving labels between them; only OK touches the grid (the
// dialog's user data).
#ifndef LATTICORE_GR_GRVISCOLSDLG_H
#define LATTICORE_GR_GRVISCOLSDLG_H

#include <cstdint>
#include <string>

#include "drovan/windows.h"

class cQelDictionary;
class cQelListBox;
class cQelPushButton;
class cQelStaticText;
class grdGrid;

class grdColsVisibleDlg : public cQelUserDialogWindow {
public:
  grdColsVisibleDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static grdColsVisibleDlg *create(cQelScreenWindow *parent, const char *title = "Show/Hide Columns",
                                   double x = 3.84, double y = 2.13, double width = 4.76,
                                   double height = 2.51, std::int32_t visible = 0, std::int32_t style = 10,
                                   std::int32_t units = 1);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual void grdColsVisibleDlg_Initialize(std::int32_t dispatch);
  virtual void colsShown_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void hideAll_Click(std::int32_t dispatch);
  virtual void hideOne_Click(std::int32_t dispatch);
  virtual void showAll_Click(std::int32_t dispatch);
  virtual void showOne_Click(std::int32_t dispatch);
  virtual void colsHidden_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void okButton_Click(std::int32_t dispatch);

  // ---- Fields, in the order of the class ----
  cQelStaticText *label3 = nullptr;
  cQelListBox *colsShown = nullptr;
  cQelPushButton *hideAll = nullptr;
  cQelPushButton *hideOne = nullptr;
  cQelPushButton *showAll = nullptr;
  cQelPushButton *showOne = nullptr;
  cQelStaticText *label3_1 = nullptr;
  cQelListBox *colsHidden = nullptr;
  cQelPushButton *okButton = nullptr;
  cQelPushButton *cancelButton = nullptr;
  grdGrid *myGrid = nullptr;
  cQelDictionary *myLabels = nullptr;

private:
  void moveAll(cQelListBox *source, cQelListBox *target);
  void moveSelected(cQelListBox *source, cQelListBox *target);
  // The grid position of a label (-1 for one the grid does not have).
  std::int32_t gridPosition(const std::string &label);
};

void Grd_RegisterColsVisibleDlg();

#endif
