// Helpers shared by the value, object and array tests.
#ifndef TESTS_CORELANG_VALUES_VALUETEST_H
#define TESTS_CORELANG_VALUES_VALUETEST_H

#include <string>

#include "corelang/anydeps.h"
#include "corelang/error.h"
#include "corelang/exception.h"

// The text of the error the body raises, or "<none>".
template <typename F>
std::string raised(F &&body) {
  cQelException *e = Qel_Protect(body);
  return e ? std::string(e->GetText()) : std::string("<none>");
}

inline std::string typeNameOf(short code) {
  const char *name = Qel_SymNameString(static_cast<std::uint16_t>(code));
  return name ? name : "";
}

#endif
