// Group boxes and radio button boxes: placement and sizing of a column,
// one button on after clicks and arrow keys, traversal into and out of a
// box, colours, events passed up, and focus leaving a disabled box.
#include "winenv_fixture.h"

#include "win32/winbutton.h"
#include "winenv/wcheckb.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"

using namespace winenvtest;

namespace {

class GroupTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  // A column box of three buttons.
  cQelRadioButtonBox *column(cQelRadioButton **r) {
    auto *box = Qel_RadioButtonBox(w, 10, 10, 10, 10, 1, 0, 1);
    for (int i = 0; i < 3; ++i)
      r[i] = Qel_RadioButton(box, 0, 0, -1, -1, 0, 1);
    return box;
  }
  int onCount(cQelRadioButton **r) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      n += r[i]->value();
      EXPECT_EQ(r[i]->value(), SendMessage(r[i]->toWindowHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED)
          << "the check mark follows the value";
    }
    return n;
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(GroupTest, AColumnPlacesButtonsAndFitsTheBox) {
  cQelRadioButton *r[3];
  auto *box = column(r);
  EXPECT_EQ(box->myContainerCode, kQelContainerGroup);
  EXPECT_EQ(r[0]->yPos(), 2);
  EXPECT_EQ(r[1]->yPos(), 26);
  EXPECT_EQ(r[2]->yPos(), 50);
  EXPECT_EQ(r[0]->xPos(), 2);
  EXPECT_EQ(box->wHeight(), 72);
  EXPECT_EQ(box->wWidth(), 64);
  // Destroying the middle button moves the last one into its place.
  r[1]->destroy();
  EXPECT_EQ(r[2]->yPos(), 26);
  EXPECT_EQ(box->wHeight(), 48);
}

TEST_F(GroupTest, ExactlyOneButtonIsOnAfterClicksAndArrows) {
  cQelRadioButton *r[3];
  auto *box = column(r);
  w->traversalSet(1);
  harness.click(r[1]->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  EXPECT_EQ(box->mySelected, r[1]);
  EXPECT_EQ(onCount(r), 1);
  ASSERT_FALSE(w->events.empty());
  EXPECT_EQ(w->events.back(), std::make_pair(int(kQelValueChangedEvent), 1));
  EXPECT_EQ(w->last, r[1]) << "the box passes the event up unchanged";
  harness.click(r[0]->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  EXPECT_EQ(onCount(r), 1);
  EXPECT_EQ(r[0]->value(), 1);
  EXPECT_EQ(r[1]->value(), 0);
  // Down moves to the next button and chooses it; Down on the last wraps.
  harness.keyPress(VK_DOWN);
  harness.runUntilIdle();
  EXPECT_EQ(GetFocus(), r[1]->toWindowHandle());
  EXPECT_EQ(r[1]->value(), 1);
  EXPECT_EQ(onCount(r), 1);
  harness.keyPress(VK_DOWN);
  harness.runUntilIdle();
  harness.keyPress(VK_DOWN);
  harness.runUntilIdle();
  EXPECT_EQ(GetFocus(), r[0]->toWindowHandle());
  EXPECT_EQ(onCount(r), 1);
  EXPECT_EQ(r[0]->value(), 1);
  harness.keyPress(VK_UP);
  harness.runUntilIdle();
  EXPECT_EQ(r[2]->value(), 1);
  EXPECT_EQ(onCount(r), 1);
}

TEST_F(GroupTest, TabEntersABoxAtItsSelectionAndLeavesAfterIt) {
  auto *before = Qel_PushButton(w, 200, 10, -1, -1, 1);
  cQelRadioButton *r[3];
  auto *box = column(r);
  auto *after = Qel_CheckBox(w, 200, 100, -1, -1, 0, 1);
  w->traversalSet(1);
  r[1]->valueSet(1);
  // Into the box from outside (the enclosing traversal enters a box with
  // an arrow): the selected button.
  EXPECT_EQ(box->processWIN32Traversal(nullptr, VK_RIGHT, 0), 1);
  EXPECT_EQ(GetFocus(), r[1]->toWindowHandle());
  // Tab from inside the box passes over the radio buttons and leaves it.
  EXPECT_EQ(box->processWIN32Traversal(r[1], 9, 0), 1);
  EXPECT_NE(GetFocus(), r[0]->toWindowHandle());
  EXPECT_NE(GetFocus(), r[2]->toWindowHandle());
  HWND f = GetFocus();
  EXPECT_TRUE(f == before->toWindowHandle() || f == after->toWindowHandle());
  // Any other key is not the box's.
  EXPECT_EQ(box->processWIN32Traversal(r[1], 'A', 0), 0);
}

TEST_F(GroupTest, ColoursAndDisablingMoveTheFocusOut) {
  auto *g = Qel_GroupBox(w, 10, 10, 200, 100, 1, 1);
  EXPECT_EQ(g->bgCrefGet(), GetSysColor(COLOR_BTNFACE));
  g->backgroundColorRGBSet(1.0, 0.5, 0.0);
  EXPECT_EQ(g->bgCrefGet(), 32767u);
  double red, green, blue;
  g->backgroundColorRGB(&red, &green, &blue);
  EXPECT_DOUBLE_EQ(red, 1.0);
  EXPECT_NEAR(green, 0.498, 0.001);
  EXPECT_DOUBLE_EQ(blue, 0.0);
  g->bgCrefSet(0);
  EXPECT_EQ(g->bgCrefGet(), 0u);
  auto *inside = Qel_CheckBox(g, 10, 10, -1, -1, 0, 1);
  inside->focusSet();
  harness.runUntilIdle();
  EXPECT_EQ(GetFocus(), inside->toWindowHandle());
  g->disable();
  EXPECT_NE(GetFocus(), inside->toWindowHandle());
  EXPECT_EQ(g->isEnabled(), 0);
  // Save and restore reach the children.
  inside->valueSet(1);
  g->saveValue();
  inside->valueSet(0);
  g->restoreValue();
  EXPECT_EQ(inside->value(), 1);
}

TEST_F(GroupTest, ControlsInABoxReportThroughIt) {
  auto *g = Qel_GroupBox(w, 10, 10, 200, 100, 0, 1);
  auto *c = Qel_CheckBox(g, 10, 10, -1, -1, 0, 1);
  harness.click(c->toWindowHandle(), 5, 5);
  harness.runUntilIdle();
  ASSERT_FALSE(w->events.empty());
  EXPECT_EQ(w->events.back(), std::make_pair(int(kQelValueChangedEvent), 1));
  EXPECT_EQ(w->last, c);
}

} // namespace
