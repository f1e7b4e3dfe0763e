#include "image/image.h"
#include "image/bmp.h"
#include "image/pnm.h"
#include "image/psd.h"
#include "image/tga.h"
#include "posix/durable.h"
#include "posix/plainfile.h"
#include "posix/temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>
#include <stb_image.h>

namespace image {

std::size_t rgbBytes(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
    return 0;
  return static_cast<std::size_t>(width * height * 3);
}

void freePixels(unsigned char *pixels) { std::free(pixels); }

namespace {

// libjpeg reports errors through error_exit, which must not return.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  // The data ended before the picture did: libjpeg only warns and fills the
  // rest with grey.
  bool truncated;
};

void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1); }
void jpegNoMessage(j_common_ptr) {}

void jpegWarning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegError *>(info->err)->truncated = true;
}

JpegError *jpegErrors(JpegError &e) {
  jpeg_std_error(&e.manager);
  e.manager.error_exit = jpegFail;
  e.manager.emit_message = jpegWarning;
  e.truncated = false;
  e.manager.output_message = jpegNoMessage;
  return &e;
}

// Why the last read of this thread gave no picture; empty after one that did.
thread_local std::string gFailure;

unsigned char *fail(std::string why) {
  gFailure = std::move(why);
  return nullptr;
}

unsigned char *failDamaged() { return fail("The picture is damaged or incomplete."); }

// `sides` is "width x height".
unsigned char *failTooLarge(const std::string &sides) {
  return fail("The picture is too large to show (" + sides + " pixels).");
}

unsigned char *failTooLarge(int64_t width, int64_t height) {
  return failTooLarge(std::to_string(width) + " x " + std::to_string(height));
}

// ---- EXIF orientation ----
// The Orientation tag (0x0112) of the first image directory of an APP1
// "Exif" segment: 1 upright, 2 to 8 the flips and turns that make the
// stored pixels upright. 1 where there is none or it is out of range.

int exifOrientation(const unsigned char *d, std::size_t size) {
  if (size < 14 || std::memcmp(d, "Exif\0\0", 6) != 0)
    return 1;
  const unsigned char *t = d + 6;
  const std::size_t n = size - 6;
  const bool little = t[0] == 'I' && t[1] == 'I';
  if (!little && !(t[0] == 'M' && t[1] == 'M'))
    return 1;
  auto u16 = [&](std::size_t at) -> uint32_t {
    return little ? t[at] | t[at + 1] << 8 : t[at] << 8 | t[at + 1];
  };
  auto u32 = [&](std::size_t at) -> uint32_t {
    return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
  };
  const uint32_t ifd = u32(4);
  if (ifd < 8 || ifd > n - 2)
    return 1;
  const uint32_t entries = u16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    const std::size_t at = ifd + 2 + static_cast<std::size_t>(i) * 12;
    if (at + 12 > n)
      return 1;
    // A SHORT (type 3) with one value, held in the entry itself.
    if (u16(at) == 0x0112 && u16(at + 2) == 3) {
      const uint32_t value = u16(at + 8);
      return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
  }
  return 1;
}

// The pixels turned and flipped as the orientation says, into a new block
// (the old one freed); the sides swap for orientations 5 to 8.
unsigned char *orient(unsigned char *pixels, int *width, int *height, int orientation) {
  if (orientation <= 1)
    return pixels;
  const int w = *width, h = *height;
  const bool swap = orientation >= 5;
  const int ow = swap ? h : w, oh = swap ? w : h;
  auto *out = static_cast<unsigned char *>(std::malloc(rgbBytes(ow, oh)));
  if (!out) {
    std::free(pixels);
    return nullptr;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int ox = x, oy = y;
      switch (orientation) {
      case 2: ox = w - 1 - x; break;
      case 3:
        ox = w - 1 - x;
        oy = h - 1 - y;
        break;
      case 4: oy = h - 1 - y; break;
      case 5:
        ox = y;
        oy = x;
        break;
      case 6:
        ox = h - 1 - y;
        oy = x;
        break;
      case 7:
        ox = h - 1 - y;
        oy = w - 1 - x;
        break;
      case 8:
        ox = y;
        oy = w - 1 - x;
        break;
      default: break;
      }
      std::memcpy(out + (static_cast<std::size_t>(oy) * ow + ox) * 3,
                  pixels + (static_cast<std::size_t>(y) * w + x) * 3, 3);
    }
  std::free(pixels);
  *width = ow;
  *height = oh;
  return out;
}

// CMYK samples (inverted, as Adobe's programs and most others store them,
// when the file carries Adobe's marker) to RGB.
void cmykToRgb(const unsigned char *cmyk, unsigned char *rgb, std::size_t pixels, bool inverted) {
  for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<unsigned char>((v * k + 127) / 255);
    }
  }
}

// The smallest reduction of libjpeg's (1/1, 1/2, 1/4, 1/8) that brings the
// picture under the pixel guard; 0 when even 1/8 does not.
unsigned jpegReduction(int64_t width, int64_t height) {
  for (unsigned denom = 1; denom <= 8; denom *= 2)
    if (rgbBytes((width + denom - 1) / denom, (height + denom - 1) / denom) != 0)
      return denom;
  return 0;
}

// Only plain data lives between setjmp and a longjmp back to it. A picture
// over the pixel guard is decoded reduced; CMYK and YCCK pictures are
// turned into RGB; the EXIF orientation is applied.
unsigned char *decodeJpeg(const unsigned char *data, std::size_t size, int *width, int *height) {
  jpeg_decompress_struct info;
  JpegError errors;
  info.err = &jpegErrors(errors)->manager;
  unsigned char *volatile pixels = nullptr;
  unsigned char *volatile line = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(line);
    return failDamaged();
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  int orientation = 1;
  for (jpeg_saved_marker_ptr m = info.marker_list; m && orientation == 1; m = m->next)
    if (m->marker == JPEG_APP0 + 1)
      orientation = exifOrientation(m->data, m->data_length);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  const unsigned reduction = jpegReduction(info.image_width, info.image_height);
  if (reduction == 0) {
    const int64_t w = info.image_width, h = info.image_height;
    jpeg_destroy_decompress(&info);
    return failTooLarge(w, h);
  }
  info.scale_num = 1;
  info.scale_denom = reduction;
  jpeg_start_decompress(&info);
  const std::size_t bytes = rgbBytes(info.output_width, info.output_height);
  if (bytes == 0 || info.output_components != (cmyk ? 4 : 3)) {
    jpeg_destroy_decompress(&info);
    return fail("The picture's colours are of a kind this program does not show.");
  }
  pixels = static_cast<unsigned char *>(std::malloc(bytes));
  if (cmyk)
    line = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(info.output_width) * 4));
  if (!pixels || (cmyk && !line)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(line);
    return fail("There is not enough memory to show the picture.");
  }
  const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 3;
  while (info.output_scanline < info.output_height) {
    unsigned char *out = pixels + info.output_scanline * rowBytes;
    JSAMPROW row = cmyk ? line : out;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk)
      cmykToRgb(line, out, info.output_width, info.saw_Adobe_marker != 0);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::free(line);
  if (errors.truncated) {
    std::free(pixels);
    return failDamaged();
  }
  int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  unsigned char *upright = orient(pixels, &w, &h, orientation);
  if (!upright)
    return fail("There is not enough memory to show the picture.");
  *width = w;
  *height = h;
  return upright;
}

// Transparent parts are laid on white, as a page shows them, blending the
// stored colours as browsers and other programs do.
void layOnWhite(const unsigned char *rgba, unsigned char *rgb, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4, rgb += 3)
    for (int c = 0; c < 3; ++c)
      rgb[c] = onWhite(rgba[c], rgba[3]);
}

unsigned char *decodePng(const unsigned char *data, std::size_t size, int *width, int *height) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size))
    return failDamaged();
  // Read with its alpha and laid on white here: libpng would blend in
  // linear light, lighter than every other program shows the picture.
  png.format = PNG_FORMAT_RGBA;
  // A 16-bit PNG without gamma is sRGB as other programs show it, not the
  // linear light libpng would assume.
  png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const std::size_t bytes = rgbBytes(png.width, png.height);
  if (bytes == 0) {
    png_image_free(&png);
    return failTooLarge(png.width, png.height);
  }
  auto *rgba = static_cast<unsigned char *>(std::malloc(bytes / 3 * 4));
  auto *pixels = static_cast<unsigned char *>(std::malloc(bytes));
  if (!rgba || !pixels) {
    png_image_free(&png);
    std::free(rgba);
    std::free(pixels);
    return fail("There is not enough memory to show the picture.");
  }
  if (!png_image_finish_read(&png, nullptr, rgba, static_cast<png_int_32>(png.width * 4), nullptr)) {
    png_image_free(&png);
    std::free(rgba);
    std::free(pixels);
    return failDamaged();
  }
  layOnWhite(rgba, pixels, bytes / 3);
  std::free(rgba);
  *width = static_cast<int>(png.width);
  *height = static_cast<int>(png.height);
  return pixels;
}

// ---- The layer's own readers ----

unsigned char *decoded(DecodeStatus status, unsigned char *pixels, int64_t w, int64_t h, const char *kind,
                       int *width, int *height) {
  switch (status) {
  case DecodeStatus::Decoded: break;
  case DecodeStatus::Damaged: return failDamaged();
  case DecodeStatus::TooLarge: return failTooLarge(w, h);
  case DecodeStatus::Unsupported:
    return fail(std::string("The picture is of a kind of ") + kind + " this program does not show.");
  case DecodeStatus::NoMemory: return fail("There is not enough memory to show the picture.");
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return pixels;
}

using OwnDecoder = DecodeStatus (*)(const unsigned char *, std::size_t, unsigned char **, int64_t *,
                                    int64_t *);

// A picture through one of the layer's own readers; `kind` names it in
// the message for a kind the reader does not show.
unsigned char *decodeOwn(OwnDecoder decode, const char *kind, const unsigned char *data, std::size_t size,
                         int *width, int *height) {
  unsigned char *pixels = nullptr;
  int64_t w = 0, h = 0;
  const DecodeStatus status = decode(data, size, &pixels, &w, &h);
  return decoded(status, pixels, w, h, kind, width, height);
}

// A Netpbm header may announce sides of any number of digits: a message
// gives them as the file writes them, not as the reader holds them.
unsigned char *decodeNetpbm(const unsigned char *data, std::size_t size, int *width, int *height) {
  unsigned char *pixels = nullptr;
  int64_t w = 0, h = 0;
  const DecodeStatus status = decodePnm(data, size, &pixels, &w, &h);
  if (status == DecodeStatus::TooLarge)
    return failTooLarge(pnmSides(data, size));
  return decoded(status, pixels, w, h, "PNM", width, height);
}

// ---- GIF, through stb_image ----
// Only GIF reaches stb_image, whose other readers (TGA among them, which
// misplaces a colour map that does not start at entry 0) are not used.

bool isGif(const unsigned char *d, std::size_t size) { return size >= 4 && std::memcmp(d, "GIF8", 4) == 0; }
bool isPng(const unsigned char *d, std::size_t size) {
  return size >= 4 && std::memcmp(d, "\x89PNG", 4) == 0;
}

// What stb_image would take as a JPEG: a 0xFF, any number of fill bytes
// 0xFF, then the start marker. libjpeg reads the plain form and refuses
// the others as damaged, so that none reaches stb_image.
bool isJpeg(const unsigned char *d, std::size_t size) {
  if (d[0] != 0xFF)
    return false;
  std::size_t at = 1;
  while (at < size && d[at] == 0xFF)
    ++at;
  return at < size && d[at] == 0xD8;
}

unsigned char *decodeGif(const unsigned char *data, std::size_t size, int *width, int *height) {
  int w = 0, h = 0, components = 0;
  const int length = size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
  // The size the header announces is checked before anything is made.
  if (!stbi_info_from_memory(data, length, &w, &h, &components))
    return fail("The file is not a picture of a kind this program shows.");
  if (size > static_cast<std::size_t>(INT32_MAX) || rgbBytes(w, h) == 0)
    return failTooLarge(w, h);
  // With its alpha, so that a transparent colour is laid on white as a
  // PNG's transparent parts are.
  unsigned char *rgba = stbi_load_from_memory(data, length, &w, &h, &components, 4);
  if (!rgba)
    return failDamaged();
  const std::size_t bytes = rgbBytes(w, h);
  auto *pixels = bytes ? static_cast<unsigned char *>(std::malloc(bytes)) : nullptr;
  if (pixels)
    layOnWhite(rgba, pixels, bytes / 3);
  stbi_image_free(rgba);
  if (!pixels)
    return fail("There is not enough memory to show the picture.");
  *width = w;
  *height = h;
  return pixels;
}

} // namespace

const char *readFailure() { return gFailure.c_str(); }

unsigned char *readMemory(const unsigned char *data, std::size_t size, int *width, int *height) {
  gFailure.clear();
  if (!data || size < 4)
    return fail("The file is not a picture of a kind this program shows.");
  if (isJpeg(data, size))
    return decodeJpeg(data, size, width, height);
  if (isPng(data, size))
    return decodePng(data, size, width, height);
  if (isBmp(data, size))
    return decodeOwn(decodeBmp, "BMP", data, size, width, height);
  if (isPnm(data, size))
    return decodeNetpbm(data, size, width, height);
  if (isPsd(data, size))
    return decodeOwn(decodePsd, "PSD", data, size, width, height);
  if (isGif(data, size))
    return decodeGif(data, size, width, height);
  // TGA has no signature: it is tried last, on what its header says.
  if (isTga(data, size))
    return decodeOwn(decodeTga, "TGA", data, size, width, height);
  return fail("The file is not a picture of a kind this program shows.");
}

unsigned char *read(const char *path, int *width, int *height) {
  // Only a plain file is a picture.
  std::FILE *f = posixfile::openPlain(path, "rb");
  if (!f)
    return fail("The file cannot be opened.");
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed)
    return fail("The file cannot be read.");
  return readMemory(bytes.data(), bytes.size(), width, height);
}

namespace {

void nearest(const unsigned char *src, int sw, int sh, std::size_t srcRow, unsigned char *dst, int dw, int dh,
             std::size_t dstRow, int bpp) {
  for (int y = 0; y < dh; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y) * sh / dh);
    for (int x = 0; x < dw; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * sw / dw);
      std::memcpy(dst + y * dstRow + static_cast<std::size_t>(x) * bpp,
                  src + sy * srcRow + static_cast<std::size_t>(sx) * bpp, static_cast<std::size_t>(bpp));
    }
  }
}

// One axis of a box filter: the weights of the source samples covering each
// destination sample.
struct Span {
  int first;
  std::vector<double> weights;
};

std::vector<Span> boxSpans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double lo = i * scale, hi = (i + 1) * scale;
    Span &s = spans[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(lo);
    for (int j = s.first; j < from && j < hi; ++j) {
      const double overlap = std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j));
      s.weights.push_back(overlap / scale);
    }
  }
  return spans;
}

// Bilinear spans: two neighbours weighted by distance, for enlarging.
std::vector<Span> linearSpans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    double at = (i + 0.5) * from / to - 0.5;
    if (at < 0)
      at = 0;
    int first = static_cast<int>(at);
    if (first >= from - 1) {
      spans[static_cast<std::size_t>(i)] = {from - 1, {1.0}};
      continue;
    }
    const double t = at - first;
    spans[static_cast<std::size_t>(i)] = {first, {1.0 - t, t}};
  }
  return spans;
}

void filtered(const unsigned char *src, int sw, int sh, std::size_t srcRow, unsigned char *dst, int dw,
              int dh, std::size_t dstRow, int bpp) {
  const std::vector<Span> xs = dw < sw ? boxSpans(sw, dw) : linearSpans(sw, dw);
  const std::vector<Span> ys = dh < sh ? boxSpans(sh, dh) : linearSpans(sh, dh);
  std::vector<double> row(static_cast<std::size_t>(sw) * static_cast<std::size_t>(bpp));
  for (int y = 0; y < dh; ++y) {
    const Span &sy = ys[static_cast<std::size_t>(y)];
    std::fill(row.begin(), row.end(), 0.0);
    for (std::size_t k = 0; k < sy.weights.size(); ++k) {
      const unsigned char *line = src + static_cast<std::size_t>(sy.first + static_cast<int>(k)) * srcRow;
      for (std::size_t i = 0; i < row.size(); ++i)
        row[i] += sy.weights[k] * line[i];
    }
    unsigned char *out = dst + static_cast<std::size_t>(y) * dstRow;
    for (int x = 0; x < dw; ++x) {
      const Span &sx = xs[static_cast<std::size_t>(x)];
      for (int c = 0; c < bpp; ++c) {
        double v = 0;
        for (std::size_t k = 0; k < sx.weights.size(); ++k)
          v += sx.weights[k] * row[static_cast<std::size_t>(sx.first + static_cast<int>(k)) * bpp + c];
        v += 0.5;
        out[static_cast<std::size_t>(x) * bpp + c] = static_cast<unsigned char>(v < 0     ? 0
                                                                                : v > 255 ? 255
                                                                                          : v);
      }
    }
  }
}

} // namespace

bool resize(const unsigned char *src, int srcWidth, int srcHeight, std::size_t srcRowBytes,
            unsigned char *dst, int dstWidth, int dstHeight, std::size_t dstRowBytes, int bytesPerPixel,
            int method) {
  if (!src || !dst || bytesPerPixel < 1 || bytesPerPixel > 4 || rgbBytes(srcWidth, srcHeight) == 0 ||
      rgbBytes(dstWidth, dstHeight) == 0)
    return false;
  if (srcRowBytes < static_cast<std::size_t>(srcWidth) * bytesPerPixel ||
      dstRowBytes < static_cast<std::size_t>(dstWidth) * bytesPerPixel)
    return false;
  if (method == 1)
    nearest(src, srcWidth, srcHeight, srcRowBytes, dst, dstWidth, dstHeight, dstRowBytes, bytesPerPixel);
  else
    filtered(src, srcWidth, srcHeight, srcRowBytes, dst, dstWidth, dstHeight, dstRowBytes, bytesPerPixel);
  return true;
}

namespace {

bool encodeJpeg(std::FILE *file, const unsigned char *pixels, int width, int height, std::size_t rowBytes,
                int quality) {
  jpeg_compress_struct info;
  JpegError errors;
  info.err = &jpegErrors(errors)->manager;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(pixels + info.next_scanline * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

} // namespace

namespace {

// The file a path finally names: its links resolved, or the path itself
// when it names nothing yet.
std::string finalTarget(const char *path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

bool encodePng(std::FILE *file, const unsigned char *pixels, int width, int height, std::size_t rowBytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_stdio(&png, file, 0, pixels, static_cast<png_int_32>(rowBytes), nullptr);
  png_image_free(&png);
  return ok;
}

// Writes the file beside the target through `encode` and renames it over
// the target once complete, so that a failed write leaves the file that was
// there. Only a plain file is replaced (a link's target, the link kept),
// never a device or a pipe.
template <typename Encode>
bool writeReplacing(const char *path, const unsigned char *pixels, int width, int height,
                    std::size_t rowBytes, Encode encode) {
  if (!path || !*path || !pixels || rgbBytes(width, height) == 0 ||
      rowBytes < static_cast<std::size_t>(width) * 3)
    return false;
  const std::string target = finalTarget(path);
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode))
    return false;
  // The temporary is marked and held as the other replacements' are, so
  // that the next write takes away what a killed one left.
  posixfile::removeLeftovers({target});
  std::string temporary;
  std::FILE *file = posixfile::openTemporary(target, temporary);
  if (!file)
    return false;
  const bool encoded = encode(file);
  // A replaced file keeps its mode; a new one gets what a create would give.
  const mode_t mode = exists ? old.st_mode & 07777 : posixfile::createMode();
  if (!posixfile::commitTemporary(file, temporary, target, mode, encoded))
    return false;
  posixfile::syncFolderOf(target);
  return true;
}

} // namespace

bool writeJpeg(const char *path, const unsigned char *pixels, int width, int height, std::size_t rowBytes,
               int quality) {
  const int q = quality < 1 ? 1 : quality > 100 ? 100 : quality;
  return writeReplacing(path, pixels, width, height, rowBytes, [&](std::FILE *file) {
    return encodeJpeg(file, pixels, width, height, rowBytes, q);
  });
}

bool writePng(const char *path, const unsigned char *pixels, int width, int height, std::size_t rowBytes) {
  return writeReplacing(path, pixels, width, height, rowBytes,
                        [&](std::FILE *file) { return encodePng(file, pixels, width, height, rowBytes); });
}

bool browsersShow(const unsigned char *data, std::size_t size) {
  return size >= 4 && ((data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) || isPng(data, size) ||
                       isGif(data, size) || isBmp(data, size));
}

} // namespace image
