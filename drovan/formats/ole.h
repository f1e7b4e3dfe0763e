// The automation client's bridge to the spreadsheet automation object,
// declared whole in drovan/ole.h, which the compiled libraries use as well.
#ifndef DROVAN_FORMATS_OLE_H
#define DROVAN_FORMATS_OLE_H

#include "drovan/ole.h"

#endif
