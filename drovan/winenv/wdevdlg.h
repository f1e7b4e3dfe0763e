// The window toolkit's side of the devices' system dialogs, which the top
// of the library installs in wdev/wdlghooks.h.
#ifndef DROVAN_WINENV_WDEVDLG_H
#define DROVAN_WINENV_WDEVDLG_H

#include "wdev/wdlghooks.h"

BOOL Qel_wChooseColour(cQelScreenWindow *window, CHOOSECOLOR *dialog);
HWND Qel_wPrintDialogOwner();
std::int32_t Qel_wMarkModalDialog(std::int32_t running);

#endif
