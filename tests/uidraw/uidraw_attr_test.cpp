// Drawing attributes of windows: the colour models and their checks, the
// order in which refusals are reported, and what reaches the port.
#include "uidraw_fixture.h"

#include "corelang/array.h"
#include "graphics/gcontext.h"
#include "ui/ucolour.h"

#include <cmath>

using namespace uidrawtest;
using winenvtest::WinenvTest;

namespace {

// Two tables check the conversion between HSV and RGB in each direction, and the remaining tests
// go through a window that draws on a RecordingPort. A setter checks its arguments and hands the
// value to the port, where the test can read it directly or through the window's getters.
// errorOf() runs a call and gives the text of the error it raised, or an empty string if there was
// none. AttrTest makes a new window and port for each test, so the port's values start at 0.
TEST(ColourModel, HSVGivesTheLevelsOfItsSector) {
  struct Row {
    double h, s, v, r, g, b;
  } rows[] = {
      {0, 1, 1, 1, 0, 0},           {360, 1, 1, 1, 0, 0},
      {120, 1, 1, 0, 1, 0},         {240, 1, 1, 0, 0, 1},
      {60, 1, 1, 1, 1, 0},          {300, 1, 1, 1, 0, 1},
      {30, 1, 1, 1, 0.5, 0},        {210, 0.5, 0.8, 0.4, 0.6, 0.8},
      {400, 0, 0.5, 0.5, 0.5, 0.5}, // no saturation: a gray, the hue ignored
  };
  for (const Row &r : rows) {
    // For 210, 0.5, 0.8 the hue lies at 210 / 60 = 3.5, halfway through sector 3. Red is 0.8 * (1
    // - 0.5) = 0.4, green is 0.8 * (1 - 0.5 * 0.5) = 0.6 and blue is the value itself, 0.8. A hue
    // of 360 gives the same red as 0.
    QelRGB rgb = Qel_HSVToRGB(r.h, r.s, r.v);
    EXPECT_NEAR(rgb.red, r.r, 1e-12) << r.h;
    EXPECT_NEAR(rgb.green, r.g, 1e-12) << r.h;
    EXPECT_NEAR(rgb.blue, r.b, 1e-12) << r.h;
  }
}

TEST(ColourModel, RGBGivesHueSaturationAndValue) {
  struct Row {
    double r, g, b, h, s, v;
  } rows[] = {
      {1, 0, 0, 0, 1, 1},          {0, 1, 0, 120, 1, 1}, {0, 0, 1, 240, 1, 1},
      {1, 0, 0.5, 330, 1, 1}, // the negative intermediate hue gains 6
      {0.5, 0.5, 0.5, -1, 0, 0.5}, {0, 0, 0, -1, 0, 0},  {0.4, 0.6, 0.8, 210, 0.5, 0.8},
  };
  for (const Row &r : rows) {
    // For 1, 0, 0.5 the hue starts as (0 - 0.5) / 1 = -0.5, becomes 5.5 and times 60 gives 330.
    // Grays have no hue and answer -1; black also answers saturation 0, where dividing by the
    // largest level would fail.
    QelHSV hsv = Qel_RGBToHSV(r.r, r.g, r.b);
    // The hue is allowed a larger error than the other two because its range goes up to 360, not
    // 1.
    EXPECT_NEAR(hsv.hue, r.h, 1e-9) << r.r << " " << r.g << " " << r.b;
    EXPECT_NEAR(hsv.saturation, r.s, 1e-12);
    EXPECT_NEAR(hsv.value, r.v, 1e-12);
  }
}

class AttrTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    win = recordingWindow(&port);
  }
  cQelWindow *win = nullptr;
  RecordingPort *port = nullptr;
};

TEST_F(AttrTest, TheFirstFailingCheckIsReported) {
  // Several rows break more than one rule to pin down the order of the checks: red comes before
  // blue and blue before green, hue before saturation before value, width before height. A hue of
  // 400 is refused here because the saturation is not 0.
  struct Case {
    std::function<void(cQelWindow *)> call;
    const char *error;
  } cases[] = {
      {[](cQelWindow *w) { w->colorRGBSet(2, 2, -1); },
       "red level out of range (must be between zero and 1)"},
      {[](cQelWindow *w) { w->colorRGBSet(0.5, 2, -1); },
       "blue level out of range (must be between zero and 1)"},
      {[](cQelWindow *w) { w->colorRGBSet(0.5, 2, 0.5); },
       "green level out of range (must be between zero and 1)"},
      {[](cQelWindow *w) { w->colorHSVSet(400, 0.1, 0.5); },
       "HSV hue out of range (must be between zero and 360)"},
      {[](cQelWindow *w) { w->colorHSVSet(-5, 2, 2); },
       "HSV hue out of range (must be between zero and 360)"},
      {[](cQelWindow *w) { w->colorHSVSet(10, 1.5, 2); },
       "HSV saturation out of range (must be between zero and 1)"},
      {[](cQelWindow *w) { w->colorHSVSet(10, 0.5, 1.5); },
       "HSV value out of range (must be between zero and 1)"},
      {[](cQelWindow *w) { w->grayLevelSet(1.1); }, "Gray level out of range (must be between zero and 1)"},
      {[](cQelWindow *w) { w->lineWidthSet(-0.1); }, "Negative value used as line width"},
      {[](cQelWindow *w) { w->symbolLineWidthSet(-1); }, "Negative value used as symbol line width"},
      {[](cQelWindow *w) { w->clipRectSet(0, 0, -1, -1); }, "Width must be greater than zero"},
      {[](cQelWindow *w) { w->clipRectSet(0, 0, 1, -1); }, "Height must be greater than zero"},
      {[](cQelWindow *w) { w->yScaleSet(0); }, "Scale of zero not allowed"},
      {[](cQelWindow *w) { w->xCoordUnit(-1); }, "Unknown coordinate type (-1) in xCoordUnit"},
      {[](cQelWindow *w) { w->yCoordUnit(5); }, "Unknown coordinate type (5) in yCoordUnit"},
      {[](cQelWindow *w) { w->loadGC(nullptr, -1); }, "Attempt to load into a NIL cwGraphicsContext"},
      {[](cQelWindow *w) { w->setFromGC(nullptr, -1); }, "Attempt to set from a NIL cwGraphicsContext"},
      {[](cQelWindow *w) { w->dashPatternSet(Qel_Array(kQelTypeLong, 2)); },
       "SetDashPattern requires a one-dimensional array of double"},
  };
  for (const Case &c : cases) {
    // All cases share one window, so the values below stay 0 only if none of the refused calls
    // changed anything.
    EXPECT_EQ(errorOf([&] { c.call(win); }), c.error);
    // Nothing reached the port.
    EXPECT_EQ(port->RedLevel(), 0);
    EXPECT_EQ(port->LineWidth(), 0);
  }
  // A zero scale is refused before the window is looked at.
  win->myDestroyed = 1;
  EXPECT_EQ(errorOf([&] { win->xScaleSet(0); }), "Scale of zero not allowed");
  // A valid scale passes the first check and then meets the destroyed window. colorRGBSet works
  // the other way round: it reports the destroyed window even though its red level is out of
  // range.
  EXPECT_EQ(errorOf([&] { win->xScaleSet(2); }), "Attempt to call method of destroyed window");
  EXPECT_EQ(errorOf([&] { win->colorRGBSet(2, 0, 0); }), "Attempt to call method of destroyed window");
  EXPECT_EQ(win->isDrawable(), 0);
  // A plain cQelWindow is not destroyed but cannot be drawn on, which is a different error.
  auto *bare = new cQelWindow();
  EXPECT_EQ(errorOf([&] { bare->colorSet("red"); }), "This window type does not support user drawing");
  EXPECT_EQ(bare->isDrawable(), 0);
}

TEST_F(AttrTest, ColoursGoToThePortAsLevelsAndComeBackAsHSV) {
  // A gray by HSV: any hue when the saturation is 0.
  EXPECT_EQ(errorOf([&] { win->colorHSVSet(400, 0, 0.5); }), "");
  EXPECT_DOUBLE_EQ(win->redLevel(), 0.5);
  EXPECT_DOUBLE_EQ(win->blueLevel(), 0.5);
  // The hue is worked out from the port's levels, so the 400 passed in does not come back; a gray
  // answers -1.
  EXPECT_EQ(win->colorHue(), -1);
  EXPECT_EQ(win->colorSaturation(), 0);
  EXPECT_EQ(win->colorHSVSet(120, 1, 1), cSuccess);
  EXPECT_EQ(win->redLevel(), 0);
  EXPECT_EQ(win->greenLevel(), 1);
  EXPECT_DOUBLE_EQ(win->colorHue(), 120);
  EXPECT_DOUBLE_EQ(win->colorSaturation(), 1);
  EXPECT_DOUBLE_EQ(win->colorValue(), 1);
  win->colorRGBSet(1, 0, 0.5);
  EXPECT_DOUBLE_EQ(win->colorHue(), 330);
  // An unknown name is the port's failure, not an error.
  EXPECT_EQ(win->colorSet("no such colour"), cFailure);
  // A null name is treated as an empty one. The expected result is whatever the port answers for
  // "", so the test does not fix it.
  EXPECT_EQ(win->colorSet(nullptr), port->SetColor(""));
}

TEST_F(AttrTest, DashPatternsAndClippingRoundTrip) {
  EXPECT_EQ(win->dashPattern(), nullptr);
  cQelArray *dashes = Qel_Array(kQelTypeDouble, 3);
  // The dashes are 1.5, 3 and 4.5, so index 2 must read back as 4.5.
  for (int i = 0; i < 3; ++i)
    dashes->set(1.5 * (i + 1), i);
  win->dashPatternSet(dashes);
  cQelArray *back = win->dashPattern();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->extent(1), 3);
  // The getter hands out a different array from the one that was set.
  EXPECT_NE(back, dashes);
  EXPECT_EQ(back->getDouble(2), 4.5);
  // Null removes the pattern, and the getter then answers null as it did at the start.
  win->dashPatternSet(nullptr);
  EXPECT_EQ(win->dashPattern(), nullptr);
  // Sizes of 0 are accepted.
  EXPECT_EQ(errorOf([&] { win->clipRectSet(1, 2, 0, 0); }), "");
  EXPECT_EQ(win->clipWidth(), 0);
  win->clipRectSet(1, 2, 3, 4);
  EXPECT_EQ(win->clipX(), 1);
  // One inch in pixels is the screen's inch.
  EXPECT_DOUBLE_EQ(win->xCoordUnit(cwCoordsInches), Qel_CurrentScreen()->myXUnitPixels[cwCoordsInches]);
  EXPECT_DOUBLE_EQ(win->xCoordUnit(cwCoordsPixels), 1);
  auto *gc = cQelGraphicsContext::create();
  // loadGC copies from the window into the context, so the width has to be set first. cwLineWidth
  // names the attribute to copy.
  win->lineWidthSet(3);
  win->loadGC(gc, cwLineWidth);
  EXPECT_EQ(gc->lineWidth(), 3);
}

} // namespace
