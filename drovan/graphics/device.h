// cQelDevice: an output medium (screen or printer) with its pixels per unit
// for each cwWindowCoords unit, from which every port takes its factors.
#ifndef DROVAN_GRAPHICS_DEVICE_H
#define DROVAN_GRAPHICS_DEVICE_H

#include "corelang/object.h"

#include <cstdint>

constexpr int kQelUnitCount = 5;

class cQelDevice : public cQelObject {
public:
  cQelDevice() = default;

  virtual double XScale(int unit);
  virtual double YScale(int unit);
  virtual double Width() { return myWidth; }
  virtual double Height() { return myHeight; }
  virtual double XInchesToPixels() { return myXUnitPixels[1]; }
  virtual double YInchesToPixels() { return myYUnitPixels[1]; }
  virtual std::int32_t Depth();
  virtual std::int32_t Class();
  virtual std::int32_t IsPostScript();
  virtual void setAsCurrent() {}

  double myXUnitPixels[kQelUnitCount] = {};
  double myYUnitPixels[kQelUnitCount] = {};
  double myWidth = 0;
  double myHeight = 0;
  std::int32_t myIsPrinter = 0;
};

#endif
