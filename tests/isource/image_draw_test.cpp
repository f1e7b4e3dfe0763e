// cImage.draw: the picture reaches a window's device context as a kept
// device bitmap or drawn directly.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <string>
#include <vector>

#include "corelang/expglob.h"
#include "isource/image.h"
#include "scratch.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"

namespace {

// 40 by 20: the left half red, the right half blue.
std::string halves(const Scratch &dir) {
  std::vector<unsigned char> p(40 * 20 * 3, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      p[(y * 40 + x) * 3 + (x < 20 ? 0 : 2)] = 255;
  const std::string path = dir / "halves.png";
  stbi_write_png(path.c_str(), 40, 20, 3, p.data(), 40 * 3);
  return path;
}

class ImageDraw : public ::testing::Test {
protected:
  void SetUp() override {
    app = new cQelApplication("app", 10, 10, 400, 300, 1, 0, 0, nullptr);
    gQel->UserApplication = app;
    window = new cQelScreenWindow(app, app, "image", 10, 10, 200, 150, 1, 1, 15);
    window->myPort = Qel_NewWindowPort(0, 0, 200, 150, Qel_CurrentScreen(), window, cwCoordsPixels);
    harness.runUntilIdle();
  }
  void TearDown() override {
    window->destroy();
    gQel->UserApplication = nullptr;
  }
  COLORREF at(int x, int y) { return wintest::Harness::pixel(window->toWindowHandle(), x, y); }

  wintest::Harness harness;
  cQelApplication *app = nullptr;
  cQelScreenWindow *window = nullptr;
};

TEST_F(ImageDraw, FullScaledDirectAndKeptBitmaps) {
  Scratch dir("imagedraw");
  cQelImage *i = cQelImage::create();
  ASSERT_EQ(i->Read(halves(dir).c_str()), 1);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  const COLORREF ground = at(150, 140);

  i->draw(window, 10, 10, 0, 0); // full size, through the kept bitmap
  EXPECT_EQ(at(10, 10), red);
  EXPECT_EQ(at(49, 29), blue);
  EXPECT_EQ(at(50, 30), ground);
  EXPECT_NE(i->myFullBitmap, nullptr);

  i->scale(20, 10, 0); // 20 by 10; the full-size pixels go
  i->draw(window, 100, 10, 0, 0);
  EXPECT_EQ(at(101, 11), red);
  EXPECT_EQ(at(118, 18), blue);
  EXPECT_EQ(at(120, 20), ground);
  i->draw(window, 100, 50, 1, 0); // directly, at the current size
  EXPECT_EQ(at(101, 51), red);
  EXPECT_EQ(at(120, 60), ground);

  // The full-size bitmap made before the resize still draws; directly there
  // is nothing left to draw at full size.
  i->draw(window, 10, 80, 0, 1);
  EXPECT_EQ(at(49, 99), blue);
  i->draw(window, 10, 110, 1, 1);
  EXPECT_EQ(at(10, 110), ground);

  // Closing deletes the device bitmaps; the scaled pixels still draw.
  i->close();
  EXPECT_EQ(i->myFullBitmap, nullptr);
  i->draw(window, 150, 10, 0, 0);
  EXPECT_EQ(at(151, 11), red);
  i->draw(nullptr, 0, 0, 0, 0); // no window: nothing, no error
}

} // namespace
