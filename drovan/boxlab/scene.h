// cQelScene: the abstract container of interactors. Subclasses keep their
// components; insertion and removal keep parents and shapes current.
#ifndef DROVAN_BOXLAB_SCENE_H
#define DROVAN_BOXLAB_SCENE_H

#include "boxlab/interactor.h"

class cQelScene : public cQelInteractor {
public:
  explicit cQelScene(cQelWindow *window) : cQelInteractor(window) {}

  virtual void insertFirst(std::int32_t flag, cQelInteractor *child);
  virtual void insertLast(std::int32_t flag, cQelInteractor *child);
  virtual cQelInteractor *removeFirst(std::int32_t flag);
  virtual cQelInteractor *removeLast(std::int32_t flag);
  // Store and unlink a component, touching neither parents nor shapes.
  virtual void doInsert(std::int32_t flag, cQelInteractor *child);
  virtual cQelInteractor *doRemove(std::int32_t flag, cQelInteractor *child);
  virtual void insert(cQelInteractor *child);
  virtual void place(cQelInteractor *child, double left, double bottom, double right, double top);
  virtual cQelInteractor *remove(cQelInteractor *child);

  void Insert(cQelInteractor *child);
  cQelInteractor *Remove(cQelInteractor *child);
  void Place(cQelInteractor *child, double left, double bottom, double right, double top);
  // Insert's checks of a child.
  static void CheckInsertable(cQelInteractor *child, const char *nilMessage);
};

#endif
