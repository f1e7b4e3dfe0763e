// Rectangles and regions.
#include "gdi_fixture.h"

// Checks rectangle arithmetic first, then regions built, combined, moved and probed by point, box
// or rectangle list, and last regions painted through the canvas DC. Right and bottom edges count
// as outside, both in the point tests and in the painted pixels. CombineRgn writes into a region
// that already exists, so the tests create an empty one to receive a result.
TEST(GdiRect, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  RECT want{5, 5, 10, 10};
  EXPECT_TRUE(EqualRect(&r, &want));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&r));
  UnionRect(&r, &a, &b);
  EXPECT_EQ(r.right, 20);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "the right edge is outside";
  RECT c = a;
  InflateRect(&c, 2, 3);
  EXPECT_EQ(c.left, -2);
  EXPECT_EQ(c.bottom, 13);
  OffsetRect(&c, 2, 3);
  EXPECT_EQ(c.top, 0);
  RECT left{0, 0, 4, 10};
  // The strip spans the full height, so what remains is still a rectangle, from x 4 to 10.
  SubtractRect(&r, &a, &left);
  EXPECT_EQ(r.left, 4);
  RECT mid{3, 3, 6, 6};
  SubtractRect(&r, &a, &mid);
  EXPECT_TRUE(EqualRect(&r, &a)) << "a hole leaves the rectangle whole";
}

TEST(GdiRegion, CombineModes) {
  // Each case names a point the result must hold and one it must not. For RGN_AND the squares 0 to
  // 10 and 5 to 15 share 5 to 10, which holds (7, 7) but not (2, 2).
  struct Case {
    int mode, type;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {2, 2}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 2}, {12, 12}},
      {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
  };
  for (const Case &c : cases) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    // The destination may be an operand.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type);
    EXPECT_TRUE(EqualRgn(a, d));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
  HRGN e = CreateRectRgn(0, 0, 0, 0);
  // RGN_AND needs a second source, so null is an error, unlike an empty result, which is
  // NULLREGION.
  EXPECT_EQ(CombineRgn(e, e, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(e, e, e, RGN_AND), NULLREGION);
  DeleteObject(e);
}

TEST(GdiRegion, BoxOffsetAndRectangles) {
  HRGN r = CreateRectRgn(10, 20, 0, 0); // corners in any order
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 20);
  OffsetRgn(r, 5, -5);
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, -5);
  // The box now runs from x 5 to 15, so the probe shares only column 14 with it.
  RECT probe{14, 0, 16, 2};
  EXPECT_TRUE(RectInRegion(r, &probe));
  HRGN two = CreateRectRgn(0, 0, 2, 2);
  HRGN other = CreateRectRgn(5, 5, 7, 7);
  CombineRgn(two, two, other, RGN_OR);
  RECT rects[4];
  EXPECT_EQ(gdiRegionRects(two, rects, 4), 2);
  EXPECT_EQ(rects[1].left, 5);
  EXPECT_EQ(gdiRegionRects(two, rects, 1), 2) << "counts all, copies what fits";
  SetRectRgn(two, 1, 1, 3, 3);
  EXPECT_EQ(GetRgnBox(two, &box), SIMPLEREGION);
  DeleteObject(r);
  DeleteObject(two);
  DeleteObject(other);
}

TEST(GdiRegion, EllipseAndPolygon) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 20, 5));
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN p = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(p, 1, 1));
  // The slanted side lies on x + y = 10, and 8 + 8 is well beyond it.
  EXPECT_FALSE(PtInRegion(p, 8, 8));
  DeleteObject(e);
  DeleteObject(p);
}

TEST_F(Canvas, PaintFrameAndInvertRegions) {
  HRGN r = CreateRectRgn(10, 10, 30, 30);
  HBRUSH blue = CreateSolidBrush(kBlue);
  FrameRgn(dc, r, blue, 2, 2);
  EXPECT_EQ(px(10, 10), kBlue);
  EXPECT_EQ(px(11, 20), kBlue);
  // The frame is 2 pixels wide and covers columns 10 and 11, so column 12 is untouched interior.
  EXPECT_EQ(px(12, 20), kWhite);
  EXPECT_EQ(px(29, 29), kBlue);
  InvertRgn(dc, r);
  EXPECT_EQ(px(20, 20), kBlack);
  FillRgn(dc, r, blue);
  EXPECT_EQ(px(20, 20), kBlue);
  DeleteObject(r);
  DeleteObject(blue);
}
