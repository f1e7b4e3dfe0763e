// What the class library's language classes share with their entries:
// function addresses for the core's single registration calls (the image
// and file classes), and the type of their boolean members.
#ifndef DROVAN_FORMATS_LANGENTRY_H
#define DROVAN_FORMATS_LANGENTRY_H

#include "corelang/any.h"
#include "corelang/error.h"
#include "drovan/registration.h"

#include <cstdint>

namespace formats {

using dvreg::offsetOf;
using dvreg::receiver;

template <typename F>
void *entry(F *f) {
  return reinterpret_cast<void *>(f);
}

// cBoolean when the enumeration is registered, else long.
std::uint16_t booleanType();

} // namespace formats

#endif
