// Drawing: ports in user units, graphics contexts, points and rectangles,
// and the screen and printer devices.
#ifndef DROVAN_PUBLIC_PORTS_H
#define DROVAN_PUBLIC_PORTS_H

#include "graphics/device.h"
#include "graphics/gcontext.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wprinter.h"
#include "wdev/wscreen.h"

#endif
