// The window procedures of the screen windows: the shell procedure hands
// every message to the object's handleWIN32Message; the client procedure
// turns size, paint, mouse and keyboard messages into the handler
// operations.
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wscroll.h"
#include "winenv/wtimer.h"
#include "winenv/wtoolbar.h"
#include "winenv/wutils.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "win32/win32.h"
#include "winenv/wlanghooks.h"

namespace {

// Turns the Win32 messages of screen windows into calls on cQelScreenWindow. Both window
// procedures look up the object for the handle and use default processing until the object owns
// that handle. Shell messages go to handleWIN32Message and client area messages to
// handleClientMessage, which passes commands and scrolling on to the former. routeCommand then
// sorts each WM_COMMAND between controls, tool bars and the menu bar, relying on myMenuInUse,
// which WM_INITMENU sets and a handled menu command clears. The globals for the modal dialog and
// the watch cursor override activation, clicks and the pointer.
constexpr int kTooltipNeedText = -520;

// Modifier words toward the handlers: Shift 1, Ctrl 2, Alt 4.
std::int32_t keyModifiers() {
  // The raw state uses other bits than the handlers do: a state of 24 (8 + 16) becomes 2 + 4 = 6,
  // the Ctrl+Alt value that handleClientMessage tests for.
  std::int32_t state = Qel_wGetWIN32KeyModifierState(), m = 0;
  if (state & 8)
    m |= 2;
  if (state & 4)
    m |= 1;
  if (state & 16)
    m |= 4;
  return m;
}

std::int32_t mouseModifiers(WPARAM wParam) {
  // The MK_ flags of a mouse message do not include Alt, so the result lies between 0 and 3.
  std::int32_t m = 0;
  if (wParam & MK_CONTROL)
    m |= 2;
  if (wParam & MK_SHIFT)
    m |= 1;
  return m;
}

// The special key code of a virtual key, 9 for Tab, or 0.
std::int32_t translateKey(WPARAM vk) {
  if (vk == VK_TAB)
    return 9;
  // VK_PRIOR to VK_DOWN covers the paging, Home, End and arrow keys. The high bits keep these
  // codes apart from characters, since both end up in handleChar: VK_LEFT, 0x25, becomes 0xFF0025.
  if (vk == VK_ESCAPE || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE ||
      vk == VK_HELP || (vk >= VK_F1 && vk <= VK_F24))
    return 0xFF0000 | static_cast<std::int32_t>(vk);
  return 0;
}

// Selects the shared palette into the working area's DC and realises it
// (again, after unrealising, when another window changed the palette);
// answers how many entries changed.
UINT realizePalette(HWND work, bool again) {
  HPALETTE palette = Qel_wSharedPalette();
  if (!palette || !work)
    return 0;
  HDC dc = GetDC(work);
  if (!dc)
    return 0;
  // The layer maps palettes afresh on every realisation, so the
  // unrealising of Win32 has no counterpart here.
  (void)again;
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  UINT changed = RealizePalette(dc);
  // The old palette goes back in before the release, so that the DC does not keep the shared one
  // selected.
  SelectPalette(dc, old, FALSE);
  ReleaseDC(work, dc);
  return changed;
}

} // namespace

// Looks at direct children only, in sibling order; an editor inside a group box is not found.
// Returns null when no visible, enabled and writable text control exists.
cQelControl *Qel_wFirstTextControl(cQelScreenWindow *window) {
  for (cQelWindow *c = window->myFirstChild; c; c = c->myNextSibling) {
    // The container code is checked before the cast, because a child may also be a screen window,
    // which is no cQelControl.
    if (c->myDestroyed || c->myContainerCode != kQelContainerControl)
      continue;
    auto *control = static_cast<cQelControl *>(c);
    if (control->myKind != kQelEditorKind && control->myKind != kQelTextEditKind)
      continue;
    HWND h = control->toWindowHandle();
    if (h && IsWindowVisible(h) && IsWindowEnabled(h) && !control->readOnly())
      return control;
  }
  return nullptr;
}

namespace {

bool canTakeFocus(cQelControl *c) {
  HWND h = c->myDestroyed ? nullptr : c->toWindowHandle();
  return h && IsWindowVisible(h) && IsWindowEnabled(h);
}

cQelScreenWindow *screenObject(HWND hwnd) {
  cQelWindow *w = Qel_wWindowObject(hwnd);
  // The handle of a control gives null here, which keeps the cast valid.
  return w && w->myContainerCode == kQelContainerScreen ? static_cast<cQelScreenWindow *>(w) : nullptr;
}

} // namespace

LRESULT CALLBACK Qel_wShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  cQelScreenWindow *w = screenObject(hwnd);
  // The shell and the client area carry the same object in their user data, so the handle is
  // compared as well. Messages sent during creation, before the object has its shell handle, also
  // end here.
  if (!w || w->toShellWindowHandle() != hwnd) {
    // Before the object is attached an MDI child still needs its default.
    if (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD)
      return DefMDIChildProc(hwnd, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return w->handleWIN32Message(msg, wParam, lParam);
}

LRESULT CALLBACK Qel_wClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  cQelScreenWindow *w = screenObject(hwnd);
  if (!w || w->toWindowHandle() != hwnd) {
    if (msg == WM_SETCURSOR) {
      Qel_wSetCursor(Qel_wCursorForShape(0));
      return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return w->handleClientMessage(hwnd, msg, wParam, lParam);
}

UINT cQelScreenWindow::realizeSharedPalette(bool again) { return realizePalette(toWindowHandle(), again); }

bool cQelScreenWindow::blockedByModalDialog() {
  cQelScreenWindow *dialog = gQel_ModalDialog;
  if (!dialog || dialog->myDestroyed || dialog == this)
    return false;
  if (myModeless)
    return false;
  // A dialog whose own shell has been disabled cannot take input itself, so it does not block the
  // other windows.
  return IsWindowEnabled(dialog->toShellWindowHandle()) != 0;
}

LRESULT cQelScreenWindow::defaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND shell = toShellWindowHandle();
  if (isMDIChild())
    return DefMDIChildProc(shell, msg, wParam, lParam);
  // For an MDI frame toWindowHandle() is the native MDI client, which DefFrameProc needs as its
  // second argument.
  if (myIsMDI && myApplication == this)
    return DefFrameProc(shell, toWindowHandle(), msg, wParam, lParam);
  return DefWindowProc(shell, msg, wParam, lParam);
}

void cQelScreenWindow::routeCommand(WPARAM wParam, LPARAM lParam, LRESULT *answer) {
  bool frame = myIsMDI && myApplication == this;
  *answer = 0;
  // lParam holds a control's handle for a notification and is zero for a menu command.
  if (lParam) {
    cQelWindow *control = Qel_wWindowObject(reinterpret_cast<HWND>(lParam));
    if (!control)
      return;
    if (control->typeID() != kQelIDToolBar) {
      // A control gets the bare notification code as its message, such as the BN_CLICKED a radio
      // button tests for.
      control->handleWIN32Message(HIWORD(wParam), 0, 0);
      return;
    }
    auto *bar = static_cast<cQelToolBar *>(control);
    if (!frame) {
      bar->handleItemActivate(LOWORD(wParam));
      return;
    }
    // The frame may be showing an MDI child's tool bar. The command then goes to that child's
    // working area, whose client procedure leads back to this method, and there the non-frame
    // branch activates the item.
    cQelWindow *owner = bar->myOwner;
    if (!owner || owner == this)
      bar->handleItemActivate(LOWORD(wParam));
    else if (HWND work = owner->toWindowHandle())
      SendMessage(work, WM_COMMAND, wParam, lParam);
    *answer = defaultProcessing(WM_COMMAND, wParam, lParam);
    return;
  }
  // Without a preceding WM_INITMENU the command is not taken as a choice from the menu bar.
  if (!myMenuInUse) {
    *answer = defaultProcessing(WM_COMMAND, wParam, 0);
    return;
  }
  if (frame && myMenuBar) {
    cQelScreenWindow *owner = myMenuBar->myOwner;
    if (owner && owner != this && owner->toWindowHandle()) {
      // WM_INITMENU reached the frame and not the child, so the child's flag is set for it;
      // otherwise its own routeCommand would stop at the myMenuInUse test.
      owner->myMenuInUse = 1;
      SendMessage(owner->toWindowHandle(), WM_COMMAND, wParam, 0);
    } else {
      myMenuBar->handleWIN32ItemActivate(LOWORD(wParam));
    }
    // The flag is good for one command. DefFrameProc must still see the command, because it
    // handles the MDI child list of the window menu.
    myMenuInUse = 0;
    *answer = defaultProcessing(WM_COMMAND, wParam, 0);
    return;
  }
  if (myMenuBar)
    myMenuBar->handleWIN32ItemActivate(LOWORD(wParam));
  myMenuInUse = 0;
}

LRESULT cQelScreenWindow::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND shell = toShellWindowHandle();
  switch (msg) {
  case WM_ACTIVATEAPP:
    if (myApplication)
      myApplication->handleWIN32ActivateApp(wParam);
    return 0;
  case WM_DESTROY:
    // Also when the window goes with its owner (a dialog with the window
    // it belongs to): it ends as by its own destroy, bars and all.
    Qel_wEndScreenObject(this, !isMDIChild());
    return 0;
  case WM_MOVE:
    // Win32 requires MDI children to pass WM_MOVE, WM_SIZE and WM_SETFOCUS on to the default
    // procedure, which keeps the MDI client's scroll bars and activation up to date.
    if (myIsMDI)
      defaultProcessing(msg, wParam, lParam);
    hideCombo();
    return 0;
  case WM_SIZE:
    // The frame's WM_SIZE is not passed on: DefFrameProc would stretch the MDI client over the
    // whole area, bars included, and layOutClient places it instead.
    if (isMDIChild())
      DefMDIChildProc(shell, msg, wParam, lParam);
    if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
      layOutClient(LOWORD(lParam), HIWORD(lParam));
    else if (wParam == SIZE_MINIMIZED)
      myVisible = 0;
    return 0;
  case WM_ACTIVATE:
  case WM_MDIACTIVATE: {
    if (blockedByModalDialog()) {
      // Draws the caption as inactive again, so that the modal dialog still looks like the window
      // in charge.
      SendMessage(shell, WM_NCACTIVATE, FALSE, 0);
      return 0;
    }
    // WM_ACTIVATE has the state in the low word of wParam, while WM_MDIACTIVATE names the child
    // being activated in lParam.
    bool active =
        msg == WM_ACTIVATE ? LOWORD(wParam) != WA_INACTIVE : reinterpret_cast<HWND>(lParam) == shell;
    handleActivate(active);
    if (active) {
      // Focus on the shell brings WM_SETFOCUS, and that case chooses the control that really gets
      // the keyboard.
      Qel_SetFocus(shell);
      if (myApplication)
        myApplication->handleWIN32ActivateWindow(this);
    } else if (GetFocus() && GetFocus() == toWindowHandle()) {
      // The focus was on the working area and not on a control, so none is remembered for the next
      // activation.
      myFocusChild = nullptr;
    }
    return 0;
  }
  case WM_SETFOCUS:
    if (myIsMDI)
      defaultProcessing(msg, wParam, lParam);
    // A control made hidden (a grid's in-cell editor waiting for its cell)
    // or hidden since may be the focus child, but keys typed into it would
    // be lost: the keyboard goes where it can be seen.
    if (!myFocusChild || !canTakeFocus(myFocusChild))
      myFocusChild = Qel_wFirstTextControl(this);
    // With no suitable control the working area takes the focus, where handleClientMessage turns
    // the keys into handleChar calls.
    if (myFocusChild)
      Qel_SetFocus(myFocusChild->toWindowHandle());
    else
      Qel_SetFocus(toWindowHandle());
    return 0;
  case WM_CLOSE: close(); return 0;
  case WM_TIMER:
    // A WM_TIMER may still be queued when its timer has been stopped or deleted, hence the lookup
    // and both state tests.
    if (cQelTimer *timer = timerFromWIN32ID(static_cast<std::int32_t>(wParam)))
      if (timer->IsPrimed() && !timer->HasExpired())
        timer->handleWIN32Expire();
    return 0;
  case WM_QUERYENDSESSION:
    if (gQel_Pellorwyn) {
      Qel_wBeep(1);
      // Answering 0 to WM_QUERYENDSESSION refuses the end of the session.
      return 0;
    }
    return defaultProcessing(msg, wParam, lParam);
  case WM_SYSCOLORCHANGE: handleWIN32SysColorChange(); return DefWindowProc(shell, msg, wParam, lParam);
  case WM_SHOWWINDOW:
    if (lParam == SW_PARENTOPENING)
      myVisible = 1;
    else if (lParam == SW_PARENTCLOSING)
      myVisible = 0;
    return 0;
  case WM_SETCURSOR:
    if (gQel_WatchCursorActive && gQel_ModalDialog != this) {
      Qel_wSetCursor(Qel_wCursorForShape(2));
      return 1;
    }
    return defaultProcessing(msg, wParam, lParam);
  case WM_MOUSEACTIVATE:
    if (blockedByModalDialog()) {
      Qel_wBeep(1);
      // The click neither activates this window nor reaches it as a mouse message.
      return MA_NOACTIVATEANDEAT;
    }
    return DefWindowProc(shell, msg, wParam, lParam);
  case WM_NOTIFY: {
    // These repeat the leading fields of Win32's NMHDR and tooltip request, so their order and
    // types must stay as they are. Just the pointer is handed over, so the tip text has to outlive
    // this call.
    struct Header {
      HWND hwndFrom;
      UINT_PTR idFrom;
      int code;
    };
    struct TipRequest {
      Header hdr;
      const char *text;
    };
    auto *h = reinterpret_cast<TipRequest *>(lParam);
    if (h && h->hdr.code == kTooltipNeedText && myToolBar) {
      h->text = myToolBar->tipTextGet(static_cast<std::int32_t>(h->hdr.idFrom));
      return 0;
    }
    return defaultProcessing(msg, wParam, lParam);
  }
  case WM_COMMAND: {
    LRESULT answer = 0;
    routeCommand(wParam, lParam, &answer);
    return answer;
  }
  case WM_HSCROLL:
  case WM_VSCROLL: {
    cQelWindow *bar = Qel_wWindowObject(reinterpret_cast<HWND>(lParam));
    if (bar && bar->myContainerCode == kQelContainerControl && bar->myKind == kQelScrollBarKind)
      bar->handleWIN32Message(msg, wParam, 0);
    return 0;
  }
  case WM_INITMENU:
    if (myMenuBar)
      myMenuBar->handleWIN32MBarActivate(1);
    // Marks that a menu is open; routeCommand, WM_INITMENUPOPUP and WM_MENUSELECT depend on it.
    myMenuInUse = 1;
    return 0;
  case WM_INITMENUPOPUP:
    if (!myMenuInUse)
      return defaultProcessing(msg, wParam, lParam);
    if (myMenuBar)
      myMenuBar->handleWIN32MenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
  case WM_MENUSELECT:
    if (myMenuInUse && myMenuBar)
      myMenuBar->handleWIN32ItemSelect(LOWORD(wParam), HIWORD(wParam), lParam);
    return 0;
  case WM_QUERYNEWPALETTE:
    if (realizeSharedPalette(false) && myApplication)
      return myApplication->handleQueryNewPalette(nullptr);
    return 0;
  case WM_PALETTECHANGED:
    if (reinterpret_cast<HWND>(wParam) && Qel_wWindowObject(reinterpret_cast<HWND>(wParam)))
      return handleQueryNewPalette(reinterpret_cast<HWND>(wParam));
    realizeSharedPalette(true);
    return myApplication ? myApplication->handleQueryNewPalette(reinterpret_cast<HWND>(1)) : 0;
  default: return defaultProcessing(msg, wParam, lParam);
  }
}

LRESULT cQelScreenWindow::controlColors(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  cQelWindow *object = Qel_wWindowObject(reinterpret_cast<HWND>(lParam));
  if (!object || object->myContainerCode == kQelContainerScreen)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  auto *control = static_cast<cQelControl *>(object);
  HDC dc = reinterpret_cast<HDC>(wParam);
  HDC workDC = myPort ? Qel_wPortDC(myPort) : nullptr;
  // Controls take the background colour currently set on the working area's DC, or the button face
  // when the window has no port.
  COLORREF background = workDC ? GetBkColor(workDC) : GetSysColor(COLOR_BTNFACE);
  std::int32_t kind = control->myKind;
  if (HBRUSH own = control->hBrushGet()) {
    switch (kind) {
    case kQelScrollBarKind: SetBkColor(dc, control->colorRef()); return reinterpret_cast<LRESULT>(own);
    case kQelTextEditKind:
    case kQelListBoxKind:
    case kQelComboBoxKind: {
      // Only text edits are asked for readOnly(); a disabled or read-only field gets the button
      // face, a writable one the window colour.
      bool writable = control->isEnabled() && !(kind == kQelTextEditKind && control->readOnly());
      background = GetSysColor(writable ? COLOR_WINDOW : COLOR_BTNFACE);
      break;
    }
    case kQelPushButtonKind:
    case kQelCheckBoxKind:
    case kQelRadioButtonKind:
    case kQelStaticTextKind: break;
    case kQelSeparatorKind: Qel_Assert("wscreenw", 2098);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    SetBkColor(dc, background);
    SetTextColor(dc, control->colorRef());
    // The system does not delete a brush returned from a WM_CTLCOLOR message, so it stays with the
    // control.
    return reinterpret_cast<LRESULT>(own);
  }
  switch (kind) {
  case kQelPushButtonKind:
  case kQelCheckBoxKind:
  case kQelRadioButtonKind:
  case kQelTextEditKind:
  case kQelStaticTextKind:
  case kQelListBoxKind:
  case kQelComboBoxKind: break;
  default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  SetTextColor(dc, control->colorRef());
  SetBkColor(dc, background);
  if (!myPort)
    return 0;
  // The parent's pattern continues inside the control.
  HBRUSH brush = Qel_wPortBackgroundBrush(myPort);
  if (brush) {
    std::int32_t x = 0, y = 0;
    // Shifts the brush origin to suit the control's position; a pattern would otherwise start anew
    // at each control's corner.
    Qel_wBrushOrigin(control, &x, &y);
    SetBrushOrgEx(dc, x, y, nullptr);
  }
  return reinterpret_cast<LRESULT>(brush);
}

LRESULT cQelScreenWindow::handleClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Read as signed values, because with the mouse captured the pointer can be left of or above the
  // area. For messages whose lParam is not a point the two go unused.
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
  case WM_SIZE:
    handleContentResize(LOWORD(lParam), HIWORD(lParam));
    if (myPort)
      Qel_wPortResized(myPort, LOWORD(lParam), HIWORD(lParam));
    return 0;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // The update region is validated before the handler runs, which therefore draws outside the
    // paint DC. The rectangle is passed on as position and size: 10, 20, 110, 70 becomes 10, 20,
    // 100, 50.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    RECT r = ps.rcPaint;
    handleContentRedraw(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (gQel_ModalDialogFlag)
      Qel_wDispatchDeferredEvents();
    return 0;
  }
  case WM_ERASEBKGND: {
    if (myKind != kQelLanguageWindowKind)
      return DefWindowProc(hwnd, msg, wParam, lParam);
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT clip{};
    GetClipBox(dc, &clip);
    // Language windows use the class with CS_OWNDC, so a background colour set earlier on the DC
    // is still there.
    HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
    FillRect(dc, &clip, brush);
    DeleteObject(brush);
    return 1;
  }
  case WM_SETCURSOR: {
    // The window's own shape comes first, then the watch cursor, then the default arrow shape 0.
    void *cell = myCursorShape            ? Qel_wCursorForShape(myCursorShape)
                 : gQel_WatchCursorActive ? Qel_wCursorForShape(2)
                                          : Qel_wCursorForShape(0);
    Qel_wSetCursor(cell);
    return 1;
  }
  case WM_KEYDOWN:
  case WM_KEYUP: {
    std::int32_t isDown = msg == WM_KEYDOWN;
    std::int32_t code = translateKey(wParam), mods = keyModifiers();
    if (code == 9) {
      // Plain Tab comes in as WM_CHAR once the message loop has translated it; handling it here as
      // well would report it twice.
      if (mods & 2)
        handleChar(9, mods, isDown);
    } else if (code) {
      handleChar(code, mods, isDown);
    } else if ((mods & 6) == 6 && wParam != VK_SHIFT && wParam != VK_CONTROL && wParam != VK_MENU) {
      // Key combinations with Ctrl and Alt are reported by virtual key code, but not the presses
      // of the modifier keys themselves.
      handleChar(static_cast<std::int32_t>(wParam), mods, isDown);
    }
    return 0;
  }
  case WM_CHAR:
  case WM_SYSCHAR: handleChar(static_cast<std::int32_t>(wParam), keyModifiers(), 1); return 0;
  case WM_COMMAND:
    if (HIWORD(wParam) == 7)
      gQel_ComboDroppedDown = 1;
    else if (HIWORD(wParam) == 8)
      gQel_ComboDroppedDown = 0;
    // Controls are children of the working area, so their notifications arrive here and are handed
    // to the shell's handling.
    handleWIN32Message(msg, wParam, lParam);
    return 0;
  case WM_HSCROLL:
  case WM_VSCROLL: handleWIN32Message(msg, wParam, lParam); return 0;
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORSCROLLBAR:
  case WM_CTLCOLORSTATIC: return controlColors(hwnd, msg, wParam, lParam);
  case WM_MOUSEMOVE: {
    bool any = wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    if (!myAllMouseMotion && !any)
      return 0;
    std::int32_t m = mouseModifiers(wParam);
    // One button is reported, the middle one before the right and the left. Dragging with the
    // right button while Ctrl is down gives 2 + 64 = 66; a left drag adds 128 only if all motion
    // was asked for.
    if (wParam & MK_MBUTTON)
      m += 32;
    else if (wParam & MK_RBUTTON)
      m += 64;
    else if ((wParam & MK_LBUTTON) && myAllMouseMotion)
      m += 128;
    handleMouseMotion(x, y, m);
    return 0;
  }
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
  case WM_MBUTTONUP:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDBLCLK: {
    bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK;
    bool right = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK;
    // The bits kept in myButtonsDown equal Win32's MK_ button flags, while m uses the handlers'
    // own values: Shift with the middle button gives bit 16 and m = 1 + 32 = 33.
    std::int32_t bit = left ? 1 : right ? 2 : 16;
    std::int32_t m = mouseModifiers(wParam) + (left ? 0 : right ? 64 : 32);
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
      // Capturing the mouse makes sure that motion and the release are reported even outside the
      // area.
      SetCapture(hwnd);
      myButtonsDown |= bit;
      handleMouseDown(x, y, m);
    } else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) {
      ReleaseCapture();
      myButtonsDown &= ~bit;
      handleMouseUp(x, y, m);
    } else {
      // Windows sends the double click in place of the second button-down, so the bit is set here
      // too and cleared by the button-up that follows.
      myButtonsDown |= bit;
      handleMouseDoubleClick(x, y, m);
    }
    return 0;
  }
  default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
