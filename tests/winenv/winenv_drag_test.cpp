// Drag tracking: the rubber band in XOR, Escape, drops found under the
// pointer, resize drags and refusals.
#include "winenv_fixture.h"

#include "winenv/wdrag.h"
#include "winenv/wutils.h"

#include <deque>
#include <functional>

using namespace winenvtest;

namespace {

class DragTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    // The two windows leave a gap of 100 between x = 300 and x = 400, so a point belongs to one of
    // them or to neither.
    source = new LoggingWindow(app, 0, 0, 300, 200);
    other = new LoggingWindow(app, 400, 0, 300, 200);
    source->select();
    harness.runUntilIdle();
  }
  // The steps run one by one whenever the drag loop waits for input.
  void script(std::vector<std::function<void()>> steps) {
    pending.assign(steps.begin(), steps.end());
    // Returning true tells the harness that a step was run and that there may be new input. False
    // means the script is used up. The handler stays installed until it is replaced, so drag()
    // clears it afterwards.
    harness.onIdle([this] {
      if (pending.empty())
        return false;
      // The step is copied and removed before it runs, so it stays alive during its own call and
      // is not run twice if it leads back into the idle handler.
      auto step = pending.front();
      pending.pop_front();
      step();
      return true;
    });
  }
  std::int32_t drag(cQelWindow *from, cQelWindow *target, int rw, int rh, int confine, RECT box,
                    int corner = 0, int minW = 0, int minH = 0) {
    x = y = -1;
    // Markers that a finished drag has to overwrite: a null drop or a position of 0 then really
    // comes from doUserDrag.
    drop = reinterpret_cast<cQelWindow *>(1);
    std::int32_t r = from->doUserDrag(target, rw, rh, -1, confine, box.left, box.top, box.right, box.bottom,
                                      &drop, &x, &y, 0, 0, nullptr, 0, corner, minW, minH);
    harness.onIdle({});
    // The next press is no double click.
    harness.clock().advance(2000);
    return r;
  }

  cQelApplication *app = nullptr;
  LoggingWindow *source = nullptr, *other = nullptr;
  std::deque<std::function<void()>> pending;
  cQelWindow *drop = nullptr;
  std::int32_t x = 0, y = 0;
};

TEST_F(DragTest, TheRubberBandIsDrawnInXorAndADropIsFoundUnderThePointer) {
  HWND from = source->toWindowHandle();
  // Pixels on the band's top edge that differ from the background.
  auto marked = [&] {
    // Columns 55 to 84 of row 50, where the band's top edge falls, are compared with row 45, which
    // lies above the band and shows plain background.
    int n = 0;
    for (int px = 55; px < 85; ++px)
      n += wintest::Harness::pixel(from, px, 50) != wintest::Harness::pixel(from, px, 45);
    return n;
  };
  int before = marked(), during = 0;
  // The band exists only while the drag loop runs, so it is counted from inside a step, after the
  // move that draws it.
  script({[&] { harness.mouseMove(from, 70, 60); }, [&] { during = marked(); },
          [&] {
            // Onto the other window (a screen point beyond this client).
            harness.mouseMove(other->toWindowHandle(), 50, 40);
          },
          [&] { harness.mouseDown(other->toWindowHandle(), 50, 40); },
          [&] { harness.mouseUp(other->toWindowHandle(), 50, 40); }});
  ASSERT_EQ(drag(source, nullptr, 20, 20, 0, RECT{}), 0);
  // The top-left corner of a 20 by 20 band around (70, 60) is (60, 50).
  EXPECT_EQ(before, 0);
  // The edge runs from about x = 60 to 80. Asking for 8 differing pixels and not for the whole
  // length allows for gaps in the line.
  EXPECT_GE(during, 8);
  // Drawing the same band again in XOR restores the pixels, so nothing may be left once the
  // pointer has moved off.
  EXPECT_EQ(marked(), 0);
  EXPECT_EQ(drop, other);
  // The position is relative to the window that received the drop, not to the one where the drag
  // began.
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(gQel_DragState, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, EscapeCancelsWithANullWindow) {
  HWND from = source->toWindowHandle();
  script({[&] { harness.mouseMove(from, 70, 60); }, [&] { harness.keyDown(VK_ESCAPE); }});
  // A cancelled drag also returns 0. The caller tells it from a drop by the null window and by
  // gQel_DragState, which is 2 here and 1 after a drop.
  ASSERT_EQ(drag(source, nullptr, 20, 20, 0, RECT{}), 0);
  EXPECT_EQ(drop, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(gQel_DragState, 2);
  // The key is released after the drag, so that it does not still count as held later.
  harness.keyUp(VK_ESCAPE);
  harness.runUntilIdle();
}

TEST_F(DragTest, ADropOutsideLanguageWindowsFindsNothingUnlessConfined) {
  HWND from = source->toWindowHandle();
  // Far below every window.
  script({[&] { harness.mouseMove(from, 100, 700); }, [&] { harness.mouseDown(from, 100, 700); },
          [&] { harness.mouseUp(from, 100, 700); }});
  ASSERT_EQ(drag(source, nullptr, 0, 0, 0, RECT{}), 0);
  EXPECT_EQ(drop, nullptr);
  EXPECT_EQ(x, 0);
  // Confined, the band stays inside and the drop is this window.
  script({[&] { harness.mouseMove(from, 500, 500); }, [&] { harness.mouseDown(from, 500, 500); },
          [&] { harness.mouseUp(from, 500, 500); }});
  ASSERT_EQ(drag(source, nullptr, 10, 10, 1, RECT{}), 0);
  EXPECT_EQ(drop, source);
  // The band is 10 wide in a window of 300, so its left edge stops at 300 - 10 - 1 = 289. The
  // pointer sits at its centre, 5 further, which gives 294. The height gives 194 in the same way.
  EXPECT_EQ(x, 300 - 10 - 1 + 5);
  EXPECT_EQ(y, 200 - 10 - 1 + 5);
}

TEST_F(DragTest, AResizeDragReturnsTheMovingCorner) {
  HWND from = source->toWindowHandle();
  // Lower-right corner (100, 100) fixed: the upper-left one moves.
  script({[&] { harness.mouseMove(from, 40, 30); }, [&] { harness.mouseDown(from, 40, 30); },
          [&] { harness.mouseUp(from, 40, 30); }});
  // The last argument, 4, picks the lower-right corner as the fixed one, and the box supplies its
  // position. The result is where the opposite corner ends up.
  ASSERT_EQ(drag(source, nullptr, 0, 0, 0, RECT{100, 100, 0, 0}, 4), 0);
  EXPECT_EQ(drop, source);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  // A negative minimum width lets the rectangle cross the fixed corner.
  script({[&] { harness.mouseMove(from, 150, 30); }, [&] { harness.mouseDown(from, 150, 30); },
          [&] { harness.mouseUp(from, 150, 30); }});
  ASSERT_EQ(drag(source, nullptr, 0, 0, 0, RECT{100, 100, 0, 0}, 4, -1, 5), 0);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 30);
  // A minimum keeps it from shrinking below.
  script({[&] { harness.mouseMove(from, 150, 30); }, [&] { harness.mouseDown(from, 150, 30); },
          [&] { harness.mouseUp(from, 150, 30); }});
  ASSERT_EQ(drag(source, nullptr, 0, 0, 0, RECT{100, 100, 0, 0}, 4, 20, 5), 0);
  // The fixed corner is at x = 100 and the minimum width is 20, so the moving corner stops at 80
  // although the pointer went to 150.
  EXPECT_EQ(x, 80);
}

TEST_F(DragTest, RefusalsComeBeforeAnythingChanges) {
  auto *ctl = new TestControl(source, kQelCheckBoxKind, 5, 5);
  struct Case {
    cQelWindow *from, *target;
    int rw, rh, confine;
    RECT box;
    // -1 refuses a control as source or target, and a resize corner together with a target. -2
    // refuses a target when confined. -3 refuses a box unless there are both a band size and
    // confinement. -4 refuses impossible geometry, such as a band of 60 in a box of 50, one of 400
    // in a window of 300, or corner number 5.
    int corner, want;
  } cases[] = {
      {ctl, nullptr, 0, 0, 0, {}, 0, -1},
      {source, ctl, 0, 0, 0, {}, 0, -1},
      {source, other, 0, 0, 0, {}, 1, -1},
      {source, other, 10, 10, 1, {}, 0, -2},
      {source, nullptr, 10, 10, 0, {0, 0, 50, 50}, 0, -3},
      {source, nullptr, 0, 0, 1, {0, 0, 50, 50}, 0, -3},
      {source, nullptr, 60, 10, 1, {0, 0, 50, 50}, 0, -4},
      {source, nullptr, 10, 10, 1, {280, 0, 50, 50}, 0, -4},
      {source, nullptr, 400, 10, 1, {}, 0, -4},
      {source, nullptr, 0, 0, 0, {}, 5, -4},
  };
  // No script is set, because each of these calls has to return before it waits for input.
  for (const Case &c : cases)
    EXPECT_EQ(drag(c.from, c.target, c.rw, c.rh, c.confine, c.box, c.corner), c.want);
  std::int32_t bx = 0, by = 0;
  cQelWindow *d = nullptr;
  // The fourth argument is -1 in the other calls. The value 99 is refused with a code of its own,
  // -5.
  EXPECT_EQ(source->doUserDrag(nullptr, 0, 0, 99, 0, 0, 0, 0, 0, &d, &bx, &by, 0, 0, nullptr, 0, 0, 0, 0),
            -5);
  // Only-button-down without a held button does nothing.
  EXPECT_EQ(source->doUserDrag(nullptr, 0, 0, -1, 0, 0, 0, 0, 0, &d, &bx, &by, 0, 1, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(d, nullptr);
}

TEST_F(DragTest, WithoutAButtonHeldTheDragEndsOnTheNextRelease) {
  HWND from = source->toWindowHandle();
  std::int32_t bits[8] = {static_cast<std::int32_t>(0xFFFFFFFFu)};
  script({[&] { harness.mouseMove(from, 30, 30); }, [&] { harness.mouseMove(from, 35, 35); },
          [&] { harness.mouseDown(from, 35, 35); }, [&] { harness.mouseMove(from, 90, 90); },
          [&] { harness.mouseUp(from, 90, 90); }});
  std::int32_t bx = -1, by = -1;
  cQelWindow *d = nullptr;
  // Called directly, because drag() passes no image. The handler that drag() would have cleared is
  // therefore cleared by hand below.
  ASSERT_EQ(source->doUserDrag(nullptr, 0, 0, -1, 0, 0, 0, 0, 0, &d, &bx, &by, 0, 0, bits, 16, 0, 0, 0), 0);
  harness.onIdle({});
  // The position was fixed at the press.
  EXPECT_EQ(d, source);
  // The press at (35, 35) fixes the result. The later move to (90, 90) does not change it, and the
  // release there just ends the drag.
  EXPECT_EQ(bx, 35);
  EXPECT_EQ(by, 35);
}

} // namespace
