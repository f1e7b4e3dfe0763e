// The dialog manager: dialogs from templates, their window class and
// default procedure, the modal loop and the dialog keyboard.
#include "windlg.h"

#include "win32.h"
#include "winbutton.h"
#include "winedit.h"

#include <strings.h>

#include <algorithm>
#include <map>

namespace dvwin {
namespace {

constexpr const char *kDialogClass = "#32770";

// What the manager keeps per dialog besides its extra bytes.
struct DialogState {
  bool ended = false;
  INT_PTR result = 0;
  HWND focus = nullptr;    // the control that had the focus last
  HWND previous = nullptr; // the window active when the dialog was made
};

std::map<HWND, DialogState> &dialogs() {
  static std::map<HWND, DialogState> m;
  return m;
}

DialogState *stateOf(HWND dlg) {
  auto it = dialogs().find(dlg);
  return it == dialogs().end() ? nullptr : &it->second;
}

DLGPROC procOf(HWND dlg) { return reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC)); }

// Messages whose answer is the dialog procedure's own result, not
// DWLP_MSGRESULT.
bool answersDirectly(UINT msg) {
  switch (msg) {
  case WM_INITDIALOG:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
  case WM_CTLCOLORSCROLLBAR:
  case WM_QUERYDRAGICON: return true;
  default: return false;
  }
}

LRESULT CALLBACK dialogWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (DLGPROC proc = procOf(h)) {
    SetWindowLongPtr(h, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(h, msg, wp, lp);
    if (r)
      return answersDirectly(msg) ? r : GetWindowLongPtr(h, DWLP_MSGRESULT);
  }
  if (msg == WM_NCDESTROY)
    dialogs().erase(h);
  return DefDlgProc(h, msg, wp, lp);
}

void registerDialogClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kDialogClass, &wc))
    return;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = dialogWindowProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
}

bool isPushButton(HWND h) {
  char cls[16];
  if (!GetClassName(h, cls, sizeof cls) || strcasecmp(cls, "Button") != 0)
    return false;
  LONG_PTR kind = GetWindowLongPtr(h, GWL_STYLE) & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// Shown (by its own style: the dialog itself may still be hidden) and enabled.
// The controls in creation order: the layer puts each new child on top of
// its siblings, so the order runs from the bottom of the z-order up.
std::vector<HWND> controlsOf(HWND dlg) {
  std::vector<HWND> out;
  HWND first = GetWindow(dlg, GW_CHILD);
  for (HWND c = first ? GetWindow(first, GW_HWNDLAST) : nullptr; c; c = GetWindow(c, GW_HWNDPREV))
    out.push_back(c);
  return out;
}

bool usable(HWND h) { return (GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(h); }

// The button Return presses: the focused push button, else the visible
// default push button, else the control IDOK.
HWND defaultButton(HWND dlg) {
  HWND focus = GetFocus();
  if (focus && IsChild(dlg, focus) && isPushButton(focus))
    return focus;
  for (HWND c : controlsOf(dlg))
    if (isPushButton(c) && usable(c) && (GetWindowLongPtr(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return c;
  return GetDlgItem(dlg, IDOK);
}

// A disabled button cannot be pressed; a hidden Cancel button still takes
// Escape and the close box.
void pressCommand(HWND dlg, int id, HWND control) {
  if (control && !IsWindowEnabled(control))
    return;
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Where the activation goes when a modal dialog ends: the window active
// before it while it is still shown, else the owner. It may be disabled
// yet: the toolkit disables every other window for an alert's run and
// enables them after it, when the active one takes the keyboard.
HWND returnTo(HWND previous, HWND owner) {
  if (previous && IsWindow(previous) && IsWindowVisible(previous))
    return previous;
  return owner && IsWindow(owner) ? owner : nullptr;
}

} // namespace

HFONT dialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HWND tabFocus(HWND control) {
  auto takesSelection = [](HWND h) {
    return h && IsWindow(h) && (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL);
  };
  HWND left = GetFocus();
  SetFocus(control);
  HWND now = GetFocus();
  if (left != now && takesSelection(left))
    SendMessage(left, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  // Typing into a field reached by Tab replaces what it held.
  if (takesSelection(now))
    SendMessage(now, EM_SETSEL, 0, -1);
  return now;
}

HWND createDialog(const DialogTemplate &tpl, HINSTANCE inst, HWND owner, DLGPROC proc, LPARAM param) {
  registerDialogClass();
  bool child = (tpl.style & WS_CHILD) != 0;
  DWORD style = (child ? tpl.style : tpl.style | WS_POPUP) & ~DWORD(WS_VISIBLE);
  RECT frame{0, 0, tpl.width, tpl.height};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  int x = 0, y = 0;
  // Centred on the owner, or on the screen.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && IsWindowVisible(owner))
    GetWindowRect(owner, &area);
  if (!child) {
    x = std::max(0, (area.left + area.right - w) / 2);
    y = std::max(0, (area.top + area.bottom - h) / 2);
  }
  HWND previous = GetActiveWindow();
  HWND dlg = CreateWindowEx(child ? 0 : WS_EX_DLGMODALFRAME, kDialogClass, tpl.caption ? tpl.caption : "",
                            style, x, y, w, h, owner, nullptr, inst, nullptr);
  if (!dlg)
    return nullptr;
  dialogs()[dlg] = DialogState{};
  dialogs()[dlg].previous = previous;
  HFONT font = dialogFont();
  for (const DialogItem &item : tpl.items) {
    HWND c = CreateWindowEx(0, item.className, item.text ? item.text : "", item.style | WS_CHILD, item.x,
                            item.y, item.width, item.height, dlg,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), inst, nullptr);
    if (!c) {
      DestroyWindow(dlg);
      return nullptr;
    }
    SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!IsWindow(dlg))
    return nullptr;
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  HWND before = GetFocus();
  bool wantsFirst = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0;
  if (!IsWindow(dlg))
    return nullptr;
  // The control to focus when the dialog is activated: the procedure's
  // choice, else the first tab stop.
  if (wantsFirst && first)
    SetFocus(first);
  HWND focus = GetFocus();
  if (DialogState *s = stateOf(dlg))
    s->focus = (wantsFirst || focus != before) && focus && IsChild(dlg, focus) ? focus : first;
  if (tpl.style & WS_VISIBLE)
    ShowWindow(dlg, SW_SHOW);
  return dlg;
}

INT_PTR runModal(HWND dlg, HWND owner) {
  // The window the user worked in: an alert owned by another window (the
  // application's main one) hands the activation back to it, not to its
  // owner, which would come up over it.
  DialogState *s = stateOf(dlg);
  HWND previous = s ? s->previous : nullptr;
  bool disabledOwner = owner && IsWindowEnabled(owner);
  if (disabledOwner)
    EnableWindow(owner, FALSE);
  if (s && !s->ended && !IsWindowVisible(dlg))
    ShowWindow(dlg, SW_SHOW);
  MSG msg;
  // The owner takes input again and the window to return to is active
  // before the dialog goes, so that its going activates nothing else.
  auto restore = [&] {
    if (disabledOwner)
      EnableWindow(owner, TRUE);
    if (HWND back = returnTo(previous, owner))
      SetActiveWindow(back);
    if (IsWindow(dlg))
      DestroyWindow(dlg);
  };
  // A handler's exception leaves no disabled owner nor a dead dialog behind.
  try {
    while ((s = stateOf(dlg)) && !s->ended) {
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam)); // the caller's loop ends too
        break;
      }
      if (!IsDialogMessage(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  // A dialog destroyed without EndDialog, or left by WM_QUIT, answers 0.
  INT_PTR result = s && s->ended ? s->result : 0;
  restore();
  return result;
}

} // namespace dvwin

using namespace dvwin;

INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(templateName) || !templateName)
    return -1;
  const DialogTemplate *tpl = builtinDialog(static_cast<int>(reinterpret_cast<ULONG_PTR>(templateName)));
  if (!tpl)
    return -1;
  HWND dlg = createDialog(*tpl, inst, owner, proc, param);
  if (!dlg)
    return -1;
  return runModal(dlg, owner);
}

INT_PTR DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(inst, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(templateName) || !templateName)
    return nullptr;
  const DialogTemplate *tpl = builtinDialog(static_cast<int>(reinterpret_cast<ULONG_PTR>(templateName)));
  return tpl ? createDialog(*tpl, inst, owner, proc, param) : nullptr;
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogState *s = stateOf(dlg);
  if (!s)
    return FALSE;
  s->ended = true;
  s->result = result;
  ShowWindow(dlg, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_CLOSE:
    // The close box is the Cancel button.
    pressCommand(dlg, IDCANCEL, GetDlgItem(dlg, IDCANCEL));
    return 0;
  case WM_ACTIVATE:
    if (DialogState *s = stateOf(dlg)) {
      HWND focus = GetFocus();
      if (LOWORD(wp) == WA_INACTIVE) {
        if (focus && IsChild(dlg, focus))
          s->focus = focus;
      } else if (!(focus && IsChild(dlg, focus))) {
        SetFocus(s->focus && IsWindow(s->focus) ? s->focus : GetNextDlgTabItem(dlg, nullptr, FALSE));
      }
      return 0;
    }
    return DefWindowProc(dlg, msg, wp, lp);
  case WM_SETFOCUS:
    if (DialogState *s = stateOf(dlg))
      if (HWND to = s->focus && IsWindow(s->focus) ? s->focus : GetNextDlgTabItem(dlg, nullptr, FALSE)) {
        SetFocus(to);
        return 0;
      }
    return DefWindowProc(dlg, msg, wp, lp);
  case DM_GETDEFID: {
    HWND b = defaultButton(dlg);
    return b ? MAKELONG(GetDlgCtrlID(b), DC_HASDEFID) : 0;
  }
  default: return DefWindowProc(dlg, msg, wp, lp);
  }
}

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND c : controlsOf(dlg))
    if ((GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP) && usable(c))
      stops.push_back(c);
  if (stops.empty())
    return nullptr;
  size_t n = stops.size(), at = n;
  for (size_t i = 0; i < n; i++)
    if (stops[i] == control)
      at = i;
  if (at == n)
    return previous ? stops.back() : stops.front();
  return stops[previous ? (at + n - 1) % n : (at + 1) % n];
}

BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
  if (!msg || !dlg || !IsWindow(dlg))
    return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))
    return FALSE;
  if (msg->message != WM_KEYDOWN)
    return FALSE;
  // A control that wants the key keeps it.
  LRESULT code = msg->hwnd != dlg ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) : 0;
  if (code & DLGC_WANTALLKEYS)
    return FALSE;
  switch (msg->wParam) {
  case VK_TAB: {
    if (code & DLGC_WANTTAB)
      return FALSE;
    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HWND next = GetNextDlgTabItem(dlg, GetFocus(), back))
      dvwin::tabFocus(next);
    return TRUE;
  }
  case VK_RETURN: {
    HWND b = defaultButton(dlg);
    if (b && !(GetWindowLongPtr(b, GWL_STYLE) & WS_VISIBLE))
      return TRUE;
    pressCommand(dlg, b ? GetDlgCtrlID(b) : IDOK, b);
    return TRUE;
  }
  case VK_ESCAPE: pressCommand(dlg, IDCANCEL, GetDlgItem(dlg, IDCANCEL)); return TRUE;
  default: return FALSE;
  }
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
  HWND item = GetDlgItem(dlg, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int size) {
  HWND item = GetDlgItem(dlg, id);
  if (!item) {
    if (buf && size > 0)
      buf[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buf, size));
}
