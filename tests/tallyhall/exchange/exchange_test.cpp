// tallyhall's templates, spreadsheet exchange, record import and
// tab-delimited text, used from compiled text with the library loaded as
// the core loads it. Workbooks written are read back by Python's zipfile
// and XML modules; a workbook made by Python is imported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corelang/langmain.h"
#include "support/childwait.h"
#include "support/command.h"
#include "support/readfile.h"
#include "support/userlibs.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace fs = std::filesystem;

namespace {

using Table = std::vector<std::vector<std::string>>;

// A literal's bytes, NULs included.
template <std::size_t N>
std::string raw(const char (&bytes)[N]) {
  // N counts the NUL that ends the literal, hence N - 1. Without the length the string would stop
  // at its first NUL: "I\0D\0" would come out as one byte instead of four.
  return std::string(bytes, N - 1);
}

// Declares a two-dimensional any array of the rows' texts.
std::string anyTable(const std::string &name, const Table &rows) {
  // The result is program text that the caller joins to more text and passes to run. The width
  // comes from the first row, so no later row may be longer, and a table without rows becomes new
  // any[0, 0].
  std::string s = "any[*,*] " + name + " = new any[" + std::to_string(rows.size()) + ", " +
                  std::to_string(rows.empty() ? 0 : rows[0].size()) + "];\n";
  // Each cell gets its own assignment. languageLiteral writes the value as a literal of the
  // language, so that tabs, quotes, backslashes and line breaks in a cell arrive as part of the
  // value and do not break the program text.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      s += name + "[" + std::to_string(r) + ", " + std::to_string(c) + "] = " + languageLiteral(rows[r][c]) +
           ";\n";
  return s;
}

// The library is loaded once for the whole suite, and what one run declares can be used by the
// next. A test can thus build a collection or an import in one call and question it in later ones.
// Files are written to one scratch folder that the tests share, so each test uses its own file
// names or overwrites what it needs.
class Exchange : public testing::Test {
protected:
  // The library must be loaded before the first run that names its types, such as the helper
  // function below with its VornCollection parameter.
  static void SetUpTestSuite() {
    loadTallyhall(home_);
    // Notes show nothing in batch mode.
    ASSERT_EQ(run("cSetPref(\".BatchMode\", 1);"), "");
    // The helper walks up to nRecords() and not to the end of the data array, because the array
    // can still hold rows beyond the count. A bar goes before each field but the first, so empty
    // fields stay visible: 3|Cuba||| has three of them at its end.
    ASSERT_EQ(run("void exShowRecords(VornCollection c) {\n"
                  "  long i, j; string[*] r;\n"
                  "  for (i = 0; i < c.nRecords(); i++) {\n"
                  "    r = c.data()[i]; for (j = 0; j <= r.top1(); j++) 0 <: (j ? \"|\" : \"\") <: r[j];\n"
                  "    0 <: \"\\n\"; } }"),
              "");
    scratch_ = scratchFolder("tallyhall-exchange-");
    // The core's working directory, to which it returns after each run.
    saved_ = gQel_InitialWorkingDir;
    // The global gets a copy made by Qel_EnvStrDup because the teardown releases it with
    // Qel_EnvFreePtr. The earlier pointer is only kept aside in saved_, not released.
    gQel_InitialWorkingDir = Qel_EnvStrDup(scratch_.c_str());
    fs::current_path(scratch_);
  }
  static void TearDownTestSuite() {
    // The copy is released before the saved pointer goes back. In the other order the earlier
    // value would be released and the copy lost.
    Qel_EnvFreePtr(gQel_InitialWorkingDir);
    gQel_InitialWorkingDir = saved_;
    // With an error code remove_all does not throw, so a file that cannot be deleted does not keep
    // home_ from being removed.
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    home_.remove();
  }
  // Gives back what the program writes with 0 <:. A run that only declares or assigns is expected
  // to give the empty text, which is why so many calls are compared with "".
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  // The coin collection: "ID #" (the identifier), Country, Year (a date),
  // Notes (hidden) and Grade; each given record as ID, Country, Year, Notes,
  // Grade.
  static std::string collection(const std::string &name, const Table &records) {
    // Only program text is built here; the collection comes into being when the caller runs it.
    // For the name gC the text declares gC, its entries gCE0 to gCE4 and gCD, the data array,
    // which some tests use directly.
    std::string s = "VornCollection " + name + " = new VornCollection();\n";
    // Each text holds the first three constructor arguments: name, type and position from 0. The
    // loop appends the rest, among them the position counted from 1, twice.
    const char *fields[] = {
        "\"ID #\", kCollectionEntryTypePhraseText, 0", "\"Country\", kCollectionEntryTypePhraseText, 1",
        "\"Year\", kCollectionEntryTypeDate, 2", "\"Notes\", kCollectionEntryTypeLongText, 3",
        "\"Grade\", kCollectionEntryTypeShortText, 4"};
    int i = 0;
    for (const char *f : fields) {
      std::string e = name + "E" + std::to_string(i);
      s += "VornCollectionEntry " + e + " = new VornCollectionEntry(" + std::string(f) + ", " +
           std::to_string(i + 1) + ", " + std::to_string(i + 1) + ", 8, FALSE);\n";
      // Position 3 is Notes, the one hidden field. Imports have to report a column of that name
      // and leave it out.
      if (i == 3)
        s += e + ".setHidden(TRUE);\n";
      s += name + ".addField(" + e + ");\n";
      ++i;
    }
    // The rows are put straight into the data array, which does not set the number of records.
    // setNRecords must therefore follow, and setDirty(FALSE) comes last so that isDirty later
    // tells of changes made after the building.
    s += "any[*] " + name + "D = " + name + ".data();\n";
    for (size_t r = 0; r < records.size(); ++r) {
      s += name + "D[" + std::to_string(r) + "] = new string[*] = {";
      for (size_t c = 0; c < records[r].size(); ++c)
        s += (c ? ", " : "") + languageLiteral(records[r][c]);
      s += "};\n";
    }
    s += name + ".setNRecords(" + std::to_string(records.size()) + ");\n" + name + ".setDirty(FALSE);\n";
    return s;
  }
  // The collection's records, one line each, fields joined by "|".
  static std::string records(const std::string &name) { return run("exShowRecords(" + name + ");"); }

  // These are static because the suite's set-up and teardown are static functions, and inline so
  // that they can be defined inside the class.
  static inline TestLibraryHome home_;
  static inline fs::path scratch_;
  static inline char *saved_ = nullptr;
  // New workbooks are kept in the current directory as Book<n>.xlsx: none
  // is there before a test, and none is left after it.
  static void removeBooks() {
    // book1() looks for Book1.xlsx only, so a workbook left by an earlier test could be read in
    // place of the new one. Removing a file that is not there is no error for fs::remove, so the
    // numbers need no check.
    for (int n = 1; n <= 9; ++n)
      fs::remove(scratch_ / ("Book" + std::to_string(n) + ".xlsx"));
  }
  void SetUp() override { removeBooks(); }
  void TearDown() override { removeBooks(); }
  static fs::path book1() { return scratch_ / "Book1.xlsx"; }
};

// ---- Templates ----

TEST_F(Exchange, TemplatesHaveTheirFieldsAndAreKept) {
  // Letter case is ignored, the name is kept as asked, the model is shared.
  EXPECT_EQ(
      run("CollectionModel gM = getCollectionModel(\"Coins\"); CollectionModelField[*] gF = gM.fields();\n"
          "0 <: gM.name() <: \" \" <: (getCollectionModel(\"coins\") == gM) <: \" \" <: gF[0].name() <: "
          "\"/\"\n"
          "  <: gF[0].width() <: \" \" <: gF[9].name() <: \"/\" <: (gF[9].type() == "
          "kCollectionEntryTypeImage)\n"
          "  <: \" \" <: gF[10].name() <: \" \" <: gF[15].name() <: \"/\" <: gF[15].width();"),
      "Coins 1 ID #/5 Back Image/1 Location Valuation Date/12");
  // top1() is the last index, not the count, hence the + 1. The expected text fixes the order of
  // the names as well as each template's number of fields.
  EXPECT_EQ(
      run("string[*] gN = getTemplateNames(); long gNi;\n"
          "for (gNi = 0; gNi <= gN.top1(); gNi++) 0 <: gN[gNi] <: \"=\" <: "
          "getCollectionModel(gN[gNi]).fields().top1() "
          "+ 1 <: \" \";"),
      "generic=10 art=17 autographs=16 books=19 coins=16 maps=18 natural specimens=18 phonograph records=15 "
      "photographs=19 stamps=17 machines=17 ");
  EXPECT_EQ(run("CollectionModelField[*] gB = getCollectionModel(\"books\").fields();\n"
                "0 <: gB[1].name() <: \" \" <: gB[3].name() <: \"/\" <: gB[3].width() <: \" \" <: "
                "gB[12].name() <: \" \" <: gB[13].name();"),
            "Author Publisher/40 Image Location");
  // A name without a template gives NIL and must leave no entry in CollectionModels, so its size
  // is compared before and after. Writing "changed" into the returned array must not reach later
  // callers: the next getTemplateNames() still starts with generic.
  EXPECT_EQ(
      run("long gBefore = gDrovan_tallyhall.CollectionModels.size();\n"
          "0 <: (getCollectionModel(\"furniture\") == NIL) <: \" \" <: "
          "(gDrovan_tallyhall.CollectionModels.size() == gBefore);\n"
          "string[*] gT = getTemplateNames(); gT[0] = \"changed\"; 0 <: \" \" <: getTemplateNames()[0];"),
      "1 1 generic");
}

// ---- The warning report ----

TEST_F(Exchange, TheReportListsErrorsAndWarningsByClass) {
  // A blank name, Year and YEAR, the hidden Notes, an unknown Colour and a
  // clash of identifier 1 after trimming, with values dropped.
  std::string program = collection("gC", {{"1", "Peru", "1900", "n", "F"}}) +
                        anyTable("gT", {{"ID #", "", "Year", "YEAR", "Notes", "Colour"},
                                        {" 1 ", "x", "1901", "1902", "n2", "red"}}) +
                        "RecordImport gI = new RecordImport(gC, gT, \"file\", TRUE);\n0 <: gI.report();";
  // The sections run from severe to minor. YEAR is a duplicate because names are compared without
  // case. Notes appears twice, as a name that matches nothing and as a hidden field, but not among
  // the unmatched database fields. The section on excess fields comes from the TRUE passed as the
  // last constructor argument, since the table itself has no row wider than six.
  EXPECT_EQ(run(program), "SEVERE WARNING!!! CHECK CAREFULLY BEFORE PROCEEDING:\n\n"
                          "1 fields (columns) have missing/blank names in the first row of the\n"
                          "file; data in the corresponding columns will be skipped on import.\n\n"
                          "SEVERE WARNING!!! CHECK CAREFULLY BEFORE PROCEEDING:\n\n"
                          "There are duplicate field (column) names in the file; one or more\n"
                          "of the columns with the same field name will be skipped on import.\n"
                          "The duplicate names are:\n    YEAR\n\n"
                          "SEVERE WARNING!!! CHECK CAREFULLY BEFORE PROCEEDING:\n\n"
                          "One or more of the field/column names in the imported file does not\n"
                          "match any database field name. Data in these columns will NOT be\n"
                          "imported. If these fields correspond to fields in the database, then\n"
                          "you should edit the row 1 column labels in the file to be imported\n"
                          "so that the field name matches the corresponding database field name.\n"
                          "The non-matching field names are:\n    Colour\n    Notes\n"
                          "The following list shows the database fields that are not yet\n"
                          "matched by an import field name. Check this list to see if any of\n"
                          "these field names correspond to one of the import field names listed\n"
                          "above. If so, then edit the row 1 column labels in the import file\n"
                          "so that the field name matches the corresponding field name in the\n"
                          "database. The unmatched database field names are:\n    Country\n    Grade\n\n"
                          "MODERATE WARNING. CHECK BEFORE PROCEEDING:\n\n"
                          "There are one or more field names in the imported data which correspond\n"
                          "to hidden fields in the collection database. Data in these columns\n"
                          "will NOT be imported. The hidden field name is:\n    Notes\n\n"
                          "MINOR WARNING. NOTE BEFORE PROCEEDING:\n\n"
                          "The first (field-name) row of the file defines 6 fields.  Some of\n"
                          "the data rows in the file contain more than 6 fields.  The excess\n"
                          "fields in these rows will be ignored.\n\n"
                          "MINOR WARNING. NOTE BEFORE PROCEEDING:\n\n"
                          "One or more of the fields in the collection database are not present in\n"
                          "the import data. These fields will contain blank (empty) data in each\n"
                          "imported record.  (If a subsequent warning indicates that you are\n"
                          "importing records with identical ID # values to existing records, you\n"
                          "will have the choice of leaving unchanged the values in fields which are\n"
                          "not present in the import data.) Not present in the import data\n"
                          "are the following fields:\n    Country\n    Grade\n\n"
                          "MINOR WARNING. NOTE BEFORE PROCEEDING:\n\n"
                          "Some records to be imported have 'ID #' values that match those of\n"
                          "existing records in the collection database. If you proceed with the\n"
                          "import, you will be given a chance to specify whether records with\n"
                          "duplicate 'ID #' values should be skipped, should overwrite existing\n"
                          "records, or should be added as new records (which will result in\n"
                          "multiple records having the same 'ID #' value).");
  // Severe warnings leave the import possible: isFatal stays FALSE, and the clash of identifiers
  // is told separately by hasClash.
  EXPECT_TRUE(
      hasValues(run, {{"gI.isFatal()", "FALSE"}, {"gI.hasClash()", "TRUE"}, {"gI.idName()", "ID #"}}));
  // Only the first Year column is imported.
  EXPECT_TRUE(hasValues(run, {{"gI.importRows(4)", "1"}, {"gC.isDirty()", "TRUE"}}));
  // Strategy 4 adds the row beside the record with the same identifier. Its " 1 " is stored
  // trimmed, Year is 1901 from the first of the two columns, and Notes stays empty although the
  // file had n2 for it.
  EXPECT_EQ(records("gC"), "1|Peru|1900|n|F\n1||1901||\n");
}

// When no name matches, the error stands alone, without the sections on unmatched or missing
// fields. Its list leaves out the hidden Notes. importRows still may be called: it returns 0 and
// the collection stays unchanged and not dirty.
TEST_F(Exchange, ATableMatchingNoFieldIsTheSingleError) {
  ASSERT_EQ(run(collection("gC", {{"1", "Peru", "1900", "n", "F"}}) +
                anyTable("gT", {{"Colour", "Size"}, {"red", "2"}}) +
                "RecordImport gI = new RecordImport(gC, gT, \"spreadsheet\", FALSE);"),
            "");
  EXPECT_EQ(run("0 <: gI.report();"),
            "ERROR. IMPORT CANNOT BE PERFORMED:\n\n"
            "None of the field/column names in the imported spreadsheet match field names in the\n"
            "collection database. Please verify that the first row of the spreadsheet to\n"
            "be imported contains field names which match (case-independent) the field\n"
            "names in the collection database.  The field names in the database are:\n"
            "    ID #\n    Country\n    Year\n    Grade");
  EXPECT_TRUE(hasValues(run, {{"gI.isFatal()", "TRUE"},
                              {"gI.importRows(4)", "0"},
                              {"gC.nRecords()", "1"},
                              {"gC.isDirty()", "FALSE"}}));
}

// The warning that only k of the database's fields are imported is given
// when fewer than four of more than eight fields match, and then only.
TEST_F(Exchange, TheFewFieldsWarningHasItsThreshold) {
  // The cases lie on both sides of each limit: 3 of 9 warns, while 4 of 9 has enough matches and 3
  // of 8 too small a database.
  struct Case {
    int matched, fields;
    bool warned;
  } cases[] = {{3, 9, true}, {1, 20, true}, {4, 9, false}, {3, 8, false}, {8, 8, false}};
  for (const Case &c : cases) {
    std::string program = "VornCollection gF = new VornCollection();\n";
    for (int i = 0; i < c.fields; ++i)
      program += "gF.addField(new VornCollectionEntry(\"F" + std::to_string(i) +
                 "\", kCollectionEntryTypeShortText, " + std::to_string(i) + ", " + std::to_string(i + 1) +
                 ", " + std::to_string(i + 1) + ", 8, FALSE));\n";
    // Row 0 takes the names and row 1 a single record, so the import has something to bring in.
    // The names used are the first ones of the collection, F0 upwards, so each column matches a
    // field.
    Table table(2);
    for (int i = 0; i < c.matched; ++i) {
      table[0].push_back("F" + std::to_string(i));
      table[1].push_back("v");
    }
    program += anyTable("gT", table) + "RecordImport gI = new RecordImport(gF, gT, \"file\", FALSE);\n" +
               "0 <: gI.report();";
    const std::string report = run(program);
    const std::string warning =
        "There are only " + std::to_string(c.matched) +
        " fields in the records that will be imported into the\ndatabase. The database has " +
        std::to_string(c.fields) + " fields defined.";
    // The warning is searched for and the report not compared as a whole, because other sections,
    // such as the one on fields missing from the import, can stand beside it.
    EXPECT_EQ(report.find(warning) != std::string::npos, c.warned)
        << c.matched << " of " << c.fields << " fields:\n"
        << report;
  }
}

// ---- Strategies ----

TEST_F(Exchange, TheFourStrategiesForIdentifiersAlreadyPresent) {
  struct Row {
    int strategy;
    const char *records;
    const char *message;
  };
  // The stored record 7 meets an imported 7 that has only Country and Grade. Strategy 1 skips the
  // imported record, 2 overwrites and blanks the fields the import lacks, 3 overwrites but keeps
  // them (1900 and n stay), and 4 adds it as a further record. The new identifier 9 is added under
  // each strategy.
  const Row rows[] = {
      {1, "7|Peru|1900|n|F\n8|Chile|1901|m|G\n9|Cuba|||\n", "1 records successfully imported."},
      {2, "7|Brazil|||VF\n8|Chile|1901|m|G\n9|Cuba|||\n",
       "2 records successfully imported.\n(Including 1 records overwriting existing records.)"},
      {3, "7|Brazil|1900|n|VF\n8|Chile|1901|m|G\n9|Cuba|||\n",
       "2 records successfully imported.\n(Including 1 records overwriting existing records.)"},
      {4, "7|Peru|1900|n|F\n8|Chile|1901|m|G\n7|Brazil|||VF\n9|Cuba|||\n",
       "2 records successfully imported."},
  };
  // An import changes its collection, so each strategy gets a fresh one under a name of its own,
  // gS1 to gS4.
  for (const Row &r : rows) {
    std::string n = std::to_string(r.strategy);
    std::string c = "gS" + n;
    // The stored identifier " 7 " is trimmed like the values it meets.
    const std::string import = "gSI" + n;
    ASSERT_EQ(
        run(collection(c, {{" 7 ", "Peru", "1900", "n", "F"}, {"8", "Chile", "1901", "m", "G"}}) +
            anyTable("gST" + n, {{"id #", "COUNTRY", "Grade"}, {"7", "Brazil", "VF"}, {"9", "Cuba", ""}}) +
            "RecordImport " + import + " = new RecordImport(" + c + ", gST" + n + ", \"file\", FALSE);"),
        "");
    // The returned count includes overwritten records: 7 and 9 make 2, and only skipping the 7
    // brings it down to 1.
    EXPECT_TRUE(hasValues(run, {{import + ".hasClash()", "TRUE"},
                                {import + ".importRows(" + n + ")", r.strategy == 1 ? "1" : "2"}}))
        << r.strategy;
    EXPECT_EQ(run("0 <: " + import + ".resultMessage();"), r.message) << r.strategy;
    // The first character of the expected text is the identifier 7, which is exchanged for " 7 "
    // where the stored record is untouched, giving " 7 |Peru|1900|n|F". Strategies 2 and 3 store
    // the identifier from the import, which has no blanks.
    std::string expected = r.records;
    // A record not overwritten keeps its identifier's blanks.
    if (r.strategy == 1 || r.strategy == 4)
      expected.replace(0, 1, " 7 ");
    EXPECT_EQ(records(c), expected) << r.strategy;
  }
}

// Three ways to import nothing: gI skips its only row, gIE has a row of names without records, and
// gIF also lacks the identifier column, so the name between the quotes is empty. The last two give
// their message without a call of importRows. A skipped record must not make the collection dirty.
TEST_F(Exchange, NothingImportedNamesTheIdentifier) {
  EXPECT_EQ(run(collection("gC", {{"7", "Peru", "1900", "n", "F"}}) +
                anyTable("gT", {{"ID #", "Country"}, {"7", "Chile"}}) +
                anyTable("gE", {{"ID #", "Country"}}) + anyTable("gF", {{"Country"}}) +
                "RecordImport gI = new RecordImport(gC, gT, \"file\", FALSE); gI.importRows(1);\n"
                "RecordImport gIE = new RecordImport(gC, gE, \"file\", FALSE); RecordImport gIF = new "
                "RecordImport(gC, gF, \"file\", FALSE);\n"
                "0 <: gI.resultMessage() <: \"\\n\" <: gIE.resultMessage()\n"
                "  <: \"\\n\" <: gIF.resultMessage() <: \"\\n\" <: "
                "gC.isDirty();"),
            "No records imported (probably due to skipping of records with matching 'ID #' values).\n"
            "No records imported (probably due to skipping of records with matching 'ID #' values).\n"
            "No records imported (probably due to skipping of records with matching '' values).\nFALSE");
}

// gStale keeps a reference to the array at position 1 after setNRecords(1) has taken that record
// out of the count. The import has to put a new array there: the comparison gives 0, and the old
// array still reads Old, so whoever holds it sees no change.
TEST_F(Exchange, ANewRecordNeverReusesTheArrayOfADeletedOne) {
  // Position 1 still holds the array of a record deleted earlier.
  EXPECT_EQ(run(collection("gC", {{"1", "Peru", "1900", "n", "F"}, {"2", "Old", "1800", "old", "P"}}) +
                "string[*] gStale = gCD[1]; gC.setNRecords(1);\n" +
                anyTable("gT", {{"ID #", "Country"}, {"3", "Cuba"}}) +
                "RecordImport gI = new RecordImport(gC, gT, \"file\", FALSE); gI.importRows(4);\n"
                "0 <: (gCD[1] == gStale) <: \" \" <: gStale[1];"),
            "0 Old");
  // With the old array reused, 1800, old and P could show up in the fields the import does not
  // supply.
  EXPECT_EQ(records("gC"), "1|Peru|1900|n|F\n3|Cuba|||\n");
}

// A record overwritten from a spreadsheet gets its dates as a new one
// does: a workbook exported and imported back keeps the dates.
TEST_F(Exchange, SpreadsheetDateSerialsBecomeDatesInNewAndOverwrittenRecords) {
  // In a date field, a whole number from a spreadsheet is taken as a day serial only within
  // limits: 2100 stays as a year, 2101 and 99999 become dates, and 100000 stays as it is. Blanks
  // around the number do not matter, but 4.5e4 is left as text. The 40000 under Grade stays
  // because that field is no date, and the one in gU because its source is "file".
  EXPECT_EQ(run(collection("gC", {{"1", "Peru", "1900", "n", "F"}}) +
                anyTable("gT", {{"ID #", "Year", "Grade"},
                                {"2", "2100", "40000"},
                                {"3", "2101", ""},
                                {"4", " 40000 ", ""},
                                {"5", "99999", ""},
                                {"6", "100000", ""},
                                {"7", "4.5e4", ""},
                                {"1", "40000", ""}}) +
                "RecordImport gI = new RecordImport(gC, gT, \"spreadsheet\", FALSE); gI.importRows(3);\n" +
                anyTable("gU", {{"ID #", "Year"}, {"8", "40000"}}) +
                "RecordImport gJ = new RecordImport(gC, gU, \"file\", FALSE); gJ.importRows(4);"),
            "");
  // Record 1 was overwritten with strategy 3. Peru and n remain since their columns are absent,
  // whereas the Grade column is present with an empty cell and so wipes out the F.
  EXPECT_EQ(records("gC"), "1|Peru|6-Jul-2009|n|\n2||2100||40000\n3||1-Oct-1905||\n4||6-Jul-2009||\n"
                           "5||13-Oct-2173||\n6||100000||\n7||4.5e4||\n8||40000||\n");
}

// ---- Tab-delimited text ----

TEST_F(Exchange, TextExportedAndImportedBackGivesTheSameRecords) {
  // The collections have a hidden Notes field, but the header and rows written here leave it out,
  // so it comes back empty.
  fs::path p = scratch_ / "CollectionData.txt";
  // Line breaks of every kind, a tab and double quotes (one never closed,
  // another closing it further on) must not move any other value.
  EXPECT_EQ(run(collection("gC", {{"1", "Peru", "1900", "n", "F"}, {"2", "Two\nlines", "", "", " padded "}}) +
                "any[*] gH = new any[*] = {\"ID #\", \"Country\", \"Year\", \"Grade\"};\n" +
                anyTable("gR", {{"1", "Peru", "1900", "F"},
                                {"2", "Two\nlines", "", " padded "},
                                {"3", "CR\r\nLF", "a\rb", "tab\there"},
                                {"4", "\"open", "\"\"", "x"},
                                {"5", "shut\"", "\"Proof\"", "y"}}) +
                "TabDelimitedFile gW = new TabDelimitedFile();\n0 <: \"[\" <: gW.write(" +
                languageLiteral(p.string()) + ", gH, gR) <: \"]\";"),
            "[]");
  std::ifstream in(p, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Each kind of line break becomes a backslash and an n, a tab becomes a blank, and blanks at the
  // ends are dropped. A value that starts with a double quote is put in quotes with its own quotes
  // doubled, so a value of two quotes is written as six. A quote further on, as in shut", needs
  // nothing.
  EXPECT_EQ(bytes.str(), "ID #\tCountry\tYear\tGrade\n1\tPeru\t1900\tF\n2\tTwo\\nlines\t\tpadded\n"
                         "3\tCR\\nLF\ta\\nb\ttab here\n4\t\"\"\"open\"\t\"\"\"\"\"\"\tx\n"
                         "5\tshut\"\t\"\"\"Proof\"\"\"\ty\n");
  ASSERT_EQ(run(collection("gD", {}) + "TabDelimitedFile gF = new TabDelimitedFile();"), "");
  EXPECT_TRUE(
      hasValues(run, {{"gF.read(" + languageLiteral(p.string()) + ")", "0"}, {"gF.dropped()", "FALSE"}}));
  ASSERT_EQ(run("RecordImport gI = new RecordImport(gD, gF.table(), \"file\", gF.dropped());"), "");
  EXPECT_TRUE(hasValues(run, {{"gI.importRows(4)", "5"}}));
  // Line breaks come back as a plain \n whatever they were before, and the quotes come back as
  // they were. The tab and the outer blanks do not return, because the writing had already
  // replaced or dropped them.
  EXPECT_EQ(records("gD"), "1|Peru|1900||F\n2|Two\nlines|||padded\n3|CR\nLF|a\nb||tab here\n"
                           "4|\"open|\"\"||x\n5|shut\"|\"Proof\"||y\n");
}

// The format escapes line breaks only, as the collection manager's files
// have them: a backslash followed by n in a value is written as it is and
// reads back as a line break.
TEST_F(Exchange, ABackslashBeforeNReadsBackAsALineBreak) {
  fs::path p = scratch_ / "backslash.txt";
  EXPECT_EQ(run("any[*] gBh = new any[*] = {\"ID #\", \"Folder\"};\n" +
                anyTable("gBr", {{"1", "C:\\new"}, {"2", "a\\\\b"}}) +
                "TabDelimitedFile gBw = new TabDelimitedFile();\n0 <: gBw.write(" +
                languageLiteral(p.string()) + ", gBh, gBr);"),
            "");
  // The file holds the single backslash of C:\new just as the value had it. Nothing in the file
  // tells it apart from an escaped line break.
  EXPECT_EQ(readFile(p.string()), "ID #\tFolder\n1\tC:\\new\n2\ta\\\\b\n");
  ASSERT_EQ(run("TabDelimitedFile gBf = new TabDelimitedFile();"), "");
  EXPECT_TRUE(hasValues(run, {{"gBf.read(" + languageLiteral(p.string()) + ")", "0"},
                              {"gBf.table()[1, 1] == \"C:\\new\"", "1"},
                              {"gBf.table()[2, 1] == \"a\\\\\\\\b\"", "1"}}));
}

// The first line sets the width to two columns. The cell "extra" is cut off, which dropped()
// reports, and the line with only 2 gets an empty second cell. Blank lines yield no row, leaving
// four.
TEST_F(Exchange, TextLinesOfAnyLengthArePaddedAndSkipped) {
  fs::path p = scratch_ / "lines.txt";
  std::ofstream(p, std::ios::binary) << "ID #\tCountry\r\n\r\n1\tPeru\textra\r\n2\n"
                                     << std::string(5000, 'x') << "\n\n";
  ASSERT_EQ(run("TabDelimitedFile gF = new TabDelimitedFile();"), "");
  EXPECT_TRUE(hasValues(run, {{"gF.read(" + languageLiteral(p.string()) + ")", "0"},
                              {"gF.dropped()", "TRUE"},
                              {"gF.table().top1() + 1", "4"}}));
  // Each line's two cells by their lengths.
  EXPECT_EQ(
      run("any[*,*] gT = gF.table(); long i;\n"
          "for (i = 0; i <= gT.top1(); i++) 0 <: strlen(gT[i, 0]) <: \"/\" <: strlen(gT[i, 1]) <: \" \";"),
      "4/7 1/4 1/0 5000/0 ");
  // A blank first line leaves no field names, which read answers with 2. A file that does not
  // exist gives 1.
  std::ofstream(p, std::ios::binary) << "\nID #\n";
  ASSERT_EQ(run("TabDelimitedFile gG = new TabDelimitedFile();"), "");
  EXPECT_TRUE(hasValues(run, {{"gG.read(" + languageLiteral(p.string()) + ")", "2"},
                              {"gG.read(" + languageLiteral((scratch_ / "none.txt").string()) + ")", "1"}}));
}

// What spreadsheets and Python's csv module quote is read as they mean it;
// a plain file's quotes stay as they are; the encoding is found.
TEST_F(Exchange, TextFilesOfOtherProgramsAreReadAsTheyMeanThem) {
  // The literal is in two parts because \0 followed directly by the digit 1 would be read as one
  // octal escape, \01. The last four bytes are a surrogate pair, a single character, so they come
  // out as one question mark.
  const std::string utf16be = raw("\xFE\xFF\0I\0D\0 \0#\0\t\0N\0\n\0"
                                  "1\0\t\0\xDC\xD8\x3D\xDE\x00");
  // Quotes are undone only where the file uses them as quoting: "Best" coin keeps its quotes,
  // since text follows the closing one. A character that Windows-1252 lacks, such as the arrow,
  // becomes a question mark, while the euro sign, which it has, is kept.
  const struct {
    const char *what;
    std::string bytes, cells;
  } cases[] = {
      {"quoted tab, quotes, line break",
       "ID #\tName\r\n1\t\"a\tb\"\r\n2\t\"He said \"\"hi\"\"\"\r\n3\t\"Two\r\nlines\"\r\n",
       "ID #|Name;1|a\tb;2|He said \"hi\";3|Two\nlines;"},
      {"a plain file's quotes", "ID #\tName\n\"Proof\"\t\"Best\" coin\n\"\"\t\"\n\"open\tx\n",
       "ID #|Name;\"Proof\"|\"Best\" coin;\"\"|\";\"open|x;"},
      {"every name quoted", "\"ID #\"\t\"Name\"\r\n\"1\"\t2\r\n", "ID #|Name;1|2;"},
      {"UTF-8 with a mark", "\xEF\xBB\xBFID #\tName\n1\tCaf\xC3\xA9 \xE2\x86\x92\n", "ID #|Name;1|Café ?;"},
      {"UTF-8 without a mark", "ID #\tName\n1\tZ\xC3\xBCrich \xE2\x82\xAC\n", "ID #|Name;1|Zürich €;"},
      {"Windows-1252", "ID #\tName\n1\tCaf\xE9 \x80\n", "ID #|Name;1|Café €;"},
      {"UTF-16 big-endian with a mark", utf16be, "ID #|N;1|Ü?;"},
  };
  // One gO reads each of the files, so a table must not keep rows or cells from the file before.
  ASSERT_EQ(run("void exShowTable(any[*,*] t) { long i, j;\n"
                "  for (i = 0; i <= t.top1(); i++) { for (j = 0; j <= t.top2(); j++) 0 <: (j ? \"|\" : \"\") "
                "<: t[i, j]; 0 <: \";\"; } }\nTabDelimitedFile gO = new TabDelimitedFile();"),
            "");
  fs::path p = scratch_ / "other.txt";
  for (const auto &c : cases) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(run("0 <: gO.read(" + languageLiteral(p.string()) + ") <: \" \"; exShowTable(gO.table());"),
              "0 " + c.cells)
        << c.what;
  }
}

TEST_F(Exchange, TextFilesThatCannotBeReadAreRefusedWithAWord) {
  const struct {
    std::string bytes, failure;
  } cases[] = {
      {raw("ID #\tName\n1\tPeru\r\n2\tCu\0ba\n"),
       "Line 3 of the file holds a NUL character (code 0). A text file to import must not hold one."},
      {raw("I\0D\0\t\0N\0"), "The file is UTF-16 text without a byte-order mark, which cannot be "
                             "read. Save it as UTF-8 text and try again."},
      {raw("\xFF\xFE\0\0I\0\0\0"),
       "The file is UTF-32 text, which cannot be read. Save it as UTF-8 text and try again."},
  };
  ASSERT_EQ(run("TabDelimitedFile gN = new TabDelimitedFile();"), "");
  fs::path p = scratch_ / "refused.txt";
  for (const auto &c : cases) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(run("0 <: gN.read(" + languageLiteral(p.string()) +
                  ") <: \" \" <: gN.failure() <: \" \" <: "
                  "(gN.table() == NIL);"),
              "3 " + c.failure + " 1");
  }
}

// A pipe, a device or a folder chosen to import from is no file: refused
// at once, where the reading waited for a writer or read on without end.
TEST_F(Exchange, OnlyAPlainFileIsImported) {
  const fs::path pipe = scratch_ / "pipe.txt";
  // mkfifo fails when the name already exists, so a pipe left over from before has to go first.
  fs::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(run("TabDelimitedFile gP = new TabDelimitedFile(); ExcelSupport gPX = new ExcelSupport();"), "");
  // The reading is tried in a child process. If it hung on the pipe or read /dev/zero without end,
  // only the child would be stuck and the parent could still report it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it neither returns into the test runner nor runs the
  // suite's teardown, which would delete the folder the parent still uses. Each path must give 11:
  // read answers 1, and readSheet gives NIL.
  if (child == 0) {
    for (const std::string &path : {pipe.string(), std::string("/dev/zero"), scratch_.string()})
      if (run("0 <: gP.read(" + languageLiteral(path) + ") <: (gPX.readSheet(" + languageLiteral(path) +
              ") == NIL);") != "11")
        _exit(1);
    _exit(0);
  }
  EXPECT_TRUE(childEndsWell(child, "the import"));
  fs::remove(pipe);
}

TEST_F(Exchange, AFailedTextExportIsReportedOnceAndLeavesTheOldFile) {
  fs::path p = scratch_ / "full.txt";
  std::ofstream(p) << "before\n";
  // Writes beyond 1000 bytes fail as on a full disk.
  std::string out;
  {
    // The limit holds only within this block, so the checks after it can write freely. The export
    // needs 5 bytes for the name line and 500 times 6 for the values, 3005 in all, well beyond
    // 1000.
    const FileSizeLimit full(1000);
    out = run("any[*] gH = new any[*] = {\"ID #\"}; TabDelimitedFile gW = new TabDelimitedFile(); "
              "any[*,*] gR = new any[500, 1]; long i;\n"
              "for (i = 0; i < 500; i++) gR[i, 0] = \"value\";\n"
              "0 <: gW.write(" +
              languageLiteral(p.string()) + ", gH, gR);");
  }
  // The whole output is compared, so a second message for the same failure would show.
  EXPECT_EQ(out, "Failure writing file " + p.string() + ".");
  std::ifstream in(p);
  std::string first;
  std::getline(in, first);
  // The old content survives only if the new text is not written over the file before it is
  // complete.
  EXPECT_EQ(first, "before");
  // The array without rows leaves nothing to write but the names, so the missing folder alone
  // makes this fail. It has its own message, about creating the file and not about writing it.
  EXPECT_EQ(run("0 <: gW.write(" + languageLiteral((scratch_ / "no/such/dir.txt").string()) +
                ", gH, new any[0, 1]);"),
            "Can't create file " + (scratch_ / "no/such/dir.txt").string() + ".");
  for (auto &e : fs::directory_iterator(scratch_))
    EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

// ---- Spreadsheets ----

TEST_F(Exchange, ASpreadsheetExportIsWrittenInBlocksOfAHundredRows) {
  // The derived class only makes myBaseRow readable. The names take row 1, so 99 records fill the
  // first 100 rows and the base moves to 101; after 199 records it is 201. The 51 rows from 201 to
  // 251 are still waiting after the last record, and endOfData has to write them.
  EXPECT_EQ(
      run("class TestSupport : ExcelSupport { public: long base(); };\n"
          "long TestSupport::base() { return myBaseRow; }\n"
          "TestSupport gX = new TestSupport(); long i; any[*] gRow = new any[2];\n"
          "0 <: gX.writeMetadata(new any[*] = {\"ID #\", \"Value\"}) <: \" \";\n"
          "for (i = 1; i <= 250; i++) { gRow[0] = i; gRow[1] = NIL; if (i % 2) gRow[1] = \"odd\";\n"
          "  if (!gX.writeData(gRow)) 0 <: \"failed\";\n"
          "  if (i == 99 || i == 100 || i == 199 || i == 250) 0 <: i <: \":\" <: gX.base() <: \" \"; }\n"
          "gX.endOfData();"),
      "TRUE 99:101 100:101 199:201 250:201 ");
  std::string sheet = commandOutput(std::string("python3 ") + READ_XLSX + " " + book1().string());
  std::istringstream lines(sheet);
  std::vector<std::string> all;
  for (std::string l; std::getline(lines, l);)
    all.push_back(l);
  // A NIL cell gives no line, so the 250 records add 250 identifiers but only 125 values, 378
  // lines in all.
  ASSERT_EQ(all.size(), 1u + 2 + 250 + 125) << sheet; // sheet name, names, ids, odd values
  EXPECT_EQ(all[0], "sheet\tSheet1");
  EXPECT_EQ(all[1], "A1\tID #");
  EXPECT_EQ(all[2], "B1\tValue");
  EXPECT_EQ(all[3], "A2\t1");
  EXPECT_EQ(all[4], "B2\todd");
  EXPECT_EQ(all[5], "A3\t2");
  // Record 250 is in row 251, below the names. It is even and has no value in column B, so its
  // identifier is the last line. This also shows that the incomplete last block was written.
  EXPECT_EQ(all.back(), "A251\t250");
  // Numbers were written as their text.
  EXPECT_NE(sheet.find("A101\t100\nA102\t101\nB102\todd\nA103\t102\n"), std::string::npos);
}

// A workbook's cell holds any text: unlike the text format's, the values
// go in as they are, a backslash followed by n, a tab, a line break and
// blanks at the ends, as Python reads the cells, and come back so.
TEST_F(Exchange, ASpreadsheetExportKeepsEveryValueAsItIs) {
  // The same kinds of value lose something in the tab-delimited format: there the tab becomes a
  // blank, the outer blanks go and C:\new reads back with a line break.
  const std::vector<std::string> values = {"C:\\new", "a\tb", "two\nlines", " padded "};
  std::string program = "ExcelSupport gV = new ExcelSupport(); any[*] gVr = new any[1];\n"
                        "gV.writeMetadata(new any[*] = {\"Value\"});\n";
  for (const std::string &v : values)
    program += "gVr[0] = " + languageLiteral(v) + "; gV.writeData(gVr);\n";
  ASSERT_EQ(run(program + "gV.endOfData();"), "");
  // The strings are taken from the workbook's shared strings and printed as JSON, which makes
  // tabs, line breaks and outer blanks visible. The doubled backslash in the expected text is
  // JSON's way of writing one.
  EXPECT_EQ(commandOutput(
                "python3 -c \"import json, sys, zipfile, xml.etree.ElementTree as ET\n"
                "M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                "z = zipfile.ZipFile(sys.argv[1])\n"
                "strings = ET.fromstring(z.read('xl/sharedStrings.xml')).iter(M + 'si')\n"
                "print(json.dumps([''.join(t.text or '' for t in si.iter(M + 't')) for si in strings]))\" " +
                book1().string()),
            R"(["Value", "C:\\new", "a\tb", "two\nlines", " padded "])"
            "\n");
  // Row 0 of the table read back is the column name, so value i is found in row i + 1.
  ASSERT_EQ(run("any[*,*] gVt = gV.readSheet(" + languageLiteral(book1().string()) + ");"), "");
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_TRUE(
        hasValues(run, {{"gVt[" + std::to_string(i + 1) + ", 0] == " + languageLiteral(values[i]), "1"}}))
        << i;
}

// With no call of writeData no block is ever filled, so endOfData must write the names by itself.
TEST_F(Exchange, AnExportOfNoRowsWritesTheNames) {
  EXPECT_EQ(run("ExcelSupport gX = new ExcelSupport(); gX.writeMetadata(new any[*] = {\"ID #\"}); "
                "gX.endOfData();"),
            "");
  EXPECT_EQ(commandOutput(std::string("python3 ") + READ_XLSX + " " + book1().string()),
            "sheet\tSheet1\nA1\tID #\n");
}

TEST_F(Exchange, AWorkbookThatCannotBeWrittenIsNotLeftBehind) {
  // Files beyond 2000 bytes fail as on a full disk.
  {
    // The limit applies to the workbook's file while it is being written. The 300 longer values
    // are there to exceed it.
    const FileSizeLimit full(2000);
    EXPECT_EQ(run("ExcelSupport gX = new ExcelSupport(); any[*] gRow = new any[1]; long i;"), "");
    EXPECT_TRUE(hasValues(run, {{"gX.writeMetadata(new any[*] = {\"ID #\"})", "TRUE"}}));
    EXPECT_EQ(run("for (i = 0; i < 300; i++) { gRow[0] = \"a longer value \" + i; gX.writeData(gRow); }\n"
                  "gX.endOfData();"),
              "");
    // The results of the calls above were not looked at, so the failure shows here: once the
    // writing has failed, a further writeData answers FALSE.
    EXPECT_TRUE(hasValues(run, {{"gX.writeData(gRow)", "FALSE"}}));
  }
  // The search must be done before the test ends, because TearDown removes such files anyway.
  // rfind with position 0 matches only at the start of the name.
  for (auto &e : fs::directory_iterator(scratch_))
    EXPECT_EQ(e.path().filename().string().rfind("Book", 0), std::string::npos) << e.path();
}

TEST_F(Exchange, AWorkbookMadeByAnotherProgramImports) {
  fs::path p = scratch_ / "coins.xlsx";
  ASSERT_EQ(commandOutput(std::string("python3 ") + MAKE_XLSX + " " + p.string()), "");
  // A cell without a value prints as unknown, and an empty row in the middle of the sheet stays in
  // the table as a row of such cells. The expected text is split after \xa7 because the e that
  // follows is a hexadecimal digit and would be taken into the escape.
  EXPECT_EQ(run(collection("gC", {}) + "ExcelSupport gXS = new ExcelSupport(); any[*,*] gT = gXS.readSheet(" +
                languageLiteral(p.string()) +
                ");\n"
                "long i, j; for (i = 0; i <= gT.top1(); i++) { for (j = 0; j <= gT.top2(); j++) 0 <: \"[\" "
                "<: gT[i, j] <: \"]\"; 0 <: \"\\n\"; }"),
            "[ID #][Country][Year][Mint]\n[7][Fran\xc3\xa7"
            "e][40000][TRUE]\n[unknown][unknown][unknown][unknown]\n[-2.25][unknown][2100][unknown]\n");
  // The cells as text, as the import command makes them.
  EXPECT_EQ(
      run("for (i = 0; i <= gT.top1(); i++) for (j = 0; j <= gT.top2(); j++) gT[i, j] = \"\" + gT[i, j];\n"
          "RecordImport gI = new RecordImport(gC, gT, \"spreadsheet\", FALSE); 0 <: gI.importRows(4);"),
      "3");
  // The empty row counts as a record, which makes three. Mint matches no field and is left out.
  // The serial 40000 becomes a date while 2100 stays a year, and the unknown cells end up as empty
  // fields.
  EXPECT_EQ(records("gC"), "7|Fran\xc3\xa7"
                           "e|6-Jul-2009||\n||||\n-2.25||2100||\n");
  EXPECT_EQ(run("0 <: (gXS.readSheet(" + languageLiteral((scratch_ / "none.xlsx").string()) + ") == NIL);"),
            "1");
}

// ---- Template export ----

TEST_F(Exchange, ATemplateHoldsTheDefinitionsAndNoRecords) {
  fs::path p = scratch_ / "coinsTemplate.xml";
  // Saving a template must not touch the collection itself, so it still has its two records
  // afterwards.
  EXPECT_EQ(run(collection("gC", {{"1", "Peru", "1900", "n", "F"}, {"2", "Chile", "1901", "m", "G"}}) +
                "0 <: gC.saveAsXML(" + languageLiteral(p.string()) +
                ", TRUE, TRUE, NIL) <: \" \" <: gC.nRecords();"),
            "TRUE 2");
  // Read back by Python's XML module.
  std::string check =
      "python3 -c \"import sys, xml.etree.ElementTree as ET\n"
      "r = ET.parse(sys.argv[1]).getroot()\n"
      "d = r.find('DATA')\n"
      "print(d.get('n_records'), len(list(d)), len(r.findall('.//RECORD')), len(r.find('METADATA')) > 0)\n"
      "print(' '.join(e.text.strip() for e in r.iter() if e.text and e.text.strip() in ('Country', "
      "'Grade')))\" " +
      p.string();
  // The first line gives the stated number of records, the children of DATA, the RECORD elements
  // anywhere in the file and whether METADATA has content. The second shows that the field names
  // Country and Grade were kept, each of them once.
  EXPECT_EQ(commandOutput(check), "0 0 0 True\nCountry Grade\n");
}

} // namespace
