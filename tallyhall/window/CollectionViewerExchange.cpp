// Exchange commands of the collection window: export, import, backup, template.
// The exports write what the list shows (its columns in their order, the
// displayed rows in their order); the imports hand a table whose row 0
// names the fields to processImport.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "backup/CollectionBackupDlg.h"
#include "backup/CompanionExport.h"
#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "exchange/CollectionCreate.h"
#include "exchange/ExcelSupport.h"
#include "exchange/ExportDataCodeHandlingDialog.h"
#include "exchange/TabDelimitedFile.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/ViewerRules.h"
#include "model/SameFile.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"
#include "window/CollectionViewer.h"

namespace {

// Moves collection data between the window and files on disk. The text and Excel exports ask how
// formatting codes are to be treated, then walk the grid through exportHeadings and exportCell and
// pass the rows on. The companion export and the template work from the collection object instead,
// and bring its stored window place and column layout up to date along the way. An import must get
// past importMayStart, then has its file turned into a two-dimensional table for processImport.
// The backup command saves first and passes on whether that worked. A cancelled dialog ends its
// command quietly.
constexpr std::int32_t kCharacters = 4;

// Null becomes an empty string, because building a std::string from a null pointer is undefined;
// callers can then simply test empty().
std::string textOf(const char *s) { return s ? s : ""; }

void applyFileDialogDirectory() { Tally_FirstFileDialogFolder(); }

// The save dialog; the file chooser's test hook answers it too. A file
// that refuses(path) turns down is refused before any overwrite question:
// the answer is then empty, as when the user cancels.
std::string putFile(cQelScreenWindow *parent, const char *prompt, const char *title, const char *defaultName,
                    const char *filter, const char *extension,
                    const std::function<bool(const std::string &)> &refuses) {
  // The current hook is read by setting null and taking the returned value. The second call puts
  // it straight back; without it the hook would be lost to later dialogs.
  TallyFileFn hook = Tally_SetFileHook(nullptr);
  Tally_SetFileHook(hook);
  if (hook) {
    std::string path = Tally_GetFile(parent, prompt, title, defaultName, filter);
    // Tally_GetFile is not given refuses, so the test is made here. The empty path is checked
    // first, so refuses does not see a cancelled choice.
    return path.empty() || refuses(path) ? std::string() : path;
  }
  Any chosen = Tally_PutFileRefusing(parent, const_cast<char *>(prompt), const_cast<char *>(title),
                                     const_cast<char *>(defaultName), const_cast<char *>(filter), 1, 1, 1, 1,
                                     const_cast<char *>(extension), refuses);
  // A nil answer is kept away from Qel_AnyToString; it becomes a null pointer, which textOf turns
  // into the empty path that callers take as a cancel.
  const char *path = chosen.isNil() ? nullptr : Qel_AnyToString(chosen, 0);
  return textOf(path);
}

// The progress of an export of more than 10 rows, over the window; its
// "Abort" is not consulted, the export always runs to the end.
class ExportProgress {
public:
  // With 10 rows or fewer open_ stays false, which makes row() and the destructor do nothing.
  ExportProgress(cQelScreenWindow *window, std::int32_t rows) : rows_(rows) {
    if (rows <= 10)
      return;
    // Half of the width left over after 15 units is the x offset: a window at 10 that is 95 wide
    // gives 10 + 40 = 50.
    cQelUserDialogWindow::cwProgressDialog(window, "Exporting rows ...", 1, 1, "Abort",
                                           window->uXPos() + (window->width() - 15) / 2,
                                           window->uYPos() + window->height() / 2, kCharacters);
    open_ = true;
  }
  // Not copyable, since the destructor of a copy would end the dialog while the first object is
  // still reporting to it.
  ExportProgress(const ExportProgress &) = delete;
  ExportProgress &operator=(const ExportProgress &) = delete;
  // Leaving the scope ends the dialog, so the exports need no closing call. The check for an
  // active dialog avoids ending one that has already gone.
  ~ExportProgress() {
    if (open_ && cQelUserDialogWindow::cwProgressDialogActive())
      cQelUserDialogWindow::cwEndProgressDialog(0);
  }
  // Takes the number of rows done so far, counted from 1.
  void row(std::int32_t i) {
    if (!open_)
      return;
    // Rounds to the nearest whole percent: of 300 rows, row 1 gives 0.33 + 0.5, cut to 0, and row
    // 2 gives 0.67 + 0.5, cut to 1. The 100.0 also keeps the product in floating point, where a
    // large row number cannot overflow an integer.
    const auto percent = static_cast<std::int32_t>(i * 100.0 / rows_ + 0.5);
    // The dialog is updated only when the whole percent rises, so an export of 5000 rows causes at
    // most 100 updates.
    if (percent > shown_)
      cQelUserDialogWindow::cwUpdateProgressPercent(shown_ = percent);
  }

private:
  std::int32_t rows_;
  std::int32_t shown_ = 0;
  bool open_ = false;
};

} // namespace

// ---- Exports ------------------------------------------------------------------------------

bool CollectionViewer::refusesCollectionFile(const std::string &path) {
  VornCollection *coll = collection();
  const std::string own = textOf(coll ? coll->filename(kTallyVirtual) : nullptr);
  // The stored name goes through Tally_MountedPath first, because a collection may be named by the
  // portable drive's letter alone and would then not match the path that was chosen.
  if (!Tally_IsSameFile(path, Tally_MountedPath(own)))
    return false;
  // The alert is given here, so the commands that pass this test to putFile get an empty path and
  // need no message of their own.
  Tally_StopAlert(this, kOverwriteCollectionFile);
  return true;
}

// False means that the export must not go on, either because the window is in item detail mode or
// because the dialog gave no answer. *retain is written only when the result is true.
bool CollectionViewer::askRetainCodes(bool *retain) {
  if (inItemDetailMode(kTallyVirtual)) {
    qelrt::beep(0);
    return false;
  }
  auto *dialog = Qel_CreateInstance<ExportDataCodeHandlingDialog>(
      Qel_FindOrAddObjectType("ExportDataCodeHandlingDialog", 1), this, "Export Data - Formatting Codes",
      3.31, 6.19, 40, 16.12, 0, 10, kCharacters);
  Any answer;
  Tally_RunModal(dialog, [&] { answer = dialog->getRetVal(kTallyVirtual); });
  if (answer.isNil())
    return false;
  *retain = answer.toLogical() != 0;
  setLastWasSearch(kTallyVirtual, 0);
  return true;
}

// The grid's first column marks records with images; the field columns
// are the grid's columns 2 .. myNCols.
cQelArray *CollectionViewer::exportHeadings() {
  // A grid of 6 columns gives n = 5. No grid, or one with the image column alone, gives an empty
  // array; the exports size their rows by it, so exportCell is not reached without a grid.
  const std::int32_t n = myGrid && myGrid->myNCols > 1 ? myGrid->myNCols - 1 : 0;
  cQelArray *headings = Qel_Array(kQelTypeAny, n);
  for (std::int32_t c = 0; c < n; ++c) {
    // Index 0 stands for displayed column 2, as grid columns count from 1 and the first is
    // skipped. colMap turns the displayed position into the column number that the fetch calls
    // take.
    const std::int32_t col = myGrid->colMap(kTallyVirtual, c + 2);
    headings->set(Any(textOf(myGrid->subClassFetchColHeadRaw(kTallyVirtual, col)).c_str()), c);
  }
  return headings;
}

// Uses the same column mapping as exportHeadings, so values line up under their headings. c counts
// from 0 but row from 1, and myGrid must not be null.
Any CollectionViewer::exportCell(std::int32_t c, std::int32_t row, bool retain) {
  const std::int32_t col = myGrid->colMap(kTallyVirtual, c + 2);
  return retain ? myGrid->subClassFetchRawData(kTallyVirtual, col, row)
                : myGrid->subClassFetchData(kTallyVirtual, col, row);
}

void CollectionViewer::mFileExporttoFile_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileExporttoFile_MenuCommand", 2, value);
  bool retain = false;
  if (!askRetainCodes(&retain))
    return;
  applyFileDialogDirectory();
  // Both questions, codes and file name, come before any row is read, so a cancel costs no work.
  const std::string path = putFile(this, "File to create", "Exported filename", "CollectionData.txt", "*.txt",
                                   ".txt", [this](const std::string &p) { return refusesCollectionFile(p); });
  if (path.empty())
    return;
  cQelArray *headings = exportHeadings();
  const std::int32_t cols = headings->nElements();
  const std::int32_t rows = myGrid ? myGrid->myNRows : 0;
  // The whole table is built in memory because write takes it in one piece, with the headings
  // apart; the Excel export hands over one row at a time.
  cQelArray *table = Qel_Array(kQelTypeAny, rows, cols);
  ExportProgress progress(this, rows);
  for (std::int32_t r = 0; r < rows; ++r) {
    // The table counts from 0 and the grid from 1: grid row 1 goes into table row 0.
    for (std::int32_t c = 0; c < cols; ++c)
      table->set(exportCell(c, r + 1, retain), r, c);
    progress.row(r + 1);
  }
  auto *file = Qel_CreateInstance<TabDelimitedFile>(gTally_TabDelimitedFileID);
  // write answers with the text of a failure; null and empty both count as success.
  const std::string failure =
      textOf(file->write(kTallyVirtual, Qel_CopyString(path.c_str()), headings, table));
  if (!failure.empty())
    Tally_StopAlert(this, failure.c_str());
}

void CollectionViewer::mFileExporttoExcel_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileExporttoExcel_MenuCommand", 2, value);
  bool retain = false;
  if (!askRetainCodes(&retain))
    return;
  cQelArray *headings = exportHeadings();
  auto *excel = Qel_CreateInstance<ExcelSupport>(gTally_ExcelSupportID);
  // The headings go first, then one writeData for each row, and endOfData closes the sequence.
  excel->writeMetadata(kTallyVirtual, headings);
  const std::int32_t rows = myGrid ? myGrid->myNRows : 0;
  {
    // Lives in its own block so that its destructor ends the progress dialog before endOfData is
    // called.
    ExportProgress progress(this, rows);
    for (std::int32_t r = 1; r <= rows; ++r) {
      // Each row gets a new array, so filling the next one cannot alter a row already handed to
      // writeData.
      cQelArray *row = Qel_Array(kQelTypeAny, headings->nElements());
      for (std::int32_t c = 0; c < headings->nElements(); ++c)
        row->set(exportCell(c, r, retain), c);
      excel->writeData(kTallyVirtual, row);
      progress.row(r);
    }
  }
  excel->endOfData(kTallyVirtual);
}

void CollectionViewer::mFileSaveaswithimagesforAndroid_MenuCommand(std::int32_t dispatch,
                                                                   std::int32_t value) {
  TALLY_CALLUP_VOID("mFileSaveaswithimagesforAndroid_MenuCommand", 2, value);
  VornCollection *coll = collection();
  if (!coll)
    return;
  cQelArray *flags = nullptr;
  // The question is put only while a subset is in effect. Without one, or when the full collection
  // is chosen, flags stays null.
  if (mySubsetData && mySubsetData->nElements() > 0) {
    const std::string question =
        Tally_Format("Export full collection or just the current subset (%s)?", textOf(myCurrentSubset));
    const std::int32_t answer =
        Tally_ThreeWay(this, question.c_str(), "Full collection", "Current subset", "Cancel");
    if (answer == 3)
      return;
    if (answer == 2) {
      // Has one entry for each record of the whole collection, not for each displayed row.
      flags = Qel_Array(kQelTypeLong, coll->nRecords(kTallyVirtual));
      // Displayed rows are traced back to their original record numbers: if the list shows records
      // 7 and 2 in that order, entries 7 and 2 are set. The range check keeps a number outside the
      // array from being written.
      for (std::int32_t i = 0; myData && i < myData->nElements(); ++i) {
        const std::int32_t orig = static_cast<CollectionSortStruct *>(myData->getPointer(i))->myOrigDataRow;
        if (orig >= 0 && orig < flags->nElements())
          flags->getLong(orig) = 1;
      }
    }
  }
  // The window's place and column layout are stored by a callback, which leaves it to the export
  // command when to run it.
  Tally_CompanionExportCommand(this, coll, flags, [this, coll] {
    if (cQelRectangle *viewer = coll->viewerSize(kTallyVirtual)) {
      viewer->moveTo(uXPos() - m_adjust_xpos, uYPos() - m_adjust_ypos);
      viewer->sizeSet(width(), height());
    }
    if (myGrid)
      myGrid->saveColumnInfo(kTallyVirtual);
  });
}

void CollectionViewer::mFileExportCollectionTemplate_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileExportCollectionTemplate_MenuCommand", 2, value);
  VornCollection *coll = collection();
  if (!coll)
    return;
  // coins.xml proposes coinsTemplate.xml; a file named by the portable
  // drive's letter alone ("E:coins.xml") by its name below the mount point.
  std::string name = "CollectionTemplate.xml";
  const std::string file = Tally_MountedPath(textOf(gDrovan_tallyhall.CollectionFile));
  if (!file.empty()) {
    // Keeps what follows the last slash of either kind, or the whole string when there is none.
    std::string base =
        file.substr(file.find_last_of("/\\") == std::string::npos ? 0 : file.find_last_of("/\\") + 1);
    // Only the last extension is cut: "a.b.xml" becomes "a.b" and proposes "a.bTemplate.xml".
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos)
      base.erase(dot);
    name = base + "Template.xml";
  }
  applyFileDialogDirectory();
  const std::string path = putFile(this, "Specify file for collection template", "Collection File Template",
                                   name.c_str(), "(XML files (*.xml)|*.xml", ".xml",
                                   [this](const std::string &p) { return refusesCollectionFile(p); });
  if (path.empty())
    return;
  // The place asked for, as a save stores it: a collection made from the
  // template opens where this one does, not lower by the window's frame.
  if (cQelRectangle *viewer = coll->viewerSize(kTallyVirtual)) {
    viewer->moveTo(uXPos() - m_adjust_xpos, uYPos() - m_adjust_ypos);
    viewer->sizeSet(width(), height());
  }
  // The layout must be in the collection before saveAsXML writes it, or the template would carry
  // the earlier one.
  if (myGrid)
    myGrid->saveColumnInfo(kTallyVirtual);
  coll->saveAsXML(kTallyVirtual, Qel_CopyString(path.c_str()), 1, 1, nullptr);
}

// ---- Imports ------------------------------------------------------------------------------

bool CollectionViewer::importMayStart() {
  // The checks that can refuse come before the changes of state, so a refused import leaves the
  // slideshow and the search mark alone.
  if (editWindowActive(kTallyVirtual, const_cast<char *>("import records")))
    return false;
  if (inItemDetailMode(kTallyVirtual)) {
    qelrt::beep(0);
    return false;
  }
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  applyFileDialogDirectory();
  return true;
}

void CollectionViewer::mFileImportRecordsfromFile_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileImportRecordsfromFile_MenuCommand", 2, value);
  if (!importMayStart())
    return;
  const std::string path = Tally_GetFile(this, "Tab-delimited ASCII file", "Import from ASCII File", "", "");
  if (path.empty())
    return;
  auto *file = Qel_CreateInstance<TabDelimitedFile>(gTally_TabDelimitedFileID);
  // Codes 1 to 3 each end the import with a message, the last worded by the reader itself; other
  // codes go on to the table.
  switch (file->read(kTallyVirtual, Qel_CopyString(path.c_str()))) {
  case 1: Tally_StopAlert(this, Tally_Format("Unable to open file %s", path).c_str()); return;
  case 2: Tally_StopAlert(this, "File does not have column names in the first row."); return;
  case 3: Tally_StopAlert(this, file->failure(kTallyVirtual)); return;
  default: break;
  }
  cQelArray *table = file->table(kTallyVirtual);
  if (table->extent(2) == 1 &&
      !Tally_YesOrNo(
          this,
          "File has only one column name in the first row.\n\nThis file may not have tab-separated "
          "fields, or it only has one field.\n\nOK to continue with the import of data?",
          "OK (only 1 field)", "Cancel"))
    return;
  processImport(kTallyVirtual, table, const_cast<char *>("file"), file->dropped(kTallyVirtual));
}

void CollectionViewer::mFileImportRecordsfromExcel_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileImportRecordsfromExcel_MenuCommand", 2, value);
  if (!importMayStart())
    return;
  const std::string path =
      Tally_GetFile(this, "Excel file", "Import from Excel", "", "(Excel files (*.xls;*.xlsx)|*.xls;*.xlsx");
  if (path.empty())
    return;
  auto *excel = Qel_CreateInstance<ExcelSupport>(gTally_ExcelSupportID);
  cQelArray *sheet = excel->readSheet(kTallyVirtual, Qel_CopyString(path.c_str()));
  if (!sheet)
    return;
  const std::int32_t rows = sheet->extent(1), cols = sheet->extent(2);
  cQelArray *table = Qel_Array(kQelTypeAny, rows, cols);
  // Each cell, the field names in row 0 included, is turned into text, so processImport gets text
  // whatever type the sheet held.
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c)
      table->set(Any(Tally_SheetCellText(sheet->getAny(r, c)).c_str()), r, c);
  processImport(kTallyVirtual, table, const_cast<char *>("spreadsheet"), 0);
}

// ---- Backup -------------------------------------------------------------------------------

void CollectionViewer::mFileBackup_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileBackup_MenuCommand", 2, value);
  VornCollection *coll = collection();
  if (!coll)
    return;
  stopSlideshow(kTallyVirtual, 1);
  // Qel_Protect returns an exception as e instead of letting it end the command, so the backup
  // command is still reached after a failed save.
  cQelException *e = Qel_Protect([&] { saveCollection(kTallyVirtual, 1); });
  // Changes still pending after the save mean that it did not succeed, even without an exception.
  // A read-only collection is exempt from that test.
  const bool saved = !e && (!coll->isDirty(kTallyVirtual) || coll->isReadOnly(kTallyVirtual));
  Tally_BackupCommand(this, coll, saved);
}
