// The dialog manager of the Win32-shaped layer: modal and modeless dialogs
// made from the host's built-in templates, the dialog keyboard (Tab,
// Return for the default button, Escape for Cancel), message boxes and the
// standard icons, all drawn by the layer itself.
#ifndef WIN32_WINDLG_H
#define WIN32_WINDLG_H

#include "win32/wintypes.h"

#include <vector>

// Window extra bytes of a dialog: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER.
#define DLGWINDOWEXTRA 24

// Dialog styles of a template.
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_CENTER 0x0800L

// Messages of the dialog manager.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// The standard icons (LoadIcon with no instance).
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// Answers the value given to EndDialog, or -1 when the template does not
// exist or the dialog could not be made.
INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc);
// A modeless dialog, shown when its template says WS_VISIBLE; null when the
// template does not exist.
HWND CreateDialogParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog's loop with `result` (the dialog is hidden at once
// and destroyed when DialogBoxParam returns).
BOOL EndDialog(HWND dlg, INT_PTR result);
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Tab, Shift+Tab, Return and Escape for a message meant for `dlg` or one of
// its controls; answers whether the message was used.
BOOL IsDialogMessage(HWND dlg, LPMSG msg);
BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text);
UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int size);
HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous);

// A message box of the layer: icon, text wrapped to a readable width and
// the buttons of `type`; answers IDOK, IDCANCEL, IDYES ... or 0 when the
// box could not be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace dvwin {

// A control of a template, in pixels of the dialog's client area.
struct DialogItem {
  const char *className;
  const char *text;
  int id;
  DWORD style; // WS_CHILD is implied
  int x, y, width, height;
};

// A dialog template: a popup with a caption and controls; sizes are those
// of the client area, in pixels.
struct DialogTemplate {
  const char *caption;
  DWORD style;
  int width, height;
  std::vector<DialogItem> items;
};

// The host's built-in template of that number, or null.
const DialogTemplate *builtinDialog(int id);
// Makes a dialog from a template (hidden unless it says WS_VISIBLE): the
// controls, WM_SETFONT and WM_INITDIALOG; null when creation fails.
HWND createDialog(const DialogTemplate &tpl, HINSTANCE inst, HWND owner, DLGPROC proc, LPARAM param);
// Runs the modal loop of a dialog made by createDialog and destroys it.
INT_PTR runModal(HWND dlg, HWND owner);
// The font dialogs use for their controls.
HFONT dialogFont();
// Gives the focus to `control` as Tab does, in a dialog or in a window of
// the toolkit: a field reached has its whole text selected, and the field
// left keeps no selection beside it. Answers the window that has the focus.
HWND tabFocus(HWND control);

} // namespace dvwin

#endif
