// Cell addresses, the used area of a sheet and writing a workbook.
#include "xlsx/xlsxbook.h"

#include "posix/durable.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace dvxlsx {

// Gives the smallest rectangle around the cells that hold something: values in B5 and D2 give B2
// and D5. With none, both corners stay at A1.
std::pair<CellRef, CellRef> Sheet::usedArea() const {
  bool any = false;
  CellRef lo{1, 1}, hi{1, 1};
  for (const auto &[ref, value] : cells) {
    if (value.kind == Variant::Empty)
      continue;
    // The first value found sets both corners. Starting from A1 instead would stretch every area
    // up to the top left cell.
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

// Letters stand for 1 to 26 with no zero, hence col - 1 in both steps. For 28, 27 % 26 = 1 gives
// B, then 27 / 26 = 1 gives A in front: "AB". A column of 0 or less gives an empty text.
std::string columnName(int col) {
  std::string s;
  for (; col > 0; col = (col - 1) / 26)
    s.insert(s.begin(), static_cast<char>('A' + (col - 1) % 26));
  return s;
}

// The reverse of columnName, in either case: "AB" is 1*26+2=28 and "XFD" is 16384. 0 means no
// column. Three letters reach 18278 ("ZZZ"), so the sheet's limit is left to the caller; makeRange
// tests it.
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

// Reads an optional $, letters, an optional $ and digits, and nothing may follow: "$b$7" gives row
// 7, column 2, while "B2:C3" throws. Ranges must be split at the colon first.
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
    // A null format tells libxlsxwriter to write the cell without one.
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

// The values of a sheet's number cells to put into the written workbook,
// by cell address ("B7").
using ExactValues = std::map<std::string, std::string>;

// libxlsxwriter writes a number with 16 significant digits, which give
// most doubles back but not all (0.30000000000000004 would come back as
// 0.3): the others are noted with their shortest writing.
void noteExact(ExactValues &exact, CellRef ref, double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16G", d);
  // The text is read back to see whether it gives the same double; if so, the library's own
  // writing will do. Infinities and NaN are not noted.
  if (!std::isfinite(d) || std::strtod(buffer, nullptr) == d)
    return;
  auto written = std::to_chars(buffer, buffer + sizeof buffer, d);
  // std::to_chars adds no terminating zero, so the end it returns bounds the text.
  exact[columnName(ref.col) + std::to_string(ref.row)] = std::string(buffer, written.ptr);
}

// Cells count from 1 here and from 0 in libxlsxwriter. Only numbers carry a format, and an empty
// text or a kind not listed writes nothing.
void writeCell(lxw_worksheet *ws, Formats &formats, CellRef ref, const Variant &v, ExactValues &exact) {
  auto row = static_cast<lxw_row_t>(ref.row - 1);
  auto col = static_cast<lxw_col_t>(ref.col - 1);
  lxw_error err = LXW_NO_ERROR;
  switch (v.kind) {
  case Variant::Number:
    err = worksheet_write_number(ws, row, col, v.number, formats.of(v.format));
    noteExact(exact, ref, v.number);
    break;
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

// A sheet part with the values of the noted cells put in place of the
// ones written: each <c r="REF" ...><v>...</v></c> of the part.
std::string withExactValues(const std::string &xml, const ExactValues &exact) {
  std::string out;
  out.reserve(xml.size());
  // Everything before this position in xml is already in out. Each replacement copies up to and
  // including "<v>", adds the noted value and moves on to "</v>", so the old digits are skipped
  // and the rest passes through unchanged.
  size_t copied = 0;
  const std::string open = "<c r=\"";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    size_t refEnd = xml.find('"', at + open.size());
    size_t tagEnd = xml.find('>', at);
    if (refEnd == std::string::npos || tagEnd == std::string::npos)
      break;
    auto it = exact.find(xml.substr(at + open.size(), refEnd - at - open.size()));
    // A cell that is not noted, or a self-closing tag with no value inside, is left for a later
    // copy to carry over.
    if (it == exact.end() || xml[tagEnd - 1] == '/')
      continue;
    size_t value = xml.find("<v>", tagEnd);
    size_t valueEnd = xml.find("</v>", tagEnd);
    size_t cellEnd = xml.find("</c>", tagEnd);
    // The search may run past this cell. An end of value beyond "</c>" belongs to a later cell,
    // which must not receive this one's number.
    if (value == std::string::npos || valueEnd == std::string::npos || valueEnd > cellEnd)
      continue;
    out.append(xml, copied, value + 3 - copied);
    out += it->second;
    copied = valueEnd;
  }
  out.append(xml, copied, std::string::npos);
  return out;
}

// The sheet a part of the written workbook holds ("xl/worksheets/sheet3.xml"
// is the third, 2), or -1.
int sheetOfPart(const std::string &name) {
  const std::string prefix = "xl/worksheets/sheet";
  // The 5 stands for ".xml" and at least one digit, so a name without a number is refused before
  // its digits are cut out.
  if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 5 ||
      name.compare(name.size() - 4, 4, ".xml") != 0)
    return -1;
  // The number follows the order in which writeBook adds the sheets, so sheet3.xml takes its
  // values from exact[2].
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  if (digits.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::atoi(digits.c_str()) - 1;
}

// Copies the workbook at `from` to `to`, its sheets with the noted values;
// false when a part cannot be read or written.
bool copyWithExactValues(const std::string &from, const std::string &to,
                         const std::vector<ExactValues> &exact) {
  unzFile in = unzOpen64(from.c_str());
  if (!in)
    return false;
  zipFile out = zipOpen64(to.c_str(), APPEND_STATUS_CREATE);
  bool ok = out != nullptr;
  int more = ok ? unzGoToFirstFile(in) : UNZ_END_OF_LIST_OF_FILE;
  for (; ok && more == UNZ_OK; more = unzGoToNextFile(in)) {
    char name[512];
    unz_file_info64 info;
    ok = unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
         unzOpenCurrentFile(in) == UNZ_OK;
    if (!ok)
      break;
    std::string data;
    char chunk[1 << 16];
    int got = 0;
    while ((got = unzReadCurrentFile(in, chunk, sizeof chunk)) > 0)
      data.append(chunk, static_cast<size_t>(got));
    // Reading ends with 0 at the end of the part and below 0 on an error. Closing also reports a
    // checksum that does not match, so both are tested.
    ok = unzCloseCurrentFile(in) == UNZ_OK && got == 0;
    int sheet = sheetOfPart(name);
    if (sheet >= 0 && static_cast<size_t>(sheet) < exact.size() && !exact[static_cast<size_t>(sheet)].empty())
      data = withExactValues(data, exact[static_cast<size_t>(sheet)]);
    zip_fileinfo written{};
    written.dosDate = info.dosDate;
    // The last argument asks for the zip64 form, needed once a part's size no longer fits in 32
    // bits.
    ok = ok && zipOpenNewFileInZip64(out, name, &written, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, data.size() >= 0xffffffffu) == ZIP_OK;
    for (size_t done = 0; ok && done < data.size(); done += sizeof chunk)
      ok = zipWriteInFileInZip(out, data.data() + done,
                               static_cast<unsigned>(std::min(sizeof chunk, data.size() - done))) == ZIP_OK;
    // The close stands before ok so that it runs even after a failed write.
    ok = zipCloseFileInZip(out) == ZIP_OK && ok;
  }
  // A list that ends in an error, not at its end, leaves parts behind.
  ok = ok && more == UNZ_END_OF_LIST_OF_FILE;
  unzClose(in);
  // zipClose writes the archive's directory, without which the copy cannot be read, so its failure
  // fails the whole copy.
  if (out && zipClose(out, nullptr) != ZIP_OK)
    ok = false;
  return ok;
}

} // namespace

// The book is built in a temporary file beside the target and renamed at the end, so a failure
// before that leaves an existing file at path untouched. The process id keeps two processes
// writing the same path apart.
void writeBook(const Book &book, const std::string &path) {
  std::string temp = path + ".part" + std::to_string(getpid());
  lxw_workbook *wb = workbook_new(temp.c_str());
  if (!wb)
    throw Error("Cannot create " + path);
  std::vector<ExactValues> exact;
  try {
    Formats formats(wb);
    exact.resize(book.sheets.size());
    for (size_t i = 0; i < book.sheets.size(); ++i) {
      const Sheet &sheet = book.sheets[i];
      lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name.empty() ? nullptr : sheet.name.c_str());
      if (!ws)
        throw Error("Cannot add the sheet " + sheet.name);
      if (static_cast<int>(i) == book.active)
        worksheet_activate(ws);
      for (const auto &[ref, value] : sheet.cells)
        writeCell(ws, formats, ref, value, exact[i]);
    }
  } catch (...) {
    // Closing is what frees the workbook, but it also writes the file, so the removal has to come
    // after it.
    workbook_close(wb);
    std::remove(temp.c_str());
    throw;
  }
  // libxlsxwriter assembles the file only here, so errors such as a full disk show up now. The
  // workbook is freed in either case and must not be used again.
  lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    throw Error("Cannot write " + path + ": " + lxw_strerror(err));
  }
  bool anyExact = false;
  for (const ExactValues &values : exact)
    anyExact = anyExact || !values.empty();
  // The second pass rewrites the whole archive, so it is made only when some number needs it.
  if (anyExact) {
    const std::string exactTemp = temp + "x";
    bool copied = copyWithExactValues(temp, exactTemp, exact);
    std::remove(temp.c_str());
    if (!copied) {
      std::remove(exactTemp.c_str());
      throw Error("Cannot write " + path);
    }
    // From here temp names the finished file, whichever way it was made, and the rename below
    // needs no second case.
    temp = exactTemp;
  }
  // On disk before it takes the file's place, as every writer's file is.
  if (!posixfile::renameSynced(temp, path)) {
    std::remove(temp.c_str());
    throw Error("Cannot write " + path);
  }
}

} // namespace dvxlsx
