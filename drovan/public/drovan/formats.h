// Value formats: cQelFormat and its specifications.
#ifndef DROVAN_PUBLIC_FORMATS_H
#define DROVAN_PUBLIC_FORMATS_H

#include "formats/format.h"
#include "formats/spec.h"

#endif
