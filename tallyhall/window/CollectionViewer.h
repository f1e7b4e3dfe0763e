// CollectionViewer: the window of one open collection. Two tabbed pages
// (the list grid, and the details of one record), the menu bar with every
// command on the collection (CollectionCommands.h), buttons to step through the
// records and the record counter; keys, the auto-save and slide-show timers.
#ifndef TALLYHALL_COLLECTIONVIEWER_H
#define TALLYHALL_COLLECTIONVIEWER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "list/CollectionMaster.h"
#include "window/CollectionCommands.h"

class cQelArray;
class cQelMenuBar;
class cQelPoint;
class cQelRectangle;
class cQelMenuItem;
class cQelPrinterWindow;
class cQelUserDrawingArea;
class VornCollectionEntry;
struct SearchTerms;
class DataEntryWindow;

extern std::int16_t gTally_CollectionViewerID;

class CollectionViewer : public CollectionMaster {
public:
  static constexpr std::int32_t kFirstMenuID = idOf(kFirstCollectionCommand);
  static constexpr std::int32_t kLastMenuID = idOf(kLastCollectionCommand);
  // The least size, in units, that holds the views, the menu bar and the
  // counter beside the buttons.
  static constexpr double kLeastWidth = 47, kLeastHeight = 14;

  CollectionViewer(const char *title, double x, double y, double width, double height, std::int32_t visible,
                   std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  void fixLabelsAndButtons(std::int32_t dispatch, std::int32_t row) override;
  char *makeFullImagePath(std::int32_t dispatch, char *imagePath, std::int32_t warnOnError,
                          std::int32_t forThumbnail) override;
  void stopSlideshow(std::int32_t dispatch, std::int32_t turnOffMultidelete) override;

  virtual void notifyDirtyStateChanged(std::int32_t dispatch);
  virtual void CollectionViewer_Initialize(std::int32_t dispatch);
  virtual void CollectionViewer_Close(std::int32_t dispatch);
  virtual void CollectionViewer_Resize(std::int32_t dispatch);
  virtual std::int32_t CollectionViewer_Default(std::int32_t dispatch, cQelObject *source,
                                                std::int32_t message, std::int32_t param1, Any param2);
  virtual void CollectionViewer_Activate(std::int32_t dispatch, std::int32_t state);
  virtual void CollectionViewer_KeyDown(std::int32_t dispatch, std::int32_t key, std::int32_t modifiers);
  virtual void CollectionViewer_Timer(std::int32_t dispatch, Any value);
  virtual void pb_nextitem_Click(std::int32_t dispatch);
  virtual void pb_previtem_Click(std::int32_t dispatch);
  void updateSortLabel(std::int32_t dispatch) override;
  virtual void pb_pixOnOff_Click(std::int32_t dispatch);
  virtual void myHiddenText_Focus(std::int32_t dispatch, std::int32_t flag);
  virtual void forceSwitchToList(std::int32_t dispatch);
  // The item label of the details ("Item %d of %d", with the subset).
  std::string itemLabelText(std::int32_t row);

  // ---- Menu commands, one file per area. Each returns true when the ID is
  // one of its own and it ran the command.
  // File, window and help commands (CollectionViewerFile.cpp).
  virtual void mFileSummary_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileSave_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileRevert_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileClose_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileExit_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewSmallFont_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewMediumFont_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewLargeFont_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mWindowsZolmMainWindow_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mWindowsDataAddingEditingWindow_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mWindowsCloseAllImageWindows_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mHelpVornCollectionManagerUsersGuide_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mHelpAboutZolmElectronicVersion_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void doFontSizeChange(std::int32_t dispatch, std::int32_t newSize);
  // The text the Summary shows.
  std::string summaryText();
  void rebuildListForFont(std::int32_t newSize);
  // The title carries the dirty marker " *" (set only by
  // notifyDirtyStateChanged, so that a name ending in "*" is not taken
  // for it).
  std::int32_t myTitleMarked = 0;
  // View dialogs and the subset and profile submenus
  // (CollectionViewerViewDialogs.cpp; runViewDialogCommand is declared
  // with the view area).
  virtual void mSubsetShowFullCollectionnosubsetting_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mSubsetManageSubsets_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mSubsetDisplaySubsetDefinition_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewSort_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewShowHideColumns_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewDetailFieldOrder_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewMangeFieldProfiles_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void subsetChangedHelper(std::int32_t dispatch);
  virtual void refreshAfterFieldListChange(std::int32_t dispatch);
  // "Select a Subset" (kSubsetItemBase + n) and "Set Field Selection from
  // Profile" (kProfileItemBase + n) rebuilt from the collection.
  void rebuildSubsetMenu();
  void rebuildProfileMenu();
  // Record commands (CollectionViewerRecords.cpp).
  // -- Record commands and the data-entry window's callbacks.
  void updateOneEntry(std::int32_t dispatch, std::int32_t idx, std::int32_t forPrinting) override;
  void addNewRecords(std::int32_t dispatch) override;
  void markEndOfEditWindow(std::int32_t dispatch, std::int32_t forAdding, std::int32_t didCancel,
                           std::int32_t stillInEditor) override;
  void doRealAddingWork(std::int32_t dispatch, std::int32_t rememberRow) override;
  virtual void mEditSelectAll_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mEditCopy_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mEditEditRecord_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mEditAddNewRecords_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mEditEnableMultiRecordDelete_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mEditDeleteSelectedRecord_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mEditModifyFieldsorImageDirectory_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void pb_edititem_Click(std::int32_t dispatch);
  // The list's label for the displayed rows, and a row brought into view.
  void setListLabel();
  // The counter's text head + subset name + count + rest, the name
  // shortened with "..." as far as needed for the line to fit the label;
  // in a label too narrow for that, as far as needed for the count, and
  // whole when even the count cannot show.
  std::string fittedCounter(const std::string &head, const std::string &name, const std::string &count,
                            const std::string &rest);
  // The open data-entry window, forgetting one that was destroyed.
  class DataEntryWindow *liveEntryWindow();
  void deleteRows(std::vector<std::int32_t> rows);
  // Search and navigation (CollectionViewerSearch.cpp).
  virtual void mSearchFind_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mSearchFindAgain_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mSearchGoToID_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewBacktoPreviousRecord_MenuCommand(std::int32_t dispatch, std::int32_t value);
  // One step of the search of mySearchString; 1 when it found a match.
  virtual std::int32_t searchHelper(std::int32_t dispatch);
  void clearBackupStack(std::int32_t dispatch) override;
  // Remembers a record left behind (at most ten; more are dropped).
  void pushBackupStack(const char *identifier);
  // The first displayed row whose identifier is exactly this, or -1.
  std::int32_t rowWithIdentifier(const std::string &identifier);
  // Empties the further-information area.
  void clearExtraInformation();
  // View, subset and option commands (CollectionViewerView.cpp).
  // The commands that run the view dialogs (CollectionViewerViewDialogs.cpp).
  virtual void mViewMatchList_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewItemDetails_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mLimitedItemDetails_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mOptionsStartSlideShow_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mOptionsManagePicklists_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mViewPreferences_MenuCommand(std::int32_t dispatch, std::int32_t value);
  // Printing the list, the details and the printed report
  // (CollectionViewerPrint.cpp, PrintedReport.cpp).
  virtual void mFilePrint_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFilePrintDetailsforAllEntries_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileGeneratePrintedReportwithwizard_MenuCommand(std::int32_t dispatch, std::int32_t value);
  // The index pages of one index field, onto a printer window that has no
  // open page and is left with none.
  virtual void printReportIndex(std::int32_t dispatch, cQelPrinterWindow *win, char *id_field_name,
                                VornCollectionEntry *indexField, cQelDictionary *indexDictionary,
                                std::int32_t includeIDField);
  // The web site (CollectionViewerWeb.cpp).
  virtual void mFileGenerateWebSitewithwizard_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void GenerateWebSite(std::int32_t dispatch);
  virtual char *HTMLCleanIDName(std::int32_t dispatch, char *id_val);
  virtual char *HTMLCreateCodedString(std::int32_t dispatch, char *raw_string, cQelDictionary *id_dict,
                                      std::int32_t use_id_vals, std::int32_t max_length = 0,
                                      std::int32_t keep_hyperlinks = 1, std::int32_t keep_style_codes = 1);
  virtual void HTMLCreatePageForRecord(std::int32_t dispatch, cQelArray *one_record, cQelDictionary *id_dict,
                                       std::int32_t use_id_vals, char *html_full_pathname,
                                       char *last_pagename, char *next_pagename,
                                       std::int32_t hide_image_field_name, std::int32_t has_index);
  // Exchange with other programs and files: export, import, backup,
  // template (CollectionViewerExchange.cpp).
  virtual void mFileExporttoExcel_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileExporttoFile_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileSaveaswithimagesforAndroid_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileImportRecordsfromExcel_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileImportRecordsfromFile_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileBackup_MenuCommand(std::int32_t dispatch, std::int32_t value);
  virtual void mFileExportCollectionTemplate_MenuCommand(std::int32_t dispatch, std::int32_t value);

  // ---- Item details: drawing, the mouse, following links, the thumbnail
  // strip and the further-information pane (CollectionViewerDetails.cpp).
  virtual void da_thumbnailBanner_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void da_thumbnailBanner_MouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void da_thumbnailBanner_MouseMotion(std::int32_t dispatch, cQelPoint *point,
                                              std::int32_t modifiers);
  virtual void da_new_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void da_new_MouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void da_new_MouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void da_new_MouseMotion(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void da_new_MouseDoubleClick(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void sb_da_new_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_da_new_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void da_extrainfo_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void pb_extrainfoClose_Click(std::int32_t dispatch);
  // Image windows (CollectionViewerImages.cpp): opens or raises the window,
  // browser or player for an image reference; false when nothing showed.
  virtual std::int32_t showAnImage(std::int32_t dispatch, char *text);
  virtual void cleanUpImageWindows(std::int32_t dispatch);
  virtual void cleanUpDestroyedImageWindow(std::int32_t dispatch, char *filename);

  // The switch between the list (0) and item details (1) that a change
  // of the active tab makes.
  void tabChanged(std::int32_t index);

  // The menu entry of a command ID, or null.
  cQelMenuItem *menuItem(std::int32_t id) {
    return id < kFirstMenuID || id > kLastMenuID ? nullptr : myMenuItems[id - kFirstMenuID];
  }
  cQelMenuItem *menuItem(CollectionCommand id) { return menuItem(idOf(id)); }
  // Runs the handler of a menu command (CollectionViewerCommands.cpp holds
  // the one table of them); false when the ID has none.
  bool runMenuCommand(std::int32_t id, std::int32_t value);
  bool runMenuCommand(CollectionCommand id, std::int32_t value);
  // Every entry of the menu bar enabled and checked as the window's
  // conditions now say; called wherever one of them changes.
  void refreshMenus();
  CollectionMenuConditions menuConditions();
  // File / Close (exiting false) and File / Exit: the collection saved as
  // the user answers, the window gone, and the application's loop ended
  // when nothing is left to show.
  void closeWindow(bool exiting);

  cQelGroupBox *group_list = nullptr;
  cQelStaticText *lbl_sort = nullptr;
  cQelUserDrawingArea *da_thumbnailBanner = nullptr;
  cQelGroupBox *group_item = nullptr;
  cQelGroupBox *grp_da_new = nullptr;
  cQelUserDrawingArea *da_new = nullptr;
  cQelScrollBar *sb_da_new = nullptr;
  cQelGroupBox *grp_da_extrainfo = nullptr;
  cQelUserDrawingArea *da_extrainfo = nullptr;
  cQelPushButton *pb_extrainfoClose = nullptr;
  cQelUserDrawingArea *da_extrainfoclear = nullptr;
  cQelStaticText *item_label = nullptr;
  cQelMenuBar *mbar = nullptr;
  // The menu table's entries by ID - kFirstMenuID.
  std::array<cQelMenuItem *, kLastMenuID - kFirstMenuID + 1> myMenuItems{};
  cQelPushButton *pb_nextitem = nullptr;
  cQelPushButton *pb_previtem = nullptr;
  cQelTextEdit *myHiddenText = nullptr;
  cQelPushButton *pb_edititem = nullptr;
  cQelPushButton *pb_pixOnOff = nullptr;
  std::int32_t m_initialized = 0;
  std::int32_t m_thumbnailBannerOn = 0;
  double m_thumbnailBannerHeight = 0;
  cQelArray *m_pixRectangles = nullptr;
  cQelArray *m_pixFiles = nullptr;
  // The list's font size (10, 12 or 14), the last Find's miss, and the
  // record display's text offered to Copy: what the menus follow of the
  // window's events (CollectionMenuConditions).
  std::int32_t myFontSize = 12;
  std::int32_t myLastFindMissed = 0;
  std::int32_t myCopyOffered = 0;

private:
  // The clickable region of the record text under a point.
  struct Link {
    std::string label, text, key;
    std::int32_t type = 0;
  };
  Link linkAt(cQelPoint *point);
  void followLink(const Link &link);
  void jumpToRecord(const std::string &key);
  void showFurtherInformation(const std::string &key);
  std::int32_t detailMenuChoice(const Link &link, cQelPoint *point);
  void runDetailMenuChoice(std::int32_t id, const Link &link);
  void printImage(const std::string &text);
  // The exports' question about formatting codes; false when cancelled.
  bool askRetainCodes(bool *retain);
  // An export or a template named as the collection file is refused, and
  // the user told; true then.
  bool refusesCollectionFile(const std::string &path);
  cQelArray *exportHeadings();
  Any exportCell(std::int32_t c, std::int32_t row, bool retain);
  // The imports' preamble; false when the import must not run now.
  bool importMayStart();
  // Lays out the record display's frame, its scroll bar and the
  // further-information pane under it.
  void layOutRecordFrames();
  void buildControls();
  void buildMenus();
  bool route(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2);
  bool routeDrawing(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2);
  // The dynamic items of the Windows, profile and subset submenus.
  std::int32_t runDynamicItem(std::int32_t id);
  // The list grid's own reaction to a double click or a mouse-down.
  void afterGridEvent(std::int32_t message, Any param2, std::int32_t param1, std::int32_t previous);
  void listPopUpMenu(Any param2);
  void fillDynamicMenus(VornCollection *coll);
  // The details' fonts and the font toggles from the preferences.
  void applyDetailsFonts();
  // The strip's height: the thumbnails' plus 10 pixels, within the window.
  void readThumbnailBannerHeight();

  // Scrolls the list one column, or with toTheEnd as far as it goes.
  void scrollListColumns(bool right, bool toTheEnd);
  void buildGrid(VornCollection *coll);
  void buildTabs();
  void showCounter();
  void listKeyDown(std::int32_t key, std::int32_t modifiers);
  void detailKeyDown(std::int32_t key, std::int32_t modifiers);
  void selectGridRow(std::int32_t gridRow);
  void showRow(std::int32_t row);
  void stepToRow(std::int32_t step);
  void showListPage();
  std::string titleText(std::int32_t row, bool details);
  void switchToItemDetails();
  // Search and navigation (CollectionViewerSearch.cpp).
  void ensureBackupStack();
  std::vector<VornCollectionEntry *> searchedFields();
  std::int32_t searchList(const SearchTerms &search);
  std::int32_t searchDetails(const SearchTerms &search);
  // View, subset and option commands (CollectionViewerView.cpp).
  void applyPreferences(std::int32_t oldWidth, std::int32_t oldHeight, const std::string &oldFont);
};

// The tab pages' call-out of the collection window.
void CollectionNewTabNotify(tabPages *pages, std::int32_t index);

// Prints the image of file on a page of its own, the caption (when not
// empty) under it, with the progress box at (progressX, progressY) in
// progressUnits of owner while the image is scaled (a negative progressX:
// at the print margin).
void Tally_PrintImageFile(cQelScreenWindow *owner, const std::string &file, const std::string &caption,
                          double progressX, double progressY, std::int32_t progressUnits);

// This run kept the collection's file as it was at its start (".bak").
bool Tally_SessionBackup();

// The record display's font family: ZOLM_DETAILS_DISPLAY_FONT, or "Times"
// when it holds no name.
std::string Tally_DetailsFontFamily();

#endif
