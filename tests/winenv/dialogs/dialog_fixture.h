// Scripted answers for the toolkit's modal boxes and golden-image checks.
#ifndef DROVAN_TESTS_WINENV_DIALOG_FIXTURE_H
#define DROVAN_TESTS_WINENV_DIALOG_FIXTURE_H

#include "winenv_fixture.h"

#include "support/dialogscript.h"
#include "win32/windlg.h"

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace winenvtest {

class DialogTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    harness.runUntilIdle();
  }
  static HWND dialog() { return wintest::topDialog(); }
  void answer(std::function<void(HWND)> step) { wintest::answerOnce(harness, std::move(step)); }
  void clickItem(HWND dlg, int id) { wintest::clickDialogItem(harness, dlg, id); }
  static bool shows(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != 0; }
  // Compares what `hwnd`'s top-level window shows with golden/NAME.png (set
  // DROVAN_UPDATE_GOLDEN=1 to make it again, then look at it).
  static void matchesGolden(HWND hwnd, const std::string &name) {
    std::string golden = std::string(DROVAN_GOLDEN_DIR) + "/" + name + ".png";
    std::string actual = ::testing::TempDir() + "dialogs_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(hwnd, actual));
    if (std::getenv("DROVAN_UPDATE_GOLDEN") || !std::filesystem::exists(golden)) {
      std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
      ADD_FAILURE() << "made " << golden << ": look at it, then run again";
      return;
    }
    EXPECT_EQ(differingPixels(actual, golden), 0) << actual << " differs from " << golden;
  }
  // Pixels whose colour differs, or -1 when the sizes do.
  static int differingPixels(const std::string &a, const std::string &b) {
    cairo_surface_t *x = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t *y = cairo_image_surface_create_from_png(b.c_str());
    int width = cairo_image_surface_get_width(x), height = cairo_image_surface_get_height(x);
    int differ = -1;
    if (cairo_surface_status(y) == CAIRO_STATUS_SUCCESS && width == cairo_image_surface_get_width(y) &&
        height == cairo_image_surface_get_height(y)) {
      differ = 0;
      for (int row = 0; row < height; ++row) {
        auto *rx = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(x) +
                                                      row * cairo_image_surface_get_stride(x));
        auto *ry = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(y) +
                                                      row * cairo_image_surface_get_stride(y));
        for (int col = 0; col < width; ++col)
          differ += (rx[col] & 0xFFFFFF) != (ry[col] & 0xFFFFFF);
      }
    }
    cairo_surface_destroy(x);
    cairo_surface_destroy(y);
    return differ;
  }

  cQelApplication *app = nullptr;
};

} // namespace winenvtest

#endif
