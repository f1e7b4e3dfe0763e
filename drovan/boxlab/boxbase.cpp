// The layout's debugging switches.
#include "boxlab/boxbase.h"

#include "corelang/procsym.h"

std::int16_t gQel_DoPeek = 0;
std::int16_t gQel_DoVisiGlue = 0;
