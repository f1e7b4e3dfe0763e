// The date specs: the day of the month, the month, the week day or the year
// of a cDate, as digits or as the element of a table of texts it
// holds (names, ordinal words).
#ifndef DROVAN_FORMATS_DATESPEC_H
#define DROVAN_FORMATS_DATESPEC_H

#include "formats/spec.h"

class cQelArray;

constexpr short kQelTypeDaySpec = 62;
constexpr short kQelTypeMonthSpec = 63;
constexpr short kQelTypeWeekDaySpec = 64;
constexpr short kQelTypeYearSpec = 65;

// The shared part of the three kinds that write a component by number or
// from a table: element i of myTexts is the text for component i.
class cQelDateTextSpec : public cQelSpec {
public:
  void CopyParts() override;

  cQelArray *myTexts; // one-dimensional strings, or null for digits

protected:
  // Holds texts after checking its shape: at least count strings, or
  // exactly count when exact is set.
  cQelDateTextSpec(cQelArray *texts, std::int32_t count, bool exact, const char *message);
  // The element for the component, or its digits.
  char *Write(std::int32_t component, char *start, char *limit);
};

class cQelDaySpec : public cQelDateTextSpec {
public:
  explicit cQelDaySpec(cQelArray *texts);
  static cQelDaySpec *create(cQelArray *texts);
  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;
};

class cQelMonthSpec : public cQelDateTextSpec {
public:
  explicit cQelMonthSpec(cQelArray *texts);
  static cQelMonthSpec *create(cQelArray *texts);
  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;
};

class cQelWeekDaySpec : public cQelDateTextSpec {
public:
  explicit cQelWeekDaySpec(cQelArray *texts);
  static cQelWeekDaySpec *create(cQelArray *texts);
  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;
};

class cQelYearSpec : public cQelSpec {
public:
  cQelYearSpec() = default;
  static cQelYearSpec *create();
  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;

  // 0: two digits for 1900 to 1999, four otherwise; 1 to 4: that many.
  std::int16_t myDigits = 0;
};

cQelDaySpec *Qel_NewDaySpec(cQelArray *texts);
cQelMonthSpec *Qel_NewMonthSpec(cQelArray *texts);
cQelWeekDaySpec *Qel_NewWeekDaySpec(cQelArray *texts);
cQelYearSpec *Qel_NewYearSpec();

void Qel_FinishDaySpecSyms();
void Qel_FinishMonthSpecSyms();
void Qel_FinishWeekDaySpecSyms();
void Qel_FinishYearSpecSyms();

#endif
