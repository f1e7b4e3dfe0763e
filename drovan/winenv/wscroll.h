// cQelScrollBar: a scroll-bar control (kind 3); the scroll bar completes it.
#ifndef DROVAN_WINENV_WSCROLL_H
#define DROVAN_WINENV_WSCROLL_H

#include "winenv/wcontrol.h"

class cQelScrollBar : public cQelControl {
public:
  cQelScrollBar() : cQelControl(kQelScrollBarKind) {
    myTraversable = 0;
    SetTypeID(kQelIDScrollBar);
  }
};

#endif
