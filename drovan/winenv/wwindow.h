// cQelWindow, the base of every native window object of the toolkit, is
// declared in drovan/toolkit.h, which the compiled libraries use as well;
// here is what only the core uses of windows: container codes and what the
// toolkit asks of a window's drawing port.
#ifndef DROVAN_WINENV_WWINDOW_H
#define DROVAN_WINENV_WWINDOW_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "drovan/toolkit.h"
#include "win32/wintypes.h"

#include <cstdint>

class cQelPort;
class cQelWindowPort;
class cQelDevice;

// Container codes (myContainerCode).
constexpr std::int32_t kQelNotContained = -1;
constexpr std::int32_t kQelContainerScreen = 0;
constexpr std::int32_t kQelContainerControl = 1;
constexpr std::int32_t kQelContainerGroup = 2;

// myKind of a screen window whose client area the program draws.
constexpr std::int32_t kQelLanguageWindowKind = 200;

// What the toolkit asks of a window's drawing port; the graphics layer
// defines these (they do nothing until it is linked in).
void Qel_wPortDestroy(cQelPort *port);
HDC Qel_wPortDC(cQelPort *port);
void Qel_wPortResized(cQelPort *port, double width, double height);
void Qel_wPortSysColorChange(cQelPort *port);
// The background brush of the port (null without one) and its replacement.
HBRUSH Qel_wPortBackgroundBrush(cQelPort *port);
void Qel_wPortBackgroundBrushSet(cQelPort *port, HBRUSH brush);
// The palette the ports share (null when the display has none).
HPALETTE Qel_wSharedPalette();
// A window port on the client area of `window` in the given units (the
// window's own device context, held for the port's life). The screen
// window, dialog, drawing area and application constructors make their
// ports with it.
cQelWindowPort *Qel_NewWindowPort(double x, double y, double width, double height, cQelDevice *device,
                                  cQelWindow *window, std::int32_t units);
// The device context of a window object, else null (images draw through it).
HDC Qel_wWindowDC(cQelObject *object);
// Pixels per unit of cwWindowCoords units (0 to 4) on the screen.
void Qel_wScreenPixelsPerUnit(std::int32_t units, double *x, double *y);
// Pixels per unit of the port's units on the screen; 0 when unknown.
std::int32_t Qel_wPortPixelsPerUnit(cQelPort *port, double *x, double *y);

#endif
