// Arrays and dictionaries of the language: cQelArray (one to three
// dimensions, growing on demand; made with Qel_Array) and cQelDictionary.
#ifndef DROVAN_PUBLIC_ARRAYS_H
#define DROVAN_PUBLIC_ARRAYS_H

#include "corelang/array.h"
#include "corelang/dictary.h"

#endif
