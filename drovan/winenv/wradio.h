// cQelRadioButton and cQelRadioButtonBox are declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WRADIO_H
#define DROVAN_WINENV_WRADIO_H

#include "drovan/controls.h"
#include "winenv/wgroupb.h"

// Declares the factory functions for a radio button box and for the buttons in it; the box has to
// be made first, because a button takes it as its parent and is placed by its margins and
// orientation.
cQelRadioButton *Qel_RadioButton(cQelRadioButtonBox *box, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t value, std::int32_t visible);
cQelRadioButtonBox *Qel_RadioButtonBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::int32_t orientation, std::int32_t hasBorder,
                                       std::int32_t visible);

#endif
