// The formatting engine behind the language's sprintf (Qel_sprintf, in
// drovan/values.h) and printf.
//
// The arguments are the variable tail of the call: a one-dimensional array
// of Any (null for none). Conversions are those of C's printf (d u x X c s
// e E f g G with flags, width, precision and '*') plus positions "%N$"
// with N of one or two digits. Once the arguments are used up, the rest of
// the format is copied with "%%" turned into "%".
//
// Output is built in one process-wide buffer of non-collected memory that
// only grows; a call must finish before the next one begins.
#ifndef DROVAN_CORELANG_QELSPRINTF_H
#define DROVAN_CORELANG_QELSPRINTF_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;

// Largest width, precision or string argument a conversion accepts.
constexpr std::int32_t kQelMaxPrintfRecord = 32767;

// Formats and writes the text to the console.
void Qel_Printf(const char *format, cQelArray *args);

#endif
