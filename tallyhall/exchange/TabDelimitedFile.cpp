// Writing and reading tab-delimited text, and the class's registration.
#include "exchange/TabDelimitedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/TextTools.h"
#include "drovan/files.h"
#include "drovan/registration.h"

std::int16_t gTally_TabDelimitedFileID = 0;

namespace {

constexpr size_t kMaxLine = 4096;

std::string textOf(Any v) { return v.isNil() ? std::string() : std::string(Qel_AnyToString(v, 0)); }

std::string escaped(const std::string &value) {
  std::string out;
  for (char c : value) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string unescaped(const std::string &value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::vector<std::string> split(const std::string &line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos)
      return parts;
    start = tab + 1;
  }
}

// The next line of at most kMaxLine characters; false at the end.
bool nextLine(std::FILE *f, std::string &line) {
  line.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n')
      return true;
    if (c == '\r') {
      int d = std::fgetc(f);
      if (d != '\n' && d != EOF)
        std::ungetc(d, f);
      return true;
    }
    line += static_cast<char>(c);
    if (line.size() == kMaxLine)
      return true;
  }
  return !line.empty();
}

} // namespace

TabDelimitedFile::TabDelimitedFile() = default;

char *TabDelimitedFile::write(std::int32_t dispatch, char *path, cQelArray *headings, cQelArray *rows) {
  TALLY_CALLUP_STRING("write", 4, path, headings, rows);
  // Written beside the path and renamed into place when complete, so that
  // a failure leaves what was there before; a link is followed and the
  // file keeps its mode and owner.
  QelFileReplacement file(path ? path : "");
  std::FILE *f = file.open("w");
  if (!f)
    return Qel_CopyString((std::string("Can't create file ") + (path ? path : "") + ".").c_str());

  // Every write is checked: a full disk must not pass for a finished export.
  bool ok = true;
  auto put = [&](const std::string &s) {
    if (ok && !s.empty() && std::fwrite(s.data(), 1, s.size(), f) != s.size())
      ok = false;
  };
  cQelArray *names =
      headings ? Qel_ArrayConvert(headings, Qel_MakeArrayCode(kQelTypeAny, headings->dimensionality()))
               : nullptr;
  std::int32_t cols = names ? names->extent(1) : 0;
  for (std::int32_t c = 0; c < cols; ++c)
    put((c ? "\t" : "") + textOf(names->getAny(c)));
  put("\n");
  cQelArray *cells =
      rows ? Qel_ArrayConvert(rows, Qel_MakeArrayCode(kQelTypeAny, rows->dimensionality())) : nullptr;
  std::int32_t n = cells && cells->dimensionality() == 2 ? cells->extent(1) : 0;
  std::int32_t width = n ? cells->extent(2) : 0;
  for (std::int32_t r = 0; r < n && ok; ++r) {
    std::string line;
    for (std::int32_t c = 0; c < width; ++c)
      line += (c ? "\t" : "") + escaped(Tally_TrimBlanks(textOf(cells->getAny(r, c))));
    put(line + "\n");
  }
  if (ok && file.commit())
    return gQel_NullString;
  file.abandon();
  return Qel_CopyString((std::string("Failure writing file ") + (path ? path : "") + ".").c_str());
}

std::int32_t TabDelimitedFile::read(std::int32_t dispatch, char *path) {
  TALLY_CALLUP_LONG("read", 2, path);
  m_Table = nullptr;
  m_Dropped = 0;
  std::string local = Qel_LocalSystemPath(path ? path : "");
  std::FILE *f = std::fopen(local.c_str(), "r");
  if (!f)
    return 1;
  std::string line;
  nextLine(f, line);
  if (line.empty()) {
    std::fclose(f);
    return 2;
  }
  std::vector<std::string> names = split(line);
  std::vector<std::vector<std::string>> records;
  while (nextLine(f, line)) {
    if (line.empty())
      continue;
    std::vector<std::string> values = split(line);
    if (values.size() > names.size()) {
      values.resize(names.size());
      m_Dropped = 1;
    }
    values.resize(names.size());
    records.push_back(std::move(values));
  }
  std::fclose(f);

  auto cols = static_cast<std::int32_t>(names.size());
  m_Table = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(records.size()) + 1, cols);
  for (std::int32_t c = 0; c < cols; ++c)
    m_Table->set(Any(names[static_cast<size_t>(c)].c_str()), 0, c);
  for (size_t r = 0; r < records.size(); ++r)
    for (std::int32_t c = 0; c < cols; ++c)
      m_Table->set(Any(unescaped(records[r][static_cast<size_t>(c)]).c_str()),
                   static_cast<std::int32_t>(r + 1), c);
  return 0;
}

cQelArray *TabDelimitedFile::table(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "table", 1);
  return m_Table;
}

std::int32_t TabDelimitedFile::dropped(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("dropped", 1);
  return m_Dropped;
}

namespace {

TabDelimitedFile *File_init(cQelObject *) { return Qel_NewForLanguage<TabDelimitedFile>(); }

using namespace dvreg;
using T = TabDelimitedFile;

const cQelTypeReg kFileTable[] = {
    beginClass("TabDelimitedFile"),
    constructor("TabDelimitedFile", entry(&File_init), "Create a tab-delimited text exchange"),
    protectedField(arrayOf(kAny, 2), "m_Table", offsetOf(&T::m_Table)),
    protectedField(kBoolean, "m_Dropped", offsetOf(&T::m_Dropped)),
    virtualMethod(kString, "write", thunk<&T::write>(), "Write names and rows; the failure's message"),
    parm(kString, "path"),
    parm(arrayOf(kAny), "headings"),
    parm(arrayOf(kAny, 2), "rows"),
    virtualMethod(kLong, "read", thunk<&T::read>(), "Read a file into a table"),
    parm(kString, "path"),
    virtualMethod(arrayOf(kAny, 2), "table", thunk<&T::table>(), "Return the table read"),
    virtualMethod(kBoolean, "dropped", thunk<&T::dropped>(), "Test whether values were dropped"),
    endClass("TabDelimitedFile.h"),
    end(),
};

void phase1() { gTally_TabDelimitedFileID = Qel_FindOrAddObjectType("TabDelimitedFile", 1); }

void phase2() {
  Qel_MakeID("TabDelimitedFile", gTally_TabDelimitedFileID, kQelTypeObject, sizeof(T),
             "Tab-delimited text exchange", 0, "");
}

void phase3() { Qel_TypeReg(kFileTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
