// cQelScene.
#include "boxlab/scene.h"

#include "boxlab/boxbase.h"
#include "corelang/error.h"
#include "corelang/override.h"

// Splits the handling of components into storage, left to subclasses, and the upkeep of parents
// and shapes, done here. The storage methods first look for an override written in the language
// and call it; without one they report that a subclass has to supply the method. Insert and Remove
// wrap doInsert and doRemove, set or clear the parent and then have the layout configured upwards.
void cQelScene::insertFirst(std::int32_t flag, cQelInteractor *child) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "insertFirst", &cache)) {
    Qel_VoidCallUp(this, over, nullptr, 2, child);
    return;
  }
  Qel_SubclassResponsibility("cQelScene::insertFirst");
}

void cQelScene::insertLast(std::int32_t flag, cQelInteractor *child) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "insertLast", &cache)) {
    Qel_VoidCallUp(this, over, nullptr, 2, child);
    return;
  }
  Qel_SubclassResponsibility("cQelScene::insertLast");
}

cQelInteractor *cQelScene::removeFirst(std::int32_t flag) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "removeFirst", &cache))
    return static_cast<cQelInteractor *>(Qel_ObjectCallUp(this, over, nullptr, 1));
  // No return follows, so this call must not come back; the same holds in the other methods that
  // return an interactor.
  Qel_SubclassResponsibility("cQelScene::removeFirst");
}

cQelInteractor *cQelScene::removeLast(std::int32_t flag) {
  static mVCLookup cache;
  // The count given to a call-up includes the object itself: 1 here, 2 where a child goes along.
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "removeLast", &cache))
    return static_cast<cQelInteractor *>(Qel_ObjectCallUp(this, over, nullptr, 1));
  Qel_SubclassResponsibility("cQelScene::removeLast");
}

void cQelScene::doInsert(std::int32_t flag, cQelInteractor *child) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "doInsert", &cache)) {
    Qel_VoidCallUp(this, over, nullptr, 2, child);
    return;
  }
  Qel_SubclassResponsibility("cQelScene::doInsert");
}

cQelInteractor *cQelScene::doRemove(std::int32_t flag, cQelInteractor *child) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "doRemove", &cache))
    return static_cast<cQelInteractor *>(Qel_ObjectCallUp(this, over, nullptr, 2, child));
  Qel_SubclassResponsibility("cQelScene::doRemove");
}

// The virtual forms only forward, so code that calls Insert, Place or Remove directly bypasses an
// override of them.
void cQelScene::insert(cQelInteractor *child) { Insert(child); }
void cQelScene::place(cQelInteractor *child, double left, double bottom, double right, double top) {
  Place(child, left, bottom, right, top);
}
cQelInteractor *cQelScene::remove(cQelInteractor *child) { return Remove(child); }

void cQelScene::CheckInsertable(cQelInteractor *child, const char *nilMessage) {
  if (!child)
    Qel_RuntimeError("%s", nilMessage);
  // A component has one parent at a time and must be removed from its scene before it goes into
  // another.
  if (child->myParent)
    Qel_RuntimeError("Attempt to insert object with non-NIL parent");
}

void cQelScene::Insert(cQelInteractor *child) {
  CheckInsertable(child, "NIL argument to cQelScene::Insert");
  // The child is stored and given its parent before ConfigureUpward, which starts from the child
  // and needs the link to get further up.
  doInsert(1, child);
  child->myParent = this;
  child->ConfigureUpward();
}

cQelInteractor *cQelScene::Remove(cQelInteractor *child) {
  if (child)
    child->myParent = nullptr;
  cQelInteractor *removed = doRemove(1, child);
  // Starts from the scene, as the child no longer has a parent to lead upwards. A null child is
  // passed on to doRemove.
  ConfigureUpward();
  return removed;
}

void cQelScene::Place(cQelInteractor *child, double left, double bottom, double right, double top) {
  if (!child)
    return;
  // The edges are set first so that resize finds the new ones.
  child->SetEdges(left, bottom, right, top);
  child->resize(1);
}
