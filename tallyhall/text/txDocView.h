// What the paragraphs and segments of the record display ask of their
// document (txDoc). The operations keep the document's own names; txDoc
// derives from this class and answers them.
#ifndef TALLYHALL_TXDOCVIEW_H
#define TALLYHALL_TXDOCVIEW_H

#include <cstdint>

#include "drovan/values.h"
#include "text/txDisplay.h"

class cQelWindow;
class txCallback;
class txDisplay;
class txParagraph;
class txSegment;

class txDocView : public cQelObject {
public:
  // The window drawn into: the screen's drawing area or a printer window.
  virtual cQelWindow *da(std::int32_t dispatch) = 0;
  virtual std::int32_t numParagraphs(std::int32_t dispatch) = 0;
  virtual txParagraph *paragraph(std::int32_t dispatch, std::int32_t idx) = 0;
  virtual double maxLabelWidth(std::int32_t dispatch) = 0;
  virtual std::int32_t doesHangingIndents(std::int32_t dispatch) = 0;
  virtual std::int32_t doesAlignedText(std::int32_t dispatch) = 0;
  virtual std::int32_t showsLabels(std::int32_t dispatch) = 0;
  virtual void addCallback(std::int32_t dispatch, txCallback *cb) = 0;
  virtual double spacing(std::int32_t dispatch) = 0;
  virtual std::int32_t currentPage(std::int32_t dispatch) = 0;
  virtual txSegment *compactLastThumbnail(std::int32_t dispatch) = 0;
  virtual std::int32_t forPrinting(std::int32_t dispatch) = 0;
  virtual void setCurrentPage(std::int32_t dispatch, std::int32_t page) = 0;
  virtual void setCompactLastThumbnail(std::int32_t dispatch, txSegment *thumbnail) = 0;
  virtual std::int32_t centerThumbnails(std::int32_t dispatch) = 0;

  // Printing: the current page gets its decoration (footer, and the title
  // in compact printing), the global page number increases, the page is
  // closed and a new one opened. A piece calls it when it lies on a later
  // page than the document's current one.
  virtual void finishPage() = 0;
  // Where the paragraphs measure their text: the window's own answers
  // unless the document has another source.
  virtual txDisplay *measuring() { return nullptr; }
};

// The measuring source of a document: its own, else its window's answers.
class txDocDisplay {
public:
  explicit txDocDisplay(txDocView *doc)
      : myWindow(doc ? doc->da(1) : nullptr), mySource(doc ? doc->measuring() : nullptr) {}
  txDisplay &operator*() { return mySource ? *mySource : myWindow; }
  txDisplay *operator->() { return &**this; }

private:
  txWindowDisplay myWindow;
  txDisplay *mySource;
};

#endif
