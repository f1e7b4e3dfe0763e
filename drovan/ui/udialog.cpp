// The language's dialog window and the language class cwDialogWindow.
#include "ui/udialog.h"

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/langexec.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "ui/uevents.h"
#include "ui/urtdrovan.h"
#include "ui/uutils.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wutils.h"

#include <cstddef>

namespace {

constexpr std::int32_t kDialogInit = 117;
constexpr std::int32_t kArrowCursor = 8;

void makeApplicationSensitive() {
  if (auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication))
    app->sensitiveSet();
}

} // namespace

cQelUserDialogWindow::cQelUserDialogWindow(cQelScreenWindow *parent, const char *title, double x, double y,
                                           double width, double height, std::int32_t visible,
                                           std::int32_t style, std::int32_t units)
    : cQelLanguageWindow(parent, title ? title : "", x, y, width, height, visible, style, units) {
  myModalDone = 1;
  makePort(width, height, units);
  Qel_RtWindowHook();
  makeApplicationSensitive();
}

cQelUserDialogWindow *cQelUserDialogWindow::create(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units) {
  auto *d = new cQelUserDialogWindow(parent, title, x, y, width, height, visible, style, units);
  d->SetTypeID(kQelIDDialogWindow);
  return d;
}

cQelWindow *cQelUserDialogWindow::parent() {
  Qel_CheckWindowAlive(this);
  return myOwnerWindow;
}

void cQelUserDialogWindow::doModal() {
  if (gQel_MessageLoopLevel == 0)
    Qel_RtLoopHook();
  Qel_RtWindowHook();
  makeApplicationSensitive();
  if (!myModalDone) {
    // Already in its loop: brought forward, no second loop.
    show();
    select();
    return;
  }
  doPreModal();
  Qel_wClearInterrupt();
  std::int32_t cursor = myCursorShape;
  myCursorShape = kArrowCursor;
  myModalDone = 0;
  ++gQel_MessageLoopLevel;
  myLastControl = nullptr;
  try {
    send(this, kDialogInit, 0, Any());
    show();
    select();
    while (!myModalDone) {
      doOneEvent();
      if (Qel_wCheckInterrupt(0)) {
        myCursorShape = cursor;
        Qel_Interrupt();
      }
      if (gQel_Abort)
        Qel_RaiseWindowAbort();
    }
  } catch (...) {
    --gQel_MessageLoopLevel;
    myCursorShape = cursor;
    myModalDone = 1;
    doPostModal();
    hide();
    throw;
  }
  --gQel_MessageLoopLevel;
  myCursorShape = cursor;
  doPostModal();
  hide();
}

// ---- The language class cwDialogWindow -----------------------------------------------------

namespace {

using DW = cQelDialogWindow;

cQelUserDialogWindow *dialogWindowInit(cQelObject *, cQelScreenWindow *parent, const char *title, double x,
                                       double y, double width, double height, std::int32_t visible,
                                       std::int32_t style, std::int32_t units) {
  return Qel_NewForLanguage<cQelUserDialogWindow>(parent, title, x, y, width, height, visible, style, units);
}

void handleMessageEntry(std::int32_t flag, cQelDialogWindow *self, cQelObject *source, std::int32_t message,
                        std::int32_t param1, Any param2) {
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

} // namespace

void Qel_FinishDialogWindowSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDDialogWindow);
  Qel_AddCppExternalName(cls, "cQelUserDialogWindow");
  const std::uint16_t boolean = Qel_BooleanType();
  const auto windowStyle = Qel_WindowEnumType("cwWindowStyle");
  const auto coords = Qel_WindowEnumType("cwWindowCoords");
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  Qel_WindowInit(cls, reinterpret_cast<void *>(&dialogWindowInit), "Create and initialize dialog window",
                 {{kQelIDScreenWindow, "parent"},
                  {static_cast<std::uint16_t>(kQelTypeString), "title"},
                  {dbl, "x"},
                  {dbl, "y"},
                  {dbl, "width"},
                  {dbl, "height"},
                  {boolean, "visible", true, Any(static_cast<short>(boolean), 0)},
                  {windowStyle, "styleFlags", true, Any(static_cast<short>(windowStyle), 10)},
                  {coords, "coordinateUnits", true, Any(static_cast<short>(coords), 1)}});
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  Qel_AddCppProtectedField(cls, "myLastControl", kQelIDControl,
                           static_cast<std::int16_t>(offsetof(cQelUserDialogWindow, myLastControl)));
#pragma GCC diagnostic pop
  Qel_WindowMethod(cls, "close", none, Qel_Guarded<&DW::close>(), "Close the dialog and end modal dialog message loop");
  Qel_WindowMethod(cls, "doModal", none, Qel_Guarded<&DW::doModal>(), "Enter modal dialog message loop");
  Qel_WindowMethod(cls, "endModal", none, Qel_Guarded<&DW::endModal>(), "End modal dialog message loop");
  Qel_WindowMethod(cls, "handleMessage", none, reinterpret_cast<void *>(&handleMessageEntry),
                   "Handle messages in dialog window",
                   {{kQelIDWindow, "source"},
                    {Qel_WindowEnumType("cwWindowMessage"), "message"},
                    {static_cast<std::uint16_t>(kQelTypeLong), "param1"},
                    {static_cast<std::uint16_t>(kQelTypeAny), "param2"}},
                   nullptr, kQelWindowDocGroup, true);
  Qel_WindowMethod(cls, "lastControl", kQelIDControl, Qel_Unguarded<&DW::lastControl>(),
                   "Return object that ended the modal dialog loop");
  Qel_WindowMethod(cls, "select", none, Qel_Guarded<&DW::select>(), "Make window active");
}
