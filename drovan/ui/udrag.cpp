// Dragging in user units: doDrag, doDragDrop and doResizeDrag check and
// convert their arguments, hand them in pixels to the toolkit's drag loop
// (doUserDrag) and convert its answer back into the point.
#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "drovan/registration.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "ui/uutils.h"
#include "ui/uwmethod.h"
#include "winenv/wscreenw.h"
#include "winenv/wwindow.h"

#include <cmath>

namespace {

using W = cQelWindow;

// Used in two places that must agree: as the fallback for a double cursor in doDrag and
// doDragDrop, and as the registered default of their cursor parameter.
constexpr std::int32_t kCursorCrosshair = 3;
constexpr std::int32_t kCursorFleur = 4;
// Stands in the code field when the shape comes from a bitmap; bits and size then carry the
// cursor.
constexpr std::int32_t kBitmapCursor = -1;

// What doUserDrag needs to know about a cursor. bits points into the caller's array and is not a
// copy, so that array must stay alive until the drag loop returns. With no bitmap, bits is null
// and size is 0.
struct Cursor {
  std::int32_t code;
  std::int32_t *bits;
  std::int32_t size; // 0, 16 or 32
};

bool isArrayCode(short code) { return code == kQelTypeArray || Qel_TypeHasArrayBits(code); }

// The cursor argument: a code (long or cwCursorShape), a bitmap of 8 or
// 32 longs, or any double for the member's own cursor.
Cursor cursorOf(Any value, std::int32_t standard) {
  short type = value.typeCode();
  // The double's value is never looked at, so the short overloads can pass Any(0.0) to get the
  // standard shape.
  if (type == kQelTypeDouble)
    return {standard, nullptr, 0};
  // The enum's type code is looked up at run time, so it cannot be a switch case. The shape code
  // goes on unchecked; raiseDragError has a message for a cursor the toolkit refuses.
  if (type == kQelTypeLong || type == static_cast<short>(Qel_WindowEnumType("cwCursorShape")))
    return {value.payloadLong(), nullptr, 0};
  // A value that is no array becomes null here and so meets the same error as an array of the
  // wrong shape. The lines after that test use the pointer freely, which relies on
  // Qel_RuntimeError not returning.
  auto *a = isArrayCode(type) ? static_cast<cQelArray *>(value.payloadPointer()) : nullptr;
  if (!a || a->mDimensionality != 1 || a->mElementType != kQelTypeLong)
    Qel_RuntimeError("Cursor must be cwCursorShape or array of longs");
  // The length alone decides the size, at one bit per pixel: 8 longs of 32 bits are 256 bits, or
  // 16 by 16, and 32 longs are 1024 bits, or 32 by 32.
  std::int32_t n = a->extent(1);
  if (n != 8 && n != 32)
    Qel_RuntimeError("Cursor bitmap array must be length 8 or length 32");
  return {kBitmapCursor, reinterpret_cast<std::int32_t *>(a->body()), n == 8 ? 16 : 32};
}

// The port of a window that drags: alive, with a port of its own.
cQelPort *dragPort(W *w) {
  // The liveness check comes first because the next line already reads a member of the window.
  Qel_CheckWindowAlive(w);
  if (!w->myPort)
    Qel_RuntimeError("Dragging not supported from this window type");
  return w->myPort;
}

// A size in whole pixels, rounded to nearest with the sign dropped, so a negative size or scale
// gives the same extent as a positive one: -5 units at 0.5 pixels each is -2.5, then 2.5, then 3.
std::int32_t sizePixels(double size, double pixelsPerUnit) {
  return static_cast<std::int32_t>(std::fabs(size * pixelsPerUnit) + 0.5);
}

// Half away from zero, kept as a 16-bit value.
std::int32_t minimumPixels(double size, double pixelsPerUnit) {
  // Unlike sizePixels this keeps the sign: -3 units at 0.5 is -1.5, and subtracting 0.5 before the
  // cast gives -2.
  double v = size * pixelsPerUnit;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(v < 0 ? v - 0.5 : v + 0.5));
}

void raiseDragError(std::int32_t code) {
  // The cases have no break because Qel_RuntimeError does not come back. Callers pass negative
  // codes only; one outside -1 to -6 ends in the assertion.
  switch (code) {
  case -1: Qel_RuntimeError("Invalid window for drag request");
  case -2: Qel_RuntimeError("Invalid target for drop request");
  case -3: Qel_RuntimeError("Rubber-band dimension missing from drag request");
  case -4: Qel_RuntimeError("Invalid confine-to specification in drag request");
  case -5: Qel_RuntimeError("Invalid cursor value for drag request");
  case -6: Qel_RuntimeError("System unable to perform drag request");
  default: Qel_Assert("uwmethod", 1);
  }
}

// The answer in pixels of the window found, as a point in its user units;
// a window without a port is measured by its screen window's port, without
// the view origin.
void answerPoint(cQelPoint *point, W *found, std::int32_t x, std::int32_t y) {
  // When the drag found no window, the caller's point keeps its old position.
  if (!point || !found)
    return;
  if (cQelPort *p = found->myPort) {
    // With 0.5 units per pixel and an origin of 10, pixel 120 becomes 120 * 0.5 + 10 = 70.
    point->MoveTo(x * p->myXUnitsPerPixel + p->myXOrigin, y * p->myYUnitsPerPixel + p->myYOrigin);
    return;
  }
  cQelScreenWindow *screen = found->toScreenWindow();
  // If the screen window is missing or has no port either, the point stays unchanged.
  if (cQelPort *p = screen ? static_cast<W *>(screen)->myPort : nullptr)
    point->MoveTo(x * p->myXUnitsPerPixel, y * p->myYUnitsPerPixel);
}

// The start position for a warp: the point in window pixels, -1 for a
// negative coordinate; none without a point.
void warpStart(cQelPort *p, cQelPoint *point, std::int32_t warp, std::int32_t *x, std::int32_t *y) {
  *x = *y = -1;
  // Both coordinates are already -1 here, which tells the drag loop that there is no start
  // position.
  if (!warp || !point)
    return;
  auto px = static_cast<std::int32_t>(p->UserXToObjectX(point->X()));
  auto py = static_cast<std::int32_t>(p->UserYToObjectY(point->Y()));
  *x = px < 0 ? -1 : px;
  *y = py < 0 ? -1 : py;
}

} // namespace

W *W::doDrag(cQelPoint *point, Any cursor, double width, double height, cQelRectangle *confine,
             std::int32_t returnDrawable, std::int32_t onlyButtonDown, std::int32_t warpToPoint) {
  cQelPort *p = dragPort(this);
  Cursor c = cursorOf(cursor, kCursorCrosshair);
  std::int32_t bandWidth = sizePixels(width, p->myXSizePixelsPerUnit);
  std::int32_t bandHeight = sizePixels(height, p->myYSizePixelsPerUnit);
  // Without a rectangle all four stay 0 and are passed on like that.
  std::int32_t cx = 0, cy = 0, cw = 0, ch = 0;
  if (confine) {
    // Corners go through the port's position conversion, extents through its size scale, where
    // only the magnitude counts.
    cx = static_cast<std::int32_t>(p->UserXToObjectX(confine->X()));
    cy = static_cast<std::int32_t>(p->UserYToObjectY(confine->Y()));
    cw = sizePixels(confine->Width(), p->myXSizePixelsPerUnit);
    ch = sizePixels(confine->Height(), p->myYSizePixelsPerUnit);
  }
  std::int32_t x, y;
  warpStart(p, point, warpToPoint, &x, &y);
  W *found = nullptr;
  std::int32_t r = doUserDrag(nullptr, bandWidth, bandHeight, c.code, 1, cx, cy, cw, ch, &found, &x, &y,
                              returnDrawable, onlyButtonDown, c.bits, c.size, 0, 0, 0);
  // Errors are raised before the answer is converted, so a failed drag leaves the point untouched.
  if (r < 0)
    raiseDragError(r);
  answerPoint(point, found, x, y);
  return found;
}

W *W::doDrag(cQelPoint *point) { return doDrag(point, Any(0.0), 0, 0, nullptr, 1, 1, 0); }

W *W::doDragDrop(cQelPoint *point, Any cursor, double width, double height, W *target,
                 std::int32_t returnDrawable, std::int32_t onlyButtonDown, std::int32_t warpToPoint) {
  if (target) {
    // The target is checked before this window, so its error is the one reported when both are
    // unfit.
    Qel_CheckWindowAlive(target);
    if (!target->myPort)
      Qel_RuntimeError("Dragging not supported onto this window type");
  }
  cQelPort *p = dragPort(this);
  Cursor c = cursorOf(cursor, kCursorCrosshair);
  std::int32_t bandWidth = sizePixels(width, p->myXSizePixelsPerUnit);
  std::int32_t bandHeight = sizePixels(height, p->myYSizePixelsPerUnit);
  std::int32_t x, y;
  warpStart(p, point, warpToPoint, &x, &y);
  W *found = nullptr;
  // The last three arguments are the resize corner and minimum sizes. A corner of 0 sets this
  // apart from doResizeDrag, whose corners run from 1 to 4.
  std::int32_t r = doUserDrag(target, bandWidth, bandHeight, c.code, 0, 0, 0, 0, 0, &found, &x, &y,
                              returnDrawable, onlyButtonDown, c.bits, c.size, 0, 0, 0);
  if (r < 0)
    raiseDragError(r);
  answerPoint(point, found, x, y);
  return found;
}

W *W::doDragDrop(cQelPoint *point) { return doDragDrop(point, Any(0.0), 0, 0, nullptr, 1, 1, 0); }

W *W::doResizeDrag(cQelPoint *point, std::int32_t corner, Any cursor, std::int32_t confineToWindow,
                   double fixedWidth, double fixedHeight, double minimumWidth, double minimumHeight,
                   double maximumWidth, double maximumHeight, std::int32_t onlyButtonDown) {
  cQelPort *p = dragPort(this);
  if (!point)
    Qel_RuntimeError("Resizing corner point must not be NIL");
  if (corner < 1 || corner > 4)
    Qel_RuntimeError("Invalid corner code");
  Cursor c = cursorOf(cursor, kCursorFleur);
  // A zero means that dimension is free; fixing both would leave nothing to resize.
  if (fixedWidth != 0 && fixedHeight != 0)
    Qel_RuntimeError("Fixed width and height cannot both be non-zero");
  // A maximum of 0 means no limit and skips its comparison: minimum 50 with maximum 0 passes,
  // minimum 50 with maximum 40 is refused.
  if (fixedWidth < 0 || fixedHeight < 0 || (maximumWidth != 0 && maximumWidth < minimumWidth) ||
      (maximumHeight != 0 && maximumHeight < minimumHeight))
    Qel_RuntimeError("Negative or inconsistent sizes or size limits");
  auto x = static_cast<std::int32_t>(p->UserXToObjectX(point->X()));
  auto y = static_cast<std::int32_t>(p->UserYToObjectY(point->Y()));
  // The fixed corner needs its own copies, since x and y are reset to -1 for no start position and
  // later receive the answer.
  std::int32_t cornerX = x, cornerY = y;
  x = y = -1;
  W *found = nullptr;
  // The parameters doDrag uses for the confining rectangle serve differently here: its position
  // carries the fixed corner, its extents the maximum sizes, and the band size carries the fixed
  // width and height.
  std::int32_t r =
      doUserDrag(nullptr, sizePixels(fixedWidth, p->myXSizePixelsPerUnit),
                 sizePixels(fixedHeight, p->myYSizePixelsPerUnit), c.code, confineToWindow, cornerX, cornerY,
                 sizePixels(maximumWidth, p->myXSizePixelsPerUnit),
                 sizePixels(maximumHeight, p->myYSizePixelsPerUnit), &found, &x, &y, 1, onlyButtonDown,
                 c.bits, c.size, corner, minimumPixels(minimumWidth, p->myXSizePixelsPerUnit),
                 minimumPixels(minimumHeight, p->myYSizePixelsPerUnit));
  if (r < 0)
    raiseDragError(r);
  answerPoint(point, found, x, y);
  return found;
}

W *W::doResizeDrag(cQelPoint *point, std::int32_t corner) {
  // These values repeat the defaults registered below, so a change to either belongs in both.
  return doResizeDrag(point, corner, Any(0.0), 1, 0, 0, 0, 0, 0, 0, 1);
}

// ---- The language methods ----

void Qel_FinishWindowDragSyms() {
  using Drag =
      W *(W::*)(cQelPoint *, Any, double, double, cQelRectangle *, std::int32_t, std::int32_t, std::int32_t);
  using DragDrop = W *(W::*)(cQelPoint *, Any, double, double, W *, std::int32_t, std::int32_t, std::int32_t);
  using Resize = W *(W::*)(cQelPoint *, std::int32_t, Any, std::int32_t, double, double, double, double,
                           double, double, std::int32_t);
  using namespace dvreg;
  // Each method entry is followed by its parameters in the order of the C++ signature. The casts
  // pick the long overload, because each name also has a short one.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwWindow"),
      method(kQelIDWindow, "doDrag", dispatched<static_cast<Drag>(&W::doDrag)>(), "Perform a drag operation"),
      parm(kQelTypePoint, "dropPoint"),
      parm(kAny, "cursor", enumDefault<kCursorCrosshair>("cwCursorShape")),
      parm(kDouble, "rubber_width", kDoubleZero),
      parm(kDouble, "rubber_height", kDoubleZero),
      parm(kQelTypeRectangle, "confineRectangle", kNil),
      parm(kBoolean, "returnDrawable", kBooleanTrue),
      parm(kBoolean, "onlyButtonDown", kBooleanTrue),
      parm(kBoolean, "warpToPoint", kBooleanFalse),
      method(kQelIDWindow, "doDragDrop", dispatched<static_cast<DragDrop>(&W::doDragDrop)>(),
             "Perform a drag-and-drop operation"),
      parm(kQelTypePoint, "dropPoint"),
      parm(kAny, "cursor", enumDefault<kCursorCrosshair>("cwCursorShape")),
      parm(kDouble, "rubber_width", kDoubleZero),
      parm(kDouble, "rubber_height", kDoubleZero),
      parm(kQelIDWindow, "target", kNil),
      parm(kBoolean, "returnDrawable", kBooleanTrue),
      parm(kBoolean, "onlyButtonDown", kBooleanTrue),
      parm(kBoolean, "warpToPoint", kBooleanFalse),
      method(kQelIDWindow, "doResizeDrag", dispatched<static_cast<Resize>(&W::doResizeDrag)>(),
             "Perform a resizing drag operation"),
      parm(kQelTypePoint, "cornerPos"),
      parm("cwWindowCorner", "fixedCorner"),
      parm(kAny, "cursor", enumDefault<kCursorFleur>("cwCursorShape")),
      parm(kBoolean, "confineToWindow", kBooleanTrue),
      parm(kDouble, "fixedWidth", kDoubleZero),
      parm(kDouble, "fixedHeight", kDoubleZero),
      parm(kDouble, "minimumWidth", kDoubleZero),
      parm(kDouble, "minimumHeight", kDoubleZero),
      parm(kDouble, "maximumWidth", kDoubleZero),
      parm(kDouble, "maximumHeight", kDoubleZero),
      parm(kBoolean, "onlyButtonDown", kBooleanTrue),
      end(),
  };
  Qel_TypeReg(table);
}
