// cQelBorder, cQelHBorder and cQelVBorder.
#include "boxlab/border.h"

#include "boxlab/boxbase.h"
#include "boxlab/frame.h"
#include "boxlab/shape.h"
#include "graphics/gcontext.h"
#include "graphics/port.h"

// Draws a filled rectangle as a line between components and leaves the port's attributes as it
// found them. The horizontal and vertical kinds share this drawing and differ only in the shape
// they set at construction: rigid in thickness, flexible along the line. A null graphics context
// is replaced by a new one, and savedGC is the scratch space in which redraw keeps the port's
// state.
cQelBorder::cQelBorder(cQelWindow *window, cQelGraphicsContext *gc)
    : cQelInteractor(window), myGC(gc ? gc : cQelGraphicsContext::create()),
      savedGC(cQelGraphicsContext::create()) {}

void cQelBorder::configureSelf(std::int32_t) {}

void cQelBorder::redraw(std::int32_t, double left, double bottom, double right, double top) {
  cQelPort *port = GetPort();
  if (!port || !myGC)
    return;
  port->LoadIntoGC(savedGC, kQelLayoutGCMask);
  port->SetFromGC(myGC, kQelLayoutGCMask);
  // Fills the area passed in, not the border's own bounds; y grows downwards, so the height is
  // bottom - top.
  port->DrawRectFilled(left, top, right - left, bottom - top);
  port->SetFromGC(savedGC, kQelLayoutGCMask);
}

cQelHBorder::cQelHBorder(cQelWindow *window, double thickness)
    : cQelHBorder(window, thickness, nullptr, 0, kQelLayoutUnlimited, kQelLayoutUnlimited) {}

cQelHBorder::cQelHBorder(cQelWindow *window, double thickness, cQelGraphicsContext *gc, double width,
                         double hShrink, double hStretch)
    : cQelBorder(window, gc) {
  // A thickness of 2 gives a height of exactly 2, while the short constructor's width of 0 may
  // stretch by 10000.
  myShape->SetShape(width, hShrink, hStretch, thickness, 0, 0);
}

cQelHBorder *cQelHBorder::create(cQelWindow *window, double thickness) {
  return Qel_NewLayout<cQelHBorder>(kQelIDHBorder, window, thickness);
}

cQelVBorder::cQelVBorder(cQelWindow *window, double thickness)
    : cQelVBorder(window, thickness, nullptr, 0, kQelLayoutUnlimited, kQelLayoutUnlimited) {}

cQelVBorder::cQelVBorder(cQelWindow *window, double thickness, cQelGraphicsContext *gc, double height,
                         double vShrink, double vStretch)
    : cQelBorder(window, gc) {
  // The same with the axes swapped: a fixed width, and a height that gives way.
  myShape->SetShape(thickness, 0, 0, height, vShrink, vStretch);
}

cQelVBorder *cQelVBorder::create(cQelWindow *window, double thickness) {
  return Qel_NewLayout<cQelVBorder>(kQelIDVBorder, window, thickness);
}
