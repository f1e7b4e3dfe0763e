// DATE values: the date classes are not part of this build yet, so a DATE
// cannot become a language value, nor a language value a DATE.
#include "oracle/ordate.h"

#include "corelang/error.h"

Any Qel_OracleDateToAny(const unsigned char *, bool) {
  Qel_RuntimeError("Oracle DATE values need the date classes, which this build lacks");
}

void Qel_OracleDateFromAny(Any, unsigned char *) {
  Qel_RuntimeError("Oracle DATE values need the date classes, which this build lacks");
}
