// Cell addresses, the used area of a sheet and writing a workbook.
#include "xlsx/xlsxbook.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace dvxlsx {

std::pair<CellRef, CellRef> Sheet::usedArea() const {
  bool any = false;
  CellRef lo{1, 1}, hi{1, 1};
  for (const auto &[ref, value] : cells) {
    if (value.kind == Variant::Empty)
      continue;
    if (!any) {
      lo = hi = ref;
      any = true;
      continue;
    }
    lo.row = std::min(lo.row, ref.row);
    lo.col = std::min(lo.col, ref.col);
    hi.row = std::max(hi.row, ref.row);
    hi.col = std::max(hi.col, ref.col);
  }
  return {lo, hi};
}

std::string columnName(int col) {
  std::string s;
  for (; col > 0; col = (col - 1) / 26)
    s.insert(s.begin(), static_cast<char>('A' + (col - 1) % 26));
  return s;
}

int columnNumber(const std::string &letters) {
  // 16384 columns at most ("XFD"): three letters.
  if (letters.empty() || letters.size() > 3)
    return 0;
  int n = 0;
  for (char c : letters) {
    if (!std::isalpha(static_cast<unsigned char>(c)))
      return 0;
    n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  return n;
}

CellRef parseCell(const std::string &text) {
  size_t i = 0;
  auto skipDollar = [&] {
    if (i < text.size() && text[i] == '$')
      ++i;
  };
  skipDollar();
  size_t start = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
    ++i;
  int col = columnNumber(text.substr(start, i - start));
  skipDollar();
  start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    ++i;
  std::string digits = text.substr(start, i - start);
  // 1048576 rows at most: seven digits.
  if (col == 0 || digits.empty() || digits.size() > 7 || i != text.size())
    throw Error("Not a cell address: " + text);
  int row = std::stoi(digits);
  if (row < 1 || row > 1048576)
    throw Error("Not a cell address: " + text);
  return {row, col};
}

std::string address(CellRef first, CellRef last) {
  auto one = [](CellRef c) { return "$" + columnName(c.col) + "$" + std::to_string(c.row); };
  if (first.row == last.row && first.col == last.col)
    return one(first);
  return one(first) + ":" + one(last);
}

namespace {

// One format object per number format, shared by the book's cells.
class Formats {
public:
  explicit Formats(lxw_workbook *wb) : wb_(wb) {}
  lxw_format *of(const std::string &numberFormat) {
    if (numberFormat.empty())
      return nullptr;
    auto it = formats_.find(numberFormat);
    if (it != formats_.end())
      return it->second;
    lxw_format *format = workbook_add_format(wb_);
    if (!format)
      throw Error("Cannot add the number format " + numberFormat);
    format_set_num_format(format, numberFormat.c_str());
    formats_[numberFormat] = format;
    return format;
  }

private:
  lxw_workbook *wb_;
  std::map<std::string, lxw_format *> formats_;
};

void writeCell(lxw_worksheet *ws, Formats &formats, CellRef ref, const Variant &v) {
  auto row = static_cast<lxw_row_t>(ref.row - 1);
  auto col = static_cast<lxw_col_t>(ref.col - 1);
  lxw_error err = LXW_NO_ERROR;
  switch (v.kind) {
  case Variant::Number: err = worksheet_write_number(ws, row, col, v.number, formats.of(v.format)); break;
  case Variant::Boolean: err = worksheet_write_boolean(ws, row, col, v.boolean ? 1 : 0, nullptr); break;
  case Variant::Text:
    if (!v.text.empty())
      err = worksheet_write_string(ws, row, col, v.text.c_str(), nullptr);
    break;
  default: break;
  }
  if (err != LXW_NO_ERROR)
    throw Error(std::string("Cannot write cell ") + address(ref, ref) + ": " + lxw_strerror(err));
}

} // namespace

void writeBook(const Book &book, const std::string &path) {
  std::string temp = path + ".part" + std::to_string(getpid());
  lxw_workbook *wb = workbook_new(temp.c_str());
  if (!wb)
    throw Error("Cannot create " + path);
  try {
    Formats formats(wb);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
      const Sheet &sheet = book.sheets[i];
      lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name.empty() ? nullptr : sheet.name.c_str());
      if (!ws)
        throw Error("Cannot add the sheet " + sheet.name);
      if (static_cast<int>(i) == book.active)
        worksheet_activate(ws);
      for (const auto &[ref, value] : sheet.cells)
        writeCell(ws, formats, ref, value);
    }
  } catch (...) {
    workbook_close(wb);
    std::remove(temp.c_str());
    throw;
  }
  lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    throw Error("Cannot write " + path + ": " + lxw_strerror(err));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw Error("Cannot write " + path);
  }
}

} // namespace dvxlsx
