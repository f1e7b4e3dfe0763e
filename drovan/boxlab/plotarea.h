// cQelPlotArea: an interactor that maps data coordinates into its
// rectangle, turned by 0, 90, 180 or 270 degrees, and draws lines and
// plotting symbols there.
#ifndef DROVAN_BOXLAB_PLOTAREA_H
#define DROVAN_BOXLAB_PLOTAREA_H

#include "boxlab/interactor.h"

class cQelGraphicsContext;

class cQelPlotArea : public cQelInteractor {
public:
  explicit cQelPlotArea(cQelWindow *window);
  static cQelPlotArea *create(cQelWindow *window);

  virtual void SetXRange(double min, double max);
  virtual void SetYRange(double min, double max);
  // Takes a data value and gives a port coordinate, vertical when the angle is 90 or 270. Angles
  // other than the four quarter turns raise an error.
  virtual double XTransform(double x, double angle);
  virtual double YTransform(double y, double angle);
  virtual void DrawSymbol(double grayLevel, double halftoneDensity, double halftoneAngle, double xCenter,
                          double yCenter, std::int32_t symbol, double scaleFactor);
  virtual void DrawLine(double penSize, double dashLength, double gapLength, double startX, double startY,
                        double endX, double endY);
  virtual void drawLine(double penSize, double dashLength, double gapLength, double startX, double startY,
                        double endX, double endY);
  virtual void drawSymbol(double grayLevel, double halftoneDensity, double halftoneAngle, double xCenter,
                          double yCenter, std::int32_t symbol, double scaleFactor);
  virtual void xRangeSet(double min, double max);
  virtual double xTransform(double x, double angle);
  virtual void yRangeSet(double min, double max);
  virtual double yTransform(double y, double angle);

  // Holds the port's attributes only while DrawLine or DrawSymbol runs; each call overwrites it,
  // so nothing may be kept here between calls.
  cQelGraphicsContext *savedGC;
  // Both ranges start as 0 to 0, and until they are set each coordinate maps to the middle of the
  // rectangle.
  double myXMin, myXMax;
  double myYMin, myYMax;
};

#endif
