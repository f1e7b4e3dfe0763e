// What the controls look like: one window holding a control of each kind,
// enabled, disabled and focused, compared with golden images (set
// DROVAN_UPDATE_GOLDEN=1 to make them again, then look at them).
#include "winenv_fixture.h"

#include "winenv/wcheckb.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>

using namespace winenvtest;

namespace {

// Builds one window with the controls side by side, brings them into a state, and compares a
// picture of the whole window with a stored image. Each test sets the focus or disables controls
// first and then calls matchesGolden, which lets pending painting finish before it writes the PNG.
// The comparison is declared only when DROVAN_GOLDEN_DIR is defined, so this code needs that macro
// to build. Moving a control or changing a label in SetUp changes all the images.
class ControlLook : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    // The default font is shared by the controls and outlives a test. It is dropped before the
    // first control is made, and again in TearDown, so that no font is carried over from one test
    // to another.
    cQelControl::freeDefaultFont();
    app = makeApp();
    w = new LoggingWindow(app, 0, 0, 420, 150);
    push = Qel_PushButton(w, 10, 10, -1, -1, 1);
    push->labelSet("Push");
    check = Qel_CheckBox(w, 80, 12, 80, 20, 1, 1);
    check->labelSet("Check");
    box = Qel_RadioButtonBox(w, 170, 8, 10, 10, 1, 1, 1);
    radio[0] = Qel_RadioButton(box, 0, 0, 70, 20, 1, 1);
    radio[1] = Qel_RadioButton(box, 0, 0, 70, 20, 0, 1);
    radio[0]->labelSet("One");
    radio[1]->labelSet("Two");
    text = Qel_StaticText(w, 10, 60, 150, 20, 1, 0);
    text->labelSet("Static text");
    line = Qel_Separator(w, 10, 90, 240, 2, 0, 1);
    group = Qel_GroupBox(w, 270, 10, 100, 100, 1, 1);
    inner = Qel_CheckBox(group, 8, 8, 80, 20, 0, 1);
    inner->labelSet("Inside");
    bar = Qel_ScrollBar(w, 390, 10, 17, 120, 30, 0, 100, 1, 0);
    harness.runUntilIdle();
  }
  void TearDown() override {
    cQelControl::freeDefaultFont();
    WinenvTest::TearDown();
  }
  // A control added to SetUp has to be added here too, or the disabled picture will show it
  // enabled.
  std::vector<cQelControl *> all() {
    return {push, check, radio[0], radio[1], text, line, inner, group, box, bar};
  }
  void matchesGolden(const std::string &name) {
    harness.runUntilIdle();
    std::string actual = ::testing::TempDir() + "winenv_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(w->toWindowHandle(), actual));
    expectMatchesGolden(actual, name);
  }

  cQelApplication *app = nullptr;
  LoggingWindow *w = nullptr;
  cQelPushButton *push = nullptr;
  cQelCheckBox *check = nullptr, *inner = nullptr;
  cQelRadioButtonBox *box = nullptr;
  cQelRadioButton *radio[2] = {};
  cQelStaticText *text = nullptr;
  cQelSeparator *line = nullptr;
  cQelGroupBox *group = nullptr;
  cQelScrollBar *bar = nullptr;
};

TEST_F(ControlLook, Enabled) {
  // The focus goes to the window itself, so that no control is drawn with a focus mark.
  SetFocus(w->toWindowHandle());
  matchesGolden("controls_enabled");
}

TEST_F(ControlLook, Disabled) {
  SetFocus(w->toWindowHandle());
  for (cQelControl *c : all())
    c->disable();
  // A static text still reports itself enabled after disable(), while the other kinds report 0.
  // The kind printed on failure tells which control broke the rule.
  for (cQelControl *c : all())
    EXPECT_EQ(c->isEnabled(), c->myKind == kQelStaticTextKind) << c->myKind;
  matchesGolden("controls_disabled");
}

TEST_F(ControlLook, Focused) {
  push->focusSet();
  matchesGolden("controls_focused_button");
  // The focus moves on within the same window, so the second picture also shows that the push
  // button has lost its focus mark.
  check->focusSet();
  matchesGolden("controls_focused_check");
}

} // namespace
