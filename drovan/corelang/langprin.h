// Text rendering of language values on the console.
#ifndef DROVAN_CORELANG_LANGPRIN_H
#define DROVAN_CORELANG_LANGPRIN_H

#include <cstdint>

#include "corelang/any.h"

class cQelObject;
class cQelArray;
class cQelStructSym;

// When non-zero, objects in an Any are expanded and arrays list their elements.
extern int16_t gQel_ExpandAppends;

void Qel_AppendLong(int32_t value);
void Qel_AppendDouble(double value);
void Qel_AppendString(const char *text);
void Qel_AppendAny(Any value);
void Qel_AppendPointer(cQelObject *object, int16_t expand);
void Qel_AppendArray(cQelArray *array);
void Qel_AppendArrayElement(cQelArray *array, int16_t elementType, int32_t i, int32_t j, int32_t k);
void Qel_AppendStruct(cQelObject *object, cQelStructSym *cls, int16_t expand);

#endif
