// bitmapLibrary: a set of small one-bit pictures that grid cells show by
// number (a smiley and a frown, an empty and a ticked box, an up and a
// down arrow, or pictures the program supplies). A picture is an array of
// long: 8 elements for 16 by 16 pixels (two rows a long, the upper half
// first), 32 for 32 by 32 (a row a long); the most significant bit is the
// left-most pixel.
#ifndef LATTICORE_GR_GRBITMAPCTL_H
#define LATTICORE_GR_GRBITMAPCTL_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/windows.h"

class cQelArray;
class cvmColor;

// eBitmapsTypes.
enum : std::int32_t {
  kBitmapsNone = 0,
  kBitmapsSmileyFrown,
  kBitmapsCheckBox,
  kBitmapsUpDownArrows,
  kBitmapsCustom
};

class bitmapLibrary : public cQelObject {
public:
  // `bitmaps` (an array of dynamic values) only with kBitmapsCustom.
  bitmapLibrary(std::int32_t type, cQelArray *bitmaps);
  static bitmapLibrary *create(std::int32_t type, cQelArray *bitmaps);

  virtual cQelArray *bitmapGet(std::int32_t dispatch, std::int32_t index, std::int32_t type);
  virtual std::int32_t bitmapType(std::int32_t dispatch);
  virtual void bitmapTypeSet(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t top(std::int32_t dispatch);
  // The built-in picture of the set, or the program's for kBitmapsCustom;
  // null when there is none at that index.
  virtual cQelArray *uncachedBitmapGet(std::int32_t index, std::int32_t type);

  std::int32_t myType;
  cQelArray *myCachedBitmaps;
};

// bitmapControl: the in-cell editor of picture cells, a small drawing area
// in pixels that shows one picture of its library and steps to the next or
// previous one. Made hidden.
class bitmapControl : public cQelUserDrawingArea {
public:
  bitmapControl(cQelWindow *parent);
  // `library` may be null (the grid's editor before a cell sets one).
  static bitmapControl *create(bitmapLibrary *library, cQelWindow *parent);
  // The rest of construction, once the object has its class.
  void setUp(bitmapLibrary *library);

  virtual void drawBitmap(std::int32_t dispatch);
  virtual void nextBitmapDisplay(std::int32_t dispatch);
  virtual void prevBitmapDisplay(std::int32_t dispatch);
  virtual void librarySet(std::int32_t dispatch, bitmapLibrary *library);
  virtual std::int32_t index(std::int32_t dispatch);
  virtual void indexSet(std::int32_t dispatch, std::int32_t index);
  virtual void foregroundColorSet(std::int32_t dispatch, cvmColor *color);
  virtual void backgroundColorSet(std::int32_t dispatch, cvmColor *color);

  std::int32_t myCurrBitmap = 0; // -1: a blank picture
  bitmapLibrary *myBitmapLibrary = nullptr;
  cvmColor *myBackgroundColor = nullptr;
  cvmColor *myForegroundColor = nullptr;

private:
  std::int32_t libraryTop();
  // libraryTop, raising when there is no picture to step to.
  std::int32_t steppableTop();
};

// Draws a picture centred on (x, y) in the window's units, each set bit a
// filled pixel in the window's current colour. Any array but one of 8 or
// 32 longs raises "Attempt to draw a non-bitmap.".
void Grd_BitmapDraw(cQelWindow *window, cQelArray *bitmap, double x, double y);

#endif
