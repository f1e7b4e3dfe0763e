// cQelWorld.
#include "boxlab/world.h"

#include "boxlab/boxbase.h"
#include "corelang/error.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

namespace {
// Called from the constructor's initializer list, so a null, destroyed or portless window raises
// the error before the cQelMonoScene base is built on it.
cQelWindow *checkedWindow(cQelWindow *window) {
  if (window && window->isDestroyed())
    Qel_RuntimeError("Attempt to create a World with a destroyed window");
  if (!window || !window->myPort)
    Qel_RuntimeError("Attempt to create a World without a drawing window");
  return window;
}
} // namespace

cQelWorld::cQelWorld(cQelWindow *window, cQelInteractor *child)
    : cQelMonoScene(checkedWindow(window)), savedWindow(nullptr) {
  if (child)
    Insert(child);
}

cQelWorld *cQelWorld::create(cQelWindow *window, cQelInteractor *child) {
  return Qel_NewLayout<cQelWorld>(kQelIDWorld, window, child);
}

void cQelWorld::UpdateDimensions() {
  if (myWindow && myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to use a World in a destroyed window");
  if (!myWindow)
    Qel_Assert("world", 135);
  cQelPort *port = myWindow->myPort;
  if (!port)
    Qel_Assert("world", 138);
  myLeft = 0;
  myTop = 0;
  // The size is pixels over pixels per unit: a window 800 pixels wide at 100 pixels per unit puts
  // the right edge at 8.
  myRight = myWindow->wWidth() / port->myXPixelsPerUnit;
  myBottom = myWindow->wHeight() / port->myYPixelsPerUnit;
  UpdateWH();
}

void cQelWorld::resize(std::int32_t flag) {
  // The edges are taken from the window first, so the base class's resize works with the current
  // size and not the previous one.
  UpdateDimensions();
  cQelMonoScene::resize(flag);
}

void cQelWorld::configureSelf(std::int32_t flag) { cQelMonoScene::configureSelf(flag); }

// The window is kept for RestoreGlobalState, which otherwise could only
// restore NIL.
void cQelWorld::ClearGlobalState() {
  // Save before clearing; a second call without RestoreGlobalState between would save the nullptr.
  savedWindow = myWindow;
  myWindow = nullptr;
}

void cQelWorld::RestoreGlobalState() { myWindow = savedWindow; }
