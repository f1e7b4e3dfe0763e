// cQelControl, the base of the child controls, is declared in
// drovan/controls.h, which the compiled libraries use as well; here is what
// only the core uses of it.
#ifndef DROVAN_WINENV_WCONTROL_H
#define DROVAN_WINENV_WCONTROL_H

#include "drovan/controls.h"
#include "drovan/events.h"
#include "win32/gdi.h"
#include "win32/winuser.h"
#include "winenv/wwindow.h"

// Qel_FontFamilyInfo lives with the device font cache (wdev/wdevice.h).

// Frees the shared default control font at shutdown.
void Qel_wFreeDefaultControlFont();

#endif
