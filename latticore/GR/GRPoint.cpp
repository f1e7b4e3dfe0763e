// grdPoint: values enter as 32-bit integers and are read back truncated.
#include "GRPoint.h"

grdPoint::grdPoint(std::int32_t col, std::int32_t row) : myPoint(cQelPoint::create(col, row)) {}

grdPoint *grdPoint::create(std::int32_t col, std::int32_t row) {
  auto *p = Qel_CreateInstance<grdPoint>(gGrd_PointID, col, row);
  return p;
}

grdPoint *grdPoint::copy(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "copy", 1);
  // Reading through col and row lets an override supply the coordinates; the result is stamped as
  // a plain grid point even when this object belongs to a derived class.
  return create(col(kGrdVirtual), row(kGrdVirtual));
}

std::int32_t grdPoint::col(std::int32_t dispatch) {
  GRD_CALLUP_LONG("col", 1);
  // The cast drops any fraction toward zero, so a stored 2.9 reads as 2.
  return static_cast<std::int32_t>(myPoint->X());
}

std::int32_t grdPoint::row(std::int32_t dispatch) {
  GRD_CALLUP_LONG("row", 1);
  return static_cast<std::int32_t>(myPoint->Y());
}

void grdPoint::moveTo(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("moveTo", 3, col, row);
  myPoint->MoveTo(col, row);
}

std::int32_t grdPoint::isEqual(std::int32_t dispatch, grdPoint *point) {
  GRD_CALLUP_LONG("isEqual", 2, point);
  if (!point)
    return 0;
  // This compares the truncated values, so stored columns of 2.2 and 2.9 count as equal.
  return col(kGrdVirtual) == point->col(kGrdVirtual) && row(kGrdVirtual) == point->row(kGrdVirtual);
}
