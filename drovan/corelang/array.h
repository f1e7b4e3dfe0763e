// The core's side of cQelArray (drovan/arrays.h): expansion flags,
// element sizes, and the interpreter's steps on arrays.
#ifndef DROVAN_CORELANG_ARRAY_H
#define DROVAN_CORELANG_ARRAY_H

#include "corelang/object.h"
#include "drovan/arrays.h"

#include <cstdint>

// Flag bits: over-expansion allowed per dimension, and the variable
// argument marker.
constexpr std::int32_t kQelArrayExpand1 = 1;
constexpr std::int32_t kQelArrayExpand2 = 2;
constexpr std::int32_t kQelArrayExpand3 = 4;
constexpr std::int32_t kQelArrayVarArgs = 8;

// Element size of a type, or 0 for one that cannot be an element.
short Qel_ArrayElementSize(short elementType);

cQelArray *Qel_InitArray(short elementType, std::int32_t n, std::int32_t count, ...);
cQelArray *Qel_StringsToArray(char **strings);

void Qel_ExpandArray(cQelArray *array, std::int32_t i, std::int32_t j, std::int32_t k, short automatic);
cQelArray *Qel_ArrayChangeDimensionality(cQelArray *array, int dimensionality);
void Qel_ArrayAccessError(cQelArray *array, std::int32_t i, std::int32_t j, std::int32_t k);

// Interpreter steps on the language stack.
void Qel_ExecArrayElementAddress(int expand);
void Qel_ExecArrayElementAddressUnder(int expand);
char *Qel_ExecPeekArrayElement();
void Qel_ExecDropArrayIndices();
void Qel_ArrayFillFromSlots(cQelArray *array, const char *firstSlot, std::int32_t count);

#endif
