// The file-name suffixes of the kinds of picture the layer reads, so that
// whoever tells a picture from another file by its name (backup and
// restore, thumbnails, the media player's types) keeps to what read()
// reads: one list, beside the readers.
#ifndef DVIMAGE_SUFFIXES_H
#define DVIMAGE_SUFFIXES_H

#include <span>

namespace image {

// Lower case, each with its dot: ".jpg", ".png", ".ppm" ...
std::span<const char *const> pictureSuffixes();

// Whether the name (a file name or a path) ends in one of them, in either
// case.
bool isPictureName(const char *name);

} // namespace image

#endif
