// The language's top-level windows: handler calls become handleMessage
// events (screen window, dialog and application alike), and the language
// class cwScreenWindow.
#include "ui/uscreenw.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/wsnotify.h"
#include "drovan/registration.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "ui/uevents.h"
#include "ui/uinspect.h"
#include "ui/uutils.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wdlg.h"
#include "winenv/wdrarea.h"
#include "winenv/wutils.h"

namespace {

// cwWindowMessage codes.
// The toolkit's command identifiers of language menu items.
constexpr std::int32_t kMenuIdOffset = 0x3000;
// handleMenuPopup tags the menu it passes on with this number, so it has to stay the type number
// under which the language knows cwMenu.
constexpr short kMenuClassID = 129; // cwMenu

// The type number is looked up by name on the first call and kept in the static. Zero doubles as
// the mark for not yet known, so a lookup that yields 0 is tried again on the next call. Both key
// paths, handleChar and handleChildNotify, depend on it to give the modifiers their enumeration
// type.
short modifiersType() {
  static short type = 0;
  if (!type)
    type = static_cast<short>(Qel_WindowEnumType("cwKeyboardModifiers"));
  return type;
}

// While the debugger owns the screen, an error dialog shows or an abort is
// pending, redraws and resizes are not reported.
bool reportsSuspended() { return gQel_InDebugger || gQel_InErrorDialog || gQel_Abort; }

} // namespace

// The init event goes out while the window is still hidden, which lets a handler fill in the
// controls before they appear. Calling show on a window that is already visible sends no second
// init event, and neither does a destroyed one, but Base::show() is reached in these cases too.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::show() {
  if (!this->myVisible && !this->myDestroyed)
    send(this, kQelDialogInitEvent, 0, Any());
  Base::show();
}

// Turns a child's notification into a language event. The untyped data pointer means something
// different for different messages, so the switch first converts it into a typed param2, and one
// send at the end passes it on. A new message that carries data needs its own case here, or its
// data is dropped.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleChildNotify(cQelWindow *source, std::int32_t message,
                                                          std::int32_t param1, void *data) {
  // Messages that set nothing below, such as a focus change, go out with this integer 0 as param2.
  Any param2(0);
  switch (message) {
  case kQelUpdateEvent:
  case kQelResizeEvent: {
    // A toolkit drawing area among the children reports its own rectangle
    // (pixels of the area); every other update or resize is a unit rectangle.
    auto *area = dynamic_cast<cQelDrawingArea *>(source);
    // Since data is untyped, comparing it with the area's own myUpdateRect is what tells the two
    // layouts apart. The test has to come before the cast to QelUnitRect below, which would read a
    // cQelRectangle with the wrong layout. A null myUpdateRect, or a pointer to something else,
    // falls through to the unit rectangle.
    if (message == kQelUpdateEvent && area && area->myUpdateRect && data == area->myUpdateRect) {
      cQelRectangle *own = area->myUpdateRect;
      // The handler gets a new rectangle with the same four values instead of the area's own
      // object, so changing it leaves the area's update rectangle alone.
      param2 = Any(kQelTypeRectangle, cQelRectangle::create(own->x(), own->y(), own->width(), own->height()));
      break;
    }
    // Reached for a resize from whatever source, and for an update that did not carry the area's
    // own rectangle. The data must then point to a QelUnitRect; null stops at the assertion.
    auto *r = static_cast<QelUnitRect *>(data);
    QEL_ASSERT(r, "uscreenw", 1);
    param2 = Any(kQelTypeRectangle, cQelRectangle::create(r->x, r->y, r->width, r->height));
    break;
  }
  // The modifiers travel in the pointer value itself, so data is not an address here and must not
  // be dereferenced. The cast goes through intptr_t because a pointer may be wider than int.
  case kQelKeyDownEvent:
  case kQelKeyUpEvent:
    param2 = Any(modifiersType(), static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
    break;
  case kQelFocusEvent:
    // A non-zero param1 means that the child gained the focus. When it lost it, myFocusChild keeps
    // its value until another child reports a gain. The cast is unchecked, so whatever sends this
    // message with param1 set has to be a cQelControl.
    if (param1)
      this->myFocusChild = static_cast<cQelControl *>(source);
    break;
  case kQelMouseDownEvent:
  case kQelMouseUpEvent:
  case kQelMouseMotionEvent:
  case kQelMouseDoubleClickEvent:
  case kQelRightMouseEvent:
    // The application reports no data with its children's mouse events.
    if constexpr (ClassID != kQelIDApplication)
      param2 = Any(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
    break;
  default: break;
  }
  // The child remains the source of the event, which is how a handler of the window can tell its
  // controls apart.
  send(source, message, param1, param2);
}

// One toolkit call covers press and release, and isDown picks the event. The modifiers get the
// same enumeration type as in handleChildNotify, so a handler reads param2 alike whether the key
// went to the window or to a child.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleChar(std::int32_t key, std::int32_t modifiers,
                                                   std::int32_t isDown) {
  send(this, isDown ? kQelKeyDownEvent : kQelKeyUpEvent, key,
       Any(modifiersType(), static_cast<int>(modifiers)));
}

// Closing just sends the close event; nothing here destroys the window, which is left to whoever
// handles the event. myClosing guards against recursion: if the handler calls close() again, the
// inner call returns 0 without sending a second event.
template <class Base, short ClassID>
std::int32_t cQelLanguageWindow<Base, ClassID>::close() {
  if (myClosing)
    return 0;
  myClosing = 1;
  try {
    send(this, kQelCloseEvent, 0, Any(0));
  } catch (...) {
    // The flag must be cleared when a handler throws as well, or later calls of close() would
    // return at the top and the window could no longer report a close.
    myClosing = 0;
    throw;
  }
  myClosing = 0;
  return 0;
}

// Windows other than the application hand their activation to Qel_PostWindowEvent instead of
// sending it from inside this call. The choice is made at compile time from ClassID, so an
// instantiation contains just one of the two paths.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleActivate(std::int32_t active) {
  // The application's own activation is sent at once.
  if constexpr (ClassID == kQelIDApplication)
    send(this, kQelActivateEvent, active, Any(0));
  else
    Qel_PostWindowEvent(this, this, kQelActivateEvent, active, nullptr);
}

// The program sees its own item number: toolkit identifier 0x3005 arrives as 5. The item's state
// goes into param2. The source is the window passed in, which need not be this object.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMenuCommand(cQelScreenWindow *window, cQelObject *,
                                                          cQelMenuItem *, std::int32_t identifier,
                                                          std::int32_t state) {
  send(window, kQelMenuCommandEvent, identifier - kMenuIdOffset, Any(static_cast<int>(state)));
}

// The identifier is shifted as in handleMenuCommand, and param2 carries the menu object itself,
// which gives a handler the chance to work on the menu it names.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMenuPopup(cQelScreenWindow *window, cQelObject *menu,
                                                        std::int32_t identifier) {
  send(window, kQelMenuPopupEvent, identifier - kMenuIdOffset, Any(kMenuClassID, menu));
}

// The port is told its new pixel size first, and the unit rectangle is computed from its scale
// factors after that, so the order of these two steps matters. Once the window is destroyed it
// returns before looking at the port.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleContentResize(std::int32_t width, std::int32_t height) {
  if (reportsSuspended() || this->myDestroyed)
    return;
  cQelPort *port = this->myPort;
  QEL_ASSERT(port && myRectangle, "uscreenw", 2);
  Qel_wPortResized(port, width, height);
  // The whole content area, from pixel 0,0.
  auto *r = Qel_NewUnitRect(-port->myXPixelOffset * port->myXUnitsPerPixel + port->myXOrigin,
                            -port->myYPixelOffset * port->myYUnitsPerPixel + port->myYOrigin,
                            width * port->myXSizeUnitsPerPixel, height * port->myYSizeUnitsPerPixel);
  // The rectangle is handed over with the event and is not freed here, so it must not be used
  // after this call.
  Qel_PostWindowEvent(this, this, kQelResizeEvent, 0, r);
}

// The same conversion as in handleContentResize, but for the damaged part only. With offset 10,
// 0.5 units per pixel and origin 0, x = 30 gives (30 - 10) * 0.5 = 10. The port's size has not
// changed, so the port itself is left as it is.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleContentRedraw(std::int32_t x, std::int32_t y,
                                                            std::int32_t width, std::int32_t height) {
  if (reportsSuspended() || this->myDestroyed)
    return;
  cQelPort *port = this->myPort;
  QEL_ASSERT(port && myRectangle, "uscreenw", 3);
  auto *r = Qel_NewUnitRect((x - port->myXPixelOffset) * port->myXUnitsPerPixel + port->myXOrigin,
                            (y - port->myYPixelOffset) * port->myYUnitsPerPixel + port->myYOrigin,
                            width * port->myXSizeUnitsPerPixel, height * port->myYSizeUnitsPerPixel);
  Qel_PostWindowEvent(this, this, kQelUpdateEvent, 0, r);
}

// Common path of the window's own mouse events: the modifiers go into param1 and the position, as
// a point, into param2. A destroyed window reports nothing, but the debugger, error dialog and
// abort states that hold back redraws do not stop mouse events.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::mouseMessageHelper(std::int32_t message, std::int32_t x,
                                                           std::int32_t y, std::int32_t modifiers) {
  if (this->myDestroyed)
    return;
  cQelPort *port = this->myPort;
  QEL_ASSERT(port && myPoint, "uscreenw", 4);
  // The single point made by makePort is moved for each mouse message, which saves creating an
  // object per motion event. Its coordinates therefore hold just until the next mouse message.
  myPoint->MoveTo(x * port->myXUnitsPerPixel + port->myXOrigin, y * port->myYUnitsPerPixel + port->myYOrigin);
  send(this, message, modifiers, Any(kQelTypePoint, myPoint));
}

// This handler and the three after it differ in the message code alone; a change in how positions
// or modifiers are reported belongs in mouseMessageHelper.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseDownEvent, x, y, m);
}

template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseUpEvent, x, y, m);
}

template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t m) {
  mouseMessageHelper(kQelMouseMotionEvent, x, y, m);
}

template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMouseDoubleClick(std::int32_t x, std::int32_t y,
                                                               std::int32_t m) {
  mouseMessageHelper(kQelMouseDoubleClickEvent, x, y, m);
}

// No timer identifier is reported, param1 being 0, so a program with several timers has to tell
// them apart by the user data.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleTimer(Any userData) {
  send(this, kQelTimerEvent, 0, userData);
}

// The language gets the first chance at the event, and a true answer ends the handling here.
// Otherwise the toolkit class handles it with its default behaviour, and it gets the constant 1 as
// its flag, not the flag this call came with.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::handleMessage(std::int32_t flag, cQelObject *source,
                                                      std::int32_t message, std::int32_t param1, Any param2) {
  if (Qel_OfferEventToLanguage(this, flag, ClassID, &QelHandleMessageKey<Base, ClassID>::key, source, message,
                               param1, param2))
    return;
  gQel->VirtualDispatch = 1;
  Base::handleMessage(1, source, message, param1, param2);
}

// Must run before the first resize, redraw or mouse event, because those handlers assert that the
// port, myRectangle or myPoint exist. The proxy window calls it from its constructor body, when
// the toolkit base that it hands to the port as this is already built.
template <class Base, short ClassID>
void cQelLanguageWindow<Base, ClassID>::makePort(double width, double height, std::int32_t units) {
  cQelScreen *screen = Qel_CurrentScreen();
  this->myPort = Qel_NewWindowPort(0, 0, width, height, screen, this, units);
  myPoint = cQelPoint::create(0, 0);
  myRectangle = cQelRectangle::create(0, 0, 0, 0);
}

// The member templates are defined in this source file, so other files can link only against the
// specialisations instantiated here. Another base class or class number needs its own line.
template class cQelLanguageWindow<cQelScreenWindow, kQelIDScreenWindow>;
template class cQelLanguageWindow<cQelDialogWindow, kQelIDDialogWindow>;
template class cQelLanguageWindow<cQelApplication, kQelIDApplication>;

// ---- cQelProxyScreenWindow ----------------------------------------------------------------

cQelProxyScreenWindow::cQelProxyScreenWindow(const char *title, double x, double y, double width,
                                             double height, std::int32_t visible, std::int32_t style,
                                             std::int32_t units)
    : cQelLanguageWindow(title ? title : "", x, y, width, height, visible, style, units) {
  makePort(width, height, units);
}

// For windows made from C++ code. The type number is set by hand after construction, whereas the
// language's constructor, screenWindowInit, goes through Qel_NewForLanguage. A null title is
// turned into an empty one by the constructor.
cQelProxyScreenWindow *cQelProxyScreenWindow::create(const char *title, double x, double y, double width,
                                                     double height, std::int32_t visible, std::int32_t style,
                                                     std::int32_t units) {
  auto *w = new cQelProxyScreenWindow(title, x, y, width, height, visible, style, units);
  w->SetTypeID(kQelIDScreenWindow);
  return w;
}

// ---- The language class cwScreenWindow ---------------------------------------------------

namespace {

using SW = cQelScreenWindow;

cQelProxyScreenWindow *screenWindowInit(cQelObject *, const char *title, double x, double y, double width,
                                        double height, std::int32_t visible, std::int32_t style,
                                        std::int32_t units) {
  return Qel_NewForLanguage<cQelProxyScreenWindow>(title, x, y, width, height, visible, style, units);
}

// The checks come first and the dispatch flag is set directly before the member call, a pattern
// shared by the other entries. Keep the two lines together, so that nothing in between can run
// with the flag already set or change it.
std::int32_t backgroundColorRGBSetEntry(SW *self, double red, double green, double blue) {
  Qel_CheckWindowAlive(self);
  Qel_CheckColorLevels(red, green, blue);
  gQel->VirtualDispatch = 1;
  return self->backgroundColorRGBSet(red, green, blue);
}

// Control kinds that can take the focus: push button, check box, text
// edit, list box, combo box, editor.
bool takesFocus(cQelControl *control) {
  switch (control->myKind) {
  case 0:
  case 1:
  case 4:
  case 9:
  case 15:
  case 16: return true;
  default: return false;
  }
}

void focusSetEntry(SW *self, cQelControl *control) {
  Qel_CheckWindowAlive(self);
  // A null control skips the kind test and is passed on to focusSet. The code counts on
  // Qel_RuntimeError not returning; otherwise a refused control would still get the focus.
  if (control && !takesFocus(control))
    Qel_RuntimeError("Focus can only be set to cwTextEdit, cwEditor, cwCheckBox, cwListBox, cwComboBox and "
                     "cwPushButton controls");
  gQel->VirtualDispatch = 1;
  self->focusSet(control);
}

std::int32_t timerAddEntry(SW *self, std::int32_t milliseconds, Any userData) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  return self->addTimer(milliseconds, userData);
}

// Workspace notifications: the language context deleted, execution back at
// top level, a code space deleted.
constexpr short kContextDeleted = 1, kTopLevel = 3, kCodeSpaceDeleted = 4;

// At the end of a top-level run the program's windows go, unless the
// program asked to keep them (cwDestroyUserWindows = 0).
cQelNotifier *cleanUpWindows(short code, std::int32_t) {
  // The notifier may be called with other codes too, and those must leave the windows alone.
  if (code != kContextDeleted && code != kTopLevel && code != kCodeSpaceDeleted)
    return nullptr;
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  // With DestroyUserWindows off, UserApplication keeps its value, so a later notification can
  // still destroy the windows once the setting is on again.
  if (gQel->DestroyUserWindows && app) {
    app->destroy();
    // Clearing the pointer keeps the next notification from calling destroy() on the same
    // application a second time.
    gQel->UserApplication = nullptr;
  }
  // Done even when the windows are kept: a run that stopped in the middle of a drag or with the
  // watch cursor on must not leave the mouse captured or the cursor marked as active.
  Qel_wReleaseCapture();
  gQel_WatchCursorActive = 0;
  return nullptr;
}

} // namespace

// The overridable entry: the dispatch flag comes first and is passed on.
void Qel_ScreenWindowHandleMessageEntry(std::int32_t flag, cQelScreenWindow *self, cQelObject *source,
                                        std::int32_t message, std::int32_t param1, Any param2) {
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

void Qel_FinishScreenWindowSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDScreenWindow);
  static bool notifierAdded = false;
  // Guards against a second call of this function, which would otherwise add the notifier again
  // and run the clean-up twice for one event.
  if (!notifierAdded) {
    Qel_SrAddNotifier(&cleanUpWindows, 0);
    notifierAdded = true;
  }
  using namespace dvreg;
  // Order matters in this table: parm lines belong to the constructor or method above them and
  // must match its entry's arguments. handleMessage lists four parameters although its entry also
  // takes the flag and the object. Where the C++ member has another name, externalName gives it,
  // as with timerAdd and addTimer. Methods that need no more than the alive check use guarded;
  // those with further checks or conversions have an entry above.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwScreenWindow"),
      addFlags(1), // its native class is the proxy variant
      constructor("cwScreenWindow", entry(&screenWindowInit), "Create and initialize screen window"),
      parm(kString, "title"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "visible", kBooleanFalse),
      parm("cwWindowStyle", "styleFlags", enumDefault<15>("cwWindowStyle")),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      method(arrayOf(kDouble), "backgroundColorRGB", guarded<&SW::backgroundColorRGB, Qel_CheckWindowAlive>(),
             "Return window's background color as RGB values"),
      method(kReturnStatus, "backgroundColorRGBSet", entry(&backgroundColorRGBSetEntry),
             "Set window's background color from RGB values"),
      parm(kDouble, "red"),
      parm(kDouble, "green"),
      parm(kDouble, "blue"),
      method(kVoid, "backingStoreSet", guarded<&SW::backingStoreSet, Qel_CheckWindowAlive>(),
             "Set backing store hint"),
      parm("cwBackingStore", "useBackingStore"),
      method(kVoid, "close", guarded<&SW::close, Qel_CheckWindowAlive>(), "Close the window"),
      method(kVoid, "controlSettingsRestore", guarded<&SW::controlSettingsRestore, Qel_CheckWindowAlive>(),
             "Restore the saved settings of the window's controls"),
      method(kVoid, "controlSettingsSave", guarded<&SW::controlSettingsSave, Qel_CheckWindowAlive>(),
             "Save the settings of the window's controls"),
      method(kVoid, "defaultButtonSet", guarded<&SW::defaultButtonSet, Qel_CheckWindowAlive>(),
             "Set push button to be default button"),
      parm(kQelIDPushButton, "defaultButton"),
      method(kVoid, "destroy", guarded<&SW::destroy, Qel_CheckWindowAlive>(),
             "Destroy screen window and all its controls"),
      method(kQelIDControl, "focus", guarded<&SW::focus, Qel_CheckWindowAlive>(),
             "Return control that has input focus"),
      method(kVoid, "focusSet", entry(&focusSetEntry), "Set input focus of dialog to specified control"),
      parm(kQelIDControl, "control"),
      method(kQelIDScrollBar, "hScrollBar", guarded<&SW::hScrollBar, Qel_CheckWindowAlive>(),
             "Return built-in horizontal scroll bar"),
      virtualMethod(kVoid, "handleMessage", entry(&Qel_ScreenWindowHandleMessageEntry),
                    "Handle messages in screen window"),
      parm(kQelIDWindow, "source"),
      parm("cwWindowMessage", "message"),
      parm(kLong, "param1"),
      parm(kAny, "param2"),
      method(kVoid, "iconify", guarded<&SW::iconify, Qel_CheckWindowAlive>(), "Iconify the window"),
      method(kVoid, "restore", guarded<&SW::restore, Qel_CheckWindowAlive>(), "Restore the window"),
      method(kVoid, "maximize", guarded<&SW::maximize, Qel_CheckWindowAlive>(), "Maximize the window"),
      inGroup(method(kBoolean, "isIconified", guarded<&SW::isIconified, Qel_CheckWindowAlive>(),
                     "Return whether current window is minimized"),
              kQelGraphicsDocGroup10),
      inGroup(method(kBoolean, "isMaximized", guarded<&SW::isMaximized, Qel_CheckWindowAlive>(),
                     "Return whether current window is maximized"),
              kQelGraphicsDocGroup10),
      method(kQelIDMenuBar, "menuBar", guarded<&SW::menuBar, Qel_CheckWindowAlive>(),
             "Return menu bar for screen window"),
      method(kVoid, "select", guarded<&SW::select, Qel_CheckWindowAlive>(), "Make window active"),
      method(kDouble, "shellHeight", guarded<&SW::uShellHeight, Qel_CheckWindowAlive>(),
             "Return height of window including scroll bars"),
      externalName("uShellHeight"),
      method(kDouble, "shellWidth", guarded<&SW::uShellWidth, Qel_CheckWindowAlive>(),
             "Return width of window including scroll bars"),
      externalName("uShellWidth"),
      method(kVoid, "show", guarded<&SW::show, Qel_CheckWindowAlive>(), "Make window visible"),
      method(kVoid, "raiseWindow", guarded<&SW::raiseWindow, Qel_CheckWindowAlive>(), "Raise window on top"),
      method(kLong, "timerAdd", entry(&timerAddEntry), "Set an interval timer for a window"),
      parm(kLong, "milliseconds"),
      parm(kAny, "userData", kNil),
      externalName("addTimer"),
      method(kVoid, "timerDelete", guarded<&SW::deleteTimer, Qel_CheckWindowAlive>(),
             "Cancel interval timer for a window"),
      parm(kLong, "timerID", kLongZero),
      externalName("deleteTimer"),
      method(kString, "title", guarded<&SW::uTitle, Qel_CheckWindowAlive>(),
             "Return text in window title bar"),
      externalName("uTitle"),
      method(kVoid, "titleSet", guarded<&SW::uTitleSet, Qel_CheckWindowAlive>(),
             "Set text in window title bar"),
      parm(kString, "title"),
      externalName("uTitleSet"),
      method(kVoid, "topmostSet", guarded<&SW::topmostSet, Qel_CheckWindowAlive>(),
             "Make window topmost (floating) window"),
      parm(kBoolean, "topmost_on"),
      method(kBoolean, "traversal", guarded<&SW::traversal, Qel_CheckWindowAlive>(),
             "Return current state of traversal handling"),
      method(kVoid, "traversalOrderSet", guarded<&SW::traversalOrderSet, Qel_CheckWindowAlive>(),
             "Specify traversal order"),
      parm(arrayOf(kQelIDControl), "traversal_array"),
      method(kVoid, "traversalSet", guarded<&SW::traversalSet, Qel_CheckWindowAlive>(),
             "Enable/disable tab/newline handling"),
      parm(kBoolean, "traversal_on"),
      method(kVoid, "modelessSet", guarded<&SW::modelessSet, Qel_CheckWindowAlive>(),
             "Enable/disable message handling when a modal dialog is active"),
      parm(kBoolean, "modeless_on", kBooleanTrue),
      method(kQelIDScrollBar, "vScrollBar", guarded<&SW::vScrollBar, Qel_CheckWindowAlive>(),
             "Return built-in vertical scroll bar"),
      end(),
  };
  Qel_TypeReg(table);
  // The viewer is attached to the class only after the table has been registered.
  Qel_AttachScreenWindowViewer(cls);
}
