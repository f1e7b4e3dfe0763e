#include "image/tga.h"
#include "image/image.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>
#include <vector>

namespace image {

namespace {

uint32_t le16(const unsigned char *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

enum Kind : unsigned { kMapped = 1, kTrueColour = 2, kGrey = 3 };
constexpr unsigned kRunLength = 8;
constexpr std::size_t kHeaderBytes = 18;

struct Header {
  unsigned kind = 0;
  bool runLength = false;
  bool hasMap = false;
  // Index mapFirst names the map's first entry: indices count from there.
  uint32_t mapFirst = 0;
  uint32_t mapLength = 0;
  unsigned mapBits = 0;
  int64_t width = 0;
  int64_t height = 0;
  unsigned depth = 0;
  bool topDown = false;
  bool rightToLeft = false;
  // Where the colour map begins, after the identifier.
  std::size_t mapAt = 0;
};

Header readHeader(const unsigned char *d) {
  Header h;
  h.hasMap = d[1] == 1;
  h.kind = d[2] & 7u;
  h.runLength = (d[2] & kRunLength) != 0;
  h.mapFirst = le16(d + 3);
  h.mapLength = le16(d + 5);
  h.mapBits = d[7];
  h.width = le16(d + 12);
  h.height = le16(d + 14);
  h.depth = d[16];
  h.rightToLeft = (d[17] & 0x10) != 0;
  h.topDown = (d[17] & 0x20) != 0;
  h.mapAt = kHeaderBytes + d[0];
  return h;
}

bool colourBits(unsigned bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool readable(const Header &h) {
  switch (h.kind) {
  case kMapped: return h.hasMap && colourBits(h.mapBits) && (h.depth == 8 || h.depth == 16);
  case kTrueColour: return colourBits(h.depth);
  case kGrey: return h.depth == 8 || h.depth == 16;
  default: return false;
  }
}

struct Rgba {
  unsigned char r, g, b, a;
};

unsigned char widen5(uint32_t v) { return static_cast<unsigned char>(((v & 31) * 255 + 15) / 31); }

// A stored colour (blue first) of 15 to 32 bits, or a grey of 8 or 16.
Rgba colour(const unsigned char *p, unsigned bits, bool grey) {
  if (grey)
    return {p[0], p[0], p[0], bits == 16 ? p[1] : static_cast<unsigned char>(255)};
  switch (bits) {
  case 15:
  case 16: {
    const uint32_t v = le16(p);
    return {widen5(v >> 10), widen5(v >> 5), widen5(v), 255};
  }
  case 24: return {p[2], p[1], p[0], 255};
  default: return {p[2], p[1], p[0], p[3]};
  }
}

// Turns stored pixels into colours and lays them where the picture's row
// and column order puts them.
class Painter {
public:
  Painter(const Header &h, std::vector<Rgba> map, unsigned char *out)
      : h_(h), map_(std::move(map)), out_(out), count_(static_cast<std::size_t>(h.width * h.height)) {}

  bool full() const { return done_ == count_; }
  std::size_t left() const { return count_ - done_; }

  Rgba decode(const unsigned char *p) const {
    if (h_.kind != kMapped)
      return colour(p, h_.depth, h_.kind == kGrey);
    const uint32_t index = h_.depth == 8 ? p[0] : le16(p);
    // An index outside the map names no colour: black.
    if (index < h_.mapFirst || index - h_.mapFirst >= map_.size())
      return {0, 0, 0, 255};
    return map_[index - h_.mapFirst];
  }

  void put(Rgba c) {
    assert(!full() && "more pixels than the picture holds");
    const std::size_t w = static_cast<std::size_t>(h_.width), hh = static_cast<std::size_t>(h_.height);
    const std::size_t row = done_ / w, column = done_ % w;
    const std::size_t y = h_.topDown ? row : hh - 1 - row;
    const std::size_t x = h_.rightToLeft ? w - 1 - column : column;
    unsigned char *px = out_ + (y * w + x) * 3;
    px[0] = onWhite(c.r, c.a);
    px[1] = onWhite(c.g, c.a);
    px[2] = onWhite(c.b, c.a);
    ++done_;
  }

private:
  const Header &h_;
  std::vector<Rgba> map_;
  unsigned char *out_;
  std::size_t count_;
  std::size_t done_ = 0;
};

// Packets of a byte, then one pixel repeated (top bit set) or up to 128
// pixels as they are. A packet may run on into the next row; pixels past
// the picture's end are dropped. False when the data ends first.
bool unpack(const unsigned char *d, std::size_t size, std::size_t at, std::size_t pixelBytes,
            Painter &painter) {
  while (!painter.full()) {
    if (at >= size)
      return false;
    const unsigned packet = d[at++];
    const std::size_t run = std::min<std::size_t>((packet & 127u) + 1, painter.left());
    if (packet & 128u) {
      if (size - at < pixelBytes)
        return false;
      const Rgba c = painter.decode(d + at);
      at += pixelBytes;
      for (std::size_t i = 0; i < run; ++i)
        painter.put(c);
      continue;
    }
    if ((size - at) / pixelBytes < run)
      return false;
    for (std::size_t i = 0; i < run; ++i, at += pixelBytes)
      painter.put(painter.decode(d + at));
  }
  return true;
}

} // namespace

bool isTga(const unsigned char *data, std::size_t size) {
  if (size < kHeaderBytes || data[1] > 1 || (data[2] & ~(7u | kRunLength)) != 0)
    return false;
  const Header h = readHeader(data);
  return h.width > 0 && h.height > 0 && readable(h);
}

DecodeStatus decodeTga(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height) {
  assert(pixels && width && height && "decodeTga needs its outputs");
  *pixels = nullptr;
  if (!isTga(data, size))
    return DecodeStatus::Damaged;
  const Header h = readHeader(data);
  *width = h.width;
  *height = h.height;
  const std::size_t bytes = rgbBytes(h.width, h.height);
  if (bytes == 0)
    return DecodeStatus::TooLarge;
  // The map is there in any kind that says so; only a colour-mapped
  // picture uses it.
  const std::size_t entryBytes = (h.mapBits + 7) / 8;
  const std::size_t mapBytes = h.hasMap ? h.mapLength * entryBytes : 0;
  if (h.mapAt > size || mapBytes > size - h.mapAt || (h.kind == kMapped && h.mapLength == 0))
    return DecodeStatus::Damaged;
  std::vector<Rgba> map;
  if (h.kind == kMapped)
    for (std::size_t i = 0; i < h.mapLength; ++i)
      map.push_back(colour(data + h.mapAt + i * entryBytes, h.mapBits, false));
  // The bytes the pixels need at least, run-length ones a packet of a byte
  // and a pixel for every 128: a short file is refused before a block of
  // its announced size is made.
  const std::size_t at = h.mapAt + mapBytes, pixelBytes = (h.depth + 7) / 8;
  const std::size_t count = bytes / 3;
  const std::size_t needed = h.runLength ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes;
  if (needed > size - at)
    return DecodeStatus::Damaged;
  auto *out = static_cast<unsigned char *>(std::malloc(bytes));
  if (!out)
    return DecodeStatus::NoMemory;
  Painter painter(h, std::move(map), out);
  if (h.runLength) {
    if (!unpack(data, size, at, pixelBytes, painter)) {
      std::free(out);
      return DecodeStatus::Damaged;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i)
      painter.put(painter.decode(data + at + i * pixelBytes));
  }
  *pixels = out;
  return DecodeStatus::Decoded;
}

} // namespace image
