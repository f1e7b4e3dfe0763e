// What the layer's own readers (BMP, PNM, PSD, TGA) share: how a decode
// ended, and how a transparent pixel is laid on white.
#ifndef DVIMAGE_DECODE_H
#define DVIMAGE_DECODE_H

namespace image {

enum class DecodeStatus {
  Decoded,
  // The header or the data is cut short or makes no sense.
  Damaged,
  // Bigger than kMaxPixels; the announced size is in width and height.
  TooLarge,
  // A variant of the format that is not read (BMP: embedded JPEG or PNG,
  // OS/2 Huffman or RLE24).
  Unsupported,
  NoMemory,
};

// One sample of a pixel with the given alpha laid on white, blended on the
// stored values as browsers and other programs blend them.
inline unsigned char onWhite(unsigned colour, unsigned alpha) {
  return static_cast<unsigned char>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

} // namespace image

#endif
