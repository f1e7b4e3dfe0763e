// libFuzzer target for the DIB file reader: any input is either read into
// a header, a colour table and pixel rows that all lie inside it, or
// refused with a reason.
#include "winenv/wutils.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  QelDibFile dib;
  const char *reason = nullptr;
  if (!Qel_wReadDib(data, size, &dib, &reason)) {
    if (!reason)
      std::abort();
    return 0;
  }
  // Touch every byte the loader would hand to the bitmap maker.
  unsigned sum = 0;
  for (std::int32_t i = 0; i < dib.colours; ++i)
    sum += dib.table[i];
  for (std::uint32_t i = 0; i < dib.header.biSizeImage; ++i)
    sum += dib.bits[i];
  Qel_wFreeDib(&dib);
  return sum == 0xFFFFFFFFu;
}
