#include "image/pnm.h"
#include "image/image.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace image {

namespace {

bool blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads the header and the plain formats' numbers; never passes the end.
struct Cursor {
  const unsigned char *data;
  std::size_t size;
  std::size_t at;

  // Blanks and comments ("#" to the end of the line) between the numbers.
  void skip() {
    while (at < size) {
      if (blank(data[at])) {
        ++at;
      } else if (data[at] == '#') {
        while (at < size && data[at] != '\n' && data[at] != '\r')
          ++at;
      } else {
        return;
      }
    }
  }

  // Where the last number's digits began.
  std::size_t numberAt = 0;

  // A decimal number, held at a ceiling far above any valid one so that a
  // long run of digits cannot overflow; false when none comes next.
  bool number(int64_t &value) {
    skip();
    if (at >= size || !digit(data[at]))
      return false;
    constexpr int64_t kCeiling = int64_t(1) << 40;
    numberAt = at;
    value = 0;
    while (at < size && digit(data[at])) {
      value = value * 10 + (data[at++] - '0');
      if (value > kCeiling)
        value = kCeiling;
    }
    return true;
  }

  // One pixel of a plain bitmap: "0" or "1", blanks between them optional.
  bool bit(unsigned &value) {
    skip();
    if (at >= size || (data[at] != '0' && data[at] != '1'))
      return false;
    value = data[at++] - '0';
    return true;
  }
};

struct Layout {
  int kind = 0; // the digit of the magic number
  bool plain = false;
  bool bits = false;
  int channels = 1;
  int64_t width = 0;
  int64_t height = 0;
  int64_t most = 1; // the largest value of a sample
  std::size_t dataAt = 0;
};

// The samples of the picture, scaled to 8 bits, into out (RGB); false when
// the data ends early or holds something other than samples.
bool readSamples(Cursor &c, const Layout &l, unsigned char *out) {
  // 8-bit values of every sample value (at most 65536 of them); values
  // above the largest one are taken as it.
  std::vector<unsigned char> scaled(static_cast<std::size_t>(l.most) + 1);
  for (int64_t v = 0; v <= l.most; ++v)
    scaled[static_cast<std::size_t>(v)] = static_cast<unsigned char>((v * 255 + l.most / 2) / l.most);
  const std::size_t count = static_cast<std::size_t>(l.width * l.height);
  const int sampleBytes = l.most > 255 ? 2 : 1;
  const std::size_t rowBits = (static_cast<std::size_t>(l.width) + 7) / 8;
  for (std::size_t i = 0; i < count; ++i, out += 3) {
    if (l.bits) {
      unsigned set = 0;
      if (l.plain) {
        if (!c.bit(set))
          return false;
      } else {
        const std::size_t y = i / static_cast<std::size_t>(l.width),
                          x = i % static_cast<std::size_t>(l.width);
        set = (c.data[l.dataAt + y * rowBits + x / 8] >> (7 - x % 8)) & 1;
      }
      // 1 is black.
      std::memset(out, set ? 0 : 255, 3);
      continue;
    }
    for (int k = 0; k < l.channels; ++k) {
      int64_t v = 0;
      if (l.plain) {
        if (!c.number(v))
          return false;
      } else {
        const unsigned char *p = c.data + l.dataAt + (i * l.channels + k) * sampleBytes;
        v = sampleBytes == 2 ? p[0] << 8 | p[1] : p[0];
      }
      out[k] = scaled[static_cast<std::size_t>(v < l.most ? v : l.most)];
    }
    if (l.channels == 1)
      out[1] = out[2] = out[0];
  }
  return true;
}

// The last number read as the file writes it, without leading zeros; a
// number of more than 40 digits (no picture has one) cut to its first 40
// and "...", so that a hostile file cannot make a message of megabytes.
std::string written(const Cursor &c) {
  std::size_t from = c.numberAt;
  while (from + 1 < c.at && c.data[from] == '0')
    ++from;
  constexpr std::size_t kShown = 40;
  const char *digits = reinterpret_cast<const char *>(c.data + from);
  if (c.at - from <= kShown)
    return std::string(digits, c.at - from);
  return std::string(digits, kShown) + "...";
}

} // namespace

std::string pnmSides(const unsigned char *data, std::size_t size) {
  if (!isPnm(data, size))
    return "";
  Cursor c{data, size, 2};
  int64_t value = 0;
  if (!c.number(value))
    return "";
  const std::string width = written(c);
  if (!c.number(value))
    return "";
  return width + " x " + written(c);
}

bool isPnm(const unsigned char *data, std::size_t size) {
  return size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6';
}

DecodeStatus decodePnm(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height) {
  assert(pixels && width && height && "decodePnm needs its outputs");
  *pixels = nullptr;
  if (!isPnm(data, size))
    return DecodeStatus::Damaged;
  Layout l;
  l.kind = data[1] - '0';
  l.plain = l.kind <= 3;
  l.bits = l.kind == 1 || l.kind == 4;
  l.channels = l.kind == 3 || l.kind == 6 ? 3 : 1;
  // The magic number is followed by a blank or a comment.
  if (size < 3 || !(blank(data[2]) || data[2] == '#'))
    return DecodeStatus::Damaged;
  Cursor c{data, size, 2};
  if (!c.number(l.width) || !c.number(l.height) || (!l.bits && !c.number(l.most)))
    return DecodeStatus::Damaged;
  *width = l.width;
  *height = l.height;
  if (l.width <= 0 || l.height <= 0 || l.most < 1 || l.most > 65535)
    return DecodeStatus::Damaged;
  const std::size_t bytes = rgbBytes(l.width, l.height);
  if (bytes == 0)
    return DecodeStatus::TooLarge;
  // The raw data begins after exactly one blank.
  if (!l.plain) {
    if (c.at >= size || !blank(data[c.at]))
      return DecodeStatus::Damaged;
    l.dataAt = ++c.at;
  }
  // The bytes the data needs at least (a plain sample takes one or more):
  // a short file is refused before a block of its announced size is made.
  const int64_t samples = l.width * l.height * l.channels;
  int64_t needed = samples;
  if (l.kind == 4)
    needed = (l.width + 7) / 8 * l.height;
  else if (!l.plain && l.most > 255)
    needed = samples * 2;
  if (needed > static_cast<int64_t>(size - c.at))
    return DecodeStatus::Damaged;
  auto *out = static_cast<unsigned char *>(std::malloc(bytes));
  if (!out)
    return DecodeStatus::NoMemory;
  if (!readSamples(c, l, out)) {
    std::free(out);
    return DecodeStatus::Damaged;
  }
  *pixels = out;
  return DecodeStatus::Decoded;
}

} // namespace image
