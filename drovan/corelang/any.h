// The dynamic value Any and the type codes of the language (declared in
// drovan/values.h), and the conversions only the core makes.
#ifndef DROVAN_CORELANG_ANY_H
#define DROVAN_CORELANG_ANY_H

#include <cstdint>

#include "corelang/qellimits.h"
#include "drovan/values.h"

// Conversions out of an Any; the double argument carries the value's bytes.
std::int32_t Qel_AnyToBoolean(double value);
std::int32_t Qel_AnyPromoteToLong(double value);
char *Qel_AnyToPointer(double value, short wantedType);

// Conversions into an Any, delivered as the value's bytes in a double.
double Qel_LongToAny(std::int32_t value);
double Qel_CharToAny(char value);
double Qel_ShortToAny(short value);
double Qel_FloatToAny(float value);
double Qel_PointerToAny(char *pointer, short type);
double Qel_EnumToAny(std::int32_t value, short type);

// Conversions into an Any record.
Any Qel_NilToAnyVar();
Any Qel_StringToAnyVar(const char *text);
Any Qel_CharToAnyVar(char value);
Any Qel_ShortToAnyVar(short value);
Any Qel_LongToAnyVar(std::int32_t value);
Any Qel_FloatToAnyVar(float value);
Any Qel_DoubleToAnyVar(double value);
Any Qel_PointerToAnyVar(void *pointer);

void Qel_IncAny(void *slot);
void Qel_DecAny(void *slot);
double Qel_RuntimeAny(const void *address, short declaredType);

// Type-code predicates shared by values, objects and arrays.
bool Qel_IsValidTypeCode(short code);
bool Qel_IsEnumType(int id);

#endif
