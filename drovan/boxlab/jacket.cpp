// cQelJacket.
#include "boxlab/jacket.h"

#include "boxlab/boxbase.h"
#include "boxlab/shape.h"

// The shape is set before the child goes in, and the child's own size plays no part in it. A null
// child leaves the jacket without a component.
cQelJacket::cQelJacket(cQelWindow *window, cQelInteractor *child, double width, double hShrink,
                       double hStretch, double height, double vShrink, double vStretch)
    : cQelMonoScene(window) {
  myShape->SetShape(width, hShrink, hStretch, height, vShrink, vStretch);
  if (child)
    Insert(child);
}

cQelJacket *cQelJacket::create(cQelWindow *window, cQelInteractor *child, double width, double hShrink,
                               double hStretch, double height, double vShrink, double vStretch) {
  // The arguments must stay in the constructor's order: six neighbouring doubles would swap
  // without a type error.
  return Qel_NewLayout<cQelJacket>(kQelIDJacket, window, child, width, hShrink, hStretch, height, vShrink,
                                   vStretch);
}

// The jacket's shape is its own: nothing below or around it changes it.
void cQelJacket::ConfigureUpward() {}
