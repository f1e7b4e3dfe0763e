// Drawing for compiled libraries: points and rectangles in user units,
// output devices, graphics contexts and the abstract drawing port. The
// window ports and the screen and printer devices that draw are in
// drovan/ports.h.
#ifndef DROVAN_PUBLIC_GRAPHICS_H
#define DROVAN_PUBLIC_GRAPHICS_H

#include <cstdint>

#include "drovan/values.h"

// Holds the value types and the recorded drawing state from which ports draw. A device supplies
// pixels per unit, a port turns user units into device pixels with factors taken from it, and its
// setters note which attributes changed. A derived port applies those changes in FlushAttributes
// before it draws, as cQelWenvPort does. A graphics context carries the same attributes outside a
// port: LoadIntoGC fills it, SetFromGC puts it back, and both take a mask of cwGCAttrs bits.
// Points and rectangles are plain holders of coordinates and work without a port.
class cQelArray;
class cQelWindow;

// ---- Points and rectangles ----------------------------------------------------------------
//
// cQelPoint and cQelRectangle: positions and areas in user units, the
// values through which windows report mouse positions and damaged areas.

constexpr short kQelTypePoint = 140;
constexpr short kQelTypeRectangle = 139;

// Offers its coordinates twice: the lower-case virtual methods can be overridden, while the
// capitalised inline ones go straight to the fields. A subclass that overrides x() therefore does
// not change what X() answers.
class cQelPoint : public cQelObject {
public:
  cQelPoint(double x, double y) : myX(x), myY(y) {}
  static cQelPoint *create(double x, double y);

  virtual double distanceTo(cQelPoint *other);
  virtual void moveTo(double x, double y);
  virtual double x();
  virtual double y();

  // Takes an absolute position, not an offset: MoveTo(3, 4) on a point at (1, 1) leaves it at (3,
  // 4).
  void MoveTo(double x, double y) {
    myX = x;
    myY = y;
  }
  double X() const { return myX; }
  double Y() const { return myY; }

  double myX;
  double myY;
};

// Kept as a corner and a size, so the opposite edges are derived: x 2 and width 5 put the far edge
// at 7. The constructor and the inline setters store what they get, without reordering corners or
// rejecting a negative size.
class cQelRectangle : public cQelObject {
public:
  cQelRectangle(double x, double y, double width, double height)
      : myX(x), myY(y), myWidth(width), myHeight(height) {}
  static cQelRectangle *create(double x, double y, double width, double height);

  virtual double height();
  virtual void moveTo(double x, double y);
  virtual std::int32_t overlaps(cQelRectangle *other, cQelWindow *window);
  virtual std::int32_t pointIn(cQelPoint *point, cQelWindow *window);
  virtual void sizeSet(double width, double height);
  virtual double width();
  virtual double x();
  virtual double y();

  // Moves the corner and leaves the size alone, so the far edges move with it: x 2, width 5 moved
  // to x 10 then ends at 15.
  void MoveTo(double x, double y) {
    myX = x;
    myY = y;
  }
  // Changes the extent while the corner stays where it is; only the far edges move.
  void SetSize(double width, double height) {
    myWidth = width;
    myHeight = height;
  }
  double X() const { return myX; }
  double Y() const { return myY; }
  double Width() const { return myWidth; }
  double Height() const { return myHeight; }

  double myX;
  double myY;
  double myWidth;
  double myHeight;
};

// ---- Devices ------------------------------------------------------------------------------
//
// cQelDevice: an output medium (screen or printer) with its pixels per unit
// for each cwWindowCoords unit, from which every port takes its factors.

constexpr int kQelUnitCount = 5;

// The factors all start at zero, so a concrete device has to fill its tables before a port divides
// by them or scales with them. cQelWenvDevice is the base of the screen and printer devices that
// do the measuring.
class cQelDevice : public cQelObject {
public:
  cQelDevice() = default;

  // Virtual because a device may have to work a factor out on demand: cQelScreen measures its
  // character unit on first use. Ask through this method instead of reading the table, which may
  // still hold zero for that unit.
  virtual double XScale(int unit);
  virtual double YScale(int unit);
  virtual double Width() { return myWidth; }
  virtual double Height() { return myHeight; }
  // Index 1 is cwCoordsInches. With 96 in that entry, a length of 2 inches covers 192 pixels.
  virtual double XInchesToPixels() { return myXUnitPixels[1]; }
  virtual double YInchesToPixels() { return myYUnitPixels[1]; }
  virtual std::int32_t Depth();
  virtual std::int32_t Class();
  virtual std::int32_t IsPostScript();
  // Does nothing for a device that has no notion of being current; cQelPrinter overrides it.
  virtual void setAsCurrent() {}

  // Indexed by cwWindowCoords from cwCoordsPixels (0) to cwCoordsCharacters (4), which is why
  // kQelUnitCount is 5. Adding a unit means raising that count along with the enum.
  // cwCoordsInherited (-1) is not an index and must be resolved to a real unit first.
  double myXUnitPixels[kQelUnitCount] = {};
  double myYUnitPixels[kQelUnitCount] = {};
  double myWidth = 0;
  double myHeight = 0;
  std::int32_t myIsPrinter = 0;
};

// ---- Graphics contexts --------------------------------------------------------------------
//
// cQelGraphicsContext: a passive record of drawing attributes that programs
// load from a port and later apply to one (cwGraphicsContext). It checks
// nothing; a port checks the values when it applies them.

constexpr short kQelTypeGraphicsContext = 150;

// The fields have no initialisers of their own, so a field added here needs its starting value
// from the constructor. Inline setters simply overwrite their field; no record is kept of which
// attributes were set, so the mask given to SetFromGC has to say which ones count.
class cQelGraphicsContext : public cQelObject {
public:
  cQelGraphicsContext();
  static cQelGraphicsContext *create();

  virtual void SetFont(const char *family, double size, std::int32_t style);
  // Keeps the bare pointer next to the family, size and style, and leaves those three unchanged.
  virtual void SetFontHandle(void *handle) { myFontHandle = handle; }
  virtual void SetColor(const char *name);
  virtual void SetRGBColor(double red, double green, double blue);
  virtual void SetGrayLevel(double level);
  virtual void SetHalftoneAngle(double v) { myHalftoneAngle = v; }
  virtual void SetHalftoneDensity(double v) { myHalftoneDensity = v; }
  virtual void SetFillType(short v) { myFillCode = v; }
  virtual void SetLineWidth(double v) { myPenSize = v; }
  virtual void SetSymbolLineWidth(double v) { mySymbolPenSize = v; }
  virtual void SetDrawingMode(std::int32_t v) { myPenMode = v; }
  virtual void SetLineType(short v) { myLineType = v; }
  virtual void SetDash(std::int32_t count, const double *entries);
  virtual void SetClipRect(double x, double y, double width, double height);
  virtual void SetClipStatus(std::int32_t on) { myClipStatus = static_cast<short>(on); }

  // Language methods.
  virtual double blueLevel() { return myBlueLevel; }
  virtual double clipHeight() { return myClipHeight; }
  virtual void clipRectSet(double x, double y, double width, double height);
  // Reduces the stored status to 0 or 1, so a context set with SetClipStatus(5) answers 1 here.
  virtual std::int32_t clipStatus() { return myClipStatus != 0; }
  virtual void clipStatusSet(std::int32_t on);
  virtual double clipWidth() { return myClipWidth; }
  virtual double clipX() { return myClipX; }
  virtual double clipY() { return myClipY; }
  // Answers the record's own pointer, not a copy, as fontFamily does; a caller that needs the text
  // beyond a later change should copy it.
  virtual char *color() { return myColorName; }
  virtual void colorRGBSet(double red, double green, double blue);
  virtual void colorSet(const char *name);
  virtual cQelArray *dashPattern();
  virtual void dashPatternSet(cQelArray *dashes);
  virtual std::int32_t drawingMode() { return myPenMode; }
  virtual void drawingModeSet(std::int32_t mode);
  virtual short fillType() { return myFillCode; }
  virtual void fillTypeSet(std::int32_t type);
  virtual char *fontFamily() { return myFamilyName; }
  virtual void fontSet(const char *family, double size, std::int32_t style);
  virtual double fontSize() { return myPointSize; }
  virtual std::int32_t fontStyle() { return myFontStyle; }
  virtual double grayLevel() { return myGrayLevel; }
  virtual void grayLevelSet(double level);
  virtual double greenLevel() { return myGreenLevel; }
  virtual double halftoneAngle() { return myHalftoneAngle; }
  virtual void halftoneAngleSet(double degrees);
  virtual double halftoneDensity() { return myHalftoneDensity; }
  virtual void halftoneDensitySet(double density);
  virtual short lineType() { return myLineType; }
  virtual void lineTypeSet(std::int32_t type);
  virtual double lineWidth() { return myPenSize; }
  virtual double symbolLineWidth() { return mySymbolPenSize; }
  virtual void lineWidthSet(double width);
  virtual void symbolLineWidthSet(double width);
  virtual double redLevel() { return myRedLevel; }

  char *myFamilyName;
  double myPointSize;
  std::int32_t myFontStyle;
  void *myFontHandle;
  char *myColorName;
  double myRedLevel, myGreenLevel, myBlueLevel;
  double myGrayLevel;
  double myHalftoneAngle;
  double myHalftoneDensity;
  double myPenSize;
  double mySymbolPenSize;
  std::int32_t myPenMode;
  short myLineType;
  // Length of myDashMarks, which carries no terminator; the two must change together or a reader
  // runs past the end of the array.
  std::int32_t myDashMarkCount;
  double *myDashMarks;
  double myClipX, myClipY, myClipWidth, myClipHeight;
  short myClipStatus;
  short myFillCode;
  unsigned char myFillPattern[8];
};

// ---- Ports --------------------------------------------------------------------------------
//
// cQelPort: the abstract drawing surface. It keeps the attribute state with
// a mask of what changed, the colour-name table, the units, scale and view
// origin, and the conversion of user units into device pixels. The drawing
// operations, fonts and the application of attributes belong to the GDI
// ports (wdev/wport.h).

// cReturnStatus of the language.
enum : std::int32_t { cFailure = 0, cSuccess = 1, cAlmostSuccess = 2 };

// cwGCAttrs: attribute bits of graphics contexts and of a port's changed mask.
enum : std::int32_t {
  // Has every bit set, so testing it against any single attribute gives a non-zero result.
  cwAllAttributes = -1,
  // Each attribute from here on is one bit, so a mask is built by or-ing: family, size and style
  // together are 0x1 | 0x2 | 0x4 = 0x7.
  cwFontFamily = 0x1,
  cwFontSize = 0x2,
  cwFontStyle = 0x4,
  cwRGBColor = 0x8,
  cwGrayLevel = 0x10,
  cwHalftoneAngle = 0x20,
  cwHalftoneDensity = 0x40,
  cwLineWidth = 0x80,
  cwDrawingMode = 0x100,
  cwLineType = 0x200,
  cwDashPattern = 0x400,
  cwClip = 0x800,
  cwFillType = 0x1000,
  cwFillPattern = 0x2000,
  // The highest bit that stays positive in a port's short myChangedAttrs; all fifteen together
  // make 0x7FFF. One more attribute would land on the sign bit, so widen that field before adding
  // further bits.
  cwSymbolLineWidth = 0x4000,
};

// cwTextStyle bits.
enum : std::int32_t {
  cwStyleNormal = 0,
  cwStyleBold = 1,
  cwStyleItalic = 2,
  // Just bold and italic combined (1 | 2), not a bit of its own. Test styles with a bit mask, not
  // by equality: bold underlined is 1 | 4 = 5.
  cwStyleBoldItalic = 3,
  cwStyleUnderline = 4,
  cwStyleOutline = 8,
  cwStyleShadow = 16,
  cwStyleCondense = 32,
  cwStyleExtend = 64,
  cwStyleVertical = 128,
};

// cwPenMode.
enum : std::int32_t {
  // The order carries a pattern: 0 to 3 are copy, xor, or, and; adding 4 gives the inverted form
  // of each, so xor (1) becomes cwPenModeXorInverted (5). cwPenModeInvert (8) stands outside the
  // pairs.
  cwPenModeCopy = 0,
  cwPenModeXor,
  cwPenModeOr,
  cwPenModeAnd,
  cwPenModeCopyInverted,
  cwPenModeXorInverted,
  cwPenModeOrInverted,
  cwPenModeAndInverted,
  cwPenModeInvert,
};

// cwNamedSymbol.
enum : std::int32_t {
  cwSymbolSquare = 0,
  cwSymbolUpTriangle,
  cwSymbolDownTriangle,
  cwSymbolCircle,
  cwSymbolPoint,
  // An alias with the value 3, so a switch cannot list both it and cwSymbolCircle as cases.
  cwSymbolDefault = cwSymbolCircle,
};

// cwWindowCoords.
enum : std::int32_t {
  // Negative so that it cannot be mistaken for one of the real units, which count from 0 and serve
  // as table indexes.
  cwCoordsInherited = -1,
  cwCoordsPixels = 0,
  cwCoordsInches,
  cwCoordsCentimeters,
  cwCoordsPoints,
  cwCoordsCharacters,
};

// The colour table's index of the empty name (colours given by levels).
constexpr std::int32_t kQelColorIndexRGB = 8;

struct RGB {
  double red, green, blue;
};

// A concrete port overrides the drawing operations and FlushAttributes, while the recorded state
// and the unit conversions stay in this base. Code that writes a public attribute field directly
// bypasses the marking done by the setters, so the change may not reach the device context.
class cQelPort : public cQelObject {
public:
  cQelPort(double x, double y, double width, double height, cQelDevice *device, std::int32_t units);

  // Attribute setters: they record and mark; nothing is drawn.
  virtual std::int32_t SetFont(const char *family, double points, std::int32_t style);
  // The setters here answer a value where those of a graphics context return nothing, because the
  // port is the place where attribute values are checked.
  virtual std::int32_t SetColor(const char *name);
  virtual std::int32_t SetRGBColor(double red, double green, double blue);
  virtual std::int32_t SetGrayLevel(double level);
  virtual std::int32_t SetHalftoneAngle(double degrees);
  virtual std::int32_t SetHalftoneDensity(double density);
  virtual std::int32_t SetFillType(short type);
  virtual std::int32_t SetLineWidth(double width);
  virtual std::int32_t SetSymbolLineWidth(double width);
  virtual std::int32_t SetDrawingMode(std::int32_t mode);
  virtual std::int32_t SetLineType(short type);
  virtual std::int32_t SetDash(std::int32_t count, const double *entries);
  virtual std::int32_t SetClipRect(double x, double y, double width, double height);
  virtual std::int32_t SetClipStatus(std::int32_t on);
  virtual std::int32_t SetUsePrivateColorCell(std::int32_t on);

  // Queries.
  virtual std::int32_t QueryFont(const char *family, double points, std::int32_t style);
  virtual std::int32_t QueryColor(const char *name);
  virtual char *FontFamily() { return myFontFamily; }
  virtual double FontSize() { return myFontSize; }
  virtual std::int32_t FontStyle() { return myFontStyle; }
  virtual char *Color();
  virtual double RedLevel() { return myRedLevel; }
  virtual double GreenLevel() { return myGreenLevel; }
  virtual double BlueLevel() { return myBlueLevel; }
  virtual std::int32_t RGBLevel(RGB *rgb);
  virtual double GrayLevel() { return myGrayLevel; }
  virtual double HalftoneDensity() { return myHalftoneDensity; }
  virtual double HalftoneAngle() { return myHalftoneAngle; }
  virtual short FillType() { return myFillType; }
  virtual double LineWidth() { return myLineWidth; }
  virtual double SymbolLineWidth() { return mySymbolLineWidth; }
  virtual std::int32_t GetPenMode() { return myPenMode; }
  virtual short LineType() { return myLineType; }
  // Hands the length back through count; the array has no end mark, so read exactly that many
  // entries.
  virtual double *Dash(std::int32_t *count);
  virtual double ClipX();
  virtual double ClipY();
  virtual double ClipWidth();
  virtual double ClipHeight();
  virtual std::int32_t ClipStatus() { return myClipStatus; }
  // The base answers the stored metric, but cQelWenvPort overrides all four font metrics; callers
  // should use the methods and not the fields.
  virtual double FontAscent() { return myFontAscent; }
  virtual double FontDescent() { return myFontDescent; }
  virtual double FontMaxWidth() { return myFontMaxWidth; }
  virtual double FontLeading() { return myFontLeading; }

  // Graphics contexts.
  virtual void LoadIntoGC(cQelGraphicsContext *gc, std::int32_t mask);
  // Only the attributes named in mask are meant to pass from the context to the port: cwFontFamily
  // | cwLineWidth (0x81) leaves colour and clipping as they were.
  virtual std::int32_t SetFromGC(cQelGraphicsContext *gc, std::int32_t mask);

  // Units and scale.
  virtual double XInchesToPixels();
  virtual double YInchesToPixels();
  virtual std::int32_t SetXScale(double scale);
  virtual std::int32_t SetYScale(double scale);
  virtual double XScale() { return myXScale; }
  virtual double YScale() { return myYScale; }
  // Answers the size factor, not the position factor myXUnitsPerPixel that pixel positions are
  // converted back with.
  virtual double PixelWidth() { return myXSizeUnitsPerPixel; }
  virtual double PixelHeight() { return myYSizeUnitsPerPixel; }
  virtual double PrintersPointWidth();
  virtual double PrintersPointHeight();
  virtual double InchWidth();
  virtual double InchHeight();
  virtual double CmWidth();
  virtual double CmHeight();
  virtual double CharWidth();
  virtual double CharHeight();
  virtual std::int32_t SetViewOrigin(double x, double y);
  virtual double XOrigin() { return myXOrigin; }
  virtual double YOrigin() { return myYOrigin; }

  // Drawing, in user units; the implementations draw.
  virtual void DrawLineTo(double x, double y);
  virtual void DrawLineRelative(double dx, double dy);
  virtual void DrawLine(double x1, double y1, double x2, double y2);
  // The count is a short, so one call can describe at most 32767; longer runs have to be split.
  virtual void DrawLines(short count, const double *vertices);
  virtual void DrawRect(double x, double y, double width, double height);
  virtual void DrawRectFilled(double x, double y, double width, double height);
  virtual void DrawCircle(double x, double y, double radius);
  virtual void DrawCircleFilled(double x, double y, double radius);
  virtual void DrawOval(double x, double y, double width, double height);
  virtual void DrawOvalFilled(double x, double y, double width, double height);
  virtual void DrawArc(double x, double y, double radius, double angle1, double angle2,
                       std::int32_t drawPieLines);
  virtual void DrawArcFilled(double x, double y, double radius, double angle1, double angle2);
  virtual void DrawPoly(short count, const double *vertices);
  virtual void DrawPolyFilled(short count, const double *vertices);
  // Takes no coordinates: the symbol goes at the current position, so move there first with
  // MoveToXY or MoveRelative.
  virtual void DrawSymByName(std::int32_t symbol, double diameter);
  virtual void DrawSym(std::int32_t count, const double *shape, double diameter);
  virtual void DrawSymByNameFilled(std::int32_t symbol, double diameter);
  virtual void DrawSymFilled(std::int32_t count, const double *shape, double diameter);
  virtual void DrawString(const char *text, std::int32_t clearBackground);
  virtual void DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground);
  virtual void DrawTextString(const char *text, double x, double y, double width, double height,
                              std::int32_t clearBackground);
  // The elements of bits are not colours but packed one-bit pixels: rows of size bits in which a
  // set bit is ink.
  virtual void DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                         std::int32_t clearBackground);
  virtual void MoveToXY(double x, double y);
  virtual void MoveRelative(double dx, double dy);
  virtual double XPosition();
  virtual double YPosition();
  // Untyped so that this header needs no window-layer types; cQelWenvPort answers its HDC, and the
  // caller casts it back.
  virtual void *DeviceContext();
  virtual double StringWidth(const char *text, std::int32_t firstPos, std::int32_t charCount);

  // Area operations.
  virtual void Erase();
  virtual void EraseRectangle(double x, double y, double width, double height);
  virtual void InvalidateRect(double x, double y, double width, double height);
  virtual void CopyRect(double sourceX, double sourceY, double width, double height, double destX,
                        double destY);
  // Empty because the abstract port holds no device resources; cQelWenvPort and cQelWindowPort
  // override it, so call it through the virtual method.
  virtual void Destroy() {}

  virtual std::int32_t GetSymByNameHandle(const char *name);

  // Conversions; callers truncate the answers toward zero, which gives
  // floor(v + 0.5) for a pixel value v.
  double UserXToPortX(double x) const;
  // The rounding matters below zero. For v = 10.6 adding 0.5 and truncating gives 11, but for v =
  // -0.7 it would give 0 where floor(v + 0.5) is -1, so negative values need more than the added
  // half.
  double UserYToPortY(double y) const;
  double UserXToObjectX(double x) const;
  double UserYToObjectY(double y) const;

  // Static, like the two lookups after it: the colour names form one table for all ports, so a
  // name can be resolved without having a port.
  static void InitColorNameTable();
  static std::int32_t GetColorHandle(const char *name);
  static std::int32_t LookupColor(const char *name, double *red, double *green, double *blue);

protected:
  // The step between recording and drawing. Since setters only mark, setting the colour three
  // times before one line needs a single application, with the last value. A drawing operation
  // that skips this call would use the context's earlier font, pen or clip.
  virtual void FlushAttributes();

public:
  cQelDevice *myDevice;
  char *myFontFamily;
  double myFontSize;
  std::int32_t myFontStyle;
  double myFontAscent;
  double myFontDescent;
  double myFontMaxWidth;
  double myFontLeading;
  double myRedLevel, myGreenLevel, myBlueLevel;
  double myGrayLevel;
  // Position in the colour-name table; kQelColorIndexRGB means the colour comes from the three
  // levels and has no name.
  std::int32_t myColorIndex;
  double myColorRange;
  double myHalftoneAngle;
  double myHalftoneDensity;
  short myFillType;
  unsigned char myFillPattern[8];
  double myLineWidth;
  double mySymbolLineWidth;
  std::int32_t myPenMode;
  short myLineType;
  // Belongs with myDash: cQelWenvPort::SymbolPen sets both aside while a symbol is drawn and puts
  // both back, so neither may be changed alone.
  std::int32_t myDashCount;
  double *myDash;
  short myClipStatus;
  short myPrivateColorCell;
  double myClipX, myClipY, myClipWidth, myClipHeight;
  // The cwGCAttrs bits still waiting for FlushAttributes. cwAllAttributes survives the narrowing
  // to short, since -1 stays -1.
  short myChangedAttrs;
  std::int32_t myUnits;
  double myXScale, myYScale;
  double myXPixelsPerUnit, myYPixelsPerUnit;
  // Turns pixels back into units in cQelWenvPort::userX: the offset comes off first, then this
  // factor, then the origin is added. With 1/96 here, offset 10 and origin 2, pixel 106 gives 96 /
  // 96 + 2 = 3.
  double myXUnitsPerPixel, myYUnitsPerPixel;
  double myXSizePixelsPerUnit, myYSizePixelsPerUnit;
  double myXSizeUnitsPerPixel, myYSizeUnitsPerPixel;
  // In user units, unlike the pixel offsets below: it is the coordinate that userX and userY give
  // for the pixel lying exactly at the offset.
  double myXOrigin, myYOrigin;
  double myX, myY, myWidth, myHeight;
  double myXOriginPixels, myYOriginPixels;
  double myXPixelOffset, myYPixelOffset;
  double myPixelWidth, myPixelHeight;
  std::int32_t myLowColorDevice;

private:
  // The flag chooses the axis, true for x, so both scales can share one body.
  std::int32_t setScale(double scale, bool xAxis);
};

#endif
