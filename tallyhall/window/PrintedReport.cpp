// PrintedReport: the printed-report command of the collection window.
#include "window/PrintedReport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/DictionaryRange.h"
#include "drovan/errors.h"
#include "drovan/events.h"
#include "drovan/prefs.h"
#include "drovan/windows.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/KTTabPages.h"
#include "list/ViewerRules.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "print/PrintReportReadyDlg.h"
#include "print/PrintSupport.h"
#include "print/ReportWizard.h"
#include "print/TempWarningWindow.h"
#include "system/CollectionLinks.h"
#include "text/txDoc.h"
#include "window/CollectionViewer.h"

namespace {

constexpr std::int32_t kCoordsInches = 1;
constexpr std::int32_t kPlain = 0, kBold = 1;
// Full runs of this many records with pictures get the note on the delay.
constexpr std::int32_t kDelayNoteRecords = 10;

std::string textOf(const char *s) { return s ? s : ""; }

cQelArray *fieldsOf(VornCollection *coll) { return coll->fields(kTallyVirtual); }

VornCollectionEntry *fieldAt(VornCollection *coll, std::int32_t i) {
  return static_cast<VornCollectionEntry *>(fieldsOf(coll)->getPointer(i));
}

std::int32_t fieldCount(VornCollection *coll) {
  cQelArray *fields = fieldsOf(coll);
  return fields ? std::min(coll->nFields(kTallyVirtual), fields->nElements()) : 0;
}

// A menu label with every "&&" read as "&".
std::string menuText(const std::string &label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    out += label[i];
    if (label[i] == '&' && i + 1 < label.size() && label[i + 1] == '&')
      ++i;
  }
  return out;
}

// One new key per key, so that later changes to the collection's own keys
// leave the copy alone; null for no sort key. An empty place is no key: a
// key made up for it would be put back into the collection's order.
cQelArray *copyOfSortKey(cQelArray *key) {
  if (!key)
    return nullptr;
  cQelArray *copy = Qel_Array(gTally_CollectionSortKeyID, 0);
  for (std::int32_t i = 0, n = 0; i < key->nElements(); ++i) {
    auto *from = static_cast<CollectionSortKey *>(key->getPointer(i));
    if (!from)
      continue;
    auto *to = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
    to->myFieldEditIndex = from->myFieldEditIndex;
    to->myAscending = from->myAscending;
    copy->adjustSize(1, 0, 0);
    copy->set(to, n++);
  }
  return copy;
}

void centre(TallyDialog *dialog, cQelWindow *over) { dialog->centreOn(over); }

} // namespace

PrintedReport::PrintedReport(CollectionViewer &viewer) : v_(viewer) {}

void PrintedReport::run() {
  prepare();
  if (!coll_)
    return;
  for (;;) {
    if (!runWizard()) {
      gDrovan_tallyhall.gReportWizardData = nullptr;
      return;
    }
    saveState();
    After after = pass(true);
    while (after == After::FullRun)
      after = pass(false);
    if (after != After::Wizard)
      return;
    gDrovan_tallyhall.gReportWizardData = settings_;
  }
}

void PrintedReport::prepare() {
  coll_ = v_.collection();
  if (!coll_)
    return;
  if (v_.inItemDetailMode(kTallyVirtual))
    v_.stopSlideshow(kTallyVirtual, 1);
  v_.setLastWasSearch(kTallyVirtual, 0);
  v_.clearBackupStack(kTallyVirtual);
  Qel_DeletePreference("PrintRange");
  const std::int32_t row = v_.currentlySelectedRow(kTallyVirtual);
  if (!v_.myDoc)
    v_.updateOneEntry(kTallyVirtual, std::max(row, 0), 0);
  Qel_wUpdateDisplay();
  gDrovan_tallyhall.gReportWizardData = nullptr;
}

bool PrintedReport::runWizard() {
  ReportDialog *wizard = ReportDialog::create(&v_);
  wizard->uUserDataSet(Tally_CollectionAny(coll_));
  wizard->setCurrentSubset(kTallyVirtual, v_.myCurrentSubset);
  centre(wizard, &v_);
  bool cancelled = true;
  wizard->runModal([&] {
    settings_ = wizard->wizardData(kTallyVirtual);
    cancelled = wizard->didCancel(kTallyVirtual) != 0;
  });
  return !cancelled && settings_;
}

void PrintedReport::saveState() {
  tallyhall_struct &g = gDrovan_tallyhall;
  savedRow_ = v_.currentlySelectedRow(kTallyVirtual);
  savedSubset_ = textOf(v_.myCurrentSubset);
  savedListIndexes_.clear();
  idName_ = "ID #";
  for (std::int32_t i = 0, n = fieldCount(coll_); i < n; ++i) {
    VornCollectionEntry *f = fieldAt(coll_, i);
    savedListIndexes_.push_back(f ? f->listIndex(kTallyVirtual) : -1);
    if (f && f->editIndex(kTallyVirtual) == 0)
      idName_ = textOf(f->name(kTallyVirtual));
  }
  savedThumbWidth_ = g.ThumbnailSizeWidth;
  savedThumbHeight_ = g.ThumbnailSizeHeight;
  savedSortKey_ = copyOfSortKey(coll_->sortKey(kTallyVirtual));
  wasDirty_ = coll_->isDirty(kTallyVirtual) != 0;
}

// ---- One pass ----

PrintedReport::After PrintedReport::pass(bool firstPass) {
  stopAutosave();
  proceeding_ = testRun_ = stoppedOnPage2_ = false;
  rowsPrinted_ = 0;
  cQelException *error = nullptr;
  if (applySettings()) {
    error = Qel_Protect([&] {
      decide(firstPass);
      if (proceeding_)
        print();
    });
    endPrinting(error != nullptr);
  }
  const bool ask = !error && testRun_ && proceeding_;
  restore();
  restartAutosave();
  if (error)
    Tally_PrintFailed(&v_, error);
  return ask ? askAfterTestPage() : After::End;
}

bool PrintedReport::applySettings() {
  tallyhall_struct &g = gDrovan_tallyhall;
  ReportWizardData &s = *settings_;
  // Subset.
  const std::string subset = textOf(s.reportSubset);
  bool known = true;
  if (subset.empty())
    v_.mSubsetShowFullCollectionnosubsetting_MenuCommand(0, 0);
  else if (subset != textOf(v_.myCurrentSubset))
    selectSubset(subset, true, &known);
  if (!known)
    return false;
  // Fields.
  const std::string profile = textOf(s.selectedFieldProfile);
  if (!s.selectedFields && !profile.empty()) {
    cQelDictionary *menus = v_.myProfileMenus;
    for (cQelDictionaryElement *e : Tally_Entries(menus)) {
      auto *item = static_cast<cQelMenuItem *>(e->value().payloadPointer());
      if (item && menuText(textOf(item->label())) == profile)
        v_.CollectionViewer_Default(kTallyVirtual, &v_, kQelMenuCommandEvent,
                                    std::atoi(textOf(e->name()).c_str()), Any());
    }
  }
  if (s.selectedFields) {
    for (std::int32_t i = 0, n = fieldCount(coll_); i < n; ++i)
      if (VornCollectionEntry *f = fieldAt(coll_, i))
        f->setListIndex(kTallyVirtual, -1);
    for (std::int32_t i = 0; i < s.selectedFields->nElements(); ++i)
      if (VornCollectionEntry *f = coll_->getField(kTallyVirtual, s.selectedFields->getString(i)))
        f->setListIndex(kTallyVirtual, i + 1);
    v_.refreshAfterFieldListChange(kTallyVirtual);
  }
  // Pictures among the fields shown.
  hasImages_ = false;
  for (std::int32_t i = 0, n = fieldCount(coll_); i < n; ++i) {
    VornCollectionEntry *f = fieldAt(coll_, i);
    if (f && f->listIndex(kTallyVirtual) >= 0 && f->isClickableURL(kTallyVirtual))
      hasImages_ = true;
  }
  // Sort order.
  if (VornCollectionEntry *f = coll_->getField(kTallyVirtual, s.sortField)) {
    cQelArray *key = Qel_Array(gTally_CollectionSortKeyID, 1);
    auto *k = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
    k->myFieldEditIndex = f->editIndex(kTallyVirtual);
    k->myAscending = s.sortAscending;
    key->set(k, 0);
    applySort(key);
  }
  // Thumbnails.
  if (g.ThumbnailSizeWidth != s.maxImageWidth || g.ThumbnailSizeHeight != s.maxImageHeight) {
    g.ThumbnailSizeWidth = s.maxImageWidth;
    g.ThumbnailSizeHeight = s.maxImageHeight;
    CleanUpThumbnails();
  }
  // Indexes.
  char *const names[] = {s.indexField1, s.indexField2};
  const std::int32_t withID[] = {s.indexIncludesID1, s.indexIncludesID2};
  for (int i = 0; i < 2; ++i) {
    indexes_[i] = Index{};
    VornCollectionEntry *f = textOf(names[i]).empty() ? nullptr : coll_->getField(kTallyVirtual, names[i]);
    if (!f)
      continue;
    indexes_[i] = Index{f, f->editIndex(kTallyVirtual), Qel_Dictionary(0), withID[i]};
  }
  g.gReportFontSize = s.fontSize;
  Qel_wUpdateDisplay();
  if (s.omitImageFieldLabels)
    g.gHideImageFieldNames = 1;
  g.gPrintFirstReportPageOnly = 0;
  g.gReportWizardData = settings_;
  g.gReportEntryNumber = 1;
  return true;
}

// The collection is not marked changed: the report puts its sort order
// back, and a save in between would store the report's.
void PrintedReport::applySort(cQelArray *key) {
  coll_->setSortKey(kTallyVirtual, key);
  v_.performSort(kTallyVirtual);
  if (v_.myGrid)
    v_.myGrid->draw(kTallyVirtual, nullptr);
  v_.updateSortLabel(kTallyVirtual);
}

// Chooses the subset as the user would, through its item of the subset
// menu; a name no item carries is reported.
void PrintedReport::selectSubset(const std::string &name, bool reportUnknown, bool *known) {
  *known = false;
  cQelDictionary *menus = v_.mySubsetMenus;
  for (cQelDictionaryElement *e : Tally_Entries(menus)) {
    auto *item = static_cast<cQelMenuItem *>(e->value().payloadPointer());
    if (!item || menuText(textOf(item->label())) != name)
      continue;
    *known = true;
    v_.CollectionViewer_Default(kTallyVirtual, &v_, kQelMenuCommandEvent,
                                std::atoi(textOf(e->name()).c_str()), Any());
  }
  if (!*known && reportUnknown)
    Tally_NoteAlert(&v_, Tally_Format("The subset '%s' was not found; nothing is printed.", name).c_str());
}

void PrintedReport::decide(bool firstPass) {
  if (v_.myCount < 1)
    return Tally_NoteAlert(&v_, "No records shown; nothing to print.");
  if (firstPass) {
    ReportReadyDialog *ready = ReportReadyDialog::create(&v_);
    centre(ready, &v_);
    ready->runModal([&] {
      proceeding_ = ready->didCancel(kTallyVirtual) == 0;
      testRun_ = proceeding_ && ready->doTestRun(kTallyVirtual) != 0;
    });
    if (testRun_)
      gDrovan_tallyhall.gPrintFirstReportPageOnly = 1;
  } else {
    proceeding_ = true;
  }
  if (!proceeding_)
    return;
  if (!Tally_PrinterAvailable(&v_)) {
    proceeding_ = false;
    return;
  }
  Qel_DeletePreference("PrintRange");
  proceeding_ = Tally_PrintJobDialog();
}

// ---- Printing ----

void PrintedReport::print() {
  tallyhall_struct &g = gDrovan_tallyhall;
  const std::int32_t first = 1, last = v_.myData ? v_.myData->nElements() : 0;
  const std::int32_t count = last - first + 1;
  screenArea_ = v_.myDoc->da(kTallyVirtual);
  printer_ = cQelPrinterWindow::create(kCoordsInches, 1);
  printer_->uUserDataSet(Tally_CollectionAny(coll_));
  v_.myDoc->daSet(kTallyVirtual, printer_);
  pageHeight_ = printer_->height();
  pageWidth_ = printer_->width();
  if (!testRun_)
    titlePage();
  g.PrintingPageNumber = 1;
  Tally_PrintProgressOpen(&v_, count);
  v_.myDoc->setForCompactPrinting(kTallyVirtual, 1);
  printer_->openPage();
  for (std::int32_t r = first; r <= last; ++r) {
    const std::string entry = std::to_string(g.gReportEntryNumber);
    Tally_PrintProgressStep(r - first + 1, count);
    if (r == last)
      v_.myDoc->setLastCompactPage(kTallyVirtual, 1);
    v_.updateOneEntry(kTallyVirtual, r - 1, 1);
    ++rowsPrinted_;
    if (testRun_ && g.PrintingPageNumber > 1) {
      stoppedOnPage2_ = true;
      break;
    }
    recordIndexes(r - 1, entry);
  }
  if (!stoppedOnPage2_)
    printer_->closePage();
  if (testRun_)
    return;
  for (const Index &index : indexes_)
    if (index.field && index.entries->size() > 0)
      v_.printReportIndex(kTallyVirtual, printer_, Qel_CopyString(idName_.c_str()), index.field,
                          index.entries, index.includeID);
}

void PrintedReport::recordIndexes(std::int32_t row, const std::string &entry) {
  auto *shown = static_cast<CollectionSortStruct *>(v_.myData->getPointer(row));
  cQelArray *record = shown ? shown->myRecordData : nullptr;
  if (!record)
    return;
  const char *id = record->nElements() > 0 ? record->getString(0) : nullptr;
  for (const Index &index : indexes_) {
    if (!index.field || index.editIndex < 0 || index.editIndex >= record->nElements())
      continue;
    const std::string value = textOf(record->getString(index.editIndex));
    if (value.empty())
      continue;
    index.entries->insert((value + "^" + entry).c_str(), Any(Qel_CopyString(textOf(id).c_str())));
  }
}

void PrintedReport::titlePage() {
  cQelPrinterWindow *w = printer_;
  const double size = gDrovan_tallyhall.gReportFontSize;
  const std::string family = textOf(w->fontFamily());
  auto centred = [&](const std::string &text, double y) {
    w->moveTo((pageWidth_ - w->stringWidth(text.c_str(), 0, static_cast<std::int32_t>(text.size()))) / 2, y);
    w->drawString(text.c_str(), 0);
  };
  w->openPage();
  w->fontSet("Times", size + 14, kBold);
  double y = pageHeight_ / 2 - 1.0;
  centred(textOf(coll_->name(kTallyVirtual)), y);
  const std::string subset = textOf(v_.myCurrentSubset);
  if (!subset.empty()) {
    y += w->fontAscent() + w->fontDescent() + w->fontLeading();
    w->fontSet("Times", size + 8, kBold);
    centred("Subset: " + subset, y);
  }
  w->fontSet(family.c_str(), size - 2, kPlain);
  centred(Tally_PrintStamp(), pageHeight_ - 0.3 - w->fontDescent());
  const double line = w->lineWidth();
  w->lineWidthSet(0.0625);
  w->drawRectangle(0.2, 0.2, pageWidth_ - 0.4, pageHeight_ - 0.4);
  w->lineWidthSet(line);
  w->closePage();
}

void PrintedReport::endPrinting(bool failed) {
  if (!proceeding_)
    return;
  Tally_PrintProgressClose();
  if (!failed && printer_)
    Tally_PrintDelay();
  Tally_EndPrinterWindow(printer_);
  if (printer_) {
    v_.myDoc->setForCompactPrinting(kTallyVirtual, 0);
    v_.myDoc->daSet(kTallyVirtual, screenArea_);
  }
  printer_ = nullptr;
  if (failed || testRun_ || rowsPrinted_ < kDelayNoteRecords || !hasImages_)
    return;
  TempWarningWindow *note = TempWarningWindow::create(&v_);
  centre(note, &v_);
  note->runModal([] {});
}

// ---- Back as it was ----

void PrintedReport::restore() {
  tallyhall_struct &g = gDrovan_tallyhall;
  g.gReportEntryNumber = 0;
  g.gHideImageFieldNames = 0;
  g.gPrintFirstReportPageOnly = 0;
  g.gReportWizardData = nullptr;
  bool known = true;
  if (savedSubset_.empty())
    v_.mSubsetShowFullCollectionnosubsetting_MenuCommand(0, 0);
  else if (savedSubset_ != textOf(v_.myCurrentSubset))
    selectSubset(savedSubset_, false, &known);
  for (std::int32_t i = 0,
                    n = std::min(fieldCount(coll_), static_cast<std::int32_t>(savedListIndexes_.size()));
       i < n; ++i)
    if (VornCollectionEntry *f = fieldAt(coll_, i))
      f->setListIndex(kTallyVirtual, savedListIndexes_[static_cast<std::size_t>(i)]);
  v_.refreshAfterFieldListChange(kTallyVirtual);
  applySort(copyOfSortKey(savedSortKey_));
  if (g.ThumbnailSizeWidth != savedThumbWidth_ || g.ThumbnailSizeHeight != savedThumbHeight_) {
    g.ThumbnailSizeWidth = savedThumbWidth_;
    g.ThumbnailSizeHeight = savedThumbHeight_;
    CleanUpThumbnails();
  }
  if (!wasDirty_ && coll_->isDirty(kTallyVirtual))
    coll_->setDirty(kTallyVirtual, 0);
  if (savedRow_ == -1 || !v_.myGrid)
    return;
  const std::int32_t s = savedRow_;
  v_.selectAndReveal(s + 1);
  v_.fixLabelsAndButtons(kTallyVirtual, s);
  v_.updateOneEntry(kTallyVirtual, s, 0);
}

PrintedReport::After PrintedReport::askAfterTestPage() {
  gDrovan_tallyhall.gPrintFirstReportPageOnly = 0;
  switch (Tally_ThreeWay(&v_, "Examine test page. Proceed with full run?", "Do full run",
                         "Make adjustments (with wizard)", "Cancel", kTallyQuestionAlert)) {
  case 1: return After::FullRun;
  case 2: return After::Wizard;
  default: return After::End;
  }
}

// ---- The auto-save waits ----

// A save while the report runs would store the report's subset, fields and
// sort order; the timer starts again, a full interval, once the window is
// back as it was.
void PrintedReport::stopAutosave() {
  autosaveWasOn_ = v_.myTimerID != 0;
  if (!autosaveWasOn_)
    return;
  v_.deleteTimer(v_.myTimerID);
  v_.myTimerID = 0;
}

void PrintedReport::restartAutosave() {
  if (!autosaveWasOn_ || v_.myTimerID || v_.myTimerInterval <= 0)
    return;
  const std::int32_t ms = viewerrules::autosaveMilliseconds(std::to_string(v_.myTimerInterval).c_str());
  if (ms > 0)
    v_.myTimerID = v_.addTimer(ms, Any("autosave"));
}
