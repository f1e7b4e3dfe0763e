// Device contexts: creation, selected objects, attributes, SaveDC, clipping
// and the device capabilities of the screen.
#include "gdiint.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gdi {

namespace {
// Defaults until gdiSetScreenSize is called. They bound the screen DC's clip and answer
// GetDeviceCaps.
int gScreenW = 1280, gScreenH = 1024;
constexpr int kDpi = 96;

// A null region means "no clip" and must stay null: an empty region would mean that nothing is
// visible.
cairo_region_t *copyRegion(const cairo_region_t *r) { return r ? cairo_region_copy(r) : nullptr; }

// Each selected object is kept twice: the handle, to hand back when another is selected, and a
// shared pointer, to draw with. Code that changes one must change the other.
void initState(DCState &s) {
  s.penH = GetStockObject(BLACK_PEN);
  s.brushH = GetStockObject(WHITE_BRUSH);
  s.fontH = GetStockObject(SYSTEM_FONT);
  s.palH = GetStockObject(DEFAULT_PALETTE);
  s.pen = get<Pen>(s.penH, Kind::Pen);
  s.brush = get<Brush>(s.brushH, Kind::Brush);
  s.font = get<Font>(s.fontH, Kind::Font);
  s.palette = get<Palette>(s.palH, Kind::Palette);
}

// The default bitmap of a memory DC: one monochrome pixel, shared.
std::pair<HGDIOBJ, std::shared_ptr<Bitmap>> defaultBitmap() {
  // Created on first use and kept from then on. Being marked stock, it is exempt from the
  // one-DC-at-a-time rule in SelectObject, so many memory DCs can hold it at once.
  static HGDIOBJ h = nullptr;
  if (!h) {
    auto b = std::make_shared<Bitmap>();
    b->width = b->height = 1;
    b->mono = true;
    b->bitsPixel = 1;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    b->stock = true;
    h = addHandle(b);
  }
  return {h, get<Bitmap>(h, Kind::Bitmap)};
}

// The DC has default objects but no surface, clip rectangle or handle yet; the creating functions
// supply those.
std::shared_ptr<DC> newDC(DC::Type t) {
  auto d = std::make_shared<DC>();
  d->type = t;
  initState(d->st);
  return d;
}
} // namespace

// The DC owns its cairo context and its regions, including one clip per saved state, but not the
// surface it draws on. The selected bitmap is released so that another DC can take it.
DC::~DC() {
  if (cr)
    cairo_destroy(cr);
  if (sysRgn)
    cairo_region_destroy(sysRgn);
  if (eff)
    cairo_region_destroy(eff);
  if (st.clip)
    cairo_region_destroy(st.clip);
  for (auto &s : saved)
    if (s.clip)
      cairo_region_destroy(s.clip);
  if (bitmap && bitmap->selectedIn == this)
    bitmap->selectedIn = nullptr;
}

// The shared pointer keeps the DC alive for the length of a call, even if its handle is removed
// meanwhile.
std::shared_ptr<DC> getDC(HDC hdc) { return get<DC>(hdc, Kind::DC); }

namespace {
// Both hooks stay null until the window system installs them, so each use tests them first.
GdiScreenTargetsFn gScreenTargets = nullptr;
GdiScreenDrawnFn gScreenDrawn = nullptr;
} // namespace

// A screen DC has no surface of its own, so drawing must be repeated for the windows. The fanning
// flag makes this false for the repeated calls, which would otherwise start another round without
// end.
bool needsFanOut(HDC hdc) {
  auto d = getDC(hdc);
  return d && d->screen && !d->fanning;
}

// Runs one drawing call once for each window surface, pointing the DC at it beforehand. ctx is
// passed through to call untouched.
void fanOutEach(HDC hdc, void (*call)(void *), void *ctx) {
  auto d = getDC(hdc);
  if (!d)
    return;
  // The first call asks only for the number of targets, so that the list can be sized before it is
  // filled.
  int n = gScreenTargets ? gScreenTargets(nullptr, 0) : 0;
  std::vector<GdiScreenTarget> targets((size_t)std::max(n, 0));
  // The number may have changed between the two calls; taking the smaller one keeps the loop
  // inside the list.
  if (n > 0)
    n = std::min(n, gScreenTargets(targets.data(), n));
  if (n <= 0) {
    // Nothing to draw on: the call still updates the DC's state.
    d->fanning = true;
    call(ctx);
    d->fanning = false;
    return;
  }
  // Each window sees the same state: the current position a call moves is
  // reset before the next window and kept from the last one.
  POINT cur = d->st.cur;
  d->fanning = true;
  for (int i = 0; i < n; ++i) {
    const GdiScreenTarget &t = targets[(size_t)i];
    if (!t.surface)
      continue;
    d->st.cur = cur;
    setSurface(*d, t.surface);
    // Shifts screen coordinates into the window's surface. For a window at (300,200), the screen
    // point (310,220) lands on (10,20).
    d->originX = -t.screenX;
    d->originY = -t.screenY;
    // The clip can be set after setSurface because that only marks the cached clip as stale; it is
    // rebuilt when the call first needs it.
    d->sysClip = t.visible;
    call(ctx);
    if (gScreenDrawn)
      gScreenDrawn(t.window);
  }
  d->fanning = false;
  // Returns the DC to its resting state, without a surface and clipped to the whole screen, so no
  // pointer to a window's surface is left behind.
  setSurface(*d, nullptr);
  d->originX = d->originY = 0;
  d->sysClip = {0, 0, gScreenW, gScreenH};
}

// Two caches depend on the clip: the computed region and the clip already set in the cairo
// context. Both must be dropped after any change to sysClip, sysRgn, the selected clip or the
// origin.
void invalidateClip(DC &d) {
  d.clipDirty = true;
  d.crClipValid = false;
}

// A cairo context belongs to one surface, so the old one is destroyed and context() makes a new
// one on demand. Any surface that is not an image counts as vector: its pixels cannot be accessed
// directly.
void setSurface(DC &d, cairo_surface_t *s) {
  if (d.cr) {
    cairo_destroy(d.cr);
    d.cr = nullptr;
  }
  d.surface = s;
  d.vector = s && cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE;
  invalidateClip(d);
}

// Intersects all limits on drawing, in surface coordinates, and caches the result. The DC keeps
// ownership: callers must not destroy the region or hold it past the next invalidation.
cairo_region_t *effectiveClip(DC &d) {
  if (!d.clipDirty && d.eff)
    return d.eff;
  if (d.eff)
    cairo_region_destroy(d.eff);
  cairo_rectangle_int_t r{d.sysClip.left, d.sysClip.top, d.sysClip.right - d.sysClip.left,
                          d.sysClip.bottom - d.sysClip.top};
  // An inverted rectangle becomes an empty one, so nothing is drawn.
  if (r.width < 0)
    r.width = 0;
  if (r.height < 0)
    r.height = 0;
  d.eff = cairo_region_create_rectangle(&r);
  // Only an image surface has a pixel size to clip against; asking a vector surface would answer 0
  // by 0 and hide everything.
  if (d.surface && !d.vector) {
    cairo_rectangle_int_t s{0, 0, cairo_image_surface_get_width(d.surface),
                            cairo_image_surface_get_height(d.surface)};
    cairo_region_intersect_rectangle(d.eff, &s);
  }
  // These regions are in device coordinates and must be moved by the origin. A copy is moved,
  // since the original is still needed when the origin changes.
  auto narrow = [&](const cairo_region_t *devRgn) {
    cairo_region_t *c = cairo_region_copy(devRgn);
    cairo_region_translate(c, d.originX, d.originY);
    cairo_region_intersect(d.eff, c);
    cairo_region_destroy(c);
  };
  if (d.sysRgn)
    narrow(d.sysRgn);
  if (d.st.clip)
    narrow(d.st.clip);
  d.clipDirty = false;
  return d.eff;
}

// A window's surface is about to change: its display must show it, also
// when a held DC draws outside any paint.
void noteDrawn(const DC &d) {
  // Called before the pixels change, when a context or pixel access is handed out.
  if (d.owner && gScreenDrawn)
    gScreenDrawn(d.owner);
}

// Hands out the DC's cached context with the clip applied and an empty path, or null without a
// surface. Callers must not destroy it and should undo any transformation they set.
cairo_t *context(DC &d) {
  if (!d.surface)
    return nullptr;
  noteDrawn(d);
  if (!d.cr) {
    d.cr = cairo_create(d.surface);
    // Without antialiasing, shapes get hard pixel edges as GDI draws them.
    cairo_set_antialias(d.cr, CAIRO_ANTIALIAS_NONE);
    d.crClipValid = false;
  }
  if (!d.crClipValid) {
    // cairo_clip can only narrow an existing clip, so the old one is reset before the new one is
    // set.
    cairo_reset_clip(d.cr);
    cairo_region_t *e = effectiveClip(d);
    cairo_new_path(d.cr);
    // The region becomes a path of rectangles. An empty region gives an empty path, and clipping
    // to that hides all drawing, as it should.
    int n = cairo_region_num_rectangles(e);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(e, i, &r);
      cairo_rectangle(d.cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(d.cr);
    d.crClipValid = true;
  }
  // Clears any path an earlier caller left behind, which would otherwise be drawn together with
  // the next shape.
  cairo_new_path(d.cr);
  return d.cr;
}

// A top byte of 1 marks a PALETTEINDEX colour, looked up in the selected palette; an index past
// its end gives black. Otherwise the low three bytes are red, green and blue from the bottom up,
// so RGB(255,128,0), 0x000080FF, becomes 0xFFFF8000.
uint32_t toPixel(const DC &d, COLORREF c) {
  if ((c & 0xFF000000) == 0x01000000) {
    WORD i = (WORD)(c & 0xFFFF);
    if (d.st.palette && i < d.st.palette->entries.size()) {
      const PALETTEENTRY &e = d.st.palette->entries[i];
      return 0xFF000000u | ((uint32_t)e.peRed << 16) | ((uint32_t)e.peGreen << 8) | e.peBlue;
    }
    return 0xFF000000u;
  }
  return 0xFF000000u | ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

// Opens an image surface for direct access and takes over the current clip. Without an image
// surface it returns early, and surf_ tells the destructor whether there is anything to mark.
Pixels::Pixels(DC &d) {
  if (!d.surface || d.vector)
    return;
  noteDrawn(d);
  surf_ = d.surface;
  cairo_surface_flush(surf_);
  data_ = cairo_image_surface_get_data(surf_);
  stride_ = cairo_image_surface_get_stride(surf_);
  // The region is borrowed from the DC, so the DC's clip must not change while this object is in
  // use.
  clip_ = effectiveClip(d);
  // With at most one rectangle the bounds alone describe the clip exactly.
  simple_ = cairo_region_num_rectangles(clip_) <= 1;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip_, &e);
  bx0_ = e.x;
  by0_ = e.y;
  bx1_ = e.x + e.width;
  by1_ = e.y + e.height;
}

Pixels::~Pixels() {
  // Marking just the clip's extents is enough, as they enclose the pixels the clip lets through.
  if (surf_)
    cairo_surface_mark_dirty_rectangle(surf_, bx0_, by0_, bx1_ - bx0_, by1_ - by0_);
}

} // namespace gdi

using namespace gdi;

// ---- the seam with the window system ------------------------------------

HDC gdiCreateSurfaceDC(cairo_surface_t *surface, int originX, int originY, const RECT &clip, HWND owner) {
  // originX and originY place the DC's device origin on the surface, while clip is given in the
  // surface's own coordinates. The surface is only borrowed and must outlive the DC or be replaced
  // through gdiRetargetSurfaceDC.
  auto d = newDC(DC::Surface);
  d->surface = surface;
  d->originX = originX;
  d->originY = originY;
  d->sysClip = clip;
  d->owner = owner;
  return (HDC)addHandle(d);
}

// The counterpart of gdiCreateSurfaceDC. DeleteDC refuses these DCs, so a program cannot delete
// one that the window system still uses.
void gdiDeleteSurfaceDC(HDC hdc) {
  auto d = getDC(hdc);
  if (d && d->type == DC::Surface)
    removeHandle(hdc);
}

void gdiRetargetSurfaceDC(HDC hdc, cairo_surface_t *surface, int originX, int originY, const RECT &clip) {
  auto d = getDC(hdc);
  if (!d || d->type != DC::Surface)
    return;
  // The cairo context is kept if the surface stays the same. The clip is invalidated below in
  // either case, since the origin or rectangle may have changed.
  if (d->surface != surface)
    setSurface(*d, surface);
  d->originX = originX;
  d->originY = originY;
  d->sysClip = clip;
  invalidateClip(*d);
}

// Adds a limit next to the clip a program selects: SelectClipRgn and RestoreDC do not touch it.
// The region is copied, in device coordinates, so the caller keeps its own; without one the limit
// is lifted.
void gdiSetSurfaceDCRegion(HDC hdc, HRGN rgn) {
  auto d = getDC(hdc);
  if (!d)
    return;
  if (d->sysRgn)
    cairo_region_destroy(d->sysRgn);
  d->sysRgn = nullptr;
  if (cairo_region_t *r = regionOf(rgn))
    d->sysRgn = cairo_region_copy(r);
  invalidateClip(*d);
}

HWND gdiDCOwner(HDC hdc) {
  auto d = getDC(hdc);
  return d ? d->owner : nullptr;
}

HWND WindowFromDC(HDC hdc) { return gdiDCOwner(hdc); }

// The surface is lent without an added reference; the result is null for a DC that has none.
cairo_surface_t *gdiDCSurface(HDC hdc) {
  auto d = getDC(hdc);
  return d ? d->surface : nullptr;
}

void gdiSetScreenTargets(GdiScreenTargetsFn targets, GdiScreenDrawnFn drawn) {
  gScreenTargets = targets;
  gScreenDrawn = drawn;
}

void gdiSetScreenSize(int width, int height) {
  // Sizes of zero or less are ignored. An existing screen DC takes on the new size at the end of
  // its next round over the windows.
  if (width > 0 && height > 0) {
    gScreenW = width;
    gScreenH = height;
  }
}

// ---- creation ------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  // The DC starts with the shared one-pixel monochrome bitmap, so drawing has practically no
  // effect until SelectObject gives it a real one.
  auto d = newDC(DC::Memory);
  auto [h, b] = defaultBitmap();
  d->bitmapH = h;
  d->bitmap = b;
  setSurface(*d, b->surface);
  d->sysClip = {0, 0, 1, 1};
  return (HDC)addHandle(d);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init) {
  // Any driver other than DISPLAY, and a null one, is taken as a printer. The DC then carries the
  // print job, which is also how GetDeviceCaps recognises it.
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) {
    auto job = openPrinter(device, output, init);
    if (!job)
      return nullptr;
    auto d = newDC(DC::Info);
    d->job = job;
    d->sysClip = printerPage(*job);
    return (HDC)addHandle(d);
  }
  auto d = newDC(DC::Info);
  // The screen DC gets no surface. The screen flag makes drawing go round the windows instead, see
  // fanOutEach.
  d->screen = true;
  d->sysClip = {0, 0, gScreenW, gScreenH};
  return (HDC)addHandle(d);
}

// An information context measures only.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init) {
  HDC hdc = CreateDC(driver, device, output, init);
  // With the flag off, needsFanOut is false, and without a surface there is nothing to draw on,
  // but fonts and capabilities still work.
  if (auto d = getDC(hdc))
    d->screen = false;
  return hdc;
}

BOOL DeleteDC(HDC hdc) {
  auto d = getDC(hdc);
  if (!d || d->type == DC::Surface)
    return FALSE;
  // Only the handle goes here; the DC is destroyed with its last shared pointer, and its
  // destructor frees the selected bitmap for other DCs.
  removeHandle(hdc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto d = getDC(hdc);
  // Printers answer for themselves. Everything below describes the screen and also serves a handle
  // that is no DC.
  if (d && d->job)
    return printerCaps(*d, index);
  bool mem = d && d->type == DC::Memory;
  switch (index) {
  case DRIVERVERSION: return 0x400;
  case TECHNOLOGY: return DT_RASDISPLAY;
  // Pixels to millimetres at 25.4 per inch, in whole numbers with rounding: (1280 * 254 + 480) /
  // 960 = 339. Adding half the divisor does the rounding.
  case HORZSIZE: return (gScreenW * 254 + kDpi * 5) / (kDpi * 10);
  case VERTSIZE: return (gScreenH * 254 + kDpi * 5) / (kDpi * 10);
  case HORZRES: return gScreenW;
  case VERTRES: return gScreenH;
  // Follows the bitmap selected at the moment, so the answer for a memory DC can change with
  // SelectObject.
  case BITSPIXEL: return mem && d->bitmap && d->bitmap->mono ? 1 : 32;
  case PLANES: return 1;
  // -1 is the Win32 answer for a device with more colours than a count would express.
  case NUMCOLORS: return -1;
  case NUMBRUSHES:
  case NUMPENS: return -1;
  case ASPECTX:
  case ASPECTY: return 36;
  // The diagonal of a 36 by 36 pixel: the root of 2592 is about 50.9, rounded to 51.
  case ASPECTXY: return 51;
  case LOGPIXELSX:
  case LOGPIXELSY: return kDpi;
  case SIZEPALETTE:
  case NUMRESERVED: return 0;
  case COLORRES: return 24;
  case RASTERCAPS:
    return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
  default: return 0;
  }
}

// ---- selection -----------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  // Puts the object in its slot and returns the handle it replaces. The DC holds a shared pointer
  // as well, so drawing keeps working if the object's handle is deleted while selected.
  GDI_META(hdc, selectObject, obj);
  auto d = getDC(hdc);
  ObjPtr o = lookup(obj);
  if (!d || !o)
    return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
  case Kind::Pen:
    old = d->st.penH;
    d->st.penH = obj;
    d->st.pen = std::static_pointer_cast<Pen>(o);
    return old;
  case Kind::Brush:
    old = d->st.brushH;
    d->st.brushH = obj;
    d->st.brush = std::static_pointer_cast<Brush>(o);
    return old;
  case Kind::Font:
    old = d->st.fontH;
    d->st.fontH = obj;
    d->st.font = std::static_pointer_cast<Font>(o);
    return old;
  // Regions differ from the rest: the DC copies the region, and the result is the region type, not
  // a previous handle.
  case Kind::Region: {
    int r = SelectClipRgn(hdc, (HRGN)obj);
    return reinterpret_cast<HGDIOBJ>((uintptr_t)r);
  }
  case Kind::Bitmap: {
    if (d->type != DC::Memory)
      return nullptr;
    auto b = std::static_pointer_cast<Bitmap>(o);
    // A bitmap is drawn through one DC at a time.
    if (!b->stock && b->selectedIn && b->selectedIn != d.get())
      return nullptr;
    old = d->bitmapH;
    // The old bitmap is released before the new one is taken, so it can then be selected into
    // another DC. Selecting the same bitmap again also works.
    if (d->bitmap && d->bitmap->selectedIn == d.get())
      d->bitmap->selectedIn = nullptr;
    d->bitmapH = obj;
    d->bitmap = b;
    if (!b->stock)
      b->selectedIn = d.get();
    // The bitmap's full rectangle becomes the drawing area. setSurface then drops the context and
    // clip made for the previous bitmap.
    d->sysClip = {0, 0, b->width, b->height};
    setSurface(*d, b->surface);
    return old;
  }
  default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto d = getDC(hdc);
  if (!d)
    return nullptr;
  switch (type) {
  case OBJ_PEN:
  case OBJ_EXTPEN: return d->st.penH;
  case OBJ_BRUSH: return d->st.brushH;
  case OBJ_FONT: return d->st.fontH;
  case OBJ_PAL: return d->st.palH;
  case OBJ_BITMAP: return d->bitmapH;
  default: return nullptr;
  }
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
  GDI_META(hdc, selectPalette, pal);
  auto d = getDC(hdc);
  auto p = get<Palette>(pal, Kind::Palette);
  if (!d || !p)
    return nullptr;
  HPALETTE old = (HPALETTE)d->st.palH;
  // Affects how toPixel resolves PALETTEINDEX colours from now on; pixels already drawn keep
  // theirs.
  d->st.palH = pal;
  d->st.palette = p;
  return old;
}

UINT RealizePalette(HDC hdc) {
  GDI_META(hdc, realizePalette, 0);
  // Surfaces are true colour, so no palette entries ever need mapping and the count is 0. A bad
  // handle gives the error value -1.
  return getDC(hdc) ? 0 : (UINT)-1;
}
BOOL UpdateColors(HDC hdc) { return getDC(hdc) ? TRUE : FALSE; }

COLORREF GetNearestColor(HDC hdc, COLORREF c) {
  auto d = getDC(hdc);
  if (!d)
    return CLR_INVALID;
  // A palette index comes back as the colour it stands for in the selected palette.
  return fromPixel(toPixel(*d, c));
}

// ---- attributes ----------------------------------------------------------

// Sets an attribute of the DC and answers its old value, or bad without a DC.
template <typename T>
static T setAttr(HDC hdc, T DCState::*field, T v, T bad) {
  // Stores the value unchecked. Attributes with a limited range go through DC_MODE instead, which
  // tests the bounds first.
  auto d = getDC(hdc);
  if (!d)
    return bad;
  T old = d->st.*field;
  d->st.*field = v;
  return old;
}

// Writes a setter and getter pair. RECORD is not a parameter: it must be defined where the macro
// is used and names the metafile routine that takes the value. META_##setName builds a name that
// the defines below turn into the record constant.
#define DC_ATTR(getName, setName, type, field, bad)                                                          \
  type setName(HDC hdc, type v) {                                                                            \
    GDI_META(hdc, RECORD, META_##setName, v);                                                                \
    return setAttr<type>(hdc, &DCState::field, v, bad);                                                      \
  }                                                                                                          \
  type getName(HDC hdc) {                                                                                    \
    auto d = getDC(hdc);                                                                                     \
    return d ? d->st.field : bad;                                                                            \
  }

// The pasted names keep the function's mixed case, so each is mapped to the Win32 constant in
// capitals.
#define META_SetTextColor META_SETTEXTCOLOR
#define META_SetBkColor META_SETBKCOLOR
#define META_SetTextAlign META_SETTEXTALIGN
// Colours are recorded through one routine and plain numbers through another, so RECORD is
// redefined between the groups.
#define RECORD color
DC_ATTR(GetTextColor, SetTextColor, COLORREF, textColor, CLR_INVALID)
DC_ATTR(GetBkColor, SetBkColor, COLORREF, bkColor, CLR_INVALID)
#undef RECORD
#define RECORD attr
DC_ATTR(GetTextAlign, SetTextAlign, UINT, textAlign, (UINT)-1)
#undef RECORD
#undef DC_ATTR

#define DC_MODE(getName, setName, field, lo, hi)                                                             \
  int setName(HDC hdc, int v) {                                                                              \
    auto d = getDC(hdc);                                                                                     \
    if (!d || v < lo || v > hi)                                                                              \
      return 0;                                                                                              \
    GDI_META(hdc, attr, META_##setName, v);                                                                  \
    int old = d->st.field;                                                                                   \
    d->st.field = v;                                                                                         \
    return old;                                                                                              \
  }                                                                                                          \
  int getName(HDC hdc) {                                                                                     \
    auto d = getDC(hdc);                                                                                     \
    return d ? d->st.field : 0;                                                                              \
  }

#define META_SetBkMode META_SETBKMODE
#define META_SetROP2 META_SETROP2
#define META_SetPolyFillMode META_SETPOLYFILLMODE
#define META_SetStretchBltMode META_SETSTRETCHBLTMODE
#define META_SetMapMode META_SETMAPMODE
DC_MODE(GetBkMode, SetBkMode, bkMode, TRANSPARENT, OPAQUE)
DC_MODE(GetROP2, SetROP2, rop2, R2_BLACK, R2_WHITE)
DC_MODE(GetPolyFillMode, SetPolyFillMode, polyFill, ALTERNATE, WINDING)
DC_MODE(GetStretchBltMode, SetStretchBltMode, stretchMode, BLACKONWHITE, HALFTONE)
DC_MODE(GetMapMode, SetMapMode, mapMode, MM_TEXT, MM_ANISOTROPIC)
#undef DC_MODE

COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return setAttr<COLORREF>(hdc, &DCState::dcBrushColor, c, CLR_INVALID);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return setAttr<COLORREF>(hdc, &DCState::dcPenColor, c, CLR_INVALID);
}

static BOOL setPoint(HDC hdc, POINT DCState::*field, int x, int y, LPPOINT old, bool relative) {
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  // p refers to the live field, so the old value has to be copied out before the assignment. With
  // relative set, x and y are added to the current point instead of replacing it.
  POINT &p = d->st.*field;
  if (old)
    *old = p;
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

static BOOL getPoint(HDC hdc, POINT DCState::*field, LPPOINT out) {
  auto d = getDC(hdc);
  if (!d || !out)
    return FALSE;
  *out = d->st.*field;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  // Not scaled or mapped: patternOf adds this point to the DC's surface origin to find where a
  // brush tile begins.
  return setPoint(hdc, &DCState::brushOrg, x, y, old, false);
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT org) { return getPoint(hdc, &DCState::brushOrg, org); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  GDI_META(hdc, point, META_SETVIEWPORTORG, x, y);
  return setPoint(hdc, &DCState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setPoint(hdc, &DCState::viewportOrg, x, y, old, true);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) { return getPoint(hdc, &DCState::viewportOrg, org); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  GDI_META(hdc, point, META_SETWINDOWORG, x, y);
  return setPoint(hdc, &DCState::windowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) { return getPoint(hdc, &DCState::windowOrg, org); }
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  GDI_META(hdc, point, META_MOVETO, x, y);
  // The position belongs to the saved state, so SaveDC and RestoreDC cover it. fanOutEach resets
  // it for each window so that a line starts at the same point everywhere.
  return setPoint(hdc, &DCState::cur, x, y, old, false);
}

static BOOL setSize(HDC hdc, SIZE DCState::*field, int x, int y, LPSIZE old) {
  auto d = getDC(hdc);
  // A zero extent is refused and the old one kept, since it could not serve as a scale.
  if (!d || x == 0 || y == 0)
    return FALSE;
  if (old)
    *old = d->st.*field;
  d->st.*field = SIZE{x, y};
  return TRUE;
}

static BOOL getSize(HDC hdc, SIZE DCState::*field, LPSIZE out) {
  auto d = getDC(hdc);
  if (!d || !out)
    return FALSE;
  *out = d->st.*field;
  return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  GDI_META(hdc, point, META_SETWINDOWEXT, x, y);
  return setSize(hdc, &DCState::windowExt, x, y, old);
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE ext) { return getSize(hdc, &DCState::windowExt, ext); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  GDI_META(hdc, point, META_SETVIEWPORTEXT, x, y);
  return setSize(hdc, &DCState::viewportExt, x, y, old);
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE ext) { return getSize(hdc, &DCState::viewportExt, ext); }
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos) { return getPoint(hdc, &DCState::cur, pos); }

// Moves points from one origin of the DC to the other: device and logical
// coordinates differ only by the two origins.
static BOOL shiftPoints(HDC hdc, LPPOINT pts, int count, POINT DCState::*from, POINT DCState::*to) {
  auto d = getDC(hdc);
  // A null pointer is accepted when there are no points to move.
  if (!d || (!pts && count > 0))
    return FALSE;
  // The shift is the difference of the two origins. With window origin (0,5) and viewport origin
  // (10,20), LPtoDP turns (3,7) into (13,22), and DPtoLP, with the fields swapped, turns it back.
  POINT a = d->st.*from, b = d->st.*to;
  for (int i = 0; i < count; ++i) {
    pts[i].x += b.x - a.x;
    pts[i].y += b.y - a.y;
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  return shiftPoints(hdc, pts, count, &DCState::viewportOrg, &DCState::windowOrg);
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  return shiftPoints(hdc, pts, count, &DCState::windowOrg, &DCState::viewportOrg);
}

// ---- SaveDC and RestoreDC --------------------------------------------------

int SaveDC(HDC hdc) {
  GDI_META(hdc, saveDC, 0);
  auto d = getDC(hdc);
  if (!d)
    return 0;
  // Copying the state shares the selected objects through their shared pointers, but the clip is a
  // raw pointer. It needs its own copy, or two states would free the same region.
  DCState s = d->st;
  s.clip = copyRegion(d->st.clip);
  d->saved.push_back(s);
  // Levels count from 1, so the result can be handed to RestoreDC as it is; 0 signals failure.
  return (int)d->saved.size();
}

BOOL RestoreDC(HDC hdc, int level) {
  GDI_META(hdc, restoreDC, level);
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  int n = (int)d->saved.size();
  // Negative levels count back from the latest: with three saved states, -1 means level 3 and -2
  // level 2.
  if (level < 0)
    level = n + 1 + level;
  if (level < 1 || level > n)
    return FALSE;
  // States above the wanted level are thrown away along with the clips they own.
  while ((int)d->saved.size() > level) {
    if (d->saved.back().clip)
      cairo_region_destroy(d->saved.back().clip);
    d->saved.pop_back();
  }
  if (d->st.clip)
    cairo_region_destroy(d->st.clip);
  // The saved clip's ownership moves into the live state, so the entry is popped without
  // destroying it. The current clip has to be freed before it is overwritten.
  d->st = d->saved.back();
  d->saved.pop_back();
  invalidateClip(*d);
  return TRUE;
}

// ---- clipping ------------------------------------------------------------

namespace {
int regionType(const cairo_region_t *r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The whole drawable area in device coordinates, for clip operations that
// start from "no clip".
cairo_region_t *wholeDevice(DC &d) {
  // sysClip is in surface coordinates and the selected clip in device coordinates, hence the
  // subtraction. The caller owns the new region.
  cairo_rectangle_int_t r{d.sysClip.left - d.originX, d.sysClip.top - d.originY,
                          d.sysClip.right - d.sysClip.left, d.sysClip.bottom - d.sysClip.top};
  return cairo_region_create_rectangle(&r);
}

// To be called after each change to the selected clip. The type reported is that of the effective
// region, so a clip that lies outside the surface gives NULLREGION.
int finishClip(DC &d) {
  invalidateClip(d);
  return regionType(effectiveClip(d));
}
} // namespace

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  GDI_META(hdc, clipRegion, rgn, mode);
  auto d = getDC(hdc);
  if (!d)
    return ERROR;
  cairo_region_t *r = regionOf(rgn);
  // Copying replaces the clip, and with no region it removes the clip altogether. The DC keeps its
  // own copy, so the caller may change or delete rgn afterwards.
  if (mode == RGN_COPY) {
    if (d->st.clip)
      cairo_region_destroy(d->st.clip);
    d->st.clip = r ? cairo_region_copy(r) : nullptr;
    return finishClip(*d);
  }
  if (!r)
    return ERROR;
  // No clip means everything is allowed. Combining needs that as a real region: RGN_DIFF, for one,
  // must have something to subtract from.
  if (!d->st.clip)
    d->st.clip = wholeDevice(*d);
  switch (mode) {
  case RGN_AND: cairo_region_intersect(d->st.clip, r); break;
  case RGN_OR: cairo_region_union(d->st.clip, r); break;
  case RGN_XOR: cairo_region_xor(d->st.clip, r); break;
  case RGN_DIFF: cairo_region_subtract(d->st.clip, r); break;
  default: return ERROR;
  }
  return finishClip(*d);
}

int GetClipBox(HDC hdc, LPRECT rc) {
  auto d = getDC(hdc);
  if (!d || !rc)
    return ERROR;
  // The effective region is in surface coordinates, so the DC's offsets are taken off again to
  // answer in logical ones. An empty region gives a zero rectangle without that shift.
  cairo_region_t *e = effectiveClip(*d);
  cairo_rectangle_int_t x;
  cairo_region_get_extents(e, &x);
  int ox = offX(*d), oy = offY(*d);
  if (cairo_region_is_empty(e))
    *rc = RECT{0, 0, 0, 0};
  else
    *rc = RECT{x.x - ox, x.y - oy, x.x + x.width - ox, x.y + x.height - oy};
  return regionType(e);
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  auto d = getDC(hdc);
  cairo_region_t *out = regionOf(rgn);
  if (!d || !out)
    return -1;
  // Only the selected clip is reported: 0 means there is none and rgn is left unchanged, 1 that it
  // was copied, -1 an error.
  if (!d->st.clip)
    return 0;
  // Subtracting the region from itself empties it in place, because the caller's handle must go on
  // referring to the same region object.
  cairo_region_subtract(out, out);
  cairo_region_union(out, d->st.clip);
  return 1;
}

static int clipRect(HDC hdc, int l, int t, int r, int b, bool exclude) {
  auto d = getDC(hdc);
  if (!d)
    return ERROR;
  // Only the logical origins are applied here. The clip is stored in device coordinates and
  // effectiveClip adds the surface origin later. With a viewport origin of 10 and a window origin
  // of 0, l = 5 becomes 15.
  int vx = d->st.viewportOrg.x - d->st.windowOrg.x, vy = d->st.viewportOrg.y - d->st.windowOrg.y;
  // The corners may come in any order; swapping them keeps the width and height from being
  // negative.
  if (r < l)
    std::swap(l, r);
  if (b < t)
    std::swap(t, b);
  cairo_rectangle_int_t rr{l + vx, t + vy, r - l, b - t};
  if (!d->st.clip)
    d->st.clip = wholeDevice(*d);
  if (exclude) {
    cairo_region_t *x = cairo_region_create_rectangle(&rr);
    cairo_region_subtract(d->st.clip, x);
    cairo_region_destroy(x);
  } else {
    cairo_region_intersect_rectangle(d->st.clip, &rr);
  }
  return finishClip(*d);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  GDI_META(hdc, box, META_INTERSECTCLIPRECT, l, t, r, b);
  return clipRect(hdc, l, t, r, b, false);
}
int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  GDI_META(hdc, box, META_EXCLUDECLIPRECT, l, t, r, b);
  return clipRect(hdc, l, t, r, b, true);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  GDI_META(hdc, point, META_OFFSETCLIPRGN, dx, dy);
  auto d = getDC(hdc);
  if (!d)
    return ERROR;
  // Only the selected clip moves; the limits of the surface and of the window system stay where
  // they are. Without a clip there is nothing to move and the current type is returned.
  if (d->st.clip)
    cairo_region_translate(d->st.clip, dx, dy);
  return finishClip(*d);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  // The point is tested against the effective region, so it must pass the window's limits as well
  // as the selected clip.
  return cairo_region_contains_point(effectiveClip(*d), x + offX(*d), y + offY(*d));
}

BOOL RectVisible(HDC hdc, const RECT *rc) {
  auto d = getDC(hdc);
  if (!d || !rc)
    return FALSE;
  cairo_rectangle_int_t r{rc->left + offX(*d), rc->top + offY(*d), rc->right - rc->left,
                          rc->bottom - rc->top};
  // An empty or inverted rectangle is not visible, wherever it lies.
  if (r.width <= 0 || r.height <= 0)
    return FALSE;
  // A partial overlap is enough to count as visible.
  return cairo_region_contains_rectangle(effectiveClip(*d), &r) != CAIRO_REGION_OVERLAP_OUT;
}
