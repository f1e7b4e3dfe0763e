// The day, month, week-day and year specs and their language classes
// cfDaySpec, cfMonthSpec, cfWeekDaySpec and cfYearSpec.
#include "formats/datespec.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mathbi.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"
#include "formats/date.h"
#include "formats/datetime.h"

#include <climits>
#include <cstdio>

namespace {

// The parts of one date as the specs below use them. Day and month count from 1, but weekDay
// counts from 0, which is why the text arrays differ in how they use element 0.
struct Breakdown {
  std::int16_t day, month, year;
  std::int32_t weekDay; // 0 Sunday .. 6 Saturday
};

// Only a plain cDate qualifies: its subclasses and cDateTime do not.
Breakdown breakDown(Any value, const char *where) {
  // An unset cDate variable holds no object at all.
  if (value.isTagged() && value.typeCode() == kQelTypeDate && !value.payloadPointer())
    Qel_RuntimeError("cDate without a value in %s", where);
  // The type must match exactly before the payload is cast to cQelDate; anything else is reported
  // under the name of the calling spec.
  if (value.typeID(1) != kQelTypeDate)
    Qel_SpecUnexpected(value, where);
  auto *date = static_cast<cQelDate *>(value.payloadPointer());
  // myDate is public and 0 means no date: only a day the class accepts
  // breaks down into components the specs can write.
  if (date->myDate == 0)
    Qel_RuntimeError("cDate without a value in %s", where);
  // The upper limit keeps the year within the 16 bits of Breakdown, and both limits matter because
  // a program can write any number into the field.
  if (date->myDate < kQelDateTimeBaseDay || date->myDate > Qel_DMYToLong(31, 12, SHRT_MAX))
    Qel_RuntimeError("cDate with an invalid day number (%d) in %s", date->myDate, where);
  Breakdown b{};
  Qel_LongToDMY(date->myDate, &b.day, &b.month, &b.year);
  // A day number divisible by 7 is a Monday and gives 1; one that leaves 6 gives (6 + 1) % 7 = 0,
  // Sunday.
  b.weekDay = (date->myDate + 1) % 7;
  return b;
}

} // namespace

// ---- Component texts ------------------------------------------------------------------------

cQelDateTextSpec::cQelDateTextSpec(cQelArray *texts, std::int32_t count, bool exact, const char *message)
    : myTexts(texts) {
  // Without an array the spec is still valid, and Write then falls back to digits.
  if (!texts)
    return;
  QEL_ASSERT(Qel_GetObjectID(texts) == kQelTypeArray, "datespec", __LINE__);
  std::int32_t n1, n2, n3;
  const short dims = texts->GetArrayAllocs(&n1, &n2, &n3);
  // The array is indexed by the component itself, so count is the highest component plus one. With
  // exact set, a longer array is refused too; without it, extra elements are allowed and go
  // unused.
  if (texts->GetArrayType() != kQelTypeString || dims != 1 || n1 < count || (exact && n1 != count))
    Qel_RuntimeError("%s", message);
}

// The copy gets a text array of its own, so changing the texts of one spec does not change the
// other.
void cQelDateTextSpec::CopyParts() {
  myTexts = static_cast<cQelArray *>(Qel_CopyObject(myTexts));
  cQelSpec::CopyParts();
}

// Writes the component's text, or its number when there is none. Month 3 gives "March" if element
// 3 holds that, and "3" if the array is missing, too short, of another kind or has no string at
// that element. The array's type and dimension are tested before its extent and element are read,
// so the order of the conditions must stay.
char *cQelDateTextSpec::Write(std::int32_t component, char *start, char *limit) {
  // The field is public: a program may have stored any array there.
  if (myTexts && myTexts->GetArrayType() == kQelTypeString && myTexts->GetArrayDimensionality() == 1 &&
      component < myTexts->extent(1)) {
    if (const char *text = myTexts->getString(component))
      return Pad(text, start, limit);
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", component);
  return Pad(digits, start, limit);
}

// ---- Day, month, week day -------------------------------------------------------------------

cQelDaySpec::cQelDaySpec(cQelArray *texts)
    : cQelDateTextSpec(texts, 32, false,
                       "DaySpec texts must be a 1-dimensional array of at least 32 strings") {}

cQelDaySpec *cQelDaySpec::create(cQelArray *texts) {
  auto *spec = new cQelDaySpec(texts);
  spec->SetTypeID(kQelTypeDaySpec);
  return spec;
}

// The day of the month is used directly as the index, so element 1 holds the text for the first
// and element 0 is not used. This is why 31 days need 32 strings.
char *cQelDaySpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  const Breakdown b = breakDown(value, "cQelDaySpec::Apply");
  QEL_ASSERT(b.day >= 1 && b.day <= 31, "datespec", __LINE__);
  return Write(b.day, start, limit);
}

// Thirteen strings for twelve months: element 0 is a filler, January is element 1 and December
// element 12.
cQelMonthSpec::cQelMonthSpec(cQelArray *texts)
    : cQelDateTextSpec(texts, 13, true, "MonthSpec texts must be a 1-dimensional array of 13 strings") {}

cQelMonthSpec *cQelMonthSpec::create(cQelArray *texts) {
  auto *spec = new cQelMonthSpec(texts);
  spec->SetTypeID(kQelTypeMonthSpec);
  return spec;
}

char *cQelMonthSpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  const Breakdown b = breakDown(value, "cQelMonthSpec::Apply");
  QEL_ASSERT(b.month >= 1 && b.month <= 12, "datespec", __LINE__);
  return Write(b.month, start, limit);
}

// Element 0 is in use here: it holds Sunday, and element 6 Saturday. Without texts the spec writes
// the digits 0 to 6.
cQelWeekDaySpec::cQelWeekDaySpec(cQelArray *texts)
    : cQelDateTextSpec(texts, 7, true, "WeekDaySpec texts must be a 1-dimensional array of 7 strings") {}

cQelWeekDaySpec *cQelWeekDaySpec::create(cQelArray *texts) {
  auto *spec = new cQelWeekDaySpec(texts);
  spec->SetTypeID(kQelTypeWeekDaySpec);
  return spec;
}

char *cQelWeekDaySpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  const Breakdown b = breakDown(value, "cQelWeekDaySpec::Apply");
  QEL_ASSERT(b.weekDay >= 0 && b.weekDay <= 6, "datespec", __LINE__);
  return Write(b.weekDay, start, limit);
}

// ---- Year -----------------------------------------------------------------------------------

cQelYearSpec *cQelYearSpec::create() {
  auto *spec = new cQelYearSpec();
  spec->SetTypeID(kQelTypeYearSpec);
  return spec;
}

char *cQelYearSpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  const Breakdown b = breakDown(value, "cQelYearSpec::Apply");
  // myDigits is a field the program sets: a value out of range is its error.
  if (myDigits < 0 || myDigits > 4)
    Qel_RuntimeError("Invalid number of year digits (%d) in cfYearSpec: 0 to 4 are allowed", myDigits);
  int digits = myDigits;
  // Zero digits means automatic: 1999 is written as "99", 2024 as "2024". The field itself is left
  // unchanged, so the choice is made anew for each date.
  if (digits == 0)
    digits = b.year >= 1900 && b.year <= 1999 ? 2 : 4;
  static const int kModulus[] = {1, 10, 100, 1000};
  // The remainder keeps the last digits and the width restores leading zeros: 2005 with 2 digits
  // gives 5 and is written "05". Four digits bypass the table, which has no entry for them, so a
  // five-digit year such as 12345 is written whole.
  const int shown = digits == 4 ? b.year : b.year % kModulus[digits];
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, shown);
  return Pad(text, start, limit);
}

cQelDaySpec *Qel_NewDaySpec(cQelArray *texts) { return cQelDaySpec::create(texts); }
cQelMonthSpec *Qel_NewMonthSpec(cQelArray *texts) { return cQelMonthSpec::create(texts); }
cQelWeekDaySpec *Qel_NewWeekDaySpec(cQelArray *texts) { return cQelWeekDaySpec::create(texts); }
cQelYearSpec *Qel_NewYearSpec() { return cQelYearSpec::create(); }

// ---- The language classes -------------------------------------------------------------------

namespace {

// The init functions build their objects through Qel_NewForLanguage rather than create, and ignore
// the object passed first.
cQelDaySpec *dayInit(cQelObject *, cQelArray *texts) { return Qel_NewForLanguage<cQelDaySpec>(texts); }
cQelMonthSpec *monthInit(cQelObject *, cQelArray *texts) { return Qel_NewForLanguage<cQelMonthSpec>(texts); }
cQelWeekDaySpec *weekDayInit(cQelObject *, cQelArray *texts) {
  return Qel_NewForLanguage<cQelWeekDaySpec>(texts);
}
cQelYearSpec *yearInit(cQelObject *) { return Qel_NewForLanguage<cQelYearSpec>(); }

// The class as the class table declared it, sized for its native class
// (its table flags it as a format class).
void dateSpecClass(short id, std::size_t size) {
  // The lookup goes by type number, so the class must have been declared before its step runs.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  if (!cls)
    Qel_Assert("datespec", __LINE__);
  cls->ssym_fieldbytes = static_cast<std::int16_t>(size);
}

// A class with the field myTexts and an init taking an optional array.
void textClass(short id, std::size_t size, const char *name, const void *init, const char *texts,
               const char *doc) {
  // The size is set before the table is registered, so the class is found and sized by the time
  // its field is described.
  dateSpecClass(id, size);
  using namespace dvreg;
  // One table serves three classes, because myTexts lives in their common base. The name is used
  // for both the class and its constructor, and the kNil default makes the array optional, which
  // leads to the digits in Write.
  const cQelTypeReg table[] = {
      beginClass(name),
      addFlags(kQelFormatRegFlag),
      field(arrayOf(kString), "myTexts", offsetOf(&cQelDateTextSpec::myTexts)),
      constructor(name, init, doc),
      parm(kQelTypeArray, texts, kNil),
      end(),
  };
  Qel_TypeReg(table);
}

} // namespace

void Qel_FinishDaySpecSyms() {
  textClass(kQelTypeDaySpec, sizeof(cQelDaySpec), "cfDaySpec", dvreg::entry(&dayInit), "dayTexts",
            "Create a DaySpec with optional array of day number texts (e.g., \"First\")");
}

void Qel_FinishMonthSpecSyms() {
  textClass(kQelTypeMonthSpec, sizeof(cQelMonthSpec), "cfMonthSpec", dvreg::entry(&monthInit), "monthTexts",
            "Create MonthSpec with optional array of month texts");
}

void Qel_FinishWeekDaySpecSyms() {
  textClass(kQelTypeWeekDaySpec, sizeof(cQelWeekDaySpec), "cfWeekDaySpec", dvreg::entry(&weekDayInit),
            "weekDayTexts", "Create weekday format specification with optional array of day-of-week texts");
}

void Qel_FinishYearSpecSyms() {
  // The year spec has no texts, so it cannot use textClass and registers its own table, with
  // myDigits as its field and an init without parameters.
  dateSpecClass(kQelTypeYearSpec, sizeof(cQelYearSpec));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfYearSpec"),
      addFlags(kQelFormatRegFlag),
      field(kShort, "myDigits", offsetOf(&cQelYearSpec::myDigits)),
      constructor("cfYearSpec", entry(&yearInit), "Create year format specification"),
      end(),
  };
  Qel_TypeReg(table);
}
