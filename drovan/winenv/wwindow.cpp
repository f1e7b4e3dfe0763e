// cQelWindow: handle link, tree, pixel geometry, visibility, clipboard text
// and the forwarding of colour and palette changes.
#include "winenv/wwindow.h"

#include "corelang/datatype.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/wrapper.h"
#include "win32/win32.h"
#include "winenv/wpopup.h"
#include "winenv/wscreenw.h"

#include <cstring>
#include <string>

namespace {

// The myKind value that hideCombo requires before it sends the drop-down message.
constexpr std::int32_t kComboBoxKind = 15;

// The screen's window-background brush (the screen device keeps it once the
// graphics layer exists; until then it lives here).
HBRUSH gWindowBackgroundBrush = nullptr;

} // namespace

// A new object has no Win32 window, parent or port, so toWindowHandle and deviceContext answer
// null until others set them. The type set here is what Qel_wWindowObject later tests.
cQelWindow::cQelWindow()
    : myWindowHandle(nullptr), myDestroyed(0), myRefData(nullptr), myVisible(0),
      myContainerCode(kQelNotContained), myHasBorder(0), myUserData(kQelTypeUnknown, 0), mySysColorNotify(0),
      myAllMouseMotion(0), myCursorShape(0), myParent(nullptr), myFirstChild(nullptr), myLastChild(nullptr),
      myFirstPopupMenu(nullptr), myLastPopupMenu(nullptr), myNextSibling(nullptr), myPrevSibling(nullptr),
      myPort(nullptr), myKind(0) {
  SetTypeID(kQelIDWindow);
}

// The reverse of saveHandle: it turns the pointer kept in the window's user data back into an
// object, or answers null when any check fails.
cQelWindow *Qel_wWindowObject(HWND hwnd) {
  // Only windows of the layer, and only values that start a live block of
  // the collected memory, are taken for window objects.
  if (!hwnd || !IsWindow(hwnd))
    return nullptr;
  void *object = reinterpret_cast<void *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // The block test must come before typeID, because user data may hold any value and reading a
  // type through a foreign one would touch arbitrary memory.
  if (!object || !Qel_IsMemoryBlock(object))
    return nullptr;
  auto *window = static_cast<cQelWindow *>(object);
  short type = window->typeID();
  // The range is checked before the cast to unsigned: a type of -1 would otherwise become 65535
  // and be looked up as a real one.
  if (type < kQelTypeObject || type >= kQelTypeTableSize ||
      !Qel_IDIsKindOfID(static_cast<std::uint16_t>(type), kQelIDWindow))
    return nullptr;
  return window;
}

void cQelWindow::refDataSet(void *data) { myRefData = data; }
void *cQelWindow::refData() { return myRefData; }
void cQelWindow::userDataSet(Any data) { myUserData = data; }
Any cQelWindow::userData() { return myUserData; }

void cQelWindow::destroy() {
  if (myParent)
    myParent->removeChild(this);
  for (cQelMenuPopup *menu = myFirstPopupMenu; menu;) {
    // The next link is read first because removePopupMenu clears it; a menu that unlinked itself
    // during the call would otherwise end the loop early.
    cQelMenuPopup *next = menu->myNextPopup;
    menu->handleWIN32Destroy();
    menu = next;
  }
  myFirstPopupMenu = myLastPopupMenu = nullptr;
  if (!myDestroyed) {
    HWND h = toWindowHandle();
    // Set before DestroyWindow, which sends its messages before it returns, so handlers run by
    // them already find the window marked as destroyed.
    myDestroyed = 1;
    if (h)
      DestroyWindow(h);
  }
  myDestroyed = 1;
}

namespace {

// Screen windows that are not MDI children, and the application, report
// screen coordinates; everything else is relative to its parent.
bool reportsScreenCoords(cQelWindow *w) {
  if (w->myContainerCode != kQelContainerScreen)
    return false;
  if (w == gQel->UserApplication)
    return true;
  return !static_cast<cQelScreenWindow *>(w)->myIsMDI;
}

// Takes the outer corner in screen coordinates and, unless the window reports those, converts it
// to the parent's client area. With the parent's client origin at (100, 50), a window at (130, 90)
// answers (30, 40). assertLine tells which caller met a missing parent.
POINT topLeft(cQelWindow *w, std::int16_t assertLine) {
  RECT r{};
  GetWindowRect(w->toWindowHandle(), &r);
  POINT p{r.left, r.top};
  if (reportsScreenCoords(w))
    return p;
  if (!w->myParent)
    Qel_Assert("wwindow", assertLine);
  ScreenToClient(w->myParent->toWindowHandle(), &p);
  return p;
}

} // namespace

std::int32_t cQelWindow::xPos() { return topLeft(this, 111).x; }
std::int32_t cQelWindow::yPos() { return topLeft(this, 131).y; }

// With a parent this is the outer width, frame included; without one it is the width of the client
// area. wHeight follows the same rule.
std::int32_t cQelWindow::wWidth() {
  RECT r{};
  if (myParent)
    GetWindowRect(toWindowHandle(), &r);
  else
    GetClientRect(toWindowHandle(), &r);
  return r.right - r.left;
}

std::int32_t cQelWindow::wHeight() {
  RECT r{};
  if (myParent)
    GetWindowRect(toWindowHandle(), &r);
  else
    GetClientRect(toWindowHandle(), &r);
  return r.bottom - r.top;
}

std::int32_t cQelWindow::borderWidth() { return myHasBorder; }

void cQelWindow::move(std::int32_t x, std::int32_t y) {
  MoveWindow(toWindowHandle(), x, y, wWidth(), wHeight(), TRUE);
}

void cQelWindow::sizeSet(std::int32_t width, std::int32_t height) {
  MoveWindow(toWindowHandle(), xPos(), yPos(), width, height, TRUE);
}

void cQelWindow::configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  // The move keeps the old size; sizeSet then reads the position back from the window, so it keeps
  // the place just set.
  move(x, y);
  sizeSet(width, height);
}

// Any non-zero value turns the border on, but the value itself is stored and returned by
// borderWidth. Without a handle only the field changes.
void cQelWindow::borderWidthSet(std::int32_t on) {
  HWND h = toWindowHandle();
  if (on != myHasBorder && h) {
    LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
    style = on ? (style | WS_BORDER) : (style & ~LONG_PTR(WS_BORDER));
    SetWindowLongPtr(h, GWL_STYLE, style);
    RECT r{};
    // The outer size is measured before the moves and restored by the second one, so a new border
    // takes its room from the client area.
    GetWindowRect(h, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    POINT p{0, 0};
    if (myContainerCode != 0) {
      if (!myParent)
        Qel_Assert("wwindow", 217);
      p = POINT{r.left, r.top};
      ScreenToClient(myParent->toWindowHandle(), &p);
    }
    // Moving once and back makes the frame be computed again.
    int b = GetSystemMetrics(SM_CXBORDER), cy = GetSystemMetrics(SM_CYBORDER);
    MoveWindow(h, p.x - b, p.y - b, width + 2 * b, height + 2 * cy, TRUE);
    MoveWindow(h, p.x, p.y, width, height, TRUE);
  }
  myHasBorder = on;
}

// Goes by myVisible, not by the state Win32 holds, so a repeated call sends nothing. hide works
// the same way.
void cQelWindow::show() {
  if (!myVisible)
    ShowWindow(toWindowHandle(), SW_SHOW);
  myVisible = 1;
}

void cQelWindow::hide() {
  if (myVisible) {
    ShowWindow(toWindowHandle(), SW_HIDE);
    // An open drop-down list is a window of its own, which hiding its container does not close.
    hideCombo();
  }
  myVisible = 0;
}

// Containers pass the call down to their children; a control ends the descent and closes its list
// only if it is a combo box.
void cQelWindow::hideCombo() {
  if (myContainerCode != kQelContainerControl) {
    for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
      if (c != this)
        c->hideCombo();
    return;
  }
  if (myKind == kComboBoxKind)
    SendMessage(toWindowHandle(), 0x014F /* CB_SHOWDROPDOWN */, FALSE, 0);
}

// Appends at the tail, so the list keeps the order of adding. The child must not be linked
// elsewhere, as its old sibling links are overwritten.
void cQelWindow::addChild(cQelWindow *child) {
  child->myParent = this;
  child->myNextSibling = nullptr;
  child->myPrevSibling = myLastChild;
  if (myLastChild)
    myLastChild->myNextSibling = child;
  else
    myFirstChild = child;
  myLastChild = child;
}

// The child must be in this list. Removing an only child takes the first branch and, with no next
// sibling, clears both ends.
void cQelWindow::removeChild(cQelWindow *child) {
  cQelWindow *prev = child->myPrevSibling, *next = child->myNextSibling;
  if (child == myFirstChild) {
    myFirstChild = next;
    if (next)
      next->myPrevSibling = nullptr;
    else
      myLastChild = nullptr;
  } else if (child == myLastChild) {
    if (!prev)
      Qel_Assert("wwindow", 266);
    myLastChild = prev;
    prev->myNextSibling = nullptr;
  } else {
    if (!prev)
      Qel_Assert("wwindow", 272);
    if (!next)
      Qel_Assert("wwindow", 273);
    prev->myNextSibling = next;
    next->myPrevSibling = prev;
  }
  child->myNextSibling = child->myPrevSibling = nullptr;
}

void cQelWindow::handleChildNotify(cQelWindow *, std::int32_t, std::int32_t, void *) {}
void cQelWindow::handleChar(std::int32_t, std::int32_t, std::int32_t) {}

HWND cQelWindow::toWindowHandle() {
  return myWindowHandle ? static_cast<HWND>(myWindowHandle->getVoid()) : nullptr;
}

// The handle is wrapped in a container object that toWindowHandle unwraps; a null handle drops the
// wrapper.
void cQelWindow::windowHandleSet(HWND handle) {
  myWindowHandle = handle ? Qel_Container(static_cast<void *>(handle)) : nullptr;
}

// Climbs parent by parent; reaching a window without one here is an error, whereas
// getWIN32Instance then answers null.
cQelScreenWindow *cQelWindow::toScreenWindow() {
  if (!myParent)
    Qel_Assert("wwindow", 1365);
  return myParent->toScreenWindow();
}

LRESULT cQelWindow::handleWIN32Message(UINT, WPARAM, LPARAM) { return 0; }

HINSTANCE cQelWindow::getWIN32Instance() { return myParent ? myParent->getWIN32Instance() : nullptr; }

void cQelWindow::setDefaultButtonChild(cQelPushButton *button) {
  if (myParent)
    myParent->setDefaultButtonChild(button);
}

void cQelWindow::handleWIN32Char(std::int32_t, std::int32_t) {}

std::int32_t cQelWindow::processWIN32Traversal(cQelWindow *, std::int32_t, std::int32_t) { return 0; }

void cQelWindow::handleWIN32SysColorChange() {
  // The old brush is released before its replacement is made, or each colour change would leak a
  // GDI object.
  if (gWindowBackgroundBrush)
    DeleteObject(gWindowBackgroundBrush);
  gWindowBackgroundBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  if (myPort)
    Qel_wPortSysColorChange(myPort);
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    if (c->mySysColorNotify)
      c->handleWIN32SysColorChange();
}

std::int32_t cQelWindow::handleQueryNewPalette(HWND window) {
  std::int32_t any = 0;
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    any |= c->handleQueryNewPalette(window);
  return any;
}

void cQelWindow::handlePaletteReinit() {
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    c->handlePaletteReinit();
}

HDC cQelWindow::deviceContext() { return myPort ? Qel_wPortDC(myPort) : nullptr; }

void cQelWindow::addPopupMenu(cQelMenuPopup *menu) {
  menu->myNextPopup = nullptr;
  menu->myPrevPopup = myLastPopupMenu;
  if (myLastPopupMenu)
    myLastPopupMenu->myNextPopup = menu;
  else
    myFirstPopupMenu = menu;
  myLastPopupMenu = menu;
}

// The list is searched first, so a menu that is not in it is ignored, unlike in removeChild.
void cQelWindow::removePopupMenu(cQelMenuPopup *menu) {
  bool found = false;
  for (cQelMenuPopup *m = myFirstPopupMenu; m && !found; m = m->myNextPopup)
    found = m == menu;
  if (!found)
    return;
  cQelMenuPopup *prev = menu->myPrevPopup, *next = menu->myNextPopup;
  if (menu == myFirstPopupMenu) {
    myFirstPopupMenu = next;
    if (next)
      next->myPrevPopup = nullptr;
    else
      myLastPopupMenu = nullptr;
  } else if (menu == myLastPopupMenu) {
    myLastPopupMenu = prev;
    prev->myNextPopup = nullptr;
  } else {
    if (!prev)
      Qel_Assert("wwindow", 1207);
    if (!next)
      Qel_Assert("wwindow", 1208);
    prev->myNextPopup = next;
    next->myPrevPopup = prev;
  }
  menu->myNextPopup = menu->myPrevPopup = nullptr;
}

// Needs the handle to be set already; until this has run, Qel_wWindowObject cannot find the object
// from its window.
void cQelWindow::saveHandle() {
  if (HWND h = toWindowHandle())
    SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

std::int32_t cQelWindow::allMouseMotion() { return myAllMouseMotion; }
void cQelWindow::allMouseMotionSet(std::int32_t) {}
std::int32_t cQelWindow::cursorShape() { return myCursorShape; }
void cQelWindow::cursorShapeSet(std::int32_t) {}

// Null or empty text answers 0 and leaves the clipboard as it was.
std::int32_t cQelWindow::copyToCB(const char *text) {
  HWND h = toWindowHandle();
  if (!h || !text || !*text)
    return 0;
  // Every line end (LF, CR, or CR LF) becomes CR LF.
  std::string converted;
  for (const char *p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      // Skipping the LF makes a CR LF pair count once, while LF CR counts as two line ends:
      // "a\r\nb" gets one break, "a\n\rb" two.
      if (*p == '\r' && p[1] == '\n')
        ++p;
      converted += "\r\n";
    } else {
      converted += *p;
    }
  }
  // The extra zeroed byte is the terminator, which the copy does not write. The clipboard requires
  // a movable block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, converted.size() + 1);
  if (!block)
    return 0;
  char *bytes = static_cast<char *>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(bytes, converted.data(), converted.size());
  GlobalUnlock(block);
  // Opened only once the block is filled, so a failed allocation leaves the old contents alone.
  if (!OpenClipboard(h)) {
    GlobalFree(block);
    return 0;
  }
  EmptyClipboard();
  // Once this succeeds the system owns the block, so it is not freed here as on the earlier exits.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  return 1;
}

// Null means no window, no text format or a clipboard that would not open; data that cannot be
// read gives a one-byte block instead.
char *cQelWindow::getFromCB() {
  HWND h = toWindowHandle();
  if (!h || !IsClipboardFormatAvailable(CF_TEXT))
    return nullptr;
  if (!OpenClipboard(h))
    return nullptr;
  char *copy = nullptr;
  HANDLE data = GetClipboardData(CF_TEXT);
  std::size_t size = data ? GlobalSize(data) : 0;
  const char *text = data ? static_cast<const char *>(GlobalLock(data)) : nullptr;
  if (!text || size == 0) {
    copy = static_cast<char *>(Qel_EnvAllocPtr(1, 1));
  } else {
    // The block's size, plus a terminator should the text fill it.
    copy = static_cast<char *>(Qel_EnvAllocPtr(size + 1, 1));
    // The length is bounded by the block: 8 bytes holding "abc" and a null copy 3, while 8 bytes
    // without a null copy 8 into 9. No terminator is written, so the code relies on the allocation
    // being zeroed.
    if (copy)
      std::memcpy(copy, text, strnlen(text, size));
    GlobalUnlock(data);
  }
  // Closed only after the copy, because the data belongs to the clipboard and may not be used
  // afterwards.
  CloseClipboard();
  return copy;
}
