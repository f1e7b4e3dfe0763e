// cQelImage (the language's cImage): one picture as 24-bit RGB pixels, read
// from a file, scaled so that its longer side fits a size, and written as
// JPEG, over the image layer (platform/image).
#ifndef DROVAN_ISOURCE_IMAGE_H
#define DROVAN_ISOURCE_IMAGE_H

#include <cstdint>

#include "corelang/object.h"
#include "win32/wintypes.h"

inline constexpr short kQelTypeImage = 159;

class cQelImage : public cQelObject {
public:
  // The JPEG setting passed to the writer.
  static constexpr int kJpegQuality = 50;

  cQelImage();
  static cQelImage *create();
  void CopyParts() override;

  // Working operations.
  virtual int32_t Read(const char *name);
  virtual int32_t Width();
  virtual int32_t Height();
  virtual void Scale(int32_t maxDimen, int32_t mode, int32_t keepFull);
  virtual void Draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap);
  virtual int32_t Write(const char *name);
  virtual void Close();

  // Language methods.
  virtual int32_t read(const char *name);
  virtual int32_t width();
  virtual int32_t height();
  virtual void scale(int32_t maxDimen, int32_t mode, int32_t keepFull);
  virtual void draw(cQelObject *window, int32_t x, int32_t y, int32_t customBitmap, int32_t fullBitmap);
  virtual void write(const char *name);
  virtual void close();

  void *mySource;                // unused: the layer reads a file in one call
  unsigned char *myFullPixels;   // the layer's block (malloc), owned
  unsigned char *myScaledPixels; // collected, pointer-free
  void *myScaledBitmap;          // device bitmaps, made on first draw
  void *myFullBitmap;
  char *myFilename;
  int32_t myWidth;
  int32_t myHeight;
  int32_t myFullWidth;
  int32_t myFullHeight;

private:
  void releaseFull();
};

// Draw reaches a window's device context through the window toolkit, which
// installs its lookup.
void Qel_InstallWindowDC(HDC (*windowDC)(cQelObject *window));

#endif
