// The window toolkit's view of a window's drawing port: it owns no port
// code of its own and reaches the port through these.
#include "corelang/error.h"
#include "graphics/device.h"
#include "graphics/point.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wwindow.h"

namespace {
// Answers null both for a null port and for a port of another class, so callers need only test
// this one result.
cQelWenvPort *gdiPort(cQelPort *port) { return dynamic_cast<cQelWenvPort *>(port); }
} // namespace

void Qel_wPortDestroy(cQelPort *port) {
  if (port)
    port->Destroy();
}

HDC Qel_wPortDC(cQelPort *port) {
  cQelWenvPort *p = gdiPort(port);
  return p ? p->myDCGet() : nullptr;
}

// Narrower than the other calls: a port that is not a cQelWindowPort is left alone and keeps its
// size.
void Qel_wPortResized(cQelPort *port, double width, double height) {
  if (auto *p = dynamic_cast<cQelWindowPort *>(port))
    p->PixelSizeSet(width, height);
}

void Qel_wPortSysColorChange(cQelPort *port) {
  if (cQelWenvPort *p = gdiPort(port))
    p->ResetBackground();
}

HBRUSH Qel_wPortBackgroundBrush(cQelPort *port) {
  cQelWenvPort *p = gdiPort(port);
  return p ? p->myBkBrushGet() : nullptr;
}

void Qel_wPortBackgroundBrushSet(cQelPort *port, HBRUSH brush) {
  if (cQelWenvPort *p = gdiPort(port))
    p->myBkBrushSet(brush);
}

// Units outside 0 to kQelUnitCount - 1 get a scale of 1 on both axes, so x and y are written
// whatever the unit.
void Qel_wScreenPixelsPerUnit(std::int32_t units, double *x, double *y) {
  cQelScreen *screen = Qel_CurrentScreen();
  bool known = units >= 0 && units < kQelUnitCount;
  *x = known ? screen->XScale(units) : 1;
  *y = known ? screen->YScale(units) : 1;
}

// On 0, for a null port or one without a device, x and y are not written, so a caller must test
// the answer or preset them.
std::int32_t Qel_wPortPixelsPerUnit(cQelPort *port, double *x, double *y) {
  if (!port || !port->myDevice)
    return 0;
  *x = port->myDevice->XScale(port->myUnits);
  *y = port->myDevice->YScale(port->myUnits);
  return 1;
}

cQelPort *Qel_ActiveWindowPort(cQelWindow *window) {
  if (!window || window->isDestroyed())
    return nullptr;
  return window->myPort;
}

cQelWindowPort *Qel_NewWindowPort(double x, double y, double width, double height, cQelDevice *device,
                                  cQelWindow *window, std::int32_t units) {
  QEL_ASSERT(window, "wport", 40);
  // The constructor gets only the native handle. The link back to the window object is set
  // afterwards, so port code that runs during construction cannot rely on myWindow pointing to
  // this window.
  auto *port = new cQelWindowPort(x, y, width, height, device, window->toWindowHandle(), units);
  port->myWindow = window;
  return port;
}

HDC Qel_wWindowDC(cQelObject *object) {
  auto *w = dynamic_cast<cQelWindow *>(object);
  return w ? w->deviceContext() : nullptr;
}
