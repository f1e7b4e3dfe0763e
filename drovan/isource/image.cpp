// cQelImage over the image layer.
#include "isource/image.h"

#include <cstdlib>
#include <cstring>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "image/image.h"
#include "isource/fileinfo.h"

namespace {

// Modes that keep a picture smaller than the size at its own size.
bool keepsSmall(int32_t mode) { return mode >= 0 || mode == -14 || mode == -15; }

} // namespace

cQelImage::cQelImage() { SetTypeID(kQelTypeImage); }
cQelImage *cQelImage::create() { return new cQelImage(); }

void cQelImage::CopyParts() {
  // A copy owns its name and scaled pixels; the full-size pixels and any
  // device bitmaps stay the original's.
  if (myFilename)
    myFilename = Qel_CopyString(myFilename);
  myFullPixels = nullptr;
  myScaledBitmap = myFullBitmap = nullptr;
  myFullWidth = myFullHeight = 0;
  const std::size_t bytes = image::rgbBytes(myWidth, myHeight);
  if (!myScaledPixels || bytes == 0) {
    myScaledPixels = nullptr;
    myWidth = myHeight = 0;
    return;
  }
  auto *copy = static_cast<unsigned char *>(Qel_MemCsAllocate(static_cast<unsigned>(bytes), 1, 1));
  std::memcpy(copy, myScaledPixels, bytes);
  myScaledPixels = copy;
}

void cQelImage::releaseFull() {
  image::freePixels(myFullPixels);
  myFullPixels = nullptr;
}

int32_t cQelImage::Read(const char *name) {
  myFilename = const_cast<char *>(name);
  if (!name)
    return 0;
  int w = 0, h = 0;
  unsigned char *pixels = image::read(Qel_LocalSystemPath(name).c_str(), &w, &h);
  if (!pixels)
    return 0;
  // The earlier picture goes, scaled pixels included: they no longer match
  // the current size.
  Close();
  myScaledPixels = nullptr;
  myFullPixels = pixels;
  myFullWidth = myWidth = w;
  myFullHeight = myHeight = h;
  return 1;
}

int32_t cQelImage::Width() { return myWidth; }
int32_t cQelImage::Height() { return myHeight; }

void cQelImage::Scale(int32_t maxDimen, int32_t mode, int32_t keepFull) {
  if (!myFullPixels || myFullWidth <= 0 || myFullHeight <= 0 || maxDimen <= 0)
    return;
  if (myFullWidth <= maxDimen && myFullHeight <= maxDimen && keepsSmall(mode)) {
    myScaledPixels = nullptr;
    myWidth = myFullWidth;
    myHeight = myFullHeight;
    myScaledBitmap = nullptr;
    return;
  }
  int64_t newWidth, newHeight;
  if (myFullWidth > myFullHeight) {
    newWidth = maxDimen;
    newHeight = static_cast<int64_t>(static_cast<double>(myFullHeight) * maxDimen / myFullWidth + 0.5);
  } else {
    newHeight = maxDimen;
    newWidth = static_cast<int64_t>(static_cast<double>(myFullWidth) * maxDimen / myFullHeight + 0.5);
  }
  // A thin picture keeps at least one pixel across.
  newWidth = newWidth < 1 ? 1 : newWidth;
  newHeight = newHeight < 1 ? 1 : newHeight;
  const std::size_t bytes = image::rgbBytes(newWidth, newHeight);
  if (bytes == 0)
    return;
  auto *block = static_cast<unsigned char *>(Qel_MemCsAllocate(static_cast<unsigned>(bytes), 1, 1));
  const int method = mode < 0 ? -mode : mode;
  if (!image::resize(myFullPixels, myFullWidth, myFullHeight, static_cast<std::size_t>(myFullWidth) * 3, block,
                     static_cast<int>(newWidth), static_cast<int>(newHeight), static_cast<std::size_t>(newWidth) * 3,
                     3, method))
    return;
  if (!keepFull)
    releaseFull();
  myScaledPixels = block;
  myWidth = static_cast<int32_t>(newWidth);
  myHeight = static_cast<int32_t>(newHeight);
  myScaledBitmap = nullptr;
}

// Drawing into a window comes with the graphics ports; until then there is
// no device context to draw into, and drawing does nothing.
void cQelImage::Draw(cQelObject *, int32_t, int32_t, int32_t, int32_t) {}

int32_t cQelImage::Write(const char *name) {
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

void cQelImage::Close() {
  releaseFull();
  myScaledBitmap = nullptr;
  myFullBitmap = nullptr;
}

int32_t cQelImage::read(const char *name) { return Read(name); }
int32_t cQelImage::width() { return Width(); }
int32_t cQelImage::height() { return Height(); }
void cQelImage::scale(int32_t maxDimen, int32_t mode, int32_t keepFull) { Scale(maxDimen, mode, keepFull); }
void cQelImage::draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap) {
  Draw(window, x, y, customBitmap, fullBitmap);
}

void cQelImage::write(const char *name) {
  if ((myScaledPixels || myFullPixels) && !Write(name))
    Qel_RuntimeWarning("Could not write image file %.200s", name ? name : "");
}

void cQelImage::close() { Close(); }
