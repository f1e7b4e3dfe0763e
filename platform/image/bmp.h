// Windows and OS/2 bitmaps (".bmp"): 1, 2, 4, 8, 16, 24 and 32 bits a
// pixel, palettes, bit-field masks, run-length coded (RLE8, RLE4), stored
// bottom-up or top-down. Decoded into 24-bit RGB, any alpha laid on white.
#ifndef DVIMAGE_BMP_H
#define DVIMAGE_BMP_H

#include <cstddef>
#include <cstdint>

#include "image/decode.h"

namespace image {

// Whether the bytes begin as a bitmap file does.
bool isBmp(const unsigned char *data, std::size_t size);

// Decodes a bitmap file; on Decoded, *pixels is a malloc'd RGB block of
// *width x *height. With TooLarge the sides are the announced ones;
// Unsupported is a BMP that wraps a JPEG or PNG, or OS/2's Huffman or RLE24.
DecodeStatus decodeBmp(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height);

} // namespace image

#endif
