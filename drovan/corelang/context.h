// The call-stack context of the running program, as the language sees it.
#ifndef DROVAN_CORELANG_CONTEXT_H
#define DROVAN_CORELANG_CONTEXT_H

#include <cstdint>

class cQelArray;

// One string per language frame, innermost first ("Class::method" or
// "procedure"; with verbose the line and the source file), ending with
// "Top Level". The builtin cGetContext.
cQelArray *Qel_GetRuntimeContext(int16_t verbose);

#endif
