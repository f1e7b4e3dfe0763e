// cQelPushButton, the push button, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WPUSHB_H
#define DROVAN_WINENV_WPUSHB_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

cQelPushButton *Qel_PushButton(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t visible);

#endif
