// cQelWorld: the root of a layout, bound to a drawing window whose size
// it takes.
#ifndef DROVAN_BOXLAB_WORLD_H
#define DROVAN_BOXLAB_WORLD_H

#include "boxlab/monoscene.h"

class cQelWorld : public cQelMonoScene {
public:
  cQelWorld(cQelWindow *window, cQelInteractor *child);
  static cQelWorld *create(cQelWindow *window, cQelInteractor *child);

  void resize(std::int32_t flag) override;
  void configureSelf(std::int32_t flag) override;

  void UpdateDimensions();
  void ClearGlobalState();
  void RestoreGlobalState();

  cQelWindow *savedWindow;
};

#endif
