// Netpbm pictures (".pbm", ".pgm", ".ppm"): P1 to P6, plain (text) and raw
// (binary), black and white, grey or RGB, with largest values from 1 to
// 65535 (two bytes a sample, most significant first, above 255). Decoded
// into 24-bit RGB; the first picture of a file that holds several.
#ifndef DVIMAGE_PNM_H
#define DVIMAGE_PNM_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/decode.h"

namespace image {

// Whether the bytes begin as a Netpbm picture does ("P1" to "P6").
bool isPnm(const unsigned char *data, std::size_t size);

// The sides the header announces, "width x height", each as the file
// writes it (a number too long to hold included); empty when the header
// does not hold two numbers.
std::string pnmSides(const unsigned char *data, std::size_t size);

// Decodes a Netpbm picture; on Decoded, *pixels is a malloc'd RGB block of
// *width x *height. With TooLarge the sides are the announced ones, held
// at 2^40 (pnmSides has them whole). Never reads outside the data, and
// makes no block larger than the data can fill.
DecodeStatus decodePnm(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height);

} // namespace image

#endif
