// The printer window and the language class cwPrinterWindow.
#include "ui/uprwin.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/notify.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/wsnotify.h"
#include "drovan/registration.h"
#include "lowmem/lowregion.h"
#include "ui/ucontrol.h"
#include "ui/udevice.h"
#include "ui/uinspect.h"
#include "ui/uutils.h"
#include "wdev/wprinter.h"
#include "wdev/wprport.h"
#include "win32/winprint.h"

namespace {

// The notification that execution returned to top level.
constexpr short kTopLevel = 3;

// A printer window never outlives the top-level run that made it: an
// unfinished document is ended then.
cQelNotifier *printerWindowNotifier(short code, std::int32_t data) {
  // Notifications other than the return to top level are answered with their own code, cast to the
  // pointer type, and leave the window alone.
  if (code != kTopLevel)
    return reinterpret_cast<cQelNotifier *>(static_cast<std::intptr_t>(code));
  // Undoes the conversion in notifierData; the two must stay exact inverses, or the notifier would
  // work on a wrong address.
  auto *window = lowmem::fromLow32<cQelPrinterWindow>(static_cast<std::uint32_t>(data));
  QEL_ASSERT(window, "uprwin", 1);
  QEL_ASSERT(window->myPort, "uprwin", 2);
  // Ends the open document, releases the port and also removes this notifier. The window object
  // itself is not freed here, only marked destroyed.
  window->destroy();
  return nullptr;
}

// The notifier's data is 32 bits wide, so the window's address travels in its low 32-bit form.
// Adding and removing both use this value, which is how the removal names the same registration.
std::int32_t notifierData(cQelPrinterWindow *w) { return static_cast<std::int32_t>(lowmem::toLow32(w)); }

// Zero is refused as well as negative sizes, and one bad side is enough. The test is made on the
// program's own units, before any conversion to pixels.
void checkDimensions(double width, double height) {
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Dimensions must be greater than zero");
}

} // namespace

// Works in a fixed order: check the units, make sure of a printer, create the port, start the
// document if asked, and register the notifier last. An error on the way therefore leaves no
// notifier pointing at an unfinished window.
cQelPrinterWindow::cQelPrinterWindow(std::int32_t coordinateUnits, std::int32_t openDocument) {
  // Valid values run from 0 to kQelUnitCount - 1.
  if (coordinateUnits < 0 || coordinateUnits >= kQelUnitCount)
    Qel_RuntimeError("Illegal cwWindowCoords value (%d)", static_cast<int>(coordinateUnits));
  // The first use with no printer set fills in the user's printer; a printer already set is kept.
  // This has to happen before the current printer is asked for.
  if (!gQel->Printer)
    gQel->Printer = Qel_UserPrinter();
  cQelPrinter *printer = Qel_CurrentPrinter();
  if (!printer->PrinterOpened())
    Qel_RuntimeError("%s:  Failed to open printer", "cwPrinterWindow");
  myPort = Qel_NewPortForPrinter(printer, coordinateUnits);
  if (openDocument) {
    if (!myPort)
      Qel_RuntimeError("Unable to open printer window");
    // A positive result is the job of a started document. Of the others only SP_USERABORT, which
    // is -3, goes on; 0 and -1 take the error path.
    std::int32_t job = pagedPort()->StartDoc();
    // A document that could not be started (its file's folder missing, a
    // full disk) is an error the user hears of; a cancelled file choice
    // leaves a window that prints nothing.
    if (job <= 0 && job != SP_USERABORT) {
      // The reason is fetched before the port is destroyed, because calls made while tearing it
      // down could replace the recorded failure.
      std::string why = dvwin::lastPrintFailure();
      // The window is taken apart by hand, as there is no open document to end and no notifier to
      // remove yet. It is left without a port and marked destroyed before the error is raised.
      myPort->Destroy();
      myPort = nullptr;
      myDestroyed = 1;
      Qel_RuntimeError("Can't print: %s", why.empty() ? "the printer refused the document" : why.c_str());
    }
    // Reached for a started job and for a cancelled file choice alike; destroy uses this flag to
    // decide whether to call EndDoc.
    myDocumentOpen = 1;
  }
  Qel_SrAddNotifier(&printerWindowNotifier, notifierData(this));
}

// The route for native code: it allocates the window and sets its type identifier itself. The
// language's constructor goes through Qel_NewForLanguage instead.
cQelPrinterWindow *cQelPrinterWindow::create(std::int32_t coordinateUnits, std::int32_t openDocument) {
  auto *w = new cQelPrinterWindow(coordinateUnits, openDocument);
  w->SetTypeID(kQelIDPrinterWindow);
  return w;
}

// An unchecked downcast that relies on myPort coming from Qel_NewPortForPrinter. A null port stays
// null, so callers have to know that there is one.
cQelPagedPort *cQelPrinterWindow::pagedPort() const { return static_cast<cQelPagedPort *>(myPort); }

// The document must end while the port still exists, so EndDoc comes before the port's Destroy.
// Clearing the flag and the pointer means a repeated call neither ends the document nor releases
// the port a second time. Removing the notifier last keeps the return to top level from reaching a
// window that is already closed.
void cQelPrinterWindow::destroy() {
  if (myDocumentOpen && myPort)
    pagedPort()->EndDoc();
  myDocumentOpen = 0;
  myDestroyed = 1;
  if (myPort) {
    myPort->Destroy();
    myPort = nullptr;
  }
  Qel_SrRemoveNotifier(&printerWindowNotifier, notifierData(this));
}

// This and the next two members use the port without a test, so they need a window that has not
// been destroyed. The language reaches them through entries guarded by Qel_CheckWindowAlive.
void cQelPrinterWindow::openPage() { pagedPort()->StartPage(); }
void cQelPrinterWindow::closePage() { pagedPort()->EndPage(); }
void cQelPrinterWindow::cancel() { pagedPort()->AbortDoc(); }

// The page's width in pixels, read from the port each time. After destroy there is no port and the
// answer is 0.
std::int32_t cQelPrinterWindow::wWidth() {
  return myPort ? static_cast<std::int32_t>(myPort->myPixelWidth) : 0;
}
std::int32_t cQelPrinterWindow::wHeight() {
  return myPort ? static_cast<std::int32_t>(myPort->myPixelHeight) : 0;
}

// Pixels per unit of the port's device in the port's units (1 without a
// port, so that the sizes stay 0).
void cQelPrinterWindow::pixelsPerUnit(double *x, double *y) const {
  *x = *y = 1;
  // A port without a device also leaves both factors at 1, so the divisions in the callers stay
  // defined.
  if (!myPort || !myPort->myDevice)
    return;
  *x = myPort->myDevice->XScale(myPort->myUnits);
  *y = myPort->myDevice->YScale(myPort->myUnits);
}

// Pixels divided by pixels per unit. With 300 pixels to the unit, a page 2550 pixels wide gives
// 8.5.
double cQelPrinterWindow::width() {
  double x, y;
  pixelsPerUnit(&x, &y);
  return wWidth() / x;
}
double cQelPrinterWindow::height() {
  double x, y;
  pixelsPerUnit(&x, &y);
  return wHeight() / y;
}
// The position is kept in pixels and converted only when read, by the horizontal factor; uYPos
// uses the vertical one.
double cQelPrinterWindow::uXPos() {
  double x, y;
  pixelsPerUnit(&x, &y);
  return xPos() / x;
}
double cQelPrinterWindow::uYPos() {
  double x, y;
  pixelsPerUnit(&x, &y);
  return yPos() / y;
}

// The reverse of width and height: units become pixels before sizeSet sees them. Each side has its
// own factor, because a device's horizontal and vertical resolutions can differ.
void cQelPrinterWindow::uSizeSet(double width, double height) {
  checkDimensions(width, height);
  double x, y;
  pixelsPerUnit(&x, &y);
  sizeSet(Qel_UnitsToPixels(width, x), Qel_UnitsToPixels(height, y));
}

// Only the size is checked; a position of zero or below is allowed.
void cQelPrinterWindow::uConfigure(double newX, double newY, double width, double height) {
  checkDimensions(width, height);
  double x, y;
  pixelsPerUnit(&x, &y);
  configure(Qel_UnitsToPixels(newX, x), Qel_UnitsToPixels(newY, y), Qel_UnitsToPixels(width, x),
            Qel_UnitsToPixels(height, y));
}

// Takes positions as they come, with no check, and converts each axis by its own factor.
void cQelPrinterWindow::uMove(double newX, double newY) {
  double x, y;
  pixelsPerUnit(&x, &y);
  move(Qel_UnitsToPixels(newX, x), Qel_UnitsToPixels(newY, y));
}

// ---- The language class cwPrinterWindow ------------------------------------------------------

namespace {

using PW = cQelPrinterWindow;

// The unit value and the printer are checked in the constructor, so wrong arguments are reported
// from there.
cQelPrinterWindow *printerWindowInit(cQelObject *, std::int32_t units, std::int32_t openDocument) {
  return Qel_NewForLanguage<cQelPrinterWindow>(units, openDocument);
}

// The language passes a double; the printer window has no border to set.
void borderWidthSetEntry(PW *self, double) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->borderWidthSet(0);
}

// Narrows the native width to the 16 bits that the kShort row declares.
std::int16_t borderWidthEntry(PW *self) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  return static_cast<std::int16_t>(self->borderWidth());
}

} // namespace

// Prepares the class record, registers the methods and then attaches the debugger's viewer. The
// record is looked up once and used both for the field size and for the viewer.
void Qel_FinishPrinterWindowSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDPrinterWindow);
  // A language subclass's fields follow the native part.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(cQelPrinterWindow));
  constexpr std::int16_t g10 = 10, g11 = 11;
  using namespace dvreg;
  // Called without arguments, cwPrinterWindow opens a document at once, because openDocument
  // defaults to true. The size and position rows point at the members that work in the port's
  // units, so programs do not deal in pixels here.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwPrinterWindow"),
      inGroup(
          constructor("cwPrinterWindow", entry(&printerWindowInit), "Create and initialize printer window"),
          g10),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      parm(kBoolean, "openDocument", kBooleanTrue),
      inGroup(
          method(kShort, "borderWidth", entry(&borderWidthEntry), "Returns border width of printer window"),
          g11),
      inGroup(method(kVoid, "borderWidthSet", entry(&borderWidthSetEntry), "Change width of window border"),
              g10),
      parm(kDouble, "newWidth"),
      inGroup(
          method(kVoid, "cancel", guarded<&PW::cancel, Qel_CheckWindowAlive>(), "Cancel current print job"),
          g10),
      inGroup(method(kVoid, "closePage", guarded<&PW::closePage, Qel_CheckWindowAlive>(),
                     "Print contents of current page"),
              g10),
      inGroup(method(kVoid, "configure", guarded<&PW::uConfigure, Qel_CheckWindowAlive>(),
                     "Change position and size of window"),
              g11),
      parm(kDouble, "newX"),
      parm(kDouble, "newY"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      inGroup(method(kVoid, "destroy", guarded<&PW::destroy, Qel_CheckWindowAlive>(),
                     "Destroy window and all children"),
              g10),
      inGroup(method(kDouble, "height", guarded<&PW::height, Qel_CheckWindowAlive>(),
                     "Returns height of printer window"),
              g11),
      inGroup(method(kVoid, "hide", guarded<&PW::hide, Qel_CheckWindowAlive>(), "Make window invisible"),
              g10),
      inGroup(method(kVoid, "move", guarded<&PW::uMove, Qel_CheckWindowAlive>(),
                     "Move window to new x,y position"),
              g10),
      parm(kDouble, "newX"),
      parm(kDouble, "newY"),
      inGroup(method(kVoid, "openPage", guarded<&PW::openPage, Qel_CheckWindowAlive>(),
                     "Clear contents of current page"),
              g10),
      inGroup(method(kVoid, "show", guarded<&PW::show, Qel_CheckWindowAlive>(), "Make window visible"), g10),
      inGroup(
          method(kVoid, "sizeSet", guarded<&PW::uSizeSet, Qel_CheckWindowAlive>(), "Change size of window"),
          g10),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      inGroup(method(kDouble, "width", guarded<&PW::width, Qel_CheckWindowAlive>(),
                     "Returns width of printer window"),
              g11),
      inGroup(method(kDouble, "xPos", guarded<&PW::uXPos, Qel_CheckWindowAlive>(),
                     "Returns x position of printer window"),
              g11),
      inGroup(method(kDouble, "yPos", guarded<&PW::uYPos, Qel_CheckWindowAlive>(),
                     "Returns y position of printer window"),
              g11),
      end(),
  };
  Qel_TypeReg(table);
  // The viewer shows the size in pixels, so its numbers differ from what the width and height
  // methods return whenever a unit is not one pixel.
  Qel_AttachPrinterWindowViewer(cls);
}
