// cQelInteractor.
#include "boxlab/interactor.h"

#include "boxlab/boxbase.h"
#include "boxlab/scene.h"
#include "boxlab/shape.h"
#include "corelang/error.h"
#include "corelang/override.h"
#include "graphics/gcontext.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

namespace {
// Colour attributes the debugging aid saves and restores.
constexpr std::int32_t kPeekMask = 14712;
} // namespace

cQelInteractor::cQelInteractor(cQelWindow *window)
    : myShape(cQelShape::create()), myParent(nullptr), myWindow(window), myLeft(0), myBottom(0), myRight(0),
      myTop(0), myWidth(0), myHeight(0), myDefWidth(1.0), myDefHeight(1.0) {
  UpdateWH();
}

// The base class copies first; then the shape is duplicated, so that changing the desired size of
// one object does not change the other's.
void cQelInteractor::CopyParts() {
  cQelObject::CopyParts();
  if (myShape)
    myShape = static_cast<cQelShape *>(myShape->Copy());
}

void cQelInteractor::ClearUpPointers() {
  cQelObject::ClearUpPointers();
  myParent = nullptr;
}

// By default an interactor cannot be divided, and null says so.
cQelInteractor *cQelInteractor::TryToSplit(double) { return nullptr; }

// Passing flag 1 lets a language redraw method take over; the edges are those last stored by
// SetEdges.
void cQelInteractor::Draw() { redraw(1, myLeft, myBottom, myRight, myTop); }

void cQelInteractor::redraw(std::int32_t flag, double left, double bottom, double right, double top) {
  static mVCLookup cache;
  // The count covers this object as well as the arguments: one plus four edges makes 5. The flag
  // itself is not handed on.
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "redraw", &cache))
    Qel_VoidCallUp(this, over, nullptr, 5, left, bottom, right, top);
}

void cQelInteractor::Peek() {
  cQelPort *port = GetPort();
  if (!gQel_DoPeek || !port)
    return;
  cQelGraphicsContext *saved = cQelGraphicsContext::create();
  // The attributes are saved before the gray level changes and put back after Draw, so the port's
  // later users do not inherit the fill colour.
  port->LoadIntoGC(saved, kPeekMask);
  port->SetGrayLevel(1.0);
  // The fill covers the old image, so it has to come before Draw. It starts from myTop, the
  // smaller y.
  port->DrawRectFilled(myLeft, myTop, myWidth, myHeight);
  Check();
  resize(1);
  Draw();
  port->SetFromGC(saved, kPeekMask);
}

void cQelInteractor::resize(std::int32_t flag) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "resize", &cache))
    Qel_VoidCallUp(this, over, nullptr, 1);
}

void cQelInteractor::configureSelf(std::int32_t flag) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "configureSelf", &cache)) {
    Qel_VoidCallUp(this, over, nullptr, 1);
    return;
  }
  // Only the natural size is reset; shrink and stretch keep their values. A language method
  // replaces this step entirely.
  myShape->myWidth = myDefWidth;
  myShape->myHeight = myDefHeight;
}

void cQelInteractor::ConfigureUpward() {
  // The child settles its shape before its parent does, so a parent that works from its children's
  // shapes sees the new one. The climb ends at a null parent or at an override that stops it, as
  // cQelJacket's does.
  configureSelf(1);
  if (myParent)
    myParent->ConfigureUpward();
}

Any cQelInteractor::detectHit(std::int32_t flag, cQelPoint *point) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "detectHit", &cache))
    return Qel_AnyCallUp(this, over, nullptr, 2, point);
  // A language method has already had its turn by now, so it may be called with a null point.
  if (!point)
    return Any();
  const double x = point->myX, y = point->myY;
  // All four edges count as inside. With left 0, right 10, top 0 and bottom 5, the point (10, 5)
  // hits and (10, 5.1) misses.
  if (x >= myLeft && x <= myRight && y >= myTop && y <= myBottom)
    return Any(1);
  return Any();
}

void cQelInteractor::doHitAction(std::int32_t flag, Any hitData) {
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "doHitAction", &cache))
    Qel_VoidCallUp(this, over, nullptr, 2, hitData);
}

double cQelInteractor::bottom() { return myBottom; }
void cQelInteractor::configureUpward() { ConfigureUpward(); }
void cQelInteractor::draw() { Draw(); }
double cQelInteractor::height() { return myHeight; }
double cQelInteractor::left() { return myLeft; }
cQelScene *cQelInteractor::parent() { return myParent; }
// Stores the link and nothing more; the scene is not told about the new child.
void cQelInteractor::parentSet(cQelScene *scene) { myParent = scene; }
double cQelInteractor::remainingHeight() { return GetRemainingHeight(); }
double cQelInteractor::remainingWidth() { return GetRemainingWidth(); }
double cQelInteractor::right() { return myRight; }
cQelShape *cQelInteractor::shape() { return myShape; }
double cQelInteractor::top() { return myTop; }
cQelInteractor *cQelInteractor::tryToSplit(double spaceLeft) { return TryToSplit(spaceLeft); }
double cQelInteractor::width() { return myWidth; }
cQelWindow *cQelInteractor::window() { return myWindow; }
void cQelInteractor::windowSet(cQelWindow *window) { myWindow = window; }

// The shape's natural width less its shrink is the least it can take. Allocated 30 with natural 20
// and shrink 5 leaves 30 - 15 = 15; an allocation below the minimum gives a negative result.
double cQelInteractor::GetRemainingWidth() const { return myWidth - (myShape->myWidth - myShape->myHShrink); }
double cQelInteractor::GetRemainingHeight() const {
  return myHeight - (myShape->myHeight - myShape->myVShrink);
}

cQelPort *cQelInteractor::GetPort() const { return myWindow ? myWindow->myPort : nullptr; }

cQelPort *cQelInteractor::GetDrawingPort() const {
  // The null test must come first, since the later ones go through the window. GetPort does not
  // make the isDestroyed test.
  if (!myWindow || myWindow->isDestroyed() || !myWindow->myPort)
    Qel_RuntimeError("Interactor has no active window");
  return myWindow->myPort;
}

// Must follow any direct change to the edges, because width and height are stored, not computed on
// demand. Top 10 and bottom 40 give height 30.
void cQelInteractor::UpdateWH() {
  myWidth = myRight - myLeft;
  myHeight = myBottom - myTop;
}

void cQelInteractor::SetEdges(double left, double bottom, double right, double top) {
  myLeft = left;
  myBottom = bottom;
  myRight = right;
  myTop = top;
  UpdateWH();
}
