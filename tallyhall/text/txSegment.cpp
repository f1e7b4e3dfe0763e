// txSegment: runs and placed pieces of the record display. Links show blue
// and underlined on the screen and print black without underline.
#include "text/txSegment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/tallyhall.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "text/TextFormat.h"
#include "text/txDocView.h"
#include "text/txParagraph.h"

// Holds one stretch of text, or a thumbnail named by that text, together with its style, place and
// link data, and can draw it, highlight it and map a selection onto its characters. A segment
// starts without rectangles, and the drawing methods return early until these are set. draw and
// updateHighlighting choose the font through pieceFontSet and leave the painting to drawContent.
// identifyHighlightRange turns two points into a range of characters and getHighlightRectangle
// turns that range into an area, both using the character edges cached by measurePositions. A
// range is a cQelPoint whose X is the first character and whose Y is one past the last. The table
// and phases at the end register the class and its methods.
std::int16_t gTally_txSegmentID = 0;

namespace {

// A null text counts as length 0, which agrees with the empty string stored in its place by the
// constructor and textSet.
std::int32_t lengthOf(const char *text) { return text ? static_cast<std::int32_t>(std::strlen(text)) : 0; }

// Finds a thumbnail in the shared dictionary by its name. The result is null when there is no
// dictionary, no name or no usable entry, and drawContent then writes the name instead.
cQelImage *thumbnailImage(const char *name) {
  cQelDictionary *images = gDrovan_tallyhall.ThumbnailImages;
  if (!images || !name || !images->EntryExists(name))
    return nullptr;
  Any value = images->Lookup(name);
  // A nil or untagged value has no object to point to. The cast below does not check the class, so
  // the dictionary's objects have to be cQelImage.
  if (value.isNil() || !value.isTagged())
    return nullptr;
  return static_cast<cQelImage *>(value.payloadPointer());
}

// Compares by value because identifyHighlightRange creates a new point on each successful call.
// Two nulls are equal and a null differs from a point, so both a lasting lack of highlight and its
// removal are recognised.
bool samePoint(cQelPoint *a, cQelPoint *b) {
  if (!a || !b)
    return !a && !b;
  return a->X() == b->X() && a->Y() == b->Y();
}

// The window's font before a piece changes it, set back when done.
class BaseFont {
public:
  // Copies the family name so that the font can be restored after the display has moved on to
  // another one.
  explicit BaseFont(txDisplay &display)
      : myDisplay(display), myFamily(Qel_CopyString(display.fontFamily())), mySize(display.fontSize()),
        myStyle(display.fontStyle()) {}
  // Restores the font on every way out of the scope. The display is held by reference, so it has
  // to be declared before the BaseFont, as the users below do.
  ~BaseFont() { myDisplay.fontSet(myFamily, mySize, myStyle); }
  // A copy would set the font back a second time, at the end of its own scope.
  BaseFont(const BaseFont &) = delete;
  BaseFont &operator=(const BaseFont &) = delete;
  const char *family() const { return myFamily; }
  double size() const { return mySize; }

private:
  txDisplay &myDisplay;
  char *myFamily;
  double mySize;
  std::int32_t myStyle;
};

} // namespace

// Null text is stored as an empty string. Both rectangles, the character edges and the highlight
// start as null, meaning not placed, not measured and not selected, and the page starts at 1.
txSegment::txSegment(txParagraph *paragraph, const char *text, std::int32_t style)
    : myParagraph(paragraph), myCleanText(Qel_CopyString(text ? text : "")),
      myUnsplitText(Qel_CopyString("")), myCallbackKey(Qel_CopyString("")), myCallbackType(0), myStyle(style),
      myCleanTextLen(lengthOf(text)), myBeginsNewLine(0), myIsIndented(0), myIsFirstInParagraph(0),
      myIsThumbnail(0), myDoNotSplitAfterMe(0), myThumbnailLineHeight(0), myExtraWidth(0), myRect(nullptr),
      myBackgroundRect(nullptr), myAscender(0), myXPositionArray(nullptr), myHighlightRange(nullptr),
      myPageNumber(1) {}

// Passes the class id along with the constructor's arguments, so phase1 must have filled
// gTally_txSegmentID before the first call.
txSegment *txSegment::create(txParagraph *paragraph, const char *text, std::int32_t style) {
  auto *segment = Qel_CreateInstance<txSegment>(gTally_txSegmentID, paragraph, text, style);
  return segment;
}

// ---- Setters ----

void txSegment::textSet(std::int32_t dispatch, const char *text) {
  // The number given to the call-up macros is one more than the count of the method's own
  // arguments, leaving out dispatch: 2 here, 1 for a plain getter, 3 for getPoint.
  TALLY_CALLUP_VOID("textSet", 2, text);
  myCleanText = Qel_CopyString(text ? text : "");
  // The length is kept beside the text and bounds the loops over characters, so the two must
  // change together.
  myCleanTextLen = lengthOf(text);
  // The old edges belong to the old text. Clearing them makes measurePositions measure again when
  // they are next needed.
  myXPositionArray = nullptr;
}

void txSegment::unsplitTextSet(std::int32_t dispatch, const char *text) {
  TALLY_CALLUP_VOID("unsplitTextSet", 2, text);
  myUnsplitText = Qel_CopyString(text ? text : "");
}

void txSegment::styleSet(std::int32_t dispatch, std::int32_t style) {
  TALLY_CALLUP_VOID("styleSet", 2, style);
  myStyle = style;
}

void txSegment::beginsNewLineSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("beginsNewLineSet", 2, flag);
  myBeginsNewLine = flag;
}

void txSegment::isIndentedSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("isIndentedSet", 2, flag);
  myIsIndented = flag;
}

void txSegment::isFirstInParagraphSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("isFirstInParagraphSet", 2, flag);
  myIsFirstInParagraph = flag;
}

void txSegment::isThumbnailSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("isThumbnailSet", 2, flag);
  myIsThumbnail = flag;
}

void txSegment::doNotSplitAfterMeSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("doNotSplitAfterMeSet", 2, flag);
  myDoNotSplitAfterMe = flag;
}

void txSegment::thumbnailLineHeightSet(std::int32_t dispatch, double height) {
  TALLY_CALLUP_VOID("thumbnailLineHeightSet", 2, height);
  myThumbnailLineHeight = height;
}

void txSegment::extraWidthSet(std::int32_t dispatch, double width) {
  TALLY_CALLUP_VOID("extraWidthSet", 2, width);
  myExtraWidth = width;
}

void txSegment::rectSet(std::int32_t dispatch, cQelRectangle *rect) {
  TALLY_CALLUP_VOID("rectSet", 2, rect);
  myRect = rect;
}

// This area decides which heights belong to the piece in a selection. While it is null,
// identifyHighlightRange finds nothing and updateHighlighting does not paint.
void txSegment::backgroundRectSet(std::int32_t dispatch, cQelRectangle *rect) {
  TALLY_CALLUP_VOID("backgroundRectSet", 2, rect);
  myBackgroundRect = rect;
}

void txSegment::ascenderSet(std::int32_t dispatch, double ascender) {
  TALLY_CALLUP_VOID("ascenderSet", 2, ascender);
  myAscender = ascender;
}

// A non-null array is taken as already measured, so it must hold a left edge for each character of
// the current text, in rising order and in window positions. Passing null asks for a new
// measurement.
void txSegment::xPositionArraySet(std::int32_t dispatch, cQelArray *positions) {
  TALLY_CALLUP_VOID("xPositionArraySet", 2, positions);
  myXPositionArray = positions;
}

// Stores the range without painting. A later draw shows it on the screen, and updateHighlighting
// compares against it to decide whether a repaint is needed.
void txSegment::highlightRangeSet(std::int32_t dispatch, cQelPoint *range) {
  TALLY_CALLUP_VOID("highlightRangeSet", 2, range);
  myHighlightRange = range;
}

// draw compares this with the document's current page to decide when to finish a printed page.
void txSegment::pageNumberSet(std::int32_t dispatch, std::int32_t page) {
  TALLY_CALLUP_VOID("pageNumberSet", 2, page);
  myPageNumber = page;
}

void txSegment::callbackKeySet(std::int32_t dispatch, const char *key) {
  TALLY_CALLUP_VOID("callbackKeySet", 2, key);
  myCallbackKey = Qel_CopyString(key ? key : "");
}

void txSegment::callbackTypeSet(std::int32_t dispatch, std::int32_t kind) {
  TALLY_CALLUP_VOID("callbackTypeSet", 2, kind);
  myCallbackType = kind;
}

// ---- Getters ----

char *txSegment::text(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("text", 1);
  return myCleanText;
}

char *txSegment::unsplitText(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("unsplitText", 1);
  return myUnsplitText;
}

std::int32_t txSegment::style(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("style", 1);
  return myStyle;
}

std::int32_t txSegment::cleanTextLen(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("cleanTextLen", 1);
  return myCleanTextLen;
}

std::int32_t txSegment::beginsNewLine(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("beginsNewLine", 1);
  return myBeginsNewLine;
}

std::int32_t txSegment::isIndented(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isIndented", 1);
  return myIsIndented;
}

std::int32_t txSegment::isFirstInParagraph(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isFirstInParagraph", 1);
  return myIsFirstInParagraph;
}

std::int32_t txSegment::isThumbnail(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isThumbnail", 1);
  return myIsThumbnail;
}

std::int32_t txSegment::doNotSplitAfterMe(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("doNotSplitAfterMe", 1);
  return myDoNotSplitAfterMe;
}

double txSegment::thumbnailLineHeight(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "thumbnailLineHeight", 1);
  return myThumbnailLineHeight;
}

double txSegment::extraWidth(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "extraWidth", 1);
  return myExtraWidth;
}

cQelRectangle *txSegment::rect(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "rect", 1);
  return myRect;
}

cQelRectangle *txSegment::backgroundRect(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "backgroundRect", 1);
  return myBackgroundRect;
}

double txSegment::ascender(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "ascender", 1);
  return myAscender;
}

cQelArray *txSegment::xPositionArray(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "xPositionArray", 1);
  return myXPositionArray;
}

cQelPoint *txSegment::highlightRange(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelPoint, "highlightRange", 1);
  return myHighlightRange;
}

char *txSegment::callbackKey(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("callbackKey", 1);
  return myCallbackKey;
}

std::int32_t txSegment::callbackType(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("callbackType", 1);
  return myCallbackType;
}

txParagraph *txSegment::paragraph(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(txParagraph, "paragraph", 1);
  return myParagraph;
}

// Null for a segment without a paragraph. da passes that null on, which is why the drawing methods
// test the window before using it.
txDocView *txSegment::document(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(txDocView, "document", 1);
  return myParagraph ? myParagraph->doc(1) : nullptr;
}

cQelWindow *txSegment::da(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelWindow, "da", 1);
  txDocView *doc = document(1);
  return doc ? doc->da(1) : nullptr;
}

// ---- Style and font ----

std::int32_t txSegment::TextStyleOf(std::int32_t style, bool screen) {
  std::int32_t textStyle = cwStyleNormal;
  // Bold, italic and link are tested as bits and can combine, while underline from the style
  // itself needs the code to be exactly kTxStyleUnderline.
  if (style & kTxStyleBold)
    textStyle |= cwStyleBold;
  if (style & kTxStyleItalic)
    textStyle |= cwStyleItalic;
  // The screen flag keeps the link underline off paper; an explicit underline style prints.
  if (style == kTxStyleUnderline || ((style & kTxStyleLink) && screen))
    textStyle |= cwStyleUnderline;
  return textStyle;
}

std::int32_t txSegment::styleCodeToTextStyle(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("styleCodeToTextStyle", 1);
  cQelWindow *window = da(1);
  // Without a window the style is worked out as for paper, so a link gets no underline.
  return TextStyleOf(myStyle, window && !window->isPrinter());
}

// Sizes start from the caller's base size, not from the display's current one, so repeated calls
// do not add up. With a base of 12, superscript gives 9 and large gives 15; these two need an
// exact style code, so a combination with another bit keeps 12.
void txSegment::pieceFontSet(txDisplay &display, const char *family, double baseSize) {
  double size = baseSize;
  if (myStyle == kTxStyleSuperscript)
    size -= 3;
  else if (myStyle == kTxStyleLarge)
    size += 3;
  display.fontSet(family, size, TextStyleOf(myStyle, display.isScreen()));
}

// ---- Drawing ----

void txSegment::drawContent(bool withFrame) {
  // Expects the piece's font to be set and the window and myRect to be non-null; draw and
  // updateHighlighting see to this before calling.
  cQelWindow *window = da(1);
  bool screen = !window->isPrinter();
  double x = myRect->X(), y = myRect->Y();
  if (myIsThumbnail) {
    cQelImage *image = thumbnailImage(myCleanText);
    double pw = window->xCoordUnit(0), ph = window->yCoordUnit(0);
    // Images are placed in whole device pixels, so the distance from the window's origin is
    // divided by the size of one pixel and truncated. For example, x 10.5 with origin 0 and a
    // pixel width of 0.125 gives pixel 84.
    auto px = static_cast<std::int32_t>((x - window->xOrigin()) / pw);
    auto py = static_cast<std::int32_t>((y - window->yOrigin()) / ph);
    // With no thumbnail to show, its name stands in as blue text. myAscender is not used here; the
    // baseline comes from the current font's ascent.
    if (!image) {
      window->colorSet("blue");
      window->moveTo(x, y + window->fontAscent());
      window->drawString(myCleanText, 0);
      return;
    }
    if (screen) {
      image->Draw(window, px, py, 0, 0);
      // The frame starts one pixel to the left of and above the image, so its top and left sides
      // do not cover it. A highlight repaint passes false and leaves the frame out.
      if (withFrame) {
        window->colorSet("blue");
        window->drawRectangle(x - pw, y - ph, myRect->Width() + pw, myRect->Height() + ph);
        window->colorSet("black");
      }
      return;
    }
    drawPrintedThumbnail(image, px, py);
    return;
  }
  window->colorSet(myStyle == kTxStyleLink && screen ? "blue" : "black");
  // The baseline comes from the stored ascender, not from this piece's own font, so pieces of
  // different sizes can stand on a common line.
  double baseline = y + myAscender;
  // The ascent is that of the reduced superscript font already set, so the text rises by half of
  // that smaller height.
  if (myStyle == kTxStyleSuperscript)
    baseline -= window->fontAscent() / 2;
  window->moveTo(x, baseline);
  window->drawString(myCleanText, 0);
}

// A printed thumbnail has its screen size on paper, drawn from the full
// image where it can be read.
void txSegment::drawPrintedThumbnail(cQelImage *thumbnail, std::int32_t px, std::int32_t py) {
  cQelWindow *window = da(1);
  auto *printer = static_cast<cQelDevice *>(gQel->Printer);
  auto *screenDevice = static_cast<cQelDevice *>(gQel->Screen);
  // Scales by the ratio of the two resolutions: 600 dots per inch on paper against 96 on the
  // screen gives 6.25, so a thumbnail 100 pixels wide becomes 625 printer pixels. A missing device
  // or a screen resolution of zero gives 1.0, which also avoids dividing by zero.
  double ratio = printer && screenDevice && screenDevice->XInchesToPixels() > 0
                     ? printer->XInchesToPixels() / screenDevice->XInchesToPixels()
                     : 1.0;
  // Adding 0.5 before the cast rounds to the nearest pixel instead of cutting off the fraction.
  auto tw = static_cast<std::int32_t>(thumbnail->Width() * ratio + 0.5);
  auto th = static_cast<std::int32_t>(thumbnail->Height() * ratio + 0.5);
  cQelImage *full = cQelImage::create();
  // The segment's text doubles as the name of the full image. If that cannot be read, the
  // thumbnail itself is drawn with the same arguments as on the screen.
  if (!full->Read(myCleanText)) {
    thumbnail->Draw(window, px, py, 0, 0);
    return;
  }
  // Compares along the longer target side, the one also passed to Scale. A target of 625 by 400
  // from a full image 500 wide is an enlargement, because 625 exceeds 500.
  bool enlarges = tw > th ? tw > full->Width() : th > full->Height();
  std::int32_t method = 14;
  // Enlarging is decided first, so the preference for best printed thumbnails matters only when
  // the image keeps its size or shrinks.
  if (enlarges)
    method = -10;
  else if (Qel_GetBooleanPreference("ZOLM_BEST_PRINTED_THUMBNAILS"))
    method = 10;
  full->Scale(std::max(tw, th), method, 0);
  full->Draw(window, px, py, 0, 0);
  full->Close();
}

void txSegment::draw(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("draw", 1);
  txDocView *doc = document(1);
  cQelWindow *window = da(1);
  if (!doc || !window || !myRect)
    return;
  // The page turns when the first piece of a later page arrives, so printed pieces must be drawn
  // in rising page order. A piece for an earlier page would land on the current one. The page is
  // finished once even if the number jumps by more than one.
  if (doc->forPrinting(1) && doc->currentPage(1) < myPageNumber) {
    doc->finishPage();
    doc->setCurrentPage(1, myPageNumber);
  }
  // The display is declared before the BaseFont so that it still exists when the font is restored
  // at the end.
  txWindowDisplay display(window);
  BaseFont base(display);
  pieceFontSet(display, base.family(), base.size());
  // The grey area goes down before the content, which would otherwise be covered. Paper shows no
  // highlight.
  if (!window->isPrinter() && myHighlightRange) {
    if (cQelRectangle *r = getHighlightRectangle(1, myHighlightRange)) {
      window->grayLevelSet(0.85);
      window->drawRectangleFilled(r->X(), r->Y(), r->Width(), r->Height());
    }
  }
  drawContent(true);
}

void txSegment::updateHighlighting(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateHighlighting", 1);
  cQelWindow *window = da(1);
  if (!window || window->isPrinter() || !myRect || !myBackgroundRect)
    return;
  // The two ends of the selection are shared by the whole application, so each piece works out its
  // own part of it here.
  cQelPoint *range =
      identifyHighlightRange(1, gDrovan_tallyhall.HighlightRangeLow, gDrovan_tallyhall.HighlightRangeHigh);
  // Skips pieces whose part of the selection is unchanged, so extending a selection repaints just
  // the pieces it affects.
  if (samePoint(range, myHighlightRange))
    return;
  // Stored before painting, so a later draw shows the same highlight. Null is stored too, when the
  // piece has left the selection.
  myHighlightRange = range;
  txWindowDisplay display(window);
  BaseFont base(display);
  pieceFontSet(display, base.family(), base.size());
  // Wipes the whole background area first, since the old highlight may cover characters outside
  // the new range. Grey and content then follow in that order; with a null range there is no grey
  // and the piece returns to its plain look.
  window->grayLevelSet(1.0);
  window->drawRectangleFilled(myBackgroundRect->X(), myBackgroundRect->Y(), myBackgroundRect->Width(),
                              myBackgroundRect->Height());
  if (cQelRectangle *r = getHighlightRectangle(1, range)) {
    window->grayLevelSet(0.85);
    window->drawRectangleFilled(r->X(), r->Y(), r->Width(), r->Height());
  }
  drawContent(false);
}

// ---- Selection ----

void txSegment::measurePositions() {
  // Measures once and keeps the result. The edges start from myRect's left side and use the style
  // at the time, so place and style should be settled before the first call.
  if (myXPositionArray)
    return;
  txDocDisplay display(document(1));
  // Measuring needs the piece's own font; the document's display gets its former font back when
  // this goes out of scope.
  BaseFont base(*display);
  pieceFontSet(*display, base.family(), base.size());
  myXPositionArray = display->measureCharacters(myRect ? myRect->X() : 0, myCleanText,
                                                TextStyleOf(myStyle, display->isScreen()));
}

// Works in two steps: the heights decide whether the piece holds the selection's start, its end,
// both or neither, then the horizontal positions are turned into characters. Null means that
// nothing in this piece is selected.
cQelPoint *txSegment::identifyHighlightRange(std::int32_t dispatch, cQelPoint *p1, cQelPoint *p2) {
  TALLY_CALLUP_OBJECT(cQelPoint, "identifyHighlightRange", 3, p1, p2);
  if (!p1 || !p2 || !myBackgroundRect || !myRect)
    return nullptr;
  // The points may come in either order, so a selection dragged upwards gives the same result as
  // one dragged downwards.
  double top = std::min(p1->Y(), p2->Y()), bottom = std::max(p1->Y(), p2->Y());
  double y0 = myBackgroundRect->Y(), y1 = y0 + myBackgroundRect->Height();
  double x0 = myRect->X(), x1 = x0 + myRect->Width();
  // The piece's band includes its top edge but not its bottom edge. A point exactly on the border
  // of two stacked pieces therefore belongs to the lower one alone.
  if (y1 <= top || bottom < y0)
    return nullptr;
  // After the test above, these say whether the upper and the lower end of the selection fall
  // within this band. If neither does, the piece lies wholly between them and is selected in full.
  bool starts = y0 <= top, ends = bottom < y1;
  if (!starts && !ends)
    return cQelPoint::create(0, myCleanTextLen);
  // For two points at the same height the second counts as the upper one.
  cQelPoint *upper = p1->Y() < p2->Y() ? p1 : p2;
  cQelPoint *lower = upper == p1 ? p2 : p1;
  // The defaults cover the open sides: a piece holding only the start runs on to its right edge,
  // and one holding only the end begins at its left edge once from is raised to x0.
  double from = 0, to = x1;
  // With both ends in the same band, only X orders them; a small difference in height must not
  // turn the range round.
  if (starts && ends) {
    from = std::min(p1->X(), p2->X());
    to = std::max(p1->X(), p2->X());
  } else if (starts) {
    from = upper->X();
  } else {
    to = lower->X();
  }
  if (to < x0 || from >= x1)
    return nullptr;
  from = std::max(from, x0);
  to = std::min(to, x1);
  // A fully covered piece needs no character edges, so the measuring is skipped.
  if (from <= x0 && to >= x1)
    return cQelPoint::create(0, myCleanTextLen);
  measurePositions();
  std::int32_t start = 0, end = 0;
  // Finds the last character starting at or before each position. With edges 10, 11, 12, 13 and a
  // right side of 14, a selection from 11.4 to 13.2 gives start 1 and end 3, so characters 1 and 2
  // are selected and the one under the end point is not.
  for (std::int32_t i = 0; i < myCleanTextLen; ++i) {
    if (myXPositionArray->getDouble(i) <= from)
      start = i;
    if (myXPositionArray->getDouble(i) <= to)
      end = i;
  }
  // The loop can reach at most the last character's index, which as an exclusive end would leave
  // that character out.
  if (to >= x1)
    end = myCleanTextLen;
  // Both positions fell within one character, such as 11.2 to 11.8 in the example above, so no
  // character is selected.
  if (start >= end)
    return nullptr;
  return cQelPoint::create(start, end);
}

cQelRectangle *txSegment::getHighlightRectangle(std::int32_t dispatch, cQelPoint *range) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "getHighlightRectangle", 2, range);
  // An empty range is refused as well as a null one; an empty text fully inside a selection yields
  // the range 0 to 0.
  if (!range || range->X() >= range->Y() || !myBackgroundRect)
    return nullptr;
  measurePositions();
  auto first = static_cast<std::int32_t>(range->X());
  auto end = static_cast<std::int32_t>(range->Y());
  // At the ends of the text the background area's sides are used instead of character edges, so a
  // full range covers that whole area. In the example above, range 1 to 3 runs from 11 to 13, a
  // width of 2.
  double left = first <= 0 ? myBackgroundRect->X() : myXPositionArray->getDouble(first);
  double right = end >= myCleanTextLen ? myBackgroundRect->X() + myBackgroundRect->Width()
                                       : myXPositionArray->getDouble(end);
  return cQelRectangle::create(left, myBackgroundRect->Y(), right - left, myBackgroundRect->Height());
}

// Goes the other way from identifyHighlightRange: gives a point that selects from, or up to and
// including, the character at offset. Null until the piece has a rectangle.
cQelPoint *txSegment::getPoint(std::int32_t dispatch, std::int32_t offset, std::int32_t firstCharacter) {
  TALLY_CALLUP_OBJECT(cQelPoint, "getPoint", 3, offset, firstCharacter);
  cQelRectangle *bg = myBackgroundRect ? myBackgroundRect : myRect;
  if (!bg)
    return nullptr;
  // A start lies just below the top edge and an end just above the bottom edge. The end has to
  // stay inside, because the bottom edge itself no longer counts as part of the piece.
  double y = firstCharacter ? bg->Y() + 0.001 : bg->Y() + bg->Height() - 0.001;
  // The end of a range is exclusive, so an end point aims at the next character's left edge. With
  // the edges above, selecting characters 1 to 2 gives x 11.001 and 13.001, which map back to the
  // range 1 to 3.
  if (!firstCharacter)
    ++offset;
  // Stays at the right edge when the offset is at or past the end of the text, where there is no
  // next character to measure.
  double x = bg->X() + bg->Width();
  if (offset <= 0) {
    x = bg->X() + 0.001;
  } else if (offset < myCleanTextLen) {
    measurePositions();
    // The small step to the right keeps the point from falling a rounding error short of the edge
    // and so into the previous character.
    x = myXPositionArray->getDouble(offset) + 0.001;
  }
  return cQelPoint::create(x, y);
}

// ---- Registration ----

namespace {

// Constructor entry for the language. Its arguments after the first follow the order of the parm
// entries in the table.
txSegment *Segment_init(cQelObject *, txParagraph *paragraph, char *text, std::int32_t style) {
  return Qel_NewForLanguage<txSegment>(paragraph, text, style);
}

using namespace dvreg;

constexpr Type kWindow = kQelIDWindow;

// The order counts: parm entries follow the constructor or method they describe, in argument order
// and without dispatch. Method names match the strings in the call-up macros, so a renamed method
// or changed signature has to be updated in both places, and a new field needs its own offset
// entry.
const cQelTypeReg kSegmentTable[] = {
    beginClass("txSegment"),
    constructor("txSegment", entry(&Segment_init), "Create a run of the record display"),
    parm("txParagraph", "paragraph"),
    parm(kString, "text"),
    parm(kLong, "style"),
    field("txParagraph", "myParagraph", offsetOf(&txSegment::myParagraph)),
    field(kString, "myCleanText", offsetOf(&txSegment::myCleanText)),
    field(kString, "myUnsplitText", offsetOf(&txSegment::myUnsplitText)),
    field(kString, "myCallbackKey", offsetOf(&txSegment::myCallbackKey)),
    field("eTxCallbackType", "myCallbackType", offsetOf(&txSegment::myCallbackType)),
    field(kLong, "myStyle", offsetOf(&txSegment::myStyle)),
    field(kLong, "myCleanTextLen", offsetOf(&txSegment::myCleanTextLen)),
    field(kBoolean, "myBeginsNewLine", offsetOf(&txSegment::myBeginsNewLine)),
    field(kBoolean, "myIsIndented", offsetOf(&txSegment::myIsIndented)),
    field(kBoolean, "myIsFirstInParagraph", offsetOf(&txSegment::myIsFirstInParagraph)),
    field(kBoolean, "myIsThumbnail", offsetOf(&txSegment::myIsThumbnail)),
    field(kBoolean, "myDoNotSplitAfterMe", offsetOf(&txSegment::myDoNotSplitAfterMe)),
    field(kDouble, "myThumbnailLineHeight", offsetOf(&txSegment::myThumbnailLineHeight)),
    field(kDouble, "myExtraWidth", offsetOf(&txSegment::myExtraWidth)),
    field(kQelTypeRectangle, "myRect", offsetOf(&txSegment::myRect)),
    field(kQelTypeRectangle, "myBackgroundRect", offsetOf(&txSegment::myBackgroundRect)),
    field(kDouble, "myAscender", offsetOf(&txSegment::myAscender)),
    field(arrayOf(kDouble), "myXPositionArray", offsetOf(&txSegment::myXPositionArray)),
    field(kQelTypePoint, "myHighlightRange", offsetOf(&txSegment::myHighlightRange)),
    field(kLong, "myPageNumber", offsetOf(&txSegment::myPageNumber)),
    virtualMethod(kVoid, "textSet", thunk<&txSegment::textSet>(), "Set the text and its length"),
    parm(kString, "text"),
    virtualMethod(kVoid, "unsplitTextSet", thunk<&txSegment::unsplitTextSet>(),
                  "Set the whole text of the run a piece came from"),
    parm(kString, "text"),
    virtualMethod(kVoid, "styleSet", thunk<&txSegment::styleSet>(), "Set the style code"),
    parm(kLong, "style"),
    virtualMethod(kVoid, "beginsNewLineSet", thunk<&txSegment::beginsNewLineSet>(),
                  "Set whether a line break precedes the run"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "isIndentedSet", thunk<&txSegment::isIndentedSet>(),
                  "Set whether the piece starts a line after a break or a wrap"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "isFirstInParagraphSet", thunk<&txSegment::isFirstInParagraphSet>(),
                  "Set whether the piece is the first of its paragraph"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "isThumbnailSet", thunk<&txSegment::isThumbnailSet>(),
                  "Set whether the segment is an inline thumbnail"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "doNotSplitAfterMeSet", thunk<&txSegment::doNotSplitAfterMeSet>(),
                  "Set whether the run is glued to the next"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "thumbnailLineHeightSet", thunk<&txSegment::thumbnailLineHeightSet>(),
                  "Set the thumbnail's line height"),
    parm(kDouble, "height"),
    virtualMethod(kVoid, "extraWidthSet", thunk<&txSegment::extraWidthSet>(),
                  "Set the width kept with the previous run"),
    parm(kDouble, "width"),
    virtualMethod(kVoid, "rectSet", thunk<&txSegment::rectSet>(), "Set the position and size"),
    parm(kQelTypeRectangle, "rect"),
    virtualMethod(kVoid, "backgroundRectSet", thunk<&txSegment::backgroundRectSet>(),
                  "Set the highlighting area"),
    parm(kQelTypeRectangle, "rect"),
    virtualMethod(kVoid, "ascenderSet", thunk<&txSegment::ascenderSet>(),
                  "Set the distance from the line's top to the baseline"),
    parm(kDouble, "ascender"),
    virtualMethod(kVoid, "xPositionArraySet", thunk<&txSegment::xPositionArraySet>(),
                  "Set the characters' left edges"),
    parm(arrayOf(kDouble), "positions"),
    virtualMethod(kVoid, "highlightRangeSet", thunk<&txSegment::highlightRangeSet>(),
                  "Set the highlighted characters"),
    parm(kQelTypePoint, "range"),
    virtualMethod(kVoid, "pageNumberSet", thunk<&txSegment::pageNumberSet>(), "Set the printed page"),
    parm(kLong, "page"),
    virtualMethod(kVoid, "callbackKeySet", thunk<&txSegment::callbackKeySet>(), "Set the link key"),
    parm(kString, "key"),
    virtualMethod(kVoid, "callbackTypeSet", thunk<&txSegment::callbackTypeSet>(), "Set the link kind"),
    parm("eTxCallbackType", "kind"),
    virtualMethod(kString, "text", thunk<&txSegment::text>(), "The text shown"),
    virtualMethod(kString, "unsplitText", thunk<&txSegment::unsplitText>(),
                  "The whole text of the run a piece came from"),
    virtualMethod(kLong, "style", thunk<&txSegment::style>(), "The style code"),
    virtualMethod(kLong, "cleanTextLen", thunk<&txSegment::cleanTextLen>(), "The length of the text"),
    virtualMethod(kBoolean, "beginsNewLine", thunk<&txSegment::beginsNewLine>(),
                  "A line break precedes the run"),
    virtualMethod(kBoolean, "isIndented", thunk<&txSegment::isIndented>(),
                  "The piece starts a line after a break or a wrap"),
    virtualMethod(kBoolean, "isFirstInParagraph", thunk<&txSegment::isFirstInParagraph>(),
                  "The piece is the first of its paragraph"),
    virtualMethod(kBoolean, "isThumbnail", thunk<&txSegment::isThumbnail>(),
                  "The segment is an inline thumbnail"),
    virtualMethod(kBoolean, "doNotSplitAfterMe", thunk<&txSegment::doNotSplitAfterMe>(),
                  "The run is glued to the next"),
    virtualMethod(kDouble, "thumbnailLineHeight", thunk<&txSegment::thumbnailLineHeight>(),
                  "The thumbnail's height plus the font leading"),
    virtualMethod(kDouble, "extraWidth", thunk<&txSegment::extraWidth>(),
                  "The width kept with the previous run"),
    virtualMethod(kQelTypeRectangle, "rect", thunk<&txSegment::rect>(), "Position and size on the page"),
    virtualMethod(kQelTypeRectangle, "backgroundRect", thunk<&txSegment::backgroundRect>(),
                  "The area used for highlighting and hit testing"),
    virtualMethod(kDouble, "ascender", thunk<&txSegment::ascender>(),
                  "Distance from the line's top to the baseline"),
    virtualMethod(arrayOf(kDouble), "xPositionArray", thunk<&txSegment::xPositionArray>(),
                  "The characters' left edges"),
    virtualMethod(kQelTypePoint, "highlightRange", thunk<&txSegment::highlightRange>(),
                  "The highlighted characters"),
    virtualMethod(kString, "callbackKey", thunk<&txSegment::callbackKey>(), "The link key"),
    virtualMethod("eTxCallbackType", "callbackType", thunk<&txSegment::callbackType>(), "The link kind"),
    virtualMethod("txParagraph", "paragraph", thunk<&txSegment::paragraph>(), "The owning paragraph"),
    virtualMethod(kQelTypeObject, "document", thunk<&txSegment::document>(), "The paragraph's document"),
    virtualMethod(kWindow, "da", thunk<&txSegment::da>(), "The document's window"),
    virtualMethod(kLong, "styleCodeToTextStyle", thunk<&txSegment::styleCodeToTextStyle>(),
                  "The text style of the style code"),
    virtualMethod(kVoid, "draw", thunk<&txSegment::draw>(), "Draw the piece"),
    virtualMethod(kVoid, "updateHighlighting", thunk<&txSegment::updateHighlighting>(),
                  "Repaint the piece when its highlight changed"),
    virtualMethod(kQelTypePoint, "identifyHighlightRange", thunk<&txSegment::identifyHighlightRange>(),
                  "The characters selected between two points"),
    parm(kQelTypePoint, "p1"),
    parm(kQelTypePoint, "p2"),
    virtualMethod(kQelTypeRectangle, "getHighlightRectangle", thunk<&txSegment::getHighlightRectangle>(),
                  "The rectangle covering the characters"),
    parm(kQelTypePoint, "character_range"),
    virtualMethod(kQelTypePoint, "getPoint", thunk<&txSegment::getPoint>(),
                  "A point inside the piece at a character"),
    parm(kLong, "offset"),
    parm(kBoolean, "firstCharacter"),
    endClass("txSegment.h"),
    end(),
};

// Obtains the id that phase2 and create pass on, so it has to run before both.
void phase1() { gTally_txSegmentID = Qel_FindOrAddObjectType("txSegment", 1); }

// Describes the class under the id from phase1, with its parent type and its size; sizeof follows
// changes to the fields by itself.
void phase2() {
  Qel_MakeID("txSegment", gTally_txSegmentID, kQelTypeObject, sizeof(txSegment), "Run of the record display",
             0, "");
}

void phase3() { Qel_TypeReg(kSegmentTable); }

// Initialising this constant hands the three phases to the library during static initialisation,
// without a call from elsewhere.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
