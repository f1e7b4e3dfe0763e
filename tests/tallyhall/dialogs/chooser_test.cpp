// The two-list field chooser through the sort-order dialog: the run-wise
// moves up and down, moves across with their selections and directions,
// the toggle, and what OK and Cancel hand the collection.
#include "dialogs_fixture.h"

namespace {

using dialogtest::DialogTest;

class Chooser : public DialogTest {
protected:
  // A sort dialog on a fresh collection, initialised; `setup` runs first.
  void open(const std::string &setup = "") {
    ASSERT_EQ(run("VornCollection gC = dtMake();\n" + setup +
                  "CollectionSortDialog gS = new CollectionSortDialog(); gS.userDataSet(gC);\n"
                  "gS.handleMessage(gS, 117, 0, NIL);"),
              "");
  }
  std::string left() { return text("dtRows(gS.lb_fields)"); }
  std::string right() { return text("dtRows(gS.lb_sortby)"); }
  void click(const char *button) {
    ASSERT_EQ(run(std::string("gS.handleMessage(gS.") + button + ", 103, 0, NIL);"), "");
  }
};

TEST_F(Chooser, OpensWithTheVisibleFieldsAndTheCurrentKey) {
  open("VornCollectionEntry[*] f = gC.fields(); f[3].setHidden(TRUE);\n"
       "CollectionSortKey[*] k = new CollectionSortKey[3];\n"
       "k[0] = new CollectionSortKey(); k[0].myFieldEditIndex = 4; k[0].myAscending = FALSE;\n"
       "k[1] = new CollectionSortKey(); k[1].myFieldEditIndex = 3; k[1].myAscending = TRUE;\n"
       "k[2] = new CollectionSortKey(); k[2].myFieldEditIndex = 0; k[2].myAscending = TRUE;\n"
       "gC.setSortKey(k);\n");
  // The key on the hidden Grade is left out without leaving a gap.
  EXPECT_EQ(left(), "Date,Price");
  EXPECT_EQ(right(), "Year (DESC),Name (ASC)");
  EXPECT_TRUE(hasValues(run, {{"gS.pb_toRight.isEnabled()", "FALSE"},
                              {"gS.pb_allLeft.isEnabled()", "TRUE"},
                              {"gS.pb_up.isEnabled()", "FALSE"}}));
  click("pb_ok");
  EXPECT_EQ(text("dtKeys(gC)"), "4d 0a ");
}

// The example of the move buttons: Date and Grade selected among five rows.
TEST_F(Chooser, UpAndDownMoveRunsOfSelectedRows) {
  open();
  ASSERT_EQ(
      run("gS.lb_fields.selectItem(0, TRUE, TRUE, FALSE);"
          "dtSelect(gS.lb_fields, new string[*] = {\"Name\", \"Date\", \"Price\", \"Grade\", \"Year\"});"),
      "");
  click("pb_toRight");
  EXPECT_EQ(left(), "");
  EXPECT_EQ(right(), "[Name (ASC)],[Date (ASC)],[Price (ASC)],[Grade (ASC)],[Year (ASC)]")
      << "all moved stay selected";
  ASSERT_EQ(run("dtSelect(gS.lb_sortby, new string[*] = {\"Date (ASC)\", \"Grade (ASC)\"});"), "");
  click("pb_up");
  EXPECT_EQ(right(), "[Date (ASC)],Name (ASC),[Grade (ASC)],Price (ASC),Year (ASC)");
  // The run at the top stays; the other one still moves, without a beep.
  click("pb_up");
  EXPECT_EQ(right(), "[Date (ASC)],[Grade (ASC)],Name (ASC),Price (ASC),Year (ASC)");
  click("pb_ok");
  EXPECT_EQ(text("dtKeys(gC)"), "1a 3a 0a 2a 4a ") << "the table follows the rows";

  open();
  ASSERT_EQ(
      run("dtSelect(gS.lb_fields, new string[*] = {\"Name\", \"Date\", \"Price\", \"Grade\", \"Year\"});"),
      "");
  click("pb_toRight");
  ASSERT_EQ(run("dtSelect(gS.lb_sortby, new string[*] = {\"Date (ASC)\", \"Grade (ASC)\"});"), "");
  click("pb_down");
  EXPECT_EQ(right(), "Name (ASC),Price (ASC),[Date (ASC)],Year (ASC),[Grade (ASC)]");
  click("pb_down"); // Grade is at the bottom and stays; Date moves on
  EXPECT_EQ(right(), "Name (ASC),Price (ASC),Year (ASC),[Date (ASC)],[Grade (ASC)]");
}

TEST_F(Chooser, NothingOrEverythingSelectedBeepsAndChangesNothing) {
  open();
  ASSERT_EQ(run("dtSelect(gS.lb_fields, new string[*] = {\"Price\", \"Name\"});"), "");
  click("pb_toRightDesc");
  EXPECT_EQ(right(), "[Name (DESC)],[Price (DESC)]") << "in left-list order";
  click("pb_up");
  EXPECT_EQ(right(), "[Name (DESC)],[Price (DESC)]");
  ASSERT_EQ(run("gS.lb_sortby.deselectAllItems();"), "");
  for (const char *b : {"pb_up", "pb_down", "pb_toggle", "pb_toLeft", "pb_toRight"})
    click(b);
  EXPECT_EQ(right(), "Name (DESC),Price (DESC)");
  EXPECT_EQ(left(), "Date,Grade,Year");
}

TEST_F(Chooser, AFieldNamedWithBracketsMovesTogglesAndReturns) {
  open("VornCollectionEntry[*] f = gC.fields(); f[2].setName(\"Size (cm)\");\n");
  ASSERT_EQ(run("dtSelect(gS.lb_fields, new string[*] = {\"Size (cm)\", \"Year\"});"), "");
  click("pb_toRight");
  ASSERT_EQ(run("dtSelect(gS.lb_sortby, new string[*] = {\"Size (cm) (ASC)\"});"), "");
  click("pb_toggle");
  EXPECT_EQ(right(), "[Size (cm) (DESC)],Year (ASC)") << "toggle keeps the selection";
  click("pb_down");
  EXPECT_EQ(right(), "Year (ASC),[Size (cm) (DESC)]");
  // Removing the single selected last row selects the new last row; the
  // field goes back ascending.
  click("pb_toLeft");
  EXPECT_EQ(right(), "[Year (ASC)]");
  EXPECT_EQ(left(), "Name,Date,Size (cm),Grade");
  ASSERT_EQ(run("dtSelect(gS.lb_fields, new string[*] = {\"Size (cm)\"});"), "");
  click("pb_toRight");
  EXPECT_EQ(right(), "Year (ASC),[Size (cm) (ASC)]");
  click("pb_allLeft");
  EXPECT_EQ(right(), "");
  click("pb_ok");
  EXPECT_EQ(text("dtKeys(gC)"), "") << "an empty list writes an empty key";
}

TEST_F(Chooser, CancelAndTheCloseBoxWriteNothing) {
  open();
  ASSERT_EQ(run("dtSelect(gS.lb_fields, new string[*] = {\"Year\"});"), "");
  click("pb_toRight");
  click("pb_cancel");
  EXPECT_EQ(text("dtKeys(gC)"), "none");
  ASSERT_EQ(run("dtSelect(gS.lb_fields, new string[*] = {\"Name\"});"), "");
  click("pb_toRight");
  ASSERT_EQ(run("gS.handleMessage(gS, 112, 0, NIL);"), "");
  EXPECT_EQ(text("dtKeys(gC)"), "none");
}

} // namespace
