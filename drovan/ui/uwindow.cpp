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

struct Factors {
  double x, y;
};

// The pixels per unit of the nearest window up the chain with a port; the
// window must not be destroyed.
Factors unitFactors(cQelWindow *w) {
  checkAlive(w);
  Factors f{1, 1};
  for (cQelWindow *p = w; p; p = p->myParent)
    if (p->myPort) {
      if (!Qel_wPortPixelsPerUnit(p->myPort, &f.x, &f.y))
        break;
      return f;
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
  Factors f = unitFactors(this);
  configure(toPixels(x, f.x), toPixels(y, f.y), toPixels(width, f.x), toPixels(height, f.y));
}

double cQelWindow::height() {
  Factors f = unitFactors(this);
  return wHeight() / f.y;
}

double cQelWindow::width() {
  Factors f = unitFactors(this);
  return wWidth() / f.x;
}

void cQelWindow::uMove(double x, double y) {
  Factors f = unitFactors(this);
  move(toPixels(x, f.x), toPixels(y, f.y));
}

cQelWindow *cQelWindow::parent() {
  checkAlive(this);
  return myParent;
}

void cQelWindow::uSizeSet(double width, double height) {
  checkAlive(this);
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Dimensions must be greater than zero");
  Factors f = unitFactors(this);
  sizeSet(toPixels(width, f.x), toPixels(height, f.y));
}

double cQelWindow::uXPos() {
  Factors f = unitFactors(this);
  return xPos() / f.x;
}

double cQelWindow::uYPos() {
  Factors f = unitFactors(this);
  return yPos() / f.y;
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
  Factors f = unitFactors(this);
  return shellWidth() / f.x;
}

double cQelScreenWindow::uShellHeight() {
  Factors f = unitFactors(this);
  return shellHeight() / f.y;
}
