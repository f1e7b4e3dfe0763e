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
#include "drovan/registration.h"

namespace {

using DT = cQelDateTime;

// Gives programs in the language the class cDateTime and its precision enumeration. The small
// functions take the object as an explicit first parameter and forward to the matching
// cQelDateTime operation, so the date arithmetic itself lies in that class. Qel_FinishDateTimeSyms
// ties them to language names: it looks up the class symbol, which must already exist, sets its
// size, registers the enumeration, then the class table that refers to it, and last attaches the
// string conversion. A parameter changed in a wrapper has to be changed in its table row too.
DT *init(cQelObject *, cQelArray *args) { return Qel_NewForLanguage<DT>(args); }

// No range check or conversion happens in these wrappers: a negative or zero count reaches the
// operation just as the program passed it.
void addDays(DT *d, int32_t n) { DVREG_CALL(DT, d, addDays, n); }
void addHours(DT *d, int32_t n) { DVREG_CALL(DT, d, addHours, n); }
void addMins(DT *d, int32_t n) { DVREG_CALL(DT, d, addMins, n); }
void addMonths(DT *d, int32_t n) { DVREG_CALL(DT, d, addMonths, n); }
// Takes a double where the other single-unit additions take whole numbers, so a fraction such as
// 0.5 arrives unrounded.
void addSecs(DT *d, double n) { DVREG_CALL(DT, d, addSecs, n); }
void addTime(DT *d, int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes,
             double secs) {
  // The six amounts go by position, largest unit first, in the order of the parm rows below. Each
  // has a zero default there, so a program's addTime(1, 6) arrives as 1 year, 6 months and zero
  // for the rest.
  DVREG_CALL(DT, d, addTime, years, months, days, hours, minutes, secs);
}
void addYears(DT *d, int32_t n) { DVREG_CALL(DT, d, addYears, n); }
int32_t day(DT *d) { return DVREG_CALL(DT, d, day); }
int32_t hour(DT *d) { return DVREG_CALL(DT, d, hour); }
// The three comparisons return int32_t here, while their table rows declare kBoolean to the
// language.
int32_t isAfter(DT *d, DT *other) { return DVREG_CALL(DT, d, isAfter, other); }
int32_t isBefore(DT *d, DT *other) { return DVREG_CALL(DT, d, isBefore, other); }
int32_t isEqual(DT *d, DT *other) { return DVREG_CALL(DT, d, isEqual, other); }
int32_t lastDay(DT *d) { return DVREG_CALL(DT, d, lastDay); }
int32_t mins(DT *d) { return DVREG_CALL(DT, d, mins); }
int32_t month(DT *d) { return DVREG_CALL(DT, d, month); }
void round(DT *d, int32_t precision) { DVREG_CALL(DT, d, round, precision); }
double secs(DT *d) { return DVREG_CALL(DT, d, secs); }
// Programs know this operation as secsFromBase; its table row holds that name and, through
// externalName, this one.
double secsFromBaseGet(DT *d) { return DVREG_CALL(DT, d, secsFromBaseGet); }
// Registered as varargs, like the constructor: the program's arguments come as one array, and
// telling their number and types apart is left to the class.
void set(DT *d, cQelArray *args) { DVREG_CALL(DT, d, set, args); }
void setNow(DT *d) { DVREG_CALL(DT, d, setNow); }
// The bytes come as a bare pointer with no length, so nothing at this level can tell whether a
// whole Oracle date is there.
void setFromOracleDate(DT *d, char *bytes) { DVREG_CALL(DT, d, setFromOracleDate, bytes); }
// A program that passes only the other date gets cSecs as precision and false for roundAnswer,
// from the defaults in the table.
double timeDifferenceFrom(DT *d, DT *other, int32_t precision, int32_t roundAnswer) {
  return DVREG_CALL(DT, d, timeDifferenceFrom, other, precision, roundAnswer);
}
char *toOracleDate(DT *d) { return DVREG_CALL(DT, d, toOracleDate); }
char *toString(DT *d, char *format) { return DVREG_CALL(DT, d, toString, format); }
void truncate(DT *d, int32_t precision) { DVREG_CALL(DT, d, truncate, precision); }
int32_t weekday(DT *d) { return DVREG_CALL(DT, d, weekday); }
int32_t year(DT *d) { return DVREG_CALL(DT, d, year); }

} // namespace

void Qel_FinishDateTimeSyms() {
  // The symbol is found by type number, not by name. Everything below writes to it or registers
  // for it, so a missing one stops here.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeDateTime);
  if (!cls)
    Qel_Assert("datetime", __LINE__);
  // The class table declares the class before its size is known here.
  cls->ssym_fieldbytes = static_cast<int16_t>(sizeof(DT));
  using namespace dvreg;
  const cQelEnumTypeReg precision[] = {
      enumeration("cDateTimePrecision", "cDateTime precision"),
      enumerator("cYears", cYears),
      enumerator("cMonths", cMonths),
      enumerator("cWeeks", cWeeks),
      enumerator("cDays", cDays),
      enumerator("cHours", cHours),
      enumerator("cMins", cMins),
      enumerator("cSecs", cSecs),
      enumEnd(),
  };
  // Goes ahead of the class table, whose round, truncate and timeBetween rows name this
  // enumeration as a parameter type and take defaults from it.
  Qel_EnumTypeReg(precision);
  // Shared by round and truncate, so either one called without a precision works with cHours.
  const Default hours = enumDefault<cHours>("cDateTimePrecision");
  // Row order carries meaning: a parm row describes the method row above it, and its position must
  // match the wrapper's parameter after the object. An externalName row likewise follows the
  // method it belongs to, after any parms. The field offset is taken from the member itself, so it
  // follows a change in the layout of the class.
  const cQelTypeReg table[] = {
      beginClass("cDateTime"),
      protectedField(kDouble, "mySecsFromBase", offsetOf(&DT::mySecsFromBase)),
      varargs(constructor("cDateTime", entry(&init), "Create a cDateTime object")),
      method(kVoid, "addDays", entry(&addDays), "Add specified number of days to current value"),
      parm(kLong, "days"),
      method(kVoid, "addHours", entry(&addHours), "Add specified number of hours to current value"),
      parm(kLong, "hours"),
      method(kVoid, "addMins", entry(&addMins), "Add specified number of minutes to current value"),
      parm(kLong, "minutes"),
      method(kVoid, "addMonths", entry(&addMonths), "Add specified number of months to current value"),
      parm(kLong, "months"),
      method(kVoid, "addSecs", entry(&addSecs), "Add specified number of seconds to current value"),
      parm(kDouble, "secs"),
      method(kVoid, "addTime", entry(&addTime), "Add specified interval to current value"),
      parm(kLong, "years", kLongZero),
      parm(kLong, "months", kLongZero),
      parm(kLong, "days", kLongZero),
      parm(kLong, "hours", kLongZero),
      parm(kLong, "minutes", kLongZero),
      parm(kDouble, "seconds", kDoubleZero),
      method(kVoid, "addYears", entry(&addYears), "Add specified number of years to current value"),
      parm(kLong, "years"),
      method(kLong, "day", entry(&day), "Return day component of datetime"),
      method(kLong, "hour", entry(&hour), "Return hour component of datetime"),
      method(kBoolean, "isAfter", entry(&isAfter),
             "Return whether this datetime is after argument's datetime"),
      parm(kQelTypeDateTime, "dt2"),
      method(kBoolean, "isBefore", entry(&isBefore),
             "Return whether this datetime is before argument's datetime"),
      parm(kQelTypeDateTime, "dt2"),
      method(kBoolean, "isEqual", entry(&isEqual),
             "Return whether this datetime is the same as argument's datetime"),
      parm(kQelTypeDateTime, "dt2"),
      method(kLong, "lastDay", entry(&lastDay), "Return last day in month of current datetime"),
      method(kLong, "mins", entry(&mins), "Return minutes component of datetime"),
      method(kLong, "month", entry(&month), "Return month component of datetime"),
      method(kVoid, "round", entry(&round), "Round datetime to specified precision"),
      parm("cDateTimePrecision", "precision", hours),
      method(kDouble, "secs", entry(&secs), "Return seconds component of datetime"),
      method(kDouble, "secsFromBase", entry(&secsFromBaseGet),
             "Return number of seconds from base-time (14Sep1752)"),
      externalName("secsFromBaseGet"),
      varargs(method(kVoid, "set", entry(&set), "Set datetime's value")),
      method(kVoid, "setNow", entry(&setNow), "Set datetime's value to current time"),
      method(kVoid, "setFromOracleDate", entry(&setFromOracleDate), "Set datetime's value from Oracle date"),
      parm(kString, "oracleDate"),
      method(kDouble, "timeBetween", entry(&timeDifferenceFrom),
             "Return time between this datetime and argument's datetime"),
      parm(kQelTypeDateTime, "dt2"),
      parm("cDateTimePrecision", "precision", enumDefault<cSecs>("cDateTimePrecision")),
      parm(kBoolean, "roundAns", kBooleanFalse),
      externalName("timeDifferenceFrom"),
      method(kString, "toOracleDate", entry(&toOracleDate), "Return Oracle date equivalent"),
      method(kString, "toString", entry(&toString), "Format datetime as a string"),
      parm(kString, "format", kEmptyString),
      method(kVoid, "truncate", entry(&truncate), "Truncate datetime to specified precision"),
      parm("cDateTimePrecision", "precision", hours),
      method(kLong, "weekday", entry(&weekday), "Return day of week (1-7)"),
      method(kLong, "year", entry(&year), "Return year component of datetime"),
      end(),
  };
  Qel_TypeReg(table);
  // The cast to void * drops the signature, so the compiler will not notice if AsStringProc
  // changes its parameters or result.
  cls->SetAsStringProc(reinterpret_cast<void *>(&DT::AsStringProc));
}
