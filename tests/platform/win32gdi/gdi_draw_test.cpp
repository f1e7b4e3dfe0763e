// Lines and shapes: Win32 edge rules, raster operations and clipping.
#include "gdi_fixture.h"

#include <vector>

TEST_F(Canvas, LineLeavesOutItsLastPixel) {
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 20, 10);
  EXPECT_EQ(px(10, 10), kBlack);
  EXPECT_EQ(px(19, 10), kBlack);
  EXPECT_EQ(px(20, 10), kWhite);
  POINT cur;
  // The position moves to the end point even though that pixel is not drawn; a following LineTo
  // would start by drawing it.
  GetCurrentPositionEx(dc, &cur);
  EXPECT_EQ(cur.x, 20);
  // Diagonal and backwards lines too.
  MoveToEx(dc, 30, 30, nullptr);
  LineTo(dc, 20, 40);
  EXPECT_EQ(px(30, 30), kBlack);
  EXPECT_EQ(px(21, 39), kBlack);
  EXPECT_EQ(px(20, 40), kWhite);
  // The box has room for both end points; ten steps from (30, 30) stop at (21, 39).
  EXPECT_EQ(countNot(kWhite, RECT{20, 30, 31, 41}), 10);
}

TEST_F(Canvas, PolylineDrawsSharedVerticesOnce) {
  SetROP2(dc, R2_XORPEN);
  HPEN white = CreatePen(PS_SOLID, 1, kWhite);
  SelectObject(dc, white);
  POINT pts[] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}, {5, 5}};
  // Each side draws 20 pixels and leaves its end corner to the next side, and the last point
  // repeats the first, which gives 4 * 20 = 80.
  Polyline(dc, pts, 5);
  // XOR white over white gives black; a corner drawn twice would be white.
  EXPECT_EQ(px(25, 5), kBlack);
  EXPECT_EQ(px(5, 5), kBlack);
  EXPECT_EQ(countNot(kWhite, RECT{0, 0, 30, 30}), 80);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(white);
}

TEST_F(Canvas, RectangleExcludesRightAndBottomEdges) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Rectangle(dc, 10, 10, 20, 15);
  EXPECT_EQ(px(10, 10), kBlack);
  EXPECT_EQ(px(19, 14), kBlack);
  EXPECT_EQ(px(20, 14), kWhite);
  EXPECT_EQ(px(19, 15), kWhite);
  EXPECT_EQ(px(15, 12), kRed);
  // Without a pen the filled area is one pixel smaller.
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 30, 30, 40, 40);
  EXPECT_EQ(px(30, 30), kRed);
  EXPECT_EQ(px(38, 38), kRed);
  EXPECT_EQ(px(39, 39), kWhite);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // A rectangle one pixel wide is a line.
  Rectangle(dc, 50, 50, 51, 60);
  EXPECT_EQ(countNot(kWhite, RECT{49, 49, 52, 61}), 10);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST_F(Canvas, FillRectFrameRectAndInvertRect) {
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT r{5, 5, 15, 10};
  FillRect(dc, &r, blue);
  EXPECT_EQ(countNot(kWhite, RECT{0, 0, W, H}), 50);
  EXPECT_EQ(px(14, 9), kBlue);
  RECT f{20, 20, 30, 30};
  FrameRect(dc, &f, blue);
  EXPECT_EQ(px(20, 20), kBlue);
  EXPECT_EQ(px(29, 29), kBlue);
  EXPECT_EQ(px(25, 25), kWhite);
  // A one-pixel frame of a 10x10 square: 100 - 8 * 8 = 36.
  EXPECT_EQ(countNot(kWhite, f), 36);
  InvertRect(dc, &r);
  EXPECT_EQ(px(6, 6), RGB(255, 255, 0));
  // Evaluates to white: (4, 4) is just outside r and must not be inverted.
  EXPECT_EQ(px(4, 4), RGB(0, 0, 0) ^ kWhite);
  // A system colour index plus one works as a brush.
  RECT s{50, 50, 52, 52};
  // Index plus one keeps index 0 apart from a null brush.
  FillRect(dc, &s, (HBRUSH)(uintptr_t)(COLOR_WINDOWTEXT + 1));
  EXPECT_EQ(px(50, 50), kBlack);
  DeleteObject(blue);
}

TEST_F(Canvas, XorRubberBandDrawnTwiceVanishes) {
  HBRUSH red = CreateSolidBrush(kRed);
  RECT bg{0, 0, 60, 60};
  // The red area ends at 60 while the band reaches 79, so the XOR is tried over two background
  // colours.
  FillRect(dc, &bg, red);
  std::vector<uint32_t> before = snapshot();
  HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(dc, dotted);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // XOR with black changes nothing: what shows are the gaps of the dotted
  // line, drawn in the (white) background colour of an opaque DC.
  SetROP2(dc, R2_XORPEN);
  Rectangle(dc, 10, 10, 80, 50);
  EXPECT_EQ(px(10, 10), kRed);
  // The first dot covers x = 10, and x = 13 is in the gap: white ^ red = (0, 255, 255).
  EXPECT_EQ(px(13, 10), RGB(0, 255, 255));
  // Makes sure that the first call drew something; otherwise the comparison after the second would
  // prove nothing.
  EXPECT_NE(snapshot(), before);
  Rectangle(dc, 10, 10, 80, 50);
  EXPECT_EQ(snapshot(), before);
  // R2_NOT and the focus rectangle are their own inverses as well.
  SetROP2(dc, R2_NOT);
  Ellipse(dc, 5, 5, 50, 40);
  Ellipse(dc, 5, 5, 50, 40);
  RECT focus{3, 3, 40, 30};
  DrawFocusRect(dc, &focus);
  EXPECT_NE(snapshot(), before);
  DrawFocusRect(dc, &focus);
  EXPECT_EQ(snapshot(), before);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dotted);
  DeleteObject(red);
}

TEST_F(Canvas, BinaryRasterOperations) {
  // want is the rop applied channel by channel to dst and pen, for example R2_MASKPEN: 3C & 0F =
  // 0C. The loop gives pen and brush the same colour, so one value serves both line and interior.
  struct Case {
    int rop;
    COLORREF dst, pen, want;
  } cases[] = {
      {R2_COPYPEN, kWhite, kRed, kRed},
      {R2_XORPEN, RGB(0xF0, 0x0F, 0x55), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0x55)},
      {R2_MERGEPEN, RGB(0x0F, 0, 0), RGB(0xF0, 0, 0x01), RGB(0xFF, 0, 0x01)},
      {R2_MASKPEN, RGB(0x3C, 0xFF, 0), RGB(0x0F, 0x0F, 0xFF), RGB(0x0C, 0x0F, 0)},
      {R2_NOTCOPYPEN, kWhite, RGB(0, 0xFF, 0x0F), RGB(0xFF, 0, 0xF0)},
      {R2_NOT, RGB(1, 2, 3), kRed, RGB(254, 253, 252)},
      {R2_NOTXORPEN, RGB(0xF0, 0, 0), RGB(0xF0, 0, 0), kWhite},
      {R2_MERGENOTPEN, RGB(0, 0, 0), RGB(0xFF, 0xFF, 0), RGB(0, 0, 0xFF)},
      {R2_MASKNOTPEN, RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0, 0), RGB(0, 0xFF, 0xFF)},
      {R2_BLACK, kWhite, kWhite, kBlack},
      {R2_WHITE, kBlack, kBlack, kWhite},
      {R2_NOP, kRed, kBlue, kRed},
  };
  for (const Case &c : cases) {
    SetROP2(dc, R2_COPYPEN);
    RECT r{0, 0, 20, 20};
    HBRUSH bg = CreateSolidBrush(c.dst);
    FillRect(dc, &r, bg);
    // Can go at once, as FillRect takes the brush as an argument and it is not selected into the
    // DC.
    DeleteObject(bg);
    HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
    HBRUSH fill = CreateSolidBrush(c.pen);
    SelectObject(dc, pen);
    SelectObject(dc, fill);
    SetROP2(dc, c.rop);
    MoveToEx(dc, 0, 2, nullptr);
    LineTo(dc, 10, 2);
    Ellipse(dc, 0, 5, 12, 17);
    EXPECT_EQ(px(5, 2), c.want) << "line, rop " << c.rop;
    EXPECT_EQ(px(6, 11), c.want) << "fill, rop " << c.rop;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(fill);
  }
}

TEST_F(Canvas, DashedPenLeavesGapsAndFillsThemWhenOpaque) {
  HPEN dash = CreatePen(PS_DASH, 1, kBlack);
  SelectObject(dc, dash);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 5, nullptr);
  // 48 pixels are two whole periods of 24, so x = 24 starts the second dash.
  LineTo(dc, 48, 5);
  // 18 on, 6 off.
  EXPECT_EQ(px(17, 5), kBlack);
  EXPECT_EQ(px(18, 5), kWhite);
  EXPECT_EQ(px(23, 5), kWhite);
  EXPECT_EQ(px(24, 5), kBlack);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  MoveToEx(dc, 0, 9, nullptr);
  LineTo(dc, 48, 9);
  EXPECT_EQ(px(20, 9), kRed);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dash);
}

TEST_F(Canvas, WidePenAndUserStyle) {
  HPEN wide = CreatePen(PS_SOLID, 5, kBlue);
  SelectObject(dc, wide);
  MoveToEx(dc, 10, 20, nullptr);
  LineTo(dc, 60, 20);
  EXPECT_EQ(px(30, 18), kBlue);
  EXPECT_EQ(px(30, 22), kBlue);
  EXPECT_EQ(px(30, 24), kWhite);
  LOGBRUSH lb{BS_SOLID, kRed, 0};
  DWORD style[] = {4, 2};
  // The flat caps keep the gaps open; square caps on a pen 3 wide would reach 1.5 pixels into a
  // gap of 2 from both ends.
  HPEN user = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &lb, 2, style);
  ASSERT_NE(user, nullptr);
  SelectObject(dc, user);
  MoveToEx(dc, 0, 40, nullptr);
  LineTo(dc, 60, 40);
  int red = 0;
  for (int x = 0; x < 60; ++x)
    red += px(x, 40) == kRed;
  // Four on and two off make about 40 of 60 pixels red; the wide bounds leave room for how dash
  // ends are rounded.
  EXPECT_GT(red, 30);
  EXPECT_LT(red, 50);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr)
      << "cosmetic pens are one pixel wide";
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  DeleteObject(user);
}

TEST_F(Canvas, EllipsePieChordAndPolygon) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Ellipse(dc, 0, 0, 21, 11);
  EXPECT_EQ(px(10, 5), kRed);
  EXPECT_EQ(px(0, 5), kBlack);
  EXPECT_EQ(px(20, 5), kBlack);
  EXPECT_EQ(px(21, 5), kWhite);
  EXPECT_EQ(px(0, 0), kWhite);
  // A pie of the upper-right quarter: counter-clockwise from east to north.
  Pie(dc, 40, 0, 81, 41, 80, 20, 60, 0);
  // The centre is (60, 20); the three points lie in the upper-right, upper-left and lower-right
  // quarters, and only the first is in the pie.
  EXPECT_EQ(px(68, 10), kRed);
  EXPECT_EQ(px(52, 10), kWhite);
  EXPECT_EQ(px(68, 30), kWhite);
  RECT clear{0, 0, W, H};
  FillRect(dc, &clear, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  POINT tri[] = {{10, 10}, {50, 10}, {10, 50}};
  Polygon(dc, tri, 3);
  // The long side runs along x + y = 60: (12, 12) is inside it, (40, 40) beyond.
  EXPECT_EQ(px(12, 12), kRed);
  EXPECT_EQ(px(40, 40), kWhite);
  // Even-odd and winding differ for a self-overlapping star.
  FillRect(dc, &clear, (HBRUSH)GetStockObject(WHITE_BRUSH));
  POINT star[] = {{50, 5}, {70, 65}, {20, 25}, {80, 25}, {30, 65}};
  // Uses the default even-odd mode. The outline goes round the centre twice, an even count, so the
  // centre stays empty.
  Polygon(dc, star, 5);
  EXPECT_EQ(px(50, 37), kWhite);
  SetPolyFillMode(dc, WINDING);
  // Drawn over the first star without clearing, since winding fills all that even-odd did and the
  // centre as well.
  Polygon(dc, star, 5);
  EXPECT_EQ(px(50, 37), kRed);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST_F(Canvas, HatchBrushHonoursBackgroundMode) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlue);
  SelectObject(dc, hatch);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetBkColor(dc, kRed);
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, 0, 0, 17, 17);
  // HS_CROSS repeats every 8 pixels with one row and one column set, 8 + 8 - 1 = 15 per tile, and
  // four tiles make 60. With no pen the 17-pixel rectangle fills just 16x16.
  EXPECT_EQ(countNot(kWhite, RECT{0, 0, 16, 16}), 60);
  SetBkMode(dc, OPAQUE);
  Rectangle(dc, 0, 0, 17, 17);
  EXPECT_EQ(countNot(kWhite, RECT{0, 0, 16, 16}), 256);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

TEST_F(Canvas, ClippingByRectanglesAndRegions) {
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{0, 0, W, H};
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 50, 50), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 20, 20, 30, 30), COMPLEXREGION);
  FillRect(dc, &all, blue);
  EXPECT_EQ(px(9, 9), kWhite);
  EXPECT_EQ(px(10, 10), kBlue);
  EXPECT_EQ(px(49, 49), kBlue);
  EXPECT_EQ(px(50, 50), kWhite);
  EXPECT_EQ(px(25, 25), kWhite);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 50);
  EXPECT_FALSE(PtVisible(dc, 25, 25));
  EXPECT_TRUE(PtVisible(dc, 15, 15));
  // Lines respect a complex clip too.
  MoveToEx(dc, 0, 25, nullptr);
  LineTo(dc, W, 25);
  // The line runs through the hole, so it appears only at 10 to 19 and 30 to 49.
  EXPECT_EQ(px(15, 25), kBlack);
  EXPECT_EQ(px(25, 25), kWhite);
  EXPECT_EQ(px(55, 25), kWhite);
  // A selected region is copied; null removes the clip.
  HRGN ell = CreateEllipticRgn(60, 0, 100, 40);
  EXPECT_EQ(SelectClipRgn(dc, ell), COMPLEXREGION);
  DeleteObject(ell);
  FillRect(dc, &all, blue);
  // (80, 20) was outside the old clip, so the ellipse replaced it rather than being intersected;
  // (61, 1) is in the ellipse's bounding box but not in the ellipse.
  EXPECT_EQ(px(80, 20), kBlue);
  EXPECT_EQ(px(61, 1), kWhite);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  FillRect(dc, &all, blue);
  EXPECT_EQ(px(0, 0), kBlue);
  DeleteObject(blue);
}

// A window's DC: the client area is a part of the top-level surface.
TEST(GdiSurfaceDC, OriginAndClipOfAChildWindow) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 150);
  RECT visible{50, 40, 90, 70}; // the part of the child not covered
  // The origin (50, 40) and the visible rectangle are in surface coordinates, while drawing calls
  // use coordinates relative to the origin.
  HDC dc = gdiCreateSurfaceDC(s, 50, 40, visible, (HWND)0x1234);
  EXPECT_EQ(WindowFromDC(dc), (HWND)0x1234);
  RECT huge{-100, -100, 1000, 1000};
  FillRect(dc, &huge, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // Flushes so that pending cairo drawing is in memory, steps rows by the stride in bytes, and
  // masks off the top byte, which RGB24 leaves unused.
  auto at = [&](int x, int y) {
    cairo_surface_flush(s);
    return ((uint32_t *)(cairo_image_surface_get_data(s) +
                         (size_t)y * cairo_image_surface_get_stride(s)))[x] &
           0xFFFFFF;
  };
  EXPECT_EQ(at(49, 39), 0u); // the surface starts black anyway
  RECT white{0, 0, 10, 10};
  FillRect(dc, &white, (HBRUSH)GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(at(50, 40), 0xFFFFFFu) << "logical (0,0) is the origin";
  EXPECT_EQ(at(59, 49), 0xFFFFFFu);
  EXPECT_EQ(at(60, 50), 0u);
  RECT box;
  // The visible rectangle minus the origin: 50..90 by 40..70 becomes 0..40 by 0..30.
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 30);
  // BeginPaint narrows it to the update region, in client coordinates.
  HRGN upd = CreateRectRgn(20, 0, 40, 10);
  gdiSetSurfaceDCRegion(dc, upd);
  FillRect(dc, &huge, (HBRUSH)GetStockObject(WHITE_BRUSH));
  // On the surface the region is 70..90 by 40..50; the other two points are left of it and below
  // it.
  EXPECT_EQ(at(75, 45), 0xFFFFFFu);
  EXPECT_EQ(at(65, 45), 0u);
  EXPECT_EQ(at(75, 55), 0u);
  DeleteObject(upd);
  // The viewport origin moves drawing, not the clip.
  gdiSetSurfaceDCRegion(dc, nullptr);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(at(55, 45), 0xFF0000u);
  gdiDeleteSurfaceDC(dc);
  cairo_surface_destroy(s);
}

TEST_F(Canvas, SetAndGetPixel) {
  EXPECT_EQ(SetPixel(dc, 3, 4, kRed), kRed);
  EXPECT_EQ(GetPixel(dc, 3, 4), kRed);
  EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, W, 0, kRed), CLR_INVALID);
}

TEST_F(Canvas, DrawEdgeAdjustsTheRectangle) {
  RECT r{10, 10, 40, 30};
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // A sunken edge is two pixels thick, so each side moves in by two.
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.bottom, 28);
  EXPECT_NE(px(10, 10), kWhite);
}

TEST(GdiSurfaceDC, RetargetKeepsObjectsAndMovesDrawing) {
  cairo_surface_t *a = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
  cairo_surface_t *b = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
  RECT ca{0, 0, 20, 20};
  HDC dc = gdiCreateSurfaceDC(a, 0, 0, ca, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_PEN));
  RECT cb{10, 10, 40, 40};
  // The brush and pen selected for the first surface must survive the switch; only surface, origin
  // and clip are replaced.
  gdiRetargetSurfaceDC(dc, b, 10, 10, cb);
  Rectangle(dc, 0, 0, 6, 6);
  EXPECT_EQ(gdiDCSurface(dc), b);
  cairo_surface_flush(b);
  auto at = [&](int x, int y) {
    return ((uint32_t *)(cairo_image_surface_get_data(b) +
                         (size_t)y * cairo_image_surface_get_stride(b)))[x] &
           0xFFFFFF;
  };
  // Logical (0, 0) is now (10, 10) on b, so the fill covers 10 to 14 both ways and (2, 2) stays
  // black.
  EXPECT_EQ(at(12, 12), 0xFF0000u);
  EXPECT_EQ(at(2, 2), 0u);
  gdiDeleteSurfaceDC(dc);
  DeleteObject(red);
  cairo_surface_destroy(a);
  cairo_surface_destroy(b);
}

// The screen DC draws on the windows under it, in screen coordinates.
namespace {
// File-level because the target callback is a plain function without a user argument; the surfaces
// must exist before it is registered.
cairo_surface_t *gLeft = nullptr;
cairo_surface_t *gRight = nullptr;
int gDrawn = 0;
// Reports two windows side by side: the left one covers screen columns 100 to 149 and the right
// one 150 to 199, both from row 100. Fills at most max entries but returns 2 in each case.
int twoWindows(GdiScreenTarget *out, int max) {
  GdiScreenTarget t[2] = {{gLeft, 100, 100, {0, 0, 50, 50}, (HWND)1},
                          {gRight, 150, 100, {0, 0, 50, 50}, (HWND)2}};
  for (int i = 0; i < 2 && i < max; ++i)
    out[i] = t[i];
  return 2;
}
uint32_t pixelOf(cairo_surface_t *s, int x, int y) {
  cairo_surface_flush(s);
  return ((uint32_t *)(cairo_image_surface_get_data(s) + (size_t)y * cairo_image_surface_get_stride(s)))[x] &
         0xFFFFFF;
}
} // namespace

TEST(GdiScreenDC, DrawsAcrossTheWindowsUnderIt) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Without windows it still keeps its state.
  MoveToEx(screen, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(screen, 10, 10));
  POINT cur;
  GetCurrentPositionEx(screen, &cur);
  EXPECT_EQ(cur.x, 10);

  gLeft = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 50);
  gRight = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 50);
  gDrawn = 0;
  // The second callback runs for a window that was drawn on; one line across both makes gDrawn 2.
  gdiSetScreenTargets(twoWindows, [](HWND) { ++gDrawn; });
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(screen, white);
  MoveToEx(screen, 120, 110, nullptr);
  LineTo(screen, 180, 110);
  // Screen x 120 to 179 becomes 20 to 49 on the left and 0 to 29 on the right; 30 is the end point
  // and stays undrawn.
  EXPECT_EQ(pixelOf(gLeft, 20, 10), 0xFFFFFFu);
  EXPECT_EQ(pixelOf(gLeft, 49, 10), 0xFFFFFFu);
  EXPECT_EQ(pixelOf(gRight, 0, 10), 0xFFFFFFu);
  EXPECT_EQ(pixelOf(gRight, 29, 10), 0xFFFFFFu);
  EXPECT_EQ(pixelOf(gRight, 30, 10), 0u);
  EXPECT_EQ(gDrawn, 2);
  GetCurrentPositionEx(screen, &cur);
  EXPECT_EQ(cur.x, 180);
  // A rubber band across both, drawn twice, leaves no trace.
  SetROP2(screen, R2_XORPEN);
  SelectObject(screen, GetStockObject(NULL_BRUSH));
  Rectangle(screen, 130, 120, 170, 140);
  EXPECT_EQ(pixelOf(gLeft, 30, 20), 0xFFFFFFu);
  Rectangle(screen, 130, 120, 170, 140);
  EXPECT_EQ(pixelOf(gLeft, 30, 20), 0u);
  EXPECT_EQ(pixelOf(gRight, 19, 39), 0u);
  // Detaches the callbacks before the surfaces they hand out are destroyed.
  gdiSetScreenTargets(nullptr, nullptr);
  SelectObject(screen, GetStockObject(BLACK_PEN));
  DeleteObject(white);
  DeleteDC(screen);
  cairo_surface_destroy(gLeft);
  cairo_surface_destroy(gRight);
}

TEST_F(Canvas, ArcsAndFullTurns) {
  // An arc is an outline only; equal radials give the whole ellipse.
  Arc(dc, 10, 10, 51, 51, 50, 30, 50, 30);
  EXPECT_EQ(px(10, 30), kBlack);
  EXPECT_EQ(px(50, 30), kBlack);
  EXPECT_EQ(px(30, 10), kBlack);
  EXPECT_EQ(px(30, 30), kWhite);
  // Upper half only: counter-clockwise from east to west.
  Arc(dc, 60, 10, 101, 51, 100, 30, 60, 30);
  EXPECT_EQ(px(80, 10), kBlack);
  // Has to be checked before the chord below, whose top edge passes through this very point.
  EXPECT_EQ(px(80, 50), kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  // The chord closes the arc with a straight line at y = 70, so (80, 60) is filled and (80, 80) is
  // not.
  Chord(dc, 60, 50, 101, 91, 100, 70, 60, 70);
  EXPECT_EQ(px(80, 60), kRed);
  EXPECT_EQ(px(80, 80), kWhite);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(GdiSurfaceDC, ArgbSurfacesStayOpaque) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  RECT all{0, 0, 10, 10};
  HDC dc = gdiCreateSurfaceDC(s, 0, 0, all, nullptr);
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetROP2(dc, R2_XORPEN);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, red);
  MoveToEx(dc, 0, 5, nullptr);
  // White ^ red is (0, 255, 255) and the inversion makes it red. Alpha must stay out of both
  // steps: FF ^ FF would turn the pixels transparent.
  LineTo(dc, 10, 5);
  InvertRect(dc, &all);
  cairo_surface_flush(s);
  auto at = [&](int x, int y) {
    // Unmasked, so alpha is compared too.
    return ((uint32_t *)(cairo_image_surface_get_data(s) + (size_t)y * cairo_image_surface_get_stride(s)))[x];
  };
  EXPECT_EQ(at(3, 5), 0xFFFF0000u) << "white ^ red, inverted: red, opaque";
  EXPECT_EQ(at(3, 3), 0xFF000000u);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  gdiDeleteSurfaceDC(dc);
  cairo_surface_destroy(s);
}
