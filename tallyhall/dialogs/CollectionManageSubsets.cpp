// The subset manager and its registration.
#include "dialogs/CollectionManageSubsets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "GRRegTable.h"
#include "base/DictionaryRange.h"
#include "dialogs/CollectionSubsetDialog.h"
#include "drovan/controls.h"
#include "drovan/editor.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/SubsetConditionText.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Shows a dialog that lists named subsets, each an array of conditions, and spells out the
// selected one as text. Initialization deep-copies the collection's subsets into mySubsets, and
// create, edit and delete then work on that copy. Selections end in cb_subsets_ValueChanged, which
// replaces the definition editor and writes one line per condition. Beside the table the dialog
// carries the name of the subset in effect, set by the caller beforehand, kept in step with edits
// and deletions, and read back through currentSubset(). OK stores the copy only if
// Tally_SameSubsets finds a difference.
std::int16_t gTally_CollectionManageSubsetsID = 0;

namespace {

// Names for bare numbers in the long positional argument list of the editor made in
// clearDefinition().
constexpr std::int16_t kModeViewOnly = 2, kSpecialItalic = 1, kDblClickWord = 0, kCallbacksNormal = 1;

// Yields the array held by a dictionary value, or null if the value is untagged, nil or not of an
// array type. The type code has to be checked before the cast, since the payload pointer alone
// doesn't tell what it points to.
cQelArray *conditionArray(Any v) {
  return v.isTagged() && !v.isNil() && Qel_TypeHasArrayBits(v.typeCode())
             ? static_cast<cQelArray *>(v.payloadPointer())
             : nullptr;
}

// Lists the array's conditions in order and drops null elements, so the result can be shorter than
// nElements(). A null array gives an empty list. The pointers still refer to the array's own
// objects; nothing is copied.
std::vector<CollectionStaticSubsetData *> conditionsOf(cQelArray *a) {
  std::vector<CollectionStaticSubsetData *> out;
  for (std::int32_t i = 0, n = a ? a->nElements() : 0; i < n; ++i)
    if (auto *c = static_cast<CollectionStaticSubsetData *>(a->getPointer(i)))
      out.push_back(c);
  return out;
}

// Makes new condition objects with their own strings, because copying only the array would leave
// both tables pointing at the same conditions, and an edit would reach the collection before OK.
// Null elements are left out and null strings become "", so the copy may be tidier than its
// source; the comparison below allows for that. A null array gives an empty one.
cQelArray *deepCopy(cQelArray *a) {
  const auto conditions = conditionsOf(a);
  cQelArray *copy =
      Qel_Array(gTally_CollectionStaticSubsetDataID, static_cast<std::int32_t>(conditions.size()));
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    auto *d = Qel_CreateInstance<CollectionStaticSubsetData>(gTally_CollectionStaticSubsetDataID);
    d->myPrecededByAND = conditions[i]->myPrecededByAND;
    d->myFieldName = Qel_CopyString(conditions[i]->myFieldName ? conditions[i]->myFieldName : "");
    d->myRelation = conditions[i]->myRelation;
    d->myMatchString = Qel_CopyString(conditions[i]->myMatchString ? conditions[i]->myMatchString : "");
    copy->set(static_cast<cQelObject *>(d), static_cast<std::int32_t>(i));
  }
  return copy;
}

// Pairs each name with its condition array in table order. The arrays are borrowed from the
// dictionary, and a value that isn't an array comes out as null, which the helpers above treat as
// having no conditions.
std::vector<std::pair<std::string, cQelArray *>> entriesOf(cQelDictionary *dict) {
  std::vector<std::pair<std::string, cQelArray *>> out;
  if (!dict)
    return out;
  for (cQelDictionaryElement *e : Tally_Entries(dict))
    out.emplace_back(e->name() ? e->name() : "", conditionArray(e->value()));
  return out;
}

// Null and "" count as equal because deepCopy() turns the first into the second; otherwise an
// untouched copy could look changed. Case matters here.
bool sameText(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// Both sides go through conditionsOf(), so null elements dropped by deepCopy() make no difference.
// The conditions are compared position by position: the same ones in another order count as a
// change.
bool sameConditions(cQelArray *a, cQelArray *b) {
  const auto x = conditionsOf(a), y = conditionsOf(b);
  if (x.size() != y.size())
    return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i]->myPrecededByAND != y[i]->myPrecededByAND || x[i]->myRelation != y[i]->myRelation ||
        !sameText(x[i]->myFieldName, y[i]->myFieldName) ||
        !sameText(x[i]->myMatchString, y[i]->myMatchString))
      return false;
  return true;
}

} // namespace

// Decides whether OK has anything to store. Entries are matched by position, so names, their order
// and the conditions must all agree; a null dictionary equals an empty one. An array without
// conditions and a value that isn't an array are also equal.
bool Tally_SameSubsets(cQelDictionary *a, cQelDictionary *b) {
  const auto x = entriesOf(a), y = entriesOf(b);
  if (x.size() != y.size())
    return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i].first != y[i].first || !sameConditions(x[i].second, y[i].second))
      return false;
  return true;
}

// The window is created hidden and shown last, once its controls are in place. myCurrentSubset
// starts as an allocated empty string, so currentSubset() has text to return even if the caller
// set none.
CollectionManageSubsets::CollectionManageSubsets(cQelScreenWindow *parent, const char *title, double x,
                                                 double y, double width, double height, std::int32_t visible,
                                                 std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), myCurrentSubset(Qel_CopyString("")) {
  lbl1 = Grd_StaticText(this, "Use a subset to work with just those records that match specified criteria.",
                        {0.88, 0.5, 26.62, 1}, 1, 0);
  lbl2 = Grd_StaticText(this, "Each subset definition is named, and it is saved as part of your collection.",
                        {0.88, 1.56, 26.62, 1}, 1, 0);
  lbl_subsetname = Grd_StaticText(this, "Subset:", {0.88, 4.12, 2.81, 1}, 1, 0);
  cb_subsets = Grd_ComboBox(this, {4.06, 3.94, 13.94, 1.5}, 0, 1);
  pb_editSubset = Grd_PushButton(this, "Edit Subset...", {18.62, 3.88, 7, 1.62});
  pb_deleteSubset = Grd_PushButton(this, "Delete Subset", {26.12, 3.88, 7, 1.62});
  pb_newSubset = Grd_PushButton(this, "Create New Subset ...", {24.12, 6.19, 9, 1.62});
  lbl_subsetDefinition = Grd_StaticText(this, "Selected subset definition:", {1, 7.38, 9.56, 1}, 1, 0);
  lbl_subsetDefinition->disable();
  // The definition editor is created here through the same helper that later replaces it, so its
  // position and settings are written down only once.
  clearDefinition();
  sep1 = Grd_Separator(this, {0, 21.81, 34.5, 0.12});
  pb_OK = Grd_PushButton(this, "OK", {1.5, 23, 5, 1.62});
  pb_Cancel = Grd_PushButton(this, "Cancel", {14.5, 23, 5, 1.62});
  pb_Help = Grd_PushButton(this, "Help", {27.5, 23, 5, 1.62});
  if (visible)
    show();
}

CollectionManageSubsets *CollectionManageSubsets::create(cQelScreenWindow *parent, const char *title,
                                                         double x, double y, double width, double height,
                                                         std::int32_t style) {
  // Creates the dialog with visible 0, leaving it to the caller to show it, and needs the type id
  // from phase1.
  auto *d = Qel_CreateInstance<CollectionManageSubsets>(gTally_CollectionManageSubsetsID, parent, title, x, y,
                                                        width, height, 0, style, 4);
  return d;
}

// Tries initialization, close and the combo first, then the buttons, and returns false for
// messages no handler takes. Events from the definition editor fall in that last group.
bool CollectionManageSubsets::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                            Any) {
  constexpr std::int32_t V = kTallyVirtual;
  using D = CollectionManageSubsets;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionManageSubsets_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CollectionManageSubsets_Close(V), true;
  if (source == cb_subsets && message == kQelValueChangedEvent)
    return cb_subsets_ValueChanged(V, param1), true;
  if (message != kQelClickEvent)
    return false;
  struct Click {
    cQelPushButton *button;
    void (D::*run)(std::int32_t);
  };
  // A local table, since the button pointers belong to this instance. A new button needs a row
  // here or its clicks go unhandled.
  const Click clicks[] = {
      {pb_editSubset, &D::pb_editSubset_Click}, {pb_deleteSubset, &D::pb_deleteSubset_Click},
      {pb_newSubset, &D::pb_newSubset_Click},   {pb_OK, &D::pb_OK_Click},
      {pb_Cancel, &D::pb_Cancel_Click},         {pb_Help, &D::pb_Help_Click}};
  for (const Click &c : clicks)
    if (source == c.button)
      return (this->*c.run)(V), true;
  return false;
}

std::int32_t CollectionManageSubsets::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_didCancel;
}

// Keeps a copy of its own, so the caller's buffer may go away afterwards. Null is stored as "",
// meaning that no subset is in effect.
void CollectionManageSubsets::setCurrentSubset(std::int32_t dispatch, char *current) {
  TALLY_CALLUP_VOID("setCurrentSubset", 2, current);
  myCurrentSubset = Qel_CopyString(current ? current : "");
}

// Returns the member pointer itself, not a copy. The edit and delete handlers can replace that
// string, so ask again after the dialog has run instead of holding an earlier result.
char *CollectionManageSubsets::currentSubset(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("currentSubset", 1);
  return myCurrentSubset;
}

void CollectionManageSubsets::CollectionManageSubsets_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionManageSubsets_Initialize", 1);
  mySubsets = Qel_Dictionary(0);
  VornCollection *mc = collection();
  for (const auto &[name, conditions] : entriesOf(mc ? mc->subsets(kTallyVirtual) : nullptr)) {
    // The copy is deep because the subset dialog is later given mySubsets to work on. The value is
    // inserted with an array type code, which conditionArray() looks for when it is read back.
    cQelArray *copy = deepCopy(conditions);
    mySubsets->insert(name.c_str(), Any(Qel_MakeArrayCode(gTally_CollectionStaticSubsetDataID, 1), copy));
  }
  // Here the button states are set apart from refill(), which doesn't touch them. The create and
  // delete handlers therefore have to keep them right on their own.
  const bool any = mySubsets->size() > 0;
  Tally_EnableIf(pb_editSubset, any);
  Tally_EnableIf(pb_deleteSubset, any);
  refill("");
}

// A view-only editor takes no deletion, so an empty definition is a new
// editor in the old one's place.
void CollectionManageSubsets::clearDefinition() {
  // The old editor is destroyed first, so two never overlap. A pointer to it kept from before this
  // call is stale; go through ed_subsetDef each time.
  if (ed_subsetDef)
    ed_subsetDef->destroy();
  // The layout is given in dialog units, but the editor takes pixels, so the rectangle is
  // converted before the editor is created.
  QelPixelRect r = Qel_ControlGeometry(this, "Editor", 0.62, 9, 33.19, 12.56);
  ed_subsetDef =
      Qel_CreateInstance<cQelEditor>(kQelIDEditor, this, r.x, r.y, r.width, r.height, 1, 12, 0, 4,
                                     kModeViewOnly, kSpecialItalic, "red", kDblClickWord, kCallbacksNormal);
}

// An empty result stands for no selection, more than one selected row, or a row without text.
// Callers stop on it.
std::string CollectionManageSubsets::selectedName() {
  const std::vector<std::int32_t> selected = Grd_ListSelection(cb_subsets);
  if (selected.size() != 1)
    return "";
  char *text = cb_subsets->itemText(selected[0]);
  return text ? text : "";
}

// Rebuilds the combo from mySubsets and selects the row matching select, or row 0 if none matches
// or select is empty. For example, with rows "A", "B", "C" and select "C", at ends as 2. With no
// rows it only empties the definition.
void CollectionManageSubsets::refill(const std::string &select) {
  cb_subsets->deleteItems(0, cb_subsets->nItems());
  std::int32_t row = 0, at = 0;
  for (const auto &entry : entriesOf(mySubsets)) {
    cb_subsets->appendItem(entry.first.c_str());
    if (!select.empty() && Tally_SameText(entry.first, select))
      at = row;
    ++row;
  }
  if (row == 0) {
    clearDefinition();
    return;
  }
  cb_subsets->selectItem(at, 1, 0, 0);
  showSelected();
}

// Called after the code changes the selection, so the definition is redrawn without depending on
// an event from the combo.
void CollectionManageSubsets::showSelected() {
  const std::vector<std::int32_t> selected = Grd_ListSelection(cb_subsets);
  cb_subsets_ValueChanged(kTallyVirtual, selected.empty() ? -1 : selected[0]);
}

void CollectionManageSubsets::cb_subsets_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("cb_subsets_ValueChanged", 2, position);
  const std::string name = selectedName();
  // Clearing comes before the checks, so a missing name or entry leaves an empty definition and
  // not the text of the subset shown before.
  clearDefinition();
  if (name.empty() || !mySubsets->entryExists(name.c_str()))
    return;
  VornCollection *mc = collection();
  std::string text;
  bool first = true;
  // Each condition becomes one line. The relation's wording depends on the field, so the field's
  // relation row is looked up before the word; first marks the opening condition, which has none
  // before it to be joined to.
  for (CollectionStaticSubsetData *c : conditionsOf(conditionArray(mySubsets->lookup(name.c_str())))) {
    const std::string field = c->myFieldName ? c->myFieldName : "";
    std::string line = Tally_ConditionText(first, c->myPrecededByAND != 0, field,
                                           Tally_RelationWord(Tally_RelationRowOf(mc, field), c->myRelation),
                                           c->myMatchString ? c->myMatchString : "");
    // Relations without a value end without the blank.
    if (c->myRelation == '-' || c->myRelation == '+')
      line.pop_back();
    text += line + "\n";
    first = false;
  }
  // The whole text goes into the new editor in one insertion. The cursor is then put at 1, 1 so
  // that a long definition is read from its first condition.
  ed_subsetDef->insertText(text.c_str());
  ed_subsetDef->cursorSet(1, 1, 1);
}

// Passes the working table itself to the child dialog, so the callers refresh from mySubsets after
// OK. An empty name is used for a new subset. saved changes only on OK.
bool CollectionManageSubsets::runSubsetDialog(const std::string &name, std::string &saved) {
  CollectionSubsetDialog *d = CollectionSubsetDialog::create(this);
  d->uUserDataSet(uUserData());
  d->setInitialData(kTallyVirtual, Qel_CopyString(name.c_str()), mySubsets);
  bool cancelled = true;
  // The outcome and name are fetched while the callback runs, and the name is copied, so d isn't
  // needed once runModal() returns. The initial true makes Cancel the default outcome.
  d->runModal([&] {
    cancelled = d->didCancel(kTallyVirtual) != 0;
    if (!cancelled) {
      char *n = d->subsetName(kTallyVirtual);
      saved = n ? n : "";
    }
  });
  return !cancelled;
}

void CollectionManageSubsets::pb_editSubset_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_editSubset_Click", 1);
  const std::string name = selectedName();
  if (name.empty())
    return;
  // Noted before the dialog runs, while name is still what the subset is called. If "A" is in
  // effect and is saved as "B", myCurrentSubset becomes "B" below and doesn't go on naming an
  // entry that was renamed.
  const bool wasCurrent = Tally_SameText(name, myCurrentSubset ? myCurrentSubset : "");
  std::string saved;
  if (!runSubsetDialog(name, saved))
    return;
  refill(saved);
  if (wasCurrent)
    myCurrentSubset = Qel_CopyString(saved.c_str());
}

void CollectionManageSubsets::pb_newSubset_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_newSubset_Click", 1);
  std::string saved;
  if (!runSubsetDialog("", saved))
    return;
  refill(saved);
  // The table may have been empty until now, with both buttons disabled, and refill() doesn't
  // enable them.
  pb_editSubset->enable();
  pb_deleteSubset->enable();
}

void CollectionManageSubsets::pb_deleteSubset_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_deleteSubset_Click", 1);
  const std::string name = selectedName();
  if (name.empty())
    return;
  if (!Tally_YesOrNo(this, Tally_Format("Confirm deletion of subset '%s'?", name).c_str(), "Yes", "No"))
    return;
  // Taken before the row is deleted, because it also decides which row is selected next.
  const std::int32_t at = Grd_ListSelection(cb_subsets)[0];
  cb_subsets->deleteItems(at, 1);
  const std::int32_t left = cb_subsets->nItems();
  if (left == 0) {
    pb_editSubset->disable();
    pb_deleteSubset->disable();
    clearDefinition();
  } else {
    // With four rows, deleting row 3 leaves three and selects min(3, 2) = 2; deleting row 1
    // selects row 1, the one that moved up.
    cb_subsets->selectItem(std::min(at, left - 1), 1, 0, 0);
  }
  mySubsets->remove(name.c_str());
  // The definition is redrawn only after both the row and the entry are gone, so it shows the
  // neighbour that is now selected. With no rows left it has already been cleared.
  if (left > 0)
    showSelected();
  // A deleted subset can't stay in effect, so the name is reset to "", which the caller then reads
  // from currentSubset().
  if (Tally_SameText(name, myCurrentSubset ? myCurrentSubset : ""))
    myCurrentSubset = Qel_CopyString("");
}

// The copy goes back, and the collection is marked changed, only when it
// differs from the collection's subsets: opening and closing the manager
// leaves a clean collection clean.
void CollectionManageSubsets::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  VornCollection *mc = collection();
  if (mc && !Tally_SameSubsets(mySubsets, mc->subsets(kTallyVirtual))) {
    mc->setSubsets(kTallyVirtual, mySubsets);
    mc->setDirty(kTallyVirtual, 1);
  }
  // The flag is set before finish() so that didCancel() answers correctly as the dialog ends, also
  // when there was nothing to store.
  m_didCancel = 0;
  finish();
}

void CollectionManageSubsets::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  m_didCancel = 1;
  finish();
}

// The close box counts as OK: changes are compared and stored, not dropped.
void CollectionManageSubsets::CollectionManageSubsets_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionManageSubsets_Close", 1);
  pb_OK_Click(kTallyVirtual);
}

void CollectionManageSubsets::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  Tally_OpenHelpPage("CM_subset.html");
}

namespace {

using namespace dvreg;
using D = CollectionManageSubsets;

// Ties the registered names to member offsets and method thunks. A parm entry describes an
// argument of the entry before it, such as "current_subset" for setCurrentSubset, so such pairs
// must be moved together.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionManageSubsets"),
    constructor("CollectionManageSubsets", entry(&Grd_DialogInit<D>), "Create the subset manager"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Manage Subsets", "1.5", "3.81", "34.5", "25.94", "4"),
    field(kQelIDStaticText, "lbl_subsetname", offsetOf(&D::lbl_subsetname)),
    field(kQelIDComboBox, "cb_subsets", offsetOf(&D::cb_subsets)),
    field(kQelIDPushButton, "pb_editSubset", offsetOf(&D::pb_editSubset)),
    field(kQelIDPushButton, "pb_deleteSubset", offsetOf(&D::pb_deleteSubset)),
    field(kQelIDPushButton, "pb_newSubset", offsetOf(&D::pb_newSubset)),
    field(kQelIDStaticText, "lbl_subsetDefinition", offsetOf(&D::lbl_subsetDefinition)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDStaticText, "lbl1", offsetOf(&D::lbl1)),
    field(kQelIDStaticText, "lbl2", offsetOf(&D::lbl2)),
    field(kQelIDEditor, "ed_subsetDef", offsetOf(&D::ed_subsetDef)),
    field(kTallyIDDictionary, "mySubsets", offsetOf(&D::mySubsets)),
    field(kString, "myCurrentSubset", offsetOf(&D::myCurrentSubset)),
    field(kBoolean, "m_didCancel", offsetOf(&D::m_didCancel)),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The manager was cancelled"),
    virtualMethod(kVoid, "setCurrentSubset", thunk<&D::setCurrentSubset>(), "The subset in effect"),
    parm(kString, "current_subset"),
    virtualMethod(kString, "currentSubset", thunk<&D::currentSubset>(), "The subset in effect afterwards"),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "CollectionManageSubsets_Initialize",
                  thunk<&D::CollectionManageSubsets_Initialize>(), nullptr),
    virtualMethod(kVoid, "CollectionManageSubsets_Close", thunk<&D::CollectionManageSubsets_Close>(),
                  nullptr),
    virtualMethod(kVoid, "cb_subsets_ValueChanged", thunk<&D::cb_subsets_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "pb_editSubset_Click", thunk<&D::pb_editSubset_Click>(), nullptr),
    virtualMethod(kVoid, "pb_deleteSubset_Click", thunk<&D::pb_deleteSubset_Click>(), nullptr),
    virtualMethod(kVoid, "pb_newSubset_Click", thunk<&D::pb_newSubset_Click>(), nullptr),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>(), nullptr),
    endClass("CollectionManageSubsets.h"),
    end(),
};

// Fills in the type id. It has to come before phase2, which passes the id on, and before any call
// of create().
void phase1() { gTally_CollectionManageSubsetsID = Qel_FindOrAddObjectType("CollectionManageSubsets", 1); }

// Makes the class known under its id as a kind of dialog window; sizeof(D) gives the registry the
// size of an instance.
void phase2() {
  Qel_MakeID("CollectionManageSubsets", gTally_CollectionManageSubsetsID, kQelIDDialogWindow, sizeof(D),
             "The subset manager", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Exists for its initializer, which hands over the three phases at program start; the stored value
// isn't read here.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
