// ExcelHelper: one object of the spreadsheet program (the application, a
// workbook, a sheet, a range) reached through automation: opening and
// quitting the application, objects of members, and a table written to or
// read from a sheet.
#ifndef TALLYHALL_EXCELHELPER_H
#define TALLYHALL_EXCELHELPER_H

#include <cstdint>

#include "exchange/cOle2.h"

class ExcelHelper : public cOle2 {
public:
  explicit ExcelHelper(ExcelHelper *parent);
  static ExcelHelper *create(ExcelHelper *parent);

  virtual void open(std::int32_t dispatch, std::int32_t obj);
  virtual void close(std::int32_t dispatch);
  virtual ExcelHelper *getNewObject(std::int32_t dispatch, char *name, std::int32_t propFlag,
                                    cQelArray *args);
  virtual void putExcelSheet(std::int32_t dispatch, cQelArray *values, std::int32_t baserow);
  virtual cQelArray *getExcelSheet(std::int32_t dispatch, char *filename);
  virtual cQelArray *twodim(std::int32_t dispatch, Any prop);
};

extern std::int16_t gTally_ExcelHelperID;

#endif
