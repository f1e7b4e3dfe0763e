// QelFileReplacement, a whole file written beside its target and renamed
// over it once complete, declared in drovan/files.h, which the compiled
// libraries use as well.
#ifndef DROVAN_ISOURCE_FILEREPLACE_H
#define DROVAN_ISOURCE_FILEREPLACE_H

#include "drovan/files.h"

#endif
