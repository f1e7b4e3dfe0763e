// cQelVector and its language class cmVector with the enumeration
// cmVectorInit.
#include "formats/vector.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mathbi.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"
#include "formats/langentry.h"

#include <cmath>

namespace {

// Shared by all vectors: the constructor reads it when it is given no usable dimension, and
// cmSetVectorDimension replaces it. It starts at 1 and the setter refuses anything below 1, so the
// fallback is always a valid size. Vectors that already exist keep their own myDimension when it
// changes.
std::int32_t gDefaultDimension = 1;

// Elements of an array argument: its allocated length in its first
// dimension (0 for none).
std::int32_t lengthOf(cQelArray *array) {
  // An absent array counts as length 0, which lets copy() treat a null mask and an empty one
  // alike.
  if (!array)
    return 0;
  // GetArrayAllocs fills in three dimensions; only the first matters for the one-dimensional
  // arrays used here.
  std::int32_t n1, n2, n3;
  array->GetArrayAllocs(&n1, &n2, &n3);
  return n1;
}

// The 32-bit elements of a boolean (or long) array.
std::int32_t *words(cQelArray *array) {
  // The width is checked before the cast, since an array of 2-byte or 8-byte elements would be
  // read at the wrong offsets.
  QEL_ASSERT(array->elementSize() == 4, "vector", __LINE__);
  return reinterpret_cast<std::int32_t *>(array->body());
}

// Makes the result array of equiv() when the caller supplies none. The result goes through
// words(), so the boolean type must have 4-byte elements.
cQelArray *booleans(std::int32_t n) { return Qel_Array(static_cast<short>(formats::booleanType()), n); }

} // namespace

// The length starts at 1.0 so that opUnNorm on a vector that was never normalized multiplies by
// one and changes nothing.
cQelVector::cQelVector(std::int32_t init, std::int32_t dimension) : myLength(1.0) {
  // The range test depends on cmZeroVector being the lowest mode and cmNormRandomVector the
  // highest; a new mode has to lie between them or the test must change.
  if (init < cmZeroVector || init > cmNormRandomVector)
    Qel_RuntimeError("Unknown vector initialization mode");
  // Any dimension below 1 selects the shared default. The language constructor's own default of 0
  // arrives here, so a vector created without a dimension gets gDefaultDimension elements.
  myDimension = dimension < 1 ? gDefaultDimension : dimension;
  myVector = Qel_Array(kQelTypeDouble, myDimension);
  // No element is written in this mode; the zeros are those of the array as Qel_Array delivers it.
  if (init == cmZeroVector)
    return;
  double *e = x();
  for (std::int32_t i = 0; i < myDimension; ++i) {
    // Each draw is lowered by 16383: a draw of 20000 becomes 3617, and the small mode then scales
    // it to 3.617.
    e[i] = Qel_GetRand() - 16383;
    if (init == cmSmallRandomVector)
      e[i] *= 0.001;
  }
  // This has to follow the fill, because v_opNorm scales the finished elements in place. Its
  // result, the length before scaling, is kept so that opUnNorm can restore the random values.
  if (init == cmNormRandomVector)
    myLength = v_opNorm();
}

// Sets the type ID after construction, as the constructor does not do it. Objects made by the
// language go through Qel_NewForLanguage in init() instead.
cQelVector *cQelVector::create(std::int32_t init, std::int32_t dimension) {
  auto *v = new cQelVector(init, dimension);
  v->SetTypeID(kQelTypeVector);
  return v;
}

// Gives this vector an element array of its own, so that writes through x() no longer reach the
// array it pointed at before. The dimension and length are plain values and need no work.
void cQelVector::CopyParts() {
  myVector = static_cast<cQelArray *>(Qel_CopyObject(myVector));
  cQelObject::CopyParts();
}

void cQelVector::cmSetVectorDimension(std::int32_t dimension) {
  if (dimension <= 0)
    Qel_RuntimeError("Vector dimension must be positive");
  gDefaultDimension = dimension;
}

std::int32_t cQelVector::cmGetVectorDimension() { return gDefaultDimension; }

// The address is taken afresh on each call because v_reduce can replace myVector. A pointer kept
// from before a reduction may refer to the old array.
double *cQelVector::x() { return reinterpret_cast<double *>(myVector->body()); }

// ---- Unchecked operations -------------------------------------------------------------------

std::int32_t cQelVector::v_dimension() { return myDimension; }

// The copy holds exactly myDimension elements, even if the element array is longer, and changing
// it does not affect the vector.
cQelArray *cQelVector::v_getArray() {
  cQelArray *copy = Qel_Array(kQelTypeDouble, myDimension);
  auto *to = reinterpret_cast<double *>(copy->body());
  for (std::int32_t i = 0; i < myDimension; ++i)
    to[i] = x()[i];
  return copy;
}

// Neither accessor tests the index; getEntry() and setEntry() do that before calling them.
double cQelVector::v_getEntry(std::int32_t index) { return x()[index]; }
void cQelVector::v_setEntry(std::int32_t index, double value) { x()[index] = value; }

// The caller must supply at least myDimension values. The recorded length is left as it was, here
// and in the other setters.
void cQelVector::v_setVectorFromArray(const double *values) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] = values[i];
}

// Every 32-bit integer converts to a double exactly, so no value is rounded.
void cQelVector::v_setVectorFromIntArray(const std::int32_t *values) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] = values[i];
}

void cQelVector::v_setVectorFromScalar(double value) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] = value;
}

// The bound is inclusive: 1.0 and 1.5 match with an epsilon of 0.5, and an epsilon of 0 demands
// equality. A match stores set itself, so set = 5 gives 5 and 0, while set = 0 gives 0 for a match
// and 1 otherwise. A NaN difference counts as no match.
void cQelVector::v_equiv(cQelVector *other, std::int32_t set, double epsilon, std::int32_t *dest) {
  const std::int32_t opposite = set ? 0 : 1;
  for (std::int32_t i = 0; i < myDimension; ++i)
    dest[i] = std::fabs(other->x()[i] - x()[i]) <= epsilon ? set : opposite;
}

// A null mask copies every element. Only elements are copied: this vector keeps its own myLength,
// not that of the source.
void cQelVector::v_copy(cQelVector *other, const std::int32_t *mask) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    if (!mask || mask[i])
      x()[i] = other->x()[i];
}

// Packs the selected elements together and shrinks the vector to their count: source {5, 6, 7}
// with mask {1, 0, 1} gives {5, 7} and dimension 2. The mask must not be null here, and myLength
// is not recomputed.
std::int32_t cQelVector::v_reduce(cQelVector *other, const std::int32_t *mask) {
  std::int32_t k = 0;
  for (std::int32_t i = 0; i < myDimension; ++i)
    k += mask[i] ? 1 : 0;
  // With every element kept the present array is reused and overwritten; otherwise a new one is
  // filled and the old array stays as it was for anyone still holding it.
  cQelArray *kept = k == myDimension ? myVector : Qel_Array(kQelTypeDouble, k);
  auto *to = reinterpret_cast<double *>(kept->body());
  // Fetched before myVector is replaced, because other may be this vector and x() would then
  // answer the new array.
  const double *from = other->x();
  // Reading index i after writing index j <= i keeps a reduction of the
  // vector itself in place correct.
  for (std::int32_t i = 0, j = 0; i < myDimension; ++i)
    if (mask[i])
      to[j++] = from[i];
  // Both members change only after the loop, which still needs the old dimension as its bound.
  myVector = kept;
  myDimension = k;
  return k;
}

double cQelVector::v_opDot(cQelVector *other) {
  double sum = 0.0;
  for (std::int32_t i = 0; i < myDimension; ++i)
    sum += x()[i] * other->x()[i];
  return sum;
}

void cQelVector::v_opSAdd(double scalar) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] += scalar;
}

void cQelVector::v_opSMul(double scalar) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] *= scalar;
}

// The scalar multiplies the operand, not this vector: {1, 2} with scalar 3 and operand {10, 20}
// becomes {31, 62}.
void cQelVector::v_opSMulVAdd(double scalar, cQelVector *other) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] += scalar * other->x()[i];
}

// Passing the vector itself is fine and doubles it, as each index is read before it is written and
// no other index is involved.
void cQelVector::v_opVAdd(cQelVector *other) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] += other->x()[i];
}

void cQelVector::v_opVMul(cQelVector *other) {
  for (std::int32_t i = 0; i < myDimension; ++i)
    x()[i] *= other->x()[i];
}

// Scales to unit length and returns the former length without storing it; the callers put it in
// myLength. For {3, 4} the dot product is 25, the result 5 and the elements become {0.6, 0.8}. A
// zero vector is left alone and answers 0, which avoids a division by zero.
double cQelVector::v_opNorm() {
  const double n = std::sqrt(std::fabs(v_opDot(this)));
  if (n > 0.0)
    v_opSMul(1.0 / n);
  return n;
}

// Resetting the length makes a second call harmless: {0.6, 0.8} with length 5 returns to {3, 4},
// and the next call multiplies by 1.
void cQelVector::v_opUnNorm() {
  v_opSMul(myLength);
  myLength = 1.0;
}

double cQelVector::v_getNorm() { return myLength; }
// Changes only the recorded factor, not the elements; the next v_opUnNorm multiplies by the new
// value.
void cQelVector::v_setNorm(double value) { myLength = value; }

// ---- Language methods -----------------------------------------------------------------------

void cQelVector::checkOperand(cQelVector *other, bool sameLength) {
  // Common gate of the two-vector methods. Both element arrays are verified, each against its own
  // vector's dimension, since the unchecked loops index both without looking.
  checkElements();
  if (!other)
    Qel_RuntimeError("Vector argument must be non-NIL");
  // The loops run over this vector's dimension, so a longer operand would be read within bounds;
  // only reduce() permits one.
  if (sameLength ? other->myDimension != myDimension : other->myDimension < myDimension)
    Qel_RuntimeError("Operand vector lengths must be equal");
  other->checkElements();
}

// A program reaches the element array through myVector and may contract
// or empty it; the unchecked operations would then run past its end.
void cQelVector::checkElements() {
  // An array longer than the dimension passes, and its extra elements are ignored.
  if (lengthOf(myVector) < myDimension)
    Qel_RuntimeError("Vector element array resized to fewer than %ld elements",
                     static_cast<long>(myDimension));
}

void cQelVector::copy(cQelVector *other, cQelArray *mask) {
  checkOperand(other, true);
  // A null or empty mask gives n = 0 and means that everything is copied; a mask that has elements
  // must cover the whole vector.
  const std::int32_t n = lengthOf(mask);
  if (n > 0 && n < myDimension)
    Qel_RuntimeError("Mask cBoolean[*] not long enough for vector");
  v_copy(other, n > 0 ? words(mask) : nullptr);
}

std::int32_t cQelVector::dimension() { return v_dimension(); }

cQelArray *cQelVector::equiv(cQelVector *other, std::int32_t set, double epsilon, cQelArray *dest) {
  checkOperand(other, true);
  // Unlike the mask of copy(), an empty dest is not taken as absent and raises the error. A longer
  // one is accepted, and its elements past the dimension are not written.
  if (dest && lengthOf(dest) < myDimension)
    Qel_RuntimeError("Optional dest cBoolean[*] not long enough for vector");
  if (!dest)
    dest = booleans(myDimension);
  v_equiv(other, set, epsilon, words(dest));
  return dest;
}

cQelArray *cQelVector::getArray() {
  checkElements();
  return v_getArray();
}

double cQelVector::getEntry(std::int32_t index) {
  // Checked first, so that an index below myDimension is also sure to lie inside the element
  // array.
  checkElements();
  if (index < 0 || index >= myDimension)
    Qel_RuntimeError("Vector index out of range");
  return v_getEntry(index);
}

double cQelVector::getNorm() { return v_getNorm(); }

double cQelVector::opDot(cQelVector *other) {
  checkOperand(other, true);
  return v_opDot(other);
}

void cQelVector::opSAdd(double scalar) {
  checkElements();
  v_opSAdd(scalar);
}
void cQelVector::opSMul(double scalar) {
  checkElements();
  v_opSMul(scalar);
}

void cQelVector::opSMulVAdd(double scalar, cQelVector *other) {
  checkOperand(other, true);
  v_opSMulVAdd(scalar, other);
}

void cQelVector::opVAdd(cQelVector *other) {
  checkOperand(other, true);
  v_opVAdd(other);
}

void cQelVector::opVMul(cQelVector *other) {
  checkOperand(other, true);
  v_opVMul(other);
}

void cQelVector::opNorm() {
  checkElements();
  // For a zero vector v_opNorm has changed nothing, so the error leaves both the elements and
  // myLength as they were. Otherwise the new length replaces the recorded one.
  const double n = v_opNorm();
  if (n > 0.0)
    myLength = n;
  else if (n == 0.0)
    Qel_RuntimeError("Attempt to normalize zero-length vector");
}

void cQelVector::opUnNorm() {
  checkElements();
  v_opUnNorm();
}

// The source is read at every index of this vector: it may be longer, but
// never shorter.
void cQelVector::reduce(cQelVector *other, cQelArray *mask) {
  // The arguments are tested before checkOperand so that a missing vector or mask is reported
  // first.
  if (!other)
    Qel_RuntimeError("Vector argument must be non-NIL");
  if (!mask)
    Qel_RuntimeError("Mask cBoolean[*] array must be non-NIL");
  if (lengthOf(mask) < myDimension)
    Qel_RuntimeError("Mask cBoolean[*] not long enough for vector");
  checkOperand(other, false);
  const std::int32_t *bits = words(mask);
  std::int32_t k = 0;
  // Counted before v_reduce, which counts again for its allocation: an all-false mask must be
  // refused while the vector still has its old array and dimension.
  for (std::int32_t i = 0; i < myDimension; ++i)
    k += bits[i] ? 1 : 0;
  if (k == 0)
    Qel_RuntimeError("Vector reduce() resulted in zero-length vector");
  v_reduce(other, bits);
}

void cQelVector::setEntry(std::int32_t index, double value) {
  checkElements();
  if (index < 0 || index >= myDimension)
    Qel_RuntimeError("Vector index out of range");
  v_setEntry(index, value);
}

void cQelVector::setNorm(double value) { v_setNorm(value); }

void cQelVector::setVectorFromArray(cQelArray *values) {
  checkElements();
  if (!values)
    Qel_RuntimeError("Values double[*] array must be non-NIL");
  if (lengthOf(values) < myDimension)
    Qel_RuntimeError("Values double[*] not long enough to set vector");
  // The element type is confirmed before the cast; the length test alone would let an array of
  // another type be read as doubles.
  QEL_ASSERT(values->GetArrayType() == kQelTypeDouble, "vector", __LINE__);
  v_setVectorFromArray(reinterpret_cast<const double *>(values->body()));
}

void cQelVector::setVectorFromIntArray(cQelArray *values) {
  checkElements();
  if (!values)
    Qel_RuntimeError("Values int[*] array must be non-NIL");
  if (lengthOf(values) < myDimension)
    Qel_RuntimeError("Values int[*] not long enough to set vector");
  // The language's long is the 32-bit integer read here, although the messages speak of int.
  QEL_ASSERT(values->GetArrayType() == kQelTypeLong, "vector", __LINE__);
  v_setVectorFromIntArray(reinterpret_cast<const std::int32_t *>(values->body()));
}

void cQelVector::setVectorFromScalar(double value) {
  checkElements();
  v_setVectorFromScalar(value);
}

// ---- The language class ---------------------------------------------------------------------

namespace {

using V = cQelVector;

// The object argument is unused. A mode or dimension the program leaves out arrives as the default
// given in the constructor's rows of Qel_FinishVectorSyms.
V *init(cQelObject *, std::int32_t mode, std::int32_t dimension) {
  return Qel_NewForLanguage<V>(mode, dimension);
}
// These plain functions take the receiver as their first parameter and forward to the checked
// methods, not to the v_ ones. The remaining parameters must agree in order and type with the parm
// rows registered for each.
void copy(V *v, V *other, cQelArray *mask) { DVREG_CALL(V, v, copy, other, mask); }
std::int32_t dimension(V *v) { return DVREG_CALL(V, v, dimension); }
cQelArray *equiv(V *v, V *other, std::int32_t set, double epsilon, cQelArray *dest) {
  return DVREG_CALL(V, v, equiv, other, set, epsilon, dest);
}
cQelArray *getArray(V *v) { return DVREG_CALL(V, v, getArray); }
double getEntry(V *v, std::int32_t index) { return DVREG_CALL(V, v, getEntry, index); }
double getNorm(V *v) { return DVREG_CALL(V, v, getNorm); }
double opDot(V *v, V *other) { return DVREG_CALL(V, v, opDot, other); }
void opSAdd(V *v, double s) { DVREG_CALL(V, v, opSAdd, s); }
void opSMul(V *v, double s) { DVREG_CALL(V, v, opSMul, s); }
void opSMulVAdd(V *v, double s, V *other) { DVREG_CALL(V, v, opSMulVAdd, s, other); }
void opVAdd(V *v, V *other) { DVREG_CALL(V, v, opVAdd, other); }
void opVMul(V *v, V *other) { DVREG_CALL(V, v, opVMul, other); }
void opNorm(V *v) { DVREG_CALL(V, v, opNorm); }
void opUnNorm(V *v) { DVREG_CALL(V, v, opUnNorm); }
void reduce(V *v, V *other, cQelArray *mask) { DVREG_CALL(V, v, reduce, other, mask); }
void setEntry(V *v, std::int32_t index, double value) { DVREG_CALL(V, v, setEntry, index, value); }
void setNorm(V *v, double value) { DVREG_CALL(V, v, setNorm, value); }
void setVectorFromArray(V *v, cQelArray *values) { DVREG_CALL(V, v, setVectorFromArray, values); }
void setVectorFromIntArray(V *v, cQelArray *values) { DVREG_CALL(V, v, setVectorFromIntArray, values); }
void setVectorFromScalar(V *v, double value) { DVREG_CALL(V, v, setVectorFromScalar, value); }
// Static methods have no receiver, so these two take only the declared arguments.
void setDimension(std::int32_t dimension) { V::cmSetVectorDimension(dimension); }
std::int32_t getDimension() { return V::cmGetVectorDimension(); }

} // namespace

// The name cmVectorInit registered here is the one the constructor of cmVector uses for the type
// and default of its first parameter.
void Qel_FinishVectorInitSyms() {
  using namespace dvreg;
  const cQelEnumTypeReg table[] = {
      enumeration("cmVectorInit", "Vector initialization modes"),
      enumerator("cmZeroVector", cmZeroVector),
      enumerator("cmRandomVector", cmRandomVector),
      enumerator("cmSmallRandomVector", cmSmallRandomVector),
      enumerator("cmNormRandomVector", cmNormRandomVector),
      enumEnd(),
  };
  Qel_EnumTypeReg(table);
}

void Qel_FinishVectorSyms() {
  // The class symbol must already exist; this function completes it with its size, fields and
  // methods.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeVector);
  if (!cls)
    Qel_Assert("vector", __LINE__);
  // The class table declares the class before its size is known here.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(V));
  using namespace dvreg;
  // One type serves the mask parameters as well as the dest and result of equiv(), so a result can
  // be passed on directly as a mask.
  const Type mask = arrayOf(kBoolean);
  // Each parm row belongs to the method or constructor row above it, so rows must move together.
  // The defaults carry meaning: dimension 0 selects the shared default, a nil mask copies
  // everything, and a nil dest makes equiv() allocate. The fields are read-only to programs, but
  // the elements inside myVector can still be reached, which is why the methods call
  // checkElements().
  const cQelTypeReg table[] = {
      beginClass("cmVector"),
      readOnlyField(kLong, "myDimension", offsetOf(&V::myDimension)),
      readOnlyField(kDouble, "myLength", offsetOf(&V::myLength)),
      readOnlyField(arrayOf(kDouble), "myVector", offsetOf(&V::myVector)),
      staticMethod(kVoid, "cmSetVectorDimension", entry(&setDimension),
                   "Set default vector dimension (must be >0)"),
      parm(kLong, "dimension"),
      staticMethod(kLong, "cmGetVectorDimension", entry(&getDimension), "Return default vector dimension"),
      constructor("cmVector", entry(&init), "Create a Vector"),
      parm("cmVectorInit", "init", enumDefault<cmZeroVector>("cmVectorInit")),
      parm(kLong, "dimension", kLongZero),
      method(kVoid, "copy", entry(&copy),
             "Copy elements from vector to this except where optional mask[i]==FALSE"),
      parm(kQelTypeVector, "vector"),
      parm(mask, "mask", kNil),
      method(kLong, "dimension", entry(&dimension), "Return dimension of vector"),
      method(mask, "equiv", entry(&equiv),
             "Return boolean array[i] = (abs(this[i]-vector[i]) <= epsilon) ? set : !set"),
      parm(kQelTypeVector, "vector"),
      parm(kBoolean, "set", kBooleanTrue),
      parm(kDouble, "epsilon", kDoubleZero),
      parm(mask, "dest", kNil),
      method(arrayOf(kDouble), "getArray", entry(&getArray), "Return vector elements as double array"),
      method(kDouble, "getEntry", entry(&getEntry), "Return one element of vector"),
      parm(kLong, "index"),
      method(kDouble, "getNorm", entry(&getNorm), "Return length (vector normalization factor)"),
      method(kDouble, "opDot", entry(&opDot), "Compute dot product of two vectors"),
      parm(kQelTypeVector, "vector"),
      method(kVoid, "opSAdd", entry(&opSAdd), "Add a scalar to a vector"),
      parm(kDouble, "scalar"),
      method(kVoid, "opSMul", entry(&opSMul), "Multiply vector by a scalar"),
      parm(kDouble, "scalar"),
      method(kVoid, "opSMulVAdd", entry(&opSMulVAdd), "Perform scalar multiply, then vector add"),
      parm(kDouble, "scalar"),
      parm(kQelTypeVector, "vector"),
      method(kVoid, "opVAdd", entry(&opVAdd), "Add one vector to another"),
      parm(kQelTypeVector, "vector"),
      method(kVoid, "opVMul", entry(&opVMul), "Element-by-element vector multiply"),
      parm(kQelTypeVector, "vector"),
      method(kVoid, "opNorm", entry(&opNorm), "Normalize vector and remember length"),
      method(kVoid, "opUnNorm", entry(&opUnNorm), "Compute original vector from normalized vector"),
      method(kVoid, "reduce", entry(&reduce), "Copy vector with reduction of dimension"),
      parm(kQelTypeVector, "vector"),
      parm(mask, "mask"),
      method(kVoid, "setEntry", entry(&setEntry), "Set one element of vector"),
      parm(kLong, "index"),
      parm(kDouble, "value"),
      method(kVoid, "setNorm", entry(&setNorm), "Set vector normalization factor"),
      parm(kDouble, "value"),
      method(kVoid, "setVectorFromArray", entry(&setVectorFromArray),
             "Set vector elements from double array"),
      parm(arrayOf(kDouble), "values"),
      method(kVoid, "setVectorFromIntArray", entry(&setVectorFromIntArray),
             "Set vector elements from integer array"),
      parm(arrayOf(kLong), "values"),
      method(kVoid, "setVectorFromScalar", entry(&setVectorFromScalar), "Set vector elements from scalar"),
      parm(kDouble, "value"),
      end(),
  };
  Qel_TypeReg(table);
}
