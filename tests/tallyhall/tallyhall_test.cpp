// tallyhall loaded with latticore and zolmutil from a home directory's libs
// folder, as the core loads them, and used from compiled text as the
// application's own code and programs use it: the global record and the
// shared records, field definitions, the collection object, spreadsheet
// dates, the folder probe and launching through a recording launcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/userlibs.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace fs = std::filesystem;

namespace {

// What the recording launcher was last given: the words and the wait flag.
std::vector<std::string> gLaunched;
// Starts at -1, which is neither of the two flag values the tests expect, and keeps the flag of
// the last launch. Clearing gLaunched does not reset it.
int gLaunchWaited = -1;
// Handed back to the library as the result of a recorded launch. No test here changes it, so each
// launch reports 0.
int gLaunchResult = 0;

// Stands in for the program launcher, so no process starts. The words are copied into gLaunched,
// because the argument array belongs to the caller and may be gone when the test looks. Each call
// replaces what the one before it recorded.
int recordLaunch(const char *const *argv, int wait) {
  gLaunched.clear();
  // The argument array carries no count; a null pointer ends it.
  for (; *argv; ++argv)
    gLaunched.emplace_back(*argv);
  gLaunchWaited = wait;
  return gLaunchResult;
}

// The libraries are loaded once for the whole suite, so the tests share one language session.
// Variables declared by one run() are still there for the next, and so are preferences and the
// global record. A test that changes either must put it back or leave values the others can live
// with.
class Tallyhall : public testing::Test {
protected:
  // The order matters: setLauncher looks its setter up among the libraries already loaded, so
  // loadTallyhall has to come first.
  static void SetUpTestSuite() {
    // Loading happens once, before the first test, so its messages are kept here for the test that
    // checks them.
    loadOutput_ = loadTallyhall(home_);
    setLauncher(recordLaunch);
    // A failed launch is a note; in batch mode it shows nothing.
    ASSERT_EQ(run("cSetPref(\".BatchMode\", 1);"), "");
    scratch_ = scratchFolder("tallyhall-test-");
  }
  static void TearDownTestSuite() {
    // The error code form keeps a failed removal from throwing out of the teardown. It also copes
    // with scratch_ still being empty, as it is when the assertion in the set-up stops before the
    // folder is made.
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    home_.remove();
  }
  // Removes what can decide which program a launch starts. The launch tests also call it between
  // their own cases, so it has to work when the preferences and the file are already gone;
  // fs::remove just returns false for a missing file.
  void TearDown() override {
    run("cDeletePref(\"ZOLM_browser_command\"); cDeletePref(\"ZOLM_media_player_command\");");
    fs::remove(home_.path() / "registry.txt");
  }

  // Compiles and runs the text and returns what it printed. Declarations and assignments print
  // nothing, so a comparison with "" also catches an error message.
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  // Replaces the whole registry file. The temporary stream is closed at the end of the statement,
  // so the text is on disk before the next run() reads it.
  static void writeRegistry(const std::string &text) {
    std::ofstream(home_.path() / "registry.txt", std::ios::binary) << text;
  }
  // The parent folders come first because ofstream does not create them and would fail without a
  // word, for example for "sub/c.gif". The content is a single "x", so the image tests can depend
  // on names and existence but not on real picture data.
  static void touch(const fs::path &p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }

  static inline TestLibraryHome home_;
  static inline std::string loadOutput_;
  static inline fs::path scratch_;
};

// ---- The library and its global record ----

TEST_F(Tallyhall, LoadsBesideTheOtherTwoLibraries) {
  // Each line is searched for on its own, so the order of loading is not checked. The path must be
  // the one inside the test's home, which rules out a copy loaded from elsewhere.
  for (const char *name : {"latticore.so", "zolmutil.so", "tallyhall.so"}) {
    std::string line = "Loading user library " + (home_.path() / "libs" / name).string() + "...succeeded.";
    EXPECT_NE(loadOutput_.find(line), std::string::npos) << loadOutput_;
  }
}

TEST_F(Tallyhall, TheGlobalRecordAndTheRecordsStartEmpty) {
  // Each pair is an expression and the text it prints. Comparisons print 1 or 0, while truth
  // values held in members print TRUE or FALSE, hence the two styles of expected text. The NIL
  // check on gReportWizardData has to come before this test fills that member below.
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.gReportFontSize", "10"},
                              {"gDrovan_tallyhall.CollectionFile", ""},
                              {"gDrovan_tallyhall.BaseDirectory", ""},
                              {"gDrovan_tallyhall.PrintingPageNumber", "0"},
                              {"gDrovan_tallyhall.CollectionList == NIL", "1"},
                              {"gDrovan_tallyhall.gReportWizardData == NIL", "1"}}));
  ASSERT_EQ(run("CollectionStaticSubsetData gTS = new CollectionStaticSubsetData();"), "");
  EXPECT_TRUE(hasValues(run, {{"gTS.myFieldName", ""},
                              {"gTS.myMatchString", ""},
                              {"gTS.myRelation == 0", "1"},
                              {"gTS.myPrecededByAND", "FALSE"}}));
  // A program keeps what it puts in the record, and subclasses a record.
  ASSERT_EQ(run("gDrovan_tallyhall.gReportWizardData = new ReportWizardData();\n"
                "gDrovan_tallyhall.gReportWizardData.fontSize = 12;\n"
                "class TestSortKey : CollectionSortKey { public: string label; };\n"
                "TestSortKey gTK = new TestSortKey(); gTK.myFieldEditIndex = 3; gTK.label = \"x\";"),
            "");
  // Read in a later run than the one that set them, so the values must have been kept. gTK answers
  // for both the inherited member and the one its subclass adds.
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.gReportWizardData.fontSize", "12"},
                              {"gTK.myFieldEditIndex", "3"},
                              {"gTK.label", "x"}}));
}

// ---- Field definitions ----

TEST_F(Tallyhall, AFieldDefinitionAnswersAndClonesWithoutItsDeletionMark) {
  ASSERT_EQ(
      run("VornCollectionEntry gE = new VornCollectionEntry(\"Pic\", kCollectionEntryTypeImage, 2, 3, 4, "
          "20, TRUE);\n"
          "gE.setPendingDelete(TRUE); gE.setHidden(TRUE); gE.setPicklist(\"7\");\n"
          "VornCollectionEntry gC = gE.clone();"),
      "");
  // The constructor's numbers are, in order, the edit, detail and list index and the width: 2, 3,
  // 4 and 20 here, followed by the user-defined flag. The hidden flag and the picklist were set
  // after construction and are copied too. The last pair shows that cloning leaves the mark on the
  // source.
  EXPECT_TRUE(hasValues(run, {{"gC.name()", "Pic"},
                              {"gC.editIndex()", "2"},
                              {"gC.detailIndex()", "3"},
                              {"gC.listIndex()", "4"},
                              {"gC.width()", "20"},
                              {"gC.userDefined()", "TRUE"},
                              {"gC.hidden()", "TRUE"},
                              {"gC.pendingDelete()", "FALSE"},
                              {"gC.picklist()", "7"},
                              {"gC.typeAsShortString()", "image/audio/video"},
                              {"gE.pendingDelete()", "TRUE"}}));
  // Neither field is user-defined, so that flag alone cannot explain the different answers of
  // cannotBeHidden below. The two differ in name, type and edit index.
  ASSERT_EQ(
      run("VornCollectionEntry gI = new VornCollectionEntry(\"ID\", kCollectionEntryTypeNumber, 0, 1, 1, 8, "
          "FALSE);\n"
          "VornCollectionEntry gU = new VornCollectionEntry(\"U\", kCollectionEntryTypeUndefined, 1, 1, 1, "
          "8, FALSE);"),
      "");
  EXPECT_TRUE(hasValues(run, {{"gI.cannotBeHidden()", "TRUE"},
                              {"gI.isIDNumber()", "TRUE"},
                              {"gU.cannotBeHidden()", "FALSE"},
                              {"gI.typeAsShortString()", "number"},
                              {"gU.typeAsShortString()", "???"}}));
}

// ---- The collection ----

TEST_F(Tallyhall, ANewCollectionHasItsDefaultsAndIsDirty) {
  // Reading the end of the expected text: dirty is 1, there are 0 fields, fields() is NIL,
  // subsets() is not NIL, and the highest index of the data array is 99. A collection made without
  // a size thus has no field array at all, though its record array already has room.
  EXPECT_EQ(
      run("VornCollection gN = new VornCollection();\n"
          "cwRectangle gR = gN.viewerSize();\n"
          "printf(\"%s %d %d %g/%g/%g/%g %d %d %d %d %d\", gN.name(), gN.currency(), gN.units(), gR.x(), "
          "gR.y(),\n"
          "  gR.width(), gR.height(), gN.isDirty(), gN.nFields(), gN.fields() == NIL, gN.subsets() != NIL,\n"
          "  gN.data().top1());"),
      "Collection 3 2 2/5/60/35 1 0 1 1 99");
  // With a size of 3 the field array exists at once and its highest index is 2. The sizes at the
  // end are the defaults, which hold as long as no size preference is set.
  ASSERT_EQ(run("VornCollection gF = new VornCollection(3);"), "");
  EXPECT_TRUE(hasValues(run, {{"gF.fields().top1()", "2"},
                              {"gF.fieldDictionary() != NIL", "1"},
                              {"gF.idsAreNumeric()", "TRUE"},
                              {"gF.isReadOnly()", "FALSE"},
                              {"gDrovan_tallyhall.ThumbnailSize", "150"},
                              {"gDrovan_tallyhall.ImageViewerInitialWidth", "600"}}));
}

// The image sizes come from the preferences once per run, when they are
// still 0: only numbers in range count, truncated.
TEST_F(Tallyhall, ImageSizesComeFromThePreferencesInRange) {
  struct Row {
    const char *preference, *value, *member;
    int size;
  };
  // Values outside the range give the default and are not clipped: 5 and 1001 both give 150, while
  // 1000 is still accepted. For the viewer width 199 is too small and gives 600. Text and plain
  // numbers both count, and ZOLM_THUMBNAIL_SIZE also sets the thumbnail width.
  const Row rows[] = {
      {"ZOLM_THUMBNAIL_SIZE", "\"5\"", "ThumbnailSize", 150},
      {"ZOLM_THUMBNAIL_SIZE", "\"1000\"", "ThumbnailSize", 1000},
      {"ZOLM_THUMBNAIL_SIZE", "\"250.7\"", "ThumbnailSize", 250},
      {"ZOLM_THUMBNAIL_SIZE", "\"big\"", "ThumbnailSize", 150},
      {"ZOLM_THUMBNAIL_SIZE", "320", "ThumbnailSizeWidth", 320},
      {"ZOLM_THUMBNAIL_SIZE_HEIGHT", "\"1001\"", "ThumbnailSizeHeight", 150},
      {"ZOLM_THUMBNAIL_SIZE_HEIGHT", "\"90\"", "ThumbnailSizeHeight", 90},
      {"ZOLM_IMAGE_VIEWER_WIDTH", "\"199\"", "ImageViewerInitialWidth", 600},
      {"ZOLM_IMAGE_VIEWER_HEIGHT", "\"300\"", "ImageViewerInitialHeight", 300},
  };
  // A size that is not 0 is left alone by the constructor, so without this each row would see the
  // sizes of the row before.
  const char *const reset =
      "gDrovan_tallyhall.ThumbnailSize = 0; gDrovan_tallyhall.ThumbnailSizeWidth = 0;\n"
      "gDrovan_tallyhall.ThumbnailSizeHeight = 0; gDrovan_tallyhall.ImageViewerInitialWidth = 0;\n"
      "gDrovan_tallyhall.ImageViewerInitialHeight = 0;\n";
  for (const Row &r : rows) {
    EXPECT_EQ(run(std::string(reset) + "cSetPref(\"" + r.preference + "\", " + r.value +
                  "); new VornCollection(); 0 <: gDrovan_tallyhall." + r.member + ";"),
              std::to_string(r.size))
        << r.preference << " " << r.value;
    // Otherwise the value would still be set when a later row expects a default or reads another
    // member.
    run(std::string("cDeletePref(\"") + r.preference + "\");");
  }
  // Set once per run: a later preference changes nothing; whether
  // thumbnails are shown is read at every construction.
  ASSERT_EQ(run("cSetPref(\"ZOLM_THUMBNAIL_SIZE\", 500); cSetPref(\"ZOLM_NO_IMAGE_THUMBNAILS\", \"yes\");\n"
                "new VornCollection();"),
            "");
  // The last row left ThumbnailSize at its default of 150, which is not 0, so the preference of
  // 500 is not taken up. The thumbnail switch did change in the same construction.
  EXPECT_TRUE(hasValues(
      run, {{"gDrovan_tallyhall.ThumbnailSize", "150"}, {"gDrovan_tallyhall.NoImageThumbnails", "TRUE"}}));
  // Deletes both preferences for the tests that follow, and the new construction turns the switch
  // back. The viewer height of 300 from the last row stays in the global record.
  ASSERT_EQ(run("cDeletePref(\"ZOLM_NO_IMAGE_THUMBNAILS\"); cDeletePref(\"ZOLM_THUMBNAIL_SIZE\");\n"
                "new VornCollection();"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.NoImageThumbnails", "FALSE"}}));
}

// A new collection closes the thumbnails of the previous one and forgets
// them with their sequence numbers.
TEST_F(Tallyhall, ThumbnailsAreReleased) {
  // One entry is an image and the other plain text, so the release has to pass over what it cannot
  // close. The empty output shows that it does so without an error.
  ASSERT_EQ(run("gDrovan_tallyhall.ThumbnailImages = new cDictionary(FALSE);\n"
                "gDrovan_tallyhall.ThumbnailImages.insert(\"a\", new cImage());\n"
                "gDrovan_tallyhall.ThumbnailImages.insert(\"b\", \"not an image\");\n"
                "gDrovan_tallyhall.ThumbnailImageSequenceNumbers = new cDictionary(FALSE);\n"
                "new VornCollection();"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.ThumbnailImages == NIL", "1"},
                              {"gDrovan_tallyhall.ThumbnailImageSequenceNumbers == NIL", "1"}}));
  // The dictionary is already NIL here, so a second release must be harmless and silent.
  ASSERT_EQ(run("CleanUpThumbnails();"), "");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.ThumbnailImages == NIL", "1"}}));
}

// Names match whatever their case: "year" finds Year, and setting the profile "SHORT" replaces
// "Short", so asking for "short" gives "2" and not "1/2". What is missing differs by kind: an
// unknown field or picklist is NIL, an unknown profile is an empty string. A picklist entry that
// holds text instead of a CollectionPicklist also counts as missing.
TEST_F(Tallyhall, FieldsProfilesAndPicklistsAreFoundByName) {
  ASSERT_EQ(
      run("VornCollection gP = new VornCollection();\n"
          "gP.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 0, 1, 1, 20, "
          "FALSE));\n"
          "gP.addField(new VornCollectionEntry(\"Year\", kCollectionEntryTypeNumber, 1, 2, 2, 6, FALSE));\n"
          "gP.setOneFieldProfile(\"Short\", \"1/2\"); gP.setOneFieldProfile(\"SHORT\", \"2\");\n"
          "CollectionPicklist gL = new CollectionPicklist(); gL.myName = \"Colours\";\n"
          "cDictionary gD = new cDictionary(TRUE); gD.insert(\"1\", gL); gD.insert(\"2\", \"text\");\n"
          "gP.setPicklists(gD);"),
      "");
  EXPECT_TRUE(hasValues(run, {{"gP.nFields()", "2"},
                              {"gP.getField(\"year\").name()", "Year"},
                              {"gP.getField(\"Month\") == NIL", "1"},
                              {"gP.fieldProfile(\"short\")", "2"},
                              {"gP.fieldProfile(\"none\")", ""},
                              {"gP.picklist(\"1\").myName", "Colours"},
                              {"gP.picklist(\"2\") == NIL", "1"},
                              {"gP.picklist(\"\") == NIL", "1"},
                              {"gP.isDirty()", "TRUE"}}));
}

// A plain name is put after the folder part of the collection's file, so "images" with
// D:/coll/stamps.xml gives D:/coll/images. A leading backslash takes just the drive letter from
// that file, and a path with its own drive stays as it is. With no folder in the file name, or
// with an empty base, nothing is added.
TEST_F(Tallyhall, TheImageDirectoryBecomesAFullPath) {
  struct Row {
    const char *base, *file, *full;
  };
  const Row rows[] = {
      {"images", "D:/coll/stamps.xml", "D:/coll/images"},
      {"\\pics", "D:/coll/stamps.xml", "D:\\pics"},
      {"E:\\pics", "D:/coll/stamps.xml", "E:\\pics"},
      {"http://host/pics", "D:/coll/stamps.xml", "http://host/pics"},
      {"https://host/pics", "D:\\coll\\stamps.xml", "D:\\coll\\https://host/pics"},
      {"pics", "stamps.xml", "pics"},
      {"", "D:/coll/stamps.xml", ""},
      {"img", "/home/u/coll.xml", "/home/u/img"},
      // A file named without a drive letter: the path is from the root.
      {"/pics", "/home/u/coll.xml", "/pics"},
      {"\\pics", "", "\\pics"},
  };
  // The base path is set before the file name, so the full path has to follow a file name that is
  // given later.
  for (const Row &r : rows)
    EXPECT_EQ(run("VornCollection gB = new VornCollection(); gB.setURLBasePath(" + languageLiteral(r.base) +
                  "); gB.setFilename(" + languageLiteral(r.file) + "); 0 <: gB.fullURLBasePath();"),
              r.full)
        << r.base << " in " << r.file;
}

TEST_F(Tallyhall, FieldNamesCarryTheirUnit) {
  // `type` is the end of a kCollectionEntryType constant and `setting` a call made on the
  // collection; both are pasted into the program text. `html` is the second argument of
  // modifiedFieldName.
  struct Row {
    const char *name, *type, *setting;
    int html;
    const char *shown;
  };
  // Console output is UTF-8: the pound and euro signs are those of the code
  // page 1252 bytes 0xA3 and 0x80.
  const Row rows[] = {
      {"Value", "Currency", "setCurrency(kCollectionCurrencyPounds)", 0, "Value (\u00a3)"},
      {"Value", "Currency", "setCurrency(kCollectionCurrencyPounds)", 1, "Value (\u00a3)"},
      {"Value", "Currency", "setCurrency(kCollectionCurrencyEuros)", 0, "Value (\u20ac)"},
      {"Value", "Currency", "setCurrency(kCollectionCurrencyEuros)", 1, "Value (&euro;)"},
      {"Value", "Currency", "setCurrency(kCollectionCurrencyDollars)", 0, "Value ($)"},
      {"Value", "Currency", "setCurrency(kCollectionCurrencyUnknown)", 0, "Value"},
      {"Size", "Dimension", "setUnits(kCollectionUnitsInches)", 0, "Size (in.)"},
      {"Size", "Dimension", "setUnits(kCollectionUnitsCentimeters)", 1, "Size (cm.)"},
      {"Size", "Dimension", "setUnits(kCollectionUnitsUnknown)", 0, "Size"},
      {"Size (mm)", "Dimension", "setUnits(kCollectionUnitsInches)", 0, "Size (mm)"},
      {"(mm)", "Dimension", "setUnits(kCollectionUnitsInches)", 0, "(mm) (in.)"},
      {"Count", "Number", "setUnits(kCollectionUnitsInches)", 0, "Count"},
  };
  // The unit is added by type: a Number field gets none, and an unknown currency or unit leaves
  // the bare name. A name that already ends in brackets, such as "Size (mm)", is kept, but "(mm)"
  // has nothing before the bracket and becomes "(mm) (in.)". The HTML flag changes the euro sign
  // to an entity and leaves the pound sign alone.
  for (const Row &r : rows)
    EXPECT_EQ(run(std::string("VornCollection gM = new VornCollection(); gM.") + r.setting +
                  "; 0 <: gM.modifiedFieldName(new VornCollectionEntry(" + languageLiteral(r.name) +
                  ", kCollectionEntryType" + r.type + ", 1, 1, 1, 9, TRUE), " + std::to_string(r.html) +
                  ");"),
              r.shown)
        << r.name << " " << r.setting;
}

// Image fields are visited in detail order; the first local image of the
// later field wins a tie; web addresses, hidden fields, missing files and
// media files do not count.
TEST_F(Tallyhall, TheImageQueriesFindLocalImagesInDetailOrder) {
  fs::path dir = scratch_ / "images dir";
  // hidden.jpg and song.mp3 do exist, so they can be left out just for the hidden field and the
  // file type. missing.jpg is deliberately not in this list.
  for (const char *name : {"a.jpg", "b.png", "sub/c.gif", "hidden.jpg", "song.mp3"})
    touch(dir / name);
  // A record's cells are found by the field's edit index, the first number after the type; the
  // second is the detail index. One and Two share detail index 3, which makes the tie. A cell may
  // name several files separated by semicolons, with blanks around them.
  ASSERT_EQ(
      run("VornCollection gQ = new VornCollection();\n"
          "gQ.setURLBasePath(" +
          languageLiteral(dir.string()) +
          ");\n"
          "gQ.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, FALSE));\n"
          "gQ.addField(new VornCollectionEntry(\"One\", kCollectionEntryTypeImage, 1, 3, -1, 8, FALSE));\n"
          "gQ.addField(new VornCollectionEntry(\"Two\", kCollectionEntryTypeImage, 2, 3, -1, 8, FALSE));\n"
          "gQ.addField(new VornCollectionEntry(\"Off\", kCollectionEntryTypeImage, 3, 2, -1, 8, FALSE));\n"
          "gQ.addField(new VornCollectionEntry(\"Web\", kCollectionEntryTypeImage, 4, 1, -1, 8, FALSE));\n"
          "gQ.getField(\"Off\").setHidden(TRUE);\n"
          "string[*] gRec = new string[*] = {\"1\", \"missing.jpg; a.jpg\", \" song.mp3; b.png ;sub/c.gif\", "
          "\"hidden.jpg\",\n"
          "  \"http://host/x.jpg\"};\n"
          "string[*] gWeb = new string[*] = {\"2\", \"\", \"\", \"\", "
          "\"http://host/x.jpg;http://host/y.png\"};"),
      "");
  // In field One missing.jpg is skipped and a.jpg is found; in field Two song.mp3 is skipped and
  // b.png is found. The tie goes to Two, so firstImage is b.png, while the full list still starts
  // with One's a.jpg.
  EXPECT_EQ(run("0 <: gQ.firstImage(gRec) <: \" \" <: gQ.hasImages(gRec) <: \" \" <: "
                "cArrayCatSep(\",\", gQ.allLocalImages(gRec));"),
            "b.png TRUE a.jpg,b.png,sub/c.gif");
  // With no local image the answers are an empty string, FALSE and NIL; the list is not an empty
  // array.
  EXPECT_EQ(run("0 <: \"[\" <: gQ.firstImage(gWeb) <: \"] \" <: gQ.hasImages(gWeb) <: \" \" <: "
                "(gQ.allLocalImages(gWeb) == NIL);"),
            "[] FALSE 1");
  // The folder named with a trailing separator and the names with a
  // leading backslash meet with one separator; a leading slash makes a
  // full path, found or not wherever the folder is.
  ASSERT_EQ(run("gQ.setURLBasePath(" + languageLiteral(dir.string() + "/") + ");"), "");
  // The backslashes are halved twice, by C++ and by the language, so the first name is \a.jpg. A
  // full path is found with an empty folder, whereas the bare a.jpg is not, since it needs the
  // folder to be found.
  EXPECT_TRUE(hasValues(
      run, {{"isLocalImageFile(\"\\\\a.jpg\", gQ.fullURLBasePath())", "TRUE"},
            {"isLocalImageFile(\"/a.jpg\", gQ.fullURLBasePath())", "FALSE"},
            {"isLocalImageFile(" + languageLiteral((dir / "a.jpg").string()) + ", \"\")", "TRUE"},
            {"isLocalImageFile(\"\\\\sub\\\\c.gif\", " + languageLiteral(dir.string()) + ")", "TRUE"},
            {"isLocalImageFile(\"a.jpg\", \"\")", "FALSE"},
            {"isLocalImageFile(\"page.html\", " + languageLiteral(dir.string()) + ")", "FALSE"}}));
}

// ---- Links and dates ----

TEST_F(Tallyhall, SpreadsheetDayNumbersBecomeDates) {
  struct Row {
    const char *value, *text;
  };
  // 45000 is 8474 days after 36526, the first day of 2000, which gives 15-Mar-2023. A number is
  // converted only if it is whole, so 36526.0 is and 36526.5 is not, and only within limits: 18263
  // and 2958465 come back unchanged. Digits in a string convert like a number, other text is
  // returned as it is, and NIL gives an empty string.
  const Row rows[] = {
      {"36526", "1-Jan-2000"},     {"36526.5", "36526.5"},  {"100", "100"},
      {"\"36526\"", "1-Jan-2000"}, {"\"abc\"", "abc"},      {"NIL", ""},
      {"45000", "15-Mar-2023"},    {"18267", "4-Jan-1950"}, {"18263", "18263"},
      {"36526.0", "1-Jan-2000"},   {"2958465", "2958465"},
  };
  for (const Row &r : rows)
    EXPECT_EQ(run(std::string("0 <: ConvertExcelDate(") + r.value + ");"), r.text) << r.value;
}

// The probe file goes inside the folder whatever the folder's name ends
// with; a directory in the probe's place beside the folder does not matter.
TEST_F(Tallyhall, TheFolderProbeLooksInsideTheFolder) {
  // The second directory has the name that results when the probe's name is joined to the folder
  // without a separator. A probe made that way would hit a directory and report the folder as
  // read-only.
  fs::path dir = scratch_ / "probe dir";
  fs::create_directories(dir);
  fs::create_directories(scratch_ / "probe dir.xxx47305.tst");
  // An empty answer means the folder can be used. The missing folder is reported even though its
  // second argument is FALSE.
  EXPECT_EQ(run("0 <: \"[\" <: CheckTopLevelDirectory(" + languageLiteral(dir.string()) +
                ") <: \"][\" <: "
                "CheckTopLevelDirectory(" +
                languageLiteral(dir.string() + "/") + ") <: \"][\" <: CheckTopLevelDirectory(" +
                languageLiteral((scratch_ / "none").string()) + ", FALSE) <: \"]\";"),
            "[][][does not exist]");
  // The probe must clean up after itself and leave no file in the user's folder.
  EXPECT_FALSE(fs::exists(dir / ".xxx47305.tst"));
  // A directory under the probe's own name makes the write fail without touching permissions, so
  // the case also works when the tests run as root.
  fs::create_directories(dir / ".xxx47305.tst");
  EXPECT_EQ(run("0 <: CheckTopLevelDirectory(" + languageLiteral(dir.string()) + ");"), "is read-only");
  // FALSE leaves out the write test, so the same folder now passes.
  EXPECT_EQ(
      run("0 <: \"[\" <: CheckTopLevelDirectory(" + languageLiteral(dir.string()) + ", FALSE) <: \"]\";"),
      "[]");
}

// ---- Launching ----

TEST_F(Tallyhall, TheBrowserStartsWithTheAddressAsOneArgument) {
  // A null preference or registry entry means that source is not set for the row.
  struct Row {
    const char *preference, *registry, *url;
    std::vector<std::string> argv;
  };
  // With neither source set, xdg-open is used. Local paths lose the drive letter, get forward
  // slashes and become file addresses with blanks and # escaped, so x#1.jpg ends in x%231.jpg. A
  // configured command is split at blanks outside quotes, and its semicolons are ordinary
  // characters. The address replaces %1 where the command has it and is otherwise added as the
  // last word.
  const Row rows[] = {
      {nullptr, nullptr, "D:\\My Pictures\\a b.jpg", {"xdg-open", "file:///My%20Pictures/a%20b.jpg"}},
      {nullptr, nullptr, "D:/x#1.jpg", {"xdg-open", "file:///x%231.jpg"}},
      {nullptr, nullptr, "http://host/a b?q=1", {"xdg-open", "http://host/a%20b?q=1"}},
      {nullptr, nullptr, "https://host/p", {"xdg-open", "https://host/p"}},
      {nullptr,
       nullptr,
       "ftp://host/a",
       {"xdg-open", "file://" + fs::current_path().string() + "/ftp://host/a"}},
      {"'/opt/My Browser/b' --new", nullptr, "http://h/x", {"/opt/My Browser/b", "--new", "http://h/x"}},
      {"b; rm -rf /", nullptr, "http://h/x", {"b;", "rm", "-rf", "/", "http://h/x"}},
      {nullptr, "/usr/bin/browser --url=%1", "http://h/x", {"/usr/bin/browser", "--url=http://h/x"}},
      {nullptr, "/usr/bin/browser", "http://h/\";$(x)", {"/usr/bin/browser", "http://h/\";$(x)"}},
  };
  for (const Row &r : rows) {
    // The key's default value, written as @, holds the command.
    if (r.registry)
      writeRegistry(std::string("[HKEY_CLASSES_ROOT\\http\\shell\\open\\command]\n@=") +
                    languageLiteral(r.registry) + "\n");
    std::string setup =
        r.preference ? "cSetPref(\"ZOLM_browser_command\", " + languageLiteral(r.preference) + ");" : "";
    // Without this a row that launches nothing could pass on the words of the row before.
    gLaunched.clear();
    EXPECT_EQ(run(setup + "LaunchURL(" + languageLiteral(r.url) + ");"), "");
    EXPECT_EQ(gLaunched, r.argv) << r.url;
    EXPECT_EQ(gLaunchWaited, 0);
    // Drops this row's preference and registry file, so the next row starts with neither.
    TearDown();
  }
}

// A record text with quotes, semicolons and blanks reaches the player as
// one argument; without in_background the player is waited for.
TEST_F(Tallyhall, TheMediaPlayerGetsTheFileAsOneArgument) {
  const std::string file = "/media/a \"b\"; rm -rf x & y.mp3";
  run("cSetPref(\"ZOLM_media_player_command\", \"'/usr/bin/my player' --play\");");
  EXPECT_EQ(run("LaunchMedia(" + languageLiteral(file) + ", NIL, FALSE);"), "");
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"/usr/bin/my player", "--play", file}));
  // The player set by preference is not waited for, although the third argument is FALSE. The
  // registry's player below is waited for with the same arguments.
  EXPECT_EQ(gLaunchWaited, 0);
  // With the preference gone, the command comes from the registry file written next.
  TearDown();
  // The command is the name of an environment variable between percent signs, and it is replaced
  // by the variable's value at launch.
  writeRegistry(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wmplayer.exe]\n"
      "@=\"%TALLY_TEST_PLAYER%\"\n");
  setenv("TALLY_TEST_PLAYER", "/usr/bin/player", 1);
  EXPECT_EQ(run("LaunchMedia(\"D:\\\\Music\\\\x y.mp3\", NIL, FALSE);"), "");
  // The drive letter goes and the slashes turn as for the browser, but the blank stays a blank: a
  // player gets a file path, not an address.
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"/usr/bin/player", "/Music/x y.mp3"}));
  EXPECT_EQ(gLaunchWaited, 1);
  // Leaving out the last two arguments means running in the background, so the flag falls back
  // from 1 to 0.
  EXPECT_EQ(run("LaunchMedia(\"D:\\\\Music\\\\x y.mp3\");"), "");
  EXPECT_EQ(gLaunchWaited, 0);
  // Programs get their arguments in UTF-8.
  EXPECT_EQ(run("LaunchMedia(\"D:\\\\caf\xe9.mp3\");"), "");
  // The single byte E9 in the program text arrives as the two bytes C3 A9.
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"/usr/bin/player", "/caf\xc3\xa9.mp3"}));
  // An undefined variable in the registry's command runs nothing.
  unsetenv("TALLY_TEST_PLAYER");
  // Emptied first, since the last launch would otherwise still be recorded and hide the fact that
  // nothing ran.
  gLaunched.clear();
  EXPECT_EQ(run("LaunchMedia(\"/m/z.mp3\");"), "");
  EXPECT_TRUE(gLaunched.empty());
  // With no registry file and no preference the media launch also falls back to xdg-open.
  fs::remove(home_.path() / "registry.txt");
  EXPECT_EQ(run("LaunchMedia(\"/m/z.mp3\");"), "");
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"xdg-open", "/m/z.mp3"}));
  // Record text that looks like an option reaches the player as a path.
  EXPECT_EQ(run("LaunchMedia(\"--help\");"), "");
  // The name is made absolute from the current directory, so the argument begins with a slash and
  // not with a dash.
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"xdg-open", fs::current_path().string() + "/--help"}));
}

// The registry store is read through zolmutil: a big-endian value's bytes
// 00 00 01 02 are 258.
TEST_F(Tallyhall, ABigEndianRegistryValueReadsAsItsNumber) {
  // 01 02 as the low bytes make 1 * 256 + 2 = 258. Read in the opposite order the same bytes would
  // give 33619968.
  writeRegistry("[HKEY_CURRENT_USER\\Tally]\n\"Order\"=dword_be:00000102\n");
  EXPECT_EQ(run("cWinReg gRB = new cWinReg(cHKEY_CURRENT_USER); 0 <: gRB.queryValue(\"Tally\", \"Order\");"),
            "258");
}

TEST_F(Tallyhall, MediaFilesAreNotImages) {
  ASSERT_EQ(run("cDictionary gMT = GetMediaTypes();"), "");
  // File endings are found whatever their case, and the value is the kind of media. The last pair
  // shows that a second call returns the same dictionary, so a caller that changes it changes it
  // for the others too.
  EXPECT_TRUE(hasValues(run, {{"gMT.entryExists(\".mp3\")", "TRUE"},
                              {"gMT.entryExists(\".MP4\")", "TRUE"},
                              {"gMT.entryExists(\".jpg\")", "FALSE"},
                              {"gMT.entryExists(\".png\")", "FALSE"},
                              {"gMT.lookup(\".mp3\")", "audio"},
                              {"GetMediaTypes() == gMT", "1"}}));
}

} // namespace
