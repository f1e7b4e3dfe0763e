// Oracle's 7-byte date and the text SQLite stores for it.
//
// The bytes: century + 100, year within the century + 100, month, day,
// hour + 1, minute + 1, second + 1. The text: "YYYY-MM-DD HH:MM:SS", the
// form SQLite's date functions read and write; a text of a date alone
// ("YYYY-MM-DD") means midnight.
#include "oci/ociint.h"

#include <cstdio>

namespace oci {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool valid(int y, int mo, int d, int h, int mi, int s) {
  return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= daysIn(y, mo) && h >= 0 && h <= 23 &&
         mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

} // namespace

bool dateFromText(const char *text, unsigned char out[7]) {
  if (!text)
    return false;
  int y, mo, d, h = 0, mi = 0, s = 0, used = 0;
  char sep;
  int n = std::sscanf(text, "%4d-%2d-%2d%n%c%2d:%2d:%2d", &y, &mo, &d, &used, &sep, &h, &mi, &s);
  if (n < 3 || (n > 3 && n != 7) || (n == 7 && sep != ' ' && sep != 'T'))
    return false;
  if (!valid(y, mo, d, h, mi, s))
    return false;
  out[0] = static_cast<unsigned char>(y / 100 + 100);
  out[1] = static_cast<unsigned char>(y % 100 + 100);
  out[2] = static_cast<unsigned char>(mo);
  out[3] = static_cast<unsigned char>(d);
  out[4] = static_cast<unsigned char>(h + 1);
  out[5] = static_cast<unsigned char>(mi + 1);
  out[6] = static_cast<unsigned char>(s + 1);
  return true;
}

bool dateToText(const unsigned char in[7], char *out, std::size_t size) {
  const int y = 100 * in[0] + in[1] - 10100;
  const int mo = in[2], d = in[3], h = in[4] - 1, mi = in[5] - 1, s = in[6] - 1;
  if (!valid(y, mo, d, h, mi, s))
    return false;
  std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return true;
}

} // namespace oci
