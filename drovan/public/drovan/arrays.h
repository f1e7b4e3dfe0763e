// Arrays and dictionaries of the language: cQelArray (one to three
// dimensions, growing on demand; made with Qel_Array) and cQelDictionary
// (string names to Any values, walked with a cQelTreeIterator).
#ifndef DROVAN_PUBLIC_ARRAYS_H
#define DROVAN_PUBLIC_ARRAYS_H

#include <cstdint>

#include "drovan/values.h"

// ---- Arrays -------------------------------------------------------------------------------
//
// The body is one row-major block of the collected memory; element (i, j, k)
// lies at ((i * extent2 + j) * extent3 + k) * elementSize. Pointer elements
// (strings, objects) are 32-bit low-region addresses, like Any payloads, so
// every pointer type takes 4 bytes. An array with no elements has all extents
// 0 and no body.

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

cQelArray *Qel_Array(short elementType, short dimensionality, std::int32_t n1, std::int32_t n2,
                     std::int32_t n3);
cQelArray *Qel_Array(short elementType, std::int32_t n1);
cQelArray *Qel_Array(short elementType, std::int32_t n1, std::int32_t n2);
cQelArray *Qel_Array(short elementType, std::int32_t n1, std::int32_t n2, std::int32_t n3);
// The same elements converted to another element type.
cQelArray *Qel_ArrayConvert(cQelArray *array, short wantedType);

// ---- Dictionaries ---------------------------------------------------------------------------
//
// The names live in a red-black tree (cQelBalancedTree) made at the first
// insertion; the dictionary compares names with or without case from its
// creation on. Iteration hands out tree nodes, or detached name/value pairs
// (cQelDictionaryElement) in the language forms, either through an explicit
// iterator or through the dictionary's own internal one.

constexpr short kQelIDDictionary = 39;

// A pointer stored in 32 bits; the target lives in the low region.
template <typename T>
class QelLowPtr {
public:
  QelLowPtr() = default;
  QelLowPtr(T *pointer) : mBits(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer))) {
    if (reinterpret_cast<std::uintptr_t>(pointer) > 0xFFFFFFFFu)
      __builtin_trap(); // would alias other memory
  }
  operator T *() const { return reinterpret_cast<T *>(static_cast<std::uintptr_t>(mBits)); }
  T *operator->() const { return *this; }
  T *get() const { return *this; }

private:
  std::uint32_t mBits = 0;
};

class cQelTree;
class cQelObjectTree;
class cQelBalancedTree;
class cQelDictionaryElement;

class cQelTreeIterator : public cQelObject {
public:
  explicit cQelTreeIterator(cQelTree *node);

  static cQelTreeIterator *create(cQelTree *node);

  // The next node in ascending order; null at the end.
  virtual cQelTree *GetNext();
  virtual cQelTree *next();

  short ti_state; // 1 before the first step, 2 afterwards
  QelLowPtr<cQelTree> ti_current;
};

class cQelDictionary : public cQelObject {
public:
  // caseInsensitive: 1 when names compare ignoring case.
  explicit cQelDictionary(short caseInsensitive);

  static cQelDictionary *create(std::int32_t caseSensitive);

  virtual Any Lookup(const char *name);
  virtual std::int32_t EntryExists(const char *name);
  virtual void Insert(const char *name, Any value);
  virtual void InsertNew(const char *name, Any value);
  virtual void Remove(const char *name);
  virtual cQelObjectTree *GetFirstEntry(cQelTreeIterator *iterator);
  virtual cQelObjectTree *GetNextEntry(cQelTreeIterator *iterator);
  virtual std::int32_t GetSize();
  virtual std::int32_t caseSensitive();
  virtual std::int32_t entryExists(const char *name);
  virtual cQelDictionaryElement *first(cQelTreeIterator *iterator);
  virtual void insert(const char *name, Any value);
  virtual void insertNew(const char *name, Any value);
  virtual Any lookup(const char *name);
  virtual cQelDictionaryElement *next(cQelTreeIterator *iterator);
  virtual void remove(const char *name);
  virtual std::int32_t size();
  virtual cQelTreeIterator *iter();

  void CopyParts() override;

  // The tree, null until the first insertion; its root is null once the
  // last name was removed.
  cQelBalancedTree *d_tree;
  // The internal iterator, null when no internal iteration runs.
  cQelTreeIterator *d_iterator;
  // The case flag until the tree exists; the tree carries it afterwards.
  short d_caseInsensitive;

private:
  void Store(const char *name, Any value, int overwrite);
};

class cQelDictionaryElement : public cQelObject {
public:
  cQelDictionaryElement(char *name, Any value);

  virtual char *name();
  virtual Any value();

  char *del_name;
  Any del_value;
};

cQelDictionary *Qel_Dictionary(std::int32_t caseSensitive);

#endif
