// Lines and shapes. One-pixel pens draw straight lines with our own
// Bresenham walk, which leaves out the last pixel as Win32 does, keeps the
// dash pattern running along a polyline and applies the raster operation
// per pixel, so an XOR outline drawn twice vanishes. Wide pens, curves and
// fills go through cairo with antialiasing off; coordinates are pixel
// indices to which 0.5 is added, so cairo samples the pixel centres. On
// a printer page one-pixel lines are hairline paths.
#include "gdiint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace gdi {
namespace {

// On and off lengths of the cosmetic pen styles, in pixels.
std::vector<int> dashesOf(const Pen &p) {
  // The lengths alternate, starting with a drawn part. An empty list means a solid line.
  switch (p.style) {
  case PS_DASH: return {18, 6};
  case PS_DOT: return {3, 3};
  case PS_DASHDOT: return {9, 6, 3, 6};
  case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
  case PS_ALTERNATE: return {1, 1};
  case PS_USERSTYLE: {
    std::vector<int> v;
    // Lengths are held between 1 and 4096, so that no part of the pattern is empty.
    for (DWORD u : p.user)
      v.push_back(u < 1 ? 1 : (int)std::min<DWORD>(u, 4096));
    if (v.size() % 2)
      v.insert(v.end(), v.begin(), v.end());
    return v;
  }
  default: return {};
  }
}

// Width 0 counts as one pixel. A null pen is not thin, so callers must test for it separately
// before they draw.
bool thinPen(const Pen &p) { return p.width <= 1 && p.style != PS_NULL; }

// A run of one-pixel lines sharing one dash state.
class ThinLines {
public:
  // Colours, raster operation and offsets are read from the DC once, so an object serves one run
  // of lines and must not outlive a change of the DC's state.
  ThinLines(DC &d, const Pen &pen) : px_(d), dash_(dashesOf(pen)) {
    color_ = toPixel(d, pen.color);
    bk_ = toPixel(d, d.st.bkColor);
    opaque_ = d.st.bkMode == OPAQUE;
    rop_ = d.st.rop2;
    ox_ = offX(d);
    oy_ = offY(d);
  }
  // From (x0,y0) to (x1,y1) in logical coordinates, the end pixel left out.
  void segment(int x0, int y0, int x1, int y1) {
    // R2_NOP leaves the destination as it is, so there is nothing to plot.
    if (!px_.ok() || rop_ == R2_NOP)
      return;
    x0 += ox_;
    x1 += ox_;
    y0 += oy_;
    y1 += oy_;
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // The shortcut suits solid lines running to the right. A dashed line must go through plot to
    // advance its pattern, and a line to the left leaves out its left end, which the half-open
    // range x0 to x1 would not do.
    if (dash_.empty() && dy == 0 && sx > 0) {
      horizontal(x0, x1, y0);
      return;
    }
    // Step along the longer axis; the error term says when the other moves.
    bool xMajor = dx >= dy;
    // The references let one loop serve both directions: changing along and across moves x0 and y0
    // themselves.
    int &along = xMajor ? x0 : y0, &across = xMajor ? y0 : x0;
    int dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    int sMajor = xMajor ? sx : sy, sMinor = xMajor ? sy : sx;
    // From (0,0) to (5,2) the error starts at 2 * 2 - 5 = -1. The pixels are (0,0), (1,0), (2,1),
    // (3,1) and (4,2), and the walk stops on (5,2) without plotting it.
    int err = 2 * dMinor - dMajor;
    // The loop runs dMajor times, so a segment of zero length draws nothing.
    for (int i = 0; i < dMajor; ++i) {
      plot(x0, y0);
      if (err > 0) {
        across += sMinor;
        err -= 2 * dMajor;
      }
      err += 2 * dMinor;
      along += sMajor;
    }
  }

private:
  void plot(int x, int y) {
    if (dash_.empty()) {
      px_.put(x, y, color_, rop_);
      return;
    }
    // Even entries of the pattern are drawn and odd ones are gaps. A gap gets the background
    // colour if the background is opaque, and is otherwise left untouched.
    bool on = (part_ % 2) == 0;
    if (on)
      px_.put(x, y, color_, rop_);
    else if (opaque_)
      px_.put(x, y, bk_, rop_);
    // Pixels in gaps count as well. With {3, 3} pixels 0 to 2 are on, 3 to 5 are off, and pixel 6
    // starts the pattern again.
    if (++count_ >= dash_[part_]) {
      count_ = 0;
      part_ = (part_ + 1) % dash_.size();
    }
  }
  void horizontal(int x0, int x1, int y) {
    RECT b = px_.bounds();
    if (y < b.top || y >= b.bottom)
      return;
    // Cutting the range to the bounds beforehand keeps a line that reaches far outside from
    // looping over pixels that cannot show.
    int a = std::max(x0, (int)b.left), e = std::min(x1, (int)b.right);
    for (int x = a; x < e; ++x)
      px_.put(x, y, color_, rop_);
  }

  Pixels px_;
  std::vector<int> dash_;
  // part_ is the current entry of dash_ and count_ the pixels already used of it. They carry over
  // from one segment to the next, which keeps the pattern running round corners.
  size_t part_ = 0;
  int count_ = 0;
  uint32_t color_, bk_;
  bool opaque_;
  int rop_, ox_, oy_;
};

// Stroke settings of a pen for cairo.
void penSetup(cairo_t *cr, const Pen &p) {
  // Widths below 1 are raised to 1, so a pen of width 0 still leaves a mark.
  cairo_set_line_width(cr, p.width < 1 ? 1 : p.width);
  cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
  if (p.cap == PS_ENDCAP_SQUARE)
    cap = CAIRO_LINE_CAP_SQUARE;
  else if (p.cap == PS_ENDCAP_FLAT)
    cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
  if (p.join == PS_JOIN_BEVEL)
    join = CAIRO_LINE_JOIN_BEVEL;
  else if (p.join == PS_JOIN_MITER)
    join = CAIRO_LINE_JOIN_MITER;
  // A thin pen gets flat ends whatever its cap, since round or square caps would lengthen every
  // dash by half a pixel at both ends.
  cairo_set_line_cap(cr, p.width <= 1 ? CAIRO_LINE_CAP_BUTT : cap);
  cairo_set_line_join(cr, join);
  std::vector<int> d = dashesOf(p);
  std::vector<double> dd(d.begin(), d.end());
  // A count of 0 switches dashing off, so a solid pen also clears a pattern set earlier on this
  // context.
  cairo_set_dash(cr, dd.data(), (int)dd.size(), 0);
}

cairo_pattern_t *penSource(DC &d, const Pen &p) {
  if (p.style == PS_NULL)
    return nullptr;
  uint32_t c = toPixel(d, p.color);
  // The pixel value holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; cairo wants
  // them from 0 to 1. 0xFF8000 becomes 1.0, about 0.5 and 0.
  return cairo_pattern_create_rgb(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

template <class Build>
void strokeWith(DC &d, const Pen &pen, Build build) {
  // build adds the path and setup applies the pen; paintPath is given both and does the painting.
  auto setup = [&](cairo_t *cr) { penSetup(cr, pen); };
  paintPath(d, penSource(d, pen), false, build, setup);
}

template <class Build>
void fillWith(DC &d, const Brush &b, cairo_fill_rule_t rule, Build build) {
  auto setup = [rule](cairo_t *cr) { cairo_set_fill_rule(cr, rule); };
  paintPath(d, brushSource(d, b), true, build, setup);
}

// A one-pixel line on a printer page: a path a pixel wide through the
// pixel centres, the gaps of a dashed one in the background colour when
// the background is opaque.
void thinPaperLine(DC &d, const Pen &pen, const POINT *pts, int n, bool close) {
  cairo_t *cr = context(d);
  uint32_t color = toPixel(d, pen.color);
  // paperColor decides from the raster operation whether to draw, and may replace the colour. When
  // it refuses, the whole line is skipped.
  if (!cr || !paperColor(d.st.rop2, color, &color))
    return;
  double ox = offX(d) + 0.5, oy = offY(d) + 0.5;
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // A stroke uses up the path, so the line has to be traced again for the second pass.
  auto trace = [&] {
    cairo_move_to(cr, pts[0].x + ox, pts[0].y + oy);
    for (int i = 1; i < n; ++i)
      cairo_line_to(cr, pts[i].x + ox, pts[i].y + oy);
    if (close)
      cairo_close_path(cr);
  };
  std::vector<int> dash = dashesOf(pen);
  uint32_t bk;
  // The background goes down first as a solid line, and the dashes are then drawn over it, leaving
  // it visible in the gaps.
  if (!dash.empty() && d.st.bkMode == OPAQUE && paperColor(d.st.rop2, toPixel(d, d.st.bkColor), &bk)) {
    cairo_set_dash(cr, nullptr, 0, 0);
    setSource(cr, bk);
    trace();
    cairo_stroke(cr);
  }
  std::vector<double> lengths(dash.begin(), dash.end());
  cairo_set_dash(cr, lengths.data(), (int)lengths.size(), 0);
  setSource(cr, color);
  trace();
  cairo_stroke(cr);
  // The context is not destroyed here, so the pattern is cleared to keep it from reaching later
  // strokes.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void polyline(DC &d, const POINT *pts, int n, bool close) {
  const Pen &pen = currentPen(d);
  // A null pen or a single point draws nothing, so callers can pass short lists without checking
  // them.
  if (n < 2 || pen.style == PS_NULL)
    return;
  if (thinPen(pen) && d.vector) {
    thinPaperLine(d, pen, pts, n, close);
    return;
  }
  if (thinPen(pen)) {
    // One object for the whole run keeps the dash going. As each segment leaves out its end pixel
    // and the next one starts there, a joint is plotted once, which matters under XOR. The closing
    // segment leaves out the first pixel for the same reason.
    ThinLines t(d, pen);
    for (int i = 1; i < n; ++i)
      t.segment(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
    if (close)
      t.segment(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
    return;
  }
  double ox = offX(d) + 0.5, oy = offY(d) + 0.5;
  // The points form a single path, so cairo applies the pen's join at the corners. Separate
  // strokes would show caps there instead.
  strokeWith(d, pen, [&](cairo_t *cr) {
    cairo_move_to(cr, pts[0].x + ox, pts[0].y + oy);
    for (int i = 1; i < n; ++i)
      cairo_line_to(cr, pts[i].x + ox, pts[i].y + oy);
    if (close)
      cairo_close_path(cr);
  });
}

// After normalise l <= r and t <= b. Callers treat r and b as exclusive, so the last pixel column
// is r - 1.
struct Box {
  int l, t, r, b;
};

Box normalise(int l, int t, int r, int b) {
  if (r < l)
    std::swap(l, r);
  if (b < t)
    std::swap(t, b);
  return {l, t, r, b};
}

// An ellipse through the centres of the outermost pixels of the box, whose
// right and bottom edges are exclusive.
void ellipsePath(cairo_t *cr, const Box &x, double ox, double oy) {
  // The radii reach from centre to centre of the outer pixels: a box from 0 to 11 has its last
  // pixel at 10 and a radius of 5. ox and oy already contain the 0.5 that moves to pixel centres.
  double rx = (x.r - 1 - x.l) / 2.0, ry = (x.b - 1 - x.t) / 2.0;
  double cx = x.l + rx + ox, cy = x.t + ry + oy;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A box one pixel wide has radius 0, and scaling by 0 would put the cairo context into an error
  // state; hence the small minimum.
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The scale is undone before the path is stroked. Otherwise the pen would be stretched along
  // with the ellipse.
  cairo_restore(cr);
  cairo_close_path(cr);
}

// Arc stays open, Pie is closed through the centre and Chord by a straight line between its ends.
enum class ArcKind { Arc, Pie, Chord };

// Counter-clockwise from the radial through (xs,ys) to that through (xe,ye).
void arcPath(cairo_t *cr, const Box &x, int xs, int ys, int xe, int ye, ArcKind k, double ox, double oy) {
  double rx = std::max((x.r - 1 - x.l) / 2.0, 0.01), ry = std::max((x.b - 1 - x.t) / 2.0, 0.01);
  double cx = x.l + rx, cy = x.t + ry;
  // The offsets are divided by the radii because the arc is drawn on a unit circle and scaled
  // afterwards. With radii 10 and 5, a point 10 right and 5 below the centre gives 45 degrees; the
  // unscaled offsets would give about 27.
  double a1 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  double a2 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  // As y grows downwards, falling angles run counter-clockwise on the page, so the end must lie
  // below the start. From 0 to 90 degrees the end becomes -270, three quarters of a turn. Equal
  // radials give a full turn.
  while (a2 >= a1)
    a2 -= 2 * M_PI;
  cairo_save(cr);
  cairo_translate(cr, cx + ox, cy + oy);
  cairo_scale(cr, rx, ry);
  // A pie starts at the centre, and cairo joins that point to the start of the arc by a line. The
  // other kinds start a new sub-path, so that no such line appears.
  if (k == ArcKind::Pie)
    cairo_move_to(cr, 0, 0);
  else
    cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 0, 1, a1, a2);
  cairo_restore(cr);
  if (k != ArcKind::Arc)
    cairo_close_path(cr);
}

// Fill, then outline, with the selected brush and pen.
template <class Build>
void shape(DC &d, bool filled, cairo_fill_rule_t rule, Build build) {
  // build runs once for the fill and again for the outline, so it must give the same path both
  // times.
  if (filled)
    fillWith(d, currentBrush(d), rule, build);
  const Pen &pen = currentPen(d);
  if (pen.style != PS_NULL)
    strokeWith(d, pen, build);
}

} // namespace
} // namespace gdi

using namespace gdi;

BOOL LineTo(HDC hdc, int x, int y) {
  GDI_SCREEN_FANOUT(hdc, LineTo(hdc, x, y));
  GDI_META(hdc, lineTo, x, y);
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  POINT pts[2] = {d->st.cur, {x, y}};
  polyline(*d, pts, 2, false);
  // The position moves to the end point even though a thin pen has not drawn that pixel; the next
  // LineTo starts by drawing it. A null pen moves the position too.
  d->st.cur = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *pts, int count) {
  GDI_SCREEN_FANOUT(hdc, Polyline(hdc, pts, count));
  GDI_META(hdc, poly, META_POLYLINE, pts, count);
  auto d = getDC(hdc);
  if (!d || !pts || count < 2)
    return FALSE;
  polyline(*d, pts, count, false);
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT *pts, DWORD count) {
  GDI_SCREEN_FANOUT(hdc, PolylineTo(hdc, pts, count));
  GDI_META(hdc, polylineTo, pts, (int)count);
  auto d = getDC(hdc);
  if (!d || !pts)
    return FALSE;
  // The current position is put in front of the points, so the first segment shares joins and dash
  // state with the rest.
  std::vector<POINT> all;
  all.reserve(count + 1);
  all.push_back(d->st.cur);
  all.insert(all.end(), pts, pts + count);
  polyline(*d, all.data(), (int)all.size(), false);
  // With no points the position stays where it was and the call still succeeds.
  if (count)
    d->st.cur = pts[count - 1];
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT *pts, int count) {
  GDI_SCREEN_FANOUT(hdc, Polygon(hdc, pts, count));
  GDI_META(hdc, poly, META_POLYGON, pts, count);
  auto d = getDC(hdc);
  if (!d || !pts || count < 2)
    return FALSE;
  double ox = offX(*d) + 0.5, oy = offY(*d) + 0.5;
  auto rule = d->st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
  fillWith(*d, currentBrush(*d), rule, [&](cairo_t *cr) {
    for (int i = 0; i < count; ++i)
      cairo_line_to(cr, pts[i].x + ox, pts[i].y + oy);
    cairo_close_path(cr);
  });
  // The outline follows the fill so that it lies on top. polyline returns by itself when the pen
  // is null.
  polyline(*d, pts, count, true);
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT *pts, const INT *counts, int polys) {
  GDI_SCREEN_FANOUT(hdc, PolyPolygon(hdc, pts, counts, polys));
  GDI_META(hdc, polyPolygon, pts, counts, polys);
  auto d = getDC(hdc);
  if (!d || !pts || !counts || polys < 1)
    return FALSE;
  double ox = offX(*d) + 0.5, oy = offY(*d) + 0.5;
  auto rule = d->st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
  // The polygons go into one path so that the fill rule works across them: in alternate mode a
  // polygon inside another leaves a hole. Filling them one by one would paint over it.
  fillWith(*d, currentBrush(*d), rule, [&](cairo_t *cr) {
    const POINT *p = pts;
    for (int k = 0; k < polys; ++k) {
      cairo_new_sub_path(cr);
      for (int i = 0; i < counts[k]; ++i)
        cairo_line_to(cr, p[i].x + ox, p[i].y + oy);
      cairo_close_path(cr);
      // The points of the polygons lie one after another in pts, so p has to move on by the count
      // of the polygon just finished.
      p += counts[k];
    }
  });
  const POINT *p = pts;
  // Outlines are drawn polygon by polygon, so the dash pattern starts afresh on each.
  for (int k = 0; k < polys; ++k) {
    polyline(*d, p, counts[k], true);
    p += counts[k];
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  GDI_SCREEN_FANOUT(hdc, Rectangle(hdc, left, top, right, bottom));
  GDI_META(hdc, box, META_RECTANGLE, left, top, right, bottom);
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  Box b = normalise(left, top, right, bottom);
  // A box without width or height draws nothing but counts as success.
  if (b.r == b.l || b.b == b.t)
    return TRUE;
  const Pen &pen = currentPen(*d);
  int ox = offX(*d), oy = offY(*d);
  // Without a pen the filled area is one pixel smaller, as in Win32; with a
  // thin pen the fill stays inside the frame so an XOR frame is not undone.
  RECT fill{b.l + ox, b.t + oy, b.r - 1 + ox, b.b - 1 + oy};
  // For a box from 0 to 10 the thin frame lies on pixels 0 and 9 and the fill covers 1 to 8. A
  // wide pen keeps the fill from 0 to 8 and is stroked over its edge.
  if (pen.style != PS_NULL && thinPen(pen))
    fill = RECT{b.l + 1 + ox, b.t + 1 + oy, b.r - 1 + ox, b.b - 1 + oy};
  fillRectSurface(*d, fill, currentBrush(*d), d->st.rop2);
  if (pen.style == PS_NULL)
    return TRUE;
  if (thinPen(pen)) {
    // Right and bottom are exclusive, so the corners of the frame lie one pixel inside them.
    POINT pts[4] = {{b.l, b.t}, {b.r - 1, b.t}, {b.r - 1, b.b - 1}, {b.l, b.b - 1}};
    // In a box one pixel wide or high the outline would run out and back over the same pixels, and
    // XOR would cancel itself. A single filled rectangle in the pen colour touches them once.
    if (b.r - b.l == 1 || b.b - b.t == 1) {
      Brush s;
      s.color = pen.color;
      fillRectSurface(*d, RECT{b.l + ox, b.t + oy, b.r + ox, b.b + oy}, s, d->st.rop2);
      return TRUE;
    }
    polyline(*d, pts, 4, true);
    return TRUE;
  }
  strokeWith(*d, pen, [&](cairo_t *cr) {
    // The path runs through the centres of the border pixels, so its sides are one less than the
    // box: 9 for a box from 0 to 10.
    cairo_rectangle(cr, b.l + ox + 0.5, b.t + oy + 0.5, b.r - b.l - 1, b.b - b.t - 1);
  });
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ew, int eh) {
  GDI_SCREEN_FANOUT(hdc, RoundRect(hdc, left, top, right, bottom, ew, eh));
  GDI_META(hdc, roundRect, left, top, right, bottom, ew, eh);
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  Box b = normalise(left, top, right, bottom);
  double ox = offX(*d) + 0.5, oy = offY(*d) + 0.5;
  // ew and eh are the full size of the corner ellipse, so they are halved. The limit keeps
  // opposite corners from overlapping: a box 20 wide with ew = 50 gets 9.5 and not 25.
  double rx = std::min(std::abs(ew) / 2.0, (b.r - b.l - 1) / 2.0);
  double ry = std::min(std::abs(eh) / 2.0, (b.b - b.t - 1) / 2.0);
  auto build = [&](cairo_t *cr) {
    double l = b.l + ox, t = b.t + oy, r = b.r - 1 + ox, bt = b.b - 1 + oy;
    // Adds a quarter turn from a0. cairo joins it to the end of the previous corner with a line,
    // which is how the straight sides come about.
    auto corner = [&](double cx, double cy, double a0) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
      cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
      cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    // The corners go clockwise from the top right, and their angles must follow that order for the
    // connecting lines to form the sides. An angle of -90 degrees points up, because y grows
    // downwards.
    corner(r - rx, t + ry, -M_PI / 2);
    corner(r - rx, bt - ry, 0);
    corner(l + rx, bt - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(cr);
  };
  shape(*d, true, CAIRO_FILL_RULE_WINDING, build);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  GDI_SCREEN_FANOUT(hdc, Ellipse(hdc, left, top, right, bottom));
  GDI_META(hdc, box, META_ELLIPSE, left, top, right, bottom);
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  Box b = normalise(left, top, right, bottom);
  if (b.r - b.l < 1 || b.b - b.t < 1)
    return TRUE;
  double ox = offX(*d) + 0.5, oy = offY(*d) + 0.5;
  Box fillBox = b;
  // Without a pen the filled area loses one pixel at the right and bottom, as in Rectangle. The
  // outline below uses the unreduced box.
  if (currentPen(*d).style == PS_NULL) {
    fillBox.r -= 1;
    fillBox.b -= 1;
  }
  fillWith(*d, currentBrush(*d), CAIRO_FILL_RULE_WINDING,
           [&](cairo_t *cr) { ellipsePath(cr, fillBox, ox, oy); });
  const Pen &pen = currentPen(*d);
  if (pen.style != PS_NULL)
    strokeWith(*d, pen, [&](cairo_t *cr) { ellipsePath(cr, b, ox, oy); });
  return TRUE;
}

static BOOL arcShape(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind k) {
  auto d = getDC(hdc);
  if (!d)
    return FALSE;
  Box box = normalise(l, t, r, b);
  if (box.r - box.l < 1 || box.b - box.t < 1)
    return TRUE;
  double ox = offX(*d) + 0.5, oy = offY(*d) + 0.5;
  auto build = [&](cairo_t *cr) { arcPath(cr, box, xs, ys, xe, ye, k, ox, oy); };
  // An Arc is outlined and not filled; Pie and Chord get both.
  shape(*d, k != ArcKind::Arc, CAIRO_FILL_RULE_WINDING, build);
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  GDI_SCREEN_FANOUT(hdc, Arc(hdc, l, t, r, b, xs, ys, xe, ye));
  GDI_META(hdc, arc, META_ARC, l, t, r, b, xs, ys, xe, ye);
  return arcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  GDI_SCREEN_FANOUT(hdc, Pie(hdc, l, t, r, b, xs, ys, xe, ye));
  GDI_META(hdc, arc, META_PIE, l, t, r, b, xs, ys, xe, ye);
  return arcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  GDI_SCREEN_FANOUT(hdc, Chord(hdc, l, t, r, b, xs, ys, xe, ye));
  GDI_META(hdc, arc, META_CHORD, l, t, r, b, xs, ys, xe, ye);
  return arcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  GDI_SCREEN_FANOUT(hdc, SetPixel(hdc, x, y, color));
  GDI_META(hdc, setPixel, x, y, color);
  auto d = getDC(hdc);
  if (!d)
    return CLR_INVALID;
  int sx = x + offX(*d), sy = y + offY(*d);
  // On a printer page the pixel becomes a filled square of one by one, and no visibility test is
  // made.
  if (d->vector) {
    fillPaper(*d, sx, sy, 1, 1, toPixel(*d, color));
    // Converting there and back reports the colour that the surface format gave, which may differ
    // from the one asked for.
    return fromPixel(toPixel(*d, color));
  }
  Pixels px(*d);
  if (!px.ok() || !px.visible(sx, sy))
    return CLR_INVALID;
  uint32_t p = toPixel(*d, color);
  // The value is stored directly, so the DC's raster operation has no influence here.
  px.at(sx, sy) = p;
  return fromPixel(p);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto d = getDC(hdc);
  if (!d)
    return CLR_INVALID;
  Pixels px(*d);
  int sx = x + offX(*d), sy = y + offY(*d);
  // Outside the visible area there is no pixel to read, and the caller gets CLR_INVALID instead of
  // a colour.
  if (!px.ok() || !px.visible(sx, sy))
    return CLR_INVALID;
  return fromPixel(px.at(sx, sy));
}

// ---- rectangles with brushes -----------------------------------------------

static RECT toSurface(const DC &d, const RECT &r) {
  // Both edges of an axis move by the same offset, so the size is kept and right and bottom stay
  // exclusive.
  return RECT{r.left + offX(d), r.top + offY(d), r.right + offX(d), r.bottom + offY(d)};
}

int FillRect(HDC hdc, const RECT *rc, HBRUSH brush) {
  GDI_SCREEN_FANOUT(hdc, FillRect(hdc, rc, brush));
  GDI_META(hdc, fillRect, rc, brush);
  auto d = getDC(hdc);
  Brush temp;
  const Brush *b = brushFromHandle(brush, temp);
  if (!d || !rc || !b)
    return 0;
  // The copy operation is fixed, so the DC's own raster operation does not affect the fill.
  fillRectSurface(*d, toSurface(*d, *rc), *b, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hdc, const RECT *rc, HBRUSH brush) {
  GDI_SCREEN_FANOUT(hdc, FrameRect(hdc, rc, brush));
  auto d = getDC(hdc);
  Brush temp;
  const Brush *b = brushFromHandle(brush, temp);
  if (!d || !rc || !b)
    return 0;
  // An empty rectangle paints nothing and still reports success, while a bad DC, rectangle or
  // brush gives 0.
  if (rc->right <= rc->left || rc->bottom <= rc->top)
    return 1;
  RECT r = toSurface(*d, *rc);
  fillRectSurface(*d, RECT{r.left, r.top, r.right, r.top + 1}, *b, R2_COPYPEN);
  fillRectSurface(*d, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b, R2_COPYPEN);
  // The side strips leave out the first and last rows, which the two strips above have already
  // painted. For {0,0,4,3} they cover row 1 alone.
  fillRectSurface(*d, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *b, R2_COPYPEN);
  fillRectSurface(*d, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *b, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT *rc) {
  GDI_SCREEN_FANOUT(hdc, InvertRect(hdc, rc));
  auto d = getDC(hdc);
  if (!d || !rc)
    return FALSE;
  // The record reads the fields of rc, so it has to come after the null check.
  GDI_META(hdc, patBlt, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
  Brush black;
  fillRectSurface(*d, toSurface(*d, *rc), black, R2_NOT);
  return TRUE;
}

// Every other pixel of the frame inverted: drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, const RECT *rc) {
  GDI_SCREEN_FANOUT(hdc, DrawFocusRect(hdc, rc));
  auto d = getDC(hdc);
  if (!d || !rc)
    return FALSE;
  if (rc->right <= rc->left || rc->bottom <= rc->top)
    return TRUE;
  Pixels px(*d);
  if (!px.ok())
    return TRUE;
  RECT r = toSurface(*d, *rc);
  auto dot = [&](int x, int y) {
    // The parity is counted from the rectangle's own corner, so the same rectangle hits the same
    // pixels each time and the pattern runs on round the corners. R2_NOT ignores the colour
    // passed.
    if (((x - r.left) + (y - r.top)) % 2 == 0)
      px.put(x, y, 0xFF000000u, R2_NOT);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // In a rectangle one row high, top and bottom are the same row, and inverting it twice would
    // make it vanish. The test in the loop below does the same for a single column.
    if (r.bottom - 1 > r.top)
      dot(x, r.bottom - 1);
  }
  // The corners belong to the rows drawn above, so the columns start one pixel further in at both
  // ends.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left)
      dot(r.right - 1, y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
  if (rc && needsFanOut(hdc)) {
    // Each window starts from the caller's rectangle.
    RECT orig = *rc;
    return fanOut(hdc, [&] {
      *rc = orig;
      return DrawEdge(hdc, rc, edge, flags);
    });
  }
  auto d = getDC(hdc);
  if (!d || !rc)
    return FALSE;
  RECT r = *rc;
  // Paints a ring one pixel thick on the sides named in flags, tl at the top and left and br at
  // the bottom and right, then shrinks r on those sides so that the next ring fits inside. Bottom
  // and right are painted last and so own the corners they share with top and left.
  auto band = [&](int tl, int br) {
    Brush a, b;
    a.color = sysColor(tl);
    b.color = sysColor(br);
    RECT s = toSurface(*d, r);
    if (flags & BF_TOP)
      fillRectSurface(*d, RECT{s.left, s.top, s.right, s.top + 1}, a, R2_COPYPEN);
    if (flags & BF_LEFT)
      fillRectSurface(*d, RECT{s.left, s.top, s.left + 1, s.bottom}, a, R2_COPYPEN);
    if (flags & BF_BOTTOM)
      fillRectSurface(*d, RECT{s.left, s.bottom - 1, s.right, s.bottom}, b, R2_COPYPEN);
    if (flags & BF_RIGHT)
      fillRectSurface(*d, RECT{s.right - 1, s.top, s.right, s.bottom}, b, R2_COPYPEN);
    if (flags & BF_LEFT)
      r.left++;
    if (flags & BF_TOP)
      r.top++;
    if (flags & BF_RIGHT)
      r.right--;
    if (flags & BF_BOTTOM)
      r.bottom--;
  };
  // The outer ring must come before the inner one because band moves r inwards. With four sides
  // and two rings, {0,0,10,10} leaves {2,2,8,8}. If both bits of a ring are set, raised wins.
  if (edge & BDR_RAISEDOUTER)
    band(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  else if (edge & BDR_SUNKENOUTER)
    band(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  if (edge & BDR_RAISEDINNER)
    band(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  else if (edge & BDR_SUNKENINNER)
    band(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  // r has shrunk past the rings by now, so the face colour does not cover them.
  if (flags & BF_MIDDLE) {
    Brush face;
    face.color = sysColor(COLOR_BTNFACE);
    fillRectSurface(*d, toSurface(*d, r), face, R2_COPYPEN);
  }
  // Gives the caller the area left inside the edges; without this flag the caller's rectangle
  // keeps its values.
  if (flags & BF_ADJUST)
    *rc = r;
  return TRUE;
}
