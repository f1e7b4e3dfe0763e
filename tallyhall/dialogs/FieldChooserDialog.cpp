// The two-list field chooser shared by the sort, list-columns and
// field-profile dialogs, and the run-wise moves of a list's rows.
#include "dialogs/FieldChooserDialog.h"

#include <algorithm>
#include <cassert>

#include "GRDlgCtl.h"
#include "base/DictionaryRange.h"
#include "drovan/controls.h"
#include "drovan/errors.h"
#include "drovan/system.h"
#include "model/CollectionUtils.h"
#include "system/MediaLaunch.h"

namespace {

// Moves fields between a list of candidates and an ordered list of chosen ones, with a table of
// records behind both; a sorting position of -1 marks a field not chosen. A move across changes
// the records first, then fillList rebuilds both lists and updateButtons sets which buttons can be
// pressed. A move up or down goes the other way: Tally_MoveListRuns reorders the rows and
// renumberRight copies their order into the records. buildChooser has to come before any fill, and
// resetTable before addRecord.
constexpr std::int32_t kArrowUp[8] = {0x018003C0, 0x06600C30, 0x1818300C, 0x6006C003, 0, 0, 0, 0};
// The cast is needed because 0xC0036006 is above the largest int32 value, and braces do not allow
// such a narrowing conversion.
constexpr std::int32_t kArrowDown[8] = {
    0, 0, 0, 0, static_cast<std::int32_t>(0xC0036006), 0x300C1818, 0x0C300660, 0x03C00180};

// rowText appends these marks and nameOfRow strips them, so both must use the same text, leading
// space included.
const char *const kAscMark = " (ASC)";
const char *const kDescMark = " (DESC)";

// The size is tested first because the subtraction is unsigned and would wrap round for a text
// shorter than the tail.
bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs of consecutive positions in an ascending list: (first, last).
std::vector<std::pair<std::int32_t, std::int32_t>> runsOf(const std::vector<std::int32_t> &selected) {
  std::vector<std::pair<std::int32_t, std::int32_t>> runs;
  for (std::int32_t p : selected) {
    // A position joins the last run only if it follows it directly: 1, 2, 5 gives (1, 2) and (5,
    // 5). An unsorted list would be split into wrong runs.
    if (!runs.empty() && runs.back().second + 1 == p)
      runs.back().second = p;
    else
      runs.emplace_back(p, p);
  }
  return runs;
}

} // namespace

// With 5 rows and rows 1 and 2 selected the answer is 1, 2, 0, 3, 4. The selected positions must
// lie in 0 .. count-1.
std::vector<std::int32_t> Tally_RunsMovedUp(std::int32_t count, const std::vector<std::int32_t> &selected) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i)
    order[i] = i;
  // Each run that does not start at row 0 trades places with the row just
  // above it; runs are apart, so they never meet.
  for (const auto &[first, last] : runsOf(selected)) {
    // There is no row above row 0 to trade with, and first - 1 would point before the start of the
    // vector.
    if (first == 0)
      continue;
    // Rotating the stretch from first - 1 to last by one place carries the row above to the end of
    // the run and keeps the order within the run.
    std::rotate(order.begin() + (first - 1), order.begin() + first, order.begin() + last + 1);
  }
  return order;
}

// With 5 rows and rows 1 and 2 selected the answer is 0, 3, 1, 2, 4.
std::vector<std::int32_t> Tally_RunsMovedDown(std::int32_t count, const std::vector<std::int32_t> &selected) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i)
    order[i] = i;
  for (const auto &[first, last] : runsOf(selected)) {
    // The rotation below reaches one row past the run, so a run that ends at the last row has to
    // be left out.
    if (last == count - 1)
      continue;
    // The row just below the run goes to its front. At least one unselected row lies between two
    // runs, so each rotation works on rows that no other one touches.
    std::rotate(order.begin() + first, order.begin() + last + 1, order.begin() + last + 2);
  }
  return order;
}

bool Tally_MoveListRuns(cQelListBox *list, bool up) {
  // The scroll position, the texts and the selection are all read before the list is emptied, as
  // they could not be recovered afterwards.
  const std::int32_t top = list->topPos();
  const std::vector<std::string> rows = Grd_ListItems(list);
  const std::vector<std::int32_t> selected = Grd_ListSelection(list);
  const auto n = static_cast<std::int32_t>(rows.size());
  if (selected.empty() || static_cast<std::int32_t>(selected.size()) == n) {
    Qel_Beep(1);
    return false;
  }
  // The old positions no longer fit once the rows have moved, so the selection is carried over by
  // text. Row texts therefore have to be distinct, or every row with a selected text becomes
  // selected.
  std::vector<std::string> wasSelected;
  for (std::int32_t p : selected)
    wasSelected.push_back(rows[p]);
  const std::vector<std::int32_t> order =
      up ? Tally_RunsMovedUp(n, selected) : Tally_RunsMovedDown(n, selected);
  list->deselectAllItems();
  list->deleteItems(0, n);
  for (std::int32_t old : order)
    list->appendItem(rows[old].c_str());
  for (std::int32_t i = 0; i < n; ++i)
    if (std::find(wasSelected.begin(), wasSelected.end(), rows[order[i]]) != wasSelected.end())
      list->selectItem(i, 1, 1, 0);
  list->scrollTo(top);
  // True means that the move was carried out, even if each selected run already sat at the edge
  // and the order is unchanged.
  return true;
}

void Tally_ArrowBitmap(cQelPushButton *button, bool up) {
  button->bitmapSet(up ? kArrowUp : kArrowDown, 16, "");
}

// ---- The chooser ----------------------------------------------------------------------------

FieldChooserDialog::FieldChooserDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                       double width, double height, std::int32_t style, std::int32_t units,
                                       bool withDirections)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), myWithDirections(withDirections) {}

// Which buttons exist depends on myWithDirections: either pb_toRightDesc and pb_toggle or
// pb_allRight are made, and the others stay null, so code that handles them all has to test for
// null.
void FieldChooserDialog::buildChooser(const Layout &l, const char *fieldsLabel, const char *sortLabel,
                                      const char *toRightLabel) {
  lbl_fields = Grd_StaticText(this, fieldsLabel, l.fieldsLabel, 1, 0, 1);
  lb_fields = Grd_ListBox(this, l.fields, true);
  lb_fields->SetTypeID(kQelIDListBox);
  lbl_sort = Grd_StaticText(this, sortLabel, l.sortLabel, 1, 0, 1);
  lb_sortby = Grd_ListBox(this, l.sortby, true);
  lb_sortby->SetTypeID(kQelIDListBox);
  pb_toRight = Grd_PushButton(this, toRightLabel, l.toRight);
  if (myWithDirections) {
    pb_toRightDesc = Grd_PushButton(this, "> (DESC)", l.toRightDesc);
    pb_toggle = Grd_PushButton(this, "ASC/DESC", l.toggle);
  } else {
    pb_allRight = Grd_PushButton(this, ">>", l.allRight);
  }
  pb_toLeft = Grd_PushButton(this, "<", l.toLeft);
  pb_allLeft = Grd_PushButton(this, "<<", l.allLeft);
  pb_up = Grd_PushButton(this, "^", l.up);
  Tally_ArrowBitmap(pb_up, true);
  pb_down = Grd_PushButton(this, "V", l.down);
  Tally_ArrowBitmap(pb_down, false);
  // The buttons start disabled; updateButtons, which runs at the end of each fill, enables those
  // that apply.
  for (cQelPushButton *b :
       {pb_toRight, pb_toRightDesc, pb_allRight, pb_toLeft, pb_allLeft, pb_up, pb_down, pb_toggle})
    if (b)
      b->disable();
  sep1 = Grd_Separator(this, l.sep);
  pb_ok = Grd_PushButton(this, "OK", l.ok);
  pb_cancel = Grd_PushButton(this, "Cancel", l.cancel);
  // A layout without a help width gets no Help button, and pb_Help stays null.
  if (l.help.width > 0)
    pb_Help = Grd_PushButton(this, "Help", l.help);
}

bool FieldChooserDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  if (source == this && message == kQelDialogInitEvent)
    return initialize(), true;
  if (source == this && message == kQelCloseEvent)
    return closeBox(), true;
  if (message == kQelValueChangedEvent) {
    if (source == lb_fields)
      return lb_fields_ValueChanged(kTallyVirtual), true;
    if (source == lb_sortby)
      return lb_sortby_ValueChanged(kTallyVirtual), true;
    return false;
  }
  // A null source has to be turned away here, because it would compare equal to a button that was
  // not built and run that button's handler.
  if (message != kQelClickEvent || !source)
    return false;
  if (source == pb_toRight)
    pb_toRight_Click(kTallyVirtual);
  else if (source == pb_toRightDesc)
    pb_toRightDesc_Click(kTallyVirtual);
  else if (source == pb_allRight)
    pb_allRight_Click(kTallyVirtual);
  else if (source == pb_toLeft)
    pb_toLeft_Click(kTallyVirtual);
  else if (source == pb_allLeft)
    pb_allLeft_Click(kTallyVirtual);
  else if (source == pb_up)
    pb_up_Click(kTallyVirtual);
  else if (source == pb_down)
    pb_down_Click(kTallyVirtual);
  else if (source == pb_toggle)
    pb_toggle_Click(kTallyVirtual);
  else if (source == pb_ok)
    pb_ok_Click(kTallyVirtual);
  else if (source == pb_cancel)
    pb_cancel_Click(kTallyVirtual);
  else if (source == pb_Help)
    pb_Help_Click(kTallyVirtual);
  else
    return false;
  return true;
}

// ---- The table ------------------------------------------------------------------------------

void FieldChooserDialog::resetTable() { myMasterDict = Qel_Dictionary(1); }

// The name is the key under which record() finds the field again. Chosen fields must be given the
// positions 0, 1, 2 and so on without gaps, and all others -1, because the moves count on it.
void FieldChooserDialog::addRecord(const char *name, std::int32_t editIndex, std::int32_t origPosition,
                                   std::int32_t sortPosition, bool ascending) {
  auto *r = Qel_CreateInstance<CollectionSortDialogInfo>(gTally_CollectionSortDialogInfoID, name, editIndex,
                                                         origPosition, sortPosition, ascending ? 1 : 0);
  myMasterDict->insert(name, Any(r->typeID(), r));
}

CollectionSortDialogInfo *FieldChooserDialog::record(const std::string &name) {
  // A missing table gives an empty value and so ends in the same assertion as an unknown name.
  // Callers use the result without a null test and rely on that assertion.
  Any v = myMasterDict ? myMasterDict->lookup(name.c_str()) : Any();
  auto *r =
      v.isTagged() && !v.isNil() ? static_cast<CollectionSortDialogInfo *>(v.payloadPointer()) : nullptr;
  if (!r)
    Qel_UserAssert(mySource, __LINE__);
  return r;
}

namespace {

// Picks one side of the table: the right side ordered by sorting position, the left by original
// position, so that a field moved back returns to its old place among the others. A null table
// gives an empty vector.
std::vector<CollectionSortDialogInfo *> recordsOf(cQelDictionary *table, bool right) {
  std::vector<CollectionSortDialogInfo *> out;
  if (!table)
    return out;
  for (cQelDictionaryElement *e : Tally_Entries(table)) {
    Any v = e->value();
    auto *r = static_cast<CollectionSortDialogInfo *>(v.payloadPointer());
    if (r && (r->mySortingPosition != -1) == right)
      out.push_back(r);
  }
  std::stable_sort(out.begin(), out.end(), [right](auto *a, auto *b) {
    return right ? a->mySortingPosition < b->mySortingPosition : a->myOrigPosition < b->myOrigPosition;
  });
  return out;
}

} // namespace

std::vector<CollectionSortDialogInfo *> FieldChooserDialog::chosen() { return recordsOf(myMasterDict, true); }

std::string FieldChooserDialog::rowText(const CollectionSortDialogInfo *r) const {
  std::string text = r->myName ? r->myName : "";
  if (myWithDirections)
    text += r->myAscending ? kAscMark : kDescMark;
  return text;
}

// Only the direction mark at the very end is stripped, so that a name that
// itself holds " (" stays whole.
std::string FieldChooserDialog::nameOfRow(const std::string &text) const {
  // "Year (DESC)" gives "Year", and "Plan (ASC) (DESC)" gives "Plan (ASC)". Without directions no
  // mark was added, so the text is already the name.
  if (!myWithDirections)
    return text;
  if (endsWith(text, kAscMark))
    return text.substr(0, text.size() - std::char_traits<char>::length(kAscMark));
  if (endsWith(text, kDescMark))
    return text.substr(0, text.size() - std::char_traits<char>::length(kDescMark));
  return text;
}

// ---- Lists and buttons ----------------------------------------------------------------------

void FieldChooserDialog::fillList(cQelListBox *list, bool right) {
  // Only a single selection is remembered, and by row number rather than by field, so after the
  // rebuild it may fall on the field that moved up into that row.
  const std::vector<std::int32_t> selected = Grd_ListSelection(list);
  const std::int32_t remembered = selected.size() == 1 ? selected[0] : -1;
  list->deselectAllItems();
  list->deleteItems(0, list->nItems());
  const auto records = recordsOf(myMasterDict, right);
  // Left rows carry the bare name even in the sort dialog, because moveRight looks up their text
  // as it stands.
  for (CollectionSortDialogInfo *r : records)
    list->appendItem(right ? rowText(r).c_str() : (r->myName ? r->myName : ""));
  const auto n = static_cast<std::int32_t>(records.size());
  // If row 4 was selected and only 3 rows are left, 4 is above 2, so nothing is selected and the
  // list scrolls to its top.
  if (remembered >= 0 && remembered <= n - 1) {
    list->selectItem(remembered, 1, 0, 0);
  } else if (n > 0) {
    list->scrollTo(0);
  }
  updateButtons(kTallyVirtual);
}

void FieldChooserDialog::updateFieldList(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateFieldList", 1);
  fillList(lb_fields, false);
}

void FieldChooserDialog::updateSortList(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateSortList", 1);
  fillList(lb_sortby, true);
}

// The single moves depend on a selection in the list they take rows from, the two moves of
// everything only on that list having rows.
void FieldChooserDialog::updateButtons(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateButtons", 1);
  const bool right = !Grd_ListSelection(lb_sortby).empty();
  const bool left = !Grd_ListSelection(lb_fields).empty();
  for (cQelPushButton *b : {pb_toLeft, pb_up, pb_down, pb_toggle})
    if (b)
      Tally_EnableIf(b, right);
  for (cQelPushButton *b : {pb_toRight, pb_toRightDesc})
    if (b)
      Tally_EnableIf(b, left);
  if (pb_allRight)
    Tally_EnableIf(pb_allRight, lb_fields->nItems() > 0);
  Tally_EnableIf(pb_allLeft, lb_sortby->nItems() > 0);
  // Disabling a button may leave the focus on a control that no longer responds, so OK takes it.
  // Handlers that want the focus elsewhere have to set it after this call.
  cQelControl *focused = focus();
  if (!focused || !focused->isEnabled())
    pb_ok->focusSet();
}

void FieldChooserDialog::lb_fields_ValueChanged(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("lb_fields_ValueChanged", 1);
  updateButtons(kTallyVirtual);
}

void FieldChooserDialog::lb_sortby_ValueChanged(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("lb_sortby_ValueChanged", 1);
  updateButtons(kTallyVirtual);
}

// ---- Moves ----------------------------------------------------------------------------------

void FieldChooserDialog::moveRight(bool ascending) {
  const std::vector<std::int32_t> selected = Grd_ListSelection(lb_fields);
  if (selected.empty())
    return Qel_Beep(1);
  // The count is taken before the lists are rebuilt and is the first free position: with 3 chosen
  // fields, two moved ones get 3 and 4.
  const auto c = lb_sortby->nItems();
  std::int32_t i = 0;
  for (std::int32_t p : selected) {
    char *text = lb_fields->itemText(p);
    CollectionSortDialogInfo *r = record(text ? text : "");
    // A field in the left list must not have a position yet; one that has would mean that list and
    // table disagree.
    if (r->mySortingPosition != -1)
      Qel_UserAssert(mySource, __LINE__);
    r->mySortingPosition = c + i++;
    r->myAscending = ascending ? 1 : 0;
  }
  lb_fields->deselectAllItems();
  updateFieldList(kTallyVirtual);
  updateSortList(kTallyVirtual);
  // The rebuild may have restored an earlier single selection, which must not mix with the moved
  // rows. For rows 3 and 4 the loop below selects both with directions and only row 4 without.
  lb_sortby->deselectAllItems();
  // The sort dialog keeps every moved row selected; the others only the last.
  for (std::int32_t row = myWithDirections ? c : c + i - 1; row < c + i; ++row)
    lb_sortby->selectItem(row, 1, 1, 0);
  // The selection was changed after the last fill, so the buttons are set once more. This also
  // enables pb_up before it gets the focus.
  updateButtons(kTallyVirtual);
  pb_up->focusSet();
}

void FieldChooserDialog::pb_toRight_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_toRight_Click", 1);
  moveRight(true);
}

void FieldChooserDialog::pb_toRightDesc_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_toRightDesc_Click", 1);
  moveRight(false);
}

void FieldChooserDialog::pb_allRight_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_allRight_Click", 1);
  if (lb_fields->nItems() == 0)
    return Qel_Beep(1);
  // Selecting every row turns this into an ordinary moveRight, which appends the fields in the
  // order of the left list.
  lb_fields->deselectAllItems();
  for (std::int32_t p = 0, n = lb_fields->nItems(); p < n; ++p)
    lb_fields->selectItem(p, 1, 1, 0);
  moveRight(true);
}

void FieldChooserDialog::pb_toLeft_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_toLeft_Click", 1);
  const std::vector<std::int32_t> selected = Grd_ListSelection(lb_sortby);
  if (selected.empty())
    return Qel_Beep(1);
  const std::int32_t remembered = selected.size() == 1 ? selected[0] : -1;
  // The records are gathered while the rows still match the selected positions; the rows are
  // rebuilt only after all positions have been changed.
  std::vector<CollectionSortDialogInfo *> moved;
  for (std::int32_t p : selected) {
    char *text = lb_sortby->itemText(p);
    moved.push_back(record(nameOfRow(text ? text : "")));
  }
  const auto all = recordsOf(myMasterDict, true);
  // Each removal closes its gap at once to keep the positions 0 .. n-1. With five chosen fields
  // and rows 1 and 3 selected, 3 goes first and 4 becomes 3; then 1 goes and 2 and 3 become 1 and
  // 2, which leaves 0, 1, 2.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    CollectionSortDialogInfo *r = *it;
    const std::int32_t gone = r->mySortingPosition;
    if (gone == -1)
      Qel_UserAssert(mySource, __LINE__);
    r->mySortingPosition = -1;
    r->myAscending = 1;
    for (CollectionSortDialogInfo *other : all)
      if (other->mySortingPosition > gone)
        --other->mySortingPosition;
  }
  lb_sortby->deselectAllItems();
  updateFieldList(kTallyVirtual);
  updateSortList(kTallyVirtual);
  // A single selected row passes its selection to the row that took its place, or to the new last
  // row, so that pressing the button again goes on down the list.
  const std::int32_t n = lb_sortby->nItems();
  if (n > 0 && remembered >= 0)
    lb_sortby->selectItem(std::min(remembered, n - 1), 1, 0, 0);
  updateButtons(kTallyVirtual);
  lb_fields->focusSet();
}

void FieldChooserDialog::pb_allLeft_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_allLeft_Click", 1);
  // The right side ends up empty, so no remaining positions have to be closed up as in
  // pb_toLeft_Click.
  for (CollectionSortDialogInfo *r : recordsOf(myMasterDict, true)) {
    r->mySortingPosition = -1;
    r->myAscending = 1;
  }
  updateFieldList(kTallyVirtual);
  updateSortList(kTallyVirtual);
  lb_fields->focusSet();
}

// The table follows the rows after an in-place reorder of the right list.
void FieldChooserDialog::renumberRight() {
  // Without this the next fillList would sort by the old positions and put the rows back where
  // they were.
  for (std::int32_t row = 0, n = lb_sortby->nItems(); row < n; ++row) {
    char *text = lb_sortby->itemText(row);
    record(nameOfRow(text ? text : ""))->mySortingPosition = row;
  }
}

void FieldChooserDialog::pb_up_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_up_Click", 1);
  // After a refused move the rows are unchanged, and so the records still match them.
  if (Tally_MoveListRuns(lb_sortby, true))
    renumberRight();
}

void FieldChooserDialog::pb_down_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_down_Click", 1);
  if (Tally_MoveListRuns(lb_sortby, false))
    renumberRight();
}

void FieldChooserDialog::pb_toggle_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_toggle_Click", 1);
  const std::vector<std::int32_t> selected = Grd_ListSelection(lb_sortby);
  if (selected.empty())
    return Qel_Beep(1);
  // The rows are changed in place rather than through fillList, which would drop a selection of
  // several rows.
  for (std::int32_t p : selected) {
    char *text = lb_sortby->itemText(p);
    CollectionSortDialogInfo *r = record(nameOfRow(text ? text : ""));
    r->myAscending = r->myAscending ? 0 : 1;
    // The sorting position serves as the row number, which holds only while the chosen records are
    // numbered exactly like the rows. The row is then selected again, so a second press toggles
    // the same fields back.
    lb_sortby->itemTextSet(rowText(r).c_str(), r->mySortingPosition);
    lb_sortby->selectItem(r->mySortingPosition, 1, 1, 0);
  }
}
