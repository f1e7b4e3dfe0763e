// The list-columns / field-selection dialog and its registration.
#include "dialogs/CollectionColsDialog.h"

#include <algorithm>
#include <numeric>

#include "GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Lets the user move fields between an available and a chosen list, in one of two modes. Without
// an initial list it edits the collection's own list columns, and OK writes the new list indexes
// into the fields. With one, it leaves the collection alone and OK produces a new array of names.
// The initialise step picks the mode by testing myInitialList, so setInitialList has to be called
// before the dialog runs, as Tally_ChooseFields does. Records added through addRecord carry a row,
// or -1 for a field not chosen, and the two lists are refilled from there.
std::int16_t gTally_CollectionColsDialogID = 0;

namespace {

// Answers null for a missing array as well as for an empty slot, so callers test the result before
// using it.
VornCollectionEntry *fieldAt(cQelArray *fields, std::int32_t i) {
  return fields ? static_cast<VornCollectionEntry *>(fields->getPointer(i)) : nullptr;
}

} // namespace

// Answers one entry per field position: its row among the shown columns, counted from 0, or -1 if
// it is hidden or unlisted. Gaps in the list indexes close up: visible fields with indexes 2, -1,
// 5, 1 give rows 1, -1, 2, 0.
std::vector<std::int32_t> Tally_ListColumnRows(VornCollection *mc) {
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::int32_t n = mc->nFields(kTallyVirtual);
  std::vector<std::int32_t> listed;
  for (std::int32_t i = 0; i < n; ++i) {
    VornCollectionEntry *f = fieldAt(fields, i);
    if (f && !f->hidden(kTallyVirtual) && f->listIndex(kTallyVirtual) >= 1)
      listed.push_back(i);
  }
  // The stable sort leaves fields that share a list index in field order. The comparison needs no
  // null test because only existing fields were collected.
  std::stable_sort(listed.begin(), listed.end(), [fields](std::int32_t a, std::int32_t b) {
    return fieldAt(fields, a)->listIndex(kTallyVirtual) < fieldAt(fields, b)->listIndex(kTallyVirtual);
  });
  // A negative count would turn into a huge size in the cast, hence the floor of 0.
  std::vector<std::int32_t> rows(static_cast<std::size_t>(std::max(n, 0)), -1);
  for (std::size_t r = 0; r < listed.size(); ++r)
    rows[listed[r]] = static_cast<std::int32_t>(r);
  return rows;
}

// As visible is not handed to the base class, the dialog shows itself only after buildChooser has
// run.
CollectionColsDialog::CollectionColsDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                           double width, double height, std::int32_t visible,
                                           std::int32_t style, std::int32_t units)
    : FieldChooserDialog(parent, title, x, y, width, height, style, units, false) {
  mySource = "CollectionColsDialog";
  Layout l{};
  l.fieldsLabel = {0.44, 0.5, 5.88, 1};
  l.fields = {0.31, 1.94, 13, 15};
  l.toRight = {13.88, 3.81, 4.5, 1.62};
  l.allRight = {13.88, 6.12, 4.5, 1.62};
  l.toLeft = {13.88, 10.56, 4.5, 1.62};
  l.allLeft = {13.88, 12.88, 4.5, 1.62};
  l.sortLabel = {18.88, 0.56, 4.81, 1};
  l.sortby = {18.81, 1.94, 13, 15};
  l.up = {32.75, 6.06, 1.75, 1.62};
  l.down = {32.75, 11.25, 1.75, 1.62};
  l.sep = {0, 18.44, 35.5, 0.12};
  l.ok = {1.5, 19.88, 5, 1.62};
  l.cancel = {15.25, 19.88, 5, 1.62};
  l.help = {29, 19.88, 5, 1.62};
  buildChooser(l, "Available Fields:", "Shown fields:", ">");
  if (visible)
    show();
}

CollectionColsDialog *CollectionColsDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t style) {
  // The 0 keeps the new dialog unshown, which leaves the caller time to set user data and an
  // initial list.
  auto *d = Qel_CreateInstance<CollectionColsDialog>(gTally_CollectionColsDialogID, parent, title, x, y,
                                                     width, height, 0, style, 4);
  return d;
}

// Runs the chooser in field-selection mode and answers whether the choice changed. The caller's
// pointer is replaced only in that case; after Cancel, or OK without a difference, it stays as it
// was.
bool Tally_ChooseFields(cQelScreenWindow *wizard, cQelArray *&fields) {
  auto *chooser = CollectionColsDialog::create(wizard);
  chooser->uUserDataSet(wizard->uUserData());
  chooser->setInitialList(kTallyVirtual, fields);
  bool changed = false;
  // The outcome is read inside the callback, so nothing here touches the chooser once runModal has
  // returned.
  chooser->runModal([&] {
    changed = chooser->didChange(kTallyVirtual) != 0;
    if (changed)
      fields = chooser->getResultingList(kTallyVirtual);
  });
  return changed;
}

void CollectionColsDialog::setInitialList(std::int32_t dispatch, cQelArray *names) {
  TALLY_CALLUP_VOID("setInitialList", 2, names);
  // Keeps the pointer, not a copy; a non-null value is also what selects field-selection mode.
  myInitialList = names;
}

std::int32_t CollectionColsDialog::didChange(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didChange", 1);
  return myDidChange;
}

cQelArray *CollectionColsDialog::getResultingList(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "getResultingList", 1);
  // In field-selection mode this is the array handed in until OK finds a difference and puts a new
  // one in its place. In column mode it remains null.
  return myInitialList;
}

void CollectionColsDialog::CollectionColsDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionColsDialog_Initialize", 1);
  VornCollection *mc = collection();
  // Done before the collection test, so the table is reset even when there is no collection to
  // fill it from.
  resetTable();
  if (!mc)
    return;
  // One slot per field position, with at least one so that a collection without fields does not
  // ask for an array of length 0.
  myOrigListPos = Qel_Array(kQelTypeLong, std::max(mc->nFields(kTallyVirtual), 1));
  if (myInitialList)
    initialiseSelection(mc);
  else
    initialiseColumns(mc);
  updateFieldList(kTallyVirtual);
  updateSortList(kTallyVirtual);
}

// Field-selection mode: the names handed in, even hidden ones, in the right
// list; the other shown fields in the left.
void CollectionColsDialog::initialiseSelection(VornCollection *mc) {
  const std::vector<std::string> names = Grd_Strings(myInitialList);
  std::int32_t row = 0;
  for (const std::string &name : names) {
    VornCollectionEntry *f = mc->getField(kTallyVirtual, const_cast<char *>(name.c_str()));
    // Unknown names and repeats are dropped without using up a row: with X unknown, the names A,
    // X, A, B put A in row 0 and B in row 1.
    if (!f || myMasterDict->entryExists(name.c_str()))
      continue;
    addRecord(name.c_str(), f->editIndex(kTallyVirtual), f->editIndex(kTallyVirtual), row++);
  }
  Grd_LabelSet(lbl_sort, "Chosen fields:");
  cQelArray *fields = mc->fields(kTallyVirtual);
  // Must follow the loop over the names, because the dictionary test is what keeps a field already
  // chosen from being added again with row -1.
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); i < n; ++i) {
    VornCollectionEntry *f = fieldAt(fields, i);
    if (f && !f->hidden(kTallyVirtual) && !myMasterDict->entryExists(f->name(kTallyVirtual)))
      addRecord(f->name(kTallyVirtual), f->editIndex(kTallyVirtual), f->editIndex(kTallyVirtual), -1);
  }
}

void CollectionColsDialog::initialiseColumns(VornCollection *mc) {
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::vector<std::int32_t> rows = Tally_ListColumnRows(mc);
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); i < n; ++i) {
    VornCollectionEntry *f = fieldAt(fields, i);
    if (!f)
      continue;
    const bool hidden = f->hidden(kTallyVirtual) != 0;
    // Remembers the index each field came with, for writeColumns to compare against. Hidden fields
    // are stored as -1 and get no record, so they appear in neither list.
    myOrigListPos->getLong(i) = hidden ? -1 : f->listIndex(kTallyVirtual);
    if (!hidden)
      addRecord(f->name(kTallyVirtual), f->editIndex(kTallyVirtual), f->editIndex(kTallyVirtual), rows[i]);
  }
}

void CollectionColsDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // Refuses an empty choice and leaves the dialog open. Closing the window comes through here too
  // and meets the same refusal.
  if (lb_sortby->nItems() == 0) {
    Tally_NoteAlert(this, "You must specify at least one column to display.");
    return;
  }
  myDidChange = 0;
  VornCollection *mc = collection();
  if (myInitialList) {
    const std::vector<std::string> rows = Grd_ListItems(lb_sortby);
    // The comparison is by position, so a mere change of order counts as a change.
    if (rows != Grd_Strings(myInitialList)) {
      myDidChange = 1;
      // Builds a new array and leaves the old one's contents alone, as the caller may still hold
      // it.
      myInitialList = Grd_StringArray(rows);
    }
  } else if (mc) {
    writeColumns(mc);
  }
  finish();
}

// Each chosen field gets its row + 1; a field listed before and not chosen
// now gets -1. Hidden fields keep their list index.
void CollectionColsDialog::writeColumns(VornCollection *mc) {
  // Takes two passes: the first numbers the chosen fields, the second unlists the rest. With A, B,
  // C at 1, 2, 3 and C, A chosen, C becomes 1 and A becomes 2, then B is set to -1.
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::int32_t n = mc->nFields(kTallyVirtual);
  // Positions by edit index; the collection keeps its fields in edit order,
  // but a lookup does not rely on it.
  auto positionOf = [&](std::int32_t editIndex) {
    for (std::int32_t i = 0; i < n; ++i)
      if (VornCollectionEntry *f = fieldAt(fields, i); f && f->editIndex(kTallyVirtual) == editIndex)
        return i;
    return -1;
  };
  std::int32_t row = 0;
  for (CollectionSortDialogInfo *r : chosen()) {
    const std::int32_t i = positionOf(r->myEditIndex);
    // Counted before the lookup result is tested, so a record whose field is not found still takes
    // up a number.
    ++row;
    if (i < 0)
      continue;
    // Only a field whose number differs is written, so OK on an untouched, gapless order reports
    // no change.
    if (myOrigListPos->getLong(i) != row) {
      myDidChange = 1;
      fieldAt(fields, i)->setListIndex(kTallyVirtual, row);
    }
    // Marks the field as dealt with. Without this the second pass would take it for a dropped
    // column and unlist it.
    myOrigListPos->getLong(i) = -1;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    VornCollectionEntry *f = fieldAt(fields, i);
    // What gets past this test is a visible field that had an index other than -1 and was not
    // chosen.
    if (!f || f->hidden(kTallyVirtual) || myOrigListPos->getLong(i) == -1)
      continue;
    myDidChange = 1;
    f->setListIndex(kTallyVirtual, -1);
    myOrigListPos->getLong(i) = -1;
  }
}

void CollectionColsDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  // Nothing needs undoing, since the collection and the initial list are altered only on the way
  // through OK.
  myDidChange = 0;
  finish();
}

void CollectionColsDialog::CollectionColsDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionColsDialog_Close", 1);
  // Closing the window counts as OK, not Cancel. The flag sends the call through the virtual slot,
  // so an overriding pb_ok_Click takes part.
  pb_ok_Click(kTallyVirtual);
}

void CollectionColsDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  Tally_OpenHelpPage("CM_fieldselection.html");
}

namespace {

using namespace dvreg;
using D = CollectionColsDialog;
const Type kStrings = arrayOf(kString);

// Makes the members and methods reachable from the language by name. The method names have to
// match the strings in the TALLY_CALLUP lines above, since overrides are looked up by those.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionColsDialog"),
    constructor("CollectionColsDialog", entry(&Grd_DialogInit<D>), "Create the field-selection dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Field Selection", "1.75", "2.94", "35.5", "23.06", "4"),
    TALLY_CHOOSER_FIELDS(D, "lbl_shown"),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDPushButton, "pb_allRight", offsetOf(&D::pb_allRight)),
    field(kBoolean, "myDidChange", offsetOf(&D::myDidChange)),
    field(arrayOf(kLong), "myOrigListPos", offsetOf(&D::myOrigListPos)),
    field(kTallyIDDictionary, "myMasterDict", offsetOf(&D::myMasterDict)),
    field(kStrings, "myInitialList", offsetOf(&D::myInitialList)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "updateButtons", thunk<&D::updateButtons>(), "Enable the buttons that apply"),
    virtualMethod(kVoid, "updateFieldList", thunk<&D::updateFieldList>(), "Refill the list of fields"),
    virtualMethod(kVoid, "updateSortList", thunk<&D::updateSortList>(), "Refill the list of chosen fields"),
    virtualMethod(kVoid, "setInitialList", thunk<&D::setInitialList>(), "Choose from these field names"),
    parm(kStrings, "names"),
    virtualMethod(kBoolean, "didChange", thunk<&D::didChange>(), "OK changed the choice"),
    virtualMethod(kStrings, "getResultingList", thunk<&D::getResultingList>(), "The chosen field names"),
    virtualMethod(kVoid, "CollectionColsDialog_Initialize", thunk<&D::CollectionColsDialog_Initialize>(),
                  nullptr),
    virtualMethod(kVoid, "CollectionColsDialog_Close", thunk<&D::CollectionColsDialog_Close>(), nullptr),
    TALLY_CHOOSER_LIST_HANDLERS(D),
    virtualMethod(kVoid, "pb_allRight_Click", thunk<&D::pb_allRight_Click>(), nullptr),
    TALLY_CHOOSER_MOVE_HANDLERS(D),
    TALLY_CHOOSER_DIALOG_HANDLERS(D),
    endClass("CollectionColsDialog.h"),
    end(),
};

// Until this has run the identifier is 0, and both phase2 and create depend on it.
void phase1() { gTally_CollectionColsDialogID = Qel_FindOrAddObjectType("CollectionColsDialog", 1); }

void phase2() {
  Qel_MakeID("CollectionColsDialog", gTally_CollectionColsDialogID, kQelIDDialogWindow, sizeof(D),
             "The field-selection dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
