// The drawing operations of the GDI port: every one converts user units to
// pixels, realises the pending attributes and calls GDI.
#include "wdev/wport.h"

#include "corelang/error.h"
#include "corelang/mathbi.h"
#include "corelang/prefs.h"
#include "wdev/wdevice.h"
#include "win32/gdi.h"
#include "win32/winuser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kRadiansPerDegree = 0.01745329252;

// Selects a stock object for the length of one call.
class ScopedStock {
public:
  ScopedStock(HDC hdc, int stock) : myHdc(hdc), myOld(SelectObject(hdc, GetStockObject(stock))) {}
  ~ScopedStock() { SelectObject(myHdc, myOld); }
  ScopedStock(const ScopedStock &) = delete;
  ScopedStock &operator=(const ScopedStock &) = delete;

private:
  HDC myHdc;
  HGDIOBJ myOld;
};

// Restores the background mode on the way out.
class ScopedBkMode {
public:
  ScopedBkMode(HDC hdc, int mode, bool printer) : myHdc(hdc), myOld(SetBkMode(hdc, mode)) {
    if (!myOld && !printer)
      Qel_Fatal("Couldn't set background text mode");
  }
  ~ScopedBkMode() {
    if (myOld)
      SetBkMode(myHdc, myOld);
  }
  ScopedBkMode(const ScopedBkMode &) = delete;
  ScopedBkMode &operator=(const ScopedBkMode &) = delete;

private:
  HDC myHdc;
  int myOld;
};

} // namespace

// An axis whose scale is negative grows against the pixel direction. At -2 pixels per unit, for
// example, x - 10 lies 20 pixels to the right of x, so the width is subtracted there. The
// rectangle therefore keeps left <= right and top <= bottom for sizes that are not negative.
RECT cQelWenvPort::box(double x, double y, double width, double height) const {
  // Width and height always extend right and down in pixels.
  int right = myXPixelsPerUnit >= 0 ? px(x + width) : px(x - width);
  int bottom = myYPixelsPerUnit >= 0 ? py(y + height) : py(y - height);
  return RECT{px(x), py(y), right, bottom};
}

// ---- Lines and moves ---------------------------------------------------------------------

void cQelWenvPort::DrawLineTo(double x, double y) {
  int ix = px(x), iy = py(y);
  FlushAttributes();
  LineTo(myDC, ix, iy);
}

void cQelWenvPort::MoveToXY(double x, double y) {
  int ix = px(x), iy = py(y);
  FlushAttributes();
  MoveToEx(myDC, ix, iy, nullptr);
}

// The start point is GDI's own position, a whole pixel, turned back into user units before dx and
// dy are added. Fractions lost to rounding in an earlier step are not carried into this one.
void cQelWenvPort::DrawLineRelative(double dx, double dy) {
  FlushAttributes();
  POINT p{};
  GetCurrentPositionEx(myDC, &p);
  LineTo(myDC, px(userX(p.x) + dx), py(userY(p.y) + dy));
}

void cQelWenvPort::MoveRelative(double dx, double dy) {
  POINT p{};
  GetCurrentPositionEx(myDC, &p);
  int ix = px(userX(p.x) + dx), iy = py(userY(p.y) + dy);
  FlushAttributes();
  MoveToEx(myDC, ix, iy, nullptr);
}

// Leaves the current position at (x2, y2), so a following DrawLineTo continues from there.
void cQelWenvPort::DrawLine(double x1, double y1, double x2, double y2) {
  MoveToXY(x1, y1);
  DrawLineTo(x2, y2);
}

// Answers from the position GDI holds, which is a whole pixel. The result can differ by a fraction
// of a pixel from the value last given to MoveToXY.
double cQelWenvPort::XPosition() {
  FlushAttributes();
  POINT p{};
  GetCurrentPositionEx(myDC, &p);
  return userX(p.x);
}

double cQelWenvPort::YPosition() {
  FlushAttributes();
  POINT p{};
  GetCurrentPositionEx(myDC, &p);
  return userY(p.y);
}

// Expects v to hold count pairs, x before y. Fewer than two points draw nothing and leave the
// position alone; otherwise the position ends on the last point whichever way the line is drawn.
void cQelWenvPort::DrawLines(short count, const double *v) {
  FlushAttributes();
  if (count < 2)
    return;
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    pts[static_cast<std::size_t>(i)] = POINT{px(v[2 * i]), py(v[2 * i + 1])};
  // Rounds the pen width to whole pixels: a width of 0.02 at 96 pixels per unit is 1.92, which
  // becomes 2. Only a dashed pen wider than one pixel takes the segment by segment route below.
  int widthPixels = static_cast<int>(myLineWidth * myDevice->XScale(myUnits) + 0.5);
  if (myDashCount > 0 && widthPixels > 1) {
    // Each segment starts its own dash pattern.
    MoveToEx(myDC, pts[0].x, pts[0].y, nullptr);
    for (int i = 1; i < count; ++i)
      LineTo(myDC, pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].y);
    return;
  }
  // Polyline neither uses nor moves the current position, so the move after it is what lets a
  // later DrawLineTo continue from the last point.
  Polyline(myDC, pts.data(), count);
  MoveToEx(myDC, pts.back().x, pts.back().y, nullptr);
}

// ---- Rectangles, circles, ovals, polygons ----------------------------------------------------

void cQelWenvPort::DrawRect(double x, double y, double width, double height) {
  RECT r = box(x, y, width, height);
  FlushAttributes();
  ScopedStock hollow(myDC, NULL_BRUSH);
  // Rectangle leaves out its right and bottom edges, hence the + 1. A box from 10 to 20 gets its
  // outline on pixels 10 and 20.
  Rectangle(myDC, r.left, r.top, r.right + 1, r.bottom + 1);
}

void cQelWenvPort::DrawRectFilled(double x, double y, double width, double height) {
  RECT r = box(x, y, width, height);
  FlushAttributes();
  ScopedStock noPen(myDC, NULL_PEN);
  // With a null pen Rectangle covers one pixel less each way, which uses up the + 1. A box from 10
  // to 20 fills pixels 10 to 19.
  Rectangle(myDC, r.left, r.top, r.right + 1, r.bottom + 1);
}

namespace {
// Keeps the radius fractional until the edges are rounded, so half pixels still count: cx = 10 and
// r = 2.5 give edges 8 and 13, a width of 5. One radius serves both directions, so the shape is
// round in pixels.
void ellipse(HDC hdc, int cx, int cy, double r) {
  Ellipse(hdc, static_cast<int>(cx - r + 0.5), static_cast<int>(cy - r + 0.5), static_cast<int>(cx + r + 0.5),
          static_cast<int>(cy + r + 0.5));
}
} // namespace

void cQelWenvPort::DrawCircle(double x, double y, double radius) {
  int cx = px(x), cy = py(y);
  FlushAttributes();
  ScopedStock hollow(myDC, NULL_BRUSH);
  ellipse(myDC, cx, cy, radius * myXSizePixelsPerUnit);
}

void cQelWenvPort::DrawCircleFilled(double x, double y, double radius) {
  int cx = px(x), cy = py(y);
  FlushAttributes();
  ScopedStock noPen(myDC, NULL_PEN);
  ellipse(myDC, cx, cy, radius * myXSizePixelsPerUnit);
}

void cQelWenvPort::DrawOval(double x, double y, double width, double height) {
  int left = px(x), top = py(y);
  FlushAttributes();
  ScopedStock hollow(myDC, NULL_BRUSH);
  Ellipse(myDC, left, top, static_cast<int>(left + width * myXSizePixelsPerUnit + 0.5),
          static_cast<int>(top + height * myYSizePixelsPerUnit + 0.5));
}

void cQelWenvPort::DrawOvalFilled(double x, double y, double width, double height) {
  int left = px(x), top = py(y);
  FlushAttributes();
  ScopedStock noPen(myDC, NULL_PEN);
  Ellipse(myDC, left, top, static_cast<int>(left + width * myXSizePixelsPerUnit + 0.5),
          static_cast<int>(top + height * myYSizePixelsPerUnit + 0.5));
}

// Polygon joins the last point to the first by itself, so the caller need not repeat the first
// point. It also leaves the current position where it was, unlike DrawLines.
void cQelWenvPort::DrawPoly(short count, const double *v) {
  FlushAttributes();
  if (count < 2)
    return;
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    pts[static_cast<std::size_t>(i)] = POINT{px(v[2 * i]), py(v[2 * i + 1])};
  ScopedStock hollow(myDC, NULL_BRUSH);
  Polygon(myDC, pts.data(), count);
}

void cQelWenvPort::DrawPolyFilled(short count, const double *v) {
  FlushAttributes();
  if (count < 2)
    return;
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    pts[static_cast<std::size_t>(i)] = POINT{px(v[2 * i]), py(v[2 * i + 1])};
  ScopedStock noPen(myDC, NULL_PEN);
  Polygon(myDC, pts.data(), count);
}

// ---- Arcs and pies ---------------------------------------------------------------------------

void cQelWenvPort::DrawArc(double x, double y, double radius, double angle1, double angle2,
                           std::int32_t drawPieLines) {
  DrawArcOrPie(x, y, radius, angle1, angle2, drawPieLines, 0);
}

void cQelWenvPort::DrawArcFilled(double x, double y, double radius, double angle1, double angle2) {
  DrawArcOrPie(x, y, radius, angle1, angle2, 1, 1);
}

// Shared by DrawArc and DrawArcFilled. Angles are in degrees, counter-clockwise from the positive
// x axis, and the radius uses the horizontal scale in both directions. A radius that rounds to
// less than one pixel draws nothing.
void cQelWenvPort::DrawArcOrPie(double x, double y, double radius, double start, double end,
                                std::int32_t closed, std::int32_t filled) {
  int cx = px(x), cy = py(y);
  int r = static_cast<int>(radius * myXSizePixelsPerUnit + 0.5);
  if (r < 1)
    return;
  double a1 = Qel_NormAngle(start), a2 = Qel_NormAngle(end);
  double sweep = a2 - a1;
  while (sweep < 0)
    sweep += 360;
  if (sweep == 0 && start != end)
    sweep = 360;
  if (sweep == 0 && !closed)
    return;
  // The sine is subtracted because pixel rows count downwards. With the centre at (100, 100) and r
  // = 50, an angle of 90 gives (100, 50), straight above the centre.
  auto endPoint = [&](double a) {
    double t = a * kRadiansPerDegree;
    return POINT{static_cast<int>(cx + r * std::cos(t) + 0.5), static_cast<int>(cy - r * std::sin(t) + 0.5)};
  };
  POINT p1 = endPoint(a1), p2 = endPoint(a2);
  FlushAttributes();
  // oldPen stays null when the outline is wanted, and that same null tells the end of the method
  // that no pen has to be put back.
  HGDIOBJ oldPen = filled && !myOutlinesFilledArcs ? SelectObject(myDC, GetStockObject(NULL_PEN)) : nullptr;
  if (sweep == 0 || (p1.x == p2.x && p1.y == p2.y)) {
    MoveToEx(myDC, cx, cy, nullptr);
    LineTo(myDC, p1.x, p1.y);
  } else if (closed) {
    // A pie that is not filled needs the hollow brush, or Pie would paint its inside with the
    // port's brush. For a filled one the brush already selected is kept.
    HGDIOBJ oldBrush = filled ? nullptr : SelectObject(myDC, GetStockObject(NULL_BRUSH));
    Pie(myDC, cx - r, cy - r, cx + r, cy + r, p1.x, p1.y, p2.x, p2.y);
    if (oldBrush)
      SelectObject(myDC, oldBrush);
  } else {
    Arc(myDC, cx - r, cy - r, cx + r, cy + r, p1.x, p1.y, p2.x, p2.y);
  }
  if (oldPen)
    SelectObject(myDC, oldPen);
}

// ---- Plot symbols ------------------------------------------------------------------------------

namespace {
// Equal as 32-bit floats scaled by the larger magnitude, within 2^-23.
bool nearlyEqual(double a, double b) {
  float fa = static_cast<float>(a), fb = static_cast<float>(b);
  float m = std::max(std::fabs(fa), std::fabs(fb));
  const float eps = std::ldexp(1.0f, -23);
  if (m < eps)
    return true;
  return std::fabs(fa / m - fb / m) <= eps;
}
bool below(double v, double bound) { return v < bound && !nearlyEqual(v, bound); }
} // namespace

// Decides by the symbol's centre. The result 1 means the centre is outside the clip rectangle and
// nothing is to be drawn; 0 means draw. With 0, suspendClip says whether clipping must be lifted
// so that a symbol overlapping the edge appears whole. For a clip from 0 to 100 and a half size of
// 5, a centre at 50 keeps clipping, one at 97 lifts it and one at 101 is rejected.
short cQelWenvPort::SymbolClipTest(double x, double y, double clipSize, short *suspendClip) {
  *suspendClip = 0;
  if (!myClipStatus)
    return 0;
  // The clip rectangle is held in pixels and the centre comes in user units, so the edges are
  // converted. On an axis that runs against the pixels they come out reversed, which the swaps put
  // right before the comparisons.
  double x0 = userX(static_cast<int>(myClipX)), x1 = userX(static_cast<int>(myClipX + myClipWidth));
  double y0 = userY(static_cast<int>(myClipY)), y1 = userY(static_cast<int>(myClipY + myClipHeight));
  if (x0 > x1)
    std::swap(x0, x1);
  if (y0 > y1)
    std::swap(y0, y1);
  // A centre on the edge counts as inside.
  if (below(x, x0) || below(x1, x) || below(y, y0) || below(y1, y))
    return 1;
  // clipSize is the full extent of the symbol, so half of it is tested on each side of the centre.
  // The absolute value is needed because a scale may be negative.
  double hx = std::fabs(clipSize / myXScale) / 2, hy = std::fabs(clipSize / myYScale) / 2;
  bool fits = x - hx >= x0 && x + hx < x1 && y - hy >= y0 && y + hy < y1;
  *suspendClip = fits ? 0 : 1;
  return 0;
}

// Symbols are drawn with a solid line, and with their own width when one is given. The old width
// is read in the initialisers, before SetLineWidth changes it. Being restored by the destructor,
// the pen also comes back when a symbol is rejected by the clip test and the method returns early.
cQelWenvPort::SymbolPen::SymbolPen(cQelWenvPort &port, const double *width)
    : myPort(port), myWidth(port.myLineWidth), myWidthSet(width != nullptr), myDash(port.myDash),
      myDashCount(port.myDashCount) {
  if (width)
    port.SetLineWidth(*width);
  // The dash array is kept aside whole: clearing the pattern forgets it.
  port.myDash = nullptr;
  port.myDashCount = 0;
  if (myDashCount)
    port.myChangedAttrs |= cwDashPattern;
}

// The saved dash array goes back by pointer, so its ownership returns to the port unchanged.
// Setting cwDashPattern marks the pattern as changed, leaving it to a later FlushAttributes to
// realise it.
cQelWenvPort::SymbolPen::~SymbolPen() {
  if (myWidthSet)
    myPort.SetLineWidth(myWidth);
  myPort.myDash = myDash;
  myPort.myDashCount = myDashCount;
  if (myDashCount)
    myPort.myChangedAttrs |= cwDashPattern;
}

// Clears the status and leaves the clip rectangle's fields alone, so the destructor can bring the
// same clip back. The change is only marked here; the drawing method called next applies it
// through its own FlushAttributes.
cQelWenvPort::ClipSuspension::ClipSuspension(cQelWenvPort &port, bool suspend)
    : myPort(port), mySuspended(suspend) {
  if (!suspend)
    return;
  port.myClipStatus = 0;
  port.myChangedAttrs |= cwClip;
}

// Sets the status to 1 without having saved it. That is right because SymbolClipTest asks for
// suspension only while clipping is on; a new caller must keep to the same rule.
cQelWenvPort::ClipSuspension::~ClipSuspension() {
  if (!mySuspended)
    return;
  myPort.myClipStatus = 1;
  myPort.myChangedAttrs |= cwClip;
}

// Draws a named symbol centred on the current position. The shape is worked out in user units and
// handed to the ordinary drawing methods, which convert it to pixels again. An unknown symbol
// draws nothing.
void cQelWenvPort::drawSymbol(std::int32_t symbol, double diameter, bool filled, bool enlargeTriangles) {
  FlushAttributes();
  POINT cp{};
  GetCurrentPositionEx(myDC, &cp);
  double x = userX(cp.x), y = userY(cp.y);
  bool triangle = symbol == cwSymbolUpTriangle || symbol == cwSymbolDownTriangle;
  short suspend = 0;
  // A triangle's tip lies 0.737 diameters from the centre, further than half the diameter. Testing
  // with 1.475 diameters, about twice that distance, makes the clip test take the tip into
  // account.
  if (SymbolClipTest(x, y, triangle && enlargeTriangles ? diameter * 1.475 : diameter, &suspend))
    return;
  ClipSuspension clip(*this, suspend != 0);
  HGDIOBJ oldPen = filled && !myOutlinesFilledArcs ? SelectObject(myDC, GetStockObject(NULL_PEN)) : nullptr;
  // The diameter divided by the scales gives its length in user units: 10 at a scale of 2 is 5.
  // The sign of the scale is kept, so adding a positive multiple of k or l moves the same way on a
  // flipped axis as on a normal one.
  double k = diameter / myXScale, l = diameter / myYScale;
  switch (symbol) {
  case cwSymbolSquare: {
    // The side is 0.886 diameters plus one pixel. Without that pixel its area is about 0.785
    // diameter squared, the same as the circle symbol's.
    double w = std::fabs((x + 0.443 * k + myXUnitsPerPixel) - (x - 0.443 * k));
    double h = std::fabs((y + 0.443 * l + myYUnitsPerPixel) - (y - 0.443 * l));
    filled ? DrawRectFilled(x - 0.443 * k, y - 0.443 * l, w, h)
           : DrawRect(x - 0.443 * k, y - 0.443 * l, w, h);
    break;
  }
  case cwSymbolUpTriangle:
  case cwSymbolDownTriangle: {
    // The sign mirrors the triangle about the centre: the base lies 0.388 l on one side and the
    // tip 0.737 l on the other, and s = -1 exchanges them.
    double s = symbol == cwSymbolUpTriangle ? 1 : -1;
    const double v[6] = {x - 0.65 * k,     y + s * 0.388 * l, x + 0.65 * k, y + s * 0.388 * l, x,
                         y - s * 0.737 * l};
    filled ? DrawPolyFilled(3, v) : DrawPoly(3, v);
    break;
  }
  case cwSymbolCircle:
    filled ? DrawCircleFilled(x, y, std::fabs(k / 2)) : DrawCircle(x, y, std::fabs(k / 2));
    break;
  // A point ignores the diameter and the filled flag: it is a filled rectangle whose width and
  // height are one pixel expressed in user units.
  case cwSymbolPoint: DrawRectFilled(x, y, myXSizeUnitsPerPixel, myYSizeUnitsPerPixel); break;
  default: break;
  }
  if (oldPen)
    SelectObject(myDC, oldPen);
  // The symbol leaves the pen where it was.
  MoveToEx(myDC, cp.x, cp.y, nullptr);
}

namespace {
// The width symbols are drawn with: the port's symbol width, else the
// default width of the preferences, else 0 (one pixel).
double symbolWidth(cQelDevice *device, std::int32_t units, double symbolLineWidth) {
  if (symbolLineWidth > 0)
    return symbolLineWidth;
  // The preference is in inches, so it goes through pixels to the port's units. With 96 pixels per
  // inch and a scale of 48 pixels per unit, 0.01 becomes 0.96 pixels and then 0.02 units.
  if (gQel_DefaultLineWidth > 0)
    return gQel_DefaultLineWidth * device->myXUnitPixels[cwCoordsInches] / device->XScale(units);
  return 0;
}
} // namespace

void cQelWenvPort::DrawSymByName(std::int32_t symbol, double diameter) {
  double width = symbolWidth(myDevice, myUnits, mySymbolLineWidth);
  SymbolPen pen(*this, &width);
  drawSymbol(symbol, diameter, false);
}

void cQelWenvPort::DrawSymByNameFilled(std::int32_t symbol, double diameter) {
  SymbolPen pen(*this, nullptr);
  drawSymbol(symbol, diameter, true);
}

// Draws a shape given as count pairs of offsets from the current position, each a fraction of the
// diameter. The clip test sees only the diameter, so offsets are expected to stay within half of
// it if the test is to match what is drawn.
void cQelWenvPort::DrawSym(std::int32_t count, const double *shape, double diameter) {
  double width = symbolWidth(myDevice, myUnits, mySymbolLineWidth);
  SymbolPen pen(*this, &width);
  FlushAttributes();
  POINT cp{};
  GetCurrentPositionEx(myDC, &cp);
  short suspend = 0;
  if (SymbolClipTest(userX(cp.x), userY(cp.y), diameter, &suspend))
    return;
  ClipSuspension clip(*this, suspend != 0);
  DrawSymPoints(static_cast<short>(count), shape, diameter, static_cast<short>(cp.x),
                static_cast<short>(cp.y));
}

// Needs no SymbolPen, because DrawSymPointsFilled draws with the null pen and neither line width
// nor dashes have an effect.
void cQelWenvPort::DrawSymFilled(std::int32_t count, const double *shape, double diameter) {
  POINT cp{};
  GetCurrentPositionEx(myDC, &cp);
  short suspend = 0;
  if (SymbolClipTest(userX(cp.x), userY(cp.y), diameter, &suspend))
    return;
  ClipSuspension clip(*this, suspend != 0);
  DrawSymPointsFilled(static_cast<short>(count), shape, diameter, static_cast<short>(cp.x),
                      static_cast<short>(cp.y));
}

namespace {
std::vector<POINT> symbolPoints(cQelDevice *device, std::int32_t units, short count, const double *shape,
                                double diameter, short ox, short oy) {
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  // The origin is added before the conversion to int, so offsets on either side of it round alike.
  // With a diameter of 10, a scale of 1 and an origin of 100, offsets 0.5 and -0.5 give 105 and
  // 95.
  for (int i = 0; i < count; ++i)
    pts[static_cast<std::size_t>(i)] =
        POINT{static_cast<int>(diameter * shape[2 * i] * device->XScale(units) + 0.5 + ox),
              static_cast<int>(diameter * shape[2 * i + 1] * device->YScale(units) + 0.5 + oy)};
  return pts;
}
} // namespace

void cQelWenvPort::DrawSymPoints(short count, const double *shape, double diameter, short ox, short oy) {
  if (count < 2)
    return;
  FlushAttributes();
  std::vector<POINT> pts = symbolPoints(myDevice, myUnits, count, shape, diameter, ox, oy);
  ScopedStock hollow(myDC, NULL_BRUSH);
  Polygon(myDC, pts.data(), count);
}

void cQelWenvPort::DrawSymPointsFilled(short count, const double *shape, double diameter, short ox,
                                       short oy) {
  if (count < 2)
    return;
  FlushAttributes();
  std::vector<POINT> pts = symbolPoints(myDevice, myUnits, count, shape, diameter, ox, oy);
  ScopedStock noPen(myDC, NULL_PEN);
  Polygon(myDC, pts.data(), count);
}

// ---- Text -------------------------------------------------------------------------------------

void cQelWenvPort::DrawString(const char *text, std::int32_t clearBackground) {
  // A port whose context is gone (its window was destroyed) draws nothing.
  if (!text || !*text || !myDC)
    return;
  FlushAttributes();
  ScopedBkMode mode(myDC, clearBackground ? OPAQUE : TRANSPARENT, myDevice->myIsPrinter);
  // The background colour shows when the text is drawn opaque. Edit windows and MDI frames get the
  // system colour of their kind; other windows, and ports without a window, keep the colour the
  // context already has.
  if (!myDevice->myIsPrinter && myHWND) {
    WindowClass kind = windowClass();
    if (kind == WindowClass::EditWindow)
      SetBkColor(myDC, GetSysColor(COLOR_WINDOW));
    else if (kind == WindowClass::MDIFrame)
      SetBkColor(myDC, GetSysColor(COLOR_APPWORKSPACE));
  }
  // The 0, 0 is ignored when the context has TA_UPDATECP set, which this call relies on: TextOut
  // then starts at the current position and moves it past the text.
  TextOut(myDC, 0, 0, text, static_cast<int>(std::strlen(text)));
}

// Builds a rotated font for this one call and deletes it afterwards. If the font cannot be made,
// nothing is drawn.
void cQelWenvPort::DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground) {
  if (!text || !*text || !myDC)
    return;
  double angle = Qel_NormAngle(degrees);
  if (angle == 0) {
    DrawString(text, clearBackground);
    return;
  }
  FlushAttributes();
  HFONT font = Qel_wCreateFont(static_cast<std::int32_t>(myFontSize * wdevice()->myFontFactor), myFontStyle,
                               myFontFamily, angle);
  if (!font)
    return;
  HGDIOBJ old = SelectObject(myDC, font);
  int n = static_cast<int>(std::strlen(text));
  // An opaque background is painted here as a turned rectangle, which is why the text itself goes
  // out transparent further down.
  if (old && clearBackground) {
    SIZE extent{};
    GetTextExtentPoint32(myDC, text, n, &extent);
    int w = static_cast<int>(extent.cx + 0.5);
    TEXTMETRIC tm{};
    GetTextMetrics(myDC, &tm);
    double a = tm.tmAscent, d = tm.tmDescent;
    // (u, v) is the direction of the text in pixels, with v negated because rows count downwards.
    // The ascent and descent are laid off at right angles to it, taking the current position as
    // the baseline. At 90 degrees the text runs upwards, so an ascent of 12 puts one edge about 12
    // pixels to the left and a descent of 3 puts the other about 3 to the right.
    double u = std::cos(angle * kRadiansPerDegree), v = -std::sin(angle * kRadiansPerDegree);
    POINT p{};
    GetCurrentPositionEx(myDC, &p);
    auto at = [](double fx, double fy) { return POINT{static_cast<int>(fx), static_cast<int>(fy)}; };
    POINT top = at(p.x + a * v, p.y - a * u);
    POINT bottom = at(p.x - d * v, p.y + d * u);
    POINT quad[4] = {top, at(top.x + w * u, top.y + w * v), at(bottom.x + w * u, bottom.y + w * v), bottom};
    HRGN rgn = CreatePolygonRgn(quad, 4, ALTERNATE);
    FillRgn(myDC, rgn, myBkBrush);
    DeleteObject(rgn);
  }
  {
    ScopedBkMode mode(myDC, TRANSPARENT, myDevice->myIsPrinter);
    TextOut(myDC, 0, 0, text, n);
  }
  // The old font has to be selected first, since a font still selected into a context cannot be
  // deleted properly.
  SelectObject(myDC, old);
  DeleteObject(font);
}

namespace {

// Characters a text box keeps: letters, digits, punctuation and white
// space, and every Windows-1252 letter above 127 (accented letters).
bool boxKeeps(unsigned char c) { return c >= 32 || c == '\t' || c == '\n'; }

} // namespace

// Draws a frame with the port's pen, clears the inside if asked and then writes the text wrapped
// to the box. An empty or null text still gets its frame.
void cQelWenvPort::DrawTextString(const char *text, double x, double y, double width, double height,
                                  std::int32_t clearBackground) {
  if (!myDC)
    return;
  RECT r{px(x), py(y), px(x + width), py(y + height)};
  FlushAttributes();
  {
    HGDIOBJ old =
        SelectObject(myDC, clearBackground ? static_cast<HGDIOBJ>(myBkBrush) : GetStockObject(NULL_BRUSH));
    Rectangle(myDC, r.left, r.top, r.right, r.bottom);
    SelectObject(myDC, old);
  }
  // The rectangle has already dealt with the background, so the lines are written transparently
  // and leave it as it is.
  ScopedBkMode mode(myDC, TRANSPARENT, myDevice->myIsPrinter);
  forEachBoxLine(myDC, text, r, [&](int left, int baseline, const char *line, int length) {
    MoveToEx(myDC, left, baseline, nullptr);
    TextOut(myDC, 0, 0, line, length);
  });
}

// Breaks the text into lines that fit the box and hands each one to draw with its left edge and
// baseline. The measure context must have the font selected that the text will be drawn in, as the
// line height and widths come from it.
void cQelWenvPort::forEachBoxLine(HDC measure, const char *text, const RECT &box, const BoxLine &draw) {
  if (!text || !*text)
    return;
  int n = static_cast<int>(std::strlen(text));
  SIZE extent{};
  GetTextExtentPoint32(measure, text, n, &extent);
  int h = extent.cy;
  // Six pixels of the width are kept free, unless the box is six pixels wide or less. A box of 106
  // pixels leaves 100, and a line has to stay below that.
  int available = box.right - box.left > 6 ? box.right - box.left - 6 : box.right - box.left;
  // The width of a growing line is the sum of its characters' advances, so
  // a line is measured in time linear in its length.
  INT advance[256];
  GetCharWidth32(measure, 0, 255, advance);
  std::vector<char> line;
  std::vector<int> source; // index in the text after each line character
  line.reserve(static_cast<std::size_t>(n));
  source.reserve(static_cast<std::size_t>(n));
  int i = 0;
  // A line is drawn as long as its baseline is above the bottom edge. With top 0, bottom 50 and h
  // = 15 the baselines are 16, 32 and 48, so three lines fit. Blank lines take up a step as well,
  // because the loop advances for them too.
  for (int baseline = box.top + h + 1; i < n && baseline < box.bottom; baseline += h + 1) {
    line.clear();
    source.clear();
    int lineWidth = 0, breakAt = -1;
    bool byWidth = false;
    while (i < n) {
      // Must be unsigned: the character indexes the advance table, and accented letters would give
      // a negative index as plain char.
      auto c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++i;
        break;
      }
      if (c == '\r' || !boxKeeps(c)) {
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t') {
        ++i;
        if (line.empty())
          continue; // a space at the start of a line is dropped
        // Remembers the length of the line before the space, so cutting there also removes the
        // space. A tab is stored and measured as a space.
        breakAt = static_cast<int>(line.size());
        c = ' ';
      } else {
        ++i;
      }
      line.push_back(static_cast<char>(c));
      source.push_back(i);
      lineWidth += advance[c];
      // At least one character stays on a line even if it is wider than the box. Without the size
      // check a very narrow box would take the same character back for ever.
      if (lineWidth >= available && line.size() > 1) {
        // Taken back: the character starts the next line.
        line.pop_back();
        source.pop_back();
        --i;
        byWidth = true;
        break;
      }
    }
    // Cut at the last space; a space that was itself taken back starts the
    // next line, which drops it.
    if (byWidth && breakAt > 0 && breakAt < static_cast<int>(line.size())) {
      // Resumes just after the space. In "ab cd", if the d does not fit, the line holds "ab c"
      // with breakAt 2; source[2] is 3, so "ab" is drawn and the next line starts at the c.
      i = source[static_cast<std::size_t>(breakAt)];
      line.resize(static_cast<std::size_t>(breakAt));
    }
    if (line.empty())
      continue;
    draw(box.left + 1, baseline, line.data(), static_cast<int>(line.size()));
  }
}

// Returns the width in user units of up to charCount characters from firstPos, which counts from
// 0. For a text of 5 characters, firstPos 3 and charCount 10 measure the last 2; a start outside
// the text gives 0.
double cQelWenvPort::StringWidth(const char *text, std::int32_t firstPos, std::int32_t charCount) {
  FlushAttributes();
  if (charCount <= 0 || !text)
    return 0;
  // Never measure past the end of the text.
  auto length = static_cast<std::int32_t>(std::strlen(text));
  if (firstPos < 0 || firstPos >= length)
    return 0;
  charCount = std::min(charCount, length - firstPos);
  SIZE extent{};
  GetTextExtentPoint32(myDC, text + firstPos, charCount, &extent);
  return extent.cx * myXSizeUnitsPerPixel;
}

// ---- Images ---------------------------------------------------------------------------------

HBITMAP cQelWenvPort::imageBitmap(const std::int32_t *bits, short size) {
  QEL_ASSERT(size == 16 || size == 32, "wutils", 410);
  // Rows of 16 bits, most significant bit first; a set bit is ink, which a
  // monochrome bitmap holds as 0 (drawn in the text colour).
  std::vector<WORD> rows(static_cast<std::size_t>(size) * (size / 16));
  int wordsPerRow = size / 16;
  for (int row = 0; row < size; ++row) {
    for (int w = 0; w < wordsPerRow; ++w) {
      // Finds the 16 bits in the array of 32-bit words; an even multiple of 16 is the high half.
      // In a 16-pixel image, row 1 starts at bit 16, the low half of bits[0]. In a 32-pixel image,
      // the second word of row 1 is bit 48, the low half of bits[1].
      int bitIndex = row * size + w * 16;
      auto word = static_cast<std::uint32_t>(bits[bitIndex / 32]);
      auto half = static_cast<WORD>((bitIndex % 32) == 0 ? word >> 16 : word & 0xFFFF);
      WORD inverted = static_cast<WORD>(~half);
      // Bitmap rows are bytes in order, the high byte first.
      auto *bytes = reinterpret_cast<BYTE *>(&rows[static_cast<std::size_t>(row * wordsPerRow + w)]);
      bytes[0] = static_cast<BYTE>(inverted >> 8);
      bytes[1] = static_cast<BYTE>(inverted & 0xFF);
    }
  }
  return CreateBitmap(size, size, 1, 1, rows.data());
}

// Centres the image on (x, y) and scales it by expand: size 32 with expand 1.5 covers 48 pixels,
// starting 24 to the left of the centre.
void cQelWenvPort::DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                             std::int32_t clearBackground) {
  int cx = px(x), cy = py(y);
  FlushAttributes();
  HBITMAP bmp = imageBitmap(bits, size);
  HDC mem = CreateCompatibleDC(myDC);
  HGDIOBJ old = SelectObject(mem, bmp);
  int span = static_cast<int>(size * expand);
  int left = static_cast<int>(cx - size * expand / 2), topY = static_cast<int>(cy - size * expand / 2);
  // SRCCOPY paints ink and background alike. SRCAND combines them with what is there, so where the
  // background colour is white the old picture shows through.
  StretchBlt(myDC, left, topY, span, span, mem, 0, 0, size, size, clearBackground ? SRCCOPY : SRCAND);
  // The bitmap must leave the memory context before either is deleted, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

// ---- Erasing, invalidating and scrolling ---------------------------------------------------------

void cQelWenvPort::EraseRectangle(double x, double y, double width, double height) {
  RECT r = box(x, y, width, height);
  FlushAttributes();
  FillRect(myDC, &r, myBkBrush);
  if (!myHWND)
    return;
  // Controls lying on the erased area paint themselves again.
  RECT onScreen = r;
  // GetWindowRect reports children in screen coordinates, so the erased area is converted to
  // match. Each overlap is then converted to the child's own coordinates, as RedrawWindow expects.
  MapWindowPoints(myHWND, nullptr, reinterpret_cast<LPPOINT>(&onScreen), 2);
  for (HWND child = GetWindow(myHWND, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT cr, meet;
    GetWindowRect(child, &cr);
    if (!IntersectRect(&meet, &cr, &onScreen))
      continue;
    MapWindowPoints(nullptr, child, reinterpret_cast<LPPOINT>(&meet), 2);
    // RDW_ERASENOW has the child's background erased before the call returns, while its painting
    // follows later. RDW_ALLCHILDREN extends this to the windows inside the child.
    RedrawWindow(child, &meet, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_ALLCHILDREN);
  }
}

// Clears whatever the context can currently draw on. The flush comes first so that a pending clip
// change is already part of the clip box; the box is then turned into user units because
// EraseRectangle takes those.
void cQelWenvPort::Erase() {
  FlushAttributes();
  RECT clip{};
  GetClipBox(myDC, &clip);
  EraseRectangle(userX(clip.left), userY(clip.top), (clip.right - clip.left) * myXSizeUnitsPerPixel,
                 (clip.bottom - clip.top) * myYSizeUnitsPerPixel);
}

// Marks the area for a later paint without erasing its background. Printers have nothing to
// repaint, so the call does nothing there; a screen port must have a window.
void cQelWenvPort::InvalidateRect(double x, double y, double width, double height) {
  if (myDevice->myIsPrinter)
    return;
  QEL_ASSERT(myHWND, "wport", 1695);
  RECT r = box(x, y, width, height);
  ::InvalidateRect(myHWND, &r, FALSE);
}

// Copies a part of the window by scrolling its pixels, then has repainted what could not be
// copied. Does nothing on a printer.
void cQelWenvPort::CopyRect(double sourceX, double sourceY, double width, double height, double destX,
                            double destY) {
  if (myDevice->myIsPrinter)
    return;
  FlushAttributes();
  QEL_ASSERT(myHWND, "wport", 1432);
  RECT src = box(sourceX, sourceY, width, height);
  int dx = px(destX) - src.left, dy = py(destY) - src.top;
  RECT dst = src;
  OffsetRect(&dst, dx, dy);
  RECT scrollClip;
  // Scrolling may touch both the source and the destination, so the clip must cover the two, cut
  // down to the port's own clip if that is on.
  UnionRect(&scrollClip, &src, &dst);
  RECT userClip{static_cast<int>(myClipX), static_cast<int>(myClipY), static_cast<int>(myClipX + myClipWidth),
                static_cast<int>(myClipY + myClipHeight)};
  if (myClipStatus && !IntersectRect(&scrollClip, &scrollClip, &userClip))
    return;
  // Pending painting is finished first, or outdated pixels would be copied to the destination.
  UpdateWindow(myHWND);
  // Without SW_INVALIDATE the call marks nothing for repainting, so the steps below work out the
  // stale area themselves. Child windows touching the source move along.
  ScrollWindowEx(myHWND, dx, dy, &src, &scrollClip, nullptr, nullptr, SW_SCROLLCHILDREN);
  RECT clipBox{};
  int kind = GetClipBox(myDC, &clipBox);
  if (myClipStatus && !IntersectRect(&clipBox, &clipBox, &userClip))
    return;
  // The visible destination is first marked stale as a whole; the part that received visible
  // pixels is then taken out again.
  RECT stale;
  if (IntersectRect(&stale, &dst, &clipBox))
    ::InvalidateRect(myHWND, &stale, FALSE);
  RECT copied;
  // With source 0 to 100, dx 50 and a clip box of 20 to 200, the destination 50 to 150 is stale,
  // 70 to 150 was copied from visible pixels and 50 to 70 remains to be painted. The clip box
  // describes the visible area exactly only for a simple region, so otherwise the whole
  // destination is repainted.
  if (kind == SIMPLEREGION && IntersectRect(&copied, &src, &clipBox)) {
    OffsetRect(&copied, dx, dy);
    ValidateRect(myHWND, &copied);
  }
  UpdateWindow(myHWND);
}
