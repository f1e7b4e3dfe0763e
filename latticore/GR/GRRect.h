// grdRect: a block of grid cells by origin cell and extent. A width of 0
// stands for whole rows, a height of 0 for whole columns, both 0 for the
// whole grid; a negative extent reaches back from the origin.
#ifndef LATTICORE_GR_GRRECT_H
#define LATTICORE_GR_GRRECT_H

#include <cstdint>

#include "GRBase.h"
#include "GRPoint.h"

class cQelArray;

class grdRect : public cQelObject {
public:
  grdRect(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height);
  static grdRect *create(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height);

  virtual grdRect *copy(std::int32_t dispatch);
  virtual std::int32_t col(std::int32_t dispatch);
  virtual std::int32_t row(std::int32_t dispatch);
  virtual std::int32_t width(std::int32_t dispatch);
  virtual std::int32_t height(std::int32_t dispatch);
  virtual void configure(std::int32_t dispatch, std::int32_t col, std::int32_t row, std::int32_t width,
                         std::int32_t height);
  virtual grdPoint *upperLeft(std::int32_t dispatch);
  virtual grdPoint *lowerRight(std::int32_t dispatch);
  virtual void sizeSet(std::int32_t dispatch, std::int32_t width, std::int32_t height);
  virtual std::int32_t pointIn(std::int32_t dispatch, grdPoint *point);
  virtual std::int32_t overlaps(std::int32_t dispatch, grdRect *otherRect);
  virtual std::int32_t isEqual(std::int32_t dispatch, grdRect *rect);
  // The cells of the two rectangles outside their common part, as an
  // array of grdRect; both rectangles themselves when they do not overlap.
  virtual cQelArray *nonOverlappingRegions(std::int32_t dispatch, grdRect *rect);

  // Origin column x, row y; extent width and height.
  cQelRectangle *myRect;
};

#endif
