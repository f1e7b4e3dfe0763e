// Bitmaps, device-independent bitmaps and block transfers. Every bitmap is
// an RGB24 image surface; a monochrome one holds only black and white and
// converts by the Win32 rules when it meets a colour DC (0 takes the text
// colour, 1 the background colour; towards monochrome, the source's
// background colour becomes white and everything else black). Ternary
// raster operations are evaluated bitwise from their truth-table byte.
#include "gdiint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gdi {
namespace {

// 1L << 28 is 268,435,456 pixels, or 1 GiB at four bytes a pixel. A 32767 x 8192 image has
// 268,427,264 and just fits; one more row is refused.
constexpr long kMaxPixels = 1L << 28;
// cairo's limit on either side of an image; it also keeps row sizes in int.
constexpr int kMaxSide = 32767;

// The list holds weak references, so it does not keep a deleted bitmap's memory alive.
// CreateDIBSection adds to it and GdiFlush drops the entries that have expired.
std::vector<std::weak_ptr<Bitmap>> &dibSections() {
  static std::vector<std::weak_ptr<Bitmap>> v;
  return v;
}

// Returns null for an empty, negative or oversized image and when cairo cannot create the surface.
// The result has no handle yet; callers pass it to addHandle once it is filled.
std::shared_ptr<Bitmap> newBitmap(int w, int h, bool mono) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || (long)w * h > kMaxPixels)
    return nullptr;
  auto b = std::make_shared<Bitmap>();
  b->width = w;
  b->height = h;
  b->mono = mono;
  // bitsPixel is what the bitmap claims to be. The storage is RGB24 either way, four bytes per
  // pixel, so pixel code must test mono and not derive offsets from bitsPixel.
  b->bitsPixel = mono ? 1 : 32;
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  return b;
}

// Access to a bitmap's pixels with flush and damage handled.
struct BitmapPixels {
  // cairo may hold pending drawing for the surface, so it has to be flushed before the memory is
  // read or written directly. The object keeps a reference to the bitmap, which must outlive it.
  explicit BitmapPixels(Bitmap &b) : b_(b) {
    cairo_surface_flush(b.surface);
    data = cairo_image_surface_get_data(b.surface);
    stride = cairo_image_surface_get_stride(b.surface);
  }
  // Tells cairo that the memory changed behind its back. The whole surface is marked, also when
  // the pixels were merely read.
  ~BitmapPixels() { cairo_surface_mark_dirty(b_.surface); }
  // No bounds check: callers clamp x and y first. The row offset is in bytes because stride is,
  // and it is computed in size_t before the cast to pixels.
  uint32_t &at(int x, int y) { return *(uint32_t *)(data + (size_t)y * stride + (size_t)x * 4); }
  Bitmap &b_;
  unsigned char *data;
  int stride;
};

// Splits at half brightness using the plain sum of the channels: 0x808080 gives 3 * 128 = 384 and
// is white, 0x7F8080 gives 383 and is black. Pure red (255) is black, yellow (510) white.
inline bool isWhite(uint32_t p) {
  unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r + g + b >= 384;
}

// Only a memory DC can be monochrome, through its selected bitmap; window, screen and printer DCs
// count as colour.
bool dcMono(const DC &d) { return d.type == DC::Memory && d.bitmap && d.bitmap->mono; }

// The colour of entry i of a DIB's colour table.
struct DibInfo {
  // height is held as a positive number once parseDib succeeds; the sign it had in the header
  // survives in topDown. The table has 1 << bpp entries up to 8 bits per pixel and stays empty for
  // 24 and 32.
  int width = 0, height = 0, bpp = 0;
  bool topDown = false;
  int stride = 0;
  std::vector<uint32_t> table;
};

// Turns a caller's header into a DibInfo that putDib can walk without further checks on size or
// depth. dc is needed for palette-indexed tables and may be null. On false, out may be partly
// filled and must not be used.
bool parseDib(const BITMAPINFO *bmi, UINT usage, const DC *dc, DibInfo &out) {
  if (!bmi)
    return false;
  const BITMAPINFOHEADER &h = bmi->bmiHeader;
  const unsigned char *tableBase;
  int entrySize = 4;
  // biSize is the first field of both header forms, so it can be read before knowing which one
  // this is. The older core form has 16-bit sizes and three-byte colour entries.
  if (h.biSize == sizeof(BITMAPCOREHEADER)) {
    const auto *c = reinterpret_cast<const BITMAPCOREHEADER *>(bmi);
    out.width = c->bcWidth;
    out.height = c->bcHeight;
    out.bpp = c->bcBitCount;
    tableBase = reinterpret_cast<const unsigned char *>(bmi) + c->bcSize;
    entrySize = 3;
  } else if (h.biSize >= sizeof(BITMAPINFOHEADER)) {
    // dibPixel reads plain rows, so compressed data such as run-length encoding is refused here.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32))
      return false;
    out.width = h.biWidth;
    out.height = h.biHeight;
    out.bpp = h.biBitCount;
    tableBase = reinterpret_cast<const unsigned char *>(bmi) + h.biSize;
    if (h.biCompression == BI_BITFIELDS)
      tableBase += 12;
  } else {
    return false;
  }
  // INT32_MIN has no positive counterpart in an int, so it must be refused before the sign is
  // turned round below.
  if (out.height == INT32_MIN)
    return false;
  out.topDown = out.height < 0;
  if (out.height < 0)
    out.height = -out.height;
  // These limits also keep the stride in range: 32767 * 32 + 31 is 1,048,575, far below the int
  // limit.
  if (out.width <= 0 || out.height <= 0 || out.width > kMaxSide || out.height > kMaxSide ||
      (long)out.width * out.height > kMaxPixels)
    return false;
  if (out.bpp != 1 && out.bpp != 4 && out.bpp != 8 && out.bpp != 24 && out.bpp != 32)
    return false;
  // DIB rows are padded to 32 bits. Five pixels at 24 bits take 120 bits; (120 + 31) / 32 = 4
  // words, so the row is 16 bytes long for 15 bytes of colour.
  out.stride = ((out.width * out.bpp + 31) / 32) * 4;
  if (out.bpp <= 8) {
    int n = 1 << out.bpp;
    // A shorter table limits how much is read; zero stands for a full one. A core header has no
    // such field, and the entrySize test comes first so that h.biClrUsed is not read past its end.
    if (entrySize == 4 && h.biClrUsed && (int)h.biClrUsed < n)
      n = (int)h.biClrUsed;
    // The table gets its full size even when fewer entries are supplied, so any index found in the
    // pixels is in range. With 16 colours at 8 bits, a pixel of 200 comes out black.
    out.table.resize(1u << out.bpp, 0xFF000000u);
    for (int i = 0; i < n; ++i) {
      // Here the table holds 16-bit indexes into the DC's selected palette, two bytes apart,
      // instead of colours. They are resolved now, so a later palette change does not affect the
      // parsed table.
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        std::memcpy(&idx, tableBase + i * 2, 2);
        out.table[i] = dc ? toPixel(*dc, PALETTEINDEX(idx)) : 0xFF000000u;
      } else {
        const unsigned char *e = tableBase + i * entrySize;
        // Entries are stored blue, green, red: the bytes 10 20 30 (hex) become 0xFF302010.
        out.table[i] = 0xFF000000u | ((uint32_t)e[2] << 16) | ((uint32_t)e[1] << 8) | e[0];
      }
    }
  }
  return true;
}

// row is the start of a scan line and x must be below di.width. Packed pixels run from the high
// bits down: at 1 bit, x = 10 is bit 5 of row[1]; at 4 bits, x = 3 is the low half of row[1].
uint32_t dibPixel(const DibInfo &di, const unsigned char *row, int x) {
  switch (di.bpp) {
  case 1: return di.table[(row[x / 8] >> (7 - x % 8)) & 1];
  case 4: return di.table[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
  case 8: return di.table[row[x]];
  case 24:
    return 0xFF000000u | ((uint32_t)row[x * 3 + 2] << 16) | ((uint32_t)row[x * 3 + 1] << 8) | row[x * 3];
  default:
    return 0xFF000000u | ((uint32_t)row[x * 4 + 2] << 16) | ((uint32_t)row[x * 4 + 1] << 8) | row[x * 4];
  }
}

// Writes DIB scan lines [start, start+lines) into the bitmap.
int putDib(Bitmap &b, const DibInfo &di, UINT start, UINT lines, const void *bits) {
  // Null bits are not an error to the callers that ignore the count: CreateDIBitmap then still
  // returns its bitmap.
  if (!bits)
    return 0;
  BitmapPixels px(b);
  int done = 0;
  for (UINT r = 0; r < lines; ++r) {
    long scan = (long)start + r;
    if (scan >= di.height)
      break;
    // Scan 0 of a bottom-up DIB is the lowest row: with a height of 10 it goes to y = 9 and scan 9
    // to y = 0.
    int y = di.topDown ? (int)scan : di.height - 1 - (int)scan;
    // The DIB may be taller than the bitmap. Such rows are skipped and not counted, but the loop
    // goes on, since in a bottom-up DIB later scans can still land inside.
    if (y < 0 || y >= b.height)
      continue;
    const unsigned char *row = static_cast<const unsigned char *>(bits) + (size_t)r * di.stride;
    int w = std::min(di.width, b.width);
    for (int x = 0; x < w; ++x) {
      uint32_t p = dibPixel(di, row, x);
      // Keeps the rule that a monochrome bitmap holds only pure black and white; the blit
      // conversions depend on it.
      if (b.mono)
        p = isWhite(p) ? 0xFFFFFFFFu : 0xFF000000u;
      px.at(x, y) = p;
    }
    ++done;
  }
  return done;
}

// A pattern pixel source for blits: the brush's colours as a table.
struct PatternTable {
  // Starts as a single opaque black cell, which is enough for a solid brush once px[0] is set. ox
  // and oy are the surface position where a tile begins.
  int w = 1, h = 1;
  std::vector<uint32_t> px{0xFF000000u};
  int ox = 0, oy = 0;
  // The remainder is taken twice because % keeps the sign of a negative number. With w = 8 and x -
  // ox = -3, -3 % 8 is -3, adding 8 gives 5, and the second % 8 leaves 5.
  uint32_t at(int x, int y) const {
    int i = ((x - ox) % w + w) % w, j = ((y - oy) % h + h) % h;
    return px[(size_t)j * w + i];
  }
};

// Flattens the brush into plain pixels so that blit can feed them to a raster operation one at a
// time. The tile is anchored to the DC's origin plus the brush origin, not to the rectangle being
// filled.
PatternTable patternOf(DC &d) {
  PatternTable t;
  const Brush &b = currentBrush(d);
  t.ox = d.originX + d.st.brushOrg.x;
  t.oy = d.originY + d.st.brushOrg.y;
  if (b.style == BS_SOLID || b.style == BS_NULL) {
    t.px[0] = toPixel(d, b.color);
    return t;
  }
  // Render the brush's source into an 8x8 (or pattern-sized) tile.
  int w = b.pattern ? b.pattern->width : 8, h = b.pattern ? b.pattern->height : 8;
  cairo_pattern_t *src = brushSource(d, b);
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t *cr = cairo_create(s);
  // The background colour goes down first, so wherever the brush's source is transparent the tile
  // shows it.
  setSource(cr, toPixel(d, d.st.bkColor));
  cairo_paint(cr);
  if (src) {
    // cairo fixes a source to the transformation in force when it is set, so the translation has
    // to precede cairo_set_source.
    cairo_translate(cr, t.ox, t.oy);
    cairo_set_source(cr, src);
    cairo_paint(cr);
    cairo_pattern_destroy(src);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  t.w = w;
  t.h = h;
  t.px.resize((size_t)w * h);
  const unsigned char *data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // The top byte of an RGB24 pixel is undefined in cairo, so it is forced to opaque while the rows
  // are copied out.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.px[(size_t)y * w + x] = ((const uint32_t *)(data + (size_t)y * stride))[x] | 0xFF000000u;
  cairo_surface_destroy(s);
  return t;
}

// What a ternary operation leaves on white paper, or false where it leaves
// the paper as it was.
bool paperRop3(unsigned f, uint32_t p, uint32_t s, uint32_t *out) {
  // Runs the operation on a white and a black destination. If each comes back unchanged, the
  // destination shows through and nothing need be drawn. SRCAND (0x88) with a white source does
  // that and gives false; with a black source both results are black, so it gives true and black.
  uint32_t onWhite = rop3Apply(f, p, s, 0xFFFFFFFFu), onBlack = rop3Apply(f, p, s, 0xFF000000u);
  if ((onWhite & 0xFFFFFF) == 0xFFFFFF && (onBlack & 0xFFFFFF) == 0)
    return false;
  *out = onWhite;
  return true;
}

// A blit without a source on a printer page: a filled rectangle.
BOOL paperFill(DC &d, int x, int y, int w, int h, unsigned f, bool useP) {
  // Takes logical coordinates and adds the DC's offsets itself, so blit must pass x and y rather
  // than its dx0 and dy0.
  const Brush &b = currentBrush(d);
  int sx = x + offX(d), sy = y + offY(d);
  // A plain PATCOPY (0xF0) with a patterned brush is painted as a path so the pattern survives.
  // Other operations are worked out once, from the brush's single colour.
  if (useP && f == 0xF0 && b.style != BS_SOLID) {
    auto build = [&](cairo_t *cr) { cairo_rectangle(cr, sx, sy, w, h); };
    auto setup = [](cairo_t *) {};
    // The DC's own drawing mode must not influence a PATCOPY, so it is replaced for the paint and
    // put back afterwards.
    int saved = d.st.rop2;
    d.st.rop2 = R2_COPYPEN;
    paintPath(d, brushSource(d, b), true, build, setup);
    d.st.rop2 = saved;
    return TRUE;
  }
  uint32_t color;
  // The black passed as source is a filler: blit comes here only when the operation does not
  // depend on a source.
  if (paperRop3(f, toPixel(d, b.color), 0xFF000000u, &color))
    fillPaper(d, sx, sy, w, h, color);
  return TRUE;
}

// The source rectangle as a picture on a printer page, scaled into the
// destination and mirrored as the extents say; pixels the operation
// leaves alone (and those a mask excludes) are transparent.
BOOL paperPicture(DC &d, int x, int y, int w, int h, const std::vector<uint32_t> &snap, int sw, int sh,
                  bool flipX, bool flipY, unsigned f, uint32_t pattern, Bitmap *mask, int mx, int my) {
  cairo_t *cr = context(d);
  if (!cr)
    return TRUE;
  // The mask is opened only if there is one; the tests below rely on mpx being null otherwise.
  std::unique_ptr<BitmapPixels> mpx;
  if (mask)
    mpx = std::make_unique<BitmapPixels>(*mask);
  bool opaque = true;
  std::vector<uint32_t> out(snap.size());
  for (int j = 0; j < sh; ++j) {
    for (int i = 0; i < sw; ++i) {
      uint32_t &o = out[(size_t)j * sw + i];
      uint32_t sp = snap[(size_t)j * sw + i];
      // The mask is addressed by source pixel, so it scales and mirrors along with the picture. A
      // position outside the mask counts as black, that is, excluded.
      bool masked = mpx && (mx + i < 0 || my + j < 0 || mx + i >= mask->width || my + j >= mask->height ||
                            !isWhite(mpx->at(mx + i, my + j)));
      // SRCCOPY (0xCC) takes the source pixel as it is. For other operations paperRop3 replaces sp
      // with the result, or returns false to leave the paper alone.
      if (masked || (f != 0xCC && !paperRop3(f, pattern, sp, &sp))) {
        // Zero is a fully transparent pixel in cairo's premultiplied ARGB32. One such pixel is
        // enough to make the picture need an alpha channel.
        o = 0;
        opaque = false;
        continue;
      }
      o = sp | 0xFF000000u;
    }
  }
  cairo_surface_t *img =
      cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, sw, sh);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return FALSE;
  }
  cairo_surface_flush(img);
  unsigned char *data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  for (int j = 0; j < sh; ++j)
    std::memcpy(data + (size_t)j * stride, &out[(size_t)j * sw], (size_t)sw * 4);
  cairo_surface_mark_dirty(img);
  // The context is cached in the DC and reused by later calls, so the translation, scale and
  // source set here must be undone by cairo_restore.
  cairo_save(cr);
  // A mirrored picture starts at the far edge and is drawn backwards by the negative scale. With w
  // = 200 and sw = 100, source column 0 lands at x + 200 and column 100 at x.
  cairo_translate(cr, x + offX(d) + (flipX ? w : 0), y + offY(d) + (flipY ? h : 0));
  cairo_scale(cr, (flipX ? -1.0 : 1.0) * w / sw, (flipY ? -1.0 : 1.0) * h / sh);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_t *src = cairo_get_source(cr);
  // Sampling beyond the image repeats its edge, so a smoothing filter does not blend the border
  // with transparency.
  cairo_pattern_set_extend(src, CAIRO_EXTEND_PAD);
  if (d.st.stretchMode != HALFTONE)
    cairo_pattern_set_filter(src, CAIRO_FILTER_NEAREST);
  // The rectangle is in source pixels because the scale is already in force; sw by sh therefore
  // covers exactly w by h on the page.
  cairo_rectangle(cr, 0, 0, sw, sh);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
  return TRUE;
}

// A span of a negative extent runs back from its origin: the same span
// starts at its far end and runs forward.
void growForward(int &origin, int &extent) {
  // An origin of 50 with an extent of -20 becomes origin 30 with extent 20.
  if (extent >= 0)
    return;
  origin += extent;
  extent = -extent;
}

// The core of BitBlt, StretchBlt, PatBlt and PlgBlt. A mask pixel that is
// black leaves the destination alone.
BOOL blit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop,
          Bitmap *mask, int mx, int my) {
  auto d = getDC(hdst);
  if (!d)
    return FALSE;
  // The truth-table byte sits in bits 16 to 23 of the operation code: SRCCOPY, 0x00CC0020, gives
  // 0xCC.
  unsigned f = (rop >> 16) & 0xFF;
  // An input matters if flipping it changes the table. For the source, the results with S = 1 are
  // moved onto those with S = 0: 0xCC compares 0x33 with 0 and needs a source, 0xF0 compares 0x30
  // with 0x30 and does not. The pattern test does the same with the two halves of the byte.
  bool useS = ((f >> 2) & 0x33) != (f & 0x33);
  bool useP = ((f >> 4) & 0x0F) != (f & 0x0F);
  std::shared_ptr<DC> s;
  // The source handle is looked up only when needed, which is why PatBlt can pass null.
  if (useS) {
    s = getDC(hsrc);
    if (!s)
      return FALSE;
  }
  // Nothing to draw on, or an empty rectangle, counts as success. A vector source also ends here,
  // since the snapshot below needs an image surface to read from.
  if (!d->surface || w == 0 || h == 0 || (s && s->vector))
    return TRUE;
  // Negative extents mirror; normalise the destination to grow right/down.
  bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
  growForward(x, w);
  growForward(y, h);
  growForward(sx, sw);
  growForward(sy, sh);
  int dx0 = x + offX(*d), dy0 = y + offY(*d);
  if (d->vector && !useS)
    return paperFill(*d, x, y, w, h, f, useP);

  // Snapshot the source rectangle: it may overlap the destination.
  std::vector<uint32_t> snap;
  int ssx = 0, ssy = 0, srcW = 0, srcH = 0;
  bool srcMono = false;
  uint32_t srcBk = 0, dstText = toPixel(*d, d->st.textColor), dstBk = toPixel(*d, d->st.bkColor);
  if (useS) {
    if (sw == 0 || sh == 0)
      return TRUE;
    if (!s->surface)
      return TRUE;
    // Monochrome conversion needs colours from both sides: the source's background colour decides
    // what turns white, the destination's text and background colours what black and white turn
    // into.
    srcMono = dcMono(*s);
    srcBk = toPixel(*s, s->st.bkColor) & 0xFFFFFF;
    ssx = sx + offX(*s);
    ssy = sy + offY(*s);
    srcW = cairo_image_surface_get_width(s->surface);
    srcH = cairo_image_surface_get_height(s->surface);
    cairo_surface_flush(s->surface);
    const unsigned char *data = cairo_image_surface_get_data(s->surface);
    int stride = cairo_image_surface_get_stride(s->surface);
    // Source pixels that lie outside the source surface stay opaque black in the snapshot.
    snap.assign((size_t)sw * sh, 0xFF000000u);
    for (int j = 0; j < sh; ++j) {
      int yy = ssy + j;
      if (yy < 0 || yy >= srcH)
        continue;
      const uint32_t *row = (const uint32_t *)(data + (size_t)yy * stride);
      for (int i = 0; i < sw; ++i) {
        int xx = ssx + i;
        if (xx >= 0 && xx < srcW)
          snap[(size_t)j * sw + i] = row[xx] | 0xFF000000u;
      }
    }
  }
  // paperPicture knows nothing of monochrome sources, so the colours are translated before it is
  // called. It also takes the pattern as one flat colour, the brush's.
  if (d->vector) {
    if (srcMono)
      for (uint32_t &sp : snap)
        sp = isWhite(sp) ? dstBk : dstText;
    return paperPicture(*d, x, y, w, h, snap, sw, sh, flipX, flipY, f, toPixel(*d, currentBrush(*d).color),
                        mask, mx, my);
  }
  PatternTable pat;
  if (useP)
    pat = patternOf(*d);
  bool dstMono = dcMono(*d);
  Pixels px(*d);
  RECT cb = px.bounds();
  // Clamping to the clip's bounding box first spares the loop from visiting pixels that cannot be
  // visible; visible() then settles clips of complex shape.
  int x0 = std::max(dx0, (int)cb.left), x1 = std::min(dx0 + w, (int)cb.right);
  int y0 = std::max(dy0, (int)cb.top), y1 = std::min(dy0 + h, (int)cb.bottom);
  std::unique_ptr<BitmapPixels> mpx;
  if (mask)
    mpx = std::make_unique<BitmapPixels>(*mask);
  for (int yy = y0; yy < y1; ++yy) {
    // Maps a destination row to a source row by whole-number scaling: with h = 4 and sh = 2, rows
    // 0 to 3 read 0, 0, 1, 1. Counting from dy0 and not from y0 keeps the picture in place when
    // its top is clipped off.
    int j = (int)((long)(yy - dy0) * (useS ? sh : h) / h);
    if (flipY)
      j = (useS ? sh : h) - 1 - j;
    for (int xx = x0; xx < x1; ++xx) {
      if (!px.visible(xx, yy))
        continue;
      int i = (int)((long)(xx - dx0) * (useS ? sw : w) / w);
      if (flipX)
        i = (useS ? sw : w) - 1 - i;
      if (mpx) {
        // As on paper, the mask follows the source indexes i and j, after mirroring, and anything
        // outside it is left alone.
        int mxx = mx + i, myy = my + j;
        if (mxx < 0 || myy < 0 || mxx >= mask->width || myy >= mask->height || !isWhite(mpx->at(mxx, myy)))
          continue;
      }
      uint32_t sp = 0xFF000000u;
      if (useS) {
        sp = snap[(size_t)j * sw + i];
        if (srcMono && !dstMono)
          sp = isWhite(sp) ? dstBk : dstText;
        else if (!srcMono && dstMono)
          sp = (sp & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
      }
      // The pattern is looked up by surface position, so neighbouring fills with the same brush
      // join without a seam.
      uint32_t pp = useP ? pat.at(xx, yy) : 0xFF000000u;
      uint32_t &dp = px.at(xx, yy);
      // dp still holds the old destination pixel here, which the operation may need; it is
      // overwritten only after out is complete.
      uint32_t out = f == 0xCC ? sp : rop3Apply(f, pp, sp, dp);
      if (dstMono)
        out = isWhite(out) ? 0xFFFFFFFFu : 0xFF000000u;
      dp = out;
    }
  }
  return TRUE;
}

} // namespace
} // namespace gdi

using namespace gdi;

// Returns the bitmap's own surface without adding a reference, so the caller must not destroy it
// or keep it beyond the bitmap's life.
cairo_surface_t *gdiBitmapSurface(HBITMAP bmp) {
  auto b = get<Bitmap>(bmp, Kind::Bitmap);
  return b ? b->surface : nullptr;
}

bool gdiWriteBitmapPNG(HBITMAP bmp, const char *path) {
  cairo_surface_t *s = gdiBitmapSurface(bmp);
  return s && path && cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void *bits) {
  // One plane at 1, 24 or 32 bits is supported; other layouts give a null handle.
  if (planes != 1 || (bpp != 1 && bpp != 24 && bpp != 32))
    return nullptr;
  auto b = newBitmap(width, height, bpp == 1);
  if (!b)
    return nullptr;
  if (bits) {
    BitmapPixels px(*b);
    const auto *src = static_cast<const unsigned char *>(bits);
    // Rows are padded to 16 bits.
    int stride = ((width * (int)bpp + 15) / 16) * 2;
    // Unlike DIB rows, these run from the top down and are padded to 16 bits. Three pixels at 24
    // bits take 72 bits: (72 + 15) / 16 = 5 words, or 10 bytes, where a DIB would use 12.
    for (int y = 0; y < height; ++y) {
      const unsigned char *row = src + (size_t)y * stride;
      for (int x = 0; x < width; ++x) {
        uint32_t p;
        if (bpp == 1)
          p = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        else if (bpp == 24)
          p = 0xFF000000u | ((uint32_t)row[x * 3 + 2] << 16) | ((uint32_t)row[x * 3 + 1] << 8) | row[x * 3];
        else
          p = 0xFF000000u | ((uint32_t)row[x * 4 + 2] << 16) | ((uint32_t)row[x * 4 + 1] << 8) | row[x * 4];
        px.at(x, y) = p;
      }
    }
  }
  return (HBITMAP)addHandle(b);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto d = getDC(hdc);
  if (!d)
    return nullptr;
  // A zero size yields a one-pixel monochrome bitmap instead of a failure. Negative sizes still
  // fail, in newBitmap.
  if (width == 0 || height == 0)
    return CreateBitmap(1, 1, 1, 1, nullptr);
  // The kind follows the bitmap currently selected. A fresh memory DC holds the monochrome
  // default, so asking it for a compatible bitmap gives a monochrome one.
  auto b = newBitmap(width, height, dcMono(*d));
  return b ? (HBITMAP)addHandle(b) : nullptr;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO *bmi, UINT, void **bits, HANDLE, DWORD) {
  // Only uncompressed 32-bit, top-down sections are accepted, because that is the layout of the
  // surface itself: the caller receives a pointer straight into its memory and no copying is
  // needed.
  if (!bmi || bmi->bmiHeader.biBitCount != 32 || bmi->bmiHeader.biHeight >= 0 ||
      bmi->bmiHeader.biHeight == INT32_MIN || bmi->bmiHeader.biCompression != BI_RGB)
    return nullptr;
  auto b = newBitmap(bmi->bmiHeader.biWidth, -bmi->bmiHeader.biHeight, false);
  if (!b)
    return nullptr;
  b->dibBits = cairo_image_surface_get_data(b->surface);
  if (bits)
    *bits = b->dibBits;
  // Registered so that GdiFlush can tell cairo about pixels the caller wrote through the pointer.
  dibSections().push_back(b);
  return (HBITMAP)addHandle(b);
}

BOOL GdiFlush() {
  auto &v = dibSections();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const std::weak_ptr<Bitmap> &w) {
                           // The locked pointer keeps the bitmap alive while it is marked. A
                           // failed lock means the bitmap is gone, and the same pass removes the
                           // entry.
                           auto b = w.lock();
                           if (b)
                             cairo_surface_mark_dirty(b->surface);
                           return !b;
                         }),
          v.end());
  return TRUE;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *bmi, UINT usage) {
  if (!header)
    return nullptr;
  int w, h;
  // The size comes from header, while the pixels below are described by bmi; putDib copes if the
  // two differ.
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    const auto *c = reinterpret_cast<const BITMAPCOREHEADER *>(header);
    w = c->bcWidth;
    h = c->bcHeight;
  } else {
    w = header->biWidth;
    if (header->biHeight == INT32_MIN)
      return nullptr;
    h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  }
  auto b = newBitmap(w, h, false);
  if (!b)
    return nullptr;
  // Without CBM_INIT neither bits nor bmi is looked at, and the bitmap keeps its initial contents.
  if (init & CBM_INIT) {
    DibInfo di;
    auto d = getDC(hdc);
    if (!parseDib(bmi, usage, d.get(), di))
      return nullptr;
    putDib(*b, di, 0, (UINT)di.height, bits);
  }
  return (HBITMAP)addHandle(b);
}

int SetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, const void *bits, const BITMAPINFO *bmi,
              UINT usage) {
  // The DC serves only to resolve palette-indexed colour tables. The result is the number of scan
  // lines actually written, or 0 if the bitmap or header is unusable.
  auto b = get<Bitmap>(bmp, Kind::Bitmap);
  DibInfo di;
  auto d = getDC(hdc);
  if (!b || !parseDib(bmi, usage, d.get(), di))
    return 0;
  return putDib(*b, di, start, lines, bits);
}

int GetDIBits(HDC, HBITMAP bmp, UINT start, UINT lines, void *bits, BITMAPINFO *bmi, UINT) {
  auto b = get<Bitmap>(bmp, Kind::Bitmap);
  if (!b || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
    return 0;
  BITMAPINFOHEADER &h = bmi->bmiHeader;
  // Without a buffer this is a query: the header is filled in for a later call. A bit count the
  // caller has already set is kept and used for biSizeImage.
  if (!bits) {
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    if (h.biBitCount == 0)
      h.biBitCount = (WORD)(b->mono ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(((b->width * h.biBitCount + 31) / 32) * 4 * b->height);
    return (int)b->height;
  }
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 24 && bpp != 32)
    return 0;
  // The sign of the caller's height chooses the row order. The row length, however, comes from the
  // bitmap's width, so the buffer must hold lines rows of that stride.
  bool topDown = h.biHeight < 0;
  int stride = ((b->width * bpp + 31) / 32) * 4;
  if (bpp == 1) {
    // Black is entry 0 and white entry 1.
    bmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&bmi->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
  }
  BitmapPixels px(*b);
  int done = 0;
  for (UINT r = 0; r < lines; ++r) {
    long scan = (long)start + r;
    if (scan >= b->height)
      break;
    int y = topDown ? (int)scan : b->height - 1 - (int)scan;
    unsigned char *row = static_cast<unsigned char *>(bits) + (size_t)r * stride;
    // Clearing the row first lets the 1-bit case set white bits only, and leaves the padding and
    // the fourth byte of 32-bit pixels zero.
    std::memset(row, 0, (size_t)stride);
    for (int x = 0; x < b->width; ++x) {
      uint32_t p = px.at(x, y);
      if (bpp == 1) {
        if (isWhite(p))
          row[x / 8] |= (unsigned char)(0x80 >> (x % 8));
      } else {
        unsigned char *o = row + (size_t)x * (bpp / 8);
        o[0] = p & 0xFF;
        o[1] = (p >> 8) & 0xFF;
        o[2] = (p >> 16) & 0xFF;
      }
    }
    ++done;
  }
  return done;
}

LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID bits) {
  auto b = get<Bitmap>(bmp, Kind::Bitmap);
  if (!b || !bits || size <= 0)
    return 0;
  int stride = b->mono ? ((b->width + 15) / 16) * 2 : b->width * 4;
  auto *out = static_cast<unsigned char *>(bits);
  // The copy is cut off at whichever is smaller, the caller's buffer or the bitmap. The loops
  // below still run over all pixels, so each write checks its position against total.
  LONG total = std::min<LONG>(size, (LONG)stride * b->height);
  std::memset(out, 0, (size_t)total);
  BitmapPixels px(*b);
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) {
      uint32_t p = px.at(x, y);
      if (b->mono) {
        LONG at = (LONG)y * stride + x / 8;
        if (at < total && isWhite(p))
          out[at] |= (unsigned char)(0x80 >> (x % 8));
      } else {
        LONG at = (LONG)y * stride + x * 4;
        // Only whole pixels are stored. With a size of 10, two pixels fill bytes 0 to 7 and bytes
        // 8 and 9 stay zero.
        if (at + 4 <= total) {
          out[at] = p & 0xFF;
          out[at + 1] = (p >> 8) & 0xFF;
          out[at + 2] = (p >> 16) & 0xFF;
          out[at + 3] = 0;
        }
      }
    }
  return total;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  GDI_SCREEN_FANOUT(dst, BitBlt(dst, x, y, w, h, src, sx, sy, rop));
  GDI_META(dst, blt, x, y, w, h, src, sx, sy, w, h, rop);
  // Passing the same extents for the source means no scaling, and a negative extent mirrors both
  // sides, which blit treats as no mirroring.
  return blit(dst, x, y, w, h, src, sx, sy, w, h, rop, nullptr, 0, 0);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  GDI_SCREEN_FANOUT(dst, StretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, rop));
  GDI_META(dst, blt, x, y, w, h, src, sx, sy, sw, sh, rop);
  return blit(dst, x, y, w, h, src, sx, sy, sw, sh, rop, nullptr, 0, 0);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  GDI_SCREEN_FANOUT(hdc, PatBlt(hdc, x, y, w, h, rop));
  GDI_META(hdc, patBlt, x, y, w, h, rop);
  unsigned f = (rop >> 16) & 0xFF;
  // An operation that depends on a source, such as SRCCOPY, is refused because none can be given.
  // PATCOPY and DSTINVERT pass.
  if (((f >> 2) & 0x33) != (f & 0x33))
    return FALSE;
  return blit(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop, nullptr, 0, 0);
}

BOOL PlgBlt(HDC dst, const POINT *pts, HDC src, int sx, int sy, int w, int h, HBITMAP mask, int mx, int my) {
  if (!pts)
    return FALSE;
  // The three points are the upper-left, upper-right and lower-left corners. A level top edge and
  // an upright left edge are required, so rotated or slanted shapes fail.
  if (pts[1].y != pts[0].y || pts[2].x != pts[0].x)
    return FALSE;
  std::shared_ptr<Bitmap> m;
  if (mask) {
    m = get<Bitmap>(mask, Kind::Bitmap);
    if (!m)
      return FALSE;
  }
  // The corners (10,10), (110,10), (10,60) give a width of 100 and a height of 50. A second corner
  // left of the first gives a negative width and so a mirrored copy.
  return blit(dst, pts[0].x, pts[0].y, pts[1].x - pts[0].x, pts[2].y - pts[0].y, src, sx, sy, w, h, SRCCOPY,
              m.get(), mx, my);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
                  const BITMAPINFO *bmi, UINT usage, DWORD rop) {
  GDI_SCREEN_FANOUT(hdc, StretchDIBits(hdc, x, y, w, h, sx, sy, sw, sh, bits, bmi, usage, rop));
  GDI_META(hdc, dib, x, y, w, h, sx, sy, sw, sh, bits, bmi, usage, rop);
  auto d = getDC(hdc);
  DibInfo di;
  if (!d || !bits || !parseDib(bmi, usage, d.get(), di))
    return 0;
  // The DIB is first converted into a temporary colour bitmap, then drawn through a memory DC, so
  // scaling, clipping and raster operations are handled by the ordinary blit.
  auto b = newBitmap(di.width, di.height, false);
  if (!b)
    return 0;
  putDib(*b, di, 0, (UINT)di.height, bits);
  HBITMAP hb = (HBITMAP)addHandle(b);
  HDC mem = CreateCompatibleDC(hdc);
  SelectObject(mem, hb);
  // A bottom-up DIB counts its source rows from the bottom.
  int top = di.topDown ? sy : di.height - sy - sh;
  BOOL ok = StretchBlt(hdc, x, y, w, h, mem, sx, top, sw, sh, rop);
  // Deleting the DC first lets go of the bitmap that is selected in it; the bitmap's handle
  // follows.
  DeleteDC(mem);
  DeleteObject(hb);
  return ok ? h : 0;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT start, UINT lines,
                      const void *bits, const BITMAPINFO *bmi, UINT usage) {
  GDI_SCREEN_FANOUT(hdc, SetDIBitsToDevice(hdc, x, y, w, h, sx, sy, start, lines, bits, bmi, usage));
  auto d = getDC(hdc);
  DibInfo di;
  if (!d || !bits || !parseDib(bmi, usage, d.get(), di))
    return 0;
  auto b = newBitmap(di.width, di.height, false);
  if (!b)
    return 0;
  int n = putDib(*b, di, start, lines, bits);
  HBITMAP hb = (HBITMAP)addHandle(b);
  HDC mem = CreateCompatibleDC(hdc);
  SelectObject(mem, hb);
  // sy counts from the lowest row of a bottom-up DIB. With a DIB height of 100, sy = 0 and h = 30,
  // the copy starts at bitmap row 70.
  int top = di.topDown ? sy : di.height - sy - (int)h;
  BitBlt(hdc, x, y, (int)w, (int)h, mem, sx, top, SRCCOPY);
  DeleteDC(mem);
  DeleteObject(hb);
  return n;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT *scroll, const RECT *clip, HRGN update, LPRECT updateRect) {
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  RECT area;
  if (scroll) {
    area = *scroll;
  } else {
    // Without a scroll rectangle the visible part of the DC is scrolled.
    GetClipBox(hdc, &area);
  }
  if (clip && !IntersectRect(&area, &area, clip))
    area = RECT{0, 0, 0, 0};
  // Copy within the area only, so nothing outside it changes.
  int saved = SaveDC(hdc);
  // The narrowed clip must be undone by RestoreDC before returning, or the caller's later drawing
  // would be confined to the area.
  IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
  // Source and destination usually overlap; this works because blit takes a snapshot of the source
  // first.
  BitBlt(hdc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, hdc, area.left,
         area.top, SRCCOPY);
  RestoreDC(hdc, saved);
  // What the move uncovered needs painting.
  RECT moved = area;
  // The uncovered part is the area minus its moved copy. For an area 100 wide and dx = 10, the
  // copy covers 10 to 110 and the strip from 0 to 10 remains.
  OffsetRect(&moved, dx, dy);
  HRGN uncovered = CreateRectRgnIndirect(&area);
  HRGN m = CreateRectRgnIndirect(&moved);
  CombineRgn(uncovered, uncovered, m, RGN_DIFF);
  DeleteObject(m);
  if (update)
    CombineRgn(update, uncovered, nullptr, RGN_COPY);
  if (updateRect)
    GetRgnBox(uncovered, updateRect);
  DeleteObject(uncovered);
  return TRUE;
}
