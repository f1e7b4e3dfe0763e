// cImage: reading, the scale rule and its modes, writing JPEG.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "isource/image.h"
#include "scratch.h"

namespace {

std::string picture(const Scratch &dir, int w, int h) {
  std::vector<unsigned char> p(static_cast<std::size_t>(w) * h * 3, 128);
  const std::string path = dir / (std::to_string(w) + "x" + std::to_string(h) + ".jpg");
  stbi_write_jpg(path.c_str(), w, h, 3, p.data(), 90);
  return path;
}

std::string size(cQelImage *i) { return std::to_string(i->Width()) + "x" + std::to_string(i->Height()); }

TEST(Image, ScaleRuleAndModes) {
  Scratch dir("image");
  struct Case {
    int w, h, maxDimen, mode;
    const char *expected;
  } cases[] = {
      {400, 300, 100, 10, "100x75"}, {300, 400, 100, 10, "75x100"},  {200, 150, 100, -10, "100x75"},
      {80, 60, 100, 10, "80x60"},    {80, 60, 100, -10, "100x75"},   {80, 60, 100, -14, "80x60"},
      {80, 60, 100, -15, "80x60"},   {80, 60, 100, 1, "80x60"},      {400, 300, 100, -1, "100x75"},
      {400, 300, 0, 10, "400x300"},  {400, 300, -5, -10, "400x300"}, {1000, 1, 10, 10, "10x1"},
  };
  for (const Case &c : cases) {
    cQelImage *i = cQelImage::create();
    ASSERT_EQ(i->Read(picture(dir, c.w, c.h).c_str()), 1);
    i->Scale(c.maxDimen, c.mode, 0);
    EXPECT_EQ(size(i), c.expected) << c.w << "x" << c.h << " " << c.maxDimen << " " << c.mode;
    EXPECT_EQ(i->myWidth, i->Width());
  }
}

TEST(Image, KeepingTheFullPictureAndWritingAfterClose) {
  Scratch dir("imagekeep");
  const std::string big = picture(dir, 400, 300);
  cQelImage *i = cQelImage::create();
  ASSERT_EQ(i->Read(big.c_str()), 1);
  i->Scale(100, 10, 1);
  i->Scale(200, 10, 0);
  EXPECT_EQ(size(i), "200x150");
  i->Scale(50, 10, 0); // the full picture is gone: nothing changes
  EXPECT_EQ(size(i), "200x150");
  i->Close();
  const std::string out = dir / "out.jpg";
  EXPECT_EQ(i->Write(out.c_str()), 1);
  int w = 0, h = 0, n = 0;
  ASSERT_EQ(stbi_info(out.c_str(), &w, &h, &n), 1);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(i->Write((dir / "no/such/out.jpg").c_str()), 0);
  // A failed read keeps the picture; a new one replaces it, scaled pixels too.
  // The image keeps the name it was given, as the language's strings last.
  const std::string missing = dir / "missing.png", small = picture(dir, 40, 30);
  EXPECT_EQ(i->Read(missing.c_str()), 0);
  EXPECT_EQ(size(i), "200x150");
  ASSERT_EQ(i->Read(small.c_str()), 1);
  EXPECT_EQ(size(i), "40x30");
  EXPECT_EQ(i->myScaledPixels, nullptr);
  EXPECT_EQ(i->Write(out.c_str()), 1);
  ASSERT_EQ(stbi_info(out.c_str(), &w, &h, &n), 1);
  EXPECT_EQ(w, 40);
  // A copy owns its scaled pixels and nothing of the original's.
  i->Scale(20, -10, 1);
  auto *copy = static_cast<cQelImage *>(Qel_CopyObject(i));
  EXPECT_EQ(size(copy), "20x15");
  EXPECT_NE(copy->myScaledPixels, i->myScaledPixels);
  EXPECT_EQ(copy->myFullPixels, nullptr);
  i->Close();
  cQelImage *empty = cQelImage::create();
  EXPECT_EQ(empty->Write(out.c_str()), 0);
  empty->Scale(100, 10, 0);
  EXPECT_EQ(size(empty), "0x0");
}

} // namespace
