// cQelMonoScene.
#include "boxlab/monoscene.h"

#include "boxlab/shape.h"

// The copied scene still points at the original's component. It is replaced by a copy with this
// scene as parent, so neither scene draws or moves the other's component.
void cQelMonoScene::CopyParts() {
  cQelScene::CopyParts();
  if (!myComponent)
    return;
  myComponent = static_cast<cQelInteractor *>(myComponent->Copy());
  myComponent->myParent = this;
}

// Names cQelInteractor directly and so passes over cQelScene's drawing. The component is drawn
// last, on top of the scene itself.
void cQelMonoScene::Draw() {
  cQelInteractor::Draw();
  if (myComponent)
    myComponent->Draw();
}

void cQelMonoScene::resize(std::int32_t) {
  if (myComponent)
    Place(myComponent, myLeft, myBottom, myRight, myTop);
}

void cQelMonoScene::configureSelf(std::int32_t) { CopyComponentShape(); }

// Copies the component's values into the scene's own shape object; the two never share one, so a
// later change to either leaves the other alone.
void cQelMonoScene::CopyComponentShape() {
  if (myComponent)
    myShape->CopyFrom(myComponent->myShape);
}

Any cQelMonoScene::detectHit(std::int32_t, cQelPoint *point) { return ComponentHit(point); }

Any cQelMonoScene::ComponentHit(cQelPoint *point) {
  // Without a component there is nothing to hit.
  if (!myComponent)
    return Any();
  Any hit = myComponent->detectHit(1, point);
  // The component's action runs before the caller sees the hit; a nil hit runs none.
  if (!hit.isNil())
    myComponent->doHitAction(1, hit);
  return hit;
}

void cQelMonoScene::insertFirst(std::int32_t, cQelInteractor *child) { Insert(child); }
void cQelMonoScene::insertLast(std::int32_t, cQelInteractor *child) { Insert(child); }
cQelInteractor *cQelMonoScene::removeFirst(std::int32_t) { return Remove(myComponent); }
cQelInteractor *cQelMonoScene::removeLast(std::int32_t) { return Remove(myComponent); }

void cQelMonoScene::doInsert(std::int32_t, cQelInteractor *child) {
  // A replaced component is let go: it must not keep a parent that no
  // longer holds it.
  if (myComponent && myComponent != child && myComponent->myParent == this)
    myComponent->myParent = nullptr;
  myComponent = child;
}

// A child that is not the held component gives null and changes nothing.
cQelInteractor *cQelMonoScene::doRemove(std::int32_t, cQelInteractor *child) {
  if (!child || child != myComponent)
    return nullptr;
  myComponent->myParent = nullptr;
  myComponent = nullptr;
  return child;
}
