// What a text assigned to a cell becomes, as the spreadsheet program reads
// typed input: a number, a date (a day number with a date format), or the
// text itself.
#ifndef PLATFORM_XLSX_XLSXCELL_H
#define PLATFORM_XLSX_XLSXCELL_H

#include <string>

#include "xlsx/xlsxbook.h"

namespace dvxlsx {

// A number cell for a plain decimal ("-12.50": the number, shown with its
// two decimals), a date cell for "1967-01-31", "1967/01/31" or
// "31-Jan-1967" (from 1 March 1900 on), else the text. A text the number
// would not give back whole stays text: leading zeros ("007"), more than 15
// significant digits that are not the shortest writing of their number
// ("9007199254740993"; "0.3333333333333333" is a number), a sign or blanks
// around it.
Variant cellOfText(const std::string &text);

} // namespace dvxlsx

#endif
