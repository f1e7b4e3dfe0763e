// cvmColor: one colour, by name, as a gray level with its halftone screen,
// or as red, green and blue levels ("designer"), each way able to be
// switched off; and the records and functions that convert between the
// red-green-blue and hue-saturation-value descriptions.
#ifndef LATTICORE_GR_GRCOLOR_H
#define LATTICORE_GR_GRCOLOR_H

#include <cstdint>

#include "GRBase.h"

class cQelArray;
class cQelGraphicsContext;
class cQelWindow;

class dvRGB : public cQelObject {
public:
  static dvRGB *create(double red, double green, double blue);
  double red = 0, green = 0, blue = 0;
};

class dvHSV : public cQelObject {
public:
  static dvHSV *create(double hue, double saturation, double value);
  double hue = 0, saturation = 0, value = 0;
};

// Hue in degrees (0 to 360), the other levels 0 to 1; results clamped.
dvRGB *HSVtoRGB(double h, double s, double v);
dvHSV *RGBtoHSV(double r, double g, double b);

class cvmColor : public cQelObject {
public:
  cvmColor();
  // Sets everything through the setters, as the constructor of the
  // language does.
  void init(char *colorName, char *mode, double grayLevel, double grayDensity, double grayAngle,
            double redLevel, double greenLevel, double blueLevel);
  // A new colour with the defaults ("black" by name).
  static cvmColor *create();

  virtual std::int32_t isEqual(std::int32_t dispatch, cvmColor *color);
  virtual void changedSet(std::int32_t dispatch, std::int32_t change);
  virtual std::int32_t changedGet(std::int32_t dispatch);
  virtual cvmColor *copyTo(std::int32_t dispatch, cvmColor *obj);
  virtual char *modeGet(std::int32_t dispatch);
  virtual char *colorNameGet(std::int32_t dispatch);
  virtual double grayLevelGet(std::int32_t dispatch);
  virtual double grayDensityGet(std::int32_t dispatch);
  virtual double grayAngleGet(std::int32_t dispatch);
  virtual double redLevelGet(std::int32_t dispatch);
  virtual double greenLevelGet(std::int32_t dispatch);
  virtual double blueLevelGet(std::int32_t dispatch);
  virtual void modeSet(std::int32_t dispatch, char *mode);
  virtual void colorNameSet(std::int32_t dispatch, char *name);
  virtual void grayLevelSet(std::int32_t dispatch, double val);
  virtual void grayDensitySet(std::int32_t dispatch, double val);
  virtual void grayAngleSet(std::int32_t dispatch, double val);
  virtual void redLevelSet(std::int32_t dispatch, double val);
  virtual void greenLevelSet(std::int32_t dispatch, double val);
  virtual void blueLevelSet(std::int32_t dispatch, double val);
  virtual void enable(std::int32_t dispatch, std::int32_t colorName, std::int32_t gray,
                      std::int32_t designerColor);
  virtual std::int32_t enableColorNameGet(std::int32_t dispatch);
  virtual std::int32_t enableGrayGet(std::int32_t dispatch);
  virtual std::int32_t enableDesignerColorGet(std::int32_t dispatch);
  virtual void saveToContext(std::int32_t dispatch, cQelWindow *win);
  virtual std::int32_t applyToWindow(std::int32_t dispatch, cQelWindow *win, std::int32_t restore);
  virtual void restoreFromContext(std::int32_t dispatch, cQelWindow *win);
  virtual std::int32_t colorNameCountGet(std::int32_t dispatch);
  virtual cQelArray *colorNameListGet(std::int32_t dispatch);
  virtual std::int32_t grayCountGet(std::int32_t dispatch);
  virtual std::int32_t defaultGrayIndexGet(std::int32_t dispatch);
  virtual cQelArray *angleListGet(std::int32_t dispatch);
  virtual cQelArray *densityListGet(std::int32_t dispatch);
  virtual cQelArray *levelCountListGet(std::int32_t dispatch);

  char *myMode;
  char *myColorName;
  double myGrayLevel;
  double myGrayDensity;
  double myGrayAngle;
  double myRedLevel;
  double myGreenLevel;
  double myBlueLevel;
  std::int32_t myEnableColorName;
  std::int32_t myEnableGray;
  std::int32_t myEnableDesignerColor;
  std::int32_t myChange;
  cQelGraphicsContext *myGraphicsContext;
};

#endif
