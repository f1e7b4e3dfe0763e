// Values of the language for compiled libraries: the dynamic value Any and
// its conversions, type codes, strings in the collected memory (never freed
// by hand), the root class cQelObject with Qel_NewForLanguage, and the
// global record gQel.
#ifndef DROVAN_PUBLIC_VALUES_H
#define DROVAN_PUBLIC_VALUES_H

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/object.h"
#include "corelang/qelsprintf.h"
#include "corelang/qelstring.h"

#include <cstdint>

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
