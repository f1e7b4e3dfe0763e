// cQelGroupBox, the container control, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WGROUPB_H
#define DROVAN_WINENV_WGROUPB_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

cQelGroupBox *Qel_GroupBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t hasBorder, std::int32_t visible);

#endif
