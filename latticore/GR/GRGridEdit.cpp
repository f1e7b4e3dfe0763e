// grdGrid in-place editing: a text edit, a combo box or a bitmap control
// laid over a cell, filled with the cell's value and given the focus; its
// text goes back into the cell through dataSetFromString when the edit
// ends. Every path that leaves the editor (Return, Tab, focus lost, a list
// pick, scrolling, a click in the grid) ends in finishCellEdit, so typed
// text is never dropped: the cell being edited stays bound in
// myOldCurrPoint until its text has been compared and stored.
#include "GRGrid.h"

#include <cstring>

#include "GRBitMapCtl.h"
#include "GRCellAttr.h"
#include "GRDrawArea.h"
#include "GRPoint.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/platform.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

constexpr const char *kSource = "GR/GRGridMessage";

// Stored in myLastEditString when an editor opens, so that the first
// text stored by the edit never matches it.
constexpr const char *kNoEditString = "$##_!dmRaNDOM_DIGITSjdw!!&^";

bool sameText(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// Optional sign, then one or more digits and nothing else.
bool isIntegerText(const char *text) {
  if (!text)
    return false;
  if (*text == '-' || *text == '+')
    ++text;
  if (!*text)
    return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9')
      return false;
  return true;
}

// The one-dimensional string array of a combo cell's list, else null.
cQelArray *stringList(Any data) {
  short type = data.typeCode();
  if (data.isNil() || (type != kQelTypeArray && !Qel_TypeHasArrayBits(type)))
    return nullptr;
  auto *a = static_cast<cQelArray *>(data.payloadPointer());
  return a && a->mElementType == kQelTypeString && a->mDimensionality == 1 ? a : nullptr;
}

} // namespace

cQelControl *grdGrid::editControl() { return static_cast<cQelControl *>(myEditController); }

void grdGrid::finishPendingEdit() {
  if (!myEditController || myEditController->isDestroyed())
    return;
  // A hidden editor may still hold typed text (an editor hidden by a
  // path that did not store): store it too before the editor is reused.
  if (myEditController->myVisible || myOldCurrPoint)
    finishCellEdit(kGrdVirtual, 1, Any(0));
  myOldCurrPoint = nullptr;
}

void grdGrid::startEditCell(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("startEditCell", 3, col, row);
  myCurrentMode = kGrdEditCell;
  finishPendingEdit();
  if (col != -1 && row != -1)
    curCellSet(kGrdVirtual, col, row);
  editSelectedCell(kGrdVirtual, col, row);
}

void grdGrid::fillComboBox(grdCellAttr *attr, char *text) {
  bool editable = attr->editType(kGrdVirtual) == kGrdEditableComboBoxType;
  if (editable != (myEditControlIsEditable != 0) || !myEditComboBox || myEditComboBox->isDestroyed()) {
    if (myEditComboBox && !myEditComboBox->isDestroyed())
      myEditComboBox->destroy();
    cQelComboBox *box = Qel_ComboBox(this, 0, 0, 1, 1, 0, editable ? 1 : 0);
    if (editable)
      box->reportValueChangedSet(1);
    box->deferFocusSet(0);
    myEditComboBox = box;
    myEditControlIsEditable = editable ? 1 : 0;
  }
  auto *box = static_cast<cQelComboBox *>(myEditComboBox);
  myEditController = box;
  cQelArray *items = stringList(attr->editControlData(kGrdVirtual));
  if (items)
    box->uItemsSet(items);
  else
    box->uContentsSet(text);
  if (editable) {
    box->uTextSet(text);
    return;
  }
  // Filling picks the first item: a read-only list starts with no pick, so
  // that leaving it without one stores nothing, then picks the cell's value.
  SendMessage(box->toWindowHandle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  if (!items || box->nItems() == 0)
    return;
  std::int16_t at = box->uSearch(text, 0);
  if (at >= 0)
    box->uSelectItem(at, 1, 0, 0);
}

// The control shows the cell's picture; opening it changes nothing, the
// user's clicks step it and store what they choose.
void grdGrid::fillBitmapControl(grdCellAttr *attr, std::int32_t col, std::int32_t row) {
  auto *control = static_cast<bitmapControl *>(myEditBitmapControl);
  myEditController = control;
  Any data = attr->editControlData(kGrdVirtual);
  if (!data.isNil() && Qel_IsKindOf(Qel_AnyDynType(data), gGrd_BitmapLibraryID))
    control->librarySet(kGrdVirtual, static_cast<bitmapLibrary *>(data.payloadPointer()));
  else
    control->librarySet(kGrdVirtual, bitmapLibrary::create(kBitmapsNone, nullptr));
  char *text = Qel_AnyToString(dataGet(kGrdVirtual, col, row), 0);
  control->indexSet(kGrdVirtual, isIntegerText(text) ? Qel_StringToLong(text) : -1);
}

void grdGrid::placeEditor(cQelRectangle *cell) {
  cQelWindow *units = myEditController == myEditBitmapControl ? myEditBitmapControl : myScreenWindowParent;
  std::int32_t u = units->coordUnits();
  cQelWindow *surface = drawWindow();
  // User units per pixel, across and down.
  double fx = 1 / surface->xCoordUnit(u), fy = 1 / surface->yCoordUnit(u);
  double height = myEditController == myEditComboBox ? 1.0 : (cell->height() + 1) * fy;
  myEditController->uConfigure((cell->x() + 3) * fx, (cell->y() + 3) * fy, (cell->width() + 1) * fx, height);
}

void grdGrid::editSelectedCell(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("editSelectedCell", 3, col, row);
  finishPendingEdit();
  if (col < 1 || col > colLimit(kGrdVirtual) || row < 1 || row > rowLimit(kGrdVirtual))
    return;
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
  if (!attr)
    Qel_UserAssert(kSource, 1357);
  if (!attr->allowEdit(kGrdVirtual)) {
    drawSelected(kGrdVirtual);
    return;
  }
  switch (attr->editType(kGrdVirtual)) {
  case kGrdBitmapControlType: fillBitmapControl(attr, col, row); break;
  case kGrdComboBoxType:
  case kGrdEditableComboBoxType: fillComboBox(attr, dataGetAsString(kGrdVirtual, col, row)); break;
  default: {
    auto *text = static_cast<cQelTextEdit *>(myEditTextEdit);
    myEditController = text;
    text->textSet(dataGetAsString(kGrdVirtual, col, row));
    text->selectAll();
    break;
  }
  }
  cQelRectangle *cell = myScrollPane->cellRect(kGrdVirtual, col, row, 1);
  if (!cell)
    return;
  placeEditor(cell);
  cQelControl *editor = editControl();
  editor->show();
  if (myEditController != myEditBitmapControl && myScreenWindowParent) {
    auto *screen = static_cast<cQelScreenWindow *>(myScreenWindowParent);
    if (screen->focus() != editor)
      screen->focusSet(editor);
  }
  editor->raise();
  // The shown editor is bound to its cell, whichever path opened it (a
  // program, the timer, Tab, or a scroll reopening it).
  myOldCurrPoint = grdPoint::create(col, row);
  handleCallBack(kGrdVirtual, kGrdCBStartCellEdit, col, Any(row));
  myLastEditString = Qel_CopyString(kNoEditString);
  Qel_wUpdateDisplay();
}

// Null when the editor holds no value to store.
char *grdGrid::editorText() {
  if (myEditController == myEditTextEdit)
    return static_cast<cQelTextEdit *>(myEditTextEdit)->uText();
  if (myEditController == myEditComboBox) {
    auto *box = static_cast<cQelComboBox *>(myEditComboBox);
    // A read-only list on which nothing is picked (the cell's value is not
    // among its items) has no text to give; storing its empty text would
    // wipe the cell.
    std::int32_t *picked = nullptr, count = 0;
    if (!myEditControlIsEditable && (!box->selectedPositions(&picked, &count) || count == 0))
      return nullptr;
    return box->uText();
  }
  return Qel_LongToString(static_cast<bitmapControl *>(myEditBitmapControl)->index(kGrdVirtual));
}

void grdGrid::finishCellEdit(std::int32_t dispatch, std::int32_t hideControl, Any param1) {
  GRD_CALLUP_VOID("finishCellEdit", 3, hideControl, param1);
  if (!myEditController || myEditController->isDestroyed())
    return;
  if (hideControl)
    myEditController->hide();
  grdPoint *p = myOldCurrPoint;
  if (!p)
    return;
  std::int32_t col = p->col(kGrdVirtual), row = p->row(kGrdVirtual);
  // Rows or columns may have gone while the editor was open.
  if (col < 1 || col > colLimit(kGrdVirtual) || row < 1 || row > rowLimit(kGrdVirtual)) {
    myOldCurrPoint = nullptr;
    return;
  }
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
  if (!attr || !attr->allowEdit(kGrdVirtual))
    return;
  char *text = editorText();
  // An editor left shown stays bound to its cell: a list for the next
  // pick, a picture for the next click, a text edit for what is typed
  // after a scroll stored it. A hidden editor's edit is over.
  if (hideControl || !myEditController->myVisible)
    myOldCurrPoint = nullptr;
  if (!text || sameText(text, dataGetAsString(kGrdVirtual, col, row)) || sameText(text, myLastEditString))
    return;
  // Recorded before the store: a store that ends up back here (an alert
  // taking the focus, an override finishing the edit) stores nothing twice.
  myLastEditString = text;
  dataSetFromString(kGrdVirtual, col, row, text);
  handleCallBack(kGrdVirtual, kGrdCBFinishCellEdit, col, Any(row));
}

std::int32_t grdGrid::handleEditCellChangeMessage(std::int32_t dispatch, std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleEditCellChangeMessage", 3, param1, param2);
  finishPendingEdit();
  // Shift+Tab, or Tab with any modifier, goes backwards.
  grdPoint *next = param2.isNotEqual(Any(0)) ? prevEditableCell(kGrdVirtual) : nextEditableCell(kGrdVirtual);
  if (!next) {
    handleCallBack(kGrdVirtual, kGrdCBSelectedChanged, -1, Any(-1));
    return 1;
  }
  std::int32_t col = next->col(kGrdVirtual), row = next->row(kGrdVirtual);
  curCellSet(kGrdVirtual, col, row);
  Qel_wUpdateDisplay();
  // Into view, one call per direction.
  std::int32_t d = col - firstColDisplayed(kGrdVirtual);
  if (d < 0)
    scrollLeftOrRight(kGrdVirtual, d);
  d = col - lastColFullyDisplayed(kGrdVirtual);
  if (d > 0)
    scrollLeftOrRight(kGrdVirtual, d);
  d = row - firstRowDisplayed(kGrdVirtual);
  if (d < 0)
    scrollUpOrDown(kGrdVirtual, d);
  d = row - lastRowFullyDisplayed(kGrdVirtual);
  if (d > 0)
    scrollUpOrDown(kGrdVirtual, d);
  editSelectedCell(kGrdVirtual, col, row);
  return 1;
}
