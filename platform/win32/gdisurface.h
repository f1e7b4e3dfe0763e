// The seam between the drawing layer (gdi.h) and the window system: device
// contexts made on cairo image surfaces, the screen they draw on, and the
// surfaces behind bitmaps. Only the window layer, its tests and benchmarks use it;
// users of the layer see gdi.h alone, which needs no cairo.
#ifndef WIN32_GDISURFACE_H
#define WIN32_GDISURFACE_H

#include "win32/gdi.h"

#include <cairo.h>

// A DC drawing into `surface` (an RGB24 or ARGB32 image surface) whose
// logical (0,0) lies at (originX, originY) of the surface and which never
// draws outside `clip` (in surface coordinates). GetDC and BeginPaint hand
// these out; the surface must outlive the DC.
HDC gdiCreateSurfaceDC(cairo_surface_t *surface, int originX, int originY, const RECT &clip, HWND owner);
void gdiDeleteSurfaceDC(HDC hdc);
// Moves a surface DC to a new surface, origin or clip (its window moved or
// was resized); the DC keeps its objects and attributes.
void gdiRetargetSurfaceDC(HDC hdc, cairo_surface_t *surface, int originX, int originY, const RECT &clip);
// Narrows the system clip of a surface DC further to a region given in the
// DC's own coordinates (BeginPaint passes the update region). Null resets it
// to the clip rectangle given at creation.
void gdiSetSurfaceDCRegion(HDC hdc, HRGN rgn);
// The window a surface DC was made for (WindowFromDC), or null.
HWND gdiDCOwner(HDC hdc);
// The cairo image surface of a bitmap (owned by the bitmap), or null.
cairo_surface_t *gdiBitmapSurface(HBITMAP bmp);
// The surface a DC draws into (a memory DC's selected bitmap), or null.
cairo_surface_t *gdiDCSurface(HDC hdc);
// Size and resolution of the screen that screen DCs and GetDeviceCaps report
// (default 1280 x 1024 at 96 dpi).
void gdiSetScreenSize(int width, int height);
// Drawing on the screen DC (CreateDC "DISPLAY") lands on the top-level
// windows under it. The window system installs a function that lists them,
// bottom to top: each window's backing surface, where the surface's (0,0)
// lies on the screen, and the part of the surface that shows (surface
// coordinates). It answers how many there are and fills at most `max`.
// Without it the screen DC measures but draws nowhere.
struct GdiScreenTarget {
  cairo_surface_t *surface;
  int screenX, screenY;
  RECT visible;
  HWND window;
};
typedef int (*GdiScreenTargetsFn)(GdiScreenTarget *out, int max);
// Called when drawing changes a window's surface (screen drawing, or a DC
// of the window drawing outside a paint), so that a display backend can
// show it.
typedef void (*GdiScreenDrawnFn)(HWND window);
void gdiSetScreenTargets(GdiScreenTargetsFn targets, GdiScreenDrawnFn drawn);
// Writes a bitmap's pixels as PNG; true on success.
bool gdiWriteBitmapPNG(HBITMAP bmp, const char *path);

#endif
