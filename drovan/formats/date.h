// cQelDate is declared in drovan/dates.h, which the compiled libraries use
// as well; here is what only the core uses of it.
#ifndef DROVAN_FORMATS_DATE_H
#define DROVAN_FORMATS_DATE_H

#include "corelang/object.h"
#include "drovan/dates.h"

#include <cstdint>

// From the first four bytes of an Oracle seven-byte DATE.
cQelDate *Qel_DateFromOracleDate(unsigned char *bytes);

void Qel_FinishDateSyms();

#endif
