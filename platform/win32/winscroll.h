// The "SCROLLBAR" window class of the Win32-shaped layer (SB_CTL bars):
// range, position, page, arrows, page clicks and thumb tracking, reported
// to the parent as WM_HSCROLL or WM_VSCROLL; and the bars of a window's
// frame (SB_HORZ, SB_VERT of a window with WS_HSCROLL, WS_VSCROLL), which
// report to the window itself with a null lParam. The frames of top-level
// windows are the display's, so only child windows show their frame bars.
#ifndef WIN32_WINSCROLL_H
#define WIN32_WINSCROLL_H

#include "win32/wintypes.h"

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
typedef SCROLLINFO *LPSCROLLINFO;
typedef const SCROLLINFO *LPCSCROLLINFO;

// `bar` is SB_CTL for a "SCROLLBAR" window, or SB_HORZ or SB_VERT for a
// window with that frame bar; other bars answer 0.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int *min, int *max);

namespace dvwin {
LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// For the default window procedure: draws the window's frame bars into its
// window DC, tracks a press on one (`at` in screen coordinates) until the
// button is released, and forgets them when the window goes.
void paintFrameBars(HWND hwnd, HDC dc);
void trackFrameBar(HWND hwnd, int bar, POINT at);
void forgetFrameBars(HWND hwnd);
// The wheel over a window that has a vertical bar of its own (in its frame,
// or a bar control among its children) scrolls it; false when it has none.
bool wheelScrolls(HWND hwnd, WPARAM wParam);
} // namespace dvwin

#endif
