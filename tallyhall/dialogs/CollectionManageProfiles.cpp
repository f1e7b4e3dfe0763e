// The field-profile manager and its registration.
#include "dialogs/CollectionManageProfiles.h"

#include <algorithm>
#include <vector>

#include "GRRegTable.h"
#include "base/DictionaryRange.h"
#include "dialogs/CollectionProfileDialog.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Shows a dialog that lists named field profiles and the fields of the selected one.
// Initialization copies the collection's table into myProfiles, and create, edit and delete then
// work on that table and the controls. After a create or edit the combo is rebuilt from
// myProfiles, while a delete takes out one row and its entry together. Selections made by the user
// or by code end in cb_profiles_ValueChanged, which looks the name up and lists its fields. OK
// compares the table with the collection's before handing it over. The registration phases must
// have run before create() can use the type id.
std::int16_t gTally_CollectionManageProfilesID = 0;

namespace {

// Nil and a null conversion result both become an empty string, so callers can build a std::string
// without a null check. The price is that a missing value and an empty one look the same.
std::string textOf(Any v) {
  const char *s = v.isNil() ? nullptr : Qel_AnyToString(v, 0);
  return s ? s : "";
}

// Takes a snapshot of name and text pairs in the order Tally_Entries yields them. The strings are
// copies, so the result stays usable when the dictionary changes later. A null dictionary gives an
// empty list, which is what lets initialization run without a collection.
std::vector<std::pair<std::string, std::string>> entriesOf(cQelDictionary *dict) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!dict)
    return out;
  for (cQelDictionaryElement *e : Tally_Entries(dict))
    out.emplace_back(e->name() ? e->name() : "", textOf(e->value()));
  return out;
}

} // namespace

// The size test is needed because the sizes are unsigned: 8 - 10 would wrap to a huge count of
// blanks. With name "Year", width 8 and type "num" the row is "Year", four blanks, "[num]". A name
// of width or more characters is kept whole, with the bracket right after it.
std::string Tally_ProfileFieldRow(const std::string &name, std::size_t width, const std::string &type) {
  const std::string fill(name.size() < width ? width - name.size() : 0, ' ');
  return name + fill + "[" + type + "]";
}

// The base class gets 0 for visible whatever the caller asked for, and show() comes last, so the
// window isn't shown before its controls exist. The combo is still empty at this point; the
// initialization event fills it.
CollectionManageProfiles::CollectionManageProfiles(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  lbl1 =
      Grd_StaticText(this, "A 'field profile' is a customized choice of a set of fields (and their order).",
                     {0.88, 0.5, 25.62, 1}, 1, 0, 1);
  lbl2 = Grd_StaticText(
      this, "Each field profile is named, and its definition is saved as part of your collection.",
      {0.88, 1.56, 28.44, 1}, 1, 0, 1);
  lbl3 = Grd_StaticText(
      this, "A field profile lets you easily display and export your collection in a customized way.",
      {0.88, 2.62, 30.44, 1}, 1, 0, 1);
  lbl_profilename = Grd_StaticText(this, "Profile:", {0.88, 5.19, 2.5, 1}, 1, 0, 1);
  cb_profiles = Grd_ComboBox(this, {4.06, 5, 13.94, 1.5}, 0, 1);
  pb_editProfile = Grd_PushButton(this, "Edit Profile...", {18.62, 4.94, 7, 1.62});
  pb_deleteProfile = Grd_PushButton(this, "Delete Profile", {26.12, 4.94, 7, 1.62});
  pb_newProfile = Grd_PushButton(this, "Create New Profile ...", {24.44, 7.25, 8.69, 1.62});
  lbl_profileFields = Grd_StaticText(this, "Fields in the selected profile:", {1, 8.44, 10.38, 1}, 1, 0);
  lbl_profileFields->disable();
  lb_profileFields = Grd_ListBox(this, {1, 9.69, 32.25, 11.38}, false);
  lb_profileFields->SetTypeID(kQelIDListBox);
  // Tally_ProfileFieldRow lines up the types with blanks, which works only in a fixed-pitch font.
  // In a proportional one the brackets would no longer form a column.
  lb_profileFields->controlFontSet("courier", 10, 0);
  sep1 = Grd_Separator(this, {0, 22.88, 34.5, 0.12});
  pb_OK = Grd_PushButton(this, "OK", {1.5, 24.06, 5, 1.62});
  pb_Cancel = Grd_PushButton(this, "Cancel", {14.5, 24.06, 5, 1.62});
  pb_Help = Grd_PushButton(this, "Help", {27.5, 24.06, 5, 1.62});
  if (visible)
    show();
}

CollectionManageProfiles *CollectionManageProfiles::create(cQelScreenWindow *parent, const char *title,
                                                           double x, double y, double width, double height,
                                                           std::int32_t style) {
  // The 0 is visible, so the constructor doesn't call show() and the caller decides when the
  // dialog appears.
  auto *d = Qel_CreateInstance<CollectionManageProfiles>(gTally_CollectionManageProfilesID, parent, title, x,
                                                         y, width, height, 0, style, 4);
  return d;
}

// Returns true when a handler took the message and false otherwise. Initialization and close count
// only if this dialog itself is the source. The handlers return void, so the comma operator
// supplies the true.
bool CollectionManageProfiles::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                             Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionManageProfiles_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CollectionManageProfiles_Close(V), true;
  if (source == cb_profiles && message == kQelValueChangedEvent)
    return cb_profiles_ValueChanged(V, param1), true;
  if (message != kQelClickEvent)
    return false;
  struct Handler {
    cQelPushButton *button;
    void (CollectionManageProfiles::*run)(std::int32_t);
  };
  // Built on each call from the current member pointers. A static table would keep the buttons of
  // the first dialog instance, and clicks in a later one would be compared with the wrong
  // pointers.
  const Handler handlers[] = {{pb_editProfile, &CollectionManageProfiles::pb_editProfile_Click},
                              {pb_deleteProfile, &CollectionManageProfiles::pb_deleteProfile_Click},
                              {pb_newProfile, &CollectionManageProfiles::pb_newProfile_Click},
                              {pb_OK, &CollectionManageProfiles::pb_OK_Click},
                              {pb_Cancel, &CollectionManageProfiles::pb_Cancel_Click},
                              {pb_Help, &CollectionManageProfiles::pb_Help_Click}};
  for (const Handler &h : handlers)
    if (source == h.button)
      return (this->*h.run)(V), true;
  return false;
}

// Tells something only after the OK or Cancel handler has run; before that it holds 0, the same
// value as after OK.
std::int32_t CollectionManageProfiles::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_didCancel;
}

void CollectionManageProfiles::CollectionManageProfiles_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionManageProfiles_Initialize", 1);
  myProfiles = Qel_Dictionary(0);
  VornCollection *mc = collection();
  // Each text is duplicated on its way into myProfiles, so the working table shares no value
  // strings with the collection and Cancel has nothing to undo.
  for (const auto &[name, value] : entriesOf(mc ? mc->fieldProfiles(kTallyVirtual) : nullptr))
    myProfiles->insert(name.c_str(), Any(Qel_CopyString(value.c_str())));
  // The empty name asks for no particular row, so row 0 is selected if there is one.
  refill("");
}

// Gives "" unless exactly one row is selected and has text. The handlers take "" to mean there is
// nothing to act on.
std::string CollectionManageProfiles::selectedName() {
  const std::vector<std::int32_t> selected = Grd_ListSelection(cb_profiles);
  if (selected.size() != 1)
    return "";
  char *text = cb_profiles->itemText(selected[0]);
  return text ? text : "";
}

// The box holds every name of the table in its order; the row named
// `select` (any case; else row 0) is selected and shown.
void CollectionManageProfiles::refill(const std::string &select) {
  cQelListBox *box = cb_profiles;
  box->deleteItems(0, box->nItems());
  std::int32_t row = 0, at = 0;
  for (const auto &entry : entriesOf(myProfiles)) {
    box->appendItem(entry.first.c_str());
    // An empty select is not compared, so it can't match an entry without a name. If several names
    // match, the last one wins.
    if (!select.empty() && Tally_SameText(entry.first, select))
      at = row;
    ++row;
  }
  const bool any = row > 0;
  // Edit and Delete need a selected profile, and a filled box has one after this method, so their
  // state follows the row count. Create stays enabled, being the way out of an empty table.
  Tally_EnableIf(pb_editProfile, any);
  Tally_EnableIf(pb_deleteProfile, any);
  if (!any) {
    lb_profileFields->deleteItems(0, lb_profileFields->nItems());
    return;
  }
  box->selectItem(at, 1, 0, 0);
  showSelected();
}

// Runs the handler for the current selection directly, so the field list is refreshed without
// relying on an event from selectItem.
void CollectionManageProfiles::showSelected() {
  const std::vector<std::int32_t> selected = Grd_ListSelection(cb_profiles);
  cb_profiles_ValueChanged(kTallyVirtual, selected.empty() ? -1 : selected[0]);
}

// The profile is found by the combo's selected text; position goes only to the callup macro. With
// no name, no collection or no such entry it returns early and leaves the field list as it was.
void CollectionManageProfiles::cb_profiles_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("cb_profiles_ValueChanged", 2, position);
  const std::string name = selectedName();
  VornCollection *mc = collection();
  if (name.empty() || !mc || !myProfiles->entryExists(name.c_str()))
    return;
  const std::string value = textOf(myProfiles->lookup(name.c_str()));
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::int32_t n = mc->nFields(kTallyVirtual);
  // The width is measured over all the collection's fields, not just the profile's, so the type
  // column stays in place when another profile is chosen. If the longest name has 12 characters,
  // width becomes 14, and a name of 5 gets 9 blanks before its bracket.
  std::size_t width = 0;
  for (std::int32_t i = 0; fields && i < n; ++i)
    if (auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i)))
      width = std::max(width, std::string(f->name(kTallyVirtual)).size());
  width += 2;
  lb_profileFields->deleteItems(0, lb_profileFields->nItems());
  // Rows follow the order of the returned positions, which is how the profile's own field order
  // reaches the list. A position whose entry is null gets no row.
  for (std::int32_t p : Tally_ProfilePositions(value, n)) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(p));
    const char *type = f ? f->typeAsShortString(kTallyVirtual) : nullptr;
    if (f)
      lb_profileFields->appendItem(
          Tally_ProfileFieldRow(f->name(kTallyVirtual), width, type ? type : "").c_str());
  }
}

// The child dialog receives myProfiles itself, not a copy, and that is why both callers rebuild
// the combo from the table after OK. saved is written only on OK; after Cancel it keeps what the
// caller put in.
bool CollectionManageProfiles::runProfileDialog(const std::string &name, const std::string &value,
                                                std::string &saved) {
  CollectionProfileDialog *d = CollectionProfileDialog::create(this);
  d->setInitialData(kTallyVirtual, Qel_CopyString(name.c_str()), Qel_CopyString(value.c_str()), myProfiles);
  d->uUserDataSet(uUserData());
  bool cancelled = true;
  // The result is read inside the callback and the name is copied into a std::string, so nothing
  // after runModal() touches d. cancelled starts as true, so if the callback didn't run, that
  // would count as Cancel.
  d->runModal([&] {
    cancelled = d->didCancel(kTallyVirtual) != 0;
    if (!cancelled) {
      char *n = d->profileName(kTallyVirtual);
      saved = n ? n : "";
    }
  });
  return !cancelled;
}

void CollectionManageProfiles::pb_editProfile_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_editProfile_Click", 1);
  const std::string name = selectedName();
  if (name.empty())
    return;
  std::string saved;
  // Selecting by the returned name rather than the old one keeps the profile selected when it was
  // saved under a new name.
  if (runProfileDialog(name, textOf(myProfiles->lookup(name.c_str())), saved))
    refill(saved);
}

void CollectionManageProfiles::pb_newProfile_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_newProfile_Click", 1);
  std::string saved;
  // Empty name and text start the child dialog without an existing profile.
  if (runProfileDialog("", "", saved))
    refill(saved);
}

void CollectionManageProfiles::pb_deleteProfile_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_deleteProfile_Click", 1);
  const std::string name = selectedName();
  if (name.empty())
    return;
  if (!Tally_YesOrNo(this, Tally_Format("Confirm deletion of profile '%s'?", name).c_str(), "Yes", "No"))
    return;
  // The row must be read before deleteItems() removes it. A nonempty name means that exactly one
  // row was selected, hence the index 0.
  const std::int32_t at = Grd_ListSelection(cb_profiles)[0];
  cb_profiles->deleteItems(at, 1);
  myProfiles->remove(name.c_str());
  const std::int32_t left = cb_profiles->nItems();
  if (left == 0) {
    pb_editProfile->disable();
    pb_deleteProfile->disable();
    lb_profileFields->deleteItems(0, lb_profileFields->nItems());
    return;
  }
  // Selects the row that moved up, or the new last row. Of three rows, deleting row 0 selects
  // min(0, 1) = 0, and deleting row 2 selects min(2, 1) = 1.
  cb_profiles->selectItem(std::min(at, left - 1), 1, 0, 0);
  showSelected();
}

namespace {

// Compares the pairs in table order, so a changed name, text or order makes the tables differ, and
// case counts. A null table equals an empty one.
bool sameProfiles(cQelDictionary *a, cQelDictionary *b) { return entriesOf(a) == entriesOf(b); }

} // namespace

// The copy goes back, and the collection is marked changed, only when it
// differs from the collection's table: opening and closing the manager
// leaves a clean collection clean.
void CollectionManageProfiles::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  VornCollection *mc = collection();
  if (mc && !sameProfiles(myProfiles, mc->fieldProfiles(kTallyVirtual))) {
    mc->setFieldProfiles(kTallyVirtual, myProfiles);
    mc->setDirty(kTallyVirtual, 1);
  }
  // Set before finish(), so the flag is already right for whoever asks didCancel() when the dialog
  // ends. Without a collection nothing is stored, but the dialog still closes as OK.
  m_didCancel = 0;
  finish();
}

void CollectionManageProfiles::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  m_didCancel = 1;
  finish();
}

// Closing the window keeps the edits, because it goes through the OK handler; only the Cancel
// button drops them.
void CollectionManageProfiles::CollectionManageProfiles_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionManageProfiles_Close", 1);
  pb_OK_Click(kTallyVirtual);
}

void CollectionManageProfiles::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  Tally_OpenHelpPage("CM_profiles.html");
}

namespace {

using namespace dvreg;
using D = CollectionManageProfiles;

// Describes the class to the type registry by name and member offset. The order matters: a parm
// entry belongs to the constructor or method before it, as "position" does to
// cb_profiles_ValueChanged. A method whose signature changes needs its entry changed too.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionManageProfiles"),
    constructor("CollectionManageProfiles", entry(&Grd_DialogInit<D>), "Create the field-profile manager"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Manage Field Profiles", "1.5", "3.81", "34.5", "27", "4"),
    field(kQelIDStaticText, "lbl_profilename", offsetOf(&D::lbl_profilename)),
    field(kQelIDComboBox, "cb_profiles", offsetOf(&D::cb_profiles)),
    field(kQelIDPushButton, "pb_editProfile", offsetOf(&D::pb_editProfile)),
    field(kQelIDPushButton, "pb_deleteProfile", offsetOf(&D::pb_deleteProfile)),
    field(kQelIDPushButton, "pb_newProfile", offsetOf(&D::pb_newProfile)),
    field(kQelIDStaticText, "lbl_profileFields", offsetOf(&D::lbl_profileFields)),
    field(kQelIDListBox, "lb_profileFields", offsetOf(&D::lb_profileFields)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDStaticText, "lbl1", offsetOf(&D::lbl1)),
    field(kQelIDStaticText, "lbl3", offsetOf(&D::lbl3)),
    field(kQelIDStaticText, "lbl2", offsetOf(&D::lbl2)),
    field(kTallyIDDictionary, "myProfiles", offsetOf(&D::myProfiles)),
    field(kBoolean, "m_didCancel", offsetOf(&D::m_didCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The manager was cancelled"),
    virtualMethod(kVoid, "CollectionManageProfiles_Initialize",
                  thunk<&D::CollectionManageProfiles_Initialize>(), nullptr),
    virtualMethod(kVoid, "CollectionManageProfiles_Close", thunk<&D::CollectionManageProfiles_Close>(),
                  nullptr),
    virtualMethod(kVoid, "cb_profiles_ValueChanged", thunk<&D::cb_profiles_ValueChanged>(), nullptr),
    parm(kLong, "position"),
    virtualMethod(kVoid, "pb_editProfile_Click", thunk<&D::pb_editProfile_Click>(), nullptr),
    virtualMethod(kVoid, "pb_deleteProfile_Click", thunk<&D::pb_deleteProfile_Click>(), nullptr),
    virtualMethod(kVoid, "pb_newProfile_Click", thunk<&D::pb_newProfile_Click>(), nullptr),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>(), nullptr),
    endClass("CollectionManageProfiles.h"),
    end(),
};

// Obtains the type id that phase2 and create() use; until this runs the id is 0.
void phase1() { gTally_CollectionManageProfilesID = Qel_FindOrAddObjectType("CollectionManageProfiles", 1); }

void phase2() {
  Qel_MakeID("CollectionManageProfiles", gTally_CollectionManageProfilesID, kQelIDDialogWindow, sizeof(D),
             "The field-profile manager", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// The initializer runs when the program loads and only hands the three functions over. Their order
// is fixed by their needs: the id first, then the class made under it, then its table.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
