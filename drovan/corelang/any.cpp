// The dynamic value Any: construction, conversions, arithmetic steps and
// comparison.
#include "corelang/any.h"
#include "corelang/anyvarg.h"

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/object.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <vector>

#include "lowmem/lowregion.h"

namespace {

// Type ids of the symbol objects themselves. The symbol found at a type's id in gQel_ObjectSymbols
// tells, by its own typeID, whether that type is an enumeration or a class.
constexpr short kEnumSymID = 44;   // cQelEnumSym
constexpr short kStructSymID = 45; // cQelStructSym

// Slots are read and written as raw 64-bit patterns with memcpy, so the address needs no alignment
// and a tagged value is not handled as a floating-point number on the way.
Any fromSlot(const void *slot) {
  std::uint64_t bits;
  std::memcpy(&bits, slot, sizeof bits);
  return Any::fromBits(bits);
}

void toSlot(void *slot, Any value) {
  std::uint64_t bits = value.bits();
  std::memcpy(slot, &bits, sizeof bits);
}

std::uint32_t lowPayload(const void *pointer) { return lowmem::toLow32(pointer); }

// The type code with an enumeration counted as long.
short numericKind(short code) { return Qel_IsEnumType(code) ? kQelTypeLong : code; }

// Both range tests rely on the numeric type codes being consecutive. An enumeration's code lies
// outside them, so callers that want it counted as a long pass it through numericKind first.
bool isInteger(short code) { return code >= kQelTypeChar && code <= kQelTypeLong; }
bool isNumber(short code) { return code >= kQelTypeChar && code <= kQelTypeDouble; }

const char *typeName(short code) {
  // An unnamed code gives an empty string, because the result goes straight to a %s in the error
  // messages.
  const char *name = Qel_SymNameString(code);
  return name ? name : "";
}

float floatOf(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint32_t bitsOf(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Truncation toward zero as the 32-bit machine did it: a value out of range
// (or a NaN) gives the integer indefinite, 0x80000000.
std::int32_t truncToLong(double d) {
  // The bounds are open and one past the range, as the fraction is dropped: -2147483648.9 passes
  // and gives -2147483648, while 2147483648.0 fails. The test is written negated so that a NaN,
  // for which both comparisons are false, also takes the early return.
  if (!(d > -2147483649.0 && d < 2147483648.0))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(d);
}

short compareDoubles(double a, double b) {
  // A NaN on either side gives -1 whatever the order, so a NaN is unequal even to itself.
  if (a < b || std::isnan(a) || std::isnan(b))
    return -1;
  return a == b ? 0 : 1;
}

short compareLongs(std::int32_t a, std::int32_t b) { return a < b ? -1 : a == b ? 0 : 1; }

// Picks the kinds whose payload is an address, which Qel_CompareAnys may compare by identity.
bool isReferenceLike(short code) {
  if (Qel_TypeHasArrayBits(code))
    return true;
  if (code == kQelTypeUnknown || code == kQelTypeProc || code == kQelTypeString)
    return true;
  return code >= kQelTypeObject && Qel_IsClassType(code);
}

// The element type of an array object as a type code with its dimension bits.
short arrayValueType(const cQelArray *array) {
  short element = array->mElementType;
  // Enumeration elements count as long. Qel_AnyToPointer rewrites the wanted type the same way,
  // and the two must agree for its comparison to match.
  if (Qel_IsEnumType(element))
    element = kQelTypeLong;
  return Qel_MakeArrayCode(element, array->mDimensionality);
}

short dynamicType(Any value, short fallback) {
  return static_cast<short>(Qel_DynamicType(value, static_cast<std::uint16_t>(fallback)));
}

} // namespace

// ---- Type-code predicates ----------------------------------------------

static cQelObject *typeSymbol(int id) {
  // The range is checked before the table is indexed. A null answer also covers a table not set up
  // yet, and the predicates below then say false.
  if (id < 0 || id >= kQelTypeTableSize || !gQel_ObjectSymbols)
    return nullptr;
  return gQel_ObjectSymbols[id];
}

bool Qel_IsEnumType(int id) {
  if (id < 0 || id >= kQelTypeTableSize)
    return false;
  cQelObject *sym = typeSymbol(id);
  return sym && sym->typeID() == kEnumSymID;
}

bool Qel_IsClassType(int id) {
  // Ids under 17 are refused without consulting the symbol table.
  if (id < 17 || id >= kQelTypeTableSize)
    return false;
  cQelObject *sym = typeSymbol(id);
  return sym && sym->typeID() == kStructSymID;
}

bool Qel_IsValidTypeCode(short code) {
  if (code == kQelTypeUnknown)
    return true;
  int id = Qel_TypeIdentifier(code);
  // Valid ids lie in two ranges, one below gQel_NextObjID and one above gQel_NextStructID. With
  // the counters at 200 and 900, 199 and 901 are valid (given a large enough table), but 200, 900
  // and the ids between are not.
  if (id >= kQelTypeChar && id < gQel_NextObjID)
    return true;
  return id > gQel_NextStructID && id < kQelTypeTableSize;
}

// ---- Constructors and members ------------------------------------------

Any::Any(const char *text) { setTagged(kQelTypeString, text ? lowPayload(Qel_LowString(text)) : 0); }

Any::Any(cQelProcSym *proc) { setTagged(kQelTypeProc, lowPayload(proc)); }

Any::Any(short type, cQelObject *object) { setTagged(type, lowPayload(object)); }

// A live object's own type wins over className, which is looked up just for a null object so that
// the null still carries a type. An array object contributes its element type; its dimensions come
// from arrayBits, not from the object.
Any::Any(const char *className, short arrayBits, cQelObject *object) {
  short type;
  if (object) {
    type = object->typeID();
    if (type == kQelTypeArray)
      type = static_cast<cQelArray *>(object)->mElementType;
  } else {
    type = Qel_NameToID(className);
  }
  setTagged(static_cast<short>(type | arrayBits), lowPayload(object));
}

// The flag picks the fallback given to Qel_DynamicType: kQelTypeAny when nonzero, otherwise the
// type code stored in the value.
int Any::typeID(int flag) const { return dynamicType(*this, flag ? kQelTypeAny : typeCode()); }

std::int32_t Any::getLong() const { return Qel_AnyToLong(getAny()); }
double Any::getDouble() const { return Qel_AnyToDouble(getAny()); }
double Any::asDouble() const { return Qel_AnyToDouble(getAny()); }
char *Any::getString() const { return Qel_AnyToString(*this, 1); }
char *Any::getPointer(short type) const { return Qel_AnyToPointer(getAny(), type); }

// The count is a short, as callers were built against; va_start only counts
// the named parameters, so its promotion is harmless (clang warns of it).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs"
Any Any::execute(short argCount, ...) const {
  auto *proc = reinterpret_cast<cQelProcSym *>(Qel_AnyToPointer(getAny(), kQelTypeProc));
  // Variadic arguments are not contiguous on this machine: gather them.
  std::vector<Any> args(argCount > 0 ? argCount : 0);
  // The loop is bounded by the vector's size, so a count of zero or less reads no variadic
  // arguments.
  va_list ap;
  va_start(ap, argCount);
  for (Any &a : args)
    a = QEL_VA_ARG_ANY(ap);
  va_end(ap);
  return proc->executeCall(argCount, args.data());
}
#pragma GCC diagnostic pop

// ---- Conversions out of an Any -------------------------------------------

std::int32_t Qel_AnyToLogical(double value) {
  // A string is true here when it has any characters, while Qel_AnyToBoolean converts it to a
  // number: "0" is 1 here and 0 there. Other types give the same answer in both.
  Any a(value);
  if (a.typeCode() == kQelTypeString) {
    auto *text = static_cast<const char *>(a.payloadPointer());
    return text && *text;
  }
  return Qel_AnyToBoolean(value);
}

std::int32_t Qel_AnyToBoolean(double value) {
  Any a(value);
  switch (a.typeCode()) {
  // NaN needs its own test, since it compares unequal to zero and would otherwise count as true.
  case kQelTypeDouble: return value != 0.0 && !std::isnan(value);
  case kQelTypeUnknown: return 0;
  case kQelTypeFloat: {
    float f = floatOf(a.payload());
    return f != 0.0f && !std::isnan(f);
  }
  case kQelTypeString: return Qel_StringToLong(static_cast<const char *>(a.payloadPointer())) != 0;
  // Integers, enumerations and references all land here: true when the 32-bit payload is nonzero.
  default: return a.payload() != 0;
  }
}

std::int32_t Qel_AnyToLong(double value) {
  Any a(value);
  short code = numericKind(a.typeCode());
  switch (code) {
  case kQelTypeDouble: return truncToLong(value);
  case kQelTypeFloat: return truncToLong(floatOf(a.payload()));
  case kQelTypeChar:
  case kQelTypeShort:
  // One read serves all three widths because chars and shorts are held sign-extended to 32 bits, a
  // form stepAny keeps up.
  case kQelTypeLong: return a.payloadLong();
  case kQelTypeString: return Qel_StringToLong(static_cast<const char *>(a.payloadPointer()));
  default: Qel_RuntimeError("Cannot convert Any variable of type %s to long", typeName(a.typeCode()));
  }
}

std::int32_t Qel_AnyPromoteToLong(double value) {
  Any a(value);
  // Tests the raw type code without numericKind, so enumerations are refused here although
  // Qel_AnyToLong accepts them, as are floats, doubles and strings.
  if (isInteger(a.typeCode()))
    return a.payloadLong();
  Qel_RuntimeError("Cannot promote Any variable of type %s to long", typeName(a.typeCode()));
}

double Qel_AnyToDouble(double value) {
  Any a(value);
  switch (numericKind(a.typeCode())) {
  case kQelTypeDouble: return value;
  case kQelTypeFloat: return floatOf(a.payload());
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong: return a.payloadLong();
  case kQelTypeString: return Qel_StringToDouble(static_cast<const char *>(a.payloadPointer()));
  default: Qel_RuntimeError("Cannot convert Any variable of type %s to double", typeName(a.typeCode()));
  }
}

// Tries matches on the type code first and reads through the pointer last. The order matters:
// numbers, nulls and enumerators must be out of the way before Qel_GetObjectID looks at the
// memory.
char *Qel_AnyToPointer(double value, short wanted) {
  Any a(value);
  short c = a.typeCode();
  char *p = static_cast<char *>(a.payloadPointer());
  if (c != kQelTypeUnknown && (!Qel_IsValidTypeCode(c) || c == kQelTypeArrayBody))
    Qel_Assert("any", __LINE__);
  if (isNumber(c))
    Qel_RuntimeError("Cannot convert Any variable of type %s to type %s", typeName(c), typeName(wanted));
  // An exact match returns the payload as it is, null included; so do the two tests after it.
  if (c == wanted)
    return p;
  if (Qel_TypeHasArrayBits(c) && wanted == kQelTypeArray)
    return p;
  if (Qel_IDIsKindOfID(c, wanted))
    return p;
  // Past the matches above, a null pointer suits any wanted type. A value of unknown type also
  // gives nullptr here, even when its payload is nonzero.
  if (c == kQelTypeUnknown || !p)
    return nullptr;
  if (c == kQelTypeString) {
    if (wanted == kQelCharArray1)
      return reinterpret_cast<char *>(Qel_StringToCharArray(p));
    if (wanted == kQelShortArray1)
      return reinterpret_cast<char *>(Qel_StringToShortArray(p));
    if (wanted == kQelLongArray1)
      return reinterpret_cast<char *>(Qel_StringToLongArray(p));
  }
  // An enumerator is a number, not an address: never read through it.
  if (Qel_IsEnumType(c))
    Qel_RuntimeError("Cannot convert Any variable of type %s to type %s", typeName(c), typeName(wanted));
  short actual = kQelTypeString;
  // The value's code may name a base type while the object is of a derived one, so the object's
  // own id decides. A string is not asked for an object id and keeps the string code.
  if (c != kQelTypeString) {
    actual = Qel_GetObjectID(p);
    if (actual == kQelTypeArray)
      actual = arrayValueType(reinterpret_cast<cQelArray *>(p));
  }
  // The dimension bits stay and the element becomes long, to match arrayValueType: a request for a
  // one-dimensional array of an enumeration accepts a one-dimensional array of long.
  if (Qel_TypeHasArrayBits(wanted) && Qel_IsEnumType(Qel_TypeIdentifier(wanted)))
    wanted = static_cast<short>((wanted & kQelArrayBitsMask) | kQelTypeLong);
  if (actual == wanted || Qel_IDIsKindOfID(actual, wanted))
    return p;
  Qel_RuntimeError("Cannot convert Any variable of type %s to type %s", typeName(c), typeName(wanted));
}

// ---- Conversions into an Any ---------------------------------------------

double Qel_LongToAny(std::int32_t value) { return Any(value).getAny(); }
double Qel_CharToAny(char value) { return Any(value).getAny(); }
double Qel_ShortToAny(short value) { return Any(value).getAny(); }
double Qel_FloatToAny(float value) { return Any(value).getAny(); }
double Qel_PointerToAny(char *pointer, short type) { return Any::tagged(type, lowPayload(pointer)).getAny(); }
double Qel_EnumToAny(std::int32_t value, short type) {
  return Any::tagged(type, static_cast<std::uint32_t>(value)).getAny();
}

Any Qel_NilToAnyVar() { return Any(); }
Any Qel_StringToAnyVar(const char *text) { return Any(text); }
Any Qel_CharToAnyVar(char value) { return Any(value); }
Any Qel_ShortToAnyVar(short value) { return Any(value); }
Any Qel_LongToAnyVar(std::int32_t value) { return Any(value); }
Any Qel_FloatToAnyVar(float value) { return Any(value); }
Any Qel_DoubleToAnyVar(double value) { return Any(value); }
Any Qel_EnumToAnyVar(std::int32_t value, std::int32_t type) {
  // Just the low 16 bits of type are kept as the code: 0x12345 becomes 0x2345.
  return Any::tagged(static_cast<short>(type & 0xFFFF), static_cast<std::uint32_t>(value));
}
Any Qel_PointerToAnyVar(void *pointer) { return Any::tagged(kQelTypeUnknown, lowPayload(pointer)); }

// ---- Increment and decrement ---------------------------------------------

static void stepAny(void *slot, int delta, const char *message) {
  Any a = fromSlot(slot);
  short code = a.typeCode();
  switch (numericKind(code)) {
  // A double is rebuilt as a new Any because its value takes up all 64 bits; the other kinds
  // replace the payload and keep their tag, so an enumeration stays one.
  case kQelTypeDouble: toSlot(slot, Any(a.getAny() + delta)); return;
  // The sum is unsigned so that it wraps without signed overflow: 2147483647 plus 1 becomes
  // -2147483648.
  case kQelTypeLong: a.setPayload(a.payload() + static_cast<std::uint32_t>(delta)); break;
  case kQelTypeChar:
    // Narrowed to 8 bits, then sign-extended again: 127 plus 1 is stored as 0xFFFFFF80, which
    // reads back as -128.
    a.setPayload(
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(a.payload() + delta))));
    break;
  case kQelTypeShort:
    // The same at 16 bits: 32767 plus 1 is stored as 0xFFFF8000, or -32768.
    a.setPayload(static_cast<std::uint32_t>(
        static_cast<std::int32_t>(static_cast<std::int16_t>(a.payload() + delta))));
    break;
  // Added in single precision, so at 16777216 a step of 1 changes nothing.
  case kQelTypeFloat: a.setPayload(bitsOf(floatOf(a.payload()) + static_cast<float>(delta))); break;
  default: Qel_RuntimeError(message, typeName(code));
  }
  toSlot(slot, a);
}

void Qel_IncAny(void *slot) { stepAny(slot, 1, "Attempt to increment an Any variable of type %s"); }
void Qel_DecAny(void *slot) { stepAny(slot, -1, "Attempt to decrement an Any variable of type %s"); }

// ---- Comparison ------------------------------------------------------------

// The void value, what a void procedure gives back through a proc variable,
// holds nothing: it prints as no object, and for equality it is NIL.
static Any voidAsNil(Any value) {
  return value.typeCode() == kQelTypeVoid ? Any::tagged(kQelTypeUnknown, 0) : value;
}

// Answers -1, 0 or 1. With equalityOnly just zero or nonzero counts, and kinds that have no order,
// such as objects and NIL, can be compared; without it they raise an error.
short Qel_CompareAnys(double av, double bv, short equalityOnly) {
  Any a(av), b(bv);
  if (equalityOnly) {
    a = voidAsNil(a);
    b = voidAsNil(b);
    // The double forms are refreshed too, because the conversions further down take av and bv
    // rather than a and b.
    av = a.getAny();
    bv = b.getAny();
  }
  short ca = numericKind(a.typeCode());
  short cb = numericKind(b.typeCode());
  if (isInteger(ca) && isInteger(cb))
    return compareLongs(a.payloadLong(), b.payloadLong());
  if (isNumber(ca) || isNumber(cb)) {
    // NIL is unequal to every number, 0 included. Without this test Qel_AnyToDouble would raise an
    // error for the NIL side, as it does when ordering.
    if (equalityOnly && (ca == kQelTypeUnknown || cb == kQelTypeUnknown))
      return -1;
    // Stops Qel_AnyToDouble from quietly converting the string, which would let "5" equal 5.
    if (ca == kQelTypeString)
      Qel_RuntimeError("Attempt to compare string with %s data", typeName(cb));
    if (cb == kQelTypeString)
      Qel_RuntimeError("Attempt to compare string with %s data", typeName(ca));
    return compareDoubles(Qel_AnyToDouble(av), Qel_AnyToDouble(bv));
  }
  if (ca == kQelTypeString && cb == kQelTypeString) {
    std::int32_t r = Qel_CompareStrings(Qel_AnyToString(a, 1), Qel_AnyToString(b, 1), 0);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  // Neither side is a number now and at least one is not a string, so ordering them ends in the
  // conversion's runtime error.
  if (!equalityOnly)
    return compareDoubles(Qel_AnyToDouble(av), Qel_AnyToDouble(bv));
  // References are equal when their addresses are, whatever their type codes.
  if (isReferenceLike(ca) && isReferenceLike(cb)) {
    std::int32_t pa = a.payloadLong(), pb = b.payloadLong();
    auto emptyString = [](short code, const Any &v) {
      return code == kQelTypeString && v.payload() && *static_cast<const char *>(v.payloadPointer()) == 0;
    };
    // An empty string counts as address 0 and so equals NIL. One side at most can be a string
    // here, since string pairs were settled above, hence the else.
    if (emptyString(ca, a))
      pa = 0;
    else if (emptyString(cb, b))
      pb = 0;
    return compareLongs(pa, pb);
  }
  // At least one side is neither number, string nor reference, so this conversion raises the
  // error.
  return compareDoubles(Qel_AnyToDouble(av), Qel_AnyToDouble(bv));
}

// ---- Reading declared memory ---------------------------------------------

double Qel_RuntimeAny(const void *address, short declared) {
  auto read32 = [address] {
    std::uint32_t v;
    std::memcpy(&v, address, sizeof v);
    return v;
  };
  int id = Qel_TypeIdentifier(declared);
  // Tests declared rather than the bare id, as an array of an enumeration must go on to the
  // pointer case below.
  if (Qel_IsEnumType(declared))
    return Qel_EnumToAny(static_cast<std::int32_t>(read32()), declared);
  // Pointer slots of language data are 32-bit low addresses.
  if (Qel_TypeHasArrayBits(declared) || declared == kQelTypeInternal || declared == kQelTypeUnknown ||
      declared == kQelTypeString || declared == kQelTypeProc || Qel_IsClassType(id))
    return Any::tagged(declared, read32()).getAny();
  switch (id) {
  case kQelTypeChar: return Any(*static_cast<const char *>(address)).getAny();
  case kQelTypeShort: {
    short s;
    std::memcpy(&s, address, sizeof s);
    return Any(s).getAny();
  }
  case kQelTypeLong: return Any(static_cast<std::int32_t>(read32())).getAny();
  // The four bytes are tagged as they stand, with no floating-point conversion between.
  case kQelTypeFloat: return Any::tagged(kQelTypeFloat, read32()).getAny();
  case kQelTypeDouble:
  // These two take eight bytes where the other kinds take four or fewer. An Any slot brings its
  // own type code, so declared is not applied to it.
  case kQelTypeAny: return fromSlot(address).getAny();
  default: Qel_Assert("any", __LINE__);
  }
}

// Gives the same answer as Any::typeID with a nonzero flag.
short Qel_AnyDynType(Any value) { return dynamicType(value, kQelTypeAny); }
