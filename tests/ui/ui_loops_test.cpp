// The message loops of the application and of language dialogs as language
// programs see them: close without and with an override, nested loops and
// their refusals, the button that ends a modal loop, the modal filter and
// an error that leaves a modal loop.
#include "ui_fixture.h"

#include "ui/udialog.h"
#include "winenv/wpushb.h"

using namespace uitest;

namespace {

// A window that reports what reaches it: 'n' runs a nested loop, 'x' ends
// the innermost loop, 'd' tries a second doMessageLoop; keep != 0 keeps
// the window on close.
const char *const kProbe = R"(
class cProbe : cwScreenWindow {
  long keep;
  cProbe(long k);
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cProbe::cProbe(long k) : cwScreenWindow("probe", 0, 0, 200, 100, TRUE, cwWinDefaultStyle, cwCoordsPixels) {
  keep = k;
}
void cProbe::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  cwApplication app = cwCurrentApplication;
  cException e;
  if (message == cwWinClose) {
    0 <: "close\n";
    if (keep == 0) this.cwScreenWindow::handleMessage(source, message, param1, param2);
  } else if (message == cwWinMouseDown) {
    0 <: "down\n";
  } else if (message == cwWinKeyDown) {
    if (param1 == 110) { 0 <: "inner start\n"; app.doSubMessageLoop(); 0 <: "inner end\n"; }
    if (param1 == 120) app.endMessageLoop();
    if (param1 == 100) { try { app.doMessageLoop(); } catch e { 0 <: e.text() <: "\n"; } }
  }
}
class cFailDlg : cwDialogWindow {
  cFailDlg();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cFailDlg::cFailDlg() : cwDialogWindow(NIL, "fail", 0, 0, 150, 80, FALSE, cwWinDefaultDialogStyle, cwCoordsPixels) {}
void cFailDlg::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  if (message == cwWinClose) cError("close refused");
}
)";

// A program text creates the windows, the C++ side looks them up among topWindows(), and script()
// supplies the clicks, keys and closes for the next Qel_TestRunText, whose message loop would
// otherwise wait for input. The script therefore has to be set before the run that enters the
// loop. Language variables such as app, p and d outlive the run that declared them, so a later run
// can start the loop on them. Several tests finish by checking gQel_MessageLoopLevel or
// gQel_ModalDialog, the shared state a loop must put back when it ends.
class LoopTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // SetUp runs for every test, but the static defines the probe classes once per process. Its
    // stored output is checked again each time, so a failed definition fails every test.
    static std::string defined = Qel_TestRunText(kProbe);
    ASSERT_EQ(defined, "");
  }
  void typeInto(cQelScreenWindow *w, const char *text) {
    // Typed keys go to the window with the focus. They reach kProbe as character codes: 'n' is
    // 110, 'x' is 120 and 'd' is 100.
    SetFocus(w->toWindowHandle());
    harness.typeText(text);
  }
  static cQelUserDialogWindow *dialogWindow() {
    for (cQelScreenWindow *w : topWindows())
      if (auto *d = dynamic_cast<cQelUserDialogWindow *>(w))
        return d;
    return nullptr;
  }
  static cQelScreenWindow *probe() {
    // The first top window that is not a dialog is taken for the probe, so a test must not put
    // another plain window ahead of it.
    for (cQelScreenWindow *w : topWindows())
      if (!dynamic_cast<cQelDialogWindow *>(w))
        return w;
    return nullptr;
  }
  static void closeModal() {
    // The pointer is null when no modal loop runs, so this belongs in a script step, not before or
    // after the run.
    auto *d = static_cast<cQelScreenWindow *>(gQel_ModalDialog);
    ASSERT_NE(d, nullptr);
    // Posting returns at once. The close is handled when the modal loop fetches it, not inside the
    // script step.
    PostMessage(d->toShellWindowHandle(), WM_CLOSE, 0, 0);
  }
};

TEST_F(LoopTest, CloseDestroysWithoutAnOverrideAndKeepsWhenTheOverrideSaysSo) {
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app");
cProbe gone = new cProbe(0);
gone.close();
0 <: gone.isDestroyed() <: "\n";
cProbe kept = new cProbe(1);
kept.close();
0 <: kept.isDestroyed() <: "\n";
)");
  // The handler prints "close" in both cases. With keep 0 it passes the message on to
  // cwScreenWindow, which destroys the window; with keep 1 it stops there.
  EXPECT_EQ(out, "close\nTRUE\nclose\nFALSE\n");
}

TEST_F(LoopTest, NestedLoopsEndInOrderAndRefuseOutOfTurn) {
  ASSERT_EQ(Qel_TestRunText("cwApplication app = new cwApplication(\"app\", 0, 0, 4, 3);\n"
                            "cProbe p = new cProbe(0);\n"),
            "");
  cQelScreenWindow *w = probe();
  ASSERT_NE(w, nullptr);
  // The steps in order: 'd' is refused inside the outer loop, 'n' starts the inner loop, the first
  // 'x' ends the inner one and the second 'x' the outer one. Without the last step the outer loop
  // would go on waiting.
  script({[&] { typeInto(w, "d"); }, [&] { typeInto(w, "n"); }, [&] { typeInto(w, "x"); },
          [&] { typeInto(w, "x"); }});
  // This call is refused before any loop starts, so the four steps are still unused when
  // doMessageLoop() runs below.
  std::string out = Qel_TestRunText("app.doSubMessageLoop();\n");
  EXPECT_TRUE(
      endsWith(out, "error: You cannot call doSubMessageLoop() without having first called doMessageLoop()"))
      << out;
  out = Qel_TestRunText("app.doMessageLoop();\n0 <: \"outer end\\n\";\n");
  // The refusal inside the handler is reported where it is raised, then caught.
  EXPECT_TRUE(endsWith(out, "You cannot call doMessageLoop() twice\ninner start\ninner end\nouter end\n"))
      << out;
  // Two loops were entered and two refused; the level must be back at 0, or a later
  // doMessageLoop() would count as a second one.
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
}

TEST_F(LoopTest, AClickedButtonEndsTheModalLoopAndIsItsLastControl) {
  ASSERT_EQ(Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\n"
                            "cwDialogWindow d = new cwDialogWindow(NIL, \"ask\", 0, 0, 200, 100, FALSE, "
                            "cwWinDefaultDialogStyle, cwCoordsPixels);\n"),
            "");
  cQelUserDialogWindow *d = dialogWindow();
  ASSERT_NE(d, nullptr);
  Qel_PushButton(d, 10, 10, 60, 24, 1);
  // Two buttons are needed: with one, the first and last child would be the same and the
  // comparison below would prove nothing.
  cQelPushButton *second = Qel_PushButton(d, 100, 10, 60, 24, 1);
  script({[&] { harness.click(second->toWindowHandle(), 5, 5); }});
  std::string out = Qel_TestRunText(R"(
d.doModal();
0 <: (d.lastControl() == d.lastChild()) <: " " <: (d.lastControl() == d.firstChild()) <: " " <: d.isVisible() <: "\n";
)");
  // The last control is the last child and not the first, and the end of the modal loop has hidden
  // the dialog without destroying it.
  EXPECT_EQ(out, "1 0 FALSE\n");
  EXPECT_EQ(d->lastControl(), second);
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
}

TEST_F(LoopTest, AClickElsewhereBeepsDuringAModalLoopUntilThatWindowIsModeless) {
  ASSERT_EQ(Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\n"
                            "cProbe p = new cProbe(0);\n"
                            "cwDialogWindow d = new cwDialogWindow(NIL, \"ask\", 300, 0, 200, 100, FALSE, "
                            "cwWinDefaultDialogStyle, cwCoordsPixels);\n"),
            "");
  cQelScreenWindow *w = probe();
  ASSERT_NE(w, nullptr);
  // The counter is a running total, so the test compares against its value at the start.
  int beeps = wintest::Harness::beepCount();
  script({[&] { harness.click(w->toWindowHandle(), 10, 10); }, [&] { closeModal(); }});
  // The empty output shows that the click never reached the probe's handler, which would have
  // printed "down".
  EXPECT_EQ(Qel_TestRunText("d.doModal();\n"), "");
  EXPECT_EQ(wintest::Harness::beepCount(), beeps + 1);

  script({[&] { harness.click(w->toWindowHandle(), 10, 10); }, [&] { closeModal(); }});
  // The same dialog runs modally a second time. The click now gets through to the probe, and the
  // beep count stays where the first half left it.
  EXPECT_EQ(Qel_TestRunText("p.modelessSet(TRUE);\nd.doModal();\n"), "down\n");
  EXPECT_EQ(wintest::Harness::beepCount(), beeps + 1);
}

TEST_F(LoopTest, AnErrorOfAHandlerHidesTheDialogAndReachesTheCallerOfDoModal) {
  ASSERT_EQ(
      Qel_TestRunText("cwApplication app = new cwApplication(\"app\");\ncFailDlg fd = new cFailDlg();\n"),
      "");
  script({[&] { closeModal(); }});
  // The handler raises its error instead of closing, so the dialog can only have been hidden by
  // the error leaving doModal(). The report printed when the error is raised comes before
  // "caught", hence the comparison of the end alone.
  std::string out = Qel_TestRunText(R"(
void runModal(cFailDlg f) { try { f.doModal(); } catch e { 0 <: "caught " <: e.text() <: "\n"; } }
runModal(fd);
0 <: fd.isVisible() <: "\n";
)");
  EXPECT_TRUE(endsWith(out, "caught close refused\nFALSE\n")) << out;
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
  EXPECT_EQ(gQel_ModalDialog, nullptr);
}

TEST_F(LoopTest, WithDestroyUserWindowsSetTheWindowsGoAtTheEndOfATopLevelRun) {
  gQel->DestroyUserWindows = 1;
  // The third statement already finds both objects destroyed, although all three are in one text:
  // each top-level statement returns to top level by itself, and the windows go at that point.
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app");
cwScreenWindow s = new cwScreenWindow("s", 0, 0, 2, 1);
0 <: s.isDestroyed() <: " " <: app.isDestroyed() <: " " <: (cwCurrentApplication == NIL) <: "\n";
)");
  EXPECT_EQ(out, "TRUE TRUE 1\n");
  // With the setting off the same statements leave the window alive and app2 current.
  gQel->DestroyUserWindows = 0;
  out = Qel_TestRunText(R"(
cwApplication app2 = new cwApplication("app");
cwScreenWindow s2 = new cwScreenWindow("s", 0, 0, 2, 1);
0 <: s2.isDestroyed() <: " " <: (cwCurrentApplication == app2) <: "\n";
)");
  EXPECT_EQ(out, "FALSE 1\n");
}

} // namespace
