// Device-independent bitmap files: reading and checking them, their colour
// tables and palettes.
//
// Everything in a file is checked before a block is sized or filled: the
// header size, the planes, the bits per pixel, the compression, the width
// and height (not zero, not negative beyond the top-down form, not huge),
// the colour count, and that the file holds the colour table and every
// pixel row. Version 4 and 5 headers are read as their 40-byte core.
#include "winenv/wutils.h"

#include "corelang/env/envutils.h"
#include "win32/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kFileHeader = 14;
// A header begins with its own size, and readHeader tells the layouts apart by that number alone.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;
// Larger images are refused: no bitmap face or tool button comes near.
constexpr std::int64_t kMaxSide = 16384;
// The side limit alone would let 16384 by 16384 pixels at 32 bits through, which is 1 GiB. This
// limit bounds the memory and keeps the byte count within the 32 bits of biSizeImage.
constexpr std::int64_t kMaxImageBytes = 256LL * 1024 * 1024;
constexpr long kMaxFileBytes = 300L * 1024 * 1024;

// The bytes are joined one by one, so a field may lie at any alignment; 28 00 00 00 in hex reads
// as 40.
std::uint16_t le16(const unsigned char *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The result is false in every case, so a check can return it directly. Qel_wReadDib returns a
// number and turns it into 0 with the comma operator.
bool fail(const char **reason, const char *text) {
  if (reason)
    *reason = text;
  return false;
}

// Brings each accepted layout into a 40-byte header; fields that a layout lacks stay 0 from the
// memset. headerBytes receives the size the file states, not the 40 bytes read, because the colour
// table lies behind the whole header.
bool readHeader(const unsigned char *data, std::size_t size, BITMAPINFOHEADER *h, bool *core,
                std::size_t *headerBytes, const char **reason) {
  if (size < kFileHeader + 4)
    return fail(reason, "file too short for a header");
  const unsigned char *p = data + kFileHeader;
  std::uint32_t hs = le32(p);
  std::memset(h, 0, sizeof *h);
  // This is 40 for a core header too, so afterwards only the core flag tells that the table
  // entries take three bytes.
  h->biSize = kInfoHeader;
  if (hs == kCoreHeader) {
    if (size < kFileHeader + kCoreHeader)
      return fail(reason, "file too short for a header");
    *core = true;
    // The core fields are unsigned 16-bit numbers, so this form cannot state a negative, top-down
    // height.
    h->biWidth = le16(p + 4);
    h->biHeight = le16(p + 6);
    h->biPlanes = le16(p + 8);
    h->biBitCount = le16(p + 10);
  } else if (hs == kInfoHeader || hs == kV4Header || hs == kV5Header) {
    if (size < kFileHeader + hs)
      return fail(reason, "file too short for a header");
    *core = false;
    // The cast keeps the sign: a top-down height of -10 is stored as 0xFFFFFFF6 and has to arrive
    // negative.
    h->biWidth = static_cast<std::int32_t>(le32(p + 4));
    h->biHeight = static_cast<std::int32_t>(le32(p + 8));
    h->biPlanes = le16(p + 12);
    h->biBitCount = le16(p + 14);
    h->biCompression = le32(p + 16);
    h->biSizeImage = le32(p + 20);
    h->biXPelsPerMeter = static_cast<std::int32_t>(le32(p + 24));
    h->biYPelsPerMeter = static_cast<std::int32_t>(le32(p + 28));
    h->biClrUsed = le32(p + 32);
    h->biClrImportant = le32(p + 36);
  } else {
    return fail(reason, "unknown header size");
  }
  *headerBytes = hs;
  return true;
}

bool checkGeometry(const BITMAPINFOHEADER &h, std::int64_t *imageBytes, const char **reason) {
  if (h.biPlanes != 1)
    return fail(reason, "planes must be 1");
  switch (h.biBitCount) {
  case 1:
  case 4:
  case 8:
  case 16:
  case 24:
  case 32: break;
  default: return fail(reason, "unsupported bits per pixel");
  }
  if (h.biCompression != 0)
    return fail(reason, "compressed bitmaps are not supported");
  // In 64 bits the lowest 32-bit height can be negated without overflow.
  std::int64_t w = h.biWidth, ht = h.biHeight;
  if (ht < 0)
    ht = -ht; // top-down rows
  if (w <= 0 || ht <= 0)
    return fail(reason, "width and height must be positive");
  if (w > kMaxSide || ht > kMaxSide)
    return fail(reason, "bitmap too large");
  // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 gives 8
  // words, hence 32 bytes.
  std::int64_t row = ((static_cast<std::int64_t>(h.biBitCount) * w + 31) / 32) * 4;
  *imageBytes = row * ht;
  if (*imageBytes > kMaxImageBytes)
    return fail(reason, "bitmap too large");
  return true;
}

} // namespace

// The size in bytes of a table with four-byte entries. A stated count wins over the depth, so 8
// bits per pixel with biClrUsed 16 gives 64; a core header goes by its depth.
std::int32_t Qel_wBitmapPaletteSize(const BITMAPINFOHEADER *header) {
  bool core = header->biSize == kCoreHeader;
  if (header->biClrUsed && !core)
    return static_cast<std::int32_t>(4 * header->biClrUsed);
  switch (header->biBitCount) {
  case 1: return 2 * 4;
  case 4: return 16 * 4;
  case 8: return 256 * 4;
  default: return 0;
  }
}

// All checks come before the first allocation, and every failure leaves no block in out. After a 1
// the caller owns table and bits and gives them back with Qel_wFreeDib.
std::int32_t Qel_wReadDib(const unsigned char *data, std::size_t size, QelDibFile *out, const char **reason) {
  std::memset(out, 0, sizeof *out);
  bool core = false;
  std::size_t headerBytes = 0;
  BITMAPINFOHEADER h;
  if (!readHeader(data, size, &h, &core, &headerBytes, reason))
    return 0;
  std::int64_t imageBytes = 0;
  if (!checkGeometry(h, &imageBytes, reason))
    return 0;
  // Without a stated count the depth decides: 16 colours for 4 bits, none above 8 bits. A table
  // stated for a deeper bitmap still counts, since the pixel rows are looked for right behind it.
  std::uint32_t colours = 0;
  if (h.biClrUsed && !core)
    colours = h.biClrUsed;
  else if (h.biBitCount <= 8)
    colours = 1u << h.biBitCount;
  // At most 256 entries also keeps the offsets computed below small.
  if (colours > 256)
    return fail(reason, "too many colours"), 0;
  if (h.biBitCount <= 8 && colours == 0)
    return fail(reason, "indexed bitmap without colours"), 0;
  h.biClrUsed = colours;
  if (core)
    h.biClrImportant = colours;
  // A stated image size smaller than the rows would be read past.
  if (h.biSizeImage != 0 && h.biSizeImage < imageBytes)
    return fail(reason, "image size smaller than the bitmap"), 0;
  // The computed size replaces the stated one, which may be 0 or larger than the rows.
  h.biSizeImage = static_cast<std::uint32_t>(imageBytes);
  std::size_t entry = core ? 3 : 4;
  std::size_t tableAt = kFileHeader + headerBytes;
  std::size_t bitsAt = tableAt + entry * colours;
  // bitsAt is compared with size first, because the unsigned subtraction would otherwise wrap to a
  // huge number.
  if (bitsAt > size || static_cast<std::uint64_t>(size - bitsAt) < static_cast<std::uint64_t>(imageBytes))
    return fail(reason, "file shorter than its bitmap"), 0;
  // One entry is the least asked for: calloc of nothing may return null, which would look like a
  // lack of memory.
  out->table = static_cast<std::uint32_t *>(std::calloc(colours ? colours : 1, 4));
  out->bits = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(imageBytes)));
  if (!out->table || !out->bits) {
    Qel_wFreeDib(out);
    return fail(reason, "out of memory"), 0;
  }
  // The file stores blue, green, red, the byte order of an RGBQUAD. The bytes 10 20 30 in hex
  // become 0x00302010, with the fourth byte cleared.
  for (std::uint32_t i = 0; i < colours; ++i) {
    const unsigned char *e = data + tableAt + entry * i;
    out->table[i] = static_cast<std::uint32_t>(e[0]) | (static_cast<std::uint32_t>(e[1]) << 8) |
                    (static_cast<std::uint32_t>(e[2]) << 16);
  }
  std::memcpy(out->bits, data + bitsAt, static_cast<std::size_t>(imageBytes));
  out->header = h;
  out->colours = static_cast<std::int32_t>(colours);
  return 1;
}

// With the pointers cleared, a second call frees nothing.
void Qel_wFreeDib(QelDibFile *dib) {
  std::free(dib->table);
  std::free(dib->bits);
  dib->table = nullptr;
  dib->bits = nullptr;
}

HPALETTE Qel_wMakeBitmapPalette(const BITMAPINFO *info, std::int32_t count) {
  if (count <= 0)
    return nullptr;
  std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto *lp = reinterpret_cast<LOGPALETTE *>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(count);
  // The members are copied by name, because an RGBQUAD begins with blue and a PALETTEENTRY with
  // red.
  for (std::int32_t i = 0; i < count; ++i) {
    const RGBQUAD &q = info->bmiColors[i];
    lp->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return CreatePalette(lp);
}

HBITMAP Qel_wLoadBitmapFile(const char *path, HPALETTE *palette) {
  if (palette)
    *palette = nullptr;
  if (!path)
    return nullptr;
  FILE *f = Qel_Core_fopen(path, "rb");
  if (!f)
    return nullptr;
  std::vector<unsigned char> data;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long length = ok ? std::ftell(f) : -1;
  // An empty file passes this point with nothing to read and is refused by the length test in
  // readHeader.
  ok = ok && length >= 0 && length <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    data.resize(static_cast<std::size_t>(length));
    ok = std::fread(data.data(), 1, data.size(), f) == data.size();
  }
  Qel_Core_fclose(f);
  QelDibFile dib;
  if (!ok || !Qel_wReadDib(data.data(), data.size(), &dib, nullptr))
    return nullptr;
  // BITMAPINFO declares a single colour, so the block is sized by hand for the real table.
  std::vector<unsigned char> infoBlock(sizeof(BITMAPINFOHEADER) +
                                       4 * static_cast<std::size_t>(dib.colours ? dib.colours : 1));
  auto *info = reinterpret_cast<BITMAPINFO *>(infoBlock.data());
  info->bmiHeader = dib.header;
  std::memcpy(info->bmiColors, dib.table, 4 * static_cast<std::size_t>(dib.colours));
  HDC screen = GetDC(nullptr);
  HPALETTE made = nullptr;
  if (dib.colours > 0) {
    made = Qel_wMakeBitmapPalette(info, dib.colours);
    // The palette has to be in the device context before CreateDIBitmap matches the colours
    // against it.
    if (made && screen) {
      SelectPalette(screen, made, FALSE);
      RealizePalette(screen);
    }
  }
  if (palette)
    *palette = made;
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib.bits, info, DIB_RGB_COLORS);
  if (screen)
    ReleaseDC(nullptr, screen);
  Qel_wFreeDib(&dib);
  // Without a bitmap the palette is of no use to the caller, so it is deleted and the pointer
  // already handed out is cleared again.
  if (!bitmap && made) {
    DeleteObject(made);
    if (palette)
      *palette = nullptr;
  }
  return bitmap;
}
