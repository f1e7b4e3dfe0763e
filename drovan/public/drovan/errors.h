// Errors: raising (Qel_RuntimeError, Qel_UserError, Qel_Throw, Qel_Assert)
// and trapping them. A raise unwinds with a C++ exception; code between a
// raise and its trap must be exception-safe. Qel_Protect keeps a collected
// value alive while native code holds it.
#ifndef DROVAN_PUBLIC_ERRORS_H
#define DROVAN_PUBLIC_ERRORS_H

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/scopenotify.h"

#endif
