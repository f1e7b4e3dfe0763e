// Pixel-exact comparison of a PNG a test wrote with its golden image. A
// missing golden (or DROVAN_UPDATE_GOLDEN=1) is made from the PNG and fails
// the test once, to be looked at.
#ifndef DROVAN_TESTS_SUPPORT_GOLDEN_H
#define DROVAN_TESTS_SUPPORT_GOLDEN_H

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace goldentest {

// Pixels whose colour (alpha aside) differs between two PNG files, or -1
// when either cannot be read or their sizes differ.
inline int differingPixels(const std::string &a, const std::string &b) {
  cairo_surface_t *x = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t *y = cairo_image_surface_create_from_png(b.c_str());
  int width = cairo_image_surface_get_width(x), height = cairo_image_surface_get_height(x);
  int differ = -1;
  if (cairo_surface_status(x) == CAIRO_STATUS_SUCCESS && cairo_surface_status(y) == CAIRO_STATUS_SUCCESS &&
      width == cairo_image_surface_get_width(y) && height == cairo_image_surface_get_height(y)) {
    differ = 0;
    for (int row = 0; row < height; ++row) {
      auto *rx = reinterpret_cast<const std::uint32_t *>(cairo_image_surface_get_data(x) +
                                                         row * cairo_image_surface_get_stride(x));
      auto *ry = reinterpret_cast<const std::uint32_t *>(cairo_image_surface_get_data(y) +
                                                         row * cairo_image_surface_get_stride(y));
      for (int col = 0; col < width; ++col)
        differ += (rx[col] & 0xFFFFFF) != (ry[col] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(x);
  cairo_surface_destroy(y);
  return differ;
}

// Compares `actual` with `directory`/`name`.png.
inline void expectMatchesGolden(const std::string &actual, const std::string &directory,
                                const std::string &name) {
  std::string golden = directory + "/" + name + ".png";
  if (std::getenv("DROVAN_UPDATE_GOLDEN") || !std::filesystem::exists(golden)) {
    std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << "made " << golden << ": look at it, then run again";
    return;
  }
  EXPECT_EQ(differingPixels(actual, golden), 0)
      << name << ": " << actual << " differs from " << golden << " (-1: sizes differ)";
}

} // namespace goldentest

#endif
