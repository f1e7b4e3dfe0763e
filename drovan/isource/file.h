// cQelFile is declared in drovan/files.h, which the compiled libraries use
// as well; here is what only the core uses of it.
#ifndef DROVAN_ISOURCE_FILE_H
#define DROVAN_ISOURCE_FILE_H

#include <cstdint>

#include "corelang/any.h"
#include "corelang/object.h"
#include "drovan/files.h"

// Qel_AtTopLevel is the core's (corelang/autoclose.h).

// The mode text parsed into status bits; 0 for an illegal mode. The folded
// copy (at most 9 characters) is written to folded.
int16_t Qel_FileParseMode(const char *mode, char folded[10]);

#endif
