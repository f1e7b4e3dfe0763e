#include "graphics/point.h"

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/typewords.h"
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
  if (aLength <= 0 || bLength <= 0)
    return false;
  return inside(a, b, bLength) || inside(b, a, aLength);
}

// A rectangle in the pixels of a port, as it is drawn.
struct PixelBox {
  long x, y, w, h;
};

long pixelX(const cQelPort *port, double x) { return static_cast<long>(port->UserXToPortX(x)); }
long pixelY(const cQelPort *port, double y) { return static_cast<long>(port->UserYToPortY(y)); }

PixelBox pixelBox(const cQelPort *port, const cQelRectangle *r) {
  return {pixelX(port, r->myX), pixelY(port, r->myY),
          static_cast<long>(r->myWidth * port->myXSizePixelsPerUnit + 0.5),
          static_cast<long>(r->myHeight * port->myYSizePixelsPerUnit + 0.5)};
}

cQelPort *(*gActivePort)(cQelWindow *window) = nullptr;

cQelPort *drawingPort(cQelWindow *window, const char *method) {
  cQelPort *port = gActivePort ? gActivePort(window) : nullptr;
  if (!port)
    Qel_RuntimeError("cwRectangle::%s window must be an active drawing window", method);
  return port;
}

} // namespace

void Qel_InstallWindowPortLookup(cQelPort *(*activePort)(cQelWindow *window)) { gActivePort = activePort; }

std::int32_t cQelRectangle::pointIn(cQelPoint *point, cQelWindow *window) {
  if (!point)
    return 0;
  if (!window)
    return inside(point->myX, myX, myWidth) && inside(point->myY, myY, myHeight);
  cQelPort *port = drawingPort(window, "pointIn");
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

using namespace qeltype;
constexpr std::int16_t kWindowType = 114;

} // namespace

void Qel_FinishPointSyms() {
  Qel_DefineGraphicsEnums();
  cQelStructSym *cls = Qel_GraphicsClass(kQelTypePoint, sizeof(cQelPoint));
  Qel_AddCppField(cls, "myX", kDouble, Qel_FieldOffset(&cQelPoint::myX), 0);
  Qel_AddCppField(cls, "myY", kDouble, Qel_FieldOffset(&cQelPoint::myY), 0);
  cQelCppProcSym *p = Qel_GraphicsInit(cls, Qel_Entry(&pointInit), "Create point with initial position");
  Qel_AddCppParm(p, kDouble, "x");
  Qel_AddCppParm(p, kDouble, "y");
  p = Qel_GraphicsMethod(cls, "moveTo", kVoid, Qel_Entry(&pointMoveTo), "Move to new x,y position");
  Qel_AddCppParm(p, kDouble, "x");
  Qel_AddCppParm(p, kDouble, "y");
  p = Qel_GraphicsMethod(cls, "distanceTo", kDouble, Qel_Entry(&pointDistanceTo),
                         "Return distance from other point or origin");
  Qel_AddCppParmWithDefault(p, kQelTypePoint, Any(kQelTypePoint, nullptr), "otherPoint");
  Qel_GraphicsMethod(cls, "x", kDouble, Qel_Entry(&pointX), "Return X position");
  Qel_GraphicsMethod(cls, "y", kDouble, Qel_Entry(&pointY), "Return Y position");
}

void Qel_FinishRectangleSyms() {
  Qel_DefineGraphicsEnums();
  cQelStructSym *cls = Qel_GraphicsClass(kQelTypeRectangle, sizeof(cQelRectangle));
  Qel_AddCppField(cls, "myX", kDouble, Qel_FieldOffset(&Rect::myX), 0);
  Qel_AddCppField(cls, "myY", kDouble, Qel_FieldOffset(&Rect::myY), 0);
  Qel_AddCppField(cls, "myWidth", kDouble, Qel_FieldOffset(&Rect::myWidth), 0);
  Qel_AddCppField(cls, "myHeight", kDouble, Qel_FieldOffset(&Rect::myHeight), 0);
  cQelCppProcSym *p =
      Qel_GraphicsInit(cls, Qel_Entry(&rectInit), "Create rectangle with initial position and size");
  for (const char *name : {"x", "y", "width", "height"})
    Qel_AddCppParm(p, kDouble, name);
  Qel_GraphicsMethod(cls, "height", kDouble, Qel_Entry(&rectHeight), "Return height");
  p = Qel_GraphicsMethod(cls, "moveTo", kVoid, Qel_Entry(&rectMoveTo), "Move to new x,y position");
  Qel_AddCppParm(p, kDouble, "x");
  Qel_AddCppParm(p, kDouble, "y");
  auto boolean = static_cast<std::uint16_t>(gQel_BooleanID);
  p = Qel_GraphicsMethod(cls, "overlaps", boolean, Qel_Entry(&rectOverlaps),
                         "Determine if two rectangles overlap");
  Qel_AddCppParm(p, kQelTypeRectangle, "otherRect");
  Qel_AddCppParmWithDefault(p, kWindowType, Any(kWindowType, nullptr), "scaleWindow");
  p = Qel_GraphicsMethod(cls, "pointIn", boolean, Qel_Entry(&rectPointIn),
                         "Determine if point falls within rectangle");
  Qel_AddCppParm(p, kQelTypePoint, "point");
  Qel_AddCppParmWithDefault(p, kWindowType, Any(kWindowType, nullptr), "scaleWindow");
  p = Qel_GraphicsMethod(cls, "sizeSet", kVoid, Qel_Entry(&rectSizeSet), "Change width and height");
  Qel_AddCppParm(p, kDouble, "width");
  Qel_AddCppParm(p, kDouble, "height");
  Qel_GraphicsMethod(cls, "width", kDouble, Qel_Entry(&rectWidth), "Return width");
  Qel_GraphicsMethod(cls, "x", kDouble, Qel_Entry(&rectX), "Return X position");
  Qel_GraphicsMethod(cls, "y", kDouble, Qel_Entry(&rectY), "Return Y position");
}
