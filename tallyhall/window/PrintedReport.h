// PrintedReport: one run of the collection window's "Generate Printed
// Report (with wizard)". It asks the wizard for the settings, sets the
// window to them (subset, fields shown, sort order, thumbnail size), lets
// the record display lay every shown record out on a printer window between
// a title page and up to two index pages, and puts the window back as it
// was, also after an error or an abort. After a test page it asks whether
// to do the full run or to adjust the settings in the wizard.
//
// The collected objects it holds live in its own members, and it lives on
// the machine stack, where the collector finds them.
#ifndef TALLYHALL_PRINTEDREPORT_H
#define TALLYHALL_PRINTEDREPORT_H

#include <cstdint>
#include <string>
#include <vector>

class CollectionViewer;
class ReportWizardData;
class VornCollection;
class VornCollectionEntry;
class cQelArray;
class cQelDictionary;
class cQelPrinterWindow;
class cQelWindow;

class PrintedReport {
public:
  explicit PrintedReport(CollectionViewer &viewer);
  PrintedReport(const PrintedReport &) = delete;
  PrintedReport &operator=(const PrintedReport &) = delete;

  void run();

private:
  enum class After { End, FullRun, Wizard };
  struct Index {
    VornCollectionEntry *field = nullptr;
    std::int32_t editIndex = -1;
    cQelDictionary *entries = nullptr;
    std::int32_t includeID = 0;
  };

  void prepare();
  bool runWizard();
  void saveState();
  // One pass from applying the settings to restoring the window.
  After pass(bool firstPass);
  // False when the settings name a subset the window does not know.
  bool applySettings();
  void applySort(cQelArray *key);
  void selectSubset(const std::string &name, bool reportUnknown, bool *known);
  void decide(bool firstPass);
  void print();
  void titlePage();
  void recordIndexes(std::int32_t row, const std::string &entry);
  void endPrinting(bool failed);
  void restore();
  After askAfterTestPage();
  void stopAutosave();
  void restartAutosave();

  CollectionViewer &v_;
  VornCollection *coll_ = nullptr;
  ReportWizardData *settings_ = nullptr;
  // The window as it was.
  std::int32_t savedRow_ = -1;
  std::string savedSubset_;
  std::vector<std::int32_t> savedListIndexes_;
  cQelArray *savedSortKey_ = nullptr;
  std::int32_t savedThumbWidth_ = 0, savedThumbHeight_ = 0;
  bool wasDirty_ = false;
  bool autosaveWasOn_ = false;
  std::string idName_;
  // This pass.
  Index indexes_[2];
  bool hasImages_ = false, proceeding_ = false, testRun_ = false, stoppedOnPage2_ = false;
  std::int32_t rowsPrinted_ = 0;
  cQelPrinterWindow *printer_ = nullptr;
  cQelWindow *screenArea_ = nullptr;
  double pageWidth_ = 0, pageHeight_ = 0;
};

#endif
