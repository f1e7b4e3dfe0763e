#include "image/suffixes.h"

#include <strings.h>

#include <cstring>
#include <string_view>

namespace image {

namespace {

// A kind read() reads belongs here with every suffix its files take, before
// the image kinds it does not show: the kinds it reads are the list's head.
constexpr const char *kSuffixes[] = {
    ".jpg", ".jpeg", ".jpe",  ".jfif", // JPEG
    ".png",                            // PNG
    ".gif",                            // GIF
    ".bmp", ".dib",                    // BMP
    ".pbm", ".pgm",  ".ppm",  ".pnm",  // PNM
    ".psd",                            // PSD
    ".tga", ".icb",  ".vda",  ".vst",  // TGA
    ".tif", ".tiff", ".pcx",           // not read: TIFF, PCX,
    ".wmf", ".apm",  ".emf",           // metafiles
    ".pax", ".tla",  ".wbmp",          // and others
};
constexpr std::size_t kReadCount = 17;
static_assert(std::string_view(kSuffixes[kReadCount - 1]) == ".vst" &&
                  std::string_view(kSuffixes[kReadCount]) == ".tif",
              "kReadCount counts the kinds read() reads");

} // namespace

std::span<const char *const> pictureSuffixes(PictureKinds kinds) {
  const std::span<const char *const> all = kSuffixes;
  return kinds == PictureKinds::every ? all : all.first(kReadCount);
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
