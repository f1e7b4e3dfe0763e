// A workbook of the 1904 date system counts its days from 1904: the reader
// moves a number to the days of the 1900 system (1462 more) when its format
// shows a calendar day, and leaves times of day and durations alone. "m"
// and "mm" are minutes after an hour or before a second; "mmm" and longer
// name the month wherever they stand.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/command.h"
#include "support/tempdir.h"
#include "xlsx/xlsxbook.h"

namespace {

struct FormatCase {
  const char *format;
  bool showsDay;
};

const FormatCase kCases[] = {
    {"h mmm", true},   {"hh mmmm", true},  {"mmm:ss", true},        {"mmm h:mm", true},     {"d", true},
    {"yy", true},      {"mmm", true},      {"h:mm", false},         {"mm:ss", false},       {"h mm", false},
    {"[h]:mm", false}, {"[mm]:ss", false}, {"0.0\" days\"", false}, {"hh:mm AM/PM", false},
};

TEST(XlsxDates, FormatsThatShowADayMoveA1904Number) {
  TempDir dir;
  const std::string book = dir.file("formats.xlsx");
  const std::string maker = dir.file("make.py");
  {
    std::ofstream py(maker);
    py << "import sys, openpyxl\n"
          "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
          "book = openpyxl.Workbook()\n"
          "book.epoch = CALENDAR_MAC_1904\n"
          "sheet = book.active\n"
          "for row, code in enumerate(sys.argv[2:], 1):\n"
          "    cell = sheet.cell(row=row, column=1, value=1.5)\n"
          "    cell.number_format = code\n"
          "book.save(sys.argv[1])\n";
  }
  std::string command = std::string(DEBIAN_PYTHON3) + " " + maker + " " + book;
  for (const FormatCase &c : kCases)
    command += " '" + std::string(c.format) + "'";
  ASSERT_EQ(commandOutput(command + " 2>&1"), "");
  dvxlsx::Book read = dvxlsx::readBook(book);
  ASSERT_EQ(read.sheets.size(), 1u);
  int row = 1;
  for (const FormatCase &c : kCases) {
    auto at = read.sheets[0].cells.find({row++, 1});
    ASSERT_NE(at, read.sheets[0].cells.end()) << c.format;
    EXPECT_EQ(at->second.number, c.showsDay ? 1463.5 : 1.5) << c.format;
  }
}

} // namespace
