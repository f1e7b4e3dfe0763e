// cQelPlotArea.
#include "boxlab/plotarea.h"

#include "boxlab/boxbase.h"
#include "corelang/error.h"
#include "graphics/device.h"
#include "graphics/gcontext.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

#include <cmath>

namespace {
// cwLineWidth | cwDashPattern, and the colour and halftone attributes.
constexpr std::int32_t kLineMask = 1152;
// DrawSymbol saves and restores the port with this same mask, so what it changes in between has to
// be covered by it.
constexpr std::int32_t kSymbolMask = 120;
constexpr std::int32_t kCircle = 3;
constexpr double kSymbolPoints = 12;

// Where c (0 to 1) lies along the axis for each quarter turn; -1 for an
// angle that is not one.
int quarter(double angle) {
  // Exact comparison, with no reduction: 360, -90 and 89.999 all give -1, on which the transforms
  // raise an error.
  if (angle == 0)
    return 0;
  if (angle == 90)
    return 1;
  if (angle == 180)
    return 2;
  if (angle == 270)
    return 3;
  return -1;
}

// An empty range gives the middle, which avoids a division by zero. Values outside the range are
// not clamped: 15 in 0 to 10 gives 1.5, beyond the rectangle. A range with min above max runs
// backward: 2 in 10 to 0 gives 0.8.
double fraction(double v, double min, double max) { return min == max ? 0.5 : (v - min) / (max - min); }
} // namespace

cQelPlotArea::cQelPlotArea(cQelWindow *window)
    : cQelInteractor(window), savedGC(cQelGraphicsContext::create()), myXMin(0), myXMax(0), myYMin(0),
      myYMax(0) {
  // Refused at once, as a window's parts are: a destroyed window would
  // fail only when the area first draws.
  if (window)
    Qel_CheckWindowAlive(window);
}

cQelPlotArea *cQelPlotArea::create(cQelWindow *window) {
  return Qel_NewLayout<cQelPlotArea>(kQelIDPlotArea, window);
}

void cQelPlotArea::SetXRange(double min, double max) {
  myXMin = min;
  myXMax = max;
}

void cQelPlotArea::SetYRange(double min, double max) {
  myYMin = min;
  myYMax = max;
}

// At 90 and 270 degrees the data's x axis runs vertically, so the result is a port y, measured
// from the bottom up or from the top down. With a range of 0 to 10, left 100 and width 200, x =
// 2.5 gives c = 0.25: 150 at 0 degrees, 250 at 180.
double cQelPlotArea::XTransform(double x, double angle) {
  const double c = fraction(x, myXMin, myXMax);
  switch (quarter(angle)) {
  case 0: return myLeft + c * myWidth;
  case 1: return myBottom - c * myHeight;
  case 2: return myRight - c * myWidth;
  case 3: return myTop + c * myHeight;
  default: Qel_RuntimeError("Illegal angle in xTransform (%g)", angle);
  }
}

double cQelPlotArea::YTransform(double y, double angle) {
  // Data y grows upward, port y downward.
  const double f = 1 - fraction(y, myYMin, myYMax);
  // f is 0 at the range's maximum, so the maximum lies at the top for 0 degrees, left for 90,
  // bottom for 180 and right for 270. This matches the turn in XTransform; a change to one needs
  // the same in the other.
  switch (quarter(angle)) {
  case 0: return myTop + f * myHeight;
  case 1: return myLeft + f * myWidth;
  case 2: return myBottom - f * myHeight;
  case 3: return myRight - f * myWidth;
  default: Qel_RuntimeError("Illegal angle in yTransform (%g)", angle);
  }
}

void cQelPlotArea::DrawLine(double penSize, double dashLength, double gapLength, double startX, double startY,
                            double endX, double endY) {
  if (myWindow && myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to draw line in a destroyed window");
  // No port means nothing is drawn, without an error; only a destroyed window raises.
  cQelPort *port = GetPort();
  if (!port)
    return;
  port->LoadIntoGC(savedGC, kLineMask);
  const double x1 = XTransform(startX, 0), x2 = XTransform(endX, 0);
  const double y1 = YTransform(startY, 0), y2 = YTransform(endY, 0);
  port->SetLineWidth(penSize);
  // Both lengths must be positive to set a dash; otherwise the pattern already in the port stays
  // in use.
  if (dashLength > 0 && gapLength > 0) {
    const double dash[2] = {dashLength, gapLength};
    port->SetDash(2, dash);
  }
  port->DrawLine(x1, y1, x2, y2);
  // Puts back the pen width and dash set above, so the next user of the port does not inherit
  // them.
  port->SetFromGC(savedGC, kLineMask);
}

void cQelPlotArea::DrawSymbol(double grayLevel, double halftoneDensity, double halftoneAngle, double xCenter,
                              double yCenter, std::int32_t symbol, double scaleFactor) {
  if (myWindow && myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to draw symbol in a destroyed window");
  // A number outside 0 to 4 draws kCircle instead of raising.
  if (symbol < 0 || symbol > 4)
    symbol = kCircle;
  cQelPort *port = GetPort();
  if (!port)
    return;
  port->LoadIntoGC(savedGC, kSymbolMask);
  const double x = XTransform(xCenter, 0), y = YTransform(yCenter, 0);
  port->SetGrayLevel(grayLevel);
  port->SetHalftoneAngle(halftoneAngle);
  port->SetHalftoneDensity(halftoneDensity);
  // DrawSymByNameFilled takes no position, so the symbol's place has to be set beforehand.
  port->MoveToXY(x, y);
  // 12 points times the scale, converted to the port's units (pixels per
  // point over pixels per unit).
  cQelDevice *device = port->myDevice;
  double size = kSymbolPoints * scaleFactor;
  // Without a device, a unit in range or a nonzero scale the size stays in points. With 2 pixels
  // per point and 144 per unit, scale factor 1 gives 12 * 2 / 144, about 0.167 units.
  if (device && port->myUnits >= 0 && port->myUnits < kQelUnitCount && device->XScale(port->myUnits) != 0)
    size *= device->XScale(cwCoordsPoints) / device->XScale(port->myUnits);
  port->DrawSymByNameFilled(symbol, size);
  port->SetFromGC(savedGC, kSymbolMask);
}

// The lower-case methods only forward, through virtual calls, so a subclass that overrides
// DrawLine changes drawLine too.
void cQelPlotArea::drawLine(double penSize, double dashLength, double gapLength, double startX, double startY,
                            double endX, double endY) {
  DrawLine(penSize, dashLength, gapLength, startX, startY, endX, endY);
}

void cQelPlotArea::drawSymbol(double grayLevel, double halftoneDensity, double halftoneAngle, double xCenter,
                              double yCenter, std::int32_t symbol, double scaleFactor) {
  DrawSymbol(grayLevel, halftoneDensity, halftoneAngle, xCenter, yCenter, symbol, scaleFactor);
}

void cQelPlotArea::xRangeSet(double min, double max) { SetXRange(min, max); }
double cQelPlotArea::xTransform(double x, double angle) { return XTransform(x, angle); }
void cQelPlotArea::yRangeSet(double min, double max) { SetYRange(min, max); }
double cQelPlotArea::yTransform(double y, double angle) { return YTransform(y, angle); }
