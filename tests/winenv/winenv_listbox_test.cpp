// List boxes: selection rules of both modes, search with wrap-around, item
// reads that stay within the caller's buffer, position lookup, reports of
// clicks with Shift and Ctrl, the horizontal extent, contents from text,
// and save and restore of long and many items.
#include "winenv_fixture.h"

#include "corelang/array.h"
#include "corelang/qelstring.h"
#include "ui/uevents.h"
#include "win32/winlist.h"
#include "winenv/wlistbx.h"
#include "winenv/wtexted.h"

#include <cstring>

using namespace winenvtest;

namespace {

using Events = std::vector<std::pair<int, int>>;

// Fills list boxes of a known row height, drives them by calls or by mouse and keys, and checks
// selections, texts and the reports the window has recorded. make() builds a list, clickItem()
// turns an item number into a point inside its row, and selected() reads the selection back as a
// vector. The click helper depends on the 16-pixel rows that make() sets. Tests that look at
// reports clear the window's events between steps, since the record runs on through the whole
// test.
class ListBoxTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  // An empty vector gives a count of 0 and possibly a null pointer, which is how the tests get an
  // empty list.
  cQelListBox *make(std::vector<const char *> items, int single = 1, int height = 100) {
    auto *l = Qel_ListBox(w, 10, 10, 150, height, single, 1);
    SendMessage(l->toWindowHandle(), LB_SETITEMHEIGHT, 0, 16);
    l->fillList(items.data(), static_cast<std::int32_t>(items.size()));
    harness.runUntilIdle();
    return l;
  }
  // The positions are copied out before the array goes back to the list box, which frees it with
  // the same count it gave.
  static std::vector<int> selected(cQelListBox *l) {
    std::int32_t *list = nullptr, n = 0;
    l->selectedPositions(&list, &n);
    std::vector<int> out(list, list + n);
    l->freeSelectedPositionsList(list, n);
    return out;
  }
  // Aims at the middle of the row, counted from the top item in view: item 2 with nothing scrolled
  // is at y = 2 * 16 + 8 = 40. An item above the top one would give a negative y, so the item has
  // to be in view. The modifier stays down for the whole click and is let go before the messages
  // are handled to the end.
  void clickItem(cQelListBox *l, int i, UINT mod = 0) {
    if (mod)
      harness.keyDown(mod);
    harness.click(l->toWindowHandle(), 20, (i - l->topPos()) * 16 + 8);
    if (mod)
      harness.keyUp(mod);
    harness.runUntilIdle();
  }
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(ListBoxTest, SelectItemFollowsTheMode) {
  auto *single = make({"a", "b", "c", "d"});
  single->selectItem(2, 0, 0, 0);
  EXPECT_EQ(selected(single), (std::vector<int>{2}));
  // A negative position is taken as the first item.
  single->selectItem(-5, 1, 0, 0);
  EXPECT_EQ(selected(single), (std::vector<int>{0}));
  single->deselectAllItems();
  // The count starts at 7 so that the 0 below proves it was written. With nothing selected, a
  // single-selection list returns 0, while a multiple-selection list returns 1 with a count of 0.
  std::int32_t *list = nullptr, n = 7;
  EXPECT_EQ(single->selectedPositions(&list, &n), 0);
  EXPECT_EQ(n, 0);

  auto *multi = make({"a", "b", "c", "d"}, 0);
  multi->selectItem(1, 1, 0, 0);
  // The third argument decides what happens to the earlier selection: 1 adds item 3 to item 1, and
  // 0 in the next call leaves item 3 alone selected.
  multi->selectItem(3, 1, 1, 0);
  EXPECT_EQ(selected(multi), (std::vector<int>{1, 3}));
  multi->selectItem(3, 1, 0, 0);
  EXPECT_EQ(selected(multi), (std::vector<int>{3}));
  multi->selectAllItems();
  EXPECT_EQ(selected(multi).size(), 4u);
  multi->deselectAllItems();
  EXPECT_EQ(multi->selectedPositions(&list, &n), 1);
  EXPECT_EQ(n, 0);
}

TEST_F(ListBoxTest, SearchWrapsAndEmptyTextDoesNot) {
  auto *l = make({"a", "b", "b"});
  // The search begins after the given position, so starting at 1 finds the second "b" at 2, and
  // starting at 2 wraps round to 1. Case does not matter, and a negative start is allowed.
  EXPECT_EQ(l->search("b", 0), 1);
  EXPECT_EQ(l->search("b", 1), 2);
  EXPECT_EQ(l->search("b", 2), 1);
  EXPECT_EQ(l->search("B", -3), 1);
  EXPECT_EQ(l->search("z", 0), -1);
  auto *e = make({"a", "", "c"});
  EXPECT_EQ(e->search("", 0), 1);
  // The empty item at 1 lies before the start and is not found, because a search for empty text
  // stops at the end. A null text is searched for as an empty one.
  EXPECT_EQ(e->search("", 2), -1);
  EXPECT_EQ(e->search(nullptr, 0), 1);
}

TEST_F(ListBoxTest, ItemStaysInTheBufferAndRefusesMissingPositions) {
  auto *l = make({"abcdef", "xy"});
  char buf[8];
  memset(buf, '#', sizeof buf);
  // The length leaves out the closing zero: 3 characters and the zero fill buf[0] to buf[3], and
  // buf[4] must keep its mark. A buffer therefore needs one byte more than the length passed.
  l->item(0, buf, 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(buf[4], '#');
  // Reading at -1 gives the first item, but a position equal to the number of items is an error,
  // as the next check shows.
  l->item(-1, buf, 7);
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(errorOf([&] { l->item(2, buf, 7); }), "Illegal list position 2 passed to item()");
}

TEST_F(ListBoxTest, LocateItemCountsFromTheTop) {
  std::vector<const char *> many(20, "x");
  auto *l = make(many);
  l->scrollTo(3);
  EXPECT_EQ(l->topPos(), 3);
  // With 16-pixel rows, y = 25 falls in the second row in view, and 3 + 1 = 4. A second argument
  // of 1 gives the position after it, 5. A point below the items gives the number of items, here
  // 20, which is one past the last valid position.
  EXPECT_EQ(l->locateItem(25, 0), 4);
  EXPECT_EQ(l->locateItem(25, 1), 5);
  EXPECT_EQ(l->locateItem(1000, 0), 20);
  auto *four = make({"a", "b", "c", "d"});
  four->scrollTo(3);
  four->scrollTo(0);
  // Here y is 25 + 48 = 73, below the four rows that end at 64, so both forms stop at 4.
  EXPECT_EQ(four->locateItem(25 + 3 * 16, 0), 4);
  EXPECT_EQ(four->locateItem(25 + 3 * 16, 1), 4);
  auto *none = make({});
  EXPECT_EQ(none->locateItem(25, 1), 0);
}

TEST_F(ListBoxTest, ClicksReportSelectionAndDoubleClicks) {
  auto *l = make({"a", "b", "c", "d", "e"});
  clickItem(l, 2);
  // Reports may be deferred, so they are delivered before the record is compared.
  Qel_DispatchDeferredEvents();
  // A language window hears of the arm first, then of the change.
  EXPECT_EQ(w->events, (Events{{119, 2}, {100, 2}}));
  w->events.clear();
  clickItem(l, 1);
  // The second click on the same item makes a double click, and its report, 113, comes last.
  clickItem(l, 1);
  EXPECT_EQ(w->events.back(), std::make_pair(113, 1));

  auto *m = make({"a", "b", "c", "d", "e"}, 0);
  w->events.clear();
  // The click selects 1, Shift extends the selection to 1 through 3, and Ctrl takes 2 out again,
  // which leaves 1 and 3. Reports from a multiple-selection list carry -1 in place of a position.
  clickItem(m, 1);
  clickItem(m, 3, VK_SHIFT);
  clickItem(m, 2, VK_CONTROL);
  EXPECT_EQ(selected(m), (std::vector<int>{1, 3}));
  EXPECT_EQ(w->events, (Events{{100, -1}, {100, -1}, {100, -1}}));
  // Nothing left selected: no report.
  clickItem(m, 1, VK_CONTROL);
  clickItem(m, 3, VK_CONTROL);
  EXPECT_TRUE(selected(m).empty());
  // Taking out item 1 still leaves item 3 and adds a fourth report. Taking out item 3 empties the
  // selection and adds none.
  EXPECT_EQ(w->events.size(), 4u);
}

TEST_F(ListBoxTest, RightClicksReachTheParent) {
  auto *l = make({"a", "b"});
  auto *t = Qel_TextEdit(w, 200, 10, 100, 24, "x", 1, 1);
  harness.click(l->toWindowHandle(), 20, 20, dvwin::MouseButton::Right);
  harness.click(t->toWindowHandle(), 5, 5, dvwin::MouseButton::Right);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[0].first, 120);
  EXPECT_EQ(w->events[1].first, 120);
  // The parameter of a right-click report holds the mouse key flags, so the test looks at the one
  // bit and ignores the others.
  EXPECT_EQ(w->events[0].second & MK_RBUTTON, MK_RBUTTON);
}

TEST_F(ListBoxTest, ExtentGrowsWithItemsAndFillSetsTheWidest) {
  auto *l = make({"a"});
  HWND h = l->toWindowHandle();
  auto extent = [&] { return static_cast<int>(SendMessage(h, LB_GETHORIZONTALEXTENT, 0, 0)); };
  int narrow = extent();
  l->appendItem("a much longer item than the first");
  int wide = extent();
  EXPECT_GT(wide, narrow);
  l->deleteItems(1, 1);
  EXPECT_EQ(extent(), wide) << "deleting never narrows";
  // A negative position inserts at the front.
  l->insertItem("mid", -4);
  EXPECT_EQ(l->itemText(0), std::string("mid"));
  const char *texts[] = {"aa", "a"};
  // Filling replaces the contents and measures the new items alone, so this is where the extent
  // can shrink again.
  l->fillList(texts, 2);
  EXPECT_LT(extent(), wide);
  EXPECT_EQ(l->nItems(), 2);
}

TEST_F(ListBoxTest, ItemTextSetAndAppendKeepLongTexts) {
  auto *l = make({"a", "b", "c"});
  l->selectItem(1, 1, 0, 0);
  // Replacing the text of the selected item must leave the number of items as it was.
  l->itemTextSet("B", 1);
  EXPECT_STREQ(l->itemText(1), "B");
  EXPECT_EQ(l->nItems(), 3);
  std::string part(800, 'p');
  l->appendtoItem(part.c_str(), 2);
  l->appendtoItem(part.c_str(), 2);
  // The item was "c", so two additions of 800 make 1 + 800 + 800 = 1601 characters, and nothing is
  // cut off.
  EXPECT_EQ(std::strlen(l->itemText(2)), 1601u);
  EXPECT_EQ(errorOf([&] { l->appendtoItem("x", 9); }), "Unable to set item text in list box");
  EXPECT_EQ(errorOf([&] { l->itemTextSet("x", 9); }), "Unable to set item text in list box");
}

TEST_F(ListBoxTest, ContentsFromTextOneItemPerLine) {
  auto *l = make({"old"});
  l->uContentsSet("one\r\ntwo\nthree");
  // The carriage return and the line feed each end an item, so "\r\n" leaves an empty one between
  // "one" and "two": four items from three lines.
  ASSERT_EQ(l->nItems(), 4);
  EXPECT_STREQ(l->itemText(1), "");
  EXPECT_STREQ(l->itemText(3), "three");
  l->uContentsSet(nullptr);
  EXPECT_EQ(l->nItems(), 0);
  cQelArray *more = Qel_Array(kQelTypeString, 2);
  more->set(Qel_CopyString("x"), 0);
  more->set(Qel_CopyString("y"), 1);
  l->uAppendItems(more);
  // A null array adds nothing, whereas a null text given to uContentsSet empties the list.
  l->uAppendItems(nullptr);
  ASSERT_EQ(l->nItems(), 2);
  EXPECT_STREQ(l->itemText(1), "y");
}

TEST_F(ListBoxTest, SaveAndRestoreTenThousandItemsWhole) {
  auto *l = make({}, 0);
  std::string longItem(300, 'L');
  // Item 5 is far longer than the rest, to show that saving keeps whole texts. The number's
  // temporary string lives until appendItem returns.
  for (int i = 0; i < 10000; ++i)
    l->appendItem(i == 5 ? longItem.c_str() : std::to_string(i).c_str());
  l->selectItem(7, 1, 1, 0);
  l->selectItem(9999, 1, 1, 0);
  l->saveValue();
  // The contents are replaced by something else first, so the items checked below can have come
  // only from the saved value, and "other" has to be gone.
  l->deleteItems(0, l->nItems());
  l->appendItem("other");
  l->restoreValue();
  ASSERT_EQ(l->nItems(), 10000);
  EXPECT_EQ(std::string(l->itemText(5)), longItem);
  EXPECT_STREQ(l->itemText(9998), "9998");
  EXPECT_EQ(selected(l), (std::vector<int>{7, 9999}));
  // An empty list saved empties the list again.
  auto *e = make({}, 1);
  // A saved empty list counts as a value of its own: restoring it removes the item added since.
  e->saveValue();
  e->appendItem("x");
  e->restoreValue();
  EXPECT_EQ(e->nItems(), 0);
}

} // namespace
