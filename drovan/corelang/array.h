// cQelArray: the language's typed arrays of one to three dimensions.
//
// The body is one row-major block of the collected memory; element (i, j, k)
// lies at ((i * extent2 + j) * extent3 + k) * elementSize. Pointer elements
// (strings, objects) are 32-bit low-region addresses, like Any payloads, so
// every pointer type takes 4 bytes. An array with no elements has all extents
// 0 and no body.
#ifndef DROVAN_CORELANG_ARRAY_H
#define DROVAN_CORELANG_ARRAY_H

#include "corelang/object.h"

#include <cstdint>

// Flag bits: over-expansion allowed per dimension, and the variable
// argument marker.
constexpr std::int32_t kQelArrayExpand1 = 1;
constexpr std::int32_t kQelArrayExpand2 = 2;
constexpr std::int32_t kQelArrayExpand3 = 4;
constexpr std::int32_t kQelArrayVarArgs = 8;

class cQelArray : public cQelObject {
public:
  cQelArray(short elementType, short dimensionality, std::int32_t n1, std::int32_t n2, std::int32_t n3,
            short elementSize);

  virtual void Array_Realize(std::int32_t n1, std::int32_t n2, std::int32_t n3);
  virtual short GetArrayType();
  virtual std::int32_t GetArraySize();
  virtual short GetArrayDimensionality();
  virtual short GetArrayAllocs(std::int32_t *n1, std::int32_t *n2, std::int32_t *n3);
  virtual std::int32_t GetElementOffset(std::int32_t i, std::int32_t j, std::int32_t k);
  virtual char *GetElementAddress(std::int32_t i, std::int32_t j, std::int32_t k);
  virtual void adjustSize(std::int32_t delta1, std::int32_t delta2, std::int32_t delta3);
  virtual void contract(std::int32_t top1, std::int32_t top2, std::int32_t top3);
  virtual short dimensionality();
  virtual cQelArray *dimensions();
  virtual void expand(std::int32_t top1, std::int32_t top2, std::int32_t top3);
  virtual void overExpandSet(std::int32_t percentage);
  virtual std::int32_t overExpand();
  virtual void expandFlagsSet(std::int32_t flag1, std::int32_t flag2, std::int32_t flag3);
  virtual cQelArray *expandFlags();
  virtual void flagSet(std::int32_t bits);
  virtual void flagClear(std::int32_t bits);
  virtual std::int32_t flags();
  virtual std::int32_t isEmpty();
  virtual std::int32_t nElements();
  virtual void sort(std::int32_t ascending, char *field, std::int32_t ignoreCase);
  virtual std::int32_t top(short dimension);
  virtual std::int32_t top1();
  virtual std::int32_t top2();
  virtual std::int32_t top3();
  virtual std::int32_t copyFromString(char *text, std::int32_t arrayOffset, std::int32_t stringOffset,
                                      std::int32_t characterCount);
  virtual char *copyToString(std::int32_t arrayOffset, std::int32_t characterCount);
  virtual std::int32_t copyFromArray(cQelArray *source, std::int32_t srcOffset, std::int32_t dstOffset,
                                     std::int32_t count);
  virtual Any makeCopy();

  void CopyParts() override;

  // Element accessors. Getters never expand; setters expand automatically
  // when a subscript lies beyond its extent. Every accessor rejects a
  // negative subscript with the out-of-bounds error.
  char &getChar(std::int32_t i);
  char &getChar(std::int32_t i, std::int32_t j);
  char &getChar(std::int32_t i, std::int32_t j, std::int32_t k);
  short &getShort(std::int32_t i);
  short &getShort(std::int32_t i, std::int32_t j);
  short &getShort(std::int32_t i, std::int32_t j, std::int32_t k);
  std::int32_t &getLong(std::int32_t i);
  std::int32_t &getLong(std::int32_t i, std::int32_t j);
  std::int32_t &getLong(std::int32_t i, std::int32_t j, std::int32_t k);
  float &getFloat(std::int32_t i);
  float &getFloat(std::int32_t i, std::int32_t j);
  float &getFloat(std::int32_t i, std::int32_t j, std::int32_t k);
  double &getDouble(std::int32_t i);
  double &getDouble(std::int32_t i, std::int32_t j);
  double &getDouble(std::int32_t i, std::int32_t j, std::int32_t k);
  char *getString(std::int32_t i);
  char *getString(std::int32_t i, std::int32_t j);
  char *getString(std::int32_t i, std::int32_t j, std::int32_t k);
  cQelObject *getPointer(std::int32_t i);
  cQelObject *getPointer(std::int32_t i, std::int32_t j);
  cQelObject *getPointer(std::int32_t i, std::int32_t j, std::int32_t k);
  Any &getAny(std::int32_t i);
  Any &getAny(std::int32_t i, std::int32_t j);
  Any &getAny(std::int32_t i, std::int32_t j, std::int32_t k);

  char &set(char value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  short &set(short value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  std::int32_t &set(int value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  std::int32_t &set(long value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  float &set(float value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  double &set(double value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  char *set(const char *value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  Any &set(Any value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);
  cQelObject *set(cQelObject *value, std::int32_t i, std::int32_t j = -1, std::int32_t k = -1);

  // Raw state, for the memory layer and the interpreter.
  char *body() const { return mBody; }
  std::int32_t extent(int dimension) const { return mNext[dimension - 1]; }
  short elementSize() const { return mElementSize; }

  // Fields, in their order; the language sees the extents as myNext1..3.
  short mElementType;
  short mElementSize;
  short mDimensionality;
  short mOverExpand;
  short mFlags;
  std::int32_t mNext[3];
  char *mBody;

private:
  friend void Qel_ExpandArray(cQelArray *, std::int32_t, std::int32_t, std::int32_t, short);
  void resize(std::int32_t n1, std::int32_t n2, std::int32_t n3);
  void fillFresh(char *body, std::int32_t from, std::int32_t count);
  char *element(std::int32_t i, std::int32_t j, std::int32_t k, int subscripts);
  char *elementForSet(std::int32_t i, std::int32_t j, std::int32_t k, int subscripts);
};

// Element size of a type, or 0 for one that cannot be an element.
short Qel_ArrayElementSize(short elementType);

cQelArray *Qel_Array(short elementType, short dimensionality, std::int32_t n1, std::int32_t n2,
                     std::int32_t n3);
cQelArray *Qel_Array(short elementType, std::int32_t n1);
cQelArray *Qel_Array(short elementType, std::int32_t n1, std::int32_t n2);
cQelArray *Qel_Array(short elementType, std::int32_t n1, std::int32_t n2, std::int32_t n3);
cQelArray *Qel_InitArray(short elementType, std::int32_t n, std::int32_t count, ...);
cQelArray *Qel_StringsToArray(char **strings);

void Qel_ExpandArray(cQelArray *array, std::int32_t i, std::int32_t j, std::int32_t k, short automatic);
cQelArray *Qel_ArrayConvert(cQelArray *array, short wantedType);
cQelArray *Qel_ArrayChangeDimensionality(cQelArray *array, int dimensionality);
void Qel_ArrayAccessError(cQelArray *array, std::int32_t i, std::int32_t j, std::int32_t k);

// Interpreter steps on the language stack.
void Qel_ExecArrayElementAddress(int expand);
void Qel_ExecArrayElementAddressUnder(int expand);
char *Qel_ExecPeekArrayElement();
void Qel_ExecDropArrayIndices();
void Qel_ArrayFillFromSlots(cQelArray *array, const char *firstSlot, std::int32_t count);

#endif
