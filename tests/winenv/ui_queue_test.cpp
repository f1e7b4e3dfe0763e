// The deferred window-event queue: merging, order, dropping, nesting and
// errors of handlers.
#include "winenv_fixture.h"

#include "ui/uevents.h"

using namespace winenvtest;

namespace {

// One delivered event. The rectangle is copied while the handler runs, so it can be read after the
// drain, and depth is the number of nested drains at that moment.
struct Seen {
  cQelWindow *receiver;
  int code, param;
  QelUnitRect rect;
  int depth;
};

// One list for both windows, so the order of delivery between them can be checked.
std::vector<Seen> gSeen;

// A language window that records its events; a hook runs inside each.
class QueueWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  void handleChildNotify(cQelWindow *, std::int32_t code, std::int32_t param, void *data) override {
    QelUnitRect r{};
    // Only update and resize events carry a rectangle in data. For other codes the recorded one
    // stays zero.
    if (data && (code == kQelUpdateEvent || code == kQelResizeEvent))
      r = *static_cast<QelUnitRect *>(data);
    // Recorded before the hook runs, so the event is in the list even if the hook raises an error,
    // and events of a nested drain come after it.
    gSeen.push_back({this, code, param, r, Qel_DeferredEventDepth()});
    if (hook)
      hook(code, param);
  }
  std::function<void(int, int)> hook;
};

class QueueTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    gSeen.clear();
    app = makeApp();
    a = new QueueWindow(app, 0, 0, 100, 100);
    b = new QueueWindow(app, 0, 0, 100, 100);
    // Delivers what creating the windows has queued, so that a test starts with an empty queue and
    // an empty list.
    Qel_DispatchDeferredEvents();
    gSeen.clear();
  }
  void TearDown() override {
    // The queue does not belong to the fixture, so leftovers are delivered while the windows still
    // exist.
    Qel_DispatchDeferredEvents();
    WinenvTest::TearDown();
  }
  static void update(cQelWindow *w, double x, double y, double width, double height) {
    // The new rectangle is handed over with the event; the tests do not free it.
    Qel_PostWindowEvent(w, w, kQelUpdateEvent, 0, Qel_NewUnitRect(x, y, width, height));
  }

  cQelApplication *app = nullptr;
  QueueWindow *a = nullptr, *b = nullptr;
};

TEST_F(QueueTest, UpdatesMergeIntoOneUnionAtTheFirstPlace) {
  Qel_PostWindowEvent(a, a, 103, 1, nullptr);
  // The left edge is the smallest of 10, 5 and 30, and the right edge the largest of 20, 15 and
  // 35, so the width is 35 - 5 = 30. In y the union runs from 0 to 20. The three updates become
  // one event between the two 103 events.
  update(a, 10, 10, 10, 10);
  update(a, 5, 15, 10, 2);
  update(a, 30, 0, 5, 5);
  Qel_PostWindowEvent(a, a, 103, 2, nullptr);
  EXPECT_EQ(Qel_DeferredEventCount(), 3);
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ(gSeen[0].param, 1);
  EXPECT_EQ(gSeen[1].code, kQelUpdateEvent);
  EXPECT_EQ(gSeen[1].rect.x, 5);
  EXPECT_EQ(gSeen[1].rect.y, 0);
  EXPECT_EQ(gSeen[1].rect.width, 30);  // right edge 35
  EXPECT_EQ(gSeen[1].rect.height, 20); // bottom edge 20
  EXPECT_EQ(gSeen[2].param, 2);
}

TEST_F(QueueTest, AResizeReplacesTheQueuedOne) {
  Qel_PostWindowEvent(a, a, kQelResizeEvent, 0, Qel_NewUnitRect(0, 0, 10, 10));
  Qel_PostWindowEvent(a, a, kQelResizeEvent, 0, Qel_NewUnitRect(0, 0, 40, 30));
  EXPECT_EQ(Qel_DeferredEventCount(), 1);
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].rect.width, 40);
  EXPECT_EQ(gSeen[0].rect.height, 30);
}

// The second update for a joins the first one across b's event: 0 to 10 and 20 to 30 give a width
// of 30. Merging looks for the same receiver, not just at the end of the queue.
TEST_F(QueueTest, UpdatesForAThenBThenAGiveTwoEventsAFirst) {
  update(a, 0, 0, 10, 10);
  update(b, 0, 0, 10, 10);
  update(a, 20, 20, 10, 10);
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].receiver, a);
  EXPECT_EQ(gSeen[0].rect.width, 30);
  EXPECT_EQ(gSeen[1].receiver, b);
}

TEST_F(QueueTest, EventsOfADestroyedReceiverOrSourceAreDropped) {
  update(a, 0, 0, 10, 10);
  // The receiver b is alive, but the source a is destroyed before the drain, and that alone is
  // enough to drop the event.
  Qel_PostWindowEvent(b, a, 103, 1, nullptr); // source a
  update(b, 0, 0, 10, 10);
  a->destroy();
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].receiver, b);
  EXPECT_EQ(gSeen[0].code, kQelUpdateEvent);
}

TEST_F(QueueTest, AnEventPostedByTheLastHandledOneIsNotLost) {
  // Posts at the moment when the queue has just given up its last event, so the running drain has
  // to look again after the handler returns.
  a->hook = [&](int code, int) {
    if (code == 103)
      Qel_PostWindowEvent(b, b, 104, 9, nullptr);
  };
  Qel_PostWindowEvent(a, a, 103, 1, nullptr);
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[1].receiver, b);
  EXPECT_EQ(Qel_DeferredEventCount(), 0);
  // The queue still works after it ran empty inside a handler.
  Qel_PostWindowEvent(a, a, 105, 0, nullptr);
  Qel_DispatchDeferredEvents();
  EXPECT_EQ(gSeen.size(), 3u);
}

TEST_F(QueueTest, ADrainAlreadyTenDeepReturnsAtOnce) {
  int inner = -1;
  // The event with param n is handled at depth n and starts the drain for n + 1, so param 10 is
  // reached at depth 10. There the next drain returns without delivering, and b's event is still
  // counted in inner.
  a->hook = [&](int, int param) {
    if (param < 10) {
      Qel_PostWindowEvent(a, a, 103, param + 1, nullptr);
      Qel_DispatchDeferredEvents();
      return;
    }
    // Depth 10 here: an eleventh drain leaves the queue as it is.
    Qel_PostWindowEvent(b, b, 104, 0, nullptr);
    Qel_DispatchDeferredEvents();
    inner = Qel_DeferredEventCount();
  };
  Qel_PostWindowEvent(a, a, 103, 1, nullptr);
  Qel_DispatchDeferredEvents();
  EXPECT_EQ(inner, 1);
  int deepest = 0;
  for (const Seen &seen : gSeen)
    deepest = std::max(deepest, seen.depth);
  EXPECT_EQ(deepest, 10);
  EXPECT_EQ(gSeen.back().receiver, b); // delivered by an outer drain
}

TEST_F(QueueTest, AHandlersErrorEndsTheDrainAndKeepsTheRest) {
  a->hook = [&](int, int) { Qel_RuntimeError("handler failed"); };
  Qel_PostWindowEvent(a, a, 103, 1, nullptr);
  Qel_PostWindowEvent(b, b, 103, 2, nullptr);
  // The head of the chain of error frames. A drain that is left by an error has to unlink its own
  // frame, or a later error would jump into a frame that no longer exists.
  _jmpbuf_block *chain = gQel_JmpbufBlockPtr;
  EXPECT_EQ(errorOf([] { Qel_DispatchDeferredEvents(); }), "handler failed");
  EXPECT_EQ(gQel_JmpbufBlockPtr, chain);
  EXPECT_EQ(Qel_DeferredEventDepth(), 0);
  // The failing event was already taken off the queue, so it is not repeated; b's event stays for
  // the next drain.
  EXPECT_EQ(Qel_DeferredEventCount(), 1);
  a->hook = nullptr;
  Qel_DispatchDeferredEvents();
  EXPECT_EQ(gSeen.back().receiver, b);
}

TEST_F(QueueTest, TracingTagsEventsAndPrintsFullAddresses) {
  // Any value other than 0 switches tracing on. It is set back before the checks, so a failing one
  // cannot leave it on for other tests.
  gQel->TraceEvents = 1;
  testing::internal::CaptureStdout();
  Qel_PostWindowEvent(a, a, 103, 1, nullptr);
  Qel_PostWindowEvent(b, b, 103, 2, nullptr);
  Qel_DispatchDeferredEvents();
  // Posted after the queue ran empty, so the letters start again at A.
  Qel_PostWindowEvent(a, a, 103, 3, nullptr);
  Qel_DispatchDeferredEvents();
  std::string out = testing::internal::GetCapturedStdout();
  gQel->TraceEvents = 0;
  EXPECT_NE(out.find("DEFERRING EVENT [A]  cwWinButtonClick"), std::string::npos) << out;
  EXPECT_NE(out.find("DEFERRING EVENT [B]"), std::string::npos);
  EXPECT_EQ(out.find("DEFERRING EVENT [C]"), std::string::npos); // A again after emptying
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<void *>(a));
  EXPECT_NE(out.find(address), std::string::npos);
}

TEST(EventNamesTest, NamesOfCodesAndModifiers) {
  // Names exist for 100 to 121; the code after the last one gives "unknown".
  EXPECT_STREQ(Qel_EventName(100), "cwWinValueChanged");
  EXPECT_STREQ(Qel_EventName(107), "cwWinActivate");
  EXPECT_STREQ(Qel_EventName(121), "cwWinMenuPopup");
  EXPECT_STREQ(Qel_EventName(122), "unknown");
  // 0x83 is 0x80 + 0x02 + 0x01, which gives MB1, Ctrl and Shift. The pointer is checked after
  // another call on purpose, so one buffer reused by each call would not do.
  const char *first = Qel_ModifierNames(0x83);
  EXPECT_STREQ(Qel_ModifierNames(0x1), "Shift");
  EXPECT_STREQ(first, "Shift,Ctrl,MB1") << "a later call leaves an earlier name alone";
  EXPECT_STREQ(Qel_ModifierNames(0), "[None]");
  // A bit without a name counts as no modifier.
  EXPECT_STREQ(Qel_ModifierNames(0x100), "[None]");
}

} // namespace
