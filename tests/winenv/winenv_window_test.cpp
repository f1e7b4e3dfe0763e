// The window base: messages through the user-data slot, the tree,
// destruction, and clipboard text.
#include "winenv_fixture.h"

#include "corelang/env/envutils.h"
#include "ui/uevents.h"
#include "winenv/wpopup.h"

#include <cstring>

using namespace winenvtest;

namespace {

class WindowBaseTest : public WinenvTest {};

// The fixture creates the application and drives its messages, and LoggingWindow records each
// handler call by name, so the checks read back arguments instead of relying on side effects.
TEST_F(WindowBaseTest, MessagesReachTheObjectThroughItsUserData) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 50, 50, 200, 100);
  // A window has two native handles, the outer shell and the client window inside it. Both must
  // lead back to the same object, as messages can arrive at either.
  HWND shell = w->toShellWindowHandle();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(Qel_wWindowObject(shell), w);
  EXPECT_EQ(Qel_wWindowObject(w->toWindowHandle()), w);
  // The handler receives the message as an offset from WM_USER, so WM_USER + 7 is logged as a = 7,
  // and the first message parameter, 42, as b.
  SendMessage(shell, WM_USER + 7, 42, 0);
  ASSERT_NE(w->last("user"), nullptr);
  EXPECT_EQ(w->last("user")->a, 7);
  EXPECT_EQ(w->last("user")->b, 42);
  // The client procedure turns a click into handler calls in client pixels.
  harness.click(w->toWindowHandle(), 30, 40);
  harness.runUntilIdle();
  ASSERT_NE(w->last("down"), nullptr);
  EXPECT_EQ(w->last("down")->a, 30);
  EXPECT_EQ(w->last("down")->b, 40);
  EXPECT_EQ(w->count("up"), 1);
  // A foreign handle carries no object.
  HWND plain = wintest::Harness::createTopLevel("TESTCONTROL", 50, 50);
  TestControl::registerClass();
  EXPECT_EQ(Qel_wWindowObject(plain), nullptr);
  // A value that was never a window handle must also give null, so callers can look up a handle
  // without checking it first.
  EXPECT_EQ(Qel_wWindowObject(reinterpret_cast<HWND>(0x12345)), nullptr);
}

TEST_F(WindowBaseTest, TheClientAreaHasTheWantedSizeAndReportsResizes) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 50, 60, 300, 200);
  RECT c;
  GetClientRect(w->toWindowHandle(), &c);
  EXPECT_EQ(c.right, 300);
  EXPECT_EQ(c.bottom, 200);
  EXPECT_EQ(w->xPos(), 50);
  EXPECT_EQ(w->yPos(), 60);
  w->sizeSet(320, 150);
  // Pending messages are run before the log is read, so the resize report counts whether it was
  // sent at once or queued.
  harness.runUntilIdle();
  ASSERT_NE(w->last("resize"), nullptr);
  EXPECT_EQ(w->last("resize")->a, 320);
  EXPECT_EQ(w->last("resize")->b, 150);
  EXPECT_EQ(w->wWidth(), 320);
  EXPECT_EQ(w->wHeight(), 150);
}

// Three siblings are made so that the destroyed one is in the middle: both neighbours must be
// relinked to each other, while the parent's first and last pointers stay as they were.
TEST_F(WindowBaseTest, DestroyUnlinksFromTheParentAndTheHandleNamesNothing) {
  cQelApplication *app = makeApp();
  auto *a = new LoggingWindow(app, 0, 0, 100, 100);
  auto *b = new LoggingWindow(app, 0, 0, 100, 100);
  auto *c = new LoggingWindow(app, 0, 0, 100, 100);
  // Both handles are saved before the destruction so that the old values can still be tested
  // afterwards.
  HWND shell = b->toShellWindowHandle(), client = b->toWindowHandle();
  b->destroy();
  EXPECT_TRUE(b->isDestroyed());
  EXPECT_EQ(a->myNextSibling, c);
  EXPECT_EQ(c->myPrevSibling, a);
  EXPECT_FALSE(IsWindow(shell));
  EXPECT_FALSE(IsWindow(client));
  EXPECT_EQ(Qel_wWindowObject(shell), nullptr);
  // Destroying again changes nothing.
  b->destroy();
  EXPECT_EQ(app->myFirstChild, a);
  EXPECT_EQ(app->myLastChild, c);
}

TEST_F(WindowBaseTest, RemovingTheOnlyChildEmptiesTheList) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  // Constructing a control with a parent already links it into that parent's child list; no
  // addChild call is needed here.
  auto *ctl = new TestControl(w, kQelCheckBoxKind, 5, 5);
  ASSERT_EQ(w->myFirstChild, ctl);
  // Removal only unlinks the control. The object stays alive, which is why the same pointer can be
  // added back below.
  w->removeChild(ctl);
  EXPECT_EQ(w->myFirstChild, nullptr);
  EXPECT_EQ(w->myLastChild, nullptr);
  w->addChild(ctl);
  EXPECT_EQ(w->myFirstChild, ctl);
  EXPECT_EQ(w->myLastChild, ctl);
  EXPECT_EQ(ctl->toScreenWindow(), w);
  // Controls report positions relative to their parent's client area.
  EXPECT_EQ(ctl->xPos(), 5);
  EXPECT_EQ(ctl->yPos(), 5);
}

TEST_F(WindowBaseTest, PopupMenusAreListedAndDestroyedWithTheWindow) {
  struct Menu : cQelMenuPopup {
    // The override counts calls in place of the base behaviour, so each menu shows how often the
    // window destroyed it.
    void handleWIN32Destroy() override { ++destroyed; }
    int destroyed = 0;
  };
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  auto *m1 = new Menu, *m2 = new Menu, *m3 = new Menu, *stranger = new Menu;
  w->addPopupMenu(m1);
  w->addPopupMenu(m2);
  w->addPopupMenu(m3);
  // Removing a menu that was never listed must leave the list intact. Removing m2 then joins m1
  // and m3 directly.
  w->removePopupMenu(stranger);
  w->removePopupMenu(m2);
  EXPECT_EQ(m1->myNextPopup, m3);
  EXPECT_EQ(m3->myPrevPopup, m1);
  // The qualified name bypasses virtual dispatch and runs the base class's destroy itself,
  // whatever a derived class overrides.
  w->cQelWindow::destroy();
  // One call each for m1 and m3 gives 2. The removed m2 stays at 0 because the window no longer
  // lists it.
  EXPECT_EQ(m1->destroyed + m3->destroyed, 2);
  EXPECT_EQ(m2->destroyed, 0);
  EXPECT_EQ(w->myFirstPopupMenu, nullptr);
}

TEST_F(WindowBaseTest, BorderWidthSetTurnsTheBorderOnAndOff) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 200, 200);
  auto *ctl = new TestControl(w, kQelListBoxKind, 10, 10, 50, 40);
  HWND h = ctl->toWindowHandle();
  ctl->borderWidthSet(1);
  EXPECT_EQ(ctl->borderWidth(), 1);
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & WS_BORDER);
  // The rectangle is taken relative to the parent's client area. Position 10 and outer width 50
  // must survive the style change, so the border may not enlarge the control.
  RECT r = rectIn(h, w->toWindowHandle());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 50);
  ctl->borderWidthSet(0);
  EXPECT_FALSE(GetWindowLongPtr(h, GWL_STYLE) & WS_BORDER);
}

TEST_F(WindowBaseTest, CopyToClipboardMakesEveryLineEndCrLf) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  // A bare LF, a CR LF, a final bare CR, and a Windows-1252 letter that
  // travels through the display's UTF-8 clipboard.
  ASSERT_EQ(w->copyToCB("caf\xE9\nb\r\nc\r"), 1);
  std::string utf8;
  ASSERT_TRUE(dvwin::winBackend().getClipboardText(&utf8));
  // The letter E9 becomes the two UTF-8 bytes C3 A9. The bare LF and the final CR each become CR
  // LF, while the existing CR LF is kept as one line end and not doubled.
  EXPECT_EQ(utf8, "caf\xC3\xA9\r\nb\r\nc\r\n");
  char *back = w->getFromCB();
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back, "caf\xE9\r\nb\r\nc\r\n");
  // The text from getFromCB belongs to the caller, who releases it with the environment's own free
  // function.
  Qel_EnvFreePtr(back);
  // Nothing to copy leaves the clipboard alone.
  EXPECT_EQ(w->copyToCB(""), 0);
  ASSERT_TRUE(dvwin::winBackend().getClipboardText(&utf8));
  EXPECT_EQ(utf8, "caf\xC3\xA9\r\nb\r\nc\r\n");
}

TEST_F(WindowBaseTest, UserUnitFormsRefuseDestroyedWindows) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  w->uUserDataSet(Any(17));
  EXPECT_EQ(w->uUserData().payloadLong(), 17);
  // One bad dimension is enough for refusal: the width is 0 although the height of 10 is valid.
  EXPECT_EQ(errorOf([&] { w->uSizeSet(0, 10); }), "Dimensions must be greater than zero");
  w->destroy();
  // The user data stays readable natively; the language's entry refuses.
  EXPECT_EQ(w->uUserData().payloadLong(), 17);
  EXPECT_EQ(errorOf([&] { w->parent(); }), "Attempt to call method of destroyed window");
}

} // namespace

namespace {

// ---- The deferred window-event queue ----

struct Event {
  cQelWindow *source;
  int code, param;
  QelUnitRect rect;
};

class Receiver : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  // The rectangle is copied during the call, so the recorded event does not depend on the sender's
  // data afterwards. For codes other than 106 the data is not read as a rectangle and r stays
  // zero.
  void handleChildNotify(cQelWindow *source, std::int32_t code, std::int32_t param, void *data) override {
    QelUnitRect r{};
    if (data && code == 106)
      r = *static_cast<QelUnitRect *>(data);
    events.push_back({source, code, param, r});
  }
  std::vector<Event> events;
};

class DeferredEventTest : public WinenvTest {};

TEST_F(DeferredEventTest, LanguageWindowEventsWaitAndAreMergedInOrder) {
  cQelApplication *app = makeApp();
  auto *w = new Receiver(app, 0, 0, 100, 100);
  auto *other = new Receiver(app, 0, 0, 100, 100);
  // The rectangles cover x 0 to 10 and 20 to 30, and y 0 to 10 and 5 to 40. Their union starts at
  // 0, 0 and is 30 wide and 40 high, which includes the gap between them.
  QelUnitRect *a = Qel_NewUnitRect(0, 0, 10, 10), *b = Qel_NewUnitRect(20, 5, 10, 35);
  Qel_PostWindowEvent(w, nullptr, 111, 1, nullptr);
  Qel_PostWindowEvent(w, nullptr, 106, 0, a);
  Qel_PostWindowEvent(w, nullptr, 111, 2, nullptr); // replaces the first resize
  Qel_PostWindowEvent(w, nullptr, 106, 0, b);       // merged into one rectangle
  Qel_PostWindowEvent(other, nullptr, 103, 5, nullptr);
  Qel_PostWindowEvent(w, nullptr, 103, 7, nullptr);
  EXPECT_TRUE(w->events.empty());
  // Six posts leave four entries: one resize, one merged rectangle, and a 103 for each of the two
  // windows, since events for different windows stay apart.
  EXPECT_EQ(Qel_DeferredEventCount(), 4);
  // Destruction comes before dispatch, so of the four entries only the three for w are delivered.
  other->destroy(); // its event is dropped
  Qel_DispatchDeferredEvents();
  EXPECT_EQ(Qel_DeferredEventCount(), 0);
  ASSERT_EQ(w->events.size(), 3u);
  EXPECT_EQ(w->events[0].code, 111);
  EXPECT_EQ(w->events[0].param, 2);
  EXPECT_EQ(w->events[1].code, 106);
  EXPECT_EQ(w->events[1].rect.x, 0);
  EXPECT_EQ(w->events[1].rect.width, 30);
  EXPECT_EQ(w->events[1].rect.height, 40);
  EXPECT_EQ(w->events[2].code, 103);
  EXPECT_TRUE(other->events.empty());
}

TEST_F(DeferredEventTest, ControlParentsAreChecked) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  auto *box = new TestControl(w, kQelGroupBoxKind, 0, 0);
  auto *check = new TestControl(w, kQelCheckBoxKind, 0, 0);
  EXPECT_EQ(errorOf([] { Qel_CheckControlParent(nullptr, "cwPushButton"); }),
            "cwPushButton requires a parent");
  EXPECT_EQ(errorOf([&] { Qel_CheckControlParent(check, "cwPushButton"); }),
            "Illegal parent for cwPushButton");
  // An empty result means that neither call raised an error. A window and a group box are both
  // accepted as parents, unlike the check box above.
  EXPECT_EQ(errorOf([&] {
              Qel_CheckControlParent(w, "cwPushButton");
              Qel_CheckControlParent(box, "cwPushButton");
            }),
            "");
}

} // namespace
