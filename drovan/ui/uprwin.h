// cQelPrinterWindow, the window whose port prints (cwPrinterWindow), is
// declared in drovan/windows.h.
#ifndef DROVAN_UI_UPRWIN_H
#define DROVAN_UI_UPRWIN_H

#include "drovan/windows.h"
#include "winenv/wwindow.h"

#endif
