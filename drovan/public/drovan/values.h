// Values of the language for compiled libraries: the dynamic value Any and
// its conversions, type codes, strings in the collected memory (never freed
// by hand), the root class cQelObject with Qel_NewForLanguage, and the
// global record gQel.
#ifndef DROVAN_PUBLIC_VALUES_H
#define DROVAN_PUBLIC_VALUES_H

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/misc.h"
#include "corelang/object.h"
#include "corelang/qelsprintf.h"
#include "corelang/qelstring.h"

#endif
