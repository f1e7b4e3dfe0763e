// cQelControl: creation, labels and their sizes, enabling, saved state,
// the control fonts and the subclass procedure that routes keys, focus and
// (in language windows) clicks to the toolkit.
#include "winenv/wcontrol.h"

#include "corelang/builtins.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/symsupp.h"
#include "corelang/wrapper.h"
#include "graphics/port.h"
#include "wdev/wdevice.h"
#include "wdev/wscreen.h"
#include "win32/wincombo.h"
#include "win32/winedit.h"
#include "win32/wintip.h"
#include "winenv/wappl.h"
#include "winenv/wcombobx.h"
#include "winenv/wpushb.h"
#include "winenv/wscreenw.h"
#include "winenv/wtexted.h"
#include "winenv/wutils.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// One font serves the controls that name no family of their own. getDefaultFont fills it and
// gDefaultRecord together, and code that frees a control's font compares against this handle
// first, so that one control going away does not delete the font the others still show.
HFONT gDefaultFont = nullptr;
LOGFONT gDefaultRecord{};
// Indexed by control kind. setWIN32SubclassProc sets an entry when it meets a window of that kind,
// and routeKey reads it. controlProc is installed only after the kind passed the range check
// there, so the index needs no second check.
bool gKeepsArrows[kQelControlKinds] = {};

// Screen windows are windows too but not controls, so they give null like a window without an
// object; the cast below relies on that.
cQelControl *controlOf(HWND hwnd) {
  cQelWindow *w = Qel_wWindowObject(hwnd);
  if (!w || w->myContainerCode == kQelContainerScreen)
    return nullptr;
  return static_cast<cQelControl *>(w);
}

bool isLanguageWindow(cQelScreenWindow *s) { return s && s->myKind == kQelLanguageWindowKind; }

// Turns the Win32 state bits into the toolkit's own. A state of 8 (Ctrl) gives 2, and 20 (4 and
// 16, Shift with Alt) gives 5; other bits are dropped.
std::int32_t keyModifiers(std::int32_t state) {
  // cwKeyboardModifiers: Shift 1, Ctrl 2, Alt 4.
  return ((state & 4) ? 1 : 0) | ((state & 8) ? 2 : 0) | ((state & 16) ? 4 : 0);
}

// Navigation keys that reach the toolkit rather than the Win32 control.
bool isNavigationKey(WPARAM key) {
  // Tab and Return are missing on purpose: they are routed when they arrive as WM_CHAR, and their
  // key-down goes to the control's own procedure. Listing them here would handle one key press
  // twice.
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_ESCAPE: return true;
  }
  return false;
}

// The style is read from the live window, so the answer follows the window even after
// replaceWIN32Window has changed it. The kind is tested first because the style bit means
// something else in other window classes.
bool isMultiLine(cQelControl *c) {
  return c->myKind == kQelTextEditKind && (GetWindowLongPtr(c->toWindowHandle(), GWL_STYLE) & ES_MULTILINE);
}

bool isArrow(WPARAM key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }
bool isPageKey(WPARAM key) { return key == VK_PRIOR || key == VK_NEXT; }

// Lists page through their items with PageUp and PageDown, a combo box's
// list too, dropped or not.
bool keepsPages(const cQelControl *c) {
  return c->myKind == kQelListBoxKind || c->myKind == kQelComboBoxKind;
}

// A read-only text field beeps at keys that would edit it.
void beepIfReadOnly(cQelControl *c, WPARAM key) {
  if (c->myKind != kQelTextEditKind || !c->readOnly())
    return;
  if (isArrow(key) || key == VK_CONTROL || key == VK_SHIFT || key == VK_TAB)
    return;
  // In a single-line field Return does not edit the text, so it passes silently; in a multi-line
  // one it would add a line and earns the beep.
  if (key == VK_RETURN && !isMultiLine(c))
    return;
  Qel_wBeep(1);
}

// Escape or Return while a combo box shows its list closes the list only,
// as on the desktop (Return keeps the item chosen in it, Escape goes back);
// the dialog under it would take the key as its Cancel or default button.
bool keyClosesDroppedList(cQelControl *c, HWND target, WPARAM key, LPARAM lp) {
  if ((key != VK_ESCAPE && key != VK_RETURN) || c->myKind != kQelComboBoxKind)
    return false;
  HWND combo = c->toWindowHandle();
  // With the list closed the key is not ours, and the caller goes on to routeKey, where Escape and
  // Return have their usual effect on the dialog.
  if (!combo || !SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0))
    return false;
  // With an edit field the key came to the field; the combo's own
  // procedure closes the list.
  if (target == combo)
    c->defaultWindowProc(WM_KEYDOWN, key, lp);
  else
    SendMessage(combo, WM_KEYDOWN, key, lp);
  // The key's character, queued already, is spent with it.
  MSG ch;
  // The key's WM_CHAR (13 for Return, 27 for Escape) would otherwise come next and act on the
  // dialog after all. It is looked at before it is removed, so that a character from another key
  // stays in the queue.
  if (PeekMessage(&ch, target, WM_CHAR, WM_CHAR, PM_NOREMOVE) && ch.wParam == (key == VK_RETURN ? 13u : 27u))
    PeekMessage(&ch, target, WM_CHAR, WM_CHAR, PM_REMOVE);
  return true;
}

// Decides who gets a key: the control's own procedure, the parent's traversal or the screen
// window, tried in that order. The key is a virtual-key code even when it came as a character;
// msg, wp and lp are the message as received, and are what the control's own procedure is given.
LRESULT routeKey(cQelControl *c, WPARAM key, bool isChar, UINT msg, WPARAM wp, LPARAM lp) {
  if (!isChar) {
    beepIfReadOnly(c, key);
    // Ctrl with the interrupt character stops the program, and the
    // control never sees the key.
    if (gQel_InterruptChar && Qel_wGetWIN32KeyModifierState() == 8 &&
        Qel_wInterruptKeyChar(key) == Qel_wInterruptKeyChar(static_cast<WPARAM>(gQel_InterruptChar))) {
      // The modifier state must be exactly 8, so Ctrl with Shift (12) does not interrupt. Both
      // characters go through Qel_wInterruptKeyChar so that they are compared in the same form.
      Qel_wSetInterrupt();
      return 0;
    }
    // Letters, digits and the rest of the ordinary keys leave here; what remains are arrows, page
    // keys and Escape.
    if (!isNavigationKey(key))
      return c->defaultWindowProc(msg, wp, lp);
    // Kinds that move a caret, selection or thumb with the arrows keep them, so in those controls
    // the arrows do not move the focus.
    if (isArrow(key) && gKeepsArrows[c->myKind])
      return c->defaultWindowProc(msg, wp, lp);
    if (isPageKey(key) && keepsPages(c))
      return c->defaultWindowProc(msg, wp, lp);
  }
  // Return is text in a multi-line field. With myNavigateOnReturn set, controlProc has already
  // passed VK_TAB instead, so the key goes on to traversal.
  if (key == VK_RETURN && isMultiLine(c))
    return c->defaultWindowProc(msg, wp, lp);
  cQelScreenWindow *screen = c->toScreenWindow();
  if (!screen)
    return c->defaultWindowProc(msg, wp, lp);
  std::int32_t state = Qel_wGetWIN32KeyModifierState();
  // Escape is left out of traversal and goes to the screen window below. The traversal call takes
  // the raw Win32 state, while handleChar takes the converted modifiers.
  if (screen->traversal() && key != VK_ESCAPE && c->myParent)
    return c->myParent->processWIN32Traversal(c, static_cast<std::int32_t>(key), state);
  screen->handleChar(static_cast<std::int32_t>(key), keyModifiers(state), 1);
  return 0;
}

// Bit 29 of lParam says that Alt was down with the key. A user application that is not
// interruptible ignores the combination, and the key gets its default handling.
bool altInterrupt(WPARAM key, LPARAM lp) {
  if (!gQel_Interruptible && gQel->UserApplication)
    return false;
  return (lp & (1 << 29)) && Qel_wInterruptKeyChar(key) == Qel_wAltInterruptChar();
}

// Keeps the screen window's record of the focused control and of its default button in step with
// the real focus; it runs on WM_SETFOCUS, however the focus came.
void noteFocus(cQelControl *c) {
  cQelScreenWindow *screen = c->toScreenWindow();
  if (!screen)
    return;
  screen->myFocusChild = c;
  if (c->myKind == kQelPushButtonKind) {
    // A focused button acts as the default only while it has the focus. myDefaultButton is put
    // back after defaultSet, so that the screen's lasting default is still known when the focus
    // moves on.
    cQelPushButton *keep = screen->myDefaultButton;
    static_cast<cQelPushButton *>(c)->defaultSet(1);
    screen->myDefaultButton = keep;
  } else if (screen->myDefaultButton) {
    // The focus went to something other than a push button, so the lasting default button takes
    // its role back.
    screen->myDefaultButton->defaultSet(1);
  } else if (cQelPushButton *b = screen->myCurrentDefaultButton) {
    // With no lasting default, the button that held the role through its focus loses it, and none
    // is left marked.
    b->defaultSet(0);
    screen->myCurrentDefaultButton = nullptr;
  }
}

// Pasted text goes through the field's insertion so that its line ends
// are expanded. False when the clipboard holds no text.
bool pasteThroughField(cQelControl *c, HWND hwnd) {
  std::string text;
  if (!dvwin::clipboardText(hwnd, &text) || text.empty())
    return false;
  // Clears the selection, so that the pasted text replaces it. This comes after the clipboard
  // test: with nothing to paste, the selection must stay.
  SendMessage(hwnd, WM_CLEAR, 0, 0);
  c->insertText(text.c_str());
  return true;
}

// The procedure that setWIN32SubclassProc puts on the control windows. A case that returns has
// dealt with the message; one that breaks lets the control's former procedure, called at the end,
// see it as well.
LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  cQelControl *c = controlOf(hwnd);
  // Without its object the window still gets the default handling, so
  // that a paint validates it rather than coming back for ever.
  if (!c)
    return DefWindowProc(hwnd, msg, wp, lp);
  std::int32_t kind = c->myKind;
  switch (msg) {
  case WM_CHAR:
    if (wp == 9)
      return routeKey(c, VK_TAB, true, msg, wp, lp);
    // Ctrl with Return arrives as 10 and is treated like Return's 13. With myNavigateOnReturn set,
    // either one acts as Tab.
    if (wp == 13 || wp == 10)
      return routeKey(c, c->myNavigateOnReturn ? VK_TAB : VK_RETURN, true, msg, wp, lp);
    // A combo box without an edit field offers characters to its type-ahead.
    if (kind == kQelComboBoxKind && !static_cast<cQelComboBox *>(c)->hEditWinGet() &&
        c->handleWIN32Message(msg, wp, lp))
      return 1;
    return c->defaultWindowProc(msg, wp, lp);
  case WM_KEYDOWN:
    // This must come before routeKey, which would hand Escape to the screen window while the list
    // is still open.
    if (keyClosesDroppedList(c, hwnd, wp, lp))
      return 0;
    return routeKey(c, wp, false, msg, wp, lp);
  case WM_KEYUP:
    // Ctrl with Tab is acted on when the key is released. Text fields do not traverse on it; for
    // them the key goes to the screen window, with 0 as last argument where routeKey passes 1.
    if (wp == VK_TAB && Qel_wGetWIN32KeyModifierState() == 8) {
      cQelScreenWindow *screen = c->toScreenWindow();
      if (!screen)
        break;
      if (screen->traversal() && kind != kQelTextEditKind && c->myParent)
        return c->myParent->processWIN32Traversal(c, VK_TAB, 8);
      screen->handleChar(VK_TAB, keyModifiers(8), 0);
      return 0;
    }
    break;
  case WM_SYSKEYDOWN:
    // Keys pressed with Alt come as WM_SYSKEYDOWN, so routeKey does not see them and the interrupt
    // test is made here.
    if (altInterrupt(wp, lp)) {
      Qel_wSetInterrupt();
      return 0;
    }
    break;
  case WM_MOUSEMOVE:
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP: {
    // The tip is registered without TTF_SUBCLASS, so it learns of mouse events only through these
    // relayed messages; without them it would not show.
    if (HWND tip = c->hToolTipGet()) {
      MSG m{hwnd, msg, wp, lp, 0, {}};
      SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    cQelScreenWindow *screen = c->myParent ? c->myParent->toScreenWindow() : nullptr;
    if (!isLanguageWindow(screen))
      break;
    // The list box works first, so its selection is up to date when handleWIN32Message looks at
    // it.
    if (kind == kQelListBoxKind)
      c->defaultWindowProc(msg, wp, lp);
    // These kinds return here, so the call at the end is not reached: a list box does not get the
    // event twice, and buttons and check boxes do not act on it by themselves.
    if (kind == kQelPushButtonKind || kind == kQelCheckBoxKind || kind == kQelListBoxKind)
      return c->handleWIN32Message(msg, wp, lp);
    break;
  }
  case WM_PASTE:
    // A read-only field, or a clipboard without text, falls through to the control's own paste
    // handling.
    if (kind == kQelTextEditKind && !c->readOnly() && pasteThroughField(c, hwnd))
      return 0;
    break;
  case WM_LBUTTONDBLCLK: {
    cQelScreenWindow *screen = c->myParent ? c->myParent->toScreenWindow() : nullptr;
    // The second of two quick clicks arrives as a double click instead of a press. It is passed on
    // as a press, so that each click counts.
    if (isLanguageWindow(screen) && (kind == kQelCheckBoxKind || kind == kQelPushButtonKind))
      return c->handleWIN32Message(WM_LBUTTONDOWN, wp, lp);
    break;
  }
  case WM_RBUTTONDOWN: {
    cQelScreenWindow *screen = c->myParent ? c->myParent->toScreenWindow() : nullptr;
    bool routed = kind == kQelComboBoxKind || kind == kQelListBoxKind || kind == kQelTextEditKind ||
                  kind == kQelEditorKind;
    if (isLanguageWindow(screen) && routed)
      return c->handleWIN32Message(msg, wp, lp);
    break;
  }
  case WM_NOTIFY:
    // Lifts the tip above other topmost windows as it appears, without moving it or taking the
    // activation; the notification then goes on to the control.
    if (reinterpret_cast<NMHDR *>(lp) && reinterpret_cast<NMHDR *>(lp)->code == TTN_SHOW)
      SetWindowPos(reinterpret_cast<NMHDR *>(lp)->hwndFrom, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    break;
  // The object lets its resources go first; the window's own procedure still gets the message
  // afterwards for its own cleanup.
  case WM_DESTROY: c->handleWIN32Destroy(); break;
  case WM_SETFOCUS:
    noteFocus(c);
    // A control with a bitmap ends here, so its own procedure does not react to gaining the focus.
    if (c->hBitmapGet())
      return 0;
    break;
  case WM_KILLFOCUS:
    // The message goes to the combo box itself, since hwnd may be its edit field, which has no
    // list to close.
    if (kind == kQelComboBoxKind && gQel_ComboDroppedDown)
      SendMessage(c->toWindowHandle(), CB_SHOWDROPDOWN, FALSE, 0);
    break;
  }
  return c->defaultWindowProc(msg, wp, lp);
}

// Tool-tip windows ask which window lies under the pointer; a control
// inside a group box is found even where the box would answer (a disabled
// control leaves the point to its parent).
WNDPROC gTipClassProc = nullptr;

LRESULT CALLBACK tipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == TTM_WINDOWFROMPOINT && lp) {
    POINT p = *reinterpret_cast<const POINT *>(lp);
    HWND under = WindowFromPoint(p);
    cQelWindow *w = under ? Qel_wWindowObject(under) : nullptr;
    if (w && w->myContainerCode == kQelContainerGroup) {
      // WindowFromPoint takes screen coordinates and ChildWindowFromPoint client ones. The latter
      // also finds disabled children, and returns the box itself where no child lies.
      ScreenToClient(under, &p);
      return reinterpret_cast<LRESULT>(ChildWindowFromPoint(under, p));
    }
    return reinterpret_cast<LRESULT>(under);
  }
  return gTipClassProc ? CallWindowProc(gTipClassProc, hwnd, msg, wp, lp) : 0;
}

// Rounds to the nearest hundred: 649 gives 600 and 650 gives 700. A preference outside 100 to 900
// counts as normal weight, 400.
std::int32_t preferenceWeight() {
  auto w = static_cast<long>(Qel_GetNumericPreference("ControlFontWeight"));
  if (w < 100 || w > 900)
    return 400;
  return static_cast<std::int32_t>((w + 50) / 100 * 100);
}

// Pixels per point, negative because a negative lfHeight asks for character height rather than
// cell height. Without a usable screen 96 dots per inch are assumed: 10 points give -13.33, cut to
// -13.
double screenScale() {
  cQelScreen *s = Qel_CurrentScreen();
  return s && s->myFontFactor != 0 ? s->myFontFactor : -96.0 / 72.0;
}

} // namespace

cQelControl::cQelControl(std::int32_t kind) {
  myKind = kind;
  // Group and radio boxes hold other controls and are marked as containers; tipProc and the colour
  // code test this mark.
  myContainerCode =
      kind == kQelGroupBoxKind || kind == kQelRadioBoxKind ? kQelContainerGroup : kQelContainerControl;
  mySysColorNotify = 1;
  SetTypeID(kQelIDControl);
}

cQelControl::cQelControl(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t visible, std::int32_t kind)
    : cQelControl(kind) {
  // Every control is made here, also by compiled code: a destroyed parent
  // has no window to hold it, and nothing is made for it.
  if (parent)
    Qel_CheckWindowAlive(parent);
  myParent = parent;
  myVisible = visible;
  // The delegated constructor set this to 1; here only the field kinds below set it again.
  mySysColorNotify = 0;
  myX = x;
  myY = y;
  myWidth = width;
  myHeight = height;
  // Fields have the window colour behind them. Other kinds get the button face, unless the parent
  // is a group or has a port; they then own no brush, and handleWIN32SysColorChange does not
  // recolour them.
  if (kind == kQelTextEditKind || kind == kQelListBoxKind || kind == kQelComboBoxKind) {
    hBrushSet(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
    mySysColorNotify = 1;
  } else if (parent && parent->myContainerCode != kQelContainerGroup && !parent->myPort) {
    hBrushSet(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  }
}

// Makes the window but neither checks nor stores the handle; finishCreation does both. The parent
// must already have a window, since the child is created inside it.
HWND cQelControl::createChild(const char *cls, const char *title, DWORD style, std::int32_t x, std::int32_t y,
                              std::int32_t width, std::int32_t height) {
  QEL_ASSERT(myParent && myParent->toWindowHandle(), "wcontrol", 60);
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (myVisible)
    style |= WS_VISIBLE;
  return CreateWindow(cls, title, style, x, y, width, height, myParent->toWindowHandle(), nullptr,
                      myParent->getWIN32Instance(), nullptr);
}

// The order matters. The handle is stored first because the font and subclass steps read it from
// the object, and a failed creation raises its error before the parent has taken the control as a
// child.
void cQelControl::finishCreation(HWND handle, bool check) {
  windowHandleSet(handle);
  if (check)
    checkWin(handle);
  controlFontSet(nullptr, 0, 0);
  myParent->addChild(this);
  saveHandle();
  setWIN32SubclassProc();
}

// The first control to ask becomes the one that has the focus in the screen window; later calls
// change nothing.
void cQelControl::claimFocusChild() {
  cQelScreenWindow *screen = myParent ? myParent->toScreenWindow() : nullptr;
  if (screen && !screen->myFocusChild)
    screen->myFocusChild = this;
}

// Returns 1 for a real handle and otherwise ends in a run-time error, so callers need not test the
// result. GetLastError is read before any other call can overwrite it.
std::int32_t cQelControl::checkWin(HWND handle) {
  if (handle)
    return 1;
  // A control that cannot be made is an error the program may trap, not
  // the end of the process.
  DWORD code = GetLastError();
  if (code == ERROR_INVALID_PARAMETER)
    Qel_RuntimeError("Create control failed: ERROR_INVALID_PARAMETER");
  Qel_RuntimeError("wcontrol Create control failed: GetLastError returned %u", code);
}

void cQelControl::destroy() {
  if (HBRUSH b = hBrushGet())
    DeleteObject(b);
  // Cleared after deletion, so that handleWIN32Destroy, running when the window goes, does not
  // delete the same brush again.
  hBrushSet(nullptr);
  dropBitmapObjects();
  cQelWindow::destroy();
}

HWND cQelControl::hToolTipGet() const {
  return myToolTip ? static_cast<HWND>(myToolTip->getVoid()) : nullptr;
}

// Stores the handle only; a tip held before is not destroyed, which is up to the caller. Null
// drops the container, so the getter gives null both before the first tip and after the last.
void cQelControl::hToolTipSet(HWND tip) {
  if (!tip)
    myToolTip = nullptr;
  else if (myToolTip)
    myToolTip->set(static_cast<void *>(tip));
  else
    myToolTip = Qel_Container(static_cast<void *>(tip));
}

// Null or empty text removes the tip, a first text creates it, and a later text only replaces the
// one shown.
void cQelControl::toolTipSet(const char *text) {
  HWND h = toWindowHandle();
  if (!text || !*text) {
    if (HWND tip = hToolTipGet())
      DestroyWindow(tip);
    hToolTipSet(nullptr);
    return;
  }
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  // The tip knows its tool by hwnd and uId together, so adding and updating must use the same
  // pair; one record serves both.
  ti.hwnd = h;
  ti.uId = reinterpret_cast<UINT_PTR>(h);
  ti.hinst = getWIN32Instance();
  ti.lpszText = const_cast<char *>(text);
  if (HWND tip = hToolTipGet()) {
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    return;
  }
  HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, getWIN32Instance(),
                            nullptr);
  if (!tip)
    return;
  hToolTipSet(tip);
  if (!SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti))) {
    DestroyWindow(tip);
    hToolTipSet(nullptr);
    return;
  }
  // The class procedure is read before it is replaced, since tipProc hands it the messages it does
  // not answer. One saved value is enough because the tips share a class.
  if (!gTipClassProc)
    gTipClassProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(tip, GWLP_WNDPROC));
  SetWindowLongPtr(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tipProc));
}

void cQelControl::handleWIN32Destroy() {
  // The tip is a top-level window of its own and does not go with ours.
  if (HWND tip = hToolTipGet())
    DestroyWindow(tip);
  hToolTipSet(nullptr);
  HFONT f = fontHandleGet();
  // The stock font and the shared default font are not this control's to free.
  if (f && f != GetStockObject(SYSTEM_FONT) && f != gDefaultFont)
    cQelWenvDevice::DeleteFont(f);
  fontHandleSet(nullptr);
  if (HBRUSH b = hBrushGet())
    DeleteObject(b);
  hBrushSet(nullptr);
  dropBitmapObjects();
  // From here on raise and lower do nothing, as there is no window left to move.
  myDestroyed = 1;
}

void cQelControl::configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (HWND h = toWindowHandle())
    InvalidateRect(h, nullptr, TRUE);
  cQelWindow::configure(x, y, width, height);
}

// The focus is given up while the window is still shown; otherwise the keyboard would stay with a
// window nobody can see.
void cQelControl::hide() {
  HWND h = toWindowHandle();
  if (myVisible && h && GetFocus() == h)
    if (cQelScreenWindow *s = toScreenWindow())
      s->focusSet(nullptr);
  cQelWindow::hide();
}

// A plain control holds no children, so a call that arrives here is a program error.
void cQelControl::addChild(cQelWindow *) { Qel_Assert("wcontrol", 86); }
void cQelControl::removeChild(cQelWindow *) { Qel_Assert("wcontrol", 91); }

// Gives the size a control needs for the text: its extent in the control's font plus room that
// depends on the kind. The text must not be null.
void cQelControl::labelSize(const char *text, std::int32_t *width, std::int32_t *height) {
  HWND h = toWindowHandle();
  HDC dc = GetDC(h);
  // A device context from GetDC starts with the system font, so without this the text would be
  // measured in the wrong one.
  HGDIOBJ old = fontHandleGet() ? SelectObject(dc, fontHandleGet()) : nullptr;
  SIZE ext{0, 0};
  if (strchr(text, '\n')) {
    const char *p = text;
    while (true) {
      const char *end = strchr(p, '\n');
      std::size_t n = end ? static_cast<std::size_t>(end - p) : strlen(p);
      // For a line that ends in CR LF the CR is not measured, as it would add to the width.
      if (end && n > 0 && p[n - 1] == '\r')
        --n;
      SIZE line{0, 0};
      GetTextExtentPoint(dc, p, static_cast<int>(n), &line);
      // An empty line has no extent of its own but still takes up space. With a font 16 high,
      // "Yes", an empty line and "No" add up to 48.
      if (n == 0) {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        line.cy = tm.tmHeight;
      }
      ext.cx = std::max(ext.cx, line.cx);
      ext.cy += line.cy;
      if (!end)
        break;
      p = end + 1;
    }
  } else {
    GetTextExtentPoint(dc, text, static_cast<int>(strlen(text)), &ext);
  }
  std::int32_t w, hgt;
  switch (myKind) {
  case kQelPushButtonKind: {
    SIZE alpha{0, 0};
    GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, &alpha);
    // The average width of a capital is the unit. With 8 pixels, a text 30 wide and 16 high needs
    // 46 by 26, and the minimum of six units makes it 48 by 26.
    std::int32_t a = alpha.cx / 26;
    w = std::max<std::int32_t>(ext.cx + 2 * a, 6 * a);
    hgt = std::max<std::int32_t>(ext.cy + 10, 24);
    break;
  }
  case kQelStaticTextKind:
    w = ext.cx;
    hgt = ext.cy;
    break;
  case kQelCheckBoxKind:
    w = ext.cx + 26;
    hgt = std::max<std::int32_t>(ext.cy, 13) + GetSystemMetrics(SM_CYFRAME);
    break;
  default: w = ext.cx + 22; hgt = std::max<std::int32_t>(ext.cy, 16);
  }
  // The control's font is taken out again before the context is released.
  if (old)
    SelectObject(dc, old);
  ReleaseDC(h, dc);
  *width = w;
  *height = hgt;
}

void cQelControl::labelSet(const char *text) {
  HWND h = toWindowHandle();
  QEL_ASSERT(h, "wcontrol", 144);
  if (!text)
    text = "";
  // The size is changed only when it differs, and before the new text is shown, so the text is
  // drawn once in its final space.
  if (myAutoResize) {
    std::int32_t w, hgt;
    labelSize(text, &w, &hgt);
    if (w != wWidth() || hgt != wHeight())
      sizeSet(w, hgt);
  }
  SetWindowText(h, text);
}

char *cQelControl::label() {
  HWND h = toWindowHandle();
  QEL_ASSERT(h, "wcontrol", 254);
  // At most 254 characters and the closing zero fit. The caller gets a copy, since the buffer ends
  // with the call.
  char buffer[255];
  GetWindowText(h, buffer, sizeof buffer);
  return Qel_CopyString(buffer);
}

void cQelControl::enable() {
  HWND h = toWindowHandle();
  QEL_ASSERT(h, "wcontrol", 262);
  if (myKind == kQelStaticTextKind)
    return;
  // A read-only text field is left out: it can be enabled, but keeps the brush it has, because it
  // still cannot be written in.
  bool window =
      (myKind == kQelTextEditKind && !readOnly()) || myKind == kQelListBoxKind || myKind == kQelComboBoxKind;
  if (window) {
    if (HBRUSH old = hBrushGet())
      DeleteObject(old);
    hBrushSet(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
  }
  EnableWindow(h, TRUE);
}

void cQelControl::disable() {
  HWND h = toWindowHandle();
  QEL_ASSERT(h, "wcontrol", 284);
  if (myKind == kQelStaticTextKind)
    return;
  // A disabled window gets no keys, so the focus has to leave it before it is disabled.
  if (GetFocus() == h)
    if (cQelScreenWindow *s = toScreenWindow())
      s->focusSet(nullptr);
  if (myKind == kQelTextEditKind || myKind == kQelListBoxKind || myKind == kQelComboBoxKind) {
    if (HBRUSH old = hBrushGet())
      DeleteObject(old);
    hBrushSet(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  }
  EnableWindow(h, FALSE);
}

std::int32_t cQelControl::isEnabled() {
  HWND h = toWindowHandle();
  return h && IsWindowEnabled(h);
}

void cQelControl::autoResizeSet(std::int32_t flag) {
  // The flags are compared as true or false, so going from 1 to 2 is no change. Switching it on
  // fits the control to its present label at once.
  if ((flag != 0) == (myAutoResize != 0))
    return;
  myAutoResize = flag;
  if (flag && toWindowHandle())
    labelSet(label());
}

void cQelControl::saveValue() {
  mySavedShown = static_cast<std::int16_t>(myVisible);
  mySavedEnabled = static_cast<std::int16_t>(isEnabled());
  myStateSaved = 1;
}

void cQelControl::restoreValue() {
  // Without an earlier saveValue there is nothing to go back to. The saved state is kept, so it
  // can be restored more than once.
  if (!myStateSaved)
    return;
  if (mySavedEnabled)
    enable();
  else
    disable();
  // show and hide are called only on a real change, so a control already in the saved state does
  // not flicker.
  if (mySavedShown != (myVisible != 0)) {
    if (mySavedShown)
      show();
    else
      hide();
  }
}

void cQelControl::raise() {
  if (!myDestroyed)
    SetWindowPos(toWindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void cQelControl::lower() {
  if (!myDestroyed)
    SetWindowPos(toWindowHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void cQelControl::focusSet() {
  if (HWND h = toWindowHandle())
    Qel_SetFocus(h);
}

HFONT cQelControl::fontHandleGet() const { return myFont ? static_cast<HFONT>(myFont->getVoid()) : nullptr; }

// Replaces the stored handle without deleting the old font; whoever calls this must have dealt
// with it. hBrushSet works the same way.
void cQelControl::fontHandleSet(HFONT font) {
  if (!font)
    myFont = nullptr;
  else if (myFont)
    myFont->set(static_cast<void *>(font));
  else
    myFont = Qel_Container(static_cast<void *>(font));
}

HBRUSH cQelControl::hBrushGet() { return myBrush ? static_cast<HBRUSH>(myBrush->getVoid()) : nullptr; }

void cQelControl::hBrushSet(HBRUSH brush) {
  if (!brush)
    myBrush = nullptr;
  else if (myBrush)
    myBrush->set(static_cast<void *>(brush));
  else
    myBrush = Qel_Container(static_cast<void *>(brush));
}

std::int32_t cQelControl::controlFontSet(const char *family, double size, std::int32_t style) {
  // Only kinds that show text take a font; another kind stops at the assertion.
  switch (myKind) {
  case kQelPushButtonKind:
  case kQelCheckBoxKind:
  case kQelRadioButtonKind:
  case kQelTextEditKind:
  case kQelStaticTextKind:
  case kQelListBoxKind:
  case kQelComboBoxKind: break;
  default: Qel_Assert("wcontrol", 437);
  }
  myFontFamily = family && *family ? Qel_CopyString(family) : nullptr;
  myFontSize = size;
  myFontStyle = style;
  std::int32_t status = cFailure;
  HFONT font = nullptr;
  if (myFontFamily) {
    cQelScreen *screen = Qel_CurrentScreen();
    QEL_ASSERT(screen, "wcontrol", 460);
    font = cQelWenvDevice::GetFont(myFontFamily, size, screen->myFontFactor, style, &status);
  } else {
    font = getDefaultFont(0.0);
    status = font ? cSuccess : cFailure;
  }
  if (status != cSuccess || !font)
    return cFailure;
  HFONT old = fontHandleGet();
  // Without this test the font just found would be deleted below as the old one while it is in
  // use.
  if (font == old)
    return cSuccess;
  // The window gets the new font before the old one is deleted, so it never holds a font that is
  // gone.
  SendMessage(toWindowHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (old && old != GetStockObject(SYSTEM_FONT) && old != gDefaultFont)
    cQelWenvDevice::DeleteFont(old);
  fontHandleSet(font);
  // Another font changes the label's extent. This must follow fontHandleSet, because labelSize
  // measures with the stored font.
  if (myAutoResize && toWindowHandle())
    labelSet(label());
  return status;
}

const LOGFONT &cQelControl::defaultFontRecord() { return gDefaultRecord; }

HFONT cQelControl::getDefaultFont(double scale) {
  // Once the font exists the scale is ignored; a new size or family takes effect only after the
  // font has been saved or freed. A scale of 0 means the current screen's.
  if (gDefaultFont)
    return gDefaultFont;
  if (scale == 0.0)
    scale = screenScale();
  int points = gQel_ControlFontSize;
  if (points < 6 || points > 18)
    points = 10;
  LOGFONT lf{};
  lf.lfHeight = static_cast<LONG>(points * scale);
  lf.lfWeight = preferenceWeight();
  const char *family = Qel_GetStringPreference("ControlFontFamily");
  if (!family || !*family)
    family = "Arial";
  char face[LF_FACESIZE] = "";
  int code = 0;
  bool mapped = false;
  // Symbol fonts have a character set of their own, and the family lookup is skipped: mapped stays
  // false and the font is made by the given name.
  if (strcasecmp(family, "symbol") == 0) {
    lf.lfCharSet = SYMBOL_CHARSET;
  } else {
    lf.lfCharSet = ANSI_CHARSET;
    mapped = Qel_FontFamilyInfo(family, face, sizeof face, &code);
  }
  // A leading @ names the rotated form of a font for vertical text; 2700 tenths of a degree are
  // 270 degrees.
  if (family[0] == '@')
    lf.lfEscapement = lf.lfOrientation = 2700;
  lf.lfPitchAndFamily = static_cast<BYTE>(code | 4);
  HFONT font = nullptr;
  // Three tries: the face the lookup found, the family as named in the preference, and last the
  // stock system font.
  if (mapped) {
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    font = CreateFontIndirect(&lf);
  }
  if (!font) {
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", family);
    font = CreateFontIndirect(&lf);
  }
  if (!font) {
    // The record must not name a face that could not be made.
    lf.lfFaceName[0] = 0;
    font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  }
  gDefaultRecord = lf;
  gDefaultFont = font;
  return font;
}

// Hands the default font over to the device's font cache; the next getDefaultFont then builds a
// new one from the current preferences. A weight of 600 is filed as bold, 400 or 500 is not, and
// bold wins over vertical.
void cQelControl::saveDefaultFont() {
  if (!gDefaultFont)
    return;
  std::int32_t style = gDefaultRecord.lfWeight > 500       ? cwStyleBold
                       : gDefaultRecord.lfOrientation != 0 ? cwStyleVertical
                                                           : cwStyleNormal;
  if (fontCacheEntry *e = cQelWenvDevice::addFontEntry(gDefaultRecord.lfHeight, style,
                                                       gDefaultRecord.lfFaceName, gDefaultFont))
    e->count = 0x7FFFFFFF;
  // The cache holds the font now, so freeDefaultFont must not find and delete it.
  gDefaultFont = nullptr;
}

void cQelControl::freeDefaultFont() {
  if (gDefaultFont && gDefaultFont != GetStockObject(SYSTEM_FONT))
    DeleteObject(gDefaultFont);
  gDefaultFont = nullptr;
}

// At exit, after the devices have let their fonts go.
void Qel_wFreeDefaultControlFont() { cQelControl::freeDefaultFont(); }

// A red level of -1.0 asks for the system's default colours; otherwise the levels run from 0 to 1.
// The colour applies to the text, or to the body of a scroll bar, while the brush for other kinds
// stays a system colour.
std::int32_t cQelControl::controlColorRGBSet(double red, double green, double blue) {
  myRed = red;
  myGreen = green;
  myBlue = blue;
  myColorName = nullptr;
  bool window = myKind == kQelTextEditKind || myKind == kQelListBoxKind || myKind == kQelComboBoxKind;
  bool parentPort = myParent && myParent->myPort;
  bool containerParent = myParent && myParent->myContainerCode == kQelContainerGroup;
  HBRUSH brush = nullptr;
  if (window) {
    // A field that cannot be written in, being disabled or read-only, gets the button face behind
    // it.
    bool writable = isEnabled() && !(myKind == kQelTextEditKind && readOnly());
    brush = CreateSolidBrush(GetSysColor(writable ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  if (red == -1.0) {
    if (window)
      myColorRef = GetSysColor(COLOR_BTNTEXT);
    else if (myKind == kQelScrollBarKind)
      myColorRef = GetSysColor(COLOR_SCROLLBAR);
    else if (!parentPort)
      myColorRef = GetSysColor(COLOR_BTNTEXT);
    if (!window && !containerParent)
      brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  } else {
    // The fraction is cut off: 1.0 gives 255 and 0.5 gives 127.
    auto level = [](double v) { return static_cast<BYTE>(static_cast<long>(v * 255) % 256); };
    myColorRef = RGB(level(red), level(green), level(blue));
    if (myKind == kQelScrollBarKind)
      brush = CreateSolidBrush(myColorRef);
    else if (!window && !parentPort && !containerParent)
      brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  }
  if (HBRUSH old = hBrushGet())
    DeleteObject(old);
  // The brush may be null here, for instance for a check box in a group, and the control then owns
  // none.
  hBrushSet(brush);
  if (HWND h = toWindowHandle())
    InvalidateRect(h, nullptr, FALSE);
  return cSuccess;
}

std::int32_t cQelControl::controlColorSet(const char *name) {
  double r, g, b;
  // An unknown name fails before anything is changed.
  if (!name || !cQelPort::LookupColor(name, &r, &g, &b))
    return cFailure;
  std::int32_t status = controlColorRGBSet(r, g, b);
  // The name is stored last because controlColorRGBSet clears it.
  if (status == cSuccess)
    myColorName = Qel_CopyString(name);
  return status;
}

namespace {
void checkColorKind(std::int32_t kind) {
  // The first test relies on the order of the kind constants: a kind added before
  // kQelSeparatorKind is accepted here without further change.
  QEL_ASSERT(kind <= kQelSeparatorKind || kind == kQelListBoxKind || kind == kQelComboBoxKind, "wcontrol",
             407);
}
} // namespace

const char *cQelControl::controlColor() {
  checkColorKind(myKind);
  return myColorName;
}
double cQelControl::controlRedLevel() {
  checkColorKind(myKind);
  return myRed;
}
double cQelControl::controlGreenLevel() {
  checkColorKind(myKind);
  return myGreen;
}
double cQelControl::controlBlueLevel() {
  checkColorKind(myKind);
  return myBlue;
}

void cQelControl::handleWIN32SysColorChange() {
  // Setting the stored levels again makes the brush anew from the changed system colours, and a
  // stored red of -1.0 picks the default text colour again.
  if (hBrushGet())
    controlColorRGBSet(myRed, myGreen, myBlue);
  cQelWindow::handleWIN32SysColorChange();
}

namespace {

// A combo box with an edit field is subclassed on the field.
HWND subclassTarget(cQelControl *c, bool *comboEdit) {
  *comboEdit = false;
  // The keys go to the edit field and not to the combo box around it, so the field is the window
  // whose messages must be caught.
  if (c->myKind == kQelComboBoxKind)
    if (HWND edit = static_cast<cQelComboBox *>(c)->hEditWinGet()) {
      *comboEdit = true;
      return edit;
    }
  return c->toWindowHandle();
}

} // namespace

void cQelControl::setWIN32SubclassProc() {
  bool comboEdit;
  HWND h = subclassTarget(this, &comboEdit);
  if (!h || myKind < 0 || myKind >= kQelControlKinds)
    return;
  switch (myKind) {
  case kQelScrollBarKind:
  case kQelTextEditKind:
  case kQelListBoxKind:
  case kQelComboBoxKind:
  case kQelEditorKind: gKeepsArrows[myKind] = true;
  }
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
  // Installing twice would save controlProc as its own predecessor, and defaultWindowProc would
  // then call it without end.
  if (current == controlProc)
    return;
  // Each window keeps the procedure it had: a kind's first window (a test's
  // stand-in, say) decides nothing for the later ones.
  SetProp(h, "QelClassProc", reinterpret_cast<HANDLE>(current));
  // This follows SetProp, so that the first message to reach controlProc already finds the former
  // procedure.
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc));
}

// Passes a message to the procedure the window had before it was subclassed. For a combo box with
// an edit field that is the field's, so a message meant for the combo itself has to be sent to its
// own handle.
LRESULT cQelControl::defaultWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool comboEdit;
  HWND h = subclassTarget(this, &comboEdit);
  if (myKind < 0 || myKind >= kQelControlKinds)
    return DefWindowProc(h, msg, wParam, lParam);
  auto proc = reinterpret_cast<WNDPROC>(GetProp(h, "QelClassProc"));
  return proc ? CallWindowProc(proc, h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
}

// Puts a new window in the old one's place while the control object, its font and its brush live
// on. Only WS_BORDER is added to the style, so the caller must include WS_CHILD, and WS_VISIBLE
// where it is wanted.
void cQelControl::replaceWIN32Window(const char *cls, const char *title, DWORD style) {
  HWND old = toWindowHandle();
  QEL_ASSERT(old && myParent, "wcontrol", 1240);
  RECT r;
  GetWindowRect(old, &r);
  HWND parentWindow = myParent->toWindowHandle();
  // GetWindowRect gives screen coordinates, but a child is placed in its parent's client area.
  MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT *>(&r), 2);
  HWND made = CreateWindow(cls, title, style | WS_BORDER, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           parentWindow, nullptr, myParent->getWIN32Instance(), nullptr);
  // Checked before the old window is touched, so a failure leaves the control as it was.
  checkWin(made);
  cQelScreenWindow *screen = toScreenWindow();
  // Has to be found out before DestroyWindow, which takes the focus away from the old window.
  bool hadFocus = GetFocus() == old || (screen && screen->myFocusChild == this);
  // The old window goes without its object, through its own class again.
  SetWindowLongPtr(old, GWLP_USERDATA, 0);
  if (auto proc = reinterpret_cast<WNDPROC>(GetProp(old, "QelClassProc")))
    SetWindowLongPtr(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  // With the link to the object cut, WM_DESTROY does not reach handleWIN32Destroy, which would
  // free the font and brush still needed and mark the control as destroyed.
  DestroyWindow(old);
  windowHandleSet(made);
  saveHandle();
  // Needs the new handle in the object, as subclassTarget reads it from there; the saved procedure
  // belonged to the old window only.
  setWIN32SubclassProc();
  if (hadFocus)
    Qel_SetFocus(made);
  // A new window starts with the system font, so the control's font is sent to it again.
  if (HFONT f = fontHandleGet())
    SendMessage(made, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  InvalidateRect(made, nullptr, FALSE);
}
