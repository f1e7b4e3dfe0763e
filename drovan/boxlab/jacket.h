// cQelJacket: gives one component a fixed desired shape of its own and
// stops the configure pass.
#ifndef DROVAN_BOXLAB_JACKET_H
#define DROVAN_BOXLAB_JACKET_H

#include "boxlab/monoscene.h"

class cQelJacket : public cQelMonoScene {
public:
  cQelJacket(cQelWindow *window, cQelInteractor *child, double width, double hShrink, double hStretch,
             double height, double vShrink, double vStretch);
  static cQelJacket *create(cQelWindow *window, cQelInteractor *child, double width, double hShrink,
                            double hStretch, double height, double vShrink, double vStretch);

  void ConfigureUpward() override;
};

#endif
