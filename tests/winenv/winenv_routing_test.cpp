// Routing in the control procedure: the interrupt keys, beeps and pastes of
// text fields, a window remade by replaceWIN32Window, and the tool tips of
// controls inside group boxes.
#include "winenv_fixture.h"

#include "corelang/prefs.h"
#include "win32/winbutton.h"
#include "win32/wintip.h"
#include "winenv/wappl.h"
#include "winenv/wcheckb.h"
#include "winenv/wgroupb.h"
#include "winenv/wpushb.h"

using namespace winenvtest;

namespace {

// A text field as far as the control procedure sees one.
class FakeField : public TestControl {
public:
  // The kind makes the control procedure treat this as a text field. Installing the subclass
  // procedure is what sends the native window's messages through it; without that they would go
  // straight to the test class.
  FakeField(cQelScreenWindow *parent, bool readOnlyField)
      : TestControl(parent, kQelTextEditKind, 10, 100), myReadOnlyField(readOnlyField) {
    setWIN32SubclassProc();
  }
  std::int32_t readOnly() override { return myReadOnlyField; }
  // Collects text that arrives through the object, which tells a paste handled by the toolkit from
  // one left to Win32.
  void insertText(const char *text) override { inserted += text; }
  bool myReadOnlyField;
  std::string inserted;
};

class RoutingTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
    // The interrupt flag is global, so what an earlier test left behind is cleared here and again
    // in TearDown.
    Qel_wClearInterrupt();
  }
  void TearDown() override {
    gQel_InterruptChar = 0;
    gQel_Interruptible = 0;
    Qel_wClearInterrupt();
    WinenvTest::TearDown();
  }
  void putOnClipboard(const char *text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, const_cast<char *>(text));
    CloseClipboard();
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(RoutingTest, InterruptKeysSetTheFlagAndNeverReachTheControl) {
  auto *b = Qel_PushButton(w, 10, 10, -1, -1, 1);
  HWND h = b->toWindowHandle();
  // Without an interrupt character Ctrl+X is an ordinary key.
  harness.keyDown(VK_CONTROL);
  // The Ctrl press must be processed first, because the message sent next does not carry the state
  // of Ctrl itself.
  harness.runUntilIdle();
  SendMessage(h, WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(Qel_wCheckInterrupt(0), 0);
  gQel_InterruptChar = 'x';
  SendMessage(h, WM_KEYDOWN, 'X', 0);
  // Checking also resets the flag: no clear stands between this 1 and the 0 expected after Ctrl is
  // released. The lower-case x matches the key code X.
  EXPECT_EQ(Qel_wCheckInterrupt(0), 1);
  harness.keyUp(VK_CONTROL);
  harness.runUntilIdle();
  SendMessage(h, WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(Qel_wCheckInterrupt(0), 0) << "only with Ctrl alone";
  // Alt with the character, while the program may be interrupted.
  LPARAM alt = LPARAM(1) << 29;
  gQel_Interruptible = 0;
  SendMessage(h, WM_SYSKEYDOWN, 'X', alt);
  EXPECT_EQ(Qel_wCheckInterrupt(0), 0) << "not interruptible";
  gQel_Interruptible = 1;
  // An lParam of 0 leaves bit 29 clear, the bit with which Windows marks that Alt is held.
  SendMessage(h, WM_SYSKEYDOWN, 'X', 0);
  EXPECT_EQ(Qel_wCheckInterrupt(0), 0) << "without the Alt bit";
  SendMessage(h, WM_SYSKEYDOWN, 'X', alt);
  EXPECT_EQ(Qel_wCheckInterrupt(0), 1);
}

TEST_F(RoutingTest, ReadOnlyFieldsBeepAndWritableOnesPasteThroughTheField) {
  auto *field = new FakeField(w, false);
  auto *locked = new FakeField(w, true);
  putOnClipboard("pasted\ntext");
  SendMessage(field->toWindowHandle(), WM_PASTE, 0, 0);
  EXPECT_EQ(field->inserted, "pasted\ntext");
  SendMessage(locked->toWindowHandle(), WM_PASTE, 0, 0);
  EXPECT_EQ(locked->inserted, "") << "a read-only field pastes through Win32";
  // The count runs on across tests, so the difference is compared and not the total.
  int beeps = wintest::Harness::beepCount();
  // Moving keys, Shift, Tab and Enter stay silent in a locked field; a letter, which would change
  // the text, beeps.
  for (WPARAM key : {WPARAM(VK_LEFT), WPARAM(VK_SHIFT), WPARAM(VK_TAB), WPARAM(VK_RETURN)})
    SendMessage(locked->toWindowHandle(), WM_KEYDOWN, key, 0);
  EXPECT_EQ(wintest::Harness::beepCount(), beeps);
  SendMessage(locked->toWindowHandle(), WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(wintest::Harness::beepCount(), beeps + 1);
  SendMessage(field->toWindowHandle(), WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(wintest::Harness::beepCount(), beeps + 1);
}

TEST_F(RoutingTest, AReplacedWindowKeepsTheControlItsFocusAndItsRouting) {
  auto *b = Qel_PushButton(w, 10, 10, 80, 30, 1);
  b->focusSet();
  harness.runUntilIdle();
  // Kept because toWindowHandle answers the new window after the replacement.
  HWND old = b->toWindowHandle();
  b->replaceWIN32Window("BUTTON", "again", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
  HWND made = b->toWindowHandle();
  EXPECT_NE(made, old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_FALSE(b->myDestroyed) << "the old window went without its object";
  // The lookup from handle to object must follow the new window, or its messages would find no
  // control.
  EXPECT_EQ(Qel_wWindowObject(made), b);
  EXPECT_EQ(GetFocus(), made);
  // The styles passed above do not include the border; the replacement adds it.
  EXPECT_EQ(GetWindowLongPtr(made, GWL_STYLE) & WS_BORDER, WS_BORDER);
  RECT r = rectIn(made, w->toWindowHandle());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 80);
  // Taking the focus and the replacement may have left events, and the two counted below should
  // come from the click.
  w->events.clear();
  harness.click(made, 5, 5);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[1].first, kQelClickEvent);
}

TEST_F(RoutingTest, ADisabledControlInAGroupBoxStillShowsItsTip) {
  auto *box = Qel_GroupBox(w, 10, 10, 200, 100, 1, 1);
  auto *check = Qel_CheckBox(box, 20, 20, -1, -1, 0, 1);
  check->toolTipSet("Keeps a copy");
  // Windows gives a disabled window no mouse input and hands it to the parent, here the group box,
  // so the tip has to be found from there.
  check->disable();
  HWND tip = check->hToolTipGet();
  ASSERT_NE(tip, nullptr);
  harness.mouseMove(check->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  // The tip waits for a delay after the mouse stops, and the harness clock has to be moved past
  // it.
  harness.advance(600);
  EXPECT_TRUE(IsWindowVisible(tip));
  char text[80] = "";
  GetWindowText(tip, text, sizeof text);
  EXPECT_STREQ(text, "Keeps a copy");
}

} // namespace
