// MDI: children of the application's MDI client, activation by click and
// by the Window menu, tile and cascade, closing the active child.
#include "winenv_fixture.h"

#include "graphics/port.h"
#include "winenv/wmenu.h"

using namespace winenvtest;

namespace {

// Drives the MDI client and frame with window messages, clicks and toolkit calls, then asks the
// client which child is active or reads window rectangles and menus. The fixture makes one MDI
// application with two children; the one made last, two, starts active, and several tests build on
// that order. Posted input takes effect once the harness has run until idle, whereas SendMessage
// acts before it returns. Further children, menu bars and menus are made inside the tests that
// need them.
class MdiTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp(1);
    client = app->mdiClientHandle();
    one = new LoggingWindow(app, 10, 10, 200, 150, 15 | kQelWinIsMDIMember);
    two = new LoggingWindow(app, 40, 40, 200, 150, 15 | kQelWinIsMDIMember);
    harness.runUntilIdle();
  }
  // The client answers with the child's outer frame, so results are compared with
  // toShellWindowHandle, not toWindowHandle. With no child left the answer is null.
  HWND active() { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }
  // Takes the shell with its caption and borders, so a child flush with the client's corner reads
  // left 0 and top 0.
  RECT inClient(cQelScreenWindow *w) { return rectIn(w->toShellWindowHandle(), client); }

  cQelApplication *app = nullptr;
  HWND client = nullptr;
  LoggingWindow *one = nullptr, *two = nullptr;
};

TEST_F(MdiTest, ChildrenLiveInTheMDIClientWithTheirClientSize) {
  ASSERT_NE(client, nullptr);
  char name[32];
  GetClassName(client, name, sizeof name);
  EXPECT_STRCASEEQ(name, "mdiclient");
  EXPECT_TRUE(one->isMDIChild());
  EXPECT_EQ(GetParent(one->toShellWindowHandle()), client);
  RECT c;
  // The 200 by 150 given to the constructor is the size of the inner window; the shell around it
  // is larger by its caption and borders.
  GetClientRect(one->toWindowHandle(), &c);
  EXPECT_EQ(c.right, 200);
  EXPECT_EQ(c.bottom, 150);
  // MDI children report places relative to the MDI client.
  EXPECT_EQ(one->xPos(), rectIn(one->toWindowHandle(), client).left);
  EXPECT_EQ(one->yPos(), rectIn(one->toWindowHandle(), client).top);
  EXPECT_EQ(active(), two->toShellWindowHandle());
}

TEST_F(MdiTest, AClickActivatesAChild) {
  // Without this, the activation recorded when the child was made could pass for the one caused by
  // the click.
  one->log.clear();
  harness.click(one->toWindowHandle(), 20, 20);
  harness.runUntilIdle();
  EXPECT_EQ(active(), one->toShellWindowHandle());
  ASSERT_NE(one->last("activate"), nullptr);
  EXPECT_EQ(one->last("activate")->a, 1);
  // The log of two was not cleared, so older records may precede this one. The last one counts,
  // and it must be the deactivation.
  EXPECT_EQ(two->last("activate")->a, 0);
}

TEST_F(MdiTest, TheWindowMenuListsAndActivatesChildren) {
  HMENU windowMenu = CreatePopupMenu();
  AppendMenu(windowMenu, MF_STRING, kQelMDICascade, "&Cascade");
  // A null frame menu in wParam leaves the frame's bar as it is and sets just the Window menu. The
  // client then appends a separator and its children, so 1 + 1 + 2 gives the 4 entries checked
  // next.
  SendMessage(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(windowMenu));
  ASSERT_EQ(GetMenuItemCount(windowMenu), 4); // Cascade, separator, two children
  EXPECT_EQ(GetMenuItemID(windowMenu, 2), kQelMDIFirstChildID);
  // The frame's default processing activates the child of a Window menu item.
  SendMessage(app->toShellWindowHandle(), WM_COMMAND, kQelMDIFirstChildID, 0);
  EXPECT_EQ(active(), one->toShellWindowHandle());
  // The client puts the check mark on the active child's entry, so it must have moved to one along
  // with the activation.
  EXPECT_TRUE(GetMenuState(windowMenu, kQelMDIFirstChildID, MF_BYCOMMAND) & MF_CHECKED);
  // Ctrl+F6 goes on to the next one.
  MSG m{};
  m.message = WM_KEYDOWN;
  m.wParam = VK_F6;
  // TranslateMDISysAccel takes F6 from the message but Ctrl from the keyboard state, so the press
  // has to be processed before the call.
  harness.keyDown(VK_CONTROL);
  harness.runUntilIdle();
  EXPECT_TRUE(TranslateMDISysAccel(client, &m));
  harness.keyUp(VK_CONTROL);
  EXPECT_EQ(active(), two->toShellWindowHandle());
}

TEST_F(MdiTest, TileAndCascadeGeometry) {
  RECT area;
  GetClientRect(client, &area);
  // The command is sent to one while two is active. That two comes first in the layout therefore
  // shows that the order follows activation, not the receiver.
  one->handleMessage(0, nullptr, 110, kQelMDITileVertical, Any());
  RECT a = inClient(one), b = inClient(two);
  // Side by side, the active child first.
  EXPECT_EQ(b.left, 0);
  // In a client area 501 wide, two covers 0 to 250 and one covers 250 to 501: the odd pixel goes
  // to the last tile, and no gap stays at the right edge.
  EXPECT_EQ(b.right, area.right / 2);
  EXPECT_EQ(a.left, area.right / 2);
  EXPECT_EQ(a.right, area.right);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.bottom, area.bottom);
  one->handleMessage(0, nullptr, 110, kQelMDITileHorizontal, Any());
  a = inClient(one);
  b = inClient(two);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, area.bottom / 2);
  EXPECT_EQ(a.top, area.bottom / 2);
  EXPECT_EQ(a.right, area.right);
  one->handleMessage(0, nullptr, 110, kQelMDICascade, Any());
  a = inClient(one);
  b = inClient(two);
  // The cascade offset is a caption plus a sizing border, which leaves the caption of the window
  // behind in view.
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // The active child ends on top, one step down and right.
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(b.left, step);
  EXPECT_EQ(b.top, step);
  // The width is what remains after one step: in an area 500 wide with a step of 27, two is 473
  // wide and ends exactly at the right edge.
  EXPECT_EQ(b.right - b.left, area.right - step);
  // GW_CHILD answers the first child in z-order, which is the topmost one.
  EXPECT_EQ(GetWindow(client, GW_CHILD), two->toShellWindowHandle());
}

TEST_F(MdiTest, ClosingTheActiveChildActivatesTheNext) {
  auto *three = new LoggingWindow(app, 70, 70, 100, 100, 15 | kQelWinIsMDIMember);
  harness.runUntilIdle();
  ASSERT_EQ(active(), three->toShellWindowHandle());
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one->toShellWindowHandle()), 0);
  ASSERT_EQ(active(), one->toShellWindowHandle());
  one->destroy();
  harness.runUntilIdle();
  // Three was active just before one, yet two takes over: the successor is the child made next
  // after one, not the most recently used.
  EXPECT_EQ(active(), two->toShellWindowHandle());
  EXPECT_EQ(app->myFirstChild, two);
  two->destroy();
  // No idle run stands before this check, so destroy must have activated the successor by the time
  // it returns.
  EXPECT_EQ(active(), three->toShellWindowHandle());
  three->destroy();
  EXPECT_EQ(active(), nullptr);
  EXPECT_EQ(app->myFirstChild, nullptr);
}

TEST_F(MdiTest, AChildMenuCommandReachesTheChildsMenuBar) {
  struct Bar : cQelMenuBar {
    void handleWIN32ItemActivate(std::int32_t id) override { ids.push_back(id); }
    std::vector<int> ids;
  };
  auto *appBar = new Bar, *childBar = new Bar;
  // These bars are made without a window, so the links between bar and owner are set by hand.
  appBar->myOwner = app;
  childBar->myOwner = two;
  two->myMenuBar = childBar;
  app->myMenuBar = childBar; // the frame shows the active child's bar
  // WM_INITMENU marks the frame's menu as in use; a command without it is not taken as a menu
  // pick.
  SendMessage(app->toShellWindowHandle(), WM_INITMENU, 0, 0);
  SendMessage(app->toShellWindowHandle(), WM_COMMAND, 0x3002, 0);
  ASSERT_EQ(childBar->ids.size(), 1u);
  EXPECT_EQ(childBar->ids[0], 0x3002);
  EXPECT_TRUE(appBar->ids.empty());
}

TEST_F(MdiTest, TheMaximizedChildsSystemMenuCommandsComeThroughTheFrame) {
  SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(two->toShellWindowHandle()), 0);
  EXPECT_TRUE(two->isMaximized());
  // While a child is maximized, its system menu sits in the frame's bar. Restore then arrives as a
  // WM_COMMAND at the frame instead of a WM_SYSCOMMAND at the child, and the frame has to pass it
  // on.
  SendMessage(app->toShellWindowHandle(), WM_COMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(two->isMaximized());
}

TEST_F(MdiTest, AChildThatCannotBeMadeIsARecoverableError) {
  // The frame's MDI client is gone: the shell cannot be made.
  DestroyWindow(client);
  EXPECT_EQ(errorOf([&] { new LoggingWindow(app, 0, 0, 50, 50, 15 | kQelWinIsMDIMember); }),
            "Can't create shell");
  // The failed child must not take the frame down with it.
  EXPECT_TRUE(IsWindow(app->toShellWindowHandle()));
}

TEST_F(MdiTest, CloseAllAsksEveryChildUntilOneCancels) {
  struct Closing : LoggingWindow {
    Closing(cQelApplication *app, bool cancel)
        : LoggingWindow(app, 0, 0, 50, 50, 15 | kQelWinIsMDIMember), cancels(cancel) {}
    // The cancel command is sent from inside close, while the close-all pass that called it is
    // still running, so the pass has to notice it before asking the next child. The base close is
    // not called, which keeps the windows alive for the checks.
    std::int32_t close() override {
      ++closes;
      if (cancels)
        handleMessage(0, nullptr, 110, kQelMDICancelCloseAll, Any());
      return 1;
    }
    bool cancels;
    int closes = 0;
  };
  auto *a = new Closing(app, false), *b = new Closing(app, true), *c = new Closing(app, false);
  // The pass goes in order of creation: a agrees, b cancels, and c is not asked.
  a->handleMessage(0, nullptr, 110, kQelMDICloseAll, Any());
  EXPECT_EQ(a->closes, 1);
  EXPECT_EQ(b->closes, 1);
  EXPECT_EQ(c->closes, 0);
  EXPECT_TRUE(IsWindowVisible(client));
  // The close message destroys.
  c->handleMessage(0, nullptr, 112, 0, Any());
  EXPECT_TRUE(c->isDestroyed());
}

TEST_F(MdiTest, TheFrameShowsTheActiveChildsMenuBarAndItsOwnAfterTheLast) {
  // Counts the destroy calls instead of running the base handling, so the test can tell which bar
  // the frame let go.
  struct Bar : cQelMenuBar {
    explicit Bar(HMENU m) { menuHandleSet(m); }
    void handleWIN32Destroy() override { ++destroyed; }
    int destroyed = 0;
  };
  HMENU ownMenu = CreateMenu(), childMenu = CreateMenu();
  auto *own = new Bar(ownMenu), *childBar = new Bar(childMenu);
  // The frame keeps its own bar in myOwnMenuBar to come back to, while myMenuBar is the one on
  // show; both start out the same here.
  app->myOwnMenuBar = own;
  app->myMenuBar = own;
  SetMenu(app->toShellWindowHandle(), ownMenu);
  one->myMenuBar = childBar;
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one->toShellWindowHandle()), 0);
  EXPECT_EQ(GetMenu(app->toShellWindowHandle()), childMenu);
  EXPECT_EQ(app->myMenuBar, childBar);
  two->destroy();
  // Another child is still active: only the closed one's bar goes.
  EXPECT_EQ(GetMenu(app->toShellWindowHandle()), childMenu);
  one->destroy();
  // With no child left, the frame returns to its own bar, in the native window as well as in
  // myMenuBar.
  EXPECT_EQ(GetMenu(app->toShellWindowHandle()), ownMenu);
  EXPECT_EQ(app->myMenuBar, own);
  EXPECT_EQ(childBar->destroyed, 1);
  EXPECT_EQ(own->destroyed, 0);
}

// The language's MDI application starts with its Window menu in the bar,
// and the menu lists the children made after it.
TEST_F(WinenvTest, ALanguageMDIApplicationStartsWithItsWindowMenu) {
  auto *mdi = new cQelApplication("frame", 10, 10, 400, 300, 1, 15 | kQelWinIsMDIMember, cwCoordsPixels);
  ASSERT_NE(mdi->myMenuBar, nullptr);
  EXPECT_EQ(mdi->myMenuBar->nItems(), 1);
  cQelMenuItem *window = mdi->myMenuBar->firstItem();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->label(), "Window");
  EXPECT_EQ(window->myID, kQelWindowMenuID);
  HMENU menu = static_cast<cQelMenu *>(window)->menuHandleGet();
  EXPECT_EQ(mdi->myWindowMenuHandleGet(), menu);
  new LoggingWindow(mdi, 10, 10, 200, 150, 15 | kQelWinIsMDIMember);
  harness.runUntilIdle();
  char text[64] = "";
  // Children are listed at the end of the menu, so the last position holds the new one. The text
  // is searched rather than compared because Windows puts a number in front of the title.
  GetMenuString(menu, GetMenuItemCount(menu) - 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_NE(std::string(text).find("logging"), std::string::npos) << text;
  // Without the MDI flag the same constructor makes no bar.
  auto *plain = new cQelApplication("plain", 10, 10, 400, 300, 1, 15, cwCoordsPixels);
  EXPECT_EQ(plain->myMenuBar, nullptr);
  plain->destroy();
}

} // namespace
