// The DIB file loader: the depths and headers it reads, and the crafted
// files it refuses.
#include "winenv_fixture.h"

#include "winenv/wutils.h"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace winenvtest;

namespace {

// Entries starting with a dot are skipped, which also drops "." and "..". The paths come in
// whatever order readdir gives them. A directory that cannot be opened yields an empty vector and
// no error, so a caller that loops over the result has to check its size first.
std::vector<std::string> filesIn(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.')
        out.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return out;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, because the iterator of a failed stream already equals the end iterator.
std::vector<unsigned char> readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class BitmapFileTest : public WinenvTest {
protected:
  // The pixel of a loaded bitmap.
  COLORREF pixelOf(HBITMAP b, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A bitmap's pixels are read through a device context, so it is selected into a memory one for
    // the call. The previous bitmap is selected back before DeleteDC, which leaves the caller's
    // bitmap free to be deleted afterwards.
    HGDIOBJ old = SelectObject(dc, b);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  // The crafted files are kept in a sibling folder, whose path is this one with "-crafted" added.
  const std::string corpus = DROVAN_BMP_CORPUS;
};

TEST_F(BitmapFileTest, ReadsEveryDepthAndTheCoreHeader) {
  struct Case {
    const char *name;
    int width, height, paletteEntries;
  } cases[] = {
      {"mono-8x4.bmp", 8, 4, 2},         {"nibble-5x3.bmp", 5, 3, 16},     {"byte-7x2-used0.bmp", 7, 2, 256},
      {"byte-3x3-used20.bmp", 3, 3, 20}, {"rgb-3x2.bmp", 3, 2, 0},         {"core-mono-9x2.bmp", 9, 2, 2},
      {"core-byte-4x4.bmp", 4, 4, 256},  {"topdown-rgb-2x3.bmp", 2, 3, 0}, {"v5-rgb-2x2.bmp", 2, 2, 0},
  };
  for (const Case &c : cases) {
    // A marker that is not null: for a 24-bit file the null expected below must then have been
    // written by the loader.
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    HBITMAP b = Qel_wLoadBitmapFile((corpus + "/" + c.name).c_str(), &palette);
    ASSERT_NE(b, nullptr) << c.name;
    BITMAP info{};
    GetObject(b, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.width) << c.name;
    EXPECT_EQ(info.bmHeight, c.height) << c.name;
    if (c.paletteEntries == 0) {
      EXPECT_EQ(palette, nullptr) << c.name;
    } else {
      ASSERT_NE(palette, nullptr) << c.name;
      // With a count of 0 and no buffer, GetPaletteEntries returns the number of entries in the
      // palette. An 8-bit file with no used count gives the full 256, and one that declares 20
      // gives 20.
      EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), static_cast<UINT>(c.paletteEntries)) << c.name;
      DeleteObject(palette);
    }
    DeleteObject(b);
  }
}

TEST_F(BitmapFileTest, PixelsComeFromTheColourTable) {
  // mono-8x4: rows bottom-up; the first pixel byte is 7 (0b00000111), so the
  // bottom row's left pixel has index 0 and its right pixel index 1.
  HPALETTE palette = nullptr;
  HBITMAP b = Qel_wLoadBitmapFile((corpus + "/mono-8x4.bmp").c_str(), &palette);
  ASSERT_NE(b, nullptr);
  // GetPixel counts rows from the top, so y = 3 is the bottom row of four, the one stored first in
  // the file.
  EXPECT_EQ(pixelOf(b, 0, 3), RGB(0, 0, 0));
  EXPECT_EQ(pixelOf(b, 7, 3), RGB(7, 13, 29));
  DeleteObject(b);
  DeleteObject(palette);
  // The core header's 3-byte entries are widened in place.
  b = Qel_wLoadBitmapFile((corpus + "/core-byte-4x4.bmp").c_str(), &palette);
  ASSERT_NE(b, nullptr);
  // The first pixel byte is 7: table entry 7.
  EXPECT_EQ(pixelOf(b, 0, 3), RGB(49, 91, 203));
  DeleteObject(b);
  DeleteObject(palette);
  // 24 bits: blue, green, red bytes 7, 38, 69.
  b = Qel_wLoadBitmapFile((corpus + "/rgb-3x2.bmp").c_str(), nullptr);
  ASSERT_NE(b, nullptr);
  // The file stores blue first, so the bytes 7, 38, 69 become RGB(69, 38, 7). Row 1 is the bottom
  // one of two.
  EXPECT_EQ(pixelOf(b, 0, 1), RGB(69, 38, 7));
  DeleteObject(b);
}

TEST_F(BitmapFileTest, EveryCraftedFileIsRefusedWithAReason) {
  auto files = filesIn(corpus + "-crafted");
  // A missing folder gives an empty list, and the loop would then pass without checking a file.
  // This stops the test first.
  ASSERT_GE(files.size(), 20u);
  for (const std::string &f : files) {
    std::vector<unsigned char> data = readAll(f);
    QelDibFile dib;
    const char *reason = nullptr;
    // The same bytes go through the parser in memory and then, by path, through the loader. The
    // parser has to give a reason, and the loader has to overwrite the palette marker with null.
    EXPECT_EQ(Qel_wReadDib(data.data(), data.size(), &dib, &reason), 0) << f;
    EXPECT_NE(reason, nullptr) << f;
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(Qel_wLoadBitmapFile(f.c_str(), &palette), nullptr) << f;
    EXPECT_EQ(palette, nullptr) << f;
  }
  EXPECT_EQ(Qel_wLoadBitmapFile("/nonexistent/x.bmp", nullptr), nullptr);
}

TEST_F(BitmapFileTest, PaletteSizeByDepth) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  struct Case {
    int bpp;
    unsigned used;
    int want;
  } cases[] = {{1, 0, 8}, {4, 0, 64}, {8, 0, 1024}, {24, 0, 0}, {8, 20, 80}, {24, 2, 8}};
  for (const Case &c : cases) {
    h.biBitCount = static_cast<WORD>(c.bpp);
    h.biClrUsed = c.used;
    EXPECT_EQ(Qel_wBitmapPaletteSize(&h), c.want) << c.bpp << " " << c.used;
  }
}

} // namespace
