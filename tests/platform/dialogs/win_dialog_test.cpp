// Dialogs from the built-in templates, the dialog keyboard, message boxes
// and the standard icons, answered by scripted input when the modal loop
// waits.
#include <gtest/gtest.h>

#include "support/dialogscript.h"
#include "win32/testharness.h"
#include "win32/winbutton.h"
#include "win32/windlg.h"
#include "win32/winedit.h"

#include <functional>
#include <string>

namespace {

// Drives dialogs and message boxes through a test harness and checks the results, the focus and
// the drawn pixels. DialogBoxParam and MessageBox return only once the box has ended, so a modal
// test registers its scripted step first and makes the call afterwards; the step then runs inside
// that call. alertProc turns button ids into dialog results and records what it sees in a Seen
// that the test passes as the creation parameter. The tab tests create a modeless dialog instead,
// feed IsDialogMessage by hand and destroy the window themselves.
class DialogTest : public ::testing::Test {
protected:
  static HWND dialog() { return wintest::topDialog(); }
  // Steps capture the test's locals by reference, which holds because they run during a modal call
  // made in the same scope.
  void answer(std::function<void(HWND)> step) { wintest::answerOnce(harness, std::move(step)); }
  void clickItem(HWND dlg, int id) { wintest::clickDialogItem(harness, dlg, id); }

  wintest::Harness harness;
};

// Lives on the test's stack while the dialog keeps a bare pointer to it, so it must outlive the
// window.
struct Seen {
  std::string text;
  HFONT font = nullptr;
  int commands = 0;
};

INT_PTR CALLBACK alertProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer; of the cases below only WM_COMMAND
  // dereferences it.
  Seen *seen = reinterpret_cast<Seen *>(GetWindowLongPtr(dlg, DWLP_USER));
  switch (msg) {
  case WM_SETFONT: return TRUE;
  case WM_INITDIALOG:
    SetWindowLongPtr(dlg, DWLP_USER, lp);
    reinterpret_cast<Seen *>(lp)->font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
    SetDlgItemText(dlg, 801, "Hello");
    // TRUE leaves the initial focus to the dialog manager, which the tab test relies on to find it
    // on IDOK.
    return TRUE;
  case WM_COMMAND:
    // Counts every command, also one that ends nothing, so a count of 1 shows that a click arrives
    // exactly once.
    seen->commands++;
    if (LOWORD(wp) == IDOK)
      EndDialog(dlg, 1);
    else if (LOWORD(wp) == IDCANCEL)
      EndDialog(dlg, 0);
    else if (LOWORD(wp) == 803)
      EndDialog(dlg, 2);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, TemplateEightHundredRunsModallyOverADisabledOwner) {
  HWND owner = wintest::Harness::createTopLevel("Static", 300, 200);
  Seen seen;
  // Starts as true so that the check after the call fails if the step never ran.
  bool ownerEnabled = true;
  answer([&](HWND dlg) {
    // A failed ASSERT here leaves only the lambda, not the test.
    ASSERT_NE(dlg, nullptr);
    // Must be sampled while the dialog is open, as the owner is enabled again by the time the call
    // returns.
    ownerEnabled = IsWindowEnabled(owner);
    char text[32];
    GetDlgItemText(dlg, 801, text, sizeof text);
    seen.text = text;
    EXPECT_TRUE(IsWindowVisible(dlg));
    for (int id : {801, IDOK, IDCANCEL, 803})
      EXPECT_NE(GetDlgItem(dlg, id), nullptr) << id;
    clickItem(dlg, 803);
  });
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(800), owner, alertProc, reinterpret_cast<LPARAM>(&seen)),
            2);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(seen.text, "Hello");
  EXPECT_EQ(seen.commands, 1);
  EXPECT_EQ(dialog(), nullptr) << "the dialog is destroyed when it ends";
}

TEST_F(DialogTest, MissingTemplateFails) {
  // Failure is -1 because 0 is a valid result, the one alertProc gives for Cancel. The parameter
  // may be 0 only because no dialog comes up: WM_INITDIALOG would write through it.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(4711), nullptr, alertProc, 0), -1);
  EXPECT_EQ(DialogBoxParam(nullptr, "named", nullptr, alertProc, 0), -1);
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(4711), nullptr, alertProc, 0), nullptr);
}

TEST_F(DialogTest, KeysPressTheDefaultAndCancelButtons) {
  struct Case {
    UINT key;
    int defaultId; // made BS_DEFPUSHBUTTON, 0 for none
    INT_PTR result;
  };
  // Return with the template's own default gives 1 (IDOK), with 803 made the default 2; Escape
  // gives 0 (IDCANCEL) whatever the default is.
  for (Case c : {Case{VK_RETURN, 0, 1}, Case{VK_RETURN, 803, 2}, Case{VK_ESCAPE, 803, 0}}) {
    Seen seen;
    answer([&](HWND dlg) {
      // Focus would otherwise start on IDOK, and Return could press the focused button instead of
      // the default one.
      SetFocus(GetDlgItem(dlg, 801));
      if (c.defaultId)
        SendMessage(GetDlgItem(dlg, c.defaultId), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      harness.keyPress(c.key);
    });
    EXPECT_EQ(
        DialogBoxParam(nullptr, MAKEINTRESOURCE(800), nullptr, alertProc, reinterpret_cast<LPARAM>(&seen)),
        c.result)
        << c.key << " " << c.defaultId;
  }
}

TEST_F(DialogTest, TabMovesAlongTheTabStops) {
  Seen seen;
  HWND dlg =
      CreateDialogParam(nullptr, MAKEINTRESOURCE(800), nullptr, alertProc, reinterpret_cast<LPARAM>(&seen));
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(IsWindowVisible(dlg)) << "template 800 is not WS_VISIBLE";
  ShowWindow(dlg, SW_SHOW);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK)) << "WM_INITDIALOG answered TRUE";
  MSG m{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dlg, &m));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
  // With 803 hidden, the next Tab from IDCANCEL has to wrap round to IDOK.
  ShowWindow(GetDlgItem(dlg, 803), SW_HIDE);
  // The focus has moved since the message was built, so its target is refreshed.
  m.hwnd = GetFocus();
  IsDialogMessage(dlg, &m);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK)) << "a hidden button is no tab stop";
  m.message = WM_CHAR;
  EXPECT_FALSE(IsDialogMessage(dlg, &m));
  // EndDialog is for modal dialogs; this one must go before seen leaves scope.
  DestroyWindow(dlg);
}

// Tab into a filled field selects its whole text, so that typing
// replaces it; the field Tab leaves keeps no selection beside it.
TEST_F(DialogTest, TabIntoAFieldSelectsItsTextAndTheFieldLeftDropsIts) {
  Seen seen;
  HWND dlg =
      CreateDialogParam(nullptr, MAKEINTRESOURCE(800), nullptr, alertProc, reinterpret_cast<LPARAM>(&seen));
  ASSERT_NE(dlg, nullptr);
  HWND edit = CreateWindowEx(0, "EDIT", "Hello", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20, dlg,
                             reinterpret_cast<HMENU>(intptr_t(900)), nullptr, nullptr);
  HWND second = CreateWindowEx(0, "EDIT", "World!", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40, 100, 20, dlg,
                               reinterpret_cast<HMENU>(intptr_t(901)), nullptr, nullptr);
  ShowWindow(dlg, SW_SHOW);
  auto tab = [&] {
    MSG m{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    IsDialogMessage(dlg, &m);
  };
  auto selection = [](HWND h) {
    // 99 lies beyond both texts, so an unanswered EM_GETSEL shows up as 99-99.
    DWORD start = 99, end = 99;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "-" + std::to_string(end);
  };
  // The bound makes a broken tab order fail at the assertion below instead of looping forever.
  for (int i = 0; i < 5 && GetFocus() != edit; ++i)
    tab();
  ASSERT_EQ(GetFocus(), edit);
  EXPECT_EQ(selection(edit), "0-5");
  tab();
  ASSERT_EQ(GetFocus(), second);
  EXPECT_EQ(selection(second), "0-6");
  EXPECT_EQ(selection(edit), "5-5") << "the field left keeps its caret and no selection";
  DestroyWindow(dlg);
}

TEST_F(DialogTest, MessageBoxAnswers) {
  struct Case {
    UINT type;
    UINT key; // 0: click the button `click`
    int click;
    int expected;
  };
  // Escape answers IDOK when OK is the only button and IDCANCEL where there is a Cancel; Return
  // takes the first button unless MB_DEFBUTTON2 moves the default to the second.
  const Case cases[] = {
      {MB_OK, VK_ESCAPE, 0, IDOK},
      {MB_OK | MB_ICONERROR, VK_RETURN, 0, IDOK},
      {MB_YESNO | MB_ICONQUESTION, VK_RETURN, 0, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, 0, IDNO},
      {MB_YESNOCANCEL | MB_ICONWARNING, VK_ESCAPE, 0, IDCANCEL},
      {MB_YESNO, 0, IDNO, IDNO},
      {MB_OKCANCEL | MB_ICONINFORMATION, 0, IDCANCEL, IDCANCEL},
  };
  for (const Case &c : cases) {
    answer([&](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      if (c.key)
        harness.keyPress(c.key);
      else
        clickItem(dlg, c.click);
    });
    EXPECT_EQ(MessageBox(nullptr, "Text of the box", "Caption", c.type), c.expected) << c.type;
  }
}

TEST_F(DialogTest, EscapeWithoutCancelLeavesAYesNoBoxOpen) {
  int step = 0;
  // Returns true after supplying input and false when it has none to give. The first idle presses
  // Escape (step 0 to 1), the second clicks Yes (1 to 2).
  harness.onIdle([&] {
    HWND dlg = dialog();
    if (!dlg || step == 2)
      return false;
    if (step++ == 0)
      harness.keyPress(VK_ESCAPE);
    else
      clickItem(dlg, IDYES);
    return true;
  });
  EXPECT_EQ(MessageBox(nullptr, "Sure?", "Question", MB_YESNO), IDYES);
  // Had Escape closed the box, step would have stopped at 1.
  EXPECT_EQ(step, 2);
}

TEST_F(DialogTest, StandardIconsAreDrawnInTheirColours) {
  HWND w = wintest::Harness::createTopLevel("Static", 200, 60);
  harness.runUntilIdle();
  HDC dc = GetDC(w);
  RECT all{0, 0, 200, 60};
  // A known white ground lets the last pixel check show that nothing was painted outside the
  // icons.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(DrawIcon(dc, 0, 0, LoadIcon(nullptr, IDI_ERROR)));
  EXPECT_TRUE(DrawIcon(dc, 40, 0, LoadIcon(nullptr, IDI_WARNING)));
  EXPECT_TRUE(DrawIcon(dc, 80, 0, LoadIcon(nullptr, IDI_INFORMATION)));
  EXPECT_TRUE(DrawIcon(dc, 120, 0, LoadIcon(nullptr, IDI_APPLICATION)));
  // A cursor is refused as an icon; it is aimed at the error icon's place, whose red is checked
  // below.
  EXPECT_FALSE(DrawIcon(dc, 0, 0, LoadCursor(nullptr, IDC_ARROW)));
  ReleaseDC(w, dc);
  EXPECT_EQ(wintest::Harness::pixel(w, 5, 16), RGB(200, 32, 32));
  EXPECT_EQ(wintest::Harness::pixel(w, 46, 27), RGB(240, 192, 0));
  // Each sample is the icon's left edge plus an offset, here 6 pixels into the one drawn at x =
  // 80.
  EXPECT_EQ(wintest::Harness::pixel(w, 80 + 6, 16), RGB(32, 80, 192));
  EXPECT_EQ(wintest::Harness::pixel(w, 160, 50), RGB(255, 255, 255));
}

} // namespace
