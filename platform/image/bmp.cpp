/*
 * Turns the bytes of a bitmap into a malloc'd RGB block, top row first. The header is read into
 * one Header, which every later step takes its sizes, masks and palette place from. Kind, size and
 * data offset are checked before any pixel is read, and the later steps lean on those checks.
 * Run-length data is first expanded to palette indices and then coloured; other rows go straight
 * to the output. A picture cut short yields no pixels at all.
 */
#include "image/bmp.h"
#include "image/image.h"

#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace image {

namespace {

enum Compression : int64_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

uint32_t u16(const unsigned char *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const unsigned char *p) { return u16(p) | u16(p + 2) << 16; }
// The sign is taken at 32 bits and the result widened to 64, so that negating a height of
// -2147483648 cannot overflow.
int64_t s32(const unsigned char *p) { return static_cast<int32_t>(u32(p)); }

// One channel of a bit-field mask, widened to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t most = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m)
      return;
    // For the mask 0x7C00 the shift is 10 and the largest value 31. An empty mask leaves the
    // largest at 0, which of() tests before it divides.
    shift = std::countr_zero(m);
    most = m >> shift;
  }
  unsigned char of(uint32_t pixel) const {
    if (!most)
      return 0;
    // 64 bits, since a mask may span up to 32 bits and the product with 255 would overflow. A
    // 5-bit 16 becomes (4080 + 15) / 31 = 132, and 31 becomes 255.
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<unsigned char>((v * 255 + most / 2) / most);
  }
};

struct Header {
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  int bits = 0;
  // Held wider than the file's 32 bits, so that -1 can mark a kind that no file value equals.
  int64_t compression = kRgb;
  int64_t offset = 0;
  // Where the palette starts, its entries' size (3 for OS/2 1.x) and count.
  std::size_t paletteAt = 0;
  int entryBytes = 4;
  int64_t colours = 0;
  Channel red, green, blue, alpha;
};

bool readHeader(const unsigned char *d, std::size_t size, Header &h) {
  // 14 bytes of file header and the 12 of the shortest info header.
  if (size < 26)
    return false;
  const uint32_t headerBytes = u32(d + 14);
  h.offset = u32(d + 10);
  if (headerBytes == 12) {
    h.width = u16(d + 18);
    h.height = u16(d + 20);
    h.bits = static_cast<int>(u16(d + 24));
    h.entryBytes = 3;
  } else {
    // 16 bytes is the least that reaches the depth at 28. The later fields are read only if the
    // header is long enough: the colour count at 46 to 49 needs 14 + 36 = 50 bytes.
    if (headerBytes < 16 || size < 14 + std::size_t{headerBytes} || size < 30)
      return false;
    h.width = s32(d + 18);
    h.height = s32(d + 22);
    h.bits = static_cast<int>(u16(d + 28));
    h.compression = headerBytes >= 20 ? static_cast<int64_t>(u32(d + 30)) : kRgb;
    h.colours = headerBytes >= 36 ? static_cast<int64_t>(u32(d + 46)) : 0;
    // OS/2 2.x numbers Huffman and RLE24 as 3 and 4, which Windows uses for
    // bit fields and embedded JPEG.
    if (headerBytes == 64 && (h.compression == 3 || h.compression == 4))
      h.compression = -1;
  }
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  h.paletteAt = 14 + std::size_t{headerBytes};
  const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
  if (fields) {
    // Masks after a 40-byte header, or inside a longer one.
    const std::size_t maskBytes = h.compression == kAlphaBitFields || headerBytes >= 56 ? 16 : 12;
    if (size < 54 + maskBytes)
      return false;
    h.red = Channel(u32(d + 54));
    h.green = Channel(u32(d + 58));
    h.blue = Channel(u32(d + 62));
    if (maskBytes == 16)
      h.alpha = Channel(u32(d + 66));
    // Only a 40-byte header has its masks behind it, where they push the palette back; a longer
    // one already counts them in its own length.
    if (headerBytes == 40)
      h.paletteAt += maskBytes;
  }
  // Without usable masks, 16-bit pixels are 5-5-5 and 32-bit ones 8-8-8. Palette and 24-bit
  // pictures never look at these channels.
  if (!fields || (h.red.mask | h.green.mask | h.blue.mask) == 0) {
    if (h.bits == 16) {
      h.red = Channel(0x7C00);
      h.green = Channel(0x03E0);
      h.blue = Channel(0x001F);
    } else {
      h.red = Channel(0xFF0000);
      h.green = Channel(0x00FF00);
      h.blue = Channel(0x0000FF);
    }
  }
  return true;
}

// Pairs each compression with the depths it allows. The readers rely on it: readPalette shifts by
// the depth, and readRows has no branch for other depths.
bool validKind(const Header &h) {
  switch (h.compression) {
  case kRgb:
    return h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 ||
           h.bits == 32;
  case kRle8: return h.bits == 8;
  case kRle4: return h.bits == 4;
  case kBitFields:
  case kAlphaBitFields: return h.bits == 16 || h.bits == 32;
  default: return false;
  }
}

// The palette as RGB triples; entries the file does not hold are black.
std::vector<unsigned char> readPalette(const unsigned char *d, std::size_t size, const Header &h) {
  if (h.bits > 8)
    return {};
  const int64_t most = int64_t(1) << h.bits;
  const int64_t count = h.colours > 0 && h.colours < most ? h.colours : most;
  // Full size whatever the count, so that any 8-bit index stays inside. Colours are stored blue
  // first and turned round here.
  std::vector<unsigned char> rgb(256 * 3, 0);
  for (int64_t i = 0; i < count; ++i) {
    const std::size_t at = h.paletteAt + static_cast<std::size_t>(i) * h.entryBytes;
    if (at + 3 > size)
      break;
    rgb[i * 3] = d[at + 2];
    rgb[i * 3 + 1] = d[at + 1];
    rgb[i * 3 + 2] = d[at];
  }
  return rgb;
}

// The palette indices of a run-length picture, row 0 the first stored
// (the bottom one); pixels the runs skip keep index 0. False when the data
// ends before the picture does.
bool expandRuns(const unsigned char *d, std::size_t size, const Header &h,
                std::vector<unsigned char> &index) {
  const bool four = h.compression == kRle4;
  const int64_t w = h.width, rows = h.height;
  std::size_t p = static_cast<std::size_t>(h.offset);
  int64_t x = 0, y = 0;
  // Pixels past the row's end or above the picture are dropped, but x still advances. It never
  // wraps: only the end-of-line code starts a new row.
  auto put = [&](unsigned value) {
    if (x < w && y < rows)
      index[static_cast<std::size_t>(y * w + x)] = static_cast<unsigned char>(value);
    ++x;
  };
  while (y < rows) {
    if (p + 2 > size)
      return false;
    const unsigned n = d[p], c = d[p + 1];
    p += 2;
    if (n > 0) {
      for (unsigned i = 0; i < n; ++i)
        put(four ? (i % 2 == 0 ? c >> 4 : c & 0x0F) : c);
    } else if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      // An explicit end of picture counts as whole, even with rows left; they keep index 0.
      return true;
    } else if (c == 2) {
      // A jump right and onward by rows, drawing nothing. It may pass the last row, which ends the
      // loop.
      if (p + 2 > size)
        return false;
      x += d[p];
      y += d[p + 1];
      p += 2;
    } else {
      // A literal run of c pixels, padded to a whole 16-bit word.
      const std::size_t bytes = four ? (c + 1) / 2 : c;
      if (p + bytes > size)
        return false;
      for (unsigned i = 0; i < c; ++i)
        put(four ? (i % 2 == 0 ? d[p + i / 2] >> 4 : d[p + i / 2] & 0x0F) : d[p + i]);
      p += bytes + (bytes & 1);
    }
  }
  return true;
}

// The pixels of uncompressed rows into out, as RGB; false when the file is
// shorter than its rows.
bool readRows(const unsigned char *d, std::size_t size, const Header &h,
              const std::vector<unsigned char> &palette, unsigned char *out) {
  const int64_t w = h.width, rows = h.height;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, so 12 bytes. The last row needs
  // only its 9 used bytes, so a file without the final padding is accepted.
  const int64_t rowBytes = (w * h.bits + 31) / 32 * 4;
  if (h.offset + rowBytes * (rows - 1) + (w * h.bits + 7) / 8 > static_cast<int64_t>(size))
    return false;
  // A 16- or 32-bit picture with an alpha mask is laid on white, unless
  // its alpha is 0 everywhere: then it was written without one.
  auto pixelAt = [&](const unsigned char *row, int64_t x) -> uint32_t {
    return h.bits == 16 ? u16(row + x * 2) : u32(row + x * 4);
  };
  bool useAlpha = false;
  if (h.alpha.mask && h.bits >= 16 && h.bits != 24)
    for (int64_t i = 0; i < w * rows && !useAlpha; ++i)
      useAlpha = (pixelAt(d + h.offset + (i / w) * rowBytes, i % w) & h.alpha.mask) != 0;
  for (int64_t r = 0; r < rows; ++r) {
    const unsigned char *src = d + h.offset + r * rowBytes;
    // Stored row 0 of a bottom-up picture of 4 rows lands in output row 3.
    unsigned char *dst = out + (h.topDown ? r : rows - 1 - r) * w * 3;
    for (int64_t x = 0; x < w; ++x, dst += 3) {
      if (h.bits <= 8) {
        const int64_t bit = x * h.bits;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const unsigned i = (src[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        std::memcpy(dst, &palette[i * 3], 3);
        continue;
      }
      if (h.bits == 24) {
        dst[0] = src[x * 3 + 2];
        dst[1] = src[x * 3 + 1];
        dst[2] = src[x * 3];
        continue;
      }
      const uint32_t pixel = pixelAt(src, x);
      const unsigned a = useAlpha ? h.alpha.of(pixel) : 255;
      dst[0] = onWhite(h.red.of(pixel), a);
      dst[1] = onWhite(h.green.of(pixel), a);
      dst[2] = onWhite(h.blue.of(pixel), a);
    }
  }
  return true;
}

} // namespace

bool isBmp(const unsigned char *data, std::size_t size) {
  return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

DecodeStatus decodeBmp(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height) {
  assert(pixels && width && height && "decodeBmp needs its outputs");
  *pixels = nullptr;
  Header h;
  if (!readHeader(data, size, h))
    return DecodeStatus::Damaged;
  *width = h.width;
  *height = h.height;
  // Tested before validKind, which would report these kinds as damaged.
  if (h.compression < 0 || h.compression == 4 || h.compression == 5)
    return DecodeStatus::Unsupported;
  if (!validKind(h) || h.width <= 0 || h.height <= 0)
    return DecodeStatus::Damaged;
  // Bounds the sides and their product, which the row and index arithmetic below depends on; 0
  // means over the limit, as both sides are already known to be positive.
  const std::size_t bytes = rgbBytes(h.width, h.height);
  if (bytes == 0)
    return DecodeStatus::TooLarge;
  // Keeps the start of the pixel data inside the file before either reader forms a pointer or
  // position from it.
  if (h.offset >= static_cast<int64_t>(size))
    return DecodeStatus::Damaged;
  auto *out = static_cast<unsigned char *>(std::malloc(bytes));
  if (!out)
    return DecodeStatus::NoMemory;
  const std::vector<unsigned char> palette = readPalette(data, size, h);
  bool whole = true;
  if (h.compression == kRle8 || h.compression == kRle4) {
    std::vector<unsigned char> index(static_cast<std::size_t>(h.width * h.height), 0);
    whole = expandRuns(data, size, h, index);
    // Indices lie in stored order, so the flip for bottom-up pictures happens here. Nothing is
    // coloured when the runs broke off.
    for (int64_t r = 0; whole && r < h.height; ++r) {
      unsigned char *dst = out + (h.topDown ? r : h.height - 1 - r) * h.width * 3;
      for (int64_t x = 0; x < h.width; ++x)
        std::memcpy(dst + x * 3, &palette[index[static_cast<std::size_t>(r * h.width + x)] * 3], 3);
    }
  } else {
    whole = readRows(data, size, h, palette, out);
  }
  // The block is still owned here and is freed; *pixels stays null for every status but Decoded.
  if (!whole) {
    std::free(out);
    return DecodeStatus::Damaged;
  }
  *pixels = out;
  return DecodeStatus::Decoded;
}

} // namespace image
