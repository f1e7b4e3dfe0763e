#include "image/suffixes.h"

#include <strings.h>

#include <cstring>

namespace image {

namespace {

// A kind read by read() belongs here with every suffix its files take.
constexpr const char *kSuffixes[] = {
    ".jpg", ".jpeg", ".jpe", ".jfif", // JPEG
    ".png",                           // PNG
    ".gif",                           // GIF
    ".bmp", ".dib",                   // BMP
    ".pbm", ".pgm",  ".ppm", ".pnm",  // PNM
    ".psd",                           // PSD
    ".tga", ".icb",  ".vda", ".vst",  // TGA
};

} // namespace

std::span<const char *const> pictureSuffixes() { return kSuffixes; }

bool isPictureName(const char *name) {
  if (!name)
    return false;
  const char *dot = std::strrchr(name, '.');
  if (!dot || std::strchr(dot, '/'))
    return false;
  for (const char *suffix : kSuffixes)
    if (strcasecmp(dot, suffix) == 0)
      return true;
  return false;
}

} // namespace image
