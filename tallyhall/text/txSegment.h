// txSegment: one run of the record display (a span of text in one style,
// or an inline thumbnail) and, once laid out, one placed piece of a run.
// A piece draws itself, repaints its part of the selection highlight, turns
// a selection between two points into a range of its characters and gives
// the position of any of its characters.
#ifndef TALLYHALL_TXSEGMENT_H
#define TALLYHALL_TXSEGMENT_H

#include <cstdint>

#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/values.h"

class cQelImage;
class cQelWindow;
class txDisplay;
class txDocView;
class txParagraph;

extern std::int16_t gTally_txSegmentID;

class txSegment : public cQelObject {
public:
  txSegment(txParagraph *paragraph, const char *text, std::int32_t style);
  // A new segment stamped with its class.
  static txSegment *create(txParagraph *paragraph, const char *text, std::int32_t style);

  virtual void textSet(std::int32_t dispatch, const char *text);
  virtual void unsplitTextSet(std::int32_t dispatch, const char *text);
  virtual void styleSet(std::int32_t dispatch, std::int32_t style);
  virtual void beginsNewLineSet(std::int32_t dispatch, std::int32_t flag);
  virtual void isIndentedSet(std::int32_t dispatch, std::int32_t flag);
  virtual void isFirstInParagraphSet(std::int32_t dispatch, std::int32_t flag);
  virtual void isThumbnailSet(std::int32_t dispatch, std::int32_t flag);
  virtual void doNotSplitAfterMeSet(std::int32_t dispatch, std::int32_t flag);
  virtual void thumbnailLineHeightSet(std::int32_t dispatch, double height);
  virtual void extraWidthSet(std::int32_t dispatch, double width);
  virtual void rectSet(std::int32_t dispatch, cQelRectangle *rect);
  virtual void backgroundRectSet(std::int32_t dispatch, cQelRectangle *rect);
  virtual void ascenderSet(std::int32_t dispatch, double ascender);
  virtual void xPositionArraySet(std::int32_t dispatch, cQelArray *positions);
  virtual void highlightRangeSet(std::int32_t dispatch, cQelPoint *range);
  virtual void pageNumberSet(std::int32_t dispatch, std::int32_t page);
  virtual void callbackKeySet(std::int32_t dispatch, const char *key);
  virtual void callbackTypeSet(std::int32_t dispatch, std::int32_t kind);
  virtual char *text(std::int32_t dispatch);
  virtual char *unsplitText(std::int32_t dispatch);
  virtual std::int32_t style(std::int32_t dispatch);
  virtual std::int32_t cleanTextLen(std::int32_t dispatch);
  virtual std::int32_t beginsNewLine(std::int32_t dispatch);
  virtual std::int32_t isIndented(std::int32_t dispatch);
  virtual std::int32_t isFirstInParagraph(std::int32_t dispatch);
  virtual std::int32_t isThumbnail(std::int32_t dispatch);
  virtual std::int32_t doNotSplitAfterMe(std::int32_t dispatch);
  virtual double thumbnailLineHeight(std::int32_t dispatch);
  virtual double extraWidth(std::int32_t dispatch);
  virtual cQelRectangle *rect(std::int32_t dispatch);
  virtual cQelRectangle *backgroundRect(std::int32_t dispatch);
  virtual double ascender(std::int32_t dispatch);
  virtual cQelArray *xPositionArray(std::int32_t dispatch);
  virtual cQelPoint *highlightRange(std::int32_t dispatch);
  virtual char *callbackKey(std::int32_t dispatch);
  virtual std::int32_t callbackType(std::int32_t dispatch);
  virtual txParagraph *paragraph(std::int32_t dispatch);
  virtual txDocView *document(std::int32_t dispatch);
  virtual cQelWindow *da(std::int32_t dispatch);
  virtual std::int32_t styleCodeToTextStyle(std::int32_t dispatch);
  virtual void draw(std::int32_t dispatch);
  virtual void updateHighlighting(std::int32_t dispatch);
  virtual cQelPoint *identifyHighlightRange(std::int32_t dispatch, cQelPoint *p1, cQelPoint *p2);
  virtual cQelRectangle *getHighlightRectangle(std::int32_t dispatch, cQelPoint *range);
  virtual cQelPoint *getPoint(std::int32_t dispatch, std::int32_t offset, std::int32_t firstCharacter);

  // The text style of the style code on the given surface.
  static std::int32_t TextStyleOf(std::int32_t style, bool screen);
  // The piece's font on the display (the base size with the style's
  // change); the base font is what the caller set back afterwards.
  void pieceFontSet(txDisplay &display, const char *family, double baseSize);

  txParagraph *myParagraph;
  char *myCleanText;
  char *myUnsplitText;
  char *myCallbackKey;
  std::int32_t myCallbackType;
  std::int32_t myStyle;
  std::int32_t myCleanTextLen;
  std::int32_t myBeginsNewLine;
  std::int32_t myIsIndented;
  std::int32_t myIsFirstInParagraph;
  std::int32_t myIsThumbnail;
  std::int32_t myDoNotSplitAfterMe;
  double myThumbnailLineHeight;
  double myExtraWidth;
  cQelRectangle *myRect;
  cQelRectangle *myBackgroundRect;
  double myAscender;
  cQelArray *myXPositionArray;
  cQelPoint *myHighlightRange;
  std::int32_t myPageNumber;

private:
  void measurePositions();
  void drawContent(bool withFrame);
  void drawPrintedThumbnail(cQelImage *thumbnail, std::int32_t px, std::int32_t py);
};

#endif
