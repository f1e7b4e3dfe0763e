// cQelDateTime: the value, its calendar, setting, adding, rounding and
// comparing. Text forms are in datetext.cpp, the language binding in
// datetimelang.cpp.
#include "formats/datetime.h"

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/mathbi.h"
#include "corelang/mem/memcs.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "formats/date.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

// Null until Qel_DateTimeFormatCache() first runs, so users go through that function and not
// straight to the pointer.
cQelDictionary *gQel_CachedFormats = nullptr;

namespace {

// A double, so that whole days times this are computed in floating point and can't overflow an
// int.
constexpr double kSecsPerDay = 86400.0;

// The local year less 1900, read once per run; -1 until needed.
int16_t gCurrentYear = -1;

// A double as a long without undefined behaviour: a value that a set from a
// bare double left out of range still gives defined (if meaningless) parts.
int32_t toLong(double v) {
  // NaN is the one value not equal to itself. The limits after it are tested before the cast
  // because casting a double that doesn't fit an int32_t is undefined.
  if (!(v == v))
    return 0;
  if (v >= 2147483647.0)
    return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t clampLong(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// set() allows a double just for the sixth argument, the seconds; elsewhere a double makes the
// list non-numeric.
bool isNumericArg(const Any &a, bool allowDouble) {
  short t = a.typeCode();
  return t == kQelTypeLong || t == kQelTypeShort || (allowDouble && t == kQelTypeDouble);
}

// The object a value holds when it is of class id or a subclass; else null.
cQelObject *objectOfKind(const Any &a, short id) {
  if (!a.isTagged() || a.payload() == 0)
    return nullptr;
  short t = a.typeCode();
  // The type code is matched against the class id once arrays and non-class types are ruled out.
  // Callers can static_cast the result to the class whose id they passed.
  if (Qel_TypeHasArrayBits(t) || !Qel_IsClassType(t) ||
      !Qel_IDIsKindOfID(static_cast<uint16_t>(t), static_cast<uint16_t>(id)))
    return nullptr;
  return static_cast<cQelObject *>(a.payloadPointer());
}

// Components of a value, for the arithmetic that carries between them.
struct Parts {
  // Wider than the shorts of getYMDHMS and free to leave their range for a while, such as a month
  // of 13 or a day of -4, until settle() or the caller brings them back.
  int32_t year, month, day, hour, min;
  double sec;
};

} // namespace

int16_t Qel_DateTimeCurrentYear() {
  if (gCurrentYear < 0) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    gCurrentYear = static_cast<int16_t>(local.tm_year);
  }
  return gCurrentYear;
}

// A negative value makes the next Qel_DateTimeCurrentYear() read the clock again.
void Qel_DateTimeSetCurrentYear(int16_t yearsSince1900) { gCurrentYear = yearsSince1900; }

// ---- Construction -----------------------------------------------------------------------

cQelDictionary *Qel_DateTimeFormatCache() {
  if (!gQel_CachedFormats) {
    // The pointer variable is registered by its address, once, when the dictionary is made.
    gQel_CachedFormats = Qel_Dictionary(1);
    Qel_MemRegisterCoreRoot(&gQel_CachedFormats, sizeof gQel_CachedFormats);
  }
  return gQel_CachedFormats;
}

cQelDateTime::cQelDateTime(cQelArray *args) : mySecsFromBase(0) {
  Qel_DateTimeFormatCache();
  set(args);
}

cQelDateTime *cQelDateTime::create(cQelArray *args) {
  auto *dt = new cQelDateTime(args);
  dt->SetTypeID(kQelTypeDateTime);
  return dt;
}

cQelDateTime *Qel_DateTime() { return cQelDateTime::create(nullptr); }

void cQelDateTime::set(cQelArray *args) {
  // A null list and an empty one both mean the current time.
  int32_t n = args ? args->nElements() : 0;
  if (n == 0) {
    setNow();
    return;
  }
  // Up to six integers are year, month, day, hour, minute and second, so a single 2024 means 1
  // January 2024. A single double fails this test and is taken further down as seconds from the
  // base.
  if (n <= 6) {
    bool numeric = true;
    for (int32_t i = 0; i < n && numeric; ++i)
      numeric = isNumericArg(args->getAny(i), i == 5);
    if (numeric) {
      setNumericForm(n, args);
      return;
    }
  }
  if (n == 1) {
    Any a = args->getAny(0);
    if (a.typeCode() == kQelTypeDouble) {
      mySecsFromBase = a.getAny(); // kept as given, unchecked
      return;
    }
    if (objectOfKind(a, kQelTypeDateTime) || objectOfKind(a, kQelTypeDate)) {
      setFromSomeDateObj(a);
      return;
    }
    if (a.isTagged() && a.typeCode() == kQelTypeString && a.payload() != 0) {
      char *text = static_cast<char *>(a.payloadPointer());
      // With a text alone the picture is guessed, and the text is then read leniently because
      // guessed pictures leave out separators.
      char *picture = parseAsLikelyFormat(text);
      if (!picture)
        Qel_RuntimeError("Illegal argument passed to cDateTime::set");
      setFromStrings(text, picture, 0);
      return;
    }
    Qel_RuntimeError("Illegal argument passed to cDateTime::set");
  }
  if (n == 2) {
    setFromStrings(args->getAny(0).toString(), args->getAny(1).toString(), 0);
    return;
  }
  if (n == 3) {
    // The third argument is the strict flag; the two-argument form reads leniently.
    setFromStrings(args->getAny(0).toString(), args->getAny(1).toString(), args->getAny(2).toLong());
    return;
  }
  Qel_RuntimeError("Illegal args passed to set.");
}

void cQelDateTime::setNumericForm(int32_t count, cQelArray *args) {
  if (count < 1 || count > 6 || !args || args->nElements() < count)
    Qel_Assert("datetime", __LINE__);
  // Arguments left out fall back to the first month, the first day and midnight.
  auto at = [&](int32_t i, int32_t otherwise) { return i < count ? args->getAny(i).toLong() : otherwise; };
  double sec = count > 5 ? args->getAny(5).toDouble() : 0.0;
  setFromYMDHMS(at(0, 0), at(1, 1), at(2, 1), at(3, 0), at(4, 0), sec);
}

void cQelDateTime::setFromSomeDateObj(Any value) {
  // Another date-time is copied as its raw seconds, without a new range check, and keeps its
  // fraction of a second.
  if (auto *dt = static_cast<cQelDateTime *>(objectOfKind(value, kQelTypeDateTime))) {
    mySecsFromBase = dt->mySecsFromBase;
    return;
  }
  if (auto *date = static_cast<cQelDate *>(objectOfKind(value, kQelTypeDate))) {
    short d, m, y;
    // A year of 0 to 99 is refused here because setFromYMDHMS would take it as a two-digit year
    // and add a century.
    Qel_LongToDMY(date->myDate, &d, &m, &y);
    // Through the validation: a date without a day (0) is refused.
    if (y >= 0 && y <= 99)
      Qel_RuntimeError("Attempt to set cDateTime to an invalid date: %02d/%02d/%04d  0:0:0", m, d, y);
    setFromYMDHMS(y, m, d, 0, 0, 0.0);
    return;
  }
  Qel_RuntimeError("Illegal argument passed to cDateTime::set");
}

// ---- Calendar ---------------------------------------------------------------------------

int32_t cQelDateTime::julianDay(int32_t year, int32_t month, int32_t day) {
  // Years run from -1 straight to 1. Adding one to a negative year closes the gap, so that -1
  // counts as 0 in the arithmetic.
  if (year == 0)
    Qel_RuntimeError("There is no year 0");
  if (year < 0)
    ++year;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. This is done in 64 bits so that extreme arguments can't overflow.
  int64_t y = year, m = month + 1;
  if (month <= 2) {
    y = year - 1;
    m = month + 13;
  }
  double jd = std::floor(365.25 * static_cast<double>(y)) + std::floor(30.6001 * static_cast<double>(m)) +
              day + 1720995.0;
  // The sum orders dates by year, month and day; 14 September 1752 gives 14 + 31 * (9 + 12 * 1752)
  // = 652037. From that day on the Gregorian correction below applies, and earlier dates stay
  // Julian.
  if (static_cast<int64_t>(day) + 31 * (static_cast<int64_t>(month) + 12 * static_cast<int64_t>(year)) >=
      652037) {
    // Takes out the century leap days the Gregorian calendar drops. For 1 January 2000, y is 1999
    // and m is 14, so jd starts as 730134 + 428 + 1 + 1720995 = 2451558; a is 19, the correction
    // is 2 - 19 + 4 = -13, and the result is 2451545.
    double a = std::trunc(0.01 * static_cast<double>(y));
    jd += 2 - a + std::trunc(0.25 * a);
  }
  return toLong(jd);
}

void cQelDateTime::julToCalDate(int32_t jd, short *year, short *month, short *day) {
  // Reverses julianDay(). From the base day on, the Gregorian correction is added back first;
  // earlier days are read as Julian. With the correction, 2451545 becomes 2451558 again.
  double a = jd;
  if (jd >= kQelDateTimeBaseDay) {
    double alpha = std::trunc(((jd - 1867216.0) - 0.25) / 36524.25);
    a = jd + 1 + alpha - std::trunc(0.25 * alpha);
  }
  // Splits the day number into a year count c, the days d before that year, and a month count e.
  // For 2451545: b = 2453082, c = 6715, d = 2452653, e = 14, leaving day 429 - 428 = 1, month 13
  // and so 1, and year 6715 - 4715 = 2000.
  double b = a + 1524;
  double c = std::trunc(((b - 2439870) - 122.1) / 365.25 + 6680);
  double d = std::trunc(365 * c + 0.25 * c);
  double e = std::trunc((b - d) / 30.6001);
  int32_t dd = toLong(b - d - std::trunc(30.6001 * e));
  int32_t mm = toLong(e - 1);
  if (mm > 12)
    mm -= 12;
  int32_t yy = toLong(c - 4715);
  if (mm > 2)
    --yy;
  // There is no year 0, so results of 0 and below move down by one, matching the shift in
  // julianDay().
  if (yy <= 0)
    --yy;
  *day = static_cast<short>(dd);
  *month = static_cast<short>(mm);
  *year = static_cast<short>(yy);
}

int32_t cQelDateTime::getLastDayInMonth(int32_t year, int32_t month) {
  static const int32_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Checked before the month is used as an index. The leap rule makes 2000 a leap year but not
  // 1900.
  if (month < 1 || month > 12)
    Qel_RuntimeError("Bad month passed to cDateTime::getLastDayOfMonth()");
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
    return 29;
  return kLengths[month - 1];
}

short cQelDateTime::currentCentury(short twoDigitYear) {
  // Gives the century to add to a two-digit year; 1900 is the answer when no known method is set.
  if (twoDigitYear < 0 || !gQel_CenturyMethod)
    return 1900;
  int32_t origin;
  if (std::strcmp(gQel_CenturyMethod, "SlidingWindow") == 0) {
    // The origin is an offset from the current year. With -50 in 2024 the window starts at 1974: r
    // is 74 and base 1900, so 74 stays in 1900 and 73 gets 2000.
    origin = gQel_CenturyOrigin + Qel_DateTimeCurrentYear() + 1900;
  } else if (std::strcmp(gQel_CenturyMethod, "FixedWindow") == 0) {
    origin = gQel_CenturyOrigin;
    // A two-digit origin is taken in the 1900s, so 30 starts the window at 1930.
    if (origin >= 0 && origin <= 99)
      origin += 1900;
  } else {
    return 1900;
  }
  int32_t r = origin % 100;
  int32_t base = origin - r;
  return static_cast<short>(twoDigitYear < r ? base + 100 : base);
}

void cQelDateTime::now(short *year, short *month, short *day, short *hour, short *min, double *sec) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  *year = static_cast<short>(local.tm_year + 1900);
  *month = static_cast<short>(local.tm_mon + 1);
  *day = static_cast<short>(local.tm_mday);
  *hour = static_cast<short>(local.tm_hour);
  *min = static_cast<short>(local.tm_min);
  // A leap second is shown as the last ordinary one.
  *sec = local.tm_sec > 59 ? 59 : local.tm_sec;
}

void cQelDateTime::setNow() {
  short y, m, d, h, mi;
  double s;
  now(&y, &m, &d, &h, &mi, &s);
  setFromYMDHMS(y, m, d, h, mi, s);
}

void cQelDateTime::setFromYMDHMS(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min,
                                 double sec) {
  // The century is added here, so years of 0 to 99 from numeric arguments, YY texts and addYears
  // are treated alike.
  if (year >= 0 && year <= 99)
    year += currentCentury(static_cast<short>(year));
  // The accepted range is 14 September 1752 to the end of 9999. It starts on the day julianDay()
  // turns Gregorian.
  bool valid = year >= 1752 && year <= 9999;
  if (valid && year == 1752) {
    valid = month >= 9 && month <= 12;
    if (valid)
      valid = month == 9 ? day >= 14 && day <= 30 : day >= 1 && day <= getLastDayInMonth(year, month);
  } else if (valid) {
    valid = month >= 1 && month <= 12 && day >= 1 && day <= getLastDayInMonth(year, month);
  }
  // Seconds must stay below 60 but may have a fraction. A NaN fails both comparisons and is
  // refused.
  valid = valid && hour >= 0 && hour <= 23 && min >= 0 && min <= 59 && sec >= 0 && sec < 60;
  if (!valid) {
    char text[128];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d  %d:%d:%g", month, day, year, hour, min, sec);
    Qel_RuntimeError("Attempt to set cDateTime to an invalid date: %s", text);
  }
  // The value is assigned after all the checks, so a refused date leaves the object unchanged. The
  // base day is subtracted before scaling, which makes midnight of the base day 0.
  mySecsFromBase = static_cast<double>(julianDay(year, month, day) - kQelDateTimeBaseDay) * kSecsPerDay +
                   hour * 3600.0 + min * 60.0 + sec;
}

void cQelDateTime::getYMDHMS(short *year, short *month, short *day, short *hour, short *min, double *sec,
                             int roundToSecond) {
  // Rounds the total and not the seconds field, so 59.7 seconds carries into the next minute and
  // can't come out as 60.
  double v = roundToSecond ? std::floor(mySecsFromBase + 0.5) : mySecsFromBase;
  julToCalDate(toLong(std::trunc(v / kSecsPerDay + kQelDateTimeBaseDay)), year, month, day);
  // floor, unlike truncation, keeps the time of day from going negative when the value lies before
  // the base.
  double s = v - std::floor(v / kSecsPerDay) * kSecsPerDay;
  double h = std::floor(s / 3600);
  s -= h * 3600;
  double m = std::floor(s / 60);
  *hour = static_cast<short>(toLong(h));
  *min = static_cast<short>(toLong(m));
  *sec = s - m * 60;
}

int32_t cQelDateTime::getDayOfTheWeek() {
  int64_t days = toLong(std::trunc(mySecsFromBase / kSecsPerDay));
  // The added 1 makes Sunday 0: day 2451545 gives 2451546 % 7 = 6, a Saturday. In C++ the
  // remainder of a negative number isn't positive, hence the wrap in the next line.
  int64_t w = (days + kQelDateTimeBaseDay + 1) % 7;
  return static_cast<int32_t>(w < 0 ? w + 7 : w);
}

// Counts from 1 for Sunday to 7 for Saturday, one more than getDayOfTheWeek().
int32_t cQelDateTime::weekday() { return getDayOfTheWeek() + 1; }

int32_t cQelDateTime::lastDay() {
  short y, m, d, h, mi;
  double s;
  getYMDHMS(&y, &m, &d, &h, &mi, &s, 0);
  // The answer is the length of the month, such as 29 for February 2024, not a date.
  return getLastDayInMonth(y, m);
}

// ---- Components -------------------------------------------------------------------------

namespace {
// Splits the value without rounding, so seconds keep their fraction. The accessors below store
// nothing and repeat the whole conversion on each call.
Parts partsOf(cQelDateTime *dt) {
  short y, m, d, h, mi;
  double s;
  dt->getYMDHMS(&y, &m, &d, &h, &mi, &s, 0);
  return {y, m, d, h, mi, s};
}
} // namespace

int32_t cQelDateTime::year() { return partsOf(this).year; }
int32_t cQelDateTime::month() { return partsOf(this).month; }
int32_t cQelDateTime::day() { return partsOf(this).day; }
int32_t cQelDateTime::hour() { return partsOf(this).hour; }
int32_t cQelDateTime::mins() { return partsOf(this).min; }
double cQelDateTime::secs() { return partsOf(this).sec; }
double cQelDateTime::secsFromBaseGet() { return mySecsFromBase; }

// ---- Adding -----------------------------------------------------------------------------

namespace {

// The day rule of addYears and addMonths: 29 February of a year without one
// becomes 1 March; any other day the target month lacks (31 January plus one
// month) is an error the program can catch. The year goes to setFromYMDHMS
// as it is: one of 0 to 99 takes the century there.
void setShifted(cQelDateTime *dt, Parts p, int64_t year, int32_t amount, const char *unit) {
  auto refuse = [&](int32_t y) {
    Qel_RuntimeError("Adding %d %s results in an invalid cDateTime object (%02d/%02d/%04d)", amount, unit,
                     p.month, p.day, y);
  };
  // The range is checked in 64 bits before the cast to int32_t. For the message the year is
  // clamped, so an extreme one prints as the limit of its type.
  if (year < 0 || year > 9999)
    refuse(clampLong(year));
  auto y = static_cast<int32_t>(year);
  if (p.day > dt->getLastDayInMonth(y, p.month)) {
    if (p.month != 2 || p.day != 29)
      refuse(y);
    p.month = 3;
    p.day = 1;
  }
  // p is a copy, and dt changes here at the earliest, so a refusal above leaves the object as it
  // was.
  dt->setFromYMDHMS(y, p.month, p.day, p.hour, p.min, p.sec);
}

} // namespace

void cQelDateTime::addYears(int32_t years) {
  Parts p = partsOf(this);
  setShifted(this, p, static_cast<int64_t>(p.year) + years, years, "years");
}

void cQelDateTime::addMonths(int32_t months) {
  Parts p = partsOf(this);
  // Widened so that -n is defined even for the lowest int32_t.
  int64_t n = months;
  int64_t year = p.year + n / 12;
  // The division above rounds toward zero, so the remainder is handled by sign. January 2024 less
  // 14 months: the year becomes 2023, the month 1 - 2 = -1, which turns into 11 with the year
  // going to 2022.
  if (n < 0) {
    p.month -= static_cast<int32_t>((-n) % 12);
    if (p.month < 1) {
      p.month += 12;
      --year;
    }
  } else {
    p.month += static_cast<int32_t>(n % 12);
    if (p.month > 12) {
      p.month -= 12;
      ++year;
    }
  }
  setShifted(this, p, year, months, "months");
}

void cQelDateTime::addSeconds(double amount, const char *message, double shown, bool integral) {
  double v = mySecsFromBase + amount;
  // Written as a negated range so that NaN, for which both comparisons fail, is refused too. The
  // end itself lies outside the range.
  if (!(v >= 0 && v < kQelDateTimeEnd)) {
    // The number must be passed in the type the message's conversion expects: an int for %d, a
    // double for %g.
    if (integral)
      Qel_RuntimeError(message, static_cast<int32_t>(shown));
    Qel_RuntimeError(message, shown);
  }
  mySecsFromBase = v;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void cQelDateTime::addDays(int32_t days) {
  addSeconds(days * kSecsPerDay, "Adding %d days results in an invalid cDateTime object.", days, true);
}
void cQelDateTime::addHours(int32_t hours) {
  addSeconds(hours * 3600.0, "Adding %d hours results in an invalid cDateTime object.", hours, true);
}
void cQelDateTime::addMins(int32_t minutes) {
  addSeconds(minutes * 60.0, "Adding %d minutes results in an invalid cDateTime object.", minutes, true);
}
void cQelDateTime::addSecs(double seconds) {
  addSeconds(seconds, "Adding %g seconds results in an invalid cDateTime object.", seconds, false);
}
#pragma GCC diagnostic pop

// All or nothing: a refused part leaves the value as it was before the
// first one.
void cQelDateTime::addTime(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes,
                           double seconds) {
  // addParts() changes the value step by step, so the old one is kept here and put back before the
  // error travels on.
  double before = mySecsFromBase;
  try {
    addParts(years, months, days, hours, minutes, seconds);
  } catch (...) {
    mySecsFromBase = before;
    throw;
  }
}

void cQelDateTime::addParts(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes,
                            double seconds) {
  // The order affects the result: 28 February 2023 plus one month and one day is 29 March, while
  // adding the day first would give 1 April. Zero parts are skipped.
  if (years)
    addYears(years);
  if (months)
    addMonths(months);
  if (days)
    addDays(days);
  if (hours)
    addHours(hours);
  if (minutes)
    addMins(minutes);
  // The first comparison is false for NaN, so NaN seconds are treated as no seconds.
  if (seconds == seconds && seconds != 0)
    addSecs(seconds);
}

// ---- Rounding and truncating --------------------------------------------------------------

namespace {

int32_t previousMonthLength(cQelDateTime *dt, int32_t year, int32_t month) {
  return month == 1 ? dt->getLastDayInMonth(year - 1, 12) : dt->getLastDayInMonth(year, month - 1);
}

// Settles the carries of round and truncate, from the seconds up.
void settle(cQelDateTime *dt, Parts &p) {
  // One step per unit is enough, because round() and truncate() move a part by at most one unit,
  // or a day by less than a week. The smaller units must come first, since a carry can set off the
  // next: 23:59:60 moves the day.
  if (p.sec >= 60) {
    p.sec -= 60;
    ++p.min;
  }
  if (p.min >= 60) {
    p.min -= 60;
    ++p.hour;
  }
  if (p.hour >= 24) {
    p.hour -= 24;
    ++p.day;
  }
  // Truncating Saturday 2 March 2024 to weeks gives day 2 - 6 = -4; adding the 29 days of February
  // makes it 25 February.
  if (p.day < 1) {
    p.day += previousMonthLength(dt, p.year, p.month);
    --p.month;
  } else if (p.month >= 1 && p.month <= 12 && p.day > dt->getLastDayInMonth(p.year, p.month)) {
    // (A month of 13 from rounding December up has day 1 and needs no check.)
    p.day -= dt->getLastDayInMonth(p.year, p.month);
    ++p.month;
  }
  // Comes last because the day step above can itself push the month to 0 or 13.
  if (p.month < 1) {
    p.month = 12;
    --p.year;
  } else if (p.month > 12) {
    p.month = 1;
    ++p.year;
  }
}

void clearTime(Parts &p) {
  p.hour = 0;
  p.min = 0;
  p.sec = 0;
}

} // namespace

void cQelDateTime::round(int32_t precision) {
  // Works on a copy of the parts and stores the result through setFromYMDHMS. Rounding the end of
  // 9999 up is therefore an error that leaves the value as it was.
  Parts p = partsOf(this);
  switch (precision) {
  case cYears:
    if (p.month >= 7)
      ++p.year;
    p.month = 1;
    p.day = 1;
    clearTime(p);
    break;
  case cMonths:
    // The 16th starts the upper half whatever the length of the month.
    if (p.day >= 16)
      ++p.month;
    p.day = 1;
    clearTime(p);
    break;
  case cWeeks: {
    int32_t w = getDayOfTheWeek();
    // Weeks start on Sunday. Sunday to Wednesday go back, so Wednesday moves by -3, and Thursday
    // to Saturday go forward, so Thursday moves by 7 - 4 = 3. The time of day plays no part.
    p.day += w <= 3 ? -w : 7 - w;
    clearTime(p);
    break;
  }
  case cDays:
    if (p.hour >= 12)
      ++p.day;
    clearTime(p);
    break;
  case cHours:
    if (p.min >= 30)
      ++p.hour;
    p.min = 0;
    p.sec = 0;
    break;
  case cMins:
    if (p.sec >= 30)
      ++p.min;
    p.sec = 0;
    break;
  // 59.6 becomes 60 here, and settle() turns that into the next minute.
  case cSecs: p.sec = std::floor(p.sec + 0.5); break;
  default: Qel_RuntimeError("Illegal precision used in cDateTime::round");
  }
  settle(this, p);
  setFromYMDHMS(p.year, p.month, p.day, p.hour, p.min, p.sec);
}

void cQelDateTime::truncate(int32_t precision) {
  // Truncating moves toward the past, so a date late in 1752 cut to cYears would fall on 1 January
  // 1752, before the accepted range, and is refused.
  Parts p = partsOf(this);
  switch (precision) {
  case cYears:
    p.month = 1;
    p.day = 1;
    clearTime(p);
    break;
  case cMonths:
    p.day = 1;
    clearTime(p);
    break;
  case cWeeks:
    // Goes back to the Sunday of the week. The day can drop below 1, the one case here that needs
    // the borrowing in settle().
    p.day -= getDayOfTheWeek();
    clearTime(p);
    break;
  case cDays: clearTime(p); break;
  case cHours:
    p.min = 0;
    p.sec = 0;
    break;
  case cMins: p.sec = 0; break;
  case cSecs: p.sec = std::floor(p.sec); break;
  default: Qel_RuntimeError("Illegal precision used in cDateTime::truncate");
  }
  settle(this, p);
  setFromYMDHMS(p.year, p.month, p.day, p.hour, p.min, p.sec);
}

// ---- Comparing and differences -------------------------------------------------------------

namespace {

// One microsecond, to absorb the rounding of doubles when two values were reached by different
// arithmetic.
constexpr double kEqualWithin = 0.000001;

cQelDateTime *comparable(cQelDateTime *other) {
  if (!other)
    Qel_RuntimeError("Attempt to compare NIL cDateTime object");
  return other;
}

} // namespace

int32_t cQelDateTime::isEqual(cQelDateTime *other) {
  return std::fabs(mySecsFromBase - comparable(other)->mySecsFromBase) < kEqualWithin;
}

int32_t cQelDateTime::isBefore(cQelDateTime *other) {
  double o = comparable(other)->mySecsFromBase;
  // Values within the tolerance count as equal, so neither isBefore() nor isAfter() holds for
  // them.
  return !(std::fabs(mySecsFromBase - o) < kEqualWithin) && mySecsFromBase < o;
}

int32_t cQelDateTime::isAfter(cQelDateTime *other) {
  double o = comparable(other)->mySecsFromBase;
  return !(std::fabs(mySecsFromBase - o) < kEqualWithin) && mySecsFromBase > o;
}

double cQelDateTime::timeDifferenceFrom(cQelDateTime *other, int32_t precision, int32_t roundAnswer) {
  if (!other)
    Qel_RuntimeError("Attempt to compute with NIL cDateTime object");
  // Positive when other is the later one.
  double d = other->mySecsFromBase - mySecsFromBase;
  double answer;
  switch (precision) {
  case cSecs: answer = d; break;
  case cMins: answer = d / 60; break;
  case cHours: answer = d / 3600; break;
  case cDays: answer = d / kSecsPerDay; break;
  case cWeeks: answer = d / (7 * kSecsPerDay); break;
  // Months and years differ in length, so they need the calendar; the units above are plain
  // divisions.
  case cMonths: answer = diffInMonthsFrom(other); break;
  case cYears: answer = diffInMonthsFrom(other) / 12; break;
  default: Qel_RuntimeError("cDateTime::year(): bad precision specifier");
  }
  // Halves go upward, not away from zero: 2.5 gives 3 and -2.5 gives -2.
  return roundAnswer ? std::floor(answer + 0.5) : answer;
}

// Whole months between the two values plus the rest as a fraction of a
// month. Every part borrows from the next larger one, so no part is ever
// negative; an early day beyond the length of the month it is counted into
// (31 January toward February) counts as that month's last day.
double cQelDateTime::diffInMonthsFrom(cQelDateTime *other) {
  if (!other)
    Qel_RuntimeError("Attempt to compute with NIL cDateTime object");
  // The work is done from the earlier to the later value, and the sign is put back at the end.
  bool forward = isBefore(other);
  Parts early = partsOf(forward ? this : other);
  Parts late = partsOf(forward ? other : this);

  double seconds = late.sec - early.sec;
  int32_t borrow = seconds < 0;
  if (borrow)
    seconds += 60;
  // A fraction of a second is dropped, after the borrow has been settled.
  seconds = std::trunc(seconds);
  int32_t minutes = late.min - early.min - borrow;
  borrow = minutes < 0;
  if (borrow)
    minutes += 60;
  int32_t hours = late.hour - early.hour - borrow;
  borrow = hours < 0;
  if (borrow)
    hours += 24;
  int32_t lateDay = late.day - borrow;
  int32_t months = late.month - early.month;
  int32_t length, days;
  // From 31 January to 1 March 2023: months is 2 - 1 = 1 and length is 28 for February. The 31st
  // counts as the 28th, so days is 28 + 1 - 28 = 1 and the result is 1 + 1/28.
  if (lateDay < early.day) {
    --months;
    length = previousMonthLength(this, late.year, late.month);
    days = length + lateDay - (early.day < length ? early.day : length);
  } else {
    length = getLastDayInMonth(late.year, late.month);
    days = lateDay - early.day;
  }
  int32_t years = late.year - early.year;
  // November 2023 to February 2024 gives 2 - 11 = -9 months, which becomes 3, with the year
  // difference going from 1 to 0.
  if (months < 0) {
    months += 12;
    --years;
  }
  // L is the length of the month the leftover days were counted in, so the days and the time are
  // fractions of that same month.
  double L = length;
  double result = 12.0 * years + months + days / L + hours / (24 * L) + minutes / (1440 * L) +
                  seconds / (kSecsPerDay * L);
  return forward ? result : -result;
}

// ---- The Oracle form --------------------------------------------------------------------------

char *cQelDateTime::toOracleDate() {
  short y, m, d, h, mi;
  double s;
  // Rounded to whole seconds, since the seven bytes have no room for a fraction.
  getYMDHMS(&y, &m, &d, &h, &mi, &s, 1);
  char bytes[8];
  // For 2024 the first two bytes are 120 and 124. Hour, minute and second are stored plus one, so
  // midnight has no zero byte and setFromOracleDate can measure the text with strlen.
  bytes[0] = static_cast<char>(y / 100 + 100);
  bytes[1] = static_cast<char>(y % 100 + 100);
  bytes[2] = static_cast<char>(m);
  bytes[3] = static_cast<char>(d);
  bytes[4] = static_cast<char>(h + 1);
  bytes[5] = static_cast<char>(mi + 1);
  bytes[6] = static_cast<char>(toLong(std::trunc(s + 1)));
  bytes[7] = 0;
  return Qel_NewString(bytes, 7);
}

namespace {
int32_t oracleYear(const char *bytes) {
  // Read as unsigned because year bytes can exceed 127, which a signed char would show as
  // negative. 120 and 124 give 12000 + 124 - 10100 = 2024.
  auto b = reinterpret_cast<const unsigned char *>(bytes);
  return 100 * b[0] + b[1] - 10100;
}
} // namespace

void cQelDateTime::setFromOracleDate(char *bytes) {
  if (!bytes || std::strlen(bytes) != 7)
    Qel_RuntimeError("Illegal Oracle date string");
  auto b = reinterpret_cast<const unsigned char *>(bytes);
  // Takes the added one off the time parts again; setFromYMDHMS checks the ranges.
  setFromYMDHMS(oracleYear(bytes), b[2], b[3], b[4] - 1, b[5] - 1, b[6] - 1);
}

int Qel_DateTimePreCheck(char *value, int kind) {
  if (!value)
    return 0;
  int32_t year;
  if (kind == 1) {
    // With the first byte present, the second can be read too, being at worst the closing zero.
    if (!value[0])
      return 0;
    year = oracleYear(value);
  } else if (kind == 2) {
    year = 0;
    int digits = 0;
    // Reads the figures up to the first hyphen, so "2024-03-14" gives 2024. The limit of five
    // digits keeps the sum far from overflow, and a text with no digit before the hyphen is
    // refused.
    for (const char *p = value; *p && *p != '-'; ++p) {
      if (*p < '0' || *p > '9' || ++digits > 5)
        return 0;
      year = year * 10 + (*p - '0');
    }
    if (!digits)
      return 0;
  } else {
    return 0;
  }
  // Looks at the year alone, so it starts with 1753, the first year setFromYMDHMS accepts in full.
  return year >= 1753 && year <= 9999;
}

// ---- Services of the core ---------------------------------------------------------------------

// The sort key of a date-time in an array sort.
double Qel_DateTimeValue(cQelObject *dateTime) {
  // Null gets the key 0, the same as the base moment itself.
  if (!dateTime)
    return 0;
  return static_cast<cQelDateTime *>(dateTime)->mySecsFromBase;
}
