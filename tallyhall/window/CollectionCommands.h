// The collection window's commands by name: the identifiers of its menu
// bar's entries, which the language and stored settings see as numbers,
// the bases of the dynamic submenus' items, and the conditions that decide
// which entries are enabled and checked.
#ifndef TALLYHALL_COLLECTIONCOMMANDS_H
#define TALLYHALL_COLLECTIONCOMMANDS_H

#include <cstdint>

// One enumerator per entry of the menu bar, named after the window's field
// for it, in the menu bar's order.
enum class CollectionCommand : std::int32_t {
  mFile = 1001,
  mFilePrint = 1002,
  mFilePrintDetailsforAllEntries = 1003,
  mFileGeneratePrintedReportwithwizard = 1004,
  mFileGenerateWebSitewithwizard = 1005,
  mFileSep14 = 1006,
  mFileSummary = 1007,
  mFileSep7 = 1008,
  mFileExporttoExcel = 1009,
  mFileExporttoFile = 1010,
  mFileSaveaswithimagesforAndroid = 1011,
  mFileSep4 = 1012,
  mFileImportRecordsfromExcel = 1013,
  mFileImportRecordsfromFile = 1014,
  mFileSep8 = 1015,
  mFileSave = 1016,
  mFileRevert = 1017,
  mFileSep18 = 1018,
  mFileBackup = 1019,
  mFileSep17 = 1020,
  mFileExportCollectionTemplate = 1021,
  mFileSep11 = 1022,
  mFileClose = 1023,
  mFileExit = 1024,
  mEdit = 1025,
  mEditSelectAll = 1026,
  mEditCopy = 1027,
  mEditSep5 = 1028,
  mEditEditRecord = 1029,
  mEditAddNewRecords = 1030,
  mEditEnableMultiRecordDelete = 1031,
  mEditDeleteSelectedRecord = 1032,
  mEditSep14 = 1033,
  mEditModifyFieldsorImageDirectory = 1034,
  mSearch = 1035,
  mSearchFind = 1036,
  mSearchFindAgain = 1037,
  mSearchSep17 = 1038,
  mSearchGoToID = 1039,
  mSearchSep15 = 1040,
  mViewBacktoPreviousRecord = 1041,
  mSubset = 1042,
  mSubsetDefineSubset = 1043,
  mSubsetSelectaSubsetDummySubset = 1044,
  mSubsetShowFullCollectionnosubsetting = 1045,
  mSubsetManageSubsets = 1046,
  mSubsetSep10 = 1047,
  mSubsetDisplaySubsetDefinition = 1048,
  mView = 1049,
  mViewSort = 1050,
  mViewShowHideColumns = 1051,
  mViewSetFieldSelectionfromProfile = 1052,
  mViewSetFieldSelectionfromProfileDummyProfile = 1053,
  mViewDetailFieldOrder = 1054,
  mViewSep12 = 1055,
  mViewMatchList = 1056,
  mViewItemDetails = 1057,
  mLimitedItemDetails = 1058,
  mOptionsStartSlideShow = 1059,
  mViewSep13 = 1060,
  mViewMangeFieldProfiles = 1061,
  mOptionsManagePicklists = 1062,
  mViewPreferences = 1063,
  mViewSep5 = 1064,
  mViewSmallFont = 1065,
  mViewMediumFont = 1066,
  mViewLargeFont = 1067,
  mWindows = 1068,
  mWindowsZolmMainWindow = 1069,
  mWindowsSep15 = 1070,
  mWindowsDataAddingEditingWindow = 1071,
  mWindowsSep16 = 1072,
  mWindowsImageWindows = 1073,
  mWindowsImageWindowsImageWindowsDummy = 1074,
  mWindowsCloseAllImageWindows = 1075,
  mHelp = 1076,
  mHelpVornCollectionManagerUsersGuide = 1077,
  mHelpSep3 = 1078,
  mHelpAboutZolmElectronicVersion = 1079,
};

constexpr std::int32_t idOf(CollectionCommand c) { return static_cast<std::int32_t>(c); }

// The first and last identifiers of the menu bar's entries.
inline constexpr CollectionCommand kFirstCollectionCommand = CollectionCommand::mFile;
inline constexpr CollectionCommand kLastCollectionCommand =
    CollectionCommand::mHelpAboutZolmElectronicVersion;

// The dynamic items: image windows (3000 + n), field profiles (4000 + n)
// and subsets (5000 + n).
inline constexpr std::int32_t kImageWindowItemBase = 3000, kProfileItemBase = 4000, kSubsetItemBase = 5000;

// The items of the pop-up menus: a record's in Item Details (each offered
// where it applies: a record jump, an image, a web link, further
// information, media) and the list's (Edit record, Switch to item details).
// Their separators are numbered from 300.
enum CollectionPopupItem : std::int32_t {
  kPopupJumpToRecord = 201,
  kPopupImageInWindow = 202,
  kPopupInBrowser = 203,
  kPopupAdditionalInformation = 204,
  kPopupPlayMedia = 205,
  kPopupPrintImage = 206,
  kPopupCopyRecord = 207,
  kPopupPreviousRecord = 208,
  kPopupNextRecord = 209,
  kPopupCollectionList = 210,
  kPopupEditRecord = 211,
  kPopupItemDetails = 212,
};

// What the enabled and checked state of every entry follows. The window
// gathers them (CollectionViewer::menuConditions); the events that the
// window only remembers are the two flags at the end.
struct CollectionMenuConditions {
  bool readOnly = false;      // the collection may not be changed
  bool dirty = false;         // it has unsaved changes
  bool fileOnDisk = false;    // its file exists
  bool sessionBackup = false; // this run kept the file as it was (".bak")
  bool details = false;       // the item-details view is shown, else the list
  bool recordShown = false;   // item details show a record
  std::int32_t rows = 0;      // displayed rows
  bool searchString = false;  // a search to repeat
  bool backStack = false;     // records left by a jump or a search to go back to
  bool subsets = false;       // the collection has subsets
  bool profiles = false;      // and field profiles
  bool entryWindow = false;   // the data-entry window is open
  bool imageWindows = false;  // image windows are open
  bool multiDelete = false;   // the list is in multi-record-delete mode
  bool limitedDetails = false;
  std::int32_t fontSize = 12; // the list's font: 10 small, 12 medium, 14 large
  // Remembered events: the last Find found nothing; the record display
  // offers text to copy (a switch to it, or a selection made in it).
  bool lastFindMissed = false;
  bool copyOffered = false;
};

struct CollectionMenuItemState {
  bool enabled = true, checked = false;
};

// The state of one entry under the conditions.
CollectionMenuItemState Tally_CollectionMenuItemState(CollectionCommand id,
                                                      const CollectionMenuConditions &c);

#endif
