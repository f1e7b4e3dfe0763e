// cQelNumberSpec and its language class cfNumberSpec.
#include "formats/numspec.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"

#include <cmath>
#include <cstring>

namespace {

// A special text is cut to this many characters.
constexpr std::size_t kSpecialTextMax = 98;
// Requests of more digits than dtoa gives exactly, or negative ones.
constexpr int kMaxDigitsRequest = 19;

// Empty text becomes null here, so the later tests of a text pointer treat an empty argument like
// one not given.
char *copyOrNull(const char *text) { return text && *text ? Qel_CopyString(text) : nullptr; }
// Unlike copyOrNull this keeps an empty text as an empty text; only null stays null.
char *copyIfSet(const char *text) { return text ? Qel_CopyString(text) : nullptr; }

// Appends within [at, limit): the last byte is kept for the terminator and
// what does not fit is dropped, so no setting can write past the area.
class Writer {
public:
  // The terminator is written at once, so the area is a valid string before the first put. The
  // position stops at limit - 1 at the latest, so a further Writer opened at at() with the same
  // limit still passes this assertion, even when the area is full.
  Writer(char *out, char *limit) : at_(out), limit_(limit) {
    QEL_ASSERT(out && limit > out, "numspec", __LINE__);
    *at_ = '\0';
  }
  // An area of 4 bytes takes 3 characters; a fourth is dropped and the terminator stays on the
  // last byte.
  void put(char c) {
    if (at_ < limit_ - 1)
      *at_++ = c;
    *at_ = '\0';
  }
  void put(const char *text) {
    for (; text && *text; ++text)
      put(*text);
  }
  // A zero or negative count writes nothing, which FormatExponent relies on for its padding. The
  // loop also ends once the area is full, so a huge count costs no more than the area.
  void repeat(char c, std::int32_t count) {
    for (std::int32_t i = 0; i < count && at_ < limit_ - 1; ++i)
      put(c);
  }
  char *at() const { return at_; }
  char *limit() const { return limit_; }
  // Writes no terminator itself: the position must come from another writer on the same area,
  // which has already terminated the text there.
  void moveTo(char *at) { at_ = at; }

private:
  char *at_;
  char *limit_;
};

// Comparisons in which a value that is not a number satisfies the test.
bool lessNaN(double a, double b) { return std::isnan(a) || std::isnan(b) || a < b; }
// With these tests a NaN takes the zero text in Apply when there is one, and otherwise the first
// tiny text that is set.
bool equalNaN(double a, double b) { return std::isnan(a) || std::isnan(b) || a == b; }

// Digits of n with their count; a remainder of 3 marks a comma after a digit.
void writeGrouped(Writer &w, const char *digits, std::int32_t count, bool commas) {
  for (std::int32_t i = 0; i < count; ++i) {
    w.put(digits[i]);
    // For 1234567 the digits still to come are 6 after "1" and 3 after "4", giving 1,234,567. At
    // the last digit the count is 0, so no comma trails.
    const std::int32_t toCome = count - i - 1;
    if (commas && toCome > 0 && toCome % 3 == 0)
      w.put(',');
  }
}

} // namespace

cQelNumberSpec::cQelNumberSpec(std::int16_t style, const char *zero, const char *negTiny, const char *posTiny,
                               const char *preExp, const char *postExp)
    : myStyle(style), myZeroStr(copyOrNull(zero)), myNegTinyStr(copyOrNull(negTiny)),
      myPosTinyStr(copyOrNull(posTiny)), myPreExpStr(copyOrNull(preExp)), myPostExpStr(copyOrNull(postExp)) {
  // The fixed layout reads myAfterDecimal and the scientific one mySigFigs. The general style sets
  // both, since each number chooses its own layout.
  switch (style) {
  case kQelNumGeneral:
    myLowFixed = 0.000001;
    myHighFixed = 1000000.0;
    myAfterDecimal = 6;
    mySigFigs = 6;
    break;
  case kQelNumFixed: myAfterDecimal = 6; break;
  case kQelNumScientific: mySigFigs = 6; break;
  case kQelNumInteger: myAfterDecimal = 0; break;
  default: Qel_RuntimeError("Invalid style passed to NumberSpec_Init (%d)", style);
  }
}

cQelNumberSpec *cQelNumberSpec::create(std::int16_t style, const char *zero, const char *negTiny,
                                       const char *posTiny, const char *preExp, const char *postExp) {
  auto *spec = new cQelNumberSpec(style, zero, negTiny, posTiny, preExp, postExp);
  // The constructor does not set the type ID itself, so C++ code makes its specs through create.
  spec->SetTypeID(kQelTypeNumberSpec);
  return spec;
}

cQelNumberSpec *Qel_NewNumberSpec(std::int16_t style) {
  return cQelNumberSpec::create(style, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Replaces each text pointer by a fresh duplicate, so that this object no longer shares its texts
// with the one the pointers came from. A text member added to the class needs a line here too.
void cQelNumberSpec::CopyParts() {
  cQelSpec::CopyParts();
  myZeroStr = copyIfSet(myZeroStr);
  myNegTinyStr = copyIfSet(myNegTinyStr);
  myPosTinyStr = copyIfSet(myPosTinyStr);
  myPreExpStr = copyIfSet(myPreExpStr);
  myPostExpStr = copyIfSet(myPostExpStr);
}

// Turns the value into a long or double, lets a special text replace it, else lays it out as fixed
// point or scientific in a local area. In each case Pad receives the finished text together with
// the caller's bounds.
char *cQelNumberSpec::Apply(std::int32_t, Any value, char *start, char *limit) {
  bool integral = false;
  std::int32_t l = 0;
  double d = 0.0;
  switch (value.typeCode()) {
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong:
    integral = true;
    // The long is kept for the exact fixed layout, while its double serves the special tests, the
    // range test and the scientific layout.
    l = Qel_AnyToLong(value.getAny());
    d = l;
    break;
  case kQelTypeFloat:
  case kQelTypeDouble: d = Qel_AnyToDouble(value.getAny()); break;
  default: Qel_SpecUnexpected(value, "cQelNumberSpec::Apply");
  }
  const double a = std::fabs(d);
  char work[kQelNumberWorkArea];
  char *const end = work + sizeof work;
  const char *special = nullptr;
  // Zero is tested first and both tiny ranges are open: with myPosTiny 0.01, 0.005 takes the text
  // and 0.01 is written as a number.
  if (myZeroStr && equalNaN(d, 0.0))
    special = myZeroStr;
  else if (myNegTinyStr && lessNaN(myNegTiny, d) && lessNaN(d, 0.0))
    special = myNegTinyStr;
  else if (myPosTinyStr && lessNaN(0.0, d) && lessNaN(d, myPosTiny))
    special = myPosTinyStr;
  if (special) {
    Writer w(work, work + kSpecialTextMax + 1);
    w.put(special);
    return Pad(work, start, limit);
  }
  bool fixed;
  switch (myStyle) {
  case kQelNumFixed:
  case kQelNumInteger: fixed = true; break;
  case kQelNumScientific: fixed = false; break;
  // The range is tested on the magnitude with both ends excluded: by default 999999 is fixed,
  // while 1000000 and 0 take the scientific path.
  case kQelNumGeneral: fixed = lessNaN(myLowFixed, a) && lessNaN(a, myHighFixed); break;
  default: Qel_Assert("numspec", __LINE__);
  }
  // Whole numbers skip the digit conversion for doubles only in the fixed layout; in the
  // scientific one they go through FormatDouble.
  if (fixed && integral)
    FixedPointLong(l, work, end);
  else
    FormatDouble(d, fixed ? 1 : 0, work, end);
  return Pad(work, start, limit);
}

// Parentheses take precedence over the minus. The callers write the closing ")" themselves, under
// the same condition of negative and myParens.
char *cQelNumberSpec::OpenSign(bool negative, char *out, char *limit) {
  Writer w(out, limit);
  if (negative)
    w.put(myParens ? '(' : '-');
  else if (myPlusSign)
    w.put('+');
  return w.at();
}

char *cQelNumberSpec::FixedPointLong(std::int32_t value, char *out, char *limit) {
  const bool negative = value < 0;
  // The magnitude in unsigned arithmetic, so that the most negative long
  // has one too.
  std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[32];
  std::int32_t n = 0;
  char reversed[32];
  // Digits come out lowest first and are turned round below. The test at the end gives 0 its one
  // digit.
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  for (std::int32_t i = 0; i < n; ++i)
    digits[i] = reversed[n - 1 - i];
  Writer w(out, limit);
  w.moveTo(OpenSign(negative, out, limit));
  writeGrouped(w, digits, n, myCommas);
  if (myDecimalPoint || myAfterDecimal > 0)
    w.put('.');
  // A whole number has only zeros after the point: -1234 with commas, parentheses and two decimals
  // becomes (1,234.00).
  w.repeat('0', myAfterDecimal);
  if (negative && myParens)
    w.put(')');
  return w.at();
}

char *cQelNumberSpec::FormatDouble(double value, std::int16_t fixed, char *out, char *limit) {
  DoubleBreakdown b{};
  b.value = value;
  b.fixed = fixed;
  int count = fixed ? myAfterDecimal : mySigFigs;
  // A request of 25 digits, or of -1, becomes 19.
  if (count >= 20 || count < 0)
    count = kMaxDigitsRequest;
  b.count = static_cast<std::int16_t>(count);
  int decpt = 0, sign = 0;
  const int n = Qel_dtoa(value, fixed ? 3 : 2, count, &decpt, &sign, b.digits);
  b.sign = sign ? -1 : 1;
  // Both special results get a positive sign, so an infinity shows neither minus nor parentheses;
  // a plus sign still appears if set.
  if (decpt == kQelDtoaSpecial) {
    b.special = b.digits[0] == 'I' ? "INF" : "NAN00";
    b.sign = 1;
  } else if (n == 1 && b.digits[0] == '0') {
    // A lone digit 0 is given exponent 0 and a positive sign, so negative zero is written without
    // a minus.
    b.n = 1;
    b.e = 0;
    b.sign = 1;
  } else {
    b.n = n;
    // decpt counts the digits before the point: 123.45 has digits 12345, decpt 3 and n 5, so e is
    // -2.
    b.e = decpt - n;
  }
  Writer w(out, limit);
  w.moveTo(OpenSign(b.sign < 0, out, limit));
  if (b.special) {
    w.put(b.special);
  } else {
    // Must come before the two writers below, which read the exponent and the digit counts it
    // sets.
    AdjustExponent(&b, fixed);
    w.moveTo(FormatMantissa(&b, w.at(), limit));
    w.moveTo(FormatExponent(&b, w.at(), limit));
  }
  if (b.sign < 0 && myParens)
    w.put(')');
  return w.at();
}

void cQelNumberSpec::AdjustExponent(DoubleBreakdown *b, std::int16_t fixed) {
  std::int32_t x;
  if (fixed) {
    x = 0;
  } else if (myForceExponent) {
    x = mySpecifiedExponent;
  } else if (myThreeExponent) {
    // One to three digits before the point and an exponent that is a
    // multiple of 3.
    std::int32_t k = b->n;
    // k is the number of digits before the point and k + x stays constant. For 12345.6, k 6 and x
    // -1 move to k 2 and x 3, which gives 12.3456E3.
    x = b->e;
    while (k > 3 || x % 3 != 0) {
      --k;
      ++x;
    }
    // The first loop can take k below 1: 50000 (digit 5, e 4) arrives with k -1 and x 6, and this
    // one brings it back to k 2 and x 3, written 50E3.
    while (k < 1 || x % 3 != 0) {
      ++k;
      --x;
    }
  } else {
    // Leaves one digit before the point: 123.45 has e -2 and n 5, so x is 2.
    x = b->e + b->n - 1;
  }
  b->exponent = x;
  // p is where the point falls, counted in digits from the start of D; the three cases are past
  // its end, within it and before it.
  const std::int32_t p = b->n + b->e - x;
  if (p > b->n) {
    // Digits 12 with e 3 and exponent 0 give p 5: two digits, then three zeros, 12000.
    b->intFromD = b->n;
    b->intZeros = p - b->n;
    b->fracZeros = 0;
    b->fracFromD = 0;
    b->intPositions = p;
  } else if (p > 0) {
    // Digits 12345 with p 3 give three digits before the point and two after. With p equal to n
    // there is no fraction.
    b->intFromD = p;
    b->intZeros = 0;
    b->fracZeros = 0;
    b->fracFromD = b->n - p;
    b->intPositions = p;
  } else {
    // Digits 12 with e -4 and exponent 0 give p -2: a "0", the point, two zeros, then 12, so
    // 0.0012.
    b->intFromD = 0;
    b->intZeros = 1; // the "0" before the point
    b->fracZeros = -p;
    b->fracFromD = b->n;
    b->intPositions = 1;
  }
  b->fracPositions = b->fracZeros + b->fracFromD;
  // Each digit of D must be placed exactly once, before or after the point.
  QEL_ASSERT(b->intFromD + b->fracFromD == b->n, "numspec", __LINE__);
}

char *cQelNumberSpec::FormatMantissa(DoubleBreakdown *b, char *out, char *limit) {
  Writer w(out, limit);
  for (std::int32_t i = 0; i < b->intPositions && w.at() < limit - 1; ++i) {
    w.put(i < b->intFromD ? b->digits[i] : '0');
    // Commas count the added zeros as well as the digits of D, so 12000 with digits 12 becomes
    // 12,000.
    const std::int32_t toCome = b->intPositions - i - 1;
    if (myCommas && toCome > 0 && toCome % 3 == 0)
      w.put(',');
  }
  if (myDecimalPoint || b->fracPositions > 0)
    w.put('.');
  w.repeat('0', b->fracZeros);
  for (std::int32_t i = 0; i < b->fracFromD; ++i)
    w.put(b->digits[b->intFromD + i]);
  return w.at();
}

char *cQelNumberSpec::FormatExponent(DoubleBreakdown *b, char *out, char *limit) {
  Writer w(out, limit);
  const std::int32_t x = b->exponent;
  // The fixed layout arrives here with exponent 0, so it normally ends without an exponent part.
  if (x == 0 && !myZeroExponent)
    return w.at();
  w.put(myPreExpStr ? myPreExpStr : "E");
  if (x < 0)
    w.put('-');
  else if (myEplusSign)
    w.put('+');
  char digits[16];
  std::int32_t n = 0;
  std::uint32_t magnitude = x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  // myEWidth is a minimum: with width 2, exponent 5 becomes 05 and 123 keeps its three digits.
  w.repeat('0', myEWidth - n);
  while (n > 0)
    w.put(digits[--n]);
  if (myPostExpStr)
    w.put(myPostExpStr);
  return w.at();
}

// ---- The language class ---------------------------------------------------------------------

namespace {

cQelNumberSpec *numberInit(cQelObject *, std::int16_t style, char *zero, char *negTiny, char *posTiny,
                           char *preExp, char *postExp) {
  return Qel_NewForLanguage<cQelNumberSpec>(style, zero, negTiny, posTiny, preExp, postExp);
}

} // namespace

void Qel_FinishNumberSpecSyms() {
  using NS = cQelNumberSpec;
  // The class symbol must exist before this runs; registration fills it in and does not create it.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeNumberSpec);
  if (!cls)
    Qel_Assert("numspec", __LINE__);
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(NS));
  using namespace dvreg;
  // Field kinds must match the C++ member types, as access goes by offset. The parm entries follow
  // their constructor in the order of numberInit's parameters.
  const cQelTypeReg table[] = {
      beginClass("cfNumberSpec"),
      addFlags(kQelFormatRegFlag),
      field(kShort, "myStyle", offsetOf(&NS::myStyle)),
      field(kDouble, "myLowFixed", offsetOf(&NS::myLowFixed)),
      field(kDouble, "myHighFixed", offsetOf(&NS::myHighFixed)),
      field(kDouble, "myNegTiny", offsetOf(&NS::myNegTiny)),
      field(kDouble, "myPosTiny", offsetOf(&NS::myPosTiny)),
      field(kShort, "myEWidth", offsetOf(&NS::myEWidth)),
      field(kShort, "myAfterDecimal", offsetOf(&NS::myAfterDecimal)),
      field(kShort, "mySigFigs", offsetOf(&NS::mySigFigs)),
      field(kShort, "mySpecifiedExponent", offsetOf(&NS::mySpecifiedExponent)),
      field(kShort, "myPlusSign", offsetOf(&NS::myPlusSign)),
      field(kShort, "myDecimalPoint", offsetOf(&NS::myDecimalPoint)),
      field(kShort, "myCommas", offsetOf(&NS::myCommas)),
      field(kShort, "myParens", offsetOf(&NS::myParens)),
      field(kShort, "myEplusSign", offsetOf(&NS::myEplusSign)),
      field(kShort, "myThreeExponent", offsetOf(&NS::myThreeExponent)),
      field(kShort, "myForceExponent", offsetOf(&NS::myForceExponent)),
      field(kShort, "myZeroExponent", offsetOf(&NS::myZeroExponent)),
      field(kString, "myZeroStr", offsetOf(&NS::myZeroStr)),
      field(kString, "myNegTinyStr", offsetOf(&NS::myNegTinyStr)),
      field(kString, "myPosTinyStr", offsetOf(&NS::myPosTinyStr)),
      field(kString, "myPreExpStr", offsetOf(&NS::myPreExpStr)),
      field(kString, "myPostExpStr", offsetOf(&NS::myPostExpStr)),
      constructor("cfNumberSpec", entry(&numberInit),
                  "Create and initialize a NumberSpec including style and special cases"),
      parm(kShort, "style"),
      parm(kString, "zero", kEmptyString),
      parm(kString, "negtiny", kEmptyString),
      parm(kString, "postiny", kEmptyString),
      parm(kString, "preexp", kEmptyString),
      parm(kString, "postexp", kEmptyString),
      end(),
  };
  Qel_TypeReg(table);
}
