// cQelMenuPopup: a popup menu attached to a window. What the window base
// needs of it: the links of the window's popup list and the destruction
// hook; the popup-menu control completes it.
#ifndef DROVAN_WINENV_WPOPUP_H
#define DROVAN_WINENV_WPOPUP_H

#include "corelang/object.h"

class cQelMenuPopup : public cQelObject {
public:
  cQelMenuPopup() { SetTypeID(158); } // cwMenuPopup
  // Called when the window it is attached to goes away.
  virtual void handleWIN32Destroy() {}

  cQelMenuPopup *myNextPopup = nullptr;
  cQelMenuPopup *myPrevPopup = nullptr;
};

#endif
