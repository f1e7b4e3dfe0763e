// cQelStaticText and cQelSeparator are declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WSTATICT_H
#define DROVAN_WINENV_WSTATICT_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

// Gives callers Qel_StaticText and Qel_Separator, which build the two static controls; each
// returns a new object whose Win32 window has already been created under the given parent.
cQelStaticText *Qel_StaticText(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible, std::int32_t wordWrap);

cQelSeparator *Qel_Separator(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t vertical, std::int32_t visible);

#endif
