/*
 * Looks up horizontal and vertical pixels per unit in two tables indexed by unit, asserting the
 * index first; Depth, Class and IsPostScript assert unless a concrete device overrides them.
 */
#include "graphics/device.h"

#include "corelang/error.h"

double cQelDevice::XScale(int unit) {
  QEL_ASSERT(unit >= 0 && unit < kQelUnitCount, "device", 31);
  return myXUnitPixels[unit];
}

double cQelDevice::YScale(int unit) {
  QEL_ASSERT(unit >= 0 && unit < kQelUnitCount, "device", 38);
  return myYUnitPixels[unit];
}

// Only concrete devices know their depth and class.
std::int32_t cQelDevice::Depth() { Qel_Assert("device", 52); }
std::int32_t cQelDevice::Class() { Qel_Assert("device", 57); }
std::int32_t cQelDevice::IsPostScript() { Qel_Assert("device", 62); }
