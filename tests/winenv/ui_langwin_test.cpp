// Language programs that subclass the native window classes: events from
// the harness reach their handleMessage overrides with the codes and
// parameters of the event vocabulary, errors of a handler end the message
// loop and reach the caller of doMessageLoop, and the class table leaves
// room for a subclass's fields.
#include "winenv_fixture.h"

#include "../support/userlibs.h"

#include "corelang/langexec.h"
#include "corelang/sym.h"
#include "ui/uappl.h"
#include "ui/udialog.h"
#include "ui/uevents.h"

using namespace winenvtest;

namespace {

// A window that prints what it receives; 'q' ends the loop, 'e' raises.
const char *const kLogWindow = R"(
class cLogWin : cwScreenWindow {
  long seen; string tag;
  cLogWin();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cLogWin::cLogWin() : cwScreenWindow("log", 0, 0, 200, 100, TRUE, cwWinDefaultStyle, cwCoordsPixels) {
  seen = 0; tag = "mine";
}
void cLogWin::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  cwApplication app;
  cwPoint pt;
  seen = seen + 1;
  if (message == cwWinMouseDown || message == cwWinMouseUp) {
    pt = param2;
    0 <: message <: " " <: param1 <: " " <: pt.x() <: "," <: pt.y() <: "\n";
  } else if (message == cwWinKeyDown) {
    0 <: message <: " " <: param1 <: " " <: param2 <: "\n";
    if (param1 == 113) { app = cwCurrentApplication; app.endMessageLoop(); }
    if (param1 == 101) cError("handler failed on %d", param1);
  } else if (message == cwWinTimer) {
    0 <: message <: " " <: param2 <: "\n";
  } else if (message == cwWinClose) {
    0 <: message <: "\n";
    this.cwScreenWindow::handleMessage(source, message, param1, param2);
  }
}
)";

class LangWindowTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    gQel_MessageLoopLevel = 0;
  }
  void TearDown() override {
    harness.onIdle({});
    gQel_MessageLoopLevel = 0;
    WinenvTest::TearDown();
  }
  // The language window of the application (the first top-level child).
  static cQelScreenWindow *logWindow() {
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        return static_cast<cQelScreenWindow *>(c);
    return nullptr;
  }
  // Runs the steps one per idle turn of the loop; nothing more afterwards.
  void script(std::vector<std::function<void(HWND)>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness.onIdle([this] {
      cQelScreenWindow *w = logWindow();
      if (step_ >= steps_.size()) {
        // The loop should have ended: end it, so the test can report.
        ADD_FAILURE() << "the message loop still runs after the script";
        gQel_MessageLoopLevel = 0;
        PostMessage(nullptr, WM_NULL, 0, 0);
        return step_++ < steps_.size() + 3;
      }
      steps_[step_++](w ? w->toWindowHandle() : nullptr);
      return true;
    });
  }

  // Keys go to the window that has the focus.
  void type(HWND h, const char *text) {
    SetFocus(h);
    harness.typeText(text);
  }

  std::vector<std::function<void(HWND)>> steps_;
  std::size_t step_ = 0;
};

bool endsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The class is defined once for the whole run.
std::string defineLogWindow() {
  static std::string result = Qel_TestRunText(kLogWindow);
  return result;
}

} // namespace

TEST_F(LangWindowTest, TheOverrideReceivesEachEventWithItsCodeAndParameters) {
  ASSERT_EQ(defineLogWindow(), "");
  script({[&](HWND h) { harness.click(h, 10, 20); },
          [&](HWND h) { type(h, "a"); },
          [&](HWND) { harness.advance(20); },
          [&](HWND h) { type(h, "q"); }});
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cLogWin w = new cLogWin();
w.timerAdd(10, "tick");
app.doMessageLoop();
0 <: "after loop " <: (w.seen > 4) <: " " <: w.tag <: "\n";
)");
  EXPECT_EQ(out, "cwWinMouseDown 0 10,20\n"
                 "cwWinMouseUp 0 10,20\n"
                 "cwWinKeyDown 97 cwModifiersNone\n"
                 "cwWinTimer tick\n"
                 "cwWinKeyDown 113 cwModifiersNone\n"
                 "after loop 1 mine\n");
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_EQ(gQel_CurrentAppl, nullptr);
}

TEST_F(LangWindowTest, AHandlersErrorEndsTheLoopAndReachesTheCallerOfDoMessageLoop) {
  ASSERT_EQ(defineLogWindow(), "");
  script({[&](HWND h) { type(h, "e"); }});
  char *sp = gQel_SP;
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cLogWin w = new cLogWin();
void runLoop(cwApplication a) { try { a.doMessageLoop(); } catch e { 0 <: "caught: " <: e.text() <: "\n"; } }
runLoop(app);
0 <: "then " <: w.seen <: "\n";
)");
  // The interpreter reports the error where the handler's call ends; the
  // program's catch then receives it.
  EXPECT_EQ(out.substr(0, 33), "cwWinKeyDown 101 cwModifiersNone\n");
  EXPECT_NE(out.find("caught: handler failed on 101\nthen "), std::string::npos) << out;
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_EQ(Qel_DeferredEventDepth(), 0);
  EXPECT_EQ(gQel_CurrentAppl, nullptr);
  EXPECT_EQ(gQel_SP, sp);
  // Uncaught, the error ends the program's statement; the core is usable after.
  script({[&](HWND h) { type(h, "e"); }});
  out = Qel_TestRunText("cwApplication app2 = new cwApplication(\"again\");\ncLogWin w2 = new cLogWin();\n"
                        "app2.doMessageLoop();\n");
  EXPECT_EQ(out.substr(0, 33), "cwWinKeyDown 101 cwModifiersNone\n");
  EXPECT_TRUE(endsWith(out, "error: handler failed on 101")) << out;
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_EQ(gQel_SP, sp);
  EXPECT_EQ(Qel_TestRunText("0 <: 6 * 7 <: \"\\n\";"), "42\n");
}

TEST_F(LangWindowTest, AnInheritedCallRunsTheNativeHandling) {
  ASSERT_EQ(defineLogWindow(), "");
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app");
cLogWin w = new cLogWin();
w.close();
0 <: w.isDestroyed() <: "\n";
w.show();
)");
  EXPECT_EQ(out.substr(0, 16), "cwWinClose\nTRUE\n");
  EXPECT_TRUE(endsWith(out, "error: Attempt to call method of destroyed window")) << out;
}

TEST_F(LangWindowTest, APlainScreenWindowGetsTheNativeHandling) {
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app");
cwScreenWindow s = new cwScreenWindow("plain", 0, 0, 2, 1);
s.close();
0 <: s.isDestroyed() <: " " <: s.title() <: "\n";
)");
  EXPECT_EQ(out.substr(0, 5), "TRUE ");
  EXPECT_TRUE(endsWith(out, "error: Attempt to call method of destroyed window")) << out;
}

TEST_F(LangWindowTest, TheNativeSizesLeaveRoomForASubclasssFields) {
  struct Row {
    short id;
    std::size_t size;
  } rows[] = {{kQelIDWindow, sizeof(cQelWindow)},
              {kQelIDScreenWindow, sizeof(cQelProxyScreenWindow)},
              {kQelIDDialogWindow, sizeof(cQelUserDialogWindow)},
              {kQelIDApplication, sizeof(cQelUserApplication)}};
  for (const Row &r : rows) {
    auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[r.id]);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ssym_fieldbytes, static_cast<std::int32_t>(r.size)) << r.id;
  }
}
