// The collection window's file and view commands on a fixture collection:
// the Summary's texts, the revert decision table, the dirty marker, Close
// after a move, and the commands that run the view dialogs and rebuild the
// subset and profile submenus.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/CollectionManageProfiles.h"
#include "dialogs/CollectionManageSubsets.h"
#include "dialogs/CollectionProfileDialog.h"
#include "dialogs/CollectionSortDialog.h"
#include "dialogs/CollectionSubsetDialog.h"
#include "dialogs/CollectionSubsetDisplayDlg.h"
#include "dialogs/DetailOrderDialog.h"
#include "dialogs_fixture.h"
#include "editor/ewctl.h"
#include "window/CollectionCommands.h"
#include "winenv/wmenu.h"

namespace {

using C = CollectionCommand;

// The script line that sends the window the menu command ID with VALUE.
std::string menuLine(C id, int value) {
  return "gW.handleMessage(gW, cwWinMenuCommand, " + std::to_string(idOf(id)) + ", " + std::to_string(value) +
         ");";
}

using dialogtest::DialogTest;
using dialogtest::gLaunched;

class Window : public DialogTest {
protected:
  // The collection's name is also the window's first title.
  void open(const char *name = "Coins") {
    const std::string n = name;
    ASSERT_EQ(
        run("dtColl gK = new dtColl(); dtFill(gK); gK.setName(\"" + n +
            "\");\n"
            "gK.setFilename(\"coins.xml\"); gK.setURLBasePath(\"  /img \"); gK.setCurrency(0);\n"
            "gDrovan_tallyhall.CollectionFile = \"\"; gDrovan_tallyhall.CollectionBackedUp = NIL;\n"
            "CollectionViewer gW = new CollectionViewer(\"" +
            n +
            "\", 0, 0, 50, 24, FALSE, 15, 4);\n"
            "gW.userDataSet(gK); gW.show(); gDrovan_tallyhall.CollectionWindow = gW; gK.setDirty(FALSE);"),
        "");
    settle();
    window_ = lastScreenWindow();
  }
  void command(C id, int value = 0) { ASSERT_EQ(run(menuLine(id, value)), ""); }
  std::string summary() {
    std::string shown;
    script({[&] {
      auto *d = modal<CollectionSubsetDisplayDlg>();
      ASSERT_NE(d, nullptr);
      shown = d->myAlternateText;
      EXPECT_STREQ(d->myAlternateTitle, "Collection Summary");
      d->pb_close_Click(1);
    }});
    command(C::mFileSummary);
    return shown;
  }
  // An entry of the menu bar, or a dynamic item by its number.
  cQelMenuItem *item(std::int32_t id) {
    return window_->menuBar() ? window_->menuBar()->findItem(id) : nullptr;
  }
  cQelMenuItem *item(C id) { return item(idOf(id)); }
  cQelScreenWindow *window_ = nullptr;
};

TEST_F(Window, SummaryKeepsDecimalsAndSaysWhatItCounts) {
  open();
  const std::string text = summary();
  EXPECT_EQ(text.substr(0, text.find("Last updated:")),
            "Collection: Coins (coins.xml)\n\nImage Directory: /img\n\n");
  EXPECT_EQ(
      text.substr(text.find("\n\nNo subset")),
      "\n\nNo subset is currently in effect.\n\nSum of 'Price' for 2 items in the collection is $1,010.49.\n"
      "(This excludes 1 item with no numeric value for 'Price'.)");
  struct Case {
    const char *a, *b, *c, *paragraph;
  } cases[] = {
      {"1000000", "234567", "0", "Sum of 'Price' for the 3 items\nin the collection is $1,234,567."},
      {"999.99", "x", "",
       "Sum of 'Price' for 1 item in the collection is $999.99.\n(This excludes 2 items with no "
       "numeric value for 'Price'.)"},
      {"-5", "2.50", "0", "Sum of 'Price' for the 3 items\nin the collection is -$2.50."},
      {"0", "0", "0", "Sum of 'Price' for the 3 items\nin the collection is $0."},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(run(std::string("dtPrices(gK, \"") + c.a + "\", \"" + c.b + "\", \"" + c.c + "\");"), "");
    const std::string t = summary();
    EXPECT_EQ(t.substr(t.rfind("\n\n") + 2), c.paragraph);
  }
  // A name with its unit in brackets gets no sign; pounds are the byte £.
  ASSERT_EQ(run("dtPrices(gK, \"1\", \"2\", \"3\"); gK.fields()[2].setName(\"Price (NOK)\");"), "");
  std::string t = summary();
  EXPECT_EQ(t.substr(t.rfind("\n\n") + 2), "Sum of 'Price (NOK)' for the 3 items\nin the collection is 6.");
  ASSERT_EQ(run("gK.fields()[2].setName(\"Price\"); gK.setCurrency(2);"), "");
  t = summary();
  EXPECT_EQ(t.substr(t.rfind(" is ")), " is \xA3"
                                       "6.");
}

TEST_F(Window, SummaryOfASubsetWithoutCurrencyFields) {
  open();
  ASSERT_EQ(
      run("gK.fields()[2].setType(kCollectionEntryTypeShortText);\n"
          "gW.mySubsetData = new CollectionSubsetData[1]; gW.mySubsetData[0] = new CollectionSubsetData();\n"
          "gW.myCurrentSubset = \"Fine\";"),
      "");
  const std::string t = summary();
  EXPECT_EQ(
      t.substr(t.find("Subset '")),
      "Subset 'Fine' is currently in effect.\nThere are 3 records in the subset\n(out of 3 in the entire "
      "collection).");
  ASSERT_EQ(run("gW.mySubsetData = NIL;"), "");
  const std::string whole = summary();
  EXPECT_EQ(whole.substr(whole.rfind("\n\n") + 2), "There are 3 records in the collection.");
}

// Which revert runs, after which question: by dirty state, whether this run
// kept a backup of the file, and the answer.
TEST_F(Window, RevertDecisionTable) {
  struct Case {
    bool dirty, backup;
    int answer;
    const char *asked, *reverted;
  } cases[] = {
      {true, false, 1, "", "save"}, {true, true, 1, "3", "save"}, {true, true, 2, "3", "session"},
      {true, true, 3, "3", ""},     {false, false, 1, "", ""},    {false, true, 1, "q", "session"},
      {false, true, 0, "q", ""},
  };
  for (const Case &c : cases) {
    open();
    ASSERT_EQ(run(std::string("gDrovan_tallyhall.CollectionFile = \"/tmp/dt-revert.xml\";\n") +
                  (c.backup ? "gDrovan_tallyhall.CollectionBackedUp = new cDictionary();\n"
                              "gDrovan_tallyhall.CollectionBackedUp.insert(\"/tmp/dt-revert.xml\", TRUE);\n"
                            : "") +
                  "gK.setDirty(" + (c.dirty ? "TRUE" : "FALSE") + ");"),
              "");
    gAlerts.clear();
    gAnswer = c.answer;
    command(C::mFileRevert);
    std::string asked;
    for (const std::string &a : gAlerts)
      asked += a.substr(0, 1);
    EXPECT_EQ(asked, c.asked) << c.dirty << c.backup << c.answer;
    EXPECT_EQ(text("gK.reverted"), c.reverted) << c.dirty << c.backup << c.answer;
  }
}

// The marker is remembered, not read back from the title: a name that ends
// in "*" keeps it.
TEST_F(Window, ANameEndingInAStarKeepsIt) {
  open("Coins*");
  EXPECT_STREQ(window_->wTitle(), "Coins* (3 records)");
  ASSERT_EQ(run("gK.setDirty(FALSE);"), "");
  EXPECT_STREQ(window_->wTitle(), "Coins* (3 records)");
  ASSERT_EQ(run("gK.setDirty(TRUE); gK.setDirty(TRUE);"), "");
  EXPECT_STREQ(window_->wTitle(), "Coins* (3 records) *");
  ASSERT_EQ(run("gK.setDirty(FALSE);"), "");
  EXPECT_STREQ(window_->wTitle(), "Coins* (3 records)");
}

// Moving the window by more than a unit before closing makes the
// collection dirty, so that the place is saved; a unit or less does not.
TEST_F(Window, CloseAfterAMoveMarksTheCollectionDirty) {
  struct Case {
    double dx, dy;
    bool asked;
  } cases[] = {{1, 2, false}, {0, 2.5, true}, {1.5, 0, true}};
  for (const Case &c : cases) {
    open();
    // The place as the window computes it, not through printed digits: the
    // adjustments are fractions of a unit that six digits do not hold.
    ASSERT_EQ(run("gK.setOrigSize(gW.xPos() - gW.m_adjust_xpos, gW.yPos() - gW.m_adjust_ypos, " +
                  std::to_string(window_->width()) + ", " + std::to_string(window_->height()) + ");"),
              "");
    window_->uMove(window_->uXPos() + c.dx, window_->uYPos() + c.dy);
    gAlerts.clear();
    gAnswer = 0;
    command(C::mFileClose);
    EXPECT_EQ(!gAlerts.empty(), c.asked) << c.dx << "," << c.dy;
    if (c.asked) {
      EXPECT_EQ(gAlerts[0], "q:Save changes before closing collection window?");
    }
    EXPECT_EQ(text("(gDrovan_tallyhall.CollectionWindow == NIL)"), "1");
  }
}

// A save that fails leaves the collection dirty, and Close asks again
// instead of dropping the changes: Yes (the save fails and says so), then
// No.
int gQuestions = 0;
int yesThenNo(char kind, const char *message) {
  gAlerts.push_back(std::string(1, kind) + ":" + message);
  return ++gQuestions == 1;
}

TEST_F(Window, CloseAfterAFailedSaveAsksAgain) {
  open();
  const std::string blocked = "/tmp/dt-blocked-" + std::to_string(getpid());
  {
    std::FILE *f = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionFile = \"" + blocked + "/c.xml\"; gK.setDirty(TRUE);"), "");
  gAlerts.clear();
  gQuestions = 0;
  setAlertHook(&yesThenNo);
  command(C::mFileClose);
  setAlertHook(&recordAlert);
  ASSERT_EQ(gAlerts.size(), 3u);
  EXPECT_EQ(gAlerts[0], "q:Save changes before closing collection window?");
  EXPECT_EQ(gAlerts[1], "s:Can't open " + blocked + "/c.xml for writing.");
  EXPECT_EQ(gAlerts[2], "q:Save changes before closing collection window?");
  EXPECT_EQ(text("(gDrovan_tallyhall.CollectionWindow == NIL)"), "1");
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionFile = \"\";"), "");
  std::remove(blocked.c_str());
}

TEST_F(Window, ManagedSubsetsAndProfilesRebuildTheirSubmenus) {
  open();
  ASSERT_EQ(run("dtSubsets(gK);"), "");
  script({[] {
    auto *m = modal<CollectionManageSubsets>();
    ASSERT_NE(m, nullptr);
    m->pb_OK_Click(1);
  }});
  command(C::mSubsetManageSubsets);
  EXPECT_EQ(text("gK.isDirty()"), "FALSE") << "an unchanged OK";
  ASSERT_NE(item(kSubsetItemBase), nullptr);
  EXPECT_STREQ(item(kSubsetItemBase)->label(), "Empty years");
  EXPECT_STREQ(item(kSubsetItemBase + 1)->label(), "Fine");
  // A new subset named with "&"; the old items go, numbers go on.
  script({[] {
            auto *m = modal<CollectionManageSubsets>();
            ASSERT_NE(m, nullptr);
            m->pb_newSubset_Click(1);
          },
          [] {
            auto *d = modal<CollectionSubsetDialog>();
            ASSERT_NE(d, nullptr);
            d->txt_subsetName->textSet("R&D");
            d->txt_box->textSet("gold");
            d->pb_Add_Click(1);
            d->pb_ok_Click(1);
          },
          [] { modal<CollectionManageSubsets>()->pb_OK_Click(1); }});
  command(C::mSubsetManageSubsets);
  EXPECT_EQ(item(kSubsetItemBase), nullptr);
  ASSERT_NE(item(kSubsetItemBase + 4), nullptr);
  EXPECT_STREQ(item(kSubsetItemBase + 4)->label(), "R&&D");
  EXPECT_EQ(text("gK.isDirty()"), "TRUE");

  script({[] {
            auto *m = modal<CollectionManageProfiles>();
            ASSERT_NE(m, nullptr);
            m->pb_newProfile_Click(1);
          },
          [] {
            auto *d = modal<CollectionProfileDialog>();
            ASSERT_NE(d, nullptr);
            d->txt_profileName->textSet("A&B");
            d->pb_ok_Click(1);
          },
          [] { modal<CollectionManageProfiles>()->pb_OK_Click(1); }});
  command(C::mViewMangeFieldProfiles);
  ASSERT_NE(item(kProfileItemBase), nullptr);
  EXPECT_STREQ(item(kProfileItemBase)->label(), "A&&B");
  EXPECT_TRUE(item(C::mViewSetFieldSelectionfromProfile)->isEnabled());
}

// Choosing the subset in effect with edited conditions rebuilds the rows.
TEST_F(Window, TheCurrentSubsetWithNewConditionsRebuildsTheRows) {
  open();
  ASSERT_EQ(run("dtSubsets(gK); gW.myCurrentSubset = \"Fine\";"), "");
  script({[] { modal<CollectionManageSubsets>()->pb_OK_Click(1); }});
  command(C::mSubsetManageSubsets);
  EXPECT_EQ(text("gW.myCount <: \" \" <: gW.mySubsetData.nElements()"), "2 1");
  script({[] {
    auto *d = modal<CollectionSubsetDisplayDlg>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->ed->text()), "Subset 'Fine' currently in effect:\n\n'Grade' IS fine\n");
    d->pb_close_Click(1);
  }});
  command(C::mSubsetDisplaySubsetDefinition);
  command(C::mSubsetShowFullCollectionnosubsetting);
  EXPECT_EQ(text("gW.myCount <: \" \" <: (gW.mySubsetData == NIL) <: \"[\" <: gW.myCurrentSubset <: \"]\""),
            "3 1[]");
  gAlerts.clear();
  command(C::mSubsetDisplaySubsetDefinition);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:No subset is currently in effect."});
}

// The sort command marks the collection dirty only when the key changed;
// detail order, cancelled, leaves it clean.
TEST_F(Window, SortAndDetailOrderMarkDirtyOnlyForAChange) {
  open();
  script({[] { modal<CollectionSortDialog>()->pb_ok_Click(1); }});
  command(C::mViewSort);
  EXPECT_EQ(text("gK.isDirty()"), "FALSE");
  script({[] {
    auto *d = modal<CollectionSortDialog>();
    d->lb_fields->selectItem(4, 1, 0, 0);
    d->pb_toRightDesc_Click(1);
    d->pb_ok_Click(1);
  }});
  command(C::mViewSort);
  EXPECT_EQ(text("gK.isDirty() <: \" \" <: dtKeys(gK)"), "TRUE 4d ");
  ASSERT_EQ(run("gK.setDirty(FALSE);"), "");
  script({[] { modal<DetailOrderDialog>()->pb_cancel_Click(1); }});
  command(C::mViewDetailFieldOrder);
  EXPECT_EQ(text("gK.isDirty()"), "FALSE");
}

// The size in effect rebuilds nothing and cannot be switched off; another
// size is kept in the preferences and the list made again.
TEST_F(Window, FontSizeToggles) {
  open();
  Qel_SetNumericPreference("ZOLM_RESULTS_SIZE", 12);
  ASSERT_EQ(run("CollectionSummaryGrid gG = gW.myGrid;\n" + menuLine(C::mViewMediumFont, 1)), "");
  auto checks = [&] {
    std::string s;
    for (C id : {C::mViewSmallFont, C::mViewMediumFont, C::mViewLargeFont})
      s += std::to_string(dynamic_cast<cQelMenuToggle *>(item(id))->value());
    return s;
  };
  EXPECT_EQ(checks(), "010");
  EXPECT_EQ(text("(gG == gW.myGrid)"), "1");
  command(C::mViewMediumFont, 0);
  EXPECT_EQ(checks(), "010") << "the size in effect stays on";
  command(C::mViewLargeFont, 1);
  EXPECT_EQ(checks(), "001");
  EXPECT_EQ(text("(gG == gW.myGrid) <: \" \" <: gW.currentlySelectedRow()"), "0 0");
  EXPECT_EQ(Qel_GetNumericPreference("ZOLM_RESULTS_SIZE"), 14);
}

// Help opens its page under BaseDirectory with the browser launcher.
TEST_F(Window, HelpPagesOpenThroughTheLauncher) {
  open();
  ASSERT_EQ(run("gDrovan_tallyhall.BaseDirectory = \"/opt/help/\";"), "");
  struct Case {
    std::string make;
    const char *page;
  } cases[] = {
      {menuLine(C::mHelpVornCollectionManagerUsersGuide, 0), "/opt/help/CM_main.html"},
      {"CollectionSortDialog gHs = new CollectionSortDialog(); gHs.handleMessage(gHs.pb_Help, 103, 0, NIL);",
       "/opt/help/CM_sort.html"},
      {"CollectionColsDialog gHc = new CollectionColsDialog(); gHc.handleMessage(gHc.pb_Help, 103, 0, NIL);",
       "/opt/help/CM_fieldselection.html"},
      {"CollectionManageProfiles gHp = new CollectionManageProfiles(); gHp.handleMessage(gHp.pb_Help, 103, "
       "0, "
       "NIL);",
       "/opt/help/CM_profiles.html"},
      {"CollectionManageSubsets gHm = new CollectionManageSubsets(); gHm.handleMessage(gHm.pb_Help, 103, 0, "
       "NIL);",
       "/opt/help/CM_subset.html"},
  };
  for (const Case &c : cases) {
    gLaunched.clear();
    ASSERT_EQ(run(c.make), "");
    ASSERT_FALSE(gLaunched.empty()) << c.page;
    EXPECT_NE(gLaunched.back().find(c.page), std::string::npos) << gLaunched.back();
  }
}

} // namespace
