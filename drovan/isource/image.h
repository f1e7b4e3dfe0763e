// cQelImage is declared in drovan/files.h, which the compiled libraries use
// as well; here is what only the core uses of it.
#ifndef DROVAN_ISOURCE_IMAGE_H
#define DROVAN_ISOURCE_IMAGE_H

#include <cstdint>

#include "corelang/object.h"
#include "drovan/files.h"
#include "win32/wintypes.h"

// Draw reaches a window's device context through the window toolkit, which
// installs its lookup.
void Qel_InstallWindowDC(HDC (*windowDC)(cQelObject *window));

#endif
