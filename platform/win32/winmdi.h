// The multiple-document interface of the Win32-shaped layer: the "mdiclient"
// window class, its messages, and the default frame and child procedures.
// Icons read from ".ico" files and the host's built-in icon also live here.
#ifndef WIN32_WINMDI_H
#define WIN32_WINMDI_H

#include "win32/wintypes.h"

struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu; // gets one item per child (may be null)
  UINT idFirstChild; // command identifier of the first child's item
};

struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x, y, cx, cy; // CW_USEDEFAULT for a place or size of the client's choice
  DWORD style;
  LPARAM lParam;
};

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab activate the next
// one (Shift: the previous one); answers whether the message was used.
BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg);

// The first icon of an ".ico" file (index 0), null when the file is missing
// or not an icon file, and (HICON)1 for an index beyond the file's icons.
HICON ExtractIcon(HINSTANCE inst, LPCSTR path, UINT index);

namespace dvwin {
// Registers the classes the layer provides itself ("mdiclient", "button",
// "static", "scrollbar", "tooltips_class32") when CreateWindow names one of
// them; answers whether it did.
bool registerSystemClass(LPCSTR name);
// A button press inside an MDI child activates that child.
void mdiActivateOnClick(HWND hwnd);
// The size and kind of an icon made by ExtractIcon or LoadIcon (0 when the
// handle is not an icon): 1 from a file, 2 the host's built-in icon.
int iconKind(HICON icon, int *width, int *height);
} // namespace dvwin

#endif
