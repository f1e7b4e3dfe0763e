// The Win32-shaped layer in one include: types and constants, windows and
// messages, and drawing.
#ifndef WIN32_WIN32_H
#define WIN32_WIN32_H

#include "win32/gdi.h"
#include "win32/wintypes.h"
#include "win32/winuser.h"
#include "winmdi.h"
#include "winmenu.h"
#include "winmeta.h"
#include "winresource.h"

#endif
