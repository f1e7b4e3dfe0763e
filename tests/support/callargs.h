// Helpers of tests that call native entries as the language does: the
// variable tail of a call, and the message of the error a call raises.
#ifndef DROVAN_TESTS_SUPPORT_CALLARGS_H
#define DROVAN_TESTS_SUPPORT_CALLARGS_H

#include <cstdint>
#include <initializer_list>
#include <string>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"

// The message of the run-time error the call raises, or "" when none.
template <typename F>
std::string errorOf(F &&call) {
  cQelException *e = Qel_Protect([&] { call(); });
  return e ? std::string(e->GetText()) : std::string();
}

// The variable tail of a call: a one-dimensional array of Any.
inline cQelArray *anyArgs(std::initializer_list<Any> values) {
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (Any v : values)
    a->set(v, i++);
  return a;
}

#endif
