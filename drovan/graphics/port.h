// cQelPort: the abstract drawing surface. It keeps the attribute state with
// a mask of what changed, the colour-name table, the units, scale and view
// origin, and the conversion of user units into device pixels. The drawing
// operations, fonts and the application of attributes belong to the GDI
// ports (wdev/wport.h).
#ifndef DROVAN_GRAPHICS_PORT_H
#define DROVAN_GRAPHICS_PORT_H

#include "corelang/object.h"

#include <cstdint>

class cQelDevice;
class cQelGraphicsContext;

// cReturnStatus of the language.
enum : std::int32_t { cFailure = 0, cSuccess = 1, cAlmostSuccess = 2 };

// cwGCAttrs: attribute bits of graphics contexts and of a port's changed mask.
enum : std::int32_t {
  cwAllAttributes = -1,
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
  cwSymbolLineWidth = 0x4000,
};

// cwTextStyle bits.
enum : std::int32_t {
  cwStyleNormal = 0,
  cwStyleBold = 1,
  cwStyleItalic = 2,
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
  cwSymbolDefault = cwSymbolCircle,
};

// cwWindowCoords.
enum : std::int32_t {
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

class cQelPort : public cQelObject {
public:
  cQelPort(double x, double y, double width, double height, cQelDevice *device, std::int32_t units);

  // Attribute setters: they record and mark; nothing is drawn.
  virtual std::int32_t SetFont(const char *family, double points, std::int32_t style);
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
  virtual double *Dash(std::int32_t *count);
  virtual double ClipX();
  virtual double ClipY();
  virtual double ClipWidth();
  virtual double ClipHeight();
  virtual std::int32_t ClipStatus() { return myClipStatus; }
  virtual double FontAscent() { return myFontAscent; }
  virtual double FontDescent() { return myFontDescent; }
  virtual double FontMaxWidth() { return myFontMaxWidth; }
  virtual double FontLeading() { return myFontLeading; }

  // Graphics contexts.
  virtual void LoadIntoGC(cQelGraphicsContext *gc, std::int32_t mask);
  virtual std::int32_t SetFromGC(cQelGraphicsContext *gc, std::int32_t mask);

  // Units and scale.
  virtual double XInchesToPixels();
  virtual double YInchesToPixels();
  virtual std::int32_t SetXScale(double scale);
  virtual std::int32_t SetYScale(double scale);
  virtual double XScale() { return myXScale; }
  virtual double YScale() { return myYScale; }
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
  virtual void DrawSymByName(std::int32_t symbol, double diameter);
  virtual void DrawSym(std::int32_t count, const double *shape, double diameter);
  virtual void DrawSymByNameFilled(std::int32_t symbol, double diameter);
  virtual void DrawSymFilled(std::int32_t count, const double *shape, double diameter);
  virtual void DrawString(const char *text, std::int32_t clearBackground);
  virtual void DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground);
  virtual void DrawTextString(const char *text, double x, double y, double width, double height,
                              std::int32_t clearBackground);
  virtual void DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                         std::int32_t clearBackground);
  virtual void MoveToXY(double x, double y);
  virtual void MoveRelative(double dx, double dy);
  virtual double XPosition();
  virtual double YPosition();
  virtual void *DeviceContext();
  virtual double StringWidth(const char *text, std::int32_t firstPos, std::int32_t charCount);

  // Area operations.
  virtual void Erase();
  virtual void EraseRectangle(double x, double y, double width, double height);
  virtual void InvalidateRect(double x, double y, double width, double height);
  virtual void CopyRect(double sourceX, double sourceY, double width, double height, double destX,
                        double destY);
  virtual void Destroy() {}

  virtual std::int32_t GetSymByNameHandle(const char *name);

  // Conversions; callers truncate the answers toward zero, which gives
  // floor(v + 0.5) for a pixel value v.
  double UserXToPortX(double x) const;
  double UserYToPortY(double y) const;
  double UserXToObjectX(double x) const;
  double UserYToObjectY(double y) const;

  static void InitColorNameTable();
  static std::int32_t GetColorHandle(const char *name);
  static std::int32_t LookupColor(const char *name, double *red, double *green, double *blue);

protected:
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
  std::int32_t myDashCount;
  double *myDash;
  short myClipStatus;
  short myPrivateColorCell;
  double myClipX, myClipY, myClipWidth, myClipHeight;
  short myChangedAttrs;
  std::int32_t myUnits;
  double myXScale, myYScale;
  double myXPixelsPerUnit, myYPixelsPerUnit;
  double myXUnitsPerPixel, myYUnitsPerPixel;
  double myXSizePixelsPerUnit, myYSizePixelsPerUnit;
  double myXSizeUnitsPerPixel, myYSizeUnitsPerPixel;
  double myXOrigin, myYOrigin;
  double myX, myY, myWidth, myHeight;
  double myXOriginPixels, myYOriginPixels;
  double myXPixelOffset, myYPixelOffset;
  double myPixelWidth, myPixelHeight;
  std::int32_t myLowColorDevice;

private:
  std::int32_t setScale(double scale, bool xAxis);
};

// The five plot-symbol names, in cwNamedSymbol order.
extern const char *const gQel_SymbolNames[5];

#endif
