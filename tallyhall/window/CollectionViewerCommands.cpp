// The collection window's menu bar in one place: the table of its entries
// with each command's handler, the bar built from it, the dispatch of a
// command to its handler, and the enabled and checked state of every entry
// set from the window's conditions.
#include <cassert>

#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "drovan/files.h"
#include "list/CollectionSummaryGrid.h"
#include "model/VornCollection.h"
#include "window/CollectionCommands.h"
#include "window/CollectionViewer.h"

namespace {

using C = CollectionCommand;
using CV = CollectionViewer;

// One constexpr table drives building, dispatch and state, so a command is added or moved in one
// place. buildMenus walks it top to bottom, creates a control for each entry and stores it in
// myMenuItems by ID; it must run before the other methods can find an entry. runMenuCommand looks
// up an ID by position, calls the handler and then calls refreshMenus. That takes one snapshot
// through menuConditions, asks Tally_CollectionMenuItemState about each entry that is not a
// separator, and changes the controls that differ.
enum class Kind { Menu, Item, Toggle, Separator };

// A parent of kInBar hangs the entry in the bar, kAbove in the last menu of
// the bar above it; any other names the submenu that holds it.
constexpr std::int32_t kInBar = 0, kAbove = -1;

// One entry of the menu bar, with the handler of its command (none for
// menus, separators and the placeholders of the dynamic submenus).
struct MenuEntry {
  // Must follow the previous entry's ID by one, because lookups use the position in the table
  // instead of searching it.
  C id;
  // Decides which class buildMenus creates, and refreshMenus relies on it when it casts an entry
  // to a toggle.
  Kind kind;
  // Null for separators, whose create call takes no caption.
  const char *caption;
  // Two separate keys, with 0 for none: access goes to the control as a character, ctrl as an
  // accelerator string. Close, for example, has access 'l' and ctrl 'X'.
  char access, ctrl;
  // Start states, which hold until refreshMenus first gets past its grid check. The checked value
  // is used for toggles and ignored for other kinds.
  bool enabled, checked;
  // kInBar, kAbove or the ID of a submenu. As 0 and -1 are taken by the two constants, a menu with
  // either ID could not be named here as a parent.
  std::int32_t parent;
  // Receives the dispatch code and the command's value. The handlers are virtual, so a call
  // through this pointer reaches an override in a derived class.
  void (CV::*handler)(std::int32_t, std::int32_t);
};

// clang-format off
constexpr MenuEntry kMenuTable[] = {
    {C::mFile, Kind::Menu, "File", 'F', 0, true, false, kInBar, nullptr},
    {C::mFilePrint, Kind::Item, "Print", 'P', 'P', true, false, kAbove, &CV::mFilePrint_MenuCommand},
    {C::mFilePrintDetailsforAllEntries, Kind::Item, "Print Details for All Entries", 0, 0, true, false, kAbove, &CV::mFilePrintDetailsforAllEntries_MenuCommand},
    {C::mFileGeneratePrintedReportwithwizard, Kind::Item, "Generate Printed Report (with wizard)", 0, 0, true, false, kAbove, &CV::mFileGeneratePrintedReportwithwizard_MenuCommand},
    {C::mFileGenerateWebSitewithwizard, Kind::Item, "Generate Web Site (with wizard)", 0, 0, true, false, kAbove, &CV::mFileGenerateWebSitewithwizard_MenuCommand},
    {C::mFileSep14, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileSummary, Kind::Item, "Summary ...", 0, 0, true, false, kAbove, &CV::mFileSummary_MenuCommand},
    {C::mFileSep7, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileExporttoExcel, Kind::Item, "Export to Excel", 0, 0, true, false, kAbove, &CV::mFileExporttoExcel_MenuCommand},
    {C::mFileExporttoFile, Kind::Item, "Export to File", 0, 0, true, false, kAbove, &CV::mFileExporttoFile_MenuCommand},
    {C::mFileSaveaswithimagesforAndroid, Kind::Item, "Export for download to Gathrix ...", 0, 0, true, false, kAbove, &CV::mFileSaveaswithimagesforAndroid_MenuCommand},
    {C::mFileSep4, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileImportRecordsfromExcel, Kind::Item, "Import Records from Excel", 0, 0, true, false, kAbove, &CV::mFileImportRecordsfromExcel_MenuCommand},
    {C::mFileImportRecordsfromFile, Kind::Item, "Import Records from File", 0, 0, true, false, kAbove, &CV::mFileImportRecordsfromFile_MenuCommand},
    {C::mFileSep8, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileSave, Kind::Item, "Save", 0, 'S', false, false, kAbove, &CV::mFileSave_MenuCommand},
    {C::mFileRevert, Kind::Item, "Revert", 0, 0, false, false, kAbove, &CV::mFileRevert_MenuCommand},
    {C::mFileSep18, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileBackup, Kind::Item, "Backup", 0, 0, true, false, kAbove, &CV::mFileBackup_MenuCommand},
    {C::mFileSep17, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileExportCollectionTemplate, Kind::Item, "Export Collection Template", 0, 0, true, false, kAbove, &CV::mFileExportCollectionTemplate_MenuCommand},
    {C::mFileSep11, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mFileClose, Kind::Item, "Close", 'l', 'X', true, false, kAbove, &CV::mFileClose_MenuCommand},
    {C::mFileExit, Kind::Item, "Exit", 0, 0, true, false, kAbove, &CV::mFileExit_MenuCommand},
    {C::mEdit, Kind::Menu, "Edit", 0, 0, true, false, kInBar, nullptr},
    {C::mEditSelectAll, Kind::Item, "Select All", 0, 0, true, false, kAbove, &CV::mEditSelectAll_MenuCommand},
    {C::mEditCopy, Kind::Item, "Copy", 0, 'C', true, false, kAbove, &CV::mEditCopy_MenuCommand},
    {C::mEditSep5, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mEditEditRecord, Kind::Item, "Edit Record ...", 0, 'E', true, false, kAbove, &CV::mEditEditRecord_MenuCommand},
    {C::mEditAddNewRecords, Kind::Item, "Add New Record(s) ...", 0, 'N', true, false, kAbove, &CV::mEditAddNewRecords_MenuCommand},
    {C::mEditEnableMultiRecordDelete, Kind::Toggle, "Enable Multi-Record Delete", 0, 0, true, false, kAbove, &CV::mEditEnableMultiRecordDelete_MenuCommand},
    {C::mEditDeleteSelectedRecord, Kind::Item, "Delete Record(s)", 0, 'W', true, false, kAbove, &CV::mEditDeleteSelectedRecord_MenuCommand},
    {C::mEditSep14, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mEditModifyFieldsorImageDirectory, Kind::Item, "Modify Fields or Image Directory ...", 0, 0, true, false, kAbove, &CV::mEditModifyFieldsorImageDirectory_MenuCommand},
    {C::mSearch, Kind::Menu, "Search", 0, 0, true, false, kInBar, nullptr},
    {C::mSearchFind, Kind::Item, "Find ...", 0, 'F', true, false, kAbove, &CV::mSearchFind_MenuCommand},
    {C::mSearchFindAgain, Kind::Item, "Find Again", 0, 'A', false, false, kAbove, &CV::mSearchFindAgain_MenuCommand},
    {C::mSearchSep17, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mSearchGoToID, Kind::Item, "Go To ID # ...", 0, 'G', true, false, kAbove, &CV::mSearchGoToID_MenuCommand},
    {C::mSearchSep15, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mViewBacktoPreviousRecord, Kind::Item, "Back to Previous Record", 0, 'B', false, false, kAbove, &CV::mViewBacktoPreviousRecord_MenuCommand},
    {C::mSubset, Kind::Menu, "Subset", 0, 0, true, false, kInBar, nullptr},
    {C::mSubsetDefineSubset, Kind::Menu, "Select a Subset", 0, 0, true, false, idOf(C::mSubset), nullptr},
    {C::mSubsetSelectaSubsetDummySubset, Kind::Item, "Dummy Subset", 0, 0, true, false, idOf(C::mSubsetDefineSubset), nullptr},
    {C::mSubsetShowFullCollectionnosubsetting, Kind::Item, "Show Full Collection (no subsetting)", 0, 0, true, false, idOf(C::mSubset), &CV::mSubsetShowFullCollectionnosubsetting_MenuCommand},
    {C::mSubsetManageSubsets, Kind::Item, "Manage Subsets ...", 0, 0, true, false, idOf(C::mSubset), &CV::mSubsetManageSubsets_MenuCommand},
    {C::mSubsetSep10, Kind::Separator, nullptr, 0, 0, true, false, idOf(C::mSubset), nullptr},
    {C::mSubsetDisplaySubsetDefinition, Kind::Item, "Display Subset Definition ...", 0, 0, true, false, idOf(C::mSubset), &CV::mSubsetDisplaySubsetDefinition_MenuCommand},
    {C::mView, Kind::Menu, "Options", 'V', 0, true, false, kInBar, nullptr},
    {C::mViewSort, Kind::Item, "Sort Order ...", 'S', 0, true, false, kAbove, &CV::mViewSort_MenuCommand},
    {C::mViewShowHideColumns, Kind::Item, "List: Field Selection ...", 'F', 0, true, false, kAbove, &CV::mViewShowHideColumns_MenuCommand},
    {C::mViewSetFieldSelectionfromProfile, Kind::Menu, "Set Field Selection from Profile", 0, 0, true, false, idOf(C::mView), nullptr},
    {C::mViewSetFieldSelectionfromProfileDummyProfile, Kind::Item, "DummyProfile", 0, 0, true, false, idOf(C::mViewSetFieldSelectionfromProfile), nullptr},
    {C::mViewDetailFieldOrder, Kind::Item, "Item Details: Field Order ...", 0, 0, true, false, idOf(C::mView), &CV::mViewDetailFieldOrder_MenuCommand},
    {C::mViewSep12, Kind::Separator, nullptr, 0, 0, true, false, idOf(C::mView), nullptr},
    {C::mViewMatchList, Kind::Toggle, "View Collection List", 'L', 'L', true, true, idOf(C::mView), &CV::mViewMatchList_MenuCommand},
    {C::mViewItemDetails, Kind::Toggle, "View Item Details", 'D', 'D', true, false, idOf(C::mView), &CV::mViewItemDetails_MenuCommand},
    {C::mLimitedItemDetails, Kind::Toggle, "Limit Item Details to Only Fields Shown in List", 0, 0, true, false, idOf(C::mView), &CV::mLimitedItemDetails_MenuCommand},
    {C::mOptionsStartSlideShow, Kind::Item, "Start Slide Show", 0, 0, false, false, idOf(C::mView), &CV::mOptionsStartSlideShow_MenuCommand},
    {C::mViewSep13, Kind::Separator, nullptr, 0, 0, true, false, idOf(C::mView), nullptr},
    {C::mViewMangeFieldProfiles, Kind::Item, "Manage Field Profiles ...", 0, 0, true, false, idOf(C::mView), &CV::mViewMangeFieldProfiles_MenuCommand},
    {C::mOptionsManagePicklists, Kind::Item, "Manage Picklists ...", 0, 0, true, false, idOf(C::mView), &CV::mOptionsManagePicklists_MenuCommand},
    {C::mViewPreferences, Kind::Item, "Preferences ...", 0, 0, true, false, idOf(C::mView), &CV::mViewPreferences_MenuCommand},
    {C::mViewSep5, Kind::Separator, nullptr, 0, 0, true, false, idOf(C::mView), nullptr},
    {C::mViewSmallFont, Kind::Toggle, "Small Font", 'm', 0, true, true, idOf(C::mView), &CV::mViewSmallFont_MenuCommand},
    {C::mViewMediumFont, Kind::Toggle, "Medium Font", 'e', 0, true, false, idOf(C::mView), &CV::mViewMediumFont_MenuCommand},
    {C::mViewLargeFont, Kind::Toggle, "Large Font", 'a', 0, true, false, idOf(C::mView), &CV::mViewLargeFont_MenuCommand},
    {C::mWindows, Kind::Menu, "Windows", 0, 0, true, false, kInBar, nullptr},
    {C::mWindowsZolmMainWindow, Kind::Item, "Collection Manager Control Window", 0, 0, true, false, kAbove, &CV::mWindowsZolmMainWindow_MenuCommand},
    {C::mWindowsSep15, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mWindowsDataAddingEditingWindow, Kind::Item, "Data Adding/Editing Window", 0, 0, false, false, kAbove, &CV::mWindowsDataAddingEditingWindow_MenuCommand},
    {C::mWindowsSep16, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mWindowsImageWindows, Kind::Menu, "Image Windows", 0, 0, false, false, idOf(C::mWindows), nullptr},
    {C::mWindowsImageWindowsImageWindowsDummy, Kind::Item, "ImageWindowsDummy", 0, 0, true, false, idOf(C::mWindowsImageWindows), nullptr},
    {C::mWindowsCloseAllImageWindows, Kind::Item, "Close All Image Windows", 0, 0, false, false, idOf(C::mWindows), &CV::mWindowsCloseAllImageWindows_MenuCommand},
    {C::mHelp, Kind::Menu, "Help", 0, 0, true, false, kInBar, nullptr},
    {C::mHelpVornCollectionManagerUsersGuide, Kind::Item, "Collection Manager User's Guide", 0, 0, true, false, kAbove, &CV::mHelpVornCollectionManagerUsersGuide_MenuCommand},
    {C::mHelpSep3, Kind::Separator, nullptr, 0, 0, true, false, kAbove, nullptr},
    {C::mHelpAboutZolmElectronicVersion, Kind::Item, "About the Veskar Collection Manager", 'A', 0, true, false, kAbove, &CV::mHelpAboutZolmElectronicVersion_MenuCommand},
};
// clang-format on

constexpr std::size_t kEntries = sizeof kMenuTable / sizeof kMenuTable[0];
// myMenuItems is sized from the same first and last IDs, so this also guarantees one slot per
// entry. A new ID without a table row stops the build here.
static_assert(kEntries == std::size_t(idOf(kLastCollectionCommand) - idOf(kFirstCollectionCommand) + 1),
              "one entry per command ID");

// Checks that entry i has the ID first + i: the third row (i = 2) must hold the first ID plus 2.
// The count check alone would miss two swapped rows, which would then run each other's handlers.
constexpr bool inOrder() {
  for (std::size_t i = 0; i < kEntries; ++i)
    if (idOf(kMenuTable[i].id) != idOf(kFirstCollectionCommand) + static_cast<std::int32_t>(i))
      return false;
  return true;
}
static_assert(inOrder(), "the table lists the IDs in order, so that an ID finds its entry by position");

// Turns an ID into its table row by subtraction, which is correct because of the two
// static_asserts above. An ID outside the range gives null, so callers must test the result.
const MenuEntry *entryOf(std::int32_t id) {
  if (id < idOf(kFirstCollectionCommand) || id > idOf(kLastCollectionCommand))
    return nullptr;
  return &kMenuTable[id - idOf(kFirstCollectionCommand)];
}

} // namespace

// Builds the bar in a single pass. A submenu must stand above its own items in the table, since a
// parent is looked up among the controls already created.
void CollectionViewer::buildMenus() {
  mbar = Qel_MenuBar(this);
  // The bar menu most recently created. It stays null until the first bar menu, so a kAbove entry
  // cannot open the table.
  cQelMenu *current = nullptr;
  for (const MenuEntry &e : kMenuTable) {
    // Copy has kAbove and goes into Edit, the latest bar menu. "Dummy Subset" names
    // mSubsetDefineSubset, so it goes into the submenu that the previous row has just stored.
    cQelMenu *parent = e.parent == kInBar   ? mbar
                       : e.parent == kAbove ? current
                                            : static_cast<cQelMenu *>(menuItem(e.parent));
    // Catches a row placed before its parent. The static_asserts check IDs and count but not this
    // order, and a build with NDEBUG drops the assert.
    assert(parent && "a menu entry without its menu");
    // The controls take 16-bit numbers, so command IDs must stay within that range to arrive
    // unchanged.
    const auto number = static_cast<std::int16_t>(idOf(e.id));
    // The character plus a terminator forms the accelerator string; a ctrl of 0 makes it empty.
    const char accel[2] = {e.ctrl, 0};
    cQelMenuItem *item = nullptr;
    // Menus and separators are created without an accelerator, so a ctrl value in such a row would
    // have no effect.
    switch (e.kind) {
    case Kind::Menu: item = cQelMenu::create(e.caption, number, parent, e.access, e.enabled); break;
    case Kind::Item:
      item = cQelMenuItem::create(e.caption, number, parent, accel, e.access, e.enabled);
      break;
    case Kind::Toggle:
      item = cQelMenuToggle::create(e.caption, number, parent, accel, e.access, e.checked, e.enabled);
      break;
    case Kind::Separator: item = cQelMenuSeparator::create(number, parent); break;
    }
    // Stored at once, before the next row is read, because that row may name this entry as its
    // parent.
    myMenuItems[idOf(e.id) - kFirstMenuID] = item;
    // Items after a menu of the bar belong to it; a submenu's own items
    // name it as their parent.
    if (e.kind == Kind::Menu && e.parent == kInBar)
      current = static_cast<cQelMenu *>(item);
  }
}

// Returns false for an unknown ID and for entries without a handler, such as submenus and their
// placeholders, so the caller can try something else. It does not look at the enabled state: a
// caller that passes an ID directly runs the command even when its entry is greyed.
bool CollectionViewer::runMenuCommand(std::int32_t id, std::int32_t value) {
  // Null when the ID lies outside the table, so this test has to come before the handler is read.
  const MenuEntry *e = entryOf(id);
  if (!e || !e->handler)
    return false;
  (this->*e->handler)(kTallyVirtual, value);
  // A toggle turns its own mark over when it is chosen; the command may
  // have refused, or left the window.
  refreshMenus();
  // True means that a handler was called, not that the command did its work; a handler that
  // refused also ends here.
  return true;
}

// Lets code name a command by its enumerator; the lookup and the refresh stay in the other
// overload.
bool CollectionViewer::runMenuCommand(CollectionCommand id, std::int32_t value) {
  return runMenuCommand(idOf(id), value);
}

// ---- The state of the entries -------------------------------------------------------------

CollectionMenuConditions CollectionViewer::menuConditions() {
  constexpr std::int32_t V = kTallyVirtual;
  // Starts from the struct's own defaults, which remain for the four collection values below when
  // there is no collection.
  CollectionMenuConditions c;
  if (VornCollection *coll = collection()) {
    c.readOnly = coll->isReadOnly(V) != 0;
    c.dirty = coll->isDirty(V) != 0;
    // Either dictionary may be null, which counts the same as an empty one.
    cQelDictionary *subsets = coll->subsets(V), *profiles = coll->fieldProfiles(V);
    c.subsets = subsets && subsets->size() > 0;
    c.profiles = profiles && profiles->size() > 0;
  }
  const char *file = gDrovan_tallyhall.CollectionFile;
  // A null or empty name ends the test before the disk is asked. With a name set, each refresh
  // costs one file check.
  c.fileOnDisk = file && *file && Qel_FileExists(Tally_MountedPath(file).c_str(), 0);
  // Enables Revert in a writable collection even when nothing is dirty, since the copy can differ
  // from the saved file.
  c.sessionBackup = Tally_SessionBackup();
  c.details = inItemDetailMode(V) != 0;
  // Stays false in list mode even when a row is selected; it means a record on the details page.
  c.recordShown = c.details && currentlySelectedRow(V) >= 0;
  c.rows = myCount;
  c.searchString = mySearchString && *mySearchString;
  // A negative index means there is no record to go back to.
  c.backStack = myBackupStackIndex >= 0;
  // The pointer alone is not enough: the edit flag must be set and the window not destroyed. The
  // null test has to precede isDestroyed.
  c.entryWindow = myInEditDialog && myAddingEditingWindow && !myAddingEditingWindow->isDestroyed();
  c.imageWindows = myImageWindowMenuItems && myImageWindowMenuItems->size() > 0;
  c.multiDelete = myGrid && myGrid->multiDeleteMode(V);
  // Read from the global settings, unlike the neighbouring values, which belong to this window.
  c.limitedDetails = gDrovan_tallyhall.LimitedItemDetailsMode != 0;
  // The table starts with Small Font checked, but myFontSize starts at 12, so a refresh with that
  // size moves the mark to Medium Font.
  c.fontSize = myFontSize;
  c.lastFindMissed = myLastFindMissed != 0;
  c.copyOffered = myCopyOffered != 0;
  return c;
}

// Makes the bar match the present conditions. It can be called repeatedly, as an unchanged state
// touches no control.
void CollectionViewer::refreshMenus() {
  // Until the window is initialised its entries keep their start states.
  if (!myGrid || isDestroyed())
    return;
  // Taken once before the loop, so that the entries are judged by the same conditions and the file
  // check is not repeated for each.
  const CollectionMenuConditions c = menuConditions();
  for (const MenuEntry &e : kMenuTable) {
    cQelMenuItem *item = menuItem(e.id);
    // The control is null if buildMenus has not filled its slot; separators have no state to set.
    if (!item || e.kind == Kind::Separator)
      continue;
    const CollectionMenuItemState s = Tally_CollectionMenuItemState(e.id, c);
    // Only a change is made: a menu of the bar redraws the bar.
    if ((item->isEnabled() != 0) != s.enabled)
      item->SetEnabled(s.enabled ? 1 : 0);
    // Plain items and menus have no mark, so their work ends with the enabled state.
    if (e.kind != Kind::Toggle)
      continue;
    // Valid because buildMenus creates a cQelMenuToggle for each row of Kind::Toggle; the kind and
    // the class must stay paired.
    auto *toggle = static_cast<cQelMenuToggle *>(item);
    if ((toggle->value() != 0) != s.checked)
      toggle->valueSet(s.checked ? 1 : 0);
  }
}

// Pure, so also a test seam: the tests look it up by name and check its table.
CollectionMenuItemState Tally_CollectionMenuItemState(CollectionCommand id,
                                                      const CollectionMenuConditions &c) {
  // The window shows either the list or the details, so one flag stands for both modes.
  const bool list = !c.details;
  // A record to find in, or to edit: rows in the list, or the one shown.
  const bool aRecord = c.rows > 0 && (list || c.recordShown);
  // The braces hold the enabled state first, then the checked state; where the second is left out,
  // the struct's default applies.
  switch (id) {
  case C::mFileExporttoExcel:
  // Exporting needs the list page with at least one row in it.
  case C::mFileExporttoFile: return {list && c.rows > 0};
  case C::mFileImportRecordsfromExcel:
  // The row count does not matter here, so records can be imported into an empty collection.
  case C::mFileImportRecordsfromFile: return {list && !c.readOnly};
  // Both are needed: unsaved changes in a read-only collection do not enable Save.
  case C::mFileSave: return {!c.readOnly && c.dirty};
  // Revert needs the file on disk, or the copy this run kept of it.
  case C::mFileRevert: return {!c.readOnly && (c.sessionBackup || (c.dirty && c.fileOnDisk))};
  case C::mEditSelectAll: return {c.recordShown};
  // A shown record is not enough; the display must also have offered its text, which myCopyOffered
  // records.
  case C::mEditCopy: return {c.recordShown && c.copyOffered};
  // With 5 rows in the list, Edit is enabled even if none is selected. In the details with no
  // current row, recordShown is false and it is disabled.
  case C::mEditEditRecord: return {aRecord && !c.readOnly};
  case C::mEditAddNewRecords:
  case C::mEditDeleteSelectedRecord:
  // These three ignore the page and the row count, so their handlers can be chosen with no rows or
  // no selection.
  case C::mEditModifyFieldsorImageDirectory: return {!c.readOnly};
  // Needs at least two rows: with one it is disabled. The mark still follows the grid's mode, even
  // while the entry is disabled.
  case C::mEditEnableMultiRecordDelete: return {list && c.rows > 1 && !c.readOnly, c.multiDelete};
  case C::mSearchFind: return {aRecord};
  // After a miss this stays disabled until myLastFindMissed is cleared, even though the search
  // string is still there.
  case C::mSearchFindAgain: return {aRecord && c.searchString && !c.lastFindMissed};
  case C::mViewBacktoPreviousRecord: return {c.backStack};
  case C::mSubsetDefineSubset: return {c.subsets};
  case C::mViewSort:
  case C::mViewShowHideColumns: return {list};
  case C::mViewSetFieldSelectionfromProfile: return {list && c.profiles};
  // This mark and the next are opposites, so exactly one is set. Choosing the page already shown
  // turns its mark off, and the refresh after the command sets it again.
  case C::mViewMatchList: return {true, list};
  case C::mViewItemDetails: return {true, c.details};
  case C::mLimitedItemDetails: return {true, c.limitedDetails};
  case C::mOptionsStartSlideShow: return {c.details};
  // The three font marks compare with 10, 12 and 14, so at most one is set; any other size would
  // leave them all clear.
  case C::mViewSmallFont: return {true, c.fontSize == 10};
  case C::mViewMediumFont: return {true, c.fontSize == 12};
  case C::mViewLargeFont: return {true, c.fontSize == 14};
  case C::mWindowsDataAddingEditingWindow: return {c.entryWindow};
  case C::mWindowsImageWindows:
  // The submenu and the close command share one condition, so they are enabled and disabled
  // together.
  case C::mWindowsCloseAllImageWindows: return {c.imageWindows};
  // Commands without a case, such as Print or Go To ID, take the struct's defaults under all
  // conditions. Each toggle in the table has its own case above; a new one needs one too, or its
  // mark would not follow the window.
  default: return {};
  }
}
