// cQelGraphicsContext: a passive record of drawing attributes that programs
// load from a port and later apply to one (cwGraphicsContext). It checks
// nothing; a port checks the values when it applies them.
#ifndef DROVAN_GRAPHICS_GCONTEXT_H
#define DROVAN_GRAPHICS_GCONTEXT_H

#include "corelang/object.h"

#include <cstdint>

class cQelArray;

constexpr short kQelTypeGraphicsContext = 150;

class cQelGraphicsContext : public cQelObject {
public:
  cQelGraphicsContext();
  static cQelGraphicsContext *create();

  virtual void SetFont(const char *family, double size, std::int32_t style);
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
  virtual std::int32_t clipStatus() { return myClipStatus != 0; }
  virtual void clipStatusSet(std::int32_t on);
  virtual double clipWidth() { return myClipWidth; }
  virtual double clipX() { return myClipX; }
  virtual double clipY() { return myClipY; }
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
  std::int32_t myDashMarkCount;
  double *myDashMarks;
  double myClipX, myClipY, myClipWidth, myClipHeight;
  short myClipStatus;
  short myFillCode;
  unsigned char myFillPattern[8];
};

// Copies `count` dash entries into `*array` (grown in the collected memory
// when it is too small, cleared for 0), negative entries as 0.
void Qel_StoreDashes(double **array, std::int32_t *stored, std::int32_t count, const double *entries);

#endif
