// The subset dialog (conditions and their one-line text, the value box and
// the picklist box, the name checks of OK), the subset manager on its copy,
// and the subset display.
#include "dialogs/CollectionSubsetDialog.h"
#include "dialogs_fixture.h"

namespace {

using dialogtest::DialogTest;

// Drives the subset dialog, the subset manager and the subset display from script code and
// compares their text with what is expected. The opening helpers leave the collection and the
// dialog in script globals, which the later helper calls read and change, so a test opens before
// it chooses, types or clicks. A condition is made of a field, a relation from the combo that
// suits the field, and a value; adding it puts a line into the list. The manager's tests also
// queue steps for the subset dialog it opens modally, and then look at the collection before and
// after OK.
class Subset : public DialogTest {
protected:
  // An empty name opens a new subset; "Fine" and "Empty years" are the two that dtSubsets puts
  // into the collection.
  void open(const std::string &name = "") {
    ASSERT_EQ(run("VornCollection gC = dtMake(); dtSubsets(gC); cDictionary gT = gC.subsets();\n"
                  "CollectionSubsetDialog gSd = new CollectionSubsetDialog(); gSd.userDataSet(gC);\n"
                  "gSd.setInitialData(\"" +
                  name + "\", gT); gSd.handleMessage(gSd, 117, 0, NIL);"),
              "");
  }
  // Chooses a field (by its text) and a relation position of the combo
  // its type shows, as the user's clicks do.
  void choose(const std::string &field, const char *combo, int relation) {
    // The field's message goes first, because the field decides which relation combo is shown. The
    // relation is a row of that combo, so one number means different things: row 2 is MORE THAN
    // for a number and IS for a text field.
    ASSERT_EQ(run("long p = gSd.combo_field.search(\"" + field +
                  "\", 0); gSd.combo_field.selectItem(p, TRUE, FALSE, FALSE);\n"
                  "gSd.handleMessage(gSd.combo_field, 100, p, NIL);\n"
                  "gSd." +
                  combo + ".selectItem(" + std::to_string(relation) +
                  ", TRUE, FALSE, FALSE);\n"
                  "gSd.handleMessage(gSd." +
                  combo + ", 100, " + std::to_string(relation) + ", NIL);"),
              "");
  }
  // Fills the plain value box; the picklist box is a separate control and is not touched.
  void value(const std::string &v) { ASSERT_EQ(run("gSd.txt_box.textSet(\"" + v + "\");"), ""); }
  void click(const char *b) {
    ASSERT_EQ(run(std::string("gSd.handleMessage(gSd.") + b + ", 103, 0, NIL);"), "");
  }
  std::string lines() { return text("dtRows(gSd.list)"); }
};

// The text form of conditions: IS EMPTY keeps its blank, OR joins later
// lines, any field reads 'Any field'; OR into an empty list is AND.
TEST_F(Subset, ConditionsReadAsTheirTextForm) {
  open();
  EXPECT_TRUE(hasValues(run, {{"gSd.txt_subsetName.text()", "new subset"},
                              {"gSd.pb_Remove.isEnabled()", "FALSE"},
                              {"gSd.pb_modify.isEnabled()", "FALSE"}}));
  struct Case {
    const char *field, *combo;
    int relation;
    // The line is what the list should show, including the AND or OR it is joined with. The first
    // case uses the OR button on an empty list and so expects no join word.
    const char *value, *button, *line;
  } cases[] = {
      {"Year", "combo_operator", 3, "", "pb_OrAdd", "'Year' IS EMPTY "},
      {"Year", "combo_operator", 2, "1990", "pb_OrAdd", "OR 'Year' MORE THAN 1990"},
      {"Any text field", "combo_any_contains", 0, "gold", "pb_AndAdd", "AND 'Any field' CONTAINS gold"},
      {"Date", "combo_date_operator", 0, " 1900 ", "pb_Add", "AND 'Date' BEFORE 1900"},
      {"Grade", "combo_contains", 1, "poor", "pb_OrAdd", "OR 'Grade' DOES NOT CONTAIN poor"},
  };
  std::string expected;
  for (const Case &c : cases) {
    choose(c.field, c.combo, c.relation);
    value(c.value);
    click(c.button);
    expected += std::string(expected.empty() ? "" : ",") + c.line;
  }
  // The newest line is the selected one, which dtRows puts in brackets. No expected line has a
  // comma of its own, so the last comma is the one before that line.
  expected.insert(expected.rfind(',') + 1, "[");
  EXPECT_EQ(lines(), expected + "]");
  EXPECT_TRUE(hasValues(run, {{"gSd.getConditions()[0].myPrecededByAND", "TRUE"},
                              {"gSd.getConditions()[2].myFieldName", ""},
                              {"gSd.getConditions()[0].myMatchString", ""},
                              {"gSd.txt_box.text()", ""}}))
      << "any field stores no name, IS EMPTY no value; the value box is emptied";
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(Subset, TheValueAndTheSeparatorAreChecked) {
  open();
  choose("Grade", "combo_contains", 0);
  // CONTAINS needs a value and the box is still empty, so this click adds nothing and raises the
  // first alert.
  click("pb_Add");
  choose("----------------------", "combo_contains", 0);
  EXPECT_EQ(text("gSd.pb_Add.isEnabled()"), "FALSE");
  // With a value in the box, the separator is the one thing left to refuse.
  value("x");
  // The Add button is disabled at this point, so the request is made directly to reach the check
  // behind it.
  ASSERT_EQ(run("gSd.processAddRequest(0, TRUE);"), "");
  EXPECT_EQ(gAlerts, (std::vector<std::string>{
                         "n:A value must be entered for the comparison.",
                         "s:The '--------------' separator is not a valid choice in the drop-down list."}));
  EXPECT_EQ(lines(), "");
}

TEST_F(Subset, RemovingTheFirstLineDropsTheJoinOfTheNext) {
  open("Empty years");
  EXPECT_EQ(lines(), "'Year' IS EMPTY ,AND 'Any field' CONTAINS gold");
  // The dialog opens with no line selected, as the missing brackets above show, so Remove needs a
  // row first.
  ASSERT_EQ(run("gSd.list.selectItem(0, TRUE, FALSE, FALSE);"), "");
  click("pb_Remove");
  EXPECT_EQ(lines(), "['Any field' CONTAINS gold]");
  // No new selection is needed: the first Remove left the remaining line selected.
  click("pb_Remove");
  EXPECT_EQ(text("gSd.list.nItems() <: \" \" <: gSd.m_nConditions <: \" \" <: gSd.pb_Remove.isEnabled()"),
            "0 0 FALSE");
  // The dictionary is the owner's and stays as it was until OK.
  EXPECT_EQ(text("dtSubset(gC, \"Empty years\")"), "&Year-;&=gold;");
}

TEST_F(Subset, SelectingALineShowsItsFieldRelationAndValue) {
  open();
  choose("Any text field", "combo_any_contains", 1);
  value("rust");
  click("pb_Add");
  choose("Year", "combo_operator", 0);
  value("5");
  click("pb_Add");
  // Choosing the first line loads its condition back into the controls. They still hold Year from
  // the second add, so the field, the visible combo and the value all have to change.
  ASSERT_EQ(run("gSd.list.selectItem(0, TRUE, FALSE, FALSE); gSd.handleMessage(gSd.list, 100, 0, NIL);"), "");
  EXPECT_TRUE(hasValues(run, {{"gSd.combo_field.text()", "Any text field"},
                              {"gSd.combo_any_contains.text()", "does not contain"},
                              {"gSd.combo_any_contains.isVisible()", "TRUE"},
                              {"gSd.combo_operator.isVisible()", "FALSE"},
                              {"gSd.txt_box.text()", "rust"}}));
  // Modify keeps the line's join and rewrites it in place.
  choose("Grade", "combo_contains", 2);
  value("good");
  // The row is set without the selection message, since its handler would load this line's own
  // condition over the Grade and "good" just entered.
  ASSERT_EQ(run("gSd.list.selectItem(1, TRUE, FALSE, FALSE);"), "");
  click("pb_modify");
  EXPECT_EQ(lines(), "'Any field' DOES NOT CONTAIN rust,[AND 'Grade' IS good]");
}

TEST_F(Subset, IsOnAFieldWithAPicklistOffersItsValues) {
  // Has its own setup because the picklist must be in the collection and named by the Grade field
  // before the dialog is made.
  ASSERT_EQ(run("VornCollection gC = dtMake(); CollectionPicklist gL = new CollectionPicklist();\n"
                "gL.myName = \"grades\"; gL.myValues = new string[*] = {\"fine\", \"good\"};\n"
                "cDictionary gPd = new cDictionary(); gPd.insert(\"grades\", gL); gC.setPicklists(gPd);\n"
                "gC.fields()[3].setPicklist(\"grades\");\n"
                "CollectionSubsetDialog gSd = new CollectionSubsetDialog(); gSd.userDataSet(gC);\n"
                "gSd.setInitialData(\"\", new cDictionary(FALSE)); gSd.handleMessage(gSd, 117, 0, NIL);"),
            "");
  // Row 0 is CONTAINS, which takes free text, so "goo" is typed into the plain box before row 2,
  // IS, swaps it for the picklist box.
  choose("Grade", "combo_contains", 0);
  value("goo");
  choose("Grade", "combo_contains", 2);
  // "goo" is neither "fine" nor "good", yet the picklist box keeps it: the two values are offered,
  // not forced.
  EXPECT_TRUE(hasValues(run, {{"gSd.cb_box.isVisible()", "TRUE"},
                              {"gSd.txt_box.isVisible()", "FALSE"},
                              {"gSd.cb_box.nItems()", "2"},
                              {"gSd.cb_box.text()", "goo"}}))
      << "the typed value moves to the picklist box";
  // Going back to CONTAINS carries the value the other way, into the plain box.
  ASSERT_EQ(run("gSd.combo_contains.selectItem(0, TRUE, FALSE, FALSE); gSd.handleMessage(gSd.combo_contains, "
                "100, 0, "
                "NIL);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gSd.cb_box.isVisible()", "FALSE"},
                              {"gSd.txt_box.isVisible()", "TRUE"},
                              {"gSd.txt_box.text()", "goo"}}));
}

TEST_F(Subset, OkChecksTheNameAndWritesTheOwnersDictionary) {
  open("Fine");
  struct Case {
    const char *name, *alert;
  } refused[] = {
      {"  ", "s:You must provide a subset name."},
      {"EMPTY YEARS", "s:Another subset already exists with the name 'EMPTY YEARS'."},
  };
  // "Fine" still has its condition here, so the name alone is at fault. The clash with "Empty
  // years" is found without regard to case.
  for (const Case &c : refused) {
    gAlerts.clear();
    ASSERT_EQ(run(std::string("gSd.txt_subsetName.textSet(\"") + c.name + "\");"), "");
    click("pb_ok");
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert});
  }
  // Its own name in another case is no clash, and is kept as typed.
  gAlerts.clear();
  // The blanks around the name are dropped. The old "Fine" entry gives way to "FINE", so the
  // dictionary still has 2 entries.
  ASSERT_EQ(run("gSd.txt_subsetName.textSet(\" FINE \");"), "");
  click("pb_ok");
  EXPECT_TRUE(gAlerts.empty());
  EXPECT_EQ(text("gSd.didCancel() <: \" \" <: gSd.subsetName() <: \" \" <: gT.size() <: \" \" <: "
                 "gT.first().name() <: \"|\" <: gT.next().name()"),
            "FALSE FINE 2 Empty years|FINE");

  // Emptied and confirmed: the subset goes and the name is empty.
  open("Fine");
  click("pb_Clear");
  // 0 answers No to the question that OK asks when an existing subset has lost its conditions.
  gAnswer = 0;
  click("pb_ok");
  EXPECT_EQ(gAlerts.back(), "q:No conditions defined; delete the 'Fine' subset?");
  EXPECT_EQ(text("gT.size()"), "2") << "No keeps the dialog open";
  // The same dialog is confirmed again, this time with Yes. That counts as OK, so didCancel is
  // FALSE, and the empty name tells the caller that the subset is gone.
  gAnswer = 1;
  click("pb_ok");
  EXPECT_EQ(text("gSd.didCancel() <: \"[\" <: gSd.subsetName() <: \"] \" <: gT.size()"), "FALSE[] 1");

  // A new subset needs conditions.
  open();
  gAlerts.clear();
  // With nothing stored under the name there is nothing to delete, so OK refuses outright instead
  // of asking.
  click("pb_ok");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"s:No conditions have been defined for the subset."});
  // The count is 2 again because open has built a new collection since the deletion above.
  click("pb_cancel");
  EXPECT_EQ(text("gSd.didCancel() <: \" \" <: gT.size()"), "TRUE 2");
}

class SubsetManager : public DialogTest {
protected:
  // The name of the current subset is set before the dialog is initialized; an empty one means
  // that none is in effect.
  void open(const char *current) {
    ASSERT_EQ(
        run(std::string("VornCollection gC = dtMake(); dtSubsets(gC);\n"
                        "CollectionManageSubsets gSm = new CollectionManageSubsets(); gSm.userDataSet(gC);\n"
                        "gSm.setCurrentSubset(\"") +
            current + "\"); gSm.handleMessage(gSm, 117, 0, NIL);"),
        "");
  }
  void click(const char *b) {
    ASSERT_EQ(run(std::string("gSm.handleMessage(gSm.") + b + ", 103, 0, NIL);"), "");
  }
  // Joins the chosen name and its definition, in which each condition ends with a line break.
  std::string definition() { return text("gSm.cb_subsets.text() <: \"|\" <: gSm.ed_subsetDef.text()"); }
};

TEST_F(SubsetManager, ShowsTheChosenSubsetsConditions) {
  // Without a current subset the box still starts on its first row, "Empty years".
  open("");
  EXPECT_EQ(definition(), "Empty years|'Year' IS EMPTY\nAND 'Any field' CONTAINS gold\n")
      << "no blank after a relation without a value";
  ASSERT_EQ(run("gSm.cb_subsets.selectItem(1, TRUE, FALSE, FALSE); gSm.handleMessage(gSm.cb_subsets, 100, 1, "
                "NIL);"),
            "");
  EXPECT_EQ(definition(), "Fine|'Grade' IS fine\n");
}

// Renaming the current subset in the subset dialog is followed; deleting it
// (there or here) leaves no current subset; the collection keeps its
// subsets and its clean state until OK, and OK without a change keeps it
// clean.
TEST_F(SubsetManager, FollowsTheCurrentSubsetAndChangesNothingBeforeOk) {
  open("empty YEARS");
  // The steps wait for the subset dialog that the Edit click opens, so they are queued before it.
  // The current name was given as "empty YEARS" and still has to be matched with "Empty years".
  script({[] {
    auto *d = modal<CollectionSubsetDialog>();
    ASSERT_NE(d, nullptr);
    d->txt_subsetName->textSet("Old");
    d->pb_ok_Click(1);
  }});
  click("pb_editSubset");
  EXPECT_EQ(text("gSm.currentSubset()"), "Old");
  EXPECT_EQ(definition(), "Old|'Year' IS EMPTY\nAND 'Any field' CONTAINS gold\n")
      << "the renamed subset is selected in its new place";
  // Cancel drops the rename from the manager's copy: the collection still has "Empty years", and
  // dtSubset gives "none" for "Old".
  click("pb_Cancel");
  EXPECT_EQ(text("gC.isDirty() <: \" \" <: dtSubset(gC, \"Empty years\") <: \" \" <: dtSubset(gC, \"Old\")"),
            "FALSE &Year-;&=gold; none");

  open("Fine");
  // Row 1 is "Fine", the current subset, so deleting it must empty the current name as well.
  ASSERT_EQ(run("gSm.cb_subsets.selectItem(1, TRUE, FALSE, FALSE); gSm.handleMessage(gSm.cb_subsets, 100, 1, "
                "NIL);"),
            "");
  click("pb_deleteSubset");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"q:Confirm deletion of subset 'Fine'?"});
  EXPECT_EQ(text("\"[\" <: gSm.currentSubset() <: \"]\" <: gSm.cb_subsets.nItems()"), "[]1");
  // Up to here the deletion is in the manager's copy; OK writes it to the collection and makes
  // that dirty.
  click("pb_OK");
  EXPECT_EQ(text("gC.isDirty() <: \" \" <: dtSubset(gC, \"Fine\")"), "TRUE none");

  open("Fine");
  ASSERT_EQ(run("gSm.handleMessage(gSm, 112, 0, NIL);"), "");
  EXPECT_EQ(text("gSm.didCancel() <: \" \" <: gC.isDirty() <: \" \" <: gSm.currentSubset()"),
            "FALSE FALSE Fine");
}

TEST_F(SubsetManager, AnEmptyCollectionOffersOnlyNew) {
  // dtSubsets is left out, so the collection starts with no subsets and there is nothing to edit
  // or delete.
  ASSERT_EQ(run("VornCollection gC = dtMake();\n"
                "CollectionManageSubsets gSm = new CollectionManageSubsets(); gSm.userDataSet(gC);\n"
                "gSm.handleMessage(gSm, 117, 0, NIL);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gSm.cb_subsets.nItems()", "0"},
                              {"gSm.pb_editSubset.isEnabled()", "FALSE"},
                              {"gSm.pb_deleteSubset.isEnabled()", "FALSE"}}));
  script({[] {
    auto *d = modal<CollectionSubsetDialog>();
    ASSERT_NE(d, nullptr);
    // Just the value is filled in. The field and relation stay as the dialog opens with them,
    // which gives 'Any field' CONTAINS.
    d->txt_box->textSet("gold");
    d->pb_Add_Click(1);
    d->pb_ok_Click(1);
  }});
  click("pb_newSubset");
  EXPECT_EQ(definition(), "new subset|'Any field' CONTAINS gold\n");
  EXPECT_TRUE(hasValues(
      run, {{"gSm.pb_editSubset.isEnabled()", "TRUE"}, {"gSm.pb_deleteSubset.isEnabled()", "TRUE"}}));
}

TEST_F(SubsetManager, TheDisplayListsTheLiveConditions) {
  // The conditions are built by hand and passed as the dialog's data, with no stored subset behind
  // them. The relations are single characters taken out of gR. The second condition gets no field
  // and no AND mark, so it should read 'Any field' and be joined with OR.
  ASSERT_EQ(
      run("VornCollection gC = dtMake(); CollectionSubsetData[*] gLive = new CollectionSubsetData[2];\n"
          "gLive[0] = new CollectionSubsetData(); gLive[0].myField = gC.getField(\"Date\"); string gR "
          "= \">!\"; "
          "gLive[0].myRelation = gR[0];\n"
          "gLive[0].myMatchString = \"1990\"; gLive[0].myPrecededByAND = TRUE;\n"
          "gLive[1] = new CollectionSubsetData(); gLive[1].myRelation = gR[1]; gLive[1].myMatchString "
          "= \"rust\";\n"
          "CollectionSubsetDisplayDlg gShow = new CollectionSubsetDisplayDlg(); gShow.userDataSet(gLive);\n"
          "gShow.setSubsetName(\"Late\"); gShow.handleMessage(gShow, 117, 0, NIL);"),
      "");
  // The first condition is marked AND but shows no join word, since nothing comes before it. For a
  // date field the relation '>' reads AFTER.
  EXPECT_EQ(
      text("gShow.ed.text()"),
      "Subset 'Late' currently in effect:\n\n'Date' AFTER 1990\nOR 'Any field' DOES NOT CONTAIN rust\n");
}

} // namespace
