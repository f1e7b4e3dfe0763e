// The prompt dialog: its two layouts, its labels, and the answers of OK,
// Return and Cancel, typed into on the headless display.
#include "dialog_fixture.h"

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
#include "winenv/wprompt.h"
#include "winenv/wpushb.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"

#include <functional>
#include <string>

using namespace winenvtest;

namespace {

// Checks the prompt dialog by measuring its controls and by playing the user inside its modal
// loop. Layout tests create the dialog without running it and compare client-area boxes with fixed
// numbers. Answer tests set up the user's actions as an idle handler first, because the modal call
// returns only when the dialog ends, and then read the answer before destroying the dialog. The
// last group calls Qel_PromptForText, which makes and runs a dialog by itself and depends on the
// shared WindowsEnabled flag.
struct Box {
  int x, y, width, height;
};

class PromptTest : public DialogTest {
protected:
  // Where a control sits in the dialog's client area.
  static Box placeOf(cQelWindow *control) {
    RECT r;
    HWND h = control->toWindowHandle();
    GetWindowRect(h, &r);
    // A RECT is laid out as two POINTs, so one call with a count of 2 converts both corners from
    // the screen to the parent's client area.
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  static Box clientOf(cQelPromptDialogWindow *dialog) {
    RECT r;
    GetClientRect(dialog->toWindowHandle(), &r);
    return {0, 0, r.right, r.bottom};
  }
  static std::string labelOf(cQelPushButton *button) {
    char text[32] = "";
    GetWindowText(button->toWindowHandle(), text, sizeof text);
    return text;
  }
  // A null text becomes "<null>", so a test can tell it from an entry that is merely empty.
  static std::string entryText(cQelPromptDialogWindow *dialog) {
    char *text = dialog->myEntry->text();
    return text ? text : "<null>";
  }
  // Runs the dialog's modal loop with `user` done once it waits.
  void runWith(cQelPromptDialogWindow *dialog, std::function<void()> user) {
    // The handler acts once: true says it did something, false that nothing is left to do. `done`
    // is set before user() runs, so that a nested idle run, as LooksAsDrawn makes, can't start the
    // same actions again.
    harness.onIdle([user, done = false]() mutable {
      if (done)
        return false;
      done = true;
      user();
      return true;
    });
    dialog->doModal();
    // The stored handler holds references to the calling test's locals, so it must be gone before
    // they are.
    harness.onIdle({});
  }
  // The answer as text, "<none>" for none.
  static std::string answerOf(cQelPromptDialogWindow *dialog) {
    char *text = dialog->answer();
    return text ? text : "<none>";
  }
};

TEST_F(PromptTest, AShortMessageKeepsTheBasicLayout) {
  cQelPromptDialogWindow *d = Qel_PromptDialogWindow(app, "Name", 999, 999, "Your name:", "", nullptr, "");
  // The vertical places follow from each other: the entry at 60 is 24 high, the separator comes 10
  // below it at 94, and the buttons 10 below that at 104. The entry keeps 10 free on both sides of
  // the 400 width.
  Box c = clientOf(d), entry = placeOf(d->myEntry), sep = placeOf(d->mySeparator);
  Box ok = placeOf(d->myOkButton), cancel = placeOf(d->myCancelButton);
  EXPECT_EQ(c.width, 400);
  EXPECT_EQ(c.height, 138);
  EXPECT_EQ(entry.x, 10);
  EXPECT_EQ(entry.y, 60);
  EXPECT_EQ(entry.width, 380);
  EXPECT_EQ(sep.y, 94);
  EXPECT_EQ(sep.width, 400);
  EXPECT_EQ(ok.x, 20);
  EXPECT_EQ(ok.y, 104);
  EXPECT_EQ(cancel.x, 310);
  EXPECT_EQ(cancel.y, 104);
  EXPECT_EQ(labelOf(d->myOkButton), "OK") << "an empty label";
  EXPECT_EQ(labelOf(d->myCancelButton), "Cancel") << "a missing label";
  EXPECT_EQ(entryText(d), "") << "an empty default";
  EXPECT_FALSE(d->myVisible) << "hidden until run";
  RECT frame;
  GetWindowRect(d->toShellWindowHandle(), &frame);
  EXPECT_EQ(frame.left, app->xPos() + 40) << "placed by the parent, not by x";
  EXPECT_EQ(frame.top, app->yPos() + 40);
  d->destroy();
}

TEST_F(PromptTest, ALargeMessageGrowsTheDialog) {
  std::string line(90, 'W');
  std::string message = line + "\nsecond line\nthird line\nfourth line";
  cQelPromptDialogWindow *d = Qel_PromptDialogWindow(app, "Long", 0, 0, message.c_str(), "Go", "Stop", "x");
  Box text = placeOf(d->myMessageText);
  // Stops here unless the message really exceeds the basic 380 by 40 text area in both directions,
  // as otherwise the growth below would not be tested.
  ASSERT_GT(text.width, 380);
  ASSERT_GT(text.height, 40);
  // The excess moves or stretches the rest. A text 500 wide gives dx = 120, so the client area is
  // 520 wide and Cancel sits at 430, while OK stays at x = 20.
  int dx = text.width - 380, dy = text.height - 40;
  Box c = clientOf(d), entry = placeOf(d->myEntry), sep = placeOf(d->mySeparator);
  Box ok = placeOf(d->myOkButton), cancel = placeOf(d->myCancelButton);
  EXPECT_EQ(c.width, 400 + dx);
  EXPECT_EQ(c.height, 138 + dy);
  EXPECT_EQ(entry.y, 60 + dy);
  EXPECT_EQ(entry.width, 380 + dx);
  EXPECT_EQ(entry.height, 24);
  EXPECT_EQ(sep.y, 94 + dy);
  EXPECT_EQ(sep.width, 400 + dx);
  EXPECT_EQ(ok.x, 20);
  EXPECT_EQ(ok.y, 104 + dy);
  EXPECT_EQ(cancel.x, 310 + dx);
  EXPECT_EQ(cancel.y, 104 + dy);
  EXPECT_EQ(labelOf(d->myOkButton), "Go");
  EXPECT_EQ(labelOf(d->myCancelButton), "Stop");
  EXPECT_EQ(entryText(d), "x") << "the default text";
  d->destroy();
}

TEST_F(PromptTest, EachWayOfEndingGivesItsAnswer) {
  struct Case {
    const char *name;
    const char *typed;
    int end; // 0 OK clicked, 1 Return pressed, 2 Cancel clicked, 3 closed
    const char *expected;
  };
  // The default is "def". Typing "abc" at position 0 gives "abcdef", and typing "xy" at position 3
  // gives "defxy". Cancelling or closing gives no answer at all, even though text was typed.
  const Case cases[] = {
      {"ok", "abc", 0, "abcdef"},
      {"return", "xy", 1, "defxy"},
      {"cancel", "abc", 2, "<none>"},
      {"close", "abc", 3, "<none>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cQelPromptDialogWindow *d = Qel_PromptDialogWindow(app, "Ask", 0, 0, "Text:", nullptr, nullptr, "def");
    runWith(d, [&] {
      // Typed keys go to the window with the focus, and no click precedes them, so the entry must
      // have the focus as soon as the dialog waits.
      EXPECT_EQ(GetFocus(), d->myEntry->toWindowHandle());
      EXPECT_TRUE(d->myVisible);
      // Typing at the start (ok) or at the end (return) of the default.
      d->myEntry->selectionPosSet(c.end == 1 ? 3 : 0, c.end == 1 ? 3 : 0);
      harness.typeText(c.typed);
      if (c.end == 0)
        harness.click(d->myOkButton->toWindowHandle(), 5, 5);
      else if (c.end == 1)
        harness.keyPress(VK_RETURN);
      else if (c.end == 2)
        harness.click(d->myCancelButton->toWindowHandle(), 5, 5);
      else
        SendMessage(d->toShellWindowHandle(), WM_CLOSE, 0, 0);
    });
    // The dialog object outlives its modal loop, even when ended by WM_CLOSE: the answer is read
    // from it first and destroy() comes last in all four cases.
    EXPECT_EQ(answerOf(d), c.expected);
    d->destroy();
  }
}

TEST_F(PromptTest, PromptForTextRunsTheDialogOverTheDefaultParent) {
  // runWith needs a dialog pointer, and here the dialog exists only inside Qel_PromptForText, so
  // the handler is installed directly and works through the keyboard alone.
  harness.onIdle([this, done = false]() mutable {
    if (done)
      return false;
    done = true;
    harness.typeText("note");
    harness.keyPress(VK_RETURN);
    return true;
  });
  // The tests run as without windows; this one has them.
  std::int16_t windows = gQel->WindowsEnabled;
  gQel->WindowsEnabled = 1;
  char *text = Qel_PromptForText(nullptr, 20, 20, const_cast<char *>("Check in Prompt"),
                                 const_cast<char *>("Comment:"), nullptr, nullptr, nullptr);
  // gQel is shared by the tests, so the flag is put back before the first assertion that could
  // leave the test.
  gQel->WindowsEnabled = windows;
  harness.onIdle({});
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "note");
}

TEST_F(PromptTest, WithoutWindowsPromptForTextIsACancel) {
  std::int16_t windows = gQel->WindowsEnabled;
  gQel->WindowsEnabled = 0;
  // No user is set up here, so a dialog that did open would have nobody to end it. The default "x"
  // must not come back as the answer either.
  char *text = Qel_PromptForText(app, 20, 20, nullptr, const_cast<char *>("Comment:"), nullptr, nullptr,
                                 const_cast<char *>("x"));
  gQel->WindowsEnabled = windows;
  EXPECT_EQ(text, nullptr);
}

TEST_F(PromptTest, LooksAsDrawn) {
  cQelPromptDialogWindow *d = Qel_PromptDialogWindow(
      app, "Goto Line", 0, 0, "Enter line, char to Specify New Position", nullptr, nullptr, "12");
  runWith(d, [&] {
    // Lets pending painting finish before the picture is compared. The click on Cancel afterwards
    // is what lets doModal return.
    harness.runUntilIdle();
    matchesGolden(d->toShellWindowHandle(), "prompt");
    harness.click(d->myCancelButton->toWindowHandle(), 5, 5);
  });
  d->destroy();
}

} // namespace
