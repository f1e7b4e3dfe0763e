// The user-unit forms of the window operations: they refuse destroyed
// windows and convert between the units of the nearest window with a port
// and pixels.
#include "corelang/error.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"
#include "winenv/wwindow.h"

#include <cmath>

namespace {

void checkAlive(cQelWindow *w) {
  if (w->myDestroyed)
    Qel_RuntimeError("Attempt to call method of destroyed window");
}

void unitFactors(cQelWindow *w, double *fx, double *fy) {
  for (cQelWindow *p = w; p; p = p->myParent)
    if (p->myPort) {
      if (!Qel_wPortPixelsPerUnit(p->myPort, fx, fy))
        break;
      return;
    }
  Qel_RuntimeError("Window has no drawing port for its units");
}

std::int32_t toPixels(double value, double factor) {
  if (value == -1.0)
    return -1;
  return static_cast<std::int32_t>(std::trunc(value * factor + 0.5));
}

} // namespace

void cQelWindow::uConfigure(double x, double y, double width, double height) {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  configure(toPixels(x, fx), toPixels(y, fy), toPixels(width, fx), toPixels(height, fy));
}

double cQelWindow::height() {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  return wHeight() / fy;
}

double cQelWindow::width() {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  return wWidth() / fx;
}

void cQelWindow::uMove(double x, double y) {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  move(toPixels(x, fx), toPixels(y, fy));
}

cQelWindow *cQelWindow::parent() {
  checkAlive(this);
  return myParent;
}

void cQelWindow::uSizeSet(double width, double height) {
  checkAlive(this);
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Dimensions must be greater than zero");
  double fx, fy;
  unitFactors(this, &fx, &fy);
  sizeSet(toPixels(width, fx), toPixels(height, fy));
}

double cQelWindow::uXPos() {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  return xPos() / fx;
}

double cQelWindow::uYPos() {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  return yPos() / fy;
}

void cQelWindow::uUserDataSet(Any data) {
  checkAlive(this);
  userDataSet(data);
}

Any cQelWindow::uUserData() {
  checkAlive(this);
  return userData();
}

char *cQelScreenWindow::uTitle() {
  checkAlive(this);
  return wTitle();
}

void cQelScreenWindow::uTitleSet(const char *title) {
  checkAlive(this);
  wTitleSet(title);
}

double cQelScreenWindow::uShellWidth() {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  return shellWidth() / fx;
}

double cQelScreenWindow::uShellHeight() {
  checkAlive(this);
  double fx, fy;
  unitFactors(this, &fx, &fy);
  return shellHeight() / fy;
}
