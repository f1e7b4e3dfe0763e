// Value formats: cQelFormat, a list of specifications applied in turn to
// one value (cfMakeFormat makes the standard named ones; apply writes the
// text). The specifications themselves are the core's: a library holds
// them only by pointer.
#ifndef DROVAN_PUBLIC_FORMATS_H
#define DROVAN_PUBLIC_FORMATS_H

#include "formats/format.h"

#endif
