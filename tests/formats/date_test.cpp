// cQelDate: the day-only date, its first day, text form and full years.
#include <gtest/gtest.h>

#include "corelang/mathbi.h"
#include "formats/date.h"
#include "formats/formatstest.h"

namespace {

// Exercises the day-only date class from text, day-month-year parts and Oracle bytes through to
// its printed form. Text goes through create, which stores a day number and a time in seconds; the
// accessors, AsString and yearsUntil then read that state back. Refused input is caught with
// errorOf, which hands back the message, empty when nothing was raised.
TEST(Date, FirstAcceptedDayIs14September1752) {
  cQelDate *first = cQelDate::create("9/14/1752");
  EXPECT_EQ(first->myDate, 2361222);
  // 43200 is 12 * 3600: a date made from text stands at noon of its day.
  EXPECT_EQ(first->mySeconds, 43200);
  EXPECT_EQ(errorOf([] { cQelDate::create("9/13/1752"); }),
            "9/13/1752 is an illegal value for cDate as it represents a day before Sept. 14, 1752");
  // Parts carry over: month 13 of 2001 is January 2002.
  cQelDate *carried = cQelDate::create("13/1/2001");
  EXPECT_EQ(carried->year(), 2002);
  EXPECT_EQ(carried->month(), 1);
}

TEST(Date, TextFormDropsThe1900s) {
  struct Case {
    const char *text, *shown;
    int day, month, year;
  } cases[] = {
      {"12/25/05", "12/25/5", 25, 12, 1905},
      {"12/25/2005", "12/25/2005", 25, 12, 2005},
      {"1/2/1999", "1/2/99", 2, 1, 1999},
  };
  // The printed year is the year less 1900 without padding, so 1905 gives 5, while 2005 stays
  // whole.
  for (const Case &c : cases) {
    cQelDate *d = cQelDate::create(c.text);
    EXPECT_STREQ(d->AsString(), c.shown);
    EXPECT_EQ(d->day(), c.day);
    EXPECT_EQ(d->month(), c.month);
    EXPECT_EQ(d->year(), c.year);
  }
  cQelDate *none = cQelDate::create("");
  EXPECT_EQ(none->myDate, 0);
  short d, m, y;
  // The parts of day number 0 come from the converter itself, so the empty date is only required
  // to agree with it.
  Qel_LongToDMY(0, &d, &m, &y);
  EXPECT_EQ(none->Day(), d);
  EXPECT_EQ(none->Month(), m);
  EXPECT_EQ(none->Year(), y);
}

TEST(Date, FullYearsInEitherOrder) {
  cQelDate *leap = cQelDate::create("2/29/2000");
  cQelDate *before = cQelDate::create("2/28/2001");
  cQelDate *after = cQelDate::create("3/1/2001");
  EXPECT_EQ(leap->yearsUntil(before), 0);
  EXPECT_EQ(before->yearsUntil(leap), 0);
  // A year from 29 February is complete on 1 March, not on 28 February.
  EXPECT_EQ(leap->yearsUntil(after), 1);
  EXPECT_EQ(after->yearsUntil(leap), 1);
  EXPECT_EQ(leap->yearsUntil(leap), 0);
  EXPECT_EQ(leap->CompareTo(after), -1);
  EXPECT_EQ(after->CompareTo(leap), 1);
  EXPECT_NE(errorOf([&] { leap->yearsUntil(nullptr); }), "");
}

TEST(Date, FromOracleBytesAndParts) {
  // Century and year are stored plus 100: 120 and 101 give 20 and 01, so 2001.
  unsigned char bytes[] = {120, 101, 3, 5, 1, 1, 1};
  EXPECT_STREQ(Qel_DateFromOracleDate(bytes)->AsString(), "3/5/2001");
  EXPECT_STREQ(Qel_DateFromDMY(5, 3, 1905)->AsString(), "3/5/5");
  EXPECT_GE(cQelDate::cToday()->year(), 2024);
}

} // namespace
