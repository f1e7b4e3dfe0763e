// The Win32-shaped layer in one include: types and constants, windows and
// messages, and drawing.
#pragma once

#include "gdi.h"
#include "wintypes.h"
#include "winuser.h"
