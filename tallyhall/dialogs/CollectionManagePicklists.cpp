// CollectionManagePicklists and its registration.
#include "dialogs/CollectionManagePicklists.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "dialogs/CollectionPicklistDialog.h"
#include "drovan/arrays.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "system/MediaLaunch.h"

// Lets the user edit a collection's picklists and the fields tied to them, working on copies until
// OK. Initialize copies the stored picklists, keyed there by number, into myPicklists, keyed by
// name, and puts each field's picklist number into myFieldPicklistIDs at the field's edit index.
// The clicks change only these two, then run cb_picklists_ValueChanged, which rebuilds the
// controls from them for the chosen name. OK turns both back into the collection's form, and
// Cancel leaves the collection as it was. Two trigger flags remember a field that was picked but
// not yet associated, so that OK can ask about it.
std::int16_t gTally_CollectionManagePicklistsID = 0;

namespace {

std::string text(const char *t) { return t ? t : ""; }

// Gives null for a nil or untagged value, a null object or an object of another type. The kind
// check must come before the cast, which does no checking of its own.
CollectionPicklist *picklistOf(Any value) {
  if (value.isNil() || !value.isTagged())
    return nullptr;
  auto *object = static_cast<cQelObject *>(value.payloadPointer());
  if (!object || !Qel_IsKindOf(object->typeID(), gTally_CollectionPicklistID))
    return nullptr;
  return static_cast<CollectionPicklist *>(object);
}

// Keeps the order of Tally_Entries and skips values that are not picklists. A null dictionary
// gives an empty list, so a collection without stored picklists needs no special case.
std::vector<CollectionPicklist *> picklistsIn(cQelDictionary *dict) {
  std::vector<CollectionPicklist *> out;
  if (!dict)
    return out;
  for (cQelDictionaryElement *e : Tally_Entries(dict))
    if (CollectionPicklist *p = picklistOf(e->value()))
      out.push_back(p);
  return out;
}

// Builds new name and value storage, so that editing the copy does not reach the collection's own
// picklist before OK.
CollectionPicklist *copyOf(CollectionPicklist *p) {
  auto *c = Qel_CreateInstance<CollectionPicklist>(gTally_CollectionPicklistID);
  c->myNumber = p->myNumber;
  c->myName = Qel_CopyString(text(p->myName).c_str());
  c->myStrict = p->myStrict;
  c->myValues = Grd_StringArray(Grd_Strings(p->myValues));
  return c;
}

// The number a field's reference names, or 0 when it is no integer.
std::int32_t referenceNumber(const std::string &ref) {
  // Nine digits at most keep the result within 32 bits, since 999999999 is below 2147483647. "12"
  // gives 12, while "", "-1" and "4a" give 0, which stands for no picklist throughout the dialog.
  if (ref.empty() || ref.find_first_not_of("0123456789") != std::string::npos || ref.size() > 9)
    return 0;
  return static_cast<std::int32_t>(std::strtol(ref.c_str(), nullptr, 10));
}

} // namespace

// Passes 0 for visibility to the base and shows the window only at the end, once every control
// exists. The controls are filled later, when the dialog init event reaches dispatchEvent.
CollectionManagePicklists::CollectionManagePicklists(cQelScreenWindow *parent, const char *title, double x,
                                                     double y, double width, double height,
                                                     std::int32_t visible, std::int32_t style,
                                                     std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units),
      triggerOriginalValue(gQel_NullString) {
  lbl_picklistname = Grd_StaticText(this, "Picklist:", {0.88, 5.19, 2.94, 1}, 1, 0);
  cb_picklists = Grd_ComboBox(this, {4.06, 5, 12.12, 1.5}, 0, 1);
  pb_editPicklist = Grd_PushButton(this, "Edit ...", {1, 7.31, 4.5, 1.62});
  pb_deletePicklist = Grd_PushButton(this, "Delete", {6.38, 7.31, 4.5, 1.62});
  pb_newPicklist = Grd_PushButton(this, "Create ...", {11.69, 7.31, 4.5, 1.62});
  lbl_picklistFields = Grd_StaticText(this, "Values in the selected picklist:", {1, 12, 11.12, 1}, 1, 0);
  lbl_picklistFields->disable();
  lb_picklistValues = Grd_ListBox(this, {1, 13.44, 15.44, 13.94}, false);
  lb_picklistValues->controlFontSet("courier", 10, 0);
  pb_OK = Grd_PushButton(this, "OK", {1.5, 29.06, 5, 1.62});
  pb_Cancel = Grd_PushButton(this, "Cancel", {14.5, 29.06, 5, 1.62});
  pb_Help = Grd_PushButton(this, "Help", {27.5, 29.06, 5, 1.62});
  sep1 = Grd_Separator(this, {0, 27.88, 34.5, 0.12});
  lbl_heading1 =
      Grd_StaticText(this, "A 'picklist' is a set of pre-defined choices for a short-text field.  During",
                     {4.19, 0.5, 24.94, 1}, 1, 0);
  // The heading reads by vertical position, 0.5, 1.56 and 2.62, so this label is the last line of
  // the sentence although it is created second.
  lbl_heading3 = Grd_StaticText(this, "data for the field by simply selecting a value from a drop-down list.",
                                {4.19, 2.62, 23.75, 1}, 1, 0);
  lbl_heading2 =
      Grd_StaticText(this, "data entry or editing, if a field is associated with a picklist you can enter",
                     {4.19, 1.56, 25.88, 1}, 1, 0);
  sep2 = Grd_Separator(this, {17.19, 4, 0.12, 23.88});
  sep3 = Grd_Separator(this, {0, 4, 34.44, 0.12});
  lbl_associatedFields =
      Grd_StaticText(this, "Fields associated with this picklist:", {17.94, 7.62, 12.69, 1}, 1, 0);
  lb_associatedFields = Grd_ListBox(this, {17.94, 9.06, 15.56, 7.88}, false);
  lbl_addAssociatedField =
      Grd_StaticText(this, "Associate a field with the picklist:", {17.94, 21, 12.12, 1}, 1, 0);
  cb_availableFields = Grd_ComboBox(this, {17.94, 22.44, 15.56, 1.5}, 0, 1);
  pb_associate = Grd_PushButton(this, "Associate", {20.88, 24.88, 10, 1.62});
  pb_removeAssociation = Grd_PushButton(this, "Remove Association", {20.88, 17.88, 10, 1.62});
  pb_copy = Grd_PushButton(this, "Copy picklist", {1, 9.69, 6.5, 1.62});
  pb_paste = Grd_PushButton(this, "Paste picklist", {9.69, 9.69, 6.5, 1.62});
  cb_strict = Tally_CheckBox(this, "Strict (field values must be in picklist)", {18.19, 5.19, 15.12, 1.5}, 0);
  if (visible)
    show();
}

// Answers true when a handler ran and false for an event this dialog does not handle. The handlers
// return void, so the comma supplies the true.
bool CollectionManagePicklists::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                              Any) {
  constexpr std::int32_t V = kTallyVirtual;
  using M = CollectionManagePicklists;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionManagePicklists_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CollectionManagePicklists_Close(V), true;
  if (message == kQelValueChangedEvent) {
    struct Changed {
      cQelObject *control;
      void (M::*run)(std::int32_t, std::int32_t);
    };
    // Built on each call because it holds this dialog's own control pointers. A new control whose
    // value changes matter needs a row here, or its event is answered with false.
    const Changed changed[] = {{cb_picklists, &M::cb_picklists_ValueChanged},
                               {lb_associatedFields, &M::lb_associatedFields_ValueChanged},
                               {cb_availableFields, &M::cb_availableFields_ValueChanged},
                               {cb_strict, &M::cb_strict_ValueChanged}};
    for (const Changed &c : changed)
      if (source == c.control)
        return (this->*c.run)(V, param1), true;
    return false;
  }
  if (message != kQelClickEvent)
    return false;
  struct Handler {
    cQelPushButton *button;
    void (M::*run)(std::int32_t);
  };
  // Clicks are matched by button pointer in the same way. A button missing from this table does
  // nothing when pressed.
  const Handler handlers[] = {{pb_editPicklist, &M::pb_editPicklist_Click},
                              {pb_deletePicklist, &M::pb_deletePicklist_Click},
                              {pb_newPicklist, &M::pb_newPicklist_Click},
                              {pb_OK, &M::pb_OK_Click},
                              {pb_Cancel, &M::pb_Cancel_Click},
                              {pb_Help, &M::pb_Help_Click},
                              {pb_associate, &M::pb_associate_Click},
                              {pb_removeAssociation, &M::pb_removeAssociation_Click},
                              {pb_copy, &M::pb_copy_Click},
                              {pb_paste, &M::pb_paste_Click}};
  for (const Handler &h : handlers)
    if (source == h.button)
      return (this->*h.run)(V), true;
  return false;
}

// The flag is set to 0 by a completed OK and to 1 by Cancel, in both cases just before finish(),
// so the caller should read it after the dialog has ended.
std::int32_t CollectionManagePicklists::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_didCancel;
}

// Collects the fields afresh on each call, in the collection's order. A missing collection or
// field array gives an empty list.
std::vector<VornCollectionEntry *> CollectionManagePicklists::fields() {
  std::vector<VornCollectionEntry *> out;
  VornCollection *coll = collection();
  cQelArray *all = coll ? coll->fields(kTallyVirtual) : nullptr;
  for (std::int32_t i = 0; all && i < all->nElements(); ++i)
    out.push_back(static_cast<VornCollectionEntry *>(all->getPointer(i)));
  return out;
}

// Empty unless exactly one row is selected. Callers take the empty string to mean that no picklist
// is chosen.
std::string CollectionManagePicklists::selectedName() {
  const std::vector<std::int32_t> chosen = Grd_ListSelection(cb_picklists);
  return chosen.size() == 1 ? text(cb_picklists->itemText(chosen[0])) : std::string();
}

// Looks only in the working copies, never in the collection. An empty or unknown name gives null,
// and the existence test runs before the lookup.
CollectionPicklist *CollectionManagePicklists::workingPicklist(const std::string &name) {
  if (name.empty() || !myPicklists->entryExists(name.c_str()))
    return nullptr;
  return picklistOf(myPicklists->lookup(name.c_str()));
}

CollectionPicklist *CollectionManagePicklists::chosenPicklist() { return workingPicklist(selectedName()); }

void CollectionManagePicklists::CollectionManagePicklists_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionManagePicklists_Initialize", 1);
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *coll = collection();
  assert(coll && "the picklist manager needs the collection as its user data");
  myPicklists = Qel_Dictionary(0);
  m_MaxPicklistNumber = 0;
  cQelDictionary *stored = coll->picklists(V);
  for (CollectionPicklist *p : picklistsIn(stored)) {
    // The name is the key here because the combo box offers names. This relies on names being
    // distinct, as the number plays no part in the lookup.
    myPicklists->insert(text(p->myName).c_str(), Any(p->typeID(), copyOf(p)));
    // Tracks the highest number in use so that adoptNew can go one above it. With stored numbers 2
    // and 5 the next new picklist gets 6, and the gap at 3 is not filled.
    m_MaxPicklistNumber = std::max(m_MaxPicklistNumber, p->myNumber);
  }
  const std::vector<VornCollectionEntry *> all = fields();
  // One slot per field, addressed by edit index and not by position in the list. With four fields
  // the slots are 0 to 3, so a field with index -1 or 4 is passed over here and wherever the slots
  // are read.
  myFieldPicklistIDs = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(all.size()));
  // A reference to no picklist is dropped here and reaches the collection
  // only with OK.
  for (VornCollectionEntry *f : all) {
    const std::int32_t at = f->editIndex(V);
    if (at < 0 || at >= myFieldPicklistIDs->nElements())
      continue;
    const std::string ref = text(f->picklist(V));
    // A reference counts only on a phrase-text field, as a positive integer that is a key of the
    // stored dictionary. The test uses stored and not myPicklists because only stored is keyed by
    // number.
    const bool valid = f->type(V) == kCollectionEntryTypePhraseText && stored && referenceNumber(ref) > 0 &&
                       stored->entryExists(ref.c_str());
    myFieldPicklistIDs->getLong(at) = valid ? referenceNumber(ref) : 0;
  }
  // Passes -1 so that no row is picked by number; the first row is selected just below instead.
  refillNames(-1);
  if (myPicklists->size() > 0) {
    cb_picklists->selectItem(0, 1, 0, 1);
    cb_picklists_ValueChanged(V, 0);
  } else {
    emptyAndDisable();
  }
  // The clipboard picklist is held in the application's globals, not in this dialog, so one copied
  // in an earlier run of the dialog can still be pasted.
  Tally_EnableIf(pb_paste, gDrovan_tallyhall.ClipboardPicklist != nullptr);
  // The refresh above may have set triggerCocked to 1. Both flags are put back so that the dialog
  // opens with no field choice pending; the next refresh arms the check again.
  triggerCocked = 0;
  triggerDoubleCocked = 0;
}

// Rebuilds the whole list, as names may have changed, and selects the row whose picklist has the
// given number. The number survives a rename, which the name does not.
void CollectionManagePicklists::refillNames(std::int32_t number) {
  cb_picklists->deleteItems(0, cb_picklists->nItems());
  std::int32_t position = 0;
  for (CollectionPicklist *p : picklistsIn(myPicklists)) {
    cb_picklists->appendItem(p->myName);
    if (p->myNumber == number)
      cb_picklists->selectItem(position, 1, 0, 1);
    // Advances for each row appended, so position stays equal to the row index in the combo box.
    ++position;
  }
}

// Puts the controls in the state for no chosen picklist. Create, Paste, OK, Cancel and Help are
// left alone, so the user can still add a picklist or leave.
void CollectionManagePicklists::emptyAndDisable() {
  lb_picklistValues->deleteItems(0, lb_picklistValues->nItems());
  lb_associatedFields->deleteItems(0, lb_associatedFields->nItems());
  cb_availableFields->deleteItems(0, cb_availableFields->nItems());
  for (cQelControl *c :
       {static_cast<cQelControl *>(pb_editPicklist), static_cast<cQelControl *>(pb_copy),
        static_cast<cQelControl *>(pb_deletePicklist), static_cast<cQelControl *>(pb_removeAssociation),
        static_cast<cQelControl *>(pb_associate), static_cast<cQelControl *>(cb_strict)})
    c->disable();
  cb_strict->valueSet(0);
  // With no picklist to associate, a change in the field combo box must not count as an unfinished
  // association.
  triggerCocked = 0;
}

// The central refresh, also called directly after each edit. The value argument is not used, which
// is why those callers pass 0; the chosen name is read from the combo box.
void CollectionManagePicklists::cb_picklists_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("cb_picklists_ValueChanged", 2, value);
  constexpr std::int32_t V = kTallyVirtual;
  // A pending field choice belonged to the lists about to be replaced, so it is forgotten.
  triggerDoubleCocked = 0;
  const std::string name = selectedName();
  if (name.empty())
    return emptyAndDisable();
  CollectionPicklist *p = workingPicklist(name);
  if (p) {
    Tally_RefillList(lb_picklistValues, Grd_Strings(p->myValues));
    cb_strict->valueSet(p->myStrict ? 1 : 0);
  }
  // Undoes emptyAndDisable for the controls that need only a picklist. The two association buttons
  // depend on the field lists and are set further down.
  for (cQelControl *c : {static_cast<cQelControl *>(pb_editPicklist), static_cast<cQelControl *>(cb_strict),
                         static_cast<cQelControl *>(pb_copy), static_cast<cQelControl *>(pb_deletePicklist)})
    c->enable();
  // Without a picklist the number is 0, which is also the mark of an unlinked slot. The number > 0
  // test below keeps unlinked fields from then showing as associated.
  const std::int32_t number = p ? p->myNumber : 0;
  std::vector<std::string> associated, available;
  // Splits the visible phrase-text fields in two. With number 3 and slots 3, 0 and 5, the first
  // field is associated and the other two are available, so a field tied to another picklist is
  // offered too.
  for (VornCollectionEntry *f : fields()) {
    if (f->hidden(V) || f->type(V) != kCollectionEntryTypePhraseText)
      continue;
    const std::int32_t at = f->editIndex(V);
    const bool linked = number > 0 && at >= 0 && at < myFieldPicklistIDs->nElements() &&
                        myFieldPicklistIDs->getLong(at) == number;
    (linked ? associated : available).push_back(text(f->name(V)));
  }
  Tally_RefillList(lb_associatedFields, associated);
  Tally_RefillList(cb_availableFields, available);
  if (!associated.empty())
    lb_associatedFields->selectItem(0, 1, 0, 1);
  Tally_EnableIf(pb_removeAssociation, !associated.empty());
  if (!available.empty())
    cb_availableFields->selectItem(0, 1, 0, 1);
  Tally_EnableIf(pb_associate, !available.empty());
  // Armed only after the lists are filled. The text now in the field combo box becomes the
  // baseline against which cb_availableFields_ValueChanged measures a choice by the user.
  triggerCocked = 1;
  triggerOriginalValue = Qel_CopyString(text(cb_availableFields->text()).c_str());
}

// Notes a field picked but not associated. With baseline "Title", picking "Author" sets the flag,
// and going back to "Title" does not clear it; a refresh or Associate does.
void CollectionManagePicklists::cb_availableFields_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("cb_availableFields_ValueChanged", 2, value);
  if (triggerCocked && text(cb_availableFields->text()) != text(triggerOriginalValue))
    triggerDoubleCocked = 1;
}

void CollectionManagePicklists::lb_associatedFields_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("lb_associatedFields_ValueChanged", 2, value);
  Tally_EnableIf(pb_removeAssociation, Grd_ListSelection(lb_associatedFields).size() == 1);
}

// Stores the number for the first field that has this name and a usable slot; 0 unlinks it. A name
// that matches no field changes nothing.
void CollectionManagePicklists::setFieldPicklist(const std::string &fieldName, std::int32_t number) {
  for (VornCollectionEntry *f : fields()) {
    const std::int32_t at = f->editIndex(kTallyVirtual);
    if (text(f->name(kTallyVirtual)) == fieldName && at >= 0 && at < myFieldPicklistIDs->nElements()) {
      myFieldPicklistIDs->getLong(at) = number;
      return;
    }
  }
}

// A slot holds a single number, so associating a field that belonged to another picklist moves it
// here. The pending flag is cleared because the choice is now carried out, and the refresh moves
// the field to the associated list.
void CollectionManagePicklists::pb_associate_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_associate_Click", 1);
  CollectionPicklist *p = chosenPicklist();
  if (!p)
    return Qel_Beep(1);
  triggerDoubleCocked = 0;
  const std::string field = text(cb_availableFields->text());
  triggerOriginalValue = Qel_CopyString(field.c_str());
  setFieldPicklist(field, p->myNumber);
  cb_picklists_ValueChanged(kTallyVirtual, 0);
}

// Beeps and changes nothing unless a picklist and exactly one associated field are chosen.
// Otherwise the field's slot goes back to 0 and the refresh lists it as available.
void CollectionManagePicklists::pb_removeAssociation_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_removeAssociation_Click", 1);
  const std::vector<std::int32_t> chosen = Grd_ListSelection(lb_associatedFields);
  if (!chosenPicklist() || chosen.size() != 1)
    return Qel_Beep(1);
  setFieldPicklist(text(lb_associatedFields->itemText(chosen[0])), 0);
  cb_picklists_ValueChanged(kTallyVirtual, 0);
}

// Writes to the working copy at once, so the setting is kept when the user switches to another
// picklist, but it reaches the collection only with OK.
void CollectionManagePicklists::cb_strict_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("cb_strict_ValueChanged", 2, value);
  if (CollectionPicklist *p = chosenPicklist())
    p->myStrict = value ? 1 : 0;
}

// Runs the definition dialog on the given picklist, or on null for a new one, with myPicklists
// handed over as well. The name is set only when the user did not cancel; otherwise the result is
// false and name is left as it was.
bool CollectionManagePicklists::runPicklistDialog(CollectionPicklist *picklist, std::string &name) {
  auto *dialog = Qel_CreateInstance<CollectionPicklistDialog>(
      gTally_CollectionPicklistDialogID, this, "Picklist Definition", 4.75, 4.31, 23.94, 29.81, 0, 11, 4);
  dialog->setInitialData(kTallyVirtual, picklist, myPicklists);
  dialog->uUserDataSet(Tally_CollectionAny(collection()));
  bool ok = false;
  dialog->runModal([&] {
    ok = !dialog->didCancel(kTallyVirtual);
    if (ok)
      name = text(dialog->picklistName(kTallyVirtual));
  });
  return ok;
}

void CollectionManagePicklists::pb_editPicklist_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_editPicklist_Click", 1);
  CollectionPicklist *p = chosenPicklist();
  if (!p)
    return;
  // Read before the dialog runs, because editing may change the name under which the picklist is
  // found. The number then leads refillNames back to the same row.
  const std::int32_t number = p->myNumber;
  std::string name;
  if (!runPicklistDialog(p, name))
    return;
  refillNames(number);
  cb_picklists_ValueChanged(kTallyVirtual, 0);
}

// Gives a created or pasted picklist its number and selects it. This relies on the definition
// dialog having entered it in myPicklists under the returned name. The counter does not go down on
// deletion, so a number is not handed out twice while the dialog is open.
void CollectionManagePicklists::adoptNew(const std::string &name) {
  ++m_MaxPicklistNumber;
  if (CollectionPicklist *made = workingPicklist(name))
    made->myNumber = m_MaxPicklistNumber;
  refillNames(m_MaxPicklistNumber);
  cb_picklists_ValueChanged(kTallyVirtual, 0);
}

void CollectionManagePicklists::pb_newPicklist_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_newPicklist_Click", 1);
  std::string name;
  if (!runPicklistDialog(nullptr, name))
    return;
  adoptNew(name);
  pb_copy->enable();
  cb_strict->valueSet(0);
}

void CollectionManagePicklists::pb_deletePicklist_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_deletePicklist_Click", 1);
  const std::vector<std::int32_t> chosen = Grd_ListSelection(cb_picklists);
  CollectionPicklist *p = chosenPicklist();
  if (chosen.size() != 1 || !p)
    return;
  // Both the name and the number are taken before the row is deleted, since selectedName reads the
  // combo box and would afterwards give the next picklist.
  const std::string name = selectedName();
  if (!Tally_YesOrNo(this, Tally_Format("Confirm deletion of picklist '%s'?", name).c_str(), "Yes", "No"))
    return;
  const std::int32_t number = p->myNumber;
  cb_picklists->deleteItems(chosen[0], 1);
  const std::int32_t left = cb_picklists->nItems();
  if (left == 0) {
    emptyAndDisable();
  } else {
    // Selects the row that moved up into the gap, or the new last row. Deleting row 2 of three
    // leaves two rows, and min(2, 1) selects row 1; deleting row 0 selects row 0 again.
    cb_picklists->selectItem(std::min(chosen[0], left - 1), 1, 0, 1);
    cb_picklists_ValueChanged(kTallyVirtual, 0);
  }
  // Unlinks the fields of the deleted picklist, so that OK does not write references to a number
  // that is no longer in the dictionary.
  for (std::int32_t i = 0; i < myFieldPicklistIDs->nElements(); ++i)
    if (myFieldPicklistIDs->getLong(i) == number)
      myFieldPicklistIDs->getLong(i) = 0;
  myPicklists->remove(name.c_str());
}

void CollectionManagePicklists::pb_copy_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_copy_Click", 1);
  CollectionPicklist *p = chosenPicklist();
  if (!p)
    return;
  // A separate snapshot, so later edits of the source picklist do not change what is pasted. The
  // copy starts as not strict whatever the source was.
  auto *clip = Qel_CreateInstance<CollectionPicklist>(gTally_CollectionPicklistID);
  clip->myNumber = p->myNumber;
  clip->myName = Qel_CopyString(("Copy of " + text(p->myName)).c_str());
  clip->myValues = Grd_StringArray(Grd_Strings(p->myValues));
  clip->myStrict = 0;
  gDrovan_tallyhall.ClipboardPicklist = clip;
  pb_paste->enable();
}

// The clipboard picklist serves as the starting content of the definition dialog. The number it
// took from its source is not kept for the pasted picklist, as adoptNew assigns a fresh one.
void CollectionManagePicklists::pb_paste_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_paste_Click", 1);
  CollectionPicklist *clip = gDrovan_tallyhall.ClipboardPicklist;
  if (!clip)
    return;
  std::string name;
  if (!runPicklistDialog(clip, name))
    return;
  adoptNew(name);
}

void CollectionManagePicklists::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  constexpr std::int32_t V = kTallyVirtual;
  const std::string chosen = selectedName();
  // The question appears only when a field choice is pending. It must come before the next check,
  // because associating refills the associated list that the check counts.
  if (triggerDoubleCocked &&
      Tally_YesOrNo(
          this,
          ("You picked '" + text(cb_availableFields->text()) +
           "' as a field to associate with the picklist '" + chosen +
           "'.\n\n\nHowever, you didn't click the 'Associate' button to complete the association.\n\n\n"
           "Do you want to make this association?")
              .c_str(),
          "Yes", "No"))
    pb_associate_Click(V);
  // Staying returns before anything is written, so the collection is untouched and the working
  // copies keep the edits made so far.
  if (lb_associatedFields->nItems() == 0 && !chosen.empty() &&
      Tally_YesOrNo(this,
                    ("There are no fields associated with the currently selected picklist (" + chosen +
                     ").\n\n\nDo you want to stay in this dialog to complete the association of '" + chosen +
                     "' with one or more fields?")
                        .c_str(),
                    "Stay in dialog", "Exit from dialog"))
    return;
  // Changes the key from name back to number in text form, the form in which fields refer to
  // picklists. A picklist numbered 7 is stored under "7".
  cQelDictionary *result = Qel_Dictionary(1);
  for (CollectionPicklist *p : picklistsIn(myPicklists))
    result->insert(std::to_string(p->myNumber).c_str(), Any(p->typeID(), p));
  // Rewrites the reference of every field, hidden ones and other types included. Slot 7 becomes
  // "7", while 0 or an index outside the array becomes an empty reference, which also clears the
  // invalid ones found at the start.
  for (VornCollectionEntry *f : fields()) {
    const std::int32_t at = f->editIndex(V);
    const std::int32_t number =
        at >= 0 && at < myFieldPicklistIDs->nElements() ? myFieldPicklistIDs->getLong(at) : 0;
    f->setPicklist(V, Qel_CopyString(number ? std::to_string(number).c_str() : ""));
  }
  VornCollection *coll = collection();
  coll->setPicklists(V, result);
  // Marks the collection as changed on each completed OK, without comparing old and new content.
  coll->setDirty(V, 1);
  m_didCancel = 0;
  finish();
}

// Nothing needs undoing, since the edits were made on working copies. A picklist put on the
// clipboard stays there.
void CollectionManagePicklists::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  m_didCancel = 1;
  finish();
}

// Closing the window counts as OK and not as Cancel: edits are saved, the same questions are
// asked, and an answer to stay leaves the dialog unfinished.
void CollectionManagePicklists::CollectionManagePicklists_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionManagePicklists_Close", 1);
  pb_OK_Click(kTallyVirtual);
}

void CollectionManagePicklists::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  // No separator is added, so BaseDirectory has to end with one: "docs/" gives
  // "docs/CM_picklists.html".
  const std::string url = text(gDrovan_tallyhall.BaseDirectory) + "CM_picklists.html";
  LaunchURL(const_cast<char *>(url.c_str()), nullptr);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionManagePicklists;

// Describes the class to the runtime by name, tying fields to member offsets and methods to
// thunks. The order matters: a parm row belongs to the constructor or method row before it.
// Renaming or adding a listed member means changing its row too.
const cQelTypeReg kTable[] = {
    beginClass("CollectionManagePicklists"),
    constructor("CollectionManagePicklists", entry(&Grd_DialogInit<D>), "Create the picklist manager."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Manage Picklists", "1.5", "3.81", "34.5", "32.12", "4"),
    field(kQelIDComboBox, "cb_picklists", offsetOf(&D::cb_picklists)),
    field(kQelIDPushButton, "pb_editPicklist", offsetOf(&D::pb_editPicklist)),
    field(kQelIDPushButton, "pb_deletePicklist", offsetOf(&D::pb_deletePicklist)),
    field(kQelIDPushButton, "pb_newPicklist", offsetOf(&D::pb_newPicklist)),
    field(kQelIDListBox, "lb_picklistValues", offsetOf(&D::lb_picklistValues)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDListBox, "lb_associatedFields", offsetOf(&D::lb_associatedFields)),
    field(kQelIDComboBox, "cb_availableFields", offsetOf(&D::cb_availableFields)),
    field(kQelIDPushButton, "pb_associate", offsetOf(&D::pb_associate)),
    field(kQelIDPushButton, "pb_removeAssociation", offsetOf(&D::pb_removeAssociation)),
    field(kQelIDPushButton, "pb_copy", offsetOf(&D::pb_copy)),
    field(kQelIDPushButton, "pb_paste", offsetOf(&D::pb_paste)),
    field(120, "cb_strict", offsetOf(&D::cb_strict)),
    field("cDictionary", "myPicklists", offsetOf(&D::myPicklists)),
    field(arrayOf(kLong), "myFieldPicklistIDs", offsetOf(&D::myFieldPicklistIDs)),
    field(kLong, "m_MaxPicklistNumber", offsetOf(&D::m_MaxPicklistNumber)),
    field(kBoolean, "m_didCancel", offsetOf(&D::m_didCancel)),
    field(kBoolean, "triggerCocked", offsetOf(&D::triggerCocked)),
    field(kBoolean, "triggerDoubleCocked", offsetOf(&D::triggerDoubleCocked)),
    field(kString, "triggerOriginalValue", offsetOf(&D::triggerOriginalValue)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled."),
    virtualMethod(kVoid, "CollectionManagePicklists_Initialize",
                  thunk<&D::CollectionManagePicklists_Initialize>()),
    virtualMethod(kVoid, "CollectionManagePicklists_Close", thunk<&D::CollectionManagePicklists_Close>()),
    virtualMethod(kVoid, "cb_picklists_ValueChanged", thunk<&D::cb_picklists_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_editPicklist_Click", thunk<&D::pb_editPicklist_Click>()),
    virtualMethod(kVoid, "pb_deletePicklist_Click", thunk<&D::pb_deletePicklist_Click>()),
    virtualMethod(kVoid, "pb_newPicklist_Click", thunk<&D::pb_newPicklist_Click>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>()),
    virtualMethod(kVoid, "lb_associatedFields_ValueChanged", thunk<&D::lb_associatedFields_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "cb_availableFields_ValueChanged", thunk<&D::cb_availableFields_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_associate_Click", thunk<&D::pb_associate_Click>()),
    virtualMethod(kVoid, "pb_removeAssociation_Click", thunk<&D::pb_removeAssociation_Click>()),
    virtualMethod(kVoid, "pb_copy_Click", thunk<&D::pb_copy_Click>()),
    virtualMethod(kVoid, "pb_paste_Click", thunk<&D::pb_paste_Click>()),
    virtualMethod(kVoid, "cb_strict_ValueChanged", thunk<&D::cb_strict_ValueChanged>()),
    parm(kLong, "value"),
    endClass("CollectionManagePicklists.h"),
    end(),
};

// Obtains the type ID that phase2 passes on with the object size, so it has to run first.
void phase1() {
  gTally_CollectionManagePicklistsID = Qel_FindOrAddObjectType("CollectionManagePicklists", 1);
}

void phase2() {
  Qel_MakeID("CollectionManagePicklists", gTally_CollectionManagePicklistsID, kQelIDDialogWindow, sizeof(D),
             "Dialog managing the picklists of a collection", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The value is not used; the initializer is there for its effect, handing over the three phases
// during static initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
