// The windowing enumerations of the language, in their order of
// registration (the order fixes their identifiers and the interface
// signature).
#ifndef DROVAN_UI_UENUMS_H
#define DROVAN_UI_UENUMS_H

#include <cstdint>

struct QelWindowEnumerator {
  const char *name;
  std::int32_t value;
};

struct QelWindowEnum {
  const char *name;
  const char *description;
  const QelWindowEnumerator *enumerators;
  int count;
};

extern const QelWindowEnum gQel_WindowEnums[];
extern const int gQel_WindowEnumCount;

#endif
