// Frames: four lines of given widths around one component, with an
// optional fill behind it; margin frames: margins that stretch and shrink
// with the component.
#ifndef DROVAN_BOXLAB_FRAME_H
#define DROVAN_BOXLAB_FRAME_H

#include "boxlab/monoscene.h"

class cQelGraphicsContext;

// The port attributes frames and borders save, set and restore: colour,
// halftone, drawing mode, clip and fill (not fonts or lines).
constexpr std::int32_t kQelLayoutGCMask = 14712;

class cQelFrame : public cQelMonoScene {
public:
  cQelFrame(cQelWindow *window, cQelInteractor *child, double leftWidth, double bottomWidth,
            double rightWidth, double topWidth, cQelGraphicsContext *frameGC,
            cQelGraphicsContext *interiorGC);
  static cQelFrame *create(cQelWindow *window, cQelInteractor *child, double leftWidth, double bottomWidth,
                           double rightWidth, double topWidth, cQelGraphicsContext *frameGC = nullptr,
                           cQelGraphicsContext *interiorGC = nullptr);

  void configureSelf(std::int32_t flag) override;
  void resize(std::int32_t flag) override;
  void redraw(std::int32_t flag, double left, double bottom, double right, double top) override;
  Any detectHit(std::int32_t flag, cQelPoint *point) override;

  double myLeftWidth, myBottomWidth, myRightWidth, myTopWidth;
  cQelGraphicsContext *frameGC;
  cQelGraphicsContext *interiorGC;
  cQelGraphicsContext *savedGC;
};

class cQelMarginFrame : public cQelFrame {
public:
  cQelMarginFrame(cQelWindow *window, cQelInteractor *child, double hMargin, double hShrink, double hStretch,
                  double vMargin, double vShrink, double vStretch);
  static cQelMarginFrame *create(cQelWindow *window, cQelInteractor *child, double hMargin, double hShrink,
                                 double hStretch, double vMargin, double vShrink, double vStretch);

  void configureSelf(std::int32_t flag) override;
  void resize(std::int32_t flag) override;
  void redraw(std::int32_t flag, double left, double bottom, double right, double top) override;

  double myHMargin, myHMarginShrink, myHMarginStretch;
  double myVMargin, myVMarginShrink, myVMarginStretch;
};

#endif
