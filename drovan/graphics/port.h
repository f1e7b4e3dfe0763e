// cQelPort, the abstract drawing surface, is declared in drovan/graphics.h,
// which the compiled libraries use as well; here is what only the core uses
// of it.
#ifndef DROVAN_GRAPHICS_PORT_H
#define DROVAN_GRAPHICS_PORT_H

#include "corelang/object.h"
#include "drovan/graphics.h"

#include <cstdint>

// The five plot-symbol names, in cwNamedSymbol order.
extern const char *const gQel_SymbolNames[5];

#endif
