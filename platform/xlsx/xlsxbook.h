// Workbooks held in memory: sheets of cells addressed from row 1, column 1,
// each cell empty, a number, a boolean or UTF-8 text. A workbook is read
// from an .xlsx file (minizip and expat) and written to one
// (libxlsxwriter). Values passed through the automation object are the
// same variants, which may also carry an object or a table of values.
#ifndef PLATFORM_XLSX_XLSXBOOK_H
#define PLATFORM_XLSX_XLSXBOOK_H

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dvxlsx {

class Dispatch;

// Every failure of the layer: a bad file, a bad address, an unknown member.
class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Variant {
  enum Kind { Empty, Number, Boolean, Text, Object, Table };
  Kind kind = Empty;
  double number = 0;
  bool boolean = false;
  std::string text;
  // A number cell's number format ("0.00", "yyyy-mm-dd"); empty for General.
  std::string format;
  std::shared_ptr<Dispatch> object;
  // A table: rows × cols values, row by row.
  int rows = 0;
  int cols = 0;
  std::vector<Variant> cells;

  static Variant ofNumber(double d);
  static Variant ofBoolean(bool b);
  static Variant ofText(std::string s);
  static Variant ofObject(std::shared_ptr<Dispatch> d);
  static Variant ofTable(int rows, int cols);
  Variant &at(int row, int col) { return cells[static_cast<size_t>(row * cols + col)]; }
  const Variant &at(int row, int col) const { return cells[static_cast<size_t>(row * cols + col)]; }
};

// A cell position counted from 1.
struct CellRef {
  int row = 1;
  int col = 1;
  bool operator<(const CellRef &o) const { return row != o.row ? row < o.row : col < o.col; }
};

struct Sheet {
  std::string name;
  std::map<CellRef, Variant> cells;
  // The smallest rectangle holding every non-empty cell; A1 alone when none.
  std::pair<CellRef, CellRef> usedArea() const;
};

struct Book {
  std::vector<Sheet> sheets;
  int active = 0;
};

// Column letters of a column number (1 → "A", 27 → "AA") and back; 0 for
// text that is not a column.
std::string columnName(int col);
int columnNumber(const std::string &letters);
// A cell address such as "B3" or "$B$3"; throws Error when it is none.
CellRef parseCell(const std::string &text);
// "$A$1" or "$A$1:$C$4" for a rectangle.
std::string address(CellRef first, CellRef last);

// Reads a workbook; throws Error naming what was wrong.
Book readBook(const std::string &path);
// Writes a workbook beside the path and renames it into place, so that a
// failure leaves what was there; throws Error.
void writeBook(const Book &book, const std::string &path);

} // namespace dvxlsx

#endif
