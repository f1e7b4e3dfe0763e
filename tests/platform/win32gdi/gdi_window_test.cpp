// Drawing through real (headless) windows: the DCs that BeginPaint and GetDC
// hand out draw into the backing surface at the client's place.
#include "win32/testharness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int gPaints = 0;

LRESULT CALLBACK paintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT)
    return DefWindowProc(hwnd, msg, wp, lp);
  ++gPaints;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Far outside the client area: must not reach the frame or siblings.
  RECT huge{-500, -500, 5000, 5000};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)
    FillRect(dc, &huge, green);
  DeleteObject(green);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT box{10, 10, 30, 30};
  FillRect(dc, &box, red);
  DeleteObject(red);
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 40, 10, "Arial in a window", 17);
  SelectObject(dc, old);
  DeleteObject(f);
  EndPaint(hwnd, &ps);
  return 0;
}

} // namespace

TEST(GdiWindow, PaintingThroughBeginPaintAndChildClipping) {
  wintest::Harness h;
  gPaints = 0;
  wintest::Harness::registerClass("GdiPaintTest", paintProc);
  HWND top = wintest::Harness::createTopLevel("GdiPaintTest", 200, 120);
  HWND child = wintest::Harness::createChild("GdiPaintTest", top, 100, 60, 50, 40);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(child, nullptr);
  h.runUntilIdle();
  EXPECT_GE(gPaints, 2);
  EXPECT_EQ(wintest::Harness::pixel(top, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(wintest::Harness::pixel(top, 35, 15), RGB(255, 255, 255)) << "class background";
  // The child's own (0,0) is at (100,60) of the parent's client area; its
  // green flood stays inside it.
  EXPECT_EQ(wintest::Harness::pixel(top, 100 + 15, 60 + 15), RGB(255, 0, 0));
  EXPECT_EQ(wintest::Harness::pixel(top, 100 + 40, 60 + 35), RGB(0, 200, 0));
  EXPECT_EQ(wintest::Harness::pixel(top, 99, 59), RGB(255, 255, 255));
  EXPECT_EQ(wintest::Harness::pixel(top, 150, 100), RGB(255, 255, 255));
  int ink = 0;
  for (int y = 5; y < 25; ++y)
    for (int x = 40; x < 150; ++x)
      ink += GetRValue(wintest::Harness::pixel(top, x, y)) < 128;
  EXPECT_GT(ink, 40) << "the text";
  if (const char *p = std::getenv("GDI_WINDOW_PNG")) {
    EXPECT_TRUE(wintest::Harness::writePng(top, p));
  }
  // A DC from GetDC draws at once, outside WM_PAINT.
  HDC dc = GetDC(top);
  SetPixel(dc, 1, 1, RGB(0, 0, 255));
  ReleaseDC(top, dc);
  EXPECT_EQ(wintest::Harness::pixel(top, 1, 1), RGB(0, 0, 255));
  DestroyWindow(top);
}
