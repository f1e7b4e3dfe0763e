// cQelDrawingArea: its window class and procedure, construction, and the
// copy of its picture to the clipboard and to placeable metafile files.
#include "winenv/wdrarea.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "graphics/device.h"
#include "graphics/point.h"
#include "wdev/wmfport.h"
#include "wdev/wport.h"
#include "winenv/wappl.h"
#include "winenv/wlanghooks.h"
#include "winenv/wscreenw.h"
#include "winenv/wunits.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Implements a control for free drawing as a Win32 child window. areaProc finds the object behind
// the window handle and passes presses, motion and paints to its handle methods, which fill a
// reusable point or rectangle and notify the parent. Both constructors end in doMainSetup, which
// creates the window and links it to the object. For a copy, recordCopy briefly replaces myPort
// with a metafile port and forces a repaint, so the program draws its picture into the metafile;
// the clipboard and file methods then own the resulting handle.
constexpr const char *kClassName = "QELDRAWAREA";

// Messages sent while CreateWindowEx is still running arrive before windowHandleSet has linked the
// object, so areaProc has to cope with null.
cQelDrawingArea *areaOf(HWND h) {
  cQelWindow *w = Qel_wWindowObject(h);
  return w && w->myContainerCode == kQelContainerControl && w->myKind == kQelDrawingAreaKind
             ? static_cast<cQelDrawingArea *>(w)
             : nullptr;
}

cQelScreenWindow *topOf(cQelDrawingArea *area) {
  return area->myParent ? area->myParent->toScreenWindow() : nullptr;
}

// cwKeyboardModifiers of the wParam flags: Shift 1, Ctrl 2.
std::int32_t modifiersOf(WPARAM wp) { return ((wp & MK_SHIFT) ? 1 : 0) | ((wp & MK_CONTROL) ? 2 : 0); }

enum Button { Left, Right, Middle };

std::int32_t buttonBit(Button b) { return b == Left ? 1 : b == Right ? 2 : 16; }
// Modifier values differ from the button bits above: a right press with Shift and Ctrl reports 64
// + 3 = 67.
std::int32_t buttonModifier(Button b) { return b == Right ? 64 : b == Middle ? 32 : 0; }

void buttonDown(HWND hwnd, cQelDrawingArea *area, Button b, WPARAM wp, LPARAM lp, bool dbl) {
  std::int32_t x = LOWORD(lp), y = HIWORD(lp); // unsigned for presses
  std::int32_t mods = modifiersOf(wp) + buttonModifier(b);
  // Recorded before the handler runs, because doUserDrag reads this word to learn which button is
  // held.
  if (cQelScreenWindow *top = topOf(area))
    top->myButtonsDown |= buttonBit(b);
  if (dbl) {
    area->handleMouseDoubleClick(x, y, mods);
    return;
  }
  // Capture makes the release arrive here even when the pointer has left the area. A double click
  // has returned already and takes no capture.
  SetCapture(hwnd);
  area->handleMouseDown(x, y, mods);
}

void buttonUp(cQelDrawingArea *area, Button b, WPARAM wp, LPARAM lp) {
  // Capture and button bit are both given up before the handler runs, so it sees the button as
  // released.
  ReleaseCapture();
  if (cQelScreenWindow *top = topOf(area))
    top->myButtonsDown &= ~buttonBit(b);
  // Signed: a drag that left the area to the left or top ends outside.
  area->handleMouseUp(static_cast<std::int16_t>(LOWORD(lp)), static_cast<std::int16_t>(HIWORD(lp)),
                      modifiersOf(wp) + buttonModifier(b));
}

// Without myAllMouseMotion, only motion with a button down is reported. Just one button is named,
// middle before right before left; the left one adds 128 only when all motion is reported, where
// it must be told apart from motion with no button.
void mouseMove(cQelDrawingArea *area, WPARAM wp, LPARAM lp) {
  bool all = area->myAllMouseMotion != 0;
  if (!all && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
    return;
  std::int32_t mods = modifiersOf(wp);
  if (wp & MK_MBUTTON)
    mods += 32;
  else if (wp & MK_RBUTTON)
    mods += 64;
  else if ((wp & MK_LBUTTON) && all)
    mods += 128;
  area->handleMouseMotion(static_cast<std::int16_t>(LOWORD(lp)), static_cast<std::int16_t>(HIWORD(lp)), mods);
}

void brushOrigin(cQelDrawingArea *area, HDC dc) {
  std::int32_t x = 0, y = 0;
  Qel_wBrushOrigin(area, &x, &y);
  SetBrushOrgEx(dc, x, y, nullptr);
}

// In a language window the area erases itself with its context's own
// background colour, whatever clip the program left on the context.
LRESULT eraseBackground(HWND hwnd, cQelDrawingArea *area) {
  // The window class has CS_OWNDC, so this context still carries the clip and background colour
  // the program set.
  HDC dc = GetDC(hwnd);
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn needs an existing region to fill and returns 1 only when a clip is set; otherwise
  // null is selected again at the end.
  bool hadClip = GetClipRgn(dc, saved) == 1;
  SelectClipRgn(dc, nullptr);
  brushOrigin(area, dc);
  RECT box;
  GetClipBox(dc, &box);
  // Marks everything just erased for painting, so that the program redraws it; FALSE avoids asking
  // for another erase.
  InvalidateRect(hwnd, &box, FALSE);
  HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
  FillRect(dc, &box, brush);
  DeleteObject(brush);
  // SelectClipRgn takes a copy of the region, so the saved one can be deleted right after.
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  ReleaseDC(hwnd, dc);
  return 1;
}

bool inLanguageWindow(cQelDrawingArea *area) {
  cQelScreenWindow *top = topOf(area);
  return top && top->myKind == kQelLanguageWindowKind;
}

LRESULT CALLBACK areaProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  cQelDrawingArea *area = areaOf(hwnd);
  switch (msg) {
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDBLCLK: {
    if (!area)
      return 0;
    Button b = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK   ? Left
               : msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ? Right
                                                                  : Middle;
    bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    buttonDown(hwnd, area, b, wp, lp, dbl);
    return 0;
  }
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
  case WM_MBUTTONUP:
    if (!area)
      return 0;
    buttonUp(area, msg == WM_LBUTTONUP ? Left : msg == WM_RBUTTONUP ? Right : Middle, wp, lp);
    return 0;
  case WM_MOUSEMOVE:
    if (area)
      mouseMove(area, wp, lp);
    return 0;
  case WM_SETCURSOR: {
    if (!area)
      return 0;
    cQelScreenWindow *top = topOf(area);
    std::int32_t topShape = top ? top->myCursorShape : 0;
    // The area's own shape wins, then that of its screen window, then the watch cursor, then shape
    // 0. A shape of 0 therefore means that none was chosen.
    void *cell = area->myCursorShape      ? Qel_wCursorForShape(area->myCursorShape)
                 : topShape               ? Qel_wCursorForShape(topShape)
                 : gQel_WatchCursorActive ? Qel_wCursorForShape(2)
                                          : Qel_wCursorForShape(0);
    Qel_wSetCursor(cell);
    return 1;
  }
  case WM_PAINT: {
    if (!area)
      break;
    // Validated before it is drawn: drawing during the update may damage
    // it again.
    RECT r{};
    // The rectangle must be fetched before BeginPaint, which empties the update region.
    GetUpdateRect(hwnd, &r, TRUE);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    area->handleRedraw(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Under a modal dialog, deferred events are delivered right after the paint instead of waiting
    // for the next event step.
    if (gQel_ModalDialogFlag)
      Qel_wDispatchDeferredEvents();
    return 0;
  }
  case WM_ERASEBKGND:
    // Elsewhere DefWindowProc erases with the brush of the window class.
    if (area && inLanguageWindow(area))
      return eraseBackground(hwnd, area);
    break;
  case WM_MOVE:
    if (area && inLanguageWindow(area)) {
      // Erases at once and leaves the whole area to be painted; the erase also sets the brush
      // origin anew for the new position.
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
      return 0;
    }
    break;
  case WM_SIZE:
    if (!area)
      return 0;
    if (area->myPort) {
      Qel_wPortResized(area->myPort, LOWORD(lp), HIWORD(lp));
      // Marks the clip as changed along with the new size.
      area->myPort->myChangedAttrs |= cwClip;
    }
    return 0;
  case WM_DESTROY:
    if (area) {
      // The port goes while the window still exists, and myDestroyed records that the window is
      // gone.
      if (area->myPort)
        Qel_wPortDestroy(area->myPort);
      area->myDestroyed = 1;
    }
    break;
  default: break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void registerClass(HINSTANCE instance) {
  if (Qel_wClassRegistered(instance, kClassName))
    return;
  WNDCLASS wc{};
  // CS_OWNDC gives each area a lasting context that keeps its settings between calls, which
  // eraseBackground depends on. Without CS_DBLCLKS, no double-click messages would arrive.
  wc.style = CS_OWNDC | CS_DBLCLKS;
  wc.lpfnWndProc = areaProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClass(&wc))
    Qel_Fatal("Can't register drawing area class");
}

// Lets the program finish what it asked to be done before a copy.
void settle() {
  auto *app = static_cast<cQelApplication *>(gQel->UserApplication);
  // Runs whole event steps until the program's code clears the flag; each step may wait for a
  // message.
  while (gQel->CopyToClipboardUnsafe && app)
    app->doOneEvent();
  Qel_wDispatchDeferredEvents();
}

std::int32_t toPixels(double value, double factor) {
  // A value of -1 passes through unscaled, and others are rounded: 1.01 at 96 pixels per unit is
  // 96.96 and becomes 97.
  return value == -1.0 ? -1 : static_cast<std::int32_t>(value * factor + 0.5);
}

} // namespace

cQelDrawingArea::cQelDrawingArea(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible)
    : cQelControl(parent, x, y, width, height, visible, kQelDrawingAreaKind) {
  doMainSetup(parent, x, y, width, height, visible);
}

// The base gets zeros because the real geometry is known only after the units are settled. It is
// stored in the members before doMainSetup creates the window.
cQelDrawingArea::cQelDrawingArea(cQelWindow *parent, double x, double y, double width, double height,
                                 std::int32_t visible, std::int32_t units)
    : cQelControl(parent, 0, 0, 0, 0, visible, kQelDrawingAreaKind) {
  Qel_CheckControlParent(parent, "DrawingArea");
  // Units of -1 mean those of the screen window's port, which must therefore exist.
  if (units == -1) {
    cQelScreenWindow *screen = parent->toScreenWindow();
    QEL_ASSERT(screen && screen->myPort, "wdrarea", 71);
    units = screen->myPort->myUnits;
  }
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%ld)", static_cast<long>(units));
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Drawing area width and height must be greater than zero");
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  std::int32_t px = toPixels(x, fx), py = toPixels(y, fy), pw = toPixels(width, fx),
               ph = toPixels(height, fy);
  myX = px;
  myY = py;
  myWidth = pw;
  myHeight = ph;
  doMainSetup(parent, px, py, pw, ph, visible);
  Qel_wWindowCreated(this);
}

void cQelDrawingArea::doMainSetup(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, std::int32_t visible) {
  HINSTANCE instance = parent->getWIN32Instance();
  // The class has to be registered before CreateWindowEx can use its name.
  registerClass(instance);
  // While these two are null, mouse events and redraws are dropped without notice to the parent.
  myPoint = nullptr;
  myUpdateRect = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
  HWND h = CreateWindowEx(0, kClassName, "drawingarea", style, x, y, width, height, parent->toWindowHandle(),
                          nullptr, instance, nullptr);
  windowHandleSet(h);
  checkWin(h);
  parent->addChild(this);
  saveHandle();
  // The context belongs to the window, so a brush origin set here lasts after ReleaseDC.
  if (HDC dc = GetDC(h)) {
    brushOrigin(this, dc);
    ReleaseDC(h, dc);
  }
  setWIN32SubclassProc();
  myIsMetafileCopy = 0;
  myTraversable = 0;
  mySysColorNotify = 1;
}

cQelDrawingArea *Qel_DrawingArea(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible) {
  return new cQelDrawingArea(parent, x, y, width, height, visible);
}

void cQelDrawingArea::destroy() { cQelControl::destroy(); }

void cQelDrawingArea::sizeSet(std::int32_t width, std::int32_t height) {
  if (width == wWidth() && height == wHeight())
    return;
  // A repaint set off by the window change below already finds the port at its new size.
  if (myPort)
    Qel_wPortResized(myPort, width, height);
  cQelWindow::sizeSet(width, height);
}

void cQelDrawingArea::configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (myPort)
    Qel_wPortResized(myPort, width, height);
  cQelControl::configure(x, y, width, height);
}

void cQelDrawingArea::allMouseMotionSet(std::int32_t on) { myAllMouseMotion = on; }
void cQelDrawingArea::cursorShapeSet(std::int32_t shape) { myCursorShape = shape; }

cQelArray *cQelDrawingArea::backgroundColorRGB() { return Qel_wWindowBackgroundRGB(toWindowHandle()); }

std::int32_t cQelDrawingArea::backgroundColorRGBSet(double red, double green, double blue) {
  // Only areas with a port take a background (the bitmap editor's have none).
  if (auto *port = dynamic_cast<cQelWenvPort *>(myPort)) {
    // The port holds the brush, so the old one is deleted here before it is replaced.
    if (HBRUSH old = port->myBkBrushGet())
      DeleteObject(old);
    // Components run from 0 to 1 and are truncated: 0.5 gives 127. Values outside that range wrap
    // through the mask, so 1.5 becomes 382 and then 126.
    port->myBkBrushSet(
        CreateSolidBrush(RGB(static_cast<int>(red * 255) & 0xFF, static_cast<int>(green * 255) & 0xFF,
                             static_cast<int>(blue * 255) & 0xFF)));
  }
  Qel_wWindowBackgroundRGBSet(toWindowHandle(), red, green, blue);
  return 1;
}

void cQelDrawingArea::handleRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (!myUpdateRect)
    return;
  // The same rectangle serves each redraw, so its values last only until the next one.
  myUpdateRect->MoveTo(x, y);
  myUpdateRect->SetSize(width, height);
  if (myParent)
    myParent->handleChildNotify(this, kQelUpdateEvent, 0, myUpdateRect);
}

void cQelDrawingArea::reportMouse(std::int32_t message, std::int32_t x, std::int32_t y,
                                  std::int32_t modifiers) {
  if (!myPoint)
    return;
  // The point is shared by all mouse events of the area and overwritten by the next.
  myPoint->MoveTo(x, y);
  if (myParent)
    myParent->handleChildNotify(this, message, modifiers, myPoint);
}

void cQelDrawingArea::handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) {
  reportMouse(kQelMouseDownEvent, x, y, modifiers);
}
void cQelDrawingArea::handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t modifiers) {
  reportMouse(kQelMouseUpEvent, x, y, modifiers);
}
void cQelDrawingArea::handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t modifiers) {
  reportMouse(kQelMouseMotionEvent, x, y, modifiers);
}
void cQelDrawingArea::handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t modifiers) {
  reportMouse(kQelMouseDoubleClickEvent, x, y, modifiers);
}

// ---- palettes ----------------------------------------------------------------------

std::int32_t cQelDrawingArea::handleQueryNewPalette(HWND window) {
  auto *port = dynamic_cast<cQelWenvPort *>(myPort);
  HWND own = toWindowHandle();
  // A change made by this very window is ignored, as is an area without a palette of its own; 0
  // reports that nothing was done.
  if (window == own || !port || !port->myPaletteGet() ||
      port->myPaletteGet() == GetStockObject(DEFAULT_PALETTE))
    return 0;
  // The handle value 1 is a marker, not a window: the pixels on the screen are remapped in place
  // without a repaint. Null asks for a full repaint with the palette set up again, and another
  // window's handle only renews a private colour cell.
  if (window == reinterpret_cast<HWND>(1)) {
    UpdateColors(port->myDCGet());
  } else if (!window) {
    InvalidateRect(own, nullptr, FALSE);
    handlePaletteReinit();
  } else if (port->myPrivateColorCell) {
    port->SetUsePrivateColorCell(1);
  }
  return 1;
}

void cQelDrawingArea::handlePaletteReinit() {
  auto *port = dynamic_cast<cQelWenvPort *>(myPort);
  if (!port || !port->myPaletteGet())
    return;
  if (port->myPrivateColorCell)
    port->SetUsePrivateColorCell(1);
  else
    port->myChangedAttrs |= cwRGBColor;
}

// ---- copies ------------------------------------------------------------------------

HMETAFILE cQelDrawingArea::recordCopy(double *width, double *height, HDC *measured) {
  auto *old = dynamic_cast<cQelWenvPort *>(myPort);
  if (!old)
    return nullptr;
  // Pending work is finished first, so that it still draws through the screen port and stays out
  // of the recording.
  settle();
  // The picture is as large as the area, its border included: an area
  // made 200 by 100 pixels gives a 200 by 100 picture.
  RECT outer{};
  GetWindowRect(toWindowHandle(), &outer);
  *width = std::max<double>(old->myPixelWidth, outer.right - outer.left);
  *height = std::max<double>(old->myPixelHeight, outer.bottom - outer.top);
  cQelWenvPort *copy = Qel_NewMetafileCopyPort(old, *width, *height);
  *measured = old->myDCGet();
  HWND h = toWindowHandle();
  // From here until the old port is put back, whatever the program draws through myPort goes into
  // the metafile.
  myPort = copy;
  myIsMetafileCopy = 1;
  // RDW_UPDATENOW delivers the paint before the call returns; the settle after it lets deferred
  // drawing reach the recording too.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
  settle();
  // Closing the metafile yields a handle that outlives the port. The caller must delete it or hand
  // it on.
  HMETAFILE hmf = CloseMetaFile(static_cast<HDC>(copy->DeviceContext()));
  myPort = old;
  myIsMetafileCopy = 0;
  copy->Destroy();
  // The recorded paint validated the window without drawing on the screen, so a second one brings
  // the screen up to date.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
  return hmf;
}

void cQelDrawingArea::handleCopyToClipboard() {
  double w = 0, h = 0;
  HDC dc = nullptr;
  HMETAFILE hmf = recordCopy(&w, &h, &dc);
  if (!hmf)
    return;
  // Until SetClipboardData succeeds the metafile is still ours, so each early exit deletes it.
  if (!OpenClipboard(toWindowHandle())) {
    DeleteMetaFile(hmf);
    return;
  }
  EmptyClipboard();
  // The clipboard accepts only movable global memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  if (!block) {
    DeleteMetaFile(hmf);
    CloseClipboard();
    return;
  }
  // The picture's size in hundredths of a millimetre on the port's device.
  auto *pict = static_cast<METAFILEPICT *>(GlobalLock(block));
  pict->mm = MM_ANISOTROPIC;
  // For 200 pixels on a device 320 mm and 1280 pixels wide, 320 * (200 / 1280) * 100 gives 5000,
  // or 50 mm. Since w is a double, the division keeps its fraction.
  pict->xExt = static_cast<LONG>(GetDeviceCaps(dc, HORZSIZE) * (w / GetDeviceCaps(dc, HORZRES)) * 100);
  pict->yExt = static_cast<LONG>(GetDeviceCaps(dc, VERTSIZE) * (h / GetDeviceCaps(dc, VERTRES)) * 100);
  pict->hMF = hmf;
  GlobalUnlock(block);
  // On success the system owns both the block and the metafile inside it, so they are freed only
  // on failure.
  if (!SetClipboardData(CF_METAFILEPICT, block)) {
    GlobalFree(block);
    DeleteMetaFile(hmf);
  }
  CloseClipboard();
}

void cQelDrawingArea::handleCopyToMetafile(const char *path) {
  double w = 0, h = 0;
  HDC dc = nullptr;
  HMETAFILE hmf = recordCopy(&w, &h, &dc);
  if (!hmf)
    return;
  // The area's own size, at the vertical pixels per inch of its device.
  int inch = 0;
  // recordCopy has put the original port back by now, so this is the screen port's device. Without
  // a device, inch stays 0.
  if (myPort && myPort->myDevice)
    inch = static_cast<int>(myPort->myDevice->myYUnitPixels[cwCoordsInches]);
  RECT box{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
  bool opened = false;
  int error = gdiSavePlaceableMetaFile(Qel_EnvSystemPath(path ? path : "").c_str(), hmf, box, inch, &opened);
  // Deleted before an error can be raised, as the error paths below do no cleaning up.
  DeleteMetaFile(hmf);
  if (!error)
    return;
  // The opened flag tells a file that could not be opened from one that failed during writing.
  if (!opened)
    Qel_RuntimeError("Can't open metafile %s", path);
  // A picture saved before stays whole; no part of this one is left.
  Qel_RuntimeError("Can't write metafile %s: %s", path, std::strerror(error));
}
