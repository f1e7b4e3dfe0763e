// Combo boxes: the dropped height, read-only rules, type-ahead within a
// second, selected positions of typed text, reports of chosen items and
// typed text, long items in a dropped list, and save and restore.
#include "winenv_fixture.h"

#include "ui/uevents.h"
#include "win32/wincombo.h"
#include "winenv/wcombobx.h"

#include <cstring>

using namespace winenvtest;

namespace {

using Events = std::vector<std::pair<int, int>>;

class ComboBoxTest : public WinenvTest {
protected:
  // The window is shown and its start-up messages are handled before a test adds a combo box to
  // it.
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  // Creating and filling the box can itself leave events in the window's log. They are cleared
  // last, after the queue has run, so a test sees just what it causes itself.
  cQelComboBox *make(int editable, std::vector<const char *> items = {"apple", "apricot", "banana"}) {
    auto *c = Qel_ComboBox(w, 10, 10, 150, 30, 1, editable);
    c->fillList(items.data(), static_cast<std::int32_t>(items.size()));
    harness.runUntilIdle();
    w->events.clear();
    return c;
  }
  // The rectangle covers the control together with its dropped list. Taking the difference of its
  // edges makes the result independent of where the window stands.
  static int droppedHeight(cQelComboBox *c) {
    RECT r{};
    SendMessage(c->toWindowHandle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.bottom - r.top;
  }
  static int current(cQelComboBox *c) {
    return static_cast<int>(SendMessage(c->toWindowHandle(), CB_GETCURSEL, 0, 0));
  }
  // The order matters: queued input has to reach the control first, since handling it may defer
  // events, and these are then dispatched. The log is copied and emptied, so the next call starts
  // from nothing.
  Events drain() {
    harness.runUntilIdle();
    Qel_DispatchDeferredEvents();
    Events out = w->events;
    w->events.clear();
    return out;
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(ComboBoxTest, DroppedHeightIsAlways250) {
  auto *c = make(1);
  EXPECT_EQ(droppedHeight(c), 250);
  // The new size changes the width to 100, but the 20 given as height leaves the dropped height at
  // 250.
  c->sizeSet(100, 20);
  EXPECT_EQ(c->wWidth(), 100);
  EXPECT_EQ(droppedHeight(c), 250);
  EXPECT_EQ(c->topPos(), 0);
  EXPECT_EQ(c->nVisibleItems(), 3);
}

TEST_F(ComboBoxTest, ReadOnlyComboKeepsItsItemAndNoReports) {
  auto *c = make(0);
  EXPECT_EQ(c->readOnly(), 1);
  EXPECT_EQ(current(c), 0) << "filling makes the first item current";
  c->textSet("banana");
  EXPECT_EQ(current(c), 2);
  // No item reads "cherry", so a read-only box keeps item 2 and its text.
  c->textSet("cherry");
  EXPECT_EQ(current(c), 2);
  EXPECT_STREQ(c->text(), "banana");
  c->reportValueChangedSet(1);
  // The setters raise no error here. The value read back stays 0, which is how a caller can tell
  // that a read-only box refused the setting.
  EXPECT_EQ(c->reportValueChanged(), 0);
  c->navigateOnReturnSet(1);
  EXPECT_EQ(c->navigateOnReturn(), 0);
}

TEST_F(ComboBoxTest, TypeAheadWithinASecond) {
  auto *c = make(0, {"apple", "apricot", "banana", "orange"});
  c->deselectAllItems();
  // With the selection cleared, the 0 expected below has to come from the typing and not from the
  // item that filling made current.
  SendMessage(c->toWindowHandle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  c->focusSet();
  harness.runUntilIdle();
  harness.typeText("app");
  harness.runUntilIdle();
  EXPECT_EQ(current(c), 0);
  // A pause of 1500 ms is longer than the second in which letters add up, so "b" starts a new
  // prefix. Without the pause the prefix would be "appb", which fits no item.
  harness.advance(1500);
  harness.typeText("b");
  harness.runUntilIdle();
  EXPECT_EQ(current(c), 2);
  harness.advance(1500);
  harness.typeText("apr");
  harness.runUntilIdle();
  EXPECT_EQ(current(c), 1);
  // Five characters make the prefix; a sixth quick one is the platform's.
  harness.typeText("ico");
  harness.runUntilIdle();
  // "apr" plus "ic" makes the five letters "apric". The "o" that follows is left to the platform's
  // own search by first letter, which moves from "apricot" to "orange", item 3.
  EXPECT_EQ(current(c), 3);
}

TEST_F(ComboBoxTest, SelectedPositionsOfTypedText) {
  auto *c = make(1);
  c->textSet("banana");
  std::int32_t *list = nullptr, n = 0;
  EXPECT_EQ(c->selectedPositions(&list, &n), 1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0], 2);
  c->textSet("kiwi");
  // Text that fits no item returns 0 and also resets both outputs. The pointer held the earlier
  // result, so the null shows that it was overwritten.
  EXPECT_EQ(c->selectedPositions(&list, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list, nullptr);
}

TEST_F(ComboBoxTest, ChosenItemsArePostedTypedTextToldAtOnce) {
  auto *c = make(0);
  c->focusSet();
  harness.runUntilIdle();
  // Filling made item 0 current, so one press of the down key moves to item 1.
  harness.keyPress(VK_DOWN);
  EXPECT_EQ(drain(), (Events{{100, 1}}));

  auto *e = make(1);
  e->focusSet();
  harness.runUntilIdle();
  // Taking the focus logs an event of its own for the editable box. It is drained here so that the
  // check after typing sees an empty log.
  EXPECT_EQ(drain(), (Events{{114, 1}}));
  harness.typeText("ki");
  harness.runUntilIdle();
  EXPECT_TRUE(drain().empty()) << "reports are off";
  e->reportValueChangedSet(1);
  harness.typeText("wi");
  // Two letters give two reports, each carrying -1, where the key press in the read-only box gave
  // 1.
  EXPECT_EQ(drain(), (Events{{100, -1}, {100, -1}}));
  EXPECT_STREQ(e->text(), "kiwi");
  EXPECT_EQ(e->myTextTyped, 1);
}

TEST_F(ComboBoxTest, DroppedListGivesItsItemWhole) {
  // 400 characters are long enough to show a fixed-size buffer cutting the text short.
  std::string longItem(400, 'w');
  auto *c = make(0, {"short", longItem.c_str()});
  c->selectItem(1, 1, 0, 0);
  SendMessage(c->toWindowHandle(), CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(std::string(c->text()), longItem);
  // Room for the 5 characters asked for and the terminating null. The long item is cut to fit.
  char buf[6];
  c->item(1, buf, 5);
  EXPECT_STREQ(buf, "wwwww");
  // The list has two items, so index 7 is out of range and raises a run-time error, whose text
  // errorOf returns.
  EXPECT_NE(errorOf([&] { c->item(7, buf, 5); }), "");
  SendMessage(c->toWindowHandle(), CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboBoxTest, SaveAndRestoreItemsAndText) {
  std::string longItem(300, 'x');
  auto *c = make(1, {"one", longItem.c_str()});
  c->textSet("typed");
  c->saveValue();
  const char *other[] = {"z"};
  // Items and text are both replaced after the save, so the checks below pass only if restoreValue
  // brings back both, the 300-character item included.
  c->fillList(other, 1);
  c->textSet("else");
  c->restoreValue();
  ASSERT_EQ(c->nItems(), 2);
  EXPECT_EQ(std::string(c->itemText(1)), longItem);
  EXPECT_STREQ(c->text(), "typed");
  // Index 5 lies outside the two restored items.
  EXPECT_EQ(errorOf([&] { c->itemTextSet("q", 5); }), "Unable to set item text in combo box");
  c->appendtoItem("!", 0);
  EXPECT_STREQ(c->itemText(0), "one!");
}

} // namespace
