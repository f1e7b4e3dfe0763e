// cQelUserApplication: the native class behind cwApplication, the
// application window whose handler calls become handleMessage events, with
// the language's message loop.
#ifndef DROVAN_UI_UAPPL_H
#define DROVAN_UI_UAPPL_H

#include "ui/uscreenw.h"
#include "winenv/wappl.h"

class cQelUserApplication : public cQelLanguageWindow<cQelApplication, kQelIDApplication> {
public:
  // Destroys the previous application window and becomes cwCurrentApplication;
  // takes no input until shown or its loop runs.
  cQelUserApplication(const char *title, double x, double y, double width, double height,
                      std::int32_t visible, std::int32_t style, std::int32_t units);
  static cQelUserApplication *create(const char *title, double x, double y, double width, double height,
                                     std::int32_t visible, std::int32_t style, std::int32_t units);

  void show() override;

  // Runs event steps until endMessageLoop or a close of the application.
  // An error of a handler ends the loop and is passed on, with the level
  // one lower than inside the loop.
  void doMessageLoop();
  void doSubMessageLoop(std::int32_t nested);
  void endMessageLoop();
};

// The application whose outermost message loop runs; null outside it.
extern cQelUserApplication *gQel_CurrentAppl;
// The language's current application object (cwCurrentApplication), or null.
cQelObject *Qel_CurrentApplObject();

#endif
