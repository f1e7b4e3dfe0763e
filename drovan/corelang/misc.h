// Core builtins of the language that stand on values, arrays, strings and
// the environment layer: number tests of text, time and process queries,
// environment variables and the home and preferences directories, the
// working directory, type queries, the IBM hexadecimal double, the check
// of a number as an object pointer and the tracing switches.
//
// Results the language sees as cBoolean are 0 or 1 in a long; strings are
// collected (the shared empty string for an empty result). The number tests
// of text and the type names are the public values.h's, the preferences
// directory the public prefs.h's.
#ifndef DROVAN_CORELANG_MISC_H
#define DROVAN_CORELANG_MISC_H

#include <cstdint>

#include "corelang/any.h"
#include "drovan/prefs.h"
#include "drovan/values.h"

class cQelArray;
class cQelObject;
class cQelSym;

// ---- Time, process and environment ------------------------------------------------

// Calendar time in seconds.
std::int32_t Qel_GetTime();
std::int32_t Qel_GetPid();
// "DROVANHOME" answers the home directory itself; other names come from the
// process environment.
char *Qel_Getenv(const char *varname);
// Changes the current directory; from top-level code it also becomes the
// directory every top-level statement returns to.
void Qel_SetWorkingDirectory(const char *pathname);
char *Qel_GetWorkingDirectory();
// Sorted names in the current directory (NIL when there are none).
cQelArray *Qel_GetFilenames(std::int32_t normalNames, std::int32_t dirNames);

// ---- Types ------------------------------------------------------------------------------

// The data-type symbol of a value's type, array bits removed.
cQelSym *Qel_GetMetaData(Any expression);

// ---- Conversions ------------------------------------------------------------------------

// The 8 bytes of the IBM System/360 long hexadecimal form, most significant
// first.
cQelArray *Qel_ToIBMdouble(double value);
// The number as an object when it is the address of a live object of a
// known class; NIL otherwise.
cQelObject *Qel_LongToObject(std::int32_t ptr);

// ---- Optional interfaces (none is built into this core) ---------------------------------

extern std::int16_t gQel_OdbcPresent;
extern std::int16_t gQel_IpcPresent;
std::int32_t Qel_OdbcInterfacePresent();
std::int32_t Qel_IpcInterfacePresent();

// ---- Tracing switches (each returns the switch's old value) ------------------------------

std::int32_t Qel_LogEvents(std::int32_t onoff);
std::int32_t Qel_TraceCalls(std::int32_t onoff);

#endif
