// cQelUserDrawingArea, the native class behind cwDrawingArea, is declared
// in drovan/windows.h.
#ifndef DROVAN_UI_UDRAREA_H
#define DROVAN_UI_UDRAREA_H

#include "drovan/windows.h"
#include "winenv/wdrarea.h"

#endif
