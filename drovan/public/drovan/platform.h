// The platform layers a library may use, from the platform's own interface
// (platform/public): the Win32-shaped window layer (handles and types,
// windows and messages, combo-box messages), the registry store, the
// low address region where every value a language slot may hold lives,
// and writes that survive a crash (a file, then its folder, put on disk).
#ifndef DROVAN_PUBLIC_PLATFORM_H
#define DROVAN_PUBLIC_PLATFORM_H

#include "lowmem/lowregion.h"
#include "posix/durable.h"
#include "registry/registry.h"
#include "win32/wincombo.h"
#include "win32/wintypes.h"
#include "win32/winuser.h"

#endif
