// The Win32-shaped layer in one include: types and constants, windows and
// messages, and drawing.
#pragma once

#include "wintypes.h"
#include "winuser.h"
#include "gdi.h"
#include "winmenu.h"
#include "winmdi.h"
