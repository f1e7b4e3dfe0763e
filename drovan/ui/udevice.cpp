// The language classes cwDevice, cwScreen and cwPrinter over the native
// devices, the globals cwCurrentScreen and cwCurrentPrinter, and the
// debugger's viewer of a device.
#include "ui/udevice.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/notify.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/viewer.h"
#include "corelang/wsnotify.h"
#include "drovan/registration.h"
#include "ui/uutils.h"
#include "wdev/wprinter.h"
#include "wdev/wscreen.h"
#include "winenv/wutils.h"

#include <cstdio>

namespace {

// Gives the language access to the native output devices. Each entry is a thin function that sets
// the dispatch word and forwards to a native member or field, and the Finish functions place these
// entries in registration tables. A measuring entry checks its unit first and then divides a pixel
// extent by the pixels per unit. The debugger's viewer reads the same extents through row
// functions of its own. Two paths can add the printer notifier, and a shared counter lets only the
// first of them do so.
constexpr std::int16_t kTypeDevice = 145, kTypeScreen = 146;
// cwCoordsPoints: the unit the viewer measures in.
constexpr int kPointUnits = 3;
// The row names, the switch in viewerValue and this count must agree; a new row needs a change in
// all three.
constexpr int kViewerRows = 7;

// Serves both as the guard in addPrinterNotifier and as the number that Qel_PrinterNotifierCount
// reports, so it never passes 1.
int gNotifierCount = 0;

// Accepts 0 up to kQelUnitCount - 1. The entries call it before they set the dispatch word or ask
// the device for a scale.
void checkUnits(std::int32_t units) {
  if (units < 0 || units >= kQelUnitCount)
    Qel_RuntimeError("Illegal cwWindowCoords value (%d)", static_cast<int>(units));
}

// The printer asks nothing of the workspace: the notifier passes every
// event through.
cQelNotifier *printerNotifier(short code, std::int32_t) {
  // The event code itself travels back in the pointer: code 3 returns as pointer value 3, which is
  // no object and must not be dereferenced.
  return reinterpret_cast<cQelNotifier *>(static_cast<std::intptr_t>(code));
}

// Qel_UserPrinter and Qel_FinishPrinterSyms both call this, in either order; the second call finds
// the count at 1 and does nothing.
void addPrinterNotifier() {
  if (gNotifierCount)
    return;
  Qel_SrAddNotifier(&printerNotifier, 0);
  ++gNotifierCount;
}

// ---- Entries: each sets the dispatch word and calls the native member ----

double uWidth(cQelDevice *d, std::int32_t units) {
  checkUnits(units);
  gQel->VirtualDispatch = 1;
  // Width is in pixels and XScale in pixels per unit, so 800 pixels at a scale of 8 give 100
  // units.
  return d->Width() / d->XScale(units);
}
double uHeight(cQelDevice *d, std::int32_t units) {
  checkUnits(units);
  gQel->VirtualDispatch = 1;
  return d->Height() / d->YScale(units);
}
double xUnitsToPixels(cQelDevice *d, std::int32_t units) {
  checkUnits(units);
  gQel->VirtualDispatch = 1;
  // This is the divisor that uWidth uses, so the width in units times this value gives the pixel
  // width again.
  return d->XScale(units);
}
double yUnitsToPixels(cQelDevice *d, std::int32_t units) {
  checkUnits(units);
  gQel->VirtualDispatch = 1;
  return d->YScale(units);
}
std::int32_t uDepth(cQelDevice *d) {
  gQel->VirtualDispatch = 1;
  return static_cast<std::int32_t>(static_cast<double>(d->Depth()));
}
std::int32_t uIsPostScript(cQelDevice *d) {
  gQel->VirtualDispatch = 1;
  return d->IsPostScript();
}
std::int32_t uIsPrinter(cQelDevice *d) {
  gQel->VirtualDispatch = 1;
  // Reads the field directly; the viewer's last row shows the same one.
  return d->myIsPrinter;
}

// The screen argument only fits the method's signature; the call works on the display as a whole.
void updateDisplay(cQelScreen *) {
  gQel->VirtualDispatch = 1;
  Qel_wUpdateDisplay();
}
void setScreenMetrics(cQelScreen *s) {
  gQel->VirtualDispatch = 1;
  s->SetScreenMetrics();
}

// The name may be NIL, which is its registered default. Whether the printer opened is asked
// afterwards through printerOpened.
cQelPrinter *printerInit(cQelObject *, const char *name) { return Qel_NewForLanguage<cQelPrinter>(name); }
std::int32_t jobDialog(cQelPrinter *p) {
  gQel->VirtualDispatch = 1;
  return p->JobDialog(0) ? 1 : 0;
}
std::int32_t styleDialog(cQelPrinter *p) {
  gQel->VirtualDispatch = 1;
  return p->StyleDialog() ? 1 : 0;
}
std::int16_t printerError(cQelPrinter *p) {
  gQel->VirtualDispatch = 1;
  return p->PrinterError();
}
// Whether the printer really opened, so that a program (and the printer
// window) can tell a missing printer from a working one.
std::int32_t printerOpened(cQelPrinter *p) {
  gQel->VirtualDispatch = 1;
  return p->PrinterOpened() ? 1 : 0;
}
void setAsCurrent(cQelPrinter *p) {
  gQel->VirtualDispatch = 1;
  p->setAsCurrent();
}

// ---- The viewer -------------------------------------------------------------------------

const char *const kRowNames[kViewerRows] = {"myPointWidth",  "myPointHeight",  "myPixelWidth",
                                            "myPixelHeight", "myXScaleFactor", "myYScaleFactor",
                                            "myIsPrinter"};

std::int32_t viewerExtent(cQelObject *) { return kViewerRows; }

char *viewerLabel(cQelObject *, void *, std::int32_t row) {
  // The check protects the array index below. The name returned is a string literal, so a caller
  // must not write to it or free it, although the type allows it.
  QEL_ASSERT(row >= 0 && row < kViewerRows, "udevice", 1);
  return const_cast<char *>(kRowNames[row]);
}

// Each value is a text of its own, so that two rows shown together never
// share a buffer.
char *viewerValue(cQelObject *object, void *, std::int32_t row) {
  auto *d = static_cast<cQelDevice *>(object);
  char text[64];
  switch (row) {
  // Points are rounded to a whole number for display: 800 pixels at 1.25 pixels per point show as
  // 640.
  case 0: std::snprintf(text, sizeof text, "%.0f", d->Width() / d->XScale(kPointUnits)); break;
  case 1: std::snprintf(text, sizeof text, "%.0f", d->Height() / d->YScale(kPointUnits)); break;
  case 2: std::snprintf(text, sizeof text, "%ld", static_cast<long>(d->Width())); break;
  case 3: std::snprintf(text, sizeof text, "%ld", static_cast<long>(d->Height())); break;
  // The scale rows show pixels per point, cut to two decimals by rounding: 1.3333 shows as 1.33.
  case 4: std::snprintf(text, sizeof text, "%.2f", d->XScale(kPointUnits)); break;
  case 5: std::snprintf(text, sizeof text, "%.2f", d->YScale(kPointUnits)); break;
  case 6: std::snprintf(text, sizeof text, "%s", d->myIsPrinter ? "TRUE" : "FALSE"); break;
  default: Qel_Assert("udevice", 2);
  }
  // The copy is needed because text is a local buffer that ends with this call.
  return Qel_CopyString(text);
}

void *viewerAddress(cQelObject *, void *, std::int32_t) { return nullptr; }
std::int16_t viewerDynType(cQelObject *, void *, std::int32_t) { return 2; }

} // namespace

// Adds the notifier as well, so that it is in place even when the default printer is made before
// the printer class is registered.
cQelObject *Qel_UserPrinter() {
  cQelPrinter *p = cQelPrinter::createDefault();
  addPrinterNotifier();
  return p;
}

int Qel_PrinterNotifierCount() { return gNotifierCount; }

void Qel_FinishDeviceSyms() {
  using namespace dvreg;
  // Order carries meaning here: an external name belongs to the class or method just before it,
  // and a parameter to the method it follows.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwDevice"),
      externalName("cQelDevice"),
      method(kLong, "depth", entry(&uDepth), "Return pixel depth of device"),
      externalName("uDepth"),
      method(kDouble, "height", entry(&uHeight), "Return device height in specified units"),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      externalName("uHeight"),
      method(kBoolean, "isPostScript", entry(&uIsPostScript), "Determine whether device supports postscript"),
      externalName("uIsPostScript"),
      method(kBoolean, "isPrinter", entry(&uIsPrinter), "Determine whether device is a printer"),
      externalName("uIsPrinter"),
      method(kDouble, "width", entry(&uWidth), "Return device width in specified units"),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      externalName("uWidth"),
      method(kDouble, "xUnitsToPixels", entry(&xUnitsToPixels),
             "Return width of one coordinate unit in device pixels"),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      method(kDouble, "yUnitsToPixels", entry(&yUnitsToPixels),
             "Return height of one coordinate unit in device pixels"),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      end(),
  };
  Qel_TypeReg(table);
  cQelStructSym *cls = Qel_WindowClass(kTypeDevice);
  // Of the three registrations here only this one attaches a viewer; its rows use nothing beyond
  // the members of cQelDevice.
  cls->SetViewer(Qel_NewViewer(cls, 2, nullptr, nullptr, &viewerExtent, &viewerLabel, &viewerValue,
                               &viewerAddress, &viewerDynType));
}

void Qel_FinishScreenSyms() {
  using namespace dvreg;
  // The global entry takes the address of the Screen slot, not its value, so gQel must already be
  // set when this table is built.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwScreen"),
      externalName("cQelScreen"),
      method(kVoid, "updateDisplay", entry(&updateDisplay), "Process update events for the display"),
      method(kVoid, "setScreenMetrics", entry(&setScreenMetrics),
             "Recalculate screen size dependencies and reset default font"),
      externalName("SetScreenMetrics"),
      global(kTypeScreen, "cwCurrentScreen", &gQel->Screen, "gQel->Screen",
             kQelRegGlobalReadOnly | kQelRegGlobalProcVisible),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishPrinterSyms() {
  addPrinterNotifier();
  // A language subclass's fields follow the native part.
  Qel_WindowClass(kQelTypePrinter)->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(cQelPrinter));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwPrinter"),
      externalName("cQelPrinter"),
      constructor("cwPrinter", entry(&printerInit), "Create and initialize printer"),
      parm(kString, "Printer name", kNil),
      method(kBoolean, "jobDialog", entry(&jobDialog), "Put up dialog to get printer job options"),
      method(kShort, "printerError", entry(&printerError), "Return error code from last printer operation"),
      method(kBoolean, "printerOpened", entry(&printerOpened), "Return whether printer successfully opened"),
      method(kVoid, "setAsCurrent", entry(&setAsCurrent), "Set the printer as current"),
      method(kBoolean, "styleDialog", entry(&styleDialog), "Put up dialog to get printer style choices"),
      global(kQelTypePrinter, "cwCurrentPrinter", &gQel->Printer, "gQel->Printer",
             kQelRegGlobalReadOnly | kQelRegGlobalProcVisible),
      end(),
  };
  Qel_TypeReg(table);
}
