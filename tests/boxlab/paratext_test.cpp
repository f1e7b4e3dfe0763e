// Paragraph text laid out on a port of fixed metrics: every character is
// half a unit wide at 12 points ("." a twentieth), ascent 0.8 and descent
// 0.2; the port logs what is drawn. Line breaks, tabs and leaders, the
// style stack, heights, rotation and page splitting; and a golden image
// on a real window.
#include "winenv/winenv_fixture.h"

#include "boxlab/box.h"
#include "boxlab/boxbase.h"
#include "boxlab/frame.h"
#include "boxlab/glue.h"
#include "boxlab/paratext.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "boxlab/token.h"
#include "boxlab/world.h"
#include "corelang/dbcs.h"
#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wwindow.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks paragraph layout by comparing compact text forms of its result. The fixture puts a
// recording port of known metrics on a window, a test builds a paragraph from text, styles, tabs
// or elements, and configureSelf(1) lays it out. The token list is then read back as strings of
// line starts, runs and measurements, so expected values can be worked out by hand. Drawing goes
// through the same port into this shared log, which the fixture empties before each test. Edges
// must be set after layout and before Draw, since drawn positions are relative to them.
std::vector<std::string> gDrawn;

// Both numbers are passed whatever the format uses. A format with one conversion gets a dummy 0,
// which snprintf evaluates and ignores, so a format may ask for two doubles at most.
std::string fmt(const char *format, double a, double b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// Stands in for a screen port so that widths follow from character counts alone, with no installed
// font involved. At 24 points the figures double: a letter is 1 wide, ascent 1.6, descent 0.4.
class FixedPort : public cQelPort {
public:
  // The scale of 100 pixels per unit matters to the leader test, where the gap between copies
  // depends on pixels. SetFont runs here so that the metrics are set before anything is measured.
  explicit FixedPort(cQelDevice *device) : cQelPort(0, 0, 10, 10, device, cwCoordsPixels) {
    SetXScale(100);
    SetYScale(100);
    SetFont("times", 12, 0);
  }
  // The font name is ignored. Ascent and descent add up to 1 at 12 points, which is why a plain
  // line is exactly one unit high.
  std::int32_t SetFont(const char *, double points, std::int32_t style) override {
    myFontSize = points;
    myFontStyle = style;
    myFontAscent = 0.8 * points / 12;
    myFontDescent = 0.2 * points / 12;
    myFontLeading = 0;
    return cSuccess;
  }
  double StringWidth(const char *text, std::int32_t first, std::int32_t count) override {
    // Counts the bytes asked for, not the calls, so measuring one long run again and again shows
    // up as cost.
    myMeasured += count;
    double w = 0;
    // Works byte by byte, so a double-byte character comes out as two halves, one unit wide.
    for (std::int32_t i = 0; i < count; ++i)
      w += text[first + i] == '.' ? 0.05 : 0.5;
    return w * myFontSize / 12;
  }
  void MoveToXY(double x, double y) override {
    myPenX = x;
    myPenY = y;
    gDrawn.push_back(fmt("move %g %g", x, y));
  }
  // Leaves no entry in the log; such a move shows only in the position of the next string drawn.
  void MoveRelative(double dx, double dy) override {
    myPenX += dx;
    myPenY += dy;
  }
  double XPosition() override { return myPenX; }
  double YPosition() override { return myPenY; }
  void DrawString(const char *text, std::int32_t) override {
    // The position logged is the pen before the string. The pen then advances by the string's
    // width, so strings drawn one after another log where each really starts.
    gDrawn.push_back(std::string(text) + fmt(" at %g %g", myPenX, myPenY));
    myPenX += StringWidth(text, 0, static_cast<std::int32_t>(std::strlen(text)));
  }
  void DrawStringRotated(const char *text, double degrees, std::int32_t) override {
    gDrawn.push_back(std::string(text) + fmt(" turned %g at %g", degrees, myPenX) + fmt(" %g", myPenY, 0));
    myPenY -= StringWidth(text, 0, static_cast<std::int32_t>(std::strlen(text))); // upward at 90
  }
  // Lines, erasing and invalidation do nothing, which keeps the log down to pen moves and strings.
  void DrawLineTo(double, double) override {}
  void Erase() override {}
  void EraseRectangle(double, double, double, double) override {}
  void InvalidateRect(double, double, double, double) override {}

  double myPenX = 0, myPenY = 0;
  // Total bytes passed to StringWidth, including the calls the drawing methods make; a test sets
  // it to 0 before the pass it wants to measure.
  long myMeasured = 0;
};

// The list as text: "/" a line start ("|" one the layout added), "[..]" a
// run of characters ("~" when dropped), ">" a tab, "*" a style change.
std::string dump(cQelParaText *p) {
  std::string out;
  // The header is a sentinel without content, so the walk starts behind it and ends at null.
  for (cQelDoubleList *e = p->myHeader->GetNext(); e; e = e->GetNext()) {
    auto *t = static_cast<cQelToken *>(e);
    switch (t->typeID()) {
    case kQelIDSoLToken: out += t->SystemAdded() ? "|" : "/"; break;
    case kQelIDCharsToken:
      out += std::string(t->Dropped() ? "~[" : "[") + static_cast<cQelCharsToken *>(t)->myString + "]";
      break;
    case kQelIDTabToken: out += ">"; break;
    case kQelIDStyleToken: out += "*"; break;
    // Covers the remaining token kinds, such as embedded elements. No expected string here
    // contains "@", so an unforeseen token makes the comparison fail.
    default: out += "@";
    }
  }
  return out;
}

// Width, indent and height of every line, as text.
std::string measures(cQelParaText *p) {
  std::string out;
  for (cQelDoubleList *e = p->myHeader->GetNext(); e; e = e->GetNext())
    if (e->typeID() == kQelIDSoLToken) {
      // Only line starts carry these figures. The width includes the indents, so 3.5 units of text
      // with a first indent of 1 and a right indent of 0.5 gives 5.
      auto *l = static_cast<cQelSoLToken *>(e);
      out += fmt("%g,%g,", l->myWidth, l->myIndent) + fmt("%g;", l->myHeight, 0);
    }
  return out;
}

// Collects the tabs in text order across all lines, so the index counts through the paragraph and
// does not restart at a line.
std::vector<cQelTabToken *> tabs(cQelParaText *p) {
  std::vector<cQelTabToken *> out;
  for (cQelDoubleList *e = p->myHeader->GetNext(); e; e = e->GetNext())
    if (e->typeID() == kQelIDTabToken)
      out.push_back(static_cast<cQelTabToken *>(e));
  return out;
}

// Space before the leader copies, the copies, and the space after them. For 18 dots of 0.05 with
// 0.05 on both sides that is 1.
double tabWidth(const cQelTabToken *t) { return t->myPreWidth + t->myReps * t->myUnitWidth + t->myPostWidth; }

// Lines one unit high, no spacing, no tab stops.
cQelParaStyle *plainStyle() {
  cQelParaStyle *ps = cQelParaStyle::create();
  ps->myAutoSpacing = 0;
  ps->myLineSpacing = 0;
  return ps;
}

// Builds a push or pop for the style stack. With the size left unset, a pop keeps the size that
// its push saved.
cQelCharStyle *stackStyle(std::int32_t code, double size = kQelStyleUnsetSize) {
  cQelCharStyle *cs = cQelCharStyle::create();
  cs->myStackCode = code;
  cs->myAbsSize = size;
  return cs;
}

class ParaText : public winenvtest::WinenvTest {
protected:
  // The base fixture has to be up before the application and window are made. The recording port
  // is installed last.
  void SetUp() override {
    WinenvTest::SetUp();
    gDrawn.clear();
    cQelApplication *app = makeApp();
    window = new cQelScreenWindow(app, app, "para", 10, 10, 300, 200, 1, 1, 15);
    // Runs pending window work while the window still has its own port, so nothing done here can
    // reach the log.
    harness.runUntilIdle();
    port = new FixedPort(Qel_CurrentScreen());
    window->myPort = port;
  }

  // Without a style the paragraph gets plainStyle(). A test that wants the library's defaults must
  // pass cQelParaStyle::create() itself. The text is only appended; lines exist after
  // configureSelf(1).
  cQelParaText *para(double width, const char *text, cQelParaStyle *ps = nullptr) {
    cQelParaText *p = cQelParaText::create(window, ps ? ps : plainStyle(), nullptr, width);
    p->AppendText(text);
    return p;
  }

  cQelScreenWindow *window = nullptr;
  FixedPort *port = nullptr;
};

} // namespace

TEST_F(ParaText, BreaksAfterTheLastWordThatFitsTheSameWayEveryTime) {
  cQelParaText *p = para(6, "aaaaa bbbbb ccccc");
  p->configureSelf(1);
  // Eleven characters take 5.5 of the 6 units. The blank at the break stays in the list as a
  // dropped run at the head of the next line, so no text is lost.
  EXPECT_EQ(dump(p), "/[aaaaa bbbbb]|~[ ][ccccc]");
  // The second line is 2.5 wide, five letters, so the dropped blank adds nothing. The text width
  // below is that of the widest line, the height the sum of both.
  EXPECT_EQ(measures(p), "5.5,0,1;2.5,0,1;");
  EXPECT_DOUBLE_EQ(p->myTextWidth, 5.5);
  EXPECT_DOUBLE_EQ(p->myTextHeight, 2);
  // The first pass cut the run and added a line start. A second pass must take those back before
  // breaking again, or breaks and dropped blanks would pile up.
  p->configureSelf(1);
  EXPECT_EQ(dump(p), "/[aaaaa bbbbb]|~[ ][ccccc]");
  EXPECT_EQ(measures(p), "5.5,0,1;2.5,0,1;");
  // A wider line takes the pieces back into one run.
  p->SetLineWidth(12);
  p->configureSelf(1);
  // All 17 characters need 8.5 units, so the added line start goes away and the blank is no longer
  // dropped.
  EXPECT_EQ(dump(p), "/[aaaaa bbbbb ccccc]");
  EXPECT_EQ(measures(p), "8.5,0,1;");
}

TEST_F(ParaText, AWordWiderThanTheLineIsCutOnlyAtALineStart) {
  // A line takes at least one character even when that is wider than the line: at 0.3 each letter
  // of 0.5 stands alone, which keeps layout moving forward. At width 2 four characters fit, and
  // the last row shows breaks before an opening bracket and after a slash.
  struct Case {
    double width;
    const char *text, *lines;
  } cases[] = {
      {1, "abcdef", "/[ab]|[cd]|[ef]"},
      {0.3, "abc", "/[a]|[b]|[c]"},
      {2, "aa bbbbbbbbbb", "/[aa]|~[ ][bbbb]|[bbbb]|[bb]"},
      {2, "x (yy) [zz] a-b/cc", "/[x ]|[(yy)]|~[ ][[zz]]|~[ ][a-b/]|[cc]"},
  };
  for (const Case &c : cases) {
    cQelParaText *p = para(c.width, c.text);
    p->configureSelf(1);
    EXPECT_EQ(dump(p), c.lines) << c.text;
  }
  // A run that follows others on its line moves whole to the next.
  cQelParaText *p = para(2, "aa");
  p->AppendStyle(cQelCharStyle::create());
  p->AppendText("bbbbbb");
  p->configureSelf(1);
  // One unit is left after "aa", room for two letters, yet the second run is not cut there. It
  // starts the next line and is cut at four letters because it is now at a line start.
  EXPECT_EQ(dump(p), "/[aa]*|[bbbb]|[bb]");
}

TEST_F(ParaText, WithoutFoldingOnlyTheProgramsLineStartsBreak) {
  cQelParaText *p = para(6, "aaaaa bbbbb ccccc\ndd");
  p->SetFoldable(0);
  p->configureSelf(1);
  // The first line is 8.5 wide in a paragraph of 6 and still has no added start; the newline in
  // the text gives the "/" before "dd".
  EXPECT_EQ(dump(p), "/[aaaaa bbbbb ccccc]/[dd]");
  EXPECT_EQ(measures(p), "8.5,0,1;1,0,1;");
}

TEST_F(ParaText, TheUsableWidthMustBeTenPoints) {
  // Ten points are 10/72, about 0.139 units, so 0.13 is refused and 0.14 accepted. The last two
  // rows reach the same widths by subtracting both indents from 1, and the message gives what
  // remains, not the line width.
  struct Case {
    double width, left, right;
    const char *error;
  } cases[] = {
      {0.13, 0, 0, "Inadequate line width (0.13) for ParaText"},
      {0.14, 0, 0, ""},
      {1, 0.5, 0.37, "Inadequate line width (0.13) for ParaText"},
      {1, 0.5, 0.36, ""},
  };
  for (const Case &c : cases) {
    cQelParaStyle *ps = plainStyle();
    ps->myLeftIndent = c.left;
    ps->myRightIndent = c.right;
    cQelParaText *p = para(c.width, "ab", ps);
    EXPECT_EQ(errorOf([&] { p->configureSelf(1); }), c.error) << c.width;
  }
}

TEST_F(ParaText, IndentsAndAlignment) {
  struct Case {
    std::int32_t alignment;
    const char *lines;
  } cases[] = {
      {cfAlignLeft, "5,1,1;4.5,0.5,1;"},
      {10, "6,2,1;6,2,1;"},          // right
      {4, "5.5,1.5,1;5.25,1.25,1;"}, // centre
  };
  for (const Case &c : cases) {
    cQelParaStyle *ps = plainStyle();
    // The first indent replaces the left indent on the first line rather than adding to it: that
    // line starts at 1, the next at 0.5.
    ps->myFirstIndent = 1;
    ps->myLeftIndent = 0.5;
    ps->myRightIndent = 0.5;
    ps->myAlignment = c.alignment;
    cQelParaText *p = para(6, "aaa bbb ccccccc", ps);
    p->configureSelf(1);
    EXPECT_EQ(dump(p), "/[aaa bbb]|~[ ][ccccccc]") << c.alignment;
    // Both lines hold 3.5 units of text. Flush right, the indent is 6 - 0.5 - 3.5 = 2. Centred,
    // half the slack is added to the indent: the first line has 6 - 5 = 1 to spare and starts at
    // 1.5, the second has 1.5 to spare and starts at 1.25.
    EXPECT_EQ(measures(p), c.lines) << c.alignment;
  }
}

TEST_F(ParaText, TabsGoToTheirStops) {
  // The pen stands at 1 after "ab". A right stop at 4 leaves 4 - 1 - 1 = 2 before "cd", a centre
  // stop 4 - 0.5 - 1 = 2.5. For "1,234.5" the five characters before the point take 2.5, so the
  // tab is 4 - 2.5 - 1 = 0.5. A stop already passed still gives a sliver of 0.02.
  struct Case {
    std::int32_t kind;
    double position;
    const char *after;
    double width;
  } cases[] = {
      {cfTabStopLeft, 2, "cd", 1},           {cfTabStopRight, 4, "cd", 2},
      {cfTabStopCenter, 4, "cd", 2.5},       {cfTabStopDecimal, 3, "12.5", 1},  // the point at 3
      {cfTabStopDecimal, 3, "abc", 0.5},                                        // the end of the letters at 3
      {cfTabStopDecimal, 4, "1,234.5", 0.5}, {cfTabStopDecimal, 3, "12 kg", 1}, // the end of the number at 3
      {cfTabStopLeft, 0.5, "cd", 0.02},                                         // behind the pen
  };
  for (const Case &c : cases) {
    cQelParaStyle *ps = plainStyle();
    ps->AppendTabStop(cQelTabStop::create(c.kind, cfTabStopFromLeft, c.position, nullptr));
    cQelParaText *p = para(10, "ab\t", ps);
    p->AppendText(c.after);
    // The second pass starts from tabs that already have widths and must not count them into the
    // new ones.
    for (int pass = 0; pass < 2; ++pass) {
      p->configureSelf(1);
      ASSERT_EQ(tabs(p).size(), 1u);
      EXPECT_NEAR(tabWidth(tabs(p)[0]), c.width, 1e-9) << c.after;
      // Without a leader the whole width is in the part before the copies.
      EXPECT_NEAR(tabs(p)[0]->myPreWidth, c.width, 1e-9) << c.after;
    }
  }
  // The n-th tab goes to the n-th stop; past the last one a tab is 0.02.
  cQelParaStyle *ps = plainStyle();
  ps->AppendTabStop(cQelTabStop::create(cfTabStopLeft, cfTabStopFromLeft, 1, nullptr));
  ps->AppendTabStop(cQelTabStop::create(cfTabStopLeft, cfTabStopFromLeft, 3, nullptr));
  cQelParaText *p = para(10, "\ta\tb\tc\nd\te", ps);
  p->configureSelf(1);
  std::vector<cQelTabToken *> t = tabs(p);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(tabWidth(t[0]), 1, 1e-9);
  EXPECT_NEAR(tabWidth(t[1]), 1.5, 1e-9);
  EXPECT_NEAR(tabWidth(t[2]), 0.02, 1e-9);
  EXPECT_NEAR(tabWidth(t[3]), 0.5, 1e-9);
  // Stops are counted afresh on each line: the tab after "d" goes to the first stop, 1 - 0.5 =
  // 0.5. The first line ends at 3.5 + 0.02 + 0.5 = 4.02.
  EXPECT_EQ(measures(p), "4.02,0,1;1.5,0,1;");
}

TEST_F(ParaText, LeaderCopiesStandOnAGridFromTheEdge) {
  cQelParaStyle *ps = plainStyle();
  ps->AppendTabStop(cQelTabStop::create(cfTabStopLeft, cfTabStopFromLeft, 2, "."));
  cQelParaText *p = para(10, "ab\tc", ps);
  p->configureSelf(1);
  cQelTabToken *t = tabs(p)[0];
  // The gap is a quarter unit, 0.0125, more than 1.1 pixels at 100 per
  // unit: copies at 1.05, 1.10, ... 1.90.
  EXPECT_EQ(t->myReps, 18);
  // The tab spans 1 to 2. Copies sit on multiples of 0.05 from the paragraph's edge, so the first
  // is at 1.05 and the last ends at 1.95, leaving 0.05 at either end.
  EXPECT_NEAR(t->myUnitWidth, 0.05, 1e-12);
  EXPECT_NEAR(t->myPreWidth, 0.05, 1e-9);
  EXPECT_NEAR(t->myPostWidth, 0.05, 1e-9);
  EXPECT_STREQ(t->myLeader, ".");
  EXPECT_EQ(t->myLength, 1);
  // The edges come as left, bottom, right, top, with y growing downward. With the top at 0 the
  // baseline lies at the ascent, 0.8.
  p->SetEdges(0, 1, 10, 0);
  p->Draw();
  std::vector<std::string> expected = {"move 0 0.8", "ab at 0 0.8"};
  // The 18 grid places, from 21 * 0.05 = 1.05 to 38 * 0.05 = 1.90.
  for (int i = 21; i <= 38; ++i)
    expected.push_back(fmt(". at %g %g", i * 0.05, 0.8));
  expected.push_back("c at 2 0.8");
  ASSERT_EQ(gDrawn.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The pen's sums differ from the products in the last digits.
    double x1 = -1, x2 = -2;
    // The first two characters tell a move, "ab", a dot and "c" apart; the positions are compared
    // as numbers below. A move has no "at", so the scan fails and its position is left out.
    EXPECT_EQ(gDrawn[i].substr(0, 2), expected[i].substr(0, 2));
    if (std::sscanf(gDrawn[i].c_str(), "%*s at %lf", &x1) == 1)
      std::sscanf(expected[i].c_str(), "%*s at %lf", &x2);
    else
      x1 = x2;
    EXPECT_NEAR(x1, x2, 1e-9) << gDrawn[i];
  }
}

TEST_F(ParaText, PushedStylesNestNineteenDeep) {
  cQelParaText *p = para(10, "a");
  for (int i = 0; i < 19; ++i)
    p->AppendStyle(stackStyle(cfStackPush, 10 + i));
  p->configureSelf(1);
  // The copy carries the nineteen pushes along, so the one added to it is the twentieth and the
  // first to be refused.
  cQelParaText *deep = static_cast<cQelParaText *>(p->Copy());
  deep->AppendStyle(stackStyle(cfStackPush));
  EXPECT_EQ(errorOf([&] { deep->configureSelf(1); }), "Trying to push too many char styles onto stack");
  // A pop returns to the style saved by its push, then applies its own.
  cQelParaText *q = para(10, "a");
  q->AppendStyle(stackStyle(cfStackPush, 24));
  q->AppendText("b");
  cQelCharStyle *pop = stackStyle(cfStackPop);
  // Bold is set on the pop itself, to show that its own changes are applied after the saved style
  // has been restored.
  pop->myStyleAdd = cwStyleBold;
  q->AppendStyle(pop);
  q->AppendText("c");
  q->configureSelf(1);
  EXPECT_EQ(dump(q), "/[a]*[b]*[c]");
  // The list is line start, "a", push, "b", pop, "c"; three steps from the header reach the push,
  // two more the pop.
  cQelDoubleList *e = q->myHeader->GetNext()->GetNext()->GetNext();
  EXPECT_EQ(static_cast<cQelStyleToken *>(e)->myAbsStyle->mySize, 24);
  auto *back = static_cast<cQelStyleToken *>(e->GetNext()->GetNext());
  EXPECT_EQ(back->myAbsStyle->mySize, 12);
  EXPECT_EQ(back->myAbsStyle->myStyle, cwStyleBold);
  // The big "b" sets the height of the line.
  EXPECT_EQ(measures(q), "2,0,2;");
  q->AppendStyle(stackStyle(cfStackPop));
  // The earlier pop has already used up the single push, so this second one finds the stack empty.
  EXPECT_EQ(errorOf([&] { q->configureSelf(1); }), "Trying to pop empty char style stack");
}

TEST_F(ParaText, LineHeightsTakeTheTallestPartAndTheSpacing) {
  cQelParaStyle *ps = plainStyle();
  ps->myBeforeSpacing = 0.5;
  ps->myAfterSpacing = 0.25;
  cQelParaText *p = para(10, "a\nb\n", ps);
  // The element is 1 wide and 3 high, and 0.5 places its middle on the baseline, so it reaches 1.5
  // above and 1.5 below.
  p->AppendInteractor(cQelHVGlue::create(window, 1, 0, 0, 3, 0, 0), 0.5);
  p->configureSelf(1);
  // First: before spacing; last: an element 3 high half above the
  // baseline, and the after spacing.
  EXPECT_EQ(measures(p), "0.5,0,1.5;0.5,0,1;1,0,3.25;");
  // Drawn, the element hangs half below the third baseline at 4.
  cQelInteractor *element = static_cast<cQelInteractorToken *>(p->myHeader->GetPrevious())->myElement;
  p->SetEdges(0, 10, 10, 0);
  p->Draw();
  // The third baseline is 1.5 + 1 + 1.5 = 4, so the element runs from 2.5 to 5.5. The remaining
  // 0.25 down to 5.75 is the after spacing.
  EXPECT_DOUBLE_EQ(element->myLeft, 0);
  EXPECT_DOUBLE_EQ(element->myTop, 2.5);
  EXPECT_DOUBLE_EQ(element->myRight, 1);
  EXPECT_DOUBLE_EQ(element->myBottom, 5.5);
  cQelParaText *spaced = para(10, "a\nb", cQelParaStyle::create());
  spaced->configureSelf(1);
  EXPECT_EQ(measures(spaced), "0.5,0,1.2;0.5,0,1.2;");
}

TEST_F(ParaText, SplittingKeepsTheLinesThatFit) {
  cQelParaStyle *ps = plainStyle();
  ps->myKeepTogether = 0;
  cQelParaText *p = para(10, "1\n2\n3\n4\n5", ps);
  p->configureSelf(1);
  // Room for exactly one line gives no split here, while 1.5 units further down do split after one
  // line.
  EXPECT_EQ(p->TryToSplit(1), nullptr);
  // Every line fits: no split is needed, and the paragraph stays whole.
  EXPECT_EQ(p->TryToSplit(10), nullptr);
  EXPECT_EQ(p->myLastline, 0);
  auto *rest = static_cast<cQelParaText *>(p->TryToSplit(3.5));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(p->myFirstline, 0);
  EXPECT_EQ(p->myLastline, 3);
  EXPECT_EQ(rest->myFirstline, 4);
  EXPECT_EQ(rest->myLastline, 0);
  EXPECT_EQ(p->CountLines(), 3);
  EXPECT_EQ(rest->CountLines(), 2);
  // Both halves hold the full token list and differ only in the line range they show. The headers
  // must differ, so that laying out one half leaves the other's tokens alone.
  EXPECT_EQ(dump(rest), dump(p));
  EXPECT_NE(rest->myHeader, p->myHeader);
  rest->configureSelf(1);
  EXPECT_DOUBLE_EQ(rest->myTextHeight, 2);
  // The rest splits again; a rest whose first line does not fit moves whole.
  EXPECT_EQ(rest->TryToSplit(0.5), nullptr);
  auto *last = static_cast<cQelParaText *>(rest->TryToSplit(1.5));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(rest->myLastline, 4);
  EXPECT_EQ(last->myFirstline, 5);
  EXPECT_EQ(p->TryToSplit(10), nullptr);
  // Kept together (the default), a paragraph never splits.
  cQelParaText *whole = para(10, "1\n2\n3\n4\n5", cQelParaStyle::create());
  whole->configureSelf(1);
  EXPECT_EQ(whole->TryToSplit(3.5), nullptr);
}

TEST_F(ParaText, AQuarterTurnStandsTheTextUp) {
  cQelParaText *p = para(10, "abcdefgh");
  p->SetAngle(90);
  EXPECT_EQ(p->quadrant, 1);
  p->configureSelf(1);
  // Text width and height are kept as if unturned, 8 * 0.5 by 1. Only the shape seen by the
  // surrounding boxes has them swapped.
  EXPECT_DOUBLE_EQ(p->myTextWidth, 4);
  EXPECT_DOUBLE_EQ(p->myTextHeight, 1);
  EXPECT_NEAR(p->myShape->myWidth, 1, 1e-9);
  EXPECT_NEAR(p->myShape->myHeight, 4, 1e-9);
  p->SetEdges(1, 5, 2, 1);
  p->Draw();
  // The baseline starts at the bottom edge, the ascent right of the left
  // edge, and runs upward.
  ASSERT_EQ(gDrawn.size(), 2u);
  EXPECT_EQ(gDrawn[0], "move 1.8 5");
  EXPECT_EQ(gDrawn[1], "abcdefgh turned 90 at 1.8 5");
  // Angles are brought into one turn before they are stored: -90 becomes 270, 450 becomes 90. A
  // right angle belongs to the quadrant it closes, so 90 is in the first and 270 in the third.
  struct Case {
    double angle, stored;
    std::int16_t quadrant;
    double sine;
  } cases[] = {{-90, 270, 3, 1}, {450, 90, 1, 1}, {135, 135, 2, 0.70710678}, {300, 300, 4, 0.8660254}};
  for (const Case &c : cases) {
    p->SetAngle(c.angle);
    EXPECT_EQ(p->myAngle, c.stored);
    EXPECT_EQ(p->quadrant, c.quadrant);
    // The sine is kept without its sign: at 270 and 300 degrees it is negative, but 1 and 0.866
    // are stored.
    EXPECT_NEAR(p->angleSin, c.sine, 1e-7);
  }
}

TEST_F(ParaText, ALongRunIsMeasuredInProportionToItsLength) {
  // Words of 1 to 7 letters in a line of 6 units (12 letters).
  auto words = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      // Lengths run 1, 6, 4, 2, 7, 5, 3 and repeat. None exceeds 12 letters, so no word needs
      // cutting and the simple filling below is a fair comparison.
      text.append(static_cast<std::size_t>(1 + (i * 5) % 7), static_cast<char>('a' + i % 26));
      text += ' ';
    }
    return text;
  };
  // Greedy filling: a word joins the line when it fits after a space.
  auto reference = [](const std::string &text) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
      // Each word is followed by a blank, the last one too, so the search always finds one.
      std::size_t end = text.find(' ', start);
      std::string word = text.substr(start, end - start);
      start = end + 1;
      std::string &line = lines.back();
      if (line.empty())
        line = word;
      else if (line.size() + 1 + word.size() <= 12)
        line += " " + word;
      else
        lines.push_back(word);
    }
    return lines;
  };
  long measured[2];
  for (int k = 0; k < 2; ++k) {
    std::string text = words(1000 * (k + 1));
    cQelParaText *p = para(6, text.c_str());
    p->configureSelf(1);
    // Only the second pass is counted, the one that starts from a run already cut into many
    // pieces.
    port->myMeasured = 0;
    p->configureSelf(1);
    measured[k] = port->myMeasured;
    std::vector<std::string> lines;
    for (cQelDoubleList *e = p->myHeader->GetNext(); e; e = e->GetNext()) {
      auto *t = static_cast<cQelToken *>(e);
      if (t->typeID() == kQelIDSoLToken)
        lines.emplace_back();
      else if (t->typeID() == kQelIDCharsToken && !t->Dropped())
        lines.back() += static_cast<cQelCharsToken *>(t)->myString;
    }
    std::vector<std::string> expected = reference(text);
    // Layout may keep a blank at a line's end, the reference never does. For a line of blanks the
    // search returns npos, and npos + 1 wraps to 0, which clears the line.
    for (std::string &line : lines)
      line.erase(line.find_last_not_of(' ') + 1);
    if (!lines.empty() && lines.back().empty())
      lines.pop_back();
    EXPECT_EQ(lines, expected);
    EXPECT_LT(measured[k], 12 * static_cast<long>(text.size())) << k;
  }
  // Twice the words may cost at most 2.5 times the measuring; work growing with the square of the
  // length would cost about four times.
  EXPECT_LT(measured[1], measured[0] * 5 / 2);
}

TEST_F(ParaText, RotatedAndTabbedParagraphsDrawAsTheGoldenImage) {
  cQelApplication *app = makeApp();
  auto *w = new cQelScreenWindow(app, app, "paragraphs", 10, 10, 320, 240, 1, 1, 15);
  harness.runUntilIdle();
  // A real port is needed here for pixels. At 20 pixels per unit the window is 16 by 12 units,
  // room for the turned paragraph, the gap and the 12-unit table.
  cQelWindowPort *real = Qel_NewWindowPort(0, 0, 320, 240, Qel_CurrentScreen(), w, cwCoordsPixels);
  real->SetXScale(20);
  real->SetYScale(20);
  w->myPort = real;
  cQelParaText *up = cQelParaText::create(w, nullptr, nullptr, 6);
  up->AppendText("Turned\na quarter");
  up->SetAngle(90);
  cQelParaStyle *ps = cQelParaStyle::create();
  // The first tab of a row runs dots to 3, the second puts the decimal point at 10; "7 kg" aligns
  // at the end of its number.
  ps->AppendTabStop(cQelTabStop::create(cfTabStopLeft, cfTabStopFromLeft, 3, "."));
  ps->AppendTabStop(cQelTabStop::create(cfTabStopDecimal, cfTabStopFromLeft, 10, nullptr));
  cQelParaText *table = cQelParaText::create(w, ps, nullptr, 12);
  table->AppendText("Apples\t\t12.50\nPears\t\t1,234.5\nPlums\t\t7 kg\n");
  cQelCharStyle *bold = cQelCharStyle::create();
  bold->myStyleAdd = cwStyleBold;
  table->AppendStyle(bold);
  table->AppendText("Total of the three lines, folded where the column ends\t\t1,254");
  cQelHBox *row = cQelHBox::create(w);
  row->Insert(up);
  row->Insert(cQelHGlue::create(w, 0.5, 0, 0));
  row->Insert(table);
  cQelWorld *world = cQelWorld::create(w, cQelMarginFrame::create(w, row, 0.5, 0, 0, 0.5, 0, 0));
  // The world must be sized before it is drawn, since that sets the places of the boxes in the
  // row.
  world->resize(1);
  world->Draw();
  std::string actual = ::testing::TempDir() + "boxlab_paragraphs.png";
  ASSERT_TRUE(wintest::Harness::writePng(w->toWindowHandle(), actual));
  winenvtest::expectMatchesGolden(actual, "paragraphs");
}

TEST_F(ParaText, DoubleByteTextBreaksBetweenCharactersButNotBeforeClosingOnes) {
  // The mode is global. It is reset before the first expectation, and errorOf catches a throw from
  // layout, so later tests do not inherit it.
  gQel_KanjiMode = 1;
  // Four ideographs, a closing bracket after the second; each is two
  // bytes, one unit wide.
  const char *kanji = "\x88\x9f\x88\x9f\x81\x76\x88\x9f\x88\x9f";
  cQelParaText *p = para(2.5, kanji);
  std::string error = errorOf([&] { p->configureSelf(1); });
  const std::string lines = dump(p);
  gQel_KanjiMode = 0;
  EXPECT_EQ(error, "");
  // Two characters fit in 2.5 units, but breaking after the second ideograph would put the closing
  // bracket at a line start. The break therefore moves one character earlier and that ideograph
  // goes down with its bracket.
  EXPECT_EQ(lines, "/[\x88\x9f]|[\x88\x9f\x81\x76]|[\x88\x9f\x88\x9f]");
}

TEST_F(ParaText, ADestroyedWindowIsRefused) {
  cQelParaText *p = para(6, "ab");
  // Laid out once while the window lives, so the refusals below come from the destroyed window and
  // not from a paragraph never configured.
  p->configureSelf(1);
  window->destroy();
  EXPECT_EQ(errorOf([&] { p->configureSelf(1); }), "Attempt to user ParaText of a destroyed window");
  EXPECT_EQ(errorOf([&] { p->redraw(1, 0, 1, 1, 0); }), "Attempt to use ParaText of a destroyed window");
}
