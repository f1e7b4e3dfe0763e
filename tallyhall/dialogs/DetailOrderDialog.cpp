// The detail-order dialog and its registration.
#include "dialogs/DetailOrderDialog.h"

#include <algorithm>
#include <map>
#include <vector>

#include "GRRegTable.h"
#include "dialogs/FieldChooserDialog.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "model/VornCollection.h"

// Lets the user rearrange the visible fields of a collection by name and stores the result as
// detail indices. Opening the dialog sorts a temporary vector of entries and puts only their names
// into the list; from then on the rows are the sole record of the new order. The arrow handlers
// reorder those rows and leave the collection alone, and pb_ok_Click matches names to entries
// again to store the positions. Cancel merely finishes, so there is nothing to undo. The rest
// registers the class in three phases, the first of which supplies the type ID that create()
// passes on.
std::int16_t gTally_DetailOrderDialogID = 0;

// The base gets 0 in place of visible, and show() comes last, so the constructor does not put up
// the window before its controls exist.
DetailOrderDialog::DetailOrderDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  list = Grd_ListBox(this, {0, 0, 18.5, 21.06}, true);
  list->SetTypeID(kQelIDListBox);
  pb_up = Grd_PushButton(this, "^", {20.06, 4.06, 1.75, 1.62});
  Tally_ArrowBitmap(pb_up, true);
  // Both arrows stay disabled until DetailOrderDialog_Initialize has filled the list; without a
  // collection it returns early and they are never enabled.
  pb_up->disable();
  pb_down = Grd_PushButton(this, "V", {20.06, 13, 1.75, 1.62});
  Tally_ArrowBitmap(pb_down, false);
  pb_down->disable();
  sep1 = Grd_Separator(this, {0, 21.19, 23.94, 0.12});
  pb_ok = Grd_PushButton(this, "OK", {1.5, 22.38, 5, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {17.44, 22.38, 5, 1.62});
  if (visible)
    show();
}

DetailOrderDialog *DetailOrderDialog::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t style) {
  // The instance is made with visible 0, so showing it is left to the caller.
  auto *d = Qel_CreateInstance<DetailOrderDialog>(gTally_DetailOrderDialogID, parent, title, x, y, width,
                                                  height, 0, style, 4);
  return d;
}

// The comma expressions run a handler and then answer true for an event that was taken; false
// means that no handler here wanted it.
bool DetailOrderDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return DetailOrderDialog_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return DetailOrderDialog_Close(V), true;
  if (message != kQelClickEvent)
    return false;
  if (source == pb_up)
    return pb_up_Click(V), true;
  if (source == pb_down)
    return pb_down_Click(V), true;
  if (source == pb_ok)
    return pb_ok_Click(V), true;
  if (source == pb_cancel)
    return pb_cancel_Click(V), true;
  return false;
}

namespace {

// The vector points at the collection's own entries: reordering it changes nothing in the
// collection, but a setter called through it does. Null slots are skipped, and a null array gives
// an empty vector.
std::vector<VornCollectionEntry *> fieldsOf(VornCollection *mc) {
  std::vector<VornCollectionEntry *> out;
  cQelArray *fields = mc->fields(kTallyVirtual);
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); fields && i < n; ++i)
    if (auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i)))
      out.push_back(f);
  return out;
}

} // namespace

// The fields are put in detail order in a copy, so that the collection's
// own array stays in edit order whatever happens while the dialog is open.
void DetailOrderDialog::DetailOrderDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("DetailOrderDialog_Initialize", 1);
  VornCollection *mc = collection();
  if (!mc)
    return;
  std::vector<VornCollectionEntry *> order = fieldsOf(mc);
  // The sort is stable, so entries with equal indices keep their edit order. A visible field whose
  // index is still -1 comes ahead of the numbered ones: indices 2, -1, 1, -1 for A, B, C, D give
  // B, D, C, A.
  std::stable_sort(order.begin(), order.end(), [](VornCollectionEntry *a, VornCollectionEntry *b) {
    return a->detailIndex(kTallyVirtual) < b->detailIndex(kTallyVirtual);
  });
  for (VornCollectionEntry *f : order)
    if (!f->hidden(kTallyVirtual))
      list->appendItem(f->name(kTallyVirtual));
  if (list->nItems() > 0)
    list->selectItem(0, 1, 0, 0);
  pb_up->enable();
  pb_down->enable();
}

// The answer of Tally_MoveListRuns is not needed, since no table has to follow the rows here;
// pb_ok_Click reads them afresh.
void DetailOrderDialog::pb_up_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_up_Click", 1);
  Tally_MoveListRuns(list, true);
}

void DetailOrderDialog::pb_down_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_down_Click", 1);
  Tally_MoveListRuns(list, false);
}

void DetailOrderDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // Rows count from 0 but detail indices from 1, so the rows Title, Year, Artist get 1, 2, 3.
  // emplace keeps an existing key, so a repeated name would stand for its first row.
  std::map<std::string, std::int32_t> position;
  const std::vector<std::string> rows = Grd_ListItems(list);
  for (std::size_t r = 0; r < rows.size(); ++r)
    position.emplace(rows[r], static_cast<std::int32_t>(r + 1));
  if (VornCollection *mc = collection())
    for (VornCollectionEntry *f : fieldsOf(mc)) {
      auto at = position.find(f->name(kTallyVirtual));
      // The hidden test is made besides the lookup, so that a hidden field with the same name as a
      // listed one still gets -1.
      const bool shown = !f->hidden(kTallyVirtual) && at != position.end();
      f->setDetailIndex(kTallyVirtual, shown ? at->second : -1);
    }
  finish();
}

void DetailOrderDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  finish();
}

void DetailOrderDialog::DetailOrderDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("DetailOrderDialog_Close", 1);
  pb_ok_Click(kTallyVirtual);
}

namespace {

using namespace dvreg;
using D = DetailOrderDialog;

// The rows tie registered names to members of D, so a renamed or removed member has to be changed
// here too. The first four numbers after the title repeat the default position and size of
// create() in the header.
const cQelTypeReg kDialogTable[] = {
    beginClass("DetailOrderDialog"),
    constructor("DetailOrderDialog", entry(&Grd_DialogInit<D>), "Create the detail-order dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Field Order for Detail Display", "4.75", "4.31", "23.94", "25.38", "4"),
    field(kQelIDListBox, "list", offsetOf(&D::list)),
    field(kQelIDPushButton, "pb_up", offsetOf(&D::pb_up)),
    field(kQelIDPushButton, "pb_down", offsetOf(&D::pb_down)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "DetailOrderDialog_Initialize", thunk<&D::DetailOrderDialog_Initialize>(),
                  "Fill the list with the shown fields."),
    virtualMethod(kVoid, "DetailOrderDialog_Close", thunk<&D::DetailOrderDialog_Close>(), "Close as Cancel."),
    endClass("DetailOrderDialog.h"),
    end(),
};

void phase1() { gTally_DetailOrderDialogID = Qel_FindOrAddObjectType("DetailOrderDialog", 1); }

void phase2() {
  // This needs the ID that phase1 stored, so the order of the phases matters.
  Qel_MakeID("DetailOrderDialog", gTally_DetailOrderDialogID, kQelIDDialogWindow, sizeof(D),
             "The detail-order dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Objects of one source file are initialised in the order of their definition, so kDialogTable is
// ready by the time the phases are handed over here.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
