// The user-unit forms of the window operations: they refuse destroyed
// windows and convert between the units of the nearest window with a port
// and pixels.
#include "winenv/wunits.h"

#include "corelang/any.h"
#include "corelang/error.h"
#include "wdev/wport.h"
#include "winenv/wscreenw.h"
#include "winenv/wwindow.h"

#include <cmath>

// Turns positions and sizes in user units into whole pixels and back for the window calls of the
// language. Setters take their factors from screenFactors, round through Qel_UnitsToPixels and
// pass the pixels to the plain method; getters divide a pixel value by unitFactors. Both factor
// helpers go through referencePort, which raises an error for a destroyed window or for one with
// no port anywhere up its parent chain.
void Qel_CheckWindowAlive(cQelWindow *window) {
  if (window->myDestroyed)
    Qel_RuntimeError("Attempt to call method of destroyed window");
}

void Qel_CheckControlParent(cQelWindow *parent, const char *kind) {
  if (!parent)
    Qel_RuntimeError("%.40s requires a parent", kind);
  if (parent->myContainerCode != kQelContainerScreen && parent->myContainerCode != kQelContainerGroup)
    Qel_RuntimeError("Illegal parent for %.40s", kind);
}

cQelWindow *Qel_ReferenceWindow(cQelWindow *window) {
  for (cQelWindow *w = window; w; w = w->myParent)
    if (w->myPort)
      return w;
  return nullptr;
}

QelUnitFactors Qel_ReferenceFactors(cQelWindow *w) {
  QelUnitFactors f{1, 1};
  // A port that yields no factors is passed over in favour of the next ancestor's. The alive check
  // is left to the caller.
  for (cQelWindow *p = w; p; p = p->myParent)
    if (p->myPort && Qel_wPortPixelsPerUnit(p->myPort, &f.x, &f.y))
      return f;
  Qel_RuntimeError("This object type does not have a viewable window; method not supported");
}

std::int32_t Qel_UnitsToPixels(double value, double factor) {
  // Compared before scaling, so -1 passes through whatever the factor, while -2 at 1.5 pixels per
  // unit gives -3.
  if (value == -1.0)
    return -1;
  double v = value * factor;
  // Half a pixel is added away from zero and the fraction cut off: 2.5 becomes 3.0 and then 3,
  // while 2.4 becomes 2.9 and then 2.
  return static_cast<std::int32_t>(std::trunc(v < 0 ? v - 0.5 : v + 0.5));
}

namespace {

void checkAlive(cQelWindow *w) { Qel_CheckWindowAlive(w); }

// The port of the reference window (the nearest window up the chain with
// one); the window must not be destroyed.
cQelPort *referencePort(cQelWindow *w) {
  checkAlive(w);
  cQelWindow *ref = Qel_ReferenceWindow(w);
  if (!ref)
    Qel_RuntimeError("This object type does not have a viewable window; method not supported");
  return ref->myPort;
}

// Pixels per unit of the reference window's units: the screen's when going
// to pixels (Qel_UnitsToPixels), the port device's when coming back (unitFactors).
QelUnitFactors screenFactors(cQelWindow *w) {
  QelUnitFactors f{1, 1};
  Qel_wScreenPixelsPerUnit(referencePort(w)->myUnits, &f.x, &f.y);
  return f;
}

QelUnitFactors unitFactors(cQelWindow *w) {
  QelUnitFactors f{1, 1};
  Qel_wPortPixelsPerUnit(referencePort(w), &f.x, &f.y);
  return f;
}

void checkDimensions(double width, double height) {
  if (width <= 0 || height <= 0)
    Qel_RuntimeError("Dimensions must be greater than zero");
}

} // namespace

void cQelWindow::uConfigure(double x, double y, double width, double height) {
  checkAlive(this);
  // The position may be -1, the default marker, but a width or height of -1 is refused here.
  checkDimensions(width, height);
  QelUnitFactors f = screenFactors(this);
  configure(Qel_UnitsToPixels(x, f.x), Qel_UnitsToPixels(y, f.y), Qel_UnitsToPixels(width, f.x),
            Qel_UnitsToPixels(height, f.y));
}

double cQelWindow::height() {
  QelUnitFactors f = unitFactors(this);
  // The quotient is not rounded: 150 pixels at 60 per unit give 2.5.
  return wHeight() / f.y;
}

double cQelWindow::width() {
  QelUnitFactors f = unitFactors(this);
  return wWidth() / f.x;
}

void cQelWindow::uMove(double x, double y) {
  // The alive check happens inside this call, in referencePort. Zero and negative positions are
  // allowed, unlike sizes.
  QelUnitFactors f = screenFactors(this);
  move(Qel_UnitsToPixels(x, f.x), Qel_UnitsToPixels(y, f.y));
}

cQelWindow *cQelWindow::parent() {
  checkAlive(this);
  return myParent;
}

void cQelWindow::uSizeSet(double width, double height) {
  checkAlive(this);
  checkDimensions(width, height);
  QelUnitFactors f = screenFactors(this);
  sizeSet(Qel_UnitsToPixels(width, f.x), Qel_UnitsToPixels(height, f.y));
}

double cQelWindow::uXPos() {
  QelUnitFactors f = unitFactors(this);
  return xPos() / f.x;
}

double cQelWindow::uYPos() {
  QelUnitFactors f = unitFactors(this);
  return yPos() / f.y;
}

void cQelWindow::uUserDataSet(Any data) { userDataSet(data); }

Any cQelWindow::uUserData() { return userData(); }

char *cQelScreenWindow::uTitle() {
  checkAlive(this);
  return wTitle();
}

void cQelScreenWindow::uTitleSet(const char *title) {
  checkAlive(this);
  wTitleSet(title);
}

double cQelScreenWindow::uShellWidth() {
  QelUnitFactors f = unitFactors(this);
  return shellWidth() / f.x;
}

double cQelScreenWindow::uShellHeight() {
  QelUnitFactors f = unitFactors(this);
  return shellHeight() / f.y;
}
