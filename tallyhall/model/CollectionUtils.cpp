// Sort keys and the normalisers of field text.
//
// Numbers and identifiers in sort keys keep their fixed-width forms
// ("%010.2f", "%7d") where those order correctly, so keys of ordinary
// values are what they always were; values those forms cannot order
// (negative numbers, ten million and more, identifiers of any length) get
// forms that sort before or after them in the right order.
#include "model/CollectionUtils.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/mman.h>

#include "base/tallyhall.h"
#include "drovan/errors.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Seven-bit folding -------------------------------------------------------------------

// The plain letter of each byte from 128 to 255 (the byte itself when it
// has none).
const short *sevenBitTable() {
  cQelArray *&table = gDrovan_tallyhall.SevenBitConversionTable;
  if (table)
    return reinterpret_cast<const short *>(table->body());
  table = Qel_Array(kQelTypeShort, 128);
  auto map = [&](int from, int to, char letter) {
    for (int b = from; b <= to; ++b)
      table->getShort(b - 128) = static_cast<short>(static_cast<unsigned char>(letter));
  };
  map(128, 255, 0);
  for (int b = 128; b <= 255; ++b)
    table->getShort(b - 128) = static_cast<short>(b);
  map(138, 138, 'S');
  map(142, 142, 'Z');
  map(154, 154, 's');
  map(158, 158, 'z');
  map(159, 159, 'Y');
  map(192, 197, 'A');
  map(199, 199, 'C');
  map(200, 203, 'E');
  map(204, 207, 'I');
  map(209, 209, 'N');
  map(210, 214, 'O');
  map(216, 216, 'O');
  map(217, 220, 'U');
  map(221, 221, 'Y');
  map(224, 229, 'a');
  map(231, 231, 'c');
  map(232, 235, 'e');
  map(236, 239, 'i');
  map(241, 241, 'n');
  map(242, 246, 'o');
  map(248, 248, 'o');
  map(249, 252, 'u');
  map(253, 253, 'y');
  map(255, 255, 'y');
  return reinterpret_cast<const short *>(table->body());
}

// The letters for bytes 224 to 255; "ae", "th" and "ss" are written out
// where the table's first letter is met.
const char *asciiTable() {
  cQelArray *&table = gDrovan_tallyhall.AsciiConversionTable;
  if (!table) {
    static const char kLetters[] = "aaaaaaaceeeeiiiidnooooo ouuuuyty";
    table = Qel_Array(kQelTypeChar, 32);
    for (int i = 0; i < 32; ++i)
      table->getChar(i) = kLetters[i];
  }
  return table->body();
}

// What each byte becomes in the seven-bit form: its plain letter when it is
// kept, else 0. Made from the conversion table, so it follows it.
struct KeptBytes {
  unsigned char to[256];
};

const KeptBytes &keptBytes() {
  static KeptBytes table;
  static const short *madeFrom = nullptr;
  const short *folded = sevenBitTable();
  if (madeFrom == folded)
    return table;
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b < 128 ? b : folded[b - 128]);
    table.to[b] = b > 0 && Tally_KeptInSevenBit(c) ? c : 0;
  }
  madeFrom = folded;
  return table;
}

// Kept characters, runs of others between them become one space. The form
// is never longer than the text: written through a pointer, not appended
// byte by byte, since every search cleans every value this way.
void appendSevenBitForm(std::string_view text, std::string &out) {
  const KeptBytes &kept = keptBytes();
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char *const first = out.data() + start;
  char *to = first;
  bool gap = false;
  for (unsigned char c : text) {
    const unsigned char k = kept.to[c];
    if (!k) {
      gap = to > first;
      continue;
    }
    if (gap)
      *to++ = ' ';
    gap = false;
    *to++ = static_cast<char>(k);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

// ---- Text helpers ----------------------------------------------------------------------

void removeAll(std::string &text, const char *code) {
  std::size_t n = std::strlen(code);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, n, code) == 0) {
      i += n;
      continue;
    }
    out += text[i++];
  }
  text.swap(out);
}

// Each special link becomes its visible text (or its body without a ";").
void replaceSpecialLinks(std::string &text) {
  std::size_t p = 0;
  for (;;) {
    std::size_t q = text.find('%', p);
    if (q == std::string::npos || text.size() < 6 || q > text.size() - 6)
      return;
    unsigned char letter = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[q + 1])));
    if (text[q + 2] != '%' || letter < 'A' || letter > 'Z') {
      p = q + 1;
      continue;
    }
    std::size_t close = text.find("%%", q + 3);
    if (close == std::string::npos)
      return;
    std::string body = text.substr(q + 3, close - q - 3);
    std::size_t semi = body.find(';');
    if (semi != std::string::npos)
      body.erase(0, semi + 1);
    text.replace(q, close + 2 - q, body);
    p = q + body.size();
  }
}

std::string upperCased(const char *value, std::size_t limit) {
  std::string head(value, std::min(std::strlen(value), limit));
  return Qel_ToUpper(head.c_str());
}

// ---- Order-preserving forms ----------------------------------------------------------------

constexpr std::size_t kMaxTextComponent = 510;

// Each byte b becomes 256 - b and a 255 ends it, so that the order of two
// texts is reversed, a longer text with the same beginning coming first.
std::string reversed(const std::string &text) {
  cQelArray *&buffer = gDrovan_tallyhall.ReverseAlphaBuffer;
  if (!buffer)
    buffer = Qel_Array(kQelTypeChar, 512);
  char *out = buffer->body();
  std::size_t n = std::min(text.size(), kMaxTextComponent);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<char>(256 - static_cast<unsigned char>(text[i]));
  out[n] = static_cast<char>(255);
  return std::string(out, n + 1);
}

// Digits d become 9 - d: reverses the order of digit texts of one shape.
std::string complemented(std::string text) {
  for (char &c : text)
    if (c >= '0' && c <= '9')
      c = static_cast<char>('9' - (c - '0'));
  return text;
}

// The count of digits ahead of the digits themselves, itself preceded by
// the count of its own digits: texts of this form order as the numbers
// they begin with, whatever their length.
std::string lengthPrefixed(const std::string &digits, std::size_t integerDigits) {
  std::string count = std::to_string(integerDigits);
  return std::to_string(count.size()) + count + digits;
}

// Markers around the fixed-width forms: before "      0" (byte 32), before
// the digits, after the digits.
constexpr char kBeforeBlank = '\x1f';
constexpr char kBeforeDigits = '#';
constexpr char kAfterDigits = ':';

// A magnitude with two decimals: its fixed form when it fits ten places,
// else a marker and the length-prefixed digits.
std::string ascendingMagnitude(const std::string &fixed) {
  std::size_t integerDigits = fixed.size() - 3;
  if (integerDigits <= 7)
    return std::string(7 - integerDigits, '0') + fixed;
  return kAfterDigits + lengthPrefixed(fixed, integerDigits);
}

std::string descendingMagnitude(const std::string &fixed) {
  std::size_t integerDigits = fixed.size() - 3;
  if (integerDigits <= 7)
    return complemented(std::string(7 - integerDigits, '0') + fixed);
  return kBeforeDigits + complemented(lengthPrefixed(fixed, integerDigits));
}

std::string numberComponent(double v, bool ascending) {
  if (std::isnan(v))
    v = 0;
  v = std::clamp(v, -1e300, 1e300);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(v));
  std::string fixed = buffer;
  bool negative = v < 0 && fixed.find_first_not_of("0.") != std::string::npos;
  if (!negative)
    return ascending ? ascendingMagnitude(fixed) : descendingMagnitude(fixed);
  // Below zero the order of magnitudes turns round.
  return ascending ? '-' + descendingMagnitude(fixed) : kAfterDigits + ascendingMagnitude(fixed);
}

// The "%.2f" form of a plain decimal ("12", "0.5", "2500.37"; blanks around
// it allowed, no sign) straight from its digits, when printing the double
// it reads as would give the same: at most two decimals and fifteen
// significant digits, where the double lies within 0.002 of the decimal.
// False for anything else, which takes the reader and printf.
bool plainFixed(std::string_view text, std::string &fixed) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? "" : text.substr(point + 1);
  auto digitsOnly = [](std::string_view s) { return std::all_of(s.begin(), s.end(), isDigit); };
  // As Tally_IsNumberText reads it without the core's scans.
  const bool plain = point == std::string_view::npos
                         ? !whole.empty() && (whole[0] != '0' || whole.size() == 1)
                         : !whole.empty() && !decimals.empty();
  if (!plain || !digitsOnly(whole) || !digitsOnly(decimals) || decimals.size() > 2)
    return false;
  const std::size_t zeros = std::min(whole.find_first_not_of('0'), whole.size() - 1);
  const std::string_view integer = whole.substr(zeros);
  if (integer.size() + decimals.size() > 15)
    return false;
  fixed.assign(integer);
  fixed += '.';
  fixed += decimals;
  fixed.append(2 - decimals.size(), '0');
  return true;
}

// numberComponent of a value not below zero whose "%.2f" form is fixed.
void appendMagnitude(std::string &out, const std::string &fixed, bool ascending) {
  const std::size_t integerDigits = fixed.size() - 3;
  if (integerDigits > 7) {
    out += ascending ? ascendingMagnitude(fixed) : descendingMagnitude(fixed);
    return;
  }
  const std::size_t start = out.size();
  out.append(7 - integerDigits, '0');
  out += fixed;
  if (ascending)
    return;
  for (std::size_t i = start; i < out.size(); ++i)
    if (isDigit(out[i]))
      out[i] = static_cast<char>('9' - (out[i] - '0'));
}

// The component of a number, currency or dimension value; fixed is scratch.
void appendNumberComponent(std::string &out, const char *value, bool ascending, std::string &fixed) {
  if (plainFixed(value, fixed)) {
    appendMagnitude(out, fixed, ascending);
    return;
  }
  double v = 0;
  if (!Tally_NumberIn(value, &v))
    v = 0;
  out += numberComponent(v, ascending);
}

std::string dateComponent(std::int32_t d, bool ascending) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08d", ascending ? d : 99999999 - d);
  return buffer;
}

// n (decimal digits without leading zeros, or empty for 0) and suffix.
std::string identifierComponent(const std::string &digits, const std::string &suffix, bool ascending) {
  std::string number;
  if (digits.size() <= 7) {
    long n = digits.empty() ? 0 : std::stol(digits);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%7ld", ascending ? n : 9999999 - n);
    number = buffer;
  } else if (ascending) {
    number = kAfterDigits + lengthPrefixed(digits, digits.size());
  } else {
    number = kBeforeBlank + complemented(lengthPrefixed(digits, digits.size()));
  }
  if (ascending || suffix.empty())
    return number + suffix;
  return number + reversed(suffix);
}

std::string identifierComponent(const char *value, bool ascending) {
  std::size_t i = 0;
  while (value[i] == '0')
    ++i;
  if (!value[i])
    return identifierComponent("", "", ascending);
  std::size_t start = i;
  while (value[i] >= '0' && value[i] <= '9')
    ++i;
  return identifierComponent(std::string(value + start, i - start), value + i, ascending);
}

// ---- Dates ---------------------------------------------------------------------------------

enum class TokenKind { Year, Number, Month, Other };

struct DateToken {
  std::string text;
  TokenKind kind = TokenKind::Other;
  std::int32_t value = 0;
};

constexpr const char *kDateSeparators = ",.-/ ()[]";

bool isSeparator(char c) { return c && std::strchr(kDateSeparators, c); }

std::string upperAscii(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// '12JAN1999' becomes '12-JAN-1999'.
std::string splitRunTogether(const std::string &text) {
  for (char c : text)
    if (isSeparator(c))
      return text;
  if (text.size() < 6 || text.size() > 9 || !isDigit(text.front()) || !isDigit(text.back()))
    return text;
  std::size_t d = isDigit(text[1]) ? 2 : 1;
  if (text.size() < d + 4)
    return text;
  for (std::size_t i = d; i < d + 3; ++i)
    if (!std::isalpha(static_cast<unsigned char>(text[i])) || static_cast<unsigned char>(text[i]) >= 128)
      return text;
  if (!isDigit(text[d + 3]))
    return text;
  return text.substr(0, d) + "-" + text.substr(d, 3) + "-" + text.substr(d + 3);
}

std::vector<DateToken> dateTokens(const std::string &text) {
  std::vector<DateToken> tokens;
  std::string word;
  for (char c : text + " ") {
    if (!isSeparator(c)) {
      word += c;
      continue;
    }
    if (!word.empty())
      tokens.push_back({word});
    word.clear();
  }
  return tokens;
}

int monthOf(const std::string &token) {
  static const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (token.size() < 3)
    return 0;
  std::string head = upperAscii(token.substr(0, 3));
  for (int m = 0; m < 12; ++m)
    if (head == kMonths[m])
      return m + 1;
  return 0;
}

void classify(std::vector<DateToken> &tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    DateToken &t = tokens[i];
    bool last = i + 1 == tokens.size();
    if (Qel_IsInteger(t.text.c_str())) {
      std::int32_t v = Qel_StringToLong(t.text.c_str());
      t.value = v;
      if (v >= 1000 && v <= 2100)
        t.kind = TokenKind::Year;
      else if ((v >= 1 && v <= 31) || (last && v >= 0 && v <= 99))
        t.kind = TokenKind::Number;
      continue;
    }
    if (t.text == "08" || t.text == "09") {
      t.kind = TokenKind::Number;
      t.value = t.text[1] - '0';
      continue;
    }
    if (t.text.size() == 4 && Qel_IsInteger(t.text.substr(0, 2).c_str()) &&
        upperAscii(t.text.substr(2)) == "TH") {
      if (!last && std::toupper(static_cast<unsigned char>(tokens[i + 1].text[0])) == 'C') {
        t.kind = TokenKind::Year;
        t.value = 100 * Qel_StringToLong(t.text.substr(0, 2).c_str()) - 50;
        std::string before = i > 0 ? upperAscii(tokens[i - 1].text) : "";
        if (before == "EARLY")
          t.value -= 25;
        else if (before == "LATE")
          t.value += 25;
      }
      continue;
    }
    if (int m = monthOf(t.text)) {
      t.kind = TokenKind::Month;
      t.value = m;
    }
  }
}

std::int32_t currentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// A two-digit year among three day, month and year parts takes the
// century that puts it no later than this year.
void widenTwoDigitYear(std::vector<DateToken> &tokens, int years, int numbers, int months) {
  if (years > 0 || numbers + months != 3 || months > 1)
    return;
  for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
    if (t->kind == TokenKind::Other)
      continue;
    if (t->kind != TokenKind::Number || t->value > 99)
      return;
    std::int32_t year = currentYear();
    std::int32_t k = year / 100, y = year % 100;
    t->value += t->value <= y ? 100 * k : 100 * (k - 1);
    t->kind = TokenKind::Year;
    return;
  }
}

bool europeanDates() {
  Any pref = Qel_GetUserPreference("ZOLM_EUROPEAN_DATES");
  return !pref.isNil() && pref.toLogical() != 0;
}

} // namespace

bool Tally_KeptInSevenBit(unsigned char c) {
  if (std::isalnum(c) && c < 128)
    return true;
  switch (c) {
  case '-':
  case '=':
  case 140:
  case 156:
  case 198:
  case 208:
  case 222:
  case 223:
  case 230:
  case 240:
  case 254: return true;
  default: return false;
  }
}

// ---- CollectionSortDialogInfo -----------------------------------------------------------------

CollectionSortDialogInfo::CollectionSortDialogInfo(const char *name, std::int32_t index, std::int32_t origpos,
                                                   std::int32_t sortpos, std::int32_t ascending)
    : myName(Qel_CopyString(name ? name : "")), myEditIndex(index), myOrigPosition(origpos),
      mySortingPosition(sortpos), myAscending(ascending) {}

// ---- Sort keys -------------------------------------------------------------------------------

std::string CollectionSortComponent(const char *value, std::int32_t type, bool numericID, bool ascending) {
  if (!value)
    value = "";
  if (numericID)
    return identifierComponent(value, ascending);
  switch (type) {
  case kCollectionEntryTypeNumber:
  case kCollectionEntryTypeCurrency:
  case kCollectionEntryTypeDimension: {
    std::string out, fixed;
    appendNumberComponent(out, value, ascending, fixed);
    return out;
  }
  case kCollectionEntryTypeDate: return dateComponent(parseDate(value), ascending);
  case kCollectionEntryTypeImage: {
    std::string text = upperCased(value, kMaxTextComponent);
    return ascending ? text : reversed(text);
  }
  default: {
    std::string text = cleanUpString(upperCased(value, kMaxTextComponent).c_str(), 0, 1);
    return ascending ? text : reversed(text);
  }
  }
}

std::string Tally_ListSortKey(const std::string &text) {
  return CollectionSortComponent(text.c_str(), kCollectionEntryTypePhraseText, false, true);
}

namespace {

// The definition whose edit index is editIndex: at that position as a
// rule, else searched for.
VornCollectionEntry *fieldByEditIndex(VornCollection *mc, std::int32_t editIndex) {
  cQelArray *fields = mc->fields(1);
  std::int32_t n = mc->nFields(1);
  if (!fields)
    return nullptr;
  auto at = [&](std::int32_t i) { return static_cast<VornCollectionEntry *>(fields->getPointer(i)); };
  if (editIndex >= 0 && editIndex < n && at(editIndex) && at(editIndex)->editIndex(1) == editIndex)
    return at(editIndex);
  for (std::int32_t i = 0; i < n; ++i)
    if (at(i) && at(i)->editIndex(1) == editIndex)
      return at(i);
  return nullptr;
}

const char *recordValue(cQelArray *record, std::int32_t index) {
  if (!record || index < 0 || index >= record->nElements())
    return "";
  const char *value = record->getString(index);
  return value ? value : "";
}

} // namespace

std::string Tally_SortOrderText(VornCollection *mc) {
  cQelArray *key = mc ? mc->sortKey(kTallyVirtual) : nullptr;
  cQelArray *fields = mc ? mc->fields(kTallyVirtual) : nullptr;
  const std::int32_t nFields = fields ? fields->nElements() : 0;
  std::string order;
  for (std::int32_t i = 0, n = key ? key->nElements() : 0; i < n; ++i) {
    auto *k = static_cast<CollectionSortKey *>(key->getPointer(i));
    if (!k)
      continue;
    auto *f = k->myFieldEditIndex >= 0 && k->myFieldEditIndex < nFields
                  ? static_cast<VornCollectionEntry *>(fields->getPointer(k->myFieldEditIndex))
                  : nullptr;
    const char *name = f ? f->name(kTallyVirtual) : nullptr;
    order += std::string(i ? "; " : "") + (name ? name : "") + (k->myAscending ? " (ASC)" : " (DESC)");
  }
  return order;
}

namespace {

// Qel_ToUpper of each byte alone, asked once: the core's table is fixed.
const unsigned char *coreUpperCase() {
  static unsigned char table[256];
  static bool made = false;
  for (int b = 1; b < 256 && !made; ++b) {
    const char one[2] = {static_cast<char>(b), 0};
    table[b] = static_cast<unsigned char>(*Qel_ToUpper(one));
  }
  made = true;
  return table;
}

} // namespace

CollectionSortKeyMaker::CollectionSortKeyMaker(VornCollection *mc, cQelArray *private_key) {
  if (!mc)
    Qel_RuntimeError("GenerateCollectionSortKey: no collection given");
  cQelArray *keys = private_key ? private_key : mc->sortKey(1);
  for (std::int32_t k = 0; keys && k < keys->nElements(); ++k) {
    auto *sortKey = static_cast<CollectionSortKey *>(keys->getPointer(k));
    // A key naming no field contributes an empty component.
    VornCollectionEntry *field = sortKey ? fieldByEditIndex(mc, sortKey->myFieldEditIndex) : nullptr;
    if (!field) {
      parts_.push_back({-1, 0, false, false});
      continue;
    }
    parts_.push_back({field->editIndex(1), field->type(1), field->isIDNumber(1) && mc->idsAreNumeric(1),
                      sortKey->myAscending != 0});
  }
  // The core's upper case, byte by byte; with double-byte text on, the
  // core's own function, which keeps the pairs whole.
  char probe[3] = {'\x81', 'a', 0};
  bytewise_ = !parts_.empty() && Qel_ToUpper(probe)[1] == 'A';
  if (!bytewise_)
    return;
  upper_ = coreUpperCase();
  const KeptBytes &kept = keptBytes();
  std::copy(std::begin(kept.to), std::end(kept.to), folded_);
}

// The value's first bytes upper-cased, in upperText_.
void CollectionSortKeyMaker::upperInto(const char *value) {
  const std::size_t n = std::min(std::strlen(value), kMaxTextComponent);
  if (!bytewise_) {
    upperText_ = upperCased(value, kMaxTextComponent);
    return;
  }
  upperText_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    upperText_[i] = static_cast<char>(upper_[static_cast<unsigned char>(value[i])]);
}

void CollectionSortKeyMaker::appendComponent(const Part &part, const char *value) {
  if (part.numericID) {
    key_ += identifierComponent(value, part.ascending);
    return;
  }
  switch (part.type) {
  case kCollectionEntryTypeNumber:
  case kCollectionEntryTypeCurrency:
  case kCollectionEntryTypeDimension: appendNumberComponent(key_, value, part.ascending, fixed_); return;
  case kCollectionEntryTypeDate: key_ += dateComponent(parseDate(value), part.ascending); return;
  case kCollectionEntryTypeImage:
    upperInto(value);
    key_ += part.ascending ? upperText_ : reversed(upperText_);
    return;
  default:
    if (bytewise_ && appendFoldedText(value, part.ascending))
      return;
    upperInto(value);
    Tally_CleanUpInto(upperText_.c_str(), false, true, clean_);
    key_ += part.ascending ? clean_ : reversed(clean_);
    return;
  }
}

// The text component in one pass over the value's first bytes: upper case,
// seven-bit folding (a run of dropped bytes between kept ones becomes one
// blank) and, descending, the reversal, as upperInto, Tally_CleanUpInto and
// reversed give them. False, with the key untouched, for a value holding
// a special link ("%"), which only the clean-up reads.
bool CollectionSortKeyMaker::appendFoldedText(const char *value, bool ascending) {
  const std::size_t n = strnlen(value, kMaxTextComponent);
  const std::size_t start = key_.size();
  // Each blank stands for at least one dropped byte: the form is never
  // longer than the value, and one byte ends a descending one.
  key_.resize(start + n + 1);
  char *const first = key_.data() + start;
  char *out = first;
  // Held apart from the members, which the stores through out might alias.
  const unsigned char *const upperCase = upper_, *const folded = folded_;
  bool gap = false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char upper = upperCase[static_cast<unsigned char>(value[i])];
    if (!upper) // the clean-up reads the upper-cased text up to a zero
      break;
    if (upper == '%') {
      key_.resize(start);
      return false;
    }
    const unsigned char k = folded[upper];
    if (!k) {
      gap = out > first;
      continue;
    }
    if (gap)
      *out++ = ' ';
    gap = false;
    *out++ = static_cast<char>(k);
  }
  if (!ascending) {
    for (char *p = first; p < out; ++p)
      *p = static_cast<char>(256 - static_cast<unsigned char>(*p));
    *out++ = static_cast<char>(255);
  }
  key_.resize(static_cast<std::size_t>(out - key_.data()));
  return true;
}

void CollectionSortKeyMaker::build(cQelArray *data_record, const char *default_key) {
  key_.clear();
  if (parts_.empty()) {
    key_ = default_key ? default_key : "";
    return;
  }
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    if (k > 0)
      key_ += '\x01';
    if (parts_[k].index >= 0)
      appendComponent(parts_[k], recordValue(data_record, parts_[k].index));
  }
}

char *CollectionSortKeyMaker::make(cQelArray *data_record, const char *default_key) {
  build(data_record, default_key);
  return Qel_NewString(key_.data(), key_.size());
}

char *CollectionSortKeyMaker::remake(cQelArray *data_record, const char *default_key, char *current) {
  build(data_record, default_key);
  if (current && std::strncmp(current, key_.c_str(), key_.size() + 1) == 0)
    return current;
  return Qel_NewString(key_.data(), key_.size());
}

char *GenerateCollectionSortKey(VornCollection *mc, cQelArray *data_record, const char *default_key,
                                cQelArray *private_key) {
  return CollectionSortKeyMaker(mc, private_key).make(data_record, default_key);
}

namespace {

// A row as the sort sees it: the first bytes of its key in place (zero
// past its end), read as big-endian words so that most comparisons are of
// a word or two and read no key text at all.
constexpr std::size_t kKeyHead = 32;
constexpr std::size_t kHeadWords = kKeyHead / 8;

struct SortEntry {
  std::uint64_t head[kHeadWords];
  CollectionSortStruct *row;
  std::int32_t orig;
  std::int32_t at;
};

const char *keyOf(const CollectionSortStruct *row) { return row->mySortKey ? row->mySortKey : ""; }

// The head of an entry: the kKeyHead bytes of its key from `from` on.
void loadHead(SortEntry &e, const char *from) {
  unsigned char bytes[kKeyHead] = {};
  std::memcpy(bytes, from, strnlen(from, kKeyHead));
  for (std::size_t w = 0; w < kHeadWords; ++w) {
    static_assert(std::endian::native == std::endian::little, "the head words are byte-swapped");
    std::uint64_t word;
    std::memcpy(&word, bytes + w * 8, 8);
    e.head[w] = __builtin_bswap64(word);
  }
}

void fillEntry(SortEntry &e, CollectionSortStruct *row, std::int32_t at) {
  loadHead(e, keyOf(row));
  e.row = row;
  e.orig = row->myOrigDataRow;
  e.at = at;
}

inline int compareHeads(const SortEntry &a, const SortEntry &b) {
  for (std::size_t w = 0; w < kHeadWords; ++w)
    if (a.head[w] != b.head[w])
      return a.head[w] < b.head[w] ? -1 : 1;
  return 0;
}

// A full head: its key goes on past it (a key holds no zero byte).
inline bool goesOn(const SortEntry &e) { return (e.head[kHeadWords - 1] & 0xFF) != 0; }

// Ties of key keep the records' order, then the rows': the sort is stable.
inline bool tieBefore(const SortEntry &a, const SortEntry &b) {
  if (a.orig != b.orig)
    return a.orig < b.orig;
  return a.at < b.at;
}

// Byte order of the keys, as strcmp gives it, one head at a time: entries
// whose heads are equal and full stay together after a pass, and only
// those read their keys' next bytes, once each, for a pass of their own.
// Comparing the rest of two keys at each step instead read two keys spread
// over the heap per comparison.
void sortByKeys(SortEntry *first, SortEntry *last, std::size_t offset) {
  std::sort(first, last, [](const SortEntry &a, const SortEntry &b) {
    if (const int c = compareHeads(a, b))
      return c < 0;
    return !goesOn(a) && tieBefore(a, b);
  });
  for (SortEntry *run = first; run < last;) {
    SortEntry *end = run + 1;
    if (goesOn(*run))
      while (end < last && compareHeads(*run, *end) == 0)
        ++end;
    if (end - run > 1) {
      for (SortEntry *e = run; e < end; ++e)
        loadHead(*e, keyOf(e->row) + offset + kKeyHead);
      sortByKeys(run, end, offset + kKeyHead);
    }
    run = end;
  }
}

// The entries of the sort, kept from one sort to the next and not cleared:
// a million rows take 48 MB, and each first touch of a page is a fault
// (huge pages where the system gives them on request).
SortEntry *sortEntries(std::size_t n) {
  static std::unique_ptr<SortEntry[]> entries;
  static std::size_t capacity = 0;
  if (n <= capacity)
    return entries.get();
  entries.reset();
  entries = std::make_unique_for_overwrite<SortEntry[]>(n);
  capacity = n;
  constexpr std::uintptr_t kHuge = 2u << 20;
  const auto from = (reinterpret_cast<std::uintptr_t>(entries.get()) + kHuge - 1) & ~(kHuge - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(entries.get() + n)) & ~(kHuge - 1);
  if (to > from)
    madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
  return entries.get();
}

SortEntry *entriesOf(cQelArray *rows, std::int32_t n) {
  SortEntry *const order = sortEntries(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    auto *row = static_cast<CollectionSortStruct *>(rows->getPointer(i));
    if (!row)
      Qel_RuntimeError("Attempt to sort array with NIL array elements");
    order[i].row = row;
    order[i].at = i;
  }
  return order;
}

void sortEntriesAndRows(cQelArray *rows, SortEntry *order, std::int32_t n, bool keyed) {
  if (keyed)
    sortByKeys(order, order + n, 0);
  else
    std::sort(order, order + n, tieBefore);
  for (std::int32_t i = 0; i < n; ++i)
    rows->set(static_cast<cQelObject *>(order[i].row), i);
}

} // namespace

void SortCollectionRows(cQelArray *rows, bool keyed) {
  if (!rows || rows->nElements() < 2)
    return;
  const std::int32_t n = rows->nElements();
  SortEntry *const order = entriesOf(rows, n);
  for (std::int32_t i = 0; i < n; ++i)
    fillEntry(order[i], order[i].row, i);
  sortEntriesAndRows(rows, order, n, keyed);
}

void Tally_MakeKeysAndSortRows(cQelArray *rows, CollectionSortKeyMaker &keys, bool keyed) {
  const std::int32_t n = rows ? rows->nElements() : 0;
  if (n == 0)
    return;
  SortEntry *const order = entriesOf(rows, n);
  // In the order of the rows in memory, which is the records' order as a
  // rule: in the order of a sorted list each row, its record and its values
  // would be a cache miss of their own.
  std::sort(order, order + n, [](const SortEntry &a, const SortEntry &b) { return a.row < b.row; });
  for (std::int32_t i = 0; i < n; ++i) {
    CollectionSortStruct *row = order[i].row;
    row->mySortKey = keys.remake(row->myRecordData, row->myDefaultSortKey, row->mySortKey);
    fillEntry(order[i], row, order[i].at);
  }
  if (n > 1)
    sortEntriesAndRows(rows, order, n, keyed);
}

// ---- Clean-up and folding --------------------------------------------------------------------

void Tally_CleanUpInto(const char *strval, bool removeFormatCodes, bool convertTo7Bit, std::string &out) {
  out.clear();
  const char *text = strval ? strval : "";
  // Most values hold neither codes nor links: folded straight from the value.
  const bool codes = removeFormatCodes && std::strpbrk(text, "`~^@|+!");
  if (!codes && !std::strchr(text, '%')) {
    if (convertTo7Bit)
      appendSevenBitForm(text, out);
    else
      out = text;
    return;
  }
  std::string work = text;
  if (codes) {
    for (const char *code : {"@@", "||", "++", "!!", "`", "^", "~"})
      removeAll(work, code);
  }
  replaceSpecialLinks(work);
  if (convertTo7Bit)
    appendSevenBitForm(work, out);
  else
    out.swap(work);
}

char *cleanUpString(const char *strval, std::int32_t removeFormatCodes, std::int32_t convertTo7Bit) {
  std::string text;
  Tally_CleanUpInto(strval, removeFormatCodes != 0, convertTo7Bit != 0, text);
  return Qel_NewString(text.data(), text.size());
}

std::int32_t SevenBitConvert(std::int32_t byte) {
  // Callers pass bytes from 128 to 255 only; others are their own plain form.
  if (byte < 128 || byte > 255)
    return byte;
  return sevenBitTable()[byte - 128];
}

char *ConvertTo7BitAscii(const char *str) {
  if (!str)
    return Qel_CopyString("");
  const unsigned char *p = reinterpret_cast<const unsigned char *>(str);
  bool high = false;
  for (const unsigned char *q = p; *q; ++q)
    high = high || *q >= 128;
  if (!high)
    return const_cast<char *>(str);
  const char *letters = asciiTable();
  std::string out;
  for (; *p; ++p) {
    unsigned char c = *p;
    if (c < 128) {
      out += static_cast<char>(c);
      continue;
    }
    switch (c) {
    case 140: out += "OE"; continue;
    case 156: out += "oe"; continue;
    case 223: out += "ss"; continue;
    case 198: out += "AE"; continue;
    case 230: out += "ae"; continue;
    case 222: out += "TH"; continue;
    case 254: out += "th"; continue;
    default: break;
    }
    if (c < 192) {
      short folded = sevenBitTable()[c - 128];
      out += folded < 128 ? static_cast<char>(folded) : ' ';
    } else if (c < 224) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(letters[c + 32 - 224])));
    } else {
      out += letters[c - 224];
    }
  }
  return Qel_NewString(out.data(), out.size());
}

// ---- Numbers and dates -----------------------------------------------------------------------

bool Tally_IsNumberText(const char *s) {
  // Plain decimals, the common case, read as the core's tests read them
  // without their scans: digits with no leading zero, or digits, a point
  // and digits.
  std::size_t digits = 0, point = 0, after = 0;
  for (const char *p = s; *p; ++p) {
    if (isDigit(*p)) {
      ++(point ? after : digits);
    } else if (*p == '.' && !point && digits) {
      point = 1;
    } else {
      digits = 0;
      break;
    }
  }
  if (digits && !point && (s[0] != '0' || digits == 1))
    return true;
  if (digits && point && after)
    return true;
  return Qel_IsInteger(s) || Qel_IsDouble(s);
}

bool Tally_NumberIn(const char *dataval, double *number) {
  std::string_view whole = dataval ? dataval : "";
  const std::size_t first = whole.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return false;
  const std::string text(whole.substr(first, whole.find_last_not_of(" \t") - first + 1));
  if (Tally_IsNumberText(text.c_str())) {
    const double v = Qel_StringToDouble(text.c_str());
    *number = v == 0 ? 0.0 : v;
    return true;
  }
  std::string digits;
  bool negative = false, leadingZero = false, point = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool digitNext = i + 1 < text.size() && isDigit(text[i + 1]);
    if (c == '-' && digitNext && digits.empty() && !leadingZero) {
      negative = true;
    } else if (c == '0' && digits.empty()) {
      leadingZero = true;
    } else if (isDigit(c)) {
      digits += c;
    } else if (c == ',' && digitNext) {
      continue;
    } else if (c == '.' && digitNext) {
      if (point)
        return false;
      point = true;
      digits += c;
    } else if (!digits.empty() || leadingZero) {
      break;
    }
  }
  if (digits.empty()) {
    *number = 0.0;
    return leadingZero;
  }
  double v = std::strtod(digits.c_str(), nullptr);
  *number = negative ? -v : v;
  return true;
}

Any parseNumber(const char *dataval) {
  double v = 0;
  return Tally_NumberIn(dataval, &v) ? Any(v) : Any();
}

std::int32_t parseDate(const char *dataval) {
  std::string text = dataval ? dataval : "";
  if (Qel_IsInteger(text.c_str())) {
    std::int32_t n = Qel_StringToLong(text.c_str());
    if (n >= 10000101 && n <= 21001231)
      return n / 100 % 100 <= 12 && n % 100 <= 31 ? n : 0;
  }
  std::vector<DateToken> tokens = dateTokens(splitRunTogether(text));
  if (tokens.empty())
    return 0;
  classify(tokens);
  auto count = [&](TokenKind kind) {
    return static_cast<int>(
        std::count_if(tokens.begin(), tokens.end(), [kind](const DateToken &t) { return t.kind == kind; }));
  };
  widenTwoDigitYear(tokens, count(TokenKind::Year), count(TokenKind::Number), count(TokenKind::Month));
  std::int32_t year = 0, month = 0;
  bool haveYear = false;
  std::vector<std::int32_t> numbers;
  int months = 0;
  for (const DateToken &t : tokens) {
    if (t.kind == TokenKind::Year && (!haveYear || t.value < year)) {
      year = t.value;
      haveYear = true;
    }
    if (t.kind == TokenKind::Month) {
      ++months;
      month = t.value;
    }
    if (t.kind == TokenKind::Number)
      numbers.push_back(t.value);
  }
  if (!haveYear)
    return 0;
  std::int32_t result = 10000 * year;
  if (months == 1)
    result += 100 * month;
  if (numbers.size() == 1) {
    if (months == 1)
      result += numbers[0];
    else if (months == 0 && numbers[0] <= 12)
      result += 100 * numbers[0];
  } else if (numbers.size() == 2 && months == 0) {
    std::int32_t a = numbers[0], b = numbers[1];
    if (europeanDates()) {
      if (a <= 31 && b <= 12)
        result += 100 * b + a;
    } else if (a <= 12 && b <= 31) {
      result += 100 * a + b;
    }
  }
  return result;
}

// ---- Registration ----

std::int16_t gTally_CollectionSortDialogInfoID = 0;

namespace {

CollectionSortDialogInfo *SortDialogInfo_init(cQelObject *, char *name, std::int32_t index,
                                              std::int32_t origpos, std::int32_t sortpos,
                                              std::int32_t ascending) {
  return Qel_NewForLanguage<CollectionSortDialogInfo>(name, index, origpos, sortpos, ascending);
}

using namespace dvreg;

using Info = CollectionSortDialogInfo;

const cQelTypeReg kSortDialogInfoTable[] = {
    beginClass("CollectionSortDialogInfo"),
    constructor("CollectionSortDialogInfo", entry(&SortDialogInfo_init), "Describe a field to a sort dialog"),
    parm(kString, "name"),
    parm(kLong, "index"),
    parm(kLong, "origpos"),
    parm(kLong, "sortpos"),
    parm(kBoolean, "ascending", kTrue),
    field(kString, "myName", offsetOf(&Info::myName)),
    field(kLong, "myEditIndex", offsetOf(&Info::myEditIndex)),
    field(kLong, "myOrigPosition", offsetOf(&Info::myOrigPosition)),
    field(kLong, "mySortingPosition", offsetOf(&Info::mySortingPosition)),
    field(kBoolean, "myAscending", offsetOf(&Info::myAscending)),
    endClass("CollectionUtils.h"),
    end(),
};

const cQelTypeReg kFunctionTable[] = {
    function(kString, "GenerateCollectionSortKey", entry(&GenerateCollectionSortKey),
             "The sort key text of a record"),
    parm("VornCollection", "mc"),
    parm(arrayOf(kString), "data_record"),
    parm(kString, "default_key"),
    parm(arrayOf("CollectionSortKey"), "private_key", kNil),
    function(kString, "cleanUpString", entry(&cleanUpString),
             "Field text without special links, optionally without codes and in 7-bit form"),
    parm(kString, "strval"),
    parm(kBoolean, "removeFormatCodes", kFalse),
    parm(kBoolean, "convertTo7Bit", kTrue),
    function(kLong, "SevenBitConvert", entry(&SevenBitConvert), "The plain letter of a byte from 128 to 255"),
    parm(kLong, "c"),
    function(kString, "ConvertTo7BitAscii", entry(&ConvertTo7BitAscii),
             "The text with every byte above 127 replaced by plain letters or a space"),
    parm(kString, "str"),
    function(kAny, "parseNumber", entry(&parseNumber), "The number a text holds, or NIL"),
    parm(kString, "dataval"),
    function(kLong, "parseDate", entry(&parseDate), "The date a text holds as yyyymmdd, 0 when none"),
    parm(kString, "dataval"),
    end(),
};

void phase1() { gTally_CollectionSortDialogInfoID = Qel_FindOrAddObjectType("CollectionSortDialogInfo", 1); }

void phase2() {
  Qel_MakeID("CollectionSortDialogInfo", gTally_CollectionSortDialogInfoID, kQelTypeObject, sizeof(Info),
             "A field as the sort dialogs describe it", 0, "");
}

void phase3() {
  Qel_TypeReg(kSortDialogInfoTable);
  Qel_TypeReg(kFunctionTable);
}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
