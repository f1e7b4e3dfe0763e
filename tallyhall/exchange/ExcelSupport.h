// ExcelSupport: a table of text written to a new workbook of the
// spreadsheet program in blocks of 100 rows (writeMetadata, writeData per
// row, endOfData), and the used part of a workbook's active sheet read into
// a table (readSheet). Each exchange is one automation session.
#ifndef TALLYHALL_EXCELSUPPORT_H
#define TALLYHALL_EXCELSUPPORT_H

#include <cstdint>
#include <string>

#include "exchange/ExcelHelper.h"

class ExcelSupport : public cQelObject {
public:
  ExcelSupport();

  virtual std::int32_t writeMetadata(std::int32_t dispatch, cQelArray *varnames);
  virtual std::int32_t writeData(std::int32_t dispatch, cQelArray *data);
  virtual void endOfData(std::int32_t dispatch);
  virtual cQelArray *readSheet(std::int32_t dispatch, char *filename);

  std::int32_t myRecCount = 0;
  std::int32_t myBaseRow = 0;
  cQelArray *myArray = nullptr;
  Any myExcelHandle;

private:
  ExcelHelper *startExcel();
  std::int32_t failWrite();

  // A value of this export was cut to what a cell holds.
  bool myCutCells = false;
};

extern std::int16_t gTally_ExcelSupportID;

// A cell of a table read by readSheet as text: a number as the shortest
// plain decimal that reads back as the same number ("0.0000001",
// "0.1234567", "40000"), other values as their text, empty for NIL.
std::string Tally_SheetCellText(Any cell);

#endif
