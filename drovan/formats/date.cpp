// cQelDate and its language class cDate.
#include "formats/date.h"

#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mathbi.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"
#include "formats/datetime.h"

#include <climits>
#include <cstdio>

namespace {

// The parts are read as shorts: one that does not fit would come out as
// another number, so the text is tested for that first.
bool partsFitShort(const char *text) {
  // The zeros stand in for parts the text leaves out: "5/3" fills two of them, and the year stays
  // 0, which fits.
  long parts[3] = {0, 0, 0};
  std::sscanf(text, "%ld/%ld/%ld", &parts[0], &parts[1], &parts[2]);
  for (long part : parts) {
    if (part < SHRT_MIN || part > SHRT_MAX)
      return false;
  }
  return true;
}

// Whether the text starts with a number, its month: a text without one is
// no date, which the reading would take as 0/0/1900 (11/30/1899).
bool holdsDate(const char *text) {
  long month = 0;
  // Only the month has to be there, so "5" passes while "abc" and a blank text fail. A conversion
  // count of 1 is what tells a typed 0 from no number at all.
  return std::sscanf(text, "%ld", &month) == 1;
}

// The last day whose year a short holds.
std::int32_t lastDay() { return Qel_DMYToLong(31, 12, SHRT_MAX); }

cQelDate *dateOf(cQelObject *object) {
  // Subclasses of the date class pass as well, since the test is by kind and not by exact type.
  if (!object || !Qel_IDIsKindOfID(static_cast<uint16_t>(object->typeID()), kQelTypeDate))
    return nullptr;
  return static_cast<cQelDate *>(object);
}

} // namespace

// A null or empty text leaves myDate at 0, the value that stands for no date, and raises no error.
// The seconds start at 43200, which is 12 * 3600, the middle of the day.
cQelDate::cQelDate(const char *text) : myDate(0), mySeconds(43200) {
  if (!text || !*text)
    return;
  if (!holdsDate(text))
    Qel_RuntimeError("%s is an illegal value for cDate as it holds no month/day/year date", text);
  short d, m, y;
  Qel_CharsToDMY(text, &d, &m, &y);
  myDate = Qel_DMYToLong(d, m, y);
  // The test reads the original text again, because d, m and y are already shorts and can no
  // longer show that a part was too large. myDate is cleared before the error is raised, so the
  // rejected day does not stay in the object.
  if (!partsFitShort(text)) {
    myDate = 0;
    Qel_RuntimeError("%s is an illegal value for cDate as its month, day or year is out of range", text);
  }
  if (myDate > lastDay()) {
    myDate = 0;
    Qel_RuntimeError("%s is an illegal value for cDate as it represents a day after Dec. 31, 32767", text);
  }
  if (myDate < kQelDateTimeBaseDay)
    Qel_RuntimeError("%s is an illegal value for cDate as it represents a day before Sept. 14, 1752", text);
}

cQelDate *cQelDate::create(const char *text) {
  auto *date = new cQelDate(text);
  date->SetTypeID(kQelTypeDate);
  return date;
}

cQelDate *cQelDate::cToday() {
  short d, m, y;
  Qel_TodayDMY(&d, &m, &y);
  return Qel_DateFromDMY(d, m, y);
}

// The parts go through text so that the constructor's range checks apply here too. The month comes
// first: day 5, month 3, year 2024 becomes "03/05/2024". Three shorts and two slashes need at most
// 20 characters, so the buffer is large enough.
cQelDate *Qel_DateFromDMY(short day, short month, short year) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year);
  return cQelDate::create(text);
}

cQelDate *Qel_DateFromOracleDate(unsigned char *bytes) {
  QEL_ASSERT(bytes, "date", __LINE__);
  // Century and year are each stored with 100 added, hence the 10100: bytes 120 and 124 give 12000
  // + 124 - 10100 = 2024. Bytes 2 and 3 are month and day; the time bytes are not read.
  return Qel_DateFromDMY(bytes[3], bytes[2], static_cast<short>(100 * bytes[0] + bytes[1] - 10100));
}

int cQelDate::CompareTo(cQelObject *other) {
  cQelDate *date = dateOf(other);
  if (!date)
    return cQelObject::CompareTo(other);
  // Only the day number counts, so two dates with different mySeconds compare as equal. Comparing
  // instead of subtracting keeps the result free of overflow.
  return myDate < date->myDate ? -1 : myDate > date->myDate ? 1 : 0;
}

char *cQelDate::AsString() {
  short d, m, y;
  Qel_LongToDMY(myDate, &d, &m, &y);
  // Years of the 1900s are written without their century and others in full: March 5 gives
  // "3/5/99" in 1999 and "3/5/2024" in 2024. There is no zero padding, so 1900 comes out as "0".
  int shown = y >= 1900 && y <= 1999 ? y - 1900 : y;
  char text[48];
  int n = std::snprintf(text, sizeof text, "%d/%d/%d", m, d, shown);
  return Qel_NCopyString(text, n);
}

void cQelDate::CopyParts() { cQelObject::CopyParts(); }

short cQelDate::Day() {
  short d, m, y;
  Qel_LongToDMY(myDate, &d, &m, &y);
  return d;
}

short cQelDate::Month() {
  short d, m, y;
  Qel_LongToDMY(myDate, &d, &m, &y);
  return m;
}

short cQelDate::Year() {
  short d, m, y;
  Qel_LongToDMY(myDate, &d, &m, &y);
  return y;
}

// The two dates are put in order first, so the result is the same whichever one it is called on
// and is not negative.
short cQelDate::YearsUntil(cQelDate *other) {
  if (!other)
    Qel_Assert("date", __LINE__);
  cQelDate *early = myDate <= other->myDate ? this : other;
  cQelDate *late = early == this ? other : this;
  short d1, m1, y1, d2, m2, y2;
  Qel_LongToDMY(early->myDate, &d1, &m1, &y1);
  Qel_LongToDMY(late->myDate, &d2, &m2, &y2);
  // One year too few is assumed, then added back once the later date reaches the anniversary. From
  // 6/15/2000 to 6/14/2024 the result is 23, and one day later it is 24. Equal dates give -1 + 1 =
  // 0.
  int years = y2 - y1 - 1;
  if (m2 > m1 || (m2 == m1 && d2 >= d1))
    ++years;
  return static_cast<short>(years);
}

int32_t cQelDate::day() { return Day(); }
int32_t cQelDate::month() { return Month(); }
int32_t cQelDate::year() { return Year(); }
int32_t cQelDate::yearsUntil(cQelDate *other) { return YearsUntil(other); }
int32_t cQelDate::seconds() { return mySeconds; }

// ---- The language class cDate -------------------------------------------------------------

namespace {

cQelDate *cDate_init(cQelObject *, char *text) { return Qel_NewForLanguage<cQelDate>(text); }
int32_t cDate_day(cQelDate *d) { return DVREG_CALL(cQelDate, d, day); }
int32_t cDate_month(cQelDate *d) { return DVREG_CALL(cQelDate, d, month); }
int32_t cDate_year(cQelDate *d) { return DVREG_CALL(cQelDate, d, year); }
int32_t cDate_yearsUntil(cQelDate *d, cQelDate *other) { return DVREG_CALL(cQelDate, d, yearsUntil, other); }
cQelDate *cDate_cToday() { return cQelDate::cToday(); }
char *cDate_asString(cQelObject *d) { return d->AsString(); }

} // namespace

void Qel_FinishDateSyms() {
  // The class symbol must already exist under this type number; this step completes it and does
  // not create it.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeDate);
  if (!cls)
    Qel_Assert("date", __LINE__);
  // The class table declares the class before its size is known here.
  cls->ssym_fieldbytes = static_cast<int16_t>(sizeof(cQelDate));
  using namespace dvreg;
  // Position matters in this table: entries such as parm, externalName and addFlags name no owner,
  // so each has to stay right behind the class, field or method it belongs to.
  const cQelTypeReg table[] = {
      beginClass("cDate"),
      addFlags(kDeprecated),
      field(kLong, "myDate", offsetOf(&cQelDate::myDate)),
      externalName("da_date"),
      field(kLong, "mySeconds", offsetOf(&cQelDate::mySeconds)),
      externalName("da_seconds"),
      constructor("cDate", entry(&cDate_init), "Initialize Date with dd/mm/yy string"),
      parm(kString, "dateString"),
      method(kLong, "day", entry(&cDate_day), "Return day component of Date"),
      method(kLong, "month", entry(&cDate_month), "Return month component of Date"),
      method(kLong, "year", entry(&cDate_year), "Return year component of Date"),
      method(kLong, "yearsUntil", entry(&cDate_yearsUntil),
             "Return number of full years from Date to a second Date"),
      parm(kQelTypeDate, "date2"),
      staticMethod(kQelTypeDate, "cToday", entry(&cDate_cToday), "Return today's date as a Date object"),
      addFlags(kDeprecated),
      end(),
  };
  Qel_TypeReg(table);
  cls->SetAsStringProc(reinterpret_cast<void *>(&cDate_asString));
}
