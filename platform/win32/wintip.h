// The "tooltips_class32" window class of the Win32-shaped layer: tools
// named by their window (TTF_IDISHWND), texts given or asked of the owner
// (TTN_NEEDTEXT), shown after the hover delay of mouse messages relayed to
// the tip (TTM_RELAYEVENT) and hidden on a press or after a while.
#ifndef WIN32_WINTIP_H
#define WIN32_WINTIP_H

#include "win32/wintypes.h"

#define TOOLTIPS_CLASS "tooltips_class32"
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02

#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_SUBCLASS 0x0010

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOL (WM_USER + 4)
#define TTM_DELTOOL (WM_USER + 5)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTEXT (WM_USER + 11)
#define TTM_UPDATETIPTEXT (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_WINDOWFROMPOINT (WM_USER + 16)
#define TTM_POP (WM_USER + 28)

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTN_FIRST (-520)
#define TTN_NEEDTEXT (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)

#define LPSTR_TEXTCALLBACK ((LPSTR)-1L)

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  int code;
};

struct TOOLINFO {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;    // the window that gets TTN_NEEDTEXT
  UINT_PTR uId; // the tool's window with TTF_IDISHWND
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText; // copied, or LPSTR_TEXTCALLBACK
  LPARAM lParam;
};

struct NMTTDISPINFO {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};

namespace dvwin {
LRESULT CALLBACK toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
} // namespace dvwin

#endif
