// Services of the symbol tables, the strings library, the interpreter and
// the class library that values, objects and arrays use, in one place.
// Those not yet provided by their owners have weak stand-ins in anydeps.cpp;
// the real definitions replace them.
#ifndef DROVAN_CORELANG_ANYDEPS_H
#define DROVAN_CORELANG_ANYDEPS_H

#include "corelang/any.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/object.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"

#include <cstddef>
#include <cstdint>

class cQelArray;
class cQelObject;

// Advanced whenever symbols change; override lookups cache against it.
extern std::int32_t gQel_SymtabVersion;
// The locale last set by the preferences (none at start).
extern char *gQel_Locale;

// Calls into the language.
Any Qel_CallMethodByName(cQelObject *object, char *name, cQelArray *args);

// The automation server's half of Invoke: converts the dispatch arguments,
// calls the object's callMethod under a trap and converts the result.
QelHRESULT Qel_OleInvokeMethod(cQelObject *object, const char *name, QelDispParams *params,
                               QelVariant *result, QelExcepInfo *excepInfo, unsigned int *argErr);

// Qel_LowString and Qel_NewString are the string library's (qelstring.h).

#endif
