// cQelImage over the image layer.
#include "isource/image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "image/image.h"
#include "image/suffixes.h"
#include "isource/fileinfo.h"
#include "win32/win32.h"

#include <vector>

namespace {

// The device context of a window, from the window toolkit (installed).
HDC (*gWindowDC)(cQelObject *window) = nullptr;

// The layer's device pixels: top-down rows of 0x00RRGGBB.
std::vector<std::uint32_t> devicePixels(const unsigned char *rgb, int32_t w, int32_t h) {
  // The size is computed in size_t, so w times h is not limited to 32 bits. A pixel with red 255,
  // green 128 and blue 0 becomes 0x00FF8000, with the top byte left at zero.
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < out.size(); ++i, rgb += 3)
    out[i] = (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
  return out;
}

// CreateBitmap copies the pixels, so the vector may go when this returns. Rows of 32-bit pixels
// need no padding between them. The caller owns the handle, which may be null on failure, and
// gives it back through forgetBitmap.
HBITMAP makeBitmap(const unsigned char *rgb, int32_t w, int32_t h) {
  std::vector<std::uint32_t> pixels = devicePixels(rgb, w, h);
  return CreateBitmap(w, h, 1, 32, pixels.data());
}

// Copies the bitmap to the window through a temporary memory context. The previous object is
// selected back before the context is deleted, because GDI does not delete a bitmap that is still
// selected into a context, and forgetBitmap must be able to delete this one later.
void drawBitmap(HDC dc, void *bitmap, int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, static_cast<HBITMAP>(bitmap));
  BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Paints straight from the pixels without creating a bitmap handle, so nothing is cached and the
// conversion is repeated on every call.
void drawDirect(HDC dc, const unsigned char *rgb, int32_t w, int32_t h, int32_t x, int32_t y) {
  std::vector<std::uint32_t> pixels = devicePixels(rgb, w, h);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height tells GDI that the rows run from top to bottom. With a positive one the
  // picture would appear upside down.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                    pixels.data(), &info, DIB_RGB_COLORS);
}

// The handle is taken by reference and set to null, so a second call does nothing and Draw can
// tell that it must build the bitmap again.
void forgetBitmap(void *&bitmap) {
  if (bitmap)
    DeleteObject(static_cast<HBITMAP>(bitmap));
  bitmap = nullptr;
}

} // namespace

namespace {

// Modes that keep a picture smaller than the size at its own size.
bool keepsSmall(int32_t mode) { return mode >= 0 || mode == -14 || mode == -15; }

} // namespace

cQelImage::cQelImage() { SetTypeID(kQelTypeImage); }
cQelImage *cQelImage::create() { return new cQelImage(); }

// Runs on a copy whose members still hold the original's pointers, so each one is either
// duplicated or cleared here. Clearing the bitmap handles matters because both objects would
// otherwise delete the same one in forgetBitmap.
void cQelImage::CopyParts() {
  // A copy owns its name and scaled pixels; the full-size pixels and any
  // device bitmaps stay the original's.
  if (myFilename)
    myFilename = Qel_CopyString(myFilename);
  myFullPixels = nullptr;
  myScaledBitmap = myFullBitmap = nullptr;
  myFullWidth = myFullHeight = 0;
  const std::size_t bytes = image::rgbBytes(myWidth, myHeight);
  // An image that was read but not scaled has no scaled pixels, so its copy ends up with size 0 by
  // 0 and nothing to draw.
  if (!myScaledPixels || bytes == 0) {
    myScaledPixels = nullptr;
    myWidth = myHeight = 0;
    return;
  }
  auto *copy = static_cast<unsigned char *>(Qel_MemCsAllocate(static_cast<unsigned>(bytes), 1, 1));
  std::memcpy(copy, myScaledPixels, bytes);
  myScaledPixels = copy;
}

// Only the pixels go. The full width and height stay, because Draw still needs them for a
// full-size device bitmap made earlier.
void cQelImage::releaseFull() {
  image::freePixels(myFullPixels);
  myFullPixels = nullptr;
}

// Returns 1 on success and 0 on failure. The name is recorded first, and a null name just clears
// it and reads nothing.
int32_t cQelImage::Read(const char *name) {
  myFilename = const_cast<char *>(name);
  if (!name)
    return 0;
  int w = 0, h = 0;
  // The new file is decoded before anything is released, so a failed read leaves the earlier
  // pixels, sizes and bitmaps in place.
  unsigned char *pixels = image::read(Qel_LocalSystemPath(name).c_str(), &w, &h);
  if (!pixels)
    return 0;
  // The earlier picture goes, scaled pixels included: they no longer match
  // the current size.
  Close();
  myScaledPixels = nullptr;
  myFullPixels = pixels;
  // The current size and the full size start out equal. Scale changes only the current one.
  myFullWidth = myWidth = w;
  myFullHeight = myHeight = h;
  return 1;
}

const char *cQelImage::readFailure() { return image::readFailure(); }

int32_t cQelImage::Width() { return myWidth; }
int32_t cQelImage::Height() { return myHeight; }

// Works from the full-size pixels and not from an earlier scaled result, so repeated scaling does
// not add up losses. Once a call with keepFull at 0 has resized and released them, further calls
// return at the first test.
void cQelImage::Scale(int32_t maxDimen, int32_t mode, int32_t keepFull) {
  if (!myFullPixels || myFullWidth <= 0 || myFullHeight <= 0 || maxDimen <= 0)
    return;
  // The picture already fits and the mode does not ask for enlargement, so the full-size pixels
  // serve as the current picture. They are kept even when keepFull is 0, since no scaled pixels
  // remain beside them.
  if (myFullWidth <= maxDimen && myFullHeight <= maxDimen && keepsSmall(mode)) {
    myScaledPixels = nullptr;
    myWidth = myFullWidth;
    myHeight = myFullHeight;
    forgetBitmap(myScaledBitmap);
    return;
  }
  int64_t newWidth, newHeight;
  // The longer side becomes maxDimen and the other follows in proportion, rounded to nearest. 4000
  // by 3000 with maxDimen 800 gives 800 by 600. A square picture takes the second branch and gets
  // maxDimen on both sides.
  if (myFullWidth > myFullHeight) {
    newWidth = maxDimen;
    newHeight = static_cast<int64_t>(static_cast<double>(myFullHeight) * maxDimen / myFullWidth + 0.5);
  } else {
    newHeight = maxDimen;
    newWidth = static_cast<int64_t>(static_cast<double>(myFullWidth) * maxDimen / myFullHeight + 0.5);
  }
  // A thin picture keeps at least one pixel across.
  newWidth = newWidth < 1 ? 1 : newWidth;
  // For example, 1000 by 1 with maxDimen 100 gives 0.1 + 0.5, which truncates to 0 and is raised
  // to 1.
  newHeight = newHeight < 1 ? 1 : newHeight;
  const std::size_t bytes = image::rgbBytes(newWidth, newHeight);
  if (bytes == 0)
    return;
  auto *block = static_cast<unsigned char *>(Qel_MemCsAllocate(static_cast<unsigned>(bytes), 1, 1));
  // The sign of the mode matters only to keepsSmall. Modes 3 and -3 use the same resize method,
  // but -3 also enlarges a small picture.
  const int method = mode < 0 ? -mode : mode;
  if (!image::resize(myFullPixels, myFullWidth, myFullHeight, static_cast<std::size_t>(myFullWidth) * 3,
                     block, static_cast<int>(newWidth), static_cast<int>(newHeight),
                     static_cast<std::size_t>(newWidth) * 3, 3, method))
    return;
  // The source pixels may go only now, after the resize has read them and succeeded.
  if (!keepFull)
    releaseFull();
  myScaledPixels = block;
  myWidth = static_cast<int32_t>(newWidth);
  myHeight = static_cast<int32_t>(newHeight);
  // The cached device bitmap shows the previous scaled pixels. Dropping it makes the next Draw
  // build one from the new block.
  forgetBitmap(myScaledBitmap);
}

void Qel_InstallWindowDC(HDC (*windowDC)(cQelObject *window)) { gWindowDC = windowDC; }

// With customBitmap set, the pixels are painted directly each time. Otherwise a device bitmap is
// made on first use and kept for later calls.
void cQelImage::Draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap) {
  if (!myFullPixels && !myScaledPixels)
    return;
  // With the full-size pixels gone, only a cached full-size bitmap can satisfy the request, and
  // the direct path cannot use it.
  if (fullBitmap && !myFullPixels && (customBitmap || !myFullBitmap))
    return;
  HDC dc = gWindowDC && window ? gWindowDC(window) : nullptr;
  if (!dc)
    return;
  // Without scaled pixels the full-size picture is drawn even if fullBitmap is 0. The first test
  // has then ensured that full-size pixels exist.
  const bool scaled = myScaledPixels && !fullBitmap;
  if (customBitmap) {
    if (scaled)
      drawDirect(dc, myScaledPixels, myWidth, myHeight, x, y);
    else
      drawDirect(dc, myFullPixels, myFullWidth, myFullHeight, x, y);
    return;
  }
  if (scaled) {
    if (!myScaledBitmap)
      myScaledBitmap = makeBitmap(myScaledPixels, myWidth, myHeight);
    if (myScaledBitmap)
      drawBitmap(dc, myScaledBitmap, x, y, myWidth, myHeight);
    return;
  }
  // Building is needed only when no bitmap is cached, and in that case the checks above guarantee
  // that myFullPixels is set.
  if (!myFullBitmap)
    myFullBitmap = makeBitmap(myFullPixels, myFullWidth, myFullHeight);
  if (myFullBitmap)
    drawBitmap(dc, myFullBitmap, x, y, myFullWidth, myFullHeight);
}

int32_t cQelImage::Write(const char *name) {
  // The scaled picture is preferred here, while WritePng prefers the full-size one, so after a
  // Scale that kept both the two methods write different sizes.
  const unsigned char *pixels = myScaledPixels ? myScaledPixels : myFullPixels;
  if (!pixels || !name)
    return 0;
  // The scaled pixels have the current size; the full-size ones the full size.
  const int32_t w = myScaledPixels ? myWidth : myFullWidth;
  const int32_t h = myScaledPixels ? myHeight : myFullHeight;
  return image::writeJpeg(Qel_LocalSystemPath(name).c_str(), pixels, w, h, static_cast<std::size_t>(w) * 3,
                          kJpegQuality)
             ? 1
             : 0;
}

int32_t cQelImage::WritePng(const char *name) {
  const unsigned char *pixels = myFullPixels ? myFullPixels : myScaledPixels;
  if (!pixels || !name)
    return 0;
  const int32_t w = myFullPixels ? myFullWidth : myWidth;
  const int32_t h = myFullPixels ? myFullHeight : myHeight;
  return image::writePng(Qel_LocalSystemPath(name).c_str(), pixels, w, h, static_cast<std::size_t>(w) * 3)
             ? 1
             : 0;
}

bool cQelImage::browsersShow(const char *name) {
  std::FILE *f = Qel_OpenLocalPlainFile(name, "rb");
  if (!f)
    return false;
  // Its first bytes tell the kind.
  unsigned char head[16];
  // A file shorter than 16 bytes gives a smaller n, which is passed on so that only bytes really
  // read are examined.
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return image::browsersShow(head, n);
}

namespace {

// Any value other than kEveryKind maps to the kinds that can be read.
image::PictureKinds layerKinds(cQelImage::PictureKinds kinds) {
  return kinds == cQelImage::kEveryKind ? image::PictureKinds::every : image::PictureKinds::read;
}

} // namespace

std::span<const char *const> cQelImage::pictureSuffixes(PictureKinds kinds) {
  return image::pictureSuffixes(layerKinds(kinds));
}

bool cQelImage::isPictureName(const char *name, PictureKinds kinds) {
  return image::isPictureName(name, layerKinds(kinds));
}

// The scaled pixels and the current size stay, so a scaled picture can still be drawn or written
// after closing. Read clears the scaled pixels itself.
void cQelImage::Close() {
  releaseFull();
  forgetBitmap(myScaledBitmap);
  forgetBitmap(myFullBitmap);
}

// The lower-case methods are the ones the language registration calls. They forward to the
// capitalised ones.
int32_t cQelImage::read(const char *name) { return Read(name); }
int32_t cQelImage::width() { return Width(); }
int32_t cQelImage::height() { return Height(); }
void cQelImage::scale(int32_t maxDimen, int32_t mode, int32_t keepFull) { Scale(maxDimen, mode, keepFull); }
void cQelImage::draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap) {
  Draw(window, x, y, customBitmap, fullBitmap);
}

// An image without pixels is passed over silently. When there are pixels, a failed write or a null
// name gives a warning, with the name cut to 200 characters.
void cQelImage::write(const char *name) {
  if ((myScaledPixels || myFullPixels) && !Write(name))
    Qel_RuntimeWarning("Could not write image file %.200s", name ? name : "");
}

void cQelImage::close() { Close(); }
