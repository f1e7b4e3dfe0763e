// The image layer: pictures as 24-bit RGB pixel blocks (rows of width x 3
// bytes), read from the common file formats, resized, and written as JPEG.
// Paths are the file system's own (UTF-8). Pixel blocks from read() are the
// caller's, released with freePixels().
#ifndef DVIMAGE_IMAGE_H
#define DVIMAGE_IMAGE_H

#include <cstddef>
#include <cstdint>

namespace image {

// Largest picture the layer makes, in pixels (a guard against sizes that
// a damaged or hostile file announces).
inline constexpr int64_t kMaxPixels = int64_t(1) << 26;

// Bytes of a width x height RGB block; 0 when a side is not positive or the
// picture is larger than kMaxPixels.
std::size_t rgbBytes(int64_t width, int64_t height);

// Reads JPEG (libjpeg), PNG (libpng), BMP (every kind but embedded JPEG or
// PNG and OS/2's Huffman and RLE24), PNM (P1 to P6, up to 16 bits a
// sample), PSD (the merged picture: grey, palette or RGB, 8 or 16 bits),
// TGA (colour-mapped, true-colour or grey, plain or run-length) and,
// through stb_image, GIF (its first frame); transparent parts are laid on
// white. Null
// when the file cannot be opened or decoded or is too large. A JPEG is
// drawn upright as its EXIF orientation says, CMYK ones included, and one
// over kMaxPixels is decoded reduced (by 2, 4 or 8) to fit under it.
unsigned char *read(const char *path, int *width, int *height);
// The same from bytes in memory.
unsigned char *readMemory(const unsigned char *data, std::size_t size, int *width, int *height);
// Why the thread's last read gave null, as a sentence for the user ("The
// picture is damaged or incomplete."); empty after one that read.
const char *readFailure();
void freePixels(unsigned char *pixels);

// Resize methods: 1 nearest neighbour; any other shrinks by averaging the
// source pixels under each destination pixel and enlarges bilinearly.
bool resize(const unsigned char *src, int srcWidth, int srcHeight, std::size_t srcRowBytes,
            unsigned char *dst, int dstWidth, int dstHeight, std::size_t dstRowBytes, int bytesPerPixel,
            int method);

// Writes a baseline JPEG at a quality of 1 to 100; false when the file
// cannot be made or a write fails.
bool writeJpeg(const char *path, const unsigned char *pixels, int width, int height, std::size_t rowBytes,
               int quality);
// Writes an 8-bit RGB PNG, as writeJpeg writes.
bool writePng(const char *path, const unsigned char *pixels, int width, int height, std::size_t rowBytes);

// Whether the bytes are a picture of a kind that web browsers show as it
// is (JPEG, PNG, GIF, BMP); the others (TGA, PSD, PNM) want a copy in one
// of those.
bool browsersShow(const unsigned char *data, std::size_t size);

} // namespace image

#endif
