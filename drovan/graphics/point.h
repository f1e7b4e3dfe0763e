// cQelPoint and cQelRectangle: positions and areas in user units, the
// values through which windows report mouse positions and damaged areas.
#ifndef DROVAN_GRAPHICS_POINT_H
#define DROVAN_GRAPHICS_POINT_H

#include "corelang/object.h"

#include <cstdint>

class cQelWindow;

constexpr short kQelTypePoint = 140;
constexpr short kQelTypeRectangle = 139;

class cQelPoint : public cQelObject {
public:
  cQelPoint(double x, double y) : myX(x), myY(y) {}
  static cQelPoint *create(double x, double y);

  virtual double distanceTo(cQelPoint *other);
  virtual void moveTo(double x, double y);
  virtual double x();
  virtual double y();

  void MoveTo(double x, double y) {
    myX = x;
    myY = y;
  }
  double X() const { return myX; }
  double Y() const { return myY; }

  double myX;
  double myY;
};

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

  void MoveTo(double x, double y) {
    myX = x;
    myY = y;
  }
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

class cQelPort;
// The pixel tests of rectangles reach a window's drawing port through the
// window toolkit, which installs its lookup (the port of a window that is
// alive and has one, else null).
void Qel_InstallWindowPortLookup(cQelPort *(*activePort)(cQelWindow *window));

#endif
