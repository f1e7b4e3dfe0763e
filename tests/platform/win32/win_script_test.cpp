// The scripted user's steps that name what the screen shows: a control by
// its caption in a titled window, a menu bar entry and the items of open
// menus, found when the step runs and clicked as ordinary mouse input.
#include "win32/testharness.h"
#include "win32/winbutton.h"
#include "win32/winmenu.h"
#include "win32/winscript.h"
#include "win32/winscripttarget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace wintest;

namespace {

constexpr int kPress = 11, kQuit = 12, kHidden = 13, kWork = 14;
constexpr UINT kOpen = 101, kDeep = 102;

std::vector<WPARAM> gCommands; // WM_COMMAND's word parameters, in order

// Work that shows a box while it runs and never waits for input: only
// the messages already there are handled.
void workBehindABox(HWND owner) {
  HWND box = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 50, 50, 200, 60, owner, nullptr,
                          nullptr, nullptr);
  CreateWindow("STATIC", "Working ...", WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, box, nullptr, nullptr,
               nullptr);
  for (int step = 0; step < 3; ++step) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      DispatchMessage(&m);
  }
  DestroyWindow(box);
}

LRESULT CALLBACK ownerProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_COMMAND)
    return DefWindowProc(hw, m, wp, lp);
  gCommands.push_back(wp);
  // A press moves the window: the next step must find its control anew.
  if (LOWORD(wp) == kPress)
    SetWindowPos(hw, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (LOWORD(wp) == kQuit)
    PostQuitMessage(0);
  if (LOWORD(wp) == kWork)
    workBehindABox(hw);
  return 0;
}

class ScriptTargets : public ::testing::Test {
protected:
  void SetUp() override {
    gCommands.clear();
    Harness::registerClass("ScriptOwner", ownerProc);
    top = Harness::createTopLevel("ScriptOwner", 320, 200, "Script target");
    button(kPress, "&Press", 20, 20);
    button(kQuit, "Quit", 20, 60);
    hidden = button(kHidden, "Hidden", 20, 100);
    ShowWindow(hidden, SW_HIDE);
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), more = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open\tCtrl+O");
    AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
    AppendMenu(more, MF_STRING, kDeep, "&Deep");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    SetMenu(top, bar);
    h.runUntilIdle();
  }
  HWND button(int id, const char *caption, int x, int y) {
    return CreateWindow("BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, 90, 24, top,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // Plays the steps file to the end of the program's message loop.
  static void play(const std::string &steps) {
    ASSERT_TRUE(dvwin::startInputScript(steps));
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  Harness h;
  HWND top = nullptr, hidden = nullptr;
};

TEST(ScriptWords, QuotedWordsHoldBlanks) {
  const struct {
    const char *text;
    bool ok;
    std::vector<std::string> words;
  } cases[] = {
      {"\"File\" \"Backup...\"", true, {"File", "Backup..."}},
      {"  \"Coins (12 records)\"\t\"Next >>\" ", true, {"Coins (12 records)", "Next >>"}},
      {"plain \"with \\\"quote\\\" and \\\\\"", true, {"plain", "with \"quote\" and \\"}},
      {"\"\"", true, {""}},
      {"\"unclosed", false, {}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> words;
    EXPECT_EQ(dvwin::splitScriptWords(c.text, &words), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(words, c.words) << c.text;
    }
  }
}

TEST_F(ScriptTargets, AControlIsFoundByItsCaptionAtTheCentreOfWhatShows) {
  POINT at{}, moved{};
  std::string why;
  ASSERT_TRUE(dvwin::controlPoint("Script target", "Press", &at, &why)) << why;
  POINT client = at;
  ScreenToClient(top, &client);
  EXPECT_EQ(client.x, 20 + 45);
  EXPECT_EQ(client.y, 20 + 12);
  // A title prefix with "*"; the point follows the window.
  SetWindowPos(top, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(dvwin::controlPoint("Script*", "Press", &moved, &why)) << why;
  EXPECT_NE(moved.x, at.x);
  ScreenToClient(top, &moved);
  EXPECT_EQ(moved.x, client.x);
  EXPECT_EQ(moved.y, client.y);
  // Half of the button outside the client area: the visible half's centre.
  SetWindowPos(GetDlgItem(top, kQuit), nullptr, 280, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(dvwin::controlPoint("Script target", "Quit", &at, &why)) << why;
  client = at;
  ScreenToClient(top, &client);
  EXPECT_EQ(client.x, (280 + 320) / 2);
}

TEST_F(ScriptTargets, WhatIsNotOnTheScreenIsNamedInTheReason) {
  Harness::registerClass("ScriptCover", DefWindowProc);
  HWND cover = Harness::createTopLevel("ScriptCover", 400, 300, "Cover");
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
  h.runUntilIdle();
  const struct {
    const char *window, *caption, *reason;
  } cases[] = {
      {"Script", "Press", "no window \"Script\" is shown (the windows: \"Cover\", \"Script target\")"},
      {"Script target", "Open",
       "the window \"Script target\" shows no \"Open\" (it shows \"Quit\", \"Press\")"},
      {"Script target", "Hidden",
       "the window \"Script target\" shows no \"Hidden\" (it shows \"Quit\", \"Press\")"},
      {"Script target", "Press", "\"Press\" of \"Script target\" is covered by \"Cover\""},
  };
  for (const auto &c : cases) {
    POINT at{};
    std::string why;
    EXPECT_FALSE(dvwin::controlPoint(c.window, c.caption, &at, &why)) << c.caption;
    EXPECT_EQ(why, c.reason);
  }
  POINT at{};
  std::string why;
  EXPECT_FALSE(dvwin::openMenuItemPoint("Open", &at, &why));
  EXPECT_EQ(why, "no menu is open for \"Open\"");
  EXPECT_FALSE(dvwin::menuBarPoint("Edit", &at, &why));
  EXPECT_EQ(why, "no menu bar shows \"Edit\"");
}

// The whole road: the steps file played by the script player, its clicks
// going through the display's input like a user's.
TEST_F(ScriptTargets, StepsClickControlsAndMenuItemsByWhatTheyShow) {
  std::string path = "/tmp/win_script_test." + std::to_string(getpid()) + ".steps";
  {
    std::ofstream steps(path);
    steps << "clickon \"Script target\" \"Press\"\n"
          << "clickin \"Script target\" 30 30\n"
          << "menu \"File\" \"Open\"\n"
          << "menu \"File\"\n"
          << "menu \"\" \"More\" \"Deep\"\n"
          << "clickon \"Script*\" \"Quit\"\n";
  }
  play(path);
  unlink(path.c_str());
  EXPECT_EQ(gCommands, (std::vector<WPARAM>{MAKEWPARAM(kPress, BN_CLICKED), MAKEWPARAM(kPress, BN_CLICKED),
                                            kOpen, kDeep, MAKEWPARAM(kQuit, BN_CLICKED)}));
}

// A box shown only while the program works, never while it waits, is
// still caught in a picture.
TEST_F(ScriptTargets, AWatchedCaptionIsPicturedWhenItShows) {
  button(kWork, "Work", 120, 20);
  std::string base = "/tmp/win_script_test." + std::to_string(getpid());
  {
    std::ofstream steps(base + ".steps");
    steps << "watch \"Working ...\" " << base << ".work.png\n"
          << "watch \"Never shown\" " << base << ".never.png\n"
          << "clickon \"Script target\" \"Work\"\n"
          << "clickon \"Script target\" \"Quit\"\n";
  }
  play(base + ".steps");
  EXPECT_EQ(gCommands, (std::vector<WPARAM>{MAKEWPARAM(kWork, BN_CLICKED), MAKEWPARAM(kQuit, BN_CLICKED)}));
  EXPECT_EQ(access((base + ".work.png").c_str(), R_OK), 0) << "the box was not pictured";
  EXPECT_NE(access((base + ".never.png").c_str(), R_OK), 0);
  for (const char *made : {".steps", ".work.png", ".never.png"})
    unlink((base + made).c_str());
}

pid_t gChild = 0;
bool gChildRanAtTimer = false;
HWND gTop = nullptr;

void CALLBACK childTimeOver(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  siginfo_t info{};
  waitid(P_PID, id_t(gChild), &info, WEXITED | WNOHANG | WNOWAIT);
  gChildRanAtTimer = info.si_pid == 0;
  CreateWindow("BUTTON", "Done", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 60, 90, 24, gTop, nullptr,
               nullptr, nullptr);
}

// A started program slower than the time it is given (a launcher on a
// loaded machine): while an await step waits, the clock stops short of the
// child timer until the child has ended, so the program sees the end
// within the time however long it took.
TEST_F(ScriptTargets, AwaitHoldsTheClockShortOfARunningChildsTimer) {
  const char *argv[] = {"sh", "-c", "sleep 0.5; exit 3", nullptr};
  ASSERT_EQ(posix_spawnp(&gChild, "sh", nullptr, nullptr, const_cast<char *const *>(argv), environ), 0);
  gTop = top;
  gChildRanAtTimer = true;
  ASSERT_NE(SetChildTimer(gChild, 20, childTimeOver), 0u);
  std::string path = "/tmp/win_script_test." + std::to_string(getpid()) + ".steps";
  std::ofstream(path) << "await \"Script target\" \"Done\"\n"
                      << "clickon \"Script*\" \"Quit\"\n";
  play(path);
  unlink(path.c_str());
  EXPECT_FALSE(gChildRanAtTimer) << "the timer came while the child still ran";
  int status = 0;
  EXPECT_EQ(waitpid(gChild, &status, 0), gChild);
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(ScriptSteps, NamedStepsWithTheWrongWordsAreRefused) {
  Harness h;
  for (const char *line : {"clickon \"Only one\"", "menu", "moveon \"a\" \"b\" \"c\"", "clickon \"x",
                           "watch \"Caption only\"", "clickin \"W\" 1", "movein \"W\" x 2",
                           // No Windows-1252 caption can hold it.
                           "clickon \"W\" \"\xe4\xb8\xad\""}) {
    std::string path = "/tmp/win_script_test." + std::to_string(getpid()) + ".bad";
    std::ofstream(path) << line << "\n";
    EXPECT_FALSE(dvwin::startInputScript(path)) << line;
    unlink(path.c_str());
  }
}

} // namespace
