// XMLwriter: writes an indented XML document one element at a time, for the
// collection file. It keeps the names of the open elements so that every end
// tag is checked, indents each level by one blank, wraps long start tags and
// texts at about 100 columns and escapes what XML reserves. What it writes
// is what XMLreader reads back.
//
// The document is written beside its file and renamed over it by close, so
// that a failed or abandoned write leaves the file that was there.
#ifndef TALLYHALL_XMLWRITER_H
#define TALLYHALL_XMLWRITER_H

#include <cstdint>
#include <string>

#include "drovan/arrays.h"
#include "drovan/files.h"
#include "drovan/values.h"

extern std::int16_t gTally_XMLwriterID;

class XMLwriter : public cQelObject {
public:
  explicit XMLwriter(const char *filename);
  // A new writer stamped with its class.
  static XMLwriter *create(const char *filename);

  // The most elements open at a time is one less.
  static constexpr std::int32_t kLevels = 20;

  virtual void open(std::int32_t dispatch);
  virtual std::int32_t push(std::int32_t dispatch, char *tag, cQelArray *attrs,
                            std::int32_t return_space_left_if_one_line);
  virtual void pop(std::int32_t dispatch, char *check_tag, std::int32_t indent);
  virtual void push_pop(std::int32_t dispatch, char *tag, char *val, cQelArray *attrs);
  virtual void close(std::int32_t dispatch);

  // Drops what was written; the file keeps its old contents.
  void abandon();

  char *m_file;
  cQelFile *m_f;
  cQelArray *m_stack;
  cQelArray *m_blanks;
  std::int32_t m_level;

private:
  // A document that went wrong is not put in place: the file is dropped
  // before the error is raised.
  [[noreturn]] void failWith(const std::string &text);
  void write(const char *text, std::size_t n);
  void write(const char *text);
  void write(const std::string &text) { write(text.data(), text.size()); }
  void writeIndent();
  void lineEnd() { write("\n", 1); }
  // Not collected: the writer lives in collected memory and is never
  // destroyed, so close and abandon free it.
  QelFileReplacement *m_replacement;
  // The bytes written since the last line end.
  std::size_t m_lineBytes = 0;
};

#endif
