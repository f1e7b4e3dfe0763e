// Helpers of the class-library tests.
#ifndef DROVAN_TESTS_FORMATS_FORMATSTEST_H
#define DROVAN_TESTS_FORMATS_FORMATSTEST_H

#include <cstdint>
#include <initializer_list>
#include <string>

#include "support/callargs.h"

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "formats/datetime.h"

// A collected copy, for the operations that take char *.
inline char *text(const char *s) { return s ? Qel_CopyString(s) : nullptr; }

inline cQelDateTime *at(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
  return cQelDateTime::create(anyArgs({Any(y), Any(mo), Any(d), Any(h), Any(mi), Any(s)}));
}

// "YYYY-MM-DD HH24:MI:SS" of a value, with the seconds' fraction.
inline std::string show(cQelDateTime *dt) {
  short y, m, d, h, mi;
  double s;
  dt->getYMDHMS(&y, &m, &d, &h, &mi, &s, 0);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%g", y, m, d, h, mi, s);
  return buffer;
}

// Sets the century preference for a test's length; the current year is
// pinned to 2026 so that the windows do not move with the clock.
class CenturyRule {
public:
  CenturyRule(const char *method, std::int16_t origin) {
    gQel_CenturyMethod = method ? Qel_CopyString(method) : nullptr;
    gQel_CenturyOrigin = origin;
    Qel_DateTimeSetCurrentYear(126);
  }
  ~CenturyRule() {
    gQel_CenturyMethod = nullptr;
    gQel_CenturyOrigin = 0;
  }
};

#endif
