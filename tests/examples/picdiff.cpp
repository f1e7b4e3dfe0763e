// picdiff [-t PERCENT] [-o ACTUAL.png] EXPECTED.png ACTUAL.png|ACTUAL.xwd
//
// Compares a picture with the expected one. Without -t every pixel must be
// the same. With -t only the part of the screen that the expected picture's
// windows cover counts (the box of pixels that differ from its top left
// corner, the desktop colour), a pixel differs when a colour channel is off
// by more than a little, and at most PERCENT per cent of them may differ:
// so a screenshot of a real display (xwd) compares with a headless picture.
// -o writes the actual picture as PNG, to look at. Status 0 when alike, 1
// when not, 2 on unreadable input.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb; // 0xRRGGBB
  uint32_t at(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

bool readPng(const char *path, Picture *p) {
  cairo_surface_t *s = cairo_image_surface_create_from_png(path);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  // Drawn onto an RGB24 surface whatever the file's format.
  p->width = cairo_image_surface_get_width(s);
  p->height = cairo_image_surface_get_height(s);
  cairo_surface_t *flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p->width, p->height);
  cairo_t *cr = cairo_create(flat);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(flat);
  const unsigned char *data = cairo_image_surface_get_data(flat);
  int stride = cairo_image_surface_get_stride(flat);
  p->rgb.resize(size_t(p->width) * p->height);
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x)
      p->rgb[size_t(y) * p->width + x] =
          *reinterpret_cast<const uint32_t *>(data + size_t(y) * stride + size_t(x) * 4) & 0xFFFFFF;
  cairo_surface_destroy(flat);
  cairo_surface_destroy(s);
  return true;
}

uint32_t bigEndian(const unsigned char *b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// The channel of a pixel under a mask, scaled to 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
  if (!mask)
    return 0;
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255 / max;
}

// An xwd dump of a true-colour screen (ZPixmap, 24 or 32 bits a pixel).
bool readXwd(const char *path, Picture *p) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (f.size() < 100)
    return false;
  uint32_t h[25];
  for (int i = 0; i < 25; ++i)
    h[i] = bigEndian(&f[size_t(i) * 4]);
  uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5], byteOrder = h[7];
  uint32_t bpp = h[11], bytesPerLine = h[12], masks[3] = {h[14], h[15], h[16]}, ncolors = h[19];
  size_t start = size_t(headerSize) + size_t(ncolors) * 12;
  if (format != 2 || (bpp != 32 && bpp != 24) || width > 16384 || height > 16384 ||
      start + size_t(bytesPerLine) * height > f.size())
    return false;
  p->width = int(width);
  p->height = int(height);
  p->rgb.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char *b = &f[start + size_t(y) * bytesPerLine + size_t(x) * (bpp / 8)];
      uint32_t v = 0;
      for (uint32_t i = 0; i < bpp / 8; ++i)
        v |= uint32_t(b[i]) << (byteOrder ? (bpp / 8 - 1 - i) * 8 : i * 8);
      p->rgb[size_t(y) * width + x] =
          channel(v, masks[0]) << 16 | channel(v, masks[1]) << 8 | channel(v, masks[2]);
    }
  return true;
}

bool readPicture(const char *path, Picture *p) {
  size_t n = strlen(path);
  return n > 4 && !strcmp(path + n - 4, ".xwd") ? readXwd(path, p) : readPng(path, p);
}

bool writePng(const Picture &p, const char *path) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
  unsigned char *data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y)
    memcpy(data + size_t(y) * stride, &p.rgb[size_t(y) * p.width], size_t(p.width) * 4);
  cairo_surface_mark_dirty(s);
  bool ok = cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > 24 || d < -24)
      return false;
  }
  return true;
}

int exact(const Picture &want, const Picture &got) {
  if (want.width != got.width || want.height != got.height) {
    fprintf(stderr, "picdiff: %dx%d expected, %dx%d found\n", want.width, want.height, got.width, got.height);
    return 1;
  }
  long differ = 0;
  for (size_t i = 0; i < want.rgb.size(); ++i)
    differ += want.rgb[i] != got.rgb[i];
  if (differ)
    fprintf(stderr, "picdiff: %ld pixels differ\n", differ);
  return differ ? 1 : 0;
}

int tolerant(const Picture &want, const Picture &got, double percent) {
  uint32_t desktop = want.at(0, 0);
  int x0 = want.width, y0 = want.height, x1 = -1, y1 = -1;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (want.at(x, y) != desktop) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0 || x1 >= got.width || y1 >= got.height) {
    fprintf(stderr, "picdiff: the expected windows do not fit the actual picture\n");
    return 1;
  }
  long differ = 0, all = long(x1 - x0 + 1) * (y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      differ += !near(want.at(x, y), got.at(x, y));
  double share = 100.0 * differ / all;
  if (share > percent) {
    fprintf(stderr, "picdiff: %.2f%% of the %ld pixels at %d,%d %dx%d differ (%.2f%% allowed)\n", share, all,
            x0, y0, x1 - x0 + 1, y1 - y0 + 1, percent);
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  double percent = -1;
  const char *out = nullptr;
  int opt;
  while ((opt = getopt(argc, argv, "t:o:")) != -1) {
    if (opt == 't')
      percent = atof(optarg);
    else if (opt == 'o')
      out = optarg;
    else
      return 2;
  }
  if (argc - optind != 2) {
    fprintf(stderr, "usage: picdiff [-t PERCENT] [-o ACTUAL.png] EXPECTED.png ACTUAL.png|ACTUAL.xwd\n");
    return 2;
  }
  Picture want, got;
  if (!readPicture(argv[optind], &want) || !readPicture(argv[optind + 1], &got)) {
    fprintf(stderr, "picdiff: cannot read %s or %s\n", argv[optind], argv[optind + 1]);
    return 2;
  }
  if (out && !writePng(got, out))
    fprintf(stderr, "picdiff: cannot write %s\n", out);
  return percent < 0 ? exact(want, got) : tolerant(want, got, percent);
}
