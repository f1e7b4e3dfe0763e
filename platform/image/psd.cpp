#include "image/psd.h"
#include "image/image.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace image {

namespace {

uint32_t be16(const unsigned char *p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char *p) { return be16(p) << 16 | be16(p + 2); }

enum Mode : uint32_t { kGrey = 1, kIndexed = 2, kRgb = 3 };
enum Compression : uint32_t { kRaw = 0, kPackBits = 1 };

// Unpacks one PackBits row of `length` bytes from data at `at` into out;
// false when the data ends first or a run passes the row's end.
bool unpackRow(const unsigned char *d, std::size_t size, std::size_t &at, unsigned char *out,
               std::size_t length) {
  std::size_t filled = 0;
  while (filled < length) {
    if (at >= size)
      return false;
    const int n = static_cast<signed char>(d[at++]);
    if (n >= 0) {
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      if (count > length - filled || count > size - at)
        return false;
      std::memcpy(out + filled, d + at, count);
      at += count;
      filled += count;
    } else if (n != -128) {
      const std::size_t count = static_cast<std::size_t>(1 - n);
      if (count > length - filled || at >= size)
        return false;
      std::memset(out + filled, d[at++], count);
      filled += count;
    }
  }
  return true;
}

} // namespace

bool isPsd(const unsigned char *data, std::size_t size) {
  return size >= 4 && std::memcmp(data, "8BPS", 4) == 0;
}

DecodeStatus decodePsd(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height) {
  assert(pixels && width && height && "decodePsd needs its outputs");
  *pixels = nullptr;
  if (!isPsd(data, size) || size < 26)
    return DecodeStatus::Damaged;
  const uint32_t version = be16(data + 4), channels = be16(data + 12), depth = be16(data + 22),
                 mode = be16(data + 24);
  *height = be32(data + 14);
  *width = be32(data + 18);
  if (version != 1 && version != 2)
    return DecodeStatus::Damaged;
  if (version == 2 || (mode != kGrey && mode != kIndexed && mode != kRgb) || (depth != 8 && depth != 16) ||
      (mode == kIndexed && depth != 8))
    return DecodeStatus::Unsupported;
  // The channels the picture takes: grey or index, or red, green and blue;
  // then alpha, when there is one more. Further channels are masks.
  const uint32_t colours = mode == kRgb ? 3 : 1;
  if (channels < colours || channels > 56 || *width <= 0 || *height <= 0)
    return DecodeStatus::Damaged;
  const uint32_t used = channels > colours && mode != kIndexed ? colours + 1 : colours;
  const std::size_t bytes = rgbBytes(*width, *height);
  if (bytes == 0)
    return DecodeStatus::TooLarge;
  // Three sections, each its length and its bytes: the palette (768 bytes:
  // all reds, then greens, then blues), resources, layers.
  std::size_t at = 26;
  const unsigned char *palette = nullptr;
  for (int section = 0; section < 3; ++section) {
    if (size - at < 4)
      return DecodeStatus::Damaged;
    const uint32_t length = be32(data + at);
    at += 4;
    if (length > size - at)
      return DecodeStatus::Damaged;
    if (section == 0 && mode == kIndexed) {
      if (length < 768)
        return DecodeStatus::Damaged;
      palette = data + at;
    }
    at += length;
  }
  if (size - at < 2)
    return DecodeStatus::Damaged;
  const uint32_t compression = be16(data + at);
  at += 2;
  if (compression != kRaw && compression != kPackBits)
    return DecodeStatus::Unsupported;
  const std::size_t w = static_cast<std::size_t>(*width), h = static_cast<std::size_t>(*height);
  const std::size_t sampleBytes = depth / 8, rowBytes = w * sampleBytes;
  // Run-length data begins with every row's packed length, two bytes each;
  // a row takes at least a run of two bytes for every 128 of its bytes, so
  // that a short file is refused before a block of its announced size is
  // made.
  const unsigned char *lengths = data + at;
  if (compression == kPackBits) {
    if (static_cast<uint64_t>(channels) * h * 2 > size - at)
      return DecodeStatus::Damaged;
    at += channels * h * 2;
    if (static_cast<uint64_t>(used) * h * ((rowBytes + 127) / 128 * 2) > size - at)
      return DecodeStatus::Damaged;
  } else if (static_cast<uint64_t>(used) * h * rowBytes > size - at) {
    return DecodeStatus::Damaged;
  }
  // The used channels' planes, 8 bits a sample (16-bit ones rounded).
  const std::size_t n = w * h;
  auto *planes = static_cast<unsigned char *>(std::malloc(used * n));
  auto *row = static_cast<unsigned char *>(std::malloc(rowBytes));
  auto *out = static_cast<unsigned char *>(std::malloc(bytes));
  auto fail = [&](DecodeStatus status) {
    std::free(planes);
    std::free(row);
    std::free(out);
    return status;
  };
  if (!planes || !row || !out)
    return fail(DecodeStatus::NoMemory);
  for (uint32_t c = 0; c < used; ++c)
    for (std::size_t y = 0; y < h; ++y) {
      const unsigned char *src = data + at;
      if (compression == kPackBits) {
        // Each row within its own packed length.
        const std::size_t packed = be16(lengths + (c * h + y) * 2);
        if (packed > size - at)
          return fail(DecodeStatus::Damaged);
        std::size_t from = at;
        if (!unpackRow(data, at + packed, from, row, rowBytes))
          return fail(DecodeStatus::Damaged);
        src = row;
        at += packed;
      } else {
        at += rowBytes;
      }
      unsigned char *plane = planes + c * n + y * w;
      for (std::size_t x = 0; x < w; ++x)
        plane[x] =
            sampleBytes == 1 ? src[x] : static_cast<unsigned char>((be16(src + x * 2) * 255 + 32767) / 65535);
    }
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned alpha = used > colours ? planes[colours * n + i] : 255;
    unsigned char *px = out + i * 3;
    for (int k = 0; k < 3; ++k) {
      unsigned value = planes[(colours == 3 ? k : 0) * n + i];
      if (palette)
        value = palette[k * 256 + value];
      px[k] = onWhite(value, alpha);
    }
  }
  std::free(planes);
  std::free(row);
  *pixels = out;
  return DecodeStatus::Decoded;
}

} // namespace image
