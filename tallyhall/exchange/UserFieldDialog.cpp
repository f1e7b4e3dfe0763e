// EditUserFieldDialog: the field dialog of the modify-fields dialog.
#include "exchange/UserFieldDialog.h"

#include <algorithm>

#include "GRRegTable.h"
#include "drovan/registration.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Builds a form that asks for a field's name and one of eight types, then writes the answer into
// the collection's field list. The caller sets the mode and, to modify, the edit index before the
// init event, because Initialize uses both to fill the form. Clicks arrive through dispatchEvent;
// OK checks the name before it changes a field, and an alert leaves the dialog open. The type
// numbers 0 to 7 tie kTypes, the two button arrays and the stored fields together. The phases at
// the end register the class.
std::int16_t gTally_EditUserFieldDialogID = 0;

namespace {

// The type buttons in order, with the list width a new field of that type
// gets; no button on gives type 8 and width 15.
struct TypeChoice {
  const char *label;
  std::int32_t width;
};
// A row's position is the type number stored in the field: "date" is row 6, so it gives type 6 and
// width 12. Reordering rows would change what existing fields mean, and a new row also needs a
// button in both arrays and a higher bound in the loops that stop at 8.
constexpr TypeChoice kTypes[] = {{"short text", 15}, {"one-line text", 18},    {"multi-line text", 30},
                                 {"currency", 8},    {"dimension", 8},         {"number", 8},
                                 {"date", 12},       {"image/audio/video", 18}};
constexpr std::int32_t kNoTypeWidth = 15;

} // namespace

// The base gets 0 for visible, and show() comes last, so that the window does not appear before
// its controls exist.
EditUserFieldDialog::EditUserFieldDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                         double width, double height, std::int32_t visible,
                                         std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(this, "Field name:", {1.5, 1.0, 10, 1.2}, 1, 0);
  txt_fname = Grd_TextEdit(this, {1.5, 2.4, 20.5, 1.6}, 1);
  label2 = Grd_StaticText(this, "Field type:", {1.5, 4.6, 10, 1.2}, 1, 0);
  rbox_ftype = Grd_RadioBox(this, {1.5, 6.0, 20.5, 12.2}, 1, 1);
  // Same order as kTypes and typeButton, since the loop index picks both the label and the member
  // to fill.
  cQelRadioButton **buttons[] = {&rb_phrase,    &rb_shortText, &rb_longText, &rb_currency,
                                 &rb_dimension, &rb_number,    &rb_date,     &rb_image};
  // Buttons are 1.45 apart: the last, i = 7, starts at 10.55 and ends at 11.85, inside the box
  // height of 12.2. Button 1, "one-line text", starts on.
  for (int i = 0; i < 8; ++i)
    *buttons[i] = Grd_RadioButton(rbox_ftype, kTypes[i].label, {0.8, 0.4 + 1.45 * i, 18, 1.3}, i == 1);
  sep1 = Grd_Separator(this, {0.5, 19.0, 22.8, 0.3});
  pb_OK = Grd_PushButton(this, "OK", {1.5, 20.6, 6.5, 1.9});
  pb_Cancel = Grd_PushButton(this, "Cancel", {8.6, 20.6, 6.5, 1.9});
  pb_Help = Grd_PushButton(this, "Help", {15.7, 20.6, 6.5, 1.9});
  pb_OK->defaultSet(1);
  // -1 means no field yet; a caller that modifies one replaces it through setEditIndex.
  m_EditIndex = -1;
  if (visible)
    show();
}

EditUserFieldDialog *EditUserFieldDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                                 double y, double width, double height, std::int32_t visible,
                                                 std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<EditUserFieldDialog>(gTally_EditUserFieldDialogID, parent, title, x, y, width,
                                                    height, visible, style, units);
  return d;
}

// Returns true for the events handled here; the handlers return nothing, so the comma supplies the
// value. Clicks on other controls, the radio buttons among them, give false.
bool EditUserFieldDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  if (message == kQelDialogInitEvent && source == this)
    return EditUserFieldDialog_Initialize(kTallyVirtual), true;
  if (message != kQelClickEvent)
    return false;
  if (source == pb_OK)
    return pb_OK_Click(kTallyVirtual), true;
  if (source == pb_Cancel)
    return pb_Cancel_Click(kTallyVirtual), true;
  if (source == pb_Help)
    return pb_Help_Click(kTallyVirtual), true;
  return false;
}

// Call this before the init event: Initialize reads the mode once to choose between an empty form
// and a filled one, and OK reads it again to choose between adding and changing.
void EditUserFieldDialog::setCreateMode(std::int32_t dispatch, std::int32_t mode) {
  TALLY_CALLUP_VOID("setCreateMode", 2, mode);
  m_CreateMode = mode;
}

void EditUserFieldDialog::setEditIndex(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_VOID("setEditIndex", 2, index);
  m_EditIndex = index;
}

// Read after the dialog has ended, this tells a creating caller which field was made, or -1 after
// Cancel.
std::int32_t EditUserFieldDialog::editIndex(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("editIndex", 1);
  return m_EditIndex;
}

// Gives null for a type outside 0 to 7, such as the undefined type; Initialize relies on that to
// recognise a field with no matching button.
cQelRadioButton *EditUserFieldDialog::typeButton(std::int32_t type) {
  cQelRadioButton *buttons[] = {rb_phrase,    rb_shortText, rb_longText, rb_currency,
                                rb_dimension, rb_number,    rb_date,     rb_image};
  return type >= 0 && type < 8 ? buttons[type] : nullptr;
}

// In create mode the controls stay as the constructor left them. Otherwise the field is found by
// its edit index, not its array position, and its name and type are copied into the form.
void EditUserFieldDialog::EditUserFieldDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("EditUserFieldDialog_Initialize", 1);
  VornCollection *mc = collection();
  if (!m_CreateMode && mc) {
    cQelArray *fields = mc->fields(kTallyVirtual);
    for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); fields && i < n; ++i) {
      auto *e = static_cast<VornCollectionEntry *>(fields->getPointer(i));
      if (!e || e->editIndex(kTallyVirtual) != m_EditIndex)
        continue;
      txt_fname->textSet(e->name(kTallyVirtual));
      txt_fname->selectAll();
      // The constructor turned button 1 on, so a field without a matching type needs every button
      // turned off; otherwise OK would silently make it one-line text.
      if (cQelRadioButton *b = typeButton(e->type(kTallyVirtual)))
        b->valueSet(1);
      else
        for (int t = 0; t < 8; ++t)
          typeButton(t)->valueSet(0);
      break;
    }
    uTitleSet("Modify User-Defined Field");
  }
  txt_fname->focusSet();
}

// One pass over the fields finds the highest indices, the field being modified and any name clash.
// Nothing is written until the pass is over, so a refused name leaves the collection unchanged.
void EditUserFieldDialog::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  std::string name = Tally_FieldText(txt_fname);
  if (name.empty())
    return Tally_StopAlert(this, "The field name must not be empty.");
  VornCollection *mc = collection();
  cQelArray *fields = mc->fields(kTallyVirtual);
  std::int32_t maxEdit = -1, maxDetail = -1, maxList = -1;
  VornCollectionEntry *target = nullptr;
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); fields && i < n; ++i) {
    auto *e = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (!e)
      continue;
    // Taken before the pending-delete test, so that a new field does not reuse the index of a
    // field still waiting to be deleted.
    maxEdit = std::max(maxEdit, e->editIndex(kTallyVirtual));
    maxDetail = std::max(maxDetail, e->detailIndex(kTallyVirtual));
    maxList = std::max(maxList, e->listIndex(kTallyVirtual));
    // The field's own name is no clash, so it can be retyped without being renamed.
    if (!m_CreateMode && e->editIndex(kTallyVirtual) == m_EditIndex) {
      target = e;
      continue;
    }
    // A field marked for deletion gives up its name at once, though it is still in the array.
    if (!e->pendingDelete(kTallyVirtual) && Tally_SameText(e->name(kTallyVirtual), name))
      return Tally_StopAlert(
          this, Tally_Format("Sorry, but '%s' already in use as the name of another field.", name).c_str());
  }
  // These values stand when no button is on, which keeps an undefined type undefined through a
  // modify.
  std::int32_t type = kCollectionEntryTypeUndefined, width = kNoTypeWidth;
  for (std::int32_t t = 0; t < 8; ++t) {
    if (typeButton(t)->value()) {
      type = t;
      width = kTypes[t].width;
      break;
    }
  }
  // The buffer of name ends with this method, so the field is handed a copy.
  char *text = Qel_CopyString(name.c_str());
  // Modifying sets name and type only; the width chosen above is used just for new fields.
  if (!m_CreateMode) {
    if (target) {
      target->setName(kTallyVirtual, text);
      target->setType(kTallyVirtual, type);
    }
    return finish();
  }
  // Without fields the maxima are -1, giving edit index 0 but detail and list index 1, because
  // those two are raised to 0 first. With maxima 4, 5 and 3 the new field gets 5, 6 and 4.
  auto *e = VornCollectionEntry::create(text, type, maxEdit + 1, std::max(maxDetail, 0) + 1,
                                        std::max(maxList, 0) + 1, width, 1);
  mc->addField(kTallyVirtual, e);
  m_EditIndex = maxEdit + 1;
  finish();
}

void EditUserFieldDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  finish();
}

void EditUserFieldDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  // BaseDirectory is joined without a separator, so it has to end in one.
  std::string url = std::string(gDrovan_tallyhall.BaseDirectory) + "CM_modifyfields.html#UserDefinedFields";
  LaunchURL(Qel_CopyString(url.c_str()), nullptr);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = EditUserFieldDialog;

// Each parm row belongs to the method above it. The dialog defaults repeat those of create() in
// the header and must be kept in step with them.
const cQelTypeReg kTable[] = {
    beginClass("EditUserFieldDialog"),
    constructor("EditUserFieldDialog", entry(&Grd_DialogInit<D>), "Create the dialog defining a user field."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Create Field", "1.12", "3.75", "23.81", "23.81", "4"),
    field(131, "label1", offsetOf(&D::label1)),
    field(kQelIDTextEdit, "txt_fname", offsetOf(&D::txt_fname)),
    field(131, "label2", offsetOf(&D::label2)),
    field(135, "rbox_ftype", offsetOf(&D::rbox_ftype)),
    field(121, "rb_phrase", offsetOf(&D::rb_phrase)),
    field(121, "rb_shortText", offsetOf(&D::rb_shortText)),
    field(121, "rb_longText", offsetOf(&D::rb_longText)),
    field(121, "rb_currency", offsetOf(&D::rb_currency)),
    field(121, "rb_dimension", offsetOf(&D::rb_dimension)),
    field(121, "rb_number", offsetOf(&D::rb_number)),
    field(121, "rb_date", offsetOf(&D::rb_date)),
    field(121, "rb_image", offsetOf(&D::rb_image)),
    field(124, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kBoolean, "m_CreateMode", offsetOf(&D::m_CreateMode)),
    field(kLong, "m_EditIndex", offsetOf(&D::m_EditIndex)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setCreateMode", thunk<&D::setCreateMode>(), "1 creates a field, 0 modifies one."),
    parm(kBoolean, "mode"),
    virtualMethod(kVoid, "setEditIndex", thunk<&D::setEditIndex>(), "The field to modify, -1 to create."),
    parm(kLong, "index"),
    virtualMethod(kLong, "editIndex", thunk<&D::editIndex>(), "The field's edit index, -1 when none made."),
    virtualMethod(kVoid, "EditUserFieldDialog_Initialize", thunk<&D::EditUserFieldDialog_Initialize>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>()),
    endClass("UserFieldDialog.h"),
    end(),
};

void phase1() { gTally_EditUserFieldDialogID = Qel_FindOrAddObjectType("EditUserFieldDialog", 1); }

// Uses the type ID that phase1 obtained, so it has to run after it.
void phase2() {
  Qel_MakeID("EditUserFieldDialog", gTally_EditUserFieldDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog defining a user field of a collection", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Initialising this constant registers the phases while the program's static objects are set up.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
