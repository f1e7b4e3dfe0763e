// The dynamic value: layout, conversions, stepping and comparison.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "corelang/any.h"
#include "corelang/array.h"
#include "lowmem/lowregion.h"
#include "valuetest.h"

namespace {

// Checks the 8-byte dynamic value: an ordinary double is stored as it is, while other types sit in
// a NaN pattern with a type code and a 32-bit payload. The tests build values with the Any
// constructors or str(), and bits() hands the raw pattern on as a double, the form in which the
// runtime's conversion and comparison functions take it. Results are compared by value or by whole
// bit pattern, and refused conversions by the error text that raised() returns. The tests share no
// variables, so they can run in any order.
double bits(Any a) { return a.getAny(); }

Any str(const char *text) { return Any(text); }

TEST(AnyLayout, DoublesAreUntaggedAndTaggedValuesCarryTypeAndPayload) {
  // The volatile read stops the compiler from folding zero / zero. The resulting NaN must still
  // count as an untagged double, although tagged values are NaNs too.
  volatile double zero = 0.0;
  for (double d : {0.0, -1.5, zero / zero}) {
    Any a(d);
    EXPECT_FALSE(a.isTagged());
    EXPECT_EQ(a.typeCode(), kQelTypeDouble);
  }
  Any five = Any::tagged(kQelTypeLong, 5);
  unsigned char raw[8];
  std::memcpy(raw, &five, 8);
  // Lowest byte first: four payload bytes hold 5, the next two hold type code 12, and the top two
  // are 0xFFFF. Those top bits set the sign and the whole exponent, which is why the value reads
  // below as a negative NaN.
  const unsigned char expected[8] = {5, 0, 0, 0, 12, 0, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(raw, expected, 8), 0);
  EXPECT_TRUE(std::isnan(five.getAny()));
  EXPECT_TRUE(std::signbit(five.getAny()));
  EXPECT_EQ(Qel_AnyToLong(five.getAny()), 5);
  EXPECT_TRUE(Any().isNil());
  // A char is sign-extended to fill the 32-bit payload, so -3 becomes 0xFFFFFFFD and not 0xFD.
  EXPECT_EQ(Any(static_cast<char>(-3)).payload(), 0xFFFFFFFDu);
  EXPECT_EQ(Any(static_cast<short>(-2)).typeCode(), kQelTypeShort);
  // The type code field is 16 bits wide, so 0x123456 keeps just its low part, 0x3456.
  EXPECT_EQ(Qel_EnumToAnyVar(7, 0x123456).typeCode(), 0x3456);
}

TEST(AnyLayout, ForeignTextIsCopiedIntoTheLowRegion) {
  static const char literal[] = "outside";
  // The payload has room for a 32-bit address only, so text stored elsewhere must be copied into
  // the low region before it can be held.
  Any a(literal);
  ASSERT_EQ(a.typeCode(), kQelTypeString);
  EXPECT_TRUE(lowmem::contains(a.payloadPointer()));
  EXPECT_STREQ(static_cast<char *>(a.payloadPointer()), "outside");
  char *low = Qel_CopyString("inside");
  // Text already in the low region is held by its own address, without a second copy.
  EXPECT_EQ(Any(low).payloadPointer(), low);
}

// Fractions are cut towards zero, so -2.7 gives -2 and not -3. 1e12 does not fit in 32 bits and
// yields INT_MIN instead of an error.
TEST(AnyConvert, ToLong) {
  struct Case {
    Any value;
    std::int32_t expected;
  } cases[] = {
      {Any(-2.7), -2},      {Any(2.7), 2},  {str("12"), 12},
      {Any(3.9f), 3},       {Any('A'), 65}, {Any(static_cast<short>(-7)), -7},
      {Any(1e12), INT_MIN},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Qel_AnyToLong(bits(c.value)), c.expected);
  EXPECT_EQ(raised([] { Qel_AnyToLong(bits(Any())); }),
            "Cannot convert Any variable of type unknown to long");
  // Promotion is stricter than conversion: a double is refused even when it is whole, while a char
  // still passes.
  EXPECT_EQ(raised([] { Qel_AnyPromoteToLong(bits(Any(1.0))); }),
            "Cannot promote Any variable of type double to long");
  EXPECT_EQ(Qel_AnyPromoteToLong(bits(Any('x'))), 'x');
}

TEST(AnyConvert, ToDouble) {
  EXPECT_EQ(Qel_AnyToDouble(bits(Any(2.5f))), 2.5);
  EXPECT_EQ(Qel_AnyToDouble(bits(Any(-4))), -4.0);
  EXPECT_EQ(Qel_AnyToDouble(bits(str("1.25"))), 1.25);
  EXPECT_EQ(raised([] { Qel_AnyToDouble(bits(Any())); }),
            "Cannot convert Any variable of type unknown to double");
}

// The two truth tests differ on text. Logical asks whether there is any text, so "0" is 1; boolean
// reads the text as a number, so "0" is 0 and empty text raises an error.
TEST(AnyConvert, LogicalAndBoolean) {
  EXPECT_EQ(Qel_AnyToLogical(bits(str("0"))), 1);
  EXPECT_EQ(Qel_AnyToLogical(bits(str(""))), 0);
  EXPECT_EQ(Qel_AnyToBoolean(bits(str("0"))), 0);
  EXPECT_EQ(Qel_AnyToBoolean(bits(str("3"))), 1);
  EXPECT_EQ(raised([] { Qel_AnyToBoolean(bits(str(""))); }),
            "Attempt to convert invalid text \"\" to a long");
  volatile double zero = 0.0;
  // NaN counts as false here, whereas a plain C++ conversion to bool would make it true.
  EXPECT_EQ(Qel_AnyToBoolean(zero / zero), 0);
  EXPECT_EQ(Qel_AnyToBoolean(bits(Any(0.0f))), 0);
  EXPECT_EQ(Qel_AnyToBoolean(bits(Any())), 0);
  cQelObject *object = cQelObject::create();
  // An untyped pointer reads as false and converts to a null object.
  Any untyped = Qel_PointerToAnyVar(object);
  EXPECT_EQ(Qel_AnyToBoolean(bits(untyped)), 0);
  EXPECT_EQ(Qel_AnyToPointer(bits(untyped), kQelTypeObject), nullptr);
  // Asking for the unknown type is the way to get the raw address back from an untyped pointer.
  EXPECT_EQ(Qel_AnyToPointer(bits(untyped), kQelTypeUnknown), reinterpret_cast<char *>(object));
  EXPECT_EQ(Qel_AnyToBoolean(bits(Any(kQelTypeObject, object))), 1);
}

TEST(AnyConvert, ToPointer) {
  Any text = str("hey");
  // Converting text to a char array builds a new array of the characters without the terminator,
  // so "hey" has extent 3.
  auto *chars = reinterpret_cast<cQelArray *>(Qel_AnyToPointer(bits(text), kQelCharArray1));
  ASSERT_NE(chars, nullptr);
  EXPECT_NE(reinterpret_cast<char *>(chars), static_cast<char *>(text.payloadPointer()));
  EXPECT_EQ(chars->mElementType, kQelTypeChar);
  ASSERT_EQ(chars->mNext[0], 3);
  EXPECT_EQ(chars->getChar(2), 'y');

  EXPECT_EQ(raised([&] { Qel_AnyToPointer(bits(text), kQelTypeObject); }),
            "Cannot convert Any variable of type " + typeNameOf(kQelTypeString) + " to type " +
                typeNameOf(kQelTypeObject));
  // Numbers are not formatted as text by this conversion; the request is refused.
  EXPECT_EQ(raised([] { Qel_AnyToPointer(bits(Any(1)), kQelTypeString); }),
            "Cannot convert Any variable of type long to type string");

  cQelArray *longs = Qel_Array(kQelTypeLong, 2);
  Any array(kQelLongArray1, longs);
  // A typed array also satisfies the general array type, and the same array comes back, not a
  // copy.
  EXPECT_EQ(Qel_AnyToPointer(bits(array), kQelTypeArray), reinterpret_cast<char *>(longs));
  // An array held as its class is recognised by its element type.
  Any asClass(kQelTypeArray, longs);
  EXPECT_EQ(Qel_AnyToPointer(bits(asClass), kQelLongArray1), reinterpret_cast<char *>(longs));
  // A null object reference converts to null for an array type instead of raising a type mismatch.
  EXPECT_EQ(Qel_AnyToPointer(bits(Any(kQelTypeObject, static_cast<cQelObject *>(nullptr))), kQelTypeArray),
            nullptr);
}

TEST(AnyStep, IncrementAndDecrementWrapInTheirWidth) {
  struct Case {
    Any before;
    Any after;
  } cases[] = {
      {Any(static_cast<char>(127)), Any(static_cast<char>(-128))},
      {Any(static_cast<short>(32767)), Any(static_cast<short>(-32768))},
      {Any(INT_MAX), Any(INT_MIN)},
      {Any(1.5f), Any(2.5f)},
      {Any(-0.5), Any(0.5)},
  };
  for (Case &c : cases) {
    // Work on a copy, so that c.before stays intact for the check after the decrement.
    Any slot = c.before;
    Qel_IncAny(&slot);
    // Comparing whole patterns checks the type code and the sign extension as well as the number.
    // For a char, 127 + 1 wraps to -128, and the step down returns to 127.
    EXPECT_EQ(slot.bits(), c.after.bits());
    Qel_DecAny(&slot);
    EXPECT_EQ(slot.bits(), c.before.bits());
  }
  Any text = str("s");
  EXPECT_EQ(raised([&] { Qel_IncAny(&text); }), "Attempt to increment an Any variable of type string");
  Any nil;
  EXPECT_EQ(raised([&] { Qel_DecAny(&nil); }), "Attempt to decrement an Any variable of type unknown");
}

// With equalityOnly set, a nonzero result need not be an ordering: nil against 0 gives -1
// whichever side nil is on. Nil equals empty text, and mixed numeric types compare by value, so 1
// against 2.5 gives -1.
TEST(AnyCompare, Table) {
  cQelObject *a = cQelObject::create();
  cQelObject *b = cQelObject::create();
  volatile double zero = 0.0;
  struct Case {
    Any x, y;
    short equalityOnly;
    short expected;
  } cases[] = {
      {Any(), str(""), 1, 0},          {str(""), Any(), 1, 0},
      {Any(), Any(0), 1, -1},          {Any(0), Any(), 1, -1},
      {Any('\3'), Any(3), 1, 0},       {Any(1), Any(2.5), 0, -1},
      {Any(2.5f), Any(2), 0, 1},       {Any(zero / zero), Any(1.0), 0, -1},
      {str("abc"), str("abd"), 0, -1}, {str("b"), str("a"), 1, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Qel_CompareAnys(bits(c.x), bits(c.y), c.equalityOnly), c.expected)
        << c.x.typeCode() << " vs " << c.y.typeCode();
  // Objects compare by identity once their class is registered.
  if (Qel_IsClassType(kQelTypeObject)) {
    Any none(kQelTypeObject, static_cast<cQelObject *>(nullptr));
    EXPECT_EQ(Qel_CompareAnys(bits(Any(kQelTypeObject, a)), bits(Any(kQelTypeObject, a)), 1), 0);
    EXPECT_NE(Qel_CompareAnys(bits(Any(kQelTypeObject, a)), bits(Any(kQelTypeObject, b)), 1), 0);
    EXPECT_EQ(Qel_CompareAnys(bits(none), bits(Any()), 1), 0);
    EXPECT_EQ(Qel_CompareAnys(bits(none), bits(str("")), 1), 0);
  }
  // Arrays are reference-like whatever is registered.
  cQelArray *array = Qel_Array(kQelTypeLong, 1);
  EXPECT_EQ(Qel_CompareAnys(bits(Any(kQelLongArray1, array)), bits(Any(kQelLongArray1, array)), 1), 0);
  EXPECT_EQ(Qel_CompareAnys(bits(Any(kQelLongArray1, static_cast<cQelObject *>(nullptr))), bits(Any()), 1),
            0);
  EXPECT_EQ(raised([] { Qel_CompareAnys(bits(str("a")), bits(Any(1)), 0); }),
            "Attempt to compare string with long data");
  // The message names the string first even when it is the second operand, and asking for equality
  // only does not avoid the error.
  EXPECT_EQ(raised([] { Qel_CompareAnys(bits(Any(1.0)), bits(str("a")), 1); }),
            "Attempt to compare string with double data");
  // NIL in an ordering against a number fails in the double conversion.
  EXPECT_EQ(raised([] { Qel_CompareAnys(bits(Any()), bits(Any(1)), 0); }),
            "Cannot convert Any variable of type unknown to double");
  EXPECT_TRUE(Any(2).isGreater(Any(1.5)));
  EXPECT_TRUE(str("x").isEqual(str("x")));
}

TEST(AnyRuntime, ReadsDeclaredMemory) {
  unsigned char byte = 0xFF;
  // The byte 0xFF is read as a signed char, so it arrives as -1.
  EXPECT_EQ(Any(Qel_RuntimeAny(&byte, kQelTypeChar)).bits(), Any(static_cast<char>(-1)).bits());
  float f = 1.25f;
  EXPECT_EQ(Any(Qel_RuntimeAny(&f, kQelTypeFloat)).bits(), Any(1.25f).bits());
  double d = 6.5;
  EXPECT_EQ(Qel_RuntimeAny(&d, kQelTypeDouble), 6.5);
  Any slot = str("k");
  EXPECT_EQ(Any(Qel_RuntimeAny(&slot, kQelTypeAny)).bits(), slot.bits());
  cQelArray *array = Qel_Array(kQelTypeDouble, 1, 1);
  // Declared memory holds an array reference as a 32-bit low address, so the test reads from such
  // a word and not from a C++ pointer.
  std::uint32_t word = lowmem::toLow32(array);
  Any read(Qel_RuntimeAny(&word, static_cast<short>(0x800E)));
  // The cast is needed because type codes are signed shorts: 0x800E becomes -32754 and would not
  // equal the plain int 32782.
  EXPECT_EQ(read.typeCode(), static_cast<short>(0x800E));
  EXPECT_EQ(read.payloadPointer(), array);
  // Only the start of the assertion text is fixed; the rest may change freely.
  EXPECT_EQ(raised([&] { Qel_RuntimeAny(&d, kQelTypeVoid); }).rfind("Assert failed in any", 0), 0u);
}

TEST(AnyRuntime, DynamicType) {
  EXPECT_EQ(Qel_AnyDynType(Any()), kQelTypeUnknown);
  EXPECT_EQ(Qel_AnyDynType(Any(1.0)), kQelTypeDouble);
  cQelArray *grid = Qel_Array(kQelTypeDouble, 2, 2);
  // The tag says just "array"; the exact code comes from the array itself, here two dimensions of
  // double.
  EXPECT_EQ(Qel_AnyDynType(Any(kQelTypeArray, grid)), static_cast<short>(0x800E));
  cQelObject *object = cQelObject::create();
  EXPECT_EQ(Qel_AnyDynType(Any(kQelTypeObject, object)), kQelTypeObject);
  Any nullObject(kQelTypeObject, static_cast<cQelObject *>(nullptr));
  // A null object has no class to ask, so its dynamic type is Any, while typeID(0) still reports
  // the tagged type.
  EXPECT_EQ(Qel_AnyDynType(nullObject), kQelTypeAny);
  EXPECT_EQ(nullObject.typeID(0), kQelTypeObject);
}

} // namespace
