// Glue: empty space between components that stretches and shrinks, never
// hit and drawn only when the debugging switch gQel_DoVisiGlue is set.
#ifndef DROVAN_BOXLAB_GLUE_H
#define DROVAN_BOXLAB_GLUE_H

#include "boxlab/interactor.h"

class cQelGlue : public cQelInteractor {
public:
  explicit cQelGlue(cQelWindow *window) : cQelInteractor(window) {}

  void configureSelf(std::int32_t flag) override;
  Any detectHit(std::int32_t flag, cQelPoint *point) override;
  void redraw(std::int32_t flag, double left, double bottom, double right, double top) override;

protected:
  // The outline drawn when glue is made visible, within (x, y, w, h).
  virtual void Outline(cQelPort *port, double x, double y, double w, double h);
};

class cQelHGlue : public cQelGlue {
public:
  cQelHGlue(cQelWindow *window, double natural, double shrink, double stretch);
  static cQelHGlue *create(cQelWindow *window, double natural, double shrink, double stretch);

protected:
  void Outline(cQelPort *port, double x, double y, double w, double h) override;
};

class cQelVGlue : public cQelGlue {
public:
  cQelVGlue(cQelWindow *window, double natural, double shrink, double stretch);
  static cQelVGlue *create(cQelWindow *window, double natural, double shrink, double stretch);

protected:
  void Outline(cQelPort *port, double x, double y, double w, double h) override;
};

class cQelHVGlue : public cQelGlue {
public:
  cQelHVGlue(cQelWindow *window, double hnat, double hshrink, double hstretch, double vnat, double vshrink,
             double vstretch);
  static cQelHVGlue *create(cQelWindow *window, double hnat, double hshrink, double hstretch, double vnat,
                            double vshrink, double vstretch);
};

#endif
