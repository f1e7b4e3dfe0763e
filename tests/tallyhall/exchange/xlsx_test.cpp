// The spreadsheet automation object: workbooks it writes are read back by
// Python's zipfile and XML modules, and a workbook Python writes is read
// through it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/command.h"
#include "support/fsyncprobe.h"
#include "xlsx/xlsxauto.h"

namespace fs = std::filesystem;
using namespace dvxlsx;

namespace {

class Xlsx : public testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("xlsx-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    beginSession();
    app_ = createObject("Excel.Application");
    ASSERT_TRUE(app_);
    app_->invoke("DefaultFilePath", Call::Put, {Variant::ofText(dir_.string())});
    app_->invoke("SheetsInNewWorkbook", Call::Put, {Variant::ofNumber(1)});
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<Dispatch> get(const std::shared_ptr<Dispatch> &of, const char *name,
                                std::vector<Variant> args = {}) {
    Variant v = of->invoke(name, Call::Get, args);
    EXPECT_EQ(v.kind, Variant::Object) << name;
    return v.object;
  }
  std::string readBack(const fs::path &p) {
    return commandOutput(std::string("python3 ") + READ_XLSX + " " + p.string());
  }

  fs::path dir_;
  std::shared_ptr<Dispatch> app_;
};

TEST_F(Xlsx, ANewWorkbookIsKeptAtTheSessionsEndAndReadsBackIndependently) {
  auto book = app_->invoke("Workbooks", Call::Get, {}).object->invoke("Add", Call::Method, {}).object;
  ASSERT_TRUE(book);
  Variant table = Variant::ofTable(2, 3);
  table.at(0, 0) = Variant::ofText("Name");
  table.at(0, 1) = Variant::ofText("Fran\xc3\xa7oise");
  table.at(0, 2) = Variant::ofBoolean(true);
  table.at(1, 0) = Variant::ofNumber(-2.25);
  table.at(1, 2) = Variant::ofText("two\nlines");
  // The application's Cells and Range are those of the active sheet.
  auto first = get(app_, "Cells", {Variant::ofNumber(3), Variant::ofNumber(2)});
  auto last = get(app_, "Cells", {Variant::ofNumber(4), Variant::ofNumber(4)});
  auto range = get(app_, "Range", {Variant::ofObject(first), Variant::ofObject(last)});
  EXPECT_EQ(range->invoke("Address", Call::Get, {}).text, "$B$3:$D$4");
  range->invoke("Value", Call::Put, {table});
  EXPECT_EQ(get(get(app_, "ActiveSheet"), "UsedRange")->invoke("Address", Call::Get, {}).text, "$B$3:$D$4");

  // A file of that name is not overwritten: the next free one is taken.
  std::FILE *f = std::fopen((dir_ / "Book1.xlsx").c_str(), "w");
  std::fclose(f);
  std::vector<std::string> written = endSession();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(fs::path(written[0]), dir_ / "Book2.xlsx");
  EXPECT_EQ(readBack(dir_ / "Book2.xlsx"), "sheet\tSheet1\n"
                                           "B3\tName\n"
                                           "C3\tFran\xc3\xa7oise\n"
                                           "D3\tTRUE\n"
                                           "B4\t-2.25\n"
                                           "D4\ttwo\\nlines\n");
}

// Text assigned to cells is read as typed input: openpyxl finds numbers,
// dates and text, each shown as it was given, and numbers as they were
// typed to the last digit.
TEST_F(Xlsx, NumbersAndDatesGivenAsTextBecomeNumberAndDateCells) {
  const char *cases[][2] = {
      {"3.50", "A1\tn\t3.5\t0.00"},
      {"-12", "A2\tn\t-12\tGeneral"},
      {"0.125", "A3\tn\t0.125\t0.000"},
      {"1967-01-31", "A4\td\t1967-01-31\tyyyy-mm-dd"},
      {"7-Mar-2001", "A5\td\t2001-03-07\td-mmm-yyyy"},
      {"29-Feb-2000", "A6\td\t2000-02-29\tdd-mmm-yyyy"},
      // Codes and texts a number or date would not give back whole: past
      // 15 digits, any but the number's shortest writing.
      {"007", "A7\ts\t007\tGeneral"},
      {"9007199254740993", "A8\ts\t9007199254740993\tGeneral"},
      {"12.", "A9\ts\t12.\tGeneral"},
      {"1,5", "A10\ts\t1,5\tGeneral"},
      {" 12", "A11\ts\t 12\tGeneral"},
      {"2001-02-29", "A12\ts\t2001-02-29\tGeneral"},
      {"1900-01-15", "A13\ts\t1900-01-15\tGeneral"},
      {"Penny", "A14\ts\tPenny\tGeneral"},
      {"0.10000000000000001", "A15\ts\t0.10000000000000001\tGeneral"},
      // 16 and 17 digits that are the shortest writing of their double,
      // the number cell keeping every one of them.
      {"0.3333333333333333", "A16\tn\t0.3333333333333333\t0.0000000000000000"},
      {"27560.27083333333", "A17\tn\t27560.27083333333\t0.00000000000"},
      {"-0.30000000000000004", "A18\tn\t-0.30000000000000004\t0.00000000000000000"},
      {"1234567890123456", "A19\tn\t1234567890123456\tGeneral"},
      {"1000000000000000000000", "A20\tn\t1e+21\tGeneral"},
      {"100000000000000000000000", "A21\tn\t1e+23\tGeneral"},
      {"99999999999999991611392", "A22\tn\t1e+23\tGeneral"},
  };
  get(app_, "Workbooks")->invoke("Add", Call::Method, {});
  std::string expected;
  int row = 1;
  for (const auto &c : cases) {
    get(app_, "Cells", {Variant::ofNumber(row++), Variant::ofNumber(1)})
        ->invoke("Value", Call::Put, {Variant::ofText(c[0])});
    expected += std::string(c[1]) + "\n";
  }
  // As the spreadsheet program answers: the number, not the text typed.
  Variant back =
      get(app_, "Cells", {Variant::ofNumber(1), Variant::ofNumber(1)})->invoke("Value", Call::Get, {});
  EXPECT_EQ(back.kind, Variant::Number);
  EXPECT_EQ(back.number, 3.5);
  std::vector<std::string> written = endSession();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(commandOutput(std::string(DEBIAN_PYTHON3) + " " + CELL_TYPES + " " + written[0]), expected);
}

TEST_F(Xlsx, QuitAndSavedWorkbooksLeaveNothingBehind) {
  auto books = get(app_, "Workbooks");
  auto saved = books->invoke("Add", Call::Method, {}).object;
  get(app_, "Cells", {Variant::ofNumber(1), Variant::ofNumber(1)})
      ->invoke("Value", Call::Put, {Variant::ofNumber(1)});
  saved->invoke("Saved", Call::Put, {Variant::ofBoolean(true)});
  EXPECT_TRUE(endSession().empty());

  beginSession();
  auto app = createObject("Excel.Application");
  app->invoke("DefaultFilePath", Call::Put, {Variant::ofText(dir_.string())});
  get(app, "Workbooks")->invoke("Add", Call::Method, {});
  get(app, "Cells", {Variant::ofNumber(1), Variant::ofNumber(1)})
      ->invoke("Value", Call::Put, {Variant::ofText("x")});
  app->invoke("Quit", Call::Method, {});
  EXPECT_TRUE(endSession().empty());
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_THROW(app->invoke("Workbooks", Call::Get, {}), Error);
}

// A saved workbook survives a crash: its bytes are on disk before it takes
// the old file's place, and the folder that names it after.
TEST_F(Xlsx, ASavedWorkbookIsSyncedBeforeItsRename) {
  auto book = get(app_, "Workbooks")->invoke("Add", Call::Method, {}).object;
  get(app_, "Cells", {Variant::ofNumber(1), Variant::ofNumber(1)})
      ->invoke("Value", Call::Put, {Variant::ofNumber(7)});
  const fs::path path = dir_ / "export.xlsx";
  std::FILE *old = std::fopen(path.c_str(), "w");
  std::fclose(old);
  const FsyncProbe probe;
  book->invoke("SaveAs", Call::Method, {Variant::ofText(path.string())});
  const int file = probe.lastSyncOf(path), folder = probe.lastSyncOf(dir_);
  EXPECT_GE(file, 0) << "the workbook was not synced";
  EXPECT_GT(folder, file) << "its folder was not synced after it";
  EXPECT_EQ(readBack(path), "sheet\tSheet1\nA1\t7\n");
  endSession();
}

TEST_F(Xlsx, AWorkbookWrittenByAnotherProgramIsRead) {
  fs::path p = dir_ / "other.xlsx";
  ASSERT_EQ(commandOutput(std::string("python3 ") + MAKE_XLSX + " " + p.string()), "");
  auto book = get(app_, "Workbooks")->invoke("Open", Call::Method, {Variant::ofText(p.string())}).object;
  ASSERT_TRUE(book);
  auto sheet = get(book, "ActiveSheet");
  EXPECT_EQ(sheet->invoke("Name", Call::Get, {}).text, "Coins");
  auto used = get(sheet, "UsedRange");
  EXPECT_EQ(used->invoke("Address", Call::Get, {}).text, "$A$1:$D$4");
  Variant v = used->invoke("Value", Call::Get, {});
  ASSERT_EQ(v.kind, Variant::Table);
  ASSERT_EQ(v.rows, 4);
  ASSERT_EQ(v.cols, 4);
  EXPECT_EQ(v.at(0, 0).text, "ID #");
  EXPECT_EQ(v.at(0, 2).text, "Year"); // the cell without a reference follows B1
  EXPECT_EQ(v.at(0, 3).text, "Mint");
  EXPECT_EQ(v.at(1, 0).number, 7);
  EXPECT_EQ(v.at(1, 1).text, "Fran\xc3\xa7"
                             "e"); // the phonetic run is not part of it
  EXPECT_EQ(v.at(1, 3).kind, Variant::Boolean);
  EXPECT_EQ(v.at(2, 0).kind, Variant::Empty);
  EXPECT_EQ(v.at(3, 0).number, -2.25);
  EXPECT_EQ(v.at(3, 2).text, "2100");
  // A single cell is a plain value; a range's Range is relative to it.
  Variant one = get(used, "Range", {Variant::ofText("$C$2")})->invoke("Value", Call::Get, {});
  EXPECT_EQ(one.kind, Variant::Number);
  EXPECT_EQ(one.number, 40000);
  // An opened workbook is never written back by the session's end.
  EXPECT_TRUE(endSession().empty());
}

// openpyxl writes the same rows in the 1900 and the 1904 date system: the
// dates and moments give the same day numbers either way (1960-01-01 is
// 21916), as the spreadsheet program's Value gives them; numbers that are
// not dates, one shown with "days" in quotes among them, and times of day
// and durations, which count no days ("h:mm AM/PM", "mm:ss", "[h]:mm"),
// stay as they are.
TEST_F(Xlsx, WorkbooksInThe1904DateSystemGiveTheDaysOfThe1900System) {
  std::vector<Variant> tables;
  for (const char *system : {"1900", "1904"}) {
    fs::path p = dir_ / (std::string("dated") + system + ".xlsx");
    ASSERT_EQ(
        commandOutput(std::string(DEBIAN_PYTHON3) + " " + MAKE_DATED_XLSX + " " + p.string() + " " + system),
        "");
    auto book = get(app_, "Workbooks")->invoke("Open", Call::Method, {Variant::ofText(p.string())}).object;
    ASSERT_TRUE(book);
    tables.push_back(get(get(book, "ActiveSheet"), "UsedRange")->invoke("Value", Call::Get, {}));
    ASSERT_EQ(tables.back().kind, Variant::Table) << system;
    ASSERT_EQ(tables.back().rows, 4) << system;
  }
  const double expected[3][6] = {{21916, 1e-07, 42, 0.5, 1.5, 36526.5},
                                 {27560, 0.1234567, 7, 0.75, 2.25, 27560.25},
                                 {36585, 2.5e-06, 1462, 0.0015625, 0.125, 21916.75}};
  for (const Variant &v : tables) {
    ASSERT_EQ(v.cols, 7);
    for (int r = 1; r < 4; ++r)
      for (int c = 1; c < 7; ++c)
        EXPECT_EQ(v.at(r, c).number, expected[r - 1][c - 1]) << "row " << r << ", column " << c;
  }
  EXPECT_TRUE(endSession().empty());
}

TEST_F(Xlsx, BadFilesAddressesAndMembersAreErrors) {
  fs::path p = dir_ / "not.xlsx";
  std::FILE *f = std::fopen(p.c_str(), "w");
  std::fputs("plain text", f);
  std::fclose(f);
  auto books = get(app_, "Workbooks");
  EXPECT_THROW(books->invoke("Open", Call::Method, {Variant::ofText(p.string())}), Error);
  EXPECT_THROW(books->invoke("Open", Call::Method, {Variant::ofText((dir_ / "none.xlsx").string())}), Error);
  books->invoke("Add", Call::Method, {});
  for (const char *bad : {"A0", "1A", "$$A1", "AAAA1", "A1:", "A99999999"})
    EXPECT_THROW(app_->invoke("Range", Call::Get, {Variant::ofText(bad)}), Error) << bad;
  EXPECT_THROW(app_->invoke("Cells", Call::Get, {Variant::ofNumber(0), Variant::ofNumber(1)}), Error);
  EXPECT_THROW(app_->invoke("NoSuchMember", Call::Get, {}), Error);
  EXPECT_THROW(app_->invoke("Visible", Call::Put, {Variant::ofText("yes")}), Error);
  EXPECT_EQ(createObject("Word.Application"), nullptr);
  app_->invoke("Quit", Call::Method, {});
  endSession();
}

} // namespace
