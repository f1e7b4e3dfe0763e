// The menu bar in the frame and the menu loop: choosing by mouse, by the
// menu key and mnemonics, by arrows; TrackPopupMenu and its dismissal.
#include "win_log.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace wintest;

namespace {

constexpr UINT kSave = 101, kOpen = 102, kQuit = 103, kDeep = 104, kGray = 105;

class MenuLoop : public ::testing::Test {
protected:
  void SetUp() override {
    log().clear();
    Harness::registerClass("MenuOwner", loggingProc);
    bar = CreateMenu();
    file = CreatePopupMenu();
    more = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open");
    AppendMenu(file, MF_STRING, kSave, "&Save\tCtrl+S");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
    AppendMenu(file, MF_STRING | MF_GRAYED, kGray, "&Grey");
    AppendMenu(file, MF_STRING, kQuit, "&Quit");
    AppendMenu(more, MF_STRING | MF_CHECKED, kDeep, "&Deep");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_STRING, 200, "&Help");
    w = Harness::createTopLevel("MenuOwner", 300, 200);
    SetMenu(w, bar);
    h.runUntilIdle();
    h.onIdle([this] {
      if (steps.empty())
        return false;
      auto step = steps.front();
      steps.pop_front();
      step();
      return true;
    });
  }
  void TearDown() override { h.onIdle({}); }

  // The screen centre of a bar entry or of an item of an open menu.
  POINT centre(HMENU menu, UINT item) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(w, menu, item, &r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void clickScreen(POINT p) {
    POINT c = p;
    ScreenToClient(w, &c);
    h.click(w, c.x, c.y);
  }
  std::vector<WPARAM> commands() {
    std::vector<WPARAM> out;
    for (auto &l : log())
      if (l.hwnd == w && l.msg == WM_COMMAND)
        out.push_back(l.wp);
    return out;
  }

  Harness h;
  HMENU bar{}, file{}, more{};
  HWND w{};
  std::deque<std::function<void()>> steps;
};

TEST_F(MenuLoop, AClickOnTheBarThenOnAnItemSendsItsCommandOnce) {
  steps.push_back([&] { clickScreen(centre(file, 1)); });
  clickScreen(centre(bar, 0));
  h.runUntilIdle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{kSave});
  EXPECT_EQ(countOf(w, WM_INITMENU), 1);
  EXPECT_EQ(countOf(w, WM_INITMENUPOPUP), 1);
  EXPECT_EQ(countOf(w, WM_EXITMENULOOP), 1);
  // The last selection report closes the menu.
  WPARAM lastSelect = 0;
  for (auto &l : log())
    if (l.msg == WM_MENUSELECT)
      lastSelect = l.wp;
  EXPECT_EQ(HIWORD(lastSelect), 0xFFFF);
}

TEST_F(MenuLoop, GreyedItemsSeparatorsAndOutsideClicksChooseNothing) {
  steps.push_back([&] { clickScreen(centre(file, 4)); });
  steps.push_back([&] { clickScreen(centre(file, 2)); });
  steps.push_back([&] { h.click(w, 250, 150); });
  clickScreen(centre(bar, 0));
  h.runUntilIdle();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(countOf(w, WM_EXITMENULOOP), 1);
}

TEST_F(MenuLoop, TheMenuKeyAndMnemonicsChoose) {
  // Alt alone, then F opens File and S chooses Save.
  steps.push_back([&] { h.keyPress('F'); });
  steps.push_back([&] { h.keyPress('S'); });
  h.keyPress(VK_MENU);
  h.runUntilIdle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{kSave});
  // Alt held with F, then S.
  log().clear();
  steps.push_back([&] { h.keyPress('S'); });
  h.keyDown(VK_MENU);
  h.keyPress('F');
  h.keyUp(VK_MENU);
  h.runUntilIdle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{kSave});
}

TEST_F(MenuLoop, ArrowsSkipSeparatorsAndOpenSubmenus) {
  // Down opens File on Open; Down, Down reaches More past the separator;
  // Right opens it on Deep, Return chooses.
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN})
    steps.push_back([this, vk] { h.keyPress(vk); });
  h.keyPress(VK_MENU);
  h.runUntilIdle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{kDeep});
  // Escape closes one level at a time; the menu key leaves.
  log().clear();
  for (UINT vk : {VK_DOWN, VK_ESCAPE, VK_ESCAPE, VK_MENU})
    steps.push_back([this, vk] { h.keyPress(vk); });
  h.keyPress(VK_MENU);
  h.runUntilIdle();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(countOf(w, WM_EXITMENULOOP), 1);
}

TEST_F(MenuLoop, AMenuOpenedFromTheKeyboardUnderARestingPointerKeepsItsFirstItemLit) {
  // Alt+F, then the steps queued, and the commands they chose.
  auto openFile = [this] {
    log().clear();
    h.keyDown(VK_MENU);
    h.keyPress('F');
    h.keyUp(VK_MENU);
    h.runUntilIdle();
    return commands();
  };
  // Where Save lies once File is open.
  POINT save{};
  steps.push_back([&] { save = centre(file, 1); });
  steps.push_back([&] { h.keyPress(VK_ESCAPE); });
  steps.push_back([&] { h.keyPress(VK_ESCAPE); });
  ASSERT_TRUE(openFile().empty());
  ASSERT_NE(save.y, 0);
  // The pointer rests there while File opens from the keyboard: the display
  // reports the pointer over the new menu, which is no move of the user's,
  // and Return chooses the first item. A real move then lights Save.
  POINT rest = save;
  ScreenToClient(w, &rest);
  h.mouseMove(w, rest.x, rest.y);
  for (int moved : {0, 1}) {
    steps.push_back([&] { h.mouseMove(w, rest.x, rest.y); });
    if (moved)
      steps.push_back([&] { h.mouseMove(w, rest.x + 1, rest.y); });
    steps.push_back([&] { h.keyPress(VK_RETURN); });
    EXPECT_EQ(openFile(), std::vector<WPARAM>{moved ? kSave : kOpen}) << "moved " << moved;
  }
}

TEST_F(MenuLoop, AfterEscapeAClickOnTheLitTitleOpensItsMenuAgain) {
  // Escape leaves the bar lit with no menu open; a click on that title
  // opens it again, whether it comes quickly (a double click to the layer)
  // or as a press and a release a while after.
  for (bool split : {false, true}) {
    log().clear();
    steps.push_back([&] { h.keyPress(VK_ESCAPE); });
    if (split) {
      steps.push_back([&] {
        h.clock().advance(2000);
        POINT c = centre(bar, 0);
        ScreenToClient(w, &c);
        h.mouseDown(w, c.x, c.y);
      });
      steps.push_back([&] {
        POINT c = centre(bar, 0);
        ScreenToClient(w, &c);
        h.mouseUp(w, c.x, c.y);
      });
    } else {
      steps.push_back([&] { clickScreen(centre(bar, 0)); });
    }
    steps.push_back([&] { clickScreen(centre(file, 1)); });
    clickScreen(centre(bar, 0));
    h.runUntilIdle();
    EXPECT_EQ(countOf(w, WM_INITMENUPOPUP), 2) << "split " << split;
    EXPECT_EQ(commands(), std::vector<WPARAM>{kSave}) << "split " << split;
    EXPECT_EQ(countOf(w, WM_EXITMENULOOP), 1) << "split " << split;
  }
}

TEST_F(MenuLoop, TrackPopupMenuAnswersTheChoiceOrZero) {
  POINT at{0, 0};
  ClientToScreen(w, &at);
  steps.push_back([&] { clickScreen(centre(file, 5)); });
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_NONOTIFY, at.x + 20, at.y + 20, 0, w, nullptr),
            BOOL(kQuit));
  EXPECT_EQ(countOf(w, WM_INITMENUPOPUP), 0);
  steps.push_back([&] { h.keyPress(VK_ESCAPE); });
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, at.x + 20, at.y + 20, 0, w, nullptr), 0);
  EXPECT_EQ(countOf(w, WM_INITMENUPOPUP), 1);
  // Without TPM_RETURNCMD the choice arrives as WM_COMMAND.
  steps.push_back([&] { clickScreen(centre(file, 0)); });
  EXPECT_TRUE(TrackPopupMenu(file, 0, at.x + 20, at.y + 20, 0, w, nullptr));
  h.runUntilIdle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{kOpen});
  // The release of the press that opened a menu chooses nothing.
  steps.push_back([&] {
    POINT c{20, 20};
    h.mouseUp(w, c.x + 3, c.y + 3);
  });
  steps.push_back([&] { h.keyPress(VK_ESCAPE); });
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, at.x + 23, at.y + 23, 0, w, nullptr), 0);
}

TEST_F(MenuLoop, TheBarTakesRoomAboveTheClientArea) {
  RECT wr, cr;
  GetWindowRect(w, &wr);
  GetClientRect(w, &cr);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  RECT entry;
  ASSERT_TRUE(GetMenuItemRect(w, bar, 0, &entry));
  EXPECT_EQ(entry.bottom, origin.y);
  EXPECT_EQ(entry.bottom - entry.top, GetSystemMetrics(SM_CYMENU));
  // The client area keeps drawing where it did, under the bar.
  HDC dc = GetDC(w);
  RECT fillRect{0, 0, 10, 10};
  FillRect(dc, &fillRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(w, dc);
  EXPECT_EQ(Harness::pixel(w, 5, 5), RGB(0, 0, 0));
  EXPECT_NE(Harness::pixel(w, 5, -5), RGB(0, 0, 0));
}

} // namespace
