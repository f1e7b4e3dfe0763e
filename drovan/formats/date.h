// cQelDate: the older, day-only date of the class library (cDate, 33): a
// Julian day number and a seconds-of-day field fixed at noon. Its calendar
// is the proleptic Gregorian one of the core's day-number functions, which
// agrees with cQelDateTime from 14 September 1752 on, the first day it
// accepts.
#ifndef DROVAN_FORMATS_DATE_H
#define DROVAN_FORMATS_DATE_H

#include "corelang/object.h"

#include <cstdint>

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
// From the first four bytes of an Oracle seven-byte DATE.
cQelDate *Qel_DateFromOracleDate(unsigned char *bytes);

void Qel_FinishDateSyms();

#endif
