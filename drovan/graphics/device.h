// cQelDevice, an output medium with its pixels per unit, is declared whole
// in drovan/graphics.h, which the compiled libraries use as well.
#ifndef DROVAN_GRAPHICS_DEVICE_H
#define DROVAN_GRAPHICS_DEVICE_H

#include "corelang/object.h"
#include "drovan/graphics.h"

#endif
