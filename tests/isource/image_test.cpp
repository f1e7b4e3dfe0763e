// cImage: reading, the scale rule and its modes, writing JPEG.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <fstream>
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

// Netpbm pictures as cImage reads them: a grey ramp in 16-bit PGM and PPM
// stays grey and in its place (where 16-bit samples read as 8-bit ones
// gave false colours from beyond the pixels), and the plain and 1-bit
// kinds are read as well.
TEST(Image, ReadsNetpbmPicturesOfEveryKind) {
  Scratch dir("imagepnm");
  const int w = 64, h = 48;
  auto grey = [&](int x, int y) { return static_cast<unsigned>((x * 1021 + y * 317) % 65536); };
  auto write = [&](const std::string &name, const std::string &bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  for (const int channels : {1, 3}) {
    std::string file =
        (channels == 1 ? "P5\n" : "P6\n") + std::to_string(w) + " " + std::to_string(h) + "\n65535\n";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c) {
          file += static_cast<char>(grey(x, y) >> 8);
          file += static_cast<char>(grey(x, y) & 0xFF);
        }
    cQelImage *i = cQelImage::create();
    const std::string path = write(channels == 1 ? "grey16.pgm" : "grey16.ppm", file);
    ASSERT_EQ(i->Read(path.c_str()), 1) << path << ": " << cQelImage::readFailure();
    ASSERT_EQ(size(i), "64x48");
    int wrong = 0;
    for (int p = 0; p < w * h; ++p) {
      const unsigned char *px = i->myFullPixels + p * 3;
      const unsigned want = (grey(p % w, p / w) * 255 + 32767) / 65535;
      if ((px[0] != want || px[1] != want || px[2] != want) && ++wrong <= 3)
        ADD_FAILURE() << path << ": pixel " << p << " is (" << int(px[0]) << ", " << int(px[1]) << ", "
                      << int(px[2]) << "), not grey " << want;
    }
    i->Close();
  }
  const struct {
    const char *name;
    const char *bytes;
    const char *size;
  } kinds[] = {
      {"plain.pbm", "P1\n2 2\n1 0\n0 1\n", "2x2"},
      {"plain.pgm", "P2 3 1 255\n0 128 255\n", "3x1"},
      {"plain.ppm", "P3 1 2 255\n1 2 3\n4 5 6\n", "1x2"},
      {"raw.pbm", "P4 12 2\n\xff\xf0\x80\x10", "12x2"},
  };
  for (const auto &k : kinds) {
    cQelImage *i = cQelImage::create();
    EXPECT_EQ(i->Read(write(k.name, k.bytes).c_str()), 1) << k.name << ": " << cQelImage::readFailure();
    EXPECT_EQ(size(i), k.size) << k.name;
    i->Close();
  }
}

// A picture that browsers do not show is written as a PNG for them, at
// full size, which another decoder reads back.
TEST(Image, WritesPngForBrowsers) {
  Scratch dir("imagepng");
  const std::string jpg = picture(dir, 40, 30), ppm = dir / "a.ppm", png = dir / "a.png";
  std::string bytes = "P6 3 2 255\n";
  for (int p = 0; p < 6; ++p)
    bytes += std::string(1, static_cast<char>(p * 40)) + std::string(1, '\x10') + std::string(1, '\xf0');
  std::ofstream(ppm, std::ios::binary) << bytes;
  EXPECT_TRUE(cQelImage::browsersShow(jpg.c_str()));
  EXPECT_FALSE(cQelImage::browsersShow(ppm.c_str()));
  EXPECT_FALSE(cQelImage::browsersShow((dir / "missing.gif").c_str()));
  cQelImage *i = cQelImage::create();
  EXPECT_EQ(i->WritePng(png.c_str()), 0);
  ASSERT_EQ(i->Read(ppm.c_str()), 1);
  i->Scale(2, 10, 1);
  ASSERT_EQ(i->WritePng(png.c_str()), 1);
  EXPECT_TRUE(cQelImage::browsersShow(png.c_str()));
  int w = 0, h = 0, n = 0;
  unsigned char *back = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(back[p * 3], p * 40) << p;
    EXPECT_EQ(back[p * 3 + 1], 0x10) << p;
    EXPECT_EQ(back[p * 3 + 2], 0xf0) << p;
  }
  stbi_image_free(back);
  i->Close();
}

} // namespace
