// Photoshop pictures (".psd"): the merged picture the file carries besides
// its layers, grey, palette or RGB, 8 or 16 bits a sample, stored plain or
// run-length coded (PackBits), an alpha channel laid on white. Decoded into
// 24-bit RGB.
#ifndef DVIMAGE_PSD_H
#define DVIMAGE_PSD_H

#include <cstddef>
#include <cstdint>

#include "image/decode.h"

namespace image {

// Whether the bytes begin as a Photoshop file does ("8BPS").
bool isPsd(const unsigned char *data, std::size_t size);

// Decodes a Photoshop file's merged picture; on Decoded, *pixels is a
// malloc'd RGB block of *width x *height. With TooLarge the sides are the
// announced ones; Unsupported is another colour mode (bitmap, CMYK, Lab,
// duotone, multichannel), another depth (1 or 32 bits), ZIP-compressed data
// or the large document format (PSB). Never reads outside the data.
DecodeStatus decodePsd(const unsigned char *data, std::size_t size, unsigned char **pixels, int64_t *width,
                       int64_t *height);

} // namespace image

#endif
