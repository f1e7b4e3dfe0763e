// Mouse and keyboard input: double clicks, capture, activation and focus,
// disabled windows.
#include "win32/winscroll.h"
#include "win_log.h"

#include <gtest/gtest.h>

using namespace wintest;
using dvwin::MouseButton;

namespace {

class Input : public ::testing::Test {
protected:
  void SetUp() override {
    log().clear();
    Harness::registerClass("Logged", loggingProc);
    Harness::registerClass("NoDbl", loggingProc, 0);
  }
  std::vector<UINT> buttons(HWND w) {
    return messagesOf(
        w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE});
  }
  // Every key message any window was sent, in order.
  std::vector<UINT> keyMessages() {
    return messagesOf(nullptr, {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP});
  }
  // A field focused in OWNER, then OWNER disabled as the toolkit does for
  // a modal window on its way, and 'X' typed.
  HWND typeWhileAModalIsOnItsWay(HWND owner) {
    HWND field = Harness::createChild("Logged", owner, 0, 0, 100, 50);
    SetFocus(field);
    h.runUntilIdle();
    EnableWindow(owner, FALSE);
    log().clear();
    h.keyPress('X');
    h.runUntilIdle();
    return field;
  }
  Harness h;
};

TEST_F(Input, DoubleClickOnlyWithinTheDoubleClickTime) {
  HWND w = Harness::createTopLevel("Logged", 100, 100);
  h.runUntilIdle();
  UINT dbl = GetDoubleClickTime();
  struct Case {
    uint64_t gap;
    int dx;
    UINT second;
  } cases[] = {{dbl - 1, 0, WM_LBUTTONDBLCLK},
               {dbl, 1, WM_LBUTTONDBLCLK},
               {dbl + 1, 0, WM_LBUTTONDOWN},
               {10, 20, WM_LBUTTONDOWN}}; // moved too far
  for (const Case &c : cases) {
    h.clock().advance(1000); // forget earlier clicks
    log().clear();
    h.click(w, 10, 10);
    h.clock().advance(c.gap);
    h.click(w, 10 + c.dx, 10);
    h.runUntilIdle();
    EXPECT_EQ(buttons(w), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP}))
        << "gap " << c.gap << " dx " << c.dx;
  }
  // A third quick click starts a new pair.
  h.clock().advance(1000);
  log().clear();
  for (int i = 0; i < 3; ++i)
    h.click(w, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(countOf(w, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(countOf(w, WM_LBUTTONDOWN), 2);
}

TEST_F(Input, NoDoubleClicksWithoutTheClassStyleOrAcrossButtons) {
  HWND w = Harness::createTopLevel("NoDbl", 100, 100);
  h.runUntilIdle();
  log().clear();
  h.click(w, 10, 10);
  h.click(w, 10, 10);
  h.runUntilIdle();
  EXPECT_EQ(countOf(w, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(countOf(w, WM_LBUTTONDOWN), 2);
  HWND d = Harness::createTopLevel("Logged", 100, 100);
  h.runUntilIdle();
  log().clear();
  h.click(d, 10, 10);
  h.click(d, 10, 10, MouseButton::Right);
  h.runUntilIdle();
  EXPECT_EQ(buttons(d), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

TEST_F(Input, CaptureRoutesTheMouseToItsWindow) {
  HWND top = Harness::createTopLevel("Logged", 200, 200);
  HWND left = Harness::createChild("Logged", top, 0, 0, 100, 200, 1);
  HWND right = Harness::createChild("Logged", top, 100, 0, 100, 200, 2);
  h.runUntilIdle();
  log().clear();
  h.mouseMove(right, 10, 10);
  h.runUntilIdle();
  EXPECT_EQ(countOf(right, WM_MOUSEMOVE), 1);
  SetCapture(left);
  log().clear();
  h.mouseMove(right, 10, 10);
  h.mouseDown(right, 20, 30);
  h.runUntilIdle();
  EXPECT_EQ(buttons(right), std::vector<UINT>{});
  ASSERT_EQ(buttons(left), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN}));
  // Coordinates are the capture's client coordinates, outside it too.
  EXPECT_EQ(GET_X_LPARAM(log().back().lp), 120);
  EXPECT_EQ(GET_Y_LPARAM(log().back().lp), 30);
  EXPECT_EQ(log().back().wp & MK_LBUTTON, WPARAM(MK_LBUTTON));
  log().clear();
  ReleaseCapture();
  EXPECT_EQ(countOf(left, WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  h.mouseUp(right, 20, 30);
  h.runUntilIdle();
  EXPECT_EQ(buttons(right), std::vector<UINT>{WM_LBUTTONUP});
  // Taking the capture from another window tells the loser.
  SetCapture(left);
  log().clear();
  SetCapture(right);
  EXPECT_EQ(countOf(left, WM_CAPTURECHANGED), 1);
  DestroyWindow(right);
  EXPECT_EQ(GetCapture(), nullptr);
}

// Read in one go, a drag's release is let go outside every window before
// the press has set the bar's capture: it goes to the capture all the
// same, and the click after it to the window under it.
TEST_F(Input, ARouteWaitsForTheInputBeforeIt) {
  HWND top = Harness::createTopLevel("Logged", 200, 300);
  HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 180, 0, 20, 200, top, nullptr,
                          nullptr, nullptr);
  HWND field = Harness::createChild("Logged", top, 0, 250, 100, 30, 1);
  SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
  h.runUntilIdle();
  log().clear();
  h.mouseDown(bar, 10, 25);
  h.mouseMove(bar, 10, 5000);
  h.mouseUp(bar, 10, 5000);
  h.click(field, 10, 10);
  h.runUntilIdle();
  EXPECT_EQ(GetCapture(), nullptr) << "the release did not reach the bar";
  EXPECT_EQ(buttons(field), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  DestroyWindow(top);
}

TEST_F(Input, ClicksActivateAndFocusFollows) {
  HWND a = Harness::createTopLevel("Logged", 100, 100);
  HWND b = Harness::createTopLevel("Logged", 100, 100);
  SetWindowPos(b, nullptr, 400, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND bChild = Harness::createChild("Logged", b, 10, 10, 30, 30);
  h.runUntilIdle();
  EXPECT_EQ(GetActiveWindow(), b);
  log().clear();
  h.click(a, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(messagesOf(nullptr, {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS,
                                 WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATE,
                               WM_KILLFOCUS, WM_SETFOCUS, WM_LBUTTONDOWN}));
  for (auto &l : log())
    if (l.msg == WM_ACTIVATE && l.hwnd == a) {
      EXPECT_EQ(LOWORD(l.wp), WA_CLICKACTIVE);
    }
  // Focus to a child of the inactive window activates its top-level first.
  log().clear();
  SetFocus(bChild);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), bChild);
  EXPECT_EQ(countOf(bChild, WM_SETFOCUS), 1);
  // Keys go to the focus.
  log().clear();
  h.keyPress('X');
  h.runUntilIdle();
  EXPECT_EQ(countOf(bChild, WM_KEYDOWN), 1);
  EXPECT_EQ(countOf(bChild, WM_CHAR), 1);
  // Destroying the focus hands it to the parent.
  DestroyWindow(bChild);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(Input, AHandlerCanRefuseActivationAndEatTheClick) {
  Harness::registerClass("Eats", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    log().push_back({hw, m, wp, lp});
    if (m == WM_MOUSEACTIVATE)
      return MA_NOACTIVATEANDEAT;
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND eats = Harness::createTopLevel("Eats", 100, 100);
  HWND other = Harness::createTopLevel("Logged", 100, 100);
  SetWindowPos(other, nullptr, 500, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  h.runUntilIdle();
  ASSERT_EQ(GetActiveWindow(), other);
  log().clear();
  h.click(eats, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(countOf(eats, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(countOf(eats, WM_LBUTTONUP), 1); // only the press is eaten
}

TEST_F(Input, DisabledWindowsGetNoInputAndClickingThemBeeps) {
  HWND top = Harness::createTopLevel("Logged", 200, 100);
  HWND child = Harness::createChild("Logged", top, 0, 0, 50, 50);
  h.runUntilIdle();
  SetFocus(child);
  log().clear();
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_EQ(countOf(child, WM_ENABLE), 1);
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(GetFocus(), nullptr); // the focus left with it
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  h.click(child, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(countOf(child, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(countOf(top, WM_LBUTTONDOWN), 1); // the parent gets the click
  EnableWindow(top, FALSE);
  int beeps = Harness::beepCount();
  log().clear();
  h.click(top, 100, 50);
  h.runUntilIdle();
  EXPECT_EQ(countOf(top, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Harness::beepCount(), beeps + 1);
  EXPECT_TRUE(EnableWindow(top, TRUE));
}

// Keys read in one go (the program was busy while the user typed on) go
// where the focus is as each is taken: the letters after a Tab reach the
// field Tab moved to, not the one it left.
TEST_F(Input, KeysTypedAheadFollowTheFocusTheEarlierOnesMove) {
  static HWND gNext;
  Harness::registerClass("TabsOn", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN && wp == VK_TAB) {
      SetFocus(gNext);
      return 0;
    }
    return loggingProc(hw, m, wp, lp);
  });
  HWND top = Harness::createTopLevel("Logged", 200, 100);
  HWND first = Harness::createChild("TabsOn", top, 0, 0, 100, 50, 1);
  HWND second = Harness::createChild("Logged", top, 100, 0, 100, 50, 2);
  gNext = second;
  SetFocus(first);
  h.runUntilIdle();
  log().clear();
  h.typeText("a");
  h.keyPress(VK_TAB);
  h.typeText("b");
  h.runUntilIdle();
  auto chars = [](HWND w) {
    std::string s;
    for (auto &l : log())
      if (l.hwnd == w && l.msg == WM_CHAR && l.wp != '\t') // the Tab's own follows it
        s += char(l.wp);
    return s;
  };
  EXPECT_EQ(chars(first), "a");
  EXPECT_EQ(chars(second), "b");
}

// Keys typed while no window can take them (the one active disabled, as
// the toolkit does for a modal window on its way) wait for the window that
// gets the focus next: not dropped, and not system keys for the disabled
// one.
TEST_F(Input, KeysTypedWhileTheActiveWindowIsDisabledWaitForTheNextFocus) {
  HWND owner = Harness::createTopLevel("Logged", 200, 100);
  typeWhileAModalIsOnItsWay(owner);
  EXPECT_TRUE(log().empty());
  HWND modal = Harness::createTopLevel("Logged", 100, 100);
  HWND modalField = Harness::createChild("Logged", modal, 0, 0, 100, 50);
  SetFocus(modalField);
  h.runUntilIdle();
  EXPECT_EQ(keyMessages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EXPECT_EQ(countOf(modalField, WM_CHAR), 1);
  EXPECT_GE(GetKeyState('X'), 0);
  DestroyWindow(modal);
  EnableWindow(owner, TRUE);
}

// A key typed while no window is on its way to take it is dropped, as
// the keyboard goes nowhere then: it does not reach a window made later.
// Its release still counts, so a key pressed before does not read held.
TEST_F(Input, AKeyWithNoWindowOnItsWayIsDropped) {
  HWND first = Harness::createTopLevel("Logged", 100, 100);
  h.keyDown(VK_SHIFT);
  h.runUntilIdle();
  SetActiveWindow(nullptr);
  ASSERT_EQ(GetFocus(), nullptr);
  log().clear();
  h.keyPress(VK_RETURN);
  h.keyUp(VK_SHIFT);
  h.runUntilIdle();
  h.clock().advance(60000);
  HWND later = Harness::createTopLevel("Logged", 100, 100);
  HWND field = Harness::createChild("Logged", later, 0, 0, 100, 50);
  SetFocus(field);
  h.runUntilIdle();
  EXPECT_EQ(keyMessages(), std::vector<UINT>{});
  EXPECT_GE(GetKeyState(VK_RETURN), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  DestroyWindow(later);
  DestroyWindow(first);
}

// While a modal window is on its way (its owner disabled, nothing shown
// yet) a key waits for it, but only briefly: a stray key must not answer
// a question asked long after it was typed.
TEST_F(Input, AKeyWaitsOnlyBrieflyForAModalWindowOnItsWay) {
  const struct {
    uint64_t modalAfterMs;
    int charsInModal;
  } cases[] = {{0, 1}, {900, 1}, {1500, 0}, {60000, 0}};
  for (const auto &c : cases) {
    HWND owner = Harness::createTopLevel("Logged", 200, 100);
    HWND field = typeWhileAModalIsOnItsWay(owner);
    h.clock().advance(c.modalAfterMs);
    h.runUntilIdle();
    HWND modal = Harness::createTopLevel("Logged", 100, 100);
    HWND modalField = Harness::createChild("Logged", modal, 0, 0, 100, 50);
    SetFocus(modalField);
    h.runUntilIdle();
    EXPECT_EQ(countOf(modalField, WM_CHAR), c.charsInModal) << "modal after " << c.modalAfterMs << " ms";
    EXPECT_EQ(countOf(owner, WM_SYSCHAR) + countOf(field, WM_CHAR), 0);
    EXPECT_GE(GetKeyState('X'), 0);
    DestroyWindow(modal);
    EnableWindow(owner, TRUE);
    DestroyWindow(owner);
  }
}

// Keys waiting for a modal window do not hold up the mouse's moves behind
// them.
TEST_F(Input, TheMouseGoesOnWhileKeysWait) {
  HWND other = Harness::createTopLevel("Logged", 100, 100);
  HWND owner = Harness::createTopLevel("Logged", 100, 100);
  SetWindowPos(other, nullptr, 300, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(owner);
  h.runUntilIdle();
  EnableWindow(owner, FALSE);
  log().clear();
  h.keyPress('X');
  h.mouseMove(other, 10, 10);
  h.runUntilIdle();
  EXPECT_EQ(countOf(other, WM_MOUSEMOVE), 1);
  EXPECT_EQ(messagesOf(nullptr, {WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR}), std::vector<UINT>{});
  EnableWindow(owner, TRUE);
  SetFocus(owner);
  h.runUntilIdle(); // the key, no longer waiting
  EXPECT_EQ(countOf(owner, WM_CHAR), 1);
}

// Once a click waits behind keys, the moves after it wait too: a release
// overtaken by the moves after it would have a drag go on past the place
// where the button was let go.
TEST_F(Input, MovesAfterAClickThatWaitsKeepTheirPlace) {
  HWND other = Harness::createTopLevel("Logged", 100, 100);
  HWND owner = Harness::createTopLevel("Logged", 200, 100);
  HWND field = Harness::createChild("Logged", owner, 0, 0, 100, 50);
  SetWindowPos(other, nullptr, 300, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(field);
  h.runUntilIdle();
  log().clear();
  h.keyPress('X');
  h.click(field, 10, 10);
  h.mouseMove(other, 10, 10);
  EnableWindow(owner, FALSE); // the first key read brings a modal window
  h.runUntilIdle();
  EXPECT_EQ(countOf(other, WM_MOUSEMOVE), 0) << "a move went ahead of the click before it";
  EnableWindow(owner, TRUE);
  SetFocus(field);
  h.runUntilIdle();
  EXPECT_EQ(messagesOf(nullptr, {WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}),
            (std::vector<UINT>{WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}));
  EXPECT_EQ(countOf(other, WM_MOUSEMOVE), 1);
  DestroyWindow(owner);
  DestroyWindow(other);
}

HWND gOwnerOfModal = nullptr; // what the "ClosesOnReturn" window gives back

// A click typed after keys that wait for a modal window waits behind them:
// the keys are for the modal window (Return on OK), the click for what
// comes after it. The click went on ahead, to the owner on its way to
// being covered, and did its work before the keys had done theirs.
TEST_F(Input, AClickTypedAfterKeysThatWaitComesAfterThem) {
  HWND owner = Harness::createTopLevel("Logged", 200, 100);
  HWND field = Harness::createChild("Logged", owner, 0, 0, 100, 50);
  SetFocus(field);
  h.runUntilIdle();
  log().clear();
  h.keyPress(VK_RETURN);
  h.click(field, 10, 10);
  EnableWindow(owner, FALSE); // the first key read brings the modal window
  h.runUntilIdle();
  EXPECT_EQ(countOf(field, WM_LBUTTONDOWN), 0) << "the click went ahead of the keys";
  gOwnerOfModal = owner;
  Harness::registerClass("ClosesOnReturn", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    log().push_back({hw, m, wp, lp});
    if (m != WM_KEYDOWN || wp != VK_RETURN)
      return DefWindowProc(hw, m, wp, lp);
    EnableWindow(gOwnerOfModal, TRUE);
    DestroyWindow(hw);
    return 0;
  });
  HWND modal = Harness::createTopLevel("ClosesOnReturn", 100, 100);
  SetFocus(modal);
  h.runUntilIdle();
  EXPECT_EQ(messagesOf(nullptr, {WM_KEYDOWN, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_KEYDOWN, WM_LBUTTONDOWN}));
  EXPECT_EQ(countOf(field, WM_LBUTTONDOWN), 1);
  DestroyWindow(owner);
}

// With no control focused, keys go to the active window as system keys,
// which only its menu and commands read: a letter typed into a window
// still coming up is no text for it.
TEST_F(Input, WithoutAFocusKeysReachTheActiveWindowAsSystemKeys) {
  HWND w = Harness::createTopLevel("Logged", 100, 100);
  h.runUntilIdle();
  SetFocus(nullptr);
  ASSERT_EQ(GetActiveWindow(), w);
  log().clear();
  h.keyPress('M');
  dvwin::injectChar('m'); // text that the display sends apart from its key
  h.runUntilIdle();
  EXPECT_EQ(keyMessages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSCHAR}));
  EXPECT_EQ(countOf(w, WM_SYSCHAR), 2);
}

TEST_F(Input, KeyStateFollowsTheMessagesRetrieved) {
  HWND w = Harness::createTopLevel("Logged", 50, 50);
  h.runUntilIdle();
  h.keyDown(VK_SHIFT);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0); // not retrieved yet
  h.runUntilIdle();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  h.keyUp(VK_SHIFT);
  h.keyPress(VK_CAPITAL);
  h.runUntilIdle();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  log().clear();
  h.keyDown(VK_MENU);
  h.keyPress(VK_F4); // Alt+F4 closes the window through its default procedure
  h.keyUp(VK_MENU);
  h.runUntilIdle();
  EXPECT_EQ(countOf(w, WM_SYSKEYDOWN), 2);
  EXPECT_EQ(countOf(w, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(w));
}

// A window destroyed on a key's press takes the queued release with it;
// the key still reads released (a dialog closed by Escape left Escape
// held, and the next question took a click on No for Escape).
TEST_F(Input, AKeyReleasedOverAWindowThatIsGoneReadsReleased) {
  HWND w = Harness::createTopLevel("Logged", 50, 50);
  HWND other = Harness::createTopLevel("Logged", 50, 50);
  SetFocus(w);
  h.runUntilIdle();
  h.keyDown(VK_ESCAPE);
  h.keyUp(VK_ESCAPE);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_LT(GetKeyState(VK_ESCAPE), 0);
  DestroyWindow(w);
  h.runUntilIdle();
  EXPECT_GE(GetKeyState(VK_ESCAPE), 0);
  DestroyWindow(other);
}

} // namespace

namespace {

// A modal loop waits in GetMessage; the idle hook plays the user, who
// clicks the window, which ends the loop.
TEST_F(Input, AModalLoopEndsOnInputGivenWhenItWaits) {
  static bool done;
  done = false;
  Harness::registerClass("Modal", [](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONUP)
      done = true;
    return DefWindowProc(hw, m, wp, lp);
  });
  HWND w = Harness::createTopLevel("Modal", 100, 100);
  h.runUntilIdle();
  int idles = 0;
  h.onIdle([&] {
    ++idles;
    h.click(w, 50, 50);
    return true;
  });
  MSG m;
  while (!done && GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(idles, 1);
  h.onIdle(nullptr);
}

} // namespace

namespace {
HCURSOR gChildCursor = nullptr; // what the "Busy" class sets over its client area
LRESULT CALLBACK busyProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETCURSOR && LOWORD(lp) == HTCLIENT) {
    SetCursor(gChildCursor);
    return TRUE;
  }
  return DefWindowProc(hw, m, wp, lp);
}
} // namespace

// The mouse moving over a window asks it for a cursor: the default is its
// class cursor, a procedure may set its own.
TEST_F(Input, CursorFollowsTheWindowUnderTheMouse) {
  gChildCursor = LoadCursor(nullptr, IDC_WAIT);
  Harness::registerClass("Busy", busyProc);
  HWND plain = Harness::createTopLevel("Logged", 100, 100);
  HWND busy = Harness::createChild("Busy", plain, 50, 50, 40, 40);
  h.runUntilIdle();
  h.mouseMove(plain, 10, 10);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  h.mouseMove(busy, 5, 5);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), gChildCursor);
  h.mouseMove(plain, 10, 10);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}
