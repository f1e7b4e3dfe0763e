// Helpers of the method entries and registration steps of the class
// library's language classes.
#ifndef DROVAN_FORMATS_LANGENTRY_H
#define DROVAN_FORMATS_LANGENTRY_H

#include "corelang/any.h"
#include "corelang/error.h"
#include "drovan/registration.h"

#include <cstdint>
#include <initializer_list>

class cQelCppProcSym;
class cQelStructSym;

namespace formats {

using dvreg::offsetOf;
using dvreg::receiver;

template <typename F>
void *entry(F *f) {
  return reinterpret_cast<void *>(f);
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
