// The language's drawing area and the language class cwDrawingArea.
#include "ui/udrarea.h"
#include "ui/uinspect.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "drovan/registration.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "ui/uevents.h"
#include "ui/uutils.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wscreenw.h"

namespace {

// cwWindowMessage codes.
constexpr std::int32_t kSuccess = 1, kFailure = 0;

// One key serves all drawing areas: handleMessage passes its address to Qel_OfferEventToLanguage,
// so the variable has to outlive a single call and stay writable.
std::int32_t gHandleMessageKey = -1;

} // namespace

// The base class gets units exactly as passed, so it may still see -1; only the port is given the
// resolved value. The port, the point and the update rectangle made here must exist before events
// arrive, because the redraw and mouse handlers assert them.
cQelUserDrawingArea::cQelUserDrawingArea(cQelWindow *parent, double x, double y, double width, double height,
                                         std::int32_t visible, std::int32_t units)
    : cQelDrawingArea(parent, x, y, width, height, visible, units) {
  // -1 means "use the coordinate units of the top-level window". The parent must therefore already
  // sit under a screen window that has its port; any other value is taken as it stands and the
  // top-level window is not consulted.
  if (units == -1) {
    cQelScreenWindow *top = parent->toScreenWindow();
    QEL_ASSERT(top && top->myPort, "udrarea", 1);
    units = top->myPort->myUnits;
  }
  cQelScreen *screen = Qel_CurrentScreen();
  cQelWindowPort *port = Qel_NewWindowPort(x, y, width, height, screen, this, units);
  myPort = port;
  // This point is moved for each mouse event instead of being allocated anew, see
  // mouseMessageHelper.
  myPoint = cQelPoint::create(0, 0);
  myUpdateRect = cQelRectangle::create(0, 0, 0, 0);
  // Palette screens start with the system's default palette. It is a stock object, so it needs no
  // DeleteObject.
  if (screen->hasPalette())
    port->myPaletteSet(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  borderWidthSet(1);
}

// Native code should create areas here and not with a bare new, because the type ID is set only
// after the constructor has run. The language constructor takes its own route through
// drawingAreaInit.
cQelUserDrawingArea *cQelUserDrawingArea::create(cQelWindow *parent, double x, double y, double width,
                                                 double height, std::int32_t visible, std::int32_t units) {
  auto *area = new cQelUserDrawingArea(parent, x, y, width, height, visible, units);
  area->SetTypeID(kQelIDDrawingArea);
  return area;
}

// Turns a pixel rectangle into user units and posts it as an update event instead of handling it
// on the spot. handleChildNotify accepts the same pairing of kQelUpdateEvent and a QelUnitRect.
void cQelUserDrawingArea::handleRedraw(std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height) {
  // No repaint is posted while the debugger or an error dialog is up, during an abort, or once the
  // area is destroyed. The test comes before the assertion, so a destroyed area without a port
  // leaves quietly.
  if (gQel_InDebugger || gQel_InErrorDialog || gQel_Abort || myDestroyed)
    return;
  cQelPort *port = myPort;
  QEL_ASSERT(port && myUpdateRect, "udrarea", 2);
  // Positions are scaled and shifted by the origin, while sizes are only scaled, by their own
  // factors. With 0.5 units per pixel and an origin of 10, pixel x 40 becomes 40 * 0.5 + 10 = 30;
  // a width of 40 pixels at a size factor of 0.5 becomes 20.
  auto *r = Qel_NewUnitRect(x * port->myXUnitsPerPixel + port->myXOrigin,
                            y * port->myYUnitsPerPixel + port->myYOrigin, width * port->myXSizeUnitsPerPixel,
                            height * port->myYSizeUnitsPerPixel);
  Qel_PostWindowEvent(this, this, kQelUpdateEvent, 0, r);
}

// All four mouse handlers end here and differ only in the event code. Unlike a redraw, the event
// is handled at once through handleMessage, with the modifiers as param1 and the position as
// param2.
void cQelUserDrawingArea::mouseMessageHelper(std::int32_t message, std::int32_t x, std::int32_t y,
                                             std::int32_t modifiers) {
  if (myDestroyed)
    return;
  cQelPort *port = myPort;
  QEL_ASSERT(port && myPoint, "udrarea", 3);
  myPoint->MoveTo(x * port->myXUnitsPerPixel + port->myXOrigin, y * port->myYUnitsPerPixel + port->myYOrigin);
  handleMessage(1, this, message, modifiers, Any(kQelTypePoint, myPoint));
}

void cQelUserDrawingArea::handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseDownEvent, x, y, m);
}
void cQelUserDrawingArea::handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseUpEvent, x, y, m);
}
void cQelUserDrawingArea::handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseMotionEvent, x, y, m);
}
void cQelUserDrawingArea::handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseDoubleClickEvent, x, y, m);
}

// Accepts update events only. The plain unit rectangle is rebuilt as a cQelRectangle so that it
// can travel in an Any, and source is passed on unchanged.
void cQelUserDrawingArea::handleChildNotify(cQelWindow *source, std::int32_t message, std::int32_t param1,
                                            void *data) {
  QEL_ASSERT(message == kQelUpdateEvent && data, "udrarea", 4);
  auto *r = static_cast<QelUnitRect *>(data);
  handleMessage(1, source, message, param1,
                Any(kQelTypeRectangle, cQelRectangle::create(r->x, r->y, r->width, r->height)));
}

// Central route for mouse and update events: the language gets the first chance, and an event it
// does not take goes to the top-level window. The caller's flag reaches only the offer; the
// top-level window is called with 1.
void cQelUserDrawingArea::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                        std::int32_t param1, Any param2) {
  if (Qel_OfferEventToLanguage(this, flag, kQelIDDrawingArea, &gHandleMessageKey, source, message, param1,
                               param2))
    return;
  // Set after the offer was declined and directly before the onward call. It is shared state in
  // gQel, and backgroundColorRGBSetEntry sets it in the same position before its own call.
  gQel->VirtualDispatch = 1;
  // The native handling: the area's top-level window handles its events.
  cQelScreenWindow *top = toScreenWindow();
  QEL_ASSERT(top && top->myKind == kQelLanguageWindowKind, "udrarea", 5);
  top->handleMessage(1, source, message, param1, param2);
}

// A destroyed area or one without a port gives kFailure here, not a runtime error. Calls from the
// language pass Qel_CheckWindowAlive first, through the guarded entry in the table.
std::int32_t cQelUserDrawingArea::singleColorCellSet(std::int32_t onoff) {
  if (myDestroyed || !myPort)
    return kFailure;
  return myPort->SetUsePrivateColorCell(onoff) ? kSuccess : kFailure;
}

// ---- The language class cwDrawingArea -------------------------------------------------------

namespace {

using DA = cQelUserDrawingArea;

// The arguments after the unnamed object must keep the order of the constructor's parm rows in
// Qel_FinishDrawingAreaSyms.
cQelUserDrawingArea *drawingAreaInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                                     double height, std::int32_t visible, std::int32_t units) {
  return Qel_NewForLanguage<cQelUserDrawingArea>(parent, x, y, width, height, visible, units);
}

// Window and colour levels are both checked before VirtualDispatch is touched, so a refused call
// leaves that flag as it was.
std::int32_t backgroundColorRGBSetEntry(DA *self, double red, double green, double blue) {
  Qel_CheckWindowAlive(self);
  Qel_CheckColorLevels(red, green, blue);
  gQel->VirtualDispatch = 1;
  return self->backgroundColorRGBSet(red, green, blue);
}

void handleMessageEntry(std::int32_t flag, DA *self, cQelObject *source, std::int32_t message,
                        std::int32_t param1, Any param2) {
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

} // namespace

// Completes the class record: the instance size is set first, then the members are registered, and
// the viewer is attached last.
void Qel_FinishDrawingAreaSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDDrawingArea);
  // A language subclass's fields follow the native part.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(cQelUserDrawingArea));
  using namespace dvreg;
  // Order matters: parm rows describe the constructor or method above them, in argument order.
  // externalName gives the C++ name where it differs from the language name. The coordinateUnits
  // default of -1 is the value the native constructor resolves to the top-level window's units.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwDrawingArea"),
      externalName("cQelUserDrawingArea"),
      constructor("cwDrawingArea", entry(&drawingAreaInit), "Create and initialize drawing area"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "visible", kBooleanTrue),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<-1>("cwWindowCoords")),
      method(arrayOf(kDouble), "backgroundColorRGB", guarded<&DA::backgroundColorRGB, Qel_CheckWindowAlive>(),
             "Return drawing area's background color as RGB values"),
      method(kReturnStatus, "backgroundColorRGBSet", entry(&backgroundColorRGBSetEntry),
             "Set drawing area's background color from RGB values"),
      parm(kDouble, "red"),
      parm(kDouble, "green"),
      parm(kDouble, "blue"),
      method(kVoid, "backingStoreSet", guarded<&DA::backingStoreSet, Qel_CheckWindowAlive>(),
             "Set backing store hint"),
      parm("cwBackingStore", "useBackingStore"),
      method(kVoid, "copyToClipboard", guarded<&DA::handleCopyToClipboard, Qel_CheckWindowAlive>(),
             "Copy drawing area contents to the clipboard"),
      externalName("handleCopyToClipboard"),
      method(kVoid, "copyToMetafile", guarded<&DA::handleCopyToMetafile, Qel_CheckWindowAlive>(),
             "Copy drawing area contents to the metafile"),
      parm(kString, "fileName"),
      externalName("handleCopyToMetafile"),
      method(kBoolean, "isMetafile", guarded<&DA::isMetafile, Qel_CheckWindowAlive>(),
             "Return whether drawing is directed to a metafile"),
      virtualMethod(kVoid, "handleMessage", entry(&handleMessageEntry), "Handle messages in drawing area"),
      parm(kQelIDWindow, "source"),
      parm("cwWindowMessage", "message"),
      parm(kLong, "param1"),
      parm(kAny, "param2"),
      method(kReturnStatus, "singleColorCellSet", guarded<&DA::singleColorCellSet, Qel_CheckWindowAlive>(),
             "Set whether only one colormap cell is used"),
      parm(kBoolean, "onoff"),
      end(),
  };
  Qel_TypeReg(table);
  Qel_AttachDrawingAreaViewer(cls);
}
