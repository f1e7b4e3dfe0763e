// The language class cDateTime and the enumeration cDateTimePrecision.
//
// Every method entry calls the operation through the virtual table when the
// call is dynamically bound, else the class's own operation.
#include "formats/datetime.h"

#include "corelang/array.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "formats/langentry.h"

using formats::entry;
using formats::Parm;
using formats::receiver;

namespace {

using DT = cQelDateTime;

DT *init(cQelObject *, cQelArray *args) { return Qel_NewForLanguage<DT>(args); }

void addDays(DT *d, int32_t n) { DVREG_CALL(DT, d, addDays, n); }
void addHours(DT *d, int32_t n) { DVREG_CALL(DT, d, addHours, n); }
void addMins(DT *d, int32_t n) { DVREG_CALL(DT, d, addMins, n); }
void addMonths(DT *d, int32_t n) { DVREG_CALL(DT, d, addMonths, n); }
void addSecs(DT *d, double n) { DVREG_CALL(DT, d, addSecs, n); }
void addTime(DT *d, int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes,
             double secs) {
  DVREG_CALL(DT, d, addTime, years, months, days, hours, minutes, secs);
}
void addYears(DT *d, int32_t n) { DVREG_CALL(DT, d, addYears, n); }
int32_t day(DT *d) { return DVREG_CALL(DT, d, day); }
int32_t hour(DT *d) { return DVREG_CALL(DT, d, hour); }
int32_t isAfter(DT *d, DT *other) { return DVREG_CALL(DT, d, isAfter, other); }
int32_t isBefore(DT *d, DT *other) { return DVREG_CALL(DT, d, isBefore, other); }
int32_t isEqual(DT *d, DT *other) { return DVREG_CALL(DT, d, isEqual, other); }
int32_t lastDay(DT *d) { return DVREG_CALL(DT, d, lastDay); }
int32_t mins(DT *d) { return DVREG_CALL(DT, d, mins); }
int32_t month(DT *d) { return DVREG_CALL(DT, d, month); }
void round(DT *d, int32_t precision) { DVREG_CALL(DT, d, round, precision); }
double secs(DT *d) { return DVREG_CALL(DT, d, secs); }
double secsFromBaseGet(DT *d) { return DVREG_CALL(DT, d, secsFromBaseGet); }
void set(DT *d, cQelArray *args) { DVREG_CALL(DT, d, set, args); }
void setNow(DT *d) { DVREG_CALL(DT, d, setNow); }
void setFromOracleDate(DT *d, char *bytes) { DVREG_CALL(DT, d, setFromOracleDate, bytes); }
double timeDifferenceFrom(DT *d, DT *other, int32_t precision, int32_t roundAnswer) {
  return DVREG_CALL(DT, d, timeDifferenceFrom, other, precision, roundAnswer);
}
char *toOracleDate(DT *d) { return DVREG_CALL(DT, d, toOracleDate); }
char *toString(DT *d, char *format) { return DVREG_CALL(DT, d, toString, format); }
void truncate(DT *d, int32_t precision) { DVREG_CALL(DT, d, truncate, precision); }
int32_t weekday(DT *d) { return DVREG_CALL(DT, d, weekday); }
int32_t year(DT *d) { return DVREG_CALL(DT, d, year); }

uint16_t precisionEnum() {
  cQelEnumSym *e = Qel_AddCppEnum("cDateTimePrecision", Qel_SymAllocateEnumID());
  e->AddDoc("cDateTime precision", 0);
  const char *names[] = {"cYears", "cMonths", "cWeeks", "cDays", "cHours", "cMins", "cSecs"};
  for (int32_t i = 0; i < 7; ++i)
    Qel_AddCppEnumerator(e, names[i], i);
  return static_cast<uint16_t>(e->dsym_type & kQelIDMask);
}

} // namespace

void Qel_FinishDateTimeSyms() {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeDateTime);
  if (!cls)
    Qel_Assert("datetime", __LINE__);
  // The class table declares the class before its size is known here.
  cls->ssym_fieldbytes = static_cast<int16_t>(sizeof(DT));
  const uint16_t precision = precisionEnum();
  const uint16_t boolean = formats::booleanType();
  const uint16_t L = kQelTypeLong, D = kQelTypeDouble, S = kQelTypeString, V = kQelTypeVoid;
  const uint16_t T = kQelTypeDateTime;

  Qel_AddCppProtectedField(cls, "mySecsFromBase", D, formats::offsetOf(&DT::mySecsFromBase));
  cQelCppProcSym *initProc = Qel_AddCppInitMethod(cls, entry(&init));
  Qel_AddCppVarargs(initProc);
  initProc->AddDoc("Create a cDateTime object", 0);

  const Any hours = Qel_EnumToAnyVar(cHours, precision);
  formats::addMethods(
      cls,
      {
          {"addDays", V, entry(&addDays), "Add specified number of days to current value", {{L, "days"}}},
          {"addHours", V, entry(&addHours), "Add specified number of hours to current value", {{L, "hours"}}},
          {"addMins",
           V,
           entry(&addMins),
           "Add specified number of minutes to current value",
           {{L, "minutes"}}},
          {"addMonths",
           V,
           entry(&addMonths),
           "Add specified number of months to current value",
           {{L, "months"}}},
          {"addSecs", V, entry(&addSecs), "Add specified number of seconds to current value", {{D, "secs"}}},
          {"addTime",
           V,
           entry(&addTime),
           "Add specified interval to current value",
           {{L, "years", true, Any(0)},
            {L, "months", true, Any(0)},
            {L, "days", true, Any(0)},
            {L, "hours", true, Any(0)},
            {L, "minutes", true, Any(0)},
            {D, "seconds", true, Any(0.0)}}},
          {"addYears", V, entry(&addYears), "Add specified number of years to current value", {{L, "years"}}},
          {"day", L, entry(&day), "Return day component of datetime"},
          {"hour", L, entry(&hour), "Return hour component of datetime"},
          {"isAfter",
           boolean,
           entry(&isAfter),
           "Return whether this datetime is after argument's datetime",
           {{T, "dt2"}}},
          {"isBefore",
           boolean,
           entry(&isBefore),
           "Return whether this datetime is before argument's datetime",
           {{T, "dt2"}}},
          {"isEqual",
           boolean,
           entry(&isEqual),
           "Return whether this datetime is the same as argument's datetime",
           {{T, "dt2"}}},
          {"lastDay", L, entry(&lastDay), "Return last day in month of current datetime"},
          {"mins", L, entry(&mins), "Return minutes component of datetime"},
          {"month", L, entry(&month), "Return month component of datetime"},
          {"round",
           V,
           entry(&round),
           "Round datetime to specified precision",
           {{precision, "precision", true, hours}}},
          {"secs", D, entry(&secs), "Return seconds component of datetime"},
          {"secsFromBase",
           D,
           entry(&secsFromBaseGet),
           "Return number of seconds from base-time (14Sep1752)",
           {},
           false,
           "secsFromBaseGet"},
          {"set", V, entry(&set), "Set datetime's value", {}, true},
          {"setNow", V, entry(&setNow), "Set datetime's value to current time"},
          {"setFromOracleDate",
           V,
           entry(&setFromOracleDate),
           "Set datetime's value from Oracle date",
           {{S, "oracleDate"}}},
          {"timeBetween",
           D,
           entry(&timeDifferenceFrom),
           "Return time between this datetime and argument's datetime",
           {{T, "dt2"},
            {precision, "precision", true, Qel_EnumToAnyVar(cSecs, precision)},
            {boolean, "roundAns", true, Qel_EnumToAnyVar(0, boolean)}},
           false,
           "timeDifferenceFrom"},
          {"toOracleDate", S, entry(&toOracleDate), "Return Oracle date equivalent"},
          {"toString",
           S,
           entry(&toString),
           "Format datetime as a string",
           {{S, "format", true, Any(gQel_NullString)}}},
          {"truncate",
           V,
           entry(&truncate),
           "Truncate datetime to specified precision",
           {{precision, "precision", true, hours}}},
          {"weekday", L, entry(&weekday), "Return day of week (1-7)"},
          {"year", L, entry(&year), "Return year component of datetime"},
      });
  cls->SetAsStringProc(entry(&DT::AsStringProc));
}
