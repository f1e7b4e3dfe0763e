// The dynamic value Any and the type codes of the language.
//
// An Any is 8 bytes. When its top 16 bits are 0xFFFF it is tagged: bytes 0-3
// hold a 32-bit payload and bytes 4-5 a signed 16-bit type code. Any other bit
// pattern is an IEEE double (type 14). A tagged value reads as a negative
// quiet NaN, so it travels through floating-point registers unchanged.
//
// Pointer payloads (strings, objects, procedures) are addresses in the low
// region below 4 GiB; every place that makes one checks that with
// lowmem::toLow32. Text from anywhere else is copied into collected memory
// before it is stored.
#ifndef DROVAN_CORELANG_ANY_H
#define DROVAN_CORELANG_ANY_H

#include <cstdint>
#include <cstring>

#include "corelang/qellimits.h"

class cQelObject;
class cQelProcSym;
class cQelArray;

// Type codes: 14-bit identifier plus two dimension bits.
constexpr short kQelTypeUnknown = 1; // NIL
constexpr short kQelTypeVoid = 2;
constexpr short kQelTypeChar = 10;
constexpr short kQelTypeShort = 11;
constexpr short kQelTypeLong = 12;
constexpr short kQelTypeFloat = 13;
constexpr short kQelTypeDouble = 14;
constexpr short kQelTypeAny = 15;
constexpr short kQelTypeInternal = 18; // objects without a language class
constexpr short kQelTypeString = 21;
constexpr short kQelTypeArrayBody = 22;
constexpr short kQelTypeProc = 23;
constexpr short kQelTypeObject = 30; // cObject
constexpr short kQelTypeDateTime = 56;
constexpr short kQelTypeArray = 111; // cArray

constexpr int kQelIDMask = 0x3FFF;
constexpr int kQelArrayBitsMask = 0xC000;
constexpr int kQelArrayShift = 14;

constexpr short kQelCharArray1 = 0x400A;
constexpr short kQelShortArray1 = 0x400B;
constexpr short kQelLongArray1 = 0x400C;

inline int Qel_TypeIdentifier(short code) { return code & kQelIDMask; }
inline int Qel_TypeDimensions(short code) {
  return (static_cast<unsigned short>(code) & kQelArrayBitsMask) >> kQelArrayShift;
}
inline bool Qel_TypeHasArrayBits(short code) { return (code & kQelArrayBitsMask) != 0; }
inline short Qel_MakeArrayCode(int element, int dims) {
  return static_cast<short>((element & kQelIDMask) | (dims << kQelArrayShift));
}

class Any {
public:
  static constexpr std::uint16_t kTagMarker = 0xFFFF;

  Any() { setTagged(kQelTypeUnknown, 0); }
  Any(char c) {
    setTagged(kQelTypeChar,
              static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))));
  }
  Any(signed char c) : Any(static_cast<char>(c)) {}
  Any(short s) { setTagged(kQelTypeShort, static_cast<std::uint32_t>(static_cast<std::int32_t>(s))); }
  Any(int l) { setTagged(kQelTypeLong, static_cast<std::uint32_t>(l)); }
  Any(long l) { setTagged(kQelTypeLong, static_cast<std::uint32_t>(l)); }
  Any(unsigned int l) { setTagged(kQelTypeLong, l); }
  Any(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    setTagged(kQelTypeFloat, bits);
  }
  Any(double d) { std::memcpy(&mBits, &d, sizeof mBits); }
  // A string from outside the low region is copied into collected memory.
  Any(const char *text);
  Any(cQelProcSym *proc);
  Any(short type, cQelObject *object);
  Any(short type, int value) { setTagged(type, static_cast<std::uint32_t>(value)); }
  Any(short type, long value) { setTagged(type, static_cast<std::uint32_t>(value)); }
  Any(const char *className, short arrayBits, cQelObject *object);

  // Raw access to the layout.
  static Any fromBits(std::uint64_t bits) {
    Any a;
    a.mBits = bits;
    return a;
  }
  static Any fromDouble(double d) { return Any(d); }
  static Any tagged(short type, std::uint32_t payload) {
    Any a;
    a.setTagged(type, payload);
    return a;
  }
  std::uint64_t bits() const { return mBits; }
  bool isTagged() const { return (mBits >> 48) == kTagMarker; }
  // Type code as stored: bytes 4-5 when tagged, else 14.
  short typeCode() const {
    return isTagged() ? static_cast<short>(static_cast<std::uint16_t>(mBits >> 32)) : kQelTypeDouble;
  }
  std::uint32_t payload() const { return static_cast<std::uint32_t>(mBits); }
  std::int32_t payloadLong() const { return static_cast<std::int32_t>(payload()); }
  void *payloadPointer() const { return reinterpret_cast<void *>(static_cast<std::uintptr_t>(payload())); }
  void setTagged(short type, std::uint32_t payload) {
    mBits = (static_cast<std::uint64_t>(kTagMarker) << 48) |
            (static_cast<std::uint64_t>(static_cast<std::uint16_t>(type)) << 32) | payload;
  }
  void setPayload(std::uint32_t payload) { mBits = (mBits & 0xFFFFFFFF00000000ull) | payload; }
  bool isNil() const { return isTagged() && typeCode() == kQelTypeUnknown && payload() == 0; }

  double getAny() const {
    double d;
    std::memcpy(&d, &mBits, sizeof d);
    return d;
  }
  int typeID(int flag) const;
  std::int32_t getLong() const;
  double getDouble() const;
  double asDouble() const;
  char *getString() const;
  char *getPointer(short type) const;
  Any execute(short argCount, ...) const;

  inline char *toString() const;
  inline std::int32_t toLogical() const;
  inline std::int32_t toLong() const;
  inline double toDouble() const;
  inline bool isEqual(Any other) const;
  inline bool isNotEqual(Any other) const;
  inline bool isGreater(Any other) const;
  inline bool isLess(Any other) const;
  inline double divideBy(double divisor);

private:
  std::uint64_t mBits;
};

static_assert(sizeof(Any) == 8, "Any must stay 8 bytes");

// The bits of an Any carried as a double result.
inline double Qel_AnyBits(Any a) { return a.getAny(); }
inline Any Qel_AnyFromDouble(double d) { return Any(d); }

// Conversions out of an Any; the double argument carries the value's bytes.
std::int32_t Qel_AnyToLogical(double value);
std::int32_t Qel_AnyToBoolean(double value);
std::int32_t Qel_AnyToLong(double value);
std::int32_t Qel_AnyPromoteToLong(double value);
double Qel_AnyToDouble(double value);
char *Qel_AnyToPointer(double value, short wantedType);

// Conversions into an Any, delivered as the value's bytes in a double.
double Qel_LongToAny(std::int32_t value);
double Qel_CharToAny(char value);
double Qel_ShortToAny(short value);
double Qel_FloatToAny(float value);
double Qel_PointerToAny(char *pointer, short type);
double Qel_EnumToAny(std::int32_t value, short type);

// Conversions into an Any record.
Any Qel_NilToAnyVar();
Any Qel_StringToAnyVar(const char *text);
Any Qel_CharToAnyVar(char value);
Any Qel_ShortToAnyVar(short value);
Any Qel_LongToAnyVar(std::int32_t value);
Any Qel_FloatToAnyVar(float value);
Any Qel_DoubleToAnyVar(double value);
Any Qel_EnumToAnyVar(std::int32_t value, std::int32_t type);
Any Qel_PointerToAnyVar(void *pointer);

void Qel_IncAny(void *slot);
void Qel_DecAny(void *slot);
short Qel_CompareAnys(double a, double b, short equalityOnly);
double Qel_RuntimeAny(const void *address, short declaredType);
short Qel_AnyDynType(Any value);

// Type-code predicates shared by values, objects and arrays.
bool Qel_IsValidTypeCode(short code);
bool Qel_IsEnumType(int id);
bool Qel_IsClassType(int id);

// Defined with the strings; declared here for the inline members.
char *Qel_AnyToString(Any value, std::int32_t warn);

inline char *Any::toString() const { return Qel_AnyToString(*this, 1); }
inline std::int32_t Any::toLogical() const { return Qel_AnyToLogical(getAny()); }
inline std::int32_t Any::toLong() const { return Qel_AnyToLong(getAny()); }
inline double Any::toDouble() const { return Qel_AnyToDouble(getAny()); }
inline bool Any::isEqual(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 1) == 0; }
inline bool Any::isNotEqual(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 1) != 0; }
inline bool Any::isGreater(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 0) > 0; }
inline bool Any::isLess(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 0) < 0; }
inline double Any::divideBy(double divisor) {
  double result = Qel_AnyToDouble(getAny()) / divisor;
  *this = Any(result);
  return result;
}

#endif
