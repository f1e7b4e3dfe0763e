// cQelNumberSpec: a spec that writes a number in one of four styles
// (general, fixed point, scientific, integer) with signs, parentheses,
// thousands commas, forced or engineering exponents and special texts for
// zero and tiny values. The digits come from Qel_dtoa; the point is always
// ".", whatever the locale.
#ifndef DROVAN_FORMATS_NUMSPEC_H
#define DROVAN_FORMATS_NUMSPEC_H

#include "corelang/numtext.h"
#include "formats/spec.h"

#include <cstdint>

constexpr short kQelTypeNumberSpec = 66;

// Styles of cQelNumberSpec.
enum : std::int16_t {
  kQelNumGeneral = 1,
  kQelNumFixed = 2,
  kQelNumScientific = 3,
  kQelNumInteger = 4,
};

// Bytes of the work area one number is built in. Every double's fixed form
// with commas and signs fits (about 430 characters); longer settings (a
// huge forced exponent or exponent width, long texts) are cut to fit.
constexpr std::size_t kQelNumberWorkArea = 512;

// The digits of a double and their layout around the point.
struct DoubleBreakdown {
  double value;
  std::int16_t fixed;              // request: digits after the point (1) or significant digits (0)
  std::int16_t count;              // digits requested
  const char *special;             // "INF", "NAN00" or null
  std::int16_t sign;               // -1 or 1
  std::int32_t e;                  // value = D x 10^e
  char digits[kQelDtoaBufferSize]; // D, without trailing zeros
  std::int32_t n;                  // digits in D
  std::int32_t exponent;           // X, the exponent written
  std::int32_t intFromD;           // integer-part digits taken from D
  std::int32_t intZeros;           // zeros after them in the integer part
  std::int32_t fracZeros;          // zeros after the point before the digits of D
  std::int32_t fracFromD;          // fraction digits taken from D
  std::int32_t intPositions;
  std::int32_t fracPositions;
};

class cQelNumberSpec : public cQelSpec {
public:
  cQelNumberSpec(std::int16_t style, const char *zero, const char *negTiny, const char *posTiny,
                 const char *preExp, const char *postExp);
  static cQelNumberSpec *create(std::int16_t style, const char *zero, const char *negTiny,
                                const char *posTiny, const char *preExp, const char *postExp);

  char *Apply(std::int32_t dispatch, Any value, char *start, char *limit) override;
  void CopyParts() override;

  // Each writer fills out up to limit (kQelNumberWorkArea bytes at most are
  // needed for settings in range) and returns the terminator's position.
  virtual char *FixedPointLong(std::int32_t value, char *out, char *limit);
  virtual char *FormatDouble(double value, std::int16_t fixed, char *out, char *limit);
  virtual void AdjustExponent(DoubleBreakdown *b, std::int16_t fixed);
  virtual char *FormatMantissa(DoubleBreakdown *b, char *out, char *limit);
  virtual char *FormatExponent(DoubleBreakdown *b, char *out, char *limit);

  std::int16_t myStyle;
  double myLowFixed, myHighFixed; // general style: fixed point strictly between
  double myNegTiny, myPosTiny;
  std::int16_t myEWidth;
  std::int16_t myAfterDecimal;
  std::int16_t mySigFigs;
  std::int16_t mySpecifiedExponent;
  std::int16_t myPlusSign;
  std::int16_t myDecimalPoint;
  std::int16_t myCommas;
  std::int16_t myParens;
  std::int16_t myEplusSign;
  std::int16_t myThreeExponent;
  std::int16_t myForceExponent;
  std::int16_t myZeroExponent;
  char *myZeroStr, *myNegTinyStr, *myPosTinyStr;
  char *myPreExpStr; // null: "E"
  char *myPostExpStr;

private:
  // Sign opener of a negative or non-negative number: "(", "-", "+" or none.
  char *OpenSign(bool negative, char *out, char *limit);
};

// A number spec of the style without special texts (the named specs).
cQelNumberSpec *Qel_NewNumberSpec(std::int16_t style);

void Qel_FinishNumberSpecSyms();

#endif
