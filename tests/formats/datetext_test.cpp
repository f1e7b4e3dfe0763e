// cQelDateTime's text forms: pictures and their tokens, writing, reading in
// lenient and strict mode, and the likely-format guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/datetime.h"
#include "formats/formatstest.h"

namespace {

// Drives the picture language of cQelDateTime in both directions. A picture is first split into
// tokens; toString writes a value token by token, and setFromStrings reads text back by the same
// tokens, leniently or strictly. When no picture is given, parseAsLikelyFormat proposes one from
// the look of the input. Two-digit years depend on a century rule and a current year that are set
// outside the value, so tests that read such years set up a CenturyRule first.
std::vector<std::string> tokensOf(const char *picture) {
  cQelArray *a = cQelDateTime::gatherTokens(picture);
  std::vector<std::string> out;
  for (int32_t i = 0; i < a->nElements(); ++i)
    out.emplace_back(a->getString(i));
  return out;
}

TEST(DateTimeText, PicturesSplitIntoTokensOnce) {
  using V = std::vector<std::string>;
  // SS.S stays one token instead of splitting at the dot, and separators become tokens of their
  // own.
  EXPECT_EQ(tokensOf(kQelDefaultDateTimePicture), (V{"Dy", " ", "Fm", "MM", "/", "DD", "/", "YYYY", " ", "Fm",
                                                     "HH", ":", "MI", ":", "SS.S", "pm"}));
  // Tokens match in either case but keep their spelling, because the case later decides between
  // MARCH, March and march.
  EXPECT_EQ(tokensOf("Month mon hh24:min"), (V{"Month", " ", "mon", " ", "hh24", ":", "min"}));
  // Q is a token, and the letters after it match nothing, so they fall out one by one as literals.
  // Writing then gives 4uarter for October.
  EXPECT_EQ(tokensOf("Quarter"), (V{"Q", "u", "a", "r", "t", "e", "r"}));
  EXPECT_EQ(tokensOf(""), V{});
  // This compares pointers: the same picture yields the same array, so a caller that changed it
  // would change it for later users too.
  EXPECT_EQ(cQelDateTime::gatherTokens("DD-MON"), cQelDateTime::gatherTokens("DD-MON")); // cached
}

TEST(DateTimeText, WritesEveryToken) {
  // The values sit on edges: the first day of the calendar with a fraction of a second, the hour
  // after midnight, which a 12-hour clock writes as 12, and noon in the last quarter.
  cQelDateTime *sep = at(1752, 9, 14, 13, 5, 7.25);
  cQelDateTime *mar = at(2001, 3, 5, 0, 7, 0);
  cQelDateTime *oct = at(2001, 10, 31, 12, 0, 30);
  struct Case {
    cQelDateTime *value;
    const char *picture, *expected;
  } cases[] = {
      {sep, "", "Thu 9/14/1752 1:05:07.25pm"},
      {mar, "DD-MON-YYYY", "05-MAR-2001"},
      {mar, "Day, Month DD", "Monday, March 05"},
      {mar, "DAY day DY dy MONTH month Mon mon", "MONDAY monday MON mon MARCH march Mar mar"},
      {mar, "yyyy YyYy yy", "2001 2001 01"},
      {mar, "Q", "1"},
      {oct, "Q", "4"},
      {oct, "Quarter", "4uarter"},
      {mar, "HH HH12 HH24 AM am A.M. a.m. aM", "12 12 00 AM am A.M. a.m. AM"},
      {oct, "HH HH12 HH24 PM pm P.M. p.m. Pm", "12 12 12 PM pm P.M. p.m. PM"},
      {mar, "FmDD FmMM FmHH24 FmMI MI", "5 3 0 7 07"},
      {oct, "SS SS.S FmSS.S", "30 30 30"},
      {mar, "SS.S", "00"},
      {mar, "CYY xx ZZ rr mONTH", "CYY xx ZZ rr mONTH"},
      {mar, "at 5", "at 5"},
  };
  // An empty picture stands for the default one. Fm strips the leading zero of the next element
  // only, so FmMI MI writes 7 07.
  for (const Case &c : cases)
    EXPECT_EQ(std::string(c.value->toString(text(c.picture))), c.expected) << c.picture;
  EXPECT_STREQ(cQelDateTime::AsStringProc(mar), "05-MAR-2001 00:07:00");
  // At exactly midnight the time is left out; seven minutes later it is written.
  EXPECT_STREQ(cQelDateTime::AsStringProc(at(2001, 3, 5)), "05-MAR-2001");
}

// The result of a parse, or its error.
std::string parsed(const char *input, const char *picture, int32_t strict) {
  // The start value is valid, so a parse that fails has something to leave behind and show is
  // reached only after success.
  cQelDateTime *dt = at(2000, 1, 1);
  std::string error = errorOf([&] { dt->setFromStrings(text(input), text(picture), strict); });
  return error.empty() ? show(dt) : error;
}

TEST(DateTimeText, ReadsLenientlyAndStrictly) {
  // With no method named, a two-digit year belongs to the 1900s, so 05 reads as 1905.
  CenturyRule noRule(nullptr, 0);
  struct Case {
    const char *input, *picture;
    int32_t strict;
    const char *expected;
  } cases[] = {
      {"3/4/05", "MM/DD/YY", 0, "1905-03-04 00:00:0"},
      {"3/4/05", "MM/DD/YY", 1, "1905-03-04 00:00:0"},
      {"3-4-05", "MM/DD/YY", 0, "1905-03-04 00:00:0"},
      {"3-4-05", "MM/DD/YY", 1, "Literal ('/') in format string does not appear in input string."},
      {"05-Mar-2001 10:30 PM", "DD-MON-YYYY HH:MI AM", 0, "2001-03-05 22:30:0"},
      {"05-Mar-2001 10:30 PM", "DD-MON-YYYY HH:MI AM", 1, "2001-03-05 22:30:0"},
      {"05-march-2001 12:30 a.m.", "DD-MONTH-YYYY HH:MI AM", 1, "2001-03-05 00:30:0"},
      {"05-Mar-2001 13:30 PM", "DD-MON-YYYY HH:MI AM", 0,
       "Illegal hour value (13) specified with AM/PM modifier"},
      {"05-Mar-2001 10:30 XM", "DD-MON-YYYY HH:MI AM", 0, "No valid 'AM or PM' specification"},
      {"03/05/2001abc", "MM/DD/YYYY", 1,
       "Input string contains extra characters (abc) that did not match the format string."},
      {"03/05/2001abc", "MM/DD/YYYY", 0, "2001-03-05 00:00:0"},
      {"12/31/2001 24:00", "MM/DD/YYYY HH24:MI", 0, "2001-12-31 00:00:0"},
      {"02/30/2001", "MM/DD/YYYY", 0, "Attempt to set cDateTime to an invalid date: 02/30/2001  0:0:0"},
      {"x3/05/2001", "MM/DD/YYYY", 0, "MM: Cannot convert 'x3/05/2001' to a valid number."},
      {"Foo 05 2001", "MON DD YYYY", 0, "Could not convert input (Foo 05 2001) to format (MON)."},
      {"1999", "YYYY", 1, "1999-01-01 00:00:0"},
      {"0099", "YYYY", 0, "Cannot convert '0099' to a valid year"},
      {"01/01/99", "MM/DD/YYYY", 0, "1999-01-01 00:00:0"},
      {"01/01/ab", "MM/DD/YY", 0, "Cannot convert 'ab' to a valid year"},
      {"7F", "XX", 1, "2027-01-01 00:00:0"},
      {"7G", "XX", 1, "Cannot convert '7G' to a valid year"},
      {"1Z", "ZZ", 1, "1971-01-01 00:00:0"},
      {"101", "CYY", 1, "2001-01-01 00:00:0"},
      {"10:30:07.125", "HH:MI:SS", 1, "2000-01-01 10:30:7.125"},
      {"10:30:07 pm", "HH:MI:SSPM", 1, "2000-01-01 22:30:7"},
      {"10:30:07.1234567890123456789012345678901234567890123456789", "HH:MI:SS.S", 1,
       "2000-01-01 10:30:7.12346"},
      {"XX10", "FMHH", 1, "2000-01-01 10:00:0"},
  };
  // Strict reading insists on the literal characters and on using up the input, while lenient
  // reading lets 3-4-05 match slashes. XX reads the year in base 16 and ZZ in base 36, both
  // counted from 1900: 7F is 127, so 2027, and 1Z is 36 + 35 = 71, so 1971. CYY counts the same
  // way in decimal, 101 being 2001.
  for (const Case &c : cases) {
    // The year is rewritten only when the picture has no year letters and the result starts with
    // 20, which keeps error messages as they are and the table independent of the day it runs.
    std::string result = parsed(c.input, c.picture, c.strict);
    // A missing year is the current one.
    if (std::string(c.picture).find('Y') == std::string::npos &&
        std::string(c.picture).find('X') == std::string::npos &&
        std::string(c.picture).find('Z') == std::string::npos && result.rfind("20", 0) == 0)
      result.replace(0, 4, "2000");
    EXPECT_EQ(result, c.expected) << c.input << " with " << c.picture << (c.strict ? " (strict)" : "");
  }
}

// RR splits the two-digit years at 50 and compares halves, not distances. In 2026 the lower half
// stays in this century and 50 goes back to 1950; in 2075 the upper half stays and 49 goes on to
// 2149.
TEST(DateTimeText, RRPicksTheCenturyNearestNow) {
  CenturyRule pinned(nullptr, 0); // current year 2026
  EXPECT_EQ(parsed("49", "RR", 1), "2049-01-01 00:00:0");
  EXPECT_EQ(parsed("50", "RR", 1), "1950-01-01 00:00:0");
  // The argument counts from 1900, so 175 means 2075.
  Qel_DateTimeSetCurrentYear(175); // 2075
  EXPECT_EQ(parsed("49", "RR", 1), "2149-01-01 00:00:0");
  EXPECT_EQ(parsed("50", "RR", 1), "2050-01-01 00:00:0");
  // 126 is 2026 again, so the moved year does not stay in force.
  Qel_DateTimeSetCurrentYear(126);
}

TEST(DateTimeText, GuessesTheLikelyFormat) {
  struct Case {
    const char *input, *picture; // null: no guess
  } cases[] = {
      {"12/25/2001 10:30:15 pm", "MMDDYYYYHHMISSPM"},
      {"12/25/2001 10:30 a.m.", "MMDDYYYYHHMIA.M."},
      {"12/25/2001 10 P.M.", "MMDDYYYYHHP.M."},
      {"12/25/2001 x", "MMDDYYYY"},
      {"25-Dec-2001", "DDMONYYYY"},
      {"2001-12-25", nullptr},
      {"10:30 12/25/01", nullptr},
      {"05", "YY"},
      {"3/05", "MMYY"},
      {"Mar05", "MONYY"},
      {"030405", "MMDDYY"},
      {"20011225", "YYYYMMDD"},
      {"5-Dec-01", "DDMONYY"},
      {"Dec-2001 10:30", "MONYYYY"},
      {"12.25.2001", nullptr},
      {"", nullptr},
      {"123456789012", nullptr},
  };
  // A guess lists elements without separators, because lenient reading passes over those. Text
  // after the recognised part is ignored, as with the trailing x, and a time is kept only behind a
  // full date. A year in front is recognised in eight joined digits but not with dashes.
  for (const Case &c : cases) {
    char *guess = cQelDateTime::parseAsLikelyFormat(c.input);
    if (!c.picture)
      EXPECT_EQ(guess, nullptr) << c.input;
    else
      EXPECT_STREQ(guess, c.picture) << c.input;
  }
  // With a single text argument, create takes its picture from the guess, so the pm marker must
  // survive to turn 10 into 22.
  cQelDateTime *dt = cQelDateTime::create(anyArgs({Any("12/25/2001 10:30:15 pm")}));
  EXPECT_EQ(show(dt), "2001-12-25 22:30:15");
}

} // namespace
