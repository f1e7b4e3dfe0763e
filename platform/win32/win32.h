// The Win32-shaped layer in one include: types and constants, windows and
// messages, and drawing.
#ifndef WIN32_WIN32_H
#define WIN32_WIN32_H

#include "gdi.h"
#include "winmdi.h"
#include "winmenu.h"
#include "winmeta.h"
#include "winresource.h"
#include "wintypes.h"
#include "winuser.h"

#endif
