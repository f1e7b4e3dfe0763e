// Alerts on template 800, the yes-or-no and three-way questions and the
// status box, answered by scripted input.
#include "dialog_fixture.h"

#include "corelang/env/envutils.h"
#include "corelang/langmain.h"
#include "winenv/walert.h"
#include "winenv/wstatict.h"
#include "winenv/wutils.h"

#include <cstring>

using namespace winenvtest;

namespace {

// Opens alerts, questions and status boxes and checks their answers, texts and layout. A modal box
// does not return until it is answered, so answer() must install its callback first; the callback
// gets the dialog's handle, inspects the box and clicks or types, and the result is read after the
// run. IDOK, IDCANCEL and 803 are the first, second and third buttons, and 801 is the message.
// Results differ by entry point: the alert object and the yes-or-no question give 1 for the first
// button and 0 for the second, the three-way question 1, 2 or 3.
class AlertTest : public DialogTest {};

TEST_F(AlertTest, AnErrorAlertShowsOnlyItsFirstButton) {
  cQelAlert *alert = Qel_Alert(app, "Trouble", 40, 50, kQelAlertError, "It broke", "OK", "Cancel", 1);
  RECT frame{};
  answer([&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(shows(dlg, IDOK));
    // The second text was given, but an alert of the error kind keeps that button hidden.
    EXPECT_FALSE(shows(dlg, IDCANCEL));
    EXPECT_FALSE(shows(dlg, 803));
    char text[64];
    GetWindowText(dlg, text, sizeof text);
    EXPECT_STREQ(text, "Trouble");
    GetDlgItemText(dlg, IDOK, text, sizeof text);
    EXPECT_STREQ(text, "OK");
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
    GetWindowRect(dlg, &frame);
    clickItem(dlg, IDOK);
  });
  // Set to a known value so the check after the run shows that doModal leaves the flag as it was.
  gQel_ModalDialogFlag = 0;
  alert->doModal();
  EXPECT_EQ(alert->myResult, 1);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 50);
  EXPECT_EQ(gQel_ModalDialogFlag, 0);
  EXPECT_EQ(alert->myMessage, nullptr) << "the texts go when the box has run";
  alert->destroy();
}

TEST_F(AlertTest, ThreeWayAlertAnswersByButton) {
  struct Case {
    const char *third;
    int click; // the button the user presses
    bool secondShows;
    int expected;
  };
  const Case cases[] = {
      {"Discard", 803, false, 3}, // third text equal to the second: buttons 1 and 3
      {"Discard", IDOK, false, 1},
      {"Later", IDCANCEL, true, 2},
      {"Later", 803, true, 3},
  };
  for (const Case &c : cases) {
    // Starts as the wrong answer, so the check below fails if the callback never ran.
    bool secondShows = !c.secondShows;
    answer([&](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      secondShows = shows(dlg, IDCANCEL);
      EXPECT_TRUE(shows(dlg, IDOK));
      EXPECT_TRUE(shows(dlg, 803));
      EXPECT_FALSE(GetWindowLongPtr(dlg, GWL_STYLE) & WS_SYSMENU) << "no close box";
      clickItem(dlg, c.click);
    });
    EXPECT_EQ(Qel_wThreeWayAlert(app, "Save", 10, 10, "Save the changes?", kQelAlertWarning, "Save",
                                 "Discard", c.third, 1),
              c.expected)
        << c.third << " " << c.click;
    EXPECT_EQ(secondShows, c.secondShows) << c.third;
  }
}

TEST_F(AlertTest, ReturnPressesTheDefaultButton) {
  struct Case {
    int defaultButton; // Qel_wThreeWayAlert's numbering
    const char *third;
    int expected;
  };
  // Button numbers start at 1. In the last row the default is the third button but there is no
  // third text, so Return falls back to the first and gives 1.
  for (Case c : {Case{1, "Later", 1}, Case{2, "Later", 2}, Case{3, "Later", 3}, Case{3, nullptr, 1}}) {
    answer([&](HWND) { harness.keyPress(VK_RETURN); });
    EXPECT_EQ(Qel_wThreeWayAlert(app, "Q", 10, 10, "Which?", kQelAlertQuestion, "One", "Two", c.third,
                                 c.defaultButton),
              c.expected)
        << c.defaultButton;
  }
}

// Escape answers nothing: the question stays until a button or Return
// answers it (an Escape taken for No would throw work away).
TEST_F(AlertTest, YesOrNoAnswersOneOrZero) {
  struct Case {
    UINT key, key2;
    int click;
    int expected;
  };
  // Fields are first key, second key, click and expected answer. The second row presses Escape,
  // then Return, and gets 1; the third presses Escape, then clicks No, and gets 0.
  for (Case c : {Case{VK_RETURN, 0, 0, 1}, Case{VK_ESCAPE, VK_RETURN, 0, 1}, Case{VK_ESCAPE, 0, IDCANCEL, 0},
                 Case{0, 0, IDCANCEL, 0}, Case{0, 0, IDOK, 1}}) {
    std::string second;
    bool stayed = true;
    answer([&](HWND dlg) {
      char text[32];
      GetDlgItemText(dlg, IDCANCEL, text, sizeof text);
      second = text;
      if (c.key == VK_ESCAPE) {
        harness.keyPress(VK_ESCAPE);
        // Escape must leave the same box open and visible, ready for the Return or click that
        // follows.
        stayed = dialog() == dlg && IsWindowVisible(dlg);
      }
      if (c.key == VK_RETURN || c.key2 == VK_RETURN)
        harness.keyPress(VK_RETURN);
      else if (c.click)
        clickItem(dlg, c.click);
    });
    EXPECT_EQ(Qel_wYesOrNo(app, "Question", 20, 20, "Go on?"), c.expected) << c.key << " " << c.click;
    EXPECT_EQ(second, "No");
    EXPECT_TRUE(stayed) << "Escape ended the question";
  }
}

TEST_F(AlertTest, SingleNewlinesJoinLinesAndRunsKeepABreak) {
  struct Case {
    const char *in, *out;
  };
  // The first newline of a run turns into a space and the rest stay, so the length does not
  // change: a, three newlines, b, newline becomes a, space, two newlines, b, space. A leading
  // newline follows the same rule.
  for (Case c : {Case{"two\nwords", "two words"}, Case{"two\n\nwords", "two \nwords"},
                 Case{"a\n\n\nb\n", "a \n\nb "}, Case{"\nx", " x"}, Case{"plain", "plain"}}) {
    char *copy = Qel_wAlertMessageCopy(c.in);
    EXPECT_STREQ(copy, c.out) << c.in;
    // The copy belongs to the caller and must be given back with this call.
    Qel_EnvFreePtr(copy);
  }
  std::string shown;
  answer([&](HWND dlg) {
    char text[64];
    GetDlgItemText(dlg, 801, text, sizeof text);
    shown = text;
    clickItem(dlg, IDOK);
  });
  cQelAlert *alert = Qel_Alert(app, nullptr, 10, 10, kQelAlertInformation, "one\ntwo", nullptr, nullptr, 1);
  alert->doModal();
  alert->destroy();
  EXPECT_EQ(shown, "one two");
}

TEST_F(AlertTest, ALongLineGetsTheLimitWidthAndTheEstimatedLines) {
  std::string longLine(400, 'W');
  std::string shortLine = "short";
  RECT text{}, oneLine{};
  auto measure = [&](const std::string &message, RECT *out) {
    answer([&, out](HWND dlg) {
      GetWindowRect(GetDlgItem(dlg, 801), out);
      clickItem(dlg, IDOK);
    });
    cQelAlert *alert =
        Qel_Alert(app, nullptr, 10, 10, kQelAlertInformation, message.c_str(), nullptr, nullptr, 1);
    alert->doModal();
    alert->destroy();
  };
  measure(longLine, &text);
  measure(shortLine, &oneLine);
  // The text may take 60 percent of the screen width, cut to whole pixels: 1024 would give 614.
  // The 400 wide letters need more than that on one line, so the width must be exactly the limit.
  long limit = static_cast<long>(Qel_wScreenWidth() * 0.6);
  EXPECT_EQ(text.right - text.left, limit);
  long lineHeight = oneLine.bottom - oneLine.top; // the template's 32 or one line
  EXPECT_GT(text.bottom - text.top, 2 * 13) << "several estimated lines";
  EXPECT_GE(text.bottom - text.top, lineHeight);
}

TEST_F(AlertTest, ADefaultThirdButtonWithoutOneIsAnError) {
  cQelAlert *alert = Qel_Alert(app, nullptr, 10, 10, kQelAlertWarning, "x", "A", "B", 1);
  // Counted from 0 here, so 2 is the third button, unlike the three-way question's numbering from
  // 1. No third text was set, so doModal must refuse.
  alert->defaultSet(2);
  EXPECT_NE(errorOf([&] { alert->doModal(); }), "");
  EXPECT_EQ(dialog(), nullptr);
  alert->destroy();
  // 7 is not an accepted alert kind; this refusal comes when the alert is made, not when it runs.
  EXPECT_NE(errorOf([&] { Qel_Alert(app, nullptr, 10, 10, 7, "x", "A", "B", 1); }), "");
}

// An alert that cannot be made ends the program: no failure may pass for
// a user's answer (a yes-or-no question would read it as No).
TEST_F(AlertTest, AnAlertThatCannotBeMadeEndsTheProgram) {
  // A parent whose shell window is gone leaves the box without an owner it
  // can be made for.
  auto *parent = new LoggingWindow(app, 10, 10, 200, 100);
  DestroyWindow(parent->toShellWindowHandle());
  // Each call runs in the child process that EXPECT_EXIT starts, so clearing the application there
  // does not touch this test's own state.
  auto ask = [&](auto question) {
    // Reported on standard error, not in a box of its own.
    gQel->UserApplication = nullptr;
    question();
  };
  EXPECT_EXIT(ask([&] { Qel_wYesOrNo(parent, nullptr, 1, 1, "Overwrite?"); }), testing::ExitedWithCode(1),
              "Couldn't create alert");
  EXPECT_EXIT(ask([&] { Qel_wThreeWayAlert(parent, nullptr, 1, 1, "x", 0, "A", "B", "C", 1); }),
              testing::ExitedWithCode(1), "Couldn't create alert");
}

TEST_F(AlertTest, LooksAsDrawn) {
  answer([&](HWND dlg) {
    harness.runUntilIdle();
    matchesGolden(dlg, "alert");
    clickItem(dlg, IDCANCEL);
  });
  cQelAlert *alert =
      Qel_Alert(app, "Save", 30, 30, kQelAlertWarning,
                "The document has changed.\n\nSave the changes before closing?", "Save", "Don't Save", 1);
  alert->thirdTextSet("Cancel");
  alert->doModal();
  // IDCANCEL is the id of the second button, labelled Don't Save, so the result is 0; the button
  // labelled Cancel is 803.
  EXPECT_EQ(alert->myResult, 0);
  alert->destroy();
}

// Each button is as wide as its label needs: the layout is made before the
// box shows, so it may not ask whether the buttons are visible on screen.
TEST_F(AlertTest, LongButtonLabelsFitTheirButtons) {
  const char *const labels[] = {"Browse for file", "Forget this collection", "Cancel"};
  answer([&](HWND dlg) {
    harness.runUntilIdle();
    const int ids[] = {IDOK, IDCANCEL, 803}; // 803: the third button
    for (int i = 0; i < 3; ++i) {
      HWND button = GetDlgItem(dlg, ids[i]);
      ASSERT_NE(button, nullptr) << labels[i];
      HDC dc = GetDC(button);
      // A fresh device context has the system font, so the button's own font is selected first;
      // otherwise the measured width would not be that of the label shown.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(button, WM_GETFONT, 0, 0)));
      SIZE size{0, 0};
      GetTextExtentPoint32(dc, labels[i], static_cast<int>(std::strlen(labels[i])), &size);
      SelectObject(dc, old);
      ReleaseDC(button, dc);
      RECT r = rectIn(button, dlg);
      EXPECT_GE(r.right - r.left, size.cx + 20) << labels[i];
    }
    clickItem(dlg, IDCANCEL);
  });
  cQelAlert *alert = Qel_Alert(app, nullptr, 30, 30, kQelAlertQuestion, "Collection file not found.",
                               labels[0], labels[1], 1);
  alert->thirdTextSet(labels[2]);
  alert->doModal();
  alert->destroy();
}

TEST_F(AlertTest, StatusBoxShowsItsMessage) {
  cQelStatusBox *box = Qel_StatusBox(app, 20, 20, 300, 100, "Loading", 1);
  harness.runUntilIdle();
  ASSERT_NE(box->myText, nullptr);
  EXPECT_STREQ(box->myText->label(), "Loading");
  RECT r = rectIn(box->myText->toWindowHandle(), box->toWindowHandle());
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  // The text is inset by 20 on both sides: 300 - 2 * 20 = 260.
  EXPECT_EQ(r.right - r.left, 260);
  box->messageSet("Saving");
  EXPECT_STREQ(box->myText->label(), "Saving");
  EXPECT_TRUE(GetWindowLongPtr(box->toShellWindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  box->destroy();
}

TEST_F(AlertTest, ASplashBoxIgnoresMessages) {
  std::string splash;
  // Takes the first bitmap that the loader accepts; the test is skipped when there is none.
  for (const auto &entry : std::filesystem::directory_iterator(DROVAN_BMP_CORPUS))
    if (entry.path().extension() == ".bmp" && Qel_wLoadBitmapFile(entry.path().c_str(), nullptr)) {
      splash = entry.path().string();
      break;
    }
  if (splash.empty())
    GTEST_SKIP() << "no readable bitmap in the corpus";
  char *saved = gQel_SplashFile;
  // The global borrows the string's buffer, so it is set just while the box is made and put back
  // before the string can go out of scope.
  gQel_SplashFile = splash.data();
  cQelStatusBox *box = Qel_StatusBox(app, 20, 20, 300, 100, "", 1);
  gQel_SplashFile = saved;
  EXPECT_TRUE(box->myShowsBitmap);
  char before[32] = "", after[32] = "";
  GetWindowText(box->myText->toWindowHandle(), before, sizeof before);
  box->messageSet("ignored");
  GetWindowText(box->myText->toWindowHandle(), after, sizeof after);
  EXPECT_STREQ(after, before);
  BITMAP bm{};
  GetObject(Qel_wLoadBitmapFile(splash.c_str(), nullptr), sizeof bm, &bm);
  RECT client;
  GetClientRect(box->toWindowHandle(), &client);
  EXPECT_EQ(client.right, bm.bmWidth) << "the box takes the bitmap's size";
  box->destroy();
}

} // namespace
