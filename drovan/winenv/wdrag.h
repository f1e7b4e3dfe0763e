// The drag-state word shared with the controls: 1 when a drag loop starts,
// 2 when Escape cancelled it (the controls clear it before their handlers).
#ifndef DROVAN_WINENV_WDRAG_H
#define DROVAN_WINENV_WDRAG_H

#include <cstdint>

extern std::int32_t gQel_DragState;

#endif
