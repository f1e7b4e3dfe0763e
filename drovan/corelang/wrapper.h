// Native data as language objects.
//
// cQelWrapper gives a native pointer a language object of a given class; a
// table of wrapped pointers finds it again, so the same native thing is
// always the same language object. cQelContainer holds one long or one
// pointer in a collected object that the collector does not look into.
// Native pointers need not lie below 4 GiB, so the container keeps a whole
// pointer; as a long it reads the low 32 bits.
#ifndef DROVAN_CORELANG_WRAPPER_H
#define DROVAN_CORELANG_WRAPPER_H

#include "corelang/object.h"

#include <cstdint>

constexpr short kQelIDContainer = 153;

class cQelWrapper : public cQelObject {
public:
  explicit cQelWrapper(void *pointer) : w_pointer(pointer) {}

  void *WrappedObject() const { return w_pointer; }

  void *w_pointer;
};

// The wrapper of a pointer for a class: an existing one of that class or a
// subclass unless forceNew is set, else a new one. Null for null.
cQelWrapper *Qel_WrapObject(void *pointer, short typeID, int forceNew);
void *Qel_UnwrapObject(cQelWrapper *wrapper);
// Bucket of a pointer in the table of wrapped pointers (0 to 49).
int Qel_WrapperBucket(const void *pointer);

class cQelContainer : public cQelObject {
public:
  explicit cQelContainer(std::uintptr_t bits) : c_value(bits) {}

  std::int32_t getLong() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(c_value)); }
  void *getVoid() const { return reinterpret_cast<void *>(c_value); }
  void set(std::int32_t value) { c_value = static_cast<std::uint32_t>(value); }
  void set(void *pointer) { c_value = reinterpret_cast<std::uintptr_t>(pointer); }

  std::uintptr_t c_value;
};

cQelContainer *Qel_Container(std::int32_t value);
cQelContainer *Qel_Container(void *pointer);

#endif
