// cQelNumberSpec: the four styles, signs, commas, exponents, special
// values and texts, and work areas that never overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formats/formatstest.h"
#include "formats/numspec.h"

namespace {

// Formats numbers through specs whose public fields are set directly, then compares the text with
// an exact string or a size limit. write() gives Apply a 1200-byte buffer and a pointer one past
// its end, and reads the result back as a NUL-terminated string. Several tests go on changing one
// spec between checks, so a later expectation depends on the settings made before it. The size
// checks compare with kQelNumberWorkArea, and the refusals are compared by error message.
std::string write(cQelNumberSpec *spec, Any value) {
  char buffer[1200];
  spec->Apply(1, value, buffer, buffer + sizeof buffer);
  return buffer;
}

// A style number outside the known ones, such as 5, raises an error here, before a spec is
// returned.
cQelNumberSpec *style(std::int16_t s) { return Qel_NewNumberSpec(s); }

// The specs are set up once and shared by the table rows, so a setting added to one of them
// changes each row that uses it.
TEST(NumberSpec, StyleTable) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  cQelNumberSpec *commas = style(kQelNumFixed);
  commas->myCommas = 1;
  // Parentheses replace the minus sign. The row with the smallest 32-bit integer matters because
  // its magnitude, 2,147,483,648, does not fit the type, so a plain 32-bit negation would fail.
  cQelNumberSpec *parens = style(kQelNumFixed);
  parens->myCommas = 1;
  parens->myParens = 1;
  // The sign flag and a width of 3 turn the exponent 4 of 12345 into +004.
  cQelNumberSpec *eplus = style(kQelNumScientific);
  eplus->myEplusSign = 1;
  eplus->myEWidth = 3;
  // Exponents move in steps of three: 12345 becomes 12.345E3 and 0.000123 becomes 123E-6, while 10
  // needs exponent 0 and so shows no E part.
  cQelNumberSpec *engineering = style(kQelNumScientific);
  engineering->myThreeExponent = 1;
  // The exponent stays 3 whatever the value, so 0.5 is written as 0.0005E3 instead of being
  // normalised.
  cQelNumberSpec *forced3 = style(kQelNumScientific);
  forced3->myForceExponent = 1;
  forced3->mySpecifiedExponent = 3;
  // The specified exponent is left as created; 1500 coming out without an E part shows that it
  // acts as 0.
  cQelNumberSpec *forced0 = style(kQelNumScientific);
  forced0->myForceExponent = 1;
  cQelNumberSpec *point = style(kQelNumInteger);
  point->myDecimalPoint = 1;
  cQelNumberSpec *plus = style(kQelNumGeneral);
  plus->myPlusSign = 1;
  // Without this flag a zero exponent is dropped: 1.0 gives "1" in the plain scientific row and
  // "1E0" here.
  cQelNumberSpec *zeroExp = style(kQelNumScientific);
  zeroExp->myZeroExponent = 1;
  cQelNumberSpec *general = style(kQelNumGeneral);
  struct Case {
    cQelNumberSpec *spec;
    // The C++ type of the argument matters. In the general style Any(100.0) gives "100", but the
    // integer Any(42) keeps its zeros as "42.000000", so dropping a ".0" in a row changes the
    // expected text.
    Any value;
    const char *text;
  } cases[] = {
      {general, Any(1234.5), "1234.5"},
      {general, Any(3.14159265), "3.141593"},
      {general, Any(100.0), "100"},
      {general, Any(0.0000005), "5E-7"},
      {general, Any(1000000.0), "1E6"},
      {general, Any(0.0), "0"},
      {general, Any(-0.0), "0"},
      {general, Any(42), "42.000000"},
      {general, Any(-2.5f), "-2.5"},
      {general, Any(static_cast<short>(7)), "7.000000"},
      {general, Any(inf), "INF"},
      {general, Any(-inf), "INF"},
      {general, Any(nan), "NAN00"},
      {plus, Any(2.5), "+2.5"},
      {commas, Any(1234567.891), "1,234,567.891"},
      {commas, Any(123.0), "123"},
      {parens, Any(-1234567), "(1,234,567.000000)"},
      {parens, Any(-1234.5), "(1,234.5)"},
      {parens, Any(std::numeric_limits<std::int32_t>::min()), "(2,147,483,648.000000)"},
      {style(kQelNumInteger), Any(42.7), "43"},
      {style(kQelNumInteger), Any(42), "42"},
      {point, Any(42), "42."},
      {point, Any(42.0), "42."},
      {style(kQelNumScientific), Any(0.000123), "1.23E-4"},
      {style(kQelNumScientific), Any(12345), "1.2345E4"},
      {style(kQelNumScientific), Any(1.0), "1"},
      {zeroExp, Any(1.0), "1E0"},
      {eplus, Any(12345.0), "1.2345E+004"},
      {engineering, Any(12345.0), "12.345E3"},
      {engineering, Any(0.000123), "123E-6"},
      {engineering, Any(10.0), "10"},
      {forced3, Any(1500.0), "1.5E3"},
      {forced0, Any(1500.0), "1500"},
      {forced3, Any(0.5), "0.0005E3"},
  };
  // The expected text is added to the failure message to tell which row failed.
  for (const Case &c : cases)
    EXPECT_EQ(write(c.spec, c.value), c.text) << c.text;
}

TEST(NumberSpec, SpecialTexts) {
  // The texts stand for zero, a tiny negative, a tiny positive, what goes before the exponent and
  // what goes after it.
  cQelNumberSpec *spec = cQelNumberSpec::create(kQelNumGeneral, "zero", "-tiny", "+tiny", "x10^", "!");
  EXPECT_EQ(write(spec, Any(0.0)), "zero");
  EXPECT_EQ(write(spec, Any(-0.0)), "zero");
  EXPECT_EQ(write(spec, Any(0)), "zero");
  // A zero text also takes over NaN, which is written as NAN00 when the spec has none.
  EXPECT_EQ(write(spec, Any(std::nan(""))), "zero");
  // The tiny texts need their bounds first.
  EXPECT_EQ(write(spec, Any(-0.001)), "-0.001");
  // This is the digit 1, the text before the exponent, the exponent -7 and the text after it.
  EXPECT_EQ(write(spec, Any(0.0000001)), "1x10^-7!");
  // With the bounds set, values between zero and a bound are replaced: 0.001 lies inside 0.01 and
  // becomes "+tiny", while 0.02 lies outside and keeps its digits.
  spec->myNegTiny = -0.01;
  spec->myPosTiny = 0.01;
  EXPECT_EQ(write(spec, Any(-0.001)), "-tiny");
  EXPECT_EQ(write(spec, Any(0.001)), "+tiny");
  EXPECT_EQ(write(spec, Any(0.02)), "0.02");
  // Empty texts count as none.
  cQelNumberSpec *plain = cQelNumberSpec::create(kQelNumGeneral, "", "", "", "", "");
  // Storing null for an empty text lets zero fall back to "0" instead of printing nothing.
  EXPECT_EQ(plain->myZeroStr, nullptr);
  EXPECT_EQ(write(plain, Any(0.0)), "0");
  // A long text is cut to 98 characters.
  std::string longText(150, 'z');
  cQelNumberSpec *cut = cQelNumberSpec::create(kQelNumFixed, longText.c_str(), "", "", "", "");
  EXPECT_EQ(write(cut, Any(0.0)), std::string(98, 'z'));
}

TEST(NumberSpec, WrongValueAndStyle) {
  EXPECT_EQ(errorOf([] { write(style(kQelNumGeneral), Any("text")); }),
            "Unexpected object of type 21 in cQelNumberSpec::Apply");
  EXPECT_EQ(errorOf([] { write(style(kQelNumGeneral), Any()); }),
            "Unexpected object of type 1 in cQelNumberSpec::Apply");
  EXPECT_EQ(errorOf([] { style(5); }), "Invalid style passed to NumberSpec_Init (5)");
  // Writing the field directly gets past the check made at creation, so it is Apply that meets the
  // unknown style.
  cQelNumberSpec *bad = style(kQelNumGeneral);
  bad->myStyle = 9;
  EXPECT_NE(errorOf([&] { write(bad, Any(1.0)); }).find("Assert failed in numspec"), std::string::npos);
}

// Every magnitude in every style, and settings far out of range, stay
// inside the work area; what fits is whole.
TEST(NumberSpec, NoOverflowAtAnyMagnitude) {
  cQelNumberSpec *fixed = style(kQelNumFixed);
  fixed->myCommas = 1;
  fixed->myParens = 1;
  fixed->myDecimalPoint = 1;
  std::string hundred = write(fixed, Any(1e100));
  // 1e100 has 101 digits, which take (101 - 1) / 3 = 33 commas. The leading group has two digits,
  // hence "10,000".
  EXPECT_EQ(hundred.size(), 101u + 33u + 1u); // digits, commas, point
  EXPECT_EQ(hundred.substr(0, 6), "10,000");
  std::string biggest = write(fixed, Any(-std::numeric_limits<double>::max()));
  // The largest double has 309 digits before grouping; finding both parentheses shows that neither
  // end was cut off.
  EXPECT_EQ(biggest.front(), '(');
  EXPECT_EQ(biggest.back(), ')');
  // The comparison is strict because the terminating NUL needs a place too.
  EXPECT_LT(biggest.size(), kQelNumberWorkArea);
  fixed->myAfterDecimal = 30000;
  EXPECT_LT(write(fixed, Any(1.5)).size(), kQelNumberWorkArea);
  // An integer is tried as well because it keeps its trailing zeros, so the huge decimal count
  // asks for far more text than for 1.5.
  EXPECT_LT(write(fixed, Any(15)).size(), kQelNumberWorkArea);
  cQelNumberSpec *forced = style(kQelNumScientific);
  forced->myForceExponent = 1;
  // Writing 1e300 with exponent -30000 would take over 30,000 digits, so the text is cut to fill
  // the area exactly, less the NUL. The opposite case below asks for as many leading zeros.
  forced->mySpecifiedExponent = -30000;
  forced->myEWidth = 30000;
  forced->myCommas = 1;
  EXPECT_EQ(write(forced, Any(1e300)).size(), kQelNumberWorkArea - 1);
  forced->mySpecifiedExponent = 30000;
  EXPECT_EQ(write(forced, Any(1e-300)).size(), kQelNumberWorkArea - 1);
  cQelNumberSpec *tiny = style(kQelNumFixed);
  // Six decimals cannot show the value, yet the zeros stay, unlike a true zero in the general
  // style.
  EXPECT_EQ(write(tiny, Any(1e-10)), "0.000000");
  EXPECT_EQ(write(tiny, Any(5e-324)), "0.000000");
}

// Every style and every flag over values from the smallest to the largest,
// with a deterministic spread of settings, stays inside the work area.
TEST(NumberSpec, SweepStaysInsideWorkArea) {
  // Some values sit at a rounding edge: at six decimals 0.9999999 carries over to 1, and 999999.5
  // gains a digit when rounded to a whole number.
  const double values[] = {0.0,
                           -0.0,
                           5e-324,
                           1e-300,
                           1e-7,
                           0.5,
                           0.9999999,
                           1.0,
                           999999.5,
                           1e6,
                           12345.678,
                           1e21,
                           1e100,
                           1.7e308,
                           -1e-5,
                           -123.456,
                           std::numeric_limits<double>::infinity(),
                           std::nan("")};
  // A fixed start makes each run use the same settings, so a failure can be repeated.
  unsigned seed = 1;
  for (std::int16_t s = 1; s <= 4; ++s) {
    // Each of the eight low bits drives one flag, so 256 rounds cover all their combinations.
    for (int flags = 0; flags < 256; ++flags) {
      cQelNumberSpec *spec = style(s);
      spec->myPlusSign = flags & 1;
      spec->myDecimalPoint = flags & 2;
      spec->myCommas = flags & 4;
      spec->myParens = flags & 8;
      spec->myEplusSign = flags & 16;
      spec->myThreeExponent = flags & 32;
      spec->myForceExponent = flags & 64;
      spec->myZeroExponent = flags & 128;
      seed = seed * 1103515245u + 12345u;
      // The remainder is 0 to 699, giving exponents from -350 to 349, beyond the range of a double
      // at both ends. The cast to int keeps the subtraction signed.
      spec->mySpecifiedExponent = static_cast<std::int16_t>(static_cast<int>(seed >> 16) % 700 - 350);
      spec->myAfterDecimal = static_cast<std::int16_t>((seed >> 8) % 25);
      spec->mySigFigs = static_cast<std::int16_t>((seed >> 4) % 25);
      spec->myEWidth = static_cast<std::int16_t>(seed % 5);
      for (double v : values) {
        EXPECT_LT(write(spec, Any(v)).size(), kQelNumberWorkArea);
        // Seeds above the signed range become negative integers, so both signs are covered.
        EXPECT_LT(write(spec, Any(static_cast<std::int32_t>(seed))).size(), kQelNumberWorkArea);
      }
    }
  }
}

TEST(NumberSpec, WidthAndCopy) {
  cQelNumberSpec *spec = style(kQelNumFixed);
  spec->myAfterDecimal = 2;
  spec->myWidth = 8;
  spec->myPadOnLeft = 1;
  // Three characters are padded on the left with five spaces to reach eight; the two decimals
  // allowed do not turn 3.5 into 3.50.
  EXPECT_EQ(write(spec, Any(3.5)), "     3.5");
  // Nine digits do not fit a width of eight, so the field is filled with asterisks rather than
  // showing a shortened, wrong number.
  EXPECT_EQ(write(spec, Any(123456789.0)), "********");
  cQelNumberSpec *texts = cQelNumberSpec::create(kQelNumGeneral, "none", "", "", "", "");
  auto *copy = static_cast<cQelNumberSpec *>(texts->Copy());
  // The copy must hold its own string: the addresses differ while the characters match.
  EXPECT_NE(copy->myZeroStr, texts->myZeroStr);
  EXPECT_STREQ(copy->myZeroStr, "none");
}

} // namespace
