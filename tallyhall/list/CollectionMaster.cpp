// CollectionMaster: the displayed rows, sorting them, digit grouping and
// saving the collection from its window.
#include "list/CollectionMaster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "GRRect.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "exchange/CollectionDuplicateImportDialog.h"
#include "exchange/ImportWarningDialog.h"
#include "exchange/RecordImport.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/KTTabPages.h"
#include "list/ThumbnailCache.h"
#include "list/ViewerRules.h"
#include "model/CollectionRunBackup.h"
#include "model/CollectionSubset.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "system/MediaLaunch.h"
#include "text/txCallback.h"
#include "text/txDoc.h"

// Keeps the list of displayed rows of a collection window and the work that hangs on it: subset,
// sort, selection, item details, import and save. createMyData turns the collection's records into
// myData, one row per record that passes the subset, and each row remembers its record's index in
// myOrigDataRow. Three numberings meet here: record indexes and positions in myData count from 0,
// grid rows from 1, and rowOfRecord leads from the first to the second. A change of rows or order
// therefore looks the selected record up again before it selects a grid row. The item details go
// from updateOneEntry through addFieldParagraph into myDoc, and markCallbacks then classifies the
// links. The tables and phases at the end make the class known to the language.
std::int16_t gTally_CollectionMasterID = 0;

namespace {

// doDirectSort cuts the collection's key list back to this length after it puts a key in front.
constexpr std::int32_t kMaxSortKeys = 4;
constexpr std::int32_t kCoordsCharacters = 4;

// The core's 7-bit comparison on for a scope, put back as it was on every
// way out.
class SevenBitComparison {
public:
  // The old value is read in the initialiser, before the body overwrites the preference, so the
  // destructor has the right one to put back.
  SevenBitComparison() : previous_(Qel_GetBooleanPreference(".7BitAscii")) {
    Qel_SetBooleanPreference(".7BitAscii", 1);
  }
  ~SevenBitComparison() { Qel_SetBooleanPreference(".7BitAscii", previous_); }
  SevenBitComparison(const SevenBitComparison &) = delete;
  SevenBitComparison &operator=(const SevenBitComparison &) = delete;

private:
  std::int32_t previous_;
};

// A null array counts as empty, so callers can test myData, mySubsetData or a key list without a
// null check of their own.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

// The position counts from 0 and is not checked here; callers compare it with count(rows) first.
CollectionSortStruct *rowAt(cQelArray *rows, std::int32_t i) {
  return static_cast<CollectionSortStruct *>(rows->getPointer(i));
}

// Zero padding makes the text order of the keys follow the record order: 42 gives "00042", which
// sorts before "00123". The 16 bytes hold every 32-bit number with its sign and terminator. The
// result is a fresh copy, since the buffer ends with the call.
char *defaultKey(std::int32_t position) {
  char key[16];
  std::snprintf(key, sizeof key, "%05d", static_cast<int>(position));
  return Qel_CopyString(key);
}

} // namespace

// The string members start as copies of "" and not as null. The 0 between height and style stands
// where the registered constructor has its visible parameter.
CollectionMaster::CollectionMaster(const char *title, double x, double y, double width, double height,
                                   std::int32_t style, std::int32_t units)
    : cQelProxyScreenWindow(title, x, y, width, height, 0, style, units), mySearchString(Qel_CopyString("")),
      myCurrentSubset(Qel_CopyString("")), myIDVariableName(Qel_CopyString("")) {}

// The collection is read from the window's user data at each call and not kept in a member, so a
// change of the user data takes effect at once. The type ID is checked before the cast; nil data,
// a null object or another kind of object gives null, which callers have to expect.
VornCollection *CollectionMaster::collection() {
  Any data = uUserData();
  if (!data.isTagged() || data.isNil())
    return nullptr;
  auto *object = static_cast<cQelObject *>(data.payloadPointer());
  if (!object || !Qel_IDIsKindOfID(object->typeID(), gTally_VornCollectionID))
    return nullptr;
  return static_cast<VornCollection *>(object);
}

// Groups from the right in threes: 1234567 has 7 digits, so commas go in where 6 and 3 digits
// remain, giving "1,234,567". The result is a new string.
char *CollectionMaster::commacize(std::int32_t dispatch, std::int32_t val) {
  TALLY_CALLUP_STRING("commacize", 2, val);
  const std::string digits = std::to_string(val);
  // Negative numbers leave here as well, ungrouped, so the loop below never meets a minus sign:
  // -12345 stays "-12345".
  if (val < 1000)
    return Qel_CopyString(digits.c_str());
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The test for i > 0 keeps a comma from the front when the length is a multiple of three, as
    // in 123456.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      grouped += ',';
    grouped += digits[i];
  }
  return Qel_CopyString(grouped.c_str());
}

void CollectionMaster::setLastWasSearch(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setLastWasSearch", 2, flag);
  myLastWasSearch = flag;
}

void CollectionMaster::requestOptionsMenu(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("requestOptionsMenu", 1);
  myOptionsMenuFlag = 1;
}

// There is no search here to set: unless the call-up line returns first, the call ends in a
// runtime error, so a subclass must supply the body.
void CollectionMaster::setSearchCriteria(std::int32_t dispatch, cQelArray *criteria) {
  TALLY_CALLUP_VOID("setSearchCriteria", 2, criteria);
  Qel_RuntimeError("Call to unimplemented method %s::%s", "CollectionMaster", "setSearchCriteria");
}

// Returns the data-entry window only while it is alive. The question also tidies up: when the
// window has been destroyed, the flag and the pointer are cleared together, so later calls do not
// touch the dead window.
cQelScreenWindow *CollectionMaster::editWindowOpen(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelScreenWindow, "editWindowOpen", 1);
  if (!myInEditDialog || !myAddingEditingWindow)
    return nullptr;
  if (myAddingEditingWindow->isDestroyed()) {
    myInEditDialog = 0;
    myAddingEditingWindow = nullptr;
    return nullptr;
  }
  return myAddingEditingWindow;
}

namespace {

// Whether a data-entry window adds records; a window that cannot say
// edits one.
bool isAddingWindow(cQelScreenWindow *w) {
  // The window is asked by method name because its class need not have forAdding. An error from
  // the call is caught by Qel_Protect and taken as "no", so the window then counts as an editing
  // one.
  Any answer;
  cQelException *e = Qel_Protect(
      [&] { answer = Qel_CallMethodByName(w, const_cast<char *>("forAdding"), Qel_Array(kQelTypeAny, 0)); });
  return !e && answer.toLogical();
}

} // namespace

// Returns 1 after telling the user that the request cannot go ahead, and the caller should then
// drop it; 0 means no data-entry window is in the way. The request is a verb phrase placed twice
// in the text: "sort" with an adding window gives "Cannot sort while the Add Data window is open."
std::int32_t CollectionMaster::editWindowActive(std::int32_t dispatch, char *request) {
  TALLY_CALLUP_LONG("editWindowActive", 2, request);
  cQelScreenWindow *w = editWindowOpen(kTallyVirtual);
  if (!w)
    return 0;
  const char *mode = isAddingWindow(w) ? "Add" : "Edit";
  const char *what = request ? request : "";
  // snprintf cuts a very long request off at the buffer's end, and the message stays terminated.
  char message[1024];
  std::snprintf(message, sizeof message,
                "Cannot %s while the %s Data window is open.\n\nClose the %s Data window and re-try the %s "
                "request.",
                what, mode, mode, what);
  // Shown a quarter inch below and right of the data-entry window.
  Tally_NoteAlertBeside(w, message, 0.25);
  return 1;
}

// A timer ID of 0 stands for no timer, as it does for mySlideshowTimerID in stopSlideshow.
std::int32_t CollectionMaster::autosaveInEffect(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("autosaveInEffect", 1);
  return myTimerID != 0;
}

std::int32_t CollectionMaster::inItemDetailMode(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("inItemDetailMode", 1);
  if (!myTabs)
    return 0;
  // The tab is recognised by its tag and not by its position, so the tabs may be reordered as long
  // as this one keeps the tag "item".
  const char *tag = myTabs->tabIndexToTag(kTallyVirtual, myTabs->activeTab(kTallyVirtual));
  return tag && std::strcmp(tag, "item") == 0;
}

void CollectionMaster::setImageWindowDictionary(std::int32_t dispatch, cQelDictionary *dict) {
  TALLY_CALLUP_VOID("setImageWindowDictionary", 2, dict);
  myImageWindows = dict;
}

// Does nothing of its own. doDirectSort calls it last, when the keys and rows are in their new
// order, which makes it the place for a subclass to show that order.
void CollectionMaster::updateSortLabel(std::int32_t dispatch) { TALLY_CALLUP_VOID("updateSortLabel", 1); }

// The row is a position in myData counted from 0, not a grid row; refreshAfterImport passes -1
// when no row is shown. The body is left to subclasses.
void CollectionMaster::fixLabelsAndButtons(std::int32_t dispatch, std::int32_t row) {
  TALLY_CALLUP_VOID("fixLabelsAndButtons", 2, row);
}

void CollectionMaster::clearBackupStack(std::int32_t dispatch) { TALLY_CALLUP_VOID("clearBackupStack", 1); }

// May be called when no slide show runs. turnOffMultidelete goes to the call-up and has no effect
// in the body here.
void CollectionMaster::stopSlideshow(std::int32_t dispatch, std::int32_t turnOffMultidelete) {
  TALLY_CALLUP_VOID("stopSlideshow", 2, turnOffMultidelete);
  if (!mySlideshowTimerID)
    return;
  deleteTimer(mySlideshowTimerID);
  // Cleared so that a second call does not delete the same timer ID again.
  mySlideshowTimerID = 0;
}

// ---- Rows and the selection ---------------------------------------------------------------

namespace {

// The one one-row region selected in the grid: its grid row, else 0.
std::int32_t singleSelectedGridRow(CollectionSummaryGrid *grid) {
  // Grid rows count from 1, which leaves 0 free to mean "none". Two regions, or one region several
  // rows high, also give 0, because no single row can then be named.
  cQelArray *regions = grid ? grid->selectedRegions(kTallyVirtual) : nullptr;
  if (!regions || regions->nElements() != 1)
    return 0;
  auto *r = static_cast<grdRect *>(regions->getPointer(0));
  return r->height(kTallyVirtual) == 1 ? r->row(kTallyVirtual) : 0;
}

} // namespace

// Returns a position in myData: grid row 5 gives 4, and the 0 for no selection turns into -1 by
// the same subtraction.
std::int32_t CollectionMaster::currentlySelectedRow(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("currentlySelectedRow", 1);
  if (!myGrid)
    return -1;
  // In multi-delete mode the regions are not consulted; the grid's own count must be exactly one,
  // and the anchor row then names the row.
  if (myGrid->multiDeleteMode(kTallyVirtual))
    return myGrid->nSelectedRows(kTallyVirtual) == 1 ? myGrid->anchorRow(kTallyVirtual) - 1 : -1;
  return singleSelectedGridRow(myGrid) - 1;
}

// Unlike currentlySelectedRow this gives the index in the collection's records, which stays the
// same when the display is sorted or narrowed to a subset.
std::int32_t CollectionMaster::currentlySelectedOrigRow(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("currentlySelectedOrigRow", 1);
  const std::int32_t r = singleSelectedGridRow(myGrid);
  // The upper bound matters when the grid still has more rows than myData holds.
  if (r < 1 || r > count(myData))
    return -1;
  return rowAt(myData, r - 1)->myOrigDataRow;
}

// Steps through the display order, not the record order. With rows showing records 7, 2 and 9, the
// record after 2 is 9, the one before 7 gives -1, and asking about record 5 gives -2.
std::int32_t CollectionMaster::getAdjacentOrigRow(std::int32_t dispatch, std::int32_t currentOrigRow,
                                                  std::int32_t getPrevious) {
  TALLY_CALLUP_LONG("getAdjacentOrigRow", 3, currentOrigRow, getPrevious);
  const std::int32_t at = rowOfRecord(currentOrigRow);
  if (at < 0)
    return -2;
  const std::int32_t next = getPrevious ? at - 1 : at + 1;
  if (next < 0 || next >= count(myData))
    return -1;
  return rowAt(myData, next)->myOrigDataRow;
}

// Takes a grid row counted from 1. myGrid is used without a check, so callers must have made sure
// of it.
void CollectionMaster::selectAndReveal(std::int32_t r) {
  myGrid->unselectAll(kTallyVirtual);
  myGrid->selectRows(kTallyVirtual, r, r);
  revealRow(r);
}

// Leaves the grid alone when the row is already fully in view. Otherwise it aims half a page
// beyond the row, to show neighbours on its far side too, and keeps the target between 1 and
// myCount.
void CollectionMaster::revealRow(std::int32_t r) {
  if (!myGrid || r < 0)
    return;
  const std::int32_t top = myGrid->firstRowDisplayed(kTallyVirtual);
  const std::int32_t bottom = myGrid->lastRowFullyDisplayed(kTallyVirtual);
  // With rows 10 to 20 in view half is 5: row 4 asks for max(1, -1) = 1, and row 40 of 42 asks for
  // min(42, 45) = 42.
  const std::int32_t half = (bottom - top) / 2;
  if (r < top)
    myGrid->scrollToRow(kTallyVirtual, std::max(1, r - half));
  else if (r > bottom)
    myGrid->scrollToRow(kTallyVirtual, std::min(myCount, r + half));
}

// Takes a record index. A record that is not displayed changes nothing, not even the search flag,
// because the lookup comes first.
void CollectionMaster::synchronizeToItem(std::int32_t dispatch, std::int32_t origDataRow) {
  TALLY_CALLUP_VOID("synchronizeToItem", 2, origDataRow);
  const std::int32_t i = rowOfRecord(origDataRow);
  if (i < 0 || !myGrid)
    return;
  setLastWasSearch(kTallyVirtual, 0);
  // With the details in front, the grid's selection is kept in step but not scrolled, and the
  // details are filled for the new row; otherwise the grid itself is moved to the row.
  if (inItemDetailMode(kTallyVirtual)) {
    myGrid->unselectAll(kTallyVirtual);
    myGrid->selectRows(kTallyVirtual, i + 1, i + 1);
    updateOneEntry(kTallyVirtual, i, 0);
  } else {
    selectAndReveal(i + 1);
  }
  fixLabelsAndButtons(kTallyVirtual, i);
}

std::int32_t CollectionMaster::gridRowCount(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("gridRowCount", 1);
  return count(myData);
}

void CollectionMaster::addNewRecords(std::int32_t dispatch) { TALLY_CALLUP_VOID("addNewRecords", 1); }

// This and doRealAddingWork are empty and have no call-up line and no row in kMasterTable, so they
// can be overridden in C++ but are not registered as language methods.
void CollectionMaster::markEndOfEditWindow(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void CollectionMaster::doRealAddingWork(std::int32_t, std::int32_t) {}

// ---- Importing records --------------------------------------------------------------------

void CollectionMaster::processImport(std::int32_t dispatch, cQelArray *table, char *source,
                                     std::int32_t dropped) {
  // Runs the import in steps, each of which can end it: the warnings with a cancel or a fatal
  // problem, then the question about clashing IDs. After importRows the rows are rebuilt before
  // the result is told, so the list behind the message is already up to date.
  TALLY_CALLUP_VOID("processImport", 4, table, source, dropped);
  VornCollection *coll = collection();
  if (!coll || !table)
    return;
  // Without a selection the first record is the one to come back to.
  std::int32_t origRow = currentlySelectedOrigRow(kTallyVirtual);
  // The index is taken now because the grid's selection means nothing once the rows are rebuilt.
  if (origRow < 0)
    origRow = 0;
  auto *import = Qel_CreateInstance<RecordImport>(gTally_RecordImportID, coll, table, source, dropped);
  const std::string report = import->report(kTallyVirtual) ? import->report(kTallyVirtual) : "";
  if (!report.empty()) {
    auto *warnings = Qel_CreateInstance<ImportWarningDialog>(
        Qel_FindOrAddObjectType("ImportWarningDialog", 1), this, "Import Warnings", 2, 3.75, 47.31, 35.75, 0,
        10, kCoordsCharacters);
    // The dialog gets its own copy of the text, as report is a local string.
    warnings->placeText(kTallyVirtual, Qel_CopyString(report.c_str()));
    // A fatal report is still shown, marked as severe, but whatever the user answers, the import
    // stops after it.
    const std::int32_t fatal = import->isFatal(kTallyVirtual);
    if (fatal)
      warnings->setSevere(kTallyVirtual, 1);
    // Starts as cancelled. The answer has to be fetched in the callback, since Tally_RunModal
    // destroys the dialog before it returns.
    std::int32_t cancelled = 1;
    Tally_RunModal(warnings, [&] { cancelled = warnings->didCancel(kTallyVirtual); });
    if (cancelled || fatal)
      return;
  }
  // The strategy handed to importRows when no ID clashes and the user is not asked.
  std::int32_t strategy = 4;
  if (import->hasClash(kTallyVirtual)) {
    auto *ask = Qel_CreateInstance<CollectionDuplicateImportDialog>(
        Qel_FindOrAddObjectType("CollectionDuplicateImportDialog", 1), this,
        "Duplicate ID Handling for Import", 1.81, 4.31, 39.5, 17.12, 0, 10, kCoordsCharacters);
    ask->setFieldName(kTallyVirtual, import->idName(kTallyVirtual));
    Tally_RunModal(ask, [&] { strategy = ask->getImportStrategy(kTallyVirtual); });
    // A negative strategy means that no way of handling the duplicates was chosen, so nothing is
    // imported.
    if (strategy < 0)
      return;
  }
  import->importRows(kTallyVirtual, strategy);
  refreshAfterImport(origRow);
  Tally_NoteAlert(this, import->resultMessage(kTallyVirtual));
}

// Needs a collection, which processImport has checked. The order counts: new rows first, then the
// grid's pointer to them, its row count, the selection and the drawing.
void CollectionMaster::refreshAfterImport(std::int32_t origRow) {
  VornCollection *coll = collection();
  myCount = coll->nRecords(kTallyVirtual);
  // Replaces myData and sets myCount to the number of displayed rows, which under a subset can be
  // smaller than the number of records; the grid below gets that count.
  createMyData(kTallyVirtual);
  if (!myGrid)
    return;
  // The grid's control data has its own pointer to the rows. Without this it would go on drawing
  // from the array that createMyData has just replaced.
  if (CollectionGridControlData *data = myGrid->controlData(kTallyVirtual))
    data->myEntryData = myData;
  myGrid->changeNRows(kTallyVirtual, myCount);
  // The record selected before stays selected; the first row when the
  // subset does not show it.
  const std::int32_t at = std::max(rowOfRecord(origRow), 0);
  // The position counts from 0 and the grid from 1, hence at + 1. An empty list has no row to
  // select, and -1 is then reported below.
  if (myCount > 0)
    selectAndReveal(at + 1);
  else
    myGrid->unselectAll(kTallyVirtual);
  myGrid->draw(kTallyVirtual, nullptr);
  fixLabelsAndButtons(kTallyVirtual, myCount > 0 ? at : -1);
}

// ---- The displayed rows -------------------------------------------------------------------

void CollectionMaster::createMyData(std::int32_t dispatch) {
  // Builds a new array of rows instead of changing the old one. myData is assigned at the very
  // end, so an error in the subset test or the sort leaves the former rows in place.
  TALLY_CALLUP_VOID("createMyData", 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *coll = collection();
  if (!coll)
    Qel_UserAssert("CollectionMaster", __LINE__);
  cQelArray *records = coll->data(kTallyVirtual);
  const std::int32_t nRecords = coll->nRecords(kTallyVirtual);
  // No subset, or one without conditions, shows all records.
  const bool subset = count(mySubsetData) > 0;
  cQelArray *fields = nullptr;
  std::int32_t nFields = 0;
  if (subset) {
    // The conditions are prepared before the evaluator is built from them; the fields are fetched
    // just for this case.
    Tally_PrepareSubset(mySubsetData);
    fields = coll->fields(kTallyVirtual);
    nFields = coll->nFields(kTallyVirtual);
  }
  // Made large enough for all records and cut down after the loop, so it does not have to grow row
  // by row.
  cQelArray *rows = Qel_Array(gTally_CollectionSortStructID, nRecords);
  std::int32_t n = 0;
  {
    // Holds for the subset test, the making of the keys and the sort alike, and ends with this
    // block.
    SevenBitComparison sevenBit;
    // Stays empty without a subset, and the loop then takes each record untested.
    std::optional<SubsetEvaluator> passes;
    if (subset)
      passes.emplace(mySubsetData, fields, nFields);
    CollectionSortKeyMaker keys(coll, nullptr);
    // The cache is a member and outlives this call, so rows made for an earlier display can be
    // used again together with what they hold.
    CollectionRowCache &made = myRowsMade;
    made.prepare(records, nRecords);
    for (std::int32_t i = 0; i < nRecords; ++i) {
      // Each record is itself an array, wrapped in an Any.
      auto *record = static_cast<cQelArray *>(records->getAny(i).payloadPointer());
      if (passes && !passes->passes(record))
        continue;
      CollectionSortStruct *row = made.rowFor(i, record);
      if (!row) {
        row = Qel_CreateInstance<CollectionSortStruct>(gTally_CollectionSortStructID);
        // This is the index in the whole collection, not the place in the display. If records 1
        // and 4 of five pass, rows 0 and 1 carry 1 and 4 here.
        row->myOrigDataRow = i;
        row->myDefaultSortKey = defaultKey(i);
        // The row points to the record's array and does not duplicate its values.
        row->myRecordData = record;
        made.keep(i, row);
      }
      rows->set(row, n++);
    }
    // adjustSize takes a change and not a new size: with 2 of 5 records kept it is called with -3.
    if (n < nRecords)
      rows->adjustSize(n - nRecords, 0, 0);
    // Each key is made, or found unchanged, as its row's sort entry is
    // filled, so that the sort reads no key again.
    Tally_MakeKeysAndSortRows(rows, keys, count(coll->sortKey(kTallyVirtual)) > 0);
  }
  myData = rows;
  myCount = n;
}

// A linear search through the displayed rows; createMyData makes at most one row for a record, so
// the first match is the one. Returns a position from 0, or -1 when the subset leaves the record
// out.
std::int32_t CollectionMaster::rowOfRecord(std::int32_t orig) {
  for (std::int32_t i = 0; i < count(myData); ++i)
    if (rowAt(myData, i)->myOrigDataRow == orig)
      return i;
  return -1;
}

// Sorts the rows of myData in place, without testing the subset again. It does not redraw the
// grid; doDirectSort does that itself.
void CollectionMaster::performSort(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("performSort", 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *coll = collection();
  if (!coll || !myData)
    return;
  // The record selected now stays selected.
  std::int32_t sought = 0;
  // The selection must be read before the sort, while grid rows still match the old order. Without
  // a single selected row sought stays 0, so record 0 is selected afterwards if it is displayed.
  cQelArray *regions = myGrid ? myGrid->selectedRegions(kTallyVirtual) : nullptr;
  if (count(regions) == 1) {
    auto *region = static_cast<grdRect *>(regions->getPointer(0));
    const std::int32_t row = region->row(kTallyVirtual);
    if (region->height(kTallyVirtual) == 1 && row >= 1 && row <= count(myData))
      sought = rowAt(myData, row - 1)->myOrigDataRow;
  }
  CollectionSortKeyMaker keys(coll, nullptr);
  // The last argument tells whether the collection has sort keys at all.
  Tally_MakeKeysAndSortRows(myData, keys, count(coll->sortKey(kTallyVirtual)) > 0);
  const std::int32_t at = rowOfRecord(sought);
  // A record that is not displayed leaves the grid's selection as it was.
  if (at < 0 || !myGrid)
    return;
  selectAndReveal(at + 1);
  fixLabelsAndButtons(kTallyVirtual, at);
}

// Makes a field the first sort key. If it is first already, its direction is reversed; if it is a
// later key, it moves to the front and keeps its direction; otherwise it comes in as a new
// ascending key. The earlier keys follow in their old order and settle ties.
void CollectionMaster::doDirectSort(std::int32_t dispatch, std::int32_t fieldNum) {
  TALLY_CALLUP_VOID("doDirectSort", 2, fieldNum);
  VornCollection *coll = collection();
  if (!coll)
    Qel_UserAssert("CollectionMaster", __LINE__);
  cQelArray *keys = coll->sortKey(kTallyVirtual);
  std::int32_t found = -1;
  // The loop ends at the first match, so found is the field's place in the list, or -1.
  for (std::int32_t i = 0; i < count(keys) && found < 0; ++i)
    if (static_cast<CollectionSortKey *>(keys->getPointer(i))->myFieldEditIndex == fieldNum)
      found = i;
  if (found == 0) {
    auto *first = static_cast<CollectionSortKey *>(keys->getPointer(0));
    first->myAscending = !first->myAscending;
  } else {
    cQelObject *front = nullptr;
    if (found > 0) {
      front = keys->getPointer(found);
    } else {
      auto *key = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
      key->myFieldEditIndex = fieldNum;
      key->myAscending = 1;
      front = key;
      // A collection that had no keys yet is given an empty list, which is then filled like an
      // existing one.
      if (!keys) {
        keys = Qel_Array(gTally_CollectionSortKeyID, 0);
        coll->setSortKey(kTallyVirtual, keys);
      }
      // Adds one empty slot at the end. With found set to that slot, the shift below works the
      // same for a new key as for one moved up.
      keys->adjustSize(1, 0, 0);
      found = keys->nElements() - 1;
    }
    // Runs from the back so that no key is overwritten before it has been moved: in A, B, C with C
    // chosen, B goes to the third place, A to the second, and C then to the first.
    for (std::int32_t i = found; i > 0; --i)
      keys->set(keys->getPointer(i - 1), i);
    keys->set(front, 0);
  }
  // A fifth key makes the change 4 - 5 = -1, which drops the last and least important one.
  if (count(keys) > kMaxSortKeys)
    keys->adjustSize(kMaxSortKeys - keys->nElements(), 0, 0);
  performSort(kTallyVirtual);
  // The sort order belongs to the collection, and saveCollection skips a collection that is not
  // dirty, so without this the new order would not be written.
  coll->setDirty(kTallyVirtual, 1);
  // Drawn here because performSort does not draw.
  if (myGrid)
    myGrid->draw(kTallyVirtual, nullptr);
  updateSortLabel(kTallyVirtual);
}

// ---- Record details -----------------------------------------------------------------------

namespace {

// The pieces of a value at ";", blank pieces left out.
std::vector<std::string> piecesOf(const char *value) {
  // "a.jpg; ;b.jpg" gives "a.jpg" and "b.jpg". A null value is read as "" and gives no pieces.
  std::vector<std::string> pieces;
  std::string v = value ? value : "";
  std::size_t start = 0;
  // start may equal the length, as after a closing ";"; that last piece is empty and is dropped.
  // When no ";" is left, at becomes the length, start goes one past it and the loop ends.
  for (std::size_t at; start <= v.size(); start = at + 1) {
    at = v.find(';', start);
    if (at == std::string::npos)
      at = v.size();
    std::string piece = Tally_TrimBlanks(v.substr(start, at - start));
    if (!piece.empty())
      pieces.push_back(piece);
  }
  return pieces;
}

// The extension from the last "." on, or "".
std::string extensionOf(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

// The media types are looked up by the extension with its dot, such as ".mp3", in the letter case
// of the path. A path without a dot is not a media file.
bool isMediaFile(const std::string &path) {
  const std::string ext = extensionOf(path);
  cQelDictionary *types = GetMediaTypes();
  return !ext.empty() && types && types->entryExists(ext.c_str());
}

char *copyOf(const std::string &s) { return Qel_CopyString(s.c_str()); }

} // namespace

// ---- Image paths and the thumbnail cache ---------------------------------------------------

namespace vr = viewerrules;

// The thumbnail box, read once from the preferences (10 to 1000 pixels).
void Tally_ReadThumbnailLimits() {
  // A positive ThumbnailSize marks the limits as read, so a preference changed later in the run
  // has no effect on them.
  auto &g = gDrovan_tallyhall;
  if (g.ThumbnailSize > 0)
    return;
  // Read before the width and the height, because both are given ThumbnailSize as their last
  // argument.
  g.ThumbnailSize = vr::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE").c_str(), 10, 1000, 150);
  g.ThumbnailSizeWidth = vr::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE_WIDTH").c_str(), 10,
                                               1000, g.ThumbnailSize);
  g.ThumbnailSizeHeight = vr::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE_HEIGHT").c_str(),
                                                10, 1000, g.ThumbnailSize);
}

namespace {

// The next last-use number. Before the counter would wrap, the cached
// thumbnails are renumbered 1, 2, ... in their order of use.
std::int32_t nextUse() {
  auto &g = gDrovan_tallyhall;
  cQelDictionary *uses = g.ThumbnailImageSequenceNumbers;
  if (g.ThumbnailImageCurrentSequenceNumber == INT32_MAX && uses) {
    // The entries are gathered and sorted outside the dictionary, so it is not changed while it is
    // being walked. Pairs sort by number first and by path for equal numbers.
    std::vector<std::pair<std::int32_t, std::string>> order;
    for (cQelDictionaryElement *e : Tally_Entries(uses))
      order.emplace_back(static_cast<std::int32_t>(e->value().payload()), e->name());
    std::sort(order.begin(), order.end());
    std::int32_t n = 0;
    // Only the order is kept, not the distances: 5, 90 and 2147483647 become 1, 2 and 3, and the
    // caller then gets 4.
    for (auto &entry : order)
      uses->insert(entry.second.c_str(), Any(++n));
    g.ThumbnailImageCurrentSequenceNumber = n;
  }
  return ++g.ThumbnailImageCurrentSequenceNumber;
}

// Makes room for one more thumbnail: the one used longest ago goes.
void evictLeastRecentlyUsed() {
  // Does nothing below the cache's capacity. It scans all entries for the smallest use number,
  // which is bearable because the capacity bounds their count.
  auto &g = gDrovan_tallyhall;
  cQelDictionary *images = g.ThumbnailImages, *uses = g.ThumbnailImageSequenceNumbers;
  if (!images || !uses || images->size() < static_cast<std::int32_t>(ThumbnailCache::kCapacity))
    return;
  std::string oldest;
  std::int32_t lowest = INT32_MAX;
  for (cQelDictionaryElement *e : Tally_Entries(images)) {
    Any use = uses->lookup(e->name());
    // An image without a proper number counts as 0 and goes first, since renumbering starts at 1.
    const std::int32_t n =
        use.isTagged() && use.typeCode() == kQelTypeLong ? static_cast<std::int32_t>(use.payload()) : 0;
    if (oldest.empty() || n < lowest) {
      lowest = n;
      oldest = e->name();
    }
  }
  Any image = images->lookup(oldest.c_str());
  // Closed while the entry still leads to the image; after the removal this function could no
  // longer reach it.
  if (image.isTagged() && image.payloadPointer())
    static_cast<cQelImage *>(image.payloadPointer())->close();
  images->remove(oldest.c_str());
  // The two dictionaries must keep the same paths; a number left behind would come back in the
  // renumbering of nextUse.
  uses->remove(oldest.c_str());
}

} // namespace

// Returns a new string, "" when there is no usable path. With forThumbnail set, a path that is not
// empty also promises that its image is in the thumbnail cache, which addFieldParagraph and
// markCallbacks build on. Without it, the path is joined and mounted but the file is not looked
// for.
char *CollectionMaster::makeFullImagePath(std::int32_t dispatch, char *imagePath, std::int32_t warnOnError,
                                          std::int32_t forThumbnail) {
  TALLY_CALLUP_STRING("makeFullImagePath", 4, imagePath, warnOnError, forThumbnail);
  auto &g = gDrovan_tallyhall;
  if (forThumbnail && g.NoImageThumbnails)
    return Qel_CopyString("");
  VornCollection *coll = collection();
  const char *folder = coll ? coll->fullURLBasePath(kTallyVirtual) : nullptr;
  // No value comes back when a partial path has no folder to start from; the user hears of it only
  // if warnOnError is set.
  const std::optional<std::string> joined =
      vr::joinImagePath(folder ? folder : "", imagePath ? imagePath : "", forThumbnail != 0);
  if (!joined) {
    if (warnOnError)
      Tally_NoteAlert(this, "Only partial path specified for image, but no image directory defined.");
    return Qel_CopyString("");
  }
  // An image on the portable drive is read below the drive's mount point.
  const std::string path = Tally_MountedPath(*joined);
  if (!forThumbnail || path.empty())
    return Qel_CopyString(path.c_str());
  if (!g.ThumbnailImages)
    g.ThumbnailImages = Qel_Dictionary(1);
  if (!g.ThumbnailImageSequenceNumbers)
    g.ThumbnailImageSequenceNumbers = Qel_Dictionary(1);
  // A hit needs no file access, but the image gets a fresh use number, which keeps it from being
  // the next to go.
  if (g.ThumbnailImages->entryExists(path.c_str())) {
    g.ThumbnailImageSequenceNumbers->insert(path.c_str(), Any(nextUse()));
    return Qel_CopyString(path.c_str());
  }
  if (!Qel_FileExists(path.c_str(), 0))
    return Qel_CopyString("");
  cQelImage *image = cQelImage::create();
  // A file that cannot be read as an image gives "", so addFieldParagraph treats it as a plain or
  // media link.
  if (!image->Read(path.c_str())) {
    image->close();
    return Qel_CopyString("");
  }
  Tally_ReadThumbnailLimits();
  // Comes after the successful read, so a bad file does not push a good thumbnail out, and before
  // the insert, so the cache stays within its capacity.
  evictLeastRecentlyUsed();
  const std::int32_t side = ThumbnailCache::fittedLongerSide(image->Width(), image->Height(),
                                                             g.ThumbnailSizeWidth, g.ThumbnailSizeHeight);
  // A side of 0 or less leaves the image at its own size.
  if (side > 0)
    image->Scale(side, 14, 0);
  // From here the dictionary holds the image, and evictLeastRecentlyUsed closes it when its turn
  // comes.
  g.ThumbnailImages->insert(path.c_str(), Any(kQelTypeImage, image));
  g.ThumbnailImageSequenceNumbers->insert(path.c_str(), Any(nextUse()));
  return Qel_CopyString(path.c_str());
}

// Adds one field of a record to myDoc. A plain field is a name with its value; a clickable one is
// split at ";" into links, each with a callback text that markCallbacks classifies later.
void CollectionMaster::addFieldParagraph(VornCollection *coll, cQelArray *record, VornCollectionEntry *field,
                                         std::int32_t index) {
  const std::int32_t at = field->editIndex(kTallyVirtual);
  // A record can be shorter than the field's edit index; the value is then taken as "".
  const char *raw = at >= 0 && at < count(record) ? record->getString(at) : nullptr;
  std::string value = raw ? raw : "";
  const char *fieldName = field->name(kTallyVirtual);
  std::string name = fieldName ? fieldName : "";
  // A name in brackets, such as "(Photo)", is not shown. The length test lets a bare "()" pass as
  // an ordinary name. This is decided before the name may be replaced below.
  bool suppressed = name.size() > 2 && name.front() == '(' && name.back() == ')';
  const std::int32_t type = field->type(kTallyVirtual);
  if (type == kCollectionEntryTypeDimension || type == kCollectionEntryTypeCurrency) {
    const char *shown = coll->modifiedFieldName(kTallyVirtual, field, 0);
    name = shown ? shown : name;
    // Only whole amounts are grouped: "12500" becomes "12,500", while "12.50" stays as typed.
    if (type == kCollectionEntryTypeCurrency && Qel_IsInteger(value.c_str()))
      value = commacize(kTallyVirtual, static_cast<std::int32_t>(Qel_StringToDouble(value.c_str())));
  }
  if (!field->isClickableURL(kTallyVirtual)) {
    myDoc->addParagraph(kTallyVirtual, copyOf(suppressed ? "" : name), copyOf(value), index, nullptr,
                        copyOf(""));
    return;
  }
  std::vector<std::string> texts;
  // Grows by one for each piece, just as texts does, so the callback at a position belongs to the
  // link text at that position.
  cQelArray *callbacks = Qel_Array(kQelTypeString, 0);
  for (const std::string &piece : piecesOf(value.c_str())) {
    // Each piece is tried as a thumbnail first, which also loads it into the cache. An empty
    // result means that it cannot be shown as one, and the piece goes on as a link without any
    // alert.
    std::string path = makeFullImagePath(kTallyVirtual, copyOf(piece), 0, 1);
    callbacks->adjustSize(1, 0, 0);
    if (!path.empty()) {
      callbacks->set(path.c_str(), callbacks->nElements() - 1);
      // The percent signs inside the tildes set a thumbnail apart from the plain "~text~" links
      // made below.
      texts.push_back("~%" + path + "%~");
      // One thumbnail is enough to hide the name for the whole field, whatever its other pieces
      // are.
      if (gDrovan_tallyhall.gHideImageFieldNames)
        suppressed = true;
      continue;
    }
    callbacks->set(piece.c_str(), callbacks->nElements() - 1);
    // The text shows the description of the media type, while the callback keeps the file name
    // needed to play it.
    if (isMediaFile(piece)) {
      Any description = GetMediaTypes()->lookup(extensionOf(piece).c_str());
      const char *d = description.toString();
      texts.push_back("~Play media (" + std::string(d ? d : "") + ")~");
    } else {
      texts.push_back("~" + piece + "~");
    }
  }
  std::string text;
  // Two spaces separate the links: "~a.txt~  ~b.txt~".
  for (const std::string &t : texts)
    text += (text.empty() ? "" : "  ") + t;
  // Must equal the name passed to addParagraph, with the ": " when it is shown and bare when it is
  // not, because markCallbacks looks the callback's label up under this key.
  const std::string key = suppressed ? name : name + ": ";
  myDoc->addParagraph(kTallyVirtual, copyOf(suppressed ? "" : name + ": "), copyOf(text), index, callbacks,
                      copyOf(suppressed ? name : ""));
  if (!myImageLinkFieldNames)
    myImageLinkFieldNames = Qel_Dictionary(1);
  // The dictionary serves as a set: only the presence of a name is tested, so the 0 has no
  // meaning.
  myImageLinkFieldNames->insert(key.c_str(), Any(0));
}

// Takes a position in myData. An index out of range, or no collection, gives a hint to select a
// row in place of the fields.
void CollectionMaster::updateOneEntry(std::int32_t dispatch, std::int32_t idx, std::int32_t forPrinting) {
  TALLY_CALLUP_VOID("updateOneEntry", 3, idx, forPrinting);
  if (!myDoc)
    Qel_UserAssert("CollectionMaster", __LINE__);
  VornCollection *coll = collection();
  if (idx < 0 || !coll || idx >= count(myData)) {
    myDoc->addParagraph(kTallyVirtual, copyOf(""),
                        copyOf("A row must be selected in the list to view item details."), -1, nullptr,
                        copyOf(""));
  } else {
    cQelArray *record = rowAt(myData, idx)->myRecordData;
    const bool limited = gDrovan_tallyhall.LimitedItemDetailsMode || gDrovan_tallyhall.gReportWizardData;
    // The shared field array itself is sorted into display order for the loop, by list index in
    // the limited mode and by detail index otherwise.
    if (myFields)
      myFields->sort(1, const_cast<char *>(limited ? "m_ListIndex" : "m_DetailIndex"), 0);
    // Counts the paragraphs added, so hidden and empty fields leave no gaps in the numbering.
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < std::min(myNFields, count(myFields)); ++i) {
      auto *field = static_cast<VornCollectionEntry *>(myFields->getPointer(i));
      // In the limited mode a list index of -1 means that the field is not in the list, and it is
      // left out of the details as well.
      if (!field || field->hidden(kTallyVirtual) || (limited && field->listIndex(kTallyVirtual) == -1))
        continue;
      const std::int32_t at = field->editIndex(kTallyVirtual);
      const char *value = at >= 0 && at < count(record) ? record->getString(at) : nullptr;
      if (!value || !*value)
        continue;
      addFieldParagraph(coll, record, field, index++);
    }
    // Puts the array back into edit order, so the display order does not outlast this call.
    if (myFields)
      myFields->sort(1, const_cast<char *>("m_EditIndex"), 0);
  }
  // The order matters: all paragraphs are in before the segments are set up and laid out, and
  // markCallbacks comes last because it reads the callbacks from the finished document.
  myDoc->initializeSegments(kTallyVirtual, forPrinting);
  myDoc->doLayout(kTallyVirtual);
  markCallbacks(kTallyVirtual);
}

// Gives each callback that has no type yet the kind of jump its text stands for. The tests run
// from the cheapest to those that need the disk, and the first match wins; a text that fits none
// stays undefined.
void CollectionMaster::markCallbacks(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("markCallbacks", 1);
  if (!myDoc)
    return;
  cQelArray *all = myDoc->allCallbacks(kTallyVirtual);
  // The array may have more slots than callbacks in use, so the smaller number bounds the loop.
  const std::int32_t n = std::min(myDoc->numCallbacks(kTallyVirtual), count(all));
  for (std::int32_t i = 0; i < n; ++i) {
    auto *cb = static_cast<txCallback *>(all->getPointer(i));
    const char *label = cb ? cb->label(kTallyVirtual) : nullptr;
    const char *text = cb ? cb->text(kTallyVirtual) : nullptr;
    // Callbacks that already have a type are passed over, so a repeated call does not change them.
    if (!label || !*label || !text || !*text || cb->callbackType(kTallyVirtual) != kTxCallbackTypeUndefined)
      continue;
    // A label that addFieldParagraph did not record is no link field, so its text becomes the key
    // of a jump to another record.
    if (!myImageLinkFieldNames || !myImageLinkFieldNames->entryExists(label)) {
      cb->setCallbackType(kTallyVirtual, kTxCallbackTypeRecordJump);
      cb->setCallbackKey(kTallyVirtual, text);
      continue;
    }
    std::string t = text;
    if (t.find('.') != std::string::npos && isMediaFile(t)) {
      cb->setCallbackType(kTallyVirtual, kTxCallbackTypeMedia);
      continue;
    }
    // With start 0, rfind tests only the beginning of the text and does not search the rest.
    if (t.rfind("http://", 0) == 0) {
      cb->setCallbackType(kTallyVirtual, kTxCallbackTypeWebURL);
      continue;
    }
    // A full path (a drive path, or here one from the root) is taken as it
    // is; one on the portable drive lies below the drive's mount point.
    if (t.size() >= 2 && t[1] == ':')
      t = Tally_MountedPath(t);
    else if (!(t[0] == '/' && Qel_FileExists(t.c_str(), 0)))
      t = makeFullImagePath(kTallyVirtual, copyOf(t), 0, 0);
    cQelFileInfo *info = t.empty() ? nullptr : Qel_FileGetInfo(t.c_str());
    // A missing file or a folder leaves the callback undefined.
    if (!info || !(info->attributes() & kQelFileExists) || (info->attributes() & kQelFileDirectory))
      continue;
    const std::size_t dot = t.rfind('.');
    std::string ext = dot == std::string::npos ? "" : t.substr(dot + 1);
    // Lower case lets "INDEX.HTM" match below. The cast is needed because tolower is undefined for
    // negative char values.
    for (char &c : ext)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((ext.size() == 3 || ext.size() == 4) && (ext == "htm" || ext == "html")) {
      // A local page is opened in the same way as a web address.
      cb->setCallbackType(kTallyVirtual, kTxCallbackTypeWebURL);
    } else if (cQelDictionary *thumbs = gDrovan_tallyhall.ThumbnailImages;
               thumbs && thumbs->entryExists(t.c_str())) {
      // Reached only for a file in the thumbnail cache, where addFieldParagraph's call of
      // makeFullImagePath put it under the same full path. Other existing files keep the undefined
      // type.
      cb->setCallbackType(kTallyVirtual, gDrovan_tallyhall.NoImageThumbnails
                                             ? kTxCallbackTypeLocalImgNoThumbnail
                                             : kTxCallbackTypeLocalImgThumbnail);
    }
  }
}

// ---- Saving -------------------------------------------------------------------------------

void CollectionMaster::saveCollection(std::int32_t dispatch, std::int32_t alsoSaveEditing) {
  // Takes over an open data entry if asked, stores the window's layout in the collection, and
  // writes the file only if something has changed. Without a collection or file name, or for a
  // read-only collection, it returns without a message.
  TALLY_CALLUP_VOID("saveCollection", 2, alsoSaveEditing);
  VornCollection *coll = collection();
  const char *file = gDrovan_tallyhall.CollectionFile;
  if (!coll || !file || !*file || coll->isReadOnly(kTallyVirtual))
    return;
  if (alsoSaveEditing && myInEditDialog) {
    // The same tidying as in editWindowOpen: a destroyed window has nothing left to save.
    if (!myAddingEditingWindow || myAddingEditingWindow->isDestroyed()) {
      myInEditDialog = 0;
      myAddingEditingWindow = nullptr;
    } else {
      // The entered values are taken without the checks.
      const bool checking = Qel_GetBooleanPreference("ZOLM_CHECK_DATA_ENTRY_VALS") != 0;
      if (checking)
        Qel_DeletePreference("ZOLM_CHECK_DATA_ENTRY_VALS");
      // The window's own OK handler is run by name, before the isDirty test, so that what it
      // changes is part of this save. An error is held back until the preference has been
      // restored, and is then thrown on.
      cQelException *e = Qel_Protect([&] {
        Qel_CallMethodByName(myAddingEditingWindow, const_cast<char *>("pb_OK_Click"),
                             Qel_Array(kQelTypeAny, 0));
      });
      // Set again only if it was on before, so a user who works without the checks does not find
      // them switched on.
      if (checking)
        Qel_SetBooleanPreference("ZOLM_CHECK_DATA_ENTRY_VALS", 1);
      if (e)
        Qel_Throw(e, 0);
    }
  }
  // The position is stored less the window's adjustments, and all layout is stored before the
  // dirty test, so that a save that follows can include it.
  if (cQelRectangle *viewer = coll->viewerSize(kTallyVirtual)) {
    viewer->moveTo(uXPos() - m_adjust_xpos, uYPos() - m_adjust_ypos);
    viewer->sizeSet(width(), height());
  }
  if (myGrid)
    myGrid->saveColumnInfo(kTallyVirtual);
  if (!coll->isDirty(kTallyVirtual))
    return;
  // The file as it was before the first save of the run stays as ".bak",
  // copied: the writer replaces the file only once the new one is whole,
  // and a failed save (which says so) leaves the collection dirty. A copy
  // that failed is said once the save went ahead without it.
  // The file as named (a portable drive's letter) lies below the drive's
  // mount point on this system: the copy and the save go there.
  const std::string mounted = Tally_MountedPath(file);
  const RunBackupResult kept = Tally_KeepRunBackup(file, mounted);
  if (coll->saveAsXML(kTallyVirtual, Qel_CopyString(mounted.c_str()), 1, 0, nullptr) &&
      kept == RunBackupResult::kFailed) {
    Tally_StopAlert(this, Tally_RunBackupFailure(file).c_str());
    Tally_RunBackupFailureTold(file);
  }
}

// ---- Registration -------------------------------------------------------------------------

namespace {

// The parameters follow the parm rows of the constructor in kMasterTable. The unnamed one before
// style is the visible flag, which is accepted but not passed on. A null title becomes "".
CollectionMaster *Master_init(cQelObject *, char *title, double x, double y, double width, double height,
                              std::int32_t, std::int32_t style, std::int32_t units) {
  return Qel_NewForLanguage<CollectionMaster>(title ? title : "", x, y, width, height, style, units);
}

using namespace dvreg;
using CM = CollectionMaster;
const Type kScreenWindow{static_cast<std::uint16_t>(kQelIDScreenWindow)};
const Type kDictionary{static_cast<std::uint16_t>(kQelIDDictionary)};

// A parm row belongs to the constructor or method row above it, so a changed C++ signature needs
// the same change here, in the same order. Fields are found through offsetOf, so members may move
// within the class, but the names are what language code uses.
const cQelTypeReg kMasterTable[] = {
    beginClass("CollectionMaster"),
    constructor("CollectionMaster", entry(&Master_init), "Create the base of a collection window."),
    parm(kString, "title"),
    parm(kDouble, "x"),
    parm(kDouble, "y"),
    parm(kDouble, "width"),
    parm(kDouble, "height"),
    parm(kLong, "visible"),
    parm("cwWindowStyle", "styles"),
    parm("cwWindowCoords", "coordinates"),
    field(kBoolean, "myInInitialization", offsetOf(&CM::myInInitialization)),
    field(kLong, "myCount", offsetOf(&CM::myCount)),
    field(arrayOf(kString), "myListLines", offsetOf(&CM::myListLines)),
    field(kLong, "myFirstShown", offsetOf(&CM::myFirstShown)),
    field("txDoc", "myDoc", offsetOf(&CM::myDoc)),
    field("txDoc", "myExtradoc", offsetOf(&CM::myExtradoc)),
    field(kDouble, "myLineHeight", offsetOf(&CM::myLineHeight)),
    field("tabPages", "myTabs", offsetOf(&CM::myTabs)),
    field(kLong, "myCurrentTabIndex", offsetOf(&CM::myCurrentTabIndex)),
    field(kBoolean, "myDidUpdate", offsetOf(&CM::myDidUpdate)),
    field(kBoolean, "myGoForwards", offsetOf(&CM::myGoForwards)),
    field(kDictionary, "myImageLinkFieldNames", offsetOf(&CM::myImageLinkFieldNames)),
    field("CollectionSummaryGrid", "myGrid", offsetOf(&CM::myGrid)),
    field(arrayOf("VornCollectionEntry"), "myFields", offsetOf(&CM::myFields)),
    field(kLong, "myNFields", offsetOf(&CM::myNFields)),
    field(arrayOf("CollectionSortStruct"), "myData", offsetOf(&CM::myData)),
    field(kString, "mySearchString", offsetOf(&CM::mySearchString)),
    field(kLong, "mySearchFieldIndex", offsetOf(&CM::mySearchFieldIndex)),
    field(kBoolean, "mySearchCaseSensitive", offsetOf(&CM::mySearchCaseSensitive)),
    field(arrayOf("CollectionSubsetData"), "mySubsetData", offsetOf(&CM::mySubsetData)),
    field(kString, "myCurrentSubset", offsetOf(&CM::myCurrentSubset)),
    field(kDictionary, "mySubsetMenus", offsetOf(&CM::mySubsetMenus)),
    field(kLong, "mySubsetMenuIndex", offsetOf(&CM::mySubsetMenuIndex)),
    field(arrayOf(kString), "myBackupStack", offsetOf(&CM::myBackupStack)),
    field(kLong, "myBackupStackIndex", offsetOf(&CM::myBackupStackIndex)),
    field(kLong, "myTimerID", offsetOf(&CM::myTimerID)),
    field(kLong, "myTimerInterval", offsetOf(&CM::myTimerInterval)),
    field(kLong, "mySlideshowTimerID", offsetOf(&CM::mySlideshowTimerID)),
    field(kLong, "mySlideshowTimerInterval", offsetOf(&CM::mySlideshowTimerInterval)),
    field(kBoolean, "myInEditDialog", offsetOf(&CM::myInEditDialog)),
    field(kScreenWindow, "myAddingEditingWindow", offsetOf(&CM::myAddingEditingWindow)),
    field(kBoolean, "myAutosavePending", offsetOf(&CM::myAutosavePending)),
    field(kLong, "myImageWindowCounter", offsetOf(&CM::myImageWindowCounter)),
    field(kDictionary, "myProfileMenus", offsetOf(&CM::myProfileMenus)),
    field(kLong, "myProfileMenuIndex", offsetOf(&CM::myProfileMenuIndex)),
    field(kDictionary, "myImageWindows", offsetOf(&CM::myImageWindows)),
    field(kDictionary, "myImageWindowMenuItems", offsetOf(&CM::myImageWindowMenuItems)),
    field(kBoolean, "myOptionsMenuFlag", offsetOf(&CM::myOptionsMenuFlag)),
    field(kLong, "myPreviousRecordCount", offsetOf(&CM::myPreviousRecordCount)),
    field(kBoolean, "myLastWasSearch", offsetOf(&CM::myLastWasSearch)),
    field(kString, "myIDVariableName", offsetOf(&CM::myIDVariableName)),
    field(kDouble, "m_adjust_xpos", offsetOf(&CM::m_adjust_xpos)),
    field(kDouble, "m_adjust_ypos", offsetOf(&CM::m_adjust_ypos)),
    virtualMethod(kVoid, "updateOneEntry", thunk<&CM::updateOneEntry>(),
                  "Fill the details of a displayed row."),
    parm(kLong, "idx"),
    parm(kLong, "forPrinting", kFalse),
    virtualMethod(kVoid, "markCallbacks", thunk<&CM::markCallbacks>(), "Classify the clickable items."),
    virtualMethod(kString, "commacize", thunk<&CM::commacize>(), "Digits of a number grouped by commas."),
    parm(kLong, "val"),
    virtualMethod(kVoid, "createMyData", thunk<&CM::createMyData>(),
                  "Build the displayed rows from the subset in effect."),
    virtualMethod(kVoid, "performSort", thunk<&CM::performSort>(), "Sort the displayed rows."),
    virtualMethod(kVoid, "doDirectSort", thunk<&CM::doDirectSort>(), "Sort first by a field, or reverse it."),
    parm(kLong, "field_num"),
    virtualMethod(kVoid, "setSearchCriteria", thunk<&CM::setSearchCriteria>(),
                  "Set the search from an array (a language subclass gives the body)."),
    parm(arrayOf(kAny), "criteria"),
    virtualMethod(kVoid, "saveCollection", thunk<&CM::saveCollection>(), "Save the collection file."),
    parm(kLong, "also_save_editing", kFalse),
    virtualMethod(kVoid, "processImport", thunk<&CM::processImport>(), "Import the rows of a table."),
    parm(arrayOf(kAny, 2), "table"),
    parm(kString, "source"),
    parm(kLong, "dropped", kFalse),
    virtualMethod(kLong, "currentlySelectedRow", thunk<&CM::currentlySelectedRow>(),
                  "The displayed row selected in the list, or -1."),
    virtualMethod(kLong, "currentlySelectedOrigRow", thunk<&CM::currentlySelectedOrigRow>(),
                  "The record index of the selected row, or -1."),
    virtualMethod(kLong, "getAdjacentOrigRow", thunk<&CM::getAdjacentOrigRow>(),
                  "The record shown after or before a record; -1 at the end, -2 when not shown."),
    parm(kLong, "current_orig_row"),
    parm(kLong, "get_previous", kFalse),
    virtualMethod(kVoid, "synchronizeToItem", thunk<&CM::synchronizeToItem>(), "Select the row of a record."),
    parm(kLong, "orig_data_row"),
    virtualMethod(kLong, "gridRowCount", thunk<&CM::gridRowCount>(), "The number of displayed rows."),
    virtualMethod(kVoid, "addNewRecords", thunk<&CM::addNewRecords>(), "Add new records."),
    virtualMethod(kString, "makeFullImagePath", thunk<&CM::makeFullImagePath>(),
                  "The full path of an image."),
    parm(kString, "image_path"),
    parm(kLong, "warn_on_error", kTrue),
    parm(kLong, "for_thumbnail", kFalse),
    virtualMethod(kVoid, "setImageWindowDictionary", thunk<&CM::setImageWindowDictionary>(),
                  "Replace the open image windows."),
    parm(kDictionary, "dict"),
    virtualMethod(kBoolean, "autosaveInEffect", thunk<&CM::autosaveInEffect>(),
                  "An auto-save timer is armed."),
    virtualMethod(kVoid, "requestOptionsMenu", thunk<&CM::requestOptionsMenu>(), "Ask for the options menu."),
    virtualMethod(kScreenWindow, "editWindowOpen", thunk<&CM::editWindowOpen>(),
                  "The open data-entry window, or NIL."),
    virtualMethod(kBoolean, "editWindowActive", thunk<&CM::editWindowActive>(),
                  "Refuse a request while the data-entry window is open."),
    parm(kString, "request"),
    virtualMethod(kBoolean, "inItemDetailMode", thunk<&CM::inItemDetailMode>(), "Item details are shown."),
    virtualMethod(kVoid, "setLastWasSearch", thunk<&CM::setLastWasSearch>(),
                  "Whether the last move came from a search."),
    parm(kLong, "flag"),
    virtualMethod(kVoid, "updateSortLabel", thunk<&CM::updateSortLabel>(), "Show the sort order."),
    virtualMethod(kVoid, "fixLabelsAndButtons", thunk<&CM::fixLabelsAndButtons>(),
                  "Update the title and item counter for a row."),
    parm(kLong, "row"),
    virtualMethod(kVoid, "clearBackupStack", thunk<&CM::clearBackupStack>(), "Empty the back stack."),
    virtualMethod(kVoid, "stopSlideshow", thunk<&CM::stopSlideshow>(), "Stop the slide show."),
    parm(kLong, "turnOffMultidelete", kFalse),
    endClass("CollectionMaster.h"),
    end(),
};

// The title of a compact printout's pages: the collection shown and the
// subset in effect.
std::string printTitle() {
  // The cast gives null when there is no collection window or it is of another class, and the
  // title is then empty.
  auto *master = dynamic_cast<CollectionMaster *>(gDrovan_tallyhall.CollectionWindow);
  VornCollection *coll = master ? master->collection() : nullptr;
  if (!coll)
    return "";
  const char *name = coll->name(kTallyVirtual);
  std::string title = name ? name : "";
  // The subset is added only when one is named: "Stamps" with the subset "Blue" gives "Stamps
  // (Subset: Blue)".
  if (!master->isDestroyed() && master->myCurrentSubset && *master->myCurrentSubset)
    title += std::string(" (Subset: ") + master->myCurrentSubset + ")";
  return title;
}

// The type ID must exist before phase2 defines the class under it and phase3 registers the table
// of its members.
void phase1() {
  gTally_CollectionMasterID = Qel_FindOrAddObjectType("CollectionMaster", 1);
  Tally_SetPrintTitleHook(&printTitle);
}

void phase2() {
  // The object size is given by sizeof, so it follows when members are added.
  Qel_MakeID("CollectionMaster", gTally_CollectionMasterID, kQelIDScreenWindow, sizeof(CollectionMaster),
             "The base of the collection window", 0, "");
}

void phase3() { Qel_TypeReg(kMasterTable); }

// A constant at namespace level, so the phases are registered while the program's static objects
// are set up, without a call from elsewhere.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
