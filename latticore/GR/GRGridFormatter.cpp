// grdCellFormatter: numbers by style, decimals and sign; text by case;
// dates by pattern; and the reading back of edited text.
#include "GRGridFormatter.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drovan/arrays.h"
#include "drovan/dates.h"
#include "drovan/registration.h"
#include "drovan/values.h"

namespace {

constexpr const char *kSource = "GR/GRGridFormatter";
// Widths from this value up mean "no limit" to formatNumber; unformat passes it when it needs the
// whole text.
constexpr std::int32_t kGrdNoWidth = 10000;

// The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Whether the whole text (blanks around it aside) reads as a number; an
// integer reads as a long, anything else as a double.
bool readNumber(const char *text, Any *value) {
  // Each return of false leaves *value as it was; unformat relies on that to keep a value it has
  // already set.
  if (!text)
    return false;
  const char *p = text;
  while (blank(*p))
    ++p;
  if (!*p)
    return false;
  char *end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise make a good
  // integer look out of range.
  errno = 0;
  long n = std::strtol(p, &end, 10);
  const char *q = end;
  while (blank(*q))
    ++q;
  // " 42 " is taken here as the integer 42. "3.5" stops strtol at the point, and "3000000000" is
  // over the 32-bit limit whatever the size of long, so both go on to strtod and become doubles.
  if (end != p && !*q && errno == 0 && n >= INT32_MIN && n <= INT32_MAX) {
    *value = Any(static_cast<int>(n));
    return true;
  }
  // Reading starts again from the first non-blank character, not from where strtol stopped, so
  // "1e3" gives 1000.
  double d = std::strtod(p, &end);
  if (end == p)
    return false;
  while (blank(*end))
    ++end;
  // Anything but blanks after the number rejects the whole text: "12 kg" is not read as 12.
  if (*end)
    return false;
  *value = Any(d);
  return true;
}

// Drops each occurrence of c, wherever it stands; text must not be null.
std::string without(const char *text, char c) {
  std::string s;
  for (const char *p = text; *p; ++p)
    if (*p != c)
      s += *p;
  return s;
}

// The format must hold exactly one conversion, since the argument array has a single element; a
// literal percent sign has to be doubled.
char *sprintfOne(const std::string &format, Any value) {
  cQelArray *args = Qel_Array(kQelTypeAny, 0);
  args->set(value, 0);
  return Qel_sprintf(format.c_str(), args);
}

// A date value as a date-time: itself, or a new one made from a date.
cQelDateTime *asDateTime(Any data) {
  if (data.typeID(1) == kQelTypeDateTime)
    return reinterpret_cast<cQelDateTime *>(data.getPointer(kQelTypeDateTime));
  cQelArray *args = Qel_Array(kQelTypeAny, 0);
  args->set(data, 0);
  return cQelDateTime::create(args);
}

} // namespace

char *Grd_ToTitleCase(const char *text) {
  char *s = Qel_ToLower(text ? text : "");
  if (s == gQel_NullString)
    return s;
  // Only a space starts a new word: "NEW YORK-CITY" becomes "New York-city". Testing p == s first
  // keeps p[-1] from reading before the string.
  for (char *p = s; *p; ++p)
    if (p == s || p[-1] == ' ')
      *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return s;
}

cQelDateTime *Grd_CreateCDateTime(const char *text, const char *pattern) {
  // Reading may fail: the error is caught here and not reported to the
  // debugger as a system error.
  int16_t savedTrap = gQel_TrapSystemErrors;
  // Qel_Protect hands the exception back as its result, so the line that restores the saved
  // setting runs whether or not the reading failed.
  gQel_TrapSystemErrors = 0;
  cQelDateTime *result = nullptr;
  cQelException *e = Qel_Protect([&] {
    cQelArray *args = Qel_Array(kQelTypeAny, 0);
    args->set(Any(text ? text : ""), 0);
    // The pattern becomes a second argument only when there is one; otherwise the date-time is
    // made from the text alone.
    if (pattern && *pattern)
      args->set(Any(pattern), 1);
    result = cQelDateTime::create(args);
  });
  gQel_TrapSystemErrors = savedTrap;
  return e ? nullptr : result;
}

// The type is kept twice: dataTypeSet changes myDataType alone, while myOrigDataType stays what
// unformat converts its result to. Style 0 is general for numbers and normal for text.
grdCellFormatter::grdCellFormatter(std::int32_t type)
    : myRadioButton(0), myParseString(gQel_NullString), myDataType(type), myOrigDataType(type),
      myDecimalPlaces(2), myRepresentNegatives(kGrdNegativeSign), myRedNegatives(0) {}

grdCellFormatter *grdCellFormatter::create(std::int32_t type) {
  auto *f = Qel_CreateInstance<grdCellFormatter>(gGrd_FormatterID, type);
  return f;
}

// The number is formatted without its sign, and the sign is put around the finished text
// afterwards. With the decimal style, 2 places and no width limit, -3.5 gives "3.50" and then
// "-3.50" or "(3.50)".
char *grdCellFormatter::formatNumber(std::int32_t dispatch, double value, std::int32_t maxWidth) {
  GRD_CALLUP_STRING("formatNumber", 3, value, maxWidth);
  // The default width (10000, also what unformat formats with) stands for
  // no limit: as a field width it would pad the text to 10000 characters.
  const std::string w = maxWidth >= kGrdNoWidth ? "" : std::to_string(maxWidth);
  const std::string d = std::to_string(decimalPlacesGet(kGrdVirtual));
  const std::int32_t style = radioButtonGet(kGrdVirtual);
  std::string format;
  double shown = std::fabs(value);
  switch (style) {
  case kGrdGeneral: format = "%.10g"; break;
  case kGrdDecimal: format = "%" + w + "." + d + "f"; break;
  case kGrdScientific: format = "%" + w + "." + d + "e"; break;
  case kGrdPercentage:
    // The first two percent signs print one literal sign ahead of the number: 0.25 with 2 places
    // is scaled to 25 and shown as "%25.00". unformat takes the sign out wherever it stands and
    // divides by 100 again.
    format = "%%%" + w + "." + d + "f";
    shown *= 100;
    break;
  // Currency has two decimals whatever myDecimalPlaces says. The dollar sign is inside the text
  // when the sign is added, so -5 shows as "-$5.00" or "($5.00)".
  case kGrdCurrency: format = "$%" + w + ".2f"; break;
  // Returns at once, because here the sign is the whole text and must not get a second one below.
  case kGrdPlusOrMinus: return Qel_CopyString(value > 0 ? "+" : value < 0 ? "-" : "0");
  default: return gQel_NullString;
  }
  char *text = sprintfOne(format, Any(shown));
  if (!(value < 0))
    return text;
  switch (representNegativesGet(kGrdVirtual)) {
  // The sign is dropped altogether, so -5 shows like 5.
  case kGrdNoNegatives: return text;
  case kGrdNegativeSign: return Qel_StringCat("-", text);
  case kGrdNegativeParentheses: return Qel_StringCat(Qel_StringCat("(", text), ")");
  default: Qel_UserAssert(kSource, 161);
  }
}

char *grdCellFormatter::formatString(std::int32_t dispatch, char *value, std::int32_t maxWidth) {
  GRD_CALLUP_STRING("formatString", 3, value, maxWidth);
  const char *text = value ? value : "";
  char *cased;
  // The same field holds the number style and the text case, so its meaning hangs on the data
  // type: 1 is kGrdDecimal for a number and kGrdUpperCase for text.
  switch (radioButtonGet(kGrdVirtual)) {
  case kGrdUpperCase: cased = Qel_ToUpper(text); break;
  case kGrdLowerCase: cased = Qel_ToLower(text); break;
  case kGrdTitleCase: cased = Grd_ToTitleCase(text); break;
  default: cased = Qel_CopyString(text); break;
  }
  // The text as it is: the core's printf would refuse a value over its
  // record size, and a cell's value may be of any length.
  return cased;
}

char *grdCellFormatter::formatDateTime(std::int32_t dispatch, cQelDateTime *value, std::int32_t maxWidth) {
  GRD_CALLUP_STRING("formatDateTime", 3, value, maxWidth);
  char *pattern = parseStringGet(kGrdVirtual);
  if (!pattern || !*pattern) {
    // The default pattern is stored, not just used for this call, so unformat later reads edited
    // text with the pattern the date was shown in. This happens even when value is null.
    parseStringSet(kGrdVirtual, Qel_CopyString("mm/dd/yy"));
    pattern = parseStringGet(kGrdVirtual);
  }
  if (!value)
    return gQel_NullString;
  return value->toString(pattern);
}

char *grdCellFormatter::format(std::int32_t dispatch, Any data, std::int32_t maxWidth) {
  GRD_CALLUP_STRING("format", 3, data, maxWidth);
  // Two types meet here: conv is the kind of the value itself, dataTypeGet the kind the formatter
  // is set to show. Pairs that do not fit give "#ERROR".
  const std::int32_t conv = convertDataType(kGrdVirtual, data.typeID(1));
  Any number;
  switch (dataTypeGet(kGrdVirtual)) {
  case kGrdNumber:
    if (conv == kGrdNumber)
      return formatNumber(kGrdVirtual, data.getDouble(), maxWidth);
    // Text in a number column is accepted if all of it reads as a number: "12.5" is formatted as
    // 12.5, "abc" gives "#ERROR".
    if (conv == kGrdText && readNumber(data.getString(), &number))
      return formatNumber(kGrdVirtual, number.getDouble(), maxWidth);
    return Qel_CopyString("#ERROR");
  case kGrdText:
    if (conv == kGrdNumber || conv == kGrdText)
      return formatString(kGrdVirtual, Qel_AnyToString(data, 0), maxWidth);
    return Qel_CopyString("#ERROR");
  case kGrdDate:
    if (conv == kGrdDate)
      return formatDateTime(kGrdVirtual, asDateTime(data), maxWidth);
    return Qel_CopyString("#ERROR");
  case kGrdUndefined:
    // With no fixed type the value's own kind picks the method. A style left over from another
    // type would be misread, so it is reset, and the reset stays in the formatter.
    radioButtonSet(kGrdVirtual, 0);
    if (conv == kGrdNumber)
      return formatNumber(kGrdVirtual, data.getDouble(), maxWidth);
    if (conv == kGrdText)
      return formatString(kGrdVirtual, data.getString(), maxWidth);
    if (conv == kGrdDate)
      return formatDateTime(kGrdVirtual, asDateTime(data), maxWidth);
    return gQel_NullString;
  case kGrdTime: return gQel_NullString;
  default: return Qel_CopyString("#ERROR");
  }
}

// Works in two steps: the text is read according to the current data type, then, if dataTypeSet
// has changed that type since creation, the result is converted to the original one. Text that
// cannot be read gives an empty Any.
Any grdCellFormatter::unformat(std::int32_t dispatch, char *text) {
  GRD_CALLUP_ANY("unformat", 2, text);
  const char *t = text ? text : "";
  const std::int32_t type = dataTypeGet(kGrdVirtual);
  Any value;
  switch (type) {
  case kGrdNumber: {
    std::string s = t;
    bool answered = false;
    switch (radioButtonGet(kGrdVirtual)) {
    case kGrdPercentage:
      // Only text with a percent sign is divided: "25%" gives 0.25, while "25" is read below as
      // 25.
      if (s.find('%') != std::string::npos) {
        s = without(t, '%');
        Any n;
        if (readNumber(s.c_str(), &n)) {
          value = Any(n.getDouble() / 100);
          answered = true;
        }
      }
      break;
    case kGrdCurrency: s = without(t, '$'); break;
    case kGrdPlusOrMinus:
      // A lone sign does not read as a number, so the readNumber call after the switch fails and
      // leaves the 1 or -1 in place; "0" is read there as 0.
      if (s == "+")
        value = Any(1);
      else if (s == "-")
        value = Any(-1);
      break;
    default: break;
    }
    if (!answered)
      readNumber(s.c_str(), &value);
    break;
  }
  case kGrdDate: {
    // A null result means the text is no date, and the value is then left empty.
    cQelDateTime *d = Grd_CreateCDateTime(t, parseStringGet(kGrdVirtual));
    value = d ? Any(kQelTypeDateTime, d) : Any();
    break;
  }
  case kGrdUnknown:
  case kGrdText:
  case kGrdUndefined: value = Any(Qel_CopyString(t)); break;
  default: break;
  }
  if (myOrigDataType == type)
    return value;
  // Give the value the type the formatter was made for.
  switch (myOrigDataType) {
  case kGrdNumber: {
    // The value goes through its text form, so a number typed into a text-typed formatter still
    // comes back as a number, here as a double even when it is whole.
    Any n;
    return readNumber(Qel_AnyToString(value, 0), &n) ? Any(n.getDouble()) : Any();
  }
  case kGrdText: return Any(format(kGrdVirtual, value, kGrdNoWidth));
  case kGrdDate: {
    // No pattern is given, because this text comes from Qel_AnyToString and not from the
    // formatter's parse string.
    cQelDateTime *d = Grd_CreateCDateTime(Qel_AnyToString(value, 0), "");
    return d ? Any(kQelTypeDateTime, d) : Any();
  }
  default: return value;
  }
}

// The setters and getters are used rather than the fields. The parse string is handed over as a
// pointer, which parseStringSet stores without copying the characters.
grdCellFormatter *grdCellFormatter::copy(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdCellFormatter, "copy", 1);
  grdCellFormatter *f = create(dataTypeGet(kGrdVirtual));
  f->radioButtonSet(kGrdVirtual, radioButtonGet(kGrdVirtual));
  f->parseStringSet(kGrdVirtual, parseStringGet(kGrdVirtual));
  f->decimalPlacesSet(kGrdVirtual, decimalPlacesGet(kGrdVirtual));
  f->representNegativesSet(kGrdVirtual, representNegativesGet(kGrdVirtual));
  f->redNegativesSet(kGrdVirtual, redNegativesGet(kGrdVirtual));
  return f;
}

// Maps the core's type codes to the formatter's own; whatever is not a number, string or date
// becomes kGrdUnknown, which format has no conversion for.
std::int32_t grdCellFormatter::convertDataType(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_LONG("convertDataType", 2, type);
  switch (type) {
  case kQelTypeShort:
  case kQelTypeLong:
  case kQelTypeFloat:
  case kQelTypeDouble: return kGrdNumber;
  case kQelTypeString: return kGrdText;
  case kQelTypeDate:
  case kQelTypeDateTime: return kGrdDate;
  default: return kGrdUnknown;
  }
}

void grdCellFormatter::radioButtonSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("radioButtonSet", 2, value);
  myRadioButton = value;
}

// Another name for the style: modeSet and modeGet go through the radioButton methods and have no
// field of their own.
void grdCellFormatter::modeSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("modeSet", 2, value);
  radioButtonSet(kGrdVirtual, value);
}

std::int32_t grdCellFormatter::modeGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("modeGet", 1);
  return radioButtonGet(kGrdVirtual);
}

void grdCellFormatter::parseStringSet(std::int32_t dispatch, char *value) {
  GRD_CALLUP_VOID("parseStringSet", 2, value);
  // Only the pointer is kept, so the characters must outlive the formatter's use of them. Null
  // becomes gQel_NullString, so readers get a string they can test for empty.
  myParseString = value ? value : gQel_NullString;
}

// Matters to the decimal, scientific and percentage styles only; general shows up to ten
// significant digits.
void grdCellFormatter::decimalPlacesSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("decimalPlacesSet", 2, value);
  myDecimalPlaces = value;
}

void grdCellFormatter::representNegativesSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("representNegativesSet", 2, value);
  myRepresentNegatives = value;
}

// Leaves myOrigDataType alone, which is what makes unformat convert back to the type given at
// creation.
void grdCellFormatter::dataTypeSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("dataTypeSet", 2, value);
  myDataType = value;
}

void grdCellFormatter::formatTypeSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("formatTypeSet", 2, value);
  Grd_Unimplemented("grdCellFormatter", "formatTypeSet");
}

// formatNumber does not consult this flag, so the text is the same with or without it.
void grdCellFormatter::redNegativesSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("redNegativesSet", 2, value);
  myRedNegatives = value;
}

std::int32_t grdCellFormatter::radioButtonGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("radioButtonGet", 1);
  return myRadioButton;
}

char *grdCellFormatter::parseStringGet(std::int32_t dispatch) {
  GRD_CALLUP_STRING("parseStringGet", 1);
  return myParseString;
}

std::int32_t grdCellFormatter::dataTypeGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("dataTypeGet", 1);
  return myDataType;
}

std::int32_t grdCellFormatter::decimalPlacesGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("decimalPlacesGet", 1);
  return myDecimalPlaces;
}

std::int32_t grdCellFormatter::representNegativesGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("representNegativesGet", 1);
  return myRepresentNegatives;
}

std::int32_t grdCellFormatter::redNegativesGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("redNegativesGet", 1);
  return myRedNegatives;
}

// Two formatters are equal when all six settings agree; a null one equals nothing. The original
// data type takes no part.
std::int32_t grdCellFormatter::isEqual(std::int32_t dispatch, grdCellFormatter *formatter) {
  GRD_CALLUP_LONG("isEqual", 2, formatter);
  if (!formatter)
    return 0;
  grdCellFormatter *f = formatter;
  return dataTypeGet(kGrdVirtual) == f->dataTypeGet(kGrdVirtual) &&
         radioButtonGet(kGrdVirtual) == f->radioButtonGet(kGrdVirtual) &&
         Qel_StringCompare(parseStringGet(kGrdVirtual), f->parseStringGet(kGrdVirtual)) == 0 &&
         decimalPlacesGet(kGrdVirtual) == f->decimalPlacesGet(kGrdVirtual) &&
         representNegativesGet(kGrdVirtual) == f->representNegativesGet(kGrdVirtual) &&
         redNegativesGet(kGrdVirtual) == f->redNegativesGet(kGrdVirtual);
}
