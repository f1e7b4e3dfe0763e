// Popup and option menus, tool bars with their buttons linked to menu
// toggles, and status bars.
#include "winenv_fixture.h"

#include "corelang/langmain.h"
#include "win32/wintoolbar.h"
#include "winenv/wmenu.h"
#include "winenv/wpopup.h"
#include "winenv/wtoolbar.h"
#include "winenv/wutils.h"

#include <cstdio>
#include <deque>
#include <functional>

using namespace winenvtest;

namespace {

// A language window that records child reports with their data and the
// tool bar's menu commands.
class BarWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  // Only records and does not pass the report on. data is the pointer given to addItem, which lets
  // a test tell which item was chosen.
  void handleChildNotify(cQelWindow *, std::int32_t message, std::int32_t param, void *data) override {
    notes.push_back({message, param, data});
  }
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t a,
                     Any b) override {
    // A tool button's command arrives as 110 with the button's number and a word of flags. It is
    // recorded before the native handling, which still runs.
    if (message == 110)
      commands.push_back({a, static_cast<int>(b.payload())});
    cQelScreenWindow::handleMessage(flag, source, message, a, b);
  }
  struct Note {
    int message, param;
    void *data;
  };
  std::vector<Note> notes;
  std::vector<std::pair<int, int>> commands;
};

// A 16 by 15 BMP file of 24-bit pixels, one colour with a darker frame.
std::string writeFace(const std::string &name, COLORREF colour) {
  std::string path = ::testing::TempDir() + name;
  // Rows are padded to a multiple of 4 bytes. Here 16 * 3 = 48 needs no padding, so the file has
  // 54 + 48 * 15 = 774 bytes.
  const int w = 16, h = 15, stride = (w * 3 + 3) & ~3, size = 54 + stride * h;
  std::vector<unsigned char> b(size_t(size), 0);
  // Header numbers are stored lowest byte first, whatever the byte order of the machine.
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[size_t(at + i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, std::uint32_t(size));
  // The pixels start after the file header of 14 bytes and the info header of 40. Header fields
  // not set here stay zero from the vector.
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      COLORREF c = edge ? RGB(0, 0, 0) : colour;
      unsigned char *p = &b[size_t(54 + y * stride + x * 3)];
      // Pixels are stored blue first. Rows run from the bottom up, which makes no difference for
      // this symmetric picture.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  // Binary mode, so that no byte of the pixels is translated as a line end.
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
  return path;
}

// Fixture with a BarWindow and a queue of steps. An open menu runs a loop of its own, so what
// happens while it is open has to be queued before the click that opens it.
class BarsTest : public SteppedWindowTest<BarWindow> {
protected:
  // Opens the control's menu with a click and clicks the item at the index.
  void choose(cQelPopupMenu *menu, UINT index) {
    // Queued first, because the click below opens the menu and the choice is made from inside the
    // menu's loop.
    steps.push_back([this, menu, index] {
      RECT r{};
      ASSERT_TRUE(GetMenuItemRect(menu->toWindowHandle(), menu->myItemMenu->menuHandleGet(), index, &r));
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      // GetMenuItemRect answers in screen coordinates, while harness.click takes those of the
      // window's client area.
      ScreenToClient(win->toWindowHandle(), &p);
      harness.click(win->toWindowHandle(), p.x, p.y);
    });
    harness.click(menu->toWindowHandle(), 5, 5);
    stepUntilIdle();
  }
  void clickButton(cQelToolBar *bar, int index) {
    RECT r{};
    // The index counts the entries of the bar, separators included. The rectangle is already in
    // the bar's client coordinates.
    ASSERT_TRUE(
        SendMessage(bar->toWindowHandle(), TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
    harness.clock().advance(1000); // not a double click
    harness.click(bar->toWindowHandle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    stepUntilIdle();
  }

  // Only the addresses matter: they identify the items. The values are not read.
  int data[4] = {};
};

TEST_F(BarsTest, AnOptionMenuShowsAndReportsTheChosenItem) {
  // With -1 for width and height the control takes its default size, 60 by 20.
  cQelOptionsMenu *menu = Qel_OptionsMenu(win, 10, 10, -1, -1, 1);
  RECT r;
  GetClientRect(menu->toWindowHandle(), &r);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 20);
  menu->addItem("One", &data[0]);
  menu->addItem("Two", &data[1]);
  menu->addItem("Three", &data[2]);
  // The first item added becomes the current one without any choice.
  EXPECT_STREQ(menu->label(), "One");
  choose(menu, 2);
  ASSERT_EQ(win->notes.size(), 1u);
  EXPECT_EQ(win->notes[0].message, 110);
  EXPECT_EQ(win->notes[0].param, 2);
  EXPECT_EQ(win->notes[0].data, &data[2]);
  EXPECT_STREQ(menu->label(), "Three");
  EXPECT_EQ(menu->item(), &data[2]);
  choose(menu, 2); // the current item again reports nothing
  EXPECT_EQ(win->notes.size(), 1u);
  // Deleting the current item shows the first that remains.
  menu->itemSet(&data[1]);
  EXPECT_TRUE(win->notes.size() == 1u);
  menu->deleteItem(&data[1]);
  EXPECT_STREQ(menu->label(), "One");
  // Numbers are not reused until the items are cleared.
  menu->addItem("Four", &data[3]);
  // The items before had numbers 0, 1 and 2. Number 1 is free after the deletion, but the new item
  // gets 3, so a number kept by a program cannot come to mean another item.
  EXPECT_EQ(menu->findItem(&data[3])->myID, 3);
  menu->clearItems(0);
  EXPECT_STREQ(menu->label(), "");
  EXPECT_EQ(menu->item(), nullptr);
  menu->addItem("Again", &data[0]);
  EXPECT_EQ(menu->findItem(&data[0])->myID, 0);
}

TEST_F(BarsTest, APopupMenuKeepsItsLabelAndChecksOnlyWhenAsked) {
  cQelPopupMenu *menu = Qel_PopupMenu(win, 10, 10, 80, 20, 1);
  menu->labelSet("Actions");
  menu->addItem("Plain", &data[0]);
  menu->addCheckedItem("Checked", &data[1], 1);
  menu->addSeparator(&data[2]);
  // Asks the native menu itself for the mark, by position, so the checks do not rely on what the
  // item object remembers.
  auto state = [&](int i) {
    return GetMenuState(menu->myItemMenu->menuHandleGet(), UINT(i), MF_BYPOSITION) & MF_CHECKED;
  };
  // This item was added without addCheckedItem, so the request to check it is ignored.
  menu->checkItem(&data[0], 1);
  EXPECT_EQ(state(0), 0u);
  menu->checkItem(&data[1], 0);
  EXPECT_EQ(state(1), 0u);
  menu->checkItem(&data[1], 1);
  choose(menu, 1);
  ASSERT_EQ(win->notes.size(), 1u);
  EXPECT_EQ(win->notes[0].param, 1);
  EXPECT_EQ(state(1), UINT(MF_CHECKED)); // choosing leaves the mark
  EXPECT_STREQ(menu->label(), "Actions");
  menu->RenameItem(&data[0], "Renamed");
  EXPECT_STREQ(menu->findItem(&data[0])->label(), "Renamed");
  menu->checkItem(&data[3], 1); // unknown data: nothing
  // A disabled popup menu does not open.
  menu->disable();
  harness.click(menu->toWindowHandle(), 5, 5);
  stepUntilIdle();
  EXPECT_EQ(win->notes.size(), 1u);
  // A step left over would mean that one was queued for a menu that never opened; the click on the
  // disabled control neither opens it nor reports.
  EXPECT_TRUE(steps.empty());
}

TEST_F(BarsTest, AToolButtonReportsItsNumberWithTheToolBarFlag) {
  auto *bar = new cQelToolBar(win, 1);
  std::string face = writeFace("tool7.bmp", RGB(0, 128, 255));
  auto *seven = new cQelToolButton(bar, "Seven", 7, face.c_str(), 0, 4);
  new cQelToolSeparator(bar);
  // isEnabled returns the value given at creation, here 4, not just 1. It is 0 once the button is
  // disabled.
  EXPECT_EQ(seven->isEnabled(), 4);
  // The bar looks its buttons up by the native command number, which is the button's number plus
  // 0x3000: 7 becomes 0x3007.
  EXPECT_STREQ(bar->tipTextGet(0x3007), "Seven");
  EXPECT_EQ(bar->buttonGet(0x3007), seven);
  clickButton(bar, 0);
  // The second number is the flag 0x80000, which marks a command from a tool bar, together with
  // the button's 4.
  EXPECT_EQ(win->commands, (std::vector<std::pair<int, int>>{{7, 0x80000 | 4}}));
  // With arm messages the arm event comes first.
  bar->armMessagesSet(1);
  win->commands.clear();
  clickButton(bar, 0);
  ASSERT_FALSE(win->notes.empty());
  EXPECT_EQ(win->notes[0].message, 119);
  EXPECT_EQ(win->notes[0].param, 7);
  EXPECT_EQ(win->commands.size(), 1u);
  // Resting on the button shows its tip, asked of the window.
  HWND tip = reinterpret_cast<HWND>(SendMessage(bar->toWindowHandle(), TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tip, nullptr);
  RECT r{};
  SendMessage(bar->toWindowHandle(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // The pointer has to rest over the button and the clock has to pass the tip's delay before the
  // tip asks for its text.
  harness.mouseMove(bar->toWindowHandle(), r.left + 3, r.top + 3);
  harness.advance(2000);
  char shown[32] = "";
  GetWindowText(tip, shown, sizeof shown);
  EXPECT_STREQ(shown, "Seven");
  seven->disable();
  EXPECT_EQ(seven->isEnabled(), 0);
  EXPECT_EQ(errorOf([&] { new cQelToolButton(bar, "", 8, "missing.bmp", 0, 4); }),
            "ToolButton requires a bitmap");
  EXPECT_EQ(errorOf([&] { new cQelToolButton(nullptr, "", 8, face.c_str(), 0, 4); }),
            "ToolButton requires a parent");
  // Destroying the button has to take it out of both the lookup by number and the bar's list; the
  // separator is not in that list.
  seven->destroy();
  EXPECT_EQ(bar->buttonGet(0x3007), nullptr);
  EXPECT_EQ(bar->myFirstButton, nullptr);
}

TEST_F(BarsTest, AToolButtonTakesTheHostsOwnBitmapsButNoOtherModules) {
  void *savedInstance = gQel_InstanceHandle;
  // The lookup of the host's own resources needs an instance handle. When there is none, a
  // placeholder address is used, and the old value is put back at the end.
  if (!gQel_InstanceHandle)
    gQel_InstanceHandle = reinterpret_cast<void *>(0x400000);
  std::vector<DWORD> red(16 * 16, 0xFF0000);
  // One bitmap is registered under a number and one under a name. The text "301" finds the first,
  // and ";Tool", with nothing before the semicolon, finds the second in the host's own module.
  dvwin::addBitmapResource(MAKEINTRESOURCE(301), 16, 16, red.data());
  dvwin::addBitmapResource("Tool", 16, 16, red.data());
  auto *bar = new cQelToolBar(win, 1);
  EXPECT_NE((new cQelToolButton(bar, "", 11, "301", 0, 4))->hBitmapGet(), nullptr);
  EXPECT_NE((new cQelToolButton(bar, "", 12, ";Tool", 0, 4))->hBitmapGet(), nullptr);
  // Another module's name never loads a shared object; without a bundle
  // of ours under that name there is no bitmap.
  EXPECT_EQ(errorOf([&] { new cQelToolButton(bar, "", 13, "other.dll;Tool", 0, 4); }),
            "ToolButton requires a bitmap");
  // The resources are registered outside the fixture, so they are removed here and do not reach
  // other tests.
  dvwin::clearBitmapResources();
  gQel_InstanceHandle = savedInstance;
}

TEST_F(BarsTest, AToggleAndItsToolButtonStayInStepBothWays) {
  auto *menuBar = new cQelMenuBar(win);
  auto *view = new cQelMenu("View", 1, menuBar, 'V', 1);
  auto *wrap = new cQelMenuToggle("Wrap", 8, view, "W", 'W', 0, 1);
  auto *bar = new cQelToolBar(win, 1);
  std::string face = writeFace("tool8.bmp", RGB(0, 160, 0));
  // The button finds its toggle by the shared number 8 and the toggle-menu style, so the menu has
  // to exist before the button is created.
  auto *button =
      new cQelToolButton(bar, "Wrap", 8, face.c_str(), kQelTBStyleCheck | kQelTBStyleToggleMenu, 4);
  EXPECT_EQ(button->myToggle, wrap);
  clickButton(bar, 0);
  EXPECT_EQ(button->isChecked(), 1);
  EXPECT_EQ(wrap->value(), 1);
  // A checked button adds 1 to the flags: 0x80000, the 4 of its state and the 1.
  EXPECT_EQ(win->commands.back(), std::make_pair(8, 0x80000 | 4 | 1));
  // Picking the toggle (here by its accelerator) unchecks the button.
  Qel_SetFocus(win->toWindowHandle());
  harness.keyDown(VK_CONTROL);
  harness.keyPress('W');
  harness.keyUp(VK_CONTROL);
  stepUntilIdle();
  EXPECT_EQ(wrap->value(), 0);
  EXPECT_EQ(button->isChecked(), 0);
  // The link also works from code: checking the button sets the toggle without a click.
  button->check(1);
  EXPECT_EQ(wrap->value(), 1);
}

TEST_F(BarsTest, StatusAndToolBarsTakeRoomFromTheClientArea) {
  RECT before;
  GetClientRect(win->toWindowHandle(), &before);
  auto *status = new cQelStatusBar(win, "Ready", 1);
  EXPECT_STREQ(status->message(), "Ready");
  auto *bar = new cQelToolBar(win, 1);
  std::string face = writeFace("tool9.bmp", RGB(200, 0, 0));
  new cQelToolButton(bar, "Nine", 9, face.c_str(), 0, 4);
  harness.runUntilIdle();
  RECT after, statusRect, toolRect;
  GetClientRect(win->toWindowHandle(), &after);
  GetClientRect(status->toWindowHandle(), &statusRect);
  GetWindowRect(bar->toWindowHandle(), &toolRect);
  // The client area loses the height of the status bar at the bottom and that of the tool bar at
  // the top. The bars must be laid out before they are measured, hence the run to idle above.
  EXPECT_EQ(after.bottom, before.bottom - statusRect.bottom - (toolRect.bottom - toolRect.top));
  // The tool bar sits above the client window, which starts lower in the shell by exactly the
  // bar's height.
  EXPECT_EQ(rectIn(win->toWindowHandle(), win->toShellWindowHandle()).top, toolRect.bottom - toolRect.top);
  status->messageSet("Saved");
  EXPECT_STREQ(status->message(), "Saved");
  char text[32] = "";
  // Reads the text back from the native control, to show that messageSet changed the control and
  // not just the stored string.
  SendMessage(status->toWindowHandle(), SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Saved");
  // A hidden bar gives its room back, so only the tool bar's height is still missing from the
  // client area.
  status->hide();
  GetClientRect(win->toWindowHandle(), &after);
  EXPECT_EQ(after.bottom, before.bottom - (toolRect.bottom - toolRect.top));
}

TEST(BarsMdi, TheFrameShowsACopyOfTheActiveChildsStatusBar) {
  wintest::Harness harness;
  // This test has its own harness and application. The global pointer is cleared before the new
  // application is made and again at the end, so no later test finds it.
  gQel->UserApplication = nullptr;
  auto *app = new cQelApplication("app", 10, 10, 600, 400, 1, 0, 1, nullptr);
  gQel->UserApplication = app;
  auto *own = new cQelStatusBar(app, "Frame", 1);
  auto *child = new LoggingWindow(app, 10, 10, 200, 150, 15 | kQelWinIsMDIMember);
  harness.runUntilIdle();
  auto *childBar = new cQelStatusBar(child, "Child", 1);
  harness.runUntilIdle();
  // The frame holds a different object on the same native window, so the objects differ while the
  // handles are equal.
  ASSERT_NE(app->myStatusBar, childBar);
  EXPECT_EQ(app->myStatusBar->toWindowHandle(), childBar->toWindowHandle());
  EXPECT_EQ(app->myOwnStatusBar, own);
  EXPECT_FALSE(IsWindowVisible(own->toWindowHandle()));
  EXPECT_TRUE(IsWindowVisible(childBar->toWindowHandle()));
  // While the child is active, the bar's native window is a child of the frame's shell, although
  // the bar object was created for the child.
  EXPECT_EQ(GetParent(childBar->toWindowHandle()), app->toShellWindowHandle());
  childBar->hide();
  // Hiding the child's bar has to update the flag of the frame's copy as well, since both stand
  // for one window.
  EXPECT_EQ(app->myStatusBar->myVisible, 0);
  gQel->UserApplication = nullptr;
}

// The frame shows copies of the active child's bars, made as it becomes
// active, and its own while a child without bars is active or once the
// child is closed. A copy shares only the bar's window: not the links of
// the child's window list, nor the bar's buttons.
TEST(BarsMdi, TheFrameFollowsTheActiveChildsBarsAndDropsThemWithTheChild) {
  wintest::Harness harness;
  gQel->UserApplication = nullptr;
  auto *app = new cQelApplication("app", 10, 10, 600, 400, 1, 0, 1, nullptr);
  gQel->UserApplication = app;
  auto *ownStatus = new cQelStatusBar(app, "Frame", 1);
  auto *ownTools = new cQelToolBar(app, 1);
  auto *one = new LoggingWindow(app, 10, 10, 200, 150, 15 | kQelWinIsMDIMember);
  auto *two = new LoggingWindow(app, 40, 40, 200, 150, 15 | kQelWinIsMDIMember);
  harness.runUntilIdle();
  HWND client = app->mdiClientHandle();
  // Activates through the MDI client, as the system does, and runs to idle so that the bars are
  // exchanged before they are checked.
  auto activate = [&](cQelScreenWindow *w) {
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w->toShellWindowHandle()), 0);
    harness.runUntilIdle();
  };
  activate(one);
  auto *status = new cQelStatusBar(one, "One", 1);
  auto *tools = new cQelToolBar(one, 1);
  std::string face = writeFace("tool7.bmp", RGB(0, 120, 0));
  auto *button = new cQelToolButton(tools, "Seven", 7, face.c_str(), 0, 4);
  harness.runUntilIdle();
  // Compares window handles, not objects, since the frame shows a copy. For the frame's own bars,
  // the checks below compare the pointers themselves.
  auto frameShows = [&](cQelWindow *frameBar, cQelWindow *bar) {
    return frameBar && frameBar->toWindowHandle() == bar->toWindowHandle() &&
           IsWindowVisible(bar->toWindowHandle());
  };
  EXPECT_TRUE(frameShows(app->myStatusBar, status));
  EXPECT_TRUE(frameShows(app->myToolBar, tools));
  // The second child has no bars, so the frame goes back to its own and the first child's status
  // bar is hidden.
  activate(two);
  EXPECT_EQ(app->myStatusBar, ownStatus);
  EXPECT_EQ(app->myToolBar, ownTools);
  EXPECT_TRUE(IsWindowVisible(ownStatus->toWindowHandle()));
  EXPECT_FALSE(IsWindowVisible(status->toWindowHandle()));
  activate(one);
  ASSERT_TRUE(frameShows(app->myStatusBar, status));
  ASSERT_TRUE(frameShows(app->myToolBar, tools));
  EXPECT_FALSE(IsWindowVisible(ownStatus->toWindowHandle()));
  // The copy must not take over the sibling links: if it did, unlinking the copy would damage the
  // child's window list.
  EXPECT_EQ(status->myNextSibling, tools);
  EXPECT_EQ(app->myStatusBar->myNextSibling, nullptr);
  EXPECT_EQ(app->myToolBar->myPrevSibling, nullptr);
  EXPECT_EQ(app->myToolBar->myFirstButton, nullptr);
  // The copy's button list is empty, yet the lookup by number works, because it goes through the
  // native window that both objects share.
  EXPECT_EQ(app->myToolBar->buttonGet(button->myID), button) << "the shared window finds the button";
  // The child is destroyed while the frame shows copies of its bars, so the frame has to drop them
  // before their native windows are gone.
  one->destroy();
  harness.runUntilIdle();
  EXPECT_EQ(app->myStatusBar, ownStatus);
  EXPECT_EQ(app->myToolBar, ownTools);
  EXPECT_TRUE(IsWindowVisible(ownStatus->toWindowHandle()));
  EXPECT_EQ(tools->myFirstButton, nullptr);
  gQel->UserApplication = nullptr;
}

// What menus and bars look like: a window with a menu bar, a tool bar and
// a status bar, and an open menu with its submenu.
TEST_F(BarsTest, MenusAndBarsMatchTheirGoldenImages) {
  auto *menuBar = new cQelMenuBar(win);
  auto *file = new cQelMenu("File", 1, menuBar, 'F', 1);
  new cQelMenu("Edit", 2, menuBar, 'E', 1);
  new cQelMenuItem("Save", 3, file, "S", 'S', 1);
  new cQelMenuToggle("Wrap", 4, file, "W", 'W', 1, 1);
  new cQelMenuSeparator(5, file);
  auto *more = new cQelMenu("More", 6, file, 'M', 1);
  new cQelMenuItem("Deep item", 7, more, "D", 'D', 1);
  new cQelMenuItem("Grey item", 8, more, "", 'G', 0);
  auto *status = new cQelStatusBar(win, "", 1);
  status->messageSet("Ready");
  auto *tools = new cQelToolBar(win, 1);
  // The temporary path lives until the end of this statement, which is long enough because the
  // bitmap is loaded in the constructor.
  new cQelToolButton(tools, "Blue", 9, writeFace("blue.bmp", RGB(0, 128, 255)).c_str(), 0, 4);
  new cQelToolSeparator(tools);
  // The last argument 5 is the 4 of an enabled button plus the 1 of a checked one, and the 0 of
  // the next button is disabled, so the image covers the three states.
  new cQelToolButton(tools, "Green", 10, writeFace("green.bmp", RGB(0, 160, 0)).c_str(), kQelTBStyleCheck, 5);
  new cQelToolButton(tools, "Red", 11, writeFace("red.bmp", RGB(200, 0, 0)).c_str(), 0, 0);
  harness.runUntilIdle();
  std::string shot = ::testing::TempDir() + "winenv_menu_bar.png";
  ASSERT_TRUE(wintest::Harness::writePng(win->toWindowHandle(), shot));
  expectMatchesGolden(shot, "menu_bar");

  std::string open = ::testing::TempDir() + "winenv_menu_open.png";
  HWND shell = win->toShellWindowHandle();
  // Queued before the click below, because they have to run inside the menu's own loop, one per
  // step.
  for (UINT vk : {VK_UP, VK_RIGHT}) // up wraps to More, right opens it
    steps.push_back([this, vk] { harness.keyPress(vk); });
  steps.push_back([&] {
    POINT o{0, 0};
    ClientToScreen(shell, &o);
    // The menu bar lies above the client area. The picture starts one menu height higher, so it
    // contains the bar as well as the open menus.
    int band = GetSystemMetrics(SM_CYMENU);
    EXPECT_TRUE(wintest::Harness::writeScreenPng(RECT{o.x, o.y - band, o.x + 320, o.y + 160}, open));
    // Alt closes the menus without choosing an item. Without it the menu's loop would go on, and
    // stepUntilIdle could not finish.
    harness.keyPress(VK_MENU);
  });
  RECT entry{};
  ASSERT_TRUE(GetMenuItemRect(shell, menuBar->menuHandleGet(), 0, &entry));
  POINT p{entry.left + 5, entry.top + 5};
  // The entry is in the menu bar, above the shell's client area, so the converted y is negative.
  ScreenToClient(shell, &p);
  harness.click(shell, p.x, p.y);
  stepUntilIdle();
  expectMatchesGolden(open, "menu_open");
  // Opening, moving through and leaving the menus must not send any command.
  EXPECT_TRUE(win->commands.empty());
}

} // namespace
