// Text of numbers and the version text.
#include "corelang/numtext.h"

#include "corelang/mem/memcs.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Beyond these, every further digit of any double is zero: its exact
// decimal expansion has at most 767 significant digits and ends at the
// 1074th place after the point.
constexpr int kMaxSignificant = 800;
constexpr int kMaxFraction = 1074;

// Largest width or precision honoured; larger values saturate, which only
// matters for the length reported, never for what is written.
constexpr std::size_t kMaxField = 1u << 30;

// Keeps the digits of a to_chars text [buf, end) and returns their count.
// intDigits receives how many came before the point (or the 'e').
int squeezeDigits(char *buf, char *end, int *intDigits) {
  int n = 0;
  *intDigits = -1;
  for (char *p = buf; p != end; ++p) {
    if (*p == '.') {
      *intDigits = n;
      continue;
    }
    buf[n++] = *p;
  }
  if (*intDigits < 0)
    *intDigits = n;
  return n;
}

// Drops leading zeros (moving the point) and trailing zeros of buf[0, n).
int trimZeros(char *buf, int n, int *decpt) {
  int lead = 0;
  while (lead < n && buf[lead] == '0')
    ++lead;
  if (lead > 0) {
    std::memmove(buf, buf + lead, n - lead);
    n -= lead;
    *decpt -= lead;
  }
  while (n > 0 && buf[n - 1] == '0')
    --n;
  buf[n] = '\0';
  return n;
}

// Mantissa digits and exponent of a scientific to_chars text.
int scientificDigits(char *buf, char *end, int *decpt) {
  char *e = static_cast<char *>(std::memchr(buf, 'e', end - buf));
  int exponent = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
  int before;
  int n = squeezeDigits(buf, e, &before);
  *decpt = exponent + 1;
  return trimZeros(buf, n, decpt);
}

// The locale's decimal point, read once for each layout and kept.
char localePoint(char &cache) {
  if (cache == '\0') {
    const std::lconv *conv = std::localeconv();
    cache = (conv && conv->decimal_point && conv->decimal_point[0]) ? conv->decimal_point[0] : '.';
  }
  return cache;
}
char gExpPoint = '\0';
char gFixPoint = '\0';

// Output that never passes its capacity but counts everything asked of it.
class Sink {
public:
  Sink(char *dest, std::size_t size) : dest_(size ? dest : nullptr), room_(size ? size - 1 : 0) {}
  void put(char c) { run(c, 1); }
  void run(char c, std::size_t count) {
    std::size_t n = fit(count);
    if (n)
      std::memset(dest_ + len_, c, n);
    len_ += count;
  }
  void text(const char *s, std::size_t count) {
    std::size_t n = fit(count);
    if (n)
      std::memcpy(dest_ + len_, s, n);
    len_ += count;
  }
  std::size_t length() const { return len_; }
  void finish() {
    if (dest_)
      dest_[len_ < room_ ? len_ : room_] = '\0';
  }

private:
  std::size_t fit(std::size_t count) const {
    if (!dest_ || len_ >= room_)
      return 0;
    return count < room_ - len_ ? count : room_ - len_;
  }
  char *dest_;
  std::size_t room_;
  std::size_t len_ = 0;
};

// A parsed floating conversion.
struct Spec {
  bool space = false, plus = false, left = false, zero = false, alt = false;
  std::size_t width = 0;
  std::size_t precision = 6;
  char letter = 0;
};

std::size_t readNumber(const char *&p) {
  std::size_t v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    v = v * 10 + (*p++ - '0');
    if (v > kMaxField)
      v = kMaxField;
  }
  return v;
}

// Accepts "%[flags][width][.digits][L]letter" with a floating letter.
bool parseSpec(const char *s, Spec &spec) {
  if (*s++ != '%')
    return false;
  for (;; ++s) {
    switch (*s) {
    case ' ': spec.space = true; continue;
    case '+': spec.plus = true; continue;
    case '-': spec.left = true; continue;
    case '0': spec.zero = true; continue;
    case '#': spec.alt = true; continue;
    }
    break;
  }
  spec.width = readNumber(s);
  if (*s == '.') {
    ++s;
    if (!std::isdigit(static_cast<unsigned char>(*s)))
      return false;
    spec.precision = readNumber(s);
  }
  if (*s == 'L')
    ++s;
  spec.letter = *s;
  if (!std::strchr("eEfgG", spec.letter) || spec.letter == '\0')
    return false;
  return s[1] == '\0';
}

// The digits of one conversion and how to lay them out.
struct Layout {
  const char *digits;
  int n;    // number of digits
  int k;    // digits before the point
  bool pad; // add zeros up to the precision
  bool alt; // '#': always a point
  char point;
  std::size_t precision; // digits wanted after the point
};

void writeExponential(Sink &out, const Layout &l, char letter) {
  out.put(l.digits[0]);
  std::size_t after = static_cast<std::size_t>(l.n - 1);
  std::size_t zeros = (l.pad && l.precision > after) ? l.precision - after : 0;
  if (after > 0 || zeros > 0 || l.alt)
    out.put(l.point);
  out.text(l.digits + 1, after);
  out.run('0', zeros);
  int exponent = l.digits[0] == '0' ? 0 : l.k - 1;
  out.put(letter);
  out.put(exponent < 0 ? '-' : '+');
  char buf[8];
  int len = std::snprintf(buf, sizeof buf, "%02d", exponent < 0 ? -exponent : exponent);
  out.text(buf, static_cast<std::size_t>(len));
}

void writeFixed(Sink &out, const Layout &l) {
  std::size_t after;
  if (l.k > 0) {
    std::size_t n = static_cast<std::size_t>(l.n);
    std::size_t k = static_cast<std::size_t>(l.k);
    std::size_t head = n < k ? n : k;
    out.text(l.digits, head);
    if (n < k)
      out.run('0', k - n);
    after = n > k ? n - k : 0;
  } else {
    out.put('0');
    after = static_cast<std::size_t>(-l.k) + static_cast<std::size_t>(l.n);
  }
  std::size_t zeros = (l.pad && l.precision > after) ? l.precision - after : 0;
  // Below 1 the point always follows the 0, also when the digits rounded
  // away (%.0f of 0.3 is "0.").
  if (l.k <= 0 || after > 0 || zeros > 0 || l.alt)
    out.put(l.point);
  if (l.k > 0) {
    if (after > 0)
      out.text(l.digits + l.k, after);
  } else {
    out.run('0', static_cast<std::size_t>(-l.k));
    out.text(l.digits, static_cast<std::size_t>(l.n));
  }
  out.run('0', zeros);
}

// The digits of one conversion and the layout chosen for them, worked out
// once and then written twice (to measure, then to store).
struct Prepared {
  enum Kind { Special, Exponential, Fixed } kind = Special;
  char letter = 'e';
  Layout layout{nullptr, 0, 0, false, false, '.', 0};
  char digits[kQelDtoaBufferSize];
};

void prepare(Prepared &out, const Spec &spec, double x) {
  Layout &l = out.layout;
  l.digits = out.digits;
  int k, sign;
  bool isG = spec.letter == 'g' || spec.letter == 'G';
  out.letter = (spec.letter == 'E' || spec.letter == 'G') ? 'E' : 'e';
  if (!std::isfinite(x)) {
    out.kind = Prepared::Special;
    l.n = Qel_dtoa(x, 0, 0, &k, &sign, out.digits);
    return;
  }
  l.pad = !isG || spec.alt;
  l.alt = spec.alt;
  l.precision = spec.precision;
  if (spec.letter == 'f') {
    int places = static_cast<int>(spec.precision < kMaxFraction ? spec.precision : kMaxFraction);
    l.n = Qel_dtoa(x, 3, places, &k, &sign, out.digits);
    l.k = k;
    l.point = localePoint(gFixPoint);
    out.kind = Prepared::Fixed;
    return;
  }
  std::size_t p = spec.precision;
  if (isG && p == 0)
    p = 1;
  std::size_t sig = isG ? p : p + 1;
  // %g picks its layout from the exponent of the value itself, before any
  // rounding (unlike C's printf: 999999.5 under %g is 1000000). The
  // shortest digits give floor(log10 |x|) without log10's inexactness.
  long exponent = 0;
  if (isG && x != 0.0) {
    Qel_dtoa(x, 0, 0, &k, &sign, out.digits);
    exponent = k - 1;
  }
  if (!isG || exponent < -4 || exponent >= static_cast<long>(p)) {
    l.n = Qel_dtoa(x, 2, static_cast<int>(sig < kMaxSignificant ? sig : kMaxSignificant), &k, &sign,
                   out.digits);
    l.k = k;
    l.precision = isG ? p - 1 : p;
    l.point = localePoint(gExpPoint);
    out.kind = Prepared::Exponential;
    return;
  }
  l.precision = p - 1 - static_cast<std::size_t>(exponent);
  int places = static_cast<int>(l.precision < kMaxFraction ? l.precision : kMaxFraction);
  l.n = Qel_dtoa(x, 3, places, &k, &sign, out.digits);
  l.k = k;
  l.point = localePoint(gFixPoint);
  out.kind = Prepared::Fixed;
}

// Writes the body (everything but the sign) of a prepared conversion.
void writeBody(Sink &out, const Prepared &p) {
  switch (p.kind) {
  case Prepared::Special: out.text(p.digits, static_cast<std::size_t>(p.layout.n)); break;
  case Prepared::Exponential: writeExponential(out, p.layout, p.letter); break;
  case Prepared::Fixed: writeFixed(out, p.layout); break;
  }
}

// Lays out the shortest round-trip text of x; '.' whatever the locale.
void writeShortest(Sink &out, double x) {
  char buf[kQelDtoaBufferSize];
  int k, sign;
  int n = Qel_dtoa(x, 0, 0, &k, &sign, buf);
  if (sign)
    out.put('-');
  if (k == kQelDtoaSpecial) {
    out.text(buf, static_cast<std::size_t>(n));
  } else if (k >= n) {
    out.text(buf, static_cast<std::size_t>(n));
    out.run('0', static_cast<std::size_t>(k - n));
  } else if (k > 0) {
    out.text(buf, static_cast<std::size_t>(k));
    out.put('.');
    out.text(buf + k, static_cast<std::size_t>(n - k));
  } else {
    out.text("0.", 2);
    out.run('0', static_cast<std::size_t>(-k));
    out.text(buf, static_cast<std::size_t>(n));
  }
}

} // namespace

int Qel_dtoa(double x, int mode, int ndigits, int *decpt, int *sign, char *buf) {
  *sign = std::signbit(x) ? 1 : 0;
  if (!std::isfinite(x)) {
    *decpt = kQelDtoaSpecial;
    std::memcpy(buf, std::isnan(x) ? "NaN" : "Inf", 4);
    return 3;
  }
  if (x == 0.0) {
    *decpt = 1;
    std::memcpy(buf, "0", 2);
    return 1;
  }
  double v = std::fabs(x);
  char *end = buf + kQelDtoaBufferSize - 1;
  if (mode == 3) {
    int places = ndigits < 0 ? 0 : (ndigits > kMaxFraction ? kMaxFraction : ndigits);
    std::to_chars_result r = std::to_chars(buf, end, v, std::chars_format::fixed, places);
    int before;
    int n = squeezeDigits(buf, r.ptr, &before);
    *decpt = before;
    n = trimZeros(buf, n, decpt);
    if (n == 0)
      *decpt = -places;
    return n;
  }
  std::to_chars_result r;
  if (mode == 2) {
    int sig = ndigits < 1 ? 1 : (ndigits > kMaxSignificant ? kMaxSignificant : ndigits);
    r = std::to_chars(buf, end, v, std::chars_format::scientific, sig - 1);
  } else {
    r = std::to_chars(buf, end, v, std::chars_format::scientific);
  }
  return scientificDigits(buf, r.ptr, decpt);
}

double Qel_strtod(const char *text, char **end) {
  const char *p = text;
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  if (*p == '-' || *p == '+') {
    if (end)
      *end = const_cast<char *>(text);
    return 0.0;
  }
  // from_chars reads only '.'; a locale point is translated in a copy.
  char point = std::localeconv()->decimal_point[0];
  char local[512];
  const char *first = p;
  const char *last = p + std::strlen(p);
  if (point != '.' && point != '\0' && std::strchr(p, point)) {
    std::size_t len = static_cast<std::size_t>(last - p);
    if (len >= sizeof local)
      len = sizeof local - 1;
    for (std::size_t i = 0; i < len; ++i)
      local[i] = p[i] == point ? '.' : p[i];
    first = local;
    last = local + len;
  }
  double value = 0.0;
  std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) {
    if (end)
      *end = const_cast<char *>(text);
    return 0.0;
  }
  if (end)
    *end = const_cast<char *>(p + (r.ptr - first));
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; strtod's answers are wanted.
    const char *e = std::strpbrk(p, "eE");
    bool tiny = e && e[1] == '-';
    value = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

char *Qel_bestPrec(double x) {
  Sink measure(nullptr, 0);
  writeShortest(measure, x);
  std::size_t size = measure.length() + 1;
  char *s = Qel_MemStringAlloc(static_cast<unsigned>(size));
  Sink out(s, size);
  writeShortest(out, x);
  out.finish();
  return s;
}

std::size_t Qel_fpcnvrt(const char *specification, char *dest, std::size_t destSize, double x) {
  Sink out(dest, destSize);
  const char *s = specification ? specification : "";
  Spec spec;
  if (!parseSpec(s, spec)) {
    out.text(s, std::strlen(s));
    out.finish();
    return out.length();
  }
  char sign = 0;
  if (std::signbit(x))
    sign = '-';
  else if (spec.plus)
    sign = '+';
  else if (spec.space)
    sign = ' ';
  Prepared prepared;
  prepare(prepared, spec, x);
  // Measure first so that the padding can go in front.
  Sink measure(nullptr, 0);
  writeBody(measure, prepared);
  std::size_t len = measure.length() + (sign ? 1 : 0);
  std::size_t pad = spec.width > len ? spec.width - len : 0;
  if (spec.left) {
    if (sign)
      out.put(sign);
    writeBody(out, prepared);
    out.run(' ', pad);
  } else if (spec.zero) {
    if (sign)
      out.put(sign);
    out.run('0', pad);
    writeBody(out, prepared);
  } else {
    out.run(' ', pad);
    if (sign)
      out.put(sign);
    writeBody(out, prepared);
  }
  out.finish();
  return out.length();
}

char *Qel_Version() {
  char buf[96];
  int len =
      std::snprintf(buf, sizeof buf, "Version %ld.%ld.%s built %s %s", 2L, 1L, "1r1", __DATE__, __TIME__);
  char *s = Qel_MemStringAlloc(static_cast<unsigned>(len + 1));
  std::memcpy(s, buf, static_cast<std::size_t>(len) + 1);
  return s;
}
