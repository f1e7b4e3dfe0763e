// XMLreader: a small pull reader for the collection file. It is not a
// general XML parser: it reads a line at a time, finds tags by their angle
// brackets and answers three questions about the element just named (its
// name and attributes, whether it holds text, children or nothing, and its
// text). It reads what XMLwriter writes, plus tags spread over lines and
// empty-element tags. A reader error does not raise: it sets m_error and the
// call answers an empty name or value (or kXMLElementError), and the line
// count tells the caller where reading stopped.
#ifndef TALLYHALL_XMLREADER_H
#define TALLYHALL_XMLREADER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "drovan/arrays.h"
#include "drovan/files.h"
#include "drovan/values.h"

#include "base/tallyhall.h"

extern std::int16_t gTally_XMLreaderID;

class XMLreader : public cQelObject {
public:
  explicit XMLreader(const char *filename);
  // A new reader stamped with its class.
  static XMLreader *create(const char *filename);

  virtual char *open(std::int32_t dispatch);
  virtual char *getNextElementName(std::int32_t dispatch, char *parent_element, cQelArray *attributes);
  virtual std::int32_t getCurrentElementType(std::int32_t dispatch, char *current_tag);
  virtual char *getCurrentElementValue(std::int32_t dispatch, char *current_tag);
  virtual char *unescape(std::int32_t dispatch, char *val, std::int32_t qchar);
  virtual std::int32_t hadError(std::int32_t dispatch);
  virtual std::int32_t getLastLineRead(std::int32_t dispatch);
  virtual void close(std::int32_t dispatch);

  // The most one line of the file may hold: a collection file's lines are
  // short (long values are wrapped), and a damaged file must not make the
  // reader hold gigabytes.
  static constexpr std::int32_t kMostLineBytes = 64 << 20;
  // Why the file was refused when a line was, as the read's message shows
  // it (empty when no line was refused).
  const char *damage() const { return m_damage; }
  // Whether nothing but blanks and line ends follows the place reached
  // (the root's end tag); when something does, the line count stands at
  // the line that holds it.
  bool onlyBlanksFollow();

  char *m_file;
  cQelFile *m_f;
  std::int32_t m_error;
  std::int32_t m_linepos;
  std::int32_t m_linelen;
  char *m_curline;
  std::int32_t m_linecount;

private:
  // Reads the next line into m_curline; false at the end of the file,
  // which is then marked as reached.
  bool readLine();
  // The position of c at or after from in the current line, or -1.
  std::int32_t find(char c, std::int32_t from) const;
  // Moves to the next c, reading lines as needed; false at the end.
  bool advanceTo(char c);
  char *fail();
  // A collected copy of a short text the reader answers again and again
  // (element and attribute names, field names), made once per reader.
  char *intern(std::string_view text);
  std::int32_t m_atEnd;
  const char *m_damage;
  // The current line's storage, reused while lines fit in it.
  std::int32_t m_lineCapacity;
  // The interned texts: collected strings, and their index by text (not
  // collected; freed by close).
  cQelArray *m_interned;
  // Looked up by views of the line, without a copy of the text.
  struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::int32_t, ViewHash, std::equal_to<>> *m_internIndex;
};

#endif
