// The core's side of cQelException (drovan/errors.h): its type identifier,
// making and checking one, and the language class.
#ifndef DROVAN_CORELANG_EXCEPTION_H
#define DROVAN_CORELANG_EXCEPTION_H

#include <cstdint>

#include "corelang/object.h"
#include "corelang/qellimits.h"
#include "drovan/errors.h"

// The language's type identifier of "cException".
constexpr short kQelTypeException = 55;

// A fresh exception (2, 2000000, empty text); fatal before the collected
// memory exists.
cQelException *Qel_Exception();
// Before the language throws an exception object: a major code cMajExNone
// becomes cMajExUser (with a warning); the reported flag is cleared.
void Qel_CheckException(cQelException *exception);
// Registers the language class "cException" (called by the class table).
void Qel_FinishExceptionSyms();

#endif
