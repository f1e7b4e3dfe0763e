// Windows a library may subclass or call: cQelWindow, cQelScreenWindow, the
// application window (cQelUserApplication) and
// the classes behind the language's windows (cQelUserDialogWindow,
// cQelProxyScreenWindow, cQelUserDrawingArea, cQelPrinterWindow), alerts,
// devices, and the helpers of handleMessage.
#ifndef DROVAN_PUBLIC_WINDOWS_H
#define DROVAN_PUBLIC_WINDOWS_H

#include "drovan/events.h"
#include "ui/uappl.h"
#include "ui/udevice.h"
#include "ui/udialog.h"
#include "ui/udrarea.h"
#include "ui/uprwin.h"
#include "ui/uutils.h"
#include "winenv/walert.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"
#include "winenv/wwindow.h"

#endif
