// Language programs that subclass the native window classes: events from
// the harness reach their handleMessage overrides with the codes and
// parameters of the event vocabulary, errors of a handler end the message
// loop and reach the caller of doMessageLoop, and the class table leaves
// room for a subclass's fields.
#include "winenv_fixture.h"

#include "../support/userlibs.h"

#include "corelang/langexec.h"
#include "corelang/sym.h"
#include "graphics/point.h"
#include "ui/uappl.h"
#include "ui/udialog.h"
#include "ui/uevents.h"
#include "ui/uutils.h"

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

// Fixture for tests whose program text runs through Qel_TestRunText. Such a program sits inside
// doMessageLoop while input has to arrive, so script() supplies that input from the harness's idle
// callback. The loop level is a global, so it is set to 0 on both sides of a test and a failed
// test cannot leave its level to the next.
class LangWindowTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    gQel_MessageLoopLevel = 0;
  }
  void TearDown() override {
    // The idle callback holds this fixture and steps that refer to locals of the test body, so it
    // is replaced before the base class tears down.
    harness.onIdle({});
    gQel_MessageLoopLevel = 0;
    WinenvTest::TearDown();
  }
  // The language window of the application (the first top-level child).
  static cQelScreenWindow *logWindow() {
    // Without an application the walk starts at null and the result is null, which script() passes
    // on to the step as a null handle.
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        return static_cast<cQelScreenWindow *>(c);
    return nullptr;
  }
  // Runs the steps one per idle turn of the loop; nothing more afterwards.
  void script(std::vector<std::function<void(HWND)>> steps) {
    // A second call within one test starts again at step 0, which lets a test run two programs one
    // after the other.
    steps_ = std::move(steps);
    step_ = 0;
    // The window is looked up anew on each turn because script() is called before the program that
    // creates the window has run.
    harness.onIdle([this] {
      cQelScreenWindow *w = logWindow();
      if (step_ >= steps_.size()) {
        // The loop should have ended: end it, so the test can report.
        ADD_FAILURE() << "the message loop still runs after the script";
        // Setting the level to 0 is what ends a loop here. The posted message gives a loop that
        // waits for input something to wake up for, so that it can see the new level.
        gQel_MessageLoopLevel = 0;
        PostMessage(nullptr, WM_NULL, 0, 0);
        // Bounds the true answers after the script. With two steps the result is true for step_ 2,
        // 3 and 4 and false from 5 on.
        return step_++ < steps_.size() + 3;
      }
      // step_ is advanced before the step's body runs. If the step's input leads back into this
      // callback, or an error jumps out of it, the same step is not run a second time.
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

// The size test comes first because the subtraction is unsigned and would wrap around for a text
// shorter than the ending. Tests use this for errors, since the events printed by the handler come
// before the error text.
bool endsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The class is defined once for the whole run.
std::string defineLogWindow() {
  // Whichever test comes first runs the definition and later ones get the stored text, so the
  // tests can run alone or in any order. If the definition fails, each test that asserts on this
  // result reports it.
  static std::string result = Qel_TestRunText(kLogWindow);
  return result;
}

} // namespace

TEST_F(LangWindowTest, TheOverrideReceivesEachEventWithItsCodeAndParameters) {
  ASSERT_EQ(defineLogWindow(), "");
  // The steps are queued before the program starts, since the program does not return until the
  // 'q' of the last step has made the handler call endMessageLoop. The advance by 20 passes the
  // timer's interval of 10, and one tick line is expected from it.
  script({[&](HWND h) { harness.click(h, 10, 20); }, [&](HWND h) { type(h, "a"); },
          [&](HWND) { harness.advance(20); }, [&](HWND h) { type(h, "q"); }});
  // The handler also counts events that it does not print, so the program compares seen with 4
  // instead of printing it: the five printed events alone bring it to 5. The tag shows that a
  // subclass field keeps its value through the loop.
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cLogWin w = new cLogWin();
w.timerAdd(10, "tick");
app.doMessageLoop();
0 <: "after loop " <: (w.seen > 4) <: " " <: w.tag <: "\n";
)");
  // The window was made with cwCoordsPixels, so the click at 10, 20 comes back as the same
  // numbers. Key events carry the character code in param1: 97 for 'a' and 113 for 'q'.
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
  // The interpreter's stack pointer before the run. An error leaves the handler and the native
  // loop without their normal returns, so the later comparisons with sp show that nothing stays
  // behind on the stack.
  char *sp = gQel_SP;
  // The try stands in a function, so the error has to pass from the handler through the native
  // loop into the frame of runLoop. The statement after the call shows that the program then goes
  // on normally.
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
  // The text is searched for, not compared whole, because the interpreter's own report comes
  // before it. The count after "then " is left open, as seen includes events that the handler does
  // not print.
  EXPECT_NE(out.find("caught: handler failed on 101\nthen "), std::string::npos) << out;
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  // The key may have been handled inside a drain of the deferred queue. A depth that stayed above
  // 0 would count against the nesting limit of later drains.
  EXPECT_EQ(Qel_DeferredEventDepth(), 0);
  EXPECT_EQ(gQel_CurrentAppl, nullptr);
  EXPECT_EQ(gQel_SP, sp);
  // Uncaught, the error ends the program's statement; the core is usable after.
  script({[&](HWND h) { type(h, "e"); }});
  // The same error without a catch. The program text ends at doMessageLoop, so the error message
  // is the last thing in the output.
  out = Qel_TestRunText("cwApplication app2 = new cwApplication(\"again\");\ncLogWin w2 = new cLogWin();\n"
                        "app2.doMessageLoop();\n");
  EXPECT_EQ(out.substr(0, 33), "cwWinKeyDown 101 cwModifiersNone\n");
  EXPECT_TRUE(endsWith(out, "error: handler failed on 101")) << out;
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_EQ(gQel_SP, sp);
  // A plain calculation after the uncaught error shows that the interpreter still accepts and runs
  // new text.
  EXPECT_EQ(Qel_TestRunText("0 <: 6 * 7 <: \"\\n\";"), "42\n");
}

TEST_F(LangWindowTest, AnInheritedCallRunsTheNativeHandling) {
  ASSERT_EQ(defineLogWindow(), "");
  // close() sends cwWinClose to the override, which prints it and then calls the inherited
  // handleMessage. That inherited call is what destroys the window. isDestroyed() may still be
  // asked afterwards, while show() raises the error.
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
  // There is no override here, so close() goes straight to the native handling. The output
  // statement prints "TRUE " before title() raises its error, which is why the first five
  // characters are checked separately from the ending.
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
  // Pairs a class number with the C++ type that is really created for it. For screen windows,
  // dialogs and applications that is the proxy or user class, which may be larger than its base.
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
    // The class table has to state the full size of the native object, because the fields of a
    // language subclass are placed after it. With a smaller number, fields such as seen and tag
    // would overlap native members.
    EXPECT_EQ(cls->ssym_fieldbytes, static_cast<std::int32_t>(r.size)) << r.id;
  }
}

// ---- Handler calls to events, as a compiled subclass sees them ----

namespace {

// The arguments of one handleMessage call as they came in. A pointer inside param2 is not
// followed, so what it points to can change after the event was recorded, as the mouse events
// below show.
struct Event {
  std::int32_t flag;
  cQelObject *source;
  std::int32_t message;
  std::int32_t param1;
  Any param2;
};

// A compiled subclass: it overrides the native handleMessage and records.
class RecordingWindow : public cQelProxyScreenWindow {
public:
  RecordingWindow() : cQelProxyScreenWindow("rec", 10, 10, 300, 200, 1, 15, 0) {}
  // The inherited handleMessage is not called, so the native reaction to an event does not take
  // place. A close therefore records its event and leaves the window alive.
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override {
    events.push_back({flag, source, message, param1, param2});
    if (message == 112 && closeAgain) {
      // Calls close() again from inside the handling of 112, the close event. The inner call has
      // to return 0 without sending another event, otherwise this would recurse.
      EXPECT_EQ(close(), 0);
    }
  }
  std::vector<Event> events;
  bool closeAgain = false;
};

} // namespace

TEST_F(LangWindowTest, HandlerCallsBecomeEventsWithTheVocabularysParameters) {
  Qel_DefaultUserApplication();
  auto *w = new RecordingWindow();
  // Creating the window causes events of its own. They are delivered and then cleared, so the
  // counts below cover just the direct handler calls.
  harness.runUntilIdle();
  Qel_DispatchDeferredEvents();
  w->events.clear();

  // The last argument selects the event: 1 gives message 108 and 0 gives 109. The argument before
  // it is the modifier value that arrives in param2.
  w->handleChar('x', 1, 1);
  w->handleChar('x', 1, 0);
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[0].message, 108);
  EXPECT_EQ(w->events[1].message, 109);
  EXPECT_EQ(w->events[0].param1, 'x');
  // The modifiers come typed as the enumeration, not as long.
  EXPECT_EQ(w->events[0].param2.typeCode(), static_cast<short>(Qel_WindowEnumType("cwKeyboardModifiers")));
  EXPECT_EQ(w->events[0].param2.payloadLong(), 1);

  // Two mouse events carry the same point, moved; pixels are user units here.
  w->events.clear();
  w->handleMouseDown(5, 6, 128);
  w->handleMouseMotion(7, 8, 128);
  ASSERT_EQ(w->events.size(), 2u);
  // Equal bits mean that both events hold the same pointer. The point was moved from 5, 6 to 7, 8
  // by the second call, so a handler that needs the coordinates later has to copy them.
  EXPECT_EQ(w->events[0].param2.bits(), w->events[1].param2.bits());
  auto *pt = static_cast<cQelPoint *>(w->events[1].param2.payloadPointer());
  EXPECT_EQ(pt->X(), 7);
  EXPECT_EQ(pt->Y(), 8);
  EXPECT_EQ(w->events[0].flag, 1);
  EXPECT_EQ(w->events[0].source, w);

  // Menu identifiers lose the toolkit's offset.
  w->events.clear();
  // 0x3000 is added to menu numbers on the native side; the event carries 0x3007 - 0x3000 = 7.
  w->handleMenuCommand(w, nullptr, nullptr, 0x3000 + 7, 1);
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].message, 110);
  EXPECT_EQ(w->events[0].param1, 7);

  // A close while its cwWinClose is handled sends nothing more.
  w->events.clear();
  w->closeAgain = true;
  // The outer close sends the one event, and the nested close in the handler adds none. The window
  // survives because the override does not pass the event on.
  EXPECT_EQ(w->close(), 0);
  EXPECT_EQ(w->events.size(), 1u);
  EXPECT_FALSE(w->isDestroyed());
  w->closeAgain = false;

  // A focus report from a child records it only when it gained the focus.
  auto *edit = new TestControl(w, 4, 10, 10);
  // For message 114 a param of 1 means the child gained the focus and 0 that it lost it. The loss
  // reported for the second control must not replace the first one in myFocusChild, yet it still
  // arrives as an event with that control as its source.
  w->handleChildNotify(edit, 114, 1, nullptr);
  EXPECT_EQ(w->myFocusChild, edit);
  auto *other = new TestControl(w, 4, 10, 40);
  w->handleChildNotify(other, 114, 0, nullptr);
  EXPECT_EQ(w->myFocusChild, edit);
  EXPECT_EQ(w->events.back().source, other);
}

TEST_F(LangWindowTest, RedrawsAndResizesOfALanguageWindowArriveThroughTheQueue) {
  Qel_DefaultUserApplication();
  auto *w = new RecordingWindow();
  harness.runUntilIdle();
  Qel_DispatchDeferredEvents();
  w->events.clear();
  // The updates span 1 to 31 and 20 to 50 in x, so the merged one starts at 1 and is 50 - 1 = 49
  // wide. With the resize that makes two queued events from three calls.
  w->handleContentRedraw(1, 2, 30, 40);
  w->handleContentRedraw(20, 2, 30, 40);
  w->handleContentResize(120, 80);
  // The handler calls only queue. Nothing reaches handleMessage before the dispatch below.
  EXPECT_TRUE(w->events.empty());
  EXPECT_EQ(Qel_DeferredEventCount(), 2);
  Qel_DispatchDeferredEvents();
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[0].message, 106);
  // Both rectangles are read after the whole dispatch and still differ, 49 and 120 wide, so unlike
  // the mouse point they are not shared between events.
  auto *r = static_cast<cQelRectangle *>(w->events[0].param2.payloadPointer());
  EXPECT_EQ(w->events[0].param2.typeCode(), kQelTypeRectangle);
  EXPECT_EQ(r->X(), 1);
  EXPECT_EQ(r->Width(), 49); // the union of both updates
  EXPECT_EQ(w->events[1].message, 111);
  r = static_cast<cQelRectangle *>(w->events[1].param2.payloadPointer());
  EXPECT_EQ(r->Width(), 120);
  EXPECT_EQ(r->Height(), 80);
}

TEST_F(LangWindowTest, TheTraceCountsOnPastTheLargestShortAndSkipsZero) {
  Qel_DefaultUserApplication();
  auto *w = new RecordingWindow();
  // TraceEvents is both the switch and the counter, and 0 means that tracing is off. Counting
  // therefore wraps from 32767 to -32768 and steps from -1 over 0 to 1, or tracing would switch
  // itself off. The header shows the number from before the step.
  struct Case {
    std::int16_t before, after;
    const char *header;
  } cases[] = {{32767, -32768, "EVENT  (32767) cwWinClose: "}, {-1, 1, "EVENT  (   -1) cwWinClose: "}};
  for (const Case &c : cases) {
    gQel->TraceEvents = c.before;
    testing::internal::CaptureStdout();
    Qel_TraceWindowEvent(w, w, 112, 0, Any(0));
    // The trace goes through the runtime's own console buffer, which has to be flushed before the
    // captured output is read.
    qelrt::consoleFlush();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gQel->TraceEvents, c.after);
    // rfind with position 0 can match at the start only, so this asks whether the output begins
    // with the header.
    EXPECT_EQ(out.rfind(c.header, 0), 0u) << out;
    EXPECT_NE(out.find("param1: [UNUSED]  param2: [UNUSED]\n"), std::string::npos) << out;
  }
  gQel->TraceEvents = 0;
}

// ---- The language dialog ----

TEST_F(LangWindowTest, ADialogsOverrideSeesItsInitAndCloseAndAnErrorLeavesItHidden) {
  // The override prints the event first, then may raise its error, and reaches the inherited
  // handling last. With failInit set, the native handling of cwWinDialogInit is therefore never
  // reached.
  static std::string defined = Qel_TestRunText(R"(
class cAskDlg : cwDialogWindow {
  long failInit;
  cAskDlg(long fail);
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cAskDlg::cAskDlg(long fail) : cwDialogWindow(NIL, "ask", 0, 0, 150, 80, FALSE, cwWinDefaultDialogStyle, cwCoordsPixels) {
  failInit = fail;
}
void cAskDlg::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  if (message == cwWinDialogInit || message == cwWinClose) 0 <: message <: "\n";
  if (message == cwWinDialogInit && failInit) cError("init refused");
  this.cwDialogWindow::handleMessage(source, message, param1, param2);
}
)");
  ASSERT_EQ(defined, "");
  // The step runs on an idle turn inside doModal, when gQel_ModalDialog is set. It closes the
  // dialog through its shell window, as a user would.
  script({[&](HWND) {
    PostMessage(static_cast<cQelScreenWindow *>(gQel_ModalDialog)->toShellWindowHandle(), WM_CLOSE, 0, 0);
  }});
  std::string out = Qel_TestRunText(R"(
cAskDlg d = new cAskDlg(0);
d.doModal();
0 <: "ended " <: d.isVisible() <: "\n";
)");
  EXPECT_EQ(out, "cwWinDialogInit\ncwWinClose\nended FALSE\n");
  // The script is used up by now, so an idle turn would report a failure. The error raised during
  // the init has to end doModal before its loop becomes idle.
  out = Qel_TestRunText(R"(
cAskDlg d2 = new cAskDlg(1);
d2.doModal();
)");
  EXPECT_EQ(out.rfind("cwWinDialogInit\n", 0), 0u) << out;
  EXPECT_TRUE(endsWith(out, "error: init refused")) << out;
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_EQ(gQel_ModalDialog, nullptr);
}

// ---- Binding ----

TEST_F(LangWindowTest, WhileABaseConstructorRunsItsClasssOverrideGetsTheEvents) {
  // While cOuter's constructor runs, the fields of cInner are not set up yet, so the event of that
  // show() has to go to cOuter's override. Once the base constructor has returned, cInner hides
  // the window and shows it again, and the same event then goes to cInner's override.
  std::string out = Qel_TestRunText(R"(
class cOuter : cwScreenWindow {
  cOuter();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cOuter::cOuter() : cwScreenWindow("outer", 0, 0, 100, 80, FALSE, cwWinDefaultStyle, cwCoordsPixels) { show(); }
void cOuter::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  if (message == cwWinDialogInit) 0 <: "outer\n";
}
class cInner : cOuter {
  cInner();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cInner::cInner() : cOuter() { hide(); show(); }
void cInner::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  if (message == cwWinDialogInit) 0 <: "inner\n";
}
cwApplication ctorApp = new cwApplication("app");
cInner ctorWin = new cInner();
)");
  EXPECT_EQ(out, "outer\ninner\n");
}

TEST_F(LangWindowTest, EntriesRefuseDestroyedWindowsAndBadColoursBeforeAnythingChanges) {
  // The cases share the objects es and ed and run in this order: ed.select() is refused because
  // the case before it destroyed ed. The colour limits 0.0 and 1.0 are themselves accepted, and
  // 1.01 is not.
  struct Case {
    const char *statement;
    const char *error; // "" when none
  } cases[] = {
      {"0 <: es.backgroundColorRGBSet(0.0, 1.0, 0.5) <: \"\\n\";", ""},
      {"es.backgroundColorRGBSet(0.0, 1.0, 1.01);", "Color values must be between 0.0 and 1.0"},
      {"es.focusSet(NIL);", ""},
      {"ed.destroy(); 0 <: ed.lastControl() == NIL <: \"\\n\";", ""},
      {"ed.select();", "Attempt to call method of destroyed window"},
  };
  ASSERT_EQ(Qel_TestRunText("cwApplication eApp = new cwApplication(\"app\");\n"
                            "cwScreenWindow es = new cwScreenWindow(\"s\", 0, 0, 2, 1);\n"
                            "cwDialogWindow ed = new cwDialogWindow(NIL, \"d\", 0, 0, 2, 1);\n"),
            "");
  for (const Case &c : cases) {
    std::string out = Qel_TestRunText(c.statement);
    if (*c.error)
      EXPECT_TRUE(endsWith(out, std::string("error: ") + c.error)) << c.statement << "\n" << out;
    else
      EXPECT_EQ(out.find("error"), std::string::npos) << c.statement << "\n" << out;
  }
  EXPECT_EQ(Qel_TestRunText("0 <: cwWindowPlatformType() <: \" \" <: cwWinSysFreeSpace() <: \"\\n\";"),
            "cwWinPlatformWin32 100\n");
}

TEST_F(LangWindowTest, TheMessageLoopsRefuseToStartOrEndOutOfTurn) {
  auto *app = cQelUserApplication::create("loops", 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(errorOf([&] { app->doSubMessageLoop(1); }),
            "You cannot call doSubMessageLoop() without having first called doMessageLoop()");
  // The level is set by hand to stand for a running loop, since a real doMessageLoop would not
  // return to the test. The modal dialog below is simulated in the same way.
  gQel_MessageLoopLevel = 1;
  EXPECT_EQ(errorOf([&] { app->doMessageLoop(); }), "You cannot call doMessageLoop() twice");
  auto *dialog = cQelUserDialogWindow::create(app, "modal", 0, 0, 100, 50, 0, 10, 0);
  gQel_ModalDialog = dialog;
  EXPECT_EQ(errorOf([&] { app->endMessageLoop(); }),
            "You cannot call endMessageLoop() while a modal dialog is active");
  // The refused call must leave the level as it was. Once the dialog is cleared, the same call
  // takes it from 1 to 0.
  EXPECT_EQ(gQel_MessageLoopLevel, 1);
  gQel_ModalDialog = nullptr;
  app->endMessageLoop();
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  // A close of the sensitive application ends every loop.
  gQel_MessageLoopLevel = 3;
  app->sensitiveSet();
  app->close();
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_FALSE(app->isDestroyed());
}
