// The event step, timers, dialog windows and the modal loop.
#include "winenv_fixture.h"

#include "corelang/env/envutils.h"
#include "corelang/prefs.h"
#include "ui/uevents.h"
#include "winenv/wdlg.h"
#include "winenv/wmenu.h"
#include "winenv/wtimer.h"
#include "winenv/wutils.h"

using namespace winenvtest;

namespace {

class TimedWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  // The payload is cut to a whole number and kept as the entry's first value, so tests use small
  // integers as tags: `number(3)` is found later as `a == 3`.
  void handleTimer(Any value) override { log.push_back({"timer", static_cast<int>(value.asDouble()), 0, 0}); }
};

// A dialog that starts the modal loop of `inner` when it gets WM_USER + 1.
class NestingDialog : public cQelDialogWindow {
public:
  NestingDialog(cQelScreenWindow *parent, const char *title)
      : cQelDialogWindow(parent, title, 50, 50, 200, 100, 0, 1, 10) {}
  LRESULT handleWIN32Message(UINT msg, WPARAM wp, LPARAM lp) override {
    // The inner loop runs inside this handler, which does not return until that loop has ended.
    // While `inner` is null the message goes on to the base class.
    if (msg == WM_USER + 1 && inner) {
      inner->doModal();
      // Read straight after the inner loop, so it records which dialog that loop put back as the
      // running one.
      order.push_back(gQel_ModalDialog);
      return 0;
    }
    return cQelDialogWindow::handleWIN32Message(msg, wp, lp);
  }
  // Set by the test after construction, because the inner dialog takes this one as its parent and
  // so has to be made second.
  cQelDialogWindow *inner = nullptr;
  std::vector<cQelScreenWindow *> order;
};

class EventTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    // Timers and the interrupt flag are kept outside the application object, so they are cleared
    // before a new one is made.
    Qel_wResetTimers();
    Qel_wClearInterrupt();
    app = makeApp();
    win = new TimedWindow(app, 20, 20, 200, 150);
    harness.runUntilIdle();
  }
  void TearDown() override {
    // These globals are changed by single tests and put back here, so that a test that stops early
    // at an ASSERT does not pass its settings on to the next.
    gQel_InErrorDialog = 0;
    gQel_InterruptChar = 0;
    gQel_Interruptible = 1;
    // The idle handlers capture locals of the test body by reference. Those are gone by now, so
    // the handler has to be dropped before anything below can run it.
    harness.onIdle({});
    // The windows go first: a window's end cancels its timers, which must
    // still be in the table then.
    if (app)
      app->destroy();
    Qel_wResetTimers();
    WinenvTest::TearDown();
  }
  // One step of the application with a message sure to be there.
  void step() {
    // WM_NULL asks for no work, so whatever a test sees after `step()` comes from the step itself
    // and not from the message.
    PostMessage(app->toShellWindowHandle(), WM_NULL, 0, 0);
    app->doOneEvent();
  }
  void stepUntilIdle() {
    MSG m;
    // PM_NOREMOVE only looks: the message stays queued for `doOneEvent` to take, and the loop ends
    // once the queue is empty.
    while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
      app->doOneEvent();
  }
  static Any number(double d) { return Any::fromDouble(d); }

  cQelApplication *app = nullptr;
  TimedWindow *win = nullptr;
};

TEST_F(EventTest, PrimingIsRefusedPastSixteenTimersAndForNoTime) {
  // Fills the table with timers of 1000 ms and more, far beyond the 60 ms that pass later, so none
  // of these can fire during the test.
  for (int i = 0; i < kQelMaxTimers; ++i)
    EXPECT_NE(win->addTimer(1000 + i, number(i)), 0);
  EXPECT_EQ(errorOf([&] { win->addTimer(50); }), "Maximum number of myActive timers (16) already set");
  // The table is still full here, yet the message is about the time: a time of zero is refused
  // ahead of the count.
  EXPECT_EQ(errorOf([&] { win->addTimer(0); }), "Timer must be primed with time greater than zero");
  // IDs are handed out from 1 upwards, so 1 is the first timer primed. The sixteen took 1 to 16,
  // and the one primed after the cancel gets 17 rather than the freed 1.
  std::int32_t first = win->timerFromWIN32ID(1)->GetWin32ID();
  win->deleteTimer(first);
  EXPECT_EQ(errorOf([&] { win->addTimer(50, number(99)); }), "");
  // The cancelled timer of the list was reused.
  EXPECT_TRUE(win->timerFromWIN32ID(17)->IsPrimed());
  // 60 ms is past the new timer's 50 but short of the others' 1000, so exactly one entry, tagged
  // 99, is expected.
  harness.advance(60);
  stepUntilIdle();
  ASSERT_NE(win->last("timer"), nullptr);
  EXPECT_EQ(win->last("timer")->a, 99);
  EXPECT_EQ(win->count("timer"), 1);
}

TEST_F(EventTest, EventNumbersWrapAfterThirtyTwoThousand) {
  std::int32_t last = 0;
  // Each round primes one timer and cancels it, which uses up a number without ever reaching the
  // limit of sixteen timers. Round `i` is found under the number `i + 1`.
  for (int i = 0; i < kQelMaxTimerEventNumber; ++i) {
    win->addTimer(10);
    last = win->timerFromWIN32ID(i + 1)->GetQelID();
    win->deleteTimer(0);
  }
  EXPECT_EQ(last, kQelMaxTimerEventNumber);
  // The highest number has just been used, so this timer must start again at 1, not at 0 and not
  // one past the maximum.
  win->addTimer(10);
  EXPECT_NE(win->timerFromWIN32ID(1), nullptr);
}

TEST_F(EventTest, HeldTimersAreDeliveredOnceInSlotOrderAtTheNextStep) {
  auto *other = new TimedWindow(app, 300, 20, 100, 100);
  win->addTimer(100, number(1));  // slot 0, fires last
  other->addTimer(20, number(2)); // slot 1
  win->addTimer(50, number(3));   // slot 2
  // While this flag is set, timers that run out are held instead of delivered. All three are due
  // within the 150 ms below, at 20, 50 and 100.
  gQel_InErrorDialog = 1;
  harness.advance(150);
  EXPECT_EQ(win->count("timer") + other->count("timer"), 0);
  // One held delivery for each timer, though 150 ms is several times the 20 ms of the shortest.
  EXPECT_EQ(Qel_wHeldTimerCount(), 3);
  EXPECT_EQ(app->doOneTimerEvent(), 0); // still held while the dialog shows
  gQel_InErrorDialog = 0;
  // Cancelling a held timer drops its delivery.
  other->deleteTimer(0);
  step();
  ASSERT_EQ(win->count("timer"), 2);
  // Slot order decides, not the time of firing: the 100 ms timer in slot 0 comes before the 50 ms
  // timer in slot 2.
  EXPECT_EQ(win->log[win->log.size() - 2].a, 1);
  EXPECT_EQ(win->log.back().a, 3);
  EXPECT_EQ(other->count("timer"), 0);
  EXPECT_EQ(Qel_wHeldTimerCount(), 0);
  // A further step brings nothing more, so a held delivery is used up when it is made and the
  // timer is not primed again by itself.
  step();
  EXPECT_EQ(win->count("timer"), 2);
  EXPECT_EQ(app->isWaitingTimerEvent(), 0);
}

TEST_F(EventTest, DestroyingTheOwnerCancelsItsTimers) {
  win->addTimer(30, number(1));
  win->addTimer(40, number(2));
  EXPECT_EQ(app->isWaitingTimerEvent(), 1);
  win->destroy();
  EXPECT_EQ(app->isWaitingTimerEvent(), 0);
  harness.advance(100);
  // The log is read after `destroy()`, so the test relies on the window object outliving its
  // window.
  EXPECT_EQ(win->count("timer"), 0);
}

TEST_F(EventTest, ATimerPrimedAgainInItsHandlerFiresAgain) {
  class Repeating : public TimedWindow {
  public:
    using TimedWindow::TimedWindow;
    void handleTimer(Any value) override {
      // The base logs first, so the count already includes this firing. The timer is primed again
      // at counts 1 and 2 and left alone at 3, which gives firings at about 10, 20 and 30 ms, well
      // inside the 100 ms advanced.
      TimedWindow::handleTimer(value);
      if (count("timer") < 3)
        addTimer(10, value);
    }
  };
  auto *w = new Repeating(app, 10, 10, 50, 50);
  w->addTimer(10, number(7));
  harness.advance(100);
  EXPECT_EQ(w->count("timer"), 3);
}

// ---- The interrupt key ----

struct InterruptCase {
  const char *what;
  // 0 means that no character is set, and Alt+C is then the interrupt. A character set here takes
  // the place of Alt+C and works with Ctrl as well as Alt.
  std::int16_t interruptChar;
  std::int16_t interruptible;
  UINT modifier; // VK_CONTROL or VK_MENU
  UINT key;
  // Whether the first `Qel_wCheckInterrupt` after the keys must report an interrupt.
  bool flagged;
};

TEST_F(EventTest, TheInterruptKeyRaisesTheFlagOnlyUnderItsRules) {
  // The character is given in lower case and the key as the upper-case key code, so the 'x' rows
  // also show that the two are matched regardless of case.
  const InterruptCase cases[] = {
      {"Ctrl+C with no character is an ordinary key", 0, 1, VK_CONTROL, 'C', false},
      {"Alt+C with no character interrupts", 0, 1, VK_MENU, 'C', true},
      {"Ctrl+X interrupts with the character x", 'x', 1, VK_CONTROL, 'X', true},
      {"Alt+X interrupts with the character x", 'x', 1, VK_MENU, 'X', true},
      {"Alt+C is ordinary with the character x", 'x', 1, VK_MENU, 'C', false},
      {"nothing interrupts when not interruptible", 0, 0, VK_MENU, 'C', false},
  };
  for (const InterruptCase &c : cases) {
    SCOPED_TRACE(c.what);
    gQel_InterruptChar = c.interruptChar;
    gQel_Interruptible = c.interruptible;
    // A flag left by one row would make the next seem to interrupt, so each row starts with it
    // cleared.
    Qel_wClearInterrupt();
    Qel_SetFocus(win->toWindowHandle());
    win->log.clear();
    // The modifier has to be down before the key and released after it, or the key would arrive as
    // a plain one.
    harness.keyDown(c.modifier);
    harness.keyPress(c.key);
    harness.keyUp(c.modifier);
    stepUntilIdle();
    EXPECT_EQ(Qel_wCheckInterrupt(0), c.flagged ? 1 : 0);
    EXPECT_EQ(Qel_wCheckInterrupt(0), 0); // consumed
  }
}

TEST_F(EventTest, PollingFindsAQueuedAltInterrupt) {
  harness.keyDown(VK_MENU);
  harness.keyPress('C');
  harness.keyUp(VK_MENU);
  // No step has run since the keys were queued, so with 1 as its argument the check has to find
  // the interrupt in the queue by itself.
  EXPECT_EQ(Qel_wCheckInterrupt(1), 1);
  gQel_Interruptible = 0;
  // The flag is raised directly, without a key, and still must not be reported while interrupts
  // are turned off.
  Qel_wSetInterrupt();
  EXPECT_EQ(Qel_wCheckInterrupt(1), 0);
}

// ---- Dialogs ----

TEST_F(EventTest, AClickBehindAModalDialogBeepsAndIsNotDelivered) {
  auto *dialog = new cQelDialogWindow(win, "modal", 300, 300, 200, 100, 0, 1, 10);
  win->addTimer(10, number(5));
  int step = 0;
  int beeps = 0;
  // `doModal` does not return until the dialog ends, so the test acts from the idle handler. It
  // does one thing a call, which lets the loop deal with each before the next.
  harness.onIdle([&] {
    switch (step++) {
    case 0:
      EXPECT_EQ(gQel_ModalDialog, dialog);
      beeps = wintest::Harness::beepCount();
      harness.click(win->toWindowHandle(), 30, 30);
      return true;
    case 1:
      harness.advance(20); // timers still reach the window behind
      return true;
    default:
      dialog->endModal();
      // `endModal` only sets a flag. The empty message gives the loop something to wake for, so
      // that it can notice.
      PostMessage(dialog->toShellWindowHandle(), WM_NULL, 0, 0);
      return true;
    }
  });
  win->log.clear();
  dialog->doModal();
  harness.onIdle({});
  // The whole click, press and release together, gives a single beep. The count is taken as a
  // difference because the harness counts beeps beyond this test.
  EXPECT_EQ(wintest::Harness::beepCount() - beeps, 1);
  EXPECT_EQ(win->count("down"), 0);
  EXPECT_EQ(win->count("timer"), 1);
  EXPECT_EQ(gQel_ModalDialog, nullptr);
  EXPECT_FALSE(dialog->myVisible);
}

TEST_F(EventTest, NestedModalLoopsEndInOrder) {
  auto *outer = new NestingDialog(win, "outer");
  auto *inner = new cQelDialogWindow(outer, "inner", 80, 80, 100, 60, 0, 1, 10);
  outer->inner = inner;
  std::vector<cQelScreenWindow *> seen;
  int step = 0;
  harness.onIdle([&] {
    // Noted on each idle call before anything is done: outer while its loop runs, inner once
    // WM_USER + 1 has started the nested loop, and outer again when that has ended.
    seen.push_back(gQel_ModalDialog);
    switch (step++) {
    case 0: PostMessage(outer->toShellWindowHandle(), WM_USER + 1, 0, 0); return true;
    case 1:
      // Hiding the running dialog, or the one it interrupted, does nothing.
      inner->hide();
      outer->hide();
      EXPECT_TRUE(inner->myVisible);
      EXPECT_TRUE(outer->myVisible);
      // Only the inner loop ends here. The outer one is still waiting inside its own message
      // handler and goes on when that returns.
      inner->endModal();
      PostMessage(inner->toShellWindowHandle(), WM_NULL, 0, 0);
      return true;
    default:
      outer->endModal();
      PostMessage(outer->toShellWindowHandle(), WM_NULL, 0, 0);
      return true;
    }
  });
  outer->doModal();
  harness.onIdle({});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], outer);
  EXPECT_EQ(seen[1], inner);
  EXPECT_EQ(seen[2], outer);
  ASSERT_EQ(outer->order.size(), 1u);
  EXPECT_EQ(outer->order[0], outer);
  // The link to the interrupted dialog is still set after both loops have ended, so it does not
  // tell whether a dialog is running.
  EXPECT_EQ(inner->myPreviousModal, outer);
  EXPECT_EQ(gQel_ModalDialog, nullptr);
  EXPECT_FALSE(inner->myVisible);
  EXPECT_FALSE(outer->myVisible);
}

TEST_F(EventTest, ClosingTheDialogEndsItsLoopWithoutDestroyingIt) {
  auto *dialog = new cQelDialogWindow(nullptr, "", 10, 10, 100, 60, 0, 1, 2);
  EXPECT_NE(dialog->myOwnerWindow, nullptr); // chosen for a null parent
  harness.onIdle([&] {
    PostMessage(dialog->toShellWindowHandle(), WM_CLOSE, 0, 0);
    return true;
  });
  dialog->endModal(); // a flag set before the loop is cleared by doModal
  dialog->doModal();
  harness.onIdle({});
  EXPECT_FALSE(dialog->myDestroyed);
  EXPECT_EQ(gQel_ModalDialog, nullptr);
}

} // namespace

namespace {

TEST_F(EventTest, TheApplicationIsMadeSensitiveAsAWhole) {
  auto *other = new TimedWindow(app, 300, 20, 100, 100);
  EXPECT_EQ(app->isSensitive(), 0);
  app->sensitiveSet();
  EXPECT_EQ(app->isSensitive(), 1);
  // Every window but `other` is disabled, the application's own shell included. This counts as
  // insensitive, which is why `insensitiveSet` below does nothing and `other` stays enabled.
  app->SetInsensitiveExcept(other);
  EXPECT_FALSE(IsWindowEnabled(app->toShellWindowHandle()));
  EXPECT_FALSE(IsWindowEnabled(win->toShellWindowHandle()));
  EXPECT_TRUE(IsWindowEnabled(other->toShellWindowHandle()));
  app->insensitiveSet(); // already insensitive: nothing changes
  EXPECT_TRUE(IsWindowEnabled(other->toShellWindowHandle()));
  app->sensitiveSet();
  EXPECT_TRUE(IsWindowEnabled(app->toShellWindowHandle()));
  EXPECT_TRUE(IsWindowEnabled(win->toShellWindowHandle()));
  // Coming from the sensitive state the call takes effect, and it now disables `other` as well.
  app->insensitiveSet();
  EXPECT_FALSE(IsWindowEnabled(other->toShellWindowHandle()));
  EXPECT_EQ(app->isSensitive(), 0);
}

} // namespace

namespace {

// A menu bar that takes B as its accelerator.
class AcceleratorBar : public cQelMenuBar {
public:
  std::int32_t translateWIN32Accelerator(WPARAM key, std::int32_t) override {
    // Counts each key offered, whether it is taken or not. Returning 0 lets the key go on to the
    // window.
    ++asked;
    return key == 'B';
  }
  int asked = 0;
};

TEST_F(EventTest, KeysGoToTheMenuBarsAcceleratorsFirst) {
  auto *bar = new AcceleratorBar();
  win->myMenuBar = bar;
  Qel_SetFocus(win->toWindowHandle());
  win->log.clear();
  harness.keyPress(VK_F10); // a system key without Alt is offered too
  harness.keyPress('B');
  harness.keyPress('A');
  stepUntilIdle();
  EXPECT_EQ(bar->asked, 3);
  // B was consumed; A reached the window.
  int downs = 0;
  // Only A may leave such an entry. B would add a second one if it got past the bar.
  for (const Call &c : win->log)
    downs += c.what == "char" && c.c == 1;
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(win->last("char")->a, 'a'); // the character, not the key
  // The bar is taken off before TearDown destroys the window, so the window's end does not involve
  // it.
  win->myMenuBar = nullptr;
}

} // namespace

namespace {

TEST_F(EventTest, TheLanguageFormOfADialogChecksItsArguments) {
  EXPECT_EQ(errorOf([] { new cQelDialogWindow(nullptr, "d", 0.0, 0.0, 1.0, 1.0, 0, 10, 5); }),
            "Illegal cwWindowCoords value (5)");
  EXPECT_EQ(errorOf([] { new cQelDialogWindow(nullptr, "d", 0.0, 0.0, 0.0, 1.0, 0, 10, 0); }),
            "Dialog width and height must be greater than zero");
  cQelDialogWindow *d = nullptr;
  EXPECT_EQ(errorOf([&] { d = new cQelDialogWindow(nullptr, "d", 5.0, 5.0, 120.0, 80.0, 0, 15, 0); }), "");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->typeID(), kQelIDDialogWindow);
  EXPECT_EQ(d->myOwnerWindow, app); // a null parent is the application
  EXPECT_EQ(d->myKind, kQelLanguageWindowKind);
  EXPECT_EQ(d->myStyle & kQelWinCanZoom, 0); // dialogs do not zoom
  RECT c;
  GetClientRect(d->toWindowHandle(), &c);
  // The size asked for is that of the client area, without frame or title. With 0 as the last
  // argument the units are pixels, so 120.0 by 80.0 gives 120 by 80.
  EXPECT_EQ(c.right, 120);
  EXPECT_EQ(c.bottom, 80);
}

} // namespace

namespace {

class FailingDialog : public cQelDialogWindow {
public:
  explicit FailingDialog(cQelScreenWindow *parent)
      : cQelDialogWindow(parent, "failing", 50, 50, 100, 60, 0, 1, 10) {}
  LRESULT handleWIN32Message(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_USER + 2)
      Qel_RuntimeError("handler failed");
    return cQelDialogWindow::handleWIN32Message(msg, wp, lp);
  }
};

TEST_F(EventTest, AnErrorInAHandlerEndsTheModalLoopAndRestoresItsState) {
  auto *dialog = new FailingDialog(win);
  harness.onIdle([&] {
    PostMessage(dialog->toShellWindowHandle(), WM_USER + 2, 0, 0);
    return true;
  });
  // Kept to compare afterwards: the modal loop must leave the chain of error blocks as it found
  // it, even when an error cuts it short. A block left over would belong to a call that has
  // already ended.
  _jmpbuf_block *chain = gQel_JmpbufBlockPtr;
  EXPECT_EQ(errorOf([&] { dialog->doModal(); }), "handler failed");
  harness.onIdle({});
  EXPECT_EQ(gQel_JmpbufBlockPtr, chain);
  EXPECT_EQ(gQel_ModalDialog, nullptr);
  EXPECT_EQ(Qel_DeferredEventDepth(), 0);
  EXPECT_FALSE(dialog->myVisible);
}

} // namespace

namespace {

TEST_F(EventTest, TheLanguageFormOfTheApplicationReplacesTheCurrentOne) {
  // A negative size is an error, while the 0.0 used further down is accepted and means the default
  // size.
  EXPECT_EQ(errorOf([] { new cQelApplication("a", 0.0, 0.0, -1.5, 1.0, 1, 15, 0); }),
            "Window width and height must be greater than zero");
  cQelApplication *next = nullptr;
  EXPECT_EQ(errorOf([&] { next = new cQelApplication("b", 0.0, 0.0, 0.0, 0.0, 1, 15, 0); }), "");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(app->isDestroyed());
  EXPECT_TRUE(win->isDestroyed()); // with every window of the old one
  EXPECT_EQ(gQel->UserApplication, next);
  EXPECT_EQ(next->isSensitive(), 1);
  EXPECT_GT(next->wWidth(), 0); // a size of 0 takes the default
  // TearDown destroys only `app`, so the application that replaced it is ended here.
  next->destroy();
}

} // namespace

// ---- The application's window management ----

TEST_F(EventTest, TheSavedZOrderIsRaisedAgainAndTheTopWindowSelected) {
  auto *second = new TimedWindow(app, 60, 60, 200, 150);
  auto *third = new TimedWindow(app, 90, 90, 200, 150);
  harness.runUntilIdle();
  // Top to bottom: third, second, win.
  SetWindowPos(third->toShellWindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  app->saveWIN32ZOrder(nullptr);
  // The saved list runs from bottom to top, so raising its windows in turn leaves the last one,
  // `third`, on top.
  ASSERT_EQ(app->mySavedZOrder, win);
  EXPECT_EQ(win->myZOrderNext, second);
  EXPECT_EQ(second->myZOrderNext, third);
  // Upsets the order so that the restore has work to do. Destroying `second` then checks that a
  // window which went away after the save drops out of the list.
  SetWindowPos(win->toShellWindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  second->destroy();
  app->restoreWIN32ZOrder(nullptr);
  EXPECT_EQ(app->mySavedZOrder, nullptr);
  EXPECT_EQ(win->myZOrderNext, nullptr);
  HWND top = GetWindow(win->toShellWindowHandle(), GW_HWNDFIRST);
  EXPECT_EQ(top, third->toShellWindowHandle());
  EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), win->toShellWindowHandle());
}

TEST_F(EventTest, TheBarsFollowTheirShowFlagsAndTheInstanceCanBeReplaced) {
  app->showStatusBar(0);
  app->showToolBar(0);
  EXPECT_EQ(app->myShowStatusBar, 0);
  EXPECT_EQ(app->myShowToolBar, 0);
  app->showStatusBar(1);
  EXPECT_EQ(app->myShowStatusBar, 1);
  // Any value that is not null will do: it is only stored and read back, and null is put back
  // before the test ends.
  auto *instance = reinterpret_cast<HINSTANCE>(0x1234);
  app->hInstanceSet(instance);
  EXPECT_EQ(app->hInstanceGet(), instance);
  app->hInstanceSet(nullptr);
  EXPECT_EQ(app->hInstanceGet(), nullptr);
  EXPECT_EQ(app->isChildMaximized(), 0);
  EXPECT_NE(errorOf([&] { app->DeferSelectWindow(win); }), "");
}

// Built on the plain fixture because EventTest would already have made an application in its
// SetUp.
TEST_F(WinenvTest, AnApplicationWithoutPlaceOrSizeTakesTheDefaults) {
  auto *app = new cQelApplication("d", 0, -1, 0, -1, 1, 0, 0, nullptr);
  RECT r;
  GetClientRect(app->toWindowHandle(), &r);
  // The default size is checked on the client area, while the position below is that of the outer
  // window in screen coordinates.
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 200);
  GetWindowRect(app->toShellWindowHandle(), &r);
  EXPECT_GT(r.left, 50);
  EXPECT_GT(r.top, 50);
}
