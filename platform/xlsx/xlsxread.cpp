// Reading a workbook: the zip container through minizip, its parts through
// expat. What is read: the sheets of the workbook in order with their
// names, the active one, the shared strings and each cell's value (numbers,
// booleans, shared, inline and formula text; errors as their text).
#include "xlsx/xlsxbook.h"

#include "posix/plainfile.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <cstdlib>
#include <cstring>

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

struct WorkbookHandler {
  std::vector<SheetEntry> sheets;
  int active = 0;
  void start(const char *n, const char **a) {
    if (std::strcmp(n, "sheet") == 0) {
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

struct SheetHandler {
  SheetHandler(const std::vector<std::string> &s, Sheet &sh) : shared(s), sheet(sh) {}
  const std::vector<std::string> &shared;
  Sheet &sheet;
  int row = 0;
  int col = 0;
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
    parse(xml, handler, name);
    book.sheets.push_back(std::move(sheet));
  }
  if (book.sheets.empty())
    throw Error("Workbook without sheets: " + path);
  book.active = (wb.active >= 0 && wb.active < static_cast<int>(book.sheets.size())) ? wb.active : 0;
  return book;
}

} // namespace dvxlsx
