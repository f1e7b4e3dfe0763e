// Dates: cQelDate (Julian day and seconds) and cQelDateTime (seconds since
// 00:00 on 14 September 1752).
//
// cQelDate: the older, day-only date of the class library (cDate, 33): a
// Julian day number and a seconds-of-day field fixed at noon. Its calendar
// is the proleptic Gregorian one of the core's day-number functions, which
// agrees with cQelDateTime from 14 September 1752 on, the first day it
// accepts.
//
// cQelDateTime: the date-time value of the class library (cDateTime, 56).
//
// One double counts seconds from 00:00:00 on 14 September 1752 (Julian day
// 2361222), the day the Gregorian calendar starts here; days before it use
// the Julian calendar. A valid value lies in [0, kQelDateTimeEnd).
//
// Every operation that works on components reaches the others through the
// virtual slots, so a subclass's override of setFromYMDHMS or
// getLastDayInMonth takes part in all of them. Failures raise run-time
// errors and leave the value as it was.
//
// Text forms use pictures of tokens ("DD-MON-YYYY HH24:MI:SS"): toString
// writes one, setFromStrings reads one, parseAsLikelyFormat guesses one from
// the shape of a text (datetext.cpp).
#ifndef DROVAN_PUBLIC_DATES_H
#define DROVAN_PUBLIC_DATES_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;
class cQelDictionary;

class cQelDate : public cQelObject {
public:
  // Reads "month/day/year" (a year below 100 gets 1900); a null or empty
  // text is no date (day number 0).
  explicit cQelDate(const char *text);

  static cQelDate *create(const char *text);
  // Today's local date.
  static cQelDate *cToday();

  int CompareTo(cQelObject *other) override;
  char *AsString() override;
  void CopyParts() override;

  virtual short Day();
  virtual short Month();
  virtual short Year();
  // Full years between the two dates, in either order (never negative).
  virtual short YearsUntil(cQelDate *other);
  virtual std::int32_t day();
  virtual std::int32_t month();
  virtual std::int32_t year();
  virtual std::int32_t yearsUntil(cQelDate *other);
  virtual std::int32_t seconds();

  std::int32_t myDate;    // Julian day number; 0: no date
  std::int32_t mySeconds; // 43200
};

cQelDate *Qel_DateFromDMY(short day, short month, short year);

// Precision of round, truncate and timeDifferenceFrom (enumeration
// cDateTimePrecision of the language).
enum cDateTimePrecision : std::int32_t {
  cYears = 0,
  cMonths = 1,
  cWeeks = 2,
  cDays = 3,
  cHours = 4,
  cMins = 5,
  cSecs = 6,
};

constexpr short kQelTypeDate = 33;
constexpr std::int32_t kQelDateTimeBaseDay = 2361222; // 14 September 1752
constexpr double kQelDateTimeEnd = 260259523200.0;    // 1 January 10000
constexpr const char *kQelDefaultDateTimePicture = "Dy FmMM/DD/YYYY FmHH:MI:SS.Spm";

class cQelDateTime : public cQelObject {
public:
  // Sets the value from the argument list as set does.
  explicit cQelDateTime(cQelArray *args);

  // A new date-time of type 56 set from args (null: the current time).
  static cQelDateTime *create(cQelArray *args);

  virtual void setFromYMDHMS(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                             std::int32_t min, double sec);
  virtual void getYMDHMS(short *year, short *month, short *day, short *hour, short *min, double *sec,
                         int roundToSecond);
  virtual double diffInMonthsFrom(cQelDateTime *other);
  virtual std::int32_t getLastDayInMonth(std::int32_t year, std::int32_t month);
  virtual std::int32_t getDayOfTheWeek();
  virtual std::int32_t weekday();
  virtual void setNumericForm(std::int32_t count, cQelArray *args);
  virtual void setFromSomeDateObj(Any value);
  virtual void setFromOracleDate(char *bytes);
  virtual void setFromStrings(char *text, char *format, std::int32_t strict);
  virtual char *convertTok(char *token, std::int32_t *nextFill, std::int32_t fill);
  virtual void set(cQelArray *args);
  virtual void setNow();
  virtual void addYears(std::int32_t years);
  virtual void addMonths(std::int32_t months);
  virtual void addDays(std::int32_t days);
  virtual void addHours(std::int32_t hours);
  virtual void addMins(std::int32_t minutes);
  virtual void addSecs(double seconds);
  virtual void addTime(std::int32_t years, std::int32_t months, std::int32_t days, std::int32_t hours,
                       std::int32_t minutes, double seconds);
  virtual std::int32_t lastDay();
  virtual void round(std::int32_t precision);
  virtual void truncate(std::int32_t precision);
  virtual std::int32_t isBefore(cQelDateTime *other);
  virtual std::int32_t isAfter(cQelDateTime *other);
  virtual std::int32_t isEqual(cQelDateTime *other);
  virtual double timeDifferenceFrom(cQelDateTime *other, std::int32_t precision, std::int32_t roundAnswer);
  virtual std::int32_t year();
  virtual std::int32_t month();
  virtual std::int32_t day();
  virtual std::int32_t hour();
  virtual std::int32_t mins();
  virtual double secs();
  virtual double secsFromBaseGet();
  // An empty or null picture writes the default picture.
  virtual char *toString(char *format);
  // The seven-byte Oracle DATE, as a new string of 7 bytes.
  virtual char *toOracleDate();

  // The token array of a picture, from the cache or made and cached.
  static cQelArray *gatherTokens(const char *picture);
  // The picture guessed from the shape of a text, or null.
  static char *parseAsLikelyFormat(const char *text);
  // The text form the language shows: dd-MON-yyyy, with hh24:mi:ss when the
  // time of day is not midnight.
  static char *AsStringProc(cQelObject *object);

  double mySecsFromBase;

protected:
  static std::int32_t julianDay(std::int32_t year, std::int32_t month, std::int32_t day);
  static void julToCalDate(std::int32_t jd, short *year, short *month, short *day);
  static void now(short *year, short *month, short *day, short *hour, short *min, double *sec);
  static short currentCentury(short twoDigitYear);

  // Field readers of setFromStrings. Each reads from rest, the input after
  // the consumed count, and advances *consumed.
  static std::int32_t getShortFromTwoCharString(const char *token, const char *rest, std::int32_t *consumed,
                                                std::int32_t strict);
  static std::int32_t getYearFromStr(const char *token, const char *rest, std::int32_t *consumed,
                                     std::int32_t strict);
  static std::int32_t getMonthFromStr(const char *token, const char *rest, std::int32_t *consumed,
                                      std::int32_t strict);
  static double getSecFromStr(const char *token, const char *rest, std::int32_t *consumed);
  static std::int32_t getAmPmFromStr(const char *token, const char *rest, std::int32_t *consumed);

private:
  void addParts(std::int32_t years, std::int32_t months, std::int32_t days, std::int32_t hours,
                std::int32_t minutes, double seconds);
  void addSeconds(double amount, const char *message, double shown, bool integral);
};

// A date-time holding the current local time.
cQelDateTime *Qel_DateTime();

#endif
