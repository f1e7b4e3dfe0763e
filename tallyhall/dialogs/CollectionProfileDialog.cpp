// The field-profile dialog and its registration.
#include "dialogs/CollectionProfileDialog.h"

#include <algorithm>
#include <cctype>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "dialogs/CollectionColsDialog.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Lets the user choose and order a collection's fields into a named profile, kept in a dictionary
// as one-based field positions joined by slashes. The caller creates the dialog hidden and gives
// it the name, value and dictionary; initialization turns the value into row numbers for the two
// lists, which the chooser base class then edits. OK checks the result and writes it straight into
// the caller's dictionary, after which didCancel and profileName report the outcome. The
// registration at the end gives the type the ID that create needs.
std::int16_t gTally_CollectionProfileDialogID = 0;

// Turns profile text into zero-based positions, in text order. With five fields, "3/ 1/x/12" gives
// 2 and 0: blanks around a part are dropped, while non-numbers and positions out of range are
// skipped silently. Duplicates stay in and are left to the caller.
std::vector<std::int32_t> Tally_ProfilePositions(const std::string &value, std::int32_t nFields) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  // The test admits start equal to the size, so an empty text or a trailing slash yields one last
  // empty part, which is then rejected. After the final part, start is size plus one and the loop
  // ends.
  while (start <= value.size()) {
    std::size_t end = value.find('/', start);
    if (end == std::string::npos)
      end = value.size();
    std::string part = value.substr(start, end - start);
    const auto first = part.find_first_not_of(' ');
    part = first == std::string::npos ? "" : part.substr(first, part.find_last_not_of(' ') - first + 1);
    // The limit of nine digits keeps std::stoi within 32 bits, so it cannot throw here. Signs fail
    // the digit test, and the unsigned char parameter keeps isdigit defined for bytes above 127.
    const bool digits =
        !part.empty() && part.size() <= 9 &&
        std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    if (digits) {
      const std::int32_t p = std::stoi(part);
      if (p >= 1 && p <= nFields)
        out.push_back(p - 1);
    }
    start = end + 1;
  }
  return out;
}

CollectionProfileDialog::CollectionProfileDialog(cQelScreenWindow *parent, const char *title, double x,
                                                 double y, double width, double height, std::int32_t visible,
                                                 std::int32_t style, std::int32_t units)
    : FieldChooserDialog(parent, title, x, y, width, height, style, units, false),
      myProfileName(Qel_CopyString("")), myInitialProfileValue(Qel_CopyString("")) {
  mySource = "CollectionProfileDialog";
  Layout l{};
  l.fieldsLabel = {0.44, 2.5, 5.88, 1};
  l.fields = {0.31, 3.94, 13, 15};
  l.toRight = {13.88, 5.81, 4.5, 1.62};
  l.allRight = {13.88, 8.12, 4.5, 1.62};
  l.toLeft = {13.88, 12.56, 4.5, 1.62};
  l.allLeft = {13.88, 14.88, 4.5, 1.62};
  l.sortLabel = {18.88, 2.56, 4.81, 1};
  l.sortby = {18.81, 3.94, 13, 15};
  l.up = {32.75, 8.06, 1.75, 1.62};
  l.down = {32.75, 13.25, 1.75, 1.62};
  l.sep = {0, 20.44, 35.5, 0.12};
  l.ok = {1.5, 21.88, 5, 1.62};
  l.cancel = {15.25, 21.88, 5, 1.62};
  l.help = {29, 21.88, 5, 1.62};
  lbl_profileName = Grd_StaticText(this, "Profile name:", {0.44, 0.62, 4.75, 1}, 1, 0, 1);
  txt_profileName = Grd_TextEdit(this, {6.25, 0.5, 25.62, 1.5}, 1, "");
  buildChooser(l, "Available Fields:", "Shown fields:", ">");
  if (visible)
    show();
}

// Passes 0 for visible, so that setInitialData can be called before the dialog is shown.
CollectionProfileDialog *CollectionProfileDialog::create(cQelScreenWindow *parent, const char *title,
                                                         double x, double y, double width, double height,
                                                         std::int32_t style) {
  auto *d = Qel_CreateInstance<CollectionProfileDialog>(gTally_CollectionProfileDialogID, parent, title, x, y,
                                                        width, height, 0, style, 4);
  return d;
}

// Must run before initialization, which reads these members. The strings are copied, with null
// becoming empty, but the dictionary is held by pointer and must outlive its use by OK. An empty
// value means a new profile.
void CollectionProfileDialog::setInitialData(std::int32_t dispatch, char *profName, char *profValue,
                                             cQelDictionary *profDict) {
  TALLY_CALLUP_VOID("setInitialData", 4, profName, profValue, profDict);
  myProfileName = Qel_CopyString(profName ? profName : "");
  myInitialProfileValue = Qel_CopyString(profValue ? profValue : "");
  myExistingProfiles = profDict;
}

std::int32_t CollectionProfileDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// Gives the name passed in until OK succeeds, then the trimmed name that was saved.
char *CollectionProfileDialog::profileName(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("profileName", 1);
  return myProfileName;
}

void CollectionProfileDialog::CollectionProfileDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionProfileDialog_Initialize", 1);
  VornCollection *mc = collection();
  resetTable();
  if (!mc)
    return;
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::int32_t n = mc->nFields(kTallyVirtual);
  // At least one element is allocated, even for a collection without fields.
  myOrigListPos = Qel_Array(kQelTypeLong, std::max(n, 1));
  auto fieldAt = [fields](std::int32_t i) {
    return static_cast<VornCollectionEntry *>(fields->getPointer(i));
  };
  // Indexed by field position; -1 marks a field that is not in the profile.
  std::vector<std::int32_t> rows(static_cast<std::size_t>(std::max(n, 0)), -1);
  const bool editing = myInitialProfileValue && *myInitialProfileValue;
  if (editing) {
    // Only shown fields take a row, each once, numbered in profile order.
    std::int32_t k = 0;
    // For four visible fields and "3/1/3", the positions are 2, 0, 2 and the rows become 1, -1, 0,
    // -1. A hidden field uses up no number, so the rows stay consecutive.
    for (std::int32_t p : Tally_ProfilePositions(myInitialProfileValue, n))
      if (fieldAt(p) && !fieldAt(p)->hidden(kTallyVirtual) && rows[p] == -1)
        rows[p] = k++;
    Tally_TextSet(txt_profileName, myProfileName ? myProfileName : "");
  } else {
    // A new profile starts from the columns of the list. The loop below reads one row for each
    // field, so the result needs as many entries as there are fields.
    rows = Tally_ListColumnRows(mc);
  }
  // The original row is noted for every position, hidden fields included, but only visible fields
  // become records that the user can move.
  for (std::int32_t i = 0; fields && i < n; ++i) {
    myOrigListPos->getLong(i) = rows[i];
    VornCollectionEntry *f = fieldAt(i);
    if (f && !f->hidden(kTallyVirtual))
      addRecord(f->name(kTallyVirtual), f->editIndex(kTallyVirtual), f->editIndex(kTallyVirtual), rows[i]);
  }
  // The placeholder name is selected, so that typing replaces it.
  if (!editing) {
    Tally_TextSet(txt_profileName, "new profile");
    Tally_SelectField(txt_profileName);
  }
  // Both lists are filled from the records, so this has to follow the loop that adds them.
  updateFieldList(kTallyVirtual);
  updateSortList(kTallyVirtual);
}

// Each failed check returns before anything is stored, leaving the dictionary and myProfileName as
// they were.
void CollectionProfileDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  const std::string name = Tally_TrimBlanks(txt_profileName->text() ? txt_profileName->text() : "");
  const std::string old = myProfileName ? myProfileName : "";
  if (name.empty()) {
    Tally_NoteAlert(this, "You must specify a profile name.");
    txt_profileName->focusSet();
    return;
  }
  // A change of letter case alone, such as "Books" to "books", is not a rename; otherwise the
  // profile could be refused for clashing with its own entry.
  const bool renamed = old.empty() || !Tally_SameText(name, old);
  if (renamed && myExistingProfiles && myExistingProfiles->entryExists(name.c_str())) {
    Tally_NoteAlert(this,
                    Tally_Format("'%s' is already in use as the name for another profile.", name).c_str());
    txt_profileName->focusSet();
    return;
  }
  const auto rows = chosen();
  if (rows.empty()) {
    Tally_NoteAlert(this, "You must specify at least one field in the profile.");
    return;
  }
  // Edit indexes 2 and 0, in chosen order, give "3/1". Reading back uses each number less one as
  // an index into the collection's field array, so an entry's edit index has to equal its position
  // there.
  std::string value;
  for (CollectionSortDialogInfo *r : rows)
    value += (value.empty() ? "" : "/") + std::to_string(r->myEditIndex + 1);
  if (myExistingProfiles) {
    // A change of letter case alone also takes the old entry out, so that
    // the table keeps the name as now typed.
    if (!old.empty() && name != old)
      myExistingProfiles->remove(old.c_str());
    // The insertion follows the removal: where keys ignore letter case, removing the old name
    // afterwards would take out the new entry.
    myExistingProfiles->insert(name.c_str(), Any(Qel_CopyString(value.c_str())));
  }
  // Replaced only now, since the steps above still need the old name.
  myProfileName = Qel_CopyString(name.c_str());
  myDidCancel = 0;
  finish();
}

// Needs no undoing, because the dictionary is written only by OK.
void CollectionProfileDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  myDidCancel = 1;
  finish();
}

// Closing the window takes the path of OK, not Cancel, so the same checks run and a valid profile
// is stored.
void CollectionProfileDialog::CollectionProfileDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionProfileDialog_Close", 1);
  pb_ok_Click(kTallyVirtual);
}

void CollectionProfileDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  Tally_OpenHelpPage("CM_fieldselection.html");
}

namespace {

using namespace dvreg;
using D = CollectionProfileDialog;

// Ties names given as strings to member offsets and method thunks. The compiler does not compare
// the two, so a changed member type or parameter list needs its row changed too. The parm rows
// belong to the method before them, in argument order.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionProfileDialog"),
    constructor("CollectionProfileDialog", entry(&Grd_DialogInit<D>), "Create the field-profile dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Field Profile Definition", "2.44", "3.75", "35.5", "25.06", "4"),
    TALLY_CHOOSER_FIELDS(D, "lbl_shown"),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDStaticText, "lbl_profileName", offsetOf(&D::lbl_profileName)),
    field(kQelIDTextEdit, "txt_profileName", offsetOf(&D::txt_profileName)),
    field(kQelIDPushButton, "pb_allRight", offsetOf(&D::pb_allRight)),
    field(kBoolean, "myDidCancel", offsetOf(&D::myDidCancel)),
    field(arrayOf(kLong), "myOrigListPos", offsetOf(&D::myOrigListPos)),
    field(kTallyIDDictionary, "myMasterDict", offsetOf(&D::myMasterDict)),
    field(kString, "myProfileName", offsetOf(&D::myProfileName)),
    field(kString, "myInitialProfileValue", offsetOf(&D::myInitialProfileValue)),
    field(kTallyIDDictionary, "myExistingProfiles", offsetOf(&D::myExistingProfiles)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "updateButtons", thunk<&D::updateButtons>(), "Enable the buttons that apply"),
    virtualMethod(kVoid, "updateFieldList", thunk<&D::updateFieldList>(), "Refill the list of fields"),
    virtualMethod(kVoid, "updateSortList", thunk<&D::updateSortList>(),
                  "Refill the list of the profile's fields"),
    virtualMethod(kVoid, "setInitialData", thunk<&D::setInitialData>(), "The profile to edit and the table"),
    parm(kString, "prof_name"),
    parm(kString, "prof_value"),
    parm(kTallyIDDictionary, "prof_dict"),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled"),
    virtualMethod(kString, "profileName", thunk<&D::profileName>(), "The name the profile was saved under"),
    virtualMethod(kVoid, "CollectionProfileDialog_Initialize",
                  thunk<&D::CollectionProfileDialog_Initialize>(), nullptr),
    virtualMethod(kVoid, "CollectionProfileDialog_Close", thunk<&D::CollectionProfileDialog_Close>(),
                  nullptr),
    TALLY_CHOOSER_LIST_HANDLERS(D),
    virtualMethod(kVoid, "pb_allRight_Click", thunk<&D::pb_allRight_Click>(), nullptr),
    TALLY_CHOOSER_MOVE_HANDLERS(D),
    TALLY_CHOOSER_DIALOG_HANDLERS(D),
    endClass("CollectionProfileDialog.h"),
    end(),
};

void phase1() { gTally_CollectionProfileDialogID = Qel_FindOrAddObjectType("CollectionProfileDialog", 1); }

// Uses the ID set by phase1, which must therefore have run. The size comes from sizeof, so added
// members are counted without an edit here.
void phase2() {
  Qel_MakeID("CollectionProfileDialog", gTally_CollectionProfileDialogID, kQelIDDialogWindow, sizeof(D),
             "The field-profile dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// The value is not read; initializing this constant is what registers the three phases during
// static initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
