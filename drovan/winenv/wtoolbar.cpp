// cQelStatusBar, cQelToolBar, cQelToolButton and cQelToolSeparator.
#include "winenv/wtoolbar.h"

#include "corelang/anydeps.h"
#include "corelang/error.h"
#include "drovan/events.h"
#include "win32/win32.h"
#include "win32/wintoolbar.h"
#include "winenv/wappl.h"
#include "winenv/wdrag.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <type_traits>

namespace {

constexpr UINT kStatusBarID = 3501;
constexpr UINT kToolBarID = 0xBAB;

// The tool bar class's own procedure, read from each new bar before toolBarClassProc takes its
// place.
WNDPROC gToolBarClassProc = nullptr;

// Null stays null, so a button without a tip remains distinct from one with an empty tip.
char *collectedCopy(const char *text) { return text ? Qel_NewString(text, std::strlen(text)) : nullptr; }

// The bars of an MDI member live in the frame's shell.
HWND barParentShell(cQelScreenWindow *window) {
  if (window->myIsMDI && window->myApplication)
    return window->myApplication->toShellWindowHandle();
  return window->toShellWindowHandle();
}

bool isActiveMDIChild(cQelScreenWindow *window) {
  cQelApplication *app = window->myApplication;
  // The application is itself a screen window, so app != window keeps the frame from being taken
  // for one of its own children.
  return window->myIsMDI && app && app != window && app->activeMDIChild() == window;
}

// The frame's copy of a child's bar shares only its Win32 window: the
// links of the child's window list and of the bar's buttons stay with the
// bar, so that nothing reached through the copy outlives them.
template <typename Bar>
Bar *frameCopy(Bar *bar) {
  auto *copy = static_cast<Bar *>(Qel_MemObjectClone(bar));
  copy->myNextSibling = copy->myPrevSibling = nullptr;
  copy->myFirstChild = copy->myLastChild = nullptr;
  // Only tool bars have button links, so this must be settled at compile time for the template to
  // build for status bars.
  if constexpr (std::is_same_v<Bar, cQelToolBar>)
    copy->myFirstButton = copy->myLastButton = nullptr;
  return copy;
}

// The frame shows next (a copy of the active child's bar sharing its
// window, or its own) in place of shown: the bar shown before is hidden,
// next shown when both flags say so. False when it shows the same window.
template <typename Bar>
bool showInFrame(Bar *next, Bar *&shown, std::int32_t showFlag) {
  // Windows are compared, not objects: frameCopy makes a new object each time, so two copies of
  // one bar differ as pointers but share a handle.
  HWND before = shown ? shown->toWindowHandle() : nullptr;
  HWND after = next ? next->toWindowHandle() : nullptr;
  // Replaced even when the window is the same, so that the frame holds the newest copy.
  shown = next;
  if (next)
    next->myVisible = next->myVisible && showFlag;
  if (before == after)
    return false;
  if (before)
    ShowWindow(before, SW_HIDE);
  if (next && next->myVisible)
    ShowWindow(after, SW_SHOW);
  return true;
}

template <typename Bar>
void showCopyInFrame(Bar *bar, Bar *&shown, std::int32_t showFlag) {
  showInFrame(frameCopy(bar), shown, showFlag);
  // Callers test isActiveMDIChild first, which ensures that the owner has an application. The
  // layout is redone even if the window did not change, as its visibility may have.
  bar->myOwner->myApplication->adjustClientSize();
}

// After a bar was shown or hidden: the frame's copy follows it, else the
// bar's own window makes room.
template <typename Bar>
void relayOut(Bar *bar, Bar *shown, std::int32_t showFlag, bool visible) {
  cQelScreenWindow *window = bar->myOwner;
  if (!window)
    return;
  cQelApplication *app = window->myApplication;
  // The copy and the bar are different objects, so the shared window handle tells whether the
  // frame is showing this bar.
  if (window->myIsMDI && app && shown && shown->toWindowHandle() == bar->toWindowHandle()) {
    // The copy is shown only if the frame's own flag allows it; the hide methods pass false and
    // get 0.
    shown->myVisible = visible ? showFlag : 0;
    app->adjustClientSize();
    return;
  }
  window->adjustClientSize();
}

// A tool button's face, by the rules of a control's; the palette a file
// brings is not kept (the tool bar draws in true colour).
HBITMAP loadFace(const char *path) {
  if (!path || !*path)
    return nullptr;
  HPALETTE palette = nullptr;
  HBITMAP face = Qel_wLoadFaceBitmap(path, &palette);
  // The palette belongs to this function once loaded and is released here; the bitmap goes to the
  // caller. A null result covers both a missing path and a failed load.
  if (palette)
    DeleteObject(palette);
  return face;
}

// A bar destroyed while its window lives: the window (and the application,
// for its own bars) forgets it, so that the window's own destroy does not
// destroy it again, and the window makes room. A frame that shows a copy
// of it (sharing its Win32 window) goes back to its own bar.
template <typename Bar>
void forgetBar(Bar *bar, Bar *cQelScreenWindow::*shown, Bar *cQelApplication::*own) {
  cQelScreenWindow *window = bar->myOwner;
  if (!window)
    return;
  // Recorded before the pointer is cleared. A bar the window no longer uses leaves the layout
  // alone.
  bool relayOut = window->*shown == bar;
  if (relayOut)
    window->*shown = nullptr;
  cQelApplication *app = window->myApplication;
  if (app && app->*own == bar)
    app->*own = nullptr;
  // Read after the window's pointer was cleared: if the window is the application itself, this is
  // now null and the step for copies is skipped.
  Bar *copy = app ? app->*shown : nullptr;
  if (copy && copy != bar && copy->toWindowHandle() == bar->toWindowHandle()) {
    Bar *frameBar = app->*own;
    // The frame may have no bar of its own; then it simply shows none.
    app->*shown = frameBar;
    if (frameBar && frameBar->myVisible)
      ShowWindow(frameBar->toWindowHandle(), SW_SHOW);
    app->adjustClientSize();
  }
  // A window that is being destroyed needs no new layout.
  if (relayOut && !window->myDestroyed)
    window->adjustClientSize();
}

LRESULT CALLBACK toolBarClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) {
    cQelWindow *object = Qel_wWindowObject(hwnd);
    // The handler sees the two left-button messages first: a result of 0 ends the message here,
    // and 1 lets the control's own procedure handle it as usual.
    if (object && object->typeID() == kQelIDToolBar &&
        !static_cast<cQelToolBar *>(object)->handleWIN32Message(msg, wParam, lParam))
      return 0;
  }
  return CallWindowProc(gToolBarClassProc, hwnd, msg, wParam, lParam);
}

} // namespace

void Qel_wShowChildBarsInFrame(cQelApplication *app, cQelScreenWindow *child) {
  // A child without a bar of a given kind leaves the frame with its own one; the two kinds are
  // decided separately.
  cQelStatusBar *status = child->myStatusBar ? frameCopy(child->myStatusBar) : app->myOwnStatusBar;
  cQelToolBar *tools = child->myToolBar ? frameCopy(child->myToolBar) : app->myOwnToolBar;
  bool changed = showInFrame(status, app->myStatusBar, app->myShowStatusBar);
  // The call stands on the left of || so that it runs even if the status bar already changed; the
  // other way round, the tool bar would be skipped.
  changed = showInFrame(tools, app->myToolBar, app->myShowToolBar) || changed;
  if (changed)
    app->adjustClientSize();
}

// ---- Status bar ----

cQelStatusBar::cQelStatusBar(cQelScreenWindow *window, const char *text, std::int32_t shown) {
  SetTypeID(kQelIDStatusBar);
  // A destroyed window has no frame for the bar to live in.
  Qel_CheckWindowAlive(window);
  myOwner = window;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (shown ? WS_VISIBLE : 0);
  HWND h = CreateStatusWindow(static_cast<LONG>(style), text, barParentShell(window), kStatusBarID);
  if (!h)
    Qel_Fatal("Can't create Status Bar");
  windowHandleSet(h);
  saveHandle();
  myVisible = shown ? 1 : 0;
  // Simple mode shows one text across the whole bar; messageSet writes to SB_SIMPLEID, the text
  // that belongs to this mode.
  SendMessage(h, SB_SIMPLE, TRUE, 0);
  messageSet(text);
  window->myStatusBar = this;
  window->addChild(this);
  cQelApplication *app = window->myApplication;
  // A bar made for the application window is also recorded as the frame's own, to return to when a
  // child without a bar becomes active, and its visibility becomes the frame's flag.
  if (static_cast<cQelScreenWindow *>(app) == window) {
    app->myOwnStatusBar = this;
    app->myShowStatusBar = myVisible;
  }
  if (shown)
    window->adjustClientSize();
  // Comes last, because the copy takes over the fields as they stand at this moment.
  if (isActiveMDIChild(window))
    showCopyInFrame<cQelStatusBar>(this, app->myStatusBar, app->myShowStatusBar);
}

cQelStatusBar *cQelStatusBar::create(cQelScreenWindow *window, const char *text, std::int32_t shown) {
  return new cQelStatusBar(window, text, shown);
}

void cQelStatusBar::messageSet(const char *text) {
  // A null text clears the message, and the copy keeps myMessage independent of the caller's
  // buffer.
  myMessage = collectedCopy(text ? text : "");
  SendMessage(toWindowHandle(), SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(myMessage));
}

void cQelStatusBar::defaultMessageSet() {
  HWND h = toWindowHandle();
  // The low word of the answer is the length, the high word the drawing style. A text of 5
  // characters needs a buffer of 6. Part 0 is read, which has its own text apart from the simple
  // message that messageSet then replaces.
  auto length = static_cast<std::size_t>(LOWORD(SendMessage(h, SB_GETTEXTLENGTH, 0, 0))) + 1;
  std::string text(length, '\0');
  SendMessage(h, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
  messageSet(text.c_str());
}

void cQelStatusBar::destroy() {
  // Comes before the base class's destroy because it needs the bar's window handle to find the
  // frame's copy.
  if (!myDestroyed)
    forgetBar<cQelStatusBar>(this, &cQelScreenWindow::myStatusBar, &cQelApplication::myOwnStatusBar);
  cQelWindow::destroy();
}

void cQelStatusBar::show() {
  cQelWindow::show();
  cQelApplication *app = myOwner ? myOwner->myApplication : nullptr;
  relayOut<cQelStatusBar>(this, app ? app->myStatusBar : nullptr, app ? app->myShowStatusBar : 0, true);
}

void cQelStatusBar::hide() {
  cQelWindow::hide();
  cQelApplication *app = myOwner ? myOwner->myApplication : nullptr;
  // Passes 0 as the flag, so a copy in the frame is marked hidden whatever the frame's setting.
  relayOut<cQelStatusBar>(this, app ? app->myStatusBar : nullptr, 0, false);
}

// ---- Tool bar ----

cQelToolBar::cQelToolBar(cQelScreenWindow *window, std::int32_t shown) {
  SetTypeID(kQelIDToolBar);
  Qel_CheckWindowAlive(window);
  myOwner = window;
  cQelApplication *app = window->myApplication;
  HINSTANCE instance = app ? app->hInstanceGet() : nullptr;
  DWORD style =
      WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS | (shown ? WS_VISIBLE : 0);
  HWND shell = barParentShell(window);
  HWND h = CreateWindowEx(0, TOOLBARCLASSNAME, "", style, 0, 0, 100, 30, shell,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kToolBarID)), instance, nullptr);
  if (!h)
    Qel_Fatal("Can't create Toolbar");
  windowHandleSet(h);
  saveHandle();
  myVisible = shown ? 1 : 0;
  SendMessage(h, TB_BUTTONSTRUCTSIZE, 20, 0);
  // Makes the shell the receiver of the bar's notifications; for an MDI member that is the frame's
  // shell.
  SendMessage(h, TB_SETPARENT, reinterpret_cast<WPARAM>(shell), 0);
  window->myToolBar = this;
  window->addChild(this);
  if (static_cast<cQelScreenWindow *>(app) == window) {
    app->myOwnToolBar = this;
    app->myShowToolBar = myVisible;
  }
  // Must be read before the next line replaces it, or toolBarClassProc would call itself.
  gToolBarClassProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(toolBarClassProc));
  myPressedID = -1;
  // While this is 0, handleWIN32Message lets clicks through to the control's own handling; the arm
  // notifications are sent only once it is set.
  myArmMessages = 0;
  if (shown)
    window->adjustClientSize();
  if (isActiveMDIChild(window))
    showCopyInFrame<cQelToolBar>(this, app->myToolBar, app->myShowToolBar);
}

cQelToolBar *cQelToolBar::create(cQelScreenWindow *window, std::int32_t shown) {
  return new cQelToolBar(window, shown);
}

void cQelToolBar::bmSizeSet(std::int32_t width, std::int32_t height) {
  // The bar accepts a bitmap size only before its first bitmap is added, so call this before
  // creating buttons.
  SendMessage(toWindowHandle(), TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
  SendMessage(toWindowHandle(), TB_AUTOSIZE, 0, 0);
}

void cQelToolBar::buttonSizeSet(std::int32_t width, std::int32_t height) {
  SendMessage(toWindowHandle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height));
  SendMessage(toWindowHandle(), TB_AUTOSIZE, 0, 0);
  // New button sizes change the height of the bar; show() ends in relayOut, which makes the window
  // fit its client area again.
  show();
}

void cQelToolBar::show() {
  cQelWindow::show();
  cQelApplication *app = myOwner ? myOwner->myApplication : nullptr;
  relayOut<cQelToolBar>(this, app ? app->myToolBar : nullptr, app ? app->myShowToolBar : 0, true);
}

void cQelToolBar::hide() {
  cQelWindow::hide();
  cQelApplication *app = myOwner ? myOwner->myApplication : nullptr;
  relayOut<cQelToolBar>(this, app ? app->myToolBar : nullptr, 0, false);
}

void cQelToolBar::addItem(cQelToolButton *button) {
  // Appends at the end. In the list, the first button's myPrev and the last one's myNext are null,
  // and removeItem relies on that.
  button->myNext = nullptr;
  button->myPrev = myLastButton;
  if (myLastButton)
    myLastButton->myNext = button;
  else
    myFirstButton = button;
  myLastButton = button;
}

void cQelToolBar::removeItem(cQelToolButton *button) {
  bool found = false;
  // The list is searched first, so removing a button that isn't in it, or was already taken out,
  // changes nothing.
  for (cQelToolButton *b = myFirstButton; b && !found; b = b->myNext)
    found = b == button;
  if (!found)
    return;
  if (button->myPrev) {
    // The neighbours must point back at the button; the check stops before a broken list is
    // patched further.
    if (button->myPrev->myNext != button)
      Qel_Assert("wtoolbar", 201);
    button->myPrev->myNext = button->myNext;
  } else {
    myFirstButton = button->myNext;
  }
  if (button->myNext) {
    if (button->myNext->myPrev != button)
      Qel_Assert("wtoolbar", 202);
    button->myNext->myPrev = button->myPrev;
  } else {
    myLastButton = button->myPrev;
  }
  button->myNext = button->myPrev = nullptr;
}

void cQelToolBar::destroy() {
  if (!myDestroyed)
    forgetBar<cQelToolBar>(this, &cQelScreenWindow::myToolBar, &cQelApplication::myOwnToolBar);
  while (myFirstButton) {
    cQelToolButton *button = myFirstButton;
    button->destroy();
    // A button's destroy takes it off the list, but returns early if the button was destroyed
    // before. Removing it here makes sure that the loop moves on and ends.
    if (myFirstButton == button)
      removeItem(button);
  }
  cQelWindow::destroy();
}

cQelToolButton *cQelToolBar::buttonGet(std::int32_t id) {
  HWND h = toWindowHandle();
  // The mask matches the way the constructor stored the command: a 16-bit id of -5 is kept as
  // 65531. An unknown id gives a negative index and a null result.
  auto index = SendMessage(h, TB_COMMANDTOINDEX, static_cast<WPARAM>(id & 0xFFFF), 0);
  TBBUTTON b{};
  if (index < 0 || !SendMessage(h, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
    return nullptr;
  // The constructor stored the object's address in dwData. The ids are then compared as 16-bit
  // values, so that masked and sign-extended forms agree.
  auto *button = reinterpret_cast<cQelToolButton *>(b.dwData);
  if (!button || static_cast<std::int16_t>(button->myID) != static_cast<std::int16_t>(id))
    Qel_Assert("wtoolbar", 255);
  return button;
}

const char *cQelToolBar::tipTextGet(std::int32_t id) {
  cQelToolButton *button = buttonGet(id);
  return button ? button->tip() : nullptr;
}

void cQelToolBar::handleItemActivate(std::int32_t id) {
  // Read before the toggle is set, so the menu item and the message to the owner report the same
  // state.
  auto state = static_cast<std::int32_t>(
      SendMessage(toWindowHandle(), TB_GETSTATE, static_cast<WPARAM>(id & 0xFFFF), 0));
  cQelToolButton *button = buttonGet(id);
  if (button && button->myToggle)
    button->myToggle->valueSet(state & TBSTATE_CHECKED);
  if (myOwner)
    myOwner->handleMessage(1, this, kQelMenuCommandEvent, static_cast<std::int16_t>(id) - kQelMenuIDBase,
                           Any(state | kQelToolBarCommand));
}

LRESULT cQelToolBar::handleWIN32Message(UINT msg, WPARAM, LPARAM lParam) {
  // From here on a result of 1 passes the message to the control, and 0 means it was dealt with.
  if (!myArmMessages)
    return 1;
  HWND h = toWindowHandle();
  cQelScreenWindow *screen = myOwner;
  if (msg == WM_LBUTTONDOWN) {
    myPressedID = -1;
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    auto index = SendMessage(h, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p));
    TBBUTTON b{};
    // A negative index means that the point is on a separator or off the buttons; such a click is
    // left to the control, as is one on an entry without an object.
    if (index < 0 ||
        !SendMessage(h, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)) || !b.dwData)
      return 1;
    Qel_SetFocus(h);
    // If the focus did not arrive at the bar, the click is swallowed and no button is pressed.
    if (GetFocus() != h)
      return 0;
    myPressedID = b.idCommand;
    // With the capture, the button-up message reaches the bar even when the mouse has left it.
    SetCapture(h);
    SendMessage(h, TB_PRESSBUTTON, static_cast<WPARAM>(myPressedID), TRUE);
    if (screen)
      screen->myButtonsDown |= 1;
    // Cleared just before the notification, so that a nonzero value afterwards can only have been
    // set while it ran.
    gQel_DragState = 0;
    if (myParent)
      myParent->handleChildNotify(this, kQelArmEvent, static_cast<std::int16_t>(myPressedID) - kQelMenuIDBase,
                                  nullptr);
    if (gQel_DragState) {
      // The notification dragged: the press ends here.
      gQel_DragState = 0;
      if (SendMessage(h, TB_GETSTATE, static_cast<WPARAM>(myPressedID), 0) & TBSTATE_PRESSED) {
        SendMessage(h, TB_PRESSBUTTON, static_cast<WPARAM>(myPressedID), FALSE);
        handleItemActivate(myPressedID);
        // Marks the press as done, so a later WM_LBUTTONUP does not activate the button a second
        // time.
        myPressedID = -1;
      }
    }
    return 0;
  }
  if (msg == WM_LBUTTONUP) {
    // The capture shows that the press began here, so only then are the left button's bit and the
    // drag state reset.
    if (GetCapture() == h) {
      ReleaseCapture();
      if (screen)
        screen->myButtonsDown &= ~1;
      gQel_DragState = 0;
    }
    // Activates only a button that was armed by the press and is still in the pressed state.
    if (myPressedID >= 0 &&
        (SendMessage(h, TB_GETSTATE, static_cast<WPARAM>(myPressedID), 0) & TBSTATE_PRESSED)) {
      // Released first, because handleItemActivate reads the state again and would otherwise
      // report it as pressed.
      SendMessage(h, TB_PRESSBUTTON, static_cast<WPARAM>(myPressedID), FALSE);
      handleItemActivate(myPressedID);
    }
    myPressedID = -1;
    return 0;
  }
  return 1;
}

// ---- Tool buttons ----

cQelToolButton::cQelToolButton(cQelToolBar *bar, const char *tip, std::int16_t number, const char *path,
                               std::int32_t style, std::int32_t state) {
  SetTypeID(kQelIDToolButton);
  if (!bar)
    Qel_RuntimeError("ToolButton requires a parent");
  Qel_CheckWindowAlive(bar);
  myID = static_cast<std::int16_t>(kQelMenuIDBase + number);
  myStyle = static_cast<std::int16_t>(style);
  myToolBar = bar;
  // A copy: the caller's text need not outlive the button.
  myTip = collectedCopy(tip);
  // Loaded before the bar is touched, so a missing bitmap is reported while the bar has no trace
  // of the button.
  HBITMAP face = loadFace(path);
  if (!face)
    Qel_RuntimeError("ToolButton requires a bitmap");
  HWND h = bar->toWindowHandle();
  // With a null instance, the second field is taken as a bitmap handle instead of a resource id.
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(face)};
  // The answer is the index of the new image in the bar's list, which the button refers to below.
  auto image = SendMessage(h, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&add));
  TBBUTTON b{};
  b.iBitmap = static_cast<int>(image);
  // iCommand is wider than myID; the mask stops a negative id from being sign-extended, and
  // toolMessage and buttonGet use the same form.
  b.idCommand = myID & 0xFFFF;
  b.fsState = static_cast<BYTE>(state & 0xFF);
  b.fsStyle = static_cast<BYTE>(style & 0xFF);
  b.dwData = reinterpret_cast<DWORD_PTR>(this);
  SendMessage(h, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
  bar->addItem(this);
  SendMessage(h, TB_AUTOSIZE, 0, 0);
  // The button keeps the handle; bitmapSet and destroy delete it.
  hBitmapSet(face);
  cQelScreenWindow *window = bar->myOwner;
  if (((style & kQelTBStyleToggleMenu) || (style & 1)) && window && window->myMenuBar) {
    cQelMenuItem *item = window->myMenuBar->ItemFromID(myID);
    // A menu toggle with the same id is tied to the button in both directions, so that check() and
    // handleItemActivate can keep the two in step. Other kinds of menu item are left alone.
    if (item && item->typeID() == kQelIDMenuToggle) {
      myToggle = static_cast<cQelMenuToggle *>(item);
      myToggle->myToolButton = this;
    }
  }
}

cQelToolButton *cQelToolButton::create(cQelToolBar *bar, const char *tip, std::int16_t number,
                                       const char *path, std::int32_t style, std::int32_t state) {
  return new cQelToolButton(bar, tip, number, path, style, state);
}

void cQelToolButton::tipSet(const char *text) { myTip = collectedCopy(text); }

namespace {

LRESULT toolMessage(cQelToolButton *b, UINT msg, LPARAM flag) {
  // The bar holds the state of its buttons, so each request goes to the bar's window with the
  // masked id.
  return SendMessage(b->myToolBar->toWindowHandle(), msg, static_cast<WPARAM>(b->myID & 0xFFFF), flag);
}

} // namespace

void cQelToolButton::enable() { toolMessage(this, TB_ENABLEBUTTON, TRUE); }
void cQelToolButton::disable() { toolMessage(this, TB_ENABLEBUTTON, FALSE); }
// The flag of TB_HIDEBUTTON means hidden, so hide sends TRUE and show sends FALSE, the reverse of
// enabling.
void cQelToolButton::hide() { toolMessage(this, TB_HIDEBUTTON, TRUE); }
void cQelToolButton::show() { toolMessage(this, TB_HIDEBUTTON, FALSE); }

void cQelToolButton::check(std::int32_t flag) {
  if (myStyle & kQelTBStyleCheck)
    toolMessage(this, TB_CHECKBUTTON, flag ? TRUE : FALSE);
  // The menu toggle follows even when the button lacks the check style and its own look does not
  // change.
  if (myToggle)
    myToggle->valueSet(flag);
}

std::int32_t cQelToolButton::isEnabled() {
  // Gives the raw state bit, 4 when enabled and not 1, so test it against zero.
  return static_cast<std::int32_t>(toolMessage(this, TB_GETSTATE, 0) & TBSTATE_ENABLED);
}

std::int32_t cQelToolButton::isChecked() {
  return static_cast<std::int32_t>(toolMessage(this, TB_GETSTATE, 0) & TBSTATE_CHECKED);
}

void cQelToolButton::bitmapSet(const char *path) {
  // The new face is loaded before the old one is given up, so a failed load leaves the button as
  // it was.
  HBITMAP face = loadFace(path);
  if (!face)
    Qel_RuntimeError("Can't load bitmap");
  if (HBITMAP old = hBitmapGet())
    DeleteObject(old);
  hBitmapSet(face);
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(face)};
  auto image = SendMessage(myToolBar->toWindowHandle(), TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&add));
  // TB_ADDBITMAP appended an image rather than replacing the old one, so the button has to be
  // pointed at the new index.
  toolMessage(this, TB_CHANGEBITMAP, image);
}

void cQelToolButton::destroy() {
  if (myDestroyed)
    return;
  myDestroyed = 1;
  HWND h = myToolBar->toWindowHandle();
  // TB_DELETEBUTTON wants a position, and positions shift as other buttons go, so it is looked up
  // from the id each time.
  auto index = SendMessage(h, TB_COMMANDTOINDEX, static_cast<WPARAM>(myID & 0xFFFF), 0);
  if (index >= 0)
    SendMessage(h, TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
  if (HBITMAP face = hBitmapGet())
    DeleteObject(face);
  hBitmapSet(nullptr);
  if (myToggle) {
    // Both ends of the link are cleared, so the menu item does not keep pointing at a destroyed
    // button.
    myToggle->myToolButton = nullptr;
    myToggle = nullptr;
  }
  myToolBar->removeItem(this);
}

// ---- Tool separators ----

cQelToolSeparator::cQelToolSeparator(cQelToolBar *bar) {
  SetTypeID(kQelIDToolSeparator);
  if (!bar)
    Qel_RuntimeError("ToolSeparator requires a parent");
  Qel_CheckWindowAlive(bar);
  myToolBar = bar;
  // The zeroed entry has no object in dwData, and the separator does not join the bar's button
  // list, so clicks and the bar's destroy loop pass it by.
  TBBUTTON b{};
  b.fsStyle = TBSTYLE_SEP;
  SendMessage(bar->toWindowHandle(), TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
  SendMessage(bar->toWindowHandle(), TB_AUTOSIZE, 0, 0);
}

cQelToolSeparator *cQelToolSeparator::create(cQelToolBar *bar) { return new cQelToolSeparator(bar); }
