// Collection files read and saved by VornCollection, from compiled text as
// the application does it: a fixture holding every element and attribute is
// written back byte for byte, each read error names its line, a metadata
// read stops at the records, saving is all or nothing and reports every
// failure, and revert and the clean-up keep the collection consistent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "drovan/files.h"
#include "support/ownermodes.h"
#include "support/readfile.h"
#include "support/renameprobe.h"
#include "support/userlibs.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace fs = std::filesystem;

namespace {

class CollectionFile : public testing::Test {
protected:
  static void SetUpTestSuite() {
    loadTallyhall(home_);
    scratch_ = scratchFolder("tallyhall-coll-");
    // Alerts answer at once.
    ASSERT_EQ(run("cSetPref(\".BatchMode\", 1);"), "");
    ASSERT_EQ(run(kHelpers), "");
    ASSERT_EQ(run("VornCollection gTc;"), "");
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    home_.remove();
  }

  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string path(const std::string &name) { return (scratch_ / name).string(); }
  static std::string fixture(const std::string &name) { return std::string(FIXTURES) + "/" + name; }
  static void writeBytes(const std::string &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // What a replacement of file killed in an earlier process left: a
  // temporary dated an hour back. Its path; empty when none was made.
  static std::string oldLeftover(const std::string &file) {
    std::string leftover;
    const int fd = QelFileReplacement::makeTemporary(file, leftover);
    if (fd < 0)
      return "";
    ::close(fd);
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return leftover;
  }
  static bool xmllintReads(const std::string &file) {
    return std::system(("xmllint --noout " + file + " 2>/dev/null").c_str()) == 0;
  }

  // tcOpen reads a file into a new collection that keeps its messages
  // instead of showing them; tcValue is one value of a record.
  static constexpr const char *kHelpers = R"(
VornCollection tcNew() { VornCollection c = new VornCollection(0); c.setSilentProcessing(TRUE); return c; }
string tcValue(VornCollection c, long record, long field) { string[*] r = c.data()[record]; return r[field]; }
)";
  // A statement that reads file into gTc and prints whether it succeeded.
  static std::string open(const std::string &file, bool metadataOnly = false) {
    return "gTc = tcNew(); 0 <: gTc.open(" + languageLiteral(file) + (metadataOnly ? ", TRUE" : ", FALSE") +
           ");";
  }
  static std::string save(const std::string &file) { return "0 <: " + saveAs(file) + ";"; }
  // The same as an expression.
  static std::string saveAs(const std::string &file) {
    return "gTc.saveAsXML(" + languageLiteral(file) + ", FALSE)";
  }

  static inline TestLibraryHome home_;
  static inline fs::path scratch_;
};

TEST_F(CollectionFile, TheGoldenFixtureIsWrittenBackByteForByte) {
  const std::string golden = readFile(fixture("golden.xml"));
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  EXPECT_TRUE(hasValues(run, {{"gTc.isDirty()", "FALSE"},
                              {"gTc.nRecords()", "2"},
                              {"gTc.nFields()", "10"},
                              {"gTc.name()", "Stamps & Covers"}}));
  ASSERT_EQ(run(save(path("once.xml"))), "TRUE");
  EXPECT_EQ(readFile(path("once.xml")), golden);
  EXPECT_TRUE(xmllintReads(path("once.xml")));
  // Read back and written again: the same bytes.
  ASSERT_EQ(run(open(path("once.xml"))), "TRUE");
  ASSERT_EQ(run(save(path("twice.xml"))), "TRUE");
  EXPECT_EQ(readFile(path("twice.xml")), golden);
}

TEST_F(CollectionFile, TheFixtureReadsIntoTheModel) {
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  EXPECT_TRUE(hasValues(run, {{"gTc.currency() == kCollectionCurrencyPounds", "1"},
                              {"gTc.units() == kCollectionUnitsInches", "1"},
                              {"gTc.URLBasePath()", "images"},
                              {"gTc.fieldProfile(\"short\")", "1/3"},
                              {"gTc.sortKey().top1()", "1"}}));
  // Escapes, a wrapped value, a backslash before n and the hidden field's value.
  EXPECT_TRUE(
      hasValues(run, {{"tcValue(gTc, 0, 3) == \"A block of four with the plate number in the lower margin, "
                       "lightly hinged, with a small thin at the top right and a pencil note on the "
                       "back.\\nBought at auction <lot 7>.\"",
                       "1"},
                      {"tcValue(gTc, 0, 8)", "D:\\Images\\nature.jpg; front.jpg"},
                      {"tcValue(gTc, 0, 9)", "kept \"as is\""},
                      {"gTc.getField(\"SECRET & OLD\").hidden()", "TRUE"}}));
  EXPECT_EQ(run("0 <: gTc.getField(\"Colour\").picklist() <: \" \" <: gTc.picklist(\"1\").myName <: \" \" <: "
                "gTc.picklist(\"1\").myStrict <: \" \" <: gTc.picklist(\"2\").myValues.top1() <: \" \" <: "
                "gTc.subset(\"cheap\").top1() <: \" \" <: "
                "gDrovan_tallyhall.ExtendedInformationTable.lookup(\"MINT\");"),
            "1 Colours TRUE -1 1 Never hinged.");
}

TEST_F(CollectionFile, AMetadataReadStopsAtTheRecords) {
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  // The globals keep what the full read put there.
  ASSERT_EQ(
      run(open(fixture("golden.xml"), true) +
          "0 <: \" \" <: gTc.nRecords() <: \" \" <: gTc.data().top1() <: \" \" <: gTc.nFields() <: \" \" <: "
          "gDrovan_tallyhall.ExtendedInformationTable.size();"),
      "TRUE 2 99 10 1");
  // Written as metadata only: no image directory, no records.
  ASSERT_EQ(run("0 <: gTc.saveAsXML(" + languageLiteral(path("meta.xml")) + ", FALSE, TRUE);"), "TRUE");
  const std::string meta = readFile(path("meta.xml"));
  EXPECT_EQ(meta.find("IMAGE_DIRECTORY"), std::string::npos);
  EXPECT_NE(meta.find(" <DATA n_records=\"0\">\n </DATA>\n</COLLECTION>\n"), std::string::npos) << meta;
  EXPECT_NE(meta.find("<EXTENDED_INFO>"), std::string::npos);
}

} // namespace

namespace {

// One fixture for each way a read fails: the message names the line where
// reading stopped (or that no line was read) and the reason.
TEST_F(CollectionFile, EachReadErrorNamesItsLineAndReason) {
  struct Case {
    const char *file;
    int line;
    const char *reason;
  };
  const Case cases[] = {
      {"00-empty", 0, ""},
      {"01-reader", 13, ""},
      {"02-root", 2, "[Expected root tag of <COLLECTION>; found <COLLECTIONS>.]"},
      {"03-version-text", 3, "[Error parsing the Collection version number.]"},
      {"04-version-high", 3, "[Collection file is version 1.4; current version is 1.3.]"},
      {"05-name-children", 4, "[Error parsing the Collection name.]"},
      {"06-updated-text", 5, "[Error parsing the Collection update time.]"},
      {"07-metadata", 8, "[Error parsing the Collection metadata.]"},
      {"08-sub-elements", 10, "[Got sub-elements rather than data for a <FIELD_PROFILE> tag.]"},
      {"09-no-sub-elements", 10, "[Did not get sub-elements for a <SUBSET> tag.]"},
      {"10-missing-name", 9, "[Missing 'name' attribute on <INFO> tag.]"},
      {"11-missing-name-or-count", 10, "[Missing 'name' or count attribute on <PICKLIST> tag.]"},
      {"12-non-integer-count", 10, "[Non-integer 'count' attribute on <PICKLIST> tag.]"},
      {"13-unexpected-attribute", 10, "[Unexpected attribute 'Strict' on <PICKLIST> tag.]"},
      {"14-expected-condition", 10, "[Expected <CONDITION> tag; got CONDITIONS.]"},
      {"15-rather-than-name", 9, "[Got <INFO> tag rather than <name> tag for a <PATTERN> tag.]"},
      {"16-duplicate", 10, "[Duplicate metadata for field METAL.]"},
      {"17-no-type", 10, "[No data type defined in metadata for field Year.]"},
      {"18-no-editpos", 10, "[No index ('editpos') defined in metadata for field Year.]"},
      {"19-out-of-range", 11, "[Out-of-range entry index (4) in metadata for field Year.]"},
      {"20-nonsequential", 11,
       "[Nonsequential numbers for field entry indexes (expected 2, got 3) in metadata.]"},
      {"21-expected-record", 13, "[Expected <RECORD> tag; got <ROW>."},
      {"22-expected-field", 13, "[Expected <FIELD> tag; got <VALUE>.]"},
      {"23-missing-fname", 13, "[Missing 'fname' attribute on <FIELD> tag.]"},
      {"24-missing-metadata", 11, "[Collection file missing metadata.]"},
      {"25-currency", 16, "[Missing or invalid currency definition.]"},
      {"26-units", 15, "[Missing or invalid units definition.]"},
      // Records after the root's end would be dropped by the next save.
      {"27-after-root", 16, "[Content after the end of <COLLECTION>.]"},
      {"28-after-root-same-line", 10, "[Content after the end of <COLLECTION>.]"},
      // One less than the smallest position passes the integers' end.
      {"29-smallest-editpos", 11, "[Out-of-range entry index (-2147483648) in metadata for field Year.]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = fixture(std::string("errors/") + c.file + ".xml");
    std::string expected =
        c.line ? "Parsing error at line " + std::to_string(c.line) + " of collection file (" + file + ")."
               : "Failed to open collection file (" + file + ").";
    if (*c.reason)
      expected += std::string("\n") + c.reason;
    EXPECT_EQ(run(open(file) + " 0 <: \"|\" <: gTc.getErrorInformation();"), "FALSE|" + expected);
  }
}

} // namespace

namespace {

// A file written on Windows, without a final line end: its empty record is
// kept and what does not fit the fields is cleaned up.
TEST_F(CollectionFile, ReadingCleansUpWhatNoLongerFits) {
  ASSERT_EQ(run(open(fixture("model.xml"))), "TRUE");
  EXPECT_EQ(
      run("0 <: gTc.nRecords() <: \" \" <: gTc.idsAreNumeric() <: \" \" <: tcValue(gTc, 0, 0) <: \" \" <: "
          "gTc.data()[1] != NIL;"),
      "2 FALSE A1 1");
  EXPECT_TRUE(hasValues(run, {{"gTc.fieldProfile(\"A\")", "3/1"},
                              {"gTc.fieldProfile(\"B\")", ""},
                              {"gTc.subsets().size()", "1"},
                              {"gTc.subset(\"DateBefore\") != NIL", "1"}}));
  EXPECT_EQ(
      run("0 <: gTc.picklist(\"1\").myName <: \" \" <: gTc.picklist(\"2\").myName <: \" \" <: "
          "gTc.picklist(\"3\").myName <: \" \" <: gTc.picklist(\"3\").myValues.top1() <: \" [\" <: "
          "gTc.getField(\"Name\").picklist() <: \"] [\" <: gTc.getField(\"Issued\").picklist() <: \"]\";"),
      "colours Countries Grades 4 [2] []");
  EXPECT_EQ(run("0 <: gTc.sortKey().top1() <: \" \" <: gTc.sortKey()[0].myFieldEditIndex <: \" \" <: "
                "gTc.sortKey()[0].myAscending;"),
            "0 1 TRUE");
  EXPECT_EQ(run("long i; for (i = 0; i < 4; i++) 0 <: gTc.fields()[i].detailIndex() <: \" \";"), "1 4 3 2 ");
}

TEST_F(CollectionFile, ListColumnsFollowAProfile) {
  ASSERT_EQ(run(open(fixture("model.xml"))), "TRUE");
  EXPECT_EQ(run("gTc.setOneFieldProfile(\"C\", \"2/2/1\"); 0 <: gTc.setAccordingToProfile(\"C\");\n"
                "long i; for (i = 0; i < 4; i++) 0 <: \" \" <: gTc.fields()[i].listIndex();"),
            "TRUE 3 2 -1 -1");
  EXPECT_EQ(run("gTc.setOneFieldProfile(\"D\", \"5/9\"); 0 <: gTc.setAccordingToProfile(\"D\") <: \" \" <: "
                "gTc.fields()[0].listIndex();"),
            "FALSE 3");
}

TEST_F(CollectionFile, ANewImageDirectoryRewritesTheReferences) {
  ASSERT_EQ(run(open(fixture("model.xml"))), "TRUE");
  EXPECT_EQ(run("cDictionary gTd = new cDictionary(); gTd.insert(\"1_4_2_b.jpg\", \"sub/new.jpg\");\n"
                "gTc.setFilename(\"D:/coll/stamps.xml\"); gTc.updateImageData(\"D:/coll/newimages\", gTd);\n"
                "0 <: gTc.URLBasePath() <: \"|\" <: tcValue(gTc, 0, 3);\n"
                "gTc.updateImageData(\"D:\\\\pics\", gTd); 0 <: \"|\" <: gTc.URLBasePath();"),
            "newimages|a.jpg; sub\\new.jpg|D:\\pics");
}

// Hidden fields keep their values through a save and a read; an empty
// record is written and read back, so the count matches.
// Records need not name their fields in one order, nor name them all: each
// value goes to the field its name says, whatever the record before held.
TEST_F(CollectionFile, EachValueGoesToTheFieldItNames) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<COLLECTION>\n <VERSION>1.2</VERSION>\n"
      " <NAME>Order</NAME>\n <METADATA>\n  <CURRENCY>DOLLARS</CURRENCY>\n"
      "  <UNITS>CENTIMETERS</UNITS>\n";
  for (const char *name : {"A", "B", "C"})
    text += std::string("  <FIELD type=\"stext\" editpos=\"") + static_cast<char>(name[0] - 'A' + '1') +
            "\">" + name + "</FIELD>\n";
  text += " </METADATA>\n <DATA n_records=\"4\">\n";
  for (const char *record : {"A1 B1 C1", "C2 A2", "B3 C3 A3", "B4"}) {
    text += "  <RECORD>\n";
    for (const char *v = record; *v; v += v[2] ? 3 : 2)
      text += std::string("   <FIELD fname=\"") + v[0] + "\">" + std::string(v, 2) + "</FIELD>\n";
    text += "  </RECORD>\n";
  }
  writeBytes(path("order.xml"), text + " </DATA>\n</COLLECTION>\n");
  ASSERT_EQ(run(open(path("order.xml"))), "TRUE");
  std::string values;
  for (int r = 0; r < 4; ++r)
    for (int f = 0; f < 3; ++f)
      values += run("0 <: tcValue(gTc, " + std::to_string(r) + ", " + std::to_string(f) + ");") + ",";
  EXPECT_EQ(values, "A1,B1,C1,A2,,C2,A3,B3,C3,,B4,,");
}

TEST_F(CollectionFile, HiddenValuesAndEmptyRecordsSurviveASave) {
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  ASSERT_EQ(
      run("string[*] gTr = new string[10]; any[*] gTa = gTc.data(); gTa[2] = gTr; gTc.setNRecords(3);\n" +
          save(path("hidden.xml"))),
      "TRUE");
  ASSERT_EQ(run(open(path("hidden.xml"))), "TRUE");
  EXPECT_EQ(run("0 <: gTc.nRecords() <: \" \" <: tcValue(gTc, 0, 9) <: \" \" <: gTc.getField(\"Secret & "
                "old\").hidden();"),
            "3 kept \"as is\" TRUE");
  EXPECT_NE(readFile(path("hidden.xml")).find(" <DATA n_records=\"3\">"), std::string::npos);
}

TEST_F(CollectionFile, OnlyASaveToItsOwnFileMarksTheCollectionSaved) {
  const std::string own = path("own.xml");
  ASSERT_EQ(
      run(open(fixture("golden.xml")) + "gTc.setFilename(" + languageLiteral(own) + "); gTc.setDirty(TRUE);"),
      "TRUE");
  // A template or an export elsewhere leaves it unsaved.
  EXPECT_TRUE(hasValues(run, {{saveAs(path("elsewhere.xml")), "TRUE"}, {"gTc.isDirty()", "TRUE"}}));
  EXPECT_TRUE(hasValues(run, {{saveAs(own), "TRUE"}, {"gTc.isDirty()", "FALSE"}}));
  // A read-only collection is not written, and says so.
  writeBytes(path("ro.xml"), "old");
  ASSERT_EQ(run("gTc.setDirty(TRUE); gTc.setReadOnly(TRUE);"), "");
  EXPECT_TRUE(hasValues(run, {{saveAs(path("ro.xml")), "FALSE"}, {"gTc.isDirty()", "TRUE"}}));
  EXPECT_EQ(readFile(path("ro.xml")), "old");
  // A file that cannot be made.
  EXPECT_EQ(run("gTc.setReadOnly(FALSE);" + save(path("no/such/folder/c.xml"))), "FALSE");
}

// A template or a subset written over the collection's own file, by its
// name or through a link, would leave the file without the records the
// collection still holds: it is refused and the collection stays unsaved.
TEST_F(CollectionFile, ATemplateOrSubsetIsNotSavedOverTheCollectionFile) {
  const std::string own = path("whole.xml"), link = path("whole-link.xml");
  const std::string golden = readFile(fixture("golden.xml"));
  writeBytes(own, golden);
  fs::create_symlink(own, link);
  ASSERT_EQ(run(open(own) + "gTc.setDirty(TRUE);"), "TRUE");
  for (const std::string &target : {own, link}) {
    SCOPED_TRACE(target);
    EXPECT_TRUE(hasValues(run, {{"gTc.saveAsXML(" + languageLiteral(target) + ", FALSE, TRUE)", "FALSE"},
                                {"gTc.saveAsXML(" + languageLiteral(target) +
                                     ", FALSE, FALSE, new cBoolean[*] = {TRUE, FALSE})",
                                 "FALSE"},
                                {"gTc.isDirty()", "TRUE"}}));
    EXPECT_EQ(readFile(own), golden);
  }
  // A whole save to another file whose name differs only in case is no
  // save of the collection's own file.
  EXPECT_TRUE(hasValues(run, {{saveAs(path("WHOLE.xml")), "TRUE"}, {"gTc.isDirty()", "TRUE"}}));
  // Elsewhere the template is written, and the collection stays unsaved.
  EXPECT_TRUE(hasValues(
      run, {{"gTc.saveAsXML(" + languageLiteral(path("whole-template.xml")) + ", FALSE, TRUE)", "TRUE"},
            {"gTc.isDirty()", "TRUE"}}));
  fs::remove(link);
}

TEST_F(CollectionFile, ASaveThatFailsPartWayLeavesTheFileAsItWas) {
  const std::string file = path("full.xml");
  const std::string golden = readFile(fixture("golden.xml"));
  writeBytes(file, golden);
  ASSERT_EQ(run(open(file) + "gTc.setDirty(TRUE);"), "TRUE");
  {
    const FileSizeLimit full(1000);
    EXPECT_EQ(run(save(file)), "FALSE");
  }
  EXPECT_TRUE(hasValues(run, {{"gTc.isDirty()", "TRUE"}}));
  EXPECT_EQ(readFile(file), golden);
  int beside = 0;
  for (const auto &entry : fs::directory_iterator(scratch_))
    beside += entry.path().filename().string().starts_with("full.xml.");
  EXPECT_EQ(beside, 0);
}

// A collection that is not silent tells its read and save failures through
// the application's alerts, so a checking run's hook sees each of them.
TEST_F(CollectionFile, ReadAndSaveFailuresReachTheAlertHook) {
  recordAlerts();
  const std::string broken = fixture("errors/02-root.xml");
  const std::string missingFolder = path("no/such/folder/c.xml");
  const std::string full = path("full-alert.xml");
  const std::string golden = readFile(fixture("golden.xml"));
  writeBytes(full, golden);
  EXPECT_EQ(run("gTc = new VornCollection(0); 0 <: gTc.open(" + languageLiteral(broken) + ", FALSE);"),
            "FALSE");
  EXPECT_EQ(run("gTc = new VornCollection(0); 0 <: gTc.open(" + languageLiteral(full) + ", FALSE);"), "TRUE");
  EXPECT_EQ(run(save(missingFolder)), "FALSE");
  {
    const FileSizeLimit limit(1000);
    EXPECT_EQ(run(save(full)), "FALSE");
  }
  setAlertHook(nullptr);
  ASSERT_EQ(gAlerts.size(), 3u);
  EXPECT_EQ(gAlerts[0], "s:Parsing error at line 2 of collection file (" + broken +
                            ").\n[Expected root tag of <COLLECTION>; found <COLLECTIONS>.]");
  EXPECT_EQ(gAlerts[1], "s:Can't open " + missingFolder + " for writing.");
  EXPECT_TRUE(gAlerts[2].starts_with("s:Failed to save collection file (" + full + ").")) << gAlerts[2];
}

// The rename that puts a save in place needs only the folder's permission:
// a file nobody may write is refused, a replaced file keeps its mode and
// owner, and a link keeps pointing at the file that now holds the save.
TEST_F(CollectionFile, ASaveRespectsTheTargetsModeOwnerAndLinks) {
  const std::string golden = readFile(fixture("golden.xml"));
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  const std::string locked = path("locked.xml");
  writeBytes(locked, "old");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(run(save(locked)), "FALSE");
  EXPECT_EQ(readFile(locked), "old");
  // Mode and owner kept.
  const std::string kept = path("kept.xml");
  writeBytes(kept, "old");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  ASSERT_EQ(::chown(kept.c_str(), 4321, 4322), 0);
  EXPECT_EQ(run(save(kept)), "TRUE");
  struct stat st {};
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  // Through a link: the link stays, its target takes the save.
  const std::string target = path("target.xml"), link = path("link.xml");
  writeBytes(target, "old");
  fs::create_symlink(target, link);
  EXPECT_EQ(run(save(link)), "TRUE");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target), golden);
  // The text export too.
  writeBytes(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
  EXPECT_EQ(run("any[*] tcH = new any[*] = {\"A\"}; any[*,*] tcR = new any[1, 1]; tcR[0, 0] = \"x\";\n"
                "TabDelimitedFile tcT = new TabDelimitedFile(); 0 <: \"[\" <: tcT.write(" +
                languageLiteral(link) + ", tcH, tcR) <: \"]\";"),
            "[]");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target), "A\nx\n");
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(run("0 <: tcT.write(" + languageLiteral(locked) + ", tcH, tcR);"),
            "Can't create file " + locked + ".");
  EXPECT_EQ(readFile(locked), "old");
}

// A count the file announces is a hint bounded by the file's size, and
// whatever raises inside a read fails it with a message, never the caller.
TEST_F(CollectionFile, HugeCountsAndRaisedErrorsFailNoRead) {
  std::string text = readFile(fixture("golden.xml"));
  const auto records = text.find("n_records=\"2\"");
  ASSERT_NE(records, std::string::npos);
  text.replace(records, 13, "n_records=\"2000000000\"");
  const auto count = text.find("count=\"2\"");
  ASSERT_NE(count, std::string::npos);
  text.replace(count, 9, "count=\"2000000000\"");
  const std::string file = path("huge.xml");
  writeBytes(file, text);
  EXPECT_EQ(run(open(file) + "0 <: \" \" <: gTc.nRecords() <: \" \" <: gTc.data().nElements();"), "TRUE 2 2");
  ASSERT_EQ(run("class tcRaising : VornCollection { public: tcRaising();\n"
                "  cBoolean parseData(XMLreader xr, double version_number, long nrecs = -1); };\n"
                "tcRaising::tcRaising() : VornCollection(0) { setSilentProcessing(TRUE); }\n"
                "cBoolean tcRaising::parseData(XMLreader xr, double version_number, long nrecs = -1) {\n"
                "  long zero = 0; return 1 / zero; }"),
            "");
  const std::string out = run("gTc = new tcRaising(); 0 <: gTc.open(" + languageLiteral(file) +
                              ", FALSE) <: \"|\" <: gTc.getErrorInformation();");
  EXPECT_EQ(out.rfind("FALSE|Parsing error at line ", 0), 0u) << out;
  EXPECT_NE(out.find("\n["), std::string::npos) << out;
}

// A NUL byte, or a line longer than a reader may hold, refuses the file at
// its line; neither drops text silently nor takes the memory the line asks.
TEST_F(CollectionFile, ANulByteOrAHugeLineRefusesTheFileAtItsLine) {
  const std::string golden = readFile(fixture("golden.xml"));
  const auto thirdLine = golden.find('\n', golden.find('\n') + 1) + 1;
  struct Case {
    std::string inserted;
    const char *reason;
  } cases[] = {{std::string("<!-- a\0b -->\n", 13), "[The file holds a NUL byte.]"},
               {std::string(65 << 20, 'x') + "\n", "[Line longer than 64 MB.]"}};
  const std::string file = path("damaged.xml");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reason);
    std::string text = golden;
    text.insert(thirdLine, c.inserted);
    writeBytes(file, text);
    EXPECT_EQ(run(open(file) + " 0 <: \"|\" <: gTc.getErrorInformation();"),
              "FALSE|Parsing error at line 3 of collection file (" + file + ").\n" + c.reason);
  }
  fs::remove(file);
}

// A value the reader would refuse on its one line (more than 64 MB with
// no blank to wrap at: here 66 lines of 1 MB each ending in a tab, which
// the reader joins with blanks beside the tabs) is not saved: the save
// says so and the file stays as it was, readable.
TEST_F(CollectionFile, AValueTheReaderWouldRefuseIsNotSaved) {
  std::string text = readFile(fixture("golden.xml"));
  const std::string red = "<FIELD fname=\"Colour\">Red</FIELD>";
  const auto at = text.find(red);
  ASSERT_NE(at, std::string::npos);
  std::string huge = "<FIELD fname=\"Colour\">\n";
  for (int i = 0; i < 66; ++i)
    huge += std::string(1 << 20, 'x') + "&#9;\n";
  text.replace(at, red.size(), huge + "</FIELD>");
  const std::string file = path("wide.xml");
  writeBytes(file, text);
  ASSERT_EQ(run(open(file) + "gTc.setDirty(TRUE);"), "TRUE");
  EXPECT_EQ(run(save(file)), "FALSE");
  EXPECT_TRUE(hasValues(run, {{"gTc.isDirty()", "TRUE"}}));
  EXPECT_TRUE(readFile(file) == text);
  EXPECT_EQ(run(open(file)), "TRUE");
  fs::remove(file);
}

// A save killed part-way leaves its temporary beside the file; the next
// open removes those of earlier processes, by their marked name, and
// nothing else: never a copy the user named after the collection, even
// one that looks like the temporaries of old (a dot and six letters).
TEST_F(CollectionFile, AnOpenRemovesTheTemporariesOfKilledSaves) {
  const std::string file = path("killed.xml");
  writeBytes(file, readFile(fixture("golden.xml")));
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char *name;
    unsigned mode;
    bool old;
    bool removed;
  } cases[] = {
      {"killed.xml.drovan-a1B2c3.partial", 0600, true, true},      // the writer's
      {"killed.xml.bak.drovan-Zx9Q0k.partial", 0600, true, true},  // the run's copy
      {"killed.xml.drovan-x1Y2z3.partial", 0600, false, false},    // a save running now
      {"killed.xml.drovan-Q1w2E3.partial", 0644, true, true},      // given the file's mode, then killed
      {"killed.xml.drovan-W0only.partial", 0200, true, true},      // a write-only file's
      {"killed.xml.drovan-N0mode.partial", 0000, true, true},      // one nobody may open
      {"killed.xml.drovan-a1B2c.partial", 0600, true, false},      // not six
      {"killed.xml.drovan-a1B_c3.partial", 0600, true, false},     // not letters
      {"killed.xml.drovan-a1B2c3.partial.old", 0600, true, false}, // more after the marker
      {"other.xml.drovan-a1B2c3.partial", 0600, true, false},      // another file's
      {"killed.xml.a1B2c3", 0600, true, false},                    // the old pattern: a user's name too
      {"killed.xml.bak.Zx9Q0k", 0600, true, false},
      {"killed.xml.161226", 0644, true, false}, // a date
      {"killed.xml.OLD001", 0644, true, false},
      {"killed.xml.Backup", 0600, true, false},
      {".killed.xml.Ab12Cd", 0600, true, false},
  };
  for (const Case &c : cases) {
    writeBytes(path(c.name), "<?xml");
    ASSERT_EQ(::chmod(path(c.name).c_str(), c.mode), 0);
    if (c.old)
      fs::last_write_time(path(c.name), old);
  }
  fs::create_symlink(file, path("killed.xml.drovan-L1nk00.partial"));
  {
    // As their owner meets those modes, also when the superuser runs this.
    const ModesApply asOwner;
    ASSERT_EQ(run(open(file)), "TRUE");
  }
  for (const Case &c : cases) {
    EXPECT_EQ(!fs::exists(path(c.name)), c.removed) << c.name;
    fs::remove(path(c.name));
  }
  EXPECT_TRUE(fs::is_symlink(path("killed.xml.drovan-L1nk00.partial")));
  EXPECT_TRUE(fs::exists(file));
  fs::remove(path("killed.xml.drovan-L1nk00.partial"));
}

// A file name near the file system's 255 bytes leaves no room for the
// temporary's suffix beside it: the temporary's name is cut, the save
// still goes through, and the next open still knows its leftovers.
TEST_F(CollectionFile, ACollectionWithTheLongestFileNameSaves) {
  const auto repeat = [](const char *s, int n) {
    std::string out;
    while (n-- > 0)
      out += s;
    return out;
  };
  struct Case {
    std::string said; // as the system's text (Windows-1252)
    std::string name; // on disk (UTF-8)
  } cases[] = {
      {repeat("c", 251) + ".xml", repeat("c", 251) + ".xml"},
      {"xy" + repeat("\xe9", 124) + ".xml", "xy" + repeat("\xc3\xa9", 124) + ".xml"},
  };
  const std::string golden = readFile(fixture("golden.xml"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.size());
    ASSERT_LE(c.name.size(), 255u);
    const std::string file = path(c.said);
    writeBytes(path(c.name), golden);
    // What a killed save of it left.
    const std::string leftover = oldLeftover(path(c.name));
    ASSERT_FALSE(leftover.empty());
    ASSERT_EQ(run(open(file) + "gTc.setDirty(TRUE);"), "TRUE");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(hasValues(run, {{saveAs(file), "TRUE"}, {"gTc.isDirty()", "FALSE"}}));
    EXPECT_EQ(run(open(file)), "TRUE");
    fs::remove(path(c.name));
  }
  for (const auto &entry : fs::directory_iterator(scratch_))
    EXPECT_LT(entry.path().filename().string().size(), 200u) << "left beside: " << entry.path();
}

// An open leaves alone the temporary of a save still under way in another
// program (a slow disk's sync can hold it longer than the next start
// takes), and those of a file whose long name agrees with its own as far
// as a temporary's name can keep.
TEST_F(CollectionFile, AnOpenLeavesLiveSavesAndOtherFilesTemporaries) {
  const std::string golden = readFile(fixture("golden.xml"));
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::string file = path("live.xml");
  writeBytes(file, "<?xml");
  QelFileReplacement live(file.c_str());
  std::FILE *out = live.open("wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(golden.data(), 1, golden.size(), out), golden.size());
  // Written out (as a sync waits), so that the age set below stays.
  ASSERT_EQ(std::fflush(out), 0);
  std::string temporary;
  for (const auto &entry : fs::directory_iterator(scratch_))
    if (entry.path().filename().string().starts_with("live.xml.drovan-"))
      temporary = entry.path().string();
  ASSERT_FALSE(temporary.empty());
  fs::last_write_time(temporary, old);
  writeBytes(file, golden);
  ASSERT_EQ(run(open(file)), "TRUE");
  EXPECT_TRUE(fs::exists(temporary)) << "a live save's temporary was removed";
  EXPECT_TRUE(live.commit());
  EXPECT_EQ(readFile(file), golden);

  const std::string first = path(std::string(240, 'c') + "-first.xml");
  const std::string second = path(std::string(240, 'c') + "-second.xml");
  writeBytes(first, golden);
  writeBytes(second, golden);
  const std::string leftover = oldLeftover(first);
  ASSERT_FALSE(leftover.empty());
  ASSERT_EQ(run(open(second)), "TRUE");
  EXPECT_TRUE(fs::exists(leftover)) << "another file's leftover was taken for this one's";
  ASSERT_EQ(run(open(first)), "TRUE");
  EXPECT_FALSE(fs::exists(leftover));
  fs::remove(file);
  fs::remove(first);
  fs::remove(second);
}

// The clean-up removes the file it checked, never one that another
// program put under the leftover's name meanwhile: through each open a
// loop exchanges the names of an old leftover and a file of the user's
// dated now, and the user's file stays under one of the two names.
TEST_F(CollectionFile, AnOpenRemovesOnlyTheLeftoverItChecked) {
  const std::string file = path("swapped.xml"), mine = path("swapped.xml.mine");
  writeBytes(file, readFile(fixture("golden.xml")));
  int lost = 0, removed = 0;
  for (int start = 0; start < 60; ++start) {
    const std::string leftover = oldLeftover(file);
    ASSERT_FALSE(leftover.empty());
    writeBytes(mine, "mine");
    std::atomic<bool> stop = false;
    std::thread exchanger([&] {
      while (!stop)
        ::renameat2(AT_FDCWD, leftover.c_str(), AT_FDCWD, mine.c_str(), RENAME_EXCHANGE);
    });
    const std::string opened = run(open(file));
    stop = true;
    exchanger.join();
    ASSERT_EQ(opened, "TRUE");
    const bool kept = (fs::exists(mine) && readFile(mine) == "mine") ||
                      (fs::exists(leftover) && readFile(leftover) == "mine");
    lost += !kept;
    removed += !fs::exists(mine) || !fs::exists(leftover);
    fs::remove(mine);
    fs::remove(leftover);
  }
  EXPECT_EQ(lost, 0) << "the user's file was removed in " << lost << " of 60 opens";
  EXPECT_GT(removed, 0) << "the old leftover was never removed";
}

// The same in the gap itself, reached on purpose: a file of the user's
// takes the leftover's name after the clean-up checked the leftover and
// before it moves it aside, and is put back under that name; a third
// file that takes the name the moment the user's was moved keeps it, and
// the user's stays beside it.
TEST_F(CollectionFile, AFileThatTakesALeftoversNameInTheGapIsKept) {
  const std::string file = path("gap.xml"), mine = path("gap.xml.mine");
  writeBytes(file, readFile(fixture("golden.xml")));
  for (const bool takenAfterMove : {false, true}) {
    SCOPED_TRACE(takenAfterMove ? "the name taken again after the move" : "the name taken before the move");
    const std::string leftover = oldLeftover(file);
    ASSERT_FALSE(leftover.empty());
    writeBytes(mine, "mine");
    RenameProbe probe;
    probe.aroundMoveAside(
        leftover,
        [&] {
          ASSERT_EQ(::renameat2(AT_FDCWD, leftover.c_str(), AT_FDCWD, mine.c_str(), RENAME_EXCHANGE), 0);
        },
        [&] {
          if (takenAfterMove)
            writeBytes(leftover, "third");
        });
    ASSERT_EQ(run(open(file)), "TRUE");
    ASSERT_TRUE(probe.movedAside()) << "the clean-up never moved the leftover aside";
    ASSERT_TRUE(fs::exists(leftover));
    EXPECT_EQ(readFile(leftover), takenAfterMove ? "third" : "mine");
    int kept = 0;
    for (const auto &entry : fs::directory_iterator(scratch_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("gap.xml.", 0) == 0 && readFile(entry.path().string()) == "mine")
        ++kept;
      if (name.rfind("gap.xml.", 0) == 0)
        fs::remove(entry.path());
    }
    EXPECT_EQ(kept, 1) << "the user's file was removed";
  }
  fs::remove(file);
}

TEST_F(CollectionFile, ADeepRevertPutsTheBackupInPlaceFirst) {
  const std::string file = path("revert.xml");
  writeBytes(file, readFile(fixture("model.xml")));
  writeBytes(file + ".bak", readFile(fixture("golden.xml")));
  ASSERT_EQ(
      run("gDrovan_tallyhall.CollectionFile = " + languageLiteral(file) + "; tcNew().performRevert(TRUE);"),
      "");
  EXPECT_EQ(readFile(file), readFile(fixture("golden.xml")));
  EXPECT_TRUE(fs::exists(file + ".bak"));
  // A plain revert, and one without a backup, read the file as it is.
  fs::remove(file + ".bak");
  writeBytes(file, "not a collection");
  EXPECT_EQ(run("tcNew().performRevert(TRUE); tcNew().performRevert(FALSE);"), "");
  EXPECT_EQ(readFile(file), "not a collection");
  EXPECT_EQ(run("gDrovan_tallyhall.CollectionFile = \"\";"), "");
}

// A ".bak" that is a link is not this program's copy: the revert neither
// takes the file it names nor writes through it, and reopens the file as
// it is.
TEST_F(CollectionFile, ADeepRevertRefusesABackupThatIsALink) {
  const std::string file = path("linked.xml"), other = path("other.xml");
  writeBytes(file, readFile(fixture("model.xml")));
  writeBytes(other, readFile(fixture("golden.xml")));
  fs::create_symlink(other, file + ".bak");
  ASSERT_EQ(
      run("gDrovan_tallyhall.CollectionFile = " + languageLiteral(file) + "; tcNew().performRevert(TRUE);"),
      "");
  EXPECT_EQ(readFile(file), readFile(fixture("model.xml")));
  EXPECT_EQ(readFile(other), readFile(fixture("golden.xml")));
  EXPECT_TRUE(fs::is_symlink(file + ".bak"));
  EXPECT_EQ(run("gDrovan_tallyhall.CollectionFile = \"\";"), "");
}

// 20,000 records with images: read, saved and read again unchanged.
TEST_F(CollectionFile, TwentyThousandRecordsOpenSaveAndReopen) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<COLLECTION>\n <VERSION>1.2</VERSION>\n"
      " <NAME>Large</NAME>\n <UPDATED>05-JUL-2023 08:09:10</UPDATED>\n <METADATA>\n"
      "  <CURRENCY>DOLLARS</CURRENCY>\n  <UNITS>CENTIMETERS</UNITS>\n"
      "  <IMAGE_DIRECTORY>images</IMAGE_DIRECTORY>\n"
      "  <VIEWER_SIZE x=\"2.00\" y=\"5.00\" width=\"60.00\" height=\"35.00\"></VIEWER_SIZE>\n"
      "  <PREFERENCES>\n  </PREFERENCES>\n"
      "  <FIELD type=\"phrase\" editpos=\"1\" detailpos=\"1\" listpos=\"1\" width=\"80\">Id</FIELD>\n"
      "  <FIELD type=\"phrase\" editpos=\"2\" detailpos=\"2\" listpos=\"2\" width=\"80\" "
      "userfield=\"TRUE\">Ti</FIELD>\n"
      "  <FIELD type=\"number\" editpos=\"3\" detailpos=\"3\" listpos=\"3\" width=\"80\" "
      "userfield=\"TRUE\">Yr</FIELD>\n"
      "  <FIELD type=\"image\" editpos=\"4\" detailpos=\"4\" listpos=\"-1\" width=\"80\" "
      "userfield=\"TRUE\">Im</FIELD>\n"
      " </METADATA>\n <DATA n_records=\"20000\">\n";
  for (int i = 0; i < 20000; ++i)
    text += "  <RECORD>\n   <FIELD fname=\"Id\">" + std::to_string(i + 1) +
            "</FIELD>\n   <FIELD fname=\"Ti\">Item number " + std::to_string(i) +
            " &amp; more</FIELD>\n   <FIELD fname=\"Yr\">" + std::to_string(1900 + i % 120) +
            "</FIELD>\n   <FIELD fname=\"Im\">scans\\" + std::to_string(i) + "a.jpg; scans\\" +
            std::to_string(i) + "b.jpg</FIELD>\n  </RECORD>\n";
  text += " </DATA>\n</COLLECTION>\n";
  writeBytes(path("large.xml"), text);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run(open(path("large.xml"))), "TRUE");
  auto opened = std::chrono::steady_clock::now();
  ASSERT_EQ(run(save(path("large2.xml"))), "TRUE");
  auto saved = std::chrono::steady_clock::now();
  const std::string written = readFile(path("large2.xml"));
  const auto diverge = std::mismatch(written.begin(), written.end(), text.begin(), text.end());
  EXPECT_TRUE(written == text) << "differs at byte " << diverge.first - written.begin() << ": "
                               << written.substr(static_cast<std::size_t>(diverge.first - written.begin()),
                                                 80);
  ASSERT_EQ(
      run(open(path("large2.xml")) + "0 <: \" \" <: gTc.nRecords() <: \" \" <: tcValue(gTc, 19999, 3);"),
      "TRUE 20000 scans\\19999a.jpg; scans\\19999b.jpg");
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("open %.0f ms, save %.0f ms\n", ms(opened - start).count(), ms(saved - opened).count());
}

} // namespace

namespace {

// The update time is read as the core reads a date-time text: the short
// forms a user or another program writes are taken, not only the one this
// writer uses.
TEST_F(CollectionFile, UpdateTimesInTheCoresFormsAreRead) {
  for (const char *updated : {"05-Mar-2010", "05-MAR-2010 14:07:31", "5-Mar-2010"}) {
    const std::string file = path("updated.xml");
    writeBytes(file,
               std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<COLLECTION>\n"
                           " <VERSION>1.3</VERSION>\n <NAME>Short</NAME>\n <UPDATED>") +
                   updated +
                   "</UPDATED>\n <METADATA>\n  <CURRENCY>POUNDS</CURRENCY>\n  <UNITS>CENTIMETERS</UNITS>\n"
                   "  <FIELD type=\"number\" editpos=\"1\" detailpos=\"1\" listpos=\"1\" "
                   "width=\"5\">Number</FIELD>\n </METADATA>\n <DATA n_records=\"0\">\n </DATA>\n"
                   "</COLLECTION>\n");
    EXPECT_EQ(run(open(file) + "0 <: \" \" <: gTc.getErrorInformation();"), "TRUE ") << updated;
  }
}

// A hidden field's sort key is left out by the field's edit index, also
// when the fields were added out of edit order.
TEST_F(CollectionFile, TheSortKeyLeavesOutTheHiddenFieldAddedOutOfOrder) {
  ASSERT_EQ(
      run("gTc = tcNew();\n"
          "gTc.addField(new VornCollectionEntry(\"ID #\", kCollectionEntryTypeNumber, 0, 1, 1, 8, FALSE));\n"
          "VornCollectionEntry gHid = new VornCollectionEntry(\"Hidden\", kCollectionEntryTypeShortText, "
          "2, 3, 3, 8, TRUE); gHid.setHidden(TRUE); gTc.addField(gHid);\n"
          "gTc.addField(new VornCollectionEntry(\"Shown\", kCollectionEntryTypeShortText, 1, 2, 2, 8, "
          "TRUE));\n"
          "CollectionSortKey[*] gK = new CollectionSortKey[2];\n"
          "gK[0] = new CollectionSortKey(); gK[0].myFieldEditIndex = 1; gK[0].myAscending = TRUE;\n"
          "gK[1] = new CollectionSortKey(); gK[1].myFieldEditIndex = 2; gK[1].myAscending = FALSE;\n"
          "gTc.setSortKey(gK);\n" +
          save(path("sorted.xml"))),
      "TRUE");
  const std::string saved = readFile(path("sorted.xml"));
  EXPECT_NE(saved.find("<SORT_KEY>2/A</SORT_KEY>"), std::string::npos) << saved;
}

} // namespace
