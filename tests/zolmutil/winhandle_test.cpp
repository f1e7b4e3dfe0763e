// Window handles for programs, over the headless window system: handle
// numbers both ways, frame handles of screen windows only, and the
// foreground and focus windows; anything unknown gives null or 0.
#include <dlfcn.h>

#include "support/userlibs.h"
#include "winenv/winenv_fixture.h"

using namespace winenvtest;

namespace {

// The library is loaded as the core loads it; its functions are found by
// their names.
class WindowHandles : public WinenvTest {
protected:
  static void SetUpTestSuite() { home_.load({{ZOLMUTIL_PATH, "zolmutil.so"}}); }
  static void TearDownTestSuite() { home_.remove(); }
  template <typename F>
  static F find(const char *name) {
    auto f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  static inline TestLibraryHome home_;
};

using ToWindow = cQelWindow *(*)(int32_t);
using ToHandle = int32_t (*)(cQelWindow *, int32_t);
using Number = int32_t (*)(HWND);
using Front = cQelWindow *(*)();
using Focus = cQelScreenWindow *(*)();

TEST_F(WindowHandles, HandlesAndWindowsConvertBothWays) {
  auto toWindow = find<ToWindow>("cwHandleToWindow");
  auto toHandle = find<ToHandle>("cwWindowToHandle");
  auto number = find<Number>("Zolm_HandleNumber");
  cQelApplication *app = makeApp();
  auto *w = new cQelScreenWindow(app, app, "plain", 10, 10, 200, 100, 1, 1, 15);
  auto *button = new TestControl(w, 1, 5, 5);

  int32_t frame = toHandle(w, 1);
  EXPECT_EQ(frame, number(w->toShellWindowHandle()));
  EXPECT_EQ(toWindow(frame), w);
  int32_t client = toHandle(w, 0);
  EXPECT_NE(client, frame);
  EXPECT_EQ(client, toHandle(w, 0)); // a handle keeps its number
  EXPECT_EQ(toWindow(client), w);
  // A control has no frame.
  EXPECT_EQ(toHandle(button, 1), 0);
  EXPECT_EQ(toWindow(toHandle(button, 0)), button);

  EXPECT_EQ(toHandle(nullptr, 0), 0);
  EXPECT_EQ(toWindow(0), nullptr);
  EXPECT_EQ(toWindow(number(GetDesktopWindow())), nullptr);
  EXPECT_EQ(toWindow(123456), nullptr);
  w->destroy();
  EXPECT_EQ(toWindow(frame), nullptr);
}

// The handle a program gets is the window layer's own, so cwWinPostMessage
// reaches the window with it.
TEST_F(WindowHandles, AProgramPostsToAWindowThroughItsHandle) {
  auto toHandle = find<ToHandle>("cwWindowToHandle");
  cQelApplication *app = makeApp();
  auto *w = new cQelScreenWindow(app, app, "plain", 10, 10, 200, 100, 1, 1, 15);
  int32_t client = toHandle(w, 0);
  EXPECT_EQ(reinterpret_cast<HWND>(static_cast<intptr_t>(client)), w->toWindowHandle());
  std::string post = "0 <: cwWinPostMessage(" + std::to_string(client) + ", 1031, 5, 77) <: \"\\n\";";
  EXPECT_EQ(Qel_TestRunText(post.c_str()), "TRUE\n");
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE));
  EXPECT_EQ(m.hwnd, w->toWindowHandle());
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_EQ(m.lParam, 77);
  w->destroy();
}

TEST_F(WindowHandles, ForegroundAndFocusWindowsAreTheirScreenWindows) {
  auto front = find<Front>("cwForegroundWindow");
  auto focus = find<Focus>("cwFocusWindow");
  cQelApplication *app = makeApp();
  auto *w = new cQelScreenWindow(app, app, "plain", 10, 10, 200, 100, 1, 1, 15);
  auto *field = new TestControl(w, 1, 5, 5);
  SetActiveWindow(w->toShellWindowHandle());
  SetFocus(field->toWindowHandle());
  harness.runUntilIdle();
  EXPECT_EQ(front(), w);
  EXPECT_EQ(focus(), w);
  SetFocus(nullptr);
  EXPECT_EQ(focus(), nullptr);
}

TEST_F(WindowHandles, TheFunctionsAreKnownToTheLanguage) {
  EXPECT_EQ(Qel_TestRunText("0 <: cwWindowToHandle(NIL) <: (cwHandleToWindow(77) == NIL) <: \"\\n\";"),
            "01\n");
  EXPECT_EQ(Qel_TestRunText("0 <: (cwForegroundWindow() == NIL) <: (cwFocusWindow() == NIL) <: \"\\n\";"),
            "11\n");
}

} // namespace
