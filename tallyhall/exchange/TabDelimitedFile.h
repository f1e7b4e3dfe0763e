// TabDelimitedFile: the tab-delimited text of the exports and imports.
// Line 1 holds the column names, each further line one record, values
// separated by single tabs; a line break inside a value is the two
// characters backslash and n. Written values are trimmed of blanks and
// tabs, a tab inside one is written as a blank, and a value beginning with
// a double quote is quoted as spreadsheets do. Read lines may be of any
// length, empty lines are skipped, CR, LF or CR LF end a line, quoted
// fields of spreadsheets and Python's csv module are read as they mean
// them, and the encoding is found as TextFileDecoding says.
#ifndef TALLYHALL_TABDELIMITEDFILE_H
#define TALLYHALL_TABDELIMITEDFILE_H

#include <cstdint>

#include "base/tallyhall.h"

class TabDelimitedFile : public cQelObject {
public:
  TabDelimitedFile();

  // Writes the headings and the rows (a two-dimensional array of values);
  // answers the empty text, or the message of the failure, after which
  // the path holds what it held before.
  virtual char *write(std::int32_t dispatch, char *path, cQelArray *headings, cQelArray *rows);
  // Reads a file: 0 read, 1 the file cannot be opened, 2 no column names,
  // 3 refused (failure says why).
  virtual std::int32_t read(std::int32_t dispatch, char *path);
  // What the last read gave: row 0 the names, then one row per line.
  virtual cQelArray *table(std::int32_t dispatch);
  // 1 when some line had more values than there are names.
  virtual std::int32_t dropped(std::int32_t dispatch);
  // The message for the user after a read answered 3.
  virtual char *failure(std::int32_t dispatch);

  cQelArray *m_Table = nullptr;
  std::int32_t m_Dropped = 0;
  char *m_Failure = nullptr;
};

extern std::int16_t gTally_TabDelimitedFileID;

#endif
