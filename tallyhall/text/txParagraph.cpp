// txParagraph: the markup of one field read into runs, and the runs laid
// out on lines, pages and clickable regions.
#include "text/txParagraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/tallyhall.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "text/TextFormat.h"
#include "text/txCallback.h"
#include "text/txDocView.h"
#include "text/txSegment.h"

// Turns the markup of one field into measured runs, then breaks the runs into pieces placed on
// lines. initializeSegments fills myOrigSegments with the runs, and doLayout builds mySegments
// from them, so the first must have run before the second. The pieces then serve drawing,
// selection, search, paging and the evening-out of highlights, which work on the rectangles that
// layout has set. The layout itself is a pen (x, y) moved by txLineLayout, which puts down a run
// whole or splits it at blanks. In compact mode an array and the document's last thumbnail carry
// the end of one paragraph to the next, so paragraphs must be laid out in document order.
std::int16_t gTally_txParagraphID = 0;

namespace {

// Since a null text becomes "", later tests such as *myLabel can read the first character without
// a null check.
const char *orEmpty(const char *text) { return text ? text : ""; }

// Appends to a list made with spare room; count is what it holds.
void append(cQelArray *&list, std::int32_t &count, cQelObject *item, std::int32_t capacity) {
  // The list is made at the first append, so a null list means that nothing has been added yet.
  // Slots from count upward are spare until shrink cuts them off.
  if (!list)
    list = Qel_Array(gTally_txSegmentID, capacity);
  list->set(item, count++);
}

// contract takes the last index to keep (-1: none).
void shrink(cQelArray *list, std::int32_t count) {
  // With 3 items in a list of 10, the last index kept is 2. A null list stays null.
  if (list && list->nElements() > count)
    list->contract(count - 1, -1, -1);
}

// A thumbnail's rectangle holds only the picture; the height it needs on a line also has the
// font's leading in it.
double runHeight(txSegment *r) { return r->myIsThumbnail ? r->myThumbnailLineHeight : r->myRect->Height(); }
double runWidth(txSegment *r) { return r->myRect->Width(); }

// Y positions are sums and differences of doubles, so two pieces count as being on one line when
// they differ by less than a billionth.
bool sameY(double a, double b) { return std::fabs(a - b) < 1e-9; }

} // namespace

// ---- Construction and accessors ----

txParagraph::txParagraph(txDocView *doc, const char *label, const char *rawtext, std::int32_t level,
                         cQelArray *explicitCallbacks, const char *callbackLabel)
    : myDoc(doc), myLabel(Qel_CopyString(orEmpty(label))), myRawText(Qel_CopyString(orEmpty(rawtext))),
      myOrigSegments(nullptr), mySegments(nullptr), myExplicitCallbacks(explicitCallbacks), myNumSegments(0),
      myParaLevel(level), myYPos(0), myHeight(0), myCallbackLabel(Qel_CopyString(orEmpty(callbackLabel))) {}

txParagraph *txParagraph::create(txDocView *doc, const char *label, const char *rawtext, std::int32_t level,
                                 cQelArray *explicitCallbacks, const char *callbackLabel) {
  auto *paragraph = Qel_CreateInstance<txParagraph>(gTally_txParagraphID, doc, label, rawtext, level,
                                                    explicitCallbacks, callbackLabel);
  return paragraph;
}

// This also raises myNumSegments, the count by which the other methods walk the pieces; the list
// itself may be longer until doLayout shrinks it.
void txParagraph::appendPiece(txSegment *segment) { append(mySegments, myNumSegments, segment, 10); }

// Only the stored text changes. The runs and pieces keep the old label until initializeSegments
// and doLayout are run again.
void txParagraph::labelSet(std::int32_t dispatch, const char *text) {
  TALLY_CALLUP_VOID("labelSet", 2, text);
  myLabel = Qel_CopyString(orEmpty(text));
}

// As with the label, runs made from the old text stay in place until initializeSegments reads the
// markup again.
void txParagraph::rawTextSet(std::int32_t dispatch, const char *text) {
  TALLY_CALLUP_VOID("rawTextSet", 2, text);
  myRawText = Qel_CopyString(orEmpty(text));
}

// Kept for subclasses; the layout sets the position itself.
void txParagraph::setYPos(std::int32_t dispatch, double ypos) {
  TALLY_CALLUP_VOID("setYPos", 2, ypos);
  // Pieces already laid out are not moved along with it.
  myYPos = ypos;
}

txDocView *txParagraph::doc(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(txDocView, "doc", 1);
  return myDoc;
}

cQelWindow *txParagraph::da(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelWindow, "da", 1);
  return myDoc ? myDoc->da(1) : nullptr;
}

char *txParagraph::label(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("label", 1);
  return myLabel;
}

char *txParagraph::callbackLabel(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("callbackLabel", 1);
  return myCallbackLabel;
}

char *txParagraph::rawText(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("rawText", 1);
  return myRawText;
}

double txParagraph::yPos(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "yPos", 1);
  return myYPos;
}

double txParagraph::height(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "height", 1);
  return myHeight;
}

std::int32_t txParagraph::paraLevel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("paraLevel", 1);
  return myParaLevel;
}

std::int32_t txParagraph::createSegmentsAndLines(std::int32_t dispatch, double xpos, const char *str,
                                                 std::int32_t style) {
  TALLY_CALLUP_LONG("createSegmentsAndLines", 4, xpos, str, style);
  return 0;
}

char *txParagraph::revertSpecialChars(std::int32_t dispatch, const char *text) {
  TALLY_CALLUP_STRING("revertSpecialChars", 2, text);
  std::string reverted = Tx_RevertSpecialChars(orEmpty(text));
  // Text that needs no change comes back as the caller's own pointer, and changed text as a new
  // string, so a caller cannot count on getting a copy. A null text fails this test and gets a new
  // string.
  if (text && reverted == text)
    return const_cast<char *>(text);
  return Qel_NewString(reverted.data(), reverted.size());
}

// ---- Markup into runs ----

namespace {

// The font a run of the style is measured in.
void measuringFontSet(txDisplay &display, const char *family, double size, std::int32_t style) {
  // From a base size of 12, a superscript is measured at 9 and large text at 15. Links are
  // measured underlined, and for the remaining styles only the bold and italic bits reach the
  // font.
  switch (style) {
  case kTxStyleSuperscript: return display.fontSet(family, size - 3, cwStyleNormal);
  case kTxStyleLarge: return display.fontSet(family, size + 3, cwStyleNormal);
  case kTxStyleLink:
  case kTxStyleUnderline: return display.fontSet(family, size, cwStyleUnderline);
  default: return display.fontSet(family, size, style & (cwStyleBold | cwStyleItalic));
  }
}

} // namespace

namespace {

// A null or empty label gives false. The answer tells a bare name from a label with its own blank,
// which decides the measured width, the gap at layout and the tab in copied text.
bool endsInBlank(const char *label) {
  const std::size_t n = label ? std::strlen(label) : 0;
  return n > 0 && (label[n - 1] == ' ' || label[n - 1] == '\t');
}

} // namespace

// Builds the runs and returns the width of the label, or 0 when there is none to show. The label,
// if shown, is run 0, and the layout finds it there by repeating the same test; runs must
// therefore be rebuilt when the document starts or stops showing labels.
double txParagraph::initializeSegments(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "initializeSegments", 1);
  txDocDisplay display(myDoc);
  char *family = Qel_CopyString(display->fontFamily());
  double size = display->fontSize();
  // Taken from the base font before a run's style is set, so text runs share one height and a
  // large or superscript run does not change the height of its line.
  double lineHeight = display->fontAscent() + display->fontDescent() + display->fontLeading();
  bool printing = myDoc->forPrinting(1) != 0;
  // The list must be null here, or append would write over the old list from index 0 and leave its
  // tail in place.
  myOrigSegments = nullptr;
  std::int32_t count = 0;
  auto measure = [&](txSegment *r) {
    measuringFontSet(*display, family, size, r->myStyle);
    double width = display->stringWidth(r->myCleanText, 0, r->myCleanTextLen);
    // Read while the run's own font is still set. Ascenders can thus differ within a line, which
    // fixBackgroundRectangles evens out later.
    r->ascenderSet(1, display->fontAscent());
    r->rectSet(1, cQelRectangle::create(0, 0, width, lineHeight));
    // Back to the normal style, so that the "X" below and the next run do not inherit this run's
    // font.
    display->fontSet(family, size, cwStyleNormal);
    return width;
  };
  double labelWidth = 0;
  if (*myLabel && myDoc->showsLabels(1)) {
    txSegment *r = txSegment::create(this, myLabel, kTxStyleBold);
    labelWidth = measure(r);
    // A label that is a bare name (no ": ") keeps the width of an "X"
    // between itself and the text, so the widest label does not touch it.
    if (!endsInBlank(myLabel))
      labelWidth += display->stringWidth("X", 0, 1);
    append(myOrigSegments, count, r, 10);
  }
  for (const txMarkupRun &m : Tx_ParseMarkup(myRawText, *display)) {
    txSegment *r = txSegment::create(this, m.text.c_str(), m.style);
    r->beginsNewLineSet(1, m.beginsNewLine);
    r->callbackTypeSet(1, m.callbackType);
    r->callbackKeySet(1, m.key.c_str());
    if (!m.thumbnail) {
      measure(r);
      // The order matters: the run must be measured first, because its width may become its extra
      // width, and must not be appended yet, because count has to be the index it is about to get.
      checkForTightCoupling(1, count, r);
      append(myOrigSegments, count, r, 10);
      continue;
    }
    // Thumbnails skip the coupling check, so a line may break before a picture even when the text
    // touches it.
    std::int32_t w = 0, h = 0;
    display->thumbnailSize(m.text.c_str(), &w, &h);
    // The picture's size is in pixels and is turned into the display's units; on paper it is also
    // scaled by the printer-to-screen ratio.
    double scale = printing ? display->printerToScreen() : 1.0;
    double width = w * display->pixelWidth() * scale, height = h * display->pixelHeight() * scale;
    r->isThumbnailSet(1, 1);
    r->ascenderSet(1, display->fontAscent());
    r->rectSet(1, cQelRectangle::create(0, 0, width, height));
    r->thumbnailLineHeightSet(1, display->fontLeading() + height);
    append(myOrigSegments, count, r, 10);
  }
  shrink(myOrigSegments, count);
  return labelWidth;
}

// Runs that touch without a space stay on one line: the run before is not
// split after, and the new run's first word travels with it.
void txParagraph::checkForTightCoupling(std::int32_t dispatch, std::int32_t idx, txSegment *segment) {
  TALLY_CALLUP_VOID("checkForTightCoupling", 3, idx, segment);
  // The first run has nothing to be glued to, and a run that starts a new line must not be held to
  // the line before.
  if (idx < 1 || !segment || segment->myBeginsNewLine)
    return;
  const char *text = segment->myCleanText;
  if (!*text || *text == ' ' || *text == '\t')
    return;
  txSegment *previous = run(idx - 1);
  if (previous->myIsThumbnail || previous->myCleanTextLen < 1)
    return;
  // A line may break after a blank or one of these marks. A run ending in "well-" can be left
  // behind by a following "known", while "un" followed by "known" cannot.
  if (std::strchr(" \t-.,:;", previous->myCleanText[previous->myCleanTextLen - 1]))
    return;
  previous->doNotSplitAfterMeSet(1, 1);
  const char *space = std::strchr(text, ' ');
  if (!space) {
    // Without a space the whole run is one word, so its extra width equals its full width. The
    // layout takes that equality as the sign that the chain of glued runs may go on through this
    // run.
    segment->extraWidthSet(1, segment->myRect->Width());
    return;
  }
  txDocDisplay display(myDoc);
  // For a run "ing on" after "walk", only the width of "ing" has to fit beside the run before;
  // "on" may go to the next line.
  segment->extraWidthSet(1, display->stringWidth(text, 0, static_cast<std::int32_t>(space - text)));
}

// ---- Line layout ----

namespace {

// The window's font as it was, set back when the scope ends.
struct BaseFontScope {
  explicit BaseFontScope(txDisplay &d)
      : display(d), family(Qel_CopyString(d.fontFamily())), size(d.fontSize()), style(d.fontStyle()) {}
  // Being in the destructor, this also covers the early return in wrap. Copying is ruled out
  // above, since a second copy would set the font back twice.
  ~BaseFontScope() { display.fontSet(family, size, style); }
  BaseFontScope(const BaseFontScope &) = delete;
  BaseFontScope &operator=(const BaseFontScope &) = delete;
  txDisplay &display;
  char *family;
  double size;
  std::int32_t style;
};

} // namespace

// The state of one paragraph's layout, run by run.
class txLineLayout {
public:
  // The object holds references and lives for one layout only. The compact array may be null.
  txLineLayout(txParagraph &paragraph, txDisplay &target, cQelArray *compactInfo)
      : p(paragraph), doc(*paragraph.myDoc), display(target), info(compactInfo) {}

  double run(double ypos, std::int32_t hasFollowonSpacing);

private:
  // A missing or short array reads as false, and as 0 in compactValue, so a layout without the
  // array is an ordinary, non-compact one.
  bool compactFlag(std::int32_t i) const {
    return info && info->nElements() > i && info->getAny(i).toLogical();
  }
  double compactValue(std::int32_t i) const {
    return info && info->nElements() > i ? info->getAny(i).toDouble() : 0.0;
  }
  // What is written here is what setUp reads for the next paragraph given the same array.
  void compactSet(std::int32_t i, Any value) {
    if (info)
      info->set(value, i);
  }

  void setUp(double ypos);
  void placeWhole(txSegment *r, bool last);
  void wrap(txSegment *r, double glueExtra, bool last);
  void endParagraph();
  void backgrounds(std::int32_t hasFollowonSpacing);
  double continuationStart() const;
  txSegment *makePiece(txSegment *r, const std::string &text, double width, double height);
  void addRegion(txSegment *r, txSegment *piece, bool advance);

  txParagraph &p;
  txDocView &doc;
  txDisplay &display;
  cQelArray *info;

  // compact allows paragraphs to share a line; continuing says that this one goes on where the
  // paragraph before it stopped.
  bool screen = true, compact = false, continuing = false, hasLabel = false;
  // W is the x that text may not pass, not a width counted from left. xw is the width of an "X",
  // the unit of the gaps and indents, and a thumbBottom of -1 means that no thumbnail stands
  // beside the text.
  double W = 0, xw = 0, hang = 0, labelCol = 0, left = 0, margin = 0, thumbBottom = -1;
  txSegment *T = nullptr;
  // The pen and the height of the line being filled. y is the line's top and moves only when a
  // line is closed. indentX stays at -1 unless a labelled compact paragraph starts its own line.
  double x = 0, y = 0, lineH = 0, indentX = -1;
  // Index in the explicit callbacks of the entry for the next link.
  std::int32_t linkIndex = 0;
  // newLineTaken is raised at a line break and used up by the next piece made, first is used up by
  // the first piece of all, and wrapped stays set once some run has not fitted.
  bool newLineTaken = false, first = true, wrapped = false;
};

void txLineLayout::setUp(double ypos) {
  p.myYPos = y = ypos;
  screen = display.isScreen();
  // On paper one unit is kept free on both sides: on a page 8.5 wide, text runs from 1 to 7.5. On
  // screen the left edge is 0 and one "X" is left free at the right.
  margin = screen ? 0.0 : 1.0;
  W = display.width();
  display.fontSet(display.fontFamily(), display.fontSize(), display.fontStyle());
  xw = display.stringWidth("X", 0, 1);
  // A screen width of 0.1 or less, or above 5, is replaced by 0.625, which makes the hanging
  // indent 1.875.
  if (screen && (xw > 5.0 || xw <= 0.1))
    xw = 0.625;
  hang = doc.doesHangingIndents(1) ? 3 * xw : 0;
  labelCol = doc.doesAlignedText(1) ? doc.maxLabelWidth(1) : 0;
  T = doc.compactLastThumbnail(1);
  if (T) {
    txParagraph *tp = T->myParagraph;
    // A thumbnail whose paragraph ends above ypos is forgotten. Otherwise the text starts two "X"
    // widths to the right of it: a picture paragraph at 10 with height 50 still stands beside a
    // paragraph starting at 40, and thumbBottom becomes 60.
    if (tp->myYPos + tp->myHeight < ypos) {
      doc.setCompactLastThumbnail(1, nullptr);
      T = nullptr;
    } else {
      thumbBottom = tp->myYPos + tp->myHeight;
      left = T->myRect->X() + T->myRect->Width() + 2 * xw;
    }
  }
  if (!T)
    left = margin;
  W -= screen ? xw : 1.0;
  compact = compactFlag(kTxCompactOn);
  hasLabel = *p.myLabel && doc.showsLabels(1);
  // The paragraph joins the line before only if all its runs fit there. With the next x at 20,
  // runs of 8 and 15 reach 43, which fits a limit of 60. The top then becomes that line's top
  // instead of ypos.
  if (compact && compactFlag(kTxCompactRoomLeft)) {
    double sum = compactValue(kTxCompactNextX);
    for (std::int32_t i = 0; i < p.runCount(); ++i)
      sum += runWidth(p.run(i));
    if (sum <= W) {
      continuing = true;
      left = compactValue(kTxCompactNextX);
      p.myYPos = y = compactValue(kTxCompactLineTop);
    } else if (T) {
      // Text beside a thumbnail starts at the thumbnail's top.
      std::int32_t self = -1;
      // A paragraph not found in the document leaves self at -1 and the first one has 0; neither
      // has a paragraph before it to compare with the thumbnail's.
      for (std::int32_t i = 0; i < doc.numParagraphs(1); ++i)
        if (doc.paragraph(1, i) == &p)
          self = i;
      if (self > 0 && doc.paragraph(1, self - 1) == T->myParagraph)
        p.myYPos = y = compactValue(kTxCompactLineTop);
    }
  }
  x = left;
}

// Where a wrapped line begins. The answer depends on y, so y must already be on the new line:
// beside a thumbnail the compact indent holds, and from its bottom downward the text goes back to
// near the left margin.
double txLineLayout::continuationStart() const {
  if (indentX < 0)
    return left + labelCol + hang;
  if (thumbBottom > 0 && y >= thumbBottom)
    return 2 * xw + margin;
  return indentX;
}

// Puts a piece at the pen but does not move the pen; the caller advances x or y. Each part of a
// split run gets the run's whole text, key and type, so a part of a link still leads to the full
// target.
txSegment *txLineLayout::makePiece(txSegment *r, const std::string &text, double width, double height) {
  txSegment *piece = txSegment::create(&p, text.c_str(), r->myStyle);
  piece->rectSet(1, cQelRectangle::create(x, y, width, height));
  // The flag marks the first piece after a line break. Copied and searched text puts a blank
  // there, because wrapping drops the one at the break.
  piece->isIndentedSet(1, newLineTaken);
  piece->isFirstInParagraphSet(1, first);
  newLineTaken = false;
  first = false;
  piece->unsplitTextSet(1, r->myCleanText);
  piece->callbackKeySet(1, r->myCallbackKey);
  piece->callbackTypeSet(1, r->myCallbackType);
  piece->ascenderSet(1, r->myAscender);
  piece->isThumbnailSet(1, r->myIsThumbnail);
  piece->thumbnailLineHeightSet(1, r->myThumbnailLineHeight);
  p.appendPiece(piece);
  return piece;
}

// A link piece becomes a clickable region holding the piece's rectangle.
void txLineLayout::addRegion(txSegment *r, txSegment *piece, bool advance) {
  if (r->myStyle != kTxStyleLink)
    return;
  const char *label = *p.myLabel ? p.myLabel : p.myCallbackLabel;
  cQelArray *list = p.myExplicitCallbacks;
  // Without an explicit list, the region takes the run's full text, type and key, even when the
  // piece is only a part of the link.
  if (!list) {
    txCallback *region = txCallback::create(r->myCleanText, label, piece->myRect);
    region->setCallbackType(1, r->myCallbackType);
    region->setCallbackKey(1, r->myCallbackKey);
    doc.addCallback(1, region);
    return;
  }
  std::int32_t n = list->nElements();
  // Explicit callbacks are matched to links by order alone. A link past the end of the list, or
  // one with a null entry, gets the text "ERROR".
  const char *text = linkIndex < n && list->getString(linkIndex) ? list->getString(linkIndex) : "ERROR";
  doc.addCallback(1, txCallback::create(text, label, piece->myRect));
  // wrap passes false and advances once at its end, so a link split into three pieces gives three
  // regions on one entry, and the next link takes the next entry.
  if (advance && linkIndex < n)
    ++linkIndex;
}

void txLineLayout::placeWhole(txSegment *r, bool last) {
  txSegment *piece = makePiece(r, r->myCleanText, runWidth(r), r->myRect->Height());
  // The piece's rectangle keeps the picture's own height, while the line grows by the height with
  // leading.
  lineH = std::max(lineH, runHeight(r));
  addRegion(r, piece, true);
  x += runWidth(r);
  if (last)
    endParagraph();
}

// Fills lines greedily, word by word, for a run that does not fit as a whole. glueExtra is the
// width of the following words that must not be parted from this run. For the last run it closes
// the line itself, as endParagraph is reached only through placeWhole.
void txLineLayout::wrap(txSegment *r, double glueExtra, bool last) {
  wrapped = true;
  compactSet(kTxCompactRoomLeft, Any(0));
  double runH = runHeight(r), rectH = r->myRect->Height();
  std::vector<std::string> words;
  std::vector<double> widths;
  BaseFontScope font(display);
  // A thumbnail is a single word that cannot be split.
  if (r->myIsThumbnail) {
    words.push_back(r->myCleanText);
    widths.push_back(runWidth(r));
  } else {
    display.fontSet(font.family, font.size, txSegment::TextStyleOf(r->myStyle, screen));
    std::string text = r->myCleanText, word;
    // The added blank pushes out the last word. Several blanks in a row count as one break, and a
    // tab stays inside its word.
    for (char c : text + " ") {
      if (c != ' ') {
        word += c;
        continue;
      }
      if (!word.empty())
        words.push_back(word);
      word.clear();
    }
    // One leading blank is kept on the first word, so "  and so" becomes " and" and "so" and stays
    // apart from the run before it.
    if (!words.empty() && text[0] == ' ')
      words[0] = " " + words[0];
    for (const std::string &w : words)
      widths.push_back(display.stringWidth(w.c_str(), 0, static_cast<std::int32_t>(w.size())));
  }
  if (words.empty())
    return;
  // Widening the last word makes it move to the next line together with the glued words when these
  // would not fit behind it.
  widths.back() += glueExtra;
  double sw = display.stringWidth(" ", 0, 1);
  auto textWidth = [&](const std::string &text) {
    return r->myIsThumbnail ? runWidth(r)
                            : display.stringWidth(text.c_str(), 0, static_cast<std::int32_t>(text.size()));
  };
  auto joined = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t j = from; j < to; ++j)
      text += (j > from ? " " : "") + words[j];
    return text;
  };
  std::size_t start = 0;
  // start is the first word not yet placed, k the number of words that fit on the current line,
  // and acc their width with a blank after each. A pass either uses up words or moves x left to
  // the start of a line, and so the loop ends.
  while (start < words.size()) {
    double acc = 0;
    std::size_t k = 0;
    bool restart = false;
    for (std::size_t j = start; j < words.size() && !restart; ++j) {
      // With x at 50, a blank of 1 and a limit of 60, words of 4 and 5 end exactly at 60 and fit;
      // a third of 3 would end at 64, so the line is cut after two.
      if (x + acc + widths[j] > W) {
        restart = true;
        if (k >= 1) {
          std::string text = joined(start, start + k);
          addRegion(r, makePiece(r, text, textWidth(text), rectH), false);
          start += k;
          // y moves before continuationStart is asked, since that compares the new y with the
          // thumbnail's bottom.
          y += lineH;
          x = continuationStart();
          newLineTaken = true;
          if (start < words.size())
            lineH = runH;
          break;
        }
        // From here on not even one word fits, so the same word is tried again on a fresh line. In
        // compact mode the line goes to near the margin if it will lie below the thumbnail, or
        // else to the indent. Both tests ask for x to be right of the new start, so neither can
        // repeat for ever.
        if (compact && indentX >= 0 && x > 2 * xw + margin && thumbBottom > 0 && y + lineH >= thumbBottom) {
          y += lineH;
          lineH = runH;
          x = 2 * xw + margin;
          newLineTaken = true;
        } else if (compact && indentX >= 0 && x > indentX && (thumbBottom <= 0 || y + lineH < thumbBottom)) {
          y += lineH;
          lineH = runH;
          x = indentX;
          newLineTaken = true;
        } else if (x <= left + labelCol + hang) {
          // A word longer than the line stands alone and overflows it.
          addRegion(r, makePiece(r, words[start], widths[start], rectH), false);
          ++start;
          y += lineH;
          lineH = 0;
          x = continuationStart();
          newLineTaken = true;
          if (start < words.size())
            lineH = runH;
        } else {
          y += lineH;
          lineH = runH;
          x = left + labelCol + hang;
          newLineTaken = true;
        }
        break;
      }
      // Only words that fit raise the line's height; a run pushed to the next line does not
      // stretch the line it left.
      lineH = std::max(lineH, runH);
      ++k;
      acc += widths[j] + sw;
      if (j + 1 < words.size())
        continue;
      std::string text = joined(start, words.size());
      std::string whole = r->myCleanText;
      // Joining the words has dropped the run's closing blank. It is put back when another run
      // follows, so "see " keeps its distance from the link after it.
      if (!last && whole.size() > 1 && whole.back() == ' ')
        text += ' ';
      double width = textWidth(text);
      addRegion(r, makePiece(r, text, width, rectH), false);
      x += width;
      // The last line is closed here, so that y ends below it and run can return it.
      if (last) {
        y += lineH;
        lineH = 0;
      }
      start = words.size();
    }
  }
  // The link as a whole has used one entry, however many pieces it became.
  if (r->myStyle == kTxStyleLink && p.myExplicitCallbacks && linkIndex < p.myExplicitCallbacks->nElements())
    ++linkIndex;
}

void txLineLayout::endParagraph() {
  double gap = display.inInches() ? 0.5 : 5.0;
  // The next paragraph may join this line only if no run was wrapped and there is room for more
  // than the gap and the label column. With x at 30, no column, a gap of 5 and a limit of 60, it
  // may, and it would start two "X" widths after 30.
  if (compact && !wrapped && x + labelCol + gap < W) {
    compactSet(kTxCompactRoomLeft, Any(1));
    compactSet(kTxCompactLineTop, Any(y));
    x += 2 * xw;
    compactSet(kTxCompactNextX, Any(x));
    txSegment *lastPiece = p.myNumSegments ? p.piece(p.myNumSegments - 1) : nullptr;
    // Remembered so that the setUp of later paragraphs can place their text beside the picture.
    if (lastPiece && lastPiece->myIsThumbnail)
      doc.setCompactLastThumbnail(1, lastPiece);
  } else {
    compactSet(kTxCompactRoomLeft, Any(0));
  }
  if (!compact) {
    y += lineH;
    lineH = 0;
    return;
  }
  double bottom = y + lineH;
  txSegment *lastPiece = p.myNumSegments ? p.piece(p.myNumSegments - 1) : nullptr;
  // Paragraphs on one line can differ in height, so the line's bottom is that of the tallest. If
  // an earlier one runs from 10 to 16 and this one from 10 to 13, the next starts at 16. The
  // thumbnail's own paragraph is left out, or text could not go on beside the picture.
  if (!lastPiece || !lastPiece->myIsThumbnail) {
    std::int32_t self = -1;
    for (std::int32_t i = 0; i < doc.numParagraphs(1); ++i)
      if (doc.paragraph(1, i) == &p)
        self = i;
    txParagraph *thumbParagraph = T ? T->myParagraph : nullptr;
    for (std::int32_t i = self - 1; i >= 0; --i) {
      txParagraph *earlier = doc.paragraph(1, i);
      if (!earlier || earlier->myYPos < y || earlier == thumbParagraph)
        break;
      bottom = std::max(bottom, earlier->myYPos + earlier->myHeight);
    }
  }
  y = bottom;
  lineH = 0;
}

void txLineLayout::backgrounds(std::int32_t hasFollowonSpacing) {
  // Printed pieces have no background rectangle, which is why later methods test for null.
  if (doc.forPrinting(1))
    return;
  for (std::int32_t k = 0; k < p.myNumSegments; ++k) {
    txSegment *piece = p.piece(k);
    cQelRectangle *r = piece->myRect;
    double height = piece->myIsThumbnail ? piece->myThumbnailLineHeight : r->Height();
    // Pieces that reach the paragraph's end also cover the spacing below it, so a highlight has no
    // gap there. With a piece from 10 to 14, an end at 14 and a spacing of 2, the height becomes
    // 6. This needs the final y, hence the call after all runs are placed.
    if (hasFollowonSpacing && sameY(r->Y() + height, y))
      height += doc.spacing(1);
    piece->backgroundRectSet(1, cQelRectangle::create(r->X(), r->Y(), r->Width(), height));
  }
}

// Places the runs in order, each whole if it fits with the words glued to it and wrapped
// otherwise. Returns the y below the paragraph; one without runs has height 0.
double txLineLayout::run(double ypos, std::int32_t hasFollowonSpacing) {
  setUp(ypos);
  std::int32_t n = p.runCount();
  for (std::int32_t i = 0; i < n; ++i) {
    txSegment *r = p.run(i);
    // Run 1 is the first text after the label. In an aligned layout a label 6 wide with a column
    // of 10 puts the text at 10; in a compact or unaligned one a bare name only gets one "X" of
    // room.
    if (hasLabel && i == 1) {
      if (!compact && x - left < labelCol)
        x = left + labelCol;
      else if ((compact || labelCol == 0) && !endsInBlank(p.myLabel))
        x += xw; // a bare name never touches its text
      // A continuing paragraph keeps -1, because it was let onto the line only when all of it fits
      // there.
      if (compact && !continuing)
        indentX = left + 2 * xw;
    }
    if (i == 0)
      lineH = runHeight(r);
    // An explicit break at the start of a line is ignored.
    if (r->myBeginsNewLine && (indentX >= 0 ? x > indentX : x > left + labelCol)) {
      y += 1.5 * lineH;
      lineH = runHeight(r);
      if (indentX < 0)
        x = left + labelCol;
      else
        x = thumbBottom > 0 && y >= thumbBottom ? 2 * xw + margin : indentX;
      newLineTaken = true;
    }
    double right = x + runWidth(r);
    if (r->myDoNotSplitAfterMe) {
      // Adds the glued first words that follow. For "foo" of 6, "bar" of 5 and "baz qux" with an
      // extra width of 5, the chain needs 16 from x. It ends at "baz qux", which has a blank of
      // its own to break at.
      for (std::int32_t j = i + 1; j < n; ++j) {
        txSegment *next = p.run(j);
        right += next->myExtraWidth;
        if (!next->myDoNotSplitAfterMe || runWidth(next) > next->myExtraWidth)
          break;
      }
    }
    bool last = i + 1 == n;
    if (right <= W)
      placeWhole(r, last);
    else
      wrap(r, right - (x + runWidth(r)), last);
  }
  backgrounds(hasFollowonSpacing);
  // setUp may have moved myYPos up to the line before, so the height counts from there and not
  // from ypos.
  p.myHeight = y - p.myYPos;
  return y;
}

double txParagraph::doLayout(std::int32_t dispatch, double ypos, std::int32_t hasFollowonSpacing,
                             cQelArray *compactInfo) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "doLayout", 4, ypos, hasFollowonSpacing, compactInfo);
  // The pieces are dropped and made anew while the runs stay untouched, so a new width needs only
  // another layout. Link regions are added to the document each time, and none are removed here.
  myNumSegments = 0;
  mySegments = nullptr;
  txDocDisplay display(myDoc);
  double result = txLineLayout(*this, *display, compactInfo).run(ypos, hasFollowonSpacing);
  shrink(mySegments, myNumSegments);
  return result;
}

// ---- Pages ----

double txParagraph::paginate(std::int32_t dispatch, double page_height, double adjust_ypos) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "paginate", 3, page_height, adjust_ypos);
  // Works line by line, so the pieces of a line land on the same page. adjust_ypos is what is
  // taken off a layout y to get its place on the page, and the returned value must be passed to
  // the next paragraph. The rectangles are moved in place, so a second call needs a new layout
  // first.
  for (std::int32_t k = 0; k < myNumSegments;) {
    double top = piece(k)->myRect->Y();
    std::int32_t end = k + 1;
    while (end < myNumSegments && piece(end)->myRect->Y() <= top)
      ++end;
    double h = 0;
    for (std::int32_t j = k; j < end; ++j)
      h = std::max(h, piece(j)->myRect->Height());
    // A line never ends within half an inch of the page's foot.
    if (top - adjust_ypos + h > page_height - 0.5) {
      // The line becomes the first of a new page, at 1 from its top. On a page of 11, a line at
      // 10.4 with height 0.2 would end at 10.6, beyond 10.5, so the adjustment becomes 9.4.
      adjust_ypos = top - 1.0;
      myDoc->setCurrentPage(1, myDoc->currentPage(1) + 1);
    }
    for (std::int32_t j = k; j < end; ++j) {
      cQelRectangle *r = piece(j)->myRect;
      r->MoveTo(r->X(), r->Y() - adjust_ypos);
      piece(j)->pageNumberSet(1, myDoc->currentPage(1));
    }
    k = end;
  }
  return adjust_ypos;
}

double txParagraph::bottomYPos(std::int32_t dispatch) {
  TALLY_CALLUP_(Qel_DoubleCallUp, "bottomYPos", 1);
  // A paragraph without pieces answers -1, which is no valid bottom.
  if (myNumSegments == 0)
    return -1;
  double lastY = piece(myNumSegments - 1)->myRect->Y();
  double bottom = -1;
  for (std::int32_t k = 0; k < myNumSegments; ++k) {
    cQelRectangle *r = piece(k)->myRect;
    // The tallest piece on the last line counts, which need not be the last piece.
    if (sameY(r->Y(), lastY))
      bottom = std::max(bottom, r->Y() + r->Height());
  }
  return bottom;
}

// ---- Screen finish ----

void txParagraph::fixBackgroundRectangles(std::int32_t dispatch, txParagraph *nextParagraph) {
  TALLY_CALLUP_VOID("fixBackgroundRectangles", 2, nextParagraph);
  // Without background rectangles, as after a layout for printing, there is nothing to even out.
  // The next paragraph must be laid out already for its first piece to be found below.
  if (myNumSegments == 0 || !piece(0)->myBackgroundRect)
    return;
  auto bg = [&](std::int32_t k) { return piece(k)->myBackgroundRect; };
  // Pieces of one line share its height and its baseline.
  for (std::int32_t k = 0; k < myNumSegments;) {
    std::int32_t end = k + 1;
    while (end < myNumSegments && sameY(bg(end)->Y(), bg(k)->Y()))
      ++end;
    if (end - k > 1) {
      double height = 0, ascender = 0;
      for (std::int32_t j = k; j < end; ++j) {
        // With ascenders of 3 and 4 on a line, both pieces get 4 and so stand on one baseline.
        height = std::max(height, bg(j)->Height());
        ascender = std::max(ascender, piece(j)->myAscender);
      }
      for (std::int32_t j = k; j < end; ++j) {
        bg(j)->SetSize(bg(j)->Width(), height);
        piece(j)->ascenderSet(1, ascender);
      }
    }
    k = end;
  }
  // No gaps between pieces, and lines reach the left edge.
  for (std::int32_t k = 0; k < myNumSegments; ++k) {
    cQelRectangle *r = bg(k);
    if (k > 0 && !sameY(r->Y(), bg(k - 1)->Y())) {
      // The width grows by X before the move sets X to 0: a rectangle at 12 with width 20 becomes
      // one at 0 with width 32. Piece 0 is left alone, as another paragraph may stand to its left
      // on the same line.
      r->SetSize(r->Width() + r->X(), r->Height());
      r->MoveTo(0, r->Y());
    }
    if (k + 1 < myNumSegments && sameY(bg(k + 1)->Y(), r->Y())) {
      // The width runs up to the next piece's left edge, measured from this piece's X after any
      // move above.
      r->SetSize(bg(k + 1)->X() - r->X(), r->Height());
      continue;
    }
    // In compact mode the next paragraph may go on along this line; the last piece then reaches up
    // to its first.
    if (k + 1 == myNumSegments && nextParagraph && nextParagraph->myNumSegments > 0) {
      cQelRectangle *nextBg = nextParagraph->piece(0)->myBackgroundRect;
      if (nextBg && sameY(nextBg->Y(), r->Y()))
        r->SetSize(nextBg->X() - r->X(), r->Height());
    }
  }
}

void txParagraph::centerThumbnails(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("centerThumbnails", 1);
  // Nothing moves unless the paragraph begins with a thumbnail and holds nothing else but blanks;
  // the loop below gives up at the first visible text.
  if (!myDoc->centerThumbnails(1) || myNumSegments == 0 || !piece(0)->myIsThumbnail)
    return;
  for (std::int32_t k = 1; k < myNumSegments; ++k) {
    txSegment *s = piece(k);
    if (!s->myIsThumbnail && std::strspn(s->myCleanText, " \t") != std::strlen(s->myCleanText))
      return;
  }
  txDocDisplay display(myDoc);
  double width = display->width();
  for (std::int32_t k = 0; k < myNumSegments;) {
    double lineY = piece(k)->myRect->Y();
    std::int32_t end = k + 1, lastThumb = k;
    // A group is one row of pictures with the blanks among and after them; only a picture on a
    // lower line starts the next group.
    while (end < myNumSegments && !(piece(end)->myIsThumbnail && piece(end)->myRect->Y() > lineY)) {
      if (piece(end)->myIsThumbnail)
        lastThumb = end;
      ++end;
    }
    cQelRectangle *firstRect = piece(k)->myRect, *lastRect = piece(lastThumb)->myRect;
    // The free room is what the span from the first to the last picture leaves. Pictures from 0 to
    // 30 on a width of 80 leave 50, so the row shifts by 25. A row wider than the display stays
    // where it is.
    double free = width - (lastRect->X() + lastRect->Width() - firstRect->X());
    if (free > 0) {
      double shift = free / 2 - firstRect->X();
      for (std::int32_t j = k; j < end; ++j) {
        // Both rectangles move by the same shift, so the highlight stays on its picture.
        for (cQelRectangle *r : {piece(j)->myRect, piece(j)->myBackgroundRect})
          if (r)
            r->MoveTo(r->X() + shift, r->Y());
      }
    }
    k = end;
  }
}

cQelPoint *txParagraph::startingPosition(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelPoint, "startingPosition", 1);
  // A paragraph without pieces has no position, so callers must expect null.
  if (myNumSegments == 0)
    return nullptr;
  cQelRectangle *r = piece(0)->myBackgroundRect ? piece(0)->myBackgroundRect : piece(0)->myRect;
  return cQelPoint::create(r->X(), r->Y());
}

// ---- Drawing ----

void txParagraph::draw(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("draw", 1);
  for (std::int32_t k = 0; k < myNumSegments; ++k)
    piece(k)->draw(1);
}

void txParagraph::updateHighlighting(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateHighlighting", 1);
  for (std::int32_t k = 0; k < myNumSegments; ++k)
    piece(k)->updateHighlighting(1);
}

// ---- Text ----

namespace {

char *collected(const std::string &text) { return Qel_NewString(text.data(), text.size()); }

bool selected(txSegment *s) {
  // The range's X is the first character and its Y the one after the last, so equal values select
  // nothing.
  return s->myHighlightRange && s->myHighlightRange->X() < s->myHighlightRange->Y();
}

} // namespace

char *txParagraph::asText(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("asText", 1);
  // Read from the runs and not the pieces, so the text has no trace of line breaks and needs no
  // layout. The label's run, if there is one, is included.
  std::string text;
  for (std::int32_t i = 0; i < runCount(); ++i)
    text += run(i)->myCleanText;
  return collected(text);
}

std::int32_t txParagraph::hasSelectedText(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("hasSelectedText", 1);
  for (std::int32_t k = 0; k < myNumSegments; ++k)
    if (selected(piece(k)))
      return 1;
  return 0;
}

char *txParagraph::getSelectedText(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getSelectedText", 1);
  std::string text;
  // A bare label (a field name without ": ") is set apart from its text
  // only by the label column; the copy keeps the two apart with a tab.
  const bool bareLabel = *myLabel && myDoc->showsLabels(1) && !endsInBlank(myLabel);
  for (std::int32_t k = 0; k < myNumSegments; ++k) {
    txSegment *s = piece(k);
    if (!selected(s))
      continue;
    auto from = static_cast<std::int32_t>(s->myHighlightRange->X());
    // The end is cut to the piece's length, and a start beyond it adds nothing.
    auto to = std::min(static_cast<std::int32_t>(s->myHighlightRange->Y()), s->myCleanTextLen);
    // Piece 1 follows the label, and the tab is added only if some of the label was selected too.
    // Elsewhere a piece taken from the start of a wrapped line gets the blank lost at the break:
    // "see the" and "file" give "see the file".
    if (k == 1 && bareLabel && !text.empty())
      text += '\t';
    else if (from == 0 && s->myIsIndented)
      text += ' ';
    text.append(s->myCleanText + from, static_cast<std::size_t>(std::max(0, to - from)));
  }
  return collected(text);
}

namespace {

// The pieces that the searchable text is made of, with where each starts
// in it (after its inserted space).
struct SearchPiece {
  txSegment *segment;
  std::int32_t start;
};

// Both the searched text and the way back from an offset to a piece come from here, so the offsets
// agree. The first piece and thumbnails are left out.
std::vector<SearchPiece> searchPieces(txParagraph &p, std::string *text) {
  std::vector<SearchPiece> pieces;
  for (std::int32_t k = 0; k < p.pieceCount(); ++k) {
    txSegment *s = p.piece(k);
    if (s->myIsFirstInParagraph || s->myIsThumbnail)
      continue;
    if (!pieces.empty() && s->myIsIndented)
      *text += ' ';
    // The start is noted after the inserted blank and before the text is added, so it points at
    // the piece's own first character.
    pieces.push_back({s, static_cast<std::int32_t>(text->size())});
    *text += s->myCleanText;
  }
  return pieces;
}

} // namespace

char *txParagraph::searchableString(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("searchableString", 1);
  std::string text;
  searchPieces(*this, &text);
  return collected(text);
}

// Turns a match in searchableString into two points, one for its first and one for its last
// character. The array has two slots, and either may hold null when its offset lies outside the
// text.
cQelArray *txParagraph::searchStringLocation(std::int32_t dispatch, std::int32_t offset,
                                             std::int32_t pattern_length) {
  TALLY_CALLUP_OBJECT(cQelArray, "searchStringLocation", 3, offset, pattern_length);
  std::string text;
  std::vector<SearchPiece> pieces = searchPieces(*this, &text);
  auto pointAt = [&](std::int32_t at, bool firstCharacter) -> cQelPoint * {
    for (std::size_t i = pieces.size(); i-- > 0;) {
      // Goes from the last piece backward. An inserted blank belongs to the piece after it: with
      // "abc" at 0 and "def" at 4, offset 3 falls to "def" and becomes its character 0, while
      // offset 2 stays in "abc".
      if (at < pieces[i].start - (i > 0 && pieces[i].segment->myIsIndented ? 1 : 0))
        continue;
      std::int32_t local = std::max(0, at - pieces[i].start);
      if (local > pieces[i].segment->myCleanTextLen)
        return nullptr;
      return pieces[i].segment->getPoint(1, local, firstCharacter);
    }
    return nullptr;
  };
  cQelArray *points = Qel_Array(kTallyIDPoint, 2);
  points->set(static_cast<cQelObject *>(pointAt(offset, true)), 0);
  // The last character is counted in: a match of 3 at offset 4 ends at 6.
  points->set(static_cast<cQelObject *>(pointAt(offset + pattern_length - 1, false)), 1);
  return points;
}

// ---- Registration ----

namespace {

txParagraph *Paragraph_init(cQelObject *, cQelObject *doc, char *label, char *rawtext, std::int32_t level,
                            cQelArray *explicitCallbacks, char *callbackLabel) {
  auto *view = dynamic_cast<txDocView *>(doc);
  // A null document is let through, but an object of another type is reported as an error.
  if (doc && !view)
    Qel_RuntimeError("txParagraph: the document is no txDoc");
  return Qel_NewForLanguage<txParagraph>(view, label, rawtext, level, explicitCallbacks, callbackLabel);
}

using namespace dvreg;

constexpr Type kWindow = kQelIDWindow;

// The parm rows belong to the constructor or method row above them and follow the order of its
// arguments, without the leading dispatch. A changed signature or field needs its rows changed
// too.
const cQelTypeReg kParagraphTable[] = {
    beginClass("txParagraph"),
    constructor("txParagraph", entry(&Paragraph_init), "Create a paragraph of the record display"),
    parm(kQelTypeObject, "doc"),
    parm(kString, "label"),
    parm(kString, "rawtext"),
    parm(kLong, "para_level"),
    parm(arrayOf(kString), "explicitCallbacks"),
    parm(kString, "callback_label"),
    field(kQelTypeObject, "myDoc", offsetOf(&txParagraph::myDoc)),
    field(kString, "myLabel", offsetOf(&txParagraph::myLabel)),
    field(kString, "myRawText", offsetOf(&txParagraph::myRawText)),
    field(arrayOf("txSegment"), "myOrigSegments", offsetOf(&txParagraph::myOrigSegments)),
    field(arrayOf("txSegment"), "mySegments", offsetOf(&txParagraph::mySegments)),
    field(arrayOf(kString), "myExplicitCallbacks", offsetOf(&txParagraph::myExplicitCallbacks)),
    field(kLong, "myNumSegments", offsetOf(&txParagraph::myNumSegments)),
    field(kLong, "myParaLevel", offsetOf(&txParagraph::myParaLevel)),
    field(kDouble, "myYPos", offsetOf(&txParagraph::myYPos)),
    field(kDouble, "myHeight", offsetOf(&txParagraph::myHeight)),
    field(kString, "myCallbackLabel", offsetOf(&txParagraph::myCallbackLabel)),
    virtualMethod(kVoid, "labelSet", thunk<&txParagraph::labelSet>(), "Set the label"),
    parm(kString, "label"),
    virtualMethod(kVoid, "rawTextSet", thunk<&txParagraph::rawTextSet>(),
                  "Set the field text with its markup"),
    parm(kString, "text"),
    virtualMethod(kVoid, "setYPos", thunk<&txParagraph::setYPos>(), "Set the top of the paragraph"),
    parm(kDouble, "ypos"),
    virtualMethod(kQelTypeObject, "doc", thunk<&txParagraph::doc>(), "The owning document"),
    virtualMethod(kWindow, "da", thunk<&txParagraph::da>(), "The document's window"),
    virtualMethod(kString, "label", thunk<&txParagraph::label>(), "The label"),
    virtualMethod(kString, "callbackLabel", thunk<&txParagraph::callbackLabel>(),
                  "The region label used when the label is empty"),
    virtualMethod(kString, "rawText", thunk<&txParagraph::rawText>(), "The field text with its markup"),
    virtualMethod(kDouble, "yPos", thunk<&txParagraph::yPos>(), "The top of the paragraph after layout"),
    virtualMethod(kDouble, "height", thunk<&txParagraph::height>(),
                  "The height of the paragraph after layout"),
    virtualMethod(kLong, "paraLevel", thunk<&txParagraph::paraLevel>(), "The group number, -1 for none"),
    virtualMethod(kDouble, "initializeSegments", thunk<&txParagraph::initializeSegments>(),
                  "Read the markup into runs; the label's width"),
    virtualMethod(kDouble, "doLayout", thunk<&txParagraph::doLayout>(),
                  "Lay the paragraph out from ypos; the y below it"),
    parm(kDouble, "ypos"),
    parm(kBoolean, "hasFollowonSpacing"),
    parm(arrayOf(kAny), "compactInfo"),
    virtualMethod(kLong, "createSegmentsAndLines", thunk<&txParagraph::createSegmentsAndLines>(),
                  "For subclasses"),
    parm(kDouble, "xpos"),
    parm(kString, "str"),
    parm(kLong, "style"),
    virtualMethod(kDouble, "paginate", thunk<&txParagraph::paginate>(), "Move the pieces onto printed pages"),
    parm(kDouble, "page_height"),
    parm(kDouble, "adjust_ypos"),
    virtualMethod(kDouble, "bottomYPos", thunk<&txParagraph::bottomYPos>(), "The bottom of the last line"),
    virtualMethod(kVoid, "draw", thunk<&txParagraph::draw>(), "Draw the pieces"),
    virtualMethod(kVoid, "updateHighlighting", thunk<&txParagraph::updateHighlighting>(),
                  "Repaint the pieces' highlight"),
    virtualMethod(kString, "asText", thunk<&txParagraph::asText>(), "The texts of the runs"),
    virtualMethod(kBoolean, "hasSelectedText", thunk<&txParagraph::hasSelectedText>(),
                  "Some piece is highlighted"),
    virtualMethod(kString, "getSelectedText", thunk<&txParagraph::getSelectedText>(), "The highlighted text"),
    virtualMethod(kString, "searchableString", thunk<&txParagraph::searchableString>(), "The text searched"),
    virtualMethod(arrayOf(kQelTypePoint), "searchStringLocation", thunk<&txParagraph::searchStringLocation>(),
                  "The points that span a match"),
    parm(kLong, "offset"),
    parm(kLong, "pattern_length"),
    virtualMethod(kQelTypePoint, "startingPosition", thunk<&txParagraph::startingPosition>(),
                  "The top-left corner of the first piece"),
    virtualMethod(kVoid, "fixBackgroundRectangles", thunk<&txParagraph::fixBackgroundRectangles>(),
                  "Even out the highlighting areas"),
    parm("txParagraph", "nextParagraph"),
    virtualMethod(kVoid, "centerThumbnails", thunk<&txParagraph::centerThumbnails>(),
                  "Centre lines that hold only thumbnails"),
    virtualMethod(kString, "revertSpecialChars", thunk<&txParagraph::revertSpecialChars>(),
                  "The escaped code characters restored"),
    parm(kString, "text"),
    virtualMethod(kVoid, "checkForTightCoupling", thunk<&txParagraph::checkForTightCoupling>(),
                  "Glue a new run to the run before it"),
    parm(kLong, "idx"),
    parm("txSegment", "segment"),
    endClass("txParagraph.h"),
    end(),
};

// The phases depend on their order: the ID found here is what phase2 describes, and create needs
// it as well.
void phase1() { gTally_txParagraphID = Qel_FindOrAddObjectType("txParagraph", 1); }

void phase2() {
  Qel_MakeID("txParagraph", gTally_txParagraphID, kQelTypeObject, sizeof(txParagraph),
             "Paragraph of the record display", 0, "");
}

void phase3() { Qel_TypeReg(kParagraphTable); }

// Setting this constant at load time is what hands the three phases over; its value is not used.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
