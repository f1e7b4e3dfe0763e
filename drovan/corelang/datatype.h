// Data-type services: sizes, kind-of, dynamic types.
#ifndef DROVAN_CORELANG_DATATYPE_H
#define DROVAN_CORELANG_DATATYPE_H

#include "corelang/any.h"

#include <cstdint>

int16_t Qel_SizeOfDatatype(uint16_t typeCode);
int16_t Qel_IDIsKindOfID(uint16_t a, uint16_t b);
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
