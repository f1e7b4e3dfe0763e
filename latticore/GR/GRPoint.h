// grdPoint: one cell of a grid, by column and row (counted from 1).
#ifndef LATTICORE_GR_GRPOINT_H
#define LATTICORE_GR_GRPOINT_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/ports.h"

class grdPoint : public cQelObject {
public:
  grdPoint(std::int32_t col, std::int32_t row);
  // A new point stamped with the grid point class.
  static grdPoint *create(std::int32_t col, std::int32_t row);

  virtual grdPoint *copy(std::int32_t dispatch);
  virtual std::int32_t col(std::int32_t dispatch);
  virtual std::int32_t row(std::int32_t dispatch);
  virtual void moveTo(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t isEqual(std::int32_t dispatch, grdPoint *point);

  // Column x, row y, as doubles holding whole numbers.
  cQelPoint *myPoint;
};

#endif
