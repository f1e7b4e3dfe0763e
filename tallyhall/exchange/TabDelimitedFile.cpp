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
#include "exchange/TextFileDecoding.h"

std::int16_t gTally_TabDelimitedFileID = 0;

namespace {

std::string textOf(Any v) { return v.isNil() ? std::string() : std::string(Qel_AnyToString(v, 0)); }

// A value as one field of a line: any line break (CR LF, CR or LF) becomes
// backslash-n and a tab a blank, so that no value can end the line or
// move its neighbours. A value that begins with a double quote is quoted
// as spreadsheets quote it, since the reader would take it for the start
// of a quoted field.
std::string fieldText(const std::string &value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      out += "\\n";
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
        ++i;
    } else {
      out += c == '\t' ? ' ' : c;
    }
  }
  if (out.empty() || out[0] != '"')
    return out;
  std::string quoted = "\"";
  for (char c : out)
    quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + '"';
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

bool endsField(const std::string &text, size_t at) {
  return at == text.size() || text[at] == '\t' || text[at] == '\n' || text[at] == '\r';
}

// The fields of the text, line by line (an empty line gives no fields).
// A field that begins with a double quote is read as spreadsheets and
// Python's csv module write it (quoted, inner quotes doubled, holding tabs
// and line breaks) when it is well formed, ends at a tab or line end and
// holds what made its writer quote it: a tab, a line break or a doubled
// quote, or anything when every name of the first line is quoted. Any other
// field, also a malformed quoted one, is taken as it stands, so that plain
// files read as they always did.
class TabTextReader {
public:
  explicit TabTextReader(const std::string &text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }

  // The first line; it also tells whether the writer quoted every text.
  std::vector<std::string> names() {
    const size_t start = pos_;
    quoteAll_ = true;
    std::vector<std::string> fields = record(&allQuoted_);
    if (allQuoted_ && !fields.empty())
      return fields;
    pos_ = start;
    quoteAll_ = false;
    return record(nullptr);
  }

  std::vector<std::string> record(bool *allQuoted = nullptr) {
    std::vector<std::string> fields;
    if (allQuoted)
      *allQuoted = true;
    if (atEnd() || endOfLine())
      return fields;
    for (;;) {
      std::string value;
      const bool quoted = quotedField(value);
      if (!quoted)
        value = plainField();
      if (allQuoted && !quoted)
        *allQuoted = false;
      fields.push_back(std::move(value));
      if (pos_ < text_.size() && text_[pos_] == '\t') {
        ++pos_;
        continue;
      }
      endOfLine();
      return fields;
    }
  }

private:
  // Steps over a line end at the position; false when there is none.
  bool endOfLine() {
    if (pos_ >= text_.size())
      return false;
    if (text_[pos_] == '\n') {
      ++pos_;
      return true;
    }
    if (text_[pos_] != '\r')
      return false;
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n')
      ++pos_;
    return true;
  }

  std::string plainField() {
    const size_t start = pos_;
    while (!endsField(text_, pos_))
      ++pos_;
    return text_.substr(start, pos_ - start);
  }

  bool quotedField(std::string &value) {
    if (pos_ >= text_.size() || text_[pos_] != '"')
      return false;
    std::string out;
    bool needed = quoteAll_;
    for (size_t i = pos_ + 1; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"' && i + 1 < text_.size() && text_[i + 1] == '"') {
        out += '"';
        needed = true;
        ++i;
      } else if (c == '"') {
        if (!needed || !endsField(text_, i + 1))
          return false;
        value = std::move(out);
        pos_ = i + 1;
        return true;
      } else if (c == '\r') {
        // A line break inside a value is LF, whatever the writer's lines end in.
        out += '\n';
        needed = true;
        if (i + 1 < text_.size() && text_[i + 1] == '\n')
          ++i;
      } else {
        needed = needed || c == '\t' || c == '\n';
        out += c;
      }
    }
    return false;
  }

  const std::string &text_;
  size_t pos_ = 0;
  bool quoteAll_ = false;
  bool allQuoted_ = false;
};

// Only a plain file: a pipe would wait for a writer, and a device such as
// /dev/zero read on without end.
bool readWhole(const char *path, std::string &bytes) {
  std::FILE *f = Qel_OpenLocalPlainFile(path, "rb");
  if (!f)
    return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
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
    put((c ? "\t" : "") + fieldText(textOf(names->getAny(c))));
  put("\n");
  cQelArray *cells =
      rows ? Qel_ArrayConvert(rows, Qel_MakeArrayCode(kQelTypeAny, rows->dimensionality())) : nullptr;
  std::int32_t n = cells && cells->dimensionality() == 2 ? cells->extent(1) : 0;
  std::int32_t width = n ? cells->extent(2) : 0;
  for (std::int32_t r = 0; r < n && ok; ++r) {
    std::string line;
    for (std::int32_t c = 0; c < width; ++c)
      line += (c ? "\t" : "") + fieldText(Tally_TrimBlanks(textOf(cells->getAny(r, c))));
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
  m_Failure = gQel_NullString;
  // The whole file at once: a line may be of any length.
  std::string bytes;
  if (!readWhole(path ? path : "", bytes))
    return 1;
  const TallyDecodedText decoded = Tally_DecodeTextFile(bytes);
  if (!decoded.refusal.empty()) {
    m_Failure = Qel_CopyString(decoded.refusal.c_str());
    return 3;
  }
  TabTextReader reader(decoded.text);
  std::vector<std::string> names = reader.names();
  if (names.empty())
    return 2;
  std::vector<std::vector<std::string>> records;
  while (!reader.atEnd()) {
    std::vector<std::string> values = reader.record();
    if (values.empty())
      continue;
    if (values.size() > names.size())
      m_Dropped = 1;
    values.resize(names.size());
    records.push_back(std::move(values));
  }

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

char *TabDelimitedFile::failure(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("failure", 1);
  return m_Failure ? m_Failure : gQel_NullString;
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
    protectedField(kString, "m_Failure", offsetOf(&T::m_Failure)),
    virtualMethod(kString, "write", thunk<&T::write>(), "Write names and rows; the failure's message"),
    parm(kString, "path"),
    parm(arrayOf(kAny), "headings"),
    parm(arrayOf(kAny, 2), "rows"),
    virtualMethod(kLong, "read", thunk<&T::read>(), "Read a file into a table"),
    parm(kString, "path"),
    virtualMethod(arrayOf(kAny, 2), "table", thunk<&T::table>(), "Return the table read"),
    virtualMethod(kBoolean, "dropped", thunk<&T::dropped>(), "Test whether values were dropped"),
    virtualMethod(kString, "failure", thunk<&T::failure>(), "Why the last read refused the file"),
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
