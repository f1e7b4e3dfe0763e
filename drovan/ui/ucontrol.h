// The language's control classes: cwControl with its entries, the simple
// controls (push button to radio-button box), and what the classes of the
// text and list controls, the menus and the bars share with them: the
// conversion of an init method's positions and sizes from user units and
// the entries that test a control's kind.
#ifndef DROVAN_UI_UCONTROL_H
#define DROVAN_UI_UCONTROL_H

#include "drovan/windows.h"
#include "ui/uutils.h"
#include "winenv/wunits.h"

#include <cstdint>

// The native instance sizes behind the classes of controls, menus and
// bars, 0 for another class.
std::int32_t Qel_ControlClassSize(std::int16_t id);

#endif
