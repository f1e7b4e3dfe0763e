// Window geometry in user units: rounding to pixels, the reference window
// whose units a window without a port borrows, and the refusals.
#include "uidraw_fixture.h"

#include "wdev/wport.h"
#include "winenv/wcontrol.h"
#include "winenv/wwindow.h"

using namespace uidrawtest;
using winenvtest::WinenvTest;

namespace {

// Checks how positions and sizes in user units become pixels and back, and which calls are
// refused. SetUp builds an application, a 300 by 200 window with a pixel port, and a check box
// control inside it that has no port, so conversions for the control go through the window's port.
// Replacing that port therefore changes the control's units too. A second group makes similar
// checks through language statements.
class GeomTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    win = new winenvtest::LoggingWindow(app, 0, 0, 300, 200);
    win->myPort = Qel_NewWindowPort(0, 0, 300, 200, Qel_CurrentScreen(), win, cwCoordsPixels);
    child = new winenvtest::TestControl(win, kQelCheckBoxKind, 5, 5, 60, 20);
  }
  cQelApplication *app = nullptr;
  cQelScreenWindow *win = nullptr;
  cQelControl *child = nullptr;
};

TEST_F(GeomTest, UserUnitsRoundToTheNearestPixelOnBothSidesOfZero) {
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where truncating after adding 0.5
  // would give -2. The port is in pixels, so the factor is 1 and the rows show rounding alone.
  struct Row {
    double user;
    int pixel;
  } rows[] = {{2.5, 3},   {2.7, 3},   {2.2, 2},   {0.49, 0},  {-0.5, -1},
              {-1.0, -1}, {-1.5, -2}, {-2.2, -2}, {-2.5, -3}, {-2.7, -3}};
  for (const Row &r : rows) {
    child->uMove(r.user, 4);
    EXPECT_EQ(child->xPos(), r.pixel) << r.user;
  }
  // Back to user units: the pixel divided by the factor, without rounding.
  child->uMove(2.7, 4);
  EXPECT_EQ(child->uXPos(), 3);
}

TEST_F(GeomTest, AWindowWithoutAPortIsMeasuredInItsAncestorsUnits) {
  // The window takes a port in points in place of the fixture's, which goes.
  Qel_wPortDestroy(win->myPort);
  win->myPort = Qel_NewWindowPort(0, 0, 300, 200, Qel_CurrentScreen(), win, cwCoordsPoints);
  double perPoint = Qel_CurrentScreen()->myXUnitPixels[cwCoordsPoints];
  // -1 stays the default marker; 72 points are one inch of screen pixels.
  child->uMove(-1.0, 72.0);
  EXPECT_EQ(child->xPos(), -1);
  EXPECT_EQ(child->yPos(), static_cast<int>(72 * Qel_CurrentScreen()->myYUnitPixels[cwCoordsPoints] + 0.5));
  // Width converts back without rounding: at 96 pixels an inch a point is 4/3 pixel, and 60 pixels
  // are 45 points.
  EXPECT_DOUBLE_EQ(child->width(), 60 / perPoint);
  EXPECT_EQ(child->coordUnits(), cwCoordsPoints);
  // Borrowed units are for measuring; they do not make the control drawable.
  EXPECT_EQ(child->isDrawable(), 0);
}

TEST_F(GeomTest, RefusalsComeBeforeAnythingMoves) {
  // Has neither a port nor a parent to borrow units from, so there is no reference window.
  auto *bare = new cQelWindow();
  struct Case {
    std::function<void()> call;
    const char *error;
  } cases[] = {
      {[&] { child->uSizeSet(-1.0, 10); }, "Dimensions must be greater than zero"},
      {[&] { child->uConfigure(1, 1, 10, 0); }, "Dimensions must be greater than zero"},
      // The dimensions are checked before the reference window.
      {[&] { bare->uConfigure(1, 1, 0, 10); }, "Dimensions must be greater than zero"},
      {[&] { bare->uMove(1, 1); }, "This object type does not have a viewable window; method not supported"},
      {[&] { bare->width(); }, "This object type does not have a viewable window; method not supported"},
      {[&] { bare->coordUnits(); }, "This object type does not have a viewable window; method not supported"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(errorOf(c.call), c.error);
  // Still the 5 from SetUp, although a refused call above asked for 1.
  EXPECT_EQ(child->xPos(), 5);
  child->myDestroyed = 1;
  EXPECT_EQ(errorOf([&] { child->uMove(1, 1); }), "Attempt to call method of destroyed window");
  EXPECT_EQ(errorOf([&] { child->coordUnits(); }), "Attempt to call method of destroyed window");
  // The mark was set by hand on a live control, so it is taken off again before teardown.
  child->myDestroyed = 0;
}

class GeomProgramTest : public LangDrawTest {};

TEST_F(GeomProgramTest, TheLanguageMethodsCheckAsTheMembersDo) {
  ASSERT_EQ(Qel_TestRunText(R"(
cwApplication geomApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow geomWin = new cwScreenWindow("geom", 0, 0, 200, 100, TRUE, cwWinDefaultStyle, cwCoordsPixels);
)"),
            "");
  // The rows run in order on the same window: after the destroy() row, isVisible and canDraw are
  // refused, while isDestroyed and isDrawable still answer. New rows that need a live window
  // belong before it.
  struct Case {
    const char *statement, *result;
  } cases[] = {
      {"cwScreenWidth(cwCoordsInherited);", "error: Illegal cwWindowCoords value (-1)"},
      {"0 <: (cwScreenHeight(cwCoordsPixels) > 100) <: \"\\n\";", "1\n"},
      {"geomWin.hasBorderSet(TRUE); 0 <: geomWin.hasBorder() <: \"\\n\";", "TRUE\n"},
      {"geomWin.sizeSet(-1, 10);", "error: Dimensions must be greater than zero"},
      {"0 <: cwWinHelp(geomWin, \"\") <: \" \" <: cwWinHelp(geomWin, \"x.hlp\", cwHelpHasHelp) <: \"\\n\";",
       "FALSE TRUE\n"},
      {"0 <: geomWin.canDraw() <: \" \" <: cwWindowPlatformType() <: \"\\n\";", "TRUE cwWinPlatformWin32\n"},
      {"geomWin.destroy(); 0 <: geomWin.isDestroyed() <: \"\\n\";", "TRUE\n"},
      {"geomWin.isVisible();", "error: Attempt to call method of destroyed window"},
      {"geomWin.canDraw();", "error: Attempt to call method of destroyed window"},
      {"0 <: geomWin.isDrawable() <: \"\\n\";", "FALSE\n"},
  };
  for (const Case &c : cases) {
    std::string out = Qel_TestRunText(c.statement), error = reportedError(out);
    EXPECT_EQ(error.empty() ? out : "error: " + error, c.result) << c.statement;
  }
}

} // namespace
