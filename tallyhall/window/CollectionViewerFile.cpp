// File, window and help commands of the collection window: Summary, Save,
// Revert, Close and Exit, the list's font size, the Windows and Help menus,
// and the title's dirty marker.
#include "window/CollectionViewer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/CollectionSubsetDisplayDlg.h"
#include "drovan/dates.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"

namespace {

// Carries out the collection window's file, font, window and help commands. The summary adds up
// currency fields over the rows in myData, while Save and Revert hand their work to the
// collection. Close and Exit both end in closeWindow, which stores the window's place, settles
// unsaved changes, destroys the window and then ends the message loop or brings the control window
// forward. A font change builds the grid anew and puts the selection back. State that outlives the
// window, such as the session's backup record and the one-window flag, sits in gDrovan_tallyhall,
// and a table registers the commands when the program starts.
std::string items(std::int32_t n) { return n == 1 ? "item" : "items"; }

// Commas go in from the right, so an insertion does not shift the places still to come: "1234567"
// gets one at 4, giving "1234,567", then one at 1, giving "1,234,567".
std::string withCommas(unsigned long long whole) {
  std::string digits = std::to_string(whole);
  // The index is signed because short numbers make it negative: "12" starts at -1 and the loop
  // does not run. Stopping at 0 keeps "123" from getting a comma in front.
  for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

// "1,234,567", "999.99", "-12.50": the total to the cent, its fraction
// shown only when there is one.
std::string amountText(double total) {
  // Rounding to cents comes before the split, so that a carry reaches the whole part: 1.999
  // becomes 200 cents and prints as "2".
  const long long cents = std::llround(total * 100);
  // Only the magnitude is formatted; summaryText puts the minus itself, ahead of the currency
  // sign.
  const unsigned long long magnitude = static_cast<unsigned long long>(cents < 0 ? -cents : cents);
  std::string text = withCommas(magnitude / 100);
  if (magnitude % 100) {
    char fraction[8];
    // The fraction is padded to two digits: 1205 cents gives "12" and ".05".
    std::snprintf(fraction, sizeof fraction, ".%02llu", magnitude % 100);
    text += fraction;
  }
  return text;
}

// No sign for a name that carries its unit in brackets ("Price (NOK)").
std::string currencySign(const std::string &fieldName, std::int32_t currency) {
  // The bracket must come after some text and the name must end with the closing one, so "(old)
  // Price" still gets a sign.
  const auto open = fieldName.find('(');
  if (open != std::string::npos && open > 0 && !fieldName.empty() && fieldName.back() == ')')
    return "";
  switch (currency) {
  case kCollectionCurrencyDollars: return "$";
  // These are single bytes of the Windows-1252 character set, 0x80 for the euro and 0xA3 for the
  // pound, and not UTF-8.
  case kCollectionCurrencyEuros: return "\x80";
  case kCollectionCurrencyPounds: return "\xA3";
  default: return "";
  }
}

// snprintf cuts the result at 2047 characters instead of overrunning the buffer. The arguments go
// through a C variable argument list, so a std::string has to be passed as c_str() and each
// integer in the type its pattern names.
std::string format(const char *pattern, auto... args) {
  char text[2048];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

} // namespace

// ---- Summary
// --------------------------------------------------------------------------------

std::string CollectionViewer::summaryText() {
  VornCollection *mc = collection();
  if (!mc)
    return "";
  // The path may be null, so it is tested before it can become a string; a path of blanks alone
  // then leaves out the image line.
  const std::string imageDir =
      Tally_TrimBlanks(mc->URLBasePath(kTallyVirtual) ? mc->URLBasePath(kTallyVirtual) : "");
  const std::string imagePart = imageDir.empty() ? "" : "\n\nImage Directory: " + imageDir;
  cQelDateTime *updated = mc->updateTime(kTallyVirtual);
  // A collection without an update time keeps when null, and the date is printed as empty.
  const char *when = updated ? updated->toString(const_cast<char *>("dd-MON-yyyy hh24:mi")) : nullptr;
  const std::int32_t n = mc->nRecords(kTallyVirtual);
  // Chooses the wording for the rest of the text. The sums run over myData in either case, so
  // under a subset they cover its rows only.
  const bool subset = mySubsetData && mySubsetData->nElements() > 0;
  const std::string current = myCurrentSubset ? myCurrentSubset : "";
  std::string text = format("Collection: %s (%s)%s\n\nLast updated: %s\n\n", mc->name(kTallyVirtual),
                            mc->filename(kTallyVirtual), imagePart.c_str(), when ? when : "");
  text += subset ? format("Subset '%s' is currently in effect.\nThere are %d "
                          "records in the subset\n(out of %d in "
                          "the entire collection).",
                          current.c_str(), static_cast<int>(myCount), static_cast<int>(n))
                 : std::string("No subset is currently in effect.");
  // Remembers whether a currency field was reported. If none was and no subset has given its
  // count, the text closes with the number of records.
  bool summed = false;
  cQelArray *fields = mc->fields(kTallyVirtual);
  for (std::int32_t i = 0, nf = mc->nFields(kTallyVirtual); fields && i < nf; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (!f || f->type(kTallyVirtual) != kCollectionEntryTypeCurrency)
      continue;
    summed = true;
    // The values are found by the field's edit index, which need not equal its position i in the
    // field list.
    const std::int32_t at = f->editIndex(kTallyVirtual);
    double total = 0;
    std::int32_t missing = 0;
    for (std::int32_t r = 0, rows = myData ? myData->nElements() : 0; r < rows; ++r) {
      auto *row = static_cast<CollectionSortStruct *>(myData->getPointer(r));
      cQelArray *record = row ? row->myRecordData : nullptr;
      // A missing row, a missing record or an index outside the record gives a null value, which
      // goes to parseNumber as empty text.
      const char *value = record && at >= 0 && at < record->nElements() ? record->getString(at) : nullptr;
      // A value that is not a number is counted as missing and not added as zero, so the text can
      // tell how many items were left out.
      Any number = parseNumber(value ? value : "");
      if (number.isNil())
        ++missing;
      else
        total += number.asDouble();
    }
    const std::string name = f->name(kTallyVirtual);
    // The minus stands before the currency sign, as in "-$12.50", and only when the total comes to
    // at least one cent: a rounding remainder of -0.001 prints "$0" and not "-$0".
    const std::string sum = (total < 0 && std::llround(total * 100) != 0 ? "-" : "") +
                            currencySign(name, mc->currency(kTallyVirtual)) + amountText(std::fabs(total));
    // Both counts say what they count: the items summed, and those left out.
    const std::int32_t valued = myCount - missing;
    const char *in = subset ? "subset" : "collection";
    text += "\n\n";
    // Ten rows of which three have no number are reported as a sum of 7 items with 3 excluded;
    // with nothing missing the shorter sentence uses myCount as it is.
    if (missing > 0)
      text += format(subset ? "Total %s of %d %s in the %s is %s.\n(This excludes "
                              "%d %s with no numeric value for "
                              "'%s'.)"
                            : "Sum of '%s' for %d %s in the %s is %s.\n(This "
                              "excludes %d %s with no numeric value "
                              "for '%s'.)",
                     name.c_str(), static_cast<int>(valued), items(valued).c_str(), in, sum.c_str(),
                     static_cast<int>(missing), items(missing).c_str(), name.c_str());
    else
      text += format(subset ? "Total of '%s' for the %d %s\nin the %s is %s."
                            : "Sum of '%s' for the %d %s\nin the %s is %s.",
                     name.c_str(), static_cast<int>(myCount), items(myCount).c_str(), in, sum.c_str());
  }
  if (!summed && !subset)
    text += n == 1 ? std::string("\n\nThere is 1 record in the collection.")
                   : format("\n\nThere are %d records in the collection.", static_cast<int>(n));
  return text;
}

void CollectionViewer::mFileSummary_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileSummary_MenuCommand", 2, value);
  const std::string text = summaryText();
  CollectionSubsetDisplayDlg *d = CollectionSubsetDisplayDlg::create(this);
  // The subset dialog is borrowed to show the summary, so its text and title are replaced before
  // it runs. Both are passed as copies, because text ends with this method.
  d->setAlternateText(kTallyVirtual, Qel_CopyString(text.c_str()));
  d->setAlternateTitle(kTallyVirtual, Qel_CopyString("Collection Summary"));
  d->runModal([] {});
}

// ---- Save and Revert
// ------------------------------------------------------------------------

void CollectionViewer::mFileSave_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileSave_MenuCommand", 2, value);
  saveCollection(kTallyVirtual, 0);
}

// This run already kept the file as it was at the start of the session.
bool Tally_SessionBackup() {
  const char *file = gDrovan_tallyhall.CollectionFile ? gDrovan_tallyhall.CollectionFile : "";
  cQelDictionary *backedUp = gDrovan_tallyhall.CollectionBackedUp;
  // The dictionary is keyed by the collection's file name, and the entry must exist before it is
  // looked up. No file, no dictionary, no entry and a false entry all mean that there is no
  // backup.
  return *file && backedUp && backedUp->entryExists(file) && backedUp->lookup(file).toLogical();
}

void CollectionViewer::mFileRevert_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileRevert_MenuCommand", 2, value);
  if (editWindowActive(kTallyVirtual, Qel_CopyString("revert")))
    return;
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  VornCollection *mc = collection();
  if (!mc)
    return;
  // The backup decides what can be offered. With unsaved changes the user picks one of two targets
  // if there is a backup, and otherwise goes back to the last save. Without unsaved changes the
  // start of the session is the only target, and with no backup either there is nothing to revert
  // to.
  const bool backup = Tally_SessionBackup();
  bool toSessionStart = false;
  if (mc->isDirty(kTallyVirtual)) {
    if (backup) {
      const std::int32_t choice =
          Tally_ThreeWay(this,
                         "Revert to the most recent save, or to the state of "
                         "the collection\n\nas it was before the start of the "
                         "current session?",
                         "Back to most recent save", "Revert to beginning of session", "Cancel");
      // Anything but the first two buttons counts as a cancel.
      if (choice != 1 && choice != 2)
        return;
      toSessionStart = choice == 2;
    }
  } else {
    if (!backup)
      return Qel_Beep(1);
    if (!Tally_YesOrNo(this,
                       "Collection will be reverted to the state it was in "
                       "before\n\nthe start of the current "
                       "session. Proceed?",
                       "Proceed", "Cancel"))
      return;
    toSessionStart = true;
  }
  // Reached only when no question was answered with a cancel, so a cancelled revert keeps the
  // backup stack.
  clearBackupStack(kTallyVirtual);
  mc->performRevert(kTallyVirtual, toSessionStart ? 1 : 0);
}

// ---- Close and Exit
// -------------------------------------------------------------------------

void CollectionViewer::mFileClose_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileClose_MenuCommand", 2, value);
  if (editWindowActive(kTallyVirtual, Qel_CopyString("close collection")))
    return;
  // The flag picks the wording of the save question and what follows the close; Exit passes true,
  // which always ends the message loop.
  closeWindow(false);
}

void CollectionViewer::mFileExit_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileExit_MenuCommand", 2, value);
  if (editWindowActive(kTallyVirtual, Qel_CopyString("exit collection manager")))
    return;
  closeWindow(true);
}

// The window's place is kept with the collection; a move of more than one
// unit (two vertically) or a new size makes the collection dirty, so that
// it is saved.
void CollectionViewer::closeWindow(bool exiting) {
  stopSlideshow(kTallyVirtual, 1);
  VornCollection *coll = collection();
  if (coll) {
    // The adjustments are taken off so that the stored place and the original one are compared on
    // the same footing.
    const double x = uXPos() - m_adjust_xpos, y = uYPos() - m_adjust_ypos;
    if (cQelRectangle *viewer = coll->viewerSize(kTallyVirtual)) {
      viewer->moveTo(x, y);
      viewer->sizeSet(width(), height());
    }
    // The comparison uses the original size because the current one has just been overwritten. It
    // has to come before the dirty test below, so that a moved window alone is enough to lead to a
    // save.
    cQelRectangle *orig = coll->origViewerSize(kTallyVirtual);
    // Positions come back from pixels: a hair over a whole unit is none.
    auto beyond = [](double a, double b, double limit) { return std::fabs(a - b) > limit + 1e-6; };
    // A width going from 80 to 81 stays within the limit, while 82 marks the collection dirty. The
    // small tolerance keeps 81.0000001 from counting as more than one unit.
    if (orig && (beyond(width(), orig->width(), 1) || beyond(height(), orig->height(), 1) ||
                 beyond(x, orig->x(), 1) || beyond(y, orig->y(), 2)))
      coll->setDirty(kTallyVirtual, 1);
  }
  // The columns are stored while the grid still exists and before the save, so that the save can
  // take them in.
  if (myGrid)
    myGrid->saveColumnInfo(kTallyVirtual);
  if (coll && coll->isDirty(kTallyVirtual)) {
    const char *question = exiting ? "Save changes before exiting collection manager?"
                                   : "Save changes before closing collection window?";
    // A save that failed (and said so) leaves the collection dirty: the
    // question comes again, No now its default, so that only the user's
    // No drops the changes.
    const char *file = gDrovan_tallyhall.CollectionFile;
    // Without a file name, or with a read-only collection, the loop makes one attempt and leaves;
    // repeating the question would not help there.
    const bool saveable = file && *file && !coll->isReadOnly(kTallyVirtual);
    bool failed = false;
    // Autosave skips the question on the first pass only. If the collection is still dirty after a
    // save, failed is set and the user is asked whatever the autosave setting. A save that clears
    // the dirty state, or a No, ends the loop.
    while (coll->isDirty(kTallyVirtual) && ((!failed && autosaveInEffect(kTallyVirtual)) ||
                                            Tally_YesOrNo(this, question, "Yes", "No", failed))) {
      saveCollection(kTallyVirtual, 0);
      if (!saveable)
        break;
      failed = true;
    }
  } else if (coll) {
    saveCollection(kTallyVirtual, 0);
  }
  CleanUpThumbnails();
  cleanUpImageWindows(kTallyVirtual);
  tallyhall_struct &g = gDrovan_tallyhall;
  // Copied before destroy(), so that nothing done while the window goes down can alter the choice
  // made below.
  const bool oneWindow = g.OneWindowMode;
  // From here on only locals and globals are used; members of the window must not be touched after
  // it is destroyed.
  destroy();
  g.CollectionOpen = 0;
  g.CollectionWindowOpen = 0;
  // Without this the global would go on pointing at the destroyed window.
  g.CollectionWindow = nullptr;
  cQelUserApplication *control = gQel_CurrentAppl;
  if (!control)
    return;
  // In one-window mode there is no return to the control window, so a plain close ends the message
  // loop as Exit does.
  if (exiting || oneWindow) {
    control->endMessageLoop();
    return;
  }
  control->restore();
  control->raiseWindow();
  control->select();
}

// ---- Font size
// ------------------------------------------------------------------------------

namespace {

// Serves the three size commands; on is the item's new check state and size the font size it
// stands for.
void fontToggle(CollectionViewer *w, std::int32_t on, std::int32_t size) {
  if (!on) {
    // The size in effect cannot be switched off: its mark comes back.
    w->refreshMenus();
    return;
  }
  // While the window is still being set up, a toggle must not set off a change, which could
  // rebuild the grid halfway through.
  if (!w->myInInitialization)
    w->doFontSizeChange(kTallyVirtual, size);
}

} // namespace

void CollectionViewer::mViewSmallFont_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewSmallFont_MenuCommand", 2, value);
  fontToggle(this, value, 10);
}

void CollectionViewer::mViewMediumFont_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewMediumFont_MenuCommand", 2, value);
  fontToggle(this, value, 12);
}

void CollectionViewer::mViewLargeFont_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewLargeFont_MenuCommand", 2, value);
  fontToggle(this, value, 14);
}

void CollectionViewer::doFontSizeChange(std::int32_t dispatch, std::int32_t newSize) {
  TALLY_CALLUP_VOID("doFontSizeChange", 2, newSize);
  stopSlideshow(kTallyVirtual, 1);
  Any current = Qel_GetUserPreference("ZOLM_RESULTS_SIZE");
  const short type = current.typeCode();
  // The preference may be unset or of some other type. Only a numeric value is converted; anything
  // else counts as different from newSize and leads to a rebuild.
  const bool number = type == kQelTypeLong || type == kQelTypeDouble || type == kQelTypeShort;
  // An unchanged size needs no new grid, and rebuildListForFont uses myGrid without testing it, so
  // null is ruled out here.
  if (!(number && current.toDouble() == newSize) && myGrid)
    rebuildListForFont(newSize);
  // Done without a rebuild as well, so that the menu marks are refreshed on each call.
  myFontSize = newSize;
  refreshMenus();
}

// The list is made again at the new size: the selected row (row 1 when
// not exactly one) is kept, the column layout and row height saved first.
void CollectionViewer::rebuildListForFont(std::int32_t newSize) {
  const std::int32_t selected = currentlySelectedRow(kTallyVirtual);
  // Rows are counted from 0 here, so the fallback 0 is the grid's row 1.
  const std::int32_t row = selected >= 0 ? selected : 0;
  // The preference is set before the rebuild, whereas myFontSize follows only afterwards; code run
  // by buildGrid would still find the earlier size in the member.
  Qel_SetNumericPreference("ZOLM_RESULTS_SIZE", newSize);
  SaveZOLMPreferences();
  // The layout and the row height are both read from the old grid, so these calls must stay ahead
  // of destroy().
  myGrid->saveColumnInfo(kTallyVirtual);
  gDrovan_tallyhall.DefaultGridRowHeight = myGrid->defaultRowHeightChars(kTallyVirtual);
  myGrid->destroy();
  // Cleared at once, so that code running before the new grid is in place finds null and not a
  // destroyed object.
  myGrid = nullptr;
  if (VornCollection *coll = collection())
    buildGrid(coll);
  CollectionViewer_Resize(kTallyVirtual);
  // An empty list has no row to scroll to, select or describe.
  if (myCount <= 0)
    return;
  if (inItemDetailMode(kTallyVirtual)) {
    updateOneEntry(kTallyVirtual, row, 0);
  } else {
    // Half the number of visible rows brings the selected one near the middle. With rows 1 to 21
    // in view half is 10: grid row 50 puts row 40 at the top, while row 8 is too near the start
    // and puts row 1 there.
    const std::int32_t half =
        (myGrid->lastRowFullyDisplayed(kTallyVirtual) - myGrid->firstRowDisplayed(kTallyVirtual)) / 2;
    myGrid->scrollToRow(kTallyVirtual, row + 1 > half ? row + 1 - half : 1);
  }
  // The grid counts from 1, hence row + 1; updateOneEntry and fixLabelsAndButtons take the row
  // counted from 0.
  selectGridRow(row + 1);
  fixLabelsAndButtons(kTallyVirtual, row);
}

// ---- Windows and Help
// -----------------------------------------------------------------------

void CollectionViewer::mWindowsZolmMainWindow_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mWindowsZolmMainWindow_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  if (cQelUserApplication *control = gQel_CurrentAppl) {
    // An iconified window is restored first, as raising it alone need not bring it back from its
    // icon.
    if (control->isIconified())
      control->restore();
    control->raiseWindow();
    control->select();
  }
  // closeWindow reads this flag: from now on, closing the collection window brings the control
  // window forward and no longer ends the message loop.
  gDrovan_tallyhall.OneWindowMode = 0;
}

void CollectionViewer::mWindowsDataAddingEditingWindow_MenuCommand(std::int32_t dispatch,
                                                                   std::int32_t value) {
  TALLY_CALLUP_VOID("mWindowsDataAddingEditingWindow_MenuCommand", 2, value);
  // With no data-entry window to bring forward, the command does nothing.
  if (!myAddingEditingWindow)
    return;
  myAddingEditingWindow->raiseWindow();
  myAddingEditingWindow->select();
}

void CollectionViewer::mWindowsCloseAllImageWindows_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mWindowsCloseAllImageWindows_MenuCommand", 2, value);
  cleanUpImageWindows(kTallyVirtual);
}

void CollectionViewer::mHelpVornCollectionManagerUsersGuide_MenuCommand(std::int32_t dispatch,
                                                                        std::int32_t value) {
  TALLY_CALLUP_VOID("mHelpVornCollectionManagerUsersGuide_MenuCommand", 2, value);
  Tally_OpenHelpPage("CM_main.html");
}

void CollectionViewer::mHelpAboutZolmElectronicVersion_MenuCommand(std::int32_t dispatch,
                                                                   std::int32_t value) {
  TALLY_CALLUP_VOID("mHelpAboutZolmElectronicVersion_MenuCommand", 2, value);
  auto *d = Qel_CreateInstance<AboutDialog>(gTally_AboutDialogID, this, "Veskar Collection Manager", 0.0, 0.0,
                                            31.62, 28.94, 0, 10, 4);
  d->uUserDataSet(uUserData());
  // Centres the dialog over this window, which needs the dialog's own size and so has to follow
  // its creation. A window at 10 that is 100 wide puts a dialog 32 wide at 10 + 50 - 16 = 44.
  d->uMove(uXPos() + width() / 2 - d->width() / 2, uYPos() + height() / 2 - d->height() / 2);
  Tally_RunModal(d);
}

// ---- The dirty marker
// -----------------------------------------------------------------------

// The title's " *" and the Save and Revert items follow the collection's
// dirty state; Revert needs the file on disk or this run's backup of it.
// Whether the marker is there is remembered, not read from the title, so
// that a collection whose name ends in "*" keeps its name.
void CollectionViewer::notifyDirtyStateChanged(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("notifyDirtyStateChanged", 1);
  VornCollection *coll = collection();
  if (!coll)
    return;
  // A read-only collection gets no marker in its title, but its menu items are still brought up to
  // date.
  if (coll->isReadOnly(kTallyVirtual))
    return refreshMenus();
  std::string title = wTitle() ? wTitle() : "";
  if (coll->isDirty(kTallyVirtual)) {
    // The marker is added once: a second notification while the collection is still dirty finds
    // the flag set and leaves the title alone.
    if (!myTitleMarked)
      wTitleSet((title + " *").c_str());
    myTitleMarked = 1;
  } else {
    // The ending is tested as well as the flag, because the title may have been set anew since the
    // marker was added. "Coins *" loses its last two characters and becomes "Coins"; a title
    // without the marker stays whole.
    if (myTitleMarked && title.size() >= 2 && title.compare(title.size() - 2, 2, " *") == 0)
      wTitleSet(title.substr(0, title.size() - 2).c_str());
    // Reset even when no marker was found in the title, so that the next change adds one again.
    myTitleMarked = 0;
  }
  refreshMenus();
}

// ---- Registration ---------------------------------------------------------------------------

namespace {

using namespace dvreg;
using CV = CollectionViewer;

// The file area's methods join the class the window's own table declared.
const cQelTypeReg kFileTable[] = {
    beginClass("CollectionViewer"),
    virtualMethod(kVoid, "mFileSummary_MenuCommand", thunk<&CV::mFileSummary_MenuCommand>(),
                  "Show the collection summary."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileSave_MenuCommand", thunk<&CV::mFileSave_MenuCommand>(),
                  "Save the collection."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileRevert_MenuCommand", thunk<&CV::mFileRevert_MenuCommand>(),
                  "Revert to the last save or the start of the session."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileClose_MenuCommand", thunk<&CV::mFileClose_MenuCommand>(),
                  "Close the collection window."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileExit_MenuCommand", thunk<&CV::mFileExit_MenuCommand>(),
                  "Close the window and leave the collection manager."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewSmallFont_MenuCommand", thunk<&CV::mViewSmallFont_MenuCommand>(), nullptr),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewMediumFont_MenuCommand", thunk<&CV::mViewMediumFont_MenuCommand>(), nullptr),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewLargeFont_MenuCommand", thunk<&CV::mViewLargeFont_MenuCommand>(), nullptr),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mWindowsZolmMainWindow_MenuCommand",
                  thunk<&CV::mWindowsZolmMainWindow_MenuCommand>(), "Bring the control window forward."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mWindowsDataAddingEditingWindow_MenuCommand",
                  thunk<&CV::mWindowsDataAddingEditingWindow_MenuCommand>(),
                  "Bring the data-entry window forward."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mWindowsCloseAllImageWindows_MenuCommand",
                  thunk<&CV::mWindowsCloseAllImageWindows_MenuCommand>(), "Close every image window."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mHelpVornCollectionManagerUsersGuide_MenuCommand",
                  thunk<&CV::mHelpVornCollectionManagerUsersGuide_MenuCommand>(), "Open the user's guide."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mHelpAboutZolmElectronicVersion_MenuCommand",
                  thunk<&CV::mHelpAboutZolmElectronicVersion_MenuCommand>(), "Show the About dialog."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "doFontSizeChange", thunk<&CV::doFontSizeChange>(), "Show the list at a font size."),
    parm(kLong, "new_size"),
    end(),
};

void phase1() {}
void phase2() {}
// The table extends a class that must already be declared, so it waits for the last phase; the
// first two have nothing to do.
void phase3() { Qel_TypeReg(kFileTable); }

// Exists for its initializer, which hands the three phases over during static initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
