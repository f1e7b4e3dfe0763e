// Scroll-bar controls: default page step, line and page steps, a thumb
// drag's scroll-drag events and the final scroll, range rules, calibration
// refusals, and values beyond the platform's 16 bits.
#include "winenv_fixture.h"

#include "corelang/env/envutils.h"
#include "ui/uevents.h"
#include "win32/winscroll.h"
#include "winenv/wgroupb.h"
#include "winenv/wscroll.h"

using namespace winenvtest;

namespace {

// Notifications are kept as (message, parameter) pairs in arrival order. The sending child is not
// recorded, so a test with several controls cannot tell from a pair which one sent it.
class EventWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  void handleChildNotify(cQelWindow *, std::int32_t message, std::int32_t param, void *) override {
    events.push_back({message, param});
  }
  std::vector<std::pair<int, int>> events;
};

class ScrollTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  // Messages run first, then the events they deferred, since a step's report may still be waiting
  // in either. The list is copied before it is cleared, so each call returns only what came after
  // the last one.
  std::vector<std::pair<int, int>> drain() {
    harness.runUntilIdle();
    Qel_DispatchDeferredEvents();
    auto out = w->events;
    w->events.clear();
    return out;
  }
  // Calls the bar's own handler, with no parent in between. The position travels in the high word
  // of wParam, so it has 16 bits at most.
  void send(cQelScrollBar *b, int code, int pos = 0) {
    b->handleWIN32Message(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

using Events = std::vector<std::pair<int, int>>;

TEST_F(ScrollTest, StepsAndPagesMoveWithinTheRange) {
  auto *b = Qel_ScrollBar(w, 10, 10, 17, 150, 0, 0, 99, 1, 0);
  // The page step follows the range: 0 to 99 gives 10, while the short range 0 to 5 below gives 1.
  EXPECT_EQ(b->pageIncrement(), 10);
  EXPECT_EQ(b->myTraversable, 0);
  EXPECT_EQ(Qel_ScrollBar(w, 40, 10, 17, 150, 0, 0, 5, 1, 0)->pageIncrement(), 1);
  send(b, SB_LINEDOWN);
  send(b, SB_PAGEDOWN);
  // Each report carries the new value, not the distance: one line from 0 gives 1, one page more
  // gives 11.
  EXPECT_EQ(drain(), (Events{{101, 1}, {101, 11}}));
  send(b, SB_PAGEUP);
  send(b, SB_PAGEUP);
  send(b, SB_LINEUP); // already at the start: nothing
  // The first page goes from 11 back to 1, the second would reach -9 and stops at 0. The line step
  // then changes nothing and so reports nothing.
  EXPECT_EQ(drain(), (Events{{101, 1}, {101, 0}}));
  // A value past the range is clamped to its end. Neither this call nor the next valueSet reports
  // anything, as the drain after the click finds only the click's own event.
  b->valueSet(500);
  EXPECT_EQ(b->value(), 99);
  // A click on the bar's lower arrow goes the whole way through the parent.
  b->valueSet(0);
  // The bar is 150 pixels high with arrows of 17, so the lower arrow starts at 133 and y 145 falls
  // on it.
  harness.click(b->toWindowHandle(), 8, 145);
  EXPECT_EQ(drain(), (Events{{101, 1}}));
}

TEST_F(ScrollTest, AThumbDragPostsScrollDragThenOneScroll) {
  auto *b = Qel_ScrollBar(w, 10, 10, 17, 150, 10, 0, 100, 1, 0);
  for (int p : {20, 30, 40})
    send(b, SB_THUMBTRACK, p);
  // Tracking reports 102 for each position, and the release reports 101 once. SB_ENDSCROLL adds no
  // event of its own.
  send(b, SB_THUMBPOSITION, 40);
  send(b, SB_ENDSCROLL);
  EXPECT_EQ(drain(), (Events{{102, 20}, {102, 30}, {102, 40}, {101, 40}}));
  // Released where it started: nothing.
  send(b, SB_THUMBTRACK, 40);
  // The value is already 40 from the drag before, so neither the tracking nor the release counts
  // as a change.
  send(b, SB_THUMBPOSITION, 40);
  EXPECT_TRUE(drain().empty());
  // A real drag through the platform bar: the thumb of position 40 sits
  // 17 + 99 * 40 / 100 = 56 pixels down.
  harness.mouseDown(b->toWindowHandle(), 8, 62);
  harness.runUntilIdle();
  // Going idle after each move lets each one be handled separately, which the count of three drag
  // events below depends on.
  for (int y : {80, 100, 120}) {
    harness.mouseMove(b->toWindowHandle(), 8, y);
    harness.runUntilIdle();
  }
  harness.mouseUp(b->toWindowHandle(), 8, 120);
  Events e = drain();
  // Stops the test on a wrong count, because the lines below index up to e[3].
  ASSERT_EQ(e.size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(e[i].first, 102);
  // The final scroll must repeat the value of the last drag event, whatever value the pixel
  // position works out to.
  EXPECT_EQ(e[3], std::make_pair(101, e[2].second));
}

TEST_F(ScrollTest, RangesAndCalibration) {
  auto *b = Qel_ScrollBar(w, 10, 10, 17, 150, 0, 5, 100, 1, 0);
  // A maximum below the minimum pulls the minimum down with it: 5 to 100 becomes 3 to 3 and no
  // error is raised.
  b->scrollMaxSet(3);
  EXPECT_EQ(b->scrollMin(), 3);
  EXPECT_EQ(b->scrollMax(), 3);
  // 32000 is the largest maximum accepted; the first refused case below is just one higher.
  b->calibrate(0, 32000, 1, 0);
  EXPECT_EQ(b->scrollMax(), 32000);
  struct Case {
    int min, max, step;
  };
  // In turn: a maximum over the limit, a reversed range, a negative minimum, a zero page step, and
  // a page step of 12 in a range only 10 wide.
  for (Case k : {Case{0, 32001, 1}, Case{5, 4, 1}, Case{-1, 10, 1}, Case{0, 10, 0}, Case{0, 10, 12}}) {
    std::string text = errorOf([&] { b->calibrate(k.min, k.max, k.step, 0); });
    EXPECT_EQ(text, "Illegal scrollbar combination - min = " + std::to_string(k.min) +
                        ", max = " + std::to_string(k.max) + ", page increment = " + std::to_string(k.step));
  }
  EXPECT_EQ(b->scrollMax(), 32000) << "a refused calibration changes nothing";
  EXPECT_EQ(b->pageIncrement(), 1);
  // Values the platform cannot hold are refused, not wrapped.
  EXPECT_NE(errorOf([&] { b->valueSet(70000); }), "");
  // Wrapping would be hard to notice: in 16 bits 70000 turns into 4464, which lies inside the
  // range, and 40000 read as signed turns into -25536.
  EXPECT_NE(errorOf([&] { b->scrollMaxSet(40000); }), "");
  EXPECT_EQ(b->scrollMax(), 32000);
  // Saving covers the range and the page step as well as the value, so the restore undoes the
  // whole calibration in between.
  b->saveValue();
  b->calibrate(0, 10, 2, 0);
  b->restoreValue();
  EXPECT_EQ(b->scrollMax(), 32000);
  EXPECT_EQ(b->pageIncrement(), 1);
}

} // namespace

namespace {

TEST_F(ScrollTest, ABarInsideAGroupBoxGetsTheThumbsPosition) {
  auto *box = Qel_GroupBox(w, 10, 10, 100, 200, 1, 1);
  auto *b = Qel_ScrollBar(box, 10, 10, 17, 150, 0, 0, 100, 1, 0);
  HWND bar = b->toWindowHandle();
  // The message goes to the group box, as the platform sends a bar's messages to its parent
  // window, with the bar's handle in lParam. The box has to hand code and position on to that bar,
  // and the reports still arrive at the outer window.
  SendMessage(box->toWindowHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40),
              reinterpret_cast<LPARAM>(bar));
  SendMessage(box->toWindowHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40),
              reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(drain(), (Events{{102, 40}, {101, 40}}));
  EXPECT_EQ(b->value(), 40);
}

} // namespace

namespace {

// A language window with both bars of its frame, recording what they report.
class BarWindow : public LoggingWindow {
public:
  BarWindow(cQelApplication *app) : LoggingWindow(app, 20, 20, 300, 200, 15 | 16 | 32) {}
  // Both handlers write to one list, tagged 'v' or 'h', so a test sees the source of each report
  // as well as their order.
  void handleVScroll(std::int32_t v) override { scrolls.push_back({'v', v}); }
  void handleHScroll(std::int32_t v) override { scrolls.push_back({'h', v}); }
  std::vector<std::pair<int, int>> scrolls;
};

class WindowBarTest : public WinenvTest {};

TEST_F(WindowBarTest, TheFrameBarsOfAWindowReportToItsScrollHandlers) {
  cQelApplication *app = makeApp();
  auto *w = new BarWindow(app);
  harness.runUntilIdle();
  cQelScrollBar *v = w->vScrollBar(), *h = w->hScrollBar();
  // Both pointers are dereferenced from here on, so the test must stop if either is null.
  ASSERT_TRUE(v && h);
  EXPECT_EQ(v->orientation(), 0);
  EXPECT_EQ(h->orientation(), 1);
  EXPECT_EQ(v->myParent, w);
  // The toolkit parent is the window object, but the platform parent is its shell window. The bars
  // lie outside the working area, the vertical one starting at its right edge and the horizontal
  // one at its bottom edge.
  EXPECT_EQ(GetParent(v->toWindowHandle()), w->toShellWindowHandle());
  EXPECT_EQ(v->scrollMax(), 99);
  EXPECT_EQ(v->pageIncrement(), 10);
  RECT r = rectIn(v->toWindowHandle(), w->toShellWindowHandle());
  EXPECT_EQ(r.left, w->wWidth());
  EXPECT_EQ(r.right - r.left, gQel_StandardScrollBarWidth);
  EXPECT_EQ(r.bottom - r.top, w->wHeight());
  r = rectIn(h->toWindowHandle(), w->toShellWindowHandle());
  EXPECT_EQ(r.top, w->wHeight());
  EXPECT_EQ(r.right - r.left, w->wWidth());

  // A drag of the vertical thumb: scroll drags, then one scroll.
  HWND bar = v->toWindowHandle();
  // At value 0 the thumb rests against the upper arrow, so y 25 takes hold of it.
  harness.mouseDown(bar, 8, 25);
  harness.runUntilIdle();
  for (int y : {60, 90, 120}) {
    harness.mouseMove(bar, 8, y);
    harness.runUntilIdle();
  }
  harness.mouseUp(bar, 8, 120);
  harness.runUntilIdle();
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(w->scrolls.size(), 4u);
  // Three moves give three drags, and the fourth entry is the scroll at release with the last
  // drag's value.
  EXPECT_EQ(w->scrolls[3], std::make_pair(int('v'), w->scrolls[2].second));
  EXPECT_GT(w->scrolls[0].second, 0);
  EXPECT_EQ(v->value(), w->scrolls[2].second);
  w->scrolls.clear();
  // The right arrow of the horizontal bar steps by one.
  harness.click(h->toWindowHandle(), w->wWidth() - 5, 8);
  harness.runUntilIdle();
  Qel_DispatchDeferredEvents();
  EXPECT_EQ(w->scrolls, (std::vector<std::pair<int, int>>{{'h', 1}}));
}

} // namespace
