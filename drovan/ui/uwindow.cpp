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
#include "drovan/registration.h"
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

// Gives the language its cwWindow class: small entry functions adapt native window calls to the
// language's argument and result types, and Qel_FinishWindowSyms registers them beside member
// functions that are bound directly. An entry that goes on to a method of its own window sets
// gQel->VirtualDispatch just before the call. The class is registered in portions, with the drag
// and drawing methods added by separate functions in between, so the order of those calls matters.
// Qel_OwnerClassSize tells how much native memory precedes the fields of a language subclass.
void Qel_DoWatchCursor(std::int16_t onoff);

// ---- The language class cwWindow --------------------------------------------------------------

namespace {

// The entries for the links between windows, for isDestroyed and for the clipboard do without this
// check, so isDestroyed can be asked of a window that is already destroyed.
void checkAlive(cQelWindow *w) { Qel_CheckWindowAlive(w); }

using W = cQelWindow;

std::int32_t canDrawEntry(W *self) {
  checkAlive(self);
  return self->myPort ? 1 : 0;
}

// A window whose parent link points to itself is a part of its parent that
// programs do not see.
W *visible(W *w) { return w && w->myParent != w ? w : nullptr; }
// A hidden first child is stepped over, but only one. With children H, A, B, where H is its own
// parent, the answer is A; with H alone it is null, and so it is when the second child is hidden
// too.
W *firstChildEntry(W *self) {
  W *first = self->myFirstChild;
  return first && first->myParent == first ? visible(first->myNextSibling) : first;
}
W *lastChildEntry(W *self) { return visible(self->myLastChild); }
W *nextSiblingEntry(W *self) { return visible(self->myNextSibling); }
// With siblings H, A, B and H hidden, going back from B gives A and from A gives null, so the walk
// ends before H.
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
  // The native side works with a width, the language with yes or no. A width of 3 reads as true,
  // but setting true asks for a width of 1, so reading and writing back does not keep the 3.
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
  // A null string is passed on as an empty one, and the result is reduced to 1 or 0.
  return self->copyToCB(text ? text : "") ? 1 : 0;
}

// The clipboard's text as a collected string.
char *getFromCBEntry(W *self) {
  gQel->VirtualDispatch = 1;
  char *heap = self->getFromCB();
  if (!heap)
    return gQel_NullString;
  // The block from getFromCB belongs to this entry. It is copied first and freed after, since the
  // copy reads it; without the free, the block would be lost on each successful call.
  char *text = Qel_CopyString(heap);
  Qel_EnvFreePtr(heap);
  return text;
}

// ---- Static functions ----

void waitForClick() { Qel_RtWaitForClick(); }
void updateDisplay() { Qel_wUpdateDisplay(); }
void showConsole(std::int32_t show) { Qel_RtShowConsole(show); }
void doWatchCursor(std::int32_t onoff) { Qel_DoWatchCursor(static_cast<std::int16_t>(onoff)); }

// Accepts the whole run from cwCoordsPixels to cwCoordsCharacters, both included. A unit added
// outside these two ends is refused until the bounds here follow.
void checkCoords(std::int32_t units) {
  if (units < cwCoordsPixels || units > cwCoordsCharacters)
    Qel_RuntimeError("Illegal cwWindowCoords value (%d)", static_cast<int>(units));
}

// The check comes first so that an illegal unit is reported before it reaches the conversion. The
// factor is pixels per unit, hence the division: 1920 pixels at 96 per unit give 20.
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
  // Height needs the vertical factor, which is delivered separately from fx: 1080 pixels at 96 per
  // unit give 11.25.
  return Qel_wScreenHeight() / fy;
}

constexpr std::int32_t kPlatformWin32 = 2;
std::int32_t windowPlatformType() { return kPlatformWin32; }

std::int32_t winPostMessage(std::int32_t window, std::int32_t message, std::int16_t wparam,
                            std::int32_t lparam) {
  // The language carries the handle as a 32-bit number. Going through intptr_t widens it with its
  // sign, as Windows expects of a handle kept in 32 bits, and gives the cast an integer as wide as
  // a pointer.
  HWND hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
  // The two parameters are sign-extended as well: a wparam of -1 arrives with all bits set, not as
  // 65535.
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
  // The palette is reinitialized before the application realizes it, so that the realizing works
  // on the new state. Without an application object only the first step takes place.
  Qel_wReinitPalette();
  if (auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication))
    app->realizeSharedPalette(true);
}

} // namespace

// In the tables a row can belong to the one before it: parm rows describe the parameters of the
// preceding method, in order, and externalName goes with that method too. Moving a method
// therefore means moving its rows with it.
void Qel_FinishWindowSyms() {
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwWindow"),
      method(kBoolean, "allMouseMotion", dispatched<&W::allMouseMotion>(),
             "Returns whether all mouse motion events are being handled or just modified ones"),
      method(kVoid, "allMouseMotionSet", dispatched<&W::allMouseMotionSet>(),
             "Set whether unmodified mouse motion events will be dispatched to the window"),
      parm(kBoolean, "onoff"),
      method(kBoolean, "canDraw", entry(&canDrawEntry),
             "Returns whether drawing methods can be used on window"),
      method(kVoid, "configure", dispatched<&W::uConfigure>(), "Change position and size of window"),
      parm(kDouble, "newX"),
      parm(kDouble, "newY"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      externalName("uConfigure"),
      method("cwCursorShape", "cursorShape", dispatched<&W::cursorShape>(), "Returns current cursor"),
      method(kVoid, "cursorShapeSet", dispatched<&W::cursorShapeSet>(), "Set cursor for window"),
      parm("cwCursorShape", "curs"),
      method(kVoid, "destroy", guarded<&W::destroy, Qel_CheckWindowAlive>(),
             "Destroy window and all children"),
      end(),
  };
  Qel_TypeReg(table);
  Qel_FinishWindowDragSyms();
  // Opens the class again under the same name to carry on its list after the drag methods. Rows
  // with entry point at the functions above, which do their own checks, while guarded rows name
  // the check to go with the member.
  const cQelTypeReg rest[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwWindow"),
      inGroup(method(kQelIDWindow, "firstChild", entry(&firstChildEntry), "Return first child of window"),
              kQelGraphicsDocGroup10),
      inGroup(method(kQelIDWindow, "lastChild", entry(&lastChildEntry), "Return last child of window"),
              kQelGraphicsDocGroup10),
      inGroup(method(kQelIDWindow, "nextSibling", entry(&nextSiblingEntry), "Return next sibling of window"),
              kQelGraphicsDocGroup10),
      inGroup(
          method(kQelIDWindow, "prevSibling", entry(&prevSiblingEntry), "Return previous sibling of window"),
          kQelGraphicsDocGroup10),
      inGroup(method(kBoolean, "copyToCB", entry(&copyToCBEntry), "Copy string to clipboard"),
              kQelGraphicsDocGroup10),
      parm(kString, "str"),
      inGroup(method(kString, "getFromCB", entry(&getFromCBEntry), "Retrieve contents of clipboard"),
              kQelGraphicsDocGroup10),
      method(kBoolean, "hasBorder", entry(&hasBorderEntry), "Returns whether window has inscribed border"),
      externalName("borderWidth"),
      method(kVoid, "hasBorderSet", entry(&hasBorderSetEntry),
             "Controls whether inscribed window border is displayed"),
      parm(kBoolean, "newWidth"),
      externalName("borderWidthSet"),
      method(kDouble, "height", dispatched<&W::height>(), "Returns height of window"),
      method(kVoid, "hide", guarded<&W::hide, Qel_CheckWindowAlive>(), "Make window invisible"),
      method(kBoolean, "isDestroyed", entry(&isDestroyedEntry), "Returns whether window has been destroyed"),
      method(kBoolean, "isVisible", entry(&isVisibleEntry), "Returns visible state of window"),
      method(kVoid, "move", dispatched<&W::uMove>(), "Move window to new x,y position"),
      parm(kDouble, "newX"),
      parm(kDouble, "newY"),
      externalName("uMove"),
      method(kQelIDWindow, "parent", dispatched<&W::parent>(), "Return parent window"),
      method(kQelIDScreenWindow, "screenWindow", guarded<&W::toScreenWindow, Qel_CheckWindowAlive>(),
             "Returns top-level window associated with this window"),
      externalName("toScreenWindow"),
      method(kVoid, "show", guarded<&W::show, Qel_CheckWindowAlive>(), "Make window visible"),
      method(kVoid, "showHide", entry(&showHideEntry), "Make window visible or invisible"),
      parm(kBoolean, "doShow"),
      method(kVoid, "sizeSet", dispatched<&W::uSizeSet>(), "Change size of window"),
      parm(kDouble, "newWidth"),
      parm(kDouble, "newHeight"),
      externalName("uSizeSet"),
      method(kAny, "userData", guarded<&W::uUserData, Qel_CheckWindowAlive>(),
             "Returns user data stored with window"),
      externalName("uUserData"),
      method(kVoid, "userDataSet", guarded<&W::uUserDataSet, Qel_CheckWindowAlive>(),
             "Store arbitrary data with a window"),
      parm(kAny, "userData"),
      externalName("uUserDataSet"),
      method(kDouble, "width", dispatched<&W::width>(), "Returns width of window"),
      method(kDouble, "xPos", dispatched<&W::uXPos>(), "Returns x position of window"),
      externalName("uXPos"),
      method(kDouble, "yPos", dispatched<&W::uYPos>(), "Returns y position of window"),
      externalName("uYPos"),
      staticMethod(kVoid, "cwWaitForClick", entry(&waitForClick),
                   "Pause until the user clicks the mouse button"),
      staticMethod(kVoid, "cwUpdateDisplay", entry(&updateDisplay), "Process update events for the display"),
      staticMethod(kVoid, "cwShowConsole", entry(&showConsole), "Show or hide the console"),
      parm(kBoolean, "show", kBooleanTrue),
      staticMethod(kBoolean, "cwWinHelp", entry(&winHelp), "Invoke external help"),
      parm(kQelIDScreenWindow, "invokingWindow"),
      parm(kString, "helpfile"),
      parm("cwHelpCommand", "helpType", enumDefault<0>("cwHelpCommand")),
      parm(kString, "key", kEmptyString),
      parm(kLong, "contextNumber", kLongZero),
      staticMethod(kVoid, "cwDoWatchCursor", entry(&doWatchCursor), "Turn the watch cursor on or off"),
      parm(kBoolean, "onoff"),
      staticMethod(kDouble, "cwScreenWidth", entry(&screenWidth), "Return width of screen"),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod(kDouble, "cwScreenHeight", entry(&screenHeight), "Return height of screen"),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      staticMethod("cwWindowPlatform", "cwWindowPlatformType", entry(&windowPlatformType),
                   "Return window platform type"),
      staticMethod(kBoolean, "cwWinPostMessage", entry(&winPostMessage), "Post a Windows message"),
      parm(kLong, "windowHandle"),
      parm(kLong, "message"),
      parm(kShort, "wparam"),
      parm(kLong, "lparam"),
      staticMethod(kLong, "cwWinSysFreeSpace", entry(&winSysFreeSpace),
                   "Return percent free space in Windows user heap"),
      staticMethod(kLong, "cwWinGDIFreeSpace", entry(&winGDIFreeSpace),
                   "Return percent free space in Windows GDI heap"),
      function(kVoid, "cwReinitPalette", entry(&reinitPalette), "Reinitialize global palette"),
      end(),
  };
  Qel_TypeReg(rest);
  Qel_FinishWindowDrawSyms();
  // The row holds the address of a field inside gQel, so gQel must exist when this runs and stay
  // in place for as long as the language uses the global.
  const cQelTypeReg globals[] = {
      global(kLong, "cwDestroyUserWindows", &gQel->DestroyUserWindows, "gQel->DestroyUserWindows",
             kQelRegGlobalProcVisible),
      end(),
  };
  Qel_TypeReg(globals);
}

// The native sizes behind the language's window classes: a language
// subclass's fields follow them.
std::int32_t Qel_OwnerClassSize(std::int16_t id) {
  // Screen windows, dialogs and the application are sized by their proxy or user classes, not by a
  // plain window. The size must cover the class really built, or the first language field would
  // lie on top of native members.
  switch (id) {
  case kQelIDWindow: return static_cast<std::int32_t>(sizeof(cQelWindow));
  case kQelIDScreenWindow: return static_cast<std::int32_t>(sizeof(cQelProxyScreenWindow));
  case kQelIDDialogWindow: return static_cast<std::int32_t>(sizeof(cQelUserDialogWindow));
  case kQelIDApplication: return static_cast<std::int32_t>(sizeof(cQelUserApplication));
  default: break;
  }
  // A size of 0 means that the identifier is not a control either.
  if (std::int32_t size = Qel_ControlClassSize(id))
    return size;
  // No value is returned after this, so the function relies on Qel_Assert not coming back.
  Qel_Assert("uwindow", 1);
}
