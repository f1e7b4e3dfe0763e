// cQelUserApplication, the native class behind cwApplication, is declared
// in drovan/windows.h.
#ifndef DROVAN_UI_UAPPL_H
#define DROVAN_UI_UAPPL_H

#include "drovan/windows.h"
#include "ui/uscreenw.h"
#include "winenv/wappl.h"

// The language's current application object (cwCurrentApplication), or null.
cQelObject *Qel_CurrentApplObject();

#endif
