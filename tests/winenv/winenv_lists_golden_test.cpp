// What edit fields, list boxes and combo boxes look like with a selection,
// each in turn holding the focus, compared with golden images.
#include "winenv_fixture.h"

#include "winenv/wcombobx.h"
#include "winenv/wlistbx.h"
#include "winenv/wtexted.h"

using namespace winenvtest;

namespace {

// Gives edit fields, a list box and combo boxes a selection or a text, then moves the focus from
// one control to the next and compares the whole window with a stored image at each stop. The
// selections are made once in SetUp and stay as they are, so successive images also show how a
// selection looks in a control without the focus.
class ListLook : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    // Starts with no default font left over from an earlier test, since the images depend on it.
    cQelControl::freeDefaultFont();
    app = makeApp();
    w = new EventWindow(app, 0, 0, 420, 200);
    single = Qel_TextEdit(w, 10, 10, 180, 24, "Caf\xE9 au lait", 1, 1);
    // The accented letter is a single byte, so position 5 is the "a" of "au".
    single->selectionPosSet(5, 7);
    multi = Qel_TextEdit(w, 10, 45, 180, 80, "First line\nsecond line\nthird", 0, 1);
    // The selection starts in the first line and ends in the second, so the picture shows it
    // crossing a line break.
    multi->selectionPosSet(6, 17);
    list = Qel_ListBox(w, 210, 10, 190, 115, 0, 1);
    const char *items[] = {"Apple", "Apricot", "Banana", "Cherry", "Damson"};
    list->fillList(items, 5);
    list->selectItem(1, 1, 0, 0);
    // The third argument adds item 3 to the selection, which leaves two selected rows with an
    // unselected one between them.
    list->selectItem(3, 1, 1, 0);
    pick = Qel_ComboBox(w, 10, 140, 180, -1, 1, 0);
    pick->fillList(items, 5);
    pick->selectItem(2, 1, 0, 0);
    typed = Qel_ComboBox(w, 210, 140, 190, -1, 1, 1);
    typed->fillList(items, 5);
    // The text matches none of the items.
    typed->textSet("Typed text");
    harness.runUntilIdle();
  }
  void TearDown() override {
    cQelControl::freeDefaultFont();
    WinenvTest::TearDown();
  }
  void shows(const std::string &name) {
    harness.runUntilIdle();
    std::string actual = ::testing::TempDir() + "winenv_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(w->toWindowHandle(), actual));
    expectMatchesGolden(actual, name);
  }

  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
  cQelTextEdit *single = nullptr, *multi = nullptr;
  cQelListBox *list = nullptr;
  cQelComboBox *pick = nullptr, *typed = nullptr;
};

TEST_F(ListLook, SelectionInEachControl) {
  single->focusSet();
  shows("lists_edit_selection");
  multi->focusSet();
  shows("lists_multiline_selection");
  list->focusSet();
  shows("lists_listbox_selection");
  pick->focusSet();
  shows("lists_combo_selection");
}

} // namespace
