// grdPrinterWindow: the modal dialog in which the user sets up a grid
// printout: which rows, which pages or how many pages to fit into, the
// stacked layout, the margins in inches and a page header and footer. OK
// runs the printer's own job dialog first and then builds a new
// grdPrintAttr, which printerAttr hands to the opener; Cancel leaves none.
#ifndef LATTICORE_GR_GRPRINTDLG_H
#define LATTICORE_GR_GRPRINTDLG_H

#include <cstdint>

#include "drovan/windows.h"

class cQelCheckBox;
class cQelGroupBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
class grdPrintAttr;

extern int16_t gGrd_PrinterWindowID;

class grdPrinterWindow : public cQelUserDialogWindow {
public:
  // Always made invisible; the controls are added, then shown as asked.
  grdPrinterWindow(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                   double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  virtual grdPrintAttr *printerAttr(std::int32_t dispatch);
  virtual void grdPrinterWindow_Initialize();
  virtual void allRows_ValueChanged(std::int32_t state);
  virtual void fromToRow_ValueChanged(std::int32_t state);
  virtual void allPages_ValueChanged(std::int32_t state);
  virtual void fromPageToPage_ValueChanged(std::int32_t state);
  virtual void fitIntoPages_ValueChanged(std::int32_t state);
  virtual void multColRows_ValueChanged(std::int32_t state);
  virtual void okButton_Click();
  virtual void cancelButton_Click();

  // ---- Fields, in the order of the class ----
  cQelGroupBox *group1 = nullptr;
  cQelRadioButtonBox *rowSelecter = nullptr;
  cQelRadioButton *allRows = nullptr;
  cQelRadioButton *fromToRow = nullptr;
  cQelTextEdit *fromRow = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelTextEdit *toRow = nullptr;
  cQelStaticText *Rows = nullptr;
  cQelGroupBox *group2 = nullptr;
  cQelTextEdit *fitIntoFromPage = nullptr;
  cQelTextEdit *fitIntoByPage = nullptr;
  cQelRadioButtonBox *numPages = nullptr;
  cQelRadioButton *allPages = nullptr;
  cQelRadioButton *fromPageToPage = nullptr;
  cQelRadioButton *fitIntoPages = nullptr;
  cQelStaticText *pagesWideLabel = nullptr;
  cQelTextEdit *fromPage = nullptr;
  cQelTextEdit *toPage = nullptr;
  cQelStaticText *toPageLabel = nullptr;
  cQelStaticText *highLabel = nullptr;
  cQelStaticText *Pages = nullptr;
  cQelCheckBox *multColRows = nullptr;
  cQelPushButton *okButton = nullptr;
  cQelPushButton *cancelButton = nullptr;
  cQelGroupBox *group3 = nullptr;
  cQelTextEdit *leftMargin = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *label4_1 = nullptr;
  cQelTextEdit *rightMargin = nullptr;
  cQelStaticText *label4_2 = nullptr;
  cQelTextEdit *topMargin = nullptr;
  cQelTextEdit *bottomMargin = nullptr;
  cQelStaticText *label4_3 = nullptr;
  cQelStaticText *Margins = nullptr;
  cQelGroupBox *group4 = nullptr;
  cQelStaticText *label3_1 = nullptr;
  cQelTextEdit *pageHeader = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelTextEdit *pageFooter = nullptr;
  cQelStaticText *label11 = nullptr;
  cQelStaticText *label15 = nullptr;
  cQelSeparator *bottom_sep = nullptr;
  grdPrintAttr *myPrinterAttr = nullptr;

private:
  void addControls();
};

#endif
