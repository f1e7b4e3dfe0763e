// Screen windows: bars layout, key and mouse translation, modal blocking,
// accelerators, the language constructor and the system menu.
#include "winenv_fixture.h"

#include "corelang/env/envutils.h"
#include "winenv/wmenu.h"
#include "winenv/wpushb.h"
#include "winenv/wscroll.h"
#include "winenv/wtoolbar.h"

using namespace winenvtest;

namespace {

// Sends input and window messages to the two native windows of a screen window, the outer shell
// and the client inside it, and checks what the window object records, lays out or answers. Input
// made through the harness is queued and needs an idle run before the log is read, while
// SendMessage has finished when it returns. Where earlier traffic would blur the result, the log
// is cleared just before the action. The helpers below put bar objects over plain child windows,
// so the layout has real handles to move.
class ScreenWindowTest : public WinenvTest {};

// A bar over a plain child window of the shell, of a fixed height.
template <typename Bar>
Bar *makeBar(cQelScreenWindow *w, int height) {
  auto *bar = new Bar;
  TestControl::registerClass();
  // The parent is the shell, not the client window, because bars lie beside the client area and
  // take room from it.
  HWND h = CreateWindowEx(0, "TESTCONTROL", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, height,
                          w->toShellWindowHandle(), nullptr, nullptr, nullptr);
  bar->windowHandleSet(h);
  // The layout gives a bar room according to this flag, not according to the native window's own
  // visible style.
  bar->myVisible = 1;
  return bar;
}

// The 10 by 10 size does not matter: the layout gives scroll bars the standard width and height.
cQelScrollBar *makeScrollBar(cQelScreenWindow *w) {
  auto *bar = new cQelScrollBar;
  TestControl::registerClass();
  HWND h = CreateWindowEx(0, "TESTCONTROL", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w->toShellWindowHandle(),
                          nullptr, nullptr, nullptr);
  bar->windowHandleSet(h);
  return bar;
}

TEST_F(ScreenWindowTest, SizeLaysOutClientStatusToolAndScrollBars) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 20, 20, 300, 200);
  w->myStatusBar = makeBar<cQelStatusBar>(w, 22);
  w->myToolBar = makeBar<cQelToolBar>(w, 30);
  w->myVScrollBar = makeScrollBar(w);
  w->myHScrollBar = makeScrollBar(w);
  w->myScrollFlags = kQelWinHasHScroll | kQelWinHasVScroll;
  w->log.clear();
  HWND shell = w->toShellWindowHandle();
  // The layout follows the size carried in the message; the shell itself is not resized.
  SendMessage(shell, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  const int sbw = gQel_StandardScrollBarWidth, sbh = gQel_StandardScrollBarHeight;
  // With scroll bars 17 thick the client is 400 - 17 = 383 wide and 300 - 17 - 22 - 30 = 231 high.
  // From the top come the tool bar to 30, the client to 261, the horizontal scroll bar to 278 and
  // the status bar to 300.
  const int width = 400 - sbw, height = 300 - sbh - 22 - 30;
  struct Case {
    HWND h;
    RECT want;
  } cases[] = {
      {w->toWindowHandle(), {0, 30, width, 30 + height}},
      {w->myVScrollBar->toWindowHandle(), {width, 30, width + sbw, 30 + height}},
      {w->myHScrollBar->toWindowHandle(), {0, 30 + height, width, 30 + height + sbh}},
      {w->myStatusBar->toWindowHandle(), {0, 30 + height + sbh, width, 30 + height + sbh + 22}},
  };
  for (const Case &c : cases) {
    RECT r = rectIn(c.h, shell);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
  // The client area's own WM_SIZE reached handleContentResize.
  ASSERT_NE(w->last("resize"), nullptr);
  EXPECT_EQ(w->last("resize")->a, width);
  EXPECT_EQ(w->last("resize")->b, height);
  // A hidden status bar takes no room.
  w->myStatusBar->myVisible = 0;
  SendMessage(shell, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  // The hidden bar's 22 rows go to the client, so a height of 231 becomes 253.
  EXPECT_EQ(w->last("resize")->b, height + 22);
  // Minimizing counts as becoming invisible for the object too.
  SendMessage(shell, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(w->myVisible, 0);
}

TEST_F(ScreenWindowTest, KeysBecomeHandleCharCalls) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  SetFocus(w->toWindowHandle());
  // Runs one key sequence from an empty log to idle and returns copies of its char calls, which
  // stay valid when the next sequence clears the log.
  auto chars = [&](auto &&press) {
    w->log.clear();
    press();
    harness.runUntilIdle();
    std::vector<Call> out;
    for (const Call &c : w->log)
      if (c.what == "char")
        out.push_back(c);
    return out;
  };
  auto f5 = chars([&] { harness.keyPress(VK_F5); });
  ASSERT_EQ(f5.size(), 2u);
  // A key without a character is reported as 0xFF0000 plus its virtual key code, 0x74 for F5. The
  // third value tells the press, 1, from the release, 0.
  EXPECT_EQ(f5[0].a, 0xFF0074);
  EXPECT_EQ(f5[0].c, 1);
  EXPECT_EQ(f5[1].a, 0xFF0074);
  EXPECT_EQ(f5[1].c, 0);
  auto ctrlAltQ = chars([&] {
    harness.keyDown(VK_CONTROL);
    harness.keyDown(VK_MENU);
    harness.keyDown('Q');
    // The queue is run while both modifiers are still down, so that the press of Q is translated
    // in that state.
    harness.runUntilIdle();
    harness.keyUp('Q');
    harness.keyUp(VK_MENU);
    harness.keyUp(VK_CONTROL);
  });
  ASSERT_FALSE(ctrlAltQ.empty());
  EXPECT_EQ(ctrlAltQ[0].a, 0x51);
  // Ctrl counts 2 and Alt 4, which makes 6 together. The code is the key's own 0x51, not the
  // lower-case character that a plain Q gives.
  EXPECT_EQ(ctrlAltQ[0].b, 6);
  EXPECT_EQ(ctrlAltQ[0].c, 1);
  auto ctrlTab = chars([&] {
    harness.keyDown(VK_CONTROL);
    harness.keyPress(VK_TAB);
    harness.keyUp(VK_CONTROL);
  });
  ASSERT_FALSE(ctrlTab.empty());
  EXPECT_EQ(ctrlTab[0].a, 9);
  EXPECT_EQ(ctrlTab[0].b, 2);
  // A plain Q arrives only as its character.
  auto q = chars([&] { harness.keyPress('Q'); });
  // One call in all: neither the key press behind the character nor the release is reported as
  // well, unlike with F5.
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].a, 'q');
}

TEST_F(ScreenWindowTest, MotionCarriesTheLeftButtonOnlyWithAllMouseMotion) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 200, 200);
  HWND client = w->toWindowHandle();
  harness.mouseDown(client, 10, 10);
  harness.mouseMove(client, 20, 20);
  harness.runUntilIdle();
  ASSERT_NE(w->last("motion"), nullptr);
  // With the button held, motion is reported even without the all-motion setting, but without
  // saying which button is down.
  EXPECT_EQ(w->last("motion")->c, 0);
  EXPECT_EQ(w->myButtonsDown, 1);
  harness.mouseUp(client, 20, 20);
  harness.runUntilIdle();
  EXPECT_EQ(w->myButtonsDown, 0);
  w->log.clear();
  // No button is down and all motion has not been asked for, so this move must go unreported.
  harness.mouseMove(client, 30, 30);
  harness.runUntilIdle();
  EXPECT_EQ(w->count("motion"), 0);
  w->allMouseMotionSet(1);
  harness.mouseMove(client, 31, 31);
  harness.mouseDown(client, 31, 31);
  harness.mouseMove(client, 40, 40);
  harness.runUntilIdle();
  ASSERT_NE(w->last("motion"), nullptr);
  // Here 128 stands for the left button, added once all motion is switched on.
  EXPECT_EQ(w->last("motion")->c, 128);
  harness.mouseUp(client, 40, 40);
  harness.runUntilIdle();
}

TEST_F(ScreenWindowTest, AModalDialogBlocksClicksOnOtherWindows) {
  cQelApplication *app = makeApp();
  auto *behind = new LoggingWindow(app, 0, 0, 200, 200);
  auto *dialog = new LoggingWindow(app, 300, 300, 100, 100);
  dialog->select();
  harness.runUntilIdle();
  // Setting the global is enough to make the dialog modal; no dialog loop runs in this test.
  gQel_ModalDialog = dialog;
  int beeps = wintest::Harness::beepCount();
  behind->log.clear();
  harness.click(behind->toWindowHandle(), 50, 50);
  harness.runUntilIdle();
  // The blocked click beeps once and brings the dialog forward, and the window behind sees no
  // button press.
  EXPECT_EQ(wintest::Harness::beepCount(), beeps + 1);
  EXPECT_EQ(GetActiveWindow(), dialog->toShellWindowHandle());
  EXPECT_EQ(behind->count("down"), 0);
  // A window marked modeless is exempt: it takes activation and the click although the dialog is
  // still modal.
  behind->modelessSet(1);
  harness.click(behind->toWindowHandle(), 50, 50);
  harness.runUntilIdle();
  EXPECT_EQ(GetActiveWindow(), behind->toShellWindowHandle());
  EXPECT_EQ(behind->count("down"), 1);
  // The pointer is global and must not outlive this test's dialog.
  gQel_ModalDialog = nullptr;
}

TEST_F(ScreenWindowTest, AcceleratorsNeedCtrlAlone) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  auto *a = new cQelMenuItem, *five = new cQelMenuItem;
  w->addWIN32Accelerator('a', a);
  w->addWIN32Accelerator('5', five);
  // Letters and digits can be accelerators. Other characters are passed over without an error, and
  // the lookup below finds nothing for them.
  w->addWIN32Accelerator('#', a);
  // In this call 8 stands for Ctrl, unlike in handleChar, where Ctrl is 2. With 4 added a second
  // modifier is held, and the lookup answers null.
  EXPECT_EQ(w->getWIN32AcceleratorItem('a', 8), a);
  EXPECT_EQ(w->getWIN32AcceleratorItem('A', 8), a);
  EXPECT_EQ(w->getWIN32AcceleratorItem('A', 8 + 4), nullptr);
  EXPECT_EQ(w->getWIN32AcceleratorItem('5', 8), five);
  EXPECT_EQ(w->getWIN32AcceleratorItem('#', 8), nullptr);
  // Removal goes by the item, not by the character it was entered under.
  w->removeWIN32Accelerator(a);
  EXPECT_EQ(w->getWIN32AcceleratorItem('a', 8), nullptr);
}

TEST_F(ScreenWindowTest, TheLanguageConstructorChecksItsArguments) {
  // The last argument picks the coordinate system, and a value outside the known ones is refused
  // with the value in the message.
  EXPECT_EQ(errorOf([] { new cQelScreenWindow("w", 0, 0, 100, 100, 1, 15, 5); }),
            "Illegal cwWindowCoords value (5)");
  EXPECT_EQ(errorOf([] { new cQelScreenWindow("w", 0, 0, 0, 100, 1, 15, 0); }),
            "Window width and height must be greater than zero");
  // The default application is made on the way.
  ASSERT_NE(gQel->UserApplication, nullptr);
  // -1 places a top-level window at the screen's corner.
  auto *w = new cQelScreenWindow("w", -1.0, -1.0, 120, 80, 1, 15, 0);
  RECT r;
  GetWindowRect(w->toShellWindowHandle(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(w->myKind, kQelLanguageWindowKind);
  EXPECT_EQ(w->myParent, gQel->UserApplication);
  char title[32];
  // The buffer receives the window class of the client area, not its title.
  GetClassName(w->toWindowHandle(), title, sizeof title);
  EXPECT_STREQ(title, "DROVANUCLIENT");
}

TEST_F(ScreenWindowTest, AWindowWithoutCloseStyleCannotBeClosedFromTheFrame) {
  cQelApplication *app = makeApp();
  struct Closing : LoggingWindow {
    using LoggingWindow::LoggingWindow;
    // Counts the call without running the base close, so the window is still there for the checks
    // that follow.
    std::int32_t close() override {
      ++closes;
      return 1;
    }
    int closes = 0;
  };
  auto *open = new Closing(app, 0, 0, 100, 100, kQelWinCanClose);
  auto *fixed = new Closing(app, 0, 0, 100, 100, kQelWinCanResize);
  // This is the message Windows sends for the close box and for Alt+F4.
  SendMessage(open->toShellWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessage(fixed->toShellWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(open->closes, 1);
  EXPECT_EQ(fixed->closes, 0);
  // This window may be resized but neither closed nor maximized, and the grey entries of its
  // system menu have to say the same.
  HMENU sys = GetSystemMenu(fixed->toShellWindowHandle(), FALSE);
  EXPECT_TRUE(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(ScreenWindowTest, MenuCommandsReachTheMenuBarOnlyWhileTheMenuIsInUse) {
  struct Bar : cQelMenuBar {
    void handleWIN32ItemActivate(std::int32_t id) override { ids.push_back(id); }
    std::vector<int> ids;
  };
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  auto *bar = new Bar;
  w->myMenuBar = bar;
  HWND shell = w->toShellWindowHandle();
  // Without a WM_INITMENU before it, a command is not taken as coming from the menu, even if its
  // identifier would fit an item.
  SendMessage(shell, WM_COMMAND, 0x3001, 0);
  EXPECT_TRUE(bar->ids.empty());
  SendMessage(shell, WM_INITMENU, 0, 0);
  SendMessage(shell, WM_COMMAND, 0x3001, 0);
  ASSERT_EQ(bar->ids.size(), 1u);
  EXPECT_EQ(bar->ids[0], 0x3001);
  // The command ends the use of the menu, so a further pick needs its own WM_INITMENU first.
  EXPECT_EQ(w->myMenuInUse, 0);
}

TEST_F(ScreenWindowTest, ControlColoursFollowTheControlsAndTheirKinds) {
  // Gives its own brush and an unusual text colour, so the test can see that the window asked this
  // control.
  struct Coloured : TestControl {
    Coloured(cQelScreenWindow *w, std::int32_t kind, HBRUSH b, bool enabled = true)
        : TestControl(w, kind, 0, 0), brush(b) {
      EnableWindow(toWindowHandle(), enabled);
    }
    HBRUSH hBrushGet() override { return brush; }
    COLORREF colorRef() override { return RGB(1, 2, 3); }
    HBRUSH brush;
  };
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 200, 200);
  HBRUSH own = CreateSolidBrush(RGB(9, 9, 9));
  HDC dc = GetDC(w->toWindowHandle());
  // Windows asks the parent for a control's colours. The handler sets text and background colour
  // in the device context, where they are read back below, and returns the brush. All calls share
  // one context, so the colours have to be read before the next call.
  auto colours = [&](cQelControl *c, UINT msg = WM_CTLCOLORSTATIC) {
    return SendMessage(w->toWindowHandle(), msg, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(c->toWindowHandle()));
  };
  auto *button = new Coloured(w, kQelPushButtonKind, own);
  EXPECT_EQ(colours(button), reinterpret_cast<LRESULT>(own));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  auto *edit = new Coloured(w, kQelTextEditKind, own);
  colours(edit, WM_CTLCOLOREDIT);
  // An edit field stands on the window colour, whereas the button above stands on the face colour.
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  auto *disabled = new Coloured(w, kQelListBoxKind, own, false);
  colours(disabled, WM_CTLCOLORLISTBOX);
  // Disabling the list box changes its background to the face colour.
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  auto *bar = new Coloured(w, kQelScrollBarKind, own);
  EXPECT_EQ(colours(bar, WM_CTLCOLORSCROLLBAR), reinterpret_cast<LRESULT>(own));
  // For a scroll bar the background is the control's own colour instead of a system colour.
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  // Without a brush of its own and without a port: no brush.
  auto *plain = new Coloured(w, kQelCheckBoxKind, nullptr);
  EXPECT_EQ(colours(plain), 0);
  auto *separator = new Coloured(w, kQelSeparatorKind, own);
  // The separator kind has no colour rule, so asking for one raises an error instead of falling
  // back to a default.
  EXPECT_FALSE(errorOf([&] { colours(separator); }).empty());
  ReleaseDC(w->toWindowHandle(), dc);
  DeleteObject(own);
}

TEST_F(ScreenWindowTest, TopmostWindowsStayAboveAndAreListed) {
  cQelApplication *app = makeApp();
  auto *a = new LoggingWindow(app, 0, 0, 100, 100);
  auto *b = new LoggingWindow(app, 0, 0, 100, 100);
  a->topmostSet(1);
  EXPECT_TRUE(GetWindowLongPtr(a->toShellWindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(app->myFirstTopmost, a);
  // Selecting b raises it, but just up to the topmost windows, so a must still lead the z-order.
  b->select();
  harness.runUntilIdle();
  EXPECT_EQ(GetTopWindow(nullptr), a->toShellWindowHandle());
  a->topmostSet(0);
  EXPECT_FALSE(GetWindowLongPtr(a->toShellWindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The application lists its topmost windows, and giving up the state must also take the window
  // off that list.
  EXPECT_EQ(app->myFirstTopmost, nullptr);
}

TEST_F(ScreenWindowTest, EndingTheSessionIsLeftToTheDefault) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 100, 100);
  // TRUE, the default answer, lets the session end; the toolkit must not hold it up.
  EXPECT_EQ(SendMessage(w->toShellWindowHandle(), WM_QUERYENDSESSION, 0, 0), TRUE);
}

} // namespace
