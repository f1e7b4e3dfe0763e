// latticore loaded from a home directory's libs folder, and its dBase
// classes used from compiled text: tables created, appended to and read
// back with their memo files; tables of other writers read; faults of the
// format's byte order, year, counts and end byte kept out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "support/command.h"
#include "support/langvalues.h"
#include "support/userlibs.h"

namespace fs = std::filesystem;

namespace {

// Slurps a file as unsigned bytes, so header bytes above 0x7F compare as written and shift without
// sign extension. A file that cannot be opened yields an empty vector, not an error, which is why
// the cases assert a size before they index into the result.
std::vector<unsigned char> bytesOf(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cases share one home folder, one table folder and one running core. What a text declares at
// top level stays declared for later texts, which is how a case spreads its work over several
// run() calls. Each case therefore gives its script globals a prefix of its own (gLT, gLO, gLQ and
// so on); keep new names distinct.
class DBase : public testing::Test {
protected:
  // The order matters here: the library has to be loaded before the shared procedures compile,
  // because they name cdDBaseFieldInfo, and the table folder must exist before the writer script
  // fills it.
  static void SetUpTestSuite() {
    loadOutput_ = home_.load({{LATTICORE_PATH, "latticore.so"}});
    dir_ = home_.path() / "tables";
    fs::create_directories(dir_);
    // The Python writer gets the table folder as its argument. Cases open tables such as
    // other.dbf, big.dbf and secret.dbf without creating them, so a failing writer stops the
    // set-up here instead of surfacing later as odd open errors.
    ASSERT_EQ(std::system((std::string(PYTHON3) + " " DBF_WRITER " " + dir_.string()).c_str()), 0);
    // Procedures the cases share: a field descriptor, and a record printed
    // one value a line.
    ASSERT_EQ(run("cdDBaseFieldInfo ltField(string name, char type, short len, short dec) {\n"
                  "  cdDBaseFieldInfo f = new cdDBaseFieldInfo();\n"
                  "  f.myFieldName = name; f.myDataType = type; f.myFieldLen = len; f.myDecimals = dec;\n"
                  "  return f;\n}\n"
                  "void ltShow(any[*] r) {\n"
                  "  long i; if (r == NIL) { 0 <: \"NIL\\n\"; return; }\n"
                  "  for (i = 0; i <= r.top1(); i++) 0 <: \"[\" <: r[i] <: \"]\";\n"
                  "  0 <: \"\\n\";\n}\n"),
              "");
  }
  // The table folder lies inside the home directory, so removing the home takes the tables, memo
  // files and pipes of the cases with it.
  static void TearDownTestSuite() { home_.remove(); }

  // Gives back what the text printed. A text that ends in an error gives "error: " and the
  // message, so a case checks output and refusals with the same string comparison, and an empty
  // result means neither output nor error.
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string path(const char *name) { return (dir_ / name).string(); }

  static inline TestLibraryHome home_;
  static inline std::string loadOutput_;
  static inline fs::path dir_;
};

// Checks the text captured while the set-up loaded the library; the full path in the message shows
// that the copy in the home's libs folder was the one taken.
TEST_F(DBase, LoadsFromTheLibsFolder) {
  std::string lib = (home_.path() / "libs" / "latticore.so").string();
  EXPECT_NE(loadOutput_.find("Loading user library " + lib + "...succeeded."), std::string::npos)
      << loadOutput_;
}

// Follows one table through its life: created empty, checked byte by byte, appended to, read back
// as values and as raw text, then checked in bytes again. The lengths passed for the D, L and M
// fields (3, 5 and 4) are deliberately not the ones stored: creation replaces them with 8, 1 and
// 10.
TEST_F(DBase, EveryFieldTypeRoundTripsWithItsMemoFile) {
  std::string t = path("items.dbf");
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLF = new cdDBaseFieldInfo[0];\n"
                "gLF[0] = ltField(\"NAME\", 'C', 20, 0); gLF[1] = ltField(\"PRICE\", 'N', 8, 2);\n"
                "gLF[2] = ltField(\"BOUGHT\", 'D', 3, 0); gLF[3] = ltField(\"OK\", 'L', 5, 0);\n"
                "gLF[4] = ltField(\"NOTE\", 'M', 4, 0);\n"
                "cdDBase gLT = new cdDBase();"),
            "");
  EXPECT_TRUE(hasValues(run, {{"gLT.create(\"" + t + "\", gLF)", "TRUE"}, {"gLT.isOpen()", "TRUE"}}));
  run("gLT.close();");
  EXPECT_TRUE(hasValues(run, {{"gLT.isOpen()", "FALSE"}}));
  auto b = bytesOf(t);
  // A header is 32 bytes, plus 32 for each field, plus one closing byte: 32 + 5 * 32 + 1 = 193. A
  // table just created holds nothing beyond it, not even an end-of-file byte.
  ASSERT_EQ(b.size(), 193u);
  EXPECT_EQ(b[0], 0x8B);
  // Both lengths are stored low byte first. The header length is 193, and the record length is 48:
  // one byte for the deletion flag, then 20 + 8 + 8 + 1 + 10 for the fields.
  EXPECT_EQ(b[8] | b[9] << 8, 193);
  EXPECT_EQ(b[10] | b[11] << 8, 48);
  EXPECT_EQ(b[192], 0x0D);
  auto m = bytesOf(path("items.DBT"));
  // A new memo file is a single 512-byte header block. It carries the table's base name in
  // capitals from byte 8 and the block size from byte 20.
  ASSERT_EQ(m.size(), 512u);
  EXPECT_EQ(std::string(m.begin() + 8, m.begin() + 13), "ITEMS");
  EXPECT_EQ(m[20] | m[21] << 8, 512);

  // The three records cover a full row, a row of NILs and a row of values that need converting. A
  // NIL comes back as an empty string in the C field and as unknown in the others. "A name longer
  // than twenty" is cut to its first 20 characters, "yes" becomes T and 0 becomes F. fieldLength()
  // gives 47, the record without its deletion flag. The raw text of the first record ends in
  // 0000000001, the block number of its memo entry.
  EXPECT_EQ(
      run("gLT.open(\"" + t +
          "\", NIL, kCdWrite);\n"
          "gLT.reset();\n"
          "char[*] gLM = new char[0]; long i; for (i = 0; i < 600; i++) gLM[i] = 'a' + i % 26;\n"
          "any[*] gLR = new any[5];\n"
          "gLR[0] = \"Tea pot\"; gLR[1] = 12.5; gLR[2] = new cDateTime(2024, 2, 29); gLR[3] = \"yes\";\n"
          "gLR[4] = gLM; gLT.putNextRecord(gLR);\n"
          "gLR[0] = NIL; gLR[1] = NIL; gLR[2] = NIL; gLR[3] = NIL; gLR[4] = NIL; gLT.putNextRecord(gLR);\n"
          "gLR[0] = \"A name longer than twenty\"; gLR[1] = -3; gLR[3] = 0; gLR[4] = \"short\";\n"
          "gLT.putNextRecord(gLR);\n"
          "gLT.close();\n"
          "gLT.open(\"" +
          t +
          "\");\n"
          "0 <: gLT.nRecords() <: \" \" <: gLT.nFields() <: \" \" <: gLT.fieldLength() <: \" \" <: "
          "gLT.fileType() <: \"\\n\";\n"
          "any[*] gLA = gLT.firstRecord(); cDateTime gLD = gLA[2];\n"
          "0 <: gLA[0] <: \"|\" <: gLA[1] <: \"|\" <: gLD.year() <: gLD.month() <: gLD.day() <: \"|\" <: "
          "gLA[3] <: \"|\" <: strlen(gLA[4]) <: \"\\n\";\n"
          "ltShow(gLT.nextRecord()); ltShow(gLT.nextRecord()); ltShow(gLT.nextRecord());\n"
          "0 <: gLT.firstTextRecord() <: \"\\n\";\n"
          "gLT.close();"),
      "3 5 47 DBase IV with memo\n"
      "Tea pot|12.5|2024229|T|600\n"
      "[][unknown][unknown][unknown][unknown]\n"
      "[A name longer than t][-3][unknown][F][short]\n"
      "NIL\n"
      "Tea pot                12.5020240229T0000000001\n");
  m = bytesOf(path("items.DBT"));
  // 600 bytes of text span two blocks; the next entry starts on block 3.
  ASSERT_EQ(m.size(), 512u * 3 + 8 + 5);
  // An entry starts with a four-byte marker and a four-byte length, low byte first, that counts
  // these eight bytes too: 600 + 8 = 608 = 0x260, stored as 60 02 00 00.
  EXPECT_EQ(std::vector<unsigned char>(m.begin() + 512, m.begin() + 520),
            (std::vector<unsigned char>{0xFF, 0xFF, 0x08, 0x00, 0x60, 0x02, 0x00, 0x00}));
  // The header block names the next free block. The short entry sits on block 3 and ends within
  // it, so that is block 4.
  EXPECT_EQ(m[0], 4);
  b = bytesOf(t);
  // Three records of 48 bytes follow the header, and one end byte 0x1A closes the file: 193 + 144
  // + 1 = 338.
  EXPECT_EQ(b.size(), 193u + 3 * 48 + 1);
  EXPECT_EQ(b.back(), 0x1A);
  EXPECT_EQ(b[4], 3);
}

// Reads the same foreign table with both classes and pins where they differ. The table class gives
// logicals as T or unknown here and the last two fields as unknown; the reader gives 1 or 0 and
// the placeholders [Picture] and [General]. The second record's logical is T to the table class
// but 0 to the reader.
TEST_F(DBase, ReadsTablesOfOtherWriters) {
  std::string t = path("other.dbf");
  // fieldMetaData counts from 0, so index 2 is the third field, COST with 2 decimals. The header
  // counts 4 records, but the walk yields three before NIL. The date and the long memo are printed
  // on their own and then set to NIL, so that ltShow prints neither a date in some default form
  // nor 700 characters.
  EXPECT_EQ(run("cdDBase gLO = new cdDBase(); gLO.open(\"" + t +
                "\");\n"
                "0 <: gLO.nRecords() <: \" \" <: gLO.fieldMetaData(2).myFieldName <: "
                "gLO.fieldMetaData(2).myDecimals <: \"\\n\";\n"
                "any[*] gLOR = gLO.firstRecord(); cDateTime gLOD = gLOR[3];\n"
                "0 <: gLOD.year() <: \"-\" <: gLOD.month() <: \"-\" <: gLOD.day() <: \"\\n\"; gLOR[3] = NIL; "
                "ltShow(gLOR);\n"
                "gLOR = gLO.nextRecord(); 0 <: strlen(gLOR[5]) <: \"\\n\"; gLOR[5] = NIL; ltShow(gLOR);\n"
                "ltShow(gLO.nextRecord()); ltShow(gLO.nextRecord());\n"
                "gLO.close();"),
            "4 COST2\n1999-1-31\n[Lamp][42][19.95][unknown][T][first memo][unknown][unknown]\n"
            "700\n[Chair][-7][3.5][unknown][T][unknown][unknown][unknown]\n"
            "[][unknown][unknown][unknown][unknown][third][unknown][unknown]\nNIL\n");
  // The update date comes from the table's header. This expectation needs the file as the writer
  // script left it, so the case must run before OpeningForWritingWithoutRecordsChangesOnlyTheDate,
  // which opens the same table for writing.
  EXPECT_EQ(run("cdDBaseReader gLQ = new cdDBaseReader(); gLQ.open(\"" + t +
                "\");\n"
                "cDateTime gLQD = gLQ.updateTime(); 0 <: gLQD.year() <: \"-\" <: gLQD.month() <: \"-\" <: "
                "gLQD.day() <: \"\\n\";\n"
                "any[*] gLQR = gLQ.firstRecord(); gLQR[3] = NIL; ltShow(gLQR);\n"
                "gLQR = gLQ.nextRecord(); gLQR[5] = strlen(gLQR[5]); ltShow(gLQR);\n"
                "ltShow(gLQ.nextRecord()); gLQ.close();"),
            "2024-5-17\n[Lamp][42][19.95][unknown][1][first memo][[Picture]][[General]]\n"
            "[Chair][-7][3.5][unknown][0][700][[Picture]][[General]]\n"
            "[][unknown][unknown][unknown][0][third][[Picture]][[General]]\n");
  // Without the memo file the reader shows a placeholder.
  fs::rename(path("other.DBT"), path("other.hidden"));
  EXPECT_EQ(run("gLQ.open(\"" + t + "\"); gLQR = gLQ.firstRecord(); 0 <: gLQR[5] <: \"\\n\"; gLQ.close();"),
            "[Memo]\n");
  // The memo file has to get its name back, since a later case reads other.DBT. The check above is
  // an EXPECT, not an ASSERT, so a failure there does not skip this step.
  fs::rename(path("other.hidden"), path("other.DBT"));
}

// The output runs together where the text prints no separator: "37 " is 3 records followed by a
// field length of 7. The three large counts are ones a wrong choice of byte order would turn into
// other plausible numbers: 65536 would read as 256, 131072 as 512 and 327936 as 66816. The file of
// type 0x30 opens here, while the table class refuses the same file in a later case.
TEST_F(DBase, TheReaderTakesAnyVersionAndEitherByteOrder) {
  EXPECT_EQ(
      run("cdDBaseReader gLB = new cdDBaseReader();\n"
          "gLB.open(\"" +
          path("big.dbf") +
          "\"); 0 <: gLB.nRecords() <: gLB.fieldLength() <: \" \";\n"
          "ltShow(gLB.firstRecord()); ltShow(gLB.nextRecord()); ltShow(gLB.nextRecord()); gLB.close();\n"
          "gLB.open(\"" +
          path("v30.dbf") +
          "\"); 0 <: gLB.fileType() <: \"\\n\"; gLB.close();\n"
          "gLB.open(\"" +
          path("twodigit.dbf") +
          "\"); cDateTime gLBD = gLB.updateTime();\n"
          "0 <: gLBD.year() <: \"\\n\"; gLB.close();\n"
          "gLB.open(\"" +
          path("n65536.dbf") +
          "\"); 0 <: gLB.nRecords() <: \" \"; gLB.close();\n"
          "gLB.open(\"" +
          path("n131072.dbf") +
          "\"); 0 <: gLB.nRecords() <: \" \"; gLB.close();\n"
          "gLB.open(\"" +
          path("n327936.dbf") + "\"); 0 <: gLB.nRecords() <: \"\\n\"; gLB.close();"),
      "37 [abc][1]\n[de][22]\n[f][333]\nunrecognized type (0x30)\n1999\n65536 131072 327936\n");
}

// With no records, the first value record is NIL while the first text record is an empty string,
// so a caller has to test the two differently. The reader is checked on an empty table from the
// writer script as well.
TEST_F(DBase, EmptyTablesHaveNoRecords) {
  std::string t = path("none.dbf");
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLE = new cdDBaseFieldInfo[0]; gLE[0] = ltField(\"A\", 'C', 4, 0);\n"
                "cdDBase gLET = new cdDBase(); gLET.create(\"" +
                t +
                "\", gLE); gLET.close();\n"
                "gLET.open(\"" +
                t +
                "\"); 0 <: gLET.nRecords() <: \" \"; ltShow(gLET.firstRecord());\n"
                "0 <: \"[\" <: gLET.firstTextRecord() <: \"]\\n\"; gLET.close();\n"
                "cdDBaseReader gLEQ = new cdDBaseReader(); gLEQ.open(\"" +
                path("empty.dbf") +
                "\");\n"
                "0 <: gLEQ.nRecords() <: \" \"; ltShow(gLEQ.firstRecord()); gLEQ.close();"),
            "0 NIL\n[]\n0 NIL\n");
  // deleteFile is called on the object after its close, with the path passed in; the check below
  // confirms on disk that the TRUE it returns is real.
  EXPECT_EQ(run("0 <: gLET.deleteFile(\"" + t + "\") <: \"\\n\";"), "TRUE\n");
  EXPECT_FALSE(fs::exists(t));
}

// Separates two ways of failing: a file that exists but has an unusable format raises an error,
// while a missing file makes open return FALSE. After either, the object counts as not open, and
// asking it for the record count is an error.
TEST_F(DBase, TheTableClassRefusesWhatItCannotRead) {
  EXPECT_EQ(run("cdDBase gLV = new cdDBase(); gLV.open(\"" + path("v30.dbf") + "\");"),
            "error: Invalid dBASE File");
  EXPECT_EQ(run("gLV.open(\"" + path("secret.dbf") + "\");"), "error: dBase file is encrypted.");
  EXPECT_TRUE(
      hasValues(run, {{"gLV.isOpen()", "FALSE"}, {"gLV.open(\"" + path("missing.dbf") + "\")", "FALSE"}}));
  EXPECT_EQ(run("gLV.nRecords();"), "error: Attempt to use unopened cdDBase object");
}

TEST_F(DBase, CreationChecksAndAdjustsTheFields) {
  // create writes its corrections back into the caller's field objects, which the text then prints
  // without separators: "50100" is 5, 0, 10, 0. The N field of width 6 has its 9 decimals cut to
  // 5, the F field loses its decimals, and the M field becomes 10 wide with none.
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLC = new cdDBaseFieldInfo[0];\n"
                "gLC[0] = ltField(\"N\", 'N', 6, 9); gLC[1] = ltField(\"F\", 'F', 5, 2); gLC[2] = "
                "ltField(\"M\", 'M', 1, 3);\n"
                "cdDBase gLCT = new cdDBase(); gLCT.create(\"" +
                path("adjust.dbf") +
                "\", gLC); gLCT.close();\n"
                "0 <: gLC[0].myDecimals <: gLC[1].myDecimals <: gLC[2].myFieldLen <: gLC[2].myDecimals <: "
                "\"\\n\";"),
            "50100\n");
  // The message counts fields from 1, unlike fieldMetaData, which counts from 0.
  EXPECT_EQ(run("gLC[0] = ltField(\"N\", 'X', 6, 0); gLCT.create(\"" + path("bad.dbf") + "\", gLC);"),
            "error: Invalid Data Type For Field 1");
  EXPECT_EQ(run("gLC[0] = ltField(\"N\", 'C', 255, 0); gLCT.create(\"" + path("bad.dbf") + "\", gLC);"),
            "error: Field length of 255 is too long for field type 'C'");
  // No single field is too long here; the sum is refused: 16 * 254 + 2 = 4066 bytes. The C fields
  // of 254 stand right at the width limit, since 255 was refused just above.
  EXPECT_EQ(run("gLC[0] = ltField(\"A\", 'C', 254, 0); long i; for (i = 1; i < 16; i++) gLC[i] = "
                "ltField(\"B\", 'C', 254, 0);\n"
                "gLC[16] = ltField(\"Z\", 'C', 2, 0); gLCT.create(\"" +
                path("wide.dbf") + "\", gLC);"),
            "error: Total Record Length is too large for dBase Export File");
  // A refused create must not leave a file behind, whether the fault was a field's type, its
  // length or the total.
  EXPECT_FALSE(fs::exists(path("wide.dbf")));
  EXPECT_FALSE(fs::exists(path("bad.dbf")));
}

// The steps build on one another: a run that ends in an error leaves the object as it was, so the
// table created in the first text is still open for the second create, and the one opened for
// writing still takes the records tried afterwards.
TEST_F(DBase, MisuseAndBadValuesAreRefused) {
  std::string t = path("misuse.dbf");
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLU = new cdDBaseFieldInfo[0]; gLU[0] = ltField(\"P\", 'N', 6, 2);\n"
                "gLU[1] = ltField(\"D\", 'D', 8, 0);\n"
                "cdDBase gLUT = new cdDBase(); gLUT.create(\"" +
                t + "\", gLU);"),
            "");
  EXPECT_EQ(run("gLUT.create(\"" + t + "\", gLU);"), "error: Attempt to reopen already-open cdDBase");
  // The table has two fields, so 0 and 1 are the valid indexes and 2 is the first one refused.
  EXPECT_EQ(run("gLUT.close(); gLUT.open(\"" + t + "\", NIL, kCdWrite); gLUT.fieldMetaData(2);"),
            "error: Illegal index passed to cdDBase::fieldMetaData");
  // With 2 decimals the value is written as 1234.50, seven characters for a field of six. It is
  // refused rather than cut.
  EXPECT_EQ(run("any[*] gLUR = new any[2]; gLUR[0] = 1234.5; gLUT.putNextRecord(gLUR);"),
            "error: Numeric value is too large for dBase export field (1234.5).");
  // The number now fits, so the refusal comes from the second field, after the first has already
  // been accepted. The size check further down shows that such a half-built record does not reach
  // the file.
  EXPECT_EQ(run("gLUR[0] = 1; gLUR[1] = \"soon\"; gLUT.putNextRecord(gLUR);"),
            "error: Invalid Date Type for Field D");
  // The failed records left nothing behind.
  run("gLUT.close();");
  EXPECT_TRUE(hasValues(run, {{"gLUT.open(\"" + t + "\")", "TRUE"}, {"gLUT.nRecords()", "0"}}));
  run("gLUT.close();");
  // Header only: 32 + 2 * 32 + 1 = 97 bytes. One written record or a stray end byte would show
  // here.
  EXPECT_EQ(fs::file_size(t), 32u * 2 + 33);
  // Reading the next text record of an empty table passes without an error; the message comes from
  // the second close, which finds the object no longer open.
  EXPECT_EQ(run("gLUT.open(\"" + t + "\"); gLUT.nextTextRecord(); gLUT.close(); gLUT.close();"),
            "error: Attempt to use unopened cdDBase object");
}

TEST_F(DBase, AFailedWriteIsReported) {
  // Files may not grow past 100 bytes: the header of 4 fields (161 bytes)
  // cannot be written.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 100;
  // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error code, which is what the library is meant to report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards without special rights.
  setrlimit(RLIMIT_FSIZE, &small);
  std::string out = run("cdDBaseFieldInfo[*] gLX = new cdDBaseFieldInfo[0]; long i;\n"
                        "for (i = 0; i < 4; i++) gLX[i] = ltField(\"F\", 'C', 10, 0);\n"
                        "cdDBase gLXT = new cdDBase(); gLXT.create(\"" +
                        path("full.dbf") + "\", gLX);");
  // The limit is lifted before the signal handler returns and before any check runs: it holds for
  // the whole process, so test output going to a file could fail under it too.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(out, "error: Write to dBase file failed");
  EXPECT_FALSE(fs::exists(path("full.dbf")));
  // The failed create also has to leave the object closed, so that it can be used again.
  EXPECT_EQ(run("0 <: gLXT.isOpen() <: \"\\n\";"), "FALSE\n");
}

// Nothing but the file itself and its memo file stays beside a table.
std::vector<std::string> leftBeside(const fs::path &dir, const std::string &base) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 tests for a prefix. The dot belongs to it, so that "keep" does not
    // match a file such as keeper.dbf. Names are compared with case, so a memo file ending in .dbt
    // would be listed as a leftover.
    if (name.rfind(base + ".", 0) == 0 && name != base + ".dbf" && name != base + ".DBT")
      names.push_back(name);
  }
  return names;
}

// Runs text with files limited to `bytes`: writes beyond fail.
std::string runLimited(std::size_t bytes, const std::string &text) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The limit is per file, not a total, so a table and its memo file may each grow to this many
  // bytes.
  small.rlim_cur = bytes;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  std::string out = Qel_TestRunText(text);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  return out;
}

// Replacing a table must be all or nothing. Each part writes a good table, keeps its bytes, makes
// a create on the same path fail in a different way, and then compares the bytes and looks for
// leftover files beside it.
TEST_F(DBase, AFailedCreateLeavesTheTableThatWasThere) {
  std::string t = path("keep.dbf");
  EXPECT_EQ(
      run("cdDBaseFieldInfo[*] gLK1 = new cdDBaseFieldInfo[0]; gLK1[0] = ltField(\"TITLE\", 'C', 10, 0);\n"
          "cdDBase gLK1T = new cdDBase(); gLK1T.create(\"" +
          t +
          "\", gLK1); gLK1T.close();\n"
          "gLK1T.open(\"" +
          t +
          "\", NIL, kCdWrite); gLK1T.reset(); any[*] gLK1R = new any[1];\n"
          "gLK1R[0] = \"Apple\"; gLK1T.putNextRecord(gLK1R); gLK1T.close();"),
      "");
  auto table = bytesOf(t);
  // Refused in the middle of the header, or failing to write it (files may
  // not grow past 100 bytes): the table before stays whole.
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLK2 = new cdDBaseFieldInfo[0]; long i;\n"
                "for (i = 0; i < 16; i++) gLK2[i] = ltField(\"B\", 'C', 254, 0);\n"
                "gLK2[16] = ltField(\"Z\", 'C', 2, 0); gLK1T.create(\"" +
                t + "\", gLK2);"),
            "error: Total Record Length is too large for dBase Export File");
  // The loop uses i without declaring it: the declaration is the one in the text just above, still
  // known to the core. Run alone, this text would not compile. Its header of 4 fields takes 32 + 4
  // * 32 + 1 = 161 bytes, over the limit of 100.
  EXPECT_EQ(runLimited(100, "cdDBaseFieldInfo[*] gLK3 = new cdDBaseFieldInfo[0];\n"
                            "for (i = 0; i < 4; i++) gLK3[i] = ltField(\"F\", 'C', 10, 0);\n"
                            "gLK1T.create(\"" +
                                t + "\", gLK3);"),
            "error: Write to dBase file failed");
  EXPECT_EQ(bytesOf(t), table);
  EXPECT_EQ(leftBeside(dir_, "keep"), std::vector<std::string>{});
  // A table with memo fields whose memo file cannot be written whole (300
  // bytes): neither the table nor its memo file changes.
  std::string n = path("notes.dbf");
  // The field list of the first table gets a memo field added, and the same objects and record
  // array are used again, so the title of the new record is still "Apple".
  EXPECT_EQ(run("gLK1[1] = ltField(\"NOTE\", 'M', 0, 0); gLK1T.create(\"" + n +
                "\", gLK1); gLK1T.close();\n"
                "gLK1T.open(\"" +
                n +
                "\", NIL, kCdWrite); gLK1T.reset(); gLK1R[1] = \"a note\"; gLK1T.putNextRecord(gLK1R); "
                "gLK1T.close();"),
            "");
  auto notes = bytesOf(n);
  auto memo = bytesOf(path("notes.DBT"));
  // At 300 bytes the table's header of 32 + 2 * 32 + 1 = 97 fits, but the memo file's 512-byte
  // header does not. The failure thus comes in the second of the two files, when replacing the
  // table on its own would already have parted it from its memo file.
  EXPECT_EQ(runLimited(300, "gLK1T.create(\"" + n + "\", gLK1);"), "error: Write to memo file failed");
  EXPECT_EQ(bytesOf(n), notes);
  EXPECT_EQ(bytesOf(path("notes.DBT")), memo);
  EXPECT_EQ(leftBeside(dir_, "notes"), std::vector<std::string>{});
  // The skip stands at the end so that the checks above count even where dbview is not installed.
  // NOTFOUND is what CMake leaves in the variable when its search for a program fails.
  if (std::string(DBVIEW).empty() || std::string(DBVIEW).find("NOTFOUND") != std::string::npos)
    GTEST_SKIP() << "dbview is not installed (scripts/deps)";
  EXPECT_EQ(commandOutput(std::string(DBVIEW) + " -b -d '|' '" + t + "'"), "Apple     |\n");
}

// python-dbf writes a dBase III table with its memo file in lower case
// ("pyw.dbt") and entries without a marker, ended by 0x1A 0x1A: both
// classes find and read it; a memo file that is missing is named.
TEST_F(DBase, APythonDbfTableWithALowerCaseMemoFileIsRead) {
  const std::string t = path("pyw.dbf");
  const std::string made =
      commandOutput(std::string(DEBIAN_PYTHON3) +
                    " -c 'import dbf, sys\n"
                    "t = dbf.Table(sys.argv[1], \"name C(10); note M\", dbf_type=\"db3\")\n"
                    "t.open(dbf.READ_WRITE)\n"
                    "for r in ((\"Lamp\", \"first memo\"), (\"Chair\", \"x\" * 700), "
                    "(\"Desk\", \"\")): t.append(r)\n"
                    "t.close()' " +
                    t + " 2>&1");
  // Standard error is merged into the output, so a Python traceback or a missing module shows up
  // in this comparison.
  ASSERT_EQ(made, "");
  // Both names are checked because the case means something only on a file system that tells them
  // apart; where case is ignored, the upper-case name would find the file anyway.
  ASSERT_TRUE(fs::exists(path("pyw.dbt")));
  ASSERT_FALSE(fs::exists(path("pyw.DBT")));
  // The memo of 700 characters runs past one 512-byte block, so reading must go on to the
  // terminator, not stop at the block's end. An empty memo reads as an empty string, not as
  // unknown.
  EXPECT_EQ(
      run("cdDBase gLY = new cdDBase(); 0 <: gLY.open(\"" + t +
          "\") <: \" \" <: gLY.fileType() <: \"\\n\";\n"
          "any[*] gLYR = gLY.firstRecord(); ltShow(gLYR);\n"
          "gLYR = gLY.nextRecord(); gLYR[1] = strlen(gLYR[1]); ltShow(gLYR);\n"
          "ltShow(gLY.nextRecord()); gLY.close();\n"
          "cdDBaseReader gLYQ = new cdDBaseReader(); gLYQ.open(\"" +
          t +
          "\");\n"
          "ltShow(gLYQ.firstRecord()); gLYR = gLYQ.nextRecord(); gLYR[1] = strlen(gLYR[1]); ltShow(gLYR);\n"
          "ltShow(gLYQ.nextRecord()); gLYQ.close();"),
      "TRUE DBase III PLUS, with memo\n[Lamp][first memo]\n[Chair][700]\n[Desk][]\n"
      "[Lamp][first memo]\n[Chair][700]\n[Desk][]\n");
  fs::rename(path("pyw.dbt"), path("pyw.hidden"));
  // The message gives the upper-case name, although the file that was moved away had the
  // lower-case one.
  EXPECT_EQ(run("gLY.open(\"" + t + "\");"), "error: Invalid Memo File (" + path("pyw.DBT") + ")");
  fs::rename(path("pyw.hidden"), path("pyw.dbt"));
}

// A dBase III table of python-dbf's gets dBase III memo entries when
// records are appended (the bare text ended by 0x1A 0x1A, on 512-byte
// blocks, the next free block in the header): python-dbf reads every memo
// back as written, places its own new ones after them, and both classes
// read the lot.
TEST_F(DBase, AppendingToADBaseIIITableWritesDBaseIIIMemos) {
  const std::string t = path("db3memo.dbf");
  // The helper script is called with write, show and change, in that order around the append, so
  // python-dbf both makes the table and judges what was added to it.
  const std::string memos = std::string(DEBIAN_PYTHON3) + " " + DBF_MEMOS + " ";
  ASSERT_EQ(commandOutput(memos + "write " + t + " 2>&1"), "");
  const std::string rug(600, 'y');
  // The 600-character memo needs two blocks. If the header's next free block were advanced by one
  // only, the entry python-dbf adds later would overwrite the end of this text.
  EXPECT_EQ(run("cdDBase gL3 = new cdDBase(); gL3.open(\"" + t +
                "\", NIL, kCdWrite); gL3.reset(); any[*] gL3R = new any[2];\n"
                "gL3R[0] = \"Vase\"; gL3R[1] = \"appended by latticore\"; gL3.putNextRecord(gL3R);\n"
                "gL3R[0] = \"Rug\"; gL3R[1] = \"" +
                rug + "\"; gL3.putNextRecord(gL3R); gL3.close();"),
            "");
  const std::string chair(700, 'x');
  EXPECT_EQ(commandOutput(memos + "show " + t + " 2>&1"),
            "Lamp|first memo\nChair|" + chair + "\nDesk|\nVase|appended by latticore\nRug|" + rug + "\n");
  // Afterwards the Lamp memo is changed and a Shelf record added. The appended Vase and Rug memos
  // must come through untouched, which is what the comparison below shows.
  ASSERT_EQ(commandOutput(memos + "change " + t + " 2>&1"), "");
  const std::string all = "Lamp|changed by python-dbf\nChair|" + chair +
                          "\nDesk|\nVase|appended by latticore\nRug|" + rug +
                          "\nShelf|appended by python-dbf\n";
  EXPECT_EQ(commandOutput(memos + "show " + t + " 2>&1"), all);
  EXPECT_EQ(
      run("gL3.open(\"" + t +
          "\"); any[*] gL3A = gL3.firstRecord();\n"
          "while (gL3A != NIL) { 0 <: gL3A[0] <: \"|\" <: gL3A[1] <: \"\\n\"; gL3A = gL3.nextRecord(); }\n"
          "gL3.close();"),
      all);
  EXPECT_EQ(
      run("cdDBaseReader gL3Q = new cdDBaseReader(); gL3Q.open(\"" + t +
          "\"); any[*] gL3B = gL3Q.firstRecord();\n"
          "while (gL3B != NIL) { 0 <: gL3B[0] <: \"|\" <: gL3B[1] <: \"\\n\"; gL3B = gL3Q.nextRecord(); }\n"
          "gL3Q.close();"),
      all);
}

TEST_F(DBase, PipesAreRefusedBeforeTheyAreRead) {
  // A pipe named as a table: every open refuses it at once (a read would
  // wait for a writer), and a create does not replace it.
  std::string pipe = path("pipe.dbf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  run("cdDBase gLQ = new cdDBase(); cdDBaseReader gLQR = new cdDBaseReader();\n"
      "cdDBaseFieldInfo[*] gLQF = new cdDBaseFieldInfo[0]; gLQF[0] = ltField(\"A\", 'C', 4, 0);");
  const std::string quoted = "\"" + pipe + "\"";
  // Each of these returns FALSE without raising an error. If an open did try to read the pipe, the
  // test would hang here instead of failing.
  EXPECT_TRUE(hasValues(run, {{"gLQ.open(" + quoted + ")", "FALSE"},
                              {"gLQ.open(" + quoted + ", NIL, kCdWrite)", "FALSE"},
                              {"gLQR.open(" + quoted + ")", "FALSE"},
                              {"gLQ.create(" + quoted + ", gLQF)", "FALSE"}}));
  struct stat st;
  // The path must still be a pipe after the create; had the create put a table in its place, the
  // mode would be that of a regular file.
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // A memo file that is a pipe: the table class reports the memo file's
  // error, the reader reads without it.
  std::string t = path("pipememo.dbf");
  EXPECT_EQ(run("gLQF[1] = ltField(\"N\", 'M', 0, 0); gLQ.create(\"" + t + "\", gLQF); gLQ.close();"), "");
  // The create made a regular memo file beside the table; it must be removed first, because mkfifo
  // fails on a name that exists.
  fs::remove(path("pipememo.DBT"));
  ASSERT_EQ(mkfifo(path("pipememo.DBT").c_str(), 0600), 0);
  EXPECT_EQ(run("gLQ.open(\"" + t + "\");"), "error: Invalid Memo File (" + path("pipememo.DBT") + ")");
  EXPECT_TRUE(hasValues(run, {{"gLQR.open(\"" + t + "\")", "TRUE"}, {"gLQR.nRecords()", "0"}}));
  run("gLQR.close();");
}

TEST_F(DBase, OpeningForWritingWithoutRecordsChangesOnlyTheDate) {
  std::string t = path("other.dbf");
  auto before = bytesOf(t);
  auto memoBefore = bytesOf(path("other.DBT"));
  EXPECT_EQ(run("cdDBase gLW = new cdDBase(); gLW.open(\"" + t + "\", NIL, kCdWrite); gLW.close();"), "");
  auto after = bytesOf(t);
  ASSERT_EQ(after.size(), before.size());
  // The comparison starts at byte 4 because the first four bytes are the version and the
  // three-byte update date. The size check before it must be an ASSERT: std::equal reads as many
  // bytes from the second range as the first one has.
  EXPECT_TRUE(std::equal(before.begin() + 4, before.end(), after.begin() + 4));
  EXPECT_EQ(bytesOf(path("other.DBT")), memoBefore);
}

// 65536 is the first count that does not fit in 16 bits; its low two bytes are both zero, so a
// reader that looked at those alone would see an empty table. The values 0 to 65535 add up to
// 65535 * 65536 / 2 = 2147450880, so the sum catches records lost or read twice even if the count
// is right.
TEST_F(DBase, ATableOf65536RecordsRoundTrips) {
  std::string t = path("many.dbf");
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLK = new cdDBaseFieldInfo[0]; gLK[0] = ltField(\"I\", 'N', 6, 0);\n"
                "cdDBase gLKT = new cdDBase(); gLKT.create(\"" +
                t +
                "\", gLK); gLKT.close();\n"
                "gLKT.open(\"" +
                t +
                "\", NIL, kCdWrite); gLKT.reset(); any[*] gLKR = new any[1]; long i;\n"
                "for (i = 0; i < 65536; i++) { gLKR[0] = i; gLKT.putNextRecord(gLKR); } gLKT.close();\n"
                "gLKT.open(\"" +
                t +
                "\"); double s = 0; long n = 0; any[*] r = gLKT.firstRecord();\n"
                "while (r != NIL) { s = s + r[0]; n++; r = gLKT.nextRecord(); }\n"
                "0 <: gLKT.nRecords() <: \" \" <: n <: \" \" <: (s == 2147450880) <: \"\\n\"; gLKT.close();\n"
                "cdDBaseReader gLKQ = new cdDBaseReader(); gLKQ.open(\"" +
                t + "\"); 0 <: gLKQ.nRecords() <: \"\\n\";"),
            "65536 65536 1\n65536\n");
}

TEST_F(DBase, MemoEntriesLieOnBlocks) {
  std::string base = path("memo");
  // 504 characters and the 8-byte entry header fill a 512-byte block exactly, the edge case for
  // placing the next entry. The two appends return blocks 1 and 2, printed together as "12". Block
  // 3 lies past the end of the file, so asking for it is an error.
  EXPECT_EQ(run("cdDBaseMemoWriter gLMW = new cdDBaseMemoWriter(); gLMW.createMemoFile(\"" + base +
                "\");\n"
                "gLMW.open(\"" +
                base +
                "\"); char[*] gLMT = new char[0]; long i;\n"
                "for (i = 0; i < 504; i++) gLMT[i] = 'm';\n"
                "0 <: gLMW.appendMemo(gLMT) <: gLMW.appendMemo(gLMT) <: \"\\n\"; gLMW.close();\n"
                "cdDBaseMemoReader gLMR = new cdDBaseMemoReader(); gLMR.open(\"" +
                base +
                "\");\n"
                "char[*] gLMO = new char[0]; gLMR.getMemoAt(2, gLMO); 0 <: gLMO.top1() + 1 <: \"\\n\";\n"
                "gLMR.getMemoAt(3, gLMO);"),
            "12\n504\nerror: Invalid Memo File (MEMO)");
  auto m = bytesOf(base + ".DBT");
  ASSERT_EQ(m.size(), 3u * 512);
  EXPECT_EQ(m[0], 4);
  // A stored length beyond the end of the file gives what the file holds.
  m[512 + 4] = 0xFF;
  // The stored length was 512 and is now 0xFFFF, far more than the file holds. From byte 520,
  // where the first entry's text starts, to the end at 1536 there are 1016 bytes, so the second
  // entry is included in what comes back.
  m[512 + 5] = 0xFF;
  // The stream is a temporary that closes at the end of this statement, so the changed bytes are
  // in the file before the script opens it again.
  std::ofstream(base + ".DBT", std::ios::binary)
      .write(reinterpret_cast<char *>(m.data()), static_cast<long>(m.size()));
  EXPECT_EQ(run("gLMR.close(); gLMR.open(\"" + base +
                "\"); gLMR.getMemoAt(1, gLMO); 0 <: gLMO.top1() + 1 <: \"\\n\";"),
            "1016\n");
}

TEST_F(DBase, AnIndependentReaderReadsOurTables) {
  if (std::string(DBVIEW).empty() || std::string(DBVIEW).find("NOTFOUND") != std::string::npos)
    GTEST_SKIP() << "dbview is not installed (scripts/deps)";
  std::string t = path("plain.dbf");
  // The D and L fields are given length 0 and get their fixed widths on creation. The output below
  // shows this: the NIL date is eight blanks, and the logicals given as 1 and "no" take one
  // character each, T and F.
  EXPECT_EQ(run("cdDBaseFieldInfo[*] gLP = new cdDBaseFieldInfo[0];\n"
                "gLP[0] = ltField(\"TITLE\", 'C', 10, 0); gLP[1] = ltField(\"COUNT\", 'N', 6, 0);\n"
                "gLP[2] = ltField(\"PRICE\", 'F', 9, 3); gLP[3] = ltField(\"DAY\", 'D', 0, 0);\n"
                "gLP[4] = ltField(\"DONE\", 'L', 0, 0);\n"
                "cdDBase gLPT = new cdDBase(); gLPT.create(\"" +
                t +
                "\", gLP); gLPT.close();\n"
                "gLPT.open(\"" +
                t +
                "\", NIL, kCdWrite); gLPT.reset(); any[*] gLPR = new any[5];\n"
                "gLPR[0] = \"Apple\"; gLPR[1] = 12; gLPR[2] = 2.5; gLPR[3] = new cDateTime(2001, 12, 31); "
                "gLPR[4] = 1;\n"
                "gLPT.putNextRecord(gLPR);\n"
                "gLPR[0] = \"Pear\"; gLPR[1] = -345; gLPR[2] = 7; gLPR[3] = NIL; gLPR[4] = \"no\";\n"
                "gLPT.putNextRecord(gLPR); gLPT.close();"),
            "");
  std::string out = commandOutput(std::string(DBVIEW) + " -b -d '|' '" + t + "'");
  // An F field keeps no decimals.
  EXPECT_EQ(out, "Apple     |    12|        2|20011231|T|\nPear      |  -345|        7|        |F|\n");
  // The header's year is what the independent reader shows as this year.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string info = commandOutput(std::string(DBVIEW) + " -i '" + t + "'");
  // The slash before and the line end after tie the match to the year at the end of a date, so the
  // same digits elsewhere in the output do not count.
  EXPECT_NE(info.find("/" + std::to_string(local.tm_year + 1900) + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Number of recs: 2\n"), std::string::npos) << info;
}

} // namespace
