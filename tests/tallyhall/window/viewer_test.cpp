// The collection window on a fixture collection: its menu bar and start
// states, the record counter, the list and item details with their keys,
// the auto-save and slide-show timers on the virtual clock, and pictures of
// both views against golden images.
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "corelang/prefs.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wstatict.h"

namespace {

std::vector<std::string> gLaunched;
int recordLaunch(const char *const *argv, int) {
  std::string line;
  for (const char *const *a = argv; *a; ++a)
    line += std::string(line.empty() ? "" : " ") + *a;
  gLaunched.push_back(line);
  return 0;
}

// Clicks the link of the record text whose text is `text`.
const char *kClasses = "void cvClick(CollectionViewer w, string text, long mods) {\n"
                       "  txCallback[*] cbs = w.myDoc.allCallbacks(); long i;\n"
                       "  for (i = 0; i < w.myDoc.numCallbacks(); i++) {\n"
                       "    txCallback cb = cbs[i];\n"
                       "    if (cb.text() == text) {\n"
                       "      cwRectangle r = cb.rect();\n"
                       "      w.da_new_MouseDown(new cwPoint(r.x() + 1, r.y() + 1), mods); return;\n"
                       "    }\n"
                       "  }\n"
                       "  0 <: \"no link \" <: text;\n"
                       "}\n";

// Fields: the identifier (edit index 0), title and year; three records, or
// `records` of them.
std::string collectionSetup(int records, const char *firstTitle = nullptr) {
  std::string s =
      "VornCollection cvC = new VornCollection();\n"
      "cvC.addField(new VornCollectionEntry(\"Catalogue No\", kCollectionEntryTypePhraseText, 0, 1, "
      "1, 8, FALSE));\n"
      "cvC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 2, 20, "
      "FALSE));\n"
      "cvC.addField(new VornCollectionEntry(\"Year\", kCollectionEntryTypeDate, 2, 3, 3, 10, "
      "FALSE));\n"
      "any[*] cvA = cvC.data();\n";
  const char *titles[] = {"Amphora", "Bronze mirror", "Coin of Hadrian"};
  for (int i = 0; i < records; ++i)
    s += "cvA[" + std::to_string(i) + "] = new string[*] = {\"A-" + std::to_string(101 + i) + "\", \"" +
         (i == 0 && firstTitle ? firstTitle : titles[i % 3]) + "\", \"" + std::to_string(1990 + i) + "\"};\n";
  s += "cvC.setNRecords(" + std::to_string(records) +
       ");\n"
       "CollectionViewer cvW = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4);\n"
       "cvW.userDataSet(cvC); cvW.show();\n";
  return s;
}

class Viewer : public ViewsTest {
protected:
  void SetUp() override {
    recordAlerts();
    gLaunched.clear();
    setLauncher(&recordLaunch);
  }
  void TearDown() override {
    setAlertHook(nullptr);
    setLauncher(nullptr);
    ViewsTest::TearDown();
  }
  void open(int records, const char *firstTitle = nullptr) {
    start(kClasses, collectionSetup(records, firstTitle));
    settle();
  }
  // The collection window: the last screen window with the File menu
  // (image windows have none).
  cQelScreenWindow *window() {
    cQelScreenWindow *found = nullptr;
    for (cQelWindow *c = app_->myFirstChild; c; c = c->myNextSibling) {
      auto *w = c->myContainerCode == kQelContainerScreen ? static_cast<cQelScreenWindow *>(c) : nullptr;
      if (w && w->menuBar() && w->menuBar()->findItem(1001))
        found = w;
    }
    return found ? found : static_cast<cQelScreenWindow *>(lastScreenWindow());
  }
  cQelMenuItem *item(int id) {
    cQelMenuBar *bar = window()->menuBar();
    return bar ? bar->findItem(static_cast<std::int32_t>(id)) : nullptr;
  }
  std::string label(int id) {
    cQelMenuItem *i = item(id);
    return i ? i->label() : "(none)";
  }
  bool enabled(int id) { return item(id) && item(id)->isEnabled(); }
  int checked(int id) {
    auto *t = dynamic_cast<cQelMenuToggle *>(item(id));
    return t ? t->value() : -1;
  }
  // The text of the window's static text whose label contains `part`.
  std::string staticText(const char *part) {
    for (cQelWindow *c = window()->myFirstChild; c; c = c->myNextSibling)
      if (auto *t = dynamic_cast<cQelStaticText *>(c)) {
        std::string s = t->label() ? t->label() : "";
        if (s.find(part) != std::string::npos)
          return s;
      }
    return "(none)";
  }
  std::string selected() { return run("0 <: cvW.currentlySelectedRow();"); }
};

TEST_F(Viewer, MenuTreeAndStartStates) {
  open(3);
  struct Case {
    int id;
    const char *label;
    bool enabled;
  } cases[] = {
      {1001, "&File", true},
      {1002, "&Print\tCtrl+P", true},
      {1016, "Save\tCtrl+S", false},
      {1017, "Revert", false},
      {1023, "C&lose\tCtrl+X", true},
      {1032, "Delete Record(s)\tCtrl+W", true},
      {1037, "Find Again\tCtrl+A", false},
      {1039, "Go To Catalogue No ...\tCtrl+G", true},
      {1041, "Back to Previous Record\tCtrl+B", false},
      {1049, "Options", true},
      {1056, "View Collection &List\tCtrl+L", true},
      {1059, "Start Slide Show", false},
      {1066, "M&edium Font", true},
      {1073, "Image Windows", false},
      {1075, "Close All Image Windows", false},
      {1079, "&About the Veskar Collection Manager", true},
      {1026, "Select All", false}, // nothing to select in the list yet
      {1027, "Copy\tCtrl+C", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(label(c.id), c.label) << c.id;
    EXPECT_EQ(enabled(c.id), c.enabled) << c.id;
  }
  for (int id = 1001; id <= 1079; ++id) {
    if (id != 1044 && id != 1053 && id != 1074) {
      EXPECT_NE(item(id), nullptr) << id;
    }
  }
  // The placeholders of the dynamic submenus are gone.
  EXPECT_EQ(item(1044), nullptr);
  EXPECT_EQ(item(1053), nullptr);
  EXPECT_EQ(item(1074), nullptr);
  EXPECT_EQ(checked(1056), 1);
  EXPECT_EQ(checked(1057), 0);
  // Without ZOLM_RESULTS_SIZE the medium font is checked.
  EXPECT_EQ(checked(1065), 0);
  EXPECT_EQ(checked(1066), 1);
  EXPECT_EQ(staticText("collection item"), "3 collection items.");
  EXPECT_EQ(run("0 <: cvW.myIDVariableName <: \" \" <: cvW.myCount;"), "Catalogue No 3");
  ASSERT_EQ(run("cvW.myGrid.draw();"), "");
  expectPicture("viewer_list");
}

TEST_F(Viewer, EmptyCollectionDisablesWhatNeedsARecord) {
  open(0);
  EXPECT_EQ(staticText("collection item"), "0 collection items.");
  for (int id : {1036, 1037, 1029, 1009, 1010, 1031})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(1030));
}

// The title's " *" and Save follow the dirty state; without a file on
// disk or a backup of this run there is nothing to revert to.
TEST_F(Viewer, TitleAndSaveFollowTheDirtyState) {
  open(3);
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = cvW; gDrovan_tallyhall.CollectionFile = \"\";"), "");
  // A new collection starts dirty.
  ASSERT_EQ(run("cvC.setDirty(FALSE); cvC.setDirty(TRUE);"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records) *");
  EXPECT_TRUE(enabled(1016));
  EXPECT_FALSE(enabled(1017));
  ASSERT_EQ(run("cvC.setDirty(TRUE); cvW.notifyDirtyStateChanged();"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records) *") << "marked once";
  ASSERT_EQ(run("cvC.setDirty(FALSE);"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)");
  EXPECT_FALSE(enabled(1016));
  run("gDrovan_tallyhall.CollectionWindow = NIL;");
}

// File / Close of a clean collection asks nothing and lets the window go.
TEST_F(Viewer, CloseLetsTheWindowGo) {
  open(3);
  ASSERT_EQ(run("cvC.setDirty(FALSE); gDrovan_tallyhall.CollectionWindow = cvW;\n"
                "gDrovan_tallyhall.CollectionWindowOpen = TRUE;\n"
                "cvW.handleMessage(cvW, cwWinMenuCommand, 1023, 0);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.CollectionWindowOpen", "FALSE"},
                              {"gDrovan_tallyhall.CollectionWindow == NIL", "1"}}));
  EXPECT_TRUE(window() == nullptr || window()->isDestroyed());
}

TEST_F(Viewer, ListKeysAndItemDetails) {
  open(3);
  const std::string down = "cvW.CollectionViewer_KeyDown(0xFF0028, ";
  const std::string up = "cvW.CollectionViewer_KeyDown(0xFF0026, ";
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);"), "");
  EXPECT_EQ(selected(), "0");
  run(down + "1);"); // Shift alone moves one row
  EXPECT_EQ(selected(), "1");
  run(down + "2);"); // Ctrl: to the last
  EXPECT_EQ(selected(), "2");
  run(down + "0);");
  EXPECT_EQ(selected(), "2");
  run(up + "3);");
  EXPECT_EQ(selected(), "0");
  run("cvW.CollectionViewer_KeyDown(0xFF0023, 0);"); // End
  EXPECT_EQ(selected(), "2");
  run("cvW.CollectionViewer_KeyDown(0xFF0024, 0);"); // Home
  EXPECT_EQ(selected(), "0");
  // Enter shows the record; End and Home step to the last and first.
  run("cvW.CollectionViewer_KeyDown(13, 0);");
  EXPECT_EQ(run("0 <: cvW.inItemDetailMode() <: \" \" <: cvW.da_new.allMouseMotion();"), "TRUE TRUE");
  EXPECT_EQ(checked(1057), 1);
  EXPECT_EQ(checked(1056), 0);
  EXPECT_EQ(staticText("Item"), "Item 1 of 3");
  expectPicture("viewer_details");
  run("cvW.CollectionViewer_KeyDown(0xFF0023, 0);");
  EXPECT_EQ(selected(), "2");
  EXPECT_EQ(staticText("Item"), "Item 3 of 3");
  run("cvW.CollectionViewer_KeyDown(0xFF0024, 0);");
  EXPECT_EQ(selected(), "0");
  // "View Collection List" goes back to the list on the same record.
  ASSERT_EQ(run("cvW.handleMessage(cvW, cwWinMenuCommand, 1056, 0);"), "");
  EXPECT_EQ(run("0 <: cvW.inItemDetailMode() <: \" \" <: cvW.currentlySelectedRow();"), "FALSE 0");
  EXPECT_EQ(run("0 <: cvW.da_new.allMouseMotion();"), "FALSE");
  EXPECT_EQ(checked(1056), 1);
  EXPECT_EQ(checked(1057), 0);
  EXPECT_EQ(staticText("collection item"), "3 collection items.");
}

TEST_F(Viewer, AutosaveDefersUnderTheDataWindow) {
  Qel_SetStringPreference("ZOLM_AUTOSAVE_INTERVAL", "5");
  open(3);
  Qel_DeletePreference("ZOLM_AUTOSAVE_INTERVAL");
  EXPECT_EQ(run("0 <: cvW.autosaveInEffect() <: \" \" <: cvW.myTimerInterval;"), "TRUE 5");
  ASSERT_EQ(run("cvW.myInEditDialog = TRUE; cvC.setDirty(TRUE);"), "");
  harness_.advance(299000);
  settle();
  EXPECT_EQ(run("0 <: cvW.myAutosavePending;"), "FALSE");
  harness_.advance(1000);
  settle();
  EXPECT_EQ(run("0 <: cvW.myAutosavePending <: \" \" <: cvW.autosaveInEffect();"), "TRUE TRUE");
  run("cvW.myInEditDialog = FALSE;");
}

TEST_F(Viewer, AutosaveOffForZeroOrNegative) {
  for (const char *value : {"0", "-5", "soon"}) {
    Qel_SetStringPreference("ZOLM_AUTOSAVE_INTERVAL", value);
    open(1);
    EXPECT_EQ(run("0 <: cvW.autosaveInEffect();"), "FALSE") << value;
  }
  Qel_DeletePreference("ZOLM_AUTOSAVE_INTERVAL");
}

TEST_F(Viewer, SlideshowWrapsAndKeepsASingleRow) {
  open(3);
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(3, 3);"), "");
  run("cvW.CollectionViewer_Timer(\"slideshow\");");
  EXPECT_EQ(selected(), "0");
  run("cvW.CollectionViewer_Timer(\"slideshow\");");
  EXPECT_EQ(selected(), "1");
  run("cvW.CollectionViewer_Timer(\"other\");");
  EXPECT_EQ(selected(), "1");

  open(1);
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);"), "");
  run("cvW.CollectionViewer_Timer(\"slideshow\");");
  EXPECT_EQ(selected(), "0");
  EXPECT_EQ(run("0 <: cvW.myGrid.selectedRegions().nElements();"), "1");
}

TEST_F(Viewer, ImagePathsAgainstTheImageFolder) {
  open(1);
  struct Case {
    const char *folder, *reference, *path;
  } cases[] = {
      {"D:\\\\coll\\\\img", "photos/a.jpg", "D:\\coll\\img\\photos/a.jpg"},
      {"D:/coll/img/", "\\\\photos/a.jpg", "D:/coll/img/photos/a.jpg"},
      {"/srv/img", "/home/u/a.jpg", "/home/u/a.jpg"},
      {"/srv/img", "a.jpg", "/srv/img/a.jpg"},
      {"/srv/img", "https://x.org/a.jpg", "https://x.org/a.jpg"},
      {"", "a.jpg", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("cvC.setURLBasePath(\"") + c.folder + "\"); 0 <: cvW.makeFullImagePath(\"" +
                  c.reference + "\", FALSE, FALSE);"),
              c.path)
        << c.reference;
  // No thumbnail of a web address.
  EXPECT_EQ(run("0 <: cvW.makeFullImagePath(\"https://x.org/a.jpg\", FALSE, TRUE);"), "");
}

// The 51st thumbnail evicts the one used longest ago; a use refreshes one.
TEST_F(Viewer, ThumbnailCacheKeepsFifty) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (int i = 0; i < 51; ++i) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
    cairo_surface_write_to_png(s, (dir / ("p" + std::to_string(i) + ".png")).c_str());
    cairo_surface_destroy(s);
  }
  open(1);
  ASSERT_EQ(run("cvC.setURLBasePath(\"" + dir.string() + "\");"), "");
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(run("0 <: cvW.makeFullImagePath(\"p" + std::to_string(i) + ".png\", FALSE, TRUE);"),
              (dir / ("p" + std::to_string(i) + ".png")).string());
  run("cvW.makeFullImagePath(\"p0.png\", FALSE, TRUE);"); // p0 used again: p1 is now the oldest
  run("cvW.makeFullImagePath(\"p50.png\", FALSE, TRUE);");
  auto cached = [&](int i) {
    return run("cDictionary cvT = gDrovan_tallyhall.ThumbnailImages; 0 <: cvT.entryExists(\"" +
               (dir / ("p" + std::to_string(i) + ".png")).string() + "\");");
  };
  EXPECT_EQ(cached(0), "TRUE");
  EXPECT_EQ(cached(1), "FALSE");
  EXPECT_EQ(cached(50), "TRUE");
  EXPECT_EQ(run("cDictionary cvT = gDrovan_tallyhall.ThumbnailImages; 0 <: cvT.size();"), "50");
  EXPECT_EQ(run("0 <: cvW.makeFullImagePath(\"missing.png\", FALSE, TRUE);"), "");
  fs::remove_all(dir);
}

// The record indexes around a row, in display order; a record that no
// row shows answers -2.
TEST_F(Viewer, RowsAndRecordsOfTheSelection) {
  open(3);
  ASSERT_EQ(run("cvW.myGrid.unselectAll();"), "");
  EXPECT_EQ(run("0 <: cvW.gridRowCount() <: \" \" <: cvW.currentlySelectedOrigRow();"), "3 -1");
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2);"), "");
  EXPECT_EQ(run("0 <: cvW.currentlySelectedOrigRow();"), "1");
  struct Case {
    int orig, previous;
    const char *answer;
  } cases[] = {{0, 0, "1"}, {0, 1, "-1"}, {1, 1, "0"}, {2, 0, "-1"}, {7, 0, "-2"}};
  for (const Case &c : cases)
    EXPECT_EQ(run("0 <: cvW.getAdjacentOrigRow(" + std::to_string(c.orig) + ", " +
                  std::to_string(c.previous) + ");"),
              c.answer)
        << c.orig << " " << c.previous;
  // A subset that leaves record 2 out.
  ASSERT_EQ(run("cvW.myData.adjustSize(-1); cvW.myCount = 2;"), "");
  EXPECT_EQ(run("0 <: cvW.getAdjacentOrigRow(2, FALSE) <: \" \" <: cvW.getAdjacentOrigRow(1, FALSE);"),
            "-2 -1");
}

TEST_F(Viewer, SynchronizeSelectsTheRecordInEitherView) {
  open(3);
  ASSERT_EQ(run("cvW.setLastWasSearch(TRUE); cvW.synchronizeToItem(2);"), "");
  EXPECT_EQ(run("0 <: cvW.currentlySelectedRow() <: \" \" <: cvW.myLastWasSearch;"), "2 FALSE");
  run("cvW.handleMessage(cvW, cwWinMenuCommand, 1057, 0);");
  ASSERT_EQ(run("cvW.synchronizeToItem(0);"), "");
  EXPECT_EQ(selected(), "0");
  EXPECT_EQ(staticText("Item"), "Item 1 of 3");
  ASSERT_EQ(run("cvW.synchronizeToItem(9);"), "") << "no row shows record 9";
  EXPECT_EQ(selected(), "0");
}

// A command refused under the data-entry window names the request and
// the window's mode; a window destroyed meanwhile is forgotten.
TEST_F(Viewer, EditWindowRefusesAndForgetsADestroyedWindow) {
  open(3);
  EXPECT_EQ(run("0 <: cvW.editWindowActive(\"revert\");"), "FALSE");
  ASSERT_EQ(run("cwScreenWindow cvE = new cwScreenWindow(\"Enter/Edit Data\", 1, 1, 20, 10, FALSE, 15, 4);\n"
                "cvW.myInEditDialog = TRUE; cvW.myAddingEditingWindow = cvE;"),
            "");
  EXPECT_TRUE(
      hasValues(run, {{"cvW.editWindowActive(\"revert\")", "TRUE"}, {"cvW.editWindowOpen() == cvE", "1"}}));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"n:Cannot revert while the Edit Data window is open.\n\nClose "
                                               "the Edit Data window and re-try the revert request."}));
  ASSERT_EQ(run("cvE.destroy();"), "");
  EXPECT_TRUE(hasValues(run, {{"cvW.editWindowActive(\"revert\")", "FALSE"},
                              {"cvW.myInEditDialog", "FALSE"},
                              {"cvW.myAddingEditingWindow == NIL", "1"}}));
}

TEST_F(Viewer, SearchCriteriaNeedALanguageBody) {
  open(1);
  EXPECT_NE(run("cvW.setSearchCriteria(new any[*] = {1});")
                .find("Call to unimplemented method CollectionMaster::setSearchCriteria"),
            std::string::npos);
}

// A table that matches every field and no identifier imports without a
// question, keeps the selected record selected and tells the count.
TEST_F(Viewer, CleanImportAddsRowsAndKeepsTheSelection) {
  open(3);
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2);"), "");
  ASSERT_EQ(run("any[*,*] cvImport = new any[3, 3];\n"
                "cvImport[0,0] = \"Catalogue No\"; cvImport[0,1] = \"title\"; cvImport[0,2] = \"YEAR\";\n"
                "cvImport[1,0] = \"A-900\"; cvImport[1,1] = \"Urn\"; cvImport[1,2] = \"1901\";\n"
                "cvImport[2,0] = \" A-901 \"; cvImport[2,1] = \"Lamp\"; cvImport[2,2] = \"1902\";\n"
                "cvW.processImport(cvImport, \"file\", FALSE);"),
            "");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:2 records successfully imported."});
  EXPECT_EQ(
      run("0 <: cvW.gridRowCount() <: \" \" <: cvW.currentlySelectedOrigRow() <: \" \" <: cvC.isDirty();"),
      "5 1 TRUE");
  EXPECT_EQ(run("any[*] cvA = cvC.data(); string[*] cvR = cvA[4]; 0 <: cvR[0];"), "A-901");
}

// Links of the record text: web keys only with a web scheme, patterned
// links from WebPatterns, further information in its pane, and record
// jumps that remember the record left.
TEST_F(Viewer, LinksOfTheRecordText) {
  open(3, "%W%HTTPS://x.org/a;Site%% %W%javascript:alert(1);Script%% %W%www.x.org;Bare%% "
          "%P%museum:12|b;Both%% %P%short:12|b;Short%% %X%note1;More%% %X%none;Nothing%% %R%A-103;Jump%%");
  ASSERT_EQ(run("cDictionary cvP = new cDictionary(1); cvP.insert(\"museum\", \"https://m.org/$1/$2\");\n"
                "cvP.insert(\"short\", \"https://m.org/$1\"); gDrovan_tallyhall.WebPatterns = cvP;\n"
                "cDictionary cvX = new cDictionary(1); cvX.insert(\"note1\", \"Struck at Rome\");\n"
                "gDrovan_tallyhall.ExtendedInformationTable = cvX;\n"
                "cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);\n"
                "cvW.handleMessage(cvW, cwWinMenuCommand, 1057, 0);"),
            "");
  for (const char *link : {"Site", "Script", "Bare", "Both", "Short"})
    ASSERT_EQ(run(std::string("cvClick(cvW, \"") + link + "\", 0);"), "") << link;
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"xdg-open HTTPS://x.org/a", "xdg-open https://m.org/12/b"}));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"n:Illegal format for URL (javascript:alert(1)).",
                                               "n:Illegal format for URL (www.x.org).",
                                               "n:Cannot create URL from pattern (short:12|b)."}));
  ASSERT_EQ(run("cvClick(cvW, \"More\", 0);"), "");
  EXPECT_EQ(run("0 <: cvW.myExtradoc.asText() <: \" \" <: cvW.grp_da_extrainfo.isVisible();"),
            "Struck at Rome\n TRUE");
  ASSERT_EQ(run("cvClick(cvW, \"Nothing\", 0);"), "");
  EXPECT_EQ(run("0 <: cvW.myExtradoc.asText();"), "Further information not found.\n");
  ASSERT_EQ(run("cvClick(cvW, \"Jump\", 0);"), "");
  EXPECT_EQ(selected(), "2");
  EXPECT_EQ(staticText("Item"), "Item 3 of 3");
  EXPECT_EQ(run("0 <: cvW.myBackupStackIndex <: \" \" <: cvW.myBackupStack[0];"), "0 A-101");
  EXPECT_TRUE(enabled(1041));
}

// The back stack keeps the records left by the first ten jumps.
TEST_F(Viewer, TenJumpsAreRemembered) {
  open(3, "%R%A-102;Jump%%");
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);\n"
                "cvW.handleMessage(cvW, cwWinMenuCommand, 1057, 0);"),
            "");
  for (int i = 0; i < 11; ++i) {
    ASSERT_EQ(run("cvW.synchronizeToItem(0); cvClick(cvW, \"Jump\", 0);"), "");
    EXPECT_EQ(selected(), "1");
  }
  EXPECT_EQ(run("0 <: cvW.myBackupStackIndex;"), "9");
}

// ZOLM_RESULTS_SIZE: 10 to 14 counts (the details two points larger),
// only 10 and 14 pick their toggles.
TEST_F(Viewer, ResultsSizeSetsFontsAndToggles) {
  struct Case {
    const char *set;
    const char *size;
    int toggle;
  } cases[] = {{"14", "16", 1067}, {"12", "14", 1066}, {"10", "12", 1065}, {"20", "12", 1066}};
  for (const Case &c : cases) {
    Qel_SetPreference("ZOLM_RESULTS_SIZE", Any(static_cast<std::int32_t>(std::stoi(c.set))));
    open(1);
    EXPECT_EQ(run("0 <: cvW.da_new.fontSize();"), c.size) << c.set;
    EXPECT_EQ(checked(c.toggle), 1) << c.set;
  }
  Qel_SetStringPreference("ZOLM_RESULTS_SIZE", "14");
  open(1);
  EXPECT_EQ(run("0 <: cvW.da_new.fontSize();"), "12");
  EXPECT_EQ(checked(1066), 1);
  Qel_DeletePreference("ZOLM_RESULTS_SIZE");
}

// A click on a tab switches the view as the view commands do.
TEST_F(Viewer, TheTabsSwitchTheView) {
  open(3);
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2); cvW.myTabs.activeTabSet(1);"), "");
  EXPECT_EQ(staticText("Item"), "Item 2 of 3");
  EXPECT_EQ(checked(1057), 1);
  EXPECT_FALSE(enabled(1009));
  // The record display follows the pointer only while it is shown.
  EXPECT_EQ(run("0 <: cvW.da_new.allMouseMotion();"), "TRUE");
  ASSERT_EQ(run("cvW.myTabs.activeTabSet(0);"), "");
  EXPECT_EQ(run("0 <: cvW.da_new.allMouseMotion();"), "FALSE");
  EXPECT_EQ(staticText("collection item"), "3 collection items.");
  EXPECT_TRUE(enabled(1009));
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myTabs.activeTabSet(1);"), "");
  EXPECT_EQ(staticText("Item"), "(none)");
  EXPECT_FALSE(enabled(1036));
}

// The exchange commands: a text file imported, and the template written
// with the definitions and no records.
TEST_F(Viewer, ImportFromFileAndTemplate) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_x" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::FILE *f = std::fopen((dir / "in.txt").c_str(), "w");
    std::fputs("Catalogue No\tTitle\tYear\r\nB-1\tLamp\t1901\r\n", f);
    std::fclose(f);
  }
  static std::string chosen;
  chosen = (dir / "in.txt").string();
  using FileFn = const char *(*)(const char *);
  auto setFile = reinterpret_cast<FileFn (*)(FileFn)>(dlsym(RTLD_DEFAULT, "Tally_SetFileHook"));
  ASSERT_NE(setFile, nullptr);
  setFile([](const char *) { return chosen.c_str(); });
  open(3);
  ASSERT_EQ(run("cvW.handleMessage(cvW, cwWinMenuCommand, 1014, 0);"), "");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:1 records successfully imported."});
  EXPECT_EQ(run("0 <: cvW.gridRowCount();"), "4");
  chosen = (dir / "t.xml").string();
  ASSERT_EQ(run("cvW.handleMessage(cvW, cwWinMenuCommand, 1021, 0);"), "");
  ASSERT_TRUE(fs::exists(dir / "t.xml"));
  std::FILE *f = std::fopen((dir / "t.xml").c_str(), "r");
  std::string xml;
  for (int ch; (ch = std::fgetc(f)) != EOF;)
    xml += static_cast<char>(ch);
  std::fclose(f);
  EXPECT_NE(xml.find("Catalogue No"), std::string::npos);
  EXPECT_EQ(xml.find("Lamp"), std::string::npos);
  setFile(nullptr);
  fs::remove_all(dir);
}

// The list grid follows the window's size; the close box is File / Close.
TEST_F(Viewer, TheGridWidensAndTheCloseBoxCloses) {
  open(3);
  ASSERT_EQ(run("cvW.sizeSet(60, 30); cvW.CollectionViewer_Resize();"), "");
  auto number = [&](const char *expression) {
    return std::stod(run(std::string("0 <: ") + expression + ";"));
  };
  EXPECT_GT(number("cvW.width()"), 59);
  EXPECT_NEAR(number("cvW.myGrid.width()"), number("cvW.width()") - 0.75, 0.1);
  EXPECT_NEAR(number("cvW.myGrid.height()"), number("cvW.height()") - 3.25, 0.1);
  ASSERT_EQ(run("cvC.setDirty(FALSE); gDrovan_tallyhall.CollectionWindow = cvW;\n"
                "gDrovan_tallyhall.CollectionWindowOpen = TRUE;\n"
                "cvW.handleMessage(cvW, cwWinClose, 0, 0);"),
            "");
  EXPECT_EQ(run("0 <: gDrovan_tallyhall.CollectionWindowOpen;"), "FALSE");
}

// An image opens in a window of its own, listed under "Image Windows";
// the same image again raises that window; closing it removes the item.
TEST_F(Viewer, ImageWindowsAndTheirItems) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_i" + std::to_string(getpid()));
  fs::create_directories(dir);
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1200, 800);
  cairo_surface_write_to_png(surface, (dir / "big.png").c_str());
  cairo_surface_destroy(surface);
  const std::string path = (dir / "big.png").string();
  open(3);
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = cvW; cvC.setURLBasePath(\"" + dir.string() + "\");"),
            "");
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"big.png\");"), "1");
  settle();
  EXPECT_EQ(label(3001), path);
  EXPECT_TRUE(enabled(1073));
  EXPECT_TRUE(enabled(1075));
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"big.png\") <: \" \" <: cvW.myImageWindowCounter;"), "1 1");
  EXPECT_EQ(
      run("CollectionImageViewer cvV = cvW.myImageWindows.lookup(\"" + path +
          "\");\n0 <: cvV.mFullWidth <: \" \" <: cvV.mShowingFull <: \" \" <: (cvV.mSmallWidth < 600);"),
      "1200 FALSE 1");
  ASSERT_EQ(run("cvV.pb_close_Click();"), "");
  EXPECT_EQ(label(3001), "(none)");
  EXPECT_FALSE(enabled(1073));
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"missing.png\");"), "0");
  ASSERT_FALSE(gAlerts.empty());
  EXPECT_NE(gAlerts.back().find("File 'missing.png' not found in the image directory"), std::string::npos);
  run("gDrovan_tallyhall.CollectionWindow = NIL;");
  fs::remove_all(dir);
}

} // namespace

// Next and previous step through the rows, beep at either end and forget
// the back stack; the title names the record shown; the thumbnail button
// switches the strip and its caption.
TEST_F(Viewer, NextPreviousTitleAndThumbnailButton) {
  open(3);
  ASSERT_EQ(run("cvC.setDirty(FALSE); cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1); "
                "cvW.CollectionViewer_KeyDown(13, 0);"),
            "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)   [Catalogue No = A-101]");
  run("cvW.pb_nextitem_Click(); cvW.pb_nextitem_Click();");
  EXPECT_EQ(selected(), "2");
  EXPECT_EQ(staticText("Item"), "Item 3 of 3");
  EXPECT_EQ(run("0 <: cvW.pb_nextitem.isEnabled() <: \" \" <: cvW.myGoForwards;"), "FALSE FALSE");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)   [Catalogue No = A-103]");
  run("cvW.pb_nextitem_Click();"); // at the end: a beep, nothing moves
  EXPECT_EQ(selected(), "2");
  run("cvW.pb_previtem_Click(); cvW.pb_previtem_Click();");
  EXPECT_EQ(selected(), "0");
  EXPECT_EQ(run("0 <: cvW.pb_previtem.isEnabled() <: \" \" <: cvW.myGoForwards;"), "FALSE TRUE");
  EXPECT_EQ(run("0 <: cvW.myBackupStackIndex;"), "-1");
  ASSERT_EQ(run("cvW.handleMessage(cvW, cwWinMenuCommand, 1056, 0);"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)");
  run("cvW.pb_pixOnOff_Click();");
  EXPECT_EQ(run("0 <: cvW.pb_pixOnOff.label() <: \" \" <: cvW.m_thumbnailBannerOn;"), "Hide Pix 1");
  run("cvW.pb_pixOnOff_Click();");
  EXPECT_EQ(run("0 <: cvW.pb_pixOnOff.label() <: \" \" <: cvW.m_thumbnailBannerOn;"), "Show Pix 0");
}

// A language subclass of the window gets its events through the window's
// handlers, the unhandled ones through CollectionViewer_Default.
TEST_F(Viewer, ALanguageSubclassTakesItsEvents) {
  open(1);
  ASSERT_EQ(run("class cvSub : CollectionViewer { public: cvSub(); long CollectionViewer_Default(cwWindow w, "
                "long m, "
                "long p1, any p2); long seen; };\n"
                "cvSub::cvSub() : CollectionViewer(\"Sub\", 0, 0, 50, 24, FALSE, 15, 4) { }\n"
                "long cvSub::CollectionViewer_Default(cwWindow w, long m, long p1, any p2) {\n"
                "  if (m == 110 && p1 == 4999) seen = seen + 1;\n"
                "  return CollectionViewer::CollectionViewer_Default(w, m, p1, p2); }\n"
                "cvSub cvS = new cvSub(); cvS.userDataSet(cvC); cvS.show();\n"
                "cvS.handleMessage(cvS, cwWinMenuCommand, 4999, 0);"),
            "");
  EXPECT_EQ(run("0 <: cvS.seen;"), "1");
  run("cvS.destroy();");
}

// The sort line names each key's field with its direction.
TEST_F(Viewer, TheSortLineFollowsTheSortKey) {
  open(3);
  EXPECT_EQ(run("0 <: cvW.lbl_sort.label();"), "No sorting in effect.");
  ASSERT_EQ(run("CollectionSortKey[*] cvK = new CollectionSortKey[2];\n"
                "cvK[0] = new CollectionSortKey(); cvK[0].myFieldEditIndex = 2; cvK[0].myAscending = FALSE;\n"
                "cvK[1] = new CollectionSortKey(); cvK[1].myFieldEditIndex = 1; cvK[1].myAscending = TRUE;\n"
                "cvC.setSortKey(cvK); cvW.updateSortLabel();"),
            "");
  EXPECT_EQ(run("0 <: cvW.lbl_sort.label();"), "Sorted by: Year (DESC); Title (ASC)");
}
