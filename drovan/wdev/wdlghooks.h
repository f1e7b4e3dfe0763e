// What the devices' system dialogs (colour, print, and the metafile
// pseudo-printer's job dialog) need of the window toolkit above them: their
// owner windows and the dialogs the toolkit builds. The devices do not name
// the toolkit; the top of the library installs its entries here.
#ifndef DROVAN_WDEV_WDLGHOOKS_H
#define DROVAN_WDEV_WDLGHOOKS_H

#include "win32/win32.h"
#include "win32/wincommdlg.h"

#include <cstdint>

class cQelScreenWindow;

struct QelDeviceDialogs {
  // Runs the colour dialog owned by window (null: the current application),
  // with the application insensitive while it runs; non-zero when chosen.
  BOOL (*chooseColour)(cQelScreenWindow *window, CHOOSECOLOR *dialog);
  // The owner of the print dialog: the front window, else the current
  // application, else none.
  HWND (*printDialogOwner)();
  // Marks a system dialog as running (non-zero) or not; answers the mark
  // it replaces.
  std::int32_t (*markModalDialog)(std::int32_t running);
  // The metafile job dialog: the base name chosen (the first and last page
  // set), or null when cancelled.
  char *(*metafileJobDialog)(char *base, std::int32_t *first, std::int32_t *last);
};
void Qel_InstallDeviceDialogs(const QelDeviceDialogs &dialogs);
// The entries in force (null until installed).
const QelDeviceDialogs &Qel_DeviceDialogs();

#endif
