// Timers on the virtual clock.
#include "win_log.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// One WM_TIMER as timerProc saw it; at is absolute virtual time, so tests subtract start before
// comparing.
struct Fire {
  UINT_PTR id;
  uint64_t at;
};
std::vector<Fire> fired;
// Window procedures get no user pointer here, so SetUp publishes the harness before creating the
// window whose messages read its clock.
Harness *current = nullptr;

LRESULT CALLBACK timerProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_TIMER) {
    fired.push_back({UINT_PTR(wp), current->now()});
    if (wp == 3)
      KillTimer(hw, 3); // one-shot, as the toolkit's timers are
    return 0;
  }
  return DefWindowProc(hw, m, wp, lp);
}

class Timers : public ::testing::Test {
protected:
  void SetUp() override {
    fired.clear();
    current = &h;
    Harness::registerClass("Timed", timerProc);
    w = Harness::createTopLevel("Timed", 10, 10);
    // Pending creation messages are handled before start is read, so offsets count from a quiet
    // window.
    h.runUntilIdle();
    start = h.now();
  }
  Harness h;
  HWND w = nullptr;
  uint64_t start = 0;
};

TEST_F(Timers, FireInOrderOfDueTimeOnTheVirtualClock) {
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 250, nullptr);
  SetTimer(w, 3, 150, nullptr);
  h.advance(99);
  EXPECT_TRUE(fired.empty());
  h.advance(401);
  std::vector<std::pair<UINT_PTR, uint64_t>> got;
  for (auto &f : fired)
    got.push_back({f.id, f.at - start});
  // Timers 1 and 2 are both due at 500 and 1 comes out first; 3 appears once because timerProc
  // kills it.
  std::vector<std::pair<UINT_PTR, uint64_t>> expected = {{1, 100}, {3, 150}, {1, 200}, {2, 250},
                                                         {1, 300}, {1, 400}, {1, 500}, {2, 500}};
  EXPECT_EQ(got, expected);
}

TEST_F(Timers, StopWhenKilledOrWhenTheWindowGoes) {
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  h.advance(100);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  h.advance(1000);
  EXPECT_EQ(fired.size(), 1u);
  // Due but not yet retrieved: killing it still stops it.
  SetTimer(w, 4, 50, nullptr);
  // Moves only the clock; unlike h.advance it retrieves no messages, so timer 4 is overdue but
  // undelivered.
  h.clock().advance(60);
  KillTimer(w, 4);
  h.runUntilIdle();
  EXPECT_EQ(fired.size(), 1u);
  SetTimer(w, 5, 50, nullptr);
  DestroyWindow(w);
  h.advance(200);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(SetTimer(w, 6, 50, nullptr), 0u);
}

TEST_F(Timers, ResettingATimerRestartsItAndLateTimersFireOnce) {
  SetTimer(w, 1, 100, nullptr);
  h.advance(90);
  SetTimer(w, 1, 100, nullptr); // same id: replaced, counts from now
  // 180 ms after the first SetTimer but only 90 after the second, so nothing is due until 10 more
  // pass.
  h.advance(90);
  EXPECT_TRUE(fired.empty());
  h.advance(10);
  ASSERT_EQ(fired.size(), 1u);
  // A loop that falls behind gets one WM_TIMER, not a backlog.
  h.clock().advance(1000);
  h.runUntilIdle();
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(Timers, ThreadTimersCallTheirProcedureAndGetMessageWaitsForThem) {
  // Static, so the lambda can reach it without a capture and still convert to a plain function
  // pointer.
  static int calls;
  calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 30, [](HWND hw, UINT m, UINT_PTR, DWORD) {
    if (!hw && m == WM_TIMER)
      ++calls;
  });
  ASSERT_NE(id, 0u);
  UINT_PTR other = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {});
  EXPECT_NE(other, id);
  KillTimer(nullptr, other);
  // With nothing else to do GetMessage moves the virtual clock to the timer.
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(h.now() - start, 30u);
  // GetMessage only hands over the message; the timer's procedure runs here.
  DispatchMessage(&m);
  EXPECT_EQ(calls, 1);
  KillTimer(nullptr, id);
}

} // namespace
