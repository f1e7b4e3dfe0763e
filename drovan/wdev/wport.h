// cQelWenvPort and cQelWindowPort are declared in drovan/ports.h, which
// the compiled libraries use as well; here is what only the core uses of
// them.
#ifndef DROVAN_WDEV_WPORT_H
#define DROVAN_WDEV_WPORT_H

#include "drovan/ports.h"
#include "graphics/port.h"
#include "win32/wintypes.h"

#include <functional>

// A window port on a bare window handle (no window object).
cQelWindowPort *Qel_NewWindowPortOnHandle(double x, double y, double width, double height, cQelDevice *device,
                                          HWND window, std::int32_t units);

// The process-wide palette of the GDI ports, made on first use.
HPALETTE Qel_wSharedPalette();
// The same, null while it has not been made.
HPALETTE Qel_wSharedPaletteIfMade();
void Qel_wReinitPalette();
void Qel_wDeleteSharedPalette();

#endif
