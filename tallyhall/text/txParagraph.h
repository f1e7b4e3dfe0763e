// txParagraph: one field of the record display, its label and its field
// text. The markup reader cuts the text into runs; the layout places the
// runs on lines inside the window's width (breaking at spaces, keeping
// glued words together, indenting continuation lines, sharing lines in the
// compressed layout, flowing beside a thumbnail), makes the clickable
// regions of its links and moves its lines onto printed pages.
//
// Positions are in the window's user units (character cells on the
// screen, inches on paper), growing to the right and downwards.
#ifndef TALLYHALL_TXPARAGRAPH_H
#define TALLYHALL_TXPARAGRAPH_H

#include <cstdint>

#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/values.h"
#include "text/txSegment.h"

class cQelWindow;
class txDisplay;
class txDocView;

extern std::int16_t gTally_txParagraphID;

// The compact-layout record passed from paragraph to paragraph: an array
// of four Any.
enum : std::int32_t {
  kTxCompactOn = 0,       // Boolean: the compressed layout is on
  kTxCompactRoomLeft = 1, // Boolean: the previous paragraph left room on its line
  kTxCompactLineTop = 2,  // double: top of that line
  kTxCompactNextX = 3,    // double: where the next paragraph may start on it
};

class txParagraph : public cQelObject {
public:
  txParagraph(txDocView *doc, const char *label, const char *rawtext, std::int32_t level,
              cQelArray *explicitCallbacks, const char *callbackLabel);
  // A new paragraph stamped with its class.
  static txParagraph *create(txDocView *doc, const char *label, const char *rawtext, std::int32_t level,
                             cQelArray *explicitCallbacks, const char *callbackLabel);

  virtual void labelSet(std::int32_t dispatch, const char *label);
  virtual void rawTextSet(std::int32_t dispatch, const char *text);
  virtual void setYPos(std::int32_t dispatch, double ypos);
  virtual txDocView *doc(std::int32_t dispatch);
  virtual cQelWindow *da(std::int32_t dispatch);
  virtual char *label(std::int32_t dispatch);
  virtual char *callbackLabel(std::int32_t dispatch);
  virtual char *rawText(std::int32_t dispatch);
  virtual double yPos(std::int32_t dispatch);
  virtual double height(std::int32_t dispatch);
  virtual std::int32_t paraLevel(std::int32_t dispatch);
  virtual double initializeSegments(std::int32_t dispatch);
  virtual double doLayout(std::int32_t dispatch, double ypos, std::int32_t hasFollowonSpacing,
                          cQelArray *compactInfo);
  virtual std::int32_t createSegmentsAndLines(std::int32_t dispatch, double xpos, const char *str,
                                              std::int32_t style);
  virtual double paginate(std::int32_t dispatch, double page_height, double adjust_ypos);
  virtual double bottomYPos(std::int32_t dispatch);
  virtual void draw(std::int32_t dispatch);
  virtual void updateHighlighting(std::int32_t dispatch);
  virtual char *asText(std::int32_t dispatch);
  virtual std::int32_t hasSelectedText(std::int32_t dispatch);
  virtual char *getSelectedText(std::int32_t dispatch);
  virtual char *searchableString(std::int32_t dispatch);
  virtual cQelArray *searchStringLocation(std::int32_t dispatch, std::int32_t offset,
                                          std::int32_t pattern_length);
  virtual cQelPoint *startingPosition(std::int32_t dispatch);
  virtual void fixBackgroundRectangles(std::int32_t dispatch, txParagraph *nextParagraph);
  virtual void centerThumbnails(std::int32_t dispatch);
  virtual char *revertSpecialChars(std::int32_t dispatch, const char *text);
  virtual void checkForTightCoupling(std::int32_t dispatch, std::int32_t idx, txSegment *segment);

  // The runs and the placed pieces (not counting spare capacity).
  std::int32_t runCount() const { return myOrigSegments ? myOrigSegments->nElements() : 0; }
  txSegment *run(std::int32_t i) const { return static_cast<txSegment *>(myOrigSegments->getPointer(i)); }
  std::int32_t pieceCount() const { return myNumSegments; }
  txSegment *piece(std::int32_t i) const { return static_cast<txSegment *>(mySegments->getPointer(i)); }

  txDocView *myDoc;
  char *myLabel;
  char *myRawText;
  cQelArray *myOrigSegments;
  cQelArray *mySegments;
  cQelArray *myExplicitCallbacks;
  std::int32_t myNumSegments;
  std::int32_t myParaLevel;
  double myYPos;
  double myHeight;
  char *myCallbackLabel;

private:
  friend class txLineLayout;
  void appendPiece(txSegment *piece);
};

#endif
