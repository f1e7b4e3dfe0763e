// grdColsVisibleDlg: shown and hidden column labels of a grid.
#include "GRVisColsDlg.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "GRDlgCtl.h"
#include "GRGrid.h"
#include "GRRegTable.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {} // namespace

// The base class gets 0 in place of visible, so the window stays hidden while its controls are
// built; show() at the end applies the caller's wish once the dialog is complete.
grdColsVisibleDlg::grdColsVisibleDlg(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  // The shown list left, the four buttons between, the hidden list right,
  // OK and Cancel at the bottom; in inches.
  label3 = Grd_StaticText(this, "Columns Shown:", {0.12, 0.08, 1.7, 0.2}, 1, 0);
  colsShown = Grd_ListBox(this, {0.12, 0.3, 1.75, 1.62}, true);
  hideAll = Grd_PushButton(this, ">>", {2.03, 0.38, 0.7, 0.27});
  hideOne = Grd_PushButton(this, ">", {2.03, 0.73, 0.7, 0.27});
  showAll = Grd_PushButton(this, "<<", {2.03, 1.08, 0.7, 0.27});
  showOne = Grd_PushButton(this, "<", {2.03, 1.43, 0.7, 0.27});
  label3_1 = Grd_StaticText(this, "Columns Hidden:", {2.89, 0.08, 1.7, 0.2}, 1, 0);
  colsHidden = Grd_ListBox(this, {2.89, 0.3, 1.75, 1.62}, true);
  okButton = Grd_PushButton(this, "OK", {1.3, 2.07, 0.9, 0.3});
  cancelButton = Grd_PushButton(this, "Cancel", {2.56, 2.07, 0.9, 0.3});
  if (visible)
    show();
}

grdColsVisibleDlg *grdColsVisibleDlg::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t visible,
                                             std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<grdColsVisibleDlg>(gGrd_ColsVisibleDlgID, parent, title, x, y, width, height,
                                                  visible, style, units);
  return d;
}

void grdColsVisibleDlg::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                      std::int32_t param1, Any param2) {
  // key is static, so what the helper stores there outlasts the call and is shared by all dialogs
  // of this class. A true answer from the helper ends the handling before the C++ cases below.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelValueChangedEvent && source == colsShown)
    return colsShown_ValueChanged(kGrdVirtual, param1);
  if (message == kQelValueChangedEvent && source == colsHidden)
    return colsHidden_ValueChanged(kGrdVirtual, param1);
  // The handlers are called with kGrdVirtual, the same dispatch value used for calls from within
  // the class. Cancel has no case here: its click falls through to the base class, and this code
  // leaves the grid as it was.
  if (message == kQelClickEvent) {
    if (source == hideAll)
      return hideAll_Click(kGrdVirtual);
    if (source == hideOne)
      return hideOne_Click(kGrdVirtual);
    if (source == showAll)
      return showAll_Click(kGrdVirtual);
    if (source == showOne)
      return showOne_Click(kGrdVirtual);
    if (source == okButton)
      return okButton_Click(kGrdVirtual);
  }
  if (message == kQelDialogInitEvent && source == this)
    return grdColsVisibleDlg_Initialize(kGrdVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Fills both lists from the grid found in the user data, so the caller must set that data before
// the dialog gets its init event. The grid is read once here; later clicks work on the lists and
// on myLabels.
void grdColsVisibleDlg::grdColsVisibleDlg_Initialize(std::int32_t dispatch) {
  GRD_CALLUP_VOID("grdColsVisibleDlg_Initialize", 1);
  Any data = userData();
  // Without a grid there is nothing to show or to change.
  if (!data.isTagged() || !data.payload() ||
      !Qel_IDIsKindOfID(static_cast<std::uint16_t>(data.typeCode()), static_cast<std::uint16_t>(gGrd_GridID)))
    Qel_RuntimeError("The user data of grdColsVisibleDlg must be a grid");
  // The cast itself checks nothing; it relies on the test above having established a non-null
  // payload of the grid class or a subclass.
  myGrid = static_cast<grdGrid *>(data.payloadPointer());
  myLabels = Qel_Dictionary(1);
  // Both lists are emptied first, so that a second init event does not show the labels twice.
  colsShown->deleteItems(0, colsShown->nItems());
  colsHidden->deleteItems(0, colsHidden->nItems());
  for (const std::string &label : Grd_Strings(myGrid->visibleColsByLabel(kGrdVirtual, 1)))
    colsShown->appendItem(label.c_str());
  for (const std::string &label : Grd_Strings(myGrid->visibleColsByLabel(kGrdVirtual, 0)))
    colsHidden->appendItem(label.c_str());
  // One list at most starts with a selection: the first shown label or, with nothing shown, the
  // first hidden one. With both lists empty nothing is selected.
  if (colsShown->nItems() > 0)
    colsShown->selectItem(0, 1, 0, 1);
  else if (colsHidden->nItems() > 0)
    colsHidden->selectItem(0, 1, 0, 1);
  // A label that two columns carry keeps the later position.
  std::vector<std::string> labels = Grd_Strings(myGrid->labelsGet(kGrdVirtual));
  // Positions count from 0 over the labels of the grid, shown or hidden. Labels A, B, A give B
  // position 1 and A position 2. moveSelected uses these numbers to put labels back in grid order.
  for (std::size_t i = 0; i < labels.size(); ++i)
    myLabels->Insert(labels[i].c_str(), Any(static_cast<std::int32_t>(i)));
}

// Together with colsHidden_ValueChanged this keeps the selection in one list at a time: choosing
// in one clears the other.
void grdColsVisibleDlg::colsShown_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  GRD_CALLUP_VOID("colsShown_ValueChanged", 2, position);
  colsHidden->deselectAllItems();
}

void grdColsVisibleDlg::colsHidden_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  GRD_CALLUP_VOID("colsHidden_ValueChanged", 2, position);
  colsShown->deselectAllItems();
}

// The texts are copied out before the source is emptied. They go to the end of target in their
// present order, without a look at grid positions: B and C moved to a list holding A give A, B, C.
void grdColsVisibleDlg::moveAll(cQelListBox *source, cQelListBox *target) {
  std::vector<std::string> items = Grd_ListItems(source);
  for (const std::string &item : items)
    target->appendItem(item.c_str());
  source->deleteItems(0, static_cast<std::int32_t>(items.size()));
}

void grdColsVisibleDlg::hideAll_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("hideAll_Click", 1);
  // With nothing to move, the selections stay as they are. Past this test the hidden list holds at
  // least one label, so selecting its item 0 is valid.
  if (colsShown->nItems() == 0)
    return;
  moveAll(colsShown, colsHidden);
  colsHidden->selectItem(0, 1, 0, 1);
  colsShown->deselectAllItems();
}

void grdColsVisibleDlg::showAll_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("showAll_Click", 1);
  if (colsHidden->nItems() == 0)
    return;
  moveAll(colsHidden, colsShown);
  colsHidden->deselectAllItems();
  colsShown->selectItem(0, 1, 0, 1);
}

// Answers -1 also before init has made the dictionary. As real positions start at 0, such a label
// sorts in front of the ones the grid knows.
std::int32_t grdColsVisibleDlg::gridPosition(const std::string &label) {
  if (!myLabels || !myLabels->EntryExists(label.c_str()))
    return -1;
  return myLabels->Lookup(label.c_str()).toLong();
}

// Moves the selected labels as one block, in four steps: copy the texts, delete them from source,
// find the place in target, then settle the selection of both lists. The texts must be read first,
// since deleting shifts the indexes.
void grdColsVisibleDlg::moveSelected(cQelListBox *source, cQelListBox *target) {
  if (source->nItems() == 0)
    return;
  std::vector<std::int32_t> selected = Grd_ListSelection(source);
  std::vector<std::string> moved;
  for (std::int32_t p : selected)
    moved.emplace_back(source->itemText(p));
  // Deletes from the last index down, so that the indexes still to come stay valid; this relies on
  // the selection being in ascending order. For 1 and 3, item 3 goes first and item 1 has not
  // moved.
  for (std::size_t i = selected.size(); i-- > 0;)
    source->deleteItems(selected[i], 1);
  if (selected.empty())
    return;
  // The block goes in front of the first label standing further right in
  // the grid than the last one moved.
  std::int32_t key = gridPosition(moved.back());
  std::vector<std::string> targets = Grd_ListItems(target);
  // The end of the list is the place when no label stands further right. In a grid A to E, moving
  // B and C into A, D gives key 2; D at 3 is the first above it, so the result is A, B, C, D.
  // Moving A and E into C gives C, A, E, because the last label alone decides.
  std::int32_t at = static_cast<std::int32_t>(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (gridPosition(targets[i]) > key) {
      at = static_cast<std::int32_t>(i);
      break;
    }
  // Adding i keeps the block in its own order; a fixed index would reverse it.
  for (std::size_t i = 0; i < moved.size(); ++i)
    target->insertItem(moved[i].c_str(), at + static_cast<std::int32_t>(i));
  std::int32_t n = source->nItems();
  if (n == 0)
    return;
  // Selects what now stands at the last removed index, or the last item if the list has become too
  // short. With 1 and 3 taken from five items, n is 3 and p is min(3, 2) = 2. This lets repeated
  // clicks move one label after another.
  std::int32_t p = std::min(selected.back(), n - 1);
  source->selectItem(p, 1, 0, 1);
  // The handler is called directly, so an override in a subclass hears of the new selection too.
  // The call after it clears target even where such an override does not.
  if (source == colsShown)
    colsShown_ValueChanged(kGrdVirtual, p);
  else
    colsHidden_ValueChanged(kGrdVirtual, p);
  target->deselectAllItems();
}

void grdColsVisibleDlg::hideOne_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("hideOne_Click", 1);
  moveSelected(colsShown, colsHidden);
}

void grdColsVisibleDlg::showOne_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("showOne_Click", 1);
  moveSelected(colsHidden, colsShown);
}

// Writes the two lists to the grid and closes the dialog. Before init myGrid is null, and the
// dialog then closes without touching any grid.
void grdColsVisibleDlg::okButton_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("okButton_Click", 1);
  if (myGrid) {
    // Both writes stand between switching the recording on and off, so they fall within one
    // recording. The scroll bar follows last, when the set of visible columns is final.
    myGrid->recordingChangesSet(kGrdVirtual, 1);
    myGrid->visibleColsByLabelSet(kGrdVirtual, Grd_StringArray(Grd_ListItems(colsShown)), 1);
    myGrid->visibleColsByLabelSet(kGrdVirtual, Grd_StringArray(Grd_ListItems(colsHidden)), 0);
    myGrid->recordingChangesSet(kGrdVirtual, 0);
    myGrid->resizeHScroll(kGrdVirtual);
  }
  endModal();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = grdColsVisibleDlg;

// The entries are read in sequence: parm lines belong to the constructor or method above them. The
// defaults in GRD_DIALOG_PARMS repeat those of create in the header (3.84, 2.13, 4.76, 2.51, units
// 1), so a change must be made in both places.
const cQelTypeReg kColsVisibleDlgTable[] = {
    beginClass("grdColsVisibleDlg"),
    constructor("grdColsVisibleDlg", entry(&Grd_DialogInit<grdColsVisibleDlg>),
                "Create the dialog that shows and hides the columns of a grid."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Show/Hide Columns", "3.84", "2.13", "4.76", "2.51", "1"),
    field(131, "label3", offsetOf(&D::label3)),
    field(kQelIDListBox, "colsShown", offsetOf(&D::colsShown)),
    field(kQelIDPushButton, "hideAll", offsetOf(&D::hideAll)),
    field(kQelIDPushButton, "hideOne", offsetOf(&D::hideOne)),
    field(kQelIDPushButton, "showAll", offsetOf(&D::showAll)),
    field(kQelIDPushButton, "showOne", offsetOf(&D::showOne)),
    field(131, "label3_1", offsetOf(&D::label3_1)),
    field(kQelIDListBox, "colsHidden", offsetOf(&D::colsHidden)),
    field(kQelIDPushButton, "okButton", offsetOf(&D::okButton)),
    field(kQelIDPushButton, "cancelButton", offsetOf(&D::cancelButton)),
    field("grdGrid", "myGrid", offsetOf(&D::myGrid)),
    field("cDictionary", "myLabels", offsetOf(&D::myLabels)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<grdColsVisibleDlg>),
    virtualMethod(kVoid, "grdColsVisibleDlg_Initialize", thunk<&D::grdColsVisibleDlg_Initialize>(), nullptr),
    virtualMethod(kVoid, "colsShown_ValueChanged", thunk<&D::colsShown_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "hideAll_Click", thunk<&D::hideAll_Click>(), nullptr),
    virtualMethod(kVoid, "hideOne_Click", thunk<&D::hideOne_Click>(), nullptr),
    virtualMethod(kVoid, "showAll_Click", thunk<&D::showAll_Click>(), nullptr),
    virtualMethod(kVoid, "showOne_Click", thunk<&D::showOne_Click>(), nullptr),
    virtualMethod(kVoid, "colsHidden_ValueChanged", thunk<&D::colsHidden_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "okButton_Click", thunk<&D::okButton_Click>(), nullptr),
    endClass("GRVisColsDlg.h"),
    end(),
};

} // namespace

void Grd_RegisterColsVisibleDlg() { Qel_TypeReg(kColsVisibleDlgTable); }
