// Data-type services: sizes, dynamic types, the inspection of values.
#ifndef DROVAN_CORELANG_DATATYPE_H
#define DROVAN_CORELANG_DATATYPE_H

#include "corelang/any.h"
// Qel_IDIsKindOfID is the object model's (object.h).
#include "corelang/object.h"

#include <cstdint>

int16_t Qel_SizeOfDatatype(uint16_t typeCode);
uint16_t Qel_DynamicType(Any value, uint16_t declared);

class cQelSym;
// Counter the console reads while the debugger inspects a value.
extern int16_t gQel_ConsoleInterruptCount;
// The debugger's inspect statement: one line naming the symbol (or
// "[expression]"), the declared and the dynamic type, and the value.
void Qel_Inspect(Any value, uint16_t declared, cQelSym *sym);
// The echo of an expression's value at the console (not while reading a file).
void Qel_PrintPoppedStackElement(const void *slot, uint16_t type);

#endif
