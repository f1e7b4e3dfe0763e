// The attributes of a print job: vPrintAttr holds the page margins (in
// inches), the page range, the pages to fit into and the header and footer
// texts ("%PAGE" stands for the page number); grdPrintAttr adds what the
// grid's printing reads and works out: the rows and columns to print, the
// room on a page, the stacked layout and how header and footer are drawn.
#ifndef LATTICORE_GR_GRPRINTATTRS_H
#define LATTICORE_GR_GRPRINTATTRS_H

#include <cstdint>

#include "GRBase.h"

class grdCellAttr;

extern int16_t gGrd_VPrintAttrID;
extern int16_t gGrd_PrintAttrID;

class vPrintAttr : public cQelObject {
public:
  vPrintAttr();
  static vPrintAttr *create();

  double myLeftMargin = 0;
  double myRightMargin = 0;
  double myTopMargin = 0;
  double myBottomMargin = 0;
  std::int32_t myPageBegin = 1;
  std::int32_t myPageEnd = 0;
  std::int32_t myFitIntoX = 0;
  std::int32_t myFitIntoY = 0;
  char *myHeader;
  char *myFooter;
};

class grdPrintAttr : public vPrintAttr {
public:
  grdPrintAttr();
  static grdPrintAttr *create();

  std::int32_t myRowBegin = 1;
  std::int32_t myRowEnd = 0;
  std::int32_t myColBegin = 1;
  std::int32_t myColEnd = 0;
  double myPageWidth = 0;
  double myPageHeight = 0;
  std::int32_t myMultColRows = 0;
  double myRowHeaderSize = 0;
  double myColHeaderSize = 0;
  double myHeaderSize = 0;
  double myFooterSize = 0;
  // The footer shares the header's object: a change to one is a change
  // to both.
  grdCellAttr *myHeaderCellAttr = nullptr;
  grdCellAttr *myFooterCellAttr = nullptr;
};

#endif
