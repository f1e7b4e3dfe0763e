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

class cQelArray;

// eBitmapsTypes.
enum : std::int32_t { kBitmapsNone = 0, kBitmapsSmileyFrown, kBitmapsCheckBox, kBitmapsUpDownArrows, kBitmapsCustom };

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

#endif
