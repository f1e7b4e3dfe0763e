// CollectionPicklistDialog and its registration.
#include "dialogs/CollectionPicklistDialog.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>
#include <vector>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/TextTools.h"
#include "drovan/arrays.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/CollectionUtils.h"
#include "system/MediaLaunch.h"

// Edits the name and ordered values of one picklist, with the list box as the working copy: the
// dictionary and the picklist's record stay as they were until OK. setInitialData has to run
// before the init event, because the initializer reads m_picklist to tell a new picklist from an
// existing one. From then on dispatchEvent routes events to the handlers, and those that change
// the lines bring the value field and the buttons back in step, mostly through list_ValueChanged.
// m_origName carries the mode: empty for a new or pasted picklist, otherwise the dictionary key
// that OK replaces.
std::int16_t gTally_CollectionPicklistDialogID = 0;

namespace {

// The initializer puts this placeholder in the name field and pb_ok_Click refuses it for a new
// picklist, so both have to use the same text.
constexpr const char *kNewName = "[New picklist]";

// 16 x 16 chevrons, two rows to a long.
constexpr std::uint16_t kUpGlyph[16] = {0x0000, 0x0000, 0x0000, 0x0180, 0x03C0, 0x07E0, 0x0FF0, 0x1E78,
                                        0x3C3C, 0x781E, 0x700E, 0x6006, 0x0000, 0x0000, 0x0000, 0x0000};

// Packs the 16 rows into eight 32-bit values, the even row in the high half. For the down arrow
// the rows are read from the bottom up: bits[2] of the up glyph is 0x03C007E0 (rows 4 and 5),
// while for down it takes rows 11 and 10 and gives 0x6006700E.
void setGlyph(cQelPushButton *button, bool down) {
  std::int32_t bits[8];
  for (int i = 0; i < 8; ++i) {
    auto row = [&](int r) { return kUpGlyph[down ? 15 - r : r]; };
    // The row is widened to unsigned before the shift, so a row with its top bit set would not
    // shift into the sign bit of an int.
    bits[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(row(2 * i)) << 16) | row(2 * i + 1));
  }
  button->bitmapSet(bits, 16, "");
}

// A std::string must not be built from a null pointer, so null becomes the empty string here.
std::string text(const char *t) { return t ? t : ""; }

} // namespace

// Works on a copy and takes one run of neighbouring selected lines at a time, rotating it together
// with the single unselected line next to it. With A B C D and B, C selected, up gives B C A D and
// down gives A D B C. The flags keep describing the original positions, which stays valid because
// two runs have at least one unselected line between them, so their rotations don't overlap.
std::vector<std::string> Tally_MoveSelectedRuns(const std::vector<std::string> &values,
                                                const std::vector<bool> &selected, bool up) {
  assert(values.size() == selected.size() && "one selection flag per value");
  std::vector<std::string> out = values;
  // Signed, because the downward walk ends when its index reaches -1.
  const auto n = static_cast<std::ptrdiff_t>(values.size());
  if (up) {
    for (std::ptrdiff_t a = 0; a < n;) {
      if (!selected[a]) {
        ++a;
        continue;
      }
      // Extend b to the last line of the run, so that [a, b] is selected and b + 1 is either
      // unselected or past the end.
      std::ptrdiff_t b = a;
      while (b + 1 < n && selected[b + 1])
        ++b;
      // The line above the run goes below it.
      if (a > 0)
        std::rotate(out.begin() + a - 1, out.begin() + a, out.begin() + b + 1);
      a = b + 1;
    }
    return out;
  }
  // Mirror image of the upward walk: it starts at the last line, b is the lower end of a run and a
  // is extended to its upper end.
  for (std::ptrdiff_t b = n - 1; b >= 0;) {
    if (!selected[b]) {
      --b;
      continue;
    }
    std::ptrdiff_t a = b;
    while (a > 0 && selected[a - 1])
      --a;
    // The line below the run goes above it. For B, C in A B C D, a is 1 and b is 2, so the range B
    // C D is rotated to D B C. A run that ends on the last line has nothing below it and stays.
    if (b + 1 < n)
      std::rotate(out.begin() + a, out.begin() + b + 1, out.begin() + b + 2);
    b = a - 1;
  }
  return out;
}

// The base class is told to stay hidden, whatever visible says, and the window is shown after the
// controls are in place. m_origName starts as the empty string and not null, since later code
// reads its first character without a null test.
CollectionPicklistDialog::CollectionPicklistDialog(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), m_origName(gQel_NullString) {
  list = Grd_ListBox(this, {0.75, 3.25, 18.5, 16.06}, true);
  pb_up = Grd_PushButton(this, "^", {20.56, 5.88, 1.75, 1.62});
  setGlyph(pb_up, false);
  pb_up->disable();
  pb_down = Grd_PushButton(this, "V", {20.56, 14.81, 1.75, 1.62});
  setGlyph(pb_down, true);
  pb_down->disable();
  sep1 = Grd_Separator(this, {0, 25.94, 23.94, 0.12});
  pb_ok = Grd_PushButton(this, "OK", {1.5, 27.12, 5, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {9.5, 27.12, 5, 1.62});
  label1 = Grd_StaticText(this, "Picklist name:", {0.75, 0.94, 5.19, 1}, 1, 0);
  txt_name = Grd_TextEdit(this, {6.94, 0.81, 12.31, 1.5}, 1, "");
  txt_value = Grd_TextEdit(this, {0.75, 20.38, 18.5, 1.5}, 1, "");
  // Typing in this field has to reach txt_value_ValueChanged, which switches Add and Replace; the
  // name field needs no such report, as it is read on OK.
  txt_value->reportValueChangedSet(1);
  pb_add = Grd_PushButton(this, "Add", {0.81, 23, 5, 1.62});
  pb_replace = Grd_PushButton(this, "Replace", {7.5, 23, 5, 1.62});
  pb_delete = Grd_PushButton(this, "Delete", {14.25, 23, 5, 1.62});
  pb_Help = Grd_PushButton(this, "Help", {17.44, 27.12, 5, 1.62});
  pb_alphabetize = Grd_PushButton(this, "A...Z", {19.88, 10.12, 3, 1.62});
  if (visible)
    show();
}

// Returns true for an event it has handled and false for the rest. The handlers are virtual and
// are called through kTallyVirtual and member pointers, so an override in a derived class is the
// one that runs.
bool CollectionPicklistDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                             Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionPicklistDialog_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CollectionPicklistDialog_Close(V), true;
  if (message == kQelValueChangedEvent && source == list)
    return list_ValueChanged(V, param1), true;
  if (message == kQelValueChangedEvent && source == txt_value)
    return txt_value_ValueChanged(V, param1), true;
  if (message != kQelClickEvent)
    return false;
  struct Handler {
    cQelPushButton *button;
    void (CollectionPicklistDialog::*run)(std::int32_t);
  };
  const Handler handlers[] = {{pb_up, &CollectionPicklistDialog::pb_up_Click},
                              {pb_down, &CollectionPicklistDialog::pb_down_Click},
                              {pb_ok, &CollectionPicklistDialog::pb_ok_Click},
                              {pb_cancel, &CollectionPicklistDialog::pb_cancel_Click},
                              {pb_add, &CollectionPicklistDialog::pb_add_Click},
                              {pb_replace, &CollectionPicklistDialog::pb_replace_Click},
                              {pb_delete, &CollectionPicklistDialog::pb_delete_Click},
                              {pb_Help, &CollectionPicklistDialog::pb_Help_Click},
                              {pb_alphabetize, &CollectionPicklistDialog::pb_alphabetize_Click}};
  for (const Handler &h : handlers)
    if (source == h.button)
      return (this->*h.run)(V), true;
  return false;
}

// A null picklist asks for a new one. A null dictionary is allowed too: pb_ok_Click then skips the
// check for a name in use and stores no entry.
void CollectionPicklistDialog::setInitialData(std::int32_t dispatch, CollectionPicklist *picklist,
                                              cQelDictionary *picklistDict) {
  TALLY_CALLUP_VOID("setInitialData", 3, picklist, picklistDict);
  m_picklist = picklist;
  m_picklistDict = picklistDict;
}

// Stays 0 unless Cancel was clicked; closing the window counts as OK.
std::int32_t CollectionPicklistDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_didCancel;
}

// After OK this gives the accepted name, because pb_ok_Click writes it back into m_picklist.
char *CollectionPicklistDialog::picklistName(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("picklistName", 1);
  return m_picklist ? m_picklist->myName : gQel_NullString;
}

// Used to switch the buttons off while the list is empty. They come back one by one through
// list_ValueChanged, txt_value_ValueChanged and pb_add_Click.
void CollectionPicklistDialog::enableListButtons(bool on) {
  for (cQelPushButton *b : {pb_add, pb_replace, pb_delete, pb_up, pb_down, pb_alphabetize})
    Tally_EnableIf(b, on);
}

void CollectionPicklistDialog::CollectionPicklistDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionPicklistDialog_Initialize", 1);
  // A new picklist gets an empty record of its own, so that pb_ok_Click can read its number and
  // set its name without a special case.
  if (!m_picklist) {
    m_origName = gQel_NullString;
    m_picklist = Qel_CreateInstance<CollectionPicklist>(gTally_CollectionPicklistID);
    m_picklist->myValues = Qel_Array(kQelTypeString, 0);
    txt_name->textSet(kNewName);
    Tally_SelectField(txt_name);
    enableListButtons(false);
    return;
  }
  txt_name->textSet(m_picklist->myName);
  // A pasted picklist is recognised by being the clipboard object itself. It shows its name and
  // values, but its empty m_origName makes OK treat it as new: no entry is removed, and its own
  // name is refused if the dictionary already has it.
  const bool pasted = m_picklist == gDrovan_tallyhall.ClipboardPicklist;
  m_origName = pasted ? gQel_NullString : Qel_CopyString(text(m_picklist->myName).c_str());
  for (const std::string &v : Grd_Strings(m_picklist->myValues))
    list->appendItem(v.c_str());
  if (list->nItems() > 0) {
    // list_ValueChanged copies the first value into the text field, so the field is cleared
    // afterwards to be ready for a new value.
    list->selectItem(0, 1, 0, 1);
    list_ValueChanged(kTallyVirtual, 0);
    txt_value->textSet("");
  }
  if (*m_origName)
    txt_value->focusSet();
  else
    Tally_SelectField(txt_name);
}

// Reads the selection from the list and not from value, which is why other methods can call it
// with 0 after changing the selection. One selected line can be replaced, deleted or moved;
// several can be deleted or moved, but there is no single value to show or replace; with none, OK
// becomes the default button.
void CollectionPicklistDialog::list_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("list_ValueChanged", 2, value);
  const std::vector<std::int32_t> chosen = Grd_ListSelection(list);
  if (chosen.empty()) {
    txt_value->textSet("");
    for (cQelPushButton *b : {pb_add, pb_replace, pb_delete, pb_up, pb_down})
      b->disable();
    pb_ok->defaultSet(1);
    return;
  }
  if (chosen.size() == 1) {
    txt_value->textSet(list->itemText(chosen[0]));
    pb_replace->enable();
    pb_delete->enable();
    txt_value->focusSet();
    pb_replace->defaultSet(1);
  } else {
    txt_value->textSet("");
    pb_add->disable();
    pb_replace->disable();
    pb_delete->enable();
    pb_ok->defaultSet(1);
  }
  pb_up->enable();
  pb_down->enable();
}

// An empty field can be neither added nor used as a replacement. Otherwise Add becomes the default
// button, and Replace is offered just when exactly one line is selected.
void CollectionPicklistDialog::txt_value_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("txt_value_ValueChanged", 2, value);
  if (text(txt_value->text()).empty()) {
    pb_add->disable();
    pb_replace->disable();
    pb_ok->defaultSet(1);
    return;
  }
  pb_add->enable();
  Tally_EnableIf(pb_replace, Grd_ListSelection(list).size() == 1);
  pb_add->defaultSet(1);
}

// The comparison is exact and the text is not trimmed, so "Red" and "red" can both be in the list.
void CollectionPicklistDialog::pb_add_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_add_Click", 1);
  const std::string value = text(txt_value->text());
  const std::vector<std::string> items = Grd_ListItems(list);
  if (std::find(items.begin(), items.end(), value) != items.end()) {
    Tally_NoteAlert(this, Tally_Format("The value '%s' is already in the picklist.", value).c_str());
    return Tally_SelectField(txt_value);
  }
  list->appendItem(value.c_str());
  list->selectItem(list->nItems() - 1, 1, 0, 1);
  // This call fills the field with the added value and makes Replace the default, so the clearing
  // of the field and the default for Add have to come after it.
  list_ValueChanged(kTallyVirtual, 0);
  txt_value->textSet("");
  txt_value->focusSet();
  pb_add->defaultSet(1);
  // The button may have been switched off while the list was empty.
  pb_alphabetize->enable();
}

void CollectionPicklistDialog::pb_replace_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_replace_Click", 1);
  const std::vector<std::int32_t> chosen = Grd_ListSelection(list);
  if (chosen.size() != 1)
    return Qel_Beep(1);
  const std::string value = text(txt_value->text());
  const std::vector<std::string> items = Grd_ListItems(list);
  // Unchanged text is dealt with before the duplicate search, which would otherwise find the
  // selected line itself and report it as a duplicate.
  if (items[chosen[0]] == value)
    return;
  if (std::find(items.begin(), items.end(), value) != items.end())
    return Tally_NoteAlert(this, Tally_Format("The value '%s' is already in the picklist.", value).c_str());
  list->itemTextSet(value.c_str(), chosen[0]);
  list->selectItem(chosen[0], 1, 0, 1);
  list_ValueChanged(kTallyVirtual, 0);
}

void CollectionPicklistDialog::pb_delete_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_delete_Click", 1);
  const std::vector<std::int32_t> chosen = Grd_ListSelection(list);
  const std::vector<std::string> items = Grd_ListItems(list);
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (std::find(chosen.begin(), chosen.end(), static_cast<std::int32_t>(i)) == chosen.end())
      kept.push_back(items[i]);
  Tally_RefillList(list, kept);
  if (kept.empty()) {
    txt_value->textSet("");
    enableListButtons(false);
    return;
  }
  list->selectItem(0, 1, 0, 1);
  list_ValueChanged(kTallyVirtual, 0);
}

// Returns copies of the texts, so they outlive the refill that empties the list.
std::vector<std::string> CollectionPicklistDialog::selectedValues() {
  std::vector<std::string> out;
  for (std::int32_t i : Grd_ListSelection(list))
    out.emplace_back(list->itemText(i));
  return out;
}

// The selection is carried by value because a move or a sort changes the indexes. This relies on a
// value standing in the list once, which Add and Replace see to.
void CollectionPicklistDialog::refill(const std::vector<std::string> &values,
                                      const std::vector<std::string> &selected) {
  list->deselectAllItems();
  Tally_RefillList(list, values);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::find(selected.begin(), selected.end(), values[i]) != selected.end())
      list->selectItem(static_cast<std::int32_t>(i), 1, 1, 0);
}

// With nothing or everything selected no line can change places, so it just beeps. The scroll
// position is read before the refill and restored after it, so that the view doesn't jump.
void CollectionPicklistDialog::moveSelection(bool up) {
  const std::vector<std::int32_t> chosen = Grd_ListSelection(list);
  const std::int32_t n = list->nItems();
  if (chosen.empty() || static_cast<std::int32_t>(chosen.size()) == n)
    return Qel_Beep(1);
  const std::int32_t top = list->topPos();
  std::vector<bool> flags(static_cast<std::size_t>(n), false);
  for (std::int32_t i : chosen)
    flags[static_cast<std::size_t>(i)] = true;
  // Both arguments are worked out from the old list before refill touches it.
  refill(Tally_MoveSelectedRuns(Grd_ListItems(list), flags, up), selectedValues());
  list->scrollTo(top);
}

void CollectionPicklistDialog::pb_up_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_up_Click", 1);
  moveSelection(true);
}

void CollectionPicklistDialog::pb_down_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_down_Click", 1);
  moveSelection(false);
}

void CollectionPicklistDialog::pb_alphabetize_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_alphabetize_Click", 1);
  std::vector<std::string> values = Grd_ListItems(list);
  if (values.size() < 2)
    return;
  // Taken before the refill, so that the same values are selected at their sorted places.
  const std::vector<std::string> selected = selectedValues();
  // The order the list sorts a phrase field in.
  Tally_SortByCollation(values, [](const std::string &v) { return Tally_ListSortKey(v); });
  refill(values, selected);
}

// The checks run in order and each failure returns before finish, leaving the dialog open at the
// field concerned. Only when they have passed is a new record built from the list and put in the
// dictionary.
void CollectionPicklistDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  const bool isNew = !*m_origName;
  if (isNew && text(txt_name->text()) == kNewName) {
    Tally_NoteAlert(this, "Please enter a name for this new picklist");
    return Tally_SelectField(txt_name);
  }
  const std::string name = Tally_FieldText(txt_name);
  if (name.empty()) {
    Tally_NoteAlert(this, "Please enter a name for the picklist");
    return Tally_SelectField(txt_name);
  }
  if (list->nItems() == 0) {
    Tally_NoteAlert(this, "At least one value must be specified for the picklist.");
    return txt_value->focusSet();
  }
  // Keeping the picklist's own name must not count as a clash, since the entry found would be the
  // one being edited.
  const bool ownName = !isNew && Tally_SameText(name, m_origName);
  if (!ownName && m_picklistDict && m_picklistDict->entryExists(name.c_str())) {
    Tally_NoteAlert(
        this,
        Tally_Format(
            "'%s' is already in use as the name for another picklist.\n\nPlease specify a different name.",
            name)
            .c_str());
    return Tally_SelectField(txt_name);
  }
  auto *made = Qel_CreateInstance<CollectionPicklist>(gTally_CollectionPicklistID);
  made->myNumber = m_picklist->myNumber;
  made->myName = Qel_CopyString(name.c_str());
  made->myValues = Grd_StringArray(Grd_ListItems(list));
  // An edit keeps the strictness the manager set; a new or pasted picklist
  // starts not strict.
  made->myStrict = isNew ? 0 : m_picklist->myStrict;
  if (m_picklistDict) {
    // The old entry goes first. With an unchanged name, removing it after the insert would take
    // out the new record; with a changed name, leaving it would keep the picklist under both
    // names.
    if (!isNew)
      m_picklistDict->remove(m_origName);
    m_picklistDict->insert(name.c_str(), Any(made->typeID(), made));
  }
  // m_picklist keeps its old values; just its name is updated, for picklistName to report.
  m_picklist->myName = Qel_CopyString(name.c_str());
  m_didCancel = 0;
  finish();
}

// Leaves the dictionary and the picklist alone; the edits in the list box are dropped.
void CollectionPicklistDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  m_didCancel = 1;
  finish();
}

// Closing the window goes through the same checks as OK, so a missing name or an empty list brings
// up the same alert.
void CollectionPicklistDialog::CollectionPicklistDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionPicklistDialog_Close", 1);
  pb_ok_Click(kTallyVirtual);
}

void CollectionPicklistDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  const std::string url = text(gDrovan_tallyhall.BaseDirectory) + "CM_picklists.html";
  LaunchURL(const_cast<char *>(url.c_str()), nullptr);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionPicklistDialog;

// Describes the class to the runtime. The parm entries belong to the constructor or method above
// them, so they have to move with it and keep the order of its parameters; the leading dispatch
// argument is not listed. A change to a registered signature or member type has to be repeated
// here, and end() stays last.
const cQelTypeReg kTable[] = {
    beginClass("CollectionPicklistDialog"),
    constructor("CollectionPicklistDialog", entry(&Grd_DialogInit<D>), "Create the picklist dialog."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    parm(kString, "title", {kQelTypeString, "Picklist Definition"}),
    parm(kDouble, "x", {kQelTypeDouble, "4.75"}),
    parm(kDouble, "y", {kQelTypeDouble, "4.31"}),
    parm(kDouble, "width", {kQelTypeDouble, "23.94"}),
    parm(kDouble, "height", {kQelTypeDouble, "29.81"}),
    parm(kBoolean, "visible", kFalse),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "11"}),
    parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field(kQelIDListBox, "list", offsetOf(&D::list)),
    field(kQelIDPushButton, "pb_up", offsetOf(&D::pb_up)),
    field(kQelIDPushButton, "pb_down", offsetOf(&D::pb_down)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDTextEdit, "txt_name", offsetOf(&D::txt_name)),
    field(kQelIDTextEdit, "txt_value", offsetOf(&D::txt_value)),
    field(kQelIDPushButton, "pb_add", offsetOf(&D::pb_add)),
    field(kQelIDPushButton, "pb_replace", offsetOf(&D::pb_replace)),
    field(kQelIDPushButton, "pb_delete", offsetOf(&D::pb_delete)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDPushButton, "pb_alphabetize", offsetOf(&D::pb_alphabetize)),
    field("CollectionPicklist", "m_picklist", offsetOf(&D::m_picklist)),
    field(kString, "m_origName", offsetOf(&D::m_origName)),
    field("cDictionary", "m_picklistDict", offsetOf(&D::m_picklistDict)),
    field(kBoolean, "m_didCancel", offsetOf(&D::m_didCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setInitialData", thunk<&D::setInitialData>(), "The picklist and the working set."),
    parm("CollectionPicklist", "picklist"),
    parm("cDictionary", "picklist_dict"),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled."),
    virtualMethod(kString, "picklistName", thunk<&D::picklistName>(), "The picklist's name."),
    virtualMethod(kVoid, "CollectionPicklistDialog_Initialize",
                  thunk<&D::CollectionPicklistDialog_Initialize>()),
    virtualMethod(kVoid, "CollectionPicklistDialog_Close", thunk<&D::CollectionPicklistDialog_Close>()),
    virtualMethod(kVoid, "list_ValueChanged", thunk<&D::list_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_up_Click", thunk<&D::pb_up_Click>()),
    virtualMethod(kVoid, "pb_down_Click", thunk<&D::pb_down_Click>()),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    virtualMethod(kVoid, "txt_value_ValueChanged", thunk<&D::txt_value_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_add_Click", thunk<&D::pb_add_Click>()),
    virtualMethod(kVoid, "pb_replace_Click", thunk<&D::pb_replace_Click>()),
    virtualMethod(kVoid, "pb_delete_Click", thunk<&D::pb_delete_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>()),
    virtualMethod(kVoid, "pb_alphabetize_Click", thunk<&D::pb_alphabetize_Click>()),
    endClass("CollectionPicklistDialog.h"),
    end(),
};

void phase1() { gTally_CollectionPicklistDialogID = Qel_FindOrAddObjectType("CollectionPicklistDialog", 1); }

// Needs the type ID that phase1 has stored.
void phase2() {
  Qel_MakeID("CollectionPicklistDialog", gTally_CollectionPicklistDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog editing one picklist", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The value itself is not used; its initializer hands over the three phases when the program's
// static objects are set up.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
