// GDI objects: the handle table, pens, brushes, palettes and stock objects.
#include "gdiint.h"

#include <cstring>
#include <unordered_map>

namespace gdi {

namespace {
// Holds the process-wide map from handle numbers to shared objects, and the calls that make,
// query, edit and delete pens, brushes and palettes through it. A creating call checks its
// arguments, fills a record and passes it to addHandle; later calls get the record back through
// lookup, or through get, which also checks the kind. The map owns one reference, so deletion only
// drops that one, and a DC state or a caller still holding another keeps the object alive. Stock
// objects live in the same map, are built on the first GetStockObject call and carry a flag that
// deletion and palette edits test.
std::unordered_map<uintptr_t, ObjPtr> &table() {
  static std::unordered_map<uintptr_t, ObjPtr> t;
  return t;
}
// Handles are numbers of this table, below 2^31 so that they fit the
// program's 32-bit slots and keep their value when widened again as signed
// longs; the range is apart from those of windows, menus and cursors. A
// program that makes and frees objects for days comes round again, past the
// numbers still in use.
constexpr uintptr_t kFirstHandle = 0x50000000u, kLastHandle = 0x7FFFFFF0u;
// Holds the last number given out, not the next one: addHandle steps before it tests, so the first
// handle is 0x50000010.
uintptr_t nextHandle = kFirstHandle;
} // namespace

void *addHandle(ObjPtr obj) {
  auto &t = table();
  // Numbers go up by 16, and after 0x7FFFFFF0 the count returns to 0x50000010. The count test
  // skips handles that are still in the table, so a long-lived object keeps its number after a
  // wrap.
  do
    nextHandle = nextHandle >= kLastHandle ? kFirstHandle + 16 : nextHandle + 16;
  while (t.count(nextHandle));
  t.emplace(nextHandle, std::move(obj));
  return reinterpret_cast<void *>(nextHandle);
}

// Returns its own reference, so the object survives a removeHandle made while the caller still
// uses it. A null handle is never in the table and gives null.
ObjPtr lookup(const void *handle) {
  auto &t = table();
  auto it = t.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.end() ? nullptr : it->second;
}

void removeHandle(const void *handle) { table().erase(reinterpret_cast<uintptr_t>(handle)); }

// Runs when the last reference goes, which may be long after DeleteObject. The destroy call drops
// one cairo reference, so a cairo context still using the surface keeps it.
Bitmap::~Bitmap() {
  if (surface)
    cairo_surface_destroy(surface);
}

} // namespace gdi

// System colours come from the window system; the table below stands in
// when it is not linked (tests of drawing alone).
DWORD GetSysColor(int index) __attribute__((weak));

namespace gdi {
COLORREF sysColor(int index) {
  // A weak function that nothing defines has a null address, so the address must be tested before
  // the call.
  if (&GetSysColor != nullptr)
    return GetSysColor(index);
  switch (index) {
  case COLOR_WINDOW: return RGB(255, 255, 255);
  case COLOR_WINDOWTEXT:
  case COLOR_BTNTEXT: return 0;
  case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
  case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
  case COLOR_BTNSHADOW: return RGB(160, 160, 160);
  case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
  case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
  case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
  default: return RGB(240, 240, 240);
  }
}

// DC_BRUSH and DC_PEN are placeholders: drawing uses the DC's colour.
const Pen &currentPen(DC &d) {
  // One pen serves all DCs, and its colour is overwritten on each call that reaches it. A
  // reference returned for one DC shows another DC's colour after the next such call, so use it
  // before asking again. Style and width keep their defaults, solid and 1.
  static Pen dcPen;
  // The DC must have a pen selected, as the pointer is followed unchecked.
  if (!d.st.pen->isDCPen)
    return *d.st.pen;
  dcPen.color = d.st.dcPenColor;
  return dcPen;
}

// Works as currentPen does, with one shared brush recoloured per call and the same limit on how
// long the result holds its colour.
const Brush &currentBrush(DC &d) {
  static Brush dcBrush;
  if (!d.st.brush->isDCBrush)
    return *d.st.brush;
  dcBrush.color = d.st.dcBrushColor;
  return dcBrush;
}

// FillRect and friends accept a system colour index plus one as a brush.
Brush *brushFromHandle(HBRUSH h, Brush &temp) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  // Small values are colour indices: 6 means index 5, COLOR_WINDOW. Table handles start above
  // 0x50000000, so the two ranges cannot meet. Zero is left to the lookup below, which yields
  // null.
  if (v > 0 && v <= COLOR_MENUBAR + 1) {
    temp.style = BS_SOLID;
    temp.color = sysColor((int)v - 1);
    return &temp;
  }
  auto b = get<Brush>(h, Kind::Brush);
  if (!b)
    return nullptr;
  // The result points into the caller's temp and lives no longer than it does. Changes to it do
  // not reach the brush in the table, though the copy shares the same pattern bitmap.
  temp = *b;
  return &temp;
}

namespace {

template <class T>
void *makeStock(std::shared_ptr<T> o) {
  // This flag makes DeleteObject report success yet keep the handle, and makes SetPaletteEntries
  // and ResizePalette refuse the object.
  o->stock = true;
  return addHandle(std::move(o));
}

void *stockBrush(COLORREF c, UINT style = BS_SOLID) {
  auto b = std::make_shared<Brush>();
  b->style = style;
  b->color = c;
  return makeStock(b);
}

void *stockPen(COLORREF c, UINT style = PS_SOLID) {
  auto p = std::make_shared<Pen>();
  p->style = style;
  p->color = c;
  return makeStock(p);
}

void *stockFont(int height, int weight, const char *face, BYTE pitch) {
  auto f = std::make_shared<Font>();
  // A negative height asks for a character height instead of a cell height, as Win32 defines it.
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfPitchAndFamily = pitch;
  // The record starts zeroed and the copy leaves the last byte alone, so a name that is too long
  // is still terminated.
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return makeStock(f);
}

// The twenty reserved colours of the default palette.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

// Handles are indexed by the stock constants, of which DC_PEN is the highest. Slots without an
// assignment stay null, and GetStockObject returns that null for them.
struct Stock {
  void *h[DC_PEN + 1] = {};
  Stock() {
    h[WHITE_BRUSH] = stockBrush(RGB(255, 255, 255));
    h[LTGRAY_BRUSH] = stockBrush(RGB(192, 192, 192));
    h[GRAY_BRUSH] = stockBrush(RGB(128, 128, 128));
    h[DKGRAY_BRUSH] = stockBrush(RGB(64, 64, 64));
    h[BLACK_BRUSH] = stockBrush(0);
    h[NULL_BRUSH] = stockBrush(0, BS_NULL);
    h[WHITE_PEN] = stockPen(RGB(255, 255, 255));
    h[BLACK_PEN] = stockPen(0);
    h[NULL_PEN] = stockPen(0, PS_NULL);
    h[OEM_FIXED_FONT] = stockFont(-13, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN);
    h[ANSI_FIXED_FONT] = stockFont(-13, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN);
    h[ANSI_VAR_FONT] = stockFont(-13, FW_NORMAL, "Arial", VARIABLE_PITCH | FF_SWISS);
    h[SYSTEM_FONT] = stockFont(-16, FW_BOLD, "Arial", VARIABLE_PITCH | FF_SWISS);
    h[DEVICE_DEFAULT_FONT] = stockFont(-16, FW_BOLD, "Arial", VARIABLE_PITCH | FF_SWISS);
    h[SYSTEM_FIXED_FONT] = stockFont(-16, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN);
    h[DEFAULT_GUI_FONT] = stockFont(-11, FW_NORMAL, "Arial", VARIABLE_PITCH | FF_SWISS);
    auto pal = std::make_shared<Palette>();
    pal->entries.assign(kDefaultPalette, kDefaultPalette + 20);
    h[DEFAULT_PALETTE] = makeStock(pal);
    auto dcb = std::make_shared<Brush>();
    dcb->isDCBrush = true;
    h[DC_BRUSH] = makeStock(dcb);
    auto dcp = std::make_shared<Pen>();
    dcp->isDCPen = true;
    h[DC_PEN] = makeStock(dcp);
  }
};

} // namespace
} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
  // Built once, on the first call, so each index gives the same handle from then on.
  static Stock stock;
  if (index < 0 || index > DC_PEN)
    return nullptr;
  return stock.h[index];
}

// ---- pens ----------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_shared<Pen>();
  // Styles past PS_INSIDEFRAME, such as PS_USERSTYLE, need data this call does not receive and
  // become solid.
  UINT s = (UINT)style & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME)
    s = PS_SOLID;
  // Wide cosmetic pens cannot be styled: they draw solid.
  if (width > 1 && s != PS_NULL && s != PS_INSIDEFRAME)
    s = PS_SOLID;
  p->style = s;
  // Zero and negative widths become one pixel.
  p->width = width < 1 ? 1 : width;
  p->color = color;
  return (HPEN)addHandle(p);
}

HPEN CreatePenIndirect(const LOGPEN *lp) {
  if (!lp)
    return nullptr;
  return CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD styleCount, const DWORD *styles) {
  if (!brush)
    return nullptr;
  auto p = std::make_shared<Pen>();
  p->style = style & PS_STYLE_MASK;
  p->geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  p->cap = style & PS_ENDCAP_MASK;
  p->join = style & PS_JOIN_MASK;
  // A cosmetic pen must have width 1; a geometric one may pass 0, which is raised to 1 below.
  if (!p->geometric && width != 1)
    return nullptr;
  p->width = width < 1 ? 1 : (int)width;
  p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
  // A null brush overrides the requested style. This comes before the user style test, so the
  // lengths are then neither checked nor copied.
  if (brush->lbStyle == BS_NULL)
    p->style = PS_NULL;
  if (p->style == PS_USERSTYLE) {
    // A user style needs 1 to 16 lengths. They are copied, so the caller may free its array
    // afterwards.
    if (styleCount == 0 || styleCount > 16 || !styles)
      return nullptr;
    p->user.assign(styles, styles + styleCount);
  }
  return (HPEN)addHandle(p);
}

// ---- brushes -------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<Brush>();
  b->color = color;
  return (HBRUSH)addHandle(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
    return nullptr;
  auto b = std::make_shared<Brush>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return (HBRUSH)addHandle(b);
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
  auto src = get<Bitmap>(bmp, Kind::Bitmap);
  if (!src)
    return nullptr;
  // The brush keeps its own copy: the bitmap may be deleted afterwards.
  auto copy = std::make_shared<Bitmap>();
  copy->width = src->width;
  copy->height = src->height;
  copy->mono = src->mono;
  copy->bitsPixel = src->bitsPixel;
  // The copy owns this surface and releases it in ~Bitmap; destroying the context below drops only
  // the context's own reference.
  copy->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src->width, src->height);
  cairo_t *cr = cairo_create(copy->surface);
  cairo_set_source_surface(cr, src->surface, 0, 0);
  // SOURCE replaces the destination pixels instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  auto b = std::make_shared<Brush>();
  b->style = BS_PATTERN;
  b->pattern = copy;
  return (HBRUSH)addHandle(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *lb) {
  if (!lb)
    return nullptr;
  // lbHatch changes meaning with the style: a hatch number, a bitmap handle or a pointer to a
  // packed DIB.
  switch (lb->lbStyle) {
  case BS_SOLID: return CreateSolidBrush(lb->lbColor);
  // The shared stock handle is returned, so a caller's later DeleteObject succeeds and leaves it
  // in place.
  case BS_NULL: return (HBRUSH)GetStockObject(NULL_BRUSH);
  case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
  case BS_PATTERN: return CreatePatternBrush((HBITMAP)lb->lbHatch);
  // For this style the low word of lbColor holds the colour usage, not a colour.
  case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt((const void *)lb->lbHatch, lb->lbColor & 0xFFFF);
  default: return nullptr;
  }
}

HBRUSH CreateDIBPatternBrushPt(const void *packed, UINT usage) {
  if (!packed)
    return nullptr;
  const auto *bih = static_cast<const BITMAPINFOHEADER *>(packed);
  // Both dimensions are limited to 256. A negative height marks rows stored top-down, hence the
  // separate lower bound.
  if (bih->biSize < sizeof(BITMAPINFOHEADER) || bih->biWidth <= 0 || bih->biHeight == 0 ||
      bih->biWidth > 256 || bih->biHeight > 256 || bih->biHeight < -256)
    return nullptr;
  if (usage == DIB_PAL_COLORS) {
    // Only the form the ports use: 1 bit per pixel, two 16-bit indices.
    if (bih->biBitCount != 1)
      return nullptr;
    const auto *base = static_cast<const unsigned char *>(packed) + bih->biSize;
    WORD idx[2];
    std::memcpy(idx, base, sizeof idx);
    // The two 16-bit indices take four bytes straight after the header, and the pixel rows follow
    // them.
    const unsigned char *bits = base + 4;
    int w = bih->biWidth, h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
    // Rows are padded to 32 bits: a width of 8 takes 4 bytes, a width of 33 takes 8.
    int stride = ((w + 31) / 32) * 4;
    auto b = std::make_shared<Brush>();
    b->style = BS_DIBPATTERNPT;
    b->palIndex.resize(64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // The pattern is repeated or cut to 8x8. Bottom-up rows are flipped: with h = 4, y = 5
        // gives 4 - 1 - 1 = row 2, while a top-down bitmap takes row 5 % 4 = 1.
        int sy = (bih->biHeight < 0 ? y : h - 1 - y % h) % h, sx = x % w;
        // The leftmost pixel is the highest bit of its byte, so x = 0 shifts by 7.
        int bit = (bits[sy * stride + sx / 8] >> (7 - sx % 8)) & 1;
        // The palette index is stored instead of a colour, since no palette is known at this
        // point.
        b->palIndex[y * 8 + x] = idx[bit];
      }
    return (HBRUSH)addHandle(b);
  }
  // The pixels start after the header and a table of 4-byte colours. With biClrUsed zero the table
  // is full size: 2 entries (8 bytes) at 1 bit, 256 entries (1024 bytes) at 8 bits. Deeper formats
  // skip no table.
  HBITMAP bmp = CreateDIBitmap(
      nullptr, bih, CBM_INIT,
      static_cast<const unsigned char *>(packed) + bih->biSize +
          (bih->biBitCount <= 8 ? 4 * (bih->biClrUsed ? bih->biClrUsed : 1u << bih->biBitCount) : 0),
      static_cast<const BITMAPINFO *>(packed), DIB_RGB_COLORS);
  if (!bmp)
    return nullptr;
  // CreatePatternBrush copies the pixels, so the temporary bitmap can go at once, whether or not a
  // brush was made.
  HBRUSH br = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  return br;
}

// ---- generic object calls ------------------------------------------------

BOOL DeleteObject(HGDIOBJ obj) {
  ObjPtr o = lookup(obj);
  if (!o || o->kind == Kind::DC)
    return FALSE;
  // Recorders are told while the handle still resolves, so this must stay ahead of removeHandle.
  if (gLiveRecorders)
    meta::forget(obj);
  if (o->stock)
    return TRUE;
  // A bitmap selected into a DC stays usable by it until deselected.
  removeHandle(obj);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  ObjPtr o = lookup(obj);
  if (!o)
    return 0;
  switch (o->kind) {
  case Kind::Pen: return static_cast<Pen &>(*o).geometric ? OBJ_EXTPEN : OBJ_PEN;
  case Kind::Brush: return OBJ_BRUSH;
  case Kind::Font: return OBJ_FONT;
  case Kind::Bitmap: return OBJ_BITMAP;
  case Kind::Region: return OBJ_REGION;
  case Kind::Palette: return OBJ_PAL;
  // Only memory DCs are told apart; surface and information DCs both report OBJ_DC.
  case Kind::DC: return static_cast<DC &>(*o).type == DC::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

int GetObject(HGDIOBJ obj, int size, LPVOID out) {
  ObjPtr o = lookup(obj);
  if (!o)
    return 0;
  // Shared reply rule: a null buffer asks for the size needed, a buffer that is too small gets 0
  // and no partial data, and a larger one has just its first n bytes written.
  auto give = [&](const void *rec, int n) {
    if (!out)
      return n;
    if (size < n)
      return 0;
    std::memcpy(out, rec, (size_t)n);
    return n;
  };
  switch (o->kind) {
  case Kind::Pen: {
    const Pen &p = static_cast<Pen &>(*o);
    LOGPEN lp{p.style, {p.width, 0}, p.color};
    return give(&lp, sizeof lp);
  }
  case Kind::Brush: {
    const Brush &b = static_cast<Brush &>(*o);
    LOGBRUSH lb{b.style, b.color, (ULONG_PTR)b.hatch};
    return give(&lb, sizeof lb);
  }
  case Kind::Font: return give(&static_cast<Font &>(*o).lf, sizeof(LOGFONT));
  case Kind::Bitmap: {
    const Bitmap &b = static_cast<Bitmap &>(*o);
    BITMAP bm{};
    bm.bmWidth = b.width;
    bm.bmHeight = b.height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = (WORD)(b.mono ? 1 : b.bitsPixel);
    // Monochrome rows are rounded up to 16 bits: a width of 17 gives 4 bytes.
    bm.bmWidthBytes = b.mono ? ((b.width + 15) / 16) * 2 : b.width * 4;
    bm.bmBits = b.dibBits;
    return give(&bm, sizeof bm);
  }
  case Kind::Palette: {
    // For a palette the answer is a 16-bit entry count; GetPaletteEntries returns the colours
    // themselves.
    WORD n = (WORD) static_cast<Palette &>(*o).entries.size();
    return give(&n, sizeof n);
  }
  // Regions and DCs have no record to give and return 0.
  default: return 0;
  }
}

// ---- palettes ------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE *lp) {
  if (!lp || lp->palNumEntries == 0)
    return nullptr;
  auto p = std::make_shared<Palette>();
  // The entries are copied from the array at the end of the caller's structure, which may be freed
  // afterwards.
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return (HPALETTE)addHandle(p);
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY *out) {
  auto p = get<Palette>(pal, Kind::Palette);
  if (!p)
    return 0;
  UINT n = (UINT)p->entries.size();
  // Without a buffer the total count is returned, whatever start and count say.
  if (!out)
    return n;
  if (start >= n)
    return 0;
  // Comparing with n - start avoids the overflow start + count could have, and needs the start
  // check above. With 20 entries, start 18 and count 5 give 2.
  if (count > n - start)
    count = n - start;
  std::memcpy(out, &p->entries[start], count * sizeof(PALETTEENTRY));
  return count;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in) {
  auto p = get<Palette>(pal, Kind::Palette);
  // Stock palettes are read-only here, so the default palette keeps its reserved colours.
  if (!p || !in || p->stock)
    return 0;
  UINT n = (UINT)p->entries.size();
  if (start >= n)
    return 0;
  // Entries past the end are dropped; only ResizePalette changes the length.
  if (count > n - start)
    count = n - start;
  std::memcpy(&p->entries[start], in, count * sizeof(PALETTEENTRY));
  return count;
}

BOOL ResizePalette(HPALETTE pal, UINT count) {
  auto p = get<Palette>(pal, Kind::Palette);
  if (!p || p->stock || count == 0 || count > 1024)
    return FALSE;
  // Growing appends black entries and keeps the old ones; shrinking drops the tail.
  p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

// On a true-colour device animation changes only the entries; pixels already
// drawn keep their colour.
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in) {
  auto p = get<Palette>(pal, Kind::Palette);
  if (!p || !in)
    return FALSE;
  // Input and palette advance together, so an entry without PC_RESERVED is passed over along with
  // its input colour. A replaced entry takes its flags from the input too, and without PC_RESERVED
  // there it stays fixed in later calls.
  for (UINT i = 0; i < count && start + i < p->entries.size(); ++i)
    if (p->entries[start + i].peFlags & PC_RESERVED)
      p->entries[start + i] = in[i];
  return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
  auto p = get<Palette>(pal, Kind::Palette);
  if (!p || p->entries.empty())
    return CLR_INVALID;
  UINT best = 0;
  // Minus one means no candidate yet, so the first entry is always taken.
  long bestD = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY &e = p->entries[i];
    long dr = (long)e.peRed - GetRValue(c), dg = (long)e.peGreen - GetGValue(c),
         db = (long)e.peBlue - GetBValue(c);
    // Squared distance over the three channels, with no weighting. In the default palette RGB(130,
    // 130, 130) is 4 + 4 + 4 = 12 away from entry 12, its nearest.
    long dist = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index when entries are equally near.
    if (bestD < 0 || dist < bestD) {
      bestD = dist;
      best = i;
    }
  }
  return best;
}

// Reports no system palette entries and leaves the caller's buffer untouched.
UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY *) { return 0; }
