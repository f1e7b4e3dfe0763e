// XMLreader: blanks are spaces and tabs; a trimmed text has none at either
// end; names are compared with case. A line ends at a line feed, a carriage
// return or both, and is read whole however long, so that no tag or value
// is cut; the last line of a file needs no line end.
#include "model/XMLreader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextTools.h"
#include "base/tallyhall.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "drovan_signature.h"

// Reads tagged text forward, one line in memory at a time, for a caller that walks the elements
// itself. After open, the caller names each child with getNextElementName, asks
// getCurrentElementType what it holds, then reads its value or descends into it. These calls share
// m_linepos, the place in m_curline where the last one stopped, so their order matters. Failures
// are not thrown by the reader's own checks: they set m_error and give back an empty string or the
// error type, so an empty name needs hadError to tell a parent's end from a fault.
std::int16_t gTally_XMLreaderID = 0;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The length is passed on because a view need not end in a NUL. Empty text gives the shared null
// string, so nothing is copied for it.
char *collected(std::string_view s) {
  if (s.empty())
    return gQel_NullString;
  return Qel_NCopyString(s.data(), static_cast<std::int32_t>(s.size()));
}

// The byte of a character reference "&#n;" at text (n from 1 to 255), or -1.
int characterReference(std::string_view text, std::size_t *length) {
  // Four bytes is the shortest reference, as in "&#9;".
  if (text.size() < 4 || text[0] != '&' || text[1] != '#')
    return -1;
  int value = 0;
  std::size_t i = 2;
  // The limit on i allows at most four digits, so value cannot overflow and "&#0065;" still gives
  // 65. For "&#65;" the loop stops at i = 4 on the semicolon and the length becomes 5.
  for (; i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  if (i == 2 || i >= text.size() || text[i] != ';' || value < 1 || value > 255)
    return -1;
  *length = i + 1;
  return value;
}

// The text with its escapes decoded in one pass, so that each is decoded
// once: "&lt;", "&gt;", "&amp;", the entity of the quote an attribute value
// stood in, character references and "\" "n" for a line feed.
std::string unescaped(std::string_view val, int qchar) {
  struct Entity {
    std::string_view text;
    char c;
  };
  const Entity always[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string out;
  out.reserve(val.size());
  // Decoded output is never looked at again: "&amp;lt;" gives "&" for its first five bytes, then
  // "lt;" as plain text, so the result is "&lt;" and not "<".
  for (std::size_t i = 0; i < val.size();) {
    std::string_view rest = val.substr(i);
    if (rest.size() >= 2 && rest[0] == '\\' && rest[1] == 'n') {
      out += '\n';
      i += 2;
      continue;
    }
    if (rest[0] != '&') {
      out += rest[0];
      ++i;
      continue;
    }
    std::size_t length = 0;
    char c = 0;
    for (const Entity &e : always)
      if (rest.starts_with(e.text)) {
        length = e.text.size();
        c = e.c;
      }
    // A quote entity is decoded only for the quote named by qchar; with any other qchar, such as 0
    // for element text, it stays as written.
    if (qchar == '"' && rest.starts_with("&quot;")) {
      length = 6;
      c = '"';
    } else if (qchar == '\'' && rest.starts_with("&apos;")) {
      length = 6;
      c = '\'';
    } else if (int byte = characterReference(rest, &length); byte > 0) {
      c = static_cast<char>(byte);
    }
    // No known escape starts here, so the ampersand is kept as an ordinary character and the scan
    // moves on by one.
    if (!length) {
      out += '&';
      ++i;
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

// Sets attributes to exactly rows rows of two columns.
void shapeAttributes(cQelArray *attributes, std::int32_t rows) {
  if (attributes->extent(1) == rows && (rows == 0 || attributes->extent(2) == 2))
    return;
  if (rows == 0) {
    attributes->contract(-1, -1, -1);
    return;
  }
  // The arguments are differences, not new sizes: going from one row to three with two columns
  // already there passes 2 and 0.
  attributes->adjustSize(rows - attributes->extent(1), 2 - attributes->extent(2), 0);
}

} // namespace

// Only the name is kept here; the file is not touched until open. A null name becomes an empty
// one.
XMLreader::XMLreader(const char *filename)
    : m_file(Qel_CopyString(filename ? filename : "")), m_f(nullptr), m_error(0), m_linepos(0), m_linelen(0),
      m_curline(gQel_NullString), m_linecount(0), m_atEnd(0), m_damage(""), m_lineCapacity(0),
      m_interned(nullptr), m_internIndex(nullptr) {}

XMLreader *XMLreader::create(const char *filename) {
  auto *r = Qel_CreateInstance<XMLreader>(gTally_XMLreaderID, filename);
  return r;
}

// Replaces the current line with the next and puts m_linepos at its start. False means either the
// end of the file or a refused line, and only the latter sets m_error. Either way m_atEnd stays
// set, so later calls read nothing more.
bool XMLreader::readLine() {
  std::FILE *stream = m_f && m_f->IsOpen() ? m_f->myStream : nullptr;
  if (!stream || m_atEnd) {
    m_atEnd = 1;
    return false;
  }
  // One buffer serves every reader and keeps its capacity between lines, so two threads must not
  // be in here at once; the unlocked reads need the same.
  static std::string line;
  line.clear();
  int c = getc_unlocked(stream);
  // An end of file before any character is no line, so a file that ends in a line feed does not
  // yield an extra empty one.
  if (c == EOF) {
    m_atEnd = 1;
    return false;
  }
  // A line too long to hold, or one with a NUL byte (which would end the
  // text a string holds and silently drop the rest), refuses the file at
  // that line.
  auto refuse = [&](const char *why) {
    // The refused line is counted too, so that getLastLineRead names it.
    ++m_linecount;
    m_damage = why;
    m_error = 1;
    m_atEnd = 1;
    line.clear();
    line.shrink_to_fit();
    return false;
  };
  for (; c != EOF && c != '\n' && c != '\r'; c = getc_unlocked(stream)) {
    if (c == 0)
      return refuse("[The file holds a NUL byte.]");
    if (line.size() >= static_cast<std::size_t>(kMostLineBytes))
      return refuse("[Line longer than 64 MB.]");
    line += static_cast<char>(c);
  }
  // A carriage return swallows a line feed right after it; any other character belongs to the next
  // line and is put back.
  if (c == '\r') {
    c = getc_unlocked(stream);
    if (c != '\n' && c != EOF)
      ungetc(c, stream);
  }
  const auto length = static_cast<std::int32_t>(line.size());
  // The line buffer is replaced only when a line outgrows it: lines of 100, 200 and 300 bytes ask
  // for 256 at the first, reuse that for the second and ask for 300 at the third.
  if (length > m_lineCapacity) {
    m_lineCapacity = std::max<std::int32_t>(length, 256);
    m_curline = Qel_NCopyString(line.c_str(), m_lineCapacity);
  } else {
    // Overwrites the previous line in place, so a view into m_curline must not be used after
    // another readLine; callers copy what they need first.
    std::memcpy(m_curline, line.c_str(), line.size() + 1);
  }
  m_linelen = length;
  m_linepos = 0;
  ++m_linecount;
  return true;
}

// Searches the current line only. The answer counts from the start of the line, not from the given
// position, and is -1 when nothing is found or from is past the end.
std::int32_t XMLreader::find(char c, std::int32_t from) const {
  if (from >= m_linelen)
    return -1;
  const void *p = std::memchr(m_curline + from, c, static_cast<std::size_t>(m_linelen - from));
  return p ? static_cast<std::int32_t>(static_cast<const char *>(p) - m_curline) : -1;
}

// Looks from m_linepos on the current line and from the first column on each later one, passing
// over whatever lies between. On success m_linepos is on the character itself, not after it.
bool XMLreader::advanceTo(char c) {
  for (std::int32_t at = find(c, m_linepos);; at = find(c, 0)) {
    if (at >= 0) {
      m_linepos = at;
      return true;
    }
    if (!readLine())
      return false;
  }
}

// Tag and attribute names repeat from record to record, so short texts are copied once and found
// again by content. Text over 40 bytes is copied each time, and once 512 are held new ones are
// still answered but no longer remembered.
char *XMLreader::intern(std::string_view text) {
  constexpr std::int32_t kMost = 512;
  if (text.empty() || text.size() > 40)
    return collected(text);
  if (!m_interned) {
    // The array holds the strings and the map gives each one's slot. Both are made together, since
    // only m_interned is tested.
    m_interned = Qel_Array(kQelTypeString, kMost);
    m_internIndex = new std::unordered_map<std::string, std::int32_t, ViewHash, std::equal_to<>>();
  }
  auto found = m_internIndex->find(text);
  if (found != m_internIndex->end())
    return m_interned->getString(found->second);
  char *s = collected(text);
  const auto n = static_cast<std::int32_t>(m_internIndex->size());
  if (n < kMost) {
    m_interned->set(s, n);
    m_internIndex->emplace(std::string(text), n);
  }
  return s;
}

// No method here clears m_error, so one check of hadError after a series of reads covers them all.
char *XMLreader::fail() {
  m_error = 1;
  return gQel_NullString;
}

char *XMLreader::open(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("open", 1);
  // Only a plain file: a pipe or a device would block or never end.
  struct stat st;
  if (!Qel_FileExists(m_file, 0) || stat(Qel_LocalSystemPath(m_file).c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode))
    return fail();
  m_f = cQelFile::create();
  if (Qel_Protect([&] { m_f->Open(m_file, "r", 0); }))
    return fail();
  // The first tag that is neither the declaration nor a comment or document
  // type; such lines are passed over whole.
  for (;;) {
    if (!readLine())
      return fail();
    // Only the first tag on a line is considered, so a root element must start on a line that does
    // not begin its tags with a declaration or comment.
    std::int32_t at = find('<', 0);
    while (at >= 0 && at + 1 < m_linelen && (m_curline[at + 1] == '?' || m_curline[at + 1] == '!'))
      at = -1;
    if (at >= 0) {
      // The root's start tag must end on the line it starts on. All its text is answered,
      // attributes included, unlike getNextElementName, which splits them off.
      std::int32_t end = find('>', at);
      if (end < 0)
        return fail();
      m_linepos = end + 1;
      return collected(
          Tally_TrimView(std::string_view(m_curline + at + 1, static_cast<std::size_t>(end - at - 1))));
    }
  }
}

// Moves to the next tag and reads it through its ">". A start tag gives its name and fills
// attributes; an end tag gives the empty string, and sets m_error unless it closes parent_element.
char *XMLreader::getNextElementName(std::int32_t dispatch, char *parent_element, cQelArray *attributes) {
  TALLY_CALLUP_STRING("getNextElementName", 3, parent_element, attributes);
  if (attributes && attributes->dimensionality() != 2)
    attributes = nullptr;
  if (m_atEnd || !advanceTo('<'))
    return fail();
  const std::int32_t open = m_linepos;
  if (open + 1 < m_linelen && m_curline[open + 1] == '/') {
    std::int32_t end = find('>', open);
    if (end < 0)
      return fail();
    std::string_view name =
        Tally_TrimView(std::string_view(m_curline + open + 2, static_cast<std::size_t>(end - open - 2)));
    m_linepos = end + 1;
    if (name != (parent_element ? parent_element : ""))
      m_error = 1;
    return gQel_NullString;
  }
  // A tag on one line is read where it stands; only one spread over lines
  // is copied.
  std::string tag;
  std::string_view tagText;
  std::int32_t end = find('>', open);
  if (end >= 0) {
    tagText = std::string_view(m_curline + open + 1, static_cast<std::size_t>(end - open - 1));
  } else {
    // A start tag spread over lines: its pieces joined by single blanks.
    tag.assign(m_curline + open + 1, static_cast<std::size_t>(m_linelen - open - 1));
    for (;;) {
      if (!readLine())
        return fail();
      end = find('>', 0);
      tag += ' ';
      tag.append(m_curline, static_cast<std::size_t>(end >= 0 ? end : m_linelen));
      if (end >= 0)
        break;
    }
    tagText = tag;
  }
  // Just past the ">", where getCurrentElementType expects to find "/>" in the two bytes before.
  m_linepos = end + 1;
  std::string_view text = Tally_TrimView(tagText);
  // The slash of an empty-element tag; getCurrentElementType reads it from the line.
  if (!text.empty() && text.back() == '/')
    text = Tally_TrimView(text.substr(0, text.size() - 1));
  std::string flat;
  // The split below looks for spaces only, so tabs are turned into spaces first, those inside
  // quoted values included.
  if (text.find('\t') != std::string_view::npos) {
    flat.assign(text);
    for (char &c : flat)
      if (c == '\t')
        c = ' ';
    text = flat;
  }
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    // Emptied so that the caller does not see the attributes of an earlier tag.
    if (attributes)
      shapeAttributes(attributes, 0);
    return intern(text);
  }
  std::string_view all(text);
  char *name = intern(all.substr(0, blank));
  std::string_view attrText = Tally_TrimView(all.substr(blank));
  // Without an array the attribute text is not parsed, so mistakes in it are not reported.
  if (attrText.empty() || !attributes)
    return name;
  struct Pair {
    std::string_view name;
    std::string value;
  };
  // Kept from call to call: most tags have one or two attributes.
  static std::vector<Pair> found;
  found.clear();
  // For a="1" b='2' the first pass has eq = 1 and close = 4, giving a and 1; the next starts at f
  // = 5 and finds eq = 7, and trimming drops the blank before b. The quote must directly follow
  // the equals sign.
  for (std::size_t f = 0;;) {
    const std::size_t eq = attrText.find('=', f);
    if (eq == std::string_view::npos)
      break;
    if (eq + 1 >= attrText.size() || (attrText[eq + 1] != '"' && attrText[eq + 1] != '\''))
      return fail();
    const char quote = attrText[eq + 1];
    const std::size_t close = attrText.find(quote, eq + 2);
    if (close == std::string_view::npos)
      return fail();
    found.push_back({Tally_TrimView(attrText.substr(f, eq - f)),
                     unescaped(attrText.substr(eq + 2, close - eq - 2), quote)});
    f = close + 1;
  }
  if (found.empty())
    return fail();
  // The caller's array is changed only after the whole tag has parsed, so a malformed tag leaves
  // it as it was.
  shapeAttributes(attributes, static_cast<std::int32_t>(found.size()));
  for (std::size_t i = 0; i < found.size(); ++i) {
    attributes->set(intern(found[i].name), static_cast<std::int32_t>(i), 0);
    attributes->set(intern(found[i].value), static_cast<std::int32_t>(i), 1);
  }
  return name;
}

// To be called right after getNextElementName, before the position moves. It passes over blanks
// and line ends, and consumes an end tag only when the element is empty; for data or children it
// stops at their first character.
std::int32_t XMLreader::getCurrentElementType(std::int32_t dispatch, char *current_tag) {
  TALLY_CALLUP_LONG("getCurrentElementType", 2, current_tag);
  // Tested before m_atEnd, because the line still holds the tag even when nothing follows it.
  if (m_linepos >= 2 && m_linepos <= m_linelen && m_curline[m_linepos - 2] == '/' &&
      m_curline[m_linepos - 1] == '>')
    return kXMLElementEmpty;
  if (m_atEnd) {
    m_error = 1;
    return kXMLElementError;
  }
  for (;;) {
    while (m_linepos < m_linelen && isBlank(m_curline[m_linepos]))
      ++m_linepos;
    if (m_linepos < m_linelen)
      break;
    if (!readLine()) {
      m_error = 1;
      return kXMLElementError;
    }
  }
  if (m_curline[m_linepos] != '<')
    return kXMLElementData;
  if (m_linepos + 1 < m_linelen && m_curline[m_linepos + 1] == '/') {
    const std::int32_t end = find('>', m_linepos);
    if (end < 0) {
      m_error = 1;
      return kXMLElementError;
    }
    std::string_view name = Tally_TrimView(
        std::string_view(m_curline + m_linepos + 2, static_cast<std::size_t>(end - m_linepos - 2)));
    if (name != (current_tag ? current_tag : "")) {
      m_error = 1;
      return kXMLElementError;
    }
    // The end tag is read here, so an element answered as empty must not be asked for its value as
    // well.
    m_linepos = end + 1;
    return kXMLElementEmpty;
  }
  return kXMLElementSubElements;
}

// Takes the text up to the next "<", which must begin this element's end tag; a child element
// there is an error.
char *XMLreader::getCurrentElementValue(std::int32_t dispatch, char *current_tag) {
  TALLY_CALLUP_STRING("getCurrentElementValue", 2, current_tag);
  std::int32_t at = find('<', m_linepos);
  std::string text;
  std::string_view value;
  if (at >= 0) {
    value = Tally_TrimView(std::string_view(m_curline + m_linepos, static_cast<std::size_t>(at - m_linepos)));
  } else {
    // The rest of this line is copied before the next one replaces it. "red" and "  blue</NAME>"
    // on two lines give "red blue", and blank lines add nothing.
    if (m_linepos < m_linelen)
      text = Tally_TrimView(
          std::string_view(m_curline + m_linepos, static_cast<std::size_t>(m_linelen - m_linepos)));
    // Lines of a wrapped text, joined by single blanks.
    for (;;) {
      if (!readLine())
        return fail();
      at = find('<', 0);
      std::string_view piece =
          Tally_TrimView(std::string_view(m_curline, static_cast<std::size_t>(at >= 0 ? at : m_linelen)));
      if (!piece.empty()) {
        if (!text.empty())
          text += ' ';
        text += piece;
      }
      if (at >= 0)
        break;
    }
    value = text;
  }
  m_linepos = at;
  const char *tag = current_tag ? current_tag : "";
  const std::size_t tagLength = std::strlen(tag);
  std::string_view rest(m_curline + at, static_cast<std::size_t>(m_linelen - at));
  // No blanks are allowed within the end tag. For NAME the length is 4, so ">" must be at index 6
  // and the position moves on by 7.
  if (!rest.starts_with("</") || rest.substr(2, tagLength) != tag || rest.size() < tagLength + 3 ||
      rest[tagLength + 2] != '>')
    return fail();
  m_linepos = at + static_cast<std::int32_t>(tagLength) + 3;
  // Most values hold no escape: copied once, from the line.
  if (value.find_first_of("&\\") == std::string_view::npos)
    return collected(value);
  return collected(unescaped(value, 0));
}

// Consumes blanks and blank lines up to the first other character or the end of the file. As
// readLine is also false for a refused line, m_error decides whether the end was a true one.
bool XMLreader::onlyBlanksFollow() {
  for (;;) {
    while (m_linepos < m_linelen && isBlank(m_curline[m_linepos]))
      ++m_linepos;
    if (m_linepos < m_linelen)
      return false;
    if (!readLine())
      return !m_error;
  }
}

char *XMLreader::unescape(std::int32_t dispatch, char *val, std::int32_t qchar) {
  TALLY_CALLUP_STRING("unescape", 3, val, qchar);
  return collected(unescaped(val ? val : "", qchar));
}

std::int32_t XMLreader::hadError(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("hadError", 1);
  return m_error;
}

std::int32_t XMLreader::getLastLineRead(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getLastLineRead", 1);
  return m_linecount;
}

void XMLreader::close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("close", 1);
  if (m_f && m_f->IsOpen())
    m_f->Close();
  // The map is owned by the reader and freed here. Both pointers are cleared together, because
  // intern takes a set m_interned to mean that the map exists too.
  delete m_internIndex;
  m_internIndex = nullptr;
  m_interned = nullptr;
}

// ---- Registration ----

namespace {

XMLreader *XMLreader_init(cQelObject *, char *filename) { return Qel_NewForLanguage<XMLreader>(filename); }

using namespace dvreg;

// Order matters: each parm row belongs to the constructor or method row above it, and end() closes
// the table.
const cQelTypeReg kXMLreaderTable[] = {
    beginClass("XMLreader"),
    constructor("XMLreader", entry(&XMLreader_init), "Create a reader of a collection file"),
    parm(kString, "filename"),
    protectedField(kString, "m_file", offsetOf(&XMLreader::m_file)),
    protectedField(kQelTypeFile, "m_f", offsetOf(&XMLreader::m_f)),
    protectedField(kBoolean, "m_error", offsetOf(&XMLreader::m_error)),
    protectedField(kLong, "m_linepos", offsetOf(&XMLreader::m_linepos)),
    protectedField(kLong, "m_linelen", offsetOf(&XMLreader::m_linelen)),
    protectedField(kString, "m_curline", offsetOf(&XMLreader::m_curline)),
    protectedField(kLong, "m_linecount", offsetOf(&XMLreader::m_linecount)),
    virtualMethod(kString, "open", thunk<&XMLreader::open>(),
                  "Open the file; answer the root element's name"),
    virtualMethod(kString, "getNextElementName", thunk<&XMLreader::getNextElementName>(),
                  "Answer the next child's name, empty at the parent's end or on error"),
    parm(kString, "parent_element"),
    parm(arrayOf(kString, 2), "attributes", kNil),
    virtualMethod("eXMLElementType", "getCurrentElementType", thunk<&XMLreader::getCurrentElementType>(),
                  "Answer what the element just named holds"),
    parm(kString, "current_tag"),
    virtualMethod(kString, "getCurrentElementValue", thunk<&XMLreader::getCurrentElementValue>(),
                  "Answer the element's text and read its end tag"),
    parm(kString, "current_tag"),
    virtualMethod(kString, "unescape", thunk<&XMLreader::unescape>(), "Decode the escapes of a value"),
    parm(kString, "val"),
    parm(kLong, "qchar"),
    virtualMethod(kBoolean, "hadError", thunk<&XMLreader::hadError>(),
                  "Answer whether a reader error occurred"),
    virtualMethod(kLong, "getLastLineRead", thunk<&XMLreader::getLastLineRead>(),
                  "Answer the number of lines read"),
    virtualMethod(kVoid, "close", thunk<&XMLreader::close>(), "Close the file"),
    endClass("XMLreader.h"),
    end(),
};

// Finds or adds the type's number, which the later phases and XMLreader::create use; until then it
// is 0.
void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gTally_XMLreaderID = Qel_FindOrAddObjectType("XMLreader", 1);
}

void phase2() {
  Qel_MakeID("XMLreader", gTally_XMLreaderID, kQelTypeObject, sizeof(XMLreader), "Collection file reader", 0,
             "");
}

void phase3() { Qel_TypeReg(kXMLreaderTable); }

// Initialising this constant hands over the three phases when the program loads, with no call
// needed from elsewhere.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
