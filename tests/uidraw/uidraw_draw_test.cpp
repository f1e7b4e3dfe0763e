// Drawing operations of windows: the checks, polylines in pieces of 250
// points, point arrays beyond a 16-bit count, string widths, and a language
// program's drawing on the headless display against its golden image.
#include "uidraw_fixture.h"

#include "corelang/array.h"
#include "wdev/wport.h"

#include <cmath>

using namespace uidrawtest;
using winenvtest::WinenvTest;

namespace {

// Checks what window drawing calls pass on to their port and what they refuse, then what language
// programs really paint. The DrawTest cases use a window whose port stores the calls, so they can
// compare piece boundaries, order and text without a screen. Their point arrays hold (i, i + 0.5)
// in row i, so the first x of a recorded piece is the index of its first point. The
// DrawProgramTest cases run program texts on the headless display and look at pixels, a golden
// image or printed output; variables made in one run are used by the next.
cQelArray *pointsArray(std::int32_t n, std::int32_t columns = 2) {
  cQelArray *a = Qel_Array(kQelTypeDouble, n, columns);
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < columns; ++j)
      a->set(static_cast<double>(i) + (j ? 0.5 : 0), i, j);
  return a;
}

class DrawTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    win = recordingWindow(&port);
  }
  // (count, index of its first point) of each recorded call.
  std::vector<std::pair<int, int>> pieces() const {
    std::vector<std::pair<int, int>> out;
    // Reads points[0] without a check, so it suits calls that carry coordinates; text, rectangle
    // and width calls are recorded with an empty list.
    for (const auto &c : port->calls)
      out.push_back({static_cast<int>(c.points.size() / 2), static_cast<int>(c.points[0])});
    return out;
  }
  cQelWindow *win = nullptr;
  RecordingPort *port = nullptr;
};

TEST_F(DrawTest, PolylinesGoInConnectedPiecesOf250Points) {
  using P = std::vector<std::pair<int, int>>;
  // Neighbouring pieces share a point, or the line would have a gap. With 500 points the first
  // piece covers 0 to 249, the second 249 to 498, and the last 498 and 499; with 499 the second
  // piece ends exactly on the last point and no third is needed.
  struct Row {
    int points;
    P calls;
  } rows[] = {
      {2, {{2, 0}}},
      {250, {{250, 0}}},
      {251, {{250, 0}, {2, 249}}},
      {499, {{250, 0}, {250, 249}}},
      {500, {{250, 0}, {250, 249}, {2, 498}}},
  };
  for (const Row &r : rows) {
    port->calls.clear();
    win->drawLines(pointsArray(r.points));
    EXPECT_EQ(pieces(), r.calls) << r.points;
  }
}

TEST_F(DrawTest, PointArraysBeyondASixteenBitCountAreDrawnWhole) {
  // The port takes a short count, at most 32767, so 40000 points cannot go in one call; as a short
  // the count would wrap to -25536.
  const int n = 40000;
  cQelArray *a = pointsArray(n);
  // The outline: pieces, then the closing line back to the first point.
  win->drawPoly(a);
  ASSERT_GT(port->calls.size(), 2u);
  int covered = 0;
  for (std::size_t i = 0; i + 1 < port->calls.size(); ++i) {
    const auto &c = port->calls[i];
    EXPECT_EQ(c.what, "lines");
    EXPECT_EQ(static_cast<int>(c.points[0]), covered);
    // A piece's last point is the next one's first, so 250 points advance by 249. The sum ends at
    // 39999, the index of the last point.
    covered += static_cast<int>(c.points.size() / 2) - 1;
  }
  EXPECT_EQ(covered, n - 1);
  const auto &closing = port->calls.back();
  EXPECT_EQ(closing.what, "line");
  EXPECT_EQ(closing.points, (std::vector<double>{n - 1, n - 0.5, 0, 0.5}));
  // The fill, on a port without a device context: a fan from the first point.
  port->calls.clear();
  win->drawPolyFilled(a);
  // Starts at 1 because point 0 is the hub of each piece. A piece repeats the hub and shares its
  // last point with the next, hence count - 2: a piece of 250 points starting at 1 reaches 249,
  // and 1 + 248 = 249 is where the next must start.
  covered = 1;
  for (const auto &c : port->calls) {
    EXPECT_EQ(c.what, "filled");
    EXPECT_EQ(c.points[0], 0);
    EXPECT_EQ(static_cast<int>(c.points[2]), covered);
    covered += static_cast<int>(c.points.size() / 2) - 2;
  }
  EXPECT_EQ(covered, n - 1);
}

TEST_F(DrawTest, ArgumentsAreCheckedBeforeThePortIsCalled) {
  // Right type but wrong length, since images take 8 or 32 longs; the array below has the right
  // type but three columns where points need two.
  cQelArray *longs16 = Qel_Array(kQelTypeLong, 16);
  cQelArray *three = pointsArray(3, 3);
  struct Case {
    std::function<void(cQelWindow *)> call;
    const char *error;
  } cases[] = {
      {[](cQelWindow *w) { w->drawRectangle(0, 0, -1, 10); }, "Width must be greater than zero"},
      {[](cQelWindow *w) { w->drawOvalFilled(0, 0, 1, -10); }, "Height must be greater than zero"},
      {[](cQelWindow *w) { w->copyRectangle(0, 0, -1, 1, 5, 5); }, "Width must be greater than zero"},
      {[](cQelWindow *w) { w->drawCircle(0, 0, -1); }, "Draw circle radius must be greater than zero"},
      {[](cQelWindow *w) { w->drawCircleFilled(0, 0, -1); },
       "Draw circle filled radius must be greater than zero"},
      {[](cQelWindow *w) { w->drawArcFilled(0, 0, -1, 0, 90); }, "Draw arc radius must be greater than zero"},
      {[&](cQelWindow *w) { w->drawLines(three); }, "DrawLines requires a two-dimensional array of double"},
      {[](cQelWindow *w) { w->drawPolyFilled(nullptr); },
       "DrawPolyFilled requires a two-dimensional array of double"},
      {[](cQelWindow *w) { w->drawSym(nullptr, -1); }, "DrawSym requires a two-dimensional array of double"},
      {[](cQelWindow *w) { w->drawSymFilled(pointsArray(3), -1); },
       "Draw symbol filled must have a diameter greater than zero"},
      {[](cQelWindow *w) { w->drawSymByName(5, -1); }, "5 is not a legal symbol code"},
      {[](cQelWindow *w) { w->drawSymByNameFilled(cwSymbolPoint, -1); },
       "Draw symbol by name filled must have a diameter greater than zero"},
      {[&](cQelWindow *w) { w->drawImage(0, 0, longs16, 1, 1); },
       "drawImage requires an array of 8 or 32 longs"},
      {[](cQelWindow *w) { w->drawImage(0, 0, nullptr, 1, 1); },
       "drawImage requires an array of 8 or 32 longs"},
      // 32 bytes are not 32 longs.
      {[](cQelWindow *w) { w->drawImage(0, 0, Qel_Array(kQelTypeChar, 32), 1, 1); },
       "drawImage requires an array of 8 or 32 longs"},
      {[](cQelWindow *w) { w->stringWidth("abc", -1, 1); },
       "stringWidth first position must be greater than or equal to zero"},
      {[](cQelWindow *w) { w->stringWidth("abc", 0, -1); }, "stringWidth count must not be less than 0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(errorOf([&] { c.call(win); }), c.error);
  // Checked once after the whole table: a single refusal that came after a port call would leave
  // an entry here.
  EXPECT_TRUE(port->calls.empty());
  // Sizes of 0 are drawn.
  EXPECT_EQ(errorOf([&] { win->drawRectangle(0, 0, 0, 10); }), "");
  EXPECT_EQ(port->calls.size(), 1u);
}

TEST_F(DrawTest, TextsReachThePortAndWidthsMeasureTheCharactersAsked) {
  // A null text must arrive as an empty one: the recorded entry is "string:" with nothing after
  // it.
  win->drawString(nullptr, 1);
  // The native member draws what it is given; the language's entry checks.
  win->drawText("box", 0, 0, -1, 5, 1);
  // The range is cut to the text: from 1, ten characters of "abc" become the two in "bc". A start
  // at the end or a count of 0 gives 0 with no port call, so the list below holds three widths for
  // five rows.
  struct Row {
    std::int32_t first, count;
    double width;
  } rows[] = {{3, 1, 0}, {0, 0, 0}, {1, 10, 2}, {0, 3, 3}, {2, 1, 1}};
  for (const Row &r : rows)
    EXPECT_EQ(win->stringWidth("abc", r.first, r.count), r.width) << r.first << " " << r.count;
  std::vector<std::string> seen;
  for (const auto &c : port->calls)
    seen.push_back(c.what);
  EXPECT_EQ(seen, (std::vector<std::string>{"string:", "text:box", "width:bc", "width:abc", "width:c"}));
}

// ---- On the headless display ----

class DrawProgramTest : public LangDrawTest {};

TEST_F(DrawProgramTest, ALanguageProgramsDrawingMatchesItsGoldenImage) {
  ASSERT_EQ(Qel_TestRunText(R"(
cwApplication drawApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow canvas = new cwScreenWindow("canvas", 0, 0, 2.5, 1.75, TRUE, cwWinDefaultStyle, cwCoordsInches);
)"),
            "");
  harness.runUntilIdle();
  // Mixes colours, shapes, text and an image, placed in inches, so one picture covers many
  // conversions to pixels. The XOR rectangle lies over the start of the text and depends on what
  // is already painted, so the order of the statements matters; copy mode is set back afterwards.
  std::string out = Qel_TestRunText(R"(
long[*] squares = new long[8] = {0x7FFE7FFE, 0x60066006, 0x67E667E6, 0x66666666, 0x66666666, 0x67E667E6, 0x60066006, 0x7FFE7FFE};
double[*,*] zig = new double[5, 2];
long i;
for (i = 0; i < 5; i++) { zig[i, 0] = 0.1 + 0.2 * i; zig[i, 1] = 0.2 + 0.2 * (i % 2); }
canvas.lineWidthSet(0.02);
canvas.colorSet("blue");
canvas.drawLines(zig);
canvas.drawLine(0.1, 0.7, 1.1, 0.7);
canvas.colorRGBSet(0.9, 0.1, 0.1);
canvas.drawRectangleFilled(1.2, 0.1, 0.5, 0.4);
canvas.colorHSVSet(120, 1, 0.6);
canvas.drawCircleFilled(2.0, 0.3, 0.2);
canvas.drawOval(1.2, 0.6, 0.8, 0.3);
canvas.colorSet("black");
canvas.fontSet("Arial", 14, cwStyleBold);
canvas.moveTo(0.1, 1.2);
canvas.drawString("Drovan", FALSE);
canvas.drawImage(1.6, 1.3, squares, 1.0, TRUE);
canvas.drawingModeSet(cwPenModeXor);
canvas.drawRectangleFilled(0.05, 0.95, 0.6, 0.5);
canvas.drawingModeSet(cwPenModeCopy);
0 <: canvas.coordUnits() <: " " <: (canvas.stringWidth("Drovan", 0, 6) > 0.5) <: "\n";
)");
  // A run-time error would show up in this text, so the exact match also proves that the drawing
  // statements reported none.
  EXPECT_EQ(out, "cwCoordsInches 1\n");
  std::string png = ::testing::TempDir() + "uidraw_canvas.png";
  ASSERT_TRUE(wintest::Harness::writePng(window()->toWindowHandle(), png));
  winenvtest::expectMatchesGolden(png, "canvas");
}

TEST_F(DrawProgramTest, TheLanguageSeesTheEntryChecksAndTheTypeNames) {
  ASSERT_EQ(Qel_TestRunText(R"(
cwApplication checkApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow checked = new cwScreenWindow("checked", 0, 0, 200, 100, TRUE, cwWinDefaultStyle, cwCoordsPixels);
)"),
            "");
  struct Case {
    const char *statement, *error;
  } cases[] = {
      {"checked.drawText(\"t\", 0, 0, -1, 5);", "Width must be greater than zero"},
      {"checked.drawText(\"t\", 0, 0, 1, -5);", "Height must be greater than zero"},
      {"checked.drawLines(new double[3, 3]);", "DrawLines requires a two-dimensional array of double"},
      {"checked.drawSymByName(5, 1);", "5 is not a legal symbol code"},
      {"checked.xCoordUnit(-1);", "Unknown coordinate type (-1) in xCoordUnit"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(reportedError(Qel_TestRunText(c.statement)), c.error) << c.statement;
  EXPECT_EQ(
      Qel_TestRunText("0 <: checked.isDrawable() <: \" \" <: checked.stringWidth(NIL, 0, 1) <: \"\\n\";"),
      "TRUE 0\n");
}

TEST_F(DrawProgramTest, AFilledPolygonOfMoreThan65535PointsIsFilledWhole) {
  ASSERT_EQ(Qel_TestRunText(R"(
cwApplication polyApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow round = new cwScreenWindow("round", 0, 0, 200, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels);
)"),
            "");
  harness.runUntilIdle();
  // A circle of 70,000 points: wrapped to a 16-bit count it would keep
  // only 4,464 of them, a sliver at the right.
  ASSERT_EQ(Qel_TestRunText(R"(
double[*,*] ring = new double[70000, 2];
long i;
for (i = 0; i < 70000; i++) { ring[i, 0] = 100 + 80 * cos(i * 6.283185307 / 70000); ring[i, 1] = 100 + 80 * sin(i * 6.283185307 / 70000); }
round.colorSet("red");
round.drawPolyFilled(ring);
)"),
            "");
  HWND h = window()->toWindowHandle();
  // The centre and four points 70 pixels from it, inside the radius of 80; a missing stretch of
  // the ring shows as an unpainted side. The corner pixel below is about 127 away and must stay
  // clear.
  for (auto [x, y] : {std::pair{100, 100}, {30, 100}, {100, 30}, {170, 100}, {100, 170}})
    EXPECT_EQ(wintest::Harness::pixel(h, x, y), RGB(255, 0, 0)) << x << "," << y;
  EXPECT_NE(wintest::Harness::pixel(h, 10, 10), RGB(255, 0, 0));
}

} // namespace
