// cQelFrame and cQelMarginFrame.
#include "boxlab/frame.h"

#include "boxlab/boxbase.h"
#include "boxlab/shape.h"
#include "corelang/error.h"
#include "graphics/gcontext.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

// Surrounds one component with space, either painted lines or bare margins. configureSelf adds the
// surrounding widths to the shape, resize places the component inside them, and redraw paints the
// lines. cQelMarginFrame builds on the frame with line widths of 0 and adds margins that take part
// in stretching and shrinking. A null frame context is replaced by a new one, while a null
// interior context stays null and means no fill.
cQelFrame::cQelFrame(cQelWindow *window, cQelInteractor *child, double leftWidth, double bottomWidth,
                     double rightWidth, double topWidth, cQelGraphicsContext *frame,
                     cQelGraphicsContext *interior)
    : cQelMonoScene(window), myLeftWidth(leftWidth), myBottomWidth(bottomWidth), myRightWidth(rightWidth),
      myTopWidth(topWidth), frameGC(frame ? frame : cQelGraphicsContext::create()), interiorGC(interior),
      savedGC(cQelGraphicsContext::create()) {
  if (child)
    Insert(child);
}

cQelFrame *cQelFrame::create(cQelWindow *window, cQelInteractor *child, double leftWidth, double bottomWidth,
                             double rightWidth, double topWidth, cQelGraphicsContext *frame,
                             cQelGraphicsContext *interior) {
  return Qel_NewLayout<cQelFrame>(kQelIDFrame, window, child, leftWidth, bottomWidth, rightWidth, topWidth,
                                  frame, interior);
}

void cQelFrame::configureSelf(std::int32_t flag) {
  // Without a component the frame declares its lines alone.
  if (!myComponent)
    myShape->myWidth = myShape->myHeight = 0;
  // The base step comes before the line widths, which are added to whatever size it leaves in the
  // shape.
  cQelMonoScene::configureSelf(flag);
  myShape->myWidth += myLeftWidth + myRightWidth;
  myShape->myHeight += myBottomWidth + myTopWidth;
}

void cQelFrame::resize(std::int32_t) {
  // Top is the smaller y, so the bottom line is subtracted and the top line added.
  if (myComponent)
    Place(myComponent, myLeft + myLeftWidth, myBottom - myBottomWidth, myRight - myRightWidth,
          myTop + myTopWidth);
}

void cQelFrame::redraw(std::int32_t, double, double, double, double) {
  if (myWindow && myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to draw Frame in a destroyed window");
  cQelPort *port = GetPort();
  if (!port)
    return;
  // Saved before the first change, so that the last call can give the port back as it was.
  port->LoadIntoGC(savedGC, kQelLayoutGCMask);
  // The fill covers only the space inside the lines.
  if (interiorGC) {
    port->SetFromGC(interiorGC, kQelLayoutGCMask);
    port->DrawRectFilled(myLeft + myLeftWidth, myTop + myTopWidth, myWidth - myLeftWidth - myRightWidth,
                         myHeight - myTopWidth - myBottomWidth);
  }
  port->SetFromGC(frameGC, kQelLayoutGCMask);
  // Each line runs the full length of its side, so neighbouring lines overlap at the corners, all
  // painted from the same context.
  port->DrawRectFilled(myLeft, myTop, myLeftWidth, myBottom - myTop);
  port->DrawRectFilled(myLeft, myBottom - myBottomWidth, myRight - myLeft, myBottomWidth);
  port->DrawRectFilled(myRight - myRightWidth, myTop, myRightWidth, myBottom - myTop);
  port->DrawRectFilled(myLeft, myTop, myRight - myLeft, myTopWidth);
  port->SetFromGC(savedGC, kQelLayoutGCMask);
}

Any cQelFrame::detectHit(std::int32_t, cQelPoint *point) {
  // The component is asked only when the frame is hit, and the frame's own hit is returned
  // whatever the component does.
  Any hit = cQelInteractor::detectHit(1, point);
  if (!hit.isNil())
    ComponentHit(point);
  return hit;
}

// ---- cQelMarginFrame ------------------------------------------------------------------------

cQelMarginFrame::cQelMarginFrame(cQelWindow *window, cQelInteractor *child, double hMargin, double hShrink,
                                 double hStretch, double vMargin, double vShrink, double vStretch)
    : cQelFrame(window, nullptr, 0, 0, 0, 0, nullptr, nullptr), myHMargin(hMargin), myHMarginShrink(hShrink),
      myHMarginStretch(hStretch), myVMargin(vMargin), myVMarginShrink(vShrink), myVMarginStretch(vStretch) {
  // The base constructor gets no child, so the child goes in only once the margins are set and
  // virtual calls reach this class's versions.
  if (child)
    Insert(child);
}

cQelMarginFrame *cQelMarginFrame::create(cQelWindow *window, cQelInteractor *child, double hMargin,
                                         double hShrink, double hStretch, double vMargin, double vShrink,
                                         double vStretch) {
  return Qel_NewLayout<cQelMarginFrame>(kQelIDMarginFrame, window, child, hMargin, hShrink, hStretch, vMargin,
                                        vShrink, vStretch);
}

void cQelMarginFrame::configureSelf(std::int32_t flag) {
  // All six values are cleared, not just the sizes, because margins are added to the shrinks and
  // stretches too and would pile up with each call.
  if (!myComponent)
    myShape->SetShape(0, 0, 0, 0, 0, 0);
  cQelFrame::configureSelf(flag);
  myShape->myWidth += myHMargin;
  myShape->myHeight += myVMargin;
  myShape->myHShrink += myHMarginShrink;
  myShape->myHStretch += myHMarginStretch;
  myShape->myVShrink += myVMarginShrink;
  myShape->myVStretch += myVMarginStretch;
}

namespace {
// The margin actually used: its share of the excess or shortfall.
double usedMargin(double margin, double excess, double shrink, double stretch, double totalShrink,
                  double totalStretch) {
  // Margin 20 with stretch 10 of a total 40 and an excess of 8 becomes 20 + 8 * 0.25 = 22. A
  // shortfall works the same way through the negative excess; with a total of 0 the margin keeps
  // its size.
  if (excess > 0 && totalStretch != 0)
    return margin + excess * (stretch / totalStretch);
  if (excess < 0 && totalShrink != 0)
    return margin + excess * (shrink / totalShrink);
  return margin;
}
} // namespace

void cQelMarginFrame::resize(std::int32_t) {
  if (!myComponent)
    return;
  const cQelShape *s = myShape;
  // The shape's totals already contain the margin's own shrink and stretch, added by
  // configureSelf, so the margin and the component split the difference in proportion.
  const double m = usedMargin(myHMargin, myWidth - s->myWidth, myHMarginShrink, myHMarginStretch,
                              s->myHShrink, s->myHStretch);
  const double n = usedMargin(myVMargin, myHeight - s->myHeight, myVMarginShrink, myVMarginStretch,
                              s->myVShrink, s->myVStretch);
  // A margin value covers both sides together: m = 22 in a width of 100 puts 11 on each side and
  // leaves 78 for the component.
  Place(myComponent, myLeft + m / 2, myBottom - n / 2, myRight - m / 2, myTop + n / 2);
}

// Replaces the frame's drawing with nothing, so margins show whatever lies behind them.
void cQelMarginFrame::redraw(std::int32_t, double, double, double, double) {}
