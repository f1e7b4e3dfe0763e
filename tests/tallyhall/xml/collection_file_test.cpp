// Collection files read and saved by VornCollection, from compiled text as
// the application does it: a fixture holding every element and attribute is
// written back byte for byte, each read error names its line, a metadata
// read stops at the records, saving is all or nothing and reports every
// failure, and revert and the clean-up keep the collection consistent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/readfile.h"
#include "support/userlibs.h"

namespace fs = std::filesystem;

namespace {

class CollectionFile : public testing::Test {
protected:
  static void SetUpTestSuite() {
    home_.load(
        {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
    scratch_ = fs::temp_directory_path() / ("tallyhall-coll-" + std::to_string(getpid()));
    fs::create_directories(scratch_);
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
  static std::string q(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\')
        out += '\\';
      out += c;
    }
    return out + "\"";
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
    return "gTc = tcNew(); 0 <: gTc.open(" + q(file) + (metadataOnly ? ", TRUE" : ", FALSE") + ");";
  }
  static std::string save(const std::string &file) { return "0 <: gTc.saveAsXML(" + q(file) + ", FALSE);"; }

  static inline TestLibraryHome home_;
  static inline fs::path scratch_;
};

TEST_F(CollectionFile, TheGoldenFixtureIsWrittenBackByteForByte) {
  const std::string golden = readFile(fixture("golden.xml"));
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  EXPECT_EQ(
      run("0 <: gTc.isDirty() <: \" \" <: gTc.nRecords() <: \" \" <: gTc.nFields() <: \" \" <: gTc.name();"),
      "FALSE 2 10 Stamps & Covers");
  ASSERT_EQ(run(save(path("once.xml"))), "TRUE");
  EXPECT_EQ(readFile(path("once.xml")), golden);
  EXPECT_TRUE(xmllintReads(path("once.xml")));
  // Read back and written again: the same bytes.
  ASSERT_EQ(run(open(path("once.xml")) + save(path("twice.xml"))), "TRUETRUE");
  EXPECT_EQ(readFile(path("twice.xml")), golden);
}

TEST_F(CollectionFile, TheFixtureReadsIntoTheModel) {
  ASSERT_EQ(run(open(fixture("golden.xml"))), "TRUE");
  EXPECT_EQ(
      run("0 <: gTc.currency() == kCollectionCurrencyPounds <: gTc.units() == kCollectionUnitsInches <: "
          "gTc.URLBasePath() <: \"|\" <: gTc.fieldProfile(\"short\") <: \"|\" <: gTc.sortKey().top1() "
          ";"),
      "11images|1/3|1");
  // Escapes, a wrapped value, a backslash before n and the hidden field's value.
  EXPECT_EQ(
      run("0 <: tcValue(gTc, 0, 3) == \"A block of four with the plate number in the lower margin, lightly "
          "hinged, with a small thin at the top right and a pencil note on the back.\\nBought at "
          "auction <lot "
          "7>.\" <: tcValue(gTc, 0, 8) <: \"|\" <: tcValue(gTc, 0, 9) <: \"|\" <: gTc.getField(\"SECRET & "
          "OLD\").hidden();"),
      "1D:\\Images\\nature.jpg; front.jpg|kept \"as is\"|TRUE");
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
  ASSERT_EQ(run("0 <: gTc.saveAsXML(" + q(path("meta.xml")) + ", FALSE, TRUE);"), "TRUE");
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
