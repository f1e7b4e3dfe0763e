// Conversion code: the language's implicit and explicit conversion rules,
// as the instructions that convert a value on the language stack.
#ifndef DROVAN_CORELANG_GENCVT_H
#define DROVAN_CORELANG_GENCVT_H

#include <cstdint>

// Converts the value on top of the stack; cast is 1 for a conversion written
// in the source.
void Qel_GenConvertTop(uint16_t from, uint16_t to, int16_t cast);
// Converts the value under the top, leaving the top untouched.
void Qel_GenConvertUnder(uint16_t from, uint16_t to, int16_t cast);
// Converts the value two below the top to long (to must be long).
void Qel_GenConvertThird(uint16_t from, uint16_t to);
// Converts one array type into another (casts).
void Qel_GenConvertArrayTop(uint16_t from, uint16_t to);

#endif
