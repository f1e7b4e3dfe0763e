// cQelComboBox, the drop-down list, is declared in drovan/controls.h.
#ifndef DROVAN_WINENV_WCOMBOBX_H
#define DROVAN_WINENV_WCOMBOBX_H

#include "drovan/controls.h"
#include "winenv/wlistbx.h"

#endif
