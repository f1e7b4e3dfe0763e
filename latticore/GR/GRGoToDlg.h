// GoToRowColDlg: the small modal dialog with which a grid asks where to
// scroll: a column chosen by its label and a row number. Closed by any
// means but a valid OK it answers an empty column and row -1.
#ifndef LATTICORE_GR_GRGOTODLG_H
#define LATTICORE_GR_GRGOTODLG_H

#include <cstdint>

#include "drovan/windows.h"

class cQelArray;
class cQelComboBox;
class cQelGroupBox;
class cQelPushButton;
class cQelStaticText;
class cQelTextEdit;

class GoToRowColDlg : public cQelUserDialogWindow {
public:
  // Created invisible; the controls are added, OK becomes the default
  // button, then the dialog is shown when visible asks so.
  GoToRowColDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
                std::int32_t visible, std::int32_t style, std::int32_t units);
  static GoToRowColDlg *create(cQelScreenWindow *parent, const char *title = "Go To:", double x = 17.92,
                               double y = 18.23, double width = 32.69, double height = 5.92,
                               std::int32_t visible = 0, std::int32_t style = 10, std::int32_t units = 4);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual void colsSet(std::int32_t dispatch, cQelArray *cols);
  virtual void defColSet(std::int32_t dispatch, char *col);
  virtual void defRowSet(std::int32_t dispatch, std::int32_t row);
  virtual char *colGet(std::int32_t dispatch);
  virtual std::int32_t rowGet(std::int32_t dispatch);
  virtual void GoToRowColDlg_Initialize(std::int32_t dispatch);
  virtual void okButton_Click(std::int32_t dispatch);
  virtual void cancelButton_Click(std::int32_t dispatch);

  // ---- Fields, in the order of the class ----
  cQelGroupBox *group1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelTextEdit *rowNumber = nullptr;
  cQelGroupBox *group2 = nullptr;
  cQelPushButton *okButton = nullptr;
  cQelPushButton *cancelButton = nullptr;
  cQelComboBox *colGoto = nullptr;
  char *myCol = nullptr;
  std::int32_t myRow = 0;

private:
  // The answers of a dialog that was not confirmed.
  void clearAnswers();
  void finish();
};

void Grd_RegisterGoToDlg();

#endif
