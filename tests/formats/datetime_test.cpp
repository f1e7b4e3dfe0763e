// cQelDateTime: the calendar edge of 1752, setting, adding, rounding,
// truncating, comparing, differences and the Oracle form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/date.h"
#include "formats/datetime.h"
#include "formats/formatstest.h"

namespace {

// Opens the calendar helpers to the tests.
struct Calendar : cQelDateTime {
  using cQelDateTime::julianDay;
  using cQelDateTime::julToCalDate;
};

// Fixes the day numbering at the calendar change. 2 September 1752 was followed directly by 14
// September, so their Julian day numbers differ by one although the dates differ by twelve.
TEST(DateTimeCalendar, GregorianStartsOn14September1752) {
  EXPECT_EQ(Calendar::julianDay(1752, 9, 14), 2361222);
  EXPECT_EQ(Calendar::julianDay(1752, 9, 2), 2361221); // the Julian day before
  EXPECT_EQ(Calendar::julianDay(2000, 1, 1), 2451545);
  // Converting a day number to a date and back must give the same number. The list holds both
  // sides of the change and 5373484, which is 31 December 9999, the last day a value may have.
  for (int32_t jd : {2361221, 2361222, 2451545, 2460000, 5373484}) {
    short y, m, d;
    Calendar::julToCalDate(jd, &y, &m, &d);
    EXPECT_EQ(Calendar::julianDay(y, m, d), jd) << y << "-" << m << "-" << d;
  }
  // The year before 1 is not 0 in this calendar, so the helper raises an error instead of
  // computing a number.
  EXPECT_EQ(errorOf([] { Calendar::julianDay(0, 1, 1); }), "There is no year 0");
}

TEST(DateTimeCalendar, ValueZeroIsThursday14September1752) {
  cQelDateTime *dt = at(1752, 9, 14);
  // Values count seconds from midnight of this day, so the base itself is exactly zero.
  EXPECT_EQ(dt->mySecsFromBase, 0.0);
  // The two weekday methods differ by one: getDayOfTheWeek counts from Sunday as 0, giving 4 for
  // Thursday, and weekday counts from Sunday as 1, giving 5.
  EXPECT_EQ(dt->getDayOfTheWeek(), 4);
  EXPECT_EQ(dt->weekday(), 5);
  struct Case {
    int y, m, d, h, mi;
    double s;
    const char *error;
  } cases[] = {
      {1752, 9, 30, 0, 0, 0, ""},
      {1752, 9, 13, 0, 0, 0, "Attempt to set cDateTime to an invalid date: 09/13/1752  0:0:0"},
      {1752, 8, 20, 0, 0, 0, "Attempt to set cDateTime to an invalid date: 08/20/1752  0:0:0"},
      {1752, 9, 31, 0, 0, 0, "Attempt to set cDateTime to an invalid date: 09/31/1752  0:0:0"},
      {2001, 2, 29, 0, 0, 0, "Attempt to set cDateTime to an invalid date: 02/29/2001  0:0:0"},
      {2000, 2, 29, 23, 59, 59.5, ""},
      {2000, 1, 1, 24, 0, 0, "Attempt to set cDateTime to an invalid date: 01/01/2000  24:0:0"},
      {2000, 1, 1, 0, 0, 60, "Attempt to set cDateTime to an invalid date: 01/01/2000  0:0:60"},
      {10000, 1, 1, 0, 0, 0, "Attempt to set cDateTime to an invalid date: 01/01/10000  0:0:0"},
  };
  // An empty expected text means the value is accepted. Hour 24 and second 60 are refused here,
  // although reading 24:00 from text with HH24 is accepted as hour 0.
  for (const Case &c : cases)
    EXPECT_EQ(errorOf([&] { at(c.y, c.m, c.d, c.h, c.mi, c.s); }), c.error)
        << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateTimeCalendar, LastMomentOfYear9999CannotMoveOn) {
  // Half a second more would reach the year 10000, so this is a value just inside the upper limit.
  cQelDateTime *dt = at(9999, 12, 31, 23, 59, 59.5);
  double before = dt->mySecsFromBase;
  EXPECT_EQ(errorOf([&] { dt->addSecs(0.5); }), "Adding 0.5 seconds results in an invalid cDateTime object.");
  EXPECT_EQ(errorOf([&] { dt->addDays(1); }), "Adding 1 days results in an invalid cDateTime object.");
  // A refused addition must leave the seconds untouched; a caller may catch the error and go on
  // using the value.
  EXPECT_EQ(dt->mySecsFromBase, before);
  cQelDateTime *first = at(1752, 9, 14);
  // The base day is the lower limit, so one minute back from zero is refused as well.
  EXPECT_EQ(errorOf([&] { first->addMins(-1); }),
            "Adding -1 minutes results in an invalid cDateTime object.");
  // NaN compares false with both limits, so it needs a refusal of its own kind and cannot be left
  // to two plain range comparisons.
  EXPECT_EQ(errorOf([&] { first->addSecs(NAN); }),
            "Adding nan seconds results in an invalid cDateTime object.");
}

TEST(DateTimeCalendar, TwoDigitYearsFollowTheCenturyRule) {
  struct Case {
    const char *method;
    int16_t origin;
    int year, expected;
  } cases[] = {
      {nullptr, 0, 5, 1905},
      {"FixedWindow", 30, 0, 2000},
      {"FixedWindow", 30, 29, 2029},
      {"FixedWindow", 30, 30, 1930},
      {"FixedWindow", 30, 99, 1999},
      {"SlidingWindow", -50, 75, 2075},
      {"SlidingWindow", -50, 76, 1976},
      {"SlidingWindow", -50, 0, 2000},
      {"Other", 30, 5, 1905},
  };
  // FixedWindow with 30 puts 30 to 99 in the 1900s and 0 to 29 in the 2000s. SlidingWindow with
  // -50 starts fifty years before the current year: from 2026 the window is 1976 to 2075, so 75
  // becomes 2075 and 76 becomes 1976. An unknown method acts as no rule.
  for (const Case &c : cases) {
    CenturyRule rule(c.method, c.origin);
    // The year goes in as a number, not as text, so the rule holds for numeric years under 100
    // too.
    EXPECT_EQ(at(c.year, 6, 1)->year(), c.expected) << (c.method ? c.method : "none") << " " << c.year;
  }
}

// ---- Adding -------------------------------------------------------------------------------

TEST(DateTimeAdding, MonthsAndYearsKeepTheDayOrRefuseIt) {
  // Only 29 February in a common year moves on, to 1 March; a 30 or 31 that the target month lacks
  // is refused. Months carry into the year in both directions: January 2001 less 13 months is
  // December 1999, and December 2001 plus 25 is January 2004. Taking 1950 years from 2001 leaves
  // 51, which is then read as 1951.
  struct Case {
    int y, m, d, years, months;
    const char *result; // or the error
  } cases[] = {
      {2000, 2, 29, 1, 0, "2001-03-01 00:00:0"},
      {2000, 2, 29, 4, 0, "2004-02-29 00:00:0"},
      {2001, 1, 29, 0, 1, "2001-03-01 00:00:0"},
      {2001, 1, 15, 0, -13, "1999-12-15 00:00:0"},
      {2001, 11, 30, 0, 3, "Adding 3 months results in an invalid cDateTime object (02/30/2002)"},
      {2001, 12, 15, 0, 1, "2002-01-15 00:00:0"},
      {2001, 12, 15, 0, 25, "2004-01-15 00:00:0"},
      {2001, 1, 31, 0, 1, "Adding 1 months results in an invalid cDateTime object (02/31/2001)"},
      {2001, 3, 31, 0, 1, "Adding 1 months results in an invalid cDateTime object (04/31/2001)"},
      {2001, 1, 1, -1950, 0, "1951-01-01 00:00:0"}, // a year of 0 to 99 takes the century
      {2001, 1, 1, -2002, 0, "Adding -2002 years results in an invalid cDateTime object (01/01/-001)"},
      {2001, 1, 1, 8000, 0, "Adding 8000 years results in an invalid cDateTime object (01/01/10001)"},
  };
  for (const Case &c : cases) {
    cQelDateTime *dt = at(c.y, c.m, c.d);
    double before = dt->mySecsFromBase;
    // A row uses either years or months; the months count only when its years are zero.
    std::string error = errorOf([&] { c.years ? dt->addYears(c.years) : dt->addMonths(c.months); });
    if (!error.empty()) {
      EXPECT_EQ(error, c.result);
      // After a refusal the stored seconds must be bit for bit the old ones.
      EXPECT_EQ(dt->mySecsFromBase, before);
    } else {
      EXPECT_EQ(show(dt), c.result);
    }
  }
}

TEST(DateTimeAdding, AddTimeAddsEachNonZeroPart) {
  // A refused part leaves the whole value as it was.
  cQelDateTime *dt = at(2000, 1, 31, 22, 0, 0);
  // The message names 2001, which shows that the year was already added when the month failed. The
  // check after it shows that this earlier step was undone.
  EXPECT_EQ(errorOf([&] { dt->addTime(1, 1, 1, 3, 30, 15.5); }),
            "Adding 1 months results in an invalid cDateTime object (02/31/2001)");
  EXPECT_EQ(show(dt), "2000-01-31 22:00:0");
  dt = at(2000, 1, 15, 22, 0, 0);
  // One year, month and day lead to 16 February 2001 at 22:00, and 3 hours 30 minutes cross
  // midnight to 01:30 on the 17th. NaN seconds are skipped here, whereas addSecs refuses them.
  dt->addTime(1, 1, 1, 3, 30, NAN);
  EXPECT_EQ(show(dt), "2001-02-17 01:30:0");
}

// ---- Rounding and truncating --------------------------------------------------------------

TEST(DateTimeRounding, RoundsAndTruncatesAcrossBoundaries) {
  // Months round up from the 16th and years from 1 July, whatever the length of the month or year.
  // Weeks begin on Sunday: Wednesday morning goes back and Thursday morning goes on. Half an hour,
  // half a minute and half a second round up, and a carry may run through to the next year, as
  // 23:59:59.5 on 31 December does.
  struct Case {
    const char *start; // YYYY-MM-DD HH:MI:SS
    bool round;
    int32_t precision;
    const char *result;
  } cases[] = {
      {"2001-01-15 10:00:00", true, cMonths, "2001-01-01 00:00:0"},
      {"2001-01-16 10:00:00", true, cMonths, "2001-02-01 00:00:0"},
      {"2001-12-20 00:00:00", true, cMonths, "2002-01-01 00:00:0"},
      {"2001-07-01 00:00:00", true, cYears, "2002-01-01 00:00:0"},
      {"2001-06-30 00:00:00", true, cYears, "2001-01-01 00:00:0"},
      {"2001-12-31 20:00:00", true, cDays, "2002-01-01 00:00:0"},
      {"2001-01-03 09:00:00", true, cWeeks, "2000-12-31 00:00:0"}, // Wednesday back to Sunday
      {"2001-12-27 09:00:00", true, cWeeks, "2001-12-30 00:00:0"}, // Thursday on to Sunday
      {"2001-02-22 09:00:00", true, cWeeks, "2001-02-25 00:00:0"},
      {"2001-03-01 09:00:00", true, cWeeks, "2001-03-04 00:00:0"},
      {"2001-12-31 23:30:00", true, cHours, "2002-01-01 00:00:0"},
      {"2001-12-31 23:59:30", true, cMins, "2002-01-01 00:00:0"},
      {"2001-12-31 23:59:59.5", true, cSecs, "2002-01-01 00:00:0"},
      {"2001-12-31 23:59:59.4", true, cSecs, "2001-12-31 23:59:59"},
      {"2021-03-02 10:11:12.5", false, cWeeks, "2021-02-28 00:00:0"},
      {"2020-01-02 10:11:12.5", false, cWeeks, "2019-12-29 00:00:0"},
      {"2020-05-17 10:11:12.5", false, cYears, "2020-01-01 00:00:0"},
      {"2020-05-17 10:11:12.5", false, cMonths, "2020-05-01 00:00:0"},
      {"2020-05-17 10:11:12.5", false, cDays, "2020-05-17 00:00:0"},
      {"2020-05-17 10:11:12.5", false, cHours, "2020-05-17 10:00:0"},
      {"2020-05-17 10:11:12.5", false, cMins, "2020-05-17 10:11:0"},
      {"2020-05-17 10:11:12.5", false, cSecs, "2020-05-17 10:11:12"},
  };
  for (const Case &c : cases) {
    // The third argument asks for strict reading, so a mistyped start value fails instead of being
    // read loosely.
    cQelDateTime *dt = cQelDateTime::create(anyArgs({Any(c.start), Any("YYYY-MM-DD HH24:MI:SS"), Any(1)}));
    if (c.round)
      dt->round(c.precision);
    else
      dt->truncate(c.precision);
    EXPECT_EQ(show(dt), c.result) << c.start << (c.round ? " round " : " truncate ") << c.precision;
  }
  cQelDateTime *dt = at(2001, 1, 1);
  // 7 and -1 lie outside the known precisions, and each method names itself in its error.
  EXPECT_EQ(errorOf([&] { dt->round(7); }), "Illegal precision used in cDateTime::round");
  EXPECT_EQ(errorOf([&] { dt->truncate(-1); }), "Illegal precision used in cDateTime::truncate");
}

// ---- Comparing and differences --------------------------------------------------------------

TEST(DateTimeCompare, ValuesWithinAMicrosecondAreEqual) {
  cQelDateTime *a = at(2001, 1, 1);
  // A double near 7.8e9 seconds moves in steps of about 0.95 microseconds. Adding half a
  // microsecond therefore lands one step up, which must still count as equal.
  cQelDateTime *b = cQelDateTime::create(anyArgs({Any(a->mySecsFromBase + 0.0000005)}));
  // Ten microseconds is clearly beyond the tolerance, so the order of the two values shows again.
  cQelDateTime *c = cQelDateTime::create(anyArgs({Any(a->mySecsFromBase + 0.00001)}));
  EXPECT_TRUE(a->isEqual(b));
  EXPECT_FALSE(a->isBefore(b));
  EXPECT_FALSE(a->isAfter(b));
  EXPECT_TRUE(a->isBefore(c));
  EXPECT_TRUE(c->isAfter(a));
  // Comparing and computing report a null argument in different words, so both are checked.
  EXPECT_EQ(errorOf([&] { a->isEqual(nullptr); }), "Attempt to compare NIL cDateTime object");
  EXPECT_EQ(errorOf([&] { a->timeDifferenceFrom(nullptr, cSecs, 0); }),
            "Attempt to compute with NIL cDateTime object");
}

TEST(DateTimeCompare, DifferencesByPrecision) {
  cQelDateTime *a = at(2000, 1, 15), *b = at(2000, 3, 15);
  // The result is positive when the argument is the later of the two, and swapping them only
  // changes the sign.
  EXPECT_DOUBLE_EQ(a->timeDifferenceFrom(b, cMonths, 0), 2);
  EXPECT_DOUBLE_EQ(b->timeDifferenceFrom(a, cMonths, 0), -2);
  // 16 days are left in January, 29 follow in the leap February and 15 in March, which makes 60.
  EXPECT_DOUBLE_EQ(a->timeDifferenceFrom(b, cDays, 0), 60);
  // A difference in years is the one in months divided by 12, not a count of days.
  EXPECT_DOUBLE_EQ(a->timeDifferenceFrom(b, cYears, 0), 2.0 / 12);
  // The last argument asks for a whole number: 60 / 7 is about 8.57 and comes back as 9.
  EXPECT_DOUBLE_EQ(a->timeDifferenceFrom(b, cWeeks, 1), 9);
  cQelDateTime *c = at(2000, 3, 15), *d = at(2001, 3, 10);
  // Eleven full months lead from 15 March to 15 February. The remaining 23 days are divided by the
  // 28 days of that February.
  EXPECT_DOUBLE_EQ(c->timeDifferenceFrom(d, cMonths, 0), 12 - 1 + 23.0 / 28);
  EXPECT_DOUBLE_EQ(d->timeDifferenceFrom(c, cMonths, 0), -(12 - 1 + 23.0 / 28));
  EXPECT_EQ(errorOf([&] { a->timeDifferenceFrom(b, 9, 0); }), "cDateTime::year(): bad precision specifier");
}

// No part of a month difference is negative: the early day counts at most
// as the last day of the month it is counted into, and the time of day
// borrows a day.
TEST(DateTimeCompare, MonthDifferencesNeverCountNegativeDays) {
  // From 31 January one month leads to February, where day 31 counts as 28, so 1 March is one day
  // later, 1/28. From 15 January 10:00 to 15 February 09:00 it is one hour short of 31 days, 743
  // of 744 hours. The last row is 40 seconds over the seconds of a 31-day month.
  struct Case {
    cQelDateTime *early, *late;
    double months;
  } cases[] = {
      {at(2001, 1, 31), at(2001, 3, 1), 1 + 1.0 / 28},
      {at(2001, 1, 30), at(2001, 3, 1), 1 + 1.0 / 28},
      {at(2001, 1, 15, 10), at(2001, 2, 15, 9), 743.0 / 744},
      {at(2001, 1, 31, 10), at(2001, 3, 1, 9), 1 + 23.0 / (24 * 28)},
      {at(2001, 1, 1, 0, 0, 30), at(2001, 1, 1, 0, 1, 10), 40.0 / (86400 * 31)},
  };
  for (const Case &c : cases) {
    double m = c.early->diffInMonthsFrom(c.late);
    // The parts are divided and summed in floating point, so a tiny tolerance replaces exact
    // equality.
    EXPECT_NEAR(m, c.months, 1e-12) << show(c.early) << " to " << show(c.late);
    EXPECT_NEAR(c.late->diffInMonthsFrom(c.early), -c.months, 1e-12);
    EXPECT_GE(m, 0);
  }
}

// ---- Setting ------------------------------------------------------------------------------

TEST(DateTimeSet, ArgumentForms) {
  cQelDateTime *base = at(2001, 3, 5, 10, 30, 15);
  // The type of a single argument picks its meaning: a whole number is a year, while a double is
  // seconds from the base.
  EXPECT_EQ(show(cQelDateTime::create(anyArgs({Any(2001)}))), "2001-01-01 00:00:0");
  EXPECT_EQ(show(cQelDateTime::create(anyArgs({Any(2001), Any(static_cast<short>(3))}))),
            "2001-03-01 00:00:0");
  EXPECT_EQ(cQelDateTime::create(anyArgs({Any(-5.0)}))->mySecsFromBase, -5.0); // kept as given
  EXPECT_EQ(cQelDateTime::create(anyArgs({Any(kQelTypeDateTime, base)}))->mySecsFromBase,
            base->mySecsFromBase);
  cQelDate *date = cQelDate::create("3/5/2001");
  // A date made from text carries noon, yet the result is midnight: only its day is taken over.
  EXPECT_EQ(show(cQelDateTime::create(anyArgs({Any(kQelTypeDate, date)}))), "2001-03-05 00:00:0");
  cQelDate *none = cQelDate::create("");
  // The empty date has day number 0, far before the base day, and must be refused.
  EXPECT_NE(errorOf([&] { cQelDateTime::create(anyArgs({Any(kQelTypeDate, none)})); }), "");
  EXPECT_EQ(show(cQelDateTime::create(anyArgs({Any("25-Dec-2001")}))), "2001-12-25 00:00:0");
  EXPECT_EQ(show(cQelDateTime::create(anyArgs({Any("2001 12 25"), Any("YYYY MM DD")}))),
            "2001-12-25 00:00:0");
  const char *illegal = "Illegal argument passed to cDateTime::set";
  // No picture is guessed for a dashed date with the year in front, so the text alone cannot be
  // read. The same text would need a picture beside it, as in the case above.
  EXPECT_EQ(errorOf([] { cQelDateTime::create(anyArgs({Any("2001-12-25")})); }), illegal);
  // A float is not taken for the double form.
  EXPECT_EQ(errorOf([] { cQelDateTime::create(anyArgs({Any(1.5f)})); }), illegal);
  EXPECT_EQ(errorOf([] { cQelDateTime::create(anyArgs({Any()})); }), illegal);
  // Six numbers, from year to seconds, are the longest form; a seventh argument is refused.
  EXPECT_EQ(errorOf([] {
              cQelDateTime::create(anyArgs({Any(1), Any(2), Any(3), Any(4), Any(5), Any(6), Any(7)}));
            }),
            "Illegal args passed to set.");
  EXPECT_EQ(errorOf([] {
              cQelDateTime::create(anyArgs({Any(1), Any(2), Any(3), Any("x")}));
            }),
            "Illegal args passed to set.");
  // No arguments: now, in whole seconds.
  cQelDateTime *now = cQelDateTime::create(nullptr);
  // Equality with its own floor shows that the current time has no fraction.
  EXPECT_EQ(now->mySecsFromBase, std::floor(now->mySecsFromBase));
  EXPECT_GE(now->year(), 2024);
}

// ---- The Oracle form ----------------------------------------------------------------------

TEST(DateTimeOracle, SevenBytesRoundedToTheSecond) {
  cQelDateTime *dt = at(1752, 9, 14, 12, 30, 59.6);
  const char *bytes = dt->toOracleDate();
  // 59.6 seconds round up and carry, so the time is 12:31:00. The year is stored as 17 + 100 and
  // 52 + 100, month and day as they are, and hour, minute and second each plus 1.
  const unsigned char expected[] = {117, 152, 9, 14, 13, 32, 1};
  // The added 1 keeps midnight from producing a zero byte, which is why the length can be measured
  // with strlen. ASSERT stops the test before the loop could read past a shorter string.
  ASSERT_EQ(std::strlen(bytes), 7u);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << i;
  cQelDateTime *back = at(2000, 1, 1);
  back->setFromOracleDate(at(2026, 12, 14, 23, 59, 58)->toOracleDate());
  EXPECT_EQ(show(back), "2026-12-14 23:59:58");
  // Text shorter than the seven bytes and a null pointer give the same error.
  EXPECT_EQ(errorOf([&] { back->setFromOracleDate(text("abc")); }), "Illegal Oracle date string");
  EXPECT_EQ(errorOf([&] { back->setFromOracleDate(nullptr); }), "Illegal Oracle date string");
}

TEST(DateTimeOracle, PreCheckAcceptsYears1753To9999) {
  char y1752[] = "\x75\x98\x09\x0e\x01\x01\x01";
  char y1753[] = "\x75\x99\x01\x01\x01\x01\x01";
  char y9999[] = "\xc7\xc7\x0c\x1f\x01\x01\x01";
  // The bytes 0x75 and 0x98 are 117 and 152, so 1752. The whole of that year is refused, although
  // values from 14 September on can exist.
  EXPECT_EQ(Qel_DateTimePreCheck(y1752, 1), 0);
  EXPECT_EQ(Qel_DateTimePreCheck(y1753, 1), 1);
  // 0xc7 is 199, which gives 99 twice and so the year 9999, still accepted.
  EXPECT_EQ(Qel_DateTimePreCheck(y9999, 1), 1);
  EXPECT_EQ(Qel_DateTimePreCheck(text("1753-01-01"), 2), 1);
  EXPECT_EQ(Qel_DateTimePreCheck(text("1752-12-31"), 2), 0);
  // The second argument tells the form, 1 for Oracle bytes and 2 for text with the year in front.
  // An overlong year or an unknown form gives 0, not an error.
  EXPECT_EQ(Qel_DateTimePreCheck(text("99999999-01"), 2), 0);
  EXPECT_EQ(Qel_DateTimePreCheck(y1753, 3), 0);
  EXPECT_EQ(Qel_DateTimePreCheck(nullptr, 1), 0);
}

} // namespace
