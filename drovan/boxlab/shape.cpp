// cQelShape.
#include "boxlab/shape.h"

#include "boxlab/boxbase.h"

// Holds a natural size with shrink and stretch amounts for each axis, starting out empty and free
// to change without limit until a setter replaces the values.
cQelShape::cQelShape()
    : myWidth(0), myHeight(0), myHShrink(kQelLayoutUnlimited), myVShrink(kQelLayoutUnlimited),
      myHStretch(kQelLayoutUnlimited), myVStretch(kQelLayoutUnlimited) {}

cQelShape *cQelShape::create() { return Qel_NewLayout<cQelShape>(kQelIDShape); }

double cQelShape::hShrink() { return myHShrink; }
double cQelShape::hStretch() { return myHStretch; }
double cQelShape::height() { return myHeight; }
double cQelShape::vShrink() { return myVShrink; }
double cQelShape::vStretch() { return myVStretch; }
double cQelShape::width() { return myWidth; }

void cQelShape::SetShape(double width, double hShrink, double hStretch, double height, double vShrink,
                         double vStretch) {
  myWidth = width;
  myHShrink = hShrink;
  myHStretch = hStretch;
  myHeight = height;
  myVShrink = vShrink;
  myVStretch = vStretch;
}

void cQelShape::Rect(double width, double height) {
  myWidth = width;
  myHeight = height;
  // Without this the amounts set earlier, unlimited in a new shape, would stay in force.
  Rigid(0, 0, 0, 0);
}

// Sets whatever amounts it is given and leaves the natural size alone; only zeros make the shape
// fixed.
void cQelShape::Rigid(double hShrink, double hStretch, double vShrink, double vStretch) {
  myHShrink = hShrink;
  myHStretch = hStretch;
  myVShrink = vShrink;
  myVStretch = vStretch;
}

// Overwrites all six values; other must not be null.
void cQelShape::CopyFrom(const cQelShape *other) {
  SetShape(other->myWidth, other->myHShrink, other->myHStretch, other->myHeight, other->myVShrink,
           other->myVStretch);
}
