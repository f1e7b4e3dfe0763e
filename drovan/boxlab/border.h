// Borders: filled horizontal or vertical lines between the components of
// a box.
#ifndef DROVAN_BOXLAB_BORDER_H
#define DROVAN_BOXLAB_BORDER_H

#include "boxlab/interactor.h"

// Declares a shared base that draws and two kinds that set only their shape, one rigid in height
// and one rigid in width. The static create functions also stamp the type identifier, which a
// plain constructor call does not.
class cQelGraphicsContext;

class cQelBorder : public cQelInteractor {
public:
  cQelBorder(cQelWindow *window, cQelGraphicsContext *gc);

  // A border keeps the shape it was made with.
  void configureSelf(std::int32_t flag) override;
  void redraw(std::int32_t flag, double left, double bottom, double right, double top) override;

  // Not null after construction, because the constructor makes a context when given none.
  cQelGraphicsContext *myGC;
  // Overwritten by each redraw with the port's attributes, then used to put them back.
  cQelGraphicsContext *savedGC;
};

class cQelHBorder : public cQelBorder {
public:
  cQelHBorder(cQelWindow *window, double thickness);
  cQelHBorder(cQelWindow *window, double thickness, cQelGraphicsContext *gc, double width, double hShrink,
              double hStretch);
  static cQelHBorder *create(cQelWindow *window, double thickness);
};

class cQelVBorder : public cQelBorder {
public:
  cQelVBorder(cQelWindow *window, double thickness);
  cQelVBorder(cQelWindow *window, double thickness, cQelGraphicsContext *gc, double height, double vShrink,
              double vStretch);
  static cQelVBorder *create(cQelWindow *window, double thickness);
};

#endif
