// Truevision pictures (".tga"): colour-mapped (8- or 16-bit indices into a
// map of 15-, 16-, 24- or 32-bit entries that may start at any entry),
// true-colour (15, 16, 24 or 32 bits) and grey (8 bits, or 16 with alpha),
// stored plain or run-length coded, in any of the four row and column
// orders. 32-bit colours and grey's alpha are laid on white; the attribute
// bit of 16-bit colours is not alpha, as other programs read it. Decoded
// into 24-bit RGB.
#ifndef DVIMAGE_TGA_H
#define DVIMAGE_TGA_H

#include <cstddef>
#include <cstdint>

#include "image/decode.h"

namespace image {

// Whether the bytes begin with a header of a kind decodeTga reads. The
// format has no signature: the header's fields must make sense together.
bool isTga(const unsigned char *data, std::size_t size);

// Decodes a Truevision picture; on Decoded, *pixels is a malloc'd RGB
// block of *width x *height. With TooLarge the sides are the announced
// ones. Never reads outside the data, and makes no block larger than the
// data can fill.
DecodeStatus decodeTga(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height);

} // namespace image

#endif
