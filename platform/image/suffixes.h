// The file-name suffixes of pictures, so that whoever tells a picture from
// another file by its name (backup and restore, thumbnails, the media
// player's types) keeps to what read() reads: one list, beside the
// readers, that also names the image kinds read() does not show.
#ifndef DVIMAGE_SUFFIXES_H
#define DVIMAGE_SUFFIXES_H

#include <span>

namespace image {

// Which pictures: the kinds read() reads, or every image kind, those too
// that it does not show (TIFF, PCX, metafiles ...), which are pictures all
// the same: never played as media, and brought back by a restore.
enum class PictureKinds { read, every };

// Lower case, each with its dot: ".jpg", ".png", ".ppm" ...
std::span<const char *const> pictureSuffixes(PictureKinds kinds = PictureKinds::read);

// Whether the name (a file name or a path) ends in one of them, in either
// case.
bool isPictureName(const char *name, PictureKinds kinds = PictureKinds::read);

} // namespace image

#endif
