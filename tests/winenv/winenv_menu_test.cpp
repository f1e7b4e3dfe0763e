// Menus of the toolkit: items, toggles, separators, submenus, context
// menus, the menu bar with its traffic and accelerators, and the MDI
// Window menu.
#include "winenv_fixture.h"

#include "corelang/env/envutils.h"
#include "winenv/wmenu.h"
#include "winenv/wutils.h"

#include <deque>
#include <functional>

using namespace winenvtest;

namespace {

// A language window that records its menu calls; Alt with a character
// reaches the menu bar as the language layer's default handler does it.
class MenuWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  // Keeps the identifier and value of a pick. The identifier is the item's number plus 0x3000, and
  // the value is a toggle's new state or 0 for a plain item.
  void handleMenuCommand(cQelScreenWindow *, cQelObject *menu, cQelMenuItem *item, std::int32_t id,
                         std::int32_t value) override {
    commands.push_back({id, value});
    lastMenu = menu;
    lastItem = item;
  }
  // Records the menu's identifier, again with 0x3000 added, when the program is told that a menu
  // is about to be used.
  void handleMenuPopup(cQelScreenWindow *, cQelObject *, std::int32_t id) override { popups.push_back(id); }
  // The value 4 is Alt alone; Ctrl with Alt would give 6. Testing down keeps the release of the
  // key from reaching the bar a second time.
  void handleChar(std::int32_t code, std::int32_t mods, std::int32_t down) override {
    if (mods == 4 && down)
      handleMessage(1, this, 108, code, Any(4));
  }
  std::vector<std::pair<int, int>> commands;
  std::vector<int> popups;
  cQelObject *lastMenu = nullptr;
  cQelMenuItem *lastItem = nullptr;
};

// An open menu runs its own message loop and does not return to the test until it closes. What
// should happen meanwhile is therefore queued in steps before the menu is opened.
class MenuTest : public SteppedWindowTest<MenuWindow> {
protected:
  // Clicks the centre of a bar entry or of an item of an open menu.
  void clickItem(HMENU menu, UINT item) {
    HWND shell = win->toShellWindowHandle();
    RECT r{};
    // A fatal assertion in a helper leaves just the helper; the calling test goes on without the
    // click.
    ASSERT_TRUE(GetMenuItemRect(shell, menu, item, &r));
    // GetMenuItemRect answers in screen coordinates, while the click is given relative to the
    // shell. An entry from 40 to 80 has its centre at 60, which becomes 40 if the shell's client
    // area starts at 20.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(shell, &p);
    harness.click(shell, p.x, p.y);
  }
  // Reads by position, which also works for submenus. The answer keeps the ampersand of the
  // mnemonic and the accelerator after the tab.
  static std::string text(HMENU menu, UINT position) {
    char buf[128] = "";
    GetMenuString(menu, position, buf, sizeof buf, MF_BYPOSITION);
    return buf;
  }
};

// File (Save, Toggle), Edit; Save is number 2 with S marked and Ctrl+S.
struct FileMenu {
  // Entries are appended in the order of construction, and the tests count on it: Save is at 0 and
  // Wrap at 1 in File, File at 0 and Edit at 1 in the bar. The struct just points at the menu
  // objects and deletes none of them.
  explicit FileMenu(MenuWindow *w) {
    bar = new cQelMenuBar(w);
    file = new cQelMenu("File", 1, bar, 'F', 1);
    save = new cQelMenuItem("Save", 2, file, "S", 'S', 1);
    toggle = new cQelMenuToggle("Wrap", 3, file, "W", 'W', 0, 1);
    edit = new cQelMenu("Edit", 4, bar, 'E', 1);
  }
  cQelMenuBar *bar;
  cQelMenu *file, *edit;
  cQelMenuItem *save;
  cQelMenuToggle *toggle;
};

TEST_F(MenuTest, SaveIsChosenByClickByMnemonicsAndByItsAcceleratorOnce) {
  FileMenu m(win);
  HMENU file = m.file->menuHandleGet();
  EXPECT_EQ(text(file, 0), "&Save\tCtrl+S");
  EXPECT_EQ(text(m.bar->menuHandleGet(), 0), "&File");
  // Save has number 2, so it is reported as 0x3000 + 2; a plain item carries the value 0.
  const std::pair<int, int> saved{0x3002, 0};

  // Queued first, because the click on File below opens the menu, and the click on Save has to
  // happen while it is open.
  steps.push_back([&] { clickItem(file, 0); });
  clickItem(m.bar->menuHandleGet(), 0);
  stepUntilIdle();
  EXPECT_EQ(win->commands, (std::vector<std::pair<int, int>>{saved}));
  EXPECT_EQ(win->popups, std::vector<int>{0x3001});
  EXPECT_EQ(win->lastItem, m.save);
  EXPECT_EQ(win->lastMenu, m.file);

  win->commands.clear();
  // Keys go to the window with the focus, and Alt+F reaches the bar through that window's
  // handleChar.
  Qel_SetFocus(win->toWindowHandle());
  // Inside the open menu a plain S picks Save by its mnemonic, with Alt already released.
  steps.push_back([&] { harness.keyPress('S'); });
  harness.keyDown(VK_MENU);
  harness.keyPress('F');
  harness.keyUp(VK_MENU);
  stepUntilIdle();
  EXPECT_EQ(win->commands, (std::vector<std::pair<int, int>>{saved}));

  win->commands.clear();
  // No step is queued, since the accelerator runs Save without opening a menu. The single pair
  // expected below also rules out a second report of the same key.
  harness.keyDown(VK_CONTROL);
  harness.keyPress('S');
  harness.keyUp(VK_CONTROL);
  stepUntilIdle();
  EXPECT_EQ(win->commands, (std::vector<std::pair<int, int>>{saved}));
  EXPECT_EQ(win->count("char"), 0);
}

TEST_F(MenuTest, MnemonicsMarkOnlyTheFirstMatchAndNumberedAcceleratorsSayCtrl) {
  auto *bar = new cQelMenuBar(win);
  auto *menu = new cQelMenu("Menu", 1, bar, 0, 1);
  struct Case {
    const char *label;
    // The first letter that matches is marked, so Banana gets its mark before the second letter. A
    // letter missing from the label, such as x in Open, marks nothing.
    short mnemonic;
    const char *accel;
    short number; // -0x2000 makes an identifier below 0x3000
    // The number decides whether Ctrl is written: 5 gives identifier 0x3005 and the text Ctrl+V,
    // while -0x2000 gives 0x1000 and leaves F1 as it was passed.
    const char *text;
  } cases[] = {
      {"Paste", 'a', "V", 5, "P&aste\tCtrl+V"},
      {"Banana", 'a', "", 6, "B&anana"},
      {"Open", 'x', nullptr, 7, "Open"},
      {"Help", 0, "F1", -0x2000, "Help\tF1"},
  };
  UINT position = 0;
  for (const Case &c : cases) {
    new cQelMenuItem(c.label, c.number, menu, c.accel, c.mnemonic, 1);
    EXPECT_EQ(text(menu->menuHandleGet(), position++), c.text) << c.label;
  }
}

TEST_F(MenuTest, PositionsCloseUpAfterARemovalAndTogglesFollowTheirState) {
  FileMenu m(win);
  auto *third = new cQelMenuItem("Third", 5, m.file, "", 0, 1);
  auto *fourth = new cQelMenuItem("Fourth", 6, m.file, "", 0, 1);
  // Wrap leaves position 1, so Third moves from 2 to 1 and Fourth from 3 to 2. Native calls
  // address items by position, and a stale myPosition would hit the wrong entry.
  m.toggle->destroy();
  std::vector<int> positions;
  for (cQelMenuItem *i = m.file->firstItem(); i; i = i->nextItem())
    positions.push_back(i->myPosition);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(m.file->nItems(), 3);
  EXPECT_EQ(text(m.file->menuHandleGet(), 1), "Third");
  // findItem takes the program's number, here 6, whereas ItemFromID below takes the identifier:
  // 0x3005 for number 5.
  EXPECT_EQ(m.file->findItem(6), fourth);
  EXPECT_EQ(m.bar->ItemFromID(0x3005), third);
  EXPECT_EQ(m.bar->findItem(3), nullptr);
  fourth->disable();
  EXPECT_EQ(fourth->isEnabled(), 0);
  fourth->labelSet("Renamed");
  EXPECT_EQ(fourth->isEnabled(), 0); // a new label keeps the grey
  EXPECT_STREQ(fourth->label(), "Renamed");

  auto *wrap = new cQelMenuToggle("Wrap", 7, m.file, "", 0, 1, 1);
  EXPECT_EQ(wrap->value(), 1);
  // The pick flips the check from 1 to 0 before it returns, with no window message involved.
  EXPECT_EQ(wrap->handleWIN32Pick(), 0);
  EXPECT_EQ(wrap->value(), 0);
  wrap->labelSet("Wrap lines");
  wrap->valueSet(1);
  wrap->labelSet("Wrap long lines");
  EXPECT_EQ(wrap->value(), 1); // the check survives a new label
  // The original label is the first one given through labelSet. It is neither the constructor's
  // Wrap nor the latest text.
  EXPECT_STREQ(wrap->GetOrigLabel(), "Wrap lines");
}

TEST_F(MenuTest, APickedToggleFlipsAndReportsItsNewState) {
  FileMenu m(win);
  steps.push_back([&] { clickItem(m.file->menuHandleGet(), 1); });
  clickItem(m.bar->menuHandleGet(), 0);
  stepUntilIdle();
  // The toggle flips before the report, so the program sees the new state 1 and not the old 0.
  EXPECT_EQ(win->commands, (std::vector<std::pair<int, int>>{{0x3003, 1}}));
  EXPECT_EQ(m.toggle->value(), 1);
  Qel_SetFocus(win->toWindowHandle());
  // The accelerator takes the same path as a click on the entry: the state goes from 1 back to 0
  // and is reported, without the menu opening.
  harness.keyDown(VK_CONTROL);
  harness.keyPress('W');
  harness.keyUp(VK_CONTROL);
  stepUntilIdle();
  EXPECT_EQ(win->commands.back(), std::make_pair(0x3003, 0));
  EXPECT_EQ(m.toggle->value(), 0);
}

TEST_F(MenuTest, AnAcceleratorInADisabledMenuIsTakenButRunsNothing) {
  FileMenu m(win);
  // The menu is disabled, not Save itself, so the accelerator has to check the menu that holds the
  // item too.
  m.file->disable();
  Qel_SetFocus(win->toWindowHandle());
  harness.keyDown(VK_CONTROL);
  harness.keyPress('S');
  harness.keyUp(VK_CONTROL);
  stepUntilIdle();
  EXPECT_TRUE(win->commands.empty());
  EXPECT_EQ(win->popups, std::vector<int>{0x3001}); // the program could update it first
  EXPECT_EQ(win->count("char"), 0);                 // the key was taken
  // A destroyed item leaves the table.
  m.file->enable();
  // File is enabled again, so a silent Ctrl+S can now come just from Save having left the
  // accelerator table.
  m.save->destroy();
  harness.keyDown(VK_CONTROL);
  harness.keyPress('S');
  harness.keyUp(VK_CONTROL);
  stepUntilIdle();
  EXPECT_TRUE(win->commands.empty());
}

TEST_F(MenuTest, NameToIdFindsPlainItemsAndLabelledToggles) {
  FileMenu m(win);
  // A menu inside File makes the search go down a level to find Deep, and the separator below
  // gives it an entry without a label to pass over.
  auto *sub = new cQelMenu("More", 8, m.file, 0, 1);
  new cQelMenuItem("Deep", 9, sub, "", 0, 1);
  new cQelMenuSeparator(10, m.file);
  // The second argument comes back when no item matches. Case counts, so "save" further down gives
  // -1.
  EXPECT_EQ(m.bar->nameToId("Save", -1), 2);
  EXPECT_EQ(m.bar->nameToId("Deep", -1), 9);
  EXPECT_EQ(m.bar->nameToId("save", -1), -1);
  EXPECT_EQ(m.bar->nameToId("Wrap", -1), -1); // no creation label yet
  m.toggle->labelSet("Wrap");
  EXPECT_EQ(m.bar->nameToId("Wrap", -1), 3);
  EXPECT_EQ(m.bar->nameToId("", 77), 77);
}

TEST_F(MenuTest, ErrorsOfConstruction) {
  FileMenu m(win);
  EXPECT_EQ(errorOf([] { new cQelMenuItem("x", 1, nullptr, "", 0, 1); }), "MenuItem requires a parent");
  // The function reports a missing parent with its own text, different from the constructor's; the
  // blank at the end belongs to it.
  EXPECT_EQ(errorOf([] { Qel_MenuItem(nullptr, "x", 1, "", "", 0, 1); }), "MenuItem parent is NIL ");
  EXPECT_EQ(errorOf([] { new cQelMenuSeparator(1, nullptr); }), "MenuSeparator requires a parent");
  EXPECT_EQ(errorOf([] { new cQelMenuBar(nullptr); }), "NIL screen window passed to cwMenuBar constructor");
  EXPECT_EQ(errorOf([] { new cQelMenuPopup(nullptr); }), "NIL window passed to cwMenuPopup constructor");
  EXPECT_EQ(errorOf([&] { m.bar->insertItem(m.save); }), "Not implemented yet: cQelMenuBar::insertItem()");
}

TEST_F(MenuTest, ASecondBarReplacesTheFirstAndKeepsTheClientSize) {
  // A menu bar takes a row of the shell, so the shell has to grow for the client window to keep
  // its height.
  RECT before;
  GetClientRect(win->toWindowHandle(), &before);
  auto *first = new cQelMenuBar(win);
  new cQelMenu("One", 1, first, 0, 1);
  RECT after;
  GetClientRect(win->toWindowHandle(), &after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  auto *second = new cQelMenuBar(win);
  // A window has one bar at a time. The replaced object is marked as destroyed but can still be
  // read here.
  EXPECT_EQ(first->myDestroyed, 1);
  EXPECT_EQ(win->menuBar(), second);
  EXPECT_EQ(GetMenu(win->toShellWindowHandle()), second->menuHandleGet());
  second->destroy();
  EXPECT_EQ(win->menuBar(), nullptr);
  // The native window must let go of the menu as well, or it would keep a handle whose object is
  // gone.
  EXPECT_EQ(GetMenu(win->toShellWindowHandle()), nullptr);
}

TEST_F(MenuTest, AContextMenuAnswersTheChosenNumberOrMinus12288) {
  auto *menu = new cQelMenuPopup(win);
  new cQelMenuItem("Cut", 1, menu, "", 0, 1);
  auto *more = new cQelMenu("More", 2, menu, 0, 1);
  EXPECT_EQ(more->myType, kQelEntryMenu);
  new cQelMenuItem("Deeper", 3, more, "", 0, 1);
  steps.push_back([&] { harness.keyPress(VK_ESCAPE); });
  // The answer is the chosen identifier less 0x3000. With nothing chosen that is 0 - 12288 =
  // -12288, while Deeper, 0x3003, comes back as 3.
  EXPECT_EQ(menu->trackPopupMenu(10, 10), -12288);
  // A click outside the menu closes it without a choice, just as Escape does.
  steps.push_back([&] { harness.click(win->toWindowHandle(), 250, 150); });
  EXPECT_EQ(menu->trackPopupMenu(10, 10), -12288);
  // Two presses of Down reach More, Right opens it on Deeper and Enter picks that. Each key is a
  // step of its own, so the menu has handled one before the next arrives.
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN})
    steps.push_back([this, vk] { harness.keyPress(vk); });
  EXPECT_EQ(menu->trackPopupMenu(10, 10), 3);
  // On Windows NT 4 and 95 the menu answers the command itself.
  gQel_NT4 = 1;
  for (UINT vk : {VK_DOWN, VK_RETURN})
    steps.push_back([this, vk] { harness.keyPress(vk); });
  EXPECT_EQ(menu->trackPopupMenu(10, 10), 1);
  // The flag is global and would otherwise carry over into later tests.
  gQel_NT4 = 0;
  menu->handleWIN32Destroy();
  EXPECT_EQ(menu->myDestroyed, 1);
  EXPECT_EQ(menu->menuHandleGet(), nullptr);
}

} // namespace

namespace {

// Works like the stepped fixture above, but with an MDI frame as the window under test. The Window
// menu exists before the children are made, so they are listed in it as they appear.
class MdiMenuTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp(1);
    bar = new cQelMenuBar(app);
    file = new cQelMenu("File", 1, bar, 'F', 1);
    new cQelMenuItem("Save", 2, file, "S", 'S', 1);
    window = new cQelMenu("Window", 0x4000, bar, 'W', 1);
    new cQelMenuItem("Cascade", 0x4003, window, "", 'C', 1);
    one = new LoggingWindow(app, 10, 10, 200, 150, 15 | kQelWinIsMDIMember);
    two = new LoggingWindow(app, 40, 40, 200, 150, 15 | kQelWinIsMDIMember);
    harness.runUntilIdle();
    // Runs one queued step whenever the harness falls idle, also inside an open menu's loop. True
    // reports that there was work; an empty queue answers false.
    harness.onIdle([this] {
      if (steps.empty())
        return false;
      // The step is copied and taken off the queue before it runs. It may open a menu whose loop
      // comes back to this handler, and a step still queued would then run again.
      auto step = steps.front();
      steps.pop_front();
      step();
      return true;
    });
  }
  void TearDown() override {
    // The handler holds this fixture's address, so it is removed before the base class starts
    // tearing down.
    harness.onIdle({});
    WinenvTest::TearDown();
  }
  HWND active() { return reinterpret_cast<HWND>(SendMessage(app->mdiClientHandle(), WM_MDIGETACTIVE, 0, 0)); }
  void clickItem(HMENU menu, UINT item) {
    HWND shell = app->toShellWindowHandle();
    RECT r{};
    ASSERT_TRUE(GetMenuItemRect(shell, menu, item, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(shell, &p);
    harness.click(shell, p.x, p.y);
  }

  cQelApplication *app = nullptr;
  cQelMenuBar *bar = nullptr;
  cQelMenu *file = nullptr, *window = nullptr;
  LoggingWindow *one = nullptr, *two = nullptr;
  std::deque<std::function<void()>> steps;
};

TEST_F(MdiMenuTest, TheWindowMenuListsTheChildrenAndSwitchesBetweenThem) {
  HMENU wm = window->menuHandleGet();
  EXPECT_EQ(app->myWindowMenuHandleGet(), wm);
  ASSERT_EQ(GetMenuItemCount(wm), 4); // Cascade, a separator, two children
  EXPECT_EQ(active(), two->toShellWindowHandle());
  // Cascade is at 0 and the separator at 1, so position 2 is the first child.
  steps.push_back([&] { clickItem(wm, 2); });
  clickItem(bar->menuHandleGet(), 1);
  harness.runUntilIdle();
  EXPECT_EQ(active(), one->toShellWindowHandle());
  // A later entry goes before the children, in step with its position.
  auto *tile = new cQelMenuItem("Tile", 0x4001, window, "", 'T', 1);
  EXPECT_EQ(tile->myPosition, 1);
  char text[32];
  // The native menu is read as well, to show that it agrees with myPosition. Tile lies between
  // Cascade and the separator, which makes five entries.
  GetMenuString(wm, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Tile");
  EXPECT_EQ(GetMenuItemCount(wm), 5);
  // The frame lists its children in the Window menu, so neither the bar nor that menu may go while
  // they are in use; both attempts raise an error.
  EXPECT_EQ(errorOf([&] { bar->destroy(); }), "MDI application menubar can't be destroyed");
  EXPECT_EQ(errorOf([&] { window->destroy(); }), "MDI Window submenu of active window can't be destroyed");
}

TEST_F(MdiMenuTest, AMaximisedChildsSystemMenuLeadsTheBar) {
  HMENU menu = bar->menuHandleGet();
  // Two is active from the setup, so one has to be brought forward before it is maximized.
  one->select();
  one->maximize();
  harness.runUntilIdle();
  // Windows inserts the maximized child's system menu at position 0 of the bar, which pushes File
  // from 0 to 1.
  EXPECT_EQ(GetSubMenu(menu, 0), GetSystemMenu(one->toShellWindowHandle(), FALSE));
  EXPECT_EQ(GetSubMenu(menu, 1), file->menuHandleGet());
  // Opening File still finds the File menu past the system menu.
  steps.push_back([&] {
    // Native positions are now one ahead of the toolkit's, so looking up position 1 without
    // correcting for it would give Window instead of File.
    EXPECT_EQ(gQel_CurrentMenu, file);
    harness.keyPress(VK_MENU);
  });
  clickItem(menu, 1);
  harness.runUntilIdle();
  // Restore, chosen from the child's system menu in the bar.
  HMENU system = GetSubMenu(menu, 0);
  // Restore is the first entry of the system menu. Picking it also takes that menu out of the bar,
  // so File is back at 0 below.
  steps.push_back([&] { clickItem(system, 0); });
  clickItem(menu, 0);
  harness.runUntilIdle();
  EXPECT_FALSE(one->isMaximized());
  EXPECT_EQ(GetSubMenu(menu, 0), file->menuHandleGet());
}

TEST_F(MdiMenuTest, TheFrameShowsTheActiveChildsBarAndItsPicksReachTheChild) {
  // Made third, this child is active when it gets its bar, so the frame shows the bar at once.
  auto *child = new MenuWindow(app, 60, 60, 200, 150, 15 | kQelWinIsMDIMember);
  harness.runUntilIdle();
  auto *childBar = new cQelMenuBar(child);
  auto *edit = new cQelMenu("Edit", 1, childBar, 'E', 1);
  new cQelMenuItem("Copy", 2, edit, "C", 'C', 1);
  HWND frame = app->toShellWindowHandle();
  // An MDI child cannot carry a menu bar of its own, so the frame is the window to ask.
  EXPECT_EQ(GetMenu(frame), childBar->menuHandleGet());
  EXPECT_EQ(app->myMenuBar, childBar);
  steps.push_back([&] { clickItem(edit->menuHandleGet(), 0); });
  clickItem(childBar->menuHandleGet(), 0);
  harness.runUntilIdle();
  // The pick was made in the frame's bar, yet it is the child that owns the bar that receives the
  // command and the popup notice.
  EXPECT_EQ(child->commands, (std::vector<std::pair<int, int>>{{0x3002, 0}}));
  EXPECT_EQ(child->popups, std::vector<int>{0x3001});
}

} // namespace
