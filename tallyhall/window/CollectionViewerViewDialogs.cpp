// The collection window's commands that run the view dialogs (subsets, sort
// order, list columns, detail order, field profiles) and apply what they
// changed, and the submenus of subsets and field profiles.
#include "window/CollectionViewer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "base/DictionaryRange.h"
#include "dialogs/CollectionColsDialog.h"
#include "dialogs/CollectionManageProfiles.h"
#include "dialogs/CollectionManageSubsets.h"
#include "dialogs/CollectionSortDialog.h"
#include "dialogs/CollectionSubsetDisplayDlg.h"
#include "dialogs/DetailOrderDialog.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "model/VornCollection.h"
#include "text/txDoc.h"

namespace {

// Turns the collection window's view commands into modal dialogs and brings the window up to date
// afterwards. What a dialog changed is found in one of two ways: by asking it inside the runModal
// callback, or by comparing copies of the collection's state taken before and after it ran. A new
// subset is put into mySubsetData and myCurrentSubset before subsetChangedHelper rebuilds the rows
// and the grid, while new list indexes go through refreshAfterFieldListChange. The two submenus
// are refilled from the names stored in the collection.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

// A caption shows "&" as itself only when doubled.
std::string caption(const std::string &name) {
  // "R&D" becomes "R&&D", which the menu shows as "R&D". WebSiteRun::choose undoes the doubling
  // when it looks for an item by its label.
  std::string out;
  for (char c : name) {
    out += c;
    if (c == '&')
      out += '&';
  }
  return out;
}

// A copy of one sort key by value, so that a dialog editing the key objects in place cannot alter
// the state remembered from before it.
struct KeyCopy {
  std::int32_t field, ascending;
  bool operator==(const KeyCopy &) const = default;
};

// A missing key array gives the same empty vector as an empty one. The ascending flag is folded to
// 0 or 1, so two different non-zero values do not count as a change.
std::vector<KeyCopy> keysOf(VornCollection *mc) {
  std::vector<KeyCopy> keys;
  cQelArray *key = mc->sortKey(kTallyVirtual);
  for (std::int32_t i = 0; i < count(key); ++i)
    if (auto *k = static_cast<CollectionSortKey *>(key->getPointer(i)))
      keys.push_back({k->myFieldEditIndex, k->myAscending ? 1 : 0});
  return keys;
}

// The indexes stand in field array order, so a moved field shows up as a different number at the
// same place.
std::vector<std::int32_t> detailIndexesOf(VornCollection *mc) {
  std::vector<std::int32_t> out;
  cQelArray *fields = mc->fields(kTallyVirtual);
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); fields && i < n; ++i)
    if (auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i)))
      out.push_back(f->detailIndex(kTallyVirtual));
  return out;
}

// Null counts as an empty name, so a condition without a field matches a stored one whose name is
// null or empty. Case is ignored for names, whereas match strings are compared exactly.
bool sameName(const char *a, const char *b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

// Whether the live conditions are those stored under the subset's name.
bool liveMatchesStored(cQelArray *live, cQelArray *stored) {
  // Conditions are compared pair by pair, so the same conditions in another order count as
  // different. Two lists that are null or empty match.
  if (count(live) != count(stored))
    return false;
  for (std::int32_t i = 0; i < count(live); ++i) {
    auto *l = static_cast<CollectionSubsetData *>(live->getPointer(i));
    auto *s = static_cast<CollectionStaticSubsetData *>(stored->getPointer(i));
    // A missing element counts as a difference, which makes the caller build the live list anew.
    if (!l || !s)
      return false;
    // The live condition points to its field and the stored one names it, so the pointer is turned
    // into a name before the two are compared.
    const char *field = l->myField ? l->myField->name(kTallyVirtual) : "";
    if (l->myPrecededByAND != s->myPrecededByAND || !sameName(field, s->myFieldName) ||
        l->myRelation != s->myRelation ||
        std::strcmp(l->myMatchString ? l->myMatchString : "", s->myMatchString ? s->myMatchString : "") != 0)
      return false;
  }
  return true;
}

} // namespace

// ---- Rows and columns after a change --------------------------------------------------------

void CollectionViewer::subsetChangedHelper(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("subsetChangedHelper", 1);
  // myData is rebuilt first; the count, the grid's data and its number of rows are then taken from
  // it, so that the grid and the window agree on the rows.
  createMyData(kTallyVirtual);
  myCount = count(myData);
  if (myGrid) {
    if (CollectionGridControlData *data = myGrid->controlData(kTallyVirtual))
      data->myEntryData = myData;
    myGrid->changeNRows(kTallyVirtual, myCount);
    // The old selection refers to rows of the former list and is dropped before the first row is
    // chosen.
    myGrid->unselectAll(kTallyVirtual);
  }
  const bool rows = myCount > 0;
  // Find Again is offered again for the search string.
  myLastFindMissed = 0;
  // Grid rows count from 1 and the window's rows from 0: the row selected here as 1 is the one
  // fixLabelsAndButtons gets as 0 below. An empty list selects nothing.
  if (rows && myGrid) {
    myGrid->selectRows(kTallyVirtual, 1, 1);
    myGrid->scrollToRow(kTallyVirtual, 1);
  }
  if (myGrid)
    myGrid->draw(kTallyVirtual, nullptr);
  showCounter();
  fixLabelsAndButtons(kTallyVirtual, 0);
}

// The list's columns follow the fields' list indexes: column c shows the
// field listed c-th.
void CollectionViewer::refreshAfterFieldListChange(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("refreshAfterFieldListChange", 1);
  VornCollection *mc = collection();
  if (!mc || !myGrid)
    return;
  // This marks the collection changed even when the indexes are the same as before. A caller that
  // wants to keep a clean collection clean has to check first, as mViewShowHideColumns_MenuCommand
  // does.
  mc->setDirty(kTallyVirtual, 1);
  // Both positions are read before the grid is rebuilt, because they are put back at the end and
  // unselectAll clears the selection.
  const std::int32_t selected = currentlySelectedRow(kTallyVirtual);
  const std::int32_t first = myGrid->firstRowDisplayed(kTallyVirtual);
  cQelArray *fields = mc->fields(kTallyVirtual);
  const std::int32_t n = mc->nFields(kTallyVirtual);
  cQelArray *columns = Tally_ListColumns(fields, n);
  // k + 1 below is the element count again, so the grid gets as many columns as myColumns has
  // elements.
  const std::int32_t k = columns->nElements() - 1;
  if (CollectionGridControlData *data = myGrid->controlData(kTallyVirtual))
    data->myColumns = columns;
  // Columns the user dragged belong to the old field list.
  myGrid->colMapReset(kTallyVirtual);
  myGrid->hide();
  myGrid->changeNCols(kTallyVirtual, k + 1);
  myGrid->finishInitialization(kTallyVirtual, 1);
  // Grid rows start at 1, so a first row of 0 or less falls back to the top.
  myGrid->scrollToRow(kTallyVirtual, first > 0 ? first : 1);
  myGrid->unselectAll(kTallyVirtual);
  // A negative value means that no row was selected. Window row 4 is grid row 5.
  if (selected >= 0) {
    myGrid->selectRows(kTallyVirtual, selected + 1, selected + 1);
    fixLabelsAndButtons(kTallyVirtual, selected);
  }
}

// ---- Subsets
// --------------------------------------------------------------------------------

void CollectionViewer::mSubsetShowFullCollectionnosubsetting_MenuCommand(std::int32_t dispatch,
                                                                         std::int32_t value) {
  TALLY_CALLUP_VOID("mSubsetShowFullCollectionnosubsetting_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  // This has to be read before mySubsetData is cleared. Without conditions the list already shows
  // every record, so only the name is emptied and the rows, the selection and the backup stack
  // stay as they are.
  const bool inEffect = count(mySubsetData) > 0;
  mySubsetData = nullptr;
  myCurrentSubset = Qel_CopyString("");
  if (!inEffect)
    return;
  clearBackupStack(kTallyVirtual);
  const bool details = inItemDetailMode(kTallyVirtual) != 0;
  // The original row identifies the record whatever the subset. It is read before
  // subsetChangedHelper replaces the rows and selects the first one.
  const std::int32_t shown = details ? currentlySelectedOrigRow(kTallyVirtual) : -1;
  subsetChangedHelper(kTallyVirtual);
  if (!details || myCount == 0)
    return;
  // The same record stays on screen at its place in the whole collection.
  std::int32_t row = 0;
  // The sort order may put the record at another position than its original row, so it is searched
  // for. If no row matches, the first record is shown.
  for (std::int32_t r = 0; r < count(myData); ++r)
    if (auto *s = static_cast<CollectionSortStruct *>(myData->getPointer(r)); s && s->myOrigDataRow == shown)
      row = r;
  updateOneEntry(kTallyVirtual, row, 0);
  clearExtraInformation();
  char text[100];
  // The label counts from 1: row 7 of 20 rows reads "Item 8 of 20".
  std::snprintf(text, sizeof text, "Item %d of %d", static_cast<int>(row + 1), static_cast<int>(myCount));
  item_label->labelSet(text);
  selectGridRow(row + 1);
  fixLabelsAndButtons(kTallyVirtual, row);
}

void CollectionViewer::mSubsetManageSubsets_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mSubsetManageSubsets_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *mc = collection();
  if (!mc)
    return;
  CollectionManageSubsets *d = CollectionManageSubsets::create(this);
  d->uUserDataSet(Tally_CollectionAny(mc));
  d->setCurrentSubset(kTallyVirtual, myCurrentSubset);
  // Starting from true makes a dialog whose callback does not run count as cancelled. The name is
  // copied into a std::string inside the callback, so nothing below needs the dialog any more.
  bool cancelled = true;
  std::string chosen;
  d->runModal([&] {
    cancelled = d->didCancel(kTallyVirtual) != 0;
    if (!cancelled) {
      char *name = d->currentSubset(kTallyVirtual);
      chosen = name ? name : "";
    }
  });
  if (cancelled)
    return;
  if (!chosen.empty()) {
    // Two things count as a change: another subset name, or the same name with conditions that
    // were edited in the dialog, which liveMatchesStored finds. With neither, the rows and the
    // selection are left alone.
    bool changed = std::strcmp(chosen.c_str(), myCurrentSubset ? myCurrentSubset : "") != 0;
    myCurrentSubset = Qel_CopyString(chosen.c_str());
    // The chosen name is expected to be that of a stored subset; any other raises the assertion.
    cQelArray *stored = mc->subset(kTallyVirtual, myCurrentSubset);
    if (!stored)
      Qel_UserAssert("CollectionViewer", 3968);
    changed = changed || !liveMatchesStored(mySubsetData, stored);
    if (changed) {
      // The live conditions are new objects and not the stored ones, because a stored condition
      // names its field and a live one points to it.
      mySubsetData = Qel_Array(gTally_CollectionSubsetDataID, count(stored));
      for (std::int32_t i = 0; i < count(stored); ++i) {
        auto *s = static_cast<CollectionStaticSubsetData *>(stored->getPointer(i));
        auto *live = Qel_CreateInstance<CollectionSubsetData>(gTally_CollectionSubsetDataID);
        live->myPrecededByAND = s->myPrecededByAND;
        // A condition without a field name gets a null field, which liveMatchesStored reads as an
        // empty name again, so it is not taken for a change next time.
        live->myField =
            s->myFieldName && *s->myFieldName ? mc->getField(kTallyVirtual, s->myFieldName) : nullptr;
        live->myRelation = s->myRelation;
        live->myMatchString = Qel_CopyString(s->myMatchString ? s->myMatchString : "");
        mySubsetData->set(static_cast<cQelObject *>(live), i);
      }
      clearBackupStack(kTallyVirtual);
      subsetChangedHelper(kTallyVirtual);
    }
  } else if (count(mySubsetData) > 0) {
    // An empty name while conditions are in effect means going back to the whole collection. The
    // command is reused because it also keeps the record on screen in detail mode.
    mSubsetShowFullCollectionnosubsetting_MenuCommand(0, 0);
  }
  // The submenu is refilled after every OK, even when the rows stayed the same, since the dialog
  // can also create or delete subsets that are not in effect.
  rebuildSubsetMenu();
}

void CollectionViewer::mSubsetDisplaySubsetDefinition_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mSubsetDisplaySubsetDefinition_MenuCommand", 2, value);
  // The live conditions decide here and not the name, so a subset with an empty condition list
  // counts as none.
  if (count(mySubsetData) == 0) {
    Tally_NoteAlert(this, "No subset is currently in effect.");
    return;
  }
  CollectionSubsetDisplayDlg *d = CollectionSubsetDisplayDlg::create(this);
  d->uUserDataSet(Any(Qel_MakeArrayCode(gTally_CollectionSubsetDataID, 1), mySubsetData));
  d->setSubsetName(kTallyVirtual, myCurrentSubset);
  d->runModal([] {});
}

namespace {

// Empties a submenu of its dynamic items and fills it again with one item
// per name; identifiers go on counting from `index` and are never reused.
cQelDictionary *fillSubmenu(cQelMenu *menu, cQelDictionary *old, const std::vector<std::string> &names,
                            std::int32_t first, std::int32_t &index) {
  // The items are gathered first and destroyed in a second loop, so that none goes away while the
  // dictionary referring to it is being walked.
  if (old) {
    std::vector<cQelMenuItem *> items;
    for (cQelDictionaryElement *e : Tally_Entries(old))
      if (auto *item = static_cast<cQelMenuItem *>(e->value().payloadPointer()))
        items.push_back(item);
    for (cQelMenuItem *item : items)
      item->destroy();
  }
  cQelDictionary *made = Qel_Dictionary(1);
  for (const std::string &name : names) {
    // With first 1000 and index 3, two names get 1003 and 1004, and index is left at 5 for the
    // next refill. The menu item takes the identifier as 16 bits, so the sum has to stay at or
    // below 32767.
    const std::int32_t id = first + index++;
    cQelMenuItem *item =
        cQelMenuItem::create(caption(name).c_str(), static_cast<std::int16_t>(id), menu, "", 0, 1);
    made->insert(std::to_string(id).c_str(), Any(item->typeID(), item));
  }
  return made;
}

} // namespace

void CollectionViewer::rebuildSubsetMenu() {
  VornCollection *mc = collection();
  auto *menu = static_cast<cQelMenu *>(menuItem(CollectionCommand::mSubsetDefineSubset));
  if (!mc || !menu)
    return;
  const std::vector<std::string> names = Tally_DictionaryNames(mc->subsets(kTallyVirtual));
  // The returned dictionary must replace the old one, whose items have just been destroyed.
  mySubsetMenus = fillSubmenu(menu, mySubsetMenus, names, kSubsetItemBase, mySubsetMenuIndex);
  refreshMenus();
}

void CollectionViewer::rebuildProfileMenu() {
  VornCollection *mc = collection();
  auto *menu = static_cast<cQelMenu *>(menuItem(CollectionCommand::mViewSetFieldSelectionfromProfile));
  if (!mc || !menu)
    return;
  const std::vector<std::string> names = Tally_DictionaryNames(mc->fieldProfiles(kTallyVirtual));
  myProfileMenus = fillSubmenu(menu, myProfileMenus, names, kProfileItemBase, myProfileMenuIndex);
  refreshMenus();
}

// ---- Sort, columns, detail order, profiles
// --------------------------------------------------

void CollectionViewer::mViewSort_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewSort_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *mc = collection();
  if (!mc)
    return;
  // The dialog works on the collection itself, so its effect is found by comparing copies. This
  // covers Cancel as well, without asking the dialog.
  const std::vector<KeyCopy> before = keysOf(mc);
  CollectionSortDialog *d = CollectionSortDialog::create(this);
  d->uUserDataSet(Tally_CollectionAny(mc));
  d->runModal([] {});
  if (keysOf(mc) == before)
    return;
  mc->setDirty(kTallyVirtual, 1);
  // The sort comes before the redraw and the label, which are to show the new order.
  performSort(kTallyVirtual);
  if (myGrid)
    myGrid->draw(kTallyVirtual, nullptr);
  updateSortLabel(kTallyVirtual);
}

void CollectionViewer::mViewShowHideColumns_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewShowHideColumns_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *mc = collection();
  if (!mc)
    return;
  if (myGrid)
    myGrid->saveColumnInfo(kTallyVirtual);
  CollectionColsDialog *d = CollectionColsDialog::create(this);
  d->uUserDataSet(Tally_CollectionAny(mc));
  bool changed = false;
  d->runModal([&] { changed = d->didChange(kTallyVirtual) != 0; });
  if (changed)
    refreshAfterFieldListChange(kTallyVirtual);
}

// The collection is marked changed only when a detail index changed, so
// that Cancel or an OK without a move leaves a clean collection clean.
void CollectionViewer::mViewDetailFieldOrder_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewDetailFieldOrder_MenuCommand", 2, value);
  if (editWindowActive(kTallyVirtual, Qel_CopyString("modify detail order")))
    return;
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *mc = collection();
  if (!mc)
    return;
  const std::vector<std::int32_t> before = detailIndexesOf(mc);
  DetailOrderDialog *d =
      DetailOrderDialog::create(this, "Field Order for Detail Display", 4.75, 4.31, 23.94, 25.38, 11);
  d->uUserDataSet(Tally_CollectionAny(mc));
  d->runModal([] {});
  if (detailIndexesOf(mc) != before)
    mc->setDirty(kTallyVirtual, 1);
  // The detail page is filled again even when no index changed; in the list, or without a selected
  // row, there is none to fill.
  const std::int32_t row = currentlySelectedRow(kTallyVirtual);
  if (inItemDetailMode(kTallyVirtual) && row >= 0)
    updateOneEntry(kTallyVirtual, row, 0);
}

void CollectionViewer::mViewMangeFieldProfiles_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewMangeFieldProfiles_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *mc = collection();
  if (!mc)
    return;
  CollectionManageProfiles *d = CollectionManageProfiles::create(this);
  d->uUserDataSet(Tally_CollectionAny(mc));
  bool cancelled = true;
  d->runModal([&] { cancelled = d->didCancel(kTallyVirtual) != 0; });
  if (!cancelled)
    rebuildProfileMenu();
}

// ---- Registration ---------------------------------------------------------------------------

namespace {

using namespace dvreg;
using CV = CollectionViewer;

// The view dialogs' commands join the class the window's own table declared.
const cQelTypeReg kViewDialogTable[] = {
    beginClass("CollectionViewer"),
    virtualMethod(kVoid, "mSubsetShowFullCollectionnosubsetting_MenuCommand",
                  thunk<&CV::mSubsetShowFullCollectionnosubsetting_MenuCommand>(), "Show every record."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mSubsetManageSubsets_MenuCommand", thunk<&CV::mSubsetManageSubsets_MenuCommand>(),
                  "Create, edit and delete subsets."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mSubsetDisplaySubsetDefinition_MenuCommand",
                  thunk<&CV::mSubsetDisplaySubsetDefinition_MenuCommand>(), "Show the subset in effect."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewSort_MenuCommand", thunk<&CV::mViewSort_MenuCommand>(),
                  "Choose the sort order."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewShowHideColumns_MenuCommand", thunk<&CV::mViewShowHideColumns_MenuCommand>(),
                  "Choose the list's columns."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewDetailFieldOrder_MenuCommand", thunk<&CV::mViewDetailFieldOrder_MenuCommand>(),
                  "Choose the order of the item details."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewMangeFieldProfiles_MenuCommand",
                  thunk<&CV::mViewMangeFieldProfiles_MenuCommand>(),
                  "Create, edit and delete field profiles."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "subsetChangedHelper", thunk<&CV::subsetChangedHelper>(),
                  "Rebuild the displayed rows after the subset changed."),
    virtualMethod(kVoid, "refreshAfterFieldListChange", thunk<&CV::refreshAfterFieldListChange>(),
                  "Rebuild the list's columns after the list indexes changed."),
    end(),
};

void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kViewDialogTable); }

// The constant exists for its initializer, which hands over the three phases during static
// initialization, so no other code has to call for the registration.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
