// cQelGraphicsContext is declared in drovan/graphics.h, which the compiled
// libraries use as well; here is what only the core uses of it.
#ifndef DROVAN_GRAPHICS_GCONTEXT_H
#define DROVAN_GRAPHICS_GCONTEXT_H

#include "corelang/object.h"
#include "drovan/graphics.h"

#include <cstdint>

// Copies `count` dash entries into `*array` (grown in the collected memory
// when it is too small, cleared for 0), negative entries as 0.
void Qel_StoreDashes(double **array, std::int32_t *stored, std::int32_t count, const double *entries);

#endif
