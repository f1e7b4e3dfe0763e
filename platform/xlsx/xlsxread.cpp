// Reading a workbook: the zip container through minizip, its parts through
// expat. What is read: the sheets of the workbook in order with their
// names, the active one, the shared strings and each cell's value (numbers,
// booleans, shared, inline and formula text; errors as their text). A
// workbook in the 1904 date system has its dates' day numbers moved to those
// of the 1900 system, as the spreadsheet program's Value gives them.
#include "xlsx/xlsxbook.h"

#include "posix/plainfile.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace dvxlsx {

namespace {

// The parts of a workbook larger than this are refused rather than read.
constexpr unsigned long kMaxPart = 256ul << 20;

class Zip {
public:
  explicit Zip(const std::string &path)
      : file_(posixfile::isPlain(path.c_str()) ? unzOpen64(path.c_str()) : nullptr) {
    if (!file_)
      throw Error("Not a workbook: " + path);
  }
  ~Zip() { unzClose(file_); }
  Zip(const Zip &) = delete;
  Zip &operator=(const Zip &) = delete;

  // The part's bytes; false when the workbook has no such part.
  bool part(const std::string &name, std::string &out) {
    if (unzLocateFile(file_, name.c_str(), 2) != UNZ_OK)
      return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(file_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxPart || unzOpenCurrentFile(file_) != UNZ_OK)
      throw Error("Cannot read the part " + name);
    out.assign(static_cast<size_t>(info.uncompressed_size), '\0');
    int got = out.empty() ? 0 : unzReadCurrentFile(file_, out.data(), static_cast<unsigned>(out.size()));
    bool crcOk = unzCloseCurrentFile(file_) == UNZ_OK;
    if (got != static_cast<int>(out.size()) || !crcOk)
      throw Error("Cannot read the part " + name);
    return true;
  }

private:
  unzFile file_;
};

// Element name without its namespace prefix.
const char *local(const char *name) {
  const char *colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

const char *attr(const char **atts, const char *wanted) {
  for (; atts && *atts; atts += 2)
    if (std::strcmp(local(atts[0]), wanted) == 0)
      return atts[1];
  return nullptr;
}

// One expat parse over a part, calling the handler's start, end and text.
template <typename H>
void parse(const std::string &xml, H &handler, const std::string &partName) {
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetUserData(p, &handler);
  XML_SetElementHandler(
      p, [](void *u, const char *n, const char **a) { static_cast<H *>(u)->start(local(n), a); },
      [](void *u, const char *n) { static_cast<H *>(u)->end(local(n)); });
  XML_SetCharacterDataHandler(p, [](void *u, const char *s, int len) {
    static_cast<H *>(u)->text(std::string(s, static_cast<size_t>(len)));
  });
  bool ok = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  if (!ok)
    throw Error("Malformed part " + partName);
}

struct SheetEntry {
  std::string name;
  std::string relId;
};

// Days from 1 January 1904, day 0 of the 1904 date system, to the same day
// in the 1900 system.
constexpr double k1904Offset = 1462;

bool isTrue(const char *value) {
  return value && (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
}

struct WorkbookHandler {
  std::vector<SheetEntry> sheets;
  int active = 0;
  bool date1904 = false;
  void start(const char *n, const char **a) {
    if (std::strcmp(n, "workbookPr") == 0) {
      date1904 = isTrue(attr(a, "date1904"));
    } else if (std::strcmp(n, "sheet") == 0) {
      const char *name = attr(a, "name");
      const char *id = attr(a, "id");
      sheets.push_back({name ? name : "", id ? id : ""});
    } else if (std::strcmp(n, "workbookView") == 0) {
      if (const char *tab = attr(a, "activeTab"))
        active = std::atoi(tab);
    }
  }
  void end(const char *) {}
  void text(const std::string &) {}
};

struct RelsHandler {
  std::map<std::string, std::string> targets;
  void start(const char *n, const char **a) {
    const char *id = attr(a, "Id");
    const char *target = attr(a, "Target");
    if (std::strcmp(n, "Relationship") == 0 && id && target)
      targets[id] = target;
  }
  void end(const char *) {}
  void text(const std::string &) {}
};

// Shared strings: the text of each <si>, its runs joined; phonetic runs
// (<rPh>) are not part of the value.
struct StringsHandler {
  std::vector<std::string> strings;
  bool inT = false;
  int phonetic = 0;
  void start(const char *n, const char **) {
    if (std::strcmp(n, "si") == 0)
      strings.emplace_back();
    else if (std::strcmp(n, "rPh") == 0)
      ++phonetic;
    else if (std::strcmp(n, "t") == 0)
      inT = true;
  }
  void end(const char *n) {
    if (std::strcmp(n, "rPh") == 0)
      --phonetic;
    else if (std::strcmp(n, "t") == 0)
      inT = false;
  }
  void text(const std::string &s) {
    if (inT && phonetic == 0 && !strings.empty())
      strings.back() += s;
  }
};

// Whether a number format shows a calendar day, so that a 1904 workbook's
// number is a day count to move: the built-in dates and date-times (14-17,
// 22, 27-31, 34-36, 50-58), and codes with a day, a year or a month outside
// quoted text, escaped characters and [bracketed] sections. Times of day
// and durations (18-21, 32-33, 45-47; "h:mm", "mm:ss", "[h]:mm") count no
// days from the epoch and stay as they are.
bool isDateFormat(int id, const std::string &code) {
  if (code.empty())
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
           (id >= 50 && id <= 58);
  // The date and time letters in order, each run of one letter with its
  // length ("yyyy" is y, 4); an elapsed [h], [m] or [s] is its letter
  // upper-cased, and a section's end (';') a break.
  std::vector<std::pair<char, size_t>> runs;
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (strncasecmp(code.c_str() + i, "am/pm", 5) == 0) {
      i += 4; // its "m" is no month
    } else if (strncasecmp(code.c_str() + i, "a/p", 3) == 0) {
      i += 2;
    } else if (c == ';') {
      runs.emplace_back(';', 1);
    } else if (c == '[') {
      size_t close = code.find(']', i);
      if (close == std::string::npos)
        break;
      std::string inside = code.substr(i + 1, close - i - 1);
      char first =
          inside.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
      // [h], [mm] and [ss] are elapsed times; [Red] and [$-409] are not.
      if (first && std::strchr("hms", first) &&
          inside.find_first_not_of(std::string(1, inside[0])) == std::string::npos)
        runs.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(first))), inside.size());
      i = close;
    } else if (c != '\0' && std::strchr("dmyhs", c)) {
      if (!runs.empty() && runs.back().first == c && i > 0 &&
          std::tolower(static_cast<unsigned char>(code[i - 1])) == c)
        ++runs.back().second;
      else
        runs.emplace_back(c, 1);
    }
  }
  for (size_t k = 0; k < runs.size(); ++k) {
    auto [letter, length] = runs[k];
    if (letter == 'd' || letter == 'y')
      return true;
    if (letter != 'm')
      continue;
    // "m" and "mm" are minutes after an hour or before a second, as in
    // "h:mm" and "mm:ss"; "mmm" and longer always name the month.
    bool afterHour = k > 0 && (runs[k - 1].first == 'h' || runs[k - 1].first == 'H');
    bool beforeSecond = k + 1 < runs.size() && (runs[k + 1].first == 's' || runs[k + 1].first == 'S');
    if (length > 2 || !(afterHour || beforeSecond))
      return true;
  }
  return false;
}

// The styles: for each cell format (a cell's "s"), whether it shows a date.
struct StylesHandler {
  std::map<int, std::string> codes;
  std::vector<int> formatIds;
  bool inCellXfs = false;
  void start(const char *n, const char **a) {
    if (std::strcmp(n, "numFmt") == 0) {
      const char *id = attr(a, "numFmtId");
      const char *code = attr(a, "formatCode");
      if (id && code)
        codes[std::atoi(id)] = code;
    } else if (std::strcmp(n, "cellXfs") == 0) {
      inCellXfs = true;
    } else if (inCellXfs && std::strcmp(n, "xf") == 0) {
      const char *id = attr(a, "numFmtId");
      formatIds.push_back(id ? std::atoi(id) : 0);
    }
  }
  void end(const char *n) {
    if (std::strcmp(n, "cellXfs") == 0)
      inCellXfs = false;
  }
  void text(const std::string &) {}
  std::vector<bool> dateStyles() const {
    std::vector<bool> dates;
    for (int id : formatIds) {
      auto it = codes.find(id);
      dates.push_back(isDateFormat(id, it == codes.end() ? std::string() : it->second));
    }
    return dates;
  }
};

struct SheetHandler {
  SheetHandler(const std::vector<std::string> &s, Sheet &sh) : shared(s), sheet(sh) {}
  const std::vector<std::string> &shared;
  Sheet &sheet;
  // Set for a 1904 workbook: the cell formats that show dates.
  const std::vector<bool> *dateStyles = nullptr;
  int row = 0;
  int col = 0;
  int style = 0;
  std::string type;
  std::string value;
  bool inCell = false;
  bool collect = false;
  int phonetic = 0;

  void start(const char *n, const char **a) {
    if (std::strcmp(n, "row") == 0) {
      const char *r = attr(a, "r");
      row = r ? std::atoi(r) : row + 1;
      col = 0;
    } else if (std::strcmp(n, "c") == 0) {
      const char *r = attr(a, "r");
      CellRef ref = r ? parseCell(r) : CellRef{row, col + 1};
      row = ref.row;
      col = ref.col;
      const char *t = attr(a, "t");
      type = t ? t : "n";
      const char *st = attr(a, "s");
      style = st ? std::atoi(st) : 0;
      value.clear();
      inCell = true;
    } else if (std::strcmp(n, "rPh") == 0) {
      ++phonetic;
    } else if (inCell && (std::strcmp(n, "v") == 0 || std::strcmp(n, "t") == 0)) {
      collect = phonetic == 0;
    }
  }
  void end(const char *n) {
    if (std::strcmp(n, "rPh") == 0)
      --phonetic;
    else if (std::strcmp(n, "v") == 0 || std::strcmp(n, "t") == 0)
      collect = false;
    else if (std::strcmp(n, "c") == 0 && inCell) {
      inCell = false;
      store();
    }
  }
  void text(const std::string &s) {
    if (collect)
      value += s;
  }
  bool shiftsDate() const {
    return dateStyles && style >= 0 && static_cast<size_t>(style) < dateStyles->size() &&
           (*dateStyles)[static_cast<size_t>(style)];
  }
  void store() {
    if (row < 1 || col < 1)
      throw Error("Cell outside the sheet");
    Variant v;
    if (type == "s") {
      char *endp = nullptr;
      unsigned long i = std::strtoul(value.c_str(), &endp, 10);
      if (value.empty() || *endp || i >= shared.size())
        throw Error("Bad shared string index " + value);
      v = Variant::ofText(shared[i]);
    } else if (type == "b") {
      v = Variant::ofBoolean(value == "1" || value == "true");
    } else if (type == "str" || type == "inlineStr" || type == "e") {
      v = Variant::ofText(value);
    } else if (!value.empty()) {
      char *endp = nullptr;
      double d = std::strtod(value.c_str(), &endp);
      v = *endp ? Variant::ofText(value) : Variant::ofNumber(d);
      if (v.kind == Variant::Number && shiftsDate())
        v.number += k1904Offset;
    }
    if (v.kind != Variant::Empty)
      sheet.cells[{row, col}] = std::move(v);
  }
};

// A relationship target relative to "xl/", or absolute from the root.
std::string partPath(const std::string &target) {
  if (!target.empty() && target[0] == '/')
    return target.substr(1);
  return "xl/" + target;
}

} // namespace

Book readBook(const std::string &path) {
  Zip zip(path);
  std::string xml;
  if (!zip.part("xl/workbook.xml", xml))
    throw Error("Not a workbook: " + path);
  WorkbookHandler wb;
  parse(xml, wb, "xl/workbook.xml");
  RelsHandler rels;
  if (zip.part("xl/_rels/workbook.xml.rels", xml))
    parse(xml, rels, "xl/_rels/workbook.xml.rels");
  StringsHandler strings;
  if (zip.part("xl/sharedStrings.xml", xml))
    parse(xml, strings, "xl/sharedStrings.xml");
  std::vector<bool> dateStyles;
  if (wb.date1904 && zip.part("xl/styles.xml", xml)) {
    StylesHandler styles;
    parse(xml, styles, "xl/styles.xml");
    dateStyles = styles.dateStyles();
  }

  Book book;
  for (const SheetEntry &entry : wb.sheets) {
    Sheet sheet;
    sheet.name = entry.name;
    auto it = rels.targets.find(entry.relId);
    if (it == rels.targets.end())
      throw Error("Sheet without a part: " + entry.name);
    std::string name = partPath(it->second);
    if (!zip.part(name, xml))
      throw Error("Missing part " + name);
    SheetHandler handler(strings.strings, sheet);
    if (wb.date1904)
      handler.dateStyles = &dateStyles;
    parse(xml, handler, name);
    book.sheets.push_back(std::move(sheet));
  }
  if (book.sheets.empty())
    throw Error("Workbook without sheets: " + path);
  book.active = (wb.active >= 0 && wb.active < static_cast<int>(book.sheets.size())) ? wb.active : 0;
  return book;
}

} // namespace dvxlsx
