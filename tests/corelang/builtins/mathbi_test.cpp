// Numeric builtins: domain checks, factorial, random numbers, short-text
// conversions, day numbers, bounded writers and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "builtintest.h"
#include "corelang/mathbi.h"

namespace {

// Exercises the numeric builtins through direct calls, comparing results with known values and
// failures with the text that errorOf returns, empty when nothing was raised. The messages are
// spelled out here because they are compared in full. Conversions and writers work on variables
// preset to telltale values, which shows whether a call wrote to them. The random builtins share
// the C library's generator, so those tests seed it first and depend on the order of draws.
const char kSqrt[] = "Attempt to take the square root of a negative number";
const char kFmod[] = "Attempt to call fmod with zero base";
const char kLog[] = "Attempt to take the logarithm of a number less than or equal to zero";
const char kPowNegative[] = "Attempt to call pow with negative base and non-integral power";
const char kPowZero[] = "Attempt to call pow with zero base and power less than or equal to zero";
const char kAcos[] = "Attempt to call acos with a number not between -1 and +1";
const char kAsin[] = "Attempt to call asin with a number not between -1 and +1";
const char kAtan2[] = "Attempt to call atan2 with both arguments zero";

// The call is kept as a function so that it runs inside errorOf, not while the table is being
// built.
struct MathCase {
  const char *what;
  std::function<double()> call;
  double expected; // ignored when an error is expected
  const char *error;
};

TEST(MathBuiltins, DomainChecks) {
  // NaN fails every comparison, so a plain test for "less than zero" would let it pass. The rows
  // with it require an error instead. Zero to the power zero is refused too, where the C library's
  // pow returns 1.
  const double nan = std::nan("");
  const double pi = std::acos(-1.0);
  std::vector<MathCase> cases = {
      {"sqrt 4", [] { return Qel_Sqrt(4); }, 2, ""},
      {"sqrt -0", [] { return Qel_Sqrt(-0.0); }, 0, ""},
      {"sqrt -1", [] { return Qel_Sqrt(-1); }, 0, kSqrt},
      {"sqrt nan", [=] { return Qel_Sqrt(nan); }, 0, kSqrt},
      {"fmod 7 3", [] { return Qel_Fmod(7, 3); }, 1, ""},
      {"fmod 7 0", [] { return Qel_Fmod(7, 0); }, 0, kFmod},
      {"fmod 7 nan", [=] { return Qel_Fmod(7, nan); }, 0, kFmod},
      {"log e", [] { return Qel_Log(std::exp(1.0)); }, 1, ""},
      {"log 0", [] { return Qel_Log(0); }, 0, kLog},
      {"log -1", [] { return Qel_Log(-1); }, 0, kLog},
      {"log10 1000", [] { return Qel_Log10(1000); }, 3, ""},
      {"log10 0", [] { return Qel_Log10(0); }, 0, kLog},
      {"pow -8 1/3", [] { return Qel_Pow(-8, 1.0 / 3); }, 0, kPowNegative},
      {"pow -8 3", [] { return Qel_Pow(-8, 3); }, -512, ""},
      {"pow 0 0", [] { return Qel_Pow(0, 0); }, 0, kPowZero},
      {"pow 0 -1", [] { return Qel_Pow(0, -1); }, 0, kPowZero},
      {"pow 0 2", [] { return Qel_Pow(0, 2); }, 0, ""},
      {"pow 2 0.5", [] { return Qel_Pow(2, 0.5); }, std::sqrt(2.0), ""},
      {"acos 1", [] { return Qel_Acos(1); }, 0, ""},
      {"acos 1.0000001", [] { return Qel_Acos(1.0000001); }, 0, kAcos},
      {"asin -1.5", [] { return Qel_Asin(-1.5); }, 0, kAsin},
      {"asin 1", [=] { return Qel_Asin(1); }, pi / 2, ""},
      {"atan2 0 0", [] { return Qel_Atan2(0, 0); }, 0, kAtan2},
      {"atan2 nan 0", [=] { return Qel_Atan2(nan, 0); }, 0, kAtan2},
      {"atan2 0 -1", [] { return Qel_Atan2(0, -1); }, pi, ""},
  };
  for (const MathCase &c : cases) {
    double got = 0;
    EXPECT_EQ(errorOf([&] { got = c.call(); }), c.error) << c.what;
    // After an error got still holds its initial 0, so the value is compared only for rows that
    // expect success.
    if (!*c.error) {
      EXPECT_DOUBLE_EQ(got, c.expected) << c.what;
    }
  }
}

TEST(MathBuiltins, Factorial) {
  EXPECT_EQ(Qel_Factorial(0), 1);
  EXPECT_EQ(Qel_Factorial(1), 1);
  EXPECT_EQ(Qel_Factorial(5), 120);
  // The table is filled on demand; a smaller value afterwards reads it.
  double f32 = 1;
  for (int k = 2; k <= 32; ++k)
    f32 *= k;
  // The match must be exact although 32! needs more bits than a double holds, so the table has to
  // round as this ascending product does.
  EXPECT_EQ(Qel_Factorial(32), f32);
  EXPECT_EQ(Qel_Factorial(20), 2432902008176640000.0);
  // Above the table, the log-gamma approximation: close to 33!, not exact.
  double f33 = Qel_Factorial(33);
  // Compared as a ratio, because 33! is near 8.7e36 and an absolute tolerance would mean nothing.
  EXPECT_NEAR(f33 / (f32 * 33), 1.0, 1e-8);
  EXPECT_EQ(errorOf([] { Qel_Factorial(-1); }), "Attempt to take the factorial of a negative number");
}

TEST(MathBuiltins, RandomNumbers) {
  // Reseeds and replays the same draws. Gaussian values come in pairs with the second one saved,
  // so two are taken per round and no saved half is left over to shift the next run.
  auto run = [] {
    Qel_SetRand(7);
    std::vector<double> values;
    for (int i = 0; i < 50; ++i) {
      values.push_back(Qel_GetRand());
      values.push_back(Qel_GetRandom());
      values.push_back(Qel_RandGauss());
      values.push_back(Qel_RandGauss()); // the saved half of the pair
    }
    return values;
  };
  std::vector<double> first = run();
  EXPECT_EQ(run(), first);
  // Each round adds four values: the integer draw is at i, the fraction at i + 1.
  for (std::size_t i = 0; i < first.size(); i += 4) {
    EXPECT_GE(first[i], 0);
    EXPECT_LE(first[i], 32767);
    EXPECT_GE(first[i + 1], 0.0);
    EXPECT_LE(first[i + 1], 1.0);
  }
  // The top draw gives exactly 1.0.
  int seed = -1, skip = 0;
  for (int s = 0; s < 65536 && seed < 0; ++s) {
    std::srand(static_cast<unsigned>(s));
    for (int k = 0; k < 64 && seed < 0; ++k) {
      if ((std::rand() & 0x7FFF) == 32767) {
        seed = s;
        skip = k;
      }
    }
  }
  ASSERT_GE(seed, 0);
  // A seed above 32767 turns negative in the cast, which does no harm, as the check with -1 below
  // shows.
  Qel_SetRand(static_cast<std::int16_t>(seed));
  for (int k = 0; k < skip; ++k)
    Qel_GetRand();
  EXPECT_EQ(Qel_GetRandom(), 1.0);

  // A negative seed is the same as its unsigned 16-bit form.
  Qel_SetRand(-1);
  std::int16_t a = Qel_GetRand();
  std::srand(65535);
  EXPECT_EQ(a, std::rand() & 0x7FFF);

  // Over many draws the Gaussian values centre on 0 with spread 1.
  Qel_SetRand(11);
  double sum = 0, squares = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double g = Qel_RandGauss();
    sum += g;
    squares += g * g;
  }
  // The mean of 20000 values strays by about 1 / sqrt(20000) = 0.007, so 0.05 leaves ample room.
  EXPECT_NEAR(sum / n, 0.0, 0.05);
  EXPECT_NEAR(squares / n, 1.0, 0.05);
}

TEST(MathBuiltins, ShortTextConversions) {
  // Starts at 5, which is neither result, so the first call must really write. Only the upper-case
  // word counts as true; other text gives 0 instead of leaving the value alone.
  std::int16_t b = 5;
  Qel_CharsToBoolean("TRUE", &b);
  EXPECT_EQ(b, 1);
  Qel_CharsToBoolean("true", &b);
  EXPECT_EQ(b, 0);
  Qel_CharsToBoolean("", &b);
  EXPECT_EQ(b, 0);

  std::int32_t l = 99;
  // Leading blanks are skipped and reading stops at the first character that is not a digit. Text
  // without a number leaves the target as it was, so callers must preset it.
  Qel_CharsToLong(" -42x", &l);
  EXPECT_EQ(l, -42);
  Qel_CharsToLong("abc", &l);
  EXPECT_EQ(l, -42); // unchanged
  double d = 1.5;
  Qel_CharsToDouble("2.5e3", &d);
  EXPECT_EQ(d, 2500);
  Qel_CharsToDouble("", &d);
  EXPECT_EQ(d, 2500);

  // The text is month, day, year, while the outputs are day, month, year. A year below 100 counts
  // from 1900, so 98 gives 1998 and 0 gives 1900. Missing parts count as 0, and "7/4" lands in
  // 1900.
  struct DMY {
    const char *text;
    int day, month, year;
  };
  for (const DMY &c : std::vector<DMY>{{"12/25/98", 25, 12, 1998},
                                       {"1/2/2003", 2, 1, 2003},
                                       {"no date", 0, 0, 1900},
                                       {"7/4", 4, 7, 1900},
                                       {"3/1/0", 1, 3, 1900}}) {
    std::int16_t day = 9, month = 9, year = 9;
    Qel_CharsToDMY(c.text, &day, &month, &year);
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

TEST(MathBuiltins, DayNumbers) {
  // Day numbers are Julian day numbers, 2451545 for 1 January 2000. The 60 days to 1 March are 31
  // + 29, so 2000 is a leap year, while 1900 is not.
  EXPECT_EQ(Qel_DMYToLong(1, 1, 2000), 2451545);
  EXPECT_EQ(Qel_DMYToLong(1, 3, 2000) - Qel_DMYToLong(1, 1, 2000), 60);
  EXPECT_EQ(Qel_DMYToLong(29, 2, 2000) + 1, Qel_DMYToLong(1, 3, 2000));
  EXPECT_EQ(Qel_DMYToLong(1, 3, 1900) - Qel_DMYToLong(28, 2, 1900), 1); // no 29 February
  EXPECT_EQ(Qel_DMYToLong(1, 1, 1970), 2440588);
  std::int16_t day, month, year;
  Qel_LongToDMY(2451545, &day, &month, &year);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(year, 2000);
  // Every day over four centuries round-trips and follows the one before.
  std::int32_t first = Qel_DMYToLong(1, 1, 1800);
  std::int32_t last = Qel_DMYToLong(31, 12, 2200);
  // The day before the first one tested, so the first step is checked like the others.
  std::int16_t prevDay = 31, prevMonth = 12, prevYear = 1799;
  for (std::int32_t n = first; n <= last; ++n) {
    Qel_LongToDMY(n, &day, &month, &year);
    ASSERT_EQ(Qel_DMYToLong(day, month, year), n);
    // A valid step is the next day of the month, the first of the next month, or 1 January after
    // December. Together with the round trip this rules out skipped and repeated days.
    bool next = (day == prevDay + 1 && month == prevMonth && year == prevYear) ||
                (day == 1 && month == prevMonth + 1 && year == prevYear) ||
                (day == 1 && month == 1 && prevMonth == 12 && year == prevYear + 1);
    ASSERT_TRUE(next) << n;
    prevDay = day;
    prevMonth = month;
    prevYear = year;
  }

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Qel_TodayDMY(&day, &month, &year);
  // Allow the date to turn over between the two readings.
  std::int32_t expected =
      Qel_DMYToLong(static_cast<std::int16_t>(local.tm_mday), static_cast<std::int16_t>(local.tm_mon + 1),
                    static_cast<std::int16_t>(local.tm_year + 1900));
  // The clock was read first, so the builtin can be at most one day ahead. The month in tm counts
  // from 0 and the year from 1900, hence the additions above.
  EXPECT_LE(Qel_DMYToLong(day, month, year) - expected, 1);
  EXPECT_LE(Qel_TodayLong() - expected, 1);
  EXPECT_GE(Qel_TodayLong(), expected);
}

TEST(MathBuiltins, FirstLetter) {
  EXPECT_EQ(Qel_FirstLetter("hello"), 'H');
  EXPECT_EQ(Qel_FirstLetter("Zed"), 'Z');
  EXPECT_EQ(Qel_FirstLetter("1a"), '1');
  EXPECT_EQ(Qel_FirstLetter(""), ' ');
  // The byte 0xE9 is 233, which is -23 as a signed char. It comes back sign-extended and without a
  // change of case.
  EXPECT_EQ(Qel_FirstLetter("\xE9t\xE9"), static_cast<std::int16_t>(-23));
  EXPECT_NE(errorOf([] { Qel_FirstLetter(nullptr); }).find("Assert failed in mathbi"), std::string::npos);
}

TEST(MathBuiltins, BoundedWriters) {
  // Room for three characters and the terminator. A cut copy is still terminated, but null is
  // returned to report it.
  char small[4];
  EXPECT_EQ(Qel_SafeCopy("abcdef", small, small + 4), nullptr);
  EXPECT_STREQ(small, "abc");

  char buffer[8];
  char *end = buffer + sizeof buffer;
  // On success the result points at the terminator, where the next writer in a chain continues.
  EXPECT_EQ(Qel_SafeCopy("abcdef", buffer, end), buffer + 6);
  EXPECT_STREQ(buffer, "abcdef");

  // A chain of calls stops once the buffer is full.
  char *at = Qel_SafeCopy("ab", buffer, end);
  at = Qel_SafeFill('-', 3, at, end);
  ASSERT_EQ(at, buffer + 5);
  // Three bytes are left at offset 5, so only "xy" and the terminator fit.
  at = Qel_SafeNCopy("xyz!", 3, at, end);
  EXPECT_EQ(at, nullptr);
  EXPECT_STREQ(buffer, "ab---xy");
  // A null position is passed through, so a chain needs just one check at its end.
  EXPECT_EQ(Qel_SafeCopy("more", at, end), nullptr);
  EXPECT_EQ(Qel_SafeCopy("x", buffer, buffer), nullptr); // no room at all
  EXPECT_EQ(Qel_SafeCopy("x", nullptr, end), nullptr);

  std::memset(buffer, 'q', sizeof buffer);
  // A count of 0 returns the same position and does not even write a terminator, so the buffer
  // must already hold a string if it is to be read.
  EXPECT_EQ(Qel_SafeFill('z', 0, buffer, end), buffer);
  EXPECT_EQ(buffer[0], 'q'); // nothing written
  EXPECT_EQ(Qel_SafeFill('z', 100, buffer, end), nullptr);
  EXPECT_EQ(std::string(buffer), "zzzzzzz");
  EXPECT_EQ(Qel_SafeNCopy("abc", 2, buffer, end), buffer + 2);
  EXPECT_STREQ(buffer, "ab");

  EXPECT_NE(errorOf([&] { Qel_SafeFill('z', -1, buffer, end); }).find("Assert failed"), std::string::npos);
  // The count may not exceed the length of the text; here 3 is asked of two characters. Like a
  // negative count, this is an assertion failure and not a null result.
  EXPECT_NE(errorOf([&] { Qel_SafeNCopy("ab", 3, buffer, end); }).find("Assert failed"), std::string::npos);
}

TEST(MathBuiltins, NormAngle) {
  // Whole turns are removed and a negative input then gets 360 added: -730 leaves -10 and gives
  // 350. So -360 gives 360, while 360 itself gives 0.
  struct {
    double in, out;
  } cases[] = {{725, 5}, {-10, 350}, {-90, 270}, {-360, 360}, {0, 0}, {359.5, 359.5}, {360, 0}, {-730, 350}};
  for (auto c : cases)
    EXPECT_DOUBLE_EQ(Qel_NormAngle(c.in), c.out) << c.in;
}

TEST(MathBuiltins, RegistrationTable) {
  // Entries are addressed by position here, so adding or reordering one means changing the count
  // and the indices 0, 5, 13 and 23.
  ASSERT_EQ(gQel_MathEntryCount, 24);
  EXPECT_STREQ(gQel_MathEntries[0].name, "rand");
  EXPECT_STREQ(gQel_MathEntries[23].name, "tanh");
  for (int i = 0; i < gQel_MathEntryCount; ++i) {
    const QelMathEntry &e = gQel_MathEntries[i];
    EXPECT_NE(e.function, nullptr) << e.name;
    EXPECT_NE(e.description, nullptr) << e.name;
  }
  // Entries are callable with their registered signatures.
  auto abs = reinterpret_cast<double (*)(double)>(gQel_MathEntries[5].function);
  EXPECT_STREQ(gQel_MathEntries[5].externalName, "fabs");
  EXPECT_EQ(abs(-2.5), 2.5);
  // The table keeps functions without their types, and the cast checks nothing, so it must name
  // the exact signature: two doubles for pow, one for fabs.
  auto pow = reinterpret_cast<double (*)(double, double)>(gQel_MathEntries[13].function);
  EXPECT_STREQ(gQel_MathEntries[13].name, "pow");
  EXPECT_EQ(pow(2, 10), 1024);
}

} // namespace
