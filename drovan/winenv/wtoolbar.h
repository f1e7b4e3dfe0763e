// cQelStatusBar and cQelToolBar: what the screen window's layout and command
// routing need of the bars; the bars themselves complete them.
#ifndef DROVAN_WINENV_WTOOLBAR_H
#define DROVAN_WINENV_WTOOLBAR_H

#include "winenv/wwindow.h"

class cQelStatusBar : public cQelWindow {
public:
  cQelStatusBar() { SetTypeID(kQelIDStatusBar); }
};

class cQelToolBar : public cQelWindow {
public:
  cQelToolBar() { SetTypeID(kQelIDToolBar); }

  // A tool button with the command identifier was pressed.
  virtual void handleItemActivate(std::int32_t) {}
  virtual const char *tipTextGet(std::int32_t) { return ""; }
  // The owner window whose bar the frame shows.
  cQelWindow *myOwner = nullptr;
};

#endif
