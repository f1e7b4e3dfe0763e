// CollectionSearchDialog and its registration.
#include "dialogs/CollectionSearchDialog.h"

#include <cassert>
#include <string>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/arrays.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "list/CollectionMaster.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"

// Runs a modal form over the criteria kept in the collection window, reached through the dialog's
// user data. Initialize copies the criteria into the controls, pb_ok_Click checks the input and
// writes them back, and both OK and Cancel end in endRun. The field is stored as a number: -1 for
// any field, -2 for the fields of the list display, otherwise a field's edit index. Rows of
// combo_field from kFirstField on run parallel to myFieldPositions, which turns a row back into
// that index. The user data must be set before the dialog starts.
std::int16_t gTally_CollectionSearchDialogID = 0;

namespace {

// Rows of combo_field. The first three are appended in this order by the constructor, so the
// numbers and the appendItem calls must change together.
constexpr std::int32_t kAnyField = 0, kListFields = 1, kSeparator = 2, kFirstField = 3;

// Turns a null text into an empty string, since building a std::string from a null pointer is
// undefined.
std::string textOf(const char *text) { return text ? text : ""; }

} // namespace

// The base gets 0 for visible, and show() comes last, so the window does not appear half built.
// txt_search and cb_search take the same rectangle; combo_field_ValueChanged decides which of the
// two is seen.
CollectionSearchDialog::CollectionSearchDialog(cQelScreenWindow *parent, const char *title, double x,
                                               double y, double width, double height, std::int32_t visible,
                                               std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(this, "Search for:", {1, 1.25, 3.94, 1}, 1, 0);
  txt_search = Grd_TextEdit(this, {5.56, 1.06, 24.44, 1.5}, 1, "");
  cb_search = Grd_ComboBox(this, {5.56, 1.06, 24.44, 1.5}, 1, 0);
  in_label = Grd_StaticText(this, "in:", {1, 3.69, 0.88, 1}, 1, 0);
  combo_field = Grd_ComboBox(this, {5.56, 3.56, 24.44, 1.5}, 0, 1);
  combo_field->appendItem("Any field");
  combo_field->appendItem("Any of the fields in the list display");
  combo_field->appendItem(std::string(48, '-').c_str());
  cb_case = Tally_CheckBox(this, "Match Upper/Lower Case", {1, 6.19, 10.75, 1.25}, 0);
  sep1 = Grd_Separator(this, {0, 8.56, 31.44, 0.12});
  pb_ok = Grd_PushButton(this, "OK", {1.5, 9.81, 5, 1.62});
  pb_ok->defaultSet(1);
  pb_cancel = Grd_PushButton(this, "Cancel", {24.94, 9.81, 5, 1.62});
  if (visible)
    show();
}

// Routes events to the virtual handlers. The result tells whether the event was used here; the
// comma expressions run the void handler and then yield true.
bool CollectionSearchDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                           Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionSearchDialog_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CollectionSearchDialog_Close(V), true;
  if (source == combo_field && message == kQelValueChangedEvent)
    return combo_field_ValueChanged(V, param1), true;
  if (source == pb_ok && message == kQelClickEvent)
    return pb_ok_Click(V), true;
  if (source == pb_cancel && message == kQelClickEvent)
    return pb_cancel_Click(V), true;
  return false;
}

// Checks the user data in steps before the cast: it must be a tagged value, not nil, with a
// non-null object of the CollectionMaster type or a kind of it. Anything else gives null.
CollectionMaster *CollectionSearchDialog::window() {
  Any data = uUserData();
  if (data.isNil() || !data.isTagged())
    return nullptr;
  auto *object = static_cast<cQelObject *>(data.payloadPointer());
  if (!object || !Qel_IsKindOf(object->typeID(), gTally_CollectionMasterID))
    return nullptr;
  return static_cast<CollectionMaster *>(object);
}

// Without a collection window the answer is false, so callers go on as in the list mode and must
// check window() themselves.
bool CollectionSearchDialog::inItemDetails() {
  CollectionMaster *w = window();
  return w && w->inItemDetailMode(kTallyVirtual);
}

std::int32_t CollectionSearchDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// Fills the controls from the window's present criteria. The window is a precondition and is
// asserted here.
void CollectionSearchDialog::CollectionSearchDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSearchDialog_Initialize", 1);
  CollectionMaster *w = window();
  assert(w && "the search dialog needs the collection window as its user data");
  const std::string current = textOf(w->mySearchString);
  cb_case->valueSet(w->mySearchCaseSensitive ? 1 : 0);
  if (!current.empty()) {
    txt_search->textSet(current.c_str());
    // The old text is selected so that typing replaces it.
    txt_search->selectAll();
  }
  // In the item details the field choice is hidden and its list gets no field rows; pb_ok_Click
  // therefore does not read it in this mode.
  if (inItemDetails()) {
    in_label->hide();
    combo_field->hide();
    txt_search->focusSet();
    return;
  }
  std::int32_t chosen = kAnyField;
  VornCollection *coll = w->collection();
  cQelArray *fields = coll ? coll->fields(kTallyVirtual) : nullptr;
  const std::int32_t n = fields ? fields->nElements() : 0;
  for (std::int32_t i = 0; i < n; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (f->hidden(kTallyVirtual))
      continue;
    // The row and its entry in myFieldPositions are added together, or later lookups would hit the
    // wrong field. With edit indexes 0, 1 (hidden) and 2, rows 3 and 4 stand for positions {0, 2};
    // a stored index of 2 gives chosen = 3 + 2 - 1 = 4.
    combo_field->appendItem(f->name(kTallyVirtual));
    myFieldPositions.push_back(f->editIndex(kTallyVirtual));
    if (!current.empty() && f->editIndex(kTallyVirtual) == w->mySearchFieldIndex)
      chosen = kFirstField + static_cast<std::int32_t>(myFieldPositions.size()) - 1;
  }
  // A stored -1, or the index of a field that is now hidden, matches no row and leaves the choice
  // at "Any field".
  if (!current.empty() && w->mySearchFieldIndex == -2)
    chosen = kListFields;
  combo_field->selectItem(chosen, 1, 0, 1);
  txt_search->focusSet();
}

// A field with a picklist of values offers them in place of the text box.
void CollectionSearchDialog::combo_field_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("combo_field_ValueChanged", 2, value);
  if (inItemDetails())
    return;
  // The text is read from the visible control before anything is switched, so that it can be
  // carried over to the other one.
  const std::string text = txt_search->myVisible ? textOf(txt_search->text()) : textOf(cb_search->text());
  const std::vector<std::int32_t> chosen = Grd_ListSelection(combo_field);
  CollectionPicklist *list = nullptr;
  VornCollection *coll = window() ? window()->collection() : nullptr;
  // The general rows and the separator have no entry in myFieldPositions. Row 4, for example,
  // reads entry 4 - 3 = 1.
  if (coll && chosen.size() == 1 && chosen[0] >= kFirstField &&
      chosen[0] - kFirstField < static_cast<std::int32_t>(myFieldPositions.size())) {
    cQelArray *fields = coll->fields(kTallyVirtual);
    auto *f =
        static_cast<VornCollectionEntry *>(fields->getPointer(myFieldPositions[chosen[0] - kFirstField]));
    const std::string key = textOf(f->picklist(kTallyVirtual));
    if (!key.empty())
      list = coll->picklist(kTallyVirtual, const_cast<char *>(key.c_str()));
  }
  // A missing or empty picklist falls through to the plain text box.
  if (list && list->myValues && list->myValues->nElements() > 0) {
    txt_search->hide();
    Tally_RefillList(cb_search, Grd_Strings(list->myValues));
    cb_search->textSet(text.c_str());
    cb_search->show();
    return;
  }
  cb_search->hide();
  txt_search->show();
  txt_search->textSet(text.c_str());
}

// Nothing is written to the window until all checks have passed, so a refused OK leaves the old
// criteria whole and the dialog open.
void CollectionSearchDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  CollectionMaster *w = window();
  assert(w && "the search dialog needs the collection window as its user data");
  const std::string text =
      Tally_TrimBlanks(txt_search->myVisible ? textOf(txt_search->text()) : textOf(cb_search->text()));
  if (text.empty())
    return Tally_StopAlert(this, "No search string specified!");
  // In the item details the stored field index is kept, and the next search in the list mode still
  // finds it.
  std::int32_t fieldIndex = w->mySearchFieldIndex;
  if (!inItemDetails()) {
    const std::vector<std::int32_t> chosen = Grd_ListSelection(combo_field);
    if (chosen.size() != 1)
      return Qel_Beep(1);
    if (chosen[0] == kSeparator)
      return Tally_StopAlert(this,
                             "The '--------------' separator is not a valid choice in the drop-down list.");
    if (chosen[0] == kAnyField)
      fieldIndex = -1;
    else if (chosen[0] == kListFields)
      fieldIndex = -2;
    else if (chosen[0] - kFirstField < static_cast<std::int32_t>(myFieldPositions.size()))
      fieldIndex = myFieldPositions[chosen[0] - kFirstField];
  }
  // The text is copied because the local string ends with this call.
  w->mySearchString = Qel_CopyString(text.c_str());
  w->mySearchCaseSensitive = cb_case->value() ? 1 : 0;
  w->mySearchFieldIndex = fieldIndex;
  myDidCancel = 0;
  endRun();
}

void CollectionSearchDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  myDidCancel = 1;
  endRun();
}

// The dialog lives in the collected memory, which runs no destructor: the
// positions' heap block is given back before the dialog ends.
void CollectionSearchDialog::endRun() {
  // Swapping with an empty temporary frees the block; clear() would keep the capacity.
  std::vector<std::int32_t>().swap(myFieldPositions);
  finish();
}

// Closing by the frame is a Cancel: no search runs with old or empty
// criteria.
void CollectionSearchDialog::CollectionSearchDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSearchDialog_Close", 1);
  pb_cancel_Click(kTallyVirtual);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionSearchDialog;

// Describes the class to the runtime by name and offset. A parm row belongs to the method row
// above it, so the order of rows matters.
const cQelTypeReg kTable[] = {
    beginClass("CollectionSearchDialog"),
    constructor("CollectionSearchDialog", entry(&Grd_DialogInit<D>), "Create the search dialog."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Search Collection Records", "1.56", "3.81", "31.44", "12.81", "4"),
    field(131, "label1", offsetOf(&D::label1)),
    field(kQelIDTextEdit, "txt_search", offsetOf(&D::txt_search)),
    field(120, "cb_case", offsetOf(&D::cb_case)),
    field(131, "in_label", offsetOf(&D::in_label)),
    field(kQelIDComboBox, "combo_field", offsetOf(&D::combo_field)),
    field("cwSeparator", "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDComboBox, "cb_search", offsetOf(&D::cb_search)),
    field(kBoolean, "myDidCancel", offsetOf(&D::myDidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled."),
    virtualMethod(kVoid, "CollectionSearchDialog_Initialize", thunk<&D::CollectionSearchDialog_Initialize>()),
    virtualMethod(kVoid, "CollectionSearchDialog_Close", thunk<&D::CollectionSearchDialog_Close>()),
    virtualMethod(kVoid, "combo_field_ValueChanged", thunk<&D::combo_field_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    endClass("CollectionSearchDialog.h"),
    end(),
};

void phase1() { gTally_CollectionSearchDialogID = Qel_FindOrAddObjectType("CollectionSearchDialog", 1); }

// Uses the ID set by phase1 and gives the runtime the object's size, which follows the C++ class
// through sizeof.
void phase2() {
  Qel_MakeID("CollectionSearchDialog", gTally_CollectionSearchDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog asking for the criteria of a search", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The initialiser hands over the three phases during static initialisation; no other code has to
// call them.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
