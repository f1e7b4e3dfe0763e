// Data-type services: sizes, kind-of, dynamic types.
#ifndef DROVAN_CORELANG_DATATYPE_H
#define DROVAN_CORELANG_DATATYPE_H

#include "corelang/any.h"

#include <cstdint>

int16_t Qel_SizeOfDatatype(uint16_t typeCode);
int16_t Qel_IDIsKindOfID(uint16_t a, uint16_t b);
uint16_t Qel_DynamicType(Any value, uint16_t declared);

#endif
