// cQelPrinter, the printer device, is declared in drovan/ports.h, which the
// compiled libraries use as well; here is what only the core uses of it.
#ifndef DROVAN_WDEV_WPRINTER_H
#define DROVAN_WDEV_WPRINTER_H

#include "drovan/ports.h"
#include "wdev/wdevice.h"
#include "win32/winuser.h"

#include <cstdint>

#endif
