// cQelDialogWindow, a popup screen window with a modal loop of its own,
// is declared in drovan/toolkit.h.
#ifndef DROVAN_WINENV_WDLG_H
#define DROVAN_WINENV_WDLG_H

#include "drovan/toolkit.h"
#include "winenv/wscreenw.h"

#endif
