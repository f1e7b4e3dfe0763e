/*
 * Gives points and rectangles their geometry and registers both classes with the language, whose
 * calls enter through small entry functions that forward to the object's methods. Rectangle tests
 * compare user coordinates when no window is given. With a window they first convert both operands
 * to that window's pixels, so the answer follows what is drawn. That path depends on the lookup
 * stored by Qel_InstallWindowPortLookup and raises a runtime error without it.
 */
#include "graphics/point.h"

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "drovan/registration.h"
#include "graphics/gsyms.h"
#include "graphics/port.h"

#include <cmath>

// ---- Points ------------------------------------------------------------------------------

cQelPoint *cQelPoint::create(double x, double y) {
  auto *p = new cQelPoint(x, y);
  p->SetTypeID(kQelTypePoint);
  return p;
}

// A null other measures from the origin, so the point (3, 4) then gives sqrt(9 + 16) = 5.
double cQelPoint::distanceTo(cQelPoint *other) {
  double dx = other ? myX - other->myX : myX;
  double dy = other ? myY - other->myY : myY;
  return std::sqrt(dx * dx + dy * dy);
}

void cQelPoint::moveTo(double x, double y) { MoveTo(x, y); }
double cQelPoint::x() { return X(); }
double cQelPoint::y() { return Y(); }

// ---- Rectangles ----------------------------------------------------------------------------

cQelRectangle *cQelRectangle::create(double x, double y, double width, double height) {
  auto *r = new cQelRectangle(x, y, width, height);
  r->SetTypeID(kQelTypeRectangle);
  return r;
}

double cQelRectangle::height() { return Height(); }
double cQelRectangle::width() { return Width(); }
double cQelRectangle::x() { return X(); }
double cQelRectangle::y() { return Y(); }
void cQelRectangle::moveTo(double x, double y) { MoveTo(x, y); }
void cQelRectangle::sizeSet(double width, double height) { SetSize(width, height); }

namespace {

// Half-open intervals: [start, start + length).
template <typename T>
bool inside(T v, T start, T length) {
  return v >= start && v < start + length;
}
// An empty interval (length 0 or less) meets nothing.
template <typename T>
bool intervalsMeet(T a, T aLength, T b, T bLength) {
  // The start of an empty interval could still lie in the other one: b = 5 with length 0 would
  // otherwise meet [0, 10).
  if (aLength <= 0 || bLength <= 0)
    return false;
  // Two non-empty intervals meet exactly when one start lies in the other. [0, 10) and [8, 13)
  // meet because of 8; [0, 10) and [10, 15) only touch, which does not count.
  return inside(a, b, bLength) || inside(b, a, aLength);
}

// A rectangle in the pixels of a port, as it is drawn.
struct PixelBox {
  long x, y, w, h;
};

long pixelX(const cQelPort *port, double x) { return static_cast<long>(port->UserXToPortX(x)); }
long pixelY(const cQelPort *port, double y) { return static_cast<long>(port->UserYToPortY(y)); }

// A size is rounded on its own, not as the difference of two rounded edges. At one pixel per unit
// a width of 1.4 is 1 pixel and a width of 0.4 is 0, an empty box.
PixelBox pixelBox(const cQelPort *port, const cQelRectangle *r) {
  return {pixelX(port, r->myX), pixelY(port, r->myY),
          static_cast<long>(r->myWidth * port->myXSizePixelsPerUnit + 0.5),
          static_cast<long>(r->myHeight * port->myYSizePixelsPerUnit + 0.5)};
}

cQelPort *(*gActivePort)(cQelWindow *window) = nullptr;

// Callers use the result unchecked, so a missing port has to end in the runtime error here. A
// lookup not yet installed counts as a missing port.
cQelPort *drawingPort(cQelWindow *window, const char *method) {
  cQelPort *port = gActivePort ? gActivePort(window) : nullptr;
  if (!port)
    Qel_RuntimeError("cwRectangle::%s window must be an active drawing window", method);
  return port;
}

} // namespace

void Qel_InstallWindowPortLookup(cQelPort *(*activePort)(cQelWindow *window)) { gActivePort = activePort; }

// A null point is outside. This is decided before the window is looked at, so it raises no error
// even when the window has no port.
std::int32_t cQelRectangle::pointIn(cQelPoint *point, cQelWindow *window) {
  if (!point)
    return 0;
  if (!window)
    return inside(point->myX, myX, myWidth) && inside(point->myY, myY, myHeight);
  cQelPort *port = drawingPort(window, "pointIn");
  // Pixels can answer differently from user units. At one pixel per unit, with no origin or
  // offset, a rectangle from 0.4 with width 1 covers pixel 0, and a point at 0.2 also lands there:
  // inside here, outside in the test above.
  PixelBox box = pixelBox(port, this);
  long px = pixelX(port, point->myX), py = pixelY(port, point->myY);
  return inside(px, box.x, box.w) && inside(py, box.y, box.h);
}

std::int32_t cQelRectangle::overlaps(cQelRectangle *other, cQelWindow *window) {
  if (!other)
    return 0;
  if (!window)
    return intervalsMeet(myX, myWidth, other->myX, other->myWidth) &&
           intervalsMeet(myY, myHeight, other->myY, other->myHeight);
  cQelPort *port = drawingPort(window, "overlaps");
  PixelBox a = pixelBox(port, this), b = pixelBox(port, other);
  return intervalsMeet(a.x, a.w, b.x, b.w) && intervalsMeet(a.y, a.h, b.y, b.h);
}

// ---- Language entries ----------------------------------------------------------------------

namespace {

using dvreg::receiver;

// The object argument is ignored, because the entry returns a new point instead of filling a given
// one.
cQelPoint *pointInit(cQelObject *, double x, double y) { return Qel_NewForLanguage<cQelPoint>(x, y); }
double pointDistanceTo(cQelPoint *p, cQelPoint *other) { return DVREG_CALL(cQelPoint, p, distanceTo, other); }
void pointMoveTo(cQelPoint *p, double x, double y) { DVREG_CALL(cQelPoint, p, moveTo, x, y); }
double pointX(cQelPoint *p) { return DVREG_CALL(cQelPoint, p, x); }
double pointY(cQelPoint *p) { return DVREG_CALL(cQelPoint, p, y); }

using Rect = cQelRectangle;
Rect *rectInit(cQelObject *, double x, double y, double w, double h) {
  return Qel_NewForLanguage<Rect>(x, y, w, h);
}
double rectHeight(Rect *r) { return DVREG_CALL(Rect, r, height); }
double rectWidth(Rect *r) { return DVREG_CALL(Rect, r, width); }
double rectX(Rect *r) { return DVREG_CALL(Rect, r, x); }
double rectY(Rect *r) { return DVREG_CALL(Rect, r, y); }
void rectMoveTo(Rect *r, double x, double y) { DVREG_CALL(Rect, r, moveTo, x, y); }
void rectSizeSet(Rect *r, double w, double h) { DVREG_CALL(Rect, r, sizeSet, w, h); }
// These two always go through the virtual table.
std::int32_t rectOverlaps(Rect *r, Rect *other, cQelWindow *window) {
  gQel->VirtualDispatch = 1;
  return receiver(r, "overlaps")->overlaps(other, window);
}
std::int32_t rectPointIn(Rect *r, cQelPoint *point, cQelWindow *window) {
  gQel->VirtualDispatch = 1;
  return receiver(r, "pointIn")->pointIn(point, window);
}

// The window class, which this area does not see.
constexpr std::int16_t kWindowType = 114;

} // namespace

// The class is sized before the table is registered, since the table places myX and myY at offsets
// within the native object.
void Qel_FinishPointSyms() {
  Qel_DefineGraphicsEnums();
  Qel_GraphicsClass(kQelTypePoint, sizeof(cQelPoint));
  using namespace dvreg;
  // Row order matters: parm rows belong to the constructor or method above them, in the order of
  // the entry function's arguments. The nil default of otherPoint is what lets distanceTo measure
  // from the origin.
  const cQelTypeReg table[] = {
      beginClass("cwPoint"),
      docGroup(kQelGraphicsDocGroup),
      field(kDouble, "myX", offsetOf(&cQelPoint::myX)),
      field(kDouble, "myY", offsetOf(&cQelPoint::myY)),
      constructor("cwPoint", entry(&pointInit), "Create point with initial position"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      method(kVoid, "moveTo", entry(&pointMoveTo), "Move to new x,y position"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      method(kDouble, "distanceTo", entry(&pointDistanceTo), "Return distance from other point or origin"),
      parm(kQelTypePoint, "otherPoint", nilOf(kQelTypePoint)),
      method(kDouble, "x", entry(&pointX), "Return X position"),
      method(kDouble, "y", entry(&pointY), "Return Y position"),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishRectangleSyms() {
  Qel_DefineGraphicsEnums();
  Qel_GraphicsClass(kQelTypeRectangle, sizeof(cQelRectangle));
  using namespace dvreg;
  // The nil default of scaleWindow selects the user-unit branch of overlaps and pointIn; pixel
  // tests need a window to be passed.
  const cQelTypeReg table[] = {
      beginClass("cwRectangle"),
      docGroup(kQelGraphicsDocGroup),
      field(kDouble, "myX", offsetOf(&Rect::myX)),
      field(kDouble, "myY", offsetOf(&Rect::myY)),
      field(kDouble, "myWidth", offsetOf(&Rect::myWidth)),
      field(kDouble, "myHeight", offsetOf(&Rect::myHeight)),
      constructor("cwRectangle", entry(&rectInit), "Create rectangle with initial position and size"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      method(kDouble, "height", entry(&rectHeight), "Return height"),
      method(kVoid, "moveTo", entry(&rectMoveTo), "Move to new x,y position"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      method(kBoolean, "overlaps", entry(&rectOverlaps), "Determine if two rectangles overlap"),
      parm(kQelTypeRectangle, "otherRect"),
      parm(kWindowType, "scaleWindow", nilOf(kWindowType)),
      method(kBoolean, "pointIn", entry(&rectPointIn), "Determine if point falls within rectangle"),
      parm(kQelTypePoint, "point"),
      parm(kWindowType, "scaleWindow", nilOf(kWindowType)),
      method(kVoid, "sizeSet", entry(&rectSizeSet), "Change width and height"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      method(kDouble, "width", entry(&rectWidth), "Return width"),
      method(kDouble, "x", entry(&rectX), "Return X position"),
      method(kDouble, "y", entry(&rectY), "Return Y position"),
      end(),
  };
  Qel_TypeReg(table);
}
