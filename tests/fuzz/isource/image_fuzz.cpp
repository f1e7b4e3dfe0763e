// Fuzzes the image layer's readers (libjpeg, libpng, our BMP, PNM, PSD and
// TGA readers, stb_image for GIF) with
// arbitrary bytes; a picture that decodes is also resized both ways.
// Any input must give a picture or nothing, never a crash.
#include "image/image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int w = 0, h = 0;
  unsigned char *pixels = image::readMemory(data, size, &w, &h);
  if (!pixels)
    return 0;
  if (image::rgbBytes(w, h) == 0)
    __builtin_trap(); // a picture the layer refuses to make was made
  // A few hundred bytes of run-length BMP may rightly make a picture of
  // tens of millions of pixels (the runs skip them); shrinking one under
  // the sanitizers takes the fuzzer's time, not the readers'.
  if (static_cast<int64_t>(w) * h > (int64_t(1) << 20)) {
    image::freePixels(pixels);
    return 0;
  }
  std::vector<unsigned char> small(7 * 5 * 3);
  image::resize(pixels, w, h, static_cast<std::size_t>(w) * 3, small.data(), 7, 5, 21, 3, 10);
  image::resize(pixels, w, h, static_cast<std::size_t>(w) * 3, small.data(), 7, 5, 21, 3, 1);
  if (w * h < 4096) {
    std::vector<unsigned char> big(static_cast<std::size_t>(w) * h * 3 * 4);
    image::resize(pixels, w, h, static_cast<std::size_t>(w) * 3, big.data(), w * 2, h * 2,
                  static_cast<std::size_t>(w) * 6, 3, 10);
  }
  image::freePixels(pixels);
  return 0;
}
