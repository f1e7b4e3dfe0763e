// The drawing attributes of a window in user units: each member checks the
// window and its arguments, converts where the colour models need it, and
// hands the call to the window's own port.
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/symbol.h"
#include "graphics/device.h"
#include "graphics/gcontext.h"
#include "graphics/port.h"
#include "ui/ucolour.h"
#include "ui/uutils.h"
#include "ui/uwmethod.h"
#include "winenv/wwindow.h"

#include <cstring>

// Reads and changes drawing attributes such as colour, line, font, clipping and scale, all of
// which live in the window's port and not in these members. Qel_DrawingPort is the common gate: it
// raises an error for a dead window or one without a port, and otherwise returns a port that
// callers use without a null test. Setters usually pass this gate first and check their arguments
// next, so a refused value never reaches the port; the scale setters check first. coordUnits and
// isDrawable do not use the gate, because they must also answer for windows that have no port of
// their own.
cQelPort *Qel_DrawingPort(cQelWindow *window) {
  Qel_CheckWindowAlive(window);
  if (!window->myPort)
    Qel_RuntimeError("This window type does not support user drawing");
  return window->myPort;
}

namespace {

using W = cQelWindow;

// The shared empty string for a NIL text.
const char *text(const char *s) { return s ? s : gQel_NullString; }

// The port is asked only for red, green and blue, so HSV is worked out afresh on each call. A hue
// set together with saturation 0 cannot be read back, because the three levels are then equal.
QelHSV currentHSV(W *w) {
  cQelPort *p = Qel_DrawingPort(w);
  return Qel_RGBToHSV(p->RedLevel(), p->GreenLevel(), p->BlueLevel());
}

} // namespace

// A NIL name goes to the port as the empty string; the port's status is returned as it is.
std::int32_t W::colorSet(const char *name) { return Qel_DrawingPort(this)->SetColor(text(name)); }
char *W::color() { return Qel_DrawingPort(this)->Color(); }

std::int32_t W::colorRGBSet(double red, double green, double blue) {
  cQelPort *p = Qel_DrawingPort(this);
  Qel_CheckRGBLevels(red, green, blue);
  return p->SetRGBColor(red, green, blue);
}

double W::redLevel() { return Qel_DrawingPort(this)->RedLevel(); }
double W::greenLevel() { return Qel_DrawingPort(this)->GreenLevel(); }
double W::blueLevel() { return Qel_DrawingPort(this)->BlueLevel(); }

// The range check must come before the conversion, which works on the raw values. The port
// receives only the resulting RGB levels, as it does from colorRGBSet.
std::int32_t W::colorHSVSet(double hue, double saturation, double value) {
  cQelPort *p = Qel_DrawingPort(this);
  Qel_CheckHSV(hue, saturation, value);
  QelRGB rgb = Qel_HSVToRGB(hue, saturation, value);
  return p->SetRGBColor(rgb.red, rgb.green, rgb.blue);
}

// Each of the three getters reads the port and converts again, so between two calls a colour
// change can mix parts of different colours.
double W::colorHue() { return currentHSV(this).hue; }
double W::colorSaturation() { return currentHSV(this).saturation; }
double W::colorValue() { return currentHSV(this).value; }

std::int32_t W::grayLevelSet(double gray) {
  cQelPort *p = Qel_DrawingPort(this);
  // Both ends, 0 and 1, are accepted.
  if (gray < 0 || gray > 1)
    Qel_RuntimeError("Gray level out of range (must be between zero and 1)");
  return p->SetGrayLevel(gray);
}

double W::grayLevel() { return Qel_DrawingPort(this)->GrayLevel(); }
// Halftone angle and density have no range check here; the port's status is the only answer the
// caller gets.
std::int32_t W::halftoneAngleSet(double degrees) { return Qel_DrawingPort(this)->SetHalftoneAngle(degrees); }
std::int32_t W::halftoneDensitySet(double density) {
  return Qel_DrawingPort(this)->SetHalftoneDensity(density);
}
double W::halftoneAngle() { return Qel_DrawingPort(this)->HalftoneAngle(); }
double W::halftoneDensity() { return Qel_DrawingPort(this)->HalftoneDensity(); }

std::int32_t W::lineWidthSet(double width) {
  cQelPort *p = Qel_DrawingPort(this);
  // A width of 0 is accepted and passed to the port.
  if (width < 0)
    Qel_RuntimeError("Negative value used as line width");
  return p->SetLineWidth(width);
}

double W::lineWidth() { return Qel_DrawingPort(this)->LineWidth(); }

// Kept apart from lineWidthSet: symbols have their own width in the port, and changing one makes
// no call that sets the other.
std::int32_t W::symbolLineWidthSet(double width) {
  cQelPort *p = Qel_DrawingPort(this);
  if (width < 0)
    Qel_RuntimeError("Negative value used as symbol line width");
  return p->SetSymbolLineWidth(width);
}

double W::symbolLineWidth() { return Qel_DrawingPort(this)->SymbolLineWidth(); }
std::int32_t W::lineTypeSet(short type) { return Qel_DrawingPort(this)->SetLineType(type); }
short W::lineType() { return Qel_DrawingPort(this)->LineType(); }

// NIL removes the dash pattern. Otherwise the array must be one-dimensional and hold doubles,
// because its body is handed over as a plain run of doubles.
std::int32_t W::dashPatternSet(cQelArray *dashes) {
  cQelPort *p = Qel_DrawingPort(this);
  if (!dashes)
    return p->SetDash(0, nullptr);
  if (dashes->mDimensionality != 1 || dashes->mElementType != kQelTypeDouble)
    Qel_RuntimeError("%s requires a one-dimensional array of %s", "SetDashPattern",
                     Qel_TypeNameFromID(kQelTypeDouble, 0));
  std::int32_t n = dashes->extent(1);
  // An empty array ends in the same call as NIL, count 0 with a null pointer.
  return p->SetDash(n, n ? reinterpret_cast<const double *>(dashes->body()) : nullptr);
}

// Returns NIL when there is no pattern, which dashPatternSet accepts, so a saved result can be
// handed back unchanged in either case.
cQelArray *W::dashPattern() {
  std::int32_t count = 0;
  double *dashes = Qel_DrawingPort(this)->Dash(&count);
  if (count <= 0)
    return nullptr;
  cQelArray *a = Qel_Array(kQelTypeDouble, count);
  // The values are copied into a new array, so a caller that edits the result does not alter the
  // port's pattern.
  std::memcpy(a->body(), dashes, sizeof(double) * static_cast<std::size_t>(count));
  return a;
}

std::int32_t W::fillTypeSet(short type) { return Qel_DrawingPort(this)->SetFillType(type); }
short W::fillType() { return Qel_DrawingPort(this)->FillType(); }
std::int32_t W::drawingModeSet(std::int32_t mode) { return Qel_DrawingPort(this)->SetDrawingMode(mode); }
// GetPenMode is the reading side of SetDrawingMode, in spite of the different name.
std::int32_t W::drawingMode() { return Qel_DrawingPort(this)->GetPenMode(); }

std::int32_t W::fontSet(const char *family, double size, std::int32_t style) {
  return Qel_DrawingPort(this)->SetFont(text(family), size, style);
}

char *W::fontFamily() { return Qel_DrawingPort(this)->FontFamily(); }
double W::fontSize() { return Qel_DrawingPort(this)->FontSize(); }
std::int32_t W::fontStyle() { return Qel_DrawingPort(this)->FontStyle(); }
double W::fontAscent() { return Qel_DrawingPort(this)->FontAscent(); }
double W::fontDescent() { return Qel_DrawingPort(this)->FontDescent(); }
double W::fontLeading() { return Qel_DrawingPort(this)->FontLeading(); }
double W::fontMaxWidth() { return Qel_DrawingPort(this)->FontMaxWidth(); }

std::int32_t W::queryFont(const char *family, double size, std::int32_t style) {
  return Qel_DrawingPort(this)->QueryFont(text(family), size, style);
}

std::int32_t W::queryColor(const char *name) { return Qel_DrawingPort(this)->QueryColor(text(name)); }

// Zero sizes pass and negative ones are refused. This call sends only the rectangle; the clip
// status is a separate call, clipStatusSet.
std::int32_t W::clipRectSet(double x, double y, double width, double height) {
  cQelPort *p = Qel_DrawingPort(this);
  if (width < 0)
    Qel_RuntimeError("Width must be greater than zero");
  if (height < 0)
    Qel_RuntimeError("Height must be greater than zero");
  return p->SetClipRect(x, y, width, height);
}

std::int32_t W::clipStatusSet(std::int32_t on) { return Qel_DrawingPort(this)->SetClipStatus(on); }
std::int32_t W::clipStatus() { return Qel_DrawingPort(this)->ClipStatus(); }
double W::clipX() { return Qel_DrawingPort(this)->ClipX(); }
double W::clipY() { return Qel_DrawingPort(this)->ClipY(); }
double W::clipWidth() { return Qel_DrawingPort(this)->ClipWidth(); }
double W::clipHeight() { return Qel_DrawingPort(this)->ClipHeight(); }

// Zero is refused before the window is looked at.
std::int32_t W::xScaleSet(double scale) {
  // Only zero is refused; a negative scale such as -1 goes on to the port.
  if (scale == 0)
    Qel_RuntimeError("Scale of zero not allowed");
  return Qel_DrawingPort(this)->SetXScale(scale);
}

// Keeps the same order as xScaleSet: a zero scale is reported even when the window is dead or has
// no port.
std::int32_t W::yScaleSet(double scale) {
  if (scale == 0)
    Qel_RuntimeError("Scale of zero not allowed");
  return Qel_DrawingPort(this)->SetYScale(scale);
}

double W::xScale() { return Qel_DrawingPort(this)->XScale(); }
double W::yScale() { return Qel_DrawingPort(this)->YScale(); }
std::int32_t W::viewOriginSet(double x, double y) { return Qel_DrawingPort(this)->SetViewOrigin(x, y); }
double W::xOrigin() { return Qel_DrawingPort(this)->XOrigin(); }
double W::yOrigin() { return Qel_DrawingPort(this)->YOrigin(); }

// Reads the units from the reference window's port and not from its own, so a window without a
// port can still answer if it has a reference window. It therefore checks only that the window is
// alive.
std::int32_t W::coordUnits() {
  Qel_CheckWindowAlive(this);
  cQelWindow *ref = Qel_ReferenceWindow(this);
  if (!ref)
    Qel_RuntimeError("This object type does not have a viewable window; method not supported");
  return ref->myPort->myUnits;
}

// Gives the port's width for one unit of the requested kind, such as one inch or one character.
double W::xCoordUnit(std::int32_t units) {
  cQelPort *p = Qel_DrawingPort(this);
  switch (units) {
  case cwCoordsPixels: return p->PixelWidth();
  case cwCoordsInches: return p->InchWidth();
  case cwCoordsCentimeters: return p->CmWidth();
  case cwCoordsPoints: return p->PrintersPointWidth();
  case cwCoordsCharacters: return p->CharWidth();
  default: break;
  }
  // Reached only for a code outside the five cases. No return follows, because Qel_RuntimeError
  // does not come back.
  Qel_RuntimeError("Unknown coordinate type (%ld) in %s", static_cast<long>(units), "xCoordUnit");
}

// The vertical counterpart asks the port for heights. The axes are scaled separately by xScaleSet
// and yScaleSet, so the result for one axis cannot stand in for the other.
double W::yCoordUnit(std::int32_t units) {
  cQelPort *p = Qel_DrawingPort(this);
  switch (units) {
  case cwCoordsPixels: return p->PixelHeight();
  case cwCoordsInches: return p->InchHeight();
  case cwCoordsCentimeters: return p->CmHeight();
  case cwCoordsPoints: return p->PrintersPointHeight();
  case cwCoordsCharacters: return p->CharHeight();
  default: break;
  }
  Qel_RuntimeError("Unknown coordinate type (%ld) in %s", static_cast<long>(units), "yCoordUnit");
}

// Goes from the port into the context, with mask passed along to the port; setFromGC goes the
// other way. The window is checked before the context, so a dead window is reported first.
void W::loadGC(cQelGraphicsContext *context, std::int32_t mask) {
  cQelPort *p = Qel_DrawingPort(this);
  if (!context)
    Qel_RuntimeError("Attempt to load into a NIL cwGraphicsContext");
  p->LoadIntoGC(context, mask);
}

std::int32_t W::setFromGC(cQelGraphicsContext *context, std::int32_t mask) {
  cQelPort *p = Qel_DrawingPort(this);
  if (!context)
    Qel_RuntimeError("Attempt to set from a NIL cwGraphicsContext");
  return p->SetFromGC(context, mask);
}

cQelDevice *W::device() { return Qel_DrawingPort(this)->myDevice; }

// A port without a device counts as no printer. The result is made exactly 0 or 1 for the
// language.
std::int32_t W::isPrinter() {
  cQelDevice *d = Qel_DrawingPort(this)->myDevice;
  return d && d->myIsPrinter ? 1 : 0;
}

// Answers with 0 or 1 where Qel_DrawingPort would raise an error, so callers can ask before they
// draw.
std::int32_t W::isDrawable() { return !myDestroyed && myPort ? 1 : 0; }
