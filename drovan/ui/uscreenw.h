// The language's top-level windows, cQelLanguageWindow and
// cQelProxyScreenWindow, are declared in drovan/windows.h.
#ifndef DROVAN_UI_USCREENW_H
#define DROVAN_UI_USCREENW_H

#include "drovan/windows.h"
#include "winenv/wscreenw.h"

#endif
