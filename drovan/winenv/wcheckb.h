// cQelCheckBox, the check box, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WCHECKB_H
#define DROVAN_WINENV_WCHECKB_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

cQelCheckBox *Qel_CheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t value, std::int32_t visible);

#endif
