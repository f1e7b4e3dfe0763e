// Services of other parts of the core that the compiler front end uses,
// gathered in one place so that the front end has a single seam to them.
#ifndef DROVAN_CORELANG_COMPDEPS_H
#define DROVAN_CORELANG_COMPDEPS_H

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/listing.h"
#include "corelang/qelstring.h"

#include <cstdarg>
#include <cstdio>

namespace qelcomp {
// Console output of the compiler's traces.
void ConsolePrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// One listing line, with its newline.
inline void ListLine(const char *text) { Qel_ListLine("%s", text); }
} // namespace qelcomp

#endif
