// cQelDateTime's text forms: pictures split into tokens, writing a value
// through a picture, reading one back, and guessing a picture from a text.
//
// Date text comes from outside (files, databases, users): every reader
// collects at most a fixed number of characters, and every position past
// the end of the input reads as the empty rest.
#include "formats/datetime.h"

#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/misc.h"
#include "corelang/qelstring.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Tried in this order at every position of a picture.
const char *const kTokens[] = {"month", "yyyy", "hh24", "hh12", "ss.s", "a.m.", "p.m.", "mon", "day",
                               "min",   "dy",   "yy",   "cyy",  "xx",   "zz",   "rr",   "mm",  "dd",
                               "hh",    "mi",   "ss",   "am",   "pm",   "fm",   "q"};

// Index i holds month i + 1. The names must stay in capitals: getMonthFromStr compares them with
// upper-cased input, and spelled() can lower letters but not raise them.
const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday comes first because getDayOfTheWeek() counts from 0 for Sunday.
const char *const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

constexpr const char *kSeparators = "-/.,: ";

// The test of c comes first because strchr also finds the closing zero of its string; without it
// the end of the input would pass as a separator.
bool isSeparator(char c) { return c && std::strchr(kSeparators, c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The token in upper case; tokens are at most five characters, literals
// one (two for a double-byte character).
std::string upper(const char *token) {
  // Null gives an empty string. The cast to unsigned char is needed because toupper is undefined
  // for negative values, which bytes above 127 have where char is signed.
  std::string u(token ? token : "");
  for (char &c : u)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A name in one of the three spellings a token asks for.
enum class Spelling { Upper, Capitalised, Lower };

// Cuts the name to length characters and lowers what the spelling asks for: JANUARY with 3 and
// Capitalised gives "Jan". Callers pass 99 to get the whole name.
std::string spelled(const char *name, std::size_t length, Spelling how) {
  std::string s(name, std::min(length, std::strlen(name)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool up = how == Spelling::Upper || (how == Spelling::Capitalised && i == 0);
    if (!up)
      s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  }
  return s;
}

// The spelling a token is written in exactly, if one: "MON", "Mon", "mon".
bool spellingOf(const char *token, const char *word, Spelling *how) {
  // The comparison is exact, so a mixed form such as "mOn" matches none of the three and
  // convertTok writes it out as literal text. The readers upper-case the token first and do accept
  // it.
  std::string w(word);
  if (w == token) {
    *how = Spelling::Upper;
    return true;
  }
  std::string cap = spelled(word, w.size(), Spelling::Capitalised);
  if (cap == token) {
    *how = Spelling::Capitalised;
    return true;
  }
  std::string low = spelled(word, w.size(), Spelling::Lower);
  if (low == token) {
    *how = Spelling::Lower;
    return true;
  }
  return false;
}

std::string number(const char *format, long value) {
  // The value is a long, so the format must hold exactly one conversion for a long, such as %ld.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// In lenient mode a separator (or the end) right after a field is passed.
void skipSeparator(const char *after, std::int32_t *consumed, std::int32_t strict) {
  // Counting the end as a separator can leave *consumed one past the length of the input.
  // setFromStrings allows for that by comparing before it forms a pointer. In strict mode the
  // separator stays in the input, for a literal of the picture to match.
  if (!strict && (*after == 0 || isSeparator(*after)))
    ++*consumed;
}

} // namespace

// ---- Pictures ---------------------------------------------------------------------------

cQelArray *cQelDateTime::gatherTokens(const char *picture) {
  if (!picture)
    picture = "";
  cQelDictionary *cache = Qel_DateTimeFormatCache();
  // A hit counts when it holds a non-null pointer of a known type. The array handed out is the
  // cached one, shared by later uses of the same picture, so callers must not change it.
  Any hit = cache->Lookup(picture);
  if (hit.isTagged() && hit.payload() != 0 && hit.typeCode() != kQelTypeUnknown)
    return static_cast<cQelArray *>(hit.payloadPointer());

  cQelArray *tokens = Qel_Array(kQelTypeString, 1, 0, 0, 0);
  std::int32_t count = 0;
  std::size_t length = std::strlen(picture);
  for (std::size_t pos = 0; pos < length;) {
    std::size_t taken = 1;
    // A double-byte character is taken whole, so that its second byte can't be mistaken for the
    // start of a token.
    if (gQel_KanjiMode && Qel_KanjiValidLeadByte(static_cast<unsigned char>(picture[pos])) &&
        picture[pos + 1]) {
      taken = 2;
    } else {
      // The first match wins, so a longer token has to stand before its own prefix in kTokens:
      // with "mon" ahead of "month", MONTH would split into MON, T and H. Where nothing matches,
      // one character becomes a literal.
      for (const char *t : kTokens) {
        std::size_t n = std::strlen(t);
        if (strncasecmp(picture + pos, t, n) == 0) {
          taken = n;
          break;
        }
      }
    }
    // The token keeps the letter case of the picture, which convertTok needs to choose the
    // spelling of names and of am/pm marks.
    tokens->set(Qel_NCopyString(picture + pos, static_cast<std::int32_t>(taken)), count++);
    pos += taken;
  }
  cache->Insert(picture, Any(Qel_MakeArrayCode(kQelTypeString, 1), tokens));
  return tokens;
}

// ---- Writing ----------------------------------------------------------------------------

char *cQelDateTime::toString(char *format) {
  // A null and an empty format both mean the default picture.
  const char *picture = format && *format ? format : kQelDefaultDateTimePicture;
  cQelArray *tokens = gatherTokens(picture);
  std::string out;
  // FM switches zero padding off for the one token after it. The old fill is passed by value while
  // convertTok sets the new one, so "fmdd/mm" on 5 March gives "5/03". A literal right after FM
  // uses up its effect.
  std::int32_t fill = 1;
  std::int32_t n = tokens->nElements();
  for (std::int32_t i = 0; i < n; ++i)
    out += convertTok(tokens->getString(i), &fill, fill);
  return Qel_NCopyString(out.c_str(), static_cast<std::int32_t>(out.size()));
}

char *cQelDateTime::convertTok(char *token, std::int32_t *nextFill, std::int32_t fill) {
  *nextFill = 1;
  if (!token)
    return Qel_CopyString("");
  short y, m, d, h, mi;
  double s;
  // The last argument asks for no rounding, so SS.S can show fractions and SS can cut them off.
  getYMDHMS(&y, &m, &d, &h, &mi, &s, 0);
  const char *padded = fill ? "%02ld" : "%ld";
  std::string up = upper(token);
  bool pm = h > 11;
  Spelling how;
  std::string out;
  // Adding 12 before the remainder keeps the index within the table even for month 0, which would
  // give 11.
  if (spellingOf(token, "MONTH", &how)) {
    out = spelled(kMonths[(m - 1 + 12) % 12], 99, how);
  } else if (up == "YYYY") {
    out = number("%4ld", y);
  } else if (up == "HH24") {
    out = number(padded, h);
  } else if (up == "HH12" || up == "HH") {
    // Hours 0 and 12 are both written as 12, and 13 becomes 1.
    out = number(padded, h % 12 == 0 ? 12 : h % 12);
  } else if (up == "A.M." || up == "P.M.") {
    // The hour decides between a.m. and p.m., whichever of the two the picture names; the token
    // settles just the letter case. A mixed spelling such as "A.m." gives capitals.
    bool lower = std::strcmp(token, "a.m.") == 0 || std::strcmp(token, "p.m.") == 0;
    out = lower ? (pm ? "p.m." : "a.m.") : (pm ? "P.M." : "A.M.");
  } else if (spellingOf(token, "MON", &how)) {
    out = spelled(kMonths[(m - 1 + 12) % 12], 3, how);
  } else if (spellingOf(token, "DAY", &how)) {
    out = spelled(kDays[getDayOfTheWeek() % 7], 99, how);
  } else if (spellingOf(token, "DY", &how)) {
    out = spelled(kDays[getDayOfTheWeek() % 7], 3, how);
  } else if (up == "YY") {
    out = number("%02ld", y % 100);
  } else if (up == "MM") {
    out = number(padded, m);
  } else if (up == "DD") {
    out = number(padded, d);
  } else if (up == "MI" || up == "MIN") {
    out = number(padded, mi);
  } else if (up == "SS.S") {
    char text[48];
    // Six significant digits, with trailing zeros dropped: 5.25 is written as "05.25" when
    // filling, and 7 as "07". The zero is put in front by hand because %g is given no width here.
    std::snprintf(text, sizeof text, "%s%-.6g", s < 10 && fill ? "0" : "", s);
    out = text;
  } else if (up == "SS") {
    // The cast drops the fraction, so 59.9 is written as 59 and not as 60.
    out = number(padded, static_cast<long>(s));
  } else if (up == "AM" || up == "PM") {
    bool lower = std::strcmp(token, "am") == 0 || std::strcmp(token, "pm") == 0;
    out = lower ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
  } else if (up == "FM") {
    *nextFill = 0;
  } else if (up == "Q") {
    // Integer division gives the quarter: month 3 gives 5 / 3 = 1, month 4 gives 6 / 3 = 2 and
    // month 12 gives 14 / 3 = 4.
    out = number("%ld", (m + 2) / 3);
  } else {
    // What no branch above claims is copied as it stands, which is how separators reach the
    // output.
    out = token;
  }
  return Qel_NCopyString(out.c_str(), static_cast<std::int32_t>(out.size()));
}

char *cQelDateTime::AsStringProc(cQelObject *object) {
  auto *dt = static_cast<cQelDateTime *>(object);
  short y, m, d, h, mi;
  double s;
  dt->getYMDHMS(&y, &m, &d, &h, &mi, &s, 0);
  // The pictures are local arrays because toString takes a non-const char pointer. The time is
  // shown unless the value is exactly midnight.
  char withTime[] = "dd-MON-yyyy hh24:mi:ss";
  char dateOnly[] = "dd-MON-yyyy";
  return dt->toString(h || mi || s != 0 ? withTime : dateOnly);
}

// ---- Reading ----------------------------------------------------------------------------

std::int32_t cQelDateTime::getShortFromTwoCharString(const char *token, const char *rest,
                                                     std::int32_t *consumed, std::int32_t strict) {
  if (!isDigit(rest[0]))
    Qel_RuntimeError("%s: Cannot convert '%-2.10s' to a valid number.", token, rest);
  // One digit is enough: for "5/3" in lenient mode the value is 5 and *consumed grows by 2, the
  // digit and the slash. rest[1] may be read because rest[0] is known to be a digit and so not the
  // end.
  std::int32_t digits = isDigit(rest[1]) ? 2 : 1;
  std::int32_t value = rest[0] - '0';
  if (digits == 2)
    value = value * 10 + (rest[1] - '0');
  *consumed += digits;
  skipSeparator(rest + digits, consumed, strict);
  return value;
}

namespace {

// Accepts capitals alone, so the caller upper-cases first. A digit too large for the base gives
// -1, as G does in base 16.
int digitValue(char c, int base) {
  int v = -1;
  if (isDigit(c))
    v = c - '0';
  else if (c >= 'A' && c <= 'Z')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

} // namespace

std::int32_t cQelDateTime::getYearFromStr(const char *token, const char *rest, std::int32_t *consumed,
                                          std::int32_t strict) {
  std::string up = upper(token);
  bool known = up == "YYYY" || up == "CYY" || up == "XX" || up == "ZZ" || up == "YY" || up == "RR";
  if (!known)
    Qel_RuntimeError("cDateTime::getYearFromStr got bad token: %s", token);
  // The width of the field is the length of the token: four for YYYY, three for CYY, two for the
  // others. *consumed grows by the full width even when the input is shorter, while strnlen keeps
  // the reading itself within the text.
  std::size_t want = up.size();
  std::size_t have = strnlen(rest, want);
  std::string taken(rest, have);
  *consumed += static_cast<std::int32_t>(want);
  skipSeparator(have < want ? "" : rest + want, consumed, strict);
  auto refuse = [&] { Qel_RuntimeError("Cannot convert '%s' to a valid year", taken.c_str()); };

  if (up == "XX" || up == "ZZ") {
    // Two digits of base 16 or 36 count the years from 1900: "7C" with XX is 16 * 7 + 12 = 124,
    // and "3G" with ZZ is 36 * 3 + 16 = 124, both 2024.
    int base = up == "XX" ? 16 : 36;
    if (taken.size() != 2)
      refuse();
    std::string u = upper(taken.c_str());
    int hi = digitValue(u[0], base), lo = digitValue(u[1], base);
    if (hi < 0 || lo < 0)
      refuse();
    return 1900 + base * hi + lo;
  }
  // Strips leading zeros but keeps the last character, so "00" leaves "0" and not an empty text.
  std::size_t first = 0;
  while (first + 1 < taken.size() && taken[first] == '0')
    ++first;
  std::string digits = taken.substr(first);
  if (!Qel_IsInteger(digits.c_str()))
    refuse();
  // Four characters with a value below 100, such as "0050", are refused, because setFromYMDHMS
  // would take 50 for a two-digit year and move it to another century.
  std::int32_t value = Qel_StringToLong(digits.c_str());
  if (taken.size() == 4 && value < 100)
    refuse();
  if (up == "CYY")
    return value + 1900;
  // Picks the century by halves of the hundred. With 2024 as the current year, 30 gives 2030 and
  // 75 gives 1975; with 2060, 10 gives 2110.
  if (up == "RR") {
    std::int32_t current = Qel_DateTimeCurrentYear() + 1900;
    std::int32_t c = current % 100;
    std::int32_t base = current - c;
    if (value < 50 && c >= 50)
      return base + 100 + value;
    if (value >= 50 && c < 50)
      return base - 100 + value;
    return base + value;
  }
  // A YY value goes back as 0 to 99 and gets its century in setFromYMDHMS.
  return value;
}

std::int32_t cQelDateTime::getMonthFromStr(const char *token, const char *rest, std::int32_t *consumed,
                                           std::int32_t strict) {
  std::string up = upper(token);
  if (up == "MM")
    return getShortFromTwoCharString(token, rest, consumed, strict);
  if (up != "MON" && up != "MONTH")
    Qel_RuntimeError("cDateTime::getMonthFromStr() got a bad token: %s", token);
  // No month name is longer than nine letters.
  std::string head = upper(std::string(rest, strnlen(rest, 9)).c_str());
  for (int i = 0; i < 12; ++i) {
    std::size_t full = std::strlen(kMonths[i]);
    // The full name is tried before its first three letters; otherwise "MARCH" would leave "CH"
    // for the next token. MON and MONTH both accept either form. The first three letters differ
    // for all twelve months, so the first match settles it.
    std::size_t n = head.compare(0, full, kMonths[i]) == 0   ? full
                    : head.compare(0, 3, kMonths[i], 3) == 0 ? 3
                                                             : 0;
    if (n == 0)
      continue;
    *consumed += static_cast<std::int32_t>(n);
    skipSeparator(rest + n, consumed, strict);
    return i + 1;
  }
  Qel_RuntimeError("Could not convert input (%s) to format (%s).", rest, token);
}

double cQelDateTime::getSecFromStr(const char *token, const char *rest, std::int32_t *consumed) {
  std::string up = upper(token);
  if (up != "SS" && up != "SS.S")
    Qel_RuntimeError("cDateTime::getSecFromStr() got bad token: %s", token);
  // The start is kept because the lenient call below also counts a decimal point as a separator.
  // The fraction branch therefore sets *consumed afresh: "5.25" read from 0 ends with p = 4 and
  // *consumed = 4.
  std::int32_t start = *consumed;
  std::int32_t whole = getShortFromTwoCharString(token, rest, consumed, 0);
  std::int32_t p = isDigit(rest[1]) ? 2 : 1;
  if (rest[p] != '.')
    return whole;
  // Whole part, point and fraction in at most 39 characters; further
  // digits are consumed but add nothing a double could hold.
  constexpr std::size_t kRoom = 39;
  std::string text(rest, static_cast<std::size_t>(p) + 1);
  for (++p; isDigit(rest[p]); ++p) {
    if (text.size() < kRoom)
      text += rest[p];
  }
  *consumed = start + p;
  return std::strtod(text.c_str(), nullptr);
}

std::int32_t cQelDateTime::getAmPmFromStr(const char *, const char *rest, std::int32_t *consumed) {
  struct Mark {
    const char *text;
    std::int32_t pm;
  };
  // The token isn't consulted: a picture with AM also reads PM. No entry is the start of another,
  // so their order doesn't matter.
  static const Mark kMarks[] = {{"AM", 0}, {"A.M.", 0}, {"PM", 1}, {"P.M.", 1}};
  for (const Mark &mark : kMarks) {
    std::size_t n = std::strlen(mark.text);
    if (strncasecmp(rest, mark.text, n) == 0) {
      *consumed += static_cast<std::int32_t>(n);
      return mark.pm;
    }
  }
  Qel_RuntimeError("No valid 'AM or PM' specification");
}

void cQelDateTime::setFromStrings(char *text, char *format, std::int32_t strict) {
  const char *input = text ? text : "";
  cQelArray *tokens = gatherTokens(format);
  auto length = static_cast<std::int32_t>(std::strlen(input));
  // These defaults stand for parts the picture doesn't name: the first of January at midnight,
  // with -1 in pm for no mark.
  std::int32_t consumed = 0, year = 0, month = 1, day = 1, hour = 0, minute = 0, pm = -1;
  bool yearSet = false;
  double seconds = 0;
  std::int32_t n = tokens->nElements();
  for (std::int32_t i = 0; i < n; ++i) {
    const char *token = tokens->getString(i);
    // Field readers may count past the end of the input, so the position is compared before it is
    // used as an offset.
    const char *rest = consumed < length ? input + consumed : "";
    // Lenient reading ignores separators in the picture, since the field readers pass those in the
    // input. "3/14/24" is therefore read alike by MMDDYY and MM/DD/YY.
    if (!strict && token[0] && !token[1] && isSeparator(token[0]))
      continue;
    std::string up = upper(token);
    if (up == "YYYY" || up == "CYY" || up == "XX" || up == "ZZ" || up == "YY" || up == "RR") {
      year = getYearFromStr(token, rest, &consumed, strict);
      yearSet = true;
    } else if (up == "MONTH" || up == "MON" || up == "MM") {
      month = getMonthFromStr(token, rest, &consumed, strict);
    } else if (up == "DD") {
      day = getShortFromTwoCharString(token, rest, &consumed, strict);
    } else if (up == "HH" || up == "HH12" || up == "HH24") {
      hour = getShortFromTwoCharString(token, rest, &consumed, strict);
    } else if (up == "MI" || up == "MIN") {
      minute = getShortFromTwoCharString(token, rest, &consumed, strict);
    } else if (up == "SS" || up == "SS.S") {
      seconds = getSecFromStr(token, rest, &consumed);
    } else if (up == "FM") {
      consumed += 2;
    } else if (up == "A.M." || up == "AM" || up == "P.M." || up == "PM") {
      pm = getAmPmFromStr(token, rest, &consumed);
    } else {
      std::size_t size = std::strlen(token);
      if (std::strncmp(rest, token, size) != 0)
        Qel_RuntimeError("Literal ('%s') in format string does not appear in input string.", token);
      consumed += static_cast<std::int32_t>(size);
    }
  }
  // Lenient mode ignores text left over at the end.
  if (strict && consumed < length)
    Qel_RuntimeError("Input string contains extra characters (%s) that did not match the format string.",
                     input + consumed);
  if (!yearSet) {
    short y, mo, d, h, mi;
    double s;
    now(&y, &mo, &d, &h, &mi, &s);
    year = y;
  }
  if (pm >= 0) {
    // With a mark the hour must be on the twelve-hour clock: 12 AM becomes 0, 12 PM stays 12 and 1
    // PM becomes 13.
    if (hour < 1 || hour > 12)
      Qel_RuntimeError("Illegal hour value (%d) specified with AM/PM modifier", hour);
    if (pm && hour < 12)
      hour += 12;
    else if (!pm && hour == 12)
      hour = 0;
  }
  // Hour 24 becomes midnight at the start of the same day; the day isn't moved on.
  if (hour == 24)
    hour = 0;
  setFromYMDHMS(year, month, day, hour, minute, seconds);
}

// ---- Guessing a picture -------------------------------------------------------------------

namespace {

struct LikelyFormat {
  const char *classes; // n digit, a letter, s slash or hyphen
  const char *picture;
};

// The pictures carry no separators because set() reads them leniently. All-figure dates with
// separators are taken month first, so "3/4/24" is 4 March. A row longer than eleven characters
// would also need the limit in parseAsLikelyFormat raised.
const LikelyFormat kLikelyFormats[] = {
    {"nn", "YY"},
    {"nsnn", "MMYY"},
    {"nnnn", "YYYY"},
    {"aaann", "MONYY"},
    {"nnsnn", "MMYY"},
    {"naaann", "DDMONYY"},
    {"nsnsnn", "MMDDYY"},
    {"nnnnnn", "MMDDYY"},
    {"nsnnnn", "MMYYYY"},
    {"aaasnn", "MONYY"},
    {"nnaaann", "DDMONYY"},
    {"nnsnsnn", "MMDDYY"},
    {"nsnnsnn", "MMDDYY"},
    {"aaannnn", "MONYYYY"},
    {"nnsnnnn", "MMYYYY"},
    {"naaannnn", "DDMONYYYY"},
    {"nsnsnnnn", "MMDDYYYY"},
    {"nnsnnsnn", "MMDDYY"},
    {"nnnnnnnn", "YYYYMMDD"},
    {"nsaaasnn", "DDMONYY"},
    {"aaasnnnn", "MONYYYY"},
    {"nnaaannnn", "DDMONYYYY"},
    {"nnsnsnnnn", "MMDDYYYY"},
    {"nsnnsnnnn", "MMDDYYYY"},
    {"nnsaaasnn", "DDMONYY"},
    {"nnsnnsnnnn", "MMDDYYYY"},
    {"nsaaasnnnn", "DDMONYYYY"},
    {"nnsaaasnnnn", "DDMONYYYY"},
};

} // namespace

char *cQelDateTime::parseAsLikelyFormat(const char *text) {
  if (!text)
    return nullptr;
  // The date part ends at the first blank, or at the first colon when there is no blank, as in
  // "14MAR2024:09:30". A colon ahead of the blank means the text doesn't start with a date.
  const char *colon = kstrchr(text, ':');
  const char *blank = kstrchr(text, ' ');
  if (colon && blank && colon < blank)
    return nullptr;
  std::size_t length = std::strlen(text);
  std::size_t dateEnd = blank   ? static_cast<std::size_t>(blank - text)
                        : colon ? static_cast<std::size_t>(colon - text)
                                : length;
  // The longest row of the table has eleven characters.
  if (dateEnd > 11)
    return nullptr;
  std::string classes;
  for (std::size_t i = 0; i < dateEnd; ++i) {
    char c = text[i];
    if (isDigit(c))
      classes += 'n';
    else if (isLetter(c))
      classes += 'a';
    else if (c == '/' || c == '-')
      classes += 's';
    else
      return nullptr;
  }
  const char *found = nullptr;
  for (const LikelyFormat &row : kLikelyFormats) {
    if (classes == row.classes) {
      found = row.picture;
      break;
    }
  }
  if (!found)
    return nullptr;
  std::string picture(found);
  // "14-MAR-2024 9:30 pm" gives the classes nnsaaasnnnn and so DDMONYYYY; the time then adds HH,
  // MI and PM. A picture without a day gets no time part.
  if (dateEnd < length && picture.find("DD") != std::string::npos) {
    const char *time = text + dateEnd + 1;
    if (!isDigit(*time))
      return Qel_CopyString(picture.c_str());
    picture += "HH";
    const char *first = kstrchr(time, ':');
    if (first && isDigit(first[1])) {
      picture += "MI";
      const char *second = kstrchr(first + 1, ':');
      if (second && isDigit(second[1]))
        picture += "SS";
    }
    // The search for a mark starts behind the first colon, or at the hour if there is none. The
    // first letter found decides, and a point after it selects the dotted form.
    const char *p = first ? first + 1 : time;
    while (*p && !isLetter(*p))
      ++p;
    if (*p == 'a' || *p == 'A')
      picture += p[1] == '.' ? "A.M." : "AM";
    else if (*p == 'p' || *p == 'P')
      picture += p[1] == '.' ? "P.M." : "PM";
  }
  return Qel_CopyString(picture.c_str());
}
