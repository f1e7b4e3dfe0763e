// cQelMenuBar: what the screen window's message handling needs of a menu
// bar; the menus complete it.
#ifndef DROVAN_WINENV_WMENU_H
#define DROVAN_WINENV_WMENU_H

#include "winenv/wwindow.h"

class cQelMenuItem : public cQelObject {
public:
  cQelMenuItem() { SetTypeID(kQelIDMenuItem); }
};

class cQelMenuBar : public cQelObject {
public:
  cQelMenuBar() { SetTypeID(kQelIDMenuBar); }
  virtual void handleWIN32MBarActivate(std::int32_t) {}
  virtual void handleWIN32MenuPopup(HMENU, std::int32_t, std::int32_t) {}
  virtual void handleWIN32ItemSelect(std::int32_t, std::int32_t, LPARAM) {}
  virtual void handleWIN32ItemActivate(std::int32_t) {}
  virtual void handleWIN32Destroy() {}
  HMENU menuHandle() { return myMenu ? static_cast<HMENU>(myMenu->getVoid()) : nullptr; }

  // The window whose menu bar it is.
  cQelScreenWindow *myOwner = nullptr;
  cQelContainer *myMenu = nullptr;
};

#endif
