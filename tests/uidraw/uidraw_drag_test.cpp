// Dragging from language programs: the drag loop driven by scripted input,
// the answers in user units, and the refusals before any drag.
#include "uidraw_fixture.h"

#include "corelang/array.h"
#include "graphics/point.h"

using namespace uidrawtest;

namespace {

// Runs drag calls from language programs against a window on the headless display and checks the
// returned window, the point and the error texts. SetUp makes an application, the window dragWin
// and the point dragPt; these globals outlive the run that made them, so later program texts can
// name them. A drag that gets anywhere needs an order: the button is pressed first, script() then
// queues the input, and drag() runs the call, whose loop takes the queued steps while it waits.
// Without a press the call returns NIL and leaves the point alone.
class DragProgramTest : public LangDrawTest {
protected:
  void SetUp() override {
    LangDrawTest::SetUp();
    ASSERT_EQ(Qel_TestRunText(R"(
cwApplication dragApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow dragWin = new cwScreenWindow("drag", 0, 0, 3, 2, TRUE, cwWinDefaultStyle, cwCoordsInches);
cwPoint dragPt = new cwPoint(0.25, 0.5);
)"),
              "");
    harness.runUntilIdle();
    h = window()->toWindowHandle();
  }
  // One drag from the program; the next press is no double click.
  std::string drag(const char *call) {
    std::string out =
        Qel_TestRunText(std::string("cwWindow got = ") + call +
                        ";\n0 <: (got == NIL) <: \" \" <: dragPt.x() <: \",\" <: dragPt.y() <: \"\\n\";");
    // Unhooks the script before running to idle, so steps that the drag left over cannot fire
    // outside it.
    harness.onIdle({});
    harness.runUntilIdle();
    harness.clock().advance(2000);
    return out;
  }
  HWND h = nullptr;
};

// The drag starts with the button held, as after a press in a handler.
TEST_F(DragProgramTest, EscapeGivesNilAndAReleaseGivesThePointInUserUnits) {
  auto press = [&] {
    harness.mouseMove(h, 48, 48);
    harness.mouseDown(h, 48, 48);
    harness.runUntilIdle();
  };
  press();
  // Queued after press(), because press() runs the harness to idle itself. Escape ends this drag
  // after one move with the button still down, and dragPt must keep its 0.25,0.5.
  script({[&] { harness.mouseMove(h, 100, 60); }, [&] { harness.keyDown(VK_ESCAPE); }});
  EXPECT_EQ(drag("dragWin.doDrag(dragPt, cwCursorCrosshair, 0.25, 0.25)"), "1 0.25,0.5\n");
  // The cancelled drag saw no release, so key and button go up here; otherwise the next press
  // would start from a held button.
  harness.keyUp(VK_ESCAPE);
  harness.mouseUp(h, 100, 60);
  harness.runUntilIdle();
  press();
  script({[&] { harness.mouseMove(h, 100, 60); }, [&] { harness.mouseMove(h, 144, 96); },
          [&] { harness.mouseUp(h, 144, 96); }});
  std::string out = drag("dragWin.doDrag(dragPt, cwCursorCrosshair, 0.25, 0.25)");
  cQelPort *port = window()->myPort;
  char expected[64];
  std::snprintf(expected, sizeof expected, "0 %g,%g\n", 144 * port->myXUnitsPerPixel,
                96 * port->myYUnitsPerPixel);
  EXPECT_EQ(out, expected);
  // At 96 pixels an inch, 144 / 96 = 1.5. This pins the scale itself, which the text comparison
  // takes from the port.
  EXPECT_NEAR(144 * port->myXUnitsPerPixel, 1.5, 0.01);
  // The release was inside dragWin, so that window is the one returned; got is still there from
  // the drag's run.
  EXPECT_EQ(Qel_TestRunText("0 <: (got == dragWin) <: \"\\n\";"), "1\n");
}

TEST_F(DragProgramTest, WithoutAPressedButtonNothingIsDraggedAndThePointStays) {
  EXPECT_EQ(drag("dragWin.doDrag(dragPt)"), "1 0.25,0.5\n");
  EXPECT_EQ(drag("dragWin.doDragDrop(dragPt)"), "1 0.25,0.5\n");
  // A warp without a point reads no point.
  auto *w = window();
  EXPECT_EQ(w->doDrag(nullptr, Any(0.0), 0, 0, nullptr, 1, 1, 1), nullptr);
  EXPECT_EQ(w->doDragDrop(nullptr, Any(0.0), 0, 0, nullptr, 1, 1, 1), nullptr);
}

TEST_F(DragProgramTest, RefusalsComeBeforeAnyDrag) {
  struct Case {
    const char *call, *error;
  } cases[] = {
      {"dragWin.doDrag(dragPt, new long[16])", "Cursor bitmap array must be length 8 or length 32"},
      {"dragWin.doDrag(dragPt, \"arrow\")", "Cursor must be cwCursorShape or array of longs"},
      {"dragWin.doDrag(dragPt, cwCursorCrosshair, 0, 0, new cwRectangle(0, 0, 1, 1), TRUE, FALSE)",
       "Rubber-band dimension missing from drag request"},
      {"dragWin.doResizeDrag(dragPt, cwCornerNone)", "Invalid corner code"},
      {"dragWin.doResizeDrag(NIL, cwCornerUpperLeft)", "Resizing corner point must not be NIL"},
      {"dragWin.doResizeDrag(dragPt, cwCornerUpperLeft, cwCursorFleur, TRUE, 1, 1)",
       "Fixed width and height cannot both be non-zero"},
      {"dragWin.doResizeDrag(dragPt, cwCornerUpperLeft, cwCursorFleur, TRUE, 0, 0, 2, 0, 1, 0)",
       "Negative or inconsistent sizes or size limits"},
      {"dragWin.doResizeDrag(dragPt, cwCornerUpperLeft, cwCursorFleur, TRUE, -1, 0)",
       "Negative or inconsistent sizes or size limits"},
  };
  // No button is down, so a call that got past its checks would return NIL without an error;
  // getting the message shows that the check ran first.
  for (const Case &c : cases)
    EXPECT_EQ(reportedError(drag(c.call)), c.error) << c.call;
  // A maximum of 0 sets no limit: with no button down the drag just ends.
  EXPECT_EQ(drag("dragWin.doResizeDrag(dragPt, cwCornerUpperLeft, cwCursorFleur, TRUE, 0, 0, 2, 0, 0, 0)"),
            "1 0.25,0.5\n");
  auto *bare = new cQelWindow();
  auto *pt = cQelPoint::create(1, 1);
  EXPECT_EQ(errorOf([&] { bare->doDrag(pt); }), "Dragging not supported from this window type");
  EXPECT_EQ(errorOf([&] { window()->doDragDrop(pt, Any(0.0), 0, 0, bare, 1, 1, 0); }),
            "Dragging not supported onto this window type");
  // The target now has a port, borrowed from window(), so the previous refusal no longer applies
  // and the destroyed mark is what stops the drag.
  bare->myPort = window()->myPort;
  bare->myDestroyed = 1;
  EXPECT_EQ(errorOf([&] { window()->doDragDrop(pt, Any(0.0), 0, 0, bare, 1, 1, 0); }),
            "Attempt to call method of destroyed window");
  EXPECT_EQ(pt->X(), 1);
}

} // namespace
