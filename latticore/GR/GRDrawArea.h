// grdDrawingArea: the surface a grid draws its cells on, a drawing area on
// the screen or a printer window. It remembers the colour and font last
// applied through it, so that a run of cells with the same attributes does
// not set them on the window again, and the ratio by which cell fonts are
// enlarged on a printer.
#ifndef LATTICORE_GR_GRDRAWAREA_H
#define LATTICORE_GR_GRDRAWAREA_H

#include <cstdint>

#include "GRBase.h"

class cQelWindow;
class cvmColor;
class grdFont;

class grdDrawingArea : public cQelObject {
public:
  // Draws on `surface`, a window with a drawing port (or under one).
  explicit grdDrawingArea(cQelWindow *surface);
  static grdDrawingArea *create(cQelWindow *surface);

  virtual std::int32_t grdDAFontSet(std::int32_t dispatch, grdFont *font);
  virtual std::int32_t grdDAColorSet(std::int32_t dispatch, cvmColor *color);
  virtual double ratioValue(std::int32_t dispatch);
  virtual void ratioValueSet(std::int32_t dispatch, double ratio);
  virtual cQelWindow *da(std::int32_t dispatch);

  cvmColor *myColor;
  std::int32_t myColorStatus;
  grdFont *myFont;
  std::int32_t myFontStatus;
  cQelWindow *myDrawArea;
  double myRatio;
};

#endif
