// Reading an Any passed through "...".
#ifndef DROVAN_CORELANG_ANYVARG_H
#define DROVAN_CORELANG_ANYVARG_H

#include <cstdarg>
#include <cstdint>
#include <type_traits>

#include "corelang/any.h"

// An Any goes through "..." as its one 64-bit word: a trivially copyable
// class of a single integer word is passed where a 64-bit integer is.
// va_arg itself refuses a class with constructors on some compilers (clang:
// "non-POD type"), so the word is read and the Any rebuilt from it.
static_assert(std::is_trivially_copyable_v<Any> && sizeof(Any) == sizeof(std::uint64_t),
              "an Any must travel through varargs as one 64-bit word");
#define QEL_VA_ARG_ANY(ap) Any::fromBits(va_arg(ap, std::uint64_t))

#endif
