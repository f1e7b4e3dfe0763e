// DefineCollection.
#include "exchange/DefineCollectionDialog.h"

#include <vector>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/registration.h"
#include "exchange/ModifyFieldsDialog.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Runs the dialog that names a new collection and sets its currency and units. Events enter
// through dispatchEvent, which picks a handler by message and source control. The handlers work on
// the object collection() returns, and showFields and showCurrencyAndUnits refill the controls
// from that same object. A radio choice is stored as soon as it changes, while OK checks the name
// before storing it and Cancel blanks all three values. The rest registers the type in three
// phases, which need the ID set by the first.
std::int16_t gTally_DefineCollectionID = 0;

namespace {

// Serves both as the text the name field starts with and as the name stored when Modify Fields is
// clicked while the field is empty. OK has no such fallback and refuses an empty name.
constexpr const char *kDefaultName = "My Collection";

// Joins the two parts without adding a separator, so the base directory must already end in one.
std::string helpPage(const char *page) { return std::string(gDrovan_tallyhall.BaseDirectory) + page; }

// Whether a known collection already has the name (case significant).
bool nameKnown(const std::string &name) {
  // A null list counts as empty, so no name can clash before the first collection is known.
  cQelArray *list = gDrovan_tallyhall.CollectionList;
  for (std::int32_t i = 0, n = list ? list->nElements() : 0; i < n; ++i) {
    Any element = list->getAny(i);
    // Only a tagged value can carry the pointer read below, so nil and untagged elements are
    // passed over.
    if (element.isNil() || !element.isTagged())
      continue;
    // An entry is itself an array with the collection's name at index 0. A null or empty entry
    // gives no name and matches nothing.
    auto *pair = static_cast<cQelArray *>(element.payloadPointer());
    const char *known = pair && pair->nElements() > 0 ? pair->getString(0) : nullptr;
    if (known && name == known)
      return true;
  }
  return false;
}

} // namespace

// The base receives 0 for visible whatever the caller asked for; the wish is honoured by show() at
// the end, once the controls exist, so the window does not appear half built.
DefineCollection::DefineCollection(cQelScreenWindow *parent, const char *title, double x, double y,
                                   double width, double height, std::int32_t visible, std::int32_t style,
                                   std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(this, "Setup for your Collection Database", {1.0, 0.6, 44.5, 1.7}, 1, 1);
  label1->controlFontSet("times", 14, 0);
  label2 = Grd_StaticText(this, "Collection Name:", {1.5, 3.3, 11.0, 1.3}, 1, 0);
  txt_collectionName = Grd_TextEdit(this, {13.0, 3.0, 31.5, 1.6}, 1, kDefaultName);
  label3 = Grd_StaticText(this, "Currency:", {1.5, 5.8, 11.0, 1.3}, 1, 0);
  // The buttons are created with their box as parent, not the dialog, which keeps currency and
  // units as two separate groups. Their positions count from the box, hence 0.4 and 0.2 in a box
  // placed at 13.0, 5.5.
  rbox_currency = Grd_RadioBox(this, {13.0, 5.5, 31.5, 1.8}, 0, 1);
  rb_dollars = Grd_RadioButton(rbox_currency, "Dollars", {0.4, 0.2, 9.5, 1.3}, 1);
  rb_Euros = Grd_RadioButton(rbox_currency, "Euros", {10.4, 0.2, 9.5, 1.3}, 0);
  rb_Pounds = Grd_RadioButton(rbox_currency, "UK Pounds", {20.4, 0.2, 10.5, 1.3}, 0);
  label4 = Grd_StaticText(this, "Units (for dimensions):", {1.5, 8.3, 14.0, 1.3}, 1, 0);
  rbox2 = Grd_RadioBox(this, {16.0, 8.0, 28.5, 1.8}, 0, 1);
  rb_Centimeters = Grd_RadioButton(rbox2, "Centimeters", {0.4, 0.2, 12.0, 1.3}, 1);
  rb_Inches = Grd_RadioButton(rbox2, "Inches", {13.0, 0.2, 12.0, 1.3}, 0);
  label5 = Grd_StaticText(this, "The following list shows the currently defined fields.",
                          {1.5, 10.8, 43.0, 1.3}, 1, 0);
  label6 = Grd_StaticText(this, "To add, delete, or modify fields, click the 'Modify Fields button.",
                          {1.5, 12.2, 43.0, 1.3}, 1, 0);
  lb_fields = Grd_ListBox(this, {1.5, 13.8, 28.0, 14.0}, false);
  pb_ModifyFields = Grd_PushButton(this, "Modify Fields ...", {31.0, 13.8, 13.5, 1.9});
  sep1 = Grd_Separator(this, {0.5, 28.6, 45.5, 0.3});
  pb_OK = Grd_PushButton(this, "OK", {6.0, 29.8, 9.0, 1.9});
  pb_Cancel = Grd_PushButton(this, "Cancel", {18.5, 29.8, 9.0, 1.9});
  pb_Help = Grd_PushButton(this, "Help", {31.0, 29.8, 9.0, 1.9});
  // Must stay last: from here on the window may be seen.
  if (visible)
    show();
}

// The type ID is 0 until phase1 has run, so registration must come before the first call.
DefineCollection *DefineCollection::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                           double width, double height, std::int32_t visible,
                                           std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<DefineCollection>(gTally_DefineCollectionID, parent, title, x, y, width,
                                                 height, visible, style, units);
  return d;
}

// Returns true when a handler ran and false when the event was not for this class. The handlers
// return nothing, so the comma expressions run one and then yield true.
bool DefineCollection::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any) {
  constexpr std::int32_t V = kTallyVirtual;
  // The source test matters: only the dialog's own start fills the controls, not one reported by
  // another object.
  if (message == kQelDialogInitEvent && source == this)
    return DefineCollection_Initialize(V), true;
  if (message == kQelValueChangedEvent) {
    struct Change {
      cQelRadioButton *button;
      void (DefineCollection::*run)(std::int32_t, std::int32_t);
    };
    // Calls through these member pointers are still virtual, so a handler overridden in a subclass
    // is the one that runs. A further radio button needs a row here as well as its own handler.
    const Change changes[] = {{rb_dollars, &DefineCollection::rb_dollars_ValueChanged},
                              {rb_Euros, &DefineCollection::rb_Euros_ValueChanged},
                              {rb_Pounds, &DefineCollection::rb_Pounds_ValueChanged},
                              {rb_Centimeters, &DefineCollection::rb_Centimeters_ValueChanged},
                              {rb_Inches, &DefineCollection::rb_Inches_ValueChanged}};
    // param1 carries the button's new state and is handed on as it is; the handlers themselves
    // decide to ignore 0.
    for (const Change &c : changes)
      if (source == c.button)
        return (this->*c.run)(V, param1), true;
    return false;
  }
  if (message != kQelClickEvent)
    return false;
  if (source == pb_ModifyFields)
    return pb_ModifyFields_Click(V), true;
  if (source == pb_OK)
    return pb_OK_Click(V), true;
  if (source == pb_Cancel)
    return pb_Cancel_Click(V), true;
  if (source == pb_Help)
    return pb_Help_Click(V), true;
  return false;
}

// Rebuilds the whole list from the collection. With visibleOnly set, hidden fields are left out:
// of three fields with the second hidden, the first and third are shown. The opening fill passes
// false and lists all three.
void DefineCollection::showFields(bool visibleOnly) {
  std::vector<std::string> names;
  VornCollection *mc = collection();
  cQelArray *fields = mc->fields(kTallyVirtual);
  // The null test sits in the loop condition, so a collection without a field array ends up with
  // an empty list box instead of keeping the old lines.
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); fields && i < n; ++i) {
    auto *e = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (e && !(visibleOnly && e->hidden(kTallyVirtual)))
      names.emplace_back(e->name(kTallyVirtual));
  }
  lb_fields->uItemsSet(Grd_StringArray(names));
}

// Euros, Pounds and Inches are matched by value, and anything else falls to Dollars or
// Centimeters. A collection whose currency and units are still unknown therefore shows Dollars and
// Centimeters.
void DefineCollection::showCurrencyAndUnits() {
  VornCollection *mc = collection();
  std::int32_t currency = mc->currency(kTallyVirtual);
  (currency == kCollectionCurrencyEuros    ? rb_Euros
   : currency == kCollectionCurrencyPounds ? rb_Pounds
                                           : rb_dollars)
      ->valueSet(1);
  (mc->units(kTallyVirtual) == kCollectionUnitsInches ? rb_Inches : rb_Centimeters)->valueSet(1);
}

// The controls are filled before the question about the guide, so the dialog already holds its
// values when the user is asked.
void DefineCollection::DefineCollection_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("DefineCollection_Initialize", 1);
  showFields(false);
  showCurrencyAndUnits();
  Tally_SelectField(txt_collectionName);
  // One known collection is enough to skip the question; a null list and an empty one both count
  // as the first time.
  cQelArray *list = gDrovan_tallyhall.CollectionList;
  if (list && list->nElements() > 0)
    return;
  if (Tally_YesOrNo(
          this,
          "This appears to be the first time that a collection is being defined.\n\nIt is STRONGLY "
          "RECOMMENDED that you look at the Collection Manager User's Guide\n\nbefore, or along with, "
          "the setup of your new collection.\n\nDisplay the User's Guide now?",
          "Yes", "No"))
    LaunchURL(Qel_CopyString(helpPage("CM_main.html").c_str()), nullptr);
}

// A value of 0 means the button was switched off and is ignored. Going from Dollars to Euros can
// report both buttons, and since only the one switched on writes, the order of the two events does
// not matter.
void DefineCollection::rb_dollars_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_dollars_ValueChanged", 2, value);
  if (value)
    collection()->setCurrency(kTallyVirtual, kCollectionCurrencyDollars);
}

void DefineCollection::rb_Euros_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_Euros_ValueChanged", 2, value);
  if (value)
    collection()->setCurrency(kTallyVirtual, kCollectionCurrencyEuros);
}

void DefineCollection::rb_Pounds_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_Pounds_ValueChanged", 2, value);
  if (value)
    collection()->setCurrency(kTallyVirtual, kCollectionCurrencyPounds);
}

// Units follow the same rule as currency: the button switched off leaves the stored value alone.
void DefineCollection::rb_Centimeters_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_Centimeters_ValueChanged", 2, value);
  if (value)
    collection()->setUnits(kTallyVirtual, kCollectionUnitsCentimeters);
}

void DefineCollection::rb_Inches_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_Inches_ValueChanged", 2, value);
  if (value)
    collection()->setUnits(kTallyVirtual, kCollectionUnitsInches);
}

void DefineCollection::pb_ModifyFields_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ModifyFields_Click", 1);
  VornCollection *mc = collection();
  // The typed name goes into the collection first, because the field is reloaded from there once
  // the other dialog closes; without this step the user's text would be lost. It is not tested for
  // duplicates here, which is left to OK.
  std::string name = Tally_FieldText(txt_collectionName);
  mc->setName(kTallyVirtual, Qel_CopyString(name.empty() ? kDefaultName : name.c_str()));
  auto *d = ModifyFieldsDialog::create(this);
  // Passes on this dialog's own user data, and must do so before runModal so that the other dialog
  // has it from the start.
  d->uUserDataSet(uUserData());
  d->runModal([] {});
  // The other dialog may have changed the collection, so list, radio buttons and name are all read
  // again. From now on the list leaves out hidden fields.
  showFields(true);
  showCurrencyAndUnits();
  txt_collectionName->textSet(mc->name(kTallyVirtual));
}

// Callers return straight after this, so finish() is not reached and the dialog stays open with
// the name selected for retyping.
void DefineCollection::refuseName(const char *message) {
  Tally_StopAlert(this, message);
  Tally_SelectField(txt_collectionName);
}

// The tests run in the order empty, already known, not fit for the list, and the first that fails
// ends the handler with its own message. If "Coins" is known, typing "Coins" is refused at the
// second test and the collection's name stays as it was, while "coins" gets past it.
void DefineCollection::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  std::string name = Tally_FieldText(txt_collectionName);
  if (name.empty())
    return refuseName("You must specify a name for the collection in the 'Collection Name' field.");
  if (nameKnown(name))
    return refuseName(
        Tally_Format("'%s' is already in use as the name of another collection. Choose a different name.",
                     name)
            .c_str());
  if (!Tally_NameFitsList(name.c_str()))
    return refuseName(kTallyBarInNameMessage);
  // The local string ends with this handler, so the collection is given a copy of the text and not
  // its buffer.
  collection()->setName(kTallyVirtual, Qel_CopyString(name.c_str()));
  finish();
}

// Radio choices and Modify Fields may already have written to the collection, so all three values
// are overwritten here. finish() is the same call OK makes, which leaves the blank name as the
// mark of a cancelled dialog.
void DefineCollection::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  VornCollection *mc = collection();
  mc->setCurrency(kTallyVirtual, kCollectionCurrencyUnknown);
  mc->setUnits(kTallyVirtual, kCollectionUnitsUnknown);
  mc->setName(kTallyVirtual, gQel_NullString);
  finish();
}

void DefineCollection::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  LaunchURL(Qel_CopyString(helpPage("CM_define.html").c_str()), nullptr);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = DefineCollection;

// Row order carries meaning: a parm row belongs to the constructor or method row above it, so they
// must move together. The position and size texts repeat the defaults of create() in the header,
// and a change to one needs the same change in the other.
const cQelTypeReg kTable[] = {
    beginClass("DefineCollection"),
    constructor("DefineCollection", entry(&Grd_DialogInit<D>),
                "Create the dialog defining a new collection."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Define Collection", "3.06", "6.62", "46.56", "32.81", "4"),
    field(131, "label1", offsetOf(&D::label1)),
    field(131, "label2", offsetOf(&D::label2)),
    field(kQelIDTextEdit, "txt_collectionName", offsetOf(&D::txt_collectionName)),
    field(131, "label3", offsetOf(&D::label3)),
    field(135, "rbox_currency", offsetOf(&D::rbox_currency)),
    field(121, "rb_dollars", offsetOf(&D::rb_dollars)),
    field(121, "rb_Euros", offsetOf(&D::rb_Euros)),
    field(121, "rb_Pounds", offsetOf(&D::rb_Pounds)),
    field(131, "label4", offsetOf(&D::label4)),
    field(135, "rbox2", offsetOf(&D::rbox2)),
    field(121, "rb_Centimeters", offsetOf(&D::rb_Centimeters)),
    field(121, "rb_Inches", offsetOf(&D::rb_Inches)),
    field(131, "label5", offsetOf(&D::label5)),
    field(131, "label6", offsetOf(&D::label6)),
    field(kQelIDListBox, "lb_fields", offsetOf(&D::lb_fields)),
    field(kQelIDPushButton, "pb_ModifyFields", offsetOf(&D::pb_ModifyFields)),
    field(124, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "DefineCollection_Initialize", thunk<&D::DefineCollection_Initialize>()),
    virtualMethod(kVoid, "rb_dollars_ValueChanged", thunk<&D::rb_dollars_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_Euros_ValueChanged", thunk<&D::rb_Euros_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_Pounds_ValueChanged", thunk<&D::rb_Pounds_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_Centimeters_ValueChanged", thunk<&D::rb_Centimeters_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_Inches_ValueChanged", thunk<&D::rb_Inches_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_ModifyFields_Click", thunk<&D::pb_ModifyFields_Click>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>()),
    endClass("DefineCollectionDialog.h"),
    end(),
};

void phase1() { gTally_DefineCollectionID = Qel_FindOrAddObjectType("DefineCollection", 1); }

// Uses the ID that phase1 stored and gives the object's size as sizeof(D), so added members are
// counted without an edit here.
void phase2() {
  Qel_MakeID("DefineCollection", gTally_DefineCollectionID, kQelIDDialogWindow, sizeof(D),
             "Dialog defining a new collection", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Exists for its initialiser, which hands over the three phases while the program's static objects
// are being set up.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
