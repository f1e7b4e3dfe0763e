// cQelFormat, the named specs and named formats, and the language class
// cfFormat.
#include "formats/format.h"

#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/dbllist.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"
#include "formats/datespec.h"
#include "formats/numspec.h"
#include "formats/spec.h"

#include <cstdio>
#include <cstring>

// ---- Text tables of the named specs -----------------------------------------------------------
//
// Texts are in Windows-1252, the system's own code page.

namespace {

// Builds text formats as linked lists of specs, each of which renders one piece of a value.
// cfMakeSpec turns a name into a new spec, handing it one of the text tables where words are
// wanted; cfMakeFormat wraps a single spec or strings several together from kNamedFormats.
// Applying a format walks the list in order, giving each spec the same value and the position
// where the one before it stopped. The last part registers this as the language class cfFormat. In
// this first table a text's position is the day number, so "First" is at 1 and "Thirty-First" at
// 31.
const char *const kOrdinalWords[] = {
    "Zeroth",        "First",        "Second",       "Third",          "Fourth",        "Fifth",
    "Sixth",         "Seventh",      "Eighth",       "Ninth",          "Tenth",         "Eleventh",
    "Twelfth",       "Thirteenth",   "Fourteenth",   "Fifteenth",      "Sixteenth",     "Seventeenth",
    "Eighteenth",    "Nineteenth",   "Twentieth",    "Twenty-First",   "Twenty-Second", "Twenty-Third",
    "Twenty-Fourth", "Twenty-Fifth", "Twenty-Sixth", "Twenty-Seventh", "Twenty-Eighth", "Twenty-Ninth",
    "Thirtieth",     "Thirty-First", nullptr};

// "MonthZero?" fills slot 0 so that a text's position equals its month number: January is 1,
// December 12. The other month tables keep the same filler, and dropping it would shift every name
// by one.
const char *const kMonthNames[] = {"MonthZero?", "January",  "February", "March",  "April",
                                   "May",        "June",     "July",     "August", "September",
                                   "October",    "November", "December", nullptr};
const char *const kMonthShortNames[] = {"MonthZero?", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul",        "Aug", "Sep", "Oct", "Nov", "Dec", nullptr};
const char *const kMonthCapsShortNames[] = {"MonthZero?", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL",        "AUG", "SEP", "OCT", "NOV", "DEC", nullptr};
// The literals are split after the hex escapes because an escape takes in every hex digit that
// follows. In the December entry the next letters, c and e, are hex digits and would become part
// of the character code.
const char *const kFrenchMonthNames[] = {"MonthZero?",
                                         "Janvier",
                                         "F\xE9"
                                         "vrier",
                                         "Mars",
                                         "Avril",
                                         "Mai",
                                         "Juin",
                                         "Juillet",
                                         "Ao\xFB"
                                         "t",
                                         "Septembre",
                                         "Octobre",
                                         "Novembre",
                                         "D\xE9"
                                         "cembre",
                                         nullptr};
// No filler here: Sunday is at position 0 and Saturday at 6, and the other weekday tables keep
// that order.
const char *const kWeekDayNames[] = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                     "Thursday", "Friday", "Saturday", nullptr};
const char *const kWeekDayShortNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", nullptr};
const char *const kFrenchWeekDayNames[] = {"Dimanche", "Lundi",    "Mardi",  "Mercredi",
                                           "Jeudi",    "Vendredi", "Samedi", nullptr};

// A new string array of the language from a null-terminated table.
cQelArray *table(const char *const *texts) { return Qel_StringsToArray(const_cast<char **>(texts)); }

// "1st", "2nd", ... for days 0 to 31, the suffix between the two marker
// texts when raised.
cQelArray *ordinalDigits(bool raised) {
  // One slot for each number 0 to 31, so the day is the index, as in kOrdinalWords.
  cQelArray *array = Qel_Array(kQelTypeString, 32);
  for (int day = 0; day < 32; ++day) {
    const int last = day % 10;
    const char *suffix = "th";
    // 11, 12 and 13 keep "th" although they end in 1, 2 and 3. So 11 gives "11th", but 21 has last
    // = 1 and gives "21st"; 0 gives "0th".
    if (day < 11 || day > 13)
      suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    char text[48];
    // The doubled backslashes leave one in the text: day 22 gives 22\[UpCS]nd\[PopCS]. That is 19
    // characters and a terminator, well within the 48 bytes.
    if (raised)
      std::snprintf(text, sizeof text, "%d\\[UpCS]%s\\[PopCS]", day, suffix);
    else
      std::snprintf(text, sizeof text, "%d%s", day, suffix);
    // The buffer is reused for every day, so each element needs its own copy of the text.
    array->set(Qel_CopyString(text), day);
  }
  return array;
}

// The year specs differ only in myDigits: cfMakeSpec passes 0 for "Year", 2 for "Year2" and 4 for
// "Year4".
cQelYearSpec *yearSpec(std::int16_t digits) {
  cQelYearSpec *spec = Qel_NewYearSpec();
  spec->myDigits = digits;
  return spec;
}

// The match is exact and case-sensitive, and neither text may be null; cfMakeSpec and cfMakeFormat
// check the caller's name first.
bool is(const char *name, const char *wanted) { return std::strcmp(name, wanted) == 0; }

// Named formats: spec names and constant texts, in order.
struct NamedFormat {
  const char *name;
  // Slots an entry does not fill are null, which is how cfMakeFormat finds the end. The longest
  // entries use seven of the eight.
  const char *parts[8];
};

// A part that is meant as a spec must be spelled exactly as cfMakeSpec knows it. A misspelt one
// raises no error: it is taken for constant text and printed as it stands.
const NamedFormat kNamedFormats[] = {
    {"MDYSlash", {"Month", "/", "Day", "/", "Year"}},
    {"DMYSlash", {"Day", "/", "Month", "/", "Year"}},
    {"MDYDash", {"Month", "-", "Day", "-", "Year"}},
    {"DMYDash", {"Day", "-", "Month", "-", "Year"}},
    {"FullDate", {"WeekDayName", ", ", "MonthName", " ", "DayNumberTh", ", ", "Year4"}},
    {"MediumDate", {"WeekDayName", ", ", "MonthName", " ", "DayDigitsUpTh", " '", "Year2"}},
    {"ShortDate", {"WeekDayShortName", ", ", "MonthShortName", " ", "DayDigitsUpTh", " '", "Year2"}},
    {"InternationalDate", {"Day", "-", "MonthCapsShortName", "-", "Year4"}},
    {"FrenchMediumDate", {"FrenchWeekDayName", ", ", "Day", " ", "FrenchMonthName", " ", "Year4"}},
};

} // namespace

// Each call makes a new spec, with a newly built text array where it uses one, so two formats
// never get the same spec from here. A null name is a runtime error, but an unknown one quietly
// gives null, and cfMakeFormat relies on that to tell spec names from other texts.
cQelSpec *cQelSpec::cfMakeSpec(const char *name) {
  if (!name)
    Qel_RuntimeError("Format spec name passed to MakeSpec is NIL");
  if (is(name, "TrueFalse"))
    return Qel_NewBoolSpec("True", "False");
  if (is(name, "YesNo"))
    return Qel_NewBoolSpec("Yes", "No");
  if (is(name, "String"))
    return Qel_NewStringSpec();
  if (is(name, "Integer"))
    return Qel_NewNumberSpec(kQelNumInteger);
  if (is(name, "FixedPoint"))
    return Qel_NewNumberSpec(kQelNumFixed);
  if (is(name, "Scientific"))
    return Qel_NewNumberSpec(kQelNumScientific);
  if (is(name, "Number"))
    return Qel_NewNumberSpec(kQelNumGeneral);
  // Plain "Day" passes no text table; the three variants below pass an array whose index is the
  // day number.
  if (is(name, "Day"))
    return Qel_NewDaySpec(nullptr);
  if (is(name, "DayNumberTh"))
    return Qel_NewDaySpec(table(kOrdinalWords));
  if (is(name, "DayDigitsTh"))
    return Qel_NewDaySpec(ordinalDigits(false));
  if (is(name, "DayDigitsUpTh"))
    return Qel_NewDaySpec(ordinalDigits(true));
  if (is(name, "Month"))
    return Qel_NewMonthSpec(nullptr);
  if (is(name, "MonthName"))
    return Qel_NewMonthSpec(table(kMonthNames));
  if (is(name, "MonthShortName") || is(name, "FrenchMonthShortName"))
    return Qel_NewMonthSpec(table(kMonthShortNames));
  if (is(name, "MonthCapsShortName"))
    return Qel_NewMonthSpec(table(kMonthCapsShortNames));
  if (is(name, "FrenchMonthName"))
    return Qel_NewMonthSpec(table(kFrenchMonthNames));
  if (is(name, "Year"))
    return yearSpec(0);
  if (is(name, "Year2"))
    return yearSpec(2);
  if (is(name, "Year4"))
    return yearSpec(4);
  if (is(name, "WeekDay"))
    return Qel_NewWeekDaySpec(nullptr);
  if (is(name, "WeekDayName"))
    return Qel_NewWeekDaySpec(table(kWeekDayNames));
  if (is(name, "WeekDayShortName") || is(name, "FrenchWeekDayShortName"))
    return Qel_NewWeekDaySpec(table(kWeekDayShortNames));
  if (is(name, "FrenchWeekDayName"))
    return Qel_NewWeekDaySpec(table(kFrenchWeekDayNames));
  return nullptr;
}

// ---- cQelFormat -----------------------------------------------------------------------------

cQelFormat::cQelFormat() : myHeader(Qel_DoubleListHeader()) {}

// Sets the type number that marks the object as a cfFormat to the language; the C++ constructor by
// itself sets only the list header.
cQelFormat *cQelFormat::create() {
  auto *format = new cQelFormat();
  format->SetTypeID(kQelTypeFormat);
  return format;
}

cQelFormat *cQelFormat::cfMakeFormat(const char *name) {
  if (!name)
    Qel_RuntimeError("Format name passed to MakeFormat is NIL");
  // Spec names are tried first, so "Year4" gives a format holding one spec. A named format called
  // the same as a spec could therefore never be reached.
  if (cQelSpec *spec = cQelSpec::cfMakeSpec(name)) {
    cQelFormat *format = create();
    format->Append(spec);
    return format;
  }
  for (const NamedFormat &named : kNamedFormats) {
    if (!is(name, named.name))
      continue;
    cQelFormat *format = create();
    for (const char *part : named.parts) {
      if (!part)
        break;
      // Constant texts are punctuation, never a spec name.
      cQelSpec *spec = cQelSpec::cfMakeSpec(part);
      // For "MDYSlash" this appends a month spec, a "/" text, a day spec, another "/" and a year
      // spec, in that order.
      format->Append(spec ? spec : Qel_NewCharsSpec(part));
    }
    return format;
  }
  // An unknown name gives null and no error, unlike a null name, so callers must check the result.
  return nullptr;
}

// Gives the object a list of its own. With a shared header, a spec appended to one format would
// turn up in its copy as well.
void cQelFormat::CopyParts() {
  if (myHeader)
    myHeader = myHeader->CopyList();
  cQelObject::CopyParts();
}

// Inserting before the header puts the spec at the end of the list, so specs run in the order they
// were appended. The spec is itself the list element, with no separate node around it.
void cQelFormat::Append(cQelSpec *spec) { myHeader->InsertBefore(spec); }

char *cQelFormat::Apply(Any value, char *start, char *limit) {
  if (!myHeader || !myHeader->IsHeader())
    Qel_Assert("format", __LINE__);
  // With no specs the loop does not run: start is returned and the buffer is left untouched.
  char *at = start;
  for (cQelDoubleList *e = myHeader->GetNext(); e; e = e->GetNext()) {
    // The header is visible to programs, which can link any list element
    // into it: only specs may be called as specs.
    if (!Qel_IDIsKindOfID(static_cast<std::uint16_t>(e->typeID()), kQelTypeSpec))
      Qel_RuntimeError("Unexpected object of type %d in cQelFormat::Apply", e->typeID());
    // Every spec gets the whole value and picks out its own part, so one date serves month, day
    // and year. If the first spec returns start + 2, the second writes from there; limit stays the
    // same throughout.
    at = static_cast<cQelSpec *>(e)->Apply(1, value, at, limit);
  }
  return at;
}

void cQelFormat::append(cQelSpec *spec) { Append(spec); }

char *cQelFormat::apply(Any value) {
  char buffer[kQelFormatBuffer];
  // An empty format writes nothing, so without this the copy below would read uninitialized bytes.
  buffer[0] = '\0';
  // The limit is one past the last byte of the buffer, not the last usable byte.
  Apply(value, buffer, buffer + sizeof buffer);
  // The buffer is gone when this method returns, so the caller has to be given a copy.
  return Qel_CopyString(buffer);
}

// ---- The language class ---------------------------------------------------------------------

namespace {

cQelFormat *formatInit(cQelObject *) { return Qel_NewForLanguage<cQelFormat>(); }
void formatAppend(cQelFormat *f, cQelSpec *spec) { DVREG_CALL(cQelFormat, f, append, spec); }
char *formatApply(cQelFormat *f, Any value) { return DVREG_CALL(cQelFormat, f, apply, value); }
// A static method has no object to dispatch on, so this calls the class directly. The null result
// for an unknown name is passed on to the program.
cQelFormat *makeFormat(char *name) { return cQelFormat::cfMakeFormat(name); }

} // namespace

void Qel_FinishFormatSyms() {
  // The class symbol must exist before this runs, since its size is set here ahead of the
  // registration.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeFormat);
  if (!cls)
    Qel_Assert("format", __LINE__);
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(cQelFormat));
  using namespace dvreg;
  // Each parm row belongs to the method row above it. myHeader is read-only to programs, but that
  // protects just the pointer: the list behind it can still be changed, hence the type check in
  // Apply.
  const cQelTypeReg table[] = {
      beginClass("cfFormat"),
      addFlags(kQelFormatRegFlag),
      readOnlyField(kQelIDDoubleList, "myHeader", offsetOf(&cQelFormat::myHeader)),
      constructor("cfFormat", entry(&formatInit), "Create and initialize an empty Format"),
      method(kVoid, "append", entry(&formatAppend), "Append a specification to a Format"),
      parm(kQelTypeSpec, "specToAppend"),
      method(kString, "apply", entry(&formatApply), "Apply a Format to data, returning a string"),
      parm(kAny, "inputData"),
      staticMethod(kQelTypeFormat, "cfMakeFormat", entry(&makeFormat),
                   "Create one of a set of standard named formats"),
      parm(kString, "formatName"),
      addFlags(kQelFormatRegFlag),
      end(),
  };
  Qel_TypeReg(table);
}
