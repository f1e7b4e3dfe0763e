// Number text: the shortest round-trip text, the %e/%f/%g layouts and
// their bounds.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "corelang/numtext.h"

namespace {

std::string format(const char *spec, double x) {
  char buf[2048];
  std::size_t need = Qel_fpcnvrt(spec, buf, sizeof buf, x);
  // The returned length leaves out the NUL, so it must be below the buffer size for the text to be
  // whole.
  EXPECT_LT(need, sizeof buf) << spec;
  EXPECT_EQ(need, std::strlen(buf)) << spec;
  return buf;
}

struct FormatCase {
  const char *spec;
  double value;
  const char *text;
};

TEST(NumText, PrintfLayouts) {
  const double inf = std::numeric_limits<double>::infinity();
  // Ties go to the even digit, as 2.5 to "2" and 3.5 to "4". A spec the converter does not accept,
  // such as "%d", "%lf" or one with text around it, comes back unchanged as the result.
  const FormatCase cases[] = {
      {"%08.3f", -3.14159, "-003.142"},
      {"%-8.2f", 2.5, "2.50    "},
      {"%f", 1.5, "1.500000"},
      {"%f", 0.0, "0.000000"},
      {"%f", -0.0, "-0.000000"},
      {"%.2f", 0.001, "0.00"},
      {"%.2f", -0.001, "-0.00"},
      {"%.0f", 2.5, "2"},
      {"%.0f", 3.5, "4"},
      {"%.0f", 0.4, "0."},
      {"%.0f", -0.3, "-0."}, // below 1 the point stays
      {"%.0f", 0.0, "0"},
      {"%#.0f", 0.4, "0."},
      {"%#.0f", 7.0, "7."},
      {"%.3f", 1234.5, "1234.500"},
      {"%.3f", 0.0625, "0.062"},
      {"%+f", 1.0, "+1.000000"},
      {"% f", 1.0, " 1.000000"},
      {"%+ f", 1.0, "+1.000000"},
      {"%10.1f", 3.25, "       3.2"},
      {"%-+7.1f|", 1.0, "%-+7.1f|"},
      {"%e", 12345.678, "1.234568e+04"},
      {"%.0e", 5.0, "5e+00"},
      {"%#.0e", 5.0, "5.e+00"},
      {"%E", 1.5, "1.500000E+00"},
      {"%e", 0.0, "0.000000e+00"},
      {"%.1e", 1e-7, "1.0e-07"},
      {"%.1e", 1.2e123, "1.2e+123"},
      {"%.2e", 9.999, "1.00e+01"},
      {"%Le", 2.0, "2.000000e+00"},
      {"%g", 0.0001, "0.0001"},
      {"%g", 0.00001, "1e-05"},
      {"%g", 123456789.0, "1.23457e+08"},
      {"%g", 100.0, "100"},
      {"%#g", 100.0, "100.000"},
      {"%g", 0.0, "0"},
      {"%g", 1.5, "1.5"},
      {"%G", 1e-10, "1E-10"},
      {"%.0g", 25.0, "2e+01"},
      {"%.0g", 35.0, "4e+01"},
      {"%g", 999999.5, "1000000"}, // the exponent of the value, before rounding
      {"%g", 9.9999996, "10"},
      {"%g", 0.000099999996, "1e-04"},
      {"%g", 123456.0, "123456"},
      {"%012g", -1.5, "-000000001.5"},
      {"%f", inf, "Inf"},
      {"%+e", inf, "+Inf"},
      {"%f", -inf, "-Inf"},
      {"%5f", std::fabs(std::nan("")), "  NaN"},
      {"%.f", 1.0, "%.f"},
      {"%d", 1.0, "%d"},
      {"x%f", 1.0, "x%f"},
      {"%lf", 1.0, "%lf"},
      {"%f ", 1.0, "%f "},
  };
  for (const FormatCase &c : cases)
    EXPECT_EQ(format(c.spec, c.value), c.text) << c.spec << " of " << c.value;
}

// The digits are exact: %f of a huge value shows its whole binary value.
TEST(NumText, FixedOfHugeValuesIsExact) {
  // A 1 followed by 300 places makes 301 digits. The digits after the first are not all zero
  // because the nearest double lies slightly above 1e300.
  std::string text = format("%.0f", 1e300);
  ASSERT_EQ(text.size(), 301u);
  EXPECT_EQ(text.substr(0, 20), "10000000000000000525");
  // The literal is 2^53 + 1, which no double can hold, so it has already become 9007199254740992
  // before formatting.
  EXPECT_EQ(format("%.0f", 9007199254740993.0), "9007199254740992");
}

// Whatever the width, precision or magnitude, nothing lands past the
// destination, and the length reported is the length the text needs.
TEST(NumText, NeverWritesPastItsBuffer) {
  struct Big {
    const char *spec;
    double value;
    std::size_t length;
  };
  // The lengths follow from the layout: 1e300 has 301 digits, a point and 6 decimals, so 308.
  // -DBL_MAX adds a sign to 309 digits, giving 317, and "%.2000e" needs 2 + 2000 + 4 = 2006.
  const Big cases[] = {
      {"%f", 1e300, 308},     {"%f", -DBL_MAX, 317},   {"%.1100f", DBL_TRUE_MIN, 1102},
      {"%.2000e", 1.0, 2006}, {"%#.3000g", 1.0, 3001}, {"%5000f", 1.0, 5000},
      {"%-5000e", 1.0, 5000}, {"%05000f", -1.0, 5000},
  };
  for (const Big &c : cases) {
    for (std::size_t size : {0u, 1u, 2u, 7u, 64u}) {
      // Sixteen guard bytes follow the part the converter is told about, and any change to them is
      // an overrun.
      std::vector<char> buf(size + 16, '#');
      std::size_t need = Qel_fpcnvrt(c.spec, buf.data(), size, c.value);
      EXPECT_EQ(need, c.length) << c.spec;
      for (std::size_t i = size; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], '#') << c.spec << " wrote byte " << i << " of a " << size << "-byte buffer";
      if (size > 0) {
        // All the texts are longer than 64 characters, so the cut text fills the buffer up to its
        // NUL. Size 0 has no room even for that and is left out.
        EXPECT_EQ(std::strlen(buf.data()), size - 1) << c.spec;
      }
    }
  }
  // A text that fits exactly, with room for its NUL only.
  char exact[9];
  // Eight characters and the NUL take exactly the 9 bytes.
  EXPECT_EQ(Qel_fpcnvrt("%08.3f", exact, sizeof exact, -3.14159), 8u);
  EXPECT_STREQ(exact, "-003.142");
  // A width beyond any buffer is reported, not written.
  char small[4];
  // The huge width is held at 2^30, and the buffer receives three padding blanks and a NUL.
  EXPECT_EQ(Qel_fpcnvrt("%999999999999999999999f", small, sizeof small, 1.0), std::size_t{1} << 30);
  EXPECT_STREQ(small, "   ");
}

TEST(NumText, DigitModes) {
  char buf[kQelDtoaBufferSize];
  int decpt, sign;
  // The result is the number of digits, and decpt places the point: digits "1" with decpt 0 mean
  // 0.1.
  EXPECT_EQ(Qel_dtoa(0.1, 0, 0, &decpt, &sign, buf), 1);
  EXPECT_STREQ(buf, "1");
  EXPECT_EQ(decpt, 0);
  // Mode 2 limits the count of significant digits: three of 1234.5 are "123", and decpt 4 means
  // 0.123 times 10^4. The sign is reported apart from the digits.
  EXPECT_EQ(Qel_dtoa(-1234.5, 2, 3, &decpt, &sign, buf), 3);
  EXPECT_STREQ(buf, "123");
  EXPECT_EQ(decpt, 4);
  EXPECT_EQ(sign, 1);
  // Mode 3 counts decimals instead. Two decimals of 0.00012 leave no digit, so the count is 0 and
  // decpt is minus the decimals asked for.
  EXPECT_EQ(Qel_dtoa(0.00012, 3, 2, &decpt, &sign, buf), 0);
  EXPECT_EQ(decpt, -2);
  // Zero still yields one digit, with the point after it.
  EXPECT_EQ(Qel_dtoa(0.0, 3, 5, &decpt, &sign, buf), 1);
  EXPECT_STREQ(buf, "0");
  EXPECT_EQ(decpt, 1);
  Qel_dtoa(std::numeric_limits<double>::infinity(), 0, 0, &decpt, &sign, buf);
  EXPECT_STREQ(buf, "Inf");
  EXPECT_EQ(decpt, kQelDtoaSpecial);
  // Mode 3 keeps only significant digits: the exact value of 5e-324.
  EXPECT_EQ(Qel_dtoa(DBL_TRUE_MIN, 3, 100000, &decpt, &sign, buf), 751);
  // The first digit follows 323 zeros after the point, and 323 + 751 gives 1074 decimals, as
  // expected for 2^-1074.
  EXPECT_EQ(decpt, -323);
}

TEST(NumText, ReadsNumbersBack) {
  char *end;
  const char *text = "  -1.25e2xyz";
  // Leading blanks are skipped and end is left at the first character that is not part of the
  // number.
  EXPECT_EQ(Qel_strtod(text, &end), -125.0);
  EXPECT_STREQ(end, "xyz");
  EXPECT_EQ(Qel_strtod("+0.5", &end), 0.5);
  EXPECT_EQ(*end, '\0');
  text = "abc";
  EXPECT_EQ(Qel_strtod(text, &end), 0.0);
  // When no number is read, end stays at the start of the text, which tells a failure apart from a
  // real zero.
  EXPECT_EQ(end, text);
  text = "--1";
  Qel_strtod(text, &end);
  EXPECT_EQ(end, text);
  // Overflow gives HUGE_VAL and underflow gives zero; the comparison does not tell -0.0 from 0.0.
  EXPECT_EQ(Qel_strtod("1e999", nullptr), HUGE_VAL);
  EXPECT_EQ(Qel_strtod("-1e-999", nullptr), 0.0);
  EXPECT_EQ(Qel_strtod("0.1", nullptr), 0.1);
}

TEST(NumText, ShortestText) {
  struct Case {
    double value;
    const char *text;
  };
  // No exponent is used at either end: 1e-5 is written out as "0.00001" and 1e20 with all its
  // zeros.
  const Case cases[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {100.0, "100"},
      {1e-5, "0.00001"},
      {-2.5, "-2.5"},
      {5.0, "5"},
      {123.45, "123.45"},
      {1e20, "100000000000000000000"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "Inf"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(Qel_bestPrec(c.value), c.text) << c.value;
  // Long texts are allocated at their full length and read back exactly.
  for (double v : {DBL_MAX, DBL_TRUE_MIN, -DBL_MIN, 0.1 + 0.2}) {
    char *text = Qel_bestPrec(v);
    EXPECT_EQ(Qel_strtod(text, nullptr), v) << text;
  }
  // DBL_MAX is about 1.8e308, so it takes 309 digits when written without an exponent.
  EXPECT_EQ(std::strlen(Qel_bestPrec(DBL_MAX)), 309u);
}

TEST(NumText, VersionText) {
  std::string text = Qel_Version();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // prefix is 22 characters long, which is where the stamp begins.
  ASSERT_EQ(text.rfind("Version 2.1.1r1 built ", 0), 0u) << text;
  // "Dec  8 2011 14:24:28": month, padded day, year, then the time.
  std::string stamp = text.substr(22);
  // 11 characters of date, a blank and 8 of time make 20.
  ASSERT_EQ(stamp.size(), 20u) << text;
  EXPECT_EQ(stamp[3], ' ');
  EXPECT_EQ(stamp[11], ' ');
  EXPECT_EQ(stamp[14], ':');
  EXPECT_EQ(stamp[17], ':');
}

} // namespace
