// The collection manager's dialogs and start on fixtures: the modify-fields
// dialog rewriting record cells and the sort key, its Cancel, the field and
// rename dialogs' checks, the image-directory modes, the list of known
// collections in the preferences, the portable-drive mode, the font
// preferences, the control window's Show, Forget and Browse, and the
// define-collection dialog's checks. Alerts and the file chooser are
// answered by the test; modal sub-dialogs by a script.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "exchange/ImageDirectoryDialog.h"
#include "exchange/ModifyFieldsDialog.h"
#include "exchange/UserFieldDialog.h"
#include "support/userlibs.h"
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "win32/testharness.h"
#include "win32/wincommdlg.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

namespace fs = std::filesystem;

namespace {

const char *const kClasses = R"(
// ID # (built in, edit 0) and the user fields A, B, ... (edit 1 up), with
// records whose cells name their field and record: a1, b1, ...
VornCollection apMake(long nUser, long nRecs) {
  VornCollection c = new VornCollection(); long i; long j; any[*] d; string[*] r;
  c.addField(new VornCollectionEntry("ID #", kCollectionEntryTypeNumber, 0, 1, 1, 8, FALSE));
  for (i = 1; i <= nUser; i++)
    c.addField(new VornCollectionEntry(sprintf("%c", 64 + i), kCollectionEntryTypeShortText, i, i + 1, i + 1, 18, TRUE));
  d = c.data();
  for (j = 0; j < nRecs; j++) {
    r = new string[nUser + 1];
    r[0] = sprintf("%d", j + 1);
    for (i = 1; i <= nUser; i++) r[i] = sprintf("%c%d", 96 + i, j + 1);
    d[j] = r;
  }
  c.setNRecords(nRecs);
  return c;
}
string apFields(VornCollection c) {
  string s = ""; long i; VornCollectionEntry[*] f = c.fields();
  for (i = 0; i < c.nFields(); i++)
    s = sprintf("%s%s:%d/%d/%d ", s, f[i].name(), f[i].editIndex(), f[i].detailIndex(), f[i].listIndex());
  return s;
}
string apKeys(VornCollection c) {
  string s = ""; long i; CollectionSortKey[*] k = c.sortKey();
  if (k == NIL) return s;
  for (i = 0; i < k.nElements(); i++) s = sprintf("%s%d ", s, k[i].myFieldEditIndex);
  return s;
}
void apSortOn(VornCollection c, long a, long b) {
  CollectionSortKey[*] k = new CollectionSortKey[2];
  k[0] = new CollectionSortKey(); k[0].myFieldEditIndex = a;
  k[1] = new CollectionSortKey(); k[1].myFieldEditIndex = b;
  c.setSortKey(k);
}
ModifyFieldsDialog apModify(VornCollection c) {
  ModifyFieldsDialog d = new ModifyFieldsDialog();
  d.userDataSet(c);
  d.handleMessage(d, cwWinDialogInit, 0, NIL);
  return d;
}
// A field made through the field dialog, as Add makes it.
long apAdd(VornCollection c, string name) {
  long made;
  EditUserFieldDialog f = new EditUserFieldDialog();
  f.userDataSet(c); f.setEditIndex(-1); f.setCreateMode(TRUE);
  f.handleMessage(f, cwWinDialogInit, 0, NIL);
  f.txt_fname.textSet(name);
  f.pb_OK_Click();
  made = f.editIndex();
  f.destroy();
  return made;
}
)";

class TallyhallApp : public testing::Test {
protected:
  // The libraries are loaded once for every suite of the file.
  static void SetUpTestSuite() { loadTallyhallOnce(); }
  void SetUp() override {
    app_ = openTestApplication();
    ASSERT_EQ(runOnce(kRecordCells), "");
    ASSERT_EQ(runOnce(kClasses), "");
    // The core's own alerts answer at once.
    Qel_SetBooleanPreference(".BatchMode", 1);
    setAlertHook(recordAlert);
    setFileHook(chooseFile);
    gAlerts.clear();
    gAnswer = 1;
    gChosenFile.clear();
    dir_ = scratchFolder("tallyhall-app-");
    clearCollectionKeys();
    run("gDrovan_tallyhall.g_NoFurtherWarningsOnHiding = FALSE; gDrovan_tallyhall.CollectionList = NIL;");
  }
  void TearDown() override {
    harness_.onIdle({});
    setAlertHook(nullptr);
    setFileHook(nullptr);
    closeTestApplication();
    fs::remove_all(dir_);
  }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }
  static std::string lit(const std::string &s) { return "\"" + s + "\""; }

  static void clearCollectionKeys() {
    for (const char *key :
         {"CM_COLLECTION", "CM_COLLECTION_1", "CM_COLLECTION_2", "CM_COLLECTION_3", "CM_COLLECTION_4",
          "CM_COLLECTION_7", "CM_LAST_THUMB_DRIVE", "UseSavedSizePrefs", "ZOLM_SmallFont"})
      Qel_DeletePreference(key);
  }
  static std::string pref(const char *key) {
    Any v = Qel_GetUserPreference(key);
    if (v.isNil())
      return "-";
    const char *s = Qel_AnyToString(v, 0);
    return s ? s : "";
  }

  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
  fs::path dir_;
  ModalScript script{harness_};
};

// ---- The modify-fields dialog ----

// Two fields added to a collection with no user fields: every record gains
// two empty cells, the fields take the next indexes.
TEST_F(TallyhallApp, TwoAddedFieldsGiveEveryRecordTwoEmptyCells) {
  ASSERT_EQ(run("VornCollection gC = apMake(0, 2); ModifyFieldsDialog gD = apModify(gC);"), "");
  EXPECT_TRUE(hasValues(run, {{"gD.m_MaxPriorUserFieldEditIndex", "-1"},
                              {"gD.m_UserFieldIndexes.nElements()", "0"},
                              {"apAdd(gC, \"Year\")", "1"},
                              {"apAdd(gC, \"Mint\")", "2"}}));
  ASSERT_EQ(run("gD.pb_OK_Click();"), "");
  EXPECT_TRUE(hasValues(run, {{"tallyCells(gC)", "1,,|2,,|"},
                              {"apFields(gC)", "ID #:0/1/1 Year:1/2/2 Mint:2/3/3 "},
                              {"gD.didCancel()", "FALSE"}}));
}

// Deleting the middle one of three fields drops exactly its cells; the
// sort key on it goes and the one on the last field follows it.
TEST_F(TallyhallApp, DeletingTheMiddleFieldShiftsCellsAndTheSortKeyFollows) {
  ASSERT_EQ(
      run("VornCollection gC = apMake(3, 2); apSortOn(gC, 2, 3); ModifyFieldsDialog gD = apModify(gC);\n"
          "gDrovan_tallyhall.g_NoFurtherWarningsOnHiding = TRUE;\n"
          "gD.lb_UserFields.selectItem(1, TRUE, FALSE); gD.pb_DeleteField_Click();"),
      "");
  EXPECT_TRUE(hasValues(run, {{"gD.lb_UserFields.nItems()", "2"}, {"gD.m_DeletedUserFields", "TRUE"}}));
  ASSERT_EQ(run("gD.pb_OK_Click();"), "");
  EXPECT_TRUE(hasValues(run, {{"tallyCells(gC)", "1,a1,c1|2,a2,c2|"},
                              {"apFields(gC)", "ID #:0/1/1 A:1/2/2 C:2/3/3 "},
                              {"apKeys(gC)", "2 "},
                              {"gC.getField(\"B\") == NIL", "1"}}));
}

// A field added through Add and deleted again before OK leaves the records
// alone; the warning is not shown once it was suppressed.
TEST_F(TallyhallApp, AddThenDeleteLeavesRecordsAlone) {
  ASSERT_EQ(run("VornCollection gC = apMake(2, 2); ModifyFieldsDialog gD = apModify(gC);"), "");
  script({[] {
    auto *f = modal<EditUserFieldDialog>();
    f->txt_fname->textSet("Extra");
    f->pb_OK_Click(1);
  }});
  EXPECT_EQ(run("gD.pb_AddField_Click(); 0 <: gD.lb_UserFields.item(2) <: \" \";"), "Extra [one-line text] ");
  script({[] {
    auto *w = modal<HideWarningDialog>();
    w->cb_NoWarn->valueSet(1);
    w->pb_OK_Click(1);
  }});
  ASSERT_EQ(run("gD.lb_UserFields.selectItem(2, TRUE, FALSE); gD.pb_DeleteField_Click(); gD.pb_OK_Click();"),
            "");
  EXPECT_TRUE(hasValues(run, {{"tallyCells(gC)", "1,a1,b1|2,a2,b2|"},
                              {"apFields(gC)", "ID #:0/1/1 A:1/2/2 B:2/3/3 "},
                              {"gDrovan_tallyhall.g_NoFurtherWarningsOnHiding", "TRUE"}}));
}

// Cancel after adding, modifying and renaming puts the definitions and
// the field dictionary back as they were.
TEST_F(TallyhallApp, CancelRestoresTheFieldDictionary) {
  ASSERT_EQ(run("VornCollection gC = apMake(2, 1); ModifyFieldsDialog gD = apModify(gC);\n"
                "apAdd(gC, \"New\"); VornCollectionEntry[*] gF = gC.fields(); gF[1].setName(\"Renamed\");\n"
                "RenameFieldDialog gR = new RenameFieldDialog(); gR.userDataSet(gC); gR.fieldIndexSet(0);\n"
                "gR.handleMessage(gR, cwWinDialogInit, 0, NIL); gR.txt_newName.textSet(\"Number\"); "
                "gR.pb_OK_Click();"),
            "");
  EXPECT_TRUE(hasValues(run, {{"apFields(gC)", "Number:0/1/1 Renamed:1/2/2 B:2/3/3 New:3/4/4 "}}));
  ASSERT_EQ(run("gD.pb_Cancel_Click();"), "");
  EXPECT_TRUE(hasValues(run, {{"apFields(gC)", "ID #:0/1/1 A:1/2/2 B:2/3/3 "},
                              {"gD.didCancel()", "TRUE"},
                              {"gC.getField(\"a\").name()", "A"},
                              {"gC.getField(\"New\") == NIL", "1"},
                              {"gC.getField(\"Renamed\") == NIL", "1"},
                              {"tallyCells(gC)", "1,a1,b1|"}}));
}

// The rename and field dialogs refuse a name another live field has in any
// letter case, and an empty one; a field's own name and the name of a field
// marked for deletion are accepted.
TEST_F(TallyhallApp, NameClashesAreRefused) {
  ASSERT_EQ(
      run("VornCollection gC = apMake(2, 0);\n"
          "RenameFieldDialog gR = new RenameFieldDialog(); gR.userDataSet(gC); gR.fieldIndexSet(0);\n"
          "gR.handleMessage(gR, cwWinDialogInit, 0, NIL);\n"
          "gR.txt_newName.textSet(\" b \"); gR.pb_OK_Click(); gR.txt_newName.textSet(\"\\t\"); "
          "gR.pb_OK_Click();\n"
          "EditUserFieldDialog gU = new EditUserFieldDialog(); gU.userDataSet(gC); gU.setEditIndex(1);\n"
          "gU.setCreateMode(FALSE); gU.handleMessage(gU, cwWinDialogInit, 0, NIL);\n"
          "gU.txt_fname.textSet(\"id #\"); gU.pb_OK_Click();"),
      "");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{"s:Sorry, but 'b' already in use as the name of another field.",
                                      "s:New name must not be empty.",
                                      "s:Sorry, but 'id #' already in use as the name of another field."}));
  // Modify keeps the width and takes its own name in another case.
  ASSERT_EQ(run("gU.txt_fname.textSet(\"a\"); gU.rb_date.valueSet(TRUE); gU.pb_OK_Click();\n"
                "VornCollectionEntry[*] gF = gC.fields(); gF[2].setPendingDelete(TRUE);"),
            "");
  EXPECT_TRUE(hasValues(run, {{"apFields(gC)", "ID #:0/1/1 a:1/2/2 B:2/3/3 "},
                              {"gF[1].type()", "kCollectionEntryTypeDate"},
                              {"gF[1].width()", "18"},
                              {"apAdd(gC, \"B\")", "3"}}));
}

// ---- The image-directory dialog ----

class ImageDirectory : public TallyhallApp {
protected:
  // The dialog over a collection whose file lies in the scratch folder.
  std::string open(const std::string &base = "") {
    std::string file = (dir_ / "coins.xml").string();
    return run("VornCollection gC = apMake(1, 0); gC.setFilename(" + lit(file) + "); gC.setURLBasePath(" +
               lit(base) +
               ");\n"
               "CreateImageDirectoryDialog gI = new CreateImageDirectoryDialog(); gI.userDataSet(gC);\n"
               "gI.handleMessage(gI, cwWinDialogInit, 0, NIL);");
  }
  static std::string state() {
    return text(
        "gI.rb_new.value() <: \" \" <: gI.new_dirName.text() <: \" \" <: gI.txt_dirSpecified.text() <: "
        "\" \" <: gI.lbl_parentDirSpecified.label()");
  }
};

TEST_F(ImageDirectory, ANewFolderIsProposedAndCreated) {
  ASSERT_EQ(open(), "");
  EXPECT_EQ(state(), "1 Images (not yet specified) [collection file directory]");
  EXPECT_EQ(run("gI.pb_ok_Click(); 0 <: gC.URLBasePath();"), "Images");
  EXPECT_TRUE(fs::is_directory(dir_ / "Images"));
}

TEST_F(ImageDirectory, AnExistingImagesFolderIsTakenAsItIs) {
  fs::create_directory(dir_ / "Images");
  ASSERT_EQ(open(), "");
  EXPECT_EQ(state(), "0 Images1 Images [collection file directory]");
  EXPECT_EQ(run("gI.pb_ok_Click(); 0 <: gC.URLBasePath();"), "Images");
}

// "Images" as a plain file: the name proposed is the first free number.
TEST_F(ImageDirectory, AFileNamedImagesGivesImages1) {
  std::ofstream(dir_ / "Images") << "x";
  std::ofstream(dir_ / "Images1") << "x";
  ASSERT_EQ(open(), "");
  EXPECT_EQ(state(), "1 Images2 (not yet specified) [collection file directory]");
  EXPECT_EQ(run("gI.new_dirName.textSet(\"Images\"); gI.pb_ok_Click(); 0 <: gC.URLBasePath();"), "");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{"n:The specified name (Images) is already in use as a filename in "
                                      "that parent directory.\n\nPlease specify a different name."}));
}

// A folder that cannot be made is reported and not stored.
TEST_F(ImageDirectory, AFailedCreationIsReportedAndNotStored) {
  std::ofstream(dir_ / "plain") << "x";
  ASSERT_EQ(open(), "");
  EXPECT_EQ(run("gI.new_dirName.textSet(\"plain/sub\"); gI.pb_ok_Click(); 0 <: \"[\" <: gC.URLBasePath() <: "
                "\"]\";"),
            "[]");
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0].rfind("s:The directory (", 0), 0u) << gAlerts[0];
}

// Existing mode: a web location is stored as typed; a missing folder, a
// relative path without a collection file, and Remove.
TEST_F(ImageDirectory, ExistingModeChecksWhatWasTyped) {
  ASSERT_EQ(open("http://host/pics"), "");
  EXPECT_EQ(text("gI.lbl_current.label() <: \" \" <: gI.txt_dirSpecified.text()"),
            "http://host/pics (not yet specified)");
  EXPECT_EQ(run("gI.txt_dirSpecified.textSet(\"missing\"); gI.pb_ok_Click();\n"
                "gI.txt_dirSpecified.textSet(\"http://a\\\\b\"); gI.pb_ok_Click(); 0 <: gC.URLBasePath();"),
            "http://a/b");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{"n:The specified directory does not exists; please respecify\n\n"
                                      "Click 'Browse' to select the desired directory."}));
  EXPECT_EQ(run("gC.setFilename(\"\"); CreateImageDirectoryDialog gJ = new CreateImageDirectoryDialog();\n"
                "gJ.userDataSet(gC); gJ.handleMessage(gJ, cwWinDialogInit, 0, NIL);\n"
                "gJ.txt_dirSpecified.textSet(\"pics\"); gJ.pb_ok_Click(); gJ.pb_removeImageDir_Click();\n"
                "0 <: \"[\" <: gC.URLBasePath() <: \"]\";"),
            "[]");
  EXPECT_EQ(gAlerts.at(1),
            "n:The specified directory path is illegal; please respecify.\n\nClick 'Browse' to "
            "select the desired directory.");
}

// ---- The define-collection dialog ----

TEST_F(TallyhallApp, TheDefineDialogChecksTheName) {
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionList = new any[1]; string[*] gP = new string[2];\n"
                "gP[0] = \"Coins\"; gP[1] = \"/c.xml\"; gDrovan_tallyhall.CollectionList[0] = gP;\n"
                "VornCollection gC = apMake(2, 0); DefineCollection gX = new DefineCollection(); "
                "gX.userDataSet(gC);\n"
                "gX.handleMessage(gX, cwWinDialogInit, 0, NIL);"),
            "");
  EXPECT_TRUE(gAlerts.empty()) << "the guide is offered only while no collection is known";
  for (const char *name : {"  ", "Coins", "My | Coins"})
    EXPECT_EQ(run(std::string("gX.txt_collectionName.textSet(") + lit(name) + "); gX.pb_OK_Click();"), "");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{
                "s:You must specify a name for the collection in the 'Collection Name' field.",
                "s:'Coins' is already in use as the name of another collection. Choose a different name.",
                "s:The collection name cannot contain a vertical bar ('|') character."}));
  EXPECT_EQ(run("gX.rb_Euros.valueSet(TRUE); gX.handleMessage(gX.rb_Euros, cwWinValueChanged, 1, NIL);\n"
                "gX.txt_collectionName.textSet(\" coins\\t\"); gX.pb_OK_Click();\n"
                "0 <: gC.name() <: \" \" <: gC.currency();"),
            "coins kCollectionCurrencyEuros");
  EXPECT_EQ(
      run("gX.pb_Cancel_Click(); 0 <: \"[\" <: gC.name() <: \"] \" <: gC.currency() <: \" \" <: gC.units();"),
      "[] kCollectionCurrencyUnknown kCollectionUnitsUnknown");
}

// The modify-fields dialog refuses "|" in the name as well: the list entry
// made from it could not be read back.
TEST_F(TallyhallApp, AVerticalBarIsRefusedInEveryName) {
  EXPECT_EQ(
      run("VornCollection gC = apMake(1, 0); gC.setName(\"Old\"); ModifyFieldsDialog gD = apModify(gC);\n"
          "gD.txt_collectionName.textSet(\"a|b\"); gD.pb_OK_Click(); 0 <: gC.name() <: \" \";\n"
          "gD.txt_collectionName.textSet(\"  \"); gD.pb_OK_Click(); 0 <: gC.name();"),
      "Old Old");
  EXPECT_EQ(gAlerts, (std::vector<std::string>{
                         "s:The collection name cannot contain a vertical bar ('|') character."}));
}

// ---- Preferences ----

TEST_F(TallyhallApp, TheListOfKnownCollectionsIsCleanedAtStart) {
  Qel_SetStringPreference("CM_COLLECTION", "Stamps | D:\\Data\\stamps.xml");
  Qel_SetStringPreference("CM_COLLECTION_1", "Coins|d:/data/coins.xml");
  Qel_SetStringPreference("CM_COLLECTION_2", "Broken|");
  Qel_SetStringPreference("CM_COLLECTION_4", "Maps||/m/maps.xml|");
  symbol<void (*)()>("Tally_ReadCollectionList")();
  // The invalid entry is gone; the current collection, not listed, takes
  // the number it freed.
  EXPECT_EQ(pref("CM_COLLECTION_2"), "Stamps|D:/Data/stamps.xml");
  EXPECT_EQ(pref("CM_COLLECTION_4"), "Maps||/m/maps.xml|");
  EXPECT_EQ(pref("CM_COLLECTION_3"), "-");
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionFile <: \" \" <: gDrovan_tallyhall.CollectionList.nElements()"),
            "D:/Data/stamps.xml 3");
}

TEST_F(TallyhallApp, TheCurrentCollectionIsListedUnderTheFirstFreeNumber) {
  auto read = symbol<void (*)()>("Tally_ReadCollectionList");
  Qel_SetStringPreference("CM_COLLECTION", "Stamps|D:\\Data\\stamps.xml");
  Qel_SetStringPreference("CM_COLLECTION_1", "Coins|/c/coins.xml");
  Qel_SetStringPreference("CM_COLLECTION_2", "Books|/c/books.xml");
  read();
  EXPECT_EQ(pref("CM_COLLECTION_3"), "Stamps|D:/Data/stamps.xml");
  // Listed in another letter case: nothing is added.
  Qel_SetStringPreference("CM_COLLECTION", "Coins|\\C\\COINS.xml");
  Qel_DeletePreference("CM_COLLECTION_3");
  read();
  EXPECT_EQ(pref("CM_COLLECTION_3"), "-");
  // No current collection: the listed one becomes current as stored; an
  // invalid current one is deleted.
  Qel_SetStringPreference("CM_COLLECTION", "Coins|");
  Qel_DeletePreference("CM_COLLECTION_2");
  Qel_SetStringPreference("CM_COLLECTION_1", " Coins |/c/coins.xml");
  read();
  EXPECT_EQ(pref("CM_COLLECTION"), " Coins |/c/coins.xml");
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionFile"), "/c/coins.xml");
  // Nothing known: nothing current, nothing written.
  clearCollectionKeys();
  read();
  EXPECT_EQ(text("\"[\" <: gDrovan_tallyhall.CollectionFile <: \"]\" <: "
                 "gDrovan_tallyhall.CollectionList.nElements()"),
            "[]0");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "-");
}

TEST_F(TallyhallApp, PortableDriveModeMovesThePaths) {
  struct Row {
    const char *argument, *last, *result, *coins, *lastAfter;
  };
  const Row rows[] = {
      {"-tdE", "F", "1", "Coins|E:\\x\\c.xml", "E"},
      {"-TDE", "e", "1", "Coins | F:\\x\\c.xml", "E"},
      {"-TD1", "F", "0", "Coins | F:\\x\\c.xml", "F"},
      {"-TD", "F", "0", "Coins | F:\\x\\c.xml", "F"},
  };
  for (const Row &r : rows) {
    Qel_SetStringPreference("CM_LAST_THUMB_DRIVE", r.last);
    Qel_SetStringPreference("CM_COLLECTION_1", "Coins | F:\\x\\c.xml");
    Qel_SetStringPreference("CM_COLLECTION_2", "Maps|G:/m.xml");
    Qel_SetStringPreference("CM_COLLECTION_3", "Web|//server/share/w.xml");
    char *argv[] = {const_cast<char *>(r.argument), nullptr};
    gQel->UserArguments = Qel_StringsToArray(argv);
    EXPECT_EQ(text("processThumbDrive()"), r.result) << r.argument;
    EXPECT_EQ(pref("CM_COLLECTION_1"), r.coins) << r.argument;
    EXPECT_EQ(pref("CM_COLLECTION_2"), "Maps|G:/m.xml");
    EXPECT_EQ(pref("CM_COLLECTION_3"), "Web|//server/share/w.xml");
    EXPECT_EQ(pref("CM_LAST_THUMB_DRIVE"), r.lastAfter) << r.argument;
  }
  gQel->UserArguments = nullptr;
}

TEST_F(TallyhallApp, FontPreferencesFollowTheScreenHeight) {
  auto set = symbol<bool (*)(std::int32_t)>("Tally_SetFontPreferences");
  set(600);
  EXPECT_EQ(pref("AdjustFontMode") + " " + pref("ControlFontSize"), "1 8");
  set(768);
  EXPECT_EQ(pref("AdjustFontMode") + " " + pref("ControlFontSize"), "1 10");
  Qel_SetBooleanPreference("ZOLM_SmallFont", 1);
  set(768);
  EXPECT_EQ(pref("AdjustFontMode"), "3");
  Qel_SetBooleanPreference("UseSavedSizePrefs", 1);
  set(600);
  EXPECT_EQ(pref("ControlFontSize"), "10") << "saved sizes are kept";
}

// Each note of the preferences comes once: that they cannot be saved,
// while the saves fail (again only after one went through), and where a
// file read in part is kept, by the save that kept it. A save that went
// through says nothing, and neither do those after it.
TEST_F(TallyhallApp, EachPreferencesNoteComesOnce) {
  char *home = gQel_VTRHome;
  const fs::path folder = dir_ / "prefs";
  gQel_VTRHome = Qel_EnvStrDup(folder.c_str());
  const std::string file = (folder / "prefs.dvl").string();
  const std::string unsaved = "n:The preferences cannot be saved: " + file +
                              " cannot be written (No such file or directory). The collection manager "
                              "goes on without saving them.";
  const auto save = [](int times) {
    for (int i = 0; i < times; ++i)
      run("SaveZOLMPreferences();");
  };
  save(2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{unsaved});
  fs::create_directory(folder);
  save(2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{unsaved}) << "a save that went through";
  fs::remove_all(folder);
  save(2);
  EXPECT_EQ(gAlerts, (std::vector<std::string>{unsaved, unsaved}));
  gAlerts.clear();
  fs::create_directory(folder);
  std::ofstream(file) << "Kept : 1\nnot a statement\n";
  Qel_InitUserPreferences();
  save(3);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:Some of the preferences in " + file +
                                              " could not be read. The file is kept as " + file +
                                              ".unread, and the preferences are saved without them."});
  Qel_EnvFreePtr(gQel_VTRHome);
  gQel_VTRHome = home;
  Qel_DeletePreference("Kept");
}

// ---- The control window ----

class ControlWindow : public TallyhallApp {
protected:
  void SetUp() override {
    TallyhallApp::SetUp();
    file_ = (dir_ / "coins.xml").string();
    ASSERT_EQ(run("VornCollection gS = apMake(2, 1); gS.setName(\"Coins 2\");\n"
                  "0 <: gS.saveAsXML(" +
                  lit(file_) + ", TRUE, FALSE, NIL);"),
              "TRUE");
  }
  void TearDown() override {
    run("gDrovan_tallyhall.CollectionWindow = NIL; gDrovan_tallyhall.CollectionWindowOpen = FALSE;");
    TallyhallApp::TearDown();
  }
  // The list read from the preferences and the control window shown,
  // which opens the current collection at once.
  static std::string start() {
    symbol<void (*)()>("Tally_ReadCollectionList")();
    return run("VornCollectionManager gW = new VornCollectionManager(); gW.show();");
  }
  static std::string opened() {
    return text("gDrovan_tallyhall.CollectionWindowOpen <: \" \" <: "
                "((VornCollection) gDrovan_tallyhall.CollectionWindow.userData()).nRecords()");
  }
  std::string file_;
};

// The file opens in the collection window; the name stored in it replaces
// the listed one everywhere; a second Show opens no second window.
TEST_F(ControlWindow, ShowOpensTheCollectionAndTheNameFollowsTheFile) {
  Qel_SetStringPreference("CM_COLLECTION", ("Coins|" + file_).c_str());
  Qel_SetStringPreference("CM_COLLECTION_1", ("Coins|" + file_).c_str());
  Qel_SetStringPreference("CM_COLLECTION_2", "Other|/nowhere/other.xml");
  ASSERT_EQ(start(), "");
  EXPECT_EQ(opened(), "TRUE 1");
  EXPECT_EQ(text("gW.lbl_currentCollection.label()"), "Coins (" + file_ + ")");
  EXPECT_EQ(pref("CM_COLLECTION"), "Coins 2|" + file_);
  EXPECT_EQ(pref("CM_COLLECTION_1"), "Coins 2|" + file_);
  EXPECT_EQ(pref("CM_COLLECTION_2"), "Other|/nowhere/other.xml");
  EXPECT_EQ(run("cwScreenWindow gV = gDrovan_tallyhall.CollectionWindow; gW.pb_showCollection_Click();\n"
                "string[*] gP = gDrovan_tallyhall.CollectionList[0];\n"
                "0 <: (gV == gDrovan_tallyhall.CollectionWindow) <: \" \" <: gP[0];"),
            "1 Coins 2");
  run("gW.destroy();");
}

// A file that is gone, forgotten: the first collection left becomes
// current and nothing opens.
TEST_F(ControlWindow, ForgetDropsTheCollection) {
  std::string gone = (dir_ / "gone.xml").string();
  Qel_SetStringPreference("CM_COLLECTION", ("Gone|" + gone).c_str());
  Qel_SetStringPreference("CM_COLLECTION_1", ("Gone|" + gone).c_str());
  Qel_SetStringPreference("CM_COLLECTION_2", "A|/a/a.xml");
  gAnswer = 2;
  ASSERT_EQ(start(), "");
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"3:Collection file (" + gone +
                                               ") not found. Browse to locate the collection file?"}));
  EXPECT_EQ(pref("CM_COLLECTION_1"), "-");
  EXPECT_EQ(pref("CM_COLLECTION"), "A|/a/a.xml");
  EXPECT_EQ(
      text("gDrovan_tallyhall.CollectionFile <: \" \" <: gDrovan_tallyhall.CollectionList.nElements() <: "
           "\" \" <: gDrovan_tallyhall.CollectionWindowOpen"),
      "/a/a.xml 1 FALSE");
  run("gW.destroy();");
}

// Browse moves the entry to the chosen file and opens it; a current file
// that no entry lists changes nothing before the error.
TEST_F(ControlWindow, BrowseMovesTheEntryOnlyWhenItCanSucceed) {
  std::string gone = (dir_ / "gone.xml").string();
  Qel_SetStringPreference("CM_COLLECTION", ("Coins|" + gone).c_str());
  Qel_SetStringPreference("CM_COLLECTION_1", ("Coins|" + gone).c_str());
  gAnswer = 1;
  gChosenFile = file_;
  ASSERT_EQ(start(), "");
  EXPECT_EQ(opened(), "TRUE 1");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "Coins 2|" + file_);
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionFile"), file_);
  run("gDrovan_tallyhall.CollectionWindow.destroy(); gW.destroy();");

  symbol<void (*)()>("Tally_ReadCollectionList")();
  Qel_SetStringPreference("CM_COLLECTION", ("Coins|" + gone).c_str());
  run("gDrovan_tallyhall.CollectionFile = " + lit(gone) + ";");
  Qel_DeletePreference("CM_COLLECTION_1");
  EXPECT_NE(run("VornCollectionManager gW2 = new VornCollectionManager(); gW2.pb_showCollection_Click();")
                .find("error: "),
            std::string::npos);
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionFile"), gone);
  EXPECT_EQ(pref("CM_COLLECTION"), "Coins|" + gone);
  run("gW2.destroy();");
}

// Modify saves after OK, keeping the earlier file under ".bak" once; a
// failed save says so and leaves the collection unsaved.
TEST_F(ControlWindow, ModifyActsOnTheResultOfTheSave) {
  Qel_SetStringPreference("CM_COLLECTION_1", ("Coins|" + file_).c_str());
  symbol<void (*)()>("Tally_ReadCollectionList")();
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionFile = " + lit(file_) +
                ";\n"
                "VornCollectionManager gW = new VornCollectionManager(); VornCollection gM = apMake(1, 1);"),
            "");
  script({[] { modal<ModifyFieldsDialog>()->pb_OK_Click(1); }});
  EXPECT_EQ(run("gM.setDirty(TRUE); gW.modifyCollection(gM, FALSE); 0 <: gM.isDirty();"), "FALSE");
  EXPECT_TRUE(fs::exists(file_ + ".bak"));
  std::string blocked = (dir_ / "plain").string();
  std::ofstream(blocked) << "x";
  run("gDrovan_tallyhall.CollectionFile = " + lit(blocked + "/c.xml") + ";");
  script({[] { modal<ModifyFieldsDialog>()->pb_Cancel_Click(1); }});
  EXPECT_EQ(run("gW.modifyCollection(gM, TRUE); 0 <: gM.isDirty();"), "TRUE");
  // The collection's own alert first, then the control window's.
  ASSERT_EQ(gAlerts.size(), 2u);
  EXPECT_EQ(gAlerts[0], "s:Can't open " + blocked + "/c.xml for writing.");
  EXPECT_NE(gAlerts[1].find("could not be saved"), std::string::npos) << gAlerts[1];
  run("gW.destroy();");
}

// The whole start: the current collection opens at once and the control
// window is minimised; Exit asks to save the changed collection, and a
// failed save keeps the application running with the collection unsaved;
// the font preferences are put back at the end.
TEST_F(ControlWindow, ExitActsOnTheResultOfTheSave) {
  Qel_SetStringPreference("CM_COLLECTION", ("Coins|" + file_).c_str());
  Qel_DeletePreference("AdjustFontMode");
  std::string blocked = (dir_ / "plain").string();
  std::ofstream(blocked) << "x";
  auto control = [] { return static_cast<VornCollectionManager *>(gQel_CurrentAppl); };
  // Inside the loop the steps' output joins what main() prints.
  auto exec = [](std::string statements) { EXPECT_EQ(Qel_CompileString(statements.data()), nullptr); };
  auto dirtyAt = [&](const std::string &path) {
    exec("((VornCollection) gDrovan_tallyhall.CollectionWindow.userData()).setDirty(TRUE);\n"
         "gDrovan_tallyhall.CollectionFile = " +
         lit(path) + ";");
  };
  script({[&] {
            exec("0 <: \"OneWindowMode \" <: gDrovan_tallyhall.OneWindowMode\n"
                 "  <: \"\\nCollectionWindowOpen \" <: gDrovan_tallyhall.CollectionWindowOpen;");
            dirtyAt(blocked + "/c.xml");
            control()->pb_exit_Click();
          },
          [&] {
            dirtyAt(file_);
            control()->pb_exit_Click();
          }});
  // Started with windows, as the application's host starts it.
  std::int16_t windows = gQel->WindowsEnabled;
  gQel->WindowsEnabled = 1;
  EXPECT_EQ(run("main();"), "OneWindowMode TRUE\nCollectionWindowOpen TRUE");
  gQel->WindowsEnabled = windows;
  ASSERT_EQ(gAlerts.size(), 4u);
  EXPECT_EQ(gAlerts[0], "q:Save changes to collection before exiting?");
  EXPECT_EQ(gAlerts[1], "s:Can't open " + blocked + "/c.xml for writing.");
  EXPECT_NE(gAlerts[2].find("could not be saved"), std::string::npos) << gAlerts[2];
  EXPECT_EQ(gAlerts[3], "q:Save changes to collection before exiting?");
  EXPECT_TRUE(fs::exists(file_ + ".bak"));
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.CollectionWindowOpen", "FALSE"},
                              {"gDrovan_tallyhall.CollectionWindow == NIL", "1"}}));
  EXPECT_TRUE(Any::fromDouble(Qel_GetPreference("AdjustFontMode")).isNil()) << "absent before, absent after";
}

// "-TD<letter>=<mount point>": a path on that drive is read below the
// mount point.
TEST_F(ControlWindow, APortableDriveIsReadAtItsMountPoint) {
  Qel_SetStringPreference("CM_COLLECTION", "Coins|E:/coins.xml");
  Qel_SetStringPreference("CM_COLLECTION_1", "Coins|E:/coins.xml");
  std::string argument = "-TDE=" + dir_.string();
  char *argv[] = {argument.data(), nullptr};
  gQel->UserArguments = Qel_StringsToArray(argv);
  EXPECT_EQ(text("processThumbDrive()"), "1");
  gQel->UserArguments = nullptr;
  ASSERT_EQ(start(), "");
  EXPECT_EQ(opened(), "TRUE 1");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "Coins 2|E:/coins.xml");
  run("gW.destroy();");
}

// A collection named by the portable drive's letter alone ("Q:coins.xml")
// that is gone: Browse proposes its name in the folder of the mount point.
TEST_F(ControlWindow, BrowseProposesADriveLetterFileByItsName) {
  const fs::path drive = dir_ / "drive";
  fs::create_directories(drive);
  Qel_SetStringPreference("CM_COLLECTION", "Coins|Q:coins.xml");
  Qel_SetStringPreference("CM_COLLECTION_1", "Coins|Q:coins.xml");
  std::string argument = "-TDQ=" + drive.string();
  char *argv[] = {argument.data(), nullptr};
  gQel->UserArguments = Qel_StringsToArray(argv);
  ASSERT_EQ(text("processThumbDrive()"), "1");
  gQel->UserArguments = nullptr;
  // The real dialog, driven as the user would: the proposal is recorded and
  // the collection picked elsewhere.
  setFileHook(nullptr);
  Qel_SetBooleanPreference(".BatchMode", 0);
  std::string folder, name;
  dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &r) {
    folder = r.folder();
    name = r.nameField();
    r.setNameField(file_);
    EXPECT_TRUE(r.confirm());
  });
  run("gDrovan_tallyhall.SetFileDialogDirectory = FALSE;");
  gAnswer = 1;
  ASSERT_EQ(start(), "");
  dvwin::setFileDialogDriver(nullptr);
  Qel_SetBooleanPreference(".BatchMode", 1);
  EXPECT_EQ(name, "coins.xml");
  EXPECT_EQ(folder, drive.string() + "/");
  EXPECT_EQ(opened(), "TRUE 1");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "Coins 2|" + file_);
  run("gW.destroy();");
}

// Restore asks through the application's hooks, as every area does: the
// file to restore, restore or copy, the overwrite question and the notes.
TEST_F(ControlWindow, RestoreAsksThroughTheAlertAndFileHooks) {
  const fs::path folder = dir_ / "backups" / "Coins_05MAR2010_14_07";
  fs::create_directories(folder);
  fs::copy_file(file_, folder / "coins.xml");
  std::ofstream(folder / "BackupDescriptor.txt", std::ios::binary)
      << "Collection name: Coins\r\nFilename: coins.xml\r\nOriginal filename: " << file_ << "\r\n";
  std::ofstream(file_, std::ios::binary) << "changed";
  gChosenFile = (folder / "coins.xml").string();
  gAnswer = 1;
  ASSERT_EQ(run("VornCollectionManager gW = new VornCollectionManager(); gW.pb_restoreCollection_Click();"),
            "");
  ASSERT_GE(gAlerts.size(), 3u);
  EXPECT_EQ(gAlerts[0],
            "3:Restore to the same location (and machine)\n\nwhere originally backed up, or\n\ncopy "
            "from the backup to a new location or machine?");
  EXPECT_EQ(gAlerts[1].rfind("q:Overwrite collection file " + file_, 0), 0u) << gAlerts[1];
  EXPECT_EQ(gAlerts.back().rfind("q:Collection 'Coins' restored and set as the current collection.", 0), 0u)
      << gAlerts.back();
  std::ifstream in(file_, std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}), "changed") << "the file is restored";
  run("if (gDrovan_tallyhall.CollectionWindowOpen) gDrovan_tallyhall.CollectionWindow.destroy(); "
      "gW.destroy();");
}

} // namespace
