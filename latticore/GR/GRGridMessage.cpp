// grdGrid message handling: the owner window offers every event of the
// grid's children (the drawing area, the scroll bars and the in-place
// editors) to handleMessage first; a non-zero answer means the grid
// consumed it.
#include "GRGrid.h"

#include <cmath>

#include "GRBitMapCtl.h"
#include "GRDrawArea.h"
#include "GRPoint.h"
#include "GRScrollbar.h"
#include "GRScrollpane.h"
#include "drovan/controls.h"
#include "drovan/events.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/windows.h"

namespace {

constexpr const char *kSource = "GR/GRGridMessage";

// Character codes of the two keys, compared with param1 of a key event.
constexpr std::int32_t kKeyTab = 9, kKeyReturn = 13;

// The cast is unchecked: callers must have compared the value's dynamic type first, or the pointer
// will be of the wrong class.
template <typename T>
T *objectOf(Any value) {
  return value.isNil() ? nullptr : static_cast<T *>(value.payloadPointer());
}

// The point of a mouse event and the rectangle of an update, or null when
// param2 holds something else: a program may offer the grid any event.
cQelPoint *pointOf(Any value) {
  return !value.isNil() && Qel_AnyDynType(value) == kQelTypePoint ? objectOf<cQelPoint>(value) : nullptr;
}
cQelRectangle *rectangleOf(Any value) {
  return !value.isNil() && Qel_AnyDynType(value) == kQelTypeRectangle ? objectOf<cQelRectangle>(value)
                                                                      : nullptr;
}

} // namespace

// Sorts events by the window they came from first, and by kind only when the window is none of the
// grid's children. The order counts: an event of the current editor goes to its own handler even
// if it is a key or resize event.
std::int32_t grdGrid::handleMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                    std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleMessage", 5, w, message, param1, param2);
  // Testing w first keeps an event without a window from matching a scroll bar pointer that is
  // null.
  if (w && (w == myHScroll || w == myVScroll))
    return handleScrollMessage(kGrdVirtual, w, message, param1, param2);
  if (w && myDrawArea && w == myDrawArea->da(kGrdVirtual))
    return handleDrawAreaMessage(kGrdVirtual, w, message, param1, param2);
  if (w && w == myEditController)
    return handleEditControllerMessage(kGrdVirtual, w, message, param1, param2);
  // Since w is not the current editor here, handleKeyDownMessage asks the screen window which
  // control has the focus instead of relying on w.
  if (message == kQelKeyDownEvent)
    return handleKeyDownMessage(kGrdVirtual, w, message, param1, param2);
  if (message == kQelResizeEvent && myFrameRatio) {
    resize(kGrdVirtual);
    // Answers 0 although the grid has resized itself, so the event is not consumed and can be
    // handled further.
    return 0;
  }
  // The timer event carries the cell to edit as a grdPoint, and a positive myTimerID means a timer
  // is pending. Resetting the id to -1 afterwards makes a later tick fall through instead of
  // opening the editor again.
  if (message == kQelTimerEvent && !param2.isNil() && Qel_AnyDynType(param2) == gGrd_PointID &&
      myTimerID > 0) {
    auto *point = objectOf<grdPoint>(param2);
    startEditCell(point->col(kGrdVirtual), point->row(kGrdVirtual));
    if (myScreenWindowParent)
      static_cast<cQelScreenWindow *>(myScreenWindowParent)->deleteTimer(myTimerID);
    myTimerID = -1;
    return 1;
  }
  return 0;
}

std::int32_t grdGrid::handleScrollMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                          std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleScrollMessage", 5, w, message, param1, param2);
  if (w != myHScroll && w != myVScroll)
    Qel_UserAssert(kSource, 106);
  // Must be noted before finishCellEdit(1), which hides the editor; afterwards there would be no
  // telling that it has to be reopened.
  bool editing = myEditController && myEditController->myVisible;
  // The text is stored before the scroll because editSelectedCell fills the reopened editor from
  // the cell, so anything not stored by then would not reappear.
  if (editing)
    finishCellEdit(1);
  if (w == myHScroll) {
    std::int32_t n = myScrollPane->horzScrollMsgAmt(kGrdVirtual, message, param1, param2);
    if (n)
      scrollLeftOrRight(kGrdVirtual, n);
  } else {
    std::int32_t n = myScrollPane->vertScrollMsgAmt(kGrdVirtual, message, param1, param2);
    if (n)
      scrollUpOrDown(kGrdVirtual, n);
  }
  // The editor comes back at the current cell's new place.
  if (editing)
    if (grdPoint *cur = curCell(kGrdVirtual))
      editSelectedCell(cur->col(kGrdVirtual), cur->row(kGrdVirtual));
  return 1;
}

std::int32_t grdGrid::handleKeyDownMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                           std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleKeyDownMessage", 5, w, message, param1, param2);
  if (param1 != kKeyTab && param1 != kKeyReturn)
    return 0;
  // Answering 0 leaves Tab and Return to others when the grid does not use them for moving between
  // cells or is hidden.
  if (!tabTraverse(kGrdVirtual) || !myVisible || !myScreenWindowParent)
    return 0;
  cQelWindow *focus = static_cast<cQelScreenWindow *>(myScreenWindowParent)->focus();
  // With the focus elsewhere in the window the key is not meant for this grid.
  if (!focus || (focus != this && focus != myEditController))
    return 0;
  // Return stores the text and closes the editor; Tab also moves on and opens the next editable
  // cell, or the previous one when param2 is not zero.
  if (param1 == kKeyReturn)
    finishCellEdit(1);
  else
    handleEditCellChangeMessage(kKeyTab, param2);
  return 1;
}

std::int32_t grdGrid::handleDrawAreaMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                            std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleDrawAreaMessage", 5, w, message, param1, param2);
  switch (message) {
  case kQelMouseDownEvent: doMouseDown(kGrdVirtual, pointOf(param2), param1); return 1;
  case kQelMouseUpEvent: doMouseUp(kGrdVirtual, pointOf(param2), param1); return 1;
  case kQelUpdateEvent:
    // The update counts as handled even with automatic drawing off; it is just not drawn.
    if (myAutoUpdate)
      draw(kGrdVirtual, rectangleOf(param2));
    return 1;
  case kQelMouseMotionEvent: doMouseMotion(kGrdVirtual, pointOf(param2), param1); return 1;
  case kQelMouseDoubleClickEvent: {
    cQelPoint *point = pointOf(param2);
    doDoubleClick(kGrdVirtual, point, param1);
    // doDoubleClick has already been told, but without a point there is no cell to report to the
    // callback.
    if (!point)
      return 1;
    // Coordinates are cut to whole numbers, so 37.9 looks up 37. A negative column or row means no
    // cell was hit, and no callback is made; 0 still counts as a hit.
    std::int32_t col =
        myScrollPane->colAtPoint(kGrdVirtual, static_cast<std::int32_t>(std::trunc(point->x())));
    std::int32_t row =
        myScrollPane->rowAtPoint(kGrdVirtual, static_cast<std::int32_t>(std::trunc(point->y())));
    if (col >= 0 && row >= 0) {
      grdPoint *cell = grdPoint::create(col, row);
      handleCallBack(kGrdVirtual, kGrdCBDoubleClick, param1, Any(cell->typeID(), cell));
    }
    return 1;
  }
  default: return 0;
  }
}

std::int32_t grdGrid::handleEditControllerMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                                  std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleEditControllerMessage", 5, w, message, param1, param2);
  // A focus event with param1 0 is a loss of focus. A non-zero myFinishedCellEdit holds back the
  // store, and the reset at the end of this method lets the next loss through.
  bool lostFocus = message == kQelFocusEvent && param1 == 0 && !myFinishedCellEdit;
  // Only a read-only list counts as picked: an editable one also reports changes of its value, and
  // storing on those would write unfinished text into the cell.
  bool listPick = w && w == myEditComboBox && message == kQelValueChangedEvent &&
                  static_cast<cQelComboBox *>(w)->readOnly();
  if (lostFocus || listPick) {
    if (w != myEditController)
      Qel_UserAssert(kSource, 119);
    // Losing the focus stores and hides; a pick from a read-only list
    // stores and leaves the list in place.
    finishCellEdit(lostFocus ? 1 : 0);
    Qel_wUpdateDisplay();
    return 1;
  }
  // Double clicks are taken as well, so the second of two quick clicks also steps the picture.
  if (w && w == myEditBitmapControl &&
      (message == kQelMouseDownEvent || message == kQelMouseDoubleClickEvent)) {
    handleBitmapControlChange(kGrdVirtual, param1 == 0 ? 1 : 0);
    return 1;
  }
  myFinishedCellEdit = 0;
  return 0;
}

void grdGrid::handleBitmapControlChange(std::int32_t dispatch, std::int32_t nextOrPrev) {
  GRD_CALLUP_VOID("handleBitmapControlChange", 2, nextOrPrev);
  // A plain click steps forward, one with a modifier back; the new index
  // is stored in the edited cell and the control stays in place.
  if (auto *control = dynamic_cast<bitmapControl *>(myEditBitmapControl)) {
    if (nextOrPrev)
      control->nextBitmapDisplay(kGrdVirtual);
    else
      control->prevBitmapDisplay(kGrdVirtual);
  }
  // editorText turns the control's index into the text to store. Passing 0 keeps the control
  // shown, and with it the cell bound in myOldCurrPoint, so the next click can store again.
  finishCellEdit(0);
}
