// The list-columns dialog in both modes, the detail-order dialog and the
// field-profile dialog and manager: what each writes on OK, what Cancel
// and the close box leave, and the checks that keep a dialog open.
#include "dialogs/CollectionProfileDialog.h"
#include "dialogs/CollectionSubsetDialog.h"
#include "dialogs_fixture.h"

namespace {

using dialogtest::DialogTest;

// Runs the column, detail-order and field-profile dialogs from script code and compares what they
// show and write with expected text. A fixture's opening helper builds a collection and a dialog
// as script globals, and the later run and text calls work on those same globals, so it has to
// come first. Clicks are messages sent to the dialog's handler with the pressed button as the
// sender. run gives back an empty string when the script went through. A failed ASSERT inside a
// helper leaves just that helper, and the test body goes on.
class Columns : public DialogTest {
protected:
  // The setup text runs once gC exists and before the dialog is made, so it can change fields by
  // index: 0 is Name, 3 is Grade, 4 is Year.
  void open(const std::string &setup = "") {
    ASSERT_EQ(run("VornCollection gC = dtMake();\n" + setup +
                  "CollectionColsDialog gD = new CollectionColsDialog(); gD.userDataSet(gC);\n"),
              "");
  }
  // Kept apart from open because field-selection mode has to hand over its initial list before the
  // lists are filled.
  void init() { ASSERT_EQ(run("gD.handleMessage(gD, 117, 0, NIL);"), ""); }
  void click(const char *b) {
    ASSERT_EQ(run(std::string("gD.handleMessage(gD.") + b + ", 103, 0, NIL);"), "");
  }
  void select(const char *list, const char *names) {
    ASSERT_EQ(run(std::string("dtSelect(gD.") + list + ", new string[*] = {" + names + "});"), "");
  }
};

TEST_F(Columns, OkWritesListIndexesAndReportsTheChange) {
  // Year is not listed, Grade hidden: neither is in the right list.
  open("VornCollectionEntry[*] f = gC.fields(); f[4].setListIndex(-1); f[3].setHidden(TRUE);\n");
  init();
  EXPECT_EQ(text("dtRows(gD.lb_fields)"), "Year");
  EXPECT_EQ(text("dtRows(gD.lb_sortby)"), "Name,Date,Price");
  click("pb_ok");
  EXPECT_EQ(text("gD.didChange()"), "FALSE") << "OK without a move changes nothing";

  // A fresh collection and dialog replace the globals, so the moves below start again from
  // Name,Date,Price.
  open("VornCollectionEntry[*] f = gC.fields(); f[4].setListIndex(-1); f[3].setHidden(TRUE);\n");
  init();
  // The right list goes from Name,Date,Price to Date,Name,Price, then to Date,Name, and Year is
  // added at its end.
  select("lb_sortby", "\"Date\"");
  click("pb_up");
  select("lb_sortby", "\"Price\"");
  click("pb_toLeft");
  select("lb_fields", "\"Year\"");
  click("pb_toRight");
  EXPECT_EQ(text("dtRows(gD.lb_sortby)"), "Date,Name,[Year]") << "only the last moved is selected";
  // OK turns places in the right list into list indexes counted from 1: Date 1, Name 2, Year 3.
  // Price has left the list and gets -1. The detail indexes, the second numbers, stay 1 to 5.
  click("pb_ok");
  EXPECT_EQ(text("gD.didChange()"), "TRUE");
  // Name:list/detail; the hidden Grade keeps its list index 4.
  EXPECT_EQ(text("dtFields(gC)"), "Name:2/1 Date:1/2 Price:-1/3 Grade:4/4 Year:3/5 ");
}

TEST_F(Columns, AnEmptyRightListKeepsTheDialogOpenAndCancelWritesNothing) {
  open();
  init();
  click("pb_allLeft");
  click("pb_ok");
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], "n:You must specify at least one column to display.");
  // The right list is still empty here, so the same alert comes a second time and the dialog stays
  // usable for the steps below.
  ASSERT_EQ(run("gD.handleMessage(gD, 112, 0, NIL);"), "");
  EXPECT_EQ(gAlerts.size(), 2u) << "the close box runs OK with its check";
  click("pb_allRight");
  EXPECT_EQ(text("dtRows(gD.lb_sortby)"), "Name,Date,Price,Grade,[Year]");
  // All five columns are back in the right list, so OK would be accepted now; unchanged indexes
  // therefore show that Cancel itself writes nothing.
  click("pb_cancel");
  EXPECT_EQ(text("gD.didChange() <: \" \" <: dtFields(gC)"),
            "FALSE Name:1/1 Date:2/2 Price:3/3 Grade:4/4 Year:5/5 ");
}

TEST_F(Columns, FieldSelectionModeKeepsNamesAndTheirOrder) {
  open("VornCollectionEntry[*] f = gC.fields(); f[3].setHidden(TRUE);\n");
  // Must come between open and init: this list is what puts the dialog into field-selection mode.
  // The right list takes the order given here, while the left one follows the collection's field
  // order.
  ASSERT_EQ(run("gD.setInitialList(new string[*] = {\"Grade\", \"Name\"});"), "");
  init();
  EXPECT_EQ(text("gD.lbl_shown.label() <: \"|\" <: dtRows(gD.lb_sortby) <: \"|\" <: dtRows(gD.lb_fields)"),
            "Chosen fields:|Grade,Name|Date,Price,Year")
      << "a hidden field named in the list is shown";
  click("pb_ok");
  EXPECT_EQ(text("gD.didChange()"), "FALSE");
  // The same dialog object is used on after its first OK. Moving Name up turns Grade,Name into
  // Name,Grade, and the second OK has to report that as a change.
  select("lb_sortby", "\"Name\"");
  click("pb_up");
  click("pb_ok");
  EXPECT_TRUE(hasValues(run, {{"gD.didChange()", "TRUE"},
                              {"gD.getResultingList()[0]", "Name"},
                              {"gD.getResultingList()[1]", "Grade"}}))
      << "the same names in another order are a change";
  EXPECT_EQ(text("dtFields(gC)"), "Name:1/1 Date:2/2 Price:3/3 Grade:4/4 Year:5/5 ")
      << "no list index written";
}

TEST_F(Columns, DetailOrderRenumbersShownFieldsAndWorksOnACopy) {
  // The detail indexes have a gap and are out of field order: Price 1, Year 2, Name 3, Date 7. The
  // dialog has to sort by them and leave out the hidden Grade.
  ASSERT_EQ(
      run("VornCollection gC = dtMake(); VornCollectionEntry[*] f = gC.fields();\n"
          "f[0].setDetailIndex(3); f[1].setDetailIndex(7); f[2].setDetailIndex(1); f[3].setHidden(TRUE);\n"
          "f[4].setDetailIndex(2);\n"
          "DetailOrderDialog gO = new DetailOrderDialog(); gO.userDataSet(gC);\n"
          "gO.handleMessage(gO, 117, 0, NIL);"),
      "");
  EXPECT_EQ(text("dtRows(gO.list)"), "[Price],Year,Name,Date");
  // The collection's own field array keeps its edit order throughout.
  EXPECT_TRUE(hasValues(run, {{"gC.fields()[0].name()", "Name"},
                              {"gC.fields()[4].name()", "Year"},
                              {"gO.pb_up.isEnabled()", "TRUE"},
                              {"gO.pb_down.isEnabled()", "TRUE"}}));
  // Down swaps the selected Price with Year. Writing then numbers the rows without gaps, so Date
  // goes from 7 to 4, and the list indexes stay 1 to 5.
  ASSERT_EQ(run("gO.handleMessage(gO.pb_down, 103, 0, NIL); gO.handleMessage(gO, 112, 0, NIL);"), "");
  // The close box keeps the order as OK does: Year, Price, Name, Date; the
  // hidden Grade gets -1.
  EXPECT_EQ(text("dtFields(gC)"), "Name:1/3 Date:2/4 Price:3/2 Grade:4/-1 Year:5/1 ");
}

// ---- Field profiles ----

class Profiles : public DialogTest {
protected:
  // An empty name and value stand for a new profile. gT holds "Other" besides "Short", so that
  // there is a second name to clash with. The initial data is set before the dialog is
  // initialized, which fills the lists from it.
  void profileDialog(const std::string &name, const std::string &value) {
    ASSERT_EQ(run("VornCollection gC = dtMake(); cDictionary gT = new cDictionary(FALSE);\n"
                  "gT.insert(\"Short\", \"1/4\"); gT.insert(\"Other\", \"2\");\n"
                  "CollectionProfileDialog gP = new CollectionProfileDialog(); gP.setInitialData(\"" +
                  name + "\", \"" + value +
                  "\", gT);\n"
                  "gP.userDataSet(gC); gP.handleMessage(gP, 117, 0, NIL);"),
              "");
  }
  void click(const char *b) {
    ASSERT_EQ(run(std::string("gP.handleMessage(gP.") + b + ", 103, 0, NIL);"), "");
  }
};

TEST_F(Profiles, AValueOpensWithItsFieldsAndOkWritesTheirPositions) {
  // Parts that are no numbers or out of range are skipped.
  profileDialog("Short", " 1 / x/ 9 /4/");
  // Of the parts 1, x, 9, 4 and the empty one after the last slash, 1 and 4 remain. They count
  // from 1 in the collection's field order, so they give Name and Grade.
  EXPECT_EQ(
      text("gP.txt_profileName.text() <: \"|\" <: dtRows(gP.lb_sortby) <: \"|\" <: dtRows(gP.lb_fields)"),
      "Short|Name,Grade|Date,Price,Year");
  // Date is field 2 and joins at the end of the right list, so the stored value becomes 1/4/2: it
  // follows the list's order and is not sorted.
  ASSERT_EQ(run("dtSelect(gP.lb_fields, new string[*] = {\"Date\"}); gP.handleMessage(gP.pb_toRight, 103, 0, "
                "NIL);"),
            "");
  click("pb_ok");
  EXPECT_EQ(text("gP.didCancel() <: \" \" <: gP.profileName() <: \" \" <: gT.lookup(\"Short\")"),
            "FALSE Short 1/4/2");
}

TEST_F(Profiles, TheNameIsCheckedBeforeAnythingIsWritten) {
  profileDialog("", "");
  // A new profile starts with the list's columns and "new profile".
  EXPECT_EQ(text("gP.txt_profileName.text() <: \"|\" <: dtRows(gP.lb_sortby)"),
            "new profile|Name,Date,Price,Grade,Year");
  struct Case {
    const char *name;
    const char *alert;
  } cases[] = {
      {"   ", "n:You must specify a profile name."},
      {" other ", "n:'other' is already in use as the name for another profile."},
  };
  // The right list is full during both cases, so the name alone causes the refusal. " other " is
  // trimmed first and then matches "Other" without regard to case; the alert quotes it as typed,
  // less the blanks.
  for (const Case &c : cases) {
    gAlerts.clear();
    ASSERT_EQ(run(std::string("gP.txt_profileName.textSet(\"") + c.name + "\");"), "");
    click("pb_ok");
    ASSERT_EQ(gAlerts.size(), 1u) << c.name;
    EXPECT_EQ(gAlerts[0], c.alert);
  }
  gAlerts.clear();
  // "Wide" is a free name, which lets OK get as far as the check of the fields.
  ASSERT_EQ(run("gP.txt_profileName.textSet(\"Wide\");"), "");
  click("pb_allLeft");
  click("pb_ok");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:You must specify at least one field in the profile."});
  EXPECT_EQ(text("gT.size()"), "2") << "nothing written while the dialog stays open";
  click("pb_cancel");
  EXPECT_EQ(text("gP.didCancel() <: \" \" <: gT.size()"), "TRUE 2");
}

TEST_F(Profiles, ItsOwnNameInAnotherCaseIsARename) {
  profileDialog("Short", "1/4");
  ASSERT_EQ(run("gP.txt_profileName.textSet(\"SHORT\");"), "");
  // The old entry is replaced, not joined by a second one, so gT still has 2 entries, and a lookup
  // of "short" finds the one stored as "SHORT".
  click("pb_ok");
  EXPECT_TRUE(gAlerts.empty());
  EXPECT_EQ(text("gP.profileName() <: \" \" <: gT.size() <: \" \" <: gT.lookup(\"short\")"), "SHORT 2 1/4");
}

class ProfileManager : public DialogTest {
protected:
  void open() {
    // Money is inserted first, yet Beyond is row 0 of the box and Money row 1. The dirty flag is
    // reset last, so a TRUE seen later comes from the manager and not from this setup.
    ASSERT_EQ(run("VornCollection gC = dtMake(); cDictionary gT = new cDictionary(FALSE);\n"
                  "gT.insert(\"Money\", \"3/1\"); gT.insert(\"Beyond\", \"2/12\"); gC.setFieldProfiles(gT);\n"
                  "gC.setDirty(FALSE);\n"
                  "CollectionManageProfiles gM = new CollectionManageProfiles(); gM.userDataSet(gC);\n"
                  "gM.handleMessage(gM, 117, 0, NIL);"),
              "");
  }
  void click(const char *b) {
    ASSERT_EQ(run(std::string("gM.handleMessage(gM.") + b + ", 103, 0, NIL);"), "");
  }
  std::string shown() { return text("gM.cb_profiles.text() <: \"|\" <: dtRows(gM.lb_profileFields)"); }
};

TEST_F(ProfileManager, ShowsTheSelectedProfilesFieldsWithTheirTypes) {
  open();
  // "Beyond" names position 12 of five fields: no row for it. The longest
  // name has 5 characters, so names are filled out to 7.
  EXPECT_EQ(shown(), "Beyond|Date   [date]");
  // The new name has 11 characters and belongs to a field outside the Money profile, yet it widens
  // the column to 13: the width goes by the collection's fields, not by the rows shown. The
  // message after selectItem runs the handler that refills the list.
  ASSERT_EQ(
      run("gC.fields()[3].setName(\"Grade (old)\");\n"
          "gM.cb_profiles.selectItem(1, TRUE, FALSE, FALSE); gM.handleMessage(gM.cb_profiles, 100, 1, NIL);"),
      "");
  EXPECT_EQ(shown(), "Money|Price        [currency],Name         [one-line text]")
      << "11 characters at most: Price and 8 spaces";
}

// Opening and closing without a change, or cancelling after changes, leaves
// the collection's profiles and its changed flag as they were.
TEST_F(ProfileManager, CancelAndUnchangedOkLeaveTheCollectionClean) {
  open();
  // 1 confirms the question, so Beyond is deleted from the manager's own set of profiles.
  gAnswer = 1;
  click("pb_deleteProfile");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"q:Confirm deletion of profile 'Beyond'?"});
  EXPECT_EQ(shown(), "Money|Price  [currency],Name   [one-line text]");
  // The collection must still have both profiles, although the manager shows one by now.
  click("pb_Cancel");
  EXPECT_EQ(text("gM.didCancel() <: \" \" <: gC.isDirty() <: \" \" <: gC.fieldProfiles().size()"),
            "TRUE FALSE 2");

  open();
  ASSERT_EQ(run("gM.handleMessage(gM, 112, 0, NIL);"), "");
  EXPECT_EQ(text("gM.didCancel() <: \" \" <: gC.isDirty()"), "FALSE FALSE");
}

TEST_F(ProfileManager, DeletingTheLastProfilesAndCreatingOne) {
  open();
  // Just the box's row is set, without a selection message. Delete goes by that row, so Money is
  // the profile removed.
  ASSERT_EQ(run("gM.cb_profiles.selectItem(1, TRUE, FALSE, FALSE);"), "");
  click("pb_deleteProfile");
  EXPECT_EQ(shown(), "Beyond|Date   [date]") << "the new last row";
  click("pb_deleteProfile");
  EXPECT_TRUE(hasValues(run, {{"gM.cb_profiles.nItems()", "0"},
                              {"gM.lb_profileFields.nItems()", "0"},
                              {"gM.pb_editProfile.isEnabled()", "FALSE"},
                              {"gM.pb_deleteProfile.isEnabled()", "FALSE"}}));
  // Queued before the click, because the click opens the profile dialog modally and the step has
  // to be there to work it and close it.
  script({[] {
    auto *d = modal<CollectionProfileDialog>();
    ASSERT_NE(d, nullptr);
    d->txt_profileName->textSet("Titles");
    d->pb_ok_Click(1);
  }});
  click("pb_newProfile");
  EXPECT_EQ(shown(),
            "Titles|Name   [one-line text],Date   [date],Price  [currency],Grade  [one-line text],Year   "
            "[number]");
  EXPECT_TRUE(hasValues(
      run, {{"gM.pb_editProfile.isEnabled()", "TRUE"}, {"gM.pb_deleteProfile.isEnabled()", "TRUE"}}));
  // The new profile lists the five columns in their order, hence 1/2/3/4/5, and the two deleted
  // profiles are gone from the collection with this OK.
  click("pb_OK");
  EXPECT_EQ(
      text("gC.isDirty() <: \" \" <: gC.fieldProfiles().size() <: \" \" <: gC.fieldProfile(\"titles\")"),
      "TRUE 1 1/2/3/4/5");
}

} // namespace
