// cQelScreen, the display device, is declared in drovan/ports.h, which the
// compiled libraries use as well; here is what only the core uses of it.
#ifndef DROVAN_WDEV_WSCREEN_H
#define DROVAN_WDEV_WSCREEN_H

#include "drovan/ports.h"
#include "wdev/wdevice.h"

// The controls' default font is the toolkit's: SetScreenMetrics asks it to
// make the font again for a new font factor (the old one stays with the
// controls that use it) and takes its text height as the character unit.
// The top of the library installs the toolkit's entry; null until then.
void Qel_InstallControlFontMaker(HFONT (*remake)(double fontFactor));

// The screen device object of start-up (gQel->Screen), and the release of
// the devices at shutdown.
cQelObject *Qel_UserScreen();
void Qel_wCleanupDevices();

#endif
