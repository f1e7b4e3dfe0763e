// A white RGB24 canvas with a DC drawing into it, as a window's DC does.
#pragma once

#include "win32/gdisurface.h"

#include <gtest/gtest.h>

// Gives each test a fresh 120 by 100 cairo surface, filled white, and a DC that draws into it, so
// that a pixel of another colour is something the test drew. SetUp makes the surface before the
// DC, and TearDown deletes them in the reverse order. Tests draw through dc and read back with px,
// countNot or snapshot, which flush cairo's pending drawing before the pixels are read.
class Canvas : public ::testing::Test {
protected:
  static constexpr int W = 120, H = 100;
  void SetUp() override {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    RECT clip{0, 0, W, H};
    dc = gdiCreateSurfaceDC(surface, 0, 0, clip, nullptr);
    RECT all{0, 0, W, H};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  void TearDown() override {
    gdiDeleteSurfaceDC(dc);
    cairo_surface_destroy(surface);
  }
  // The pixel at surface coordinates, as a COLORREF.
  COLORREF px(int x, int y) {
    cairo_surface_flush(surface);
    auto *row = (uint32_t *)(cairo_image_surface_get_data(surface) +
                             (size_t)y * cairo_image_surface_get_stride(surface));
    uint32_t p = row[x];
    // The surface keeps red in bits 16 to 23, a COLORREF in its low byte: 0x00FF0000 is returned
    // as 0x000000FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Right and bottom are excluded.
  int countNot(COLORREF c, RECT r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += px(x, y) != c;
    return n;
  }
  std::vector<uint32_t> snapshot() {
    cairo_surface_flush(surface);
    std::vector<uint32_t> v;
    for (int y = 0; y < H; ++y) {
      auto *row = (uint32_t *)(cairo_image_surface_get_data(surface) +
                               (size_t)y * cairo_image_surface_get_stride(surface));
      for (int x = 0; x < W; ++x)
        v.push_back(row[x] & 0xFFFFFF);
    }
    return v;
  }
  cairo_surface_t *surface = nullptr;
  HDC dc = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
