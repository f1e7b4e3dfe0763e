// cQelDrawingArea, the control programs draw on freely, is declared in
// drovan/controls.h.
#ifndef DROVAN_WINENV_WDRAREA_H
#define DROVAN_WINENV_WDRAREA_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

cQelDrawingArea *Qel_DrawingArea(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible);

#endif
