// The "STATIC" window class of the Win32-shaped layer: texts (left, centred,
// right, with or without word wrap, or shortened to one line), icons,
// bitmaps, rectangles, frames and etched lines. Its styles and messages are
// in winuser.h, where a library setting a label's style finds them.
#ifndef WIN32_WINSTATIC_H
#define WIN32_WINSTATIC_H

#include "win32/winuser.h"

namespace dvwin {
LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
} // namespace dvwin

#endif
