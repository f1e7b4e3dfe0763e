// cQelShape: the desired shape of an interactor, a natural width and
// height, each with how far it may shrink and stretch.
#ifndef DROVAN_BOXLAB_SHAPE_H
#define DROVAN_BOXLAB_SHAPE_H

#include "corelang/object.h"

class cQelShape : public cQelObject {
public:
  cQelShape();
  static cQelShape *create();

  virtual double hShrink();
  virtual double hStretch();
  virtual double height();
  virtual double vShrink();
  virtual double vStretch();
  virtual double width();

  // Note the argument order: each axis with its own amounts.
  void SetShape(double width, double hShrink, double hStretch, double height, double vShrink,
                double vStretch);
  // Natural size, and no shrink or stretch at all.
  void Rect(double width, double height);
  void Rigid(double hShrink, double hStretch, double vShrink, double vStretch);
  void SetUndefined() { myWidth = myHeight = 0; }
  bool Defined() const { return myWidth != 0; }
  bool Undefined() const { return !Defined(); }
  void CopyFrom(const cQelShape *other);

  double myWidth, myHeight;
  double myHShrink, myVShrink;
  double myHStretch, myVStretch;
};

#endif
