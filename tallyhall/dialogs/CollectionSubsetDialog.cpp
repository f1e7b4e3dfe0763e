// The subset-definition dialog and its registration.
#include "dialogs/CollectionSubsetDialog.h"

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/controls.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Edits a named list of conditions joined by AND or OR. Initialize copies the subset's conditions
// from the dictionary into m_Conditions, and the add, modify, remove and clear handlers change
// that array and the list box side by side. Row i of the list must stay the text of condition i,
// and m_nConditions their count. The field chosen decides which relation combo is shown, and field
// and relation together decide where the value is typed. The dictionary is changed in pb_ok_Click
// alone, so setInitialData must come before the dialog starts and Cancel has nothing to restore.
std::int16_t gTally_CollectionSubsetDialogID = 0;

namespace {

constexpr std::int32_t kSeparatorRow = 1; // the dashed line under "Any text field"

// Copies a condition with its strings, so that the dialog edits its own objects and not those in
// the dictionary. Null strings become empty ones.
CollectionStaticSubsetData *copyOf(CollectionStaticSubsetData *c) {
  auto *d = Qel_CreateInstance<CollectionStaticSubsetData>(gTally_CollectionStaticSubsetDataID);
  d->myPrecededByAND = c->myPrecededByAND;
  d->myFieldName = Qel_CopyString(c->myFieldName ? c->myFieldName : "");
  d->myRelation = c->myRelation;
  d->myMatchString = Qel_CopyString(c->myMatchString ? c->myMatchString : "");
  return d;
}

// Visibility is part of the dialog's state: which relation combo and which value box is shown
// tells the other methods what applies.
bool shown(cQelWindow *w) { return w->myVisible != 0; }

} // namespace

// The four relation combos share one rectangle, as do txt_box and cb_box. showRelations and
// checkForComboBox keep the right one in view, so a new control in these places must be handled
// there too.
CollectionSubsetDialog::CollectionSubsetDialog(cQelScreenWindow *parent, const char *title, double x,
                                               double y, double width, double height, std::int32_t visible,
                                               std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), mySubsetName(Qel_CopyString("")) {
  label1 = Grd_StaticText(this, "Subset name:", {0.5, 1.06, 5.06, 1}, 1, 0);
  txt_subsetName = Grd_TextEdit(this, {6.19, 0.94, 22.38, 1.5}, 1, "");
  // These two rows come before the fields that Initialize appends. Row 0 stands for no particular
  // field and row 1 is kSeparatorRow.
  combo_field = Grd_ComboBox(this, {0.5, 3.25, 11.88, 1.5}, 0, 1, "Any text field\n----------------------");
  combo_any_contains =
      Grd_ComboBox(this, {12.62, 3.25, 7.81, 1.5}, 0, 1, Tally_RelationItems(RelationRow::AnyField));
  combo_contains = Grd_ComboBox(this, {12.62, 3.25, 7.81, 1.5}, 0, 0, Tally_RelationItems(RelationRow::Text));
  combo_operator =
      Grd_ComboBox(this, {12.62, 3.25, 7.81, 1.5}, 0, 0, Tally_RelationItems(RelationRow::Number));
  combo_date_operator =
      Grd_ComboBox(this, {12.62, 3.25, 7.81, 1.5}, 0, 0, Tally_RelationItems(RelationRow::Date));
  // All combos start on their first row, because singleSelection would otherwise give -1 and an
  // add request would be refused.
  for (cQelComboBox *c :
       {combo_field, combo_any_contains, combo_contains, combo_operator, combo_date_operator})
    c->selectItem(0, 1, 0, 0);
  txt_box = Grd_TextEdit(this, {20.75, 3.25, 18.75, 1.5}, 1, "");
  cb_box = Grd_ComboBox(this, {20.75, 3.25, 18.75, 1.5}, 1, 0);
  pb_Add = Grd_PushButton(this, "Add to Subset", {1, 5.62, 8, 1.62});
  pb_AndAdd = Grd_PushButton(this, "AND into Subset", {11, 5.62, 8, 1.62});
  pb_OrAdd = Grd_PushButton(this, "OR into Subset", {21, 5.62, 8, 1.62});
  pb_modify = Grd_PushButton(this, "Modify Line", {31, 5.62, 8, 1.62});
  list = Grd_ListBox(this, {0, 8.06, 40, 7.94}, false);
  list->SetTypeID(kQelIDListBox);
  pb_Remove = Grd_PushButton(this, "Remove from Subset", {6.69, 16.88, 10, 1.62});
  pb_Clear = Grd_PushButton(this, "Clear entire Subset", {23.31, 16.88, 10, 1.62});
  sep1 = Grd_Separator(this, {0, 19.38, 40, 0.12});
  pb_ok = Grd_PushButton(this, "OK", {1.5, 20.25, 5, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {17.5, 20.25, 5, 1.62});
  pb_Help = Grd_PushButton(this, "Help", {33.69, 20.25, 5, 1.62});
  // Add is the default button, not OK, which suits entering several conditions in a row.
  defaultButtonSet(pb_Add);
  // An empty array from the start lets getConditions return one even before Initialize has run.
  m_Conditions = Qel_Array(gTally_CollectionStaticSubsetDataID, 0);
  if (visible)
    show();
}

// Passes 0 for visible: the dialog is built hidden, and the caller can still call setInitialData
// before running it.
CollectionSubsetDialog *CollectionSubsetDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                                       double y, double width, double height,
                                                       std::int32_t style) {
  auto *d = Qel_CreateInstance<CollectionSubsetDialog>(gTally_CollectionSubsetDialogID, parent, title, x, y,
                                                       width, height, 0, style, 4);
  return d;
}

// Finds the handler by comparing the source with the controls in two small tables. The tables are
// built from the member pointers on each call, so they follow the controls of this instance.
bool CollectionSubsetDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                           Any) {
  constexpr std::int32_t V = kTallyVirtual;
  using D = CollectionSubsetDialog;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionSubsetDialog_Initialize(V), true;
  if (message == kQelValueChangedEvent) {
    struct Changed {
      cQelWindow *control;
      void (D::*run)(std::int32_t, std::int32_t);
    };
    const Changed handlers[] = {{list, &D::list_ValueChanged},
                                {combo_field, &D::combo_field_ValueChanged},
                                {combo_operator, &D::combo_operator_ValueChanged},
                                {combo_date_operator, &D::combo_date_operator_ValueChanged},
                                {combo_contains, &D::combo_contains_ValueChanged}};
    // The handlers are called through member pointers; since they are virtual, an override in a
    // derived class is the one that runs.
    for (const Changed &h : handlers)
      if (source == h.control)
        return (this->*h.run)(V, param1), true;
    // Value changes of other controls, such as cb_box and combo_any_contains, are left unhandled.
    return false;
  }
  // The close box is Cancel.
  if (source == this && message == kQelCloseEvent)
    return pb_cancel_Click(V), true;
  if (message != kQelClickEvent)
    return false;
  struct Click {
    cQelPushButton *button;
    void (D::*run)(std::int32_t);
  };
  const Click clicks[] = {
      {pb_ok, &D::pb_ok_Click},         {pb_cancel, &D::pb_cancel_Click}, {pb_Add, &D::pb_Add_Click},
      {pb_AndAdd, &D::pb_AndAdd_Click}, {pb_OrAdd, &D::pb_OrAdd_Click},   {pb_Remove, &D::pb_Remove_Click},
      {pb_Clear, &D::pb_Clear_Click},   {pb_modify, &D::pb_modify_Click}, {pb_Help, &D::pb_Help_Click}};
  for (const Click &c : clicks)
    if (source == c.button)
      return (this->*c.run)(V), true;
  return false;
}

// ---- Accessors ------------------------------------------------------------------------------

cQelArray *CollectionSubsetDialog::getConditions(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "getConditions", 1);
  return m_Conditions;
}

std::int32_t CollectionSubsetDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_DidCancel;
}

// A null or empty name means a new subset; any other name must be an entry of the dictionary. The
// name is copied, while the dictionary is the caller's own and is changed on OK.
void CollectionSubsetDialog::setInitialData(std::int32_t dispatch, char *name, cQelDictionary *subsetDict) {
  TALLY_CALLUP_VOID("setInitialData", 3, name, subsetDict);
  mySubsetName = Qel_CopyString(name ? name : "");
  myExistingSubsets = subsetDict;
}

// After OK this is the name the subset was stored under, or empty when it was deleted. After
// Cancel it is still the name given to setInitialData.
char *CollectionSubsetDialog::subsetName(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("subsetName", 1);
  return mySubsetName;
}

// Makes no range check; callers keep i from 0 to m_nConditions - 1.
CollectionStaticSubsetData *CollectionSubsetDialog::condition(std::int32_t i) {
  return static_cast<CollectionStaticSubsetData *>(m_Conditions->getPointer(i));
}

std::string CollectionSubsetDialog::lineOf(std::int32_t i) {
  CollectionStaticSubsetData *c = condition(i);
  const std::string field = c->myFieldName ? c->myFieldName : "";
  return Tally_ConditionText(i == 0, c->myPrecededByAND != 0, field,
                             Tally_RelationWord(Tally_RelationRowOf(collection(), field), c->myRelation),
                             c->myMatchString ? c->myMatchString : "");
}

// Gives -1 both for no selection and for several, so callers need one test. It serves the combos
// as well as the list.
std::int32_t CollectionSubsetDialog::singleSelection(cQelListBox *box) {
  const std::vector<std::int32_t> selected = Grd_ListSelection(box);
  return selected.size() == 1 ? selected[0] : -1;
}

// Both buttons act on the selected line, so they are switched together.
void CollectionSubsetDialog::setRemoveModify(bool on) {
  Tally_EnableIf(pb_Remove, on);
  Tally_EnableIf(pb_modify, on);
}

// Text breaks out to the final return, which also gives the function a result for a value outside
// the cases.
cQelComboBox *CollectionSubsetDialog::comboOf(RelationRow row) {
  switch (row) {
  case RelationRow::AnyField: return combo_any_contains;
  case RelationRow::Number: return combo_operator;
  case RelationRow::Date: return combo_date_operator;
  case RelationRow::Text: break;
  }
  return combo_contains;
}

// Callers pass selectFirst when the field has changed, as the old relation may not apply to it.
// list_ValueChanged passes false because it selects the stored relation itself.
void CollectionSubsetDialog::showRelations(RelationRow row, bool selectFirst) {
  cQelComboBox *mine = comboOf(row);
  for (cQelComboBox *c : {combo_any_contains, combo_contains, combo_operator, combo_date_operator})
    Grd_ShowIf(c, c == mine);
  if (selectFirst)
    mine->selectItem(0, 1, 0, 0);
}

// ---- Initialisation -------------------------------------------------------------------------

void CollectionSubsetDialog::CollectionSubsetDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSubsetDialog_Initialize", 1);
  VornCollection *mc = collection();
  cQelArray *fields = mc ? mc->fields(kTallyVirtual) : nullptr;
  for (std::int32_t i = 0, n = mc ? mc->nFields(kTallyVirtual) : 0; fields && i < n; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    // Hidden fields are not offered, so a row number in this combo is no field index; the handlers
    // go back from the row to the field by its name.
    if (f && !f->hidden(kTallyVirtual))
      combo_field->appendItem(f->name(kTallyVirtual));
  }
  combo_field->selectItem(0, 1, 0, 0);
  const bool editing = mySubsetName && *mySubsetName;
  m_Conditions = Qel_Array(gTally_CollectionStaticSubsetDataID, 0);
  m_nConditions = 0;
  if (editing) {
    // Editing presumes that the caller's dictionary holds the named subset; a missing entry is
    // reported as a program error.
    if (!myExistingSubsets || !myExistingSubsets->entryExists(mySubsetName))
      Qel_UserAssert("CollectionSubsetDialog", 26);
    Any stored = myExistingSubsets->lookup(mySubsetName);
    auto *conditions = static_cast<cQelArray *>(stored.payloadPointer());
    // Null entries are dropped and the count advances only for copies made: {A, null, B} gives A
    // at 0, B at 1 and m_nConditions 2.
    for (std::int32_t i = 0, n = conditions ? conditions->nElements() : 0; i < n; ++i)
      if (auto *c = static_cast<CollectionStaticSubsetData *>(conditions->getPointer(i)))
        m_Conditions->set(static_cast<cQelObject *>(copyOf(c)), m_nConditions++);
    Tally_TextSet(txt_subsetName, mySubsetName);
  } else {
    // The suggested name is selected so that typing replaces it.
    Tally_TextSet(txt_subsetName, "new subset");
    txt_subsetName->selectAll();
  }
  for (std::int32_t i = 0; i < m_nConditions; ++i)
    list->appendItem(lineOf(i).c_str());
  if (editing)
    txt_box->focusSet();
  else
    txt_subsetName->focusSet();
  setRemoveModify(false);
  checkForComboBox(kTallyVirtual);
}

// ---- Field, relation and value --------------------------------------------------------------

void CollectionSubsetDialog::combo_field_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("combo_field_ValueChanged", 2, position);
  const std::int32_t p = singleSelection(combo_field);
  if (p < 0)
    return;
  const bool separator = p == kSeparatorRow;
  // The dashed line is no field, so adding is disabled while it is chosen. Modify Line is not
  // switched here; processAddRequest refuses the separator for it.
  for (cQelPushButton *b : {pb_Add, pb_AndAdd, pb_OrAdd})
    Tally_EnableIf(b, !separator);
  if (separator) {
    showRelations(RelationRow::Text, true);
  } else if (p == 0) {
    showRelations(RelationRow::AnyField, true);
  } else {
    char *name = combo_field->itemText(p);
    // The kind of the field, looked up in the collection by its name, picks the text, number or
    // date relations.
    showRelations(Tally_RelationRowOf(collection(), name ? name : ""), true);
  }
  // A relation without a value may have hidden the box before. It must be back before
  // checkForComboBox, which returns early when neither value box is shown.
  txt_box->show();
  checkForComboBox(kTallyVirtual);
}

void CollectionSubsetDialog::combo_operator_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("combo_operator_ValueChanged", 2, position);
  // The first three relations compare with a value; from position 3 on there is none to type, so
  // the box is hidden. The same split holds for dates and is used again in list_ValueChanged.
  Grd_ShowIf(txt_box, position < 3);
  checkForComboBox(kTallyVirtual);
}

void CollectionSubsetDialog::combo_date_operator_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("combo_date_operator_ValueChanged", 2, position);
  Grd_ShowIf(txt_box, position < 3);
  checkForComboBox(kTallyVirtual);
}

void CollectionSubsetDialog::combo_contains_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("combo_contains_ValueChanged", 2, position);
  // Text relations 0 to 3 take a value, one more than for numbers and dates.
  if (position < 4) {
    txt_box->show();
  } else {
    // With both boxes hidden, checkForComboBox finds no value box and leaves them so.
    cb_box->hide();
    txt_box->hide();
  }
  checkForComboBox(kTallyVirtual);
}

// IS and IS NOT on a field with a picklist take their value from the
// picklist's combo; everything else from the plain value box. The value
// typed so far moves with the switch.
void CollectionSubsetDialog::checkForComboBox(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("checkForComboBox", 1);
  // Picklists are offered for text relations only, so with another relation combo in view the
  // picklist combo must go.
  if (!shown(combo_contains)) {
    cb_box->hide();
    return;
  }
  std::string value;
  if (shown(txt_box))
    value = Tally_TrimBlanks(txt_box->text());
  else if (shown(cb_box))
    value = Tally_TrimBlanks(cb_box->text());
  else
    return;
  const std::int32_t relation = singleSelection(combo_contains);
  if (relation < 0)
    return Qel_Beep(1);
  cQelArray *values = nullptr;
  // Rows 2 and 3 of the text relations are IS and IS NOT; reordering those items would break this
  // test.
  if (relation == 2 || relation == 3) {
    const std::int32_t p = singleSelection(combo_field);
    if (p < 0)
      return Qel_Beep(1);
    VornCollection *mc = collection();
    // Rows 0 and 1 name no field, so they never lead to a picklist and the plain box is used.
    char *name = p > kSeparatorRow ? combo_field->itemText(p) : nullptr;
    VornCollectionEntry *f = name && mc ? mc->getField(kTallyVirtual, name) : nullptr;
    char *picklistName = f ? f->picklist(kTallyVirtual) : nullptr;
    CollectionPicklist *pl =
        picklistName && *picklistName ? mc->picklist(kTallyVirtual, picklistName) : nullptr;
    // An empty picklist counts as none, or the user would be left with a list without choices.
    if (pl && pl->myValues && pl->myValues->nElements() > 0)
      values = pl->myValues;
  }
  if (values) {
    txt_box->hide();
    // The old items go first, as they may come from another field's picklist.
    cb_box->deleteItems(0, cb_box->nItems());
    cb_box->uAppendItems(values);
    cb_box->textSet(value.c_str());
    cb_box->show();
    return;
  }
  cb_box->hide();
  // The value written back is the trimmed one, so blanks typed around it disappear.
  Tally_TextSet(txt_box, value);
  txt_box->show();
}

// ---- Conditions -----------------------------------------------------------------------------

void CollectionSubsetDialog::processAddRequest(std::int32_t dispatch, std::int32_t pos, std::int32_t isAdd) {
  TALLY_CALLUP_VOID("processAddRequest", 3, pos, isAdd);
  // The plain box is read when it is shown and also when neither box is, so the combo is read only
  // while it is the visible one.
  const bool fromBox = shown(txt_box) || !shown(cb_box);
  std::string value = Tally_TrimBlanks(fromBox ? txt_box->text() : cb_box->text());
  // The test includes visibility because relations without a value hide the box; for them an empty
  // value is right.
  if (value.empty() && shown(txt_box)) {
    Tally_NoteAlert(this, "A value must be entered for the comparison.");
    Tally_SelectField(txt_box);
    return;
  }
  const std::int32_t p = singleSelection(combo_field);
  if (p < 0)
    return Qel_Beep(1);
  if (p == kSeparatorRow) {
    Tally_StopAlert(this, "The '--------------' separator is not a valid choice in the drop-down list.");
    return;
  }
  std::string fieldName;
  RelationRow row = RelationRow::AnyField;
  // For row 0 the field name stays empty. That empty name is how "Any text field" is stored, and
  // list_ValueChanged recognises it by this.
  if (p > 0) {
    char *name = combo_field->itemText(p);
    VornCollection *mc = collection();
    VornCollectionEntry *f = name && mc ? mc->getField(kTallyVirtual, name) : nullptr;
    if (!f)
      return Qel_Beep(1);
    // Name and type come from the field itself, and the type decides which relation combo is read
    // below.
    fieldName = f->name(kTallyVirtual);
    row = Tally_RelationRowOfType(f->type(kTallyVirtual));
  }
  // The relation's row is turned into the code that is stored. The same row has another meaning in
  // another combo, hence the row kind goes with it. A zero code means no usable relation.
  const char code = Tally_RelationCode(row, singleSelection(comboOf(row)));
  if (!code)
    return Qel_Beep(1);
  // These two codes take no match string. The hidden box may still hold text from an earlier
  // relation, which must not be stored with them.
  if (code == '-' || code == '+')
    value.clear();
  auto *c = Qel_CreateInstance<CollectionStaticSubsetData>(gTally_CollectionStaticSubsetDataID);
  c->myPrecededByAND = isAdd ? 1 : 0;
  c->myFieldName = Qel_CopyString(fieldName.c_str());
  c->myRelation = code;
  c->myMatchString = Qel_CopyString(value.c_str());
  if (pos >= 0 && pos < m_nConditions) {
    // The slot is set before lineOf, which reads the condition back from the array.
    m_Conditions->set(static_cast<cQelObject *>(c), pos);
    list->itemTextSet(lineOf(pos).c_str(), pos);
    list->selectItem(pos, 1, 0, 1);
  } else {
    // The new condition goes behind the last one: with two present it gets position 2 and the
    // count becomes 3.
    pos = m_nConditions++;
    m_Conditions->set(static_cast<cQelObject *>(c), pos);
    list->appendItem(lineOf(pos).c_str());
    list->selectItem(pos, 1, 0, 1);
    // The box is emptied for the next condition after an append. After a modify the value stays,
    // matching the line still selected.
    Tally_TextSet(txt_box, "");
  }
  setRemoveModify(true);
  txt_box->focusSet();
}

// Stores AND as the join, the same as the AND button. For a first condition the flag is kept but
// lineOf shows no join word.
void CollectionSubsetDialog::pb_Add_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Add_Click", 1);
  processAddRequest(kTallyVirtual, m_nConditions, 1);
}

void CollectionSubsetDialog::pb_AndAdd_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_AndAdd_Click", 1);
  processAddRequest(kTallyVirtual, m_nConditions, 1);
}

// An OR into an empty list is stored as AND: the first condition has
// nothing to be joined to.
void CollectionSubsetDialog::pb_OrAdd_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OrAdd_Click", 1);
  processAddRequest(kTallyVirtual, m_nConditions, m_nConditions == 0 ? 1 : 0);
}

// Rewrites the selected line from the controls and keeps its AND or OR; the join cannot be changed
// here. The final call sets the value box to suit the field and relation again.
void CollectionSubsetDialog::pb_modify_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_modify_Click", 1);
  const std::int32_t i = singleSelection(list);
  if (i < 0 || i >= m_nConditions)
    return;
  processAddRequest(kTallyVirtual, i, condition(i)->myPrecededByAND);
  checkForComboBox(kTallyVirtual);
}

// Loads the selected condition into the controls, so that it can be changed and put back with
// Modify Line. Without a single valid selection the line buttons are disabled and the controls
// keep what they hold.
void CollectionSubsetDialog::list_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("list_ValueChanged", 2, position);
  const std::int32_t i = singleSelection(list);
  if (i < 0 || i >= m_nConditions) {
    setRemoveModify(false);
    checkForComboBox(kTallyVirtual);
    return;
  }
  setRemoveModify(true);
  CollectionStaticSubsetData *c = condition(i);
  const std::string field = c->myFieldName ? c->myFieldName : "";
  if (field.empty()) {
    combo_field->selectItem(0, 1, 0, 0);
    // Called directly to put buttons, relations and value box in the state for this field. It also
    // selects the first relation, so the stored one has to be selected afterwards.
    combo_field_ValueChanged(kTallyVirtual, 0);
    showRelations(RelationRow::AnyField, false);
    combo_any_contains->selectItem(Tally_RelationPosition(RelationRow::AnyField, c->myRelation), 1, 0, 0);
    txt_box->show();
  } else {
    const std::int32_t at = combo_field->search(field.c_str(), 0);
    // When the field is not in the combo, for instance because it is hidden, the combo keeps its
    // old row while relation and value are still loaded.
    if (at >= 0) {
      combo_field->selectItem(at, 1, 0, 0);
      combo_field_ValueChanged(kTallyVirtual, at);
    }
    const RelationRow row = Tally_RelationRowOf(collection(), field);
    const std::int32_t relation = Tally_RelationPosition(row, c->myRelation);
    showRelations(row, false);
    comboOf(row)->selectItem(relation, 1, 0, 0);
    // The limit is the number of relations that take a value: 4 for text, 3 for numbers and dates.
    // Text relation 3 shows the box, number relation 3 hides it.
    Grd_ShowIf(txt_box, relation < (row == RelationRow::Text ? 4 : 3));
  }
  // The value goes into txt_box first; checkForComboBox then moves it to the picklist combo if the
  // relation is IS or IS NOT and the field has a picklist.
  Tally_TextSet(txt_box, c->myMatchString ? c->myMatchString : "");
  checkForComboBox(kTallyVirtual);
}

void CollectionSubsetDialog::pb_Remove_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Remove_Click", 1);
  std::int32_t pos = singleSelection(list);
  // Without a single selection the first line is taken.
  if (pos < 0)
    pos = 0;
  // Removing the last remaining condition is the same as clearing, which also disables the line
  // buttons.
  if (m_nConditions <= 1 || pos >= m_nConditions) {
    if (m_nConditions <= 1)
      pb_Clear_Click(kTallyVirtual);
    return;
  }
  // The later conditions move down one place to close the gap. Removing 0 from {A, B, C} gives {B,
  // C, C}, and the surplus slot at the end is then taken off, keeping the array as long as the
  // count.
  for (std::int32_t i = pos; i + 1 < m_nConditions; ++i)
    m_Conditions->set(m_Conditions->getPointer(i + 1), i);
  --m_nConditions;
  m_Conditions->adjustSize(-1, 0, 0);
  list->deleteItems(pos, 1);
  if (pos == 0) {
    // The new first line loses its join word; its flag stays as it was.
    char *first = list->itemText(0);
    std::string line = first ? first : "";
    // rfind with position 0 tests whether the line begins with "AND". Four characters go for "AND
    // " and three for "OR ", so "OR Title" becomes "Title". The min keeps substr from throwing on
    // a shorter line.
    line = line.rfind("AND", 0) == 0 ? line.substr(std::min<std::size_t>(4, line.size()))
                                     : line.substr(std::min<std::size_t>(3, line.size()));
    list->itemTextSet(line.c_str(), 0);
  }
  // The selection stays at the same row, or moves up when the last one went: removing row 2 of
  // three leaves a count of 2 and selects row 1.
  list->selectItem(std::min(pos, m_nConditions - 1), 1, 0, 1);
  pb_Remove->enable();
}

void CollectionSubsetDialog::pb_Clear_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Clear_Click", 1);
  // A new array is made instead of emptying the old one, so whoever holds the old one keeps its
  // contents.
  m_Conditions = Qel_Array(gTally_CollectionStaticSubsetDataID, 0);
  m_nConditions = 0;
  list->deleteItems(0, list->nItems());
  setRemoveModify(false);
}

// ---- OK, Cancel, Help -----------------------------------------------------------------------

void CollectionSubsetDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  std::string name = Tally_TrimBlanks(txt_subsetName->text());
  const std::string old = mySubsetName ? mySubsetName : "";
  if (name.empty()) {
    Tally_StopAlert(this, "You must provide a subset name.");
    return Tally_SelectField(txt_subsetName);
  }
  // Keeping the subset's own name is no clash, although the dictionary has it. When "Jazz" is
  // edited, "Jazz" passes but the name of another existing subset is refused. A new subset has no
  // old name, so any existing name is refused.
  const bool sameSubset = !old.empty() && Tally_SameText(name, old);
  if (!sameSubset && myExistingSubsets && myExistingSubsets->entryExists(name.c_str())) {
    Tally_StopAlert(this, Tally_Format("Another subset already exists with the name '%s'.", name).c_str());
    return Tally_SelectField(txt_subsetName);
  }
  if (m_nConditions == 0) {
    // An empty list means deletion, but just for an existing subset under its own name. A new or
    // renamed one must have conditions.
    if (!sameSubset) {
      Tally_StopAlert(this, "No conditions have been defined for the subset.");
      return;
    }
    if (!Tally_YesOrNo(this, Tally_Format("No conditions defined; delete the '%s' subset?", name).c_str(),
                       "Yes", "No"))
      return;
    if (myExistingSubsets)
      myExistingSubsets->remove(old.c_str());
    // The empty name tells the caller, through subsetName, that the subset was deleted.
    name.clear();
  } else if (myExistingSubsets) {
    // Out with the old entry first, also when only the letter case changed,
    // so that the dictionary keeps the name as typed.
    if (!old.empty())
      myExistingSubsets->remove(old.c_str());
    // The array is stored with a type code for an array of conditions, and Initialize reads it
    // back as such when the subset is edited again.
    myExistingSubsets->insert(name.c_str(),
                              Any(Qel_MakeArrayCode(gTally_CollectionStaticSubsetDataID, 1), m_Conditions));
  }
  // The results are set before finish(), so they are in place when the run ends and the caller
  // asks for them.
  m_DidCancel = 0;
  mySubsetName = Qel_CopyString(name.c_str());
  finish();
}

// Also serves the close box. Only the flag is set: the edits were made on copies.
void CollectionSubsetDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  m_DidCancel = 1;
  finish();
}

void CollectionSubsetDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  Tally_OpenHelpPage("CM_subset.html");
}

// ---- Registration ---------------------------------------------------------------------------

namespace {

using namespace dvreg;
using D = CollectionSubsetDialog;

// The runtime finds fields and methods by these names and offsets. Each parm row describes an
// argument of the method above it, and the dispatch argument is not listed.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionSubsetDialog"),
    constructor("CollectionSubsetDialog", entry(&Grd_DialogInit<D>), "Create the subset-definition dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Define Subset", "0.56", "3", "40", "23", "4"),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDListBox, "list", offsetOf(&D::list)),
    field(kQelIDComboBox, "combo_field", offsetOf(&D::combo_field)),
    field(kQelIDTextEdit, "txt_box", offsetOf(&D::txt_box)),
    field(kQelIDPushButton, "pb_Add", offsetOf(&D::pb_Add)),
    field(kQelIDPushButton, "pb_AndAdd", offsetOf(&D::pb_AndAdd)),
    field(kQelIDPushButton, "pb_OrAdd", offsetOf(&D::pb_OrAdd)),
    field(kQelIDPushButton, "pb_Remove", offsetOf(&D::pb_Remove)),
    field(kQelIDPushButton, "pb_Clear", offsetOf(&D::pb_Clear)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDComboBox, "combo_operator", offsetOf(&D::combo_operator)),
    field(kQelIDComboBox, "combo_date_operator", offsetOf(&D::combo_date_operator)),
    field(kQelIDPushButton, "pb_modify", offsetOf(&D::pb_modify)),
    field(kQelIDComboBox, "combo_contains", offsetOf(&D::combo_contains)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDComboBox, "combo_any_contains", offsetOf(&D::combo_any_contains)),
    field(kQelIDStaticText, "label1", offsetOf(&D::label1)),
    field(kQelIDTextEdit, "txt_subsetName", offsetOf(&D::txt_subsetName)),
    field(kQelIDComboBox, "cb_box", offsetOf(&D::cb_box)),
    field(kLong, "m_nConditions", offsetOf(&D::m_nConditions)),
    field(arrayOf("CollectionStaticSubsetData"), "m_Conditions", offsetOf(&D::m_Conditions)),
    field(kBoolean, "m_DidCancel", offsetOf(&D::m_DidCancel)),
    field(kString, "mySubsetName", offsetOf(&D::mySubsetName)),
    field(kTallyIDDictionary, "myExistingSubsets", offsetOf(&D::myExistingSubsets)),
    virtualMethod(arrayOf("CollectionStaticSubsetData"), "getConditions", thunk<&D::getConditions>(),
                  "The conditions as edited"),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled"),
    virtualMethod(kVoid, "processAddRequest", thunk<&D::processAddRequest>(), "Put a condition at pos"),
    parm(kLong, "pos"),
    parm(kBoolean, "isAdd"),
    virtualMethod(kVoid, "setInitialData", thunk<&D::setInitialData>(),
                  "The subset to edit and the dictionary"),
    parm(kString, "subset_name"),
    parm(kTallyIDDictionary, "subset_dict"),
    virtualMethod(kString, "subsetName", thunk<&D::subsetName>(),
                  "The name stored under, empty when deleted"),
    virtualMethod(kVoid, "checkForComboBox", thunk<&D::checkForComboBox>(), "Offer the picklist for IS"),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "CollectionSubsetDialog_Initialize", thunk<&D::CollectionSubsetDialog_Initialize>(),
                  nullptr),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    virtualMethod(kVoid, "list_ValueChanged", thunk<&D::list_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "combo_field_ValueChanged", thunk<&D::combo_field_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "pb_Add_Click", thunk<&D::pb_Add_Click>(), nullptr),
    virtualMethod(kVoid, "pb_AndAdd_Click", thunk<&D::pb_AndAdd_Click>(), nullptr),
    virtualMethod(kVoid, "pb_OrAdd_Click", thunk<&D::pb_OrAdd_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Remove_Click", thunk<&D::pb_Remove_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Clear_Click", thunk<&D::pb_Clear_Click>(), nullptr),
    virtualMethod(kVoid, "combo_operator_ValueChanged", thunk<&D::combo_operator_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "combo_date_operator_ValueChanged", thunk<&D::combo_date_operator_ValueChanged>(),
                  nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "pb_modify_Click", thunk<&D::pb_modify_Click>(), nullptr),
    virtualMethod(kVoid, "combo_contains_ValueChanged", thunk<&D::combo_contains_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>(), nullptr),
    endClass("CollectionSubsetDialog.h"),
    end(),
};

void phase1() { gTally_CollectionSubsetDialogID = Qel_FindOrAddObjectType("CollectionSubsetDialog", 1); }

// Runs on the ID from phase1; sizeof keeps the registered size in step with the class.
void phase2() {
  Qel_MakeID("CollectionSubsetDialog", gTally_CollectionSubsetDialogID, kQelIDDialogWindow, sizeof(D),
             "The subset-definition dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Registers the phases during static initialisation, without a call from elsewhere.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
