// Icons and separators: an icon's press, drag and release reports and its
// inverted look, the icon number rule, and the separator's own line.
#include "winenv_fixture.h"

#include "winenv/wicon.h"
#include "winenv/wstatict.h"

using namespace winenvtest;

namespace {

// Sends mouse input to an icon, or draws separators, in a window that records what its controls
// report, and then checks the event codes and single pixels. Input and colour changes are handled
// through the message queue, so the tests run the harness until idle before they look at a result.
class IconTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 300, 200);
    harness.runUntilIdle();
  }
  // Reading the codes also empties the record, so the next call returns just what has happened
  // since.
  std::vector<int> codes() {
    std::vector<int> out;
    for (auto &e : w->events)
      out.push_back(e.first);
    w->events.clear();
    return out;
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(IconTest, PressDragAndReleaseReportAndLeaveTheIconAsItWas) {
  cQelIcon *icon = Qel_Icon(w, 10, 10, 34, 34, 150, nullptr, 1);
  harness.runUntilIdle();
  EXPECT_EQ(icon->IsLoaded(), 1);
  EXPECT_EQ(icon->myIconId, 150);
  EXPECT_EQ(icon->myTraversable, 1);
  HWND h = icon->toWindowHandle();
  // The pixel is sampled before the press. The test can then ask for a change while the button is
  // down and for the same colour after the release, without knowing the icon's picture.
  COLORREF before = harness.pixel(h, 2, 2);
  harness.mouseDown(h, 5, 5);
  harness.runUntilIdle();
  EXPECT_NE(harness.pixel(h, 2, 2), before) << "inverted while pressed";
  harness.mouseMove(h, 8, 9);
  harness.runUntilIdle();
  harness.mouseUp(h, 8, 9);
  harness.runUntilIdle();
  // One press, one move and one release give one report each, in that order: 104, 115 and 105.
  EXPECT_EQ(codes(), (std::vector<int>{104, 115, 105}));
  EXPECT_EQ(harness.pixel(h, 2, 2), before);
  // Without the capture a release reports nothing.
  SendMessage(h, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(codes().empty());
  // An icon number of -1 is refused with an error when the icon is made.
  EXPECT_NE(errorOf([&] { Qel_Icon(w, 50, 10, 34, 34, -1, nullptr, 1); }), "");
}

TEST_F(IconTest, SeparatorsAreTwoPixelsAndDrawTheirLineInTheControlColour) {
  // The separator overrides the thickness it is given: a height of 50 becomes 2 when it lies
  // across, and a width of 50 becomes 2 when it stands upright. The length is kept.
  cQelSeparator *across = Qel_Separator(w, 10, 10, 100, 50, 0, 1);
  cQelSeparator *down = Qel_Separator(w, 150, 10, 50, 80, 1, 1);
  EXPECT_EQ(across->wHeight(), 2);
  EXPECT_EQ(across->wWidth(), 100);
  EXPECT_EQ(down->wWidth(), 2);
  EXPECT_EQ(down->wHeight(), 80);
  EXPECT_EQ(across->myTraversable, 0);
  harness.runUntilIdle();
  HWND h = across->toWindowHandle();
  // Of the two pixel rows, the first is the line and the second is plain background.
  EXPECT_EQ(harness.pixel(h, 50, 0), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(harness.pixel(h, 50, 1), GetSysColor(COLOR_BTNFACE));
  across->controlColorRGBSet(1.0, 0.0, 0.0);
  harness.runUntilIdle();
  EXPECT_EQ(harness.pixel(h, 50, 0), RGB(255, 0, 0));
  // The colour belongs to one separator, so the upright one keeps the system colour.
  EXPECT_EQ(harness.pixel(down->toWindowHandle(), 0, 40), GetSysColor(COLOR_BTNTEXT));
}

} // namespace
