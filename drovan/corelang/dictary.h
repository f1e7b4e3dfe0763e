// The core's side of cQelDictionary (drovan/arrays.h).
#ifndef DROVAN_CORELANG_DICTARY_H
#define DROVAN_CORELANG_DICTARY_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "corelang/tree.h"
#include "drovan/arrays.h"

#include <cstdint>

// Qel_DictionaryElement sets this code after construction; an element built by the constructor
// alone has not received it.
constexpr short kQelIDDictionaryElement = 48;

cQelDictionaryElement *Qel_DictionaryElement(char *name, Any value);

#endif
