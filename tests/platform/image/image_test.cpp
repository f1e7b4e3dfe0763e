// The image layer: reading the common formats, resizing and writing JPEG.
// Fixtures are made at test time by stb_image_write (PNG, BMP, JPEG) and by
// a small GIF writer of the test's own for the layer's own checks, and by
// Pillow and ImageMagick for the kinds other programs write, which are
// measured against Pillow's reading; written JPEGs are read back by
// stb_image, a decoder other than the layer's libjpeg.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/suffixes.h"
#include "support/childwait.h"
#include "support/leftover.h"
#include "support/tempdir.h"

namespace {

std::string scratch(const std::string &name) {
  return (std::filesystem::temp_directory_path() / ("dvimage-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// A picture of a red left half and a blue right half.
std::vector<unsigned char> halves(int w, int h) {
  std::vector<unsigned char> p(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char *px = &p[(static_cast<std::size_t>(y) * w + x) * 3];
      px[0] = x < w / 2 ? 255 : 0;
      px[2] = x < w / 2 ? 0 : 255;
    }
  return p;
}

// A GIF with a 256-colour table whose LZW stream holds only literals (a clear
// code before the code width would grow), so no compressor is needed.
void writeGif(const std::string &path, int w, int h) {
  std::string out = "GIF89a";
  auto word = [&](int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  word(w);
  word(h);
  out += "\xF7";
  out += '\0';
  out += '\0';
  for (int i = 0; i < 256; ++i) { // palette: index i is (i, 0, 255 - i)
    out += static_cast<char>(i);
    out += '\0';
    out += static_cast<char>(255 - i);
  }
  out += ',';
  word(0);
  word(0);
  word(w);
  word(h);
  out += '\0';
  out += '\x08';
  std::vector<unsigned char> bits;
  uint32_t acc = 0;
  int count = 0;
  auto code = [&](int c) {
    acc |= static_cast<uint32_t>(c) << count;
    count += 9;
    while (count >= 8) {
      bits.push_back(static_cast<unsigned char>(acc & 0xFF));
      acc >>= 8;
      count -= 8;
    }
  };
  code(256);
  int run = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (run == 254) {
        code(256);
        run = 0;
      }
      code(x < w / 2 ? 200 : 10);
      ++run;
    }
  code(257);
  if (count > 0)
    bits.push_back(static_cast<unsigned char>(acc & 0xFF));
  for (std::size_t i = 0; i < bits.size(); i += 255) {
    std::size_t n = std::min<std::size_t>(255, bits.size() - i);
    out += static_cast<char>(n);
    out.append(reinterpret_cast<const char *>(&bits[i]), n);
  }
  out += '\0';
  out += ';';
  std::ofstream(path, std::ios::binary) << out;
}

// A picture of noise, which compresses badly: its JPEG or PNG data is long
// enough to be cut inside the picture.
std::vector<unsigned char> noise(int w, int h) {
  std::vector<unsigned char> p(static_cast<std::size_t>(w) * h * 3);
  unsigned v = 12345;
  for (unsigned char &c : p) {
    v = v * 1103515245 + 12345;
    c = static_cast<unsigned char>(v >> 16);
  }
  return p;
}

std::string bytesOf(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

unsigned char *decode(const std::string &bytes, int *w, int *h) {
  return image::readMemory(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), w, h);
}

struct Read {
  int w = 0, h = 0;
  unsigned char *pixels = nullptr;
  explicit Read(const std::string &path) { pixels = image::read(path.c_str(), &w, &h); }
  ~Read() { image::freePixels(pixels); }
  const unsigned char *at(int x, int y) const { return pixels + (static_cast<std::size_t>(y) * w + x) * 3; }
};

TEST(ImageLayer, ReadsPngBmpGifAndJpeg) {
  const int w = 40, h = 30;
  std::vector<unsigned char> p = halves(w, h);
  const std::string png = scratch("a.png"), bmp = scratch("a.bmp"), gif = scratch("a.gif"),
                    jpg = scratch("a.jpg");
  ASSERT_TRUE(stbi_write_png(png.c_str(), w, h, 3, p.data(), w * 3));
  ASSERT_TRUE(stbi_write_bmp(bmp.c_str(), w, h, 3, p.data()));
  ASSERT_TRUE(stbi_write_jpg(jpg.c_str(), w, h, 3, p.data(), 95));
  writeGif(gif, w, h);
  for (const std::string &path : {png, bmp, gif, jpg}) {
    Read r(path);
    ASSERT_NE(r.pixels, nullptr) << path;
    EXPECT_EQ(r.w, w) << path;
    EXPECT_EQ(r.h, h) << path;
    // Left is reddish, right bluish in every format.
    EXPECT_GT(r.at(2, 15)[0], 150) << path;
    EXPECT_LT(r.at(2, 15)[2], 100) << path;
    EXPECT_LT(r.at(37, 15)[0], 100) << path;
    EXPECT_GT(r.at(37, 15)[2], 150) << path;
    std::remove(path.c_str());
  }
}

TEST(ImageLayer, RefusesDamagedMissingAndOversizedPictures) {
  int w = -1, h = -1;
  EXPECT_EQ(image::read(scratch("missing.png").c_str(), &w, &h), nullptr);
  EXPECT_STREQ(image::readFailure(), "The file cannot be opened.");
  const unsigned char text[] = "not a picture at all";
  EXPECT_EQ(image::readMemory(text, sizeof text, &w, &h), nullptr);
  EXPECT_STREQ(image::readFailure(), "The file is not a picture of a kind this program shows.");
  // A PNG header that announces 100000 x 100000 pixels.
  const std::string path = scratch("big.png");
  std::vector<unsigned char> p = halves(4, 4);
  ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 4, 3, p.data(), 12));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  for (int i = 0; i < 2; ++i) { // width, height at 16 and 20, big-endian
    bytes[16 + 4 * i] = 0;
    bytes[17 + 4 * i] = 1;
    bytes[18 + 4 * i] = static_cast<char>(0x86);
    bytes[19 + 4 * i] = static_cast<char>(0xA0);
  }
  EXPECT_EQ(image::readMemory(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &w, &h),
            nullptr);
  EXPECT_EQ(w, -1);
  // Its checksum no longer fits the header; a BMP header has none.
  EXPECT_STREQ(image::readFailure(), "The picture is damaged or incomplete.");
  unsigned char bmp[54] = {'B', 'M'};
  bmp[10] = 54;
  bmp[14] = 40;
  for (int at : {18, 22}) { // width, height: 100000, little-endian
    bmp[at] = 0xA0;
    bmp[at + 1] = 0x86;
    bmp[at + 2] = 0x01;
  }
  bmp[26] = 1;
  bmp[28] = 24;
  EXPECT_EQ(image::readMemory(bmp, sizeof bmp, &w, &h), nullptr);
  EXPECT_STREQ(image::readFailure(), "The picture is too large to show (100000 x 100000 pixels).");
  // Truncated JPEG and PNG data fail without harm at every length.
  std::vector<unsigned char> small = halves(16, 8);
  const std::string jpg = scratch("t.jpg");
  ASSERT_TRUE(stbi_write_jpg(jpg.c_str(), 16, 8, 3, small.data(), 90));
  std::ifstream jin(jpg, std::ios::binary);
  std::string jbytes((std::istreambuf_iterator<char>(jin)), std::istreambuf_iterator<char>());
  std::remove(jpg.c_str());
  for (std::size_t n = 0; n < jbytes.size(); n += 7) {
    unsigned char *px = image::readMemory(reinterpret_cast<const unsigned char *>(jbytes.data()), n, &w, &h);
    image::freePixels(px);
  }
  EXPECT_EQ(
      image::readMemory(reinterpret_cast<const unsigned char *>(jbytes.data()), jbytes.size() / 2, &w, &h),
      nullptr);
  EXPECT_STREQ(image::readFailure(), "The picture is damaged or incomplete.");
  EXPECT_EQ(image::rgbBytes(0, 5), 0u);
  EXPECT_EQ(image::rgbBytes(70000, 70000), 0u);
  EXPECT_EQ(image::rgbBytes(400, 300), 360000u);
}

// JPEGs that Pillow writes as cameras and print tools do: CMYK is shown in
// its colours, a picture over the pixel guard is decoded at half size, and
// an Orientation-6 photo stands upright.
// A record may name any path as its picture: a pipe, a device or a folder
// is no picture, refused at once where reading it waited for a writer
// or read on without end.
TEST(ImageLayer, OnlyAPlainFileIsRead) {
  const std::string pipe = scratch("pipe.png");
  std::remove(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int w = 0, h = 0;
    for (const std::string &path :
         {pipe, std::string("/dev/zero"), std::filesystem::path(pipe).parent_path().string()})
      if (image::read(path.c_str(), &w, &h) ||
          std::string(image::readFailure()) != "The file cannot be opened.")
        _exit(1);
    _exit(0);
  }
  EXPECT_TRUE(childEndsWell(child, "the read"));
  std::remove(pipe.c_str());
}

TEST(ImageLayer, ReadsCmykHugeAndTurnedJpegs) {
  const std::string folder = scratch("photos");
  std::filesystem::create_directories(folder);
  ASSERT_EQ(std::system((std::string(DEBIAN_PYTHON3) + " " + MAKE_PHOTOS + " " + folder).c_str()), 0);
  // The colour at a point, each sample rounded to a step of 40 (JPEG is
  // not exact).
  auto at = [](const unsigned char *p, int w, int x, int y) {
    const unsigned char *px = p + (static_cast<std::size_t>(y) * w + x) * 3;
    return std::vector<int>{(px[0] + 20) / 40, (px[1] + 20) / 40, (px[2] + 20) / 40};
  };
  const std::vector<int> red{6, 0, 0}, blue{0, 0, 6}, green{0, 4, 0};
  const struct {
    const char *name;
    int w, h;
    int x1, y1;
    std::vector<int> colour1;
    int x2, y2;
    std::vector<int> colour2;
  } cases[] = {
      {"cmyk.jpg", 400, 300, 10, 150, red, 390, 150, blue},
      {"huge.jpg", 6000, 3000, 100, 1500, red, 5900, 1500, blue},
      {"upright.jpg", 300, 400, 150, 10, red, 150, 390, green},
  };
  for (const auto &c : cases) {
    int w = 0, h = 0;
    unsigned char *p = image::read((folder + "/" + c.name).c_str(), &w, &h);
    ASSERT_NE(p, nullptr) << c.name << ": " << image::readFailure();
    EXPECT_STREQ(image::readFailure(), "");
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(h, c.h) << c.name;
    if (w == c.w && h == c.h) {
      EXPECT_EQ(at(p, w, c.x1, c.y1), c.colour1) << c.name;
      EXPECT_EQ(at(p, w, c.x2, c.y2), c.colour2) << c.name;
    }
    image::freePixels(p);
  }
  std::filesystem::remove_all(folder);
}

// A binary PPM as Pillow writes it: "P6", width, height, 255, pixels.
std::vector<unsigned char> readPpm(const std::string &path, int *w, int *h) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int most = 0;
  in >> magic >> *w >> *h >> most;
  in.get();
  std::vector<unsigned char> p(static_cast<std::size_t>(*w) * *h * 3);
  in.read(reinterpret_cast<char *>(p.data()), static_cast<std::streamsize>(p.size()));
  EXPECT_TRUE(magic == "P6" && most == 255 && in) << path;
  return p;
}

// The kinds other programs write, Pillow and ImageMagick among them, each
// read as Pillow reads it (transparent parts on white) within a tolerance
// for rounding: of alpha, of 5- and 6-bit samples widened, of 16-bit ones
// cut, and of JPEG's decoding.
TEST(ImageLayer, ReadsWhatOtherProgramsWriteAsPillowDoes) {
  ASSERT_NE(std::string(IMAGEMAGICK_CONVERT).find("convert"), std::string::npos)
      << "ImageMagick is not installed (scripts/deps)";
  const std::string folder = scratch("pictures");
  std::filesystem::create_directories(folder);
  ASSERT_EQ(std::system(
                (std::string(DEBIAN_PYTHON3) + " " + MAKE_PICTURES + " " + folder + " " + IMAGEMAGICK_CONVERT)
                    .c_str()),
            0);
  const struct {
    const char *name;
    int tolerance;
  } cases[] = {
      {"p.png", 0},
      {"l.png", 0},
      {"la.png", 1},
      {"rgba.png", 1},
      {"grey16.png", 1},
      {"rgb16.png", 1},
      {"interlaced.png", 0},
      {"progressive.jpg", 2},
      {"cmyk.jpg", 2},
      {"animated.gif", 0},
      {"transparent.gif", 0},
      {"bmp1.bmp", 0},
      {"bmp4.bmp", 0},
      {"bmp8.bmp", 0},
      {"bmpgrey.bmp", 0},
      {"bmp24.bmp", 0},
      {"bmp32.bmp", 0},
      {"bmp565.bmp", 1},
      {"bmp555.bmp", 1},
      {"bmp32alpha.bmp", 1},
      {"os2.bmp", 0},
      {"rle8.bmp", 0},
      {"rle4.bmp", 0},
      {"topdown1.bmp", 0},
      {"topdown8.bmp", 0},
      {"topdown24.bmp", 0},
      // Alpha in 4 bits and in 1, measured against the source on white.
      {"argb4444.bmp", 18},
      {"argb1555.bmp", 9},
      {"argb1555v4.bmp", 9},
      // TGA of every kind: palette, RGB, grey, each plain and run-length;
      // 15- and 16-bit, grey with alpha, in each row and column order; maps
      // of 16- and 32-bit entries, and one whose first entry is index 200.
      {"p.tga", 0},
      {"rgb.tga", 0},
      {"rgba.tga", 1},
      {"l.tga", 0},
      {"prle.tga", 0},
      {"rle.tga", 0},
      {"lrle.tga", 0},
      {"la.tga", 1},
      {"rgb15.tga", 1},
      {"rgb16.tga", 1},
      {"topdown.tga", 0},
      {"righttoleft.tga", 0},
      {"pfirst.tga", 0},
      {"pmap16.tga", 1},
      {"pmap32.tga", 1},
      // PSD: RGB plain and run-length, 16-bit, grey, palette, with alpha.
      {"rle.psd", 0},
      {"plain.psd", 0},
      {"rgb16.psd", 1},
      {"grey.psd", 0},
      {"grey16.psd", 1},
      {"greyalpha.psd", 1},
      {"palette.psd", 0},
      {"alpha.psd", 1},
      // PNM: P1 to P6, 8 and 16 bits a sample (Pillow cuts 16 to 8 bits).
      {"p1.pbm", 0},
      {"p2x16.pgm", 1},
      {"p3.ppm", 0},
      {"p4.pbm", 0},
      {"p5.pgm", 0},
      {"p5x16.pgm", 1},
      {"p6.ppm", 0},
      {"p6x16.ppm", 1},
      {"p6x4.ppm", 0},
      {"interlaced.gif", 0},
      {"dithered.gif", 0},
  };
  for (const auto &c : cases) {
    const std::string path = folder + "/" + c.name;
    int ww = 0, wh = 0;
    const std::vector<unsigned char> want = readPpm(path + ".want.ppm", &ww, &wh);
    Read r(path);
    if (!r.pixels || r.w != ww || r.h != wh) {
      ADD_FAILURE() << c.name << ": " << r.w << " x " << r.h << " read, " << ww << " x " << wh << " wanted; "
                    << image::readFailure();
      continue;
    }
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
      if (std::abs(r.pixels[i] - want[i]) > worst) {
        worst = std::abs(r.pixels[i] - want[i]);
        worstAt = i;
      }
    const std::size_t pixel = worstAt / 3;
    EXPECT_LE(worst, c.tolerance) << c.name << ": sample " << worstAt % 3 << " of pixel ("
                                  << pixel % static_cast<std::size_t>(ww) << ", "
                                  << pixel / static_cast<std::size_t>(ww) << ") is " << int(r.pixels[worstAt])
                                  << ", Pillow reads " << int(want[worstAt]);
  }
  // CMYK is a kind of PSD not read; a run-length one cut short is damaged.
  Read cmyk(folder + "/cmyk.psd");
  EXPECT_EQ(cmyk.pixels, nullptr);
  EXPECT_STREQ(image::readFailure(), "The picture is of a kind of PSD this program does not show.");
  const std::string psd = bytesOf(folder + "/rle.psd");
  int w = 0, h = 0;
  EXPECT_EQ(decode(psd.substr(0, psd.size() - 40), &w, &h), nullptr);
  EXPECT_STREQ(image::readFailure(), "The picture is damaged or incomplete.");
  // Each kind read is a picture by its name too, as restore, thumbnails
  // and the media types tell pictures.
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".want.ppm")) {
      EXPECT_TRUE(image::isPictureName(name.c_str())) << name << " is read but not named a picture";
    }
  }
  std::filesystem::remove_all(folder);
}

// The image kinds the layer does not show are pictures only when every
// kind is asked for; each read kind is one either way.
TEST(ImageLayer, KindsItDoesNotShowArePicturesOfEveryKindOnly) {
  using image::PictureKinds;
  for (const char *name :
       {"a.tif", "a.TIFF", "a.pcx", "dir/a.WMF", "a.apm", "a.emf", "a.pax", "a.tla", "a.wbmp"}) {
    EXPECT_TRUE(image::isPictureName(name, PictureKinds::every)) << name;
    EXPECT_FALSE(image::isPictureName(name)) << name;
  }
  for (const char *name : {"a.txt", "a.tif/b", "tif", "a.mp3"})
    EXPECT_FALSE(image::isPictureName(name, PictureKinds::every)) << name;
  const auto read = image::pictureSuffixes(), every = image::pictureSuffixes(PictureKinds::every);
  for (const char *suffix : read) {
    EXPECT_TRUE(image::isPictureName(suffix)) << suffix;
    EXPECT_TRUE(std::any_of(every.begin(), every.end(), [&](const char *s) {
      return std::strcmp(s, suffix) == 0;
    })) << suffix;
  }
  EXPECT_EQ(every.size(), read.size() + 9);
}

TEST(ImageLayer, RefusesPicturesShorterThanTheirHeaderSays) {
  // Widths with row padding in BMP; the PNM files are written here.
  const int w = 63, h = 40;
  std::vector<unsigned char> p = noise(w, h);
  stbi_write_tga_with_rle = 0;
  const std::string bmp = scratch("s.bmp"), tga = scratch("s.tga"), jpg = scratch("s.jpg"),
                    png = scratch("s.png");
  ASSERT_TRUE(stbi_write_bmp(bmp.c_str(), w, h, 3, p.data()));
  ASSERT_TRUE(stbi_write_tga(tga.c_str(), w, h, 3, p.data()));
  ASSERT_TRUE(stbi_write_jpg(jpg.c_str(), w, h, 3, p.data(), 90));
  ASSERT_TRUE(stbi_write_png(png.c_str(), w, h, 3, p.data(), w * 3));
  std::vector<std::string> files;
  for (const std::string &path : {bmp, tga, jpg, png}) {
    files.push_back(bytesOf(path));
    std::remove(path.c_str());
  }
  const std::string pixels(p.begin(), p.end());
  files.push_back("P6\n63 40\n255\n" + pixels);
  files.push_back("P5 63 # a comment\n40\n255\n" + pixels.substr(0, w * h));
  files.push_back("P5 63 40 65535\n" + pixels.substr(0, w * h * 2));
  files.push_back("P4 63 40\n" + pixels.substr(0, 8 * h));
  for (const std::string &file : files) {
    int rw = 0, rh = 0;
    unsigned char *whole = decode(file, &rw, &rh);
    EXPECT_NE(whole, nullptr) << file.substr(0, 2);
    EXPECT_EQ(rw, w);
    image::freePixels(whole);
    rw = rh = -1;
    EXPECT_EQ(decode(file.substr(0, file.size() - 200), &rw, &rh), nullptr) << file.substr(0, 2);
    EXPECT_EQ(rw, -1);
  }
  // A BMP whose last row lacks its padding is whole.
  int rw = 0, rh = 0;
  unsigned char *unpadded = decode(files[0].substr(0, files[0].size() - 3), &rw, &rh);
  EXPECT_NE(unpadded, nullptr);
  image::freePixels(unpadded);
  EXPECT_EQ(decode(files[0].substr(0, files[0].size() - 4), &rw, &rh), nullptr);
  // A run-length TGA of 300 bytes whose header announces 8000 x 6000
  // pixels (its runs could fill 9,600 of them).
  std::string runs(300, '\x7f');
  runs.replace(0, 18, std::string("\0\0\x0a\0\0\0\0\0\0\0\0\0\x40\x1f\x70\x17\x18\0", 18));
  EXPECT_EQ(decode(runs, &rw, &rh), nullptr);
  EXPECT_STREQ(image::readFailure(), "The picture is damaged or incomplete.");
  // 150 bytes whose header announces 3,276,805 x 3 pixels.
  std::string tiny = files[0].substr(0, 150);
  tiny[18] = 0x05;
  tiny[19] = 0x00;
  tiny[20] = 0x32;
  tiny[21] = 0x00;
  tiny[22] = 3;
  EXPECT_EQ(decode(tiny, &rw, &rh), nullptr);
}

// Netpbm pictures written by hand where other programs write no such
// file: comments anywhere between numbers, plain bits without blanks,
// largest values from 1 to 65535 (values above it taken as it); and the
// headers and data that are refused.
TEST(ImageLayer, ReadsEveryNetpbmKindAndRefusesBrokenOnes) {
  using namespace std::string_literals;
  const std::string w = "\xff\xff\xff", k = std::string(3, '\0');
  const struct {
    std::string file;
    std::string pixels; // RGB, empty when refused
    std::string failure;
  } cases[] = {
      {"P1\n# bits\n3 2\n1 0 1\n010\n", k + w + k + w + k + w, ""},
      {"P4 3 2\n\xa0\x40", k + w + k + w + k + w, ""},
      {"P4 9 1\n\x80\x80", k + w + w + w + w + w + w + w + k, ""},
      {"P2 3 1 15 0 # dark\n15 20", k + w + w, ""},
      {"P2 1 1 1 1", w, ""},
      {"P3 1 1 65535 65535 0 32768", "\xff\x00\x80"s, ""},
      {"P5 2 1 65535\n\x80\x00\xff\xff"s, "\x80\x80\x80" + w, ""},
      {"P6 1 1 1000\n\x03\xe8\x00\x00\x01\xf4"s, "\xff\x00\x80"s, ""},
      {"P6\n1\n1\n255\n\x01\x02\x03P6 1 1 255 \x04\x05\x06", "\x01\x02\x03", ""},
      {"P2 1 1 0 0", "", "The picture is damaged or incomplete."},
      {"P2 1 1 65536 0", "", "The picture is damaged or incomplete."},
      {"P3 1 1 255 1 2", "", "The picture is damaged or incomplete."},
      {"P1 2 1 0 2", "", "The picture is damaged or incomplete."},
      {"P5 2 1 255\x01\x02", "", "The picture is damaged or incomplete."},
      {"P5 1 1 255\n", "", "The picture is damaged or incomplete."},
      {"P5x 1 1 255\n\x01", "", "The picture is damaged or incomplete."},
      {"P6 0 1 255\n", "", "The picture is damaged or incomplete."},
      {"P5 100000 100000 255\n\x01", "", "The picture is too large to show (100000 x 100000 pixels)."},
      // Sides too long to hold, given as the file writes them.
      {"P5 99999999999999999999999 2 255\n\x01", "",
       "The picture is too large to show (99999999999999999999999 x 2 pixels)."},
      {"P6 3\n# tall\n00012345678901234 255\n\x01", "",
       "The picture is too large to show (3 x 12345678901234 pixels)."},
      {"P4 1" + std::string(59, '0') + " 1\n\x01", "",
       "The picture is too large to show (1" + std::string(39, '0') + "... x 1 pixels)."},
      {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n\x01", "",
       "The file is not a picture of a kind this program shows."},
  };
  for (const auto &c : cases) {
    int rw = 0, rh = 0;
    unsigned char *got = decode(c.file, &rw, &rh);
    if (c.pixels.empty()) {
      EXPECT_EQ(got, nullptr) << c.file;
      EXPECT_EQ(image::readFailure(), c.failure) << c.file;
    } else if (!got) {
      ADD_FAILURE() << c.file << ": " << image::readFailure();
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(got), static_cast<std::size_t>(rw) * rh * 3), c.pixels)
          << c.file;
    }
    image::freePixels(got);
  }
}

// A TGA header: kind, colour map (first index, length, bits an entry),
// sides, bits a pixel, order flags (0x20 top-down, 0x10 right to left).
std::string tgaHeader(int kind, int first, int length, int entryBits, int w, int h, int depth, int flags = 0,
                      int idLength = 0) {
  std::string head(18, '\0');
  head[0] = static_cast<char>(idLength);
  head[1] = length > 0 ? 1 : 0;
  head[2] = static_cast<char>(kind);
  const std::pair<std::size_t, int> words[] = {{3, first}, {5, length}, {12, w}, {14, h}};
  for (const auto &[at, value] : words) {
    head[at] = static_cast<char>(value & 0xFF);
    head[at + 1] = static_cast<char>(value >> 8);
  }
  head[7] = static_cast<char>(entryBits);
  head[16] = static_cast<char>(depth);
  head[17] = static_cast<char>(flags);
  return head;
}

// TGAs written by hand where other programs write no such file: 16-bit
// indices into a map that starts past entry 0, indices outside the map,
// run-length packets that run on into the next row or past the picture's
// end; and the ones that are refused.
TEST(ImageLayer, ReadsHandMadeTgaAndRefusesBrokenOnes) {
  using namespace std::string_literals;
  const std::string damaged = "The picture is damaged or incomplete.";
  const struct {
    std::string file;
    std::string pixels; // RGB, top row first; empty when refused
    std::string failure;
  } cases[] = {
      // Indices 300 and 301 name the map's two entries (blue first).
      {tgaHeader(1, 300, 2, 24, 2, 1, 16) + "\x03\x02\x01\x06\x05\x04"s + "\x2c\x01\x2d\x01"s,
       "\x01\x02\x03\x04\x05\x06"s, ""},
      // Index 7 is outside the map; an identifier of 3 bytes comes first.
      {tgaHeader(1, 0, 1, 24, 2, 1, 8, 0, 3) + "abc" + "\x03\x02\x01"s + "\x00\x07"s,
       "\x01\x02\x03\x00\x00\x00"s, ""},
      // The last entry, then the index just past the map's end, counted
      // from 0 and from 300.
      {tgaHeader(1, 0, 3, 24, 2, 1, 8) + "\x03\x02\x01\x06\x05\x04\x09\x08\x07"s + "\x02\x03"s,
       "\x07\x08\x09\x00\x00\x00"s, ""},
      {tgaHeader(1, 300, 2, 24, 2, 1, 16) + "\x03\x02\x01\x06\x05\x04"s + "\x2d\x01\x2e\x01"s,
       "\x04\x05\x06\x00\x00\x00"s, ""},
      // Bottom-up 2 x 2 grey: a run of three 10s, then one 20 as it is.
      {tgaHeader(11, 0, 0, 0, 2, 2, 8) + "\x82\x0a\x00\x14"s,
       std::string(3, 10) + std::string(3, 20) + std::string(6, 10), ""},
      // A run of six on a picture of one pixel.
      {tgaHeader(11, 0, 0, 0, 1, 1, 8) + "\x85\x09"s, std::string(3, 9), ""},
      {tgaHeader(11, 0, 0, 0, 2, 1, 8) + "\x01\x09"s, "", damaged},
      {tgaHeader(1, 0, 4, 24, 1, 1, 8) + std::string(11, '\0'), "", damaged},
      {tgaHeader(1, 0, 0, 24, 1, 1, 8) + "\x00"s, "",
       "The file is not a picture of a kind this program shows."},
      {tgaHeader(3, 0, 0, 0, 8, 1, 1) + "\xff"s, "",
       "The file is not a picture of a kind this program shows."},
      {tgaHeader(2, 0, 0, 0, 65535, 65535, 24) + "\x00"s, "",
       "The picture is too large to show (65535 x 65535 pixels)."},
  };
  for (const auto &c : cases) {
    int rw = 0, rh = 0;
    unsigned char *got = decode(c.file, &rw, &rh);
    if (c.pixels.empty()) {
      EXPECT_EQ(got, nullptr) << testing::PrintToString(c.file);
      EXPECT_EQ(image::readFailure(), c.failure) << testing::PrintToString(c.file);
    } else if (!got) {
      ADD_FAILURE() << testing::PrintToString(c.file) << ": " << image::readFailure();
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(got), static_cast<std::size_t>(rw) * rh * 3), c.pixels)
          << testing::PrintToString(c.file);
    }
    image::freePixels(got);
  }
}

// Run-length (PackBits) rows of a 3 x 1 grey PSD, each row within its own
// packed length: the bytes after that length belong to what follows and
// must not finish the row.
TEST(ImageLayer, ReadsPackBitsRowsOnlyWithinTheirLength) {
  using namespace std::string_literals;
  // Header (version 1, one channel, 1 x 3, 8 bits, grey), three empty
  // sections, run-length coding.
  const std::string head = "8BPS\0\x01"s + std::string(6, '\0') + "\0\x01\0\0\0\x01\0\0\0\x03\0\x08\0\x01"s +
                           std::string(12, '\0') + "\0\x01"s;
  const struct {
    std::string packed; // the row's packed length and bytes, then what follows
    std::string pixels; // RGB; empty when refused
  } cases[] = {
      // Three of 0x40, after a no-op byte (-128).
      {"\0\x03\x80\xfe\x40"s, std::string(9, '\x40')},
      {"\0\x04\x02\x01\x02\x03"s, "\x01\x01\x01\x02\x02\x02\x03\x03\x03"s},
      // One byte as it is; the length ends before the row does.
      {"\0\x02\x00\x40"s + "\x01\x40\x40"s, ""},
      // A run's count whose byte lies past the length.
      {"\0\x01\xfe"s + "\x40"s, ""},
      // Literal bytes past the length.
      {"\0\x02\x02\x01"s + "\x02\x03"s, ""},
  };
  for (const auto &c : cases) {
    int rw = 0, rh = 0;
    unsigned char *got = decode(head + c.packed, &rw, &rh);
    if (c.pixels.empty()) {
      EXPECT_EQ(got, nullptr) << testing::PrintToString(c.packed);
      EXPECT_STREQ(image::readFailure(), "The picture is damaged or incomplete.");
    } else if (!got) {
      ADD_FAILURE() << testing::PrintToString(c.packed) << ": " << image::readFailure();
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(got), static_cast<std::size_t>(rw) * rh * 3), c.pixels)
          << testing::PrintToString(c.packed);
    }
    image::freePixels(got);
  }
}

// A camera-sized 16-bit picture, grey and RGB: every sample in place (a
// reader that took the samples for 8-bit ones read past its block).
TEST(ImageLayer, ReadsLarge16BitNetpbmPictures) {
  const int w = 3000, h = 2000;
  for (const int channels : {1, 3}) {
    std::string file =
        (channels == 1 ? "P5 " : "P6 ") + std::to_string(w) + " " + std::to_string(h) + " 65535\n";
    const std::size_t header = file.size();
    file.resize(header + static_cast<std::size_t>(w) * h * channels * 2);
    // Sample (x, y, c): the high byte x + c, the low byte y, mod 256.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c) {
          const std::size_t at = header + ((static_cast<std::size_t>(y) * w + x) * channels + c) * 2;
          file[at] = static_cast<char>((x + c) & 0xFF);
          file[at + 1] = static_cast<char>(y & 0xFF);
        }
    int rw = 0, rh = 0;
    unsigned char *got = decode(file, &rw, &rh);
    ASSERT_NE(got, nullptr) << image::readFailure();
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    int wrong = 0;
    for (int y = 0; y < h && wrong < 5; y += 7)
      for (int x = 0; x < w && wrong < 5; x += 3)
        for (int c = 0; c < 3; ++c) {
          const unsigned sample = ((x + (channels == 3 ? c : 0)) & 0xFF) << 8 | (y & 0xFF);
          const unsigned want = (sample * 255 + 32767) / 65535;
          const unsigned read = got[(static_cast<std::size_t>(y) * w + x) * 3 + c];
          if (read != want && ++wrong <= 5)
            ADD_FAILURE() << channels << " channel(s): sample " << c << " of (" << x << ", " << y << ") is "
                          << read << ", not " << want;
        }
    image::freePixels(got);
  }
}

TEST(ImageLayer, AFailedWriteLeavesThePreviousFile) {
  std::vector<unsigned char> p = noise(200, 200);
  const std::string jpg = scratch("keep.jpg");
  std::ofstream(jpg, std::ios::binary) << "the picture before";
  ASSERT_EQ(chmod(jpg.c_str(), 0640), 0);
  // Files may not grow past 2000 bytes: the JPEG cannot be written whole.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 2000;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = image::writeJpeg(jpg.c_str(), p.data(), 200, 200, 600, 90);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(bytesOf(jpg), "the picture before");
  const std::string prefix = std::filesystem::path(jpg).filename().string() + ".";
  for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(jpg).parent_path()))
    EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << "left behind: " << entry.path();
  // A whole write replaces the file and keeps its mode; through a link the
  // link stays and its file is replaced.
  const std::string link = scratch("link.jpg");
  ASSERT_EQ(symlink(jpg.c_str(), link.c_str()), 0);
  ASSERT_TRUE(image::writeJpeg(link.c_str(), p.data(), 200, 200, 600, 90));
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(jpg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int w = 0, h = 0, n = 0;
  EXPECT_EQ(stbi_info(jpg.c_str(), &w, &h, &n), 1);
  EXPECT_EQ(w, 200);
  // A pipe is no file to replace.
  const std::string pipe = scratch("pipe.jpg");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(image::writeJpeg(pipe.c_str(), p.data(), 200, 200, 600, 90));
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  for (const std::string &path : {jpg, link, pipe})
    std::remove(path.c_str());
}

// A write killed part-way leaves its marked temporary beside the picture:
// the next write of it removes that, and leaves a file of the user's that
// only looks like a temporary of the old kind.
TEST(ImageLayer, TheNextWriteRemovesWhatAKilledOneLeft) {
  TempDir dir;
  const std::string png = dir.file("picture.png");
  const LeftoversBeside beside(png);
  ASSERT_TRUE(beside.made());
  const std::vector<unsigned char> p = halves(8, 6);
  const mode_t mask = umask(027);
  const bool written = image::writePng(png.c_str(), p.data(), 8, 6, 24);
  umask(mask);
  ASSERT_TRUE(written);
  EXPECT_TRUE(beside.onlyTheKilledWritesGone());
  // A new picture, with the mode a create gives.
  struct stat st;
  ASSERT_EQ(stat(png.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int w = 0, h = 0, n = 0;
  unsigned char *back = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 6);
  if (w == 8 && h == 6) {
    EXPECT_EQ(std::vector<unsigned char>(back, back + p.size()), p);
  }
  stbi_image_free(back);
}

TEST(ImageLayer, ResizesAndWritesJpegThatAnotherDecoderReads) {
  std::vector<unsigned char> p = halves(400, 300);
  for (int method : {1, 10}) {
    std::vector<unsigned char> small(100 * 75 * 3);
    ASSERT_TRUE(image::resize(p.data(), 400, 300, 1200, small.data(), 100, 75, 300, 3, method));
    EXPECT_EQ(small[(10 * 100 + 5) * 3], 255) << method;
    EXPECT_EQ(small[(10 * 100 + 95) * 3 + 2], 255) << method;
    std::vector<unsigned char> big(800 * 600 * 3);
    ASSERT_TRUE(image::resize(p.data(), 400, 300, 1200, big.data(), 800, 600, 2400, 3, method));
    EXPECT_EQ(big[(300 * 800 + 10) * 3], 255) << method;
  }
  std::vector<unsigned char> out(10);
  EXPECT_FALSE(image::resize(p.data(), 400, 300, 1200, out.data(), 0, 75, 0, 3, 10));
  const std::string jpg = scratch("w.jpg");
  ASSERT_TRUE(image::writeJpeg(jpg.c_str(), p.data(), 400, 300, 1200, 50));
  int w = 0, h = 0, n = 0;
  unsigned char *back = stbi_load(jpg.c_str(), &w, &h, &n, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  EXPECT_GT(back[(150 * 400 + 20) * 3], 200);
  stbi_image_free(back);
  std::remove(jpg.c_str());
  EXPECT_FALSE(image::writeJpeg(scratch("no/such/dir/w.jpg").c_str(), p.data(), 400, 300, 1200, 50));
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(image::writeJpeg("/dev/full", p.data(), 400, 300, 1200, 50));
  }
}

} // namespace
