// The headless display's invariants: which checks DROVAN_CHECKS names, a
// screen that differs when drawn again, keys that would be lost, and cut
// captions, each named.
#include "win32/testharness.h"
#include "win32/winbutton.h"
#include "win32/winchecks.h"
#include "win32/winstatic.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// Tests the checks themselves by building screens that break them and screens that do not. The
// fixture puts one top-level window titled "Checked" on a harness display, and the tests add a
// child control, move the focus or draw into it. The checks take no window and judge the whole
// display, so a control left over from one step would show up in the next. Messages are run until
// idle after most changes, because painting and focus changes have to settle before a check looks.
// The texts the checks return must name the window or control at fault.
TEST(Checks, DrovanChecksNamesThemByWord) {
  const struct {
    const char *text;
    bool ok;
    unsigned checks;
  } cases[] = {
      {"all", true, dvwin::kCheckRepaint | dvwin::kCheckInput | dvwin::kCheckCaptions},
      {"repaint,input", true, dvwin::kCheckRepaint | dvwin::kCheckInput},
      {" captions ", true, dvwin::kCheckCaptions},
      {"", true, 0},
      {"input,focus", false, dvwin::kCheckInput},
  };
  for (const auto &c : cases) {
    // Starts at a value no row expects, so the empty text has to store 0 and not just leave the
    // variable alone.
    unsigned checks = 99;
    std::string unknown;
    EXPECT_EQ(dvwin::parseChecks(c.text, &checks, &unknown), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(checks, c.checks) << c.text;
    else
      EXPECT_EQ(unknown, "focus");
  }
}

bool gShowMark = false; // what the window's paint draws

// Draws a black square of 20 x 20 pixels from (10, 10) when gShowMark is set. As the square comes
// from WM_PAINT, it returns whenever the window is invalidated, which is what the repaint check
// asks of all drawing.
LRESULT CALLBACK markProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_PAINT)
    return DefWindowProc(hw, m, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hw, &ps);
  if (gShowMark) {
    RECT r{10, 10, 30, 30};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(hw, &ps);
  return 0;
}

class ChecksOnWindows : public ::testing::Test {
protected:
  void SetUp() override {
    // The flag is global because a window procedure has no access to the fixture. It is reset
    // before the window exists, so that the first paint does not see an earlier test's value.
    gShowMark = false;
    Harness::registerClass("ChecksTop", markProc);
    top = Harness::createTopLevel("ChecksTop", 300, 200, "Checked");
    h.runUntilIdle();
  }
  // Makes a child of the top window at (5, 5) and lets it paint before the test goes on.
  HWND make(const char *cls, DWORD style, int width, int height, const char *text) {
    HWND c = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 5, 5, width, height, top, nullptr,
                          nullptr, nullptr);
    h.runUntilIdle();
    return c;
  }
  // Draws the screen again from scratch and compares.
  bool redrawnDiffers(std::string *detail) {
    // The picture must be taken before everything is invalidated, as it holds what incremental
    // drawing left on the screen.
    dvwin::ScreenImage drawn = dvwin::captureScreen();
    dvwin::invalidateEverything();
    h.runUntilIdle();
    return dvwin::screenDifference(drawn, dvwin::captureScreen(), detail);
  }
  Harness h;
  HWND top = nullptr;
};

TEST_F(ChecksOnWindows, DrawingThatPaintDoesNotRepeatIsFound) {
  std::string detail;
  gShowMark = true;
  // Changing the flag paints nothing by itself; the window has to be invalidated.
  InvalidateRect(top, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_FALSE(redrawnDiffers(&detail)) << detail;
  // Drawn outside a paint and forgotten: drawn again it is gone.
  HDC dc = GetDC(top);
  // Right and bottom are exclusive, so 50 to 60 gives the "10 x 10 pixels" expected in the detail.
  RECT r{50, 50, 60, 60};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(top, dc);
  h.runUntilIdle();
  ASSERT_TRUE(redrawnDiffers(&detail));
  EXPECT_NE(detail.find("10 x 10 pixels"), std::string::npos) << detail;
  EXPECT_NE(detail.find("'Checked'"), std::string::npos) << detail;
}

TEST_F(ChecksOnWindows, KeysMustReachAShownEnabledFocus) {
  std::string detail;
  HWND field = make("EDIT", 0, 100, 20, "");
  SetFocus(field);
  h.runUntilIdle();
  EXPECT_TRUE(dvwin::keysReachAWindow(&detail)) << detail;
  ShowWindow(field, SW_HIDE);
  SetFocus(field);
  h.runUntilIdle();
  // Hiding or disabling the field may already have taken the focus from it; the complaint is
  // expected only if the field still has it.
  if (GetFocus() == field) {
    EXPECT_FALSE(dvwin::keysReachAWindow(&detail));
    EXPECT_NE(detail.find("is hidden"), std::string::npos) << detail;
  }
  ShowWindow(field, SW_SHOW);
  SetFocus(field);
  EnableWindow(field, FALSE);
  h.runUntilIdle();
  if (GetFocus() == field) {
    EXPECT_FALSE(dvwin::keysReachAWindow(&detail));
    EXPECT_NE(detail.find("is disabled"), std::string::npos) << detail;
  }
  SetFocus(nullptr);
  h.runUntilIdle();
  EXPECT_FALSE(dvwin::keysReachAWindow(&detail));
  EXPECT_NE(detail.find("no window has the keyboard focus in the active window 'Checked'"), std::string::npos)
      << detail;
  // A top-level window may hold the focus itself; no child control is needed.
  SetFocus(top);
  EXPECT_TRUE(dvwin::keysReachAWindow(&detail)) << detail;
}

TEST_F(ChecksOnWindows, ACaptionNarrowerThanItsControlIsNamed) {
  const char *caption = "Medium (12 pt.)";
  const struct {
    const char *cls;
    DWORD style;
    const char *kind;
  } controls[] = {
      {"BUTTON", BS_PUSHBUTTON, "button"},
      {"BUTTON", BS_AUTOCHECKBOX, "check box"},
      {"BUTTON", BS_AUTORADIOBUTTON, "radio button"},
      {"BUTTON", BS_GROUPBOX, "group box"},
      {"STATIC", SS_LEFTNOWORDWRAP, "label"},
  };
  for (const auto &c : controls) {
    std::string detail;
    HWND wide = make(c.cls, c.style, 290, 20, caption);
    EXPECT_TRUE(dvwin::captionsFit(&detail)) << c.kind << ": " << detail;
    // captionsFit looks at every control shown, so each one goes before the next is judged.
    DestroyWindow(wide);
    HWND narrow = make(c.cls, c.style, 40, 20, caption);
    EXPECT_FALSE(dvwin::captionsFit(&detail)) << c.kind;
    // rfind with position 0 matches only at the start, so this asks whether the detail begins with
    // the control's kind, caption and window.
    EXPECT_EQ(detail.rfind(std::string(c.kind) + " \"" + caption + "\" in 'Checked' is ", 0), 0u) << detail;
    DestroyWindow(narrow);
  }
}

TEST_F(ChecksOnWindows, ALabelThatShortensItsTextWithAnEllipsisFits) {
  std::string detail;
  // The casts give both elements the one type that a braced list in a range-for needs.
  for (DWORD style : {DWORD(SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS), DWORD(SS_LEFT | SS_ENDELLIPSIS)}) {
    HWND label = make("STATIC", style, 40, 20, "Coins (/tmp/journey/user/Coins.xml)");
    EXPECT_TRUE(dvwin::captionsFit(&detail)) << style << ": " << detail;
    DestroyWindow(label);
  }
}

TEST_F(ChecksOnWindows, AWrappingLabelNeedsTheHeightOfItsLines) {
  std::string detail;
  HWND label = make("STATIC", SS_LEFT, 120, 60, "Keep collection window synchronized");
  EXPECT_TRUE(dvwin::captionsFit(&detail)) << detail;
  // SWP_NOMOVE ignores the two zeros; just the height shrinks, from 60 to 10, so the wrapping at
  // width 120 stays as it was.
  SetWindowPos(label, nullptr, 0, 0, 120, 10, SWP_NOMOVE | SWP_NOZORDER);
  h.runUntilIdle();
  EXPECT_FALSE(dvwin::captionsFit(&detail));
  EXPECT_NE(detail.find("pixels high, its wrapped caption"), std::string::npos) << detail;
  // A hidden control shows no caption.
  ShowWindow(label, SW_HIDE);
  EXPECT_TRUE(dvwin::captionsFit(&detail)) << detail;
}

} // namespace
