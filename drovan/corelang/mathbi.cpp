// Numeric builtins: mathematics, random numbers, factorial, short-text
// conversions, day numbers and bounded writers.
#include "corelang/mathbi.h"

#include "corelang/any.h"
#include "corelang/error.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// ---- Random numbers ---------------------------------------------------------

int draw() { return std::rand() & 0x7FFF; }

// Second value of the last Gaussian pair, handed out by the next call.
double gGaussSaved = 0.0;
// True while gGaussSaved holds a value that has not been handed out yet. Qel_RandGauss sets it
// together with that value and clears it on the call that returns it.
bool gGaussValid = false;

// ---- Factorial ------------------------------------------------------------------

constexpr int kFactorialTableSize = 33;
// Entries 0 to gFactorialCount are filled; Qel_Factorial adds the rest on demand, up to index 32.
double gFactorials[kFactorialTableSize] = {1, 1, 2, 6, 24};
// The highest filled index, not the number of entries: five values are preset and this starts at
// 4.
int gFactorialCount = 4;

// ln(gamma(x)), the six-term approximation of Numerical Recipes (first edition).
double logGamma(double x) {
  static const double kCoefficients[6] = {76.18009173,  -86.50532033,  24.01409822,
                                          -1.231739516, 0.00120858003, -5.36382e-06};
  double xm1 = x - 1.0;
  double t = xm1 + 5.5;
  t -= (xm1 + 0.5) * std::log(t);
  double s = 1.0;
  double y = xm1;
  for (double c : kCoefficients) {
    // y is raised before it is used, so the six divisors are x, x + 1, up to x + 5. For x = 34
    // they run from 34 to 39, and none is zero for a positive x.
    y += 1.0;
    s += c / y;
  }
  // The result stays a logarithm, so a large gamma value does not overflow here; Qel_Factorial
  // applies exp itself.
  return -t + std::log(2.50662827465 * s);
}

// NaN compares unequal to everything, itself included, so x == 0.0 alone would let it through as a
// usable value.
bool isZeroOrNaN(double x) { return x == 0.0 || std::isnan(x); }

} // namespace

// ---- Random numbers -------------------------------------------------------------

std::int16_t Qel_GetRand() { return static_cast<std::int16_t>(draw()); }

// Dividing by the largest draw, 32767, makes both 0.0 and 1.0 possible results.
double Qel_GetRandom() { return draw() / 32767.0; }

// Going through the unsigned 16-bit type keeps a negative seed within 0 to 65535: -1 seeds with
// 65535 instead of being sign-extended to a wider value.
void Qel_SetRand(std::int16_t seed) { std::srand(static_cast<std::uint16_t>(seed)); }

// Polar form of the Box-Muller method. Each accepted point (u, v) yields two independent values: v
// * f is returned at once and u * f is kept for the next call, so only every second call draws
// random numbers.
double Qel_RandGauss() {
  if (gGaussValid) {
    gGaussValid = false;
    return gGaussSaved;
  }
  double u, v, s;
  do {
    // The divisor is 32768, so u and v run from -1.0 up to just below 1.0 (draw 0 gives -1.0, draw
    // 16384 gives 0.0).
    u = 2.0 * draw() / 32768.0 - 1.0;
    v = 2.0 * draw() / 32768.0 - 1.0;
    // Points outside the unit circle are drawn again, which keeps the direction uniform. The
    // centre is rejected too, because s = 0 would mean log(0) and a division by zero below. With s
    // = 1 the factor f is zero, and so are both values.
    s = u * u + v * v;
  } while (!(s > 0.0 && s <= 1.0));
  double f = std::sqrt(-2.0 * std::log(s) / s);
  gGaussSaved = u * f;
  gGaussValid = true;
  return v * f;
}

// ---- Mathematics with domain checks ----------------------------------------------

double Qel_Sqrt(double value) {
  // The negated comparison also catches NaN, which a plain value < 0.0 would miss. The domain
  // checks below are written the same way. Negative zero passes.
  if (!(value >= 0.0))
    Qel_RuntimeError("Attempt to take the square root of a negative number");
  return std::sqrt(value);
}

// The result takes the sign of value, not of base: -7 with base 3 gives -1.
double Qel_Fmod(double value, double base) {
  if (isZeroOrNaN(base))
    Qel_RuntimeError("Attempt to call fmod with zero base");
  return std::fmod(value, base);
}

double Qel_Log(double value) {
  if (!(value > 0.0))
    Qel_RuntimeError("Attempt to take the logarithm of a number less than or equal to zero");
  return std::log(value);
}

double Qel_Log10(double value) {
  if (!(value > 0.0))
    Qel_RuntimeError("Attempt to take the logarithm of a number less than or equal to zero");
  return std::log10(value);
}

double Qel_Pow(double base, double power) {
  // A negative base is accepted only with an integral power: -2 to the power 3 gives -8, while -8
  // to the power 0.5 is an error. A NaN base or power is caught here in the same way when the
  // other condition holds.
  if (!(base >= 0.0) && std::floor(power) != power)
    Qel_RuntimeError("Attempt to call pow with negative base and non-integral power");
  // Zero to a power of zero is an error here, although std::pow would return 1.
  if (isZeroOrNaN(base) && !(power > 0.0))
    Qel_RuntimeError("Attempt to call pow with zero base and power less than or equal to zero");
  return std::pow(base, power);
}

double Qel_Acos(double value) {
  if (!(value >= -1.0 && value <= 1.0))
    Qel_RuntimeError("Attempt to call acos with a number not between -1 and +1");
  return std::acos(value);
}

double Qel_Asin(double value) {
  if (!(value >= -1.0 && value <= 1.0))
    Qel_RuntimeError("Attempt to call asin with a number not between -1 and +1");
  return std::asin(value);
}

double Qel_Atan2(double y, double x) {
  // Only the pair is refused. One zero argument is valid, such as y = 1 and x = 0, which gives
  // half of pi.
  if (isZeroOrNaN(y) && isZeroOrNaN(x))
    Qel_RuntimeError("Attempt to call atan2 with both arguments zero");
  return std::atan2(y, x);
}

double Qel_Factorial(std::int32_t value) {
  if (value < 0)
    Qel_RuntimeError("Attempt to take the factorial of a negative number");
  // Beyond the table the result is an approximation, using value! = gamma(value + 1). From 171 on
  // the factorial exceeds the range of a double and exp returns infinity.
  if (value >= kFactorialTableSize)
    return std::exp(logGamma(value + 1.0));
  // Fills just the missing entries and keeps them for later calls. For value 6 on a fresh table it
  // stores 5 * 24 = 120 at index 5 and 6 * 120 = 720 at index 6, leaving the count at 6. A smaller
  // value skips the loop.
  for (; gFactorialCount < value; ++gFactorialCount)
    gFactorials[gFactorialCount + 1] = (gFactorialCount + 1) * gFactorials[gFactorialCount];
  return gFactorials[value];
}

// ---- Conversions of short texts ----------------------------------------------------

void Qel_CharsToBoolean(const char *text, std::int16_t *result) { *result = text && text[0] == 'T' ? 1 : 0; }

// Null or text without a leading number leaves *result as it was, so the caller must set a default
// first. Text after the number is ignored: "12abc" gives 12.
void Qel_CharsToLong(const char *text, std::int32_t *result) {
  long value;
  // Only the low 32 bits are kept. Where long has 64 bits, "4294967297" gives 1.
  if (text && std::sscanf(text, "%ld", &value) == 1)
    *result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Follows Qel_CharsToLong: *result changes only if a number was read, and "1.5x" gives 1.5.
void Qel_CharsToDouble(const char *text, double *result) {
  double value;
  if (text && std::sscanf(text, "%lg", &value) == 1)
    *result = value;
}

void Qel_CharsToDMY(const char *text, std::int16_t *day, std::int16_t *month, std::int16_t *year) {
  *day = *month = *year = 0;
  // The text has the month first, unlike the parameter order: "3/15/99" is day 15, month 3. Fields
  // that are not reached keep their 0, and no field is checked for range.
  if (text)
    std::sscanf(text, "%hd/%hd/%hd", month, day, year);
  // Two-digit years belong to the 1900s: 99 becomes 1999 and 5 becomes 1905. A missing year is 0
  // here, so null or unreadable text ends as day 0, month 0, year 1900.
  if (*year < 100)
    *year = static_cast<std::int16_t>(*year + 1900);
}

// ---- Day numbers ---------------------------------------------------------------------

// ACM Algorithm 199, in 32-bit arithmetic that wraps.
std::int32_t Qel_DMYToLong(std::int16_t day, std::int16_t month, std::int16_t year) {
  std::int32_t y = year;
  std::int32_t m = month;
  // Years are counted from March, so that a leap day falls at the end of the year. March becomes
  // month 0; January and February become months 10 and 11 of the year before.
  if (m < 3) {
    y -= 1;
    m += 9;
  } else {
    m -= 3;
  }
  // 400 years have 146097 days and 4 years have 1461. Multiplying before dividing by 4 keeps the
  // leap days in the right place. For 1 January 2000, y is 1999 and m is 10: 693960 + 36159 + 306
  // + 1 + 1721119 = 2451545.
  std::uint32_t centuries = static_cast<std::uint32_t>(y / 100) * 146097u / 4u;
  std::uint32_t years = static_cast<std::uint32_t>(y % 100) * 1461u / 4u;
  std::uint32_t n = centuries + years + static_cast<std::uint32_t>((153 * m + 2) / 5) +
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(day)) + 1721119u;
  return static_cast<std::int32_t>(n);
}

// Inverse of Qel_DMYToLong. Day 2451545 gives century 19, year 99 of it, day 307 of a year that
// starts in March, then m = 10, and so 1 January 2000.
void Qel_LongToDMY(std::int32_t dayNumber, std::int16_t *day, std::int16_t *month, std::int16_t *year) {
  // The product is formed in 64 bits and then cut to 32, because four times a large day number
  // would overflow a signed 32-bit integer, which is undefined.
  auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  std::int32_t j = wrap(4 * (static_cast<std::int64_t>(dayNumber) - 1721119) - 1);
  std::int32_t y = j / 146097;
  j -= 146097 * y;
  std::int32_t d = j / 4;
  j = (4 * d + 3) / 1461;
  // The remainder of the division by 1461, in quarter days; the next line turns it into a day of
  // the year counted from 1.
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  std::int32_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  *day = static_cast<std::int16_t>((d + 5) / 5);
  std::int32_t fullYear = 100 * y + j;
  if (m < 10) {
    *month = static_cast<std::int16_t>(m + 3);
  } else {
    *month = static_cast<std::int16_t>(m - 9);
    // Months 10 and 11 are January and February, which belong to the following calendar year.
    fullYear += 1;
  }
  *year = static_cast<std::int16_t>(fullYear);
}

void Qel_TodayDMY(std::int16_t *day, std::int16_t *month, std::int16_t *year) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Uses the local time zone, so the date changes at local midnight. tm_mon counts from 0 and
  // tm_year from 1900, hence the additions below.
  localtime_r(&now, &local);
  *day = static_cast<std::int16_t>(local.tm_mday);
  *month = static_cast<std::int16_t>(local.tm_mon + 1);
  *year = static_cast<std::int16_t>(local.tm_year + 1900);
}

std::int32_t Qel_TodayLong() {
  std::int16_t day, month, year;
  Qel_TodayDMY(&day, &month, &year);
  return Qel_DMYToLong(day, month, year);
}

// ---- Text helpers ------------------------------------------------------------------------

std::int16_t Qel_FirstLetter(const char *text) {
  QEL_ASSERT(text, "mathbi", __LINE__);
  if (!text[0])
    return ' ';
  auto byte = static_cast<unsigned char>(text[0]);
  // Bytes above 127 come back negative and are not upper-cased: 0xC4 gives -60.
  if (byte > 127)
    return static_cast<signed char>(text[0]);
  return static_cast<std::int16_t>(std::toupper(byte));
}

namespace {

// The common end of the writers: the NUL at the write position, and null
// when it took the last byte.
char *terminate(char *at, char *end) {
  *at = '\0';
  // An exact fit counts as full too: "abc" in a 4-byte buffer is stored whole, yet the result is
  // null.
  return at == end - 1 ? nullptr : at;
}

} // namespace

// end is one past the last byte of the buffer. The result points at the NUL, so it can be the
// destination of the next writer; a null destination returns null, so a chain of calls needs only
// one check at its end. Text that does not fit is cut and still terminated. A null source counts
// as empty.
char *Qel_SafeCopy(const char *source, char *destination, char *end) {
  if (!destination || destination >= end)
    return nullptr;
  char *at = destination;
  for (const char *s = source ? source : ""; *s && at < end - 1; ++s)
    *at++ = *s;
  return terminate(at, end);
}

char *Qel_SafeNCopy(const char *source, unsigned count, char *destination, char *end) {
  if (!destination || destination >= end)
    return nullptr;
  char *at = destination;
  for (unsigned i = 0; i < count && at < end - 1; ++i) {
    // The source must hold at least count characters, but only those that fit in the buffer are
    // examined. With count 0 the source is not touched and may be null.
    QEL_ASSERT(source && source[i], "mathbi", __LINE__);
    *at++ = source[i];
  }
  return terminate(at, end);
}

char *Qel_SafeFill(char c, std::int16_t count, char *destination, char *end) {
  QEL_ASSERT(count >= 0, "mathbi", __LINE__);
  if (!destination)
    return nullptr;
  // Nothing is written for a zero count, not even a NUL, and this comes before the test against
  // end.
  if (count == 0)
    return destination;
  if (destination >= end)
    return nullptr;
  char *at = destination;
  for (std::int16_t i = 0; i < count && at < end - 1; ++i)
    *at++ = c;
  return terminate(at, end);
}

double Qel_NormAngle(double degrees) {
  if (degrees >= 360.0)
    return std::fmod(degrees, 360.0);
  if (degrees >= 0.0)
    return degrees;
  // Negative angles are reduced by their size and then taken from a full turn: -750 becomes 750,
  // then 30, then 330.
  double a = -degrees;
  if (a >= 360.0)
    a = std::fmod(a, 360.0);
  return 360.0 - a;
}

void Qel_UserObjectsInit() {}

// ---- Registration table ---------------------------------------------------------------------

namespace {

using Entry = void (*)();
// Stores functions of different signatures under one pointer type. The pointer must be cast back
// to its real signature before a call, so the return and argument types in each table entry have
// to match the function exactly.
template <typename F>
Entry entry(F *function) {
  return reinterpret_cast<Entry>(function);
}

// The std versions are overloaded, so their addresses could not be passed to entry without
// choosing one. These wrappers fix the double version and add no domain checks; mathExp of 1000,
// for instance, gives infinity.
double mathAbs(double value) { return std::fabs(value); }
double mathCeil(double value) { return std::ceil(value); }
double mathFloor(double value) { return std::floor(value); }
double mathExp(double exponent) { return std::exp(exponent); }
double mathCos(double angle) { return std::cos(angle); }
double mathSin(double angle) { return std::sin(angle); }
double mathTan(double angle) { return std::tan(angle); }
double mathAtan(double value) { return std::atan(value); }
double mathCosh(double value) { return std::cosh(value); }
double mathSinh(double value) { return std::sinh(value); }
double mathTanh(double value) { return std::tanh(value); }

} // namespace

// All in documentation group 3.
const QelMathEntry gQel_MathEntries[] = {
    {"rand",
     kQelTypeShort,
     "Return a random integer in the range 0 to 32767",
     0,
     {},
     {},
     entry(&Qel_GetRand),
     "Qel_GetRand"},
    {"random",
     kQelTypeDouble,
     "Return a random double in the range 0.0 to 1.0",
     0,
     {},
     {},
     entry(&Qel_GetRandom),
     "Qel_GetRandom"},
    {"srand",
     kQelTypeVoid,
     "Set the seed of the random number generator",
     1,
     {kQelTypeShort},
     {"seed"},
     entry(&Qel_SetRand),
     "Qel_SetRand"},
    {"randGauss",
     kQelTypeDouble,
     "Return a random number with mean 0 and standard deviation of 1",
     0,
     {},
     {},
     entry(&Qel_RandGauss),
     "Qel_RandGauss"},
    {"sqrt",
     kQelTypeDouble,
     "Return the non-negative square root of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&Qel_Sqrt),
     nullptr},
    {"abs",
     kQelTypeDouble,
     "Return the absolute value of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathAbs),
     "fabs"},
    {"ceil",
     kQelTypeDouble,
     "Return smallest double not less than the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathCeil),
     nullptr},
    {"floor",
     kQelTypeDouble,
     "Return largest double not greater than the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathFloor),
     nullptr},
    {"cFactorial",
     kQelTypeDouble,
     "Return factorial of argument",
     1,
     {kQelTypeLong},
     {"value"},
     entry(&Qel_Factorial),
     "Qel_Factorial"},
    {"fmod",
     kQelTypeDouble,
     "Return floating point remainder of value/base",
     2,
     {kQelTypeDouble, kQelTypeDouble},
     {"value", "base"},
     entry(&Qel_Fmod),
     nullptr},
    {"exp",
     kQelTypeDouble,
     "Return e raised to the power of the exponent",
     1,
     {kQelTypeDouble},
     {"exponent"},
     entry(&mathExp),
     nullptr},
    {"log",
     kQelTypeDouble,
     "Return the natural logarithm of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&Qel_Log),
     nullptr},
    {"log10",
     kQelTypeDouble,
     "Return the base 10 logarithm of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&Qel_Log10),
     nullptr},
    {"pow",
     kQelTypeDouble,
     "Return the base raised to the power",
     2,
     {kQelTypeDouble, kQelTypeDouble},
     {"base", "power"},
     entry(&Qel_Pow),
     "Qel_Pow"},
    {"cos",
     kQelTypeDouble,
     "Return the cosine of the angle",
     1,
     {kQelTypeDouble},
     {"angleRadians"},
     entry(&mathCos),
     nullptr},
    {"sin",
     kQelTypeDouble,
     "Return the sine of the angle",
     1,
     {kQelTypeDouble},
     {"angleRadians"},
     entry(&mathSin),
     nullptr},
    {"tan",
     kQelTypeDouble,
     "Return the tangent of the angle",
     1,
     {kQelTypeDouble},
     {"angleRadians"},
     entry(&mathTan),
     nullptr},
    {"acos",
     kQelTypeDouble,
     "Return the arccosine in radians of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&Qel_Acos),
     nullptr},
    {"asin",
     kQelTypeDouble,
     "Return the arcsine in radians of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&Qel_Asin),
     nullptr},
    {"atan",
     kQelTypeDouble,
     "Return the arctangent in radians of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathAtan),
     nullptr},
    {"atan2",
     kQelTypeDouble,
     "Return the arctangent of y/x",
     2,
     {kQelTypeDouble, kQelTypeDouble},
     {"y", "x"},
     entry(&Qel_Atan2),
     nullptr},
    {"cosh",
     kQelTypeDouble,
     "Return the hyperbolic cosine in radians of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathCosh),
     nullptr},
    {"sinh",
     kQelTypeDouble,
     "Return the hyperbolic sine in radians of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathSinh),
     nullptr},
    {"tanh",
     kQelTypeDouble,
     "Return the hyperbolic tangent in radians of the argument",
     1,
     {kQelTypeDouble},
     {"value"},
     entry(&mathTanh),
     nullptr},
};

// Computed from the array, so it follows when entries are added or removed.
const int gQel_MathEntryCount = sizeof gQel_MathEntries / sizeof gQel_MathEntries[0];
