// Specs, date specs, formats and the named specs and formats: fitting to a
// width, the buffer contract, date components and the text tables.
#include <gtest/gtest.h>

#include <string>

#include "corelang/array.h"
#include "corelang/dbllist.h"
#include "corelang/mathbi.h"
#include "formats/date.h"
#include "formats/datespec.h"
#include "formats/format.h"
#include "formats/formatstest.h"
#include "formats/numspec.h"
#include "formats/spec.h"

namespace {

// Turns values into text through single specs and through formats, which are lists of specs. A
// spec writes at a given position, stays below a limit and returns where the next one continues; a
// format passes one value along its list this way. The helpers here run a spec on a local buffer,
// build date values and look up named formats, so the tests can compare plain strings. Date specs
// take their words from arrays indexed by day, month or weekday and fall back to digits.
std::string write(cQelSpec *spec, Any value) {
  char buffer[256];
  spec->Apply(1, value, buffer, buffer + sizeof buffer);
  return buffer;
}

Any date(const char *mdy) { return Any(kQelTypeDate, cQelDate::create(mdy)); }

std::string named(const char *format, Any value) { return cQelFormat::cfMakeFormat(format)->apply(value); }

cQelArray *strings(int n) {
  // Element i reads t followed by i, so an output such as t4 shows which index was used.
  cQelArray *a = Qel_Array(kQelTypeString, n);
  for (int i = 0; i < n; ++i)
    a->set(Qel_CopyString(("t" + std::to_string(i)).c_str()), i);
  return a;
}

TEST(Spec, PadToWidth) {
  cQelCharsSpec *spec = Qel_NewCharsSpec("ab");
  // Two characters in a width of five leave three to pad, on the right unless told otherwise.
  spec->myWidth = 5;
  EXPECT_EQ(write(spec, Any()), "ab   ");
  spec->myPadOnLeft = 1;
  EXPECT_EQ(write(spec, Any()), "   ab");
  spec->myPadChar = '.';
  EXPECT_EQ(write(spec, Any()), "...ab");
  cQelCharsSpec *longer = Qel_NewCharsSpec("abcdef");
  // Text that does not fit is replaced over the full width, so a cut value cannot pass for a
  // complete one. Setting myTruncate takes precedence and cuts the text instead.
  longer->myWidth = 3;
  EXPECT_EQ(write(longer, Any()), "***");
  longer->myOverChar = '#';
  EXPECT_EQ(write(longer, Any()), "###");
  longer->myTruncate = 1;
  EXPECT_EQ(write(longer, Any()), "abc");
  // A text exactly as long as the width is neither padded nor replaced.
  longer->myWidth = 6;
  EXPECT_EQ(write(longer, Any()), "abcdef");
}

TEST(Spec, BufferFullContract) {
  cQelCharsSpec *spec = Qel_NewCharsSpec("abcdef");
  char buffer[8] = "zzzzzzz";
  // The limit is one past the last usable byte: four bytes hold three characters and the
  // terminator.
  char *at = spec->Apply(1, Any(), buffer, buffer + 4);
  EXPECT_EQ(at, nullptr);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'z'); // nothing written at the limit
  // A null position is passed through and nothing is written, so a chain of specs may run on after
  // one of them filled the buffer.
  EXPECT_EQ(spec->Apply(1, Any(), at, buffer + 4), nullptr);
  EXPECT_STREQ(buffer, "abc");
  // Specs one after another write on from each other's position.
  char chain[16];
  char *next = Qel_NewCharsSpec("ab")->Apply(1, Any(), chain, chain + sizeof chain);
  // The returned pointer stands on the terminator, which the next spec overwrites.
  ASSERT_EQ(next, chain + 2);
  Qel_NewCharsSpec("cd")->Apply(1, Any(), next, chain + sizeof chain);
  EXPECT_STREQ(chain, "abcd");
}

TEST(Spec, CharsBoolAndString) {
  EXPECT_EQ(write(cQelCharsSpec::create("abcdef", 2), Any()), "ab");
  EXPECT_EQ(write(cQelCharsSpec::create("abcdef", -1), Any()), "abcdef");
  EXPECT_EQ(write(cQelCharsSpec::create(nullptr, -1), Any()), "");
  // A length of -1 takes the whole text, but 3 is beyond the two characters of ab and trips the
  // assertion.
  EXPECT_NE(errorOf([] { cQelCharsSpec::create("ab", 3); }).find("Assert failed in spec"), std::string::npos);

  cQelBoolSpec *plain = cQelBoolSpec::create("", nullptr);
  // An empty text is stored as null, and null is what makes the spec write its default word.
  EXPECT_EQ(plain->myTrueStr, nullptr);
  EXPECT_EQ(write(plain, Any(1)), "True");
  EXPECT_EQ(write(plain, Any(0.0)), "False");
  EXPECT_EQ(write(plain, Any()), "False");
  // Whatever is not zero counts as true, not just 1.
  EXPECT_EQ(write(cQelBoolSpec::create("Oui", "Non"), Any(7)), "Oui");
  EXPECT_EQ(write(cQelBoolSpec::create("Oui", "Non"), Any(0)), "Non");

  cQelStringSpec *s = cQelStringSpec::create();
  EXPECT_EQ(write(s, Any("  mIxed \xE9t\xE9")), "  mIxed \xE9t\xE9");
  s->myCase = kQelCaseUpper;
  // Case changes touch ASCII letters only, so the byte 0xE9 passes through unchanged.
  EXPECT_EQ(write(s, Any("az AZ 09 \xE9")), "AZ AZ 09 \xE9");
  s->myCase = kQelCaseLower;
  EXPECT_EQ(write(s, Any("AZ az \xC9")), "az az \xC9");
  s->myCase = kQelCaseFirstUpper;
  // Leading white space is skipped to find the first letter, and later words keep their case.
  EXPECT_EQ(write(s, Any(" \tword word")), " \tWord word");
  // An unknown case setting leaves the text as it is.
  s->myCase = 9;
  EXPECT_EQ(write(s, Any("As Is")), "As Is");
  EXPECT_EQ(write(s, Any()), "");
  EXPECT_EQ(errorOf([&] { write(s, Any(3)); }), "Cannot convert Any variable of type long to type string");
  // The buffer has room for all 1500 characters, so the 999 that arrive show a limit inside the
  // string spec itself.
  std::string big(1500, 'x');
  char buffer[2000];
  s->Apply(1, Any(big.c_str()), buffer, buffer + sizeof buffer);
  EXPECT_EQ(std::string(buffer).size(), 999u);

  // The base class has no output of its own; a spec type that does not override Apply ends in this
  // error.
  cQelSpec *base = new cQelSpec();
  base->SetTypeID(kQelTypeSpec);
  EXPECT_EQ(errorOf([&] { write(base, Any(1)); }), "Abstract method cQelSpec::Apply called");
}

TEST(DateSpec, ComponentsAndTables) {
  // Without a digit count, years of the 1900s show two digits and 2001 stays whole. A count of 1
  // to 3 keeps that many last digits with their zeros, so 2 turns 2001 into 01.
  cQelYearSpec *year = Qel_NewYearSpec();
  EXPECT_EQ(write(year, date("1/1/1999")), "99");
  EXPECT_EQ(write(year, date("1/1/2001")), "2001");
  year->myDigits = 2;
  EXPECT_EQ(write(year, date("1/1/2001")), "01");
  year->myDigits = 3;
  EXPECT_EQ(write(year, date("9/20/1752")), "752");
  year->myDigits = 1;
  EXPECT_EQ(write(year, date("9/20/1752")), "2");
  year->myDigits = 5;
  // The count is checked when the spec is applied, not when the field is set.
  EXPECT_EQ(errorOf([&] { write(year, date("1/1/2001")); }),
            "Invalid number of year digits (5) in cfYearSpec: 0 to 4 are allowed");

  EXPECT_EQ(write(Qel_NewDaySpec(nullptr), date("3/5/2001")), "5");
  EXPECT_EQ(write(cQelSpec::cfMakeSpec("DayNumberTh"), date("3/5/2001")), "Fifth");
  EXPECT_EQ(write(cQelSpec::cfMakeSpec("DayNumberTh"), date("3/18/2001")), "Eighteenth");
  EXPECT_EQ(write(Qel_NewMonthSpec(nullptr), date("3/5/2001")), "3");
  // Weekdays count from Sunday as 0, and a text table is indexed the same way.
  EXPECT_EQ(write(Qel_NewWeekDaySpec(nullptr), date("3/4/2001")), "0"); // a Sunday

  // A null element falls back to digits for that component only.
  cQelArray *months = strings(13);
  // Months index the table directly, so element 3 is March and element 0 is unused; that is why
  // twelve months need 13 elements.
  months->set(static_cast<const char *>(nullptr), 3);
  cQelMonthSpec *month = cQelMonthSpec::create(months);
  EXPECT_EQ(write(month, date("3/5/2001")), "3");
  EXPECT_EQ(write(month, date("4/5/2001")), "t4");
  EXPECT_EQ(month->myTexts, months); // held, not copied
  auto *copy = static_cast<cQelMonthSpec *>(month->Copy());
  // Copy duplicates the array, unlike create, so a later change to the original table does not
  // reach the copied spec.
  EXPECT_NE(copy->myTexts, months);
  EXPECT_EQ(write(copy, date("4/5/2001")), "t4");
}

TEST(DateSpec, RefusedTextsAndValues) {
  // Month and weekday tables must have the exact size, while a day table may be longer than 32, as
  // the accepted 40 shows. Element type and number of dimensions are checked as well.
  EXPECT_EQ(errorOf([] { cQelMonthSpec::create(strings(12)); }),
            "MonthSpec texts must be a 1-dimensional array of 13 strings");
  EXPECT_EQ(errorOf([] { cQelWeekDaySpec::create(strings(8)); }),
            "WeekDaySpec texts must be a 1-dimensional array of 7 strings");
  EXPECT_EQ(errorOf([] { cQelDaySpec::create(strings(31)); }),
            "DaySpec texts must be a 1-dimensional array of at least 32 strings");
  EXPECT_EQ(errorOf([] { cQelDaySpec::create(Qel_Array(kQelTypeLong, 40)); }),
            "DaySpec texts must be a 1-dimensional array of at least 32 strings");
  EXPECT_EQ(errorOf([] { cQelDaySpec::create(Qel_Array(kQelTypeString, 32, 2)); }),
            "DaySpec texts must be a 1-dimensional array of at least 32 strings");
  EXPECT_EQ(errorOf([] { cQelDaySpec::create(strings(40)); }), "");
  // A date with a time is refused too: the specs take a cQelDate only, and the message gives the
  // type number of the value they received.
  EXPECT_EQ(errorOf([] { write(Qel_NewWeekDaySpec(nullptr), Any(kQelTypeDateTime, at(2001, 1, 1))); }),
            "Unexpected object of type 56 in cQelWeekDaySpec::Apply");
  EXPECT_EQ(errorOf([] { write(Qel_NewDaySpec(nullptr), Any(5)); }),
            "Unexpected object of type 12 in cQelDaySpec::Apply");
  EXPECT_EQ(errorOf([] { write(Qel_NewYearSpec(), Any("1/1/2001")); }),
            "Unexpected object of type 21 in cQelYearSpec::Apply");
  EXPECT_EQ(errorOf([] { write(Qel_NewMonthSpec(nullptr), Any()); }),
            "Unexpected object of type 1 in cQelMonthSpec::Apply");
}

TEST(Format, NamedFormats) {
  struct Case {
    const char *format, *date, *text;
  } cases[] = {
      {"FullDate", "12/25/2001", "Tuesday, December Twenty-Fifth, 2001"},
      {"InternationalDate", "12/25/2001", "25-DEC-2001"},
      {"DMYSlash", "12/25/2001", "25/12/2001"},
      {"DMYSlash", "12/25/1999", "25/12/99"},
      {"MDYSlash", "3/5/2001", "3/5/2001"},
      {"MDYDash", "3/5/1950", "3-5-50"},
      {"DMYDash", "3/5/1950", "5-3-50"},
      {"ShortDate", "1/1/1999", "Fri, Jan 1\\[UpCS]st\\[PopCS] '99"},
      {"MediumDate", "3/22/2003", "Saturday, March 22\\[UpCS]nd\\[PopCS] '03"},
      {"FrenchMediumDate", "7/14/1900", "Samedi, 14 Juillet 1900"},
      {"FrenchMediumDate", "2/13/2002", "Mercredi, 13 F\xE9vrier 2002"},
      {"FrenchMediumDate", "8/15/2002", "Jeudi, 15 Ao\xFBt 2002"},
      {"FrenchMonthShortName", "8/15/2002", "Aug"},
      {"DayDigitsTh", "8/11/2002", "11th"},
      {"DayDigitsTh", "8/23/2002", "23rd"},
      {"DayDigitsTh", "8/31/2002", "31st"},
      {"WeekDayShortName", "8/15/2002", "Thu"},
      {"FrenchWeekDayShortName", "8/15/2002", "Thu"},
      {"Year2", "8/15/1905", "05"},
      {"Year4", "8/15/1905", "1905"},
  };
  // Styles without a digit count drop the 1900s, so 1999 ends in 99, while 2001 is written in
  // full. The suffix rows include 11, which takes th although 1 and 31 take st.
  for (const Case &c : cases)
    EXPECT_EQ(named(c.format, date(c.date)), c.text) << c.format << " " << c.date;
  EXPECT_EQ(named("Number", Any(2.5)), "2.5");
  EXPECT_EQ(named("Integer", Any(2.7)), "3");
  EXPECT_EQ(named("Integer", Any(2.5)), "2"); // ties go to even, as dtoa rounds
  EXPECT_EQ(named("FixedPoint", Any(2)), "2.000000");
  EXPECT_EQ(named("Scientific", Any(250.0)), "2.5E2");
  EXPECT_EQ(named("YesNo", Any(1)), "Yes");
  EXPECT_EQ(named("TrueFalse", Any(0)), "False");
  EXPECT_EQ(named("String", Any("as is")), "as is");
  cQelFormat *number = cQelFormat::cfMakeFormat("Number");
  // The header is only the anchor of the list; the first spec is the node after it.
  ASSERT_NE(number->myHeader->GetNext(), nullptr);
  EXPECT_EQ(number->myHeader->GetNext()->typeID(), kQelTypeNumberSpec);
  EXPECT_EQ(number->myHeader->GetNext()->GetNext(), nullptr);
  // Names are matched with their case, and an unknown name returns null, whereas a null name
  // raises an error. Format names and spec names are looked up separately.
  EXPECT_EQ(cQelFormat::cfMakeFormat("number"), nullptr);
  EXPECT_EQ(cQelSpec::cfMakeSpec("fulldate"), nullptr);
  EXPECT_EQ(cQelSpec::cfMakeSpec("FullDate"), nullptr);
  EXPECT_EQ(errorOf([] { cQelFormat::cfMakeFormat(nullptr); }), "Format name passed to MakeFormat is NIL");
  EXPECT_EQ(errorOf([] { cQelSpec::cfMakeSpec(nullptr); }), "Format spec name passed to MakeSpec is NIL");
}

TEST(Format, ApplyAppendAndCopy) {
  cQelFormat *empty = cQelFormat::create();
  EXPECT_STREQ(empty->apply(Any(3)), "");
  cQelFormat *format = cQelFormat::create();
  cQelCharsSpec *wide = Qel_NewCharsSpec("x");
  wide->myWidth = 600;
  format->append(wide);
  format->append(Qel_NewCharsSpec("y"));
  // A spec is itself the list node, so using it a second time takes a copy.
  format->append(static_cast<cQelSpec *>(wide->Copy()));
  std::string text = format->apply(Any());
  // The three specs would give 600 + 1 + 600 = 1201 characters, but the result stops at 998.
  // Position 599 is the last blank of the first spec, followed by y and the x of the copy.
  EXPECT_EQ(text.size(), 998u);
  EXPECT_EQ(text.substr(599, 3), " yx");
  // A copy owns its list: changing it leaves the original alone.
  auto *copy = static_cast<cQelFormat *>(format->Copy());
  EXPECT_NE(copy->myHeader, format->myHeader);
  copy->append(Qel_NewCharsSpec("z"));
  // Narrowing the first spec of the copy to one character must not show in the original, so the
  // nodes have to be copied along with the list.
  static_cast<cQelSpec *>(copy->myHeader->GetNext())->myWidth = 1;
  EXPECT_EQ(std::string(copy->apply(Any())).substr(0, 3), "xyx");
  EXPECT_EQ(std::string(format->apply(Any())).size(), 998u);
  EXPECT_NE(errorOf([] { cQelFormat::create()->append(nullptr); }), "");
  // Only specs are applied, whatever a program linked into the list.
  cQelFormat *mixed = cQelFormat::create();
  // Linking through the header bypasses append, so apply itself has to check the type of each node
  // it meets.
  mixed->myHeader->InsertBefore(cQelAnyList::create(Any(3)));
  EXPECT_EQ(errorOf([&] { mixed->apply(Any(1)); }), "Unexpected object of type 141 in cQelFormat::Apply");
}

} // namespace
