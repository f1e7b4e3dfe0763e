// Helpers of the method entries and registration steps of the class
// library's language classes.
#ifndef DROVAN_FORMATS_LANGENTRY_H
#define DROVAN_FORMATS_LANGENTRY_H

#include "corelang/any.h"
#include "corelang/error.h"

#include <cstdint>
#include <initializer_list>

class cQelCppProcSym;
class cQelStructSym;

namespace formats {

// A dynamically bound call reaches an entry with whatever receiver the
// program had; NIL is refused before it is dereferenced.
template <typename T>
T *receiver(T *self, const char *method) {
  if (!self)
    Qel_RuntimeError("Attempt to access method \"%.40s\" of a NIL object", method);
  return self;
}

template <typename F>
void *entry(F *f) {
  return reinterpret_cast<void *>(f);
}

// Byte offset of a field in its native class, for field registration.
template <typename C, typename M>
std::int16_t offsetOf(M C::*member) {
  alignas(C) static unsigned char probe[sizeof(C)];
  const C *object = reinterpret_cast<const C *>(probe);
  return static_cast<std::int16_t>(reinterpret_cast<const unsigned char *>(&(object->*member)) - probe);
}

// One parameter of a registered method; without a default when hasDefault
// is false.
struct Parm {
  std::uint16_t type;
  const char *name;
  bool hasDefault = false;
  Any value = Any();
};

// One method of a registration table. external names the native operation
// where it differs from the language name.
struct Method {
  const char *name;
  std::uint16_t type;
  void *address;
  const char *description;
  std::initializer_list<Parm> parms = {};
  bool varargs = false;
  const char *external = nullptr;
};

// Registers the methods in order, each with its parameters and description.
void addMethods(cQelStructSym *cls, std::initializer_list<Method> methods);
// The parameters of one registered procedure, in order.
void addParms(cQelCppProcSym *proc, std::initializer_list<Parm> parms);

// cBoolean when the enumeration is registered, else long.
std::uint16_t booleanType();

} // namespace formats

#endif
