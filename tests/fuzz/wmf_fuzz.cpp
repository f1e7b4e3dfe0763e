// libFuzzer target for metafile bits from outside (a file or the
// clipboard): each input is refused or accepted whole, and an accepted one
// plays onto a small memory DC without reading or writing out of bounds.
#include "win32/win32.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  HMETAFILE hmf = SetMetaFileBitsEx(static_cast<UINT>(size), data);
  if (!hmf)
    return 0;
  if (GetMetaFileBitsEx(hmf, 0, nullptr) != size)
    std::abort();
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateCompatibleBitmap(d, 64, 64));
    return d;
  }();
  PlayMetaFile(dc, hmf);
  DeleteMetaFile(hmf);
  return 0;
}
