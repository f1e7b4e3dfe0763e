/*
 * Keeps the drawing state of an abstract port and converts between user units and device pixels;
 * the drawing methods only assert and are left to derived classes. An attribute setter typically
 * skips an unchanged value, and otherwise stores it and sets its bit in myChangedAttrs. LoadIntoGC
 * and SetFromGC move a masked set of attributes to and from a graphics context, the latter mostly
 * through those setters. Scale, origin and offset feed the conversions, and setScale keeps each
 * factor and its reciprocal in step. Colour names come from one table for the process, built at
 * first use.
 */
#include "graphics/port.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "graphics/device.h"
#include "graphics/gcontext.h"

#include <cmath>
#include <cstring>
#include <strings.h>

const char *const gQel_SymbolNames[5] = {"square", "uptriangle", "downtriangle", "circle", "point"};

namespace {

struct ColorEntry {
  char *name;
  double red, green, blue;
};

constexpr int kColorCount = 10;
// One table for the process, in the non-collected heap, never freed.
ColorEntry *gColorTable = nullptr;

bool sameText(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

} // namespace

// ---- Colour names ----------------------------------------------------------------------

void cQelPort::InitColorNameTable() {
  // The pointer doubles as the flag that the table is built, which is why it is stored only after
  // the last entry is filled.
  if (gColorTable)
    return;
  static const struct {
    const char *name;
    double r, g, b;
  } kColors[kColorCount] = {{"black", 0, 0, 0},    {"yellow", 1, 1, 0}, {"magenta", 1, 0, 1},
                            {"red", 1, 0, 0},      {"cyan", 0, 1, 1},   {"green", 0, 0.5, 0},
                            {"blue", 0, 0, 1},     {"white", 1, 1, 1},  {"", 0, 0, 0},
                            {"not found", 0, 0, 0}};
  auto *table = static_cast<ColorEntry *>(Qel_EnvAllocPtr(sizeof(ColorEntry) * kColorCount, 1));
  for (int i = 0; i < kColorCount; ++i) {
    std::size_t n = std::strlen(kColors[i].name) + 1;
    table[i].name = static_cast<char *>(Qel_EnvAllocPtr(n, 0));
    std::memcpy(table[i].name, kColors[i].name, n);
    table[i].red = kColors[i].r;
    table[i].green = kColors[i].g;
    table[i].blue = kColors[i].b;
  }
  gColorTable = table;
}

// Returns the table position, so "RED" gives 3. A null name is looked up as empty text and matches
// the entry at index 8; only a name absent from the table gives -1.
std::int32_t cQelPort::GetColorHandle(const char *name) {
  InitColorNameTable();
  // Names are case-insensitive and not trimmed; the table's names are plain
  // ASCII, so no lower-case copy is needed.
  for (int i = 0; i < kColorCount; ++i)
    if (strcasecmp(gColorTable[i].name, name ? name : "") == 0)
      return i;
  return -1;
}

// On failure the three outputs are left untouched, so the status must be tested before they are
// read.
std::int32_t cQelPort::LookupColor(const char *name, double *red, double *green, double *blue) {
  std::int32_t index = GetColorHandle(name);
  if (index < 0)
    return cFailure;
  *red = gColorTable[index].red;
  *green = gColorTable[index].green;
  *blue = gColorTable[index].blue;
  return cSuccess;
}

// ---- Construction ----------------------------------------------------------------------

cQelPort::cQelPort(double x, double y, double width, double height, cQelDevice *device, std::int32_t units)
    : myDevice(device), myUnits(units) {
  QEL_ASSERT(device, "port", 120);
  QEL_ASSERT(units >= 0 && units < 5, "port", 121);
  myFontFamily = Qel_CopyString("courier");
  myFontSize = 12;
  // A level of -1 means that the current colour is not held as a gray.
  myGrayLevel = -1;
  myHalftoneAngle = 35;
  myHalftoneDensity = 85;
  std::memset(myFillPattern, 0xFF, sizeof myFillPattern);
  // setScale multiplies the font metrics by the old scale before it stores the new one, so both
  // scales need a value before the calls below, which derive the pixel factors.
  myXScale = myYScale = 1;
  SetXScale(1.0);
  SetYScale(1.0);
  myX = x;
  myY = y;
  myWidth = width;
  myHeight = height;
}

// ---- Attribute setters -----------------------------------------------------------------

std::int32_t cQelPort::SetFont(const char *, double, std::int32_t) { Qel_Assert("port", 140); }
std::int32_t cQelPort::QueryFont(const char *, double, std::int32_t) { Qel_Assert("port", 141); }

std::int32_t cQelPort::SetColor(const char *name) {
  std::int32_t index = GetColorHandle(name);
  if (index == myColorIndex)
    return cSuccess;
  // An unknown name leaves the current colour in place.
  if (index < 0)
    return cFailure;
  // A named colour clears the gray level even if its components are equal: "white" stores 1, 1, 1
  // with a gray level of -1.
  myGrayLevel = -1;
  myColorIndex = index;
  myRedLevel = gColorTable[index].red;
  myGreenLevel = gColorTable[index].green;
  myBlueLevel = gColorTable[index].blue;
  myChangedAttrs |= cwRGBColor;
  return cSuccess;
}

std::int32_t cQelPort::SetRGBColor(double red, double green, double blue) {
  if (red == myRedLevel && green == myGreenLevel && blue == myBlueLevel)
    return cSuccess;
  myRedLevel = red;
  myGreenLevel = green;
  myBlueLevel = blue;
  myColorIndex = kQelColorIndexRGB;
  // Equal components are also recorded as a gray level: 0.5, 0.5, 0.5 gives 0.5, while 1, 0, 0
  // gives -1.
  myGrayLevel = (red == green && green == blue) ? red : -1;
  myChangedAttrs |= cwRGBColor;
  return cSuccess;
}

std::int32_t cQelPort::SetGrayLevel(double level) {
  if (level == myGrayLevel)
    return cSuccess;
  myRedLevel = myGreenLevel = myBlueLevel = myGrayLevel = level;
  myColorIndex = kQelColorIndexRGB;
  myChangedAttrs |= cwGrayLevel;
  return cSuccess;
}

std::int32_t cQelPort::SetHalftoneAngle(double degrees) {
  if (degrees != myHalftoneAngle) {
    myHalftoneAngle = degrees;
    myChangedAttrs |= cwHalftoneAngle;
  }
  return cSuccess;
}

std::int32_t cQelPort::SetHalftoneDensity(double density) {
  if (density != myHalftoneDensity) {
    myHalftoneDensity = density;
    myChangedAttrs |= cwHalftoneDensity;
  }
  return cSuccess;
}

std::int32_t cQelPort::SetFillType(short type) {
  if (type != myFillType) {
    myFillType = type;
    myChangedAttrs |= cwFillType;
  }
  return cSuccess;
}

std::int32_t cQelPort::SetDrawingMode(std::int32_t mode) {
  if (mode != myPenMode) {
    myPenMode = mode;
    myChangedAttrs |= cwDrawingMode;
  }
  return cSuccess;
}

std::int32_t cQelPort::SetLineType(short type) {
  if (type != myLineType) {
    myLineType = type;
    myChangedAttrs |= cwLineType;
  }
  return cSuccess;
}

std::int32_t cQelPort::SetLineWidth(double width) {
  if (width == myLineWidth)
    return cSuccess;
  // Marked before the sign test, so the clamped case is recorded too: -3 stores 0 and returns
  // cAlmostSuccess.
  myChangedAttrs |= cwLineWidth;
  if (width < 0) {
    myLineWidth = 0;
    return cAlmostSuccess;
  }
  myLineWidth = width;
  return cSuccess;
}

std::int32_t cQelPort::SetSymbolLineWidth(double width) {
  if (width == mySymbolLineWidth)
    return cSuccess;
  if (width < 0) {
    mySymbolLineWidth = 0;
    return cAlmostSuccess;
  }
  mySymbolLineWidth = width;
  return cSuccess;
}

// entries must hold count values. It is not read when the count is 0 and no dashes are stored, so
// null works then.
std::int32_t cQelPort::SetDash(std::int32_t count, const double *entries) {
  if (count < 0)
    count = 0;
  if (count == myDashCount) {
    bool same = true;
    for (std::int32_t i = 0; i < count && same; ++i)
      same = myDash[i] == entries[i];
    if (same)
      return cSuccess;
  }
  Qel_StoreDashes(&myDash, &myDashCount, count, entries);
  myChangedAttrs |= cwDashPattern;
  return cSuccess;
}

std::int32_t cQelPort::SetClipRect(double x, double y, double width, double height) {
  if (!myClipStatus && (width <= 0 || height <= 0))
    return cSuccess;
  // Truncated toward zero, and a size gains one pixel (the far edge).
  double left = std::trunc((x - myXOrigin) * myXPixelsPerUnit + myXPixelOffset + 0.5);
  // At 2 pixels per unit, with no origin or offset, a y of 3.2 gives 6.4 + 0.5 and is stored as 6,
  // and a height of 10 gives 21.
  double top = std::trunc((y - myYOrigin) * myYPixelsPerUnit + myYPixelOffset + 0.5);
  double w = std::trunc(width * myXSizePixelsPerUnit + 1);
  double h = std::trunc(height * myYSizePixelsPerUnit + 1);
  // The comparison is in pixels, so a move too small to change a stored pixel marks nothing.
  if (myClipStatus && left == myClipX && top == myClipY && w == myClipWidth && h == myClipHeight)
    return cSuccess;
  myClipX = left;
  myClipY = top;
  myClipWidth = w;
  myClipHeight = h;
  myClipStatus = (w > 0 && h > 0) ? 1 : 0;
  myChangedAttrs |= cwClip;
  return cSuccess;
}

std::int32_t cQelPort::SetClipStatus(std::int32_t on) {
  short value = on ? 1 : 0;
  if (value == myClipStatus)
    return cSuccess;
  // The stored rectangle outlives the switch, so clipping can go off and on again, but it cannot
  // be turned on while the stored size is empty.
  if (value && !(myClipWidth > 0 && myClipHeight > 0))
    return cFailure;
  myClipStatus = value;
  myChangedAttrs |= cwClip;
  return cSuccess;
}

std::int32_t cQelPort::SetUsePrivateColorCell(std::int32_t on) {
  myPrivateColorCell = on ? 1 : 0;
  return cSuccess;
}

// ---- Queries ----------------------------------------------------------------------------

std::int32_t cQelPort::QueryColor(const char *name) {
  return GetColorHandle(name) >= 0 ? cSuccess : cFailure;
}

char *cQelPort::Color() {
  InitColorNameTable();
  // The index is not checked, so myColorIndex must stay within the table. The text belongs to the
  // table that every port shares and must not be changed or freed.
  return gColorTable[myColorIndex].name;
}

std::int32_t cQelPort::RGBLevel(RGB *rgb) {
  rgb->red = myRedLevel;
  rgb->green = myGreenLevel;
  rgb->blue = myBlueLevel;
  return 0;
}

double *cQelPort::Dash(std::int32_t *count) {
  *count = myDashCount;
  // This is the port's own array: writing through it changes the pattern without marking
  // cwDashPattern.
  return myDash;
}

double cQelPort::ClipX() {
  if (!(myClipWidth > 0 && myClipHeight > 0))
    return 0;
  // Works back from the stored whole pixel, so the result can differ from the x that was set. At
  // one pixel per unit, with no origin or offset, 10.7 is stored as 11 and reads back as 11.
  return (myClipX - myXPixelOffset) * myXUnitsPerPixel + myXOrigin;
}

double cQelPort::ClipY() {
  if (!(myClipWidth > 0 && myClipHeight > 0))
    return 0;
  return (myClipY - myYPixelOffset) * myYUnitsPerPixel + myYOrigin;
}

double cQelPort::ClipWidth() { return myClipWidth * myXSizeUnitsPerPixel; }
double cQelPort::ClipHeight() { return myClipHeight * myYSizeUnitsPerPixel; }

// The list is lower-case and compared exactly, so the name is lowered first: "Circle" gives 3.
// Null counts as empty text and gives -1.
std::int32_t cQelPort::GetSymByNameHandle(const char *name) {
  const char *lower = Qel_ToLower(name ? name : "");
  for (int i = 0; i < 5; ++i)
    if (std::strcmp(gQel_SymbolNames[i], lower) == 0)
      return i;
  return -1;
}

// ---- Units, scale and conversions -------------------------------------------------------

double cQelPort::XInchesToPixels() { return myDevice->XInchesToPixels(); }
double cQelPort::YInchesToPixels() { return myDevice->YInchesToPixels(); }

// Rebuilds the factors of one axis from the device's pixels per unit times the scale. The position
// factors keep the sign, which mirrors the axis, while the size factors are magnitudes: 10 device
// pixels per unit at scale -2 give -20 and 20.
std::int32_t cQelPort::setScale(double scale, bool xAxis) {
  // A scale of 0 would make every reciprocal factor infinite.
  if (scale == 0 || std::isnan(scale))
    Qel_RuntimeError("The scale of a drawing port must not be 0");
  double &stored = xAxis ? myXScale : myYScale;
  // Read before the new scale is stored. Multiplying by the old magnitude and later dividing by
  // the new one keeps a font's pixel size: an ascent of 10 at scale 1 becomes 5 at scale 2.
  double oldSize = std::fabs(stored);
  // Font metrics are held in user units: they follow the scale.
  if (xAxis) {
    myFontMaxWidth *= oldSize;
  } else {
    myFontAscent *= oldSize;
    myFontDescent *= oldSize;
    myFontLeading *= oldSize;
  }
  stored = scale;
  double ppu = (xAxis ? myDevice->XScale(myUnits) : myDevice->YScale(myUnits)) * scale;
  double &p = xAxis ? myXPixelsPerUnit : myYPixelsPerUnit;
  double &u = xAxis ? myXUnitsPerPixel : myYUnitsPerPixel;
  p = ppu;
  u = 1 / ppu;
  (xAxis ? myXSizePixelsPerUnit : myYSizePixelsPerUnit) = std::fabs(p);
  (xAxis ? myXSizeUnitsPerPixel : myYSizeUnitsPerPixel) = std::fabs(u);
  double newSize = std::fabs(scale);
  if (xAxis) {
    myFontMaxWidth /= newSize;
  } else {
    myFontAscent /= newSize;
    myFontDescent /= newSize;
    myFontLeading /= newSize;
  }
  return cSuccess;
}

std::int32_t cQelPort::SetXScale(double scale) { return setScale(scale, true); }
std::int32_t cQelPort::SetYScale(double scale) { return setScale(scale, false); }

std::int32_t cQelPort::SetViewOrigin(double x, double y) {
  myXOrigin = x;
  myYOrigin = y;
  myXOriginPixels = x * myXSizePixelsPerUnit;
  myYOriginPixels = y * myYSizePixelsPerUnit;
  return cSuccess;
}

// User units per pixel times pixels per point gives one point in user units, and the functions
// below do the same for their measures. With 50 pixels per user unit and 100 per inch, InchWidth
// is 0.02 * 100 = 2.
double cQelPort::PrintersPointWidth() { return myXSizeUnitsPerPixel * myDevice->XScale(cwCoordsPoints); }
double cQelPort::PrintersPointHeight() { return myYSizeUnitsPerPixel * myDevice->YScale(cwCoordsPoints); }
double cQelPort::InchWidth() { return myXSizeUnitsPerPixel * myDevice->XScale(cwCoordsInches); }
double cQelPort::InchHeight() { return myYSizeUnitsPerPixel * myDevice->YScale(cwCoordsInches); }
double cQelPort::CmWidth() { return myXSizeUnitsPerPixel * myDevice->XScale(cwCoordsCentimeters); }
double cQelPort::CmHeight() { return myYSizeUnitsPerPixel * myDevice->YScale(cwCoordsCentimeters); }
double cQelPort::CharWidth() { return myXSizeUnitsPerPixel * myDevice->XScale(cwCoordsCharacters); }
double cQelPort::CharHeight() { return myYSizeUnitsPerPixel * myDevice->YScale(cwCoordsCharacters); }

namespace {
// Rounds so that truncation toward zero gives floor(v + 0.5): halves go
// toward positive infinity on both sides of zero.
double roundForTruncation(double v) {
  if (v >= 0)
    return v + 0.5;
  double w = v - 0.5;
  // A whole result comes from an exact half, which must go up: -2.5 gives -3 and then -2. For -2.6
  // the result is -3.1, which truncates to -3 as it stands.
  return w == std::floor(w) ? w + 1 : w;
}
} // namespace

// The result is prepared for truncation, so callers cast it and must not round again. With origin
// 10, 2 pixels per unit and offset 5, an x of 13.25 gives 6.5 + 5 = 11.5 and returns 12.0.
double cQelPort::UserXToPortX(double x) const {
  return roundForTruncation((x - myXOrigin) * myXPixelsPerUnit + myXPixelOffset);
}
double cQelPort::UserYToPortY(double y) const {
  return roundForTruncation((y - myYOrigin) * myYPixelsPerUnit + myYPixelOffset);
}
// Leaves out the pixel offset, so the result is relative to the view origin: 13.25 in the same
// setting returns 7.0.
double cQelPort::UserXToObjectX(double x) const {
  return roundForTruncation((x - myXOrigin) * myXPixelsPerUnit);
}
double cQelPort::UserYToObjectY(double y) const {
  return roundForTruncation((y - myYOrigin) * myYPixelsPerUnit);
}

// ---- Graphics contexts ------------------------------------------------------------------

void cQelPort::LoadIntoGC(cQelGraphicsContext *gc, std::int32_t mask) {
  // Attributes whose bits are not in the mask stay as they are in the context.
  QEL_ASSERT(gc, "port", 700);
  if (mask & cwFontFamily)
    gc->myFamilyName = Qel_CopyString(myFontFamily);
  if (mask & cwFontSize)
    gc->myPointSize = myFontSize;
  if (mask & cwFontStyle)
    gc->myFontStyle = myFontStyle;
  if (mask & cwGrayLevel) {
    gc->SetGrayLevel(myGrayLevel);
    if (gc->myGrayLevel >= 0)
      gc->SetColor("");
  }
  if (mask & cwRGBColor) {
    if (myGrayLevel >= 0) {
      gc->SetColor("");
    } else {
      gc->SetRGBColor(myRedLevel, myGreenLevel, myBlueLevel);
      gc->SetColor(Color());
      // A colour set by its levels has no name of its own. The context then gets an empty name,
      // which makes SetFromGC fall back to the levels.
      if (sameText(gc->myColorName, "") || sameText(gc->myColorName, "not found"))
        gc->SetColor("");
    }
  }
  if (mask & cwHalftoneAngle)
    gc->SetHalftoneAngle(myHalftoneAngle);
  if (mask & cwHalftoneDensity)
    gc->SetHalftoneDensity(myHalftoneDensity);
  if (mask & cwLineWidth)
    gc->SetLineWidth(myLineWidth);
  if (mask & cwDrawingMode)
    gc->SetDrawingMode(myPenMode);
  if (mask & cwLineType)
    gc->SetLineType(myLineType);
  if (mask & cwDashPattern)
    gc->SetDash(myDashCount, myDash);
  if (mask & cwClip) {
    // The rectangle is passed in pixels, as the port holds it. The status goes separately, since a
    // rectangle can be stored while clipping is off.
    gc->SetClipRect(myClipX, myClipY, myClipWidth, myClipHeight);
    gc->SetClipStatus(myClipStatus);
  }
  if (mask & cwFillType)
    gc->SetFillType(myFillType);
  if (mask & cwFillPattern)
    std::memcpy(gc->myFillPattern, myFillPattern, sizeof myFillPattern);
  if (mask & cwSymbolLineWidth)
    gc->SetSymbolLineWidth(mySymbolLineWidth);
}

// Carries on after a failed setter, so a bad colour name does not stop the line width from being
// applied. The port can therefore be partly changed when cFailure comes back.
std::int32_t cQelPort::SetFromGC(cQelGraphicsContext *gc, std::int32_t mask) {
  // A null context is refused as LoadIntoGC refuses it.
  QEL_ASSERT(gc, "port", 760);
  bool failed = false, almost = false;
  auto note = [&](std::int32_t status) {
    QEL_ASSERT(status >= cFailure && status <= cAlmostSuccess, "port", 763);
    failed |= status == cFailure;
    almost |= status == cAlmostSuccess;
  };
  // SetFont takes all three parts at once, so those not in the mask are filled from the port: with
  // only cwFontSize, family and style stay the same.
  if (mask & (cwFontFamily | cwFontSize | cwFontStyle)) {
    char *family = (mask & cwFontFamily) ? Qel_CopyString(gc->myFamilyName) : myFontFamily;
    double size = (mask & cwFontSize) ? gc->myPointSize : myFontSize;
    std::int32_t style = (mask & cwFontStyle) ? gc->myFontStyle : myFontStyle;
    note(SetFont(family, size, style));
  }
  if (mask & (cwRGBColor | cwGrayLevel)) {
    // The gray level is used only when its bit comes without cwRGBColor and the context has one.
    // Otherwise a non-empty name wins over the levels, and an unknown name fails without trying
    // them.
    bool grayOnly = (mask & cwGrayLevel) && !(mask & cwRGBColor);
    if (grayOnly && gc->myGrayLevel != -1)
      note(SetGrayLevel(gc->myGrayLevel));
    else if (gc->myColorName && *gc->myColorName)
      note(SetColor(gc->myColorName));
    else
      note(SetRGBColor(gc->myRedLevel, gc->myGreenLevel, gc->myBlueLevel));
  }
  if (mask & cwHalftoneAngle)
    note(SetHalftoneAngle(gc->myHalftoneAngle));
  if (mask & cwHalftoneDensity)
    note(SetHalftoneDensity(gc->myHalftoneDensity));
  if (mask & cwLineWidth)
    note(SetLineWidth(gc->myPenSize));
  if (mask & cwSymbolLineWidth)
    note(SetSymbolLineWidth(gc->mySymbolPenSize));
  if (mask & cwDrawingMode)
    note(SetDrawingMode(gc->myPenMode));
  if (mask & cwLineType)
    note(SetLineType(gc->myLineType));
  if (mask & cwDashPattern)
    note(SetDash(gc->myDashMarkCount, gc->myDashMarks));
  if (mask & cwClip) {
    // Both sides hold pixels, so the values are copied directly; SetClipRect would convert them a
    // second time.
    if (gc->myClipX != myClipX || gc->myClipY != myClipY || gc->myClipWidth != myClipWidth ||
        gc->myClipHeight != myClipHeight) {
      myClipX = gc->myClipX;
      myClipY = gc->myClipY;
      myClipWidth = gc->myClipWidth;
      myClipHeight = gc->myClipHeight;
      myChangedAttrs |= cwClip;
    }
    // Has to follow the copy, because SetClipStatus refuses to turn clipping on while the stored
    // size is empty.
    note(SetClipStatus(gc->myClipStatus));
  }
  if (mask & cwFillType)
    note(SetFillType(gc->myFillCode));
  if (mask & cwFillPattern)
    std::memcpy(myFillPattern, gc->myFillPattern, sizeof myFillPattern);
  // A failure outranks an adjusted value: an unknown colour name together with a line width of -1
  // returns cFailure.
  if (failed)
    return cFailure;
  return almost ? cAlmostSuccess : cSuccess;
}

// ---- What only an implementation can do ---------------------------------------------------

void cQelPort::FlushAttributes() { Qel_Assert("port", 900); }
void cQelPort::DrawLineTo(double, double) { Qel_Assert("port", 901); }
void cQelPort::DrawLineRelative(double, double) { Qel_Assert("port", 902); }
void cQelPort::DrawLine(double, double, double, double) { Qel_Assert("port", 903); }
void cQelPort::DrawLines(short, const double *) { Qel_Assert("port", 904); }
void cQelPort::DrawRect(double, double, double, double) { Qel_Assert("port", 905); }
void cQelPort::DrawRectFilled(double, double, double, double) { Qel_Assert("port", 906); }
void cQelPort::DrawCircle(double, double, double) { Qel_Assert("port", 907); }
void cQelPort::DrawCircleFilled(double, double, double) { Qel_Assert("port", 908); }
void cQelPort::DrawOval(double, double, double, double) { Qel_Assert("port", 909); }
void cQelPort::DrawOvalFilled(double, double, double, double) { Qel_Assert("port", 910); }
void cQelPort::DrawArc(double, double, double, double, double, std::int32_t) { Qel_Assert("port", 911); }
void cQelPort::DrawArcFilled(double, double, double, double, double) { Qel_Assert("port", 912); }
void cQelPort::DrawPoly(short, const double *) { Qel_Assert("port", 913); }
void cQelPort::DrawPolyFilled(short, const double *) { Qel_Assert("port", 914); }
void cQelPort::DrawSymByName(std::int32_t, double) { Qel_Assert("port", 915); }
void cQelPort::DrawSym(std::int32_t, const double *, double) { Qel_Assert("port", 916); }
void cQelPort::DrawSymByNameFilled(std::int32_t, double) { Qel_Assert("port", 917); }
void cQelPort::DrawSymFilled(std::int32_t, const double *, double) { Qel_Assert("port", 918); }
void cQelPort::DrawString(const char *, std::int32_t) { Qel_Assert("port", 919); }
void cQelPort::DrawStringRotated(const char *, double, std::int32_t) { Qel_Assert("port", 920); }
void cQelPort::DrawTextString(const char *, double, double, double, double, std::int32_t) {
  Qel_Assert("port", 921);
}
void cQelPort::DrawImage(double, double, const std::int32_t *, short, double, std::int32_t) {
  Qel_Assert("port", 922);
}
void cQelPort::MoveToXY(double, double) { Qel_Assert("port", 923); }
void cQelPort::MoveRelative(double, double) { Qel_Assert("port", 924); }
double cQelPort::XPosition() { Qel_Assert("port", 925); }
double cQelPort::YPosition() { Qel_Assert("port", 926); }
void *cQelPort::DeviceContext() { Qel_Assert("port", 927); }
double cQelPort::StringWidth(const char *, std::int32_t, std::int32_t) { Qel_Assert("port", 928); }
void cQelPort::Erase() { Qel_Assert("port", 929); }
void cQelPort::EraseRectangle(double, double, double, double) { Qel_Assert("port", 930); }
void cQelPort::InvalidateRect(double, double, double, double) { Qel_Assert("port", 931); }
void cQelPort::CopyRect(double, double, double, double, double, double) { Qel_Assert("port", 932); }
