// Menus of the Win32-shaped layer: menu handles with their items, the
// system menu of a window and its SC_ commands. Menus are data here; the
// toolkit shows them itself.
#ifndef WIN32_WINMENU_H
#define WIN32_WINMENU_H

#include "win32/wintypes.h"

#include <string>

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_DEFAULT 0x1000
#define MF_SYSMENU 0x2000
#define MF_RIGHTJUSTIFY 0x4000
#define MF_MOUSESELECT 0x8000

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// RemoveMenu keeps a submenu alive; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Answer the previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a submenu the count of its items in the high byte.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags);
// The window's own copy of the standard system menu (Restore, Move, Size,
// Minimize, Maximize, a separator, Close), made on first use; revert drops
// the copy and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL DrawMenuBar(HWND hwnd);

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// Shows the menu at the screen point and tracks it until a choice or a
// dismissal: the chosen command with TPM_RETURNCMD (0 for none), else
// TRUE, the command being posted to the owner as WM_COMMAND.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *rect);
// Screen rectangle of an entry of the window's menu bar, or of an item of
// a menu that is open now.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);

namespace dvwin {
// Whether the system command is enabled in the window's system menu (every
// command is while the window has none of its own).
bool sysCommandEnabled(HWND hwnd, UINT command);
// Drops the system menu of a window that is going away.
void dropSystemMenu(HWND hwnd);
// Draws the menu bar of a top-level window in its frame.
void paintMenuBar(HWND hwnd);
// The entry of the window's menu bar under a screen point.
bool menuBarItemAt(HWND hwnd, POINT screen, int *index);
// Whether a menu is open and tracked now.
bool menuOpen();
// Whether the menu loop runs: a menu open, or only an entry of the bar
// selected (Escape closes the menu but keeps the bar until a second one).
bool menuLoopRunning();
// The screen rectangle of the item of the open menus, the innermost
// first, whose label without its "&" marks is the text; when there is
// none, the innermost menu's labels, quoted, go into `labels`.
bool openMenuItemRect(const std::string &label, RECT *screen, std::string *labels);
// The first item of the open menus whose label or accelerator text needs
// more room than its menu gives it, described; empty when every one fits.
std::string cutMenuItem();
// Tracks the window's menu bar from a press on an entry (key 0), from Alt
// alone (key -1) or from Alt with a character (the key).
void trackMenuBar(HWND hwnd, int index, UINT key);
} // namespace dvwin

#endif
