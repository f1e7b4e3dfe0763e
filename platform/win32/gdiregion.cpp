// Rectangles and regions. Regions are cairo regions (bands of integer
// rectangles); elliptic and polygonal ones are rasterised with the same
// pixel rule as filled shapes.
#include "gdiint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gdi {

// The answer is a raw pointer into the Region object behind the handle, or null when the lookup
// fails. Callers borrow it: they change the region in place and must not destroy it.
cairo_region_t *regionOf(HRGN h) {
  auto r = get<Region>(h, Kind::Region);
  return r ? r->rgn : nullptr;
}

namespace {
// The type follows from the number of rectangles in the region. An L shape needs two of them, so
// it counts as complex even though it is one connected area.
int regionType(const cairo_region_t *r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Rasterises a filled path inside `box` and answers it as a region.
template <class Build>
HRGN rasterRegion(const RECT &box, cairo_fill_rule_t rule, Build build) {
  // A box without area, or with a side above 16384, skips the drawing, and the handle then holds
  // the Region just as it was constructed.
  auto reg = std::make_shared<Region>();
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w > 0 && h > 0 && w <= 16384 && h <= 16384) {
    cairo_surface_t *m = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(m);
    // Without antialiasing a pixel is either covered or not, so the scan below can take a non-zero
    // byte as inside.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, rule);
    // Moves the top left corner of the box to the mask's origin, so that build can draw in the
    // region's own coordinates.
    cairo_translate(cr, -box.left, -box.top);
    build(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    // cairo may hold drawing back, so the surface has to be flushed before its bytes are read
    // directly.
    cairo_surface_flush(m);
    const unsigned char *data = cairo_image_surface_get_data(m);
    int stride = cairo_image_surface_get_stride(m);
    std::vector<cairo_rectangle_int_t> runs;
    for (int y = 0; y < h; ++y) {
      // Rows are stepped by the stride and not by w, because cairo pads them: a mask 5 pixels wide
      // has rows of 8 bytes.
      const unsigned char *row = data + (size_t)y * stride;
      for (int x = 0; x < w;) {
        if (!row[x]) {
          ++x;
          continue;
        }
        int x0 = x;
        while (x < w && row[x])
          ++x;
        // Turns a run of covered pixels into a rectangle one row high, back in region coordinates.
        // With box.left 10, covered pixels 2 to 4 of a row give x 12 and width 3.
        runs.push_back({box.left + x0, box.top + y, x - x0, 1});
      }
    }
    cairo_surface_destroy(m);
    // The region made by the constructor is replaced here, so it must be released first or it
    // would leak. cairo merges equal neighbouring rows into one band while building the new one.
    cairo_region_destroy(reg->rgn);
    reg->rgn = cairo_region_create_rectangles(runs.data(), (int)runs.size());
  }
  return (HRGN)addHandle(reg);
}
} // namespace

} // namespace gdi

using namespace gdi;

// ---- rectangles ----------------------------------------------------------

BOOL SetRect(LPRECT rc, int l, int t, int r, int b) {
  // The edges are stored as given, without being put in order, so a rectangle may come out
  // inverted. IsRectEmpty treats such a one as empty.
  if (!rc)
    return FALSE;
  *rc = RECT{l, t, r, b};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT *src) {
  if (!dst || !src)
    return FALSE;
  *dst = *src;
  return TRUE;
}

// A null pointer and inverted edges count as empty too. The set operations below rely on this test
// to tell whether a result has area.
BOOL IsRectEmpty(const RECT *rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }

// Compares edges and not area, so two empty rectangles at different places are unequal. A null on
// either side gives FALSE.
BOOL EqualRect(const RECT *a, const RECT *b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Right and bottom are exclusive: a rectangle from 0 to 10 contains x = 9 but not x = 10.
BOOL PtInRect(const RECT *rc, POINT p) {
  return rc && p.x >= rc->left && p.x < rc->right && p.y >= rc->top && p.y < rc->bottom;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc)
    return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

// Moves both edges of an axis outwards, so the width grows by twice dx. Negative amounts shrink,
// and shrinking by more than half the size leaves the edges inverted, which IsRectEmpty reports as
// empty.
BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc)
    return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b)
    return FALSE;
  // The result is built in a local first, so dst may be the same rectangle as a or b. Rectangles
  // that merely touch have no overlap: 0 to 10 and 10 to 20 give left 10 and right 10, which is
  // empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b)
    return FALSE;
  // An empty operand is ignored. Its coordinates, often zeros, would otherwise stretch the
  // bounding box towards a place that has no area.
  if (IsRectEmpty(a)) {
    *dst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dst);
}

// Subtracts b from a only when the result is still a rectangle.
BOOL SubtractRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b)
    return FALSE;
  RECT r = *a;
  RECT i;
  // Without an overlap r stays equal to a, and a is the answer.
  if (IntersectRect(&i, a, b)) {
    // The overlap spans the full height, so a strip can come off the left or right. With a =
    // {0,0,10,10} and b = {6,-5,20,20} the overlap is {6,0,10,10} and r ends at 6. An overlap in
    // the middle touches neither side and leaves a whole.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left)
        r.left = i.right;
      else if (i.right == r.right)
        r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top)
        r.top = i.bottom;
      else if (i.bottom == r.bottom)
        r.bottom = i.top;
    }
  }
  // Reached when a was empty or b covers a: the first cut then moves r.left to r.right.
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

// ---- regions -------------------------------------------------------------

HRGN CreateRectRgn(int l, int t, int r, int b) {
  auto reg = std::make_shared<Region>();
  if (r < l)
    std::swap(l, r);
  if (b < t)
    std::swap(t, b);
  // A rectangle with no width or height adds nothing, so the new handle holds an empty region.
  // FrameRgn creates its frame that way and fills it afterwards.
  if (r > l && b > t) {
    cairo_rectangle_int_t rr{l, t, r - l, b - t};
    cairo_region_union_rectangle(reg->rgn, &rr);
  }
  return (HRGN)addHandle(reg);
}

HRGN CreateRectRgnIndirect(const RECT *rc) {
  if (!rc)
    return nullptr;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  if (r < l)
    std::swap(l, r);
  if (b < t)
    std::swap(t, b);
  RECT box{l, t, r, b};
  return rasterRegion(box, CAIRO_FILL_RULE_WINDING, [&](cairo_t *cr) {
    // The ellipse fills the whole box, right and bottom edges being exclusive: 0 to 10 gives a
    // radius of 5 around 5. A unit circle is scaled to that size, which needs radii above zero.
    double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    if (rx <= 0 || ry <= 0)
      return;
    cairo_save(cr);
    cairo_translate(cr, l + rx, t + ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  });
}

HRGN CreatePolygonRgn(const POINT *pts, int count, int fillMode) {
  if (!pts || count < 0)
    return nullptr;
  RECT box{0, 0, 0, 0};
  if (count > 0) {
    // The bounding box of the points sizes the mask. The points lie on pixel corners here, so the
    // largest coordinates serve as exclusive edges: a square from 0 to 10 covers pixels 0 to 9.
    box = RECT{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < count; ++i) {
      box.left = std::min(box.left, pts[i].x);
      box.top = std::min(box.top, pts[i].y);
      box.right = std::max(box.right, pts[i].x);
      box.bottom = std::max(box.bottom, pts[i].y);
    }
  }
  // Fewer than three points enclose no area. The zero width makes rasterRegion skip the drawing,
  // and the caller still gets a handle.
  if (count < 3)
    box.right = box.left;
  return rasterRegion(box, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD,
                      [&](cairo_t *cr) {
                        // Without a current point cairo_line_to acts as a move, so the first point
                        // needs no special case.
                        for (int i = 0; i < count; ++i)
                          cairo_line_to(cr, pts[i].x, pts[i].y);
                        cairo_close_path(cr);
                      });
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  cairo_region_t *reg = regionOf(rgn);
  if (!reg)
    return FALSE;
  // Subtracting the region from itself empties it in place, so the handle keeps the same cairo
  // region.
  cairo_region_subtract(reg, reg);
  if (r < l)
    std::swap(l, r);
  if (b < t)
    std::swap(t, b);
  if (r > l && b > t) {
    cairo_rectangle_int_t rr{l, t, r - l, b - t};
    cairo_region_union_rectangle(reg, &rr);
  }
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  cairo_region_t *d = regionOf(dst);
  cairo_region_t *ra = regionOf(a);
  cairo_region_t *rb = regionOf(b);
  // RGN_COPY does not use b, which may then be an invalid handle. The destination must already
  // exist as a region, as its contents are replaced and no handle is made.
  if (!d || !ra || (mode != RGN_COPY && !rb))
    return ERROR;
  // The operands may be the destination itself: work on a copy.
  cairo_region_t *res = cairo_region_copy(ra);
  switch (mode) {
  case RGN_COPY: break;
  case RGN_AND: cairo_region_intersect(res, rb); break;
  case RGN_OR: cairo_region_union(res, rb); break;
  case RGN_XOR: cairo_region_xor(res, rb); break;
  case RGN_DIFF: cairo_region_subtract(res, rb); break;
  // An unknown mode frees the copy and leaves the destination as it was.
  default: cairo_region_destroy(res); return ERROR;
  }
  // Empties the destination and adds the result, because d is borrowed from its handle and cannot
  // be swapped for res.
  cairo_region_subtract(d, d);
  cairo_region_union(d, res);
  cairo_region_destroy(res);
  return regionType(d);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  cairo_region_t *r = regionOf(rgn);
  if (!r)
    return ERROR;
  cairo_region_translate(r, dx, dy);
  return regionType(r);
}

int GetRgnBox(HRGN rgn, LPRECT rc) {
  cairo_region_t *r = regionOf(rgn);
  if (!r || !rc)
    return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r, &e);
  *rc = cairo_region_is_empty(r) ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  return regionType(r);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  cairo_region_t *r = regionOf(rgn);
  return r && cairo_region_contains_point(r, x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT *rc) {
  cairo_region_t *r = regionOf(rgn);
  if (!r || !rc || IsRectEmpty(rc))
    return FALSE;
  cairo_rectangle_int_t rr{rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top};
  // A partial overlap is enough for TRUE.
  return cairo_region_contains_rectangle(r, &rr) != CAIRO_REGION_OVERLAP_OUT;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  cairo_region_t *ra = regionOf(a);
  cairo_region_t *rb = regionOf(b);
  return ra && rb && cairo_region_equal(ra, rb);
}

int gdiRegionRects(HRGN rgn, RECT *out, int max) {
  cairo_region_t *r = regionOf(rgn);
  if (!r)
    return 0;
  // The total is returned even if out is null or max is smaller, so a caller can ask for the count
  // first. With 5 rectangles and max 2, two are written and 5 is returned.
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n && i < max && out; ++i) {
    cairo_rectangle_int_t e;
    cairo_region_get_rectangle(r, i, &e);
    out[i] = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  }
  return n;
}

// ---- painting regions ------------------------------------------------------

static BOOL eachRect(HDC hdc, HRGN rgn, HBRUSH brush, int rop2) {
  auto d = getDC(hdc);
  cairo_region_t *r = regionOf(rgn);
  if (!d || !r)
    return FALSE;
  Brush temp;
  const Brush *b = nullptr;
  // A null brush selects the DC's current one, while a handle that cannot be resolved fails before
  // anything is painted.
  if (brush) {
    b = brushFromHandle(brush, temp);
    if (!b)
      return FALSE;
  } else {
    b = &currentBrush(*d);
  }
  int n = cairo_region_num_rectangles(r);
  int ox = offX(*d), oy = offY(*d);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t e;
    cairo_region_get_rectangle(r, i, &e);
    fillRectSurface(*d, RECT{e.x + ox, e.y + oy, e.x + e.width + ox, e.y + e.height + oy}, *b, rop2);
  }
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  GDI_SCREEN_FANOUT(hdc, FillRgn(hdc, rgn, brush));
  // A null brush has to be refused here, since eachRect would take it as a request for the
  // selected brush.
  return brush ? eachRect(hdc, rgn, brush, R2_COPYPEN) : FALSE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  GDI_SCREEN_FANOUT(hdc, PaintRgn(hdc, rgn));
  auto d = getDC(hdc);
  return d ? eachRect(hdc, rgn, nullptr, d->st.rop2) : FALSE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  GDI_SCREEN_FANOUT(hdc, InvertRgn(hdc, rgn));
  Brush black;
  black.color = 0;
  auto d = getDC(hdc);
  cairo_region_t *r = regionOf(rgn);
  if (!d || !r)
    return FALSE;
  // The rectangles of a region do not overlap, so no pixel is inverted twice and thereby restored.
  // R2_NOT works on the destination alone, so the brush colour has no effect.
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t e;
    cairo_region_get_rectangle(r, i, &e);
    fillRectSurface(*d,
                    RECT{e.x + offX(*d), e.y + offY(*d), e.x + e.width + offX(*d), e.y + e.height + offY(*d)},
                    black, R2_NOT);
  }
  return TRUE;
}

// The frame is the region less the region shrunk by w and h on every side.
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  GDI_SCREEN_FANOUT(hdc, FrameRgn(hdc, rgn, brush, w, h));
  cairo_region_t *r = regionOf(rgn);
  if (!r || w < 0 || h < 0)
    return FALSE;
  cairo_region_t *inner = cairo_region_copy(r);
  // Intersects copies shifted by -w, 0 and w across and -h, 0 and h down. A 10 by 10 square with w
  // = 2 and h = 1 leaves {2,1,8,9}. A zero width steps by 1, since a step of 0 would never end the
  // loop.
  for (int dx = -w; dx <= w; dx += (w ? w : 1))
    for (int dy = -h; dy <= h; dy += (h ? h : 1)) {
      cairo_region_t *s = cairo_region_copy(r);
      cairo_region_translate(s, dx, dy);
      cairo_region_intersect(inner, s);
      cairo_region_destroy(s);
    }
  // FillRgn takes a handle, so the frame is built in a temporary region object, which is deleted
  // once it has been painted.
  HRGN frame = CreateRectRgn(0, 0, 0, 0);
  cairo_region_t *f = regionOf(frame);
  cairo_region_union(f, r);
  cairo_region_subtract(f, inner);
  cairo_region_destroy(inner);
  BOOL ok = FillRgn(hdc, frame, brush);
  DeleteObject(frame);
  return ok;
}
