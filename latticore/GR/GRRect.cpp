// grdRect: cell blocks, their overlap and the parts two blocks do not share.
#include "GRRect.h"

#include <algorithm>

#include "drovan/arrays.h"
#include "drovan/registration.h"

namespace {

constexpr const char *kSource = "GR/GRRect";

// Half-open intervals [a, a + aw) and [b, b + bw) meet.
bool intervalsMeet(std::int32_t a, std::int32_t aw, std::int32_t b, std::int32_t bw) {
  return (a >= b && b + bw > a) || (a <= b && b < a + aw);
}

// Of two intervals by origin: the later one starts before the earlier ends
// (on equal origins the second counts as the later).
bool laterStartsInside(std::int32_t a, std::int32_t aw, std::int32_t b, std::int32_t bw) {
  if (a > b)
    return a < b + bw;
  return b < a + aw;
}

// The end of the lower-right corner on one axis: 0 for a whole-line
// extent, the last cell otherwise.
std::int32_t lastCell(std::int32_t origin, std::int32_t extent) {
  if (extent == 0)
    return 0;
  return extent > 0 ? origin + extent - 1 : origin - 1;
}

} // namespace

grdRect::grdRect(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height)
    : myRect(cQelRectangle::create(col, row, width, height)) {}

grdRect *grdRect::create(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height) {
  auto *r = Qel_CreateInstance<grdRect>(gGrd_RectID, col, row, width, height);
  return r;
}

grdRect *grdRect::copy(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdRect, "copy", 1);
  return create(col(kGrdVirtual), row(kGrdVirtual), width(kGrdVirtual), height(kGrdVirtual));
}

std::int32_t grdRect::col(std::int32_t dispatch) {
  GRD_CALLUP_LONG("col", 1);
  return static_cast<std::int32_t>(myRect->X());
}

std::int32_t grdRect::row(std::int32_t dispatch) {
  GRD_CALLUP_LONG("row", 1);
  return static_cast<std::int32_t>(myRect->Y());
}

std::int32_t grdRect::width(std::int32_t dispatch) {
  GRD_CALLUP_LONG("width", 1);
  return static_cast<std::int32_t>(myRect->Width());
}

std::int32_t grdRect::height(std::int32_t dispatch) {
  GRD_CALLUP_LONG("height", 1);
  return static_cast<std::int32_t>(myRect->Height());
}

void grdRect::configure(std::int32_t dispatch, std::int32_t col, std::int32_t row, std::int32_t width,
                        std::int32_t height) {
  GRD_CALLUP_VOID("configure", 5, col, row, width, height);
  myRect->MoveTo(col, row);
  sizeSet(kGrdVirtual, width, height);
}

grdPoint *grdRect::upperLeft(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "upperLeft", 1);
  std::int32_t c = col(kGrdVirtual), r = row(kGrdVirtual), w = width(kGrdVirtual), h = height(kGrdVirtual);
  return grdPoint::create(w < 0 ? c + w : c, h < 0 ? r + h : r);
}

grdPoint *grdRect::lowerRight(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "lowerRight", 1);
  return grdPoint::create(lastCell(col(kGrdVirtual), width(kGrdVirtual)),
                          lastCell(row(kGrdVirtual), height(kGrdVirtual)));
}

void grdRect::sizeSet(std::int32_t dispatch, std::int32_t width, std::int32_t height) {
  GRD_CALLUP_VOID("sizeSet", 3, width, height);
  myRect->SetSize(width, height);
}

std::int32_t grdRect::pointIn(std::int32_t dispatch, grdPoint *point) {
  GRD_CALLUP_LONG("pointIn", 2, point);
  if (!point)
    return 0;
  std::int32_t pc = point->col(kGrdVirtual), pr = point->row(kGrdVirtual);
  std::int32_t c = col(kGrdVirtual), r = row(kGrdVirtual);
  return c <= pc && pc < c + width(kGrdVirtual) && r <= pr && pr < r + height(kGrdVirtual);
}

std::int32_t grdRect::overlaps(std::int32_t dispatch, grdRect *otherRect) {
  GRD_CALLUP_LONG("overlaps", 2, otherRect);
  if (!otherRect)
    return 0;
  std::int32_t c = col(kGrdVirtual), r = row(kGrdVirtual), w = width(kGrdVirtual), h = height(kGrdVirtual);
  grdRect *o = otherRect;
  std::int32_t oc = o->col(kGrdVirtual), orow = o->row(kGrdVirtual), ow = o->width(kGrdVirtual),
               oh = o->height(kGrdVirtual);
  if (h != 0 && oh != 0) {
    if (w != 0 && ow != 0)
      return intervalsMeet(c, w, oc, ow) && intervalsMeet(r, h, orow, oh);
    // Whole rows: only the rows count.
    return laterStartsInside(r, h, orow, oh);
  }
  // Whole columns or the whole grid: only the columns count.
  return laterStartsInside(c, w, oc, ow);
}

std::int32_t grdRect::isEqual(std::int32_t dispatch, grdRect *rect) {
  GRD_CALLUP_LONG("isEqual", 2, rect);
  if (!rect)
    return 0;
  return col(kGrdVirtual) == rect->col(kGrdVirtual) && row(kGrdVirtual) == rect->row(kGrdVirtual) &&
         width(kGrdVirtual) == rect->width(kGrdVirtual) && height(kGrdVirtual) == rect->height(kGrdVirtual);
}

cQelArray *grdRect::nonOverlappingRegions(std::int32_t dispatch, grdRect *rect) {
  GRD_CALLUP_OBJECT(cQelArray, "nonOverlappingRegions", 2, rect);
  cQelArray *result = Qel_Array(gGrd_RectID, 0);
  std::int32_t n = 0;
  if (!overlaps(kGrdVirtual, rect)) {
    result->set(static_cast<cQelObject *>(this), n++);
    result->set(static_cast<cQelObject *>(rect), n++);
    return result;
  }
  grdRect *r[2] = {this, rect};
  std::int32_t X[2], Y[2], XE[2], YE[2];
  for (int k = 0; k < 2; ++k) {
    X[k] = r[k]->col(kGrdVirtual);
    Y[k] = r[k]->row(kGrdVirtual);
    XE[k] = X[k] + r[k]->width(kGrdVirtual);
    YE[k] = Y[k] + r[k]->height(kGrdVirtual);
  }
  // Whole rows meet only whole rows, whole columns only whole columns.
  if (r[0]->width(kGrdVirtual) == 0) {
    if (r[1]->width(kGrdVirtual) != 0)
      Qel_UserAssert(kSource, 234);
    X[0] = X[1] = XE[0] = XE[1] = 0;
  }
  if (r[0]->height(kGrdVirtual) == 0) {
    if (r[1]->height(kGrdVirtual) != 0)
      Qel_UserAssert(kSource, 243);
    Y[0] = Y[1] = YE[0] = YE[1] = 0;
  }
  auto add = [&](std::int32_t c, std::int32_t row, std::int32_t w, std::int32_t h) {
    result->set(static_cast<cQelObject *>(create(c, row, w, h)), n++);
  };
  const std::int32_t top = std::max(Y[0], Y[1]);
  if (X[0] != X[1]) { // left strip, of the rectangle that starts further left
    int i = X[0] < X[1] ? 0 : 1, o = 1 - i;
    if (XE[i] >= X[o])
      add(X[i], top, X[o] - X[i], YE[i] - top);
  }
  if (XE[0] != XE[1]) { // right strip, of the rectangle that ends further right
    int i = XE[0] < XE[1] ? 0 : 1, o = 1 - i;
    add(XE[i], top, XE[o] - XE[i], YE[o] - top);
  }
  if (Y[0] != Y[1]) { // top strip, of the rectangle that starts higher
    int i = Y[0] < Y[1] ? 0 : 1, o = 1 - i;
    add(X[i], Y[i], XE[i] - X[i], Y[o] - Y[i]);
  }
  if (YE[0] != YE[1]) {
    // Bottom strip, of the rectangle that ends lower. The side strips
    // already hold its columns outside the other one, so it keeps to the
    // columns the two share (the columns of the shorter one when they lie
    // within the other's).
    int i = YE[0] < YE[1] ? 0 : 1, o = 1 - i;
    std::int32_t left = std::max(X[0], X[1]), right = std::min(XE[0], XE[1]);
    add(left, YE[i], right - left, YE[o] - YE[i]);
  }
  return result;
}
