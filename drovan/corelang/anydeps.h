// Services of the symbol tables, the strings library and the interpreter
// that values, objects and arrays use. Until those parts exist, anydeps.cpp
// gives weak stand-ins with their names; the real definitions replace them.
#ifndef DROVAN_CORELANG_ANYDEPS_H
#define DROVAN_CORELANG_ANYDEPS_H

#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"

#include <cstdint>

class cQelArray;
class cQelObject;
class cQelProcSym;
class cQelSym;

// Symbols and data types.
extern std::int32_t gQel_SymtabVersion;
char *Qel_SymNameString(std::uint16_t typeCode);
std::int16_t Qel_NameToID(const char *name);
std::int16_t Qel_IDIsKindOfID(std::uint16_t a, std::uint16_t b);
cQelProcSym *Qel_FindMethodFromType(std::int16_t methodCode, std::int16_t typeID, std::int16_t flag);
// Method code of the method named in a class or its superclasses; 0 when none.
short Qel_MethodCodeLookup(short classID, const char *name);
// Type code and byte offset of a field of a class or its superclasses;
// type 0 when there is no such field.
short Qel_FieldSymLookupType(short classID, const char *name, std::int32_t *offset);
Any Qel_ProcExecuteCall(cQelProcSym *proc, short argCount, Any *args);

extern char *gQel_Locale;

// Calls into the language.
Any Qel_CallMethodByName(cQelObject *object, char *name, cQelArray *args);

// Date-time value of a cDateTime object.
double Qel_DateTimeValue(cQelObject *dateTime);

// Text from anywhere as a collected string (low-region text is kept as is).
char *Qel_LowString(const char *text);
// A new collected copy of length bytes of text, NUL-terminated.
char *Qel_NewString(const char *text, std::size_t length);

#endif
