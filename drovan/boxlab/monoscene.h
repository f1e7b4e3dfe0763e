// cQelMonoScene: a container of a single component, which by default
// takes the scene's shape and its whole rectangle.
#ifndef DROVAN_BOXLAB_MONOSCENE_H
#define DROVAN_BOXLAB_MONOSCENE_H

#include "boxlab/scene.h"

class cQelMonoScene : public cQelScene {
public:
  explicit cQelMonoScene(cQelWindow *window) : cQelScene(window), myComponent(nullptr) {}

  void CopyParts() override;
  void Draw() override;
  void resize(std::int32_t flag) override;
  void configureSelf(std::int32_t flag) override;
  Any detectHit(std::int32_t flag, cQelPoint *point) override;
  void insertFirst(std::int32_t flag, cQelInteractor *child) override;
  void insertLast(std::int32_t flag, cQelInteractor *child) override;
  cQelInteractor *removeFirst(std::int32_t flag) override;
  cQelInteractor *removeLast(std::int32_t flag) override;
  void doInsert(std::int32_t flag, cQelInteractor *child) override;
  cQelInteractor *doRemove(std::int32_t flag, cQelInteractor *child) override;

  // The component's shape, unchanged without one.
  void CopyComponentShape();
  // The component's hit, with its action run.
  Any ComponentHit(cQelPoint *point);

  cQelInteractor *myComponent;
};

#endif
