// The devices as the language sees them: cwDevice, cwScreen and cwPrinter,
// and the printer that cwCurrentPrinter holds.
#ifndef DROVAN_UI_UDEVICE_H
#define DROVAN_UI_UDEVICE_H

class cQelObject;

// The device of the default printer, stamped cwPrinter; the printer window
// and the start-up of the language's windowing store it in cwCurrentPrinter.
cQelObject *Qel_UserPrinter();

// How many times the printer's workspace notifier was added (once at most).
int Qel_PrinterNotifierCount();

#endif
