// Typed arrays: creation, expansion, resizing, bounds, sorting, conversion,
// string copies, copies and the interpreter's element steps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "corelang/array.h"
#include "lowmem/lowregion.h"
#include "valuetest.h"

namespace {

// Tests typed arrays of one to three dimensions through creation, growth, shrinking, bounds
// errors, sorting, conversion and copying. The helpers longs() and chars() build small
// one-dimensional inputs, and expected failures are compared with the text that raised() returns.
// Extents are read from mNext, where an unused dimension is 0, and assigning through set() can
// enlarge an array while reading through a getter cannot. The last tests drive the interpreter's
// element steps: they lay out an array reference, subscripts and a negative end marker on a
// private stack, point gQel_SP at its top slot and check what is left there.
constexpr char kIllegalResize[] = "Illegal array dimensions specified for re-sizing array";

// The extent is fixed by the number of values, and each one is written through the reference that
// getLong returns. An empty list gives an array of extent 0.
cQelArray *longs(std::vector<std::int32_t> values) {
  cQelArray *a = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
    a->getLong(static_cast<std::int32_t>(i)) = values[i];
  return a;
}

// Copies exactly n bytes, so embedded zeros survive and no terminator is added. The caller must
// supply at least n readable bytes.
cQelArray *chars(const char *bytes, std::int32_t n) {
  cQelArray *a = Qel_Array(kQelTypeChar, n);
  std::memcpy(a->mBody, bytes, static_cast<std::size_t>(n));
  return a;
}

TEST(ArrayCreate, ZeroExtentMakesAnEmptyArray) {
  // With four numbers the first is the dimension count and the rest are extents, so this asks for
  // 5 by 0. One zero extent empties the whole array, and the stored first extent becomes 0 as
  // well, not 5.
  cQelArray *a = Qel_Array(kQelTypeLong, 2, 5, 0, 0);
  EXPECT_EQ(a->typeID(), kQelTypeArray);
  EXPECT_EQ(a->mNext[0], 0);
  EXPECT_EQ(a->mNext[1], 0);
  EXPECT_TRUE(a->isEmpty());
  EXPECT_EQ(a->nElements(), 0);
  EXPECT_EQ(raised([] { Qel_Array(kQelTypeLong, 2, 3, -1, 0); }),
            "Illegal second dimension [-1] for array creation");
  EXPECT_EQ(raised([] { Qel_Array(kQelTypeLong, -4); }), "Illegal first dimension [-4] for array creation");
  EXPECT_EQ(raised([] { Qel_Array(kQelTypeVoid, 1); }).rfind("Assert failed in array", 0), 0u);
}

TEST(ArrayCreate, FreshElementsAndInitialisers) {
  cQelArray *strings = Qel_Array(kQelTypeString, 2);
  // Fresh string elements all hold the shared empty string, so this compares addresses, not text.
  EXPECT_EQ(strings->getString(1), gQel_NullString);
  cQelArray *anys = Qel_Array(kQelTypeAny, 2);
  EXPECT_TRUE(anys->getAny(0).isNil());
  // The extent 5 comes first, then the count 3 and the three values. Elements 3 and 4 get no value
  // and stay 0.
  cQelArray *init = Qel_InitArray(kQelTypeLong, 5, 3, 7, 8, 9);
  ASSERT_EQ(init->mNext[0], 5);
  EXPECT_EQ(init->getLong(2), 9);
  EXPECT_EQ(init->getLong(4), 0);
  // With extent 0 the two supplied values still get room, so element 1 can be read.
  cQelArray *floats = Qel_InitArray(kQelTypeFloat, 0, 2, 1.5, 2.5);
  EXPECT_EQ(floats->getFloat(1), 2.5f);
  char a[] = "one", b[] = "two";
  // The null pointer ends the list and does not become an element, so the array has extent 2.
  char *vector[] = {a, b, nullptr};
  cQelArray *args = Qel_StringsToArray(vector);
  ASSERT_EQ(args->mNext[0], 2);
  EXPECT_STREQ(args->getString(1), "two");
  // The local buffers lie outside the low region, so their text must have been copied into it.
  EXPECT_TRUE(lowmem::contains(args->getString(1)));
}

TEST(ArrayExpand, AssigningPastTheEndGrows) {
  cQelArray *a = Qel_Array(kQelTypeLong, 0);
  // Index 10 needs extent 11, and the ten skipped elements must read as 0.
  a->set(42, 10);
  ASSERT_EQ(a->mNext[0], 11);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(a->getLong(i), 0);
  EXPECT_EQ(a->getLong(10), 42);
}

TEST(ArrayExpand, OverExpansionAppliesOnlyToAutomaticGrowth) {
  cQelArray *a = Qel_Array(kQelTypeLong, 10);
  a->overExpandSet(50);
  a->expandFlagsSet(1, 0, 0);
  // Index 10 needs 11 elements, but the 50 percent allowance is taken on the old extent: 10 + 5 =
  // 15.
  a->set(1, 10);
  EXPECT_EQ(a->mNext[0], 15);
  cQelArray *b = Qel_Array(kQelTypeLong, 10);
  b->overExpandSet(50);
  b->expandFlagsSet(1, 0, 0);
  // An explicit expand takes the highest subscript wanted, not a size. It gives exactly 11, with
  // the same allowance and flags set.
  b->expand(10, -1, -1);
  EXPECT_EQ(b->mNext[0], 11);
  // A negative percentage is stored as 0.
  b->overExpandSet(-3);
  EXPECT_EQ(b->overExpand(), 0);
}

TEST(ArrayExpand, SubscriptForAMissingDimensionIsIllegal) {
  cQelArray *a = Qel_Array(kQelTypeLong, 5);
  // Even subscript 0 is refused when the array lacks that dimension; growth does not add
  // dimensions.
  EXPECT_EQ(raised([&] { a->set(1, 2, 0); }), kIllegalResize);
  cQelArray *empty = Qel_Array(kQelTypeLong, 2, 0, 0, 0);
  // An empty array has no extents to fall back on, so each of its dimensions needs a real
  // subscript before it can grow.
  EXPECT_EQ(raised([&] { Qel_ExpandArray(empty, 1, -1, -1, 1); }),
            "Illegal second subscript [-1] for expanding empty array");
}

TEST(ArrayExpand, GrowingKeepsCellsAndFillsNewOnes) {
  cQelArray *a = Qel_Array(kQelTypeString, 2, 2);
  const char *names[2][2] = {{"a", "b"}, {"c", "d"}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      a->set(names[i][j], i, j);
  // Highest subscripts 2 and 2 turn 2 by 2 into 3 by 3. The four old cells must be found under
  // their old subscripts, and the five new ones must hold the shared empty string.
  a->expand(2, 2, -1);
  ASSERT_EQ(a->mNext[0], 3);
  ASSERT_EQ(a->mNext[1], 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i < 2 && j < 2)
        EXPECT_STREQ(a->getString(i, j), names[i][j]);
      else
        EXPECT_EQ(a->getString(i, j), gQel_NullString);
    }
}

TEST(ArrayExpand, CharArrayGrowsInPlaceWithinAWord) {
  cQelArray *a = chars("abcde", 5);
  char *body = a->mBody;
  // A body of five chars has room for eight, so index 7 fits without moving it and code holding
  // mBody stays valid. Index 8 needs a ninth byte and moves the body.
  a->set('z', 7);
  EXPECT_EQ(a->mBody, body);
  EXPECT_EQ(a->mNext[0], 8);
  EXPECT_EQ(a->getChar(5), 0);
  EXPECT_EQ(a->getChar(7), 'z');
  a->set('y', 8);
  EXPECT_NE(a->mBody, body);
  EXPECT_EQ(a->getChar(0), 'a');
}

TEST(ArrayResize, ContractAndAdjust) {
  cQelArray *one = longs({1, 2, 3});
  // Contract also takes highest subscripts, so -1 for the only dimension leaves nothing.
  one->contract(-1, -1, -1);
  EXPECT_TRUE(one->isEmpty());
  EXPECT_EQ(one->mNext[0], 0);

  cQelArray *grid = Qel_Array(kQelTypeLong, 5, 4);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      grid->getLong(i, j) = i * 10 + j;
  // Highest row 2 keeps three of the five rows, while -1 leaves the second dimension at 4.
  grid->contract(2, -1, -1);
  ASSERT_EQ(grid->mNext[0], 3);
  ASSERT_EQ(grid->mNext[1], 4);
  EXPECT_EQ(grid->getLong(2, 3), 23);

  cQelArray *adjusted = longs({4, 5});
  // Unlike expand and contract, adjustSize takes changes in extent: 2 + 2 = 4.
  adjusted->adjustSize(2, 0, 0);
  ASSERT_EQ(adjusted->mNext[0], 4);
  EXPECT_EQ(adjusted->getLong(1), 5);
  EXPECT_EQ(raised([&] { adjusted->adjustSize(0, 1, 0); }), kIllegalResize);
  // Taking away the full extent empties the array, and the next call shows that it can grow again
  // from 0.
  adjusted->adjustSize(-4, 0, 0);
  EXPECT_TRUE(adjusted->isEmpty());
  adjusted->adjustSize(3, 0, 0);
  EXPECT_EQ(adjusted->mNext[0], 3);
}

TEST(ArrayResize, ThreeDimensionsKeepEveryCell) {
  cQelArray *cube = Qel_Array(kQelTypeShort, 2, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        cube->getShort(i, j, k) = static_cast<short>(100 * i + 10 * j + k);
  // Highest subscripts 2, 1 and 2 give extents 3, 2 and 3, hence 18 cells. Only the first and
  // third dimensions grow, so the check below needs no condition on j.
  cube->expand(2, 1, 2);
  ASSERT_EQ(cube->nElements(), 3 * 2 * 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(cube->getShort(i, j, k), i < 2 && k < 2 ? 100 * i + 10 * j + k : 0);
  // This leaves 1 by 1 by 3: the -1 keeps the third extent while the others shrink to 1. Cell
  // (0,0,1) keeps its value 1.
  cube->contract(0, 0, -1);
  ASSERT_EQ(cube->nElements(), 3);
  EXPECT_EQ(cube->getShort(0, 0, 1), 1);
}

TEST(ArrayResize, ChangeDimensionalityAndQueries) {
  cQelArray *a = longs({1, 2, 3});
  // The added dimension gets extent 1, so three elements become 3 by 1 and element 2 is now (2,0).
  Qel_ArrayChangeDimensionality(a, 2);
  EXPECT_EQ(a->mDimensionality, 2);
  EXPECT_EQ(a->mNext[1], 1);
  EXPECT_EQ(a->getLong(2, 0), 3);
  Qel_ArrayChangeDimensionality(a, 1);
  EXPECT_EQ(a->mNext[1], 0);
  cQelArray *wide = Qel_Array(kQelTypeLong, 2, 3);
  // A dimension can be dropped when its extent is 1, as above; dropping one of extent 3 would lose
  // cells, so it is refused.
  EXPECT_EQ(raised([&] { Qel_ArrayChangeDimensionality(wide, 1); }),
            "Illegal attempt to change array dimensions");
  EXPECT_EQ(raised([&] { Qel_ArrayChangeDimensionality(wide, 4); }), "Illegal array dimension 4");
  // The argument counts dimensions from 1, and the result is the highest subscript, not the
  // extent: 3 - 1 = 2.
  EXPECT_EQ(wide->top(2), 2);
  EXPECT_EQ(raised([&] { wide->top(4); }), "invalid dimension argument to Array::Top (4)");
  cQelArray *dims = wide->dimensions();
  EXPECT_EQ(dims->getLong(0), 2);
  EXPECT_EQ(dims->getLong(1), 3);
  EXPECT_EQ(dims->getLong(2), 0);
  // The size is in bytes: 2 * 3 longs of 4 bytes each.
  EXPECT_EQ(wide->GetArraySize(), 24);
  wide->expandFlagsSet(1, 1, 1);
  // The request for the third dimension is dropped because this array has only two.
  EXPECT_EQ(wide->flags(), kQelArrayExpand1 | kQelArrayExpand2);
}

TEST(ArrayBounds, NegativeAndHighSubscriptsRaise) {
  cQelArray *a = longs({1, 2, 3});
  const std::string oneD = "Array-reference [-1] out of bounds; array dimensions [3]";
  EXPECT_EQ(raised([&] { a->getLong(-1); }), oneD);
  // A set past the end grows the array, but a negative subscript is an error for writing just as
  // for reading.
  EXPECT_EQ(raised([&] { a->set(9, -1); }), oneD);
  EXPECT_EQ(raised([&] { a->getLong(3); }), "Array-reference [3] out of bounds; array dimensions [3]");
  cQelArray *grid = Qel_Array(kQelTypeDouble, 2, 2);
  EXPECT_EQ(raised([&] { grid->getDouble(0, -2); }),
            "Array-reference [0,-2] out of bounds; array dimensions [2,2]");
  EXPECT_EQ(raised([&] { grid->set(1.0, -1, 0); }),
            "Array-reference [-1,0] out of bounds; array dimensions [2,2]");
  cQelArray *cube = Qel_Array(kQelTypeLong, 1, 1, 1);
  EXPECT_EQ(raised([&] { cube->getLong(0, 0, -1); }),
            "Array-reference [0,0,-1] out of bounds; array dimensions [1,1,1]");
  cQelArray *empty = Qel_Array(kQelTypeLong, 0);
  EXPECT_EQ(raised([&] { empty->getLong(0); }), "Array-reference [0] out of bounds; array dimensions [0]");
  EXPECT_EQ(raised([&] { Qel_ArrayAccessError(a, -1, -1, -1); }), "<none>");
}

// Each request goes past what a signed 32-bit size can hold, and must be refused before the sum
// can wrap. Index INT32_MAX, for instance, would need extent 2147483648.
TEST(ArrayBounds, SizesBeyondALongAreRefused) {
  cQelArray *a = longs({1});
  EXPECT_EQ(raised([&] { a->set(1, INT32_MAX); }), kIllegalResize);
  EXPECT_EQ(raised([&] { a->adjustSize(INT32_MAX, 0, 0); }), kIllegalResize);
  // The extent itself fits in 32 bits here; the byte size at 8 bytes a double does not.
  EXPECT_EQ(raised([] { Qel_Array(kQelTypeDouble, INT32_MAX); }), kIllegalResize);
  cQelArray *c = chars("ab", 2);
  // Two characters at offset 2147483646 would end at 2147483648, one more than INT32_MAX.
  EXPECT_EQ(raised([&] { c->copyFromString(Qel_CopyString("xy"), INT32_MAX - 1, 0, -1); }), kIllegalResize);
  EXPECT_EQ(raised([&] { c->copyFromArray(c, 0, INT32_MAX - 1, 2); }), kIllegalResize);
  // The refused calls must leave the arrays as they were.
  EXPECT_EQ(a->mNext[0], 1);
  EXPECT_EQ(c->mNext[0], 2);
}

TEST(ArraySort, ValuesRowsAndAnys) {
  cQelArray *rows = Qel_Array(kQelTypeLong, 3, 2);
  const int data[3][2] = {{5, 50}, {1, 10}, {3, 30}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      rows->getLong(i, j) = data[i][j];
  // A two-dimensional array is ordered by its first column and whole rows move together, so 50, 10
  // and 30 follow their keys 5, 1 and 3.
  rows->sort(1, nullptr, 0);
  EXPECT_EQ(rows->getLong(0, 1), 10);
  EXPECT_EQ(rows->getLong(1, 1), 30);
  EXPECT_EQ(rows->getLong(2, 1), 50);

  cQelArray *anys = Qel_Array(kQelTypeAny, 3);
  anys->set(Any(3), 0);
  anys->set(Any(1), 1);
  anys->set(Any(2.5), 2);
  // A first argument of 0 sorts downwards. Longs and doubles in one Any array are compared as
  // numbers (3, 2.5, 1), and an empty field name is accepted here just like a null one.
  anys->sort(0, gQel_NullString, 0);
  EXPECT_EQ(anys->getAny(0).bits(), Any(3).bits());
  EXPECT_EQ(anys->getAny(2).bits(), Any(1).bits());
  anys->set(Any(Qel_CopyString("x")), 1);
  EXPECT_EQ(raised([&] { anys->sort(1, nullptr, 0); }),
            "Array of Any contains varying datatypes; sorting not allowed");

  cQelArray *words = Qel_Array(kQelTypeString, 4);
  const char *text[] = {"b", "A", "a", "B"};
  for (int i = 0; i < 4; ++i)
    words->set(text[i], i);
  // The cast picks the text overload. A null string is distinct from the empty one and sorts
  // before any text, so it comes first upwards and last downwards.
  words->set(static_cast<const char *>(nullptr), 3);
  words->sort(1, nullptr, 0);
  EXPECT_EQ(words->getString(0), nullptr);
  EXPECT_STREQ(words->getString(1), "A");
  EXPECT_STREQ(words->getString(3), "b");
  words->sort(0, nullptr, 1);
  EXPECT_EQ(words->getString(3), nullptr);

  cQelArray *objects = Qel_Array(kQelTypeObject, 2);
  if (Qel_IsClassType(kQelTypeObject)) {
    EXPECT_EQ(raised([&] { objects->sort(1, nullptr, 0); }),
              "Field name must be specified when sorting array of complex types");
  }
  cQelArray *procs = Qel_Array(kQelTypeProc, 2);
  EXPECT_EQ(raised([&] { procs->sort(1, nullptr, 0); }),
            "Sorting by " + typeNameOf(kQelTypeProc) + " type not supported");
}

// Plain longs and doubles are sorted as values; Anys go through the keyed
// sort. Both must give the same order, NaNs, signed zeros and ties included.
TEST(ArraySort, ValuesSortLikeKeyedSort) {
  const double nan = std::nan("");
  std::vector<double> values;
  unsigned x = 12345;
  for (int i = 0; i < 1000; ++i) {
    // A fixed seed and unsigned wraparound give the same sequence on every run, so a failure can
    // be repeated.
    x = x * 1103515245u + 12345u;
    // Index 0 meets both conditions and becomes NaN, as that test comes first. The other values
    // run from -100 to 99, so 1000 of them are bound to contain ties.
    values.push_back(i % 97 == 0 ? nan : i % 89 == 0 ? -0.0 : static_cast<double>((x >> 16) % 200) - 100);
  }
  // A positive zero joins the negative ones, so the order between the two can be checked.
  values[3] = 0.0;
  for (int ascending : {1, 0}) {
    cQelArray *doubles = Qel_Array(kQelTypeDouble, static_cast<int>(values.size()));
    cQelArray *longValues = Qel_Array(kQelTypeLong, static_cast<int>(values.size()));
    cQelArray *anyDoubles = Qel_Array(kQelTypeAny, static_cast<int>(values.size()));
    cQelArray *anyLongs = Qel_Array(kQelTypeAny, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Converting NaN to int is undefined in C++, so those places get a fixed 7 instead.
      const int asLong = std::isnan(values[i]) ? 7 : static_cast<int>(values[i]);
      doubles->set(values[i], static_cast<int>(i));
      anyDoubles->set(Any(values[i]), static_cast<int>(i));
      longValues->getLong(static_cast<int>(i)) = asLong;
      anyLongs->set(Any(asLong), static_cast<int>(i));
    }
    doubles->sort(ascending, nullptr, 0);
    anyDoubles->sort(ascending, nullptr, 0);
    longValues->sort(ascending, nullptr, 0);
    anyLongs->sort(ascending, nullptr, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int at = static_cast<int>(i);
      double want = anyDoubles->getAny(at).getDouble();
      double got = doubles->getDouble(at);
      // Bytes are compared because == would reject equal NaNs and accept 0.0 for -0.0, hiding a
      // difference in order.
      ASSERT_EQ(std::memcmp(&want, &got, sizeof got), 0) << "double " << i << " ascending " << ascending;
      ASSERT_EQ(longValues->getLong(at), anyLongs->getAny(at).payloadLong())
          << "long " << i << " ascending " << ascending;
    }
  }
}

TEST(ArrayConvert, ElementWiseAndRelabelled) {
  cQelArray *a = longs({1, -2});
  cQelArray *d = Qel_ArrayConvert(a, Qel_MakeArrayCode(kQelTypeDouble, 1));
  ASSERT_NE(d, a);
  EXPECT_EQ(d->mElementType, kQelTypeDouble);
  EXPECT_EQ(d->getDouble(1), -2.0);
  // When the type already matches, the same array comes back, so a caller that needs its own copy
  // cannot rely on this call.
  EXPECT_EQ(Qel_ArrayConvert(a, kQelLongArray1), a);
  cQelArray *s = Qel_ArrayConvert(a, Qel_MakeArrayCode(kQelTypeString, 1));
  EXPECT_STREQ(s->getString(1), "-2");
  // Conversion changes the element type, never the number of dimensions.
  EXPECT_EQ(raised([&] { Qel_ArrayConvert(a, Qel_MakeArrayCode(kQelTypeDouble, 2)); }),
            "Attempt to convert type " + typeNameOf(kQelLongArray1) + " to " +
                typeNameOf(Qel_MakeArrayCode(kQelTypeDouble, 2)));
}

TEST(ArrayText, CopyToString) {
  cQelArray *a = chars("abc\0de", 6);
  // A count of -1 copies up to the first zero byte, so "de" behind it is left out.
  EXPECT_STREQ(a->copyToString(0, -1), "abc");
  EXPECT_STREQ(a->copyToString(1, 1), "b");
  EXPECT_EQ(a->copyToString(0, 0), gQel_NullString);
  // A count beyond the end is cut to what is there, but an offset equal to the size is an error,
  // as the next check shows.
  EXPECT_STREQ(a->copyToString(4, 10), "de");
  EXPECT_EQ(raised([&] { a->copyToString(6, 1); }),
            "copyToString error: array is of size 6 but array offset specified is 6");
  EXPECT_EQ(raised([&] { a->copyToString(-1, 1); }),
            "copyToString error: array is of size 6 but array offset specified is -1");
  EXPECT_EQ(raised([&] { a->copyToString(0, -2); }), "copyToString error: bad character count -2");
  cQelArray *l = longs({1});
  EXPECT_EQ(raised([&] { l->copyToString(0, 1); }), "Array must be of type char[*]");
}

TEST(ArrayText, CopyFromString) {
  cQelArray *a = chars("xxxxxxxx", 8);
  // The arguments after the text are array offset, text offset and count. Three characters from
  // offset 1, "ell", go to places 1 to 3 and a terminator to place 4; the 0 returned says the
  // array did not grow.
  EXPECT_EQ(a->copyFromString(Qel_CopyString("hello"), 1, 1, 3), 0);
  EXPECT_EQ(std::string(a->mBody, 8), std::string("xell\0xxx", 8));
  // Growth past the end reallocates and says so.
  EXPECT_EQ(a->copyFromString(Qel_CopyString("abcdef"), 6, 0, -1), 1);
  EXPECT_EQ(a->mNext[0], 13);
  EXPECT_STREQ(a->mBody + 6, "abcdef");
  EXPECT_EQ(raised([&] { a->copyFromString(Qel_CopyString("ab"), 0, 3, -1); }),
            "copyFromString error:  stringOffset 3 is off the end of the string");
  EXPECT_EQ(raised([&] { a->copyFromString(Qel_CopyString("ab"), 0, 0, 3); }),
            "copyFromString error:  more characters requested 3 than there are in the string");
  EXPECT_EQ(raised([&] { a->copyFromString(Qel_CopyString("ab"), -1, 0, -1); }),
            "Array-reference [-1] out of bounds; array dimensions [13]");
  // The array offset is checked even when there is no text to copy.
  EXPECT_EQ(raised([&] { a->copyFromString(gQel_NullString, -5, 0, -1); }),
            "Array-reference [-5] out of bounds; array dimensions [13]");
  // Empty text still writes its terminator, so place 2 becomes 0.
  EXPECT_EQ(a->copyFromString(gQel_NullString, 2, 0, -1), 0);
  EXPECT_EQ(a->getChar(2), 0);
}

TEST(ArrayText, CopyFromArray) {
  cQelArray *src = chars("12345", 5);
  cQelArray *dst = Qel_Array(kQelTypeChar, 0);
  // Here the source offset comes before the target offset. A count of -1 takes the rest, 5 - 1 = 4
  // bytes, and unlike the string copy no terminator is added.
  EXPECT_EQ(dst->copyFromArray(src, 1, 0, -1), 1);
  EXPECT_EQ(std::string(dst->mBody, 4), "2345");
  // "12" overwrites places 1 and 2 of "2345", giving "2125".
  EXPECT_EQ(dst->copyFromArray(src, 0, 1, 2), 0);
  EXPECT_EQ(std::string(dst->mBody, 4), "2125");
  const char *tooMany = "More bytes requested than exist in the source array in copyFromArray";
  // Offset 4 plus 2 bytes ends at 6, past the 5 in the source. Offset 5 with count -1, further
  // down, is accepted and copies nothing.
  EXPECT_EQ(raised([&] { dst->copyFromArray(src, 4, 0, 2); }), tooMany);
  EXPECT_EQ(raised([&] { dst->copyFromArray(src, -1, 0, 2); }), tooMany);
  EXPECT_EQ(raised([&] { dst->copyFromArray(src, 0, -1, 2); }),
            "Array-reference [-1] out of bounds; array dimensions [4]");
  EXPECT_EQ(dst->copyFromArray(src, 5, 0, -1), 0);
}

TEST(ArrayCopy, DeepCopyAndMakeCopy) {
  cQelArray *a = Qel_Array(kQelTypeAny, 2);
  cQelObject *object = cQelObject::create();
  a->set(Any(kQelTypeObject, object), 0);
  char *text = Qel_CopyString("shared");
  a->set(Any(text), 1);
  // A deep copy gets its own body. Strings are still shared by address, while an object inside an
  // Any is cloned when its class is registered.
  auto *copy = static_cast<cQelArray *>(Qel_CopyObject(a));
  ASSERT_NE(copy, a);
  EXPECT_NE(copy->mBody, a->mBody);
  EXPECT_EQ(copy->getAny(1).payloadPointer(), text);
  if (Qel_IsClassType(kQelTypeObject)) {
    EXPECT_NE(copy->getAny(0).payloadPointer(), object);
  }

  cQelArray *numbers = longs({7, 8});
  // The copy comes back wrapped in an Any tagged with the general array type. Its body is
  // separate, so the write below must not reach the original.
  Any made = numbers->makeCopy();
  auto *shallow = static_cast<cQelArray *>(made.payloadPointer());
  EXPECT_EQ(made.typeCode(), kQelTypeArray);
  EXPECT_NE(shallow->mBody, numbers->mBody);
  shallow->getLong(0) = 1;
  EXPECT_EQ(numbers->getLong(0), 7);
}

// The interpreter's element steps on a private stack of 8-byte slots.
class ArrayStackTest : public testing::Test {
protected:
  // gQel_SP is global to the interpreter, so it is saved here and put back afterwards; otherwise
  // it would be left pointing into this fixture's slots.
  void SetUp() override { savedSP = gQel_SP; }
  void TearDown() override { gQel_SP = savedSP; }
  // The stack grows upwards and sp marks the top slot in use, not the next free one. With sp null
  // the push starts at slots; a test must not go beyond 16 slots.
  void push(std::int64_t low) {
    sp = sp ? sp + 8 : slots;
    std::memcpy(sp, &low, 8);
  }
  void pushArray(cQelArray *a) { push(lowmem::toLow32(a)); }
  // Reads the low four bytes of a slot, which is where a 32-bit address or number lies.
  std::uint32_t word(const char *slot) {
    std::uint32_t v;
    std::memcpy(&v, slot, 4);
    return v;
  }
  char slots[8 * 16] = {};
  char *sp = nullptr;
  char *savedSP = nullptr;
};

TEST_F(ArrayStackTest, ElementAddressExpandsAndPops) {
  cQelArray *grid = Qel_Array(kQelTypeLong, 2, 2);
  pushArray(grid);
  push(3);
  push(1);
  // The negative slot closes the list of subscripts. The step then replaces array, subscripts and
  // marker with a single slot holding the element's address.
  push(-2);
  gQel_SP = sp;
  Qel_ExecArrayElementAddress(1);
  EXPECT_EQ(gQel_SP, slots);
  EXPECT_EQ(grid->mNext[0], 4);
  // The address is taken after the step, because growing from 2 to 4 rows may have moved the body.
  EXPECT_EQ(word(slots), lowmem::toLow32(&grid->getLong(3, 1)));
}

TEST_F(ArrayStackTest, UnderPeekAndDrop) {
  cQelArray *a = longs({5, 6, 7});
  pushArray(a);
  push(2);
  push(-1);
  push(99);
  gQel_SP = sp;
  // The value 99 on top is skipped to reach the subscripts below it, and a peek changes nothing on
  // the stack.
  EXPECT_EQ(Qel_ExecPeekArrayElement(), reinterpret_cast<char *>(&a->getLong(2)));
  EXPECT_EQ(gQel_SP, sp);
  // Four slots become two: the element's address replaces array, subscript and marker, and 99
  // slides down to sit right above it.
  Qel_ExecArrayElementAddressUnder(0);
  EXPECT_EQ(gQel_SP, slots + 8);
  EXPECT_EQ(word(slots), lowmem::toLow32(&a->getLong(2)));
  EXPECT_EQ(word(slots + 8), 99u);

  // Clearing sp makes the next push start again at the bottom slot.
  sp = nullptr;
  pushArray(a);
  push(1);
  push(-1);
  push(42);
  gQel_SP = sp;
  // This step drops just the subscript and marker: the array reference stays below and 42 moves
  // down next to it.
  Qel_ExecDropArrayIndices();
  EXPECT_EQ(gQel_SP, slots + 8);
  EXPECT_EQ(word(slots), lowmem::toLow32(a));
  EXPECT_EQ(word(slots + 8), 42u);
}

TEST_F(ArrayStackTest, NullArrayAndFill) {
  // A zero slot stands for an array that was never allocated; the step must raise an error before
  // using it.
  push(0);
  push(0);
  push(-1);
  gQel_SP = sp;
  EXPECT_EQ(raised([] { Qel_ExecArrayElementAddress(1); }),
            "Attempt to reference element of an unallocated array");
  cQelArray *shorts = Qel_Array(kQelTypeShort, 3);
  // Each value takes an 8-byte slot, and a short element keeps the low 16 bits: 0x10007 gives 7.
  // With two slots for three elements, the last stays 0.
  std::int64_t values[2] = {0x10007, 0x20008};
  Qel_ArrayFillFromSlots(shorts, reinterpret_cast<char *>(values), 2);
  EXPECT_EQ(shorts->getShort(0), 7);
  EXPECT_EQ(shorts->getShort(1), 8);
  EXPECT_EQ(shorts->getShort(2), 0);
}

} // namespace
