// Search and navigation commands of the collection window: Find, Find
// Again, Go To ID and Back to Previous Record with its back stack.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/AppPreferences.h"
#include "dialogs/CollectionSearchDialog.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "model/CollectionUtils.h"
#include "model/SearchTerms.h"
#include "model/TextPattern.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "text/txDoc.h"
#include "window/CollectionViewer.h"

namespace {

// Slots run from 0 to 9, so a myBackupStackIndex of 9 means the stack is full and an eleventh push
// is turned away.
constexpr std::int32_t kBackStackSize = 10;
constexpr std::int32_t kCoordsInches = 1;

// The core's 7-bit comparison on for one search, and back as it was on
// every way out, an error included.
class SevenBitSearch {
public:
  // The initializer reads the old setting before the body switches it on. The other way round, the
  // old value would be lost and the destructor would leave the mode on.
  SevenBitSearch() : previous_(Qel_GetBooleanPreference(".7BitAscii")) {
    Qel_SetBooleanPreference(".7BitAscii", 1);
  }
  ~SevenBitSearch() { Qel_SetBooleanPreference(".7BitAscii", previous_); }
  // A copy would put the preference back a second time, perhaps in the middle of another search,
  // so copying is ruled out.
  SevenBitSearch(const SevenBitSearch &) = delete;
  SevenBitSearch &operator=(const SevenBitSearch &) = delete;

private:
  std::int32_t previous_;
};

// A null array counts as empty, which lets the callers loop over myData, myFields or the grid's
// columns without a null test of their own.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

// No range or null check is made here: the caller passes an existing array and a row below its
// count. Rows are 0-based.
CollectionSortStruct *rowAt(cQelArray *rows, std::int32_t i) {
  return static_cast<CollectionSortStruct *>(rows->getPointer(i));
}

VornCollectionEntry *fieldAt(cQelArray *fields, std::int32_t i) {
  return static_cast<VornCollectionEntry *>(fields->getPointer(i));
}

// The result is never null. A missing record, an index outside it and a null string all come back
// as "", so the text can go straight to a pattern or a std::string comparison.
const char *textOf(cQelArray *record, std::int32_t index) {
  if (!record || index < 0 || index >= record->nElements())
    return "";
  const char *text = record->getString(index);
  return text ? text : "";
}

// One list search: the terms made into patterns in the comparison mode in
// effect (made while it is), and the fields searched, asked of the
// collection once. Text values are cleaned into one buffer, so a scan of
// the records takes no collected memory.
class FindScan {
public:
  FindScan(const std::vector<VornCollectionEntry *> &fields, const SearchTerms &search, bool caseSensitive)
      : literal_(search.literal) {
    // The maker is told to ignore case, the reverse of the caseSensitive flag passed in.
    TextPatternMaker maker(!caseSensitive);
    for (const std::string &term : search.terms)
      patterns_.push_back(maker.make(term));
    for (VornCollectionEntry *f : fields) {
      // A field's edit index is also its position in the record array, which is how matches() gets
      // at the value. Types up to kCollectionEntryTypeLongText are marked as text; values of the
      // higher types are compared as they stand.
      const std::int32_t at = f->editIndex(kTallyVirtual);
      fields_.push_back({at, f->type(kTallyVirtual) <= kCollectionEntryTypeLongText});
    }
  }

  // Whether a term is in a searched field of the record: a text field's
  // value without its format codes and, unless the search is literal,
  // with its accents folded.
  bool matches(cQelArray *record) {
    // One term in one field is enough, so several terms widen the search. With no terms or no
    // fields nothing matches.
    for (const Field &f : fields_) {
      const char *value = textOf(record, f.at);
      if (f.text) {
        Tally_CleanUpInto(value, true, !literal_, clean_);
        // This pointer holds until the next text field overwrites clean_, so the patterns must be
        // tried within the same pass of the loop.
        value = clean_.c_str();
      }
      for (const TextPattern &p : patterns_)
        if (p.foundIn(value))
          return true;
    }
    return false;
  }

private:
  struct Field {
    std::int32_t at;
    bool text;
  };
  bool literal_;
  std::vector<TextPattern> patterns_;
  std::vector<Field> fields_;
  std::string clean_;
};

} // namespace

// Find hands this window to the dialog, then runs a first search through searchHelper, which takes
// the text from mySearchString. In details mode it leaves the slide show and the last-was-search
// mark alone.
void CollectionViewer::mSearchFind_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mSearchFind_MenuCommand", 2, value);
  const bool details = inItemDetailMode(kTallyVirtual) != 0;
  if (!details)
    stopSlideshow(kTallyVirtual, 1);
  if (myCount <= 0)
    return Tally_NoteAlert(this, "No records to search!");
  auto *dialog = Qel_CreateInstance<CollectionSearchDialog>(
      gTally_CollectionSearchDialogID, this, "Search Collection Records", 1.56, 3.81, 31.44, 12.81, 0, 10, 4);
  dialog->uUserDataSet(Any(typeID(), this));
  // Starting as true makes a dialog that closes without running the callback count as cancelled.
  bool cancelled = true;
  dialog->runModal([&] { cancelled = dialog->didCancel(kTallyVirtual) != 0; });
  if (cancelled)
    return;
  // This must come before the search: a miss in searchList sets myLastWasSearch back to 0, and
  // marking it afterwards would undo that.
  if (!details)
    setLastWasSearch(kTallyVirtual, 1);
  myLastFindMissed = searchHelper(kTallyVirtual) != 0 ? 0 : 1;
  refreshMenus();
}

// Find Again repeats the stored search without a dialog. An empty collection gets a beep here,
// where Find shows a message.
void CollectionViewer::mSearchFindAgain_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mSearchFindAgain_MenuCommand", 2, value);
  const bool details = inItemDetailMode(kTallyVirtual) != 0;
  if (!details)
    stopSlideshow(kTallyVirtual, 1);
  if (myCount < 1)
    return Qel_Beep(1);
  if (!details)
    setLastWasSearch(kTallyVirtual, 1);
  searchHelper(kTallyVirtual);
}

// The fields a list search looks at, by mySearchFieldIndex.
std::vector<VornCollectionEntry *> CollectionViewer::searchedFields() {
  std::vector<VornCollectionEntry *> out;
  const std::int32_t n = count(myFields);
  // A value of 0 or more names one field by its edit index. Hidden fields are not filtered out in
  // this case.
  if (mySearchFieldIndex >= 0) {
    for (std::int32_t i = 0; i < n; ++i)
      if (fieldAt(myFields, i)->editIndex(kTallyVirtual) == mySearchFieldIndex)
        out.push_back(fieldAt(myFields, i));
    return out;
  }
  // The value -2 means the fields shown as grid columns, taken in column order and starting at
  // entry 1. With columns {x, 4, 2}, the field with edit index 4 comes first, then 2. Without a
  // grid the list is empty, so the search finds nothing.
  if (mySearchFieldIndex == -2) {
    cQelArray *columns = myGrid ? myGrid->controlData(kTallyVirtual)->myColumns : nullptr;
    for (std::int32_t c = 1; c < count(columns); ++c)
      for (std::int32_t i = 0; i < n; ++i) {
        VornCollectionEntry *f = fieldAt(myFields, i);
        if (f->editIndex(kTallyVirtual) == columns->getLong(c) && !f->hidden(kTallyVirtual))
          out.push_back(f);
      }
    return out;
  }
  // The remaining negative values, such as -1, search every field that is not hidden.
  for (std::int32_t i = 0; i < n; ++i)
    if (!fieldAt(myFields, i)->hidden(kTallyVirtual))
      out.push_back(fieldAt(myFields, i));
  return out;
}

// Works on 0-based data rows and starts from the selected one. Returns 1 after moving the
// selection to the match, or 0 after telling the user there is none.
std::int32_t CollectionViewer::searchList(const SearchTerms &search) {
  const std::vector<VornCollectionEntry *> fields = searchedFields();
  std::int32_t found = -1;
  {
    // Declared before the scan so that the patterns are made with the mode already on. The
    // enclosing block ends before the alert, so the preference is back to its old value while the
    // message shows.
    SevenBitSearch sevenBit;
    FindScan scan(fields, search, mySearchCaseSensitive != 0);
    found = Tally_FirstMatchInSearchOrder(
        currentlySelectedRow(kTallyVirtual), myCount,
        [&](int row) { return reinterpret_cast<std::uintptr_t>(myData->getPointer(row)); },
        [&](int row) { return scan.matches(rowAt(myData, row)->myRecordData); });
  }
  if (found < 0) {
    Tally_NoteAlert(this, "Search string not found.");
    myLastWasSearch = 0;
    return 0;
  }
  // Grid rows are one higher than data rows: a match in data row 0 is grid row 1.
  // fixLabelsAndButtons takes the data row unchanged.
  selectGridRow(found + 1);
  revealRow(found + 1);
  fixLabelsAndButtons(kTallyVirtual, found);
  return 1;
}

// Searches the text of the open details page, where myDoc does the matching. The terms are copied
// into a string array for it, and the two flags ask for a case-blind and a literal search. Returns
// 1 for a hit, 0 after a beep.
std::int32_t CollectionViewer::searchDetails(const SearchTerms &search) {
  cQelArray *terms = Qel_Array(kQelTypeString, static_cast<std::int32_t>(search.terms.size()));
  for (std::size_t i = 0; i < search.terms.size(); ++i)
    terms->set(search.terms[i].c_str(), static_cast<std::int32_t>(i));
  std::int32_t hit = 0;
  {
    SevenBitSearch sevenBit;
    hit = myDoc->searchFor(kTallyVirtual, terms, mySearchCaseSensitive ? 0 : 1, search.literal ? 1 : 0);
  }
  cQelArray *where = hit ? myDoc->searchStringLocation(kTallyVirtual) : nullptr;
  // A miss leaves the array null, which counts as 0, so one test covers both no hit and a location
  // without its start and end points.
  if (count(where) < 2) {
    Qel_Beep(1);
    return 0;
  }
  auto *start = static_cast<cQelPoint *>(where->getPointer(0));
  auto *end = static_cast<cQelPoint *>(where->getPointer(1));
  tallyhall_struct &g = gDrovan_tallyhall;
  // The globals lend the two points to updateHighlighting and are cleared straight after it, so no
  // later redraw finds pointers into this array.
  g.HighlightRangeLow = start;
  g.HighlightRangeHigh = end;
  myDoc->updateHighlighting(kTallyVirtual);
  g.HighlightRangeLow = nullptr;
  g.HighlightRangeHigh = nullptr;
  // Scrolls just far enough to show the hit. With top 100 and height 50, a start at 80 scrolls to
  // 80, while an end at 170.4 scrolls to 121, rounded up so that the last line is not cut. A hit
  // that begins above the view is handled by its start alone. A hit already in view leaves target
  // at -1 and nothing moves.
  if (sb_da_new->isEnabled() && sb_da_new->scrollMax() > 0) {
    const double top = sb_da_new->value();
    const double shown = grp_da_new->height();
    double target = -1;
    if (start->Y() < top)
      target = start->Y();
    else if (end->Y() > top + shown)
      target = std::ceil(end->Y() - shown);
    if (target >= 0) {
      sb_da_new->valueSet(static_cast<std::int32_t>(target));
      myDoc->draw(kTallyVirtual);
    }
  }
  myCopyOffered = myDoc->hasSelectedText(kTallyVirtual) != 0 ? 1 : 0;
  refreshMenus();
  return 1;
}

// The common step behind Find and Find Again: the current view decides between list and details
// search. Without data or a document the result is 0, the same as a miss.
std::int32_t CollectionViewer::searchHelper(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("searchHelper", 1);
  const SearchTerms search = Tally_SearchTerms(mySearchString ? mySearchString : "");
  if (!inItemDetailMode(kTallyVirtual))
    return myData ? searchList(search) : 0;
  return myDoc ? searchDetails(search) : 0;
}

// ---- The back stack ----

void CollectionViewer::clearBackupStack(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("clearBackupStack", 1);
  // The index is the top entry and -1 means empty. The old strings stay in the array until later
  // pushes overwrite them.
  myBackupStackIndex = -1;
  refreshMenus();
}

// A window made before the stack was needed holds none yet: empty.
void CollectionViewer::ensureBackupStack() {
  if (myBackupStack)
    return;
  myBackupStack = Qel_Array(kQelTypeString, kBackStackSize);
  myBackupStackIndex = -1;
}

// The first push moves the index from -1 to 0 and fills slot 0. A null identifier is stored as "".
void CollectionViewer::pushBackupStack(const char *identifier) {
  ensureBackupStack();
  // A full stack keeps its older entries; the new one is dropped.
  if (myBackupStackIndex >= kBackStackSize - 1)
    return;
  ++myBackupStackIndex;
  myBackupStack->set(identifier ? identifier : "", myBackupStackIndex);
  refreshMenus();
}

// Compares field 0 of the records exactly, from the top, so the first of several equal identifiers
// wins. The back stack keeps identifiers and looks the row up here, so it still finds a record
// whose row has changed. Returns -1 when there is none.
std::int32_t CollectionViewer::rowWithIdentifier(const std::string &identifier) {
  for (std::int32_t row = 0; row < count(myData); ++row)
    if (textOf(rowAt(myData, row)->myRecordData, 0) == identifier)
      return row;
  return -1;
}

void CollectionViewer::clearExtraInformation() {
  if (myExtradoc)
    myExtradoc->clearOut(kTallyVirtual);
  if (da_extrainfo)
    da_extrainfo->erase();
}

void CollectionViewer::mSearchGoToID_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mSearchGoToID_MenuCommand", 2, value);
  const std::string name = myIDVariableName ? myIDVariableName : "";
  Any answer = cQelUserDialogWindow::cwPromptDialog(
      this, Tally_Format("Go to record with this %s value:", name).c_str(), "Go to Record", "OK", "Cancel",
      "", 1, 1, kCoordsInches);
  // Leaving the prompt without a string answer ends the command before the slide show or the
  // selection is touched.
  if (answer.isNil() || !answer.isTagged() || answer.typeCode() != kQelTypeString)
    return;
  stopSlideshow(kTallyVirtual, 1);
  const char *typed = static_cast<const char *>(answer.payloadPointer());
  const std::string identifier = Tally_TrimBlanks(typed ? typed : "");
  const std::int32_t row = rowWithIdentifier(identifier);
  if (row < 0) {
    std::string message;
    // With a subset in effect the record may merely be filtered out, so the message says so.
    if (myCurrentSubset && *myCurrentSubset)
      message = "Record with " + name + " value of '" + identifier +
                "' not found.\n\nPerhaps it is not included in the current subset.";
    else
      message = "No record with " + name + " value of " + identifier + ".";
    // Half an inch right of and below the window's corner.
    constexpr std::int32_t kInches = 1;
    return Tally_NoteAlertAt(this, message.c_str(), uXPos() / xCoordUnit(kInches) + 0.5,
                             uYPos() / yCoordUnit(kInches) + 0.5, kInches);
  }
  const std::int32_t selected = currentlySelectedRow(kTallyVirtual);
  if (row == selected)
    return;
  // The record being left is pushed before the selection moves, since afterwards its row would no
  // longer be known. Going to the row already selected returned above, so it adds no entry.
  if (selected >= 0)
    pushBackupStack(textOf(rowAt(myData, selected)->myRecordData, 0));
  setLastWasSearch(kTallyVirtual, 0);
  selectGridRow(row + 1);
  if (inItemDetailMode(kTallyVirtual)) {
    updateOneEntry(kTallyVirtual, row, 0);
    clearExtraInformation();
  } else {
    revealRow(row + 1);
  }
  fixLabelsAndButtons(kTallyVirtual, row);
}

void CollectionViewer::mViewBacktoPreviousRecord_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewBacktoPreviousRecord_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  ensureBackupStack();
  // Clearing an empty stack changes no entry but refreshes the menus.
  if (myBackupStackIndex < 0)
    return clearBackupStack(kTallyVirtual);
  const char *identifier = myBackupStack->getString(myBackupStackIndex);
  const std::int32_t row = rowWithIdentifier(identifier ? identifier : "");
  // An identifier that is no longer in the list drops the whole stack, older entries included.
  if (row < 0) {
    clearBackupStack(kTallyVirtual);
    return Qel_Beep(1);
  }
  selectGridRow(row + 1);
  revealRow(row + 1);
  fixLabelsAndButtons(kTallyVirtual, row);
  updateOneEntry(kTallyVirtual, row, 0);
  clearExtraInformation();
  // The entry is taken off once its record is shown. Going from index 0 to -1 empties the stack,
  // and clearBackupStack then refreshes the menus.
  if (--myBackupStackIndex < 0)
    clearBackupStack(kTallyVirtual);
}
