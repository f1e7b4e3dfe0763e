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
#include "ui/uutils.h"
#include "wdev/wprinter.h"
#include "wdev/wscreen.h"
#include "winenv/wutils.h"

#include <cstdio>

namespace {

constexpr std::int16_t kTypeDevice = 145, kTypeScreen = 146;
// cwCoordsPoints: the unit the viewer measures in.
constexpr int kPointUnits = 3;
constexpr int kViewerRows = 7;

int gNotifierCount = 0;

void checkUnits(std::int32_t units) {
  if (units < 0 || units >= kQelUnitCount)
    Qel_RuntimeError("Illegal cwWindowCoords value (%d)", static_cast<int>(units));
}

// The printer asks nothing of the workspace: the notifier passes every
// event through.
cQelNotifier *printerNotifier(short code, std::int32_t) {
  return reinterpret_cast<cQelNotifier *>(static_cast<std::intptr_t>(code));
}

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
  return d->myIsPrinter;
}

void updateDisplay(cQelScreen *) {
  gQel->VirtualDispatch = 1;
  Qel_wUpdateDisplay();
}
void setScreenMetrics(cQelScreen *s) {
  gQel->VirtualDispatch = 1;
  s->SetScreenMetrics();
}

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

template <typename F>
void *entry(F *f) {
  return reinterpret_cast<void *>(f);
}

// ---- The viewer -------------------------------------------------------------------------

const char *const kRowNames[kViewerRows] = {"myPointWidth",  "myPointHeight",  "myPixelWidth",
                                            "myPixelHeight", "myXScaleFactor", "myYScaleFactor",
                                            "myIsPrinter"};

std::int32_t viewerExtent(cQelObject *) { return kViewerRows; }

char *viewerLabel(cQelObject *, void *, std::int32_t row) {
  QEL_ASSERT(row >= 0 && row < kViewerRows, "udevice", 1);
  return const_cast<char *>(kRowNames[row]);
}

// Each value is a text of its own, so that two rows shown together never
// share a buffer.
char *viewerValue(cQelObject *object, void *, std::int32_t row) {
  auto *d = static_cast<cQelDevice *>(object);
  char text[64];
  switch (row) {
  case 0: std::snprintf(text, sizeof text, "%.0f", d->Width() / d->XScale(kPointUnits)); break;
  case 1: std::snprintf(text, sizeof text, "%.0f", d->Height() / d->YScale(kPointUnits)); break;
  case 2: std::snprintf(text, sizeof text, "%ld", static_cast<long>(d->Width())); break;
  case 3: std::snprintf(text, sizeof text, "%ld", static_cast<long>(d->Height())); break;
  case 4: std::snprintf(text, sizeof text, "%.2f", d->XScale(kPointUnits)); break;
  case 5: std::snprintf(text, sizeof text, "%.2f", d->YScale(kPointUnits)); break;
  case 6: std::snprintf(text, sizeof text, "%s", d->myIsPrinter ? "TRUE" : "FALSE"); break;
  default: Qel_Assert("udevice", 2);
  }
  return Qel_CopyString(text);
}

void *viewerAddress(cQelObject *, void *, std::int32_t) { return nullptr; }
std::int16_t viewerDynType(cQelObject *, void *, std::int32_t) { return 2; }

} // namespace

cQelObject *Qel_UserPrinter() {
  cQelPrinter *p = cQelPrinter::createDefault();
  addPrinterNotifier();
  return p;
}

int Qel_PrinterNotifierCount() { return gNotifierCount; }

void Qel_FinishDeviceSyms() {
  cQelStructSym *cls = Qel_WindowClass(kTypeDevice);
  Qel_AddCppExternalName(cls, "cQelDevice");
  const auto coords = Qel_WindowEnumType("cwWindowCoords");
  const std::uint16_t boolean = Qel_BooleanType();
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  const auto lng = static_cast<std::uint16_t>(kQelTypeLong);
  const QelWindowParm units{coords, "coordinateUnits", true, Qel_EnumValue("cwWindowCoords", 1)};
  Qel_WindowMethod(cls, "depth", lng, entry(&uDepth), "Return pixel depth of device", {}, "uDepth");
  Qel_WindowMethod(cls, "height", dbl, entry(&uHeight), "Return device height in specified units", {units},
                   "uHeight");
  Qel_WindowMethod(cls, "isPostScript", boolean, entry(&uIsPostScript),
                   "Determine whether device supports postscript", {}, "uIsPostScript");
  Qel_WindowMethod(cls, "isPrinter", boolean, entry(&uIsPrinter), "Determine whether device is a printer", {},
                   "uIsPrinter");
  Qel_WindowMethod(cls, "width", dbl, entry(&uWidth), "Return device width in specified units", {units},
                   "uWidth");
  Qel_WindowMethod(cls, "xUnitsToPixels", dbl, entry(&xUnitsToPixels),
                   "Return width of one coordinate unit in device pixels", {units});
  Qel_WindowMethod(cls, "yUnitsToPixels", dbl, entry(&yUnitsToPixels),
                   "Return height of one coordinate unit in device pixels", {units});
  cls->SetViewer(Qel_NewViewer(cls, 2, nullptr, nullptr, &viewerExtent, &viewerLabel, &viewerValue,
                               &viewerAddress, &viewerDynType));
}

void Qel_FinishScreenSyms() {
  cQelStructSym *cls = Qel_WindowClass(kTypeScreen);
  Qel_AddCppExternalName(cls, "cQelScreen");
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  Qel_WindowMethod(cls, "updateDisplay", none, entry(&updateDisplay),
                   "Process update events for the display");
  Qel_WindowMethod(cls, "setScreenMetrics", none, entry(&setScreenMetrics),
                   "Recalculate screen size dependencies and reset default font", {}, "SetScreenMetrics");
  cQelGlobalSym *g = Qel_AddCppGlobal("cwCurrentScreen", kTypeScreen, &gQel->Screen, 1);
  Qel_AddCppExternalName(g, "gQel->Screen");
  g->gsym_procvisible = 1;
}

void Qel_FinishPrinterSyms() {
  addPrinterNotifier();
  cQelStructSym *cls = Qel_WindowClass(kQelTypePrinter);
  // A language subclass's fields follow the native part.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(cQelPrinter));
  Qel_AddCppExternalName(cls, "cQelPrinter");
  const std::uint16_t boolean = Qel_BooleanType();
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto shrt = static_cast<std::uint16_t>(kQelTypeShort);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  Qel_WindowInit(cls, entry(&printerInit), "Create and initialize printer",
                 {{str, "Printer name", true, Any()}});
  Qel_WindowMethod(cls, "jobDialog", boolean, entry(&jobDialog), "Put up dialog to get printer job options");
  Qel_WindowMethod(cls, "printerError", shrt, entry(&printerError),
                   "Return error code from last printer operation");
  Qel_WindowMethod(cls, "printerOpened", boolean, entry(&printerOpened),
                   "Return whether printer successfully opened");
  Qel_WindowMethod(cls, "setAsCurrent", none, entry(&setAsCurrent), "Set the printer as current");
  Qel_WindowMethod(cls, "styleDialog", boolean, entry(&styleDialog),
                   "Put up dialog to get printer style choices");
  cQelGlobalSym *g = Qel_AddCppGlobal("cwCurrentPrinter", kQelTypePrinter, &gQel->Printer, 1);
  Qel_AddCppExternalName(g, "gQel->Printer");
  g->gsym_procvisible = 1;
}
