// XMLwriter: columns are counted from the start of the line; the indent of
// a line is m_level blanks. Values are escaped so that XMLreader gives back
// exactly what was written: "&", "<" and ">" as entities, a line feed as
// "\" "n", and the characters that the line reader or the tag parser would
// otherwise change (a backslash before "n", a carriage return, a tab in an
// attribute) as character references.
#include "model/XMLwriter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/tallyhall.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "drovan_signature.h"
#include "model/XMLreader.h"

std::int16_t gTally_XMLwriterID = 0;

namespace {

constexpr std::int32_t kWrapColumn = 100;

// Raises a user error with a text that is already formatted.
[[noreturn]] void writerError(const std::string &text) {
  std::string format;
  for (char c : text) {
    format += c;
    if (c == '%')
      format += '%';
  }
  Qel_UserError(format.c_str(), nullptr);
}

const char *orEmpty(const char *s) { return s ? s : ""; }

// The text of a value as it stands in the file. In an attribute value (quote
// not 0) a tab is kept from becoming a blank and the chosen quote is
// written as its entity.
std::string escapeValue(const char *value, char quote) {
  std::string out;
  for (const char *p = value; *p; ++p) {
    switch (*p) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "&#13;"; break;
    case '\\': out += p[1] == 'n' ? "&#92;" : "\\"; break;
    case '\t': out += quote ? "&#9;" : "\t"; break;
    case '"': out += quote == '"' ? "&quot;" : "\""; break;
    default: out += *p;
    }
  }
  return out;
}

// The quote of an attribute value: the double quote unless the value holds
// one and no apostrophe.
char quoteFor(const char *value) {
  if (!std::strchr(value, '"'))
    return '"';
  return std::strchr(value, '\'') ? '"' : '\'';
}

// The rows of an attribute list up to the first with an empty name.
std::int32_t attributeRows(cQelArray *attrs) {
  if (!attrs || attrs->dimensionality() != 2 || attrs->extent(2) < 2)
    return 0;
  std::int32_t n = 0;
  while (n < attrs->extent(1) && *orEmpty(attrs->getString(n, 0)))
    ++n;
  return n;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

XMLwriter::XMLwriter(const char *filename)
    : m_file(Qel_CopyString(orEmpty(filename))), m_f(nullptr), m_stack(Qel_Array(kQelTypeString, kLevels)),
      m_blanks(Qel_Array(kQelTypeString, kLevels)), m_level(0), m_replacement(nullptr) {
  std::string blanks;
  for (std::int32_t i = 0; i < kLevels; ++i) {
    m_blanks->set(blanks.c_str(), i);
    blanks += ' ';
  }
}

XMLwriter *XMLwriter::create(const char *filename) {
  auto *w = Qel_CreateInstance<XMLwriter>(gTally_XMLwriterID, filename);
  return w;
}

void XMLwriter::failWith(const std::string &text) {
  abandon();
  writerError(text);
}

void XMLwriter::write(const char *text, std::size_t n) {
  if (!m_replacement || !m_f || !m_f->myStream)
    writerError(std::string("XMLwriter: ") + m_file + " is not open for writing.");
  // A line the reader would refuse must not replace a file it can read: a
  // value is wrapped only at blanks, so one without them stays one line.
  const void *end = n ? memrchr(text, '\n', n) : nullptr;
  m_lineBytes =
      end ? n - static_cast<std::size_t>(static_cast<const char *>(end) - text) - 1 : m_lineBytes + n;
  if (m_lineBytes > static_cast<std::size_t>(XMLreader::kMostLineBytes))
    failWith("A value of more than 64 MB without blanks cannot be saved: the file could not be read "
             "back. The previous file is kept.");
  if (n && fwrite_unlocked(text, 1, n, m_f->myStream) != n)
    failWith(std::string("XMLwriter: Write error on ") + m_file + ".");
}

void XMLwriter::write(const char *text) { write(text, std::strlen(text)); }

void XMLwriter::writeIndent() { write(m_blanks->getString(m_level)); }

void XMLwriter::open(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("open", 1);
  abandon();
  m_replacement = new QelFileReplacement(m_file);
  std::FILE *stream = m_replacement->open("wb");
  if (!stream) {
    abandon();
    writerError(std::string("XMLwriter::open: Couldn't open ") + m_file + " for writing.");
  }
  // Large writes: a collection file is written in one go.
  std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
  // The stream is the replacement's: m_f shows it to the language but
  // never closes it itself.
  m_f = cQelFile::create();
  m_f->myStream = stream;
  m_f->myStatus = kQelFileWrite;
  m_f->myFilename = Qel_CopyString(m_file);
  m_lineBytes = 0;
  write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
}

std::int32_t XMLwriter::push(std::int32_t dispatch, char *tag, cQelArray *attrs,
                             std::int32_t return_space_left_if_one_line) {
  TALLY_CALLUP_LONG("push", 4, tag, attrs, return_space_left_if_one_line);
  if (m_level >= kLevels - 1)
    failWith("XMLwriter::push: Attempt to push more than " + std::to_string(kLevels) + " levels.");
  tag = const_cast<char *>(orEmpty(tag));
  m_stack->set(tag, m_level);
  bool keep = return_space_left_if_one_line != 0;
  const auto tagLength = static_cast<std::int32_t>(std::strlen(tag));
  std::int32_t col = 0;
  const std::int32_t rows = attributeRows(attrs);
  if (rows > 0) {
    writeIndent();
    write("<");
    write(tag);
    col = m_level + tagLength + 1;
    for (std::int32_t i = 0; i < rows; ++i) {
      const char *name = attrs->getString(i, 0);
      const char *raw = orEmpty(attrs->getString(i, 1));
      const char quote = quoteFor(raw);
      const std::string value = escapeValue(raw, quote);
      const auto width = static_cast<std::int32_t>(std::strlen(name) + value.size()) + 4;
      if (i > 0 && col + width > kWrapColumn) {
        keep = false;
        lineEnd();
        writeIndent();
        col = m_level + width;
      } else {
        write(" ");
        col += width;
        if (col > kWrapColumn - 4)
          keep = false;
      }
      write(name);
      write("=");
      write(&quote, 1);
      write(value);
      write(&quote, 1);
    }
    if (keep) {
      ++col;
      write(">");
    } else {
      write(">\n");
    }
  } else {
    writeIndent();
    write("<");
    write(tag);
    write(">");
    if (keep && m_level + tagLength + 4 < kWrapColumn) {
      col = m_level + tagLength + 2;
    } else {
      lineEnd();
      keep = false;
    }
  }
  ++m_level;
  return keep ? col : -1;
}

void XMLwriter::pop(std::int32_t dispatch, char *check_tag, std::int32_t indent) {
  TALLY_CALLUP_VOID("pop", 3, check_tag, indent);
  if (m_level < 1)
    failWith("XMLwriter::pop: Popping an empty stack.");
  --m_level;
  const char *open = orEmpty(m_stack->getString(m_level));
  if (check_tag && *check_tag && std::strcmp(check_tag, open) != 0)
    failWith(std::string("XMLwriter::pop: Expected to pop ") + check_tag + "; found " + open + ".");
  if (indent)
    writeIndent();
  write("</");
  write(open);
  write(">\n");
}

void XMLwriter::push_pop(std::int32_t dispatch, char *tag, char *val, cQelArray *attrs) {
  TALLY_CALLUP_VOID("push_pop", 4, tag, val, attrs);
  tag = const_cast<char *>(orEmpty(tag));
  const std::string p = escapeValue(orEmpty(val), 0);
  const auto length = static_cast<std::int32_t>(p.size());
  if (length + m_level < kWrapColumn && attributeRows(attrs) == 0) {
    writeIndent();
    write("<");
    write(tag);
    write(">");
    write(p);
    write("</");
    write(tag);
    write(">\n");
    return;
  }
  std::int32_t b = push(kTallyVirtual, tag, attrs, 1);
  if (b == -1)
    writeIndent();
  // Wrap at single blanks: a line ends where a blank would let it pass the
  // last column. A blank beside another blank or a tab is no break, since
  // the reader trims the ends of each line and would lose them.
  std::int32_t col = 0, start = 0, brk = 0;
  for (std::int32_t j = 1; j < length - 1; ++j) {
    if (p[j] == ' ' && !isBlank(p[j + 1]) && !isBlank(p[j - 1])) {
      brk = j;
      ++col;
    } else if (col > kWrapColumn - m_level && brk != 0) {
      if (b != -1) {
        lineEnd();
        writeIndent();
        b = -1;
      }
      write(p.data() + start, static_cast<std::size_t>(brk - start));
      lineEnd();
      writeIndent();
      start = brk + 1;
      col = j - brk;
      brk = 0;
    } else {
      ++col;
    }
  }
  const std::string rest = p.substr(static_cast<std::size_t>(start));
  if (b == -1) {
    write(rest);
    lineEnd();
  } else if (b + length + static_cast<std::int32_t>(std::strlen(tag)) + 2 < kWrapColumn) {
    write(rest);
  } else {
    lineEnd();
    writeIndent();
    write(rest);
    lineEnd();
    b = -1;
  }
  pop(kTallyVirtual, tag, b == -1);
}

void XMLwriter::close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("close", 1);
  if (!m_replacement)
    return;
  QelFileReplacement *replacement = m_replacement;
  m_replacement = nullptr;
  if (m_f) {
    m_f->myStream = nullptr;
    m_f->myStatus = 0;
  }
  const bool written = replacement->commit();
  delete replacement;
  if (!written)
    writerError(std::string("XMLwriter::close: Could not write ") + m_file + ".");
}

void XMLwriter::abandon() {
  if (m_f) {
    m_f->myStream = nullptr;
    m_f->myStatus = 0;
  }
  delete m_replacement;
  m_replacement = nullptr;
}

// ---- Registration ----

namespace {

XMLwriter *XMLwriter_init(cQelObject *, char *filename) { return Qel_NewForLanguage<XMLwriter>(filename); }

using namespace dvreg;

const cQelTypeReg kXMLwriterTable[] = {
    beginClass("XMLwriter"),
    constructor("XMLwriter", entry(&XMLwriter_init), "Create a writer of an indented XML file"),
    parm(kString, "filename"),
    protectedField(kString, "m_file", offsetOf(&XMLwriter::m_file)),
    protectedField(kQelTypeFile, "m_f", offsetOf(&XMLwriter::m_f)),
    protectedField(arrayOf(kString), "m_stack", offsetOf(&XMLwriter::m_stack)),
    protectedField(arrayOf(kString), "m_blanks", offsetOf(&XMLwriter::m_blanks)),
    protectedField(kLong, "m_level", offsetOf(&XMLwriter::m_level)),
    virtualMethod(kVoid, "open", thunk<&XMLwriter::open>(), "Open the file and write the XML declaration"),
    virtualMethod(kLong, "push", thunk<&XMLwriter::push>(), "Write a start tag and open a level"),
    parm(kString, "tag"),
    parm(arrayOf(kString, 2), "attrs", kNil),
    parm(kBoolean, "return_space_left_if_one_line", kFalse),
    virtualMethod(kVoid, "pop", thunk<&XMLwriter::pop>(), "Write the end tag of the open element"),
    parm(kString, "check_tag", {kQelTypeString, ""}),
    parm(kBoolean, "indent", kTrue),
    virtualMethod(kVoid, "push_pop", thunk<&XMLwriter::push_pop>(), "Write an element holding text"),
    parm(kString, "tag"),
    parm(kString, "val"),
    parm(arrayOf(kString, 2), "attrs", kNil),
    virtualMethod(kVoid, "close", thunk<&XMLwriter::close>(), "Close the file, putting it in place"),
    endClass("XMLwriter.h"),
    end(),
};

void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gTally_XMLwriterID = Qel_FindOrAddObjectType("XMLwriter", 1);
}

void phase2() {
  Qel_MakeID("XMLwriter", gTally_XMLwriterID, kQelTypeObject, sizeof(XMLwriter), "Indented XML file writer",
             0, "");
}

void phase3() { Qel_TypeReg(kXMLwriterTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
