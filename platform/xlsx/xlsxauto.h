// The spreadsheet automation object: an application ("Excel.Application")
// whose members are reached by name, as an automation client reaches them:
//
//   Application  Workbooks, ActiveWorkbook, ActiveSheet, Cells, Range,
//                SheetsInNewWorkbook, Visible, DefaultFilePath; Quit
//   Workbooks    Count; Add, Open(path)
//   Workbook     ActiveSheet, Saved, Name, FullName; SaveAs(path)
//   Worksheet    Name, Cells(row, col), Range(...), UsedRange
//   Range        Value, Address, Cells(row, col), Range(...), Row, Column,
//                Rows.Count is not offered: Address gives the extent
//
// Range takes an address ("B2", "$A$1:$F$9") or two corner ranges; on a
// range it is relative to the range's first cell. Names ignore case. A
// failure throws Error.
//
// A session (beginSession .. endSession) stands for the time the client
// holds the program: at its end every application not quit writes its new
// workbooks that are not marked saved to DefaultFilePath (the current
// directory unless set) as "Book<n>.xlsx", n the first number whose file
// does not exist, as the program would keep them open for the user to
// save. Quit discards the workbooks.
#ifndef PLATFORM_XLSX_XLSXAUTO_H
#define PLATFORM_XLSX_XLSXAUTO_H

#include <string>
#include <vector>

#include "xlsx/xlsxbook.h"

namespace dvxlsx {

enum class Call { Method, Get, Put };

class Dispatch {
public:
  virtual ~Dispatch() = default;
  // For Put the value is the last argument.
  virtual Variant invoke(const std::string &name, Call kind, const std::vector<Variant> &args) = 0;
};

// The object for a program identifier, or null for one not offered.
std::shared_ptr<Dispatch> createObject(const std::string &progID);

void beginSession();
// Writes what the session's applications keep and forgets them; answers
// the files written. Throws Error when one cannot be written (the others
// are still written).
std::vector<std::string> endSession();

} // namespace dvxlsx

#endif
