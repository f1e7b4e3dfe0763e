// Windows and OS/2 bitmaps (".bmp"): 1, 2, 4, 8, 16, 24 and 32 bits a
// pixel, palettes, bit-field masks, run-length coded (RLE8, RLE4), stored
// bottom-up or top-down. Decoded into 24-bit RGB, any alpha laid on white.
#ifndef DVIMAGE_BMP_H
#define DVIMAGE_BMP_H

#include <cstddef>
#include <cstdint>

namespace image {

enum class BmpStatus {
  Decoded,
  // The header or the data is cut short or makes no sense.
  Damaged,
  // Bigger than kMaxPixels; the announced size is in width and height.
  TooLarge,
  // A kind not read: embedded JPEG or PNG, OS/2 Huffman or RLE24.
  Unsupported,
  NoMemory,
};

// Whether the bytes begin as a bitmap file does.
bool isBmp(const unsigned char *data, std::size_t size);

// Decodes a bitmap file; on Decoded, *pixels is a malloc'd RGB block of
// *width x *height. With TooLarge the sides are the announced ones.
BmpStatus decodeBmp(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                    int64_t *height);

} // namespace image

#endif
