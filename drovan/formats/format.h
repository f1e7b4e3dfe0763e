// cQelFormat is declared in drovan/formats.h, which the compiled libraries
// use as well; here is what only the core uses of it, its registration.
#ifndef DROVAN_FORMATS_FORMAT_H
#define DROVAN_FORMATS_FORMAT_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "drovan/formats.h"

void Qel_FinishFormatSyms();

#endif
