// A clean headless window system with an application for each test, and
// screen windows that record what their handlers receive.
#ifndef DROVAN_TESTS_WINENV_FIXTURE_H
#define DROVAN_TESTS_WINENV_FIXTURE_H

#include <gtest/gtest.h>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "support/golden.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wscreenw.h"

#include <cairo.h>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace winenvtest {

struct Call {
  std::string what;
  int a, b, c;
};

// A language-style screen window (kind 200) that logs its handler calls.
class LoggingWindow : public cQelScreenWindow {
public:
  LoggingWindow(cQelApplication *app, int x, int y, int w, int h, int style = 15)
      : cQelScreenWindow(app, app, "logging", x, y, w, h, 1, 1, style) {}

  void handleChar(std::int32_t code, std::int32_t mods, std::int32_t down) override {
    log.push_back({"char", code, mods, down});
  }
  void handleContentResize(std::int32_t w, std::int32_t h) override { log.push_back({"resize", w, h, 0}); }
  void handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t m) override {
    log.push_back({"down", x, y, m});
  }
  void handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t m) override {
    log.push_back({"up", x, y, m});
  }
  void handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t m) override {
    log.push_back({"motion", x, y, m});
  }
  void handleActivate(std::int32_t on) override { log.push_back({"activate", on, 0, 0}); }
  LRESULT handleWIN32Message(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg >= WM_USER)
      log.push_back({"user", static_cast<int>(msg - WM_USER), static_cast<int>(wp), 0});
    return cQelScreenWindow::handleWIN32Message(msg, wp, lp);
  }

  int count(const std::string &what) const {
    int n = 0;
    for (const Call &c : log)
      n += c.what == what;
    return n;
  }
  const Call *last(const std::string &what) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->what == what)
        return &*it;
    return nullptr;
  }

  std::vector<Call> log;
};

// A control over a plain child window of the client area.
class TestControl : public cQelControl {
public:
  TestControl(cQelScreenWindow *parent, std::int32_t kind, int x, int y, int w = 60, int h = 20)
      : cQelControl(kind) {
    registerClass();
    HWND h32 = CreateWindowEx(0, "TESTCONTROL", "", WS_CHILD | WS_VISIBLE, x, y, w, h,
                              parent->toWindowHandle(), nullptr, nullptr, nullptr);
    windowHandleSet(h32);
    saveHandle();
    myVisible = 1;
    parent->addChild(this);
  }
  static void registerClass() { wintest::Harness::registerClass("TESTCONTROL", DefWindowProc); }
};

class WinenvTest : public ::testing::Test {
protected:
  void SetUp() override {
    gQel->UserApplication = nullptr;
    gQel_ModalDialog = nullptr;
    // The programs of these tests span several top-level statements; the
    // clean-up would take their windows after the first.
    gQel->DestroyUserWindows = 0;
  }
  void TearDown() override {
    gQel->UserApplication = nullptr;
    gQel_ModalDialog = nullptr;
    gQel->DestroyUserWindows = 1;
  }
  cQelApplication *makeApp(int mdi = 0) {
    auto *app = new cQelApplication("app", 10, 10, 800, 600, 1, 0, mdi, nullptr);
    gQel->UserApplication = app;
    return app;
  }
  // The text of the error the body raises, or "" when it raises none.
  template <typename F>
  static std::string errorOf(F &&body) {
    cQelException *e = Qel_Protect(body);
    return e ? e->GetText() : "";
  }
  static RECT rectIn(HWND h, HWND parent) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
  }

  wintest::Harness harness;
};

// A fixture whose window of class W runs scripted steps: each step runs when
// the harness would otherwise idle, so that steps can act inside the modal
// loops of menus and dialogs.
template <typename W>
class SteppedWindowTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    win = new W(app, 20, 20, 300, 200);
    harness.onIdle([this] {
      if (steps.empty())
        return false;
      auto step = steps.front();
      steps.pop_front();
      step();
      return true;
    });
  }
  void TearDown() override {
    harness.onIdle({});
    WinenvTest::TearDown();
  }
  void stepUntilIdle() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
      app->doOneEvent();
  }

  cQelApplication *app = nullptr;
  W *win = nullptr;
  std::deque<std::function<void()>> steps;
};

// A language window that records what its controls report.
class EventWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *) override {
    events.push_back({message, param});
    last = child;
  }
  std::vector<std::pair<int, int>> events;
  cQelWindow *last = nullptr;
};

#ifdef DROVAN_GOLDEN_DIR
// Compares a PNG written by a test with the golden image of the name in
// DROVAN_GOLDEN_DIR.
inline void expectMatchesGolden(const std::string &actual, const std::string &name) {
  goldentest::expectMatchesGolden(actual, DROVAN_GOLDEN_DIR, name);
}
#endif

} // namespace winenvtest

#endif
