// The "BUTTON" window class of the Win32-shaped layer: push, default push,
// check, auto check, three-state, radio, auto radio, group box and
// owner-drawn buttons, drawn by the layer in one plain look.
#ifndef WIN32_WINBUTTON_H
#define WIN32_WINBUTTON_H

#include "win32/wintypes.h"

#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_CHECKBOX 0x0002L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_RADIOBUTTON 0x0004L
#define BS_3STATE 0x0005L
#define BS_AUTO3STATE 0x0006L
#define BS_GROUPBOX 0x0007L
#define BS_USERBUTTON 0x0008L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_OWNERDRAW 0x000BL
#define BS_TYPEMASK 0x000FL
#define BS_LEFTTEXT 0x0020L
#define BS_ICON 0x0040L
#define BS_BITMAP 0x0080L
#define BS_NOTIFY 0x4000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_PUSHED BN_HILITE
#define BN_UNPUSHED BN_UNHILITE
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// Owner drawing (WM_DRAWITEM, sent to the parent).
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT *LPDRAWITEMSTRUCT;

BOOL CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
// Checks `check` and clears every other button from `first` to `last`.
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);

namespace dvwin {
LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills the control's background with what its parent answers to `ctlMsg`
// (WM_CTLCOLORBTN, WM_CTLCOLORSTATIC ...) and leaves the text colour set.
HBRUSH controlBackground(HWND hwnd, HDC dc, UINT ctlMsg, const RECT &rc);
// Tells the parent `code` in a WM_COMMAND.
void notifyParent(HWND hwnd, int code);
} // namespace dvwin

#endif
