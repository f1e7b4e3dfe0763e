// Text of numbers: shortest round-trip text, printf-style %e/%f/%g layouts,
// and the version text of the core.
//
// Digits come from the correctly rounded conversions of <charconv>; this
// component only lays them out. The decimal point of the %e and %f layouts
// is the process locale's, read once per layout on first use.
#ifndef DROVAN_CORELANG_NUMTEXT_H
#define DROVAN_CORELANG_NUMTEXT_H

#include <cstddef>

// Room Qel_dtoa needs in its digit buffer for every mode and precision.
constexpr std::size_t kQelDtoaBufferSize = 1408;

// Decimal point position Qel_dtoa reports for an infinity or a NaN.
constexpr int kQelDtoaSpecial = 9999;

// Binary to decimal. Modes: 0 shortest round-trip digits, 2 ndigits
// significant digits, 3 ndigits digits after the point. Writes the digits,
// without leading or trailing zeros and NUL-terminated, into buf (at least
// kQelDtoaBufferSize bytes) and returns their count. *decpt is the number of
// digits before the point; *sign is 1 when the sign bit is set. Zero gives
// "0" with point 1; a value that rounds to nothing in mode 3 gives no digits
// and point -ndigits; an infinity or NaN gives "Inf" or "NaN" and point 9999.
int Qel_dtoa(double x, int mode, int ndigits, int *decpt, int *sign, char *buf);

// Decimal to binary, like strtod: leading white space, an optional sign, a
// decimal or exponent form (the locale's decimal point or '.'), "inf" or
// "nan". *end (when given) receives the first character not used, or text
// itself when no number was read.
double Qel_strtod(const char *text, char **end);

// New collected string holding the shortest text that reads back as x.
char *Qel_bestPrec(double x);

// Writes x under a printf-style specification ("%08.3f", "%#g", "%Le"...)
// into dest, never more than destSize bytes including the terminating NUL.
// A specification that is no floating conversion is copied as text.
// Returns the length the whole text needs, without the NUL, so a result of
// destSize or more means the text was cut short.
std::size_t Qel_fpcnvrt(const char *specification, char *dest, std::size_t destSize, double x);

// New collected string "Version 2.1.1r1 built <date> <time>".
char *Qel_Version();

#endif
