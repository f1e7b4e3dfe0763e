// The record display on fixed metrics: field-text markup into runs for the
// examples of the markup, the glue between touching runs, and the layout of
// paragraphs (wrapping, explicit breaks, overflowing words, links split
// over lines, pagination) with the selection ranges of placed pieces.
//
// Metrics: at size 10 a character is 0.5 wide (bold 0.6), a line 1.0 high
// (ascent 0.7, descent 0.2, leading 0.1); sizes scale them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "drovan/ports.h"
#include "drovan/system.h"
#include "text/TextFormat.h"
#include "text/txCallback.h"
#include "text/txDisplay.h"
#include "text/txDocView.h"
#include "text/txParagraph.h"
#include "text/txSegment.h"
#include "textlib.h"

namespace {

// Widths and heights are plain products of the current size and style, so each expected number
// below can be worked out by hand. fontSet changes the state that later measurements read; a width
// therefore depends on the last font set.
class FixedDisplay : public txDisplay {
public:
  const char *fontFamily() override { return "Fixed"; }
  double fontSize() override { return size; }
  std::int32_t fontStyle() override { return style; }
  void fontSet(const char *, double s, std::int32_t st) override {
    size = s;
    style = st;
  }
  double fontAscent() override { return 0.07 * size; }
  double fontDescent() override { return 0.02 * size; }
  double fontLeading() override { return 0.01 * size; }
  // Clamps count to the characters left after first, so a count that is too large measures to the
  // end and a start past the end gives 0. For "abc" from 1 with count 9, two characters remain: 2
  // * 0.05 * 10 = 1.0 in normal style, 1.2 in bold.
  double stringWidth(const char *text, std::int32_t first, std::int32_t count) override {
    auto n = static_cast<std::int32_t>(std::strlen(text));
    count = std::max(0, std::min(count, n - first));
    return count * 0.05 * size * ((style & cwStyleBold) ? 1.2 : 1.0);
  }
  double width() override { return surface; }
  bool isScreen() override { return screen; }
  // Tied to the same flag as isScreen, so a test that sets screen to false gets a printer
  // measuring in inches without further settings.
  bool inInches() override { return !screen; }
  double pixelWidth() override { return 0.1; }
  double pixelHeight() override { return 0.1; }
  double printerToScreen() override { return 2.0; }
  // Sizes are in pixels. For an unknown name the result is false and the outputs stay untouched,
  // so the caller may read them only after true.
  bool thumbnailSize(const char *name, std::int32_t *w, std::int32_t *h) override {
    auto it = thumbnails.find(name);
    if (it == thumbnails.end())
      return false;
    *w = it->second.first;
    *h = it->second.second;
    return true;
  }
  bool hasThumbnails() override { return !thumbnails.empty(); }
  // The extension is looked up with its dot, so tests have to insert ".mp3" and not "mp3".
  bool isMediaExtension(const char *extension) override { return media.count(extension) != 0; }

  double size = 10;
  std::int32_t style = 0;
  double surface = 20;
  bool screen = true;
  std::map<std::string, std::pair<std::int32_t, std::int32_t>> thumbnails;
  std::set<std::string> media;
};

// A document as the layout sees it; lives in the collected memory, so it
// holds its paragraphs and regions in plain slots.
class FixedDoc : public txDocView {
public:
  explicit FixedDoc(FixedDisplay *display) : myDisplay(display) {}

  cQelWindow *da(std::int32_t) override { return nullptr; }
  std::int32_t numParagraphs(std::int32_t) override { return myCount; }
  txParagraph *paragraph(std::int32_t, std::int32_t idx) override {
    return idx < myCount ? myParas[idx] : nullptr;
  }
  double maxLabelWidth(std::int32_t) override { return myMaxLabelWidth; }
  std::int32_t doesHangingIndents(std::int32_t) override { return myHanging; }
  std::int32_t doesAlignedText(std::int32_t) override { return myAligned; }
  std::int32_t showsLabels(std::int32_t) override { return myShowsLabels; }
  // Keeps the first 16 regions in the order they are added and drops later ones without notice; a
  // test with more regions needs more slots.
  void addCallback(std::int32_t, txCallback *cb) override {
    if (myRegionCount < 16)
      myRegions[myRegionCount++] = cb;
  }
  double spacing(std::int32_t) override { return 0.33; }
  std::int32_t currentPage(std::int32_t) override { return myPage; }
  txSegment *compactLastThumbnail(std::int32_t) override { return myThumbnail; }
  // Follows the display's flag, so the document and the display cannot disagree about printing.
  std::int32_t forPrinting(std::int32_t) override { return !myDisplay->screen; }
  void setCurrentPage(std::int32_t, std::int32_t page) override { myPage = page; }
  void setCompactLastThumbnail(std::int32_t, txSegment *t) override { myThumbnail = t; }
  std::int32_t centerThumbnails(std::int32_t) override { return myCenter; }
  void finishPage() override {}
  // Hands the layout the fixed display. da() returns null, so the document offers no window to
  // measure with.
  txDisplay *measuring() override { return myDisplay; }

  FixedDisplay *myDisplay;
  txParagraph *myParas[8] = {};
  std::int32_t myCount = 0;
  txCallback *myRegions[16] = {};
  std::int32_t myRegionCount = 0;
  double myMaxLabelWidth = 0;
  std::int32_t myHanging = 0, myAligned = 0, myShowsLabels = 0, myPage = 1, myCenter = 0;
  txSegment *myThumbnail = nullptr;
};

using CreateParagraph = txParagraph *(txDocView *, const char *, const char *, std::int32_t, cQelArray *,
                                      const char *);

class TextLayout : public testing::Test {
protected:
  // Runs once before the first test: the library must be loaded before create_ can be looked up,
  // and the root registered before SetUp stores a document in it.
  static void SetUpTestSuite() {
    Tally_LoadForTests();
    create_ = Tally_Function<CreateParagraph>("_ZN11txParagraph6createEP9txDocViewPKcS3_iP9cQelArrayS3_");
    // The collector sees the document through this root.
    Qel_MemRegisterRoot(&doc, sizeof doc);
  }
  // Every test gets a new document bound to its own display, with all switches at their defaults.
  // The pointer is static because its address is the collector's root; the previous document is
  // not deleted here but merely loses that reference.
  void SetUp() override { doc = new FixedDoc(&display); }

  // Splits the text into runs and measures them, but places nothing: pieces exist only after
  // doLayout. Fonts, thumbnails and the screen flag that should affect the runs must be set before
  // this call.
  txParagraph *paragraph(const char *text, const char *label = "") {
    txParagraph *p = create_(doc, label, text, 0, nullptr, "");
    // Past eight paragraphs the new one is still returned but no longer entered in the document.
    // The markup table relies on this, as it creates more than eight.
    if (doc->myCount < 8)
      doc->myParas[doc->myCount++] = p;
    p->initializeSegments(1);
    return p;
  }
  // Each run as text|style|kind|key, "^" marking a run that begins a line.
  static std::string runs(txParagraph *p) {
    std::string out;
    for (std::int32_t i = 0; i < p->runCount(); ++i) {
      txSegment *r = p->run(i);
      out += std::string(r->myBeginsNewLine ? "^" : "") + r->myCleanText + "|" + std::to_string(r->myStyle) +
             "|" + std::to_string(r->myCallbackType) + "|" + r->myCallbackKey +
             (r->myIsThumbnail ? "|thumb" : "") + ";";
    }
    return out;
  }
  // Each placed piece as text@x,y,width; "^" marking an indented one.
  static std::string pieces(txParagraph *p) {
    // Meaningful only after doLayout. %g prints six significant digits, which hides rounding noise
    // in the sums, so the results can be compared as text.
    std::string out;
    char buffer[200];
    for (std::int32_t i = 0; i < p->pieceCount(); ++i) {
      txSegment *s = p->piece(i);
      std::snprintf(buffer, sizeof buffer, "%s%s@%g,%g,%g;", s->myIsIndented ? "^" : "", s->myCleanText,
                    s->myRect->X(), s->myRect->Y(), s->myRect->Width());
      out += buffer;
    }
    return out;
  }
  // Writes a character range held in a point: X is the first offset, Y the offset after the last,
  // so "2-4" covers two characters. Null, meaning nothing is selected, becomes "none".
  static std::string range(cQelPoint *p) {
    return p ? std::to_string(static_cast<int>(p->X())) + "-" + std::to_string(static_cast<int>(p->Y()))
             : "none";
  }

  FixedDisplay display;
  static inline FixedDoc *doc = nullptr;
  static inline CreateParagraph *create_;
};

TEST_F(TextLayout, MarkupIntoRuns) {
  // Only "abcd" has a thumbnail and only ".mp3" is a media extension. That is why "~%wxyz%~" gives
  // a run without the thumb mark, and "song.xyz" plain text, while "song" without an extension
  // still becomes a link.
  display.thumbnails["abcd"] = {20, 10};
  display.media.insert(".mp3");
  // The styles are bit flags that add up: bold 1 and italic 2 make the 3 of "!!bi!!". An opening
  // "++" without its end stays literal text, whereas "^b" and "~jump" work without a closing mark.
  struct Row {
    const char *text, *runs;
  } rows[] = {
      {"abc", "abc|0|0|;"},
      {"", ""},
      {"a ^b", "a |0|0|;b|2|0|;"},
      {"x ++y", "x ++y|0|0|;"},
      {"++a~b~++", "a~b~|1|0|;"},
      {"%w%page.html;Site%%", "Site|4|4|page.html;"},
      {"%P% pat:1 ; Go %%", "Go|4|6|pat:1;"},
      {"%x%info;More%%", "More|4|5|info;"},
      {"%R%12%%", "12|4|1|12;"},
      {"%R%12;see 12%%", "see 12|4|1|12;"},
      {"%M%song.xyz;Listen%%", "Listen|0|0|;"},
      {"%M%song.mp3;Listen%%", "Listen|4|7|song.mp3;"},
      {"%M%song;Listen%%", "Listen|4|7|song;"},
      {"%X%key; %%", ""},
      {"%W%;Site%%", "Site|0|0|;"},
      {"%W%page.html Site%% x", "%W%page.html Site%% x|0|0|;"},
      {"~%abcd%~", "abcd|4|0||thumb;"},
      {"~%abc%~", "%abc%|4|1|%abc%;"},
      {"~%wxyz%~", "%wxyz%|4|0|;"},
      {"a\n\nb", "a|0|0|;^b|0|0|;"},
      {"\x91x\x91 \x88y \x98z", "`x` ^y ~z|0|0|;"},
      {"|||x||", "|x|32|0|;"},
      {"@@up@@ !!bi!! `u` ~jump", "up|16|0|; |0|0|;bi|3|0|; |0|0|;u|8|0|; |0|0|;jump|4|1|jump;"},
      {"++++", ""},
  };
  for (const Row &r : rows)
    EXPECT_EQ(runs(paragraph(r.text)), r.runs) << r.text;
}

// "ab" and "cd" touch, so no line may break between them, while the blank before "ef" allows a
// break. myExtraWidth is the width of a run's leading word that is glued to the run before: two
// bold characters for "cd" are 1.2, and " ef" starts with a blank and has 0.
TEST_F(TextLayout, LabelRunAndGlue) {
  doc->myShowsLabels = 1;
  txParagraph *p = paragraph("ab++cd++ ef", "Name: ");
  EXPECT_EQ(runs(p), "Name: |1|0|;ab|0|0|;cd|1|0|; ef|0|0|;");
  EXPECT_DOUBLE_EQ(p->initializeSegments(1), 3.6); // six bold characters
  EXPECT_FALSE(p->run(0)->myDoNotSplitAfterMe);
  EXPECT_TRUE(p->run(1)->myDoNotSplitAfterMe);
  EXPECT_DOUBLE_EQ(p->run(2)->myExtraWidth, 1.2);
  EXPECT_FALSE(p->run(2)->myDoNotSplitAfterMe);
  EXPECT_DOUBLE_EQ(p->run(3)->myExtraWidth, 0);
  // The field's last word stays with the code it touches.
  txParagraph *q = paragraph("++Smith++s are");
  EXPECT_TRUE(q->run(0)->myDoNotSplitAfterMe);
  // Only the "s" of "s are" touches "Smith", so the extra width is one normal character, 0.5, and
  // not the width of the whole run.
  EXPECT_DOUBLE_EQ(q->run(1)->myExtraWidth, 0.5);
}

TEST_F(TextLayout, WrapsAtTheRightMargin) {
  display.surface = 10; // 9.5 after the margin of one "X"
  txParagraph *p = paragraph("aaaa bbbb cccc dddd eeee");
  EXPECT_DOUBLE_EQ(p->doLayout(1, 0, 0, nullptr), 2.0);
  // The first 19 characters take exactly 9.5 and still fit; the blank at the break belongs to
  // neither piece. The second line carries the indent mark although hanging indents are off.
  EXPECT_EQ(pieces(p), "aaaa bbbb cccc dddd@0,0,9.5;^eeee@0,1,2;");
  EXPECT_DOUBLE_EQ(p->myYPos, 0);
  EXPECT_DOUBLE_EQ(p->myHeight, 2.0);
  EXPECT_TRUE(p->piece(0)->myIsFirstInParagraph);
  // Each piece keeps the text of the whole run it was cut from.
  EXPECT_STREQ(p->piece(1)->myUnsplitText, "aaaa bbbb cccc dddd eeee");
  // The searchable text begins after the first piece, which is the label when labels are shown.
  // There is no label here, so only the second line is left.
  EXPECT_STREQ(p->searchableString(1), "eeee");
}

TEST_F(TextLayout, ExplicitBreaksAndOverflowingWords) {
  txParagraph *p = paragraph("abc\ndef");
  // A line after an explicit break starts 1.5 below the one before, 0.5 more than a wrapped line;
  // with its own height of 1.0 the paragraph ends at 2.5.
  EXPECT_DOUBLE_EQ(p->doLayout(1, 0, 0, nullptr), 2.5);
  EXPECT_EQ(pieces(p), "abc@0,0,1.5;^def@0,1.5,1.5;");
  // A break at the start of a line is ignored.
  txParagraph *q = paragraph("\nabc");
  EXPECT_DOUBLE_EQ(q->doLayout(1, 3, 0, nullptr), 4.0);
  EXPECT_EQ(pieces(q), "abc@0,3,1.5;");
  display.surface = 10;
  // The first word is 26 * 0.5 = 13 wide and exceeds the 9.5 available. It is not cut but stands
  // alone on its line past the margin, and the next word wraps.
  txParagraph *r = paragraph("abcdefghijklmnopqrstuvwxyz next");
  EXPECT_DOUBLE_EQ(r->doLayout(1, 0, 0, nullptr), 2.0);
  EXPECT_EQ(pieces(r), "abcdefghijklmnopqrstuvwxyz@0,0,13;^next@0,1,2;");
}

TEST_F(TextLayout, HangingIndentsAndAlignedLabels) {
  display.surface = 10;
  doc->myShowsLabels = 1;
  doc->myAligned = 1;
  doc->myHanging = 1;
  // Values start at this column although the label is only 2.4 wide. That leaves 6.5 up to the
  // margin: "aaaa bbbb cccc" would need 7.0, so "cccc" wraps and starts at 3.0 + 3 * 0.5 = 4.5.
  doc->myMaxLabelWidth = 3.0;
  txParagraph *p = paragraph("aaaa bbbb cccc\nddd", "Ab: ");
  p->doLayout(1, 0, 0, nullptr);
  // Wrapped lines start 3 "X" widths into the text column, lines after a
  // break at the column itself.
  EXPECT_EQ(pieces(p), "Ab: @0,0,2.4;aaaa bbbb@3,0,4.5;^cccc@4.5,1,2;^ddd@3,2.5,1.5;");
  // Highlighting areas leave no gaps and reach the left edge.
  p->fixBackgroundRectangles(1, nullptr);
  cQelRectangle *label = p->piece(0)->myBackgroundRect, *wrapped = p->piece(2)->myBackgroundRect;
  // The label's area grows from 2.4 to the value column at 3.0. The wrapped piece's area is
  // extended left from 4.5 to 0, so its width is 4.5 + 2.0 = 6.5.
  EXPECT_DOUBLE_EQ(label->Width(), 3.0);
  EXPECT_DOUBLE_EQ(wrapped->X(), 0);
  EXPECT_DOUBLE_EQ(wrapped->Width(), 6.5);
}

TEST_F(TextLayout, CompressedLayoutSharesLines) {
  doc->myShowsLabels = 1;
  // This array carries the state of the shared line from one doLayout to the next, so the
  // paragraphs must be laid out in document order with the same array.
  cQelArray *info = Qel_Array(kQelTypeAny, 4);
  info->set(Any(1), kTxCompactOn);
  info->set(Any(0), kTxCompactRoomLeft);
  txParagraph *a = paragraph("x", "A: ");
  txParagraph *b = paragraph("y", "B: ");
  txParagraph *c = paragraph("a text much too long for the rest of the line", "C: ");
  EXPECT_DOUBLE_EQ(a->doLayout(1, 0, 0, info), 1.0);
  // The first field ends at 1.8 + 0.5 = 2.3, and the next may start 1.0 further on.
  EXPECT_DOUBLE_EQ(info->getAny(kTxCompactNextX).toDouble(), 3.3);
  // The y passed in is 1.0, but the field fits on the open line and is placed at y 0. It returns
  // the same bottom, 1.0, as no line was added.
  EXPECT_DOUBLE_EQ(b->doLayout(1, 1.0, 0, info), 1.0);
  EXPECT_EQ(pieces(b), "B: @3.3,0,1.8;y@5.1,0,0.5;");
  EXPECT_DOUBLE_EQ(b->myYPos, 0);
  // The text alone is 45 * 0.5 = 22.5 wide, more than the rest of the shared line, so the field
  // starts a new line at the y passed in.
  c->doLayout(1, 1.0, 0, info);
  EXPECT_DOUBLE_EQ(c->myYPos, 1.0);
  EXPECT_DOUBLE_EQ(c->piece(0)->myRect->X(), 0);
  // The field before another on its line reaches up to it.
  a->fixBackgroundRectangles(1, b);
  // The value starts at 1.8 and its area is stretched to the start of the next field at 3.3.
  EXPECT_DOUBLE_EQ(a->piece(1)->myBackgroundRect->Width(), 1.5);
  // Without the compressed layout every field starts a line.
  info->set(Any(0), kTxCompactOn);
  EXPECT_DOUBLE_EQ(b->doLayout(1, 1.0, 0, info), 2.0);
  EXPECT_EQ(pieces(b), "B: @0,1,1.8;y@1.8,1,0.5;");
}

TEST_F(TextLayout, ThumbnailsAndTheirCentring) {
  display.thumbnails["abcd"] = {20, 10};
  txParagraph *p = paragraph("~%abcd%~ text");
  // The thumbnail of 20 by 10 pixels at 0.1 each is 2.0 wide and 1.0 high; the line and the
  // background area are 0.1 higher.
  EXPECT_DOUBLE_EQ(p->doLayout(1, 0, 0, nullptr), 1.1);
  EXPECT_EQ(pieces(p), "abcd@0,0,2; text@2,0,2.5;");
  EXPECT_DOUBLE_EQ(p->piece(0)->myRect->Height(), 1.0);
  EXPECT_DOUBLE_EQ(p->piece(0)->myBackgroundRect->Height(), 1.1);
  EXPECT_STREQ(p->searchableString(1), " text");
  doc->myCenter = 1;
  // Starts the count again so that the regions from index 0 on belong to the paragraph below.
  doc->myRegionCount = 0;
  txParagraph *q = paragraph("~%abcd%~ ~%abcd%~");
  q->doLayout(1, 0, 0, nullptr);
  ASSERT_EQ(doc->myRegionCount, 2);
  q->centerThumbnails(1);
  // The line is 2 + 0.5 + 2 = 4.5 wide on a surface of 20, so it starts at (20 - 4.5) / 2 = 7.75.
  // The link region and the background area have to move along, or clicks and highlighting would
  // miss the picture.
  EXPECT_EQ(pieces(q), "abcd@7.75,0,2; @9.75,0,0.5;abcd@10.25,0,2;");
  EXPECT_DOUBLE_EQ(doc->myRegions[0]->rect(1)->X(), 7.75);
  EXPECT_DOUBLE_EQ(q->piece(0)->myBackgroundRect->X(), 7.75);
  // Text beside them leaves the line alone; on paper they keep their size.
  txParagraph *r = paragraph("~%abcd%~ and text");
  r->doLayout(1, 0, 0, nullptr);
  r->centerThumbnails(1);
  EXPECT_DOUBLE_EQ(r->piece(0)->myRect->X(), 0);
  display.screen = false;
  // On paper the 20 pixels are also multiplied by printerToScreen: 20 * 0.1 * 2.0 = 4.0.
  EXPECT_DOUBLE_EQ(paragraph("~%abcd%~")->run(0)->myRect->Width(), 4.0);
}

TEST_F(TextLayout, SearchableTextAndTheLocationOfAMatch) {
  display.surface = 10;
  doc->myShowsLabels = 1;
  txParagraph *p = paragraph("aaaa bbbb cccc dddd eeee", "L: ");
  p->doLayout(1, 0, 0, nullptr);
  ASSERT_EQ(pieces(p), "L: @0,0,1.8;aaaa bbbb cccc@1.8,0,7;^dddd eeee@0,1,4.5;");
  EXPECT_STREQ(p->searchableString(1), "aaaa bbbb cccc dddd eeee");
  EXPECT_STREQ(p->asText(1), "L: aaaa bbbb cccc dddd eeee");
  // The offset counts in the searchable text, so without the label but with the blank dropped at
  // the line break. Offset 10 is at 1.8 + 10 * 0.5 = 6.8 on the first line; the match ends four
  // characters into the second, at 2.0. The 0.001 moves each point off the exact edge.
  cQelArray *span = p->searchStringLocation(1, 10, 9); // "cccc dddd"
  auto *from = static_cast<cQelPoint *>(span->getPointer(0));
  auto *to = static_cast<cQelPoint *>(span->getPointer(1));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  EXPECT_NEAR(from->X(), 6.801, 1e-9);
  EXPECT_NEAR(from->Y(), 0.001, 1e-9);
  EXPECT_NEAR(to->X(), 2.001, 1e-9);
  EXPECT_NEAR(to->Y(), 1.999, 1e-9);
  EXPECT_NEAR(p->startingPosition(1)->X(), 0, 1e-9);
}

TEST_F(TextLayout, LinkSplitOverTwoLinesGivesTwoRegions) {
  display.surface = 10;
  txParagraph *p = paragraph("see %W%http://x;the big site of things%%");
  p->doLayout(1, 0, 0, nullptr);
  // "see " takes 2.0 and the 15 characters of "the big site of" take 7.5, which fills the 9.5
  // exactly; "things" goes to the next line.
  EXPECT_EQ(pieces(p), "see @0,0,2;the big site of@2,0,7.5;^things@0,1,3;");
  ASSERT_EQ(doc->myRegionCount, 2);
  for (int i = 0; i < 2; ++i) {
    txCallback *region = doc->myRegions[i];
    EXPECT_STREQ(region->text(1), "the big site of things");
    EXPECT_EQ(region->callbackType(1), 4);
    EXPECT_STREQ(region->callbackKey(1), "http://x");
    // Compares pointers: the region shares the rectangle object of its piece, so a piece moved
    // later takes its region with it. Piece 0 is the plain "see ", hence i + 1.
    EXPECT_EQ(region->rect(1), p->piece(i + 1)->myRect);
  }
}

TEST_F(TextLayout, PaginationMovesWholeLinesToTheNextPage) {
  display.screen = false;
  display.surface = 8.5;
  txParagraph *p = paragraph("l1\nl2\nl3\nl4");
  p->doLayout(1, 1.0, 0, nullptr);
  EXPECT_EQ(pieces(p), "l1@1,1,1;^l2@1,2.5,1;^l3@1,4,1;^l4@1,5.5,1;");
  // The last line would reach from 5.5 to 6.5, past the limit of 6.0, so it moves as a whole to y
  // 1.0 on page 2. The result is the distance it moved up, 5.5 - 1.0 = 4.5.
  EXPECT_DOUBLE_EQ(p->paginate(1, 6.0, 0.0), 4.5);
  EXPECT_EQ(pieces(p), "l1@1,1,1;^l2@1,2.5,1;^l3@1,4,1;^l4@1,1,1;");
  EXPECT_EQ(doc->myPage, 2);
  EXPECT_EQ(p->piece(2)->myPageNumber, 1);
  EXPECT_EQ(p->piece(3)->myPageNumber, 2);
  EXPECT_EQ(p->piece(0)->myBackgroundRect, nullptr);
}

TEST_F(TextLayout, HighlightRangesOfSelections) {
  display.surface = 5; // one word a line
  txParagraph *p = paragraph("aaaaa bbbbb ccccc");
  p->doLayout(1, 0, 0, nullptr);
  ASSERT_EQ(pieces(p), "aaaaa@0,0,2.5;^bbbbb@0,1,2.5;^ccccc@0,2,2.5;");
  // Two points in document units and the range expected in each of the three pieces. At 0.5 a
  // character, x 1.2 falls into character 2 and x 2.1 into character 4, which gives "2-4"; points
  // beyond the ends of a line are limited to 0 and 5.
  struct Row {
    double x1, y1, x2, y2;
    const char *ranges;
  } rows[] = {
      {1.2, 0.5, 2.1, 0.5, "2-4 none none"},  // within one line; a cut character is left out
      {2.1, 0.5, 1.2, 0.5, "2-4 none none"},  // either order
      {1.2, 0.5, 1.2, 2.5, "2-5 0-5 0-2"},    // middle to middle over three lines
      {1.2, 2.5, 1.2, 0.5, "2-5 0-5 0-2"},    // upwards
      {-1, 1.5, 9, 1.5, "none 0-5 none"},     // a whole line
      {1.0, 0.5, 1.0, 0.5, "none none none"}, // an empty selection
      {3.0, 0.5, 4.0, 0.5, "none none none"}, // right of the text
  };
  for (const Row &r : rows) {
    cQelPoint *a = cQelPoint::create(r.x1, r.y1), *b = cQelPoint::create(r.x2, r.y2);
    std::string got;
    for (int i = 0; i < 3; ++i)
      got += (i ? " " : "") + range(p->piece(i)->identifyHighlightRange(1, a, b));
    EXPECT_EQ(got, r.ranges) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
  }
  txSegment *first = p->piece(0);
  // Characters 2 to 4 start at 2 * 0.5 = 1.0 and are 1.0 wide. An empty range such as 3-3 has no
  // rectangle and gives null.
  cQelRectangle *h = first->getHighlightRectangle(1, cQelPoint::create(2, 4));
  ASSERT_NE(h, nullptr);
  EXPECT_DOUBLE_EQ(h->X(), 1.0);
  EXPECT_DOUBLE_EQ(h->Width(), 1.0);
  EXPECT_DOUBLE_EQ(h->Height(), 1.0);
  EXPECT_EQ(first->getHighlightRectangle(1, cQelPoint::create(3, 3)), nullptr);
  first->highlightRangeSet(1, cQelPoint::create(2, 5));
  p->piece(1)->highlightRangeSet(1, cQelPoint::create(0, 2));
  EXPECT_EQ(p->hasSelectedText(1), 1);
  // The wrap dropped the blank between the two words, so joining the selected parts of two lines
  // has to put one back.
  EXPECT_STREQ(p->getSelectedText(1), "aaa bb");
  cQelPoint *start = first->getPoint(1, 2, 1);
  EXPECT_NEAR(start->X(), 1.001, 1e-9);
  EXPECT_NEAR(start->Y(), 0.001, 1e-9);
}

// The record display's labels are bare field names in a column of their
// own: a copy of label and value keeps them apart with a tab, as a label
// ending in ": " already is.
TEST_F(TextLayout, SelectedLabelStandsApartFromItsText) {
  doc->myShowsLabels = 1;
  doc->myAligned = 1;
  doc->myMaxLabelWidth = 5.0;
  struct Row {
    const char *label, *text;
    // With 1 the label is left unselected, so the copy must hold the value alone, without a tab.
    // An empty label makes no piece of its own, and piece 0 is then already the value.
    int firstPiece; // the first piece selected
    const char *copied;
  } rows[] = {
      {"Value (x)", "0.40", 0, "Value (x)\t0.40"},
      {"Pictures: ", "a.png", 0, "Pictures: a.png"},
      {"Count", "12", 1, "12"},
      {"", "plain", 0, "plain"},
  };
  for (const Row &r : rows) {
    txParagraph *p = paragraph(r.text, r.label);
    p->doLayout(1, 0, 0, nullptr);
    for (std::int32_t i = r.firstPiece; i < p->pieceCount(); ++i)
      p->piece(i)->highlightRangeSet(1, cQelPoint::create(0, p->piece(i)->myCleanTextLen));
    EXPECT_STREQ(p->getSelectedText(1), r.copied) << r.label;
  }
}

} // namespace
