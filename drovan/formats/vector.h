// cQelVector: a vector of doubles of fixed dimension with in-place
// arithmetic, masked copy and reduction, tolerance comparison and
// normalisation that remembers the length so that it can be undone.
//
// The v_ operations work on raw element storage and check nothing; the
// language methods check every argument, before any element changes, and
// call them through the virtual table.
#ifndef DROVAN_FORMATS_VECTOR_H
#define DROVAN_FORMATS_VECTOR_H

#include "corelang/object.h"

#include <cstdint>

class cQelArray;

constexpr short kQelTypeVector = 151;

// Enumeration cmVectorInit.
enum cmVectorInit : std::int32_t {
  cmZeroVector = 0,
  cmRandomVector = 1,
  cmSmallRandomVector = 2,
  cmNormRandomVector = 3,
};

class cQelVector : public cQelObject {
public:
  // A dimension below 1 takes the default dimension.
  cQelVector(std::int32_t init, std::int32_t dimension);
  static cQelVector *create(std::int32_t init, std::int32_t dimension);

  // A copy owns its elements.
  void CopyParts() override;

  static void cmSetVectorDimension(std::int32_t dimension);
  static std::int32_t cmGetVectorDimension();

  // Unchecked element operations.
  virtual std::int32_t v_dimension();
  virtual cQelArray *v_getArray();
  virtual double v_getEntry(std::int32_t index);
  virtual void v_setEntry(std::int32_t index, double value);
  virtual void v_setVectorFromArray(const double *values);
  virtual void v_setVectorFromIntArray(const std::int32_t *values);
  virtual void v_setVectorFromScalar(double value);
  virtual void v_equiv(cQelVector *other, std::int32_t set, double epsilon, std::int32_t *dest);
  // mask null: every element.
  virtual void v_copy(cQelVector *other, const std::int32_t *mask);
  // Keeps the elements of other where mask is set; the count kept, which
  // must not be 0.
  virtual std::int32_t v_reduce(cQelVector *other, const std::int32_t *mask);
  virtual double v_opDot(cQelVector *other);
  virtual void v_opSAdd(double scalar);
  virtual void v_opSMul(double scalar);
  virtual void v_opSMulVAdd(double scalar, cQelVector *other);
  virtual void v_opVAdd(cQelVector *other);
  virtual void v_opVMul(cQelVector *other);
  // Scales to unit length; the length it had (0: left alone).
  virtual double v_opNorm();
  virtual void v_opUnNorm();
  virtual double v_getNorm();
  virtual void v_setNorm(double value);

  // Language methods.
  virtual void copy(cQelVector *other, cQelArray *mask);
  virtual std::int32_t dimension();
  virtual cQelArray *equiv(cQelVector *other, std::int32_t set, double epsilon, cQelArray *dest);
  virtual cQelArray *getArray();
  virtual double getEntry(std::int32_t index);
  virtual double getNorm();
  virtual double opDot(cQelVector *other);
  virtual void opSAdd(double scalar);
  virtual void opSMul(double scalar);
  virtual void opSMulVAdd(double scalar, cQelVector *other);
  virtual void opVAdd(cQelVector *other);
  virtual void opVMul(cQelVector *other);
  virtual void opNorm();
  virtual void opUnNorm();
  virtual void reduce(cQelVector *other, cQelArray *mask);
  virtual void setEntry(std::int32_t index, double value);
  virtual void setNorm(double value);
  virtual void setVectorFromArray(cQelArray *values);
  virtual void setVectorFromIntArray(cQelArray *values);
  virtual void setVectorFromScalar(double value);

  cQelArray *myVector;      // doubles, myDimension of them
  double myLength;          // normalisation factor
  std::int32_t myDimension; // 1 or more

private:
  double *x();
  // An operand whose elements the operation reads: non-NIL and, when
  // sameLength, of this vector's dimension.
  void checkOperand(cQelVector *other, bool sameLength);
  // The element array: present and holding myDimension elements.
  void checkElements();
};

void Qel_FinishVectorInitSyms();
void Qel_FinishVectorSyms();

#endif
