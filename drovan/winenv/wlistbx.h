// cQelListBox, the list, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WLISTBX_H
#define DROVAN_WINENV_WLISTBX_H

#include "drovan/controls.h"
#include "winenv/wcontrol.h"

#endif
