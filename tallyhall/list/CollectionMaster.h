// CollectionMaster: the base of the collection window. It holds what the
// window shows: the displayed rows (the records that pass the subset in
// effect, each with its sort key, in sorted order), the field definitions
// used for the record details and the state the window's commands share.
// The collection shown is the window's user data, a VornCollection.
#ifndef TALLYHALL_COLLECTIONMASTER_H
#define TALLYHALL_COLLECTIONMASTER_H

#include <cstdint>
#include <string>

#include "drovan/windows.h"
#include "list/CollectionRowCache.h"

class CollectionSummaryGrid;
class VornCollection;
class VornCollectionEntry;
class cQelArray;
class cQelDictionary;
class tabPages;
class txDoc;

extern std::int16_t gTally_CollectionMasterID;

class CollectionMaster : public cQelProxyScreenWindow {
public:
  // Always made hidden.
  CollectionMaster(const char *title, double x, double y, double width, double height, std::int32_t style,
                   std::int32_t units);

  virtual void updateOneEntry(std::int32_t dispatch, std::int32_t idx, std::int32_t forPrinting);
  virtual void markCallbacks(std::int32_t dispatch);
  virtual char *commacize(std::int32_t dispatch, std::int32_t val);
  virtual void createMyData(std::int32_t dispatch);
  virtual void performSort(std::int32_t dispatch);
  virtual void doDirectSort(std::int32_t dispatch, std::int32_t fieldNum);
  // Only a language subclass gives this a body.
  virtual void setSearchCriteria(std::int32_t dispatch, cQelArray *criteria);
  virtual void saveCollection(std::int32_t dispatch, std::int32_t alsoSaveEditing);
  // Adds the rows of a table (row 0 the field names) to the collection,
  // asking about the warnings and duplicate identifiers first; source is
  // "file" or "spreadsheet".
  virtual void processImport(std::int32_t dispatch, cQelArray *table, char *source, std::int32_t dropped);
  // The displayed row selected in the list, or -1.
  virtual std::int32_t currentlySelectedRow(std::int32_t dispatch);
  // The record index of the selected row, or -1.
  virtual std::int32_t currentlySelectedOrigRow(std::int32_t dispatch);
  // The record index shown after (before) the row showing currentOrigRow;
  // -1 at the end of the list, -2 when no row shows that record.
  virtual std::int32_t getAdjacentOrigRow(std::int32_t dispatch, std::int32_t currentOrigRow,
                                          std::int32_t getPrevious);
  virtual void synchronizeToItem(std::int32_t dispatch, std::int32_t origDataRow);
  virtual std::int32_t gridRowCount(std::int32_t dispatch);
  // Adding records is the collection window's; here it does nothing.
  virtual void addNewRecords(std::int32_t dispatch);
  // The data-entry window ended (or, stillInEditor, went on to another
  // record) and the records it added or changed: the collection window's,
  // here they do nothing.
  virtual void markEndOfEditWindow(std::int32_t dispatch, std::int32_t forAdding, std::int32_t didCancel,
                                   std::int32_t stillInEditor);
  virtual void doRealAddingWork(std::int32_t dispatch, std::int32_t rememberRow);
  // warnOnError: a note when the collection has no image directory;
  // forThumbnail: the image is put into the thumbnail cache, "" when it
  // cannot be shown as one.
  virtual char *makeFullImagePath(std::int32_t dispatch, char *imagePath, std::int32_t warnOnError,
                                  std::int32_t forThumbnail);
  virtual void setImageWindowDictionary(std::int32_t dispatch, cQelDictionary *dict);
  virtual std::int32_t autosaveInEffect(std::int32_t dispatch);
  virtual void requestOptionsMenu(std::int32_t dispatch);
  // The live data-entry window, or null; a destroyed one is forgotten.
  virtual cQelScreenWindow *editWindowOpen(std::int32_t dispatch);
  // True, after telling the user, when a data-entry window is open: the
  // request must not run now.
  virtual std::int32_t editWindowActive(std::int32_t dispatch, char *request);
  virtual std::int32_t inItemDetailMode(std::int32_t dispatch);
  virtual void setLastWasSearch(std::int32_t dispatch, std::int32_t flag);
  virtual void updateSortLabel(std::int32_t dispatch);
  virtual void fixLabelsAndButtons(std::int32_t dispatch, std::int32_t row);
  virtual void clearBackupStack(std::int32_t dispatch);
  virtual void stopSlideshow(std::int32_t dispatch, std::int32_t turnOffMultidelete);

  // The collection held as user data, or null.
  VornCollection *collection();

  std::int32_t myInInitialization = 0;
  std::int32_t myCount = 0;
  cQelArray *myListLines = nullptr;
  std::int32_t myFirstShown = 0;
  txDoc *myDoc = nullptr;
  txDoc *myExtradoc = nullptr;
  double myLineHeight = 0;
  tabPages *myTabs = nullptr;
  std::int32_t myCurrentTabIndex = 0;
  std::int32_t myDidUpdate = 0;
  std::int32_t myGoForwards = 0;
  cQelDictionary *myImageLinkFieldNames = nullptr;
  CollectionSummaryGrid *myGrid = nullptr;
  cQelArray *myFields = nullptr;
  std::int32_t myNFields = 0;
  cQelArray *myData = nullptr;
  char *mySearchString;
  std::int32_t mySearchFieldIndex = 0;
  std::int32_t mySearchCaseSensitive = 0;
  cQelArray *mySubsetData = nullptr;
  char *myCurrentSubset;
  cQelDictionary *mySubsetMenus = nullptr;
  std::int32_t mySubsetMenuIndex = 0;
  cQelArray *myBackupStack = nullptr;
  std::int32_t myBackupStackIndex = 0;
  std::int32_t myTimerID = 0;
  std::int32_t myTimerInterval = 0;
  std::int32_t mySlideshowTimerID = 0;
  std::int32_t mySlideshowTimerInterval = 0;
  std::int32_t myInEditDialog = 0;
  cQelScreenWindow *myAddingEditingWindow = nullptr;
  std::int32_t myAutosavePending = 0;
  std::int32_t myImageWindowCounter = 0;
  cQelDictionary *myProfileMenus = nullptr;
  std::int32_t myProfileMenuIndex = 0;
  cQelDictionary *myImageWindows = nullptr;
  cQelDictionary *myImageWindowMenuItems = nullptr;
  std::int32_t myOptionsMenuFlag = 0;
  std::int32_t myPreviousRecordCount = 0;
  std::int32_t myLastWasSearch = 0;
  char *myIDVariableName;
  double m_adjust_xpos = 0;
  double m_adjust_ypos = 0;

  // Scrolls the list so that grid row r comes about to the middle when it
  // is out of view (nothing for a negative r).
  void revealRow(std::int32_t r);
  // Selects grid row r alone and reveals it.
  void selectAndReveal(std::int32_t r);

private:
  // The rows made for the list so far, for the next build to take again.
  CollectionRowCache myRowsMade;

  // The displayed row holding the record at orig, -1 for none.
  std::int32_t rowOfRecord(std::int32_t orig);
  // After an import: the rows rebuilt and the remembered record selected.
  void refreshAfterImport(std::int32_t origRow);
  void addFieldParagraph(VornCollection *coll, cQelArray *record, VornCollectionEntry *field,
                         std::int32_t index);
};

// The thumbnail limits, read once from the preferences.
void Tally_ReadThumbnailLimits();

#endif
