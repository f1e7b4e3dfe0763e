// Record commands of the collection window: select and copy in the record
// display, edit and add through the data-entry window and its callbacks,
// multi-record delete, delete, and leaving the window to modify the
// collection's fields.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/CollectionManagerBase.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/toolkit.h"
#include "entry/DataEntryRules.h"
#include "entry/DataEntryWindow.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/KTTabPages.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "text/txDoc.h"
#include "window/CollectionViewer.h"

namespace {

constexpr std::int32_t V = kTallyVirtual;

// A missing array counts as empty, which lets callers pass members that may not be set yet.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

// A note at the data-entry window, a quarter inch right of and below it.
void noteAtEntryWindow(DataEntryWindow *w, const char *message) { Tally_NoteAlertBeside(w, message, 0.25); }

std::string itemWord(std::int32_t n) { return n == 1 ? "item" : "items"; }

} // namespace

// Answers the open data-entry window, or null. When the flag is set but the window is gone or
// destroyed, it clears flag and pointer together, so a window that closed without reporting back
// does not block later edits.
DataEntryWindow *CollectionViewer::liveEntryWindow() {
  if (!myInEditDialog)
    return nullptr;
  auto *w = dynamic_cast<DataEntryWindow *>(myAddingEditingWindow);
  if (w && !w->isDestroyed())
    return w;
  myInEditDialog = 0;
  myAddingEditingWindow = nullptr;
  return nullptr;
}

// ---- Select all and copy ------------------------------------------------------------------

void CollectionViewer::mEditSelectAll_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mEditSelectAll_MenuCommand", 2, value);
  if (!myDoc)
    return;
  tallyhall_struct &g = gDrovan_tallyhall;
  // The two corners span the whole drawing area, from its origin to its far edge, as if the user
  // had dragged across it. They are shared through the global structure and cleared straight after
  // the update, so that later highlighting does not take them for a drag.
  g.HighlightRangeHigh = cQelPoint::create(0, 0);
  g.HighlightRangeLow = cQelPoint::create(da_new->width(), da_new->height());
  myDoc->updateHighlighting(V);
  g.HighlightRangeLow = nullptr;
  g.HighlightRangeHigh = nullptr;
  // Copy is offered only if the document really has selected text now; refreshMenus then follows
  // the new value.
  myCopyOffered = myDoc->hasSelectedText(V) != 0 ? 1 : 0;
  refreshMenus();
}

void CollectionViewer::mEditCopy_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mEditCopy_MenuCommand", 2, value);
  if (!inItemDetailMode(V) || !myDoc)
    return;
  char *text = myDoc->getSelectedText(V);
  // The copying is done by a hidden text field: it takes the text, selects it whole and copies its
  // selection. The steps depend on each other in this order. No selected text leaves the field
  // empty.
  myHiddenText->textSet(text ? text : "");
  myHiddenText->selectAll();
  myHiddenText->copyText();
}

// ---- Edit and add -------------------------------------------------------------------------

void CollectionViewer::mEditEditRecord_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mEditEditRecord_MenuCommand", 2, value);
  stopSlideshow(V, 1);
  setLastWasSearch(V, 0);
  pb_edititem_Click(V);
}

namespace {

DataEntryWindow *newEntryWindow() {
  cQelArray *config = gDrovan_tallyhall.DataEntryDialogConfig;
  // Saved position and size are used only if exactly four numbers are there, in the order x, y,
  // width, height. Otherwise the built-in placement applies.
  if (config && config->nElements() == 4)
    return DataEntryWindow::create("Enter/Edit Data", config->getDouble(0), config->getDouble(1),
                                   config->getDouble(2), config->getDouble(3), 0, 15, 4);
  return DataEntryWindow::create("Enter/Edit Data", 1.12, 3.38, 46.88, 31.5, 0, 15, 4);
}

} // namespace

void CollectionViewer::pb_edititem_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_edititem_Click", 1);
  // This is the record's index in the collection's data, not its row in the sorted list, so it
  // still means the same record after a new sort.
  const std::int32_t record = currentlySelectedOrigRow(V);
  if (record == -1) {
    Tally_NoteAlert(this, "Can't figure out what the current record is!");
    return;
  }
  stopSlideshow(V, 1);
  // One data-entry window serves both adding and editing. If it is open for adding or on another
  // record, the user is told to close it; if it already shows this record, it just comes to the
  // front.
  if (DataEntryWindow *open = liveEntryWindow()) {
    if (open->forAdding(V)) {
      noteAtEntryWindow(open,
                        "Cannot edit data while the Add Data window is open. Please close\n\nthe Add Data "
                        "window and re-try the edit record request.");
    } else if (open->editRow(V) == record) {
      open->raiseWindow();
      open->select();
    } else {
      noteAtEntryWindow(open,
                        "The Edit Data window is already open on a different record. Please close\n\nthe "
                        "open Edit Data window and re-try the edit record request.");
    }
    return;
  }
  setLastWasSearch(V, 0);
  DataEntryWindow *w = newEntryWindow();
  myAddingEditingWindow = w;
  // The row and the user data are set before show(), so that the window has them when it appears.
  // The flag is set before it too, which lets liveEntryWindow find the window from then on.
  w->setEditRow(V, record);
  w->uUserDataSet(uUserData());
  myInEditDialog = 1;
  myAutosavePending = 0;
  w->show();
  refreshMenus();
}

void CollectionViewer::mEditAddNewRecords_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mEditAddNewRecords_MenuCommand", 2, value);
  if (DataEntryWindow *open = liveEntryWindow()) {
    noteAtEntryWindow(
        open, open->forAdding(V)
                  ? "The Add Data window is already open. Either use the window to complete\n\nadding "
                    "data, or close the open Add Data window and re-try the add data request."
                  : "Cannot add data while the Edit Data window is open. Please close\n\nthe Edit "
                    "Data window and re-try the add data request.");
    return;
  }
  stopSlideshow(V, 1);
  setLastWasSearch(V, 0);
  // Reached only when no data-entry window is open; addNewRecords does not check this itself.
  addNewRecords(V);
}

void CollectionViewer::addNewRecords(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("addNewRecords", 1);
  clearBackupStack(V);
  DataEntryWindow *w = newEntryWindow();
  myAddingEditingWindow = w;
  VornCollection *coll = collection();
  // The count before adding does two jobs. It is the index of the first new record, 40 when
  // records 0 to 39 exist, and markEndOfEditWindow compares it with the later count to see whether
  // records were added.
  myPreviousRecordCount = coll ? coll->nRecords(V) : 0;
  w->setEditRow(V, myPreviousRecordCount);
  w->setForAddingNewRecords(V);
  w->uUserDataSet(uUserData());
  myInEditDialog = 1;
  myAutosavePending = 0;
  w->show();
  refreshMenus();
}

// ---- The data-entry window's callbacks ----------------------------------------------------

void CollectionViewer::markEndOfEditWindow(std::int32_t dispatch, std::int32_t forAdding,
                                           std::int32_t didCancel, std::int32_t stillInEditor) {
  TALLY_CALLUP_VOID("markEndOfEditWindow", 4, forAdding, didCancel, stillInEditor);
  // The window may report finished work and stay open. Flag and pointer are then kept, so that
  // further edit requests still find it.
  if (!stillInEditor) {
    myInEditDialog = 0;
    myAddingEditingWindow = nullptr;
    refreshMenus();
  }
  // A cancel ends here, after the window's state is cleared but before the collection is marked as
  // changed.
  if (didCancel)
    return;
  VornCollection *coll = collection();
  if (!coll)
    return;
  coll->setDirty(V, 1);
  auto pendingSave = [this] {
    if (!myAutosavePending)
      return;
    // Cleared before the save, so that one pending request leads to one save.
    myAutosavePending = 0;
    saveCollection(V, 0);
  };
  if (forAdding) {
    if (myPreviousRecordCount < 1 || coll->nRecords(V) <= myPreviousRecordCount)
      return;
    if (count(mySubsetData) > 0)
      Tally_NoteAlert(this, "Warning: Newly added records may not be visible, since a subset is in effect.");
    pendingSave();
    return;
  }
  // An edited value can move the record within the sort order, so the list is sorted before the
  // selected row is asked for and drawn.
  performSort(V);
  clearBackupStack(V);
  if (inItemDetailMode(V))
    updateOneEntry(V, currentlySelectedRow(V), 0);
  else if (myGrid)
    myGrid->draw(V);
  pendingSave();
}

void CollectionViewer::doRealAddingWork(std::int32_t dispatch, std::int32_t rememberRow) {
  TALLY_CALLUP_VOID("doRealAddingWork", 2, rememberRow);
  VornCollection *coll = collection();
  if (!coll || !myGrid)
    return;
  // Read before the rows are rebuilt; it is the fallback if the remembered record is not among
  // them.
  const std::int32_t selected = currentlySelectedRow(V);
  coll->setDirty(V, 1);
  // Builds the shown rows anew; the count and the grid's copy of the array must be renewed after
  // it, before the grid is drawn.
  createMyData(V);
  myCount = count(myData);
  std::int32_t row = -1;
  // rememberRow is an index into the collection's data, so the sorted rows are searched for the
  // one that stands for it. The loop stops at the first match.
  for (std::int32_t i = 0; i < myCount && row < 0; ++i)
    if (static_cast<CollectionSortStruct *>(myData->getPointer(i))->myOrigDataRow == rememberRow)
      row = i;
  // The record can be missing from the rows, for instance when a subset leaves it out. The earlier
  // selection is used then, or else the last row; with no rows at all this gives -1 and nothing is
  // selected.
  if (row < 0)
    row = selected >= 0 ? selected : myCount - 1;
  myGrid->controlData(V)->myEntryData = myData;
  myGrid->changeNRows(V, myCount);
  myGrid->unselectAll(V);
  // The grid counts its rows from 1, while row counts from 0.
  if (row >= 0)
    myGrid->selectRows(V, row + 1, row + 1);
  myGrid->draw(V);
  Tally_EnableIf(pb_edititem, coll->isReadOnly(V) == 0);
  if (inItemDetailMode(V)) {
    myCopyOffered = 1;
    updateOneEntry(V, row, 0);
  } else {
    // Find Again is offered again for the search string.
    myLastFindMissed = 0;
    revealRow(row);
    setListLabel();
  }
  fixLabelsAndButtons(V, row);
}

// ---- Showing a row ------------------------------------------------------------------------

void CollectionViewer::updateOneEntry(std::int32_t dispatch, std::int32_t idx, std::int32_t forPrinting) {
  TALLY_CALLUP_VOID("updateOneEntry", 3, idx, forPrinting);
  // One document serves the window for good: it is made at the first record shown and emptied for
  // later ones. The detail print relies on this to get a document when none exists yet.
  if (myDoc) {
    myDoc->clearOut(V);
  } else {
    myDoc = txDoc::create(da_new);
    myDoc->doesHangingIndentsSet(V, 0);
    myDoc->doesAlignedTextSet(V, 1);
  }
  // Names the base class, so the base's own version runs and not this one again.
  CollectionMaster::updateOneEntry(0, idx, forPrinting);
  // A record printed is drawn on the printer alone: the screen's record
  // area (hidden behind the list, whose rows its erasing would wipe), its
  // scroll bar and the window's buttons stay as they are.
  if (forPrinting) {
    myDoc->draw(V);
    return;
  }
  grp_da_extrainfo->hide();
  sb_da_new->valueSet(0);
  // The new record starts at its top, drawn from scratch: the update
  // erases what the last one left and sets the bar's range anew.
  da_new->viewOriginSet(0, 0);
  da_new_Update(V, nullptr);
  fixLabelsAndButtons(V, idx);
}

namespace {

// The width of text in the label's font (its own, else the controls'
// default: the preferred family and size, Arial at 10 points), in the
// window's units; -1 when the window cannot measure.
double widthInLabel(cQelWindow *window, cQelStaticText *label, const std::string &text) {
  // The answer -1 lets the caller go on: it is below the room available, so fittedCounter takes
  // the text as fitting and leaves it uncut.
  cQelPort *port = Qel_ActiveWindowPort(window);
  if (!port)
    return -1;
  const char *family = label->controlFontFamily();
  double size = label->controlFontSize();
  // A label without a font family takes both family and size from the preferences. A size outside
  // 6 to 18 gives 10, as does a missing one, which reads as 0.
  if (!family || !*family) {
    family = Qel_GetStringPreference("ControlFontFamily");
    if (!family || !*family)
      family = "Arial";
    const Any preferred = Qel_GetUserPreference("ControlFontSize");
    size = preferred.isNil() ? 0 : preferred.getDouble();
    if (size < 6 || size > 18)
      size = 10;
  }
  port->SetFont(family, size, label->controlFontStyle());
  return port->StringWidth(text.c_str(), 0, static_cast<std::int32_t>(text.size()));
}

} // namespace

std::string CollectionViewer::fittedCounter(const std::string &head, const std::string &name,
                                            const std::string &count, const std::string &rest) {
  // A shortened name carries its "...", and those dots are measured with it. At full length
  // nothing is added.
  auto named = [&](std::size_t keep) { return keep < name.size() ? name.substr(0, keep) + "..." : name; };
  // A margin of a few per cent keeps the measure on the safe side of the
  // label's own drawing.
  const double room = item_label->width() * 0.97;
  auto fits = [&](std::size_t keep) {
    return widthInLabel(this, item_label, head + named(keep) + count + rest) <= room;
  };
  // Asks for less than fits: the count must show, with "..." in place of the rest of the line.
  auto countFits = [&](std::size_t keep) {
    return widthInLabel(this, item_label, head + named(keep) + count + "...") <= room;
  };
  std::size_t keep = name.size();
  if (fits(keep))
    return head + name + count + rest;
  // Tells whether the whole line fits once the name is cut down to "...". If it does, the search
  // below aims for the whole line, otherwise for the count alone.
  const bool whole = fits(0);
  // Where not even the count would show, the name is left to the label's
  // own cut: shortening it would gain nothing.
  if (whole || countFits(0)) {
    // A binary search for the longest beginning of the name that fits. A cut at low is known to
    // fit, since the condition above proved it for 0. The middle is rounded up so that low = mid
    // makes progress when two lengths remain. With 20 letters of which 7 fit, it tries 10, 5, 7
    // and 8 and ends at 7.
    std::size_t low = 0, high = name.size();
    while (low < high) {
      const std::size_t mid = (low + high + 1) / 2;
      if (whole ? fits(mid) : countFits(mid))
        low = mid;
      else
        high = mid - 1;
    }
    keep = low;
  }
  // The rest is kept even when only the count fits; the label itself cuts it off.
  return head + named(keep) + count + rest;
}

// The counter is one line: when a long subset name would push the count
// out of sight, the name is shortened and ends in "...", so that the
// count shows whole.
void CollectionViewer::setListLabel() {
  VornCollection *coll = collection();
  const std::int32_t total = coll ? coll->nRecords(V) : 0;
  // Whether a subset is in effect is told by its data, not by its name.
  if (count(mySubsetData) <= 0) {
    item_label->labelSet(myCount == 1 ? "1 collection item."
                                      : (std::to_string(myCount) + " collection items.").c_str());
    return;
  }
  // Builds, for example, "Subset 'Silver': 12 items (out of 340 items in the collection)." The
  // count is passed along with the closing quote so that fittedCounter shortens nothing but the
  // name.
  const std::string items = myCount == 1 ? std::string("1 item") : std::to_string(myCount) + " items";
  const std::string rest =
      " (out of " + std::to_string(total) + " " + itemWord(total) + " in the collection).";
  item_label->labelSet(
      fittedCounter("Subset '", myCurrentSubset ? myCurrentSubset : "", "': " + items, rest).c_str());
}

// ---- Multi-record delete and delete -------------------------------------------------------

void CollectionViewer::mEditEnableMultiRecordDelete_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mEditEnableMultiRecordDelete_MenuCommand", 2, value);
  if (!myGrid)
    return;
  // The value is the state wanted, not a request to flip it, so asking for the mode already in
  // effect changes nothing.
  if (value) {
    if (myGrid->multiDeleteMode(V))
      return;
    // Refused: the toggle's mark follows the mode, which stays off.
    if (editWindowActive(V, const_cast<char *>("set multi-delete mode")))
      return refreshMenus();
    myGrid->setMultiDeleteMode(V, 1);
    return;
  }
  if (!myGrid->multiDeleteMode(V))
    return;
  myGrid->setMultiDeleteMode(V, 0);
  // Back in single selection, the selected row is brought into view, and the thumbnail banner, if
  // on, is marked for repainting over its full area.
  revealRow(currentlySelectedRow(V));
  if (m_thumbnailBannerOn)
    da_thumbnailBanner->invalidateRectangle(0, 0, da_thumbnailBanner->width(), da_thumbnailBanner->height());
}

void CollectionViewer::mEditDeleteSelectedRecord_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mEditDeleteSelectedRecord_MenuCommand", 2, value);
  if (editWindowActive(V, const_cast<char *>("delete record")))
    return;
  if (myCount <= 0) {
    Tally_NoteAlert(this, "No records; nothing to delete.");
    return;
  }
  std::vector<std::int32_t> rows;
  if (myGrid && myGrid->multiDeleteMode(V)) {
    // The selected rows come counted from 1 and are turned into rows from 0. The smaller of the
    // two counts is the limit, so the loop does not read past the end of the array or beyond the
    // rows counted as selected.
    cQelArray *selected = myGrid->multiSelectedRows(V);
    const std::int32_t n = std::min(myGrid->nSelectedRows(V), count(selected));
    for (std::int32_t i = 0; i < n; ++i)
      rows.push_back(selected->getLong(i) - 1);
  } else {
    const std::int32_t row = currentlySelectedRow(V);
    if (row < 0) {
      Qel_wBeep(1);
      return;
    }
    rows.push_back(row);
  }
  if (rows.empty()) {
    Qel_wBeep(1);
    return;
  }
  char question[200];
  if (rows.size() == 1)
    std::snprintf(question, sizeof question, "Really delete the selected record?");
  else
    std::snprintf(question, sizeof question, "Delete the %d selected rows?", static_cast<int>(rows.size()));
  if (!Tally_YesOrNo(this, question, "Yes", "No"))
    return;
  // From here the rows are zero-based positions in the shown list, which is what deleteRows
  // expects in both modes.
  deleteRows(std::move(rows));
}

void CollectionViewer::deleteRows(std::vector<std::int32_t> rows) {
  VornCollection *coll = collection();
  stopSlideshow(V, 1);
  setLastWasSearch(V, 0);
  std::int32_t select = currentlySelectedRow(V);
  const auto deleted = static_cast<std::int32_t>(rows.size());
  // Keeps the selection within the rows that will be left. With 10 rows, 3 of them deleted and row
  // 8 selected, it becomes row 6, the new last one. When the whole list is deleted it becomes -1.
  if (select > myCount - deleted - 1)
    select = myCount - deleted - 1;
  coll->setDirty(V, 1);
  // Shown rows are translated to indices in the collection's data. This has to be done before
  // createMyData, while the sorted rows still match the old data.
  std::vector<std::int32_t> doomed;
  for (std::int32_t r : rows)
    if (r >= 0 && r < myCount)
      doomed.push_back(static_cast<CollectionSortStruct *>(myData->getPointer(r))->myOrigDataRow);
  // Sorted and freed of duplicates, so that a record chosen twice is dropped once.
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  cQelArray *data = coll->data(V);
  const std::int32_t n = coll->nRecords(V);
  const std::vector<std::int32_t> kept = entryrules::keptAfterDelete(n, doomed);
  // Closes the gaps by moving kept records forward. With 5 records and 1 and 3 deleted, 0, 2 and 4
  // are kept: record 2 moves to slot 1 and record 4 to slot 2. Since kept records move only
  // towards the front, none is overwritten before it has been moved.
  for (std::size_t w = 0; w < kept.size(); ++w)
    if (static_cast<std::int32_t>(w) != kept[w])
      data->set(data->getAny(kept[w]), static_cast<std::int32_t>(w));
  // The array's length follows the count: no empty slots for sorting or
  // walking the records to trip over.
  const auto remaining = static_cast<std::int32_t>(kept.size());
  data->contract(remaining - 1, -1, -1);
  // The count must be right before createMyData builds the shown rows from the collection.
  coll->setNRecords(V, remaining);
  createMyData(V);
  myCount = count(myData);
  myGrid->controlData(V)->myEntryData = myData;
  myGrid->changeNRows(V, myCount);
  myGrid->unselectAll(V);
  // With a selection of -1 the grid stays without one.
  if (select >= 0) {
    myGrid->selectRows(V, select + 1, select + 1);
    fixLabelsAndButtons(V, select);
  }
  if (myCount < 1)
    for (cQelPushButton *b : {pb_edititem, pb_nextitem, pb_previtem})
      b->disable();
  refreshMenus();
  if (inItemDetailMode(V)) {
    updateOneEntry(V, currentlySelectedRow(V), 0);
  } else {
    myGrid->draw(V);
    setListLabel();
  }
}

// ---- Modify fields ------------------------------------------------------------------------

void CollectionViewer::mEditModifyFieldsorImageDirectory_MenuCommand(std::int32_t dispatch,
                                                                     std::int32_t value) {
  TALLY_CALLUP_VOID("mEditModifyFieldsorImageDirectory_MenuCommand", 2, value);
  if (editWindowActive(V, const_cast<char *>("modify fields")))
    return;
  stopSlideshow(V, 1);
  setLastWasSearch(V, 0);
  VornCollection *coll = collection();
  // Noted before the window goes away; it chooses the question asked and is passed on to
  // modifyCollection.
  const bool dirty = coll->isDirty(V) != 0;
  const bool proceed =
      dirty
          ? Tally_YesOrNo(this,
                          "Collection must be saved and collection window closed before modifying collection "
                          "attributes.",
                          "Save collection, close window and proceed", "Cancel")
          : Tally_YesOrNo(this, "Collection window must be closed before modifying collection attributes.",
                          "Close collection window and proceed", "Cancel");
  if (!proceed)
    return;
  CleanUpThumbnails();
  // The column settings are taken from the grid while it still exists.
  if (myGrid)
    myGrid->saveColumnInfo(V);
  coll->setModelValues(V, nullptr);
  // The image windows and the user data are copied to locals because destroy() ends this window.
  // The code after it works with these locals and globals and reads no member.
  cQelDictionary *images = myImageWindows;
  Any collAny = uUserData();
  tallyhall_struct &g = gDrovan_tallyhall;
  destroy();
  g.CollectionWindow = nullptr;
  g.CollectionWindowOpen = 0;
  // The collection gets its window back whatever the modification did, so
  // a failure in it cannot leave the collection without one.
  auto reopen = [&] {
    // The collection's stored size is used if there is one, otherwise the default placement.
    cQelRectangle *size = coll->viewerSize(V);
    auto *w = Qel_CreateInstance<CollectionViewer>(
        gTally_CollectionViewerID, "Collection", size ? size->x() : 0.69, size ? size->y() : 4.75,
        size ? size->width() : 43.69, size ? size->height() : 30.25, 0, 15, 4);
    // The new window takes over the dictionary of image windows, so that an image still open is
    // found by its path and not opened twice.
    w->setImageWindowDictionary(V, images);
    g.CollectionWindow = w;
    w->uUserDataSet(collAny);
    w->show();
    g.CollectionWindowOpen = 1;
  };
  // If the application object is of another type, this is null: nothing is modified and the window
  // simply opens again.
  auto *control = dynamic_cast<CollectionManagerBase *>(gQel_CurrentAppl);
  try {
    if (control)
      control->modifyCollection(V, coll, dirty ? 1 : 0);
  } catch (...) {
    // After a failure the window is opened first and the exception then passed on. The normal way
    // reopens below, so either path does it once.
    reopen();
    throw;
  }
  reopen();
}

// ---- Registration -------------------------------------------------------------------------

namespace {

using namespace dvreg;
using CV = CollectionViewer;

// The record commands join the class that CollectionViewer.cpp declares.
const cQelTypeReg kRecordsTable[] = {
    beginClass("CollectionViewer"),
    virtualMethod(kVoid, "markEndOfEditWindow", thunk<&CV::markEndOfEditWindow>(),
                  "The data-entry window ended a piece of work."),
    parm(kBoolean, "for_adding"),
    parm(kBoolean, "did_cancel"),
    parm(kBoolean, "still_in_editor", kFalse),
    virtualMethod(kVoid, "doRealAddingWork", thunk<&CV::doRealAddingWork>(), "Records were added."),
    parm(kLong, "remember_row"),
    virtualMethod(kVoid, "mEditSelectAll_MenuCommand", thunk<&CV::mEditSelectAll_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mEditCopy_MenuCommand", thunk<&CV::mEditCopy_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mEditEditRecord_MenuCommand", thunk<&CV::mEditEditRecord_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mEditAddNewRecords_MenuCommand", thunk<&CV::mEditAddNewRecords_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mEditEnableMultiRecordDelete_MenuCommand",
                  thunk<&CV::mEditEnableMultiRecordDelete_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mEditDeleteSelectedRecord_MenuCommand",
                  thunk<&CV::mEditDeleteSelectedRecord_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mEditModifyFieldsorImageDirectory_MenuCommand",
                  thunk<&CV::mEditModifyFieldsorImageDirectory_MenuCommand>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_edititem_Click", thunk<&CV::pb_edititem_Click>(), "Edit the selected record."),
    endClass("CollectionViewer.h"),
    end(),
};

void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kRecordsTable); }

// As a static initializer this runs without being called, and phase3 later hands over the table.
// phase1 and phase2 have nothing to do here but are passed as well, since the registration takes
// three functions.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
