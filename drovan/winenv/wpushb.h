// cQelPushButton: what the default-button logic needs of a push button.
#ifndef DROVAN_WINENV_WPUSHB_H
#define DROVAN_WINENV_WPUSHB_H

#include "winenv/wcontrol.h"

class cQelPushButton : public cQelControl {
public:
  cQelPushButton() : cQelControl(kQelPushButtonKind) { SetTypeID(kQelIDPushButton); }

  // Drawn as the default button (1) or not (0); 1 also makes it the
  // window's current default.
  virtual void defaultSet(std::int32_t on) {
    myIsDefault = on;
    if (on)
      setDefaultButtonChild(this);
  }
  // Reports a click as if the user pressed it.
  virtual void activate() {}

  std::int32_t myIsDefault = 0;
};

#endif
