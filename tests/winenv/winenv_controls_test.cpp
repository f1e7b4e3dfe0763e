// Controls: creation and default sizes, the press protocol of language
// windows (arm, click, value changed), the default button, label sizing,
// the default control font from the preferences, saved state, static texts
// and failed creation.
#include "winenv_fixture.h"

#include "corelang/prefs.h"
#include "graphics/port.h"
#include "win32/winbutton.h"
#include "win32/winstatic.h"
#include "winenv/wcheckb.h"
#include "winenv/wgroupb.h"
#include "winenv/wpushb.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"

#include <cstring>

using namespace winenvtest;

namespace {

class ControlTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    // The default font is shared by the whole class of controls and outlives a test. It is dropped
    // before and after each one, so that a font made from one test's preferences is not met by the
    // next.
    cQelControl::freeDefaultFont();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  void TearDown() override {
    cQelControl::freeDefaultFont();
    WinenvTest::TearDown();
  }
  // The queue runs between press and release, so the arm event is handled before the button goes
  // up. The point is relative to the control, and (5, 5) lies inside the default sizes.
  void click(cQelControl *c, int x = 5, int y = 5) {
    harness.mouseDown(c->toWindowHandle(), x, y);
    harness.runUntilIdle();
    harness.mouseUp(c->toWindowHandle(), x, y);
    harness.runUntilIdle();
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(ControlTest, PushButtonDefaultsToSixtyByTwentyFourAndReportsArmThenClick) {
  // A width and height of -1 ask for the default size.
  auto *b = Qel_PushButton(w, 10, 10, -1, -1, 1);
  EXPECT_EQ(b->wWidth(), 60);
  EXPECT_EQ(b->wHeight(), 24);
  EXPECT_EQ(b->myParent, w);
  EXPECT_EQ(w->myFocusChild, b) << "the first button takes the window's focus";
  harness.mouseDown(b->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].first, kQelArmEvent);
  harness.mouseUp(b->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[1].first, kQelClickEvent);
  EXPECT_EQ(w->last, b);

  // Released outside: no click.
  w->events.clear();
  harness.mouseDown(b->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  // The button is 60 wide, so x = 200 is outside it. The move is sent before the release so that
  // the button learns the pointer has left while it is still held.
  harness.mouseMove(b->toWindowHandle(), 200, 5);
  harness.runUntilIdle();
  harness.mouseUp(b->toWindowHandle(), 200, 5);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].first, kQelArmEvent);

  // Without arm messages a press only shows it pressed; the release clicks.
  w->events.clear();
  b->armMessagesSet(0);
  click(b);
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].first, kQelClickEvent);
}

// A stand-in control subclassed first (as a test's fake one is) decides
// nothing for the real controls of its kind made after it: each keeps the
// procedure of its own window.
TEST_F(ControlTest, EachControlKeepsItsOwnWindowsProcedure) {
  auto *fake = new TestControl(w, kQelPushButtonKind, 200, 200);
  fake->setWIN32SubclassProc();
  cQelPushButton *real = Qel_PushButton(w, 10, 10, -1, -1, 1);
  real->labelSet("Real");
  EXPECT_EQ(SendMessage(real->toWindowHandle(), WM_GETDLGCODE, 0, 0) & DLGC_BUTTON, DLGC_BUTTON)
      << "answered by the button's own class";
  EXPECT_EQ(SendMessage(fake->toWindowHandle(), WM_GETDLGCODE, 0, 0), 0) << "and the stand-in by its own";
}

TEST_F(ControlTest, TheDefaultButtonAnswersReturn) {
  auto *other = Qel_CheckBox(w, 10, 50, -1, -1, 0, 1);
  auto *ok = Qel_PushButton(w, 10, 10, -1, -1, 1);
  w->traversalSet(1);
  w->defaultButtonSet(ok);
  // The button kind occupies the low bits of the style, so it is masked out before comparing.
  EXPECT_EQ(GetWindowLongPtr(ok->toWindowHandle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // Return is pressed while the check box has the focus. The click still goes to the default
  // button, and the check box keeps its value of 0.
  other->focusSet();
  harness.runUntilIdle();
  EXPECT_EQ(GetFocus(), other->toWindowHandle());
  harness.keyPress(VK_RETURN);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].first, kQelClickEvent);
  EXPECT_EQ(w->last, ok);
  EXPECT_EQ(other->value(), 0);
}

TEST_F(ControlTest, CheckBoxReportsValueChangedOnlyWhenReleasedOverIt) {
  auto *c = Qel_CheckBox(w, 10, 10, -1, -1, 0, 1);
  EXPECT_EQ(c->wWidth(), 60);
  EXPECT_EQ(c->wHeight(), 20);
  click(c);
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[0], std::make_pair(int(kQelArmEvent), 0));
  // The second number is the new state, 1, and the event follows the arm event.
  EXPECT_EQ(w->events[1], std::make_pair(int(kQelValueChangedEvent), 1));
  EXPECT_EQ(c->value(), 1);
  w->events.clear();
  harness.mouseDown(c->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  harness.mouseMove(c->toWindowHandle(), 300, 5);
  harness.runUntilIdle();
  harness.mouseUp(c->toWindowHandle(), 300, 5);
  harness.runUntilIdle();
  // The one event left is the arm event of the press. Releasing at x = 300, outside the 60-wide
  // box, adds none.
  EXPECT_EQ(w->events.size(), 1u);
  EXPECT_EQ(c->value(), 1) << "state unchanged";
}

TEST_F(ControlTest, LabelsSizeTheControlByKind) {
  auto *b = Qel_PushButton(w, 10, 10, 10, 10, 1);
  auto *c = Qel_CheckBox(w, 10, 60, 10, 10, 0, 1);
  auto *s = Qel_StaticText(w, 10, 100, 10, 10, 1, 0);
  for (cQelControl *k :
       {static_cast<cQelControl *>(b), static_cast<cQelControl *>(c), static_cast<cQelControl *>(s)})
    k->autoResizeSet(1);
  HDC dc = GetDC(b->toWindowHandle());
  // The texts are measured in the button's own font. With the device context's initial font the
  // expected sizes would not match.
  SelectObject(dc, b->fontHandleGet());
  SIZE ok, alpha, one, two;
  GetTextExtentPoint(dc, "OK", 2, &ok);
  GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, &alpha);
  GetTextExtentPoint(dc, "one", 3, &one);
  GetTextExtentPoint(dc, "longer two", 10, &two);
  ReleaseDC(b->toWindowHandle(), dc);
  // The average width of a capital letter, which serves as the unit for the button's margins.
  int a = alpha.cx / 26;
  b->labelSet("OK");
  // The text gets two average letters of margin, but the button is at least six letters wide. If
  // the alphabet measures 260, the average is 10, and an "OK" of 25 gives max(45, 60) = 60.
  EXPECT_EQ(b->wWidth(), std::max<int>(ok.cx + 2 * a, 6 * a));
  EXPECT_EQ(b->wHeight(), std::max<int>(ok.cy + 10, 24));
  c->labelSet("OK");
  // The extra 26 leaves room beside the text for the box. The height takes the text or 13,
  // whichever is greater, plus the frame.
  EXPECT_EQ(c->wWidth(), ok.cx + 26);
  EXPECT_EQ(c->wHeight(), std::max<int>(ok.cy, 13) + GetSystemMetrics(SM_CYFRAME));
  s->labelSet("one\r\nlonger two");
  EXPECT_EQ(s->wWidth(), two.cx) << "the carriage return is not measured";
  // The width is that of the widest line and the height is the sum of the lines. The label itself
  // keeps its carriage return.
  EXPECT_EQ(s->wHeight(), one.cy + two.cy);
  EXPECT_STREQ(s->label(), "one\r\nlonger two");
}

TEST_F(ControlTest, TheDefaultFontFollowsThePreferences) {
  struct Case {
    double weight;
    int expected;
  };
  // 650 comes out as 700, and 100 is accepted as it stands. 950, 99 and 0 fall back to 400, so 99
  // is not lifted to 100 although it is so close.
  for (Case k : {Case{650, 700}, Case{950, 400}, Case{99, 400}, Case{100, 100}, Case{0, 400}}) {
    // The font is dropped before each change of preference, so that the next getDefaultFont call
    // builds it, and fills the record read below, from the new weight.
    cQelControl::freeDefaultFont();
    Qel_SetNumericPreference("ControlFontWeight", k.weight);
    ASSERT_NE(cQelControl::getDefaultFont(0.0), nullptr);
    EXPECT_EQ(cQelControl::defaultFontRecord().lfWeight, k.expected) << k.weight;
  }
  Qel_SetNumericPreference("ControlFontWeight", 400);
  cQelControl::freeDefaultFont();
  Qel_SetStringPreference("ControlFontFamily", "@Helvetica");
  cQelControl::getDefaultFont(0.0);
  // Helvetica is replaced by Arial and the leading "@", which marks a font for vertical writing,
  // is kept. The escapement is in tenths of a degree, so 2700 turns the text by 270 degrees.
  EXPECT_STREQ(cQelControl::defaultFontRecord().lfFaceName, "@Arial");
  EXPECT_EQ(cQelControl::defaultFontRecord().lfEscapement, 2700);
  EXPECT_EQ(cQelControl::defaultFontRecord().lfPitchAndFamily, 32 | 4);
  cQelControl::freeDefaultFont();
  Qel_SetStringPreference("ControlFontFamily", "");
  // A control without a family of its own takes the default font.
  auto *b = Qel_PushButton(w, 10, 10, -1, -1, 1);
  EXPECT_EQ(b->fontHandleGet(), cQelControl::getDefaultFont(0.0));
  // WM_GETFONT asks the window itself, which shows that the font was handed to it and not merely
  // stored in the object.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(b->toWindowHandle(), WM_GETFONT, 0, 0)), b->fontHandleGet());
  EXPECT_EQ(b->controlFontSet("Courier", 12, 0), 1);
  EXPECT_STREQ(b->controlFontFamily(), "Courier");
  EXPECT_NE(b->fontHandleGet(), cQelControl::getDefaultFont(0.0));
}

TEST_F(ControlTest, SaveAndRestoreKeepEnabledShownAndValue) {
  auto *c = Qel_CheckBox(w, 10, 10, -1, -1, 1, 1);
  c->labelSet("Keep");
  c->saveValue();
  // After the save the value, label, enabling and visibility are all changed, so each check below
  // depends on restoreValue.
  c->valueSet(0);
  c->labelSet("Changed");
  c->disable();
  c->hide();
  EXPECT_EQ(c->isEnabled(), 0);
  c->restoreValue();
  EXPECT_EQ(c->value(), 1);
  EXPECT_STREQ(c->label(), "Keep");
  EXPECT_EQ(c->isEnabled(), 1);
  EXPECT_EQ(c->myVisible, 1);
  // A static text ignores enabling.
  auto *s = Qel_StaticText(w, 10, 40, -1, -1, 1, 0);
  s->disable();
  EXPECT_EQ(s->isEnabled(), 1);
}

TEST_F(ControlTest, StaticTextAlignmentAndWordWrap) {
  auto *s = Qel_StaticText(w, 10, 10, -1, -1, 1, 0);
  EXPECT_EQ(s->myTraversable, 0);
  EXPECT_EQ(w->myFocusChild, nullptr) << "a static text never takes the focus";
  LONG_PTR style = GetWindowLongPtr(s->toWindowHandle(), GWL_STYLE);
  EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
  // Centring the text also turns wrapping on, since SS_CENTER wraps by nature. That is why the
  // attempt to turn it off below has no effect.
  s->alignmentSet(1);
  EXPECT_EQ(s->wordWrap(), 1);
  EXPECT_EQ(GetWindowLongPtr(s->toWindowHandle(), GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
  s->wordWrapSet(0);
  EXPECT_EQ(s->wordWrap(), 1) << "only a left-aligned text changes its wrapping";
  auto *line = Qel_Separator(w, 10, 100, 100, 50, 0, 1);
  // The height of 50 asked for is ignored: a horizontal separator is 2 high and keeps just its
  // width.
  EXPECT_EQ(line->wHeight(), 2);
  EXPECT_EQ(line->wWidth(), 100);
}

TEST_F(ControlTest, AToolTipShowsAfterTheHoverDelay) {
  auto *b = Qel_PushButton(w, 10, 10, -1, -1, 1);
  b->toolTipSet("Saves the file");
  HWND tip = b->hToolTipGet();
  ASSERT_NE(tip, nullptr);
  harness.mouseMove(b->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  // The tip is still hidden after 400 ms and visible after 500, so the delay lies between the two.
  // The clock is the harness's own, and the test does not really wait.
  harness.advance(400);
  EXPECT_FALSE(IsWindowVisible(tip));
  harness.advance(100);
  EXPECT_TRUE(IsWindowVisible(tip));
  char text[80] = "";
  GetWindowText(tip, text, sizeof text);
  EXPECT_STREQ(text, "Saves the file");
  b->toolTipSet("Changed");
  EXPECT_EQ(b->hToolTipGet(), tip) << "the tip window is kept";
  // An empty text removes the tip: its window is destroyed and the handle goes back to null. A
  // changed text, as above, reuses the window.
  b->toolTipSet("");
  EXPECT_EQ(b->hToolTipGet(), nullptr);
  EXPECT_FALSE(IsWindow(tip));
}

TEST_F(ControlTest, ColoursByLevelsAndByName) {
  auto *c = Qel_CheckBox(w, 10, 10, -1, -1, 0, 1);
  EXPECT_EQ(c->controlRedLevel(), -1.0) << "system colours at first";
  EXPECT_EQ(c->controlColorRGBSet(1.0, 0.5, 0.0), 1);
  // 0.5 times 255 is 127.5, which is cut to 127 and not rounded to 128.
  EXPECT_EQ(c->colorRef(), RGB(255, 127, 0));
  EXPECT_EQ(c->controlColor(), nullptr);
  EXPECT_EQ(c->controlColorSet("no such colour"), 0);
  EXPECT_EQ(c->colorRef(), RGB(255, 127, 0)) << "an unknown name changes nothing";
  double r, g, b;
  // The expected level is taken from the port's own colour table, so the test does not depend on
  // the exact shade stored under this name.
  ASSERT_TRUE(cQelPort::LookupColor("blue", &r, &g, &b));
  EXPECT_EQ(c->controlColorSet("blue"), 1);
  EXPECT_STREQ(c->controlColor(), "blue");
  EXPECT_EQ(c->controlBlueLevel(), b);
  // A negative red level goes back to the system colour, whatever the other two levels are.
  c->controlColorRGBSet(-1.0, 0, 0);
  EXPECT_EQ(c->colorRef(), GetSysColor(COLOR_BTNTEXT));
  auto *bar = Qel_ScrollBar(w, 100, 10, 17, 100, 0, 0, 10, 1, 0);
  bar->controlColorRGBSet(0.0, 1.0, 0.0);
  EXPECT_NE(bar->hBrushGet(), nullptr) << "a scroll bar is filled with its colour";
  auto *group = Qel_GroupBox(w, 200, 10, 50, 50, 0, 1);
  // A group box has no colour levels to read, so asking for one raises a run-time error and gives
  // no default.
  EXPECT_NE(errorOf([&] { group->controlRedLevel(); }), "");
}

TEST_F(ControlTest, AFailedCreationIsARunTimeError) {
  auto *b = Qel_PushButton(w, 10, 10, -1, -1, 1);
  SetLastError(1400);
  // A null handle stands for a window that could not be created. The last error is set just
  // before, as a failed creation would leave it. A valid handle makes checkWin return 1.
  std::string text = errorOf([&] { b->checkWin(nullptr); });
  EXPECT_NE(text.find("Create control failed"), std::string::npos) << text;
  EXPECT_EQ(b->checkWin(b->toWindowHandle()), 1);
}

} // namespace
