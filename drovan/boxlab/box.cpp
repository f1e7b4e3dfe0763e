// cQelBoxElement, cQelBox, cQelHBox and cQelVBox.
#include "boxlab/box.h"

#include "boxlab/boxbase.h"
#include "boxlab/shape.h"
#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/error.h"

#include <algorithm>

namespace {

// A shape seen along one axis: the main one and the one across it.
struct AxisView {
  // These point into the shape itself, so writing through a view changes the shape.
  double *len, *shrink, *stretch;
  double *cross, *crossShrink, *crossStretch;
};

// Lets one piece of layout code serve both directions: for a vertical box, len is the height and
// cross the width.
AxisView view(cQelShape *s, bool horizontal) {
  if (horizontal)
    return {&s->myWidth, &s->myHShrink, &s->myHStretch, &s->myHeight, &s->myVShrink, &s->myVStretch};
  return {&s->myHeight, &s->myVShrink, &s->myVStretch, &s->myWidth, &s->myHShrink, &s->myHStretch};
}

} // namespace

cQelBoxElement *cQelBoxElement::create(cQelInteractor *child) {
  return Qel_NewLayout<cQelBoxElement>(kQelIDBoxElement, child);
}

// ---- cQelBox --------------------------------------------------------------------------------

cQelBox::cQelBox(cQelWindow *window, std::int32_t align)
    : cQelScene(window), myAlign(align), myNElements(0), myHead(nullptr), myTail(nullptr) {}

void cQelBox::CopyParts() {
  cQelScene::CopyParts();
  // At this point myHead still leads to the original's cells. The loop walks those and builds a
  // new list, so that the two boxes share no cells.
  cQelBoxElement *from = myHead;
  myHead = myTail = nullptr;
  for (; from; from = from->myNext) {
    auto *cell = static_cast<cQelBoxElement *>(from->Copy());
    // The copied link would still lead into the original's list.
    cell->myNext = nullptr;
    if (cell->myChild) {
      cell->myChild = static_cast<cQelInteractor *>(cell->myChild->Copy());
      cell->myChild->myParent = this;
    }
    if (myTail)
      myTail->myNext = cell;
    else
      myHead = cell;
    myTail = cell;
  }
}

void cQelBox::Draw() {
  // Layout sets myVisible; a cell it found without size was given no place and must not be drawn.
  for (cQelBoxElement *cell = myHead; cell; cell = cell->myNext)
    if (cell->myVisible)
      cell->myChild->Draw();
}

// Horizontal and vertical boxes override this; the base has no axis to configure along.
void cQelBox::configureSelf(std::int32_t) { Qel_Assert("box", 666); }

// Children are asked only if the box itself is hit. The loop does not stop at the first child hit,
// and the caller gets the box's own hit, not a child's.
Any cQelBox::detectHit(std::int32_t, cQelPoint *point) {
  Any hit = cQelInteractor::detectHit(1, point);
  if (hit.isNil())
    return hit;
  for (cQelBoxElement *cell = myHead; cell; cell = cell->myNext) {
    Any childHit = cell->myChild->detectHit(1, point);
    if (!childHit.isNil())
      cell->myChild->doHitAction(1, childHit);
  }
  return hit;
}

void cQelBox::insertFirst(std::int32_t, cQelInteractor *child) {
  CheckInsertable(child, "NIL argument to cQelBox::insertFirst");
  cQelBoxElement *cell = cQelBoxElement::create(child);
  cell->myNext = myHead;
  myHead = cell;
  if (!myTail)
    myTail = cell;
  ++myNElements;
  // The parent must be set before ConfigureUpward, which starts at the child and has to reach this
  // box.
  child->myParent = this;
  child->ConfigureUpward();
}

void cQelBox::insertLast(std::int32_t, cQelInteractor *child) {
  if (!child)
    Qel_RuntimeError("NIL argument to cQelBox::insertLast");
  Insert(child);
}

// Returns null for an empty box without configuring anything; otherwise the child comes back
// without a parent and the box is configured again without it.
cQelInteractor *cQelBox::removeFirst(std::int32_t) {
  if (!myHead)
    return nullptr;
  cQelBoxElement *cell = myHead;
  myHead = cell->myNext;
  if (!myHead)
    myTail = nullptr;
  --myNElements;
  cell->myChild->myParent = nullptr;
  ConfigureUpward();
  return cell->myChild;
}

cQelInteractor *cQelBox::removeLast(std::int32_t) {
  if (!myTail)
    return nullptr;
  // The list is linked forwards only, so doRemove walks from the head to find the cell before the
  // last one.
  cQelInteractor *child = doRemove(1, myTail->myChild);
  if (child)
    child->myParent = nullptr;
  ConfigureUpward();
  return child;
}

// Only links and counts; setting the parent and configuring are left to the caller, as InsertAll
// does.
void cQelBox::doInsert(std::int32_t, cQelInteractor *child) {
  cQelBoxElement *cell = cQelBoxElement::create(child);
  if (myTail)
    myTail->myNext = cell;
  else
    myHead = cell;
  myTail = cell;
  ++myNElements;
}

cQelInteractor *cQelBox::doRemove(std::int32_t, cQelInteractor *child) {
  if (!child)
    Qel_Assert("box", 546);
  cQelBoxElement *previous = nullptr;
  for (cQelBoxElement *cell = myHead; cell; previous = cell, cell = cell->myNext) {
    if (cell->myChild != child)
      continue;
    if (previous)
      previous->myNext = cell->myNext;
    else
      myHead = cell->myNext;
    // For the only cell, previous is null, so head and tail both end up null.
    if (myTail == cell)
      myTail = previous;
    child->myParent = nullptr;
    --myNElements;
    return child;
  }
  return nullptr;
}

void cQelBox::InsertAll(cQelArray *children, const char *message) {
  // A null array is allowed and leaves the box empty, which is the default of the create
  // functions.
  if (!children)
    return;
  const std::int32_t n = children->nElements();
  for (std::int32_t i = 0; i < n; ++i) {
    Any element = *reinterpret_cast<Any *>(children->GetElementAddress(i, 0, 0));
    // The type code is tested before the payload is read as an object pointer; anything else
    // becomes null and fails the next test.
    auto *child =
        Qel_IsClassType(element.typeCode()) ? static_cast<cQelObject *>(element.payloadPointer()) : nullptr;
    if (!child || !Qel_IDIsKindOfID(static_cast<std::uint16_t>(child->typeID()), kQelIDInteractor)) {
      // What was inserted stays, configured.
      ConfigureUpward();
      // The code below needs a valid child, so this call must not return.
      Qel_RuntimeError("%s", message);
    }
    auto *interactor = static_cast<cQelInteractor *>(child);
    CheckInsertable(interactor, "NIL argument to cQelScene::Insert");
    doInsert(1, interactor);
    interactor->myParent = this;
    // Each child's own shape now; the box's once, below.
    interactor->configureSelf(1);
  }
  ConfigureUpward();
}

// Along the main axis the children's sizes, shrinks and stretches add up; across it the largest
// child counts, within the range all children can reach. Heights 20 (shrink 0, stretch 5) and 30
// (shrink 10, stretch 0) in a horizontal box give 30, with shrink 30 - 20 = 10 and stretch 0,
// since 25 is below 30.
void cQelBox::ConfigureAxes(bool horizontal) {
  AxisView box = view(myShape, horizontal);
  *box.len = *box.cross = *box.shrink = *box.stretch = 0;
  // With no children these limits stay, so an empty box has unlimited give across its axis and
  // none along it.
  double minCross = -kQelLayoutUnlimited, maxCross = kQelLayoutUnlimited;
  for (cQelBoxElement *cell = myHead; cell; cell = cell->myNext) {
    AxisView s = view(cell->myChild->myShape, horizontal);
    *box.len += *s.len;
    *box.cross = std::max(*box.cross, *s.cross);
    *box.stretch += *s.stretch;
    *box.shrink += *s.shrink;
    minCross = std::max(minCross, *s.cross - *s.crossShrink);
    maxCross = std::min(maxCross, *s.cross + *s.crossStretch);
  }
  *box.crossShrink = std::max(*box.cross - minCross, 0.0);
  *box.crossStretch = std::max(maxCross - *box.cross, 0.0);
}

// Gives each child its natural length plus or minus a share of the difference. Lengths 100 and 50
// with stretches 30 and 10 in a space of 170 share out 20: the first gets 15, the second 5, making
// 115 and 55.
void cQelBox::Layout(bool horizontal) {
  AxisView box = view(myShape, horizontal);
  const double available = horizontal ? myWidth : myHeight;
  const double across = horizontal ? myHeight : myWidth;
  const bool growing = available > *box.len;
  double total = growing ? *box.stretch : *box.shrink;
  double amount = growing ? available - *box.len : *box.len - available;
  // No child goes beyond its own limit. With 200 available in that example, only 40 of the 50 is
  // used and 10 stays empty at the end.
  if (amount >= total)
    amount = total;
  double at = 0;
  for (cQelBoxElement *cell = myHead; cell; cell = cell->myNext) {
    AxisView s = view(cell->myChild->myShape, horizontal);
    double len = *s.len;
    // Also guards the division when nothing is flexible, or when the flexible children have all
    // had their share.
    if (total > 0) {
      // Shared out of what remains, in proportion.
      const double ratio = amount / total;
      const double give = growing ? *s.stretch : *s.shrink;
      const double d = ratio * give;
      len += growing ? d : -d;
      total -= give;
      amount -= d;
    }
    double cross = *s.cross;
    // A cross size of 0 means the full extent of the box, which is how a border fills it.
    // Otherwise the child moves towards that extent only as far as it can: 50 with shrink 10 in a
    // space of 30 stops at 40 and sticks out.
    if (cross == 0)
      cross = across;
    else if (cross > across)
      cross = std::max(across, cross - *s.crossShrink);
    else if (cross < across)
      cross = std::min(across, cross + *s.crossStretch);
    cell->myVisible = cross > 0 && len > 0;
    if (cell->myVisible)
      PlaceElement(cell->myChild, at, len, across, cross);
    // A cell that is not visible still takes up its length.
    at += len;
  }
}

// ---- cQelHBox and cQelVBox ------------------------------------------------------------------

cQelHBox::cQelHBox(cQelWindow *window) : cQelBox(window, kQelAlignTop) {
  myShape->myHShrink = myShape->myHStretch = 0;
}

cQelHBox::cQelHBox(cQelWindow *window, cQelArray *children) : cQelHBox(window) {
  // Done here and not in the cQelBox constructor, where a virtual configureSelf would still
  // resolve to the base version, which asserts.
  InsertAll(children, "HBox_Init expects interactors");
}

cQelHBox *cQelHBox::create(cQelWindow *window, cQelArray *children) {
  return Qel_NewLayout<cQelHBox>(kQelIDHBox, window, children);
}

void cQelHBox::configureSelf(std::int32_t) { ConfigureAxes(true); }
void cQelHBox::resize(std::int32_t) { Layout(true); }

// b is the child's bottom edge measured from the top of the box. With 100 available and h = 40,
// top alignment gives 40, centre 70, and any other code 100, at the bottom.
void cQelHBox::PlaceElement(cQelInteractor *child, double x, double len, double availableHeight, double h) {
  double b = availableHeight;
  if (myAlign == kQelAlignTop)
    b = h;
  else if (myAlign == kQelAlignCenter)
    b = (availableHeight + h) / 2;
  Place(child, myLeft + x, myTop + b, myLeft + x + len, myTop + b - h);
}

cQelVBox::cQelVBox(cQelWindow *window) : cQelBox(window, kQelAlignLeft) {
  myShape->myVShrink = myShape->myVStretch = 0;
}

cQelVBox::cQelVBox(cQelWindow *window, cQelArray *children) : cQelVBox(window) {
  InsertAll(children, "VBox_Init expects interactors");
}

cQelVBox *cQelVBox::create(cQelWindow *window, cQelArray *children) {
  return Qel_NewLayout<cQelVBox>(kQelIDVBox, window, children);
}

void cQelVBox::configureSelf(std::int32_t) { ConfigureAxes(false); }
void cQelVBox::resize(std::int32_t) { Layout(false); }

// a is the child's left offset: with 100 available and w = 40, right alignment gives 60, centre
// 30, and any other code 0.
void cQelVBox::PlaceElement(cQelInteractor *child, double y, double len, double availableWidth, double w) {
  double a = 0;
  if (myAlign == kQelAlignRight)
    a = availableWidth - w;
  else if (myAlign == kQelAlignCenter)
    a = (availableWidth - w) / 2;
  Place(child, myLeft + a, myTop + y + len, myLeft + a + w, myTop + y);
}
