/*
 * Ties a drawing port to an existing window: construction takes the window's device context and
 * initialises drawing on it, and Destroy gives the context back.
 */
#include "corelang/error.h"
#include "graphics/device.h"
#include "wdev/wport.h"
#include "win32/gdi.h"
#include "win32/winuser.h"

cQelWindowPort::cQelWindowPort(double x, double y, double width, double height, cQelDevice *device,
                               HWND window, std::int32_t units)
    : cQelWenvPort(x, y, width, height, device, units) {
  myHWND = window;
  // The size comes in the port's units but is kept in pixels: width 5 at 96 pixels per unit gives
  // 480. PixelSizeSet takes pixels, unscaled.
  myPixelWidth = width * myXPixelsPerUnit;
  myPixelHeight = height * myYPixelsPerUnit;
  myLowColorDevice = device->Depth() < 8 ? 1 : 0;
  myDC = GetDC(window);
  QEL_ASSERT(myDC, "wport", 80);
  SetBkColor(myDC, GetSysColor(backgroundColorIndex()));
  InitContext();
}

void cQelWindowPort::Destroy() {
  // The GDI objects go back first, while the context still holds them.
  cQelWenvPort::Destroy();
  // The null stored below keeps a second call from releasing twice.
  if (myDC)
    ReleaseDC(myHWND, myDC);
  myDC = nullptr;
}

void cQelWindowPort::PixelSizeSet(double width, double height) {
  myPixelWidth = width;
  myPixelHeight = height;
}

cQelWindowPort *Qel_NewWindowPortOnHandle(double x, double y, double width, double height, cQelDevice *device,
                                          HWND window, std::int32_t units) {
  return new cQelWindowPort(x, y, width, height, device, window, units);
}
