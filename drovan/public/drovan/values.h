// Values of the language for compiled libraries: the dynamic value Any and
// its conversions, type codes, strings in the collected memory (never freed
// by hand), the root class cQelObject, Qel_CreateInstance, and the global
// record gQel.
#ifndef DROVAN_PUBLIC_VALUES_H
#define DROVAN_PUBLIC_VALUES_H

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/object.h"
#include "corelang/qelsprintf.h"
#include "corelang/qelstring.h"

#include <cstddef>
#include <cstdint>

// The one way compiled code makes an instance of a registered class outside
// that class's own initialiser (a menu command, a timer, another object's
// construction): as a language "new" of class typeID does, it allocates the
// class's instance size, runs T's construction, stamps the class, gives the
// fields the language adds their starting values (NIL, the empty string)
// and leaves the object constructed. T is the native class of typeID or its
// nearest native base. Qel_NewForLanguage reads whatever "new" is in
// progress and belongs only in the initialiser registered as a class's
// constructor.
template <typename T, typename... Args>
T *Qel_CreateInstance(short typeID, Args &&...args);

// The constructor-stack record of one Qel_CreateInstance: pushed when made,
// the depth before it restored when gone (also when construction raises).
class cQelCreateRecord {
public:
  cQelCreateRecord(short typeID, std::size_t nativeSize);
  ~cQelCreateRecord();
  cQelCreateRecord(const cQelCreateRecord &) = delete;
  cQelCreateRecord &operator=(const cQelCreateRecord &) = delete;
  void finish(cQelObject *object) const;

private:
  short mTypeID;
  std::int16_t mDepth;
};

template <typename T, typename... Args>
T *Qel_CreateInstance(short typeID, Args &&...args) {
  cQelCreateRecord record(typeID, sizeof(T));
  T *object = Qel_NewForLanguage<T>(static_cast<Args &&>(args)...);
  record.finish(object);
  return object;
}

// Text that reads as a number: a whole number in C's notation (0x
// hexadecimal, leading 0 octal), leading white space allowed, nothing after
// it; a floating-point number with a point or an exponent, nothing after it.
// 1 or 0.
std::int32_t Qel_IsInteger(const char *str);
std::int32_t Qel_IsDouble(const char *str);

// Whether a class is the other or one of its descendants, and a class's name.
std::int32_t Qel_IsKindOf(std::int32_t structType, std::int32_t possibleAncestorType);
char *Qel_TypeName(std::int32_t structType);

#endif
