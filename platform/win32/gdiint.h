// Internal records of the drawing layer: GDI objects, the handle table and
// device contexts. Only the gdi*.cpp files include this.
#ifndef WIN32_GDIINT_H
#define WIN32_GDIINT_H

#include "win32/gdisurface.h"
#include "winmeta.h"

#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, DC };
struct PrintJob;

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};
using ObjPtr = std::shared_ptr<Object>;

// Handles are 64-bit values from a table; a deleted object stays alive while
// a DC still has it selected, but its handle no longer resolves.
void *addHandle(ObjPtr obj);
ObjPtr lookup(const void *handle);
void removeHandle(const void *handle);
template <class T>
std::shared_ptr<T> get(const void *handle, Kind k) {
  ObjPtr o = lookup(handle);
  if (!o || o->kind != k)
    return nullptr;
  return std::static_pointer_cast<T>(o);
}

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  UINT style = PS_SOLID; // PS_ style bits without type, cap and join
  int width = 1;
  COLORREF color = 0;
  bool geometric = false;
  UINT cap = PS_ENDCAP_ROUND;
  UINT join = PS_JOIN_ROUND;
  std::vector<DWORD> user; // PS_USERSTYLE lengths
  bool isDCPen = false;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  cairo_surface_t *surface = nullptr; // RGB24, owned
  int width = 0, height = 0;
  bool mono = false;
  int bitsPixel = 32;
  void *dibBits = nullptr; // pixels handed out by CreateDIBSection
  struct DC *selectedIn = nullptr;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<Bitmap> pattern; // BS_PATTERN and DIB patterns
  std::vector<WORD> palIndex;      // DIB_PAL_COLORS pattern: index per pixel (8x8)
  bool isDCBrush = false;
};

struct Region : Object {
  Region() : Object(Kind::Region), rgn(cairo_region_create()) {}
  ~Region() override { cairo_region_destroy(rgn); }
  cairo_region_t *rgn;
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// A realised font: a cairo scaled font with Win32 metrics and the glyph and
// advance of every Windows-1252 byte.
struct FontInstance {
  ~FontInstance();
  cairo_scaled_font_t *scaled = nullptr;
  TEXTMETRIC tm{};
  std::array<unsigned long, 256> glyph{};
  std::array<int, 256> advance{};
  std::string face; // the family name reported by GetTextFace
  int underlinePos = 0, underlineThick = 1, strikePos = 0;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONT lf{};
  std::shared_ptr<FontInstance> inst; // realised on first use
};
std::shared_ptr<FontInstance> realize(Font &f);

// Everything SaveDC keeps.
struct DCState {
  HGDIOBJ penH = nullptr, brushH = nullptr, fontH = nullptr, palH = nullptr;
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  int rop2 = R2_COPYPEN;
  int polyFill = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT cur{0, 0};
  POINT brushOrg{0, 0};
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  cairo_region_t *clip = nullptr; // application clip, device coordinates; owned
  // Mapping kept for metafiles; drawing on a device stays a pixel per unit.
  int mapMode = MM_TEXT;
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
};

struct DC : Object {
  enum Type { Surface, Memory, Info };
  DC() : Object(Kind::DC) {}
  ~DC() override;
  Type type = Memory;
  HWND owner = nullptr;
  cairo_surface_t *surface = nullptr; // not owned (window's backing or bitmap's)
  cairo_t *cr = nullptr;
  int originX = 0, originY = 0;     // device (0,0) in surface coordinates
  RECT sysClip{0, 0, 0, 0};         // surface coordinates
  cairo_region_t *sysRgn = nullptr; // device coordinates, owned; narrows sysClip
  HGDIOBJ bitmapH = nullptr;
  std::shared_ptr<Bitmap> bitmap;
  DCState st;
  std::vector<DCState> saved;
  // Effective clip in surface coordinates, rebuilt when `clipDirty`.
  cairo_region_t *eff = nullptr;
  bool clipDirty = true;
  bool crClipValid = false;
  bool screen = false;  // CreateDC("DISPLAY"): draws on the windows under it
  bool vector = false;  // `surface` is a printer's page: paths only, no pixels
  bool fanning = false; // a screen operation is running on one window
  // A printer DC's printer and document (gdiprint.cpp); its pages are drawn
  // into `surface` between StartPage and EndPage.
  std::shared_ptr<PrintJob> job;
  std::shared_ptr<struct MetaRecorder> meta; // set on a metafile DC
};

std::shared_ptr<DC> getDC(HDC hdc);

// Printer DCs (gdiprint.cpp): the printer of that name with the settings
// of a DEVMODE (or none), null for a name no printer has; its page in
// pixels; GetDeviceCaps of a DC that has one.
std::shared_ptr<PrintJob> openPrinter(LPCSTR device, LPCSTR output, const void *devMode);
RECT printerPage(const PrintJob &job);
int printerCaps(const DC &d, int index);

// Runs a drawing call of the screen DC once per window under it, the DC
// aimed at that window's surface each time. `needsFanOut` is false for
// other DCs and inside a run, so the call then draws normally.
bool needsFanOut(HDC hdc);
void fanOutEach(HDC hdc, void (*call)(void *), void *ctx);
template <class F>
auto fanOut(HDC hdc, F f) -> decltype(f()) {
  decltype(f()) result{};
  auto run = [&] { result = f(); };
  fanOutEach(
      hdc, [](void *c) { (*static_cast<decltype(run) *>(c))(); }, &run);
  return result;
}
#define GDI_SCREEN_FANOUT(hdc, call)                                                                         \
  if (gdi::needsFanOut(hdc))                                                                                 \
  return gdi::fanOut(hdc, [&] { return call; })

// Offset from logical to surface coordinates.
inline int offX(const DC &d) { return d.originX + d.st.viewportOrg.x - d.st.windowOrg.x; }
inline int offY(const DC &d) { return d.originY + d.st.viewportOrg.y - d.st.windowOrg.y; }

// The effective clip (surface coordinates); never null.
cairo_region_t *effectiveClip(DC &d);
void invalidateClip(DC &d);
// The DC's cairo context with the clip applied and antialiasing off; null
// for a DC that draws nowhere.
cairo_t *context(DC &d);
void setSurface(DC &d, cairo_surface_t *s);

// A printer page has no pixels to read back: a raster operation acts as on
// white paper. The colour it leaves there, or false where it leaves the
// paper as it was (an XOR with black, an AND with white).
bool paperColor(int rop2, uint32_t pen, uint32_t *out);
// Fills a rectangle (surface coordinates) with a colour on a printer page.
void fillPaper(DC &d, double x, double y, double w, double h, uint32_t color);

// Colours: COLORREF (0x00BBGGRR, maybe palette-relative) to a pixel
// (0xFFRRGGBB) and back.
uint32_t toPixel(const DC &d, COLORREF c);
inline COLORREF fromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
inline void setSource(cairo_t *cr, uint32_t px) {
  cairo_set_source_rgb(cr, ((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0, (px & 0xFF) / 255.0);
}
COLORREF sysColor(int index);

// Bitwise operations.
inline uint32_t rop2Apply(int rop2, uint32_t p, uint32_t d) {
  uint32_t r = 0;
  unsigned f = (unsigned)(rop2 - 1) & 15;
  if (f & 1)
    r |= ~p & ~d;
  if (f & 2)
    r |= ~p & d;
  if (f & 4)
    r |= p & ~d;
  if (f & 8)
    r |= p & d;
  return r | 0xFF000000u;
}
inline uint32_t rop3Apply(unsigned f, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(f & (1u << i)))
      continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r | 0xFF000000u;
}

// Direct pixel access to a DC's surface, clipped; brackets cairo flush and
// damage marking.
class Pixels {
public:
  explicit Pixels(DC &d);
  ~Pixels();
  bool ok() const { return data_ != nullptr; }
  bool visible(int x, int y) const {
    if (x < bx0_ || y < by0_ || x >= bx1_ || y >= by1_)
      return false;
    return simple_ || cairo_region_contains_point(clip_, x, y);
  }
  uint32_t &at(int x, int y) { return *(uint32_t *)(data_ + (size_t)y * stride_ + (size_t)x * 4); }
  void put(int x, int y, uint32_t px, int rop2) {
    if (!visible(x, y))
      return;
    uint32_t &t = at(x, y);
    t = rop2 == R2_COPYPEN ? px : rop2Apply(rop2, px, t);
  }
  RECT bounds() const { return {bx0_, by0_, bx1_, by1_}; }
  cairo_region_t *clip() const { return clip_; }

private:
  cairo_surface_t *surf_ = nullptr;
  unsigned char *data_ = nullptr;
  int stride_ = 0;
  cairo_region_t *clip_ = nullptr;
  bool simple_ = true;
  int bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
};

// What a shape is filled or stroked with: a cairo source for the DC.
// Null means nothing is drawn (null brush or pen).
cairo_pattern_t *brushSource(DC &d, const Brush &b);

// Paints a path built by `build` (in surface coordinates) with `src`: filled
// when `fill`, else stroked with the cairo line settings `setup` makes. Uses
// cairo directly for R2_COPYPEN, the pixel route for the other raster
// operations. Takes over `src`.
template <class Build, class Setup>
void paintPath(DC &d, cairo_pattern_t *src, bool fill, Build build, Setup setup);
void paintPathImpl(DC &d, cairo_pattern_t *src, bool fill, void (*build)(cairo_t *, void *), void *buildCtx,
                   void (*setup)(cairo_t *, void *), void *setupCtx);
template <class Build, class Setup>
void paintPath(DC &d, cairo_pattern_t *src, bool fill, Build build, Setup setup) {
  paintPathImpl(
      d, src, fill, [](cairo_t *cr, void *c) { (*static_cast<Build *>(c))(cr); }, &build,
      [](cairo_t *cr, void *c) { (*static_cast<Setup *>(c))(cr); }, &setup);
}

// Fills rectangles (surface coordinates, clipped) with a brush under the
// DC's raster operation or a forced one.
void fillRectSurface(DC &d, const RECT &r, const Brush &b, int rop2);

// Selected pen and brush of a DC, honouring DC_PEN/DC_BRUSH.
const Pen &currentPen(DC &d);
const Brush &currentBrush(DC &d);
Brush *brushFromHandle(HBRUSH h, Brush &temp);

// Text layer used by shapes (DrawText) and blits.
int textWidth(const FontInstance &f, const char *s, int n);
std::shared_ptr<FontInstance> currentFont(DC &d);

// Region helpers.
cairo_region_t *regionOf(HRGN h);

// ---- metafile recording ----------------------------------------------------
// A DC made by CreateMetaFile is an information DC (it keeps its state and
// draws nowhere) that also has a recorder: each drawing and attribute call
// records itself before it runs. Calls made from inside a recorded call are
// not recorded again.
struct MetaRecorder;
extern int gLiveRecorders;
class MetaScope {
public:
  explicit MetaScope(HDC hdc) {
    if (gLiveRecorders)
      enter(hdc);
  }
  ~MetaScope();
  MetaScope(const MetaScope &) = delete;
  MetaScope &operator=(const MetaScope &) = delete;
  MetaRecorder *rec = nullptr; // null: no metafile DC, or nested

private:
  void enter(HDC hdc);
  MetaRecorder *entered_ = nullptr;
};
#define GDI_META(hdc, fn, ...)                                                                               \
  gdi::MetaScope metaScope_(hdc);                                                                            \
  if (metaScope_.rec)                                                                                        \
  gdi::meta::fn(*metaScope_.rec, __VA_ARGS__)

namespace meta {
void selectObject(MetaRecorder &m, HGDIOBJ obj);
void selectPalette(MetaRecorder &m, HPALETTE pal);
void realizePalette(MetaRecorder &m, int);
void attr(MetaRecorder &m, WORD fn, int value);
void color(MetaRecorder &m, WORD fn, COLORREF c);
void point(MetaRecorder &m, WORD fn, int x, int y);
void lineTo(MetaRecorder &m, int x, int y);
void poly(MetaRecorder &m, WORD fn, const POINT *pts, int count);
void polylineTo(MetaRecorder &m, const POINT *pts, int count);
void polyPolygon(MetaRecorder &m, const POINT *pts, const INT *counts, int polys);
void box(MetaRecorder &m, WORD fn, int l, int t, int r, int b);
void roundRect(MetaRecorder &m, int l, int t, int r, int b, int ew, int eh);
void arc(MetaRecorder &m, WORD fn, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
void setPixel(MetaRecorder &m, int x, int y, COLORREF c);
void fillRect(MetaRecorder &m, const RECT *rc, HBRUSH brush);
void text(MetaRecorder &m, int x, int y, UINT options, const RECT *rc, const char *s, int n, const INT *dx);
void clipRegion(MetaRecorder &m, HRGN rgn, int mode);
void saveDC(MetaRecorder &m, int);
void restoreDC(MetaRecorder &m, int level);
void patBlt(MetaRecorder &m, int x, int y, int w, int h, DWORD rop);
void blt(MetaRecorder &m, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
void dib(MetaRecorder &m, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
         const BITMAPINFO *bmi, UINT usage, DWORD rop);
// An object deleted: every metafile that made it records its deletion.
void forget(HGDIOBJ obj);
} // namespace meta

} // namespace gdi

#endif
