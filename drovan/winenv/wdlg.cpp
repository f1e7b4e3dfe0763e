// Dialog windows and their modal loop.
#include "winenv/wdlg.h"

#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/prefs.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wlanghooks.h"
#include "winenv/wpushb.h"
#include "winenv/wutils.h"

#include <cmath>
#include <string>
#include <strings.h>

#include "corelang/env/envutils.h"
#include "win32/win32.h"

namespace {

// Type id of a parent whose children get the interrupt key as ordinary input; see doOneEvent.
constexpr short kEditorControlID = 133;

// Covers presses in the client area and on the frame. Releases are left out, so a click outside a
// modal dialog beeps once, not twice.
bool isButtonDown(UINT message) {
  switch (message) {
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN:
  case WM_NCMBUTTONDOWN: return true;
  default: return false;
  }
}

// The innermost running modal dialog; the ones it interrupted follow through myPreviousModal.
cQelDialogWindow *modalDialog() { return static_cast<cQelDialogWindow *>(gQel_ModalDialog); }

// TranslateMessage has to come first: it queues the character message that belongs to a key-down.
void dispatch(MSG &msg) {
  TranslateMessage(&msg);
  DispatchMessage(&msg);
}

} // namespace

cQelDialogWindow::cQelDialogWindow() { SetTypeID(kQelIDDialogWindow); }

cQelDialogWindow::cQelDialogWindow(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                   std::int32_t y, std::int32_t width, std::int32_t height,
                                   std::int32_t visible, std::int32_t flag, std::int32_t style) {
  SetTypeID(kQelIDDialogWindow);
  doMainSetup(parent, title, x, y, width, height, visible, flag, style);
}

// Checks the units and the size before anything is created, then converts the coordinates to
// pixels and shares doMainSetup with the other constructor.
cQelDialogWindow::cQelDialogWindow(cQelScreenWindow *parent, const char *title, double x, double y,
                                   double width, double height, std::int32_t visible, std::int32_t style,
                                   std::int32_t units) {
  SetTypeID(kQelIDDialogWindow);
  cQelScreenWindow *app = Qel_wDefaultApplication();
  if (!parent)
    parent = app;
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%ld)", static_cast<long>(units));
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Dialog width and height must be greater than zero");
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  auto px = [](double v, double f) {
    // Rounds to the nearest pixel: 12.4 units at 1.5 pixels each is 18.6 and becomes 19. A value
    // of -1 is passed through unscaled, so that it keeps its meaning as a marker.
    return v == -1.0 ? -1 : static_cast<std::int32_t>(std::trunc(v * f + 0.5));
  };
  // The flag 1 makes this a language window, and the mask drops style bits other than these three.
  doMainSetup(parent, title, px(x, fx), px(y, fy), px(width, fx), px(height, fy), visible, 1,
              style & (kQelWinCanResize | kQelWinCanClose | kQelWinHasTitle));
  // Reported last, when the shell, the client area and the link to the application exist.
  Qel_wWindowCreated(this);
}

// Builds the shell, ties it to this object and enters the dialog in its parent's application.
// Width and height are those of the client area, not of the outer frame.
void cQelDialogWindow::doMainSetup(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                   std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t visible,
                                   std::int32_t flag, std::int32_t style) {
  if (!parent)
    parent = Qel_wGetValidDialogParent();
  // A destroyed owner has no window to own the shell.
  Qel_CheckWindowAlive(parent);
  cQelApplication *application = parent->myApplication;
  HINSTANCE instance = parent->getWIN32Instance();
  registerWIN32Classes(instance ? instance : static_cast<HINSTANCE>(gQel_InstanceHandle));
  if (!title)
    title = "";
  // A title that is not empty brings the title bar with it, even if the caller's style did not ask
  // for one. myStyle keeps the style with this addition.
  if (*title)
    style |= kQelWinHasTitle;
  myStyle = style;

  DWORD shellStyle = WS_POPUP;
  if (style & kQelWinHasTitle)
    shellStyle |= WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = WS_EX_NOPARENTNOTIFY;
  if (style & kQelWinCanResize) {
    shellStyle |= WS_THICKFRAME;
  } else {
    shellStyle |= WS_DLGFRAME;
    exStyle |= WS_EX_DLGMODALFRAME;
  }
  // Without a title bar the extended styles are dropped altogether, including the modal frame
  // chosen just above.
  if (!(style & kQelWinHasTitle))
    exStyle = 0;
  myOwnerWindow = parent;
  // The frame around the wanted client area; its top-left goes to x, y.
  RECT frame{0, 0, w, h};
  // The rectangle grows outwards from 0, 0, so left and top may turn negative. If the frame takes
  // 8 pixels on each side, a width of 300 becomes -8 to 308, and the shell is created 316 wide.
  AdjustWindowRectEx(&frame, shellStyle, FALSE, exStyle);
  if (visible)
    shellStyle |= WS_VISIBLE;
  // The parent's shell becomes the owner of this popup, so Windows keeps the dialog above it and
  // destroys the dialog along with it.
  HWND shell =
      CreateWindowEx(exStyle, "RORAREVEVAD", title, shellStyle, x, y, frame.right - frame.left,
                     frame.bottom - frame.top, parent->toShellWindowHandle(), nullptr, instance, nullptr);
  if (!shell)
    Qel_RuntimeError("Can't create shell");
  shellWindowSet(shell);
  myClosable = (style & kQelWinCanClose) != 0;
  // The menu follows the style: Close and Size are enabled only when asked for, while Maximize and
  // Minimize are grayed for each dialog.
  if (HMENU system = GetSystemMenu(shell, FALSE)) {
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (myClosable ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(system, SC_SIZE, MF_BYCOMMAND | ((style & kQelWinCanResize) ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(system, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
  }
  // Links the shell back to this object. Messages sent during CreateWindowEx came before this
  // pointer was set.
  SetWindowLongPtr(shell, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  myKind = flag == 1 ? kQelLanguageWindowKind : -1;
  myApplication = application;
  initWIN32ClientArea(w, h);
  myVisible = visible;
  myContainerCode = kQelContainerScreen;
  mySensitive = 1;
  myTraversal = 1;
  myMenuInUse = 0;
  myPreviousModal = nullptr;
  if (application)
    application->addChild(this);
  adjustClientSize();
}

// Shows the dialog and runs its own event loop until myModalDone is set or the dialog is
// destroyed. doPreModal has to come before show and select, since these may move the focus it
// records.
void cQelDialogWindow::doModal() {
  doPreModal();
  myModalDone = 0;
  show();
  select();
  // The loop state is restored even when a handler's error ends it.
  try {
    while (!myModalDone && !myDestroyed)
      doOneEvent();
  } catch (...) {
    doPostModal();
    hide();
    throw;
  }
  // This has to precede hide, which does nothing for a dialog that is still in the modal chain.
  doPostModal();
  hide();
}

// Makes this the innermost modal dialog and remembers where the focus was.
void cQelDialogWindow::doPreModal() {
  // A window still holding the mouse capture would go on receiving the mouse input meant for the
  // dialog.
  Qel_wReleaseCapture();
  cQelDialogWindow *previous = modalDialog();
  myPreviousModal = previous && !previous->myDestroyed ? previous : nullptr;
  gQel_ModalDialog = this;
  HWND focus = GetFocus();
  HWND shell = toShellWindowHandle();
  // A focus already inside this dialog is not worth returning to, because the dialog is hidden
  // when the loop ends.
  if (focus && (focus == shell || Qel_wIsDescendant(shell, focus)))
    focus = nullptr;
  myPreviousFocus = focus;
}

// Undoes doPreModal. Handlers run by the loop may have destroyed the previous dialog or the focus
// window, so both are checked again before use.
void cQelDialogWindow::doPostModal() {
  gQel_ModalDialog = myPreviousModal && !myPreviousModal->myDestroyed ? myPreviousModal : nullptr;
  if (myPreviousFocus && IsWindow(myPreviousFocus))
    Qel_SetFocus(myPreviousFocus);
  myPreviousFocus = nullptr;
}

bool cQelDialogWindow::inModalChain() {
  for (cQelDialogWindow *d = modalDialog(); d; d = d->myPreviousModal)
    if (d == this)
      return true;
  return false;
}

// Does nothing while the dialog runs modally, even when a nested dialog covers it; doModal hides
// it after leaving the chain.
void cQelDialogWindow::hide() {
  if (inModalChain())
    return;
  if (!myVisible)
    return;
  ShowWindow(toShellWindowHandle(), SW_HIDE);
  cQelScreenWindow *owner = myOwnerWindow;
  // Showing the owner also activates it, so that activation does not pass to some unrelated
  // window.
  if (owner && !owner->myDestroyed && owner->myVisible && owner->toShellWindowHandle())
    ShowWindow(owner->toShellWindowHandle(), SW_SHOW);
  myVisible = 0;
}

// Decides whether a message is for something the modal dialog blocks. The dialog with its
// descendants, modeless screens and the application's MDI client area are not blocked.
bool cQelDialogWindow::isOutside(const MSG &msg) {
  HWND shell = toShellWindowHandle();
  if (msg.hwnd == shell || (msg.hwnd && Qel_wIsDescendant(shell, msg.hwnd)))
    return false;
  if (isQelWindow(msg.hwnd)) {
    cQelWindow *object = Qel_wWindowObject(msg.hwnd);
    cQelScreenWindow *screen = object ? object->toScreenWindow() : nullptr;
    if (screen && screen->myModeless)
      return false;
  }
  if (myApplication && msg.hwnd == myApplication->mdiClientHandle())
    return false;
  return true;
}

// One step of the modal loop: pending timers and deferred events first, then a wait for one
// message, which is dispatched, dropped or taken as an interrupt.
void cQelDialogWindow::doOneEvent() {
  if (myApplication)
    while (myApplication->doOneTimerEvent())
      ;
  // As the application's step: nothing deferred waits with it.
  Qel_wDispatchDeferredEvents();
  MSG msg;
  // GetMessage returns 0 for a quit message, which is not expected inside a modal loop and
  // asserts.
  if (!GetMessage(&msg, nullptr, 0, 0))
    Qel_Assert("wdlg", 310);
  std::int32_t ch = Qel_wInterruptKeyChar(msg.wParam);
  // Outside windows still get paint and timer messages, a button press there beeps, and the rest
  // is dropped. The filter is off while a combo box is open, as its list is a window of its own
  // outside the dialog's shell.
  if (isOutside(msg) && !gQel_ComboDroppedDown) {
    if (msg.message == WM_PAINT || msg.message == WM_TIMER)
      dispatch(msg);
    else if (isButtonDown(msg.message))
      Qel_wBeep(1);
  } else if (msg.message == WM_KEYDOWN && msg.hwnd) {
    std::int32_t modifiers = Qel_wGetWIN32KeyModifierState();
    cQelWindow *object = isQelWindow(msg.hwnd) ? Qel_wWindowObject(msg.hwnd) : nullptr;
    // Nothing is dispatched here, so TranslateMessage never turns the key into character 8 or 13.
    if (gQel_Pellorwyn && modifiers == 8 && (ch == 'h' || ch == 'm')) {
      // Ctrl+H and Ctrl+M are not Backspace and Return here.
    } else if (gQel_InterruptChar && modifiers == 8 && object &&
               ch == Qel_wInterruptKeyChar(static_cast<WPARAM>(gQel_InterruptChar)) &&
               !(object->myParent && object->myParent->typeID() == kEditorControlID)) {
      // The key is used up by the interrupt, and the focused control never sees it.
      Qel_wSetInterrupt();
    } else {
      dispatch(msg);
    }
  } else if (!gQel_Interruptible && gQel->UserApplication) {
    dispatch(msg);
  } else if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1L << 29)) && ch == Qel_wAltInterruptChar()) {
    // Bit 29 is set when Alt is held, which sets this apart from a system key-down sent merely
    // because no window has the focus.
    Qel_wSetInterrupt();
  } else {
    dispatch(msg);
  }
  // Handlers may have deferred more events; they run before the loop tests myModalDone again.
  Qel_wDispatchDeferredEvents();
}

namespace {

// Escape as a key-down reports it: the character, or cwKeyEscape.
bool isEscape(std::int32_t key) { return key == 27 || key == 0xFF001B; }

// The dialog's Cancel button: a shown, enabled push button labelled
// "Cancel" (a mnemonic mark aside), among its controls or in a group box.
cQelPushButton *cancelButtonIn(cQelWindow *parent) {
  // Depth first in sibling order, and the first match wins. A group box is searched at its own
  // place among its siblings, ahead of the controls after it.
  for (cQelWindow *c = parent->myFirstChild; c; c = c->myNextSibling) {
    if (c->isDestroyed())
      continue;
    if (c->myContainerCode == kQelContainerGroup) {
      if (cQelPushButton *b = cancelButtonIn(c))
        return b;
      continue;
    }
    auto *control = dynamic_cast<cQelControl *>(c);
    HWND h = control ? control->toWindowHandle() : nullptr;
    // IsWindowVisible also fails when a parent window is hidden, so a button in a hidden group
    // does not count.
    if (!h || control->myKind != kQelPushButtonKind || !IsWindowVisible(h) || !IsWindowEnabled(h))
      continue;
    char label[64] = "";
    // Text beyond 63 characters is cut off, which cannot produce a false match. "&Cancel" and
    // "CANCEL" both pass the comparison below.
    GetWindowText(h, label, sizeof label);
    std::string plain;
    for (const char *p = label; *p; ++p)
      if (*p != '&')
        plain += *p;
    if (strcasecmp(plain.c_str(), "Cancel") == 0)
      return static_cast<cQelPushButton *>(control);
  }
  return nullptr;
}

} // namespace

void cQelDialogWindow::handleChar(std::int32_t code, std::int32_t modifiers, std::int32_t isDown) {
  // Only the press counts; reacting to the release as well would activate the button twice.
  if (!isDown || modifiers || !isEscape(code))
    return;
  if (cQelPushButton *cancel = cancelButtonIn(this))
    cancel->activate();
}

void cQelDialogWindow::handleMessage(std::int32_t, cQelObject *source, std::int32_t message,
                                     std::int32_t param1, Any param2) {
  gQel->VirtualDispatch = 1;
  switch (message) {
  case kQelKeyDownEvent: // Escape, without modifiers, is the Cancel button.
    // Here param2 carries the modifiers, and an untagged value counts as none.
    if (isEscape(param1) && (!param2.isTagged() || param2.payload() == 0))
      if (cQelPushButton *cancel = cancelButtonIn(this))
        cancel->activate();
    return;
  case kQelClickEvent:
  // Unless a derived dialog handles them itself, a click or a close request ends the modal loop.
  case kQelCloseEvent: endModal(); return;
  case kQelMenuCommandEvent:
    // Menu commands are handled by the application, with this dialog given as the source.
    if (auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication))
      app->handleMessage(1, this, message, param1, param2);
    return;
  case kQelRightMouseEvent:
    // The type is checked before the cast, as the source need not be a control. The right press is
    // then rebuilt from the two parameters for the control's default processing.
    if (source && Qel_IDIsKindOfID(static_cast<std::uint16_t>(source->typeID()), kQelIDControl))
      static_cast<cQelControl *>(source)->defaultWindowProc(
          WM_RBUTTONDOWN, static_cast<WPARAM>(param1),
          static_cast<LPARAM>(static_cast<std::int32_t>(param2.payload())));
    return;
  default: return;
  }
}
