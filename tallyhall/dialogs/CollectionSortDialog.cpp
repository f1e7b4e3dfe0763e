// The sort-order dialog and its registration.
#include "dialogs/CollectionSortDialog.h"

#include "GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Edits a collection's sort key through a table of records, one for a visible field, held by the
// field chooser base. Initialize builds the records from the fields and then marks those named by
// the present key with a position and a direction. The chooser's buttons work on these records,
// and pb_ok_Click turns the chosen ones into a new array of keys. The collection's own key stays
// untouched until then, so Cancel just ends the dialog.
std::int16_t gTally_CollectionSortDialogID = 0;

// The base constructor makes no use of visible, so the window is shown here, after buildChooser
// has placed the controls.
CollectionSortDialog::CollectionSortDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                           double width, double height, std::int32_t visible,
                                           std::int32_t style, std::int32_t units)
    : FieldChooserDialog(parent, title, x, y, width, height, style, units, true) {
  mySource = "CollectionSortDialog";
  // The braces zero the whole layout, so a rectangle not set below is empty rather than undefined.
  Layout l{};
  l.fieldsLabel = {0.44, 0.5, 2.44, 1};
  l.fields = {0.31, 1.94, 13, 10};
  l.toRight = {13.88, 2.44, 4.5, 1.62};
  l.toRightDesc = {13.88, 4.69, 4.5, 1.62};
  l.toLeft = {13.88, 7.31, 4.5, 1.62};
  l.allLeft = {13.88, 9.62, 4.5, 1.62};
  l.sortLabel = {18.94, 0.56, 2.88, 1};
  l.sortby = {18.81, 1.94, 13, 10};
  l.up = {34.06, 3.62, 1.75, 1.62};
  l.toggle = {32.44, 6.19, 5.31, 1.62};
  l.down = {34.06, 8.81, 1.75, 1.62};
  l.sep = {0, 13.38, 38.5, 0.12};
  l.ok = {1.5, 14.81, 5, 1.62};
  l.cancel = {16.75, 14.81, 5, 1.62};
  l.help = {32, 14.81, 5, 1.62};
  buildChooser(l, "Fields:", "Sort by:", "> (ASC)");
  if (visible)
    show();
}

// Builds the dialog hidden (visible is 0); showing or running it is left to the caller. The units
// value 4 is the one the registration table gives as default.
CollectionSortDialog *CollectionSortDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t style) {
  auto *d = Qel_CreateInstance<CollectionSortDialog>(gTally_CollectionSortDialogID, parent, title, x, y,
                                                     width, height, 0, style, 4);
  return d;
}

// Works in two passes: first the records for the visible fields, then the marks from the sort key,
// which are found through those records. Without a collection the table is left reset and the
// lists are not refilled.
void CollectionSortDialog::CollectionSortDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSortDialog_Initialize", 1);
  VornCollection *mc = collection();
  resetTable();
  if (!mc)
    return;
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::int32_t n = mc->nFields(kTallyVirtual);
  for (std::int32_t i = 0; fields && i < n; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    // A position of -1 means the field is not sorted by. The key loop below relies on it to notice
    // a field that already has a key.
    if (f && !f->hidden(kTallyVirtual))
      addRecord(f->name(kTallyVirtual), f->editIndex(kTallyVirtual), i, -1);
  }
  // A key on a hidden field (no record) or a second key on one field is
  // left out; the shown keys keep positions without gaps.
  cQelArray *keys = mc->sortKey(kTallyVirtual);
  std::int32_t k = 0;
  for (std::int32_t i = 0, nk = keys ? keys->nElements() : 0; i < nk; ++i) {
    auto *key = static_cast<CollectionSortKey *>(keys->getPointer(i));
    // An edit index outside the present fields is skipped before it is used as a position in the
    // fields array.
    if (!key || !fields || key->myFieldEditIndex < 0 || key->myFieldEditIndex >= n)
      continue;
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(key->myFieldEditIndex));
    // Records are looked up by field name, so the name must be the one given to addRecord above.
    Any v = f ? myMasterDict->lookup(f->name(kTallyVirtual)) : Any();
    auto *r =
        v.isTagged() && !v.isNil() ? static_cast<CollectionSortDialogInfo *>(v.payloadPointer()) : nullptr;
    if (!r || r->mySortingPosition != -1)
      continue;
    // k counts accepted keys, not i. With keys on fields 5 (hidden), 2, 2 and 0, field 2 gets
    // position 0 and field 0 gets position 1.
    r->mySortingPosition = k++;
    r->myAscending = key->myAscending ? 1 : 0;
  }
  updateFieldList(kTallyVirtual);
  updateSortList(kTallyVirtual);
}

// Makes new key objects instead of changing the old ones. The order of chosen() becomes the
// precedence, and with no rows chosen the collection gets an empty array.
void CollectionSortDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  const auto rows = chosen();
  cQelArray *keys = Qel_Array(gTally_CollectionSortKeyID, static_cast<std::int32_t>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto *key = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
    key->myFieldEditIndex = rows[i]->myEditIndex;
    key->myAscending = rows[i]->myAscending;
    keys->set(static_cast<cQelObject *>(key), static_cast<std::int32_t>(i));
  }
  // Without a collection the new key is dropped and the dialog still ends.
  if (VornCollection *mc = collection())
    mc->setSortKey(kTallyVirtual, keys);
  finish();
}

// The records belong to the dialog's working table, so there is nothing to undo in the collection.
void CollectionSortDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  finish();
}

void CollectionSortDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  Tally_OpenHelpPage("CM_sort.html");
}

namespace {

using namespace dvreg;
using D = CollectionSortDialog;

// The size and position defaults are strings that repeat the default arguments of create(); the
// two must be kept alike.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionSortDialog"),
    constructor("CollectionSortDialog", entry(&Grd_DialogInit<D>), "Create the sort-order dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Sort Order", "2.44", "3.75", "38.5", "18.06", "4"),
    TALLY_CHOOSER_FIELDS(D, "lbl_sort"),
    field(kQelIDPushButton, "pb_toRightDesc", offsetOf(&D::pb_toRightDesc)),
    field(kQelIDPushButton, "pb_toggle", offsetOf(&D::pb_toggle)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kTallyIDDictionary, "myMasterDict", offsetOf(&D::myMasterDict)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "updateButtons", thunk<&D::updateButtons>(), "Enable the buttons that apply"),
    virtualMethod(kVoid, "updateFieldList", thunk<&D::updateFieldList>(), "Refill the list of fields"),
    virtualMethod(kVoid, "updateSortList", thunk<&D::updateSortList>(), "Refill the list of sort fields"),
    virtualMethod(kVoid, "CollectionSortDialog_Initialize", thunk<&D::CollectionSortDialog_Initialize>(),
                  nullptr),
    TALLY_CHOOSER_LIST_HANDLERS(D),
    virtualMethod(kVoid, "pb_toRightDesc_Click", thunk<&D::pb_toRightDesc_Click>(), nullptr),
    TALLY_CHOOSER_MOVE_HANDLERS(D),
    virtualMethod(kVoid, "pb_toggle_Click", thunk<&D::pb_toggle_Click>(), nullptr),
    TALLY_CHOOSER_DIALOG_HANDLERS(D),
    endClass("CollectionSortDialog.h"),
    end(),
};

void phase1() { gTally_CollectionSortDialogID = Qel_FindOrAddObjectType("CollectionSortDialog", 1); }

// Needs the type ID that phase1 has stored.
void phase2() {
  Qel_MakeID("CollectionSortDialog", gTally_CollectionSortDialogID, kQelIDDialogWindow, sizeof(D),
             "The sort-order dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Static initialisation passes the phases to the runtime, in the order in which they depend on
// each other.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
