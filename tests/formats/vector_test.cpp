// cQelVector: creation modes, element arithmetic, masked copy and
// reduction, tolerance comparison, normalisation and argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "corelang/array.h"
#include "formats/formatstest.h"
#include "formats/vector.h"

namespace {

// Runs vectors of doubles through creation, arithmetic, masked copying and normalisation, then
// compares their elements as whole lists. vec() makes a zero vector and fills it entry by entry,
// so an empty list would give the default dimension instead of no elements. Arithmetic, copy and
// reduce change the receiver in place, and later expectations build on those results. A vector
// also carries a norm, which opNorm sets and opUnNorm uses to restore the length. The default
// dimension is shared by all vectors, so the fixture resets it after each test.
cQelVector *vec(std::initializer_list<double> values) {
  cQelVector *v = cQelVector::create(cmZeroVector, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (double d : values)
    v->setEntry(i++, d);
  return v;
}

std::vector<double> elements(cQelVector *v) {
  std::vector<double> out;
  for (std::int32_t i = 0; i < v->dimension(); ++i)
    out.push_back(v->getEntry(i));
  return out;
}

// Builds an array of longs that serves as a mask, as a source of integer values and as a
// destination for equiv. An empty list gives an array of extent 0, which copy treats specially.
cQelArray *mask(std::initializer_list<int> bits) {
  cQelArray *a = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(bits.size()));
  std::int32_t i = 0;
  for (int b : bits)
    a->set(b, i++);
  return a;
}

std::vector<int> bitsOf(cQelArray *a) {
  std::vector<int> out;
  for (std::int32_t i = 0; i < a->extent(1); ++i)
    out.push_back(a->getLong(i));
  return out;
}

class VectorTest : public ::testing::Test {
protected:
  // Without this, a test that raises the default dimension to 5 would pass it on to the next one,
  // and the first check of a default of 1 would depend on test order.
  void TearDown() override { cQelVector::cmSetVectorDimension(1); }
};

TEST_F(VectorTest, DefaultDimensionAndModes) {
  EXPECT_EQ(errorOf([] { cQelVector::cmSetVectorDimension(0); }), "Vector dimension must be positive");
  // A dimension of 0 asks for the default, which is still 1 because the refused call above did not
  // change it.
  EXPECT_EQ(cQelVector::create(cmZeroVector, 0)->dimension(), 1);
  cQelVector::cmSetVectorDimension(5);
  EXPECT_EQ(cQelVector::cmGetVectorDimension(), 5);
  cQelVector *zero = cQelVector::create(cmZeroVector, -3);
  EXPECT_EQ(elements(zero), std::vector<double>(5, 0.0));
  // A new vector has norm 1, meaning that no scaling has to be undone.
  EXPECT_EQ(zero->getNorm(), 1.0);
  EXPECT_EQ(errorOf([] { cQelVector::create(4, 3); }), "Unknown vector initialization mode");

  cQelVector *random = cQelVector::create(cmRandomVector, 50);
  for (double d : elements(random)) {
    // Random entries are whole numbers, a fact the normalisation test uses to recognise restored
    // values.
    EXPECT_EQ(d, std::floor(d));
    EXPECT_GE(d, -16383.0);
    EXPECT_LE(d, 16384.0);
  }
  for (double d : elements(cQelVector::create(cmSmallRandomVector, 50)))
    EXPECT_LE(std::fabs(d), 16.384);
}

TEST_F(VectorTest, NormalisationRoundTrip) {
  cQelVector *v = cQelVector::create(cmNormRandomVector, 20);
  // The dot product of a vector with itself is its squared length, so 1 shows that the elements
  // were scaled to unit length; getNorm then holds the length from before.
  EXPECT_NEAR(v->opDot(v), 1.0, 1e-12);
  const double length = v->getNorm();
  EXPECT_GT(length, 1.0);
  v->opUnNorm();
  // Undoing the scaling resets the norm to 1, so a second opUnNorm would have nothing to multiply
  // back.
  EXPECT_EQ(v->getNorm(), 1.0);
  double squares = 0;
  for (double d : elements(v)) {
    // The entries were whole before scaling, so they must return close to whole numbers; dividing
    // and multiplying leaves a small rounding error.
    EXPECT_NEAR(d, std::round(d), 1e-6);
    squares += d * d;
  }
  EXPECT_NEAR(std::sqrt(squares), length, 1e-6);

  // The length of (3, 4) is 5, which gives 0.6 and 0.8 and leaves 5 as the norm.
  cQelVector *w = vec({3, 4});
  w->opNorm();
  EXPECT_NEAR(w->getEntry(0), 0.6, 1e-15);
  EXPECT_NEAR(w->getEntry(1), 0.8, 1e-15);
  EXPECT_EQ(w->getNorm(), 5.0);
  // Only the stored norm changes here, not the elements, so undoing yields 0.6 * 10 = 6 and 0.8 *
  // 10 = 8 instead of the original 3 and 4.
  w->setNorm(10);
  w->opUnNorm();
  EXPECT_NEAR(w->getEntry(0), 6, 1e-14);
  EXPECT_NEAR(w->getEntry(1), 8, 1e-14);
  cQelVector *z = vec({0, 0});
  // A length of zero cannot be divided by; the refusal also leaves the norm at 1.
  EXPECT_EQ(errorOf([&] { z->opNorm(); }), "Attempt to normalize zero-length vector");
  EXPECT_EQ(z->getNorm(), 1.0);
}

TEST_F(VectorTest, Arithmetic) {
  cQelVector *v = vec({1, 2, 3});
  v->opSAdd(1);
  v->opSMul(2);
  EXPECT_EQ(elements(v), (std::vector<double>{4, 6, 8}));
  // The scalar multiplies the argument, not the receiver: (4, 6, 8) plus 0.5 * 2 gives (5, 7, 9),
  // then adding 1 gives (6, 8, 10), and the last product gives (6, 0, -10).
  v->opSMulVAdd(0.5, vec({2, 2, 2}));
  v->opVAdd(vec({1, 1, 1}));
  v->opVMul(vec({1, 0, -1}));
  EXPECT_EQ(elements(v), (std::vector<double>{6, 0, -10}));
  EXPECT_EQ(v->opDot(vec({1, 1, 1})), -4.0);
  v->setVectorFromScalar(7);
  EXPECT_EQ(elements(v), (std::vector<double>{7, 7, 7}));
  // The array has four values for a vector of three; the extra one is ignored.
  cQelArray *doubles = Qel_Array(kQelTypeDouble, 4);
  for (int i = 0; i < 4; ++i)
    doubles->set(i + 0.5, i);
  v->setVectorFromArray(doubles);
  EXPECT_EQ(elements(v), (std::vector<double>{0.5, 1.5, 2.5}));
  v->setVectorFromIntArray(mask({4, 5, 6}));
  EXPECT_EQ(elements(v), (std::vector<double>{4, 5, 6}));
  auto *twin = static_cast<cQelVector *>(v->Copy());
  // The copy has its own elements, so a change to one vector must not show in the other.
  twin->setEntry(0, -1);
  EXPECT_EQ(v->getEntry(0), 4.0);
  EXPECT_EQ(twin->getEntry(0), -1.0);
  cQelArray *copy = v->getArray();
  // getArray also hands out a copy, so writing to it leaves the vector alone.
  copy->set(99.0, 0);
  EXPECT_EQ(v->getEntry(0), 4.0);
  EXPECT_EQ(copy->extent(1), 3);
}

TEST_F(VectorTest, EquivCopyAndReduce) {
  cQelVector *a = vec({1, 2, 3});
  cQelVector *b = vec({1, 2.05, 4});
  // The differences are 0, 0.05 and 1, so with a tolerance of 0.1 the first two match. Passing 0
  // as the second argument inverts the answer.
  EXPECT_EQ(bitsOf(a->equiv(b, 1, 0.1, nullptr)), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(bitsOf(a->equiv(b, 0, 0.1, nullptr)), (std::vector<int>{0, 0, 1}));
  cQelArray *dest = mask({9, 9, 9, 9});
  EXPECT_EQ(a->equiv(b, 1, 0.0, dest), dest);
  // A longer destination is accepted and returned itself, and its fourth element keeps the 9.
  EXPECT_EQ(bitsOf(dest), (std::vector<int>{1, 0, 0, 9}));
  EXPECT_EQ(errorOf([&] {
              a->equiv(b, 1, 0, mask({1, 1}));
            }),
            "Optional dest cBoolean[*] not long enough for vector");

  cQelVector *c = vec({0, 0, 0});
  // An empty mask means copy everything, while a mask that is too short but not empty is refused.
  c->copy(a, mask({}));
  EXPECT_EQ(elements(c), (std::vector<double>{1, 2, 3}));
  c->copy(b, mask({0, 1, 0}));
  EXPECT_EQ(elements(c), (std::vector<double>{1, 2.05, 3}));
  EXPECT_EQ(errorOf([&] { c->copy(a, mask({1, 1})); }), "Mask cBoolean[*] not long enough for vector");

  cQelVector *r = vec({0, 0, 0});
  // The receiver takes the source elements whose mask entry is nonzero and shrinks to their
  // number, here from three to two. The calls below therefore work on a receiver of dimension 2.
  r->reduce(vec({5, 6, 7}), mask({1, 0, 1}));
  EXPECT_EQ(elements(r), (std::vector<double>{5, 7}));
  EXPECT_EQ(r->myVector->extent(1), 2);
  r->reduce(vec({8, 9, 10, 11}), mask({1, 1})); // a longer source is fine
  EXPECT_EQ(elements(r), (std::vector<double>{8, 9}));
  EXPECT_EQ(errorOf([&] {
              r->reduce(vec({1, 2}), mask({0, 0}));
            }),
            "Vector reduce() resulted in zero-length vector");
  // The refused reduction must leave the receiver as it was.
  EXPECT_EQ(elements(r), (std::vector<double>{8, 9}));
  EXPECT_EQ(errorOf([&] { r->reduce(vec({1}), mask({1, 1})); }), "Operand vector lengths must be equal");
  EXPECT_EQ(errorOf([&] { r->reduce(nullptr, mask({1, 1})); }), "Vector argument must be non-NIL");
  EXPECT_EQ(errorOf([&] { r->reduce(vec({1, 2}), nullptr); }), "Mask cBoolean[*] array must be non-NIL");
  EXPECT_EQ(errorOf([&] {
              r->reduce(vec({1, 2}), mask({1}));
            }),
            "Mask cBoolean[*] not long enough for vector");
  // Source and receiver are the same vector: the 9 moves from index 1 to index 0 and the dimension
  // drops to 1.
  r->reduce(r, mask({0, 1}));
  EXPECT_EQ(elements(r), (std::vector<double>{9}));
}

TEST_F(VectorTest, RefusedArguments) {
  cQelVector *v = vec({1, 2, 3});
  cQelVector *four = vec({1, 2, 3, 4});
  const char *lengths = "Operand vector lengths must be equal";
  EXPECT_EQ(errorOf([&] { v->opDot(four); }), lengths);
  EXPECT_EQ(errorOf([&] { v->opVAdd(four); }), lengths);
  EXPECT_EQ(errorOf([&] { v->opVMul(four); }), lengths);
  EXPECT_EQ(errorOf([&] { v->opSMulVAdd(1, four); }), lengths);
  EXPECT_EQ(errorOf([&] { v->copy(four, nullptr); }), lengths);
  EXPECT_EQ(errorOf([&] { v->equiv(four, 1, 0, nullptr); }), lengths);
  EXPECT_EQ(errorOf([&] { v->opVAdd(nullptr); }), "Vector argument must be non-NIL");
  // Valid indexes run from 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(errorOf([&] { v->getEntry(3); }), "Vector index out of range");
  EXPECT_EQ(errorOf([&] { v->setEntry(-1, 0); }), "Vector index out of range");
  EXPECT_EQ(errorOf([&] { v->setVectorFromArray(nullptr); }), "Values double[*] array must be non-NIL");
  EXPECT_EQ(errorOf([&] { v->setVectorFromArray(Qel_Array(kQelTypeDouble, 2)); }),
            "Values double[*] not long enough to set vector");
  EXPECT_EQ(errorOf([&] { v->setVectorFromIntArray(nullptr); }), "Values int[*] array must be non-NIL");
  EXPECT_EQ(errorOf([&] { v->setVectorFromIntArray(mask({1})); }),
            "Values int[*] not long enough to set vector");
  // After all the refusals the elements are unchanged, so arguments must be checked before the
  // first element is written.
  EXPECT_EQ(elements(v), (std::vector<double>{1, 2, 3}));
}

} // namespace
