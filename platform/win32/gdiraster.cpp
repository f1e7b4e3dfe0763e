// Rasterisation: brush sources, painting paths under the binary raster
// operations and filling rectangles. R2_COPYPEN goes straight through
// cairo; every other operation renders the shape into a scratch image and
// combines its pixels bitwise with the destination. A printer page has no
// pixels: there every operation paints the colour it would leave on white
// paper.
#include "gdiint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {

// Only the low 24 bits of px count: the top byte is ignored and the pattern is opaque. The caller
// owns the result.
cairo_pattern_t *solid(uint32_t px) {
  return cairo_pattern_create_rgb(((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0,
                                  (px & 0xFF) / 255.0);
}

// x and y are positions in an 8 x 8 cell, 0 to 7. The cell repeats, so HS_HORIZONTAL, set only
// where y is 7, gives one line every eight pixels.
bool hatchBit(int hatch, int x, int y) {
  switch (hatch) {
  case HS_HORIZONTAL: return y == 7;
  case HS_VERTICAL: return x == 7;
  case HS_FDIAGONAL: return x == y;
  case HS_BDIAGONAL: return x + y == 7;
  case HS_CROSS: return x == 7 || y == 7;
  case HS_DIAGCROSS: return x == y || x + y == 7;
  default: return false;
  }
}

// A repeating pattern from a w x h table of pixels (0 = transparent),
// anchored at the DC's brush origin.
cairo_pattern_t *tiled(DC &d, int w, int h, const std::vector<uint32_t> &px) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char *data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    std::memcpy(data + (size_t)y * stride, &px[(size_t)y * w], (size_t)w * 4);
  cairo_surface_mark_dirty(s);
  cairo_pattern_t *p = cairo_pattern_create_for_surface(s);
  // The pattern holds its own reference to the surface, so this drops only ours.
  cairo_surface_destroy(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  // A pattern's matrix maps drawing coordinates to pattern coordinates, hence the minus signs:
  // with an origin of 3 in x, a pixel drawn at x = 3 takes column 0 of the tile.
  cairo_matrix_init_translate(&m, -(d.originX + d.st.brushOrg.x), -(d.originY + d.st.brushOrg.y));
  cairo_pattern_set_matrix(p, &m);
  return p;
}

} // namespace

// Works out what a raster operation leaves on white paper. It is tried on white and on black; if
// both come back unchanged, the operation keeps the destination, so the result is false and *out
// is untouched. R2_XORPEN with a black pen is such a case; with pen 0xFF0000 it turns white into
// 0x00FFFF, which is painted. The pen is passed by value, so out may point at the caller's own pen
// variable.
bool paperColor(int rop2, uint32_t pen, uint32_t *out) {
  uint32_t onWhite = rop2Apply(rop2, pen, 0xFFFFFFFFu), onBlack = rop2Apply(rop2, pen, 0xFF000000u);
  if ((onWhite & 0xFFFFFF) == 0xFFFFFF && (onBlack & 0xFFFFFF) == 0)
    return false;
  *out = onWhite;
  return true;
}

void fillPaper(DC &d, double x, double y, double w, double h, uint32_t color) {
  cairo_t *cr = context(d);
  if (!cr)
    return;
  setSource(cr, color);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Returns a new pattern that the caller must destroy or hand on, or null when the brush has
// nothing to paint with; paintPathImpl accepts null and draws nothing.
cairo_pattern_t *brushSource(DC &d, const Brush &b) {
  switch (b.style) {
  case BS_SOLID: return solid(toPixel(d, b.color));
  case BS_HATCHED: {
    std::vector<uint32_t> px(64);
    uint32_t fg = toPixel(d, b.color);
    // Outside OPAQUE mode the gaps between hatch lines are 0, so what lies beneath shows through.
    uint32_t bg = d.st.bkMode == OPAQUE ? toPixel(d, d.st.bkColor) : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        px[y * 8 + x] = hatchBit(b.hatch, x, y) ? fg : bg;
    return tiled(d, 8, 8, px);
  }
  case BS_PATTERN:
  case BS_DIBPATTERN: {
    if (!b.pattern)
      return nullptr;
    const Bitmap &bm = *b.pattern;
    std::vector<uint32_t> px((size_t)bm.width * bm.height);
    cairo_surface_flush(bm.surface);
    const unsigned char *data = cairo_image_surface_get_data(bm.surface);
    int stride = cairo_image_surface_get_stride(bm.surface);
    uint32_t fg = toPixel(d, d.st.textColor), bg = toPixel(d, d.st.bkColor);
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x) {
        // The top byte is forced to opaque, since a black pixel stored as 0 would otherwise count
        // as transparent in the tile.
        uint32_t v = ((const uint32_t *)(data + (size_t)y * stride))[x] | 0xFF000000u;
        // Monochrome patterns take the DC's colours: 0 text, 1 background.
        if (bm.mono)
          v = (v & 0xFFFFFF) == 0xFFFFFF ? bg : fg;
        px[(size_t)y * bm.width + x] = v;
      }
    return tiled(d, bm.width, bm.height, px);
  }
  case BS_DIBPATTERNPT: {
    std::vector<uint32_t> px(64);
    for (int i = 0; i < 64; ++i)
      px[i] = toPixel(d, PALETTEINDEX(b.palIndex[i]));
    return tiled(d, 8, 8, px);
  }
  default: return nullptr;
  }
}

// Takes over src and destroys it on every way out. setup and build may run twice, on the DC's
// context and again on the scratch one, so they must give the same shape both times.
void paintPathImpl(DC &d, cairo_pattern_t *src, bool fill, void (*build)(cairo_t *, void *), void *buildCtx,
                   void (*setup)(cairo_t *, void *), void *setupCtx) {
  if (!src)
    return;
  cairo_t *cr = context(d);
  int rop = d.st.rop2;
  if (!cr || rop == R2_NOP) {
    cairo_pattern_destroy(src);
    return;
  }
  // These two results depend on neither pen nor destination, so a plain copy of a solid colour
  // does the work without the scratch image.
  if (rop == R2_BLACK || rop == R2_WHITE) {
    cairo_pattern_destroy(src);
    src = solid(rop == R2_BLACK ? 0xFF000000u : 0xFFFFFFFFu);
    rop = R2_COPYPEN;
  }
  if (d.vector && rop != R2_COPYPEN) {
    // On paper a solid colour takes the operation; a pattern is copied.
    double r, g, b, a;
    // This succeeds only for a solid pattern, which is how solid colours are told from tiles.
    // Rounding recovers the bytes that solid() divided by 255.
    if (cairo_pattern_get_rgba(src, &r, &g, &b, &a) == CAIRO_STATUS_SUCCESS) {
      uint32_t pen = 0xFF000000u | (uint32_t)std::lround(r * 255) << 16 |
                     (uint32_t)std::lround(g * 255) << 8 | (uint32_t)std::lround(b * 255);
      cairo_pattern_destroy(src);
      if (!paperColor(rop, pen, &pen))
        return;
      src = solid(pen);
    }
    rop = R2_COPYPEN;
  }
  setup(cr, setupCtx);
  build(cr, buildCtx);
  if (rop == R2_COPYPEN) {
    cairo_set_source(cr, src);
    if (fill)
      cairo_fill(cr);
    else
      cairo_stroke(cr);
    cairo_pattern_destroy(src);
    return;
  }
  double x1, y1, x2, y2;
  if (fill)
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  else
    cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
  // The path served only to measure the shape; left in place, it would join the next one drawn on
  // this context.
  cairo_new_path(cr);
  Pixels px(d);
  RECT cb = px.bounds();
  // The box is widened to cover partly touched pixels, then cut to the surface: extents from 10.4
  // to 20.6 give 9 up to, but not including, 22.
  int bx0 = std::max((int)x1 - 1, (int)cb.left), by0 = std::max((int)y1 - 1, (int)cb.top);
  int bx1 = std::min((int)x2 + 2, (int)cb.right), by1 = std::min((int)y2 + 2, (int)cb.bottom);
  if (bx1 <= bx0 || by1 <= by0) {
    cairo_pattern_destroy(src);
    return;
  }
  cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bx1 - bx0, by1 - by0);
  cairo_t *m = cairo_create(scratch);
  // Each pixel must be wholly in or out of the shape: the loop below skips anything not fully
  // opaque, so smoothed edges would be lost.
  cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
  cairo_translate(m, -bx0, -by0);
  setup(m, setupCtx);
  build(m, buildCtx);
  cairo_set_source(m, src);
  if (fill)
    cairo_fill(m);
  else
    cairo_stroke(m);
  cairo_destroy(m);
  cairo_surface_flush(scratch);
  const unsigned char *data = cairo_image_surface_get_data(scratch);
  int stride = cairo_image_surface_get_stride(scratch);
  for (int y = by0; y < by1; ++y) {
    const uint32_t *row = (const uint32_t *)(data + (size_t)(y - by0) * stride);
    for (int x = bx0; x < bx1; ++x) {
      uint32_t s = row[x - bx0];
      // Pixels outside the shape and the gaps of a transparent hatch have alpha 0 and leave the
      // destination alone.
      if ((s >> 24) == 0xFF)
        px.put(x, y, s, rop);
    }
  }
  cairo_surface_destroy(scratch);
  cairo_pattern_destroy(src);
}

// The right and bottom edges are exclusive, and an empty or inverted rectangle paints nothing.
void fillRectSurface(DC &d, const RECT &r, const Brush &b, int rop2) {
  if (b.style == BS_NULL || r.right <= r.left || r.bottom <= r.top || !d.surface || rop2 == R2_NOP)
    return;
  if (b.style != BS_SOLID) {
    // paintPathImpl reads the operation from the DC's state, so the caller's rop2 is lent to it
    // for this one call and then put back.
    int saved = d.st.rop2;
    d.st.rop2 = rop2;
    auto build = [&](cairo_t *cr) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); };
    auto setup = [](cairo_t *) {};
    paintPath(d, brushSource(d, b), true, build, setup);
    d.st.rop2 = saved;
    return;
  }
  uint32_t color = toPixel(d, b.color);
  if (d.vector) {
    if (paperColor(rop2, color, &color))
      fillPaper(d, r.left, r.top, r.right - r.left, r.bottom - r.top, color);
    return;
  }
  Pixels px(d);
  // Pixels are written straight to memory, past cairo's own clipping, so the rectangle is cut
  // against each clip rectangle here: 0 to 100 against one at 40 of width 30 fills 40 to 69.
  cairo_region_t *clip = px.clip();
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    int x0 = std::max((int)r.left, c.x), x1 = std::min((int)r.right, c.x + c.width);
    int y0 = std::max((int)r.top, c.y), y1 = std::min((int)r.bottom, c.y + c.height);
    if (x0 >= x1 || y0 >= y1)
      continue;
    for (int y = y0; y < y1; ++y) {
      uint32_t *row = &px.at(0, y);
      if (rop2 == R2_COPYPEN) {
        std::fill(row + x0, row + x1, color);
      } else {
        for (int x = x0; x < x1; ++x)
          row[x] = rop2Apply(rop2, color, row[x]);
      }
    }
  }
}

} // namespace gdi
