// txDoc: the formatted text of one record: its paragraphs (one a shown
// field), the clickable regions their links make, and the state of
// searching, highlighting and compact printing. Offsets into searched text
// are 32-bit, so that matches past 32,767 characters are found.
#ifndef TALLYHALL_TXDOC_H
#define TALLYHALL_TXDOC_H

#include <cstdint>
#include <string>

#include "text/txDocView.h"

class cQelArray;
class cQelWindow;

extern std::int16_t gTally_txDocID;

// The title of a compact printout's pages: the collection of the
// collection window with the subset in effect. The window's master, in an
// area above this one, installs it; without one the title is empty.
// Returns the previous one.
using TallyPrintTitleFn = std::string (*)();
TallyPrintTitleFn Tally_SetPrintTitleHook(TallyPrintTitleFn hook);

class txDoc : public txDocView {
public:
  explicit txDoc(cQelWindow *window);
  static txDoc *create(cQelWindow *window);

  // ---- What the paragraphs ask ----
  cQelWindow *da(std::int32_t dispatch) override;
  std::int32_t numParagraphs(std::int32_t dispatch) override;
  txParagraph *paragraph(std::int32_t dispatch, std::int32_t idx) override;
  double maxLabelWidth(std::int32_t dispatch) override;
  std::int32_t doesHangingIndents(std::int32_t dispatch) override;
  std::int32_t doesAlignedText(std::int32_t dispatch) override;
  std::int32_t showsLabels(std::int32_t dispatch) override;
  void addCallback(std::int32_t dispatch, txCallback *cb) override;
  double spacing(std::int32_t dispatch) override;
  std::int32_t currentPage(std::int32_t dispatch) override;
  txSegment *compactLastThumbnail(std::int32_t dispatch) override;
  std::int32_t forPrinting(std::int32_t dispatch) override;
  void setCurrentPage(std::int32_t dispatch, std::int32_t page) override;
  void setCompactLastThumbnail(std::int32_t dispatch, txSegment *thumbnail) override;
  std::int32_t centerThumbnails(std::int32_t dispatch) override;
  void finishPage() override;

  // ---- Its own ----
  virtual void addParagraph(std::int32_t dispatch, char *label, char *rawtext, std::int32_t paraLevel,
                            cQelArray *explicitCallbacks, char *callbackLabel);
  virtual void daSet(std::int32_t dispatch, cQelWindow *window);
  virtual cQelArray *allParagraphs(std::int32_t dispatch);
  virtual void doesHangingIndentsSet(std::int32_t dispatch, std::int32_t flag);
  virtual void doesAlignedTextSet(std::int32_t dispatch, std::int32_t flag);
  virtual void showsLabelsSet(std::int32_t dispatch, std::int32_t flag);
  virtual std::int32_t numCallbacks(std::int32_t dispatch);
  virtual txCallback *callback(std::int32_t dispatch, std::int32_t idx);
  virtual cQelArray *allCallbacks(std::int32_t dispatch);
  virtual double bottomYPos(std::int32_t dispatch);
  virtual double lineHeight(std::int32_t dispatch);
  virtual void initializeSegments(std::int32_t dispatch, std::int32_t forPrinting);
  virtual void doLayout(std::int32_t dispatch);
  virtual char *cleanVersion(std::int32_t dispatch, char *origVersion, cQelArray *offsets);
  virtual void clearOut(std::int32_t dispatch);
  virtual void draw(std::int32_t dispatch);
  virtual void updateHighlighting(std::int32_t dispatch);
  virtual char *asText(std::int32_t dispatch);
  virtual std::int32_t hasSelectedText(std::int32_t dispatch);
  virtual char *getSelectedText(std::int32_t dispatch);
  virtual std::int32_t hasExtrainfoLinks(std::int32_t dispatch);
  virtual std::int32_t forCompactPrinting(std::int32_t dispatch);
  virtual void setForCompactPrinting(std::int32_t dispatch, std::int32_t flag);
  virtual void setLastCompactPage(std::int32_t dispatch, std::int32_t flag);
  virtual std::int32_t searchFor(std::int32_t dispatch, cQelArray *patterns, std::int32_t ignoreCase,
                                 std::int32_t strictSearch);
  virtual cQelArray *searchStringLocation(std::int32_t dispatch);

  cQelWindow *myDA;
  cQelArray *myParagraphs;
  std::int32_t myNumParagraphs = 0;
  double myMaxLabelWidth = 0;
  cQelArray *myCallbacks = nullptr;
  std::int32_t myNumCallbacks = 0;
  std::int32_t myDoesHangingIndents = 0;
  std::int32_t myDoesAlignedText = 0;
  std::int32_t myShowsLabels = 1;
  std::int32_t myForPrinting = 0;
  std::int32_t myCompactPrinting = 0;
  double myCompactYPos = 0;
  std::int32_t myLastCompactPage = 0;
  double mySpacing = 0;
  std::int32_t myCurrentPage = 1;
  cQelArray *mySearchableStrings = nullptr;
  cQelArray *myCleanSearchableStrings = nullptr;
  cQelArray *myCleanSearchableOffsets = nullptr;
  char *mySearchString;
  std::int32_t myLastParagraphSearchFound = -1;
  std::int32_t myLastParagraphSearchFoundOffset = -1;
  std::int32_t myDisplayedSearchTextLength = 0;
  txSegment *myCompactLastThumbnail = nullptr;
  std::int32_t myCenterThumbnails = 0;

private:
  // The font size of the text; withReport: the report wizard's size wins.
  double baseFontSize(bool withReport);
  void applyFontSize(double size);
  void pageDecoration();
  bool layoutPass(bool compact);
  void searchTables();
  void resetSearch();
  cQelArray *offsetsOf(std::int32_t paragraph);
  // The paragraph's searched text: normalised unless strict.
  const char *searchText(std::int32_t paragraph, bool strict);
};

#endif
