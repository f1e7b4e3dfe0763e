// Value formats: cQelFormat, a list of specifications applied in turn to
// one value, each appending its text to one output buffer (cfMakeFormat
// makes the standard named ones; apply writes the text). The
// specifications themselves are the core's: a library holds them only by
// pointer.
#ifndef DROVAN_PUBLIC_FORMATS_H
#define DROVAN_PUBLIC_FORMATS_H

#include <cstddef>

#include "drovan/values.h"

class cQelDoubleList;
class cQelSpec;

// The work buffer of apply: at most 998 characters and the terminator.
constexpr std::size_t kQelFormatBuffer = 999;

class cQelFormat : public cQelObject {
public:
  cQelFormat();
  // A new, empty format (type 57).
  static cQelFormat *create();
  // A new format of the standard name, or null.
  static cQelFormat *cfMakeFormat(const char *name);

  void CopyParts() override;

  // Adds a spec at the end of the list.
  virtual void Append(cQelSpec *spec);
  // Applies every spec in order into the buffer; the last position.
  virtual char *Apply(Any value, char *start, char *limit);
  virtual void append(cQelSpec *spec);
  // The whole text as a new string, cut at 998 characters.
  virtual char *apply(Any value);

  cQelDoubleList *myHeader;
};

#endif
