// The devices as the language sees them: cwDevice, cwScreen and cwPrinter,
// and the printer that cwCurrentPrinter holds.
#ifndef DROVAN_UI_UDEVICE_H
#define DROVAN_UI_UDEVICE_H

#include "drovan/windows.h"

// Qel_UserPrinter, the printer cwCurrentPrinter holds, is in
// drovan/windows.h.

// How many times the printer's workspace notifier was added (once at most).
int Qel_PrinterNotifierCount();

#endif
