// cQelScrollBar, the scroll-bar control, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WSCROLL_H
#define DROVAN_WINENV_WSCROLL_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

// Orientation is 0 for vertical, 1 for horizontal; a nonzero isWindowBar needs a screen window as
// parent and ignores x, y, width and height.
cQelScrollBar *Qel_ScrollBar(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t value, std::int32_t min, std::int32_t max,
                             std::int32_t visible, std::int32_t orientation, std::int32_t isWindowBar = 0);

#endif
