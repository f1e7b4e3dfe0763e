// Typed input read as the spreadsheet program reads it.
#include "xlsx/xlsxcell.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace dvxlsx {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Digits from i on; how many.
size_t digitsAt(const std::string &s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && isDigit(s[i + n]))
    ++n;
  return n;
}

// A decimal's digits without the zeros at either end, and the power of
// ten of its first one: "0.0250" and "2.5e-02" are both ("25", -2).
struct Digits {
  std::string digits;
  int exponent = 0;
  bool operator==(const Digits &) const = default;
};

Digits digitsOf(const std::string &mantissa, int exponent) {
  Digits out;
  size_t point = mantissa.find('.');
  int whole = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
  for (char c : mantissa)
    if (c != '.')
      out.digits += c;
  size_t first = out.digits.find_first_not_of('0');
  if (first == std::string::npos)
    return {};
  out.exponent = exponent + whole - 1 - static_cast<int>(first);
  out.digits = out.digits.substr(first, out.digits.find_last_not_of('0') + 1 - first);
  return out;
}

// Whether the plain decimal (no sign) is how the shortest writing of d
// gives it, plain ("1000000000000000000000") or as digits and a power of
// ten (1e+23, plain 99999999999999991611392).
bool writtenAs(const std::string &decimal, double d) {
  char buffer[400];
  Digits given = digitsOf(decimal, 0);
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
  if (fixed.ec == std::errc() && digitsOf(std::string(buffer, fixed.ptr), 0) == given)
    return true;
  auto sci = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  if (sci.ec != std::errc())
    return false;
  std::string written(buffer, sci.ptr);
  size_t e = written.find('e');
  return e != std::string::npos &&
         digitsOf(written.substr(0, e), std::atoi(written.c_str() + e + 1)) == given;
}

std::optional<Variant> number(const std::string &text) {
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  size_t whole = digitsAt(text, i);
  // "0" or no leading zero: "007" is a code, not seven.
  if (whole == 0 || (whole > 1 && text[i] == '0'))
    return std::nullopt;
  size_t decimals = 0;
  size_t end = i + whole;
  if (end < text.size() && text[end] == '.') {
    decimals = digitsAt(text, end + 1);
    if (decimals == 0)
      return std::nullopt;
    end += 1 + decimals;
  }
  if (end != text.size())
    return std::nullopt;
  size_t significant = whole + decimals;
  for (size_t k = i; k < end && (text[k] == '0' || text[k] == '.'); ++k)
    significant -= text[k] == '0' ? 1 : 0;
  double d = std::strtod(text.c_str(), nullptr);
  // Up to 15 digits every decimal comes back from its double; past that
  // only the one the double is written as (0.3333333333333333, not the
  // code 9007199254740993, which would come back ...992).
  if (significant > 15 && !writtenAs(text.substr(i), std::fabs(d)))
    return std::nullopt;
  Variant v = Variant::ofNumber(d);
  // Shown as it was typed: "3.50" keeps its two decimals.
  if (decimals > 0)
    v.format = "0." + std::string(decimals, '0');
  return v;
}

// Days from 30 December 1899, the spreadsheet's day 0, to a civil date.
long serialOf(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = era * 146097 + doe - 719468; // from 1970-01-01
  return days + 25569;
}

bool validDate(int y, int m, int d) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1])
    return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m != 2 || d <= 28 || leap;
}

int monthOf(const std::string &name) {
  static const char *kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  if (name.size() != 3)
    return 0;
  for (int m = 0; m < 12; ++m) {
    bool same = true;
    for (size_t k = 0; k < 3; ++k)
      same = same && std::tolower(static_cast<unsigned char>(name[k])) == kMonths[m][k];
    if (same)
      return m + 1;
  }
  return 0;
}

std::optional<Variant> date(const std::string &text) {
  int y = 0, m = 0, d = 0;
  std::string format;
  auto field = [&](size_t at, size_t n) { return std::atoi(text.substr(at, n).c_str()); };
  if (text.size() == 10 && digitsAt(text, 0) == 4 && (text[4] == '-' || text[4] == '/') &&
      text[7] == text[4] && digitsAt(text, 5) == 2 && digitsAt(text, 8) == 2) {
    y = field(0, 4);
    m = field(5, 2);
    d = field(8, 2);
    format = std::string("yyyy") + text[4] + "mm" + text[4] + "dd";
  } else {
    // d-Mon-yyyy, as the application writes a spreadsheet's dates.
    size_t day = digitsAt(text, 0);
    if (day < 1 || day > 2 || text.size() != day + 9 || text[day] != '-' || text[day + 4] != '-' ||
        digitsAt(text, day + 5) != 4)
      return std::nullopt;
    d = field(0, day);
    m = monthOf(text.substr(day + 1, 3));
    y = field(day + 5, 4);
    format = day == 1 ? "d-mmm-yyyy" : "dd-mmm-yyyy";
  }
  // Before March 1900 the spreadsheet's days are off by its false 29 February.
  if (!validDate(y, m, d) || (y == 1900 && m < 3))
    return std::nullopt;
  Variant v = Variant::ofNumber(static_cast<double>(serialOf(y, m, d)));
  v.format = format;
  return v;
}

} // namespace

Variant cellOfText(const std::string &text) {
  if (auto v = number(text))
    return *v;
  if (auto v = date(text))
    return *v;
  return Variant::ofText(text);
}

} // namespace dvxlsx
