// The user-unit forms of the window operations: they refuse destroyed
// windows and convert between the units of the nearest window with a port
// and pixels. And the language class cwWindow with its static functions.
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "ui/uappl.h"
#include "ui/ucontrol.h"
#include "ui/udialog.h"
#include "ui/urtdrovan.h"
#include "ui/uutils.h"
#include "ui/uwmethod.h"
#include "wdev/wport.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"
#include "winenv/wwindow.h"

#include <cmath>

void Qel_DoWatchCursor(std::int16_t onoff);

// ---- The language class cwWindow --------------------------------------------------------------

namespace {

void checkAlive(cQelWindow *w) { Qel_CheckWindowAlive(w); }

using W = cQelWindow;

std::int32_t canDrawEntry(W *self) {
  checkAlive(self);
  return self->myPort ? 1 : 0;
}

// A window whose parent link points to itself is a part of its parent that
// programs do not see.
W *visible(W *w) { return w && w->myParent != w ? w : nullptr; }
W *firstChildEntry(W *self) {
  W *first = self->myFirstChild;
  return first && first->myParent == first ? visible(first->myNextSibling) : first;
}
W *lastChildEntry(W *self) { return visible(self->myLastChild); }
W *nextSiblingEntry(W *self) { return visible(self->myNextSibling); }
W *prevSiblingEntry(W *self) { return visible(self->myPrevSibling); }
std::int32_t isDestroyedEntry(W *self) { return self->myDestroyed ? 1 : 0; }
std::int32_t isVisibleEntry(W *self) {
  checkAlive(self);
  return self->myVisible ? 1 : 0;
}

std::int32_t hasBorderEntry(W *self) {
  checkAlive(self);
  gQel->VirtualDispatch = 1;
  return self->borderWidth() > 0 ? 1 : 0;
}

void hasBorderSetEntry(W *self, std::int32_t on) {
  checkAlive(self);
  gQel->VirtualDispatch = 1;
  self->borderWidthSet(on ? 1 : 0);
}

void showHideEntry(W *self, std::int32_t doShow) {
  checkAlive(self);
  gQel->VirtualDispatch = 1;
  if (doShow)
    self->show();
  else
    self->hide();
}

std::int32_t copyToCBEntry(W *self, const char *text) {
  gQel->VirtualDispatch = 1;
  return self->copyToCB(text ? text : "") ? 1 : 0;
}

// The clipboard's text as a collected string.
char *getFromCBEntry(W *self) {
  gQel->VirtualDispatch = 1;
  char *heap = self->getFromCB();
  if (!heap)
    return gQel_NullString;
  char *text = Qel_CopyString(heap);
  Qel_EnvFreePtr(heap);
  return text;
}

// ---- Static functions ----

void waitForClick() { Qel_RtWaitForClick(); }
void updateDisplay() { Qel_wUpdateDisplay(); }
void showConsole(std::int32_t show) { Qel_RtShowConsole(show); }
void doWatchCursor(std::int32_t onoff) { Qel_DoWatchCursor(static_cast<std::int16_t>(onoff)); }

void checkCoords(std::int32_t units) {
  if (units < cwCoordsPixels || units > cwCoordsCharacters)
    Qel_RuntimeError("Illegal cwWindowCoords value (%d)", static_cast<int>(units));
}

double screenWidth(std::int32_t units) {
  checkCoords(units);
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  return Qel_wScreenWidth() / fx;
}

double screenHeight(std::int32_t units) {
  checkCoords(units);
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  return Qel_wScreenHeight() / fy;
}

constexpr std::int32_t kPlatformWin32 = 2;
std::int32_t windowPlatformType() { return kPlatformWin32; }

std::int32_t winPostMessage(std::int32_t window, std::int32_t message, std::int16_t wparam,
                            std::int32_t lparam) {
  HWND hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
  return Qel_wPostMessage(hwnd, static_cast<UINT>(message),
                          static_cast<WPARAM>(static_cast<std::intptr_t>(wparam)),
                          static_cast<LPARAM>(lparam))
             ? 1
             : 0;
}

// There are no user or GDI heaps to run short of.
constexpr std::int32_t kAllFree = 100;
std::int32_t winSysFreeSpace() { return kAllFree; }
std::int32_t winGDIFreeSpace() { return kAllFree; }

std::int32_t winHelp(cQelScreenWindow *window, const char *helpFile, std::int32_t helpType, const char *key,
                     std::int32_t contextNumber) {
  return Qel_wWinHelp(window, helpFile ? helpFile : "", helpType, key ? key : "", contextNumber);
}

void reinitPalette() {
  Qel_wReinitPalette();
  if (auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication))
    app->realizeSharedPalette(true);
}

void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }

} // namespace

void Qel_FinishWindowSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDWindow);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  const auto any = static_cast<std::uint16_t>(kQelTypeAny);
  const auto lng = static_cast<std::uint16_t>(kQelTypeLong);
  const auto cursor = Qel_WindowEnumType("cwCursorShape");
  const auto coords = Qel_WindowEnumType("cwWindowCoords");
  const std::int16_t g10 = kQelGraphicsDocGroup10;
  Qel_WindowMethod(cls, "allMouseMotion", boolean, Qel_Unguarded<&W::allMouseMotion>(),
                   "Returns whether all mouse motion events are being handled or just modified ones");
  Qel_WindowMethod(cls, "allMouseMotionSet", none, Qel_Unguarded<&W::allMouseMotionSet>(),
                   "Set whether unmodified mouse motion events will be dispatched to the window",
                   {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "canDraw", boolean, entryOf(&canDrawEntry),
                   "Returns whether drawing methods can be used on window");
  Qel_WindowMethod(cls, "configure", none, Qel_Unguarded<&W::uConfigure>(),
                   "Change position and size of window",
                   {{dbl, "newX"}, {dbl, "newY"}, {dbl, "newWidth"}, {dbl, "newHeight"}}, "uConfigure");
  Qel_WindowMethod(cls, "cursorShape", cursor, Qel_Unguarded<&W::cursorShape>(), "Returns current cursor");
  Qel_WindowMethod(cls, "cursorShapeSet", none, Qel_Unguarded<&W::cursorShapeSet>(), "Set cursor for window",
                   {{cursor, "curs"}});
  Qel_WindowMethod(cls, "destroy", none, Qel_Guarded<&W::destroy>(), "Destroy window and all children");
  Qel_FinishWindowDragSyms(cls);
  Qel_WindowMethod(cls, "firstChild", kQelIDWindow, entryOf(&firstChildEntry), "Return first child of window",
                   {}, nullptr, g10);
  Qel_WindowMethod(cls, "lastChild", kQelIDWindow, entryOf(&lastChildEntry), "Return last child of window",
                   {}, nullptr, g10);
  Qel_WindowMethod(cls, "nextSibling", kQelIDWindow, entryOf(&nextSiblingEntry),
                   "Return next sibling of window", {}, nullptr, g10);
  Qel_WindowMethod(cls, "prevSibling", kQelIDWindow, entryOf(&prevSiblingEntry),
                   "Return previous sibling of window", {}, nullptr, g10);
  Qel_WindowMethod(cls, "copyToCB", boolean, entryOf(&copyToCBEntry), "Copy string to clipboard",
                   {{str, "str"}}, nullptr, g10);
  Qel_WindowMethod(cls, "getFromCB", str, entryOf(&getFromCBEntry), "Retrieve contents of clipboard", {},
                   nullptr, g10);
  Qel_WindowMethod(cls, "hasBorder", boolean, entryOf(&hasBorderEntry),
                   "Returns whether window has inscribed border", {}, "borderWidth");
  Qel_WindowMethod(cls, "hasBorderSet", none, entryOf(&hasBorderSetEntry),
                   "Controls whether inscribed window border is displayed", {{boolean, "newWidth"}},
                   "borderWidthSet");
  Qel_WindowMethod(cls, "height", dbl, Qel_Unguarded<&W::height>(), "Returns height of window");
  Qel_WindowMethod(cls, "hide", none, Qel_Guarded<&W::hide>(), "Make window invisible");
  Qel_WindowMethod(cls, "isDestroyed", boolean, entryOf(&isDestroyedEntry),
                   "Returns whether window has been destroyed");
  Qel_WindowMethod(cls, "isVisible", boolean, entryOf(&isVisibleEntry), "Returns visible state of window");
  Qel_WindowMethod(cls, "move", none, Qel_Unguarded<&W::uMove>(), "Move window to new x,y position",
                   {{dbl, "newX"}, {dbl, "newY"}}, "uMove");
  Qel_WindowMethod(cls, "parent", kQelIDWindow, Qel_Unguarded<&W::parent>(), "Return parent window");
  Qel_WindowMethod(cls, "screenWindow", kQelIDScreenWindow, Qel_Guarded<&W::toScreenWindow>(),
                   "Returns top-level window associated with this window", {}, "toScreenWindow");
  Qel_WindowMethod(cls, "show", none, Qel_Guarded<&W::show>(), "Make window visible");
  Qel_WindowMethod(cls, "showHide", none, entryOf(&showHideEntry), "Make window visible or invisible",
                   {{boolean, "doShow"}});
  Qel_WindowMethod(cls, "sizeSet", none, Qel_Unguarded<&W::uSizeSet>(), "Change size of window",
                   {{dbl, "newWidth"}, {dbl, "newHeight"}}, "uSizeSet");
  Qel_WindowMethod(cls, "userData", any, Qel_Guarded<&W::uUserData>(), "Returns user data stored with window",
                   {}, "uUserData");
  Qel_WindowMethod(cls, "userDataSet", none, Qel_Guarded<&W::uUserDataSet>(),
                   "Store arbitrary data with a window", {{any, "userData"}}, "uUserDataSet");
  Qel_WindowMethod(cls, "width", dbl, Qel_Unguarded<&W::width>(), "Returns width of window");
  Qel_WindowMethod(cls, "xPos", dbl, Qel_Unguarded<&W::uXPos>(), "Returns x position of window", {}, "uXPos");
  Qel_WindowMethod(cls, "yPos", dbl, Qel_Unguarded<&W::uYPos>(), "Returns y position of window", {}, "uYPos");

  Qel_WindowFunction("cwWaitForClick", none, entryOf(&waitForClick),
                     "Pause until the user clicks the mouse button", {}, cls);
  Qel_WindowFunction("cwUpdateDisplay", none, entryOf(&updateDisplay),
                     "Process update events for the display", {}, cls);
  Qel_WindowFunction("cwShowConsole", none, entryOf(&showConsole), "Show or hide the console",
                     {{boolean, "show", true, Any(static_cast<short>(boolean), 1)}}, cls);
  Qel_WindowFunction(
      "cwWinHelp", boolean, entryOf(&winHelp), "Invoke external help",
      {{kQelIDScreenWindow, "invokingWindow"},
       {str, "helpfile"},
       {Qel_WindowEnumType("cwHelpCommand"), "helpType", true, Qel_EnumValue("cwHelpCommand", 0)},
       {str, "key", true, Qel_StringDefault("")},
       {lng, "contextNumber", true, Any(0)}},
      cls);
  Qel_WindowFunction("cwDoWatchCursor", none, entryOf(&doWatchCursor), "Turn the watch cursor on or off",
                     {{boolean, "onoff"}}, cls);
  Qel_WindowFunction("cwScreenWidth", dbl, entryOf(&screenWidth), "Return width of screen",
                     {{coords, "coordinateUnits", true, Any(static_cast<short>(coords), 1)}}, cls);
  Qel_WindowFunction("cwScreenHeight", dbl, entryOf(&screenHeight), "Return height of screen",
                     {{coords, "coordinateUnits", true, Any(static_cast<short>(coords), 1)}}, cls);
  Qel_WindowFunction("cwWindowPlatformType", Qel_WindowEnumType("cwWindowPlatform"),
                     entryOf(&windowPlatformType), "Return window platform type", {}, cls);
  Qel_WindowFunction("cwWinPostMessage", boolean, entryOf(&winPostMessage), "Post a Windows message",
                     {{lng, "windowHandle"},
                      {lng, "message"},
                      {static_cast<std::uint16_t>(kQelTypeShort), "wparam"},
                      {lng, "lparam"}},
                     cls);
  Qel_WindowFunction("cwWinSysFreeSpace", lng, entryOf(&winSysFreeSpace),
                     "Return percent free space in Windows user heap", {}, cls);
  Qel_WindowFunction("cwWinGDIFreeSpace", lng, entryOf(&winGDIFreeSpace),
                     "Return percent free space in Windows GDI heap", {}, cls);
  Qel_WindowFunction("cwReinitPalette", none, entryOf(&reinitPalette), "Reinitialize global palette");
  Qel_FinishWindowDrawSyms(cls);
  cQelGlobalSym *g = Qel_AddCppGlobal("cwDestroyUserWindows", lng, &gQel->DestroyUserWindows, 0);
  Qel_AddCppExternalName(g, "gQel->DestroyUserWindows");
  g->gsym_procvisible = 1;
}

// The native sizes behind the language's window classes: a language
// subclass's fields follow them.
std::int32_t Qel_OwnerClassSize(std::int16_t id) {
  switch (id) {
  case kQelIDWindow: return static_cast<std::int32_t>(sizeof(cQelWindow));
  case kQelIDScreenWindow: return static_cast<std::int32_t>(sizeof(cQelProxyScreenWindow));
  case kQelIDDialogWindow: return static_cast<std::int32_t>(sizeof(cQelUserDialogWindow));
  case kQelIDApplication: return static_cast<std::int32_t>(sizeof(cQelUserApplication));
  default: break;
  }
  if (std::int32_t size = Qel_ControlClassSize(id))
    return size;
  Qel_Assert("uwindow", 1);
}
