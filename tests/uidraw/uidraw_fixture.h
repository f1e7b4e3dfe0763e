// Windows with ports for the tests of the user-unit methods: a bare window
// whose port records the port calls, and language programs run on the
// headless display with the windows they make.
#ifndef DROVAN_TESTS_UIDRAW_FIXTURE_H
#define DROVAN_TESTS_UIDRAW_FIXTURE_H

#include "../winenv/winenv_fixture.h"

#include "../support/userlibs.h"

#include "corelang/builtins.h"
#include "corelang/error.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"
#include "graphics/port.h"
#include "ui/uutils.h"
#include "wdev/wscreen.h"
#include "winenv/wwindow.h"

#include <string>
#include <vector>

namespace uidrawtest {

// A port that records the polyline and polygon calls (count and points)
// and answers string widths with the byte count it was given.
class RecordingPort : public cQelPort {
public:
  explicit RecordingPort(std::int32_t units = cwCoordsPixels)
      : cQelPort(0, 0, 100, 100, Qel_CurrentScreen(), units) {}
  struct PortCall {
    std::string what;
    std::vector<double> points;
  };
  void record(const char *what, std::int32_t count, const double *v) {
    calls.push_back({what, std::vector<double>(v, v + 2 * count)});
  }
  void DrawLines(short count, const double *v) override { record("lines", count, v); }
  void DrawPoly(short count, const double *v) override { record("poly", count, v); }
  void DrawPolyFilled(short count, const double *v) override { record("filled", count, v); }
  void DrawLine(double x1, double y1, double x2, double y2) override {
    const double v[4] = {x1, y1, x2, y2};
    record("line", 2, v);
  }
  void DrawRect(double, double, double, double) override { calls.push_back({"rect", {}}); }
  void DrawTextString(const char *text, double, double, double, double, std::int32_t) override {
    calls.push_back({std::string("text:") + text, {}});
  }
  void DrawString(const char *text, std::int32_t) override {
    calls.push_back({std::string("string:") + text, {}});
  }
  double StringWidth(const char *text, std::int32_t first, std::int32_t count) override {
    calls.push_back({"width:" + std::string(text + first, static_cast<std::size_t>(count)), {}});
    return count;
  }
  std::vector<PortCall> calls;
};

// A window without a Win32 window, drawing through a recording port.
inline cQelWindow *recordingWindow(RecordingPort **port) {
  auto *w = new cQelWindow();
  *port = new RecordingPort();
  w->myPort = *port;
  return w;
}

// Language programs on the headless display with an application of their
// own; the first top-level window they make is window().
class LangDrawTest : public winenvtest::WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    gQel_MessageLoopLevel = 0;
  }
  void TearDown() override {
    harness.onIdle({});
    gQel_MessageLoopLevel = 0;
    Qel_DestroyUserWindows();
    WinenvTest::TearDown();
  }
  static cQelWindow *window() {
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        return c;
    return nullptr;
  }
  // The steps run one by one whenever a loop waits for input.
  void script(std::vector<std::function<void()>> steps) {
    pending.assign(steps.begin(), steps.end());
    harness.onIdle([this] {
      if (pending.empty())
        return false;
      auto step = pending.front();
      pending.pop_front();
      step();
      return true;
    });
  }
  std::deque<std::function<void()>> pending;
};

// The text of the first run-time error a program reported, "" for none.
inline std::string reportedError(const std::string &out) {
  const std::string mark = "Runtime Error: ";
  std::size_t at = out.find(mark);
  if (at == std::string::npos)
    return "";
  at += mark.size();
  return out.substr(at, out.find('\n', at) - at);
}

} // namespace uidrawtest

#endif
