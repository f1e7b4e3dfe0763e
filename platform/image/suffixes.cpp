#include "image/suffixes.h"

#include <strings.h>

#include <array>
#include <cstring>

namespace image {

namespace {

struct Kind {
  const char *suffix;
  bool read; // by read(); else a kind of image it does not show
};

// A kind read() reads belongs here with every suffix its files take, and
// so does an image kind it does not show.
constexpr Kind kKinds[] = {
    {".jpg", true},  {".jpeg", true},  {".jpe", true},   {".jfif", true}, // JPEG
    {".png", true},                                                       // PNG
    {".gif", true},                                                       // GIF
    {".bmp", true},  {".dib", true},                                      // BMP
    {".pbm", true},  {".pgm", true},   {".ppm", true},   {".pnm", true},  // PNM
    {".psd", true},                                                       // PSD
    {".tga", true},  {".icb", true},   {".vda", true},   {".vst", true},  // TGA
    {".tif", false}, {".tiff", false}, {".pcx", false},                   // TIFF, PCX
    {".wmf", false}, {".apm", false},  {".emf", false},                   // metafiles
    {".pax", false}, {".tla", false},  {".wbmp", false},
};

constexpr std::size_t countOf(bool readOnly) {
  std::size_t n = 0;
  for (const Kind &k : kKinds)
    if (k.read || !readOnly)
      ++n;
  return n;
}

template <bool ReadOnly>
constexpr auto suffixesOf() {
  std::array<const char *, countOf(ReadOnly)> out{};
  std::size_t n = 0;
  for (const Kind &k : kKinds)
    if (k.read || !ReadOnly)
      out[n++] = k.suffix;
  return out;
}

constexpr auto kRead = suffixesOf<true>();
constexpr auto kEvery = suffixesOf<false>();

} // namespace

std::span<const char *const> pictureSuffixes(PictureKinds kinds) {
  if (kinds == PictureKinds::every)
    return kEvery;
  return kRead;
}

bool isPictureName(const char *name, PictureKinds kinds) {
  if (!name)
    return false;
  const char *dot = std::strrchr(name, '.');
  if (!dot || std::strchr(dot, '/'))
    return false;
  for (const char *suffix : pictureSuffixes(kinds))
    if (strcasecmp(dot, suffix) == 0)
      return true;
  return false;
}

} // namespace image
