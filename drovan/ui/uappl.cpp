// The language's application window, its message loop, the default
// application and the language class cwApplication.
#include "ui/uappl.h"

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/langexec.h"
#include "corelang/mem/memcs.h"
#include "corelang/olesrv.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/wsnotify.h"
#include "drovan/registration.h"
#include "ui/uevents.h"
#include "ui/urtdrovan.h"
#include "ui/uutils.h"
#include "winenv/wdlg.h"
#include "winenv/wutils.h"

// Builds the application window, runs its nested message loops and registers the language class
// cwApplication over both. One shared counter, gQel_MessageLoopLevel, drives the loops:
// doSubMessageLoop raises it on entry and runs events until endMessageLoop, or an exception,
// brings it back down. Native callers enter through doMessageLoop, while the language can also
// start an inner loop once an outer one is running. This pointer names the application whose
// unnested loop is running; inner loops leave it alone.
cQelUserApplication *gQel_CurrentAppl = nullptr;

cQelObject *Qel_CurrentApplObject() { return gQel_CurrentAppl; }

namespace {

constexpr std::int32_t kArrowCursor = 8;

void refuseInModal(const char *what) {
  if (gQel_ModalDialog)
    Qel_RuntimeError("You cannot call %s() while a modal dialog is active", what);
}

// Accepts 0 to 4 inclusive; a negative value or 5 raises the runtime error.
void refuseUnits(std::int32_t units) {
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%ld)", static_cast<long>(units));
}

constexpr short kTopLevel = 3;

// Back at top level every loop has ended.
cQelNotifier *loopEnded(short code, std::int32_t) {
  // Other codes leave the loop state untouched, because loops may still be running below top
  // level.
  if (code != kTopLevel)
    return nullptr;
  QEL_ASSERT(gQel_MessageLoopLevel == 0, "uappl", 1);
  gQel_WatchCursorActive = 0;
  Qel_RtEndHook(code);
  return nullptr;
}

void addLoopNotifier() {
  // The static flag keeps repeated show() and doMessageLoop() calls from registering loopEnded
  // more than once.
  static bool added = false;
  if (added)
    return;
  Qel_SrAddNotifier(&loopEnded, 0);
  added = true;
}

} // namespace

// The comma expression checks units before the base window is constructed, so an illegal value
// raises the error with no window made. A null title becomes an empty one.
cQelUserApplication::cQelUserApplication(const char *title, double x, double y, double width, double height,
                                         std::int32_t visible, std::int32_t style, std::int32_t units)
    : cQelLanguageWindow((refuseUnits(units), title ? title : ""), x, y, width, height, visible, style,
                         units) {
  // The window starts insensitive; show() relies on this to recognise the first showing.
  insensitiveSet();
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  // Pixels are divided by pixels per unit, so the port is sized in the caller's units: 800 pixels
  // at 2 per unit gives 400.
  makePort(wWidth() / fx, wHeight() / fy, units);
}

cQelUserApplication *cQelUserApplication::create(const char *title, double x, double y, double width,
                                                 double height, std::int32_t visible, std::int32_t style,
                                                 std::int32_t units) {
  auto *a = new cQelUserApplication(title, x, y, width, height, visible, style, units);
  a->SetTypeID(kQelIDApplication);
  return a;
}

void cQelUserApplication::show() {
  addLoopNotifier();
  // The hooks run here only while the window is still insensitive, so showing it again, or showing
  // it after doMessageLoop(), does not repeat them.
  if (!isSensitive()) {
    Qel_RtLoopHook();
    Qel_RtWindowHook();
    sensitiveSet();
  }
  // This must precede the base show(), while myVisible still tells a hidden window from one
  // already shown.
  if (!myVisible && !myDestroyed)
    send(this, kQelDialogInitEvent, 0, Any());
  cQelApplication::show();
}

void cQelUserApplication::doMessageLoop() {
  refuseInModal("doMessageLoop");
  if (gQel_MessageLoopLevel)
    Qel_RuntimeError("You cannot call doMessageLoop() twice");
  addLoopNotifier();
  Qel_RtLoopHook();
  Qel_RtWindowHook();
  sensitiveSet();
  // An interrupt left over from before the loop would otherwise be seen by the check after the
  // first event.
  Qel_wClearInterrupt();
  Qel_wSetCursor(Qel_wCursorForShape(kArrowCursor));
  doSubMessageLoop(0);
}

void cQelUserApplication::doSubMessageLoop(std::int32_t nested) {
  refuseInModal("doMessageLoop");
  if (nested && !gQel_MessageLoopLevel)
    Qel_RuntimeError("You cannot call doSubMessageLoop() without having first called doMessageLoop()");
  cQelUserApplication *outer = gQel_CurrentAppl;
  if (!nested)
    gQel_CurrentAppl = this;
  // The loop remembers the level below its own. An outer loop has start 0 and level 1, an inner
  // one start 1 and level 2; one endMessageLoop() makes the level 1, so the inner loop stops while
  // the outer still has 0 < 1.
  std::int16_t start = gQel_MessageLoopLevel++;
  try {
    while (start < gQel_MessageLoopLevel) {
      gQel_OutOfMemCounter = 0;
      doOneEvent();
      // Interrupt and abort are looked at after each event, so neither takes effect until
      // doOneEvent() returns.
      if (Qel_wCheckInterrupt(0))
        Qel_Interrupt();
      if (gQel_Abort)
        Qel_RaiseWindowAbort();
    }
  } catch (...) {
    // On a normal exit endMessageLoop() has already lowered the level; an exception skips that, so
    // the level and the current application are restored here before rethrowing.
    --gQel_MessageLoopLevel;
    if (!nested)
      gQel_CurrentAppl = outer;
    throw;
  }
  if (!nested)
    gQel_CurrentAppl = outer;
}

// Lowers the level by one, which ends the innermost loop once its current event returns. With no
// loop running it does nothing, so the level never goes negative here.
void cQelUserApplication::endMessageLoop() {
  refuseInModal("endMessageLoop");
  if (gQel_MessageLoopLevel > 0)
    --gQel_MessageLoopLevel;
}

cQelScreenWindow *Qel_DefaultUserApplication() {
  if (gQel->UserApplication)
    return static_cast<cQelScreenWindow *>(gQel->UserApplication);
  auto *app = cQelUserApplication::create("drovanapp", 0, 0, 0, 0, 0, 0, 1);
  // Made sensitive directly, without the two hooks, so a later show() will not run them either.
  app->sensitiveSet();
  return app;
}

// ---- The language class cwApplication -------------------------------------------------------

namespace {

using UA = cQelUserApplication;

cQelUserApplication *applicationInit(cQelObject *, const char *title, double x, double y, double width,
                                     double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units) {
  return Qel_NewForLanguage<cQelUserApplication>(title, x, y, width, height, visible, style, units);
}

// Passing 1 marks the loop as nested, so a language call with no outer loop raises the error.
void doSubMessageLoopEntry(UA *self) { self->doSubMessageLoop(1); }

void handleMessageEntry(std::int32_t flag, cQelApplication *self, cQelObject *source, std::int32_t message,
                        std::int32_t param1, Any param2) {
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

} // namespace

void Qel_FinishApplicationSyms() {
  using namespace dvreg;
  // Order matters in this table: each parm entry belongs to the constructor or method before it.
  // The cwCurrentApplication global is bound to gQel->UserApplication, not to gQel_CurrentAppl.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwApplication"),
      externalName("cQelUserApplication"),
      constructor("cwApplication", entry(&applicationInit), "Create and initialize application"),
      parm(kString, "title"),
      parm(kDouble, "x", kDoubleZero),
      parm(kDouble, "y", kDoubleZero),
      parm(kDouble, "width", {kQelTypeDouble, "1"}),
      parm(kDouble, "height", {kQelTypeDouble, "1"}),
      parm(kBoolean, "visible", kBooleanFalse),
      parm("cwWindowStyle", "styleFlags", enumDefault<15>("cwWindowStyle")),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      method(kVoid, "close", guarded<&cQelApplication::close, Qel_CheckWindowAlive>(),
             "Close the application window and end the message loop"),
      method(kVoid, "doMessageLoop", dispatched<&UA::doMessageLoop>(),
             "Run the application by starting its event loop processing"),
      method(kVoid, "doSubMessageLoop", entry(&doSubMessageLoopEntry), "Start a sub-event loop"),
      addFlags(kDeprecated),
      method(kVoid, "endMessageLoop", dispatched<&UA::endMessageLoop>(),
             "Terminate the application's event loop processing"),
      method(kVoid, "showStatusBar", dispatched<&cQelApplication::showStatusBar>(),
             "Show/hide application statusbar"),
      parm(kBoolean, "visible", kBooleanTrue),
      method(kVoid, "showToolBar", dispatched<&cQelApplication::showToolBar>(),
             "Show/hide application  toolbar"),
      parm(kBoolean, "visible", kBooleanTrue),
      virtualMethod(kVoid, "handleMessage", entry(&handleMessageEntry), "Handle messages in application"),
      parm(kQelIDWindow, "source"),
      parm("cwWindowMessage", "message"),
      parm(kLong, "param1"),
      parm(kAny, "param2"),
      global(kQelIDApplication, "cwCurrentApplication", &gQel->UserApplication, "gQel->UserApplication",
             kQelRegGlobalProcVisible),
      end(),
  };
  Qel_TypeReg(table);
}
