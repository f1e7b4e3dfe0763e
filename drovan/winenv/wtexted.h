// cQelTextEdit, the edit field, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WTEXTED_H
#define DROVAN_WINENV_WTEXTED_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

// Reports the right button pressed on a text field, list or combo box of a
// language window to its parent (120, the key state, the packed point).
void Qel_wReportRightMouse(cQelControl *control, WPARAM keys, LPARAM where);

#endif
