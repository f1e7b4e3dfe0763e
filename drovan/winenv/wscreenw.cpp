// cQelScreenWindow: creation with its window classes, shell geometry and
// state, bars layout, accelerators, the native message defaults and
// destruction.
#include "winenv/wscreenw.h"

#include "corelang/array.h"
#include "corelang/cmdline.h"
#include "corelang/datatype.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "corelang/wrapper.h"
#include "win32/win32.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wlanghooks.h"
#include "winenv/wmenu.h"
#include "winenv/wpushb.h"
#include "winenv/wscroll.h"
#include "winenv/wtoolbar.h"
#include "winenv/wutils.h"

#include <cctype>
#include <cmath>
#include <cstring>

// Builds top-level and MDI child windows from two native windows, a shell with the frame and menu
// and a client area inside it. doMainSetup registers the classes, creates the shell, ties the
// object to it, adds the client area and scroll bars, and finally sends a WM_SIZE that makes
// layOutClient place the parts. Callers give positions and sizes of the client area; move and
// sizeSet turn them into shell geometry. Both destroy and the shell's WM_DESTROY end the object
// through Qel_wEndScreenObject, and an MDI child that was the last active one also gives the frame
// its own bars back.
cQelScreenWindow *gQel_ModalDialog = nullptr;
std::int32_t gQel_ModalDialogFlag = 0;
std::int32_t gQel_ComboDroppedDown = 0;
// Reset when Close All starts; set while it runs, it stops the loop before the next child is
// closed.
std::int32_t gQel_CancelCloseAll = 0;

LRESULT CALLBACK Qel_wShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK Qel_wClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

constexpr const char *kShellClass = "RORAREVEVAD";
constexpr const char *kClientClass = "DROVANCLIENT";
constexpr const char *kUserClientClass = "DROVANUCLIENT";

bool gClassesRegistered = false;

bool noTopmostSwitch() { return gQel_NoTop != 0; }

// Whether the frames clip their children.
bool clipChildren() { return !gQel_Pellorwyn && !Qel_EnvCtl3dLoaded(); }

HICON shellIcon(HINSTANCE instance) {
  if (gQel_Pellorwyn) {
    HICON icon = ExtractIcon(instance, "Pembra.ico", 0);
    // ExtractIcon answers null when the file holds no icon and 1 when it is no icon file at all,
    // so both lead to the built-in icon.
    if (icon && icon != reinterpret_cast<HICON>(1))
      return icon;
  }
  // The host's icon 150 is a built-in asset of the layer, whatever module
  // the instance names.
  return LoadIcon(instance ? instance : reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(150));
}

ATOM registerOne(const char *name, UINT style, WNDPROC proc, HICON icon, int background, HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A window class names a system colour as its index plus one, since index 0 would otherwise look
  // like no brush at all.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background + 1));
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

} // namespace

void cQelScreenWindow::registerWIN32Classes(HINSTANCE instance) {
  WNDCLASS existing;
  // The flag alone is not enough, because classes belong to an instance and a different one may be
  // passed this time.
  if (gClassesRegistered && GetClassInfo(instance, kShellClass, &existing))
    return;
  gClassesRegistered = false;
  // Each class is looked up first, since registering a name twice for the same instance fails.
  if (!GetClassInfo(instance, kShellClass, &existing) &&
      !registerOne(kShellClass, CS_DBLCLKS, Qel_wShellProc, shellIcon(instance), COLOR_APPWORKSPACE,
                   instance))
    Qel_RuntimeError("Can't register shell class");
  if (!GetClassInfo(instance, kClientClass, &existing) &&
      !registerOne(kClientClass, CS_DBLCLKS, Qel_wClientProc, nullptr, COLOR_BTNFACE, instance))
    Qel_RuntimeError("Can't register client area class");
  // CS_OWNDC gives each language window a DC of its own whose settings last between messages; the
  // client's WM_ERASEBKGND reads its background colour from it.
  if (!GetClassInfo(instance, kUserClientClass, &existing) &&
      !registerOne(kUserClientClass, CS_OWNDC | CS_DBLCLKS, Qel_wClientProc, nullptr, COLOR_BTNFACE,
                   instance))
    Qel_RuntimeError("Can't register user client area class");
  gClassesRegistered = true;
}

// Registers the classes but creates no native window; that is left to doMainSetup.
cQelScreenWindow::cQelScreenWindow() {
  myContainerCode = kQelContainerScreen;
  myKind = -1;
  SetTypeID(kQelIDScreenWindow);
  registerWIN32Classes(static_cast<HINSTANCE>(gQel_InstanceHandle));
}

cQelScreenWindow::cQelScreenWindow(cQelApplication *application, cQelWindow *parent, const char *title,
                                   std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                   std::int32_t visible, std::int32_t flag, std::int32_t style) {
  myContainerCode = kQelContainerScreen;
  myKind = -1;
  SetTypeID(kQelIDScreenWindow);
  doMainSetup(application, parent, title, x, y, width, height, visible, flag, style);
}

cQelScreenWindow::cQelScreenWindow(const char *title, double x, double y, double width, double height,
                                   std::int32_t visible, std::int32_t style, std::int32_t units) {
  myContainerCode = kQelContainerScreen;
  myKind = -1;
  SetTypeID(kQelIDScreenWindow);
  auto *app = static_cast<cQelApplication *>(Qel_wDefaultApplication());
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%ld)", static_cast<long>(units));
  // This also rules out -1 as a size, so with this constructor only x and y can ask for a default.
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Window width and height must be greater than zero");
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  // Rounds a positive value to the nearest pixel: 1.26 units at 96 pixels each is 120.96, plus 0.5
  // and cut off gives 121. The marker -1 goes through unscaled, so that doMainSetup can still
  // recognise it.
  auto px = [](double v, double f) {
    return v == -1.0 ? -1 : static_cast<std::int32_t>(std::trunc(v * f + 0.5));
  };
  // Masks the caller's style down to the bits a language window may choose; the title bit is set
  // regardless.
  std::int32_t passed =
      kQelWinHasTitle | (style & (kQelWinCanClose | kQelWinCanResize | kQelWinCanZoom | kQelWinHasHScroll |
                                  kQelWinHasVScroll | kQelWinIsMDIMember));
  doMainSetup(app, app, title, px(x, fx), px(y, fy), px(width, fx), px(height, fy), visible, 1, passed);
  Qel_wWindowCreated(this);
  for (cQelScrollBar *bar : {myVScrollBar, myHScrollBar}) {
    if (!bar)
      continue;
    Qel_wWindowCreated(bar);
    bar->show();
  }
}

void cQelScreenWindow::doMainSetup(cQelApplication *application, cQelWindow *, const char *title,
                                   std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                   std::int32_t visible, std::int32_t flag, std::int32_t style) {
  HINSTANCE instance = application && application->hInstanceGet()
                           ? application->hInstanceGet()
                           : static_cast<HINSTANCE>(gQel_InstanceHandle);
  registerWIN32Classes(instance);
  myStyle = style;
  // Asking for MDI membership has an effect only if the application is an MDI one; otherwise the
  // window becomes an ordinary top-level window. The application object is its own frame and takes
  // its own setting.
  myIsMDI =
      (style & kQelWinIsMDIMember) && application && application != this && application->isMDIApplication();
  if (application == this)
    myIsMDI = static_cast<cQelApplication *>(this)->myMDI;

  DWORD frameStyle = WS_OVERLAPPEDWINDOW | (clipChildren() ? WS_CLIPCHILDREN : 0);
  if (flag == 1) {
    if (!(style & kQelWinCanZoom))
      frameStyle &= ~DWORD(WS_MAXIMIZEBOX);
    if (!(style & kQelWinCanResize))
      frameStyle &= ~DWORD(WS_THICKFRAME);
    myClosable = (style & kQelWinCanClose) != 0;
    myScrollFlags = style & (kQelWinHasHScroll | kQelWinHasVScroll);
    myKind = kQelLanguageWindowKind;
  } else {
    // Must be set before getWIN32ScrollFlags, which reads myKind and answers both scroll flags for
    // anything but a language window.
    myKind = -1;
    myScrollFlags = getWIN32ScrollFlags();
    myClosable = 1;
  }
  // The frame around the wanted client area, from the layer's own insets.
  RECT frame{x, y, x + w, y + h};
  DWORD frameExStyle = myIsMDI && application != this ? WS_EX_MDICHILD : 0;
  // Grows the client rectangle by the frame. With insets of 8 at the sides and bottom and 31 at
  // the top, a 400 by 300 client at 100, 100 gives a shell at 92, 69 of 416 by 339.
  AdjustWindowRectEx(&frame, frameStyle, FALSE, frameExStyle);
  std::int32_t fx = frame.left, fy = frame.top;
  std::int32_t fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  // The scroll bars stand beside the client area inside the shell, so the shell grows by them and
  // the client keeps the size asked for.
  if (myScrollFlags & kQelWinHasVScroll)
    fw += gQel_StandardScrollBarWidth;
  if (myScrollFlags & kQelWinHasHScroll)
    fh += gQel_StandardScrollBarHeight;
  if (visible)
    frameStyle |= WS_VISIBLE;
  KeepOnScreen(&fx, &fy);

  HWND shell = nullptr;
  if (myIsMDI && application != this) {
    mySysColorNotify = 1;
    MDICREATESTRUCT mcs{};
    mcs.szClass = kShellClass;
    mcs.szTitle = title;
    mcs.hOwner = instance;
    // The original x and y are tested here, because KeepOnScreen has already raised negative
    // values of fx and fy to 0.
    mcs.x = x < 0 ? CW_USEDEFAULT : fx;
    mcs.y = y < 0 ? CW_USEDEFAULT : fy;
    mcs.cx = w < 0 ? CW_USEDEFAULT : fw;
    mcs.cy = h < 0 ? CW_USEDEFAULT : fh;
    mcs.style = frameStyle;
    // The object must be found by the first messages of the new child.
    shell = reinterpret_cast<HWND>(
        SendMessage(application->mdiClientHandle(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    // WM_MDICREATE shows the new child even when the style lacks WS_VISIBLE, so an invisible one
    // is hidden afterwards.
    if (shell && !visible)
      ShowWindow(shell, SW_HIDE);
  } else {
    shell = CreateWindowEx(0, kShellClass, title, frameStyle, fx, fy, fw, fh, nullptr, nullptr, instance,
                           nullptr);
  }
  if (!shell)
    Qel_RuntimeError("Can't create shell");
  // Qel_wShellProc passes messages to the object only once this handle is stored and matches, so
  // it comes before the client area and the bars are made.
  shellWindowSet(shell);
  SetWindowLongPtr(shell, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HMENU system = GetSystemMenu(shell, FALSE);
  if (!system)
    Qel_Assert("wscreenw", 2440);
  EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (myClosable ? MF_ENABLED : MF_GRAYED));
  if (flag == 1) {
    EnableMenuItem(system, SC_SIZE, MF_BYCOMMAND | ((style & kQelWinCanResize) ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(system, SC_MAXIMIZE, MF_BYCOMMAND | ((style & kQelWinCanZoom) ? MF_ENABLED : MF_GRAYED));
  }

  myVisible = visible;
  myContainerCode = kQelContainerScreen;
  mySensitive = 1;
  myTraversal = 1;
  myMenuInUse = 0;
  myApplication = application;
  myModeless = 0;

  // A negative size stands for the default; the client starts at 0 and gets its real size from
  // adjustClientSize below.
  initWIN32ClientArea(w < 0 ? 0 : w, h < 0 ? 0 : h);
  if (flag == 1) {
    if (style & kQelWinHasVScroll)
      myVScrollBar = Qel_ScrollBar(this, 1);
    if (style & kQelWinHasHScroll)
      myHScrollBar = Qel_ScrollBar(this, 0);
    // One slot for each letter and each digit. Windows without these tables ignore accelerators,
    // as the methods that use them test for null first.
    myLetterAccelerators = static_cast<cQelMenuItem **>(Qel_MemCsAllocate(26 * sizeof(cQelMenuItem *), 0, 1));
    myDigitAccelerators = static_cast<cQelMenuItem **>(Qel_MemCsAllocate(10 * sizeof(cQelMenuItem *), 0, 1));
  }
  // The application object is a screen window itself and must not become its own child.
  if (application && application != this)
    application->addChild(this);
  // sizeSet works from the styles the created window really has, which for an MDI child can differ
  // from those asked for.
  if (myIsMDI && w >= 0 && h >= 0)
    sizeSet(w, h);
  // Lays the client out now that the object is attached.
  adjustClientSize();
}

void cQelScreenWindow::initWIN32ClientArea(std::int32_t width, std::int32_t height) {
  HWND shell = toShellWindowHandle();
  HWND client = nullptr;
  HINSTANCE instance = getWIN32Instance();
  // The frame's working area is the system's own MDI client class, so its messages do not pass
  // through Qel_wClientProc.
  if (myApplication == this && myIsMDI) {
    CLIENTCREATESTRUCT ccs{nullptr, kQelMDIFirstChildID};
    client = CreateWindowEx(
        0, "mdiclient", nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, width,
        height, shell, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kQelMDIClientID)), instance, &ccs);
  } else {
    // Language windows get the class that keeps a private DC.
    const char *cls = myKind == kQelLanguageWindowKind ? kUserClientClass : kClientClass;
    client = CreateWindowEx(0, cls, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (clipChildren() ? WS_CLIPCHILDREN : 0),
                            0, 0, width, height, shell, nullptr, instance, nullptr);
  }
  if (!client) {
    // Nothing is left half made: the shell goes again.
    SetWindowLongPtr(shell, GWLP_USERDATA, 0);
    DestroyWindow(shell);
    myDestroyed = 1;
    Qel_RuntimeError("Can't create client area");
  }
  windowHandleSet(client);
  SetWindowLongPtr(client, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

std::int32_t cQelScreenWindow::getWIN32ScrollFlags() {
  // For a language window the flags follow the scroll bars that exist; other windows count both.
  if (myKind != kQelLanguageWindowKind)
    return kQelWinHasHScroll | kQelWinHasVScroll;
  return (myHScrollBar ? kQelWinHasHScroll : 0) | (myVScrollBar ? kQelWinHasVScroll : 0);
}

HWND cQelScreenWindow::toShellWindowHandle() {
  // The handle sits in a container object; no container means that no shell exists, and callers
  // get null.
  return myShellWindow ? static_cast<HWND>(myShellWindow->getVoid()) : nullptr;
}

void cQelScreenWindow::shellWindowSet(HWND shell) {
  myShellWindow = shell ? Qel_Container(static_cast<void *>(shell)) : nullptr;
}

HMENU cQelScreenWindow::myWindowMenuHandleGet() {
  return myWindowMenuHandle ? static_cast<HMENU>(myWindowMenuHandle->getVoid()) : nullptr;
}

void cQelScreenWindow::myWindowMenuHandleSet(HMENU menu) {
  myWindowMenuHandle = menu ? Qel_Container(static_cast<void *>(menu)) : nullptr;
}

HINSTANCE cQelScreenWindow::getWIN32Instance() {
  if (myApplication && myApplication->hInstanceGet())
    return myApplication->hInstanceGet();
  return static_cast<HINSTANCE>(gQel_InstanceHandle);
}

bool cQelScreenWindow::isMDIChild() {
  // myIsMDI is set on the frame as well, so the window that is its own application is ruled out.
  return myIsMDI && myApplication && myApplication != static_cast<cQelScreenWindow *>(this);
}

// ---- Shell state ----

namespace {
bool usable(cQelScreenWindow *w) { return w->toShellWindowHandle() && !w->myDestroyed; }
} // namespace

void cQelScreenWindow::show() {
  if (!usable(this))
    return;
  if (!myVisible) {
    ShowWindow(toShellWindowHandle(), SW_SHOWNORMAL);
    // Paints the window at once instead of waiting for the queue to come to WM_PAINT.
    UpdateWindow(toShellWindowHandle());
  }
  myVisible = 1;
  // Shown before its controls were made, the window holds the keyboard on
  // its frame or working area.
  HWND focus = GetFocus();
  // The focus is moved only if it already lies on this window, so showing it does not take the
  // keyboard from another one.
  bool onItself = focus && (focus == toWindowHandle() || focus == toShellWindowHandle());
  if ((!myFocusChild || myFocusChild->myDestroyed) && onItself)
    if (cQelControl *typing = Qel_wFirstTextControl(this))
      focusSet(typing);
}

void cQelScreenWindow::hide() {
  if (!usable(this))
    return;
  if (myVisible)
    ShowWindow(toShellWindowHandle(), SW_HIDE);
  myVisible = 0;
}

void cQelScreenWindow::iconify() {
  if (!usable(this))
    return;
  if (myVisible)
    ShowWindow(toShellWindowHandle(), SW_MINIMIZE);
  // A minimised window counts as not visible, just as in the WM_SIZE handling; raiseWindow then
  // does nothing until restore, maximize or show.
  myVisible = 0;
}

void cQelScreenWindow::restore() {
  if (!usable(this))
    return;
  ShowWindow(toShellWindowHandle(), SW_RESTORE);
  myVisible = 1;
}

void cQelScreenWindow::maximize() {
  if (!usable(this))
    return;
  ShowWindow(toShellWindowHandle(), SW_SHOWMAXIMIZED);
  myVisible = 1;
}

std::int32_t cQelScreenWindow::isMaximized() {
  WINDOWPLACEMENT wp{};
  // GetWindowPlacement needs the length filled in beforehand.
  wp.length = sizeof wp;
  return usable(this) && GetWindowPlacement(toShellWindowHandle(), &wp) && wp.showCmd == SW_SHOWMAXIMIZED;
}

std::int32_t cQelScreenWindow::isIconified() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  return usable(this) && GetWindowPlacement(toShellWindowHandle(), &wp) && wp.showCmd == SW_SHOWMINIMIZED;
}

void cQelScreenWindow::raiseWindow() {
  // Changes the stacking order without activating the window; select() does the activating.
  if (usable(this) && myVisible)
    SetWindowPos(toShellWindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void cQelScreenWindow::select() {
  if (!usable(this))
    return;
  // SetForegroundWindow works on top-level windows, so an MDI child has to be activated through
  // the MDI client.
  if (isMDIChild())
    SendMessage(myApplication->mdiClientHandle(), WM_MDIACTIVATE,
                reinterpret_cast<WPARAM>(toShellWindowHandle()), 0);
  else
    SetForegroundWindow(toShellWindowHandle());
}

void cQelScreenWindow::sensitiveSet() {
  if (!usable(this))
    return;
  EnableWindow(toShellWindowHandle(), TRUE);
  mySensitive = 1;
}

void cQelScreenWindow::insensitiveSet() {
  if (!usable(this))
    return;
  EnableWindow(toShellWindowHandle(), FALSE);
  mySensitive = 0;
}

// Cuts the title off after 255 characters. An empty title, a failure or a destroyed window gives
// gQel_NullString, anything else a copy, since the buffer is on the stack.
char *cQelScreenWindow::wTitle() {
  char buffer[256] = "";
  if (!usable(this) || GetWindowText(toShellWindowHandle(), buffer, sizeof buffer) <= 0)
    return gQel_NullString;
  return Qel_CopyString(buffer);
}

void cQelScreenWindow::wTitleSet(const char *title) {
  if (usable(this))
    SetWindowText(toShellWindowHandle(), title ? title : "");
}

std::int32_t cQelScreenWindow::shellWidth() {
  RECT r{};
  // Measures the shell with its frame; a window that is gone leaves the rectangle empty and gives
  // 0.
  if (usable(this))
    GetWindowRect(toShellWindowHandle(), &r);
  return r.right - r.left;
}

std::int32_t cQelScreenWindow::shellHeight() {
  RECT r{};
  if (usable(this))
    GetWindowRect(toShellWindowHandle(), &r);
  return r.bottom - r.top;
}

// Keeps at least 40 pixels of width and 20 of height reachable: on a 1920 by 1080 screen x is held
// between 0 and 1880 and y between 0 and 1060.
void cQelScreenWindow::KeepOnScreen(std::int32_t *x, std::int32_t *y) {
  if (*x < 0)
    *x = 0;
  if (*y < 0)
    *y = 0;
  if (*x > Qel_wScreenWidth() - 40)
    *x = Qel_wScreenWidth() - 40;
  if (*y > Qel_wScreenHeight() - 20)
    *y = Qel_wScreenHeight() - 20;
}

namespace {

// The frame around the client of the shell, as the layer draws it.
RECT shellInsets(HWND shell, bool withMenu) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(shell, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(shell, GWL_EXSTYLE));
  // Adjusting an empty rectangle leaves the bare frame, with left and top negative: -8, -31, 8, 8
  // is returned as insets of 8, 31, 8, 8.
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, withMenu, exStyle);
  return RECT{-r.left, -r.top, r.right, r.bottom};
}

bool barShown(cQelWindow *bar) { return bar && bar->myVisible && bar->toWindowHandle(); }

std::int32_t barHeight(cQelWindow *bar) {
  RECT r{};
  GetWindowRect(bar->toWindowHandle(), &r);
  return r.bottom - r.top;
}

} // namespace

void cQelScreenWindow::move(std::int32_t x, std::int32_t y) {
  HWND shell = toShellWindowHandle();
  if (!usable(this))
    return;
  bool child = isMDIChild();
  RECT in = shellInsets(shell, myMenuBar && !child && GetMenu(shell));
  // x and y say where the client area should start, so the frame and a visible tool bar are taken
  // off. With insets of 8 and 31 and a tool bar 28 high, 100, 100 puts the shell at 92, 41.
  std::int32_t sx = x - in.left, sy = y - in.top;
  if (!child && barShown(myToolBar))
    sy -= barHeight(myToolBar);
  // An MDI child's position is relative to the MDI client, so the screen limits do not apply to
  // it.
  if (!child)
    KeepOnScreen(&sx, &sy);
  SetWindowPos(shell, nullptr, sx, sy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void cQelScreenWindow::sizeSet(std::int32_t width, std::int32_t height) {
  HWND shell = toShellWindowHandle();
  if (!usable(this))
    return;
  bool child = isMDIChild();
  bool bars = !child || myApplication == this;
  RECT in = shellInsets(shell, bars && GetMenu(shell));
  // Adds up the parts that layOutClient takes off again, so the two must stay in step. A 400 by
  // 300 client with insets of 8, 31, 8, 8, a vertical scroll bar of 17 and a status bar of 20
  // needs a shell of 433 by 359.
  std::int32_t w = width + in.left + in.right, h = height + in.top + in.bottom;
  if (myScrollFlags & kQelWinHasVScroll)
    w += gQel_StandardScrollBarWidth;
  if (myScrollFlags & kQelWinHasHScroll)
    h += gQel_StandardScrollBarHeight;
  if (bars && barShown(myStatusBar))
    h += barHeight(myStatusBar);
  if (bars && barShown(myToolBar))
    h += barHeight(myToolBar);
  SetWindowPos(shell, nullptr, 0, 0, w, h, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void cQelScreenWindow::adjustClientSize() {
  HWND shell = toShellWindowHandle();
  if (!shell)
    return;
  RECT r{};
  GetClientRect(shell, &r);
  // A WM_SIZE sent by hand runs layOutClient although the shell has not changed size, which is
  // needed when bars come or go.
  SendMessage(shell, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

void cQelScreenWindow::layOutClient(std::int32_t width, std::int32_t height) {
  // Read back from the native style, because WM_SIZE also arrives when a window returns from being
  // minimised, which had set myVisible to 0.
  myVisible = (GetWindowLongPtr(toShellWindowHandle(), GWL_STYLE) & WS_VISIBLE) != 0;
  std::int32_t flags = myScrollFlags;
  std::int32_t sbw = gQel_StandardScrollBarWidth, sbh = gQel_StandardScrollBarHeight;
  if (flags & kQelWinHasVScroll)
    width -= sbw;
  if (flags & kQelWinHasHScroll)
    height -= sbh;
  bool bars = !isMDIChild() || myApplication == this;
  std::int32_t statusHeight = 0, toolHeight = 0;
  if (bars && barShown(myStatusBar)) {
    statusHeight = barHeight(myStatusBar);
    height -= statusHeight;
  }
  if (bars && barShown(myToolBar)) {
    // The tool bar has to fit itself to the new width before its height is measured.
    SendMessage(myToolBar->toWindowHandle(), WM_USER + 33 /* TB_AUTOSIZE */, 0, 0);
    toolHeight = barHeight(myToolBar);
    height -= toolHeight;
  }
  // A shell smaller than its bars would give a negative size, so the client area stops at 0.
  if (width < 0)
    width = 0;
  if (height < 0)
    height = 0;
  // All parts move in one step, which avoids drawing the stages in between. DeferWindowPos may
  // return a different handle, so dwp is taken anew from each call.
  HDWP dwp = BeginDeferWindowPos(5);
  const UINT f = SWP_NOZORDER | SWP_NOACTIVATE;
  if (HWND work = toWindowHandle())
    dwp = DeferWindowPos(dwp, work, nullptr, 0, toolHeight, width, height, f);
  if (myVScrollBar && myVScrollBar->toWindowHandle())
    dwp = DeferWindowPos(dwp, myVScrollBar->toWindowHandle(), nullptr, width, toolHeight, sbw, height, f);
  if (myHScrollBar && myHScrollBar->toWindowHandle())
    dwp = DeferWindowPos(dwp, myHScrollBar->toWindowHandle(), nullptr, 0, toolHeight + height, width, sbh, f);
  if (statusHeight) {
    // From the top come tool bar, client area, horizontal scroll bar and status bar. In 417 by
    // 345, with scroll bars of 17, a tool bar of 28 and a status bar of 20, the client is 400 by
    // 280 at y 28, the scroll bar is at 308 and the status bar at 325.
    std::int32_t top = toolHeight + height + (myHScrollBar ? sbh : 0);
    dwp = DeferWindowPos(dwp, myStatusBar->toWindowHandle(), nullptr, 0, top, width, statusHeight, f);
  }
  EndDeferWindowPos(dwp);
}

void cQelScreenWindow::topmostSet(std::int32_t on) {
  doMakeTopmost(on);
  if (!myApplication)
    return;
  if (on)
    myApplication->addTopmost(this);
  else
    myApplication->removeTopmost(this);
}

void cQelScreenWindow::doMakeTopmost(std::int32_t on) {
  if (!usable(this))
    return;
  // gQel_NoTop overrides a request for topmost; the window is then placed among the ordinary ones.
  HWND after = on && !noTopmostSwitch() ? HWND_TOPMOST : HWND_NOTOPMOST;
  SetWindowPos(toShellWindowHandle(), after, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

cQelArray *cQelScreenWindow::backgroundColorRGB() { return Qel_wWindowBackgroundRGB(toWindowHandle()); }

std::int32_t cQelScreenWindow::backgroundColorRGBSet(double red, double green, double blue) {
  // Takes each part as a fraction from 0 to 1 and cuts off the decimals: 0.5 becomes 127 and 1.0
  // becomes 255.
  COLORREF c = RGB(static_cast<int>(red * 255) & 0xFF, static_cast<int>(green * 255) & 0xFF,
                   static_cast<int>(blue * 255) & 0xFF);
  if (myPort) {
    // The port's previous brush is deleted before it is replaced, otherwise one GDI brush would be
    // lost with each colour change.
    if (HBRUSH old = Qel_wPortBackgroundBrush(myPort))
      DeleteObject(old);
    Qel_wPortBackgroundBrushSet(myPort, CreateSolidBrush(c));
  }
  return Qel_wWindowBackgroundRGBSet(toWindowHandle(), red, green, blue);
}

// ---- Menus and accelerators ----

std::int32_t cQelScreenWindow::testMenuCommand(std::int32_t id) {
  // Menu questions are passed up to the application; the comparison with this keeps an application
  // object from calling itself without end. The two handlers below do the same.
  return myApplication && myApplication != this ? myApplication->testMenuCommand(id) : 0;
}

void cQelScreenWindow::handleMenuCommand(cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item,
                                         std::int32_t a, std::int32_t b) {
  if (myApplication && myApplication != this)
    myApplication->handleMenuCommand(window, menu, item, a, b);
}

void cQelScreenWindow::handleMenuPopup(cQelScreenWindow *window, cQelObject *menu, std::int32_t a) {
  if (myApplication && myApplication != this)
    myApplication->handleMenuPopup(window, menu, a);
}

void cQelScreenWindow::addWIN32Accelerator(char ch, cQelMenuItem *item) {
  if (!myLetterAccelerators || !myDigitAccelerators)
    return;
  // Digits and letters have separate tables, and upper and lower case share a slot: 'b' and 'B'
  // both go to letter slot 1. Other characters are ignored, and a later item replaces an earlier
  // one on the same key.
  if (ch >= '0' && ch <= '9') {
    myDigitAccelerators[ch - '0'] = item;
    return;
  }
  // The cast matters where char is signed, since toupper is undefined for negative values other
  // than EOF.
  ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (ch >= 'A' && ch <= 'Z')
    myLetterAccelerators[ch - 'A'] = item;
}

void cQelScreenWindow::removeWIN32Accelerator(cQelMenuItem *item) {
  if (!myLetterAccelerators || !myDigitAccelerators)
    return;
  // Clears the first slot that holds the item, digits before letters, and stops there.
  for (int i = 0; i < 10; ++i)
    if (myDigitAccelerators[i] == item) {
      myDigitAccelerators[i] = nullptr;
      return;
    }
  for (int i = 0; i < 26; ++i)
    if (myLetterAccelerators[i] == item) {
      myLetterAccelerators[i] = nullptr;
      return;
    }
}

cQelMenuItem *cQelScreenWindow::getWIN32AcceleratorItem(char ch, std::int32_t modifiers) {
  // Only language windows have tables of their own; others ask the application.
  if (myKind != kQelLanguageWindowKind)
    return myApplication && myApplication != this ? myApplication->getWIN32AcceleratorItem(ch, modifiers)
                                                  : nullptr;
  // The modifiers must be exactly 8, so nothing matches while a further modifier is held.
  if (modifiers != 8 || !myLetterAccelerators || !myDigitAccelerators)
    return nullptr;
  if (ch >= '0' && ch <= '9')
    return myDigitAccelerators[ch - '0'];
  ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (ch >= 'A' && ch <= 'Z')
    return myLetterAccelerators[ch - 'A'];
  return nullptr;
}

void cQelScreenWindow::handleWIN32SystemMenuPopup(HMENU menu) {
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (myClosable ? MF_ENABLED : MF_GRAYED));
}

void cQelScreenWindow::controlSettingsSave() {
  // Nested screen windows are skipped, since the cast holds only for controls.
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    if (!c->myDestroyed && c->myContainerCode != kQelContainerScreen)
      static_cast<cQelControl *>(c)->saveValue();
  myControlsSaved = 1;
}

void cQelScreenWindow::controlSettingsRestore() {
  // Without an earlier save there is nothing to put back. The flag stays set afterwards, so the
  // same saved state can be restored again.
  if (!myControlsSaved)
    return;
  for (cQelWindow *c = myFirstChild; c; c = c->myNextSibling)
    if (!c->myDestroyed && c->myContainerCode != kQelContainerScreen)
      static_cast<cQelControl *>(c)->restoreValue();
}

void cQelScreenWindow::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param,
                                         void *) {
  if (message == kQelScrollEvent || message == kQelScrollDragEvent) {
    // The sender is told apart by pointer, so only this window's own two scroll bars are accepted;
    // another sender or another event ends in an assertion.
    if (child && child == myVScrollBar)
      handleVScroll(param);
    else if (child && child == myHScrollBar)
      handleHScroll(param);
    else
      Qel_Assert("wscreenw", 677);
    return;
  }
  Qel_Assert("wscreenw", 681);
}

void cQelScreenWindow::handleVScroll(std::int32_t) { Qel_Assert("wscreenw", 718); }
void cQelScreenWindow::handleHScroll(std::int32_t) { Qel_Assert("wscreenw", 723); }
std::int32_t cQelScreenWindow::winTypeForHelp(HMENU) { Qel_Assert("wscreenw", 619); }

void cQelScreenWindow::handleMessage(std::int32_t, cQelObject *source, std::int32_t message,
                                     std::int32_t param1, Any param2) {
  gQel->VirtualDispatch = 1;
  switch (message) {
  case kQelKeyDownEvent: // with Alt alone: Alt+key reaches the menu bar.
    // Bit 29 of lParam is the one Windows sets in WM_SYSCHAR while Alt is down. With it the
    // default processing looks for the matching menu letter.
    if (param2.isTagged() && param2.payload() == 4)
      handleWIN32Message(WM_SYSCHAR, static_cast<WPARAM>(param1), LPARAM(1) << 29);
    return;
  case kQelMenuCommandEvent: {
    if (!myIsMDI || !myApplication)
      return;
    HWND client = myApplication->mdiClientHandle();
    switch (param1) {
    case kQelMDITileHorizontal: SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0); break;
    case kQelMDITileVertical: SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0); break;
    case kQelMDICascade: SendMessage(client, WM_MDICASCADE, 0, 0); break;
    case kQelMDIArrangeIcons: SendMessage(client, WM_MDIICONARRANGE, 0, 0); break;
    case kQelMDICloseAll: {
      gQel_CancelCloseAll = 0;
      // The MDI client is hidden during the closing, so the children do not repaint as each one
      // above them goes.
      ShowWindow(client, SW_HIDE);
      cQelScreenWindow *app = myApplication;
      for (cQelWindow *c = app->myFirstChild; c && !gQel_CancelCloseAll;) {
        // The next sibling is read first, because closing a child can take it out of the list.
        cQelWindow *next = c->myNextSibling;
        if (c->myContainerCode == kQelContainerScreen && static_cast<cQelScreenWindow *>(c)->isMDIChild())
          static_cast<cQelScreenWindow *>(c)->close();
        c = next;
      }
      ShowWindow(client, SW_RESTORE);
      return;
    }
    case kQelMDICancelCloseAll: gQel_CancelCloseAll = 1; return;
    default: return;
    }
    myMenuInUse = 0;
    return;
  }
  case kQelCloseEvent: destroy(); return;
  case kQelRightMouseEvent:
    // A right click on a control goes to the control's own procedure.
    if (source && Qel_IDIsKindOfID(static_cast<std::uint16_t>(source->typeID()), kQelIDControl))
      static_cast<cQelControl *>(source)->defaultWindowProc(
          WM_RBUTTONDOWN, static_cast<WPARAM>(param1),
          static_cast<LPARAM>(static_cast<std::int32_t>(param2.payload())));
    return;
  default: return;
  }
}

// ---- Destruction ----

void cQelScreenWindow::destroy() {
  // Both facts are read before Qel_wEndScreenObject, which sets myDestroyed and would make a first
  // call look like a second.
  bool wasDestroyed = myDestroyed != 0;
  // An MDI child's menu bar goes only once the frame has its own back.
  bool mdiChild = !wasDestroyed && isMDIChild();
  Qel_wEndScreenObject(this, !mdiChild);
  if (mdiChild) {
    destroyMDIChild();
  } else if (!wasDestroyed) {
    // DestroyWindow sends WM_DESTROY, which runs Qel_wEndScreenObject once more; by then the bars
    // and the port are null and myDestroyed is set, so those steps are skipped.
    if (HWND shell = toShellWindowHandle())
      DestroyWindow(shell);
  }
}

void Qel_wEndScreenObject(cQelScreenWindow *window, bool withMenuBar) {
  window->deleteTimer(0);
  // A frame may be showing copies of an MDI child's bars, which go with
  // the child (they share its bars' windows); the frame's own go here.
  cQelApplication *app = window->myApplication;
  bool frame = app && static_cast<cQelScreenWindow *>(app) == window;
  // A frame's myStatusBar and myToolBar may point to an MDI child's bars, so the frame's own are
  // taken from the application's fields.
  cQelStatusBar *status = frame ? app->myOwnStatusBar : window->myStatusBar;
  cQelToolBar *tools = frame ? app->myOwnToolBar : window->myToolBar;
  // Forgotten first, so that the bars' own destroy does not lay out a
  // window that is going.
  window->myStatusBar = nullptr;
  window->myToolBar = nullptr;
  if (status && status != static_cast<cQelWindow *>(window))
    status->destroy();
  if (tools)
    tools->destroy();
  if (window->myPort) {
    Qel_wPortDestroy(window->myPort);
    window->myPort = nullptr;
  }
  if (!window->myDestroyed) {
    if (window->myParent)
      window->myParent->removeChild(window);
    window->myDestroyed = 1;
    // For an MDI child this is put off, because the frame may still be showing its menu;
    // destroyMDIChild ends the menu bar later.
    if (withMenuBar && window->myMenuBar)
      window->myMenuBar->handleWIN32Destroy();
  }
  // Otherwise the modal tests in the window procedures would go on looking at a window that has
  // ended.
  if (gQel_ModalDialog == window)
    gQel_ModalDialog = nullptr;
}

void cQelScreenWindow::destroyMDIChild() {
  cQelApplication *app = myApplication;
  HWND client = app->mdiClientHandle();
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(toShellWindowHandle()), 0);
  HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
  // Another child is active now, so the frame's bars are left alone and just this child's menu bar
  // goes.
  if (active && active != toShellWindowHandle()) {
    if (myMenuBar)
      myMenuBar->handleWIN32Destroy();
    return;
  }
  // No child is left active: the frame shows its own bars again.
  HMENU current = app->myMenuBar ? app->myMenuBar->menuHandle() : nullptr;
  app->myMenuBar = app->myOwnMenuBar;
  HMENU own = app->myMenuBar ? app->myMenuBar->menuHandle() : nullptr;
  LRESULT answer = SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(own),
                               reinterpret_cast<LPARAM>(app->myWindowMenuHandleGet()));
  // WM_MDISETMENU answers with the menu it replaced, so null counts as a failure only if the frame
  // had one.
  if (!answer && current)
    Qel_RuntimeError("Couldn't set MDI Window menu item");
  // WM_MDISETMENU does not redraw the menu bar by itself.
  DrawMenuBar(app->toShellWindowHandle());
  // Comes after the swap, so that the frame never shows a menu that has already been destroyed.
  if (myMenuBar)
    myMenuBar->handleWIN32Destroy();
  if (app->myStatusBar != app->myOwnStatusBar) {
    cQelStatusBar *replaced = app->myStatusBar;
    app->myStatusBar = app->myOwnStatusBar;
    // The frame's status bar takes over the shown or hidden state of the child's, copied before
    // that one is hidden.
    if (replaced && app->myStatusBar)
      app->myStatusBar->myVisible = replaced->myVisible;
    if (replaced && !replaced->myDestroyed)
      replaced->hide();
    if (app->myStatusBar && app->myStatusBar->myVisible) {
      // Set to 0 so that show() starts from a hidden bar.
      app->myStatusBar->myVisible = 0;
      app->myStatusBar->show();
    }
  }
  if (app->myToolBar != app->myOwnToolBar) {
    cQelToolBar *replaced = app->myToolBar;
    app->myToolBar = app->myOwnToolBar;
    if (replaced && !replaced->myDestroyed)
      replaced->hide();
    // Unlike the status bar, the tool bar follows its own earlier state together with the
    // application's myShowToolBar, not the state of the bar it replaces.
    if (app->myToolBar && app->myToolBar->myVisible && app->myShowToolBar) {
      app->myToolBar->myVisible = 0;
      app->myToolBar->show();
    }
  }
  // The bars may differ in height or be gone, so the MDI client is laid out afresh.
  app->adjustClientSize();
}
