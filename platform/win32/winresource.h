// Host resources of the Win32-shaped layer: bitmaps and the drawing of
// icons. A host program's bitmaps are built-in assets that it registers
// with the layer; nothing is ever read out of a shared object.
#ifndef WIN32_WINRESOURCE_H
#define WIN32_WINRESOURCE_H

#include "win32/wintypes.h"

// A new bitmap copied from the built-in bitmap of that number
// (MAKEINTRESOURCE) or name (any case); null when there is none or `inst`
// is null (the layer has no system bitmaps).
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);
// Draws the icon with its top-left corner at (x, y): a standard icon in its
// own picture, any other in the layer's plain face of the icon's size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

namespace dvwin {
// Makes a bitmap of `width` by `height` pixels (0x00RRGGBB, rows top down)
// a built-in bitmap of the host under a number (MAKEINTRESOURCE) or a
// name; a later one of the same key replaces it.
bool addBitmapResource(LPCSTR name, int width, int height, const DWORD *pixels);
void clearBitmapResources();
} // namespace dvwin

#endif
