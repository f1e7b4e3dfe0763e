// The progress box: its sizes, the bar, the abort button and the queue its
// updates drain.
#include "dialog_fixture.h"

#include "winenv/wprogress.h"
#include "winenv/wpushb.h"

using namespace winenvtest;

namespace {

// Drives a progress box through its real windows and reads the outcome back from window
// rectangles, pixels and the box's own members. The tests make the box with Qel_NewProgressBox
// over the fixture's application and feed it updates through percentSet and messageSet. An update
// answers 0 to go on and 1 once the box is aborted, and it also drains the message queue, so a
// click made between two updates takes effect in the second.
class ProgressTest : public DialogTest {
protected:
  static int shellHeight(cQelProgressBox *box) {
    RECT r;
    GetWindowRect(box->toShellWindowHandle(), &r);
    return r.bottom - r.top;
  }
  static COLORREF at(cQelProgressBox *box, int x, int y) {
    return wintest::Harness::pixel(box->toWindowHandle(), x, y);
  }
};

// SetTimer takes a plain function, which can't capture a test's locals, so the count is global and
// the test that uses it sets it to 0 first.
int gTimerCalls = 0;
void CALLBACK countTimer(HWND, UINT, UINT_PTR, DWORD) { gTimerCalls++; }

TEST_F(ProgressTest, HeightFollowsTheOptions) {
  struct Case {
    int bar, button, height;
  };
  // The parts add up: 60 bare, 40 more for the bar, 48 more for the button, so both give 60 + 40 +
  // 48 = 148. The width stays 520 in all four cases.
  for (Case c : {Case{0, 0, 60}, Case{1, 0, 100}, Case{0, 1, 108}, Case{1, 1, 148}}) {
    cQelProgressBox *box = Qel_NewProgressBox(app, 10, 10, "Working", c.bar, c.button, "Stop", 1);
    RECT r;
    GetWindowRect(box->toShellWindowHandle(), &r);
    EXPECT_EQ(r.right - r.left, 520);
    EXPECT_EQ(shellHeight(box), c.height) << c.bar << c.button;
    EXPECT_EQ(box->myAbortButton != nullptr, c.button != 0);
    box->destroy();
  }
}

TEST_F(ProgressTest, HalfFillsTheLeftHalfOfTheBar) {
  cQelProgressBox *box = Qel_NewProgressBox(app, 10, 10, "Copying", 1, 1, "Abort", 1);
  harness.runUntilIdle();
  EXPECT_EQ(box->percentSet(50), 0);
  EXPECT_EQ(box->myPercent, 50);
  // Below the text: the filled part ends at 20 + 240.
  const int y = 68;
  // The fill starts at x = 20, and 50 percent covers 240 pixels, so 259 is the last black one.
  // Both sides of the edge are probed, so a fill a few pixels too short or too long fails.
  EXPECT_EQ(at(box, 20, y), RGB(0, 0, 0));
  EXPECT_EQ(at(box, 259, y), RGB(0, 0, 0));
  EXPECT_EQ(at(box, 261, y), RGB(255, 255, 255));
  EXPECT_EQ(at(box, 498, y), RGB(255, 255, 255));
  EXPECT_EQ(at(box, 499, y), RGB(0, 0, 0)) << "the outline";
  EXPECT_NE(at(box, 19, y), RGB(0, 0, 0));
  harness.runUntilIdle();
  matchesGolden(box->toWindowHandle(), "progress");
  box->destroy();
}

TEST_F(ProgressTest, TheAbortButtonSetsTheAbortedState) {
  cQelProgressBox *box = Qel_NewProgressBox(app, 10, 10, "Copying", 1, 1, "Abort", 1);
  EXPECT_EQ(box->percentSet(10), 0);
  harness.click(box->myAbortButton->toWindowHandle(), 10, 10);
  EXPECT_EQ(box->myAborted, 0) << "seen only when the box drains its queue";
  // This update takes the waiting click from the queue and already answers 1 itself. The state
  // then stays set for the later calls.
  EXPECT_EQ(box->percentSet(20), 1);
  EXPECT_EQ(box->messageSet("still"), 1);
  EXPECT_EQ(box->wasAborted(), 1);
  box->destroy();
}

TEST_F(ProgressTest, ClosingTheBoxAborts) {
  cQelProgressBox *box = Qel_NewProgressBox(app, 10, 10, "Copying", 0, 0, nullptr, 1);
  // SendMessage returns only after the close is handled, so the state can be read at once. The
  // close has already destroyed the box, hence no destroy() at the end, yet its members can still
  // be read.
  SendMessage(box->toShellWindowHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(box->wasAborted(), 1);
  EXPECT_TRUE(box->myDestroyed);
  EXPECT_EQ(box->percentSet(30), 1) << "an update after the end draws nothing";
}

TEST_F(ProgressTest, UpdatesPumpPaintAndTimerMessages) {
  cQelProgressBox *box = Qel_NewProgressBox(app, 10, 10, "Copying", 0, 1, "Abort", 1);
  harness.runUntilIdle();
  HWND other = app->toShellWindowHandle();
  gTimerCalls = 0;
  SetTimer(other, 7, 100, countTimer);
  InvalidateRect(other, nullptr, TRUE);
  // 150 is past one period of 100 but short of two, so exactly one tick is due. The timer and the
  // invalid area belong to the application's window, which shows that an update serves other
  // windows than the box.
  harness.clock().advance(150);
  EXPECT_EQ(box->percentSet(40), 0);
  EXPECT_EQ(box->myPercent, 0) << "no bar";
  EXPECT_EQ(gTimerCalls, 1);
  EXPECT_FALSE(wintest::Harness::hasUpdateRegion(other));
  KillTimer(other, 7);
  box->destroy();
}

TEST_F(ProgressTest, OtherWindowsAreInsensitiveWhileTheBoxShows) {
  app->sensitiveSet();
  // The final 0 creates the box hidden, where the other tests pass 1. The application loses its
  // sensitivity in show(), not on creation, and gets it back in destroy().
  cQelProgressBox *box = Qel_NewProgressBox(app, 10, 10, "Copying", 1, 0, nullptr, 0);
  EXPECT_FALSE(IsWindowVisible(box->toShellWindowHandle()));
  EXPECT_TRUE(app->myAllSensitive) << "hidden until shown";
  box->show();
  EXPECT_FALSE(app->myAllSensitive);
  EXPECT_FALSE(IsWindowEnabled(app->toShellWindowHandle()));
  box->destroy();
  EXPECT_TRUE(app->myAllSensitive);
  EXPECT_TRUE(IsWindowEnabled(app->toShellWindowHandle()));
}

} // namespace
